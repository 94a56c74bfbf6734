#include "clientworld/qdcsoundobject.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "clientapp/qdclientapp.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcmodule.h"
#include "platform/crtrand.h"
#include "sound/tavsoundsource.h"

namespace qdcsoundobject {

// The interval and its random spread around it, never below 0.
int32_t PauseOf(uint32_t a_nInterval, uint32_t a_nSpread)
{
    int64_t l_nPause = a_nInterval;
    if (a_nSpread > 0) {
        l_nPause += static_cast<int64_t>(static_cast<uint32_t>(qdv::CrtRand()) % (2u * a_nSpread)) -
                    static_cast<int64_t>(a_nSpread);
    }
    return static_cast<int32_t>(std::clamp<int64_t>(l_nPause, 0, INT32_MAX));
}

}  // namespace qdcsoundobject

CQDCSoundObject::CQDCSoundObject(uint32_t a_nId, const CResRef& a_cSound)
    : CQDCObject(QD_OBJECT_TYPE_SOUND, a_nId), m_cSound(a_cSound)
{
}

CQDCSoundObject::~CQDCSoundObject() = default;

void CQDCSoundObject::Start()
{
    if (m_pSource == nullptr) {
        m_pSource = std::make_unique<CTavSoundSource>(m_cSound);
        m_pSource->Set3D(1);
        m_pSource->SetVolume(m_nSourceVolume);
        m_pSource->SetPosition(m_vPosition.x, m_vPosition.y, m_vPosition.z, m_fHeightOffset);
    }
    m_pSource->Play();
    m_bPlaying = 1;
}

void CQDCSoundObject::Stop()
{
    if (m_pSource != nullptr) {
        m_pSource->Stop();
    }
    m_pSource.reset();
    m_bPlaying = 0;
}

void CQDCSoundObject::SetVolume(int32_t a_nVolume)
{
    m_nVolume = a_nVolume;
    m_nSourceVolume = static_cast<uint8_t>(std::clamp<int32_t>(a_nVolume, 0, kMaxSourceVolume));
    if (m_pSource != nullptr) {
        m_pSource->SetVolume(m_nSourceVolume);
    }
}

void CQDCSoundObject::SetPosition(float a_fX, float a_fY, float a_fZ)
{
    const Vector l_vPosition = {a_fX, a_fY, a_fZ};
    CQDCObject::SetPosition(a_fX, a_fY, a_fZ);
    if (m_pSource != nullptr) {
        m_pSource->SetPosition(a_fX, a_fY, a_fZ, m_fHeightOffset);
    }
    if (m_pMarker != nullptr) {
        m_pMarker->SetPosition(l_vPosition);
    }
}

void CQDCSoundObject::Load(const CQDCAreaSound& a_record)
{
    m_bActive = a_record.m_bActive;
    m_nBaseVolume = a_record.m_nVolume;
    m_nVolumeSpread = a_record.m_nVolumeVariation;
    m_nTimeMode = a_record.m_nTimes;
    m_fLevel = a_record.m_fPitchVariation;
    m_nHours = a_record.m_nHours;
    m_nKeptByte = a_record.m_nGeneratedType;
    m_nInterval = a_record.m_nInterval;
    m_nIntervalSpread = a_record.m_nIntervalVariation;
    m_bRepeat = a_record.m_bContinuous;
    m_bShuffle = a_record.m_bRandom;
    m_bRandomPlace = a_record.m_bRandomPosition;
    m_fRangeX = a_record.m_fRandomRangeX;
    m_fRangeY = a_record.m_fRandomRangeY;
    m_fElevation = a_record.m_afPosition[2];
    m_aSoundList = a_record.m_aSounds;
    m_cSound = m_aSoundList.empty() ? CResRef() : m_aSoundList[0];
    m_bFromFirst = 1;
    m_nCurrentIndex = 0;
    const int32_t l_bLooping = a_record.m_bLooping != 0 || (m_bRepeat != 0 && m_aSoundList.size() == 1 &&
                                                            m_bRandomPlace == 0 && m_nInterval == 0);
    m_bLoopingSource = l_bLooping != 0 ? 1 : 0;
    const uint8_t l_nGroup = l_bLooping != 0 ? 3 : 20;
    m_nPriorityGroup = static_cast<uint8_t>(a_record.m_bPositional != 0 ? l_nGroup : l_nGroup - 1);
    m_pSource = std::make_unique<CTavSoundSource>(m_cSound);
    m_pSource->Set3D(a_record.m_bPositional != 0 ? 1 : 0);
    m_pSource->SetLooping(m_bLoopingSource);
    m_pSource->SetPriorityGroup(m_nPriorityGroup);
    m_pSource->SetDistances(a_record.m_fMinDistance, a_record.m_fMaxDistance);
    m_pSource->SetVolume(std::min(m_nBaseVolume, kMaxSourceVolume));
    SetPosition(a_record.m_afPosition[0], a_record.m_afPosition[1], a_record.m_afPosition[2]);
    m_nDelay = m_nInterval != 0 ? qdcsoundobject::PauseOf(m_nInterval, m_nIntervalSpread) : 0;
}

void CQDCSoundObject::UpdateAudible()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    const CQDCModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    if (l_pModule == nullptr) {
        return;
    }
    if (m_nTimeMode == kTimeByHours) {
        const uint32_t l_nHour = l_pModule->m_nHour;
        m_bAudible = l_nHour < 32 && (m_nHours & (1u << l_nHour)) != 0 ? 1 : 0;
        return;
    }
    const uint8_t l_nPhase = l_pModule->m_nTimeOfDay;
    if (l_nPhase == 2 || l_nPhase == 4) {
        m_bAudible = m_nTimeMode != kTimeDayOnly ? 1 : 0;
    } else if (l_nPhase <= 3) {
        m_bAudible = m_nTimeMode != kTimeNightOnly ? 1 : 0;
    }
}

CResRef CQDCSoundObject::NextSound()
{
    if (m_aSoundList.empty()) {
        return CResRef();
    }
    if (m_bFromFirst != 0) {
        m_bFromFirst = 0;
        m_nCurrentIndex = 0;
        return m_aSoundList[0];
    }
    if (m_nCurrentIndex + 1 < static_cast<int32_t>(m_aSoundList.size())) {
        return m_aSoundList[static_cast<size_t>(++m_nCurrentIndex)];
    }
    if (m_bRepeat == 0) {
        return CResRef();
    }
    if (m_bShuffle != 0) {
        Shuffle();
    }
    m_nCurrentIndex = 0;
    return m_aSoundList[0];
}

void CQDCSoundObject::Shuffle()
{
    std::vector<CResRef> l_old = std::move(m_aSoundList);
    m_aSoundList.clear();
    while (!l_old.empty()) {
        const size_t l_nAt = static_cast<size_t>(qdv::CrtRand()) % l_old.size();
        m_aSoundList.push_back(l_old[l_nAt]);
        l_old.erase(l_old.begin() + static_cast<std::ptrdiff_t>(l_nAt));
    }
}
