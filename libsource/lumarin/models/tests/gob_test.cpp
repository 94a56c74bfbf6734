/*
 * Exercises model objects end to end: naming and the sorted registry, building part trees,
 * destruction, part transforms, animation models and runs, event dispatch and a few console
 * commands. Tests run on the GobTest fixture, whose helpers put small models in place by name;
 * most then build an object with NewGob, act on it and read its public fields. Handlers report
 * through one shared event list, so a test that reads it clears it first. Reference counts and
 * live object counts are compared to show that what an object took is given back.
 */
#include "lumarin/gob.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gobfixture.h"
#include "lumarin/behavior.h"
#include "lumarin/consolefunc.h"
#include "lumarin/scene.h"
#include "lumarin/vertexprimitive.h"

namespace gob_test {

// Outlives a single test and is shared by the handlers, whose lambdas capture nothing, so each
// test that checks it must clear it beforehand.
std::vector<std::string> s_events;

// Builds "object:event", plus ":data" when data arrives. The data is read as a terminated string,
// so handlers registered with Record may only be given char data or null.
void Record(CLumObject* a_pObject, const char* a_pEvent, void* a_pData)
{
    s_events.push_back(std::string(a_pObject->GetName()) + ":" + a_pEvent +
                       (a_pData != nullptr ? ":" + std::string(static_cast<const char*>(a_pData)) : ""));
}

// Candidate numbers count up from 1 and are compared in any case, against objects and scenes
// alike.
TEST_F(GobTest, ObjectsTakeTheFirstNameNoObjectOrSceneHas)
{
    MakeTree("N", {});
    std::vector<std::unique_ptr<Gob>> l_objects;
    for (int i = 0; i < 3; ++i) {
        l_objects.emplace_back(NewGob("N", nullptr, nullptr));
    }
    // Takes the name "n3" before the fourth object asks for one, so that object has to skip from
    // N2 to N4.
    Scene l_scene("n3");
    // An empty name acts like a null one: the object is named after its model.
    l_objects.emplace_back(NewGob("N", "", nullptr));
    std::vector<std::string> l_names;
    for (const auto& r_object : l_objects) {
        l_names.push_back(r_object->GetName());
    }
    EXPECT_EQ(l_names, (std::vector<std::string>{"N", "N1", "N2", "N4"}));
    // Scenes name themselves against objects the same way, the number after the whole name.
    Scene l_second("n1");
    // "n1" collides with the object N1, and the number goes after the whole name, giving "n11"
    // rather than "n2".
    EXPECT_STREQ(l_second.GetName(), "n11");
    // A name that fills the field keeps room for its number.
    const std::string l_sLong(63, 'q');
    Gob l_first(l_sLong.c_str());
    Gob l_next(l_sLong.c_str());
    // The last letter gives way to the digit: 62 letters and "1" are again 63 characters.
    EXPECT_EQ(std::string(l_next.GetName()), std::string(62, 'q') + "1");
    EXPECT_EQ(Gob::FindByName("n2"), l_objects[2].get());
    // Only the scene holds that name, and the object lookup does not see scenes.
    EXPECT_EQ(Gob::FindByName("N3"), nullptr);
}

TEST_F(GobTest, TheRegistryIsCountedByGobsNumWhateverTheConsoleWrites)
{
    // Counts are taken relative to this, so objects that exist already do not matter.
    const int l_nBefore = Gob::GetRegistry().Num();
    auto l_a = std::make_unique<Gob>("b");
    auto l_b = std::make_unique<Gob>("A");
    auto l_c = std::make_unique<Gob>("c");
    EXPECT_EQ(std::string(RunConsoleCommand("gobs.num")), std::to_string(l_nBefore + 3));
    // The written 99 must not become the count; after one deletion the command has to answer two
    // above the start, not 98 or 99.
    RunConsoleCommand("gobs.num 99");
    l_b.reset();
    EXPECT_EQ(std::string(RunConsoleCommand("gobs.num")), std::to_string(l_nBefore + 2));
    // "B" finds the object called "b", while "a" finds nothing once the object called "A" is gone.
    EXPECT_EQ(Gob::FindByName("B"), l_a.get());
    EXPECT_EQ(Gob::FindByName("a"), nullptr);
    const List<Gob*>& r_registry = Gob::GetRegistry();
    // Compares each entry with the one before it, hence the start at 1. The order ignores case,
    // and the lookup by name has to agree with it.
    for (int32_t i = 1; i < r_registry.Num(); ++i) {
        EXPECT_LE(strcasecmp(r_registry[i - 1]->GetName(), r_registry[i]->GetName()), 0);
    }
}

TEST_F(GobTest, NewGobBuildsTheTreeAndKeepsModelLinesOutOfTheHistory)
{
    const std::string l_sCube = Install(testsupport::MakeCubeModel("cube1"));
    const int l_nHistory = GetConsoleHistory().Num();
    // Turned on so that lines NewGob feeds through the console would show up in the history if it
    // did not suspend recording.
    SetConsoleHistory(1);
    std::unique_ptr<Gob> l_object(NewGob(l_sCube.c_str(), nullptr, nullptr));
    ASSERT_NE(l_object, nullptr);
    // The setter answers the previous value, so 1 proves NewGob put the setting back. The same
    // call switches it off for the failing load below.
    EXPECT_EQ(SetConsoleHistory(0), 1);
    EXPECT_EQ(GetConsoleHistory().Num(), l_nHistory);
    EXPECT_EQ(NewGob("nosuchmodel", "x", nullptr), nullptr);
    // The failed load must restore the setting too; here that is the 0 set above.
    EXPECT_EQ(SetConsoleHistory(0), 0);

    EXPECT_STREQ(l_object->GetName(), "cube1");
    EXPECT_STREQ(l_object->GetModelName(), "cube1");
    // One object, one reference: the building itself leaves no extra one behind.
    EXPECT_EQ(l_object->GetModel()->m_nRefCount, 1);
    Part* l_pRoot = l_object->FindPart("ROOT");
    ASSERT_NE(l_pRoot, nullptr);
    EXPECT_EQ(l_pRoot->GetObject(), l_object.get());
    EXPECT_EQ(l_object->FindPart("Cube"), l_pRoot->m_children[1]);
    EXPECT_EQ(l_object->FindPart("nosuch"), nullptr);
    List<Part*> l_meshes;
    // A filter picks a part by returning non-zero; the null filter below picks all of them, the
    // root and its two children.
    l_object->CollectParts([](Part* a_pPart) { return a_pPart->AsTriMesh() != nullptr ? 1 : 0; }, l_meshes);
    ASSERT_EQ(l_meshes.Num(), 1);
    EXPECT_STREQ(l_meshes[0]->GetName(), "cube");
    List<Part*> l_all;
    l_object->CollectParts(nullptr, l_all);
    EXPECT_EQ(l_all.Num(), 3);
    EXPECT_EQ(l_object->m_nChanged, 1);
    // The mesh and material flags checked below are read after this call, as the object still
    // counts as changed before it.
    l_object->UpdateCache();
    EXPECT_EQ(l_object->m_nHasMesh, 1);
    EXPECT_EQ(l_object->m_nSharesOneMaterial, 1);
    EXPECT_EQ(l_object->m_pSharedMaterial, l_meshes[0]->m_pMaterial);
    EXPECT_EQ(l_pRoot->m_nHasMeshBelow, 1);
    // The flag is kept per part: the root has the cube below it, its first child has no mesh.
    EXPECT_EQ(l_pRoot->m_children[0]->m_nHasMeshBelow, 0);
}

TEST_F(GobTest, EveryMeshPartGetsThePrimitiveKindOfItsPartKind)
{
    struct Case {
        std::string m_sModel;
        const char* m_pPart;
        const char* m_pKind;
    };
    // The dangly model is made directly under its name, while the other three are installed and
    // looked up by the name Install returns.
    MakeTree("dangly", {{kMdlNodeDanglyMesh, "cloth", ""}});
    const Case l_aCases[] = {{Install(testsupport::MakeCubeModel("cubes")), "cube", "flat"},
                             {Install(testsupport::MakeSkinModel("skins")), "skinmesh", "skinned"},
                             {Install(testsupport::MakeAnimatedMeshModel("flags")), "flag", "anim"},
                             {"dangly", "cloth", "dangly"}};
    for (const Case& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_sModel);
        std::unique_ptr<Gob> l_object(NewGob(r_case.m_sModel.c_str(), nullptr, nullptr));
        ASSERT_NE(l_object, nullptr);
        PartTriMesh* l_pMesh = l_object->FindPart(r_case.m_pPart)->AsTriMesh();
        ASSERT_NE(l_pMesh, nullptr);
        VertexPrimitive* l_pPrimitive = l_pMesh->m_pVertexPrimitive;
        ASSERT_NE(l_pPrimitive, nullptr);
        EXPECT_EQ(l_pPrimitive->m_pOwner, l_pMesh);
        EXPECT_EQ(l_pPrimitive->m_pNode, l_pMesh->m_pNode);
        // The first kind that answers wins, so the order matters if a primitive should answer to
        // more than one of these.
        const char* l_pKind = l_pPrimitive->AsSkinned() != nullptr  ? "skinned"
                              : l_pPrimitive->AsAnim() != nullptr   ? "anim"
                              : l_pPrimitive->AsDangly() != nullptr ? "dangly"
                              : l_pPrimitive->AsFlat() != nullptr   ? "flat"
                                                                    : "none";
        EXPECT_STREQ(l_pKind, r_case.m_pKind);
    }
}

TEST_F(GobTest, DestructionFiresDyingLeavesTheSceneAndGivesEverythingBack)
{
    MakeTree("lamp", {{kMdlNodeLight, "bulb", ""}});
    MakeTree("spare", {});
    // Declared before the object is made and still alive after the delete, so its lists can be
    // checked for leftovers.
    Scene l_scene("room");
    Gob* l_pObject = NewGob("lamp", "lamp", nullptr);
    ASSERT_NE(l_pObject, nullptr);
    Model* l_pModel = l_pObject->GetModel();
    ASSERT_EQ(l_pObject->SetAnimationModel("spare"), 1);
    Model* l_pSpare = l_pObject->m_pAnimationModel;
    // The test's own references keep both models alive past the delete; otherwise their counts
    // could not be read afterwards.
    Model::AddRef(l_pSpare, this);
    Model::AddRef(l_pModel, this);
    l_pObject->SetScene(&l_scene);
    // From here the object is entered in each place that keeps a pointer to it: highlights, light
    // restriction and the visible list. Its destructor has to clear them all.
    l_scene.SetHighlight(l_pObject, Vector{1.0f, 0.0f, 0.0f});
    l_scene.SetLightRestriction(l_pObject);
    GetVisibleObjects().Add(l_pObject);
    static float s_fOwn = 0.0f;
    static float s_fOther = 0.0f;
    // Belongs to the object by its name, "lamp" and a dot. The function "lamp1.value" merely
    // begins with the same letters and must survive the delete.
    new ConsoleFunc("lamp.value", &s_fOwn);
    ConsoleFunc l_other("lamp1.value", &s_fOther);
    SafePointer<CLumObject> l_watch(l_pObject);
    s_events.clear();
    l_pObject->AddEventCallback(
        [](CLumObject* a_pObject, const char* a_pEvent, void*) {
            // Recording the scene as well shows the order: "Dying" arrives while the object can
            // still reach its scene, "UpdateScenes" once it has left.
            s_events.push_back(std::string(a_pEvent) + (GobOf(a_pObject)->GetScene() != nullptr ? " in scene" : ""));
        },
        "*", nullptr);

    delete l_pObject;
    EXPECT_EQ(s_events, (std::vector<std::string>{"Dying in scene", "UpdateScenes"}));
    EXPECT_EQ(l_watch.Get(), nullptr);
    EXPECT_EQ(l_scene.GetObjects().Num(), 0);
    EXPECT_EQ(l_scene.GetHighlighted().Num(), 0);
    EXPECT_EQ(GetVisibleObjects().Num(), 0);
    EXPECT_EQ(GetLightRestriction(), nullptr) << "a later object at the same address would take its place";
    // What remains is the test's reference alone, so the object dropped its own on both the model
    // and the animation model.
    EXPECT_EQ(l_pModel->m_nRefCount, 1);
    EXPECT_EQ(l_pSpare->m_nRefCount, 1);
    EXPECT_EQ(FindConsoleFunc("lamp.value"), nullptr);
    EXPECT_NE(FindConsoleFunc("lamp1.value"), nullptr);
    EXPECT_EQ(Gob::FindByName("lamp"), nullptr);
    MaxTree::Unref(l_pModel, this);
    MaxTree::Unref(l_pSpare, this);
    // With the last reference gone the model leaves the registry as well.
    EXPECT_EQ(FindRegisteredModel("lamp"), nullptr);
}

TEST_F(GobTest, ReferenceNodesMakeAttachedObjectsAndSelfReferencesAreRefused)
{
    const std::string l_sCube = Install(testsupport::MakeCubeModel("refcube"));
    MakeTree("holder", {{kMdlNodePlain, "hand", ""}, {kMdlNodeReference, "grip", "hand", "refcube"}});
    // The two models refer to each other, so the cycle only closes at the second step, not within
    // one model.
    MakeTree("loop", {{kMdlNodeReference, "again", "", "loopback"}});
    MakeTree("loopback", {{kMdlNodeReference, "back", "", "loop"}});
    const int32_t l_nLive = Gob::CountLive();
    {
        std::unique_ptr<Gob> l_holder(NewGob("holder", nullptr, nullptr));
        ASSERT_NE(l_holder, nullptr);
        PartReference* l_pGrip = l_holder->FindPart("grip")->AsReference();
        ASSERT_NE(l_pGrip, nullptr);
        Gob* l_pHeld = l_pGrip->m_pReferencedObject;
        ASSERT_NE(l_pHeld, nullptr);
        EXPECT_STREQ(l_pHeld->GetModelName(), "refcube");
        EXPECT_EQ(l_holder->m_attached.Num(), 1);
        EXPECT_EQ(l_holder->m_attached[0], l_pHeld);
        ASSERT_NE(l_pHeld->GetAttachBehavior(CLumBehavior::kTypeAttach), nullptr);
        // The holder and the cube it refers to make two.
        EXPECT_EQ(Gob::CountLive(), l_nLive + 2);

        std::unique_ptr<Gob> l_loop(NewGob("loop", nullptr, nullptr));
        ASSERT_NE(l_loop, nullptr);
        // Two more, "loop" and its attached "loopback"; the reference from there back to "loop" is
        // refused, which ends the recursion.
        EXPECT_EQ(Gob::CountLive(), l_nLive + 4);
        EXPECT_NE(LogText().find("reference back to model loop refused"), std::string::npos) << LogText();
    }
    // Deleting the two outer objects at the end of the block must take the referenced ones along.
    EXPECT_EQ(Gob::CountLive(), l_nLive);
}

TEST_F(GobTest, PartTransformsAreReadAndSetByName)
{
    MakeTree("arm", {{kMdlNodePlain, "elbow", ""}, {kMdlNodePlain, "wrist", "elbow"}});
    std::unique_ptr<Gob> l_object(NewGob("arm", nullptr, nullptr));
    l_object->SetPosition(1.0f, 2.0f, 3.0f);
    ASSERT_EQ(l_object->SetPartTransform("elbow", Vector{0.0f, 0.0f, 1.0f}, Quaternion{1.0f, 0.0f, 0.0f, 0.0f}), 1);
    // Setting a transform by name marks the part as held.
    EXPECT_EQ(l_object->FindPart("elbow")->m_nHeld, 1);
    Vector l_position;
    ASSERT_EQ(l_object->GetPartWorldTransform("wrist", &l_position, nullptr), 1);
    // The wrist has no offset of its own, so the object's (1, 2, 3) and the elbow's (0, 0, 1) add
    // up to (1, 2, 4).
    EXPECT_EQ(l_position, (Vector{1.0f, 2.0f, 4.0f}));
    Quaternion l_orientation;
    ASSERT_EQ(l_object->GetPartTransform("elbow", &l_position, &l_orientation), 1);
    // This call answers relative to the parent, so the object's position is not in it.
    EXPECT_EQ(l_position, (Vector{0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(l_object->GetPartTransform("nosuch", &l_position, nullptr), 0);
    EXPECT_EQ(l_object->GetPartWorldTransform("nosuch", nullptr, nullptr), 0);
    EXPECT_EQ(l_object->SetPartTransform("nosuch", l_position, l_orientation), 0);
}

TEST_F(GobTest, TheAnimationModelIsLoadedByPlainNameAndHeldOnce)
{
    MakeTree("body", {});
    MakeTree("moves", {});
    MakeTree("dances", {});
    std::unique_ptr<Gob> l_object(NewGob("body", nullptr, nullptr));
    // With nothing set there is nothing to clear, and the answer is 0.
    EXPECT_EQ(l_object->ClearAnimationModel(), 0);
    ASSERT_EQ(l_object->SetAnimationModel("moves"), 1);
    Model* l_pMoves = l_object->m_pAnimationModel;
    // Keeps "moves" readable after it is replaced; the count of 1 below is then this reference
    // alone.
    Model::AddRef(l_pMoves, this);
    ASSERT_EQ(l_object->SetAnimationModel("dances"), 1);
    EXPECT_EQ(l_pMoves->m_nRefCount, 1);
    // A name with a path is refused even though a model called "moves" exists.
    EXPECT_EQ(l_object->SetAnimationModel("../moves"), 0);
    EXPECT_EQ(l_object->SetAnimationModel("nosuch"), 0);
    // Neither refused call disturbed the model that was already set.
    EXPECT_STREQ(l_object->m_pAnimationModel->m_aName, "dances");
    // Keeps "dances" registered after the clear, so that it can be found by name and released
    // below.
    Model::AddRef(l_object->m_pAnimationModel, this);
    EXPECT_EQ(l_object->ClearAnimationModel(), 1);
    EXPECT_EQ(l_object->m_pAnimationModel, nullptr);
    MaxTree::Unref(FindRegisteredModel("dances"), this);
    MaxTree::Unref(l_pMoves, this);
}

// The line is a std::string because one case is put together at run time; the answer must match
// exactly.
struct ControlCase {
    const char* m_pName;
    std::string m_sLine;
    const char* m_pAnswer;
};

TEST_F(GobTest, ControlPartFeedsAModelLineToOnePart)
{
    MakeTree("sun", {{kMdlNodeLight, "glow", ""}});
    std::unique_ptr<Gob> l_sun(NewGob("sun", nullptr, nullptr));
    const ControlCase l_aCases[] = {
        {"OneWordGivesTheUsage", "controlpart sun", "usage:  setcolor objectname partname r g b"},
        {"NoWordsGiveTheUsage", "controlpart", "usage:  setcolor objectname partname r g b"},
        {"UnknownObject", "controlpart moon glow color 1 1 1", "no object by that name"},
        {"OverlongObjectName", "controlpart " + std::string(80, 'o') + " glow color 1 1 1",
         "no object by that name"},
        {"UnknownPart", "controlpart SUN halo color 1 1 1", "no part by that name"},
        {"Applied", "controlpart sun glow    color 0.5 0.25 1", "OK"},
    };
    for (const ControlCase& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_pName);
        EXPECT_STREQ(RunConsoleCommand(r_case.m_sLine.c_str()), r_case.m_pAnswer);
    }
    PartLight* l_pGlow = l_sun->FindPart("glow")->AsLight();
    ASSERT_NE(l_pGlow, nullptr);
    EXPECT_EQ(l_pGlow->m_colour, (Vector{0.5f, 0.25f, 1.0f}));
    // The colour went to the part only; the node, shared through the model, gained no controller.
    EXPECT_EQ(l_pGlow->m_pNode->m_controllers.Num(), 0);
    EXPECT_STREQ(RunConsoleCommand("controlpart sun root position 1 2 3"), "OK");
    EXPECT_EQ(l_sun->FindPart("root")->m_position, (Vector{1.0f, 2.0f, 3.0f}));
}

TEST_F(GobTest, HitCheckBoxExpansionIsAConsoleVector)
{
    EXPECT_EQ(GetHitCheckBoxExpansion(), (Vector{0.0f, 0.0f, 0.0f}));
    // The command answers with the new value, each component printed with six decimals.
    EXPECT_STREQ(RunConsoleCommand("g_HitCheckBoxExpansion 0.5 1 2"), "0.500000 1.000000 2.000000");
    EXPECT_EQ(GetHitCheckBoxExpansion(), (Vector{0.5f, 1.0f, 2.0f}));
    // The setting is global and the test itself expects zeros at its start, so it is put back.
    RunConsoleCommand("g_HitCheckBoxExpansion 0 0 0");
}

TEST_F(GobTest, EventsReachMatchingHandlersLastFirstWhileTheObjectLives)
{
    s_events.clear();
    // A raw pointer, since a handler deletes the object at the end of the test.
    Gob* l_pObject = new Gob("ev");
    static char s_aOwn[] = "own";
    l_pObject->AddEventCallback(&Record, "Ping", s_aOwn);
    l_pObject->AddEventCallback(&Record, nullptr, nullptr);
    // A leading star matches every event, whatever follows it, and so does the null name above.
    CallBack* l_pStar = l_pObject->AddEventCallback(&Record, "*anything", nullptr);
    l_pObject->AddEventCallback(&Record, "pong", nullptr);
    static char s_aData[] = "data";
    l_pObject->FireEvent("PING", nullptr);
    l_pObject->FireEvent("ping", s_aData);
    // Newest first, "pong" is passed over, then star, null and "Ping" answer. Without event data
    // each handler gets its registered data, so only the last shows "own"; with event data all
    // three get "data" instead.
    EXPECT_EQ(s_events, (std::vector<std::string>{"ev:PING", "ev:PING", "ev:PING:own", "ev:ping:data", "ev:ping:data",
                                                  "ev:ping:data"}));
    l_pObject->RemoveEventCallback(l_pStar);
    // Removing the same handler twice changes nothing more: four less one leaves three.
    l_pObject->RemoveEventCallback(l_pStar);
    EXPECT_EQ(l_pObject->m_callbacks.Num(), 3);
    s_events.clear();
    // Registered last, so it runs before the older "pong" handler, which must then not be called
    // on a deleted object.
    l_pObject->AddEventCallback([](CLumObject* a_pObject, const char*, void*) { delete a_pObject; }, "pong", nullptr);
    l_pObject->FireEvent("pong", nullptr);
    // The handler that deleted the object ran first; only the object's own "Dying" reached the rest.
    EXPECT_EQ(s_events, (std::vector<std::string>{"ev:Dying"}));
}

TEST_F(GobTest, PlayingStartsRunsAndStoppingDeletesThem)
{
    const std::string l_sFlag = Install(testsupport::MakeAnimatedMeshModel("flagpole"));
    std::unique_ptr<Gob> l_object(NewGob(l_sFlag.c_str(), nullptr, nullptr));
    ASSERT_NE(l_object, nullptr);
    s_events.clear();
    l_object->AddEventCallback(&Record, "*", nullptr);
    float l_fTime = 0.0f;
    float l_fLength = 0.0f;
    // Not playing gives null and a time of -1, yet the length is still filled in, and the name
    // matches in any case.
    EXPECT_EQ(l_object->GetAnimationTime("WAVE", &l_fTime, &l_fLength), nullptr);
    EXPECT_EQ(l_fTime, -1.0f);
    EXPECT_GT(l_fLength, 0.0f);
    ASSERT_EQ(l_object->PlayAnimation("wave", 1.0f, 0, 0.0f), 1);
    EXPECT_EQ(s_events, (std::vector<std::string>{"flagpole:startwave"}));
    AnimRun* l_pRun = l_object->GetAnimationTime("wave", &l_fTime, &l_fLength);
    ASSERT_NE(l_pRun, nullptr);
    // A fresh run stands just below zero, so it can be told from the -1 of an animation that is
    // not playing.
    EXPECT_EQ(l_fTime, -0.00001f);
    EXPECT_EQ(l_pRun->m_fWeight, 0.0f);
    EXPECT_EQ(l_object->PlayAnimation("nosuch", 1.0f, 0, 0.0f), 0);
    // "current" stands for the running animation; stopping it fires the done event and deletes the
    // run at once.
    EXPECT_EQ(l_object->PlayAnimation("current", 1.0f, AnimRun::kStop, 0.0f), 1);
    EXPECT_EQ(s_events.back(), "flagpole:donewave");
    EXPECT_TRUE(l_object->m_runs.Num() == 0);
    l_object->PlayAnimation("wave", 1.0f, AnimRun::kOverlay, 0.0f);
    // The name "NULL" clears the runs, an overlay included, and counts as success.
    EXPECT_EQ(l_object->PlayAnimation("NULL", 0.0f, 0, 0.0f), 1);
    EXPECT_EQ(l_object->m_runs.Num(), 0);
}

}  // namespace gob_test
