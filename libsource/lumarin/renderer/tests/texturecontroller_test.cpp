/*
 * Runs the procedural texture controllers behind a replaced GL upload call and a clock stepped by
 * hand, and compares the bytes they upload with values worked out in the tests. Most tests go the
 * same way: texture-info lines give a texture its controller, Start puts an image of chosen size
 * under it and initializes it, NextFrame moves time on, and Bind lets the controller run. What it
 * uploads lands in one static list, which SetUp and Start empty, so upload counts begin at zero
 * after each Start. The random seed, the Tovrin clock, the host kind and the animation switch
 * outlive a single test, so the fixture sets them again around each one.
 */
#include "lumarin/texturecontroller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "lumarin/engineclock.h"
#include "lumarin/imageops.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/lumhost.h"
#include "lumarin/texture.h"
#include "lumarin/texturebudget.h"
#include "platform/crtrand.h"
#include "platform/gldispatch.h"
#include "platform/os.h"
#include "testsupport/glrecorder.h"
#include "testsupport/imagewriters.h"
#include "testsupport/stillclock.h"
#include "testsupport/tempinstall.h"

namespace {

// What one glTexSubImage2D call handed to GL.
struct SubImage {
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_nBytesPerPixel = 0;
    // A copy of the pixels, so a capture stays valid after the controller frees or overwrites the
    // buffer it uploaded from.
    std::vector<uint8_t> m_bytes;

    // Texels count row by row and there is no range check here, so callers keep a_nTexel below
    // width x height. With four bytes per pixel, texel 9 channel 2 is byte 9 * 4 + 2 = 38.
    uint8_t At(int32_t a_nTexel, int32_t a_nChannel) const
    {
        return m_bytes[static_cast<size_t>(a_nTexel * m_nBytesPerPixel + a_nChannel)];
    }
};

// The GL entry is a plain function pointer with no user argument, so the capture needs a place it
// can reach without the fixture. The static list keeps its contents from test to test until
// something clears it.
std::vector<SubImage>& SubImages()
{
    static std::vector<SubImage> s_images;
    return s_images;
}

// Target, mip level and offsets are left unnamed and dropped: a test can see how large an upload
// was and what it held, but not where it went.
void CaptureSubImage(GLenum, GLint, GLint, GLint, GLsizei a_nWidth, GLsizei a_nHeight, GLenum a_nFormat, GLenum a_nType,
                     const void* a_pPixels)
{
    SubImage l_image;
    l_image.m_nWidth = a_nWidth;
    l_image.m_nHeight = a_nHeight;
    // The type is tested before the format, because packed 4-4-4-4 shorts are uploaded with an
    // RGBA format too. Taking them for four bytes would make the copy below read twice the
    // buffer's size.
    l_image.m_nBytesPerPixel = a_nType == GL_UNSIGNED_SHORT_4_4_4_4 ? 2
                               : a_nFormat == GL_RGBA               ? 4
                               : a_nFormat == GL_RGB                ? 3
                               : a_nFormat == GL_LUMINANCE_ALPHA    ? 2
                                                                    : 1;
    const uint8_t* l_p = static_cast<const uint8_t*>(a_pPixels);
    // Counts on rows that follow each other without padding. A 16 x 8 upload of four bytes per
    // pixel copies 512 bytes.
    l_image.m_bytes.assign(l_p, l_p + size_t(a_nWidth) * size_t(a_nHeight) * size_t(l_image.m_nBytesPerPixel));
    SubImages().push_back(std::move(l_image));
}

// Counts the draws of the built-in sequence.
struct CountingRand : qdv::CrtRandSource {
    int Next() override
    {
        ++m_nDraws;
        // Passes the built-in sequence through unchanged, so counting does not alter the noise
        // that is made from it.
        return qdv::CrtRandBuiltIn();
    }
    int m_nDraws = 0;
};

class TextureControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Refusals are checked by their text, so the log goes into the temporary install, where
        // Log reads it back.
        SetLumErrorLogPath(m_install.Path("LM_ERROR.LOG"));
        // The still clock goes in before the engine clock is reset and updated, so that frame
        // times come from m_clock and from nothing else.
        qdv::os::SetClock(&m_clock);
        ResetEngineClock();
        UpdateEngineClock();
        // A fixed seed makes the random starting images the same in each run; checks such as the
        // two noise images being different rest on it.
        qdv::CrtSrand(1234);
        // The Tovrin phase belongs to the class, not to one controller, so without this an earlier
        // test would decide which phase the first bind lands on.
        TovrinTextureController::ResetSharedClock();
        SubImages().clear();
        // The recorder's table: sub-image uploads are captured with their pixels.
        qdv::gl::GL().glTexSubImage2D = &CaptureSubImage;
    }
    void TearDown() override
    {
        // gtest calls TearDown before it destroys the fixture's members, so the textures go while
        // the GL recorder is still alive.
        for (CLumTexture* l_pHandle : m_handles) {
            CLumTexture::Release(l_pHandle);
        }
        qdv::os::SetClock(nullptr);
        ResetEngineClock();
        // Both settings are process-wide and one test changes them. Putting them back here rather
        // than in that test also covers the case where a failed assertion leaves it early.
        SetLumHostKind(LumHostKind::kEditor);
        EnableTextureAnimation();
    }

    // A texture whose texture-info lines gave it a controller, loaded as a w x h image of b bytes per
    // texel (byte i = a_fill(i); no pixels at all without a_bPixels), uploaded without mipmaps and
    // started; the controller last ran in this frame.
    CLumTextureBasic* Start(const std::vector<const char*>& a_lines, int32_t a_nWidth, int32_t a_nHeight,
                            int32_t a_nBytes, const std::function<uint8_t(size_t)>& a_fill = nullptr,
                            bool a_bPixels = true)
    {
        // The number of handles so far makes the name, so several Starts in one test get textures
        // of their own: ctl0, then ctl1.
        CLumTexture* l_pHandle = GetTexture(("ctl" + std::to_string(m_handles.size())).c_str(), nullptr);
        m_handles.push_back(l_pHandle);
        // Without mipmaps no upload needs a GL context.
        ApplyTextureInfoLine(l_pHandle, "mipmap 0");
        // The lines go in before the load because the load is what starts the controller they
        // create. Their order matters: a proceduretype line replaces the controller together with
        // the keys set on the one before it.
        for (const char* l_pLine : a_lines) {
            ApplyTextureInfoLine(l_pHandle, l_pLine);
        }
        // The load starts the controller on the substitute image; the image set here starts it again.
        LoadPendingTextures();
        CLumTextureBasic* l_pTexture = l_pHandle->Basic();
        // Whatever the load left is dropped before the size fields change and a new array takes
        // its place.
        l_pTexture->ReleasePixels();
        l_pTexture->m_nWidth = a_nWidth;
        l_pTexture->m_nHeight = a_nHeight;
        l_pTexture->m_nBytesPerPixel = a_nBytes;
        // Names are made up where the load left none: one per tile, counting from 2, so numx 4 and
        // numy 2 give 2 to 9. The lower bound of 1 keeps a valid current name when a test sets
        // numx 0.
        if (l_pTexture->m_pGLNames == nullptr) {
            const int32_t l_nNames = std::max(1, int32_t{l_pTexture->m_nNumX} * l_pTexture->m_nNumY);
            l_pTexture->m_pGLNames = new int32_t[static_cast<size_t>(l_nNames)];
            for (int32_t i = 0; i < l_nNames; ++i) {
                l_pTexture->m_pGLNames[i] = 2 + i;
            }
            l_pTexture->m_nCurrentGLName = 2;
        }
        const size_t l_nBytes = size_t(a_nWidth) * size_t(a_nHeight) * size_t(a_nBytes);
        l_pTexture->m_pPixels = a_bPixels ? new uint8_t[l_nBytes] : nullptr;
        // The loop tests the pointer as well as the count, because l_nBytes is above zero even
        // when the caller asked for no pixels.
        for (size_t i = 0; l_pTexture->m_pPixels != nullptr && i < l_nBytes; ++i) {
            l_pTexture->m_pPixels[i] = a_fill ? a_fill(i) : uint8_t{127};
        }
        // The start has to come while the pixels are there, since the distortion snapshot is taken
        // from them. Marking the current frame as already run holds the controller back until
        // NextFrame has been called.
        if (l_pTexture->m_pController != nullptr) {
            l_pTexture->m_pController->Initialize();
            l_pTexture->m_pController->m_nLastFrame = GetTextureFrameCounter();
        }
        // A real load leaves no pixels behind either, so a controller that still relied on them in
        // a later frame would show up here.
        l_pTexture->ReleasePixels();
        // Drops what the start may have uploaded, and also the captures of textures started
        // earlier in the same test.
        SubImages().clear();
        return l_pTexture;
    }

    // The next frame, a_nMilliseconds after the last.
    void NextFrame(int64_t a_nMilliseconds)
    {
        m_clock.m_nValue += a_nMilliseconds * 1000;
        UpdateEngineClock();
        UpdateTextureBudget();
    }

    // Messages gather over a whole test, so rows that share a log are told apart by the numbers in
    // the text, such as "not 6 x 4 x 4".
    std::string Log() const { return m_install.ReadFile("LM_ERROR.LOG"); }

    qdv::test::TempInstall m_install;
    qdv::test::StillClock m_clock;
    qdv::test::GLRecorder m_recorder;
    // Each handle here is released once, in TearDown. A test that releases a texture itself must
    // keep it out of this list.
    std::vector<CLumTexture*> m_handles;
};

// --- keys

TEST_F(TextureControllerTest, TextureInfoLinesReachTheController)
{
    // The controller exists as soon as its proceduretype line is applied, so these rows set and
    // read keys without loading an image.
    struct Row {
        const char* m_pName;
        std::vector<const char*> m_lines;
        std::function<bool(TextureController&)> m_check;
    };
    // Copies the engine's list into a vector, so that one comparison covers both its length and
    // its values.
    const auto l_list = [](const List<float>& a_list) {
        return std::vector<float>(a_list.Data(), a_list.Data() + a_list.Num());
    };
    const Row l_aRows[] = {
        {"one channel scale fills the others with 1",
         {"proceduretype wave", "channelscale1 0.5"},
         [&](TextureController& c) {
             // The first numbered entry creates a list of four with neutral values, 1 for scales
             // and 0 for translates. The translate list stays empty, since a scale key does not
             // touch it.
             return l_list(c.m_channelScale) == std::vector<float>{1.0f, 0.5f, 1.0f, 1.0f} &&
                    c.m_channelTranslate.Num() == 0;
         }},
        {"one channel translate fills the others with 0; negative values are ignored",
         {"proceduretype wave", "channeltranslate0 1.0", "channelscale0 -1", "channeltranslate2 -0.5"},
         [&](TextureController& c) {
             // The refused scale of -1 must not create a list either: an empty list, not one
             // filled with 1, is what shows the line was ignored.
             return l_list(c.m_channelTranslate) == std::vector<float>{1.0f, 0.0f, 0.0f, 0.0f} &&
                    c.m_channelScale.Num() == 0;
         }},
        {"common keys",
         {"proceduretype perlin", "DISTORT TRUE", "distortangle 0", "distortionamplitude 2.5", "  speed 3"},
         [](TextureController& c) {
             // Keys and words match in any case and leading blanks are skipped: "DISTORT TRUE"
             // gives 1 and "  speed 3" gives 3.
             return c.m_nDistort == 1 && c.m_nDistortAngle == 0 && c.m_fDistortionAmplitude == 2.5f &&
                    c.m_fSpeed == 3.0f;
         }},
        {"water keys",
         {"proceduretype water", "waterwidth 64", "waterheight 16", "forcecyclespeed 10", "anglecyclespeed 2"},
         [](TextureController& c) {
             // A cast to a reference throws when the type is wrong, so this also checks that the
             // proceduretype line chose a water controller.
             auto& w = dynamic_cast<WaterTextureController&>(c);
             return w.m_nWaterWidth == 64 && w.m_nWaterHeight == 16 && w.m_fForceCycleSpeed == 10.0f &&
                    w.m_fAngleCycleSpeed == 2.0f;
         }},
        {"water grid sides outside 1 to 1024 are refused",
         {"proceduretype water", "waterwidth 0", "waterheight 1025", "waterwidth wide"},
         [](TextureController& c) {
             // 0 and 1025 lie just outside the range and "wide" is no number. All three leave the
             // default side of 31 in place.
             auto& w = dynamic_cast<WaterTextureController&>(c);
             return w.m_nWaterWidth == 31 && w.m_nWaterHeight == 31;
         }},
        {"tovrin grid sides",
         {"proceduretype tovrin", "tovrinwidth -3", "tovrinheight 4", "waterwidth 8"},
         [](TextureController& c) {
             // The refused -3 leaves the default width of 15, a water key has no effect on this
             // controller, and the last frame is still -1 because applying lines does not run it.
             auto& t = dynamic_cast<TovrinTextureController&>(c);
             return t.m_nGridWidth == 15 && t.m_nGridHeight == 4 && t.m_nLastFrame == -1;
         }},
        {"frames per second above 0 only",
         {"proceduretype cycle", "fps 8", "fps 0", "fps -2", "fps nan"},
         [](TextureController& c) { return dynamic_cast<CycleTIDTextureController&>(c).m_fFramesPerSecond == 8.0f; }},
        {"a new proceduretype line starts a new controller",
         {"proceduretype life", "channelscale2 0.25", "distort 1", "proceduretype wave"},
         [](TextureController& c) {
             // The scale and the distort flag belonged to the life controller and go with it, so
             // the wave controller has an empty list and distortion off.
             return dynamic_cast<WaveTextureController*>(&c) != nullptr && c.m_channelScale.Num() == 0 &&
                    c.m_nDistort == 0;
         }},
    };
    for (const Row& r_row : l_aRows) {
        SCOPED_TRACE(r_row.m_pName);
        CLumTexture* l_pHandle = GetTexture("keys", nullptr);
        for (const char* l_pLine : r_row.m_lines) {
            ApplyTextureInfoLine(l_pHandle, l_pLine);
        }
        // Stops the test before the next line would use a null controller.
        ASSERT_NE(l_pHandle->Basic()->m_pController, nullptr);
        EXPECT_TRUE(r_row.m_check(*l_pHandle->Basic()->m_pController));
        CLumTexture::Release(l_pHandle);
    }
    // Read once after the loop, as the rows share one log. The lines without a usable number,
    // "waterwidth wide" and "fps nan", are checked by the values they leave and not by a message.
    const std::string l_sLog = Log();
    for (const char* l_pRefused : {"waterwidth 0 refused", "waterheight 1025 refused", "tovrinwidth -3 refused",
                                   "fps 0 refused", "fps -2 refused"}) {
        EXPECT_NE(l_sLog.find(l_pRefused), std::string::npos) << l_pRefused;
    }
}

// Three ways to write a list are covered: a count followed by that many lines, no count with
// "endlist" to close it, and a count with a second word, which announces raw floats.
TEST_F(TextureControllerTest, ChannelListsInATextureInfoText)
{
    // Traced through: the scales become 0.5 and 0.25, and the translates 0.5 and 1. The last line
    // then replaces translate entry 1 with 0.75, which also shows that reading goes on properly
    // after "endlist".
    std::string l_sText = "proceduretype wave\n"
                          "channelscale 2\n"
                          "0.5\n"
                          "0.25\n"
                          "channelscale3 0.1\n"
                          "channeltranslate\n"
                          "\t0.5\n"
                          "1\n"
                          "endlist\n"
                          "channeltranslate1 0.75\n";
    ASSERT_TRUE(m_install.WriteFile("lists.txi", l_sText));
    // The middle float is four zero bytes, so a reader that took the block for a C string would
    // stop inside it. The line behind the block sets entry 1 to 4, which works only if reading
    // resumes exactly 12 bytes on.
    const float l_aRaw[3] = {2.0f, 0.0f, 3.0f};
    std::string l_sRaw = "proceduretype wave\nchannelscale 3 x\n";
    l_sRaw.append(reinterpret_cast<const char*>(l_aRaw), sizeof(l_aRaw));
    l_sRaw += "\nchannelscale1 4\n";
    ASSERT_TRUE(m_install.WriteFile("raw.txi", l_sRaw));
    // A hundred raw floats would need 400 bytes, and six follow the header.
    ASSERT_TRUE(m_install.WriteFile("short.txi", "proceduretype wave\nchannelscale 100 x\n1 2 3\n"));

    // GetTexture reads the texture-info file at once: the controllers are checked below without
    // any load of the images.
    CLumTexture* l_pLists = GetTexture("lists", nullptr);
    CLumTexture* l_pRaw = GetTexture("raw", nullptr);
    CLumTexture* l_pShort = GetTexture("short", nullptr);
    const TextureController* l_pController = l_pLists->Basic()->m_pController;
    ASSERT_NE(l_pController, nullptr);
    // A list line made the scale list two long: the entry 3 line is ignored, not extended to.
    ASSERT_EQ(l_pController->m_channelScale.Num(), 2);
    EXPECT_EQ(l_pController->m_channelScale[1], 0.25f);
    ASSERT_EQ(l_pController->m_channelTranslate.Num(), 2);
    EXPECT_EQ(l_pController->m_channelTranslate[0], 0.5f);
    EXPECT_EQ(l_pController->m_channelTranslate[1], 0.75f);

    const TextureController* l_pRawController = l_pRaw->Basic()->m_pController;
    ASSERT_EQ(l_pRawController->m_channelScale.Num(), 3);
    EXPECT_EQ(l_pRawController->m_channelScale[0], 2.0f);
    EXPECT_EQ(l_pRawController->m_channelScale[1], 4.0f);
    EXPECT_EQ(l_pRawController->m_channelScale[2], 3.0f);
    // A raw block larger than the rest of its text is refused.
    EXPECT_EQ(l_pShort->Basic()->m_pController->m_channelScale.Num(), 0);
    EXPECT_NE(Log().find("larger than its source"), std::string::npos);
    for (CLumTexture* l_p : {l_pLists, l_pRaw, l_pShort}) {
        CLumTexture::Release(l_p);
    }
}

// --- channel mapping and distortion

TEST_F(TextureControllerTest, ChannelMappingSpreadsTheGreyImageOverTheChannels)
{
    // One texel per value of an 8 x 1 texture. The values lie on both sides of the nibble and
    // sign-bit borders, and 0xA7 has two different nibbles, so a swap of high and low would show.
    const std::vector<uint8_t> l_grey = {0, 1, 16, 127, 128, 200, 255, 0xA7};
    struct Row {
        const char* m_pName;
        int32_t m_nBytes;
        std::vector<const char*> m_lines;
        // The bytes of one texel of grey value v.
        std::function<std::vector<int>(int v)> m_expect;
    };
    // The four-bit grey value, taken from the upper half of the byte: 0xA7 gives 10.
    const auto x = [](int v) { return v >> 4; };
    const Row l_aRows[] = {
        {"four bytes, no lists: every channel is v",
         4,
         {},
         [](int v) {
             return std::vector<int>{v, v, v, v};
         }},
        {"channelscale1 0.5",
         4,
         {"channelscale1 0.5"},
         [](int v) {
             // The scaled value is cut, not rounded: 255 becomes 127.
             return std::vector<int>{v, v / 2, v, v};
         }},
        {"channeltranslate0 1.0 adds 255",
         4,
         {"channeltranslate0 1.0"},
         [](int v) {
             // Translates count in units of 255 and the sum wraps instead of stopping at the top:
             // 200 + 255 = 455 is stored as 199.
             return std::vector<int>{(v + 255) % 256, v, v, v};
         }},
        {"a negative channel value is ignored",
         4,
         {"channelscale0 -1"},
         [](int v) {
             return std::vector<int>{v, v, v, v};
         }},
        {"a scale of 0 adds nothing; sums wrap",
         4,
         {"channelscale0 0", "channelscale2 2.5", "channeltranslate3 0.5"},
         [](int v) {
             // For grey 200 the scale of 2.5 gives 500, stored as 244, and the translate of 0.5
             // adds 127 to give 327, stored as 71.
             return std::vector<int>{0, v, (v * 5 / 2) % 256, (v + 127) % 256};
         }},
        {"two bytes hold four nibbles of v >> 4",
         2,
         {},
         [&](int v) {
             // Multiplying a nibble by 17 puts it into both halves of the byte: 10 * 17 = 170,
             // which is 0xAA.
             return std::vector<int>{x(v) * 17, x(v) * 17};
         }},
        {"nibble scale and translate",
         2,
         {"channelscale1 0.5", "channeltranslate0 1", "channelscale3 3"},
         [&](int v) {
             // Channels 0 and 2 sit in the low nibbles, 1 and 3 in the high ones, and a translate
             // of 1 adds 15. Grey 0xA7 has nibble 10: channel 0 wraps from 25 to 9 and channel 1
             // is 5, giving 0x59. Channel 2 stays 10 and channel 3 wraps from 30 to 14, giving
             // 0xEA.
             return std::vector<int>{((x(v) + 15) % 16) | ((x(v) / 2) << 4), x(v) | (((3 * x(v)) % 16) << 4)};
         }},
        {"one byte is one nibble pair", 1, {}, [&](int v) { return std::vector<int>{x(v) * 17}; }},
    };
    for (const Row& r_row : l_aRows) {
        SCOPED_TRACE(r_row.m_pName);
        // The proceduretype line comes first, because the row's channel keys need a controller to
        // act on.
        std::vector<const char*> l_lines = {"proceduretype wave"};
        l_lines.insert(l_lines.end(), r_row.m_lines.begin(), r_row.m_lines.end());
        CLumTextureBasic* l_pTexture = Start(l_lines, 8, 1, r_row.m_nBytes);
        // Returns a new array that belongs to the caller, which is why each row ends with
        // delete[].
        uint8_t* l_pMapped = l_pTexture->m_pController->ApplyChannelMapping(l_grey.data());
        ASSERT_NE(l_pMapped, nullptr);
        for (size_t i = 0; i < l_grey.size(); ++i) {
            const std::vector<int> l_expected = r_row.m_expect(l_grey[i]);
            for (int32_t k = 0; k < r_row.m_nBytes; ++k) {
                EXPECT_EQ(l_pMapped[i * size_t(r_row.m_nBytes) + size_t(k)], l_expected[size_t(k)])
                    << "grey " << int(l_grey[i]) << " byte " << k;
            }
        }
        delete[] l_pMapped;
    }
}

// With the same grey value in every texel the whole image shifts by one constant displacement.
// Each snapshot texel stores its own column and row, so the output tells where it was read from.
TEST_F(TextureControllerTest, DistortionMovesTheSnapshotByTheGreyValue)
{
    constexpr int32_t W = 8;
    constexpr int32_t H = 4;
    struct Row {
        int32_t m_nAngle;
        float m_fAmplitude;
        uint8_t m_nGrey;
        // Expected displacement from an output texel to the snapshot texel it reads, with its sign
        // and before wrapping.
        int32_t m_nRows;
        int32_t m_nColumns;
    };
    // With the angle, grey 128 at amplitude 2 has cosine -1: -2 - 0.5 = -2.5 is cut to -2 columns,
    // and sine 0 gives -0.5, cut to 0 rows. Without it, grey 0 at amplitude 4 gives about -3.97 -
    // 0.5 = -4.47, cut to -4 on both axes. At 1e30 the float is a multiple of a large power of
    // two, so wrapping by 8 and by 4 both leave 0.
    const Row l_aRows[] = {
        // The table cosine and sine of v x 2 pi / 256, times the amplitude, less a half, truncated.
        {1, 2.0f, 0, 0, 1},
        {1, 2.0f, 64, 1, 0},
        {1, 2.0f, 128, 0, -2},
        {1, 5.0f, 192, -5, 0},
        // Without the angle: amplitude x (v - 127) / 128 less a half, along both axes.
        {0, 4.0f, 255, 3, 3},
        {0, 4.0f, 0, -4, -4},
        {0, 4.0f, 127, 0, 0},
        // A displacement far beyond the texture wraps like any other.
        {0, 1.0e30f, 255, 0, 0},
    };
    // Snapshot texel (row i, column j) holds (j, i, 7, 9).
    const auto l_fill = [](size_t n) -> uint8_t {
        const size_t l_nTexel = n / 4;
        const uint8_t l_aBytes[4] = {uint8_t(l_nTexel % W), uint8_t(l_nTexel / W), 7, 9};
        return l_aBytes[n % 4];
    };
    for (const Row& r_row : l_aRows) {
        SCOPED_TRACE(::testing::Message() << "angle " << r_row.m_nAngle << " amplitude " << r_row.m_fAmplitude
                                          << " grey " << int(r_row.m_nGrey));
        // Distortion has to be on at the start for a snapshot to be taken. Angle and amplitude can
        // be set afterwards, as Distort uses their current values.
        CLumTextureBasic* l_pTexture = Start({"proceduretype wave", "distort 1"}, W, H, 4, l_fill);
        TextureController* l_pController = l_pTexture->m_pController;
        l_pController->m_nDistortAngle = r_row.m_nAngle;
        l_pController->m_fDistortionAmplitude = r_row.m_fAmplitude;
        const std::vector<uint8_t> l_grey(W * H, r_row.m_nGrey);
        const uint8_t* l_pOut = l_pController->Distort(l_grey.data());
        // The result is a buffer shared by all controllers, so it is not freed here and has to be
        // read before another Distort call.
        ASSERT_EQ(l_pOut, TextureController::GetDistortionBuffer());
        for (int32_t i = 0; i < H; ++i) {
            for (int32_t j = 0; j < W; ++j) {
                const uint8_t* l_pTexel = l_pOut + (i * W + j) * 4;
                // In C++ the remainder takes the sign of the dividend, so two whole widths are
                // added first. Column 0 moved by -4 gives 12 % 8 = 4; along the rows, 2 * 4 = 8
                // covers the largest negative shift of -5.
                EXPECT_EQ(l_pTexel[0], (j + r_row.m_nColumns + 2 * W) % W) << i << "," << j;
                EXPECT_EQ(l_pTexel[1], (i + r_row.m_nRows + 2 * H) % H) << i << "," << j;
                // The constant channels show that a texel moves as a whole and that its alpha
                // comes along.
                EXPECT_EQ(l_pTexel[2], 7);
                EXPECT_EQ(l_pTexel[3], 9);
            }
        }
    }
}

// Distortion that cannot run leaves the channel mapping in its place: the upload is the grey image
// in every channel, of the texture's own size.
TEST_F(TextureControllerTest, DistortionThatCannotRunMapsTheChannelsInstead)
{
    struct Row {
        const char* m_pName;
        int32_t m_nWidth;
        int32_t m_nHeight;
        bool m_bPixels;
        bool m_bDistortAtStart;
        bool m_bSnapshot;
        const char* m_pLogged;
    };
    // 256 x 256 x 4 is 262144 bytes and still gets a snapshot; 512 x 256 x 4 is twice that and is
    // refused. The row switched on late names no message to look for.
    const Row l_aRows[] = {
        {"not a power of two", 6, 4, true, true, false, "not 6 x 4 x 4"},
        {"larger than the shared buffer", 512, 256, true, true, false, "not 512 x 256 x 4"},
        {"as large as the shared buffer", 256, 256, true, true, true, nullptr},
        {"started without loaded pixels", 8, 8, false, true, false, "no loaded pixels"},
        {"switched on after the start", 8, 8, true, false, false, nullptr},
    };
    for (const Row& r_row : l_aRows) {
        SCOPED_TRACE(r_row.m_pName);
        SubImages().clear();
        CLumTextureBasic* l_pTexture =
            Start({"proceduretype wave", r_row.m_bDistortAtStart ? "distort 1" : "distort 0"}, r_row.m_nWidth,
                  r_row.m_nHeight, 4, nullptr, r_row.m_bPixels);
        TextureController* l_pController = l_pTexture->m_pController;
        // A refused distortion does not stop the controller itself: it is started and goes on
        // simulating.
        ASSERT_TRUE(l_pController->IsInitialized());
        EXPECT_EQ(l_pController->m_pSnapshot != nullptr, r_row.m_bSnapshot);
        if (r_row.m_pLogged != nullptr) {
            EXPECT_NE(Log().find(r_row.m_pLogged), std::string::npos);
        }
        // The row that got its snapshot ends here, because the checks below expect the fallback.
        if (r_row.m_bSnapshot) {
            continue;
        }
        // Asks for distortion again in each remaining row, including the one started with it off.
        // The call succeeds even without a snapshot, so it is Distort that has to answer null.
        EXPECT_TRUE(l_pTexture->EnableDistortion());
        const std::vector<uint8_t> l_grey(size_t(r_row.m_nWidth * r_row.m_nHeight), 100);
        EXPECT_EQ(l_pController->Distort(l_grey.data()), nullptr);
        NextFrame(20);
        l_pTexture->Bind();
        ASSERT_EQ(SubImages().size(), 1u);
        const SubImage& r_image = SubImages()[0];
        ASSERT_EQ(r_image.m_nWidth, r_row.m_nWidth);
        ASSERT_EQ(r_image.m_nHeight, r_row.m_nHeight);
        // Read after the bind, so this is the grey image the upload was made from.
        const uint8_t* l_pGrey = dynamic_cast<WaveTextureController*>(l_pController)->GetGreyImage();
        for (int32_t i = 0; i < r_row.m_nWidth * r_row.m_nHeight; ++i) {
            for (int32_t k = 0; k < 4; ++k) {
                ASSERT_EQ(r_image.At(i, k), l_pGrey[i]) << "texel " << i;
            }
        }
    }
}

// --- starting and binding

TEST_F(TextureControllerTest, BindingRunsTheControllerOncePerFrameAndCyclesTiles)
{
    CLumTextureBasic* l_pTexture = Start({"proceduretype cycle", "numx 4", "numy 2", "fps 8"}, 16, 8, 4);
    // Turns the current GL name into a tile index by finding it in the name table. A name that is
    // not in the table would give 8, which no expected list contains.
    const auto l_tile = [&] {
        const int32_t* l_pNames = l_pTexture->m_pGLNames;
        return int32_t(std::find(l_pNames, l_pNames + 8, GetTextureGLName(l_pTexture)) - l_pNames);
    };
    // Frames a little longer than 1/8 s: one tile a frame, however often the texture is bound.
    std::vector<int32_t> l_tiles;
    for (int32_t l_nFrame = 0; l_nFrame < 9; ++l_nFrame) {
        // At 8 tiles a second a tile lasts 125 ms, so each frame of 130 ms passes the limit once.
        // The second Bind of a frame must not move on again.
        NextFrame(130);
        l_pTexture->Bind();
        l_pTexture->Bind();
        l_tiles.push_back(l_tile());
    }
    EXPECT_EQ(l_tiles, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 0, 1}));
    // Shorter frames gather until more than 1/8 s has passed.
    l_tiles.clear();
    // Time beyond the limit is dropped at each step, not carried over. The frames gather 50, 100
    // and 150 ms, the third one steps, and the count begins again at zero, so the next step falls
    // on the sixth frame.
    for (int32_t l_nFrame = 0; l_nFrame < 6; ++l_nFrame) {
        NextFrame(50);
        l_pTexture->Bind();
        l_tiles.push_back(l_tile());
    }
    EXPECT_EQ(l_tiles, (std::vector<int32_t>{1, 1, 2, 2, 2, 3}));
    // Cycling changes which GL name is current and uploads no pixels.
    EXPECT_TRUE(SubImages().empty());

    // No tiles to cycle through: nothing moves.
    CLumTextureBasic* l_pNone = Start({"proceduretype cycle", "numx 0", "fps 8"}, 4, 4, 4);
    // 500 ms would be enough for several tiles, so it is the tile count of 0 that holds the index
    // at 0.
    NextFrame(500);
    l_pNone->Bind();
    EXPECT_EQ(dynamic_cast<CycleTIDTextureController*>(l_pNone->m_pController)->m_nCurrentTile, 0);
}

TEST_F(TextureControllerTest, AControllerThatNeverStartedIsSkipped)
{
    // Bound before its first load, in a frame whose counter the controller has not seen.
    NextFrame(20);
    // Built by hand because Start would load the texture and initialize the controller, which is
    // the very state this test has to avoid.
    CLumTexture* l_pHandle = GetTexture("unstarted", nullptr);
    m_handles.push_back(l_pHandle);
    ApplyTextureInfoLine(l_pHandle, "proceduretype water");
    l_pHandle->Bind();
    l_pHandle->Bind();
    const auto* l_pWater = dynamic_cast<WaterTextureController*>(l_pHandle->Basic()->m_pController);
    ASSERT_NE(l_pWater, nullptr);
    EXPECT_FALSE(l_pWater->IsInitialized());
    EXPECT_EQ(l_pWater->m_nFrameToggle, 0);
    EXPECT_EQ(l_pWater->m_nLastFrame, 0);
    EXPECT_TRUE(SubImages().empty());
}

// The switch has an effect on the client alone; in the editor, controllers run even while it is
// off.
TEST_F(TextureControllerTest, OnlyTheClientsAnimationSwitchHoldsControllersBack)
{
    struct Row {
        LumHostKind m_eHost;
        bool m_bAnimation;
        bool m_bRuns;
    };
    const Row l_aRows[] = {
        {LumHostKind::kClient, false, false},
        {LumHostKind::kClient, true, true},
        {LumHostKind::kEditor, false, true},
    };
    for (const Row& r_row : l_aRows) {
        SCOPED_TRACE(::testing::Message()
                     << "client " << (r_row.m_eHost == LumHostKind::kClient) << " animation " << r_row.m_bAnimation);
        SetLumHostKind(r_row.m_eHost);
        if (r_row.m_bAnimation) {
            EnableTextureAnimation();
        } else {
            DisableTextureAnimation();
        }
        // The switch reads back as it was set on either host, so the host is taken into account
        // where controllers are run and not in the switch.
        EXPECT_EQ(IsTextureAnimationOn(), r_row.m_bAnimation);
        CLumTextureBasic* l_pTexture = Start({"proceduretype cycle", "numx 2", "fps 100"}, 8, 4, 4);
        NextFrame(100);
        l_pTexture->Bind();
        // Entry 1 is one tile on, although 100 ms holds ten periods at 100 frames per second. Ten
        // steps over two tiles would have led back to entry 0.
        EXPECT_EQ(GetTextureGLName(l_pTexture) == l_pTexture->m_pGLNames[1], r_row.m_bRuns);
    }
}

// A budget step that reads a texture at another size must not leave the controller writing its old
// size: it waits, and starts again at the new size with the next load.
TEST_F(TextureControllerTest, AControllerStartsAgainAtItsTexturesNewSize)
{
    CLumTextureBasic* l_pTexture = Start({"proceduretype wave"}, 8, 8, 4);
    WaveTextureController* l_pWave = dynamic_cast<WaveTextureController*>(l_pTexture->m_pController);
    // Changes the width under a started controller, whose buffers are still those of an 8 x 8
    // image.
    l_pTexture->m_nWidth = 16;
    NextFrame(20);
    l_pTexture->Bind();
    EXPECT_TRUE(SubImages().empty());
    // Called directly where the next load would call it, so that the controller takes over the new
    // width.
    l_pWave->Initialize();
    EXPECT_EQ(l_pWave->m_nWidth, 16);
    // A further frame is needed, since a controller runs at most once in each.
    NextFrame(20);
    l_pTexture->Bind();
    ASSERT_EQ(SubImages().size(), 1u);
    EXPECT_EQ(SubImages()[0].m_nWidth, 16);
    // The full 16 x 8 x 4 = 512 bytes, so the buffers grew along with the width field.
    EXPECT_EQ(SubImages()[0].m_bytes.size(), 16u * 8u * 4u);
}

// --- the simulations

// The load reads the image, uploads it and starts the controller while the pixels are still there;
// water then uploads its smoothed grey image every second frame: as it is into a one-byte texture,
// into every channel of a four-byte one.
TEST_F(TextureControllerTest, TheLoadStartsWaterThatUploadsItsGreyImageEverySecondFrame)
{
    struct Row {
        const char* m_pName;
        int32_t m_nImageBytes;
        const char* m_pTextureInfo;
        int32_t m_nWidth;
        int32_t m_nHeight;
        int32_t m_nBytes;
    };
    // The last row writes no image file, so the load falls back on a substitute whose size comes
    // from defaultwidth and defaultheight and which has four bytes per pixel.
    const Row l_aRows[] = {
        {"grey", 1, "", 32, 32, 1},
        {"colour", 4, "distort 1\ndistortionamplitude 0\n", 32, 32, 4},
        {"substitute", 0, "defaultwidth 32\ndefaultheight 16\n", 32, 16, 4},
    };
    for (const Row& r_row : l_aRows) {
        SCOPED_TRACE(r_row.m_pName);
        SubImages().clear();
        const std::string l_sName = std::string("pond_") + r_row.m_pName;
        std::vector<uint8_t> l_pixels(size_t(32 * 32 * std::max(1, r_row.m_nImageBytes)));
        for (size_t i = 0; i < l_pixels.size(); ++i) {
            // Values step by 7 and wrap at 256, so neighbouring bytes differ and a shifted row or
            // a swapped channel cannot go unnoticed.
            l_pixels[i] = uint8_t(i * 7);
        }
        if (r_row.m_nImageBytes > 0) {
            ASSERT_TRUE(
                m_install.WriteFile(l_sName + ".tga", qdv::test::TargaImage(32, 32, r_row.m_nImageBytes, l_pixels)));
        }
        ASSERT_TRUE(m_install.WriteFile(l_sName + ".txi", std::string("proceduretype water\nmipmap 0\nspeed 4\n") +
                                                              r_row.m_pTextureInfo));
        // Takes the real way in place of Start: GetTexture reads the texture-info file, and
        // LoadPendingTextures brings in the image and starts the controller.
        CLumTexture* l_pHandle = GetTexture(l_sName.c_str(), nullptr);
        m_handles.push_back(l_pHandle);
        LoadPendingTextures();
        CLumTextureBasic* l_pTexture = l_pHandle->Basic();
        const auto* l_pWater = dynamic_cast<WaterTextureController*>(l_pTexture->m_pController);
        ASSERT_NE(l_pWater, nullptr);
        ASSERT_TRUE(l_pWater->IsInitialized());
        // The load has already released the pixels, so the snapshot checked below can only have
        // been taken during it.
        EXPECT_EQ(l_pTexture->GetPixels(), nullptr);
        ASSERT_EQ(l_pWater->m_nWidth, r_row.m_nWidth);
        ASSERT_EQ(l_pWater->m_nHeight, r_row.m_nHeight);
        ASSERT_EQ(l_pWater->m_nBytesPerPixel, r_row.m_nBytes);
        if (l_pWater->m_nDistort != 0) {
            // The snapshot holds the pixels as they were loaded.
            ASSERT_NE(l_pWater->m_pSnapshot, nullptr);
            EXPECT_EQ(std::vector<uint8_t>(l_pWater->m_pSnapshot, l_pWater->m_pSnapshot + l_pixels.size()), l_pixels);
        }
        // Marks the current frame as run, as Start does, so that the loop's first frame is the
        // first one counted.
        l_pTexture->m_pController->m_nLastFrame = GetTextureFrameCounter();
        for (int32_t l_nFrame = 0; l_nFrame < 6; ++l_nFrame) {
            NextFrame(30);
            l_pHandle->Bind();
            l_pHandle->Bind();
            // The counts expected over the six frames are 0, 1, 1, 2, 2, 3. The second Bind of a
            // frame adds nothing.
            ASSERT_EQ(SubImages().size(), size_t((l_nFrame + 1) / 2));
        }
        // The newest upload is the one to compare, since the grey image has been overwritten by
        // each later step.
        const SubImage& r_image = SubImages().back();
        ASSERT_EQ(r_image.m_nBytesPerPixel, r_row.m_nBytes);
        const int32_t l_nTexels = r_row.m_nWidth * r_row.m_nHeight;
        ASSERT_EQ(r_image.m_bytes.size(), size_t(l_nTexels * r_row.m_nBytes));
        const uint8_t* l_pGrey = l_pWater->GetGreyImage();
        bool l_bMoved = false;
        for (int32_t i = 0; i < l_nTexels; ++i) {
            for (int32_t k = 0; k < r_row.m_nBytes; ++k) {
                // Distortion by amplitude 0 moves no texel: the upload is the loaded image.
                const uint8_t l_nExpected = l_pWater->m_nDistort != 0 ? l_pixels[size_t(i * 4 + k)] : l_pGrey[i];
                ASSERT_EQ(r_image.At(i, k), l_nExpected) << "texel " << i;
            }
            // A flat image would pass the comparison above, so this makes sure the water did
            // produce different greys.
            l_bMoved = l_bMoved || l_pGrey[i] != l_pGrey[0];
        }
        EXPECT_TRUE(l_bMoved);
    }
}

// Standing water (speed 0) keeps its heights, so the image is the grid stretched and smoothed. The
// heights rise by 2 a column and 1 a row: a 16 x 64 grid sampled over 32 x 32 texels rises by 4 a
// texel along x and 1/2 along y, except in the last row, which blends the last grid row with the
// first.
TEST_F(TextureControllerTest, WaterGridOfSixtyFourBySixteenIsStretchedOverTheTexture)
{
    CLumTextureBasic* l_pTexture =
        Start({"proceduretype water", "waterwidth 64", "waterheight 16", "speed 0"}, 32, 32, 1);
    auto* l_pWater = dynamic_cast<WaterTextureController*>(l_pTexture->m_pController);
    for (int32_t r = 0; r < 16; ++r) {
        for (int32_t c = 0; c < 64; ++c) {
            // The heights run from 40 to 40 + 126 + 15 = 181, so each fits a byte without being
            // limited.
            l_pWater->m_pHeights[r * 64 + c] = static_cast<float>(40 + 2 * c + r);
        }
    }
    // Water uploads in every second frame, so two frames are needed for one image.
    NextFrame(30);
    l_pTexture->Bind();
    NextFrame(30);
    l_pTexture->Bind();
    ASSERT_EQ(SubImages().size(), 1u);
    std::vector<uint8_t> l_expected(32 * 32);
    for (int32_t y = 0; y < 32; ++y) {
        for (int32_t x = 0; x < 32; ++x) {
            // Texel x samples grid column 2x, and texel row y samples grid row y / 2, with the
            // half cut off: y = 3 adds 1. Row 31 falls between grid rows 15 and 0, so it starts at
            // (55 + 40) / 2 = 47.5, cut to 47.
            l_expected[size_t(y * 32 + x)] = static_cast<uint8_t>(y < 31 ? 40 + 4 * x + y / 2 : 47 + 4 * x);
        }
    }
    // The expected image goes through the same smoothing as the controller's, so the comparison
    // can be exact.
    Blur(l_expected.data(), 32, 32, 1);
    EXPECT_EQ(SubImages()[0].m_bytes, l_expected);
}

TEST_F(TextureControllerTest, WaveStepsTheWaveEquationWithinTheHeightLimits)
{
    CLumTextureBasic* l_pTexture = Start({"proceduretype wave"}, 8, 4, 4);
    auto* l_pWave = dynamic_cast<WaveTextureController*>(l_pTexture->m_pController);
    // Copied before the frame runs, because the step writes its result into the controller's own
    // height arrays.
    const std::vector<float> l_current(l_pWave->m_pCurrent, l_pWave->m_pCurrent + 32);
    const std::vector<float> l_previous(l_pWave->m_pPrevious, l_pWave->m_pPrevious + 32);
    // A long frame steps by the largest step of 0.04 s.
    NextFrame(100);
    l_pTexture->Bind();
    ASSERT_EQ(SubImages().size(), 1u);
    // Weight of each of the four neighbours, the step squared: 0.0016. The cell itself then weighs
    // 2 - 0.0064 = 1.9936. Using the whole 100 ms would give 0.01 instead.
    const float l_fEdge = 0.04f * 0.04f;
    for (int32_t r = 0; r < 4; ++r) {
        for (int32_t c = 0; c < 8; ++c) {
            const auto l_at = [&](int32_t a_nRow, int32_t a_nColumn) {
                // Adding the side before the remainder wraps the grid at its edges: row -1 becomes
                // row 3 and column 8 becomes column 0.
                return l_current[size_t(((a_nRow + 4) % 4) * 8 + (a_nColumn + 8) % 8)];
            };
            const float l_fNext = l_fEdge * (l_at(r - 1, c) + l_at(r, c - 1) + l_at(r, c + 1) + l_at(r + 1, c)) +
                                  (2.0f - 4.0f * l_fEdge) * l_at(r, c) - l_previous[size_t(r * 8 + c)];
            // Heights are limited to 40 to 215 before they turn into greys, so a computed 300
            // shows as 215.
            const int l_nGrey = static_cast<int>(std::clamp(l_fNext, 40.0f, 215.0f));
            // One grey level of tolerance allows for the controller adding its floats in a
            // different order, which can tip the cut to a whole number.
            EXPECT_NEAR(SubImages()[0].At(r * 8 + c, 0), l_nGrey, 1) << r << "," << c;
            EXPECT_EQ(SubImages()[0].At(r * 8 + c, 3), SubImages()[0].At(r * 8 + c, 0));
        }
    }
}

// One image takes three phases: the first samples the upper half of the rows, the second the lower
// half, and the third uploads.
TEST_F(TextureControllerTest, TovrinSamplesOverThreeFramesOnASharedClock)
{
    CLumTextureBasic* l_pFirst = Start({"proceduretype tovrin", "tovrinwidth 6", "tovrinheight 5"}, 8, 8, 4);
    const auto* l_pTovrin = dynamic_cast<TovrinTextureController*>(l_pFirst->m_pController);
    // Counts the texels that are not zero in rows a_nFirst up to but not including a_nEnd, with 8
    // texels to a row. Untouched rows count 0.
    const auto l_rowsSampled = [&](int32_t a_nFirst, int32_t a_nEnd) {
        int32_t l_nSet = 0;
        for (int32_t i = a_nFirst * 8; i < a_nEnd * 8; ++i) {
            l_nSet += l_pTovrin->GetGreyImage()[i] != 0 ? 1 : 0;
        }
        return l_nSet;
    };
    NextFrame(50);
    l_pFirst->Bind();
    EXPECT_EQ(TovrinTextureController::GetSharedPhase(), 0);
    EXPECT_GT(l_rowsSampled(0, 4), 0);
    EXPECT_EQ(l_rowsSampled(4, 8), 0);
    NextFrame(50);
    l_pFirst->Bind();
    EXPECT_EQ(TovrinTextureController::GetSharedPhase(), 1);
    EXPECT_GT(l_rowsSampled(4, 8), 0);
    EXPECT_TRUE(SubImages().empty());
    NextFrame(50);
    l_pFirst->Bind();
    // The second bind in this frame neither moves the shared phase nor uploads again.
    l_pFirst->Bind();
    EXPECT_EQ(TovrinTextureController::GetSharedPhase(), 2);
    ASSERT_EQ(SubImages().size(), 1u);
    EXPECT_EQ(SubImages()[0].At(9, 2), l_pTovrin->GetGreyImage()[9]);

    // A second Tovrin texture bound in the same frame takes the next phase; frames shorter than the
    // clock's period pass it only when the time of several binds adds up.
    CLumTextureBasic* l_pSecond = Start({"proceduretype tovrin"}, 8, 8, 4);
    // Reset after the second texture has been started, so that the next bind lands on phase 0
    // again.
    TovrinTextureController::ResetSharedClock();
    NextFrame(50);
    l_pFirst->Bind();
    EXPECT_EQ(TovrinTextureController::GetSharedPhase(), 0);
    l_pSecond->Bind();
    EXPECT_EQ(TovrinTextureController::GetSharedPhase(), 1);
    // Each bind of a controller adds the frame's time to the shared clock. The first brings 12 ms,
    // which is not enough; the second brings 12 more and the phase moves.
    NextFrame(12);
    l_pFirst->Bind();
    EXPECT_EQ(TovrinTextureController::GetSharedPhase(), 1);
    l_pSecond->Bind();
    EXPECT_EQ(TovrinTextureController::GetSharedPhase(), 2);

    // The grid is made once: a later size line is refused.
    ApplyTextureInfoLine(l_pFirst, "tovrinwidth 9");
    // The width stays at the value the running grid was made with, and the log names that value.
    EXPECT_EQ(l_pTovrin->m_nGridWidth, 6);
    EXPECT_NE(Log().find("tovrinwidth 9 refused, its grid runs at 6"), std::string::npos);
}

TEST_F(TextureControllerTest, PerlinFadesBetweenTwoOctaveNoiseImages)
{
    // Octaves of 4, 8, ... cells until 4 x 2^octaves exceeds the side: 16 takes 4, 8 and 16, 15 takes 4 and 8.
    struct Row {
        int32_t m_nSide;
        int m_nDraws;
    };
    // Each octave draws one number per cell: 4 x 4, then 8 x 8, then 16 x 16. Side 1 shows that
    // the first octave is made even when the image is smaller than its cells.
    for (const Row& r_row : {Row{16, 16 + 64 + 256}, Row{15, 16 + 64}, Row{1, 16}}) {
        CLumTextureBasic* l_pTexture = Start({"proceduretype perlin"}, 16, 16, 4);
        std::vector<uint8_t> l_noise(size_t(r_row.m_nSide * r_row.m_nSide));
        CountingRand l_rand;
        // The counter is in place around the one call, so the draws made while starting the
        // texture are not counted, and it is taken out before l_rand goes out of scope.
        qdv::SetCrtRandSource(&l_rand);
        dynamic_cast<PerlinTextureController*>(l_pTexture->m_pController)->GenerateNoise(l_noise.data(), r_row.m_nSide);
        qdv::SetCrtRandSource(nullptr);
        EXPECT_EQ(l_rand.m_nDraws, r_row.m_nDraws) << r_row.m_nSide;
    }

    CLumTextureBasic* l_pTexture = Start({"proceduretype perlin"}, 16, 16, 4);
    auto* l_pPerlin = dynamic_cast<PerlinTextureController*>(l_pTexture->m_pController);
    // Copies, because the controller passes the second image on to the first and fills a new
    // second one as the fade goes past 1.
    const std::vector<uint8_t> l_first(l_pPerlin->m_pNoiseA, l_pPerlin->m_pNoiseA + 256);
    const std::vector<uint8_t> l_second(l_pPerlin->m_pNoiseB, l_pPerlin->m_pNoiseB + 256);
    EXPECT_NE(l_first, l_second);
    NextFrame(100);
    l_pTexture->Bind();
    ASSERT_EQ(SubImages().size(), 1u);
    for (size_t i = 0; i < 256; ++i) {
        // 100 ms bring the fade to 0.4, so the upload is six tenths of the first image and four
        // tenths of the second.
        const int l_nGrey = static_cast<int>((1.0f - 0.4f) * float(l_first[i]) + 0.4f * float(l_second[i]));
        ASSERT_NEAR(SubImages()[0].At(int32_t(i), 1), l_nGrey, 1) << i;
    }
    // Past 1 the second image becomes the first and a new second one is made.
    NextFrame(200);
    l_pTexture->Bind();
    EXPECT_EQ(std::vector<uint8_t>(l_pPerlin->m_pNoiseA, l_pPerlin->m_pNoiseA + 256), l_second);
    // The fade went from 0.4 by 0.8 to 1.2, and what lies beyond 1 is kept, so the new pair of
    // images starts at 0.2.
    EXPECT_NEAR(l_pPerlin->m_fFade, 0.2f, 1e-5f);

    // Noise is made for a square, so 16 x 8 refuses to start. The refusal is logged, and the later
    // bind passes the controller over.
    CLumTextureBasic* l_pOblong = Start({"proceduretype perlin"}, 16, 8, 4);
    EXPECT_FALSE(l_pOblong->m_pController->IsInitialized());
    EXPECT_NE(Log().find("square"), std::string::npos);
    NextFrame(20);
    l_pOblong->Bind();
    EXPECT_TRUE(SubImages().empty());
}

TEST_F(TextureControllerTest, LifeChangesEveryFifthFrameAndAgesItsColours)
{
    // The start writes the pattern into the cells and the loaded pixels alike.
    CLumTexture* l_pHandle = GetTexture("life_start", nullptr);
    // Set up by hand instead of with Start, which releases the pixels on return; here they have to
    // stay for the comparison with the cells.
    m_handles.push_back(l_pHandle);
    ApplyTextureInfoLine(l_pHandle, "proceduretype life");
    ApplyTextureInfoLine(l_pHandle, "mipmap 0");
    LoadPendingTextures();
    CLumTextureBasic* l_pStart = l_pHandle->Basic();
    l_pStart->ReleasePixels();
    l_pStart->m_nWidth = 16;
    l_pStart->m_nHeight = 16;
    l_pStart->m_nBytesPerPixel = 4;
    l_pStart->m_pPixels = new uint8_t[16 * 16 * 4]();
    l_pStart->m_pController->Initialize();
    const uint8_t* l_pCells = dynamic_cast<LifeTextureController*>(l_pStart->m_pController)->m_pCells;
    ASSERT_EQ(std::memcmp(l_pCells, l_pStart->m_pPixels, 16 * 16 * 4), 0);
    int32_t l_nLive = 0;
    for (int32_t i = 0; i < 256; ++i) {
        EXPECT_TRUE(l_pCells[i * 4] == 0 || l_pCells[i * 4] == 255);
        EXPECT_EQ(l_pCells[i * 4 + 3], 255);
        l_nLive += l_pCells[i * 4] != 0 ? 1 : 0;
    }
    // Out of 256 cells, between 65 and 139 may be live, which leaves room for chance around a
    // random pattern.
    EXPECT_GT(l_nLive, 256 * 25 / 100);
    EXPECT_LT(l_nLive, 256 * 55 / 100);
    l_pStart->ReleasePixels();
    // Started without loaded pixels, the pattern goes into the cells alone.
    CLumTextureBasic* l_pLate = Start({"proceduretype life"}, 8, 8, 4, nullptr, false);
    EXPECT_TRUE(l_pLate->m_pController->IsInitialized());
    EXPECT_NE(dynamic_cast<LifeTextureController*>(l_pLate->m_pController)->m_pCells, nullptr);

    // A 2 x 2 block lives on; a lone cell dies. Everything else stays dead.
    CLumTextureBasic* l_pTexture = Start({"proceduretype life"}, 8, 8, 4);
    auto* l_pLife = dynamic_cast<LifeTextureController*>(l_pTexture->m_pController);
    // Clears the fourth byte too, so the alpha of 255 expected further down has to come from the
    // controller's step.
    std::fill(l_pLife->m_pCells, l_pLife->m_pCells + 8 * 8 * 4, uint8_t{0});
    const int32_t l_aBlock[4] = {1 * 8 + 1, 1 * 8 + 2, 2 * 8 + 1, 2 * 8 + 2};
    const int32_t l_nLone = 5 * 8 + 5;
    for (int32_t l_nCell : {l_aBlock[0], l_aBlock[1], l_aBlock[2], l_aBlock[3], l_nLone}) {
        // The first byte of a four-byte cell marks it as live.
        l_pLife->m_pCells[l_nCell * 4] = 255;
    }
    std::vector<size_t> l_uploadsByFrame;
    for (int32_t l_nFrame = 1; l_nFrame <= 10; ++l_nFrame) {
        NextFrame(20);
        l_pTexture->Bind();
        l_pTexture->Bind();
        l_uploadsByFrame.push_back(SubImages().size());
    }
    // A generation is worked out in every fifth frame, so uploads come in frames 5 and 10. Binding
    // twice in a frame does not make the count run faster.
    EXPECT_EQ(l_uploadsByFrame, (std::vector<size_t>{0, 0, 0, 0, 1, 1, 1, 1, 1, 2}));
    ASSERT_EQ(SubImages().size(), 2u);
    const auto l_texel = [](const SubImage& a_image, int32_t a_nTexel) {
        return std::vector<int>{a_image.At(a_nTexel, 0), a_image.At(a_nTexel, 1), a_image.At(a_nTexel, 2),
                                a_image.At(a_nTexel, 3)};
    };
    for (int32_t l_nGeneration = 0; l_nGeneration < 2; ++l_nGeneration) {
        SCOPED_TRACE(l_nGeneration);
        const SubImage& r_image = SubImages()[size_t(l_nGeneration)];
        // Green and blue of a live cell rise by 4 with each generation: 4 in the first upload, 8
        // in the second.
        const int l_nAge = 4 * (l_nGeneration + 1);
        for (int32_t l_nCell : l_aBlock) {
            EXPECT_EQ(l_texel(r_image, l_nCell), (std::vector<int>{255, l_nAge, l_nAge, 255}));
        }
        // The lone cell has no neighbours and dies in the first generation, leaving blue at 128,
        // which fades by 4 to 124 in the next. Cells that were never live stay black, as the line
        // below checks.
        EXPECT_EQ(l_texel(r_image, l_nLone), (std::vector<int>{0, 0, 128 - 4 * l_nGeneration, 255}));
        EXPECT_EQ(l_texel(r_image, 0), (std::vector<int>{0, 0, 0, 255}));
    }
}

}  // namespace
