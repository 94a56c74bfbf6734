// TfrmViewer: the base form of the editor's document views that show a file through the engine.
// It keeps the document's file name and the form's base caption, opens a document by name or
// through an open dialog, asks before a modified document closes, and declares the operations a
// concrete view fills (loading, saving, keys, wheel, the modified query). The same unit prepares
// an engine view's camera and GL state and owns the console function "SetGLLight0".
#pragma once

#include <QPoint>
#include <QWidget>

#include <string>

#include "platform/prompter.h"
#include "tavbase/tavstring.h"

class CLumCamera;
class Scene;
class TQDTOptions;

class TfrmViewer : public QWidget {
public:
    explicit TfrmViewer(QWidget* a_pOwner = nullptr);
    ~TfrmViewer() override;
    TfrmViewer(const TfrmViewer&) = delete;
    TfrmViewer& operator=(const TfrmViewer&) = delete;

    // The document's own operations: the concrete view loads, saves and says whether it changed.
    virtual int LoadFile() = 0;
    virtual int SaveFile() = 0;
    // Keys by their virtual-key codes (8 Backspace, 16 Shift, 17 Ctrl, 27 Esc, 46 Delete, 65 A,
    // 96-105 the numeric pad's digits, 107 its +, 109 its -).
    virtual void ViewKeyDown(QObject* a_pSender, int a_nKey, Qt::KeyboardModifiers a_shift);
    virtual void ViewKeyUp(QObject* a_pSender, int a_nKey, Qt::KeyboardModifiers a_shift);
    virtual void ViewWheelDown(QObject* a_pSender, Qt::KeyboardModifiers a_shift, bool& r_bHandled, QPoint a_pos);
    virtual void ViewWheelUp(QObject* a_pSender, Qt::KeyboardModifiers a_shift, bool& r_bHandled, QPoint a_pos);
    virtual int IsModified() = 0;

    // Opens the document at the path (empty: asks with dlgOpen). Answers LoadFile's result, or 0
    // when no file was chosen or the file does not exist; the caption then stays.
    int OpenDocument(const CTavString& a_sPath);
    // The close question of a modified view (67301 with the file name, caption 63391); No refuses.
    void FormCloseQuery(QObject* a_pSender, bool& r_bCanClose);

    CTavString FileName;
    CTavString BaseCaption;
    // The editor's preferences (not owned); set by the main window after it made the view.
    TQDTOptions* Preferences = nullptr;
    qdv::forms::FileRequest dlgOpen;
    qdv::forms::FileRequest dlgSaveAs;

protected:
    void closeEvent(QCloseEvent* a_pEvent) override;
};

// Prepares an engine view: the camera current and in the scene, turned about 60 degrees about x
// and a_fDistance back from the origin, the head light, the GL state and the render switches;
// answers the console's reply to "maxshadowdist 400". The GL context is current.
std::string SetUpCamera(CLumCamera* a_pCamera, Scene* a_pScene, float a_fDistance, bool a_bLight0,
                        const TQDTOptions* a_pPreferences);

// The virtual-key code the views read of a Qt key (0 for a key they do not read): Backspace 8,
// Shift 16, Ctrl 17, Esc 27, Delete 46, letters their capitals, the numeric pad's digits 96-105,
// its + 107 and its - 109.
int VirtualKeyOf(int a_nQtKey, Qt::KeyboardModifiers a_modifiers);

// The console function "SetGLLight0": registered while any view lives (each view holds it).
void HoldViewerConsoleFunctions();
void ReleaseViewerConsoleFunctions();
