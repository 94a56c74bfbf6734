// What the creature does with its combat round: dropping due spell actions, handing the round's
// equipment changes back to the action queue, showing its attack list to the players nearby, and
// the player's combat step.
#include "qdscreatureinternal.h"
#include "serverapp/qdsplayer.h"
#include "servercreature/qdscreature.h"
#include "serverstats/qdscombatround.h"
#include "serverworld/qdsequippeditems.h"

namespace qdscreature_round {

// The attack list reaches players whose creature stands within 45 units.
constexpr float kAttackListRangeSquared = 2025.0f;

CQDSCreature* PlayerCreatureOf(CQDSPlayer* a_pPlayer)
{
    CQDGameObject* l_pObject = a_pPlayer != nullptr ? a_pPlayer->GetCreature() : nullptr;
    return l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
}

void DropDueSpells(CQDSCreature* a_pCreature)
{
    if (a_pCreature != nullptr && a_pCreature->m_pCombatRound != nullptr &&
        a_pCreature->m_pCombatRound->HasDueSpellAction() != 0) {
        a_pCreature->m_pCombatRound->RemoveSpellActions();
    }
}

}  // namespace qdscreature_round

using namespace qdscreature_round;

int32_t CQDSCreature::GetWeaponSizeRelation(uint32_t a_oidItem)
{
    const CQDBaseItem* l_pBase = qdscreature_internal::BaseItemOf(a_oidItem);
    if (l_pBase == nullptr) {
        return -10;
    }
    const int32_t l_nRelation = static_cast<int32_t>(l_pBase->m_nWeaponSize) - m_nCreatureSize;
    return l_nRelation < -2 || l_nRelation > 1 ? -10 : l_nRelation;
}

void CQDSCreature::CancelRoundSpells()
{
    for (uint32_t l_oidCaster : m_aCounterspellers) {
        if (l_oidCaster != QD_OBJECT_INVALID) {
            DropDueSpells(qdscreature_internal::CreatureById(l_oidCaster));
        }
    }
    DropDueSpells(this);
}

void CQDSCreature::RequeueRoundEquips()
{
    CQDSCombatRound* l_pRound = m_pCombatRound.get();
    if (l_pRound == nullptr || l_pRound->HasDueAction() == 0) {
        return;
    }
    // From the last to the first, each to the front of the queue, so the first ends up first.
    for (size_t i = l_pRound->GetActions().size(); i-- > 0;) {
        const CQDSCombatRoundAction& r_action = *l_pRound->GetActions()[i];
        if (GetServerItem(r_action.m_oidTarget) == nullptr) {
            continue;
        }
        if (r_action.m_nActionType == CQDSCombatRoundAction::kEquip) {
            const std::unique_ptr<CQDSCombatRoundAction> l_pAction = l_pRound->RemoveAction(i);
            AddEquipItemActions(l_pAction->m_oidTarget, static_cast<int32_t>(l_pAction->m_nInventorySlot), 1, 1,
                                QD_OBJECT_INVALID);
        } else if (r_action.m_nActionType == CQDSCombatRoundAction::kUnequip) {
            const std::unique_ptr<CQDSCombatRoundAction> l_pAction = l_pRound->RemoveAction(i);
            AddUnequipActions(l_pAction->m_oidTarget, l_pAction->m_oidTargetRepository, l_pAction->m_nRepositoryX,
                              l_pAction->m_nRepositoryY, 1, 1, QD_OBJECT_INVALID);
        }
    }
}

void CQDSCreature::BroadcastAttackList(int a_bFirstForm)
{
    CServerTavApp* l_pApp = qdscreature_internal::App();
    if (l_pApp == nullptr) {
        return;
    }
    CQDSMessage* l_pMessage = l_pApp->GetQDSMessage();
    if (l_pMessage == nullptr) {
        return;
    }
    CTavLinkedList<CQDSPlayer>& r_players = l_pApp->GetPlayerList();
    for (TavListPos l_pos = r_players.GetHeadPos(); l_pos != nullptr;) {
        CQDSPlayer* l_pPlayer = r_players.GetAtPos(l_pos);
        r_players.GetNext(l_pos);
        CQDSCreature* l_pViewer = PlayerCreatureOf(l_pPlayer);
        if (l_pViewer == nullptr || l_pViewer->m_oidArea != m_oidArea) {
            continue;
        }
        const float l_fDx = l_pViewer->m_vPosition[0] - m_vPosition[0];
        const float l_fDy = l_pViewer->m_vPosition[1] - m_vPosition[1];
        const float l_fDz = l_pViewer->m_vPosition[2] - m_vPosition[2];
        if (l_fDx * l_fDx + l_fDy * l_fDy + l_fDz * l_fDz < kAttackListRangeSquared) {
            // The first form is major 34 minor 2, the second (with the damage) minor 3.
            if (a_bFirstForm == 1) {
                l_pMessage->SendAttackList(qdscreature_internal::PlayerNumber(l_pPlayer), this);
            } else {
                l_pMessage->SendAttackListWithDamage(qdscreature_internal::PlayerNumber(l_pPlayer), this);
            }
        }
    }
}
