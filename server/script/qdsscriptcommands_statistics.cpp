// Commands that read and change a creature's statistics: abilities, skills and feats, classes,
// saving throws, alignment, race, deity and subrace, familiar and companion data, modes and
// immunities, and the rolls scripts make for skill checks and damage after a saving throw.
#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdgameobject.h"
#include "gamerules/qdrace.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdskill.h"
#include "scriptvm/virtualmachine.h"
#include "servercreature/qdscreature.h"
#include "serverobject/gameeffect.h"
#include "serverobject/qdsobject.h"
#include "serverscript/qdsscriptcommands.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsfaction.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverworld/qdsplaceable.h"

namespace qdsscriptcommands_statistics {

using Commands = CQDSScriptCommands;
constexpr uint32_t kInvalid = CQDSScriptCommands::kInvalidObject;

constexpr uint8_t kAbilities = 6;
// Races 0 to 6 count as player races for command 312; the test there has no lower bound of its
// own.
constexpr int32_t kLastPlayerRace = 6;
// The answer of GetHighestFeatInChain that the callers treat as no feat. They must test for it
// before asking about uses.
constexpr uint16_t kNoFeat = 65535;
constexpr int32_t kImmunityTypes = 32;
// Feats that take damage away on a successful reflex save, and on a failed one the second.
constexpr uint16_t kFeatImprovedEvasion = 212;
constexpr uint16_t kFeatEvasion = 206;
constexpr uint16_t kFeatTrueSeeing = 240;
constexpr uint16_t kEffectSaveVisual = 30;
// The highest skill number command 689 accepts. Command 315 has a wider range and takes numbers up
// to 65535.
constexpr int32_t kMaxSkill = 254;

int32_t PushInt(Commands* a_pCommands, int32_t a_nValue)
{
    return a_pCommands->GetVM()->PushInteger(a_nValue) != 0 ? Commands::kOk : Commands::kPushFailed;
}

CQDSCreatureStats* StatsOf(CQDSCreature* a_pCreature)
{
    return a_pCreature != nullptr ? a_pCreature->m_pStats : nullptr;
}

// Expects non-null statistics; its caller has tested them already. A race outside the rules' list,
// or rules that are not loaded, gives no adjustment.
int8_t RaceAdjustment(const CQDSCreatureStats* a_pStats, uint8_t a_nAbility)
{
    if (g_pRules == nullptr || a_pStats->m_nRace >= g_pRules->m_nNumRaces) {
        return 0;
    }
    const CQDRace& l_race = g_pRules->m_lstRaces[a_pStats->m_nRace];
    // The order of this list fixes what the script's ability numbers mean: 0 strength, 1
    // dexterity, 2 constitution, 3 intelligence, 4 wisdom, 5 charisma. It must not be reordered.
    const int8_t l_aAdjust[kAbilities] = {l_race.m_nSTRAdjust, l_race.m_nDEXAdjust, l_race.m_nCONAdjust,
                                           l_race.m_nINTAdjust, l_race.m_nWISAdjust, l_race.m_nCHAAdjust};
    return a_nAbility < kAbilities ? l_aAdjust[a_nAbility] : 0;
}

// 139: an ability score, with base the stored score plus the race's adjustment.
int32_t GetAbilityScore(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    uint32_t l_oid = kInvalid;
    int32_t l_nAbility = 0;
    int32_t l_bBase = 0;
    // The third argument is popped only if the script passed it. Otherwise l_bBase stays 0 and the
    // score comes from GetAbilityStat.
    if (!a_pCommands->GetVM()->PopObject(l_oid) || !a_pCommands->GetVM()->PopInteger(l_nAbility) ||
        (a_nArguments > 2 && !a_pCommands->GetVM()->PopInteger(l_bBase))) {
        return Commands::kPopFailed;
    }
    CQDSCreatureStats* l_pStats = StatsOf(Commands::GetCreature(l_oid));
    if (l_pStats == nullptr || l_nAbility < 0 || l_nAbility >= kAbilities) {
        return PushInt(a_pCommands, 0);
    }
    const auto l_nAbilityIndex = static_cast<uint8_t>(l_nAbility);
    if (l_bBase != 0) {
        // A stored 16 with a racial adjustment of -2 answers 14. GetAbilityStat is not consulted
        // on this path.
        return PushInt(a_pCommands, l_pStats->m_aAbilityScores[l_nAbilityIndex] + RaceAdjustment(l_pStats, l_nAbilityIndex));
    }
    return PushInt(a_pCommands, l_pStats->GetAbilityStat(l_nAbilityIndex));
}

// Commands of (int, object): the integer first.
bool PopIntObject(Commands* a_pCommands, int32_t& r_nValue, CQDSCreatureStats*& r_pStats, CQDSCreature** r_ppCreature = nullptr)
{
    uint32_t l_oid = kInvalid;
    if (!a_pCommands->GetVM()->PopInteger(r_nValue) || !a_pCommands->GetVM()->PopObject(l_oid)) {
        return false;
    }
    CQDSCreature* l_pCreature = Commands::GetCreature(l_oid);
    // An object that is not a creature is no failure here: the result is still true, with null
    // statistics. Callers have to test both, false for a broken stack and null for nobody to ask.
    r_pStats = StatsOf(l_pCreature);
    if (r_ppCreature != nullptr) {
        *r_ppCreature = l_pCreature;
    }
    return true;
}

// 331 ability modifier, 285 feat with uses left, 286 usable skill, 341-343 classes and levels.
int32_t IntObjectQuery(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    int32_t l_nValue = 0;
    CQDSCreatureStats* l_pStats = nullptr;
    if (!PopIntObject(a_pCommands, l_nValue, l_pStats)) {
        return Commands::kPopFailed;
    }
    if (l_pStats == nullptr) {
        // 341 answers with a class number, and 0 is a class number too, so 255 stands for none.
        // The other commands of this handler can use 0 for that.
        return PushInt(a_pCommands, a_nCommand == 341 ? 255 : 0);
    }
    switch (a_nCommand) {
    case 331:
        if (l_nValue < 0 || l_nValue >= kAbilities) {
            return PushInt(a_pCommands, 0);
        }
        // Dexterity, number 1, goes through its own method, while the other five share
        // GetAbilityMod.
        return PushInt(a_pCommands, l_nValue == 1 ? l_pStats->GetDEXMod(0)
                                                  : l_pStats->GetAbilityMod(static_cast<uint8_t>(l_nValue)));
    case 285: {
        // The range is tested before the cast to 16 bits. Without it 65536 would become feat 0 and
        // the script would get an answer about the wrong feat.
        if (l_nValue < 0 || l_nValue > 0xffff) {
            return PushInt(a_pCommands, 0);
        }
        // The uses are looked up on the highest feat of the chain, not on the one the script
        // named. DecrementFeatUses charges the same one, so the question and the spending agree.
        const uint16_t l_nFeat = l_pStats->GetHighestFeatInChain(static_cast<uint16_t>(l_nValue));
        return PushInt(a_pCommands, l_nFeat != kNoFeat && l_pStats->HasFeat(l_nFeat) != 0 &&
                                            l_pStats->GetFeatRemainingUses(l_nFeat) != 0
                                        ? 1
                                        : 0);
    }
    case 286:
        return PushInt(a_pCommands, l_nValue >= 0 && l_nValue <= 0xffff &&
                                            l_pStats->CanUseSkill(static_cast<uint16_t>(l_nValue)) == 1
                                        ? 1
                                        : 0);
    case 341:
    case 342: {
        // Scripts number the classes from 1, so position 1 reads entry 0 below. Position 0, or one
        // past the creature's last class, leaves the entry null and answers 0 for a level or 255
        // for a class.
        const bool l_bInside = l_nValue >= 1 && l_nValue <= l_pStats->m_nNumClasses &&
                               l_nValue <= CQDSCreatureStats::kClassEntries;
        const CQDSCreatureClass* l_pEntry = l_bInside ? &l_pStats->m_aClasses[l_nValue - 1] : nullptr;
        if (a_nCommand == 342) {
            return PushInt(a_pCommands, l_pEntry != nullptr ? l_pEntry->m_nLevel : 0);
        }
        // A class number the rules do not list is reported as 255, like an empty position. The
        // level query above does not make this test.
        const bool l_bKnown = l_pEntry != nullptr && g_pRules != nullptr && l_pEntry->m_nClass < g_pRules->m_nNumClasses;
        return PushInt(a_pCommands, l_bKnown ? l_pEntry->m_nClass : 255);
    }
    // Command 343 ends up here: the value is a class number and the answer is the creature's level
    // in it, 0 if no entry matches. Any command registered for this handler without a case of its
    // own would land here too.
    default: {
        int32_t l_nLevel = 0;
        for (int32_t i = 0; i < l_pStats->m_nNumClasses && i < CQDSCreatureStats::kClassEntries; ++i) {
            if (l_pStats->m_aClasses[i].m_nClass == l_nValue) {
                l_nLevel = l_pStats->m_aClasses[i].m_nLevel;
            }
        }
        return PushInt(a_pCommands, l_nLevel);
    }
    }
}

// 315: a skill rank, signed; -1 for no creature.
int32_t GetSkillRank(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    int32_t l_nSkill = 0;
    CQDSCreatureStats* l_pStats = nullptr;
    int32_t l_bBase = 0;
    // The integer and the object come off the stack before the optional base flag, in the order of
    // the registered letters.
    if (!PopIntObject(a_pCommands, l_nSkill, l_pStats) ||
        (a_nArguments > 2 && !a_pCommands->GetVM()->PopInteger(l_bBase))) {
        return Commands::kPopFailed;
    }
    if (l_pStats == nullptr) {
        // The two refusals differ: -1 means there was no creature to ask, while a skill number out
        // of range gives 0, the same as having no ranks.
        return PushInt(a_pCommands, -1);
    }
    if (l_nSkill < 0 || l_nSkill > 0xffff) {
        return PushInt(a_pCommands, 0);
    }
    return PushInt(a_pCommands, l_pStats->GetSkillRank(static_cast<uint16_t>(l_nSkill), nullptr, l_bBase != 0 ? 1 : 0));
}

// The feats that make a creature immune to an immunity type.
bool FeatImmunity(const CQDSCreatureStats* a_pStats, int32_t a_nType)
{
    // Each type lists the feats of which a single one is enough. Type 2, for example, is met by
    // 203, 747 or 214. Types without a case give no immunity through feats, though effects may
    // still do so.
    auto l_has = [a_pStats](uint16_t a_nFeat) { return a_pStats->HasFeat(a_nFeat) != 0; };
    switch (a_nType) {
    case 1: return l_has(216);
    case 2: return l_has(203) || l_has(747) || l_has(214);
    case 3: return l_has(747) || l_has(219) || l_has(209);
    case 4: return l_has(300);
    case 6: return l_has(963) || l_has(894);
    case 12: return l_has(894);
    case 13: return l_has(235);
    case 31: return l_has(896);
    default: return false;
    }
}

// 274: immunity by effects (a plot creature is immune to everything) or by feats.
int32_t GetIsImmune(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    uint32_t l_oid = kInvalid;
    int32_t l_nType = 0;
    uint32_t l_oidVersus = kInvalid;
    if (!a_pCommands->GetVM()->PopObject(l_oid) || !a_pCommands->GetVM()->PopInteger(l_nType) ||
        (a_nArguments > 2 && !a_pCommands->GetVM()->PopObject(l_oidVersus))) {
        return Commands::kPopFailed;
    }
    CQDSCreatureStats* l_pStats = StatsOf(Commands::GetCreature(l_oid));
    // Types run from 1 to 32. The test also keeps the cast to uint8_t below from cutting off a
    // larger number.
    if (l_pStats == nullptr || l_nType < 1 || l_nType > kImmunityTypes) {
        return PushInt(a_pCommands, 0);
    }
    // Effects are asked first and may depend on the opponent. The feat test that follows does not
    // get the opponent, so immunity from a feat holds against anyone.
    if (l_pStats->GetEffectImmunity(static_cast<uint8_t>(l_nType), Commands::GetCreature(l_oidVersus)) != 0) {
        return PushInt(a_pCommands, 1);
    }
    return PushInt(a_pCommands, FeatImmunity(l_pStats, l_nType) ? 1 : 0);
}

// Translations of the special attack last received.
int32_t SpecialAttackKind(uint16_t a_nFeat)
{
    // Feats 204, 866 and 899 give the same kind, so a script cannot tell them apart. A feat that
    // is not listed gives 0.
    switch (a_nFeat) {
    case 9: return 4;
    case 16: return 5;
    case 17: return 7;
    case 23: return 6;
    case 30: return 10;
    case 31: return 3;
    case 39: return 8;
    case 204: case 866: case 899: return 9;
    case 65000: return 1;
    case 65001: return 2;
    default: return 0;
    }
}
int32_t AttackKind(uint8_t a_nKind)
{
    // Kinds 1 to 3 pass unchanged and 5 to 11 move down by one, so 5 becomes 4 and 11 becomes 10.
    // Kind 4 and whatever lies outside these ranges become 0, which leaves no gap in the numbers
    // scripts see.
    if (a_nKind >= 1 && a_nKind <= 3) {
        return a_nKind;
    }
    return a_nKind >= 5 && a_nKind <= 11 ? a_nKind - 1 : 0;
}

// One integer about the object argument.
int32_t ObjectInteger(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    uint32_t l_oid = kInvalid;
    if (!a_pCommands->GetVM()->PopObject(l_oid)) {
        return Commands::kPopFailed;
    }
    // The object is looked up once and then tried as a creature, a door and a placeable. Pointers
    // of the kinds it is not stay null, and each case below picks its answer, or its value for
    // none, from them.
    CQDSObject* l_pObject = Commands::GetWorldObject(l_oid);
    CQDSCreature* l_pCreature = l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
    CQDSCreatureStats* l_pStats = StatsOf(l_pCreature);
    CQDSDoor* l_pDoor = l_pObject != nullptr ? l_pObject->AsServerDoor() : nullptr;
    CQDSPlaceable* l_pPlaceable = l_pObject != nullptr ? l_pObject->AsServerPlaceable() : nullptr;
    switch (a_nCommand) {
    case 312: return PushInt(a_pCommands, l_pStats != nullptr && l_pStats->m_nRace <= kLastPlayerRace ? 1 : 0);
    case 358: return PushInt(a_pCommands, l_pStats != nullptr ? l_pStats->m_nGender : -1);
    case 491:
    case 492:
    case 493: {
        if (l_pStats != nullptr) {
            const int32_t l_nSave = a_nCommand == 491   ? l_pStats->GetFortSavingThrow(0)
                                    : a_nCommand == 492 ? l_pStats->GetWillSavingThrow(0)
                                                        : l_pStats->GetReflexSavingThrow(0);
            // The narrowing reads the low byte of the save as a signed number, so a result of 255
            // becomes -1.
            return PushInt(a_pCommands, static_cast<int8_t>(l_nSave));
        }
        // Doors and placeables have no statistics, so their saves are read straight from stored
        // fields. An object of no such kind answers 0.
        if (l_pDoor != nullptr) {
            return PushInt(a_pCommands, a_nCommand == 491 ? l_pDoor->m_nFortitude
                                        : a_nCommand == 492 ? l_pDoor->m_nWill
                                                            : l_pDoor->m_nReflex);
        }
        if (l_pPlaceable != nullptr) {
            return PushInt(a_pCommands, a_nCommand == 491 ? l_pPlaceable->m_nFortitude
                                        : a_nCommand == 492 ? l_pPlaceable->m_nWill
                                                            : l_pPlaceable->m_nReflex);
        }
        return PushInt(a_pCommands, 0);
    }
    case 495: return PushInt(a_pCommands, l_pStats != nullptr ? l_pStats->m_nAge : 0);
    case 496: return PushInt(a_pCommands, l_pStats != nullptr ? l_pStats->m_nMovementRate : 0);
    // The familiar and companion types use 255 for no creature, unlike the age and movement rate
    // above, which use 0.
    case 497: return PushInt(a_pCommands, l_pStats != nullptr ? l_pStats->m_nFamiliarType : 255);
    case 498: return PushInt(a_pCommands, l_pStats != nullptr ? l_pStats->m_nCompanionType : 255);
    case 577:
        // Here -1 marks an object with no appearance to report, as 0 could be a real appearance
        // number. The order of the tests does not matter for an object of a single kind.
        return PushInt(a_pCommands, l_pStats != nullptr  ? static_cast<int32_t>(l_pStats->m_nAppearanceType)
                                    : l_pPlaceable != nullptr ? static_cast<int32_t>(l_pPlaceable->m_nAppearance)
                                    : l_pDoor != nullptr    ? static_cast<int32_t>(l_pDoor->m_nAppearance)
                                                            : -1);
    case 574: return PushInt(a_pCommands, l_pCreature != nullptr ? l_pCreature->m_nStealthMode : 0);
    case 575: {
        if (l_pCreature == nullptr) {
            return PushInt(a_pCommands, 0);
        }
        // The feat comes before everything else, so a creature that has it answers 1 whatever its
        // detect mode or animation.
        if (l_pStats != nullptr && l_pStats->HasFeat(kFeatTrueSeeing) != 0) {
            return PushInt(a_pCommands, 1);
        }
        // While m_nAnimation is 0 the answer is 1 or 2: a detect mode of 1 stays 1, and another
        // mode, 0 included, becomes 2. With a different animation the stored mode is passed on as
        // it is.
        if (l_pCreature->m_nAnimation == 0) {
            return PushInt(a_pCommands, l_pCreature->m_nDetectMode == 1 ? 1 : 2);
        }
        return PushInt(a_pCommands, l_pCreature->m_nDetectMode);
    }
    case 576: return PushInt(a_pCommands, l_pCreature != nullptr ? l_pCreature->m_nSpecialMode : 0);
    case 317:
        // The last special attack counts only while the creature is in combat. Out of combat the
        // answer is 0, even though the field may still hold an older feat.
        return PushInt(a_pCommands, l_pCreature != nullptr && l_pCreature->m_bInCombat != 0
                                        ? SpecialAttackKind(l_pCreature->m_nLastSpecialAttackFeat)
                                        : 0);
    case 318:
        // Outside combat this answers with the invalid object id cast to an integer, not with 0 as
        // command 317 does. Scripts have to test the two commands differently.
        return PushInt(a_pCommands, l_pCreature != nullptr && l_pCreature->m_bInCombat != 0
                                        ? AttackKind(l_pCreature->m_nLastSpecialAttackKind)
                                        : static_cast<int32_t>(kInvalid));
    // Command 478 is the one registered for this handler that has no case, so it is answered here.
    // A number added to the registration list without a case would silently get the net effect
    // amount as well.
    default:
        return PushInt(a_pCommands, l_pCreature != nullptr ? l_pCreature->GetNetEffectAmount() : 0);
    }
}

// 494: the challenge rating.
int32_t GetChallengeRating(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oid = kInvalid;
    if (!a_pCommands->GetVM()->PopObject(l_oid)) {
        return Commands::kPopFailed;
    }
    CQDSCreatureStats* l_pStats = StatsOf(Commands::GetCreature(l_oid));
    // Without a creature the answer is 0.0, which a script cannot tell from a creature whose
    // rating really is 0.
    return a_pCommands->GetVM()->PushFloat(l_pStats != nullptr ? l_pStats->m_fChallengeRating : 0.0f) != 0
               ? Commands::kOk
               : Commands::kPushFailed;
}

// 489 deity, 490 subrace, 499 familiar name, 500 companion name.
int32_t GetText(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    uint32_t l_oid = kInvalid;
    if (!a_pCommands->GetVM()->PopObject(l_oid)) {
        return Commands::kPopFailed;
    }
    CQDSCreatureStats* l_pStats = StatsOf(Commands::GetCreature(l_oid));
    // This string is pushed as it was constructed when the id gives no creature, so the script
    // still receives its result.
    CTavString l_sText;
    if (l_pStats != nullptr) {
        l_sText = a_nCommand == 489   ? l_pStats->m_sDeity
                  : a_nCommand == 490 ? l_pStats->m_sSubRace
                  : a_nCommand == 499 ? l_pStats->m_sFamiliarName
                                      : l_pStats->m_sAnimalCompanionName;
    }
    return a_pCommands->GetVM()->PushString(l_sText) != 0 ? Commands::kOk : Commands::kPushFailed;
}

// 722 deity, 721 subrace.
int32_t SetText(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    uint32_t l_oid = kInvalid;
    CTavString l_sText;
    if (!a_pCommands->GetVM()->PopObject(l_oid) || !a_pCommands->GetVM()->PopString(l_sText)) {
        return Commands::kPopFailed;
    }
    // Both strings are written straight into the statistics. An id that gives no creature is
    // passed over without an error, after both arguments have been popped.
    if (CQDSCreatureStats* l_pStats = StatsOf(Commands::GetCreature(l_oid))) {
        (a_nCommand == 722 ? l_pStats->m_sDeity : l_pStats->m_sSubRace) = l_sText;
    }
    return Commands::kOk;
}

// The shift another player character of the party gets: a fifth, at least 1 in its direction.
int32_t PartyShift(int32_t a_nShift)
{
    // Integer division drops the fraction toward zero: 12 gives 2 and -12 gives -2, while 3 and -3
    // both give 0. Those small shifts become 1 and -1 below, so a shift that is not 0 still
    // reaches the party.
    const int32_t l_nFifth = a_nShift / 5;
    if (l_nFifth != 0 || a_nShift == 0) {
        return l_nFifth;
    }
    return a_nShift > 0 ? 1 : -1;
}

// 201: an alignment shift for the creature, and a smaller one for the party's player characters.
int32_t AdjustAlignment(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oid = kInvalid;
    int32_t l_nKind = 0;
    int32_t l_nShift = 0;
    // The party takes part unless the script passes 0, since a missing fourth argument leaves this
    // at 1.
    int32_t l_bParty = 1;
    if (!l_pVM->PopObject(l_oid) || !l_pVM->PopInteger(l_nKind) || !l_pVM->PopInteger(l_nShift) ||
        (a_nArguments > 3 && !l_pVM->PopInteger(l_bParty))) {
        return Commands::kPopFailed;
    }
    CQDSCreature* l_pCreature = Commands::GetCreature(l_oid);
    CQDSCreatureStats* l_pStats = StatsOf(l_pCreature);
    // For a creature flagged m_bIsDM the command does nothing at all, so its party gets no shift
    // either.
    if (l_pStats == nullptr || l_pStats->m_bIsDM != 0) {
        return Commands::kOk;
    }
    const auto l_nMode = static_cast<uint8_t>(l_nKind);
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSFactionManager* l_pFactions = l_pApp != nullptr ? l_pApp->GetFactionManager() : nullptr;
    // The party is the faction the creature belongs to. It stays null if the script ruled the
    // party out or the faction cannot be reached, and then only the creature itself is shifted.
    CQDSFaction* l_pParty = l_bParty != 0 && l_pFactions != nullptr ? l_pFactions->GetFaction(l_pCreature->GetFactionId())
                                                                    : nullptr;
    if (l_pParty == nullptr) {
        l_pStats->AdjustAlignment(l_nMode, l_nShift, l_oid);
        return Commands::kOk;
    }
    const CTavArrayList<uint32_t>& l_members = l_pParty->GetMembers();
    bool l_bSelfDone = false;
    for (int32_t i = 0; i < l_members.num; ++i) {
        CQDSCreatureStats* l_pMember = StatsOf(Commands::GetCreature(l_members[i]));
        if (l_pMember == nullptr) {
            continue;
        }
        // The creature is recognised by its id and gets the whole shift. With a shift of 12, each
        // other listed player character gets 2, and members that are not player characters get
        // none.
        if (l_members[i] == l_oid) {
            l_pMember->AdjustAlignment(l_nMode, l_nShift, l_oid);
            l_bSelfDone = true;
        } else if (l_pMember->m_bIsPC == 1) {
            l_pMember->AdjustAlignment(l_nMode, PartyShift(l_nShift), l_oid);
        }
    }
    // A creature its faction does not list still gets its own shift.
    if (!l_bSelfDone) {
        l_pStats->AdjustAlignment(l_nMode, l_nShift, l_oid);
    }
    return Commands::kOk;
}

// 580: one use of a feat the creature has, counted against the highest feat of its chain.
int32_t DecrementFeatUses(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oid = kInvalid;
    int32_t l_nFeat = 0;
    if (!a_pCommands->GetVM()->PopObject(l_oid) || !a_pCommands->GetVM()->PopInteger(l_nFeat)) {
        return Commands::kPopFailed;
    }
    CQDSCreatureStats* l_pStats = StatsOf(Commands::GetCreature(l_oid));
    // The creature must have the very feat the script named, even though the use is then charged
    // to the highest feat of its chain.
    if (l_pStats == nullptr || l_nFeat < 0 || l_nFeat > 0xffff || l_pStats->HasFeat(static_cast<uint16_t>(l_nFeat)) == 0) {
        return Commands::kOk;
    }
    const uint16_t l_nHighest = l_pStats->GetHighestFeatInChain(static_cast<uint16_t>(l_nFeat));
    // Nothing is taken when no uses remain, so a call too many is harmless to the count and
    // reports no error to the script.
    if (l_nHighest != kNoFeat && l_pStats->GetFeatRemainingUses(l_nHighest) != 0) {
        l_pStats->DecrementFeatRemainingUses(l_nHighest);
    }
    return Commands::kOk;
}

// 689: a d20 skill check against the difficulty, reported to the creature's players.
int32_t SkillCheck(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oid = kInvalid;
    int32_t l_nSkill = 0;
    int32_t l_nDifficulty = 0;
    if (!l_pVM->PopObject(l_oid) || !l_pVM->PopInteger(l_nSkill) || !l_pVM->PopInteger(l_nDifficulty)) {
        return Commands::kPopFailed;
    }
    CQDSCreature* l_pCreature = Commands::GetCreature(l_oid);
    CQDSCreatureStats* l_pStats = StatsOf(l_pCreature);
    if (l_pStats == nullptr || l_nSkill < 0 || l_nSkill > kMaxSkill) {
        // With no creature or an unusable skill number there is no roll and no message. The check
        // then counts as passed only for a difficulty of 0 or less, as if the total were 0.
        return PushInt(a_pCommands, l_nDifficulty <= 0 ? 1 : 0);
    }
    const int32_t l_nRank = l_pStats->GetSkillRank(static_cast<uint16_t>(l_nSkill), nullptr, 0);
    const int32_t l_nRoll = CQDRules::RollDice(1, 20);
    const int32_t l_nTotal = l_nRank + l_nRoll;
    // Reaching the difficulty exactly is a success: rank 4 and a roll of 11 pass against 15. There
    // is no special case for a natural 1 or 20.
    const bool l_bSuccess = l_nTotal >= l_nDifficulty;
    auto* l_pRecord = new CQDFeedbackMessage();
    l_pRecord->SetObjectID(0, l_oid);
    // The list is indexed only when the rules know the skill; otherwise the message carries 0 in
    // place of the name.
    const bool l_bKnownSkill = g_pRules != nullptr && l_nSkill < g_pRules->m_nNumSkills;
    l_pRecord->SetInteger(0, l_bKnownSkill ? g_pRules->m_lstSkills[l_nSkill].m_nNameStrref : 0);
    l_pRecord->SetInteger(1, l_nRoll);
    l_pRecord->SetInteger(2, l_nRank);
    l_pRecord->SetInteger(3, l_nDifficulty);
    l_pRecord->SetInteger(4, 0);
    // The outcome code is 1 for success, 3 when even a roll of 20 would have failed, and 0 for an
    // ordinary failure. Rank 4 against 25 gives 3, since 24 is too low; rank 5 can just reach 25,
    // so a failure there gives 0.
    l_pRecord->SetInteger(5, l_bSuccess ? 1 : (l_nRank + 20 < l_nDifficulty ? 3 : 0));
    // The record is filled completely before it is handed over, and this handler does not delete
    // it afterwards.
    l_pCreature->SendFeedbackToSelfAndMaster(l_pRecord);
    return PushInt(a_pCommands, l_bSuccess ? 1 : 0);
}

// 299: the damage that is left after a reflex-style save of kind 2.
int32_t DamageAfterSave(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    int32_t l_nDamage = 0;
    uint32_t l_oid = kInvalid;
    int32_t l_nDifficulty = 0;
    int32_t l_nSaveType = 0;
    uint32_t l_oidVersus = kInvalid;
    // The five pops follow the registered letters ioiio. None may be left out or moved, because
    // the later ones would then take the wrong argument.
    if (!l_pVM->PopInteger(l_nDamage) || !l_pVM->PopObject(l_oid) || !l_pVM->PopInteger(l_nDifficulty) ||
        !l_pVM->PopInteger(l_nSaveType) || !l_pVM->PopObject(l_oidVersus)) {
        return Commands::kPopFailed;
    }
    CQDSCreature* l_pCreature = Commands::GetCreature(l_oid);
    CQDSCreatureStats* l_pStats = StatsOf(l_pCreature);
    if (l_pStats == nullptr) {
        // Without a creature no save can be made, so the damage comes back in full.
        return PushInt(a_pCommands, l_nDamage);
    }
    const bool l_bImproved = l_pStats->HasFeat(kFeatImprovedEvasion) != 0;
    const bool l_bEvasion = l_pStats->HasFeat(kFeatEvasion) != 0;
    // Just one feat is passed to the roll. When the creature has both, the improved one is chosen.
    const uint16_t l_nFeat = l_bImproved ? kFeatImprovedEvasion : (l_bEvasion ? kFeatEvasion : 0);
    // The roll takes a 16-bit difficulty, so the value is held between 0 and 65535. Without this,
    // -5 would wrap to 65531 and the save would become nearly impossible.
    const uint16_t l_nDC = static_cast<uint16_t>(l_nDifficulty < 0 ? 0 : (l_nDifficulty > 0xffff ? 0xffff : l_nDifficulty));
    const uint8_t l_nResult = l_pCreature->SavingThrowRoll(2, l_nDC, static_cast<uint8_t>(l_nSaveType), l_oidVersus, 1,
                                                           l_nFeat, 0);
    // With 15 damage, a successful save leaves 7, or 0 with either feat. On a failed save the
    // improved feat leaves 7, and a creature without it takes all 15.
    if (l_nResult != 0) {
        l_nDamage = l_bImproved || l_bEvasion ? 0 : l_nDamage / 2;
    } else if (l_bImproved) {
        l_nDamage /= 2;
    } else {
        // Returning here skips the effect below, so that effect is applied only when the save or
        // the improved feat had a say in the damage.
        return PushInt(a_pCommands, l_nDamage);
    }
    auto* l_pEffect = new CGameEffect(1);
    l_pEffect->SetDurationType(CGameEffect::DURATION_INSTANT);
    // The effect names the opponent as its creator, not the creature that made the save.
    l_pEffect->SetCreator(l_oidVersus);
    l_pEffect->m_nType = kEffectSaveVisual;
    l_pEffect->SetInteger(0, 256);
    l_pCreature->ApplyEffect(l_pEffect, 0, 0);
    return PushInt(a_pCommands, l_nDamage);
}

// 422: whether the caller's attack with that hand could hurt the object.
int32_t GetCouldHurt(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidVersus = kInvalid;
    int32_t l_bOffHand = 0;
    if (!a_pCommands->GetVM()->PopObject(l_oidVersus) || !a_pCommands->GetVM()->PopInteger(l_bOffHand)) {
        return Commands::kPopFailed;
    }
    CQDSObject* l_pCaller = a_pCommands->GetCaller();
    CQDSCreature* l_pCreature = l_pCaller != nullptr ? l_pCaller->AsServerCreature() : nullptr;
    CQDSObject* l_pVersus = Commands::GetWorldObject(l_oidVersus);
    // The caller must be a creature, and a plot object answers 0 at once. An id that gives no
    // object is not refused here; it goes on to GetCanDamage as it stands.
    if (l_pCreature == nullptr || (l_pVersus != nullptr && l_pVersus->m_bPlot == 1)) {
        return PushInt(a_pCommands, 0);
    }
    return PushInt(a_pCommands, l_pCreature->GetCanDamage(l_oidVersus, l_bOffHand) != 0 ? 1 : 0);
}

}  // namespace qdsscriptcommands_statistics

void CQDSScriptCommands::InitializeStatisticsCommands()
{
    using namespace qdsscriptcommands_statistics;
    SetCommand(139, GetAbilityScore, "oi|i");
    // The commands in this list share one handler, which tells them apart by number. A new number
    // needs a case in IntObjectQuery as well as a place here.
    for (int32_t l_nCommand : {331, 285, 286, 341, 342, 343}) {
        SetCommand(l_nCommand, IntObjectQuery, "io");
    }
    SetCommand(315, GetSkillRank, "io|i");
    SetCommand(274, GetIsImmune, "oi|o");
    // All of these take one object and are answered in ObjectInteger. The order in the list has no
    // effect, as each number is registered on its own.
    for (int32_t l_nCommand : {312, 358, 491, 492, 493, 495, 496, 497, 498, 577, 574, 575, 576, 317, 318, 478}) {
        SetCommand(l_nCommand, ObjectInteger, "o");
    }
    SetCommand(494, GetChallengeRating, "o");
    for (int32_t l_nCommand : {489, 490, 499, 500}) {
        SetCommand(l_nCommand, GetText, "o");
    }
    // For 721 and 722 the letter s stands for a string, popped after the object. SetText treats
    // each number other than 722 as the subrace.
    SetCommand(722, SetText, "os");
    SetCommand(721, SetText, "os");
    SetCommand(201, AdjustAlignment, "oii|i");
    SetCommand(580, DecrementFeatUses, "oi");
    SetCommand(689, SkillCheck, "oii");
    SetCommand(299, DamageAfterSave, "ioiio");
    SetCommand(422, GetCouldHurt, "oi");
}
