// Client doors, placeables and triggers: the one-shots a state change plays with their sounds, the
// open state that follows, the placeable's light, shadow, name and head node, the fade that ends an
// object, and the trigger outline's colours.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "clientworld/qdcdoor.h"
#include "clientworld/qdcplaceable.h"
#include "clientworld/qdctrigger.h"
#include "doorworldfixture.h"
#include "lumarin/gob.h"
#include "tavbase/tavresman.h"
#include "testsupport/objectwalkmeshwriter.h"

namespace qdcdoorplaceable_test {

using qdv::test::DoorWorldTest;

struct DoorOpenCase {
    const char* name;
    uint32_t doorType;
    uint32_t genericType;
    uint16_t state;
    uint16_t oneShot;
    uint8_t openState;
    const char* sound;
};

void PrintTo(const DoorOpenCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class DoorOpenTest : public DoorWorldTest, public ::testing::WithParamInterface<DoorOpenCase> {};

// The server's new state queues the transition; the door plays it as a one-shot with the sound of
// its sound type 1.5 above it, then loops the state and takes the open state of it.
TEST_P(DoorOpenTest, TheStatePlaysItsTransitionWithTheSoundThenSetsTheOpenState)
{
    const DoorOpenCase& c = GetParam();
    CQDCDoor* l_pDoor = MakeDoor(0x80000020u, c.doorType, c.genericType);
    l_pDoor->SetPosition(4.0f, 5.0f, 1.0f);
    Frame(10);
    EXPECT_EQ(l_pDoor->GetOpenState(), 0);
    ClearPlayedClientSounds();

    l_pDoor->PlayAnimation(c.state);
    Frame(10);
    EXPECT_EQ(l_pDoor->GetAnimation(), c.oneShot);
    const std::vector<CQDCPlayedSound> l_sounds = GetPlayedClientSounds();
    ASSERT_EQ(l_sounds.size(), std::string(c.sound).empty() ? 0u : 1u);
    if (!l_sounds.empty()) {
        EXPECT_STREQ(l_sounds[0].m_cName.GetResRefStr().CStr(), c.sound);
        EXPECT_EQ(l_sounds[0].m_nGroup, CQDCDoor::kSoundGroup);
        EXPECT_FLOAT_EQ(l_sounds[0].m_vPosition.z, 2.5f);
    }
    EXPECT_EQ(RunName(LastRun(l_pDoor->GetAnimBase()->m_pModel)), c.oneShot == 300 ? "opening1" : "opening2");
    EXPECT_EQ(l_pDoor->GetOpenState(), 0) << "still closed while it swings";

    Frame(600);
    EXPECT_EQ(l_pDoor->GetAnimation(), c.state);
    Frame(10);
    EXPECT_EQ(l_pDoor->GetOpenState(), c.openState);
}

INSTANTIATE_TEST_SUITE_P(
    States, DoorOpenTest,
    ::testing::Values(DoorOpenCase{"GenericDoorOpensOneWay", 0, 0, 50, 300, 1, "wd_open"},
                      DoorOpenCase{"GenericDoorOpensTheOtherWay", 0, 0, 51, 301, 2, "wd_open"},
                      DoorOpenCase{"DoorTypeSoundsAsItsType", 1, 0, 50, 300, 1, "ir_open"},
                      DoorOpenCase{"RowWithoutSoundTypeIsSilent", 0, 1, 51, 301, 2, ""}),
    [](const ::testing::TestParamInfo<DoorOpenCase>& a_info) { return std::string(a_info.param.name); });

class DoorTest : public DoorWorldTest {};

// Closing and breaking play their own columns; the destroyed door stays in open state 3.
TEST_F(DoorTest, ClosingAndBreakingPlayTheirSounds)
{
    CQDCDoor* l_pDoor = MakeDoor(0x80000021u, 0, 0);
    l_pDoor->PlayAnimation(50);
    Frame(10);
    Frame(600);
    ClearPlayedClientSounds();
    l_pDoor->PlayAnimation(22);
    Frame(10);
    EXPECT_EQ(l_pDoor->GetAnimation(), 302) << "closing from the first side";
    Frame(600);
    l_pDoor->PlayAnimation(72);
    Frame(10);
    EXPECT_EQ(l_pDoor->GetAnimation(), 304);
    Frame(600);
    Frame(10);
    EXPECT_EQ(SoundsHeard(), (std::vector<std::string>{"wd_close", "wd_break"}));
    EXPECT_EQ(l_pDoor->GetOpenState(), 3);
}

// A closed door (sub-model value 0) takes the model hung at its "sam" node off; an open one keeps it.
TEST_F(DoorTest, AClosedDoorDropsItsSubModel)
{
    CQDCDoor* l_pDoor = MakeDoor(0x80000022u, 0, 0);
    Gob* l_pMain = l_pDoor->GetPartObject(CQDCObject::kWholeModel);
    ASSERT_NE(l_pMain, nullptr);
    l_pDoor->SetSubModel(1);
    EXPECT_NE(l_pMain->FindPart("sam"), nullptr);
    l_pDoor->SetSubModel(0);
    EXPECT_EQ(l_pMain->FindPart("sam"), nullptr);
    EXPECT_EQ(l_pDoor->m_nSubModel, 0u);
}

// The segment test by the door's state: a destroyed door lets everything pass, a swinging door
// nothing, a door without walk mesh in a state stops nothing.
TEST_F(DoorTest, BlocksSegmentFollowsTheStateAnimation)
{
    CQDCDoor* l_pDoor = MakeDoor(0x80000022u, 0, 0);
    struct Case {
        uint16_t animation;
        int expected;
    };
    for (const Case& c : {Case{22, 1}, Case{50, 1}, Case{72, 1}, Case{300, 0}, Case{304, 0}}) {
        l_pDoor->SetAnimation(c.animation);
        EXPECT_EQ(l_pDoor->BlocksSegment(0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 2.0f, 0.5f), c.expected) << c.animation;
    }
    EXPECT_EQ(l_pDoor->GetDefaultAnimation(), 72) << "the last state animation set stays the default";
}

// The walk mesh of the model's name follows the door: its box enters the area where the door
// stands, moves with it and leaves with the door; the area's door test asks the door's own mesh.
TEST_F(DoorTest, TheWalkMeshBoxFollowsTheDoorAndAnswersTheAreasDoorTest)
{
    ASSERT_TRUE(m_install.WriteFile("override/q_door.dwk", qdv::test::SimpleDoorWalkMesh("q_")));
    m_pBase->LoadAliases("qdv.ini");
    // Gone in reverse order however the test ends: the door, its resources, then the former manager.
    struct Restore {
        CTavResMan* m_pFormer = g_pTavResMan;
        ~Restore() { g_pTavResMan = m_pFormer; }
    } l_restore;
    auto l_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 24);
    g_pTavResMan = l_pResMan.get();
    l_pResMan->AddResourceDirectory(CTavString("OVERRIDE:"));
    auto l_pOwned = std::make_unique<CQDCDoor>(0x80000025u);
    CQDCDoor* l_pDoor = l_pOwned.get();
    ASSERT_EQ(App().AddClientObject(l_pDoor), CQDGameObjectArray::RESULT_OK);
    ASSERT_EQ(l_pDoor->SetWalkMesh(CResRef("q_door")), 1);
    EXPECT_EQ(l_pDoor->SetWalkMesh(CResRef("q_none")), 0);
    ASSERT_EQ(l_pDoor->SetWalkMesh(CResRef("q_door")), 1);
    l_pDoor->SetOrientation(0.0f, 1.0f, 0.0f);
    l_pDoor->SetPosition(10.0f, 10.0f, 0.0f);
    ASSERT_EQ(Area()->GetDoorBoxCount(), 1);
    l_pDoor->SetPosition(20.0f, 10.0f, 0.0f);
    EXPECT_EQ(Area()->GetDoorBoxCount(), 1) << "moved, not added";

    // Closed, the slab across x 19..21 stops a strict walk through it; a lenient one plans through.
    l_pDoor->SetAnimation(CQDCDoor::kAnimationClosed);
    EXPECT_EQ(Area()->TestDoorObstacle(0x80000025u, 20.0f, 8.0f, 20.0f, 12.0f, 0.0f, 2.0f, 0.1f, 0, 1), 0);
    EXPECT_EQ(Area()->TestDoorObstacle(0x80000025u, 20.0f, 8.0f, 20.0f, 12.0f, 0.0f, 2.0f, 0.1f, 0, 0), 1);
    l_pDoor->SetAnimation(CQDCDoor::kAnimationDestroyed);
    EXPECT_EQ(Area()->TestDoorObstacle(0x80000025u, 20.0f, 8.0f, 20.0f, 12.0f, 0.0f, 2.0f, 0.1f, 0, 1), 1);
    l_pOwned.reset();
    EXPECT_EQ(Area()->GetDoorBoxCount(), 0);
}

// A door or placeable whose timed fade-out has run leaves the AI list, the array and the area, and
// is gone; the list walks on.
TEST_F(DoorTest, ATimedFadeOutEndsTheObjectInItsOwnUpdate)
{
    auto* l_pDoor = new CQDCDoor(0x80000023u);
    auto* l_pChest = new CQDCPlaceable(0x80000024u, 0);
    for (CQDCObject* l_pObject : std::initializer_list<CQDCObject*>{l_pDoor, l_pChest}) {
        ASSERT_EQ(App().AddClientObject(l_pObject), CQDGameObjectArray::RESULT_OK);
        AIList().AddObject(l_pObject);
        Area()->AddObject(l_pObject->m_idSelf);
        l_pObject->StartFinalFadeOut(300);
    }
    // Two seconds of fading to nothing, then the 300 ms of the fade's time.
    uint32_t l_nTime = 0;
    while (App().GetGameObject(0x80000023u) != nullptr && l_nTime < 5000) {
        Frame(100);
        l_nTime += 100;
    }
    EXPECT_GE(l_nTime, 2300u);
    EXPECT_LE(l_nTime, 2500u);
    EXPECT_EQ(App().GetGameObject(0x80000024u), nullptr);
    EXPECT_EQ(Area()->HasObject(0x80000023u), 0);
    EXPECT_EQ(Area()->HasObject(0x80000024u), 0);
    EXPECT_TRUE(AIList().GetObjectIds().empty());
}

// Each kind of object makes the model of its own kind; the door hands its dead-animation flag on,
// so that a destroyed door of one door plays "dead" and of another its model's default.
TEST_F(DoorWorldTest, EachObjectMakesTheModelOfItsKindAndTheDoorHandsOnItsDeadAnimationFlag)
{
    CQDCDoor* l_pPlain = MakeDoor(0x80000030u, 0, 0);
    auto* l_pPlainModel = dynamic_cast<CQDCDoorModel*>(l_pPlain->GetAnimBase());
    ASSERT_NE(l_pPlainModel, nullptr);
    EXPECT_EQ(l_pPlainModel->m_nModelKind, CQDCAnimBase::kModelDoor);
    EXPECT_EQ(l_pPlainModel->m_bDeadAnimation, 0);
    EXPECT_EQ(l_pPlainModel->GetAnimationName(CQDCDoor::kAnimationDestroyed), "default");

    CQDCDoor* l_pDead = Make<CQDCDoor>(0x80000031u);
    l_pDead->m_bDeadAnimation = 1;
    ASSERT_EQ(l_pDead->LoadModel(CResRef("q_door"), CQDCObject::kWholeModel), 1);
    auto* l_pDeadModel = dynamic_cast<CQDCDoorModel*>(l_pDead->GetAnimBase());
    ASSERT_NE(l_pDeadModel, nullptr);
    EXPECT_EQ(l_pDeadModel->m_bDeadAnimation, 1);
    l_pDead->SetAnimation(CQDCDoor::kAnimationDestroyed);
    EXPECT_EQ(RunName(LastRun(l_pDeadModel->m_pModel)), "dead");

    CQDCPlaceable* l_pChest = MakePlaceable(0x80000032u, 0);
    auto* l_pChestModel = dynamic_cast<CQDCPlaceableModel*>(l_pChest->GetAnimBase());
    ASSERT_NE(l_pChestModel, nullptr);
    EXPECT_EQ(l_pChestModel->m_nModelKind, CQDCAnimBase::kModelPlaceable);

    auto* l_pTrigger = Make<CQDCTrigger>(0x80000033u);
    ASSERT_EQ(l_pTrigger->LoadModel(CResRef("q_gore"), CQDCObject::kWholeModel), 1);
    auto* l_pTriggerModel = dynamic_cast<CQDCTriggerModel*>(l_pTrigger->GetAnimBase());
    ASSERT_NE(l_pTriggerModel, nullptr);
    EXPECT_EQ(l_pTriggerModel->m_nModelKind, CQDCAnimBase::kModelTrigger);
    ASSERT_NE(l_pTriggerModel->m_pModel, nullptr);
    EXPECT_EQ(std::string(l_pTriggerModel->m_pModel->GetName()).rfind("trigger", 0), 0u);
    EXPECT_EQ(l_pTrigger->LoadModel(CResRef("q_missing"), CQDCObject::kWholeModel), 0);
    EXPECT_EQ(l_pTrigger->GetAnimBase(), nullptr);
}

class PlaceableTest : public DoorWorldTest {};

struct ShadowCase {
    const char* name;
    uint16_t appearance;
    const char* blob;
};

void PrintTo(const ShadowCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class PlaceableShadowTest : public DoorWorldTest, public ::testing::WithParamInterface<ShadowCase> {};

TEST_P(PlaceableShadowTest, ShadowSizeNamesTheBlob)
{
    CQDCPlaceable* l_pPlaceable = MakePlaceable(0x80000030u, GetParam().appearance);
    EXPECT_EQ(l_pPlaceable->LoadShadowBlob(), 1);
    // Names are kept in lower case.
    EXPECT_STREQ(l_pPlaceable->m_cShadowBlob.GetResRefStr().CStr(), GetParam().blob);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PlaceableShadowTest,
                         ::testing::Values(ShadowCase{"Large", 0, "fx_shadow_l"}, ShadowCase{"Small", 1, "fx_shadow_s"},
                                           ShadowCase{"Medium", 3, "fx_shadow_m"}, ShadowCase{"NoCell", 2, ""}),
                         [](const ::testing::TestParamInfo<ShadowCase>& a_info) {
                             return std::string(a_info.param.name);
                         });

TEST_F(PlaceableTest, WithoutModelThereIsNoShadowToLoad)
{
    CQDCPlaceable l_placeable(0x80000031u, 0);
    l_placeable.m_nAppearance = 0;
    EXPECT_EQ(l_placeable.LoadShadowBlob(), 0);
}

// The model's "<name>_head_hit" node gives the text height; the kept name loses its first four
// characters.
TEST_F(PlaceableTest, TheHeadNodeGivesTheTextHeight)
{
    CQDCPlaceable* l_pPlaceable = MakePlaceable(0x80000032u, 0);
    EXPECT_STREQ(l_pPlaceable->m_sModelTail.CStr(), "chest");
    EXPECT_FLOAT_EQ(l_pPlaceable->m_fTextHeight, 1.25f);
    ASSERT_EQ(l_pPlaceable->LoadModel(CResRef("q_gore"), CQDCObject::kWholeModel), 1);
    EXPECT_FLOAT_EQ(l_pPlaceable->m_fTextHeight, CQDCPlaceable::kDefaultTextHeight);
}

// A row without "LightColor" has no light and succeeds; a lamp's light takes the colour row and
// the offsets (Z 3.0 when missing), and hangs on the model.
TEST_F(PlaceableTest, SetupLightColoursAndPlacesTheLight)
{
    CQDCPlaceable* l_pChest = MakePlaceable(0x80000033u, 0);
    EXPECT_EQ(l_pChest->SetupLight(), 1);
    EXPECT_EQ(l_pChest->GetLight(), nullptr);

    CQDCPlaceable* l_pLamp = MakePlaceable(0x80000034u, 1);
    ASSERT_EQ(l_pLamp->SetupLight(), 1);
    Gob* l_pLight = l_pLamp->GetLight();
    ASSERT_NE(l_pLight, nullptr);
    const Vector l_vColour = LightColour(l_pLight);
    EXPECT_FLOAT_EQ(l_vColour.x, 1.0f);
    EXPECT_FLOAT_EQ(l_vColour.y, 0.5f);
    EXPECT_FLOAT_EQ(l_vColour.z, 0.25f);
    const Vector l_vRoot = RootPosition(l_pLight);
    EXPECT_FLOAT_EQ(l_vRoot.x, 0.5f);
    EXPECT_FLOAT_EQ(l_vRoot.y, 0.0f);
    EXPECT_FLOAT_EQ(l_vRoot.z, 3.5f) << "the model's own 0.5 and the default 3.0";

    CQDCPlaceable l_bare(0x80000035u, 0);
    l_bare.m_nAppearance = 1;
    EXPECT_EQ(l_bare.SetupLight(), 0) << "no model part to hang a light on";
}

// The light the area kept since the load is the one the placeable takes over: the area's record
// goes, and the light is not made twice.
TEST_F(PlaceableTest, SetupLightTakesOverTheLightTheAreaKept)
{
    AreaScene();
    CQDCAreaPlaceable l_record;
    l_record.m_oidPlaceable = 0x80000036u;
    l_record.m_nAppearance = 1;
    ASSERT_EQ(Area()->AddPlaceableLight(l_record), 1);
    Gob* l_pKept = Area()->GetPlaceableLight(0x80000036u);
    ASSERT_NE(l_pKept, nullptr);
    CQDCPlaceable* l_pLamp = MakePlaceable(0x80000036u, 1);
    ASSERT_EQ(l_pLamp->SetupLight(), 1);
    EXPECT_EQ(l_pLamp->GetLight(), l_pKept);
    EXPECT_EQ(Area()->GetPlaceableLight(0x80000036u), nullptr);
    EXPECT_TRUE(Area()->m_aPlaceableLights.empty());
}

// Breaking a lamp takes its light away before the break's sound plays.
TEST_F(PlaceableTest, DestroyingRemovesTheLightBeforeTheDestroySound)
{
    CQDCPlaceable* l_pLamp = MakePlaceable(0x80000037u, 1);
    ASSERT_EQ(l_pLamp->SetupLight(), 1);
    l_pLamp->SetPosition(2.0f, 3.0f, 1.0f);
    Frame(10);
    ClearPlayedClientSounds();
    const int32_t l_nLive = Gob::CountLive();
    l_pLamp->SetAnimation(CQDCPlaceable::kAnimationDestroyed);
    EXPECT_EQ(l_pLamp->GetLight(), nullptr) << "the light goes with the destroy animation itself";
    EXPECT_EQ(Gob::CountLive(), l_nLive - 1);
    Frame(10);
    EXPECT_EQ(l_pLamp->GetAnimation(), CQDCPlaceable::kAnimationDie);
    ASSERT_EQ(GetPlayedClientSounds().size(), 1u);
    EXPECT_STREQ(GetPlayedClientSounds()[0].m_cName.GetResRefStr().CStr(), "wd_break");
    EXPECT_FLOAT_EQ(GetPlayedClientSounds()[0].m_vPosition.z, 1.0f) << "no height offset for placeables";
}

// The walk mesh of the appearance's model enters the area's path data once, follows the placeable
// and leaves with it.
TEST_F(PlaceableTest, TheWalkMeshIsRegisteredOnceAndLeavesWithThePlaceable)
{
    const float l_vUse[3] = {0.0f, -1.0f, 0.0f};
    ASSERT_TRUE(m_install.WriteFile("override/plc_chest.pwk",
                                    qdv::test::BoxPlaceableWalkMesh("plc_", 0.5f, 0.5f, 1.0f, l_vUse, l_vUse)));
    m_pBase->LoadAliases("qdv.ini");
    struct Restore {
        CTavResMan* m_pFormer = g_pTavResMan;
        ~Restore() { g_pTavResMan = m_pFormer; }
    } l_restore;
    auto l_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 24);
    g_pTavResMan = l_pResMan.get();
    l_pResMan->AddResourceDirectory(CTavString("OVERRIDE:"));
    auto l_pChest = std::make_unique<CQDCPlaceable>(0x8000003au, 0);
    l_pChest->m_nAppearance = 0;
    l_pChest->SetPosition(4.0f, 4.0f, 0.0f);
    ASSERT_EQ(Area()->GetObjectMeshCount(), 1);
    const int32_t l_nTriangles = Area()->GetTriangleCount();
    EXPECT_GT(l_nTriangles, 0);
    const int32_t l_nEntry = l_pChest->m_nWalkMeshEntry;
    l_pChest->SetPosition(8.0f, 4.0f, 0.0f);
    EXPECT_EQ(Area()->GetObjectMeshCount(), 1);
    EXPECT_EQ(l_pChest->m_nWalkMeshEntry, l_nEntry);
    EXPECT_EQ(Area()->GetTriangleCount(), l_nTriangles);
    l_pChest.reset();
    EXPECT_EQ(Area()->GetTriangleCount(), 0);
    Area()->UnloadArea();
    EXPECT_EQ(Area()->m_pPlaceableWalkMeshes, nullptr) << "the next area reads the meshes anew";
}

// A chest opened by the server plays its opening with the "Opened" sound, then loops open.
TEST_F(PlaceableTest, OpeningPlaysTheOpenedSound)
{
    CQDCPlaceable* l_pChest = MakePlaceable(0x80000038u, 0);
    l_pChest->PlayAnimation(75);
    Frame(10);
    EXPECT_EQ(l_pChest->GetAnimation(), 402);
    Frame(600);
    EXPECT_EQ(l_pChest->GetAnimation(), 75);
    l_pChest->PlayAnimation(76);
    Frame(10);
    EXPECT_EQ(l_pChest->GetAnimation(), 403);
    EXPECT_EQ(SoundsHeard(), (std::vector<std::string>{"ir_open", "ir_close"}));
}

// The floating name: red for a hostile placeable, blue otherwise; selection shows it when the
// client shows names on selection, deselection hides it.
TEST_F(PlaceableTest, TheNameShowsInTheColourOfItsHostility)
{
    CQDCPlaceable* l_pChest = MakePlaceable(0x80000039u, 0);
    l_pChest->SetName(CTavString("Box"));
    l_pChest->Select();
    EXPECT_EQ(l_pChest->m_bNameShown, 0) << "names on selection are off";
    App().SetShowNamesOnSelection(1);
    l_pChest->Select();
    ASSERT_NE(l_pChest->m_pShownText, nullptr);
    EXPECT_EQ(std::string(l_pChest->m_pShownText->m_sText.CStr()), std::string("<c\x80\x80\xff>Box</c>"));
    l_pChest->Deselect();
    EXPECT_EQ(l_pChest->m_bNameShown, 0);
    EXPECT_EQ(l_pChest->m_pShownText, nullptr);
    l_pChest->m_bHostile = 1;
    l_pChest->ShowName();
    EXPECT_EQ(std::string(l_pChest->m_pShownText->m_sText.CStr()), std::string("<c\xff\x01\x01>Box</c>"));
}

struct TriggerColourCase {
    const char* name;
    int32_t outlined;
    int32_t trapped;
    int32_t highlighted;
    int32_t cheats;
    int32_t taskBar;
    int32_t argument;
    float colour[3];
    float alpha;
};

void PrintTo(const TriggerColourCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class TriggerColourTest : public DoorWorldTest, public ::testing::WithParamInterface<TriggerColourCase> {};

TEST_P(TriggerColourTest, TheFirstCaseThatHoldsGivesColourAndAlpha)
{
    const TriggerColourCase& c = GetParam();
    Options().m_afFriendlyTrapColor[1] = 0.9f;
    Options().m_afHostileTrapColor[0] = 0.8f;
    App().SetCheatsEnabled(c.cheats);
    App().SetDMTaskBarOn(c.taskBar);
    CQDCTrigger l_trigger(0x80000040u);
    l_trigger.m_bTrap = c.outlined;
    l_trigger.m_bTransition = c.trapped;
    l_trigger.m_bHighlighted = c.highlighted;
    l_trigger.UpdateColour(c.argument);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(l_trigger.m_afHighlight[i], c.colour[i]) << i;
    }
    EXPECT_FLOAT_EQ(l_trigger.m_afHighlight[3], c.alpha);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerColourTest,
    ::testing::Values(TriggerColourCase{"OutlinedFriendly", 1, 0, 0, 0, 0, 1, {0.0f, 0.9f, 0.0f}, 0.25f},
                      TriggerColourCase{"OutlinedHostile", 1, 0, 0, 0, 0, 0, {0.8f, 0.0f, 0.0f}, 0.25f},
                      TriggerColourCase{"TrappedHiddenUntilHighlighted", 0, 1, 0, 0, 0, 2, {0.0f, 0.0f, 1.0f}, 0.0f},
                      TriggerColourCase{"TrappedHighlightedBlue", 0, 1, 1, 0, 0, 2, {0.0f, 0.0f, 1.0f}, 0.25f},
                      TriggerColourCase{"MasterTaskBarYellow", 0, 0, 0, 1, 1, 2, {1.0f, 1.0f, 0.0f}, 0.35f},
                      TriggerColourCase{"MasterWithoutTaskBar", 0, 0, 0, 1, 0, 2, {0.3f, 1.0f, 1.0f}, 0.0f},
                      TriggerColourCase{"TaskBarWithoutRights", 0, 0, 1, 0, 1, 2, {0.3f, 1.0f, 1.0f}, 0.25f},
                      TriggerColourCase{"PlainHighlighted", 0, 0, 1, 0, 0, 2, {0.3f, 1.0f, 1.0f}, 0.25f}),
    [](const ::testing::TestParamInfo<TriggerColourCase>& a_info) { return std::string(a_info.param.name); });

class TriggerTest : public DoorWorldTest {};

// The trigger stands at the centre of its outline's box; a change of highlight recolours, the same
// highlight again does not.
TEST_F(TriggerTest, StandsAtItsOutlinesCentreAndRecoloursOnlyOnAChange)
{
    auto* l_pTrigger = Make<CQDCTrigger>(0x80000041u);
    l_pTrigger->SetPointCount(3);
    l_pTrigger->m_aPoints = {Vector{2.0f, 1.0f, 0.0f}, Vector{6.0f, 2.0f, 1.0f}, Vector{3.0f, 7.0f, 0.5f}};
    l_pTrigger->AIUpdate();
    EXPECT_FLOAT_EQ(l_pTrigger->GetPosition().x, 4.0f);
    EXPECT_FLOAT_EQ(l_pTrigger->GetPosition().y, 4.0f);
    EXPECT_FLOAT_EQ(l_pTrigger->GetPosition().z, 0.5f);

    l_pTrigger->SetHighlighted(1);
    EXPECT_FLOAT_EQ(l_pTrigger->m_afHighlight[3], 0.25f);
    l_pTrigger->m_afHighlight[3] = 0.7f;
    l_pTrigger->SetHighlighted(1);
    EXPECT_FLOAT_EQ(l_pTrigger->m_afHighlight[3], 0.7f) << "unchanged: no recolouring";
    l_pTrigger->SetHighlighted(0);
    EXPECT_FLOAT_EQ(l_pTrigger->m_afHighlight[3], 0.0f);
}

}  // namespace qdcdoorplaceable_test
