// Uploading texture images: what reaches GL (recorder) and what GL then holds (offscreen context).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <ostream>
#include <utility>

#include "testsupport/imagecompare.h"
#include "testsupport/refraster.h"
#include "textureloadfixture.h"

namespace textureload_test {

// --- upload ------------------------------------------------------------------------------------

TEST_F(TextureLoadTest, CompressedImagesGoUpWithTheirOwnLevels)
{
    // The recorder must exist before Detect runs: Detect writes the extension string to the active
    // recorder, and with none active it uses a temporary one that is gone when it returns.
    qdv::test::GLRecorder l_recorder;
    Detect(kCompression);
    // Sizes follow from 4 x 4 blocks. With four channels a block takes 16 bytes, so 8 x 4 is two
    // blocks or 32 bytes, and the smaller levels still fill one whole block of 16.
    Write("chain.dds", CompressedImage(8, 4, 4, Ramp(8 * 4 * 4), 1.0f));
    Write("flat.dds", CompressedImage(5, 2, 3, Ramp(5 * 2 * 4), 1.0f));
    // The value 3 clamps both axes: the same wrap value is expected for 10242 and 10243, where the
    // texture without a clamp line below gets 10497 for both.
    CLumTextureBasic* l_pChain = Make("chain", "clamp 3\n");
    l_pChain->Load();
    EXPECT_EQ(Texts(l_recorder.CallsOf("glCompressedTexImage2DARB")),
              (std::vector<std::string>{"glCompressedTexImage2DARB(3553, 0, 33779, 8, 4, 0, 32, ptr)",
                                        "glCompressedTexImage2DARB(3553, 1, 33779, 4, 2, 0, 16, ptr)",
                                        "glCompressedTexImage2DARB(3553, 2, 33779, 2, 1, 0, 16, ptr)",
                                        "glCompressedTexImage2DARB(3553, 3, 33779, 1, 1, 0, 16, ptr)"}));
    EXPECT_FLOAT_EQ(l_pChain->m_fAlphaMean, 1.0f);
    EXPECT_EQ(Texts(l_recorder.CallsOf("glTexParameteri")),
              (std::vector<std::string>{"glTexParameteri(3553, 10242, 10496)", "glTexParameteri(3553, 10243, 10496)",
                                        "glTexParameteri(3553, 10240, 9729)", "glTexParameteri(3553, 10241, 9987)"}));
    // Dropping the calls of the first texture lets the expectations below list those of the second
    // alone.
    l_recorder.Clear();
    // With mipmap 0 just level 0 goes up, and with filter 0 both filters become 9728. The
    // three-channel image takes 8 bytes a block: 5 x 2 rounds up to two blocks, 16 bytes.
    CLumTextureBasic* l_pFlat = Make("flat", "mipmap 0\nfilter 0\n");
    l_pFlat->Load();
    EXPECT_EQ(Texts(l_recorder.CallsOf("glCompressedTexImage2DARB")),
              (std::vector<std::string>{"glCompressedTexImage2DARB(3553, 0, 33776, 5, 2, 0, 16, ptr)"}));
    EXPECT_EQ(Texts(l_recorder.CallsOf("glTexParameteri")),
              (std::vector<std::string>{"glTexParameteri(3553, 10242, 10497)", "glTexParameteri(3553, 10243, 10497)",
                                        "glTexParameteri(3553, 10240, 9728)", "glTexParameteri(3553, 10241, 9728)"}));
}

// Which GL call carries each level of a mipmapped plain image.
struct MipCase {
    // Shown by PrintTo as the trace of a failing case.
    const char* m_pName;
    const char* m_pExtensions;
    LumHostKind m_eHost;
    // Picks the file: packed.4pc when true, plain.tga when false.
    bool m_bPacked;
    // The expected texts in call order, after the filter in the loop has dropped the other calls.
    std::vector<std::string> m_calls;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of MipCase. Without it PrintToString would not give the readable name.
void PrintTo(const MipCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

TEST_F(TextureLoadTest, MipmappedImagesGetTheirLevelsFromGLFromGLUOrFromTheEngine)
{
    // bit_cast hands over the 32-bit pattern of -1.0f unchanged; an ordinary conversion of a
    // negative float to an unsigned type is undefined. The list holds one 16-bit value for each of
    // the 4 x 2 texels.
    Write("packed.4pc", PackedImage(4, 2, std::bit_cast<uint32_t>(-1.0f), 9, {0xFFFF, 0, 0xF0F0, 0x0F0F, 1, 2, 3, 4}));
    Write("plain.tga", TargaImage(4, 2, 3, Ramp(24)));
    const MipCase l_aCases[] = {
        {"packed without generation: the engine's chain, 4444 at every level", "", LumHostKind::kEditor, true,
         {"glTexImage2D(3553, 0, 4, 4, 4, 0, 6408, 32819, ptr)", "glTexImage2D(3553, 1, 4, 2, 2, 0, 6408, 32819, ptr)",
          "glTexImage2D(3553, 2, 4, 1, 1, 0, 6408, 32819, ptr)"}},
        {"plain without generation: GLU", "", LumHostKind::kEditor, false,
         {"gluBuild2DMipmaps(3553, 3, 4, 2, 6407, 5121, ptr)"}},
        {"packed with generation", kGenerateMipmap, LumHostKind::kEditor, true,
         {"glTexParameteri(3553, 33169, 1)", "glTexImage2D(3553, 0, 4, 4, 2, 0, 6408, 32819, ptr)"}},
        {"client on the fragment-shader path: no generation", "GL_SGIS_generate_mipmap GL_ATI_fragment_shader",
         LumHostKind::kClient, false, {"gluBuild2DMipmaps(3553, 3, 4, 2, 6407, 5121, ptr)"}},
    };
    for (const MipCase& c : l_aCases) {
        SCOPED_TRACE(::testing::PrintToString(c));
        // A recorder for each case, made before Detect so that detection and the load both go
        // through it.
        qdv::test::GLRecorder l_recorder;
        // Host kind and extensions are both settled before the load, since a case can differ in
        // either. The reset keeps the capabilities of the previous case from lasting into this
        // one.
        ResetGLCapabilities();
        SetLumHostKind(c.m_eHost);
        Detect(c.m_pExtensions);
        // Names recur between cases while their handles stay in m_handles until TearDown, so a
        // texture may come back already used by an earlier case.
        CLumTextureBasic* l_pTexture = Make(c.m_bPacked ? "packed" : "plain");
        l_recorder.Clear();
        // Unload followed by Load makes the upload happen under this case's capabilities. The
        // recorder was cleared just before, so nothing from detection or from Make is counted.
        l_pTexture->Unload();
        l_pTexture->Load();
        std::vector<std::string> l_uploads;
        for (const GLCall& l_call : l_recorder.Calls()) {
            // Of the glTexParameteri calls just the one that turns generation on is kept, told by
            // its second argument; wrap and filter settings are left out. The name is tested
            // first, so m_args[1] is read as a parameter name for that function alone.
            if (l_call.m_sName == "glTexImage2D" || l_call.m_sName == "gluBuild2DMipmaps" ||
                (l_call.m_sName == "glTexParameteri" && l_call.m_args[1] == GL_GENERATE_MIPMAP_SGIS)) {
                l_uploads.push_back(l_call.m_sText);
            }
        }
        EXPECT_EQ(l_uploads, c.m_calls);
    }
}

TEST_F(TextureLoadTest, UpdatesReuseTheNamesAsSubImagesAndAStandInBufferLeavesNoPixels)
{
    qdv::test::GLRecorder l_recorder;
    Write("anim.tga", TargaImage(2, 2, 4, Ramp(16)));
    // Without mipmaps the image goes up as a single level, so exactly one glTexImage2D is expected
    // for the first upload and one glTexSubImage2D for the update.
    CLumTextureBasic* l_pTexture = Make("anim", "mipmap 0\n");
    l_pTexture->Load();
    // An assertion that stops the test, because the rest depends on the names made by this first
    // load.
    ASSERT_NE(l_pTexture->m_pGLNames, nullptr);
    const int32_t l_nName = l_pTexture->m_nCurrentGLName;
    EXPECT_EQ(l_nName, 2);
    ASSERT_EQ(l_recorder.CallsOf("glTexImage2D").size(), 1u);
    EXPECT_EQ(l_recorder.CallsOf("glTexImage2D")[0].m_sText, "glTexImage2D(3553, 0, 4, 2, 2, 0, 6408, 5121, ptr)");
    l_recorder.Clear();

    // 2 x 2 texels of 4 bytes make 16, the size of the loaded image. The update has to match it,
    // as the expected sub-image covers the whole texture.
    Bytes l_frame(16, 1);
    // The update returns the name of the first upload. The buffer stays the test's own: m_pPixels
    // is null afterwards, so the texture keeps no pointer into l_frame, which the vector frees
    // itself.
    EXPECT_EQ(m_handles.front()->UploadPixels(true, l_frame.data()), l_nName);
    EXPECT_EQ(l_pTexture->m_pPixels, nullptr);
    EXPECT_TRUE(l_recorder.CallsOf("glTexImage2D").empty());
    EXPECT_EQ(Texts(l_recorder.CallsOf("glTexSubImage2D")),
              (std::vector<std::string>{"glTexSubImage2D(3553, 0, 0, 0, 2, 2, 6408, 5121, ptr)"}));
    EXPECT_EQ(l_recorder.CallsOf("glBindTexture").front().m_sText, "glBindTexture(3553, 2)");
    // Without pixels or a stand-in there is nothing to upload, and no current name.
    EXPECT_EQ(m_handles.front()->UploadPixels(false, nullptr), 0);
    EXPECT_EQ(l_pTexture->m_nCurrentGLName, 0);
}

TEST_F(TextureLoadTest, ImagesThatCannotBeCutIntoTheirTilesOrFacesAreNotUploaded)
{
    qdv::test::GLRecorder l_recorder;
    // Cube map support is switched on so that the "cube 1" case is turned down for the shape of
    // its image and not for a lacking capability.
    Detect(kCubeMaps);
    Write("strip.tga", TargaImage(8, 12, 3, Ramp(8 * 12 * 3)));
    // The image is 8 x 12. Counts of zero or below give no tiles, and 9 across or 13 down would
    // leave tiles of less than a texel (8 / 9 = 0). Six faces of 12 rows are 2 high but 8 wide, so
    // they are not square. The last case goes past both sides at once.
    for (const char* l_pInfo : {"numx 0\n", "numy -1\n", "numx 9\n", "numy 13\n", "cube 1\n", "numx 300\nnumy 300\n"}) {
        SCOPED_TRACE(l_pInfo);
        // Make writes strip.txi anew in each round, replacing the settings of the round before.
        CLumTextureBasic* l_pStrip = Make("strip", l_pInfo);
        l_recorder.Clear();
        l_pStrip->Unload();
        l_pStrip->Load();
        EXPECT_TRUE(l_recorder.CallsOf("glTexImage2D").empty());
        EXPECT_TRUE(l_recorder.CallsOf("gluBuild2DMipmaps").empty());
        // Each round gives its handle back so that the next starts with a new one. The pop has to
        // go with the release, or TearDown would release the same handle again; l_pStrip is not to
        // be used after this.
        CLumTexture::Release(m_handles.back());
        m_handles.pop_back();
    }
}

TEST_F(TextureLoadTest, TextureParameterCodesNameTheirGLValues)
{
    qdv::test::GLRecorder l_recorder;
    // The arguments are codes for target, parameter and value. Target 0 is 3553, 1 is 34067, and 2
    // to 7 run through the cube faces, so 7 gives 34069 + 5 = 34074. Parameters 0 to 3 give 10242,
    // 10243, 10240 and 10241.
    SetTextureParameter(0, 0, 1);
    SetTextureParameter(1, 1, 2);
    SetTextureParameter(2, 2, 5);
    SetTextureParameter(7, 3, 7);
    SetTextureParameter(0, 3, 6);
    // The value code is looked up apart from the parameter: a filter value, 9728, goes through on
    // a wrap parameter, and the next call sends a wrap value to a filter.
    SetTextureParameter(0, 0, 4);
    SetTextureParameter(0, 2, 3);
    // Codes outside the tables are ignored.
    SetTextureParameter(8, 0, 1);
    // Parameter codes end at 3, so 4 is the first one past the table.
    SetTextureParameter(0, 4, 1);
    // Value codes run from 1 to 7; this call and the next try the neighbours on either side, and
    // neither leaves a call in the list below.
    SetTextureParameter(0, 0, 0);
    SetTextureParameter(0, 0, 8);
    EXPECT_EQ(Texts(l_recorder.CallsOf("glTexParameteri")),
              (std::vector<std::string>{
                  "glTexParameteri(3553, 10242, 33071)", "glTexParameteri(34067, 10243, 10496)",
                  "glTexParameteri(34069, 10240, 9729)", "glTexParameteri(34074, 10241, 9984)",
                  "glTexParameteri(3553, 10241, 9987)", "glTexParameteri(3553, 10242, 9728)",
                  "glTexParameteri(3553, 10240, 10497)"}));
}

struct BumpCase {
    const char* m_pName;
    const char* m_pExtensions;
    int32_t m_nWidth, m_nHeight;
    std::vector<std::string> m_levels;  // "w x h" of each glTexImage2D
    // Whether the load sets texture parameters at all. It is true for 300 x 256 as well, where
    // parameters are set though no image goes up.
    bool m_bParameters;
};

void PrintTo(const BumpCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

TEST_F(TextureLoadTest, BumpMapsBecomeNormalMapsOfPowerOfTwoSidesOnTheNVPath)
{
    // A side just above a power of two is cut down to it, 257 to 256 and 3 to 2. The levels then
    // halve each side but stop at 1, so 8 x 2 goes on with 4 x 1, 2 x 1 and 1 x 1. A side of 300
    // is not brought down to 256 in this way.
    const BumpCase l_aCases[] = {
        {"257 x 257 uses 256 x 256", kNVShaderPath, 257, 257,
         {"256 x 256", "128 x 128", "64 x 64", "32 x 32", "16 x 16", "8 x 8", "4 x 4", "2 x 2", "1 x 1"}, true},
        {"8 x 3 uses 8 x 2", kNVShaderPath, 8, 3, {"8 x 2", "4 x 1", "2 x 1", "1 x 1"}, true},
        {"300 x 256 gets none", kNVShaderPath, 300, 256, {}, true},
        {"without the NV path nothing at all", kCubeMaps, 4, 4, {}, false},
    };
    for (const BumpCase& c : l_aCases) {
        SCOPED_TRACE(::testing::PrintToString(c));
        qdv::test::GLRecorder l_recorder;
        ResetGLCapabilities();
        Detect(c.m_pExtensions);
        // The index of the case, from its address in the array, gives bump0 to bump3. Handles live
        // until TearDown, so each case needs a name of its own; c must stay a reference for the
        // subtraction to hold.
        const std::string l_sName = "bump" + std::to_string(&c - l_aCases);
        // One byte per texel: the image is a height map, not a colour image.
        Write(l_sName + ".tga", TargaImage(c.m_nWidth, c.m_nHeight, 1, Ramp(size_t(c.m_nWidth * c.m_nHeight))));
        CLumTextureBasic* l_pBump = Make(l_sName.c_str(), "isbumpmap 1\nbumpmapscaling 2\n");
        l_recorder.Clear();
        l_pBump->Load();
        std::vector<std::string> l_levels;
        for (const GLCall& l_call : l_recorder.CallsOf("glTexImage2D")) {
            // Argument 1 is the level. Comparing it with the number of levels seen so far demands
            // 0, 1, 2 and so on, without gaps or repeats.
            EXPECT_EQ(l_call.m_args[1], double(l_levels.size()));
            EXPECT_EQ(l_call.m_args[2], double(GL_RGBA8));
            EXPECT_EQ(l_call.m_args[6], double(GL_BGRA_EXT));
            l_levels.push_back(std::to_string(int(l_call.m_args[3])) + " x " + std::to_string(int(l_call.m_args[4])));
        }
        EXPECT_EQ(l_levels, c.m_levels);
        EXPECT_EQ(!l_recorder.CallsOf("glTexParameteri").empty(), c.m_bParameters);
    }
}

TEST_F(TextureLoadTest, NormalMapsHoldSlopesAndTheirLevelsTheWeightedMeanDirection)
{
    // Heights 2 x 2: only the texel right of (0, 0) is high; slopes wrap at the edges.
    const Bytes l_heights = {0, 255, 0, 0};
    // The bytes of a texel are z, -dx, dy and alpha, with the vector scaled to unit length and
    // each part stored as 128 + 127 n, cut to a whole number. At (0, 0) the parts are 0.7071,
    // 0.7071 and 0: 217.8 becomes 217 twice, and 0 becomes 128. At (1, 0) they are 0.577, -0.577
    // and 0.577, which gives 201, 54 and 201.
    uint8_t* l_pNormals = BuildNormalMap(l_heights.data(), 2, 2, 2, 2, 1.0f);
    ASSERT_NE(l_pNormals, nullptr);
    // (0, 0): dx = -1, dy = 0; (1, 0): dx = 1, dy = 1; (0, 1) is flat; (1, 1): dy = -1.
    EXPECT_EQ(Bytes(l_pNormals, l_pNormals + 16),
              (Bytes{217, 217, 128, 255, 201, 54, 201, 255, 255, 128, 128, 255, 217, 128, 38, 255}));
    // The caller owns the returned array and frees it with delete[]; the same goes for
    // DownsampleNormalMap.
    delete[] l_pNormals;
    // A size of 3 against a side of 2 is refused with null, so callers have to test the result
    // before reading it.
    EXPECT_EQ(BuildNormalMap(l_heights.data(), 2, 2, 3, 2, 1.0f), nullptr);

    // Straight up at full alpha four times: length above 4, alpha full; no alpha: no direction.
    Bytes l_up;
    // Eight equal texels fill the 4 x 2 input, whose next level is 2 x 1, or 8 bytes.
    for (int k = 0; k < 8; ++k) {
        l_up.insert(l_up.end(), {255, 128, 128, 255});
    }
    uint8_t* l_pLevel = DownsampleNormalMap(l_up.data(), 4, 2);
    ASSERT_NE(l_pLevel, nullptr);
    // The first byte is 254 and not 255 because 128 reads back as slightly more than zero: after
    // normalising, z is just below 1, and cutting 128 + 127 z to a whole number loses the rest.
    EXPECT_EQ(Bytes(l_pLevel, l_pLevel + 8), (Bytes{254, 128, 128, 255, 254, 128, 128, 255}));
    delete[] l_pLevel;
    const Bytes l_flat(16, 0);
    // A side of 1 stays 1 while the other halves, so 1 x 4 becomes 1 x 2. With alpha as the
    // weight, four transparent texels add up to nothing, and the result falls back to straight up
    // with alpha 0.
    l_pLevel = DownsampleNormalMap(l_flat.data(), 1, 4);
    ASSERT_NE(l_pLevel, nullptr);
    EXPECT_EQ(Bytes(l_pLevel, l_pLevel + 8), (Bytes{255, 128, 128, 0, 255, 128, 128, 0}));
    delete[] l_pLevel;
}

TEST_F(TextureLoadTest, NormalMapsOfAScalingThatIsNoNumberAreFlatAndOfAHugeOneSteep)
{
    // The scaling is a module's texture-info value: "nan" and "inf" read as floats too.
    const Bytes l_heights = {0, 255, 0, 0};
    const struct {
        float scaling;
        Bytes first;
    } l_cases[] = {{std::numeric_limits<float>::quiet_NaN(), {255, 128, 128, 255}},
                   {std::numeric_limits<float>::infinity(), {255, 128, 128, 255}},
                   {-std::numeric_limits<float>::infinity(), {255, 128, 128, 255}},
                   // dx = -1e30: the normal lies along +x.
                   {1e30f, {128, 255, 128, 255}}};
    // Just the first texel is compared. For 1e30 the slope dwarfs the z part, so z is stored as
    // 128 and x as 255; the square of 1e30 is beyond the range of a float, so a length worked out
    // in plain float would overflow and lose that direction.
    for (const auto& l_case : l_cases) {
        uint8_t* l_pNormals = BuildNormalMap(l_heights.data(), 2, 2, 2, 2, l_case.scaling);
        ASSERT_NE(l_pNormals, nullptr);
        EXPECT_EQ(Bytes(l_pNormals, l_pNormals + 4), l_case.first) << l_case.scaling;
        delete[] l_pNormals;
    }
}

TEST_F(TextureLoadTest, TheNormalisationCubeMapIsBuiltOnceAsSixFacesOnTheSecondUnit)
{
    qdv::test::GLRecorder l_recorder;
    // SetUp has reset the capabilities, so there is no cube map to be had. The null is not
    // remembered: after detection the same call returns a texture.
    EXPECT_EQ(GetNormalisationCubeMap(), nullptr);
    ResetGLCapabilities();
    Detect(kCubeMaps);
    l_recorder.Clear();
    CLumTextureBasic* l_pCube = GetNormalisationCubeMap();
    ASSERT_NE(l_pCube, nullptr);
    EXPECT_EQ(GetNormalisationCubeMap(), l_pCube);
    EXPECT_TRUE(l_pCube->m_bNormalisationCube);
    EXPECT_TRUE(l_pCube->m_bCube);
    EXPECT_EQ(l_pCube->m_nWidth, 256);
    // The six 256 x 256 faces are stacked in one image, 6 * 256 = 1536 rows.
    EXPECT_EQ(l_pCube->m_nHeight, 1536);
    EXPECT_EQ(l_pCube->m_nBytesPerPixel, 3);
    EXPECT_EQ(l_pCube->m_nDownsampleMax, 0);
    EXPECT_FALSE(l_pCube->m_bMissing);
    EXPECT_NE(l_pCube->m_nCurrentGLName, 0);
    std::vector<std::string> l_calls;
    for (const GLCall& l_call : l_recorder.Calls()) {
        // Enables, unit switches and uploads are gathered into one list, so the comparison checks
        // their order against each other and not just their number.
        if (l_call.m_sName == "glEnable" || l_call.m_sName == "glDisable" || l_call.m_sName == "glActiveTextureARB" ||
            l_call.m_sName == "glTexImage2D") {
            l_calls.push_back(l_call.m_sText);
        }
    }
    // The second unit is made active before the cube target is enabled, because glEnable of a
    // texture target acts on the active unit. For the same reason the target is disabled before
    // the first unit is made active again.
    std::vector<std::string> l_expected = {"glEnable(2977)", "glActiveTextureARB(33985)", "glEnable(34067)"};
    for (int f = 0; f < 6; ++f) {
        l_expected.push_back("glTexImage2D(" + std::to_string(34069 + f) + ", 0, 32849, 256, 256, 0, 6407, 5121, ptr)");
    }
    l_expected.push_back("glDisable(34067)");
    l_expected.push_back("glActiveTextureARB(33984)");
    EXPECT_EQ(l_calls, l_expected);
    // Loading it again builds it again, on one name.
    l_pCube->Load();
    // The recorder was not cleared after the first build, so 6 + 6 uploads are counted.
    EXPECT_EQ(l_recorder.CallsOf("glTexImage2D").size(), 12u);
    // This texture did not come from Make and is not in m_handles. Without the release here, the
    // registry count checked in TearDown would be off.
    CLumTexture::Release(l_pCube);

    // The centre of the +x face points along +x.
    Vector l_direction{0.0f, 0.0f, 0.0f};
    // Directions go through texel centres: (128 + 0.5) / 256 * 2 - 1 = 0.0039, so the middle texel
    // lies slightly off the axis, and y and z come out just below zero.
    CubeFaceDirection(0, 256, 128, 128, &l_direction);
    EXPECT_GT(l_direction.x, 0.9999f);
    EXPECT_NEAR(l_direction.y, -0.0039f, 1e-4f);
    EXPECT_NEAR(l_direction.z, -0.0039f, 1e-4f);
    // On a side of 2 the centres lie at -0.5 and 0.5. The last face gives (0.5, -0.5, -1), and
    // dividing by its length, 1.2247, gives the values below.
    CubeFaceDirection(5, 2, 0, 1, &l_direction);
    EXPECT_NEAR(l_direction.x, 0.40825f, 1e-5f);
    EXPECT_NEAR(l_direction.y, -0.40825f, 1e-5f);
    EXPECT_NEAR(l_direction.z, -0.81650f, 1e-5f);
}

TEST_F(TextureOffscreenTest, TilesGetANameEachHoldingTheirPartOfTheImage)
{
    // With generation on, GL makes the smaller levels itself. The GLU path would scale the 4 x 3
    // tiles to power-of-two sides, and the sizes and texels read back would no longer be those of
    // the image.
    DetectOver(kGenerateMipmap);
    const Bytes l_pixels = Ramp(8 * 6 * 4, 5);
    Write("tiles.tga", TargaImage(8, 6, 4, l_pixels));
    CLumTextureBasic* l_pTexture = Make("tiles", "numx 2\nnumy 2\n");
    l_pTexture->Load();
    ASSERT_NE(l_pTexture->m_pGLNames, nullptr);
    for (int32_t t = 0; t < 4; ++t) {
        SCOPED_TRACE(t);
        // Tiles count along the rows first. Tile 3 has column 3 % 2 = 1 and row 3 / 2 = 1, so its
        // part of the image starts at (4, 3). Selecting has to come before Bind, which binds the
        // name of the current tile.
        m_handles.front()->SelectTile(t);
        EXPECT_EQ(GetTextureGLName(m_handles.front()), l_pTexture->m_pGLNames[t]);
        m_handles.front()->Bind();
        EXPECT_EQ(LevelSize(GL_TEXTURE_2D, GL_TEXTURE_WIDTH), 4);
        EXPECT_EQ(LevelSize(GL_TEXTURE_2D, GL_TEXTURE_HEIGHT), 3);
        // The copy is 4 x 3 texels of 4 bytes, 48 in all, and belongs to the test.
        uint8_t* l_pTile = CopyRect(l_pixels.data(), 8, 6, 4, (t % 2) * 4, (t / 2) * 3, 4, 3);
        EXPECT_EQ(ReadBack(GL_TEXTURE_2D, 4, 3), Bytes(l_pTile, l_pTile + 48));
        delete[] l_pTile;
    }
    // The set drops duplicates, so a size of 4 proves that no two tiles share a name.
    std::set<int32_t> l_names(l_pTexture->m_pGLNames, l_pTexture->m_pGLNames + 4);
    EXPECT_EQ(l_names.size(), 4u);
}

TEST_F(TextureOffscreenTest, CubeFacesAreTurnedAsTheyGoToTheirTargets)
{
    DetectOver(kCubeMaps);
    // Texel (row i, column j) of face f is (4 j, 4 i, 40 f, 255).
    constexpr int32_t kSide = 64;
    // A side of 64 keeps the marks within a byte: 4 * 63 = 252 and 40 * 5 = 200. No two texels are
    // alike, so a wrong turn, mirroring or face order shows up.
    Bytes l_pixels(size_t(kSide) * kSide * 6 * 4);
    for (int32_t f = 0; f < 6; ++f) {
        for (int32_t i = 0; i < kSide; ++i) {
            for (int32_t j = 0; j < kSide; ++j) {
                // The faces lie below one another in the file, so face f starts at row f * 64.
                uint8_t* l_pTexel = l_pixels.data() + ((size_t(f) * kSide + size_t(i)) * kSide + size_t(j)) * 4;
                l_pTexel[0] = static_cast<uint8_t>(4 * j);
                l_pTexel[1] = static_cast<uint8_t>(4 * i);
                l_pTexel[2] = static_cast<uint8_t>(40 * f);
                l_pTexel[3] = 255;
            }
        }
    }
    Write("sky.tga", TargaImage(kSide, kSide * 6, 4, l_pixels));
    CLumTextureBasic* l_pSky = Make("sky", "cube 1\n");
    l_pSky->Load();
    ASSERT_NE(l_pSky->m_pGLNames, nullptr);
    // Where source texel (i, j) lands in each face's target, by the quarter turns of the faces.
    struct Face {
        GLenum m_nTarget;
        int32_t m_nFace;
        // Takes row and column in the source face and returns row and column in the target.
        std::function<std::pair<int32_t, int32_t>(int32_t, int32_t)> m_to;
    };
    const int32_t S = kSide;
    // Corner (0, 0) shows the turns: face 0 sends it to (63, 0), face 1 to (0, 63), faces 3 and 4
    // to (63, 63), and faces 2 and 5 leave it in place. The first face of the file belongs to the
    // negative x target and the second to the positive one.
    const Face l_aFaces[] = {
        {GL_TEXTURE_CUBE_MAP_NEGATIVE_X, 0, [S](int32_t i, int32_t j) { return std::pair(S - 1 - j, i); }},
        {GL_TEXTURE_CUBE_MAP_POSITIVE_X, 1, [S](int32_t i, int32_t j) { return std::pair(j, S - 1 - i); }},
        {GL_TEXTURE_CUBE_MAP_POSITIVE_Y, 2, [](int32_t i, int32_t j) { return std::pair(i, j); }},
        {GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, 3, [S](int32_t i, int32_t j) { return std::pair(S - 1 - i, S - 1 - j); }},
        {GL_TEXTURE_CUBE_MAP_POSITIVE_Z, 4, [S](int32_t i, int32_t j) { return std::pair(S - 1 - i, S - 1 - j); }},
        {GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, 5, [](int32_t i, int32_t j) { return std::pair(i, j); }},
    };
    // LevelSize and ReadBack query whatever is bound, so the cube's single name has to be bound
    // before the loop; its six faces are then told apart by target.
    qdv::gl::DriverDispatch().glBindTexture(GL_TEXTURE_CUBE_MAP, GLuint(l_pSky->m_pGLNames[0]));
    for (const Face& l_face : l_aFaces) {
        SCOPED_TRACE(l_face.m_nFace);
        EXPECT_EQ(LevelSize(l_face.m_nTarget, GL_TEXTURE_WIDTH), kSide);
        EXPECT_EQ(LevelSize(l_face.m_nTarget, GL_TEXTURE_HEIGHT), kSide);
        const Bytes l_read = ReadBack(l_face.m_nTarget, kSide, kSide);
        int l_nWrong = 0;
        for (int32_t i = 0; i < kSide; ++i) {
            for (int32_t j = 0; j < kSide; ++j) {
                const auto [l_nRow, l_nColumn] = l_face.m_to(i, j);
                const uint8_t* l_pTexel = l_read.data() + (size_t(l_nRow) * kSide + size_t(l_nColumn)) * 4;
                // Each comparison adds 0 or 1, so a wrong turn is reported as one count per face
                // instead of thousands of failures.
                l_nWrong += l_pTexel[0] != 4 * j || l_pTexel[1] != 4 * i || l_pTexel[2] != 40 * l_face.m_nFace;
            }
        }
        EXPECT_EQ(l_nWrong, 0);
    }
    const std::vector<std::string> l_parameters = Texts(m_pRecorder->CallsOf("glTexParameteri"));
    // A cube map is addressed by three coordinates, so the third needs its wrap mode too. The call
    // is looked for anywhere in the list, without fixing its place.
    EXPECT_NE(std::find(l_parameters.begin(), l_parameters.end(), "glTexParameteri(34067, 32882, 33071)"),
              l_parameters.end());
}

TEST_F(TextureOffscreenTest, ATexturedQuadDrawsAsTheReferenceRasterizerDrawsIt)
{
    DetectOver(std::string(kCompression) + " " + kGenerateMipmap);
    // 4 x 4 texels of colours that survive every path exactly (whole 5-6-5 steps for the blocks).
    const uint8_t l_aColours[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    Bytes l_texels(4 * 4 * 4);
    Bytes l_blocks(8 * 8 * 4);
    for (int32_t y = 0; y < 8; ++y) {
        for (int32_t x = 0; x < 8; ++x) {
            // Each quarter of the 8 x 8 image has one colour and coincides with a 4 x 4
            // compression block. No block has to blend colours, so compression loses nothing.
            const uint8_t* l_pColour = l_aColours[(y / 4) * 2 + x / 4];
            std::memcpy(l_blocks.data() + (size_t(y) * 8 + size_t(x)) * 4, l_pColour, 4);
            if (x < 4 && y < 4) {
                // Since y * 4 drops out of the remainder, the colour depends on the column alone:
                // red, green, blue, white from left to right.
                std::memcpy(l_texels.data() + (size_t(y) * 4 + size_t(x)) * 4, l_aColours[(y * 4 + x) % 4], 4);
            }
        }
    }
    Write("plain.tga", TargaImage(4, 4, 4, l_texels));
    Write("blocks.dds", CompressedImage(8, 8, 3, l_blocks, 1.0f));
    struct Case {
        const char* m_pName;
        const Bytes* m_pTexels;
        int32_t m_nSide;
    };
    for (const Case& c : {Case{"plain", &l_texels, 4}, Case{"blocks", &l_blocks, 8}}) {
        SCOPED_TRACE(c.m_pName);
        // Filter 0 selects the nearest texel, so pixels take unblended colours: a texel covers 8 x
        // 8 pixels for the side of 4 and 4 x 4 for the side of 8.
        CLumTextureBasic* l_pTexture = Make(c.m_pName, "filter 0\nmipmap 0\n");
        l_pTexture->Load();
        // Only the .dds case, the one with side 8, may arrive as compressed data; this makes sure
        // that the two cases really take different paths.
        EXPECT_EQ(l_pTexture->m_nCompressedSize > 0, c.m_nSide == 8);
        qdv::gl::Dispatch& l_gl = qdv::gl::DriverDispatch();
        l_gl.glViewport(0, 0, 32, 32);
        // Dithering could shift colours by a step, which the comparison with the reference would
        // show.
        l_gl.glDisable(GL_DITHER);
        l_gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        l_gl.glClear(GL_COLOR_BUFFER_BIT);
        // Modulating with the white set by glColor4f below leaves the texel colours as they are.
        l_gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        l_gl.glEnable(GL_TEXTURE_2D);
        m_handles.back()->Bind();
        // A quad over the view with texture coordinates 0 to 1: texel borders fall on whole pixels.
        const float l_aCorners[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
        qdv::test::RefVertex l_aRef[4];
        l_gl.glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        l_gl.glBegin(GL_QUADS);
        for (int k = 0; k < 4; ++k) {
            // The same corner feeds both the reference and GL, so the two cannot drift apart.
            // Positions from -1 to 1 become texture coordinates by (p + 1) / 2, which gives 0 and
            // 1.
            l_aRef[k].m_aPosition[0] = l_aCorners[k][0];
            l_aRef[k].m_aPosition[1] = l_aCorners[k][1];
            l_aRef[k].m_aTexCoord[0] = (l_aCorners[k][0] + 1.0f) / 2.0f;
            l_aRef[k].m_aTexCoord[1] = (l_aCorners[k][1] + 1.0f) / 2.0f;
            l_gl.glTexCoord2f(l_aRef[k].m_aTexCoord[0], l_aRef[k].m_aTexCoord[1]);
            l_gl.glVertex3f(l_aCorners[k][0], l_aCorners[k][1], 0.0f);
        }
        l_gl.glEnd();
        l_gl.glFinish();
        l_gl.glDisable(GL_TEXTURE_2D);
        Bytes l_bytes(32 * 32 * 4);
        l_gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
        l_gl.glReadPixels(0, 0, 32, 32, GL_RGBA, GL_UNSIGNED_BYTE, l_bytes.data());
        const qdv::test::RgbaImage l_actual = qdv::test::RgbaImage::FromBytes(32, 32, l_bytes.data(), l_bytes.size());

        const qdv::test::RgbaImage l_texture =
            qdv::test::RgbaImage::FromBytes(c.m_nSide, c.m_nSide, c.m_pTexels->data(), c.m_pTexels->size());
        qdv::test::RefRasterizer l_reference(32, 32);
        // The same opaque black as glClearColor above; the two have to be changed together.
        l_reference.Clear({0, 0, 0, 255});
        // The rasterizer is given a pointer, so l_texture has to outlive the drawing below.
        l_reference.SetTexture(&l_texture);
        // The quad is drawn as two triangles that share the diagonal from corner 0 to corner 2.
        ASSERT_TRUE(l_reference.DrawTriangle(l_aRef[0], l_aRef[1], l_aRef[2]));
        ASSERT_TRUE(l_reference.DrawTriangle(l_aRef[0], l_aRef[2], l_aRef[3]));
        // Pixels in the reference's edge mask are forgiven, since rasterizers may differ along
        // edges. The options point into l_reference, which must still exist when the images are
        // compared.
        const qdv::test::ImageCompareOptions l_options{.m_pForgiven = &l_reference.EdgeMask()};
        const qdv::test::ImageCompareResult l_result = CompareImages(l_reference.Image(), l_actual, l_options);
        EXPECT_TRUE(l_result.m_bMatch) << l_result.m_sMessage;
    }
}

}  // namespace textureload_test
