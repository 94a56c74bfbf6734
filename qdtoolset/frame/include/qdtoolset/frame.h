// TfrmFrame: the module editor's main window. Every editor window reaches it through frmFrame; it
// owns the open module document, the palette frame and the module contents frame, and keeps the
// module's modified state, which it shows as a "*" after the window caption.
#pragma once

#include <QMainWindow>

#include "tavbase/tavstring.h"

class TModule;
class TfraMainPalette;
class TfraMainInventory;

class TfrmFrame : public QMainWindow {
public:
    explicit TfrmFrame(QWidget* a_pParent = nullptr);
    ~TfrmFrame() override;

    // The flag becomes the modified state; set, the caption gains a trailing "*" (once); cleared,
    // a caption that ends with "*" is rebuilt from the module path.
    void SetModified(bool a_bModified);
    bool IsModified() const { return m_bModified; }
    // The caption for a module path: the application title (string 7791) alone for an empty path,
    // else the title, " - " and the path's file-name part.
    void SetModuleCaption(const CTavString& a_sModulePath);
    // The script editor's report after it saved scripts: the modified state becomes the flag.
    void UpdateFromModuleScriptEditor(bool a_bModified);

    // The open module document (not owned here until the module steps open modules); null when no
    // module is open.
    TModule* Module = nullptr;
    // The path of the module archive; empty for a new, unnamed module.
    CTavString ModulePath;
    // The panes, created by whoever builds the window's contents; null until then.
    TfraMainPalette* fraPalettes = nullptr;
    TfraMainInventory* fraInventory = nullptr;

private:
    bool m_bModified = false;
};

// The main window while it exists; null before it is created and after it is destroyed.
extern TfrmFrame* frmFrame;
