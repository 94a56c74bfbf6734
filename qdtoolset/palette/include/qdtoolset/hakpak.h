// TdlgHakPak: the hak conflict analysis window of the module properties. It lists the haks in
// load order (the user may reorder them) and every resource they hold with the haks holding it,
// so that a resource two haks both hold shows which one wins (the first in the list). Haks that
// the module does not use yet are marked.
//
// A hak's key list is read straight from its file ("HAK:<name>.hak"): the 160-byte header gives
// the entry count and the key list offset, each 24-byte key a 16-byte name and a type. Counts and
// offsets are checked against the file's size; a hak that cannot be read lists no resources.
#pragma once

#include <QDialog>
#include <QStringList>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tavbase/tavstring.h"

class QListWidget;
class QPushButton;
class QTableWidget;

// The resources (name, type) in a hak's key list, in file order; false when the file cannot be
// read or its key list does not fit in it.
bool ReadHakKeys(const std::string& a_sNativePath, std::vector<std::pair<std::string, uint16_t>>& r_keys);

class TdlgHakPak : public QDialog {
public:
    static constexpr int kResultOk = 1;

    explicit TdlgHakPak(QWidget* a_pOwner);

    // The haks to analyse, in load order; the analysis is refreshed.
    void SetHakList(const QStringList& a_haks);
    // The module's current haks, for comparison.
    void SetModuleHakList(const QStringList& a_haks);
    // The list as it stands now (possibly reordered).
    void GetHakList(QStringList& r_haks) const;
    // Re-reads every hak and refills the resource table.
    void Refresh();
    // The haks holding a resource, in load order, joined with the talk table's separator; empty
    // for a resource no hak holds.
    CTavString HakNames(const CTavString& a_sName, uint16_t a_nType) const;

    QListWidget* lbHaks = nullptr;
    QTableWidget* sgResources = nullptr;
    QPushButton* bUp = nullptr;
    QPushButton* bDown = nullptr;
    QPushButton* bOk = nullptr;
    QPushButton* bCancel = nullptr;

    void bUpClick();
    void bDownClick();

private:
    void ShowHaks();
    void MoveSelected(int a_nBy);

    struct Resource {
        std::string m_sName;  // lower case
        uint16_t m_nType = 0;
        std::vector<int32_t> m_haks;  // indices into m_haks, in load order
    };
    QStringList m_haks;
    QStringList m_moduleHaks;
    std::vector<Resource> m_resources;  // sorted by name, then type
};
