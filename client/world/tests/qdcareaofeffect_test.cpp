// Areas of effect: their rows, the spots their models take on a circle or rectangle, following an
// object, and the end after which they remove themselves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "clientworld/qdcareaofeffect.h"
#include "effectworldfixture.h"
#include "math3d/quaternion.h"

namespace qdv::test {
namespace {

// Areas of effect built from rows of an in-memory table run through the frames of a small world,
// which shows where their models stand, which sounds play and when they go. A row index goes to
// Load, either on a bare object whose fields are read at once, or through Standing(row), which
// also registers the object and puts it in the area, its scene and the AI list so that Frame
// updates it. After End the object deletes itself in a later frame, so a test may use its pointer
// only up to that frame and asks by kAreaId afterwards.
constexpr const char* kAreaColumns =
    "Label  SHAPE  RADIUS  WIDTH  LENGTH  OrientWithGround  DurationVFX  MODEL01  NUMACT01  DURATION01  EDGEWGHT01  "
    "MODEL02  NUMACT02  DURATION02  EDGEWGHT02  MODEL03  NUMACT03  DURATION03  EDGEWGHT03  MODELMIN01  MODELMIN02  "
    "MODELMIN03  SoundOneShot  SoundOneShotPercentage  SoundImpact  SoundDuration  SoundCessation";

// The row constants are positions in the table built by the fixture's constructor, counted from 0:
// a row inserted or moved there shifts the constants behind it.
constexpr int32_t kRing = 0;
constexpr int32_t kBox = 1;
constexpr int32_t kEmpty = 2;
constexpr int32_t kAura = 3;
constexpr int32_t kLying = 4;
constexpr int32_t kStray = 5;
// One id serves every standing area of effect, so a test can hold only one at a time. The
// fixture's destructor and Standing() both look it up by this id.
constexpr uint32_t kAreaId = 0x80000300u;

// The tables and the random seed are set up in the constructor, and gtest makes a new fixture for
// each test, so no test sees the draws or table changes of another.
class AreaOfEffectTest : public EffectWorldTest {
protected:
    AreaOfEffectTest()
    {
        // Cells belong to the columns of kAreaColumns by position, and four asterisks stand for a
        // cell without a value. Leaving a cell out would move the ones after it into the wrong
        // columns.
        Tables().m_pVFX_Persistent = MakeTable(
            kAreaColumns,
            {
                // A ring whose group keeps to its edge (a weight above 1), with a middle effect.
                "Ring  C  3.0  ****  ****  0  0  qfx_burst  3  1000  1.5  ****  0  ****  ****  ****  0  ****  ****  "
                "****  ****  ****  qfs_pop  1.0  qfs_start  qfs_hum  qfs_gone",
                // A rectangle without a width; its second group is empty.
                "Box  R  ****  ****  4.0  0  ****  qfx_burst  2  500  0  qfx_burst  0  9000  0  qfx_burst  2  500  0  "
                "****  ****  ****  ****  ****  ****  ****  ****",
                "Empty  C  1.0  ****  ****  0  ****  qfx_burst  0  ****  ****  ****  ****  ****  ****  ****  ****  "
                "****  ****  ****  ****  ****  ****  ****  ****  ****  ****",
                // Two models that stay long inside a small circle.
                "Aura  C  2.0  ****  ****  0  ****  qfx_burst  2  100000  0  ****  ****  ****  ****  ****  ****  "
                "****  ****  ****  ****  ****  ****  ****  ****  ****  ****",
                // One model lying on the ground it stands on.
                "Lying  C  1.0  ****  ****  1  ****  qfx_burst  1  100000  0  ****  ****  ****  ****  ****  ****  "
                "****  ****  ****  ****  ****  ****  ****  ****  ****  ****",
                // Its middle effect names a row the effect table does not hold.
                "Stray  C  1.0  ****  ****  0  50  qfx_burst  1  1000  0  ****  ****  ****  ****  ****  ****  "
                "****  ****  ****  ****  ****  ****  ****  ****  ****  ****",
            });
        // Row 0 is the only row: the Ring's DurationVFX of 0 finds its middle effect here, while
        // the Stray's 50 finds nothing.
        Tables().m_pVisualeffects = MakeTable("Label  Imp_HeadCon_Node  Imp_Impact_Node", {"Middle  ****  qfx_burst"});
        // A fixed seed makes spots drawn with rand() the same on each run, so a failure can be
        // repeated.
        std::srand(7);
    }
    // A derived destructor runs before that of its base, so the world the object stands in still
    // exists here. When the object has already removed itself the lookup finds none, and deleting
    // a null pointer does nothing.
    ~AreaOfEffectTest() override
    {
        // One that has not removed itself yet goes with the test.
        delete App().GetClientAreaOfEffect(kAreaId);
    }

    // An area of effect of the row as the protocol makes one: registered, listed, in the area and
    // its scene, at (20, 30, 0). It deletes itself.
    CQDCAreaOfEffectObject* Standing(int32_t a_nRow)
    {
        // It has to come from new, because it ends with a delete of itself; no test frees it.
        auto* l_pEffect = new CQDCAreaOfEffectObject();
        EXPECT_EQ(l_pEffect->Load(a_nRow), 1);
        // The id is set ahead of Register and AddObject because the tests later look for the
        // object under kAreaId in both the game objects and the AI list.
        l_pEffect->SetId(kAreaId);
        l_pEffect->AddToArea(Area());
        l_pEffect->SetAreaScene(AreaScene());
        EXPECT_EQ(l_pEffect->Register(In().m_pGameObjects), 0);
        EXPECT_EQ(AIList().AddObject(l_pEffect), 1);
        l_pEffect->SetPosition(20.0f, 30.0f, 0.0f);
        return l_pEffect;
    }
    // Asks by id and not by pointer, so it can still be called once the object has deleted itself.
    bool Standing() const { return GetQDClientApp()->GetGameObject(kAreaId) != nullptr; }
    static Vector ModelAt(const CQDCAreaOfEffectObject& a_effect, int32_t a_nModel)
    {
        // Both pointers are followed unchecked: callers first make sure that the model has
        // appeared, through its phase or its m_aInScene entry.
        return a_effect.m_aModels[static_cast<size_t>(a_nModel)]->m_pModel->GetPosition();
    }
};

TEST_F(AreaOfEffectTest, LoadReadsTheGroupsAndRefusesRowsWithoutModels)
{
    // A bare object on the stack is enough here: Load alone fills the fields, without registration
    // or a frame.
    CQDCAreaOfEffectObject l_box;
    ASSERT_EQ(l_box.Load(kBox), 1);
    EXPECT_EQ(l_box.m_nShape, CQDCAreaOfEffectObject::SHAPE_RECTANGLE);
    // The row gives no width, and 1 takes its place; the length of 4 comes from the row.
    EXPECT_EQ(l_box.m_fWidth, 1.0f);
    EXPECT_EQ(l_box.m_fLength, 4.0f);
    EXPECT_EQ(l_box.GetModelCount(), 4);
    EXPECT_EQ(l_box.m_pDurationEffect, nullptr);
    // The empty second group takes no index; the third group's delays start at 700, 350 apart.
    const std::vector<int32_t> l_groups = {l_box.GroupOfModel(0), l_box.GroupOfModel(1), l_box.GroupOfModel(2),
                                           l_box.GroupOfModel(3), l_box.GroupOfModel(4)};
    // Four models fall into groups 0 and 2, two in each. Index 4 is one past the last model and
    // answers -1.
    EXPECT_EQ(l_groups, (std::vector<int32_t>{0, 0, 2, 2, -1}));
    // The expected delays equal the model's index times its group's spacing: 0 x 300 raised to 1,
    // 1 x 300, then 2 x 350 and 3 x 350. The index runs on across groups, which is why the third
    // group starts at 700 and not at 0.
    EXPECT_EQ(l_box.m_aSpawnDelays, (std::vector<int32_t>{1, 300, 700, 1050}));

    CQDCAreaOfEffectObject l_ring;
    ASSERT_EQ(l_ring.Load(kRing), 1);
    EXPECT_EQ(l_ring.m_anEdgeWeights[0], 100) << "a weight of 1.5 counts as 100";
    // The column holds a fraction, so 1.0 is stored as 100 percent.
    EXPECT_EQ(l_ring.m_nOneShotPercentage, 100);
    EXPECT_EQ(l_ring.m_aSpawnDelays, (std::vector<int32_t>{1, 300, 600}));
    ASSERT_NE(l_ring.m_pDurationEffect, nullptr);
    EXPECT_EQ(l_ring.m_pDurationEffect->m_nPhase, 1);
    // The middle effect must outlast its own end:
    // EndedBeforeItsFirstSpawnItIsReadyOnceItsMiddleEffectIsDone still reads m_bDone from it after
    // it has finished.
    EXPECT_EQ(l_ring.m_pDurationEffect->m_bDeleteWhenDone, 0);

    CQDCAreaOfEffectObject l_stray;
    // A middle effect that can't be found does not fail the load; the row keeps its one model and
    // merely has no duration effect.
    ASSERT_EQ(l_stray.Load(kStray), 1);
    EXPECT_EQ(l_stray.m_pDurationEffect, nullptr);
    EXPECT_EQ(l_stray.GetModelCount(), 1);

    // The Empty row exists but asks for 0 models. Index 6 is one past the last row, 1000 lies far
    // beyond and -1 before the first; a refused load leaves neither models nor a middle effect
    // behind.
    for (int32_t l_nRow : {kEmpty, 6, 1000, -1}) {
        CQDCAreaOfEffectObject l_none;
        EXPECT_EQ(l_none.Load(l_nRow), 0) << l_nRow;
        EXPECT_EQ(l_none.GetModelCount(), 0) << l_nRow;
        EXPECT_EQ(l_none.m_pDurationEffect, nullptr) << l_nRow;
    }
}

TEST_F(AreaOfEffectTest, EveryModelOfAGroupWeightedAboveOneSitsOnItsEdge)
{
    AddGround();
    CQDCAreaOfEffectObject* l_pRing = Standing(kRing);
    int32_t l_nPlaced = 0;
    // Sixty frames of 100 ms give 6 seconds, far more than the last delay of 600 ms, so that many
    // positions get looked at.
    for (int i = 0; i < 60; ++i) {
        Frame(100);
        for (int32_t m = 0; m < l_pRing->GetModelCount(); ++m) {
            // Positions are read only in phase 1; in other phases a model may not have a place on
            // the ring.
            if (l_pRing->m_aPhases[static_cast<size_t>(m)] != 1) {
                continue;
            }
            ++l_nPlaced;
            const Vector l_vAt = ModelAt(*l_pRing, m);
            // The distance is taken from the object's own place at (20, 30). A spot drawn inside
            // the circle would fall short of the radius of 3, so this fails if the weight of 1.5
            // lets even one model off the edge.
            EXPECT_NEAR(std::hypot(l_vAt.x - 20.0f, l_vAt.y - 30.0f), 3.0f, 1e-3f);
            EXPECT_NEAR(l_vAt.z, 0.0f, 1e-4f);
        }
    }
    // This counts a model once for each frame it is seen in phase 1, not once per appearance.
    // Without it the test would pass if no model ever showed up.
    EXPECT_GE(l_nPlaced, 6);
    // The sounds of its first update and its one-shot on every appearance (100 %).
    const std::vector<CQDCPlayedSound>& r_sounds = GetPlayedClientSounds();
    // An assertion that stops the test, since the three entries are indexed next. Their order
    // matters: both sounds of the first update come before the first model's one-shot.
    ASSERT_GE(r_sounds.size(), 3u);
    EXPECT_EQ(r_sounds[0].m_cName, CResRef("qfs_start"));
    EXPECT_EQ(r_sounds[0].m_nGroup, 10);
    // The object stands at height 0, so its start sound plays 1.5 units above it.
    EXPECT_FLOAT_EQ(r_sounds[0].m_vPosition.z, 1.5f);
    EXPECT_EQ(r_sounds[1].m_cName, CResRef("qfs_hum"));
    EXPECT_EQ(r_sounds[1].m_bLooping, 1);
    EXPECT_EQ(r_sounds[2].m_cName, CResRef("qfs_pop"));
}

// An edge weight of 100 puts every draw on the edge and 0 puts every draw inside; the radius
// counts for shape C, the width and length for shape R.
struct DrawCase {
    const char* name;
    char shape;
    float radius;
    float width;
    float length;
    uint8_t edgeWeight;
    float distance;  // of every spot from the middle
};

// gtest finds this overload through the argument's namespace and prints the case's name in
// messages, not the bytes of the struct.
void PrintTo(const DrawCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.name;
}

class DrawTest : public AreaOfEffectTest, public ::testing::WithParamInterface<DrawCase> {};

// With a range too small nothing random is left in a spot, so all 40 draws must lie at one known
// distance. On the edge a radius of 0.005 gives the root of 0.005 squared, which is 0.005; inside,
// half a unit on both axes gives the root of 0.25 + 0.25, about 0.707.
TEST_P(DrawTest, RangesTooSmallToDrawFromGiveNoOffset)
{
    const DrawCase& c = GetParam();
    CQDCAreaOfEffectObject l_effect;
    l_effect.m_nShape = c.shape;
    l_effect.m_fRadius = c.radius;
    l_effect.m_fWidth = c.width;
    l_effect.m_fLength = c.length;
    l_effect.m_anEdgeWeights[0] = c.edgeWeight;
    for (int i = 0; i < 40; ++i) {
        const Vector l_vSpot = l_effect.DrawSpot(0);
        ASSERT_TRUE(std::isfinite(l_vSpot.x) && std::isfinite(l_vSpot.y));
        EXPECT_NEAR(std::hypot(l_vSpot.x, l_vSpot.y), c.distance, 1e-6f) << i;
        EXPECT_EQ(l_vSpot.z, 0.0f);
    }
}

// Inside draws lie half a unit off the middle on each axis when nothing is drawn; a negative radius
// draws nothing and its root is taken of its square.
INSTANTIATE_TEST_SUITE_P(Cases, DrawTest,
                         ::testing::Values(DrawCase{"CircleWithoutRadiusOnTheEdge", 'C', 0.0f, 1, 1, 100, 0.0f},
                                           DrawCase{"CircleWithoutRadiusInside", 'C', 0.0f, 1, 1, 0, std::sqrt(0.5f)},
                                           DrawCase{"CircleOfHalfAHundredthOnTheEdge", 'C', 0.005f, 1, 1, 100, 0.005f},
                                           DrawCase{"NegativeRadiusOnTheEdge", 'C', -2.0f, 1, 1, 100, 2.0f},
                                           DrawCase{"RectangleWithoutSidesOnTheEdge", 'R', 1, 0.0f, 0.0f, 100, 0.0f},
                                           DrawCase{"RectangleWithoutSidesInside", 'R', 1, 0.001f, 0.0f, 0,
                                                    std::sqrt(0.5f)},
                                           DrawCase{"UnknownShape", 'X', 5, 5, 5, 100, 0.0f}),
                         [](const auto& a_info) { return std::string(a_info.param.name); });

// Half a unit on one axis is more than this radius: the other axis would need the root of 0.04 -
// 0.25 = -0.21, which is not a number. The finite check catches that, and the bounds hold both
// axes to half a unit.
TEST_F(AreaOfEffectTest, AnInsideDrawOfASmallCircleTakesNoRootOfANegativeNumber)
{
    CQDCAreaOfEffectObject l_effect;
    l_effect.m_fRadius = 0.2f;
    for (int i = 0; i < 200; ++i) {
        const Vector l_vSpot = l_effect.DrawSpot(0);
        ASSERT_TRUE(std::isfinite(l_vSpot.x) && std::isfinite(l_vSpot.y)) << i;
        EXPECT_LE(std::fabs(l_vSpot.x), 0.5f);
        EXPECT_LE(std::fabs(l_vSpot.y), 0.5f);
    }
}

// The time runs from End until m_bRemovalReady rises; the three seconds until the object is gone
// come on top.
struct EndCase {
    const char* name;
    int32_t row;
    uint32_t readyAfter;  // ms after the end, in frames of 100 ms
};

void PrintTo(const EndCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.name;
}

class EndTest : public AreaOfEffectTest, public ::testing::WithParamInterface<EndCase> {};

// The end has two stretches: first everything falls idle, then 3000 ms pass. For the Aura that is
// 100 + 3000 ms after End, for the Ring 3600 + 3000 ms.
TEST_P(EndTest, ItRemovesItselfThreeSecondsAfterEverythingIdles)
{
    const EndCase& c = GetParam();
    AddGround();
    CQDCAreaOfEffectObject* l_pEffect = Standing(c.row);
    for (int i = 0; i < 20; ++i) {
        Frame(100);
    }
    ASSERT_GE(l_pEffect->m_aInScene[0], 1);
    // Earlier sounds are dropped so that the count of one below is that of End alone.
    ClearPlayedClientSounds();
    l_pEffect->End();
    if (c.row == kRing) {
        ASSERT_EQ(GetPlayedClientSounds().size(), 1u);
        EXPECT_EQ(GetPlayedClientSounds()[0].m_cName, CResRef("qfs_gone"));
        EXPECT_EQ(GetPlayedClientSounds()[0].m_nGroup, 10);
        EXPECT_EQ(l_pEffect->m_pDurationEffect->m_nPhase, 3);
    }
    for (int32_t m = 0; m < l_pEffect->GetModelCount(); ++m) {
        // End moves every model to phase 3 at once, without waiting for a frame.
        EXPECT_EQ(l_pEffect->m_aPhases[static_cast<size_t>(m)], 3);
    }
    uint32_t l_nTime = 0;
    // The limit of 10 seconds turns an object that never gets ready into a failed comparison below
    // and not an endless loop.
    while (l_pEffect->m_bRemovalReady == 0 && l_nTime < 10000) {
        Frame(100);
        l_nTime += 100;
    }
    EXPECT_EQ(l_nTime, c.readyAfter);
    // These 29 frames make 2900 ms, just short of the wait, so the object must still be there with
    // all its models.
    for (int i = 0; i < 29; ++i) {
        Frame(100);
    }
    ASSERT_TRUE(Standing());
    EXPECT_EQ(l_pEffect->GetModelCount(), 2 + (c.row == kRing ? 1 : 0));
    // The thirtieth frame completes the 3000 ms and the object deletes itself in it. From here on
    // l_pEffect dangles, so the checks go by id and by the area's list.
    Frame(100);
    EXPECT_FALSE(Standing());
    EXPECT_FALSE(AIList().HasObject(kAreaId));
    EXPECT_TRUE(Area()->m_aAreaOfEffects.empty());
}

// Models alone are idle at the first frame after the end, their cessation still playing; the middle
// effect lingers 3000 ms after its cessation and reports itself done after the models were looked
// at in that frame.
INSTANTIATE_TEST_SUITE_P(Cases, EndTest,
                         ::testing::Values(EndCase{"ModelsAlone", kAura, 100},
                                           EndCase{"WithItsMiddleEffect", kRing, 3600}),
                         [](const auto& a_info) { return std::string(a_info.param.name); });

TEST_F(AreaOfEffectTest, EndedBeforeItsFirstSpawnItIsReadyOnceItsMiddleEffectIsDone)
{
    AddGround();
    CQDCAreaOfEffectObject* l_pRing = Standing(kRing);
    // No frame has run yet, so no model has appeared and only the middle effect can hold the
    // removal back.
    l_pRing->End();
    Frame(100);
    EXPECT_EQ(l_pRing->m_aInScene, (std::vector<uint8_t>{0, 0, 0})) << "no spot is taken after the end";
    while (l_pRing->m_bRemovalReady == 0 && l_pRing->m_pDurationEffect->m_bDone == 0) {
        Frame(100);
    }
    // The frame in which the middle effect finishes can be too early to notice it; one more frame
    // lets the object see it and become ready.
    Frame(100);
    EXPECT_EQ(l_pRing->m_bRemovalReady, 1);
    EXPECT_EQ(l_pRing->m_aInScene, (std::vector<uint8_t>{0, 0, 0}));
    // One long frame serves as well as thirty short ones: the wait adds up elapsed time, not
    // frames.
    Frame(3000);
    EXPECT_FALSE(Standing());
}

TEST_F(AreaOfEffectTest, AnAuraFollowingAnObjectCarriesItsModelsAlong)
{
    AddGround();
    TestObject* l_pCarrier = Make<TestObject>(QD_OBJECT_TYPE_CREATURE, 0x80000400u);
    l_pCarrier->SetPosition(20.0f, 30.0f, 0.0f);
    CQDCAreaOfEffectObject* l_pAura = Standing(kAura);
    // The aura holds the carrier's id, and both start at the same place, so the first frames move
    // nothing.
    l_pAura->m_oidFollowed = l_pCarrier->m_idSelf;
    for (int i = 0; i < 5; ++i) {
        // 500 ms cover the second model's delay of 300 ms, so both models stand before the carrier
        // moves.
        Frame(100);
    }
    ASSERT_EQ(l_pAura->m_aInScene, (std::vector<uint8_t>{1, 1}));
    const Vector l_vFirst = ModelAt(*l_pAura, 0);
    const Vector l_vSecond = ModelAt(*l_pAura, 1);
    l_pCarrier->SetPosition(25.0f, 28.0f, 0.0f);
    Frame(16);
    EXPECT_FLOAT_EQ(l_pAura->GetPosition().x, 25.0f);
    // The spots are random, so the test compares with the places before the move: both models must
    // shift by the carrier's own step of +5 and -2 and not be drawn anew.
    EXPECT_NEAR(ModelAt(*l_pAura, 0).x, l_vFirst.x + 5.0f, 1e-4f);
    EXPECT_NEAR(ModelAt(*l_pAura, 0).y, l_vFirst.y - 2.0f, 1e-4f);
    EXPECT_NEAR(ModelAt(*l_pAura, 1).x, l_vSecond.x + 5.0f, 1e-4f);
    EXPECT_NEAR(ModelAt(*l_pAura, 1).y, l_vSecond.y - 2.0f, 1e-4f);
}

TEST_F(AreaOfEffectTest, OrientedWithTheGroundAModelLiesOnTheSlopeUnderIt)
{
    // A slope rising one unit in ten along x.
    WriteModel("qfx_slope",
               "newmodel qfx_slope\nbeginmodelgeom qfx_slope\nnode dummy qfx_slope\n parent NULL\nendnode\n"
               "node trimesh floor\n parent qfx_slope\n verts 4\n  -100 -100 -10\n  100 -100 10\n"
               "  100 100 10\n  -100 100 -10\n faces 2\n  0 1 2 1 0 0 0 0\n  0 2 3 1 0 0 0 0\nendnode\n"
               "endmodelgeom qfx_slope\ndonemodel qfx_slope\n");
    m_pGround = NewGob("qfx_slope", "ground", nullptr);
    ASSERT_NE(m_pGround, nullptr);
    m_pGround->SetScene(AreaScene());
    CQDCAreaOfEffectObject* l_pEffect = Standing(kLying);
    Frame(16);
    ASSERT_EQ(l_pEffect->m_aInScene, (std::vector<uint8_t>{1}));
    Gob* l_pModel = l_pEffect->m_aModels[0]->m_pModel;
    // The object stands at height 0 but the ground below it is at x / 10, so a model at x = 20.4
    // has to be at 2.04. The height follows the model's own spot, not the object's.
    EXPECT_NEAR(l_pModel->GetPosition().z, l_pModel->GetPosition().x / 10.0f, 1e-3f);
    const Vector l_vUp = RotateVectorByQuaternion(l_pModel->GetOrientation(), Vector{0.0f, 0.0f, 1.0f});
    // The plane z = x / 10 has the normal (-0.1, 0, 1), whose length is the root of 0.01 + 1.
    // Turning the model's upward axis by its orientation must give that normal, about (-0.0995, 0,
    // 0.995).
    const float l_fLength = std::sqrt(1.01f);
    EXPECT_NEAR(l_vUp.x, -0.1f / l_fLength, 1e-3f);
    EXPECT_NEAR(l_vUp.y, 0.0f, 1e-3f);
    EXPECT_NEAR(l_vUp.z, 1.0f / l_fLength, 1e-3f);
}

TEST_F(AreaOfEffectTest, ASpotWithoutGroundIsTriedAgainOnEveryUpdate)
{
    CQDCAreaOfEffectObject* l_pAura = Standing(kAura);
    // Both delays, 1 and 300 ms, run out within these 500 ms, so both models have tried to find a
    // spot and failed.
    for (int i = 0; i < 5; ++i) {
        Frame(100);
    }
    EXPECT_EQ(l_pAura->m_aInScene, (std::vector<uint8_t>{0, 0}));
    // A failed try sets the delay back to 1 ms, also for the second model that began with 300.
    // That is why one frame of 16 ms is enough for both once there is ground.
    EXPECT_EQ(l_pAura->m_aSpawnDelays, (std::vector<int32_t>{1, 1}));
    AddGround();
    Frame(16);
    EXPECT_EQ(l_pAura->m_aInScene, (std::vector<uint8_t>{1, 1}));
    EXPECT_EQ(l_pAura->m_aPhases, (std::vector<uint16_t>{1, 1}));
}

}  // namespace
}  // namespace qdv::test
