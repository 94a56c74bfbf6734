// Every saving throw of a creature on the server: base save, effect bonuses (with the spell
// terms), feat, skill and trap bonuses with the bonus capped at 20, immunity, the feedback, the
// natural 20 and 1, and the one reroll of feat 259 against kind 1.
#include <algorithm>
#include <memory>

#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdplayoptions.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "serverstats/qdscombatround.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsareaofeffectobject.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdstrigger.h"

namespace qdssavingthrow_impl {

// SavingThrowRoll adds up a base save and a bonus, rolls a d20 and compares the sum with the DC.
// The object being saved against is resolved first, because effect bonuses, spell and trap terms
// and immunities depend on it. Immunity ends the call with 2 before any feedback; otherwise the
// roll is reported and 1 or 0 returned for success or failure. A failed roll may call the method
// once more with the reroll feat as its argument, which also prevents a third attempt.
constexpr uint8_t kSaveEffectBonus = 3;
constexpr uint8_t kSaveNoSkill = 255;
constexpr uint8_t kSaveNoAbility = 255;
constexpr uint8_t kKindSpell = 15;
constexpr uint16_t kFeatReroll = 259;
constexpr uint16_t kSkillSpellcraft = 16;
constexpr int32_t kBonusCap = 20;
// The saving throw's minor of the feedback messages.
constexpr uint32_t kFeedbackSave = 7;

// Null when the id is -1, the rules are not loaded or the array has no such spell. IsCastSpell
// accepts null, so the two can be chained without a check.
const CQDSpell* SpellOf(int32_t a_nSpellId)
{
    return a_nSpellId != -1 && g_pRules != nullptr && g_pRules->m_pSpellArray != nullptr
               ? g_pRules->m_pSpellArray->GetSpell(a_nSpellId)
               : nullptr;
}

bool IsCastSpell(const CQDSpell* a_pSpell)
{
    return a_pSpell != nullptr && (a_pSpell->m_nUserType == 1 || a_pSpell->m_nUserType == 2);
}

// A trigger that is a trap, or a door or placeable whose trap flag is set. Whether a creature has
// found and flagged the trap does not matter.
bool IsTrapObject(CQDSObject& r_object)
{
    // The first cast that succeeds decides, so a trigger that is no trap gives false without
    // trying the other types.
    if (CQDSTrigger* l_pTrigger = r_object.AsServerTrigger()) {
        return l_pTrigger->IsTrap();
    }
    if (CQDSDoor* l_pDoor = r_object.AsServerDoor()) {
        return l_pDoor->m_bTrapped == 1;
    }
    if (CQDSPlaceable* l_pPlaceable = r_object.AsServerPlaceable()) {
        return l_pPlaceable->m_bTrapped == 1;
    }
    return false;
}

}  // namespace qdssavingthrow_impl

using namespace qdssavingthrow_impl;

// Callers can treat any nonzero result as resisted. a_nFeat is reported in the feedback and also
// marks a roll that is already the reroll.
uint8_t CQDSCreature::SavingThrowRoll(uint8_t a_nSaveType, uint16_t a_nDC, uint8_t a_nSaveKind, uint32_t a_oidVersus,
                                      int a_bFeedback, uint16_t a_nFeat, int a_bFromCombat)
{
    // An invalid type or missing stats returns 0, which callers cannot tell from a failed save.
    if (m_pStats == nullptr || a_nSaveType < 1 || a_nSaveType > 3) {
        return 0;
    }
    const CQDSCreatureStats& r_stats = *m_pStats;
    const auto l_hasFeat = [&](uint16_t a_nNumber) { return r_stats.HasFeat(a_nNumber) != 0; };
    const int32_t l_nBase = a_nSaveType == 1   ? r_stats.GetFortSavingThrow(1)
                            : a_nSaveType == 2 ? r_stats.GetReflexSavingThrow(1)
                                               : r_stats.GetWillSavingThrow(1);

    CServerTavApp* l_pApp = GetServerTavApp();
    CQDGameObject* l_pGame = l_pApp != nullptr && a_oidVersus != QD_OBJECT_INVALID ? l_pApp->GetGameObject(a_oidVersus)
                                                                                 : nullptr;
    CQDSObject* l_pVersus = l_pGame != nullptr ? l_pGame->AsServerObject() : nullptr;
    CQDSCreature* l_pVersusCreature = l_pVersus != nullptr ? l_pVersus->AsServerCreature() : nullptr;
    // A spell's zone on the ground stands for its caster: the caster's race and alignment filter
    // the bonuses, the caster's immunity rules apply, and the caster hears of the roll.
    if (CQDSAreaOfEffectObject* l_pZone = l_pVersus != nullptr ? l_pVersus->AsServerAreaOfEffectObject() : nullptr) {
        l_pVersusCreature = l_pApp->GetCreatureById(l_pZone->m_oidCreator);
    }
    // If the zone's creator can no longer be found, the zone itself is used for the bonuses.
    // Without any opposing object this stays null, and the spell, skill and trap terms below are
    // skipped.
    CQDSObject* l_pBonusVersus = l_pVersusCreature != nullptr ? l_pVersusCreature : l_pVersus;
    const auto l_effectBonus = [&](uint8_t a_nKind) {
        return GetTotalEffectBonus(kSaveEffectBonus, l_pBonusVersus, 0, 0, a_nSaveType, a_nKind, kSaveNoSkill,
                                   kSaveNoAbility, 0);
    };
    int32_t l_nBonus = l_effectBonus(a_nSaveKind);
    // Asked of the opposing object itself and not of the zone's caster, who may be busy with a
    // different spell by now.
    const int32_t l_nVersusSpell = l_pVersus != nullptr ? l_pVersus->GetCurrentSpellId() : -1;
    // Kind 15 is left out because the first term and its case in the switch already count the
    // spell bonus and feat 230, which would otherwise be added twice.
    if (l_pVersus != nullptr && a_nSaveKind != kKindSpell) {
        const CQDSpell* l_pSpell = SpellOf(l_nVersusSpell);
        if (IsCastSpell(l_pSpell)) {
            // Adds what kind 15 yields beyond kind 0, so that bonuses contained in both totals are
            // not counted again. With totals of 5 and 3, the bonus grows by 2.
            l_nBonus += l_effectBonus(kKindSpell) - l_effectBonus(0);
            if (l_hasFeat(230)) {
                l_nBonus += 2;
            }
            // Schools 1 to 8 map to feats 415 to 422, so school 3 asks for feat 417. The range
            // check keeps other school numbers from hitting unrelated feats.
            if (l_pSpell->m_nSchool >= 1 && l_pSpell->m_nSchool <= 8 &&
                l_hasFeat(static_cast<uint16_t>(414 + l_pSpell->m_nSchool))) {
                l_nBonus += 2;
            }
        }
    }
    switch (a_nSaveKind) {
    case 1:
        // Feats 208 and 439 add up, but 241 and 236 share one bonus of 2, so this line gives 6 at
        // most.
        l_nBonus += (l_hasFeat(208) ? 2 : 0) + (l_hasFeat(439) ? 2 : 0) + (l_hasFeat(241) || l_hasFeat(236) ? 2 : 0);
        break;
    case 2:
        l_nBonus += l_hasFeat(229) ? 2 : 0;
        if (l_hasFeat(1070)) {
            l_nBonus += r_stats.GetClassLevelById(30) / 2;
        } else {
            // Searches from the highest feat down and stops at the first one found, so the grades
            // do not add up: feat 465 gives 3, even if 463 and 464 are present too. Feat 1070
            // replaces this ladder with half the level in class 30.
            for (uint16_t l_nFeat = 467; l_nFeat >= 463; --l_nFeat) {
                if (l_hasFeat(l_nFeat)) {
                    l_nBonus += l_nFeat - 462;
                    break;
                }
            }
        }
        if (a_nSaveType == 1) {
            l_nBonus += (l_hasFeat(383) ? 4 : 0) + (l_hasFeat(386) ? 2 : 0);
        }
        break;
    case 3: l_nBonus += l_hasFeat(426) ? 4 : 0; break;
    case 4: l_nBonus += (l_hasFeat(249) ? 2 : 0) + (l_hasFeat(202) ? 2 : 0); break;
    case 10:
    case 11: l_nBonus += l_hasFeat(388) ? 1 : 0; break;
    case 14: l_nBonus += l_hasFeat(437) ? 2 : 0; break;
    case 15: l_nBonus += l_hasFeat(230) ? 2 : 0; break;
    default: break;
    }
    // One point for every five ranks, rounded down, so rank 14 gives 2. It applies against a spell
    // or kind 15, provided the creature can use the skill.
    if (l_pVersus != nullptr && (l_nVersusSpell != -1 || a_nSaveKind == kKindSpell) &&
        r_stats.CanUseSkill(kSkillSpellcraft) != 0) {
        l_nBonus += r_stats.GetSkillRank(kSkillSpellcraft, l_pVersusCreature, 0) / 5;
    }
    if (a_nSaveType == 2 && l_pVersus != nullptr && IsTrapObject(*l_pVersus)) {
        if (l_hasFeat(255)) {
            l_nBonus += 5;
            const int32_t l_nL0 = r_stats.GetClassLevelById(0);
            const int32_t l_nL8 = r_stats.GetClassLevelById(8);
            // The class with more levels of the two decides, class 0 on a tie, and the other adds
            // nothing. The extra starts at class 0 level 22, (22 - 19) / 3 = 1, or class 8 level
            // 23, (23 - 20) / 3 = 1.
            if (l_nL0 < l_nL8 && l_nL8 - 20 > 2) {
                l_nBonus += (l_nL8 - 20) / 3;
            } else if (l_nL0 >= l_nL8 && l_nL0 - 19 > 2) {
                l_nBonus += (l_nL0 - 19) / 3;
            }
        } else {
            // As above, the highest grade alone counts: feat 253 gives 3.
            for (uint16_t l_nFeat = 254; l_nFeat >= 251; --l_nFeat) {
                if (l_hasFeat(l_nFeat)) {
                    l_nBonus += l_nFeat - 250;
                    break;
                }
            }
        }
        l_nBonus += l_hasFeat(951) ? 1 : 0;
    }
    // Limits the bonus and not the base save: base 12 with bonus 26 counts as 32. Negative totals
    // pass unchanged.
    l_nBonus = std::min(l_nBonus, kBonusCap);

    const int32_t l_nRoll = CQDRules::RollDice(1, 20);
    const auto l_immune = [&](uint8_t a_nImmunity) {
        return r_stats.GetEffectImmunity(a_nImmunity, l_pVersusCreature) != 0;
    };
    bool l_bImmune = false;
    switch (a_nSaveKind) {
    case 1: l_bImmune = l_immune(1) || l_hasFeat(216); break;
    case 2: l_bImmune = l_immune(2) || l_hasFeat(747); break;
    case 3: l_bImmune = l_immune(3); break;
    case 4: l_bImmune = l_immune(4); break;
    case 11: l_bImmune = IsCastSpell(SpellOf(GetCurrentSpellId())) && l_immune(32); break;
    case 14: l_bImmune = l_immune(5); break;
    default: break;
    }
    if (l_bImmune) {
        // Returns before the feedback, so an immune creature's roll is not reported.
        return 2;
    }

    if (a_bFeedback != 0 || (l_pApp != nullptr && l_pApp->GetDebugMode() != 0)) {
        auto l_pRecord = std::make_unique<CQDFeedbackMessage>();
        l_pRecord->m_nType = 1;
        l_pRecord->SetObjectID(0, m_idSelf);
        l_pRecord->SetInteger(0, a_nDC);
        // The modifier without the die, which follows as integer 2, so a reader of the message can
        // add the two and compare them with the DC.
        l_pRecord->SetInteger(1, l_nBase + l_nBonus);
        l_pRecord->SetInteger(2, l_nRoll);
        l_pRecord->SetInteger(3, a_nSaveType);
        l_pRecord->SetInteger(4, a_nSaveKind);
        l_pRecord->SetInteger(5, a_nFeat);
        if (a_bFromCombat != 0 && l_pVersusCreature != nullptr) {
            // release() hands the record over to the attack, which shows it later. In the other
            // branch the record is sent right away and freed at the end of this block.
            l_pVersusCreature->AddFeedbackToCurrentAttack(l_pRecord.release());
        } else if (l_pApp != nullptr) {
            // A from-combat save against a door, trap or area effect has no attack to ride on; it
            // is reported like any other save.
            CQDSMessage* l_pMessage = l_pApp->GetQDSMessage();
            const auto l_send = [&](CQDSPlayer* a_pPlayer) {
                if (a_pPlayer != nullptr && l_pMessage != nullptr) {
                    l_pMessage->SendFeedbackMessage(static_cast<uint32_t>(a_pPlayer->m_nPlayerId), kFeedbackSave,
                                                    l_pRecord.get(), nullptr);
                }
            };
            l_send(GetIsPlayerControlled() ? l_pApp->GetPlayerByObjectId(m_idSelf) : nullptr);
            // A creature that saves against its own effect is skipped here, so its player does not
            // get the message twice.
            if (l_pVersusCreature != nullptr && l_pVersusCreature != this) {
                l_send(l_pApp->GetPlayerByObjectId(l_pVersusCreature->m_idSelf));
            }
        }
    }

    bool l_bSaved = false;
    // The natural 20 comes first and succeeds against any DC. A natural 1 fails outright only if
    // the server option is set; without it the sum decides. Meeting the DC is enough: 6 + 5 + 9
    // against DC 20 is saved.
    if (l_nRoll == 20) {
        l_bSaved = true;
    } else if (l_nRoll == 1 && l_pApp != nullptr && l_pApp->GetServerOptions() != nullptr &&
               l_pApp->GetServerOptions()->m_bAutoFailSaveOnOne != 0) {
        l_bSaved = false;
    } else {
        l_bSaved = l_nBase + l_nBonus + l_nRoll >= a_nDC;
    }
    // The second result is final, even if it is worse, because a_nFeat is then the reroll feat.
    // The whole method runs again, so the reroll also sends its own feedback, marked with that
    // feat.
    if (!l_bSaved && a_nSaveKind == 1 && a_nFeat != kFeatReroll && l_hasFeat(kFeatReroll)) {
        return SavingThrowRoll(a_nSaveType, a_nDC, a_nSaveKind, a_oidVersus, a_bFeedback, kFeatReroll, a_bFromCombat);
    }
    return l_bSaved ? 1 : 0;
}
