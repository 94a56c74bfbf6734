/*
 * Builds icons and pictures as 24-bit BMP streams in memory, one layer drawn over another, and
 * loads the finished stream into a QImage. A layer starts from a resource name: TGA pixels go
 * straight to ComposeBMP, while PLT pixels first pass through ImageDecode, which looks their
 * colours up in the master palette by the rows IconLayerRows picks from the item's colours. The
 * shared state of a picture is its stream: the first layer writes the headers and fixes the size,
 * later ones draw only if they fit. ComposeItemIcon chooses names and layer order by the base
 * item's model type, and StreamToBitmap comes last.
 */
#include "qdtoolset/pictures.h"

#include <algorithm>
#include <cstring>

#include "gamerules/qdbaseitem.h"
#include "lumarin/enginehooks.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/toolsetshared.h"
#include "tavbase/twoda.h"

namespace pictures_cpp {

constexpr int32_t kStrRefErrorCaption = 63838;
// Must match the ten entries IconLayerRows fills; ImageDecode indexes that array with any layer
// number below this.
constexpr int kLayerCount = 10;

// Writes the low byte first, as BMP headers need whatever the machine's byte order: 0x0C36 is
// stored as 36 0C. The caller makes sure the stream already reaches a_nAt + 1.
void PutU16(TBmpStream& r_stream, size_t a_nAt, uint32_t a_nValue)
{
    r_stream[a_nAt] = static_cast<uint8_t>(a_nValue & 0xFF);
    r_stream[a_nAt + 1] = static_cast<uint8_t>((a_nValue >> 8) & 0xFF);
}

// Low half first, so that the four bytes come out little-endian; StreamWidth reads the width back
// in the same order.
void PutU32(TBmpStream& r_stream, size_t a_nAt, uint32_t a_nValue)
{
    PutU16(r_stream, a_nAt, a_nValue & 0xFFFF);
    PutU16(r_stream, a_nAt + 2, a_nValue >> 16);
}

// BMP rows are padded to a multiple of four bytes. A width of 34 needs 102 bytes, and (102 + 3)
// with the two low bits cleared gives 104; a width of 32 needs 96 and stays 96.
size_t RowBytes(int32_t a_nWidth)
{
    return (static_cast<size_t>(a_nWidth) * 3 + 3) & ~size_t{3};
}

// The width the stream was laid out with (its header), or 0 for an empty or short stream.
int32_t StreamWidth(const TBmpStream& a_stream)
{
    // Bytes 18 to 21 are read below, so a shorter stream must stop here. The 0 never equals the
    // width ComposeBMP compares it with, which is at least 2.
    if (a_stream.size() < kBmpHeaderSize) {
        return 0;
    }
    // The top byte is widened to unsigned before the shift, because shifting it as an int could
    // run into the sign bit.
    return static_cast<int32_t>(a_stream[18] | (a_stream[19] << 8) | (a_stream[20] << 16) |
                                (static_cast<uint32_t>(a_stream[21]) << 24));
}

// Replaces the whole stream with headers and a black image. For 32 by 32 pixels the image takes 96
// * 32 = 3072 bytes after the header. Width and height must be positive, and the width already
// rounded to even, as ComposeBMP does before calling.
void WriteHeaders(TBmpStream& r_stream, int32_t a_nWidth, int32_t a_nHeight)
{
    const size_t l_nSize = kBmpHeaderSize + RowBytes(a_nWidth) * static_cast<size_t>(a_nHeight);
    // The zero fill matters twice: it makes the pixels black and leaves the header fields not set
    // below at 0, among them the compression field, which means uncompressed.
    r_stream.assign(l_nSize, 0);
    r_stream[0] = 'B';
    r_stream[1] = 'M';
    PutU32(r_stream, 2, static_cast<uint32_t>(l_nSize));
    PutU32(r_stream, 10, kBmpHeaderSize);
    PutU32(r_stream, 14, 40);
    PutU32(r_stream, 18, static_cast<uint32_t>(a_nWidth));
    // A positive height declares the rows bottom-up, so the first row ComposeBMP writes is the
    // lowest one on screen.
    PutU32(r_stream, 22, static_cast<uint32_t>(a_nHeight));
    PutU16(r_stream, 26, 1);
    PutU16(r_stream, 28, 24);
}

void ReportError(const QString& a_sText, qdv::forms::Icon a_icon)
{
    const QString l_sCaption = TavToQString(GetTlkString(kStrRefErrorCaption));
    AppMessageBoxHidingPreview(a_sText, l_sCaption, a_icon, qdv::forms::Buttons::kOk);
}

// An item without parts and an index outside its parts both give 0, which the armour drawing takes
// as "no such part" and the other icons use as an ordinary number.
uint8_t PartNumber(const TQDItem& a_item, int32_t a_nPart)
{
    return a_item.m_pParts != nullptr && a_nPart >= 0 && a_nPart < a_item.m_nPartCount ? a_item.m_pParts[a_nPart] : 0;
}

// Without a resource manager nothing exists, so callers fall back or skip the layer.
bool PltExists(const CTavString& a_sName)
{
    return g_pTavResMan != nullptr && g_pTavResMan->Exists(CResRef(a_sName), TAV_RESTYPE_PLT, nullptr) != 0;
}

// The base item makes up the name. The number is narrowed to 16 bits on the way, so it must fit
// that range.
CTavString IconName(const CQDBaseItem& a_base, uint8_t a_nPart, int32_t a_nNumber, char a_cGender)
{
    CResRef l_cName;
    a_base.GetIconResRef(l_cName, a_nPart, static_cast<int16_t>(a_nNumber), static_cast<uint8_t>(a_cGender));
    return l_cName.GetResRefStr();
}

// The icon of a wand or rod of base item 54 or 75 is the spell's, when it casts one that names it.
bool SpellIconName(const TQDItem& a_item, CTavString& r_sName)
{
    // A negative id means that no spell is cast, and it must not be used as a row number below.
    const int32_t l_nSpell = a_item.GetCastSpellId();
    if (l_nSpell < 0) {
        return false;
    }
    std::unique_ptr<C2DA> l_pSpells = LoadToolset2DA("IPRP_SPELLS");
    // An unloaded table, a missing cell and an empty name all count as no icon, so that
    // ComposeItemIcon goes back to the item's own icon name.
    return l_pSpells->m_bLoaded != 0 && l_pSpells->GetCTavStringEntry(l_nSpell, CTavString("ICON"), r_sName) != 0 &&
           !r_sName.IsEmpty();
}

}  // namespace pictures_cpp

// ---------------------------------------------------------------------------------------------
// The resource holders.

TQDPLTRes::TQDPLTRes(const CTavString& a_sName)
{
    // Binds the holder to the resource before Demand is tried. If either step fails the flag stays
    // unset, and the accessors then answer null or 0 without touching m_pRes.
    SetResRef(CResRef(a_sName));
    if (m_pRes == nullptr || m_pRes->Demand() == nullptr) {
        return;
    }
    // Records that one Release is owed for the successful Demand, even if GetInfo below fails.
    m_bDemanded = true;
    uint32_t l_nWidth = 0;
    uint32_t l_nHeight = 0;
    uint32_t l_nValue = 0;
    if (m_pRes->GetInfo(l_nWidth, l_nHeight, l_nValue) != 0) {
        m_nWidth = l_nWidth;
        m_nHeight = l_nHeight;
        m_nValue = l_nValue;
    }
}

TQDPLTRes::~TQDPLTRes()
{
    Release();
}

const uint8_t* TQDPLTRes::GetPixels() const
{
    // The pixels belong to the resource, so the pointer must not be used after Release or after
    // the holder is gone.
    return m_bDemanded ? m_pRes->GetPixels() : nullptr;
}

size_t TQDPLTRes::GetPixelBytes() const
{
    return m_bDemanded && m_pRes->GetPixels() != nullptr ? m_pRes->GetPixelDataSize() : 0;
}

// Clearing the flag makes a second call do nothing. DrawPlt relies on this: it releases early, and
// the destructor calls this again.
void TQDPLTRes::Release()
{
    if (m_bDemanded) {
        m_pRes->Release();
        m_bDemanded = false;
    }
}

// Works as the PLT holder does: the flag is set only after a successful Demand, and it decides
// both what the accessors return and whether a Release is owed.
TQDTGARes::TQDTGARes(const CTavString& a_sName)
{
    SetResRef(CResRef(a_sName));
    if (m_pRes == nullptr || m_pRes->Demand() == nullptr) {
        return;
    }
    m_bDemanded = true;
    uint16_t l_nWidth = 0;
    uint16_t l_nHeight = 0;
    uint8_t l_nBits = 0;
    if (m_pRes->GetImageInfo(l_nWidth, l_nHeight, l_nBits) != 0) {
        m_nWidth = l_nWidth;
        m_nHeight = l_nHeight;
        m_nBitsPerPixel = l_nBits;
    }
}

TQDTGARes::~TQDTGARes()
{
    Release();
}

const uint8_t* TQDTGARes::GetPixels() const
{
    return m_bDemanded ? m_pRes->GetPixels() : nullptr;
}

size_t TQDTGARes::GetPixelBytes() const
{
    return m_bDemanded && m_pRes->GetPixels() != nullptr ? m_pRes->GetPixelDataSize() : 0;
}

// Gives the demand back once at most; the destructor may follow an explicit call.
void TQDTGARes::Release()
{
    if (m_bDemanded) {
        m_pRes->Release();
        m_bDemanded = false;
    }
}

// ---------------------------------------------------------------------------------------------
// Drawing.

void ComposeBMP(TBmpStream& r_stream, int32_t a_nTargetWidth, int32_t a_nTargetHeight, const uint8_t* a_pPixels,
                size_t a_nPixelBytes, int32_t a_nBitsPerPixel, int32_t a_nSourceHeight, int32_t a_nSourceWidth)
{
    using namespace pictures_cpp;
    // Bounds the target before any size is computed or memory taken from it. A refused call leaves
    // the stream untouched, and as nothing is returned, callers can't tell.
    if (a_pPixels == nullptr || a_nTargetWidth < 1 || a_nTargetHeight < 1 || a_nTargetWidth > kMaxPictureSide ||
        a_nTargetHeight > kMaxPictureSide) {
        return;
    }
    // An odd width is rounded up to even, 33 to 34, and the stream is laid out and later compared
    // with the rounded value.
    const int32_t l_nWidth = a_nTargetWidth + (a_nTargetWidth & 1);
    bool l_bFirst = false;
    // The headers are written before the source is checked, so a first layer refused further down
    // still leaves a black picture of the target size, into which later layers can draw.
    if (r_stream.empty()) {
        WriteHeaders(r_stream, l_nWidth, a_nTargetHeight);
        l_bFirst = true;
    }
    // A stream laid out for another size keeps its own; this layer is drawn into it only when it
    // fits it.
    const size_t l_nRowBytes = RowBytes(l_nWidth);
    if (StreamWidth(r_stream) != l_nWidth ||
        r_stream.size() < kBmpHeaderSize + l_nRowBytes * static_cast<size_t>(a_nTargetHeight)) {
        return;
    }
    // Pictures are cropped, never scaled, so the source must cover the target. With the target at
    // least 1, this also rules out zero and negative source sizes.
    if (a_nSourceHeight < a_nTargetHeight || a_nSourceWidth < a_nTargetWidth) {
        return;
    }
    if (a_nBitsPerPixel != 24 && a_nBitsPerPixel != 32) {
        return;
    }
    const size_t l_nPixelSize = static_cast<size_t>(a_nBitsPerPixel / 8);
    // The pixel data must hold the whole source at its stated size, or the copy below would read
    // past its end. The product is formed in 64 bits, as it could exceed 32.
    if (static_cast<uint64_t>(a_nSourceWidth) * static_cast<uint64_t>(a_nSourceHeight) * l_nPixelSize > a_nPixelBytes) {
        return;
    }
    uint8_t* l_pOut = r_stream.data() + kBmpHeaderSize;
    // Takes the last rows and the last columns of the source. With a source of 64 by 64 and a
    // target of 32 by 32, i and j both run from 32 to 63.
    for (int32_t i = a_nSourceHeight - a_nTargetHeight; i < a_nSourceHeight; ++i) {
        uint8_t* l_pRow = l_pOut;
        // An odd target as wide as the source has one column more than the source: it counts as
        // transparent.
        for (int32_t j = a_nSourceWidth - l_nWidth; j < a_nSourceWidth; ++j, l_pRow += 3) {
            uint8_t l_aPixel[4] = {0, 0, 0, 0};
            if (j >= 0) {
                const uint8_t* l_pIn = a_pPixels + (static_cast<size_t>(i) * static_cast<size_t>(a_nSourceWidth) +
                                                    static_cast<size_t>(j)) *
                                                       l_nPixelSize;
                std::memcpy(l_aPixel, l_pIn, 3);
                // Pixels without an alpha byte count as opaque.
                l_aPixel[3] = l_nPixelSize == 4 ? l_pIn[3] : 255;
            }
            // Alpha is a switch here, with no blending: any value but 0 replaces the pixel, and 0
            // lets the layers below show through.
            if (l_aPixel[3] != 0) {
                // The first and third bytes change places, since BMP stores blue first.
                l_pRow[0] = l_aPixel[2];
                l_pRow[1] = l_aPixel[1];
                l_pRow[2] = l_aPixel[0];
            } else if (l_bFirst) {
                l_pRow[0] = l_pRow[1] = l_pRow[2] = 0;
            }
        }
        l_pOut += l_nRowBytes;
    }
}

// Only points into the palette table without copying it, so the result is good as long as that
// table stays unchanged.
TMasterPalette GetMasterPalette()
{
    const std::vector<uint8_t>& l_table = GetPaletteTable();
    return TMasterPalette{l_table.data(), l_table.size()};
}

// Gives the palette row for each PLT layer. The coloured layers add a colour byte to a base row,
// and the bases lie 256 apart, so a byte can't reach the next block: kCloth1 colour 23 gives 1024
// + 23 = 1047. Null colours count as all 0.
void IconLayerRows(const uint8_t* a_pColors, uint16_t r_rows[10])
{
    auto l_color = [a_pColors](int a_nChannel) -> uint16_t { return a_pColors != nullptr ? a_pColors[a_nChannel] : 0; };
    r_rows[0] = 0;
    r_rows[1] = 256;
    r_rows[2] = static_cast<uint16_t>(768 + l_color(kMetal1));
    r_rows[3] = static_cast<uint16_t>(768 + l_color(kMetal2));
    r_rows[4] = static_cast<uint16_t>(1024 + l_color(kCloth1));
    r_rows[5] = static_cast<uint16_t>(1024 + l_color(kCloth2));
    r_rows[6] = static_cast<uint16_t>(1280 + l_color(kLeather1));
    r_rows[7] = static_cast<uint16_t>(1280 + l_color(kLeather2));
    r_rows[8] = 0;
    r_rows[9] = 0;
}

std::unique_ptr<uint8_t[]> ImageDecode(const uint8_t* a_pPixels, size_t a_nPixelBytes, uint32_t a_nWidth,
                                       uint32_t a_nHeight, const TMasterPalette& a_palette,
                                       const uint16_t a_aLayerRows[10], bool* r_pReported)
{
    using namespace pictures_cpp;
    // Each source pixel is two bytes, a colour index and a layer number, and becomes four bytes in
    // the result. The count is 64-bit so that width times height can't wrap before the limits are
    // checked.
    const uint64_t l_nCount = static_cast<uint64_t>(a_nWidth) * a_nHeight;
    if (a_pPixels == nullptr || l_nCount == 0 || l_nCount * 2 > a_nPixelBytes ||
        a_nWidth > static_cast<uint32_t>(kMaxPictureSide) || a_nHeight > static_cast<uint32_t>(kMaxPictureSide)) {
        return nullptr;
    }
    // Without a palette the height is 0, so the first pixel with a valid layer is reported as out
    // of range.
    const uint32_t l_nMasterHeight = a_palette.m_pEntries != nullptr ? a_palette.Rows() : 0;
    auto l_pOut = std::make_unique<uint8_t[]>(static_cast<size_t>(l_nCount) * 4);
    for (uint64_t l_n = 0; l_n < l_nCount; ++l_n) {
        const uint8_t l_nColor = a_pPixels[l_n * 2];
        const uint8_t l_nLayer = a_pPixels[l_n * 2 + 1];
        uint8_t* l_pOut4 = l_pOut.get() + l_n * 4;
        // An unknown layer gives a fully transparent pixel instead of failing the picture.
        if (l_nLayer >= kLayerCount) {
            std::memset(l_pOut4, 0, 4);
            continue;
        }
        const uint32_t l_nRow = a_aLayerRows[l_nLayer];
        // The first row outside the palette ends the decoding, so one picture raises one message
        // at most. The flag tells the caller that the user has been told.
        if (l_nRow >= l_nMasterHeight) {
            ReportError(QString::asprintf("row = %u < masterheight = %u\nx = %u, y = %u\nencodedheight = %u, "
                                          "encodedwidth = %u",
                                          l_nRow, l_nMasterHeight, static_cast<unsigned>(l_n % a_nWidth),
                                          static_cast<unsigned>(l_n / a_nWidth), a_nHeight, a_nWidth),
                        qdv::forms::Icon::kWarning);
            if (r_pReported != nullptr) {
                *r_pReported = true;
            }
            return nullptr;
        }
        // A palette row has 256 entries of four bytes. Row 1047 with colour 5 is entry 1047 * 256
        // + 5 = 268037, at byte 1072148.
        std::memcpy(l_pOut4, a_palette.m_pEntries + (static_cast<size_t>(l_nRow) * 256 + l_nColor) * 4, 4);
    }
    return l_pOut;
}

namespace pictures_cpp {

// Draws the PLT in the colours; false when it is missing or does not decode (a_bReport: then
// said in a message).
bool DrawPlt(TBmpStream& r_stream, const uint8_t* a_pColors, int32_t a_nTargetWidth, int32_t a_nTargetHeight,
             const CTavString& a_sName, bool a_bReport)
{
    TQDPLTRes l_plt(a_sName);
    // A missing PLT fails without a message even when a_bReport is set; only a failed decode is
    // reported.
    if (l_plt.GetPixels() == nullptr) {
        return false;
    }
    // The cap keeps the conversion to a signed number in range. ImageDecode gets the uncapped size
    // and refuses what is too large, so after a successful decode these are the true sizes.
    const int32_t l_nSourceWidth = static_cast<int32_t>(std::min<uint32_t>(l_plt.GetWidth(), kMaxPictureSide + 1));
    const int32_t l_nSourceHeight = static_cast<int32_t>(std::min<uint32_t>(l_plt.GetHeight(), kMaxPictureSide + 1));
    // A target of 0 means the picture's own size, for width and height separately.
    const int32_t l_nWidth = a_nTargetWidth == 0 ? l_nSourceWidth : a_nTargetWidth;
    const int32_t l_nHeight = a_nTargetHeight == 0 ? l_nSourceHeight : a_nTargetHeight;
    uint16_t l_aRows[kLayerCount];
    IconLayerRows(a_pColors, l_aRows);
    bool l_bReported = false;
    std::unique_ptr<uint8_t[]> l_pDecoded = ImageDecode(l_plt.GetPixels(), l_plt.GetPixelBytes(), l_plt.GetWidth(),
                                                        l_plt.GetHeight(), GetMasterPalette(), l_aRows, &l_bReported);
    // The decoded pixels are a copy, so the resource can go back before any message or drawing.
    l_plt.Release();
    if (l_pDecoded == nullptr) {
        // One message per bad layer: a palette row out of range has said it already.
        if (a_bReport && !l_bReported) {
            ReportError(QString("ComposeBMPFromPLT(): ImageDecode() failed. ResRef = %1").arg(TavToQString(a_sName)),
                        qdv::forms::Icon::kError);
        }
        return false;
    }
    ComposeBMP(r_stream, l_nWidth, l_nHeight, l_pDecoded.get(),
               static_cast<size_t>(l_nSourceWidth) * static_cast<size_t>(l_nSourceHeight) * 4, 32, l_nSourceHeight,
               l_nSourceWidth);
    // True means that the PLT was decoded; ComposeBMP may still have refused the layer for its
    // size.
    return true;
}

}  // namespace pictures_cpp

bool ComposeBMPFromPLT(TBmpStream& r_stream, const uint8_t* a_pColors, int32_t a_nTargetWidth, int32_t a_nTargetHeight,
                       const CTavString& a_sName)
{
    return pictures_cpp::DrawPlt(r_stream, a_pColors, a_nTargetWidth, a_nTargetHeight, a_sName, true);
}

// Only the five parts below have a picture here. Another part, or part number 0, is nothing to
// draw and counts as success; false is left for a PLT that is missing or fails to decode.
bool ComposeArmorPartBMP(TBmpStream& r_stream, int32_t a_nPart, const TQDItem& a_item, int32_t a_nTargetWidth,
                         int32_t a_nTargetHeight)
{
    const char* l_pName = nullptr;
    switch (a_nPart) {
    case 6:
        l_pName = "IPM_pelvis";
        break;
    case 7:
        l_pName = "IPM_chest";
        break;
    case 8:
        l_pName = "IPM_belt";
        break;
    case 14:
        l_pName = "IPM_shor";
        break;
    case 15:
        l_pName = "IPM_shol";
        break;
    default:
        return true;
    }
    const uint8_t l_nNumber = pictures_cpp::PartNumber(a_item, a_nPart);
    if (l_nNumber == 0) {
        return true;
    }
    CTavString l_sName;
    // The number is padded to three digits: chest 7 gives "IPM_chest007".
    l_sName.Format("%s%03d", l_pName, l_nNumber);
    return pictures_cpp::DrawPlt(r_stream, a_item.m_pColors.get(), a_nTargetWidth, a_nTargetHeight, l_sName, false);
}

bool ComposeBMPFromTGA(TBmpStream& r_stream, int32_t a_nTargetWidth, int32_t a_nTargetHeight, const CTavString& a_sName)
{
    TQDTGARes l_tga(a_sName);
    if (l_tga.GetPixels() == nullptr) {
        return false;
    }
    // As for a PLT, 0 takes the source's own size.
    const int32_t l_nWidth = a_nTargetWidth == 0 ? l_tga.GetWidth() : a_nTargetWidth;
    const int32_t l_nHeight = a_nTargetHeight == 0 ? l_tga.GetHeight() : a_nTargetHeight;
    ComposeBMP(r_stream, l_nWidth, l_nHeight, l_tga.GetPixels(), l_tga.GetPixelBytes(), l_tga.GetBitsPerPixel(),
               l_tga.GetHeight(), l_tga.GetWidth());
    return true;
}

QImage LoadTgaBitmap(int32_t a_nTargetWidth, int32_t a_nTargetHeight, const CTavString& a_sName)
{
    // Checked first so that a missing TGA gives a null image at once.
    if (g_pTavResMan == nullptr || g_pTavResMan->Exists(CResRef(a_sName), TAV_RESTYPE_TGA, nullptr) == 0) {
        return QImage();
    }
    TBmpStream l_stream;
    ComposeBMPFromTGA(l_stream, a_nTargetWidth, a_nTargetHeight, a_sName);
    QImage l_image;
    StreamToBitmap(l_stream, l_image);
    return l_image;
}

void ComposeArmorPartIcon(const TQDItem& a_item, int32_t a_nPart, const char* a_pPartName, TBmpStream& r_stream,
                          int32_t a_nWidth, int32_t a_nHeight, char a_cGender)
{
    // Number 0 means that the item does not have this part, so the layer is left out.
    const uint8_t l_nNumber = pictures_cpp::PartNumber(a_item, a_nPart);
    if (l_nNumber == 0 || a_pPartName == nullptr) {
        return;
    }
    CTavString l_sName;
    // The name for the given gender is tried first and the "IPM" one second: 'f', "CHEST" and 12
    // give "IPf_CHEST012", then "IPM_CHEST012". If neither exists the layer is skipped without a
    // message.
    l_sName.Format("%s%c_%s%03d", "IP", a_cGender, a_pPartName, l_nNumber);
    if (!pictures_cpp::PltExists(l_sName)) {
        l_sName.Format("%s_%s%03d", "IPM", a_pPartName, l_nNumber);
        if (!pictures_cpp::PltExists(l_sName)) {
            return;
        }
    }
    ComposeBMPFromPLT(r_stream, a_item.m_pColors.get(), a_nWidth, a_nHeight, l_sName);
}

void ComposeItemIcon(const TQDItem& a_item, QImage& r_bitmap, char a_cGender)
{
    using namespace pictures_cpp;
    const CQDBaseItem* l_pBase = FindToolsetBaseItem(a_item.BaseItem);
    if (l_pBase == nullptr) {
        r_bitmap = QImage();
        return;
    }
    // An inventory slot is 32 pixels square, so an item of 2 by 3 slots gets an icon of 64 by 96.
    const int32_t l_nWidth = l_pBase->m_nInvSlotWidth * 32;
    const int32_t l_nHeight = l_pBase->m_nInvSlotHeight * 32;
    TBmpStream l_stream;
    switch (l_pBase->m_nModelType) {
    case 2:
        // The three parts go into the same stream in order, so a later part covers an earlier one.
        for (uint8_t l_nPart = 0; l_nPart < 3; ++l_nPart) {
            ComposeBMPFromTGA(l_stream, l_nWidth, l_nHeight,
                              IconName(*l_pBase, l_nPart, PartNumber(a_item, l_nPart), 'm'));
        }
        break;
    case 3: {
        uint8_t l_aHidden[kArmorPartCount] = {};
        // Part 18 is the robe, which can hide other parts. Without one the array stays all zero
        // and nothing is hidden.
        if (PartNumber(a_item, 18) != 0) {
            GetRobeHiddenParts(PartNumber(a_item, 18), l_aHidden, nullptr, nullptr);
        }
        static const struct {
            int32_t m_nPart;
            const char* m_pName;
        } kLayers[] = {{6, "PELVIS"}, {7, "CHEST"}, {8, "BELT"}, {14, "SHOR"}, {15, "SHOL"}, {18, "ROBE"}};
        // The order is the stacking order: pelvis at the bottom, robe on top.
        for (const auto& l_layer : kLayers) {
            if (l_aHidden[l_layer.m_nPart] == 0) {
                ComposeArmorPartIcon(a_item, l_layer.m_nPart, l_layer.m_pName, l_stream, l_nWidth, l_nHeight,
                                     a_cGender);
            }
        }
        break;
    }
    case 0: {
        CTavString l_sName;
        // The spell lookup runs only for these two base items, and when it finds no name the
        // item's own one is used.
        if ((a_item.BaseItem != 54 && a_item.BaseItem != 75) || !SpellIconName(a_item, l_sName)) {
            l_sName = IconName(*l_pBase, 0, PartNumber(a_item, 0), 'm');
        }
        ComposeBMPFromTGA(l_stream, l_nWidth, l_nHeight, l_sName);
        break;
    }
    case 1: {
        CTavString l_sName;
        if (a_item.BaseItem == 80) {
            int32_t l_nIcon = 1;
            std::unique_ptr<C2DA> l_pCloaks = LoadToolset2DA("CloakModel");
            // For this base item the part number is a row of the table, whose ICON cell gives the
            // number used in the name. A failed lookup sets 1 again, whatever it left in the
            // variable.
            if (l_pCloaks->m_bLoaded == 0 ||
                l_pCloaks->GetINTEntry(PartNumber(a_item, 0), CTavString("ICON"), l_nIcon) == 0) {
                l_nIcon = 1;
            }
            l_sName = IconName(*l_pBase, 0, l_nIcon, a_cGender);
            // Falls back to the 'm' icon when there is none for the gender asked for.
            if (!PltExists(l_sName)) {
                l_sName = IconName(*l_pBase, 0, l_nIcon, 'm');
            }
        } else {
            l_sName = IconName(*l_pBase, 0, PartNumber(a_item, 0), 'm');
        }
        ComposeBMPFromPLT(l_stream, a_item.m_pColors.get(), l_nWidth, l_nHeight, l_sName);
        break;
    }
    default:
        break;
    }
    // If no layer started the stream, as with an unknown model type, it is still empty and the
    // bitmap becomes null.
    StreamToBitmap(l_stream, r_bitmap);
}

void StreamToBitmap(const TBmpStream& a_stream, QImage& r_bitmap)
{
    // Cleared first, so that an empty or unreadable stream leaves a null image and not the
    // caller's previous picture.
    r_bitmap = QImage();
    if (!a_stream.empty()) {
        r_bitmap.loadFromData(a_stream.data(), static_cast<int>(a_stream.size()), "BMP");
    }
}
