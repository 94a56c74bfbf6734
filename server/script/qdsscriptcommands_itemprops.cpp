// Item property values: the constructors, which write a property type and the script's values
// into fixed slots and check them against the item-property definition tables; the queries of a
// property's slots; and adding properties to items and taking them off again.
//
// Module scripts choose every value, so each row is checked against the table it indexes before
// the property may reach an item: a value outside its table gives an invalid property (type 0),
// never a failed command.
#include <cstdint>

#include "gamerules/qdgameobject.h"
#include "gamerules/qdplayoptions.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "scriptvm/virtualmachine.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "serverobject/gameeffect.h"
#include "serverobject/qdsobject.h"
#include "serverobject/serveraimaster.h"
#include "serverscript/qdsscriptcommands.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"

namespace qdsscriptcommands_itemprops {

using Commands = CQDSScriptCommands;

// A constructor command is looked up in one table, its integers are popped and written into the
// slots of a new effect, and the slots are then checked against the definition tables. The effect
// goes back to the script either way; one that fails has its effect type set to 0, so command 611
// answers 0 for it. Queries pop such a structure, read one value and destroy it. Adding hands the
// popped property over to the item, while removing hides the matching effects at once and queues
// an event with a copy of the last match. A slot value of -1 means "not set" throughout the
// checks.
constexpr uint16_t kItemPropertyType = 91;
// Slots 0 to 8: the enum below names the first six, and ConstructProperty writes 7 and 8 by
// number, so the count cannot drop below 9.
constexpr int32_t kSlots = 9;
// Spell id that CheckHolderLevel looks for; a property carrying any other id never takes an item
// off its holder.
constexpr int32_t kLevelCheckedSpell = 419;
constexpr int32_t kRemoveEffectEvent = 14;
// Effects of this type never show in a script's walk of an object's effects.
constexpr uint16_t kHiddenFromScripts = 67;

// Indexes into the effect's integer list. TYPE is the row in the definition table and is separate
// from the effect's own m_nType, which is 91 for a usable property. COST_TABLE does not come from
// a script argument: PassesTableChecks fills it from the definition row.
enum Slot : int32_t { TYPE = 0, SUBTYPE = 1, COST_TABLE = 2, COST_VALUE = 3, PARAM_TABLE = 4, PARAM_VALUE = 5 };

// How a constructor stores its arguments.
enum Pattern : uint8_t {
    SUBTYPE_COST,        // int1 = a1, int3 = a2
    COST,                // int3 = a1
    SUBTYPE_ONLY,        // int1 = a1
    SUBTYPE_PARAM_COST,  // int1 = a1, int5 = a2, int3 = a3
    // Takes no arguments, so subtype, cost and param stay at -1 and their checks are skipped.
    NONE,
    COST_PARAM,          // 655: int3 = a1, int5 = a2
    // The first argument is the subtype, and it decides whether the next two are stored.
    BY_SUBTYPE,          // 658
    ZERO_SUBTYPE_COST,   // 671: int1 = 0, int3 = a1
    // The row's type is -1, so the TYPE slot stays unset and ConstructProperty refuses the result
    // whatever the arguments were.
    NEVER_VALID,         // 676
    SUBTYPE_MAYBE_PARAM, // 680
    PARAM,               // 688: int5 = a1
    SUBTYPE_COST_LESS_ONE,  // 733: int1 = a1, int3 = a2 - 1
};

// One row per constructor command. The same row drives registration, through the pattern's
// signature, and the later call, so the two cannot disagree about the arguments.
struct Constructor {
    int16_t m_nCommand;
    // Value for the TYPE slot. 0 is a real type (command 616); only a negative value means that
    // nothing is written.
    int16_t m_nType;
    Pattern m_ePattern;
    // Limits the subtype to 1 to 5 in addition to the table check, so a named row 0 or 6 in the
    // subtype table is still refused.
    bool m_bSubtypeOneToFive;
};

// Read a row as command, type, pattern, subtype limit. Command 618 called with 3 and 7 gives TYPE
// 2, SUBTYPE 3 and COST_VALUE 7. Command numbers must stay unique, because the lookup stops at the
// first match.
constexpr Constructor kConstructors[] = {
    {616, 0, SUBTYPE_COST, false},        {617, 1, COST, false},
    {618, 2, SUBTYPE_COST, true},         {619, 3, SUBTYPE_COST, false},
    {620, 4, SUBTYPE_COST, false},        {621, 5, SUBTYPE_COST, false},
    {622, 6, COST, false},                {623, 7, SUBTYPE_COST, true},
    {624, 8, SUBTYPE_COST, false},        {625, 9, SUBTYPE_COST, false},
    {626, 10, COST, false},               {627, 11, COST, false},
    {628, 12, SUBTYPE_ONLY, false},       {629, 13, SUBTYPE_COST, false},
    {630, 15, SUBTYPE_COST, false},       {631, 16, SUBTYPE_COST, false},
    {632, 17, SUBTYPE_PARAM_COST, true},  {633, 18, SUBTYPE_PARAM_COST, false},
    {634, 19, SUBTYPE_PARAM_COST, false}, {635, 20, SUBTYPE_COST, false},
    {636, 21, COST, false},               {637, 22, SUBTYPE_COST, false},
    {638, 23, SUBTYPE_COST, false},       {639, 24, SUBTYPE_COST, false},
    {640, 26, NONE, false},               {641, 27, SUBTYPE_COST, false},
    {642, 28, SUBTYPE_COST, false},       {643, 29, SUBTYPE_COST, false},
    {644, 32, COST, false},               {645, 33, SUBTYPE_ONLY, false},
    {646, 34, SUBTYPE_ONLY, false},       {647, 35, NONE, false},
    {648, 36, NONE, false},               {649, 37, SUBTYPE_ONLY, false},
    {650, 38, NONE, false},               {651, 39, COST, false},
    {652, 40, SUBTYPE_COST, false},       {653, 41, SUBTYPE_COST, false},
    {654, 43, NONE, false},               {655, 44, COST_PARAM, false},
    {656, 45, COST, false},               {657, 47, NONE, false},
    {658, 48, BY_SUBTYPE, false},         {659, 49, SUBTYPE_COST, false},
    {660, 50, SUBTYPE_COST, false},       {661, 51, COST, false},
    {662, 52, SUBTYPE_COST, false},       {663, 53, COST, false},
    {664, 54, SUBTYPE_ONLY, false},       {665, 55, COST, false},
    {666, 56, COST, false},               {667, 57, SUBTYPE_COST, true},
    {668, 58, SUBTYPE_COST, false},       {669, 59, SUBTYPE_COST, false},
    {670, 60, COST, false},               {671, 61, ZERO_SUBTYPE_COST, false},
    {672, 62, SUBTYPE_ONLY, true},        {673, 63, SUBTYPE_ONLY, false},
    {674, 64, SUBTYPE_ONLY, false},       {675, 65, SUBTYPE_ONLY, false},
    {676, -1, NEVER_VALID, false},        {677, 67, COST, false},
    {678, 70, SUBTYPE_COST, false},       {679, 71, NONE, false},
    {680, 72, SUBTYPE_MAYBE_PARAM, false}, {681, 73, COST, false},
    {682, 74, COST, false},               {683, 75, NONE, false},
    {684, 77, COST, false},               {685, 78, COST, false},
    {686, 79, NONE, false},               {687, 80, COST, false},
    {688, 81, PARAM, false},              {733, 82, SUBTYPE_COST_LESS_ONE, false},
    {739, 83, SUBTYPE_ONLY, false},       {758, 84, COST, false},
    {845, 85, COST, false},               {846, 86, COST, false},
    {847, 87, COST, false},
};

// Linear search by command number; the result points into the constant table, so it stays valid
// and is never freed. Null means the number has no row.
const Constructor* FindConstructor(int32_t a_nCommand)
{
    for (const Constructor& l_constructor : kConstructors) {
        if (l_constructor.m_nCommand == a_nCommand) {
            return &l_constructor;
        }
    }
    return nullptr;
}

// How many integers each pattern takes.
const char* SignatureOf(Pattern a_ePattern)
{
    // Values after the bar are optional. ConstructProperty zeroes its argument array first, so an
    // optional value left out reads as 0, not as -1.
    switch (a_ePattern) {
    case SUBTYPE_COST:
    case COST_PARAM:
    case SUBTYPE_COST_LESS_ONE: return "ii";
    case SUBTYPE_PARAM_COST: return "iii";
    // What follows the first value depends on it, so a call may carry only what that needs.
    case BY_SUBTYPE: return "i|ii";
    case NONE: return "";
    case NEVER_VALID: return "|iii";
    // Covers the patterns with exactly one integer. A new pattern that takes another number needs
    // its own case, or it is silently registered with one.
    default: return "i";
    }
}

// Copies the arguments into the slots the pattern names and leaves the others at the -1 they were
// initialised with. That difference matters later: PassesTableChecks skips a slot at -1 but looks
// up a 0 as row 0. a_pArgs must hold three values, since BY_SUBTYPE may read the third.
void WriteSlots(CGameEffect& r_property, Pattern a_ePattern, const int32_t* a_pArgs)
{
    switch (a_ePattern) {
    case SUBTYPE_COST:
        r_property.SetInteger(SUBTYPE, a_pArgs[0]);
        r_property.SetInteger(COST_VALUE, a_pArgs[1]);
        break;
    case COST: r_property.SetInteger(COST_VALUE, a_pArgs[0]); break;
    case SUBTYPE_ONLY: r_property.SetInteger(SUBTYPE, a_pArgs[0]); break;
    // The second argument is the param and the third the cost: command 632 called with 2, 3, 4
    // stores SUBTYPE 2, PARAM_VALUE 3 and COST_VALUE 4.
    case SUBTYPE_PARAM_COST:
        r_property.SetInteger(SUBTYPE, a_pArgs[0]);
        r_property.SetInteger(PARAM_VALUE, a_pArgs[1]);
        r_property.SetInteger(COST_VALUE, a_pArgs[2]);
        break;
    case COST_PARAM:
        r_property.SetInteger(COST_VALUE, a_pArgs[0]);
        r_property.SetInteger(PARAM_VALUE, a_pArgs[1]);
        break;
    case BY_SUBTYPE: {
        const int32_t l_nSubtype = a_pArgs[0];
        r_property.SetInteger(SUBTYPE, l_nSubtype);
        // Subtype 4 and numbers outside 0 to 25 store nothing further, so any extra arguments are
        // dropped and cost and param stay unset.
        if (l_nSubtype == 4 || l_nSubtype < 0 || l_nSubtype > 25) {
            break;
        }
        // The script counts one higher than the cost table's rows here: an argument of 5 is stored
        // as row 4.
        if (l_nSubtype == 17) {
            // The lowest int has no value below it; it stays as it is (and is refused later as negative).
        r_property.SetInteger(COST_VALUE, a_pArgs[1] > INT32_MIN ? a_pArgs[1] - 1 : a_pArgs[1]);
        } else if (l_nSubtype == 8 || (l_nSubtype >= 10 && l_nSubtype <= 13) || l_nSubtype == 24 || l_nSubtype == 25) {
            // These subtypes use a cost but no param; a third argument is ignored.
            r_property.SetInteger(COST_VALUE, a_pArgs[1]);
        } else {
            // The remaining subtypes, such as 0, 9 or 23, take both values. If the script passed
            // only the subtype, both are stored as 0 and are then checked as row 0.
            r_property.SetInteger(COST_VALUE, a_pArgs[1]);
            r_property.SetInteger(PARAM_VALUE, a_pArgs[2]);
        }
        break;
    }
    case ZERO_SUBTYPE_COST:
        // An explicit 0 differs from leaving the slot at -1: it makes the table check look at row
        // 0 of the subtype table.
        r_property.SetInteger(SUBTYPE, 0);
        r_property.SetInteger(COST_VALUE, a_pArgs[0]);
        break;
    case SUBTYPE_MAYBE_PARAM: {
        const int32_t l_nSubtype = a_pArgs[0];
        r_property.SetInteger(SUBTYPE, l_nSubtype);
        if (l_nSubtype == 0 || l_nSubtype == 2 || l_nSubtype == 5 || l_nSubtype == 6 || l_nSubtype == 9) {
            r_property.SetInteger(PARAM_VALUE, l_nSubtype);
        }
        break;
    }
    case PARAM: r_property.SetInteger(PARAM_VALUE, a_pArgs[0]); break;
    // Command 733 called with 3 and 5 stores SUBTYPE 3 and COST_VALUE 4.
    case SUBTYPE_COST_LESS_ONE:
        r_property.SetInteger(SUBTYPE, a_pArgs[0]);
        // The lowest int has no value below it; it stays as it is (and is refused later as negative).
        r_property.SetInteger(COST_VALUE, a_pArgs[1] > INT32_MIN ? a_pArgs[1] - 1 : a_pArgs[1]);
        break;
    case NONE:
    case NEVER_VALID: break;
    }
}

CQDTwoDimArrays* Tables()
{
    // Null while the rules are not set up; the callers test for it before each use.
    return g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
}

// A table named in a cell of another; null when the cell is empty or the table does not load.
C2DA* NamedTable(CQDTwoDimArrays* a_pTables, const C2DA* a_pIndex, int32_t a_nRow, const char* a_pColumn)
{
    CTavString l_sName;
    if (a_pTables == nullptr || a_pIndex == nullptr || a_pIndex->GetCTavStringEntry(a_nRow, CTavString(a_pColumn), l_sName) == 0 ||
        l_sName.IsEmpty()) {
        return nullptr;
    }
    return a_pTables->GetCached2DA(l_sName, 0);
}

// The row exists and its "Name" holds a value other than 0.
bool HasNamedRow(const C2DA* a_pTable, int32_t a_nRow)
{
    int32_t l_nName = 0;
    return a_nRow >= 0 && a_nRow < a_pTable->m_nNumRows &&
           a_pTable->GetINTEntry(a_nRow, CTavString("Name"), l_nName) != 0 && l_nName != 0;
}

// Checks subtype, cost and param in turn, each only if its slot is set, and returns false at the
// first that does not fit. It also changes the property: the cost table number of the type is
// written into its slot on the way. The caller must have made sure that TYPE is set, because it is
// used as the row in the definition table.
bool PassesTableChecks(CGameEffect& r_property)
{
    CQDTwoDimArrays* l_pTables = Tables();
    const C2DA* l_pDefinitions = l_pTables != nullptr ? l_pTables->m_pItemPropDef.get() : nullptr;
    const int32_t l_nType = r_property.GetInteger(TYPE);
    const int32_t l_nSubtype = r_property.GetInteger(SUBTYPE);
    int32_t l_nCostTable = -1;
    // The definition row of the type names its cost table by number. Without an entry the slot is
    // left alone and stays -1.
    if (l_pDefinitions != nullptr && l_pDefinitions->GetINTEntry(l_nType, CTavString("CostTableResRef"), l_nCostTable) != 0) {
        r_property.SetInteger(COST_TABLE, l_nCostTable);
    }
    // Read back from the slot, so that the checks below use what the property really carries even
    // when the lookup gave nothing.
    l_nCostTable = r_property.GetInteger(COST_TABLE);

    C2DA* l_pSubtypes = nullptr;
    if (l_nSubtype != -1) {
        l_pSubtypes = NamedTable(l_pTables, l_pDefinitions, l_nType, "SubTypeResRef");
        // The subtype is tested only when the type names a subtype table that loads; otherwise its
        // number is not tested here.
        if (l_pSubtypes != nullptr && !HasNamedRow(l_pSubtypes, l_nSubtype)) {
            return false;
        }
    }

    const int32_t l_nCostValue = r_property.GetInteger(COST_VALUE);
    if (l_nCostValue != -1) {
        // The range test must come before the cast to uint8_t: table number 256 would wrap to 0
        // and the value would be checked against the wrong table.
        const C2DA* l_pCosts = l_pTables != nullptr && l_nCostTable >= 0 && l_nCostTable <= 0xff
                                   ? l_pTables->GetIPRPCostTable(static_cast<uint8_t>(l_nCostTable))
                                   : nullptr;
        // Stricter than the subtype check: a cost value that is set but has no table to be looked
        // up in fails.
        if (l_pCosts == nullptr || !HasNamedRow(l_pCosts, l_nCostValue)) {
            return false;
        }
    }

    const int32_t l_nParamValue = r_property.GetInteger(PARAM_VALUE);
    if (l_nParamValue != -1) {
        // -1 was handled above as "not set", so this refuses -2 and below. The test further down
        // has only an upper bound and relies on it.
        if (l_nParamValue < 0) {
            return false;
        }
        int32_t l_nParamTable = -1;
        bool l_bFound = l_pDefinitions != nullptr &&
                        l_pDefinitions->GetINTEntry(l_nType, CTavString("Param1ResRef"), l_nParamTable) != 0;
        // The type's own param table takes precedence. Only if the definition row has none is the
        // row of the subtype asked, which needs a subtype of 0 or more to index with.
        if (!l_bFound && l_nCostTable != -1 && l_nSubtype >= 0) {
            if (l_pSubtypes == nullptr) {
                l_pSubtypes = NamedTable(l_pTables, l_pDefinitions, l_nType, "SubTypeResRef");
            }
            l_bFound = l_pSubtypes != nullptr &&
                       l_pSubtypes->GetINTEntry(l_nSubtype, CTavString("Param1ResRef"), l_nParamTable) != 0;
        }
        if (l_bFound && l_pTables != nullptr) {
            // The number found is a row in this index table, whose "TableResRef" cell names the
            // real param table: two lookups lead to one table.
            const C2DA* l_pIndex = l_pTables->GetCached2DA(CTavString("IPRP_PARAMTABLE"), 0);
            const C2DA* l_pParams = NamedTable(l_pTables, l_pIndex, l_nParamTable, "TableResRef");
            // Only the row count matters here, not the "Name" cell: with 10 rows, 9 passes and 10
            // fails.
            if (l_pParams != nullptr && l_nParamValue >= l_pParams->m_nNumRows) {
                return false;
            }
        }
    }
    return true;
}

// Takes ownership: the property is deleted whether or not the push worked, so the caller must not
// use it afterwards. Never pass an effect that still belongs to an item.
int32_t PushProperty(Commands* a_pCommands, CGameEffect* a_pProperty)
{
    const int32_t l_nResult = a_pCommands->GetVM()->PushEngineStructure(Commands::STRUCTURE_ITEM_PROPERTY, a_pProperty)
                                  ? Commands::kOk
                                  : Commands::kPushFailed;
    delete a_pProperty;
    return l_nResult;
}

// Shared handler of the constructor commands; the command number selects the row. The order is
// fixed: pop the arguments, fill in the defaults, write the slots, then check. A refused property
// is still pushed and the command succeeds, so the script gets exactly one structure for its call.
int32_t ConstructProperty(Commands* a_pCommands, int32_t a_nCommand, int32_t a_nArguments)
{
    const Constructor* l_pConstructor = FindConstructor(a_nCommand);
    if (l_pConstructor == nullptr) {
        return Commands::kNoSuchCommand;
    }
    int32_t l_aArgs[3] = {0, 0, 0};
    // Keeps the loop inside the three-element array whatever count comes in: 5 becomes 3 and -2
    // becomes 0.
    const int32_t l_nCount = a_nArguments < 0 ? 0 : (a_nArguments > 3 ? 3 : a_nArguments);
    bool l_bNegative = false;
    for (int32_t i = 0; i < l_nCount; ++i) {
        // Nothing has been allocated yet, so a failed pop can simply return.
        if (!a_pCommands->GetVM()->PopInteger(l_aArgs[i])) {
            return Commands::kPopFailed;
        }
        // Remembered here because the slots cannot show it later: an argument of -1 would look
        // like an unset slot and slip past the table checks.
        l_bNegative = l_bNegative || l_aArgs[i] < 0;
    }
    auto* l_pProperty = new CGameEffect(1);
    l_pProperty->m_nType = kItemPropertyType;
    // Must come before any SetInteger below, since it sizes the list and gives the slots the -1
    // that stands for "not set".
    l_pProperty->SetNumIntegersInitToMinusOne(kSlots);
    l_pProperty->SetDurationType(CGameEffect::DURATION_PERMANENT);
    l_pProperty->SetCreator(a_pCommands->m_oidObjectRunScript);
    // As every effect a script makes: visible to the scripts' walks and shown.
    l_pProperty->m_bExposed = 1;
    l_pProperty->m_bShowIcon = 1;
    // Slots 7 and 8 get the same values for each constructor; the table checks do not look at
    // them.
    l_pProperty->SetInteger(7, 100);
    l_pProperty->SetInteger(8, 1);
    if (l_pConstructor->m_nType >= 0) {
        l_pProperty->SetInteger(TYPE, l_pConstructor->m_nType);
    }
    WriteSlots(*l_pProperty, l_pConstructor->m_ePattern, l_aArgs);

    const int32_t l_nSubtype = l_pProperty->GetInteger(SUBTYPE);
    // Read from the slot after WriteSlots. If a pattern stored no subtype this is -1, which would
    // fail the 1 to 5 limit.
    bool l_bValid = !l_pConstructor->m_bSubtypeOneToFive || (l_nSubtype >= 1 && l_nSubtype <= 5);
    // The conditions short-circuit, so the tables are consulted only for a property with a type
    // and no negative argument.
    l_bValid = l_bValid && l_pProperty->GetInteger(TYPE) != -1 && !l_bNegative;
    l_bValid = l_bValid && PassesTableChecks(*l_pProperty);
    if (!l_bValid) {
        // Clears the effect's own type, not the TYPE slot. IsProperty compares the former with 91,
        // so queries treat the result as no property.
        l_pProperty->m_nType = 0;
    }
    return PushProperty(a_pCommands, l_pProperty);
}

// ---- Queries ----

bool IsProperty(const CGameEffect* a_pEffect)
{
    return a_pEffect != nullptr && a_pEffect->m_nType == kItemPropertyType;
}

// Handler of the read-only commands. The structure may be an ordinary effect, since the walk below
// returns those too; anything but 611 then answers -1, the same answer an unset slot gives.
int32_t QueryProperty(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    void* l_pStructure = nullptr;
    if (!a_pCommands->GetVM()->PopEngineStructure(Commands::STRUCTURE_ITEM_PROPERTY, l_pStructure)) {
        return Commands::kPopFailed;
    }
    auto* l_pProperty = static_cast<CGameEffect*>(l_pStructure);
    int32_t l_nAnswer = -1;
    // 611 is the one query that answers 0 rather than -1 when the structure is not a property.
    if (a_nCommand == 611) {
        l_nAnswer = IsProperty(l_pProperty) ? 1 : 0;
    } else if (IsProperty(l_pProperty)) {
        switch (a_nCommand) {
        case 614: l_nAnswer = l_pProperty->GetInteger(TYPE); break;
        case 615: l_nAnswer = l_pProperty->GetDurationType(); break;
        case 734: l_nAnswer = l_pProperty->GetInteger(SUBTYPE); break;
        case 769: l_nAnswer = l_pProperty->GetInteger(COST_TABLE); break;
        case 770: l_nAnswer = l_pProperty->GetInteger(COST_VALUE); break;
        case 771: l_nAnswer = l_pProperty->GetInteger(PARAM_TABLE); break;
        // Reached by 772, the one remaining command registered for this handler.
        default: l_nAnswer = l_pProperty->GetInteger(PARAM_VALUE); break;
        }
    }
    // Only after the answer has been read: the popped structure belongs to this command, and the
    // pointer is dead from here on.
    a_pCommands->DestroyEngineStructure(Commands::STRUCTURE_ITEM_PROPERTY, l_pProperty);
    return a_pCommands->GetVM()->PushInteger(l_nAnswer) ? Commands::kOk : Commands::kPushFailed;
}

// 612 first, 613 next: the item's effect cursor walks what scripts may see of its effects, item
// properties or not.
int32_t IterateProperties(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    uint32_t l_oidItem = Commands::kInvalidObject;
    if (!a_pCommands->GetVM()->PopObject(l_oidItem)) {
        return Commands::kPopFailed;
    }
    CQDGameObject* l_pGame = Commands::GetObject(l_oidItem);
    CQDSObject* l_pObject = l_pGame != nullptr ? l_pGame->AsServerObject() : nullptr;
    CQDSItem* l_pItem = l_pObject != nullptr ? l_pObject->AsServerItem() : nullptr;
    if (l_pItem != nullptr) {
        // The position is kept on the item, not in the script. Two walks over the same item
        // therefore share it, and a 612 from one restarts the other.
        if (a_nCommand == 612) {
            l_pItem->m_nEffectCursor = 0;
        }
        for (int32_t i = l_pItem->m_nEffectCursor; i < l_pItem->m_lstEffects.num; ++i) {
            CGameEffect* l_pEffect = l_pItem->m_lstEffects[i];
            // A null list entry gives duration 0 and is skipped by the test below.
            const uint16_t l_nDuration = l_pEffect != nullptr ? l_pEffect->GetDurationType() : 0;
            if (l_pEffect != nullptr && l_pEffect->m_bExposed != 0 && l_pEffect->m_nType != kHiddenFromScripts &&
                (l_nDuration == CGameEffect::DURATION_TEMPORARY || l_nDuration == CGameEffect::DURATION_PERMANENT)) {
                // Stored as the next index, so a match at index 2 makes the following 613 start at
                // 3. It is a plain index: a list that changes between two calls shifts what comes
                // next.
                l_pItem->m_nEffectCursor = static_cast<uint16_t>(i + 1);
                // Pushed directly and not through PushProperty, because this effect still belongs
                // to the item and must not be deleted.
                return a_pCommands->GetVM()->PushEngineStructure(Commands::STRUCTURE_ITEM_PROPERTY, l_pEffect)
                           ? Commands::kOk
                           : Commands::kPushFailed;
            }
        }
        // The walk ran out. Going back to 0 means that a further 613 starts again from the first
        // effect.
        l_pItem->m_nEffectCursor = 0;
    }
    // The end of the walk and an id that is no item look alike to the script: both return a fresh
    // effect made with type argument 0.
    return PushProperty(a_pCommands, new CGameEffect(0));
}

// ---- Adding and removal ----

bool ItemLevelRestrictionsOn()
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDPlayOptions* l_pOptions = l_pApp != nullptr ? l_pApp->GetServerOptions() : nullptr;
    // Without an app or its options the restrictions count as off.
    return l_pOptions != nullptr && l_pOptions->m_bItemLevelRestrictions == 1;
}

// A permanent property of a level-checked spell may leave an under-levelled holder unable to wear
// the item: it goes back into the inventory.
void CheckHolderLevel(CQDSItem* a_pItem, const CGameEffect& a_property)
{
    // The cheap test on the spell id comes first, so most calls need no lookup of the holder.
    if (a_property.m_nSpellId != kLevelCheckedSpell || !ItemLevelRestrictionsOn()) {
        return;
    }
    CQDSCreature* l_pHolder = Commands::GetCreature(a_pItem->m_oidPossessor);
    // Nothing to do unless the possessor is a creature that wears the item right now. An item
    // lying in a container or an inventory is left where it is, and so is one on a polymorphed
    // creature.
    if (l_pHolder == nullptr || l_pHolder->m_pStats == nullptr || l_pHolder->m_bPolymorphed != 0 ||
        l_pHolder->m_pEquippedItems == nullptr || l_pHolder->m_pEquippedItems->IsItemEquipped(a_pItem) == 0) {
        return;
    }
    // The minimum is asked for after the property has been applied, so it is the level of the
    // changed item. A holder exactly at the minimum keeps it on.
    if (l_pHolder->m_pStats->GetLevel(0) >= a_pItem->GetMinEquipLevel()) {
        return;
    }
    // The item is put into the repository only after the unequip succeeded; otherwise it would be
    // worn and carried at once.
    if (l_pHolder->UnequipItem(a_pItem, 0) != 0 && l_pHolder->m_pItemRepository != nullptr) {
        CQDSItem* l_pItem = a_pItem;
        l_pHolder->m_pItemRepository->AddItem(l_pItem, 255, 255, 1);
    }
}

// Owns the popped property until ApplyEffect. Each early return between the two has to delete it;
// a bad duration type or target drops the property quietly and the script goes on.
int32_t AddProperty(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    int32_t l_nDurationType = 0;
    void* l_pStructure = nullptr;
    uint32_t l_oidItem = Commands::kInvalidObject;
    float l_fSeconds = 0.0f;
    if (!l_pVM->PopInteger(l_nDurationType) ||
        !l_pVM->PopEngineStructure(Commands::STRUCTURE_ITEM_PROPERTY, l_pStructure)) {
        return Commands::kPopFailed;
    }
    auto* l_pProperty = static_cast<CGameEffect*>(l_pStructure);
    // The structure is already off the stack here, so a failure of the last two pops must free it.
    if (!l_pVM->PopObject(l_oidItem) || !l_pVM->PopFloat(l_fSeconds)) {
        delete l_pProperty;
        return Commands::kPopFailed;
    }
    if (l_pProperty == nullptr) {
        return Commands::kOk;
    }
    if (l_nDurationType == CGameEffect::DURATION_TEMPORARY) {
        l_pProperty->SetDurationType(CGameEffect::DURATION_TEMPORARY);
        // The seconds matter for a temporary property only; a permanent one ignores the popped
        // value.
        l_pProperty->m_fDuration = l_fSeconds;
    } else if (l_nDurationType == CGameEffect::DURATION_PERMANENT) {
        l_pProperty->SetDurationType(CGameEffect::DURATION_PERMANENT);
    } else {
        delete l_pProperty;
        return Commands::kOk;
    }
    CQDSObject* l_pObject = Commands::GetWorldObject(l_oidItem);
    CQDSItem* l_pItem = l_pObject != nullptr ? l_pObject->AsServerItem() : nullptr;
    if (l_pItem == nullptr) {
        delete l_pProperty;
        return Commands::kOk;
    }
    const bool l_bPermanent = l_nDurationType == CGameEffect::DURATION_PERMANENT;
    // Read before ApplyEffect, because afterwards the item owns the property and the pointer may
    // no longer be used.
    const int32_t l_nSpellId = l_pProperty->m_nSpellId;
    // The item takes the property over.
    l_pItem->ApplyEffect(l_pProperty, 0, 1);
    if (l_bPermanent) {
        // A stand-alone effect that carries just the spell id, the one field CheckHolderLevel
        // reads.
        CGameEffect l_check(0);
        l_check.m_nSpellId = l_nSpellId;
        CheckHolderLevel(l_pItem, l_check);
    }
    return Commands::kOk;
}

// Matches by effect id, not by slot values, so the structure has to come from the item itself, for
// instance from the 612 and 613 walk.
int32_t RemoveProperty(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidItem = Commands::kInvalidObject;
    void* l_pStructure = nullptr;
    if (!l_pVM->PopObject(l_oidItem) || !l_pVM->PopEngineStructure(Commands::STRUCTURE_ITEM_PROPERTY, l_pStructure)) {
        return Commands::kPopFailed;
    }
    auto* l_pProperty = static_cast<CGameEffect*>(l_pStructure);
    CQDSObject* l_pObject = Commands::GetWorldObject(l_oidItem);
    CQDSItem* l_pItem = l_pObject != nullptr ? l_pObject->AsServerItem() : nullptr;
    CServerTavApp* l_pApp = GetServerTavApp();
    CServerAIMaster* l_pMaster = l_pApp != nullptr ? l_pApp->GetServerAIMaster() : nullptr;
    if (l_pItem != nullptr && l_pProperty != nullptr) {
        CGameEffect* l_pLast = nullptr;
        // Runs through the whole list without stopping, since several effects may share the id.
        // Each match is hidden, and the last one is remembered for the event.
        for (int32_t i = 0; i < l_pItem->m_lstEffects.num; ++i) {
            CGameEffect* l_pEffect = l_pItem->m_lstEffects[i];
            if (l_pEffect != nullptr && l_pEffect->m_nId == l_pProperty->m_nId) {
                // Takes the effect out of the scripts' walk at once; the removal itself follows
                // through the event.
                l_pEffect->m_bExposed = 0;
                l_pLast = l_pEffect;
            }
        }
        if (l_pLast != nullptr && l_pMaster != nullptr) {
            // The event owns its copy of the effect to remove.
            auto* l_pRemoval = new CGameEffect(*l_pLast, 0);
            if (l_pMaster->AddEventAfterDelay(0, 0, a_pCommands->GetCallerId(), l_oidItem, kRemoveEffectEvent,
                                              l_pRemoval) == 0) {
                // A return of 0 means the event was not queued, so the copy is still owned here.
                delete l_pRemoval;
            }
        }
    }
    // Runs on every path after the pops, match or not. The event has its own copy and does not
    // depend on this structure.
    a_pCommands->DestroyEngineStructure(Commands::STRUCTURE_ITEM_PROPERTY, l_pProperty);
    return Commands::kOk;
}

}  // namespace qdsscriptcommands_itemprops

void CQDSScriptCommands::InitializeItemPropertyCommands()
{
    using namespace qdsscriptcommands_itemprops;
    // Registers the constructors straight from the table, so a new row is enough to add a command
    // with a known pattern.
    for (const Constructor& l_constructor : kConstructors) {
        SetCommand(l_constructor.m_nCommand, ConstructProperty, SignatureOf(l_constructor.m_ePattern));
    }
    // The letters follow the order in which the handler pops: integer, structure (4), object,
    // float.
    SetCommand(609, AddProperty, "i4of");
    SetCommand(610, RemoveProperty, "o4");
    SetCommand(612, IterateProperties, "o");
    SetCommand(613, IterateProperties, "o");
    // The handler tells these numbers apart itself. One added here without its own case there
    // would answer with the param value.
    for (const int32_t l_nCommand : {611, 614, 615, 734, 769, 770, 771, 772}) {
        SetCommand(l_nCommand, QueryProperty, "4");
    }
}
