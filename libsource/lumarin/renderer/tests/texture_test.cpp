/*
 * Checks how textures are shared, named, configured and released. Names resolve to handles, and
 * handles with the same source share one registered basic texture, which lives until its last
 * handle is released. Most tests follow that path: get a handle, change or inspect the basic
 * texture behind it, then release the handle. The registry, the pending list and the active GL
 * table are global state, so each test has to put back what it changes. GL effects are read from
 * recorded calls or a substituted table, and texture-info text is applied line by line or read
 * from files in a temporary installation.
 */
#include "lumarin/texture.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <functional>
#include <set>
#include <string>

#include "lumarin/lumerrorlog.h"
#include "lumarin/texturecontroller.h"
#include "testsupport/glrecorder.h"
#include "testsupport/tempinstall.h"

namespace {

class TextureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetLumErrorLogPath(m_install.Path("LM_ERROR.LOG"));
        // Counts are compared with this baseline rather than with zero, so textures registered
        // before the test do not disturb it.
        m_nRegistered = GetTextureRegistry().Num();
    }
    void TearDown() override
    {
        // Every test lets go of what it made: nothing stays registered or queued.
        EXPECT_EQ(GetTextureRegistry().Num(), m_nRegistered);
        // The pool is held to the registry's baseline, which works only while everything
        // registered beforehand sits in the primary pool.
        EXPECT_EQ(GetPrimaryTexturePool().Num(), m_nRegistered);
    }

    qdv::test::TempInstall m_install;
    int32_t m_nRegistered = 0;
};

TEST_F(TextureTest, NamesOfOneSourceShareOneBasicTextureThatKeepsTheFirstName)
{
    CLumTexture* l_pFirst = GetTexture("stone_a", "tex_stone");
    // The source differs from the first one only in letter case, and that still counts as the same
    // source.
    CLumTexture* l_pSecond = GetTexture("stone_b", "TEX_Stone");
    ASSERT_NE(l_pFirst, nullptr);
    ASSERT_NE(l_pSecond, nullptr);
    EXPECT_NE(l_pFirst, l_pSecond);
    CLumTextureBasic* l_pBasic = l_pFirst->Basic();
    ASSERT_NE(l_pBasic, nullptr);
    EXPECT_EQ(l_pSecond->Basic(), l_pBasic);
    // The name belongs to the shared basic texture, so the second handle reports the name that
    // created it, not the one it was asked for.
    EXPECT_STREQ(l_pSecond->GetName(), "stone_a");
    EXPECT_EQ(GetTextureRegistry().Num(), m_nRegistered + 1);
    EXPECT_GE(GetPendingTextures().IndexOf(l_pBasic), 0);

    // The name alone finds the basic texture only when no source is given.
    EXPECT_EQ(FindTexture("stone_a", nullptr), l_pBasic);
    EXPECT_EQ(FindTexture("stone_b", nullptr), nullptr);

    CLumTexture::Release(l_pFirst);
    // The second handle still refers to the basic texture, so the first release must not
    // unregister it.
    EXPECT_EQ(GetTextureRegistry().Num(), m_nRegistered + 1);
    CLumTexture::Release(l_pSecond);
    EXPECT_EQ(FindTexture(nullptr, "tex_stone"), nullptr);
    // The texture was never loaded, so its last release also has to take it off the pending list,
    // which would otherwise keep a dangling pointer.
    EXPECT_EQ(GetPendingTextures().Num(), 0);
}

TEST_F(TextureTest, ContentNamesMustBePlainAndFit)
{
    // Path parts, a drive prefix and the empty name are refused. The fourth name has 32
    // characters, one more than a name may have.
    for (const char* l_pName : {"../up", "dir/x", "c:x", "a_name_of_thirty_two_characters_", ""}) {
        SCOPED_TRACE(l_pName);
        EXPECT_EQ(GetTexture(l_pName, nullptr), nullptr);
    }
    // A source may be one character longer than a texture name.
    const char* l_pLongSource = "a_source_of_thirty_two_character";
    // Without a source the same 32 characters have to serve as the name, and there they are one
    // too many.
    EXPECT_EQ(GetTexture(l_pLongSource, nullptr), nullptr);
    CLumTexture* l_pHandle = GetTexture("short", l_pLongSource);
    ASSERT_NE(l_pHandle, nullptr);
    EXPECT_STREQ(l_pHandle->Basic()->GetSourceName(), l_pLongSource);
    CLumTexture::Release(l_pHandle);
    int32_t l_aValues[16] = {};
    // The name is acceptable here, so the refusal comes from the 16 palette values.
    EXPECT_EQ(FindOrCreateTexture("pal", nullptr, "pal", l_aValues, 16), nullptr);
}

TEST_F(TextureTest, LastReleaseDeletesTheGLNamesAndAHeldHandleSurvives)
{
    qdv::test::GLRecorder l_recorder;
    CLumTexture* l_pHandle = GetTexture("tiles", nullptr);
    CLumTexture* l_pOther = GetTexture("tiles", nullptr);
    CLumTextureBasic* l_pBasic = l_pHandle->Basic();
    // Two made-up GL names stand for an uploaded texture of two tiles, so no image or GL context
    // is needed. The test never frees the array itself.
    l_pBasic->m_nNumX = 2;
    l_pBasic->m_pGLNames = new int32_t[2]{7, 9};
    l_pBasic->m_nCurrentGLName = 7;

    // Tiles select their names; binding binds the selected one on the 2D target.
    l_pOther->Bind(1);
    // Tile 1 selects the second name, 9. The selection was made through the other handle and shows
    // here because both share the basic texture.
    EXPECT_EQ(GetTextureGLName(l_pHandle), 9);
    l_pOther->Bind(5);
    // Tile 5 is outside the two names, so the selection stays at 9, yet the bind call is still
    // issued.
    EXPECT_EQ(GetTextureGLName(l_pHandle), 9);
    ASSERT_EQ(l_recorder.CallsOf("glBindTexture").size(), 2u);
    EXPECT_EQ(l_recorder.CallsOf("glBindTexture")[0].m_sText, "glBindTexture(3553, 9)");

    // A safe pointer keeps the handle alive through a release.
    SafePointer<CLumTexture> l_hold(l_pHandle);
    CLumTexture::Release(l_pHandle);
    // The release had no lasting effect on the held handle, which is why it is released again once
    // the safe pointer has let go.
    EXPECT_EQ(l_hold.Get(), l_pHandle);
    l_hold.Assign(nullptr);
    CLumTexture::Release(l_pHandle);
    // The first handle is gone, but the other one still keeps the basic texture and its GL names.
    EXPECT_TRUE(l_recorder.CallsOf("glDeleteTextures").empty());

    CLumTexture::Release(l_pOther);
    const std::vector<qdv::test::GLCall> l_deleted = l_recorder.CallsOf("glDeleteTextures");
    ASSERT_EQ(l_deleted.size(), 1u);
    // The first argument is the count: both names go in a single call.
    EXPECT_EQ(l_deleted[0].m_args[0], 2.0);
}

TEST_F(TextureTest, HandlesWithoutABasicTextureAnswerNeutrally)
{
    qdv::test::GLRecorder l_recorder;
    CLumTexture* l_pEmpty = GetEmptyTexture();
    CLumTexture l_plain;
    EXPECT_TRUE(IsEmptyTexture(l_pEmpty));
    // The empty texture also has no image, but it is a deliberate choice and so does not count as
    // missing, unlike a plain handle.
    EXPECT_FALSE(l_pEmpty->IsMissing());
    EXPECT_TRUE(l_plain.IsMissing());
    EXPECT_EQ(l_plain.GetName(), nullptr);
    EXPECT_EQ(l_plain.GetWidth(), 0);
    EXPECT_EQ(l_plain.GetCompressedFormat(), 7);
    EXPECT_FALSE(l_plain.DisableDistortion());
    EXPECT_EQ(GetTextureGLName(l_pEmpty), 0);
    EXPECT_FALSE(ApplyTextureInfoLine(&l_plain, "numx 2"));
    EXPECT_EQ(RetargetTexture(&l_plain, nullptr, "x", nullptr, nullptr, 0), 0);
    l_pEmpty->Bind();
    ASSERT_EQ(l_recorder.CallsOf("glBindTexture").size(), 1u);
    EXPECT_EQ(l_recorder.CallsOf("glBindTexture")[0].m_args[1], 0.0);
    ReleaseEmptyTexture();
}

// One texture-info line at a time on a fresh texture; each row checks what the
// line left.
TEST_F(TextureTest, TextureInfoKeywords)
{
    struct Row {
        std::vector<const char*> m_lines;
        std::function<bool(CLumTextureBasic&)> m_check;
    };
    // The lines of a row are applied in order to the same texture. Leading blanks and the case of
    // a keyword do not matter. A numy of 70000 leaves 4464, which is 70000 - 65536, because the
    // value is kept in 16 bits.
    const Row l_aRows[] = {
        {{"downsamplemin 2", "downsamplemax 1", "mipmap 0"},
         [](CLumTextureBasic& t) {
             // The minimum also becomes the requested level, and a maximum below the minimum is
             // stored as given.
             return t.m_nRequestedLevel == 2 && t.m_nDownsampleMin == 2 && t.m_nDownsampleMax == 1 && !t.m_bMipmap;
         }},
        {{"proceduretype water"},
         [](CLumTextureBasic& t) {
             return t.m_pController != nullptr && dynamic_cast<WaterTextureController*>(t.m_pController) != nullptr;
         }},
        {{"proceduretype cycle", "proceduretype Water"},
         [](CLumTextureBasic& t) { return t.m_pController == nullptr; }},
        {{"proceduretype wave", "proceduretype"},
         [](CLumTextureBasic& t) {
             // A bare keyword keeps the controller set by the line before. In the row above, the
             // unmatched value Water, with a capital, leaves no controller at all.
             return t.m_pController != nullptr && dynamic_cast<WaveTextureController*>(t.m_pController) != nullptr;
         }},
        {{"envmaptexture NULL"},
         [](CLumTextureBasic& t) { return !t.m_bIsEnvironmentMapped && t.m_pController == nullptr; }},
        {{"  NUMX 4", "numy 70000", "clamp"},
         [](CLumTextureBasic& t) { return t.m_nNumX == 4 && t.m_nNumY == 4464 && t.m_nClamp == 0; }},
        {{"filter FALSE", "cube true", "isbumpmap maybe", "temporary 1"},
         [](CLumTextureBasic& t) { return !t.m_bFilter && t.m_bCube && !t.m_bIsBumpMap && t.m_bTemporary; }},
        {{"gamma 2.2", "alphamean 0.5", "bumpmapscaling"},
         [](CLumTextureBasic& t) {
             return std::abs(t.m_fGamma - 2.2f) < 1e-6f && t.m_fAlphaMean == 0.5f && t.m_fBumpMapScaling == 1.0f;
         }},
        {{"specularcolor 0.5 0.25 2"},
         [](CLumTextureBasic& t) {
             return t.m_specularColor.x == 0.5f && t.m_specularColor.y == 0.25f && t.m_specularColor.z == 2.0f;
         }},
        {{"numchars TRUE", "fontheight 0.125", "cols 16", "isdoublebyte false"},
         [](CLumTextureBasic& t) {
             return t.m_pFontInfo != nullptr && t.m_pFontInfo->numchars == 1 && t.m_pFontInfo->fontheight == 0.125f &&
                    t.m_pFontInfo->cols == 16 && t.m_pFontInfo->isdoublebyte == 0;
         }},
        // A keyword is a whole word: a longer word is another keyword.
        {{"numxy 3", "gammas 3"}, [](CLumTextureBasic& t) { return t.m_nNumX == 1 && t.m_fGamma == 1.0f; }},
    };
    for (size_t i = 0; i < std::size(l_aRows); ++i) {
        SCOPED_TRACE(l_aRows[i].m_lines[0]);
        CLumTexture* l_pHandle = GetTexture(("txi_row" + std::to_string(i)).c_str(), nullptr);
        ASSERT_NE(l_pHandle, nullptr);
        for (const char* l_pLine : l_aRows[i].m_lines) {
            // True is expected for unknown keywords such as numxy as well, so the result does not
            // tell whether a line changed anything.
            EXPECT_TRUE(ApplyTextureInfoLine(l_pHandle, l_pLine));
        }
        EXPECT_TRUE(l_aRows[i].m_check(*l_pHandle->Basic()));
        CLumTexture::Release(l_pHandle);
    }
}

TEST_F(TextureTest, TextureInfoFileReadsListsAndDropsAnEmptyFontInfo)
{
    std::string l_sFont = "downsamplemin 2\n"
                          "upperleftcoords 2\n"
                          "0 1 0\n"
                          "0.5 1 0\n"
                          "dbmapping\n"
                          "3\n"
                          "4\n"
                          "endlist\n"
                          "lowerrightcoords 2 x\n";
    // Two raw vectors of three floats, 24 bytes in all. The second vector starts at the fourth
    // float, so its x is 1.0.
    const float l_aRaw[6] = {0.5f, 0.5f, 0.0f, 1.0f, 0.5f, 0.0f};
    // The length is passed explicitly because the floats contain zero bytes, which would end a C
    // string early.
    l_sFont.append(reinterpret_cast<const char*>(l_aRaw), sizeof(l_aRaw));
    // This keyword is read correctly only if the parser resumes exactly after the 24 raw bytes.
    l_sFont += "\ndownsamplemax 4\n";
    ASSERT_TRUE(m_install.WriteFile("font.txi", l_sFont));
    ASSERT_TRUE(m_install.WriteFile("plain.txi", "numx 2\r\n\tnumy 3\r\n"));
    // Larger than the rest of the text: refused, nothing read past the end.
    ASSERT_TRUE(m_install.WriteFile("short.txi", "upperleftcoords 100 x\n0 0 0\n"));

    CLumTexture* l_pFont = GetTexture("font", nullptr);
    CLumTexture* l_pPlain = GetTexture("plain", nullptr);
    CLumTexture* l_pShort = GetTexture("short", nullptr);
    CLumTexture* l_pNone = GetTexture("no_info", nullptr);

    const CLumFontInfo* l_pInfo = l_pFont->GetFontInfo();
    ASSERT_NE(l_pInfo, nullptr);
    ASSERT_EQ(l_pInfo->upperleftcoords.Num(), 2);
    EXPECT_EQ(l_pInfo->upperleftcoords[1].x, 0.5f);
    // This list gives no count in the file, so endlist is what ends it at two entries.
    ASSERT_EQ(l_pInfo->dbmapping.Num(), 2);
    EXPECT_EQ(l_pInfo->dbmapping[1], 4);
    ASSERT_EQ(l_pInfo->lowerrightcoords.Num(), 2);
    EXPECT_EQ(l_pInfo->lowerrightcoords[1].x, 1.0f);
    EXPECT_EQ(l_pFont->Basic()->m_nRequestedLevel, 2);
    EXPECT_EQ(l_pFont->Basic()->m_nDownsampleMax, 4);

    // The file has text but no font keyword, so the font info is dropped.
    EXPECT_EQ(l_pPlain->GetFontInfo(), nullptr);
    EXPECT_EQ(l_pPlain->GetNumX(), 2);
    EXPECT_EQ(l_pPlain->GetNumY(), 3);
    // One hundred raw vectors would need 1200 bytes, far more than the file holds. The list stays
    // empty and the font info goes with it.
    EXPECT_EQ(l_pShort->GetFontInfo(), nullptr);
    // Without any texture-info text the empty font info stays.
    EXPECT_NE(l_pNone->GetFontInfo(), nullptr);

    for (CLumTexture* l_p : {l_pFont, l_pPlain, l_pShort, l_pNone}) {
        CLumTexture::Release(l_p);
    }
}

TEST_F(TextureTest, PaletteSelectionMovesTheTextureAndRetargetSwapsSources)
{
    CLumTexture* l_pHandle = GetTexture("armour", nullptr);
    CLumTextureBasic* l_pBasic = l_pHandle->Basic();
    const int32_t l_aValues[2] = {3, 5};
    ApplyPaletteSelection(l_pHandle, "armour_plt", l_aValues, 2);
    // The hash now comes from the palette name and its values, so the texture is found under those
    // and no longer under its old source.
    EXPECT_EQ(l_pBasic->GetHash(), TextureNameHash("armour_plt", 2, l_aValues));
    EXPECT_EQ(FindTexture(nullptr, "armour_plt", l_aValues, 2), l_pBasic);
    // The number of values is part of the identity: the same name with only the first value does
    // not match.
    EXPECT_EQ(FindTexture(nullptr, "armour_plt", l_aValues, 1), nullptr);
    EXPECT_EQ(FindTexture(nullptr, "armour"), nullptr);
    EXPECT_EQ(l_pBasic->m_nBytesPerPixel, 4);
    const List<CLumTextureBasic*>& r_registry = GetTextureRegistry();
    for (int32_t i = 1; i < r_registry.Num(); ++i) {
        // The new hash has to move the texture to its sorted place. Equal hashes may be
        // neighbours, hence less or equal.
        EXPECT_LE(r_registry[i - 1]->GetHash(), r_registry[i]->GetHash());
    }

    // A new source under the same name: the handle moves and the old basic
    // texture goes.
    EXPECT_EQ(RetargetTexture(l_pHandle, "armour", "armour_b", nullptr, nullptr, 0), 1);
    EXPECT_STREQ(l_pHandle->Basic()->GetSourceName(), "armour_b");
    EXPECT_EQ(FindTexture(nullptr, "armour_plt", l_aValues, 2), nullptr);
    // The given name differs from the texture's own name, armour, so nothing is retargeted.
    EXPECT_EQ(RetargetTexture(l_pHandle, "other", "armour_c", nullptr, nullptr, 0), 0);
    CLumTextureBasic* l_pRetargeted = l_pHandle->Basic();
    EXPECT_EQ(RetargetTexture(l_pHandle, nullptr, "../armour_d", nullptr, nullptr, 0), 0);
    // A refused source must leave the handle on the basic texture it had.
    EXPECT_EQ(l_pHandle->Basic(), l_pRetargeted);
    CLumTexture::Release(l_pHandle);
}

TEST_F(TextureTest, TextureInfoNumbersIgnoreTheProcessLocale)
{
    // Copied into a string because a later setlocale call may overwrite the text the returned
    // pointer refers to.
    const std::string l_sBefore = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "no decimal-comma locale";
    }
    CLumTexture* l_pHandle = GetTexture("locale", nullptr);
    // With a decimal comma in force, a parser that follows the locale would stop at the point and
    // read 2.
    ApplyTextureInfoLine(l_pHandle, "gamma 2.5");
    ApplyTextureInfoLine(l_pHandle, "specularcolor +0.5 1e-1 -2");
    // Restored before the checks so that the changed locale does not reach other tests.
    std::setlocale(LC_NUMERIC, l_sBefore.c_str());
    EXPECT_EQ(l_pHandle->Basic()->m_fGamma, 2.5f);
    EXPECT_EQ(l_pHandle->GetSpecularColor().x, 0.5f);
    EXPECT_EQ(l_pHandle->GetSpecularColor().y, 0.1f);
    EXPECT_EQ(l_pHandle->GetSpecularColor().z, -2.0f);
    CLumTexture::Release(l_pHandle);
}

// glIsTexture of the probe: names 2 and 4 are in use.
GLboolean NamesTwoAndFourInUse(GLuint a_nName) { return a_nName == 2 || a_nName == 4 ? GL_TRUE : GL_FALSE; }

TEST_F(TextureTest, FreeNameProbingSkipsNamesInUse)
{
    qdv::gl::Dispatch* l_pBefore = &qdv::gl::GL();
    // A copy of the active table with one entry replaced, so all other GL calls behave as before.
    qdv::gl::Dispatch l_table = *l_pBefore;
    l_table.glIsTexture = &NamesTwoAndFourInUse;
    qdv::gl::SetActiveDispatch(&l_table);
    int32_t l_aNames[3] = {};
    EXPECT_TRUE(FindFreeTextureNames(3, l_aNames));
    // Name 2 is in use, so the first result is 3. Then 4 is skipped, which gives 5 and 6.
    EXPECT_EQ(l_aNames[0], 3);
    EXPECT_EQ(l_aNames[1], 5);
    EXPECT_EQ(l_aNames[2], 6);
    // Asking for no names counts as a failure.
    EXPECT_FALSE(FindFreeTextureNames(0, l_aNames));
    // The substitute table is a local variable and must not stay active after the test. Null is
    // passed when the driver's own table was active before, otherwise the earlier table is set
    // again.
    qdv::gl::SetActiveDispatch(l_pBefore == &qdv::gl::DriverDispatch() ? nullptr : l_pBefore);
}

}  // namespace
