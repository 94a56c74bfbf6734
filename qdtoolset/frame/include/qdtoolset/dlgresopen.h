// TdlgResOpen: the one dialog in which the editor lets the user pick resources by name. A list of
// the names of one resource type, drawn from the module's work folder, its hak paks or every
// source the resource manager knows, narrowed by a name prefix of the type's "rrf_" table and by
// what the user types into the name box.
//
// Typing in the name box filters the names collected last again; the sources are read anew only
// when the dialog shows or the type, the name filter or the location changes. Long lists serve
// the window's messages every 100 names; the refresh depth keeps a refresh started meanwhile from
// running inside another.
//
// Delete removes the chosen files of the module's work folder only: a name the resource manager
// lists (hak paks included) is used only when it is a valid resource name, the file is joined from
// the work folder, the name and the type's extension, and removed without following a link.
#pragma once

#include <QDialog>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tavbase/res.h"
#include "tavbase/resbmp.h"
#include "tavbase/tavstring.h"

class CRes;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QListWidget;
class QPushButton;
class QRadioButton;

// One type the dialog knows: its number and the talk-table reference of its name.
struct TResOpenType {
    uint16_t m_nType;
    int32_t m_nStrRef;
};
// The names chosen last for one resource type, most recent first, at most its capacity.
class TResRefList {
public:
    explicit TResRefList(uint16_t a_nType, int a_nCapacity = 8) : m_nType(a_nType), m_nCapacity(a_nCapacity) {}
    // A name already listed moves to the front; a new one goes there, the last dropped when full.
    void Add(const QString& a_sName);
    uint16_t m_nType;
    int m_nCapacity;
    QStringList m_names;
    // The names of the sources for the type, location and prefix, before the name box narrows them.
    QStringList m_found;
};

// The picker's history of chosen names lives in the editor's ini file: read when the first picker
// is made after SetPickerStateFile named the file, written back (and freed) by SavePickerState
// when the program ends (an empty file name only frees them). Sections "MRUResTypes" (keys
// "Type00", ... the types' extensions) and "MRU_" + extension (keys "Res00" ... "Res07", the most
// recent first).
void SetPickerStateFile(const std::string& a_sNativeIniFile);
TResRefList* PickerHistory(uint16_t a_nType);
void SavePickerState(const std::string& a_sNativeIniFile);

// The types of the type box, in its order.
const std::vector<TResOpenType>& GetResOpenTypes();

class TdlgResOpen : public QDialog {
public:
    // The location masks of the "Resources to Show" buttons.
    static constexpr int kLocationModule = 1;
    static constexpr int kLocationHakPaks = 2;
    static constexpr int kLocationGlobal = 4;
    static constexpr int kLocationAll = 7;
    static constexpr uint16_t kNoType = 0xFFFF;

    explicit TdlgResOpen(QWidget* a_pOwner);
    // A list of more than 500 names is emptied under a progress window.
    ~TdlgResOpen() override;

    void SetMultiSelect(bool a_bMultiSelect);
    // Restricts the type box to the added types; the first call also enables it.
    void AddResType(uint16_t a_nType);
    void EnableResTypeSelection(bool a_bEnable);
    // Selects the type when the table knows it; while the dialog shows, the names are collected
    // again.
    void SelectResType(uint16_t a_nType);
    uint16_t GetSelectedResType() const;
    // Save mode: the list shows every name whatever the name box holds.
    void SetSaveMode(bool a_bSaveMode);
    // The name-filter entry selected when the dialog shows (0: no filter; ignored past the last).
    void SetInitialFilterIndex(int32_t a_nIndex);
    void SetResRefText(const CTavString& a_sText);
    CTavString GetResRefText() const;
    // The names chosen with OK, in list order; each entry's type is GetSelectedResType.
    void GetSelectedResources(QStringList& r_names) const;

    // The names the list shows now.
    QStringList GetListedNames() const;
    // Collects the names again and refills the list.
    void Refresh();
    // What OK does: nothing without a selected item and with an empty name box; else the chosen
    // names are taken and, when the confirmation agrees, the dialog closes with OK.
    void bOKClick();
    // The Delete action: asks (58003, or 67201 for several; caption 58002), then deletes every
    // selected name; deleted names leave the list, a missing file is reported (58001) and kept,
    // and so is a file the system refuses to delete (with its path).
    void actDeleteResourceExecute();
    // The Export action (hidden in the menu): the selected names into the folder of a file chosen
    // in a save dialog.
    void actExportResourceExecute();

    QComboBox* cbResType = nullptr;
    QComboBox* cbResRef = nullptr;
    QComboBox* cbResRefFilter = nullptr;
    QListWidget* lvResources = nullptr;
    QRadioButton* rbAllResources = nullptr;
    QRadioButton* rbModuleResourcesOnly = nullptr;
    QRadioButton* rbHakPakResourcesOnly = nullptr;
    QRadioButton* rbGlobalResourcesOnly = nullptr;
    QLabel* lResourceCount = nullptr;
    QPushButton* bOK = nullptr;
    QPushButton* bCancel = nullptr;
    QAction* actDeleteResource = nullptr;
    QAction* actExportResource = nullptr;
    QMenu* pmResource = nullptr;

protected:
    void showEvent(QShowEvent* a_pEvent) override;
    bool eventFilter(QObject* a_pWatched, QEvent* a_pEvent) override;
    // Asked by OK with the chosen names, which it may shorten; false keeps the dialog open. Set
    // by the dialogs built on this one.
    std::function<bool(QStringList&)> m_confirmChosen;

private:
    void FillTypeBox(const std::vector<uint16_t>& a_types);
    void FillFilterBox();
    // Reads the names of the type at the location and the prefix again (a_bRescan) or takes those
    // read last, and keeps those the name box admits in open mode.
    void CollectNames(bool a_bOpenMode, bool a_bRescan = true);
    void ReadSources();
    void ShowCount();
    void FillList();
    int LocationMask() const;

    std::vector<uint16_t> m_allowedTypes;
    QStringList m_names;
    // The names of the sources for the type, location and prefix, before the name box narrows them.
    QStringList m_found;
    QStringList m_chosen;
    QStringList m_filterPrefixes;
    QString m_sPrefix;
    int32_t m_nInitialFilterIndex = 0;
    bool m_bOpenMode = true;
    bool m_bListEvents = true;
    int m_nRefreshDepth = 0;
};

// Deletes "name.ext" of the module's work folder: missing when the name is no valid resource name
// or no such file is there, refused when the system does not delete it (r_sPath names it).
enum class EWorkFileDelete { kDeleted, kMissing, kRefused };
EWorkFileDelete DeleteWorkFolderResource(const QString& a_sName, uint16_t a_nType, QString& r_sPath);
// Whether "name.ext" is in the work folder (r_sPath: its path, empty for a name that is no valid
// resource name).
bool WorkFolderResourceExists(const QString& a_sName, uint16_t a_nType, QString& r_sPath);
// The message of a file the system would not delete, with its path.
void ReportRefusedDelete(QWidget* a_pOwner, const QString& a_sPath);

// The module's resource export (moduleexport.h): the resource with what it depends on, confirmed
// by the user, into the destination path's folder.
bool ExportResourceToFolder(uint16_t a_nType, const CTavString& a_sDestination, const CTavString& a_sName);

// The request of the combo-box browsers: type, whether the type may change, owner, combo box
// (may be null) and the name.
struct TResEditor {
    uint16_t m_nType = 0;
    bool m_bTypeChangeAllowed = false;
    QWidget* m_pOwner = nullptr;
    QComboBox* m_pCombo = nullptr;
    QString m_sText;
};

// The first entry (when not empty), then every name of the type the resource manager knows, in
// its order, each cut to 16 characters.
void ListResourcesOfTypeInto(QStringList& r_list, uint16_t a_nType, const QString& a_sFirst);
QStringList ListResourcesOfType(uint16_t a_nType, const QString& a_sFirst);
using TResourceFill = std::function<void(QWidget*, const QStringList&)>;
void FillWithResourcesOfType(const TResourceFill& a_fill, QWidget* a_pTarget, uint16_t a_nType,
                             const QString& a_sFirst);
// Shows the dialog for the request; on OK the request's text (and its combo box) take the name
// box. The dialog's modal result.
int OpenResourceDialogFor(TResEditor& r_request);
// The name chosen for the combo box (empty when cancelled); the combo box is refilled.
QString BrowseResourceForCombo(QWidget* a_pOwner, QComboBox* a_pCombo, uint16_t a_nType, const QString& a_sFirst,
                               const TResourceFill& a_fill, QWidget* a_pTarget);
int BrowseResourceByName(QWidget* a_pOwner, const QString& a_sInitial, QString& r_sName, uint16_t a_nType,
                         const QString& a_sFirst, const TResourceFill& a_fill, QWidget* a_pTarget);
// How OpenResourceDialogFor runs the dialog (its modal result); tests replace it.
void SetResOpenRunner(std::function<int(TdlgResOpen&)> a_run);

// One bitmap resource, demanded while the holder keeps it.
class TBitMapRes : public CResHelper<CResBmp, TAV_RESTYPE_BMP> {
public:
    TBitMapRes() = default;
    ~TBitMapRes() override;
    // Lets go of the bitmap held, then binds the name and demands it (an empty name: nothing).
    void SetBitmap(const CResRef& a_cName);
    // The bitmap's bytes and their count while it is demanded; null and 0 otherwise.
    const void* GetData() const;
    uint32_t GetSize() const;

private:
    void ReleaseBitmap();
    void* m_pData = nullptr;
};
