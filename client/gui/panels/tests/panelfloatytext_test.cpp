// Floating texts and speech bubbles under a driven clock: the fade and the end of a floating text,
// the bubbles' durations, the bubble mode and the pushes that keep open bubbles apart.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "chatfixture.h"
#include "clientpanels/panelfloatytext.h"
#include "clientpanels/panelspeechbubble.h"
#include "clientworld/qdcobjecttexts.h"
#include "lumarin/safepointer.h"

namespace chat_test {
namespace {

// Steps floating texts and speech bubbles with seconds given by hand, so every fade and ending
// falls at a known moment. The alpha, duration and overlap rules are static functions tested on
// plain numbers, while the rest runs through Update. An object's CQDSpeechBubble record holds a
// CPanelSpeechBubble only while the HUD is built. In a frame the GUI steps the open panel first,
// and the record then copies its clock. The bubble mode is static and shared by all bubbles, so
// tests that change it restore mode 1.
TEST(FloatyText, KeepsFullAlphaUntilHalfASecondRemainsThenFadesAtTwiceTheTimeLeft)
{
    EXPECT_FLOAT_EQ(CPanelFloatyText::AlphaFor(1.5f), 1.0f);
    EXPECT_FLOAT_EQ(CPanelFloatyText::AlphaFor(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(CPanelFloatyText::AlphaFor(0.4f), 0.8f);
    EXPECT_FLOAT_EQ(CPanelFloatyText::AlphaFor(0.1f), 0.2f);
}

TEST_F(ChatPanelsTest, AFloatingTextWhoseObjectIsGoneCountsDownAndGoesAfterOneAndAHalfSeconds)
{
    auto* l_pText = new CPanelFloatyText();
    // Watches the text's life member, because the text deletes itself in its last Update. That is
    // also why it is created with new, and why l_pText must not be touched after that call.
    SafePointer<CGuiObjectLife> l_alive(&l_pText->m_life);
    l_pText->SetObject(0x80000099u);
    l_pText->SetText(CTavString("12"), 1.0f, 0.0f, 0.0f);
    EXPECT_EQ(l_pText->Update(1.0f), 0);
    EXPECT_EQ(l_pText->Update(0.4f), 0);
    // The alpha comes from the time left before the step is taken off. This step began with 0.5 s
    // left, so the text is still opaque although 0.1 s remains; the next step begins at 0.1 s and
    // gives 0.2.
    EXPECT_FLOAT_EQ(l_pText->m_fAlpha, 1.0f);
    EXPECT_EQ(l_pText->Update(0.05f), 0);
    // Needs a tolerance, since 1.5 - 1.0 - 0.4 is not exactly 0.1 in floats.
    EXPECT_NEAR(l_pText->m_fAlpha, 0.2f, 1e-5f);
    ASSERT_NE(l_alive.Get(), nullptr);
    EXPECT_EQ(l_pText->Update(0.05f), CGuiObject::kUpdateStop);
    EXPECT_EQ(l_alive.Get(), nullptr) << "deleted at 1.5 s";
}

TEST_F(ChatPanelsTest, TheTeardownOfTheScreenDeletesTheFloatingTextsStillShown)
{
    // Other texts may already be listed, so the growth is measured from here. After DeleteAll the
    // count must be zero whatever it was before.
    const size_t l_nBefore = CPanelFloatyText::CountShown();
    // The pointer is not kept: construction alone enters the text in the shown list, and DeleteAll
    // frees it from there.
    new CPanelFloatyText();
    new CPanelFloatyText();
    EXPECT_EQ(CPanelFloatyText::CountShown(), l_nBefore + 2);
    CPanelFloatyText::DeleteAll();
    EXPECT_EQ(CPanelFloatyText::CountShown(), 0u);
}

struct DurationCase {
    const char* m_pName;
    int32_t m_nLength;
    // Zero means no explicit time was given.
    float m_fExplicit;
    float m_fSeconds;
};

void PrintTo(const DurationCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class BubbleDuration : public ::testing::TestWithParam<DurationCase> {};

TEST_P(BubbleDuration, FollowsTheLengthWithinTheLimitsUnlessGivenAboveFifteenHundredths)
{
    const DurationCase& r_case = GetParam();
    // The 4 and 12 are the lower and upper limits in seconds, the same values the bubble tests
    // below pass to SetText.
    EXPECT_FLOAT_EQ(CPanelSpeechBubble::DurationFor(r_case.m_nLength, 4.0f, 12.0f, 1.0f, r_case.m_fExplicit),
                    r_case.m_fSeconds);
}

// Forty characters take 6 s, or 0.15 s each. At that rate ten would take 1.5 s and rise to 4, and
// a hundred would take 15 s and fall to 12. An explicit 0.2 is used as it is, even below the lower
// limit, while exactly 0.15 is still ignored.
INSTANTIATE_TEST_SUITE_P(Bubble, BubbleDuration,
                         ::testing::Values(DurationCase{"TenCharactersRiseToTheMinimum", 10, 0.0f, 4.0f},
                                           DurationCase{"FortyCharactersTakeSix", 40, 0.0f, 6.0f},
                                           DurationCase{"AHundredCharactersFallToTheMaximum", 100, 0.0f, 12.0f},
                                           DurationCase{"AnExplicitFifteenHundredthsIsNotUsed", 10, 0.15f, 4.0f},
                                           DurationCase{"AnExplicitTimeAboveItIs", 100, 0.2f, 0.2f}));

class SpeechBubbleTest : public ChatPanelsTest {
public:
    // Done in the destructor so that it also happens when an ASSERT ends a test early.
    ~SpeechBubbleTest() override { CPanelSpeechBubble::SetMode(1); }
};

TEST_F(SpeechBubbleTest, ASpokenTextRunsItsTimeAndThenShowsTheHoverTextHidden)
{
    CPanelSpeechBubble l_bubble;
    l_bubble.SetHoverText(CTavString("Guard"));
    l_bubble.SetText(CTavString("0123456789"), 4.0f, 12.0f, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(l_bubble.m_fRemaining, 4.0f);
    EXPECT_EQ(l_bubble.m_bSpeaking, 1);
    // The steps add up to 3.9 s and then 4.1 s, so the end at 4 s falls inside the second one.
    EXPECT_EQ(l_bubble.Update(3.9f), 0);
    EXPECT_EQ(l_bubble.Update(0.2f), CGuiObject::kUpdateStop);
    EXPECT_EQ(l_bubble.m_bSpeaking, 0);
    EXPECT_STREQ(l_bubble.m_sCurrentText.CStr(), "Guard") << "no creature speaks: the hover text alone";
    // The sound's length is not taken over unchanged: 2.0 becomes 1.98. SetTimeLeft on an object's
    // record, used further down, does pass 2.0 on as it is.
    l_bubble.SetDurationFromSound(2.0f);
    EXPECT_FLOAT_EQ(l_bubble.m_fRemaining, 1.98f);
}

TEST_F(SpeechBubbleTest, ModeZeroNeverOpensABubbleAndAModeSwitchRefreshesThemAll)
{
    CPanelSpeechBubble::SetMode(0);
    CPanelSpeechBubble l_first;
    CPanelSpeechBubble l_second;
    l_first.SetScreenPosition(100.0f, 100.0f, -1.0f);
    EXPECT_FALSE(l_first.IsOpen());
    // Spoken while bubbles are off. The text must be kept, because the switch to mode 2 has to
    // bring it back.
    l_second.SetText(CTavString("spoken"), 4.0f, 12.0f, 1.0f, 0.0f);
    // A static call that must reach bubbles that already exist, both the silent one and the
    // speaking one.
    CPanelSpeechBubble::SetMode(2);
    for (const CPanelSpeechBubble* l_pBubble : {&l_first, &l_second}) {
        EXPECT_EQ(l_pBubble->m_bPortraitMode, 1);
        EXPECT_EQ(l_pBubble->m_bOff, 0);
    }
    EXPECT_EQ(l_second.m_bSpeaking, 1) << "the refresh keeps the speaking flag";
    EXPECT_STREQ(l_second.m_sCurrentText.CStr(), "spoken");
    l_first.SetScreenPosition(100.0f, 100.0f, -1.0f);
    EXPECT_TRUE(l_first.IsOpen()) << "opened, hidden until the object shows it";
    // Turning bubbles off closes one that is already open at once, without waiting for its next
    // placement.
    CPanelSpeechBubble::SetMode(0);
    EXPECT_FALSE(l_first.IsOpen());
    EXPECT_EQ(l_first.m_bOff, 1);
}

TEST_F(SpeechBubbleTest, AnObjectsBubbleIsTheScreensPanelOnlyWhileTheScreenIsBuilt)
{
    CQDSpeechBubble l_record;
    l_record.SetSpeaker(0x80000042u);
    l_record.SetText(CTavString("before the screen"), 4.0f, 12.0f, 1.0f, 0.0f);
    // The record accepts a text without a screen, but it makes no panel for it.
    EXPECT_EQ(l_record.m_pPanel, nullptr) << "no screen, no panel";

    ASSERT_EQ(Hud().Build(), 1);
    l_record.SetPersistentText(CTavString("Guard"));
    l_record.SetText(CTavString("0123456789"), 4.0f, 12.0f, 1.0f, 0.0f);
    // Stays usable after Teardown, because the record keeps the panel until it is next placed.
    // Past that last placement this pointer must not be read.
    CPanelSpeechBubble* l_pPanel = l_record.m_pPanel.get();
    ASSERT_NE(l_pPanel, nullptr);
    EXPECT_EQ(l_pPanel->m_oidSpeaker, 0x80000042u);
    EXPECT_STREQ(l_pPanel->m_sCurrentText.CStr(), "0123456789");
    EXPECT_STREQ(l_pPanel->m_sHoverText.CStr(), "Guard");
    EXPECT_FLOAT_EQ(l_pPanel->m_fRemaining, 4.0f);

    // Placed by the object code: open and seen.
    l_record.SetScreenPosition(300, 200, -5.0f);
    EXPECT_TRUE(l_pPanel->IsOpen());
    // Open and hidden are separate states: a panel can be open and still carry the hidden bit, so
    // both are checked.
    EXPECT_EQ(l_pPanel->m_nOpenState & CPanel::kHidden, 0u);
    EXPECT_FLOAT_EQ(l_pPanel->m_afScreen[0], 300.0f);

    // One clock runs the text: the GUI's frames step the open panel, and the object's frame only
    // follows it (both stepping it ran the text at twice its speed).
    for (int i = 0; i < 3; ++i) {
        m_pGui->Update(1.0f);
        l_record.Update(1.0f);
    }
    // Four seconds less three frames of one second. Had the record stepped the panel as well, the
    // text would have been over after two frames.
    EXPECT_FLOAT_EQ(l_pPanel->m_fRemaining, 1.0f);
    EXPECT_FLOAT_EQ(l_record.m_fTimeLeft, 1.0f);
    EXPECT_EQ(l_pPanel->m_bSpeaking, 1);
    // At its end the panel shows the name, hidden, and placing it again does not show it.
    m_pGui->Update(1.1f);
    l_record.Update(1.1f);
    EXPECT_EQ(l_pPanel->m_bSpeaking, 0);
    EXPECT_STREQ(l_pPanel->m_sCurrentText.CStr(), "Guard");
    EXPECT_NE(l_pPanel->m_nOpenState & CPanel::kHidden, 0u);
    EXPECT_EQ(l_record.IsShown(), 0);
    l_record.SetScreenPosition(310, 200, -5.0f);
    EXPECT_NE(l_pPanel->m_nOpenState & CPanel::kHidden, 0u) << "the name stays hidden once the text has run";
    EXPECT_EQ(l_pPanel->m_nFlags & CGuiObject::kFlagUpdating, 0u) << "the ended panel left the update list";

    // A sound's length sets the time of both, and the GUI runs it out although the panel had left
    // its update list.
    l_record.SetTimeLeft(2.0f);
    EXPECT_FLOAT_EQ(l_pPanel->m_fRemaining, 2.0f);
    m_pGui->Update(2.1f);
    l_record.Update(2.1f);
    // The step overshoots by 0.1 s, yet the time left is held at zero and does not go negative.
    EXPECT_FLOAT_EQ(l_record.m_fTimeLeft, 0.0f);

    // A name alone, with no text run, is placed hidden and stays hidden.
    CQDSpeechBubble l_named;
    l_named.SetPersistentText(CTavString("[Bob]"));
    // The second round places a bubble that the first has already opened, so neither opening nor
    // moving may reveal the name.
    for (int i = 0; i < 2; ++i) {
        l_named.Update(0.1f);
        l_named.SetScreenPosition(500, 200, -5.0f);
        m_pGui->Update(0.1f);
    }
    ASSERT_NE(l_named.m_pPanel, nullptr);
    EXPECT_STREQ(l_named.m_pPanel->m_sCurrentText.CStr(), "[Bob]");
    EXPECT_NE(l_named.m_pPanel->m_nOpenState & CPanel::kHidden, 0u) << "a name is not shown by placing it";

    Hud().Teardown();
    EXPECT_FALSE(l_pPanel->IsOpen()) << "the screen's end closes every bubble";
    // Placing is the moment the record notices that the screen has gone.
    l_record.SetScreenPosition(300, 200, -5.0f);
    EXPECT_EQ(l_record.m_pPanel, nullptr) << "without a screen the record lets its panel go";
}

TEST_F(SpeechBubbleTest, AnObjectPlacedEveryFrameKeepsItsNameHiddenOnceItsTextHasRunOut)
{
    ASSERT_EQ(Hud().Build(), 1);
    CQDSpeechBubble l_record;
    l_record.SetPersistentText(CTavString("[Grub]"));
    l_record.SetText(CTavString("a name tag"), 4.0f, 12.0f, 1.0f, 0.0f);
    l_record.SetScreenPosition(300, 200, -5.0f);
    CPanelSpeechBubble* l_pPanel = l_record.m_pPanel.get();
    ASSERT_NE(l_pPanel, nullptr);
    ASSERT_TRUE(l_pPanel->IsOpen());
    // A frame of the game: the screen steps the open bubble, the object follows its clock and
    // places the bubble again.
    const auto l_frame = [&](float a_fSeconds) {
        m_pGui->Update(a_fSeconds);
        l_record.Update(a_fSeconds);
        l_record.SetScreenPosition(300, 200, -5.0f);
        return (l_pPanel->m_nOpenState & CPanel::kHidden) == 0;
    };
    // Ten characters last the minimum of 4 s. This frame leaves 0.5 s, and the next one of 1 s
    // ends the text.
    EXPECT_TRUE(l_frame(3.5f)) << "seen while the tag runs";
    EXPECT_FALSE(l_frame(1.0f)) << "the tag has run out";
    EXPECT_STREQ(l_pPanel->m_sCurrentText.CStr(), "[Grub]");
    for (int i = 0; i < 20; ++i) {
        ASSERT_FALSE(l_frame(1.0f)) << "the name stays hidden, frame " << i;
    }
    // A new text must lift the hiding left by the old one. It gets 4 s again, so it is still
    // running after a frame of 0.1 s.
    l_record.SetText(CTavString("hello there"), 4.0f, 12.0f, 1.0f, 0.0f);
    EXPECT_TRUE(l_frame(0.1f)) << "a new text shows again";
    Hud().Teardown();
}

TEST_F(ChatPanelsTest, TheHudsBubbleModeReachesTheBubbles)
{
    // Written before Build, which has to pick up the setting and hand it to the bubbles.
    ASSERT_TRUE(m_install.WriteFile("qdvplayer.ini", "[Game Options]\nTextBubbleMode=0\n"));
    ASSERT_EQ(Hud().Build(), 1);
    EXPECT_EQ(CPanelSpeechBubble::GetMode(), 0);
    // Restored by hand, because this test uses ChatPanelsTest and not the fixture whose destructor
    // does it.
    CPanelSpeechBubble::SetMode(1);
}

TEST(SpeechBubbleOverlaps, OfTwoBubblesAtOneSpotTheLaterMovesAlongTheAxisOfTheSmallerPush)
{
    using Box = CPanelSpeechBubble::Box;
    // Two identical boxes can part by their width of 100 or their height of 20. The smaller push
    // wins, so the second goes from y 100 to 120 and the first stays.
    std::vector<Box> l_aWide = {{200, 100, 100, 20}, {200, 100, 100, 20}};
    CPanelSpeechBubble::ResolveOverlaps(l_aWide, 0);
    EXPECT_FLOAT_EQ(l_aWide[0].m_fX, 200);
    EXPECT_FLOAT_EQ(l_aWide[0].m_fY, 100);
    EXPECT_FLOAT_EQ(l_aWide[1].m_fX, 200);
    EXPECT_FLOAT_EQ(l_aWide[1].m_fY, 120) << "a wide pair parts vertically by one height";

    // The same rule with the sides swapped: 20 across is less than 100 down, so x becomes 220.
    std::vector<Box> l_aTall = {{200, 100, 20, 100}, {200, 100, 20, 100}};
    CPanelSpeechBubble::ResolveOverlaps(l_aTall, 0);
    EXPECT_FLOAT_EQ(l_aTall[1].m_fX, 220);
    EXPECT_FLOAT_EQ(l_aTall[1].m_fY, 100);

    // The portrait margin widens the horizontal push.
    std::vector<Box> l_aPortrait = {{200, 100, 20, 100}, {200, 100, 20, 100}};
    // With a margin of 40 the push across grows from 20 to 40. That is still less than the height
    // of 100, so the axis does not change.
    CPanelSpeechBubble::ResolveOverlaps(l_aPortrait, 40);
    EXPECT_FLOAT_EQ(l_aPortrait[1].m_fX, 240);

    std::vector<Box> l_aApart = {{0, 0, 50, 20}, {300, 0, 50, 20}};
    CPanelSpeechBubble::ResolveOverlaps(l_aApart, 0);
    EXPECT_FLOAT_EQ(l_aApart[1].m_fX, 300) << "bubbles that do not overlap stay";
    EXPECT_FLOAT_EQ(l_aApart[1].m_fY, 0);
}

TEST(SpeechBubbleOverlaps, AThirdBubbleCaughtBetweenTwoStaysFinite)
{
    // Pushes and room start at the largest 32-bit value; their sums must not wrap.
    using Box = CPanelSpeechBubble::Box;
    // Three boxes share one spot and the fourth sits 10 lower, so a box pushed off one neighbour
    // can land on another.
    std::vector<Box> l_aBoxes = {{200, 100, 100, 20}, {200, 100, 100, 20}, {200, 100, 100, 20}, {200, 110, 100, 20}};
    CPanelSpeechBubble::ResolveOverlaps(l_aBoxes, 40);
    for (const Box& r_box : l_aBoxes) {
        // Only rough bounds are checked, not exact places. A wrapped sum or an unlimited push
        // would throw a box about 2147483647 away, far outside them.
        EXPECT_GT(r_box.m_fX, -1000.0f);
        EXPECT_LT(r_box.m_fX, 1000.0f);
        EXPECT_GT(r_box.m_fY, -1000.0f);
        EXPECT_LT(r_box.m_fY, 1000.0f);
    }
}

}  // namespace
}  // namespace chat_test
