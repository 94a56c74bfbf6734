/*
 * Loads images by name from plain files in one folder and returns their pixels, or just their
 * header values, to the caller. Each loader opens an ImageFile, has a header reader check the
 * sizes the file claims against the bytes it really holds, and only then allocates and reads. The
 * order is fixed: ReadHeader, then Holds, then the pixel reads, since they share one file
 * position. Uncompressed images fall back to a JPEG when no Targa opens. Loaders return a new[]
 * buffer that the caller owns, or null, and write their outputs only on success.
 */
#include "lumarin/imageloaders.h"

#include <sys/stat.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "lumarin/imageops.h"
#include "lumarin/lumerrorlog.h"
#include "platform/path.h"
#include "readjpeg/readjpeg.h"

namespace imageloaders_detail {

constexpr size_t kMaxNameLength = 255;

// The file name a reader opens: name and extension, when that is a plain name of at most
// kMaxNameLength characters; empty otherwise.
std::string PlainFileName(const char* a_pName, const char* a_pExtension)
{
    // A missing name gives the empty string without a log line, while a refused name is logged.
    if (a_pName == nullptr || a_pName[0] == '\0') {
        return std::string();
    }
    std::string l_sName = a_pName;
    l_sName += a_pExtension;
    // The limit counts the extension too: a 252-character name with ".tga" makes 256 and is
    // refused. Refusing anything but a plain name keeps a caller's string from reaching into other
    // folders.
    if (l_sName.size() > kMaxNameLength || !qdv::path::IsPlainFileName(l_sName)) {
        // The precision cuts the logged name to 64 characters, as a refused name can be of any
        // length.
        LumLogError("Image: refused the name \"%.64s\"", l_sName.c_str());
        return std::string();
    }
    return l_sName;
}

std::string NativePath(const std::string& a_sPlainName) { return qdv::path::ToNative(".\\" + a_sPlainName); }

// One image file open for reading, with its length known before anything is read.
class ImageFile {
public:
    ImageFile() = default;
    // The object owns its file handle, so a copy would close the same handle twice.
    ImageFile(const ImageFile&) = delete;
    ImageFile& operator=(const ImageFile&) = delete;
    ~ImageFile() { Close(); }

    // Opens name plus extension in the installation folder; false when it is no readable file.
    bool Open(const char* a_pName, const char* a_pExtension)
    {
        // OpenEither may call this twice on one object, so whatever an earlier call left open is
        // released first.
        Close();
        m_sName = PlainFileName(a_pName, a_pExtension);
        if (m_sName.empty()) {
            return false;
        }
        m_pFile = std::fopen(NativePath(m_sName).c_str(), "rb");
        struct stat l_info;
        // The order of the tests matters: fstat needs an open handle, and st_mode is only set once
        // fstat succeeds. Asking the handle rather than the path makes the size belong to the very
        // file that is read. The S_ISREG test turns away directories, which fopen can open for
        // reading on some platforms, and pipes, which have no fixed length.
        if (m_pFile == nullptr || fstat(fileno(m_pFile), &l_info) != 0 || !S_ISREG(l_info.st_mode)) {
            Close();
            return false;
        }
        m_nSize = static_cast<uint64_t>(l_info.st_size);
        return true;
    }
    // The name, else the name plus the extension.
    bool OpenEither(const char* a_pName, const char* a_pExtension)
    {
        // The exact name wins. "wall.tga" opens directly, while "wall" is tried as it stands and
        // then as "wall.tga". The second Open replaces the stored name, so log lines show the last
        // one tried.
        return Open(a_pName, "") || Open(a_pName, a_pExtension);
    }
    void Close()
    {
        if (m_pFile != nullptr) {
            std::fclose(m_pFile);
            m_pFile = nullptr;
        }
        // The size goes back to zero with the handle, so a closed file fails the length test in
        // ReadHeader before fread could see a null handle. The name stays for log lines.
        m_nSize = 0;
    }
    uint64_t Size() const { return m_nSize; }
    const char* Name() const { return m_sName.c_str(); }
    // Reads exactly the count of bytes from the current position.
    bool Read(void* r_pBytes, uint64_t a_nCount)
    {
        // A count of zero succeeds without touching the file. With an element size of 1, fread
        // returns a byte count, so a short read shows up as a mismatch.
        return a_nCount == 0 || std::fread(r_pBytes, 1, static_cast<size_t>(a_nCount), m_pFile) == a_nCount;
    }
    // The header: the first a_nCount bytes; false (with a log line) when the file is shorter.
    bool ReadHeader(uint8_t* r_pHeader, uint64_t a_nCount)
    {
        // Must be the first read after Open, because it takes bytes from the current position and
        // compares the count with the whole file size.
        if (m_nSize < a_nCount || !Read(r_pHeader, a_nCount)) {
            LumLogError("Image: %s is too short for its header", Name());
            return false;
        }
        return true;
    }
    // Whether the file holds a_nCount bytes behind its header (and they may be allocated at all).
    bool Holds(uint64_t a_nHeader, uint64_t a_nCount) const
    {
        // Needs a_nHeader to be no larger than the file, which a successful ReadHeader of that
        // length ensures; otherwise the unsigned subtraction would wrap to a huge number. A file
        // of 1042 bytes with an 18-byte header has room for 1024 bytes. Extra bytes at the end are
        // accepted.
        if (a_nCount > kMaxImageBytes || a_nCount > m_nSize - a_nHeader) {
            LumLogError("Image: %s claims %llu bytes of pixels, holds %llu", Name(),
                        static_cast<unsigned long long>(a_nCount),
                        static_cast<unsigned long long>(m_nSize - a_nHeader));
            return false;
        }
        return true;
    }

private:
    std::FILE* m_pFile = nullptr;
    uint64_t m_nSize = 0;
    std::string m_sName;
};

uint32_t ReadWord(const uint8_t* a_pBytes)
{
    // The lowest byte comes first whatever the byte order of the machine: 00 01 00 00 gives 256.
    // Each byte is widened before its shift, since shifting a promoted int by 24 could reach the
    // sign bit.
    return uint32_t(a_pBytes[0]) | (uint32_t(a_pBytes[1]) << 8) | (uint32_t(a_pBytes[2]) << 16) |
           (uint32_t(a_pBytes[3]) << 24);
}

// A side from a 32-bit header word: 1 to the int range, else 0.
int ReadSide(const uint8_t* a_pBytes)
{
    const uint32_t l_nValue = ReadWord(a_pBytes);
    // 0x80000000 and above would turn negative as an int, so they become 0, which the header
    // readers refuse just like a stored zero.
    return l_nValue <= uint32_t(std::numeric_limits<int>::max()) ? static_cast<int>(l_nValue) : 0;
}

// Reads from the current position, directly behind the header, into a buffer the caller must
// release with delete[]. The count should have passed Holds first. Null means that either the
// allocation or the read failed; only the read failure is logged.
uint8_t* ReadPixels(ImageFile& r_file, uint64_t a_nCount)
{
    uint8_t* l_pPixels = new (std::nothrow) uint8_t[static_cast<size_t>(a_nCount)];
    if (l_pPixels != nullptr && !r_file.Read(l_pPixels, a_nCount)) {
        LumLogError("Image: %s could not be read", r_file.Name());
        delete[] l_pPixels;
        return nullptr;
    }
    return l_pPixels;
}

struct TargaHeader {
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nBytesPerPixel = 0;
    uint64_t m_nBytes = 0;
};

// Reads and checks the targa header of the open file.
bool ReadTargaHeader(ImageFile& r_file, TargaHeader& r_header)
{
    uint8_t l_aHeader[18];
    if (!r_file.ReadHeader(l_aHeader, sizeof(l_aHeader))) {
        return false;
    }
    // Width and height are 16-bit values, low byte first: bytes 0x80 0x02 give 640. The depth is
    // stored in bits, so 24 becomes 3 bytes per pixel.
    r_header.m_nWidth = l_aHeader[12] | (l_aHeader[13] << 8);
    r_header.m_nHeight = l_aHeader[14] | (l_aHeader[15] << 8);
    r_header.m_nBytesPerPixel = l_aHeader[16] / 8;
    r_header.m_nBytes = ImageByteCount(r_header.m_nWidth, r_header.m_nHeight, r_header.m_nBytesPerPixel);
    // A byte count of 0 is how ImageByteCount's result marks unusable dimensions here. The log
    // shows the raw bit depth from the file rather than the divided value.
    if (r_header.m_nBytesPerPixel > 4 || r_header.m_nBytes == 0) {
        LumLogError("Image: %s has a targa header of %d x %d x %d bits", r_file.Name(), r_header.m_nWidth,
                    r_header.m_nHeight, l_aHeader[16]);
        return false;
    }
    return r_file.Holds(sizeof(l_aHeader), r_header.m_nBytes);
}

// The JPEG of the name plus ".jpg", rows bottom first, in a new[] buffer.
uint8_t* ReadJpegImage(const char* a_pName, int& r_nWidth, int& r_nHeight, int& r_nBytesPerPixel)
{
    const std::string l_sName = PlainFileName(a_pName, ".jpg");
    if (l_sName.empty()) {
        return nullptr;
    }
    int l_nWidth = 0, l_nHeight = 0, l_nComponents = 0;
    uint8_t* l_pDecoded = ReadJpeg(NativePath(l_sName).c_str(), &l_nWidth, &l_nHeight, &l_nComponents);
    if (l_pDecoded == nullptr) {
        return nullptr;
    }
    const uint64_t l_nBytes = ImageByteCount(l_nWidth, l_nHeight, l_nComponents);
    // The decoder's buffer is released with free, whereas callers of the loaders use delete[], so
    // the pixels move to a new[] buffer. A size of 0 or more than 4 components leaves the pointer
    // null, and the outputs then stay untouched.
    uint8_t* l_pPixels = l_nBytes > 0 && l_nComponents <= 4 ? new (std::nothrow) uint8_t[l_nBytes] : nullptr;
    if (l_pPixels != nullptr) {
        std::memcpy(l_pPixels, l_pDecoded, static_cast<size_t>(l_nBytes));
        FlipRows(l_pPixels, l_nWidth, l_nHeight, l_nComponents);
        r_nWidth = l_nWidth;
        r_nHeight = l_nHeight;
        r_nBytesPerPixel = l_nComponents;
    }
    // Reached on success and failure alike, so the decoded buffer is released either way.
    std::free(l_pDecoded);
    return l_pPixels;
}

constexpr uint64_t kCompressedHeaderSize = 20;

struct CompressedHeader {
    int m_nWidth = 0;
    int m_nHeight = 0;
    uint8_t m_nBytesPerPixel = 0;
    // The length of the largest level as stored in the file; it may be less than m_nTopLevel, the
    // room that level gets in memory.
    uint32_t m_nTopSize = 0;
    // The raw 32 bits of a float, carried as an integer so that no conversion changes them.
    uint32_t m_nAlphaBits = 0;
    uint64_t m_nTopLevel = 0;  // computed
    uint64_t m_nChain = 0;     // computed
};

bool ReadCompressedHeader(ImageFile& r_file, CompressedHeader& r_header)
{
    uint8_t l_aHeader[kCompressedHeaderSize];
    if (!r_file.ReadHeader(l_aHeader, sizeof(l_aHeader))) {
        return false;
    }
    r_header.m_nWidth = ReadSide(l_aHeader);
    r_header.m_nHeight = ReadSide(l_aHeader + 4);
    const uint32_t l_nBytesPerPixel = ReadWord(l_aHeader + 8);
    r_header.m_nTopSize = ReadWord(l_aHeader + 12);
    r_header.m_nAlphaBits = ReadWord(l_aHeader + 16);
    // The third word is tested before it is narrowed to 8 bits; otherwise 256 would pass as 0.
    if (r_header.m_nWidth == 0 || r_header.m_nHeight == 0 || l_nBytesPerPixel > 255) {
        LumLogError("Image: %s has a compressed header of %u x %u x %u", r_file.Name(), ReadWord(l_aHeader),
                    ReadWord(l_aHeader + 4), l_nBytesPerPixel);
        return false;
    }
    r_header.m_nBytesPerPixel = static_cast<uint8_t>(l_nBytesPerPixel);
    r_header.m_nTopLevel = CompressedLevelSize(r_header.m_nWidth, r_header.m_nHeight, r_header.m_nBytesPerPixel);
    r_header.m_nChain = CompressedChainSize(r_header.m_nWidth, r_header.m_nHeight, r_header.m_nBytesPerPixel);
    // A longer top level would run over the smaller levels in the chain's buffer.
    if (r_header.m_nTopSize > r_header.m_nTopLevel) {
        LumLogError("Image: %s has a top level of %u bytes, %llu fit", r_file.Name(), r_header.m_nTopSize,
                    static_cast<unsigned long long>(r_header.m_nTopLevel));
        return false;
    }
    // The chain needs its own limit because the loader allocates all of it, while Holds sees only
    // the stored bytes, which can be fewer. If the computed top level were 128 bytes and the chain
    // 168, a stored top of 100 would need 100 + 40 = 140 bytes behind the header.
    return r_header.m_nChain <= kMaxImageBytes &&
           r_file.Holds(kCompressedHeaderSize, r_header.m_nTopSize + (r_header.m_nChain - r_header.m_nTopLevel));
}

constexpr uint64_t kPackedHeaderSize = 16;

// Four words: width, height and two values handed on unchecked. Pixels take 2 bytes each. The
// outputs are written even when the header is refused, so callers pass locals and copy them after
// success.
bool ReadPackedHeader(ImageFile& r_file, int& r_nWidth, int& r_nHeight, int& r_nValue, int& r_nFormat,
                      uint64_t& r_nBytes)
{
    uint8_t l_aHeader[kPackedHeaderSize];
    if (!r_file.ReadHeader(l_aHeader, sizeof(l_aHeader))) {
        return false;
    }
    r_nWidth = ReadSide(l_aHeader);
    r_nHeight = ReadSide(l_aHeader + 4);
    r_nValue = static_cast<int>(ReadWord(l_aHeader + 8));
    r_nFormat = static_cast<int>(ReadWord(l_aHeader + 12));
    r_nBytes = ImageByteCount(r_nWidth, r_nHeight, 2);
    if (r_nBytes == 0) {
        LumLogError("Image: %s has a packed header of %u x %u", r_file.Name(), ReadWord(l_aHeader),
                    ReadWord(l_aHeader + 4));
        return false;
    }
    return r_file.Holds(kPackedHeaderSize, r_nBytes);
}

constexpr uint64_t kPalettedHeaderSize = 24;

}  // namespace imageloaders_detail

namespace ild = imageloaders_detail;

// The JPEG is tried only if neither file name opens; a Targa that opens but has a bad header ends
// in null without trying it.
void* DefaultLoadImage(const char* a_pName, int* r_pWidth, int* r_pHeight, int* r_pBytesPerPixel)
{
    if (r_pWidth == nullptr || r_pHeight == nullptr || r_pBytesPerPixel == nullptr) {
        return nullptr;
    }
    ild::ImageFile l_file;
    if (!l_file.OpenEither(a_pName, ".tga")) {
        return ild::ReadJpegImage(a_pName, *r_pWidth, *r_pHeight, *r_pBytesPerPixel);
    }
    ild::TargaHeader l_header;
    if (!ild::ReadTargaHeader(l_file, l_header)) {
        return nullptr;
    }
    uint8_t* l_pPixels = ild::ReadPixels(l_file, l_header.m_nBytes);
    if (l_pPixels == nullptr) {
        return nullptr;
    }
    // Targa stores blue first, so the channels are exchanged here; the JPEG path returns without
    // this step.
    SwapRedBlue(l_pPixels, l_header.m_nWidth, l_header.m_nHeight, l_header.m_nBytesPerPixel);
    *r_pWidth = l_header.m_nWidth;
    *r_pHeight = l_header.m_nHeight;
    *r_pBytesPerPixel = l_header.m_nBytesPerPixel;
    return l_pPixels;
}

// Returns 1 with the dimensions or 0 on failure. The outputs are cleared up front, so a failure
// past the null check leaves zeros. For a Targa the header and file length are checked but no
// pixels are read.
int DefaultGetImageInfo(const char* a_pName, int* r_pWidth, int* r_pHeight, int* r_pBytesPerPixel)
{
    if (r_pWidth == nullptr || r_pHeight == nullptr || r_pBytesPerPixel == nullptr) {
        return 0;
    }
    *r_pWidth = *r_pHeight = *r_pBytesPerPixel = 0;
    ild::ImageFile l_file;
    if (!l_file.OpenEither(a_pName, ".tga")) {
        // A JPEG tells its size only by being decoded.
        uint8_t* l_pPixels = ild::ReadJpegImage(a_pName, *r_pWidth, *r_pHeight, *r_pBytesPerPixel);
        delete[] l_pPixels;
        return l_pPixels != nullptr ? 1 : 0;
    }
    ild::TargaHeader l_header;
    if (!ild::ReadTargaHeader(l_file, l_header)) {
        return 0;
    }
    *r_pWidth = l_header.m_nWidth;
    *r_pHeight = l_header.m_nHeight;
    *r_pBytesPerPixel = l_header.m_nBytesPerPixel;
    return 1;
}

void* DefaultLoadCompressedImage(const char* a_pName, int* r_pWidth, int* r_pHeight, uint8_t* r_pBytesPerPixel,
                                 int* r_pTopLevelSize, int* r_pAlphaBits)
{
    if (r_pWidth == nullptr || r_pHeight == nullptr || r_pBytesPerPixel == nullptr || r_pTopLevelSize == nullptr ||
        r_pAlphaBits == nullptr) {
        return nullptr;
    }
    ild::ImageFile l_file;
    ild::CompressedHeader l_header;
    if (!l_file.OpenEither(a_pName, ".dds") || !ild::ReadCompressedHeader(l_file, l_header)) {
        return nullptr;
    }
    // Every level sits at its computed place; a top level shorter than its computed size leaves the
    // rest of its place zero.
    uint8_t* l_pChain = new (std::nothrow) uint8_t[l_header.m_nChain]();
    if (l_pChain == nullptr) {
        return nullptr;
    }
    // The file packs its levels back to back, while memory keeps each at its computed offset,
    // hence two reads. With a stored top of 100 bytes and a computed 128, the second read
    // continues at file byte 120 and lands at offset 128. For a single level the second count is
    // 0, which Read accepts.
    if (!l_file.Read(l_pChain, l_header.m_nTopSize) ||
        !l_file.Read(l_pChain + l_header.m_nTopLevel, l_header.m_nChain - l_header.m_nTopLevel)) {
        LumLogError("Image: %s could not be read", l_file.Name());
        delete[] l_pChain;
        return nullptr;
    }
    *r_pWidth = l_header.m_nWidth;
    *r_pHeight = l_header.m_nHeight;
    *r_pBytesPerPixel = l_header.m_nBytesPerPixel;
    *r_pTopLevelSize = static_cast<int>(l_header.m_nTopSize);
    *r_pAlphaBits = static_cast<int>(l_header.m_nAlphaBits);
    return l_pChain;
}

// Runs the same checks as the loader, without allocating the chain. Until they pass, the sizes
// read 0 and the alpha output holds the bit pattern of -1.0f, 0xBF800000, so callers must
// reinterpret that int as a float rather than convert it.
int DefaultGetCompressedImageInfo(const char* a_pName, int* r_pWidth, int* r_pHeight, uint8_t* r_pBytesPerPixel,
                                  int* r_pTopLevelSize, int* r_pAlphaBits)
{
    if (r_pWidth == nullptr || r_pHeight == nullptr || r_pBytesPerPixel == nullptr || r_pTopLevelSize == nullptr ||
        r_pAlphaBits == nullptr) {
        return 0;
    }
    *r_pWidth = *r_pHeight = *r_pTopLevelSize = 0;
    *r_pBytesPerPixel = 0;
    *r_pAlphaBits = std::bit_cast<int>(-1.0f);
    ild::ImageFile l_file;
    ild::CompressedHeader l_header;
    if (!l_file.OpenEither(a_pName, ".dds") || !ild::ReadCompressedHeader(l_file, l_header)) {
        return 0;
    }
    *r_pWidth = l_header.m_nWidth;
    *r_pHeight = l_header.m_nHeight;
    *r_pBytesPerPixel = l_header.m_nBytesPerPixel;
    *r_pTopLevelSize = static_cast<int>(l_header.m_nTopSize);
    *r_pAlphaBits = static_cast<int>(l_header.m_nAlphaBits);
    return 1;
}

void* DefaultLoadPackedImage(const char* a_pName, int* r_pWidth, int* r_pHeight, int* r_pValue, int* r_pFormat)
{
    if (r_pWidth == nullptr || r_pHeight == nullptr || r_pValue == nullptr || r_pFormat == nullptr) {
        return nullptr;
    }
    ild::ImageFile l_file;
    int l_nWidth = 0, l_nHeight = 0, l_nValue = 0, l_nFormat = 0;
    uint64_t l_nBytes = 0;
    if (!l_file.OpenEither(a_pName, ".4pc") ||
        !ild::ReadPackedHeader(l_file, l_nWidth, l_nHeight, l_nValue, l_nFormat, l_nBytes)) {
        return nullptr;
    }
    uint8_t* l_pPixels = ild::ReadPixels(l_file, l_nBytes);
    // The outputs change only once the pixels are in memory, so a failed load leaves the caller's
    // values as they were.
    if (l_pPixels != nullptr) {
        *r_pWidth = l_nWidth;
        *r_pHeight = l_nHeight;
        *r_pValue = l_nValue;
        *r_pFormat = l_nFormat;
    }
    return l_pPixels;
}

// Unlike the other two info functions, this one does not clear its outputs, so after a 0 they
// still hold what the caller had in them.
int DefaultGetPackedImageInfo(const char* a_pName, int* r_pWidth, int* r_pHeight, int* r_pValue, int* r_pFormat)
{
    if (r_pWidth == nullptr || r_pHeight == nullptr || r_pValue == nullptr || r_pFormat == nullptr) {
        return 0;
    }
    ild::ImageFile l_file;
    int l_nWidth = 0, l_nHeight = 0, l_nValue = 0, l_nFormat = 0;
    uint64_t l_nBytes = 0;
    if (!l_file.OpenEither(a_pName, ".4pc") ||
        !ild::ReadPackedHeader(l_file, l_nWidth, l_nHeight, l_nValue, l_nFormat, l_nBytes)) {
        return 0;
    }
    *r_pWidth = l_nWidth;
    *r_pHeight = l_nHeight;
    *r_pValue = l_nValue;
    *r_pFormat = l_nFormat;
    return 1;
}

void* DefaultLoadPalettedImage(const char* a_pName, int* r_pWidth, int* r_pHeight, int* r_pValue)
{
    if (r_pWidth == nullptr || r_pHeight == nullptr || r_pValue == nullptr) {
        return nullptr;
    }
    ild::ImageFile l_file;
    uint8_t l_aHeader[ild::kPalettedHeaderSize];
    // The extension is always appended here, so the name must come without it: "skin.plt" would
    // look for "skin.plt.plt".
    if (!l_file.Open(a_pName, ".plt") || !l_file.ReadHeader(l_aHeader, sizeof(l_aHeader))) {
        return nullptr;
    }
    // Width and height are the last two words of the 24-byte header, and the value passed on sits
    // at offset 8. The other header bytes are not looked at. Each pixel takes 2 bytes.
    const int l_nWidth = ild::ReadSide(l_aHeader + 16);
    const int l_nHeight = ild::ReadSide(l_aHeader + 20);
    const uint64_t l_nBytes = ImageByteCount(l_nWidth, l_nHeight, 2);
    if (l_nBytes == 0) {
        LumLogError("Image: %s has a paletted header of %u x %u", l_file.Name(), ild::ReadWord(l_aHeader + 16),
                    ild::ReadWord(l_aHeader + 20));
        return nullptr;
    }
    if (!l_file.Holds(sizeof(l_aHeader), l_nBytes)) {
        return nullptr;
    }
    uint8_t* l_pPixels = ild::ReadPixels(l_file, l_nBytes);
    if (l_pPixels != nullptr) {
        *r_pWidth = l_nWidth;
        *r_pHeight = l_nHeight;
        *r_pValue = static_cast<int>(ild::ReadWord(l_aHeader + 8));
    }
    return l_pPixels;
}
