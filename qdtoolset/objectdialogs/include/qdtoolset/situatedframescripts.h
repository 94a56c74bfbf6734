// TfraSituatedScripts: the "Events" page of the door and placeable sheets. One row per script
// event (a combo with the script's name, a "..." browse button and an "Edit" button), fourteen in
// all: eleven shared by doors and placeables, "OnFailToOpen" for doors, "OnInvDisturbed" and
// "OnUsed" for placeables. It works on one object (LoadFromObject / SaveToObject) or on several
// (AddObject, LoadFromObjects / SaveToObjects), where a row shows a name only when every object
// has it and OK writes only the rows the author changed. "Load Script Set" and "Save Script Set"
// read and write the rows as a script set.
#pragma once

#include <QStringList>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "qdtoolset/scriptset.h"
#include "tavbase/resref.h"

class QComboBox;
class QLabel;
class QPushButton;
class TQDDoor;
class TQDPlaceable;
class TQDSituated;

// The kind queries of the situated data: the object's door or placeable part, or none.
TQDDoor* AsDoor(TQDSituated* a_pObject);
TQDPlaceable* AsPlaceable(TQDSituated* a_pObject);

class TfraSituatedScripts : public QWidget {
public:
    static constexpr int kRows = 14;
    // Rows in their order on the page.
    enum Row {
        kOnClosed, kOnDamaged, kOnDeath, kOnLock, kOnMeleeAttacked, kOnOpen, kOnSpellCastAt, kOnUnlocked,
        kOnUserDefined, kOnHeartbeat, kOnClick, kOnInvDisturbed, kOnUsed, kOnFailToOpen
    };
    struct RowInfo {
        const char* pName;
        int32_t nCaptionStrRef;
        // Index into the situated data's scripts; -1 for the door and placeable parts.
        int nShared;
        ScriptSetKey key;
    };
    static const std::array<RowInfo, kRows> kRowInfo;
    // The script-set keys of the rows in the order Load Script Set reads and Save writes them.
    static std::vector<ScriptSetKey> ReadOrderKeys();
    static std::vector<ScriptSetKey> WriteOrderKeys();
    static const std::array<int, kRows> kReadOrder;
    static const std::array<int, kRows> kWriteOrder;

    explicit TfraSituatedScripts(QWidget* a_pOwner);

    void Localize();
    // 0 door, 1 placeable: which of the kind rows are visible, and the click row's caption.
    void SetObjectKind(int a_nKind);
    void SetDefaults();
    void SetScriptList(const QStringList& a_names);
    void LoadFromObject(TQDSituated* a_pObject);
    void SaveToObject(TQDSituated* a_pObject) const;
    void AddObject(TQDSituated* a_pObject);
    void LoadFromObjects();
    void SaveToObjects() const;
    bool IsChanged() const;
    void ClearChangeMarks();

    // Handlers.
    void cbOnEventChange(int a_nRow);
    void bBrowseClick(int a_nRow);
    void bEditClick(int a_nRow);
    void bLoadScriptSetClick();
    void bSaveScriptSetClick();
    // The script set read from and written to a named file (what the buttons do after their dialog).
    void LoadScriptSet(const QString& a_sFile);
    bool SaveScriptSet(const QString& a_sFile);

    QComboBox* Combo(int a_nRow) const { return m_aCombos[static_cast<size_t>(a_nRow)]; }
    QLabel* Caption(int a_nRow) const { return m_aCaptions[static_cast<size_t>(a_nRow)]; }
    bool IsRowVisible(int a_nRow) const { return !m_aPanels[static_cast<size_t>(a_nRow)]->isHidden(); }
    bool IsMarked(int a_nRow) const { return m_aChanged[static_cast<size_t>(a_nRow)]; }

    QPushButton* bLoadScriptSet = nullptr;
    QPushButton* bSaveScriptSet = nullptr;
    // A row's "Edit" taken over by the owning sheet (the door's OnClick makes a transition script
    // first); an empty entry keeps the frame's own editing.
    std::array<std::function<void()>, kRows> EditHandlers{};

private:
    void RefillScripts();
    // The row's script in the object, or null when the object has no such field.
    static CResRef* Field(TQDSituated* a_pObject, int a_nRow);
    void ShowName(int a_nRow, const CResRef& a_cName);

    std::array<QWidget*, kRows> m_aPanels{};
    std::array<QLabel*, kRows> m_aCaptions{};
    std::array<QComboBox*, kRows> m_aCombos{};
    std::array<QPushButton*, kRows> m_aBrowse{};
    std::array<QPushButton*, kRows> m_aEdit{};
    std::array<bool, kRows> m_aChanged{};
    std::vector<TQDSituated*> m_objects;
    int m_nKind = 0;
    bool m_bShowing = false;
};
