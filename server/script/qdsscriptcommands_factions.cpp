// Faction and reputation commands: comparing and changing factions, reading and adjusting
// reputation, and questions about every member of a creature's faction.
#include "gamerules/qdgameobject.h"
#include "scriptvm/virtualmachine.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "serverobject/qdsobject.h"
#include "serverscript/qdsscriptcommands.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsfaction.h"

namespace qdsscriptcommands_factions {

using Commands = CQDSScriptCommands;

// Bounds the number a script may pass to 412: 0 to 3 are accepted and become faction ids 1 to 4.
constexpr int32_t kStandardFactions = 4;

int32_t PushIntResult(Commands* a_pCommands, int32_t a_nValue)
{
    return a_pCommands->GetVM()->PushInteger(a_nValue) ? Commands::kOk : Commands::kPushFailed;
}

// Null without an application or a manager; FactionOf and ChangeFaction both check for it.
CQDSFactionManager* FactionManager()
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr ? l_pApp->GetFactionManager() : nullptr;
}

// False means that no faction could be found for the object. Callers must test the result before
// they use r_nFaction.
bool FactionIdOf(uint32_t a_oidObject, int32_t& r_nFaction)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr && l_pApp->GetFactionOfObject(a_oidObject, r_nFaction);
}

// Accepts a null creature, so callers can pass the result of GetCreature directly. Null comes back
// when the manager or the creature is absent.
CQDSFaction* FactionOf(CQDSCreature* a_pCreature)
{
    CQDSFactionManager* l_pManager = FactionManager();
    return l_pManager != nullptr && a_pCreature != nullptr ? l_pManager->GetFaction(a_pCreature->GetFactionId()) : nullptr;
}

// The creature must not be null. One without stats counts as not being a player character.
bool IsPlayerCharacter(CQDSCreature* a_pCreature)
{
    return a_pCreature->m_pStats != nullptr && a_pCreature->m_pStats->m_bIsPC != 0;
}

int32_t SameFaction(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidFirst = Commands::kInvalidObject;
    uint32_t l_oidSecond = Commands::kInvalidObject;
    if (!l_pVM->PopObject(l_oidFirst) || !l_pVM->PopObject(l_oidSecond)) {
        return Commands::kPopFailed;
    }
    int32_t l_nFirst = 0;
    int32_t l_nSecond = 0;
    // Both lookups must succeed before the ids are compared. The two locals start at 0, so
    // comparing them alone would call two objects without a faction members of the same one.
    const bool l_bSame = FactionIdOf(l_oidFirst, l_nFirst) && FactionIdOf(l_oidSecond, l_nSecond) && l_nFirst == l_nSecond;
    return PushIntResult(a_pCommands, l_bSame ? 1 : 0);
}

// 173 and 412; a player character never changes faction through a script.
int32_t ChangeFaction(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidCreature = Commands::kInvalidObject;
    uint32_t l_oidOther = Commands::kInvalidObject;
    int32_t l_nStandard = -1;
    // Both commands take the creature first, but the second argument differs in type: an object
    // for 173, a number for 412. Popping the wrong type would fail the command, so the number
    // decides which pop runs.
    if (!l_pVM->PopObject(l_oidCreature) ||
        (a_nCommand == 173 ? !l_pVM->PopObject(l_oidOther) : !l_pVM->PopInteger(l_nStandard))) {
        return Commands::kPopFailed;
    }
    CQDSFactionManager* l_pManager = FactionManager();
    CQDSCreature* l_pCreature = Commands::GetCreature(l_oidCreature);
    // Neither command has a result to push, so an unsuitable creature or an absent manager ends
    // quietly with kOk and the script goes on.
    if (l_pManager == nullptr || l_pCreature == nullptr || IsPlayerCharacter(l_pCreature)) {
        return Commands::kOk;
    }
    CQDSFaction* l_pTarget = nullptr;
    if (a_nCommand == 173) {
        CQDSCreature* l_pOther = Commands::GetCreature(l_oidOther);
        int32_t l_nFaction = 0;
        // The model creature must not be a player character either, so 173 cannot move a creature
        // into the faction of one.
        if (l_pOther == nullptr || IsPlayerCharacter(l_pOther) || !FactionIdOf(l_oidOther, l_nFaction)) {
            return Commands::kOk;
        }
        l_pTarget = l_pManager->GetFaction(l_nFaction);
    } else if (l_nStandard >= 0 && l_nStandard < kStandardFactions &&
               l_pManager->IsStandingFaction(l_nStandard + 1)) {
        // The standard factions are the rows after the players' own. A module with fewer rows has
        // no such standard faction: the id after its last row belongs to a party made at run time.
        l_pTarget = l_pManager->GetFaction(l_nStandard + 1);
    }
    // Still null when 412 was given a number outside 0 to 3 or one whose row is not a standing
    // faction; the creature then stays where it is.
    if (l_pTarget != nullptr) {
        l_pTarget->AddMember(l_oidCreature, 0);
    }
    return Commands::kOk;
}

// 181-184, 192, 193: the member with the best value.
int32_t FactionMember(Commands* a_pCommands, int32_t a_nCommand, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidCreature = Commands::kInvalidObject;
    // The visibility argument is optional and counts as 1 when the script leaves it out.
    int32_t l_bSeen = 1;
    if (!l_pVM->PopObject(l_oidCreature) || (a_nArguments == 2 && !l_pVM->PopInteger(l_bSeen))) {
        return Commands::kPopFailed;
    }
    uint32_t l_oidFound = Commands::kInvalidObject;
    // Without a creature or a faction the search is skipped, and kInvalidObject is pushed as the
    // answer "nobody".
    if (CQDSFaction* l_pFaction = FactionOf(Commands::GetCreature(l_oidCreature))) {
        switch (a_nCommand) {
        case 181: l_oidFound = l_pFaction->GetWeakestMember(l_oidCreature, l_bSeen); break;
        case 182: l_oidFound = l_pFaction->GetStrongestMember(l_oidCreature, l_bSeen); break;
        case 183: l_oidFound = l_pFaction->GetMostDamagedMember(l_oidCreature, l_bSeen); break;
        case 184: l_oidFound = l_pFaction->GetLeastDamagedMember(l_oidCreature, l_bSeen); break;
        case 192: l_oidFound = l_pFaction->GetWorstACMember(l_oidCreature, l_bSeen); break;
        // Serves 193, the best armor class; the other registered numbers have their own cases.
        default: l_oidFound = l_pFaction->GetBestACMember(l_oidCreature, l_bSeen); break;
        }
    }
    return l_pVM->PushObject(l_oidFound) ? Commands::kOk : Commands::kPushFailed;
}

// The members' alignment classes (good 4, neutral 1, evil 5; lawful 2, neutral 1, chaotic 3):
// one member gives its own class; more give the integer average, read as one side or the other.
int32_t AverageClass(const CQDSFaction& a_faction, bool a_bGoodEvil)
{
    const CTavArrayList<uint32_t>& l_members = a_faction.GetMembers();
    // An empty faction reads as neutral. The early return also keeps the division below from
    // dividing by zero.
    if (l_members.num == 0) {
        return 1;
    }
    int64_t l_nSum = 0;
    for (int32_t i = 0; i < l_members.num; ++i) {
        CQDSCreature* l_pMember = Commands::GetCreature(l_members[i]);
        if (l_pMember != nullptr && l_pMember->m_pStats != nullptr) {
            l_nSum += a_bGoodEvil ? l_pMember->m_pStats->GetGoodEvilBand() : l_pMember->m_pStats->GetLawChaosBand();
        }
    }
    // A lone member's class is returned without the two-sided reading below, so this is the path
    // on which a nonempty faction can answer 1 for neutral.
    if (l_members.num == 1) {
        return static_cast<int32_t>(l_nSum);
    }
    // Integer division rounds toward the lower class. Good, evil and evil (4 + 5 + 5 = 14, divided
    // by 3) average 4 and answer good; two evil members average 5 and answer evil. Two neutral
    // members average 1, which is not above 4, and answer 4. On the other axis lawful, chaotic and
    // chaotic (2 + 3 + 3 = 8) average 2 and answer lawful.
    const int64_t l_nAverage = l_nSum / l_members.num;
    const int32_t l_nFirst = a_bGoodEvil ? 4 : 2;
    return l_nAverage <= l_nFirst ? l_nFirst : l_nFirst + 1;
}

// 185-191: averages over the members.
int32_t FactionAverage(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidCreature = Commands::kInvalidObject;
    uint32_t l_oidOther = Commands::kInvalidObject;
    // Of these commands 186 alone has a second argument, the object whose standing with the
    // faction is asked for.
    if (!l_pVM->PopObject(l_oidCreature) || (a_nCommand == 186 && !l_pVM->PopObject(l_oidOther))) {
        return Commands::kPopFailed;
    }
    CQDSFaction* l_pFaction = FactionOf(Commands::GetCreature(l_oidCreature));
    if (l_pFaction == nullptr) {
        // -1 marks "no faction" for all seven commands, so a script can tell it from an average of
        // 0.
        return PushIntResult(a_pCommands, -1);
    }
    switch (a_nCommand) {
    case 185: return PushIntResult(a_pCommands, l_pFaction->GetGold());
    case 186: return PushIntResult(a_pCommands, l_pFaction->GetAverageReputation(l_oidOther));
    case 187: return PushIntResult(a_pCommands, AverageClass(*l_pFaction, true));
    case 188: return PushIntResult(a_pCommands, AverageClass(*l_pFaction, false));
    case 189: return PushIntResult(a_pCommands, l_pFaction->GetAverageLevel());
    case 190: return PushIntResult(a_pCommands, l_pFaction->GetAverageXP());
    // Serves 191, the last number of the registered range.
    default: return PushIntResult(a_pCommands, l_pFaction->GetMostFrequentClass());
    }
}

int32_t GetReputation(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidFirst = Commands::kInvalidObject;
    uint32_t l_oidSecond = Commands::kInvalidObject;
    if (!l_pVM->PopObject(l_oidFirst) || !l_pVM->PopObject(l_oidSecond)) {
        return Commands::kPopFailed;
    }
    CQDSObject* l_pSecond = Commands::GetWorldObject(l_oidSecond);
    // The question is put to the second object: its reputation entry for the first one is the
    // answer. If the second object does not exist the answer is -1; the first id is passed on
    // without being looked up here.
    return PushIntResult(a_pCommands, l_pSecond != nullptr ? l_pSecond->GetReputation(l_oidFirst) : -1);
}

int32_t AdjustReputation(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidCreature = Commands::kInvalidObject;
    uint32_t l_oidOther = Commands::kInvalidObject;
    int32_t l_nAmount = 0;
    if (!l_pVM->PopObject(l_oidCreature) || !l_pVM->PopObject(l_oidOther) || !l_pVM->PopInteger(l_nAmount)) {
        return Commands::kPopFailed;
    }
    CQDSCreature* l_pCreature = Commands::GetCreature(l_oidCreature);
    int32_t l_nFaction = 0;
    // The first argument must be a creature, but the second may be any object for which a faction
    // can be found, since only its faction id is used.
    if (l_pCreature == nullptr || !FactionIdOf(l_oidOther, l_nFaction)) {
        return Commands::kOk;
    }
    CQDSCreature* l_pOther = Commands::GetCreature(l_oidOther);
    // A plot creature as the second argument blocks the adjustment. An object that is not a
    // creature gives null here and does not block it.
    if (l_pOther != nullptr && l_pOther->m_bPlot != 0) {
        return Commands::kOk;
    }
    l_pCreature->AdjustReputation(l_nFaction, l_nAmount);
    return Commands::kOk;
}

// 235-237: hostile, friendly or neutral toward the source.
int32_t IsReaction(Commands* a_pCommands, int32_t a_nCommand, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidObject = Commands::kInvalidObject;
    // Without a second argument the question is about the object the script runs on.
    uint32_t l_oidSource = a_pCommands->m_oidObjectRunScript;
    if (!l_pVM->PopObject(l_oidObject) || (a_nArguments >= 2 && !l_pVM->PopObject(l_oidSource))) {
        return Commands::kPopFailed;
    }
    CQDSObject* l_pObject = Commands::GetWorldObject(l_oidObject);
    // An object that does not exist answers 0 to all three commands, so "not hostile" does not
    // imply friendly or neutral.
    int32_t l_bAnswer = 0;
    if (l_pObject != nullptr) {
        const int32_t l_nReputation = l_pObject->GetReputation(l_oidSource);
        // The three ranges meet without gap or overlap, so each reputation fits exactly one
        // command: 10 is hostile, 11 and 89 are neutral, 90 is friendly. A changed bound must be
        // changed in the neutral case too.
        switch (a_nCommand) {
        case 235: l_bAnswer = l_nReputation < 11 ? 1 : 0; break;
        case 236: l_bAnswer = l_nReputation > 89 ? 1 : 0; break;
        default: l_bAnswer = l_nReputation >= 11 && l_nReputation <= 89 ? 1 : 0; break;
        }
    }
    return PushIntResult(a_pCommands, l_bAnswer);
}

}  // namespace qdsscriptcommands_factions

void CQDSScriptCommands::InitializeFactionCommands()
{
    using namespace qdsscriptcommands_factions;
    SetCommand(172, SameFaction, "oo");
    SetCommand(173, ChangeFaction, "oo");
    for (const int32_t l_nCommand : {181, 182, 183, 184, 192, 193}) {
        SetCommand(l_nCommand, FactionMember, "o|i");
    }
    for (int32_t l_nCommand = 185; l_nCommand <= 191; ++l_nCommand) {
        // The signature has to follow the same exception as FactionAverage: two objects for 186,
        // one for the others.
        SetCommand(l_nCommand, FactionAverage, l_nCommand == 186 ? "oo" : "o");
    }
    // The namespace is spelled out because an unqualified name inside a member function is looked
    // up in the class before the using directive is considered.
    SetCommand(208, qdsscriptcommands_factions::GetReputation, "oo");
    SetCommand(209, qdsscriptcommands_factions::AdjustReputation, "ooi");
    SetCommand(235, IsReaction, "o|o");
    SetCommand(236, IsReaction, "o|o");
    SetCommand(237, IsReaction, "o|o");
    SetCommand(412, ChangeFaction, "oi");
}
