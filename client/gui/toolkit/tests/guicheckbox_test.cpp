// Check boxes, captioned buttons and tab groups on the real engine: a panel holds generated models
// on its nodes, and the pointer and presses are driven through the GUI manager as the input code
// does.
#include "guitoolkit/guicheckbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "guilayoutfixture.h"
#include "guitoolkit/guitabgroup.h"
#include "guitoolkit/guitextbutton.h"
#include "lumarin/lumstring.h"

namespace guicheckbox_test {

using guitoolkit_test::kScreenHeight;
using guitoolkit_test::kScreenWidth;
using qdv::test::GuiLayoutObject;

// Screen pixels over the box on the holder's "slot", and beside it.
constexpr int32_t kOnX = 60;
constexpr int32_t kOnY = 60;
constexpr int32_t kOffX = 150;
constexpr int32_t kOffY = 120;

// The model states a check box switches between. The test model has them all, and a second model
// lacks "disabled" to show what a box falls back to.
const std::vector<std::string> kBoxStates = {"checkedup", "uncheckedup",   "checkeddown", "uncheckeddown",
                                             "hilite",    "checkedhilite", "disabled",    "active"};

// Records the values handed to the callbacks in order, so a test can check how often and with what
// they were called. An empty list proves that no callback came.
class ToggleOwner {
public:
    void OnToggled(int32_t a_bChecked) { m_aValues.push_back(a_bChecked); }
    int OnSelected(int32_t a_nIndex)
    {
        m_aSelections.push_back(a_nIndex);
        return 0;
    }

    std::vector<int32_t> m_aValues;
    std::vector<int32_t> m_aSelections;
};

// Opens a holder panel with a "slot" node for a single box and a "tabs" node for a chain of them.
// Boxes in the tests are hung on the open panel, and their toggles reach m_owner once Hang has
// connected them.
class CheckBoxTest : public guilayout_test::GuiLayoutTest {
protected:
    void SetUp() override
    {
        GuiLayoutTest::SetUp();
        WriteQuad("tst_holder", kScreenWidth, kScreenHeight, {10, 10, 10}, {},
                  {{"slot", 50.0f, 50.0f, 1.0f}, {"tabs", 10.0f, 100.0f, 1.0f}});
        // The "next" node lies 50 pixels to the right of the box's origin and carries the
        // following tab of a chain. With a box 40 wide that leaves a gap of 10. The "text" node at
        // 20, 10 is the middle of the box and carries captions.
        WriteQuad("tst_check", 40, 20, {0, 200, 0}, kBoxStates, {{"next", 50.0f, 0.0f, 0.0f}, {"text", 20, 10, 0}});
        std::vector<std::string> l_noDisabled = kBoxStates;
        std::erase(l_noDisabled, std::string("disabled"));
        WriteQuad("tst_check_nodis", 40, 20, {0, 200, 0}, l_noDisabled);
        OpenAt(m_panel, "tst_holder", 0, 0);
    }
    // The panel must already be open, which SetUp sees to, because the box is attached to a node
    // of the panel's model.
    void Hang(CGuiCheckBox& r_box, const char* a_pModel = "tst_check")
    {
        r_box.LoadModel(a_pModel);
        ASSERT_EQ(r_box.AttachToNode(&m_panel, "slot"), 1);
        r_box.SetToggledCallback(&m_owner, &ToggleOwner::OnToggled);
    }
    // Each event in a frame of its own, so that every pick sees where the pointer is now.
    void MoveTo(int32_t a_nX, int32_t a_nY)
    {
        Frame();
        m_pGui->OnMouseMove(a_nX, a_nY);
    }
    void Press()
    {
        Frame();
        m_pGui->OnLeftButtonDown(0);
    }
    void Release()
    {
        Frame();
        m_pGui->OnLeftButtonUp();
    }
    void ClickAt(int32_t a_nX, int32_t a_nY)
    {
        MoveTo(a_nX, a_nY);
        Press();
        Release();
    }

    guitoolkit_test::RecordingPanel m_panel;
    ToggleOwner m_owner;
};

// A pointer path between press and release, and what it makes of the box.
struct PressPath {
    const char* m_pName;
    int32_t m_bStartChecked;
    // Pointer positions visited while held: true over the box, false beside it.
    std::vector<bool> m_aOver;
    // Whether the release changes the value. It follows the last position in m_aOver, and an empty
    // path counts as staying on the box.
    bool m_bToggles;
};
void PrintTo(const PressPath& a_path, std::ostream* a_pOut)
{
    *a_pOut << a_path.m_pName;
}

class CheckBoxPressPath : public CheckBoxTest, public ::testing::WithParamInterface<PressPath> {};

// The value changes at the release and not at the press, so the pressed look is that of the
// starting value throughout. A toggle brings exactly one callback with the new value and one
// sound; a release beside the box brings neither.
TEST_P(CheckBoxPressPath, TogglesOnlyWhenReleasedOverTheBox)
{
    const PressPath& r_path = GetParam();
    CGuiCheckBox l_box;
    Hang(l_box);
    l_box.SetChecked(r_path.m_bStartChecked);
    const char* l_pPressed = r_path.m_bStartChecked != 0 ? "checkeddown" : "uncheckeddown";
    MoveTo(kOnX, kOnY);
    Press();
    EXPECT_TRUE(l_box.IsShowing(l_pPressed));
    EXPECT_EQ(m_pGui->GetCapture(), &l_box);
    for (bool l_bOver : r_path.m_aOver) {
        MoveTo(l_bOver ? kOnX : kOffX, l_bOver ? kOnY : kOffY);
        EXPECT_EQ(l_box.IsShowing(l_pPressed), l_bOver) << "pressed exactly while the pointer is on it";
    }
    Release();
    // Values are 0 or 1, so 1 minus the start is the flipped value: a box starting at 1 ends at 0.
    const int32_t l_bNow = r_path.m_bToggles ? 1 - r_path.m_bStartChecked : r_path.m_bStartChecked;
    EXPECT_EQ(l_box.IsChecked(), l_bNow);
    EXPECT_TRUE(l_box.IsShowing(l_bNow != 0 ? "checkedup" : "uncheckedup"));
    // The up state is the look the box returns to, so it has to change together with the value.
    EXPECT_STREQ(l_box.m_pUpState, l_bNow != 0 ? "checkedup" : "uncheckedup");
    EXPECT_EQ(m_owner.m_aValues, r_path.m_bToggles ? std::vector<int32_t>{l_bNow} : std::vector<int32_t>{});
    EXPECT_EQ(m_env.GuiSounds(), r_path.m_bToggles ? std::vector<std::string>{"gui_check"} : std::vector<std::string>{});
    EXPECT_EQ(m_pGui->GetCapture(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Paths, CheckBoxPressPath,
                         ::testing::Values(PressPath{"StillChecks", 0, {}, true},
                                           PressPath{"StillUnchecks", 1, {}, true},
                                           PressPath{"DraggedOffChangesNothing", 0, {false}, false},
                                           PressPath{"OffAndBackOnChecks", 0, {false, true}, true},
                                           PressPath{"CheckedDraggedOffStaysChecked", 1, {true, false}, false}),
                         [](const ::testing::TestParamInfo<PressPath>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(CheckBoxTest, ASilentBoxTogglesWithoutASoundAndTheCallbackSeesItAsTheEventSource)
{
    CGuiCheckBox l_box;
    Hang(l_box);
    l_box.m_nFlags |= CGuiObject::kFlagSilent;
    CGuiObject* l_pSource = nullptr;
    // Sets the call on the box's own event instead of going through SetToggledCallback, so the
    // lambda can note the event source while the callback runs. It replaces the call that Hang
    // connected, which is why m_owner sees nothing here.
    l_box.m_toggled.SetCall(&l_box, [&l_pSource](int32_t) { l_pSource = GuiEventSource(); });
    ClickAt(kOnX, kOnY);
    EXPECT_EQ(l_box.IsChecked(), 1);
    EXPECT_TRUE(m_env.GuiSounds().empty());
    EXPECT_EQ(l_pSource, &l_box);
    // The source is valid during the callback alone; code that needs it later must keep its own
    // copy.
    EXPECT_EQ(GuiEventSource(), nullptr) << "restored after the callback";
}

// The highlight names look crossed but are what the box uses: an unchecked box lights up as
// "checkedhilite" and a checked one as "hilite".
TEST_F(CheckBoxTest, HoverLightsTheBoxByItsValueAndTheReleaseLetsTheNextMoveEnterAgain)
{
    CGuiCheckBox l_box;
    Hang(l_box);
    MoveTo(kOnX, kOnY);
    m_pGui->SetMouseOver(&l_box);
    EXPECT_TRUE(l_box.IsShowing("checkedhilite")) << "an unchecked box shows the checked look under the pointer";
    m_pGui->SetMouseOver(nullptr);
    EXPECT_TRUE(l_box.IsShowing("uncheckedup"));

    l_box.SetChecked(1);
    m_pGui->SetMouseOver(&l_box);
    EXPECT_TRUE(l_box.IsShowing("hilite"));
    // The same object is reported a second time without an exit between. The manager sees no
    // change, so the look stays.
    m_pGui->SetMouseOver(&l_box);
    EXPECT_TRUE(l_box.IsShowing("hilite")) << "the hovered box is not lit again";
    Press();
    Release();
    // The release forgets the hovered object, and the box shows its plain new value. Because
    // nothing counts as hovered, the next SetMouseOver is an entry again and lights the box;
    // without that the pointer would have to leave first.
    EXPECT_EQ(m_pGui->m_pHovered, nullptr);
    EXPECT_TRUE(l_box.IsShowing("uncheckedup"));
    m_pGui->SetMouseOver(&l_box);
    EXPECT_TRUE(l_box.IsShowing("checkedhilite"));
}

struct EnableCase {
    const char* m_pName;
    const char* m_pModel;
    int32_t m_bChecked;
    // The state shown while disabled. A model without "disabled" falls back to "uncheckeddown",
    // even for a checked box.
    const char* m_pDisabledLook;
};
void PrintTo(const EnableCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class CheckBoxEnable : public CheckBoxTest, public ::testing::WithParamInterface<EnableCase> {};

// Hover, press and release are all driven at the disabled box, and none may change its look, its
// value or call the owner. Enabling must then show the value that was set before, which proves
// that disabling does not lose it.
TEST_P(CheckBoxEnable, ADisabledBoxIgnoresPressesAndHoverAndEnablingShowsItsValue)
{
    const EnableCase& r_case = GetParam();
    CGuiCheckBox l_box;
    Hang(l_box, r_case.m_pModel);
    l_box.SetChecked(r_case.m_bChecked);
    l_box.SetEnabled(0);
    EXPECT_TRUE(l_box.IsShowing(r_case.m_pDisabledLook)) << l_box.m_pState;
    MoveTo(kOnX, kOnY);
    m_pGui->SetMouseOver(&l_box);
    Press();
    Release();
    EXPECT_TRUE(l_box.IsShowing(r_case.m_pDisabledLook));
    EXPECT_EQ(l_box.IsChecked(), r_case.m_bChecked);
    EXPECT_TRUE(m_owner.m_aValues.empty());
    l_box.Refresh();
    // Refresh may turn a disabled box from "disabled" to "uncheckeddown", so both looks are
    // accepted here.
    EXPECT_TRUE(l_box.IsShowing(r_case.m_pDisabledLook) || l_box.IsShowing("uncheckeddown"));

    l_box.SetEnabled(1);
    EXPECT_TRUE(l_box.IsShowing(r_case.m_bChecked != 0 ? "checkedup" : "uncheckedup"));
}

INSTANTIATE_TEST_SUITE_P(Models, CheckBoxEnable,
                         ::testing::Values(EnableCase{"WithDisabledState", "tst_check", 1, "disabled"},
                                           EnableCase{"WithoutDisabledState", "tst_check_nodis", 1, "uncheckeddown"}),
                         [](const ::testing::TestParamInfo<EnableCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

// A custom up state replaces the pair "checkedup" and "uncheckedup" as the resting look until it
// is set to null. After that the look follows the value again, here unchecked.
TEST_F(CheckBoxTest, ACustomUpStateSurvivesRefreshUntilItIsCleared)
{
    CGuiCheckBox l_box;
    Hang(l_box);
    l_box.SetUpState("active");
    EXPECT_TRUE(l_box.IsShowing("active"));
    l_box.Refresh();
    EXPECT_TRUE(l_box.IsShowing("active"));
    l_box.SetUpState(nullptr);
    EXPECT_TRUE(l_box.IsShowing("uncheckedup"));
    l_box.SetEnabled(0);
    l_box.Refresh();
    EXPECT_TRUE(l_box.IsShowing("uncheckeddown")) << "a disabled box in its plain up states refreshes pressed";
}

TEST_F(CheckBoxTest, AToggleThatDeletesTheBoxLeavesTheGuiWorking)
{
    // Allocated on the heap because the toggle callback deletes it.
    auto* l_pBox = new CGuiCheckBox();
    Hang(*l_pBox);
    l_pBox->m_toggled.SetCall(l_pBox, [l_pBox](int32_t) { delete l_pBox; });
    MoveTo(kOnX, kOnY);
    // The box is made the hovered object as well as the captured one, so its deletion has to clear
    // two pointers held by the manager.
    m_pGui->SetMouseOver(l_pBox);
    Press();
    Release();
    EXPECT_EQ(m_pGui->GetCapture(), nullptr);
    EXPECT_EQ(m_pGui->m_pHovered, nullptr);
    // A later click beside the old box shows that the manager no longer reaches for the deleted
    // object.
    ClickAt(kOffX, kOffY);
}

// Two layout objects carry the same kind of label with the same words. The one bound to a check
// box gets a text box fitted to its words; the one bound to a plain object keeps a width of 0. The
// difference comes from the type of the bound object, not from the layout.
TEST_F(CheckBoxTest, ACheckBoxLabelOfTheLayoutSizesToItsWordsAndBelongsToTheBox)
{
    GuiLayoutObject l_box = Object("remember", "tst_check", 0.5f, 0.5f);
    GuiLayoutObject l_label = Object("rememberlabel", nullptr);
    l_label.m_nType = 5;
    l_label.m_caption = Caption("abc");
    l_box.m_children = {l_label};
    GuiLayoutObject l_plain = Object("plain", "tst_small");
    GuiLayoutObject l_plainLabel = Object("plainlabel", nullptr);
    l_plainLabel.m_nType = 5;
    l_plainLabel.m_caption = Caption("abc");
    l_plain.m_children = {l_plainLabel};
    WriteLayout("tst_checklabel", Layout({l_box, l_plain}));

    guilayout_test::LayoutPanel l_panel;
    CGuiCheckBox l_check;
    CGuiObject l_other;
    // Binding comes before Open, so that the labels find their owners when the layout is built.
    l_panel.Bind(l_check, "remember");
    l_panel.Bind(l_other, "plain");
    l_panel.SetLayoutName("tst_checklabel");
    l_panel.Open();
    StringGob* l_pCheckLabel = nullptr;
    StringGob* l_pPlainLabel = nullptr;
    const List<Gob*>& r_objects = l_panel.GetLayer()->m_pScene->GetObjects();
    for (int32_t i = 0; i < r_objects.Num(); ++i) {
        // The labels have no member to reach them by, so the scene is searched for text objects.
        // Their user data points at the owner, which tells the two apart.
        if (StringGob* l_pText = r_objects[i]->AsStringGob()) {
            (l_pText->GetUserData() == &l_check ? l_pCheckLabel : l_pPlainLabel) = l_pText;
        }
    }
    ASSERT_NE(l_pCheckLabel, nullptr);
    ASSERT_NE(l_pPlainLabel, nullptr);
    // A line's width is in pixels and the box in units of 100 pixels, hence the factor. The height
    // of 0.16 below is a line of 16 pixels.
    EXPECT_NEAR(l_pCheckLabel->GetBoxWidth(), l_pCheckLabel->GetLineWidth(0) * 0.01f, 1e-6f);
    EXPECT_NEAR(l_pCheckLabel->GetBoxHeight(), 0.16f, 1e-6f) << "one line of the dialog font";
    EXPECT_GT(l_pCheckLabel->GetBoxWidth(), 0.0f);
    EXPECT_EQ(l_pPlainLabel->GetUserData(), &l_other) << "any other owner keeps the label as it is";
    EXPECT_FLOAT_EQ(l_pPlainLabel->GetBoxWidth(), 0.0f);
}

// ---- Captioned buttons ----

TEST_F(CheckBoxTest, ACaptionHangsOnTextOrBetweenTextZeroAndTextOne)
{
    // The nodes lie at opposite corners, 0, 20 and 60, 0. The caption box between them is
    // therefore 60 by 20 pixels, or 0.6 by 0.2 units.
    WriteQuad("tst_span", 60, 20, {0, 0, 200}, {"up", "down", "disabled"}, {{"text0", 0, 20, 0}, {"text1", 60, 0, 0}});
    CGuiTextButton l_onText;
    // This model has the single "text" node, so the caption hangs on one point and its box has no
    // width.
    l_onText.LoadModel("tst_check");
    EXPECT_NE(l_onText.m_text.GetString()->GetAttachBehavior(-1), nullptr);
    EXPECT_FLOAT_EQ(l_onText.m_text.GetString()->GetBoxWidth(), 0.0f);

    CGuiTextButton l_spanned;
    l_spanned.LoadModel("tst_span");
    EXPECT_NE(l_spanned.m_text.GetString()->GetAttachBehavior(-1), nullptr);
    EXPECT_NEAR(l_spanned.m_text.GetString()->GetBoxWidth(), 0.6f, 1e-5f);
    EXPECT_NEAR(l_spanned.m_text.GetString()->GetBoxHeight(), 0.2f, 1e-5f);

    // The captioned check box places its caption by the same rule as the captioned button.
    CGuiTextCheckBox l_box;
    l_box.LoadModel("tst_span");
    EXPECT_NEAR(l_box.m_text.GetString()->GetBoxWidth(), 0.6f, 1e-5f);
}

TEST_F(CheckBoxTest, ADimmingButtonGreysItsCaptionWhileDisabled)
{
    CGuiTextButton l_plain;
    l_plain.LoadModel("tst_check");
    // Red makes the check below telling: the grey of a dimmed caption would lift green from 0 to
    // 0.5.
    l_plain.m_text.SetColor(1.0f, 0.0f, 0.0f, 1.0f);
    l_plain.SetEnabled(0);
    EXPECT_FLOAT_EQ(l_plain.m_text.GetString()->GetColorEntry(0).g, 0.0f) << "only with the dimming flag";
    EXPECT_TRUE(l_plain.IsShowing("disabled"));

    CGuiTextButton l_dimming;
    l_dimming.LoadModel("tst_check");
    // The flag has to be set before SetEnabled, as the caption's colour changes on that call.
    l_dimming.m_nFlags |= CGuiTextButton::kFlagDimCaption;
    l_dimming.SetEnabled(0);
    const LumTextColor& r_grey = l_dimming.m_text.GetString()->GetColorEntry(0);
    EXPECT_FLOAT_EQ(r_grey.r, 0.5f);
    EXPECT_FLOAT_EQ(r_grey.a, 1.0f);
    // Enabling takes the grey away again: the red part goes from 0.5 back to 1.
    l_dimming.SetEnabled(1);
    EXPECT_FLOAT_EQ(l_dimming.m_text.GetString()->GetColorEntry(0).r, 1.0f);
    EXPECT_TRUE(l_dimming.IsShowing("up"));
}

// The layout's caption must go into the text the button already owns. If the layout made a text
// object of its own the words would be drawn twice, so the test counts the text objects in the
// scene and expects one.
TEST_F(CheckBoxTest, ALayoutCaptionFillsTheButtonAndMakesNoSecondText)
{
    WriteQuad("tst_texted", 40, 20, {0, 200, 0}, {"up"}, {{"text", 20, 10, 0}});
    GuiLayoutObject l_button = Object("ok", "tst_texted");
    l_button.m_nType = 9;
    l_button.m_caption = Caption("abc");
    WriteLayout("tst_textbutton", Layout({l_button}));
    guilayout_test::LayoutPanel l_panel;
    CGuiTextButton l_ok;
    l_panel.Bind(l_ok, "ok");
    l_panel.SetLayoutName("tst_textbutton");
    l_panel.Open();
    EXPECT_EQ(std::string(l_ok.m_text.GetString()->GetLineText(0)), "abc");
    int32_t l_nTexts = 0;
    const List<Gob*>& r_objects = l_panel.GetLayer()->m_pScene->GetObjects();
    for (int32_t i = 0; i < r_objects.Num(); ++i) {
        l_nTexts += r_objects[i]->AsStringGob() != nullptr ? 1 : 0;
    }
    EXPECT_EQ(l_nTexts, 1);
}

// Where a layout caption is drawn on a button of 100 x 40 pixels whose "text" node is its centre:
// the caption's pixels (the fixture font's glyphs are solid boxes) against the button's.
struct CaptionPlacementCase {
    const char* m_pName;
    // Unset means that the layout does not state the alignment at all, which is different from
    // stating 0.
    std::optional<float> m_fAlignH;
    std::optional<float> m_fAlignV;
    // Expected offset of the caption's left and top edge from the button's centre, pixels; unset:
    // centred on it.
    std::optional<int32_t> m_nLeftOfCentre;
    // Measured upwards, since a larger y is higher in the image as PixelBox reads it.
    std::optional<int32_t> m_nTopOfCentre;
};

// Lets a failing test print the case's name.
std::ostream& operator<<(std::ostream& r_out, const CaptionPlacementCase& a_case) { return r_out << a_case.m_pName; }

class CaptionPlacement : public CheckBoxTest, public ::testing::WithParamInterface<CaptionPlacementCase> {};

// The bounds of the pixels added so far, both ends included. It starts inside out, with the low
// ends above any image coordinate used here and the high ends at -1, so the first pixel sets all
// four.
struct PixelBox {
    int32_t m_nLeft = 1 << 20, m_nRight = -1, m_nBottom = 1 << 20, m_nTop = -1;
    void Add(int32_t a_nX, int32_t a_nY)
    {
        m_nLeft = std::min(m_nLeft, a_nX);
        m_nRight = std::max(m_nRight, a_nX);
        m_nBottom = std::min(m_nBottom, a_nY);
        m_nTop = std::max(m_nTop, a_nY);
    }
    // Works because pixel coordinates are never negative: a single Add lifts m_nRight to 0 or
    // more.
    bool IsEmpty() const { return m_nRight < 0; }
    // Twice the centre, so that a box of an even size keeps its half pixel.
    int32_t DoubleCentreX() const { return m_nLeft + m_nRight; }
    // A box from 10 to 41 gives 51, which stands for a centre of 25.5 without any rounding.
    int32_t DoubleCentreY() const { return m_nBottom + m_nTop; }
};

// Draws one frame, sorts its pixels by colour into button face and glyphs, and compares the bounds
// of the two. The sizes are checked first, since a covered or clipped button would make the
// positions meaningless.
TEST_P(CaptionPlacement, TheCaptionStandsInsideItsButtonWhereTheLayoutAndTheButtonPutIt)
{
    const CaptionPlacementCase& r_case = GetParam();
    const qdv::test::Rgba l_face{0, 0, 60, 255};
    WriteQuad("tst_capbtn", 100, 40, {l_face.m_nR, l_face.m_nG, l_face.m_nB}, {"up"}, {{"text", 50, 20, 1}});
    GuiLayoutObject l_button = Object("ok", "tst_capbtn", 0.1f, 0.2f);
    l_button.m_nType = 9;
    l_button.m_caption = Caption("abc");
    // The caption must be assigned before its alignments are, as they are fields of the caption
    // itself.
    l_button.m_caption->m_fAlignH = r_case.m_fAlignH;
    l_button.m_caption->m_fAlignV = r_case.m_fAlignV;
    WriteLayout("tst_capbutton", Layout({l_button}));
    guilayout_test::LayoutPanel l_panel;
    CGuiTextButton l_ok;
    l_panel.Bind(l_ok, "ok");
    l_panel.SetLayoutName("tst_capbutton");
    l_panel.Open();
    m_env.LoadTextures();
    // Clears to black, which is one of the colours the scan below leaves out.
    m_env.ClearFrame(0, 0, 0);
    Frame();

    const qdv::test::RgbaImage l_image = m_env.ReadImage();
    // Everything that is not the face, the red panel, the holder or the black screen is a glyph.
    const qdv::test::Rgba l_sheet{200, 0, 0, 255};
    const qdv::test::Rgba l_holder{10, 10, 10, 255};
    const qdv::test::Rgba l_screen{0, 0, 0, 255};
    PixelBox l_buttonBox;
    PixelBox l_inkBox;
    for (int32_t y = 0; y < l_image.Height(); ++y) {
        for (int32_t x = 0; x < l_image.Width(); ++x) {
            const qdv::test::Rgba l_pixel = l_image.Get(x, y);
            // The colours are compared exactly. The face has a colour that no other surface in the
            // scene uses, so a new surface would have to be added to the list below or it would
            // count as glyph.
            if (l_pixel == l_face) {
                l_buttonBox.Add(x, y);
            } else if (!(l_pixel == l_sheet) && !(l_pixel == l_holder) && !(l_pixel == l_screen)) {
                l_inkBox.Add(x, y);
            }
        }
    }
    ASSERT_FALSE(l_buttonBox.IsEmpty());
    ASSERT_FALSE(l_inkBox.IsEmpty()) << "the caption is drawn";
    // Both ends belong to the box, hence the 1: pixels 20 to 119 are 100 wide.
    EXPECT_EQ(l_buttonBox.m_nRight - l_buttonBox.m_nLeft + 1, 100);
    EXPECT_EQ(l_buttonBox.m_nTop - l_buttonBox.m_nBottom + 1, 40);
    EXPECT_EQ(l_inkBox.m_nRight - l_inkBox.m_nLeft + 1, 32) << "three glyphs of 10 with 1 between";
    EXPECT_EQ(l_inkBox.m_nTop - l_inkBox.m_nBottom + 1, 16);
    EXPECT_GE(l_inkBox.m_nLeft, l_buttonBox.m_nLeft);
    EXPECT_LE(l_inkBox.m_nRight, l_buttonBox.m_nRight);
    EXPECT_GE(l_inkBox.m_nBottom, l_buttonBox.m_nBottom);
    EXPECT_LE(l_inkBox.m_nTop, l_buttonBox.m_nTop);
    const int32_t l_nCentreX2 = l_buttonBox.DoubleCentreX();
    const int32_t l_nCentreY2 = l_buttonBox.DoubleCentreY();
    if (r_case.m_nLeftOfCentre.has_value()) {
        // Both sides are doubled, so the tolerance of 2 is one pixel. With a button from 20 to 119
        // the doubled centre is 139; a caption starting at 70 gives 140 - 139 = 1, near enough to
        // the expected 2.
        EXPECT_NEAR(2 * l_inkBox.m_nLeft - l_nCentreX2, 2 * *r_case.m_nLeftOfCentre, 2);
    } else {
        // A caption 32 wide on that button would lie from 54 to 85, whose sum is 139 as well.
        EXPECT_NEAR(l_inkBox.DoubleCentreX(), l_nCentreX2, 2) << "centred within a pixel";
    }
    if (r_case.m_nTopOfCentre.has_value()) {
        EXPECT_NEAR(2 * l_inkBox.m_nTop - l_nCentreY2, 2 * *r_case.m_nTopOfCentre, 2);
    } else {
        EXPECT_NEAR(l_inkBox.DoubleCentreY(), l_nCentreY2, 2) << "centred within a pixel";
    }
}

// Leaving the alignments out must give the same place as stating 0.5 for both. Stating 0 for both
// puts the caption's left and top edge on the node, so an explicit 0 must not be taken for a
// missing field.
INSTANTIATE_TEST_SUITE_P(
    Alignments, CaptionPlacement,
    ::testing::Values(CaptionPlacementCase{"NoAlignmentFieldsCentre", {}, {}, {}, {}},
                      CaptionPlacementCase{"ExplicitCentre", 0.5f, 0.5f, {}, {}},
                      // The layout's word holds: left edge and top on the node.
                      CaptionPlacementCase{"LayoutLeftAndTop", 0.0f, 0.0f, 1, 0}),
    [](const ::testing::TestParamInfo<CaptionPlacementCase>& a_info) { return std::string(a_info.param.m_pName); });

// ---- Tab groups ----

// Four tabs chained from the holder's "tabs" node, each 50 pixels right of the one before.
class TabGroupTest : public CheckBoxTest {
protected:
    static constexpr int32_t kTabs = 4;

    void SetUp() override
    {
        CheckBoxTest::SetUp();
        for (int32_t i = 0; i < kTabs; ++i) {
            // Held by pointer because the group stores the boxes' addresses, which must not change
            // while the vector grows. It also lets a test destroy a single tab.
            m_tabs.push_back(std::make_unique<CGuiCheckBox>());
            m_tabs.back()->LoadModel("tst_check");
            // AddChained returns the number of members after the call, so the first tab gives 1.
            EXPECT_EQ(m_group.AddChained(m_tabs.back().get()), i + 1);
        }
        // Ties the first tab to the panel; the others follow through the tab before them.
        m_group.HangFirstOnTabs(&m_panel);
        m_group.SetSelectionCallback(&m_owner, &ToggleOwner::OnSelected);
    }
    // The "tabs" node is at x 10 and a tab is 40 wide, so the first centre is at 30. Tab 3 has its
    // centre at 30 + 150 = 180.
    static int32_t TabX(int32_t a_nTab) { return 30 + 50 * a_nTab; }
    // The node's y of 100 plus half of a tab's height of 20 gives 110.
    void ClickTab(int32_t a_nTab) { ClickAt(TabX(a_nTab), 110); }
    // Reads the boxes themselves and not the group's m_nSelected, so a test notices when the two
    // disagree or when more than one tab is checked.
    std::vector<int32_t> Checked() const
    {
        std::vector<int32_t> l_checked;
        for (int32_t i = 0; i < m_group.GetCount(); ++i) {
            if (m_group.GetAt(i)->IsChecked() != 0) {
                l_checked.push_back(i);
            }
        }
        return l_checked;
    }

    std::vector<std::unique_ptr<CGuiCheckBox>> m_tabs;
    // Declared after m_tabs and so destroyed before them: the group lets its members go while they
    // still exist.
    CGuiTabGroup m_group;
};

// The group makes its members silent so that their own check sound is not heard beside its select
// sound. Each tab after the first has the one before it as parent, which is what makes the chain
// move as one.
TEST_F(TabGroupTest, MembersJoinSilentlyAndChainOnTheOneBefore)
{
    for (int32_t i = 0; i < kTabs; ++i) {
        EXPECT_EQ(m_tabs[i]->m_nTabIndex, i);
        EXPECT_EQ(m_tabs[i]->m_pTabGroup, &m_group);
        EXPECT_NE(m_tabs[i]->m_nFlags & CGuiObject::kFlagSilent, 0u);
        EXPECT_EQ(m_tabs[i]->m_pParent, i == 0 ? static_cast<CGuiObject*>(&m_panel) : m_tabs[i - 1].get());
    }
}

// A click on a new tab unchecks the old one, remembers it as the previous and calls back once with
// the new index. The list of sounds shows no "gui_check", since the members are silent.
TEST_F(TabGroupTest, AClickSelectsTheTabDeselectsTheOldOneAndPlaysOnlyTheSelectSound)
{
    ClickTab(1);
    ClickTab(3);
    EXPECT_EQ(m_group.m_nSelected, 3);
    EXPECT_EQ(m_group.m_nPrevious, 1);
    EXPECT_EQ(Checked(), std::vector<int32_t>{3});
    EXPECT_EQ(m_owner.m_aSelections, (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(m_env.GuiSounds(), (std::vector<std::string>{"gui_select", "gui_select"}));
}

// A box alone would turn itself off on the second click. The group checks it again, so a selected
// tab can't be clicked away. The sound is played even so, but the callback stays out until
// m_bNotifyAlways is set.
TEST_F(TabGroupTest, ClickingTheSelectedTabKeepsItCheckedAndCallsBackOnlyWhenNotifyingAlways)
{
    ClickTab(2);
    m_env.ClearGuiSounds();
    ClickTab(2);
    EXPECT_EQ(Checked(), std::vector<int32_t>{2});
    EXPECT_TRUE(m_tabs[2]->IsShowing("checkedup"));
    EXPECT_EQ(m_owner.m_aSelections, std::vector<int32_t>{2});
    EXPECT_EQ(m_env.GuiSounds(), std::vector<std::string>{"gui_select"});

    m_group.m_bNotifyAlways = 1;
    ClickTab(2);
    EXPECT_EQ(m_owner.m_aSelections, (std::vector<int32_t>{2, 2}));
}

// Selecting from code tells nobody: no callback and no sound. With 4 tabs the index 7 is stored as
// it is and no box is checked, so code reading m_nSelected can't take it for a valid member index
// without a check.
TEST_F(TabGroupTest, SelectMovesTheCheckWithoutSoundOrCallback)
{
    m_group.Select(1);
    m_group.Select(7);
    EXPECT_EQ(m_group.m_nSelected, 7);
    EXPECT_TRUE(Checked().empty()) << "an index outside only deselects";
    m_group.Select(0);
    EXPECT_EQ(Checked(), std::vector<int32_t>{0});
    EXPECT_TRUE(m_owner.m_aSelections.empty());
    EXPECT_TRUE(m_env.GuiSounds().empty());
}

struct RemovalCase {
    const char* m_pName;
    int32_t m_nSelected;
    // RemoveTab of the member, or RemoveChainedAt of the index.
    bool m_bByBox;
    int32_t m_nRemoved;
    int32_t m_nSelectedAfter;
    // Indices the selection callback receives during the removal; empty when it must stay quiet.
    std::vector<int32_t> m_aCallbacks;
};
void PrintTo(const RemovalCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class TabGroupRemoval : public TabGroupTest, public ::testing::WithParamInterface<RemovalCase> {};

// The selection is set with Select, which makes no callback, so whatever the owner has recorded
// comes from the removal. Afterwards the remaining members must be numbered from 0 without a gap,
// as their indices are what the group selects by.
TEST_P(TabGroupRemoval, KeepsTheSelectionOnARealMemberOrNone)
{
    const RemovalCase& r_case = GetParam();
    m_group.Select(r_case.m_nSelected);
    // Taken from m_tabs, which still owns the box after the group has let it go, so it can be
    // examined below.
    CGuiCheckBox* l_pRemoved = m_tabs[r_case.m_nRemoved].get();
    if (r_case.m_bByBox) {
        m_group.RemoveTab(l_pRemoved);
    } else {
        m_group.RemoveChainedAt(r_case.m_nRemoved);
    }
    EXPECT_EQ(m_group.GetCount(), kTabs - 1);
    EXPECT_EQ(m_group.m_nSelected, r_case.m_nSelectedAfter);
    EXPECT_EQ(m_owner.m_aSelections, r_case.m_aCallbacks);
    EXPECT_EQ(l_pRemoved->m_pTabGroup, nullptr);
    for (int32_t i = 0; i < m_group.GetCount(); ++i) {
        EXPECT_EQ(m_group.GetAt(i)->m_nTabIndex, i);
    }
}

// The two ways of removing differ in one point: RemoveTab of the selected member reports -1 to the
// owner, while RemoveChainedAt drops the selection silently. In both, removing tab 0 while 2 is
// selected moves the index to 1, because the same box is now one place lower.
INSTANTIATE_TEST_SUITE_P(
    Cases, TabGroupRemoval,
    ::testing::Values(RemovalCase{"TheSelectedTabCallsBackWithMinusOne", 2, true, 2, -1, {-1}},
                      RemovalCase{"ATabBeforeTheSelectedMovesItDown", 2, true, 0, 1, {}},
                      RemovalCase{"ATabAfterTheSelectedChangesNothing", 1, true, 3, 1, {}},
                      RemovalCase{"ChainedSelectedBecomesNoneQuietly", 2, false, 2, -1, {}},
                      RemovalCase{"ChainedBeforeMovesALaterSelectionDown", 2, false, 0, 1, {}},
                      RemovalCase{"ChainedAfterChangesNothing", 1, false, 3, 1, {}}),
    [](const ::testing::TestParamInfo<RemovalCase>& a_info) { return std::string(a_info.param.m_pName); });

// Taking tab 1 out would leave tab 2 hanging on a box that is no longer shown, so tab 2 is moved
// onto tab 0. The removed tab's model leaves the scene, though the box itself lives on.
TEST_F(TabGroupTest, RemovingAChainedMemberRehangsTheNextOneAndDislodgesIt)
{
    m_group.RemoveChainedAt(1);
    EXPECT_EQ(m_tabs[2]->m_pParent, m_tabs[0].get());
    EXPECT_EQ(m_tabs[1]->m_pModel->GetScene(), nullptr);
    m_group.RemoveChainedAt(9);
    m_group.RemoveChainedAt(-1);
    EXPECT_EQ(m_group.GetCount(), kTabs - 1) << "an index outside changes nothing";
}

TEST_F(TabGroupTest, TheSeventeenthMemberGrowsTheGroupFromSixteenToThirtyTwo)
{
    // Destroyed at the end of the test while the group still exists, so these boxes leave it one
    // by one as they die.
    std::vector<std::unique_ptr<CGuiCheckBox>> l_more;
    EXPECT_EQ(m_group.GetCapacity(), 16);
    // SetUp has added 4, so this loop adds 12 more. The full group still has a capacity of 16;
    // growing waits for the member after that.
    while (m_group.GetCount() < 16) {
        l_more.push_back(std::make_unique<CGuiCheckBox>());
        m_group.Add(l_more.back().get());
    }
    EXPECT_EQ(m_group.GetCapacity(), 16);
    l_more.push_back(std::make_unique<CGuiCheckBox>());
    // Add returns the new count, as AddChained does.
    EXPECT_EQ(m_group.Add(l_more.back().get()), 17);
    EXPECT_EQ(m_group.GetCapacity(), 32);
}

// Box and group may die in either order. A dying box takes itself out, and a dying group clears
// the back pointer and the index of its members, so neither side keeps a pointer to the other.
TEST_F(TabGroupTest, AMemberThatDiesLeavesAndAGroupThatDiesLetsItsMembersGo)
{
    m_group.Select(3);
    // Destroying tab 1 moves tab 3 from index 3 to 2. The selected box is still the same one, so
    // the owner is not called.
    m_tabs[1].reset();
    EXPECT_EQ(m_group.GetCount(), kTabs - 1);
    EXPECT_EQ(m_group.m_nSelected, 2) << "the selection follows its member";
    EXPECT_EQ(m_group.GetSelected(), m_tabs[3].get());
    EXPECT_TRUE(m_owner.m_aSelections.empty());

    // Declared outside the inner block so that it outlives the group.
    CGuiCheckBox l_box;
    {
        CGuiTabGroup l_short;
        l_short.Add(&l_box);
    }
    EXPECT_EQ(l_box.m_pTabGroup, nullptr);
    EXPECT_EQ(l_box.m_nTabIndex, -1);
}

}  // namespace guicheckbox_test
