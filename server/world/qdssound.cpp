#include "serverworld/qdssound.h"

#include <cmath>

#include "serverapp/qdsplayer.h"
#include "serverarea/qdsarea.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/serveraimaster.h"
#include "tavbase/resgff.h"
#include "worldinternal.h"

using namespace qdsworld_internal;

namespace qdssound_detail {

int32_t ClampVolume(int32_t a_nVolume)
{
    return a_nVolume < 0 ? 0 : (a_nVolume > CQDSSound::kMaxVolume ? CQDSSound::kMaxVolume : a_nVolume);
}

}  // namespace qdssound_detail

CQDSSound::CQDSSound(uint32_t a_nId) : CQDSObject(QD_OBJECT_TYPE_SOUND, a_nId, 1, 1) {}

CQDSSound::~CQDSSound()
{
    RemoveFromArea();
    if (CQDSModule* l_pModule = Module(); l_pModule != nullptr && !m_sTag.IsEmpty()) {
        l_pModule->RemoveObjectFromTagTable(m_sTag, m_idSelf);
    }
}

void CQDSSound::EventHandler(uint32_t a_nEventId, uint32_t /*a_oidCaller*/, void* a_pEventData, uint32_t /*a_nDay*/,
                             uint32_t /*a_nTimeOfDay*/)
{
    CServerAIMaster::ReleaseEventData(static_cast<int32_t>(a_nEventId), a_pEventData);
}

CQDSSound* CQDSSound::LoadAreaInstance(CResGFF* a_pGFF, CResGFFStructRef* a_pElement, uint32_t a_oidObject)
{
    if (a_pGFF == nullptr || a_pElement == nullptr) {
        return nullptr;
    }
    auto* l_pSound = NewRegisteredObject<CQDSSound>(a_oidObject);
    if (l_pSound == nullptr) {
        return nullptr;
    }
    if (l_pSound->LoadSound(a_pGFF, a_pElement) == 0 || !HasFinitePosition(l_pSound, "Sound")) {
        delete l_pSound;
        return nullptr;
    }
    return l_pSound;
}

int CQDSSound::LoadSound(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return 0;
    }
    int32_t l_bOk = 0;
    auto l_byte = [&](const char* a_pLabel, int32_t a_nCurrent) {
        return static_cast<int32_t>(a_pGFF->ReadFieldBYTE(a_pStruct, a_pLabel, &l_bOk, static_cast<uint8_t>(a_nCurrent)));
    };
    auto l_float = [&](const char* a_pLabel, float a_fCurrent) {
        return a_pGFF->ReadFieldFLOAT(a_pStruct, a_pLabel, &l_bOk, a_fCurrent);
    };
    auto l_dword = [&](const char* a_pLabel, uint32_t a_nCurrent) {
        return a_pGFF->ReadFieldDWORD(a_pStruct, a_pLabel, &l_bOk, a_nCurrent);
    };
    m_sTag = a_pGFF->ReadFieldCTavString(a_pStruct, "Tag", &l_bOk, m_sTag).FilterIdentifier();
    m_bActive = l_byte("Active", m_bActive);
    m_bPositional = l_byte("Positional", m_bPositional);
    m_bLooping = l_byte("Looping", m_bLooping);
    m_nVolume = l_byte("Volume", m_nVolume);
    m_nVolumeVariation = l_byte("VolumeVrtn", m_nVolumeVariation);
    m_nTimes = l_byte("Times", m_nTimes);
    m_fPitchVariation = l_float("PitchVariation", m_fPitchVariation);
    m_nHours = l_dword("Hours", m_nHours);
    m_nGeneratedType = l_dword("GeneratedType", m_nGeneratedType);
    m_nInterval = l_dword("Interval", m_nInterval);
    m_nIntervalVariation = l_dword("IntervalVrtn", m_nIntervalVariation);
    m_fMinDistance = l_float("MinDistance", m_fMinDistance);
    m_fMaxDistance = l_float("MaxDistance", m_fMaxDistance);
    m_bContinuous = l_byte("Continuous", m_bContinuous);
    m_bRandom = l_byte("Random", m_bRandom);
    m_bRandomPosition = l_byte("RandomPosition", m_bRandomPosition);
    m_fRandomRangeX = l_float("RandomRangeX", m_fRandomRangeX);
    m_fRandomRangeY = l_float("RandomRangeY", m_fRandomRangeY);
    const float l_fX = l_float("XPosition", 0.0f);
    const float l_fY = l_float("YPosition", 0.0f);
    const float l_fZ = l_float("ZPosition", 0.0f);
    CQDSObject::SetPosition(l_fX, l_fY, l_fZ, 0);

    CResGFFListRef l_list;
    if (a_pGFF->GetList(&l_list, a_pStruct, "Sounds")) {
        const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
        for (uint32_t i = 0; i < l_nCount && m_lstSounds.num < kMaxSounds; ++i) {
            CResGFFStructRef l_element;
            if (!a_pGFF->GetListElement(&l_element, &l_list, i)) {
                continue;
            }
            int32_t l_bRead = 0;
            const CResRef l_cSound = a_pGFF->ReadFieldCResRef(&l_element, "Sound", &l_bRead);
            if (l_bRead != 0) {
                m_lstSounds.Add(l_cSound);
            }
        }
    }
    return 1;
}

int CQDSSound::SaveSound(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return 0;
    }
    bool l_bOk = true;
    auto l_byte = [&](const char* a_pLabel, int32_t a_nValue) {
        l_bOk &= a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(a_nValue), a_pLabel) != 0;
    };
    auto l_float = [&](const char* a_pLabel, float a_fValue) {
        l_bOk &= a_pGFF->WriteFieldFLOAT(a_pStruct, a_fValue, a_pLabel) != 0;
    };
    auto l_dword = [&](const char* a_pLabel, uint32_t a_nValue) {
        l_bOk &= a_pGFF->WriteFieldDWORD(a_pStruct, a_nValue, a_pLabel) != 0;
    };
    l_bOk &= a_pGFF->WriteFieldCTavString(a_pStruct, m_sTag, "Tag") != 0;
    l_byte("Active", m_bActive);
    l_byte("Positional", m_bPositional);
    l_byte("Looping", m_bLooping);
    l_byte("Volume", m_nVolume);
    l_byte("VolumeVrtn", m_nVolumeVariation);
    l_byte("Times", m_nTimes);
    l_float("PitchVariation", m_fPitchVariation);
    l_dword("Hours", m_nHours);
    l_dword("GeneratedType", m_nGeneratedType);
    l_dword("Interval", m_nInterval);
    l_dword("IntervalVrtn", m_nIntervalVariation);
    l_float("MinDistance", m_fMinDistance);
    l_float("MaxDistance", m_fMaxDistance);
    l_byte("Continuous", m_bContinuous);
    l_byte("Random", m_bRandom);
    l_byte("RandomPosition", m_bRandomPosition);
    l_float("RandomRangeX", m_fRandomRangeX);
    l_float("RandomRangeY", m_fRandomRangeY);
    l_float("XPosition", m_vPosition[0]);
    l_float("YPosition", m_vPosition[1]);
    l_float("ZPosition", m_vPosition[2]);
    CResGFFListRef l_list;
    l_bOk &= a_pGFF->AddList(&l_list, a_pStruct, "Sounds") != 0;
    for (int32_t i = 0; l_bOk && i < m_lstSounds.num; ++i) {
        CResGFFStructRef l_element;
        l_bOk &= a_pGFF->AddListElement(&l_element, &l_list, 0) != 0;
        l_bOk &= l_bOk && a_pGFF->WriteFieldCResRef(&l_element, m_lstSounds[i], "Sound") != 0;
    }
    return l_bOk ? 1 : 0;
}

void CQDSSound::AddToArea(CQDSArea* a_pArea, int a_bRunScripts)
{
    RemoveFromArea();
    if (a_pArea == nullptr) {
        return;
    }
    SetArea(a_pArea);
    a_pArea->AddObjectToArea(m_idSelf, a_bRunScripts);
    if (CQDSModule* l_pModule = Module(); l_pModule != nullptr && !m_sTag.IsEmpty()) {
        l_pModule->AddObjectToTagTable(m_sTag, m_idSelf);
    }
}

void CQDSSound::RemoveFromArea()
{
    if (CQDSArea* l_pArea = GetArea()) {
        l_pArea->RemoveObjectFromArea(m_idSelf);
    }
    SetArea(nullptr);
}

void CQDSSound::PackIntoMessage(CQDSMessage* a_pMessage) const
{
    if (a_pMessage == nullptr) {
        return;
    }
    a_pMessage->WriteObjectId(m_idSelf);
    a_pMessage->WriteBool(m_bActive);
    a_pMessage->WriteBool(m_bPositional);
    a_pMessage->WriteBool(m_bLooping);
    a_pMessage->WriteByte(static_cast<uint8_t>(m_nVolume), 8);
    a_pMessage->WriteByte(static_cast<uint8_t>(m_nVolumeVariation), 8);
    a_pMessage->WriteByte(static_cast<uint8_t>(m_nTimes), 8);
    a_pMessage->WriteFloat(m_fPitchVariation, 1.0f, 32);
    a_pMessage->WriteDword(m_nHours, 32);
    a_pMessage->WriteByte(static_cast<uint8_t>(m_nGeneratedType), 8);
    a_pMessage->WriteDword(m_nInterval, 32);
    a_pMessage->WriteDword(m_nIntervalVariation, 32);
    a_pMessage->WriteFloat(m_fMinDistance, 1.0f, 32);
    a_pMessage->WriteFloat(m_fMaxDistance, 1.0f, 32);
    a_pMessage->WriteBool(m_bContinuous);
    a_pMessage->WriteBool(m_bRandom);
    a_pMessage->WriteBool(m_bRandomPosition);
    a_pMessage->WriteFloat(m_fRandomRangeX, 1.0f, 32);
    a_pMessage->WriteFloat(m_fRandomRangeY, 1.0f, 32);
    a_pMessage->WriteFloat(m_vPosition[0], 1.0f, 32);
    a_pMessage->WriteFloat(m_vPosition[1], 1.0f, 32);
    a_pMessage->WriteFloat(m_vPosition[2], 1.0f, 32);
    a_pMessage->WriteWord(static_cast<uint16_t>(m_lstSounds.num), 16);
    for (int32_t i = 0; i < m_lstSounds.num; ++i) {
        a_pMessage->WriteResRef(m_lstSounds[i], 16);
    }
}

void CQDSSound::TellPlayers(Notice a_nNotice)
{
    CServerTavApp* l_pApp = App();
    CQDSMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetQDSMessage() : nullptr;
    if (l_pMessage == nullptr) {
        return;
    }
    CTavLinkedList<CQDSPlayer>& r_players = l_pApp->GetPlayerList();
    for (TavListPos l_pos = r_players.GetHeadPos(); l_pos != nullptr; r_players.GetNext(l_pos)) {
        CQDSPlayer* l_pPlayer = r_players.GetAtPos(l_pos);
        CQDGameObject* l_pObject = l_pPlayer != nullptr ? l_pPlayer->GetGameObject() : nullptr;
        if (l_pObject == nullptr || l_pObject->AsServerCreature() == nullptr) {
            continue;
        }
        const auto l_nPlayer = static_cast<uint32_t>(l_pPlayer->m_nPlayerId);
        switch (a_nNotice) {
        case Notice::Play: l_pMessage->SendSoundPlay(l_nPlayer, m_idSelf); break;
        case Notice::Stop: l_pMessage->SendSoundStop(l_nPlayer, m_idSelf); break;
        case Notice::Volume: l_pMessage->SendSoundVolume(l_nPlayer, m_idSelf, m_nVolume); break;
        case Notice::Position:
            l_pMessage->SendSoundPosition(l_nPlayer, m_idSelf, m_vPosition[0], m_vPosition[1], m_vPosition[2]);
            break;
        }
    }
}

void CQDSSound::Play()
{
    m_bActive = 1;
    TellPlayers(Notice::Play);
}

void CQDSSound::Stop()
{
    m_bActive = 0;
    TellPlayers(Notice::Stop);
}

void CQDSSound::SetVolume(int32_t a_nVolume)
{
    const int32_t l_nVolume = qdssound_detail::ClampVolume(a_nVolume);
    if (l_nVolume == m_nVolume) {
        return;
    }
    m_nVolume = l_nVolume;
    TellPlayers(Notice::Volume);
}

void CQDSSound::SetPosition(const float* a_vPoint)
{
    // A script's point that is no number would break the area's order by x.
    if (a_vPoint == nullptr || !std::isfinite(a_vPoint[0]) || !std::isfinite(a_vPoint[1]) || !std::isfinite(a_vPoint[2]) ||
        (a_vPoint[0] == m_vPosition[0] && a_vPoint[1] == m_vPosition[1] && a_vPoint[2] == m_vPosition[2])) {
        return;
    }
    CQDSObject::SetPosition(a_vPoint[0], a_vPoint[1], a_vPoint[2], 0);
    TellPlayers(Notice::Position);
}
