// Commands that change what clients show of an area (sky box, fog), move one player's camera, test
// lines of sight, and read or set module values: the henchman limit, the experience scale, the
// objects of the last equip and unequip events and the last chat line.
#include <algorithm>
#include <cmath>

#include "gamerules/qdgameobject.h"
#include "scriptvm/virtualmachine.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/qdsobject.h"
#include "serverscript/qdsscriptcommands.h"

namespace qdsscriptcommands_areacamera {

using Commands = CQDSScriptCommands;

// Mask for GetIsInterior: either of the two low bits is enough. Flags of 0x2 give 0x2 & 0x3 = 2
// and so a 1, while flags of 0x4 give 0.
constexpr uint32_t kAreaFlagsShown = 0x3;

// Null while there is no server application, so callers test the result before sending. It is
// looked up on each call and not kept.
CQDSMessage* Message()
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr ? l_pApp->GetQDSMessage() : nullptr;
}

// Null under the same condition as Message(). The getters below then push a fallback value, and
// the setters drop the value they popped.
CQDSModule* Module()
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
}

// Last step of the commands that answer with a number. A refused push becomes kPushFailed; a
// missing area, player or module is not an error here and is answered with a default value
// instead.
int32_t PushInt(Commands* a_pCommands, int32_t a_nValue)
{
    return a_pCommands->GetVM()->PushInteger(a_nValue) ? Commands::kOk : Commands::kPushFailed;
}

// The same for commands that answer with an object id. kInvalidObject is a normal answer and means
// there is no such object.
int32_t PushObject(Commands* a_pCommands, uint32_t a_oidValue)
{
    return a_pCommands->GetVM()->PushObject(a_oidValue) ? Commands::kOk : Commands::kPushFailed;
}

// A float a script passed where any finite value will do: NaN and the infinities become 0.0.
float Finite(float a_fValue) { return std::isfinite(a_fValue) ? a_fValue : 0.0f; }

// An id may name an area or something standing in one. The area cast is tried first, since an area
// is its own answer; otherwise the world object is asked for its area. Null comes back for an
// unknown id, for a game object that is neither, and for whatever GetArea() gives as null.
CQDSArea* AreaOf(uint32_t a_oidObject)
{
    CQDGameObject* l_pObject = Commands::GetObject(a_oidObject);
    if (l_pObject == nullptr) {
        return nullptr;
    }
    if (CQDSArea* l_pArea = l_pObject->AsServerArea()) {
        return l_pArea;
    }
    CQDSObject* l_pWorldObject = Commands::GetWorldObject(a_oidObject);
    return l_pWorldObject != nullptr ? l_pWorldObject->GetArea() : nullptr;
}

// The optional area argument: the area itself, the area of the object, or for the invalid id the
// area of the object that runs the script.
CQDSArea* ResolveArea(Commands* a_pCommands, uint32_t a_oidArgument)
{
    // Only the invalid id is replaced by the caller. An id that is given but names nothing yields
    // null, so a stale argument does not silently act on the caller's area.
    return AreaOf(a_oidArgument == Commands::kInvalidObject ? a_pCommands->GetCallerId() : a_oidArgument);
}

// The player whose game object has the id; null for none.
CQDSPlayer* PlayerOf(uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    // The invalid id is filtered out before the lookup, so it reaches no player even if a player
    // currently has no game object.
    return l_pApp != nullptr && a_oidObject != Commands::kInvalidObject ? l_pApp->GetPlayerByObjectId(a_oidObject)
                                                                         : nullptr;
}

// Pops the arguments before the optional area and the area itself.
bool PopOptionalArea(CVirtualMachine* a_pVM, int32_t a_nArguments, int32_t a_nBefore, uint32_t& r_oidArea)
{
    // Set first, because when the argument was left out nothing is popped and this value is what
    // ResolveArea turns into the caller's area.
    r_oidArea = Commands::kInvalidObject;
    // a_nBefore is the number of required arguments, which must already be popped. With a_nBefore
    // 1, a call with one argument pops nothing and succeeds; a call with two pops the area, and
    // only that pop can fail.
    return a_nArguments <= a_nBefore || a_pVM->PopObject(r_oidArea);
}

// 0xRRGGBB and 0xBBGGRR into each other.
uint32_t SwapRedBlue(uint32_t a_nColour)
{
    // Red and blue trade places and green stays: 0x112233 becomes 0x330000 | 0x2200 | 0x11 =
    // 0x332211. Applying it twice restores the low 24 bits; the top byte is dropped.
    return ((a_nColour & 0xff) << 16) | (a_nColour & 0xff00) | ((a_nColour >> 16) & 0xff);
}

// 702 stores and 703 restores the camera of the player whose creature runs the script. There is no
// object argument, so a caller that is not a creature, or a creature without a player, makes the
// command do nothing and still return kOk.
int32_t StoreOrRestoreCamera(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    CQDSObject* l_pCaller = a_pCommands->GetCaller();
    CQDSPlayer* l_pPlayer =
        l_pCaller != nullptr && l_pCaller->AsServerCreature() != nullptr ? PlayerOf(l_pCaller->m_idSelf) : nullptr;
    CQDSMessage* l_pMessage = Message();
    if (l_pPlayer != nullptr && l_pMessage != nullptr) {
        const auto l_nPlayerId = static_cast<uint32_t>(l_pPlayer->m_nPlayerId);
        if (a_nCommand == 702) {
            l_pMessage->SendCameraStore(l_nPlayerId);
        } else {
            l_pMessage->SendCameraRestore(l_nPlayerId);
        }
    }
    return Commands::kOk;
}

// 776 the camera height; 750 and 751 the area fade with its flag.
int32_t SendPlayerFloat(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidObject = Commands::kInvalidObject;
    float l_fValue = 0.0f;
    // The pops follow the order of the letters in the command's signature, here "of": object
    // first, then float. Swapping them would read the wrong type from the stack.
    if (!l_pVM->PopObject(l_oidObject) || !l_pVM->PopFloat(l_fValue)) {
        return Commands::kPopFailed;
    }
    CQDSPlayer* l_pPlayer = PlayerOf(l_oidObject);
    CQDSMessage* l_pMessage = Message();
    // The arguments are already off the stack at this point, so leaving early for an object
    // without a player keeps the stack balanced.
    if (l_pPlayer == nullptr || l_pMessage == nullptr) {
        return Commands::kOk;
    }
    const auto l_nPlayerId = static_cast<uint32_t>(l_pPlayer->m_nPlayerId);
    if (a_nCommand == 776) {
        l_pMessage->SendCameraHeight(l_nPlayerId, Finite(l_fValue));
    } else {
        // 751 sends the flag 1 and 750 sends 0; apart from that the two commands are the same.
        // Finite keeps a NaN or an infinity from going out to the client.
        l_pMessage->SendAreaFade(l_nPlayerId, a_nCommand == 751 ? 1 : 0, Finite(l_fValue));
    }
    return Commands::kOk;
}

// 823 pitch, 824 distance, 825 facing.
int32_t LockCamera(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidObject = Commands::kInvalidObject;
    int32_t l_nValue = 0;
    if (!l_pVM->PopObject(l_oidObject) || !l_pVM->PopInteger(l_nValue)) {
        return Commands::kPopFailed;
    }
    CQDSPlayer* l_pPlayer = PlayerOf(l_oidObject);
    CQDSMessage* l_pMessage = Message();
    if (l_pPlayer == nullptr || l_pMessage == nullptr) {
        return Commands::kOk;
    }
    const auto l_nPlayerId = static_cast<uint32_t>(l_pPlayer->m_nPlayerId);
    // Any nonzero integer counts as locking, so -1 and 5 are both sent as 1.
    const int32_t l_bLock = l_nValue != 0 ? 1 : 0;
    if (a_nCommand == 823) {
        l_pMessage->SendCameraLockPitch(l_nPlayerId, l_bLock);
    } else if (a_nCommand == 824) {
        l_pMessage->SendCameraLockDistance(l_nPlayerId, l_bLock);
    } else {
        l_pMessage->SendCameraLockFacing(l_nPlayerId, l_bLock);
    }
    return Commands::kOk;
}

// Takes the area itself and does not go through ResolveArea: an object inside an area answers 0,
// and the caller's area is not used in place of a missing one.
int32_t GetIsInterior(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidArea = Commands::kInvalidObject;
    if (!a_pCommands->GetVM()->PopObject(l_oidArea)) {
        return Commands::kPopFailed;
    }
    CQDGameObject* l_pObject = Commands::GetObject(l_oidArea);
    CQDSArea* l_pArea = l_pObject != nullptr ? l_pObject->AsServerArea() : nullptr;
    return PushInt(a_pCommands, l_pArea != nullptr && (l_pArea->m_nFlags & kAreaFlagsShown) != 0 ? 1 : 0);
}

// Dimension 0 is the height and 1 the width. Any other dimension, or no area, leaves the answer at
// 0.
int32_t GetAreaSize(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    int32_t l_nDimension = 0;
    uint32_t l_oidArea = Commands::kInvalidObject;
    if (!l_pVM->PopInteger(l_nDimension) || !PopOptionalArea(l_pVM, a_nArguments, 1, l_oidArea)) {
        return Commands::kPopFailed;
    }
    CQDSArea* l_pArea = ResolveArea(a_pCommands, l_oidArea);
    int32_t l_nSize = 0;
    if (l_pArea != nullptr && l_nDimension == 0) {
        l_nSize = l_pArea->m_nHeight;
    } else if (l_pArea != nullptr && l_nDimension == 1) {
        l_nSize = l_pArea->m_nWidth;
    }
    return PushInt(a_pCommands, l_nSize);
}

// Changes the stored sky box first and then tells the clients, so the value is kept for GetSkyBox
// even when there is no message object.
int32_t SetSkyBox(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    int32_t l_nSkyBox = 0;
    uint32_t l_oidArea = Commands::kInvalidObject;
    if (!l_pVM->PopInteger(l_nSkyBox) || !PopOptionalArea(l_pVM, a_nArguments, 1, l_oidArea)) {
        return Commands::kPopFailed;
    }
    CQDSArea* l_pArea = ResolveArea(a_pCommands, l_oidArea);
    if (l_pArea == nullptr) {
        return Commands::kOk;
    }
    // Only the low byte is kept: 256 is stored as 0. The message below sends the stored field and
    // not the argument, so clients and GetSkyBox agree.
    l_pArea->m_nSkyBox = static_cast<uint8_t>(l_nSkyBox);
    if (CQDSMessage* l_pMessage = Message()) {
        l_pMessage->SendAreaSkyBox(l_pArea->m_nSkyBox, l_pArea->m_idSelf);
    }
    return Commands::kOk;
}

// Has no required argument, hence the 0 passed to PopOptionalArea: a single argument is already
// the area.
int32_t GetSkyBox(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    uint32_t l_oidArea = Commands::kInvalidObject;
    if (!PopOptionalArea(a_pCommands->GetVM(), a_nArguments, 0, l_oidArea)) {
        return Commands::kPopFailed;
    }
    CQDSArea* l_pArea = ResolveArea(a_pCommands, l_oidArea);
    return PushInt(a_pCommands, l_pArea != nullptr ? l_pArea->m_nSkyBox : 0);
}

// 780 fog colours and 784 fog amounts: kind 0 both, 1 the sun's, 2 the moon's.
int32_t SetFog(Commands* a_pCommands, int32_t a_nCommand, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    int32_t l_nKind = 0;
    int32_t l_nValue = 0;
    uint32_t l_oidArea = Commands::kInvalidObject;
    if (!l_pVM->PopInteger(l_nKind) || !l_pVM->PopInteger(l_nValue) ||
        !PopOptionalArea(l_pVM, a_nArguments, 2, l_oidArea)) {
        return Commands::kPopFailed;
    }
    CQDSArea* l_pArea = ResolveArea(a_pCommands, l_oidArea);
    // An unknown kind is ignored before anything is written or sent, so neither the sun nor the
    // moon value changes.
    if (l_pArea == nullptr || l_nKind < 0 || l_nKind > 2) {
        return Commands::kOk;
    }
    // Each flag excludes the other's kind, which lets kind 0 pass both tests: 0 sets sun and moon,
    // 1 only the sun, 2 only the moon.
    const bool l_bSun = l_nKind != 2;
    const bool l_bMoon = l_nKind != 1;
    CQDSMessage* l_pMessage = Message();
    if (a_nCommand == 780) {
        // The area holds colours with red and blue swapped against the script's form. GetFog swaps
        // them back, so the two commands must change together.
        const uint32_t l_nStored = SwapRedBlue(static_cast<uint32_t>(l_nValue));
        if (l_bSun) {
            l_pArea->m_nSunFogColor = l_nStored;
        }
        if (l_bMoon) {
            l_pArea->m_nMoonFogColor = l_nStored;
        }
        if (l_pMessage != nullptr) {
            // The message carries both colours, so when only one was set the other goes out again
            // with its stored value. The amounts below work the same way.
            l_pMessage->SendAreaFogColour(l_pArea->m_nSunFogColor, l_pArea->m_nMoonFogColor, l_pArea->m_idSelf);
        }
        return Commands::kOk;
    }
    // Amounts are cut to their low byte, and unlike colours they need no conversion when read
    // back.
    const auto l_nAmount = static_cast<uint8_t>(l_nValue);
    if (l_bSun) {
        l_pArea->m_nSunFogAmount = l_nAmount;
    }
    if (l_bMoon) {
        l_pArea->m_nMoonFogAmount = l_nAmount;
    }
    if (l_pMessage != nullptr) {
        l_pMessage->SendAreaFogAmount(l_pArea->m_nSunFogAmount, l_pArea->m_nMoonFogAmount, l_pArea->m_idSelf);
    }
    return Commands::kOk;
}

// 783 fog colour and 785 fog amount of kind 1 (sun) or 2 (moon).
int32_t GetFog(Commands* a_pCommands, int32_t a_nCommand, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    int32_t l_nKind = 0;
    uint32_t l_oidArea = Commands::kInvalidObject;
    if (!l_pVM->PopInteger(l_nKind) || !PopOptionalArea(l_pVM, a_nArguments, 1, l_oidArea)) {
        return Commands::kPopFailed;
    }
    CQDSArea* l_pArea = ResolveArea(a_pCommands, l_oidArea);
    // Kind 0 is valid for SetFog but not here, because sun and moon may differ and only one number
    // can be pushed. It answers 0 like any unknown kind.
    if (l_pArea == nullptr || (l_nKind != 1 && l_nKind != 2)) {
        return PushInt(a_pCommands, 0);
    }
    if (a_nCommand == 783) {
        const uint32_t l_nStored = l_nKind == 1 ? l_pArea->m_nSunFogColor : l_pArea->m_nMoonFogColor;
        // Undoes the swap made by SetFog: 0x112233 is stored as 0x332211 and read back as
        // 0x112233.
        return PushInt(a_pCommands, static_cast<int32_t>(SwapRedBlue(l_nStored)));
    }
    return PushInt(a_pCommands, l_nKind == 1 ? l_pArea->m_nSunFogAmount : l_pArea->m_nMoonFogAmount);
}

// Shared by both sight commands: 1 when the area reports a clear line, otherwise 0. A NaN or
// infinite coordinate answers 0 before the area is asked, which matters for vectors that come
// straight from a script.
int32_t TestSight(CQDSArea& a_area, const float* a_vFrom, const float* a_vTo)
{
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(a_vFrom[i]) || !std::isfinite(a_vTo[i])) {
            return 0;
        }
    }
    float l_vHit[3] = {0.0f, 0.0f, 0.0f};
    uint32_t l_oidDoor = Commands::kInvalidObject;
    // Both ends are raised by 1.0, so points at height 0 are tested at height 1 and not along the
    // ground. The hit point and the door are outputs the call requires and are not used
    // afterwards. Only a result of exactly 1 counts as clear.
    return a_area.TestLineOfSight(a_vFrom[0], a_vFrom[1], a_vFrom[2] + 1.0f, a_vTo[0], a_vTo[1], a_vTo[2] + 1.0f,
                                  l_vHit, &l_oidDoor, Commands::kInvalidObject, Commands::kInvalidObject, 1) == 1
               ? 1
               : 0;
}

int32_t LineOfSightObjects(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidFrom = Commands::kInvalidObject;
    uint32_t l_oidTo = Commands::kInvalidObject;
    if (!l_pVM->PopObject(l_oidFrom) || !l_pVM->PopObject(l_oidTo)) {
        return Commands::kPopFailed;
    }
    CQDSObject* l_pFrom = Commands::GetWorldObject(l_oidFrom);
    CQDSObject* l_pTo = Commands::GetWorldObject(l_oidTo);
    CQDSArea* l_pArea = l_pFrom != nullptr ? l_pFrom->GetArea() : nullptr;
    // Objects in different areas never see each other, since coordinates only compare within one
    // area. A non-null area implies that l_pFrom is non-null, so the order of these tests is what
    // makes reading l_pFrom->m_oidArea possible.
    if (l_pArea == nullptr || l_pTo == nullptr || l_pTo->m_oidArea != l_pFrom->m_oidArea) {
        return PushInt(a_pCommands, 0);
    }
    return PushInt(a_pCommands, TestSight(*l_pArea, l_pFrom->m_vPosition, l_pTo->m_vPosition));
}

int32_t LineOfSightPoints(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    CScriptVector l_vFrom;
    CScriptVector l_vTo;
    if (!l_pVM->PopVector(l_vFrom) || !l_pVM->PopVector(l_vTo)) {
        return Commands::kPopFailed;
    }
    // Vectors name no area, so both points are taken to lie in the area of the object that runs
    // the script. A caller without an area answers 0.
    CQDSObject* l_pCaller = Commands::GetWorldObject(a_pCommands->m_oidObjectRunScript);
    CQDSArea* l_pArea = l_pCaller != nullptr ? l_pCaller->GetArea() : nullptr;
    if (l_pArea == nullptr) {
        return PushInt(a_pCommands, 0);
    }
    const float l_aFrom[3] = {l_vFrom.x, l_vFrom.y, l_vFrom.z};
    const float l_aTo[3] = {l_vTo.x, l_vTo.y, l_vTo.z};
    return PushInt(a_pCommands, TestSight(*l_pArea, l_aFrom, l_aTo));
}

// 727/728 the item and the creature of the last equip, 729/730 of the last unequip.
int32_t GetEquipEventObject(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    CQDSModule* l_pModule = Module();
    // Stays the answer when there is no module, so the script gets an invalid object and not a
    // failed command.
    uint32_t l_oidObject = Commands::kInvalidObject;
    if (l_pModule != nullptr) {
        switch (a_nCommand) {
        case 727: l_oidObject = l_pModule->m_oidEquippedItem; break;
        case 728: l_oidObject = l_pModule->m_oidItemEquippedBy; break;
        case 729: l_oidObject = l_pModule->m_oidUnequippedItem; break;
        // Stands for 730, the one remaining number registered for this handler.
        default: l_oidObject = l_pModule->m_oidItemUnequippedBy; break;
        }
    }
    return PushObject(a_pCommands, l_oidObject);
}

// 746 sets the henchman limit and 818 the experience scale. Values out of range are pulled to the
// nearest bound and not refused: a limit of 0 becomes 1, a scale of 250 becomes 200.
int32_t SetModuleValue(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    int32_t l_nValue = 0;
    if (!a_pCommands->GetVM()->PopInteger(l_nValue)) {
        return Commands::kPopFailed;
    }
    if (CQDSModule* l_pModule = Module()) {
        if (a_nCommand == 746) {
            l_pModule->m_nMaxHenchmen = std::clamp(l_nValue, 1, 100);
        } else {
            // The clamp has to come before the cast. 200 fits into a byte, whereas casting 300
            // first would leave 44, which the clamp would let through.
            l_pModule->m_nXPScale = static_cast<uint8_t>(std::clamp(l_nValue, 0, 200));
        }
    }
    return Commands::kOk;
}

// Without a module, 747 answers 1, the lowest limit that can be set, and 817 answers -1, which
// lies outside 0 to 200 and so cannot be mistaken for a scale set by script.
int32_t GetModuleValue(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    CQDSModule* l_pModule = Module();
    if (a_nCommand == 747) {
        return PushInt(a_pCommands, l_pModule != nullptr ? l_pModule->m_nMaxHenchmen : 1);
    }
    return PushInt(a_pCommands, l_pModule != nullptr ? l_pModule->m_nXPScale : -1);
}

int32_t GetChatSpeaker(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CQDSModule* l_pModule = Module();
    return PushObject(a_pCommands, l_pModule != nullptr ? l_pModule->m_oidChatSpeaker : Commands::kInvalidObject);
}

// Reads through the module's GetLastChatText, while SetChatText writes m_sChatMessage directly.
// Without a module the script gets a default-constructed string.
int32_t GetChatText(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CQDSModule* l_pModule = Module();
    const CTavString l_sText = l_pModule != nullptr ? l_pModule->GetLastChatText() : CTavString();
    return a_pCommands->GetVM()->PushString(l_sText) ? Commands::kOk : Commands::kPushFailed;
}

// The string is popped before the module is looked up, so the argument leaves the stack even when
// there is nowhere to store it.
int32_t SetChatText(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CTavString l_sText;
    if (!a_pCommands->GetVM()->PopString(l_sText)) {
        return Commands::kPopFailed;
    }
    if (CQDSModule* l_pModule = Module()) {
        l_pModule->m_sChatMessage = l_sText;
    }
    return Commands::kOk;
}

// Script chat volumes 0 to 6 and the chat modes they stand for. Mode 4 (tell) answers itself when
// read: a script cannot tell a tell from anything it does not know.
constexpr uint8_t kChatModes[] = {1, 3, 2, 13, 14, 6, 4};

int32_t GetChatMode(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CQDSModule* l_pModule = Module();
    if (l_pModule == nullptr) {
        return PushInt(a_pCommands, -1);
    }
    const uint8_t l_nMode = l_pModule->m_nChatChannel;
    // The position in the table is the volume, so mode 13 answers 3. The loop stops before the
    // seventh entry, the tell, which therefore falls through to the push of the raw mode below.
    for (int32_t i = 0; i < 6; ++i) {
        if (kChatModes[i] == l_nMode) {
            return PushInt(a_pCommands, i);
        }
    }
    return PushInt(a_pCommands, l_nMode);
}

int32_t SetChatMode(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    int32_t l_nVolume = 0;
    if (!a_pCommands->GetVM()->PopInteger(l_nVolume)) {
        return Commands::kPopFailed;
    }
    CQDSModule* l_pModule = Module();
    // The bounds match the seven table entries and keep the index inside the array. Unlike
    // reading, writing accepts 6, which sets mode 4. Volume 3 sets mode 13, and a volume outside
    // the range leaves the channel as it was.
    if (l_pModule != nullptr && l_nVolume >= 0 && l_nVolume <= 6) {
        l_pModule->m_nChatChannel = kChatModes[l_nVolume];
    }
    return Commands::kOk;
}

}  // namespace qdsscriptcommands_areacamera

// Ties each command number to its handler and signature. The letters must match the handler's pops
// in type and order: o object, i integer, f float, v vector, s string, with optional arguments
// after the bar. Handlers that serve several numbers tell them apart by the number, and their last
// branch takes whatever is left, so a number added here needs its own case there.
void CQDSScriptCommands::InitializeAreaCameraCommands()
{
    using namespace qdsscriptcommands_areacamera;
    SetCommand(702, StoreOrRestoreCamera, "");
    SetCommand(703, StoreOrRestoreCamera, "");
    SetCommand(776, SendPlayerFloat, "of");
    SetCommand(750, SendPlayerFloat, "of");
    SetCommand(751, SendPlayerFloat, "of");
    for (const int32_t l_nCommand : {823, 824, 825}) {
        SetCommand(l_nCommand, LockCamera, "oi");
    }
    SetCommand(716, GetIsInterior, "o");
    SetCommand(829, GetAreaSize, "i|o");
    SetCommand(777, SetSkyBox, "i|o");
    SetCommand(782, GetSkyBox, "|o");
    // The count of letters before the bar must equal the a_nBefore the handler passes to
    // PopOptionalArea: 2 for SetFog, 1 for GetFog, 0 for GetSkyBox.
    SetCommand(780, SetFog, "ii|o");
    SetCommand(784, SetFog, "ii|o");
    SetCommand(783, GetFog, "i|o");
    SetCommand(785, GetFog, "i|o");
    SetCommand(752, LineOfSightObjects, "oo");
    SetCommand(753, LineOfSightPoints, "vv");
    for (const int32_t l_nCommand : {727, 728, 729, 730}) {
        SetCommand(l_nCommand, GetEquipEventObject, "");
    }
    SetCommand(746, SetModuleValue, "i");
    SetCommand(818, SetModuleValue, "i");
    SetCommand(747, GetModuleValue, "");
    SetCommand(817, GetModuleValue, "");
    SetCommand(838, GetChatSpeaker, "");
    SetCommand(839, GetChatText, "");
    SetCommand(841, SetChatText, "s");
    SetCommand(840, GetChatMode, "");
    SetCommand(842, SetChatMode, "i");
}
