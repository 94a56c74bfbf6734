// Conversation (major 20) and examine popup (major 27) senders, each to one player.
//
//   20.1 entry     object id owner; object id partner; object id speaker; localized text
//   20.2 replies   dword entry index; bool end flag; bool second flag (no zoom-in); object id
//                  speaker; dword selectable count r; dword inactive count s; r + s times:
//                  localized text, dword reply index (-1 the empty end reply)
//   20.4 chosen    byte end flag; dword reply index; dword entry index; object id speaker;
//                  localized text
//   20.5 end       no fields
//   27.2 item      object id (alone when the item is gone); object id viewer's creature; bool
//                  identified; if identified: bool usable by the viewer; description (bool 1 and
//                  the override, or bool 0 and the localized text); bool level met, else byte
//                  minimum level; int charges; int weight; bool game master, then dword cost;
//                  if identified: word count, then per property word name, word subtype, word cost
//                  value, byte parameter value, bool temporary
//   27.3 creature  object id; description (bool 1 override / bool 0 localized); bool 1; name
//                  (bool 1 and localized first and last names / bool 0 and the override); word
//                  portrait id, then the portrait name for 65534 and up; byte health state; byte
//                  reaction; bool, then float level or challenge rating; bool, then byte icon
//                  count, the icons and bool, then int experience and dword gold; else bool 0
//   27.4, 27.6     object id; description (bool 1 override / bool 0 localized)
//   27.5 trap      object id; bool; bool, then the trigger's override; byte trap type; byte
//                  difficulty 0 (easy) to 4 (impossible)
#include "serverapp/qdappmanager.h"
#include "servermessages/qdsmessage.h"

#include <algorithm>

#include "net/networklayer.h"
#include "gamerules/qdplayoptions.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "serverobject/qdsdialog.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdstrigger.h"

namespace qdsmessage_examine {

constexpr uint8_t kMinorDialogEntry = 1;
constexpr uint8_t kMinorDialogReplies = 2;
constexpr uint8_t kMinorDialogLine = 4;
constexpr uint8_t kMinorDialogEnd = 5;
constexpr uint8_t kMinorItem = 2;
constexpr uint8_t kMinorCreature = 3;
constexpr uint8_t kMinorPlaceable = 4;
constexpr uint8_t kMinorTrap = 5;
constexpr uint8_t kMinorDoor = 6;
// Portrait ids from here on name no row of the portrait table: the name travels instead.
constexpr uint16_t kPortraitByName = 0xfffe;
// Passive properties the examine panel never lists.
constexpr uint16_t kHiddenPropertyA = 81;
constexpr uint16_t kHiddenPropertyB = 83;
// The class whose members read any trap, and the skill that judges a trap's difficulty.
constexpr uint8_t kTrapReaderClass = 8;
constexpr uint16_t kTrapSkill = 2;
constexpr uint8_t kImpossible = 4;

CServerTavApp* App()
{
    return GetServerTavApp();
}

bool IsGameMasterConnection(uint32_t a_nPlayerId)
{
    CServerTavApp* l_pApp = App();
    CNetworkLayer* l_pLayer = l_pApp != nullptr ? l_pApp->GetNetworkLayer() : nullptr;
    const CNetworkPlayerInfo* l_pInfo =
        l_pLayer != nullptr ? l_pLayer->GetPlayerInfo(static_cast<int32_t>(a_nPlayerId)) : nullptr;
    return l_pInfo != nullptr && l_pInfo->m_bIsGameMaster;
}

CQDSCreature* ViewerCreature(uint32_t a_nPlayerId)
{
    CServerTavApp* l_pApp = App();
    CQDSPlayer* l_pPlayer = nullptr;
    if (l_pApp != nullptr) {
        CTavLinkedList<CQDSPlayer>& r_players = l_pApp->GetPlayerList();
        for (TavListPos l_pos = r_players.GetHeadPos(); l_pos != nullptr; r_players.GetNext(l_pos)) {
            CQDSPlayer* l_pEntry = r_players.GetAtPos(l_pos);
            if (l_pEntry != nullptr && l_pEntry->m_nPlayerId == static_cast<int32_t>(a_nPlayerId)) {
                l_pPlayer = l_pEntry;
                break;
            }
        }
    }
    CQDGameObject* l_pObject = l_pPlayer != nullptr ? l_pPlayer->GetGameObject() : nullptr;
    return l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
}

CQDPlayOptions* Options()
{
    CServerTavApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetServerOptions() : nullptr;
}

bool HasText(const CTavLocString& a_sText)
{
    CTavString l_sText;
    int l_nLanguage = 0;
    uint8_t l_nGender = 0;
    return a_sText.GetStringByIndex(0, l_nLanguage, l_sText, l_nGender) != 0 || a_sText.m_nStringRef != -1;
}

// The override when there is one (bool 1), else the localized text (bool 0).
void WriteDescription(CQDSMessage& r_message, const CTavString& a_sOverride, const CTavLocString& a_sText)
{
    if (a_sOverride.IsEmpty()) {
        r_message.WriteBool(0);
        r_message.WriteLocString(a_sText, 0);
    } else {
        r_message.WriteBool(1);
        r_message.WriteString(a_sOverride);
    }
}

void WriteProperty(CQDSMessage& r_message, const CQDItemProperty& a_property)
{
    r_message.WriteWord(a_property.m_nPropertyName);
    r_message.WriteWord(a_property.m_nSubType);
    r_message.WriteWord(a_property.m_nCostValue);
    r_message.WriteByte(a_property.m_nParam1Value);
    r_message.WriteBool(a_property.m_nDurationType == 1 ? 1 : 0);
}

bool IsHiddenProperty(const CQDItemProperty& a_property)
{
    return a_property.m_nPropertyName == kHiddenPropertyA || a_property.m_nPropertyName == kHiddenPropertyB;
}

template <class TTrapped>
uint8_t TrapDifficulty(const TTrapped& a_trapped, CQDSCreature* a_pViewer)
{
    if (a_trapped.m_bTrapDisarmable == 0) {
        return kImpossible;
    }
    const int32_t l_nDC = static_cast<int32_t>(a_trapped.m_nDisarmDC);
    CQDSCreatureStats* l_pStats = a_pViewer != nullptr ? a_pViewer->m_pStats : nullptr;
    bool l_bReader = false;
    int32_t l_nRank = 0;
    if (l_pStats != nullptr) {
        for (uint8_t i = 0; i < l_pStats->GetNumClasses(); ++i) {
            l_bReader = l_bReader || l_pStats->GetClass(i) == kTrapReaderClass;
        }
        l_nRank = l_pStats->GetSkillRank(kTrapSkill, nullptr, 0);
    }
    if (l_nDC >= 36 && !l_bReader) {
        return kImpossible;
    }
    for (uint8_t l_nBand = 0; l_nBand < kImpossible; ++l_nBand) {
        if (l_nDC <= l_nRank + 5 * (l_nBand + 1)) {
            return l_nBand;
        }
    }
    return kImpossible;
}

}  // namespace qdsmessage_examine

bool CQDSMessage::SendDialogEntry(uint32_t a_nPlayerId, uint32_t a_oidOwner, uint32_t a_oidSpeaker,
                                  uint32_t a_oidPartner, const CTavLocString& a_sText, uint8_t a_nGender)
{
    const auto l_nPlayer = static_cast<int32_t>(a_nPlayerId);
    CreateWriteMessage(16, l_nPlayer);
    // The client answers with the owner's id, marks the speaker as the one it talks with, and
    // fills the line's tokens from the partner.
    WriteObjectId(a_oidOwner);
    WriteObjectId(a_oidSpeaker);
    WriteObjectId(a_oidPartner);
    WriteLocString(a_sText, a_nGender);
    return SendWriteMessage(l_nPlayer, QD_MAJOR_DIALOG, qdsmessage_examine::kMinorDialogEntry) != 0;
}

bool CQDSMessage::SendDialogReplies(const CQDSDialogReplyList& a_list)
{
    // The counts must describe the replies that follow, or the client reads past the message.
    const size_t l_nListed = a_list.m_lstReplies.size();
    if (a_list.m_nSelectable < 0 || a_list.m_nInactive < 0 ||
        static_cast<size_t>(a_list.m_nSelectable) + static_cast<size_t>(a_list.m_nInactive) != l_nListed) {
        return false;
    }
    const int32_t l_nPlayer = a_list.m_nPlayerId;
    CreateWriteMessage(static_cast<uint32_t>(8 * l_nListed + 17), l_nPlayer);
    WriteDword(a_list.m_nCurrentEntry);
    WriteBool(a_list.m_bEndedNormally != 0 ? 1 : 0);
    WriteBool(a_list.m_nPreventZoomIn != 0 ? 1 : 0);
    WriteObjectId(a_list.m_oidPartner);
    WriteDword(static_cast<uint32_t>(a_list.m_nSelectable));
    WriteDword(static_cast<uint32_t>(a_list.m_nInactive));
    for (const auto& [r_sText, l_nIndex] : a_list.m_lstReplies) {
        WriteLocString(r_sText, a_list.m_nPartnerGender);
        WriteInt(l_nIndex);
    }
    return SendWriteMessage(l_nPlayer, QD_MAJOR_DIALOG, qdsmessage_examine::kMinorDialogReplies) != 0;
}

bool CQDSMessage::SendDialogLine(uint32_t a_nPlayerId, uint8_t a_bEnd, uint32_t a_nReply, uint32_t a_nEntry,
                                 uint32_t a_oidSpeaker, const CTavLocString& a_sText, uint8_t a_nGender)
{
    const auto l_nPlayer = static_cast<int32_t>(a_nPlayerId);
    CreateWriteMessage(17, l_nPlayer);
    WriteByte(a_bEnd != 0 ? 1 : 0);
    WriteDword(a_nReply);
    WriteDword(a_nEntry);
    WriteObjectId(a_oidSpeaker);
    WriteLocString(a_sText, a_nGender);
    return SendWriteMessage(l_nPlayer, QD_MAJOR_DIALOG, qdsmessage_examine::kMinorDialogLine) != 0;
}

bool CQDSMessage::SendDialogEnd(uint32_t a_nPlayerId)
{
    return SendServerToPlayerMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_DIALOG,
                                     qdsmessage_examine::kMinorDialogEnd, nullptr, 0) != 0;
}

uint8_t CQDSMessage::GetHealthState(int32_t a_nCurrent, int32_t a_nMaximum)
{
    if (a_nMaximum <= 0) {
        return a_nCurrent > 0 ? 0 : 5;
    }
    const float l_fRatio = static_cast<float>(a_nCurrent) / static_cast<float>(a_nMaximum);
    if (l_fRatio >= 0.95f) {
        return 0;
    }
    if (l_fRatio >= 0.75f) {
        return 1;
    }
    if (l_fRatio >= 0.5f) {
        return 2;
    }
    if (l_fRatio >= 0.25f) {
        return 3;
    }
    return l_fRatio > 0.0f ? 4 : 5;
}

bool CQDSMessage::SendExamineCreature(uint32_t a_nPlayerId, uint32_t a_oidCreature)
{
    using namespace qdsmessage_examine;
    CServerTavApp* l_pApp = App();
    CQDSCreature* l_pCreature = l_pApp != nullptr ? l_pApp->GetCreatureById(a_oidCreature) : nullptr;
    if (l_pCreature == nullptr || l_pCreature->m_pStats == nullptr) {
        return false;
    }
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    const auto l_nPlayer = static_cast<int32_t>(a_nPlayerId);
    const bool l_bGameMaster = IsGameMasterConnection(a_nPlayerId);
    CQDPlayOptions* l_pOptions = Options();
    CreateWriteMessage(8, l_nPlayer);
    WriteObjectId(a_oidCreature);
    WriteDescription(*this, r_stats.m_sDescriptionOverride, r_stats.m_sDescription);
    WriteBool(1);
    if (l_pCreature->m_sDisplayName.IsEmpty()) {
        WriteBool(1);
        WriteLocString(r_stats.m_sFirstName, r_stats.m_nGender);
        WriteLocString(r_stats.m_sLastName, r_stats.m_nGender);
    } else {
        WriteBool(0);
        WriteString(l_pCreature->m_sDisplayName);
    }
    uint16_t l_nPortrait = l_pCreature->GetPortraitId();
    // A creature without a portrait row whose portrait was chosen by name shows it as the custom one.
    if (l_nPortrait >= kPortraitByName && l_pCreature->m_bCustomPortrait == 1) {
        l_nPortrait = kPortraitByName;
    }
    WriteWord(l_nPortrait);
    if (l_nPortrait >= kPortraitByName) {
        WriteResRef(r_stats.m_cPortrait);
    }
    WriteByte(GetHealthState(l_pCreature->GetCurrentHitPoints(0), l_pCreature->GetMaxHitPoints(0)));
    CQDSCreature* l_pViewer = ViewerCreature(a_nPlayerId);
    WriteByte(l_pViewer != nullptr ? l_pViewer->GetReactionType(a_oidCreature) : 0);
    if (l_pOptions != nullptr && l_pOptions->m_bExamineChallengeRating == 1) {
        WriteBool(1);
        WriteFloat(r_stats.m_bIsPC != 0 ? static_cast<float>(r_stats.GetLevel(0)) : r_stats.m_fChallengeRating);
    } else {
        WriteBool(0);
    }
    if (l_bGameMaster || (l_pOptions != nullptr && l_pOptions->m_bExamineEffects == 1)) {
        WriteBool(1);
        // The count travels in a byte: icons beyond 255 are not listed.
        const int32_t l_nIcons = std::min<int32_t>(l_pCreature->m_lstEffectIcons.num, 255);
        WriteByte(static_cast<uint8_t>(l_nIcons));
        for (int32_t i = 0; i < l_nIcons; ++i) {
            WriteByte(static_cast<uint8_t>(l_pCreature->m_lstEffectIcons[i].m_nIcon));
        }
        if (l_bGameMaster && r_stats.m_bIsPC != 0) {
            WriteBool(1);
            WriteInt(static_cast<int32_t>(r_stats.m_nExperience));
            WriteDword(static_cast<uint32_t>(l_pCreature->m_nGold));
        } else {
            WriteBool(0);
        }
    } else {
        WriteBool(0);
        WriteBool(0);
    }
    return SendWriteMessage(l_nPlayer, QD_MAJOR_GUI_INFO_POPUP, kMinorCreature) != 0;
}

bool CQDSMessage::SendExamineItem(uint32_t a_nPlayerId, uint32_t a_oidItem)
{
    using namespace qdsmessage_examine;
    CServerTavApp* l_pApp = App();
    CQDSItem* l_pItem = l_pApp != nullptr ? l_pApp->GetItemById(a_oidItem) : nullptr;
    const auto l_nPlayer = static_cast<int32_t>(a_nPlayerId);
    CreateWriteMessage(128, l_nPlayer);
    if (l_pItem == nullptr) {
        WriteObjectId(QD_INVALID_OBJECT_ID);
        return SendWriteMessage(l_nPlayer, QD_MAJOR_GUI_INFO_POPUP, kMinorItem) != 0;
    }
    CQDSCreature* l_pViewer = ViewerCreature(a_nPlayerId);
    const bool l_bIdentified = l_pItem->m_bIdentified != 0;
    WriteObjectId(a_oidItem);
    WriteObjectId(l_pViewer != nullptr ? l_pViewer->m_idSelf : QD_INVALID_OBJECT_ID);
    WriteBool(l_bIdentified ? 1 : 0);
    if (l_bIdentified) {
        WriteBool(l_pViewer != nullptr && l_pViewer->CanUseItem(l_pItem, 0) != 0 ? 1 : 0);
    }
    const CTavString& r_sOverride = l_bIdentified ? l_pItem->m_sDescIdentifiedOverride : l_pItem->m_sDescriptionOverride;
    if (r_sOverride.IsEmpty()) {
        const CTavLocString& r_sFirst = l_bIdentified ? l_pItem->m_sDescIdentified : l_pItem->m_sDescription;
        WriteBool(0);
        if (HasText(r_sFirst)) {
            WriteLocString(r_sFirst, 0);
        } else if (l_bIdentified) {
            WriteLocString(l_pItem->m_sDescription, 0);
        } else {
            WriteLocString(CTavLocString(), 0);
        }
    } else {
        WriteBool(1);
        WriteString(r_sOverride);
    }
    bool l_bLevelMet = false;
    if (l_pViewer != nullptr) {
        CQDPlayOptions* l_pOptions = Options();
        CQDSCreatureStats* l_pStats = l_pViewer->m_pStats;
        l_bLevelMet = l_pOptions == nullptr || l_pOptions->m_bItemLevelRestrictions == 0 ||
                      (l_pStats != nullptr && (l_pStats->m_bIsDM != 0 ||
                                               l_pStats->GetLevel(0) >= l_pItem->GetMinEquipLevel()));
    }
    WriteBool(l_bLevelMet ? 1 : 0);
    if (!l_bLevelMet) {
        WriteByte(l_pItem->GetMinEquipLevel());
    }
    WriteInt(l_pItem->m_nCharges);
    WriteInt(l_pItem->GetWeight());
    if (IsGameMasterConnection(a_nPlayerId)) {
        WriteBool(1);
        WriteDword(l_pItem->GetCost(1, 1, 0, 0));
    } else {
        WriteBool(0);
    }
    if (l_bIdentified) {
        int32_t l_nShown = l_pItem->GetActivePropertyCount();
        for (int32_t i = 0; i < l_pItem->GetPassivePropertyCount(); ++i) {
            l_nShown += IsHiddenProperty(*l_pItem->GetPassiveProperty(i)) ? 0 : 1;
        }
        WriteWord(static_cast<uint16_t>(l_nShown));
        for (int32_t i = 0; i < l_pItem->GetActivePropertyCount(); ++i) {
            WriteProperty(*this, *l_pItem->GetActiveProperty(i));
        }
        for (int32_t i = 0; i < l_pItem->GetPassivePropertyCount(); ++i) {
            const CQDItemProperty& r_property = *l_pItem->GetPassiveProperty(i);
            if (!IsHiddenProperty(r_property)) {
                WriteProperty(*this, r_property);
            }
        }
    }
    return SendWriteMessage(l_nPlayer, QD_MAJOR_GUI_INFO_POPUP, kMinorItem) != 0;
}

bool CQDSMessage::SendExaminePlaceable(uint32_t a_nPlayerId, uint32_t a_oidPlaceable)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSPlaceable* l_pPlaceable = l_pApp != nullptr ? l_pApp->GetPlaceableById(a_oidPlaceable) : nullptr;
    const auto l_nPlayer = static_cast<int32_t>(a_nPlayerId);
    if (l_pPlaceable == nullptr) {
        // A missing object, or one of another kind, leaves the message empty after its header.
        return SendServerToPlayerMessage(l_nPlayer, QD_MAJOR_GUI_INFO_POPUP, qdsmessage_examine::kMinorPlaceable,
                                         nullptr, 0) != 0;
    }
    CreateWriteMessage(128, l_nPlayer);
    WriteObjectId(a_oidPlaceable);
    qdsmessage_examine::WriteDescription(*this, l_pPlaceable->m_sDescriptionOverride, l_pPlaceable->m_sDescription);
    return SendWriteMessage(l_nPlayer, QD_MAJOR_GUI_INFO_POPUP, qdsmessage_examine::kMinorPlaceable) != 0;
}

bool CQDSMessage::SendExamineDoor(uint32_t a_nPlayerId, uint32_t a_oidDoor)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSDoor* l_pDoor = l_pApp != nullptr ? l_pApp->GetDoorById(a_oidDoor) : nullptr;
    const auto l_nPlayer = static_cast<int32_t>(a_nPlayerId);
    if (l_pDoor == nullptr) {
        return SendServerToPlayerMessage(l_nPlayer, QD_MAJOR_GUI_INFO_POPUP, qdsmessage_examine::kMinorDoor, nullptr,
                                         0) != 0;
    }
    CreateWriteMessage(128, l_nPlayer);
    WriteObjectId(a_oidDoor);
    qdsmessage_examine::WriteDescription(*this, l_pDoor->m_sDescriptionOverride, l_pDoor->m_sDescription);
    return SendWriteMessage(l_nPlayer, QD_MAJOR_GUI_INFO_POPUP, qdsmessage_examine::kMinorDoor) != 0;
}

bool CQDSMessage::SendExamineTrap(uint32_t a_nPlayerId, uint32_t a_oidTrapped, uint32_t a_oidViewer, int32_t a_bFlag)
{
    using namespace qdsmessage_examine;
    CServerTavApp* l_pApp = App();
    if (l_pApp == nullptr) {
        return false;
    }
    CQDSCreature* l_pViewer = l_pApp->GetCreatureById(a_oidViewer);
    const auto l_nPlayer = static_cast<int32_t>(a_nPlayerId);
    CreateWriteMessage(10, l_nPlayer);
    WriteObjectId(a_oidTrapped);
    WriteBool(a_bFlag != 0 ? 1 : 0);
    if (CQDSTrigger* l_pTrigger = l_pApp->GetTriggerById(a_oidTrapped)) {
        const CTavString& r_sOverride = l_pTrigger->GetDescriptionOverride();
        WriteBool(r_sOverride.IsEmpty() ? 0 : 1);
        if (!r_sOverride.IsEmpty()) {
            WriteString(r_sOverride);
        }
        WriteByte(l_pTrigger->m_nTrapType);
        WriteByte(TrapDifficulty(*l_pTrigger, l_pViewer));
    } else {
        WriteBool(0);
        if (CQDSDoor* l_pDoor = l_pApp->GetDoorById(a_oidTrapped)) {
            WriteByte(l_pDoor->m_nTrapType);
            WriteByte(TrapDifficulty(*l_pDoor, l_pViewer));
        } else if (CQDSPlaceable* l_pPlaceable = l_pApp->GetPlaceableById(a_oidTrapped)) {
            WriteByte(l_pPlaceable->m_nTrapType);
            WriteByte(TrapDifficulty(*l_pPlaceable, l_pViewer));
        }
    }
    return SendWriteMessage(l_nPlayer, QD_MAJOR_GUI_INFO_POPUP, kMinorTrap) != 0;
}
