/*
 * Runs the character creation step in which the player takes a ready-made package for the class
 * being levelled. Refresh fills the list once from the Packages table, keeping the rows for that
 * class, and m_rows ties each list position to its table row. Confirming writes the chosen row
 * into the creature's stats in a fixed order, because later parts read what earlier ones set,
 * while configuring applies gold and equipment alone. Both paths and cancelling release the table
 * before they finish the step, so handlers that need it test m_pPackages first.
 */
#include "clientchargen/panelchargenpackage.h"

#include <algorithm>

#include "clientworld/qdccreature.h"
#include "gamerules/qdclass.h"
#include "gamerules/qddomain.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdskill.h"
#include "gamerules/qdspell.h"
#include "tavbase/qdnamegen.h"
#include "tavbase/tlktable.h"
#include "tavbase/twoda.h"

namespace panelchargenpackage_cpp {

constexpr uint32_t kGeneralTitle = 483;
constexpr uint32_t kGeneralBody = 487;
// These class numbers are compared with the level-up class to pick the class-specific parts of a
// package. kWizard is also passed to GetSpellLevel.
constexpr uint8_t kBard = 1;
constexpr uint8_t kCleric = 2;
constexpr uint8_t kDruid = 3;
constexpr uint8_t kSorcerer = 9;
constexpr uint8_t kWizard = 10;
// Race argument for the name generator. OnOk uses it for druid companions as well as for
// familiars.
constexpr int32_t kFamiliarRace = -2;
constexpr size_t kResRefLength = 16;

// Returns false and leaves r_sText untouched when there is no talk table or the reference is
// negative. The sign test must come before the cast, which would turn -1 into 4294967295.
bool FetchText(int32_t a_nStrRef, CTavString& r_sText)
{
    if (g_pTlkTable == nullptr || a_nStrRef < 0) {
        return false;
    }
    r_sText = g_pTlkTable->FetchText(static_cast<uint32_t>(a_nStrRef));
    return true;
}

}  // namespace panelchargenpackage_cpp

CPanelCharGenPackage::CPanelCharGenPackage(uint32_t a_oidCharacter) : CPanelCharGenStep(a_oidCharacter, "CG_PACKAGE")
{
    if (CQDCCreatureStatsFull* l_pStats = GetStats()) {
        l_pStats->ClearPackageChoices();
        // A new character starts from its first level's skill points, which the package (or the
        // skill screen after Configure) spends.
        if (l_pStats->GetTotalLevel() == 1) {
            l_pStats->AddLevelSkillPoints();
        }
    }
}

CPanelCharGenPackage::~CPanelCharGenPackage() = default;

// Accepts 1 to 16 ASCII letters, digits or underscores. A null or empty string fails, and so does
// a cell holding "****" or a name with a dot or slash, so such a cell counts as naming no table.
bool CPanelCharGenPackage::IsPlainTableName(const CTavString& a_sName)
{
    const char* l_pText = a_sName.CStr();
    const size_t l_nLength = l_pText != nullptr ? std::char_traits<char>::length(l_pText) : 0;
    if (l_nLength == 0 || l_nLength > panelchargenpackage_cpp::kResRefLength) {
        return false;
    }
    return std::all_of(l_pText, l_pText + l_nLength, [](char a_c) {
        return (a_c >= 'a' && a_c <= 'z') || (a_c >= 'A' && a_c <= 'Z') || (a_c >= '0' && a_c <= '9') || a_c == '_';
    });
}

// Succeeds only if the table is loaded, the cell can be read and its text passes IsPlainTableName.
// The cell is read into r_sName before the name is tested, so a caller must not use r_sName after
// a false result.
bool CPanelCharGenPackage::ReadTableName(int32_t a_nRow, const char* a_pColumn, CTavString& r_sName) const
{
    return m_pPackages != nullptr && m_pPackages->GetCTavStringEntry(a_nRow, CTavString(a_pColumn), r_sName) != 0 &&
           IsPlainTableName(r_sName);
}

void CPanelCharGenPackage::OnModelLoaded()
{
    m_help.BindByTag(this, "HelpBox");
    ShowGeneralHelp();
    BindCommon(this, &CPanelCharGenPackage::OnOk);
    m_title.SetClickCallback(this, &CPanelCharGenPackage::OnTitleClicked);
    m_cancelButton.SetClickCallback(this, &CPanelCharGenPackage::OnPackageCancel);
    m_configureButton.BindByTag(this, "ConfigurePckg");
    m_configureButton.SetClickCallback(this, &CPanelCharGenPackage::OnConfigure);
    m_recommendButton.BindByTag(this, "RecommendButton");
    m_recommendButton.SetClickCallback(this, &CPanelCharGenPackage::OnRecommend);
    m_list.BindByTag(this, "ClassListBox");
    m_list.m_tabs.m_bNotifyAlways = 1;
    m_list.m_tabs.SetSelectionCallback(this, &CPanelCharGenPackage::OnPackageSelected);
}

void CPanelCharGenPackage::Refresh()
{
    // The flag is set before filling, so a failed load is not tried again on the next refresh and
    // the player's selection is not reset by one.
    if (m_bFilled == 0) {
        m_bFilled = 1;
        FillPackages();
    }
    m_list.Refresh();
}

void CPanelCharGenPackage::ShowGeneralHelp()
{
    m_help.SetTitleStrRef(panelchargenpackage_cpp::kGeneralTitle);
    m_help.SetBodyStrRef(panelchargenpackage_cpp::kGeneralBody);
}

// May be called repeatedly, since resetting an empty pointer does nothing. The list and m_rows
// stay as they are, so a valid list index does not prove that the table is still loaded.
void CPanelCharGenPackage::FreePackages()
{
    m_pPackages.reset();
}

void CPanelCharGenPackage::FillPackages()
{
    // Confirming is switched off first, so each early return below leaves it off. It comes back on
    // only when at least one row matched.
    m_okButton.SetStepEnabled(0);
    m_list.RemoveAllItems();
    m_rows.clear();
    m_pPackages = std::make_unique<C2DA>(CResRef("Packages"));
    if (m_pPackages->Load2DArray() == 0) {
        FreePackages();
        return;
    }
    CQDCCreatureStatsFull* l_pStats = GetStats();
    if (l_pStats == nullptr) {
        return;
    }
    const int32_t l_nClass = l_pStats->GetLevelUpClass();
    for (int32_t l_nRow = 0; l_nRow < m_pPackages->m_nNumRows; ++l_nRow) {
        int32_t l_nRowClass = 0;
        int32_t l_bPlayer = 0;
        // A row is listed only if both columns can be read, PlayerClass is nonzero and ClassID
        // equals the level-up class.
        if (m_pPackages->GetINTEntry(l_nRow, CTavString("ClassID"), l_nRowClass) == 0 ||
            m_pPackages->GetINTEntry(l_nRow, CTavString("PlayerClass"), l_bPlayer) == 0 || l_bPlayer == 0 ||
            l_nRowClass != l_nClass) {
            continue;
        }
        auto* l_pEntry = new CGuiTextSelectButton();
        l_pEntry->LoadModel("CTL_CG_BTN_CLASS");
        l_pEntry->m_text.SetFont(chargen::kFont);
        l_pEntry->m_text.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
        l_pEntry->m_text.SetSize(0.5f);
        int32_t l_nName = -1;
        CTavString l_sName;
        // A row whose name can't be resolved is still listed, only without this text, so that list
        // positions and m_rows stay in step.
        if (m_pPackages->GetINTEntry(l_nRow, CTavString("Name"), l_nName) != 0 &&
            panelchargenpackage_cpp::FetchText(l_nName, l_sName)) {
            l_pEntry->m_text.SetText(l_sName);
        }
        l_pEntry->m_nValue = l_nRow;
        m_list.AddItem(l_pEntry, l_nRow);
        // Must be pushed once per added item, in the same order. If rows 2, 7 and 11 match, m_rows
        // is {2, 7, 11} and list index 1 means table row 7.
        m_rows.push_back(l_nRow);
    }
    if (!m_rows.empty()) {
        m_list.m_tabs.Select(0);
        m_okButton.SetStepEnabled(1);
    }
}

int CPanelCharGenPackage::OnPackageSelected(int32_t a_nIndex)
{
    // An index outside m_rows, such as -1 for no selection, brings back the general help.
    if (a_nIndex < 0 || a_nIndex >= static_cast<int32_t>(m_rows.size())) {
        ShowGeneralHelp();
        return 1;
    }
    if (m_pPackages == nullptr) {
        return 1;
    }
    const int32_t l_nRow = m_rows[static_cast<size_t>(a_nIndex)];
    int32_t l_nStrRef = -1;
    CTavString l_sText;
    // Title and body are set independently, and one that can't be read keeps its previous text.
    // The && also stops a failed Description read from reusing the string reference left over from
    // Name.
    if (m_pPackages->GetINTEntry(l_nRow, CTavString("Name"), l_nStrRef) != 0 &&
        panelchargenpackage_cpp::FetchText(l_nStrRef, l_sText)) {
        m_help.SetTitleText(l_sText);
    }
    if (m_pPackages->GetINTEntry(l_nRow, CTavString("Description"), l_nStrRef) != 0 &&
        panelchargenpackage_cpp::FetchText(l_nStrRef, l_sText)) {
        m_help.SetBodyText(l_sText);
    }
    return 1;
}

// Recommends the first listed package, which is the matching row with the lowest number. The
// direct call to OnPackageSelected updates the help text without relying on Select to do so.
void CPanelCharGenPackage::OnRecommend()
{
    if (m_rows.empty()) {
        return;
    }
    m_list.m_tabs.Select(0);
    OnPackageSelected(0);
}

void CPanelCharGenPackage::OnTitleClicked()
{
    ShowGeneralHelp();
}

void CPanelCharGenPackage::AddEquipmentOfTable(CQDCCreatureStatsFull& r_stats, const CTavString& a_sTable)
{
    if (!IsPlainTableName(a_sTable)) {
        return;
    }
    C2DA l_equipment{CResRef(a_sTable)};
    if (l_equipment.Load2DArray() == 0) {
        return;
    }
    for (int32_t l_nRow = 0; l_nRow < l_equipment.m_nNumRows; ++l_nRow) {
        CTavString l_sItem;
        l_equipment.GetCTavStringEntry(l_nRow, CTavString("Label"), l_sItem);
        // The first item that can't be added ends the loop, so the order of rows decides which
        // equipment is received.
        if (!r_stats.AddStartingEquipment(CResRef(l_sItem))) {
            break;
        }
    }
}

// Recomputes the usable flag of each skill. A skill with m_bUntrained set needs a class of the
// creature that can use it, whatever its rank; the others need a rank of at least 1. It therefore
// has to run after skill ranks are spent.
void CPanelCharGenPackage::UpdateUsableSkills(CQDCCreatureStatsFull& r_stats)
{
    // With no rules loaded the count is 0, so l_pSkill is null for each skill, g_pRules is not
    // dereferenced below and all skills become unusable.
    const uint16_t l_nRulesSkills = g_pRules != nullptr ? g_pRules->m_nNumSkills : 0;
    for (uint16_t l_nSkill = 0; l_nSkill < r_stats.GetNumSkills(); ++l_nSkill) {
        bool l_bUsable = false;
        const CQDSkill* l_pSkill = l_nSkill < l_nRulesSkills ? &g_pRules->m_lstSkills[l_nSkill] : nullptr;
        if (l_pSkill != nullptr && l_pSkill->m_bUntrained != 0) {
            for (uint8_t l_nSlot = 0; l_nSlot < r_stats.m_nNumClasses && l_nSlot < CQDCCreatureStats::kClassSlots;
                 ++l_nSlot) {
                const uint8_t l_nClass = r_stats.GetClass(l_nSlot);
                if (l_nClass < g_pRules->m_nNumClasses &&
                    g_pRules->m_lstClasses[l_nClass].CanUseSkill(l_nSkill, g_pRules) != 0) {
                    l_bUsable = true;
                }
            }
        } else if (l_pSkill != nullptr) {
            l_bUsable = r_stats.GetSkillRank(l_nSkill) >= 1;
        }
        r_stats.SetSkillUsable(l_nSkill, l_bUsable);
    }
}

// Bards and sorcerers just take spells from the preference table. Wizards get level 0 spells, then
// the table's choices, then memorized spells. Other classes return unchanged.
void CPanelCharGenPackage::ApplySpells(CQDCCreatureStatsFull& r_stats, uint8_t a_nClass, const CTavString& a_sTable)
{
    using namespace panelchargenpackage_cpp;
    uint8_t l_nHighest = 0;
    if (a_nClass == kBard || a_nClass == kSorcerer) {
        r_stats.ChooseSpellsFromTable(a_sTable, l_nHighest);
        return;
    }
    if (a_nClass != kWizard) {
        return;
    }
    const uint8_t l_nSlot = r_stats.m_nLevelUpClass;
    // Level 0 spells are granted in bulk only when none is known yet, so existing ones are not
    // added a second time.
    if (r_stats.GetNumKnownSpells(l_nSlot, 0) == 0 && g_pRules != nullptr && g_pRules->m_pSpellArray != nullptr) {
        const CQDSpellArray& r_spells = *g_pRules->m_pSpellArray;
        for (int32_t l_nSpell = 0; l_nSpell < r_spells.m_nNumSpells; ++l_nSpell) {
            const CQDSpell* l_pSpell = r_spells.GetSpell(l_nSpell);
            if (l_pSpell != nullptr && l_pSpell->GetSpellLevel(kWizard) == 0) {
                r_stats.AddKnownSpell(l_nSlot, l_nSpell);
            }
        }
    }
    r_stats.ChooseSpellsFromTable(a_sTable, l_nHighest);
    for (uint8_t l_nLevel = 0; l_nLevel < CQDCCreatureStats::kSpellLevels; ++l_nLevel) {
        const uint16_t l_nKnown = r_stats.GetNumKnownSpells(0, l_nLevel);
        const uint8_t l_nSlots = r_stats.GetNumMemorizedSpells(0, l_nLevel);
        // Fills slots with known spells in order, stopping at the smaller count. With 3 slots and
        // 5 known spells the first 3 are memorized; with 4 slots and 2 known, two slots are left
        // alone.
        for (uint16_t i = 0; i < l_nSlots && i < l_nKnown; ++i) {
            r_stats.SetMemorizedSpellChecked(0, l_nLevel, static_cast<uint8_t>(i),
                                             r_stats.GetKnownSpell(0, l_nLevel, static_cast<uint8_t>(i)), 0, 0);
        }
    }
}

void CPanelCharGenPackage::OnOk()
{
    using namespace panelchargenpackage_cpp;
    CQDCCreature* l_pCreature = GetCharacter();
    const int32_t l_nIndex = m_list.GetSelection();
    // These checks come before any change to the stats. The table is freed at the end, so a second
    // confirmation also stops here.
    if (l_pCreature == nullptr || l_pCreature->GetStats() == nullptr || m_pPackages == nullptr || l_nIndex < 0 ||
        l_nIndex >= static_cast<int32_t>(m_rows.size())) {
        return;
    }
    CQDCCreatureStatsFull& r_stats = *l_pCreature->GetStats();
    const int32_t l_nRow = m_rows[static_cast<size_t>(l_nIndex)];
    const uint8_t l_nClass = r_stats.GetLevelUpClass();
    const uint8_t l_nSlot = r_stats.m_nLevelUpClass;
    C2DA& r_packages = *m_pPackages;
    int32_t l_nValue = 0;

    r_stats.m_nStartingPackage = static_cast<uint8_t>(l_nRow);
    if (l_nClass == kWizard) {
        if (r_packages.GetINTEntry(l_nRow, CTavString("School"), l_nValue) != 0) {
            r_stats.SetSchool(l_nSlot, static_cast<uint8_t>(l_nValue));
        }
        // Has to precede ApplySpells, which reads the memorized slot counts.
        r_stats.UpdateMemorizedSlotCounts();
    }
    if (l_nClass == kCleric) {
        if (r_packages.GetINTEntry(l_nRow, CTavString("Domain1"), l_nValue) != 0) {
            r_stats.SetDomain1(l_nSlot, static_cast<uint8_t>(l_nValue));
        }
        if (r_packages.GetINTEntry(l_nRow, CTavString("Domain2"), l_nValue) != 0) {
            r_stats.SetDomain2(l_nSlot, static_cast<uint8_t>(l_nValue));
        }
    }
    // One column serves both kinds of associate: a druid's value becomes the companion type, a
    // sorcerer's or wizard's the familiar type.
    if ((l_nClass == kSorcerer || l_nClass == kWizard || l_nClass == kDruid) &&
        r_packages.GetINTEntry(l_nRow, CTavString("Associate"), l_nValue) != 0) {
        CQDNameGen l_names;
        const CTavString l_sName = l_names.GetRandomName(kFamiliarRace, 0);
        if (l_nClass == kDruid) {
            r_stats.m_nCompanionType = l_nValue;
            r_stats.SetCompanionName(l_sName);
        } else {
            r_stats.m_nFamiliarType = l_nValue;
            r_stats.SetFamiliarName(l_sName);
        }
    }
    CTavString l_sTable;
    if (ReadTableName(l_nRow, "SpellPref2DA", l_sTable)) {
        ApplySpells(r_stats, l_nClass, l_sTable);
    }
    if (l_nClass == kCleric && g_pRules != nullptr) {
        // Reads back the domains stored above, so they must be set by now. QD_CLASS_NONE marks an
        // absent domain and is skipped, as is a domain that grants no feat.
        for (const uint8_t l_nDomain : {r_stats.GetDomain1(l_nSlot), r_stats.GetDomain2(l_nSlot)}) {
            const CQDDomain* l_pDomain = l_nDomain != QD_CLASS_NONE ? g_pRules->GetDomain(l_nDomain) : nullptr;
            if (l_pDomain != nullptr && l_pDomain->m_nGrantedFeat != CQDCCreatureStats::kNoFeat) {
                CQDCCreatureStats::AddFeatOnce(r_stats.m_aFeats, l_pDomain->m_nGrantedFeat);
            }
        }
    }
    if (ReadTableName(l_nRow, "FeatPref2DA", l_sTable)) {
        std::vector<uint16_t> l_chosen;
        r_stats.ChooseFeatsFromTable(l_sTable, l_chosen);
        for (const uint16_t l_nFeat : l_chosen) {
            CQDCCreatureStats::AddFeatOnce(r_stats.m_aFeats, l_nFeat);
        }
    }
    if (ReadTableName(l_nRow, "SkillPref2DA", l_sTable)) {
        r_stats.ChooseSkillsFromTable(l_sTable);
    }
    // Reads m_pPackages again, so it must run before FreePackages.
    ApplyGoldAndEquipment(l_nRow);
    UpdateUsableSkills(r_stats);
    r_stats.UpdateSkillTotals();
    // r_packages refers to the table destroyed here and must not be used past this point.
    FreePackages();
    Finish(kResultPackage);
}

// Shared by OnOk and OnConfigure, and repeats the null checks because OnConfigure may arrive with
// no table loaded. Gold that can't be read leaves the creature's amount unchanged; -50 is stored
// as 0, where a bare cast would give 4294967246.
void CPanelCharGenPackage::ApplyGoldAndEquipment(int32_t a_nRow)
{
    CQDCCreature* l_pCreature = GetCharacter();
    if (l_pCreature == nullptr || l_pCreature->GetStats() == nullptr || m_pPackages == nullptr) {
        return;
    }
    int32_t l_nGold = 0;
    if (m_pPackages->GetINTEntry(a_nRow, CTavString("Gold"), l_nGold) != 0) {
        // A negative amount is no gold at all.
        l_pCreature->m_nGold = static_cast<uint32_t>(std::max(l_nGold, 0));
    }
    CTavString l_sTable;
    if (ReadTableName(a_nRow, "Equip2DA", l_sTable)) {
        AddEquipmentOfTable(*l_pCreature->GetStats(), l_sTable);
    }
}

// Ignores the list selection and uses the class number as the row, so class 10 takes row 10.
// Feats, spells and skills of the package are not applied.
void CPanelCharGenPackage::OnConfigure()
{
    CQDCCreatureStatsFull* l_pStats = GetStats();
    if (l_pStats == nullptr) {
        return;
    }
    // The class's own default row.
    const uint8_t l_nRow = l_pStats->GetClass(0);
    l_pStats->m_nStartingPackage = l_nRow;
    // The table is missing here if its earlier load failed. Should this load fail too,
    // ApplyGoldAndEquipment returns without changes and the step still finishes.
    if (m_pPackages == nullptr) {
        m_pPackages = std::make_unique<C2DA>(CResRef("Packages"));
        if (m_pPackages->Load2DArray() == 0) {
            FreePackages();
        }
    }
    ApplyGoldAndEquipment(l_nRow);
    FreePackages();
    // The main screen opens the skill screen on this result, with itself as the owner.
    Finish(kResultConfigure);
}

void CPanelCharGenPackage::OnPackageCancel()
{
    FreePackages();
    Finish(kResultNoPackage);
}

// Escape takes the same path as the cancel button, so the table is released and the same result
// reported.
int CPanelCharGenPackage::OnEscape()
{
    OnPackageCancel();
    return 1;
}
