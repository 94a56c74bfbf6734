// The cast-spell action: one node lives through the whole cast. Conjuring runs for C ms, the
// checks that can spoil the spell run once when conjuring ends, the casting animation follows for
// 500 ms, the spell fires at C + 500 and the action completes at C + D + 500. The creatures that
// counter the cast go through its phases along with the caster.
#include <algorithm>
#include <cmath>

#include "gamerules/qdbaseitem.h"
#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "qdscreatureinternal.h"
#include "serverapp/qdsplayer.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "serverobject/gameeffect.h"
#include "serverstats/qdscombatround.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsitem.h"

namespace qdscreature_cast {

using qdscreature_internal::App;
using qdscreature_internal::CreatureById;

// Both flags sit in the top byte of node parameter 9, clear of the low byte that is tested
// separately when the spell fires.
constexpr uint32_t kCheatCast = 0x80000000u;
constexpr uint32_t kInstantCast = 0x40000000u;
// Spare bits of parameter 1: the special-mode casting check (bits 8-15) and the marker that the
// checks at the end of conjuring have run (bit 16).
constexpr int32_t kSpecialModeCheck = 0x100;
// Bit 16 lies above both the class byte and the special-mode bits, so the masks 0xff and 0xff00
// never pick it up.
constexpr int32_t kConjuringDone = 0x10000;
// Metamagic values are single bits and can be combined: 24 is silent and quickened together. They
// are tested against a spell's allowed metamagic with the same bits.
constexpr uint8_t kMetaQuicken = 8;
constexpr uint8_t kMetaSilent = 16;
constexpr uint8_t kMetaStill = 32;
// A set bit in the creature's ability mask means that it can make gestures; a cleared one stops
// spells with a somatic component unless something lifts that need. The next constant does the
// same for speech.
constexpr uint16_t kAbilityGestures = 0x4;
constexpr uint16_t kAbilitySpeech = 0x8;
constexpr int32_t kAnimationStand = 1;

CQDSpell* CastSpell(int32_t a_nSpell)
{
    return g_pRules != nullptr && g_pRules->m_pSpellArray != nullptr ? g_pRules->m_pSpellArray->GetSpell(a_nSpell)
                                                                      : nullptr;
}

// Null covers an invalid id as well as an object that is gone. HandleCastSpellAction then treats
// the cast as aimed at the point stored in the node.
CQDSObject* CastObject(uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = App();
    CQDGameObject* l_pObject =
        l_pApp != nullptr && a_oidObject != QD_OBJECT_INVALID ? l_pApp->GetGameObject(a_oidObject) : nullptr;
    return l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
}

int32_t D20()
{
    return CQDRules::RollDice(1, 20);
}

int32_t D100()
{
    return CQDRules::RollDice(1, 100);
}

bool HasAnyFeat(CQDSCreatureStats* a_pStats, uint16_t a_nFirst, uint16_t a_nLast)
{
    for (uint16_t l_nFeat = a_nFirst; l_nFeat <= a_nLast; ++l_nFeat) {
        if (a_pStats->HasFeat(l_nFeat) != 0) {
            return true;
        }
    }
    return false;
}

// The automatic metamagic feats (first, second, third) lift a requirement below levels 4, 7, 10.
bool AutomaticFeat(CQDSCreatureStats* a_pStats, uint16_t a_nFirst, int32_t a_nLevel, bool a_bTrueSpell)
{
    // The three feats must have consecutive ids, so a first id of 863 also tests 864 and 865. A
    // level 5 spell needs the second or third feat, and a level 8 spell needs the third.
    const bool l_bSecond = a_pStats->HasFeat(static_cast<uint16_t>(a_nFirst + 1)) != 0;
    const bool l_bThird = a_pStats->HasFeat(static_cast<uint16_t>(a_nFirst + 2)) != 0;
    bool l_bFirst = a_pStats->HasFeat(a_nFirst) != 0;
    // Holding the first feat alone helps only true spells. For anything else a level 2 cast with
    // just that feat still returns false.
    if (!a_bTrueSpell && !l_bSecond && !l_bThird) {
        l_bFirst = false;
    }
    return (l_bFirst && a_nLevel < 4) || (l_bSecond && a_nLevel < 7) || (l_bThird && a_nLevel < 10);
}

// The casting animation of a spell's animation kind (caster), and the counterspellers' one.
int32_t CastingAnimation(uint16_t a_nKind, bool a_bCounterspeller)
{
    // Kinds 1 to 4 and 6 look the same on both sides. Kinds 7 and 8 differ, and a kind without a
    // case, such as 5, gives the caster 0 and a counterspeller 61.
    switch (a_nKind) {
    case 1: return 17;
    case 2: return 18;
    case 3: return 19;
    case 4: return 20;
    case 6: return 61;
    case 7: return a_bCounterspeller ? 61 : 89;
    case 8: return a_bCounterspeller ? 61 : 96;
    default: return a_bCounterspeller ? 61 : 0;
    }
}

}  // namespace qdscreature_cast

namespace qdscreature_cast {

// What every failure after the cast began undoes on the caster and its counterspellers.
void AbortCast(CQDSCreature* a_pCaster, int32_t a_nFeedback, int32_t a_nCounterFeedback)
{
    // A negative feedback number keeps that side silent: -1 for the caster sends it nothing, while
    // the counterspellers may still be told. The round's spells and equips are handled either way.
    a_pCaster->SetAnimation(kAnimationStand);
    a_pCaster->SetLockOrientationTarget(QD_OBJECT_INVALID);
    // This flag means that the cast is already paid for. If it stayed set after a failure, the
    // next cast would pass HasSpellReady and skip its payment.
    a_pCaster->m_bCastWithoutSlot = 0;
    if (a_nFeedback >= 0) {
        a_pCaster->SendFeedbackMessage(static_cast<uint16_t>(a_nFeedback), nullptr, nullptr);
    }
    for (uint32_t& r_oidCounter : a_pCaster->m_aCounterspellers) {
        CQDSCreature* l_pCounter = CreatureById(r_oidCounter);
        if (l_pCounter != nullptr && a_nCounterFeedback >= 0) {
            l_pCounter->SendFeedbackMessage(static_cast<uint16_t>(a_nCounterFeedback), nullptr, nullptr);
        }
    }
    a_pCaster->CancelRoundSpells();
    a_pCaster->RequeueRoundEquips();
}

// The step is a plain function pointer, so a lambda passed here can't capture anything; what it
// needs has to travel through a_nValue. Counterspellers that no longer exist are skipped.
void ForEachCounterspeller(CQDSCreature* a_pCaster, void (*a_pStep)(CQDSCreature*, int32_t), int32_t a_nValue)
{
    for (uint32_t l_oidCounter : a_pCaster->m_aCounterspellers) {
        if (CQDSCreature* l_pCounter = CreatureById(l_oidCounter); l_pCounter != nullptr) {
            a_pStep(l_pCounter, a_nValue);
        }
    }
}

// Spends a ready prepared or convertible slot of the entry from the level up; true when spent.
bool SpendConvertibleSlot(CQDSCreatureStats* a_pStats, uint8_t a_nEntry, int32_t a_nLevel)
{
    // The entry index is not checked here, so HasConvertibleSlot must have accepted it first. The
    // search goes upwards from the given level: if all level 2 slots are spent and one at level 3
    // is ready, the level 3 slot pays. A negative level starts at 0.
    CQDSCreatureClass& r_entry = a_pStats->m_aClasses[a_nEntry];
    for (int32_t l_nLevel = std::max(a_nLevel, 0); l_nLevel < CQDSCreatureClass::kSpellLevels; ++l_nLevel) {
        const auto l_nLevel8 = static_cast<uint8_t>(l_nLevel);
        for (uint8_t l_nSlot = 0; l_nSlot < r_entry.GetNumberMemorizedSpellSlots(l_nLevel8); ++l_nSlot) {
            if (r_entry.GetMemorizedSpellInSlot(l_nLevel8, l_nSlot) >= 0 &&
                r_entry.GetMemorizedSpellReadyState(l_nLevel8, l_nSlot) != 0) {
                r_entry.SetMemorizedSpellReadyState(l_nLevel8, l_nSlot, 0);
                return true;
            }
        }
    }
    return false;
}

// The same search without spending. It must accept exactly the slots that SpendConvertibleSlot
// accepts, or a cast could be allowed at the start and then fail when it has to pay.
bool HasConvertibleSlot(CQDSCreatureStats* a_pStats, uint8_t a_nEntry, int32_t a_nLevel)
{
    if (a_nEntry >= a_pStats->GetNumClasses()) {
        return false;
    }
    CQDSCreatureClass& r_entry = a_pStats->m_aClasses[a_nEntry];
    for (int32_t l_nLevel = std::max(a_nLevel, 0); l_nLevel < CQDSCreatureClass::kSpellLevels; ++l_nLevel) {
        const auto l_nLevel8 = static_cast<uint8_t>(l_nLevel);
        for (uint8_t l_nSlot = 0; l_nSlot < r_entry.GetNumberMemorizedSpellSlots(l_nLevel8); ++l_nSlot) {
            if (r_entry.GetMemorizedSpellInSlot(l_nLevel8, l_nSlot) >= 0 &&
                r_entry.GetMemorizedSpellReadyState(l_nLevel8, l_nSlot) != 0) {
                return true;
            }
        }
    }
    return false;
}

bool HasEffectType(CQDSObject* a_pObject, uint16_t a_nType)
{
    for (int32_t i = 0; i < a_pObject->m_lstEffects.num; ++i) {
        if (a_pObject->m_lstEffects[i] != nullptr && a_pObject->m_lstEffects[i]->m_nType == a_nType) {
            return true;
        }
    }
    return false;
}

}  // namespace qdscreature_cast

// A flag word of 0xC0000000 is kept as 0xC0. The lower 24 bits are dropped, so code that needs
// them must read them from the action node.
void CQDSCreature::PrepareSpellCast(uint32_t a_nCastFlags)
{
    // The object's spell flag keeps the top byte: the cheat-cast and instant-cast bits.
    m_nSpellFlag = static_cast<uint8_t>(a_nCastFlags >> 24);
}

int CQDSCreature::HasSpellReady(int32_t a_nSpell, uint8_t a_nClassValue, uint8_t a_nMetaMagic, uint8_t a_nDomain,
                                int32_t /*a_nAbility*/)
{
    // The action handler asks this on every pass, also after the slot is spent. Without the early
    // answer, a caster who used the last slot would fail on the next pass of the same cast.
    if (m_bCastWithoutSlot != 0) {
        return 1;
    }
    if (m_pStats == nullptr || a_nSpell < 0) {
        return 0;
    }
    // Class value 254 stands for spell-like abilities, which are counted apart from class slots,
    // so domain and metamagic play no part in the answer.
    if (a_nClassValue == 254) {
        return m_pStats->HasSpellLikeAbilityReady(static_cast<uint32_t>(a_nSpell)) != 0 ? 1 : 0;
    }
    return m_pStats->GetSpellUsesLeft(static_cast<uint32_t>(a_nSpell), a_nClassValue, a_nDomain, a_nMetaMagic) > 0
               ? 1
               : 0;
}

// Runs again and again until the cast ends, and rereads its parameters each time. Progress is kept
// in the elapsed time, the marker in parameter 1 and m_bFired. With 1500 ms of conjuring and 1000
// ms of casting, passes below 1500 conjure, those below 2000 show the casting animation, the spell
// fires from 2000 on, and the action completes from 3000 on.
int CQDSCreature::HandleCastSpellAction(CQDSActionNode* a_pNode)
{
    using namespace qdscreature_cast;
    m_nEndRoundScriptTimer = 6000;
    if (IsDead() || IsDying() || m_pStats == nullptr) {
        return ACTION_FAILED;
    }
    const int32_t l_nSpell = a_pNode->GetInteger(0);
    const int32_t l_nParam1 = a_pNode->GetInteger(1);
    // Only the low byte is the class slot. The bits above it hold the markers this method writes
    // into the same parameter, so the mask is needed on later passes.
    const auto l_nClassSlot = static_cast<uint8_t>(l_nParam1 & 0xff);
    const int32_t l_nLevelParam = a_pNode->GetInteger(2);
    const auto l_nMeta = static_cast<uint8_t>(a_pNode->GetInteger(3));
    int l_bSpontaneous = a_pNode->GetInteger(4) != 0 ? 1 : 0;
    uint32_t l_oidTarget = a_pNode->GetObjectId(5);
    float l_vTarget[3] = {a_pNode->GetFloat(6), a_pNode->GetFloat(7), a_pNode->GetFloat(8)};
    const auto l_nFlags = static_cast<uint32_t>(a_pNode->GetInteger(9));
    const int32_t l_nFeat = a_pNode->GetInteger(10);
    const bool l_bCheat = (l_nFlags & kCheatCast) != 0;
    const bool l_bInstant = (l_nFlags & kInstantCast) != 0;

    CQDSObject* l_pTarget = CastObject(l_oidTarget);
    if (l_pTarget == nullptr) {
        // A point at the caster's own x and y gives no direction to turn to, so the facing is left
        // alone.
        if (l_vTarget[0] != m_vPosition[0] || l_vTarget[1] != m_vPosition[1]) {
            SetOrientation(l_vTarget[0] - m_vPosition[0], l_vTarget[1] - m_vPosition[1], 0.0f);
        }
    } else {
        SetLockOrientationTarget(l_oidTarget);
    }

    CQDSpell* l_pSpell = CastSpell(l_nSpell);
    if (l_pSpell == nullptr) {
        return ACTION_FAILED;
    }
    if (l_nFeat >= 0) {
        // Once the cast is paid, the feat is no longer tested. Its last use may have just been
        // spent, and the passes that follow would otherwise fail.
        if (m_bCastWithoutSlot == 0 && (m_pStats->HasFeat(static_cast<uint16_t>(l_nFeat)) == 0 ||
                                        m_pStats->GetFeatRemainingUses(static_cast<uint16_t>(l_nFeat)) == 0)) {
            return ACTION_FAILED;
        }
        // Tested on every pass, so a caster that loses the required item in the middle of the cast
        // fails as well.
        if (l_nFeat >= 450 && l_nFeat <= 454) {
            CQDSItem* l_pRight = m_pEquippedItems->GetItemInSlot(0x10);
            if (l_pRight == nullptr || (l_pRight->m_nBaseItem != 8 && l_pRight->m_nBaseItem != 11)) {
                SendFeedbackMessage(188, nullptr, nullptr);
                return ACTION_FAILED;
            }
        }
    }
    m_oidItemSpellTarget = l_pTarget != nullptr ? l_oidTarget : m_oidArea;

    const bool l_bTrueSpell = l_pSpell->m_nUserType == 1;
    // Slots 254 and 255, like any slot past the creature's classes, give class id 255, which
    // matches none of the class tests further down.
    const uint8_t l_nClassId = l_nClassSlot < m_pStats->GetNumClasses() ? m_pStats->GetClass(l_nClassSlot) : 255;
    int32_t l_nLevel = l_nLevelParam;
    // A level of 0 in the node means that it must be worked out: first from the class's level for
    // this spell, then from its master spell, and last from the innate level. The value 255 is
    // taken as having no level for that class.
    if (l_nLevel == 0) {
        l_nLevel = l_pSpell->GetSpellLevel(l_nClassId);
        if (l_nLevel == 255) {
            CQDSpell* l_pMaster = CastSpell(l_pSpell->m_nMasterSpell);
            l_nLevel = l_pMaster != nullptr ? l_pMaster->GetSpellLevel(l_nClassId) : 255;
        }
        if (l_nLevel == 255) {
            l_nLevel = l_pSpell->m_lstSpellLevel[CQDSpell::LEVEL_INNATE];
        }
    }
    // The automatic feats, the search for a convertible slot and the concentration DC all use this
    // level. A level 3 spell with an adjustment of 1 counts as 4, which is already too high for
    // the first automatic feat.
    const int32_t l_nAdjusted = l_nLevel + CQDRules::GetMetaMagicAdjustment(l_nMeta);
    bool l_bNoSomatic = false;
    bool l_bNoVerbal = false;
    bool l_bAutoQuicken = false;
    // These checks run on every pass, so losing speech or gestures halfway ends the cast. A cheat
    // cast skips them all.
    if (!l_bCheat) {
        CServerTavApp* l_pApp = App();
        CQDSPlayer* l_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerByObjectId(m_idSelf) : nullptr;
        const uint8_t l_nExpansion = CQDRules::GetSpellExpansion(static_cast<uint32_t>(l_nSpell));
        if (l_pPlayer != nullptr && l_nExpansion != 0 && l_pPlayer->HasExpansionPack(l_nExpansion, 0) == 0) {
            return ACTION_FAILED;
        }
        const bool l_bReady = HasSpellReady(l_nSpell, l_nClassSlot, l_nMeta, static_cast<uint8_t>(l_nLevelParam), 0);
        // A spell that is ready is never cast spontaneously, whatever the node says. If it isn't
        // ready, a convertible slot of the adjusted level or higher may stand in for it.
        if (l_bReady) {
            l_bSpontaneous = 0;
        } else {
            l_bSpontaneous = l_pSpell->m_bSpontaneouslyCast != 0 && HasConvertibleSlot(m_pStats, l_nClassSlot, l_nAdjusted)
                                 ? 1
                                 : 0;
            // Slots 254 and 255 are let through even when not ready; for them the payment at the
            // end of conjuring decides.
            if (l_bSpontaneous == 0 && l_nClassSlot != 255 && l_nClassSlot != 254 && m_bCastWithoutSlot == 0) {
                return ACTION_FAILED;
            }
        }
        // A spell that belongs to a master spell takes its allowed metamagic from there. If the
        // master can't be found the cast fails, even without metamagic.
        CQDSpell* l_pMaster = l_pSpell->m_nMasterSpell >= 0 ? CastSpell(l_pSpell->m_nMasterSpell) : l_pSpell;
        if (l_pMaster == nullptr || (l_nMeta != 0 && (l_pMaster->m_nAllowedMetamagic & l_nMeta) == 0)) {
            return ACTION_FAILED;
        }
        l_bNoSomatic = AutomaticFeat(m_pStats, 863, l_nAdjusted, l_bTrueSpell);
        l_bNoVerbal = AutomaticFeat(m_pStats, 860, l_nAdjusted, l_bTrueSpell);
        l_bAutoQuicken = l_bTrueSpell && AutomaticFeat(m_pStats, 857, l_nAdjusted, true);
        // Gestures matter only if the spell has a somatic component. The still metamagic or a
        // fitting automatic feat lifts the need, and the verbal check below follows the same
        // pattern.
        if (l_pSpell->HasSomaticComponent() != 0 && (m_nAbilityMask & kAbilityGestures) == 0 &&
            (l_nMeta & kMetaStill) == 0 && !l_bNoSomatic) {
            CancelRoundSpells();
            RequeueRoundEquips();
            SendFeedbackMessage(210, nullptr, nullptr);
            return ACTION_FAILED;
        }
        if (l_pSpell->HasVerbalComponent() != 0 && (m_nAbilityMask & kAbilitySpeech) == 0 &&
            (l_nMeta & kMetaSilent) == 0 && !l_bNoVerbal) {
            CancelRoundSpells();
            RequeueRoundEquips();
            SendFeedbackMessage(211, nullptr, nullptr);
            return ACTION_FAILED;
        }
    }

    // A game master's creature is no target for a creature no player controls.
    if (CQDSCreature* l_pTargetCreature = l_pTarget != nullptr ? l_pTarget->AsServerCreature() : nullptr;
        l_pTargetCreature != nullptr && l_pTargetCreature->m_pStats != nullptr &&
        l_pTargetCreature->m_pStats->m_bIsDM != 0 && !GetIsPlayerControlled()) {
        m_bCastWithoutSlot = 0;
        return ACTION_FAILED;
    }

    const uint32_t l_nElapsed = GetMillisecondsSince(m_nActionStartDay, m_nActionStartTime);
    ResetActivitiesForAction(1);
    const bool l_bQuicken = (l_nMeta & kMetaQuicken) != 0 || l_bAutoQuicken;
    // Quickening wins over the halving effect, so the two never apply together.
    const bool l_bHalved = m_bEffect41State != 0 && !l_bQuicken;
    int32_t l_nConjure = l_pSpell->m_nConjureTime;
    int32_t l_nCast = l_pSpell->m_nCastTime;
    // Only conjuring time is shortened by quickening or halving: 1500 ms becomes 500 or 750, and
    // the casting time stays. An instant cast drops both times.
    if (l_bInstant) {
        l_nConjure = 0;
        l_nCast = 0;
    } else if (l_bQuicken) {
        l_nConjure = std::min(l_nConjure, 500);
    } else if (l_bHalved) {
        l_nConjure /= 2;
    }
    const bool l_bPlain = !l_bQuicken && !l_bHalved;

    if (m_pCombatRound != nullptr && m_pCombatRound->m_bRoundStarted == 0) {
        // The pause covers the whole action: 1500 ms of conjuring, 1000 ms of casting and the
        // fixed 500 ms make 3000. The counterspellers' rounds get the same length and are paused
        // under the caster's id, so they stay in step with the cast.
        auto PauseRound = [&](CQDSCreature* a_pCreature) {
            if (a_pCreature->m_pCombatRound == nullptr) {
                return;
            }
            a_pCreature->m_pCombatRound->StartSpellCastRound(l_bPlain ? 6000 : 3000);
            a_pCreature->m_pCombatRound->SetPauseTimer(l_nConjure + l_nCast + 500, 0);
            a_pCreature->m_pCombatRound->SetRoundPaused(1, m_idSelf);
        };
        PauseRound(this);
        if (!l_bCheat) {
            BroadcastSpellCast(l_nSpell, l_nClassSlot, l_nFeat);
        }
        if (l_bTrueSpell && l_nClassSlot != 254 && (l_bPlain || m_bEffect41State != 0)) {
            // In this combat mode the caster doesn't provoke attacks here but is marked for a
            // concentration check when conjuring ends. The mask keeps the class byte and changes
            // only bits 8 to 15, so 0x002 becomes 0x102.
            if (m_nCombatMode == 9) {
                int32_t l_nMarked = (l_nParam1 & ~0xff00) | kSpecialModeCheck;
                a_pNode->SetParameter(1, CQDSActionNode::PARAM_INTEGER, &l_nMarked);
            } else if (m_pStats->HasFeat(696) == 0) {
                ProvokeAttacksOfOpportunity(QD_OBJECT_INVALID, 0);
            }
        }
        if (l_bPlain) {
            for (uint32_t l_oidCounter : m_aCounterspellers) {
                if (CQDSCreature* l_pCounter = CreatureById(l_oidCounter); l_pCounter != nullptr) {
                    PauseRound(l_pCounter);
                }
            }
        }
    }

    // No elapsed time stands for the first pass. The whole record is reset here, which also clears
    // m_bFired from the previous cast; without that the new spell would never fire.
    if (l_nElapsed == 0) {
        m_cCurrentSpell = CQDSCurrentSpell();
        m_cCurrentSpell.m_nSpell = l_nSpell;
        m_cCurrentSpell.m_nLevelOverride = static_cast<uint8_t>(l_nLevelParam);
        std::copy(l_vTarget, l_vTarget + 3, m_cCurrentSpell.m_vTarget);
        m_cCurrentSpell.m_oidTarget = l_oidTarget;
        m_cCurrentSpell.m_nFeat = static_cast<uint16_t>(l_nFeat);
        m_cCurrentSpell.m_nMetaMagic = l_nMeta;
        // Known from the start, so that damage taken while conjuring tests the class's level.
        m_cCurrentSpell.m_nClassSlot = l_nClassSlot;
        m_nSpellFeedbackWord = static_cast<int16_t>(l_nFeat);
        SetCurrentSpellId(l_nSpell);
    }
    // An instant cast has a conjuring time of 0, so it never enters this branch and goes on to the
    // checks in its first pass.
    if (static_cast<int32_t>(l_nElapsed) < l_nConjure) {
        const int32_t l_nAnimation = l_pSpell->m_nConjAnimation == 2 ? 16 : 15;
        SetAnimation(l_nAnimation);
        ForEachCounterspeller(this, [](CQDSCreature* a_pCounter, int32_t a_nAnimation) {
            a_pCounter->SetAnimation(a_nAnimation);
        }, l_nAnimation);
        return ACTION_IN_PROGRESS;
    }

    // Read again instead of using l_nParam1, because the special-mode mark may have been written
    // earlier in this same pass, as happens with a cast that has no conjuring time.
    const int32_t l_nParamNow = a_pNode->GetInteger(1);
    if ((l_nParamNow & kConjuringDone) == 0) {
        int32_t l_nMarked = l_nParamNow | kConjuringDone;
        // The marker is stored before any check runs, so neither the payment nor the dice are
        // repeated on later passes.
        a_pNode->SetParameter(1, CQDSActionNode::PARAM_INTEGER, &l_nMarked);
        if (!l_bCheat) {
            // Line of sight from a point above the caster to a point above the target.
            bool l_bSight = true;
            CQDSArea* l_pArea = GetArea();
            CQDSItem* l_pItemTarget = l_pTarget != nullptr ? l_pTarget->AsServerItem() : nullptr;
            // An item the caster carries needs no line of sight.
            const bool l_bOwnItem = l_pItemTarget != nullptr && l_pItemTarget->m_oidPossessor == m_idSelf;
            if (l_pArea != nullptr && !l_bOwnItem) {
                const float* l_pEnd = l_pTarget != nullptr ? l_pTarget->m_vPosition : l_vTarget;
                float l_vHit[3] = {0.0f, 0.0f, 0.0f};
                uint32_t l_oidDoor = QD_OBJECT_INVALID;
                l_bSight = l_pArea->TestLineOfSight(m_vPosition[0], m_vPosition[1], m_vPosition[2] + 1.0f, l_pEnd[0],
                                                    l_pEnd[1], l_pEnd[2] + 1.0f, l_vHit, &l_oidDoor, m_idSelf,
                                                    l_oidTarget, 1) != 0;
            }
            if (!l_bSight) {
                AbortCast(this, l_bInstant ? -1 : 21, 52);
                return ACTION_FAILED;
            }
            // Payment comes after the sight test and before the dice. A blocked view therefore
            // costs nothing, but a failed concentration, armor or spell failure roll still loses
            // the slot or feat use.
            if (m_bCastWithoutSlot == 0) {
                bool l_bSpent = false;
                if (l_nClassSlot == 255 && l_nFeat >= 0) {
                    m_pStats->DecrementFeatRemainingUses(static_cast<uint16_t>(l_nFeat));
                    l_bSpent = true;
                } else if (l_nClassSlot == 255) {
                    // Slot 255 without a feat has nothing to spend and counts as paid.
                    l_bSpent = true;
                } else if (l_bSpontaneous != 0) {
                    l_bSpent = SpendConvertibleSlot(m_pStats, l_nClassSlot, l_nAdjusted);
                } else if (l_nClassSlot == 254) {
                    l_bSpent = m_pStats->SpellLikeAbilityReady(static_cast<uint32_t>(l_nSpell), 0,
                                                               static_cast<uint8_t>(a_pNode->GetInteger(11))) != 0;
                } else {
                    l_bSpent = m_pStats->UseSpell(static_cast<uint32_t>(l_nSpell), l_nClassSlot,
                                                  static_cast<uint8_t>(l_nLevelParam), l_nMeta) != 0;
                }
                if (!l_bSpent) {
                    AbortCast(this, -1, -1);
                    return ACTION_FAILED;
                }
                // Marks the cast as paid. The remaining passes rely on it to get through
                // HasSpellReady and the feat test.
                m_bCastWithoutSlot = 1;
            }
            if ((l_nParamNow & 0xff00) != 0) {
                // An adjusted level of 3 gives a DC of 18, or 22 with an enemy close by and
                // without feat 7. A roll of 12 with a skill rank of 10 makes 22 and just passes.
                int32_t l_nDC = 15 + l_nAdjusted;
                const uint32_t l_oidEnemy = GetNearestEnemy(4.0f, QD_OBJECT_INVALID, 0, 0);
                if (l_oidEnemy != QD_OBJECT_INVALID && m_pStats->HasFeat(7) == 0) {
                    l_nDC += 4;
                }
                const int32_t l_nRoll = D20();
                const int32_t l_nRank = m_pStats->GetSkillRank(1, nullptr, 0);
                const bool l_bPassed = l_nRoll + l_nRank >= l_nDC;
                auto* l_pRecord = new CQDFeedbackMessage;
                l_pRecord->SetInteger(0, l_nRoll);
                l_pRecord->SetInteger(1, l_nRank);
                l_pRecord->SetInteger(2, l_nDC);
                l_pRecord->SetInteger(3, 0);
                l_pRecord->SetInteger(4, l_bPassed ? 1 : 0);
                SendFeedbackMessage(270, l_pRecord, nullptr);
                if (!l_bPassed) {
                    auto* l_pEffect = new CGameEffect(1);
                    l_pEffect->m_nType = 30;
                    l_pEffect->SetDurationType(0);
                    l_pEffect->SetInteger(0, l_pSpell->m_nConjAnimation == 2 ? 292 : 293);
                    ApplyEffect(l_pEffect, 0, 0);
                    AbortCast(this, 233, 147);
                    return ACTION_FAILED;
                }
                SendFeedbackMessage(240, nullptr, nullptr);
            }
            // The die is rolled only if the creature has such an effect. Roll and skill rank
            // together must reach 15.
            if (HasEffectType(this, 18) && D20() + m_pStats->GetSkillRank(1, nullptr, 0) < 15) {
                AbortCast(this, l_bInstant ? -1 : 65, 147);
                return ACTION_FAILED;
            }
            if (l_nClassSlot != 255 && l_nClassSlot != 254 && l_pSpell->HasSomaticComponent() != 0 &&
                (l_nMeta & kMetaStill) == 0 && !l_bNoSomatic && (l_nClassId == 1 || l_nClassId == 9 || l_nClassId == 10)) {
                const int32_t l_nChance = std::clamp(m_pStats->m_nArcaneSpellFailureArmor +
                                                         m_pStats->m_nArcaneSpellFailureShield +
                                                         m_pStats->m_nArcaneSpellFailureEffects,
                                                     0, 100);
                // Equal counts as failure, so a chance of 20 fails on rolls from 1 to 20. A chance
                // of 0 never fails, because the die starts at 1, and 100 always does.
                if (l_nChance >= D100()) {
                    AbortCast(this, l_bInstant ? -1 : 61, 118);
                    return ACTION_FAILED;
                }
            }
            if (l_bTrueSpell) {
                const int32_t l_nFailure =
                    std::max(m_pStats->GetSpellFailure(l_pSpell->m_nSchool), m_pStats->GetSpellFailure(0));
                if (l_nFailure != 0 && D100() <= l_nFailure) {
                    AbortCast(this, 236, 118);
                    return ACTION_FAILED;
                }
            }
            // Counterspellers pay at the same moment as the caster. One that can't pay is removed
            // through the reference and the count is lowered with it, because the count decides
            // below whether the spell is fired as countered.
            for (uint32_t& r_oidCounter : m_aCounterspellers) {
                CQDSCreature* l_pCounter = CreatureById(r_oidCounter);
                if (l_pCounter == nullptr) {
                    continue;
                }
                if (l_pCounter->HasSpellReady(l_pCounter->m_nCounterspellSpell, l_pCounter->m_nCounterspellClass,
                                              l_pCounter->m_nCounterspellMetaMagic, 0, 0) != 0 &&
                    l_pCounter->m_pStats != nullptr &&
                    l_pCounter->m_pStats->UseSpell(static_cast<uint32_t>(l_pCounter->m_nCounterspellSpell),
                                                   l_pCounter->m_nCounterspellClass, 0,
                                                   l_pCounter->m_nCounterspellMetaMagic) != 0) {
                    l_pCounter->m_bCastWithoutSlot = 1;
                } else {
                    r_oidCounter = QD_OBJECT_INVALID;
                    --m_nCounterspellerCount;
                }
            }
        }
        m_cCurrentSpell.m_nClassSlot = l_nClassSlot;
        m_cCurrentSpell.m_oidSourceItem = QD_OBJECT_INVALID;
        // Must be stored in this pass. From the next one on, HasSpellReady answers yes because the
        // cast is paid, and l_bSpontaneous would come out as 0.
        m_cCurrentSpell.m_bSpontaneous = l_bSpontaneous;
        m_cCurrentSpell.m_nMetaMagic = l_nMeta;
        m_nSpellClass = l_nClassSlot;
        m_nSpellMetaMagic = l_nMeta;
        PrepareSpellCast(l_nFlags);
    }

    const int32_t l_nFireAt = l_nConjure + 500;
    if (!l_bInstant && static_cast<int32_t>(l_nElapsed) < l_nFireAt) {
        const int32_t l_nAnimation = CastingAnimation(l_pSpell->m_nCastAnimation, false);
        SetAnimation(l_nAnimation);
        // The animation kind is passed on instead of the caster's animation, because the two sides
        // map it differently: kind 7 gives the caster 89 and a counterspeller 61.
        ForEachCounterspeller(this, [](CQDSCreature* a_pCounter, int32_t a_nKind) {
            a_pCounter->SetAnimation(CastingAnimation(static_cast<uint16_t>(a_nKind), true));
        }, l_pSpell->m_nCastAnimation);
        return ACTION_IN_PROGRESS;
    }
    // Passes go on until the casting time is over, and this flag keeps them from firing the spell
    // again.
    if (m_cCurrentSpell.m_bFired == 0) {
        // A cheat cast goes to where the target stands now. Any other cast keeps the point stored
        // in the node, even if the target has moved since.
        const float* l_pPoint = l_pTarget != nullptr && l_bCheat ? l_pTarget->m_vPosition : l_vTarget;
        // A cheat cast goes through the direct cast, which names no counterspellers.
        const int32_t l_bCounterspelled = !l_bCheat && m_nCounterspellerCount > 0 ? 1 : 0;
        if (!l_bCheat) {
            ForEachCounterspeller(this, [](CQDSCreature* a_pCounter, int32_t) {
                if (a_pCounter->m_pCombatRound != nullptr) {
                    a_pCounter->m_pCombatRound->RemoveSpellActions();
                }
            }, 0);
        }
        // Set before the call, so that whatever the spell sets off already sees this cast as
        // fired.
        m_cCurrentSpell.m_bFired = 1;
        CastSpellAtTarget(l_nSpell, l_pPoint, l_oidTarget, l_nClassSlot, (l_nFlags & 0xff) != 0 ? 7 : 6,
                          l_bCounterspelled);
        // An instant cast completes in the pass that fires it and doesn't reach the timed ending
        // below.
        if (l_bInstant) {
            SetAnimation(kAnimationStand);
            m_bCastWithoutSlot = 0;
            CancelRoundSpells();
            return ACTION_COMPLETE;
        }
    }
    if (static_cast<int32_t>(l_nElapsed) >= l_nConjure + l_nCast + 500) {
        SetAnimation(kAnimationStand);
        SetLockOrientationTarget(QD_OBJECT_INVALID);
        // The payment mark ends with the cast it paid for, so the next cast has to pay again.
        m_bCastWithoutSlot = 0;
        if (m_bInCombat != 0) {
            SetCombatState(1);
        }
        for (uint32_t& r_oidCounter : m_aCounterspellers) {
            if (CQDSCreature* l_pCounter = CreatureById(r_oidCounter); l_pCounter != nullptr) {
                l_pCounter->SetAnimation(kAnimationStand);
                l_pCounter->SetLockOrientationTarget(QD_OBJECT_INVALID);
                l_pCounter->m_bCastWithoutSlot = 0;
            }
            // The ids and the count are cleared together. Left in place, these creatures would be
            // drawn into the caster's next spell as counterspellers.
            r_oidCounter = QD_OBJECT_INVALID;
        }
        m_nCounterspellerCount = 0;
        CancelRoundSpells();
        return ACTION_COMPLETE;
    }
    return ACTION_IN_PROGRESS;
}
