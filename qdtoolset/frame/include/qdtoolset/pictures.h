// Picture composition: the editor's item icons and small pictures, drawn from the game's TGA
// textures and its layered PLT textures into a 24-bit BMP held in memory, then loaded into a
// QImage. Later layers cover earlier ones wherever they are not transparent.
//
// The BMP stream (little-endian):
//   0  "BM"                         14  40 (information header size)
//   2  file size (4)                18  width W (4)     22  height H (4)
//   6  0 (2)   8  0 (2)             26  1 plane (2)     28  24 bits per pixel (2)
//  10  54 (pixel offset, 4)         30  no compression and every other field 0 (24 bytes)
//  54  H rows of W pixels (blue, green, red), each row padded with zeros to a multiple of 4 bytes,
//      in the order of the source rows
// W is the target width made even. An empty stream means that no layer has been drawn yet: the
// first layer drawn writes the headers and paints its transparent pixels black.
//
// A PLT pixel is two bytes, a colour index and a layer 0-9; its colour is the entry of the
// engine's palette table at (layer row x 256 + colour index), the layer rows following the
// item's six colours (IconLayerRows). Everything read is checked against the bytes there are: a
// source whose size lies, a layer above 9 (drawn transparent), or a layer row past the palette
// table leaves that layer out with one message, and the rest of the icon is drawn.
#pragma once

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "tavbase/res.h"
#include "tavbase/resplt.h"
#include "tavbase/restga.h"
#include "tavbase/tavstring.h"

class TQDItem;

using TBmpStream = std::vector<uint8_t>;

// The largest target side the composition draws; larger targets draw nothing.
inline constexpr int32_t kMaxPictureSide = 4096;
inline constexpr size_t kBmpHeaderSize = 54;

// A layered texture demanded by name for as long as the holder lives (or until Release).
class TQDPLTRes : public CResHelper<CResPLT, TAV_RESTYPE_PLT> {
public:
    explicit TQDPLTRes(const CTavString& a_sName);
    ~TQDPLTRes() override;
    // Null while the texture is missing or could not be read.
    const uint8_t* GetPixels() const;
    // Bytes at GetPixels() (at least width x height x 2 when the header does not lie).
    size_t GetPixelBytes() const;
    uint32_t GetWidth() const { return m_nWidth; }
    uint32_t GetHeight() const { return m_nHeight; }
    uint32_t GetValue() const { return m_nValue; }
    void Release();

private:
    bool m_bDemanded = false;
    uint32_t m_nWidth = 0;
    uint32_t m_nHeight = 0;
    uint32_t m_nValue = 0;
};

// A TGA texture demanded the same way; its true-colour pixels are red, green, blue (and alpha).
class TQDTGARes : public CResHelper<CResTGA, TAV_RESTYPE_TGA> {
public:
    explicit TQDTGARes(const CTavString& a_sName);
    ~TQDTGARes() override;
    const uint8_t* GetPixels() const;
    size_t GetPixelBytes() const;
    uint16_t GetWidth() const { return m_nWidth; }
    uint16_t GetHeight() const { return m_nHeight; }
    uint8_t GetBitsPerPixel() const { return m_nBitsPerPixel; }
    void Release();

private:
    bool m_bDemanded = false;
    uint16_t m_nWidth = 0;
    uint16_t m_nHeight = 0;
    uint8_t m_nBitsPerPixel = 0;
};

// Draws one layer of a_nPixelBytes bytes of source pixels (24 or 32 bits, source width x height)
// into the stream: the last a_nTargetHeight rows and the last W columns of the source. Nothing is
// drawn for a source smaller than the target, other pixel sizes, pixels that fall short of the
// source size, or a target side outside 1 to kMaxPictureSide.
void ComposeBMP(TBmpStream& r_stream, int32_t a_nTargetWidth, int32_t a_nTargetHeight, const uint8_t* a_pPixels,
                size_t a_nPixelBytes, int32_t a_nBitsPerPixel, int32_t a_nSourceHeight, int32_t a_nSourceWidth);

// The master palette of the icons: the engine's palette table, 256 entries of 4 bytes per row.
struct TMasterPalette {
    const uint8_t* m_pEntries = nullptr;
    size_t m_nBytes = 0;
    // The rows there are.
    uint32_t Rows() const { return static_cast<uint32_t>(m_nBytes / (256 * 4)); }
};
TMasterPalette GetMasterPalette();

// The ten palette rows of an icon's PLT layers for the item's six colours (Leather1, Leather2,
// Cloth1, Cloth2, Metal1, Metal2; null: all 0). Icons take both metals from palette 3.
void IconLayerRows(const uint8_t* a_pColors, uint16_t r_rows[10]);

// Decodes width x height PLT pixels (a_nPixelBytes bytes) into RGBA, width x height x 4 bytes
// owned by the caller; a layer above 9 gives a transparent pixel. Null when the pixels fall
// short, or when a layer row is not inside the palette (a warning names the row and the pixel,
// and r_pReported, when given, is set).
std::unique_ptr<uint8_t[]> ImageDecode(const uint8_t* a_pPixels, size_t a_nPixelBytes, uint32_t a_nWidth,
                                       uint32_t a_nHeight, const TMasterPalette& a_palette,
                                       const uint16_t a_aLayerRows[10], bool* r_pReported = nullptr);

// A PLT in the item's colours; a target side of 0 is the PLT's own. False when the PLT is missing
// or cannot be decoded (a decoding failure is reported once).
bool ComposeBMPFromPLT(TBmpStream& r_stream, const uint8_t* a_pColors, int32_t a_nTargetWidth, int32_t a_nTargetHeight,
                       const CTavString& a_sName);
// A TGA at its own pixel size; a target side of 0 is the TGA's own. False when it is missing.
bool ComposeBMPFromTGA(TBmpStream& r_stream, int32_t a_nTargetWidth, int32_t a_nTargetHeight,
                       const CTavString& a_sName);
// One armour part of an item blueprint (part indices 6, 7, 8, 14 and 15: "IPM_pelvis",
// "IPM_chest", "IPM_belt", "IPM_shor", "IPM_shol" and the part number in three digits) in its
// colours; nothing for other parts or part number 0. False when the PLT cannot be decoded.
bool ComposeArmorPartBMP(TBmpStream& r_stream, int32_t a_nPart, const TQDItem& a_item, int32_t a_nTargetWidth,
                         int32_t a_nTargetHeight);
// A TGA drawn at the target size into a new picture; a null picture when there is no such TGA.
QImage LoadTgaBitmap(int32_t a_nTargetWidth, int32_t a_nTargetHeight, const CTavString& a_sName);

// The item's inventory icon, InvSlotWidth x 32 by InvSlotHeight x 32 pixels, drawn by the base
// item's model type; a_cGender is the gender letter of gender-specific parts ('m', 'f').
void ComposeItemIcon(const TQDItem& a_item, QImage& r_bitmap, char a_cGender);
// One armour layer: "IP" + gender + "_" + part name + number in three digits, or when there is no
// such PLT "IPM_" + part name + number; nothing for part number 0.
void ComposeArmorPartIcon(const TQDItem& a_item, int32_t a_nPart, const char* a_pPartName, TBmpStream& r_stream,
                          int32_t a_nWidth, int32_t a_nHeight, char a_cGender);
// Loads the picture from the stream (a null picture for an empty stream).
void StreamToBitmap(const TBmpStream& a_stream, QImage& r_bitmap);
