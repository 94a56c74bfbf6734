// Spell scripts' questions: the caster level and save DC of the spell being cast, saving throws,
// touch attacks and spell resistance, with the feedback the players involved see.
#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdgameobject.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "scriptvm/virtualmachine.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "serverobject/qdsobject.h"
#include "serverscript/qdsscriptcommands.h"
#include "serverstats/qdscombatround.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsareaofeffectobject.h"
#include "serverworld/qdsplaceable.h"

namespace qdsscriptcommands_saves {

using Commands = CQDSScriptCommands;

// Marks a creature's m_nSpellClass as holding no class entry. The caster level then comes from the
// last spell feat or, when there is none, from the spell's innate level.
constexpr uint8_t kNoClass = 255;
// The other reserved m_nSpellClass value: the level is asked of the creature's spell-like
// abilities. Both reserved values must be sorted out before m_nSpellClass is used as a class
// index.
constexpr uint8_t kSpecialAbility = 254;
constexpr uint16_t kNoFeat = 0xffff;
// The save DC answered when the caller is missing or is neither a creature nor an area of effect.
constexpr int32_t kDefaultSaveDC = 14;
constexpr uint32_t kTouchAttackFeedback = 13;
constexpr uint32_t kSpellResistanceFeedback = 10;
// ResistSpell asks for the three penetration feats from the strongest down and applies the first
// one found, so their bonuses do not add up.
constexpr uint16_t kFeatEpicSpellPenetration = 618;
constexpr uint16_t kFeatGreaterSpellPenetration = 401;
constexpr uint16_t kFeatSpellPenetration = 36;

// Last step of the handlers that answer with a number. A question without a sensible answer still
// has to push a value, mostly 0, because the script expects one result on the stack; an error code
// is returned only when the stack itself fails.
int32_t PushIntResult(Commands* a_pCommands, int32_t a_nValue)
{
    return a_pCommands->GetVM()->PushInteger(a_nValue) ? Commands::kOk : Commands::kPushFailed;
}

// Null when the rules or their spell table are not loaded, so callers test the result before
// reading from it.
const CQDSpell* SpellOf(int32_t a_nSpellId)
{
    return g_pRules != nullptr && g_pRules->m_pSpellArray != nullptr ? g_pRules->m_pSpellArray->GetSpell(a_nSpellId)
                                                                     : nullptr;
}

// Innate level above 5: twice the level less one; else 10. No spell: 0.
int32_t InnateCasterLevel(int32_t a_nSpellId)
{
    const CQDSpell* l_pSpell = SpellOf(a_nSpellId);
    if (l_pSpell == nullptr) {
        return 0;
    }
    const int32_t l_nInnate = l_pSpell->m_lstSpellLevel[CQDSpell::LEVEL_INNATE];
    // Innate level 6 gives 11 and level 9 gives 17, while 5 and everything below it give a flat
    // 10.
    return l_nInnate > 5 ? 2 * l_nInnate - 1 : 10;
}

// The caster level of a creature's last spell; a_nSpellId names the spell (the area of effect's
// spell when the creature made one).
int32_t CreatureCasterLevel(CQDSCreature* a_pCreature, int32_t a_nSpellId)
{
    // The override is tested before the stats are read, so it answers even for a creature without
    // stats and whatever class or feat the spell came from.
    if (a_pCreature->m_bCasterLevelOverride != 0) {
        return a_pCreature->m_nCasterLevelOverride;
    }
    const CQDSCreatureStats* l_pStats = a_pCreature->m_pStats;
    const uint8_t l_nClass = a_pCreature->m_nSpellClass;
    if (l_nClass == kNoClass) {
        // With neither a class nor a feat behind the spell, its innate level is all there is to go
        // by.
        if (a_pCreature->m_nLastSpellFeat == kNoFeat) {
            return InnateCasterLevel(a_pCreature->GetCurrentSpellId());
        }
        if (l_pStats == nullptr) {
            return 0;
        }
        // Two lookups: the feat leads to the class that grants it, and that class id to its index
        // among the creature's classes, which is what GetClassLevel takes.
        const uint8_t l_nEntry = l_pStats->GetClassIndexById(l_pStats->GetClassForFeat(a_pCreature->m_nLastSpellFeat));
        return l_pStats->GetClassLevel(l_nEntry, 0);
    }
    if (l_pStats == nullptr) {
        return 0;
    }
    if (l_nClass == kSpecialAbility) {
        // The ability's level is looked up by spell id; this is the branch that needs a_nSpellId.
        return l_pStats->GetSpellLikeAbilityCasterLevel(static_cast<uint32_t>(a_nSpellId));
    }
    // Here m_nSpellClass is already an index into the creature's classes, not a class id, so it
    // goes to GetClassLevel without the lookup used for feats.
    return l_pStats->GetClassLevel(l_nClass, 1);
}

// Sorts the object by kind: a creature has its own rules, a placeable has just the innate level of
// its spell, and an area of effect passes the question on to its creator. Any other kind, and
// null, gives 0.
int32_t CasterLevelOf(CQDSObject* a_pObject)
{
    if (a_pObject == nullptr) {
        return 0;
    }
    if (CQDSCreature* l_pCreature = a_pObject->AsServerCreature()) {
        return CreatureCasterLevel(l_pCreature, l_pCreature->GetCurrentSpellId());
    }
    if (a_pObject->AsServerPlaceable() != nullptr) {
        return InnateCasterLevel(a_pObject->GetCurrentSpellId());
    }
    if (CQDSAreaOfEffectObject* l_pArea = a_pObject->AsServerAreaOfEffectObject()) {
        // The level is worked out from the creator as it is now, not from a level stored in the
        // area, so once the creator is gone the answer is 0. ResistSpell differs: it reads the
        // area's stored level.
        CQDSObject* l_pCreator = Commands::GetWorldObject(l_pArea->m_oidCreator);
        if (l_pCreator == nullptr) {
            return 0;
        }
        if (CQDSCreature* l_pCreature = l_pCreator->AsServerCreature()) {
            // The area's own spell is passed, since the creator may have cast something else
            // since.
            return CreatureCasterLevel(l_pCreature, l_pArea->GetCurrentSpellId());
        }
        return l_pCreator->AsServerPlaceable() != nullptr ? InnateCasterLevel(l_pCreator->GetCurrentSpellId()) : 0;
    }
    return 0;
}

int32_t GetCasterLevel(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidObject = Commands::kInvalidObject;
    if (!a_pCommands->GetVM()->PopObject(l_oidObject)) {
        return Commands::kPopFailed;
    }
    return PushIntResult(a_pCommands, CasterLevelOf(Commands::GetWorldObject(l_oidObject)));
}

// One handler for three commands that differ in the kind of save alone. Arguments come off the
// stack in the order of the signature: the object, the DC, the save type, then whom the save is
// against.
int32_t SavingThrow(Commands* a_pCommands, int32_t a_nCommand, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidObject = Commands::kInvalidObject;
    int32_t l_nDC = 0;
    int32_t l_nSaveType = 0;
    // Without a fourth argument the save is made against the object running the script.
    uint32_t l_oidVersus = a_pCommands->m_oidObjectRunScript;
    // Each optional argument only when the call carries it: what lies below belongs to the caller.
    if (!l_pVM->PopObject(l_oidObject) || !l_pVM->PopInteger(l_nDC) ||
        (a_nArguments >= 3 && !l_pVM->PopInteger(l_nSaveType)) || (a_nArguments >= 4 && !l_pVM->PopObject(l_oidVersus))) {
        return Commands::kPopFailed;
    }
    CQDSCreature* l_pCreature = Commands::GetCreature(l_oidObject);
    // Objects that are not creatures make no save; 0 is pushed without a roll.
    if (l_pCreature == nullptr) {
        return PushIntResult(a_pCommands, 0);
    }
    // Commands 108, 109 and 110 become kinds 1, 2 and 3, so the three must keep consecutive
    // numbers in this order.
    const uint8_t l_nKind = static_cast<uint8_t>(a_nCommand - 107);
    // The DC is cut to 16 bits and the save type to 8, so scripts have to pass values that fit
    // those ranges.
    const uint8_t l_nResult = l_pCreature->SavingThrowRoll(l_nKind, static_cast<uint16_t>(l_nDC),
                                                           static_cast<uint8_t>(l_nSaveType), l_oidVersus, 1, 0, 0);
    return PushIntResult(a_pCommands, l_nResult);
}

int32_t GetSpellSaveDC(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    // No argument is popped: the question is about the object running the script. A creature works
    // out the DC for its current spell, while an area of effect answers with the DC stored in it.
    CQDSObject* l_pCaller = a_pCommands->GetCaller();
    int32_t l_nDC = kDefaultSaveDC;
    if (l_pCaller != nullptr) {
        if (CQDSCreature* l_pCreature = l_pCaller->AsServerCreature()) {
            l_nDC = l_pCreature->GetSpellSaveDC(l_pCreature->GetCurrentSpellId());
        } else if (CQDSAreaOfEffectObject* l_pArea = l_pCaller->AsServerAreaOfEffectObject()) {
            l_nDC = l_pArea->m_nSpellSaveDC;
        }
    }
    return PushIntResult(a_pCommands, l_nDC);
}

// The record to the players of both objects, those that have one.
void SendToPlayersOf(uint32_t a_nMinor, const CQDFeedbackMessage& a_record, uint32_t a_oidFirst, uint32_t a_oidSecond)
{
    // Without an application or its message object nothing is sent. The feedback is then dropped
    // quietly, and the script's result does not depend on it.
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetQDSMessage() : nullptr;
    if (l_pMessage == nullptr) {
        return;
    }
    for (const uint32_t l_oid : {a_oidFirst, a_oidSecond}) {
        // Objects without a player, such as creatures run by the server, are passed over.
        if (CQDSPlayer* l_pPlayer = l_pApp->GetPlayerByObjectId(l_oid)) {
            l_pMessage->SendFeedbackMessage(static_cast<uint32_t>(l_pPlayer->m_nPlayerId), a_nMinor, &a_record, nullptr);
        }
    }
}

// One die of twenty sides, 1 to 20. Each call is a fresh roll, so a result needed twice, for the
// test and for the feedback, has to be kept.
int32_t RollD20()
{
    return CQDRules::RollDice(1, 20);
}

// Pushes 0 for a miss, 1 for a hit and 2 for a critical hit. The attacker is the object running
// the script. Which of the two sides is a creature decides whether a die is rolled, with what
// bonus, and against what defence.
int32_t TouchAttack(Commands* a_pCommands, int32_t a_nCommand, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidTarget = Commands::kInvalidObject;
    int32_t l_bFeedback = 1;
    if (!l_pVM->PopObject(l_oidTarget) || (a_nArguments == 2 && !l_pVM->PopInteger(l_bFeedback))) {
        return Commands::kPopFailed;
    }
    CQDSObject* l_pAttacker = Commands::GetWorldObject(a_pCommands->m_oidObjectRunScript);
    CQDSObject* l_pTarget = Commands::GetWorldObject(l_oidTarget);
    if (l_pAttacker == nullptr || l_pTarget == nullptr) {
        return PushIntResult(a_pCommands, 0);
    }
    CQDSCreature* l_pAttackerCreature = l_pAttacker->AsServerCreature();
    CQDSCreature* l_pTargetCreature = l_pTarget->AsServerCreature();
    const bool l_bRanged = a_nCommand == 147;
    int32_t l_nResult = 0;
    int32_t l_nBonus = 0;
    int32_t l_nRoll = 0;
    // Stays -1 unless the miss chance spoils the attack; the feedback below uses that to tell such
    // a miss from one by the roll.
    int32_t l_nMissReason = -1;
    int32_t l_nMissValue = 0;
    // A roll of 20 threatens; a second roll that also reaches the defence makes it critical.
    auto l_confirm = [&](int32_t a_nDefence) { return RollD20() + l_nBonus >= a_nDefence ? 2 : 1; };
    // The whole attack in one go, for an attacker that is not a creature. Two creatures cannot use
    // it, because their miss chance has to be weighed between the first roll and the confirmation.
    // A threat that fails to confirm is still a hit.
    auto l_resolve = [&](int32_t a_nDefence) {
        l_nRoll = RollD20();
        if (l_nRoll == 1) {
            return 0;
        }
        if (l_nRoll == 20) {
            return l_confirm(a_nDefence);
        }
        return l_nRoll + l_nBonus >= a_nDefence ? 1 : 0;
    };
    if (l_pAttackerCreature != nullptr && l_pTargetCreature != nullptr) {
        CQDSCreatureStats* l_pStats = l_pAttackerCreature->m_pStats;
        if (l_pStats != nullptr) {
            l_nBonus = l_bRanged ? l_pStats->GetRangedAttackBonus(1, 0) : l_pStats->GetMeleeAttackBonus(0, 1, 0);
        }
        // With stats the defence is worked out against this attacker; without them the target's
        // general armour class has to do.
        const int32_t l_nDefence = l_pTargetCreature->m_pStats != nullptr
                                       ? l_pTargetCreature->m_pStats->GetArmorClassVersus(l_pAttackerCreature, 1)
                                       : l_pTargetCreature->GetArmorClass();
        l_nRoll = RollD20();
        // A 20 hits and a 1 misses whatever the numbers. Otherwise, with bonus 5 against defence
        // 20, a 15 would hit and a 14 would not.
        const bool l_bWouldHit = l_nRoll == 20 || (l_nRoll != 1 && l_nRoll + l_nBonus >= l_nDefence);
        // The attacker's miss chance and the target's concealment are weighed right after the
        // attack roll, before any confirmation roll. The check works on the attacker's current
        // attack record, which is put back afterwards so that a touch outside combat leaves the
        // combat round as it was.
        bool l_bMissed = false;
        // Without a combat round or a current attack there is no record for the check to work on,
        // so no miss chance applies and the roll alone decides.
        CQDSAttackData* l_pAttack = l_pAttackerCreature->m_pCombatRound != nullptr
                                        ? l_pAttackerCreature->m_pCombatRound->GetCurrentAttack()
                                        : nullptr;
        if (l_pAttack != nullptr) {
            // These are the fields put back below. If the miss check comes to change others in the
            // record, they have to be saved here too.
            const auto l_nRangedBefore = l_pAttack->m_bRangedAttack;
            const auto l_nResultBefore = l_pAttack->m_nAttackResult;
            const auto l_nConcealmentBefore = l_pAttack->m_nConcealment;
            const auto l_nMissedByBefore = l_pAttack->m_nMissedBy;
            const auto l_nDeflectedBefore = l_pAttack->m_bAttackDeflected;
            l_pAttack->m_bRangedAttack = l_bRanged ? 1 : 0;
            // The check is made even when the roll falls short, and is told so. A nonzero answer
            // turns the attack into a miss.
            if (l_pAttackerCreature->ResolveMissChance(l_pTarget, l_bWouldHit ? 1 : 0) != 0) {
                l_bMissed = true;
                // Reason and value have to be copied out now, because the lines that follow
                // overwrite them with the earlier contents of the record.
                l_nMissReason = l_pAttack->m_nAttackResult;
                l_nMissValue = l_pAttack->m_nConcealment;
            }
            l_pAttack->m_bRangedAttack = l_nRangedBefore;
            l_pAttack->m_nAttackResult = l_nResultBefore;
            l_pAttack->m_nConcealment = l_nConcealmentBefore;
            l_pAttack->m_nMissedBy = l_nMissedByBefore;
            l_pAttack->m_bAttackDeflected = l_nDeflectedBefore;
        }
        if (l_bMissed || !l_bWouldHit) {
            l_nResult = 0;
        } else {
            // The confirmation rolls its own die and leaves l_nRoll alone, so the feedback shows
            // the attack roll of 20.
            l_nResult = l_nRoll == 20 ? l_confirm(l_nDefence) : 1;
        }
    } else if (l_pAttackerCreature != nullptr) {
        // A creature touching something that is not a creature rolls nothing: doors and placeables
        // are hit, other objects are missed, and neither can be critical. The feedback then shows
        // bonus 0 and roll 0.
        l_nResult = l_pTarget->AsServerDoor() != nullptr || l_pTarget->AsServerPlaceable() != nullptr ? 1 : 0;
    } else if (l_pTargetCreature != nullptr) {
        // The bonus is still 0 here, so the die alone must reach the defence: against 18, a roll
        // of 18 or 19 hits and a 20 goes on to the confirmation.
        l_nResult = l_resolve(l_pTargetCreature->GetArmorClass());
    } else {
        return PushIntResult(a_pCommands, 0);
    }
    // Feedback is sent for exactly 1, which is also the default when the script leaves the
    // argument out.
    if (l_bFeedback == 1) {
        CQDFeedbackMessage l_record;
        l_record.SetObjectID(0, l_pAttacker->m_idSelf);
        l_record.SetObjectID(1, l_pTarget->m_idSelf);
        l_record.SetInteger(0, l_nBonus);
        l_record.SetInteger(1, l_nRoll);
        // The feedback has its own codes: 3 for a critical hit, 1 for a hit, the attack record's
        // result when the miss chance spoiled it, and 4 for a miss by the roll.
        l_record.SetInteger(2, l_nResult == 2 ? 3 : (l_nResult == 1 ? 1 : (l_nMissReason >= 0 ? l_nMissReason : 4)));
        if (l_nMissReason >= 0) {
            l_record.SetInteger(4, l_nMissValue);
        }
        if (l_bRanged) {
            l_record.SetInteger(3, 1);
        }
        SendToPlayersOf(kTouchAttackFeedback, l_record, l_pAttacker->m_idSelf, l_pTarget->m_idSelf);
    }
    return PushIntResult(a_pCommands, l_nResult);
}

// The record names the target and the result; the caster's id serves just to find the second
// player. Both pointers must be valid.
void SendResistanceFeedback(int32_t a_nResult, CQDSObject* a_pCaster, CQDSObject* a_pTarget)
{
    CQDFeedbackMessage l_record;
    l_record.SetObjectID(0, a_pTarget->m_idSelf);
    l_record.SetInteger(0, a_nResult);
    SendToPlayersOf(kSpellResistanceFeedback, l_record, a_pCaster->m_idSelf, a_pTarget->m_idSelf);
}

// Pushes 1 for a spell resisted, 0 for one that gets through and -1 for one that resistance does
// not apply to; absorption and immunity push their own codes. The steps run in order: find the
// spell, work out the caster level, ask for absorption and immunity, and roll against spell
// resistance last.
int32_t ResistSpell(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidCaster = Commands::kInvalidObject;
    uint32_t l_oidTarget = Commands::kInvalidObject;
    if (!l_pVM->PopObject(l_oidCaster) || !l_pVM->PopObject(l_oidTarget)) {
        return Commands::kPopFailed;
    }
    // The caster is a world object; the target may be any object, an area included.
    CQDSObject* l_pCaster = Commands::GetWorldObject(l_oidCaster);
    if (l_pCaster == nullptr || Commands::GetObject(l_oidTarget) == nullptr) {
        return PushIntResult(a_pCommands, 0);
    }
    CQDSObject* l_pRunner = a_pCommands->GetCaller();
    CQDSAreaOfEffectObject* l_pArea = l_pRunner != nullptr ? l_pRunner->AsServerAreaOfEffectObject() : nullptr;
    // When an area of effect runs the script, its spell is the one in question, not what the
    // caster is casting now.
    const CQDSpell* l_pSpell = l_pArea != nullptr ? SpellOf(l_pArea->GetCurrentSpellId()) : nullptr;
    if (l_pSpell == nullptr) {
        l_pSpell = SpellOf(l_pCaster->GetCurrentSpellId());
    }
    if (l_pSpell == nullptr) {
        return PushIntResult(a_pCommands, 0);
    }
    int32_t l_nCasterLevel = 0;
    CQDSCreature* l_pCasterCreature = l_pCaster->AsServerCreature();
    if (l_pArea != nullptr) {
        // The level stored in the area counts, whatever has become of the caster's classes or
        // override since.
        l_nCasterLevel = l_pArea->m_nSpellLevel;
    } else if (l_pCasterCreature != nullptr) {
        if (l_pCasterCreature->m_bCasterLevelOverride == 1) {
            l_nCasterLevel = l_pCasterCreature->m_nCasterLevelOverride;
        } else if (l_pCasterCreature->m_nSpellClass != kNoClass && l_pCasterCreature->m_nSpellClass != kSpecialAbility) {
            l_nCasterLevel = l_pCasterCreature->m_pStats != nullptr
                                 ? l_pCasterCreature->m_pStats->GetClassLevel(l_pCasterCreature->m_nSpellClass, 1)
                                 : 0;
        } else if (l_pCasterCreature->m_nLastSpellFeat == kNoFeat) {
            l_nCasterLevel = InnateCasterLevel(l_pCasterCreature->GetCurrentSpellId());
        } else {
            // A spell used through a feat is not checked.
            return PushIntResult(a_pCommands, 0);
        }
    } else {
        l_nCasterLevel = InnateCasterLevel(l_pCaster->GetCurrentSpellId());
    }
    // An override is final and gets no feat bonus. The feats do add to an area's stored level when
    // its caster is a creature: level 12 with the greater feat checks as 16.
    if (l_pCasterCreature != nullptr && l_pCasterCreature->m_bCasterLevelOverride != 1 &&
        l_pCasterCreature->m_pStats != nullptr) {
        const CQDSCreatureStats& r_stats = *l_pCasterCreature->m_pStats;
        if (r_stats.HasFeat(kFeatEpicSpellPenetration) != 0) {
            l_nCasterLevel += 6;
        } else if (r_stats.HasFeat(kFeatGreaterSpellPenetration) != 0) {
            l_nCasterLevel += 4;
        } else if (r_stats.HasFeat(kFeatSpellPenetration) != 0) {
            l_nCasterLevel += 2;
        }
    }
    // Only a creature absorbs, is immune to or resists a spell; any other target still learns
    // whether the spell could be resisted at all.
    CQDSCreature* l_pTargetCreature = Commands::GetCreature(l_oidTarget);
    // -1 means undecided. Immunity is asked only when absorption left it so, and the resistance
    // roll follows only when both did.
    int32_t l_nResult = -1;
    if (l_pTargetCreature != nullptr) {
        l_nResult = l_pTargetCreature->CheckSpellAbsorption(l_pCaster);
        if (l_nResult == -1) {
            l_nResult = l_pTargetCreature->CheckSpellImmunity(l_pCaster);
        }
    }
    // A decided 0 lets the spell through without a resistance roll and without feedback. The
    // target pointer is valid here, because the result can leave -1 only for a creature.
    if (l_nResult != -1) {
        if (l_nResult != 0) {
            SendResistanceFeedback(l_nResult, l_pCaster, l_pTargetCreature);
        }
        return PushIntResult(a_pCommands, l_nResult);
    }
    // The spell table's user type: only spells (1) and feats' spells (3) meet resistance.
    if (l_pSpell->m_nUserType != 1 && l_pSpell->m_nUserType != 3) {
        return PushIntResult(a_pCommands, -1);
    }
    const int32_t l_nResistance = l_pTargetCreature != nullptr && l_pTargetCreature->m_pStats != nullptr
                                      ? l_pTargetCreature->m_pStats->GetSpellResistance()
                                      : 0;
    // No resistance means no roll and no message. Passing this line also proves that the target is
    // a creature, which the feedback below relies on.
    if (l_nResistance <= 0) {
        return PushIntResult(a_pCommands, 0);
    }
    // A tie goes to the caster: level 10 against resistance 21 gets through on 11 or more. A 1 or
    // a 20 has no special meaning here.
    l_nResult = l_nCasterLevel + RollD20() < l_nResistance ? 1 : 0;
    // Unlike the checks above, the roll is reported in both outcomes, so the players also see a 0.
    SendResistanceFeedback(l_nResult, l_pCaster, l_pTargetCreature);
    return PushIntResult(a_pCommands, l_nResult);
}

}  // namespace qdsscriptcommands_saves

// The numbers are what the handlers receive as a_nCommand. SavingThrow and TouchAttack tell their
// commands apart by them, so a renumbering has to be carried into those two.
void CQDSScriptCommands::InitializeSaveCommands()
{
    using namespace qdsscriptcommands_saves;
    SetCommand(84, GetCasterLevel, "o");
    // The signature lists the arguments in the order they are popped: o for an object, i for an
    // integer, and after the bar those a script may leave out.
    SetCommand(108, SavingThrow, "oi|io");
    SetCommand(109, SavingThrow, "oi|io");
    SetCommand(110, SavingThrow, "oi|io");
    SetCommand(111, qdsscriptcommands_saves::GetSpellSaveDC, "");
    SetCommand(146, TouchAttack, "o|i");
    SetCommand(147, TouchAttack, "o|i");
    SetCommand(169, ResistSpell, "oo");
}
