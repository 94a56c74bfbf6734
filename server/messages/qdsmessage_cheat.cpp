// Major 15: the game master's and developer's console commands, and the cheat messages the
// server sends back. Game masters may always use them; other players only while an
// administrator has enabled cheats.
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gamegeometry/qdspathfindinfo.h"
#include "gamerules/qdplayoptions.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdbaseitem.h"
#include "gamerules/qdspell.h"
#include "net/networklayer.h"
#include "net/networkprofiler.h"
#include "platform/crtrand.h"
#include "platform/path.h"
#include "scriptvm/virtualmachine.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/gameeffect.h"
#include "serverobject/qdsactionnode.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsencounter.h"
#include "serverworld/qdsitemrepository.h"
#include "serverworld/qdstrigger.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavmemtracker.h"
#include "tavbase/tavresman.h"

namespace qdsmessage_cheat {

// These minors select the case in HandleCheatMessage. Enable, strike and pony are also the minors
// of the messages this file sends back, so changing one of those three changes both directions at
// once.
constexpr uint8_t kMinorJump = 1;
constexpr uint8_t kMinorHeal = 2;
constexpr uint8_t kMinorCast = 3;
constexpr uint8_t kMinorGod = 4;
constexpr uint8_t kMinorKill = 7;
constexpr uint8_t kMinorRunScript = 8;
constexpr uint8_t kMinorCombatDebug = 9;
constexpr uint8_t kMinorVisual = 10;
constexpr uint8_t kMinorStrike = 11;
constexpr uint8_t kMinorPony = 12;
constexpr uint8_t kMinorStrikes = 13;
constexpr uint8_t kMinorSpawn = 14;
constexpr uint8_t kMinorObjectEvents = 15;
constexpr uint8_t kMinorProfile = 16;
constexpr uint8_t kMinorMemory = 17;
constexpr uint8_t kMinorLevelUp = 18;
constexpr uint8_t kMinorNothing = 19;
constexpr uint8_t kMinorChapter = 20;
constexpr uint8_t kMinorEnable = 21;
constexpr uint8_t kMinorRunningSpeed = 22;
constexpr uint8_t kMinorLoadQuickbar = 23;
constexpr uint8_t kMinorSaveQuickbar = 24;
constexpr uint8_t kMinorPathLevel = 25;
constexpr uint8_t kMinorMakeSafe = 26;
constexpr uint8_t kMinorScriptDebug = 27;
constexpr uint8_t kMinorHitDice = 28;

constexpr uint16_t kEffectResurrection = 4;
constexpr uint16_t kEffectDeath = 19;
constexpr uint16_t kEffectVisual = 30;
constexpr uint16_t kEffectHeal = 39;
constexpr uint16_t kEffectDamage = 38;
constexpr uint16_t kEffectPony = 28;
// The value does two jobs: it is stored in integer 0 of the pony effect, and the toggle later
// recognises its own effect by it.
constexpr int32_t kPonyValue = 200;
constexpr uint32_t kActionJump = 5;
constexpr uint32_t kActionSpeak = 14;
constexpr uint16_t kTypeItemBlueprint = 2025;
constexpr uint16_t kNewGroup = 0xFFFF;
constexpr int32_t kEventDestroy = 11;

// The memory report goes beside the server's log, one file replaced by each request, so that a
// game master asking again and again never fills the folder the server was started in.
void WriteMemoryReport()
{
    constexpr uint16_t kTypeText = 10;
    CTavDebug* l_pDebug = g_pTavBase != nullptr ? g_pTavBase->m_pDebug : nullptr;
    // Without the base object or its alias table the path stays empty, and the condition below
    // then fails before any report is attempted.
    const CTavString l_sPath = g_pTavBase != nullptr && g_pTavBase->m_pAliases != nullptr
                                   ? g_pTavBase->m_pAliases->ResolveFileName(CTavString("LOGS:MemTypeTracking"),
                                                                             kTypeText)
                                   : CTavString();
    // The starting text is the reason logged when the path is empty, as the && then stops before
    // WriteTypeReport. When the report itself is attempted, it receives the string to put its own
    // reason in.
    std::string l_sError = "the logs folder is unknown";
    if (!l_sPath.IsEmpty() && CTavMemTracker::Get().WriteTypeReport(qdv::path::ToNative(l_sPath.CStr()), &l_sError)) {
        return;
    }
    // A failure shows up in the log alone; the player who asked is told nothing and the memory
    // case returns 1 either way.
    if (l_pDebug != nullptr) {
        CTavString l_sStamp;
        l_pDebug->GetTimeStamp(l_sStamp);
        CTavString l_sLine;
        l_sLine.Format("[%s] Memory report not written: %s\n", l_sStamp.CStr(), l_sError.c_str());
        l_pDebug->WriteToLogFile(l_sLine);
        l_pDebug->FlushLogFile();
    }
}

// The effect is a plain heap object owned by the caller until it is handed to ApplyEffect,
// ApplyEffectAtLocation or the AI master's event queue. A path that hands it to none of them has
// to delete it, as the visual case does at its end.
CGameEffect* MakeEffect(uint16_t a_nType, uint16_t a_nDuration)
{
    auto* l_pEffect = new CGameEffect(1);
    l_pEffect->m_nType = a_nType;
    l_pEffect->SetDurationType(a_nDuration);
    return l_pEffect;
}

// Gives null for a null player, for a player without an object and for one whose object is not a
// creature, so callers need a single test.
CQDSCreature* PlayerCreature(CQDSPlayer* a_pPlayer)
{
    CQDGameObject* l_pObject = a_pPlayer != nullptr ? a_pPlayer->GetGameObject() : nullptr;
    return l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
}

// Looks the id up afresh at each call and gives null when nothing answers to it. Loops that change
// the world keep ids and come back here, instead of holding pointers across effects.
CQDSObject* ServerObject(uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDGameObject* l_pObject = l_pApp != nullptr ? l_pApp->GetGameObject(a_oidObject) : nullptr;
    return l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
}

// A refusal to the player alone, as a server line without a speaker.
void Refuse(CQDSMessage& r_message, CQDSPlayer* a_pPlayer, const CTavString& a_sText)
{
    r_message.SendChatMessage(QD_CHAT_MODE_SERVER, QD_INVALID_OBJECT_ID, a_sText,
                              static_cast<uint32_t>(a_pPlayer->m_nPlayerId), CTavString());
}

// The plain resource name a quick-bar file may have: 1 to 16 letters, digits or underscores.
bool IsQuickbarName(const CTavString& a_sName)
{
    if (a_sName.IsEmpty() || a_sName.GetLength() > 16) {
        return false;
    }
    // The ranges are spelled out, so the result does not depend on the locale. "my_bar1" passes,
    // while "LOGS:bar" stops at the colon and "../bar" at the first dot.
    for (const char* l_p = a_sName.CStr(); *l_p != '\0'; ++l_p) {
        const char l_c = *l_p;
        if (!((l_c >= 'a' && l_c <= 'z') || (l_c >= 'A' && l_c <= 'Z') || (l_c >= '0' && l_c <= '9') || l_c == '_')) {
            return false;
        }
    }
    return true;
}

// The creatures of the area other than the one named, by id; taken before any effect lands, as
// an effect may change the area's list.
std::vector<uint32_t> AreaCreatureIds(CQDSArea* a_pArea, uint32_t a_oidExcept)
{
    std::vector<uint32_t> l_ids;
    for (int32_t i = 0; i < a_pArea->m_aGameObjects.num; ++i) {
        // The area's list holds ids of all kinds of objects, so an entry that no longer resolves
        // or is no creature is passed over.
        CQDSObject* l_pObject = ServerObject(a_pArea->m_aGameObjects[i]);
        if (l_pObject != nullptr && l_pObject->m_idSelf != a_oidExcept && l_pObject->AsServerCreature() != nullptr) {
            l_ids.push_back(l_pObject->m_idSelf);
        }
    }
    return l_ids;
}

// Leaves the root to the caller: the points (0,0,0) and (3,4,0) give 25. A limit compared with
// this result must be squared too, as the make-safe case does.
float SquaredDistance(const float* a_vA, const float* a_vB)
{
    float l_fSum = 0.0f;
    for (int i = 0; i < 3; ++i) {
        l_fSum += (a_vA[i] - a_vB[i]) * (a_vA[i] - a_vB[i]);
    }
    return l_fSum;
}

}  // namespace qdsmessage_cheat

// Times are in milliseconds and the added wait is d / (3 ln d + 2) seconds. With a first wave at
// 3000, a distance of 1 gives 1/2 s and so 3500; a distance of 10 gives 10 / 8.908, about 1.122 s,
// and so 4122. A distance that is not a number fails the comparison and counts as 1.
int64_t CQDSMessage::GetCheatStrikeDelay(int64_t a_nFirst, float a_fDistance)
{
    // Near the striker 3 ln d + 2 reaches zero and turns negative: the distance is taken as at
    // least 1, and the second wave never lands before the first.
    const double l_fDistance = a_fDistance > 1.0f ? static_cast<double>(a_fDistance) : 1.0;
    const double l_fSeconds = l_fDistance / (3.0 * std::log(l_fDistance) + 2.0);
    const int64_t l_nDelay = a_nFirst + static_cast<int64_t>(l_fSeconds * 1000.0);
    return l_nDelay < a_nFirst ? a_nFirst : l_nDelay;
}

// Works in stages: the enable switch with its own administrator check, then the permission gate,
// then a switch in which each case reads its own fields in wire order and tests the reads before
// acting on them. The result is no plain success flag: level-up, pony, strike and make-safe return
// 0 even after doing their work.
int CQDSMessage::HandleCheatMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor)
{
    using namespace qdsmessage_cheat;
    CServerTavApp* l_pApp = GetServerTavApp();
    if (IsReadOverflow() || a_pPlayer == nullptr || l_pApp == nullptr) {
        return 0;
    }
    CNetworkLayer* l_pLayer = l_pApp->GetNetworkLayer();
    // The administrator and game master flags belong to the connection, not to the player object.
    // A missing record counts as neither.
    CNetworkPlayerInfo* l_pInfo = l_pLayer != nullptr ? l_pLayer->GetPlayerInfo(a_pPlayer->m_nPlayerId) : nullptr;

    // This has to come before the permission gate: while cheats are off, an administrator who is
    // not a game master would be turned away there and could never switch them on.
    if (a_nMinor == kMinorEnable) {
        const int32_t l_bEnabled = ReadBool();
        if (IsReadOverflow() || IsReadUnderflow()) {
            return 0;
        }
        // Only an administrator's connection may open the console commands to everyone.
        if (l_pInfo == nullptr || !l_pInfo->m_bIsAdministrator) {
            return 1;
        }
        // The state is stored before it is announced, because SendCheatsEnabled goes through
        // SendCheatState, which asks the application for the current state. In the other order,
        // enabling would still read as off there and ordinary players would be passed over.
        l_pApp->SetCheatsEnabled(l_bEnabled);
        SendCheatsEnabled(l_bEnabled);
    }
    // Either condition is enough: a game master passes whatever the switch says, and everyone
    // passes while it is on. A refused command has unread fields left, so the rest of the message
    // is skipped before it is reported as handled.
    if ((l_pInfo == nullptr || !l_pInfo->m_bIsGameMaster) && l_pApp->GetCheatsEnabled() == 0) {
        SkipToEnd();
        return 1;
    }

    // May be null. Cases that act on a creature test for it themselves, while server-wide ones
    // such as the memory report or combat debug work without one.
    CQDSCreature* l_pCreature = PlayerCreature(a_pPlayer);
    // The stricter form, with underflow, belongs after the last field. The cast case shows the
    // difference: its first check passes false because optional fields may still follow, and its
    // second passes true.
    const auto l_readFailed = [this](bool a_bUnderflowToo) {
        return IsReadOverflow() || (a_bUnderflowToo && IsReadUnderflow());
    };
    switch (a_nMinor) {
    case kMinorJump: {
        const CTavString l_sTag = ReadString();
        float l_vPoint[3];
        l_vPoint[0] = ReadFloat();
        l_vPoint[1] = ReadFloat();
        l_vPoint[2] = ReadFloat();
        if (l_readFailed(false) || l_pCreature == nullptr) {
            return 0;
        }
        CQDSModule* l_pModule = l_pApp->GetModule();
        CQDSArea* l_pArea = l_pModule != nullptr ? l_pModule->GetAreaByTag(l_sTag) : nullptr;
        // An unmatched tag has three outcomes: an empty tag means the creature's current area, a
        // tag that names no area is refused, and a creature that is in no area is refused whatever
        // the tag.
        if (l_pArea == nullptr) {
            l_pArea = l_pCreature->GetArea();
            CTavString l_sText;
            if (l_pArea == nullptr) {
                l_sText.Format("Area %s not valid.", l_sTag.CStr());
                Refuse(*this, a_pPlayer, l_sText);
                return 0;
            }
            if (!l_sTag.IsEmpty()) {
                l_sText.Format("Area %s is not a valid area.", l_sTag.CStr());
                Refuse(*this, a_pPlayer, l_sText);
                return 0;
            }
        }
        // Area sizes are counted in steps of 10 units: a width of 8 allows x from 0 to 80, both
        // ends included.
        const float l_aBounds[2] = {static_cast<float>(l_pArea->m_nWidth) * 10.0f,
                                    static_cast<float>(l_pArea->m_nHeight) * 10.0f};
        for (int i = 0; i < 2; ++i) {
            // Written as a negated range test so that a coordinate that is not a number is refused
            // as well; x < 0 || x > limit would let it through. Only x and y are tested, while z
            // goes on to the walkable search as it came.
            if (!(l_vPoint[i] >= 0.0f && l_vPoint[i] <= l_aBounds[i])) {
                CTavString l_sText;
                // The %f conversions need doubles in a variable argument list, hence 0.0 and not
                // 0, and the cast.
                l_sText.Format(i == 0 ? "X co-ordinate outside of area, should be in [%f, %f]"
                                      : "Y co-ordinate outside of area, should be in [%f, %f]",
                               0.0, static_cast<double>(l_aBounds[i]));
                Refuse(*this, a_pPlayer, l_sText);
                return 0;
            }
        }
        float l_vFound[3];
        // The point asked for need not be one the creature can stand on. The search uses the
        // creature's own path data and puts the point to use in l_vFound; if it fails, no jump is
        // queued and the player gets no message.
        if (!l_pArea->FindNearestWalkablePoint(l_vPoint[0], l_vPoint[1], l_vPoint[2], 20.0f,
                                               l_pCreature->m_pPathfindInfo.get(), 1, l_vFound)) {
            return 0;
        }
        // CQDSActionParam carries a pointer to each value, so even the constant zero needs a named
        // variable. The count passed to AddAction must match the number of entries in the array.
        uint32_t l_oidArea = l_pArea->m_idSelf;
        int32_t l_nZero = 0;
        const CQDSActionParam l_params[] = {{CQDSActionNode::PARAM_FLOAT, &l_vFound[0]},
                                            {CQDSActionNode::PARAM_FLOAT, &l_vFound[1]},
                                            {CQDSActionNode::PARAM_FLOAT, &l_vFound[2]},
                                            {CQDSActionNode::PARAM_OBJECT, &l_oidArea},
                                            {CQDSActionNode::PARAM_INTEGER, &l_nZero}};
        l_pCreature->AddAction(kActionJump, kNewGroup, l_params, 5);
        return 1;
    }
    case kMinorHeal: {
        CQDGameObject* l_pObject = a_pPlayer->GetGameObject();
        CQDSObject* l_pTarget = l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
        if (l_pTarget == nullptr) {
            return 0;
        }
        // Resurrection goes first so that the heal lands on a living target. The heal amount is
        // the full maximum, which saves working out how many points are missing. The target is any
        // server object the player has, not just a creature.
        l_pTarget->ApplyEffect(MakeEffect(kEffectResurrection, CGameEffect::DURATION_INSTANT), 0, 0);
        CGameEffect* l_pHeal = MakeEffect(kEffectHeal, CGameEffect::DURATION_INSTANT);
        l_pHeal->SetInteger(0, l_pTarget->GetMaxHitPoints(0));
        l_pTarget->ApplyEffect(l_pHeal, 0, 0);
        return 1;
    }
    case kMinorGod:
        if (l_pCreature == nullptr) {
            return 0;
        }
        l_pCreature->m_bGodMode = l_pCreature->m_bGodMode != 0 ? 0 : 1;
        return 1;
    case kMinorKill: {
        const uint32_t l_oidCaller = ReadObjectId();
        const uint32_t l_oidTarget = ReadObjectId();
        if (l_readFailed(false)) {
            return 0;
        }
        CQDSObject* l_pTarget = ServerObject(l_oidTarget);
        if (l_pTarget == nullptr) {
            return 0;
        }
        // Items and everything else part here: a non-item gets an instant death effect, while an
        // item is removed through a destroy event queued with the AI master.
        CQDSItem* l_pItem = l_pTarget->AsServerItem();
        if (l_pItem == nullptr) {
            CGameEffect* l_pDeath = MakeEffect(kEffectDeath, CGameEffect::DURATION_INSTANT);
            l_pDeath->SetInteger(0, 1);
            l_pDeath->SetInteger(1, 1);
            l_pDeath->SetCreator(l_oidCaller);
            l_pTarget->ApplyEffect(l_pDeath, 0, 0);
            return 1;
        }
        // An item marked as plot is left alone. For other targets this handler does not look at
        // the plot mark and leaves the outcome to the death effect.
        if (l_pItem->m_bPlot != 0) {
            return 0;
        }
        CServerAIMaster* l_pMaster = l_pApp->GetServerAIMaster();
        CQDBaseItem* l_pBase = l_pItem->GetBaseItem();
        if (l_pBase == nullptr || !l_pBase->m_bContainer || l_pItem->m_pItemRepository == nullptr) {
            if (l_pMaster != nullptr) {
                l_pMaster->AddEventAfterDelay(0, 0, l_oidCaller, l_oidTarget, kEventDestroy, nullptr);
            }
            return 1;
        }
        // One plot item directly inside is enough to spare the whole container, so the contents
        // are checked in full before the event is queued. Ids that no longer resolve do not count.
        for (int32_t i = 0; i < l_pItem->m_pItemRepository->GetItemCount(); ++i) {
            CQDSObject* l_pInside = ServerObject(l_pItem->m_pItemRepository->GetItemIdAt(i));
            if (l_pInside != nullptr && l_pInside->m_bPlot != 0) {
                return 0;
            }
        }
        if (l_pMaster != nullptr) {
            l_pMaster->AddEventAfterDelay(0, 1, l_oidCaller, l_oidTarget, kEventDestroy, nullptr);
        }
        return 0;
    }
    case kMinorRunScript: {
        const CTavString l_sScript = ReadString();
        if (l_readFailed(true) || l_pCreature == nullptr) {
            return 0;
        }
        if (g_pVirtualMachine != nullptr) {
            // The script runs with the player's creature as its object, which is why a player
            // without one is turned away above. Without a virtual machine the command is still
            // reported as handled.
            g_pVirtualMachine->RunScript(l_sScript, l_pCreature->m_idSelf, 1);
        }
        return 1;
    }
    case kMinorCombatDebug: {
        const int32_t l_bOn = ReadBool();
        if (l_readFailed(false)) {
            return 0;
        }
        // One flag drives two settings, the debug mode and the saving throw feedback. Both belong
        // to the application, so the change is not limited to the player who asked.
        l_pApp->SetDebugMode(l_bOn);
        l_pApp->GetInternal()->m_bSavingThrowFeedback = l_bOn;
        return 1;
    }
    case kMinorPony: {
        // The value is thrown away, as the creature's own m_bPonyMode decides the direction of the
        // toggle. The field must still be consumed before the strict read check that follows.
        ReadBool();
        if (l_readFailed(true) || l_pCreature == nullptr) {
            return 0;
        }
        if (l_pCreature->m_bPonyMode != 0) {
            l_pCreature->m_bPonyMode = 0;
            for (int32_t i = 0; i < l_pCreature->m_lstEffects.num; ++i) {
                CGameEffect* l_pEffect = l_pCreature->m_lstEffects[i];
                // Type, permanence and value must all match, so that another effect of the same
                // type on the creature stays. One toggle adds one effect, so the loop stops at the
                // first match, which also avoids walking on through a list that has just been
                // changed.
                if (l_pEffect != nullptr && l_pEffect->m_nType == kEffectPony &&
                    l_pEffect->GetDurationType() == CGameEffect::DURATION_PERMANENT &&
                    l_pEffect->GetInteger(0) == kPonyValue) {
                    l_pCreature->RemoveEffectById(l_pEffect->m_nId);
                    break;
                }
            }
        } else {
            l_pCreature->m_bPonyMode = 1;
            CGameEffect* l_pPony = MakeEffect(kEffectPony, CGameEffect::DURATION_PERMANENT);
            l_pPony->SetInteger(0, kPonyValue);
            l_pCreature->ApplyEffect(l_pPony, 0, 0);
        }
        if (CQDSArea* l_pArea = l_pCreature->GetArea()) {
            // Players are found through the objects in the area, so the news reaches those whose
            // object shares the area with the creature, its own player included.
            for (int32_t i = 0; i < l_pArea->m_aGameObjects.num; ++i) {
                CQDSPlayer* l_pWatcher = l_pApp->GetPlayerByObjectId(l_pArea->m_aGameObjects[i]);
                if (l_pWatcher != nullptr) {
                    SendCheatPony(static_cast<uint32_t>(l_pWatcher->m_nPlayerId), l_pCreature->m_idSelf);
                }
            }
        }
        return 0;
    }
    case kMinorObjectEvents:
        a_pPlayer->m_bReceivesObjectEvents = a_pPlayer->m_bReceivesObjectEvents != 0 ? 0 : 1;
        return 1;
    case kMinorProfile: {
        // The wanted state follows the switch: the recorder returns to the wanted state on every
        // record, so switching alone would be undone by the next message.
        GetTrafficProfile().ToggleByDebugRequest();
        return 1;
    }
    case kMinorMemory:
        WriteMemoryReport();
        return 1;
    case kMinorLevelUp: {
        CQDPlayOptions* l_pOptions = l_pApp->GetServerOptions();
        if (l_pCreature != nullptr && l_pCreature->m_pStats != nullptr && l_pOptions != nullptr &&
            l_pCreature->m_pStats->GetLevel(0) < l_pOptions->m_nMaxLevel) {
            // Does not raise the level itself but sets the experience to the threshold of the next
            // one. At the module's highest level, or without a creature, nothing changes, and the
            // result is 0 in both cases.
            l_pCreature->m_pStats->SetExperience(l_pCreature->m_pStats->GetExperienceForNextLevel(), 1);
        }
        return 0;
    }
    case kMinorNothing: return 1;
    case kMinorChapter:
        l_pApp->SetNewModuleName(CTavString("Chapter1"));
        l_pApp->SetNewModuleRequested(true);
        return 1;
    case kMinorRunningSpeed: {
        const int32_t l_bOn = ReadBool();
        if (l_readFailed(false)) {
            return 0;
        }
        l_pApp->GetInternal()->m_bRunningSpeedReport = l_bOn;
        return 1;
    }
    case kMinorLoadQuickbar:
    case kMinorSaveQuickbar: {
        const CTavString l_sName = ReadString();
        if (l_readFailed(true)) {
            return 0;
        }
        // Both directions take only a plain resource name, never a path or an alias.
        if (l_pCreature != nullptr && IsQuickbarName(l_sName)) {
            if (a_nMinor == kMinorLoadQuickbar) {
                l_pCreature->LoadQuickBarFromVault(l_sName);
            } else {
                l_pCreature->SaveQuickBarToVault(l_sName);
            }
        }
        // The quick bar is sent after each readable load request, also when the name was refused
        // or there is no creature. A save sends nothing back.
        if (a_nMinor == kMinorLoadQuickbar) {
            SendQuickbar(a_pPlayer, 0, 1);
        }
        return 0;
    }
    case kMinorPathLevel:
    case kMinorScriptDebug: {
        const uint8_t l_nValue = ReadByte();
        if (l_readFailed(false)) {
            return 0;
        }
        // Both minors carry a single byte and share its reading. Without a module the value is
        // dropped.
        if (CQDSModule* l_pModule = l_pApp->GetModule()) {
            if (a_nMinor == kMinorPathLevel) {
                l_pModule->SetPathSearchLevel(l_nValue);
            } else {
                l_pModule->m_bScriptDebugAllowed = l_nValue;
            }
        }
        return 0;
    }
    case kMinorHitDice:
        ReadBool();
        return l_readFailed(false) ? 0 : 1;
    case kMinorStrike: {
        ReadBool();
        CQDSArea* l_pArea = l_pCreature != nullptr ? l_pCreature->GetArea() : nullptr;
        if (l_readFailed(true) || l_pArea == nullptr) {
            return 0;
        }
        // A local trigger that is never added to the area; it serves only to test which points lie
        // in the square. Its position is set 2.5 units against the facing: a creature at (10,10,0)
        // facing (1,0,0) gives (7.5,10,0).
        CQDSTrigger l_zone;
        for (int i = 0; i < 3; ++i) {
            l_zone.m_vPosition[i] = l_pCreature->m_vPosition[i] - 2.5f * l_pCreature->m_vOrientation[i];
        }
        l_zone.SetSquareGeometry(2.5f, l_pArea);
        // The striker is notified here because the loop below leaves its id out of the list.
        if (CQDSPlayer* l_pStriker = l_pApp->GetPlayerByObjectId(l_pCreature->m_idSelf)) {
            SendCheatStrike(static_cast<uint32_t>(l_pStriker->m_nPlayerId), l_pCreature->m_idSelf);
        }
        for (uint32_t l_oidOther : AreaCreatureIds(l_pArea, l_pCreature->m_idSelf)) {
            CQDSObject* l_pOther = ServerObject(l_oidOther);
            if (l_pOther == nullptr ||
                !l_zone.IsPointInside(l_pOther->m_vPosition[0], l_pOther->m_vPosition[1], l_pOther->m_vPosition[2])) {
                continue;
            }
            CGameEffect* l_pDamage = MakeEffect(kEffectDamage, CGameEffect::DURATION_INSTANT);
            // Makes room for indexes 0 to 19 before index 14 is written; the order of these calls
            // matters.
            l_pDamage->SetNumIntegers(20);
            l_pDamage->SetInteger(0, 10);
            l_pDamage->SetInteger(14, 1000);
            l_pDamage->SetObjectID(0, l_pCreature->m_idSelf);
            l_pOther->ApplyEffect(l_pDamage, 0, 0);
            // The player is looked up by the saved id and not through l_pOther, since the damage
            // just applied may have removed that object.
            if (CQDSPlayer* l_pStruck = l_pApp->GetPlayerByObjectId(l_oidOther)) {
                SendCheatStrike(static_cast<uint32_t>(l_pStruck->m_nPlayerId), l_pCreature->m_idSelf);
            }
        }
        l_pCreature->SetAnimation(5);
        return 0;
    }
    case kMinorStrikes: {
        ReadBool();
        CQDSArea* l_pArea = l_pCreature != nullptr ? l_pCreature->GetArea() : nullptr;
        CServerAIMaster* l_pMaster = l_pApp->GetServerAIMaster();
        if (l_readFailed(true) || l_pArea == nullptr || l_pMaster == nullptr) {
            return 0;
        }
        const float* l_vPosition = l_pCreature->m_vPosition;
        const float* l_vFacing = l_pCreature->m_vOrientation;
        CGameEffect* l_pFlash = MakeEffect(kEffectVisual, CGameEffect::DURATION_INSTANT);
        l_pFlash->SetInteger(0, 32);
        l_pFlash->SetCreator(l_pCreature->m_idSelf);
        // The flash appears 4 units in front of the creature and points the way it faces: from
        // (10,10,0) facing (0,1,0) it lands at (10,14,0).
        l_pArea->ApplyEffectAtLocation(l_pFlash, l_vPosition[0] + 4.0f * l_vFacing[0],
                                       l_vPosition[1] + 4.0f * l_vFacing[1], l_vPosition[2] + 4.0f * l_vFacing[2],
                                       l_vFacing[0], l_vFacing[1], l_vFacing[2]);
        l_pCreature->SetAnimation(17);
        const uint32_t l_oidSelf = l_pCreature->m_idSelf;
        // Hands one effect to the AI master as a delayed event. When the queue returns 0 it has
        // not taken the effect, so it is deleted here; in either case the caller must not touch it
        // afterwards.
        const auto l_queue = [l_pMaster, l_oidSelf](uint32_t a_oidTarget, int64_t a_nMilliseconds,
                                                    CGameEffect* a_pEffect) {
            a_pEffect->SetCreator(l_oidSelf);
            if (l_pMaster->AddEventAfterDelay(0, static_cast<uint32_t>(a_nMilliseconds), l_oidSelf, a_oidTarget,
                                              QD_AI_EVENT_APPLY_EFFECT, a_pEffect) == 0) {
                delete a_pEffect;
            }
        };
        for (uint32_t l_oidOther : AreaCreatureIds(l_pArea, l_oidSelf)) {
            CQDSObject* l_pOther = ServerObject(l_oidOther);
            // Rolls 0, 1 or 2, and a 0 spares the creature, which happens about one time in three.
            int l_nWaves = qdv::CrtRand() % 3;
            if (l_pOther == nullptr || l_nWaves == 0) {
                continue;
            }
            int l_nSent = 0;
            do {
                // The first wave falls between 3000 and 5299 milliseconds from now, drawn anew for
                // each pass of the loop.
                const int64_t l_nFirst = 3000 + qdv::CrtRand() % 2300;
                CGameEffect* l_pMark = MakeEffect(kEffectVisual, CGameEffect::DURATION_INSTANT);
                l_pMark->SetInteger(0, 999);
                l_queue(l_oidOther, l_nFirst, l_pMark);
                // The distance is measured now, when the events are queued, so movement before
                // they land does not change the timing.
                const float l_fDistance = std::sqrt(SquaredDistance(l_pOther->m_vPosition, l_vPosition));
                const int64_t l_nSecond = GetCheatStrikeDelay(l_nFirst, l_fDistance);
                // The two visuals and the damage share the same moment, but each event takes over
                // its effect, so each needs an object of its own.
                for (int32_t l_nVisual : {122, 61}) {
                    CGameEffect* l_pVisual = MakeEffect(kEffectVisual, CGameEffect::DURATION_INSTANT);
                    l_pVisual->SetInteger(0, l_nVisual);
                    l_queue(l_oidOther, l_nSecond, l_pVisual);
                }
                CGameEffect* l_pDamage = MakeEffect(kEffectDamage, CGameEffect::DURATION_INSTANT);
                l_pDamage->SetNumIntegers(20);
                l_pDamage->SetInteger(0, 50);
                for (int i = 1; i <= 12; ++i) {
                    l_pDamage->SetInteger(i, -1);
                }
                l_pDamage->SetInteger(14, 1000);
                l_queue(l_oidOther, l_nSecond, l_pDamage);
                ++l_nSent;
                // The bound is rolled again after each pass. After the first pass only a 2 lets
                // the loop go on, and after the second nothing can, as the roll never exceeds 2: a
                // chosen creature gets one pass, or two in about a third of cases.
                l_nWaves = qdv::CrtRand() % 3;
            } while (l_nSent < l_nWaves);
        }
        return 0;
    }
    case kMinorCast: {
        const int32_t l_nSpell = static_cast<int32_t>(ReadDword());
        uint8_t l_nClass = ReadByte();
        uint8_t l_nExtraLevel = ReadByte();
        uint8_t l_nMetamagic = ReadByte();
        uint8_t l_nFlags = ReadByte();
        // The flags decide which fields come next, so they must be known to be good before the
        // optional part is read.
        if (l_readFailed(false)) {
            return 0;
        }
        // Bit 1 announces a target id and bit 2 a point, in that order on the wire. Flags of 3
        // bring both, and flags of 0 leave the invalid id and a point of zeros.
        const uint32_t l_oidTarget = (l_nFlags & 1) != 0 ? ReadObjectId() : QD_INVALID_OBJECT_ID;
        float l_vPoint[3] = {0.0f, 0.0f, 0.0f};
        if ((l_nFlags & 2) != 0) {
            for (float& r_f : l_vPoint) {
                r_f = ReadFloat();
            }
        }
        // The spell number comes from the message, so it must name an existing entry in the rules
        // before any action is built on it.
        if (l_readFailed(true) || l_pCreature == nullptr || g_pRules == nullptr ||
            g_pRules->m_pSpellArray == nullptr || g_pRules->m_pSpellArray->GetSpell(l_nSpell) == nullptr) {
            return 0;
        }
        // Only a creature a game master fully possesses casts with the class and options it names.
        CQDSDungeonMaster* l_pMaster = a_pPlayer->AsDungeonMaster();
        if (l_pCreature->m_bPossessedByPlayer == 0 || l_pMaster == nullptr ||
            l_pMaster->m_nPossessionMode != CQDSDungeonMaster::POSSESSION_FULL) {
            // The sent values are replaced only after reading, which keeps the message in step.
            // The mask keeps the target and point bits and drops bit 4: flags of 7 become 3.
            l_nClass = 255;
            l_nExtraLevel = 0;
            l_nMetamagic = 0;
            l_nFlags &= 3;
        }
        // Queued actions are dropped so that the cast does not wait behind them.
        l_pCreature->ClearAllActions();
        l_pCreature->AddCastSpellActions(l_nSpell, l_nClass, l_nExtraLevel, l_nMetamagic, (l_nFlags & 4) != 0 ? 1 : 0,
                                         l_vPoint, l_oidTarget, (l_nFlags & 2) != 0 ? 1 : 0, 0, 0, 0, 0, 0, -1, 255);
        return 1;
    }
    case kMinorVisual: {
        const uint32_t l_oidObject = ReadObjectId();
        const uint16_t l_nVisual = ReadWord();
        const float l_fDuration = ReadFloat();
        float l_vPoint[3];
        for (float& r_f : l_vPoint) {
            r_f = ReadFloat();
        }
        if (l_readFailed(false)) {
            return 0;
        }
        // A duration of exactly zero makes the effect instant, and any other value makes it
        // temporary.
        CGameEffect* l_pVisual =
            MakeEffect(kEffectVisual, l_fDuration != 0.0f ? CGameEffect::DURATION_TEMPORARY : CGameEffect::DURATION_INSTANT);
        l_pVisual->m_nSubType |= CGameEffect::SUBTYPE_MAGICAL;
        l_pVisual->m_fDuration = l_fDuration;
        l_pVisual->SetInteger(0, l_nVisual);
        // An existing object takes precedence over the point. The point is used only without one,
        // and (0,0,0) counts as no point given.
        if (CQDSObject* l_pTarget = ServerObject(l_oidObject)) {
            l_pTarget->ApplyEffect(l_pVisual, 0, 0);
            return 1;
        }
        CQDSArea* l_pArea = l_pCreature != nullptr ? l_pCreature->GetArea() : nullptr;
        if (l_pArea != nullptr && (l_vPoint[0] != 0.0f || l_vPoint[1] != 0.0f || l_vPoint[2] != 0.0f)) {
            // The direction runs from the creature to the point and keeps its length: a creature
            // at (10,10,0) and a point at (15,10,0) give (5,0,0).
            l_pArea->ApplyEffectAtLocation(l_pVisual, l_vPoint[0], l_vPoint[1], l_vPoint[2],
                                           l_vPoint[0] - l_pCreature->m_vPosition[0],
                                           l_vPoint[1] - l_pCreature->m_vPosition[1],
                                           l_vPoint[2] - l_pCreature->m_vPosition[2]);
            return 1;
        }
        // Neither an object nor an area took the effect, so it still belongs to this case.
        delete l_pVisual;
        return 0;
    }
    case kMinorMakeSafe: {
        CQDSArea* l_pArea = l_pCreature != nullptr ? l_pCreature->GetArea() : nullptr;
        CQDSPathfindInfo* l_pWalk = l_pCreature != nullptr ? l_pCreature->m_pPathfindInfo.get() : nullptr;
        if (l_pArea == nullptr || l_pWalk == nullptr) {
            return 0;
        }
        // A creature stuck in a wall: search for a standing point as if it were very thin.
        const float l_fRadius = l_pWalk->m_fPersonalSpace;
        l_pWalk->m_fPersonalSpace = 0.1f;
        const float* l_vHere = l_pCreature->m_vPosition;
        float l_vFound[3];
        if (l_pArea->FindNearestWalkablePoint(l_vHere[0], l_vHere[1], l_vHere[2], 10.0f, l_pWalk, 1, l_vFound) &&
            SquaredDistance(l_vFound, l_vHere) > 0.1f * 0.1f) {
            // The old queue goes first, or the jump would wait behind actions that a stuck
            // creature may never finish.
            l_pCreature->ClearAllActions();
            uint32_t l_oidArea = l_pArea->m_idSelf;
            int32_t l_nOne = 1;
            const CQDSActionParam l_params[] = {{CQDSActionNode::PARAM_FLOAT, &l_vFound[0]},
                                                {CQDSActionNode::PARAM_FLOAT, &l_vFound[1]},
                                                {CQDSActionNode::PARAM_FLOAT, &l_vFound[2]},
                                                {CQDSActionNode::PARAM_OBJECT, &l_oidArea},
                                                {CQDSActionNode::PARAM_INTEGER, &l_nOne}};
            l_pCreature->AddAction(kActionJump, kNewGroup, l_params, 5);
        }
        l_pWalk->m_fPersonalSpace = l_fRadius;
        return 0;
    }
    case kMinorSpawn: {
        const uint32_t l_oidArea = ReadObjectId();
        const uint8_t l_nAppearance = ReadByte();
        const CResRef l_cItem = ReadResRef();
        if (l_readFailed(true)) {
            return 0;
        }
        CQDSModule* l_pModule = l_pApp->GetModule();
        CQDSArea* l_pArea = l_pModule != nullptr ? l_pModule->GetArea(l_oidArea) : nullptr;
        CQDGameObject* l_pSelfObject = a_pPlayer->GetGameObject();
        CQDSObject* l_pSelf = l_pSelfObject != nullptr ? l_pSelfObject->AsServerObject() : nullptr;
        if (l_pArea == nullptr || l_pSelf == nullptr) {
            return 0;
        }
        // The creature is built before a place is known because the search needs its path data.
        // Until it is added to the area it belongs to this case, which deletes it when no place is
        // found.
        auto* l_pMonster = new CQDSCreature(QD_INVALID_OBJECT_ID, 1);
        // The visible appearance is what the clients are sent; the statistics keep their copy.
        l_pMonster->m_cAppearance.m_nAppearanceType = l_nAppearance;
        l_pMonster->m_aAppearanceBytes[0] = 0;
        l_pMonster->m_aAppearanceBytes[1] = 0;
        l_pMonster->m_pStats->m_nAppearanceType = l_nAppearance;
        l_pMonster->m_pStats->m_sFirstName.AddString(0, CTavString("Hostile"));
        l_pMonster->m_pStats->m_sLastName.AddString(0, CTavString("Nudist"));
        auto* l_pEncounter = new CQDSEncounter();
        l_pEncounter->AddToArea(l_pArea, l_pEncounter->m_vPosition[0], l_pEncounter->m_vPosition[1],
                                l_pEncounter->m_vPosition[2], 0);
        float l_vPoint[3] = {0.0f, 0.0f, 0.0f};
        const int l_bHidden = l_pArea->FindHiddenPoint(l_pSelf->m_vPosition[0], l_pSelf->m_vPosition[1] + 15.0f,
                                                       l_pSelf->m_vPosition[2], l_pMonster->m_pPathfindInfo.get(), 0,
                                                       l_vPoint);
        const auto l_say = [l_pSelf](CTavString a_sText) {
            int32_t l_nTalk = 1;
            const CQDSActionParam l_params[] = {{CQDSActionNode::PARAM_STRING, &a_sText},
                                                {CQDSActionNode::PARAM_INTEGER, &l_nTalk}};
            l_pSelf->AddAction(kActionSpeak, kNewGroup, l_params, 2);
        };
        // The search has three outcomes: nonzero for a hidden point, zero with a usable point in
        // the open, and zero with all three coordinates at -1 for no place at all. The point
        // starts as zeros, so the -1 values can only come from the search.
        if (l_bHidden == 0 && l_vPoint[0] == -1.0f && l_vPoint[1] == -1.0f && l_vPoint[2] == -1.0f) {
            l_say(CTavString("There was no place to spawn the goon."));
            delete l_pMonster;
            return 0;
        }
        // Only the height is replaced, so that the creature stands on the ground at the x and y
        // that were found.
        l_vPoint[2] = l_pArea->ComputeHeight(l_vPoint[0], l_vPoint[1], l_vPoint[2]);
        CTavString l_sText;
        // The casts are needed for %d and cut the fraction: 12.9 is spoken as 12.
        l_sText.Format(l_bHidden != 0 ? "My instincts tell me the foe is hiding at (%d, %d, %d)."
                                      : "The goon couldn't find a place to hide, he's at (%d, %d, %d)",
                       static_cast<int>(l_vPoint[0]), static_cast<int>(l_vPoint[1]), static_cast<int>(l_vPoint[2]));
        l_say(l_sText);
        const std::pair<int32_t, const char*> l_scripts[] = {
            {0, "b_heart"}, {3, "b_attacked"}, {4, "b_damage"}, {10, "b_death"}};
        // The scripts are set before the creature enters the area, so they are in place from its
        // first moment there.
        for (const auto& [l_nSlot, l_pScript] : l_scripts) {
            l_pMonster->SetScript(l_nSlot, CTavString(l_pScript));
        }
        l_pMonster->AddToArea(l_pArea, l_vPoint[0], l_vPoint[1], l_vPoint[2], 0);
        // The item is optional. An unknown blueprint or a failed load leaves the creature without
        // one, and the spawn still counts as done. A loaded item is put into the area at the
        // creature's point, not into its inventory.
        if (g_pTavResMan != nullptr && g_pTavResMan->Exists(l_cItem, kTypeItemBlueprint, nullptr) != 0) {
            auto* l_pItem = new CQDSItem();
            if (l_pItem->LoadFromTemplate(CTavString(l_cItem.GetResRefStr()), CTavString()) != 0) {
                l_pItem->AddToArea(l_pArea, l_vPoint[0], l_vPoint[1], l_vPoint[2], 1);
            } else {
                delete l_pItem;
            }
        }
        return 1;
    }
    default: return 0;
    }
}

// Tells the whole player group first. When enabling, it then goes through the players one by one,
// and SendCheatState repeats the switch and adds the area list. Disabling sends just the group
// message. The result is that of the group message alone.
int CQDSMessage::SendCheatsEnabled(int32_t a_bEnabled)
{
    CreateWriteMessage(4, -1);
    WriteBool(a_bEnabled != 0 ? 1 : 0);
    const int l_nResult = SendWriteMessage(QD_PLAYER_GROUP_PLAYERS, QD_MAJOR_CHEAT, qdsmessage_cheat::kMinorEnable);
    CServerTavApp* l_pApp = GetServerTavApp();
    if (a_bEnabled != 0 && l_pApp != nullptr) {
        CTavLinkedList<CQDSPlayer>& r_players = l_pApp->GetPlayerList();
        for (TavListPos l_pPos = r_players.GetHeadPos(); l_pPos != nullptr;) {
            CQDSPlayer* l_pPlayer = r_players.GetAtPos(l_pPos);
            // The position moves on before the player is used, so the walk does not depend on what
            // the sending does.
            r_players.GetNext(l_pPos);
            if (l_pPlayer != nullptr) {
                SendCheatState(l_pPlayer);
            }
        }
    }
    return l_nResult;
}

// Brings one player up to date with the stored switch. A game master gets the area list even while
// cheats are off, but the enable message goes out only while they are on. Anyone else gets nothing
// while they are off, and the result is 0.
int CQDSMessage::SendCheatState(CQDSPlayer* a_pPlayer)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    if (a_pPlayer == nullptr || l_pApp == nullptr) {
        return 0;
    }
    const bool l_bEnabled = l_pApp->GetCheatsEnabled() != 0;
    if (a_pPlayer->AsDungeonMaster() == nullptr && !l_bEnabled) {
        return 0;
    }
    int l_nResult = 1;
    if (l_bEnabled) {
        CreateWriteMessage(4, -1);
        WriteBool(1);
        l_nResult = SendWriteMessage(a_pPlayer->m_nPlayerId, QD_MAJOR_CHEAT, qdsmessage_cheat::kMinorEnable);
    }
    SendDMAreaList(static_cast<uint32_t>(a_pPlayer->m_nPlayerId));
    return l_nResult;
}

// The id names the creature that strikes, not the receiver: the strike case sends the same id to
// the striker's player and to each struck player.
int CQDSMessage::SendCheatStrike(uint32_t a_nPlayerId, uint32_t a_oidStriker)
{
    CreateWriteMessage(4, -1);
    WriteObjectId(a_oidStriker);
    return SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_CHEAT, qdsmessage_cheat::kMinorStrike);
}

// Called once for each player in the area, and the id tells the receiver which creature changed.
int CQDSMessage::SendCheatPony(uint32_t a_nPlayerId, uint32_t a_oidCreature)
{
    CreateWriteMessage(8, -1);
    WriteObjectId(a_oidCreature);
    WriteBool(1);
    return SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_CHEAT, qdsmessage_cheat::kMinorPony);
}
