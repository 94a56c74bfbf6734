/*
 * Tests the wind of a scene: two 16 x 16 gust fields that Update blends and swaps, the wind scaled
 * and turned by them, point sources, registered emitters and the console commands. Scripted random
 * sources replace the C runtime's rand so that field contents can be predicted cell by cell. They
 * must be installed before the WindManager is built, because its constructor already fills both
 * fields. Tests that only need some field seed the generator instead and derive their expectations
 * from GetGust. The later tests cover the links between managers and emitters and the scene's own
 * access to its wind.
 */
#include "lumarin/windmanager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "lumarin/consolefunc.h"
#include "lumarin/emitter.h"
#include "lumarin/gob.h"
#include "lumarin/maxtree.h"
#include "lumarin/mdlnode.h"
#include "lumarin/part.h"
#include "lumarin/scene.h"
#include "platform/crtrand.h"

namespace windmanager_test {

constexpr float kHalfPi = 1.5707964f;

// Hands out 0, 1, 2, ... so that every draw of a gust field can be told apart.
class CountingRand : public qdv::CrtRandSource {
public:
    // The modulo keeps the values within the range a real rand can return.
    int Next() override { return m_nNext++ % (qdv::kCrtRandMax + 1); }
    // Since counting starts at 0, this is also the number of draws made so far, which the tests
    // read directly.
    int m_nNext = 0;
};

// Hands out one value, always.
class ConstantRand : public qdv::CrtRandSource {
public:
    explicit ConstantRand(int a_nValue) : m_nValue(a_nValue) {}
    int Next() override { return m_nValue; }
    int m_nValue;
};

// Fills the first field so that every cell a position can read (rows and columns 0, 4, 8, 12)
// holds its own value, and every other cell of its 4 x 4 block a value one thousandth lower.
class LatticeRand : public qdv::CrtRandSource {
public:
    // A field takes 1, 4, 16, 64 and 256 draws for blocks of 16, 8, 4, 2 and 1 cells, so draws 5
    // to 20 are the 4 x 4 blocks and 85 to 340 the single cells. Cell [4][8] lies in block 1 * 4 +
    // 2 = 6, which gives 42 thousandths, and its own draw adds 1, making 0.043.
    int Next() override
    {
        const int l_nDraw = m_nNext++;
        if (l_nDraw >= 5 && l_nDraw < 21) {
            // The largest value is 15 * 7 = 105, below the modulo of 125 at this level, so all
            // sixteen blocks stay distinct.
            return (l_nDraw - 5) * 7;
        }
        if (l_nDraw >= 85 && l_nDraw < 341) {
            const int l_nCell = l_nDraw - 85;
            return l_nCell / 16 % 4 == 0 && l_nCell % 16 % 4 == 0 ? 1 : 0;
        }
        // The other levels and the whole second field are zero.
        return 0;
    }
    int m_nNext = 0;
};

// Installs a rand source for the scope.
class RandScope {
public:
    // Keeps only a pointer, so the source must be declared before the scope and outlive it.
    explicit RandScope(qdv::CrtRandSource* a_pSource) { qdv::SetCrtRandSource(a_pSource); }
    // Installs null rather than an earlier source, so scopes must not be nested.
    ~RandScope() { qdv::SetCrtRandSource(nullptr); }
    // A copy would clear the source a second time, possibly while another one is installed.
    RandScope(const RandScope&) = delete;
    RandScope& operator=(const RandScope&) = delete;
};

// The value of a cell of a field filled by CountingRand from draw a_nFirst on: one draw per block,
// coarse to fine, blocks row by row.
float CountedGust(int a_nFirst, int a_nRow, int a_nColumn)
{
    // Worked for first draw 0, row 5, column 9: the levels read draws 0, 2, 11, 41 and 174. Their
    // remainders are 0, 2, 11, 41 and 174 % 31 = 19, which add up to 73 thousandths, or 0.073.
    float l_fValue = 0.0f;
    int l_nDraw = a_nFirst;
    for (int l_nSize = 16; l_nSize >= 1; l_nSize /= 2) {
        const int l_nBlocks = 16 / l_nSize;
        const int l_nThis = l_nDraw + (a_nRow / l_nSize) * l_nBlocks + a_nColumn / l_nSize;
        // The modulo shrinks with the block size, 500, 250, 125, 62 and 31, so finer detail
        // contributes less.
        l_fValue += static_cast<float>(l_nThis % (500 / l_nBlocks)) * 0.001f;
        // Steps to the first draw of the next level: 0, 1, 5, 21, 85 and finally 341, the start of
        // the next field.
        l_nDraw += l_nBlocks * l_nBlocks;
    }
    return l_fValue;
}

// The comparison is exact, so CountedGust has to add the same floats in the same order as the
// engine. The assertion stops at the first wrong cell but returns only from this helper, not from
// the calling test.
void ExpectCountedField(const WindManager::GustField& a_field, int a_nFirst, const char* a_pWhat)
{
    for (int l_nRow = 0; l_nRow < 16; ++l_nRow) {
        for (int l_nColumn = 0; l_nColumn < 16; ++l_nColumn) {
            ASSERT_EQ(a_field[l_nRow][l_nColumn], CountedGust(a_nFirst, l_nRow, l_nColumn))
                << a_pWhat << " row " << l_nRow << " column " << l_nColumn;
        }
    }
}

void ExpectNearVector(const Vector& a_actual, const Vector& a_expected, const std::string& a_sWhat)
{
    EXPECT_NEAR(a_actual.x, a_expected.x, 1e-5f) << a_sWhat;
    EXPECT_NEAR(a_actual.y, a_expected.y, 1e-5f) << a_sWhat;
    EXPECT_NEAR(a_actual.z, a_expected.z, 1e-5f) << a_sWhat;
}

bool IsFinite(const Vector& a_v) { return std::isfinite(a_v.x) && std::isfinite(a_v.y) && std::isfinite(a_v.z); }

TEST(WindGustFields, EachFieldTakesOneDrawPerBlockFromTheCoarsestToTheFinest)
{
    CountingRand l_rand;
    RandScope l_scope(&l_rand);
    WindManager l_wind;
    // 1 + 4 + 16 + 64 + 256 = 341 draws for each field, and the current field is filled before the
    // next one.
    EXPECT_EQ(l_rand.m_nNext, 2 * 341);
    ExpectCountedField(l_wind.GetCurrentField(), 0, "field A");
    ExpectCountedField(l_wind.GetNextField(), 341, "field B");
}

TEST(WindGustFields, TheLargestGustIsNineHundredSixtyThreeThousandths)
{
    // 15499 leaves the largest remainder of every modulo: 499, 249, 124, 61 and 30.
    ConstantRand l_rand(15499);
    RandScope l_scope(&l_rand);
    WindManager l_wind;
    // 499 + 249 + 124 + 61 + 30 = 963 thousandths.
    EXPECT_NEAR(l_wind.GetCurrentField()[7][9], 0.963f, 1e-6f);
    // Both fields hold the same value everywhere, so neither the place nor the blend matters.
    EXPECT_NEAR(l_wind.GetGust(123.0f, -45.0f), 0.963f, 1e-6f);
}

TEST(WindGustFields, DefaultsHoldUntilTheFirstUpdate)
{
    qdv::CrtSrand(3);
    WindManager l_wind;
    EXPECT_EQ(l_wind.GetWind(), (Vector{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(l_wind.GetDisplacement(), (Vector{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(l_wind.GetVariationAboutZ(), 130.0f);
    EXPECT_EQ(l_wind.GetVariationAboutX(), 0.0f);
    EXPECT_EQ(l_wind.GetBlend(), 0.0f);
    EXPECT_EQ(l_wind.GetElapsed(), 0.0f);
    EXPECT_EQ(l_wind.GetGustPeriod(), 0.5f);
    EXPECT_EQ(l_wind.GetPointSources().Num(), 0);
    EXPECT_EQ(l_wind.GetEmitters().Num(), 0);
}

// The three vectors run in parallel, one entry for each call of Update.
struct SwapCase {
    std::string m_sName;
    float m_fPeriod;
    std::vector<float> m_steps;
    // After each step: whether the fields swapped, and the blend.
    std::vector<bool> m_swapped;
    // Elapsed time divided by the period, or 0 just after a swap.
    std::vector<float> m_blends;
};

void PrintTo(const SwapCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.m_sName; }

class WindSwap : public ::testing::TestWithParam<SwapCase> {};

TEST_P(WindSwap, FieldsSwapOnlyOnceThePeriodIsExceededAndTheBlendFollowsTheElapsedTime)
{
    const SwapCase& l_case = GetParam();
    CountingRand l_rand;
    RandScope l_scope(&l_rand);
    WindManager l_wind;
    l_wind.SetGustPeriod(l_case.m_fPeriod);
    // The constructor has filled two fields. Field number k, counted from 0, starts at draw k *
    // 341, so this count also gives the first draw of the next refill.
    int l_nFilled = 2;
    for (size_t i = 0; i < l_case.m_steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        // The addresses are taken before Update, so a swap is recognised by identity and not by
        // content.
        const WindManager::GustField* l_pCurrent = &l_wind.GetCurrentField();
        const WindManager::GustField* l_pNext = &l_wind.GetNextField();
        l_wind.Update(l_case.m_steps[i]);
        if (l_case.m_swapped[i]) {
            EXPECT_EQ(&l_wind.GetCurrentField(), l_pNext);
            EXPECT_EQ(&l_wind.GetNextField(), l_pCurrent);
            EXPECT_EQ(l_wind.GetElapsed(), 0.0f);
            // The old next field is now current, untouched; the old current one is refilled.
            ExpectCountedField(l_wind.GetCurrentField(), (l_nFilled - 1) * 341, "current");
            // On the first swap l_nFilled is 2: the current field is the one from draw 341 and the
            // refilled one starts at draw 682.
            ExpectCountedField(l_wind.GetNextField(), l_nFilled * 341, "next");
            ++l_nFilled;
        } else {
            EXPECT_EQ(&l_wind.GetCurrentField(), l_pCurrent);
        }
        // Update draws random numbers only when it refills a field.
        EXPECT_EQ(l_rand.m_nNext, l_nFilled * 341);
        // With a period of zero, elapsed over period would be 0 / 0; the blend must be 0 instead.
        EXPECT_FALSE(std::isnan(l_wind.GetBlend()));
        EXPECT_NEAR(l_wind.GetBlend(), l_case.m_blends[i], 1e-6f);
    }
}

// The test is elapsed > period. With 0.5, steps of 0.2 give blends of 0.4 and 0.8, and 0.6 then
// swaps. Exactly 0.5 gives a blend of 1 and no swap. Time beyond the period is dropped: after a
// step of 2.0, a step of 0.1 gives 0.2. A negative period is exceeded even by zero time.
INSTANTIATE_TEST_SUITE_P(
    Periods, WindSwap,
    ::testing::Values(SwapCase{"FifthsOfAHalfSecondSwapOnTheThird", 0.5f, {0.2f, 0.2f, 0.2f}, {false, false, true},
                               {0.4f, 0.8f, 0.0f}},
                      SwapCase{"ReachingThePeriodIsNotExceedingIt", 0.5f, {0.5f, 0.25f}, {false, true}, {1.0f, 0.0f}},
                      SwapCase{"ALongStepSwapsOnce", 0.5f, {2.0f, 0.1f}, {true, false}, {0.0f, 0.2f}},
                      SwapCase{"ZeroPeriodSwapsOnEveryStep", 0.0f, {0.2f, 0.2f}, {true, true}, {0.0f, 0.0f}},
                      SwapCase{"ZeroPeriodAndNoTimeKeepTheBlendAtZero", 0.0f, {0.0f}, {false}, {0.0f}},
                      SwapCase{"NegativePeriodSwapsEvenWithoutTime", -1.0f, {0.0f}, {true}, {0.0f}}),
    [](const ::testing::TestParamInfo<SwapCase>& a_info) { return a_info.param.m_sName; });

TEST(WindGust, TheBlendMixesTheCurrentAndTheNextField)
{
    qdv::CrtSrand(11);
    WindManager l_wind;
    l_wind.Update(0.125f);
    // 0.125 / 0.5 is exact in binary, so equality can be asked for.
    ASSERT_EQ(l_wind.GetBlend(), 0.25f);
    // Position (1, 2) reads row 4, column 8. The third argument of GetGust exchanges the two
    // indices, hence [8][4] further down.
    const float l_fExpected = 0.75f * l_wind.GetCurrentField()[4][8] + 0.25f * l_wind.GetNextField()[4][8];
    EXPECT_FLOAT_EQ(l_wind.GetGust(1.0f, 2.0f), l_fExpected);
    const float l_fExchanged = 0.75f * l_wind.GetCurrentField()[8][4] + 0.25f * l_wind.GetNextField()[8][4];
    EXPECT_FLOAT_EQ(l_wind.GetGust(1.0f, 2.0f, true), l_fExchanged);
}

struct CellCase {
    std::string m_sName;
    float m_fX;
    float m_fY;
    // The row comes from x and the column from y.
    int m_nRow;
    int m_nColumn;
};

void PrintTo(const CellCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.m_sName; }

class WindCell : public ::testing::TestWithParam<CellCase> {};

TEST_P(WindCell, APositionReadsEveryFourthRowAndColumnRepeatingEveryFourUnits)
{
    const CellCase& l_case = GetParam();
    LatticeRand l_rand;
    RandScope l_scope(&l_rand);
    WindManager l_wind;
    const WindManager::GustField& l_field = l_wind.GetCurrentField();
    // Checks the prepared field itself first: a read from row 5 instead of row 4 would show as a
    // difference of 0.001.
    ASSERT_NEAR(l_field[4][8], 0.007f * 6.0f + 0.001f, 1e-6f);
    ASSERT_NEAR(l_field[5][8], 0.007f * 6.0f, 1e-6f);
    // No Update has run, so the blend is 0 and the current field alone is read, which allows an
    // exact comparison.
    EXPECT_EQ(l_wind.GetGust(l_case.m_fX, l_case.m_fY), l_field[l_case.m_nRow][l_case.m_nColumn]);
    EXPECT_EQ(l_wind.GetGust(l_case.m_fX, l_case.m_fY, true), l_field[l_case.m_nColumn][l_case.m_nRow]);
    // Without variation nothing is turned, so x shows the plain product of wind, gust and scale.
    l_wind.SetVariation(0.0f, 0.0f);
    l_wind.SetWind(2.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(l_wind.GetFieldWindAt(Vector{l_case.m_fX, l_case.m_fY, 0.0f}, 1.0f).x,
              2.0f * l_field[l_case.m_nRow][l_case.m_nColumn]);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, WindCell,
    ::testing::Values(CellCase{"Origin", 0.0f, 0.0f, 0, 0}, CellCase{"HalfUnitReadsRowZero", 0.5f, 0.0f, 0, 0},
                      CellCase{"FourAndAHalfReadsRowZeroAgain", 4.5f, 0.0f, 0, 0},
                      CellCase{"OneUnitIsFourRows", 1.9f, 3.2f, 4, 12},
                      CellCase{"NegativeTruncatesTowardsZero", -0.9f, -1.5f, 0, 4},
                      CellCase{"FiveAndMinusSevenWrap", 5.0f, -7.2f, 4, 12},
                      CellCase{"FarOutStillAnInteger", 1.0e9f, 1000001.0f, 0, 4},
                      CellCase{"BeyondAnyIntegerReadsZero", 1.0e20f, -3.0e38f, 0, 0},
                      CellCase{"InfinityReadsZero", std::numeric_limits<float>::infinity(), 2.0f, 0, 8},
                      CellCase{"NaNReadsZero", std::numeric_limits<float>::quiet_NaN(), 3.0f, 0, 12}),
    [](const ::testing::TestParamInfo<CellCase>& a_info) { return a_info.param.m_sName; });

TEST(WindAt, NoWindAndNoSourcesBlowNowhereWhateverTheVariation)
{
    qdv::CrtSrand(9);
    WindManager l_wind;
    const float l_aVariations[][2] = {{130.0f, 0.0f}, {1.0f, 2.0f}, {0.0f, -3.0f}, {0.0f, 0.0f}};
    const Vector l_aPlaces[] = {{0.0f, 0.0f, 0.0f}, {3.7f, -12.2f, 5.0f}, {1000.0f, 1.0f, -1.0f}};
    for (const auto& l_variation : l_aVariations) {
        l_wind.SetVariation(l_variation[0], l_variation[1]);
        for (const Vector& l_place : l_aPlaces) {
            EXPECT_EQ(l_wind.GetWindAt(l_place.x, l_place.y, l_place.z, 1.0f), (Vector{0.0f, 0.0f, 0.0f}));
            EXPECT_EQ(l_wind.GetFieldWindAt(l_place, 3.0f), (Vector{0.0f, 0.0f, 0.0f}));
        }
        // Steps of 0.3 against the default period of 0.5 make the second update swap the fields,
        // so zero wind is checked before and after a swap.
        l_wind.Update(0.3f);
    }
}

// One wind vector and the axes it is turned about, by a quarter turn each.
struct TurnCase {
    std::string m_sName;
    Vector m_wind;
    bool m_bAboutZ;
    bool m_bAboutX;
    // The wind's direction after the turn.
    Vector m_direction;
};

void PrintTo(const TurnCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.m_sName; }

class WindTurn : public ::testing::TestWithParam<TurnCase> {};

// The angle about Z is the first variation times (2 * gust - 1); the one about X uses the second
// variation and the gust read with exchanged indices. The same gust also scales the wind, together
// with the last argument.
TEST_P(WindTurn, TheGustScalesTheWindAndTurnsItAboutXFirstThenAboutZ)
{
    const TurnCase& l_case = GetParam();
    qdv::CrtSrand(21);
    WindManager l_wind;
    l_wind.SetWind(l_case.m_wind.x, l_case.m_wind.y, l_case.m_wind.z);
    // A place whose gust values turn by a clear amount.
    float l_fX = 0.0f;
    float l_fY = 0.0f;
    for (int i = 0; i < 16; ++i) {
        l_fX = static_cast<float>(i / 4);
        l_fY = static_cast<float>(i % 4);
        // The amplitudes below divide by these terms, so a place where either is close to 0 would
        // make them huge and inexact.
        if (std::fabs(2.0f * l_wind.GetGust(l_fX, l_fY) - 1.0f) > 0.1f &&
            std::fabs(2.0f * l_wind.GetGust(l_fX, l_fY, true) - 1.0f) > 0.1f) {
            break;
        }
    }
    const float l_fGust = l_wind.GetGust(l_fX, l_fY);
    const float l_fExchanged = l_wind.GetGust(l_fX, l_fY, true);
    // If none of the sixteen places qualified, the loop ended on the last one, and the test stops
    // here.
    ASSERT_GT(std::fabs(2.0f * l_fGust - 1.0f), 0.1f);
    ASSERT_GT(std::fabs(2.0f * l_fExchanged - 1.0f), 0.1f);
    // Amplitudes that make each turn a quarter turn at that place.
    l_wind.SetVariation(l_case.m_bAboutZ ? kHalfPi / (2.0f * l_fGust - 1.0f) : 0.0f,
                        l_case.m_bAboutX ? kHalfPi / (2.0f * l_fExchanged - 1.0f) : 0.0f);
    // Only the length depends on the gust: with a gust of 0.3, the wind (0, 3, 4) becomes (0, 1.8,
    // 2.4). The angle is a positive quarter turn even for a gust below 0.5, since the amplitude
    // then turns negative as well.
    const Vector l_expected = l_case.m_direction * (l_fGust * 2.0f);
    // The added fractions and the height do not change the cell that is read.
    ExpectNearVector(l_wind.GetWindAt(l_fX + 0.25f, l_fY + 0.5f, 7.0f, 2.0f), l_expected, "wind");
    ExpectNearVector(l_wind.GetFieldWindAt(Vector{l_fX, l_fY, -7.0f}, 2.0f), l_expected, "field wind");
}

// The two cases with both turns fix the order. Y turned about X becomes Z, which the turn about Z
// leaves alone; in the reverse order it would end at -X.
INSTANTIATE_TEST_SUITE_P(
    Turns, WindTurn,
    ::testing::Values(TurnCase{"NoTurnOnlyScales", {0.0f, 3.0f, 4.0f}, false, false, {0.0f, 3.0f, 4.0f}},
                      TurnCase{"AboutZTurnsXIntoY", {1.0f, 0.0f, 0.0f}, true, false, {0.0f, 1.0f, 0.0f}},
                      TurnCase{"AboutXTurnsYIntoZ", {0.0f, 1.0f, 0.0f}, false, true, {0.0f, 0.0f, 1.0f}},
                      TurnCase{"AboutXLeavesX", {1.0f, 0.0f, 0.0f}, false, true, {1.0f, 0.0f, 0.0f}},
                      TurnCase{"BothLiftYThenLeaveZ", {0.0f, 1.0f, 0.0f}, true, true, {0.0f, 0.0f, 1.0f}},
                      TurnCase{"BothLeaveXThenTurnIt", {1.0f, 0.0f, 0.0f}, true, true, {0.0f, 1.0f, 0.0f}}),
    [](const ::testing::TestParamInfo<TurnCase>& a_info) { return a_info.param.m_sName; });

struct BlastCase {
    std::string m_sName;
    PointSourceWind m_source;
    Vector m_place;
    Vector m_expected;
};

void PrintTo(const BlastCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.m_sName; }

class WindBlast : public ::testing::TestWithParam<BlastCase> {};

// Distance is the largest component of the offset, and the push is strength * (1 - distance /
// radius) along the normalised offset. For the offset (4, 1, 0), radius 10 and strength 5 that is
// 5 * 0.6 = 3.
TEST_P(WindBlast, APointSourcePushesOutwardsWeakeningToNothingAtItsRadius)
{
    const BlastCase& l_case = GetParam();
    qdv::CrtSrand(2);
    WindManager l_wind;
    // With no variation and no wind set, GetWindAt has to equal the sum of the sources.
    l_wind.SetVariation(0.0f, 0.0f);
    const PointSourceWind& l_s = l_case.m_source;
    l_wind.AddPointSource(l_s.m_fX, l_s.m_fY, l_s.m_fZ, l_s.m_fRadius, l_s.m_fLife, l_s.m_fStrength);
    const Vector l_push = l_wind.GetPointSourceWindAt(l_case.m_place);
    ASSERT_TRUE(IsFinite(l_push));
    ExpectNearVector(l_push, l_case.m_expected, "point sources");
    ExpectNearVector(l_wind.GetWindAt(l_case.m_place.x, l_case.m_place.y, l_case.m_place.z, 1.0f), l_case.m_expected,
                     "wind");
    // The field wind leaves point sources out.
    EXPECT_EQ(l_wind.GetFieldWindAt(l_case.m_place, 1.0f), (Vector{0.0f, 0.0f, 0.0f}));
}

// Position, then radius 10, life 1 and strength 5.
const PointSourceWind kBlast{0.0f, 0.0f, 0.0f, 10.0f, 1.0f, 5.0f};

// The corner case lies about 17.2 from the source, beyond a sphere of 10, yet its largest
// component of 9.95 still leaves 5 * 0.005 = 0.025. At the source itself there is no direction,
// and +X is used. Comparisons with NaN are false, so a check that only asks whether the distance
// has reached the radius would let a NaN radius through.
INSTANTIATE_TEST_SUITE_P(
    Blasts, WindBlast,
    ::testing::Values(
        BlastCase{"FourOneZeroGetsThree", kBlast, {4.0f, 1.0f, 0.0f}, NormalizeVector(Vector{4.0f, 1.0f, 0.0f}) * 3.0f},
        BlastCase{"AtTheRadiusNothing", kBlast, {10.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        BlastCase{"BeyondTheRadiusNothing", kBlast, {0.0f, -0.5f, 10.5f}, {0.0f, 0.0f, 0.0f}},
        BlastCase{"TheLargestComponentIsTheDistance", kBlast, {6.0f, 6.0f, 0.0f},
                  NormalizeVector(Vector{1.0f, 1.0f, 0.0f}) * 2.0f},
        BlastCase{"TheReachIsACubeNotASphere", kBlast, {-9.9f, 9.95f, -9.9f},
                  NormalizeVector(Vector{-9.9f, 9.95f, -9.9f}) * 0.025f},
        BlastCase{"AtTheSourceAlongX", {1.0f, 2.0f, 3.0f, 10.0f, 1.0f, 5.0f}, {1.0f, 2.0f, 3.0f}, {5.0f, 0.0f, 0.0f}},
        BlastCase{"NegativeStrengthPulls", {0.0f, 0.0f, 0.0f, 4.0f, 1.0f, -2.0f}, {0.0f, 0.0f, 1.0f},
                  {0.0f, 0.0f, -1.5f}},
        BlastCase{"RadiusZeroPushesNowhere", {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 5.0f}, {0.0f, 0.0f, 0.0f},
                  {0.0f, 0.0f, 0.0f}},
        BlastCase{"NegativeRadiusPushesNowhere", {0.0f, 0.0f, 0.0f, -3.0f, 1.0f, 5.0f}, {0.0f, 0.0f, 0.0f},
                  {0.0f, 0.0f, 0.0f}},
        BlastCase{"NaNRadiusPushesNowhere",
                  {0.0f, 0.0f, 0.0f, std::numeric_limits<float>::quiet_NaN(), 1.0f, 5.0f},
                  {1.0f, 0.0f, 0.0f},
                  {0.0f, 0.0f, 0.0f}}),
    [](const ::testing::TestParamInfo<BlastCase>& a_info) { return a_info.param.m_sName; });

TEST(WindBlasts, SourcesAddUpAndAreTurnedWithTheWind)
{
    qdv::CrtSrand(4);
    WindManager l_wind;
    l_wind.SetVariation(0.0f, 0.0f);
    l_wind.AddPointSource(0.0f, 0.0f, 0.0f, 10.0f, 1.0f, 5.0f);
    l_wind.AddPointSource(8.0f, 1.0f, 0.0f, 10.0f, 1.0f, 5.0f);
    const Vector l_place{4.0f, 1.0f, 0.0f};
    // The second source is 4 away along -X and pushes by 3 as well, so the sum is about (-0.09,
    // 0.73, 0).
    const Vector l_sum = NormalizeVector(Vector{4.0f, 1.0f, 0.0f}) * 3.0f + Vector{-3.0f, 0.0f, 0.0f};
    ExpectNearVector(l_wind.GetPointSourceWindAt(l_place), l_sum, "two sources");
    // A quarter turn about Z at that place turns the blast as well.
    const float l_fGust = l_wind.GetGust(l_place.x, l_place.y);
    ASSERT_GT(std::fabs(2.0f * l_fGust - 1.0f), 0.01f);
    l_wind.SetVariation(kHalfPi / (2.0f * l_fGust - 1.0f), 0.0f);
    // A quarter turn about Z takes (x, y) to (-y, x).
    ExpectNearVector(l_wind.GetWindAt(l_place.x, l_place.y, l_place.z, 1.0f), Vector{-l_sum.y, l_sum.x, 0.0f},
                     "turned");
    ExpectNearVector(l_wind.GetPointSourceWindAt(l_place), l_sum, "the sum alone is not turned");
}

TEST(WindBlasts, ASourceLivesThroughAnUpdateThatBringsItsLifeToZeroAndGoesWithTheNext)
{
    qdv::CrtSrand(6);
    WindManager l_wind;
    l_wind.AddPointSource(1.0f, 0.0f, 0.0f, 2.0f, 0.1f, 1.0f);
    l_wind.AddPointSource(2.0f, 0.0f, 0.0f, 2.0f, 0.3f, 1.0f);
    l_wind.AddPointSource(3.0f, 0.0f, 0.0f, 2.0f, 0.2f, 1.0f);
    l_wind.AddPointSource(4.0f, 0.0f, 0.0f, 2.0f, 1.0f, 1.0f);
    l_wind.SetWind(2.0f, -4.0f, 1.0f);
    // Lives of 0.1 and 0.2 fall below zero and go; 0.3 ends at exactly 0 and stays. The second
    // source follows a removed one, so a loop that skipped the entry after a removal would leave
    // its life at 0.3.
    l_wind.Update(0.3f);
    ExpectNearVector(l_wind.GetDisplacement(), Vector{0.6f, -1.2f, 0.3f}, "displacement");
    // A reference to the live list, so the checks after the next update see the change without
    // fetching it again.
    const List<PointSourceWind>& l_sources = l_wind.GetPointSources();
    ASSERT_EQ(l_sources.Num(), 2);
    EXPECT_EQ(l_sources[0].m_fX, 2.0f);
    EXPECT_EQ(l_sources[0].m_fLife, 0.0f);
    EXPECT_EQ(l_sources[1].m_fX, 4.0f);
    EXPECT_NEAR(l_sources[1].m_fLife, 0.7f, 1e-6f);
    l_wind.Update(0.001f);
    ASSERT_EQ(l_sources.Num(), 1);
    EXPECT_EQ(l_sources[0].m_fX, 4.0f);
    // The displacement is the wind times the last step alone; it does not add up over updates.
    ExpectNearVector(l_wind.GetDisplacement(), Vector{0.002f, -0.004f, 0.001f}, "displacement");
}

// An emitter of its own node, with the controller values the reach is made of.
struct TestEmitter {
    // Members are initialised in the order of their declaration, so the node exists before the
    // part is built on it.
    TestEmitter() : m_pNode(new MdlNodeEmitter("sparks")), m_pPart(new FountainEmitter(m_pNode))
    {
        m_pPart->m_fLifeExp = 2.0f;
        m_pPart->m_fVelocity = 1.0f;
        m_pPart->m_fRandVel = 0.5f;
        m_pPart->m_fMass = 1.0f;
        m_pPart->m_fSizeStart = 3.0f;
        m_pPart->m_fSizeEndY = 8.0f;
    }
    // (velocity + randvel + wind) lifeExp + lifeExp^2 9.81 / 2 + half diagonal of 3 x 8.
    float Reach(float a_fWind) const
    {
        // For a wind of 5 this is 6.5 * 2 + 19.62 + 4.27, about 36.89.
        return (1.5f + a_fWind) * 2.0f + 4.0f * 9.81f * 0.5f + std::sqrt(2.25f + 16.0f);
    }

    // The part refers to the node, so it goes first.
    ~TestEmitter()
    {
        m_pPart.reset();
        MdlNode::Delete(m_pNode);
    }
    // A copy would delete the same node twice.
    TestEmitter(const TestEmitter&) = delete;
    TestEmitter& operator=(const TestEmitter&) = delete;

    // Must stay declared before m_pPart, whose initialiser uses it.
    MdlNodeEmitter* m_pNode;
    std::unique_ptr<PartEmitter> m_pPart;
};

TEST(WindEmitters, RegisteredEmittersWidenTheirReachByTheNewWindAtOnce)
{
    qdv::CrtSrand(8);
    WindManager l_wind;
    TestEmitter l_first;
    TestEmitter l_second;
    TestEmitter l_unregistered;
    l_wind.AddEmitter(l_first.m_pPart.get());
    l_wind.AddEmitter(l_second.m_pPart.get());
    l_wind.AddEmitter(l_first.m_pPart.get());
    l_wind.AddEmitter(nullptr);
    // The second registration of the same emitter and the null one are ignored.
    ASSERT_EQ(l_wind.GetEmitters().Num(), 2);
    EXPECT_EQ(l_first.m_pPart->m_windManager, &l_wind);

    // The vector (3, 0, 4) has length 5, the value passed to Reach. No Update is needed for the
    // new reach.
    l_wind.SetWind(3.0f, 0.0f, 4.0f);
    EXPECT_NEAR(l_first.m_pPart->m_fBoundingRadius, l_first.Reach(5.0f), 1e-4f);
    EXPECT_NEAR(l_second.m_pPart->m_fBoundingRadius, l_second.Reach(5.0f), 1e-4f);
    EXPECT_EQ(l_second.m_pPart->m_fBoundsAcceleration, 9.81f);
    EXPECT_EQ(l_unregistered.m_pPart->m_fBoundingRadius, 0.0f);

    // An emitter's own height follows its width when none is given.
    l_second.m_pPart->m_fSizeEndY = 0.0f;
    l_second.m_pPart->m_fSizeMid = 4.0f;
    l_wind.SetWind(0.0f, 0.0f, 0.0f);
    EXPECT_NEAR(l_first.m_pPart->m_fBoundingRadius, l_first.Reach(0.0f), 1e-4f);
    // The larger width, 4, stands in for the height, so the half diagonal is the root of 2 * 2 + 2
    // * 2.
    EXPECT_NEAR(l_second.m_pPart->m_fBoundingRadius, 3.0f + 19.62f + std::sqrt(8.0f), 1e-4f);

    // An effect's particles reach 1000, whatever the wind.
    Model* l_pEffect = new Model("windtesteffect");
    l_pEffect->m_nClassification = Model::kClassEffect;
    Gob l_object;
    Model::AddRef(l_pEffect, &l_object);
    l_object.m_pModel = l_pEffect;
    l_first.m_pPart->m_pObject = &l_object;
    l_wind.SetWind(1.0f, 0.0f, 0.0f);
    EXPECT_EQ(l_first.m_pPart->m_fBoundingRadius, 1000.0f);
    // l_object was declared after l_first and is destroyed before it, so the pointer would dangle
    // while the emitter is destroyed.
    l_first.m_pPart->m_pObject = nullptr;
}

// A plain function serves as the hook and can capture nothing, so the count lives at namespace
// scope and each user resets it.
int s_nAssertions = 0;
void CountAssertion(const char*, const char*, int) { ++s_nAssertions; }

// Covers both orders of destruction and a change of manager. The link has two ends, the manager's
// list and the emitter's m_windManager, and both must be updated together or one would point at a
// dead object.
TEST(WindEmitters, EmittersAndManagersLetGoOfEachOtherWhicheverDiesFirst)
{
    s_nAssertions = 0;
    LumSetAssertHook(&CountAssertion);
    qdv::CrtSrand(10);
    // Held by pointer so that it can be destroyed in the middle of the test, before l_staying.
    auto l_pWind = std::make_unique<WindManager>();
    WindManager l_other;
    TestEmitter l_staying;
    TestEmitter l_moving;
    auto l_pDying = std::make_unique<TestEmitter>();
    l_pWind->AddEmitter(l_staying.m_pPart.get());
    l_pWind->AddEmitter(l_moving.m_pPart.get());
    l_pWind->AddEmitter(l_pDying->m_pPart.get());

    // A dying emitter leaves its manager.
    PartEmitter* l_pDead = l_pDying->m_pPart.get();
    l_pDying.reset();
    // The address is only compared; the emitter behind it is already gone.
    EXPECT_EQ(l_pWind->GetEmitters().Contains(l_pDead), 0);
    ASSERT_EQ(l_pWind->GetEmitters().Num(), 2);

    // Registering with another manager leaves the first one.
    l_other.AddEmitter(l_moving.m_pPart.get());
    EXPECT_EQ(l_pWind->GetEmitters().Contains(l_moving.m_pPart.get()), 0);
    EXPECT_EQ(l_moving.m_pPart->m_windManager, &l_other);

    // Removing what is not registered changes nothing.
    l_other.RemoveEmitter(l_staying.m_pPart.get());
    l_other.RemoveEmitter(nullptr);
    EXPECT_EQ(l_staying.m_pPart->m_windManager, l_pWind.get());
    EXPECT_EQ(l_other.GetEmitters().Num(), 1);

    // A dying manager clears the links of its emitters; a safe pointer to it clears as well.
    SafePointer<WindManager> l_watch(l_pWind.get());
    l_pWind.reset();
    // Otherwise the emitter's destructor would later call into the destroyed manager.
    EXPECT_EQ(l_staying.m_pPart->m_windManager, nullptr);
    EXPECT_EQ(l_watch, nullptr);
    EXPECT_EQ(l_moving.m_pPart->m_windManager, &l_other);

    l_other.RemoveEmitter(l_moving.m_pPart.get());
    EXPECT_EQ(l_other.GetEmitters().Num(), 0);
    EXPECT_EQ(l_moving.m_pPart->m_windManager, nullptr);
    // The hook is removed before the count is checked, so the destructors that run at the end of
    // the test are not counted.
    LumSetAssertHook(nullptr);
    EXPECT_EQ(s_nAssertions, 0);
}

// A console line, the names of the scenes that exist when it runs, and the expected outcome.
struct ConsoleCase {
    std::string m_sName;
    // Created in this order, so an index also tells which scene came first.
    std::vector<std::string> m_scenes;
    std::string m_sLine;
    std::string m_sResult;
    // The scene that must have changed (index into m_scenes), or -1.
    int m_nChanged;
    // The three expected values apply to the changed scene only; the others must keep their
    // starting values.
    Vector m_wind;
    float m_fAboutZ;
    float m_fAboutX;
};

void PrintTo(const ConsoleCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.m_sName; }

class WindConsole : public ::testing::TestWithParam<ConsoleCase> {};

// All scenes get the same recognisable starting values, a wind of 7, 7, 7 and variations of 9.
// After the command each scene is compared, so a change to the wrong scene, or to a value the
// command does not own, shows up.
TEST_P(WindConsole, CommandsSetTheWindOfTheMainSceneElseOfTheSceneAndSayWhatHappened)
{
    const ConsoleCase& l_case = GetParam();
    const Vector l_stillWind{7.0f, 7.0f, 7.0f};
    std::vector<std::unique_ptr<Scene>> l_scenes;
    for (const std::string& l_sName : l_case.m_scenes) {
        l_scenes.push_back(std::make_unique<Scene>(l_sName.c_str()));
        WindManager* l_pWind = l_scenes.back()->GetWindManager();
        l_pWind->SetWind(l_stillWind.x, l_stillWind.y, l_stillWind.z);
        l_pWind->SetVariation(9.0f, 9.0f);
    }
    EXPECT_EQ(std::string(RunConsoleCommand(l_case.m_sLine.c_str())), l_case.m_sResult);
    for (size_t i = 0; i < l_scenes.size(); ++i) {
        SCOPED_TRACE(l_case.m_scenes[i]);
        const WindManager* l_pWind = l_scenes[i]->GetWindManager();
        // An index of -1 matches no scene, so a failed command must leave all of them as they
        // were.
        const bool l_bChanged = static_cast<int>(i) == l_case.m_nChanged;
        EXPECT_EQ(l_pWind->GetWind(), l_bChanged ? l_case.m_wind : l_stillWind);
        EXPECT_EQ(l_pWind->GetVariationAboutZ(), l_bChanged ? l_case.m_fAboutZ : 9.0f);
        EXPECT_EQ(l_pWind->GetVariationAboutX(), l_bChanged ? l_case.m_fAboutX : 9.0f);
    }
}

// Must equal l_stillWind in the test: for a variation command it is compared with the changed
// scene and shows that its wind was left alone.
const Vector kStill{7.0f, 7.0f, 7.0f};
// The main scene comes last, so a search that took the first usable name would choose the wrong
// one.
const std::vector<std::string> kBoth{"scene", "other", "MainScene"};

// Names match without regard to case but as a whole, so "SCENE" is found and "scene1" is not. An
// equals sign may follow the command, and surplus numbers are ignored. A single angle sets the
// second variation to 0 instead of keeping 9. Angles are given in degrees and stored in radians,
// so 90 becomes about 1.5708.
INSTANTIATE_TEST_SUITE_P(
    Lines, WindConsole,
    ::testing::Values(
        ConsoleCase{"WindGoesToTheMainScene", kBoth, "setglobalwind 1 -2.5 3", "Done.", 2, {1.0f, -2.5f, 3.0f}, 9.0f,
                    9.0f},
        ConsoleCase{"WindWithoutMainSceneGoesToTheScene", {"other", "SCENE"}, "setglobalwind=0 0 4 5", "Done.", 1,
                    {0.0f, 0.0f, 4.0f}, 9.0f, 9.0f},
        ConsoleCase{"WindNeedsThreeNumbers", kBoth, "setglobalwind 1 2", "eh? Need 3 floats as input....", -1, kStill,
                    9.0f, 9.0f},
        ConsoleCase{"WindNeedsNumbers", kBoth, "setglobalwind 1 x 3", "eh? Need 3 floats as input....", -1, kStill,
                    9.0f, 9.0f},
        ConsoleCase{"WindWithoutArguments", kBoth, "setglobalwind", "eh? Need 3 floats as input....", -1, kStill, 9.0f,
                    9.0f},
        ConsoleCase{"WindWithoutScene", {"other", "scene1"}, "setglobalwind 1 2 3", "eh? Couldn't find scene...", -1,
                    kStill, 9.0f, 9.0f},
        ConsoleCase{"VariationInDegrees", kBoth, "setglobalwindvariation 90 -45", "Done.", 2, kStill,
                    90.0f * 0.017453292f, -45.0f * 0.017453292f},
        ConsoleCase{"VariationWithoutSecondAngleIsFlat", {"scene"}, "setglobalwindvariation 180", "Done.", 0, kStill,
                    180.0f * 0.017453292f, 0.0f},
        ConsoleCase{"VariationTakesTwoAnglesAtMost", {"mainscene"}, "setglobalwindvariation 1 2 3", "Done.", 0, kStill,
                    0.017453292f, 2.0f * 0.017453292f},
        ConsoleCase{"VariationNeedsANumber", kBoth, "setglobalwindvariation x", "eh? Need 1 or 2 floats as input...",
                    -1, kStill, 9.0f, 9.0f},
        ConsoleCase{"VariationWithoutArguments", kBoth, "setglobalwindvariation", "eh? Need 1 or 2 floats as input...",
                    -1, kStill, 9.0f, 9.0f},
        ConsoleCase{"VariationWithoutScene", {}, "setglobalwindvariation 10", "eh? Couldn't find scene...", -1, kStill,
                    9.0f, 9.0f}),
    [](const ::testing::TestParamInfo<ConsoleCase>& a_info) { return a_info.param.m_sName; });

// Scene::SetWind takes degrees like the console does, while the manager's getters return radians.
TEST(WindScene, EveryScenesOwnWindIsSetInDegreesThroughTheScene)
{
    qdv::CrtSrand(12);
    // A second scene that must stay untouched, which shows that the wind is not shared.
    Scene l_other;
    Scene l_scene("windy");
    l_scene.SetWind(Vector{0.0f, 2.0f, 0.0f}, 90.0f, -30.0f);
    l_scene.SetWindPeriod(2.0f);
    const WindManager* l_pWind = l_scene.GetWindManager();
    ASSERT_NE(l_pWind, nullptr);
    EXPECT_NE(l_other.GetWindManager(), l_pWind);
    EXPECT_EQ(l_pWind->GetWind(), (Vector{0.0f, 2.0f, 0.0f}));
    EXPECT_EQ(l_pWind->GetVariationAboutZ(), 90.0f * 0.017453292f);
    EXPECT_EQ(l_pWind->GetVariationAboutX(), -30.0f * 0.017453292f);
    EXPECT_EQ(l_pWind->GetGustPeriod(), 2.0f);
    // The scene passes the question on to its manager, so the two results must be identical.
    EXPECT_EQ(l_scene.GetWindAt(1.0f, 2.0f, 3.0f, 0.5f), l_pWind->GetWindAt(1.0f, 2.0f, 3.0f, 0.5f));
    EXPECT_EQ(l_other.GetWindManager()->GetWind(), (Vector{0.0f, 0.0f, 0.0f}));
}

}  // namespace windmanager_test
