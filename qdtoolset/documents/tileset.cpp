/*
 * Reads a tileset resource into terrain types, rules, tiles and groups, and answers which tiles
 * fit a wanted pattern. Load holds the resource while the general values and then one of two
 * layouts are read. The order matters: rules and tiles turn type names into indices, groups refer
 * to tiles by number, and the match table leaves out grouped tiles. Searches run over that flat
 * table of precomputed rotations and keep their last result as a candidate list, which the random
 * and next-variant picks draw on. The free functions at the end read single values without loading
 * a whole tileset.
 */
#include "qdtoolset/tileset.h"

#include <QString>

#include <charconv>
#include <iterator>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/crtrand.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/toolsetshared.h"
#include "tavbase/tavreslog.h"
#include "tavbase/tavresman.h"
#include "tavbase/tavstringlist.h"

namespace tileset_cpp {

// A fixed ASCII set, so neither the locale nor bytes above 127 affect parsing.
bool IsBlank(char a_c)
{
    return a_c == ' ' || a_c == '\t' || a_c == '\r' || a_c == '\n' || a_c == '\v' || a_c == '\f';
}

// Only A to Z are folded; accented letters have to match exactly.
char FoldAscii(char a_c)
{
    return (a_c >= 'A' && a_c <= 'Z') ? static_cast<char>(a_c - 'A' + 'a') : a_c;
}

bool EqualsIgnoringCase(const CTavString& a_sLeft, const CTavString& a_sRight)
{
    // Equal lengths are settled first, so one index can run over both texts.
    if (a_sLeft.GetLength() != a_sRight.GetLength()) {
        return false;
    }
    const char* l_pLeft = a_sLeft.CStr();
    const char* l_pRight = a_sRight.CStr();
    for (int i = 0; i < a_sLeft.GetLength(); ++i) {
        if (FoldAscii(l_pLeft[i]) != FoldAscii(l_pRight[i])) {
            return false;
        }
    }
    return true;
}

// Builds section and key names: "TILE", 3 and "DOOR0" give "TILE3DOOR0".
CTavString Numbered(const char* a_pPrefix, int32_t a_nNumber, const char* a_pSuffix = "")
{
    return CTavString((std::string(a_pPrefix) + std::to_string(a_nNumber) + a_pSuffix).c_str());
}

// Four characters, zero-padded.
void CopyCode(const CTavString& a_sValue, char r_code[4])
{
    // Longer values are cut. A value of four or more characters fills the array with no
    // terminating zero, so the result is not a C string.
    for (int i = 0; i < 4; ++i) {
        r_code[i] = i < a_sValue.GetLength() ? a_sValue.CStr()[i] : 0;
    }
}

CResRef ResRefOf(const CTavString& a_sValue)
{
    CResRef l_cName;
    l_cName.AssignLowerCase(CResRef(a_sValue));
    return l_cName;
}

char FirstLetter(const CTavString& a_sValue)
{
    return a_sValue.GetLength() > 0 ? a_sValue.CStr()[0] : 0;
}

// Only quarter turns below a full circle pass: 270 does, 45 and 360 do not.
bool OrientationAccepted(int32_t a_nValue)
{
    return a_nValue < 360 && a_nValue % 90 == 0;
}

// Clockwise ring from the top-left corner, and the rotation mapping of tile matching.
bool RingMatches(const int16_t a_wanted[8], const int16_t a_wantedHeights[4], const int16_t a_offered[8],
                 const int16_t a_offeredHeights[4], int a_nRotation)
{
    // Corners sit at even ring positions and edges at odd ones, so a quarter turn shifts the ring
    // by two. With rotation 1 the wanted top-left (0) is compared with the offered top-right (2),
    // and the wanted left (7) with the offered top (1). The rotation must not be negative, or the
    // index would be too.
    for (int k = 0; k < 8; ++k) {
        if (a_wanted[k] != a_offered[(k + 2 * a_nRotation) % 8]) {
            return false;
        }
    }
    // Heights exist for corners only, so here a quarter turn is a shift by one.
    for (int c = 0; c < 4; ++c) {
        if (a_wantedHeights[c] != a_offeredHeights[(c + a_nRotation) % 4]) {
            return false;
        }
    }
    return true;
}

}  // namespace tileset_cpp


// ---- Conversions ----

namespace qdv::tileset {

// Accepts leading blanks, a sign, and decimal digits or hexadecimal after "$" or "0x"; "$FF" gives
// 255. The whole text has to be used up, so "12 " and "12x" fail. On failure r_nValue keeps its
// value, which lets callers fall back to a default.
bool ParseInt(const char* a_pText, int32_t& r_nValue)
{
    const char* l_p = a_pText;
    while (tileset_cpp::IsBlank(*l_p)) {
        ++l_p;
    }
    bool l_bNegative = false;
    if (*l_p == '+' || *l_p == '-') {
        l_bNegative = *l_p == '-';
        ++l_p;
    }
    int l_nBase = 10;
    if (*l_p == '$') {
        l_nBase = 16;
        ++l_p;
    } else if (l_p[0] == '0' && (l_p[1] == 'x' || l_p[1] == 'X')) {
        l_nBase = 16;
        l_p += 2;
    }
    // Nothing is left after the sign or prefix, as in "-" or "0x".
    if (*l_p == 0) {
        return false;
    }
    const char* l_pEnd = l_p + std::strlen(l_p);
    uint64_t l_nMagnitude = 0;
    const auto l_result = std::from_chars(l_p, l_pEnd, l_nMagnitude, l_nBase);
    // Catches numbers too large for 64 bits, texts without digits, and leftover characters. A
    // second sign fails here too, since an unsigned from_chars takes none.
    if (l_result.ec != std::errc() || l_result.ptr != l_pEnd) {
        return false;
    }
    if (l_nBase == 16) {
        // Hexadecimal reads as the 32-bit pattern it spells.
        if (l_nMagnitude > 0xFFFFFFFFull) {
            return false;
        }
        // "0xFFFFFFFF" therefore gives -1. A minus sign negates modulo 2^32 in unsigned
        // arithmetic, which cannot overflow: "-0xFFFFFFFF" gives 1.
        const auto l_nBits = static_cast<uint32_t>(l_nMagnitude);
        const auto l_nValue = static_cast<int32_t>(l_nBits);
        r_nValue = l_bNegative ? static_cast<int32_t>(0u - l_nBits) : l_nValue;
        return true;
    }
    // The negative side reaches one further, so -2147483648 is accepted while 2147483648 is not.
    // Negating in 64 bits keeps that lowest value from overflowing.
    if (l_nMagnitude > (l_bNegative ? 2147483648ull : 2147483647ull)) {
        return false;
    }
    r_nValue = l_bNegative ? static_cast<int32_t>(-static_cast<int64_t>(l_nMagnitude))
                           : static_cast<int32_t>(l_nMagnitude);
    return true;
}

namespace {
// The longest float prefix at l_p (after blanks, sign handled): answers its end, or null.
const char* ScanFloatPrefix(const char* a_pText, float& r_fValue)
{
    const char* l_p = a_pText;
    while (tileset_cpp::IsBlank(*l_p)) {
        ++l_p;
    }
    bool l_bNegative = false;
    if (*l_p == '+' || *l_p == '-') {
        l_bNegative = *l_p == '-';
        ++l_p;
    }
    // from_chars takes a minus sign of its own, so without this check "--5" would pass as a
    // number.
    if (*l_p == '+' || *l_p == '-') {
        return nullptr;
    }
    const char* l_pEnd = l_p + std::strlen(l_p);
    float l_fValue = 0.0f;
    const auto l_result = std::from_chars(l_p, l_pEnd, l_fValue, std::chars_format::general);
    // Only a text that does not start with a number fails. An out-of-range one such as "1e50"
    // still counts as scanned, and the returned end lies behind it.
    if (l_result.ec == std::errc::invalid_argument) {
        return nullptr;
    }
    if (l_result.ec == std::errc::result_out_of_range) {
        // Out of range scans as the infinity or zero that strtof gives; keep it finite.
        l_fValue = 0.0f;
    }
    r_fValue = l_bNegative ? -l_fValue : l_fValue;
    return l_result.ptr;
}
}  // namespace

// For values where a typing error must be noticed: blanks may follow the number but nothing else,
// so "1.5 " passes and "1.5m" fails. r_fValue is written only on success.
bool ParseStrictFloat(const char* a_pText, float& r_fValue)
{
    float l_fValue = 0.0f;
    const char* l_pEnd = ScanFloatPrefix(a_pText, l_fValue);
    if (l_pEnd == nullptr) {
        return false;
    }
    while (tileset_cpp::IsBlank(*l_pEnd)) {
        ++l_pEnd;
    }
    // from_chars also reads "inf" and "nan" as numbers, which the finite check turns away.
    if (*l_pEnd != 0 || !std::isfinite(l_fValue)) {
        return false;
    }
    r_fValue = l_fValue;
    return true;
}

// The lenient counterpart: whatever follows the number is ignored, so "1.5m" gives 1.5.
bool ScanFloat(const char* a_pText, float& r_fValue)
{
    float l_fValue = 0.0f;
    if (ScanFloatPrefix(a_pText, l_fValue) == nullptr) {
        return false;
    }
    r_fValue = l_fValue;
    return true;
}

}  // namespace qdv::tileset

// ---- TTilePattern ----

// Searches compare patterns as their 24 bytes.
static_assert(sizeof(TTilePattern) == 24);

// Lists terrain corners and crosser edges clockwise from the top-left, with corners at even
// positions. The rotation arithmetic depends on this order, and SetRingAndHeights must mirror it.
void TTilePattern::GetRing(int16_t r_ring[8]) const
{
    r_ring[0] = TopLeft;
    r_ring[1] = Top;
    r_ring[2] = TopRight;
    r_ring[3] = Right;
    r_ring[4] = BottomRight;
    r_ring[5] = Bottom;
    r_ring[6] = BottomLeft;
    r_ring[7] = Left;
}

// Clockwise like the ring: the height at c belongs to the corner at ring position 2 * c.
void TTilePattern::GetHeights(int16_t r_heights[4]) const
{
    r_heights[0] = TopLeftHeight;
    r_heights[1] = TopRightHeight;
    r_heights[2] = BottomRightHeight;
    r_heights[3] = BottomLeftHeight;
}

void TTilePattern::SetRingAndHeights(const int16_t a_ring[8], const int16_t a_heights[4])
{
    TopLeft = a_ring[0];
    Top = a_ring[1];
    TopRight = a_ring[2];
    Right = a_ring[3];
    BottomRight = a_ring[4];
    Bottom = a_ring[5];
    BottomLeft = a_ring[6];
    Left = a_ring[7];
    TopLeftHeight = a_heights[0];
    TopRightHeight = a_heights[1];
    BottomRightHeight = a_heights[2];
    BottomLeftHeight = a_heights[3];
}

// Gives the pattern a tile shows after quarter turns. For rotations 0 to 3, a.MatchesTile(b, r)
// holds exactly when a == b.Turned(r), and this is why the match table can store turned patterns
// and compare them directly.
TTilePattern TTilePattern::Turned(int a_nRotation) const
{
    int16_t l_ring[8];
    int16_t l_heights[4];
    GetRing(l_ring);
    GetHeights(l_heights);
    int16_t l_turnedRing[8];
    int16_t l_turnedHeights[4];
    // Brings any count into 0 to 3, negative ones included: -1 becomes 3, and 5 becomes 1.
    const int l_nRotation = ((a_nRotation % 4) + 4) % 4;
    for (int k = 0; k < 8; ++k) {
        l_turnedRing[k] = l_ring[(k + 2 * l_nRotation) % 8];
    }
    for (int c = 0; c < 4; ++c) {
        l_turnedHeights[c] = l_heights[(c + l_nRotation) % 4];
    }
    TTilePattern l_turned;
    l_turned.SetRingAndHeights(l_turnedRing, l_turnedHeights);
    return l_turned;
}

// The receiver is the wanted pattern and the argument is the one being turned. Swapping them
// reverses the direction of the rotation.
bool TTilePattern::MatchesTile(const TTilePattern& a_offered, int a_nRotation) const
{
    int16_t l_wanted[8];
    int16_t l_wantedHeights[4];
    int16_t l_offered[8];
    int16_t l_offeredHeights[4];
    GetRing(l_wanted);
    GetHeights(l_wantedHeights);
    a_offered.GetRing(l_offered);
    a_offered.GetHeights(l_offeredHeights);
    return tileset_cpp::RingMatches(l_wanted, l_wantedHeights, l_offered, l_offeredHeights, a_nRotation);
}

// Compares all twelve fields. As these fill the 24 bytes without padding, the answer agrees with
// the memcmp in FindCandidates.
bool TTilePattern::operator==(const TTilePattern& a_other) const
{
    return TopLeft == a_other.TopLeft && TopLeftHeight == a_other.TopLeftHeight && TopRight == a_other.TopRight &&
           TopRightHeight == a_other.TopRightHeight && BottomRight == a_other.BottomRight &&
           BottomRightHeight == a_other.BottomRightHeight && BottomLeft == a_other.BottomLeft &&
           BottomLeftHeight == a_other.BottomLeftHeight && Top == a_other.Top && Right == a_other.Right &&
           Bottom == a_other.Bottom && Left == a_other.Left;
}

// ---- TTileSetRule ----

TTileSetRule::TTileSetRule(int32_t a_nTerrainCount)
    : FMaxCount(8 * a_nTerrainCount * a_nTerrainCount), TerrainCount(a_nTerrainCount),
      Entries(static_cast<size_t>(FMaxCount), int16_t{-1})
{
}

// Files one rule under its placed and adjacent terrain and their heights. A later rule with the
// same four values replaces the earlier one. An unknown Changed terrain does not reject the rule;
// it is stored as -1, the same value an unwritten slot holds.
bool TTileSetRule::Read(TTileSet& a_tileSet, const CTavString& a_sSection)
{
    const int16_t l_nPlaced = a_tileSet.GetTerrainIndex(a_tileSet.GetString(a_sSection, "Placed", ""));
    const int16_t l_nChanged = a_tileSet.GetTerrainIndex(a_tileSet.GetString(a_sSection, "Changed", ""));
    const int16_t l_nAdjacent = a_tileSet.GetTerrainIndex(a_tileSet.GetString(a_sSection, "Adjacent", ""));
    const int32_t l_nPlacedHeight = a_tileSet.GetInt(a_sSection, "PlacedHeight", 0);
    const int32_t l_nAdjacentHeight = a_tileSet.GetInt(a_sSection, "AdjacentHeight", 0);
    const int32_t l_nChangedHeight = a_tileSet.GetInt(a_sSection, "ChangedHeight", 0);
    // A table made for zero terrains has no slots at all.
    if (FMaxCount == 0) {
        return false;
    }
    // A rule outside the table would land in another rule's slot or past the table's end.
    if (l_nPlaced < 0 || l_nAdjacent < 0 || l_nPlacedHeight < 0 || l_nPlacedHeight > 1 || l_nAdjacentHeight < 0 ||
        l_nAdjacentHeight > 1 || l_nPlaced >= TerrainCount || l_nAdjacent >= TerrainCount) {
        TavResLog("Tileset %.16s: rule [%s] names no terrain or a height other than 0 or 1; ignored",
                  a_tileSet.m_cResRef.GetResRef(), a_sSection.CStr());
        return false;
    }
    // Each slot takes two entries, terrain and then height. With 3 terrains, placed 1 at height 1
    // beside terrain 2 at height 0 gives 12 + 6 + 4 + 0 = slot 22, so entries 44 and 45. The
    // highest slot is 35, which ends at entry 71 of 72. GetRuleIndex uses the same formula, so the
    // two must change together.
    const int32_t l_nSlot =
        4 * TerrainCount * l_nPlaced + 2 * TerrainCount * l_nPlacedHeight + 2 * l_nAdjacent + l_nAdjacentHeight;
    Entries[static_cast<size_t>(2 * l_nSlot)] = l_nChanged;
    Entries[static_cast<size_t>(2 * l_nSlot + 1)] = static_cast<int16_t>(l_nChangedHeight & 0xFFFF);
    return true;
}

int16_t TTileSetRule::GetChangedTerrain(int32_t a_nSlot) const
{
    // Accepts the -1 that GetRuleIndex returns for "no slot". The product is formed in 64 bits, so
    // a huge slot number cannot wrap round into range.
    if (a_nSlot < 0 || static_cast<int64_t>(a_nSlot) * 2 + 1 >= FMaxCount) {
        return -1;
    }
    return Entries[static_cast<size_t>(2 * a_nSlot)];
}

int16_t TTileSetRule::GetChangedHeight(int32_t a_nSlot) const
{
    // The same bounds as for the terrain, since both entries of a slot lie side by side.
    if (a_nSlot < 0 || static_cast<int64_t>(a_nSlot) * 2 + 1 >= FMaxCount) {
        return -1;
    }
    return Entries[static_cast<size_t>(2 * a_nSlot + 1)];
}

// ---- Doors and sounds ----

bool TTileDoor::Read(TTileSet& a_tileSet, const CTavString& a_sSection)
{
    // A section without a readable Type counts as absent. ReadTiles relies on this answer to find
    // the end of a tile's door list.
    if (a_tileSet.GetInt(a_sSection, "Type", -1) == -1) {
        return false;
    }
    const int32_t l_nType = a_tileSet.GetInt(a_sSection, "Type", 0);
    // Negative types below -1 leave Type as it was, yet the rest of the door is still read.
    if (l_nType >= 0) {
        Type = l_nType;
    }
    X = a_tileSet.GetFloat(a_sSection, "X", 0.0f);
    Y = a_tileSet.GetFloat(a_sSection, "Y", 0.0f);
    Z = a_tileSet.GetFloat(a_sSection, "Z", 0.0f);
    Orientation = EulerToQuaternion(a_tileSet.GetFloat(a_sSection, "Orientation", 0.0f), 0.0f, 0.0f);
    return true;
}

// Two doors match when they have the same type, lie less than 0.1 apart, and their turning angles
// agree or differ by half a turn.
bool TTileDoor::Matches(const TTileDoor& a_other) const
{
    if (Type != a_other.Type) {
        return false;
    }
    const float l_fDx = X - a_other.X;
    const float l_fDy = Y - a_other.Y;
    const float l_fDz = Z - a_other.Z;
    if (std::sqrt(l_fDx * l_fDx + l_fDy * l_fDy + l_fDz * l_fDz) >= 0.1f) {
        return false;
    }
    // Recovers the turning angle from the quaternion's scalar part. The clamp matters because
    // rounding can push w slightly past 1, where acos would return NaN and no comparison would
    // succeed.
    const auto l_angle = [](float a_fScalar) {
        return 2.0f * std::acos(std::fmax(-1.0f, std::fmin(1.0f, a_fScalar)));
    };
    const float l_fDifference = l_angle(Orientation.w) - l_angle(a_other.Orientation.w);
    // Scalars 1 and 0 stand for angles 0 and about 3.1416, so they match as opposite directions.
    // Scalars 1 and 0.7071 differ by about 1.5708 and do not.
    return std::fabs(l_fDifference) < 0.1f || std::fabs(std::fabs(l_fDifference) - 3.1415927f) < 0.1f;
}

void TTileDoor::CopyFrom(const TTileDoor& a_other)
{
    *this = a_other;
}

bool TTileSound::Read(TTileSet& a_tileSet, const CTavString& a_sSection)
{
    // As with doors, a missing Type marks the end of the tile's sound list.
    if (a_tileSet.GetInt(a_sSection, "Type", -1) == -1) {
        return false;
    }
    const int32_t l_nType = a_tileSet.GetInt(a_sSection, "Type", 0);
    if (l_nType >= 0) {
        Type = l_nType;
    }
    X = a_tileSet.GetFloat(a_sSection, "X", 0.0f);
    Y = a_tileSet.GetFloat(a_sSection, "Y", 0.0f);
    Z = a_tileSet.GetFloat(a_sSection, "Z", 0.0f);
    return true;
}

// Sounds have no direction, so type and a distance below 0.1 decide.
bool TTileSound::Matches(const TTileSound& a_other) const
{
    const float l_fDx = X - a_other.X;
    const float l_fDy = Y - a_other.Y;
    const float l_fDz = Z - a_other.Z;
    return Type == a_other.Type && std::sqrt(l_fDx * l_fDx + l_fDy * l_fDy + l_fDz * l_fDz) < 0.1f;
}

void TTileSound::CopyFrom(const TTileSound& a_other)
{
    *this = a_other;
}

// ---- TTileSetTile ----

void TTileSetTile::Clear()
{
    Model = CResRef();
    WalkMesh = CResRef();
    TopLeft = TopRight = BottomRight = BottomLeft = CTavString();
    TopLeftHeight = TopRightHeight = BottomRightHeight = BottomLeftHeight = 0;
    Top = Right = Bottom = Left = CTavString();
    PathNode = VisibilityNode = DoorVisibilityNode = 0;
    ImageMap2D = CTavString();
    Orientation = VisibilityOrientation = DoorVisibilityOrientation = 0;
    Doors.clear();
    Sounds.clear();
    Group = nullptr;
}

void TTileSetTile::Read(TTileSet& a_tileSet, const CTavString& a_sSection)
{
    // Keeps the low 16 bits, so negative heights survive: -1 becomes 0xFFFF and reads back as -1.
    const auto l_height = [&](const char* a_pKey) {
        return static_cast<int16_t>(a_tileSet.GetInt(a_sSection, a_pKey, 0) & 0xFFFF);
    };
    // Keeps the low 8 bits; 256 therefore becomes 0.
    const auto l_byte = [&](const char* a_pKey) {
        return static_cast<uint8_t>(a_tileSet.GetInt(a_sSection, a_pKey, 0) & 0xFF);
    };
    Model = tileset_cpp::ResRefOf(a_tileSet.GetString(a_sSection, "Model", ""));
    WalkMesh = tileset_cpp::ResRefOf(a_tileSet.GetString(a_sSection, "WalkMesh", ""));
    TopLeft = a_tileSet.GetString(a_sSection, "TopLeft", "");
    TopLeftHeight = l_height("TopLeftHeight");
    TopRight = a_tileSet.GetString(a_sSection, "TopRight", "");
    TopRightHeight = l_height("TopRightHeight");
    BottomRight = a_tileSet.GetString(a_sSection, "BottomRight", "");
    BottomRightHeight = l_height("BottomRightHeight");
    BottomLeft = a_tileSet.GetString(a_sSection, "BottomLeft", "");
    BottomLeftHeight = l_height("BottomLeftHeight");
    Top = a_tileSet.GetString(a_sSection, "Top", "");
    Right = a_tileSet.GetString(a_sSection, "Right", "");
    Bottom = a_tileSet.GetString(a_sSection, "Bottom", "");
    Left = a_tileSet.GetString(a_sSection, "Left", "");
    PathNode = tileset_cpp::FirstLetter(a_tileSet.GetString(a_sSection, "PathNode", ""));
    // Each node letter is the default for the next one, and the two-character arrays turn the
    // letter into text for that. If only PathNode=A is given, all three nodes become A; if nothing
    // is given, all stay 0.
    const char l_aPath[2] = {PathNode, 0};
    VisibilityNode = tileset_cpp::FirstLetter(a_tileSet.GetString(a_sSection, "VisibilityNode", l_aPath));
    const char l_aVisibility[2] = {VisibilityNode, 0};
    DoorVisibilityNode = tileset_cpp::FirstLetter(a_tileSet.GetString(a_sSection, "DoorVisibilityNode", l_aVisibility));
    ImageMap2D = a_tileSet.GetString(a_sSection, "ImageMap2D", "");
    // The three orientations fall back in the same way: a lone Orientation of 90 sets all of them
    // to 90. A value that is not accepted leaves its field unchanged, and the next default uses
    // whatever the field then holds. The reading order must therefore stay.
    int32_t l_nValue = a_tileSet.GetInt(a_sSection, "Orientation", 0);
    if (tileset_cpp::OrientationAccepted(l_nValue)) {
        Orientation = l_nValue;
    }
    l_nValue = a_tileSet.GetInt(a_sSection, "VisibilityOrientation", Orientation);
    if (tileset_cpp::OrientationAccepted(l_nValue)) {
        VisibilityOrientation = l_nValue;
    }
    l_nValue = a_tileSet.GetInt(a_sSection, "DoorVisibilityOrientation", VisibilityOrientation);
    if (tileset_cpp::OrientationAccepted(l_nValue)) {
        DoorVisibilityOrientation = l_nValue;
    }
    MainLight1 = l_byte("MainLight1");
    MainLight2 = l_byte("MainLight2");
    SourceLight1 = l_byte("SourceLight1");
    SourceLight2 = l_byte("SourceLight2");
    AnimLoop1 = l_byte("AnimLoop1");
    AnimLoop2 = l_byte("AnimLoop2");
    AnimLoop3 = l_byte("AnimLoop3");
}

CTavString TTileSetTile::GetModel() const
{
    // The length is passed along, so the text does not depend on a terminating zero in the
    // resource name.
    return CTavString(Model.GetResRef(), Model.GetLength());
}

CTavString TTileSetTile::GetPathNode() const
{
    // A letter of 0 gives an empty text.
    const char l_aText[2] = {PathNode, 0};
    return CTavString(l_aText);
}

CTavString TTileSetTile::GetVisibilityNode() const
{
    const char l_aText[2] = {VisibilityNode, 0};
    return CTavString(l_aText);
}

// ---- TTileGroup ----

bool TTileGroup::Read(TTileSet& a_tileSet, const CTavString& a_sSection)
{
    TileSet = &a_tileSet;
    Name = a_tileSet.GetString(a_sSection, "Name", "");
    StrRef = a_tileSet.GetInt(a_sSection, "StrRef", 0);
    Columns = a_tileSet.GetInt(a_sSection, "Columns", 0);
    Rows = a_tileSet.GetInt(a_sSection, "Rows", 0);
    // An area is at most 32 cells each way: a larger group can never be placed.
    if (Columns < 0 || Rows < 0 || Columns > 32 || Rows > 32) {
        TavResLog("Tileset %.16s: group [%s] of %d x %d cells; taken as empty", a_tileSet.m_cResRef.GetResRef(),
                  a_sSection.CStr(), Columns, Rows);
        Columns = 0;
        Rows = 0;
    }
    const int32_t l_nCells = Columns * Rows;
    // Every cell starts out as null, so the cells skipped below remain empty places in the group.
    Cells.assign(static_cast<size_t>(l_nCells), nullptr);
    for (int32_t k = 0; k < l_nCells; ++k) {
        // -2 stands for a missing or unreadable entry, which the user is told about. Any other
        // negative number, such as -1, is a deliberate gap and passes silently.
        const int32_t l_nValue = a_tileSet.GetInt(a_sSection, tileset_cpp::Numbered("Tile", k), -2);
        if (l_nValue == -2) {
            const CTavString l_sText = CTavString(
                QString("Tile group '%1' has no entry for tile #%2!\nThe toolset will treat this as a NULL tile, "
                        "which may or may not be what the tileset creator intended.\nPlease inform the tileset "
                        "creator of this error message.")
                    .arg(QString::fromLatin1(Name.CStr()))
                    .arg(k)
                    .toLatin1()
                    .constData());
            MessageBoxHidingPreview(nullptr, QString::fromLatin1(l_sText.CStr()), QString(),
                                    qdv::forms::Icon::kError, qdv::forms::Buttons::kOk);
            continue;
        }
        if (l_nValue < 0) {
            continue;
        }
        // The tiles must have been read before the groups. A number beyond them fails the group,
        // and through ReadGroups the whole load.
        if (static_cast<size_t>(l_nValue) >= a_tileSet.Tiles.size()) {
            TavResLog("Tileset %.16s: group [%s] cell %d names tile %d of %zu", a_tileSet.m_cResRef.GetResRef(),
                      a_sSection.CStr(), k, l_nValue, a_tileSet.Tiles.size());
            return false;
        }
        TTileSetTile* l_pTile = a_tileSet.Tiles[static_cast<size_t>(l_nValue)].get();
        Cells[static_cast<size_t>(k)] = l_pTile;
        // Marks the tile as part of a group, which keeps it out of the match table and the pattern
        // list. If two groups name the same tile, the later one wins.
        l_pTile->Group = this;
    }
    return true;
}

// ---- TTileSet ----

TTileSet::TTileSet() : PrimaryRules(std::make_unique<TTileSetRule>(0)), SecondaryRules(std::make_unique<TTileSetRule>(0))
{
}

TTileSet::~TTileSet()
{
    Clear();
}

// An empty value is treated like a missing one, so a key that is present but blank also yields the
// default. The same goes for a resource that is absent or not parsed.
CTavString TTileSet::GetString(const CTavString& a_sSection, const CTavString& a_sKey, const CTavString& a_sDefault)
{
    if (m_pRes == nullptr || !m_pRes->IsParsed()) {
        return a_sDefault;
    }
    char l_aBuffer[CResSET::kValueBufferSize] = {};
    m_pRes->GetValue(a_sSection, a_sKey, l_aBuffer);
    // Guarantees an end even if the value fills the whole buffer.
    l_aBuffer[CResSET::kValueBufferSize - 1] = 0;
    if (l_aBuffer[0] == 0) {
        return a_sDefault;
    }
    return CTavString(l_aBuffer);
}

// Missing, empty and malformed values all give the default, so callers that need to detect a
// missing key pass a default they can recognise, such as -1 or -2.
int32_t TTileSet::GetInt(const CTavString& a_sSection, const CTavString& a_sKey, int32_t a_nDefault)
{
    const CTavString l_sValue = GetString(a_sSection, a_sKey, "");
    int32_t l_nValue = 0;
    return qdv::tileset::ParseInt(l_sValue.CStr(), l_nValue) ? l_nValue : a_nDefault;
}

// Reads leniently: "0.5x" gives 0.5, and only text that does not begin with a number gives the
// default.
float TTileSet::GetFloat(const CTavString& a_sSection, const CTavString& a_sKey, float a_fDefault)
{
    const CTavString l_sValue = GetString(a_sSection, a_sKey, "");
    float l_fValue = 0.0f;
    return qdv::tileset::ScanFloat(l_sValue.CStr(), l_fValue) ? l_fValue : a_fDefault;
}

// Appends to the lists without emptying them, so a tileset that already holds data needs Clear
// first. After a false result, the parts read so far are still there.
bool TTileSet::Load()
{
    if (m_pRes == nullptr || m_pRes->Demand() == nullptr) {
        return false;
    }
    bool l_bRead = false;
    if (m_pRes->IsParsed()) {
        l_bRead = ReadSections();
    }
    // Pairs with the successful Demand above, whether or not the sections could be read.
    m_pRes->Release();
    return l_bRead;
}

bool TTileSet::ReadSections()
{
    if (!ReadGeneral()) {
        return false;
    }
    // A numeric Count under TERRAIN TYPES marks the current layout; without one the names are
    // numbered keys of the legacy layout.
    const bool l_bRead = GetInt("TERRAIN TYPES", "Count", -1) == -1 ? ReadLegacyLayout() : ReadCurrentLayout();
    // Runs after a failed layout as well, so the table always reflects the tiles and groups that
    // did get read.
    BuildMatchTable();
    return l_bRead;
}

void TTileSet::BuildMatchTable()
{
    MatchPatterns.clear();
    MatchTiles.clear();
    for (const auto& l_pTile : Tiles) {
        // Grouped tiles never become search candidates. Since Group is set while the groups are
        // read, the table must be built after them.
        if (l_pTile->Group != nullptr) {
            continue;
        }
        MatchTiles.push_back(l_pTile.get());
        // Appends four rotations per tile, so entry i belongs to tile i / 4 at rotation i % 4.
        // FindCandidates depends on that spacing.
        MatchPatterns.insert(MatchPatterns.end(), std::begin(l_pTile->Turned), std::end(l_pTile->Turned));
    }
}

bool TTileSet::ReadGeneral()
{
    Name = GetString("GENERAL", "Name", "");
    tileset_cpp::CopyCode(GetString("GENERAL", "Type", ""), Type);
    tileset_cpp::CopyCode(GetString("GENERAL", "Version", ""), Version);
    DisplayName = GetInt("GENERAL", "DisplayName", -1);
    const CTavString l_sTransition = GetString("GENERAL", "Transition", "");
    // A missing Transition keeps the current value, but one that is present and malformed stops
    // the load, unlike the lenient numbers further down.
    if (l_sTransition.GetLength() > 0 && !qdv::tileset::ParseStrictFloat(l_sTransition.CStr(), Transition)) {
        TavResLog("Tileset %.16s: \"Transition\" %s is not a number", m_cResRef.GetResRef(), l_sTransition.CStr());
        return false;
    }
    const CTavString l_sSelector = GetString("GENERAL", "SelectorHeight", "");
    // The selector takes over Transition unless it has a value of its own, so Transition must be
    // read first.
    SelectorHeight = Transition;
    if (l_sSelector.GetLength() > 0 && !qdv::tileset::ParseStrictFloat(l_sSelector.CStr(), SelectorHeight)) {
        TavResLog("Tileset %.16s: \"SelectorHeight\" %s is not a number", m_cResRef.GetResRef(), l_sSelector.CStr());
        return false;
    }
    // Only the exact text "1" switches a flag on; "true" or "01" counts as off.
    Interior = GetString("GENERAL", "Interior", "") == "1";
    HasHeightTransition = GetString("GENERAL", "HasHeightTransition", "") == "1";
    EnvMap = tileset_cpp::ResRefOf(GetString("GENERAL", "EnvMap", ""));
    Border = GetString("GENERAL", "Border", "");
    Default = GetString("GENERAL", "Default", "");
    Floor = GetString("GENERAL", "Floor", "");
    Grass = GetInt("GRASS", "Grass", 0);
    Density = GetFloat("GRASS", "Density", 0.0f);
    Height = GetFloat("GRASS", "Height", 0.0f);
    AmbientRed = GetFloat("GRASS", "AmbientRed", 0.0f);
    AmbientGreen = GetFloat("GRASS", "AmbientGreen", 0.0f);
    AmbientBlue = GetFloat("GRASS", "AmbientBlue", 0.0f);
    DiffuseRed = GetFloat("GRASS", "DiffuseRed", 0.0f);
    DiffuseGreen = GetFloat("GRASS", "DiffuseGreen", 0.0f);
    DiffuseBlue = GetFloat("GRASS", "DiffuseBlue", 0.0f);
    return true;
}

namespace tileset_cpp {
// Counts beyond these cannot come from a real tileset; they only make a crafted one eat memory.
constexpr int32_t kMaxTypes = 4096;
constexpr int32_t kMaxTiles = 65536;
constexpr int32_t kMaxRules = 65536;
constexpr int32_t kMaxGroups = 65536;
// Applies per tile, to doors and to sounds separately.
constexpr int32_t kMaxSlots = 256;

// A missing Count gives 0. A negative one is passed through, and the callers' loops then run zero
// times.
int32_t Bounded(TTileSet& a_tileSet, const char* a_pSection, int32_t a_nLimit)
{
    const int32_t l_nCount = a_tileSet.GetInt(a_pSection, "Count", 0);
    if (l_nCount > a_nLimit) {
        TavResLog("Tileset %.16s: [%s] Count %d cut to %d", a_tileSet.m_cResRef.GetResRef(), a_pSection, l_nCount,
                  a_nLimit);
        return a_nLimit;
    }
    return l_nCount;
}
}  // namespace tileset_cpp

bool TTileSet::ReadCurrentLayout()
{
    // The position in r_types is the index that patterns and rules use for the type, so a type is
    // kept even if its name is empty. Skipping one would shift all that follow.
    const auto l_readTypes = [&](const char* a_pList, const char* a_pSection,
                                 std::vector<std::unique_ptr<TTileSetTerrainType>>& r_types) {
        const int32_t l_nCount = tileset_cpp::Bounded(*this, a_pList, tileset_cpp::kMaxTypes);
        for (int32_t i = 0; i < l_nCount; ++i) {
            auto l_pType = std::make_unique<TTileSetTerrainType>();
            const CTavString l_sSection = tileset_cpp::Numbered(a_pSection, i);
            l_pType->Name = GetString(l_sSection, "Name", "");
            l_pType->StrRef = GetInt(l_sSection, "StrRef", 0);
            r_types.push_back(std::move(l_pType));
        }
    };
    l_readTypes("TERRAIN TYPES", "TERRAIN", TerrainTypes);
    l_readTypes("CROSSER TYPES", "CROSSER", CrosserTypes);
    const auto l_readRules = [&](const char* a_pList, const char* a_pSection, std::unique_ptr<TTileSetRule>& r_table) {
        // The table's size depends on the number of terrains, so the terrain types must be
        // complete by this point.
        r_table = std::make_unique<TTileSetRule>(static_cast<int32_t>(TerrainTypes.size()));
        const int32_t l_nCount = tileset_cpp::Bounded(*this, a_pList, tileset_cpp::kMaxRules);
        for (int32_t i = 0; i < l_nCount; ++i) {
            // The result is ignored on purpose of the loop's flow: a rejected rule leaves its slot
            // alone and the next rule is read.
            r_table->Read(*this, tileset_cpp::Numbered(a_pSection, i));
        }
    };
    l_readRules("PRIMARY RULES", "PRIMARY RULE", PrimaryRules);
    l_readRules("SECONDARY RULES", "SECONDARY RULE", SecondaryRules);
    if (!ReadTiles(true) || !ReadGroups()) {
        return false;
    }
    // Collects each distinct pattern once. HasPattern checks all four rotations, so a tile that is
    // merely a turned version of an earlier one adds nothing.
    for (const auto& l_pTile : Tiles) {
        if (l_pTile->Group == nullptr && !HasPattern(l_pTile->Offered)) {
            Patterns.push_back(l_pTile->Offered);
        }
    }
    return true;
}

bool TTileSet::ReadLegacyLayout()
{
    AppMessageBoxHidingPreview(QString::fromLatin1(GetTlkString(67304).CStr()),
                               QString::fromLatin1(GetTlkString(67305).CStr()), qdv::forms::Icon::kWarning,
                               qdv::forms::Buttons::kOk);
    const auto l_readNames = [&](const char* a_pList, const char* a_pKey,
                                 std::vector<std::unique_ptr<TTileSetTerrainType>>& r_types) {
        for (int32_t i = 0; i < tileset_cpp::kMaxTypes; ++i) {
            // The default "***" marks the first missing number and ends the list. With Terrain0,
            // Terrain1 and Terrain3 present, only the first two are read.
            const CTavString l_sName = GetString(a_pList, tileset_cpp::Numbered(a_pKey, i), "***");
            if (l_sName == "***") {
                break;
            }
            auto l_pType = std::make_unique<TTileSetTerrainType>();
            l_pType->Name = l_sName;
            r_types.push_back(std::move(l_pType));
        }
    };
    l_readNames("TERRAIN TYPES", "Terrain", TerrainTypes);
    l_readNames("CROSSER TYPES", "Crosser", CrosserTypes);
    // This layout fills neither the rule tables nor Patterns, and its tiles are read without
    // sounds.
    return ReadTiles(false) && ReadGroups();
}

bool TTileSet::ReadTiles(bool a_bSounds)
{
    const int32_t l_nCount = tileset_cpp::Bounded(*this, "TILES", tileset_cpp::kMaxTiles);
    for (int32_t i = 0; i < l_nCount; ++i) {
        auto l_pTile = std::make_unique<TTileSetTile>();
        // The ID equals the tile's position in Tiles, the number by which groups refer to it.
        l_pTile->ID = i;
        const CTavString l_sSection = tileset_cpp::Numbered("TILE", i);
        l_pTile->Read(*this, l_sSection);
        // Doors are numbered from 0 without gaps: if TILE3DOOR0 and TILE3DOOR2 exist but
        // TILE3DOOR1 does not, only the first is read.
        for (int32_t j = 0; j < tileset_cpp::kMaxSlots; ++j) {
            auto l_pDoor = std::make_unique<TTileDoor>();
            if (!l_pDoor->Read(*this, tileset_cpp::Numbered("TILE", i, ("DOOR" + std::to_string(j)).c_str()))) {
                break;
            }
            l_pTile->Doors.push_back(std::move(l_pDoor));
        }
        for (int32_t j = 0; a_bSounds && j < tileset_cpp::kMaxSlots; ++j) {
            auto l_pSound = std::make_unique<TTileSound>();
            if (!l_pSound->Read(*this, tileset_cpp::Numbered("TILE", i, ("SOUND" + std::to_string(j)).c_str()))) {
                break;
            }
            l_pTile->Sounds.push_back(std::move(l_pSound));
        }
        // Names become indices here, so both type lists must already be loaded. The four rotations
        // are worked out once, which spares each search from turning patterns.
        l_pTile->Offered = PatternOf(*l_pTile);
        for (int r = 0; r < 4; ++r) {
            l_pTile->Turned[r] = l_pTile->Offered.Turned(r);
        }
        Tiles.push_back(std::move(l_pTile));
    }
    return true;
}

bool TTileSet::ReadGroups()
{
    const int32_t l_nCount = tileset_cpp::Bounded(*this, "GROUPS", tileset_cpp::kMaxGroups);
    for (int32_t i = 0; i < l_nCount; ++i) {
        auto l_pGroup = std::make_unique<TTileGroup>();
        const bool l_bRead = l_pGroup->Read(*this, tileset_cpp::Numbered("GROUP", i));
        // The group is stored even if its reading failed, because some tiles may already point to
        // it. Dropping it would leave those pointers dangling.
        Groups.push_back(std::move(l_pGroup));
        if (!l_bRead) {
            return false;
        }
    }
    return true;
}

// Corners are looked up among the terrains and edges among the crossers. A name that is empty or
// unknown normally becomes -1, so two edges without a crosser match each other.
TTilePattern TTileSet::PatternOf(const TTileSetTile& a_tile) const
{
    TTilePattern l_pattern;
    l_pattern.TopLeft = GetTerrainIndex(a_tile.TopLeft);
    l_pattern.TopLeftHeight = a_tile.TopLeftHeight;
    l_pattern.TopRight = GetTerrainIndex(a_tile.TopRight);
    l_pattern.TopRightHeight = a_tile.TopRightHeight;
    l_pattern.BottomRight = GetTerrainIndex(a_tile.BottomRight);
    l_pattern.BottomRightHeight = a_tile.BottomRightHeight;
    l_pattern.BottomLeft = GetTerrainIndex(a_tile.BottomLeft);
    l_pattern.BottomLeftHeight = a_tile.BottomLeftHeight;
    l_pattern.Top = GetCrosserIndex(a_tile.Top);
    l_pattern.Right = GetCrosserIndex(a_tile.Right);
    l_pattern.Bottom = GetCrosserIndex(a_tile.Bottom);
    l_pattern.Left = GetCrosserIndex(a_tile.Left);
    return l_pattern;
}

int16_t TTileSet::GetTerrainIndex(const CTavString& a_sName) const
{
    // The limit keeps the index within int16_t. If two terrains share a name, the first one wins.
    for (size_t i = 0; i < TerrainTypes.size() && i < 0x7FFF; ++i) {
        if (tileset_cpp::EqualsIgnoringCase(TerrainTypes[i]->Name, a_sName)) {
            return static_cast<int16_t>(i);
        }
    }
    return -1;
}

int16_t TTileSet::GetCrosserIndex(const CTavString& a_sName) const
{
    // Works like the terrain lookup, but on the crosser list; the two kinds of index are not
    // interchangeable.
    for (size_t i = 0; i < CrosserTypes.size() && i < 0x7FFF; ++i) {
        if (tileset_cpp::EqualsIgnoringCase(CrosserTypes[i]->Name, a_sName)) {
            return static_cast<int16_t>(i);
        }
    }
    return -1;
}

int32_t TTileSet::GetRuleIndex(int32_t a_nPlaced, int32_t a_nPlacedHeight, int32_t a_nAdjacentHeight,
                               int32_t a_nAdjacent) const
{
    // Computing in 64 bits keeps large arguments from overflowing before the range check. With 2
    // terrains, placed 1 at height 0 beside terrain 1 at height 1 gives 8 + 0 + 2 + 1 = slot 11 of
    // 16.
    const auto l_nCount = static_cast<int64_t>(TerrainTypes.size());
    const int64_t l_nSlot = 4 * l_nCount * a_nPlaced + 2 * l_nCount * a_nPlacedHeight + 2 * a_nAdjacent +
                            a_nAdjacentHeight;
    // Outside the table the lookups answer "no change"; so does a tileset whose rule table was
    // never laid out for its terrains (a legacy layout, or a read that failed on the way).
    if (l_nSlot < 0 || l_nSlot >= 4 * l_nCount * l_nCount || PrimaryRules == nullptr ||
        l_nSlot * 2 + 1 >= static_cast<int64_t>(PrimaryRules->FMaxCount)) {
        return -1;
    }
    return static_cast<int32_t>(l_nSlot);
}

void TTileSet::FindCandidates(const TTilePattern& a_pattern)
{
    // Repeated requests for the same pattern reuse the lists, so stepping through variants does
    // not search again.
    if (HasCurrentPattern && a_pattern == CurrentPattern) {
        return;
    }
    CandidateTiles.clear();
    CandidateRotations.clear();
    const size_t l_nPatterns = MatchPatterns.size();
    const TTilePattern* l_pPatterns = MatchPatterns.data();
    for (size_t i = 0; i < l_nPatterns; ++i) {
        // Entry 6 is the third rotation of the second tile: 6 / 4 = 1 and 6 % 4 = 2. A tile that
        // looks the same from several sides is listed once per matching rotation, which also
        // raises its share in RandomCandidate.
        if (std::memcmp(&l_pPatterns[i], &a_pattern, sizeof(TTilePattern)) == 0) {
            CandidateTiles.push_back(MatchTiles[i / 4]);
            CandidateRotations.push_back(static_cast<int32_t>(i % 4));
        }
    }
    if (!CandidateTiles.empty()) {
        // The first candidate, turned by its rotation, equals the requested pattern, so this
        // records what the lists now hold.
        SetCurrentPattern(CandidateTiles.front(), CandidateRotations.front());
    } else {
        // The lists no longer hold the kept pattern's candidates: asking for it again searches.
        HasCurrentPattern = false;
    }
}

void TTileSet::SetCurrentPattern(const TTileSetTile* a_pTile, int32_t a_nRotation)
{
    if (a_pTile == nullptr) {
        return;
    }
    CurrentPattern = a_pTile->Offered.Turned(a_nRotation);
    HasCurrentPattern = true;
}

// Draws from the lists left by the last FindCandidates, so that has to run first. With no
// candidates it returns null and sets the rotation to 0.
TTileSetTile* TTileSet::RandomCandidate(int32_t& r_nRotation) const
{
    if (CandidateTiles.empty()) {
        r_nRotation = 0;
        return nullptr;
    }
    const size_t l_nIndex = static_cast<size_t>(qdv::CrtRand()) % CandidateTiles.size();
    r_nRotation = CandidateRotations[l_nIndex];
    return CandidateTiles[l_nIndex];
}

// On entry r_nRotation and a_sModel describe the tile now in place; on success r_nRotation holds
// the rotation of the returned one. If the current tile is not among the candidates, the result is
// null and r_nRotation is unchanged.
TTileSetTile* TTileSet::NextVariant(const TTilePattern& a_pattern, int32_t& r_nRotation, const CTavString& a_sModel)
{
    FindCandidates(a_pattern);
    const CTavString l_sModel = a_sModel.Left(16);
    for (size_t i = 0; i < CandidateTiles.size(); ++i) {
        if (CandidateRotations[i] != r_nRotation || !tileset_cpp::EqualsIgnoringCase(CandidateTiles[i]->GetModel(), l_sModel)) {
            continue;
        }
        // Wraps from the last candidate to the first, so repeated calls go round all of them. A
        // single candidate is its own successor.
        const size_t l_nNext = (i + 1) % CandidateTiles.size();
        r_nRotation = CandidateRotations[l_nNext];
        // Every candidate shows the same pattern once turned, so the lists remain valid for the
        // next call.
        SetCurrentPattern(CandidateTiles[l_nNext], r_nRotation);
        return CandidateTiles[l_nNext];
    }
    return nullptr;
}

// Tells whether a listed pattern fits in some rotation. It checks Patterns, not the match table.
bool TTileSet::HasPattern(const TTilePattern& a_pattern) const
{
    for (const TTilePattern& l_pattern : Patterns) {
        for (int r = 0; r < 4; ++r) {
            if (a_pattern.MatchesTile(l_pattern, r)) {
                return true;
            }
        }
    }
    return false;
}

TTileSetTile* TTileSet::FindTileByModel(const CTavString& a_sModel) const
{
    // The first tile wins if several share a model.
    for (const auto& l_pTile : Tiles) {
        if (l_pTile->GetModel() == a_sModel) {
            return l_pTile.get();
        }
    }
    return nullptr;
}

void TTileSet::Clear()
{
    Patterns.clear();
    // The candidate and match lists hold plain pointers into Tiles, so they are emptied along with
    // it.
    CandidateTiles.clear();
    CandidateRotations.clear();
    TerrainTypes.clear();
    CrosserTypes.clear();
    MatchPatterns.clear();
    MatchTiles.clear();
    Tiles.clear();
    Groups.clear();
    // Empty tables take the place of the old ones, so the pointers are never null and each lookup
    // answers -1.
    PrimaryRules = std::make_unique<TTileSetRule>(0);
    SecondaryRules = std::make_unique<TTileSetRule>(0);
    // Without this, the next search for the old pattern would be answered from the emptied lists.
    HasCurrentPattern = false;
    CurrentPattern = TTilePattern();
    Name = CTavString();
}

// ---- Lists and one-off readings ----

int32_t GetTileSetDisplayName(const CResRef& a_cResRef, CTavString& r_sName)
{
    TTileSet l_tileSet;
    l_tileSet.Clear();
    l_tileSet.SetResRef(a_cResRef);
    r_sName = CTavString();
    // When the resource cannot be had, the result is -1 with an empty name, which ListTileSets
    // takes as a reason to skip the entry.
    if (l_tileSet.m_pRes == nullptr || l_tileSet.m_pRes->Demand() == nullptr) {
        return -1;
    }
    const int32_t l_nResult = l_tileSet.GetInt("GENERAL", "DisplayName", -1);
    r_sName = l_tileSet.GetString("GENERAL", "UnlocalizedName", "");
    // The unlocalized name is preferred, and the plain Name only fills in when it is empty.
    if (r_sName.GetLength() == 0) {
        r_sName = l_tileSet.GetString("GENERAL", "Name", "");
    }
    l_tileSet.m_pRes->Release();
    return l_nResult;
}

CTavString GetTileSetDefaultAreaProperties(const CResRef& a_cResRef)
{
    TTileSet l_tileSet;
    l_tileSet.Clear();
    l_tileSet.SetResRef(a_cResRef);
    if (l_tileSet.m_pRes == nullptr || l_tileSet.m_pRes->Demand() == nullptr) {
        return CTavString();
    }
    const CTavString l_sValue = l_tileSet.GetString("GENERAL", "DefaultAreaProperties", "");
    // The value is already held in l_sValue, so the resource can be let go before returning.
    l_tileSet.m_pRes->Release();
    return l_sValue;
}

void ListTileSets(QStringList* r_pDisplayNames, QStringList* r_pResNames, bool a_bSortDisplayNames)
{
    // The lists are cleared only once names have been obtained; on an early return they keep their
    // old contents.
    if (r_pDisplayNames == nullptr || r_pResNames == nullptr || g_pTavResMan == nullptr) {
        return;
    }
    CTavStringList* l_pNames = g_pTavResMan->GetResourceNamesOfType(TAV_RESTYPE_SET, 0);
    if (l_pNames == nullptr) {
        return;
    }
    r_pDisplayNames->clear();
    r_pResNames->clear();
    for (int32_t i = 0; i < l_pNames->GetCount(); ++i) {
        const CTavString* l_pName = l_pNames->GetString(i);
        // The resource manager lists names in lower case: the scratch tileset is skipped however written.
        if (l_pName == nullptr || tileset_cpp::EqualsIgnoringCase(*l_pName, "QDTEMP")) {
            continue;
        }
        CTavString l_sText;
        const int32_t l_nRef = GetTileSetDisplayName(CResRef(*l_pName), l_sText);
        QString l_sDisplay;
        // Without a string number the text itself is shown, and a tileset with neither is left
        // out.
        if (l_nRef == -1) {
            if (l_sText.GetLength() == 0) {
                continue;
            }
            l_sDisplay = QString::fromLatin1(l_sText.CStr());
        } else {
            l_sDisplay = QString::fromLatin1(FormatTlkString(l_nRef).CStr());
        }
        qsizetype l_nAt = r_pDisplayNames->size();
        if (a_bSortDisplayNames) {
            // Finds the place behind all names that sort before or equal to this one, ignoring
            // case, so equal names keep the order in which they were listed.
            l_nAt = 0;
            while (l_nAt < r_pDisplayNames->size() &&
                   QString::compare(r_pDisplayNames->at(l_nAt), l_sDisplay, Qt::CaseInsensitive) <= 0) {
                ++l_nAt;
            }
        }
        r_pDisplayNames->insert(l_nAt, l_sDisplay);
        // Uses the same position as the display name, so an index selects the same tileset in both
        // lists.
        r_pResNames->insert(l_nAt, QString::fromLatin1(l_pName->CStr()));
    }
    delete l_pNames;
}
