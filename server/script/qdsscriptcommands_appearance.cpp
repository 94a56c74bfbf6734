// Commands that read and change how a creature looks: its appearance row, phenotype, footsteps,
// wings, tail, body-part models and colours, and the portrait of any world object.
//
// The statistics hold the values that are saved; the creature's visible copies are what the object
// update compares. Colours, body parts, wings and tail are read by the update straight from the
// statistics; the phenotype and the head travel as the first and third appearance bytes.
#include <cstdint>

#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "gamegeometry/qdspathfindinfo.h"
#include "scriptvm/virtualmachine.h"
#include "servercreature/qdscreature.h"
#include "serverobject/qdsobject.h"
#include "serverscript/qdsscriptcommands.h"
#include "serverstats/qdscreaturestats.h"
#include "tavbase/resref.h"
#include "tavbase/twoda.h"

namespace qdsscriptcommands_appearance {

using Commands = CQDSScriptCommands;

// Equal to kBodyParts, so the head's number lies one past the last index of the body-part array;
// the head has its own field and must be handled before the array is indexed.
constexpr int32_t kPartHead = 20;
constexpr int32_t kBodyParts = 20;
constexpr int32_t kColours = 4;
constexpr int32_t kColourValues = 176;
// A request value in SetFootstepType: look the type up now and store the result. It differs from
// -1, which is stored as it is and makes GetFootstepType consult the table on each call.
constexpr int32_t kFootstepFromTable = 65535;
constexpr int32_t kFootstepDefault = -1;
constexpr int32_t kMovementRatePlayer = 0;
constexpr int32_t kMovementRateAppearance = 7;
constexpr int32_t kMovementRateGameMaster = 8;
constexpr int32_t kLastPlayerAppearance = 6;
constexpr int kVisiblePhenotype = 0;
constexpr int kVisibleHead = 2;

int32_t Pushed(int32_t a_bPushed) { return a_bPushed != 0 ? Commands::kOk : Commands::kPushFailed; }

// Passes null through, so a handler can chain it to a failed creature lookup. Statistics that are
// not null therefore also prove that the creature is not null, and several handlers below test
// only the statistics.
CQDSCreatureStats* StatsOf(CQDSCreature* a_pCreature)
{
    return a_pCreature != nullptr ? a_pCreature->m_pStats : nullptr;
}

const C2DA* AppearanceTable()
{
    // Null while the rules or their tables are not loaded; the callers then fall back to a default
    // or leave the creature's values as they are.
    const CQDTwoDimArrays* l_pArrays = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    return l_pArrays != nullptr ? l_pArrays->m_pAppearance.get() : nullptr;
}

// Gives -1 both when the table is absent and when the row has no readable FootstepType, so callers
// can't tell the two apart.
int32_t TableFootstep(int32_t a_nAppearance)
{
    const C2DA* l_pTable = AppearanceTable();
    int32_t l_nType = kFootstepDefault;
    if (l_pTable == nullptr || l_pTable->GetINTEntry(a_nAppearance, CTavString("FootstepType"), l_nType) == 0) {
        return kFootstepDefault;
    }
    return l_nType;
}

// Whether the model of the creature's visible appearance is of a kind the letter names: 'P' part
// based, 'W' may carry wings, 'T' may carry a tail.
bool ModelTypeHas(CQDSCreature* a_pCreature, char a_cFirst, char a_cSecond)
{
    // Reads the visible appearance, not the one in the statistics, and dereferences the creature
    // without a test. Callers check the statistics earlier in the same condition, and the short
    // circuit keeps a null creature away from here.
    const C2DA* l_pTable = AppearanceTable();
    CTavString l_sType;
    if (l_pTable == nullptr ||
        l_pTable->GetCTavStringEntry(a_pCreature->m_cAppearance.m_nAppearanceType, CTavString("MODELTYPE"), l_sType) == 0) {
        return false;
    }
    for (int i = 0; i < l_sType.GetLength(); ++i) {
        const char l_cLetter = l_sType.CStr()[i];
        // One matching letter is enough. A MODELTYPE of "T" passes for 'P' with 'T' but fails for
        // 'P' with 'W'; callers interested in a single letter pass it twice.
        if (l_cLetter == a_cFirst || l_cLetter == a_cSecond) {
            return true;
        }
    }
    return false;
}

// 765: the movement rate and personal space follow the new appearance.
int32_t SetAppearance(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidCreature = Commands::kInvalidObject;
    int32_t l_nAppearance = 0;
    if (!l_pVM->PopObject(l_oidCreature) || !l_pVM->PopInteger(l_nAppearance)) {
        return Commands::kPopFailed;
    }
    CQDSCreature* l_pCreature = Commands::GetCreature(l_oidCreature);
    // Appearance rows are 16-bit: a larger number would land on an unrelated row.
    if (l_pCreature == nullptr || l_nAppearance < 0 || l_nAppearance > 0xffff) {
        return Commands::kOk;
    }
    const auto l_nRow = static_cast<uint16_t>(l_nAppearance);
    // The visible copy and the one in the statistics have to change together, since ModelTypeHas
    // reads the first while the footstep lookup prefers the second. A creature without statistics
    // still gets the visible row and the new personal space.
    l_pCreature->m_cAppearance.m_nAppearanceType = l_nRow;
    if (CQDSCreatureStats* l_pStats = StatsOf(l_pCreature)) {
        l_pStats->m_nAppearanceType = l_nRow;
        // The game master flag wins over the player flag. A player character with row 6 gets rate
        // 0 and one with row 7 gets rate 7, as does any creature that is neither player nor game
        // master.
        int32_t l_nRate = kMovementRateAppearance;
        if (l_pStats->m_bIsDM != 0) {
            l_nRate = kMovementRateGameMaster;
        } else if (l_pStats->m_bIsPC != 0 && l_nAppearance <= kLastPlayerAppearance) {
            l_nRate = kMovementRatePlayer;
        }
        l_pStats->SetMovementRate(l_nRate);
    }
    const C2DA* l_pTable = AppearanceTable();
    float l_fSpace = 0.0f;
    // A row without a readable PERSPACE leaves the old personal space in place. The walk data is
    // refreshed only after the new value has been stored.
    if (l_pTable != nullptr && l_pTable->GetFLOATEntry(l_nRow, CTavString("PERSPACE"), l_fSpace) != 0) {
        l_pCreature->m_pPathfindInfo->m_fPersonalSpace = l_fSpace;
        l_pCreature->UpdateWalkData();
    }
    return Commands::kOk;
}

// 778 phenotype, 790 wings, 794 tail: 255, 0 and 0 without a creature.
int32_t GetLook(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    uint32_t l_oidCreature = Commands::kInvalidObject;
    if (!a_pCommands->GetVM()->PopObject(l_oidCreature)) {
        return Commands::kPopFailed;
    }
    const CQDSCreatureStats* l_pStats = StatsOf(Commands::GetCreature(l_oidCreature));
    // The answer for a missing creature is chosen first and replaced only when there are
    // statistics to read, so the script receives a number on its stack in either case.
    int32_t l_nValue = a_nCommand == 778 ? 255 : 0;
    if (l_pStats != nullptr) {
        l_nValue = a_nCommand == 778 ? l_pStats->m_nPhenotype : a_nCommand == 790 ? l_pStats->m_nWings : l_pStats->m_nTail;
    }
    return Pushed(a_pCommands->GetVM()->PushInteger(l_nValue));
}

// 779: the invalid id, or no creature given, means the caller.
int32_t SetPhenotype(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    int32_t l_nPhenotype = 0;
    uint32_t l_oidCreature = Commands::kInvalidObject;
    // The creature is popped only when the call carries it; otherwise its id stays invalid and the
    // fallback below picks the object that runs the script.
    if (!l_pVM->PopInteger(l_nPhenotype) || (a_nArguments >= 2 && !l_pVM->PopObject(l_oidCreature))) {
        return Commands::kPopFailed;
    }
    if (l_oidCreature == Commands::kInvalidObject) {
        l_oidCreature = a_pCommands->m_oidObjectRunScript;
    }
    CQDSCreature* l_pCreature = Commands::GetCreature(l_oidCreature);
    if (CQDSCreatureStats* l_pStats = StatsOf(l_pCreature)) {
        // Only the low byte is kept, so 256 is stored as 0 and -1 as 255. The same byte goes to
        // the statistics and to the visible copy, which the object update compares.
        const auto l_nByte = static_cast<uint8_t>(l_nPhenotype & 0xff);
        l_pStats->m_nPhenotype = l_nByte;
        l_pCreature->m_aAppearanceBytes[kVisiblePhenotype] = l_nByte;
    }
    return Commands::kOk;
}

// 788: a creature that takes its footsteps from its appearance answers the table's type.
int32_t GetFootstepType(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidCreature = Commands::kInvalidObject;
    if (!a_pCommands->GetVM()->PopObject(l_oidCreature)) {
        return Commands::kPopFailed;
    }
    CQDSCreature* l_pCreature = Commands::GetCreature(l_oidCreature);
    int32_t l_nType = kFootstepDefault;
    if (l_pCreature != nullptr) {
        l_nType = l_pCreature->m_nFootstepType;
        // A stored -1 means the creature has no type of its own. The table row then comes from the
        // statistics, or from the visible appearance when there are none. The result can still be
        // -1 if the table has no entry.
        if (l_nType == kFootstepDefault) {
            const CQDSCreatureStats* l_pStats = StatsOf(l_pCreature);
            l_nType = TableFootstep(l_pStats != nullptr ? l_pStats->m_nAppearanceType
                                                        : l_pCreature->m_cAppearance.m_nAppearanceType);
        }
    }
    return Pushed(a_pCommands->GetVM()->PushInteger(l_nType));
}

// 789
int32_t SetFootstepType(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    int32_t l_nType = 0;
    uint32_t l_oidCreature = Commands::kInvalidObject;
    if (!l_pVM->PopInteger(l_nType) || !l_pVM->PopObject(l_oidCreature)) {
        return Commands::kPopFailed;
    }
    CQDSCreature* l_pCreature = Commands::GetCreature(l_oidCreature);
    if (l_pCreature == nullptr) {
        return Commands::kOk;
    }
    // Must be tested before the range check, because 65535 is also above -1 and would otherwise be
    // stored as an ordinary type. The looked-up type is stored as a fixed number, so a later
    // change of appearance does not alter it, unless the lookup gave -1.
    if (l_nType == kFootstepFromTable) {
        const CQDSCreatureStats* l_pStats = StatsOf(l_pCreature);
        l_pCreature->m_nFootstepType = l_pStats != nullptr ? TableFootstep(l_pStats->m_nAppearanceType) : kFootstepFromTable;
    } else if (l_nType >= kFootstepDefault) {
        // Accepts -1 as well, which returns the creature to looking up its type whenever it is
        // asked. Anything below -1 changes nothing.
        l_pCreature->m_nFootstepType = l_nType;
    }
    return Commands::kOk;
}

// 791 wings on a model that may carry them, 795 a tail.
int32_t SetWingsOrTail(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    int32_t l_nModel = 0;
    uint32_t l_oidCreature = Commands::kInvalidObject;
    if (!l_pVM->PopInteger(l_nModel) || !l_pVM->PopObject(l_oidCreature)) {
        return Commands::kPopFailed;
    }
    CQDSCreature* l_pCreature = Commands::GetCreature(l_oidCreature);
    CQDSCreatureStats* l_pStats = StatsOf(l_pCreature);
    const bool l_bWings = a_nCommand == 791;
    // Part-based models accept both wings and tail, while other models need the matching letter.
    // The statistics test must stay first, as ModelTypeHas needs an existing creature. A refused
    // request still answers kOk, so the script sees no error.
    if (l_pStats == nullptr || l_nModel < 0 || !ModelTypeHas(l_pCreature, 'P', l_bWings ? 'W' : 'T')) {
        return Commands::kOk;
    }
    (l_bWings ? l_pStats->m_nWings : l_pStats->m_nTail) = l_nModel;
    return Commands::kOk;
}

// 792: part 20 is the head; -1 for any other part or a model that is not part based.
int32_t GetBodyPart(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    int32_t l_nPart = 0;
    uint32_t l_oidCreature = Commands::kInvalidObject;
    if (!l_pVM->PopInteger(l_nPart) || !l_pVM->PopObject(l_oidCreature)) {
        return Commands::kPopFailed;
    }
    CQDSCreature* l_pCreature = Commands::GetCreature(l_oidCreature);
    const CQDSCreatureStats* l_pStats = StatsOf(l_pCreature);
    int32_t l_nModel = -1;
    // The model test reads the visible appearance while the part numbers come from the statistics.
    // If it fails, -1 stays, which can't be confused with a stored model because SetBodyPart
    // accepts only 0 to 255.
    if (l_pStats != nullptr && ModelTypeHas(l_pCreature, 'P', 'P')) {
        // Part 20 has to be caught here, since index 20 would be past the end of the array; 0 to
        // 19 go to the array and other numbers leave -1.
        if (l_nPart == kPartHead) {
            l_nModel = l_pStats->m_nHead;
        } else if (l_nPart >= 0 && l_nPart < kBodyParts) {
            l_nModel = l_pStats->m_aBodyParts[l_nPart];
        }
    }
    return Pushed(l_pVM->PushInteger(l_nModel));
}

// 793: part 20 is the head.
int32_t SetBodyPart(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    int32_t l_nPart = 0;
    int32_t l_nModel = 0;
    uint32_t l_oidCreature = Commands::kInvalidObject;
    // The order is part, model, creature, and it has to match the "iio" signature this command is
    // registered with.
    if (!l_pVM->PopInteger(l_nPart) || !l_pVM->PopInteger(l_nModel) || !l_pVM->PopObject(l_oidCreature)) {
        return Commands::kPopFailed;
    }
    CQDSCreature* l_pCreature = Commands::GetCreature(l_oidCreature);
    CQDSCreatureStats* l_pStats = StatsOf(l_pCreature);
    // Models are kept in a byte: a larger number would show an unrelated model.
    if (l_pStats == nullptr || l_nPart < 0 || l_nPart > kPartHead || l_nModel < 0 || l_nModel > 0xff ||
        !ModelTypeHas(l_pCreature, 'P', 'P')) {
        return Commands::kOk;
    }
    const auto l_nByte = static_cast<uint8_t>(l_nModel);
    // After the range check above, a part other than 20 lies in 0 to 19 and fits the array. The
    // head is written twice because it also travels as a visible appearance byte; the other parts
    // have no such copy.
    if (l_nPart == kPartHead) {
        l_pStats->m_nHead = l_nByte;
        l_pCreature->m_aAppearanceBytes[kVisibleHead] = l_nByte;
    } else {
        l_pStats->m_aBodyParts[l_nPart] = l_nByte;
    }
    return Commands::kOk;
}

// 843: -1 for a channel other than 0 to 3 or without statistics.
int32_t GetColour(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidCreature = Commands::kInvalidObject;
    int32_t l_nChannel = 0;
    if (!l_pVM->PopObject(l_oidCreature) || !l_pVM->PopInteger(l_nChannel)) {
        return Commands::kPopFailed;
    }
    const CQDSCreatureStats* l_pStats = StatsOf(Commands::GetCreature(l_oidCreature));
    // The channel is checked before it is used as an index, and the statistics before they are
    // read, so the expression below touches the array only when both hold. Stored colours are
    // bytes, which keeps -1 free as the answer for failure.
    const bool l_bKnown = l_pStats != nullptr && l_nChannel >= 0 && l_nChannel < kColours;
    return Pushed(l_pVM->PushInteger(l_bKnown ? l_pStats->m_aColors[l_nChannel] : -1));
}

// 844: only the colours the palettes hold, 0 to 175.
int32_t SetColour(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidCreature = Commands::kInvalidObject;
    int32_t l_nChannel = 0;
    int32_t l_nColour = 0;
    if (!l_pVM->PopObject(l_oidCreature) || !l_pVM->PopInteger(l_nChannel) || !l_pVM->PopInteger(l_nColour)) {
        return Commands::kPopFailed;
    }
    CQDSCreatureStats* l_pStats = StatsOf(Commands::GetCreature(l_oidCreature));
    // A colour of 175 is stored, while 176 or -1 leaves the channel as it was. The check comes
    // before the cast to a byte, which would turn 256 into 0.
    if (l_pStats != nullptr && l_nChannel >= 0 && l_nChannel < kColours && l_nColour >= 0 && l_nColour < kColourValues) {
        l_pStats->m_aColors[l_nChannel] = static_cast<uint8_t>(l_nColour);
    }
    return Commands::kOk;
}

// 831: 65535 when the object is no world object.
int32_t GetPortraitId(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidObject = Commands::kInvalidObject;
    if (!a_pCommands->GetVM()->PopObject(l_oidObject)) {
        return Commands::kPopFailed;
    }
    // Works on world objects in general, not just creatures, so there are no statistics involved
    // in the portrait commands.
    CQDSObject* l_pObject = Commands::GetWorldObject(l_oidObject);
    return Pushed(a_pCommands->GetVM()->PushInteger(l_pObject != nullptr ? l_pObject->GetPortraitId()
                                                                          : CQDSObject::kNoPortrait));
}

// 832: ids are 16-bit; a larger number would name an unrelated portrait.
int32_t SetPortraitId(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidObject = Commands::kInvalidObject;
    int32_t l_nId = 0;
    if (!a_pCommands->GetVM()->PopObject(l_oidObject) || !a_pCommands->GetVM()->PopInteger(l_nId)) {
        return Commands::kPopFailed;
    }
    CQDSObject* l_pObject = Commands::GetWorldObject(l_oidObject);
    // Without the range check the cast would wrap, and 65537 would select portrait 1. The upper
    // limit lets 65535 through, the number that stands for no portrait row.
    if (l_pObject != nullptr && l_nId >= 0 && l_nId <= 0xffff) {
        l_pObject->SetPortraitId(static_cast<uint16_t>(l_nId));
    }
    return Commands::kOk;
}

// 833
int32_t GetPortraitName(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidObject = Commands::kInvalidObject;
    if (!a_pCommands->GetVM()->PopObject(l_oidObject)) {
        return Commands::kPopFailed;
    }
    CQDSObject* l_pObject = Commands::GetWorldObject(l_oidObject);
    // An id that leads to no world object gives an empty string, so the script still finds a
    // string on its stack.
    return Pushed(
        a_pCommands->GetVM()->PushString(l_pObject != nullptr ? l_pObject->GetPortrait().GetResRefStr() : CTavString()));
}

// 834: a portrait chosen by name has no row, so its id becomes 65535 first.
int32_t SetPortraitName(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidObject = Commands::kInvalidObject;
    CTavString l_sName;
    if (!a_pCommands->GetVM()->PopObject(l_oidObject) || !a_pCommands->GetVM()->PopString(l_sName)) {
        return Commands::kPopFailed;
    }
    if (CQDSObject* l_pObject = Commands::GetWorldObject(l_oidObject)) {
        l_pObject->SetPortraitId(CQDSObject::kNoPortrait);
        l_pObject->SetPortrait(CResRef(l_sName));
    }
    return Commands::kOk;
}

}  // namespace qdsscriptcommands_appearance

// Left and right limbs share a table, so parts 0 and 1 both give "Parts_Foot". The list has 19
// entries: part 18 gives "Parts_Robe", while 19 and the head, 20, give null, which the caller must
// expect.
const char* CQDSScriptCommands::GetPartsTable(int32_t a_nPart)
{
    static constexpr const char* kTables[] = {
        "Parts_Foot",    "Parts_Foot",    "Parts_Shin",  "Parts_Shin",  "Parts_Legs",     "Parts_Legs",
        "Parts_Pelvis",  "Parts_Chest",   "Parts_Belt",  "Parts_Neck",  "Parts_Forearm",  "Parts_Forearm",
        "Parts_Bicep",   "Parts_Bicep",   "Parts_Shoulder", "Parts_Shoulder", "Parts_Hand", "Parts_Hand",
        "Parts_Robe"};
    constexpr int32_t kCount = static_cast<int32_t>(sizeof(kTables) / sizeof(kTables[0]));
    return a_nPart >= 0 && a_nPart < kCount ? kTables[a_nPart] : nullptr;
}

// Runs from InitializeCommands once the tables exist. Each signature lists the arguments in the
// order its handler pops them, so a change to a handler's pops needs the same change here;
// otherwise RunCommand refuses valid calls or lets mismatched ones through. Handlers registered
// under several numbers tell them apart by the command number they receive.
void CQDSScriptCommands::InitializeAppearanceCommands()
{
    using namespace qdsscriptcommands_appearance;
    SetCommand(765, SetAppearance, "oi");
    SetCommand(778, GetLook, "o");
    // The creature is optional here, which is why SetPhenotype looks at the argument count before
    // popping it.
    SetCommand(779, SetPhenotype, "i|o");
    SetCommand(788, GetFootstepType, "o");
    SetCommand(789, SetFootstepType, "io");
    SetCommand(790, GetLook, "o");
    SetCommand(791, SetWingsOrTail, "io");
    SetCommand(792, GetBodyPart, "io");
    SetCommand(793, SetBodyPart, "iio");
    SetCommand(794, GetLook, "o");
    SetCommand(795, SetWingsOrTail, "io");
    SetCommand(831, GetPortraitId, "o");
    SetCommand(832, SetPortraitId, "oi");
    SetCommand(833, GetPortraitName, "o");
    SetCommand(834, SetPortraitName, "os");
    SetCommand(843, GetColour, "oi");
    SetCommand(844, SetColour, "oii");
}
