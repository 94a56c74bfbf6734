// TdlgHakPak: the hak conflict analysis window of the module properties. It lists the haks in
// load order (the user may reorder them) and every resource they hold with the haks holding it,
// so that a resource two haks both hold shows which one wins (the first in the list). Haks that
// the module does not use yet are marked.
//
// The haks are read into a hak list of the window's own (a hak whose key list cannot be read
// lists no resources), and the resources gathered with the haks that hold each.
#pragma once

#include <QDialog>
#include <QStringList>

#include <memory>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tavbase/tavstring.h"

class QListWidget;
class QPushButton;
class QTableWidget;
class TQDHakPakList;
class TQDHakPakResourceList;

class TdlgHakPak : public QDialog {
public:
    static constexpr int kResultOk = 1;

    explicit TdlgHakPak(QWidget* a_pOwner);
    ~TdlgHakPak() override;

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

    QStringList m_haks;
    QStringList m_moduleHaks;
    std::unique_ptr<TQDHakPakList> m_pHakList;
    std::unique_ptr<TQDHakPakResourceList> m_pResources;
};
