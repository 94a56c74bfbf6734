/*
 * Checks where scene objects stand and what they hold on to: scene membership, attachment to
 * another object's part, placed parts, added models, scale, bounds and random mesh picks. The
 * fixture registers two plain trees, body over hand over finger and ring over stone, and the tests
 * read transforms, lists and reference counts back from objects made of them. The bounds and mesh
 * picks need real geometry, so those tests install a cube and load it by name. Objects are gone
 * when their test ends, before the base TearDown compares the live counts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "gobfixture.h"
#include "lumarin/behavior.h"
#include "lumarin/gob.h"
#include "lumarin/scene.h"
#include "platform/crtrand.h"

namespace gob_test {

// Outlives the test that counts with it, so that test sets it to zero first; a repeated run in one
// process would otherwise go on from the old count.
int s_nSceneEvents = 0;

void CountScenes(CLumObject*, const char*, void*) { ++s_nSceneEvents; }

// Compares each axis on its own with an absolute margin, which suits the small coordinates used
// here. A NaN on any axis gives false.
bool Near(const Vector& a_a, const Vector& a_b)
{
    return std::fabs(a_a.x - a_b.x) < 1e-5f && std::fabs(a_a.y - a_b.y) < 1e-5f && std::fabs(a_a.z - a_b.z) < 1e-5f;
}

class GobPlacement : public GobTest {
protected:
    void SetUp() override
    {
        // The base goes first: it sets g_pTavBase and takes the live counts that TearDown compares
        // with. The references taken below need no Unref, because the base TearDown deletes
        // whatever is still registered.
        GobTest::SetUp();
        // Held by the fixture, so that the models outlive the objects made from them.
        Model::AddRef(MakeTree("body", {{kMdlNodePlain, "hand", ""}, {kMdlNodePlain, "finger", "hand"}}), this);
        Model::AddRef(MakeTree("ring", {{kMdlNodePlain, "stone", ""}}), this);
    }
    // An object of "body" with its hand one unit up and turned a quarter about z.
    std::unique_ptr<Gob> MakeBody(const char* a_pName)
    {
        std::unique_ptr<Gob> l_body(NewGob("body", a_pName, nullptr));
        // Quaternions are written w, x, y, z, so equal w and z make the quarter turn about z. The
        // finger has no offset from the hand and so shares its point, (0, 0, 1) in the object's
        // space.
        l_body->SetPartTransform("hand", Vector{0.0f, 0.0f, 1.0f},
                                 Quaternion{std::sqrt(0.5f), 0.0f, 0.0f, std::sqrt(0.5f)});
        return l_body;
    }
};

// The events add up step by step: entering first makes 1, naming first again adds none, moving to
// second makes 2, entering third 3, and the end of third 4. SetScene returns 1 even when nothing
// changes.
TEST_F(GobPlacement, SceneChangesFireUpdateScenesOnlyWhenTheSceneChanges)
{
    Scene l_first("first");
    Scene l_second("second");
    std::unique_ptr<Gob> l_object(NewGob("ring", nullptr, nullptr));
    s_nSceneEvents = 0;
    l_object->AddEventCallback(&CountScenes, "updatescenes", nullptr);
    EXPECT_EQ(l_object->SetScene(&l_first), 1);
    EXPECT_EQ(l_object->SetScene(&l_first), 1);
    EXPECT_EQ(s_nSceneEvents, 1);
    // Gives the move something to clear: leaving a scene must empty its highlighted list as well
    // as its object list.
    l_first.SetHighlight(l_object.get(), Vector{0.0f, 1.0f, 0.0f});
    l_object->SetScene(&l_second);
    EXPECT_EQ(s_nSceneEvents, 2);
    EXPECT_EQ(l_first.GetObjects().Num(), 0);
    EXPECT_EQ(l_first.GetHighlighted().Num(), 0);
    EXPECT_EQ(l_second.FindObject("RING"), l_object.get());
    {
        // This scene ends with the object still in it, so its end has to reset the object's scene
        // pointer, which would otherwise dangle.
        Scene l_third("third");
        l_object->SetScene(&l_third);
    }
    EXPECT_EQ(l_object->GetScene(), nullptr);
    EXPECT_EQ(s_nSceneEvents, 4);
}

// The kind passed to AttachTo and the type code expected of the behaviour; -1 means that no
// behaviour is made.
struct AttachCase {
    int m_nKind;
    int m_nTypeCode;
};

// Kind 4 is the odd case: the ring still takes the part's place and the parent's scene, but it
// gets no behaviour and the body does not list it as attached.
TEST_F(GobPlacement, AttachingMovesTheObjectToThePartAndIntoTheParentsScene)
{
    const AttachCase l_aCases[] = {{0, CLumBehavior::kTypeAttach},
                                   {1, CLumBehavior::kTypeAttachTranslate},
                                   {2, CLumBehavior::kTypeAttachRotate},
                                   {3, CLumBehavior::kTypeAttachNoOrientation},
                                   {4, -1}};
    Scene l_scene("stage");
    std::unique_ptr<Gob> l_body = MakeBody("body");
    l_body->SetScene(&l_scene);
    l_body->SetPosition(5.0f, 0.0f, 0.0f);
    for (const AttachCase& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_nKind);
        std::unique_ptr<Gob> l_ring(NewGob("ring", nullptr, nullptr));
        CLumBehavior* l_pBehavior = l_ring->AttachTo(l_body.get(), "finger", r_case.m_nKind);
        EXPECT_EQ(l_pBehavior != nullptr ? l_pBehavior->GetTypeCode() : -1, r_case.m_nTypeCode);
        EXPECT_EQ(l_ring->GetAttachBehavior(-1), l_pBehavior);
        EXPECT_EQ(l_ring->GetScene(), &l_scene);
        // The body's (5, 0, 0) plus the hand's (0, 0, 1) gives (5, 0, 1), and it must hold
        // straight after AttachTo, without an Update.
        EXPECT_TRUE(Near(l_ring->GetPosition(), Vector{5.0f, 0.0f, 1.0f}));
        // Packs w and z into a Vector so that Near can compare them. The sign counts here: -q
        // would fail although it is the same rotation.
        EXPECT_TRUE(Near(Vector{l_ring->GetOrientation().w, 0.0f, l_ring->GetOrientation().z},
                         Vector{std::sqrt(0.5f), 0.0f, std::sqrt(0.5f)}));
        EXPECT_EQ(l_body->m_attached.Contains(l_ring.get()) != 0, r_case.m_nTypeCode != -1);
        // A missing part takes the behaviour away.
        EXPECT_EQ(l_ring->AttachTo(l_body.get(), "nosuch", 0), nullptr);
        EXPECT_EQ(l_ring->GetAttachBehavior(-1), nullptr);
        EXPECT_EQ(l_body->m_attached.Num(), 0);
    }
}

TEST_F(GobPlacement, AttachedObjectsFollowTheirParentAndLoopsAreRefused)
{
    std::unique_ptr<Gob> l_body = MakeBody("body");
    std::unique_ptr<Gob> l_ring(NewGob("ring", nullptr, nullptr));
    std::unique_ptr<Gob> l_still(NewGob("ring", nullptr, nullptr));
    l_ring->AttachTo(l_body.get(), "hand", 1);
    EXPECT_EQ(l_ring->SendToAttachBehavior("m_vTranslation 1 0 0"), 1);
    EXPECT_EQ(l_ring->SendToAttachBehavior("nosuch 1"), 0);
    l_still->AttachTo(l_body.get(), "hand", 3);
    // Kind 3 follows the part's position but not its turn, so this orientation must survive the
    // Update below.
    l_still->SetOrientation(Quaternion{1.0f, 0.0f, 0.0f, 0.0f});
    l_body->SetPosition(0.0f, 2.0f, 0.0f);
    l_ring->Update(0.1f);
    l_still->Update(0.1f);
    // The translation turns with the hand: x becomes y.
    EXPECT_TRUE(Near(l_ring->GetPosition(), Vector{0.0f, 3.0f, 1.0f}));
    EXPECT_TRUE(Near(l_still->GetPosition(), Vector{0.0f, 2.0f, 1.0f}));
    EXPECT_EQ(l_still->GetOrientation().w, 1.0f);
    List<CLumObject*> l_attached;
    l_body->CollectAttached(l_attached);
    EXPECT_EQ(l_attached.Num(), 2);
    // The ring already hangs on the body, so this would make each the other's ancestor; an object
    // on itself is the shortest such loop.
    EXPECT_EQ(l_body->AttachTo(l_ring.get(), "stone", 0), nullptr);
    EXPECT_EQ(l_body->AttachTo(l_body.get(), "hand", 0), nullptr);
    EXPECT_NE(LogText().find("would close a loop of attachments"), std::string::npos);
    // Scaling the parent scales what hangs on it.
    ASSERT_EQ(l_body->SetScale(2.0f, 0), 1);
    EXPECT_EQ(l_ring->GetScale(), 2.0f);
}

TEST_F(GobPlacement, AChildDiesWithItsParentOnlyWhenToldTo)
{
    std::unique_ptr<Gob> l_keeper(NewGob("ring", nullptr, nullptr));
    // A raw pointer, because the end of the body deletes this object and a unique_ptr would delete
    // it a second time.
    Gob* l_pFollower = NewGob("ring", nullptr, nullptr);
    SafePointer<CLumObject> l_watch(l_pFollower);
    {
        std::unique_ptr<Gob> l_body = MakeBody("body");
        l_keeper->AttachTo(l_body.get(), "hand", 0);
        l_pFollower->AttachTo(l_body.get(), "hand", 0);
        l_pFollower->DieWithoutParent();
    }
    EXPECT_EQ(l_watch.Get(), nullptr);
    ASSERT_NE(l_keeper->GetAttachBehavior(-1), nullptr);
    // The behaviour outlasts its parent and goes at the next Update, so code running in between
    // can still find it.
    l_keeper->Update(0.1f);
    EXPECT_EQ(l_keeper->GetAttachBehavior(-1), nullptr);
}

TEST_F(GobPlacement, APlacedPartStandsAtTheWorldPointAndIsHeld)
{
    std::unique_ptr<Gob> l_body = MakeBody("body");
    l_body->SetPosition(1.0f, 0.0f, 0.0f);
    const Quaternion l_turn{std::sqrt(0.5f), std::sqrt(0.5f), 0.0f, 0.0f};
    // The point is in world space, so the parents' transforms have to be undone. Less the body's
    // and hand's offsets, (3, 4, 5) leaves (2, 4, 4); turned back a quarter about z, that is (4,
    // -2, 4) below the hand.
    ASSERT_EQ(l_body->PlacePartAt("finger", 3.0f, 4.0f, 5.0f, l_turn), 1);
    Vector l_position;
    Quaternion l_orientation;
    l_body->GetPartWorldTransform("finger", &l_position, &l_orientation);
    EXPECT_TRUE(Near(l_position, Vector{3.0f, 4.0f, 5.0f}));
    // The same rotation: q and -q alike.
    EXPECT_NEAR(std::fabs(QuaternionDot(l_orientation, l_turn)), 1.0f, 1e-5f);
    EXPECT_EQ(l_body->FindPart("finger")->m_nHeld, 1);
    EXPECT_EQ(l_body->PlacePartAt("nosuch", 0.0f, 0.0f, 0.0f, l_turn), 0);
}

TEST_F(GobPlacement, AddedModelsHangBelowTheirPartAndGoWithItsSubtree)
{
    std::unique_ptr<Gob> l_body = MakeBody("body");
    Model* l_pRing = FindRegisteredModel("ring");
    Model::AddRef(l_pRing, this);
    const int32_t l_nParts = GetLivePartCount();
    ASSERT_EQ(l_body->AddModelAt("ring", "finger"), 1);
    // The stone belongs to the ring added just before, so the second ring hangs below the first
    // and both go when the hand is removed.
    ASSERT_EQ(l_body->AddModelAt("ring", "stone"), 1);
    // Two references held by the fixture, one from SetUp and one from above, plus one for each
    // added model.
    EXPECT_EQ(l_pRing->m_nRefCount, 4);
    EXPECT_EQ(l_body->m_addedModels.Num(), 2);
    EXPECT_EQ(l_body->FindPart("finger")->m_children[0], l_body->m_addedRoots[0]);
    EXPECT_EQ(l_body->AddModelAt("nosuch", "finger"), 0);
    EXPECT_EQ(l_body->AddModelAt("ring", "nosuch"), 0);
    // Node names only: "root" names the root part for FindPart, not here.
    EXPECT_EQ(l_body->AddModelAt("ring", "root"), 0);

    EXPECT_EQ(l_body->RemovePartTree("body"), 0);
    EXPECT_NE(LogText().find("the root part body cannot be removed"), std::string::npos);
    EXPECT_EQ(l_body->RemovePartTree("nosuch"), 0);
    ASSERT_EQ(l_body->RemovePartTree("hand"), 1);
    EXPECT_EQ(l_pRing->m_nRefCount, 2);
    EXPECT_EQ(l_body->m_addedModels.Num(), 0);
    EXPECT_EQ(l_body->m_addedRoots.Num(), 0);
    EXPECT_EQ(l_body->FindPart("hand"), nullptr);
    // The count was taken before the rings came, so just the hand and the finger are missing from
    // it.
    EXPECT_EQ(GetLivePartCount(), l_nParts - 2);
    EXPECT_EQ(l_body->m_nChanged, 1);
    MaxTree::Unref(l_pRing, this);
}

// Scale is base times ratio. The first call leaves the base at 1 and gives 2; the second makes the
// base 3 and keeps the ratio, so 3 times 2 gives 6. An object without a model refuses and stays at
// 1.
TEST_F(GobPlacement, ScaleKeepsItsRatioToTheBase)
{
    std::unique_ptr<Gob> l_body = MakeBody("body");
    ASSERT_EQ(l_body->SetScale(2.0f, 0), 1);
    ASSERT_EQ(l_body->SetScale(3.0f, 1), 1);
    EXPECT_EQ(l_body->GetScale(), 6.0f);
    EXPECT_EQ(l_body->m_fBaseScale, 3.0f);
    Gob l_modelless("bare");
    EXPECT_EQ(l_modelless.SetScale(2.0f, 0), 0);
    EXPECT_EQ(l_modelless.GetScale(), 1.0f);
}

TEST_F(GobPlacement, BoundsAndSphereFollowTheMeshesAtTheObjectsScale)
{
    const std::string l_sCube = Install(testsupport::MakeCubeModel("box"));
    std::unique_ptr<Gob> l_box(NewGob(l_sCube.c_str(), nullptr, nullptr));
    ASSERT_NE(l_box, nullptr);
    // The cube runs from 0 to 1 on each axis and grows from the object's origin, so the low corner
    // stays at zero while the high one moves to 2.
    l_box->SetScale(2.0f, 0);
    Vector l_min;
    Vector l_max;
    l_box->UpdateAndGetBounds(l_min, l_max);
    EXPECT_TRUE(Near(l_min, Vector{0.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(Near(l_max, Vector{2.0f, 2.0f, 2.0f}));
    Vector l_centre;
    float l_fRadius = 0.0f;
    l_box->UpdateAndGetSphere(l_centre, l_fRadius);
    l_box->SetScale(1.0f, 0);
    Vector l_unitCentre;
    float l_fUnitRadius = 0.0f;
    l_box->UpdateAndGetSphere(l_unitCentre, l_fUnitRadius);
    EXPECT_GT(l_fUnitRadius, 0.0f);
    EXPECT_FLOAT_EQ(l_fRadius, 2.0f * l_fUnitRadius);
    EXPECT_TRUE(Near(l_centre, l_unitCentre * 2.0f));
}

// Puts a constant in place of the random source, so that a pick depends on m_nValue alone.
class ScriptedDraws : public qdv::CrtRandSource {
public:
    int Next() override { return m_nValue; }
    int m_nValue = 0;
};

TEST_F(GobPlacement, RandomMeshPartsAreChosenByAreaAndMeshlessObjectsChooseNone)
{
    std::unique_ptr<Gob> l_bare(NewGob("body", nullptr, nullptr));
    EXPECT_EQ(l_bare->PickRandomMeshPart(), nullptr);
    EXPECT_EQ(l_bare->m_fMeshArea, 0.0f);
    const std::string l_sCube = Install(testsupport::MakeCubeModel("dice"));
    std::unique_ptr<Gob> l_dice(NewGob(l_sCube.c_str(), nullptr, nullptr));
    ScriptedDraws l_draws;
    qdv::SetCrtRandSource(&l_draws);
    // The cube has a single mesh, so a low draw and a high one must both land on it.
    for (int l_nDraw : {0, 9999}) {
        l_draws.m_nValue = l_nDraw;
        const char* l_pName = l_dice->PickRandomMeshPart();
        ASSERT_NE(l_pName, nullptr);
        EXPECT_STREQ(l_pName, "cube");
    }
    qdv::SetCrtRandSource(nullptr);
    EXPECT_GT(l_dice->m_fMeshArea, 0.0f);
}

}  // namespace gob_test
