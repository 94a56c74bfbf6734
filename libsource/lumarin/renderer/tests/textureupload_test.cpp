// Uploading texture images: what reaches GL (recorder) and what GL then holds (offscreen context).
#include <gtest/gtest.h>

#include "textureloadfixture.h"

namespace textureload_test {

// --- upload ------------------------------------------------------------------------------------

TEST_F(TextureLoadTest, CompressedImagesGoUpWithTheirOwnLevels)
{
    qdv::test::GLRecorder l_recorder;
    Detect(kCompression);
    Write("chain.dds", CompressedImage(8, 4, 4, Ramp(8 * 4 * 4), 1.0f));
    Write("flat.dds", CompressedImage(5, 2, 3, Ramp(5 * 2 * 4), 1.0f));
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
    l_recorder.Clear();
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
    const char* m_pName;
    const char* m_pExtensions;
    LumHostKind m_eHost;
    bool m_bPacked;
    std::vector<std::string> m_calls;
};

void PrintTo(const MipCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

TEST_F(TextureLoadTest, MipmappedImagesGetTheirLevelsFromGLFromGLUOrFromTheEngine)
{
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
        qdv::test::GLRecorder l_recorder;
        ResetGLCapabilities();
        SetLumHostKind(c.m_eHost);
        Detect(c.m_pExtensions);
        CLumTextureBasic* l_pTexture = Make(c.m_bPacked ? "packed" : "plain");
        l_recorder.Clear();
        l_pTexture->Unload();
        l_pTexture->Load();
        std::vector<std::string> l_uploads;
        for (const GLCall& l_call : l_recorder.Calls()) {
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
    CLumTextureBasic* l_pTexture = Make("anim", "mipmap 0\n");
    l_pTexture->Load();
    ASSERT_NE(l_pTexture->m_pGLNames, nullptr);
    const int32_t l_nName = l_pTexture->m_nCurrentGLName;
    EXPECT_EQ(l_nName, 2);
    ASSERT_EQ(l_recorder.CallsOf("glTexImage2D").size(), 1u);
    EXPECT_EQ(l_recorder.CallsOf("glTexImage2D")[0].m_sText, "glTexImage2D(3553, 0, 4, 2, 2, 0, 6408, 5121, ptr)");
    l_recorder.Clear();

    Bytes l_frame(16, 1);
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

TEST_F(TextureOffscreenTest, TilesGetANameEachHoldingTheirPartOfTheImage)
{
    DetectOver(kGenerateMipmap);
    const Bytes l_pixels = Ramp(8 * 6 * 4, 5);
    Write("tiles.tga", TargaImage(8, 6, 4, l_pixels));
    CLumTextureBasic* l_pTexture = Make("tiles", "numx 2\nnumy 2\n");
    l_pTexture->Load();
    ASSERT_NE(l_pTexture->m_pGLNames, nullptr);
    for (int32_t t = 0; t < 4; ++t) {
        SCOPED_TRACE(t);
        m_handles.front()->SelectTile(t);
        EXPECT_EQ(GetTextureGLName(m_handles.front()), l_pTexture->m_pGLNames[t]);
        m_handles.front()->Bind();
        EXPECT_EQ(LevelSize(GL_TEXTURE_2D, GL_TEXTURE_WIDTH), 4);
        EXPECT_EQ(LevelSize(GL_TEXTURE_2D, GL_TEXTURE_HEIGHT), 3);
        uint8_t* l_pTile = CopyRect(l_pixels.data(), 8, 6, 4, (t % 2) * 4, (t / 2) * 3, 4, 3);
        EXPECT_EQ(ReadBack(GL_TEXTURE_2D, 4, 3), Bytes(l_pTile, l_pTile + 48));
        delete[] l_pTile;
    }
    std::set<int32_t> l_names(l_pTexture->m_pGLNames, l_pTexture->m_pGLNames + 4);
    EXPECT_EQ(l_names.size(), 4u);
}

}  // namespace textureload_test
