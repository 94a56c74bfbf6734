// TdlgResOpen: the one dialog in which the editor lets the user pick resources by name. A list of
// the names of one resource type, drawn from the module's work folder, its hak paks or every
// source the resource manager knows, narrowed by a name prefix of the type's "rrf_" table and by
// what the user types into the name box.
//
// So far it holds what the sound chooser needs: the type box, the name and name-filter boxes, the
// location buttons, the list with one or several selected names, and OK with the chosen names.
#pragma once

#include <QDialog>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tavbase/tavstring.h"

class QComboBox;
class QLabel;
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

protected:
    void showEvent(QShowEvent* a_pEvent) override;
    // Asked by OK with the chosen names, which it may shorten; false keeps the dialog open. Set
    // by the dialogs built on this one.
    std::function<bool(QStringList&)> m_confirmChosen;

private:
    void FillTypeBox(const std::vector<uint16_t>& a_types);
    void FillFilterBox();
    void CollectNames(bool a_bOpenMode);
    void FillList();
    int LocationMask() const;

    std::vector<uint16_t> m_allowedTypes;
    QStringList m_names;
    QStringList m_chosen;
    QStringList m_filterPrefixes;
    QString m_sPrefix;
    int32_t m_nInitialFilterIndex = 0;
    bool m_bOpenMode = true;
    bool m_bListEvents = true;
    int m_nRefreshDepth = 0;
};
