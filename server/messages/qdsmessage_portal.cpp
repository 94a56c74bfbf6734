// Small senders that steer one client: another server, its character file, the shutdown notice,
// the characters in play, cutscenes and fades, pop-up panels and voice chat.
#include "servermessages/qdsmessage.h"

#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "serverobject/qdsobject.h"
#include "serverstats/qdscreaturestats.h"

namespace qdsmessage_portal {

// A message is identified by its major and minor number together, because the minor values repeat:
// 1 is used under the portal, cutscene, panel and voice majors alike. Each sender writes its
// fields in the order the message is read back and then passes the result on with that pair. A
// sender without fields skips the write buffer and hands nullptr and size 0 straight to
// SendServerToPlayerMessage. The two senders that write localized strings create their message
// with the player's id, the others with -1.
constexpr uint8_t kMinorPortal = 1;
constexpr uint8_t kMinorCharacterFile = 2;
constexpr uint8_t kMinorCharacterSaved = 3;
constexpr uint8_t kMinorShutDownNotice = 0;
constexpr uint8_t kMinorPlayCharacter = 3;
constexpr uint8_t kMinorCutsceneMode = 1;
constexpr uint8_t kMinorFadeToBlack = 3;
constexpr uint8_t kMinorFadeFromBlack = 4;
constexpr uint8_t kMinorStopFade = 5;
constexpr uint8_t kMinorBlackScreen = 6;
constexpr uint8_t kMinorPanel = 1;
constexpr uint8_t kMinorPanelClose = 2;
constexpr uint8_t kMinorPanelText = 3;
constexpr uint8_t kMinorVoice = 1;
// These are values of the panel's m_nKind, not minor numbers: kind 0 goes out under minor 1 and
// kind 1 under minor 3.
constexpr uint8_t kPanelWithButtons = 0;
constexpr uint8_t kPanelText = 1;

}  // namespace qdsmessage_portal

using namespace qdsmessage_portal;

// The size request is the sum of the three text lengths plus 4, so lengths of 20, 8 and 5 ask for
// 37. The strings go out without names, so their order is part of the format.
int CQDSMessage::SendPortal(uint32_t a_nPlayerId, const CTavString& a_sAddress, const CTavString& a_sPassword,
                            const CTavString& a_sWaypoint, int32_t a_bSeamless)
{
    // The password is written into this one player's message and nowhere else (no log line).
    CreateWriteMessage(static_cast<uint32_t>(a_sAddress.GetLength() + a_sPassword.GetLength() +
                                             a_sWaypoint.GetLength() + 4),
                       -1);
    WriteString(a_sAddress);
    WriteString(a_sPassword);
    WriteString(a_sWaypoint);
    WriteBool(a_bSeamless != 0 ? 1 : 0);
    return SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_PORTAL, kMinorPortal);
}

// The names come before the size and the size before the file bytes, so that the reader knows how
// many bytes to take.
int CQDSMessage::SendCharacterDownload(uint32_t a_nPlayerId, const CTavLocString& a_sFirstName,
                                       const CTavLocString& a_sLastName, const uint8_t* a_pFile, uint32_t a_nSize)
{
    // A null file is accepted only together with size 0. The message then carries both names and a
    // length of zero.
    if (a_pFile == nullptr && a_nSize != 0) {
        return 0;
    }
    CreateWriteMessage(4096, static_cast<int32_t>(a_nPlayerId));
    WriteLocString(a_sFirstName, 0);
    WriteLocString(a_sLastName, 0);
    WriteDword(a_nSize);
    WriteBytes(a_pFile, a_nSize);
    return SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_CHARACTER_DOWNLOAD, kMinorCharacterFile);
}

// Shares its major with the download message, so the minor number is what separates a saved file
// from a sent one.
int CQDSMessage::SendCharacterSaved(uint32_t a_nPlayerId, const CTavString& a_sFileName, int32_t a_bNewFile)
{
    CreateWriteMessage(static_cast<uint32_t>(a_sFileName.GetLength() + 4), -1);
    WriteString(a_sFileName);
    WriteBool(a_bNewFile != 0 ? 1 : 0);
    return SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_CHARACTER_DOWNLOAD, kMinorCharacterSaved);
}

int CQDSMessage::SendShutDownNotice(uint32_t a_nPlayerId, uint32_t a_nSeconds)
{
    CreateWriteMessage(4, -1);
    WriteDword(a_nSeconds);
    return SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_SHUT_DOWN_SERVER, kMinorShutDownNotice);
}

// Describes one character in the list of those in play, or withdraws it. A present entry holds the
// flag, id, names, portrait and classes; a gone entry ends after the id.
int CQDSMessage::SendPlayCharacterEntry(uint32_t a_nPlayerId, uint32_t a_oidCharacter, int32_t a_bPresent)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSCreature* l_pCreature =
        a_bPresent != 0 && l_pApp != nullptr ? l_pApp->GetCreatureById(a_oidCharacter) : nullptr;
    // A character that is gone cannot be described: it is announced as gone.
    const bool l_bPresent = l_pCreature != nullptr;
    CreateWriteMessage(4, static_cast<int32_t>(a_nPlayerId));
    // The flag comes from the look-up and not from the argument, because it decides whether the
    // fields below follow. An entry asked for as present whose creature is not found goes out as 0
    // and the id alone.
    WriteBool(l_bPresent ? 1 : 0);
    // The top bit is cleared for the wire, so 0x80000005 is written as 5. The look-up above used
    // the id as it was passed in.
    WriteDword(a_oidCharacter & 0x7fffffffu);
    if (l_bPresent) {
        const uint8_t l_nGender = l_pCreature->GetGender();
        WriteLocString(l_pCreature->GetFirstName(), l_nGender);
        WriteLocString(l_pCreature->GetLastName(), l_nGender);
        const uint16_t l_nPortrait = l_pCreature->GetPortraitId();
        WriteWord(l_nPortrait);
        // The name of the portrait follows only when the number is one of the two values that mean
        // no usable number. The reader must test the same two values to stay in step.
        if (l_nPortrait == CQDSObject::kNoPortrait || l_nPortrait == CQDSObject::kNoPortraitRow) {
            WriteResRef(l_pCreature->GetPortrait());
        }
        const CQDSCreatureStats* l_pStats = l_pCreature->m_pStats;
        // Without stats the count is 0, which also keeps the loop from touching the null pointer.
        const uint8_t l_nClasses = l_pStats != nullptr ? l_pStats->GetNumClasses() : 0;
        WriteByte(l_nClasses);
        for (uint8_t i = 0; i < l_nClasses; ++i) {
            WriteByte(l_pStats->GetClass(i));
            WriteByte(l_pStats->GetClassLevel(i, 0));
        }
    }
    return SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_PLAY_MODULE_CHARACTER_LIST,
                            kMinorPlayCharacter);
}

int CQDSMessage::SendCutsceneMode(uint32_t a_nPlayerId, int32_t a_nMode, int32_t a_nSecond)
{
    CreateWriteMessage(8, -1);
    // Only mode 1 is sent as on; a mode of 0 or 2 is written as 0.
    WriteBool(a_nMode == 1 ? 1 : 0);
    WriteBool(a_nSecond);
    return SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_CUTSCENE, kMinorCutsceneMode);
}

int CQDSMessage::SendFadeToBlack(uint32_t a_nPlayerId, float a_fSpeed)
{
    CreateWriteMessage(4, -1);
    WriteFloat(a_fSpeed);
    return SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_CUTSCENE, kMinorFadeToBlack);
}

int CQDSMessage::SendFadeFromBlack(uint32_t a_nPlayerId, float a_fSpeed)
{
    CreateWriteMessage(4, -1);
    WriteFloat(a_fSpeed);
    return SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_CUTSCENE, kMinorFadeFromBlack);
}

int CQDSMessage::SendStopFade(uint32_t a_nPlayerId)
{
    return SendServerToPlayerMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_CUTSCENE, kMinorStopFade, nullptr, 0);
}

int CQDSMessage::SendBlackScreen(uint32_t a_nPlayerId)
{
    return SendServerToPlayerMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_CUTSCENE, kMinorBlackScreen, nullptr,
                                     0);
}

// Works from the target's object id to its player and back to the creature, then picks the layout
// by kind. A return of 1 does not prove that anything was sent.
int CQDSMessage::SendPopUpPanel(const CQDSPopUpPanel& a_panel)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSPlayer* l_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerByObjectId(a_panel.m_oidTarget) : nullptr;
    CQDGameObject* l_pObject = l_pPlayer != nullptr ? l_pPlayer->GetCreature() : nullptr;
    CQDSCreature* l_pCreature = l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
    // The player's creature must be the very object the panel names, and must be a player
    // character. If the player was found by this id but GetCreature gives another creature, no
    // panel goes out.
    if (l_pCreature == nullptr || l_pCreature->m_idSelf != a_panel.m_oidTarget || l_pCreature->m_pStats == nullptr ||
        l_pCreature->m_pStats->m_bIsPC == 0) {
        return 1;
    }
    const int32_t l_nPlayerId = l_pPlayer->m_nPlayerId;
    if (a_panel.m_nKind == kPanelWithButtons) {
        CreateWriteMessage(128, -1);
        WriteBool(a_panel.m_bFirstButton != 0 ? 1 : 0);
        WriteBool(a_panel.m_bSecondButton != 0 ? 1 : 0);
        WriteDword(a_panel.m_nStrRef);
        WriteString(a_panel.m_sText);
        return SendWriteMessage(l_nPlayerId, QD_MAJOR_POPUP_GUI_PANEL, kMinorPanel);
    }
    if (a_panel.m_nKind == kPanelText) {
        CreateWriteMessage(8, -1);
        WriteString(a_panel.m_sText);
        return SendWriteMessage(l_nPlayerId, QD_MAJOR_POPUP_GUI_PANEL, kMinorPanelText);
    }
    // A kind other than 0 or 1 sends nothing and still reports 1.
    return 1;
}

// Reports 1 whatever the send returned, so callers cannot learn of a failure here.
int CQDSMessage::SendPopUpPanelClose(uint32_t a_nPlayerId)
{
    SendServerToPlayerMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_POPUP_GUI_PANEL, kMinorPanelClose, nullptr,
                              0);
    return 1;
}

int CQDSMessage::SendVoiceChat(uint32_t a_nPlayerId, uint32_t a_oidCreature, uint8_t a_nVoice)
{
    CreateWriteMessage(5, -1);
    WriteObjectId(a_oidCreature);
    WriteByte(a_nVoice);
    return SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_VOICE_CHAT, kMinorVoice);
}
