// The input-method panel: model and fonts by language, the character table from the font's
// texture information (and its hostile forms), targets, suspension without an input-method
// keyboard layout, the composition and candidates from the input layer, and its placement.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "clientapp/clientime.h"
#include "guilayoutfixture.h"
#include "guitoolkit/guieditbox.h"
#include "guitoolkit/panelinputmethod.h"
#include "lumarin/engineswitches.h"
#include "lumarin/gob.h"
#include "lumarin/lumstring.h"
#include "platform/windowpump.h"
#include "testsupport/fontwriter.h"

namespace panelinputmethod_test {

// Fixture that supplies the models of the panel, its toggle and its candidate, plus a field for a
// target edit box. Tests choose the language and the input context first and only then create the
// panel with GetInputMethodPanel(true), because the panel picks its model, font and character
// table from the language.
class PanelInputMethodTest : public guilayout_test::GuiLayoutTest {
protected:
    void SetUp() override
    {
        GuiLayoutTest::SetUp();
        const std::vector<qdv::test::GuiNode> l_nodes = {
            {"CharsetToggle", 5, 5, 0}, {"Text", 20, 10, 0}, {"Text0", 20, 18, 0}, {"Text1", 90, 2, 0},
            {"Candidate", 0, 30, 0}};
        for (const char* l_pModel : {"PNL_IME_TOGGLE", "PNL_IME_TOGGLE2", "PNL_IME_TOGGLE3"}) {
            WriteQuad(l_pModel, 100, 20, {50, 50, 50}, {}, l_nodes);
        }
        WriteQuad("CTL_IME_BUTTON", 10, 10, {0, 0, 255}, {"checkedup", "uncheckedup"});
        WriteQuad("CTL_CANDIDATE", 60, 20, {0, 0, 0}, {}, {{"text", 0, 0, 0}});
        // Node positions are in pixels, 100 to a GUI unit: text0 lies 0.1 right of and 0.2 above
        // the box's origin, text1 0.9 right of it. The placement test calculates with these
        // numbers.
        WriteQuad("tst_field", 100, 20, {255, 255, 255}, {}, {{"text0", 10, 20, 0}, {"text1", 90, 0, 0}});
    }
    // The order matters. The panel goes before the input context, and the global talk table is
    // pointed back at the fixture's own before the language table is freed, so the base teardown
    // never sees a freed table through the global.
    void TearDown() override
    {
        DestroyInputMethodPanel();
        SetImeContext(nullptr);
        g_pTlkTable = m_pTalkTable.get();
        m_pLanguageTable.reset();
        GuiLayoutTest::TearDown();
    }
    // The talk table of a language, made the current one.
    void UseLanguage(uint32_t a_nLanguage)
    {
        qdv::test::TlkWriter l_writer(a_nLanguage);
        l_writer.AddText("x");
        ASSERT_TRUE(m_env.Install().WriteFile("language.tlk", l_writer.Build()));
        // The member owns the table and the global only borrows it, so the table must live until
        // TearDown has pointed the global elsewhere.
        m_pLanguageTable = std::make_unique<CTlkTable>();
        ASSERT_EQ(m_pLanguageTable->OpenMainTable("HD0:language"), 1);
        g_pTlkTable = m_pLanguageTable.get();
    }
    void WriteTextureInformation(const std::string& a_sFont, const std::string& a_sText)
    {
        ASSERT_TRUE(m_env.Install().WriteFile("override/" + a_sFont + ".txi", a_sText));
        // The file is written after the directory was set up, so the directory is read again to
        // make the new resource known.
        m_pResMan->UpdateResourceDirectory("OVERRIDE:");
    }
    static std::string FontOf(CGuiText& a_text)
    {
        CLumFont* l_pFont = a_text.GetString()->GetFont();
        return l_pFont != nullptr ? l_pFont->GetName() : "<none>";
    }

    std::unique_ptr<CTlkTable> m_pLanguageTable;
};

TEST_F(PanelInputMethodTest, JapaneseLoadsTheThirdModelWithItsFontAndCharacterTable)
{
    qdv::test::GeneratedFont l_font;
    l_font.m_glyphs.push_back({'a', 0, 0, 10, 16});
    ASSERT_TRUE(qdv::test::WriteGeneratedFont(m_env.Install(), "fnt_japanese", l_font));
    // Three values are listed for indices 0 to 2: 1, 0 and 7. Nonzero means allowed, so 7 counts
    // the same as 1. The table itself is longer than the list, which is why index 3 exists and is
    // refused.
    WriteTextureInformation("fnt_japanese", "mipmap 0\ndbmapping 3\n1\n0\n7\n");
    UseLanguage(131);
    CPanelInputMethod* l_pPanel = GetInputMethodPanel(true);
    ASSERT_NE(l_pPanel->GetModel(), nullptr);
    EXPECT_STRCASEEQ(l_pPanel->GetModel()->GetModelName(), "PNL_IME_TOGGLE3");
    EXPECT_EQ(l_pPanel->GetKind(), 0x494D455Fu);
    EXPECT_STRCASEEQ(FontOf(l_pPanel->m_composition.m_text).c_str(), "fnt_japanese");
    EXPECT_STRCASEEQ(FontOf(l_pPanel->m_candidate.m_text).c_str(), "fnt_japanese");
    EXPECT_EQ(l_pPanel->m_charsetToggle.m_pParent, l_pPanel);
    EXPECT_TRUE(l_pPanel->IsCharacterAllowed(0));
    EXPECT_FALSE(l_pPanel->IsCharacterAllowed(1));
    EXPECT_TRUE(l_pPanel->IsCharacterAllowed(2));
    EXPECT_FALSE(l_pPanel->IsCharacterAllowed(3)) << "entries past the listed ones are 0";
    // Refusal takes an entry that exists and is 0. An index beyond the table or below it has no
    // entry, so it is allowed.
    EXPECT_TRUE(l_pPanel->IsCharacterAllowed(1000000)) << "an index outside the table is allowed";
    EXPECT_TRUE(l_pPanel->IsCharacterAllowed(-1));
}

TEST_F(PanelInputMethodTest, WithoutADbmappingLineEveryCharacterIsAllowed)
{
    WriteTextureInformation("fnt_chinatrad", "mipmap 0\nfilter 1\n");
    UseLanguage(129);
    CPanelInputMethod* l_pPanel = GetInputMethodPanel(true);
    EXPECT_STRCASEEQ(l_pPanel->GetModel()->GetModelName(), "PNL_IME_TOGGLE2");
    // An empty table needs no case of its own: every index lies outside it and is therefore
    // allowed.
    EXPECT_TRUE(l_pPanel->m_charTable.empty());
    EXPECT_TRUE(l_pPanel->IsCharacterAllowed(1));
}

// A texture information text with the size of the table it must give. m_first holds only the
// leading entries to compare.
struct TableCase {
    const char* m_pName;
    std::string m_sText;
    size_t m_nEntries;
    std::vector<uint16_t> m_first;
};

void PrintTo(const TableCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

// Needs no GUI fixture, as ReadCharacterTable is static and works on nothing but the bytes and the
// length it is given.
class PanelInputMethodTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(PanelInputMethodTable, IsReadWithinTheResource)
{
    const std::vector<uint16_t> l_table =
        CPanelInputMethod::ReadCharacterTable(GetParam().m_sText.data(), static_cast<uint32_t>(GetParam().m_sText.size()));
    EXPECT_EQ(l_table.size(), GetParam().m_nEntries);
    // Bounded by both sizes, so a table that comes out too short fails on its size without being
    // read past its end.
    for (size_t i = 0; i < GetParam().m_first.size() && i < l_table.size(); ++i) {
        EXPECT_EQ(l_table[i], GetParam().m_first[i]) << i;
    }
}

// Once a dbmapping line is found, the table has one entry more than the text has bytes, whatever
// count the line claims. "Listed" is 12 + 2 + 2 = 16 bytes, so 17 entries; a count of 99999 over
// 18 bytes gives 19. A negative or absent count takes no values, so the 3 that follows it is not
// read and the entries stay 0. The last case puts 302 bytes before the mapping line, giving 316 +
// 1 = 317.
INSTANTIATE_TEST_SUITE_P(
    Texts, PanelInputMethodTable,
    ::testing::Values(TableCase{"NoMapping", "mipmap 0\n", 0, {}},
                      TableCase{"Listed", "dbmapping 2\n4\n5\n", 17, {4, 5, 0}},
                      TableCase{"CountPastTheLines", "dbmapping 99999\n3\n", 19, {3, 0}},
                      TableCase{"NegativeCount", "dbmapping -4\n3\n", 16, {0, 0}},
                      TableCase{"NoBlank", "dbmapping\n3\n", 13, {0}},
                      TableCase{"WithoutFinalBreak", "dbmapping 1\n9", 14, {9}},
                      TableCase{"ALineLongerThanABuffer", "x" + std::string(300, 'y') + "\ndbmapping 1\n2\n", 317, {2}}),
    [](const ::testing::TestParamInfo<TableCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(PanelInputMethodTest, TargetsComeAndGoAndOnlyTheTargetClearsItself)
{
    CPanelInputMethod* l_pPanel = GetInputMethodPanel(true);
    CGuiEditBox l_box(1);
    CGuiEditBox l_other(1);
    l_box.LoadModel("tst_field");
    // Setting a target opens the panel and makes the box its parent; clearing it undoes both.
    l_pPanel->SetTarget(&l_box);
    EXPECT_TRUE(l_pPanel->IsOpen());
    EXPECT_EQ(l_pPanel->m_pParent, &l_box);
    EXPECT_TRUE(l_pPanel->m_charsetToggle.IsChecked()) << "without an input context: alphanumeric";
    // Being suspended is a bit beside the open one, so IsOpen still answers true for a suspended
    // panel. Code that wants to know whether the panel shows must look at the whole state.
    EXPECT_NE(l_pPanel->m_nOpenState & CPanel::kSuspended, 0u) << "no input-method keyboard layout";
    // The caller names itself, so a box that is not the current target cannot take the input
    // method away from the one that is.
    l_pPanel->ClearTarget(&l_other);
    EXPECT_EQ(l_pPanel->GetTarget(), &l_box);
    EXPECT_TRUE(l_pPanel->IsOpen());
    l_pPanel->ClearTarget(&l_box);
    EXPECT_EQ(l_pPanel->GetTarget(), nullptr);
    EXPECT_FALSE(l_pPanel->IsOpen());
    EXPECT_EQ(l_pPanel->m_pParent, nullptr);
}

TEST_F(PanelInputMethodTest, AKeyboardLayoutWithAnInputMethodShowsThePanelAndOneWithoutSuspendsIt)
{
    auto l_pContext = std::make_unique<CQDImeContext>();
    l_pContext->m_bImeLayout = 1;
    l_pContext->m_nConversion = CQDImeContext::kNative;
    // Installed before the panel exists, and ownership passes with the move. TearDown releases the
    // context by setting a null one.
    SetImeContext(std::move(l_pContext));
    CPanelInputMethod* l_pPanel = GetInputMethodPanel(true);
    CGuiEditBox l_box(1);
    l_pPanel->SetTarget(&l_box);
    // Compared as a whole value to show that no suspended bit is left beside the open one.
    EXPECT_EQ(l_pPanel->m_nOpenState, CPanel::kOpen);
    EXPECT_FALSE(l_pPanel->m_charsetToggle.IsChecked()) << "native input";
    // A change to a layout without an input method only suspends the panel. The target is kept, so
    // the change back shows the panel again without another SetTarget.
    OnInputLanguageChange(0);
    EXPECT_TRUE(l_pPanel->IsOpen());
    EXPECT_NE(l_pPanel->m_nOpenState & CPanel::kSuspended, 0u);
    OnInputLanguageChange(1);
    EXPECT_EQ(l_pPanel->m_nOpenState, CPanel::kOpen);
}

TEST_F(PanelInputMethodTest, PressingTheToggleSwitchesBetweenNativeAndAlphanumericInput)
{
    auto l_pContext = std::make_unique<CQDImeContext>();
    l_pContext->m_bImeLayout = 1;
    l_pContext->m_nConversion = CQDImeContext::kNative;
    // Kept because the unique pointer is moved away on the next line. It stays valid while the
    // context remains installed, which is until TearDown.
    CQDImeContext* l_pInput = l_pContext.get();
    SetImeContext(std::move(l_pContext));
    CPanelInputMethod* l_pPanel = GetInputMethodPanel(true);
    CGuiEditBox l_box(1);
    l_pPanel->SetTarget(&l_box);
    CGuiCheckBox& r_toggle = l_pPanel->m_charsetToggle;
    ASSERT_EQ(r_toggle.IsChecked(), 0);
    // The press only captures the mouse; the release does the toggling. A checked toggle means
    // alphanumeric input, so checking it must clear the native bit in the context.
    r_toggle.OnLeftButtonDown();
    EXPECT_EQ(m_pGui->GetCapture(), &r_toggle);
    r_toggle.OnLeftButtonUp();
    EXPECT_EQ(r_toggle.IsChecked(), 1);
    EXPECT_EQ(l_pInput->m_nConversion & CQDImeContext::kNative, 0u) << "alphanumeric";
    r_toggle.OnLeftButtonDown();
    r_toggle.OnLeftButtonUp();
    EXPECT_NE(l_pInput->m_nConversion & CQDImeContext::kNative, 0u) << "native again";
    EXPECT_EQ(m_env.GuiSounds(), (std::vector<std::string>{"gui_check", "gui_check"}));

    l_pPanel->SetConversionToggle(false);
    EXPECT_EQ(r_toggle.IsChecked(), 0);
    EXPECT_NE(l_pInput->m_nConversion & CQDImeContext::kNative, 0u) << "setting the toggle calls nothing";
    EXPECT_EQ(l_pPanel->m_candidate.GetModel()->GetUserData(), nullptr) << "presses on the candidate reach nobody";
}

TEST_F(PanelInputMethodTest, TheCompositionAndTheCandidatesOfTheInputLayerShowInThePanel)
{
    CPanelInputMethod* l_pPanel = GetInputMethodPanel(true);
    // Creating the panel sets the two globals through which the input layer delivers its text, so
    // they are null unless a panel exists.
    ASSERT_NE(g_pGuiImeComposition, nullptr);
    g_pGuiImeComposition->SetText("abc");
    EXPECT_STREQ(l_pPanel->m_composition.m_text.GetString()->GetLineText(0), "abc");
    ASSERT_NE(g_pGuiImeCandidate, nullptr);
    g_pGuiImeCandidate->SetText("x");
    EXPECT_EQ(l_pPanel->m_candidate.m_pParent, l_pPanel);
    EXPECT_STREQ(l_pPanel->m_candidate.m_text.GetString()->GetLineText(0), "x");
    g_pGuiImeCandidate->Clear();
    EXPECT_EQ(l_pPanel->m_candidate.GetModel()->GetScene(), nullptr) << "hidden candidates are dislodged";
    // Both globals must be cleared along with the panel, because they point at parts of it and
    // would otherwise dangle.
    DestroyInputMethodPanel();
    EXPECT_EQ(g_pGuiImeComposition, nullptr);
    EXPECT_EQ(g_pGuiImeCandidate, nullptr);
}

TEST_F(PanelInputMethodTest, OneFrameAfterOpeningThePanelSitsBesideTheTargetsTextNode)
{
    CPanelInputMethod* l_pPanel = GetInputMethodPanel(true);
    CGuiEditBox l_box(1);
    l_box.LoadModel("tst_field");
    l_box.MoveTo(0.5f, 0.4f);
    l_pPanel->SetTarget(&l_box);
    // SetTarget only schedules the placement; the next frame carries it out and then takes the
    // panel off the updating list.
    Frame();
    const Vector l_vAt = l_pPanel->GetModel()->GetPosition();
    // The box's x, plus 0.1 for its text0 node, plus the panel's own offset of 0.1. Vertically the
    // node adds 0.2 and the panel 0.27.
    EXPECT_NEAR(l_vAt.x, 0.5f + 0.1f + 0.1f, 1e-4f);
    EXPECT_NEAR(l_vAt.y, 0.4f + 0.2f + 0.27f, 1e-4f);
    EXPECT_NEAR(l_vAt.z, l_box.GetModel()->GetPosition().z + 100.0f, 1e-3f);
    EXPECT_EQ(l_pPanel->m_nFlags & CGuiObject::kFlagUpdating, 0u) << "one deferred reposition only";
    // The system's composition windows are told the box's text area: pixels 60..140 across and
    // 40..60 up from the bottom.
    const qdv::window::TextInputRect l_rect = qdv::window::GetTextInputRect();
    // The GUI counts upwards from the bottom but the window rectangle counts down from the top, so
    // the upper edge at 60 becomes height - 1 - 60. The area spans (0.5 + 0.1) * 100 = 60 to (0.5
    // + 0.9) * 100 = 140 across, and 40 to 60 in height.
    const int32_t l_nHeight = GetGuiMan()->m_nScreenHeight;
    EXPECT_EQ(l_rect.x, 60);
    EXPECT_EQ(l_rect.y, l_nHeight - 1 - 60);
    EXPECT_EQ(l_rect.width, 80);
    EXPECT_EQ(l_rect.height, 20);
}

TEST_F(PanelInputMethodTest, AFocusedFullEditingBoxBecomesTheTargetWhileDoubleByteTextIsOn)
{
    // Global state, so it is set back at the end to keep it from reaching later tests.
    SetDoubleByteText();
    CGuiEditBox l_box(1);
    CGuiNumberEditBox l_number(1);
    l_box.TakeFocus();
    // Nothing in this test asks for the panel to be created, so it was the box taking the focus
    // that made it.
    ASSERT_NE(GetInputMethodPanel(), nullptr);
    EXPECT_EQ(GetInputMethodPanel()->GetTarget(), &l_box);
    // The focus leaves the first box here, so its target must be cleared even though the new box
    // sets none.
    l_number.TakeFocus();
    EXPECT_EQ(GetInputMethodPanel()->GetTarget(), nullptr) << "a box without full editing takes no input method";
    l_box.TakeFocus();
    l_box.ReleaseFocus();
    EXPECT_EQ(GetInputMethodPanel()->GetTarget(), nullptr);
    ResetDoubleByteText();
}

}  // namespace panelinputmethod_test
