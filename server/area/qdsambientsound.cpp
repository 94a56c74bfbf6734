/*
 * Holds the music and ambient sound settings of one area and tells the players there when a setter
 * runs. A setter stores its value and then calls Send, which collects the ids of the players whose
 * creature is in the area and sends each of them the same three numbers. Loading fills the members
 * without sending, while PackIntoMessage writes the whole state into one message. The server app
 * is looked up afresh for each send, so without it a setter still stores its value.
 */
#include "serverarea/qdsambientsound.h"

#include "net/qdmessage.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servermessages/qdsmessage.h"
#include "serverobject/qdsobject.h"
#include "tavbase/resgff.h"

namespace qdsambientsound_detail {

// Yields null when the app, its internal part or the message object is missing, so a caller has to
// test the result before sending.
CQDSMessage* MessageWriter()
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CServerTavAppInternal* l_pServer = l_pApp != nullptr ? l_pApp->GetInternal() : nullptr;
    return l_pServer != nullptr ? l_pServer->m_pMessage : nullptr;
}

}  // namespace qdsambientsound_detail

CQDSAmbientSound::CQDSAmbientSound(uint32_t a_oidArea) : m_oidArea(a_oidArea) {}

// Fills r_aPlayers with player ids, not object ids, and returns how many there are. The list is
// emptied first, so entries from an earlier call never remain, and a missing app gives 0 with an
// empty list.
int32_t CQDSAmbientSound::GetPlayersInArea(CTavArrayList<uint32_t>& r_aPlayers) const
{
    r_aPlayers.SetSize(0);
    CServerTavApp* l_pApp = GetServerTavApp();
    if (l_pApp == nullptr) {
        return 0;
    }
    CTavLinkedList<CQDSPlayer>& r_players = l_pApp->GetPlayerList();
    for (TavListPos l_pos = r_players.GetHeadPos(); l_pos != nullptr; r_players.GetNext(l_pos)) {
        CQDSPlayer* l_pPlayer = r_players.GetAtPos(l_pos);
        CQDGameObject* l_pObject = l_pPlayer != nullptr ? l_pPlayer->GetGameObject() : nullptr;
        // A null player leaves l_pObject null as well, so this one test covers both and l_pPlayer
        // can be used further down.
        if (l_pObject == nullptr || l_pObject->m_nObjectType != QD_OBJECT_TYPE_CREATURE) {
            continue;
        }
        CQDSObject* l_pCreature = l_pObject->AsServerObject();
        if (l_pCreature != nullptr && l_pCreature->m_oidArea == m_oidArea) {
            r_aPlayers.Add(static_cast<uint32_t>(l_pPlayer->m_nPlayerId));
        }
    }
    return r_aPlayers.num;
}

// a_nMinor selects the setting and decides what the other two arguments carry: minor 3 with flag 1
// is the day track, with flag 0 the night track.
void CQDSAmbientSound::Send(uint8_t a_nMinor, int32_t a_bFlag, int32_t a_nValue) const
{
    CTavArrayList<uint32_t> l_aPlayers;
    GetPlayersInArea(l_aPlayers);
    CQDSMessage* l_pWriter = qdsambientsound_detail::MessageWriter();
    if (l_pWriter == nullptr) {
        return;
    }
    for (int32_t i = 0; i < l_aPlayers.num; ++i) {
        l_pWriter->SendAmbient(l_aPlayers[i], a_nMinor, a_bFlag, a_nValue);
    }
}

// Sends even if the flag is unchanged, unlike the setters that compare first.
void CQDSAmbientSound::SetMusicOn(int32_t a_bOn)
{
    m_bMusicOn = a_bOn;
    Send(1, a_bOn, 0);
}

void CQDSAmbientSound::SetMusicDelay(int32_t a_nDelay)
{
    if (a_nDelay == m_nMusicDelay) {
        return;
    }
    m_nMusicDelay = a_nDelay;
    Send(2, 0, a_nDelay);
}

void CQDSAmbientSound::SetDayMusic(int32_t a_nTrack)
{
    m_nMusicDay = a_nTrack;
    Send(3, 1, a_nTrack);
}

void CQDSAmbientSound::SetNightMusic(int32_t a_nTrack)
{
    if (a_nTrack == m_nMusicNight) {
        return;
    }
    m_nMusicNight = a_nTrack;
    Send(3, 0, a_nTrack);
}

void CQDSAmbientSound::SetBattleMusicOn(int32_t a_bOn)
{
    if (a_bOn == m_bBattleMusicOn) {
        return;
    }
    m_bBattleMusicOn = a_bOn;
    Send(4, a_bOn, 0);
}

void CQDSAmbientSound::SetBattleMusic(int32_t a_nTrack)
{
    if (a_nTrack == m_nMusicBattle) {
        return;
    }
    m_nMusicBattle = a_nTrack;
    Send(5, 0, a_nTrack);
}

void CQDSAmbientSound::SetAmbientOn(int32_t a_bOn)
{
    m_bAmbientOn = a_bOn;
    Send(6, a_bOn, 0);
}

void CQDSAmbientSound::SetDayAmbient(int32_t a_nSound)
{
    if (a_nSound == m_nAmbientSndDay) {
        return;
    }
    m_nAmbientSndDay = a_nSound;
    Send(7, 1, a_nSound);
}

void CQDSAmbientSound::SetNightAmbient(int32_t a_nSound)
{
    if (a_nSound == m_nAmbientSndNight) {
        return;
    }
    m_nAmbientSndNight = a_nSound;
    Send(7, 0, a_nSound);
}

// Values outside 0 to 100 are ignored, not clamped: 101 leaves the old volume and sends nothing,
// while 100 is stored. The range test also ensures that the cast to uint8_t loses nothing.
void CQDSAmbientSound::SetDayAmbientVolume(int32_t a_nVolume)
{
    if (a_nVolume < 0 || a_nVolume > 100 || a_nVolume == m_nAmbientSndDayVol) {
        return;
    }
    m_nAmbientSndDayVol = static_cast<uint8_t>(a_nVolume);
    Send(8, 1, a_nVolume);
}

void CQDSAmbientSound::SetNightAmbientVolume(int32_t a_nVolume)
{
    if (a_nVolume < 0 || a_nVolume > 100 || a_nVolume == m_nAmbientSndNitVol) {
        return;
    }
    m_nAmbientSndNitVol = static_cast<uint8_t>(a_nVolume);
    Send(8, 0, a_nVolume);
}

// Each read is given the member's present value as its default, and l_bOk is not examined. The
// three on/off flags are neither read here nor written by SaveData.
void CQDSAmbientSound::LoadData(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return;
    }
    int32_t l_bOk = 0;
    m_nMusicDelay = a_pGFF->ReadFieldINT(a_pStruct, "MusicDelay", &l_bOk, m_nMusicDelay);
    m_nMusicDay = a_pGFF->ReadFieldINT(a_pStruct, "MusicDay", &l_bOk, m_nMusicDay);
    m_nMusicNight = a_pGFF->ReadFieldINT(a_pStruct, "MusicNight", &l_bOk, m_nMusicNight);
    m_nMusicBattle = a_pGFF->ReadFieldINT(a_pStruct, "MusicBattle", &l_bOk, m_nMusicBattle);
    m_nAmbientSndDay = a_pGFF->ReadFieldINT(a_pStruct, "AmbientSndDay", &l_bOk, m_nAmbientSndDay);
    m_nAmbientSndNight = a_pGFF->ReadFieldINT(a_pStruct, "AmbientSndNight", &l_bOk, m_nAmbientSndNight);
    m_nAmbientSndDayVol =
        static_cast<uint8_t>(a_pGFF->ReadFieldINT(a_pStruct, "AmbientSndDayVol", &l_bOk, m_nAmbientSndDayVol));
    m_nAmbientSndNitVol =
        static_cast<uint8_t>(a_pGFF->ReadFieldINT(a_pStruct, "AmbientSndNitVol", &l_bOk, m_nAmbientSndNitVol));
}

// The field names must stay equal to those in LoadData, or a saved value is not found again.
void CQDSAmbientSound::SaveData(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct) const
{
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return;
    }
    a_pGFF->WriteFieldINT(a_pStruct, m_nMusicDelay, "MusicDelay");
    a_pGFF->WriteFieldINT(a_pStruct, m_nMusicDay, "MusicDay");
    a_pGFF->WriteFieldINT(a_pStruct, m_nMusicNight, "MusicNight");
    a_pGFF->WriteFieldINT(a_pStruct, m_nMusicBattle, "MusicBattle");
    a_pGFF->WriteFieldINT(a_pStruct, m_nAmbientSndDay, "AmbientSndDay");
    a_pGFF->WriteFieldINT(a_pStruct, m_nAmbientSndNight, "AmbientSndNight");
    a_pGFF->WriteFieldINT(a_pStruct, m_nAmbientSndDayVol, "AmbientSndDayVol");
    a_pGFF->WriteFieldINT(a_pStruct, m_nAmbientSndNitVol, "AmbientSndNitVol");
}

// The values carry no names, so the receiver has to read them in exactly this order: three flags,
// six integers, two volume bytes.
void CQDSAmbientSound::PackIntoMessage(CQDMessage* a_pMessage) const
{
    if (a_pMessage == nullptr) {
        return;
    }
    a_pMessage->WriteBool(m_bMusicOn);
    a_pMessage->WriteBool(m_bBattleMusicOn);
    a_pMessage->WriteBool(m_bAmbientOn);
    a_pMessage->WriteInt(m_nMusicDelay);
    a_pMessage->WriteInt(m_nMusicDay);
    a_pMessage->WriteInt(m_nMusicNight);
    a_pMessage->WriteInt(m_nMusicBattle);
    a_pMessage->WriteInt(m_nAmbientSndDay);
    a_pMessage->WriteInt(m_nAmbientSndNight);
    a_pMessage->WriteByte(m_nAmbientSndDayVol);
    a_pMessage->WriteByte(m_nAmbientSndNitVol);
}
