// CTavSoundSource and CTavSoundSourceInternal: one wave played plain or in the world (see
// tavsoundsource.h).
#include "sound/tavsoundsource.h"

#include <algorithm>
#include <cmath>

#include "platform/crtrand.h"

// ---------------------------------------------------------------------------------------------
// CTavSoundSourceInternal

CTavSoundSourceInternal::CTavSoundSourceInternal(CTavSoundInternal* a_pSound)
    : m_nDuration(0),
      m_bLooping(0),
      m_b3D(0),
      m_fX(0.0f),
      m_fY(0.0f),
      m_fZ(0.0f),
      m_nVolume(127),
      m_fPlaybackVariance(0.0f),
      m_nPlaybackRate(0),
      m_nPriorityGroup(kDefaultGroup),
      m_p3DVoice(nullptr),
      m_p2DVoice(nullptr),
      m_bDeleteWhenDone(0),
      m_fNearDistance(10.0f),
      m_fFarDistance(20.0f),
      m_pSound(a_pSound),
      m_pListPos(nullptr),
      m_nState(STATE_IDLE),
      m_nOffset(0),
      m_bDemanded(0),
      m_nChannels(0),
      m_nCountedGroup(kDefaultGroup),
      m_nDelay(0),
      m_nDelayStart(0)
{
}

// Destruction goes through Stop, so the sound system's lists and voices are given up and the
// wave's demand is returned before the object's memory goes.
CTavSoundSourceInternal::~CTavSoundSourceInternal() { Stop(); }

// Cuts the source loose from the sound system while the object itself lives on. Stop has to run
// first, because it needs m_pSound to leave its list and free its voice. Afterwards Play and
// IsPlaying return 0.
void CTavSoundSourceInternal::Detach()
{
    Stop();
    m_pSound = nullptr;
}

// Holds at most one demand on the resource, however often it is called; m_bDemanded remembers it
// so that ReleaseWave gives back exactly one. A failed demand leaves the flag at 0.
int CTavSoundSourceInternal::DemandWave()
{
    if (m_bDemanded) {
        return 1;
    }
    if (m_pRes == nullptr || m_pRes->Demand() == nullptr) {
        return 0;
    }
    m_bDemanded = 1;
    return 1;
}

void CTavSoundSourceInternal::ReleaseWave()
{
    if (m_bDemanded && m_pRes != nullptr) {
        m_pRes->Release();
    }
    m_bDemanded = 0;
}

// A plain or detached source always counts as in range. Otherwise the limit is inclusive and the
// near distance plays no part: with m_fFarDistance at 20, an offset of (12, 16, 0) is exactly 20
// away and passes, while (12, 16, 1) does not.
int CTavSoundSourceInternal::IsInRange()
{
    if (!m_b3D || m_pSound == nullptr) {
        return 1;
    }
    const float l_fX = m_fX - m_pSound->m_aListenerPosition[0];
    const float l_fY = m_fY - m_pSound->m_aListenerPosition[1];
    const float l_fZ = m_fZ - m_pSound->m_aListenerPosition[2];
    return std::sqrt(l_fX * l_fX + l_fY * l_fY + l_fZ * l_fZ) <= m_fFarDistance ? 1 : 0;
}

// The result is the wave's length in milliseconds, not proof that it is audible: it is also
// returned when no voice was free, the source is out of range or the voice failed to start.
// Callers who need to know must ask IsPlaying.
uint32_t CTavSoundSourceInternal::Play(int a_bRestart, int a_bKeepPosition)
{
    if (m_pSound == nullptr || !m_pSound->IsRunning()) {
        return 0;
    }
    if (!a_bKeepPosition) {
        m_nOffset = 0;
    }
    // A source that still holds a voice is rewound on that voice, skipping the range and group
    // checks below. It starts from offset 0 here even with a_bKeepPosition set.
    CTavSoundVoice* l_pOwnVoice = m_p3DVoice != nullptr ? m_p3DVoice : m_p2DVoice;
    if (l_pOwnVoice != nullptr) {
        l_pOwnVoice->m_pSample->Stop();
        l_pOwnVoice->m_pSample->SetLoopCount(m_bLooping ? 0 : 1);
        l_pOwnVoice->m_pSample->SetOffset(0);
        l_pOwnVoice->m_pSample->Resume();
        return m_nDuration;
    }

    // The wave is measured once and the results are kept, so a replay reuses the same duration,
    // channel count and randomised rate. SetResRef clears m_nDuration to force a new measurement.
    if (m_nDuration == 0 && !m_bDemanded) {
        if (!DemandWave()) {
            return 0;
        }
        CTavWaveInfo l_info;
        // The bit depth is a divisor below, so a wave that reports 0 bits is refused here.
        if (!m_pRes->GetWaveInfo(l_info) || l_info.m_nBits == 0) {
            ReleaseWave();
            return 0;
        }
        m_nChannels = l_info.m_nChannels;
        // Bytes per channel, times 8 bits and 1000 ms, over bits per second. For example 88200
        // bytes of 16-bit stereo at 22050 Hz give 44100 * 8000 / 352800 = 1000 ms. Doubles are
        // used because bytes * 8000 passes 32 bits from about 537 KB.
        m_nDuration = static_cast<uint32_t>(static_cast<double>(l_info.m_nDataLength) / l_info.m_nChannels * 8.0 *
                                            1000.0 / (static_cast<double>(l_info.m_nRate) * l_info.m_nBits));
        m_nPlaybackRate = static_cast<int32_t>(l_info.m_nRate);
        // An odd random number raises the rate, an even one lowers it within half that span. At
        // rate 22050 and variance 0.5, 20001 gives 22050 + 20001 % 11025 = 31026, and 20000 gives
        // 22050 - 20000 % 5512 = 18586.
        if (m_fPlaybackVariance != 0.0f) {
            const int l_nRandom = qdv::CrtRand();
            if (l_nRandom & 1) {
                const int32_t l_nBound = static_cast<int32_t>(static_cast<float>(m_nPlaybackRate) * m_fPlaybackVariance);
                // A small rate or variance can truncate the bound to 0, and a remainder by 0 is
                // undefined.
                if (l_nBound > 0) {
                    m_nPlaybackRate += l_nRandom % l_nBound;
                }
            } else {
                const int32_t l_nBound =
                    static_cast<int32_t>(static_cast<float>(m_nPlaybackRate) * 0.5f * m_fPlaybackVariance);
                if (l_nBound > 0) {
                    m_nPlaybackRate -= l_nRandom % l_nBound;
                }
            }
        }
    }
    // A positional voice plays mono only; checked on every start, since Set3D may come after the
    // sound was prepared as a plain one.
    if (m_b3D && m_nChannels > 1) {
        ReleaseWave();
        return 0;
    }

    CTavSoundVoice* l_pVoice = nullptr;
    // Range is tested before the group, so a source too far away never interrupts another sound.
    if (IsInRange()) {
        CPriorityGroup& l_group = m_pSound->GetGroup(m_nPriorityGroup);
        bool l_bMayPlay = true;
        if (l_group.m_nPlaying >= l_group.m_nMaxPlaying) {
            // In a full group only a fresh start may interrupt, and only if the group allows it; a
            // call with a_bRestart set goes without a voice instead.
            if (a_bRestart || l_group.m_bInterrupt == 0) {
                l_bMayPlay = false;
            } else {
                m_pSound->InterruptGroup(m_nPriorityGroup);
            }
        }
        if (l_bMayPlay) {
            l_pVoice = m_b3D ? m_pSound->GetFree3DVoice(m_nPriorityGroup) : m_pSound->GetFree2DVoice(m_nPriorityGroup);
        }
    }
    if (l_pVoice != nullptr) {
        // The wave may have been released since it was measured, so it is demanded again, but only
        // once a voice has been found.
        if (!DemandWave()) {
            return m_nDuration;
        }
        const int l_bStarted =
            m_b3D ? m_pSound->Start3DVoice(this, l_pVoice) : m_pSound->Start2DVoice(this, l_pVoice);
        if (!l_bStarted) {
            ReleaseWave();
            return m_nDuration;
        }
        m_pSound->RemoveWaiting(this);
        m_pSound->AddPlaying(this);
        return m_nDuration;
    }
    // Without a voice the source keeps no demand on its wave. A looping one goes on the waiting
    // list, and the idle test keeps it from being added twice; a one-shot sound is simply dropped.
    ReleaseWave();
    if (m_bLooping && m_nState == STATE_IDLE) {
        m_pSound->AddWaiting(this);
    }
    return m_nDuration;
}

// m_nState tells which list the source is on, so it must match the list for the removal to work.
// The voice is freed whatever the state, and before the wave is released. A repeated call finds
// the source idle and touches no list.
void CTavSoundSourceInternal::Stop()
{
    if (m_pSound != nullptr) {
        if (m_nState == STATE_PLAYING) {
            m_pSound->RemovePlaying(this);
        } else if (m_nState == STATE_WAITING) {
            m_pSound->RemoveWaiting(this);
        } else if (m_nState == STATE_DELAYED) {
            m_pSound->RemoveDelayed(this);
        }
        m_pSound->FreeVoice(this);
    }
    ReleaseWave();
    m_nState = STATE_IDLE;
}

int CTavSoundSourceInternal::IsPlaying()
{
    if (m_pSound == nullptr || !m_pSound->IsRunning()) {
        return 0;
    }
    // The sample is asked rather than m_nState, so a sound that has run out reports 0 even if it
    // is still listed as playing.
    CTavSoundVoice* l_pVoice = m_p3DVoice != nullptr ? m_p3DVoice : m_p2DVoice;
    return l_pVoice != nullptr && l_pVoice->m_pSample != nullptr && l_pVoice->m_pSample->IsPlaying() ? 1 : 0;
}

void CTavSoundSourceInternal::SetLooping(int a_bLooping)
{
    // Looping decides both the loop count and whether Play may queue the source, so a change is
    // silently ignored unless it is idle.
    if (m_nState == STATE_IDLE) {
        m_bLooping = a_bLooping ? 1 : 0;
    }
}

void CTavSoundSourceInternal::Set3D(int a_b3D)
{
    // m_b3D selects which kind of voice Play takes, so it must not change while one is held.
    // Waiting and delayed sources may still be switched.
    if (m_nState != STATE_PLAYING && m_p3DVoice == nullptr && m_p2DVoice == nullptr) {
        m_b3D = a_b3D ? 1 : 0;
    }
}

void CTavSoundSourceInternal::SetPosition(float a_fX, float a_fY, float a_fZ)
{
    m_fX = a_fX;
    m_fY = a_fY;
    m_fZ = a_fZ;
    if (m_p3DVoice != nullptr && m_pSound != nullptr && m_pSound->IsRunning()) {
        // Only the sample gets the mirrored z, so (1, 2, 3) is sent as (1, 2, -3). The stored
        // value keeps its sign for the distance test in IsInRange.
        m_p3DVoice->m_pSample->SetPosition(a_fX, a_fY, -a_fZ);
    }
}

// A temporary volume reaches only the current voice and leaves m_nVolume as it was. A lasting one
// is stored even when the sound system is not running.
void CTavSoundSourceInternal::SetVolume(uint8_t a_nVolume, int a_bTemporary)
{
    if (!a_bTemporary) {
        m_nVolume = a_nVolume;
    }
    if (m_pSound == nullptr || !m_pSound->IsRunning()) {
        return;
    }
    if (m_p3DVoice != nullptr) {
        m_p3DVoice->m_pSample->SetVolume(m_pSound->Get3DVolume(a_nVolume, m_nPriorityGroup));
    } else if (m_p2DVoice != nullptr) {
        const float l_fLevel = m_pSound->Get2DLevel(a_nVolume, m_nPriorityGroup);
        m_p2DVoice->m_pSample->SetLevels(l_fLevel, l_fLevel);
    }
}

// Overwrites volume, variance and both distances with the group's values, so individual settings
// must be made after this call. If the sound system is not running, not even the group number is
// kept.
void CTavSoundSourceInternal::SetPriorityGroup(uint8_t a_nGroup)
{
    if (m_pSound == nullptr || !m_pSound->IsRunning()) {
        return;
    }
    m_nPriorityGroup = a_nGroup;
    const CPriorityGroup& l_group = m_pSound->GetGroup(a_nGroup);
    SetVolume(l_group.m_nVolume, 0);
    m_fPlaybackVariance = std::clamp(l_group.m_fPlaybackVariance, 0.0f, 1.0f);
    m_fNearDistance = l_group.m_fMaxVolumeDistance;
    m_fFarDistance = l_group.m_fMinVolumeDistance;
}

// Must be called while the voice is still held, thus before Stop; with no voice the saved offset
// is 0. Play uses it only when a_bKeepPosition is set.
void CTavSoundSourceInternal::SavePosition()
{
    if (m_pSound == nullptr || !m_pSound->IsRunning()) {
        m_nOffset = 0;
        return;
    }
    CTavSoundVoice* l_pVoice = m_p3DVoice != nullptr ? m_p3DVoice : m_p2DVoice;
    m_nOffset = l_pVoice != nullptr && l_pVoice->m_pSample != nullptr ? l_pVoice->m_pSample->GetOffset() : 0;
}

// ---------------------------------------------------------------------------------------------
// CTavSoundSource

CTavSoundSource::CTavSoundSource() : m_pInternal(nullptr)
{
    // With sound disabled or absent m_pInternal stays null, and the methods below then do nothing
    // or return 0.
    CTavSoundInternal* l_pSound = TavProgramSoundSystem();
    if (!TavIsSoundDisabled() && l_pSound != nullptr) {
        m_pInternal = new CTavSoundSourceInternal(l_pSound);
    }
}

CTavSoundSource::CTavSoundSource(const CResRef& a_cResRef) : CTavSoundSource()
{
    if (m_pInternal != nullptr) {
        m_pInternal->SetResRef(a_cResRef, 0);
    }
}

CTavSoundSource::~CTavSoundSource()
{
    delete m_pInternal;
    m_pInternal = nullptr;
}

void CTavSoundSource::SetResRef(const CResRef& a_cResRef, int a_bRequest)
{
    if (m_pInternal == nullptr) {
        return;
    }
    // Stop has to come before the new reference is set, since it returns the demand through
    // m_pRes, which must still be the old resource.
    m_pInternal->Stop();
    m_pInternal->m_nDuration = 0;
    if (m_pInternal->m_pSound != nullptr) {
        m_pInternal->m_pSound->Update();
    }
    m_pInternal->SetResRef(a_cResRef, a_bRequest);
}

void CTavSoundSource::SetPriorityGroup(uint8_t a_nGroup)
{
    if (m_pInternal != nullptr) {
        m_pInternal->SetPriorityGroup(a_nGroup);
    }
}

void CTavSoundSource::Set3D(int a_b3D)
{
    if (m_pInternal != nullptr) {
        m_pInternal->Set3D(a_b3D);
    }
}

void CTavSoundSource::SetLooping(int a_bLooping)
{
    if (m_pInternal != nullptr) {
        m_pInternal->SetLooping(a_bLooping);
    }
}

void CTavSoundSource::SetVolume(uint8_t a_nVolume)
{
    if (m_pInternal != nullptr) {
        // The internal method does not limit the volume, so it is capped here: 200 becomes 127.
        m_pInternal->SetVolume(std::min<uint8_t>(a_nVolume, 127), 0);
    }
}

void CTavSoundSource::SetPlaybackVariance(float a_fVariance)
{
    if (m_pInternal != nullptr) {
        // Read only when the wave is measured, so it has to be set before the first Play of a
        // wave.
        m_pInternal->m_fPlaybackVariance = std::clamp(a_fVariance, 0.0f, 1.0f);
    }
}

void CTavSoundSource::SetPosition(float a_fX, float a_fY, float a_fZ, float a_fZOffset)
{
    if (m_pInternal != nullptr) {
        // The offset is folded into z and not remembered, so each call must pass it again.
        m_pInternal->SetPosition(a_fX, a_fY, a_fZ + a_fZOffset);
    }
}

void CTavSoundSource::SetDistances(float a_fNear, float a_fFar)
{
    if (m_pInternal != nullptr) {
        m_pInternal->m_fNearDistance = a_fNear;
        m_pInternal->m_fFarDistance = a_fFar;
    }
}

uint32_t CTavSoundSource::Play() { return m_pInternal != nullptr ? m_pInternal->Play(0, 0) : 0; }

void CTavSoundSource::Stop()
{
    if (m_pInternal != nullptr) {
        m_pInternal->Stop();
    }
}

int CTavSoundSource::IsPlaying() { return m_pInternal != nullptr ? m_pInternal->IsPlaying() : 0; }

int CTavSoundSource::Is3D() { return m_pInternal != nullptr ? m_pInternal->m_b3D : 0; }

int CTavSoundSource::IsLooping() { return m_pInternal != nullptr ? m_pInternal->m_bLooping : 0; }
