/*
 * Checks how keyed controller data on model nodes becomes values, poses, vertex frames, light
 * colours, key reports and emitter settings. The first tests hand a hand-built node straight to
 * the evaluators and the key search; the later ones build a part tree or a whole object and call
 * ApplyAnimation with a previous time, a current time and a blend weight. The position scale, host
 * kind, report target and clock are set through global calls, so a test that changes one has to
 * put it back. Event callbacks are plain functions that record what they receive in
 * namespace-level vectors, which the tests clear before counting.
 */
#include "lumarin/controllereval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "gobfixture.h"
#include "lumarin/engineclock.h"
#include "lumarin/lumhost.h"
#include "lumarin/vertexprimitive.h"
#include "platform/os.h"
#include "testsupport/stillclock.h"

namespace controllereval_test {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// sin and cos of 22.5 degrees: halfway through a quarter turn.
constexpr float kSin = 0.38268343f;
constexpr float kCos = 0.9238795f;

// A node of one controller whose rows are given as they lie in the data: the key times, then per
// row its values (for a Bezier controller the value, in-tangent and out-tangent groups).
MdlNode* NodeWith(int32_t a_nType, uint8_t a_nColumnByte, const std::vector<float>& a_times,
                  const std::vector<float>& a_values)
{
    // The caller owns the returned node and frees it with MdlNode::Delete. Nothing here checks
    // that the values fill the rows, so a_values must hold a full row for each time.
    MdlNode* l_pNode = NewMdlNodeOfKind(kMdlNodePlain, "n");
    NewController l_controller;
    l_controller.m_nType = a_nType;
    l_controller.m_nRows = static_cast<int16_t>(a_times.size());
    // Times and values share one float array. With times {1, 2} and three columns the times take
    // indices 0 and 1, so the values start at index 2, which is the number of times; the two loops
    // below must append in that same order.
    l_controller.m_nTimeIndex = 0;
    l_controller.m_nDataIndex = static_cast<int16_t>(a_times.size());
    // The column byte is stored as given. The cases use 3 or 4 for plain rows and 0x13 or 0x14 for
    // the same column counts with tangent groups, where each row is three times as long.
    l_controller.m_nColumns = a_nColumnByte;
    for (float l_f : a_times) {
        l_pNode->m_controllerData.Add(l_f);
    }
    for (float l_f : a_values) {
        l_pNode->m_controllerData.Add(l_f);
    }
    l_pNode->m_controllers.Add(l_controller);
    return l_pNode;
}

// Either sign of a quaternion is the same turn: x, y, z, w with w not negative.
std::vector<float> TurnOf(const Quaternion& a_q)
{
    // Negating all four components leaves the rotation unchanged, so both sides of a comparison go
    // through here first. (0, 0, -0.7, -0.7), for one, becomes (0, 0, 0.7, 0.7).
    const float l_fSign = a_q.w < 0.0f ? -1.0f : 1.0f;
    return {l_fSign * a_q.x, l_fSign * a_q.y, l_fSign * a_q.z, l_fSign * a_q.w};
}

void ExpectValues(const std::vector<float>& a_actual, const std::vector<float>& a_expected)
{
    // A size mismatch returns from this helper alone, before the loop could index past the shorter
    // vector. The calling test carries on, so its clean-up still runs.
    ASSERT_EQ(a_actual.size(), a_expected.size());
    for (size_t i = 0; i < a_actual.size(); ++i) {
        EXPECT_NEAR(a_actual[i], a_expected[i], 1e-5f) << "value " << i;
    }
}

// One row of the table: a controller, the moment to evaluate it at, and the result expected from
// whichever evaluator accepts its column count.
struct EvaluationCase {
    const char* m_pName;
    int32_t m_nType;
    uint8_t m_nColumnByte;
    std::vector<float> m_times;
    std::vector<float> m_values;
    float m_fTime;
    float m_fPositionScale;
    // What the evaluation of the controller's column count gives (x, y, z, w for a turn); empty
    // when none of the three evaluations gives a value.
    std::vector<float> m_expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const EvaluationCase& a_case, std::ostream* a_pStream) { *a_pStream << a_case.m_pName; }

class ControllerEvaluation : public ::testing::TestWithParam<EvaluationCase> {};

// Each controller is offered to the float, vector and quaternion evaluators alike, so a case
// proves both that the right one answers and that the other two decline.
TEST_P(ControllerEvaluation, GivesTheControllersValueAtTheTime)
{
    const EvaluationCase& r_case = GetParam();
    MdlNode* l_pNode = NodeWith(r_case.m_nType, r_case.m_nColumnByte, r_case.m_times, r_case.m_values);
    const NewController& r_controller = l_pNode->m_controllers[0];
    SetControllerPositionScale(r_case.m_fPositionScale);
    // The value -7 occurs in none of the tables, so finding it afterwards shows that an evaluator
    // which returned 0 did not write to its output.
    float l_fValue = -7.0f;
    Vector l_vector{-7.0f, -7.0f, -7.0f};
    Quaternion l_turn{-7.0f, -7.0f, -7.0f, -7.0f};
    const int l_nFloat = EvaluateFloat(r_controller, r_case.m_fTime, l_pNode, l_fValue);
    const int l_nVector = EvaluateVector(r_controller, r_case.m_fTime, l_pNode, l_vector);
    const int l_nTurn = EvaluateQuaternion(r_controller, r_case.m_fTime, l_pNode, l_turn);
    // The scale lives outside the controller and would leak into later cases. It is put back
    // before the first expectation.
    SetControllerPositionScale(1.0f);
    std::vector<float> l_actual;
    if (l_nFloat != 0) {
        l_actual = {l_fValue};
    }
    // If more than one evaluator answered, the later one would overwrite l_actual unnoticed; the
    // sum of the three return values below catches that.
    if (l_nVector != 0) {
        l_actual = {l_vector.x, l_vector.y, l_vector.z};
    }
    if (l_nTurn != 0) {
        l_actual = TurnOf(l_turn);
    }
    EXPECT_EQ(l_nFloat + l_nVector + l_nTurn, r_case.m_expected.empty() ? 0 : 1);
    ExpectValues(l_actual, r_case.m_expected);
    if (r_case.m_expected.empty()) {
        EXPECT_EQ(l_fValue, -7.0f);
        EXPECT_EQ(l_vector.x, -7.0f);
        EXPECT_EQ(l_turn.w, -7.0f);
    }
    MdlNode::Delete(l_pNode);
}

// Sine and cosine of 45 degrees, so (0, 0, kQ, kQ) is a quarter turn about z.
const float kQ = 0.7071068f;
// VectorBetweenKeys is a quarter of the way from 1 to 2, so x is 1 + 0.25 x (5 - 1) = 2.
// BezierBetweenKeys weighs its four control points by 1/8, 3/8, 3/8 and 1/8 at the middle: x is
// 9/8 + 3/8 + 1/8 = 1.625. AfterKeysOfOneTime runs from the later key's 20 towards 30, giving
// 22.5. In the scaled position case the midpoint (2, 1, -1) is halved, while the light colour
// keeps it. The turn with tangent groups gets 9s there, which would spoil the result if they were
// read.
INSTANTIATE_TEST_SUITE_P(
    Keys, ControllerEvaluation,
    ::testing::Values(
        EvaluationCase{"VectorBeforeTheFirstKey", 76, 3, {1, 2}, {1, 2, 3, 5, 6, 7}, 0.5f, 1.0f, {1, 2, 3}},
        EvaluationCase{"VectorAfterTheLastKey", 76, 3, {1, 2}, {1, 2, 3, 5, 6, 7}, 3.0f, 1.0f, {5, 6, 7}},
        EvaluationCase{"VectorBetweenKeys", 76, 3, {1, 2}, {1, 2, 3, 5, 6, 7}, 1.25f, 1.0f, {2, 3, 4}},
        // Rows of value, in-tangent, out-tangent: outside the keys only the value group counts.
        EvaluationCase{"BezierBeforeTheFirstKey", 76, 0x13, {1, 2},
                       {1, 1, 1, 9, 9, 9, 8, 8, 8, 4, 4, 4, 7, 7, 7, 6, 6, 6}, 0.0f, 1.0f, {1, 1, 1}},
        EvaluationCase{"BezierAfterTheLastKey", 76, 0x13, {1, 2},
                       {1, 1, 1, 9, 9, 9, 8, 8, 8, 4, 4, 4, 7, 7, 7, 6, 6, 6}, 5.0f, 1.0f, {4, 4, 4}},
        // Per axis the control points a, a + out, b + in, b: x 0 3 1 1, y 0 0 2 2, z 0 -3 0 0.
        EvaluationCase{"BezierBetweenKeys", 76, 0x13, {0, 1},
                       {0, 0, 0, 5, 5, 5, 3, 0, -3, 1, 2, 0, 0, 0, 0, 7, 7, 7}, 0.5f, 1.0f, {1.625f, 1.0f, -1.125f}},
        EvaluationCase{"PositionsFollowThePositionScale", kControllerPosition, 3, {0, 2}, {0, 0, 0, 4, 2, -2}, 1.0f,
                       0.5f, {1, 0.5f, -0.5f}},
        EvaluationCase{"OtherVectorsIgnoreThePositionScale", kControllerLightColor, 3, {0, 2}, {0, 0, 0, 4, 2, -2},
                       1.0f, 0.5f, {2, 1, -1}},
        // Two keys at time 1: the earlier one's value up to it, the later one's after it.
        EvaluationCase{"AtKeysOfOneTime", 36, 1, {0, 1, 1, 2}, {0, 10, 20, 30}, 1.0f, 1.0f, {10}},
        EvaluationCase{"AfterKeysOfOneTime", 36, 1, {0, 1, 1, 2}, {0, 10, 20, 30}, 1.25f, 1.0f, {22.5f}},
        EvaluationCase{"EveryKeyAtOneTime", 36, 1, {1, 1}, {3, 5}, 1.0f, 1.0f, {3}},
        EvaluationCase{"KeyTimeThatIsNoNumber", 36, 1, {0, kNaN, 2}, {0, 10, 20}, 1.0f, 1.0f, {10}},
        EvaluationCase{"KeyTimeOfMinusInfinity", 36, 1, {-kInfinity, 0}, {5, 10}, -1.0f, 1.0f, {10}},
        EvaluationCase{"TurnBeforeTheFirstKey", kControllerOrientation, 4, {1, 2}, {0, 0, 0, 1, 0, 0, kQ, kQ}, 0.0f,
                       1.0f, {0, 0, 0, 1}},
        EvaluationCase{"TurnAfterTheLastKey", kControllerOrientation, 4, {1, 2}, {0, 0, 0, 1, 0, 0, kQ, kQ}, 4.0f,
                       1.0f, {0, 0, kQ, kQ}},
        // The second key is the same quarter turn stored on the other hemisphere.
        EvaluationCase{"TurnAlongTheShorterArc", kControllerOrientation, 4, {1, 2}, {0, 0, 0, 1, 0, 0, -kQ, -kQ},
                       1.5f, 1.0f, {0, 0, kSin, kCos}},
        EvaluationCase{"BezierMarkedTurnIsSpherical", kControllerOrientation, 0x14, {1, 2},
                       {0, 0, 0, 1, 9, 9, 9, 9, 9, 9, 9, 9, 0, 0, kQ, kQ, 9, 9, 9, 9, 9, 9, 9, 9}, 1.5f, 1.0f,
                       {0, 0, kSin, kCos}},
        EvaluationCase{"TwoColumnsGiveNothing", 36, 2, {0}, {1, 2}, 0.0f, 1.0f, {}},
        EvaluationCase{"FiveColumnsGiveNothing", kControllerPosition, 5, {0}, {1, 2, 3, 4, 5}, 0.0f, 1.0f, {}}),
    [](const ::testing::TestParamInfo<EvaluationCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST(ControllerKeys, TheKeySearchGivesTheKeyAfterTheTimeAndTheWayTowardsIt)
{
    MdlNode* l_pNode = NodeWith(36, 1, {0, 1, 3}, {0, 0, 0});
    struct KeyCase {
        float m_fTime;
        int32_t m_nKey;
        float m_fFraction;
    };
    for (const KeyCase& r_case : {KeyCase{-1.0f, 0, 1.0f}, KeyCase{0.0f, 0, 1.0f}, KeyCase{0.5f, 1, 0.5f},
                                  KeyCase{2.5f, 2, 0.75f}, KeyCase{3.0f, 2, 1.0f}, KeyCase{9.0f, 3, 1.0f}}) {
        SCOPED_TRACE(r_case.m_fTime);
        // Neither -1 is a possible result, so a search that left an output unset would fail the
        // comparison.
        int32_t l_nKey = -1;
        float l_fFraction = -1.0f;
        EXPECT_TRUE(FindKey(l_pNode->m_controllers[0], r_case.m_fTime, l_pNode, l_nKey, l_fFraction));
        EXPECT_EQ(l_nKey, r_case.m_nKey);
        EXPECT_FLOAT_EQ(l_fFraction, r_case.m_fFraction);
    }
    // Rows that reach past the node's data are never read.
    l_pNode->m_controllers[0].m_nRows = 4;
    // Four rows of one column starting at data index 3 would end at 7, but the node holds six
    // floats. The search must refuse and still leave defined outputs, key 0 and fraction 1.
    int32_t l_nKey = -1;
    float l_fFraction = -1.0f;
    EXPECT_FALSE(FindKey(l_pNode->m_controllers[0], 0.5f, l_pNode, l_nKey, l_fFraction));
    EXPECT_EQ(l_nKey, 0);
    EXPECT_EQ(l_fFraction, 1.0f);
    MdlNode::Delete(l_pNode);
}

// Adds a constant position controller.
void PlaceAt(MdlNode* a_pNode, float a_fX)
{
    const float l_fTime = 0.0f;
    const float l_aValue[3] = {a_fX, 0.0f, 0.0f};
    // One row of three columns at time 0. Since the value of a single key also holds before and
    // after it, the node gives the same position at whatever time a test applies.
    a_pNode->AddController(kControllerPosition, 1, 3, &l_fTime, l_aValue);
}

// A null parent makes a root, which the caller must delete; the tests delete only the roots of the
// trees they build here.
MdlNode* Numbered(MdlNode* a_pParent, const char* a_pName, int32_t a_nNumber)
{
    MdlNode* l_pNode = NewMdlNodeOfKind(kMdlNodePlain, a_pName);
    l_pNode->m_nNodeNumber = a_nNumber;
    if (a_pParent != nullptr) {
        a_pParent->AddChild(l_pNode);
    }
    return l_pNode;
}

// Matching must not depend on the order of children or on both trees having the same shape, so the
// animation here reorders, omits and adds nodes compared with the model. Each driven node gets a
// different x, which makes a mix-up visible.
TEST(ControllerApplication, AnAnimationReachesEachPartThroughItsNodeNumber)
{
    // The object: root 0 with a 1, b 2 and c 3, and d 4 below c.
    MdlNode* l_pModel = Numbered(nullptr, "root", 0);
    Numbered(l_pModel, "a", 1);
    Numbered(l_pModel, "b", 2);
    Numbered(Numbered(l_pModel, "c", 3), "d", 4);
    // The animation lists c before a, drives no b, and has a node x of no part.
    MdlNode* l_pAnimation = Numbered(nullptr, "root", 0);
    PlaceAt(l_pAnimation, 10.0f);
    MdlNode* l_pC = Numbered(l_pAnimation, "c", 3);
    PlaceAt(l_pC, 13.0f);
    PlaceAt(Numbered(l_pC, "d", 4), 14.0f);
    PlaceAt(Numbered(l_pAnimation, "x", 9), 19.0f);
    PlaceAt(Numbered(l_pAnimation, "a", 1), 11.0f);

    Part* l_pRoot = BuildPart(l_pModel, nullptr);
    // Writes the x of the five parts as whole numbers in a fixed order, so one string comparison
    // covers the whole tree. FindPart is dereferenced directly, so the names must exist in the
    // model.
    const auto l_positions = [&]() {
        std::string l_text;
        for (const char* l_pName : {"root", "a", "b", "c", "d"}) {
            l_text += std::to_string(static_cast<int>(FindPart(l_pRoot, l_pName)->m_position.x)) + " ";
        }
        return l_text;
    };
    // Part b stays at 0 because no animation node carries number 2, and node 9 finds no part to
    // move. Part d shows 14 and not 27, because positions are relative to the parent.
    ApplyAnimation(l_pRoot, l_pAnimation, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(l_positions(), "10 11 0 13 14 ");

    // A part that code holds keeps its transform; its children are still animated.
    for (const char* l_pName : {"root", "a", "c", "d"}) {
        FindPart(l_pRoot, l_pName)->m_position = Vector{0.0f, 0.0f, 0.0f};
    }
    // The positions were zeroed just above, so the 0 of c in the next result means it was not
    // written, while the 14 of d shows that the walk went on below it.
    FindPart(l_pRoot, "c")->m_nHeld = 1;
    ApplyAnimation(l_pRoot, l_pAnimation, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(l_positions(), "10 11 0 0 14 ");
    delete l_pRoot;
    MdlNode::Delete(l_pModel);
    MdlNode::Delete(l_pAnimation);
}

// Counts the root as level 0, so levels 0 to 999 make up the thousand that are animated. The chain
// goes one level past the first untouched one, so the limit is met in the middle of a chain and
// not at its end.
TEST(ControllerApplication, TheWalkStopsAThousandLevelsDown)
{
    MdlNode* l_pModel = Numbered(nullptr, "n", 0);
    MdlNode* l_pAnimation = Numbered(nullptr, "n", 0);
    MdlNode* l_pModelEnd = l_pModel;
    MdlNode* l_pAnimationEnd = l_pAnimation;
    for (int32_t l_nLevel = 1; l_nLevel <= 1001; ++l_nLevel) {
        l_pModelEnd = Numbered(l_pModelEnd, "n", l_nLevel);
        l_pAnimationEnd = Numbered(l_pAnimationEnd, "n", l_nLevel);
        PlaceAt(l_pAnimationEnd, 1.0f);
    }
    Part* l_pRoot = BuildPart(l_pModel, nullptr);
    ApplyAnimation(l_pRoot, l_pAnimation, 0.0f, 0.0f, 1.0f);
    Part* l_pPart = l_pRoot;
    for (int32_t l_nLevel = 1; l_nLevel <= 1001; ++l_nLevel) {
        l_pPart = l_pPart->m_children[0];
        // Only the two levels on either side of the limit are compared: level 999 must have been
        // moved to 1 and level 1000 must still be at 0.
        if (l_nLevel == 999 || l_nLevel == 1000) {
            EXPECT_EQ(l_pPart->m_position.x, l_nLevel < 1000 ? 1.0f : 0.0f) << "level " << l_nLevel;
        }
    }
    delete l_pRoot;
    MdlNode::Delete(l_pModel);
    MdlNode::Delete(l_pAnimation);
}

// Gives the object tests a clock that moves only when a test moves it, and resets the global
// controller state after each of them.
class ObjectControllers : public gob_test::GobTest {
protected:
    void SetUp() override
    {
        GobTest::SetUp();
        ResetEngineClock();
        // The clock is a member of the fixture and is installed by address, so TearDown has to
        // remove it before the fixture is destroyed.
        qdv::os::SetClock(&m_clock);
    }
    void TearDown() override
    {
        // These resets also cover a test that left early through a failed ASSERT between setting a
        // value and restoring it.
        ClearControllerReportTarget();
        SetControllerPositionScale(1.0f);
        SetLumHostKind(LumHostKind::kEditor);
        qdv::os::SetClock(nullptr);
        ResetEngineClock();
        GobTest::TearDown();
    }

    // An object of a model written as text into the installation.
    std::unique_ptr<Gob> Object(const std::string& a_sName, const std::string& a_sText)
    {
        // The file must be written before NewGob is called, since the object is then created by
        // name alone. A null result is possible, so the callers check it before use.
        EXPECT_TRUE(m_install.WriteFile(a_sName + ".mdl", a_sText));
        return std::unique_ptr<Gob>(NewGob(a_sName.c_str(), nullptr, nullptr));
    }
    std::unique_ptr<Gob> Object(Model* a_pMade)
    {
        const std::string l_sName = Install(a_pMade);
        return std::unique_ptr<Gob>(NewGob(l_sName.c_str(), nullptr, nullptr));
    }

    qdv::test::StillClock m_clock;
};

// A moment and weight to apply, with the pose expected when blending starts from the test's fixed
// start pose.
struct PoseCase {
    const char* m_pName;
    float m_fTime;
    float m_fWeight;
    float m_fPositionScale;
    Vector m_position;
    // Degrees about z.
    float m_fTurn;
};

TEST_F(ObjectControllers, PlaybackBlendsTheKeyedValuesIntoThePose)
{
    // "wave" moves the flag from (0, 0, 0) up to (0, 0, 1) and turns it a quarter about z in 2 s.
    std::unique_ptr<Gob> l_object = Object(testsupport::MakeAnimatedMeshModel("banner"));
    ASSERT_NE(l_object, nullptr);
    Animation* l_pWave = l_object->GetModel()->m_animations[0];
    Part* l_pFlag = l_object->FindPart("flag");
    ASSERT_NE(l_pFlag, nullptr);
    const Vector l_start{1.0f, 2.0f, 3.0f};
    // The first angle is the one about z, in degrees; the expected turns below are built the same
    // way.
    const Quaternion l_startTurn = EulerToQuaternion(-30.0f, 0.0f, 0.0f);
    const PoseCase l_aCases[] = {
        {"before the first key", -1.0f, 1.0f, 1.0f, {0, 0, 0}, 0.0f},
        {"halfway", 1.0f, 1.0f, 1.0f, {0, 0, 0.5f}, 45.0f},
        {"after the last key", 3.0f, 1.0f, 1.0f, {0, 0, 1}, 90.0f},
        {"half the position scale moves half as far", 2.0f, 1.0f, 0.5f, {0, 0, 0.5f}, 90.0f},
        {"weight 0 leaves the pose", 2.0f, 0.0f, 1.0f, l_start, -30.0f},
        {"half the weight mixes", 2.0f, 0.5f, 1.0f, {0.5f, 1.0f, 2.0f}, 30.0f},
    };
    for (const PoseCase& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_pName);
        // Applying blends into whatever pose the part has, so each case needs the start pose
        // again. With weight 0.5 at time 2, (1, 2, 3) and the keyed (0, 0, 1) mix to (0.5, 1, 2),
        // and a turn of -30 degrees mixes with 90 to give 30.
        l_pFlag->m_position = l_start;
        l_pFlag->m_orientation = l_startTurn;
        SetControllerPositionScale(r_case.m_fPositionScale);
        ApplyAnimation(l_object->m_pRoot, l_pWave->m_pRoot, r_case.m_fTime, r_case.m_fTime, r_case.m_fWeight);
        SetControllerPositionScale(1.0f);
        ExpectValues({l_pFlag->m_position.x, l_pFlag->m_position.y, l_pFlag->m_position.z},
                     {r_case.m_position.x, r_case.m_position.y, r_case.m_position.z});
        ExpectValues(TurnOf(l_pFlag->m_orientation), TurnOf(EulerToQuaternion(r_case.m_fTurn, 0.0f, 0.0f)));
    }
}

// The sample shown is time divided by sample period, held between 0 and 1: 0.25 / 0.5 is 0.5,
// while times 7 and -3 stop at the last and first frame. A period of 0 shows the first frame at
// whatever time.
struct FrameCase {
    const char* m_pName;
    float m_fSamplePeriod;
    float m_fTime;
    float m_fWeight;
    // Which sample of the two, 0 to 1 between them.
    float m_fSample;
};

TEST_F(ObjectControllers, AnAnimatedMeshShowsTheVertexFrameOfItsTime)
{
    // Four vertices, two frames: frame s puts vertex v at x = 4s + v and its texture coordinate v
    // at 4s + v, where v is the vertex's place in the quad (0, 0), (1, 0), (1, 1), (0, 1).
    std::unique_ptr<Gob> l_object = Object(testsupport::MakeAnimatedMeshModel("banner"));
    ASSERT_NE(l_object, nullptr);
    PartAnimMesh* l_pFlag = l_object->FindPart("flag")->AsAnimMesh();
    ASSERT_NE(l_pFlag, nullptr);
    MdlNodeAnimMesh* l_pNode = l_pFlag->GetAnimMeshNode();
    VertexPrimitiveAnim* l_pPrimitive = l_pFlag->m_pVertexPrimitive->AsAnim();
    // These are ASSERTs because the loops below index the buffers by these sizes.
    ASSERT_EQ(l_pNode->m_nVertexCount, 4);
    ASSERT_EQ(l_pNode->m_aFurther[0], 2);
    ASSERT_EQ(l_pNode->m_aFurther[1], 2);
    const FrameCase l_aCases[] = {
        {"first frame", 0.5f, 0.0f, 1.0f, 0.0f},
        {"between the frames", 0.5f, 0.25f, 1.0f, 0.5f},
        {"last frame", 0.5f, 0.5f, 1.0f, 1.0f},
        {"past the last frame", 0.5f, 7.0f, 1.0f, 1.0f},
        {"before the first frame", 0.5f, -3.0f, 1.0f, 0.0f},
        {"sample period 0", 0.0f, 0.75f, 1.0f, 0.0f},
        {"sample period 0 at time 0", 0.0f, 0.0f, 1.0f, 0.0f},
        {"half the weight", 0.5f, 0.5f, 0.5f, 1.0f},
    };
    // The rest positions come from the node's own buffer, not from the primitive that the
    // animation writes to, so they can serve as the reference for every case.
    const float* l_pRest = static_cast<const float*>(RequestPoolGetData(l_pNode->m_nVertexBuffer, kRequestAccessRead));
    for (const FrameCase& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_pName);
        l_pNode->m_fSamplePeriod = r_case.m_fSamplePeriod;
        // The expected blend starts from the rest vertices. The case before "half the weight"
        // leaves x at 0, 1, 2, 3, and none of that may show in the next result.
        l_pPrimitive->Refresh();
        ApplyAnimation(l_pFlag, l_pNode, r_case.m_fTime, r_case.m_fTime, r_case.m_fWeight);
        const float* l_pPositions = static_cast<const float*>(RequestPoolGetData(l_pPrimitive->m_nPositions, 8));
        const float* l_pTexCoords = static_cast<const float*>(RequestPoolGetData(l_pPrimitive->m_nTexCoords, 8));
        for (int32_t i = 0; i < 4; ++i) {
            const float l_fRestX = l_pRest[i * 3];
            const float l_fRestY = l_pRest[i * 3 + 1];
            // Recovers the vertex's place in the quad from its rest position, so the buffer may
            // hold the corners in any order. With y = 0 the place is x, giving 0 or 1; with y = 1
            // it is 3 - x, so (1, 1) gives 2 and (0, 1) gives 3.
            const float l_fCorner = l_fRestY == 0.0f ? l_fRestX : 3.0f - l_fRestX;
            const float l_fShown = 4.0f * r_case.m_fSample + l_fCorner;
            const float w = r_case.m_fWeight;
            // The frame's vertex is (shown, 0, 0), so y only fades from rest. For corner 2 at
            // sample 1 and weight 0.5, shown is 6, x is 0.5 + 3 = 3.5 and y is 0.5. Texture
            // coordinates carry the shown value in their second component instead.
            ExpectValues({l_pPositions[i * 3], l_pPositions[i * 3 + 1], l_pPositions[i * 3 + 2]},
                         {(1 - w) * l_fRestX + w * l_fShown, (1 - w) * l_fRestY, 0.0f});
            ExpectValues({l_pTexCoords[i * 2], l_pTexCoords[i * 2 + 1]},
                         {(1 - w) * l_fRestX, (1 - w) * l_fRestY + w * l_fShown});
        }
    }
}

// The callbacks have no object of their own to write to, so their records live here and grow in
// step, one entry in each per event.
std::vector<std::string> s_events;
std::vector<Part*> s_lights;

void RecordLight(CLumObject*, const char* a_pEvent, void* a_pData)
{
    s_events.push_back(a_pEvent);
    s_lights.push_back(static_cast<Part*>(a_pData));
}

// Deletes the object from inside its own event, while ApplyAnimation is still walking its parts.
void DeleteObject(CLumObject* a_pObject, const char*, void*) { delete GobOf(a_pObject); }

// Two lights that differ in isdynamic, each with a colour track over one second: torch goes from
// red to green, spell from blue to cyan. Both tracks change, so silence from spell cannot be put
// down to an unchanged colour.
const char* const kLamps =
    "newmodel lamps\nbeginmodelgeom lamps\nnode dummy lamps\n parent NULL\nendnode\n"
    "node light torch\n parent lamps\n isdynamic 0\n color 1 0 0\nendnode\n"
    "node light spell\n parent lamps\n isdynamic 1\nendnode\nendmodelgeom lamps\n"
    "newanim flicker lamps\n length 1\n node dummy lamps\n  parent NULL\n endnode\n"
    " node light torch\n  parent lamps\n  colorkey 2\n   0 1 0 0\n   1 0 1 0\n endnode\n"
    " node light spell\n  parent lamps\n  colorkey 2\n   0 0 0 1\n   1 0 1 1\n endnode\n"
    "doneanim flicker lamps\ndonemodel lamps\n";

TEST_F(ObjectControllers, StaticLightsAnnounceEveryAnimationOfTheirValues)
{
    std::unique_ptr<Gob> l_object = Object("lamps", kLamps);
    ASSERT_NE(l_object, nullptr);
    s_events.clear();
    s_lights.clear();
    l_object->AddEventCallback(RecordLight, "AnimateStaticLight", nullptr);
    Animation* l_pFlicker = l_object->GetModel()->m_animations[0];
    // Two applications must give two events. At weight 1 the colours come from the last time
    // alone, 0.75, so torch ends at (0.25, 0.75, 0).
    ApplyAnimation(l_object->m_pRoot, l_pFlicker->m_pRoot, 0.0f, 0.5f, 1.0f);
    ApplyAnimation(l_object->m_pRoot, l_pFlicker->m_pRoot, 0.5f, 0.75f, 1.0f);
    // The dynamic light is animated too, and says nothing.
    PartLight* l_pTorch = l_object->FindPart("torch")->AsLight();
    PartLight* l_pSpell = l_object->FindPart("spell")->AsLight();
    EXPECT_EQ(s_events, (std::vector<std::string>{"AnimateStaticLight", "AnimateStaticLight"}));
    EXPECT_EQ(s_lights, (std::vector<Part*>{l_pTorch, l_pTorch}));
    ExpectValues({l_pTorch->m_colour.x, l_pTorch->m_colour.y, l_pTorch->m_colour.z}, {0.25f, 0.75f, 0.0f});
    ExpectValues({l_pSpell->m_colour.x, l_pSpell->m_colour.y, l_pSpell->m_colour.z}, {0.0f, 0.75f, 1.0f});

    // A handler that deletes the object ends the walk: nothing of the object is touched again.
    const int32_t l_nObjects = Gob::CountLive();
    // Held by a raw pointer because the handler deletes it; a unique_ptr would delete it a second
    // time. The animation is reached through l_object, which outlives the walk, and the live count
    // was taken with l_object already included.
    Gob* l_pDoomed = NewGob("lamps", nullptr, nullptr);
    ASSERT_NE(l_pDoomed, nullptr);
    l_pDoomed->AddEventCallback(DeleteObject, "AnimateStaticLight", nullptr);
    ApplyAnimation(l_pDoomed->m_pRoot, l_pFlicker->m_pRoot, 0.0f, 0.5f, 1.0f);
    EXPECT_EQ(Gob::CountLive(), l_nObjects);
}

struct ReportCase {
    const char* m_pName;
    float m_fPreviousTime;
    float m_fTime;
    bool m_bBackwards;
    // "p" or "o" for a position or orientation report, the key time ("-" for the rest of the
    // frame) and the span.
    std::vector<std::string> m_reports;
};

// These four grow together, one entry per report, so the same index in each refers to the same
// event as long as the ones being compared were cleared together.
std::vector<std::string> s_reports;
std::vector<ReportKey> s_records;
std::vector<Vector> s_reportedPositions;
std::vector<Quaternion> s_reportedTurns;

void RecordReport(CLumObject*, const char*, void* a_pData)
{
    const ReportKey& r_report = *static_cast<const ReportKey*>(a_pData);
    char l_aText[64];
    // A report for the rest of the frame carries neither a position nor an orientation, and its
    // key time is not printed.
    const bool l_bRest = r_report.m_pPosition == nullptr && r_report.m_pOrientation == nullptr;
    // The shorter format takes only two arguments, so for a rest report the span is passed second
    // as well; printf functions ignore arguments left over after the format is used up.
    std::snprintf(l_aText, sizeof(l_aText), l_bRest ? "%s- %.2f" : "%s%.2f %.2f",
                  r_report.m_nFromPosition != 0 ? "p" : "o", l_bRest ? r_report.m_fSpan : r_report.m_fKeyTime,
                  r_report.m_fSpan);
    s_reports.push_back(l_aText);
    s_records.push_back(r_report);
    // The pointed-to values are copied during the callback, since s_records keeps only the
    // pointers. A filler of -1 stands for a null pointer and keeps the indices aligned.
    s_reportedPositions.push_back(r_report.m_pPosition != nullptr ? *r_report.m_pPosition : Vector{-1, -1, -1});
    s_reportedTurns.push_back(r_report.m_pOrientation != nullptr ? *r_report.m_pOrientation
                                                                 : Quaternion{-1, -1, -1, -1});
}

TEST_F(ObjectControllers, RunsThatReportKeysFireEveryKeyTheirTimePassed)
{
    // Position keys at 0.5, 1 and 1.5 (x = 1, 2, 3), a turn from nothing at 0 to a quarter about z
    // at 2; the animation lasts 2 s and the frame 0.1 s.
    std::unique_ptr<Gob> l_object = Object(
        "walker",
        "newmodel walker\nbeginmodelgeom walker\nnode dummy walker\n parent NULL\nendnode\n"
        "node dummy foot\n parent walker\nendnode\nendmodelgeom walker\n"
        "newanim walk walker\n length 2\n node dummy walker\n  parent NULL\n endnode\n"
        " node dummy foot\n  parent walker\n  positionkey 3\n   0.5 1 0 0\n   1 2 0 0\n   1.5 3 0 0\n"
        "  orientationkey 2\n   0 0 0 1 0\n   2 0 0 1 1.5708\n endnode\n"
        "doneanim walk walker\ndonemodel walker\n");
    ASSERT_NE(l_object, nullptr);
    UpdateEngineClock();
    // Moving the clock between two updates gives the frame its 0.1 s. The rest reports are
    // measured against this and not against the difference of the animation times.
    m_clock.m_nValue += 100000;
    UpdateEngineClock();
    l_object->AddEventCallback(RecordReport, "ReportKey", nullptr);
    MdlNode* l_pWalk = l_object->GetModel()->m_animations[0]->m_pRoot;
    AnimRun l_run;
    // A key's span is the time since the previous time or the previous reported key, and the rest
    // is the frame less those spans. From 0.4 to 1.1 the spans are 0.1 and 0.5, leaving 0.1 - 0.6
    // = -0.5. Wrapping from 1.8 to 0.6 in a length of 2 gives 0.2 + 0.5 = 0.7 for the key at 0.5,
    // leaving -0.6. Played backwards, nothing is reported.
    const ReportCase l_aCases[] = {
        {"forwards", 0.4f, 1.1f, false, {"p0.50 0.10", "p1.00 0.50", "p- -0.50", "o- 0.10"}},
        {"from before the start", -0.00001f, 0.6f, false, {"p0.50 0.50", "p- -0.40", "o0.00 0.00", "o- 0.10"}},
        {"wrapped round the end", 1.8f, 0.6f, false,
         {"p0.50 0.70", "p- -0.60", "o2.00 0.20", "o0.00 0.00", "o- -0.10"}},
        {"past the end", 1.2f, 2.5f, false, {"p1.50 0.30", "p- -0.20", "o- 0.10"}},
        {"standing still", 1.0f, 1.0f, false, {"p- 0.10", "o- 0.10"}},
        {"backwards", 1.1f, 0.4f, true, {}},
    };
    for (const ReportCase& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_pName);
        s_reports.clear();
        // The target is set and cleared around each application, since l_run is a local and must
        // not stay registered after the test ends.
        SetControllerReportTarget(&l_run, r_case.m_bBackwards, 2.0f);
        ApplyAnimation(l_object->m_pRoot, l_pWalk, r_case.m_fPreviousTime, r_case.m_fTime, 1.0f);
        ClearControllerReportTarget();
        EXPECT_EQ(s_reports, r_case.m_reports);
    }

    // A key reports its controller's value and the node's other kind of value at the key's time.
    s_reports.clear();
    s_records.clear();
    s_reportedPositions.clear();
    s_reportedTurns.clear();
    SetControllerPositionScale(0.5f);
    SetControllerReportTarget(&l_run, false, 2.0f);
    ApplyAnimation(l_object->m_pRoot, l_pWalk, 0.8f, 1.1f, 1.0f);
    ClearControllerReportTarget();
    ASSERT_EQ(s_reports, (std::vector<std::string>{"p1.00 0.20", "p- -0.10", "o- 0.10"}));
    // The key's x of 2 is reported at half scale as 1. The turn at time 1 is half of the quarter
    // turn, 45 degrees, although the orientation track has no key there.
    ExpectValues({s_reportedPositions[0].x, s_reportedPositions[0].y, s_reportedPositions[0].z}, {1, 0, 0});
    ExpectValues(TurnOf(s_reportedTurns[0]), TurnOf(EulerToQuaternion(45.0f, 0.0f, 0.0f)));
    ApplyAnimation(l_object->m_pRoot, l_pWalk, 0.8f, 1.1f, 1.0f);
    EXPECT_EQ(s_reports.size(), 3u) << "no target, no reports";

    // An orientation key reports the position at its time (still at half scale).
    s_reports.clear();
    s_reportedPositions.clear();
    SetControllerReportTarget(&l_run, false, 2.0f);
    ApplyAnimation(l_object->m_pRoot, l_pWalk, 1.8f, 0.1f, 1.0f);
    ClearControllerReportTarget();
    ASSERT_EQ(s_reports, (std::vector<std::string>{"p- 0.10", "o2.00 0.20", "o0.00 0.00", "o- -0.10"}));
    // Index 1 is the report for the orientation key at 2. The last position key lies at 1.5, so
    // its x of 3 holds and is halved to 1.5.
    ExpectValues({s_reportedPositions[1].x, s_reportedPositions[1].y, s_reportedPositions[1].z}, {1.5f, 0, 0});
}

// First checks what the text model sets on a new emitter, then drives single controllers on that
// same emitter, so later steps start from the values left by earlier ones.
TEST_F(ObjectControllers, EmitterValuesComeFromTheirControllersAndSetTheReach)
{
    std::unique_ptr<Gob> l_object =
        Object("sparkler",
               "newmodel sparkler\nbeginmodelgeom sparkler\nnode dummy sparkler\n parent NULL\nendnode\n"
               "node emitter sparks\n parent sparkler\n update Fountain\n velocity 2\n randvel 1\n lifeExp 3\n"
               " mass 1\n sizeStart 4\n sizeEnd 2\n colorStart 1 0.5 0\n percentStart 50.7\n detonate 0.5\n"
               "endnode\nendmodelgeom sparkler\ndonemodel sparkler\n");
    ASSERT_NE(l_object, nullptr);
    PartEmitter* l_pSparks = l_object->FindPart("sparks")->AsEmitter();
    ASSERT_NE(l_pSparks, nullptr);
    // The rest pose: velocity, randvel, lifeExp, mass and the sizes set the reach, the colour a
    // vector, percents whole numbers, detonate a flag; the others keep their starting values.
    EXPECT_EQ(l_pSparks->m_fVelocity, 2.0f);
    ExpectValues({l_pSparks->m_colorStart.x, l_pSparks->m_colorStart.y, l_pSparks->m_colorStart.z}, {1, 0.5f, 0});
    // The fraction of 50.7 is dropped, not rounded. The mid percentage is not in the text and
    // stays at its starting 255, which the first byte case below relies on.
    EXPECT_EQ(l_pSparks->m_nPercentStart, 50);
    EXPECT_EQ(l_pSparks->m_nPercentMid, 255);
    EXPECT_EQ(l_pSparks->m_nDetonate, 1);
    EXPECT_EQ(l_pSparks->m_fBlurLength, 1.0f);
    // A mass of 1 gives the 9.81 used for the fall. The radius below is 9 for the flight, about
    // 44.15 for the fall and about 2.83 for half the diagonal of a quad of size 4, close to 55.97
    // together.
    EXPECT_NEAR(l_pSparks->m_fBoundsAcceleration, 9.81f, 1e-5f);
    // (2 + 1) x 3 s of flight, 3 s x 3 s of fall under 9.81 / 2, and half the largest quad.
    EXPECT_NEAR(l_pSparks->m_fBoundingRadius, 9.0f + 9.0f * 9.81f * 0.5f + std::sqrt(8.0f), 1e-4f);

    // Byte values blend as numbers and keep their whole part; the client numbers the last seven
    // controllers otherwise.
    struct ByteCase {
        const char* m_pName;
        LumHostKind m_eHost;
        int32_t m_nType;
        float m_fValue;
        float m_fWeight;
        // A pointer to member lets each case name the byte it expects to change, so one loop can
        // check different fields.
        uint8_t PartEmitter::*m_pValue;
        uint8_t m_nExpected;
    };
    // Half of 255 and half of 100 make 177.5, stored as 177; 300 and -5 are held to 255 and 0. The
    // order matters: the last case expects the 30 that the case before it stored, which shows that
    // type 480 with value 70 did not reach this field under the client's numbering.
    const ByteCase l_aCases[] = {
        {"half way from unset", LumHostKind::kEditor, 481, 100.0f, 0.5f, &PartEmitter::m_nPercentMid, 177},
        {"above the byte", LumHostKind::kEditor, 482, 300.0f, 1.0f, &PartEmitter::m_nPercentEnd, 255},
        {"below the byte", LumHostKind::kEditor, 480, -5.0f, 1.0f, &PartEmitter::m_nPercentStart, 0},
        {"detonate 0 drops the flag", LumHostKind::kEditor, 228, 0.0f, 1.0f, &PartEmitter::m_nDetonate, 0},
        {"the client's percentStart", LumHostKind::kClient, 464, 30.0f, 1.0f, &PartEmitter::m_nPercentStart, 30},
        {"the editor's percentStart names nothing in the client", LumHostKind::kClient, 480, 70.0f, 1.0f,
         &PartEmitter::m_nPercentStart, 30},
    };
    for (const ByteCase& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_pName);
        SetLumHostKind(r_case.m_eHost);
        MdlNode* l_pNode = NodeWith(r_case.m_nType, 1, {0}, {r_case.m_fValue});
        ApplyEmitterControllers(l_pNode, l_pSparks, 0.0f, 0.0f, r_case.m_fWeight);
        EXPECT_EQ(l_pSparks->*r_case.m_pValue, r_case.m_nExpected);
        MdlNode::Delete(l_pNode);
    }
    // The type numbers depend on the host kind, so it goes back to the editor before the last part
    // drives another controller.
    SetLumHostKind(LumHostKind::kEditor);
    EXPECT_EQ(l_pSparks->m_fAlphaMid, 0.0f);

    // An effect's particles may reach anywhere.
    l_object->GetModel()->m_nClassification = Model::kClassEffect;
    // Type 192 drives the velocity. By the sum above a velocity of 5 would reach about 65, so the
    // 1000 below can only come from the model's classification.
    MdlNode* l_pNode = NodeWith(192, 1, {0}, {5.0f});
    ApplyEmitterControllers(l_pNode, l_pSparks, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(l_pSparks->m_fVelocity, 5.0f);
    EXPECT_EQ(l_pSparks->m_fBoundingRadius, 1000.0f);
    MdlNode::Delete(l_pNode);
}

}  // namespace controllereval_test
