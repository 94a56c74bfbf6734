// The quick bar panel's setters of the player's entry kinds (the server's records) and the
// refreshes that bring those entries up to date with the player's creature.
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "client/qdccreaturestats.h"
#include "clientpanels/panelquickbar.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcitem.h"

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

void CPanelQuickBar::SetAssociateActionSlot(uint8_t a_nSlot, int32_t a_nCode, uint16_t a_nSelector,
                                            uint32_t a_oidAssociate)
{
    if (CGuiQuickBarSlot* l_pSlot = SetterSlot(a_nSlot)) {
        l_pSlot->m_oidAssociate = a_oidAssociate;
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
        l_pSlot->AssignSpecialAbility((a_nSpell & 0xFFFu) | ((static_cast<uint32_t>(a_nLevel) & 0xFu) << 16));
    }
}

void CPanelQuickBar::UpdateItemCounts(uint32_t a_oidItem)
{
    ++m_refreshCounts.m_nItemCounts;
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp == nullptr || l_pApp->GetClientItem(a_oidItem) == nullptr) {
        return;
    }
    for (CGuiQuickBarSlot& r_slot : m_aSlots) {
        if (r_slot.m_nKind == CGuiQuickBarSlot::KIND_ITEM && r_slot.m_oidItem == a_oidItem) {
            r_slot.UpdateItemCount();
        }
    }
}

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
        r_slot.UpgradeFeat();
        const CQDCCreatureStats* l_pStats = l_pPlayer->GetStats();
        const auto l_nFeat = static_cast<uint16_t>(static_cast<uint32_t>(r_slot.m_nParam) & 0xFFFFu);
        // A feat the creature no longer has (in either list) leaves the bar.
        if (r_slot.m_nKind == CGuiQuickBarSlot::KIND_FEAT && l_pStats != nullptr && !l_pStats->HasFeat(l_nFeat, true)) {
            r_slot.Clear();
        }
    }
}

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
            r_slot.AssignAssociateAction(kFamiliarAction);
        } else if (r_slot.m_nKind == 39 && (r_slot.m_nParam >> 16) == -8 && !l_bHasFamiliar) {
            r_slot.AssignFeat(kSummonFamiliarFeat);
        }
    }
}
