// TdlgImportExport: the window of the module's export and import commands.
//
// As a chooser it lists the module's resources (the files of the work folder) with a tick each;
// on OK the caller's list holds the ticked ones, name with type.
//
// In export or import mode it confirms a transfer worked out beforehand:
//   - the names that are missing (export) or absent from the import folder (import), for reading;
//   - the found resources whose replace flag is 1, the ones already present at the destination:
//     the user ticks those to replace; on OK each one left unticked is removed from the found list
//     (with its flag, the two lists stay parallel) and each one kept gets the flag 1;
//   - the comments, editable in export mode and read-only in import mode, and, in export mode,
//     the box "Reset Factions to Parent Factions".
#pragma once

#include <QDialog>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "tavbase/tavstring.h"

class QCheckBox;
class QGroupBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

struct TQDResourceName {
    CTavString Name;
    uint16_t Type = 0;
    bool operator==(const TQDResourceName& a_other) const
    {
        return Type == a_other.Type && Name.CompareNoCase(a_other.Name);
    }
};
using TQDResourceList = std::vector<TQDResourceName>;

class TdlgImportExport : public QDialog {
public:
    // The chooser over the caller's list (its entries start ticked).
    TdlgImportExport(QWidget* a_pOwner, TQDResourceList* a_pChosen);
    // Export (a_bExport) or import confirmation. The found list and its flags are the caller's and
    // change on OK only; flags beyond the found list are ignored, missing ones count as 0.
    TdlgImportExport(QWidget* a_pOwner, bool a_bExport, const QStringList& a_missing, TQDResourceList* a_pFound,
                     std::vector<int32_t>* a_pReplaceFlags);

    void SetComments(const CTavString& a_sComments);
    CTavString GetComments() const;
    bool GetResetFactions() const;
    bool IsExport() const { return m_bExport; }
    bool IsChooser() const { return m_pChosen != nullptr; }
    // True on OK.
    bool ShowModal();

    QGroupBox* gbResources = nullptr;
    QListWidget* lvResources = nullptr;
    QGroupBox* gbMissing = nullptr;
    QListWidget* lbMissing = nullptr;
    QGroupBox* gbReplace = nullptr;
    QListWidget* lvReplace = nullptr;
    QGroupBox* gbComments = nullptr;
    QPlainTextEdit* meComments = nullptr;
    QCheckBox* xbResetFactions = nullptr;
    QPushButton* bOk = nullptr;
    QPushButton* bCancel = nullptr;

protected:
    // Hands the choices back, then closes.
    void accept() override;

private:
    void BuildWindow();
    void FillModuleResources();

    TQDResourceList* m_pChosen = nullptr;
    TQDResourceList* m_pFound = nullptr;
    std::vector<int32_t>* m_pReplaceFlags = nullptr;
    // The module's resources of the chooser, in the list's order.
    TQDResourceList m_moduleResources;
    // For each row of lvReplace, the found entry it stands for.
    std::vector<size_t> m_replaceRows;
    bool m_bExport = true;
};

// The text of a resource in the windows: "name.ext" (the type number when it has no extension).
QString ResourceNameText(const TQDResourceName& a_resource);
