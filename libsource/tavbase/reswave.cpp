// CResWave: the parse step that turns every sound into a PCM wave image (see reswave.h).
#include "tavbase/reswave.h"

#include <cstdlib>
#include <cstring>

#include "tavbase/tavadpcm.h"
#include "tavbase/tavreslog.h"
#include "tavbase/tavresman.h"

namespace {

// Shared by all CResWave objects and not owned here: nothing in this code deletes it, so it must
// outlive every parse that uses it.
CTavMp3Decoder* g_pMp3Decoder = nullptr;

}  // namespace

void CResWave::SetMp3Decoder(CTavMp3Decoder* a_pDecoder) { g_pMp3Decoder = a_pDecoder; }

CTavMp3Decoder* CResWave::GetMp3Decoder() { return g_pMp3Decoder; }

CResWave::CResWave() : m_bDecoded(0), m_bParsed(0), m_nDecodedSize(0), m_nReserved(0) {}

CResWave::~CResWave() { OnResourceRelease(); }

int CResWave::OnResourceRelease()
{
    // Only a decoded image belongs to this object. An undecoded m_pResource is left alone, and
    // clearing the pointer after the free keeps a second release from freeing it again.
    if (m_bDecoded) {
        std::free(m_pResource);
        m_pResource = nullptr;
    }
    m_bDecoded = 0;
    m_bParsed = 0;
    m_nDecodedSize = 0;
    m_nReserved = 0;
    return 1;
}

// Replaces the loaded bytes by a decoded image and takes ownership of it. The image must come from
// malloc, because OnResourceRelease frees it. The old bytes go first, so the caller must have
// finished reading them.
void CResWave::TakeDecoded(uint8_t* a_pImage, uint32_t a_nSize)
{
    if (g_pTavResMan != nullptr) {
        g_pTavResMan->FreeData(this);
    } else {
        std::free(m_pResource);
        m_nSize = 0;
    }
    m_pResource = a_pImage;
    m_nDecodedSize = a_nSize;
    m_bDecoded = 1;
}

int CResWave::GetWaveInfo(CTavWaveInfo& r_info) const
{
    // Before a parse m_pResource may still hold music-form or ADPCM bytes, so the caller gets a
    // cleared record instead.
    if (!m_bParsed) {
        r_info = CTavWaveInfo();
        return 0;
    }
    return TavGetWaveInfo(m_pResource, GetWaveSize(), r_info);
}

int CResWave::OnResourceParse()
{
    if (m_pResource == nullptr) {
        return 0;
    }
    if (m_bParsed) {
        return 1;
    }
    const uint8_t* l_pData = static_cast<const uint8_t*>(m_pResource);
    // The size test comes first so that memcmp never reads past a short resource.
    if (m_nSize >= kMusicHeaderSize && std::memcmp(l_pData, kMusicHeader, kMusicHeaderSize) == 0) {
        if (g_pMp3Decoder == nullptr) {
            TavResLog("Music-form wave of %u bytes: no MP3 decoder is installed", m_nSize);
            return 0;
        }
        uint32_t l_nImageSize = 0;
        uint8_t* l_pImage =
            g_pMp3Decoder->DecodeToWave(l_pData + kMusicHeaderSize, m_nSize - kMusicHeaderSize, l_nImageSize);
        if (l_pImage == nullptr) {
            TavResLog("Music-form wave of %u bytes holds no MP3 audio that decodes", m_nSize);
            return 0;
        }
        TakeDecoded(l_pImage, l_nImageSize);
    } else {
        CTavWaveInfo l_info;
        if (!TavGetWaveInfo(l_pData, m_nSize, l_info)) {
            TavResLog("Wave of %u bytes is not a readable RIFF wave", m_nSize);
            return 0;
        }
        // Other readable formats stay in place with m_bDecoded at 0. For ADPCM, l_info describes
        // the loaded bytes, so decoding has to finish before TakeDecoded releases them.
        if (l_info.m_nFormat == TAV_WAVE_FORMAT_IMA_ADPCM) {
            uint32_t l_nImageSize = 0;
            uint8_t* l_pImage = TavDecompressImaAdpcm(l_info, l_nImageSize);
            if (l_pImage == nullptr) {
                TavResLog("IMA ADPCM wave of %u bytes has an unusable block size %u", m_nSize, l_info.m_nBlockSize);
                return 0;
            }
            TakeDecoded(l_pImage, l_nImageSize);
        }
    }
    m_bParsed = 1;
    return 1;
}
