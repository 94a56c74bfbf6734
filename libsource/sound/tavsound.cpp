// CTavSound and CTavSoundInternal: voices, priority groups, volumes, room and listener over the
// sound layer (see tavsound.h).
#include "sound/tavsound.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "sound/openaldevice.h"
#include "sound/sounddecoder.h"
#include "platform/os.h"
#include "sound/tavsoundsource.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavini.h"
#include "tavbase/twoda.h"

using qdv::sound::CSoundDevice;

// Runs the program's sound: a facade forwards calls to an internal system that owns the device,
// the provider and two arrays of voices. A sound takes a free voice or one held by a less
// important sound, and while it plays, waits or is delayed it sits on one list at most. Update
// must run every frame, since it drives fades, starts delayed sounds, ends finished ones and
// retries waiting ones. Volumes are stored as a pair, the lasting value at index 0 and the one in
// use at index 1, so a fade can return to where it began. Without an internal system the facade
// does nothing or answers with fixed defaults.
CTavSound* g_pTavSound = nullptr;

namespace {

// The constructors of CTavSound and Initialize test this flag when they run. Setting it later does
// not stop voices that already play, but it makes a further Initialize return early.
int g_bSoundDisabled = 0;

// The MP3 decoder that wave resources use while a sound system exists.
qdv::sound::CMpg123WaveDecoder g_mp3WaveDecoder;

constexpr uint32_t kDriverRate = 44100;
constexpr uint16_t kDriverBits = 16;
constexpr uint16_t kDriverChannels = 2;
constexpr float kRolloffFactor = 1.5f;
// The bounds keep the balance from silencing either side. At 0.1 the 3D volume is scaled by 0.1,
// and at 1.9 the 2D volume is scaled by 2 - 1.9, which is also 0.1.
constexpr float kBalanceMinimum = 0.1f;
constexpr float kBalanceMaximum = 1.9f;

bool IsVoiceGroup(uint8_t a_nGroup) { return a_nGroup == 6 || a_nGroup == 7 || a_nGroup == 14 || a_nGroup == 15; }

constexpr const char* kSoundIni = ".\\qdv.ini";
constexpr const char* kSoundSection = "Sound Options";
constexpr const char* kBiasTestWave = "soundbias_test";
constexpr uint8_t kBiasTestGroup = 9;

uint32_t Now() { return qdv::os::GetClock().TickCount(); }

// Returns false both when the key is absent and when the ini object does not exist yet, so callers
// treat the two cases alike and go on with their defaults.
bool ReadSoundKey(const char* a_pKey, CTavString& r_sValue)
{
    if (g_pTavBase == nullptr || g_pTavBase->m_pIni == nullptr) {
        return false;
    }
    return g_pTavBase->m_pIni->ReadIniEntry(r_sValue, CTavString(kSoundIni), CTavString(kSoundSection),
                                            CTavString(a_pKey)) != 0;
}

void WriteSoundLog(const CTavString& a_sText)
{
    if (g_pTavBase == nullptr || g_pTavBase->m_pDebug == nullptr) {
        return;
    }
    g_pTavBase->m_pDebug->WriteToLogFile(a_sText);
    // Flushed after each text, so the log already names the provider being tried if opening it
    // brings the program down.
    g_pTavBase->m_pDebug->FlushLogFile();
}

// A one-shot that did not get into play (no voice, no wave, no sound) is not kept.
void DeleteIfNotStarted(CTavSoundSourceInternal* a_pSource)
{
    // Idle means the source is on none of the playing, waiting or delayed lists, so nothing else
    // would ever delete it. The pointer may be dead after this call, and callers must not touch it
    // again.
    if (a_pSource->m_nState == CTavSoundSourceInternal::STATE_IDLE) {
        delete a_pSource;
    }
}

}  // namespace

void TavSetSoundDisabled(int a_bDisabled) { g_bSoundDisabled = a_bDisabled ? 1 : 0; }

int TavIsSoundDisabled() { return g_bSoundDisabled; }

// Null both before a sound system exists and when one was built with sound disabled, so callers
// have to test the result.
CTavSoundInternal* TavProgramSoundSystem() { return g_pTavSound != nullptr ? g_pTavSound->m_pInternal : nullptr; }

// ---------------------------------------------------------------------------------------------
// CTavSoundInternal: construction, groups, start-up and shutdown

CTavSoundInternal::CTavSoundInternal(std::unique_ptr<CSoundDevice> a_pDevice)
    : m_n3DVoices(0),
      m_n2DVoices(0),
      m_bRunning(0),
      m_aListenerPosition{0.0f, 0.0f, 0.0f},
      m_aListenerFront{0.0f, 0.0f, 0.0f},
      m_aListenerUp{0.0f, 0.0f, 0.0f},
      m_nPriorityGroups(0),
      m_aMusicVolume{0.75f, 0.75f},
      m_aSoundFXVolume{0.75f, 0.75f},
      m_aVoiceVolume{0.75f, 0.75f},
      m_fBalance(1.0f),
      m_fEffectsLevel(0.6f),
      m_nRoomType(0),
      m_bRoomEffects(0),
      m_nFadeOutDuration(0),
      m_nFadeInDuration(0),
      m_nFadeStart(0),
      m_bFadedOut(0),
      m_pDevice(std::move(a_pDevice)),
      m_bDeviceStarted(false),
      m_bProvidersEnumerated(false)
{
    // The groups are loaded here and not in Initialize, so a change of provider keeps the table
    // and its running counts.
    LoadPriorityGroups();
}

CTavSoundInternal::~CTavSoundInternal() { Shutdown(); }

// Builds the group array from the 2DA table, one group per row, with the row number as the group
// number. A cell that can't be read leaves the default of CPriorityGroup in place. If the table
// does not load, the count stays 0 and GetGroup hands out the fallback group for every number.
void CTavSoundInternal::LoadPriorityGroups()
{
    m_aPriorityGroups.reset();
    m_nPriorityGroups = 0;
    C2DA l_table(CResRef("PriorityGroups"));
    if (!l_table.Load2DArray()) {
        return;
    }
    // One count for the array and every loop over it: rows past 255 are not taken.
    const uint8_t l_nCount = static_cast<uint8_t>(std::min<int32_t>(l_table.m_nNumRows, 255));
    m_aPriorityGroups = std::make_unique<CPriorityGroup[]>(l_nCount);
    m_nPriorityGroups = l_nCount;
    for (int32_t l_nRow = 0; l_nRow < l_nCount; ++l_nRow) {
        CPriorityGroup& l_group = m_aPriorityGroups[l_nRow];
        int32_t l_nValue = 0;
        if (l_table.GetINTEntry(l_nRow, CTavString("Priority"), l_nValue)) {
            // The cast keeps the low eight bits, so table values for the byte fields must lie in 0
            // to 255. A smaller number means a more important group, see GetFreeVoice.
            l_group.m_nPriority = static_cast<uint8_t>(l_nValue);
        }
        if (l_table.GetINTEntry(l_nRow, CTavString("Volume"), l_nValue)) {
            l_group.m_nVolume = static_cast<uint8_t>(l_nValue);
        }
        if (l_table.GetINTEntry(l_nRow, CTavString("MaxPlaying"), l_nValue)) {
            l_group.m_nMaxPlaying = static_cast<uint8_t>(l_nValue);
        }
        if (l_table.GetINTEntry(l_nRow, CTavString("Interrupt"), l_nValue)) {
            l_group.m_bInterrupt = l_nValue;
        }
        if (l_table.GetINTEntry(l_nRow, CTavString("FadeTime"), l_nValue)) {
            l_group.m_nFadeTime = static_cast<uint16_t>(l_nValue);
        }
        float l_fMax = 0.0f;
        float l_fMin = 0.0f;
        const int l_bMax = l_table.GetFLOATEntry(l_nRow, CTavString("MaxVolumeDist"), l_fMax);
        const int l_bMin = l_table.GetFLOATEntry(l_nRow, CTavString("MinVolumeDist"), l_fMin);
        // The two distances are taken as a pair. With one cell missing both defaults stay, so a
        // table value is not mixed with a default that may not fit it.
        if (l_bMax && l_bMin) {
            l_group.m_fMaxVolumeDistance = l_fMax;
            l_group.m_fMinVolumeDistance = l_fMin;
        }
        float l_fVariance = 0.0f;
        l_table.GetFLOATEntry(l_nRow, CTavString("PlaybackVariance"), l_fVariance);
        // A missing cell leaves the variance at 0, and values outside 0 to 1 are pulled to the
        // nearer end.
        l_group.m_fPlaybackVariance = std::clamp(l_fVariance, 0.0f, 1.0f);
    }
    l_table.Unload2DArray();
}

// Gives a group for any number, so callers need no range test. Numbers beyond the table share one
// fallback object, and so share its playing count too. The reference is good until the table is
// reloaded or Shutdown drops it.
CPriorityGroup& CTavSoundInternal::GetGroup(uint8_t a_nGroup)
{
    if (a_nGroup < m_nPriorityGroups) {
        return m_aPriorityGroups[a_nGroup];
    }
    return m_outOfTableGroup;
}

// Sources hold raw pointers into the voice arrays, so each one must have given up its voice before
// this runs. Initialize and Shutdown empty the playing list first for that reason.
void CTavSoundInternal::ReleaseVoices()
{
    // 3D samples belong to the provider and go before it.
    m_a3DVoices.reset();
    m_a2DVoices.reset();
    m_n3DVoices = 0;
    m_n2DVoices = 0;
    m_pProvider.reset();
}

// Starts the system or moves it to another provider. Returns 1 when a provider is open and 0 when
// sound is disabled, there is no device or no provider opens. Called while running, it first stops
// what plays, then rebuilds the voices and starts the saved sounds again. Delayed and waiting
// sources stay on their lists and are picked up by the next Update.
int CTavSoundInternal::Initialize(const CTavString& a_sProviderName, int32_t a_n2DVoices, int32_t a_n3DVoices)
{
    m_sProviderName = a_sProviderName;
    if (TavIsSoundDisabled() || m_pDevice == nullptr) {
        return 0;
    }
    std::vector<CTavSoundSourceInternal*> l_restart;
    if (m_pProvider != nullptr) {
        // Another provider: everything that plays moves over at its position.
        for (TavListPos l_pos = m_lStreams.GetHeadPos(); l_pos != nullptr; m_lStreams.GetNext(l_pos)) {
            CTavStreamingSoundSourceInternal* l_pStream = m_lStreams.GetAtPos(l_pos);
            l_pStream->Pause();
            l_pStream->CloseStream();
        }
        // The head is taken again each round because every branch removes the source from the
        // list, by deleting it or through Stop. A branch that left it there would loop forever.
        while (m_lPlaying.Count() > 0) {
            CTavSoundSourceInternal* l_pSource = m_lPlaying.GetAtPos(m_lPlaying.GetHeadPos());
            if (l_pSource->IsPlaying()) {
                // The position has to be saved before Stop, while the voice still knows how far it
                // has played. The start of a voice then passes m_nOffset to the new sample.
                l_pSource->SavePosition();
                l_pSource->Stop();
                l_restart.push_back(l_pSource);
            } else if (l_pSource->m_bDeleteWhenDone) {
                // A one-shot that has already run out is deleted here, since there is nothing left
                // to carry over to the new provider.
                delete l_pSource;
            } else {
                l_pSource->Stop();
            }
        }
        ReleaseVoices();
    } else if (!m_bDeviceStarted) {
        m_pDevice->Startup(kDriverRate, kDriverBits, kDriverChannels);
        m_bDeviceStarted = true;
        if (!m_bProvidersEnumerated) {
            EnumerateProviders();
            m_bProvidersEnumerated = true;
        }
    }

    m_pProvider.reset();
    m_bRunning = 0;
    m_sProviderName = CTavString();
    const std::vector<std::string> l_names = m_pDevice->EnumerateProviders(kMaxProviders);
    // Opens a provider only if its name matches an enumerated one exactly. No match and a failed
    // open both leave m_pProvider null, which the code below uses to try the default name next.
    auto l_open = [&](const std::string& a_sName) {
        for (const std::string& l_sName : l_names) {
            if (l_sName == a_sName) {
                m_pProvider = m_pDevice->OpenProvider(l_sName);
                if (m_pProvider != nullptr) {
                    m_sProviderName = CTavString(l_sName.c_str());
                }
                return;
            }
        }
    };
    l_open(a_sProviderName.CStr() != nullptr ? a_sProviderName.CStr() : "");
    if (m_pProvider == nullptr) {
        l_open(qdv::sound::kDefaultProviderName);
    }
    if (m_pProvider == nullptr) {
        // Without a provider nothing can play, so the device goes down too and m_bDeviceStarted is
        // cleared. That lets a later call go through Startup again.
        m_pDevice->Shutdown();
        m_bDeviceStarted = false;
        m_bRunning = 0;
        m_sProviderName = CTavString();
        return 0;
    }
    m_bRunning = 1;

    // The requested counts are only a wish: they are clamped here, and the loops below lower them
    // further to what the provider and the device really hand out.
    const int32_t l_n3D = std::clamp(a_n3DVoices, kMinVoices, kMaxVoices);
    const int32_t l_n2D = std::clamp(a_n2DVoices, kMinVoices, kMaxVoices);
    m_a3DVoices = std::make_unique<CTavSoundVoice[]>(l_n3D);
    m_n3DVoices = 0;
    for (int32_t i = 0; i < l_n3D; ++i) {
        m_a3DVoices[i].m_pSample = m_pProvider->Allocate3DSample();
        if (m_a3DVoices[i].m_pSample == nullptr) {
            // Stopping at the first refusal keeps the filled slots contiguous, so indexes below
            // the count are the ones that got a sample. If 16 are asked for and the seventh
            // request fails, the count is 6 although the array has 16 slots.
            break;
        }
        ++m_n3DVoices;
    }
    m_a2DVoices = std::make_unique<CTavSoundVoice[]>(l_n2D);
    m_n2DVoices = 0;
    for (int32_t i = 0; i < l_n2D; ++i) {
        m_a2DVoices[i].m_pSample = m_pDevice->Allocate2DSample();
        if (m_a2DVoices[i].m_pSample == nullptr) {
            break;
        }
        m_a2DVoices[i].m_pSample->Init();
        ++m_n2DVoices;
    }
    // The last two slots give their samples up for the streams.
    if (m_n2DVoices >= kStreamVoices) {
        for (int32_t i = m_n2DVoices - kStreamVoices; i < m_n2DVoices; ++i) {
            m_a2DVoices[i].m_pSample.reset();
        }
    }
    m_pProvider->SetRolloffFactor(kRolloffFactor);
    // A new provider does not know the room chosen earlier, so the stored preset is sent again
    // before any sound restarts.
    SetRoomType(m_nRoomType);

    // Restarting waits until the voices, the rolloff and the room are in place, because a source
    // needs a voice of the new provider to play.
    for (CTavSoundSourceInternal* l_pSource : l_restart) {
        l_pSource->Play(1, 1);
    }
    for (TavListPos l_pos = m_lStreams.GetHeadPos(); l_pos != nullptr; m_lStreams.GetNext(l_pos)) {
        CTavStreamingSoundSourceInternal* l_pStream = m_lStreams.GetAtPos(l_pos);
        // A stream whose file can't be opened again is not resumed, but it stays on the list.
        if (l_pStream->OpenFile()) {
            l_pStream->Resume();
        }
    }
    return 1;
}

// Empties the four lists before the voices, the device and the groups go, in that order. Sources
// still point at voices, and leaving the playing list still changes a group count. One-shots
// belong to this system and are deleted, while other sources belong to someone else and are only
// stopped and detached. A second call finds everything empty and does no harm, which the
// destructor relies on.
void CTavSoundInternal::Shutdown()
{
    while (m_lPlaying.Count() > 0) {
        CTavSoundSourceInternal* l_pSource = m_lPlaying.GetAtPos(m_lPlaying.GetHeadPos());
        if (l_pSource->m_bDeleteWhenDone) {
            delete l_pSource;
        } else {
            l_pSource->Stop();
            // Detach follows Stop so that the source, which may outlive this system, is cut loose
            // from it once its voice is released.
            l_pSource->Detach();
        }
    }
    while (m_lDelayed.Count() > 0) {
        CTavSoundSourceInternal* l_pSource = m_lDelayed.GetAtPos(m_lDelayed.GetHeadPos());
        if (l_pSource->m_bDeleteWhenDone) {
            delete l_pSource;
        } else {
            l_pSource->Stop();
            l_pSource->Detach();
        }
    }
    while (m_lWaiting.Count() > 0) {
        CTavSoundSourceInternal* l_pSource = m_lWaiting.GetAtPos(m_lWaiting.GetHeadPos());
        if (l_pSource->m_bDeleteWhenDone) {
            delete l_pSource;
        } else {
            l_pSource->Stop();
            l_pSource->Detach();
        }
    }
    while (m_lStreams.Count() > 0) {
        CTavStreamingSoundSourceInternal* l_pStream = m_lStreams.GetAtPos(m_lStreams.GetHeadPos());
        l_pStream->Detach();
    }
    // The samples and the provider go before the device that made them is shut down.
    ReleaseVoices();
    m_bRunning = 0;
    m_sProviderName = CTavString();
    if (m_pDevice != nullptr && m_bDeviceStarted) {
        m_pDevice->Shutdown();
    }
    m_bDeviceStarted = false;
    // Dropped last, since removing the sources above looked up their groups. From here on GetGroup
    // returns the fallback group.
    m_aPriorityGroups.reset();
    m_nPriorityGroups = 0;
}

// ---------------------------------------------------------------------------------------------
// Voices

CTavSoundVoice* CTavSoundInternal::GetFreeVoice(CTavSoundVoice* a_pVoices, int32_t a_nCount, uint8_t a_nGroup)
{
    if (a_pVoices == nullptr) {
        return nullptr;
    }
    const uint8_t l_nPriority = GetGroup(a_nGroup).m_nPriority;
    CTavSoundVoice* l_pTakeOver = nullptr;
    int32_t l_nTakeOverPriority = l_nPriority;
    for (int32_t i = 0; i < a_nCount; ++i) {
        CTavSoundVoice* l_pVoice = &a_pVoices[i];
        // Slots without a sample can't play anything and are passed over, so the voice returned
        // has a sample, as Start3DVoice and Start2DVoice need.
        if (l_pVoice->m_pSample == nullptr) {
            continue;
        }
        if (l_pVoice->m_pOwner == nullptr) {
            return l_pVoice;
        }
        // Only a less important sound gives its voice up: the least important one, the first
        // slot of several that tie.
        const int32_t l_nOwnerPriority = GetGroup(l_pVoice->m_pOwner->m_nPriorityGroup).m_nPriority;
        if (l_nOwnerPriority > l_nTakeOverPriority) {
            l_pTakeOver = l_pVoice;
            l_nTakeOverPriority = l_nOwnerPriority;
        }
    }
    if (l_pTakeOver == nullptr) {
        return nullptr;
    }
    // The old owner goes only after the whole search, so a free slot found late in the array
    // spares it. Retire takes the owner off the voice and may delete it.
    Retire(l_pTakeOver->m_pOwner);
    return l_pTakeOver;
}

CTavSoundVoice* CTavSoundInternal::GetFree3DVoice(uint8_t a_nGroup)
{
    return GetFreeVoice(m_a3DVoices.get(), m_n3DVoices, a_nGroup);
}

CTavSoundVoice* CTavSoundInternal::GetFree2DVoice(uint8_t a_nGroup)
{
    // The last slots belong to the streams and are left out of the search. The lower bound of 0
    // covers a device that gave fewer samples than kStreamVoices.
    return GetFreeVoice(m_a2DVoices.get(), std::max<int32_t>(m_n2DVoices - kStreamVoices, 0), a_nGroup);
}

// Takes a playing source out of play when its voice is needed elsewhere or it is out of range. A
// one-shot is deleted, so the pointer is dead afterwards. A looping source goes to the waiting
// list and is tried again each frame, and any other one is just stopped.
void CTavSoundInternal::Retire(CTavSoundSourceInternal* a_pSource)
{
    if (a_pSource->m_bDeleteWhenDone) {
        delete a_pSource;
        return;
    }
    a_pSource->Stop();
    if (a_pSource->m_bLooping) {
        // Stop must come first: the lists share m_pListPos, and adding would overwrite the
        // position that the playing list still needs for the removal.
        AddWaiting(a_pSource);
    }
}

// Makes room in a group by retiring one of its sounds. AddPlaying inserts at the head, so the
// first match is the one started most recently.
void CTavSoundInternal::InterruptGroup(uint8_t a_nGroup)
{
    for (TavListPos l_pos = m_lPlaying.GetHeadPos(); l_pos != nullptr; m_lPlaying.GetNext(l_pos)) {
        CTavSoundSourceInternal* l_pSource = m_lPlaying.GetAtPos(l_pos);
        if (l_pSource->m_nPriorityGroup == a_nGroup) {
            Retire(l_pSource);
            // Leaves at once, because Retire has removed the entry that l_pos stands on and the
            // walk can't go on from it.
            return;
        }
    }
}

// Gives the effects share for 3D voices. It is 0 unless room effects are on, a provider exists and
// that provider reports a room other than 0 or -1.
float CTavSoundInternal::Get3DEffectsLevel()
{
    if (m_bRoomEffects && m_pProvider != nullptr) {
        const int32_t l_nRoom = m_pProvider->GetRoomType();
        if (l_nRoom != 0 && l_nRoom != -1) {
            return m_fEffectsLevel;
        }
    }
    return 0.0f;
}

// Loads the wave into the voice, ties voice and source together and starts it. Returns 0 if there
// is no wave, it is not PCM or the sample refuses the data. The voice gets its owner only after
// these tests, so a failed start leaves it free.
int CTavSoundInternal::Start3DVoice(CTavSoundSourceInternal* a_pSource, CTavSoundVoice* a_pVoice)
{
    qdv::sound::CSoundSample* l_pSample = a_pVoice->m_pSample.get();
    CTavWaveInfo l_info;
    // The order of the tests matters: l_info holds nothing useful until GetWaveInfo has succeeded.
    if (a_pSource->m_pRes == nullptr || !a_pSource->m_pRes->GetWaveInfo(l_info) ||
        l_info.m_nFormat != TAV_WAVE_FORMAT_PCM ||
        !l_pSample->SetData({l_info.m_pData, l_info.m_nDataLength, l_info.m_nChannels, l_info.m_nRate, l_info.m_nBits})) {
        return 0;
    }
    a_pVoice->m_pOwner = a_pSource;
    a_pSource->m_p3DVoice = a_pVoice;
    l_pSample->SetLoopCount(a_pSource->m_bLooping ? 0 : 1);
    // The source applies its own stored volume again. This stands after the link above, since the
    // source reaches its sample through m_p3DVoice.
    a_pSource->SetVolume(a_pSource->m_nVolume, 1);
    l_pSample->SetDistances(a_pSource->m_fFarDistance, a_pSource->m_fNearDistance);
    l_pSample->SetOffset(a_pSource->m_nOffset);
    // The z axis is turned round for the sound layer. The listener's position and orientation are
    // turned the same way, and changing one without the others would put sounds on the wrong side.
    l_pSample->SetPosition(a_pSource->m_fX, a_pSource->m_fY, -a_pSource->m_fZ);
    l_pSample->SetPlaybackRate(a_pSource->m_nPlaybackRate);
    l_pSample->SetEffectsLevel(Get3DEffectsLevel());
    // Playback begins last, so no part of the sound is heard with the volume, place or rate of the
    // voice's previous user.
    l_pSample->Resume();
    return 1;
}

int CTavSoundInternal::Start2DVoice(CTavSoundSourceInternal* a_pSource, CTavSoundVoice* a_pVoice)
{
    qdv::sound::CSoundSample* l_pSample = a_pVoice->m_pSample.get();
    // Init comes before the data and settings, so that what the last user of the sample left
    // behind does not carry over. A 2D voice has no distances, position or effects level to set.
    l_pSample->Init();
    CTavWaveInfo l_info;
    if (a_pSource->m_pRes == nullptr || !a_pSource->m_pRes->GetWaveInfo(l_info) ||
        l_info.m_nFormat != TAV_WAVE_FORMAT_PCM ||
        !l_pSample->SetData({l_info.m_pData, l_info.m_nDataLength, l_info.m_nChannels, l_info.m_nRate, l_info.m_nBits})) {
        return 0;
    }
    a_pVoice->m_pOwner = a_pSource;
    a_pSource->m_p2DVoice = a_pVoice;
    l_pSample->SetLoopCount(a_pSource->m_bLooping ? 0 : 1);
    a_pSource->SetVolume(a_pSource->m_nVolume, 1);
    l_pSample->SetOffset(a_pSource->m_nOffset);
    l_pSample->SetPlaybackRate(a_pSource->m_nPlaybackRate);
    l_pSample->Resume();
    return 1;
}

// Breaks the link from both ends, on the voice and on the source. It copes with a source that has
// no voice, one voice or both. The sample is ended only while the system runs.
void CTavSoundInternal::FreeVoice(CTavSoundSourceInternal* a_pSource)
{
    for (CTavSoundVoice* l_pVoice : {a_pSource->m_p3DVoice, a_pSource->m_p2DVoice}) {
        if (l_pVoice == nullptr) {
            continue;
        }
        if (m_bRunning && l_pVoice->m_pSample != nullptr) {
            l_pVoice->m_pSample->End();
        }
        l_pVoice->m_pOwner = nullptr;
    }
    a_pSource->m_p3DVoice = nullptr;
    a_pSource->m_p2DVoice = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Lists

void CTavSoundInternal::AddPlaying(CTavSoundSourceInternal* a_pSource)
{
    a_pSource->m_pListPos = m_lPlaying.AddHead(a_pSource);
    a_pSource->m_nState = CTavSoundSourceInternal::STATE_PLAYING;
    // The group is noted at the start because the source's own group can change while it plays.
    // RemovePlaying then lowers the same count that was raised here.
    a_pSource->m_nCountedGroup = a_pSource->m_nPriorityGroup;
    CPriorityGroup& l_group = GetGroup(a_pSource->m_nCountedGroup);
    // The count stops at 255, so it can't wrap to 0 and make a full group look empty.
    if (l_group.m_nPlaying < 255) {
        ++l_group.m_nPlaying;
    }
}

void CTavSoundInternal::RemovePlaying(CTavSoundSourceInternal* a_pSource)
{
    // The state tells which list m_pListPos belongs to. Without this test a waiting or idle source
    // would hand the playing list a position that is not its own. RemoveWaiting and RemoveDelayed
    // guard themselves in the same way.
    if (a_pSource->m_nState != CTavSoundSourceInternal::STATE_PLAYING) {
        return;
    }
    m_lPlaying.Remove(a_pSource->m_pListPos);
    a_pSource->m_pListPos = nullptr;
    a_pSource->m_nState = CTavSoundSourceInternal::STATE_IDLE;
    CPriorityGroup& l_group = GetGroup(a_pSource->m_nCountedGroup);
    if (l_group.m_nPlaying > 0) {
        --l_group.m_nPlaying;
    }
}

// The source must be on no list when it comes here, as its position is overwritten. Adding at the
// head keeps a source put back during Update's pass over the waiting list from being tried again
// in that same pass.
void CTavSoundInternal::AddWaiting(CTavSoundSourceInternal* a_pSource)
{
    a_pSource->m_pListPos = m_lWaiting.AddHead(a_pSource);
    a_pSource->m_nState = CTavSoundSourceInternal::STATE_WAITING;
}

void CTavSoundInternal::RemoveWaiting(CTavSoundSourceInternal* a_pSource)
{
    if (a_pSource->m_nState != CTavSoundSourceInternal::STATE_WAITING) {
        return;
    }
    m_lWaiting.Remove(a_pSource->m_pListPos);
    a_pSource->m_pListPos = nullptr;
    a_pSource->m_nState = CTavSoundSourceInternal::STATE_IDLE;
}

void CTavSoundInternal::AddDelayed(CTavSoundSourceInternal* a_pSource)
{
    a_pSource->m_pListPos = m_lDelayed.AddTail(a_pSource);
    a_pSource->m_nState = CTavSoundSourceInternal::STATE_DELAYED;
}

void CTavSoundInternal::RemoveDelayed(CTavSoundSourceInternal* a_pSource)
{
    if (a_pSource->m_nState != CTavSoundSourceInternal::STATE_DELAYED) {
        return;
    }
    m_lDelayed.Remove(a_pSource->m_pListPos);
    a_pSource->m_pListPos = nullptr;
    a_pSource->m_nState = CTavSoundSourceInternal::STATE_IDLE;
}

void CTavSoundInternal::AddStream(CTavStreamingSoundSourceInternal* a_pStream)
{
    // Streams have no list state. A position other than null means the stream is already on the
    // list, so adding it twice has no effect, and neither does removing it twice.
    if (a_pStream->m_pListPos == nullptr) {
        a_pStream->m_pListPos = m_lStreams.AddHead(a_pStream);
    }
}

void CTavSoundInternal::RemoveStream(CTavStreamingSoundSourceInternal* a_pStream)
{
    if (a_pStream->m_pListPos != nullptr) {
        m_lStreams.Remove(a_pStream->m_pListPos);
        a_pStream->m_pListPos = nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// Volumes, room, listener

float CTavSoundInternal::GetCategoryVolume(uint8_t a_nGroup) const
{
    // Group 1 follows the music volume, groups 6, 7, 14 and 15 the voice volume, and all others,
    // including numbers outside the table, the effects volume. Index 1 is the value in use, which
    // a running fade changes.
    if (a_nGroup == 1) {
        return m_aMusicVolume[1];
    }
    return IsVoiceGroup(a_nGroup) ? m_aVoiceVolume[1] : m_aSoundFXVolume[1];
}

// Turns a volume of 0 to 127 into a level for a 3D sample. A balance below 1 lowers only the 3D
// side. The power of 0.6 lifts the lower levels: volume 127 in a category at 0.75 gives 0.75 to
// the power 0.6, about 0.84.
float CTavSoundInternal::Get3DVolume(uint8_t a_nVolume, uint8_t a_nGroup) const
{
    float l_fCategory = GetCategoryVolume(a_nGroup);
    if (m_fBalance < 1.0f) {
        l_fCategory *= m_fBalance;
    }
    return std::pow(static_cast<float>(a_nVolume) * l_fCategory / 127.0f, 0.6f);
}

// The counterpart for 2D voices, lowered only by a balance above 1 and without the power curve.
// Volume 127 in a category at 0.75 with balance 1.5 gives 0.75 * 0.5 = 0.375.
float CTavSoundInternal::Get2DLevel(uint8_t a_nVolume, uint8_t a_nGroup) const
{
    float l_fCategory = GetCategoryVolume(a_nGroup);
    if (m_fBalance > 1.0f) {
        l_fCategory *= 2.0f - m_fBalance;
    }
    return static_cast<float>(a_nVolume) * l_fCategory / 127.0f;
}

float CTavSoundInternal::GetStreamLevel(uint8_t a_nVolume, uint16_t a_nKind) const
{
    // A stream is sorted by its resource type and not by a priority group, and the balance does
    // not touch it.
    const float l_fCategory = a_nKind == TAV_RESTYPE_BMU ? m_aMusicVolume[1] : m_aSoundFXVolume[1];
    return static_cast<float>(a_nVolume) * l_fCategory / 127.0f;
}

// A temporary change sets only the value in use, so the lasting value at index 0 still says what
// to go back to. The two setters below work the same way. During a global fade the value in use is
// worked out afresh from the lasting one in each step.
void CTavSoundInternal::SetMusicVolume(float a_fValue, int a_bTemporary)
{
    m_aMusicVolume[1] = a_fValue;
    if (!a_bTemporary) {
        m_aMusicVolume[0] = a_fValue;
    }
    ApplyVolumes(a_bTemporary);
}

void CTavSoundInternal::SetSoundFXVolume(float a_fValue, int a_bTemporary)
{
    m_aSoundFXVolume[1] = a_fValue;
    if (!a_bTemporary) {
        m_aSoundFXVolume[0] = a_fValue;
    }
    ApplyVolumes(a_bTemporary);
}

void CTavSoundInternal::SetVoiceVolume(float a_fValue, int a_bTemporary)
{
    m_aVoiceVolume[1] = a_fValue;
    if (!a_bTemporary) {
        m_aVoiceVolume[0] = a_fValue;
    }
    ApplyVolumes(a_bTemporary);
}

void CTavSoundInternal::ApplyVolumes(int)
{
    // Each source and stream applies its own stored volume again; nothing stored changes.
    for (TavListPos l_pos = m_lStreams.GetHeadPos(); l_pos != nullptr; m_lStreams.GetNext(l_pos)) {
        CTavStreamingSoundSourceInternal* l_pStream = m_lStreams.GetAtPos(l_pos);
        l_pStream->SetVolume(l_pStream->m_nVolume, 1);
    }
    for (TavListPos l_pos = m_lPlaying.GetHeadPos(); l_pos != nullptr; m_lPlaying.GetNext(l_pos)) {
        CTavSoundSourceInternal* l_pSource = m_lPlaying.GetAtPos(l_pos);
        l_pSource->SetVolume(l_pSource->m_nVolume, 1);
    }
    // The effects level goes to voices in use only. A free voice gets it when Start3DVoice sets it
    // up.
    const float l_fEffects = Get3DEffectsLevel();
    for (int32_t i = 0; i < m_n3DVoices; ++i) {
        if (m_a3DVoices[i].m_pOwner != nullptr && m_a3DVoices[i].m_pSample != nullptr) {
            m_a3DVoices[i].m_pSample->SetEffectsLevel(l_fEffects);
        }
    }
}

void CTavSoundInternal::SetEffectsLevel(float a_fValue)
{
    // Exactly -1 is let through as a special value, while every other number is held to 0 to 1. So
    // -1 stays -1, but -0.5 becomes 0.
    m_fEffectsLevel = a_fValue == -1.0f ? a_fValue : std::clamp(a_fValue, 0.0f, 1.0f);
    ApplyVolumes(0);
}

void CTavSoundInternal::SetRoomType(uint8_t a_nPreset)
{
    // Stored even without a provider, because Initialize sends the stored preset once one is open.
    m_nRoomType = a_nPreset;
    if (m_pProvider == nullptr) {
        return;
    }
    // Numbers outside the preset table select room 0 and must not reach TavGetRoomPreset.
    if (a_nPreset >= TAV_ROOM_PRESET_COUNT) {
        m_pProvider->SetRoomType(0);
        return;
    }
    const qdv::sound::CSoundRoomProperties& l_preset = TavGetRoomPreset(a_nPreset);
    m_pProvider->SetRoomType(l_preset.m_nEnvironment);
    m_pProvider->SetRoomProperties(l_preset);
}

void CTavSoundInternal::SetListenerPosition(float a_fX, float a_fY, float a_fZ)
{
    // An unchanged position is not sent again. Update uses this test in reverse and clears the
    // stored values to force a send.
    if (a_fX == m_aListenerPosition[0] && a_fY == m_aListenerPosition[1] && a_fZ == m_aListenerPosition[2]) {
        return;
    }
    m_aListenerPosition[0] = a_fX;
    m_aListenerPosition[1] = a_fY;
    m_aListenerPosition[2] = a_fZ;
    if (m_pProvider != nullptr) {
        // The stored values keep the game's z axis. It is turned round only on the way to the
        // provider, as for the 3D voices.
        m_pProvider->SetListenerPosition(a_fX, a_fY, -a_fZ);
    }
}

void CTavSoundInternal::SetListenerOrientation(float a_fFrontX, float a_fFrontY, float a_fFrontZ, float a_fUpX,
                                               float a_fUpY, float a_fUpZ)
{
    if (a_fFrontX == m_aListenerFront[0] && a_fFrontY == m_aListenerFront[1] && a_fFrontZ == m_aListenerFront[2] &&
        a_fUpX == m_aListenerUp[0] && a_fUpY == m_aListenerUp[1] && a_fUpZ == m_aListenerUp[2]) {
        return;
    }
    m_aListenerFront[0] = a_fFrontX;
    m_aListenerFront[1] = a_fFrontY;
    m_aListenerFront[2] = a_fFrontZ;
    m_aListenerUp[0] = a_fUpX;
    m_aListenerUp[1] = a_fUpY;
    m_aListenerUp[2] = a_fUpZ;
    if (m_pProvider != nullptr) {
        m_pProvider->SetListenerOrientation(a_fFrontX, a_fFrontY, -a_fFrontZ, a_fUpX, a_fUpY, -a_fUpZ);
    }
}

void CTavSoundInternal::SetSpeakerType(int8_t a_nType)
{
    // Types above 6 are ignored, while negative ones are sent as 0.
    if (m_pProvider != nullptr && a_nType <= 6) {
        m_pProvider->SetSpeakerType(a_nType < 0 ? 0 : a_nType);
    }
}

int32_t CTavSoundInternal::GetSpeakerType() { return m_pProvider != nullptr ? m_pProvider->GetSpeakerType() : -1; }

// ---------------------------------------------------------------------------------------------
// The frame step

uint32_t TavElapsedTicks(uint32_t a_nStart, uint32_t a_nNow)
{
    // Works across a wrap of the 32-bit tick counter, which happens after about 49.7 days if a
    // tick is a millisecond. Unsigned arithmetic keeps the result small: from 0xFFFFFFF0 to 0x10
    // the difference is 32 and the result 31.
    return a_nNow >= a_nStart ? a_nNow - a_nStart : a_nNow - a_nStart - 1;
}

// The order of the steps counts. Volumes are settled before new sounds start, and finished or
// distant sounds give up their voices before the waiting ones ask for one. All steps measure time
// against the single reading taken at the top.
void CTavSoundInternal::Update()
{
    if (m_pProvider == nullptr) {
        return;
    }
    m_pDevice->Service();
    const uint32_t l_nNow = Now();

    // The global fade.
    if (m_nFadeOutDuration != 0 || m_nFadeInDuration != 0) {
        const uint32_t l_nElapsed = TavElapsedTicks(m_nFadeStart, l_nNow);
        if (l_nElapsed != 0) {
            // FadeOutAll and FadeInAll each clear the other's duration, so just one of the two is
            // set here.
            const bool l_bOut = m_nFadeOutDuration != 0;
            const float l_fProgress = std::clamp(
                static_cast<float>(l_nElapsed) / static_cast<float>(l_bOut ? m_nFadeOutDuration : m_nFadeInDuration),
                0.0f, 1.0f);
            for (float* l_pVolume : {m_aVoiceVolume, m_aSoundFXVolume, m_aMusicVolume}) {
                // Worked out from the lasting value each time and not from the last step, so
                // rounding errors do not add up. With a lasting value of 0.75, half way through
                // gives 0.375 in both directions, and a full fade-in ends exactly at 0.75.
                l_pVolume[1] = l_bOut ? l_pVolume[0] - l_pVolume[0] * l_fProgress : l_pVolume[0] * l_fProgress;
            }
            ApplyVolumes(1);
            if (l_fProgress >= 1.0f) {
                m_nFadeStart = 0;
                if (l_bOut) {
                    m_nFadeOutDuration = 0;
                    // Streams fading on their own end with the mix: a later resume starts afresh.
                    for (TavListPos l_pos = m_lStreams.GetHeadPos(); l_pos != nullptr;) {
                        CTavStreamingSoundSourceInternal* l_pStream = m_lStreams.GetAtPos(l_pos);
                        // The walk steps on before the entry is handled, since RemoveStream would
                        // take away the node it stands on. The loops below do the same.
                        m_lStreams.GetNext(l_pos);
                        if (l_pStream->m_nFadeDuration != 0) {
                            l_pStream->Pause();
                            RemoveStream(l_pStream);
                            l_pStream->m_nFadeDuration = 0;
                            l_pStream->m_nFadeStart = 0;
                            l_pStream->m_nPosition = 0;
                        }
                    }
                } else {
                    m_nFadeInDuration = 0;
                }
            }
        }
    }

    // Delayed one-shots whose time has come.
    for (TavListPos l_pos = m_lDelayed.GetHeadPos(); l_pos != nullptr;) {
        CTavSoundSourceInternal* l_pSource = m_lDelayed.GetAtPos(l_pos);
        m_lDelayed.GetNext(l_pos);
        const uint32_t l_nElapsed = TavElapsedTicks(l_pSource->m_nDelayStart, l_nNow);
        if (l_nElapsed != 0 && l_nElapsed >= l_pSource->m_nDelay) {
            // Taken off the delayed list before Play, as starting it puts the source on another
            // list through the same position field.
            RemoveDelayed(l_pSource);
            l_pSource->Play(0, 0);
            DeleteIfNotStarted(l_pSource);
        }
    }

    // Stream fades, while the mix itself is not faded out.
    if (!m_bFadedOut) {
        for (TavListPos l_pos = m_lStreams.GetHeadPos(); l_pos != nullptr;) {
            CTavStreamingSoundSourceInternal* l_pStream = m_lStreams.GetAtPos(l_pos);
            m_lStreams.GetNext(l_pos);
            if (l_pStream->m_nFadeDuration == 0) {
                continue;
            }
            const uint32_t l_nElapsed = TavElapsedTicks(l_pStream->m_nFadeStart, l_nNow);
            if (l_nElapsed == 0) {
                continue;
            }
            if (l_nElapsed < l_pStream->m_nFadeDuration) {
                // The drop is taken from the stored volume, which SetVolume with a second argument
                // of 1 leaves as it is. A stream at volume 100 with a fade of 1000 ticks is set to
                // 75 after 250 ticks and to 50 after 500.
                const float l_fDrop = static_cast<float>(l_nElapsed) / static_cast<float>(l_pStream->m_nFadeDuration) *
                                      static_cast<float>(l_pStream->m_nVolume);
                const int32_t l_nLevel = l_pStream->m_nVolume - static_cast<int32_t>(l_fDrop);
                l_pStream->SetVolume(static_cast<uint8_t>(std::clamp(l_nLevel, 0, 127)), 1);
            } else {
                l_pStream->Pause();
                RemoveStream(l_pStream);
                l_pStream->m_nFadeDuration = 0;
                l_pStream->m_nFadeStart = 0;
                // The stream rewinds at the end of its fade, so a later start begins at the front
                // of the file.
                l_pStream->m_nPosition = 0;
            }
        }
    }

    for (TavListPos l_pos = m_lPlaying.GetHeadPos(); l_pos != nullptr;) {
        CTavSoundSourceInternal* l_pSource = m_lPlaying.GetAtPos(l_pos);
        m_lPlaying.GetNext(l_pos);
        if (l_pSource->IsPlaying()) {
            if (!l_pSource->IsInRange()) {
                // Out of range, a looping source moves to the waiting list and can come back by
                // itself, while a one-shot is gone for good.
                Retire(l_pSource);
            }
        } else if (l_pSource->m_bDeleteWhenDone) {
            delete l_pSource;
        } else {
            // The sample has run out, but the source is still listed as playing and holds its
            // voice. Stop gives both back, and the source stays alive for its owner.
            l_pSource->Stop();
        }
    }

    for (TavListPos l_pos = m_lWaiting.GetHeadPos(); l_pos != nullptr;) {
        CTavSoundSourceInternal* l_pSource = m_lWaiting.GetAtPos(l_pos);
        m_lWaiting.GetNext(l_pos);
        // This also reaches sources that the loop above has just retired.
        l_pSource->Play(1, 0);
    }

    // Sent again every frame: the stored values are cleared, so anything but zero goes out.
    const float l_aPosition[3] = {m_aListenerPosition[0], m_aListenerPosition[1], m_aListenerPosition[2]};
    const float l_aFront[3] = {m_aListenerFront[0], m_aListenerFront[1], m_aListenerFront[2]};
    const float l_aUp[3] = {m_aListenerUp[0], m_aListenerUp[1], m_aListenerUp[2]};
    std::fill(std::begin(m_aListenerPosition), std::end(m_aListenerPosition), 0.0f);
    std::fill(std::begin(m_aListenerFront), std::end(m_aListenerFront), 0.0f);
    std::fill(std::begin(m_aListenerUp), std::end(m_aListenerUp), 0.0f);
    SetListenerPosition(l_aPosition[0], l_aPosition[1], l_aPosition[2]);
    SetListenerOrientation(l_aFront[0], l_aFront[1], l_aFront[2], l_aUp[0], l_aUp[1], l_aUp[2]);
}

// ---------------------------------------------------------------------------------------------
// Providers

void CTavSoundInternal::EnumerateProviders()
{
    m_lProviderNames.clear();
    if (m_pDevice == nullptr) {
        return;
    }
    CTavString l_sValue;
    // The log is off unless the key exists and holds a number other than 0.
    const bool l_bLog = ReadSoundKey("Enumeration Logging", l_sValue) && l_sValue.AsINT() != 0;
    if (l_bLog) {
        WriteSoundLog(CTavString("SOUND SYSTEM: 3D provider enumeration begin\n"));
    }
    // The filters are read once: an index gap ends the list.
    std::vector<std::string> l_filters;
    // Keys are numbered from 0 without gaps. With filters 0, 1 and 3 in the ini file, 3 is never
    // read.
    for (int32_t i = 0;; ++i) {
        const std::string l_sKey = "3D Provider Filter" + std::to_string(i);
        if (!ReadSoundKey(l_sKey.c_str(), l_sValue)) {
            break;
        }
        l_filters.emplace_back(l_sValue.CStr() != nullptr ? l_sValue.CStr() : "");
    }
    for (const std::string& l_sName : m_pDevice->EnumerateProviders(kMaxProviders)) {
        if (static_cast<int32_t>(m_lProviderNames.size()) >= kMaxProviders) {
            break;
        }
        if (std::find(l_filters.begin(), l_filters.end(), l_sName) != l_filters.end()) {
            if (l_bLog) {
                WriteSoundLog(CTavString(("SOUND SYSTEM:     Provider " + l_sName + " - filtered").c_str()));
            }
            continue;
        }
        if (l_bLog) {
            WriteSoundLog(CTavString(("SOUND SYSTEM:     Attempting to open " + l_sName).c_str()));
        }
        // The provider is opened just to see whether it works and is not kept. Initialize calls
        // this before it opens its own, so the two do not compete.
        if (m_pDevice->OpenProvider(l_sName) != nullptr) {
            m_lProviderNames.emplace_back(l_sName.c_str());
            if (l_bLog) {
                WriteSoundLog(CTavString(" - succeeded\n"));
            }
        } else if (l_bLog) {
            WriteSoundLog(CTavString(" - failed\n"));
        }
    }
    if (l_bLog) {
        WriteSoundLog(CTavString("SOUND SYSTEM: 3D provider enumeration end\n"));
    }
}

// ---------------------------------------------------------------------------------------------
// One-shots and fades

void CTavSoundInternal::PlaySoundResource(const CResRef& a_cName, uint8_t a_nGroup, uint32_t a_nDelay,
                                          uint8_t a_nVolume)
{
    PlayOneShot(a_cName, false, 0.0f, 0.0f, 0.0f, a_nGroup, a_nDelay, a_nVolume);
}

void CTavSoundInternal::PlaySoundResourceAt(const CResRef& a_cName, float a_fX, float a_fY, float a_fZ,
                                            uint8_t a_nGroup, uint32_t a_nDelay, uint8_t a_nVolume)
{
    PlayOneShot(a_cName, true, a_fX, a_fY, a_fZ, a_nGroup, a_nDelay, a_nVolume);
}

// Creates a source that no caller holds, so this system has to delete it: here if it does not
// start, otherwise once it has finished, been retired or been swept up by DeleteOneShots or
// Shutdown.
void CTavSoundInternal::PlayOneShot(const CResRef& a_cName, bool a_b3D, float a_fX, float a_fY, float a_fZ,
                                    uint8_t a_nGroup, uint32_t a_nDelay, uint8_t a_nVolume)
{
    if (a_cName.IsEmpty()) {
        return;
    }
    auto* l_pSource = new CTavSoundSourceInternal(this);
    l_pSource->SetResRef(a_cName, 0);
    l_pSource->m_bDeleteWhenDone = 1;
    if (a_b3D) {
        l_pSource->Set3D(1);
        l_pSource->SetPosition(a_fX, a_fY, a_fZ);
    }
    if (IsRunning()) {
        l_pSource->SetPriorityGroup(a_nGroup);
    }
    // A volume of 0 does not mean silence but leaves the source's volume as it is. Larger values
    // are capped at 127, so 200 plays as 127.
    if (a_nVolume != 0) {
        l_pSource->SetVolume(std::min<uint8_t>(a_nVolume, 127), 0);
    }
    // Only a running system has an Update that works through the delayed list. Otherwise the delay
    // is dropped and the source goes straight to Play, and is deleted if it stays idle.
    if (a_nDelay > 0 && IsRunning()) {
        l_pSource->m_nDelay = a_nDelay;
        l_pSource->m_nDelayStart = Now();
        AddDelayed(l_pSource);
        return;
    }
    l_pSource->Play(0, 0);
    DeleteIfNotStarted(l_pSource);
}

// Works on the playing list alone. One-shots still waiting for their delay stay and start later.
void CTavSoundInternal::DeleteOneShots()
{
    for (TavListPos l_pos = m_lPlaying.GetHeadPos(); l_pos != nullptr;) {
        CTavSoundSourceInternal* l_pSource = m_lPlaying.GetAtPos(l_pos);
        m_lPlaying.GetNext(l_pos);
        if (l_pSource->m_bDeleteWhenDone) {
            delete l_pSource;
        }
    }
}

void CTavSoundInternal::FadeOutAll()
{
    // A second call during or after a fade-out changes nothing, so the fade does not start over.
    if (m_bFadedOut) {
        return;
    }
    m_nFadeInDuration = 0;
    m_bFadedOut = 1;
    m_nFadeOutDuration = kGlobalFadeMs;
    m_nFadeStart = Now();
}

// Has an effect only after FadeOutAll. The fade-in begins at 0 even if the fade-out was still on
// its way, as each step is counted from the new start time.
void CTavSoundInternal::FadeInAll()
{
    if (!m_bFadedOut) {
        return;
    }
    m_nFadeOutDuration = 0;
    m_bFadedOut = 0;
    m_nFadeInDuration = kGlobalFadeMs;
    m_nFadeStart = Now();
}

float CTavSoundInternal::GetSoundFXVolume(int a_bBase) const { return m_aSoundFXVolume[a_bBase ? 0 : 1]; }

// Plays the same wave twice so the two sides of the balance can be compared, first as a 2D sound
// after 250 ticks and then as a 3D sound at the listener's own position after 1000.
void CTavSoundInternal::PlayBiasTest()
{
    const uint8_t l_nVolume = GetGroup(kBiasTestGroup).m_nVolume;
    PlaySoundResource(CResRef(kBiasTestWave), kBiasTestGroup, 250, l_nVolume);
    PlaySoundResourceAt(CResRef(kBiasTestWave), m_aListenerPosition[0], m_aListenerPosition[1],
                        m_aListenerPosition[2], kBiasTestGroup, 1000, l_nVolume);
}

CTavSound::CTavSound(int32_t a_n2DVoices, int32_t a_n3DVoices, const CTavString& a_sProviderName)
    : CTavSound(a_n2DVoices, a_n3DVoices, a_sProviderName,
                TavIsSoundDisabled() ? nullptr : qdv::sound::CreateSoundDevice())
{
}

CTavSound::CTavSound(int32_t a_n2DVoices, int32_t a_n3DVoices, const CTavString& a_sProviderName,
                     std::unique_ptr<CSoundDevice> a_pDevice)
    : m_pInternal(nullptr)
{
    if (TavIsSoundDisabled()) {
        // m_pInternal stays null here, which is why every method below tests it before use.
        return;
    }
    // A decoder set by someone else is left alone. This comes before Initialize so that MP3 waves
    // can be decoded from the first sound on.
    if (CResWave::GetMp3Decoder() == nullptr) {
        CResWave::SetMp3Decoder(&g_mp3WaveDecoder);
    }
    m_pInternal = new CTavSoundInternal(std::move(a_pDevice));
    m_pInternal->Initialize(a_sProviderName, a_n2DVoices, a_n3DVoices);
}

CTavSound::~CTavSound()
{
    // The internal system goes first, while the decoder is still registered for any wave its
    // sources hold.
    delete m_pInternal;
    m_pInternal = nullptr;
    // Removes the decoder only if it is the one from this file, so a decoder set elsewhere stays.
    if (CResWave::GetMp3Decoder() == &g_mp3WaveDecoder) {
        CResWave::SetMp3Decoder(nullptr);
    }
}

void CTavSound::SetMusicVolume(float a_fValue)
{
    if (m_pInternal != nullptr) {
        // The facade clamps to 0 to 1 and sets the lasting value, while the internal setter takes
        // its argument as it comes.
        m_pInternal->SetMusicVolume(std::clamp(a_fValue, 0.0f, 1.0f), 0);
    }
}

void CTavSound::SetSoundFXVolume(float a_fValue)
{
    if (m_pInternal != nullptr) {
        m_pInternal->SetSoundFXVolume(std::clamp(a_fValue, 0.0f, 1.0f), 0);
    }
}

void CTavSound::SetVoiceVolume(float a_fValue)
{
    if (m_pInternal != nullptr) {
        m_pInternal->SetVoiceVolume(std::clamp(a_fValue, 0.0f, 1.0f), 0);
    }
}

// Returns the value in use, so during a global fade it reports the faded volume and not the one
// last set.
float CTavSound::GetMusicVolume() { return m_pInternal != nullptr ? m_pInternal->m_aMusicVolume[1] : 1.0f; }

float CTavSound::GetSoundFXVolume() { return m_pInternal != nullptr ? m_pInternal->m_aSoundFXVolume[1] : 1.0f; }

float CTavSound::GetVoiceVolume() { return m_pInternal != nullptr ? m_pInternal->m_aVoiceVolume[1] : 1.0f; }

void CTavSound::SetSpatialBalance(float a_fValue)
{
    if (m_pInternal != nullptr) {
        // Only stored here. Voices that already play take it over when their volume is next
        // applied.
        m_pInternal->m_fBalance = std::clamp(a_fValue, kBalanceMinimum, kBalanceMaximum);
    }
}

float CTavSound::GetSpatialBalance() { return m_pInternal != nullptr ? m_pInternal->m_fBalance : 0.5f; }

void CTavSound::Update()
{
    if (m_pInternal != nullptr) {
        m_pInternal->Update();
    }
}

void CTavSound::SetListenerPosition(float a_fX, float a_fY, float a_fZ)
{
    if (m_pInternal != nullptr) {
        m_pInternal->SetListenerPosition(a_fX, a_fY, a_fZ);
    }
}

void CTavSound::SetListenerOrientation(float a_fFrontX, float a_fFrontY, float a_fFrontZ, float a_fUpX, float a_fUpY,
                                       float a_fUpZ)
{
    if (m_pInternal != nullptr) {
        m_pInternal->SetListenerOrientation(a_fFrontX, a_fFrontY, a_fFrontZ, a_fUpX, a_fUpY, a_fUpZ);
    }
}

void CTavSound::SetSpeakerType(int8_t a_nType)
{
    if (m_pInternal != nullptr) {
        m_pInternal->SetSpeakerType(a_nType);
    }
}

int32_t CTavSound::GetSpeakerType() { return m_pInternal != nullptr ? m_pInternal->GetSpeakerType() : 0; }

void CTavSound::SetRoomType(uint8_t a_nPreset)
{
    if (m_pInternal != nullptr) {
        m_pInternal->SetRoomType(a_nPreset);
    }
}

void CTavSound::SetRoomEffectsEnabled(int a_bEnabled)
{
    if (m_pInternal != nullptr) {
        // Only the switch is stored. Get3DEffectsLevel reads it when a 3D voice starts or the
        // volumes are next applied.
        m_pInternal->m_bRoomEffects = a_bEnabled ? 1 : 0;
    }
}

int CTavSound::GetRoomEffectsEnabled() { return m_pInternal != nullptr ? m_pInternal->m_bRoomEffects : 0; }

void CTavSound::SetEffectsLevel(float a_fValue)
{
    if (m_pInternal != nullptr) {
        m_pInternal->SetEffectsLevel(a_fValue);
    }
}

float CTavSound::GetEffectsLevel() { return m_pInternal != nullptr ? m_pInternal->m_fEffectsLevel : 0.0f; }

const std::vector<CTavString>* CTavSound::GetProviderList()
{
    // The pointer leads into the internal system and dies with it, so callers should not keep it
    // beyond the life of this object.
    return m_pInternal != nullptr ? &m_pInternal->m_lProviderNames : nullptr;
}

void CTavSound::Set3DProvider(const CTavString& a_sName, int32_t a_n2DVoices, int32_t a_n3DVoices)
{
    if (m_pInternal != nullptr) {
        m_pInternal->Initialize(a_sName, a_n2DVoices, a_n3DVoices);
    }
}

CTavString CTavSound::Get3DProviderName()
{
    return m_pInternal != nullptr ? m_pInternal->m_sProviderName : CTavString("");
}

// The fixed 8 is an answer for a disabled system and says nothing about real voices.
int32_t CTavSound::GetNumber2DVoices() { return m_pInternal != nullptr ? m_pInternal->Get2DVoiceCount() : 8; }

int32_t CTavSound::GetNumber3DVoices() { return m_pInternal != nullptr ? m_pInternal->Get3DVoiceCount() : 8; }

void CTavSound::PlayBiasTest()
{
    if (m_pInternal != nullptr) {
        m_pInternal->PlayBiasTest();
    }
}

void CTavSound::PlaySoundResource(const CResRef& a_cName, uint8_t a_nGroup, uint32_t a_nDelay, uint8_t a_nVolume)
{
    if (m_pInternal != nullptr) {
        m_pInternal->PlaySoundResource(a_cName, a_nGroup, a_nDelay, a_nVolume);
    }
}

void CTavSound::PlaySoundResourceAt(const CResRef& a_cName, float a_fX, float a_fY, float a_fZ, float a_fZOffset,
                                    uint8_t a_nGroup, uint32_t a_nDelay, uint8_t a_nVolume)
{
    if (m_pInternal != nullptr) {
        // The height offset is simply added to z, and the internal system keeps only the sum.
        m_pInternal->PlaySoundResourceAt(a_cName, a_fX, a_fY, a_fZ + a_fZOffset, a_nGroup, a_nDelay, a_nVolume);
    }
}

void CTavSound::DeleteOneShots()
{
    if (m_pInternal != nullptr) {
        m_pInternal->DeleteOneShots();
    }
}

void CTavSound::FadeOutAll()
{
    if (m_pInternal != nullptr) {
        m_pInternal->FadeOutAll();
    }
}

void CTavSound::FadeInAll()
{
    if (m_pInternal != nullptr) {
        m_pInternal->FadeInAll();
    }
}
