// Writing a TGA image back out (a saved game's portrait beside its archive).
//
// The file always comes out uncompressed and without an image id, whatever the image was read
// from: run-length images are written from their decoded pixels (type 9 becomes 1, 10 becomes 2).
#include <cstring>
#include <string>
#include <vector>

#include "platform/os.h"
#include "platform/path.h"
#include "platform/safewrite.h"
#include "tavbase/restga.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavreslog.h"

namespace restga_write {

uint16_t HeaderU16(const uint8_t* a_pBytes) { return static_cast<uint16_t>(a_pBytes[0] | (a_pBytes[1] << 8)); }

}  // namespace restga_write

int CResTGA::WriteToFile(const CTavString& a_sName) const
{
    using restga_write::HeaderU16;
    // OnResourceParse sets m_bParsed last, so the flag stands for header, map and pixels that have
    // passed its size checks.
    if (!m_bParsed || m_pHeader == nullptr || m_pPixels == nullptr || g_pTavBase == nullptr ||
        g_pTavBase->m_pAliases == nullptr) {
        return 0;
    }
    // The header is edited in a copy, because m_pHeader points into the loaded resource.
    uint8_t l_aHeader[kHeaderSize];
    std::memcpy(l_aHeader, m_pHeader, kHeaderSize);
    const uint32_t l_nBits = l_aHeader[16];
    const uint64_t l_nPixelBytes = uint64_t{HeaderU16(l_aHeader + 12)} * HeaderU16(l_aHeader + 14) * (l_nBits / 8u);
    // m_nPixelDataSize may be larger than the pixels need, since for an uncompressed image it
    // counts everything behind the map. Only width x height pixels are copied below: a 2 x 2 image
    // at 24 bits writes 12 bytes, whatever follows them.
    if (l_nPixelBytes > m_nPixelDataSize) {
        return 0;
    }
    const uint32_t l_nMapBytes = m_bColorMapped ? HeaderU16(l_aHeader + 5) * (l_aHeader[7] / 8u) : 0u;
    l_aHeader[0] = 0;
    // With no map written, the map flag and the five bytes of the map's origin, length and entry
    // size must be zero, or a reader would skip bytes that are pixels.
    if (!m_bColorMapped) {
        l_aHeader[1] = 0;
        std::memset(l_aHeader + 3, 0, 5);
    }
    if (l_aHeader[2] == 9 || l_aHeader[2] == 10) {
        l_aHeader[2] = static_cast<uint8_t>(l_aHeader[2] - 8);
    }

    std::vector<uint8_t> l_pixels(m_pPixels, m_pPixels + l_nPixelBytes);
    // Parsing exchanged blue and red in exactly these pixels. Exchanging them again restores the
    // file's byte order, in the copy only.
    if (l_aHeader[2] == 2 && (l_nBits == 24 || l_nBits == 32)) {
        for (size_t i = 0; i + 2 < l_pixels.size(); i += l_nBits / 8) {
            std::swap(l_pixels[i], l_pixels[i + 2]);
        }
    }

    const CTavString l_sPath = g_pTavBase->m_pAliases->ResolveFileName(a_sName, TAV_RESTYPE_TGA);
    const std::string l_sNative = l_sPath.IsEmpty() ? std::string() : qdv::path::ToNative(l_sPath.CStr());
    if (l_sNative.empty() || qdv::os::IsDirectory(l_sNative)) {
        TavResLog("TGA %s not written: no such folder alias, or the name leaves its folder", a_sName.CStr());
        return 0;
    }
    std::string l_sError;
    const bool l_bWritten = qdv::safewrite::WriteFile(
        l_sNative,
        [&](qdv::safewrite::Sink& r_sink) {
            // m_pImageData lies behind the image id, so the map follows the header directly, as
            // the zeroed id length says.
            return r_sink.Write(l_aHeader, kHeaderSize) &&
                   (l_nMapBytes == 0 || r_sink.Write(m_pImageData, l_nMapBytes)) &&
                   (l_pixels.empty() || r_sink.Write(l_pixels.data(), l_pixels.size()));
        },
        &l_sError);
    if (!l_bWritten) {
        TavResLog("TGA %s not written: %s", l_sPath.CStr(), l_sError.c_str());
        return 0;
    }
    return 1;
}
