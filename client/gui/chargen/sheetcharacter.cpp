/*
 * Fills a character sheet with labels, a portrait and a scrolling list, taken from a creature,
 * from bare stats or from a character list entry. ShowCreature and ShowStats both go through Fill,
 * which writes the header and abilities and rebuilds the list, and then set the experience lines.
 * ShowStats passes no creature, so rows that need one are left out. Effect icons are kept in
 * m_effectIcons and appear as the last rows, from m_nFirstEffectRow on. Adding or removing an icon
 * changes just that store until RebuildEffectIcons runs, either directly or through Fill.
 */
#include "clientchargen/sheetcharacter.h"

#include <algorithm>

#include "client/qdccreaturestats.h"
#include "clientapp/qdclientapp.h"
#include "clientfrontend/characterlist.h"
#include "clienthud/portraits.h"
#include "clienthud/qdguiingame.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcitem.h"
#include "gamerules/qdbaseitem.h"
#include "gamerules/qdclass.h"
#include "gamerules/qdcombatinformation.h"
#include "gamerules/qddomain.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "guitoolkit/guifont.h"
#include "guitoolkit/guiicon.h"
#include "guitoolkit/guiman.h"
#include "lumarin/gob.h"
#include "math3d/quaternion.h"
#include "tavbase/tavstring.h"
#include "tavbase/tlktable.h"
#include "tavbase/twoda.h"

namespace sheetcharacter_cpp {

constexpr const char* kFont = "fnt_galahad14";
// Indexed by label number, so the order must match the label constants. Each name stands for two
// layout nodes: "HitPoints" is placed between "HitPoints0" and "HitPoints1". Score and modifier
// alternate for the six abilities, which FillAbilities relies on.
constexpr const char* kLabelNames[CPanelSheetCharacter::kLabelCount] = {
    "RaceAlignClass", "STRStat", "STRMod",  "DEXStat", "DEXMod", "CONStat",       "CONMod",
    "INTStat",        "INTMod",  "WISStat", "WISMod",  "CHAStat", "CHAMod",       "HitPoints",
    "ArmorClass",     "lStrength", "lDexterity", "lConstitution", "lIntelligence", "lWisdom",
    "lCharisma",      "lHP",     "lAC",     "Experience", "NextLevel"};
struct Caption {
    int32_t m_nLabel;
    uint32_t m_nStrRef;
};
// Labels with fixed words, written once by the constructor. They lie after kArmorClass, outside
// the range that Fill blanks when abilities are not shown.
constexpr Caption kCaptions[] = {{CPanelSheetCharacter::kLStrength, 135},    {CPanelSheetCharacter::kLDexterity, 133},
                                 {CPanelSheetCharacter::kLConstitution, 132}, {CPanelSheetCharacter::kLIntelligence, 134},
                                 {CPanelSheetCharacter::kLWisdom, 136},       {CPanelSheetCharacter::kLCharisma, 131},
                                 {CPanelSheetCharacter::kLHP, 320},           {CPanelSheetCharacter::kLAC, 321}};
// Runs parallel to kAbilityIcons: the icon at an index is attached to the node at the same index.
constexpr const char* kAbilityIconNodes[] = {"strIcon", "dexIcon", "conIcon", "intIcon", "wisIcon", "chaIcon"};
constexpr const char* kAbilityIcons[] = {"gui_chrsht_str", "gui_chrsht_dex", "gui_chrsht_con",
                                         "gui_chrsht_int", "gui_chrsht_wis", "gui_chrsht_cha"};
// Slot values in the form GetItemInSlot takes, the same form as a base item's m_nEquipableSlots.
constexpr uint32_t kMainHandSlot = 16;
constexpr uint32_t kOffHandSlot = 32;
constexpr uint8_t kTwoEndedModel = 8;
constexpr uint8_t kNoAmmunitionModel = 11;
// Ids up to this one are turned into a portrait name. With a higher id, Fill keeps the name stored
// in the stats and ShowCharacterSummary keeps a default one.
constexpr uint16_t kLastPortraitId = 65533;

// A missing string table or a negative reference gives an empty text, so callers can pass -1 for a
// name they could not find.
CTavString Text(int32_t a_nStrRef)
{
    if (g_pTlkTable == nullptr || a_nStrRef < 0) {
        return CTavString();
    }
    return g_pTlkTable->FetchText(static_cast<uint32_t>(a_nStrRef));
}

CTavString Number(int32_t a_nValue)
{
    CTavString l_sText;
    l_sText.Format("%d", a_nValue);
    return l_sText;
}

// Gives null when the rules or their table store are not there, so callers must test the result.
C2DA* Table(const char* a_pName)
{
    CQDTwoDimArrays* l_pArrays = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    return l_pArrays != nullptr ? l_pArrays->GetCached2DA(CTavString(a_pName), 0) : nullptr;
}

// The value with the raised token when above its base, the lowered token when below.
CTavString Marked(int32_t a_nValue, int32_t a_nBase)
{
    CTavString l_sText;
    // A value of 18 over a base of 14 gives the raised token and "18"; 12 over 14 gives the
    // lowered token and "12"; equal values give the bare number.
    if (a_nValue > a_nBase) {
        l_sText.Format("%s%d", CPanelSheetCharacter::kRaised, a_nValue);
    } else if (a_nValue < a_nBase) {
        l_sText.Format("%s%d", CPanelSheetCharacter::kLowered, a_nValue);
    } else {
        l_sText.Format("%d", a_nValue);
    }
    return l_sText;
}

// One drained level in any class slot is enough; AddStatsRows then marks all three saves as
// lowered.
bool AnyDrained(const CQDCCreatureStats& a_stats)
{
    for (uint8_t i = 0; i < CQDCCreatureStats::kClassSlots; ++i) {
        if (a_stats.GetClassDrainedLevels(i) > 0) {
            return true;
        }
    }
    return false;
}

CTavString DomainName(uint8_t a_nDomain)
{
    const CQDDomain* l_pDomain = g_pRules != nullptr ? g_pRules->GetDomain(a_nDomain) : nullptr;
    return l_pDomain != nullptr ? Text(l_pDomain->m_nNameStrref) : CTavString();
}

}  // namespace sheetcharacter_cpp

namespace scc = sheetcharacter_cpp;

// Walks the text character by character, because the second byte of a double-byte character can
// have the same value as a comma. Returns a byte index, or -1 when there is no such comma or no
// text.
int32_t CPanelSheetCharacter::FirstCommaBetweenCharacters(const CTavString& a_sText)
{
    const char* l_pText = a_sText.CStr();
    const int32_t l_nLength = static_cast<int32_t>(a_sText.GetLength());
    for (int32_t i = 0; l_pText != nullptr && i < l_nLength; ++i) {
        const unsigned char l_cByte = static_cast<unsigned char>(l_pText[i]);
        if (IsDoubleByteLeadByte(l_cByte)) {
            // The trail byte belongs to its lead byte, whatever it looks like.
            ++i;
            continue;
        }
        if (l_cByte == ',') {
            return i;
        }
    }
    return -1;
}

uint8_t SheetServerMaxLevel()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    // Without an application the limit is 255, the highest value the return type can hold.
    return l_pApp != nullptr ? l_pApp->JoinedServerDetails().m_nMaxLevel : uint8_t{255};
}

CPanelSheetCharacter::CPanelSheetCharacter(const char* a_pLayout)
{
    for (auto& r_pLabel : m_labels) {
        r_pLabel = std::make_unique<CGuiLabel>(-1);
    }
    SetLayoutName(a_pLayout);
    // The layout has to be loaded before anything below is attached, since labels, icons and list
    // are placed by the names of its nodes.
    LoadLayoutFile();
    for (int32_t i = 0; i < kLabelCount; ++i) {
        CTavString l_sFrom;
        CTavString l_sTo;
        l_sFrom.Format("%s0", scc::kLabelNames[i]);
        l_sTo.Format("%s1", scc::kLabelNames[i]);
        CGuiLabel& r_label = *m_labels[static_cast<size_t>(i)];
        r_label.AttachBetweenNodes(this, l_sFrom.CStr(), l_sTo.CStr());
        r_label.m_text.SetFont(scc::kFont);
        r_label.m_text.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    }
    for (const scc::Caption& r_caption : scc::kCaptions) {
        SetLabel(r_caption.m_nLabel, scc::Text(static_cast<int32_t>(r_caption.m_nStrRef)));
    }
    if (m_pModel != nullptr) {
        for (size_t i = 0; i < 6; ++i) {
            // A layout may lack an icon's node; that icon is then not created and its entry stays
            // empty.
            if (m_pModel->FindPart(scc::kAbilityIconNodes[i]) == nullptr) {
                continue;
            }
            m_abilityIcons[i] = std::make_unique<CGuiIcon>(CResRef(scc::kAbilityIcons[i]));
            if (Gob* l_pIconModel = m_abilityIcons[i]->GetLargeModel()) {
                AttachGuiModel(l_pIconModel, m_pModel, scc::kAbilityIconNodes[i]);
            }
        }
    }
    m_list.LoadModel("CTL_CHRSHT_LSTBX");
    m_list.AttachToNode(this, "List");
    m_list.m_text.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    m_list.m_text.SetFont(GuiDialogFont());
    m_list.BindScrollBar("SCROLLBAR_SIMPLE", "PB_SCRL_UP", "PB_SCRL_DOWN");
    // The bar counts pixels, so that a row can stand partly scrolled away.
    m_list.SetPixelScrolling();
    m_list.m_pixelScrolled.Set(this, &CPanelSheetCharacter::OnListScroll);
    m_list.SetReadOnly(true);
    m_list.SetSelectionMarker("GUI_CHRSHT_HILIT");
    m_list.SetRowModel("CTL_ICONLST_20");
    // Must agree with the kRowHeight used in OnListScroll, or the offset within a row would be
    // worked out for another height.
    m_list.m_nRowHeight = kRowHeight;
    m_levelUpButton.LoadModel("CTL_CHRSHT_LVLUP");
    m_levelUpButton.m_text.SetFont(scc::kFont);
    m_levelUpButton.m_text.SetTextByStrRef(8346);
    m_levelUpButton.SetClickCallback(this, &CPanelSheetCharacter::OnLevelUpButton);
    // The button is set up completely but taken off the sheet. SetLevelUpList attaches it when
    // there is a level-up to offer.
    m_levelUpButton.DislodgeModel();
}

CPanelSheetCharacter::~CPanelSheetCharacter()
{
    ClearEffectIcons();
}

CGuiLabel* CPanelSheetCharacter::GetLabel(int32_t a_nLabel) const
{
    return a_nLabel >= 0 && a_nLabel < kLabelCount ? m_labels[static_cast<size_t>(a_nLabel)].get() : nullptr;
}

const CTavString& CPanelSheetCharacter::GetLabelText(int32_t a_nLabel) const
{
    // The function returns a reference, so an index out of range needs an empty string that
    // outlives the call.
    static const CTavString s_empty;
    return a_nLabel >= 0 && a_nLabel < kLabelCount ? m_texts[static_cast<size_t>(a_nLabel)] : s_empty;
}

// Stores the text in m_texts as well as in the label, which is where GetLabelText reads it. Write
// label texts through here, or the two would differ.
void CPanelSheetCharacter::SetLabel(int32_t a_nLabel, const CTavString& a_sText)
{
    if (a_nLabel < 0 || a_nLabel >= kLabelCount) {
        return;
    }
    m_texts[static_cast<size_t>(a_nLabel)] = a_sText;
    m_labels[static_cast<size_t>(a_nLabel)]->m_text.SetText(a_sText);
}

// Returns the rows as the list now holds them, text rows first and then any effect icon rows.
std::vector<CTavString> CPanelSheetCharacter::GetRows() const
{
    std::vector<CTavString> l_rows;
    for (int32_t i = 0; i < m_list.GetRowCount(); ++i) {
        l_rows.push_back(m_list.GetLine(i));
    }
    return l_rows;
}

void CPanelSheetCharacter::SetBottomEdge(float a_fHeight)
{
    if (m_list.m_pModel == nullptr) {
        return;
    }
    // The second height stays 0.14 above the first: a height of 1.0 passes 1.0 and 1.14.
    m_list.ResizeKeepingTop(a_fHeight, a_fHeight + 0.14f);
}

void CPanelSheetCharacter::OnListScroll(int32_t a_nPixels)
{
    Gob* l_pModel = m_list.m_pModel;
    if (l_pModel == nullptr || l_pModel->FindPart("scrollpane") == nullptr) {
        return;
    }
    Vector l_vAt{0.0f, 0.0f, 0.0f};
    Quaternion l_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    // The present transform is read first so that writing it back changes y alone and keeps x, z
    // and the rotation.
    l_pModel->GetPartTransform("scrollpane", &l_vAt, &l_rotation);
    // A partly scrolled row keeps its 20 pixels aligned.
    const int32_t l_nPart = ((a_nPixels % kRowHeight) + kRowHeight) % kRowHeight;
    l_vAt.y = static_cast<float>(l_nPart) * 0.01f;
    l_pModel->SetPartTransform("scrollpane", l_vAt, l_rotation);
}

// ---- filling ----

void CPanelSheetCharacter::ShowCreature(uint32_t a_oidCreature, uint8_t a_nSections)
{
    CQDCCreature* l_pCreature = CQDCCreature::GetClientCreatureById(a_oidCreature);
    // When the creature or its stats cannot be found, the sheet keeps what it showed before.
    if (l_pCreature == nullptr || l_pCreature->GetStats() == nullptr) {
        return;
    }
    const CQDCCreatureStats& r_stats = *l_pCreature->GetStats();
    Fill(r_stats, a_nSections, l_pCreature);
    // Only the player's own creature, and no associate, shows its experience.
    CQDClientApp* l_pApp = GetQDClientApp();
    const bool l_bOwn = l_pApp != nullptr && l_pApp->GetPlayerCreatureId() == a_oidCreature &&
                        l_pCreature->m_nAssociateType == 0;
    if (l_bOwn) {
        FillExperience(r_stats, SheetServerMaxLevel());
    } else {
        // Blanked rather than skipped, so that the experience of a creature shown earlier does not
        // stay on the sheet.
        SetLabel(kExperience, CTavString());
        SetLabel(kNextLevel, CTavString());
    }
}

// Shows stats that have no creature in the world. The null creature makes Fill leave out the hand,
// school and domain rows and the mode bonus to armour class, and the experience lines use a fixed
// level limit.
void CPanelSheetCharacter::ShowStats(CQDCCreatureStats* a_pStats, uint8_t a_nSections)
{
    if (a_pStats == nullptr) {
        return;
    }
    Fill(*a_pStats, a_nSections, nullptr);
    FillExperience(*a_pStats, kStatsLevelLimit);
}

// The section bits choose the parts of the header and whether the abilities are filled. The
// portrait and the list are renewed on every call, whatever the bits say.
void CPanelSheetCharacter::Fill(const CQDCCreatureStats& a_stats, uint8_t a_nSections, CQDCCreature* a_pCreature)
{
    CTavString l_sHeader;
    if ((a_nSections & kSectionRace) != 0) {
        l_sHeader = a_stats.GetRaceText();
    }
    CGuiLabel& r_header = *m_labels[kRaceAlignClass];
    if ((a_nSections & kSectionAlignment) != 0) {
        CTavString l_sWith;
        // Formatted into a second string because l_sHeader is itself an argument. With all header
        // sections on, the result is race and alignment on one line, then the class list on the
        // lines below.
        l_sWith.Format("%s, %s", l_sHeader.CStr(), a_stats.GetAlignmentName(0).CStr());
        l_sHeader = l_sWith;
        r_header.m_nTooltipStrRef = static_cast<int32_t>(a_stats.GetAlignmentStrRef(0));
    }
    if ((a_nSections & kSectionClasses) != 0) {
        CTavString l_sWith;
        l_sWith.Format("%s\n%s\n", l_sHeader.CStr(), a_stats.GetClassListText('\n').CStr());
        l_sHeader = l_sWith;
    }
    SetLabel(kRaceAlignClass, l_sHeader);

    if ((a_nSections & kSectionAbilities) != 0) {
        FillAbilities(a_stats, a_pCreature);
    } else {
        // Clears scores, modifiers, hit points and armour class, so that no value from an earlier
        // fill remains.
        for (int32_t l_nLabel = kSTRStat; l_nLabel <= kArmorClass; ++l_nLabel) {
            SetLabel(l_nLabel, CTavString());
        }
    }

    CResRef l_cPortrait = a_stats.m_cPortrait;
    if (a_stats.m_nPortraitId <= scc::kLastPortraitId) {
        PortraitResRefFromId(l_cPortrait, a_stats.m_nPortraitId);
    }
    ShowPortrait(l_cPortrait);

    // The bar's pixel offset: the refilled list shows the same place.
    const int32_t l_nScroll = m_list.m_scrollBar.m_nPosition;
    m_list.RemoveAllRows();
    // The text rows use a different row model from the icon rows. It is switched back below before
    // the icons are added, and a later direct call of RebuildEffectIcons depends on that last
    // setting.
    m_list.SetRowModel("CTL_ICONLST_EMTY");
    if (a_pCreature != nullptr) {
        AddObjectRows(a_stats, a_pCreature);
    }
    AddStatsRows(a_stats, a_pCreature);
    // Marks the border between text and icon rows. It has to be taken after the last text row and
    // before RebuildEffectIcons, which removes everything from this row on.
    m_nFirstEffectRow = m_list.GetRowCount();
    m_list.SetRowModel("CTL_ICONLST_20");
    RebuildEffectIcons();
    if (l_nScroll > 0) {
        m_list.m_text.ScrollToPixel(static_cast<float>(l_nScroll));
    }
    m_list.StartUpdates();
}

void CPanelSheetCharacter::FillAbilities(const CQDCCreatureStats& a_stats, CQDCCreature* a_pCreature)
{
    for (int32_t i = 0; i < CQDCCreatureStats::kAbilities; ++i) {
        const int32_t l_nScore = a_stats.m_anAbilities[i];
        const int32_t l_nAdjust = a_stats.m_anAbilityBonuses[i];
        // Labels come in pairs, so ability 2 writes kSTRStat + 4 and, below, kSTRMod + 4. The base
        // is the score without its bonus: 18 with a bonus of 4 is compared with 14 and marked as
        // raised.
        SetLabel(kSTRStat + 2 * i, scc::Marked(l_nScore, l_nScore - l_nAdjust));
        int32_t l_nModifier = CQDCCreatureStats::GetAbilityModifier(static_cast<uint8_t>(l_nScore));
        const int32_t l_nBase =
            CQDCCreatureStats::GetAbilityModifier(static_cast<uint8_t>(std::clamp(l_nScore - l_nAdjust, 0, 255)));
        if (i == CQDCCreatureStats::kDexterity) {
            // Added to the shown modifier and not to the base, so the limit itself shows as a
            // loss: a modifier of 3 with a limit of -2 becomes 1 and is marked as lowered against
            // a base of 3.
            l_nModifier += a_stats.m_nDexterityLimit;
        }
        SetLabel(kSTRMod + 2 * i, scc::Marked(l_nModifier, l_nBase));
    }
    CTavString l_sHitPoints;
    // Temporary points count towards the first number alone, which can therefore exceed the
    // maximum: 40 current and 5 temporary of 40 show as "45/40".
    l_sHitPoints.Format("%d/%d", a_stats.m_nCurrentHitPoints + a_stats.m_nTemporaryHitPoints,
                        static_cast<int32_t>(a_stats.GetMaxHitPoints()));
    SetLabel(kHitPoints, l_sHitPoints);
    int32_t l_nArmorClass = a_stats.GetArmorClass(0);
    // The mode bonus is worked out from the creature, so bare stats show the armour class without
    // it.
    if (a_pCreature != nullptr) {
        l_nArmorClass += a_stats.GetModeArmourClassBonus(a_pCreature);
    }
    SetLabel(kArmorClass, scc::Number(l_nArmorClass));
}

void CPanelSheetCharacter::FillExperience(const CQDCCreatureStats& a_stats, uint32_t a_nLimit)
{
    CTavString l_sExperience;
    l_sExperience.Format("%s: %d", scc::Text(314).CStr(), static_cast<int32_t>(a_stats.m_nExperience));
    SetLabel(kExperience, l_sExperience);
    CTavString l_sNext;
    // At the limit a text takes the place of the number: with a limit of 20, level 19 still shows
    // the experience for the next level and level 20 does not.
    if (a_stats.GetTotalLevel() < a_nLimit) {
        l_sNext.Format("%s: %d", scc::Text(315).CStr(), a_stats.GetExperienceForLevel());
    } else {
        l_sNext.Format("%s: %s", scc::Text(315).CStr(), scc::Text(10335).CStr());
    }
    SetLabel(kNextLevel, l_sNext);
}

void CPanelSheetCharacter::ShowPortrait(const CResRef& a_cPortrait)
{
    // The sized name is remembered even when there is no model to put the picture on.
    m_cShownPortrait = PortraitResRefForSize(a_cPortrait, 4);
    if (m_pModel != nullptr) {
        SetPortraitTexture(m_pModel, m_cShownPortrait);
    }
}

void CPanelSheetCharacter::AddInfoRow(const CTavString& a_sText)
{
    m_list.AddRow(0, CTavString(), a_sText);
}

void CPanelSheetCharacter::AddHeadingRow(int32_t a_nStrRef, const CTavString& a_sValue, const char* a_pHeadingEnd)
{
    CTavString l_sRow;
    // a_pHeadingEnd stands before the end token, so a separator such as ": " belongs to the
    // heading and not to the value.
    l_sRow.Format("%s%s%s%s%s", kHeading, scc::Text(a_nStrRef).CStr(), a_pHeadingEnd, kEnd, a_sValue.CStr());
    AddInfoRow(l_sRow);
}

// Names the weapon in a hand, trying the equipped item first, then the text in the combat
// information, then a fixed text. Hand 0 is the main hand and any other value the off hand.
CTavString CPanelSheetCharacter::WeaponText(const CQDCCreatureStats& a_stats, CQDCCreature* a_pCreature,
                                            int32_t a_nHand) const
{
    const CQDCItem* l_pItem = nullptr;
    if (a_pCreature != nullptr) {
        if (a_nHand == 0) {
            l_pItem = GetClientItemById(a_pCreature->GetItemInSlot(scc::kMainHandSlot));
        } else {
            l_pItem = GetClientItemById(a_pCreature->GetItemInSlot(scc::kOffHandSlot));
            if (l_pItem == nullptr) {
                // A two-ended weapon in the main hand is the off hand's too.
                const CQDCItem* l_pMain = GetClientItemById(a_pCreature->GetItemInSlot(scc::kMainHandSlot));
                const CQDBaseItem* l_pBase = l_pMain != nullptr ? l_pMain->GetBaseItem() : nullptr;
                // A main-hand item whose base item cannot be found is accepted here too, just like
                // one with the two-ended model.
                if (l_pMain != nullptr && (l_pBase == nullptr || l_pBase->m_nModelType == scc::kTwoEndedModel)) {
                    l_pItem = l_pMain;
                }
            }
        }
    }
    // Reached without a creature or without an item in the slot. Past this block l_pItem is set,
    // which also means that a_pCreature is not null.
    if (l_pItem == nullptr) {
        const CQDCombatInformation* l_pCombat = a_stats.m_pCombatInformation.get();
        const CTavString l_sText = l_pCombat == nullptr ? CTavString()
                                   : a_nHand == 0       ? l_pCombat->m_sRightEquippedText
                                                        : l_pCombat->m_sLeftEquippedText;
        return l_sText.GetLength() > 0 ? l_sText : scc::Text(a_nHand == 0 ? 58291 : 58329);
    }
    CTavString l_sName = l_pItem->GetDisplayName(1);
    const CQDBaseItem* l_pBase = l_pItem->GetBaseItem();
    if (l_pBase != nullptr && l_pBase->m_nAmmunitionType != 0 && l_pBase->m_nModelType != scc::kNoAmmunitionModel &&
        g_pRules != nullptr && g_pRules->m_pBaseItemArray != nullptr) {
        // The ammunition type is used as a base item number, and the slots of that base item tell
        // where the creature carries the ammunition. If an item with a name is found there, the
        // name is added in brackets, as in "Bow (Arrows)".
        const CQDBaseItem* l_pAmmoBase = g_pRules->m_pBaseItemArray->GetBaseItem(l_pBase->m_nAmmunitionType);
        const CQDCItem* l_pAmmo =
            l_pAmmoBase != nullptr ? GetClientItemById(a_pCreature->GetItemInSlot(l_pAmmoBase->m_nEquipableSlots)) : nullptr;
        const CTavString l_sAmmo = l_pAmmo != nullptr ? l_pAmmo->GetDisplayName(1) : CTavString();
        if (l_sAmmo.GetLength() > 0) {
            CTavString l_sWith;
            l_sWith.Format("%s (%s)", l_sName.CStr(), l_sAmmo.CStr());
            l_sName = l_sWith;
        }
    }
    return l_sName;
}

void CPanelSheetCharacter::AddHandRows(const CQDCCreatureStats& a_stats, CQDCCreature* a_pCreature, int32_t a_nHand)
{
    const CQDCombatInformation* l_pCombat = a_stats.m_pCombatInformation.get();
    AddHeadingRow(58292, a_stats.GetAttackBonusText(a_pCreature, a_nHand));
    // Without combat information there are no entries to list, and the hand gets just its attack
    // and damage headings.
    const int32_t l_nAttacks = l_pCombat != nullptr ? l_pCombat->m_lstAttackModifiers.num : 0;
    for (int32_t i = 0; i < l_nAttacks; ++i) {
        const CTavString l_sLine = a_stats.GetAttackEntryText(a_pCreature, static_cast<uint32_t>(i), a_nHand);
        // An entry that gives no text for this hand adds no row.
        if (l_sLine.GetLength() > 0) {
            AddInfoRow(l_sLine);
        }
    }
    bool l_bCreatureWeapons = false;
    // Creature weapons are listed with the main hand alone, up to three of them, using texts 84396
    // to 84398. A damage die of 0 means that the weapon is absent.
    if (a_nHand == 0 && l_pCombat != nullptr) {
        for (int32_t k = 0; k < CQDCombatInformation::kCreatureWeapons && k < 3; ++k) {
            if (l_pCombat->m_nCreatureDamageDie[k] == 0) {
                continue;
            }
            l_bCreatureWeapons = true;
            CTavString l_sValue = a_stats.GetCreatureWeaponDamageText(a_pCreature, static_cast<uint8_t>(k));
            l_sValue = l_sValue + a_stats.GetCriticalText(0);
            AddHeadingRow(84396 + k, l_sValue);
        }
    }
    // The ordinary damage row gives way as soon as one creature weapon was listed.
    if (!l_bCreatureWeapons) {
        AddHeadingRow(58313, a_stats.GetDamageText(a_pCreature, a_nHand) + a_stats.GetCriticalText(a_nHand));
    }
    const int32_t l_nDamages = l_pCombat != nullptr ? l_pCombat->m_lstDamageModifiers.num : 0;
    for (int32_t i = 0; i < l_nDamages; ++i) {
        const CTavString l_sLine = a_stats.GetDamageEntryText(a_pCreature, static_cast<uint32_t>(i), a_nHand);
        if (l_sLine.GetLength() > 0) {
            AddInfoRow(l_sLine);
        }
    }
}

void CPanelSheetCharacter::AddObjectRows(const CQDCCreatureStats& a_stats, CQDCCreature* a_pCreature)
{
    AddHeadingRow(58290, WeaponText(a_stats, a_pCreature, 0));
    AddHandRows(a_stats, a_pCreature, 0);
    const CQDCombatInformation* l_pCombat = a_stats.m_pCombatInformation.get();
    // Just the low byte is compared and it must be exactly 1, so 0x101 counts as equipped and 2
    // does not.
    const bool l_bOffHand = l_pCombat != nullptr && (l_pCombat->m_bOffHandWeaponEquipped & 0xff) == 1;
    // Without an off-hand weapon the row stays, with the same fixed text WeaponText falls back on
    // for that hand, and the detail rows are left out.
    AddHeadingRow(58328, l_bOffHand ? WeaponText(a_stats, a_pCreature, 1) : scc::Text(58329));
    if (l_bOffHand) {
        AddHandRows(a_stats, a_pCreature, 1);
    }
}

void CPanelSheetCharacter::AddStatsRows(const CQDCCreatureStats& a_stats, CQDCCreature* a_pCreature)
{
    const char* l_pSaveMark = scc::AnyDrained(a_stats) ? kLowered : "";
    // The order matters: the headings are texts 317, 318 and 319, counted up along with this
    // array.
    const int32_t l_anSaves[3] = {a_stats.m_nFortitudeSave, a_stats.m_nReflexSave, a_stats.m_nWillSave};
    for (int32_t i = 0; i < 3; ++i) {
        CTavString l_sValue;
        l_sValue.Format("%s%d", l_pSaveMark, l_anSaves[i]);
        AddHeadingRow(317 + i, l_sValue);
    }
    AddHeadingRow(40424, scc::Number(a_stats.GetBaseAttackBonus()));
    if (a_pCreature != nullptr) {
        C2DA* l_pSchools = scc::Table("SpellSchools");
        // Bounded by the number of classes and by the number of slots, so a count above
        // kClassSlots does not lead past the last slot.
        for (uint8_t l_nSlot = 0; l_nSlot < a_stats.m_nNumClasses && l_nSlot < CQDCCreatureStats::kClassSlots;
             ++l_nSlot) {
            if (a_stats.GetClass(l_nSlot) != 10) {
                continue;
            }
            int32_t l_nName = -1;
            if (l_pSchools == nullptr ||
                l_pSchools->GetINTEntry(a_stats.GetSchool(l_nSlot), CTavString("StringRef"), l_nName) == 0) {
                // Put back to -1 after a failed read, so the row gets an empty value whatever the
                // call left in l_nName.
                l_nName = -1;
            }
            AddHeadingRow(68519, scc::Text(l_nName), ": ");
        }
        for (uint8_t l_nSlot = 0; l_nSlot < a_stats.m_nNumClasses && l_nSlot < CQDCCreatureStats::kClassSlots;
             ++l_nSlot) {
            if (a_stats.GetClass(l_nSlot) != 2) {
                continue;
            }
            CTavString l_sDomains;
            l_sDomains.Format("%s, %s", scc::DomainName(a_stats.GetDomain1(l_nSlot)).CStr(),
                              scc::DomainName(a_stats.GetDomain2(l_nSlot)).CStr());
            AddHeadingRow(6011, l_sDomains, ": ");
        }
    }
    AddHeadingRow(58349, a_stats.GetSpellResistanceText());
    AddHeadingRow(58350, a_stats.GetArcaneSpellFailureText());
    AddHeadingRow(58351, a_stats.GetArmourCheckPenaltyText());
    // The row appears only when the stats give an exact name; an empty one would leave a heading
    // with nothing after it.
    const CTavString l_sExact = a_stats.GetExactAlignmentName(1);
    if (l_sExact.GetLength() > 0) {
        AddHeadingRow(66198, l_sExact);
    }
    const CTavString l_sValues = a_stats.GetAlignmentText();
    // In double-byte mode the text is split over two rows after its first comma. For "Good 85, Law
    // 70" the comma is at 7, so the first row ends with "Good 85," and the second holds the rest.
    const int32_t l_nComma = TavIsDoubleByteMode() ? FirstCommaBetweenCharacters(l_sValues) : -1;
    if (l_nComma < 0) {
        AddHeadingRow(58348, l_sValues);
    } else {
        AddHeadingRow(58348, l_sValues.Left(l_nComma + 1));
        AddInfoRow(l_sValues.SubString(l_nComma + 1, -1));
    }
    // A heading without a value. It is the last text row, so the effect icon rows follow directly
    // below it.
    AddHeadingRow(58352, CTavString());
}

// ---- summary, level-up, effect icons ----

void CPanelSheetCharacter::ShowCharacterSummary(const CharacterListEntry& a_entry)
{
    // A list entry carries classes and a portrait id, so just the header label and the portrait
    // are replaced; the other labels and the list keep their contents.
    CTavString l_sClasses;
    // The entry's own count is capped at the slots it has, which keeps the reads below within the
    // entry.
    const int32_t l_nCount = std::min<int32_t>(a_entry.m_nClassCount, CharacterListEntry::kClassSlots);
    for (int32_t i = 0; i < l_nCount; ++i) {
        const uint8_t l_nClass = a_entry.GetClass(i);
        // A class number the rules do not have gives -1 and so an empty name; the level is still
        // shown.
        const int32_t l_nName = g_pRules != nullptr && l_nClass < g_pRules->m_nNumClasses
                                    ? g_pRules->m_lstClasses[l_nClass].m_nName
                                    : -1;
        CTavString l_sLine;
        // Each pass puts the lines so far in front of the new one, with a line break from the
        // second class on: "Fighter (3)", then "Wizard (2)" below it.
        l_sLine.Format("%s%s%s (%d)", l_sClasses.CStr(), i > 0 ? "\n" : "", scc::Text(l_nName).CStr(),
                       static_cast<int32_t>(a_entry.GetClassLevel(i)));
        l_sClasses = l_sLine;
    }
    SetLabel(kRaceAlignClass, l_sClasses);
    CResRef l_cPortrait;
    if (a_entry.m_nPortraitId <= scc::kLastPortraitId) {
        PortraitResRefFromId(l_cPortrait, a_entry.m_nPortraitId);
    }
    ShowPortrait(l_cPortrait);
}

// Null means that no level-up is offered and takes the button off; any other pointer shows it. The
// pointer is stored, not the numbers behind it, so the list must live as long as it is set here.
void CPanelSheetCharacter::SetLevelUpList(const int32_t* a_pPending)
{
    m_pLevelUpList = a_pPending;
    if (a_pPending == nullptr) {
        // m_bLevelUpShown records whether the button is attached, so repeated calls neither attach
        // it twice nor take it off twice.
        if (m_bLevelUpShown) {
            m_levelUpButton.DislodgeModel();
        }
        m_bLevelUpShown = false;
        return;
    }
    if (!m_bLevelUpShown) {
        m_levelUpButton.AttachToNode(this, "LevelUpButton");
        m_bLevelUpShown = true;
    }
    m_levelUpButton.SetModelState("up");
}

// Sends the request and changes nothing on the sheet; without an application or message object the
// click has no effect.
void CPanelSheetCharacter::OnLevelUpButton()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    if (CQDCMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr) {
        l_pMessage->SendLevelUpRequest();
    }
}

// Stores the icon's picture and name but adds no row; RebuildEffectIcons does that. The id is the
// row number in the table, and adding the same id twice stores two entries.
void CPanelSheetCharacter::AddEffectIcon(uint8_t a_nIcon)
{
    C2DA* l_pTable = scc::Table("EffectIcons");
    // An id the table does not have names no picture: the icon is not shown.
    if (l_pTable == nullptr || a_nIcon >= l_pTable->m_nNumRows) {
        return;
    }
    auto l_pEntry = std::make_unique<CSheetEffectIcon>();
    l_pEntry->m_nIcon = a_nIcon;
    l_pTable->GetCTavStringEntry(a_nIcon, CTavString("Icon"), l_pEntry->m_sIcon);
    int32_t l_nName = -1;
    // If the table has no name reference for the icon, the entry keeps an empty name and is still
    // stored.
    if (l_pTable->GetINTEntry(a_nIcon, CTavString("StrRef"), l_nName) != 0) {
        l_pEntry->m_sName = scc::Text(l_nName);
    }
    m_effectIcons.push_back(std::move(l_pEntry));
}

// Removes every entry with this id, including repeated ones. An id that is not stored changes
// nothing, and the list rows stay until the next rebuild.
void CPanelSheetCharacter::RemoveEffectIcon(uint8_t a_nIcon)
{
    m_effectIcons.erase(std::remove_if(m_effectIcons.begin(), m_effectIcons.end(),
                                       [a_nIcon](const std::unique_ptr<CSheetEffectIcon>& r_pEntry) {
                                           return r_pEntry->m_nIcon == a_nIcon;
                                       }),
                        m_effectIcons.end());
}

void CPanelSheetCharacter::ClearEffectIcons()
{
    while (!m_effectIcons.empty()) {
        m_effectIcons.pop_back();
    }
}

void CPanelSheetCharacter::RebuildEffectIcons()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDGuiInGame* l_pGui = l_pApp != nullptr ? l_pApp->GetGuiInGame() : nullptr;
    // Until the in-game interface is built, no icon rows are added. The entries stay stored, so a
    // later call can still show them.
    if (l_pGui == nullptr || l_pGui->IsBuilt() == 0) {
        return;
    }
    // Goes from the last row upwards, so that removing one does not shift the numbers of those
    // still to be removed. The text rows above m_nFirstEffectRow are kept.
    for (int32_t l_nRow = m_list.GetRowCount() - 1; l_nRow >= m_nFirstEffectRow; --l_nRow) {
        m_list.RemoveRow(l_nRow);
    }
    for (size_t i = 0; i < m_effectIcons.size(); ++i) {
        // The first argument is the entry's index in m_effectIcons, so rows and entries stay in
        // the same order.
        m_list.AddRow(static_cast<int32_t>(i), m_effectIcons[i]->m_sIcon, m_effectIcons[i]->m_sName);
    }
}
