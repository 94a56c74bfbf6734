#include "lumarin/texturebudget.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "lumarin/debugfont.h"
#include "lumarin/engineclock.h"
#include "lumarin/glcaps.h"
#include "lumarin/lumarin.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/lumhost.h"
#include "lumarin/texture.h"
#include "platform/os.h"
#include "testsupport/glrecorder.h"
#include "testsupport/imagewriters.h"
#include "testsupport/offscreengl.h"
#include "testsupport/stillclock.h"
#include "testsupport/tempinstall.h"

namespace {

// What a loaded texture looks like to the budget.
struct TextureShape {
    int32_t m_nWidth = 2;
    int32_t m_nHeight = 2;
    int32_t m_nBytesPerPixel = 4;
    bool m_bMipmap = false;
    int16_t m_nRequested = 0;
    int16_t m_nApplied = 0;
    int16_t m_nDownsampleMax = 15;
    bool m_bTemporary = false;
    // Top-level bytes of compressed data; 0 for plain texels.
    int32_t m_nCompressedSize = 0;
};

class TextureBudgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetLumErrorLogPath(m_install.Path("LM_ERROR.LOG"));
        ResetTextureBudget();
        ResetEngineClock();
        ResetGLCapabilities();
        SetLumHostKind(LumHostKind::kEditor);
        qdv::os::SetClock(&m_clock);
        m_nColourBits = GetLumContextState().m_nColourBits;
        GetLumContextState().m_nColourBits = 0;
        // Pool uses are checked to the byte: nothing else may be registered.
        ASSERT_EQ(GetTextureRegistry().Num(), 0);
    }
    void TearDown() override
    {
        for (CLumTextureBasic* l_pTexture : m_made) {
            CLumTexture::Release(l_pTexture);
        }
        EXPECT_EQ(GetTextureRegistry().Num(), 0);
        EXPECT_EQ(GetPendingTextures().Num(), 0);
        GetLumContextState().m_nColourBits = m_nColourBits;
        qdv::os::SetClock(nullptr);
        SetLumHostKind(LumHostKind::kEditor);
        ResetGLCapabilities();
        ResetEngineClock();
        ResetTextureBudget();
    }

    // A registered texture, marked loaded with the given shape; not on the pending list.
    CLumTextureBasic* Make(const TextureShape& a_shape, bool a_bSecondary = false)
    {
        const std::string l_sName = "budget" + std::to_string(m_made.size());
        CLumTextureBasic* l_pTexture = new CLumTextureBasic(l_sName.c_str(), nullptr);
        if (a_bSecondary) {
            l_pTexture->Unregister();
            l_pTexture->m_bSecondary = true;
            l_pTexture->Register();
        }
        l_pTexture->m_nWidth = a_shape.m_nWidth;
        l_pTexture->m_nHeight = a_shape.m_nHeight;
        l_pTexture->m_nBytesPerPixel = a_shape.m_nBytesPerPixel;
        l_pTexture->m_bMipmap = a_shape.m_bMipmap;
        l_pTexture->m_nRequestedLevel = a_shape.m_nRequested;
        l_pTexture->m_nAppliedLevel = a_shape.m_nApplied;
        l_pTexture->m_nDownsampleMax = a_shape.m_nDownsampleMax;
        l_pTexture->m_bTemporary = a_shape.m_bTemporary;
        l_pTexture->m_nCompressedSize = a_shape.m_nCompressedSize;
        l_pTexture->m_bLoaded = true;
        m_made.push_back(l_pTexture);
        return l_pTexture;
    }
    void Forget(CLumTextureBasic* a_pTexture)
    {
        std::erase(m_made, a_pTexture);
        CLumTexture::Release(a_pTexture);
    }
    // The frame time of the next fitting, through the engine clock.
    void SetFrameTime(int64_t a_nMilliseconds)
    {
        UpdateEngineClock();
        m_clock.m_nValue += a_nMilliseconds * 1000;
        UpdateEngineClock();
    }

    qdv::test::TempInstall m_install;
    qdv::test::StillClock m_clock;
    std::vector<CLumTextureBasic*> m_made;
    uint16_t m_nColourBits = 0;
};

// --- memory size of one texture

struct SizeCase {
    const char* m_pName;
    TextureShape m_shape;
    uint16_t m_nColourBits;
    int32_t m_nBytes;
};

void PrintTo(const SizeCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.m_pName; }

class TextureMemorySizeTest : public TextureBudgetTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(TextureMemorySizeTest, CountsTheImageAtItsRequestedLevel)
{
    GetLumContextState().m_nColourBits = GetParam().m_nColourBits;
    CLumTextureBasic* l_pTexture = Make(GetParam().m_shape);
    EXPECT_EQ(l_pTexture->GetMemorySize(), GetParam().m_nBytes);
}

const SizeCase kSizeCases[] = {
    {"RgbaWithMipmap", {256, 256, 4, true}, 32, 349525},
    {"RgbaOnASixteenBitDisplay", {256, 256, 4, true}, 16, 256 * 256 * 2 * 4 / 3},
    {"RgbCountsFourBytes", {256, 256, 3, true}, 32, 349525},
    {"RgbOnASixteenBitDisplay", {256, 256, 3, false}, 16, 256 * 256 * 2},
    {"GreyKeepsOneByteOnSixteenBits", {16, 8, 1, false}, 16, 128},
    {"OneLevelAboveTheAppliedOne", {4, 4, 4, false, 2, 1}, 32, 2 * 2 * 4},
    {"NoSideBelowTwo", {2, 2, 4, false, 2, 1}, 32, 2 * 2 * 4},
    {"ARequestedLevelBelowTheAppliedOneKeepsTheImage", {8, 8, 4, false, 0, 2}, 32, 8 * 8 * 4},
    // 8x8, 4x4, 2x2 and 1x1 take 4, 1, 1 and 1 blocks of 8 bytes.
    {"Dxt1Chain", {8, 8, 3, true, 0, 0, 15, false, 32}, 32, 56},
    // 16x4, 8x2, 4x1, 2x1, 1x1: 4, 2, 1, 1, 1 blocks of 16 bytes, mipmap or not.
    {"Dxt5Chain", {16, 4, 4, false, 0, 0, 15, false, 64}, 32, 144},
    {"Dxt1ChainOneLevelDown", {8, 8, 3, true, 1, 0, 15, false, 32}, 16, 24},
    {"ByteCountsHeldAtTheThirtyTwoBitLimit", {65536, 65536, 4, true}, 32, INT32_MAX},
};

INSTANTIATE_TEST_SUITE_P(Shapes, TextureMemorySizeTest, ::testing::ValuesIn(kSizeCases),
                         [](const ::testing::TestParamInfo<SizeCase>& a_info) { return a_info.param.m_pName; });

TEST_F(TextureBudgetTest, AMemorySizeIsKeptUntilTheSizeIsDirty)
{
    CLumTextureBasic* l_pTexture = Make({16, 16, 4});
    l_pTexture->m_bLoaded = false;
    EXPECT_EQ(l_pTexture->GetMemorySize(), 0);
    l_pTexture->m_bLoaded = true;
    EXPECT_EQ(l_pTexture->GetMemorySize(), 1024);
    l_pTexture->m_nWidth = 8;
    EXPECT_EQ(l_pTexture->GetMemorySize(), 1024);
    l_pTexture->m_bSizeDirty = true;
    EXPECT_EQ(l_pTexture->GetMemorySize(), 512);
}

TEST_F(TextureBudgetTest, RaisingTheLevelStopsAtTheMaximumAndQueuesOnlyAChange)
{
    CLumTextureBasic* l_pTexture = Make({64, 64, 4, false, 13, 0});
    // 64 >> 13 is 0: two texels a side at least.
    EXPECT_EQ(l_pTexture->GetMemorySize(), 2 * 2 * 4);
    CLumTextureBasic::RaiseDownsample(l_pTexture, 5);
    EXPECT_EQ(l_pTexture->m_nRequestedLevel, 15);
    EXPECT_TRUE(l_pTexture->m_bSizeDirty);
    EXPECT_EQ(GetPendingTextures().IndexOf(l_pTexture), 0);

    // Back at the level the pixels have: nothing to load.
    CLumTextureBasic* l_pApplied = Make({64, 64, 4, false, 1, 2});
    l_pApplied->GetMemorySize();
    CLumTextureBasic::RaiseDownsample(l_pApplied, 1);
    EXPECT_EQ(l_pApplied->m_nRequestedLevel, 2);
    EXPECT_FALSE(l_pApplied->m_bSizeDirty);
    EXPECT_EQ(GetPendingTextures().IndexOf(l_pApplied), -1);
    CLumTextureBasic::RaiseDownsample(nullptr, 1);
}

// --- which texture a pool over its share lowers

struct ChoiceCase {
    const char* m_pName;
    std::vector<TextureShape> m_textures;
    // Index of the texture lowered by one level; -1 for none.
    int m_nLowered;
};

void PrintTo(const ChoiceCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.m_pName; }

class TextureChoiceTest : public TextureBudgetTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(TextureChoiceTest, APoolOverItsShareLowersOneTextureByOneLevel)
{
    List<CLumTextureBasic*> l_pool;
    for (const TextureShape& r_shape : GetParam().m_textures) {
        l_pool.Add(Make(r_shape));
    }
    const int32_t l_nBefore = GetPoolMemoryUse(l_pool);
    const int32_t l_nAfter = FitTexturePool(l_pool, 0, 1.0f);
    for (int32_t i = 0; i < l_pool.Num(); ++i) {
        SCOPED_TRACE(i);
        const bool l_bLowered = i == GetParam().m_nLowered;
        EXPECT_EQ(l_pool[i]->m_nRequestedLevel, GetParam().m_textures[i].m_nRequested + (l_bLowered ? 1 : 0));
        EXPECT_EQ(GetPendingTextures().IndexOf(l_pool[i]) >= 0, l_bLowered);
    }
    EXPECT_EQ(l_nAfter, GetPoolMemoryUse(l_pool));
    EXPECT_EQ(l_nAfter < l_nBefore, GetParam().m_nLowered >= 0);
}

const ChoiceCase kChoiceCases[] = {
    {"TheLargestFirst", {{8, 8}, {16, 16}, {8, 16}}, 1},
    // Equal sizes: the one with more levels left, whatever the pool order.
    {"MoreLevelsLeftWinsATie", {{256, 256, 4, false, 3, 3}, {256, 256, 4, false, 0, 0}}, 1},
    {"TheEarlierWinsAFullTie", {{32, 32}, {32, 32}}, 0},
    {"DownsampleMaxZeroNeverShrinks", {{64, 64, 4, false, 0, 0, 0}, {8, 8}}, 1},
    {"NothingLeftToShrink", {{64, 64, 4, false, 0, 0, 0}, {64, 64, 4, false, 15, 15, 15}}, -1},
    // A side that would halve to 2 or less stops it.
    {"SidesOfTwoDoNotHalve", {{256, 2}, {3, 3}}, 1},
    {"ThePendingLevelCounts", {{64, 64, 4, false, 2, 0}, {32, 32}}, 1},
    {"TemporaryTexturesAreLeftAlone", {{64, 64, 4, false, 0, 0, 15, true}, {8, 8}}, 1},
};

INSTANTIATE_TEST_SUITE_P(Pools, TextureChoiceTest, ::testing::ValuesIn(kChoiceCases),
                         [](const ::testing::TestParamInfo<ChoiceCase>& a_info) { return a_info.param.m_pName; });

TEST_F(TextureBudgetTest, AboveTheSoftLimitAPoolWaitsFiftySecondsThenTwentyFive)
{
    // 16x8, 8x8 and 4x4 RGBA: 832 bytes, above 0.8 of 1000 and within 1000.
    List<CLumTextureBasic*> l_pool;
    l_pool.Add(Make({16, 8}));
    l_pool.Add(Make({8, 8}));
    l_pool.Add(Make({4, 4}));
    SetFrameTime(10000);
    for (int l_nSeconds = 10; l_nSeconds <= 50; l_nSeconds += 10) {
        SCOPED_TRACE(l_nSeconds);
        EXPECT_EQ(FitTexturePool(l_pool, 1000, 0.8f), 832);
    }
    // Past 50 s the largest loses a level: 16x8 becomes 8x4.
    EXPECT_EQ(FitTexturePool(l_pool, 1000, 0.8f), 832 - 384);
    EXPECT_EQ(l_pool[0]->m_nRequestedLevel, 1);

    // 448 bytes against a share of 500: the timer goes on from 25 s, so the 8x8 goes at 55 s.
    EXPECT_EQ(FitTexturePool(l_pool, 500, 0.8f), 448);
    EXPECT_EQ(FitTexturePool(l_pool, 500, 0.8f), 448);
    EXPECT_EQ(FitTexturePool(l_pool, 500, 0.8f), 448 - 192);
    EXPECT_EQ(l_pool[1]->m_nRequestedLevel, 1);

    // At the soft limit the timer starts again from nothing.
    EXPECT_EQ(FitTexturePool(l_pool, 320, 0.8f), 256);
    for (int l_nSeconds = 10; l_nSeconds <= 50; l_nSeconds += 10) {
        SCOPED_TRACE(l_nSeconds);
        EXPECT_EQ(FitTexturePool(l_pool, 300, 0.8f), 256);
    }
    EXPECT_EQ(FitTexturePool(l_pool, 300, 0.8f), 256 - 96);
    EXPECT_EQ(l_pool[0]->m_nRequestedLevel, 2);
}

// --- shares of the budget, through the per-frame step

struct ShareCase {
    const char* m_pName;
    LumHostKind m_eHost;
    int32_t m_nBudget;
    float m_fFraction;
    int64_t m_nFrameMilliseconds;
    std::vector<TextureShape> m_secondary;
    std::vector<TextureShape> m_primary;
    int32_t m_nSecondaryUse;
    int32_t m_nPrimaryUse;
};

void PrintTo(const ShareCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.m_pName; }

class TextureShareTest : public TextureBudgetTest, public ::testing::WithParamInterface<ShareCase> {};

TEST_P(TextureShareTest, EachPoolIsFittedToItsShare)
{
    const ShareCase& r_case = GetParam();
    SetLumHostKind(r_case.m_eHost);
    SetSecondaryBudgetShare(r_case.m_fFraction);
    EXPECT_TRUE(SetTextureMemoryBudget(r_case.m_nBudget));
    for (const TextureShape& r_shape : r_case.m_secondary) {
        QueueTextureLoad(Make(r_shape, true));
    }
    for (const TextureShape& r_shape : r_case.m_primary) {
        Make(r_shape);
    }
    SetFrameTime(r_case.m_nFrameMilliseconds);
    UpdateTextureBudget();
    EXPECT_EQ(GetTextureBudgetUse().m_nSecondary, r_case.m_nSecondaryUse);
    EXPECT_EQ(GetTextureBudgetUse().m_nPrimary, r_case.m_nPrimaryUse);
    EXPECT_EQ(GetTextureBudgetUse().m_nTotal, r_case.m_nSecondaryUse + r_case.m_nPrimaryUse);
}

// 14 MB at 0.625: the secondary pool gets 9175040 bytes (2240 x 1024 RGBA), soft limit 7340032
// (1792 x 1024), the primary pool 5505024 (1344 x 1024). Each pool loses one level of its largest
// texture as soon as it is above its share; the secondary pool also when it stayed above its soft
// limit longer than 50 s.
constexpr int32_t k14MB = 14680064;
const TextureShape kGrey{4, 4, 1};
const ShareCase kShareCases[] = {
    {"BothPoolsAtTheirShares", LumHostKind::kEditor, k14MB, 0.625f, 100, {{2240, 1024}}, {{1344, 1024}}, 9175040,
     5505024},
    {"SecondaryAboveItsShare", LumHostKind::kEditor, k14MB, 0.625f, 100, {{2240, 1024}, kGrey}, {{1344, 1024}},
     1120 * 512 * 4 + 16, 5505024},
    {"PrimaryAboveItsShare", LumHostKind::kEditor, k14MB, 0.625f, 100, {{2240, 1024}}, {{1344, 1024}, kGrey},
     9175040, 672 * 512 * 4 + 16},
    {"SecondaryAtItsSoftLimitForAMinute", LumHostKind::kEditor, k14MB, 0.625f, 60000, {{1792, 1024}}, {}, 7340032,
     0},
    {"SecondaryAboveItsSoftLimitForAMinute", LumHostKind::kEditor, k14MB, 0.625f, 60000, {{1792, 1024}, kGrey}, {},
     896 * 512 * 4 + 16, 0},
    // 4000007 x 0.25 = 1000001.75: the editor keeps 1000001 bytes for the secondary pool, the client
    // 1000002; the pool holds 1000002 (3 x 166667 at two bytes).
    {"TheEditorTruncatesTheShare", LumHostKind::kEditor, 4000007, 0.25f, 100, {{3, 166667, 2}}, {}, 2 * 83333 * 2,
     0},
    {"TheClientRoundsTheShare", LumHostKind::kClient, 4000007, 0.25f, 100, {{3, 166667, 2}}, {}, 1000002, 0},
};

INSTANTIATE_TEST_SUITE_P(Budgets, TextureShareTest, ::testing::ValuesIn(kShareCases),
                         [](const ::testing::TestParamInfo<ShareCase>& a_info) { return a_info.param.m_pName; });

// --- the per-frame step

struct FrameCase {
    const char* m_pName;
    LumHostKind m_eHost;
    const char* m_pExtensions;
    bool m_bFreeze;
    // The texture-unit calls of the step, one a line.
    const char* m_pUnitCalls;
    bool m_bLoads;
};

void PrintTo(const FrameCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.m_pName; }

class TextureFrameTest : public TextureBudgetTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(TextureFrameTest, TheStepLoadsPendingTexturesAndCountsTheFrame)
{
    const FrameCase& r_case = GetParam();
    qdv::test::GLRecorder l_recorder;
    l_recorder.SetString(GL_EXTENSIONS, r_case.m_pExtensions);
    DetectGLExtensions();
    SetLumHostKind(r_case.m_eHost);
    SetTextureBudgetFrozen(r_case.m_bFreeze);
    EXPECT_EQ(IsTextureBudgetFrozen(), r_case.m_bFreeze && r_case.m_eHost == LumHostKind::kClient);
    CLumTextureBasic* l_pTexture = new CLumTextureBasic("frame_texture", nullptr);
    m_made.push_back(l_pTexture);
    QueueTextureLoad(l_pTexture);
    const int32_t l_nFrame = GetTextureFrameCounter();
    l_recorder.Clear();

    UpdateTextureBudget();
    EXPECT_EQ(GetTextureFrameCounter(), l_nFrame + 1);
    EXPECT_EQ(l_pTexture->IsLoaded(), r_case.m_bLoads);
    EXPECT_EQ(GetPendingTextures().Num(), r_case.m_bLoads ? 0 : 1);
    std::string l_sUnitCalls;
    for (const qdv::test::GLCall& r_call : l_recorder.Calls()) {
        if (r_call.m_sName == "glActiveTextureARB" || r_call.m_sName == "glBindTexture") {
            l_sUnitCalls += r_call.m_sText + "\n";
        }
    }
    EXPECT_EQ(l_sUnitCalls, r_case.m_pUnitCalls);
    // A frozen budget leaves the texture waiting: the test lets it go unloaded.
    SetTextureBudgetFrozen(false);
}

const FrameCase kFrameCases[] = {
    {"EditorWithMultitexture", LumHostKind::kEditor, "GL_ARB_multitexture", false,
     "glActiveTextureARB(33984)\nglBindTexture(3553, 0)\nglActiveTextureARB(33985)\nglBindTexture(3553, 0)\n"
     "glActiveTextureARB(33986)\nglBindTexture(3553, 0)\nglActiveTextureARB(33987)\nglBindTexture(3553, 0)\n"
     "glActiveTextureARB(33984)\n",
     true},
    {"EditorWithoutMultitexture", LumHostKind::kEditor, "GL_EXT_bgra", false,
     "glBindTexture(3553, 0)\nglBindTexture(3553, 0)\nglBindTexture(3553, 0)\nglBindTexture(3553, 0)\n", true},
    {"TheEditorCannotFreeze", LumHostKind::kEditor, "GL_EXT_bgra", true,
     "glBindTexture(3553, 0)\nglBindTexture(3553, 0)\nglBindTexture(3553, 0)\nglBindTexture(3553, 0)\n", true},
    {"TheClientKeepsItsUnits", LumHostKind::kClient, "GL_ARB_multitexture", false, "", true},
    {"AFrozenClientOnlyCounts", LumHostKind::kClient, "GL_ARB_multitexture", true, "", false},
};

INSTANTIATE_TEST_SUITE_P(Hosts, TextureFrameTest, ::testing::ValuesIn(kFrameCases),
                         [](const ::testing::TestParamInfo<FrameCase>& a_info) { return a_info.param.m_pName; });

TEST_F(TextureBudgetTest, WithoutPendingTexturesOnlyASecondaryPoolOverItsShareIsFitted)
{
    SetTextureMemoryBudget(2048);
    CLumTextureBasic* l_pSecondary = Make({16, 16}, true);
    CLumTextureBasic* l_pPrimary = Make({32, 32});
    UpdateTextureBudget();
    EXPECT_EQ(GetTextureBudgetUse().m_nSecondary, 0);
    EXPECT_EQ(l_pPrimary->m_nRequestedLevel, 0);

    // The first fitting learns the secondary use; from then on it is fitted every frame.
    QueueTextureLoad(l_pPrimary);
    UpdateTextureBudget();
    EXPECT_EQ(GetTextureBudgetUse().m_nSecondary, 1024);
    EXPECT_EQ(l_pPrimary->m_nRequestedLevel, 1);
    SetSecondaryBudgetShare(0.25f);
    UpdateTextureBudget();
    EXPECT_EQ(l_pSecondary->m_nRequestedLevel, 1);
    EXPECT_EQ(GetTextureBudgetUse().m_nSecondary, 256);
    EXPECT_EQ(GetPendingTextures().Num(), 0);
}

TEST_F(TextureBudgetTest, ATextureThatGoesTakesItsSizeOutOfTheTotal)
{
    CLumTextureBasic* l_pKept = Make({16, 16});
    CLumTextureBasic* l_pPlain = Make({8, 8});
    CLumTextureBasic* l_pTemporary = Make({32, 32, 4, false, 0, 0, 15, true});
    QueueTextureLoad(l_pKept);
    UpdateTextureBudget();
    EXPECT_EQ(GetTextureBudgetUse().m_nTotal, 1024 + 256);
    Forget(l_pPlain);
    EXPECT_EQ(GetTextureBudgetUse().m_nTotal, 1024);
    Forget(l_pTemporary);
    EXPECT_EQ(GetTextureBudgetUse().m_nTotal, 1024);
    EXPECT_EQ(GetTextureBudgetUse().m_nPrimary, 1024 + 256);
}

TEST_F(TextureBudgetTest, TheFullResolutionUseUndoesTheAppliedLevels)
{
    // Not on the display's depth: the usage dialog shows what the images hold.
    GetLumContextState().m_nColourBits = 16;
    Make({64, 64, 4, true, 2, 2});
    // DXT1 at level 1: the 64 x 64 top level is 16 x 16 blocks of 8 bytes.
    Make({32, 32, 3, true, 1, 1, 15, false, 512});
    Make({10, 10, 3, false});
    CLumTextureBasic* l_pNotCounted = Make({16, 16, 4, false, 0, 0, 15, false}, true);
    EXPECT_EQ(GetTextureMemoryUse(), 349525 + 2048 + 400);
    EXPECT_GT(l_pNotCounted->GetMemorySize(), 0);
}

// --- with images read from the installation folder and uploaded

// Width of level 0 of the GL texture of that name.
GLint UploadedWidth(CLumTextureBasic* a_pTexture)
{
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    r_gl.glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(a_pTexture->m_nCurrentGLName));
    GLint l_nWidth = 0;
    r_gl.glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &l_nWidth);
    return l_nWidth;
}

class TextureBudgetImageTest : public TextureBudgetTest {
protected:
    // An RGBA targa of a_nSide x a_nSide texels and the texture that reads it (queued).
    CLumTextureBasic* MakeImage(const char* a_pName, int a_nSide, const char* a_pTextureInfo = nullptr)
    {
        const std::vector<uint8_t> l_pixels(static_cast<size_t>(a_nSide) * a_nSide * 4, 200);
        EXPECT_TRUE(
            m_install.WriteFile(std::string(a_pName) + ".tga", qdv::test::TargaImage(a_nSide, a_nSide, 4, l_pixels)));
        if (a_pTextureInfo != nullptr) {
            EXPECT_TRUE(m_install.WriteFile(std::string(a_pName) + ".txi", a_pTextureInfo));
        }
        CLumTexture* l_pHandle = GetTexture(a_pName, nullptr);
        EXPECT_NE(l_pHandle, nullptr);
        m_handles.push_back(l_pHandle);
        return l_pHandle != nullptr ? l_pHandle->Basic() : nullptr;
    }
    void TearDown() override
    {
        for (CLumTexture* l_pHandle : m_handles) {
            CLumTexture::Release(l_pHandle);
        }
        TextureBudgetTest::TearDown();
    }

    std::vector<CLumTexture*> m_handles;
};

TEST_F(TextureBudgetImageTest, SettingTheBudgetReadsTheImagesAgainAtTheLevelsItFits)
{
    qdv::test::OffscreenGL l_gl(4, 4);
    ASSERT_TRUE(l_gl.IsReady()) << l_gl.Error();
    DetectGLExtensions();
    // 64 x 64 and 16 x 16 RGBA with mipmaps: 21845 and 1365 bytes.
    CLumTextureBasic* l_pBig = MakeImage("big", 64);
    CLumTextureBasic* l_pSmall = MakeImage("small", 16);

    // The pool's use reads what is not loaded, without uploading it.
    EXPECT_EQ(GetPoolMemoryUse(GetPrimaryTexturePool()), 21845 + 1365);
    EXPECT_TRUE(l_pBig->IsLoaded());
    EXPECT_EQ(l_pBig->m_pGLNames, nullptr);
    UpdateTextureBudget();
    ASSERT_NE(l_pBig->m_nCurrentGLName, 0);
    EXPECT_EQ(UploadedWidth(l_pBig), 64);

    // Half of 40000 for the primary pool: the big texture goes down one level.
    EXPECT_TRUE(SetTextureMemoryBudget(40000));
    EXPECT_EQ(l_pBig->m_nRequestedLevel, 1);
    EXPECT_EQ(l_pSmall->m_nRequestedLevel, 0);
    EXPECT_EQ(GetTextureBudgetUse().m_nPrimary, 5461 + 1365);
    EXPECT_EQ(GetTextureBudgetUse().m_nTotal, 5461 + 1365);
    EXPECT_EQ(UploadedWidth(l_pBig), 32);
    EXPECT_EQ(UploadedWidth(l_pSmall), 16);
    EXPECT_EQ(GetTextureMemoryUse(), 21845 + 1365);

    // Each setting starts again from the downsample minimum and takes one level at most.
    EXPECT_FALSE(SetTextureMemoryBudget(2000));
    EXPECT_EQ(l_pBig->m_nRequestedLevel, 1);
    EXPECT_EQ(GetTextureBudgetUse().m_nTotal, 5461 + 1365);
    EXPECT_TRUE(l_pBig->IsLoaded());
    EXPECT_EQ(UploadedWidth(l_pBig), 32);
    EXPECT_TRUE(SetTextureMemoryBudget(16777216));
    EXPECT_EQ(UploadedWidth(l_pBig), 64);
}

TEST_F(TextureBudgetImageTest, ABudgetNothingCanShrinkToIsRefusedAndTheTexturesStay)
{
    qdv::test::OffscreenGL l_gl(4, 4);
    ASSERT_TRUE(l_gl.IsReady()) << l_gl.Error();
    DetectGLExtensions();
    CLumTextureBasic* l_pFixed = MakeImage("fixed", 64, "downsamplemax 0\n");
    UpdateTextureBudget();
    EXPECT_FALSE(SetTextureMemoryBudget(1000));
    EXPECT_EQ(l_pFixed->m_nRequestedLevel, 0);
    EXPECT_EQ(GetTextureBudgetUse().m_nPrimary, 21845);
    ASSERT_TRUE(l_pFixed->IsLoaded());
    EXPECT_EQ(UploadedWidth(l_pFixed), 64);
}

TEST_F(TextureBudgetImageTest, ReloadingAfterANewContextRebuildsTheGlyphsAndEveryTexture)
{
    CLumTextureBasic* l_pTexture = nullptr;
    {
        qdv::test::OffscreenGL l_old(4, 4);
        ASSERT_TRUE(l_old.IsReady()) << l_old.Error();
        DetectGLExtensions();
        l_pTexture = MakeImage("reloaded", 16);
        UpdateTextureBudget();
        ASSERT_NE(l_pTexture->m_nCurrentGLName, 0);
    }
    qdv::test::OffscreenGL l_new(4, 4);
    ASSERT_TRUE(l_new.IsReady()) << l_new.Error();
    ReleaseDebugFont();
    ReloadAllTextures();
    EXPECT_NE(GetDebugFontBase(), 0u);
    ASSERT_NE(l_pTexture->m_nCurrentGLName, 0);
    EXPECT_EQ(qdv::gl::GL().glIsTexture(static_cast<GLuint>(l_pTexture->m_nCurrentGLName)), GL_TRUE);
    EXPECT_EQ(UploadedWidth(l_pTexture), 16);
    ReleaseDebugFont();
}

}  // namespace
