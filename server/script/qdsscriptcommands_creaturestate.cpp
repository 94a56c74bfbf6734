// Commands that read and change a creature's state beyond its plain statistics: immortality and
// loot flags, the AI level and its lock, possession, automatic level-up, feat uses, the attack count
// override, the movement-rate factor, restoration and the whirlwind attack.
#include <algorithm>
#include <cmath>

#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdgameobject.h"
#include "gamerules/qdrules.h"
#include "platform/crtrand.h"
#include "scriptvm/virtualmachine.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "serverobject/qdsactionnode.h"
#include "serverobject/qdsobject.h"
#include "serverobject/serveraimaster.h"
#include "serverscript/qdsscriptcommands.h"
#include "serverstats/qdscombatround.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsitem.h"
#include "tavbase/tlktable.h"

namespace qdsscriptcommands_creaturestate {

using Commands = CQDSScriptCommands;

// These numbers are handed unchanged to actions, item slots, feats, feedback messages, events and
// animations, so each must match what its receiver expects; nothing in the handlers checks them.
constexpr uint32_t kActionExamine = 61;
constexpr uint32_t kSlotRightHand = 0x10;
constexpr uint16_t kFeatWhirlwind = 867;
constexpr uint16_t kStringFeedback = 242;
constexpr int32_t kAttackListEvent = 26;
constexpr int32_t kWhirlwindAnimation = 92;
constexpr int32_t kWhirlwindPause = 3100;
// A blow's delay is this value plus a random part below kWhirlwindBlowSpread, so blows fall
// between 500 and 1999.
constexpr int32_t kWhirlwindBlowDelay = 500;
constexpr int32_t kWhirlwindBlowSpread = 1500;
// 255 is also what -1 becomes when cut down to a byte, so a script that passes -1 for the class
// means the same as one that leaves it out.
constexpr uint8_t kNoClass = 255;
constexpr uint8_t kNoPackage = 255;

CServerTavApp* App() { return GetServerTavApp(); }

// Resolves the id anew on each call and gives null when there is no server application or it finds
// no creature. Every handler that starts from an id has to test the result; a null there is an
// ordinary case and not a script error.
CQDSCreature* Creature(uint32_t a_oidCreature)
{
    CServerTavApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetCreatureById(a_oidCreature) : nullptr;
}

// Null when no server application exists, so callers test it before they queue events or move a
// creature to another level.
CServerAIMaster* AIMaster()
{
    CServerTavApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetServerAIMaster() : nullptr;
}

// Turns the machine's push result into a command return code, which lets a handler end with a
// single return. The push must be the last thing a handler does, since its failure becomes the
// failure of the command.
int32_t PushInt(Commands* a_pCommands, int32_t a_nValue)
{
    return a_pCommands->GetVM()->PushInteger(a_nValue) ? Commands::kOk : Commands::kPushFailed;
}

// The commands of one creature argument and an integer answer (0 without a creature unless said).
int32_t CreatureQuery(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    uint32_t l_oidCreature = Commands::kInvalidObject;
    if (!a_pCommands->GetVM()->PopObject(l_oidCreature)) {
        return Commands::kPopFailed;
    }
    CQDSCreature* l_pCreature = Creature(l_oidCreature);
    // One test covers both pointers, so the cases below use the creature and its statistics
    // without checking again. A creature without statistics is therefore answered like a missing
    // one, even for commands such as 708 that read only the creature.
    CQDSCreatureStats* l_pStats = l_pCreature != nullptr ? l_pCreature->m_pStats : nullptr;
    if (l_pStats == nullptr) {
        // Package 0 counts as a real package, as AutoLevelUp shows by using 255 for none, so 766
        // needs an answer other than 0 here.
        return PushInt(a_pCommands, a_nCommand == 766 ? kNoPackage : 0);
    }
    int32_t l_nValue = 0;
    switch (a_nCommand) {
    case 699: l_nValue = l_pStats->GetBaseAttackBonus(0); break;
    case 708: l_nValue = l_pCreature->m_bImmortal; break;
    case 712: l_nValue = l_pCreature->m_nAILevel; break;
    case 714: l_nValue = l_pCreature->GetIsPossessedFamiliar() ? 1 : 0; break;
    case 737:
        // Three separate sources add up and the total is held to a percentage: 60 from effects, 35
        // from armor and 15 from a shield make 110 and answer 100, while a negative total answers
        // 0.
        l_nValue = std::clamp(static_cast<int32_t>(l_pStats->m_nArcaneSpellFailureEffects) +
                                  l_pStats->m_nArcaneSpellFailureArmor + l_pStats->m_nArcaneSpellFailureShield,
                              0, 100);
        break;
    case 741: l_nValue = l_pCreature->m_bLootable; break;
    // The stored associate type counts only while the creature has a master; without one the
    // answer is 0 whatever the field still holds.
    case 748: l_nValue = l_pCreature->m_oidMaster != Commands::kInvalidObject ? l_pCreature->m_nAssociateType : 0; break;
    case 749: l_nValue = l_pStats->GetSpellResistance(); break;
    case 766: l_nValue = l_pStats->m_nStartingPackage; break;
    case 773: {
        CQDSItem* l_pItem = l_pCreature->m_pEquippedItems != nullptr
                                ? l_pCreature->m_pEquippedItems->GetItemInSlot(kSlotRightHand)
                                : nullptr;
        // All four conditions must hold: the creature's own flag is exactly 1, something is in the
        // right hand, and that item is neither cursed nor barred from being dropped. An empty
        // hand, or a creature without equipment, answers 0.
        l_nValue = l_pCreature->m_bDisarmable == 1 && l_pItem != nullptr && l_pItem->m_bCursed == 0 &&
                           l_pItem->m_bDropable == 1
                       ? 1
                       : 0;
        break;
    }
    // Each of the ten command numbers registered for this handler has a case above; a number added
    // to the registration alone would end here and answer 0.
    default: break;
    }
    return PushInt(a_pCommands, l_nValue);
}

// Stores the script's number as it is, without reducing it to 0 or 1, and command 708 hands the
// same number back. An id that names no creature is passed over quietly with kOk.
int32_t SetImmortal(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidCreature = Commands::kInvalidObject;
    int32_t l_nValue = 0;
    // Both arguments come off the stack before the creature is looked up. Returning early between
    // the two pops would leave the integer behind for whatever reads the stack next.
    if (!l_pVM->PopObject(l_oidCreature) || !l_pVM->PopInteger(l_nValue)) {
        return Commands::kPopFailed;
    }
    if (CQDSCreature* l_pCreature = Creature(l_oidCreature)) {
        l_pCreature->m_bImmortal = l_nValue;
    }
    return Commands::kOk;
}

int32_t SetLootable(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidCreature = Commands::kInvalidObject;
    int32_t l_nValue = 0;
    if (!l_pVM->PopObject(l_oidCreature) || !l_pVM->PopInteger(l_nValue)) {
        return Commands::kPopFailed;
    }
    CQDSCreature* l_pCreature = Creature(l_oidCreature);
    // Dead or dying creatures, player characters and possessed familiars keep the flag they have.
    // The script gets no sign of the refusal, because the command has no answer and still returns
    // kOk.
    if (l_pCreature == nullptr || l_pCreature->IsDead() || l_pCreature->IsDying() ||
        l_pCreature->m_bPlayerCharacter != 0 || l_pCreature->GetIsPossessedFamiliar()) {
        return Commands::kOk;
    }
    l_pCreature->m_bLootable = l_nValue;
    return Commands::kOk;
}

// The level the AI master would give the creature by itself: a player's associate is always near
// a player; otherwise fighting, or players in its area, keep it awake.
bool ChooseAILevel(CQDSCreature& a_creature, int32_t& r_nLevel)
{
    // Having a master decides the matter before combat or area are looked at, so an associate
    // never reaches the tests further down.
    if (a_creature.m_oidMaster != Commands::kInvalidObject) {
        CQDSCreature* l_pMaster = Creature(a_creature.m_oidMaster);
        if (l_pMaster == nullptr || l_pMaster->m_pStats == nullptr || l_pMaster->m_pStats->m_bIsPC != 1) {
            // The master is gone or is no player. r_nLevel stays untouched and the caller must not
            // use it; SetAILevel then leaves the creature at its present level.
            return false;
        }
        r_nLevel = 3;
        return true;
    }
    CQDSArea* l_pArea = a_creature.GetArea();
    // A creature that is in no area gets 2 like a fighting one, and testing for null here is what
    // allows the area's player count to be read below.
    if (a_creature.m_bInCombat == 1 || l_pArea == nullptr) {
        r_nLevel = 2;
    } else {
        // A peaceful creature in an area with two players gets 1, and in an area without players
        // 0.
        r_nLevel = l_pArea->m_nPlayersInArea > 0 ? 1 : 0;
    }
    return true;
}

// Works in two ways: -1 gives the creature back to automatic control and picks a level at once
// through ChooseAILevel, while other values fix the level and lock it. Player characters and
// possessed familiars are left alone in both.
int32_t SetAILevel(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidCreature = Commands::kInvalidObject;
    int32_t l_nLevel = 0;
    if (!l_pVM->PopObject(l_oidCreature) || !l_pVM->PopInteger(l_nLevel)) {
        return Commands::kPopFailed;
    }
    CQDSCreature* l_pCreature = Creature(l_oidCreature);
    if (l_pCreature == nullptr || l_pCreature->m_bPlayerCharacter != 0 || l_pCreature->GetIsPossessedFamiliar()) {
        return Commands::kOk;
    }
    CServerAIMaster* l_pMaster = AIMaster();
    // Has to be tested before the clamp further down, which would turn -1 into level 0 and lock
    // the creature there.
    if (l_nLevel == -1) {
        // The lock is released even when no level can be chosen or there is no AI master, so
        // automatic changes may move the creature from now on.
        l_pCreature->m_bAIListFlag = 0;
        int32_t l_nChosen = 0;
        if (l_pMaster != nullptr && ChooseAILevel(*l_pCreature, l_nChosen)) {
            l_pMaster->SetAILevel(l_pCreature, l_nChosen);
        }
        return Commands::kOk;
    }
    // Leaves before the lock is touched: without an AI master the level cannot change, and a lock
    // from an earlier call stays as it was.
    if (l_pMaster == nullptr) {
        return Commands::kOk;
    }
    // The lock keeps the level against the area's automatic changes, not against the script that
    // set it: a later call moves the creature again.
    l_pCreature->m_bAIListFlag = 0;
    // Out-of-range levels are pulled in and not refused: 9 becomes 3 and -5 becomes 0.
    l_pMaster->SetAILevel(l_pCreature, std::clamp(l_nLevel, 0, 3));
    // Goes up only after the AI master has moved the creature; raised earlier, it would be in
    // force during the very change it is meant to follow.
    l_pCreature->m_bAIListFlag = 1;
    return Commands::kOk;
}

// Levels the creature by one step and answers with GetLevel(0), or with 0 when there is no
// creature, no statistics or the level-up itself fails. A script can therefore repeat the call
// until it gets 0.
int32_t AutoLevelUp(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidCreature = Commands::kInvalidObject;
    int32_t l_nClass = kNoClass;
    int32_t l_nSecond = 0;
    int32_t l_nPackage = kNoPackage;
    // The optional arguments are popped only as far as the count says the script passed them.
    // Those left out keep their starting values: 255 for the class and the package, 0 for the
    // second integer.
    if (!l_pVM->PopObject(l_oidCreature) || (a_nArguments >= 2 && !l_pVM->PopInteger(l_nClass)) ||
        (a_nArguments >= 3 && !l_pVM->PopInteger(l_nSecond)) || (a_nArguments >= 4 && !l_pVM->PopInteger(l_nPackage))) {
        return Commands::kPopFailed;
    }
    CQDSCreature* l_pCreature = Creature(l_oidCreature);
    CQDSCreatureStats* l_pStats = l_pCreature != nullptr ? l_pCreature->m_pStats : nullptr;
    if (l_pStats == nullptr) {
        return PushInt(a_pCommands, 0);
    }
    // Cut to a byte before the comparison, so -1 turns into 255 and selects the class in position
    // 0, just as a missing argument does.
    uint8_t l_nClassId = static_cast<uint8_t>(l_nClass);
    if (l_nClassId == kNoClass) {
        l_nClassId = l_pStats->GetClass(0);
    }
    uint8_t l_nPackageId = static_cast<uint8_t>(l_nPackage);
    // The same rule as for the class: -1 or nothing at all falls back to the creature's starting
    // package.
    if (l_nPackageId == kNoPackage) {
        l_nPackageId = l_pStats->m_nStartingPackage;
    }
    if (!l_pStats->AutoLevelUp(l_nClassId, l_nSecond, l_nPackageId)) {
        return PushInt(a_pCommands, 0);
    }
    // Raised only after the level-up has succeeded, by one for each call: a creature at 3.0 goes
    // to 4.0, and a failed call leaves it at 3.0.
    l_pStats->m_fChallengeRating += 1.0f;
    return PushInt(a_pCommands, l_pStats->GetLevel(0));
}

// Accepts either side of the bond. For a possessed familiar the work is passed to its master,
// since UnpossessFamiliar is called on the possessing creature; for another creature it is called
// directly, provided a player belongs to it.
int32_t Unpossess(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidCreature = Commands::kInvalidObject;
    if (!a_pCommands->GetVM()->PopObject(l_oidCreature)) {
        return Commands::kPopFailed;
    }
    CQDSCreature* l_pCreature = Creature(l_oidCreature);
    if (l_pCreature == nullptr) {
        return Commands::kOk;
    }
    if (l_pCreature->GetIsPossessedFamiliar()) {
        // When the master cannot be found, nothing happens and the familiar keeps its state.
        if (CQDSCreature* l_pMaster = Creature(l_pCreature->m_oidMaster)) {
            l_pMaster->UnpossessFamiliar();
        }
    } else if (App() != nullptr && App()->GetPlayerIdByObjectId(l_oidCreature) != -2) {
        // Reached only when the application knows a player for this object id; -2 is its answer
        // for none.
        l_pCreature->UnpossessFamiliar();
    }
    return Commands::kOk;
}

// Sends the creature the number of a string and not its text. The text is fetched here merely to
// learn whether the number leads to anything.
int32_t SendStringFeedback(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidCreature = Commands::kInvalidObject;
    int32_t l_nStrRef = 0;
    if (!l_pVM->PopObject(l_oidCreature) || !l_pVM->PopInteger(l_nStrRef)) {
        return Commands::kPopFailed;
    }
    CQDSCreature* l_pCreature = Creature(l_oidCreature);
    // A missing creature, a missing string table or a number whose text is empty sends nothing, so
    // no blank message goes out.
    if (l_pCreature == nullptr || g_pTlkTable == nullptr ||
        g_pTlkTable->FetchText(static_cast<uint32_t>(l_nStrRef)).IsEmpty()) {
        return Commands::kOk;
    }
    // Created only after all checks have passed, so the early returns above have nothing to free.
    auto* l_pRecord = new CQDFeedbackMessage;
    l_pRecord->SetInteger(0, l_nStrRef);
    l_pCreature->SendFeedbackMessage(kStringFeedback, l_pRecord, nullptr);
    return Commands::kOk;
}

// Charges the highest feat in the chain of the one named, so a script may name any feat of the
// chain that the creature has and need not know how far it has advanced.
int32_t DecrementFeatUses(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidCreature = Commands::kInvalidObject;
    int32_t l_nFeat = 0;
    if (!l_pVM->PopObject(l_oidCreature) || !l_pVM->PopInteger(l_nFeat)) {
        return Commands::kPopFailed;
    }
    CQDSCreature* l_pCreature = Creature(l_oidCreature);
    CQDSCreatureStats* l_pStats = l_pCreature != nullptr ? l_pCreature->m_pStats : nullptr;
    // The range test must come before the cast to 16 bits: 65541 would otherwise wrap to 5 and
    // take a use from an unrelated feat.
    if (l_pStats == nullptr || l_nFeat < 0 || l_nFeat > 0xffff || l_pStats->HasFeat(static_cast<uint16_t>(l_nFeat)) == 0) {
        return Commands::kOk;
    }
    uint16_t l_nHighest = l_pStats->GetHighestFeatInChain(static_cast<uint16_t>(l_nFeat));
    if (l_nHighest == CQDSCreatureStats::kNoFeat) {
        return Commands::kOk;
    }
    // The two called-shot codes stand for feat 5 in the feat table.
    if (l_nHighest == CQDSCombatRound::kCalledShotLeg || l_nHighest == CQDSCombatRound::kCalledShotArm) {
        l_nHighest = 5;
    }
    l_pStats->DecrementFeatRemainingUses(l_nHighest);
    return Commands::kOk;
}

// The creature that runs the script does the examining, and the argument is only the target. The
// action is queued, not carried out here, and the target id is not checked for existence.
int32_t ExamineObject(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidTarget = Commands::kInvalidObject;
    if (!a_pCommands->GetVM()->PopObject(l_oidTarget)) {
        return Commands::kPopFailed;
    }
    CQDSObject* l_pCaller = a_pCommands->GetCaller();
    // A caller of another kind, such as a door, has no creature side, so the command does nothing
    // for it.
    CQDSCreature* l_pCreature = l_pCaller != nullptr ? l_pCaller->AsServerCreature() : nullptr;
    if (l_pCreature != nullptr) {
        // The parameter is given as the address of a local variable, which is valid only until
        // this function returns.
        l_pCreature->AddAction(kActionExamine, CQDSObject::kNewGroup, {{CQDSActionNode::PARAM_OBJECT, &l_oidTarget}});
    }
    return Commands::kOk;
}

// A missing creature answers 1.0, a value inside the range SetMovementRateFactor allows, so the
// script cannot tell this from a creature whose factor is 1.0.
int32_t GetMovementRateFactor(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidCreature = Commands::kInvalidObject;
    if (!a_pCommands->GetVM()->PopObject(l_oidCreature)) {
        return Commands::kPopFailed;
    }
    CQDSCreature* l_pCreature = Creature(l_oidCreature);
    const float l_fFactor = l_pCreature != nullptr ? l_pCreature->m_fMovementRateFactor : 1.0f;
    return a_pCommands->GetVM()->PushFloat(l_fFactor) ? Commands::kOk : Commands::kPushFailed;
}

// Holds the factor between 0.1 and 2.0: 0 or a negative number becomes 0.1, 1.5 is kept and 5
// becomes 2.0. The stored factor therefore never reaches zero through this command.
int32_t SetMovementRateFactor(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidCreature = Commands::kInvalidObject;
    float l_fFactor = 1.0f;
    if (!l_pVM->PopObject(l_oidCreature) || !l_pVM->PopFloat(l_fFactor)) {
        return Commands::kPopFailed;
    }
    if (CQDSCreature* l_pCreature = Creature(l_oidCreature)) {
        // NaN fails every comparison and so lands on the lower bound.
        l_pCreature->m_fMovementRateFactor = !(l_fFactor >= 0.1f) ? 0.1f : std::min(l_fFactor, 2.0f);
    }
    return Commands::kOk;
}

// Takes no argument and reads the calling creature. m_nSpellClass is a position in the creature's
// list of classes, which GetClass turns into the class id. A caller that is no creature, or has no
// statistics, answers 255.
int32_t GetLastSpellClass(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CQDSObject* l_pCaller = a_pCommands->GetCaller();
    CQDSCreature* l_pCreature = l_pCaller != nullptr ? l_pCaller->AsServerCreature() : nullptr;
    const int32_t l_nClass = l_pCreature != nullptr && l_pCreature->m_pStats != nullptr
                                 ? l_pCreature->m_pStats->GetClass(l_pCreature->m_nSpellClass)
                                 : kNoClass;
    return PushInt(a_pCommands, l_nClass);
}

// Serves two commands: 755 sets the override and 756 clears it.
int32_t SetBaseAttacks(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    int32_t l_nAttacks = 0;
    uint32_t l_oidCreature = Commands::kInvalidObject;
    // Only 755 carries a number, and it comes before the object. For 756 the first test is false
    // at once, so no integer is popped and the object is still on top.
    if ((a_nCommand == 755 && !l_pVM->PopInteger(l_nAttacks)) || !l_pVM->PopObject(l_oidCreature)) {
        return Commands::kPopFailed;
    }
    CQDSCreature* l_pCreature = Creature(l_oidCreature);
    if (l_pCreature != nullptr && l_pCreature->m_pStats != nullptr) {
        // Zero means no override, which is why the clamp starts at 1: a script that passes 0 to
        // 755 gets 1 attack and does not clear the override. A request for 9 gives 6.
        l_pCreature->m_pStats->m_nAttackCountOverride =
            a_nCommand == 755 ? static_cast<uint8_t>(std::clamp(l_nAttacks, 1, 6)) : 0;
    }
    return Commands::kOk;
}

// Counts entries and not mere presence: with the effects A, B and A attached, asking for A answers
// 2. A missing creature answers 0.
int32_t CountAreaEffect(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidCreature = Commands::kInvalidObject;
    uint32_t l_oidEffect = Commands::kInvalidObject;
    if (!l_pVM->PopObject(l_oidCreature) || !l_pVM->PopObject(l_oidEffect)) {
        return Commands::kPopFailed;
    }
    int32_t l_nCount = 0;
    if (CQDSCreature* l_pCreature = Creature(l_oidCreature)) {
        for (int32_t i = 0; i < l_pCreature->m_aAttachedAreaEffects.num; ++i) {
            l_nCount += l_pCreature->m_aAttachedAreaEffects[i] == l_oidEffect ? 1 : 0;
        }
    }
    return PushInt(a_pCommands, l_nCount);
}

int32_t Restore(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidCreature = Commands::kInvalidObject;
    if (!a_pCommands->GetVM()->PopObject(l_oidCreature)) {
        return Commands::kPopFailed;
    }
    CQDSCreature* l_pCreature = Creature(l_oidCreature);
    // Dead creatures are left as they are; this command does not bring them back.
    if (l_pCreature == nullptr || l_pCreature->m_pStats == nullptr || l_pCreature->IsDead()) {
        return Commands::kOk;
    }
    // Actions and effects go first because the steps below read the creature's state: the hit
    // point maximum and the encumbrance are then taken without the removed effects.
    l_pCreature->ClearAllActions();
    l_pCreature->RemoveSustainedEffects();
    l_pCreature->RemoveTemporaryEffects();
    // Readies the ten spell levels 0 to 9, one call each, whether or not the creature has spells
    // of that level.
    for (uint8_t l_nLevel = 0; l_nLevel <= 9; ++l_nLevel) {
        l_pCreature->m_pStats->ReadySpellLevel(l_nLevel);
    }
    // Sets the hit points outright to the current maximum, so this also takes away any points
    // above it.
    l_pCreature->m_nCurrentHitPoints = l_pCreature->GetMaxHitPoints(1);
    l_pCreature->RestoreItemUses();
    l_pCreature->m_pStats->ResetFeatUses();
    l_pCreature->m_pStats->ReadyAllSpellLikeAbilities();
    l_pCreature->UpdateEncumbranceState(1);
    return Commands::kOk;
}

// Whether the whirlwinding creature strikes the other one.
bool IsWhirlwindVictim(CQDSCreature& a_attacker, CQDSCreature& a_victim, CQDSArea& a_area, float a_fReach,
                       int32_t a_nImproved)
{
    // The cheap refusals come first: the attacker itself, anyone whose reaction value is not 2,
    // the dead and dungeon masters. A victim without statistics is not ruled out by the last test.
    if (&a_victim == &a_attacker || a_attacker.GetReactionType(a_victim.m_idSelf) != 2 || a_victim.IsDead() ||
        (a_victim.m_pStats != nullptr && a_victim.m_pStats->m_bIsDM != 0)) {
        return false;
    }
    const float l_fDx = a_victim.m_vPosition[0] - a_attacker.m_vPosition[0];
    const float l_fDy = a_victim.m_vPosition[1] - a_attacker.m_vPosition[1];
    const float l_fDz = a_victim.m_vPosition[2] - a_attacker.m_vPosition[2];
    // The gap runs from edge to edge, not from center to center. Two creatures 5.0 apart with
    // personal spaces of 0.5 and 1.0 have a gap of 3.5, which is within a reach of 4.0 but not of
    // 2.0. Overlapping creatures get a negative gap and pass.
    const float l_fGap = std::sqrt(l_fDx * l_fDx + l_fDy * l_fDy + l_fDz * l_fDz) - a_attacker.GetPersonalSpace() -
                         a_victim.GetPersonalSpace();
    // Written as a negation so that a gap that is not a number is refused; a plain "greater than"
    // test would let it through.
    if (!(l_fGap <= a_fReach)) {
        return false;
    }
    // The improved form strikes everyone within its reach and skips the line of sight.
    if (a_nImproved == 1) {
        return true;
    }
    // The line-of-sight call needs somewhere to write these two, but only its return value counts
    // here.
    float l_vHit[3] = {0.0f, 0.0f, 0.0f};
    uint32_t l_oidDoor = Commands::kInvalidObject;
    // Both ends of the line are raised by 1.0 so that it does not run along the ground between the
    // two positions.
    return a_area.TestLineOfSight(a_attacker.m_vPosition[0], a_attacker.m_vPosition[1], a_attacker.m_vPosition[2] + 1.0f,
                                  a_victim.m_vPosition[0], a_victim.m_vPosition[1], a_victim.m_vPosition[2] + 1.0f,
                                  l_vHit, &l_oidDoor, Commands::kInvalidObject, Commands::kInvalidObject, 1) == 1;
}

// Strikes each enemy in reach directly, then pauses the combat round and rebuilds its attacks. The
// caller is the attacker.
int32_t Whirlwind(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    int32_t l_nIgnored = 0;
    int32_t l_nImproved = 0;
    // The first integer has no use here, but it must be popped to get at the second, which selects
    // the improved form.
    if (!l_pVM->PopInteger(l_nIgnored) || !l_pVM->PopInteger(l_nImproved)) {
        return Commands::kPopFailed;
    }
    CQDSObject* l_pCaller = a_pCommands->GetCaller();
    CQDSCreature* l_pCreature = l_pCaller != nullptr ? l_pCaller->AsServerCreature() : nullptr;
    // The round, the statistics and the feat are required, and a ranged weapon rules the attack
    // out. In each of these cases the command ends before the round is touched.
    if (l_pCreature == nullptr || l_pCreature->m_pStats == nullptr || l_pCreature->m_pCombatRound == nullptr ||
        l_pCreature->HasRangedWeapon() != 0 || l_pCreature->m_pStats->HasFeat(kFeatWhirlwind) == 0) {
        return Commands::kOk;
    }
    CQDSCombatRound& r_round = *l_pCreature->m_pCombatRound;
    // Any nonzero value gives the long reach, whereas the victim test drops the line of sight only
    // for exactly 1.
    const float l_fReach = l_nImproved != 0 ? 4.0f : 2.0f;
    if (CQDSArea* l_pArea = l_pCreature->GetArea()) {
        const float l_fScan = g_pRules != nullptr ? g_pRules->m_fCreatureScanDistance : 0.0f;
        const float l_fX = l_pCreature->m_vPosition[0];
        int32_t l_nIndex = 0;
        // The loop relies on the area's objects being ordered by their x coordinate. For an
        // attacker at x 50 and a scan distance of 10 it starts at the index found for 40 and stops
        // at the first creature beyond 60. Without that order, creatures in reach would be missed.
        if (l_pArea->FindObjectIndex(l_fX - l_fScan, l_nIndex)) {
            for (int32_t i = l_nIndex; i < l_pArea->m_aGameObjects.num; ++i) {
                CQDSCreature* l_pOther = Creature(l_pArea->m_aGameObjects[i]);
                // Doors, items and other objects are skipped before any position is read, so they
                // cannot end the loop.
                if (l_pOther == nullptr) {
                    continue;
                }
                if (l_pOther->m_vPosition[0] > l_fX + l_fScan) {
                    break;
                }
                if (IsWhirlwindVictim(*l_pCreature, *l_pOther, *l_pArea, l_fReach, l_nImproved)) {
                    // The attack is entered in the round before it is resolved. The delay given to
                    // the resolution is random: a draw of 1700 leaves 200 after the division by
                    // 1500, and 500 more makes 700.
                    r_round.AddWhirlwindAttack(l_pOther->m_idSelf, l_nImproved);
                    // Each blow lands at its own moment of the spin; resolving it makes the
                    // victim the attack target.
                    l_pCreature->ResolveSingleAttack(l_pOther->m_idSelf,
                                                     qdv::CrtRand() % kWhirlwindBlowSpread + kWhirlwindBlowDelay);
                }
            }
        }
    }
    // From here on everything also happens when nobody was struck or the attacker is in no area:
    // the spin is shown and costs its time all the same.
    l_pCreature->SetCombatState(1);
    l_pCreature->BroadcastAttackList(1);
    if (CServerAIMaster* l_pMaster = AIMaster()) {
        // The creature is both sender and receiver, and the event carries no data.
        l_pMaster->AddEventAfterDelay(0, 3000, l_pCreature->m_idSelf, l_pCreature->m_idSelf, kAttackListEvent, nullptr);
    }
    l_pCreature->SetAnimation(kWhirlwindAnimation);
    // The pause and the cut in the round's length use the same constant, so the time spent
    // spinning is taken out of the round. Changing one without the other would put the two out of
    // step.
    r_round.SetRoundPaused(1, l_pCreature->m_idSelf);
    r_round.SetPauseTimer(kWhirlwindPause, 0);
    r_round.DecrementRoundLength(kWhirlwindPause, 0);
    // The old round is emptied before the new one is planned: attacks and scheduled actions go,
    // counting restarts at 0, and only then is the number of attacks worked out again.
    r_round.ResetAttacks();
    r_round.ClearScheduledActions();
    r_round.SetCurrentAttack(0);
    r_round.CalculateNumberOfAttacks();
    // Has to follow the loop over the victims, because resolving a blow changes the attack target.
    // The attacks thus go on against the last creature struck, or against the earlier target when
    // nobody was in reach.
    l_pCreature->AddAttackActions(l_pCreature->m_oidAttackTarget, 0, 0, 1);
    return Commands::kOk;
}

}  // namespace qdsscriptcommands_creaturestate

void CQDSScriptCommands::InitializeCreatureStateCommands()
{
    using namespace qdsscriptcommands_creaturestate;
    // One handler serves all these numbers and tells them apart by the number it is given.
    for (const int32_t l_nCommand : {699, 708, 712, 714, 737, 741, 748, 749, 766, 773}) {
        SetCommand(l_nCommand, CreatureQuery, "o");
    }
    // The letters give the argument types in the order the handler pops them: o an object, i an
    // integer, f a float. What follows a bar may be left out, and the handler then has to look at
    // the argument count. A signature and its pops must be changed together.
    SetCommand(700, SetImmortal, "oi");
    SetCommand(704, AutoLevelUp, "o|iii");
    SetCommand(709, Whirlwind, "ii");
    SetCommand(713, SetAILevel, "oi");
    SetCommand(715, Unpossess, "o");
    SetCommand(717, SendStringFeedback, "oi");
    SetCommand(718, DecrementFeatUses, "oi");
    SetCommand(738, ExamineObject, "o");
    SetCommand(740, SetLootable, "oi");
    SetCommand(742, GetMovementRateFactor, "o");
    SetCommand(743, SetMovementRateFactor, "of");
    SetCommand(754, GetLastSpellClass, "");
    // The integer comes before the object here, unlike in the other commands that set a value on a
    // creature.
    SetCommand(755, SetBaseAttacks, "io");
    SetCommand(756, SetBaseAttacks, "o");
    SetCommand(768, CountAreaEffect, "oo");
    SetCommand(775, Restore, "o");
}
