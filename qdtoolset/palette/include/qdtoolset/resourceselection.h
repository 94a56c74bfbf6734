// The blueprint and resource-type pickers of the property dialogs and wizards.
//
// TdlgResourceSelection shows, for one blueprint type at a time, copies of the main palette's
// standard and custom trees on its Standard and Custom pages; the page buttons of its top panel
// switch between the types the caller enabled. The resource name and type read back are those of
// the blueprint node selected on the active page.
//
// TdlgResTypeSelector offers the types the caller added as radio buttons and answers the checked
// one.
#pragma once

#include <QDialog>

#include <array>
#include <cstdint>
#include <vector>

#include "tavbase/tavstring.h"

class QRadioButton;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QWidget;

class TdlgResourceSelection : public QDialog {
public:
    static constexpr int kKindCount = 9;

    explicit TdlgResourceSelection(QWidget* a_pOwner);

    // Every page button disabled (and hidden); EnableResType brings back those the caller allows.
    void DisableAllResTypes();
    // 2025, 2027, 2032, 2035, 2040, 2042, 2044, 2051, 2058; other types change nothing.
    void EnableResType(int32_t a_nResType, bool a_bEnabled);
    // Shows the type's standard and custom trees; with a_bHideTopPanel the page buttons go.
    // False for a type the dialog has no trees for.
    bool SetResourceType(int32_t a_nResType, bool a_bHideTopPanel);
    int32_t GetShownResType() const { return m_nShownResType; }
    // The resource name of the blueprint selected on the active page; false (text emptied) when
    // no blueprint is selected there.
    bool GetSelectedResRef(CTavString& r_sResRef) const;
    // The type of that blueprint; -1 with none.
    int32_t GetSelectedResType() const;
    // The tree of the active page.
    QTreeWidget* GetActiveTree() const;
    // The trees shown for a type; null for another type.
    QTreeWidget* GetStandardTree(int32_t a_nResType) const;
    QTreeWidget* GetCustomTree(int32_t a_nResType) const;

    QWidget* pTop = nullptr;
    QToolButton* tbCreatures = nullptr;
    QToolButton* tbDoors = nullptr;
    QToolButton* tbEncounters = nullptr;
    QToolButton* tbItems = nullptr;
    QToolButton* tbPlaceables = nullptr;
    QToolButton* tbSounds = nullptr;
    QToolButton* tbStores = nullptr;
    QToolButton* tbTriggers = nullptr;
    QToolButton* tbWaypoints = nullptr;
    QTabWidget* pcPalette = nullptr;
    QWidget* tsStandard = nullptr;
    QWidget* tsCustom = nullptr;
    QPushButton* bOK = nullptr;
    QPushButton* bCancel = nullptr;

private:
    struct TKind {
        int32_t m_nResType;
        QToolButton* m_pButton;
        QTreeWidget* m_pStandard;
        QTreeWidget* m_pCustom;
    };
    const TKind* KindOfType(int32_t a_nResType) const;
    void UpdateOk();

    std::array<TKind, kKindCount> m_kinds{};
    int32_t m_nShownResType = -1;
};

class TdlgResTypeSelector : public QDialog {
public:
    explicit TdlgResTypeSelector(QWidget* a_pOwner);

    // A radio button for the type, captioned with its name; a type added twice is kept once.
    void AddResType(int32_t a_nResType);
    // Checks the type's button; nothing for a type not added.
    void CheckResType(int32_t a_nResType);
    // The checked type; -1 when none is checked.
    int32_t GetCheckedResType() const;
    QRadioButton* GetButton(int32_t a_nResType) const;

    QPushButton* bOK = nullptr;
    QPushButton* bCancel = nullptr;

private:
    QWidget* m_pButtons = nullptr;
    std::vector<std::pair<int32_t, QRadioButton*>> m_types;
};
