// Icons build their models from generated frame models whose placeholder quads take the icon's
// textures; captions need the dialog font, armour parts their palette textures in the installation.
#include "guitoolkit/guiicon.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "guitoolkitfixture.h"
#include "lumarin/lumstring.h"
#include "lumarin/texturegroup.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"

namespace guitoolkit_test {
namespace {

// Runs the icon classes against small frame models that the fixture writes into a test
// installation. The set-up writes the font and the frames, a test builds an icon and asks it for
// models, and the static helpers read back what was built: model name, ghosted animation, hanging
// texts and texture groups. GetLargeModel builds a model once and the icon keeps it, while the
// Create calls hand over a new model that the caller must free. The armour test also needs
// OverrideResources, because those icons look up which part files exist.
class GuiIconTest : public GuiToolkitTest {
protected:
    void SetUp() override
    {
        GuiToolkitTest::SetUp();
        WriteDialogFont();
        // These frames have the single placeholder gui_replace01. Plain and coloured icons use
        // them, and composite icons share the 1X1M and 1X1MRNG ones.
        for (const char* l_pName : {"GUI_ICON_2X2L", "GUI_ICON_1X3L", "GUI_ICON_1X3S", "GUI_ICON_1X3R", "GUI_ICON_1X1L",
                                    "GUI_ICON_1X1S", "GUI_ICON_1X1M", "GUI_ICON_1X1MRNG", "GUI_ICON_ARMR1S"}) {
            WriteFrame(l_pName, 1);
        }
        // Three placeholders each: a composite icon fills them with its three textures, the armour
        // frame with up to three parts.
        for (const char* l_pName : {"GUI_ICON_1X3LC", "GUI_ICON_1X3SC", "GUI_ICON_1X3RC", "GUI_ICON_ARMR3L"}) {
            WriteFrame(l_pName, 3);
        }
        WriteFrame("GUI_ICON_ARMR1L", 1);
    }
    // A frame with the placeholders gui_replace01 .. n side by side, the node "icon" at its top
    // left and the state "ghosted".
    void WriteFrame(const std::string& a_sName, int a_nPlaceholders)
    {
        qdv::test::GuiModel l_model;
        l_model.m_sName = a_sName;
        for (int i = 0; i < a_nPlaceholders; ++i) {
            qdv::test::GuiQuad l_quad;
            l_quad.m_sName = "layer" + std::to_string(i + 1);
            // Three placeholders stand at x 0, 10 and 20.
            l_quad.m_fX = 10.0f * static_cast<float>(i);
            l_quad.m_bPlaceholder = true;
            // The name gets its two digits from a fixed 0 and one digit, so the form holds for up
            // to nine placeholders.
            l_quad.m_sPlaceholder = "gui_replace0" + std::to_string(i + 1);
            l_model.m_quads.push_back(l_quad);
        }
        l_model.m_nodes.push_back({"icon", 0.0f, 64.0f, 0.0f});
        l_model.m_states = {"ghosted"};
        // A failed assertion returns from this helper only, so the loops in SetUp carry on with
        // the next frame. Googletest then skips the test body, because SetUp recorded a fatal
        // failure.
        ASSERT_TRUE(qdv::test::WriteGuiModel(m_env.Install(), l_model)) << a_sName;
    }
    // A null model turns into a text, so a comparison fails with a readable message instead of
    // dereferencing null.
    static std::string ModelName(Gob* a_pModel) { return a_pModel != nullptr ? a_pModel->GetModelName() : "(none)"; }
    // A model counts as ghosted when it returns a time for that animation. The model must not be
    // null.
    static bool IsGhosted(Gob* a_pModel) { return a_pModel->GetAnimationTime("ghosted", nullptr, nullptr) != nullptr; }
    // Where a text hangs, relative to the model's node "icon".
    static Vector CaptionOffset(Gob* a_pModel)
    {
        Vector l_vNode{0.0f, 0.0f, 0.0f};
        a_pModel->Update(0.0f);
        a_pModel->GetPartWorldTransform("icon", &l_vNode, nullptr);
        for (CLumObject* l_pObject : AttachedTo(a_pModel)) {
            // Attached objects that are not texts are passed over, and the first text found is the
            // one measured.
            if (Gob* l_pText = GobOf(l_pObject); l_pText != nullptr && l_pText->AsStringGob() != nullptr) {
                l_pText->Update(0.0f);
                return l_pText->GetPosition() - l_vNode;
            }
        }
        // Far from any offset the tests expect, so a missing caption fails their comparisons.
        return Vector{-99.0f, -99.0f, -99.0f};
    }
    // Copies the engine's list into a vector for size, empty and index checks. The pointers stay
    // owned by whoever held them before.
    static std::vector<CLumObject*> AttachedTo(Gob* a_pModel)
    {
        List<CLumObject*> l_list;
        a_pModel->CollectAttached(l_list);
        std::vector<CLumObject*> l_objects;
        for (int32_t i = 0; i < l_list.Num(); ++i) {
            l_objects.push_back(l_list[i]);
        }
        return l_objects;
    }
    // The lookup goes by placeholder and source name, not by model, so a test asks only after the
    // icon has built its model.
    static std::string Group(const char* a_pPlaceholder, const char* a_pSource)
    {
        const char* l_pGroup = GetTextureGroup(a_pPlaceholder, a_pSource);
        return l_pGroup != nullptr ? l_pGroup : "(none)";
    }
};

TEST_F(GuiIconTest, TheLargeModelOfTwoByTwoCarriesTheTextureAndTheCaptionBelowTheIconNode)
{
    CGuiIcon l_icon(CResRef("itm_sword"), 0, 2, 2);
    // The text is set before a model exists, so the caption has to be hung when GetLargeModel
    // builds it. TheCaptionFollowsSetText covers the opposite order.
    l_icon.SetText(CTavString("7"));
    Gob* l_pModel = l_icon.GetLargeModel();
    ASSERT_NE(l_pModel, nullptr);
    EXPECT_EQ(ModelName(l_pModel), "GUI_ICON_2X2L");
    EXPECT_EQ(l_icon.GetLargeModel(), l_pModel) << "kept";
    EXPECT_EQ(Group("gui_replace01", "itm_sword"), "icons");
    const Vector l_vAt = CaptionOffset(l_pModel);
    // The offset grows with the icon's size: 0.16 right and down for one cell by one, 0.32 for two
    // by two.
    EXPECT_NEAR(l_vAt.x, 0.32f, 1e-5f);
    EXPECT_NEAR(l_vAt.y, -0.32f, 1e-5f);
    EXPECT_NEAR(l_vAt.z, 0.1f, 1e-5f);
    EXPECT_EQ(AttachedTo(l_pModel).size(), 1u) << "the icon's own caption, no second text";
    EXPECT_STREQ(l_icon.GetText().CStr(), "7");

    // A copy built for a caller has a caption of its own, which goes with the copy.
    Gob* l_pCopy = l_icon.CreateLargeModel();
    ASSERT_NE(l_pCopy, nullptr);
    ASSERT_EQ(AttachedTo(l_pCopy).size(), 1u);
    EXPECT_NE(AttachedTo(l_pCopy)[0], AttachedTo(l_pModel)[0]);
    // The copy belongs to the caller; l_pModel stays with the icon and must not be deleted here.
    delete l_pCopy;
}

// The model names each kind asks for, by its size and variant.
struct FrameCase {
    // Ends up in the test's name, so it must be unique and made of letters and digits.
    const char* m_pName;
    int m_nKind;
    // Changes the small frame only: a plain 1 by 3 icon gets GUI_ICON_1X3S for 0 and GUI_ICON_1X3R
    // for 1, with the same large frame.
    int32_t m_nVariant;
    const char* m_pLarge;
    const char* m_pSmall;
};
// Googletest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const FrameCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second Test base
// beside the one GuiIconTest already has.
class GuiIconFrames : public GuiIconTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(GuiIconFrames, EachKindBuildsItsFrameModels)
{
    const FrameCase& r_case = GetParam();
    CGuiIcon::ColorTable l_colors{};
    std::unique_ptr<CGuiIcon> l_pIcon;
    // Every kind is built at 1 by 3 cells, so a difference in frame names can come only from the
    // kind and the variant.
    if (r_case.m_nKind == CGuiIcon::KIND_PLAIN) {
        l_pIcon = std::make_unique<CGuiIcon>(CResRef("itm_a"), r_case.m_nVariant, 1, 3);
    } else if (r_case.m_nKind == CGuiIcon::KIND_LAYERED) {
        l_pIcon = std::make_unique<CGuiColoredIcon>(CResRef("itm_a"), 2, l_colors, r_case.m_nVariant, 1, 3);
    } else {
        l_pIcon = std::make_unique<CGuiCompositeIcon>(CResRef("itm_a"), CResRef("itm_b"), CResRef("itm_c"),
                                                      r_case.m_nVariant, 1, 3);
    }
    // The Create calls give the models away, so each goes into a unique_ptr. These are declared
    // after the icon and are therefore freed before it.
    std::unique_ptr<Gob> l_pLarge(l_pIcon->CreateLargeModel());
    std::unique_ptr<Gob> l_pSmall(l_pIcon->CreateSmallModel());
    std::unique_ptr<Gob> l_pMedium(l_pIcon->CreateMediumModel());
    std::unique_ptr<Gob> l_pRange(l_pIcon->CreateRangeModel());
    EXPECT_EQ(ModelName(l_pLarge.get()), r_case.m_pLarge);
    EXPECT_EQ(ModelName(l_pSmall.get()), r_case.m_pSmall);
    // The medium and range frames depend on neither kind nor variant.
    EXPECT_EQ(ModelName(l_pMedium.get()), "GUI_ICON_1X1M");
    EXPECT_EQ(ModelName(l_pRange.get()), "GUI_ICON_1X1MRNG");
    EXPECT_EQ(Group("gui_replace01", "itm_a"), "icons");
    if (r_case.m_nKind == CGuiIcon::KIND_COMPOSITE) {
        EXPECT_EQ(Group("gui_replace02", "itm_b"), "icons");
        EXPECT_EQ(Group("gui_replace03", "itm_c"), "icons");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, GuiIconFrames,
    ::testing::Values(FrameCase{"Plain", CGuiIcon::KIND_PLAIN, 0, "GUI_ICON_1X3L", "GUI_ICON_1X3S"},
                      FrameCase{"PlainOtherVariant", CGuiIcon::KIND_PLAIN, 1, "GUI_ICON_1X3L", "GUI_ICON_1X3R"},
                      FrameCase{"Coloured", CGuiIcon::KIND_LAYERED, 0, "GUI_ICON_1X3L", "GUI_ICON_1X3S"},
                      FrameCase{"Composite", CGuiIcon::KIND_COMPOSITE, 0, "GUI_ICON_1X3LC", "GUI_ICON_1X3SC"},
                      FrameCase{"CompositeOtherVariant", CGuiIcon::KIND_COMPOSITE, 1, "GUI_ICON_1X3LC",
                                "GUI_ICON_1X3RC"}),
    [](const ::testing::TestParamInfo<FrameCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(GuiIconTest, CloningKeepsTheDescriptionButNotTheGhostedState)
{
    CGuiCompositeIcon l_icon(CResRef("itm_a"), CResRef("itm_b"), CResRef("itm_c"), 1, 1, 3);
    // Set before the first GetLargeModel, so that the model is built with the flag on.
    l_icon.m_bGhosted = 1;
    l_icon.SetText(CTavString("12"));
    ASSERT_TRUE(IsGhosted(l_icon.GetLargeModel()));
    // Clone returns a new object that the caller owns. It builds its own large model, which is why
    // the copy's can be unghosted while the source's is ghosted.
    std::unique_ptr<CGuiIcon> l_pCopy(l_icon.Clone());
    EXPECT_EQ(l_pCopy->m_nKind, CGuiIcon::KIND_COMPOSITE);
    EXPECT_EQ(l_pCopy->m_bGhosted, 0);
    EXPECT_EQ(l_pCopy->m_acTextures, l_icon.m_acTextures);
    EXPECT_EQ(l_pCopy->m_nVariant, 1);
    EXPECT_EQ(l_pCopy->m_nCellsY, 3);
    EXPECT_STREQ(l_pCopy->GetText().CStr(), "12");
    ASSERT_NE(l_pCopy->GetLargeModel(), nullptr);
    EXPECT_FALSE(IsGhosted(l_pCopy->GetLargeModel()));
    EXPECT_EQ(ModelName(l_pCopy->GetLargeModel()), "GUI_ICON_1X3LC");

    // The coloured kind keeps its colours and shows no caption.
    CGuiIcon::ColorTable l_colors{};
    // One entry differs from zero, so a clone that left its table cleared would fail the
    // comparison. Index 3 is the last one within the count of 4.
    l_colors[3] = 0x305;
    CGuiColoredIcon l_coloured(CResRef("itm_a"), 4, l_colors, 0, 1, 1);
    l_coloured.SetText(CTavString("3"));
    std::unique_ptr<CGuiIcon> l_pColouredCopy(l_coloured.Clone());
    EXPECT_EQ(l_pColouredCopy->m_colors, l_colors);
    EXPECT_EQ(l_pColouredCopy->m_nColorCount, 4);
    EXPECT_TRUE(l_pColouredCopy->GetText().IsEmpty());
    std::unique_ptr<Gob> l_pLarge(l_coloured.CreateLargeModel());
    ASSERT_NE(l_pLarge, nullptr);
    EXPECT_TRUE(AttachedTo(l_pLarge.get()).empty());
}

// The resource manager that tells which palette textures exist: the installation's override folder.
class OverrideResources {
public:
    // Publishes its members through the engine's global pointers, so only one object may live at a
    // time: a second would replace the pointers and clear them when it goes.
    OverrideResources()
    {
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        m_base.m_pDebug->OpenLogFiles("icons", 1000000);
        g_pTavResMan = &m_resMan;
    }
    // Undoes the constructor in reverse. The logs are closed while g_pTavBase is still set, and
    // both globals are cleared before the members they point to are destroyed.
    ~OverrideResources()
    {
        g_pTavResMan = nullptr;
        m_base.m_pDebug->CloseLogFiles();
        g_pTavBase = nullptr;
    }
    // The globals point into this very object, and the destructor of a copy would clear them while
    // the original is still in use.
    OverrideResources(const OverrideResources&) = delete;
    OverrideResources& operator=(const OverrideResources&) = delete;

    CTavBase m_base;
    // 8 * 2^30 is 8589934592, which does not fit in 32 bits, so the shift is done in int64_t.
    CTavResMan m_resMan{int64_t{8} << 30};
};

TEST_F(GuiIconTest, AnArmourIconShowsThePartsThatExistInOrderOrTheChestFallback)
{
    for (const char* l_pPart : {"ipm_pelvis001", "ipm_belt002", "ipm_shol003"}) {
        // Only the existence of these files matters to the test, so eight characters of content
        // are enough.
        ASSERT_TRUE(m_env.Install().WriteFile("override/" + std::string(l_pPart) + ".plt", "PLT V1  "));
    }
    // Declared before the icons, so it is destroyed after them.
    OverrideResources l_resources;
    ASSERT_EQ(l_resources.m_resMan.AddResourceDirectory("OVERRIDE:"), 1);
    // Six slots, of which only the pelvis, belt and shoulder names have a file. The chest, the
    // robe and the empty slot are skipped without leaving a gap: the belt at index 2 takes
    // gui_replace02 and the shoulder at index 4 takes gui_replace03.
    const std::array<CResRef, CGuiIcon::kArmorLayers> l_parts = {
        CResRef("ipm_pelvis001"), CResRef("ipm_chest001"), CResRef("ipm_belt002"),
        CResRef(""),              CResRef("ipm_shol003"),  CResRef("ipm_robe009")};
    CGuiArmorIcon l_armour(l_parts, 0, CGuiIcon::ColorTable{});
    EXPECT_EQ(l_armour.m_nCellsX, 2);
    EXPECT_EQ(l_armour.m_nCellsY, 3);
    Gob* l_pModel = l_armour.GetLargeModel();
    EXPECT_EQ(ModelName(l_pModel), "GUI_ICON_ARMR3L");
    EXPECT_EQ(Group("gui_replace01", "ipm_pelvis001"), "icons");
    EXPECT_EQ(Group("gui_replace02", "ipm_belt002"), "icons");
    EXPECT_EQ(Group("gui_replace03", "ipm_shol003"), "icons");

    // No part in this icon has a file, so it falls back to one layer with the chest texture. That
    // texture is taken although no file was written for it either.
    CGuiArmorIcon l_bare({CResRef("ipm_none001")}, 0, CGuiIcon::ColorTable{});
    std::unique_ptr<Gob> l_pSmall(l_bare.CreateSmallModel());
    EXPECT_EQ(ModelName(l_pSmall.get()), "GUI_ICON_ARMR1S");
    EXPECT_EQ(Group("gui_replace01", "ipm_chest001"), "icons");
}

TEST_F(GuiIconTest, ThePartLetterChangesTheThirdCharacterOfArmourPartsOnly)
{
    CGuiArmorIcon l_armour({CResRef("ipm_chest001"), CResRef(""), CResRef("ip")}, 0, CGuiIcon::ColorTable{});
    l_armour.SetPartLetter('\0');
    EXPECT_STREQ(l_armour.m_acTextures[0].GetTextStatic(), "ipm_chest001") << "no letter changes nothing";
    // Index 2 is replaced, so "ipm_chest001" reads back as "ipf_chest001". An empty name and "ip"
    // have no third character and stay as they are.
    l_armour.SetPartLetter('F');
    EXPECT_STREQ(l_armour.m_acTextures[0].GetTextStatic(), "ipf_chest001");
    EXPECT_STREQ(l_armour.m_acTextures[1].GetTextStatic(), "");
    EXPECT_STREQ(l_armour.m_acTextures[2].GetTextStatic(), "ip");
    EXPECT_STREQ(l_armour.GetIconResRef().GetTextStatic(), "ipf_chest001");

    // Works as a checked cast: an armour icon returns itself, a plain icon null.
    EXPECT_EQ(l_armour.AsArmorIcon(), &l_armour);
    CGuiIcon l_plain(CResRef("ipm_chest001"));
    EXPECT_EQ(l_plain.AsArmorIcon(), nullptr) << "a plain icon has no part letter to take";
}

TEST_F(GuiIconTest, AMissingFrameModelGivesNoModel)
{
    // No 4 by 4 frame was written, so both the kept and the created model come back null, and the
    // texture is not registered for the placeholder.
    CGuiIcon l_icon(CResRef("itm_lost"), 0, 4, 4);
    l_icon.SetText(CTavString("2"));
    EXPECT_EQ(l_icon.GetLargeModel(), nullptr);
    EXPECT_EQ(l_icon.CreateSmallModel(), nullptr);
    EXPECT_EQ(Group("gui_replace01", "itm_lost"), "(none)");
}

TEST_F(GuiIconTest, TheCaptionFollowsSetText)
{
    // Without a variant or size the icon takes one cell by one, as the 0.16 offset and the 1X1S
    // frame below show.
    CGuiIcon l_icon(CResRef("itm_a"));
    l_icon.SetText(CTavString(""));
    EXPECT_TRUE(l_icon.GetText().IsEmpty());
    Gob* l_pModel = l_icon.GetLargeModel();
    ASSERT_NE(l_pModel, nullptr);
    EXPECT_TRUE(AttachedTo(l_pModel).empty()) << "an empty text makes no caption";
    l_icon.SetText(CTavString("5"));
    EXPECT_EQ(AttachedTo(l_pModel).size(), 1u) << "a caption made later hangs on the kept model";
    const Vector l_vAt = CaptionOffset(l_pModel);
    EXPECT_NEAR(l_vAt.x, 0.16f, 1e-5f);
    EXPECT_NEAR(l_vAt.y, -0.16f, 1e-5f);
    l_icon.SetText(CTavString("6"));
    EXPECT_STREQ(l_icon.GetText().CStr(), "6");
    // A changed text reuses or replaces the caption; a second one must never pile up on the model.
    EXPECT_EQ(AttachedTo(l_pModel).size(), 1u);
    l_icon.SetText(CTavString(""));
    EXPECT_TRUE(l_icon.GetText().IsEmpty());
    EXPECT_TRUE(AttachedTo(l_pModel).empty());

    // A small model the user hands over is kept and freed with the icon.
    l_icon.KeepSmallModel(l_icon.CreateSmallModel());
    EXPECT_EQ(ModelName(l_icon.GetSmallModel()), "GUI_ICON_1X1S");
    l_icon.ReleaseLargeModel();
    l_icon.ReleaseSmallModel();
    // Unlike GetLargeModel, GetSmallModel does not build a model on demand: once released, it
    // stays null until another is handed over.
    EXPECT_EQ(l_icon.GetSmallModel(), nullptr);
}

}  // namespace
}  // namespace guitoolkit_test
