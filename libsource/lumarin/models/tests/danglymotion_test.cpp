/*
 * Checks how the vertices of a dangling mesh lag, are limited, settle and are blown when their
 * part moves. Object writes a four-vertex text model with the wanted settings, loads it as a Gob
 * and runs one Update, so that a later move is measured from a known placement. A test then
 * changes the object's placement or the scene's wind, updates again and compares the current
 * positions in the request pool with the rest positions in the node's vertex buffer. Vertices are
 * looked up by constraint value, and a scene has to be current for anything to dangle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>

#include "gobfixture.h"
#include "lumarin/scene.h"
#include "lumarin/vertexprimitive.h"

namespace danglymotion_test {

// A square of four dangling vertices whose constraints leave them out (0), hold them fully (255),
// half (128) and loosely (32).
std::string DanglyModel(const char* a_pName, float a_fDisplacement, float a_fTightness, float a_fPeriod)
{
    // snprintf cuts the text off at this size instead of overrunning it. The name goes in six
    // times, so a much longer name or more vertices need a larger buffer, or the model loses its
    // end.
    char l_aText[1024];
    std::snprintf(l_aText, sizeof(l_aText),
                  "newmodel %s\nbeginmodelgeom %s\nnode dummy %s\n parent NULL\nendnode\n"
                  "node danglymesh strands\n parent %s\n displacement %g\n tightness %g\n period %g\n"
                  " verts 4\n  0 0 0\n  1 0 0\n  1 1 0\n  0 1 0\n faces 2\n  0 1 2 1 0 0 0 0\n  0 2 3 1 0 0 0 0\n"
                  " constraints 4\n  0\n  255\n  128\n  32\nendnode\nendmodelgeom %s\ndonemodel %s\n",
                  a_pName, a_pName, a_pName, a_pName, static_cast<double>(a_fDisplacement),
                  static_cast<double>(a_fTightness), static_cast<double>(a_fPeriod), a_pName, a_pName);
    return l_aText;
}

// Degrees, passed as the first of the three Euler angles. An angle of 0 stands for the identity
// orientation, which one of the move cases depends on.
Quaternion TurnAboutZ(float a_fDegrees) { return EulerToQuaternion(a_fDegrees, 0.0f, 0.0f); }

// Compares component by component. A tolerance of 0 demands equal values, and a NaN component
// fails at any tolerance because its difference is not less than or equal to anything.
void ExpectNear(const Vector& a_actual, const Vector& a_expected, float a_fTolerance, const char* a_pWhat)
{
    EXPECT_NEAR(a_actual.x, a_expected.x, a_fTolerance) << a_pWhat;
    EXPECT_NEAR(a_actual.y, a_expected.y, a_fTolerance) << a_pWhat;
    EXPECT_NEAR(a_actual.z, a_expected.z, a_fTolerance) << a_pWhat;
}

class DanglyMotion : public gob_test::GobTest {
protected:
    void SetUp() override
    {
        GobTest::SetUp();
        // Without a current scene an update leaves the vertices alone, so this has to happen
        // before the first object is stepped.
        SetCurrentScene(&m_scene);
    }
    void TearDown() override
    {
        SetCurrentScene(nullptr);
        // The objects are deleted while the base fixture is still up, in the reverse order of
        // SetUp.
        m_objects.clear();
        GobTest::TearDown();
    }

    // An object of the dangly model, standing at the origin turned by the angle, after its first
    // step.
    Gob* Object(float a_fDisplacement, float a_fTightness, float a_fPeriod, float a_fTurn)
    {
        // Numbering by the count of objects made so far gives each one a model file of its own, so
        // a later case with other settings does not overwrite the model of an earlier one.
        const std::string l_sName = "hair" + std::to_string(m_objects.size());
        const std::string l_sText = DanglyModel(l_sName.c_str(), a_fDisplacement, a_fTightness, a_fPeriod);
        EXPECT_TRUE(m_install.WriteFile(l_sName + ".mdl", l_sText));
        m_objects.emplace_back(NewGob(l_sName.c_str(), nullptr, nullptr));
        Gob* l_pObject = m_objects.back().get();
        EXPECT_NE(l_pObject, nullptr);
        l_pObject->SetOrientation(TurnAboutZ(a_fTurn));
        // This step takes the starting placement, turn included. Without it the first move of a
        // test would have no earlier placement to lag behind.
        l_pObject->Update(0.02f);
        return l_pObject;
    }
    static PartDanglyMesh* Strands(Gob* a_pObject) { return a_pObject->FindPart("strands")->AsDanglyMesh(); }
    static VertexPrimitiveDangly* Primitive(Gob* a_pObject)
    {
        return Strands(a_pObject)->m_pVertexPrimitive->AsDangly();
    }
    // The vertex of the constraint; -1 when none has it.
    static int32_t VertexOf(Gob* a_pObject, float a_fConstraint)
    {
        const MdlNodeDanglyMesh* l_pNode = Strands(a_pObject)->GetDanglyMeshNode();
        for (int32_t i = 0; i < l_pNode->m_constraints.Num(); ++i) {
            // An exact comparison is enough, as 0, 32, 128 and 255 are exact as floats. Looking
            // the vertex up spares the tests from assuming that loading keeps the order of the
            // text.
            if (l_pNode->m_constraints[i] == a_fConstraint) {
                return i;
            }
        }
        return -1;
    }
    // The undisturbed position in the part's frame. The buffer is read as three packed floats a
    // vertex, so vertex 2 starts at float 6.
    static Vector Rest(Gob* a_pObject, int32_t a_nVertex)
    {
        const float* l_pRest = static_cast<const float*>(
            RequestPoolGetData(Strands(a_pObject)->GetDanglyMeshNode()->m_nVertexBuffer, kRequestAccessRead));
        return Vector{l_pRest[a_nVertex * 3], l_pRest[a_nVertex * 3 + 1], l_pRest[a_nVertex * 3 + 2]};
    }
    // The simulated position, also in the part's frame. It is a reference into the pool's data, so
    // a test can put a vertex somewhere by hand before the next step.
    static Vector& Current(Gob* a_pObject, int32_t a_nVertex)
    {
        return static_cast<Vector*>(RequestPoolGetData(Primitive(a_pObject)->m_nPositions, 0))[a_nVertex];
    }
    // Where the vertex is drawn in the world.
    static Vector World(Gob* a_pObject, int32_t a_nVertex)
    {
        Vector l_position;
        Quaternion l_orientation;
        Strands(a_pObject)->GetWorldTransform(l_position, l_orientation);
        // Rotation first, then translation, which takes a position from the part's frame to the
        // world.
        return RotateVectorByQuaternion(l_orientation, Current(a_pObject, a_nVertex)) + l_position;
    }

    Scene m_scene;
    // Owns the objects. When the vector grows it moves the pointers and not the objects, so a Gob*
    // from an earlier call of Object stays good until TearDown.
    std::vector<std::unique_ptr<Gob>> m_objects;
};

// One change of placement: the object starts at the origin turned by m_fTurn degrees, then is put
// at m_move with m_fTurnAfter degrees, and both are absolute values.
struct MoveCase {
    const char* m_pName;
    float m_fTurn;
    Vector m_move;
    float m_fTurnAfter;
    // The loose vertices stay where they were in the world; else they go along with the part.
    bool m_bLag;
};

TEST_F(DanglyMotion, ConstraintsDecideWhichVerticesStayBehindWhenThePartMoves)
{
    const MoveCase l_aCases[] = {
        {"moved", 30.0f, {0.5f, 0.0f, 0.0f}, 30.0f, true},
        {"turned", 30.0f, {0.0f, 0.0f, 0.0f}, 75.0f, true},
        {"moved and turned", -20.0f, {0.0f, 0.3f, 0.4f}, 10.0f, true},
        // A world orientation of exactly the identity takes its placement afresh every frame.
        {"moved facing the axes", 0.0f, {0.5f, 0.0f, 0.0f}, 0.0f, false},
    };
    for (const MoveCase& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_pName);
        // No spring, no drag, room enough: the vertices go nowhere by themselves.
        Gob* l_pObject = Object(10.0f, 0.0f, 0.0f, r_case.m_fTurn);
        const int32_t l_nFree = VertexOf(l_pObject, 0.0f);
        const int32_t l_nHeld = VertexOf(l_pObject, 255.0f);
        ASSERT_GE(l_nFree, 0);
        ASSERT_GE(l_nHeld, 0);
        // Lifted 0.25 off its rest on purpose: a vertex that was reset to rest would otherwise
        // look the same as one that was left alone.
        const Vector l_drawn = Rest(l_pObject, l_nFree) + Vector{0.0f, 0.0f, 0.25f};
        Current(l_pObject, l_nFree) = l_drawn;
        Vector l_before[4];
        for (int32_t i = 0; i < 4; ++i) {
            // Taken before the move, as this is what a lagging vertex has to match afterwards.
            l_before[i] = World(l_pObject, i);
        }
        l_pObject->SetPosition(r_case.m_move.x, r_case.m_move.y, r_case.m_move.z);
        l_pObject->SetOrientation(TurnAboutZ(r_case.m_fTurnAfter));
        l_pObject->Update(0.02f);
        // Left out means fixed in the part's frame, so in the world this vertex travels with the
        // part although its constraint is the lowest.
        ExpectNear(Current(l_pObject, l_nFree), l_drawn, 0.0f, "left out: drawn where it was, in the part");
        ExpectNear(Current(l_pObject, l_nHeld), Rest(l_pObject, l_nHeld), 0.0f, "held fully: at rest");
        for (float l_fConstraint : {128.0f, 32.0f}) {
            const int32_t l_nVertex = VertexOf(l_pObject, l_fConstraint);
            if (r_case.m_bLag) {
                // Looser than the checks in the part's frame, because the position has been turned
                // into that frame and back again.
                ExpectNear(World(l_pObject, l_nVertex), l_before[l_nVertex], 1e-5f, "stays in the world");
            }
            else {
                ExpectNear(Current(l_pObject, l_nVertex), Rest(l_pObject, l_nVertex), 1e-6f, "goes along");
            }
        }
    }
}

TEST_F(DanglyMotion, AVertexMayLeaveItsRestOnEachAxisOnlyAsFarAsItsConstraintAllows)
{
    struct LimitCase {
        const char* m_pName;
        float m_fDisplacement;
        float m_fConstraint;
        float m_fLimit;
    };
    // The limit is (1 - constraint / 255) x displacement and never below 0. With 0.2, constraint
    // 32 leaves 0.175 and 128 leaves 0.0996, while 400 would give -0.114 and a displacement of
    // -0.2 would give -0.175, both of which count as 0.
    const LimitCase l_aCases[] = {
        {"loosely held", 0.2f, 32.0f, (1.0f - 32.0f / 255.0f) * 0.2f},
        {"half held", 0.2f, 128.0f, (1.0f - 128.0f / 255.0f) * 0.2f},
        {"fully held", 0.2f, 255.0f, 0.0f},
        {"held past full", 0.2f, 400.0f, 0.0f},
        {"negative displacement", -0.2f, 32.0f, 0.0f},
    };
    for (const LimitCase& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_pName);
        Gob* l_pObject = Object(r_case.m_fDisplacement, 0.0f, 0.0f, 30.0f);
        const int32_t l_nVertex = VertexOf(l_pObject, 32.0f);
        // Written after the lookup, since the vertex can no longer be found by 32 once its
        // constraint has changed.
        Strands(l_pObject)->GetDanglyMeshNode()->m_constraints[l_nVertex] = r_case.m_fConstraint;
        // Seen from the part, turned 30 degrees, a move by 0.5 along x carries its vertices back
        // along its x and forward along its y, farther than any limit here.
        l_pObject->SetPosition(0.5f, 0.0f, 0.0f);
        l_pObject->Update(0.02f);
        // Staying behind in the world would be (-0.433, 0.25, 0) seen from the part, that is 0.5
        // times the cosine and sine of 30 degrees. Each axis is cut separately, hence the same
        // limit on x and y with opposite signs.
        ExpectNear(Current(l_pObject, l_nVertex),
                   Rest(l_pObject, l_nVertex) + Vector{-r_case.m_fLimit, r_case.m_fLimit, 0.0f}, 1e-6f, "clamped");
    }
}

TEST_F(DanglyMotion, AJumpOfMoreThanOneShowsTheRestShape)
{
    Gob* l_pObject = Object(10.0f, 0.0f, 0.0f, 30.0f);
    // Below the bound of one, so this is an ordinary move: the loose vertex lags by 0.9 x cos 30 =
    // 0.78 along x, and the jump that follows has something to undo.
    l_pObject->SetPosition(0.9f, 0.0f, 0.0f);
    l_pObject->Update(0.02f);
    const int32_t l_nLoose = VertexOf(l_pObject, 32.0f);
    const int32_t l_nFree = VertexOf(l_pObject, 0.0f);
    ASSERT_GT(std::fabs(Current(l_pObject, l_nLoose).x - Rest(l_pObject, l_nLoose).x), 0.5f) << "left behind";
    // The jump has to reset even the vertex that ordinary steps leave where it was drawn.
    Current(l_pObject, l_nFree) = Vector{5.0f, 5.0f, 5.0f};
    // The velocity points along z, which a turn about z does not change, so the expected drift is
    // the same in the part's frame and in the world.
    Primitive(l_pObject)->m_dangleState[l_nLoose] = Vector{0.0f, 0.0f, 1.0f};

    // The distance counts from the last step and not from the origin: 1.01 along y alone is over
    // the bound.
    l_pObject->SetPosition(0.9f, 1.01f, 0.0f);
    l_pObject->Update(0.02f);
    for (int32_t i = 0; i < 4; ++i) {
        ExpectNear(Current(l_pObject, i), Rest(l_pObject, i), 0.0f, "every vertex at rest");
    }
    ExpectNear(Primitive(l_pObject)->m_dangleState[l_nLoose], Vector{0.0f, 0.0f, 1.0f}, 0.0f, "velocity kept");
    // The next frame starts from where the part landed.
    l_pObject->Update(0.02f);
    // One step of 0.02 s at velocity 1 gives 0.02. A lag on x or y here would mean that the jump
    // had not updated the stored placement.
    ExpectNear(Current(l_pObject, l_nLoose), Rest(l_pObject, l_nLoose) + Vector{0.0f, 0.0f, 0.02f}, 1e-6f,
               "drifts by its velocity only");
}

TEST_F(DanglyMotion, AnObjectStandingStillInCalmAirSettlesToItsRestShape)
{
    // Unlike the cases before, this one has a spring and drag, so the vertices are pulled back and
    // lose their speed.
    Gob* l_pObject = Object(1.0f, 20.0f, 2.0f, 30.0f);
    l_pObject->SetPosition(0.8f, 0.0f, 0.0f);
    l_pObject->Update(0.02f);
    const int32_t l_nLoose = VertexOf(l_pObject, 32.0f);
    ASSERT_GT(std::fabs(Current(l_pObject, l_nLoose).x - Rest(l_pObject, l_nLoose).x), 0.1f) << "left behind";
    // 400 steps of 0.035 s make 14 seconds. The step is the longest that the simulation takes at
    // once, so the spring is tested where it is least stable.
    for (int l_nFrame = 0; l_nFrame < 400; ++l_nFrame) {
        l_pObject->Update(0.035f);
    }
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ExpectNear(Current(l_pObject, i), Rest(l_pObject, i), 1e-4f, "at rest");
        ExpectNear(Primitive(l_pObject)->m_dangleState[i], Vector{0.0f, 0.0f, 0.0f}, 1e-4f, "still");
    }
}

TEST_F(DanglyMotion, AVertexThatRunsAwaySnapsBackToRestAndStops)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    struct RunawayCase {
        const char* m_pName;
        Vector m_velocity;
        Vector m_position;
    };
    const RunawayCase l_aCases[] = {
        {"velocity that is no number", {kNaN, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {"velocity far too high", {0.0f, 1e12f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {"infinite velocity", {0.0f, 0.0f, -kInfinity}, {0.0f, 0.0f, 0.0f}},
        {"position that is no number", {0.0f, 0.0f, 0.0f}, {0.0f, kNaN, 0.0f}},
    };
    for (const RunawayCase& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_pName);
        // Room for anything: only the sanity bound catches the vertex.
        Gob* l_pObject = Object(1e30f, 1.0f, 1.0f, 30.0f);
        const int32_t l_nVertex = VertexOf(l_pObject, 128.0f);
        const int32_t l_nOther = VertexOf(l_pObject, 32.0f);
        Primitive(l_pObject)->m_dangleState[l_nVertex] = r_case.m_velocity;
        // A second, well-behaved vertex shows that the reset is made for one vertex alone and not
        // for the whole mesh as after a jump.
        Primitive(l_pObject)->m_dangleState[l_nOther] = Vector{0.0f, 0.0f, 1.0f};
        Current(l_pObject, l_nVertex) = Current(l_pObject, l_nVertex) + r_case.m_position;
        l_pObject->Update(0.02f);
        // With a tolerance of 0 this also proves that no NaN is left over, which would otherwise
        // spread into each later step.
        ExpectNear(Current(l_pObject, l_nVertex), Rest(l_pObject, l_nVertex), 0.0f, "at rest");
        ExpectNear(Primitive(l_pObject)->m_dangleState[l_nVertex], Vector{0.0f, 0.0f, 0.0f}, 0.0f, "stopped");
        EXPECT_GT(Current(l_pObject, l_nOther).z, 0.0f) << "the others move on";
    }
}

TEST_F(DanglyMotion, StepsAreHeldBetweenAnEightiethAndAboutAThirtiethOfASecond)
{
    struct StepCase {
        float m_fElapsed;
        float m_fStep;
    };
    // An elapsed time of 10 s is cut to 0.035, while 0.001, 0 and NaN are raised to 0.0125. NaN
    // fails every comparison, so the order of the bounds decides which one it ends at.
    for (const StepCase& r_case : {StepCase{10.0f, 0.035f}, StepCase{0.001f, 0.0125f}, StepCase{0.0f, 0.0125f},
                                   StepCase{std::numeric_limits<float>::quiet_NaN(), 0.0125f}}) {
        SCOPED_TRACE(r_case.m_fElapsed);
        // Twins with the same settings and moves; the elapsed time handed to Update is their one
        // difference, so their positions have to agree exactly.
        Gob* l_pGiven = Object(1.0f, 20.0f, 2.0f, 30.0f);
        Gob* l_pBounded = Object(1.0f, 20.0f, 2.0f, 30.0f);
        for (Gob* l_pObject : {l_pGiven, l_pBounded}) {
            l_pObject->SetPosition(0.8f, 0.0f, 0.0f);
            l_pObject->Update(l_pObject == l_pGiven ? r_case.m_fElapsed : r_case.m_fStep);
            // The second step also uses the velocity left by the first, so a wrong step length
            // shows there as well.
            l_pObject->Update(l_pObject == l_pGiven ? r_case.m_fElapsed : r_case.m_fStep);
        }
        for (int32_t i = 0; i < 4; ++i) {
            ExpectNear(Current(l_pGiven, i), Current(l_pBounded, i), 0.0f, "the same step");
        }
    }
}

TEST_F(DanglyMotion, TheWindBlowsTheFreePartOfEveryVertexThroughThePartsFrame)
{
    Gob* l_pObject = Object(0.5f, 0.0f, 0.0f, 30.0f);
    // Set after Object has made its first step, so that step was still in calm air and the
    // vertices start from rest.
    m_scene.SetWind(Vector{1.0f, 0.5f, 0.0f}, 0.0f, 0.0f);
    Vector l_position;
    Quaternion l_orientation;
    Strands(l_pObject)->GetWorldTransform(l_position, l_orientation);
    // Asked at the part's own position and with the same 0.02 that Update gets below.
    const Vector l_wind = m_scene.GetWindAt(l_position.x, l_position.y, l_position.z, 0.02f);
    ASSERT_GT(MaxAbsComponent(l_wind), 0.0f) << "a gust that carries the wind";
    // Twenty times the wind seen from the part, scaled by the displacement each vertex may use.
    const Vector l_push = RotateVectorByQuaternion(l_orientation.Inverse(), l_wind) * 20.0f;
    // A vertex is pushed by l_push times its freedom, and its limit is that same freedom, so a
    // push below 1 on each axis is never clamped.
    ASSERT_LT(MaxAbsComponent(l_push), 1.0f) << "within every limit";
    l_pObject->Update(0.02f);
    for (float l_fConstraint : {0.0f, 255.0f, 128.0f, 32.0f}) {
        SCOPED_TRACE(l_fConstraint);
        const int32_t l_nVertex = VertexOf(l_pObject, l_fConstraint);
        // With displacement 0.5, constraint 32 gives 0.437, 128 gives 0.249 and 255 gives 0.
        // Constraint 0 is a special case: the formula would give it the full 0.5, but it is left
        // out of the motion.
        const float l_fFreedom = l_fConstraint > 0.0f ? (1.0f - l_fConstraint / 255.0f) * 0.5f : 0.0f;
        ExpectNear(Current(l_pObject, l_nVertex), Rest(l_pObject, l_nVertex) + l_push * l_fFreedom, 1e-6f, "blown");
    }
}

TEST_F(DanglyMotion, NothingMovesWhileNoSceneIsCurrent)
{
    Gob* l_pObject = Object(10.0f, 0.0f, 0.0f, 30.0f);
    // Taken away after the first step, which has already stored the origin as the previous
    // placement.
    SetCurrentScene(nullptr);
    l_pObject->SetPosition(0.5f, 0.0f, 0.0f);
    l_pObject->Update(0.02f);
    for (int32_t i = 0; i < 4; ++i) {
        ExpectNear(Current(l_pObject, i), Rest(l_pObject, i), 0.0f, "untouched");
    }
    ExpectNear(Strands(l_pObject)->m_previousPosition, Vector{0.0f, 0.0f, 0.0f}, 0.0f, "placement not taken");
    // Back in a scene, the move still counts from where the last step left the part.
    SetCurrentScene(&m_scene);
    l_pObject->Update(0.02f);
    const int32_t l_nLoose = VertexOf(l_pObject, 32.0f);
    // The move of 0.5 made without a scene now shows as a lag of about 0.43 along the part's x.
    // Had the placement been stored meanwhile, there would be none.
    EXPECT_GT(std::fabs(Current(l_pObject, l_nLoose).x - Rest(l_pObject, l_nLoose).x), 0.1f);
}

}  // namespace danglymotion_test
