// Commands that set and remove quest journal entries, read a quest's experience from the module
// journal, and delete local variables by name and type. A quest lives in three integer variables
// of the creature; the variable table tells the journal of every change to them.
#include <cstdint>
#include <vector>

#include "gamerules/qdgameobject.h"
#include "gamerules/qdworldtimer.h"
#include "scriptvm/virtualmachine.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/qdsobject.h"
#include "serverobject/qdsvartable.h"
#include "serverscript/qdsscriptcommands.h"
#include "serverworld/qdsfaction.h"
#include "tavbase/resgff.h"
#include "tavbase/resref.h"

namespace qdsscriptcommands_journal {

using Commands = CQDSScriptCommands;

constexpr int kJournalResType = 2056;

// The creatures a journal change reaches: every player's creature, or the creature and, for a
// party change, the other creatures of its faction.
std::vector<CQDSCreature*> JournalTargets(uint32_t a_oidCreature, int32_t a_bWholeParty, int32_t a_bAllPlayers)
{
    // The list holds plain pointers for use within the running command; they are not meant to be
    // stored.
    std::vector<CQDSCreature*> l_targets;
    CServerTavApp* l_pApp = GetServerTavApp();
    if (l_pApp == nullptr) {
        return l_targets;
    }
    // This choice wins over the other two: the creature id is not even looked up, and the party
    // flag has no effect.
    if (a_bAllPlayers != 0) {
        CTavLinkedList<CQDSPlayer>& r_players = l_pApp->GetPlayerList();
        for (TavListPos l_pos = r_players.GetHeadPos(); l_pos != nullptr; r_players.GetNext(l_pos)) {
            CQDSPlayer* l_pPlayer = r_players.GetAtPos(l_pos);
            // A player who has no creature at the moment is left out, so the callers can use each
            // entry without a null test.
            if (CQDSCreature* l_pCreature = l_pPlayer != nullptr ? Commands::GetCreature(l_pPlayer->m_nGameObjectId) : nullptr) {
                l_targets.push_back(l_pCreature);
            }
        }
        return l_targets;
    }
    CQDSCreature* l_pCreature = Commands::GetCreature(a_oidCreature);
    if (l_pCreature == nullptr) {
        return l_targets;
    }
    // The named creature goes in first and is skipped among the members below, so it cannot be
    // changed twice. Without a faction it is the only target.
    l_targets.push_back(l_pCreature);
    CQDSFactionManager* l_pManager = l_pApp->GetFactionManager();
    CQDSFaction* l_pFaction = a_bWholeParty != 0 && l_pManager != nullptr ? l_pManager->GetFaction(l_pCreature->GetFactionId()) : nullptr;
    if (l_pFaction != nullptr) {
        const CTavArrayList<uint32_t>& r_members = l_pFaction->GetMembers();
        for (int32_t i = 0; i < r_members.num; ++i) {
            CQDSCreature* l_pMember = Commands::GetCreature(r_members[i]);
            if (l_pMember != nullptr && l_pMember != l_pCreature) {
                l_targets.push_back(l_pMember);
            }
        }
    }
    return l_targets;
}

// The names of the three variables that make up one quest. Adding and removing both get them from
// NamesOf, so the two cannot drift apart.
struct JournalNames {
    CTavString m_sEntry;
    CTavString m_sDate;
    CTavString m_sTime;
};

JournalNames NamesOf(const CTavString& a_sTag)
{
    // The tag follows the prefix without a separator: the tag plot1 gives QD_JOURNAL_ENTRYplot1,
    // QD_JOURNAL_DATEplot1 and QD_JOURNAL_TIMEplot1.
    return {CTavString("QD_JOURNAL_ENTRY") + a_sTag, CTavString("QD_JOURNAL_DATE") + a_sTag,
            CTavString("QD_JOURNAL_TIME") + a_sTag};
}

// 367: a quest only moves forward unless a lower state is allowed.
int32_t AddJournalEntry(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    CTavString l_sTag;
    int32_t l_nState = 0;
    uint32_t l_oidCreature = Commands::kInvalidObject;
    int32_t l_bWholeParty = 0;
    int32_t l_bAllPlayers = 0;
    int32_t l_bAllowLower = 0;
    // The first four arguments are required. The counts 4 and 5 match the two letters after the
    // bar in the registration, so the last two flags stay 0 when left out.
    if (!l_pVM->PopString(l_sTag) || !l_pVM->PopInteger(l_nState) || !l_pVM->PopObject(l_oidCreature) ||
        !l_pVM->PopInteger(l_bWholeParty) || (a_nArguments > 4 && !l_pVM->PopInteger(l_bAllPlayers)) ||
        (a_nArguments > 5 && !l_pVM->PopInteger(l_bAllowLower))) {
        return Commands::kPopFailed;
    }
    // The most negative state has no absolute value of its own type; it stays the largest lower one.
    if (l_nState < 0) {
        // A state of -5 is taken as 5, so what is compared and stored below is never negative.
        l_nState = l_nState == INT32_MIN ? INT32_MAX : -l_nState;
    }
    uint32_t l_nDay = 0;
    uint32_t l_nTime = 0;
    CServerTavApp* l_pApp = GetServerTavApp();
    // The clock is read once, before the loop, so all targets get the same date and time. Without
    // a timer both stay 0.
    if (CQDWorldTimer* l_pTimer = l_pApp != nullptr ? l_pApp->GetWorldTimer() : nullptr) {
        l_pTimer->GetWorldTime(&l_nDay, &l_nTime);
    }
    const JournalNames l_names = NamesOf(l_sTag);
    for (CQDSCreature* l_pCreature : JournalTargets(l_oidCreature, l_bWholeParty, l_bAllPlayers)) {
        CQDSVarTable& r_variables = l_pCreature->m_cLocalVariables;
        // Each target is judged by its own progress, so one command may move some party members
        // and not others. With 20 stored, 10 and 20 are both passed over and 30 is taken;
        // repeating a state therefore does not renew its date.
        if (l_bAllowLower == 0 && r_variables.GetInt(l_names.m_sEntry) >= l_nState) {
            continue;
        }
        // Date and time go in before the entry, so they already fit the new state when the change
        // of the entry is reported.
        r_variables.SetInt(l_names.m_sDate, static_cast<int32_t>(l_nDay), 0);
        r_variables.SetInt(l_names.m_sTime, static_cast<int32_t>(l_nTime), 0);
        r_variables.SetInt(l_names.m_sEntry, l_nState, 0);
    }
    // Shows the state after its sign was dropped, and appears once per command even if no target
    // was changed.
    a_pCommands->Trace("AddJournalQuestEntry %s %d", l_sTag.CStr(), l_nState);
    return Commands::kOk;
}

// 368
int32_t RemoveJournalEntry(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    CTavString l_sTag;
    uint32_t l_oidCreature = Commands::kInvalidObject;
    int32_t l_bWholeParty = 0;
    int32_t l_bAllPlayers = 0;
    // Unlike the adding command this one requires both flags, so the argument count is not looked
    // at.
    if (!l_pVM->PopString(l_sTag) || !l_pVM->PopObject(l_oidCreature) || !l_pVM->PopInteger(l_bWholeParty) ||
        !l_pVM->PopInteger(l_bAllPlayers)) {
        return Commands::kPopFailed;
    }
    const JournalNames l_names = NamesOf(l_sTag);
    for (CQDSCreature* l_pCreature : JournalTargets(l_oidCreature, l_bWholeParty, l_bAllPlayers)) {
        // All three have to go together. With the entry removed, a later AddJournalEntry is no
        // longer held back by the old state.
        l_pCreature->m_cLocalVariables.DestroyInt(l_names.m_sEntry);
        l_pCreature->m_cLocalVariables.DestroyInt(l_names.m_sDate);
        l_pCreature->m_cLocalVariables.DestroyInt(l_names.m_sTime);
    }
    return Commands::kOk;
}

// 384: the module journal is downloaded content; a missing or broken file is simply no quest.
int32_t GetQuestExperience(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CTavString l_sTag;
    if (!a_pCommands->GetVM()->PopString(l_sTag)) {
        return Commands::kPopFailed;
    }
    // Remains the answer when the file does not load, the list is missing or no category carries
    // the tag.
    int32_t l_nExperience = 0;
    CResGFF l_journal(kJournalResType, "JRL ", CResRef("module"));
    CResGFFStructRef l_top;
    CResGFFListRef l_categories;
    // The order matters: the top level is asked for only once the file is loaded, and the list
    // only once the top level is there.
    if (l_journal.m_bLoaded && l_journal.GetTopLevelStruct(&l_top) &&
        l_journal.GetList(&l_categories, &l_top, "Categories")) {
        const uint32_t l_nCount = l_journal.GetListCount(&l_categories);
        for (uint32_t i = 0; i < l_nCount; ++i) {
            CResGFFStructRef l_category;
            int32_t l_bFound = 0;
            // The first category with the tag wins and ends the search, even if its experience is
            // absent and reads as the default 0.
            if (l_journal.GetListElement(&l_category, &l_categories, i) &&
                l_journal.ReadFieldCTavString(&l_category, "Tag", &l_bFound) == l_sTag) {
                l_nExperience = static_cast<int32_t>(l_journal.ReadFieldDWORD(&l_category, "XP", &l_bFound, 0));
                break;
            }
        }
    }
    return a_pCommands->GetVM()->PushInteger(l_nExperience) ? Commands::kOk : Commands::kPushFailed;
}

// Areas and modules keep their variables in a member of another name than ordinary objects do, so
// they are tried first. Null means there is no table to work on.
CQDSVarTable* VariableTableOf(uint32_t a_oidObject)
{
    CQDGameObject* l_pObject = Commands::GetObject(a_oidObject);
    if (l_pObject == nullptr) {
        return nullptr;
    }
    if (CQDSArea* l_pArea = l_pObject->AsServerArea()) {
        return &l_pArea->m_cVarTable;
    }
    if (CQDSModule* l_pModule = l_pObject->AsServerModule()) {
        return &l_pModule->m_cVarTable;
    }
    CQDSObject* l_pServer = l_pObject->AsServerObject();
    return l_pServer != nullptr ? &l_pServer->m_cLocalVariables : nullptr;
}

// 265 int, 266 float, 267 string, 268 object, 269 location.
int32_t DeleteVariable(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    uint32_t l_oidObject = Commands::kInvalidObject;
    CTavString l_sName;
    if (!a_pCommands->GetVM()->PopObject(l_oidObject) || !a_pCommands->GetVM()->PopString(l_sName)) {
        return Commands::kPopFailed;
    }
    CQDSVarTable* l_pTable = VariableTableOf(l_oidObject);
    // Deleting from an object that does not exist counts as done. Both arguments are already
    // popped, so nothing is left for the next command.
    if (l_pTable == nullptr) {
        return Commands::kOk;
    }
    switch (a_nCommand) {
    case 265: l_pTable->DestroyInt(l_sName); break;
    case 266: l_pTable->DestroyFloat(l_sName); break;
    case 267: l_pTable->DestroyString(l_sName); break;
    case 268: l_pTable->DestroyObject(l_sName); break;
    // Stands for 269, the one registered number without a case above.
    default: l_pTable->DestroyLocation(l_sName); break;
    }
    return Commands::kOk;
}

}  // namespace qdsscriptcommands_journal

void CQDSScriptCommands::InitializeJournalCommands()
{
    using namespace qdsscriptcommands_journal;
    // The letters give the order of the pops in the function: string, integer, object, integer,
    // then two optional integers.
    SetCommand(367, AddJournalEntry, "sioi|ii");
    SetCommand(368, RemoveJournalEntry, "soii");
    SetCommand(384, GetQuestExperience, "s");
    for (int32_t l_nCommand = 265; l_nCommand <= 269; ++l_nCommand) {
        SetCommand(l_nCommand, DeleteVariable, "os");
    }
}
