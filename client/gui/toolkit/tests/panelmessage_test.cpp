// Message popups: built from their layouts, every way of answering one reports its result once and
// deletes the panel (run under ASan to see nothing touches it afterwards).
#include "guitoolkit/panelmessage.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "guilayoutfixture.h"
#include "guitoolkit/guiman.h"
#include "lumarin/lumfont.h"
#include "lumarin/lumstring.h"
#include "testsupport/guimodelwriter.h"

namespace panelmessage_test {

using qdv::test::GuiLayout;
using qdv::test::GuiLayoutObject;

// A string without a buffer reads as empty. Building a std::string from a null pointer is
// undefined, so the check has to come first.
std::string Text(const CTavString& a_sText)
{
    return a_sText.CStr() != nullptr ? a_sText.CStr() : "";
}

// What the callbacks of one panel heard.
struct Answers {
    void OnText(const CTavString& a_sText)
    {
        m_texts.push_back(Text(a_sText));
        // The event source is asked for during the callback, while the event is still being
        // delivered.
        m_pTextSource = GuiEventSource();
    }
    static void OnDone(CPanel* /*a_pPanel*/, uint32_t a_nResult, void* a_pContext)
    {
        static_cast<Answers*>(a_pContext)->m_results.push_back(a_nResult);
    }

    std::vector<uint32_t> m_results;
    std::vector<std::string> m_texts;
    CGuiObject* m_pTextSource = nullptr;
};

// Fixture that writes the button and edit models first and then the four layouts that refer to
// them by name. A panel finds its parts by the tags in its layout, so a tag missing here leaves
// that part without a model.
class PanelMessageTest : public guilayout_test::GuiLayoutTest {
protected:
    void SetUp() override
    {
        GuiLayoutTest::SetUp();
        ASSERT_TRUE(qdv::test::WriteGuiModel(m_env.Install(), qdv::test::ButtonModel("tst_button", 40, 20, {0, 200, 0})));
        ASSERT_TRUE(qdv::test::WriteGuiModel(m_env.Install(),
                                             qdv::test::ScrollEditModel("tst_scrolledit", 100, 50, {0, 0, 120})));
        ASSERT_TRUE(qdv::test::WriteGuiModel(m_env.Install(), qdv::test::ScrollBarModel("SCROLLBAR_SIMPLE", 50, 10, 10)));
        ASSERT_TRUE(qdv::test::WriteGuiModel(m_env.Install(), qdv::test::ButtonModel("PB_SCRL_UP", 10, 10, {90, 90, 90})));
        ASSERT_TRUE(qdv::test::WriteGuiModel(m_env.Install(), qdv::test::ButtonModel("PB_SCRL_DOWN", 10, 10, {90, 90, 90})));
        WriteLayout("OKPANEL", Layout({Button("OkButton", "layout ok"), Label()}));
        // The scrolling variant has an edit in place of the message label, which is why it is
        // tested through m_scroll and not m_label.
        WriteLayout("OKSCROLLPANEL", Layout({Button("OkButton", "layout ok"), Object("editscroll", "tst_scrolledit")}));
        WriteLayout("OKCANCELPANEL", Layout({Button("OkButton", "ok"), Button("CancelButton", "cancel"), Label()}));
        WriteLayout("UTIL_EDITPOPUP", Layout({Button("OkButton", "ok"), Button("CancelButton", "cancel"),
                                              Object("EditBox", "tst_scrolledit"), Label()}));
        // Dropped so that the tests can compare the complete list of sounds with what their own
        // panels played.
        m_env.ClearGuiSounds();
    }

    static GuiLayoutObject Button(const char* a_pTag, const char* a_pCaption)
    {
        GuiLayoutObject l_button = Object(a_pTag, "tst_button");
        l_button.m_caption = Caption(a_pCaption);
        return l_button;
    }
    static GuiLayoutObject Label()
    {
        // A label has no model of its own, only a box of the given width and height.
        // ExpectFixedBox later checks that the text took over exactly this size.
        GuiLayoutObject l_label = Object("MessageLabel", nullptr);
        l_label.m_caption = Caption("");
        l_label.m_fLabelWidth = kLabelWidth;
        l_label.m_fLabelHeight = kLabelHeight;
        return l_label;
    }
    // Opens the panel on top with its completion reported to m_answers, and watches its life.
    template <class T>
    T* Open(T* a_pPanel)
    {
        // The callback is registered before opening, so that no result can be reported unheard.
        // The life watch follows only the panel opened last: a second call makes m_alive forget
        // the first panel.
        a_pPanel->SetDoneCallback(&Answers::OnDone, &m_answers);
        a_pPanel->OpenOnTop();
        m_alive.Assign(&a_pPanel->m_life);
        return a_pPanel;
    }
    bool Alive() const { return m_alive.Get() != nullptr; }
    static void ExpectFixedBox(const CGuiLabel& a_label)
    {
        EXPECT_NE(a_label.m_nFlags & CGuiObject::kFlagFixedBox, 0u);
        EXPECT_FLOAT_EQ(a_label.m_text.GetString()->GetBoxWidth(), kLabelWidth);
        EXPECT_FLOAT_EQ(a_label.m_text.GetString()->GetBoxHeight(), kLabelHeight);
    }

    static constexpr float kLabelWidth = 1.5f;
    static constexpr float kLabelHeight = 0.4f;
    Answers m_answers;
    SafePointer<CGuiObjectLife> m_alive;
};

// ---- Every way out ----

enum class Kind { Ok, OkScroll, OkCancel, EditPopup };
// The ways to answer a panel: a button's click, the manager's escape, the cancelling of the whole
// top stack, and two keys that reach the popup through its focused edit box.
enum class Action { OkButton, CancelButton, EscapeKey, CancelTopPanels, EditEscape, EditEnter };

struct CloseCase {
    const char* name;
    Kind kind;
    Action action;
    uint32_t result;
    bool textCallback;
};

void PrintTo(const CloseCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

// Combines a kind of panel with a way to close it. The expected result and whether a text is
// delivered come from the case.
class PanelCloses : public PanelMessageTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(PanelCloses, ReportsItsResultOnceAndDeletesItself)
{
    const CloseCase& l_case = GetParam();
    CGuiTextButton* l_pOk = nullptr;
    CGuiTextButton* l_pCancel = nullptr;
    CPanel* l_pPanel = nullptr;
    // Opens the panel and keeps base pointers to it and its buttons, so that the actions below
    // need not know its type. l_pCancel stays null for panels that have only an OK button.
    switch (l_case.kind) {
    case Kind::Ok: {
        auto* l_pMessage = Open(new CPanelOk(CTavString("note")));
        l_pOk = &l_pMessage->m_okButton;
        l_pPanel = l_pMessage;
        break;
    }
    case Kind::OkScroll: {
        auto* l_pMessage = Open(new CPanelOkScroll(CTavString("a long note")));
        l_pOk = &l_pMessage->m_okButton;
        l_pPanel = l_pMessage;
        break;
    }
    case Kind::OkCancel: {
        auto* l_pQuestion = new CPanelOkCancel();
        // Show opens this panel itself, so the Open helper is not used. The callback must still be
        // in place before Show is called.
        l_pQuestion->SetDoneCallback(&Answers::OnDone, &m_answers);
        l_pQuestion->Show(CTavString("sure?"), CTavString("yes"), CTavString("no"));
        m_alive.Assign(&l_pQuestion->m_life);
        l_pOk = &l_pQuestion->m_okButton;
        l_pCancel = &l_pQuestion->m_cancelButton;
        l_pPanel = l_pQuestion;
        break;
    }
    case Kind::EditPopup: {
        auto* l_pPopup = Open(new CPanelEditPopup(1, 2, 3));
        // The text callback is separate from the completion callback: the first gets the text when
        // the user accepts, the second gets the result on every way out tested here.
        l_pPopup->m_textCallback.Set(&m_answers, &Answers::OnText);
        l_pPopup->SetText(CTavString("hero"));
        l_pOk = &l_pPopup->m_okButton;
        l_pCancel = &l_pPopup->m_cancelButton;
        l_pPanel = l_pPopup;
        EXPECT_EQ(m_pGui->GetFocus(), &l_pPopup->m_editBox) << "the edit box takes the keyboard";
        break;
    }
    }
    ASSERT_TRUE(l_pPanel->IsOpen());
    switch (l_case.action) {
    case Action::OkButton:
        l_pOk->m_click();
        break;
    case Action::CancelButton:
        ASSERT_NE(l_pCancel, nullptr);
        l_pCancel->m_click();
        break;
    case Action::EscapeKey:
        EXPECT_EQ(m_pGui->TopPanelEscape(), 1);
        break;
    case Action::CancelTopPanels:
        m_pGui->CancelTopPanels();
        break;
    case Action::EditEscape:
        // Sent to the manager, which passes the key to the object with the focus. It arrives at
        // the popup only because the edit box took the keyboard on opening.
        m_pGui->OnChar(CGuiEditBox::kEscape);
        break;
    case Action::EditEnter:
        m_pGui->OnChar(CGuiEditBox::kEnter);
        break;
    }
    // Comparing the whole list checks the value and the count together: a second report would make
    // the list longer. From here on l_pPanel points at a deleted panel and may only be compared,
    // not dereferenced.
    EXPECT_EQ(m_answers.m_results, std::vector<uint32_t>{l_case.result});
    EXPECT_FALSE(Alive()) << "the panel deletes itself";
    if (l_case.textCallback) {
        ASSERT_EQ(m_answers.m_texts.size(), 1u);
        // Only the first four characters are compared, so whatever the edit box may add after the
        // text does not matter.
        EXPECT_EQ(m_answers.m_texts[0].substr(0, 4), "hero");
        EXPECT_EQ(m_answers.m_pTextSource, l_pPanel) << "the popup is the event source of its text";
    } else {
        EXPECT_TRUE(m_answers.m_texts.empty());
    }
    // A panel left on the top stack would be cancelled a second time here, which would touch freed
    // memory or add a second result.
    m_pGui->CancelTopPanels();
    EXPECT_EQ(m_answers.m_results.size(), 1u) << "a deleted panel left the top stack";
}

// Escape and a state change count as OK on a panel that offers nothing else, giving 1, but as
// cancel on a question, giving 2. The edit popup reports 0 either way, so its caller can tell
// accepting from cancelling only by whether the text callback ran.
INSTANTIATE_TEST_SUITE_P(
    Cases, PanelCloses,
    ::testing::Values(CloseCase{"OkByButton", Kind::Ok, Action::OkButton, 1, false},
                      CloseCase{"OkByEscape", Kind::Ok, Action::EscapeKey, 1, false},
                      CloseCase{"OkByStateChange", Kind::Ok, Action::CancelTopPanels, 1, false},
                      CloseCase{"OkScrollByButton", Kind::OkScroll, Action::OkButton, 1, false},
                      CloseCase{"OkScrollByEscape", Kind::OkScroll, Action::EscapeKey, 1, false},
                      CloseCase{"OkCancelByOk", Kind::OkCancel, Action::OkButton, 1, false},
                      CloseCase{"OkCancelByCancel", Kind::OkCancel, Action::CancelButton, 2, false},
                      CloseCase{"OkCancelByEscape", Kind::OkCancel, Action::EscapeKey, 2, false},
                      CloseCase{"OkCancelByStateChange", Kind::OkCancel, Action::CancelTopPanels, 2, false},
                      CloseCase{"EditByOk", Kind::EditPopup, Action::OkButton, 0, true},
                      CloseCase{"EditByEnter", Kind::EditPopup, Action::EditEnter, 0, true},
                      CloseCase{"EditByCancel", Kind::EditPopup, Action::CancelButton, 0, false},
                      CloseCase{"EditByEscapeKey", Kind::EditPopup, Action::EscapeKey, 0, false},
                      CloseCase{"EditByEscapeInTheBox", Kind::EditPopup, Action::EditEscape, 0, false}));

// ---- Texts, captions and the sound ----

TEST_F(PanelMessageTest, OkShowsItsMessageAndKeepsTheLayoutCaptionForCaptionZero)
{
    struct Case {
        CPanelOk* panel;
        const char* message;
        const char* caption;
    };
    // The test texts read "#n" for string reference n, and 39999 has no text, so its message is
    // empty. A caption that is omitted or 0 leaves the layout's own in place, while 7 replaces it.
    for (const Case& l_case : {Case{new CPanelOk(5u), "#5", "layout ok"}, Case{new CPanelOk(5u, 0u), "#5", "layout ok"},
                               Case{new CPanelOk(5u, 7u), "#5", "#7"},
                               Case{new CPanelOk(CTavString("plain")), "plain", "layout ok"},
                               Case{new CPanelOk(39999u), "", "layout ok"}}) {
        SCOPED_TRACE(l_case.message);
        Open(l_case.panel);
        EXPECT_EQ(Text(l_case.panel->m_label.m_text.GetAllText()), l_case.message);
        EXPECT_EQ(Text(l_case.panel->m_okButton.m_text.GetAllText()), l_case.caption);
        ExpectFixedBox(l_case.panel->m_label);
        // Closing deletes the panel, so each one is gone before the next opens and none is left
        // over at the end.
        l_case.panel->CloseOnTopWithOk();
    }
    EXPECT_TRUE(m_env.GuiSounds().empty()) << "a plain message plays nothing";
}

TEST_F(PanelMessageTest, OkScrollPutsItsTextIntoTheScrollingEdit)
{
    auto* l_pPanel = Open(new CPanelOkScroll(CTavString("first\nsecond")));
    // The line break in the message must survive as a second line of the edit, not end up as a
    // character within one line.
    EXPECT_EQ(l_pPanel->m_scroll.m_text.GetString()->GetLineCount(), 2);
    EXPECT_EQ(Text(l_pPanel->m_scroll.GetText()).substr(0, 5), "first");
    Frame();
    l_pPanel->CloseOnTopWithOk();
    EXPECT_FALSE(Alive());
}

TEST_F(PanelMessageTest, OkCancelShowsItsTextsThenPlaysThePrompt)
{
    auto* l_pQuestion = new CPanelOkCancel();
    // The silent flag keeps the panel's own sounds away, so the prompt is the only entry the list
    // may contain.
    EXPECT_NE(l_pQuestion->m_nFlags & CGuiObject::kFlagSilent, 0u);
    // Takes string references for the message and both captions and opens the panel in the same
    // call, so nothing else needs to be called.
    l_pQuestion->ShowStrRef(1, 2, 3);
    EXPECT_TRUE(l_pQuestion->IsOpen());
    EXPECT_EQ(Text(l_pQuestion->m_label.m_text.GetAllText()), "#1");
    EXPECT_EQ(Text(l_pQuestion->m_okButton.m_text.GetAllText()), "#2");
    EXPECT_EQ(Text(l_pQuestion->m_cancelButton.m_text.GetAllText()), "#3");
    ExpectFixedBox(l_pQuestion->m_label);
    // Sounds are listed by their resource names, which are lower case.
    EXPECT_EQ(m_env.GuiSounds(), std::vector<std::string>{"gui_prompt"});
    l_pQuestion->CloseOnTopWithCancel();

    auto* l_pText = new CPanelOkCancel();
    l_pText->ShowTextStrRefs(CTavString("leave?"), 4, 39999);
    EXPECT_EQ(Text(l_pText->m_label.m_text.GetAllText()), "leave?");
    EXPECT_EQ(Text(l_pText->m_okButton.m_text.GetAllText()), "#4");
    EXPECT_EQ(Text(l_pText->m_cancelButton.m_text.GetAllText()), "") << "an unknown caption is empty";
    // One prompt for each question shown: the first gave one entry, this one makes it two. Closing
    // the first question added nothing.
    EXPECT_EQ(m_env.GuiSounds().size(), 2u);
    l_pText->CloseOnTopWithOk();
}

TEST_F(PanelMessageTest, EditPopupFetchesAllThreeTextsEvenForZero)
{
    // Here 0 is a string reference like the others and gives "#0", unlike the caption 0 of
    // CPanelOk, which keeps the layout's text.
    auto* l_pPopup = Open(new CPanelEditPopup(0, 8, 9));
    EXPECT_EQ(Text(l_pPopup->m_label.m_text.GetAllText()), "#0");
    EXPECT_EQ(Text(l_pPopup->m_okButton.m_text.GetAllText()), "#8");
    EXPECT_EQ(Text(l_pPopup->m_cancelButton.m_text.GetAllText()), "#9");
    ExpectFixedBox(l_pPopup->m_label);
    // Without a text callback of the caller's the text goes nowhere and the popup still closes.
    l_pPopup->m_okButton.m_click();
    EXPECT_EQ(m_answers.m_results, std::vector<uint32_t>{0});
    EXPECT_FALSE(Alive());
}

// ---- The popup's edit box ----

TEST_F(PanelMessageTest, AFullEditBoxTakesOnlyTheKeysThatShortenOrLeaveIt)
{
    auto* l_pPopup = Open(new CPanelEditPopup());
    l_pPopup->m_editBox.SetMaxLength(16);
    // Fills the box exactly to its limit of 16 through the manager, cycling through the letters a
    // to j.
    for (int i = 0; i < 16; ++i) {
        m_pGui->OnChar('a' + (i % 10));
    }
    auto l_length = [&] { return static_cast<int>(Text(l_pPopup->m_editBox.GetText()).size()); };
    ASSERT_EQ(l_length(), 16);
    m_env.Clipboard().m_sText = "xyz";
    // A full box reports these keys as handled, returning 1, but its length does not change. That
    // holds for paste too, even with text waiting on the clipboard.
    for (int32_t l_nKey : {int32_t{'b'}, CGuiEditBox::kHome, CGuiEditBox::kPaste, CGuiEditBox::kEnd}) {
        EXPECT_EQ(l_pPopup->m_editBox.OnChar(l_nKey), 1) << l_nKey;
        EXPECT_EQ(l_length(), 16) << l_nKey;
    }
    // The limit has to be checked before the clipboard is fetched, not merely before the text is
    // inserted.
    EXPECT_EQ(m_env.Clipboard().m_nReads, 0) << "a full box reads no clipboard";
    l_pPopup->m_editBox.OnChar(CGuiEditBox::kLeft);
    // Backspace must go on working in a full box, or the user could never make room again. It
    // leaves 16 - 1 = 15 characters, so one more letter fits.
    l_pPopup->m_editBox.OnChar(CGuiEditBox::kBackspace);
    EXPECT_EQ(l_length(), 15);
    l_pPopup->m_editBox.OnChar('c');
    EXPECT_EQ(l_length(), 16) << "below the limit again, a letter goes in";

    // 0 means no limit, not a limit of zero characters, so the full box takes a seventeenth.
    l_pPopup->m_editBox.SetMaxLength(0);
    l_pPopup->m_editBox.OnChar('d');
    EXPECT_EQ(l_length(), 17) << "no limit";
    l_pPopup->CloseOnTopWithZero();
}

TEST_F(PanelMessageTest, APasteTakesOnlyWhatFitsBelowTheLimit)
{
    auto* l_pPopup = Open(new CPanelEditPopup());
    l_pPopup->m_editBox.SetMaxLength(4);
    l_pPopup->SetText(CTavString("ab"));
    // Puts the caret after "ab", so the paste is appended instead of being inserted before it.
    l_pPopup->m_editBox.SetCaret(0, 2);
    m_env.Clipboard().m_sText = "cdefgh";
    // Two of the four places are taken, so only "cd" of the six characters goes in.
    EXPECT_EQ(l_pPopup->m_editBox.OnChar(CGuiEditBox::kPaste), 1);
    EXPECT_EQ(Text(l_pPopup->m_editBox.GetText()), "abcd");

    // A negative limit switches the check off just as 0 does. The caret has moved behind the
    // pasted text, so the second paste adds all six characters after "abcd".
    l_pPopup->m_editBox.SetMaxLength(-1);
    l_pPopup->m_editBox.OnChar(CGuiEditBox::kPaste);
    EXPECT_EQ(Text(l_pPopup->m_editBox.GetText()), "abcdcdefgh") << "without a limit the whole paste goes in";
    l_pPopup->CloseOnTopWithZero();
}

TEST_F(PanelMessageTest, MaskedTextDrawsTheEditFontsStarVariant)
{
    // A font with a star and an s, written under the name that the edit box's text uses. It must
    // exist before the popup is opened, so that the masked variant can be made from a font that is
    // really there.
    qdv::test::GeneratedFont l_font;
    l_font.m_nWidth = 64;
    l_font.m_nHeight = 16;
    l_font.m_fFontHeight = 0.16f;
    l_font.m_fBaselineHeight = 0.12f;
    l_font.m_fTextureWidth = 0.64f;
    l_font.m_glyphs = {{'*', 0, 0, 10, 16}, {'s', 10, 0, 10, 16}};
    ASSERT_TRUE(qdv::test::WriteGeneratedFont(m_env.Install(), "fnt_galahad14", l_font));
    auto* l_pPopup = Open(new CPanelEditPopup());
    l_pPopup->SetText(CTavString("ss"));
    StringGob* l_pString = l_pPopup->m_editBox.m_text.GetString();
    l_pPopup->SetMasked(true);
    // The font is fetched again after each SetMasked, because masking swaps the font that the
    // string draws with. The text is never rewritten, which is what lets the caller still read
    // "ss".
    ASSERT_NE(l_pString->GetFont(), nullptr);
    EXPECT_TRUE(l_pString->GetFont()->IsMasked());
    EXPECT_EQ(Text(l_pPopup->m_editBox.GetText()), "ss") << "the text itself stays";
    l_pPopup->SetMasked(false);
    ASSERT_NE(l_pString->GetFont(), nullptr);
    EXPECT_FALSE(l_pString->GetFont()->IsMasked());
    EXPECT_STREQ(l_pString->GetFont()->GetName(), "fnt_galahad14");
    l_pPopup->CloseOnTopWithZero();
}

// ---- Lifetimes ----

TEST_F(PanelMessageTest, WithoutItsLayoutOnlyEscapeClosesThePanel)
{
    auto* l_pQuestion = new CPanelOkCancel();
    // Must come before Show, which is where the layout is loaded and the buttons are bound to it.
    l_pQuestion->SetLayoutName("tst_nosuchlayout");
    l_pQuestion->SetDoneCallback(&Answers::OnDone, &m_answers);
    l_pQuestion->Show(CTavString("q"), CTavString("y"), CTavString("n"));
    m_alive.Assign(&l_pQuestion->m_life);
    EXPECT_EQ(l_pQuestion->m_okButton.m_pModel, nullptr) << "nothing to bind to";
    // The panel still joins the top stack without any models, so escape reaches it, reports the
    // cancel result 2 and deletes it. Its buttons could not do that.
    EXPECT_EQ(m_pGui->TopPanelEscape(), 1);
    EXPECT_EQ(m_answers.m_results, std::vector<uint32_t>{2});
    EXPECT_FALSE(Alive());
}

TEST_F(PanelMessageTest, AHandleForgetsAnAnsweredPanelAndDeletesOneStillOpen)
{
    CPanelHandle<CPanelOk> l_handle;
    EXPECT_TRUE(l_handle == nullptr);
    l_handle.reset(Open(new CPanelOk(1u)));
    ASSERT_NE(l_handle.get(), nullptr);
    // The panel deletes itself on closing. The handle has to notice, since the reset that follows
    // would otherwise delete it a second time.
    l_handle->CloseOnTopWithOk();
    EXPECT_TRUE(l_handle == nullptr) << "the panel deleted itself";
    l_handle.reset();

    l_handle.reset(Open(new CPanelOk(2u)));
    // The handle owns the panel it holds, so replacing it deletes the open one. That panel still
    // reports to its callback, with kResultDestroyed in place of an answer. The third panel is
    // built without Open, so it has no callback and m_alive goes on watching the second.
    l_handle.reset(new CPanelOk(3u));
    EXPECT_FALSE(Alive()) << "the replaced panel is deleted";
    EXPECT_EQ(m_answers.m_results, (std::vector<uint32_t>{1, CPanel::kResultDestroyed}));
    EXPECT_NE(l_handle.get(), nullptr);
}

TEST_F(PanelMessageTest, ACompletionCallbackThatDeletesThePanelIsSafe)
{
    // An owner that drops its panel from inside the panel's own completion callback, as a caller
    // holding a handle might do.
    struct Owner {
        static void Done(CPanel* /*a_pPanel*/, uint32_t a_nResult, void* a_pContext)
        {
            auto* l_pOwner = static_cast<Owner*>(a_pContext);
            // Stored before the reset, which destroys the panel while its closing code is still on
            // the call stack.
            l_pOwner->m_nResult = a_nResult;
            l_pOwner->m_handle.reset();
        }
        CPanelHandle<CPanelOkCancel> m_handle;
        uint32_t m_nResult = 0;
    } l_owner;
    l_owner.m_handle.reset(new CPanelOkCancel());
    l_owner.m_handle->SetDoneCallback(&Owner::Done, &l_owner);
    l_owner.m_handle->Show(CTavString("q"), CTavString("y"), CTavString("n"));
    m_alive.Assign(&l_owner.m_handle->m_life);
    // When the click returns the panel is already gone, so neither the closing code nor the button
    // may use a member after the callback. The panel's own deletion must likewise see that it has
    // been done.
    l_owner.m_handle->m_okButton.m_click();
    EXPECT_EQ(l_owner.m_nResult, 1u);
    EXPECT_FALSE(Alive());
}

}  // namespace panelmessage_test
