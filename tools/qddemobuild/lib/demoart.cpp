/*
 * Draws textures, models, load screens, icons and portrait heads by arithmetic alone and returns
 * them as strings, without touching a disk. A texture is a colour function over texel coordinates,
 * whose results go through SetPixel into a pixel buffer and from there to TgaFromRows. A model is
 * gathered in a ModelText, a list of named nodes with meshes put together from blocks, cylinders
 * and ellipsoids, along with keyed animations, and Write turns the whole into text at the end.
 * Nodes, parents and animation keys find one another by name, so a joint has to be renamed in the
 * skeleton, the poses and kJoints together. Chance comes from Hash with fixed seeds, and no state
 * outlives a call.
 */
#include "qddemobuild/demoart.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace qdv::demobuild {

namespace demoart_detail {

constexpr float kPi = 3.14159265358979f;
// Stones and ValueNoise measure their patterns against this size, so a shader tiles over 128
// texels and not over another picture size. Coordinates handed to a shader belong in 0 to 127.
constexpr int32_t kTextureSize = 128;

// ---- Noise: a hashed lattice, so that a texture is the same on every build and machine.

uint32_t Hash(int32_t a_nX, int32_t a_nY, uint32_t a_nSeed)
{
    // The casts to unsigned make negative coordinates and overflow wrap in a defined way. The
    // shifts and the second multiplication then carry high bits down, which matters because
    // callers use the low 24 bits or the low byte.
    uint32_t h = static_cast<uint32_t>(a_nX) * 374761393u + static_cast<uint32_t>(a_nY) * 668265263u + a_nSeed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

float Random01(int32_t a_nX, int32_t a_nY, uint32_t a_nSeed)
{
    // A float holds integers up to 24 bits exactly, so the masked value and its divisor are both
    // exact. The result runs from 0 to 1 with both ends included.
    return static_cast<float>(Hash(a_nX, a_nY, a_nSeed) & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

// Maps 0 to 0 and 1 to 1 with a slope of zero at both ends, so neighbouring noise cells meet
// without a crease. For example t = 0.25 gives 0.0625 * 2.5 = 0.156. It expects t within 0 to 1.
float Smooth(float t)
{
    return t * t * (3.0f - 2.0f * t);
}

// Value noise of lattice period a_nPeriod cells over a picture of kTextureSize texels: it tiles.
float ValueNoise(float a_fX, float a_fY, int32_t a_nPeriod, uint32_t a_nSeed)
{
    const float l_fScale = static_cast<float>(a_nPeriod) / static_cast<float>(kTextureSize);
    const float x = a_fX * l_fScale;
    const float y = a_fY * l_fScale;
    // floor, unlike a plain cast, rounds negative positions down, so the fraction left for Smooth
    // stays within 0 to 1.
    const int32_t x0 = static_cast<int32_t>(std::floor(x));
    const int32_t y0 = static_cast<int32_t>(std::floor(y));
    const float fx = Smooth(x - static_cast<float>(x0));
    const float fy = Smooth(y - static_cast<float>(y0));
    // Wrapping the lattice index is what makes the noise tile. With period 4 a cell is 32 texels
    // wide, so x = 100 lies at 3.125 between points 3 and 4, and point 4 wraps to 0, the value the
    // next copy starts with. Adding the period before the second remainder keeps negative indices
    // in range. The period must not be zero.
    const auto l_at = [&](int32_t i, int32_t j) {
        return Random01(((i % a_nPeriod) + a_nPeriod) % a_nPeriod, ((j % a_nPeriod) + a_nPeriod) % a_nPeriod, a_nSeed);
    };
    const float a = l_at(x0, y0) + (l_at(x0 + 1, y0) - l_at(x0, y0)) * fx;
    const float b = l_at(x0, y0 + 1) + (l_at(x0 + 1, y0 + 1) - l_at(x0, y0 + 1)) * fx;
    return a + (b - a) * fy;
}

// Octaves of value noise, 0 to 1 about 0.5.
float Fbm(float a_fX, float a_fY, int32_t a_nPeriod, int a_nOctaves, uint32_t a_nSeed)
{
    float l_fSum = 0.0f;
    float l_fAmplitude = 0.5f;
    float l_fTotal = 0.0f;
    for (int i = 0; i < a_nOctaves; ++i) {
        // Each octave doubles the lattice and halves the weight, and has a seed of its own so that
        // the layers don't line up. The finest lattice should not pass 128 cells, one a texel:
        // period 8 with five octaves reaches exactly that.
        l_fSum += ValueNoise(a_fX, a_fY, a_nPeriod << i, a_nSeed + static_cast<uint32_t>(i) * 101u) * l_fAmplitude;
        l_fTotal += l_fAmplitude;
        l_fAmplitude *= 0.5f;
    }
    // Dividing by the weights used keeps the sum within 0 to 1 whatever the octave count: four
    // octaves weigh 0.9375 together. At least one octave is needed, or this divides zero by zero.
    return l_fSum / l_fTotal;
}

// Channels run from 0 to 255 as floats and may go beyond while shades are multiplied; Byte clamps
// them when a pixel is stored.
struct Colour {
    float r;
    float g;
    float b;
};

Colour Mix(const Colour& a, const Colour& b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Colour Scale(const Colour& a, float f)
{
    return {a.r * f, a.g * f, a.b * f};
}

uint8_t Byte(float a_fValue)
{
    // Rounding and clamping happen while the value is still an int, since narrowing first would
    // wrap: 300 becomes 255 here and not 44.
    return static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(a_fValue)), 0, 255));
}

// An opaque pixel of a picture a_nWidth pixels wide, four bytes a pixel (red, green, blue, alpha).
void SetPixel(std::vector<uint8_t>& r_aPixels, int32_t a_nWidth, int32_t x, int32_t y, const Colour& c)
{
    // The index is not checked, so x must be below the width and the buffer must hold the row. In
    // a picture 128 wide, x = 2, y = 1 starts at byte (128 + 2) * 4 = 520. The casts widen before
    // multiplying, which keeps large pictures from overflowing an int.
    uint8_t* p = r_aPixels.data() + (static_cast<size_t>(y) * static_cast<size_t>(a_nWidth) + static_cast<size_t>(x)) * 4;
    p[0] = Byte(c.r);
    p[1] = Byte(c.g);
    p[2] = Byte(c.b);
    p[3] = 255;
}

using Shader = std::function<Colour(int32_t, int32_t)>;

// The pattern of a shader, each channel scaled so that its mean is the given grey.
std::string Picture(int32_t a_nSize, const Shader& a_shader, float a_fMean)
{
    // Two passes are needed, as the scale depends on the sum over the whole picture. The shader
    // therefore runs once for each texel and its results are kept until the second pass.
    std::vector<Colour> l_texels;
    Colour l_sum{0, 0, 0};
    for (int32_t y = 0; y < a_nSize; ++y) {
        for (int32_t x = 0; x < a_nSize; ++x) {
            l_texels.push_back(a_shader(x, y));
            l_sum = {l_sum.r + l_texels.back().r, l_sum.g + l_texels.back().g, l_sum.b + l_texels.back().b};
        }
    }
    const float l_fCount = static_cast<float>(l_texels.size());
    // The factor is the wanted mean over the actual one: a channel that averages 115 is doubled to
    // reach 230. Each channel has its own factor, so the overall tint of a shader cancels out and
    // just its variation is left. The lower bound of 1 avoids a division by zero for a channel
    // that is black all over. Texels pushed past 255 are clipped in SetPixel.
    const Colour l_scale{a_fMean * l_fCount / std::max(1.0f, l_sum.r), a_fMean * l_fCount / std::max(1.0f, l_sum.g),
                         a_fMean * l_fCount / std::max(1.0f, l_sum.b)};
    std::vector<uint8_t> l_aPixels(static_cast<size_t>(a_nSize) * static_cast<size_t>(a_nSize) * 4);
    for (int32_t y = 0; y < a_nSize; ++y) {
        for (int32_t x = 0; x < a_nSize; ++x) {
            const Colour& t = l_texels[static_cast<size_t>(y) * static_cast<size_t>(a_nSize) + static_cast<size_t>(x)];
            SetPixel(l_aPixels, a_nSize, x, y, Colour{t.r * l_scale.r, t.g * l_scale.g, t.b * l_scale.b});
        }
    }
    return TgaFromRows(a_nSize, a_nSize, l_aPixels);
}

// Stones laid in courses: the stone a texel lies in, how far it is from the stone's edge (texels),
// and the stone's own number. Every other course is shifted by half a stone; the jitter of each
// joint comes from the seed, and the pattern tiles since the counts divide the picture.
struct StoneCell {
    // Distance in texels to the nearest side of the stone, 0 right at a joint. Shaders compare it
    // with small limits to paint mortar and a darker rim.
    float edge;
    // A hash and not a running index: shaders take its low byte as the tint of the whole stone.
    uint32_t id;
};

StoneCell Stones(int32_t a_nX, int32_t a_nY, int32_t a_nColumns, int32_t a_nCourses, uint32_t a_nSeed)
{
    const float l_fCourse = static_cast<float>(kTextureSize) / static_cast<float>(a_nCourses);
    const float l_fWidth = static_cast<float>(kTextureSize) / static_cast<float>(a_nColumns);
    const int32_t l_nCourse = static_cast<int32_t>(static_cast<float>(a_nY) / l_fCourse);
    // Odd courses start half a stone further along. An even number of courses keeps this
    // alternation intact where the picture repeats from bottom to top; the callers use 4 and 8.
    const float l_fShift = (l_nCourse % 2 == 1) ? l_fWidth * 0.5f : 0.0f;
    // The wrap brings a shifted texel back into the picture. In a wall of 4 columns and 8 courses,
    // stones are 32 by 16: texel (120, 20) lies in course 1, shifts by 16 to 136, wraps to 8 and
    // so starts in stone 0.
    const float l_fX = std::fmod(static_cast<float>(a_nX) + l_fShift, static_cast<float>(kTextureSize));
    int32_t l_nStone = static_cast<int32_t>(l_fX / l_fWidth);
    // Each joint moves a little off its place.
    const auto l_joint = [&](int32_t i) {
        // The jitter is at most a fifth of a stone to either side, since a random number less 0.5
        // is multiplied by 0.4. Wrapping the index gives joint 0 and joint a_nColumns the same
        // offset, so the pattern closes at the picture's edge.
        return static_cast<float>(i) * l_fWidth +
               (Random01(((i % a_nColumns) + a_nColumns) % a_nColumns, l_nCourse, a_nSeed) - 0.5f) * l_fWidth * 0.4f;
    };
    // The index was worked out from the unmoved joints and may be one stone off. As no joint moves
    // more than 0.2 of a width, a single step to either side is enough; a jitter of half a width
    // or more would need a search.
    if (l_fX < l_joint(l_nStone)) {
        --l_nStone;
    } else if (l_fX >= l_joint(l_nStone + 1)) {
        ++l_nStone;
    }
    const float l_fLeft = l_fX - l_joint(l_nStone);
    const float l_fRight = l_joint(l_nStone + 1) - l_fX;
    const float l_fY = static_cast<float>(a_nY) - static_cast<float>(l_nCourse) * l_fCourse;
    const float l_fEdge = std::min({l_fLeft, l_fRight, l_fY, l_fCourse - l_fY});
    // The step above can leave -1 or a_nColumns, which name the stone cut by the picture's edge.
    // Wrapping gives both halves one number, hence one tint. The seed is moved by 7 so that the
    // tint does not follow the jitter of the joint.
    const int32_t l_nWrapped = ((l_nStone % a_nColumns) + a_nColumns) % a_nColumns;
    return {l_fEdge, Hash(l_nWrapped, l_nCourse, a_nSeed + 7u)};
}

Colour Grass(int32_t x, int32_t y)
{
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    const float l_fPatch = Fbm(fx, fy, 4, 4, 11u);
    // Three rows share one random value, which makes vertical streaks one texel wide and three
    // high. The value then shifts the brightness between 0.82 and 1.18.
    const float l_fBlade = Random01(x, y / 3, 12u);
    Colour c = Mix(Colour{52, 92, 34}, Colour{96, 138, 52}, l_fPatch);
    c = Scale(c, 0.82f + 0.36f * l_fBlade);
    // A few dry straws.
    if (Random01(x / 2, y / 5, 13u) > 0.985f) {
        c = Mix(c, Colour{150, 150, 80}, 0.6f);
    }
    return c;
}

Colour Dirt(int32_t x, int32_t y)
{
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    Colour c = Mix(Colour{92, 74, 56}, Colour{138, 112, 84}, Fbm(fx, fy, 4, 5, 21u));
    c = Scale(c, 0.9f + 0.2f * Random01(x, y, 22u));
    // Pebbles: small lighter and darker spots.
    const float l_fPebble = ValueNoise(fx, fy, 32, 23u);
    if (l_fPebble > 0.82f) {
        c = Mix(c, Colour{150, 140, 125}, 0.7f);
    } else if (l_fPebble < 0.12f) {
        c = Scale(c, 0.7f);
    }
    return c;
}

Colour Flagstones(int32_t x, int32_t y)
{
    const StoneCell s = Stones(x, y, 3, 4, 31u);
    const float l_fTint = static_cast<float>(s.id & 0xFF) / 255.0f;
    Colour c = Mix(Colour{112, 108, 100}, Colour{150, 144, 130}, l_fTint);
    c = Scale(c, 0.85f + 0.3f * Fbm(static_cast<float>(x), static_cast<float>(y), 8, 4, 32u));
    // The mortar returns early, so it takes neither the stone's tint nor its noise. The distance
    // is measured inside each stone, so both neighbours paint their own share of the joint between
    // them. From 2 to 3.5 texels the stone is darkened as a worn rim.
    if (s.edge < 2.0f) {
        return Scale(Colour{62, 58, 52}, 0.9f + 0.2f * Random01(x, y, 33u));
    }
    if (s.edge < 3.5f) {
        c = Scale(c, 0.8f);
    }
    return c;
}

Colour StoneWall(int32_t x, int32_t y)
{
    const StoneCell s = Stones(x, y, 4, 8, 41u);
    const float l_fTint = static_cast<float>(s.id & 0xFF) / 255.0f;
    Colour c = Mix(Colour{98, 92, 84}, Colour{140, 130, 116}, l_fTint);
    c = Scale(c, 0.8f + 0.35f * Fbm(static_cast<float>(x), static_cast<float>(y), 8, 4, 42u));
    // The courses here are 16 texels high, half those of the flagstones, so the mortar and rim
    // limits are narrower as well.
    if (s.edge < 1.5f) {
        return Colour{58, 54, 48};
    }
    if (s.edge < 3.0f) {
        c = Scale(c, 0.78f);
    }
    return c;
}

Colour Planks(int32_t x, int32_t y)
{
    // The width has to divide 128 so that the last plank ends at the picture's edge: 32 gives four
    // whole planks.
    constexpr int32_t kPlank = 32;
    const int32_t l_nPlank = x / kPlank;
    const int32_t l_nIn = x % kPlank;
    const float l_fTint = Random01(l_nPlank, 0, 51u);
    const float fy = static_cast<float>(y);
    // Grain: rings bent by noise along the plank.
    const float l_fGrain =
        0.5f + 0.5f * std::sin(static_cast<float>(l_nIn) * 0.9f + Fbm(static_cast<float>(x), fy, 4, 3, 52u) * 14.0f);
    Colour c = Mix(Colour{110, 72, 40}, Colour{150, 104, 60}, l_fTint);
    c = Scale(c, 0.82f + 0.22f * l_fGrain);
    // The dark gap is the first two texels of each plank, so the planks need no matching gap on
    // their right. It returns before the nail test.
    if (l_nIn < 2) {
        return Colour{45, 30, 18};
    }
    // Two nails at each end of a plank.
    const int32_t l_nNailY = (y + 8) % kTextureSize;
    if (l_nNailY < 4 && (l_nIn >= 6 && l_nIn < 9)) {
        return Colour{60, 60, 64};
    }
    return c;
}

// Cloth, skin and hair are light and nearly grey: the models tint them with their materials.
Colour Cloth(int32_t x, int32_t y)
{
    // Squares of 2 by 2 texels alternate like a weave: at (3, 0) the sum is 1, which takes the
    // darker 0.8. The 64 squares across are an even number, so the pattern goes on across the
    // picture's edge.
    const bool l_bWarp = ((x / 2) + (y / 2)) % 2 == 0;
    const float l_fNoise = Fbm(static_cast<float>(x), static_cast<float>(y), 8, 3, 61u);
    const float l_fShade = (l_bWarp ? 0.92f : 0.8f) * (0.85f + 0.3f * l_fNoise);
    return Scale(Colour{230, 228, 222}, l_fShade);
}

Colour Skin(int32_t x, int32_t y)
{
    const float l_fNoise = Fbm(static_cast<float>(x), static_cast<float>(y), 8, 4, 71u);
    return Scale(Colour{244, 236, 230}, 0.9f + 0.12f * l_fNoise);
}

Colour Hair(int32_t x, int32_t y)
{
    // One texel wide and eight high, so each random value reads as a strand running down the
    // picture.
    const float l_fStrand = Random01(x, y / 8, 81u);
    return Scale(Colour{220, 214, 206}, 0.65f + 0.4f * l_fStrand);
}

Colour Leather(int32_t x, int32_t y)
{
    const float l_fNoise = Fbm(static_cast<float>(x), static_cast<float>(y), 8, 5, 91u);
    Colour c = Mix(Colour{70, 44, 26}, Colour{112, 74, 44}, l_fNoise);
    // Stitches along two edges.
    if ((x % 64 == 4 || y % 64 == 4) && (x + y) % 6 < 3) {
        c = Colour{170, 150, 110};
    }
    return c;
}

Colour Iron(int32_t x, int32_t y)
{
    const float l_fNoise = Fbm(static_cast<float>(x), static_cast<float>(y), 4, 4, 101u);
    Colour c = Mix(Colour{78, 80, 86}, Colour{150, 154, 162}, l_fNoise);
    // Scratches along the grain and a few rivets.
    if (Random01(x / 16, y, 102u) > 0.93f) {
        c = Scale(c, 1.2f);
    }
    // A disc about the centre of each 32 by 32 square: the squared distance must be below 9, a
    // radius just under 3 texels. It comes last, so a rivet covers any scratch beneath it.
    if ((x % 32 - 16) * (x % 32 - 16) + (y % 32 - 16) * (y % 32 - 16) < 9) {
        c = Colour{60, 60, 66};
    }
    return c;
}

Colour Fire(int32_t x, int32_t y)
{
    const float l_fNoise = Fbm(static_cast<float>(x), static_cast<float>(y), 4, 4, 111u);
    return Mix(Colour{230, 90, 20}, Colour{255, 220, 90}, l_fNoise);
}

Colour Thatch(int32_t x, int32_t y)
{
    const float l_fStraw = Random01(x, y / 6, 121u);
    const Colour c = Mix(Colour{150, 120, 60}, Colour{200, 170, 90}, l_fStraw);
    return Scale(c, 0.85f + 0.25f * Fbm(static_cast<float>(x), static_cast<float>(y), 4, 3, 122u));
}

// Binds the name that models write as their bitmap to the function that paints it. The name
// doubles as the file name in DemoTextures, so a mesh naming a texture outside the table below
// would have no picture from here.
struct TextureKind {
    const char* name;
    Colour (*shader)(int32_t, int32_t);
};

constexpr TextureKind kTextures[] = {
    {"qd_grass", Grass},   {"qd_dirt", Dirt},   {"qd_flagstone", Flagstones}, {"qd_stonewall", StoneWall},
    {"qd_planks", Planks}, {"qd_cloth", Cloth}, {"qd_skin", Skin},             {"qd_hair", Hair},
    {"qd_leather", Leather}, {"qd_iron", Iron}, {"qd_fire", Fire},             {"qd_thatch", Thatch},
};

// The textures are patterns about a light grey (each channel's mean 230), and a mesh's material
// gives the colour: so a view that draws no texture still shows each thing in its own colour.
constexpr float kTextureMean = 230.0f;

struct BaseColour {
    const char* texture;
    Colour colour;
};

// Cloth, skin and hair are left out, as the meshes that wear them take their colour from the Body.
// A texture added here has to be spelt as in kTextures, since Tone compares the names.
constexpr BaseColour kBaseColours[] = {
    {"qd_grass", {107, 140, 77}},      {"qd_dirt", {128, 102, 77}},   {"qd_flagstone", {158, 153, 140}},
    {"qd_stonewall", {158, 153, 140}}, {"qd_planks", {150, 104, 62}}, {"qd_iron", {118, 120, 128}},
    {"qd_leather", {100, 66, 40}},     {"qd_thatch", {180, 150, 80}}, {"qd_fire", {255, 170, 60}},
};

// The material of a mesh wearing a texture, a shade lighter or darker than its base colour.
Colour Tone(const std::string& a_sTexture, float a_fShade = 1.0f)
{
    for (const BaseColour& r_base : kBaseColours) {
        if (a_sTexture == r_base.texture) {
            return Scale(r_base.colour, a_fShade);
        }
    }
    // An unlisted texture gets a light grey. The shade is not clamped here or in Write, so a
    // factor above 1 on a channel already at 255, such as the red of qd_fire, would put a diffuse
    // value above 1 into the model.
    return Scale(Colour{220, 220, 220}, a_fShade);
}

// ---- Model texts.

std::string Number(float a_fValue)
{
    // Rounding errors such as the 4e-8 left by a cosine of a right angle are written as a plain
    // zero.
    if (std::fabs(a_fValue) < 1e-6f) {
        return "0";
    }
    char l_aText[32];
    // to_chars ignores the locale, so the decimal sign is a point everywhere, and writes the
    // shortest text that reads back as the same float. Rounding to four decimals first keeps the
    // models small: 1.570796 becomes 1.5708. It adds no terminating zero, which is why the string
    // is made from the two pointers.
    const auto l_result = std::to_chars(l_aText, l_aText + sizeof(l_aText), std::round(a_fValue * 10000.0f) / 10000.0f);
    return std::string(l_aText, l_result.ptr);
}

struct Vec {
    float x;
    float y;
    float z;
};

Vec operator+(const Vec& a, const Vec& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

Vec operator*(const Vec& a, float f)
{
    return {a.x * f, a.y * f, a.z * f};
}

std::string Text(const Vec& v)
{
    return Number(v.x) + " " + Number(v.y) + " " + Number(v.z);
}

// A unit quaternion, w last, as the engine stores them.
struct Quat {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;
};

Quat AxisAngle(const Vec& a_vAxis, float a_fRadians)
{
    const float l_fLength = std::sqrt(a_vAxis.x * a_vAxis.x + a_vAxis.y * a_vAxis.y + a_vAxis.z * a_vAxis.z);
    // An axis without length or an angle of zero gives the identity instead of a division by zero.
    if (l_fLength < 1e-9f || std::fabs(a_fRadians) < 1e-9f) {
        return {};
    }
    // The axis may have any length, as dividing the sine by it normalises the result. A quarter
    // turn about x gives (0.7071, 0, 0, 0.7071).
    const float s = std::sin(a_fRadians * 0.5f) / l_fLength;
    return {a_vAxis.x * s, a_vAxis.y * s, a_vAxis.z * s, std::cos(a_fRadians * 0.5f)};
}

// The product turns by b first and then by a, so the order of the operands matters. Two unit
// quaternions give a unit quaternion, and nothing renormalises afterwards.
Quat operator*(const Quat& a, const Quat& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Degrees about x (a limb hanging down swings forward, towards +y, for a positive angle), then
// about y and z.
Quat Euler(float a_fX, float a_fY = 0.0f, float a_fZ = 0.0f)
{
    const float d = kPi / 180.0f;
    // Read from the right: x turns first, then y, then z. An upright part such as the torso tips
    // the other way from a hanging limb, so leaning forward takes a negative angle about x.
    return AxisAngle({0, 0, 1}, a_fZ * d) * AxisAngle({0, 1, 0}, a_fY * d) * AxisAngle({1, 0, 0}, a_fX * d);
}

// The axis and angle the model text writes for a quaternion.
std::string Text(const Quat& q)
{
    const float l_fSine = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    // With almost no turn the axis can't be recovered, since it would mean dividing by zero, so
    // any axis with angle 0 will do.
    if (l_fSine < 1e-6f) {
        return "1 0 0 0";
    }
    // atan2 stays accurate for very small turns, where an arc cosine of w would lose digits. The
    // quarter turn about x from AxisAngle comes out as "1 0 0 1.5708".
    const float l_fAngle = 2.0f * std::atan2(l_fSine, q.w);
    return Number(q.x / l_fSine) + " " + Number(q.y / l_fSine) + " " + Number(q.z / l_fSine) + " " + Number(l_fAngle);
}

// A triangle mesh, each face's corners with texture coordinates of their own.
struct Mesh {
    // Position and texture coordinates travel together, so one index serves for both. Where a
    // surface has a texture seam or an edge, the same point is stored more than once.
    struct Corner {
        Vec at;
        float u;
        float v;
    };
    struct Face {
        int32_t a;
        int32_t b;
        int32_t c;
        // A smoothing group. Faces that are to look rounded share a value, while the sides of a
        // block each have their own bit and keep their hard edges.
        int32_t group;
    };
    std::vector<Corner> corners;
    std::vector<Face> faces;

    // Returns the index of the new corner. The builders below save the first index and count on
    // from it, so no other corner may be added in between.
    int32_t Add(const Vec& a_at, float u, float v)
    {
        corners.push_back({a_at, u, v});
        return static_cast<int32_t>(corners.size()) - 1;
    }

    // a, b, c, d counter-clockwise seen from the side the quad faces; texture from the two edges a-b
    // and a-d, a_fTexels texture repeats a unit.
    void Quad(const Vec& a, const Vec& b, const Vec& c, const Vec& d, int32_t a_nGroup, float a_fRepeat)
    {
        const auto l_length = [](const Vec& p, const Vec& q) {
            return std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) + (p.z - q.z) * (p.z - q.z));
        };
        const float l_fU = l_length(a, b) * a_fRepeat;
        const float l_fV = l_length(a, d) * a_fRepeat;
        // Four fresh corners are made even where quads touch, since each quad has its own texture
        // origin. c takes the lengths of a-b and a-d, so on a tapered side the texture is squeezed
        // along with the shape. A side 2 long with a repeat of 0.6 shows 1.2 pictures.
        const int32_t i = Add(a, 0, 0);
        Add(b, l_fU, 0);
        Add(c, l_fU, l_fV);
        Add(d, 0, l_fV);
        faces.push_back({i, i + 1, i + 2, a_nGroup});
        faces.push_back({i, i + 2, i + 3, a_nGroup});
    }

    // A box between two heights whose bottom and top rectangles may differ (a tapered torso, a
    // leg), each centred on its own point; every side flat.
    void Block(const Vec& a_bottom, float a_fBottomX, float a_fBottomY, const Vec& a_top, float a_fTopX,
               float a_fTopY, float a_fRepeat = 1.0f)
    {
        // Corners 0 to 3 go round the bottom counter-clockwise from above, and corner i + 4 is the
        // matching one on top. The sizes are half-widths, so 0.5 makes a side 1 long. The top must
        // lie higher than the bottom, or the windings below would turn the sides inward.
        const Vec p[8] = {{a_bottom.x - a_fBottomX, a_bottom.y - a_fBottomY, a_bottom.z},
                          {a_bottom.x + a_fBottomX, a_bottom.y - a_fBottomY, a_bottom.z},
                          {a_bottom.x + a_fBottomX, a_bottom.y + a_fBottomY, a_bottom.z},
                          {a_bottom.x - a_fBottomX, a_bottom.y + a_fBottomY, a_bottom.z},
                          {a_top.x - a_fTopX, a_top.y - a_fTopY, a_top.z},
                          {a_top.x + a_fTopX, a_top.y - a_fTopY, a_top.z},
                          {a_top.x + a_fTopX, a_top.y + a_fTopY, a_top.z},
                          {a_top.x - a_fTopX, a_top.y + a_fTopY, a_top.z}};
        Quad(p[0], p[1], p[5], p[4], 1, a_fRepeat);   // -y
        Quad(p[1], p[2], p[6], p[5], 2, a_fRepeat);   // +x
        Quad(p[2], p[3], p[7], p[6], 4, a_fRepeat);   // +y
        Quad(p[3], p[0], p[4], p[7], 8, a_fRepeat);   // -x
        Quad(p[4], p[5], p[6], p[7], 16, a_fRepeat);  // top
        // The order runs backwards here, since the bottom is seen from below.
        Quad(p[3], p[2], p[1], p[0], 32, a_fRepeat);  // bottom
    }

    void Box(const Vec& a_min, const Vec& a_max, float a_fRepeat = 1.0f)
    {
        // Block wants centres and half-widths, hence the halving. a_min has to be the lower value
        // on every axis; swapped values give negative half-widths and faces that look inward.
        const Vec l_bottom{(a_min.x + a_max.x) * 0.5f, (a_min.y + a_max.y) * 0.5f, a_min.z};
        const Vec l_top{l_bottom.x, l_bottom.y, a_max.z};
        const float hx = (a_max.x - a_min.x) * 0.5f;
        const float hy = (a_max.y - a_min.y) * 0.5f;
        Block(l_bottom, hx, hy, l_top, hx, hy, a_fRepeat);
    }

    // An upright cylinder (or cone, with two radii) of a_nSides, smooth round its side, capped.
    void Cylinder(const Vec& a_base, float a_fBottom, float a_fTop, float a_fHeight, int32_t a_nSides,
                  float a_fRepeat = 1.0f, bool a_bCaps = true)
    {
        // The circumference at the wider end sets how often the texture goes round, so on a cone
        // it is squeezed towards the narrow end.
        const float l_fRound = 2.0f * kPi * std::max(a_fBottom, a_fTop) * a_fRepeat;
        const int32_t l_nFirst = static_cast<int32_t>(corners.size());
        // One column more than there are sides: the last stands where the first does but carries
        // the full u. Reusing the first column would run the whole texture backwards across the
        // last side.
        for (int32_t i = 0; i <= a_nSides; ++i) {
            const float l_fAngle = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(a_nSides);
            const float c = std::cos(l_fAngle);
            const float s = std::sin(l_fAngle);
            const float u = l_fRound * static_cast<float>(i) / static_cast<float>(a_nSides);
            Add({a_base.x + c * a_fBottom, a_base.y + s * a_fBottom, a_base.z}, u, 0);
            Add({a_base.x + c * a_fTop, a_base.y + s * a_fTop, a_base.z + a_fHeight}, u, a_fHeight * a_fRepeat);
        }
        for (int32_t i = 0; i < a_nSides; ++i) {
            // Each column adds a bottom corner and then a top one, so column i starts at i * 2 and
            // the next bottom corner is b + 2. With a top radius of 0 the second triangle has no
            // area, and the first alone makes the cone.
            const int32_t b = l_nFirst + i * 2;
            faces.push_back({b, b + 2, b + 3, 1});
            faces.push_back({b, b + 3, b + 1, 1});
        }
        if (!a_bCaps) {
            return;
        }
        for (int l_nCap = 0; l_nCap < 2; ++l_nCap) {
            const float z = a_base.z + (l_nCap == 1 ? a_fHeight : 0.0f);
            const float r = l_nCap == 1 ? a_fTop : a_fBottom;
            // The caps take corners of their own, because they show a disc cut from the middle of
            // the texture and not the strip round the side. Their groups 2 and 4 keep the rim
            // sharp against the side's group 1.
            const int32_t l_nCentre = Add({a_base.x, a_base.y, z}, 0.5f, 0.5f);
            const int32_t l_nRim = static_cast<int32_t>(corners.size());
            for (int32_t i = 0; i <= a_nSides; ++i) {
                const float l_fAngle = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(a_nSides);
                Add({a_base.x + std::cos(l_fAngle) * r, a_base.y + std::sin(l_fAngle) * r, z},
                    0.5f + 0.5f * std::cos(l_fAngle), 0.5f + 0.5f * std::sin(l_fAngle));
            }
            for (int32_t i = 0; i < a_nSides; ++i) {
                if (l_nCap == 1) {
                    faces.push_back({l_nCentre, l_nRim + i, l_nRim + i + 1, 2});
                } else {
                    // The rim is walked the other way round for the lower cap, so that it faces
                    // down.
                    faces.push_back({l_nCentre, l_nRim + i + 1, l_nRim + i, 4});
                }
            }
        }
    }

    // An ellipsoid about a centre, smooth.
    void Ellipsoid(const Vec& a_centre, const Vec& a_radii, int32_t a_nRings, int32_t a_nSegments, float a_fRepeat = 1.0f)
    {
        const int32_t l_nFirst = static_cast<int32_t>(corners.size());
        // The rings run from the bottom pole to the top one, both included, and each holds one
        // corner more than there are segments, for the same seam as in Cylinder. With 8 rings and
        // 12 segments that makes 9 * 13 = 117 corners and 192 faces. At the poles all corners of a
        // ring coincide, so one triangle of each pair there is empty.
        for (int32_t r = 0; r <= a_nRings; ++r) {
            const float l_fPolar = kPi * static_cast<float>(r) / static_cast<float>(a_nRings);
            for (int32_t s = 0; s <= a_nSegments; ++s) {
                const float l_fAngle = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(a_nSegments);
                const Vec l_at{a_centre.x + a_radii.x * std::sin(l_fPolar) * std::cos(l_fAngle),
                               a_centre.y + a_radii.y * std::sin(l_fPolar) * std::sin(l_fAngle),
                               a_centre.z - a_radii.z * std::cos(l_fPolar)};
                Add(l_at, static_cast<float>(s) / static_cast<float>(a_nSegments) * a_fRepeat,
                    static_cast<float>(r) / static_cast<float>(a_nRings) * a_fRepeat);
            }
        }
        const int32_t l_nRow = a_nSegments + 1;
        for (int32_t r = 0; r < a_nRings; ++r) {
            for (int32_t s = 0; s < a_nSegments; ++s) {
                const int32_t a = l_nFirst + r * l_nRow + s;
                faces.push_back({a, a + 1, a + l_nRow + 1, 1});
                faces.push_back({a, a + l_nRow + 1, a + l_nRow, 1});
            }
        }
    }
};

// ModelText fills this by position, so a member added or moved here has to be matched in each of
// its push_back calls. The mesh, texture and colour are written for a "trimesh" alone.
struct Node {
    std::string kind;  // "dummy", "trimesh", "light"
    std::string name;
    // The name of a node added earlier, or "NULL" for the root. Positions and turns are relative
    // to that parent.
    std::string parent;
    Vec position{0, 0, 0};
    Quat orientation;
    Mesh mesh;
    std::string texture;
    Colour colour{200, 200, 200};  // the material, 0 to 255
    std::string extra;             // further lines of the node, each ending in "\n"
};

struct Key {
    // Seconds from the start of the animation, not a fraction of its length. Keys are written in
    // the order they were added, so they have to be added in order of time.
    float time;
    Quat turn;
};

struct PositionKey {
    float time;
    Vec at;
};

struct Animation {
    std::string name;
    float length = 1.0f;
    // Times in seconds, with the name of the event.
    std::vector<std::pair<float, std::string>> events;
    // Keys by node name. Write looks up just the nodes that are not meshes, so keys under a mesh's
    // name or an unknown name are dropped in silence. To move a mesh, key the dummy it hangs from.
    std::map<std::string, std::vector<Key>> turns;
    std::map<std::string, std::vector<PositionKey>> moves;
};

class ModelText {
public:
    ModelText(std::string a_sName, std::string a_sClass, std::string a_sComment)
        : m_sName(std::move(a_sName)), m_sClass(std::move(a_sClass)), m_sComment(std::move(a_sComment))
    {
        // The root carries the model's own name, so parts can give that name as their parent.
        // Being first in the list, it is written before its children.
        m_nodes.push_back({"dummy", m_sName, "NULL", {0, 0, 0}, {}, {}, "", {}, ""});
    }

    const std::string& Name() const { return m_sName; }

    // The reference points into a vector, and the next Dummy, MeshNode or Light may move all
    // nodes. Use it at once, as the builders below do: fill one mesh completely, then ask for the
    // next node. Nothing checks the parent's name, so parents have to be added first.
    Node& Dummy(const std::string& a_sName, const std::string& a_sParent, const Vec& a_at, const Quat& a_turn = {})
    {
        m_nodes.push_back({"dummy", a_sName, a_sParent, a_at, a_turn, {}, "", {}, ""});
        return m_nodes.back();
    }

    Node& MeshNode(const std::string& a_sName, const std::string& a_sParent, const std::string& a_sTexture,
                const Colour& a_colour)
    {
        m_nodes.push_back({"trimesh", a_sName, a_sParent, {0, 0, 0}, {}, {}, a_sTexture, a_colour, ""});
        return m_nodes.back();
    }

    Node& Light(const std::string& a_sName, const std::string& a_sParent, const Vec& a_at, const std::string& a_sLines)
    {
        m_nodes.push_back({"light", a_sName, a_sParent, a_at, {}, {}, "", {}, a_sLines});
        return m_nodes.back();
    }

    Vec RestPosition(const std::string& a_sNode) const
    {
        for (const Node& r_node : m_nodes) {
            if (r_node.name == a_sNode) {
                return r_node.position;
            }
        }
        // An unknown name gives the origin, and RestTurn gives the identity, so a misspelt joint
        // shows up as a wrong pose and not as an error.
        return {0, 0, 0};
    }

    Quat RestTurn(const std::string& a_sNode) const
    {
        for (const Node& r_node : m_nodes) {
            if (r_node.name == a_sNode) {
                return r_node.orientation;
            }
        }
        return {};
    }

    void Add(Animation a_animation) { m_animations.push_back(std::move(a_animation)); }

    // Puts the whole model out as text: the header, every node in the order added, then the
    // animations. It changes nothing, so it can be called again after more nodes are added.
    std::string Write() const
    {
        std::string t = "# " + m_sName + ": " + m_sComment + " (made by qddemobuild)\n";
        t += "newmodel " + m_sName + "\n";
        if (!m_sClass.empty()) {
            t += "classification " + m_sClass + "\n";
        }
        t += "beginmodelgeom " + m_sName + "\n";
        for (const Node& n : m_nodes) {
            t += "node " + n.kind + " " + n.name + "\n  parent " + n.parent + "\n";
            if (n.position.x != 0 || n.position.y != 0 || n.position.z != 0) {
                t += "  position " + Text(n.position) + "\n";
            }
            // A turn smaller than about 0.16 degrees has a w above this limit and is left out, as
            // is the identity.
            if (n.orientation.w < 0.999999f) {
                t += "  orientation " + Text(n.orientation) + "\n";
            }
            t += n.extra;
            if (n.kind == "trimesh") {
                const std::string l_sColour =
                    Number(n.colour.r / 255.0f) + " " + Number(n.colour.g / 255.0f) + " " + Number(n.colour.b / 255.0f);
                t += "  diffuse " + l_sColour + "\n  ambient " + l_sColour + "\n";
                if (!n.texture.empty()) {
                    t += "  bitmap " + n.texture + "\n";
                }
                t += "  verts " + std::to_string(n.mesh.corners.size()) + "\n";
                for (const Mesh::Corner& c : n.mesh.corners) {
                    t += "    " + Text(c.at) + "\n";
                }
                t += "  tverts " + std::to_string(n.mesh.corners.size()) + "\n";
                for (const Mesh::Corner& c : n.mesh.corners) {
                    t += "    " + Number(c.u) + " " + Number(c.v) + " 0\n";
                }
                t += "  faces " + std::to_string(n.mesh.faces.size()) + "\n";
                for (const Mesh::Face& f : n.mesh.faces) {
                    // The three corners are written twice, as points and as texture points,
                    // because both lists have the same order. A face 0, 1, 2 in group 16 becomes
                    // "0 1 2 16 0 1 2 0".
                    const std::string l_sCorners = std::to_string(f.a) + " " + std::to_string(f.b) + " " + std::to_string(f.c);
                    t += "    " + l_sCorners + " " + std::to_string(f.group) + " " + l_sCorners + " 0\n";
                }
            }
            t += "endnode\n";
        }
        t += "endmodelgeom " + m_sName + "\n";
        for (const Animation& a : m_animations) {
            t += "newanim " + a.name + " " + m_sName + "\n  length " + Number(a.length) + "\n  transtime 0.25\n";
            for (const auto& [l_fTime, r_sEvent] : a.events) {
                t += "  event " + Number(l_fTime) + " " + r_sEvent + "\n";
            }
            // Every frame node of the model, parents first, so that each keyed node binds by its path.
            for (const Node& n : m_nodes) {
                if (n.kind == "trimesh") {
                    continue;
                }
                // Lights are listed as dummies too, and a node without keys is still listed with
                // its parent, since its children may have some.
                t += "  node dummy " + n.name + "\n    parent " + n.parent + "\n";
                if (const auto l_moves = a.moves.find(n.name); l_moves != a.moves.end()) {
                    t += "    positionkey " + std::to_string(l_moves->second.size()) + "\n";
                    for (const PositionKey& k : l_moves->second) {
                        t += "      " + Number(k.time) + " " + Text(k.at) + "\n";
                    }
                }
                if (const auto l_turns = a.turns.find(n.name); l_turns != a.turns.end()) {
                    t += "    orientationkey " + std::to_string(l_turns->second.size()) + "\n";
                    for (const Key& k : l_turns->second) {
                        t += "      " + Number(k.time) + " " + Text(k.turn) + "\n";
                    }
                }
                t += "  endnode\n";
            }
            t += "doneanim " + a.name + " " + m_sName + "\n";
        }
        t += "donemodel " + m_sName + "\n";
        return t;
    }

private:
    std::string m_sName;
    std::string m_sClass;
    std::string m_sComment;
    std::vector<Node> m_nodes;
    std::vector<Animation> m_animations;
};

// ---- People: a skeleton of joints, each limb a mesh of its own below its joint.

struct Body {
    // Also the name of the model and the prefix of its mesh nodes. LargeBody replaces the last
    // character, so the name must not be empty.
    std::string name;
    float height = 1.8f;   // metres from the soles to the crown
    // Scales widths and depths of the trunk and limbs but not the head, which is why one head part
    // fits both the normal and the large body.
    float girth = 1.0f;    // widths
    float hunch = 0.0f;    // degrees the back bends forward at rest
    Colour skin{222, 178, 140};
    Colour shirt{90, 128, 76};
    Colour trousers{76, 76, 92};
    Colour hair{92, 60, 36};
    bool female = false;
    bool ownHead = true;   // the body carries a head of its own (else the head part brings it)
    bool simple = false;   // the animation names of simple creatures ("c" + ...)
    bool goblin = false;   // big ears, a long nose, a sword in the hand
    bool robe = false;     // a long robe over the legs
};

// The joints the animations turn.
const char* const kJoints[] = {"pelvis_g",   "torso_g",    "neck_g",     "head_g",     "rshoulder_g", "rforearm_g",
                               "lshoulder_g", "lforearm_g", "rthigh_g",   "rshin_g",    "lthigh_g",    "lshin_g"};

// Head styles: 1 the first head, 2 another face a newcomer tells apart at a glance in character
// generation's preview (a broader jaw and a beard for a man, the hair gathered in a knot for a woman).
void AddHeadMesh(Mesh& r_skin, Mesh& r_hair, Mesh& r_eyes, const Body& b, float s, float a_fGrow, int32_t a_nStyle = 1)
{
    const float l_fWidth = (b.female ? 0.115f : 0.125f) * s * a_fGrow;
    const float l_fHigh = 0.145f * s * a_fGrow;
    // The centre is one head radius up, so the chin rests on the parent node's origin. a_fGrow
    // therefore makes the head wider and taller from the chin up.
    const Vec l_centre{0, 0.01f * s, l_fHigh};
    r_skin.Ellipsoid(l_centre, {l_fWidth, l_fWidth * 1.1f, l_fHigh}, 8, 12);
    // The nose, and the goblin's ears.
    r_skin.Block({0, l_fWidth * 1.05f, l_fHigh * 0.75f}, 0.015f * s, 0.01f * s,
                 {0, l_fWidth * (b.goblin ? 1.6f : 1.2f), l_fHigh * 0.95f}, 0.008f * s, 0.008f * s, 4.0f);
    if (b.goblin) {
        for (const float l_fSide : {-1.0f, 1.0f}) {
            r_skin.Block({l_fSide * l_fWidth * 0.9f, 0, l_fHigh * 1.1f}, 0.01f * s, 0.03f * s,
                         {l_fSide * l_fWidth * 2.0f, -0.02f * s, l_fHigh * 1.5f}, 0.004f * s, 0.01f * s, 4.0f);
        }
    }
    // Eyes: dark, a little in front of the face.
    for (const float l_fSide : {-1.0f, 1.0f}) {
        // The box straddles the skin. At 0.42 widths across and a little above the middle the
        // head's surface lies about 0.99 widths forward, plus its offset of 0.01, so at a height
        // of 1.8 the eye stands out by about 3 mm. Changing the head's shape means moving the eyes
        // with it.
        const Vec l_eye{l_fSide * l_fWidth * 0.42f, l_fWidth * 1.0f, l_fHigh * 1.12f};
        r_eyes.Box({l_eye.x - 0.016f * s, l_eye.y - 0.01f * s, l_eye.z - 0.012f * s},
                   {l_eye.x + 0.016f * s, l_eye.y + 0.012f * s, l_eye.z + 0.012f * s}, 4.0f);
    }
    // A goblin leaves with an empty hair mesh, which AddHead takes as a sign to make no hair node.
    // The style has no effect on it.
    if (b.goblin) {
        return;
    }
    if (a_nStyle == 2) {
        if (b.female) {
            // Hair close over the crown, gathered in a knot high at the back.
            r_hair.Ellipsoid({0, -0.01f * s, l_fHigh * 1.15f}, {l_fWidth * 1.05f, l_fWidth * 1.08f, l_fHigh * 0.85f}, 6, 12);
            r_hair.Ellipsoid({0, -l_fWidth * 1.15f, l_fHigh * 1.55f}, {l_fWidth * 0.5f, l_fWidth * 0.5f, l_fWidth * 0.5f}, 6, 10);
        } else {
            // Cropped hair and a full beard round the jaw and the chin.
            r_hair.Ellipsoid({0, -0.015f * s, l_fHigh * 1.3f}, {l_fWidth * 1.04f, l_fWidth * 1.06f, l_fHigh * 0.72f}, 6, 12);
            r_hair.Block({0, l_fWidth * 0.25f, -0.04f * s}, l_fWidth * 0.8f, l_fWidth * 0.7f,
                         {0, l_fWidth * 0.35f, l_fHigh * 0.8f}, l_fWidth * 1.02f, l_fWidth * 0.85f, 3.0f);
        }
        return;
    }
    // Hair: a cap over the crown and the back; a woman's falls to the shoulders.
    r_hair.Ellipsoid({0, -0.01f * s, l_fHigh * 1.2f}, {l_fWidth * 1.08f, l_fWidth * 1.12f, l_fHigh * 0.9f}, 6, 12);
    if (b.female) {
        r_hair.Block({0, -l_fWidth * 0.6f, -0.08f * s}, l_fWidth * 1.05f, l_fWidth * 0.45f,
                     {0, -l_fWidth * 0.5f, l_fHigh * 1.5f}, l_fWidth * 1.1f, l_fWidth * 0.6f, 3.0f);
    }
}

// The head's meshes below a node of the model.
void AddHead(ModelText& r_model, const std::string& a_sPrefix, const std::string& a_sParent, const Body& b, float s,
             float a_fGrow, int32_t a_nStyle = 1)
{
    Node& r_skin = r_model.MeshNode(a_sPrefix + "_face", a_sParent, "qd_skin", b.skin);
    // Hair and eyes are built in meshes of their own and copied in later. The face is filled in
    // place, which works because no node is added until AddHeadMesh is done; after the next
    // MeshNode call r_skin may no longer be valid.
    Mesh l_hair;
    Mesh l_eyes;
    AddHeadMesh(r_skin.mesh, l_hair, l_eyes, b, s, a_fGrow, a_nStyle);
    if (!l_hair.faces.empty()) {
        r_model.MeshNode(a_sPrefix + "_hair", a_sParent, "qd_hair", b.hair).mesh = l_hair;
    }
    r_model.MeshNode(a_sPrefix + "_eyes", a_sParent, "", Colour{30, 26, 24}).mesh = l_eyes;
}

struct Pose {
    // Turns by joint name, taken relative to the joint's rest position. A joint left out stays at
    // rest.
    std::map<std::string, Quat> turns;
    float drop = 0.0f;  // how far the pelvis sinks (metres, scaled)
    float forward = 0.0f;
};

// A motion: poses at times (fractions of the length), the last wrapping to the first for loops.
struct Motion {
    const char* name;
    // The name for simple creatures, or nullptr where they have none.
    const char* simple;
    float length;
    // In seconds of the motion, whereas pose below takes a fraction. The steps of "run" at 0.16
    // and 0.49 are a quarter and three quarters of its 0.66 seconds.
    std::vector<std::pair<float, const char*>> events;
    std::function<Pose(float)> pose;  // the pose at a fraction of the cycle
    // Keys are spread evenly with one on each end, so there must be at least two. Between them the
    // pose is not sampled, so a faster movement needs more of them.
    int32_t keys;
};

Pose Walk(float t, float a_fStride, float a_fArms, float a_fLean)
{
    Pose p;
    const float w = std::sin(2.0f * kPi * t);
    // The knee is bent while this sine is positive and straight otherwise, as max cuts off the
    // half that would bend it forwards. The 0.6 radians let the bend begin before the thigh has
    // swung back past the middle.
    const float l_fKneeR = std::max(0.0f, -std::sin(2.0f * kPi * t + 0.6f));
    const float l_fKneeL = std::max(0.0f, std::sin(2.0f * kPi * t + 0.6f));
    // The legs swing against each other, and each arm against the leg on its own side. At t = 0.25
    // with a stride of 25 the right thigh is 25 degrees forward with a straight knee, while the
    // left is 25 back with its shin bent by 40 * 0.825 = 33. Every term has the same value at 0
    // and 1, so the motion loops without a jump.
    p.turns["rthigh_g"] = Euler(a_fStride * w);
    p.turns["lthigh_g"] = Euler(-a_fStride * w);
    p.turns["rshin_g"] = Euler(-a_fStride * 1.6f * l_fKneeR);
    p.turns["lshin_g"] = Euler(-a_fStride * 1.6f * l_fKneeL);
    p.turns["rshoulder_g"] = Euler(-a_fArms * w);
    p.turns["lshoulder_g"] = Euler(a_fArms * w);
    p.turns["rforearm_g"] = Euler(a_fArms * 0.8f + a_fArms * 0.4f * std::max(0.0f, -w));
    p.turns["lforearm_g"] = Euler(a_fArms * 0.8f + a_fArms * 0.4f * std::max(0.0f, w));
    p.turns["torso_g"] = Euler(-a_fLean, 0, 4.0f * w);
    p.drop = 0.015f * std::fabs(std::cos(2.0f * kPi * t)) * (a_fStride / 25.0f);
    return p;
}

Pose Idle(float t)
{
    Pose p;
    const float b = std::sin(2.0f * kPi * t);
    p.turns["torso_g"] = Euler(1.5f * b);
    // Half a sine wave turns the head to one side and back once in a cycle, and it is 0 at both
    // ends for the loop.
    p.turns["neck_g"] = Euler(0, 0, 6.0f * std::sin(kPi * t));
    p.turns["rshoulder_g"] = Euler(2.0f * b, 0, 0) * Euler(0, 4.0f);
    p.turns["lshoulder_g"] = Euler(2.0f * b, 0, 0) * Euler(0, -4.0f);
    p.turns["rforearm_g"] = Euler(10.0f);
    p.turns["lforearm_g"] = Euler(10.0f);
    return p;
}

Pose Talk(float t)
{
    // Starts from Idle and replaces the right arm, so the breathing and the left arm carry on. The
    // head nods twice a cycle; the nine keys fall exactly on the peaks and zeros of that wave, and
    // five would land on zeros alone.
    Pose p = Idle(t);
    p.turns["head_g"] = Euler(8.0f * std::sin(4.0f * kPi * t));
    p.turns["rshoulder_g"] = Euler(35.0f + 15.0f * std::sin(2.0f * kPi * t), 0, 0) * Euler(0, 10.0f);
    p.turns["rforearm_g"] = Euler(60.0f + 20.0f * std::sin(2.0f * kPi * t + 1.0f));
    return p;
}

// A swing of the right arm: raised behind the head, brought down across the body at the blow.
Pose Slash(float t, float a_fAcross)
{
    Pose p;
    // Climbs from 0 to 1 at t = 0.35, drops to -0.6 at 0.55 and eases back to 0 at the end. The
    // pieces meet at both limits, so a limit can't be changed without the divisor beside it. The
    // shoulder follows at 60, 160, 0 and 60 degrees, and the "hit" event at 0.5 falls in the
    // downward stroke.
    const float l_fRaise = t < 0.35f ? t / 0.35f : (t < 0.55f ? 1.0f - (t - 0.35f) / 0.2f * 1.6f : -0.6f * (1.0f - (t - 0.55f) / 0.45f));
    p.turns["rshoulder_g"] = Euler(60.0f + 100.0f * l_fRaise, a_fAcross * (1.0f - l_fRaise), 0);
    p.turns["rforearm_g"] = Euler(30.0f + 40.0f * std::max(0.0f, l_fRaise));
    // The body leans in just while the arm is below its starting height. An a_fAcross of 0, the
    // straight blow, twists the same way as a negative one.
    p.turns["torso_g"] = Euler(-8.0f * std::max(0.0f, -l_fRaise), 0, -20.0f * (1.0f - std::fabs(l_fRaise)) * (a_fAcross > 0 ? 1.0f : -1.0f));
    p.turns["lshoulder_g"] = Euler(20.0f);
    p.turns["lforearm_g"] = Euler(50.0f);
    p.turns["rthigh_g"] = Euler(15.0f);
    p.turns["lthigh_g"] = Euler(-15.0f);
    p.turns["lshin_g"] = Euler(-10.0f);
    return p;
}

Pose Stab(float t)
{
    Pose p;
    // Pulls back to -1 at t = 0.3, thrusts to 1 at 0.5 and returns to 0. The full reach coincides
    // with the "hit" event, and the elbow goes from 95 degrees at the back to 5 at the front.
    const float l_fThrust = t < 0.3f ? -t / 0.3f : (t < 0.5f ? -1.0f + (t - 0.3f) / 0.2f * 2.0f : 1.0f - (t - 0.5f) / 0.5f);
    p.turns["rshoulder_g"] = Euler(75.0f + 10.0f * l_fThrust);
    p.turns["rforearm_g"] = Euler(std::max(0.0f, -l_fThrust) * 90.0f + 5.0f);
    p.turns["torso_g"] = Euler(-10.0f * std::max(0.0f, l_fThrust), 0, 15.0f * l_fThrust);
    p.turns["rthigh_g"] = Euler(25.0f * std::max(0.0f, l_fThrust));
    p.turns["lthigh_g"] = Euler(-15.0f);
    return p;
}

Pose Parry(float t, float a_fSide)
{
    Pose p;
    const float l_fUp = std::sin(kPi * t);
    // The sign of a_fSide picks the arm that is raised and mirrors its sideways turn. The half
    // sine brings the arm back to rest at the end.
    p.turns[a_fSide > 0 ? "rshoulder_g" : "lshoulder_g"] = Euler(90.0f * l_fUp, 0, 0) * Euler(0, -a_fSide * 30.0f * l_fUp);
    p.turns[a_fSide > 0 ? "rforearm_g" : "lforearm_g"] = Euler(80.0f * l_fUp);
    p.turns["torso_g"] = Euler(5.0f * l_fUp);
    return p;
}

Pose Damage(float t)
{
    Pose p;
    const float l_fJerk = std::sin(kPi * t);
    p.turns["torso_g"] = Euler(18.0f * l_fJerk);
    p.turns["neck_g"] = Euler(15.0f * l_fJerk);
    p.turns["rshoulder_g"] = Euler(-20.0f * l_fJerk, 0, 0) * Euler(0, 25.0f * l_fJerk);
    p.turns["lshoulder_g"] = Euler(-20.0f * l_fJerk, 0, 0) * Euler(0, -25.0f * l_fJerk);
    return p;
}

// Falling on the back: the knees give, the body tips over and lies.
Pose Death(float t)
{
    Pose p;
    // The fall is over at two thirds of the time and the rest of the motion lies still. With 1.5
    // seconds and seven keys the fifth key, at 1.0 second, is the first at full tilt, the same
    // moment as "snd_hitground". Unlike the loops it ends in a different pose from the one it
    // starts in.
    const float l_fFall = std::min(1.0f, t / 0.66f);
    const float l_fEase = Smooth(l_fFall);
    p.turns["pelvis_g"] = Euler(88.0f * l_fEase);
    p.turns["rthigh_g"] = Euler(20.0f * l_fEase);
    p.turns["lthigh_g"] = Euler(35.0f * l_fEase);
    p.turns["lshin_g"] = Euler(-30.0f * l_fEase);
    p.turns["rshoulder_g"] = Euler(0, 70.0f * l_fEase);
    p.turns["lshoulder_g"] = Euler(0, -60.0f * l_fEase);
    p.turns["neck_g"] = Euler(-10.0f * l_fEase);
    // The hip rests at 0.9, so this leaves it 0.12 above the ground, the half-depth of a torso of
    // girth 1. Person scales both values by the body's height.
    p.drop = 0.78f * l_fEase;
    p.forward = -0.2f * l_fEase;
    return p;
}

std::vector<Motion> Motions()
{
    // Shared by the attacks, which last one second each, so 0.5 is their middle. A change of
    // length would need its own event time.
    const std::vector<std::pair<float, const char*>> l_hit = {{0.5f, "hit"}};
    return {
        {"pause1", "cpause1", 2.0f, {}, Idle, 9},
        {"pause", nullptr, 2.0f, {}, Idle, 9},
        {"walk", "cwalk", 1.0f, {{0.25f, "snd_Footstep"}, {0.75f, "snd_Footstep"}}, [](float t) { return Walk(t, 25.0f, 20.0f, 2.0f); }, 9},
        {"run", "crun", 0.66f, {{0.16f, "snd_Footstep"}, {0.49f, "snd_Footstep"}}, [](float t) { return Walk(t, 40.0f, 35.0f, 10.0f); }, 9},
        {"a1slashl", "ca1slashl", 1.0f, l_hit, [](float t) { return Slash(t, 35.0f); }, 11},
        {"a1slashr", "ca1slashr", 1.0f, l_hit, [](float t) { return Slash(t, -35.0f); }, 11},
        {"nwslashl", nullptr, 1.0f, l_hit, [](float t) { return Slash(t, 35.0f); }, 11},
        {"nwslashr", nullptr, 1.0f, l_hit, [](float t) { return Slash(t, -35.0f); }, 11},
        {"nwstab", "ca1stab", 1.0f, l_hit, Stab, 11},
        {"nwreach", "creach", 1.0f, l_hit, Stab, 11},
        {"nwcloseh", "ccloseh", 1.0f, l_hit, [](float t) { return Slash(t, 0.0f); }, 11},
        {"nwclosel", "cclosel", 1.0f, l_hit, Stab, 11},
        {"nwparryr", "cparryr", 1.0f, {}, [](float t) { return Parry(t, 1.0f); }, 7},
        {"nwparryl", "cparryl", 1.0f, {}, [](float t) { return Parry(t, -1.0f); }, 7},
        {"damages", "cdamages", 0.5f, {}, Damage, 6},
        {"deadfnt", "cdead", 1.5f, {{1.0f, "snd_hitground"}}, Death, 7},
        {"tlknorm", "ctalk", 2.0f, {}, Talk, 9},
    };
}

ModelText Person(const Body& b, const std::string& a_sComment)
{
    // All measures below are for a person 1.8 metres tall and are multiplied by s; g widens on top
    // of that. The joints add up to the height: 0.9 + 0.08 + 0.5 + 0.04 to the chin, then 0.29 *
    // 0.96 of head, make about 1.8.
    const float s = b.height / 1.8f;
    const float g = b.girth;
    ModelText m(b.name, "character", a_sComment);
    const std::string& n = b.name;
    const float l_fHip = 0.9f * s;
    m.Dummy("root", n, {0, 0, 0});
    m.Dummy("pelvis_g", n, {0, 0, l_fHip});
    m.Dummy("belt_g", "pelvis_g", {0, 0, 0.04f * s});
    m.Dummy("torso_g", "pelvis_g", {0, 0, 0.08f * s}, Euler(-b.hunch));
    m.Dummy("neck_g", "torso_g", {0, 0.02f * s * (b.hunch > 0 ? 2.0f : 1.0f), 0.5f * s});
    // The head is turned back by most of the hunch, so the face looks ahead: with 28 degrees it
    // regains 22.4 and is left 5.6 forward.
    m.Dummy("head_g", "neck_g", {0, 0, 0.04f * s}, Euler(b.hunch * 0.8f));
    m.Dummy("headconjure", "head_g", {0, 0, 0.5f * s});
    m.Dummy("impact", "torso_g", {0, 0, 0.25f * s});
    m.Dummy("wings", "torso_g", {0, -0.14f * s * g, 0.35f * s});
    m.Dummy("tail", "pelvis_g", {0, -0.14f * s * g, 0});
    const float l_fShoulder = 0.22f * s * g;
    for (const char l_cSide : {'r', 'l'}) {
        // Mirrors the two sides: the right arm and leg lie at positive x.
        const float x = l_cSide == 'r' ? 1.0f : -1.0f;
        const std::string c(1, l_cSide);
        m.Dummy(c + "shoulder_g", "torso_g", {x * l_fShoulder, 0, 0.45f * s}, Euler(0, x * 6.0f));
        m.Dummy(c + "bicep_g", c + "shoulder_g", {0, 0, -0.02f * s});
        m.Dummy(c + "forearm_g", c + "bicep_g", {0, 0, -0.29f * s}, Euler(8.0f));
        m.Dummy(c + "hand_g", c + "forearm_g", {0, 0, -0.26f * s});
        m.Dummy(c + "hand", c + "hand_g", {0, 0.01f * s, -0.07f * s});
        m.Dummy(c + "thigh_g", "pelvis_g", {x * 0.1f * s * g, 0, -0.02f * s});
        m.Dummy(c + "shin_g", c + "thigh_g", {0, 0, -0.44f * s});
        m.Dummy(c + "foot_g", c + "shin_g", {0, 0, -0.4f * s});
    }
    m.Dummy("lforearm", "lforearm_g", {-0.04f * s, 0, -0.12f * s});
    m.Dummy("handconjure", "rhand_g", {0, 0.02f * s, -0.06f * s});

    // Meshes. The torso tapers from the shoulders to the waist; a woman's the other way at the hips.
    const float l_fChest = (b.female ? 0.19f : 0.22f) * s * g;
    const float l_fWaist = (b.female ? 0.14f : 0.17f) * s * g;
    const float l_fDepth = 0.12f * s * g;
    Node& r_torso = m.MeshNode(n + "_torso", "torso_g", "qd_cloth", b.shirt);
    r_torso.mesh.Block({0, 0, -0.06f * s}, l_fWaist, l_fDepth * 0.9f, {0, 0, 0.5f * s}, l_fChest, l_fDepth, 3.0f);
    Node& r_pelvis = m.MeshNode(n + "_pelvis", "pelvis_g", "qd_cloth", b.trousers);
    r_pelvis.mesh.Block({0, 0, -0.12f * s}, (b.female ? 0.18f : 0.16f) * s * g, l_fDepth * 0.95f, {0, 0, 0.04f * s},
                        l_fWaist * 1.02f, l_fDepth * 0.92f, 3.0f);
    Node& r_belt = m.MeshNode(n + "_belt", "belt_g", "qd_leather", Tone("qd_leather", 0.95f));
    r_belt.mesh.Block({0, 0, -0.02f * s}, l_fWaist * 1.06f, l_fDepth * 1.0f, {0, 0, 0.03f * s}, l_fWaist * 1.06f,
                      l_fDepth * 1.0f, 3.0f);
    Node& r_neck = m.MeshNode(n + "_neck", "neck_g", "qd_skin", b.skin);
    r_neck.mesh.Cylinder({0, 0, -0.02f * s}, 0.05f * s * g, 0.045f * s * g, 0.08f * s, 8);
    if (b.ownHead) {
        // Just inside the head part, which covers it when character generation gives one.
        AddHead(m, n + "_head", "head_g", b, s, 0.96f);
    }
    // The robe hangs on the pelvis as one stiff block and does not follow the legs. Thighs and
    // shins get no mesh below it, but their joints are still there and are keyed like any others,
    // so the feet move.
    if (b.robe) {
        Node& r_robe = m.MeshNode(n + "_robe", "pelvis_g", "qd_cloth", b.shirt);
        r_robe.mesh.Block({0, 0, -0.86f * s}, 0.26f * s * g, 0.2f * s * g, {0, 0, 0.0f}, l_fWaist * 1.05f,
                          l_fDepth * 0.98f, 3.0f);
    }
    for (const char l_cSide : {'r', 'l'}) {
        const std::string c(1, l_cSide);
        const float l_fArm = 0.055f * s * g;
        // The limbs overlap: this block ends at -0.3 while the elbow is at -0.29, and it starts
        // 0.04 above its own joint. Without the overlap a gap would open when the joint bends. The
        // thigh and the shin do the same.
        m.MeshNode(n + "_" + c + "bicep", c + "bicep_g", "qd_cloth", b.shirt)
            .mesh.Block({0, 0, -0.3f * s}, l_fArm * 0.85f, l_fArm * 0.85f, {0, 0, 0.04f * s}, l_fArm, l_fArm, 4.0f);
        m.MeshNode(n + "_" + c + "forearm", c + "forearm_g", "qd_skin", b.skin)
            .mesh.Block({0, 0, -0.27f * s}, l_fArm * 0.6f, l_fArm * 0.6f, {0, 0, 0.01f * s}, l_fArm * 0.8f, l_fArm * 0.8f, 4.0f);
        m.MeshNode(n + "_" + c + "hand", c + "hand_g", "qd_skin", b.skin)
            .mesh.Block({0, 0.005f * s, -0.11f * s}, 0.03f * s * g, 0.045f * s, {0, 0, 0.0f}, 0.035f * s * g, 0.04f * s, 6.0f);
        if (!b.robe) {
            const float l_fLeg = 0.075f * s * g;
            m.MeshNode(n + "_" + c + "thigh", c + "thigh_g", "qd_cloth", b.trousers)
                .mesh.Block({0, 0, -0.45f * s}, l_fLeg * 0.75f, l_fLeg * 0.8f, {0, 0, 0.02f * s}, l_fLeg, l_fLeg, 3.0f);
            m.MeshNode(n + "_" + c + "shin", c + "shin_g", "qd_cloth", b.trousers)
                .mesh.Block({0, 0, -0.4f * s}, l_fLeg * 0.55f, l_fLeg * 0.6f, {0, 0, 0.01f * s}, l_fLeg * 0.72f, l_fLeg * 0.75f, 3.0f);
        }
        m.MeshNode(n + "_" + c + "foot", c + "foot_g", "qd_leather", Tone("qd_leather", 0.95f))
            .mesh.Block({0, 0.04f * s, -0.1f * s}, 0.05f * s * g, 0.12f * s, {0, 0.01f * s, 0.0f}, 0.045f * s * g,
                        0.06f * s, 4.0f);
    }
    if (b.goblin) {
        // A short curved sword in the right hand, blade forward and up.
        Node& r_blade = m.MeshNode(n + "_sword", "rhand", "qd_iron", Tone("qd_iron", 1.12f));
        r_blade.mesh.Block({0, 0.0f, 0.0f}, 0.012f, 0.04f, {0, 0.12f, 0.55f * s}, 0.006f, 0.01f, 4.0f);
        Node& r_grip = m.MeshNode(n + "_grip", "rhand", "qd_leather", Tone("qd_leather", 0.95f));
        r_grip.mesh.Box({-0.07f, -0.03f, -0.02f}, {0.07f, 0.03f, 0.02f}, 8.0f);
        r_grip.mesh.Box({-0.015f, -0.015f, -0.12f}, {0.015f, 0.015f, -0.02f}, 8.0f);
    }

    // The animations: each motion keyed over its cycle, every joint in every key so that no pose
    // lingers from the one before.
    for (const Motion& r_motion : Motions()) {
        // A simple body takes the other name where there is one. For "walk" it ends up with both
        // "cwalk" and "walk"; for "pause", which has no simple name, with "pause" alone; for
        // "nwslashl" with nothing.
        const char* l_pName = b.simple ? r_motion.simple : r_motion.name;
        std::vector<std::string> l_names;
        if (l_pName != nullptr) {
            l_names.push_back(l_pName);
        }
        // Simple creatures answer to "pause", "walk" and "run" too.
        if (b.simple && (std::string(r_motion.name) == "walk" || std::string(r_motion.name) == "run" ||
                         std::string(r_motion.name) == "pause")) {
            l_names.push_back(r_motion.name);
        }
        for (const std::string& r_sName : l_names) {
            Animation a;
            a.name = r_sName;
            a.length = r_motion.length;
            for (const auto& [l_fAt, l_pEvent] : r_motion.events) {
                a.events.push_back({l_fAt, l_pEvent});
            }
            // Position keys replace the rest position instead of adding to it, so each has to
            // start from the hip's own place.
            const Vec l_vHip = m.RestPosition("pelvis_g");
            for (int32_t k = 0; k < r_motion.keys; ++k) {
                // Dividing by one less than the count puts the last key exactly at the end: nine
                // keys are an eighth of the motion apart.
                const float t = static_cast<float>(k) / static_cast<float>(r_motion.keys - 1);
                const Pose p = r_motion.pose(t);
                for (const char* l_pJoint : kJoints) {
                    const auto l_turn = p.turns.find(l_pJoint);
                    const Quat l_delta = l_turn != p.turns.end() ? l_turn->second : Quat{};
                    // The pose's turn is applied first and the rest turn after it, so a pose is a
                    // change within the joint's rest frame. This lets one set of motions serve a
                    // hunched goblin and an upright villager alike.
                    a.turns[l_pJoint].push_back({t * r_motion.length, m.RestTurn(l_pJoint) * l_delta});
                }
                a.moves["pelvis_g"].push_back(
                    {t * r_motion.length, {l_vHip.x, l_vHip.y + p.forward * s, l_vHip.z - p.drop * s}});
            }
            m.Add(std::move(a));
        }
    }
    return m;
}

// A head part: the head alone, hung on the body's "head_g"; its number is its style.
ModelText HeadPart(const Body& b, int32_t a_nHead)
{
    const float s = b.height / 1.8f;
    // Any number but 1 takes the second name, so a third head would need a case here and a style
    // in AddHeadMesh.
    const std::string l_sName = b.name + (a_nHead == 1 ? "_head001" : "_head002");
    ModelText m(l_sName, "character",
                std::string(a_nHead == 1 ? "the first" : "the second") + " head character generation offers for " + b.name);
    AddHead(m, l_sName, l_sName, b, s, 1.0f, a_nHead);
    return m;
}

// The large phenotype (2) of a body: the same skeleton and height, a third broader, named with
// the phenotype's digit in place of the 0.
Body LargeBody(const Body& b)
{
    Body l_large = b;
    // For example "pmo0" with a girth of 1.15 becomes "pmo2" with 1.5525.
    l_large.name = b.name.substr(0, b.name.size() - 1) + "2";
    l_large.girth = b.girth * 1.35f;
    return l_large;
}

std::vector<Body> Bodies()
{
    std::vector<Body> l_bodies;
    // The half-orc man (appearance 6): tall and broad, olive skin, a green tunic.
    Body l_orcMan;
    l_orcMan.name = "pmo0";
    l_orcMan.height = 1.9f;
    l_orcMan.girth = 1.15f;
    l_orcMan.skin = {150, 172, 112};
    l_orcMan.shirt = {88, 128, 70};
    l_orcMan.trousers = {84, 70, 58};
    l_orcMan.hair = {40, 36, 30};
    l_bodies.push_back(l_orcMan);
    // The half-orc woman: a little smaller, a plum tunic.
    Body l_orcWoman = l_orcMan;
    l_orcWoman.name = "pfo0";
    l_orcWoman.height = 1.78f;
    l_orcWoman.girth = 1.0f;
    l_orcWoman.female = true;
    l_orcWoman.shirt = {122, 60, 104};
    l_orcWoman.trousers = {70, 58, 66};
    l_bodies.push_back(l_orcWoman);
    // The dwarf man (appearance 1): short and stout, ruddy skin, a blue tunic, red-brown hair.
    Body l_dwarfMan;
    l_dwarfMan.name = "pmd0";
    l_dwarfMan.height = 1.25f;
    l_dwarfMan.girth = 1.35f;
    l_dwarfMan.skin = {226, 168, 132};
    l_dwarfMan.shirt = {64, 90, 150};
    l_dwarfMan.trousers = {96, 78, 56};
    l_dwarfMan.hair = {140, 64, 34};
    l_bodies.push_back(l_dwarfMan);
    Body l_dwarfWoman = l_dwarfMan;
    l_dwarfWoman.name = "pfd0";
    l_dwarfWoman.height = 1.18f;
    l_dwarfWoman.girth = 1.2f;
    l_dwarfWoman.female = true;
    l_dwarfWoman.shirt = {128, 62, 108};
    l_bodies.push_back(l_dwarfWoman);
    return l_bodies;
}

// ---- Things.

// The chest: planks bound in iron, its lid turning about its back edge.
ModelText Chest()
{
    ModelText m("demo_chest", "tile", "an iron-bound chest of planks whose lid opens about its back edge");
    // The lid's meshes are given from this hinge, not from the chest's middle: y from -0.8 to 0
    // there is -0.4 to 0.4 on the chest.
    m.Dummy("demo_chest_lid_hinge", "demo_chest", {0, 0.4f, 0.6f});
    m.Dummy("_chest_head_hit", "demo_chest", {0, 0, 1.1f});
    m.MeshNode("demo_chest_body", "demo_chest", "qd_planks", Tone("qd_planks", 1.0f)).mesh.Box({-0.6f, -0.4f, 0}, {0.6f, 0.4f, 0.6f}, 1.5f);
    Node& r_bands = m.MeshNode("demo_chest_bands", "demo_chest", "qd_iron", Tone("qd_iron", 1.02f));
    for (const float x : {-0.45f, 0.45f}) {
        // The bands stand 0.02 out from the planks. Flush with them, both surfaces would lie in
        // one plane and flicker.
        r_bands.mesh.Box({x - 0.05f, -0.42f, -0.01f}, {x + 0.05f, 0.42f, 0.58f}, 2.0f);
    }
    r_bands.mesh.Box({-0.08f, -0.43f, 0.42f}, {0.08f, -0.39f, 0.56f}, 4.0f);
    Node& r_lid = m.MeshNode("demo_chest_lid", "demo_chest_lid_hinge", "qd_planks", Tone("qd_planks", 0.9f));
    r_lid.mesh.Box({-0.6f, -0.8f, 0}, {0.6f, 0, 0.2f}, 1.5f);
    Node& r_lidBands = m.MeshNode("demo_chest_lidbands", "demo_chest_lid_hinge", "qd_iron", Tone("qd_iron", 1.02f));
    for (const float x : {-0.45f, 0.45f}) {
        r_lidBands.mesh.Box({x - 0.05f, -0.82f, -0.01f}, {x + 0.05f, 0.01f, 0.22f}, 2.0f);
    }
    const auto l_lid = [&](const char* a_pName, std::vector<std::pair<float, float>> a_keys) {
        Animation a;
        a.name = a_pName;
        for (const auto& [t, l_fAngle] : a_keys) {
            a.turns["demo_chest_lid_hinge"].push_back({t, AxisAngle({1, 0, 0}, l_fAngle)});
        }
        m.Add(std::move(a));
    };
    l_lid("close", {{0, 0}});
    // The lid reaches forward (-y) from the hinge; turning it back about x raises it.
    const float l_fOpen = -1.9f;
    l_lid("open", {{0, l_fOpen}});
    // The moving states begin and end on the turns of the still ones, so the lid doesn't jump when
    // one follows another. Keys at 0 and 1 span the default length of one second.
    l_lid("close2open", {{0, 0}, {1, l_fOpen}});
    l_lid("open2close", {{0, l_fOpen}, {1, 0}});
    for (const char* l_pName : {"on", "off", "on2off", "off2on"}) {
        l_lid(l_pName, {{0, 0}});
    }
    l_lid("die", {{0, 0}, {1, l_fOpen}});
    l_lid("dead", {{0, l_fOpen}});
    return m;
}

// A door of planks two units wide and three high on its hinge, in a stone frame.
ModelText Door(const std::string& a_sName, const Colour& a_wood, const std::string& a_sComment)
{
    ModelText m(a_sName, "door", a_sComment);
    // The hinge is the door's left edge, so the panel reaches from 0 to 2 in its space and -1 to 1
    // in the door's. The frame hangs on the root and stays put while the panel swings.
    m.Dummy(a_sName + "_hinge", a_sName, {-1, 0, 0});
    m.Dummy(a_sName + "_head_hit", a_sName, {0, 0, 3.2f});
    m.MeshNode(a_sName + "_panel", a_sName + "_hinge", "qd_planks", a_wood).mesh.Box({0, -0.1f, 0}, {2, 0.1f, 3}, 0.6f);
    Node& r_fittings = m.MeshNode(a_sName + "_fittings", a_sName + "_hinge", "qd_iron", Tone("qd_iron", 0.92f));
    for (const float z : {0.5f, 2.5f}) {
        r_fittings.mesh.Box({0.02f, -0.12f, z - 0.06f}, {1.4f, 0.12f, z + 0.06f}, 2.0f);
    }
    r_fittings.mesh.Box({1.7f, -0.16f, 1.35f}, {1.8f, 0.16f, 1.5f}, 4.0f);
    Node& r_frame = m.MeshNode(a_sName + "_frame", a_sName, "qd_stonewall", Tone("qd_stonewall", 1.07f));
    r_frame.mesh.Box({-1.3f, -0.2f, 0}, {-1.02f, 0.2f, 3.3f}, 0.7f);
    r_frame.mesh.Box({1.02f, -0.2f, 0}, {1.3f, 0.2f, 3.3f}, 0.7f);
    r_frame.mesh.Box({-1.3f, -0.2f, 3.02f}, {1.3f, 0.2f, 3.4f}, 0.7f);
    const auto l_swing = [&](const char* a_pName, std::vector<std::pair<float, Quat>> a_keys) {
        Animation a;
        a.name = a_pName;
        for (const auto& [t, l_turn] : a_keys) {
            a.turns[a_sName + "_hinge"].push_back({t, l_turn});
        }
        m.Add(std::move(a));
    };
    // A quarter turn. A negative angle about z swings the panel towards -y and a positive one
    // towards +y, which tells the states numbered 1 from those numbered 2. About x the same angle
    // lays the door flat towards -y.
    const float l_fOpen = 1.5708f;
    const Quat l_shut = AxisAngle({0, 0, 1}, 0);
    l_swing("closed", {{0, l_shut}});
    l_swing("opened1", {{0, AxisAngle({0, 0, 1}, -l_fOpen)}});
    l_swing("opened2", {{0, AxisAngle({0, 0, 1}, l_fOpen)}});
    l_swing("opening1", {{0, l_shut}, {1, AxisAngle({0, 0, 1}, -l_fOpen)}});
    l_swing("opening2", {{0, l_shut}, {1, AxisAngle({0, 0, 1}, l_fOpen)}});
    l_swing("closing1", {{0, AxisAngle({0, 0, 1}, -l_fOpen)}, {1, l_shut}});
    l_swing("closing2", {{0, AxisAngle({0, 0, 1}, l_fOpen)}, {1, l_shut}});
    l_swing("die", {{0, l_shut}, {1, AxisAngle({1, 0, 0}, l_fOpen)}});
    l_swing("destroyed", {{0, AxisAngle({1, 0, 0}, l_fOpen)}});
    return m;
}

std::string TorchLight(float a_fRadius)
{
    // Goes into a node as it stands, so each line ends in a newline and is indented like the lines
    // Write adds.
    return "  color 1 0.7 0.35\n  radius " + Number(a_fRadius) + "\n  multiplier 1\n  ambientonly 0\n  isdynamic 1\n"
           "  affectdynamic 1\n  shadow 0\n";
}

// The placeables' shared animations: every state the game asks a placeable for, standing still.
void StillStates(ModelText& r_model)
{
    for (const char* l_pName : {"default", "on", "off", "on2off", "off2on", "close", "open", "die", "dead"}) {
        // Without any keys Write still lists the nodes, so the state exists under its name and
        // moves nothing. It lasts the default second.
        Animation a;
        a.name = l_pName;
        r_model.Add(std::move(a));
    }
}

ModelText Torch()
{
    ModelText m("demo_torch", "tile", "a torch on an iron post, burning with a warm light");
    m.MeshNode("demo_torch_post", "demo_torch", "qd_iron", Tone("qd_iron", 0.7f)).mesh.Cylinder({0, 0, 0}, 0.05f, 0.035f, 1.6f, 8);
    m.MeshNode("demo_torch_head", "demo_torch", "qd_leather", Tone("qd_leather", 0.9f)).mesh.Cylinder({0, 0, 1.55f}, 0.06f, 0.09f, 0.18f, 8);
    Node& r_flame = m.MeshNode("demo_torch_flame", "demo_torch", "qd_fire", Tone("qd_fire", 0.96f));
    r_flame.mesh.Cylinder({0, 0, 1.72f}, 0.08f, 0.0f, 0.3f, 8, 1.0f, false);
    // Set before the light is added, since that may move the nodes and leave r_flame pointing at
    // nothing.
    r_flame.extra = "  selfillumcolor 1 0.75 0.4\n";
    m.Light("demo_torch_light", "demo_torch", {0, 0, 1.95f}, TorchLight(9.0f));
    StillStates(m);
    return m;
}

ModelText Barrel()
{
    ModelText m("demo_barrel", "tile", "a barrel of staves with two iron hoops");
    Node& r_staves = m.MeshNode("demo_barrel_staves", "demo_barrel", "qd_planks", Tone("qd_planks", 0.95f));
    // Two cones end to end make the belly, 0.42 wide at the middle and 0.34 at both rims. They are
    // left open, as the separate lid closes the top just below the rim.
    r_staves.mesh.Cylinder({0, 0, 0}, 0.34f, 0.42f, 0.5f, 14, 1.0f, false);
    r_staves.mesh.Cylinder({0, 0, 0.5f}, 0.42f, 0.34f, 0.5f, 14, 1.0f, false);
    Node& r_lid = m.MeshNode("demo_barrel_lid", "demo_barrel", "qd_planks", Tone("qd_planks", 0.75f));
    r_lid.mesh.Cylinder({0, 0, 0.95f}, 0.33f, 0.33f, 0.04f, 14);
    Node& r_hoops = m.MeshNode("demo_barrel_hoops", "demo_barrel", "qd_iron", Tone("qd_iron", 0.87f));
    // The staves are 0.369 to 0.378 in radius over this height, so the hoop stands clear of them.
    // The upper hoop has the radii swapped to follow the other cone; a new shape for the barrel
    // needs both adjusted.
    r_hoops.mesh.Cylinder({0, 0, 0.18f}, 0.395f, 0.405f, 0.06f, 14, 1.0f, false);
    r_hoops.mesh.Cylinder({0, 0, 0.76f}, 0.405f, 0.395f, 0.06f, 14, 1.0f, false);
    StillStates(m);
    return m;
}

ModelText Well()
{
    ModelText m("demo_well", "tile", "a round well of stone with a roof of thatch on two posts and a bucket");
    Node& r_ring = m.MeshNode("demo_well_ring", "demo_well", "qd_stonewall", Tone("qd_stonewall", 1.07f));
    r_ring.mesh.Cylinder({0, 0, 0}, 0.9f, 0.9f, 0.8f, 16, 0.8f);
    Node& r_water = m.MeshNode("demo_well_water", "demo_well", "", Colour{30, 50, 70});
    // A thin disc on the ring's closed top, raised by 0.01 so that it shows above the stone.
    r_water.mesh.Cylinder({0, 0, 0.8f}, 0.72f, 0.72f, 0.01f, 16);
    Node& r_posts = m.MeshNode("demo_well_posts", "demo_well", "qd_planks", Tone("qd_planks", 0.85f));
    r_posts.mesh.Box({-0.95f, -0.08f, 0.6f}, {-0.8f, 0.08f, 2.2f}, 1.0f);
    r_posts.mesh.Box({0.8f, -0.08f, 0.6f}, {0.95f, 0.08f, 2.2f}, 1.0f);
    r_posts.mesh.Box({-0.95f, -0.05f, 1.75f}, {0.95f, 0.05f, 1.85f}, 1.0f);
    Node& r_roof = m.MeshNode("demo_well_roof", "demo_well", "qd_thatch", Tone("qd_thatch", 1.03f));
    // The top is as long as the bottom but just 0.04 in half-depth, which turns the block into a
    // ridged roof.
    r_roof.mesh.Block({0, 0, 2.1f}, 1.15f, 0.75f, {0, 0, 2.6f}, 1.15f, 0.04f, 1.0f);
    Node& r_bucket = m.MeshNode("demo_well_bucket", "demo_well", "qd_planks", Tone("qd_planks", 0.7f));
    r_bucket.mesh.Cylinder({0.3f, 0, 1.2f}, 0.1f, 0.13f, 0.2f, 10);
    StillStates(m);
    return m;
}

// A round column of stone on a square foot, for the yard's corners.
ModelText Column()
{
    ModelText m("demo_column", "tile", "a stone column on a square foot with a square cap");
    Node& r_stone = m.MeshNode("demo_column_stone", "demo_column", "qd_stonewall", Tone("qd_stonewall", 1.09f));
    r_stone.mesh.Box({-0.45f, -0.45f, 0}, {0.45f, 0.45f, 0.3f}, 1.0f);
    // Open at both ends, since the foot ends at 0.3 and the cap begins at 2.9, just where the
    // shaft does.
    r_stone.mesh.Cylinder({0, 0, 0.3f}, 0.32f, 0.28f, 2.6f, 14, 0.8f, false);
    r_stone.mesh.Box({-0.42f, -0.42f, 2.9f}, {0.42f, 0.42f, 3.15f}, 1.0f);
    StillStates(m);
    return m;
}

// ---- Glyphs.

bool GlyphCovers(const std::string& a_sKind, float x, float y)
{
    // x, y from -1 to 1, y up.
    const auto l_segment = [](float px, float py, float ax, float ay, float bx, float by, float w) {
        const float dx = bx - ax;
        const float dy = by - ay;
        // The nearest point of the segment: without the clamp the stroke would run on as an
        // endless line. The clamp also rounds the ends. Both ends must differ, or the divisor is
        // zero; w is half the stroke's width.
        const float t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
        const float ex = px - (ax + t * dx);
        const float ey = py - (ay + t * dy);
        return ex * ex + ey * ey <= w * w;
    };
    const float r = std::sqrt(x * x + y * y);
    if (a_sKind == "sword") {
        // The blade up to the right, the cross guard, the grip below it down to the left.
        return l_segment(x, y, -0.2f, -0.2f, 0.6f, 0.6f, 0.1f) || l_segment(x, y, -0.5f, 0.0f, 0.0f, -0.5f, 0.08f) ||
               l_segment(x, y, -0.25f, -0.25f, -0.6f, -0.6f, 0.07f);
    }
    if (a_sKind == "shield") {
        // Full width down to y = 0.2, then narrowing evenly to a point at -0.7: at y = -0.25 the
        // half-width is 0.5 * 0.5 = 0.25.
        return std::fabs(x) < 0.5f * (y > 0.2f ? 1.0f : std::max(0.0f, (y + 0.7f) / 0.9f)) && y < 0.55f && y > -0.7f;
    }
    if (a_sKind == "star") {
        const float a = std::atan2(y, x);
        // The absolute cosine of 2.5 times the angle peaks every 72 degrees, which gives five
        // points reaching 0.65 from a core of 0.25. The third power makes them slender.
        return r < 0.25f + 0.4f * std::pow(std::fabs(std::cos(2.5f * a)), 3.0f);
    }
    if (a_sKind == "flame") {
        // The width grows with the root of the distance from the tip at 0.7 and is drawn in again
        // below -0.3. The inner max keeps the root from a negative number above the tip.
        return std::fabs(x) < 0.45f * std::sqrt(std::max(0.0f, (0.7f - y) / 1.4f)) * (y < -0.3f ? (y + 0.7f) / 0.4f + 0.1f : 1.0f) &&
               y > -0.6f;
    }
    if (a_sKind == "heart") {
        const float hx = x * 1.3f;
        const float hy = y * 1.3f + 0.2f;
        const float f = hx * hx + hy * hy - 0.5f;
        // The usual heart curve, the cube of (x² + y² - r²) less x²y³, with 0.5 for r² and the
        // point scaled and shifted to sit in the middle of the icon.
        return f * f * f - hx * hx * hy * hy * hy < 0.0f;
    }
    if (a_sKind == "bolt") {
        return l_segment(x, y, 0.25f, 0.65f, -0.15f, 0.0f, 0.09f) || l_segment(x, y, -0.15f, 0.0f, 0.2f, 0.0f, 0.09f) ||
               l_segment(x, y, 0.2f, 0.0f, -0.2f, -0.65f, 0.09f);
    }
    if (a_sKind == "eye") {
        const bool l_bLid = (x * x) / 0.42f + (y * y) / 0.1f < 1.0f;
        // Cuts a ring out of the lid, so that the ground shows as the iris and the centre below
        // 0.14 is left as the pupil.
        return l_bLid && !(r < 0.26f && r > 0.14f);
    }
    if (a_sKind == "boot") {
        return (x > -0.3f && x < 0.1f && y > -0.4f && y < 0.6f) || (x > -0.3f && x < 0.55f && y > -0.6f && y < -0.3f);
    }
    if (a_sKind == "fist") {
        // The remainder cuts a groove 0.03 wide every 0.2 across the upper part, which parts the
        // fingers. The bounds on x are tested first, so fmod sees no negative number.
        return (x > -0.4f && x < 0.4f && y > -0.3f && y < 0.35f && !(std::fmod(x + 0.4f, 0.2f) < 0.03f && y > 0.1f)) ||
               (x > -0.25f && x < 0.25f && y > -0.65f && y <= -0.3f);
    }
    if (a_sKind == "book") {
        // The strip within 0.05 of the middle is left open as the spine, and narrow rows 0.15
        // apart are cut from each page as lines of writing.
        return (std::fabs(x) < 0.6f && y > -0.45f && y < 0.45f && std::fabs(x) > 0.05f) && !(std::fabs(y) < 0.3f && std::fabs(x) > 0.15f && std::fabs(x) < 0.5f && std::fmod(y + 0.3f, 0.15f) < 0.04f);
    }
    // A kind not known above draws a plain ring instead of failing.
    return r < 0.55f && r > 0.35f;
}

}  // namespace demoart_detail

using namespace demoart_detail;

std::string TgaFromRows(int32_t a_nWidth, int32_t a_nHeight, const std::vector<uint8_t>& a_aRgbaTopFirst)
{
    std::string l_sBytes;
    // TGA numbers are little-endian, so the low byte goes first. Just 16 bits are kept, which
    // limits a picture to 65535 pixels a side.
    const auto l_word = [&](uint32_t a_nValue) {
        l_sBytes += static_cast<char>(a_nValue & 0xFF);
        l_sBytes += static_cast<char>((a_nValue >> 8) & 0xFF);
    };
    // Written as single chars because a string literal would end at its first zero. The header
    // comes to 18 bytes in this exact order, so a 128 by 128 picture takes 18 + 65536 bytes.
    l_sBytes += '\0';  // no image id
    l_sBytes += '\0';  // no colour map
    l_sBytes += '\2';  // uncompressed true colour
    l_word(0);         // colour map: first entry, length, entry size
    l_word(0);
    l_sBytes += '\0';
    l_word(0);  // x and y origin
    l_word(0);
    l_word(static_cast<uint32_t>(a_nWidth));
    l_word(static_cast<uint32_t>(a_nHeight));
    l_sBytes += static_cast<char>(32);
    l_sBytes += static_cast<char>(8);  // eight alpha bits, bottom row first
    l_sBytes.reserve(l_sBytes.size() + a_aRgbaTopFirst.size());
    // The header declares the bottom row first while the input starts at the top, so rows are read
    // from the last to the first. Within a pixel TGA stores blue, green, red, alpha, hence the
    // swapped indices. The input must hold width * height * 4 bytes.
    for (int32_t y = a_nHeight - 1; y >= 0; --y) {
        const uint8_t* p = a_aRgbaTopFirst.data() + static_cast<size_t>(y) * static_cast<size_t>(a_nWidth) * 4;
        for (int32_t x = 0; x < a_nWidth; ++x, p += 4) {
            l_sBytes += static_cast<char>(p[2]);
            l_sBytes += static_cast<char>(p[1]);
            l_sBytes += static_cast<char>(p[0]);
            l_sBytes += static_cast<char>(p[3]);
        }
    }
    return l_sBytes;
}

std::string LoadScreenTga(const std::string& a_sScene, int32_t a_nSize)
{
    // The textures tile every 128 texels; a load screen shows each four times across.
    const auto l_texel = [&](int32_t a_nValue) { return (a_nValue * 512 / std::max(1, a_nSize)) % 128; };
    const bool l_bCellar = a_sScene == "cellar";
    std::vector<uint8_t> l_aPixels(static_cast<size_t>(a_nSize) * static_cast<size_t>(a_nSize) * 4);
    for (int32_t y = 0; y < a_nSize; ++y) {
        const float v = static_cast<float>(y) / static_cast<float>(a_nSize);
        for (int32_t x = 0; x < a_nSize; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(a_nSize);
            const int32_t tx = l_texel(x);
            const int32_t ty = l_texel(y);
            Colour c{0, 0, 0};
            if (l_bCellar) {
                // Stone walls above a flagstone floor, lit warm by two torches on the back wall.
                c = v < 0.55f ? Scale(StoneWall(tx, ty), 0.55f) : Scale(Flagstones(tx, ty), 0.5f);
                for (const float l_fTorch : {0.25f, 0.75f}) {
                    const float dx = u - l_fTorch;
                    const float dy = v - 0.35f;
                    // The light fades with the square of the distance: 0.1 away it is exp(-0.5),
                    // about 0.61, which mixes in 42 percent of the torch colour. The post is
                    // painted after the glow, or the light would cover it.
                    const float l_fGlow = std::exp(-(dx * dx + dy * dy) / 0.02f);
                    c = Mix(c, Colour{255, 170, 80}, 0.7f * l_fGlow);
                    if (std::fabs(dx) < 0.012f && v > 0.3f && v < 0.55f) {
                        c = Colour{60, 50, 45};
                    }
                }
            } else {
                // A pale sky over the yard's wall, and grass in front of it.
                if (v < 0.35f) {
                    c = Mix(Colour{150, 190, 235}, Colour{215, 230, 245}, v / 0.35f);
                } else if (v < 0.5f) {
                    c = StoneWall(tx, ty);
                } else {
                    // The path is 0.08 of the picture to each side of the middle where the grass
                    // begins and 0.18 at the lower edge, which makes it seem to come nearer.
                    c = Mix(Grass(tx, ty), Dirt(tx, ty), std::fabs(u - 0.5f) < 0.08f + 0.2f * (v - 0.5f) ? 0.8f : 0.0f);
                }
            }
            // A darker frame round the picture.
            const float l_fEdge = std::min(std::min(u, 1.0f - u), std::min(v, 1.0f - v));
            if (l_fEdge < 0.03f) {
                c = Scale(c, 0.4f);
            }
            SetPixel(l_aPixels, a_nSize, x, y, c);
        }
    }
    return TgaFromRows(a_nSize, a_nSize, l_aPixels);
}

std::vector<ArtFile> DemoTextures()
{
    std::vector<ArtFile> l_files;
    for (const TextureKind& r_kind : kTextures) {
        l_files.push_back({r_kind.name, "tga", Picture(kTextureSize, r_kind.shader, kTextureMean)});
    }
    return l_files;
}

std::array<float, 3> TileCellColour(char a_cCell)
{
    // Uses the same base colour as the meshes, so a view without textures matches the models. '#'
    // gives 158 / 255 = 0.62 for red; a character without a texture gets the light grey.
    const Colour c = Tone(TileCellTexture(a_cCell));
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f};
}

std::string TileCellTexture(char a_cCell)
{
    switch (a_cCell) {
    case '.':
        return "qd_grass";
    case ':':
        return "qd_dirt";
    case '_':
        return "qd_flagstone";
    case '#':
        return "qd_stonewall";
    default:
        return "";
    }
}

std::vector<ArtFile> DemoModels()
{
    std::vector<ArtFile> l_files;
    // The model is turned into text at once, so it need not outlive the call.
    const auto l_add = [&](const ModelText& a_model) { l_files.push_back({a_model.Name(), "mdl", a_model.Write()}); };
    for (const Body& r_body : Bodies()) {
        l_add(Person(r_body, std::string("the part-based body ") + r_body.name +
                                 ": a skeleton of joints with a mesh on each limb, animated"));
        // Character generation's Body choice: the large phenotype, whose heads are the normal one's.
        l_add(Person(LargeBody(r_body), std::string("the large body of ") + r_body.name +
                                            ": the same skeleton, broader, animated"));
        l_add(HeadPart(r_body, 1));
        l_add(HeadPart(r_body, 2));
    }
    // The module's people: a villager in a robe, the simple model every creature of the module wears.
    Body l_villager;
    l_villager.name = "c_demo";
    l_villager.simple = true;
    l_villager.robe = true;
    l_villager.shirt = {128, 96, 64};
    l_villager.trousers = {90, 70, 50};
    l_villager.hair = {150, 150, 150};
    l_add(Person(l_villager, "the villager every creature of the module is: a robed man on a skeleton, animated"));
    // The goblin: small, hunched, green, with big ears and a sword.
    Body l_goblin;
    l_goblin.name = "c_goblin";
    l_goblin.simple = true;
    l_goblin.goblin = true;
    l_goblin.height = 1.15f;
    l_goblin.girth = 0.9f;
    l_goblin.hunch = 28.0f;
    l_goblin.skin = {96, 160, 60};
    l_goblin.shirt = {110, 84, 52};
    l_goblin.trousers = {80, 62, 40};
    l_add(Person(l_goblin, "the goblin: small, hunched and green, with big ears and a sword"));
    l_add(Chest());
    l_add(Door("demo_door", Tone("qd_planks"),
               "the generic door: planks two units wide and three high on the hinge at its left edge, in a stone "
               "frame"));
    l_add(Door("demo_door_up", Colour{118, 114, 110}, "the cellar's door up the stairs: the generic door, greyer"));
    l_add(Torch());
    l_add(Barrel());
    l_add(Well());
    l_add(Column());
    return l_files;
}

std::vector<PortraitHead> DemoPortraitHeads()
{
    const auto l_body = [](const char* a_pBody) {
        // Returns a copy, since the list lives no longer than this loop. A name that isn't found
        // gives a default Body.
        for (const Body& r_body : Bodies()) {
            if (r_body.name == a_pBody) {
                return r_body;
            }
        }
        return Body{};
    };
    const auto l_person = [](bool a_bFemale, Colour a_skin, Colour a_hair) {
        Body b;
        b.female = a_bFemale;
        b.shirt = a_bFemale ? Colour{128, 62, 108} : Colour{64, 90, 150};
        b.skin = a_skin;
        b.hair = a_hair;
        return b;
    };
    Body l_goblin;
    l_goblin.goblin = true;
    l_goblin.skin = {96, 160, 60};
    l_goblin.shirt = {110, 84, 52};
    const std::vector<std::pair<std::string, Body>> l_faces = {
        {"dw_m_01_", l_body("pmd0")},
        {"dw_f_01_", l_body("pfd0")},
        {"ho_m_01_", l_body("pmo0")},
        {"ho_f_01_", l_body("pfo0")},
        {"hu_m_01_", l_person(false, {222, 178, 140}, {92, 60, 36})},
        {"hu_m_02_", l_person(false, {150, 104, 74}, {30, 26, 24})},
        {"hu_f_01_", l_person(true, {232, 190, 160}, {190, 150, 70})},
        {"hu_f_02_", l_person(true, {176, 124, 92}, {60, 36, 24})},
        {"el_m_01_", l_person(false, {236, 212, 186}, {210, 200, 150})},
        {"el_f_01_", l_person(true, {240, 214, 196}, {120, 70, 40})},
        {"wa_m_01_", l_person(false, {200, 160, 128}, {140, 140, 140})},
        {"go_m_01_", l_goblin},
        // The faces shown for a creature without a portrait of its own: plain grey-haired people.
        {"hu_m_99_", l_person(false, {196, 164, 136}, {150, 150, 150})},
        {"hu_f_99_", l_person(true, {206, 172, 150}, {150, 150, 150})},
    };
    std::vector<PortraitHead> l_heads;
    // Taken by value, as the height and name are changed below.
    for (auto [l_sBase, b] : l_faces) {
        // Every face is drawn at one size, so a dwarf fills a portrait as much as a human does.
        b.height = 1.8f;
        // Drops the trailing underscore: "dw_m_01_" becomes "po_dw_m_01".
        b.name = "po_" + l_sBase.substr(0, l_sBase.size() - 1);
        ModelText m(b.name, "character", "the head the portraits po_" + l_sBase + "* are rendered from");
        AddHead(m, b.name + "_g", b.name, b, 1.0f, 1.0f);
        // A bust: the neck and the shoulders below the head, in the clothes' colour.
        m.MeshNode(b.name + "_neck", b.name, "qd_skin", b.skin).mesh.Cylinder({0, 0, -0.08f}, 0.055f, 0.05f, 0.12f, 8);
        m.MeshNode(b.name + "_bust", b.name, "qd_cloth", b.shirt)
            .mesh.Block({0, 0, -0.26f}, 0.23f, 0.12f, {0, 0, -0.06f}, 0.2f, 0.1f, 3.0f);
        l_heads.push_back({l_sBase, {b.name, "mdl", m.Write()}});
    }
    return l_heads;
}

std::string GlyphIconTga(const std::string& a_sKind, int32_t a_nSize, uint8_t a_nRed, uint8_t a_nGreen, uint8_t a_nBlue)
{
    std::vector<uint8_t> l_aPixels(static_cast<size_t>(a_nSize) * static_cast<size_t>(a_nSize) * 4);
    // Four samples a texel smooth the glyph's edge.
    for (int32_t y = 0; y < a_nSize; ++y) {
        for (int32_t x = 0; x < a_nSize; ++x) {
            float l_fGlyph = 0.0f;
            float l_fDisc = 0.0f;
            for (int i = 0; i < 4; ++i) {
                // The samples lie at a quarter and three quarters of the texel, with i % 2
                // choosing the column and i / 2 the row. The result runs from -1 to 1. The row is
                // flipped, because GlyphCovers has y pointing up.
                const float fx = (static_cast<float>(x) + 0.25f + 0.5f * static_cast<float>(i % 2)) / static_cast<float>(a_nSize) * 2.0f - 1.0f;
                const float fy = 1.0f - (static_cast<float>(y) + 0.25f + 0.5f * static_cast<float>(i / 2)) / static_cast<float>(a_nSize) * 2.0f;
                l_fGlyph += GlyphCovers(a_sKind, fx, fy) ? 0.25f : 0.0f;
                // Each hit counts a quarter, so an edge texel gets 0.25, 0.5 or 0.75 and is
                // blended. The disc's radius is the root of 0.92, about 0.96, which leaves a thin
                // margin.
                l_fDisc += fx * fx + fy * fy < 0.92f ? 0.25f : 0.0f;
            }
            // The disc lighter at the top, so the icon reads as raised.
            const float l_fShade = 0.75f + 0.35f * (1.0f - static_cast<float>(y) / static_cast<float>(a_nSize));
            const Colour l_disc = Scale(Colour{static_cast<float>(a_nRed), static_cast<float>(a_nGreen),
                                               static_cast<float>(a_nBlue)}, l_fShade);
            const Colour l_ground{24, 22, 28};
            // Layered from the back: ground, disc, glyph. The result is opaque, so the corners
            // outside the disc show the dark ground and are not see-through.
            const Colour c = Mix(Mix(l_ground, l_disc, l_fDisc), Colour{250, 248, 240}, l_fGlyph);
            SetPixel(l_aPixels, a_nSize, x, y, c);
        }
    }
    return TgaFromRows(a_nSize, a_nSize, l_aPixels);
}

}  // namespace qdv::demobuild
