// CTavStreamingSoundSource and CTavStreamingSoundSourceInternal: music and ambience played straight
// from their files (see tavsoundsource.h for the music file).
#include <cstring>

#include "platform/os.h"
#include "platform/path.h"
#include "sound/sounddecoder.h"
#include "sound/tavsoundsource.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"

namespace {

// Joins alias and resource name before resolving, so "MUSIC:" and a resource called theme give
// "MUSIC:theme". The alias must bring its own colon. Without an alias table the result is an empty
// string.
CTavString ResolveStreamPath(const char* a_pAlias, const CResRef& a_cResRef, uint16_t a_nKind)
{
    if (g_pTavBase == nullptr || g_pTavBase->m_pAliases == nullptr) {
        return CTavString();
    }
    CTavString l_sName;
    l_sName.Format("%s%s", a_pAlias, a_cResRef.GetResRefStr().CStr());
    return g_pTavBase->m_pAliases->ResolveFileName(l_sName, a_nKind);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CTavStreamingSoundSourceInternal

CTavStreamingSoundSourceInternal::CTavStreamingSoundSourceInternal(CTavSoundInternal* a_pSound)
    : m_pFile(nullptr),
      m_nKind(0),
      m_nPosition(0),
      m_bLooping(0),
      m_nVolume(127),
      m_pSound(a_pSound),
      m_pListPos(nullptr),
      m_nStreamOffset(0),
      m_nStreamLength(0),
      m_nFadeStart(0),
      m_nFadeDuration(0)
{
}

// The sound system holds a pointer to this object while it is listed, so it is taken off the list
// before the stream is closed.
CTavStreamingSoundSourceInternal::~CTavStreamingSoundSourceInternal()
{
    if (m_pSound != nullptr) {
        m_pSound->RemoveStream(this);
    }
    CloseStream();
}

// Leaves a closed object that can no longer open anything, as OpenFile refuses a null m_pSound.
void CTavStreamingSoundSourceInternal::Detach()
{
    if (m_pSound != nullptr) {
        m_pSound->RemoveStream(this);
    }
    CloseStream();
    m_pSound = nullptr;
}

void CTavStreamingSoundSourceInternal::CloseStream()
{
    // The stream reads the file, so it goes first.
    m_pStream.reset();
    if (m_pFile != nullptr) {
        std::fclose(m_pFile);
        m_pFile = nullptr;
    }
}

// Works from m_sPath and m_nKind, which Open must have set. Music files are opened here and kept
// in m_pFile; other kinds are left to the file decoder and m_pFile stays null. A return of 1 means
// that m_pStream is set.
int CTavStreamingSoundSourceInternal::OpenFile()
{
    if (m_pSound == nullptr || !m_pSound->IsRunning() || m_pSound->GetDevice() == nullptr) {
        return 0;
    }
    CloseStream();
    const std::string l_sNative = qdv::path::ToNative(m_sPath.CStr() != nullptr ? m_sPath.CStr() : "");
    if (l_sNative.empty()) {
        return 0;
    }
    if (m_nKind != TAV_RESTYPE_BMU) {
        m_pStream = m_pSound->GetDevice()->OpenStream(qdv::sound::OpenFileDecoder(l_sNative));
        return m_pStream != nullptr ? 1 : 0;
    }
    m_pFile = std::fopen(l_sNative.c_str(), "rb");
    if (m_pFile == nullptr) {
        return 0;
    }
    char l_aHeader[8] = {};
    // All eight header bytes must be present and match. The seek to the end, made only for a
    // matching header, is for measuring the file.
    if (std::fread(l_aHeader, 1, sizeof(l_aHeader), m_pFile) != sizeof(l_aHeader) ||
        std::memcmp(l_aHeader, kMusicHeader, sizeof(l_aHeader)) != 0 || std::fseek(m_pFile, 0, SEEK_END) != 0) {
        CloseStream();
        return 0;
    }
    const int64_t l_nSize = ftello(m_pFile);
    // A file no longer than the offset would leave a stream of zero or negative length, so it is
    // refused. That also catches a failed ftello, which returns -1.
    if (l_nSize <= kMusicStreamOffset || fseeko(m_pFile, kMusicStreamOffset, SEEK_SET) != 0) {
        CloseStream();
        return 0;
    }
    m_nStreamOffset = kMusicStreamOffset;
    m_nStreamLength = l_nSize - kMusicStreamOffset;
    // The decoder reads through the descriptor of m_pFile, so the file stays open on success and
    // is closed only by CloseStream.
    m_pStream = m_pSound->GetDevice()->OpenStream(
        qdv::sound::OpenMp3Decoder(fileno(m_pFile), m_nStreamOffset, m_nStreamLength));
    if (m_pStream == nullptr) {
        CloseStream();
        return 0;
    }
    return 1;
}

// Opens and starts playing in one call. Music is looked for under MUSICINSTALL: and then under
// MUSIC:, while any other kind has only AMBIENT:. On failure the previous stream is already gone
// and the object is off the sound system's list.
int CTavStreamingSoundSourceInternal::Open(const CResRef& a_cResRef, uint16_t a_nKind)
{
    m_cResRef.AssignLowerCase(a_cResRef);
    m_nKind = a_nKind;
    const bool l_bMusic = a_nKind == TAV_RESTYPE_BMU;
    m_sPath = ResolveStreamPath(l_bMusic ? "MUSICINSTALL:" : "AMBIENT:", m_cResRef, a_nKind);
    Stop();
    CloseStream();
    int l_bOpen = OpenFile();
    if (!l_bOpen && l_bMusic) {
        m_sPath = ResolveStreamPath("MUSIC:", m_cResRef, a_nKind);
        l_bOpen = OpenFile();
    }
    if (m_pSound == nullptr || !m_pSound->IsRunning() || !l_bOpen) {
        return 0;
    }
    // A new stream knows nothing of volume or looping set earlier, so both are applied before
    // Start and hold from the first sound.
    SetVolume(m_nVolume, 0);
    m_pStream->SetLoopCount(m_bLooping ? 0 : 1);
    m_pStream->Start();
    m_nPosition = 0;
    m_pSound->AddStream(this);
    return 1;
}

// Pauses the stream but keeps it and its file open, so Resume can start it again. Clearing
// m_nPosition makes that start from the beginning, unlike after Pause.
void CTavStreamingSoundSourceInternal::Stop()
{
    if (m_pStream != nullptr) {
        m_pStream->Pause(true);
    }
    m_nPosition = 0;
    if (m_pSound != nullptr) {
        m_pSound->RemoveStream(this);
    }
}

void CTavStreamingSoundSourceInternal::Pause()
{
    // The test keeps a second Pause, or one after Stop, from overwriting the saved position. The
    // stream is halted first, so the position read is where it came to rest.
    if (IsPlaying()) {
        m_pStream->Pause(true);
        m_nPosition = m_pStream->GetPosition();
    }
}

// Only records when the fade began and how long it lasts; the volume is not changed here. A stream
// that is not playing ignores the request.
void CTavStreamingSoundSourceInternal::StartFadeOut(uint32_t a_nDuration)
{
    if (IsPlaying()) {
        m_nFadeStart = qdv::os::GetClock().TickCount();
        m_nFadeDuration = a_nDuration;
    }
}

void CTavStreamingSoundSourceInternal::Resume()
{
    if (m_pStream == nullptr || IsPlaying()) {
        return;
    }
    // The stored volume and loop flag may have changed during the pause, or a temporary volume may
    // still be on the stream, so both are set afresh.
    SetVolume(m_nVolume, 0);
    m_pStream->SetLoopCount(m_bLooping ? 0 : 1);
    m_pStream->SetPosition(m_nPosition);
    m_pStream->Start();
    m_nPosition = 0;
}

void CTavStreamingSoundSourceInternal::SetLooping(int a_bLooping)
{
    // The flag is kept in any state and reaches a playing stream at once; otherwise it takes
    // effect at the next Open or Resume.
    m_bLooping = a_bLooping ? 1 : 0;
    if (IsPlaying()) {
        m_pStream->SetLoopCount(m_bLooping ? 0 : 1);
    }
}

void CTavStreamingSoundSourceInternal::SetVolume(uint8_t a_nVolume, int a_bTemporary)
{
    if (!a_bTemporary) {
        m_nVolume = a_nVolume;
    }
    if (m_pStream != nullptr && m_pSound != nullptr) {
        // The level depends on the kind of stream as well as the volume, so m_nKind must be set
        // before this is called, as Open does.
        const float l_fLevel = m_pSound->GetStreamLevel(a_nVolume, m_nKind);
        m_pStream->SetLevels(l_fLevel, l_fLevel);
    }
}

int CTavStreamingSoundSourceInternal::IsPlaying()
{
    // A paused or stopped stream still exists, so the stream itself has to be asked; a non-null
    // m_pStream is not enough.
    return m_pSound != nullptr && m_pSound->IsRunning() && m_pStream != nullptr && m_pStream->IsPlaying() ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// CTavStreamingSoundSource

CTavStreamingSoundSource::CTavStreamingSoundSource() : m_pInternal(nullptr)
{
    // Without a sound system there is no internal object, and Open then reports 0 like any other
    // failure.
    CTavSoundInternal* l_pSound = TavProgramSoundSystem();
    if (!TavIsSoundDisabled() && l_pSound != nullptr) {
        m_pInternal = new CTavStreamingSoundSourceInternal(l_pSound);
    }
}

CTavStreamingSoundSource::~CTavStreamingSoundSource()
{
    delete m_pInternal;
    m_pInternal = nullptr;
}

int CTavStreamingSoundSource::Open(const CResRef& a_cResRef, uint16_t a_nKind)
{
    return m_pInternal != nullptr ? m_pInternal->Open(a_cResRef, a_nKind) : 0;
}

// Gives the lower-cased name from the last Open, even if that Open failed, or a default CResRef
// when there is no internal object.
CResRef CTavStreamingSoundSource::GetResRef() { return m_pInternal != nullptr ? m_pInternal->m_cResRef : CResRef(); }

void CTavStreamingSoundSource::SetLooping(int a_bLooping)
{
    if (m_pInternal != nullptr) {
        m_pInternal->SetLooping(a_bLooping);
    }
}

void CTavStreamingSoundSource::SetVolume(uint8_t a_nVolume)
{
    if (m_pInternal != nullptr) {
        // Volumes above 127 are cut to 127 here, as the internal method takes them unchecked. The
        // value is stored as the lasting volume, so it also applies to streams opened later.
        m_pInternal->SetVolume(std::min<uint8_t>(a_nVolume, 127), 0);
    }
}

void CTavStreamingSoundSource::Stop()
{
    if (m_pInternal != nullptr) {
        m_pInternal->Stop();
    }
}

int CTavStreamingSoundSource::IsPlaying() { return m_pInternal != nullptr ? m_pInternal->IsPlaying() : 0; }

void CTavStreamingSoundSource::Pause()
{
    if (m_pInternal != nullptr) {
        m_pInternal->Pause();
    }
}

void CTavStreamingSoundSource::StartFadeOut(uint32_t a_nDuration)
{
    if (m_pInternal != nullptr) {
        m_pInternal->StartFadeOut(a_nDuration);
    }
}
