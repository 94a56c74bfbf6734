// The helpers every front-end panel shares: the text part's view state and colour, the text lists'
// insert and remove, the skip catchers that hold the keyboard and the mouse while a movie or a
// screen waits for any key, and the GUI manager's cancel of every open panel.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "frontendfixture.h"
#include "guitoolkit/guiskipcatcher.h"
#include "guitoolkit/guitext.h"
#include "guitoolkit/guitextaction.h"
#include "guitoolkit/panel.h"
#include "tavbase/tavarraylist.h"
#include "tavbase/tavstring.h"
#include "tavinput/tavinput.h"
#include "lumarin/lumstring.h"
#include "testsupport/guirecorder.h"

namespace frontend_test {
namespace {

// Checks the shared front-end helpers in two ways. The list, text and text action tests build
// their objects directly and compare the results, with lists copied into plain strings so that a
// failure prints the whole content. The catcher and panel tests need a started client, because a
// catcher works through the GUI manager and the input devices from its construction to its
// destruction. Object lifetime therefore drives those tests: creating a catcher suspends the
// devices, and destroying it resumes them if it still holds the focus.
std::vector<std::string> Texts(const CTavArrayList<CTavString>& a_list)
{
    std::vector<std::string> l_texts;
    for (int32_t i = 0; i < a_list.num; ++i) {
        l_texts.push_back(a_list[i].CStr());
    }
    return l_texts;
}

// One row of the insert table: every case starts from the list a, b, and m_expected is the whole
// list afterwards.
struct InsertCase {
    const char* m_pName;
    int32_t m_nIndex;
    std::vector<std::string> m_expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of the raw bytes of the struct.
void PrintTo(const InsertCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.m_pName;
}

class TextListInsert : public ::testing::TestWithParam<InsertCase> {};

TEST_P(TextListInsert, PutsTheTextInPlace)
{
    CTavArrayList<CTavString> l_list;
    l_list.Add(CTavString("a"));
    l_list.Add(CTavString("b"));
    l_list.InsertAt(CTavString("x"), GetParam().m_nIndex);
    EXPECT_EQ(Texts(l_list), GetParam().m_expected);
}

// With two texts in the list, index 2 equals the count and appends, 7 ends up at the same place
// instead of leaving a gap, and -1 leaves the list unchanged.
INSTANTIATE_TEST_SUITE_P(
    Table, TextListInsert,
    ::testing::Values(InsertCase{"AtTheFront", 0, {"x", "a", "b"}}, InsertCase{"InTheMiddle", 1, {"a", "x", "b"}},
                      InsertCase{"AtTheCountAppends", 2, {"a", "b", "x"}},
                      InsertCase{"BeyondTheCountAppends", 7, {"a", "b", "x"}},
                      InsertCase{"NegativeIsRefused", -1, {"a", "b"}}),
    [](const ::testing::TestParamInfo<InsertCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST(TextList, RemoveTakesOnlyTheFirstOfTwoEqualTextsAndContainsCountsThem)
{
    CTavArrayList<CTavString> l_list;
    // The equal texts stand at 1 and 3. Removing the first leaves a, b, dup; removing the last
    // would leave a, dup, b, so the order tells which one went.
    for (const char* l_pText : {"a", "dup", "b", "dup"}) {
        l_list.Add(CTavString(l_pText));
    }
    EXPECT_EQ(l_list.Contains(CTavString("dup")), 2);
    EXPECT_EQ(l_list.Contains(CTavString("DUP")), 0) << "the comparison is case-sensitive";
    l_list.Remove(CTavString("dup"));
    EXPECT_EQ(Texts(l_list), (std::vector<std::string>{"a", "b", "dup"}));
    l_list.Remove(CTavString("absent"));
    EXPECT_EQ(l_list.num, 3);
}

TEST(GuiText, TheKeptViewStateFollowsEveryLayoutAndBothColourEntriesSetTheColour)
{
    CGuiText l_text(-1);
    StringGob* l_pString = l_text.GetString();
    ASSERT_EQ(l_text.GetViewPointer(), l_pString->GetViewStatePointer());
    // Bound once, before any line is added. The later checks read through it, so they fail if a
    // layout replaces the view state instead of updating it in place.
    const LumStringViewState& r_view = l_text.GetView();
    for (const char* l_pLine : {"a", "b", "c", "d"}) {
        l_pString->AddLine(l_pLine);
    }
    l_pString->SetFirstLine(2);
    EXPECT_EQ(r_view.m_nFirstLine, 2) << "read through the reference taken before the scroll";
    // Four lines were added, so 9 is out of range. The limit is the count, 4, not the last line's
    // index, 3.
    l_pString->SetFirstLine(9);
    EXPECT_EQ(r_view.m_nFirstLine, 4) << "clamped to the line count";

    l_text.SetColor(0.25f, 0.5f, 0.75f, 1.0f);
    const LumTextColor& r_colour = l_pString->GetColorEntry(0);
    EXPECT_FLOAT_EQ(r_colour.r, 0.25f);
    EXPECT_FLOAT_EQ(r_colour.g, 0.5f);
    EXPECT_FLOAT_EQ(r_colour.b, 0.75f);
    // Green falls from 0.5 to 0 and alpha from 1 to 0.5, so values left over from the first call
    // would fail the checks below.
    l_text.SetColor(1.0f, 0.0f, 0.0f, 0.5f);
    EXPECT_FLOAT_EQ(l_pString->GetColorEntry(0).g, 0.0f);
    EXPECT_FLOAT_EQ(l_pString->GetColorEntry(0).a, 0.5f);
}

TEST(TextAction, HandsTheOwnerACopyAndAnEmptyPairIgnoresTheText)
{
    std::string l_sHeard;
    CGuiTextAction l_action;
    l_action.m_pOwner = &l_sHeard;
    // The owner comes back as a void pointer, so the cast must name the very type stored in
    // m_pOwner. The lambda captures nothing, which lets it convert to a plain function pointer.
    l_action.m_pFunction = [](void* a_pOwner, CTavString a_sText) { *static_cast<std::string*>(a_pOwner) = a_sText.CStr(); };
    CallTextAction(l_action, CTavString("hello"));
    EXPECT_EQ(l_sHeard, "hello");
    CallTextAction(CGuiTextAction{}, CTavString("nobody"));
}

// A catcher that counts its skips and escapes.
class CountingCatcher : public CGuiSkipEscapeCatcher {
public:
    CountingCatcher()
    {
        // Both callbacks point at the catcher itself, so the counts die with it and must be read
        // before it is destroyed.
        SetSkipCallback(this, &CountingCatcher::Skip);
        SetEscapeCallback(this, &CountingCatcher::Escaped);
    }
    void Skip() { ++m_nSkips; }
    void Escaped() { ++m_nEscapes; }
    int32_t m_nSkips = 0;
    int32_t m_nEscapes = 0;
};

class SkipCatcherTest : public FrontEndTest {
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        StartClient();
        // The devices are switched on first; otherwise an inactive input in the tests would not
        // show that a catcher suspended it.
        Input().SetActive(1);
    }
    CTavInput& Input() { return *GetClientProgram().m_pInput; }
};

TEST_F(SkipCatcherTest, HoldsTheInputAndTurnsKeysAndPressesIntoCallbacks)
{
    // Held by pointer so that the test can destroy it midway and look at the input afterwards.
    auto l_pCatcher = std::make_unique<CountingCatcher>();
    EXPECT_EQ(Input().IsActive(), 0) << "the devices are suspended: keys come as window messages";
    EXPECT_EQ(l_pCatcher->m_bSuspendedInput, 1);
    EXPECT_EQ(Gui().GetFocus(), l_pCatcher.get());
    EXPECT_EQ(Gui().GetCapture(), l_pCatcher.get());
    EXPECT_EQ(Gui().OnChar('a'), 1);
    Gui().OnLeftButtonDown(0);
    Gui().OnRightButtonDown();
    // One skip for the character and one for each mouse button.
    EXPECT_EQ(l_pCatcher->m_nSkips, 3);
    // 27 is the Escape character.
    Gui().OnChar(27);
    EXPECT_EQ(l_pCatcher->m_nEscapes, 1);
    EXPECT_EQ(l_pCatcher->m_nSkips, 3) << "Escape calls only its own pair";
    l_pCatcher.reset();
    EXPECT_EQ(Input().IsActive(), 1) << "the focus holder that suspended the devices resumes them";
}

TEST_F(SkipCatcherTest, TakesTheCaptureAndTheFocusBackAtOnce)
{
    CGuiSkipCatcher l_catcher;
    qdv::test::RecordingGuiObject l_other;
    // No frame runs between this call and the check, so the catcher has to take the capture back
    // within the call itself.
    Gui().SetCapture(&l_other, 0);
    EXPECT_EQ(Gui().GetCapture(), &l_catcher);
    Gui().SetFocus(&l_other);
    EXPECT_EQ(Gui().GetFocus(), &l_catcher);
    EXPECT_EQ(CGuiSkipCatcher::s_bReclaimingCapture, 0) << "the re-entry flag is cleared on the way out";
}

TEST_F(SkipCatcherTest, DoesNothingWhileItsReentryFlagIsSet)
{
    CGuiSkipCatcher l_catcher;
    qdv::test::RecordingGuiObject l_other;
    // Set by hand to stand for a reclaim already under way: the catcher then lets the capture go.
    CGuiSkipCatcher::s_bReclaimingCapture = 1;
    Gui().SetCapture(&l_other, 0);
    // The flag is static and shared by all catchers, so it is cleared before the check; left at 1
    // it would carry over into later tests.
    CGuiSkipCatcher::s_bReclaimingCapture = 0;
    EXPECT_EQ(Gui().GetCapture(), &l_other);
}

TEST_F(SkipCatcherTest, ACatcherNoLongerHoldingTheFocusLeavesTheDevicesSuspended)
{
    auto l_pCatcher = std::make_unique<CGuiSkipCatcher>();
    // Taken away where the catcher cannot take it back: it hears nothing of a cleared focus that
    // passed on to another object meanwhile.
    Gui().ForgetObject(l_pCatcher.get());
    qdv::test::RecordingGuiObject l_other;
    Gui().SetFocus(&l_other);
    // The focus is with the other object by now, so the destructor does not resume the devices its
    // constructor suspended.
    l_pCatcher.reset();
    EXPECT_EQ(Input().IsActive(), 0);
}

// A panel whose cancel slot counts and may close another panel.
class CancelPanel : public CPanel {
public:
    int OnEscape() override
    {
        ++m_nCancels;
        if (m_pCloses != nullptr) {
            m_pCloses->Close(0);
        }
        return 0;
    }
    int32_t m_nCancels = 0;
    CPanel* m_pCloses = nullptr;
};

TEST_F(SkipCatcherTest, CancelAllPanelsCallsEveryOpenPanelOnceAlthoughTheListChanges)
{
    CancelPanel l_back;
    CancelPanel l_middle;
    CancelPanel l_front;
    l_back.Open();
    l_middle.Open();
    l_front.Open();
    // The front panel is cancelled first and closes the back one during the walk. The middle panel
    // must still get exactly one call although the list of open panels has become shorter.
    l_front.m_pCloses = &l_back;
    Gui().CancelAllPanels();
    EXPECT_EQ(l_front.m_nCancels, 1);
    EXPECT_EQ(l_middle.m_nCancels, 1);
    EXPECT_EQ(l_back.m_nCancels, 0) << "closed before its turn";
}

}  // namespace
}  // namespace frontend_test
