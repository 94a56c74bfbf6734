// An object turning its head towards another object's eye: the animation built for it, the angles
// it reaches (within its limits), and how the look ends. Frame times are passed in.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gobfixture.h"
#include "lumarin/animation.h"
#include "lumarin/asciimodel.h"
#include "math3d/quaternion.h"

namespace lookat_test {

// The head sits on a neck one unit up; the tail is a sibling the look-at must not reach.
const char* const kWatcher =
    "newmodel watcher\n"
    "beginmodelgeom watcher\n"
    "node dummy watcher\n parent NULL\nendnode\n"
    "node dummy neck\n parent watcher\n position 0 0 1\nendnode\n"
    "node dummy head\n parent neck\nendnode\n"
    "node dummy tail\n parent watcher\nendnode\n"
    "endmodelgeom watcher\n"
    "donemodel watcher\n";

// The eye is as high as the watcher's head.
const char* const kThing =
    "newmodel thing\n"
    "beginmodelgeom thing\n"
    "node dummy thing\n parent NULL\nendnode\n"
    "node dummy eye\n parent thing\n position 0 0 1\nendnode\n"
    "endmodelgeom thing\n"
    "donemodel thing\n";

// Fixture for the look tests: two Gobs loaded by name from text models that SetUp writes into the
// install. They are m_watcher, whose head turns, and m_thing, whose eye is looked at. Tests drive
// time themselves through Update, so a frame is as long as the number passed in.
class LookAtTest : public gob_test::GobTest {
protected:
    void SetUp() override
    {
        GobTest::SetUp();
        // Both model files must be written before NewGob, which is given nothing but the model's
        // name.
        ASSERT_TRUE(m_install.WriteFile("watcher.mdl", kWatcher));
        ASSERT_TRUE(m_install.WriteFile("thing.mdl", kThing));
        m_watcher.reset(NewGob("watcher", nullptr, nullptr));
        m_thing.reset(NewGob("thing", nullptr, nullptr));
        ASSERT_NE(m_watcher, nullptr);
        ASSERT_NE(m_thing, nullptr);
    }
    void TearDown() override
    {
        // The Gobs go before the base fixture is torn down, while whatever they were loaded
        // through is still there. A test may already have emptied either pointer, and resetting an
        // empty one does nothing.
        m_watcher.reset();
        m_thing.reset();
        GobTest::TearDown();
        // Loading by name installed the loader's supermodel search; later suites read texts without it.
        SetSuperModelLoader(nullptr);
    }
    // Starts a look from the watcher's head to the thing's eye and returns LookAt's result, 1 when
    // the look was made. The defaults give a turn time of 1 and a distance limit of 100, far
    // beyond the targets used here.
    int Look(float a_fYawLimit, float a_fPitchLimit, float a_fTurnTime = 1.0f, float a_fMaxDistance = 100.0f)
    {
        return m_watcher->LookAt(m_thing.get(), "eye", "head", a_fYawLimit, a_fPitchLimit, a_fTurnTime, a_fMaxDistance);
    }
    // Reads the head's own orientation, relative to the neck. The models give no node an
    // orientation, so the angle read here can be compared with the direction to the target.
    Quaternion Head() { return m_watcher->FindPart("head")->m_orientation; }

    std::unique_ptr<Gob> m_watcher;
    std::unique_ptr<Gob> m_thing;
};

// Limits handed to LookAt in the first pair of floats, and the limits the look must then store in
// the second pair.
struct LimitCase {
    const char* m_pName;
    float m_fYaw;
    float m_fPitch;
    float m_fYawLimit;
    float m_fPitchLimit;
};

TEST_F(LookAtTest, LimitsAreAbsoluteAndAtMost89AndTheAnimationReachesTheHead)
{
    const LimitCase l_aCases[] = {
        {"Inside", 30.0f, 45.0f, 30.0f, 45.0f},
        {"Negative", -30.0f, -45.0f, 30.0f, 45.0f},
        {"Beyond", 120.0f, -100.0f, 89.0f, 89.0f},
        {"JustBeyond", 89.5f, 0.0f, 89.0f, 0.0f},
    };
    // No look is ended between cases, so each pass also makes a new look over a running one. What
    // follows the loop inspects the look of the last case.
    for (const LimitCase& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_pName);
        // Turn time and distance are passed negative on purpose: -0.5 has to be stored as 0.5 and
        // -20 as 20, the same absolute value rule as for the angles.
        ASSERT_EQ(Look(r_case.m_fYaw, r_case.m_fPitch, -0.5f, -20.0f), 1);
        LookAtAnimation* l_pLookAt = m_watcher->m_pLookAt;
        ASSERT_NE(l_pLookAt, nullptr);
        EXPECT_EQ(l_pLookAt->m_fYawLimit, r_case.m_fYawLimit);
        EXPECT_EQ(l_pLookAt->m_fPitchLimit, r_case.m_fPitchLimit);
        EXPECT_EQ(l_pLookAt->m_fTurnTime, 0.5f);
        EXPECT_EQ(l_pLookAt->m_fMaxDistance, 20.0f);
    }
    LookAtAnimation* l_pLookAt = m_watcher->m_pLookAt;
    Animation* l_pAnimation = l_pLookAt->m_pAnimation;
    EXPECT_STREQ(l_pAnimation->m_aName, "LookAtAnimation");
    EXPECT_EQ(l_pAnimation->m_fLength, 0.5f);
    EXPECT_EQ(l_pAnimation->m_fTransitionTime, 0.5f);
    // One node per part from the root down to the head, numbered as the parts are.
    std::string l_sPath;
    // Ends up at the deepest node of the path, the one that carries the controller.
    MdlNode* l_pLooking = nullptr;
    // Follows the first child down from the root. With at most one child per node this visits the
    // whole animation, so the path string below also proves that the tail has no node in it.
    for (MdlNode* l_pNode = l_pAnimation->m_pRoot; l_pNode != nullptr;
         l_pNode = l_pNode->m_children.Num() > 0 ? l_pNode->m_children[0] : nullptr) {
        EXPECT_LE(l_pNode->m_children.Num(), 1);
        l_sPath += std::string(l_pNode->m_aName) + ":" + std::to_string(l_pNode->m_nNodeNumber) + " ";
        l_pLooking = l_pNode;
    }
    // The parts' numbers are compared because the nodes are named "lookingParent" and "looking"
    // and not after the parts. The number is what ties a node to its part.
    const Part* l_pNeck = m_watcher->FindPart("neck");
    const Part* l_pHead = m_watcher->FindPart("head");
    EXPECT_EQ(l_sPath, "lookingParent:" + std::to_string(m_watcher->m_pRoot->m_nNodeNumber) + " lookingParent:" +
                           std::to_string(l_pNeck->m_nNodeNumber) + " looking:" +
                           std::to_string(l_pHead->m_nNodeNumber) + " ");
    ASSERT_EQ(l_pLooking->m_controllers.Num(), 1);
    const NewController& r_controller = l_pLooking->m_controllers[0];
    EXPECT_EQ(r_controller.m_nType, kControllerOrientation);
    EXPECT_EQ(r_controller.m_nRows, 2);
    EXPECT_EQ(r_controller.m_nColumns, 4);
    // The second key sits at 0.25 s. The ShortFrame case of the next test relies on the same span
    // with a turn time of 1.
    EXPECT_EQ(l_pLooking->ControllerTimes(r_controller)[1], 0.25f);
    // A pointer comparison: the current key is the first row of the node's own controller data and
    // not a copy, so what the look writes there is what the animation plays.
    EXPECT_EQ(l_pLookAt->m_pCurrentKey, l_pLooking->ControllerValues(r_controller));
    EXPECT_EQ(l_pLookAt->m_pTargetKey[3], 1.0f);
    // Its overlay run is on top, fading in over the turn time.
    ASSERT_EQ(m_watcher->m_runs.Num(), 1);
    AnimRun* l_pRun = m_watcher->m_runs[0];
    EXPECT_EQ(l_pRun, l_pLookAt->m_pRun);
    EXPECT_EQ(l_pRun->m_nFlags, AnimRun::kOverlay);
    EXPECT_EQ(l_pRun->m_fWeight, 0.0f);
    EXPECT_EQ(l_pRun->m_fTransitionTime, 0.5f);

    // Nodes that are not there, or no target, change nothing.
    EXPECT_EQ(m_watcher->LookAt(m_thing.get(), "nosuch", "head", 10.0f, 10.0f, 1.0f, 10.0f), 0);
    EXPECT_EQ(m_watcher->LookAt(m_thing.get(), "eye", "nosuch", 10.0f, 10.0f, 1.0f, 10.0f), 0);
    EXPECT_EQ(m_watcher->LookAt(nullptr, "eye", "head", 10.0f, 10.0f, 1.0f, 10.0f), 0);
    // A refused call must leave the look in progress alone, so the checks on the arguments have to
    // come before the old look is dropped.
    EXPECT_EQ(m_watcher->m_pLookAt, l_pLookAt);
    EXPECT_EQ(m_watcher->m_runs.Num(), 1);
}

// One target position with limits and a frame length, and the angles the head must show, in
// degrees. Forward is +y. Heading is positive to the left, towards -x, and elevation is positive
// upwards.
struct FaceCase {
    const char* m_pName;
    Vector m_target;
    float m_fYawLimit;
    float m_fPitchLimit;
    float m_fElapsed;
    float m_fHeading;
    float m_fElevation;
};

void PrintTo(const FaceCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

TEST_F(LookAtTest, TheHeadTurnsTowardsTheTargetWithinItsLimits)
{
    // The expected angles follow from the offset between eye and head, both one unit above their
    // roots. FrontLeft is 10 to the left and 10 ahead, so 45 degrees. BehindClamped lies at -135
    // degrees; its limit of 100 is first cut to 89, which gives -89. ShortFrame covers 0.05 / 0.25
    // of 45 degrees, which is 9.
    const FaceCase l_aCases[] = {
        {"Ahead", {0.0f, 10.0f, 0.0f}, 89.0f, 89.0f, 0.5f, 0.0f, 0.0f},
        {"FrontLeft", {-10.0f, 10.0f, 0.0f}, 89.0f, 89.0f, 0.5f, 45.0f, 0.0f},
        {"FrontRight", {10.0f, 10.0f, 0.0f}, 89.0f, 89.0f, 0.5f, -45.0f, 0.0f},
        {"YawClamped", {-10.0f, 10.0f, 0.0f}, 30.0f, 89.0f, 0.5f, 30.0f, 0.0f},
        {"BehindClamped", {10.0f, -10.0f, 0.0f}, 100.0f, 89.0f, 0.5f, -89.0f, 0.0f},
        {"Up", {0.0f, 10.0f, 10.0f}, 89.0f, 89.0f, 0.5f, 0.0f, 45.0f},
        {"PitchClamped", {0.0f, 10.0f, -10.0f}, 89.0f, 30.0f, 0.5f, 0.0f, -30.0f},
        // A frame of 0.05 s covers a fifth of the turn.
        {"ShortFrame", {-10.0f, 10.0f, 0.0f}, 89.0f, 89.0f, 0.05f, 9.0f, 0.0f},
    };
    for (const FaceCase& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_pName);
        m_watcher->PlayAnimation("NULL", 0.0f, 0, 0.0f);
        // The case before leaves the head turned. ShortFrame measures a part of a turn, so it
        // comes out at 9 degrees only from a head that faces straight ahead.
        m_watcher->FindPart("head")->m_orientation = Quaternion{1.0f, 0.0f, 0.0f, 0.0f};
        m_thing->SetPosition(r_case.m_target.x, r_case.m_target.y, r_case.m_target.z);
        ASSERT_EQ(Look(r_case.m_fYawLimit, r_case.m_fPitchLimit), 1);
        // Long frames face the target on every one of them.
        const int l_nFrames = r_case.m_fElapsed >= 0.25f ? 3 : 1;
        // Repeating a long frame shows that a head that has arrived stays there and does not
        // overshoot. The short frame runs once, as a second one would carry the head past the
        // expected 9 degrees.
        for (int i = 0; i < l_nFrames; ++i) {
            m_watcher->Update(r_case.m_fElapsed);
            EXPECT_NEAR(QuaternionHeadingDegrees(Head()), r_case.m_fHeading, 0.01f) << "frame " << i;
            EXPECT_NEAR(QuaternionElevationDegrees(Head()), r_case.m_fElevation, 0.01f) << "frame " << i;
        }
        ASSERT_NE(m_watcher->m_pLookAt, nullptr);
        // Reaching the target, or the limit, does not end a look. It goes on following until
        // something stops it.
        EXPECT_TRUE(m_watcher->m_pLookAt->IsRunning());
    }
}

// The ways a look is made to stop: the target moves out of range, the target is destroyed, or the
// owner is told to stop.
enum class Ending { kDistance, kTargetDeleted, kStopLookAt };

struct EndCase {
    const char* m_pName;
    Ending m_ending;
};

void PrintTo(const EndCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

TEST_F(LookAtTest, AStoppedLookFadesOutInPlaceAndGoes)
{
    const EndCase l_aCases[] = {
        {"BeyondTheDistance", Ending::kDistance},
        {"TargetDeleted", Ending::kTargetDeleted},
        {"StopLookAt", Ending::kStopLookAt},
    };
    for (const EndCase& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_pName);
        // The TargetDeleted case leaves m_thing empty, so the case after it needs a new target.
        if (m_thing == nullptr) {
            m_thing.reset(NewGob("thing", nullptr, nullptr));
        }
        m_thing->SetPosition(-10.0f, 10.0f, 0.0f);
        // The distance limit is 20. The target starts about 14.1 away (10 and 10 along the axes)
        // and is in reach; the kDistance case moves it to about 28.3, in the same direction.
        ASSERT_EQ(Look(89.0f, 89.0f, 0.5f, 20.0f), 1);
        // One frame as long as the turn time brings the head round and completes the fade-in, so
        // the fading below starts from full weight.
        m_watcher->Update(0.5f);
        ASSERT_NEAR(QuaternionHeadingDegrees(Head()), 45.0f, 0.01f);
        switch (r_case.m_ending) {
            case Ending::kDistance: m_thing->SetPosition(-20.0f, 20.0f, 0.0f); break;
            case Ending::kTargetDeleted: m_thing.reset(); break;
            case Ending::kStopLookAt: m_watcher->StopLookAt(); break;
        }
        // Half the turn time of fading with the head held where it was, then the look goes.
        const float l_aWeights[2] = {0.5f, 0.0f};
        // The fade lasts 0.25 s, half of the 0.5 turn time, so a frame of 0.125 s takes off half
        // the weight: 1, then 0.5, then 0. These are exact binary fractions, which is why the
        // weight can be compared with EXPECT_EQ.
        for (float l_fWeight : l_aWeights) {
            m_watcher->Update(0.125f);
            ASSERT_NE(m_watcher->m_pLookAt, nullptr);
            ASSERT_EQ(m_watcher->m_runs.Num(), 1);
            EXPECT_EQ(m_watcher->m_runs[0]->m_fWeight, l_fWeight);
            EXPECT_NEAR(QuaternionHeadingDegrees(Head()), 45.0f, 0.01f);
        }
        // At weight 0 the look has stopped running but still exists with its run. The next Update
        // removes both, so m_pLookAt being set does not mean that a look is still active.
        EXPECT_FALSE(m_watcher->m_pLookAt->IsRunning());
        m_watcher->Update(0.125f);
        EXPECT_EQ(m_watcher->m_pLookAt, nullptr);
        EXPECT_EQ(m_watcher->m_runs.Num(), 0);
        // Taking the run away must not snap the head back: it keeps the last orientation it was
        // given.
        EXPECT_NEAR(QuaternionHeadingDegrees(Head()), 45.0f, 0.01f);
    }
}

TEST_F(LookAtTest, ASecondLookReplacesTheFirstAtOnce)
{
    m_thing->SetPosition(-10.0f, 10.0f, 0.0f);
    ASSERT_EQ(Look(89.0f, 89.0f), 1);
    m_watcher->Update(0.5f);
    // An animation name that is not found is refused with 0. The look started above has to come
    // through this.
    ASSERT_EQ(m_watcher->PlayAnimation("nosuch", 1.0f, 0, 0.0f), 0);
    // This second target is a local, so it is destroyed before TearDown releases the watcher that
    // still looks at it.
    std::unique_ptr<Gob> l_other(NewGob("thing", nullptr, nullptr));
    l_other->SetPosition(10.0f, 10.0f, 0.0f);
    ASSERT_EQ(m_watcher->LookAt(l_other.get(), "eye", "head", 60.0f, 60.0f, 1.0f, 100.0f), 1);
    // One run, not two: the first look is not faded out beside the second.
    ASSERT_EQ(m_watcher->m_runs.Num(), 1);
    EXPECT_EQ(m_watcher->m_runs[0], m_watcher->m_pLookAt->m_pRun);
    EXPECT_EQ(m_watcher->m_pLookAt->m_fYawLimit, 60.0f);
    m_watcher->Update(0.5f);
    // The new target is at -45 degrees, inside the limit of 60. One frame of 0.5 s is enough to
    // swing the head there from +45.
    EXPECT_NEAR(QuaternionHeadingDegrees(Head()), -45.0f, 0.01f);
}

// A run list cleared under the look, or the owner dying with it, leaves nothing behind.
TEST_F(LookAtTest, RunsClearedUnderTheLookEndIt)
{
    ASSERT_EQ(Look(89.0f, 89.0f), 1);
    ASSERT_EQ(m_watcher->PlayAnimation(nullptr, 0.0f, 0, 0.0f), 1);
    ASSERT_NE(m_watcher->m_pLookAt, nullptr);
    // Clearing the runs must also reset the look's pointer to its run, since the look itself lives
    // on until the next Update and would otherwise hold a run that is gone.
    EXPECT_EQ(m_watcher->m_pLookAt->m_pRun, nullptr);
    EXPECT_FALSE(m_watcher->m_pLookAt->IsRunning());
    m_watcher->Update(0.125f);
    EXPECT_EQ(m_watcher->m_pLookAt, nullptr);
    ASSERT_EQ(Look(89.0f, 89.0f), 1);
    // Stopping the look's animation by its name takes the run away in the same manner as clearing
    // the list.
    ASSERT_EQ(m_watcher->PlayAnimation("LookAtAnimation", 1.0f, AnimRun::kStop, 0.0f), 1);
    EXPECT_EQ(m_watcher->m_pLookAt->m_pRun, nullptr);
    ASSERT_EQ(Look(89.0f, 89.0f), 1);
    // The watcher is destroyed with a look in progress. Nothing is asserted afterwards: the check
    // is that destruction gets through, and TearDown then finds an empty pointer.
    m_watcher.reset();
}

}  // namespace lookat_test
