// Texts over objects: floating texts rise one at a time 400 ms apart, the speech bubble's display
// time follows the text's length within 4 and 12 seconds unless a time is given, its anchor rises
// with the camera's distance and reaches the screen through the camera's projection, portraits
// come from the portrait table, and missiles take their flight time from the distance.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "clientworld/qdcdoor.h"
#include "lumarin/camera.h"
#include "presencefixture.h"

namespace qdv::test {
namespace {

using ObjectTexts = PresenceTest;

TEST_F(ObjectTexts, FloatingTextsRiseOneAtATimeFourHundredMillisecondsApart)
{
    // The list of shown texts is reached through free functions rather than held by the creature,
    // so it is emptied before the test counts and indexes it, and again at the end.
    ClearShownFloatingTexts();
    CQDCCreature* l_pCreature = MakeCreature();
    const float l_afRed[3] = {1.0f, 0.0f, 0.0f};
    // Each text differs from the plain "12" in one respect: "7" asks for the background and "Miss"
    // for a font of its own. The checks on r_shown below tell them apart by that.
    for (const char* l_pText : {"12", "7", "Miss"}) {
        ASSERT_EQ(l_pCreature->AddFloatingText(l_pText, l_afRed, l_pText[0] == 'M' ? CResRef("fnt_big") : CResRef(),
                                               l_pText[0] == '7' ? 1 : 0),
                  1);
    }
    std::vector<int> l_aReleased;
    for (int l_nTime = 0; l_nTime <= 1200; l_nTime += 100) {
        // The first pass adds no time, so a release at 0 shows that the first text waits for
        // nothing. Later passes add 100 ms each.
        l_pCreature->m_nFrameTimeStep = l_nTime == 0 ? 0 : 100;
        const size_t l_nBefore = GetShownFloatingTexts().size();
        l_pCreature->ReleaseFloatingTexts();
        // Growth of the list marks a release. Two texts let go in one call would be noted as a
        // single time, and the count of three below would then fail.
        if (GetShownFloatingTexts().size() != l_nBefore) {
            l_aReleased.push_back(l_nTime);
        }
    }
    ASSERT_EQ(l_aReleased.size(), 3u);
    EXPECT_EQ(l_aReleased[0], 0);
    for (size_t i = 1; i < l_aReleased.size(); ++i) {
        // 400 ms after the one before, in steps of the frame.
        const int l_nGap = l_aReleased[i] - l_aReleased[i - 1];
        // The queue is only looked at every 100 ms, so a release may come up to one frame late.
        // Even with two gaps of 500 ms the third text comes at 1000, inside the loop's 1200.
        EXPECT_GE(l_nGap, 400);
        EXPECT_LE(l_nGap, 500);
    }
    const std::vector<std::unique_ptr<CQDFloatingText>>& r_shown = GetShownFloatingTexts();
    EXPECT_STREQ(r_shown[0]->m_sText.CStr(), "12");
    EXPECT_EQ(r_shown[0]->m_oidObject, kCreature);
    EXPECT_FLOAT_EQ(r_shown[0]->m_afColor[0], 1.0f);
    // The caller gives three colour components; the shown text carries a fourth, which starts at
    // 1.
    EXPECT_FLOAT_EQ(r_shown[0]->m_afColor[3], 1.0f);
    EXPECT_EQ(r_shown[1]->m_bBackground, 1);
    EXPECT_EQ(r_shown[2]->m_cFont, CResRef("fnt_big"));
    EXPECT_TRUE(r_shown[0]->m_cFont.IsEmpty());
    EXPECT_TRUE(l_pCreature->m_aFloatingTexts.empty());
    ClearShownFloatingTexts();
}

// An m_fTime of 0 leaves the display time to the text's length and m_fFactor; m_fExpected is in
// seconds.
struct BubbleTimeCase {
    const char* m_pName;
    size_t m_nLength;
    float m_fFactor;
    float m_fTime;
    float m_fExpected;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const BubbleTimeCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class BubbleTime : public PresenceTest, public ::testing::WithParamInterface<BubbleTimeCase> {};

TEST_P(BubbleTime, FollowsTheTextWithinItsLimitsUnlessATimeIsGiven)
{
    CQDCCreature* l_pCreature = MakeCreature();
    l_pCreature->ShowSpeechText(CTavString(std::string(GetParam().m_nLength, 'a').c_str()), 0, GetParam().m_fFactor,
                                GetParam().m_fTime);
    ASSERT_NE(l_pCreature->GetSpeechBubble(), nullptr);
    EXPECT_FLOAT_EQ(l_pCreature->GetSpeechBubble()->m_fTimeLeft, GetParam().m_fExpected);
    EXPECT_EQ(l_pCreature->GetSpeechBubble()->IsShown(), 0) << "shown once it is placed";
}

// The expected times fit 0.15 s a character: 40 give 6, and 9 with the factor 1.5; 10 would give
// 1.5 and are raised to 4; 100 would give 15 and are cut to 12. A given 7 stands although the text
// alone would get 4, while a given 0.15 ends at 4.
INSTANTIATE_TEST_SUITE_P(Texts, BubbleTime,
                         ::testing::Values(BubbleTimeCase{"ShortRaisedToFour", 10, 1.0f, 0.0f, 4.0f},
                                           BubbleTimeCase{"LongCutToTwelve", 100, 1.0f, 0.0f, 12.0f},
                                           BubbleTimeCase{"ByLength", 40, 1.0f, 0.0f, 6.0f},
                                           BubbleTimeCase{"ByLengthAndFactor", 40, 1.5f, 0.0f, 9.0f},
                                           BubbleTimeCase{"GivenTime", 10, 1.0f, 7.0f, 7.0f},
                                           BubbleTimeCase{"TooShortAGivenTime", 10, 1.0f, 0.15f, 4.0f}),
                         [](const auto& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(ObjectTexts, TheBubbleRisesWithTheCamerasDistanceAndIsPlacedThroughItsProjection)
{
    CQDCCreature* l_pCreature = MakeCreature();
    l_pCreature->SetPosition(10.0f, 10.0f, 1.0f);
    // The creature stands at z = 1, so the anchor is 2.1 above it for the near camera and 3.1 for
    // the far one.
    EXPECT_NEAR(l_pCreature->GetSpeechAnchor(6.06218f).z, 3.1f, 1e-5f);
    EXPECT_NEAR(l_pCreature->GetSpeechAnchor(53.56218f).z, 4.1f, 1e-5f);

    // Without a bubble, and without a camera, nothing is placed.
    l_pCreature->UpdateSpeechBubble();
    EXPECT_EQ(l_pCreature->m_bNameTagShown, 0);
    l_pCreature->ShowSpeechText("Halt!", 1, 1.0f, 0.0f);
    l_pCreature->UpdateSpeechBubble();
    // There is a bubble now but still no camera, so the flag that marks a placed bubble stays 0.
    EXPECT_EQ(l_pCreature->m_bNameTagShown, 0);

    ASSERT_EQ(App().GetModule()->CreateCamera(), 1);
    Camera* l_pCamera = App().GetModule()->GetEngineCamera();
    l_pCamera->SetViewport(0, 0, 800, 600);
    for (const float l_fDistance : {6.06218f, 53.56218f}) {
        // The camera shares the creature's x and z and stands back along y only, so its distance
        // is exactly l_fDistance and the rises checked above apply.
        l_pCamera->SetPosition(10.0f, 10.0f - l_fDistance, 1.0f);
        l_pCreature->UpdateSpeechBubble();
        const float l_fRise = l_fDistance < 10.0f ? 2.1f : 3.1f;
        const Vector l_vScreen = l_pCamera->WorldToScreen(Vector{10.0f, 10.0f, 1.0f + l_fRise}, 0);
        const CQDSpeechBubble& r_bubble = *l_pCreature->GetSpeechBubble();
        // Adding 0.5 before the cast rounds a non-negative coordinate to the nearest pixel: 400.6
        // becomes 401, where the cast alone would give 400.
        EXPECT_EQ(r_bubble.m_anScreen[0], static_cast<int32_t>(l_vScreen.x + 0.5f)) << l_fDistance;
        EXPECT_EQ(r_bubble.m_anScreen[1], static_cast<int32_t>(l_vScreen.y + 0.5f)) << l_fDistance;
        EXPECT_FLOAT_EQ(r_bubble.m_fDepth, -5.0f);
        EXPECT_EQ(l_pCreature->m_bNameTagShown, 1);
    }

    // Once its time has run the bubble goes, unless it keeps a persistent text.
    l_pCreature->GetSpeechBubble()->Update(4.0f);
    // "Halt!" is short enough to get the minimum of 4 seconds, and the update above used them all.
    // From here only the persistent text keeps the bubble shown, and m_bNameTagShown drops to 0.
    l_pCreature->SetSpeechPersistentText("Watchman");
    l_pCreature->UpdateSpeechBubble();
    EXPECT_EQ(l_pCreature->GetSpeechBubble()->IsShown(), 1);
    EXPECT_EQ(l_pCreature->m_bNameTagShown, 0);
    l_pCreature->SetSpeechPersistentText("");
    l_pCreature->UpdateSpeechBubble();
    EXPECT_EQ(l_pCreature->GetSpeechBubble()->IsShown(), 0);
    // A suppressed bubble is not placed.
    l_pCreature->ShowSpeechText("Again", 1, 1.0f, 0.0f);
    l_pCreature->GetSpeechBubble()->m_nFlags = CQDSpeechBubble::kSuppressed;
    l_pCreature->UpdateSpeechBubble();
    EXPECT_EQ(l_pCreature->m_bNameTagShown, 0);
    // A locked object says nothing more.
    l_pCreature->m_bFadeLocked = 1;
    // With m_bFadeLocked set the call leaves the existing bubble alone, so its text is still the
    // one from before.
    l_pCreature->ShowSpeechText("Unheard", 1, 1.0f, 0.0f);
    EXPECT_STREQ(l_pCreature->GetSpeechBubble()->m_sText.CStr(), "Again");
    // The test starts by relying on there being no camera, so it removes the one it made.
    // l_pCamera must not be used after this.
    App().GetModule()->DeleteCamera();
}

TEST_F(ObjectTexts, APortraitComesFromItsRowAndARowWithoutOneKeepsTheName)
{
    CQDCDoor l_door(kOther);
    EXPECT_EQ(l_door.SetPortraitId(0), 1);
    EXPECT_EQ(l_door.m_cPortrait, CResRef("po_el_m_"));
    // The stored name is a stem ending in an underscore, to which a size letter is added: size 2
    // gives "s", and the speech bubble below takes "t".
    EXPECT_EQ(l_door.GetPortraitResRef(2), CResRef("po_el_m_s"));
    // A result of 0 does not mean that nothing changed: the new id is stored, as the next checks
    // show, and only the portrait name stays.
    EXPECT_EQ(l_door.SetPortraitId(1), 0);
    EXPECT_EQ(l_door.m_cPortrait, CResRef("po_el_m_"));
    EXPECT_EQ(l_door.GetPortraitId(), 1);
    EXPECT_EQ(l_door.SetPortraitId(-1), 0);
    EXPECT_EQ(l_door.GetPortraitId(), -1);
    // A bubble made afterwards shows the small portrait.
    l_door.ShowSpeechText("Locked.", 0, 1.0f, 0.0f);
    EXPECT_EQ(l_door.GetSpeechBubble()->m_cPortrait, CResRef("po_el_m_t"));
}

TEST_F(ObjectTexts, AMissileFliesFortyUnitsASecondSlowAndFiftyFiveOtherwise)
{
    CQDCDoor l_door(kOther);
    l_door.SetPosition(1.0f, 2.0f, 3.0f);
    // The distance is 41 - 1 = 40 units, one second at the slow rate that the last argument
    // selects. The next call covers 110 units: 110 / 40 = 2.75 s.
    EXPECT_EQ(l_door.GetTravelTime(41.0f, 2.0f, 3.0f, 1), 1000u);
    EXPECT_EQ(l_door.GetTravelTime(1.0f, 112.0f, 3.0f, 1), 2750u);
    // The fast rate's factor is 1/55 cut short, and the time is cut to whole milliseconds.
    EXPECT_EQ(l_door.GetTravelTime(1.0f, 2.0f, 58.0f, 0), 999u);
    // Twice the distance still loses only one millisecond, because the shortfall stays below 1 ms
    // before the cut.
    EXPECT_EQ(l_door.GetTravelTime(1.0f, 2.0f, 113.0f, 0), 1999u);
    EXPECT_EQ(l_door.GetTravelTime(1.0f, 2.0f, 3.0f, 0), 0u);
}

}  // namespace
}  // namespace qdv::test
