/*
 * Checks how a material turns texture names and their .txi lines into slots, a blend mode and a
 * decal flag, and how these act on drawing. SetTextures fills up to four slots by name, and the
 * first texture's info lines add bump, bumpy-shiny, environment and replacement maps, which later
 * queries and Bind may drop or prefer. GL effects are read from a call recorder, and load results
 * are imitated by setting fields on the basic texture behind a slot. Textures are counted in a
 * process-wide registry, so the fixture compares its size before and after each test.
 */
#include "lumarin/material.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lumarin/bumpyshiny.h"
#include "lumarin/glcaps.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/lumhost.h"
#include "lumarin/mdlnode.h"
#include "lumarin/texturecontroller.h"
#include "testsupport/glrecorder.h"
#include "testsupport/tempinstall.h"

namespace {

// Every extension the NV texture-shader path needs.
constexpr const char* kTextureShaderExtensions = "GL_EXT_bgra GL_ARB_multitexture GL_NV_register_combiners "
                                                 "GL_EXT_texture_cube_map GL_NV_vertex_program GL_NV_texture_shader";

// Gives each test a temporary install to hold its info files and its error log.
class MaterialTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetLumErrorLogPath(m_install.Path("LM_ERROR.LOG"));
        ResetGLCapabilities();
        // The registry is shared by the whole process and may already hold entries, so tests
        // compare against this number and not against zero.
        m_nRegistered = GetTextureRegistry().Num();
    }
    void TearDown() override
    {
        // Whatever a test's materials held went with them.
        EXPECT_EQ(GetTextureRegistry().Num(), m_nRegistered);
        // The settings from here on are process-wide and would otherwise carry over into the next
        // test.
        ResetGLCapabilities();
        DisableBumpyShiny();
        SetBumpyShinyFlag(1);
        SetLumHostKind(LumHostKind::kEditor);
        // The materials that used the empty texture are gone by now. It does not count in the
        // registry, so the check above holds while it still exists.
        ReleaseEmptyTexture();
    }
    // Takes the texture name without its extension. It has to run before SetTextures, which is
    // when the info is read.
    void WriteInfo(const std::string& a_sName, const std::string& a_sText)
    {
        ASSERT_TRUE(m_install.WriteFile(a_sName + ".txi", a_sText));
    }
    // Gives an empty string for a null texture or a null name, so a comparison fails with a
    // message instead of building a string from null.
    static std::string NameOf(CLumTexture* a_pTexture)
    {
        const char* l_pName = a_pTexture != nullptr ? a_pTexture->GetName() : nullptr;
        return l_pName != nullptr ? l_pName : "";
    }

    qdv::test::TempInstall m_install;
    // Registry size before the test, the base for the counts expected in the tests and in
    // TearDown.
    int32_t m_nRegistered = 0;
};

TEST_F(MaterialTest, AdditiveBlendingTurnsDepthWritesOffUntilTheNextOtherMode)
{
    WriteInfo("glow", "blending additive\n");
    Material l_glow;
    l_glow.SetTextures("glow", nullptr, nullptr, nullptr);
    Material l_plain;
    l_plain.SetTextures("plain", nullptr, nullptr, nullptr);

    // The recorder starts once both materials are set up, so the calls it holds come from the two
    // SetBlending calls.
    qdv::test::GLRecorder l_recorder;
    // The additive material has to go first: its glDepthMask(0) is what the plain material's
    // glDepthMask(1) then undoes.
    l_glow.SetBlending();
    l_plain.SetBlending();
    const std::vector<qdv::test::GLCall> l_blends = l_recorder.CallsOf("glBlendFunc");
    const std::vector<qdv::test::GLCall> l_masks = l_recorder.CallsOf("glDepthMask");
    ASSERT_EQ(l_blends.size(), 2u);
    EXPECT_EQ(l_blends[0].m_args, (std::vector<double>{GL_SRC_ALPHA, GL_ONE}));
    EXPECT_EQ(l_blends[1].m_args, (std::vector<double>{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}));
    ASSERT_EQ(l_masks.size(), 2u);
    EXPECT_EQ(l_masks[0].m_args[0], 0.0);
    EXPECT_EQ(l_masks[1].m_args[0], 1.0);
}

// Lines applied in order to a new material; each row says what the mode and decal flag become.
TEST_F(MaterialTest, BlendingAndDecalLines)
{
    struct Row {
        std::vector<const char*> m_lines;
        // Blend codes of the material, not GL constants. A new material has 0 and 1, which the
        // test above sees sent as GL_SRC_ALPHA and GL_ONE_MINUS_SRC_ALPHA; additive changes the
        // destination to 2, sent as GL_ONE.
        int8_t m_nSource;
        int8_t m_nDestination;
        uint8_t m_nDecal;
    };
    // Keywords match in any case and after leading blanks, but need a separator, so
    // "blendingadditive" and "decals 1" do nothing. The blending value is case-sensitive:
    // "Additive" leaves 0 and 1. The decal value is not, so "TRUE" and "False" both count.
    const Row l_aRows[] = {
        {{"BLENDING additive"}, 0, 2, 0},
        {{"\t  Blending additive\r\n"}, 0, 2, 0},
        {{"blending Additive"}, 0, 1, 0},
        {{"blending punchthrough"}, 2, 3, 0},
        {{"blending additive", "blending default"}, 0, 2, 0},
        {{"blendingadditive", "blending"}, 0, 1, 0},
        {{"decal true"}, 0, 1, 1},
        {{"DECAL 1", "decal maybe"}, 0, 1, 1},
        {{"decal TRUE", "decal False"}, 0, 1, 0},
        {{"decal 1", "decal 0"}, 0, 1, 0},
        {{"decal yes"}, 0, 1, 0},
        {{"decals 1"}, 0, 1, 0},
    };
    for (const Row& r_row : l_aRows) {
        SCOPED_TRACE(r_row.m_lines[0]);
        Material l_material;
        // The lines go to one material, so a second line shows whether it replaces the first one's
        // result. "decal 0" clears the flag, while the unknown "decal maybe" and "blending
        // default" leave what was set.
        for (const char* l_pLine : r_row.m_lines) {
            l_material.ParseTextureInfoLine(l_pLine);
        }
        EXPECT_EQ(l_material.m_nBlendSource, r_row.m_nSource);
        EXPECT_EQ(l_material.m_nBlendDestination, r_row.m_nDestination);
        EXPECT_EQ(l_material.m_nDecal, r_row.m_nDecal);
    }
}

TEST_F(MaterialTest, TextureInfoMapsFillTheirSlotsAndANullEnvironmentMapStillMarksTheDiffuseTexture)
{
    // The text mixes upper case, leading blanks, a trailing extra word and NULL values. Its last
    // line has a keyword without a value, which must not clear the slot filled by the first line.
    WriteInfo("stone", "bumpmaptexture stone_bump\n"
                       "  BUMPYSHINYTEXTURE NULL\n"
                       "envmaptexture NULL\n"
                       "\tbumpreplacementtexture stone_flat extra\r\n"
                       "bumpmaptexture\n");
    WriteInfo("metal", "envmaptexture metal_env\n"
                       "bumpyshinytexture a_map_name_longer_than_thirty_one_characters\n");
    Material l_stone;
    // A real name, the word NULL and a null pointer: the last two both end as the shared empty
    // texture.
    l_stone.SetTextures("stone", "stone_detail", "NULL", nullptr);
    EXPECT_EQ(NameOf(l_stone.GetSlot(Material::kDiffuse)), "stone");
    EXPECT_EQ(NameOf(l_stone.GetSlot(1)), "stone_detail");
    EXPECT_TRUE(IsEmptyTexture(l_stone.GetSlot(2)));
    EXPECT_TRUE(IsEmptyTexture(l_stone.GetSlot(3)));
    EXPECT_EQ(NameOf(l_stone.GetSlot(Material::kBumpMap)), "stone_bump");
    // Map slots differ from the four name slots here: without a texture they hold null and not the
    // empty texture, so a caller has to check them before use.
    EXPECT_EQ(l_stone.GetSlot(Material::kBumpyShiny), nullptr);
    EXPECT_EQ(l_stone.GetSlot(Material::kEnvironmentMap), nullptr);
    EXPECT_FALSE(l_stone.HasEnvironmentMap());
    EXPECT_EQ(NameOf(l_stone.GetSlot(Material::kBumpReplacement)), "stone_flat");
    EXPECT_TRUE(l_stone.GetSlot(Material::kDiffuse)->IsEnvironmentMapped());
    // The parsed map names are null again once SetTextures returns, so what a material has must be
    // read from its slots.
    EXPECT_EQ(l_stone.m_pBumpMapName, nullptr);
    EXPECT_EQ(l_stone.m_pEnvironmentMapName, nullptr);

    Material l_metal;
    l_metal.SetTextures("metal", nullptr, nullptr, nullptr);
    EXPECT_TRUE(l_metal.HasEnvironmentMap());
    EXPECT_EQ(NameOf(l_metal.GetSlot(Material::kEnvironmentMap)), "metal_env");
    EXPECT_TRUE(l_metal.GetSlot(Material::kDiffuse)->IsEnvironmentMapped());
    // The mark belongs to the texture the reflection is drawn on, not to the map itself.
    EXPECT_FALSE(l_metal.GetSlot(Material::kEnvironmentMap)->IsEnvironmentMapped());
    // Map names keep their first 31 characters.
    EXPECT_EQ(NameOf(l_metal.GetSlot(Material::kBumpyShiny)), "a_map_name_longer_than_thirty_o");
}

TEST_F(MaterialTest, AnEmptyFirstNameReadsNoTextureInfoAndGivesTheEmptyTexture)
{
    // This file is there as a trap: if it were read, the material would turn additive, get the
    // decal flag and gain a bump map.
    WriteInfo("NULL", "blending additive\ndecal 1\nbumpmaptexture bump\n");
    for (const char* l_pName : {"NULL", "", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(l_pName != nullptr ? l_pName : "(null)");
        Material l_material;
        l_material.SetTextures(l_pName, nullptr, nullptr, nullptr);
        EXPECT_TRUE(IsEmptyTexture(l_material.GetSlot(Material::kDiffuse)));
        // The destination that a new material starts with, so no blending line was applied.
        EXPECT_EQ(l_material.m_nBlendDestination, Material::kBlendOneMinusSourceAlpha);
        EXPECT_EQ(l_material.m_nDecal, 0);
        EXPECT_EQ(l_material.GetSlot(Material::kBumpMap), nullptr);
        // The empty texture is shared and not counted, so the registry must not grow.
        EXPECT_EQ(GetTextureRegistry().Num(), m_nRegistered);
    }
    // "null" is a name like any other.
    Material l_lower;
    l_lower.SetTextures("null", nullptr, nullptr, nullptr);
    EXPECT_FALSE(IsEmptyTexture(l_lower.GetSlot(Material::kDiffuse)));
}

TEST_F(MaterialTest, MapQueriesDropTexturesThatTurnOutToBeNoMaps)
{
    WriteInfo("wall", "bumpmaptexture wall_bump\nbumpyshinytexture wall_cube\n");
    // Makes the second texture a cube map, which HasEnvironmentCube asks for below.
    WriteInfo("wall_cube", "cube 1\n");
    Material l_material;
    l_material.SetTextures("wall", nullptr, nullptr, nullptr);
    // A raw pointer that is good only while the slot holds the texture; it must not be used after
    // the query that drops it.
    CLumTextureBasic* l_pBump = l_material.GetSlot(Material::kBumpMap)->Basic();
    ASSERT_NE(l_pBump, nullptr);

    // Not loaded yet: it may still be one.
    EXPECT_TRUE(l_material.HasBumpMap());
    l_pBump->m_bLoaded = true;
    l_pBump->m_bIsBumpMap = true;
    l_pBump->m_nBytesPerPixel = 1;
    EXPECT_TRUE(l_material.HasBumpMap());
    // The texture still calls itself a bump map, but 3 bytes per pixel where 1 passed is enough to
    // rule it out.
    l_pBump->m_nBytesPerPixel = 3;
    EXPECT_FALSE(l_material.HasBumpMap());
    EXPECT_EQ(l_material.GetSlot(Material::kBumpMap), nullptr);
    // Asked again with the slot already empty: the query has to answer false without touching a
    // texture.
    EXPECT_FALSE(l_material.HasBumpMap());
    // The dropped texture left the registry too, since the slot was its last holder.
    EXPECT_EQ(FindTexture(nullptr, "wall_bump"), nullptr);

    EXPECT_TRUE(l_material.HasEnvironmentCube());
    // Clearing the flag imitates a texture that turned out to be no cube. The query then empties
    // the slot, just as the bump query did.
    l_material.GetSlot(Material::kBumpyShiny)->Basic()->m_bCube = false;
    EXPECT_FALSE(l_material.HasEnvironmentCube());
    EXPECT_EQ(l_material.GetSlot(Material::kBumpyShiny), nullptr);
    EXPECT_FALSE(l_material.HasEnvironmentCube());
}

TEST_F(MaterialTest, BindReplacesAMissingDiffuseTextureAndPrefersTheBumpReplacement)
{
    WriteInfo("lava", "bumpreplacementtexture lava_flat\n");
    Material l_gone;
    l_gone.SetTextures("gone", nullptr, nullptr, nullptr);
    CLumTextureBasic* l_pGone = l_gone.GetSlot(Material::kDiffuse)->Basic();
    l_pGone->m_bLoaded = true;
    l_pGone->m_bMissing = true;
    // A GL name is set although the texture is missing, so binding 0 below shows that the missing
    // flag outweighs it.
    l_pGone->m_nCurrentGLName = 12;
    Material l_lava;
    l_lava.SetTextures("lava", nullptr, nullptr, nullptr);
    // The two names differ so that the result can be told apart from what was bound.
    l_lava.GetSlot(Material::kDiffuse)->Basic()->m_nCurrentGLName = 5;
    l_lava.GetSlot(Material::kBumpReplacement)->Basic()->m_nCurrentGLName = 9;
    // A material whose textures were never set draws untextured too.
    Material l_unset;

    qdv::test::GLRecorder l_recorder;
    EXPECT_EQ(l_gone.Bind(), 0);
    EXPECT_TRUE(IsEmptyTexture(l_gone.GetSlot(Material::kDiffuse)));
    // Replacing the missing texture with the empty one also released it.
    EXPECT_EQ(FindTexture(nullptr, "gone"), nullptr);
    // Bind returns the diffuse texture's 5 although it binds the replacement's 9, as the recorded
    // calls below show. A caller must not take the result for the bound name.
    EXPECT_EQ(l_lava.Bind(), 5);
    EXPECT_EQ(l_lava.GetGLName(), 5);
    EXPECT_EQ(l_unset.Bind(), 0);
    const std::vector<qdv::test::GLCall> l_binds = l_recorder.CallsOf("glBindTexture");
    ASSERT_EQ(l_binds.size(), 3u);
    EXPECT_EQ(l_binds[0].m_sText, "glBindTexture(3553, 0)");
    EXPECT_EQ(l_binds[1].m_sText, "glBindTexture(3553, 9)");
    EXPECT_EQ(l_binds[2].m_sText, "glBindTexture(3553, 0)");
}

// A bump-mapped material over an animated diffuse texture: what Bind does to the distortion and
// the bumpy-shiny flag.
TEST_F(MaterialTest, BindSwitchesDistortionOnTheTextureShaderPath)
{
    // The procedure type gives the diffuse texture its controller, and the bump map is the other
    // part this case needs.
    WriteInfo("water", "proceduretype water\nbumpmaptexture water_bump\n");
    struct Row {
        const char* m_pName;
        bool m_bTextureShader;
        LumHostKind m_eHost;
        // Both expected values use -1 for "not touched", because the loop seeds the two fields
        // with -1.
        int32_t m_nDistort;
        int m_nFlag;
    };
    // Without the extensions Bind changes neither field. With them it switches on one and turns
    // the other off: distortion in the editor (1 and 0), the bumpy-shiny flag in the client (0 and
    // 1).
    const Row l_aRows[] = {
        {"no texture shader", false, LumHostKind::kClient, -1, -1},
        {"editor", true, LumHostKind::kEditor, 1, 0},
        {"client with the enable", true, LumHostKind::kClient, 0, 1},
    };
    for (const Row& r_row : l_aRows) {
        SCOPED_TRACE(r_row.m_pName);
        // Detection results outlast a row, so each row starts from reset capabilities.
        ResetGLCapabilities();
        {
            // This recorder feeds the extension string to the detection. The inner scope ends it
            // before the recorder around Bind starts.
            qdv::test::GLRecorder l_recorder;
            l_recorder.SetString(GL_EXTENSIONS, r_row.m_bTextureShader ? kTextureShaderExtensions : "GL_EXT_bgra");
            DetectGLExtensions();
        }
        SetLumHostKind(r_row.m_eHost);
        EnableBumpyShiny();
        // Seeded after the enable, so that another value found at the end is not left over from
        // setting up.
        SetBumpyShinyFlag(-1);
        Material l_material;
        l_material.SetTextures("water", nullptr, nullptr, nullptr);
        TextureController* l_pController = l_material.GetSlot(Material::kDiffuse)->Basic()->m_pController;
        ASSERT_NE(l_pController, nullptr);
        // Seeded after SetTextures, which creates the controller, and before Bind, whose effect is
        // measured.
        l_pController->m_nDistort = -1;
        qdv::test::GLRecorder l_recorder;
        l_material.Bind();
        EXPECT_EQ(l_pController->m_nDistort, r_row.m_nDistort);
        EXPECT_EQ(GetBumpyShinyFlag(), r_row.m_nFlag);
        // Turned off again for each row, so that the next one starts from the same state.
        DisableBumpyShiny();
    }
}

TEST_F(MaterialTest, SetTextureSourceAndSetTextureRepointTheDiffuseTexture)
{
    Material l_armour;
    l_armour.SetTextures("armour", nullptr, nullptr, nullptr);
    // With a null name the texture keeps its own name, and only the source it reads from changes.
    l_armour.SetTextureSource(nullptr, "armour_b");
    EXPECT_STREQ(l_armour.GetSlot(Material::kDiffuse)->Basic()->GetSourceName(), "armour_b");
    EXPECT_EQ(NameOf(l_armour.GetSlot(Material::kDiffuse)), "armour");
    // Once a source is set, a lookup by the plain name no longer finds the texture.
    EXPECT_EQ(FindTexture(nullptr, "armour"), nullptr);

    // An empty diffuse slot takes a new handle only when a source is given.
    Material l_empty;
    l_empty.SetTextures("NULL", nullptr, nullptr, nullptr);
    l_empty.SetTextureSource("cloak", nullptr);
    EXPECT_TRUE(IsEmptyTexture(l_empty.GetSlot(Material::kDiffuse)));
    l_empty.SetTextureSource("cloak", "cloak_src");
    EXPECT_EQ(NameOf(l_empty.GetSlot(Material::kDiffuse)), "cloak");
    EXPECT_STREQ(l_empty.GetSlot(Material::kDiffuse)->Basic()->GetSourceName(), "cloak_src");

    // Palette rows: an empty slot without a fallback stays empty; with one it takes the fallback's
    // texture, which moves to the paletted source with the rows.
    const int32_t l_aRows[2] = {3, 5};
    Material l_body;
    l_body.SetTextures("NULL", nullptr, nullptr, nullptr);
    l_body.SetTexture(nullptr, "body_plt", nullptr, l_aRows, 2);
    EXPECT_TRUE(IsEmptyTexture(l_body.GetSlot(Material::kDiffuse)));
    // Name, source, fallback, rows and count: with the slot empty, "body" supplies the texture and
    // "body_plt" becomes its source.
    l_body.SetTexture(nullptr, "body_plt", "body", l_aRows, 2);
    CLumTextureBasic* l_pBody = l_body.GetSlot(Material::kDiffuse)->Basic();
    ASSERT_NE(l_pBody, nullptr);
    // The lookup needs both the source and the rows, while the texture name below still gives the
    // fallback.
    EXPECT_EQ(FindTexture(nullptr, "body_plt", l_aRows, 2), l_pBody);
    EXPECT_STREQ(l_pBody->GetTextureName(), "body");

    // Without a source the rows go to the texture as it is.
    Material l_helm;
    l_helm.SetTextures("helm", nullptr, nullptr, nullptr);
    // Kept to show that setting rows changes this texture in place and does not swap it for
    // another.
    CLumTextureBasic* l_pHelm = l_helm.GetSlot(Material::kDiffuse)->Basic();
    l_helm.SetTexture(nullptr, nullptr, nullptr, l_aRows, 1);
    EXPECT_EQ(l_helm.GetSlot(Material::kDiffuse)->Basic(), l_pHelm);
    EXPECT_EQ(FindTexture(nullptr, "helm", l_aRows, 1), l_pHelm);
    // The texture is waiting in the pending list after its rows changed; an index of 0 or more
    // means it was found there.
    EXPECT_GE(GetPendingTextures().IndexOf(l_pHelm), 0);
}

TEST_F(MaterialTest, DiffuseTextureOptions)
{
    // This line is what makes ApplyDiffuseAlpha act. The second material has no such line.
    WriteInfo("banner", "useglobalalpha 1\n");
    Material l_banner;
    l_banner.SetTextures("banner", nullptr, nullptr, nullptr);
    Material l_cloth;
    l_cloth.SetTextures("cloth", nullptr, nullptr, nullptr);
    l_cloth.SetDownsampleMax(2);
    EXPECT_EQ(l_cloth.GetSlot(Material::kDiffuse)->Basic()->m_nDownsampleMax, 2);

    // Both materials are asked to apply their alpha, but one call is expected: the one without the
    // option must leave the GL material alone.
    qdv::test::GLRecorder l_recorder;
    l_banner.ApplyDiffuseAlpha(Vector{0.5f, 0.25f, 1.0f}, 0.75f);
    l_cloth.ApplyDiffuseAlpha(Vector{0.5f, 0.25f, 1.0f}, 0.75f);
    const std::vector<qdv::test::GLCall> l_calls = l_recorder.CallsOf("glMaterialfv");
    ASSERT_EQ(l_calls.size(), 1u);
    EXPECT_EQ(l_calls[0].m_args[0], GL_FRONT);
    EXPECT_EQ(l_calls[0].m_args[1], GL_DIFFUSE);
}

TEST_F(MaterialTest, NodesGiveTheirTextureNames)
{
    // The nodes are made by kind and then viewed as their concrete type, which gives access to the
    // texture names.
    MdlNodeTriMesh* l_pMesh = NewMdlNodeOfKind(kMdlNodeTriMesh, "mesh")->AsTriMesh();
    // Names 0 and 3 are filled and 1 is left alone, so the checks show that each name keeps its
    // own slot and does not move up to fill the gap.
    std::strcpy(l_pMesh->m_aTextureNames[0], "hull");
    std::strcpy(l_pMesh->m_aTextureNames[3], "hull_glow");
    MdlNodeEmitter* l_pEmitter = NewMdlNodeOfKind(kMdlNodeEmitter, "sparks")->AsEmitter();
    std::strcpy(l_pEmitter->m_aTexture, "spark");
    MdlNode* l_pPlain = NewMdlNodeOfKind(kMdlNodePlain, "plain");

    Material l_hull;
    l_hull.SetTexturesFromNode(l_pMesh);
    EXPECT_EQ(NameOf(l_hull.GetSlot(0)), "hull");
    EXPECT_TRUE(IsEmptyTexture(l_hull.GetSlot(1)));
    EXPECT_EQ(NameOf(l_hull.GetSlot(3)), "hull_glow");
    Material l_sparks;
    l_sparks.SetTexturesFromNode(l_pEmitter);
    EXPECT_EQ(NameOf(l_sparks.GetSlot(0)), "spark");
    // An emitter has a single texture; the other name slots get the empty one.
    EXPECT_TRUE(IsEmptyTexture(l_sparks.GetSlot(1)));
    Material l_none;
    // Neither a node without textures nor a null node touches the material, so its slot stays null
    // and does not become the empty texture.
    l_none.SetTexturesFromNode(l_pPlain);
    l_none.SetTexturesFromNode(nullptr);
    EXPECT_EQ(l_none.GetSlot(0), nullptr);

    // A material takes names from a node but does not own it, so the test deletes the nodes
    // itself, through the base type.
    for (MdlNode* l_pNode : {static_cast<MdlNode*>(l_pMesh), static_cast<MdlNode*>(l_pEmitter), l_pPlain}) {
        MdlNode::Delete(l_pNode);
    }
}

TEST_F(MaterialTest, DestructionAndNewTexturesReleaseWhatTheSlotsHeld)
{
    WriteInfo("crate", "bumpmaptexture crate_bump\nenvmaptexture crate_env\n"
                       "bumpyshinytexture crate_cube\nbumpreplacementtexture crate_flat\n");
    // On the heap so that the destruction can happen in the middle of the test, with checks after
    // it.
    Material* l_pMaterial = new Material();
    l_pMaterial->SetTextures("crate", "crate_1", "crate_2", "crate_3");
    // Four textures by name plus four maps from the info lines make 8.
    EXPECT_EQ(GetTextureRegistry().Num(), m_nRegistered + 8);
    // Setting the names again lets go of the first four.
    l_pMaterial->SetTextures("barrel", nullptr, nullptr, nullptr);
    EXPECT_EQ(FindTexture(nullptr, "crate"), nullptr);
    EXPECT_EQ(FindTexture(nullptr, "crate_3"), nullptr);
    // "barrel" has no info file, so nothing replaces the maps of "crate" and they stay in their
    // slots. New names alone do not clear old maps.
    EXPECT_NE(FindTexture(nullptr, "crate_bump"), nullptr);
    // A handle someone else holds outlives the material; its basic texture goes with it.
    SafePointer<CLumTexture> l_held(l_pMaterial->GetSlot(Material::kEnvironmentMap));
    delete l_pMaterial;
    // Before the deletion the material held "barrel" and four maps; the environment map held here
    // is the one that remains.
    EXPECT_EQ(GetTextureRegistry().Num(), m_nRegistered + 1);
    // The raw pointer is taken before the holder lets go, because afterwards nothing else would
    // lead to the texture.
    CLumTexture* l_pHeld = l_held.Get();
    ASSERT_NE(l_pHeld, nullptr);
    l_held.Assign(nullptr);
    // Needed for the count in TearDown: the registry still holds this texture until it is released
    // by hand.
    CLumTexture::Release(l_pHeld);
}

}  // namespace
