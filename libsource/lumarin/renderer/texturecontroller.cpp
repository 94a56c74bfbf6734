/*
 * Animates textures at run time: a simulation makes one grey byte per texel, and the base class
 * turns that grey picture into the texture's own byte layout and uploads it. Texture-info lines
 * set the parameters first, Initialize then sizes and fills the buffers, and repeated Update calls
 * advance the picture, paced by the texture frame counter. Initialize goes through BeginInitialize
 * and sets m_bInitialized last, and Update does nothing unless IsRunnable finds the texture still
 * in the recorded size. The grey simulations end in WriteGrey; the cell automaton uploads its own
 * texels, and the tile cycler just selects a tile. Distortions share one static buffer and tovrin
 * controllers one clock, so updates have to run one after another.
 */
#include "lumarin/texturecontroller.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "lumarin/engineclock.h"
#include "lumarin/imageops.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/texture.h"
#include "lumarin/texturebudget.h"
#include "math3d/fastmath.h"
#include "platform/crtrand.h"
#include "textureinfoline.h"

namespace texturecontroller_cpp {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.2831853f;
// The longest step a simulation takes, whatever the frame took.
constexpr float kMaxTimeStep = 0.04f;
// Water and wave heights rest at 127 and are held between these two limits, 87 below and 88 above
// the rest height, so every stored height fits a grey byte.
constexpr float kLowHeight = 40.0f;
constexpr float kHighHeight = 215.0f;
constexpr float kWaterDamping = 0.025f;
constexpr float kWaterNeighbourWeight = 1.0f;
// At 0 the damping term in TovrinTextureController::Step drops out and the new height is just the
// neighbour sum less the previous height.
constexpr float kTovrinDamping = 0.0f;
// Bounds the channel tables and the four-byte texel patterns below; BeginInitialize refuses
// textures with more bytes a texel.
constexpr int32_t kMaxBytesPerPixel = 4;

// One timer and one phase for all tovrin controllers. The phase starts at -1 so that the first
// advance, (-1 + 1) % 3, lands on phase 0.
struct TovrinClock {
    float m_fTimer = 0.0f;
    int32_t m_nPhase = -1;
};

TovrinClock& SharedTovrinClock()
{
    static TovrinClock s_clock;
    return s_clock;
}

// The trailing parentheses zero the array. A count of 0 or less and a failed allocation both give
// null instead of an exception, so callers test the pointer; the caller owns the array and frees
// it with delete[].
template <class T> T* NewArray(int64_t a_nCount)
{
    return a_nCount > 0 ? new (std::nothrow) T[static_cast<size_t>(a_nCount)]() : nullptr;
}

// a mod b for a positive b, also for negative a.
int32_t Wrap(int32_t a_nValue, int32_t a_nSize)
{
    // The remainder takes the sign of the dividend in C++: -1 % 8 is -1, and adding 8 gives 7, the
    // last cell. This is what joins opposite edges of the grids.
    const int32_t l_nRest = a_nValue % a_nSize;
    return l_nRest < 0 ? l_nRest + a_nSize : l_nRest;
}

bool IsPowerOfTwo(int32_t a_n) { return a_n > 0 && (a_n & (a_n - 1)) == 0; }

// trunc(value) kept in a byte, as storing the integer would keep it; NaN and values far outside
// any grey range give 0 instead of an undefined conversion.
uint8_t TruncByte(float a_f)
{
    // Written as a negated range test because NaN fails both comparisons and so lands here too.
    // Inside the range only the low byte survives: 260.7 becomes 260 and then 4, and -1.5 becomes
    // -1 and then 255.
    if (!(a_f > -2.0e9f && a_f < 2.0e9f)) {
        return 0;
    }
    return static_cast<uint8_t>(static_cast<uint32_t>(static_cast<int32_t>(a_f)));
}

// trunc(value) modulo a_nModulo for a value of 0 or more; a value too large to be an integer
// exactly still reduces exactly, a non-finite one counts as 0.
uint32_t TruncModulo(float a_f, uint32_t a_nModulo)
{
    if (!std::isfinite(a_f) || a_f < 0.0f) {
        return 0;
    }
    // 300.9 modulo 256 gives 44. The reduction happens in float, before the conversion, so the
    // integer is sure to fit.
    return static_cast<uint32_t>(std::fmod(std::trunc(a_f), static_cast<float>(a_nModulo)));
}

// trunc(value) reduced into (-size, size), so that adding it to a coordinate cannot overflow; the
// masking that follows wraps it into the texture.
int32_t TruncOffset(float a_f, int32_t a_nSize)
{
    const float l_f = std::trunc(a_f);
    if (!std::isfinite(l_f)) {
        return 0;
    }
    // The sign is kept: -70.5 with a size of 64 becomes -70 and then -6, which the caller's mask
    // turns into column 58 when added to column 0.
    return static_cast<int32_t>(std::fmod(l_f, static_cast<float>(a_nSize)));
}

// A grid side from a texture-info line: 1 to a_nMax; other values are refused (logged), and so is
// any change once the grids exist.
void ReadGridSide(const char* a_pValue, const char* a_pKeyword, int32_t a_nMax, bool a_bStarted, const char* a_pTexture,
                  int32_t* r_pSide)
{
    int32_t l_n = 0;
    // A value that cannot be read leaves the side as it was.
    if (!txi::ReadInt(a_pValue, &l_n)) {
        return;
    }
    if (l_n < 1 || l_n > a_nMax) {
        LumLogError("Texture '%s': %s %d refused (1 to %d)", a_pTexture, a_pKeyword, l_n, a_nMax);
    } else if (a_bStarted && l_n != *r_pSide) {
        // The grids are allocated for the old sides while the sampling code reads the side fields,
        // so a change now would index past the arrays. A line repeating the current side passes
        // without a message.
        LumLogError("Texture '%s': %s %d refused, its grid runs at %d already", a_pTexture, a_pKeyword, l_n, *r_pSide);
    } else {
        *r_pSide = l_n;
    }
}

// Bilinear sample of a wrapping grid at the grid position (a_fX, a_fY): the cell is trunc(f - 0.5)
// and its weight f - cell.
float SampleGrid(const float* a_pGrid, int32_t a_nColumns, int32_t a_nRows, float a_fX, float a_fY)
{
    // The conversion cuts toward zero, so positions from 0 up to 0.5 stay in cell 0 rather than
    // going to -1. At 3.7 the cell is 3 and the weight 0.7; at 3.2 the cell is 2 and the weight
    // 1.2, which continues the line through cells 2 and 3 past cell 3. The position must be 0 or
    // more and below the number of cells.
    const int32_t cx = static_cast<int32_t>(a_fX - 0.5f);
    const int32_t cy = static_cast<int32_t>(a_fY - 0.5f);
    const float wx = a_fX - static_cast<float>(cx);
    const float wy = a_fY - static_cast<float>(cy);
    // The last column and row blend with the first ones, so the picture tiles without a seam.
    const int32_t cx1 = (cx + 1) % a_nColumns;
    const int32_t cy1 = (cy + 1) % a_nRows;
    const float* l_pRow0 = a_pGrid + static_cast<size_t>(cy) * static_cast<size_t>(a_nColumns);
    const float* l_pRow1 = a_pGrid + static_cast<size_t>(cy1) * static_cast<size_t>(a_nColumns);
    return (1.0f - wy) * ((1.0f - wx) * l_pRow0[cx] + wx * l_pRow0[cx1]) +
           wy * ((1.0f - wx) * l_pRow1[cx] + wx * l_pRow1[cx1]);
}

// Grid position of texel a_nTexel of a_nTexels along an axis of a_nCells cells; below a_nCells.
float GridPosition(int32_t a_nTexel, int32_t a_nCells, int32_t a_nTexels)
{
    // Texel 100 of 256 over 32 cells lies at 12.5. Multiplying before dividing and a texel index
    // below a_nTexels keep the result within the range SampleGrid needs.
    return static_cast<float>(a_nTexel) * static_cast<float>(a_nCells) / static_cast<float>(a_nTexels);
}

}  // namespace texturecontroller_cpp

namespace tcc = texturecontroller_cpp;

// --- keys, channel mapping and distortion
// -----------------------------------------------------------------------------

TextureController::TextureController(CLumTextureBasic* a_pTexture) : m_pTexture(a_pTexture) {}

TextureController::~TextureController()
{
    delete[] m_pSnapshot;
    m_pSnapshot = nullptr;
}

// One buffer for all controllers: the next Distort call overwrites it, so its content has to be
// used at once, and nobody may free it.
uint8_t* TextureController::GetDistortionBuffer()
{
    static uint8_t s_aBuffer[kDistortionBufferSize];
    return s_aBuffer;
}

// Returns whether the keyword belongs to the controller, not whether its value was good: a known
// keyword with an unreadable value still returns true and leaves the parameter to the txi reader.
// The water and tovrin classes ask here first and then try their own keywords.
bool TextureController::ParseLine(const char* a_pText, OpenResource* a_pSource)
{
    if (a_pText == nullptr) {
        return false;
    }
    const char* a_pLine = txi::SkipBlanks(a_pText);
    const char* l_pValue = nullptr;
    if ((l_pValue = txi::KeywordValue(a_pLine, "channelscale")) != nullptr) {
        txi::ReadList(m_channelScale, l_pValue, a_pSource, "Texture controller", "channelscale");
        return true;
    }
    if ((l_pValue = txi::KeywordValue(a_pLine, "channeltranslate")) != nullptr) {
        txi::ReadList(m_channelTranslate, l_pValue, a_pSource, "Texture controller", "channeltranslate");
        return true;
    }
    if ((l_pValue = txi::KeywordValue(a_pLine, "distort")) != nullptr) {
        txi::ReadInt(l_pValue, &m_nDistort);
        return true;
    }
    if ((l_pValue = txi::KeywordValue(a_pLine, "distortangle")) != nullptr) {
        txi::ReadInt(l_pValue, &m_nDistortAngle);
        return true;
    }
    if ((l_pValue = txi::KeywordValue(a_pLine, "distortionamplitude")) != nullptr) {
        txi::ReadFloat(l_pValue, &m_fDistortionAmplitude);
        return true;
    }
    if ((l_pValue = txi::KeywordValue(a_pLine, "speed")) != nullptr) {
        txi::ReadFloat(l_pValue, &m_fSpeed);
        return true;
    }
    static const char* const s_aScaleKeys[4] = {"channelscale0", "channelscale1", "channelscale2", "channelscale3"};
    static const char* const s_aTranslateKeys[4] = {"channeltranslate0", "channeltranslate1", "channeltranslate2",
                                                    "channeltranslate3"};
    for (int32_t k = 0; k < 4; ++k) {
        const bool l_bScale = (l_pValue = txi::KeywordValue(a_pLine, s_aScaleKeys[k])) != nullptr;
        if (!l_bScale && (l_pValue = txi::KeywordValue(a_pLine, s_aTranslateKeys[k])) == nullptr) {
            continue;
        }
        float l_f = 0.0f;
        // The negated comparison turns away NaN as well as negative numbers; the line still counts
        // as handled.
        if (!txi::ReadFloat(l_pValue, &l_f) || !(l_f >= 0.0f)) {
            return true;
        }
        List<float>& r_list = l_bScale ? m_channelScale : m_channelTranslate;
        // The first numbered entry fills an empty list with neutral values, scale 1 and translate
        // 0. So "channelscale2 0.5" on an empty list gives 1, 1, 0.5, 1.
        if (r_list.Num() == 0) {
            for (int32_t i = 0; i < 4; ++i) {
                r_list.Add(l_bScale ? 1.0f : 0.0f);
            }
        }
        // A list line may have made the list shorter: it is not extended for one entry.
        if (k < r_list.Num()) {
            r_list[k] = l_f;
        }
        return true;
    }
    return false;
}

// Distort wraps coordinates by masking with side - 1, which works for powers of two only, and
// writes into the fixed-size shared buffer. The product is taken in 64 bits so that large sides
// cannot wrap round and pass the test.
bool TextureController::CanDistort() const
{
    return tcc::IsPowerOfTwo(m_nWidth) && tcc::IsPowerOfTwo(m_nHeight) && m_nBytesPerPixel >= 1 &&
           int64_t{m_nWidth} * m_nHeight * m_nBytesPerPixel <= kDistortionBufferSize;
}

// The buffers are sized for the recorded width, height and byte count. If the texture has since
// been given another size, updates stop until Initialize runs again, instead of reading or writing
// beyond them.
bool TextureController::IsRunnable() const
{
    return m_bInitialized && m_pTexture != nullptr && m_pTexture->m_nWidth == m_nWidth &&
           m_pTexture->m_nHeight == m_nHeight && m_pTexture->m_nBytesPerPixel == m_nBytesPerPixel;
}

// Lets a controller do its work once per texture frame, however often Update is called in it. The
// counter is raised by UpdateTextureBudget, and the test is for a different value, not a larger
// one, so a counter reset to 0 is a new frame as well.
bool TextureController::AdvanceFrame()
{
    const int32_t l_nFrame = GetTextureFrameCounter();
    if (l_nFrame == m_nLastFrame) {
        return false;
    }
    m_nLastFrame = l_nFrame;
    return true;
}

// True means that the caller must build its buffers now. False covers both a texture no controller
// can run on (none, compressed, bad size) and one that is set up already in this size, so callers
// just return.
bool TextureController::BeginInitialize()
{
    CLumTextureBasic* l_pTexture = m_pTexture;
    if (l_pTexture == nullptr || l_pTexture->m_nCompressedSize != 0) {
        return false;
    }
    const int32_t l_nWidth = l_pTexture->m_nWidth;
    const int32_t l_nHeight = l_pTexture->m_nHeight;
    const int32_t l_nBytes = l_pTexture->m_nBytesPerPixel;
    if (m_bInitialized && l_nWidth == m_nWidth && l_nHeight == m_nHeight && l_nBytes == m_nBytesPerPixel) {
        return false;
    }
    if (ImageByteCount(l_nWidth, l_nHeight, l_nBytes) == 0 || l_nBytes > tcc::kMaxBytesPerPixel) {
        LumLogError("Texture '%s': no controller runs on %d x %d texels of %d bytes", l_pTexture->GetTextureName(),
                    l_nWidth, l_nHeight, l_nBytes);
        return false;
    }
    // Cleared before anything is built and set again by the subclass as its last step, so a failed
    // allocation in between leaves the controller idle and the next Initialize tries again.
    m_bInitialized = false;
    m_nWidth = l_nWidth;
    m_nHeight = l_nHeight;
    m_nBytesPerPixel = l_nBytes;
    // Distortion moves texels of the loaded image, so that image is copied here. If distortion is
    // switched on after this point there is no copy, and WriteGrey falls back to channel mapping
    // until the next setup.
    if (m_nDistort != 0) {
        SnapshotPixels();
    }
    return true;
}

void TextureController::SnapshotPixels()
{
    // Dropped first, so each early return below leaves a null snapshot, which Distort reports to
    // WriteGrey as "map the channels".
    delete[] m_pSnapshot;
    m_pSnapshot = nullptr;
    const char* l_pName = m_pTexture != nullptr ? m_pTexture->GetTextureName() : "";
    if (!CanDistort()) {
        LumLogError("Texture '%s': distortion needs power-of-two sides and at most %d bytes, not %d x %d x %d; "
                    "its channels are mapped instead",
                    l_pName, kDistortionBufferSize, m_nWidth, m_nHeight, m_nBytesPerPixel);
        return;
    }
    if (m_pTexture->m_pPixels == nullptr || m_pTexture->m_nWidth != m_nWidth || m_pTexture->m_nHeight != m_nHeight ||
        m_pTexture->m_nBytesPerPixel != m_nBytesPerPixel) {
        LumLogError("Texture '%s': no loaded pixels to distort; its channels are mapped instead", l_pName);
        return;
    }
    const size_t l_nBytes = static_cast<size_t>(TexelCount()) * static_cast<size_t>(m_nBytesPerPixel);
    m_pSnapshot = tcc::NewArray<uint8_t>(static_cast<int64_t>(l_nBytes));
    if (m_pSnapshot != nullptr) {
        std::memcpy(m_pSnapshot, m_pTexture->m_pPixels, l_nBytes);
    }
}

// Builds the picture by giving every texel the snapshot texel that its grey value points to. The
// result lies in the shared static buffer; null means that distortion is not possible here.
uint8_t* TextureController::Distort(const uint8_t* a_pGrey)
{
    if (m_pSnapshot == nullptr || a_pGrey == nullptr || !CanDistort()) {
        return nullptr;
    }
    uint8_t* l_pOut = GetDistortionBuffer();
    const int32_t W = m_nWidth;
    const int32_t H = m_nHeight;
    const size_t b = static_cast<size_t>(m_nBytesPerPixel);
    for (int32_t i = 0; i < H; ++i) {
        for (int32_t j = 0; j < W; ++j) {
            const size_t l_nTexel = static_cast<size_t>(i) * static_cast<size_t>(W) + static_cast<size_t>(j);
            const float v = static_cast<float>(a_pGrey[l_nTexel]);
            int32_t l_nColumn = 0;
            int32_t l_nRow = 0;
            if (m_nDistortAngle != 0) {
                // The factor is 2 pi / 256, so the grey value is a direction: 0 points along the
                // columns and 64 is a quarter turn. With amplitude 4 a grey of 0 gives 4 - 0.5 =
                // 3.5, about 3 columns, and no rows.
                const float a = v * 0.024543693f;
                const int32_t dx = tcc::TruncOffset(FastCos(a) * m_fDistortionAmplitude - 0.5f, W);
                const int32_t dy = tcc::TruncOffset(FastSin(a) * m_fDistortionAmplitude - 0.5f, H);
                // The offset is smaller than the side in size, so adding the side keeps the sum
                // positive before the mask wraps it.
                l_nColumn = (W + j + dx) & (W - 1);
                l_nRow = (H + i + dy) & (H - 1);
            } else {
                // 0.0078125 is 1/128, so the offset runs over about plus and minus the amplitude
                // and is the same for column and row, a shift along the diagonal. With amplitude
                // 4, grey 127 gives -0.5 and stays in place, 255 gives 3.5 and moves by 3, and 0
                // gives about -4.47 and moves by -4.
                const float l_fOffset = m_fDistortionAmplitude * (v - 127.0f) * 0.0078125f - 0.5f;
                l_nColumn = (j + tcc::TruncOffset(l_fOffset, W)) & (W - 1);
                l_nRow = (i + tcc::TruncOffset(l_fOffset, H)) & (H - 1);
            }
            const size_t l_nSource =
                static_cast<size_t>(l_nRow) * static_cast<size_t>(W) + static_cast<size_t>(l_nColumn);
            std::memcpy(l_pOut + l_nTexel * b, m_pSnapshot + l_nSource * b, b);
        }
    }
    return l_pOut;
}

// Returns a new array of the texture's byte layout that the caller must delete[], or null when
// there is no grey picture, no valid size or no memory.
uint8_t* TextureController::ApplyChannelMapping(const uint8_t* a_pGrey) const
{
    const int32_t b = m_nBytesPerPixel;
    if (a_pGrey == nullptr || TexelCount() <= 0 || b < 1 || b > tcc::kMaxBytesPerPixel) {
        return nullptr;
    }
    uint8_t* l_pOut = tcc::NewArray<uint8_t>(int64_t{TexelCount()} * b);
    if (l_pOut == nullptr) {
        return nullptr;
    }
    // Lists may be shorter than the channel count; a missing entry takes the neutral default.
    const auto l_entry = [](const List<float>& a_list, int32_t a_nIndex, float a_fDefault) {
        return a_nIndex < a_list.Num() ? a_list[a_nIndex] : a_fDefault;
    };
    // Every channel's result for every grey value: bytes for four channels, nibbles of v >> 4 for
    // the packed layouts (channels 2k and 2k + 1 in the low and high nibble of byte k).
    const bool l_bBytes = b == 4;
    // Two nibble channels a byte make at most six for three-byte texels, which fits the eight rows
    // of the table. Filling 256 entries a channel once spares the float work for each texel.
    const int32_t l_nChannels = l_bBytes ? 4 : 2 * b;
    const uint32_t l_nModulo = l_bBytes ? 256u : 16u;
    const float l_fFull = l_bBytes ? 255.0f : 15.0f;
    uint8_t l_aMap[2 * tcc::kMaxBytesPerPixel][256];
    for (int32_t k = 0; k < l_nChannels; ++k) {
        const float s = l_entry(m_channelScale, k, 1.0f);
        const float t = l_entry(m_channelTranslate, k, 0.0f);
        for (int32_t v = 0; v < 256; ++v) {
            const float x = static_cast<float>(l_bBytes ? v : v >> 4);
            uint32_t l_n = 0;
            // Sums wrap instead of saturating: with four bytes, scale 1 and translate 0.5, grey
            // 200 gives 200 + 127 = 327, stored as 71. Scale 0 removes the picture from the
            // channel, leaving the constant translate part, or 0 without one.
            if (s > 0.0f) {
                l_n = (l_n + tcc::TruncModulo(s * x, l_nModulo)) % l_nModulo;
            }
            if (t > 0.0f) {
                l_n = (l_n + tcc::TruncModulo(t * l_fFull, l_nModulo)) % l_nModulo;
            }
            l_aMap[k][v] = static_cast<uint8_t>(l_n);
        }
    }
    const int32_t l_nTexels = TexelCount();
    uint8_t* l_p = l_pOut;
    for (int32_t i = 0; i < l_nTexels; ++i) {
        const uint8_t v = a_pGrey[i];
        // Without any scale or translate entries, grey 200 in a two-byte texel has the nibble 200
        // >> 4 = 12 in all four places, so both bytes become 204.
        for (int32_t k = 0; k < b; ++k) {
            *l_p++ = l_bBytes ? l_aMap[k][v] : static_cast<uint8_t>(l_aMap[2 * k][v] | (l_aMap[2 * k + 1][v] << 4));
        }
    }
    return l_pOut;
}

// Raw mode hands over the grey picture itself, one byte a texel. Otherwise distortion is tried
// first, if it is on, and channel mapping is the fallback.
void TextureController::WriteGrey(uint8_t* a_pGrey, bool a_bRaw)
{
    if (a_bRaw) {
        m_pTexture->UploadPixels(true, a_pGrey);
        return;
    }
    if (m_nDistort != 0) {
        if (uint8_t* l_pDistorted = Distort(a_pGrey)) {
            // This is the shared buffer, so it is not freed here, unlike the mapped copy below,
            // which goes right after its upload.
            m_pTexture->UploadPixels(true, l_pDistorted);
            return;
        }
    }
    uint8_t* l_pMapped = ApplyChannelMapping(a_pGrey);
    if (l_pMapped != nullptr) {
        m_pTexture->UploadPixels(true, l_pMapped);
        delete[] l_pMapped;
    }
}

// --- water
// --------------------------------------------------------------------------------------

WaterTextureController::~WaterTextureController()
{
    delete[] m_pHeights;
    delete[] m_pNextHeights;
    delete[] m_pVelocities;
    delete[] m_pGrey;
}

bool WaterTextureController::ParseLine(const char* a_pText, OpenResource* a_pSource)
{
    if (TextureController::ParseLine(a_pText, a_pSource)) {
        return true;
    }
    const char* a_pLine = txi::SkipBlanks(a_pText);
    const char* l_pValue = nullptr;
    const char* l_pName = m_pTexture->GetTextureName();
    if ((l_pValue = txi::KeywordValue(a_pLine, "forcecyclespeed")) != nullptr) {
        txi::ReadFloat(l_pValue, &m_fForceCycleSpeed);
    } else if ((l_pValue = txi::KeywordValue(a_pLine, "anglecyclespeed")) != nullptr) {
        txi::ReadFloat(l_pValue, &m_fAngleCycleSpeed);
    } else if ((l_pValue = txi::KeywordValue(a_pLine, "waterwidth")) != nullptr) {
        // Existing height cells mean that the grids are built, which is when ReadGridSide stops
        // accepting another side.
        tcc::ReadGridSide(l_pValue, "waterwidth", kMaxGridSide, m_pHeights != nullptr, l_pName, &m_nWaterWidth);
    } else if ((l_pValue = txi::KeywordValue(a_pLine, "waterheight")) != nullptr) {
        tcc::ReadGridSide(l_pValue, "waterheight", kMaxGridSide, m_pHeights != nullptr, l_pName, &m_nWaterHeight);
    } else {
        return false;
    }
    return true;
}

// The simulation grid has its own sides, independent of the texture; only the grey picture has one
// byte per texel. The grid starts flat at 127 with zero velocities, so the first motion comes from
// the random push at the end of Step.
void WaterTextureController::Initialize()
{
    if (!BeginInitialize()) {
        return;
    }
    const int32_t l_nCells = m_nWaterWidth * m_nWaterHeight;
    delete[] m_pHeights;
    delete[] m_pNextHeights;
    delete[] m_pVelocities;
    delete[] m_pGrey;
    m_pHeights = tcc::NewArray<float>(l_nCells);
    m_pNextHeights = tcc::NewArray<float>(l_nCells);
    m_pVelocities = tcc::NewArray<float>(l_nCells);
    m_pGrey = tcc::NewArray<uint8_t>(TexelCount());
    // Arrays that were obtained stay in their fields; the next Initialize or the destructor frees
    // them, and delete[] accepts the null ones.
    if (m_pHeights == nullptr || m_pNextHeights == nullptr || m_pVelocities == nullptr || m_pGrey == nullptr) {
        LumLogError("Texture '%s': no memory for its water", m_pTexture->GetTextureName());
        return;
    }
    std::fill(m_pHeights, m_pHeights + l_nCells, 127.0f);
    m_fForcePhase = 0.0f;
    m_fAnglePhase = 0.0f;
    m_nFrameToggle = 0;
    m_bInitialized = true;
}

void WaterTextureController::Update()
{
    if (!IsRunnable() || !AdvanceFrame()) {
        return;
    }
    // The simulation runs every second frame.
    if (++m_nFrameToggle % 2 != 0) {
        return;
    }
    m_nFrameToggle = 0;
    // A frame of 0.1 s counts as 0.04 s, then scaled by the speed. The cap limits how far the
    // explicit integration can jump after a slow frame.
    Step(std::min(GetFrameTime(), tcc::kMaxTimeStep) * 1.0f * m_fSpeed);
    Sample();
    Blur(m_pGrey, m_nWidth, m_nHeight, 1);
    // A one-byte texture takes the grey as it is; wider texels go through distortion or channel
    // mapping.
    WriteGrey(m_pGrey, m_nBytesPerPixel == 1);
}

// Moves the water by a_fStep: turns the two slow cycles, computes each cell's acceleration from
// its eight neighbours, pushes one random cell and clamps the result.
void WaterTextureController::Step(float a_fStep)
{
    constexpr float kDegree = tcc::kPi / 180.0f;
    // The cycle speeds are in degrees per unit of step: a speed of 360 and a step of 0.04 turn the
    // phase by 14.4 degrees, about 0.251 radians.
    m_fForcePhase += a_fStep * m_fForceCycleSpeed * kDegree;
    if (m_fForcePhase > tcc::kTwoPi) {
        m_fForcePhase -= tcc::kTwoPi;
    }
    m_fAnglePhase += a_fStep * m_fAngleCycleSpeed * kDegree;
    if (m_fAnglePhase > tcc::kTwoPi) {
        m_fAnglePhase -= tcc::kTwoPi;
    }
    // Swings between -0.05 and 0.45.
    const float A = std::cos(m_fForcePhase) * 0.25f + 0.2f;
    // The angle used below is itself a cosine, so it swings between -1 and 1 radian rather than
    // going full circle.
    const float l_fTheta = std::cos(m_fAnglePhase);
    float K[3][3] = {{0.5f, 1.0f, 0.5f}, {1.0f, 0.0f, 1.0f}, {0.5f, 1.0f, 0.5f}};
    // The corner weights lean toward a slowly changing direction. Opposite corners are half a turn
    // apart, so their additions cancel and the nine weights keep their sum of 6 whatever the
    // phases are.
    K[0][0] += std::cos(l_fTheta - tcc::kPi / 4.0f) * A;
    K[0][2] += std::cos(l_fTheta - 3.0f * tcc::kPi / 4.0f) * A;
    K[2][2] += std::cos(l_fTheta - 5.0f * tcc::kPi / 4.0f) * A;
    K[2][0] += std::cos(l_fTheta - 7.0f * tcc::kPi / 4.0f) * A;

    const int32_t R = m_nWaterHeight;
    const int32_t C = m_nWaterWidth;
    for (int32_t r = 0; r < R; ++r) {
        for (int32_t c = 0; c < C; ++c) {
            const int32_t l_nCell = r * C + c;
            const float h = m_pHeights[l_nCell] - 127.0f;
            const float v = m_pVelocities[l_nCell];
            float l_fSum = 0.0f;
            for (int32_t dr = -1; dr <= 1; ++dr) {
                const int32_t l_nRow = tcc::Wrap(r + dr, R) * C;
                for (int32_t dc = -1; dc <= 1; ++dc) {
                    const float l_fNeighbour = m_pHeights[l_nRow + tcc::Wrap(c + dc, C)] - 127.0f;
                    l_fSum += (h - l_fNeighbour) * tcc::kWaterNeighbourWeight * K[dr + 1][dc + 1];
                }
            }
            // A cell above its neighbours is pulled down. One that is 10 above flat surroundings,
            // at rest, gets -10 * 6 = -60; with a step of 0.04 its height goes from 10 to 9.952
            // and its velocity to -2.4.
            const float l_fAcc = -l_fSum - v * tcc::kWaterDamping;
            // New heights go into a second grid because later cells still need the old height of
            // this one as a neighbour. The velocity is read by its own cell alone and can be
            // replaced in place.
            m_pNextHeights[l_nCell] = h + v * a_fStep + 0.5f * l_fAcc * a_fStep * a_fStep;
            m_pVelocities[l_nCell] = v + l_fAcc * a_fStep;
        }
    }
    // The push of 0 to 126 goes to a velocity, so it shows in the heights from the next step on.
    // The order of the three draws decides which random number serves which purpose.
    const int32_t l_nRow = qdv::CrtRand() % R;
    const int32_t l_nColumn = qdv::CrtRand() % C;
    const int32_t l_nAmount = qdv::CrtRand() % 127;
    m_pVelocities[l_nRow * C + l_nColumn] += static_cast<float>(l_nAmount);
    for (int32_t i = 0; i < R * C; ++i) {
        // m_pNextHeights holds heights relative to the rest level, m_pHeights holds them with 127
        // added. At a limit the velocity is zeroed too; otherwise the cell would go on pushing
        // against it.
        float x = m_pNextHeights[i] + 127.0f;
        if (x < tcc::kLowHeight) {
            x = tcc::kLowHeight;
            m_pVelocities[i] = 0.0f;
        }
        if (x > tcc::kHighHeight) {
            x = tcc::kHighHeight;
            m_pVelocities[i] = 0.0f;
        }
        m_pHeights[i] = x;
    }
}

void WaterTextureController::Sample()
{
    uint8_t* l_p = m_pGrey;
    for (int32_t y = 0; y < m_nHeight; ++y) {
        const float fy = tcc::GridPosition(y, m_nWaterHeight, m_nHeight);
        for (int32_t x = 0; x < m_nWidth; ++x) {
            const float fx = tcc::GridPosition(x, m_nWaterWidth, m_nWidth);
            *l_p++ = tcc::TruncByte(tcc::SampleGrid(m_pHeights, m_nWaterWidth, m_nWaterHeight, fx, fy));
        }
    }
}

// --- wave
// ---------------------------------------------------------------------------------------

WaveTextureController::~WaveTextureController()
{
    delete[] m_pCurrent;
    delete[] m_pPrevious;
    delete[] m_pGrey;
}

// The wave grid is the texture itself, one float a texel. It starts as random noise of 0 to 255
// over a previous state flat at 127; the first Update clamps the outcome.
void WaveTextureController::Initialize()
{
    if (!BeginInitialize()) {
        return;
    }
    const int32_t l_nCells = TexelCount();
    delete[] m_pCurrent;
    delete[] m_pPrevious;
    delete[] m_pGrey;
    m_pCurrent = tcc::NewArray<float>(l_nCells);
    m_pPrevious = tcc::NewArray<float>(l_nCells);
    m_pGrey = tcc::NewArray<uint8_t>(l_nCells);
    if (m_pCurrent == nullptr || m_pPrevious == nullptr || m_pGrey == nullptr) {
        LumLogError("Texture '%s': no memory for its waves", m_pTexture->GetTextureName());
        return;
    }
    for (int32_t i = 0; i < l_nCells; ++i) {
        m_pPrevious[i] = 127.0f;
        m_pCurrent[i] = static_cast<float>(qdv::CrtRand() % 256);
    }
    m_bInitialized = true;
}

void WaveTextureController::Update()
{
    if (!IsRunnable() || !AdvanceFrame()) {
        return;
    }
    // The frame time, capped at 0.04, serves as the wave's step ratio; m_fSpeed plays no part
    // here.
    const float l_fLambda = std::min(GetFrameTime(), tcc::kMaxTimeStep) * 1.0f;
    const float l_fEdge = l_fLambda * l_fLambda;
    // The four edge weights and the centre add up to 2, and the previous height is taken off once,
    // so a flat surface at 127 stays there: 254 - 127. At 0.04 an edge weighs 0.0016 and the
    // centre 1.9936.
    const float l_fCentre = 2.0f - 4.0f * l_fEdge;
    const int32_t W = m_nWidth;
    const int32_t H = m_nHeight;
    for (int32_t r = 0; r < H; ++r) {
        const float* l_pUp = m_pCurrent + tcc::Wrap(r - 1, H) * W;
        const float* l_pRow = m_pCurrent + r * W;
        const float* l_pDown = m_pCurrent + tcc::Wrap(r + 1, H) * W;
        for (int32_t c = 0; c < W; ++c) {
            const int32_t l_nLeft = tcc::Wrap(c - 1, W);
            const int32_t l_nRight = tcc::Wrap(c + 1, W);
            const float l_fNext = l_fEdge * l_pUp[c] + l_fEdge * l_pRow[l_nLeft] + l_fCentre * l_pRow[c] +
                                  l_fEdge * l_pRow[l_nRight] + l_fEdge * l_pDown[c] - m_pPrevious[r * W + c];
            // The new height may overwrite the previous one because no other cell reads it. After
            // the loop m_pPrevious holds the new state, so the swap gives both names their meaning
            // again.
            m_pPrevious[r * W + c] = l_fNext;
        }
    }
    std::swap(m_pCurrent, m_pPrevious);
    const int32_t l_nRow = qdv::CrtRand() % H;
    const int32_t l_nColumn = qdv::CrtRand() % W;
    const int32_t l_nAmount = qdv::CrtRand() % 32;
    // The next step subtracts the previous height, so adding up to 31 here pushes that cell down
    // one step later.
    m_pPrevious[l_nRow * W + l_nColumn] += static_cast<float>(l_nAmount);
    for (int32_t i = 0; i < W * H; ++i) {
        // The clamped value is stored back, not just drawn, so the next step starts from it. It
        // also means TruncByte never has to wrap here.
        m_pCurrent[i] = std::clamp(m_pCurrent[i], tcc::kLowHeight, tcc::kHighHeight);
        m_pGrey[i] = tcc::TruncByte(m_pCurrent[i]);
    }
    // Bump maps take the grey picture directly as their pixels.
    WriteGrey(m_pGrey, m_pTexture->IsBumpMap());
}

// --- tovrin
// -------------------------------------------------------------------------------------

TovrinTextureController::TovrinTextureController(CLumTextureBasic* a_pTexture) : TextureController(a_pTexture)
{
    // A frame counter of 0 must count as a new frame for the first update.
    m_nLastFrame = -1;
}

TovrinTextureController::~TovrinTextureController()
{
    delete[] m_pNext;
    delete[] m_pCurrent;
    delete[] m_pPrevious;
    delete[] m_pGrey;
}

void TovrinTextureController::ResetSharedClock() { tcc::SharedTovrinClock() = tcc::TovrinClock{}; }

int32_t TovrinTextureController::GetSharedPhase() { return tcc::SharedTovrinClock().m_nPhase; }

bool TovrinTextureController::ParseLine(const char* a_pText, OpenResource* a_pSource)
{
    if (TextureController::ParseLine(a_pText, a_pSource)) {
        return true;
    }
    const char* a_pLine = txi::SkipBlanks(a_pText);
    const char* l_pValue = nullptr;
    const char* l_pName = m_pTexture->GetTextureName();
    if ((l_pValue = txi::KeywordValue(a_pLine, "tovrinwidth")) != nullptr) {
        tcc::ReadGridSide(l_pValue, "tovrinwidth", kMaxGridSide, m_pCurrent != nullptr, l_pName, &m_nGridWidth);
    } else if ((l_pValue = txi::KeywordValue(a_pLine, "tovrinheight")) != nullptr) {
        tcc::ReadGridSide(l_pValue, "tovrinheight", kMaxGridSide, m_pCurrent != nullptr, l_pName, &m_nGridHeight);
    } else {
        return false;
    }
    return true;
}

// Fills the grid with a ring: the distance from the centre is 0 in the middle and 1 at the edge's
// midpoint, and sin((1 - f) * pi) * 127 gives 0 at the centre, 127 at distance 0.5, 0 at 1 and
// negative values in the corners. Heights are centred on 0 here, unlike the water and wave grids.
void TovrinTextureController::Initialize()
{
    if (!BeginInitialize()) {
        return;
    }
    const int32_t GW = m_nGridWidth;
    const int32_t GH = m_nGridHeight;
    delete[] m_pNext;
    delete[] m_pCurrent;
    delete[] m_pPrevious;
    delete[] m_pGrey;
    m_pNext = tcc::NewArray<float>(GW * GH);
    m_pCurrent = tcc::NewArray<float>(GW * GH);
    m_pPrevious = tcc::NewArray<float>(GW * GH);
    m_pGrey = tcc::NewArray<uint8_t>(TexelCount());
    if (m_pNext == nullptr || m_pCurrent == nullptr || m_pPrevious == nullptr || m_pGrey == nullptr) {
        LumLogError("Texture '%s': no memory for its ripples", m_pTexture->GetTextureName());
        return;
    }
    m_fBlend = 0.0f;
    for (int32_t i = 0; i < GH; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(GH) * 2.0f - 1.0f;
        for (int32_t j = 0; j < GW; ++j) {
            const float w = static_cast<float>(j) / static_cast<float>(GW) * 2.0f - 1.0f;
            const float f = std::sqrt(u * u + w * w);
            m_pPrevious[i * GW + j] = 0.0f;
            m_pCurrent[i * GW + j] = std::sin((1.0f - f) * tcc::kPi) * 127.0f;
        }
    }
    // Two steps put simulated states into both grids that SampleRows blends. Step needs just the
    // grids, so it can run before m_bInitialized is set.
    Step();
    Step();
    m_bInitialized = true;
}

void TovrinTextureController::Step()
{
    const int32_t GW = m_nGridWidth;
    const int32_t GH = m_nGridHeight;
    if (m_pCurrent == nullptr) {
        return;
    }
    // The position is drawn before the loop, and the strength inside it when that cell comes up,
    // so a step takes three random numbers in this order: column, row, strength.
    const int32_t l_nColumn = qdv::CrtRand() % GW;
    const int32_t l_nRow = qdv::CrtRand() % GH;
    for (int32_t i = 0; i < GH; ++i) {
        const float* l_pUp = m_pCurrent + tcc::Wrap(i - 1, GH) * GW;
        const float* l_pRow = m_pCurrent + i * GW;
        const float* l_pDown = m_pCurrent + tcc::Wrap(i + 1, GH) * GW;
        for (int32_t j = 0; j < GW; ++j) {
            // Half the sum of four neighbours less the cell's previous height: neighbours at 20
            // and a previous 10 give 40 - 10 = 30. Edges wrap to the opposite side.
            const float l_fAverage =
                (l_pRow[tcc::Wrap(j - 1, GW)] + l_pRow[tcc::Wrap(j + 1, GW)] + l_pUp[j] + l_pDown[j]) * 0.5f;
            float l_fNew =
                (1.0f - tcc::kTovrinDamping) * (l_fAverage - m_pPrevious[i * GW + j]) + tcc::kTovrinDamping * l_pRow[j];
            if (i == l_nRow && j == l_nColumn) {
                l_fNew += static_cast<float>(qdv::CrtRand() % 256 - 128);
            }
            // Clamped with the offset of 127 that SampleRows adds later, so stored heights stay
            // between -127 and 128.
            m_pNext[i * GW + j] = std::clamp(l_fNew + 127.0f, 0.0f, 255.0f) - 127.0f;
        }
    }
    // The current state must be saved as the previous one before the new state replaces it.
    std::memcpy(m_pPrevious, m_pCurrent, sizeof(float) * static_cast<size_t>(GW * GH));
    std::memcpy(m_pCurrent, m_pNext, sizeof(float) * static_cast<size_t>(GW * GH));
}

// Spreads one new picture over three phases to keep the cost of a frame low: sample the upper
// half, sample the lower half, upload. Timer and phase are shared, so the controller whose call
// carries the timer past kStepPeriod does the next phase, on its own texture.
void TovrinTextureController::Update()
{
    if (!IsRunnable()) {
        return;
    }
    tcc::TovrinClock& r_clock = tcc::SharedTovrinClock();
    r_clock.m_fTimer += GetFrameTime();
    if (!(r_clock.m_fTimer > kStepPeriod)) {
        return;
    }
    // Takes off all whole periods at once and keeps the rest, so a long frame leads to one phase,
    // not a burst. This comes before the frame test, so the period is used up even if this
    // controller has already worked in this frame.
    r_clock.m_fTimer -= std::floor(r_clock.m_fTimer / kStepPeriod) * kStepPeriod;
    if (!AdvanceFrame()) {
        return;
    }
    r_clock.m_nPhase = (r_clock.m_nPhase + 1) % 3;
    const float ft = GetFrameTime();
    switch (r_clock.m_nPhase) {
    // The blend and the grids change in this phase alone, so the lower half sampled in phase 1
    // uses the values set here. One step is made however far the blend ran over: 1.2 goes on as
    // 0.2.
    case 0:
        m_fBlend += ft * m_fSpeed * 1.5f;
        if (m_fBlend > 1.0f) {
            Step();
            // Down by whole steps to (0, 1]; an endless blend starts again at 0.
            m_fBlend = std::isfinite(m_fBlend) ? m_fBlend - std::ceil(m_fBlend - 1.0f) : 0.0f;
        }
        // For an odd height the lower half gets the extra row: 5 rows split into 0 to 1 and 2 to
        // 4.
        SampleRows(0, m_nHeight / 2);
        break;
    case 1:
        SampleRows(m_nHeight / 2, m_nHeight);
        break;
    default:
        WriteGrey(m_pGrey, m_pTexture->IsBumpMap());
        break;
    }
}

// Fills the rows from a_nFirst up to but not including a_nEnd with a blend of the two latest
// states, 0 showing the previous and 1 the current one, and adds 127 to bring the centred heights
// into the grey range.
void TovrinTextureController::SampleRows(int32_t a_nFirst, int32_t a_nEnd)
{
    for (int32_t y = a_nFirst; y < a_nEnd; ++y) {
        const float fy = tcc::GridPosition(y, m_nGridHeight, m_nHeight);
        uint8_t* l_p = m_pGrey + static_cast<size_t>(y) * static_cast<size_t>(m_nWidth);
        for (int32_t x = 0; x < m_nWidth; ++x) {
            const float fx = tcc::GridPosition(x, m_nGridWidth, m_nWidth);
            const float l_fPrevious = tcc::SampleGrid(m_pPrevious, m_nGridWidth, m_nGridHeight, fx, fy);
            const float l_fCurrent = tcc::SampleGrid(m_pCurrent, m_nGridWidth, m_nGridHeight, fx, fy);
            *l_p++ = tcc::TruncByte((1.0f - m_fBlend) * l_fPrevious + m_fBlend * l_fCurrent + 127.0f);
        }
    }
}

// --- perlin
// -------------------------------------------------------------------------------------

PerlinTextureController::~PerlinTextureController()
{
    delete[] m_pNoiseA;
    delete[] m_pNoiseB;
    delete[] m_pGrey;
}

// Fills a square picture with the sum of several noise layers, each with twice the side and half
// the strength of the one before it.
void PerlinTextureController::GenerateNoise(uint8_t* r_pBuffer, int32_t a_nSide)
{
    if (r_pBuffer == nullptr || a_nSide < 1) {
        return;
    }
    int32_t l_nOctaves = 1;
    // Adds layers as long as their side fits the picture: 256 gives seven, with sides 4 to 256,
    // and a side below 8 gives one. A 32-bit side cannot lead to more than 29, so the array of 32
    // holds them all.
    while ((int64_t{4} << l_nOctaves) <= a_nSide) {
        ++l_nOctaves;
    }
    uint8_t* l_apOctaves[32] = {};
    bool l_bMade = true;
    for (int32_t o = 0; o < l_nOctaves; ++o) {
        l_apOctaves[o] = MakeNoise(4 << o, std::ldexp(1.0f, -o));
        // If one layer is missing, the whole picture becomes an even 127 instead of reading a null
        // layer; the loop at the end still frees those that were made.
        l_bMade = l_bMade && l_apOctaves[o] != nullptr;
    }
    const float l_fSide = static_cast<float>(a_nSide);
    for (int32_t k = 0; k < a_nSide; ++k) {
        for (int32_t l = 0; l < a_nSide; ++l) {
            r_pBuffer[static_cast<size_t>(k) * static_cast<size_t>(a_nSide) + static_cast<size_t>(l)] =
                l_bMade
                    ? SampleOctaves(l_apOctaves, static_cast<float>(k), static_cast<float>(l), 4, l_nOctaves, l_fSide)
                    : uint8_t{127};
        }
    }
    for (int32_t o = 0; o < l_nOctaves; ++o) {
        delete[] l_apOctaves[o];
    }
}

void PerlinTextureController::Initialize()
{
    if (!BeginInitialize()) {
        return;
    }
    // The noise is made for one side length and written as a square of it. A refused texture stays
    // uninitialized, so each further Initialize call gets here and logs again.
    if (m_nWidth != m_nHeight) {
        LumLogError("Texture '%s': perlin noise needs a square texture, not %d x %d", m_pTexture->GetTextureName(),
                    m_nWidth, m_nHeight);
        return;
    }
    delete[] m_pNoiseA;
    delete[] m_pNoiseB;
    delete[] m_pGrey;
    m_pNoiseA = tcc::NewArray<uint8_t>(TexelCount());
    m_pNoiseB = tcc::NewArray<uint8_t>(TexelCount());
    m_pGrey = tcc::NewArray<uint8_t>(TexelCount());
    if (m_pNoiseA == nullptr || m_pNoiseB == nullptr || m_pGrey == nullptr) {
        LumLogError("Texture '%s': no memory for its noise", m_pTexture->GetTextureName());
        return;
    }
    m_fFade = 0.0f;
    GenerateNoise(m_pNoiseA, m_nWidth);
    GenerateNoise(m_pNoiseB, m_nWidth);
    m_bInitialized = true;
}

void PerlinTextureController::Update()
{
    if (!IsRunnable() || !AdvanceFrame()) {
        return;
    }
    // The fade gains 4 a second, so one picture turns into the next in a quarter of a second;
    // m_fSpeed is not used.
    m_fFade += GetFrameTime() * 4.0f;
    if (m_fFade > 1.0f) {
        // The picture just reached becomes the start of the next fade, so there is no visible
        // jump, and a fresh one becomes the target. A fade of 1.2 goes on at 0.2; one of 2.5 still
        // makes a single new picture and goes on at 0.5.
        std::memcpy(m_pNoiseA, m_pNoiseB, static_cast<size_t>(TexelCount()));
        GenerateNoise(m_pNoiseB, m_nWidth);
        // Down by whole steps to [0, 1); an endless fade starts again at 0.
        m_fFade = std::isfinite(m_fFade) ? m_fFade - std::floor(m_fFade) : 0.0f;
    }
    const int32_t l_nTexels = TexelCount();
    for (int32_t i = 0; i < l_nTexels; ++i) {
        m_pGrey[i] = tcc::TruncByte((1.0f - m_fFade) * static_cast<float>(m_pNoiseA[i]) +
                                    m_fFade * static_cast<float>(m_pNoiseB[i]));
    }
    WriteGrey(m_pGrey, false);
}

// --- life
// ---------------------------------------------------------------------------------------

LifeTextureController::~LifeTextureController() { delete[] m_pCells; }

// Starts a random pattern in which the first byte of a texel marks a live cell. The draw is above
// 60 for 39 of 100 remainders, so about two cells in five live. Just as many pattern bytes are
// copied as a texel has, so the 255 in the fourth byte reaches four-byte textures alone.
void LifeTextureController::Initialize()
{
    if (!BeginInitialize()) {
        return;
    }
    const size_t b = static_cast<size_t>(m_nBytesPerPixel);
    const int32_t l_nTexels = TexelCount();
    delete[] m_pCells;
    m_pCells = tcc::NewArray<uint8_t>(int64_t{l_nTexels} * m_nBytesPerPixel);
    if (m_pCells == nullptr) {
        LumLogError("Texture '%s': no memory for its cells", m_pTexture->GetTextureName());
        return;
    }
    // Without loaded pixels (a texture that got its controller after its load) the pattern goes
    // into the cells only; the first generation uploads it.
    uint8_t* l_pPixels = m_pTexture->m_pPixels;
    for (int32_t i = 0; i < l_nTexels; ++i) {
        uint8_t l_aPattern[4] = {0, 0, 0, 255};
        if (qdv::CrtRand() % 100 > 60) {
            l_aPattern[0] = 255;
        }
        std::memcpy(m_pCells + static_cast<size_t>(i) * b, l_aPattern, b);
        if (l_pPixels != nullptr) {
            std::memcpy(l_pPixels + static_cast<size_t>(i) * b, l_aPattern, b);
        }
    }
    m_bInitialized = true;
}

void LifeTextureController::Update()
{
    if (!IsRunnable()) {
        return;
    }
    const int32_t l_nFrame = GetTextureFrameCounter();
    // A generation comes at the earliest five texture frames after the last one, counted here
    // instead of through AdvanceFrame. The sum is taken in 64 bits so that it cannot overflow near
    // the end of the counter's range.
    if (int64_t{l_nFrame} < int64_t{m_nLastFrame} + 5) {
        return;
    }
    m_nLastFrame = l_nFrame;
    const int32_t W = m_nWidth;
    const int32_t H = m_nHeight;
    const int32_t b = m_nBytesPerPixel;
    const size_t l_nBytes = static_cast<size_t>(TexelCount()) * static_cast<size_t>(b);
    uint8_t* l_pOld = tcc::NewArray<uint8_t>(static_cast<int64_t>(l_nBytes));
    uint8_t* l_pUpload = tcc::NewArray<uint8_t>(static_cast<int64_t>(l_nBytes));
    // Out of memory skips this generation; the frame is already noted, so the next try comes five
    // frames later.
    if (l_pOld == nullptr || l_pUpload == nullptr) {
        delete[] l_pOld;
        delete[] l_pUpload;
        return;
    }
    // Neighbours must be judged by the old generation while m_pCells is overwritten in place.
    std::memcpy(l_pOld, m_pCells, l_nBytes);
    const auto l_alive = [&](int32_t r, int32_t c) {
        return l_pOld[(static_cast<size_t>(tcc::Wrap(r, H)) * static_cast<size_t>(W) +
                       static_cast<size_t>(tcc::Wrap(c, W))) *
                      static_cast<size_t>(b)] != 0;
    };
    for (int32_t r = 0; r < H; ++r) {
        for (int32_t c = 0; c < W; ++c) {
            int32_t l_nLive = 0;
            for (int32_t dr = -1; dr <= 1; ++dr) {
                for (int32_t dc = -1; dc <= 1; ++dc) {
                    l_nLive += (dr != 0 || dc != 0) && l_alive(r + dr, c + dc) ? 1 : 0;
                }
            }
            const size_t l_nAt =
                (static_cast<size_t>(r) * static_cast<size_t>(W) + static_cast<size_t>(c)) * static_cast<size_t>(b);
            const bool l_bWasAlive = l_pOld[l_nAt] != 0;
            // The rule of Conway's Game of Life: three live neighbours give a live cell, two keep
            // a live one alive, and anything else leaves it dead. Edges wrap round.
            const bool l_bAlive = l_nLive == 3 || (l_bWasAlive && l_nLive == 2);
            // The third byte is a memory of the cell's past. A live cell raises it by 4 a
            // generation up to 255, together with the second byte; a cell that dies gets 128,
            // which then falls by 4 and is gone after 32 generations. Texels below three bytes
            // have no room for it.
            const int32_t l_nThird = b >= 3 ? l_pOld[l_nAt + 2] : 0;
            uint8_t l_aBytes[4] = {0, 0, 0, 255};
            if (l_bAlive) {
                const uint8_t g = b < 3 ? 0 : static_cast<uint8_t>(std::min(l_nThird + 4, 255));
                l_aBytes[0] = 255;
                l_aBytes[1] = g;
                l_aBytes[2] = g;
            } else {
                l_aBytes[2] = l_bWasAlive ? 128 : static_cast<uint8_t>(std::max(l_nThird - 4, 0));
            }
            std::memcpy(m_pCells + l_nAt, l_aBytes, static_cast<size_t>(b));
        }
    }
    delete[] l_pOld;
    // The texture is given a copy, so m_pCells stays the state of the next generation whatever the
    // upload does with its buffer.
    std::memcpy(l_pUpload, m_pCells, l_nBytes);
    m_pTexture->UploadPixels(true, l_pUpload);
    delete[] l_pUpload;
}

// --- cycle
// --------------------------------------------------------------------------------------

bool CycleTIDTextureController::ParseLine(const char* a_pText, OpenResource* a_pSource)
{
    if (a_pText == nullptr) {
        return false;
    }
    const char* l_pValue = txi::KeywordValue(txi::SkipBlanks(a_pText), "fps");
    if (l_pValue == nullptr) {
        return TextureController::ParseLine(a_pText, a_pSource);
    }
    float l_f = 0.0f;
    if (txi::ReadFloat(l_pValue, &l_f)) {
        // Update divides by this rate, so zero, negative, infinite and NaN values are refused and
        // the old rate stays.
        if (l_f > 0.0f && std::isfinite(l_f)) {
            m_fFramesPerSecond = l_f;
        } else {
            LumLogError("Texture '%s': fps %g refused (above 0)", m_pTexture->GetTextureName(), double(l_f));
        }
    }
    return true;
}

// There are no buffers to build: recording the texture's size is all the setup needed.
void CycleTIDTextureController::Initialize()
{
    if (BeginInitialize()) {
        m_bInitialized = true;
    }
}

void CycleTIDTextureController::Update()
{
    if (!IsRunnable() || !AdvanceFrame()) {
        return;
    }
    m_fAccumulator += GetFrameTime();
    // At 10 frames a second the limit is 0.1 s: with frames of 0.03 s the fourth one, at 0.12 s,
    // changes the tile. The surplus is dropped with the reset, so a slow frame moves on by one
    // tile and the set rate is an upper limit.
    if (1.0f / m_fFramesPerSecond >= m_fAccumulator) {
        return;
    }
    m_fAccumulator = 0.0f;
    // An empty tile grid must return here, before the count is used as a divisor.
    const int32_t l_nTiles = int32_t{m_pTexture->m_nNumX} * m_pTexture->m_nNumY;
    if (l_nTiles < 1) {
        return;
    }
    // After the last tile comes tile 0, and an index left over from a larger grid is brought back
    // into range.
    m_nCurrentTile = (m_nCurrentTile + 1) % l_nTiles;
    m_pTexture->SelectTile(m_nCurrentTile);
}
