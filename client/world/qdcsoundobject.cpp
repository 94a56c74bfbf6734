#include "clientworld/qdcsoundobject.h"

#include <algorithm>

#include "sound/tavsoundsource.h"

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
