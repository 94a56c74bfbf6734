/*
 * Plays an area's sound object: a list of sounds through one source, with pauses, shuffling,
 * varied volume and place, and times of day at which it is heard. Load copies the record and makes
 * the source, AddToArea registers the object, and AIUpdate then does the work. It checks m_bActive
 * and m_bAudible, counts down m_nWait for the running sound and m_nDelay for the pause after it,
 * and starts what NextSound returns. Play and SetActive start nothing themselves; they set state
 * that the next AIUpdate acts on. An optional marker placeable shows that state in the world.
 */
#include "clientworld/qdcsoundobject.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "clientapp/qdclientapp.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcclientailist.h"
#include "clientvisuals/qdctile.h"
#include "clientworld/qdcmodule.h"
#include "clientworld/qdcplaceable.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdworldtimer.h"
#include "platform/crtrand.h"
#include "sound/tavsoundsource.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"

namespace qdcsoundobject {

// The interval and its random spread around it, never below 0. In 64 bits with the spread held
// below 2^31: twice a larger one would wrap in 32 bits, to 0 at 2^31 (a division by zero).
int32_t PauseOf(uint32_t a_nInterval, uint32_t a_nSpread)
{
    int64_t l_nPause = a_nInterval;
    const int64_t l_nSpread = std::min<int64_t>(a_nSpread, INT32_MAX);
    // An interval of 1000 with a spread of 300 takes a remainder from 0 to 599 and gives 700 to
    // 1299. An interval of 100 with the same spread would reach down to -200, which the clamp
    // below turns into 0. Without a spread the modulo is skipped, as it would divide by zero.
    if (l_nSpread > 0) {
        l_nPause += static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(qdv::CrtRand())) %
                                         static_cast<uint64_t>(2 * l_nSpread)) -
                    l_nSpread;
    }
    return static_cast<int32_t>(std::clamp<int64_t>(l_nPause, 0, INT32_MAX));
}

void LogDropped(uint32_t a_oidSound, const CResRef& a_cSound)
{
    if (g_pTavBase == nullptr || g_pTavBase->m_pDebug == nullptr) {
        return;
    }
    CTavString l_sLine;
    l_sLine.Format("Sound object 0x%08x: \"%s\" did not play and leaves the list\n", a_oidSound,
                   a_cSound.GetTextStatic());
    g_pTavBase->m_pDebug->WriteToLogFile(l_sLine);
}

}  // namespace qdcsoundobject

CQDCSoundObject::CQDCSoundObject(uint32_t a_nId, const CResRef& a_cSound)
    : CQDCObject(QD_OBJECT_TYPE_SOUND, a_nId), m_cSound(a_cSound)
{
}

CQDCSoundObject::~CQDCSoundObject() = default;

void CQDCSoundObject::Play()
{
    // A sound that is still running is not disturbed, and its list position is kept; only a silent
    // object goes back to the first sound.
    if (m_pSource == nullptr || m_pSource->IsPlaying() == 0) {
        // The list starts from its first sound without a wait, the time counted from now.
        m_nWait = 0;
        m_nDelay = 0;
        m_bFromFirst = 1;
        TakeStartTime();
    }
    SetActive(1);
}

void CQDCSoundObject::Stop()
{
    SetActive(0);
    // Stopped here at once, not on the next AIUpdate. Both waits are cleared, so a later start
    // does not sit out the rest of an old one.
    if (m_pSource != nullptr) {
        m_pSource->Stop();
    }
    m_nWait = 0;
    m_nDelay = 0;
}

void CQDCSoundObject::TakeStartTime()
{
    // The mark stays 0 when there is no world timer, and AIUpdate then does not measure from a
    // start time that was never taken.
    m_bIdleSeen = 0;
    if (CQDWorldTimer* l_pTimer = GetWorldTimer()) {
        l_pTimer->GetWorldTime(&m_nIdleDay, &m_nIdleTime);
        m_bIdleSeen = 1;
    }
}

int CQDCSoundObject::AddToArea(CQDCArea* a_pArea, CQDGameObjectArray* a_pObjects)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDClientAIList* l_pAIList = l_pApp != nullptr ? l_pApp->GetAIList() : nullptr;
    if (a_pArea == nullptr || a_pObjects == nullptr || l_pAIList == nullptr) {
        return 0;
    }
    // A duplicate id is refused before anything holds the object, so that the caller may delete it.
    if (Register(a_pObjects) != CQDGameObjectArray::RESULT_OK) {
        return 0;
    }
    if (l_pAIList->AddObject(this) == 0) {
        // Takes the registration back, so that the id does not lead to an object which the caller
        // may now delete.
        a_pObjects->DeleteId(m_idSelf);
        return 0;
    }
    // The area's sound list holds the object from here on (it stops and deletes it as it unloads);
    // the area's list of other objects does not.
    if (std::find(a_pArea->m_aSoundObjectIds.begin(), a_pArea->m_aSoundObjectIds.end(), m_idSelf) ==
        a_pArea->m_aSoundObjectIds.end()) {
        a_pArea->m_aSoundObjectIds.push_back(m_idSelf);
    }
    TakeStartTime();
    // Load sets m_bActive directly and not through SetActive, so the restart of a looping sound
    // has to be asked for here.
    if (m_bActive != 0 && m_bLoopingSource != 0) {
        m_bRestartPending = 1;
    }
    // An object told to show its marker before it joined the area shows it from now on.
    if (m_bMarkerOn != 0) {
        SetMarker(1);
    }
    return 1;
}

void CQDCSoundObject::SetVolume(int32_t a_nVolume)
{
    // The value is kept as given, and the source gets it clamped. It lasts until AIUpdate starts a
    // sound, which sets the volume anew from m_nBaseVolume.
    m_nVolume = a_nVolume;
    m_nSourceVolume = static_cast<uint8_t>(std::clamp<int32_t>(a_nVolume, 0, kMaxSourceVolume));
    if (m_pSource != nullptr) {
        m_pSource->SetVolume(m_nSourceVolume);
    }
}

void CQDCSoundObject::SetPosition(float a_fX, float a_fY, float a_fZ)
{
    const Vector l_vPosition = {a_fX, a_fY, a_fZ};
    // The object, its source and its marker each keep a position of their own, so all of them are
    // moved here. Moving the base object alone would leave the sound behind.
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
    // The height is kept apart from the position, because PlaceRandomly adds it to the ground
    // height at each new place.
    m_fElevation = a_record.m_afPosition[2];
    m_aSoundList = a_record.m_aSounds;
    m_cSound = m_aSoundList.empty() ? CResRef() : m_aSoundList[0];
    m_bFromFirst = 1;
    m_nCurrentIndex = 0;
    // The priority group follows the record's own looping bit; a repeating single sound in place
    // without a pause is made looping after it, in the group of a sound that plays once.
    const uint8_t l_nGroup = a_record.m_bLooping != 0 ? 3 : 20;
    // A looping record gets group 3 if positional and 2 if not; one that plays once gets 20 or 19.
    m_nPriorityGroup = static_cast<uint8_t>(a_record.m_bPositional != 0 ? l_nGroup : l_nGroup - 1);
    // The second case needs all four conditions: several sounds, a random place or a pause each
    // need AIUpdate to start every sound anew, which a looping source would prevent.
    const int32_t l_bLooping = a_record.m_bLooping != 0 ||
                               (m_bRepeat != 0 && m_aSoundList.size() == 1 && m_bRandomPlace == 0 && m_nInterval == 0);
    m_bLoopingSource = l_bLooping != 0 ? 1 : 0;
    m_pSource = std::make_unique<CTavSoundSource>(m_cSound);
    m_pSource->Set3D(a_record.m_bPositional != 0 ? 1 : 0);
    m_pSource->SetLooping(m_bLoopingSource);
    m_pSource->SetPriorityGroup(m_nPriorityGroup);
    m_pSource->SetDistances(a_record.m_fMinDistance, a_record.m_fMaxDistance);
    m_pSource->SetVolume(std::min(m_nBaseVolume, kMaxSourceVolume));
    // Comes after the source is made, so that the source receives the position too.
    SetPosition(a_record.m_afPosition[0], a_record.m_afPosition[1], a_record.m_afPosition[2]);
    // With an interval the object begins with a pause; Play clears it and starts without one.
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
        // One bit for each hour: with bits 0 and 13 set the sound is heard in hours 0 and 13. The
        // test for 32 comes first because a shift by 32 or more is undefined.
        m_bAudible = l_nHour < 32 && (m_nHours & (1u << l_nHour)) != 0 ? 1 : 0;
        return;
    }
    const uint8_t l_nPhase = l_pModule->m_nTimeOfDay;
    // Phases 2 and 4 silence a day-only sound, and phases 0, 1 and 3 a night-only one. Any higher
    // phase leaves m_bAudible as it was.
    if (l_nPhase == 2 || l_nPhase == 4) {
        m_bAudible = m_nTimeMode != kTimeDayOnly ? 1 : 0;
    } else if (l_nPhase <= 3) {
        m_bAudible = m_nTimeMode != kTimeNightOnly ? 1 : 0;
    }
}

CResRef CQDCSoundObject::NextSound()
{
    // An empty name tells AIUpdate that the list is over.
    if (m_aSoundList.empty()) {
        return CResRef();
    }
    // The flag holds for one call: the first sound is given out once without stepping on, and the
    // index moves from there.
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
    // Shuffled only when the list starts over, so the first pass runs in the record's order. The
    // last sound of one pass may be the first of the next.
    if (m_bShuffle != 0) {
        Shuffle();
    }
    m_nCurrentIndex = 0;
    return m_aSoundList[0];
}

void CQDCSoundObject::Shuffle()
{
    // Draws one sound after another from the old list and removes it, so each comes up exactly
    // once per pass. A moved-from vector has no guaranteed content, hence the clear.
    std::vector<CResRef> l_old = std::move(m_aSoundList);
    m_aSoundList.clear();
    while (!l_old.empty()) {
        const size_t l_nAt = static_cast<size_t>(qdv::CrtRand()) % l_old.size();
        m_aSoundList.push_back(l_old[l_nAt]);
        l_old.erase(l_old.begin() + static_cast<std::ptrdiff_t>(l_nAt));
    }
}

void CQDCSoundObject::SetActive(int32_t a_bActive)
{
    const int32_t l_bActive = a_bActive != 0 ? 1 : 0;
    // Setting the same state again changes nothing, so a pause that is running is not cut short.
    if (l_bActive == m_bActive) {
        return;
    }
    m_nDelay = 0;
    if (m_bMarkerOn != 0) {
        SetMarkerModel(CResRef(l_bActive != 0 ? kMarkerWaiting : kMarkerInactive));
    }
    m_bActive = l_bActive;
    // A looping sound that is switched on again is to begin from its first sound; AIUpdate acts on
    // the flag.
    if (l_bActive != 0 && m_bLoopingSource != 0) {
        m_bRestartPending = 1;
    }
}

int CQDCSoundObject::PlaceRandomly()
{
    if (m_bRandomPlace == 0) {
        return 0;
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
    if (l_pArea == nullptr) {
        return 0;
    }
    // Along one axis: the interval around the object clipped to the area, or the whole side.
    const auto l_pick = [](float a_fAt, float a_fRange, float a_fSide) {
        // At 5 with a range of 10 on a side of 80 the interval is 0 to 15, and the pick goes in
        // steps of 0.01 from 0 to 14.99. A range of 0 means the whole side, 0 to 80.
        const float l_fLow = a_fRange != 0.0f ? std::max(0.0f, a_fAt - a_fRange) : 0.0f;
        const float l_fHigh = a_fRange != 0.0f ? std::min(a_fSide, a_fAt + a_fRange) : a_fSide;
        const float l_fLength = l_fHigh - l_fLow;
        const int32_t l_nHundredths = static_cast<int32_t>(l_fLength * 100.0f);
        // Also keeps the modulo below from dividing by zero when the interval is shorter than a
        // hundredth.
        if (l_fLength <= 0.0f || l_nHundredths <= 0) {
            return l_fLow;
        }
        return l_fLow + static_cast<float>(qdv::CrtRand() % l_nHundredths) * 0.01f;
    };
    const float l_fX = l_pick(m_vPosition.x, m_fRangeX, static_cast<float>(l_pArea->m_nWidth) * CQDCArea::kTileSize);
    const float l_fY = l_pick(m_vPosition.y, m_fRangeY, static_cast<float>(l_pArea->m_nHeight) * CQDCArea::kTileSize);
    const Vector l_vAt{l_fX, l_fY, 0.0f};
    CQDCTile* l_pTile = l_pArea->GetTileAt(l_vAt);
    // Ground without a walk mesh under it is taken at height 0.
    const float l_fGround = l_pTile != nullptr && l_pTile->GetWalkMesh() != nullptr
                                ? l_pTile->ComputeHeight(l_fX - l_pTile->GetCornerX(), l_fY - l_pTile->GetCornerY())
                                : 0.0f;
    // The record's height is added to the ground and not to the object's present height, which
    // this call overwrites, so repeated placing does not climb.
    SetPosition(l_fX, l_fY, l_fGround + m_fElevation);
    return 1;
}

void CQDCSoundObject::AIUpdate()
{
    MeasureFrameTimeStep();
    // Read once at the start; the branches below rely on this state from before any Stop or Play
    // of this frame.
    const bool l_bPlaying = m_pSource != nullptr && m_pSource->IsPlaying() != 0;
    if (m_bActive == 0) {
        if (l_bPlaying) {
            m_pSource->Stop();
        }
        if (m_bMarkerOn != 0) {
            SetMarkerModel(CResRef(kMarkerInactive));
        }
        return;
    }
    // Hours are looked up on every frame. In the other modes m_bAudible keeps what the last
    // UpdateAudible call left.
    if (m_nTimeMode == kTimeByHours) {
        UpdateAudible();
    }
    if (m_bAudible == 0) {
        if (l_bPlaying) {
            m_pSource->Stop();
            // A looping sound silenced by the time of day asks for a restart, so that it begins
            // from its first sound when it is heard again.
            if (m_bLoopingSource != 0) {
                m_bRestartPending = 1;
            }
        }
        if (m_bMarkerOn != 0) {
            SetMarkerModel(CResRef(kMarkerInactive));
        }
        return;
    }
    if (l_bPlaying) {
        // A running sound is left alone unless a restart is pending. The flag is cleared here, on
        // a frame in which the source is already playing, and the first sound is then started
        // over.
        if (m_bRestartPending == 0) {
            return;
        }
        m_bRestartPending = 0;
        m_bFromFirst = 1;
        const CResRef l_cFirst = NextSound();
        m_pSource->SetResRef(l_cFirst, 0);
        m_pSource->SetVolume(std::min(m_nBaseVolume, kMaxSourceVolume));
        if (m_pSource->Play() == 0) {
            qdcsoundobject::LogDropped(m_idSelf, l_cFirst);
            m_bActive = 0;
        }
        if (m_bMarkerOn != 0) {
            SetMarkerModel(CResRef(kMarkerLooping));
        }
        return;
    }
    // The time since the last idle frame.
    int64_t l_nElapsed = 0;
    if (CQDWorldTimer* l_pTimer = GetWorldTimer()) {
        uint32_t l_nDay = 0;
        uint32_t l_nTime = 0;
        l_pTimer->GetWorldTime(&l_nDay, &l_nTime);
        uint32_t l_nDays = 0;
        uint32_t l_nMilliseconds = 0;
        // A gap of a day or more, or a failed difference, counts as no time at all, so a jump of
        // the world clock does not use up the waits. Without a timer the elapsed time stays 0 and
        // running waits stand still.
        if (m_bIdleSeen != 0 &&
            l_pTimer->GetTimeDifference(l_nDay, l_nTime, m_nIdleDay, m_nIdleTime, &l_nDays, &l_nMilliseconds) == 0 &&
            l_nDays == 0) {
            l_nElapsed = l_nMilliseconds;
        }
        m_nIdleDay = l_nDay;
        m_nIdleTime = l_nTime;
        m_bIdleSeen = 1;
    }
    // The length of the sound last started. A wait of 500 with frames of 200 ms goes 300, 100, and
    // ends on the third.
    if (m_nWait > 0) {
        if (l_nElapsed < m_nWait) {
            m_nWait -= static_cast<int32_t>(l_nElapsed);
            return;
        }
        m_nWait = 0;
        // The frame that ends the sound is not counted towards the pause as well, so a pause
        // begins with the next frame.
        l_nElapsed = 0;
        if (m_bMarkerOn != 0) {
            SetMarkerModel(CResRef(kMarkerWaiting));
        }
    }
    if (m_nDelay > 0) {
        if (l_nElapsed < m_nDelay) {
            m_nDelay -= static_cast<int32_t>(l_nElapsed);
            return;
        }
        m_nDelay = 0;
    }
    const CResRef l_cNext = NextSound();
    if (l_cNext.IsEmpty()) {
        // Through SetActive and not by the field alone, so that a shown marker changes its model
        // too.
        SetActive(0);
        return;
    }
    // Without its source (stopped by the server) nothing can play.
    if (m_pSource == nullptr) {
        m_bActive = 0;
        return;
    }
    m_pSource->SetResRef(l_cNext, 0);
    int32_t l_nVolume = m_nBaseVolume;
    // A base of 100 with a spread of 20 gives 80 to 119 before the clamp. A spread of 0 is left
    // out, since the modulo would divide by zero.
    if (m_nVolumeSpread > 0) {
        l_nVolume += qdv::CrtRand() % (2 * m_nVolumeSpread) - m_nVolumeSpread;
    }
    m_nSourceVolume = static_cast<uint8_t>(std::clamp<int32_t>(l_nVolume, 0, kMaxSourceVolume));
    m_pSource->SetVolume(m_nSourceVolume);
    // Before Play, so that the sound already starts at its new place.
    PlaceRandomly();
    m_pSource->SetPlaybackVariance(m_fLevel);
    // Play returns the length in milliseconds, or 0 when nothing plays. The cap keeps a very large
    // length from turning negative in m_nWait, which would end the wait at once.
    m_nWait = static_cast<int32_t>(std::min<uint32_t>(m_pSource->Play(), INT32_MAX));
    if (m_nWait == 0) {
        // The sound did not play: it leaves the list, and the last one leaves the object silent.
        qdcsoundobject::LogDropped(m_idSelf, l_cNext);
        if (m_aSoundList.size() < 2) {
            m_bActive = 0;
        } else if (m_nCurrentIndex < static_cast<int32_t>(m_aSoundList.size())) {
            // With A, B, C and B failing at index 1, the list becomes A, C and the index steps
            // back to 0, so NextSound moves on to index 1, which is C.
            m_aSoundList.erase(m_aSoundList.begin() + m_nCurrentIndex);
            // The next sound is the one that took the dropped one's place: the first again when
            // the first went, so that stepping on does not pass over it.
            if (m_nCurrentIndex == 0) {
                m_bFromFirst = 1;
            } else {
                --m_nCurrentIndex;
            }
        }
    }
    if (m_bMarkerOn != 0) {
        SetMarkerModel(CResRef(kMarkerPlaying));
    }
    // Counted after a possible removal, with the list as it is now. After the last sound of a list
    // that does not repeat no pause is set, and the object goes inactive as soon as that sound is
    // over.
    const bool l_bMore = m_nCurrentIndex + 1 < static_cast<int32_t>(m_aSoundList.size());
    if ((m_bRepeat != 0 || l_bMore) && m_nInterval != 0) {
        m_nDelay = qdcsoundobject::PauseOf(m_nInterval, m_nIntervalSpread);
    }
}

void CQDCSoundObject::SetMarker(int32_t a_bOn)
{
    if (m_pOwnMarker != nullptr) {
        // m_pMarker may point at the object's own marker or at another one. It is cleared only in
        // the first case, before the marker it points at is deleted.
        if (m_pMarker == m_pOwnMarker.get()) {
            m_pMarker = nullptr;
        }
        m_pOwnMarker.reset();
    }
    m_bMarkerOn = a_bOn != 0 ? 1 : 0;
    if (m_bMarkerOn == 0) {
        m_cMarkerModel = CResRef();
        return;
    }
    const bool l_bPlaying = m_pSource != nullptr && m_pSource->IsPlaying() != 0;
    // The same states that AIUpdate shows, so that a marker switched on in the middle of a sound
    // starts with the right model.
    const char* l_pModel = kMarkerWaiting;
    if (m_bActive == 0) {
        l_pModel = kMarkerInactive;
    } else if (l_bPlaying) {
        l_pModel = m_bLoopingSource != 0 ? kMarkerLooping : kMarkerPlaying;
    }
    // Made with the invalid id and not registered here: this object alone owns it, through
    // m_pOwnMarker.
    m_pOwnMarker = std::make_unique<CQDCPlaceable>(QD_OBJECT_INVALID);
    m_pMarker = m_pOwnMarker.get();
    SetMarkerModel(CResRef(l_pModel));
}

void CQDCSoundObject::SetMarkerModel(const CResRef& a_cModel)
{
    // The name is kept even when there is no marker to put it on.
    m_cMarkerModel = a_cModel;
    if (m_pMarker == nullptr) {
        return;
    }
    // The old part is taken off first, as the new model goes into the same part of the marker.
    m_pMarker->UnloadModelPart(kMarkerPart);
    m_pMarker->LoadModel(a_cModel, kMarkerPart);
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
    if (l_pArea != nullptr) {
        // Set after LoadModel, which makes the marker's model on the first load; before that there
        // is none to put into the scene.
        m_pMarker->SetScene(l_pArea->GetLoadedScene());
    }
    // The marker stands where the source sounds, at the object's position raised by
    // m_fHeightOffset.
    const Vector l_vAt = {m_vPosition.x, m_vPosition.y, m_vPosition.z + m_fHeightOffset};
    m_pMarker->SetPosition(l_vAt);
}
