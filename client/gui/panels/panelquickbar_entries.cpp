// The quick bar panel's setters of the player's entry kinds (the server's records) and the
// refreshes that bring those entries up to date with the player's creature.
#include <string>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "client/qdccreaturestats.h"
#include "clientpanels/panelquickbar.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcitem.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"

// The setters from here on share one pattern: SetterSlot picks the slot, and a null result drops
// the request without a trace, leaving the bar as it was. The parameter goes to the slot
// unchecked.
void CPanelQuickBar::SetSkillSlot(uint8_t a_nSlot, int32_t a_nSkill)
{
    if (CGuiQuickBarSlot* l_pSlot = SetterSlot(a_nSlot)) {
        l_pSlot->AssignSkill(a_nSkill);
    }
}

void CPanelQuickBar::SetFeatSlot(uint8_t a_nSlot, int32_t a_nParam)
{
    if (CGuiQuickBarSlot* l_pSlot = SetterSlot(a_nSlot)) {
        l_pSlot->AssignFeat(a_nParam);
    }
}

void CPanelQuickBar::SetDialogSlot(uint8_t a_nSlot)
{
    if (CGuiQuickBarSlot* l_pSlot = SetterSlot(a_nSlot)) {
        l_pSlot->AssignDialog();
    }
}

void CPanelQuickBar::SetAttackSlot(uint8_t a_nSlot)
{
    if (CGuiQuickBarSlot* l_pSlot = SetterSlot(a_nSlot)) {
        l_pSlot->AssignAttack();
    }
}

void CPanelQuickBar::SetPossessFamiliarSlot(uint8_t a_nSlot)
{
    if (CGuiQuickBarSlot* l_pSlot = SetterSlot(a_nSlot)) {
        l_pSlot->AssignPossessFamiliar();
    }
}

void CPanelQuickBar::SetExamineSlot(uint8_t a_nSlot)
{
    if (CGuiQuickBarSlot* l_pSlot = SetterSlot(a_nSlot)) {
        l_pSlot->AssignExamine();
    }
}

void CPanelQuickBar::SetBarterSlot(uint8_t a_nSlot)
{
    if (CGuiQuickBarSlot* l_pSlot = SetterSlot(a_nSlot)) {
        l_pSlot->AssignBarter();
    }
}

void CPanelQuickBar::SetEmoteSlot(uint8_t a_nSlot, int32_t a_nEmote)
{
    if (CGuiQuickBarSlot* l_pSlot = SetterSlot(a_nSlot)) {
        l_pSlot->AssignEmote(a_nEmote);
    }
}

void CPanelQuickBar::SetModeSlot(uint8_t a_nSlot, int32_t a_nMode)
{
    if (CGuiQuickBarSlot* l_pSlot = SetterSlot(a_nSlot)) {
        l_pSlot->AssignMode(a_nMode);
    }
}

void CPanelQuickBar::SetChatTextSlot(uint8_t a_nSlot, const CTavString& a_sLabel, const CTavString& a_sText)
{
    if (CGuiQuickBarSlot* l_pSlot = SetterSlot(a_nSlot)) {
        l_pSlot->SetChatText(a_sLabel, a_sText);
    }
}

void CPanelQuickBar::SetDiceSlot(uint8_t a_nSlot, int32_t a_nSides)
{
    if (CGuiQuickBarSlot* l_pSlot = SetterSlot(a_nSlot)) {
        l_pSlot->AssignDice(a_nSides);
    }
}

// Unlike its neighbours, this setter stores two things, because the packed parameter has no room
// for the associate's object id.
void CPanelQuickBar::SetAssociateActionSlot(uint8_t a_nSlot, int32_t a_nCode, uint16_t a_nSelector,
                                            uint32_t a_oidAssociate)
{
    if (CGuiQuickBarSlot* l_pSlot = SetterSlot(a_nSlot)) {
        // The id is in place before the assignment runs, so the slot never takes the new action
        // while still holding the previous associate.
        l_pSlot->m_oidAssociate = a_oidAssociate;
        // The code fills the high 16 bits and the selector the low 16. Code -8 with selector 3
        // gives 0xFFF80003, and RefreshFamiliar gets -8 back by shifting right by 16. The shift is
        // done unsigned because the code can be negative; only its low 16 bits survive.
        l_pSlot->AssignAssociateAction(
            static_cast<int32_t>((static_cast<uint32_t>(a_nCode) << 16) | static_cast<uint32_t>(a_nSelector)));
    }
}

void CPanelQuickBar::SetAssociateCommandSlot(uint8_t a_nSlot, int32_t a_nCommand)
{
    if (CGuiQuickBarSlot* l_pSlot = SetterSlot(a_nSlot)) {
        l_pSlot->AssignAssociateCommand(a_nCommand);
    }
}

void CPanelQuickBar::SetCancelPolymorphSlot(uint8_t a_nSlot, int32_t a_nParam)
{
    if (CGuiQuickBarSlot* l_pSlot = SetterSlot(a_nSlot)) {
        l_pSlot->AssignCancelPolymorph(a_nParam);
    }
}

void CPanelQuickBar::SetSpecialAbilitySlot(uint8_t a_nSlot, uint32_t a_nSpell, uint8_t a_nLevel)
{
    if (CGuiQuickBarSlot* l_pSlot = SetterSlot(a_nSlot)) {
        // Bits 0 to 11 hold the spell and bits 16 to 23 the level, so spell 0x123 at level 5
        // becomes 0x00050123. RefreshAbilityCounts unpacks with the same masks, so both must
        // change together. Spell bits above the twelfth are cut off, which keeps them out of the
        // level.
        l_pSlot->AssignSpecialAbility((a_nSpell & 0xFFFu) | (static_cast<uint32_t>(a_nLevel) << 16));
    }
}

// An item the client does not know leaves the shown counts alone.
void CPanelQuickBar::UpdateItemCounts(uint32_t a_oidItem)
{
    // Counted before the early returns, as in the other refreshes, so the number tells how often a
    // refresh was asked for and not how often it changed a slot.
    ++m_refreshCounts.m_nItemCounts;
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp == nullptr || l_pApp->GetClientItem(a_oidItem) == nullptr) {
        return;
    }
    // The loop does not stop at the first match, since several slots may hold the same item.
    for (CGuiQuickBarSlot& r_slot : m_aSlots) {
        if (r_slot.m_nKind == CGuiQuickBarSlot::KIND_ITEM && r_slot.m_oidItem == a_oidItem) {
            r_slot.UpdateItemCount();
        }
    }
}

// Each feat entry is first upgraded and then checked against the creature's feats. Without a
// player creature the entries stay as they are instead of being cleared.
void CPanelQuickBar::RefreshFeats()
{
    ++m_refreshCounts.m_nFeats;
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCCreature* l_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerCreature() : nullptr;
    if (l_pPlayer == nullptr) {
        return;
    }
    for (CGuiQuickBarSlot& r_slot : m_aSlots) {
        if (r_slot.m_nKind != CGuiQuickBarSlot::KIND_FEAT) {
            continue;
        }
        // This has to come before the feat id is read and the kind is tested again: the upgrade
        // works on the slot itself, and the check below must judge what it left there.
        r_slot.UpgradeFeat();
        const CQDCCreatureStats* l_pStats = l_pPlayer->GetStats();
        // Only the low 16 bits name the feat, so a parameter of 0x0001012F is checked as feat 303.
        const auto l_nFeat = static_cast<uint16_t>(static_cast<uint32_t>(r_slot.m_nParam) & 0xFFFFu);
        // A feat the creature no longer has (in either list) leaves the bar.
        if (r_slot.m_nKind == CGuiQuickBarSlot::KIND_FEAT && l_pStats != nullptr && !l_pStats->HasFeat(l_nFeat, true)) {
            r_slot.Clear();
        }
    }
}

// Swaps entries between summoning a familiar and ordering one about. With a familiar present, feat
// 303 becomes the familiar's action; once it is gone, the action turns back into feat 303. Kind 38
// entries stay in place and are only enabled or disabled.
void CPanelQuickBar::RefreshFamiliar()
{
    ++m_refreshCounts.m_nFamiliar;
    CQDClientApp* l_pApp = GetQDClientApp();
    const CQDCCreature* l_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerCreature() : nullptr;
    if (l_pPlayer == nullptr) {
        return;
    }
    constexpr int32_t kSummonFamiliarFeat = 303;
    // The familiar's own orders: code -8, for the creature's second associate (its familiar).
    constexpr int32_t kFamiliarAction = static_cast<int32_t>((static_cast<uint32_t>(-8) << 16) | 3u);
    const bool l_bHasFamiliar = l_pPlayer->m_bHasFamiliar != 0;
    for (CGuiQuickBarSlot& r_slot : m_aSlots) {
        if (r_slot.m_nKind == 38) {
            r_slot.SetEnabled(l_bHasFamiliar ? 1 : 0);
        } else if (r_slot.m_nKind == CGuiQuickBarSlot::KIND_FEAT && r_slot.m_nParam == kSummonFamiliarFeat &&
                   l_bHasFamiliar) {
            // The whole parameter had to equal 303 to get here, so an entry with anything in its
            // upper bits stays a feat.
            r_slot.AssignAssociateAction(kFamiliarAction);
        } else if (r_slot.m_nKind == 39 && (r_slot.m_nParam >> 16) == -8 && !l_bHasFamiliar) {
            // The test shifts a signed value, so 0xFFF80003 yields -8 and not 0xFFF8. The low half
            // is not looked at: an action with code -8 and a selector other than 3 also becomes
            // the summon feat.
            r_slot.AssignFeat(kSummonFamiliarFeat);
        }
    }
}

namespace panelquickbar_entries_cpp {

// Takes the slot's packed spell data as it is, since only the low 12 bits are used. Null while the
// rules or their spell array are not loaded, so callers must test the result.
const CQDSpell* FindSpell(uint32_t a_nSpell)
{
    if (g_pRules == nullptr || g_pRules->m_pSpellArray == nullptr) {
        return nullptr;
    }
    return g_pRules->m_pSpellArray->GetSpell(static_cast<int32_t>(a_nSpell & 0xFFFu));
}


bool IsPolymorphSpell(const CQDCCreature& a_creature, int32_t a_nSpell)
{
    for (int32_t l_nSpell : a_creature.m_anLockedModeSpells) {
        // A negative list entry is never a match, even if the caller asks for that same negative
        // number.
        if (l_nSpell == a_nSpell && l_nSpell >= 0) {
            return true;
        }
    }
    return false;
}

// The feats a polymorph turns into a cancel entry.
bool IsPolymorphFeat(uint16_t a_nFeat)
{
    return a_nFeat == 304 || a_nFeat == 305 || (a_nFeat >= 335 && a_nFeat <= 342);
}

// Decides which feat entries RefreshModes redraws as modes. A feat missing here keeps its plain
// look there.
bool IsModeFeat(uint16_t a_nFeat)
{
    switch (a_nFeat) {
    case 19: case 28: case 30: case 204: case 866: case 899: case 389: case 390: case 425: case 947:
        return true;
    default:
        return false;
    }
}

// The spell level of an entry: its own bits, or the spell's level for the class in its slot.
int32_t EntryLevel(const CQDCCreatureStats& a_stats, uint32_t a_nSpellData)
{
    // Zero in bits 16 to 19 means that no level is stored. Data 0x00130045 returns 3 at once;
    // 0x00100045 has no level, so the class in slot 1 decides the level of spell 0x45.
    const auto l_nLevel = static_cast<int32_t>((a_nSpellData >> 16) & 0xFu);
    if (l_nLevel != 0) {
        return l_nLevel;
    }
    // Two bits can give 0 to 3, and the looked-up level may be out of range; RefreshSpontaneous
    // checks both before it uses them.
    const auto l_nClassSlot = static_cast<uint8_t>((a_nSpellData >> 20) & 0x3u);
    return CQDCCreatureStats::SpellLevelForClass(static_cast<int32_t>(a_nSpellData & 0xFFFu),
                                                 a_stats.GetClass(l_nClassSlot));
}

}  // namespace panelquickbar_entries_cpp

namespace pqe = panelquickbar_entries_cpp;

// Re-assignments a refresh makes stay on the client, as the bar the server holds is unchanged.
class CQuickBarQuietScope {
public:
    // Remembers the flag's earlier value instead of assuming it was on, so a scope opened inside
    // another one does not switch sending back on too early. The panel must outlive the scope.
    explicit CQuickBarQuietScope(CPanelQuickBar& r_panel) : r_panel(r_panel), m_bWas(r_panel.m_bSendEnabled)
    {
        r_panel.m_bSendEnabled = 0;
    }
    ~CQuickBarQuietScope() { r_panel.m_bSendEnabled = m_bWas; }
    // A copy would restore the flag a second time, possibly after someone else has changed it.
    CQuickBarQuietScope(const CQuickBarQuietScope&) = delete;
    CQuickBarQuietScope& operator=(const CQuickBarQuietScope&) = delete;

private:
    CPanelQuickBar& r_panel;
    int32_t m_bWas;
};

// Mode feats are redrawn in place, while modes 0, 1, 5 and 10 and skill 10 are assigned again with
// their own parameter. Other entries are left alone.
void CPanelQuickBar::RefreshModes()
{
    ++m_refreshCounts.m_nModes;
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp == nullptr || l_pApp->GetPlayerCreature() == nullptr) {
        return;
    }
    for (CGuiQuickBarSlot& r_slot : m_aSlots) {
        const auto l_nLow = static_cast<uint16_t>(static_cast<uint32_t>(r_slot.m_nParam) & 0xFFFFu);
        if (r_slot.m_nKind == CGuiQuickBarSlot::KIND_FEAT && pqe::IsModeFeat(l_nLow)) {
            // Runs before the check for feat 947, so that check reads the rest state as this call
            // left it.
            r_slot.ShowFeatMode(l_nLow);
            if (l_nLow == 947 && r_slot.m_pRestState != CGuiQuickBarSlot::kStateMode) {
                // Off again: the feat's uses show, none when unlimited.
                const CQDCCreatureStatsFull* l_pStats = l_pApp->GetPlayerCreature()->GetStats();
                const uint8_t l_nUses = l_pStats != nullptr ? l_pStats->GetFeatUses(l_nLow) : 0;
                // 100 stands for unlimited uses and shows no number. Three uses show "3"; none
                // show "0" and the next line disables the entry. Missing stats count as no uses.
                r_slot.SetCountText(l_nUses == 100 ? CTavString() : CTavString(std::to_string(l_nUses).c_str()));
                r_slot.SetEnabled(l_nUses != 0 ? 1 : 0);
            }
        } else if ((r_slot.m_nKind == CGuiQuickBarSlot::KIND_MODE &&
                    (r_slot.m_nParam == 0 || r_slot.m_nParam == 1 || r_slot.m_nParam == 5 || r_slot.m_nParam == 10)) ||
                   (r_slot.m_nKind == CGuiQuickBarSlot::KIND_SKILL && r_slot.m_nParam == 10)) {
            // The mode's state and tooltip come with its assignment.
            CQuickBarQuietScope l_quiet(*this);
            // Only modes and skill 10 pass the test above, so the else branch always deals with
            // that one skill.
            if (r_slot.m_nKind == CGuiQuickBarSlot::KIND_MODE) {
                r_slot.AssignMode(r_slot.m_nParam);
            } else {
                r_slot.AssignSkill(r_slot.m_nParam);
            }
        }
    }
}

// Turns polymorph feats into cancel entries and back. The two directions ask different questions:
// a feat changes only if the creature may end the polymorph, while a cancel entry goes back as
// soon as the creature is no longer polymorphed.
void CPanelQuickBar::RefreshPolymorph()
{
    ++m_refreshCounts.m_nPolymorph;
    CQDClientApp* l_pApp = GetQDClientApp();
    const CQDCCreature* l_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerCreature() : nullptr;
    if (l_pPlayer == nullptr) {
        return;
    }
    const bool l_bPolymorphed = l_pPlayer->IsPolymorphed();
    for (CGuiQuickBarSlot& r_slot : m_aSlots) {
        const auto l_nLow = static_cast<uint16_t>(static_cast<uint32_t>(r_slot.m_nParam) & 0xFFFFu);
        if (r_slot.m_nKind == CGuiQuickBarSlot::KIND_FEAT && pqe::IsPolymorphFeat(l_nLow) &&
            l_pPlayer->MayEndPolymorph()) {
            // The feat is handed over as the parameter so that it can be found again: an entry for
            // feat 304 can return to feat 304 when the polymorph ends.
            r_slot.BecomeCancelPolymorph(r_slot.m_nParam);
        } else if (r_slot.m_nKind == CGuiQuickBarSlot::KIND_CANCEL_POLYMORPH && !l_bPolymorphed) {
            // -1 marks a cancel entry with no feat behind it. There is nothing to turn it back
            // into, so the slot is emptied.
            if (r_slot.m_nParam == -1) {
                r_slot.Clear();
            } else {
                r_slot.AssignFeat(r_slot.m_nParam);
                r_slot.SetModelState(nullptr);
            }
        }
    }
}

void CPanelQuickBar::RefreshSpellCounts()
{
    ++m_refreshCounts.m_nSpellCounts;
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCCreature* l_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerCreature() : nullptr;
    if (l_pPlayer == nullptr || l_pPlayer->GetStats() == nullptr) {
        return;
    }
    const bool l_bPolymorphed = l_pPlayer->IsPolymorphed();
    for (CGuiQuickBarSlot& r_slot : m_aSlots) {
        if (r_slot.m_nKind != CGuiQuickBarSlot::KIND_SPELL) {
            continue;
        }
        const auto l_nSpell = static_cast<int32_t>(r_slot.m_nSpellData & 0xFFFu);
        // Spells of the current form are not counted. They show "*", are enabled, and skip both
        // the memorized count and the disabling below.
        if (l_bPolymorphed && pqe::IsPolymorphSpell(*l_pPlayer, l_nSpell)) {
            r_slot.SetCountText(CTavString("*"));
            r_slot.SetEnabled(1);
            continue;
        }
        const CQDSpell* l_pSpell = pqe::FindSpell(r_slot.m_nSpellData);
        if (l_pSpell == nullptr) {
            // With no spell record there is nothing to count by, so the entry keeps what it shows.
            continue;
        }
        // The count comes first so that the disabling for a polymorphed creature has the last word
        // on the entry's state.
        r_slot.ShowSpellCount(*l_pSpell);
        // A polymorphed creature casts only its form's spells.
        if (l_bPolymorphed) {
            r_slot.SetEnabled(0);
        }
    }
}

// Enables or disables the spontaneous spell entries of one class slot, depending on whether the
// creature has a memorized spell ready at the level the entry would use up.
void CPanelQuickBar::RefreshSpontaneous(uint8_t a_nClassSlot)
{
    // The counter array is indexed by class slot, so the range is checked before counting; the
    // later check ends the call for slots of 3 and up.
    if (a_nClassSlot < 3) {
        ++m_refreshCounts.m_anSpontaneous[a_nClassSlot];
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCCreature* l_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerCreature() : nullptr;
    const CQDCCreatureStatsFull* l_pStats = l_pPlayer != nullptr ? l_pPlayer->GetStats() : nullptr;
    if (l_pStats == nullptr || a_nClassSlot >= 3) {
        return;
    }
    for (CGuiQuickBarSlot& r_slot : m_aSlots) {
        const uint32_t l_nData = r_slot.m_nSpellData;
        // The class slot sits in bits 20 and 21 of the spell data. Entries of the other classes
        // wait for their own refresh.
        if (r_slot.m_nKind != CGuiQuickBarSlot::KIND_SPELL || (l_nData & CGuiQuickBarSlot::kSpellSpontaneous) == 0 ||
            ((l_nData >> 20) & 0x3u) != a_nClassSlot) {
            continue;
        }
        // Metamagic, held in bits 23 to 28, raises the level needed: a level 3 spell with an
        // adjustment of 2 needs a ready level 5 spell.
        const int32_t l_nSlotLevel = pqe::EntryLevel(*l_pStats, l_nData) +
                                     CQDRules::GetMetaMagicAdjustment(static_cast<uint8_t>((l_nData >> 23) & 0x3Fu));
        // The range test must come before the cast to uint8_t, where a level of -1 would turn into
        // 255.
        const bool l_bReady = l_nSlotLevel >= 0 && l_nSlotLevel < CQDCCreatureStats::kSpellLevels &&
                              l_pStats->HasReadyMemorizedSpell(a_nClassSlot, static_cast<uint8_t>(l_nSlotLevel));
        r_slot.SetEnabled(l_bReady ? 1 : 0);
    }
}

void CPanelQuickBar::RefreshAbilityCounts()
{
    ++m_refreshCounts.m_nAbilityCounts;
    CQDClientApp* l_pApp = GetQDClientApp();
    const CQDCCreature* l_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerCreature() : nullptr;
    if (l_pPlayer == nullptr) {
        return;
    }
    for (CGuiQuickBarSlot& r_slot : m_aSlots) {
        if (r_slot.m_nKind != CGuiQuickBarSlot::KIND_SPECIAL_ABILITY) {
            continue;
        }
        // The creature's ready records of the ability at that level.
        const int32_t l_nUses = l_pPlayer->CountReadyUses(static_cast<int32_t>(r_slot.m_nSpellData & 0xFFFu),
                                                          static_cast<uint8_t>((r_slot.m_nSpellData >> 16) & 0xFFu));
        // Zero is written out as "0" and the entry is disabled, but it stays on the bar so that it
        // can come back once uses are ready again.
        r_slot.SetCountText(CTavString(std::to_string(l_nUses).c_str()));
        r_slot.SetEnabled(l_nUses != 0 ? 1 : 0);
    }
}
