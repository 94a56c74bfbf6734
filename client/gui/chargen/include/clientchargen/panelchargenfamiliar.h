// The familiar screen ("CG_FAMILIAR"): the kind and name of a sorcerer's or wizard's familiar
// (mode 1, "HEN_FAMILIAR") or of a druid's or ranger's animal companion (mode 0,
// "HEN_COMPANION"), the last class screen of the step chain. A preview sheet beside the list shows
// the creature blueprint of the selected kind at the class level ("<BASERESREF><level, two
// digits>"). A generated name reaches the character at once (on the first opening and with the
// name button); the kind only on OK.
//
//   OK       0 new character, 0x8016 level-up
//   Cancel   3 new character, 2 level-up, 0 when the character is gone
//
// A kind read from a character file is used only when it names a row of the table; anything else
// (including negative kinds) selects the first row.
//
// Ownership: the screen owns its kind table (released as it closes) and its preview (with the
// preview's temporary creature); the list owns the entries. It deletes itself as it closes.
#pragma once

#include <cstdint>
#include <memory>

#include "clientchargen/panelchargendomain.h"
#include "guitoolkit/guieditbox.h"
#include "guitoolkit/guiscrolllist.h"
#include "guitoolkit/guitextbutton.h"
#include "tavbase/resref.h"

class C2DA;
class CPanelCharacterPreview;

// A kind of the list: the row's name, a help button and whether the kind's expansion is installed.
class CCharGenFamiliarEntry final : public CCharGenIconEntry {
public:
    int32_t m_bExpansionInstalled = 1;
};

class CPanelCharGenFamiliar final : public CPanelCharGenClassStep {
public:
    static constexpr int32_t kModeCompanion = 0;
    static constexpr int32_t kModeFamiliar = 1;
    static constexpr uint32_t kResultNew = 0;
    static constexpr int32_t kPreviewHeight = 420;
    static constexpr uint16_t kBlueprintType = 2027;

    CPanelCharGenFamiliar(uint32_t a_oidCharacter, int32_t a_nMode, int32_t a_bLevelUp);
    ~CPanelCharGenFamiliar() override;

    void OnModelLoaded() override;
    // Opens the preview at the layout's "CharacterSheet" place.
    void OnOpened() override;
    // Releases the kind table.
    void OnClose(uint32_t a_nResult) override;

    void OnLayout();
    void FillList();
    int OnSelected(int32_t a_nPosition);
    void GenerateName();
    void OnInfo();
    void OnOk();
    void OnCancel() { CancelStep(); }

    // The expansion a kind of the table needs, by row: 0 none.
    static int32_t FamiliarExpansion(int32_t a_nMode, int32_t a_nRow);
    // The blueprint that shows a kind at a class level: "%s%02d".
    static CResRef BlueprintName(const CTavString& a_sBase, int32_t a_nLevel);
    // The list position a stored kind selects: the kind itself when it names an entry, else 0.
    static int32_t PositionForKind(int32_t a_nKind, int32_t a_nCount);

    int32_t m_nMode;
    // The class level that picks the blueprint; set by the creator after construction.
    int32_t m_nLevel = 1;
    std::unique_ptr<C2DA> m_pKinds;
    std::unique_ptr<CPanelCharacterPreview> m_pPreview;
    // The blueprint the preview was last asked to show.
    CResRef m_cPreviewBlueprint;
    CCharGenLabel m_title;
    CCharGenButton m_okButton;
    CCharGenButton m_cancelButton;
    CCharGenButton m_genNameButton;
    CGuiEditBox m_nameEditBox;
    CGuiScrollList m_list;

private:
    CTavString StoredName() const;
    void StoreName(const CTavString& a_sName);
    void EnableOk(bool a_bEnabled);
};
