// Commands that build and take apart talents, find a creature's talents, order a creature to use
// one, and count or spend the uses of a spell. Counting and spending work on the master spell.
#include "gamerules/qdclass.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "scriptvm/virtualmachine.h"
#include "servercreature/qdscreature.h"
#include "serverobject/qdslocation.h"
#include "serverscript/qdsscriptcommands.h"
#include "serverstats/qdscreaturestats.h"

namespace qdsscriptcommands_spells {

using Commands = CQDSScriptCommands;

// The handlers that answer with an integer end by returning this call's result, so a failed push
// becomes the command's own error code instead of being lost.
int32_t PushInt(Commands* a_pCommands, int32_t a_nValue)
{
    return a_pCommands->GetVM()->PushInteger(a_nValue) != 0 ? Commands::kOk : Commands::kPushFailed;
}
int32_t PushTalent(Commands* a_pCommands, CQDSTalent& a_talent)
{
    return a_pCommands->GetVM()->PushEngineStructure(Commands::STRUCTURE_TALENT, &a_talent) != 0
               ? Commands::kOk
               : Commands::kPushFailed;
}
// The popped talent, owned by the caller; null when the pop failed.
CQDSTalent* PopTalent(Commands* a_pCommands)
{
    // The stack hands the structure back through an untyped pointer, so the cast below relies on
    // having asked for STRUCTURE_TALENT. Handlers must delete the result on each path out,
    // including the paths where a later pop fails.
    void* l_pData = nullptr;
    return a_pCommands->GetVM()->PopEngineStructure(Commands::STRUCTURE_TALENT, l_pData) != 0
               ? static_cast<CQDSTalent*>(l_pData)
               : nullptr;
}

// Null covers both an id that gives no creature and a creature without statistics, so callers need
// one test for the two cases.
CQDSCreatureStats* StatsOf(uint32_t a_oidCreature)
{
    CQDSCreature* l_pCreature = Commands::GetCreature(a_oidCreature);
    return l_pCreature != nullptr ? l_pCreature->m_pStats : nullptr;
}

// Gives null instead of failing when the rules or the spell table are not loaded, and for negative
// numbers. A non-null result therefore also proves that the number was not negative, which the
// later casts to uint32_t depend on.
const CQDSpell* FindSpellRow(int32_t a_nSpell)
{
    return g_pRules != nullptr && g_pRules->m_pSpellArray != nullptr && a_nSpell >= 0
               ? g_pRules->m_pSpellArray->GetSpell(a_nSpell)
               : nullptr;
}

// The spell whose uses count: a row naming another existing master spell gives that master's own
// master column; -1 when the spell has no row.
int32_t MasterSpell(int32_t a_nSpell)
{
    const CQDSpell* l_pSpell = FindSpellRow(a_nSpell);
    if (l_pSpell == nullptr) {
        return -1;
    }
    // Suppose row 50 names master 40 and row 40 names itself: the test passes, row 40 is found and
    // 40 is returned. If row 50 named -1, FindSpellRow would give null and 50 would stand as its
    // own master.
    if (l_pSpell->m_nMasterSpell != a_nSpell) {
        if (const CQDSpell* l_pMaster = FindSpellRow(l_pSpell->m_nMasterSpell)) {
            // This is the master's column, not its row number, so the result need not have a row
            // itself. That is why both callers look the result up again and treat a missing row as
            // nothing to count or spend.
            return l_pMaster->m_nMasterSpell;
        }
    }
    return a_nSpell;
}

bool IsSpellCaster(uint8_t a_nClass)
{
    // The class number is tested against m_nNumClasses before it indexes the class list. A number
    // outside the list counts as no caster, and its entry is skipped by the counting and the
    // spending.
    return g_pRules != nullptr && a_nClass < g_pRules->m_nNumClasses &&
           g_pRules->m_lstClasses[a_nClass].m_bIsSpellCasterClass != 0;
}
// This test and the next pick how uses are kept. Classes 1 and 9 are counted per spell level
// through the statistics, while the preparing classes are counted by the spells held in their
// slots. A caster class in neither list adds nothing and spends nothing.
bool IsSpontaneousClass(uint8_t a_nClass) { return a_nClass == 1 || a_nClass == 9; }
bool IsPreparingClass(uint8_t a_nClass)
{
    return a_nClass == 2 || a_nClass == 3 || a_nClass == 6 || a_nClass == 7 || a_nClass == 10;
}
// The healing and harming spells a class 2 entry may cast from any slot of their level.
bool IsSlotConvertible(int32_t a_nSpell)
{
    return (a_nSpell >= 31 && a_nSpell <= 35) || (a_nSpell >= 431 && a_nSpell <= 435);
}

// 301, 302, 303: a new spell, feat or skill talent.
int32_t MakeTalent(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    int32_t l_nId = 0;
    if (!a_pCommands->GetVM()->PopInteger(l_nId)) {
        return Commands::kPopFailed;
    }
    CQDSTalent l_talent;
    // The command number carries the type: 301 gives 0, 302 gives 1 and 303 gives 2. Registering
    // this handler under another number would produce a type outside that range.
    l_talent.m_nType = a_nCommand - 301;
    l_talent.m_nId = l_nId;
    return PushTalent(a_pCommands, l_talent);
}

// 359 valid, 362 type, 363 id.
int32_t TalentField(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    CQDSTalent* l_pTalent = PopTalent(a_pCommands);
    if (l_pTalent == nullptr) {
        return Commands::kPopFailed;
    }
    // The value is taken out before the talent is deleted below. For 359, a type of -1 is what
    // marks a talent as not valid, and the id plays no part in that test.
    const int32_t l_nValue =
        a_nCommand == 359 ? (l_pTalent->m_nType != -1 ? 1 : 0) : (a_nCommand == 362 ? l_pTalent->m_nType : l_pTalent->m_nId);
    delete l_pTalent;
    return PushInt(a_pCommands, l_nValue);
}

// 306: whether the creature has the talent.
int32_t HasTalent(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    CQDSTalent* l_pTalent = PopTalent(a_pCommands);
    if (l_pTalent == nullptr) {
        return Commands::kPopFailed;
    }
    uint32_t l_oidCreature = Commands::kInvalidObject;
    // The failure is only remembered here, so that the talent popped above is deleted before the
    // handler returns. With a single argument nothing is popped and the id stays kInvalidObject.
    const bool l_bPopped = a_nArguments < 2 || a_pCommands->GetVM()->PopObject(l_oidCreature) != 0;
    const int32_t l_nType = l_pTalent->m_nType;
    const int32_t l_nId = l_pTalent->m_nId;
    delete l_pTalent;
    if (!l_bPopped) {
        return Commands::kPopFailed;
    }
    CQDSCreatureStats* l_pStats = StatsOf(l_oidCreature);
    // The tests run from left to right, so HasTalent is reached only with statistics at hand and
    // with both type and id different from -1. A talent that was never filled in therefore answers
    // 0.
    const int32_t l_bHas = l_pStats != nullptr && l_nType != -1 && l_nId != -1 && l_pStats->HasTalent(l_nType, l_nId, 0) != 0;
    return PushInt(a_pCommands, l_bHas ? 1 : 0);
}

// 307: a talent of the category chosen at random; 308: the best one up to the maximum.
int32_t GetTalent(Commands* a_pCommands, int32_t a_nCommand, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    int32_t l_nCategory = 0;
    int32_t l_nMaximum = -1;
    uint32_t l_oidCreature = Commands::kInvalidObject;
    // The creature is the last, optional argument: second for 307, third for 308, which has the
    // maximum in between. The pops below must keep that order, as each one takes the next argument
    // off the stack.
    const int32_t l_nObjectArgument = a_nCommand == 307 ? 2 : 3;
    if (!l_pVM->PopInteger(l_nCategory) || (a_nCommand == 308 && !l_pVM->PopInteger(l_nMaximum)) ||
        (a_nArguments >= l_nObjectArgument && !l_pVM->PopObject(l_oidCreature))) {
        return Commands::kPopFailed;
    }
    CQDSTalent l_talent;
    CQDSCreatureStats* l_pStats = StatsOf(l_oidCreature);
    CQDSCreatureStats::Talent l_found;
    // Both commands make the same call. They differ in the maximum: 307 leaves it at -1, and 308
    // passes the script's number.
    if (l_pStats != nullptr && l_pStats->GetRandomTalent(l_nCategory, l_nMaximum, l_found) != 0) {
        l_talent.m_nType = l_found.m_nKind;
        l_talent.m_nId = l_found.m_nId;
        l_talent.m_nMultiClass = l_found.m_nClassEntry;
        l_talent.m_oidItem = l_found.m_oidItem;
        l_talent.m_nItemPropertyIndex = l_found.m_nPropertyIndex;
        l_talent.m_nCasterLevel = l_found.m_nCasterLevel;
        l_talent.m_nMetaType = l_found.m_nMetaType;
    }
    // A talent is pushed even when there are no statistics or the search finds nothing. It then
    // holds just what its constructor gave it, so the script still gets a value to test with
    // command 359.
    return PushTalent(a_pCommands, l_talent);
}

// 309 on an object, 310 at a location: both arguments are always taken off the stack.
int32_t UseTalent(Commands* a_pCommands, int32_t a_nCommand, int32_t a_nArguments)
{
    CQDSTalent* l_pTalent = PopTalent(a_pCommands);
    if (l_pTalent == nullptr) {
        return Commands::kPopFailed;
    }
    CQDSTalent l_talent;
    // Working on a local copy lets the popped talent be freed at once. The pops below can then
    // return early without having to clean it up.
    l_talent.CopyFrom(l_pTalent);
    delete l_pTalent;
    uint32_t l_oidTarget = Commands::kInvalidObject;
    CQDSLocation* l_pLocation = nullptr;
    if (a_nCommand == 309) {
        if (a_nArguments > 1 && !a_pCommands->GetVM()->PopObject(l_oidTarget)) {
            return Commands::kPopFailed;
        }
    } else {
        void* l_pData = nullptr;
        if (!a_pCommands->GetVM()->PopEngineStructure(Commands::STRUCTURE_LOCATION, l_pData)) {
            return Commands::kPopFailed;
        }
        l_pLocation = static_cast<CQDSLocation*>(l_pData);
    }
    CQDSObject* l_pCaller = a_pCommands->GetCaller();
    CQDSCreature* l_pCreature = l_pCaller != nullptr ? l_pCaller->AsServerCreature() : nullptr;
    // An unusable type or a caller that is not a creature queues nothing, yet the command still
    // succeeds. The test comes after the pops, so the stack is left the same either way.
    if (l_talent.m_nType >= 0 && l_pCreature != nullptr) {
        if (a_nCommand == 309) {
            a_pCommands->Trace("Talent Target: %x\n", l_oidTarget);
            a_pCommands->Trace("AddUseTalentOnObjectActions()\n");
            l_pCreature->AddUseTalentOnObjectActions(l_talent.m_nType, l_talent.m_nId, l_oidTarget, l_talent.m_oidItem,
                                                     l_talent.m_nItemPropertyIndex, -1, l_talent.m_nMultiClass,
                                                     l_talent.m_nMetaType, 0);
        } else {
            l_pCreature->AddUseTalentAtLocationActions(l_talent.m_nType, l_talent.m_nId, l_pLocation->m_vPosition,
                                                       l_talent.m_nMultiClass, l_talent.m_nMetaType,
                                                       l_talent.m_oidItem, l_talent.m_nItemPropertyIndex);
        }
    }
    // The popped location belongs to this handler and is released whether or not an action was
    // queued. For 309 the pointer is still null, and deleting null does nothing.
    delete l_pLocation;
    return Commands::kOk;
}

// Ready copies of every spell prepared at the level in the entry, each counted over its copies.
int32_t ReadyAtLevel(const CQDSCreatureClass& a_entry, uint8_t a_nLevel)
{
    int32_t l_nCount = 0;
    const uint8_t l_nSlots = a_entry.GetNumberMemorizedSpellSlots(a_nLevel);
    for (uint8_t l_nSlot = 0; l_nSlot < l_nSlots; ++l_nSlot) {
        const int32_t l_nSpell = a_entry.GetMemorizedSpellInSlot(a_nLevel, l_nSlot);
        // A slot can answer with a negative number, which must be skipped: the cast below would
        // turn -1 into a huge unsigned spell number.
        if (l_nSpell >= 0) {
            uint8_t l_nFoundLevel = 0;
            uint8_t l_nFoundSlot = 0;
            l_nCount += a_entry.GetReadyMemorizedSpellCount(static_cast<uint32_t>(l_nSpell), &l_nFoundLevel,
                                                            &l_nFoundSlot, CQDSCreatureClass::kAnyMetaMagic);
        }
    }
    return l_nCount;
}

// 377: the uses of the spell the creature has ready.
int32_t GetSpellUsesReady(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    int32_t l_nSpell = 0;
    uint32_t l_oidCreature = Commands::kInvalidObject;
    if (!a_pCommands->GetVM()->PopInteger(l_nSpell) || !a_pCommands->GetVM()->PopObject(l_oidCreature)) {
        return Commands::kPopFailed;
    }
    CQDSCreatureStats* l_pStats = StatsOf(l_oidCreature);
    const int32_t l_nMaster = MasterSpell(l_nSpell);
    const CQDSpell* l_pSpell = FindSpellRow(l_nMaster);
    // Having no creature, or a spell without a row, is an answer of 0 and not a script error. Past
    // this point l_nMaster is known not to be negative.
    if (l_pStats == nullptr || l_pSpell == nullptr) {
        return PushInt(a_pCommands, 0);
    }
    int32_t l_nCount = 0;
    // The second bound keeps the index below kClassEntries even if m_nNumClasses were larger. The
    // spending loop of command 581 walks the entries with the same bounds.
    for (uint8_t l_nEntry = 0; l_nEntry < l_pStats->m_nNumClasses && l_nEntry < CQDSCreatureStats::kClassEntries;
         ++l_nEntry) {
        const CQDSCreatureClass& l_entry = l_pStats->m_aClasses[l_nEntry];
        if (!IsSpellCaster(l_entry.m_nClass)) {
            continue;
        }
        if (IsSpontaneousClass(l_entry.m_nClass)) {
            l_nCount += l_pStats->GetSpellUsesLeft(l_nEntry, l_nMaster, 0);
        } else if (IsPreparingClass(l_entry.m_nClass)) {
            // The call needs somewhere to write the level and slot it found. Only the count is
            // used here.
            uint8_t l_nLevel = 0;
            uint8_t l_nSlot = 0;
            l_nCount += l_entry.GetReadyMemorizedSpellCount(static_cast<uint32_t>(l_nMaster), &l_nLevel, &l_nSlot,
                                                            CQDSCreatureClass::kAnyMetaMagic);
            if (l_pSpell->m_bSpontaneouslyCast != 0) {
                const uint8_t l_nSpellLevel = l_pSpell->GetSpellLevel(l_entry.m_nClass);
                // The level must be below kSpellLevels before it is used to look at slots. A spell
                // the class cannot cast at such a level gets nothing from the slots of other
                // spells.
                if (l_nSpellLevel < CQDSCreatureClass::kSpellLevels) {
                    if (l_entry.m_nClass == 2 && IsSlotConvertible(l_nMaster)) {
                        l_nCount = l_pStats->GetReadySpellCount(l_nEntry, l_nSpellLevel);
                    } else {
                        l_nCount += ReadyAtLevel(l_entry, l_nSpellLevel);
                    }
                }
            }
        }
    }
    // Adds at most one, however many uses the ability has, because only the yes or no answer is
    // looked at.
    if (l_pStats->HasSpellLikeAbilityReady(static_cast<uint32_t>(l_nMaster)) != 0) {
        ++l_nCount;
    }
    return PushInt(a_pCommands, l_nCount);
}

// Marks one ready prepared copy of the spell used; true when one was.
bool SpendPrepared(CQDSCreatureStats* a_pStats, uint8_t a_nEntry, int32_t a_nSpell)
{
    // 255 is only a starting value, replaced when FindReadySpell succeeds. The negative test comes
    // first because slots can hold negative numbers and the caller passes slot contents straight
    // in.
    uint8_t l_nLevel = 255;
    uint8_t l_nSlot = 255;
    if (a_nSpell < 0 || a_pStats->FindReadySpell(a_nEntry, static_cast<uint32_t>(a_nSpell), &l_nLevel, &l_nSlot) == 0) {
        return false;
    }
    CQDSCreatureClass& r_entry = a_pStats->m_aClasses[a_nEntry];
    // The slot is read again before it is changed: it must hold exactly this spell and still be
    // ready. Otherwise the state of some other prepared spell would be cleared.
    if (r_entry.GetMemorizedSpellInSlot(l_nLevel, l_nSlot) != a_nSpell ||
        r_entry.GetMemorizedSpellReadyState(l_nLevel, l_nSlot) == 0) {
        return false;
    }
    r_entry.SetMemorizedSpellReadyState(l_nLevel, l_nSlot, 0);
    return true;
}

// 581: spends one use of the spell: the first caster class that can, else a special ability.
int32_t DecrementSpellUses(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidCreature = Commands::kInvalidObject;
    int32_t l_nSpell = 0;
    if (!a_pCommands->GetVM()->PopObject(l_oidCreature) || !a_pCommands->GetVM()->PopInteger(l_nSpell)) {
        return Commands::kPopFailed;
    }
    CQDSCreatureStats* l_pStats = StatsOf(l_oidCreature);
    const int32_t l_nMaster = MasterSpell(l_nSpell);
    const CQDSpell* l_pSpell = FindSpellRow(l_nMaster);
    if (l_pStats == nullptr || l_pSpell == nullptr) {
        return Commands::kOk;
    }
    // Entries are tried in order and the handler returns at the first one that pays, so one call
    // never charges two classes. The special ability after the loop is reached only when no entry
    // could pay.
    for (uint8_t l_nEntry = 0; l_nEntry < l_pStats->m_nNumClasses && l_nEntry < CQDSCreatureStats::kClassEntries;
         ++l_nEntry) {
        CQDSCreatureClass& r_entry = l_pStats->m_aClasses[l_nEntry];
        if (!IsSpellCaster(r_entry.m_nClass)) {
            continue;
        }
        const uint8_t l_nSpellLevel = l_pSpell->GetSpellLevel(r_entry.m_nClass);
        if (IsSpontaneousClass(r_entry.m_nClass)) {
            if (l_pStats->GetSpellUsesLeft(l_nEntry, l_nMaster, 0) != 0) {
                // The charge goes against the spell's level in this class and not the spell
                // itself, so the other spells of that level share the same pool.
                l_pStats->DecrementSpellsRemaining(l_nEntry, l_nSpellLevel);
                return Commands::kOk;
            }
        } else if (IsPreparingClass(r_entry.m_nClass)) {
            if (SpendPrepared(l_pStats, l_nEntry, l_nMaster)) {
                return Commands::kOk;
            }
            // Reached when no ready copy of the spell itself was spent. A spell with
            // m_bSpontaneouslyCast set may then use up another spell prepared at its level, tried
            // in slot order.
            if (l_pSpell->m_bSpontaneouslyCast != 0 && l_nSpellLevel < CQDSCreatureClass::kSpellLevels) {
                const uint8_t l_nSlots = r_entry.GetNumberMemorizedSpellSlots(l_nSpellLevel);
                for (uint8_t l_nSlot = 0; l_nSlot < l_nSlots; ++l_nSlot) {
                    if (SpendPrepared(l_pStats, l_nEntry, r_entry.GetMemorizedSpellInSlot(l_nSpellLevel, l_nSlot))) {
                        return Commands::kOk;
                    }
                }
            }
        }
    }
    // The cast cannot wrap: l_pSpell was found under this number, and FindSpellRow refuses
    // negative ones.
    const uint32_t l_nAbility = static_cast<uint32_t>(l_nMaster);
    if (l_pStats->HasSpellLikeAbilityReady(l_nAbility) != 0) {
        l_pStats->SpellLikeAbilityReady(l_nAbility, 0, l_pStats->GetSpellLikeAbilityCasterLevel(l_nAbility));
    }
    return Commands::kOk;
}

}  // namespace qdsscriptcommands_spells

void CQDSScriptCommands::InitializeSpellCommands()
{
    using namespace qdsscriptcommands_spells;
    // The letters list the arguments in the order the handler pops them: i an integer, o an
    // object, 3 a talent, 2 a location, with those after the bar optional. They must change
    // together with the pops.
    SetCommand(301, MakeTalent, "i");
    SetCommand(302, MakeTalent, "i");
    SetCommand(303, MakeTalent, "i");
    SetCommand(359, TalentField, "3");
    SetCommand(362, TalentField, "3");
    SetCommand(363, TalentField, "3");
    SetCommand(306, HasTalent, "3|o");
    SetCommand(307, GetTalent, "i|o");
    SetCommand(308, GetTalent, "ii|o");
    SetCommand(309, UseTalent, "3|o");
    SetCommand(310, UseTalent, "32");
    // Commands 377 and 581 take the same two arguments in opposite order, integer first here and
    // object first below. The pops in the two handlers differ to match.
    SetCommand(377, GetSpellUsesReady, "io");
    SetCommand(581, DecrementSpellUses, "oi");
}
