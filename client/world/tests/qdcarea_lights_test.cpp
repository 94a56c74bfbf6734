// What the area keeps besides its server objects: placeable lights (one record per placeable, the
// old light gone when one is reused), static placeables (made once, entered under their ids or not
// at all, their model chosen by the violence level), map pins of the two kinds, location effects,
// and the highlights of what the player may use.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "clientworld/qdccreature.h"
#include "clientworld/qdcdoor.h"
#include "clientworld/qdcplaceable.h"
#include "clientworld/qdctrigger.h"
#include "clientworld/qdcvisualeffectobject.h"
#include "doorworldfixture.h"

namespace qdcarea_lights_test {

using qdv::test::DoorWorldTest;

CQDCAreaPlaceable Record(uint32_t a_oidPlaceable, uint16_t a_nAppearance, float a_fX = 0.0f)
{
    CQDCAreaPlaceable l_record;
    l_record.m_oidPlaceable = a_oidPlaceable;
    l_record.m_nAppearance = a_nAppearance;
    l_record.m_afPosition[0] = a_fX;
    l_record.m_afPosition[1] = 2.0f;
    l_record.m_afFacing[0] = -1.0f;
    return l_record;
}

class AreaLightsTest : public DoorWorldTest {
protected:
    AreaLightsTest() { AreaScene(); }
};

// A second record for the same placeable reuses the first: one record, the new light in the
// scene, the old one destroyed once; the unload destroys what is left once more, and no more.
TEST_F(AreaLightsTest, AReusedLightRecordStaysOneRecordWithTheNewLight)
{
    const int32_t l_nLive = Gob::CountLive();
    ASSERT_EQ(Area()->AddPlaceableLight(Record(0x80000050u, 1, 4.0f)), 1);
    Gob* l_pFirst = Area()->GetPlaceableLight(0x80000050u);
    ASSERT_NE(l_pFirst, nullptr);
    EXPECT_EQ(l_pFirst->GetScene(), Area()->GetMainScene());
    EXPECT_FLOAT_EQ(l_pFirst->GetPosition().x, 4.0f);
    ASSERT_EQ(Area()->AddPlaceableLight(Record(0x80000050u, 3, 6.0f)), 1);
    ASSERT_EQ(Area()->m_aPlaceableLights.size(), 1u);
    Gob* l_pSecond = Area()->GetPlaceableLight(0x80000050u);
    ASSERT_NE(l_pSecond, nullptr);
    EXPECT_FLOAT_EQ(l_pSecond->GetPosition().x, 6.0f);
    EXPECT_EQ(Gob::CountLive(), l_nLive + 1) << "only the new light remains";
    // Row 3 sets "LightOffsetZ" 2.0 and leaves "LightOffsetX" out: 0.0.
    EXPECT_FLOAT_EQ(RootPosition(l_pSecond).z, 2.5f);
    EXPECT_FLOAT_EQ(RootPosition(l_pSecond).x, 0.0f);

    // A row without "LightColor" gives no light and counts as done.
    EXPECT_EQ(Area()->AddPlaceableLight(Record(0x80000051u, 0)), 1);
    EXPECT_EQ(Area()->GetPlaceableLight(0x80000051u), nullptr);

    Area()->UnloadArea();
    EXPECT_TRUE(Area()->m_aPlaceableLights.empty());
    EXPECT_EQ(Gob::CountLive(), l_nLive);
}

// Taking a light over leaves its destruction to the new owner; dropping with the flag destroys it;
// the other records keep their order.
TEST_F(AreaLightsTest, RemovingARecordDestroysItsLightOnlyWhenAsked)
{
    for (uint32_t l_oid : {0x80000052u, 0x80000053u, 0x80000054u}) {
        ASSERT_EQ(Area()->AddPlaceableLight(Record(l_oid, 1)), 1);
    }
    Gob* l_pTaken = Area()->GetPlaceableLight(0x80000052u);
    const int32_t l_nLive = Gob::CountLive();
    Area()->RemovePlaceableLight(0x80000052u, 0);
    EXPECT_EQ(Gob::CountLive(), l_nLive);
    Area()->RemovePlaceableLight(0x80000053u, 1);
    EXPECT_EQ(Gob::CountLive(), l_nLive - 1);
    Area()->RemovePlaceableLight(0x80000099u, 1);
    ASSERT_EQ(Area()->m_aPlaceableLights.size(), 1u);
    EXPECT_EQ(Area()->m_aPlaceableLights[0].m_oidPlaceable, 0x80000054u);
    l_pTaken->SetScene(nullptr);
    delete l_pTaken;
}

// A new static placeable is a client placeable of the area without a model of its own, with the
// scenery's flags, its animation 0, out of the marked objects and among the static ids.
TEST_F(AreaLightsTest, AStaticPlaceableIsMadeOnceAndTakesTheSceneryFlags)
{
    App().MarkObject(0x80000060u);
    ASSERT_EQ(Area()->AddStaticPlaceable(Record(0x80000060u, 0, 3.0f)), 1);
    CQDCPlaceable* l_pStatic = App().GetClientPlaceable(0x80000060u);
    ASSERT_NE(l_pStatic, nullptr);
    EXPECT_EQ(l_pStatic->GetAnimBase(), nullptr) << "the scene draws its model";
    EXPECT_EQ(Area()->HasObject(0x80000060u), 1);
    EXPECT_FLOAT_EQ(l_pStatic->GetPosition().x, 3.0f);
    EXPECT_FLOAT_EQ(l_pStatic->m_vOrientation.x, -1.0f);
    EXPECT_EQ(l_pStatic->m_abFlags[0], 1);
    EXPECT_EQ(l_pStatic->m_abFlags[CQDCPlaceable::kFlags - 1], 0);
    EXPECT_EQ(l_pStatic->m_abOnFlags[0], 0);
    EXPECT_EQ(l_pStatic->m_abOnFlags[2], 1);
    EXPECT_FALSE(App().IsObjectMarked(0x80000060u));
    EXPECT_EQ(Area()->m_aStaticPlaceableIds, (std::vector<uint32_t>{0x80000060u}));

    // The same id again: no second placeable, the flags set anew, the id listed again.
    l_pStatic->m_abFlags[3] = 1;
    ASSERT_EQ(Area()->AddStaticPlaceable(Record(0x80000060u, 0)), 1);
    EXPECT_EQ(App().GetClientPlaceable(0x80000060u), l_pStatic);
    EXPECT_EQ(l_pStatic->m_abFlags[3], 0);
    EXPECT_EQ(Area()->m_aStaticPlaceableIds.size(), 2u);

    Area()->ReleaseStaticPlaceables();
    EXPECT_EQ(App().GetClientPlaceable(0x80000060u), nullptr);
    EXPECT_EQ(Area()->HasObject(0x80000060u), 0);
}

// A placeable that cannot be entered under its id leaves nothing: not in the array, not among the
// area's ids or the static ids; an id another kind holds is left to it.
TEST_F(AreaLightsTest, AStaticPlaceableThatFailsLeavesNothingBehind)
{
    // No object may have an id between the array's two ranges.
    const int32_t l_nLive = Gob::CountLive();
    EXPECT_EQ(Area()->AddStaticPlaceable(Record(0x81000000u, 0)), 0);
    EXPECT_EQ(Area()->HasObject(0x81000000u), 0);
    EXPECT_EQ(App().GetGameObject(0x81000000u), nullptr);
    EXPECT_EQ(Gob::CountLive(), l_nLive);

    qdv::test::TestObject* l_pOther = Make<qdv::test::TestObject>(QD_OBJECT_TYPE_ITEM, 0x80000062u);
    EXPECT_EQ(Area()->AddStaticPlaceable(Record(0x80000062u, 0)), 0);
    EXPECT_EQ(App().GetGameObject(0x80000062u), l_pOther);
    EXPECT_TRUE(Area()->m_aStaticPlaceableIds.empty());
}

struct GoreCase {
    const char* name;
    uint8_t violence;
    uint16_t appearance;
    const char* model;
};

void PrintTo(const GoreCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class StaticModelTest : public AreaLightsTest, public ::testing::WithParamInterface<GoreCase> {};

TEST_P(StaticModelTest, TheViolenceLevelChoosesTheModel)
{
    Options().m_nViolenceLevel = GetParam().violence;
    ASSERT_EQ(Area()->AddStaticPlaceable(Record(0x80000063u, GetParam().appearance)), 1);
    EXPECT_STREQ(App().GetClientPlaceable(0x80000063u)->m_cModelName.GetResRefStr().CStr(), GetParam().model);
}

INSTANTIATE_TEST_SUITE_P(Levels, StaticModelTest,
                         ::testing::Values(GoreCase{"LowestTakesLowGore", 0, 2, "q_gore"},
                                           GoreCase{"LowestWithoutLowGoreTakesTheModel", 0, 0, "plc_chest"},
                                           GoreCase{"HigherTakesTheModel", 3, 2, "plc_chest"}),
                         [](const ::testing::TestParamInfo<GoreCase>& a_info) {
                             return std::string(a_info.param.name);
                         });

class MapPinTest : public DoorWorldTest {
protected:
    void AddPin(int32_t a_nNumber, int32_t a_bOwn, const char* a_pText)
    {
        auto l_pPin = std::make_unique<CQDCMapPin>();
        l_pPin->m_nNumber = a_nNumber;
        l_pPin->m_bOwn = a_bOwn;
        l_pPin->SetText(CTavString(a_pText));
        ASSERT_EQ(Area()->AddMapPin(std::move(l_pPin)), 1);
    }
    std::string Texts()
    {
        std::string l_s;
        for (const auto& r_pPin : Area()->m_aMapPins) {
            l_s += std::string(r_pPin->m_sText.CStr()) + " ";
        }
        return l_s;
    }
};

// Only the player's own pins of the number go; the notes of the same number and the other pins
// stay in their order.
TEST_F(MapPinTest, RemovePlayerMapPinsTakesOnlyOwnPinsOfTheNumber)
{
    AddPin(7, 0, "note7");
    AddPin(7, 1, "own7a");
    AddPin(8, 1, "own8");
    AddPin(7, 1, "own7b");
    EXPECT_EQ(Area()->FindMapPin(7, 1)->m_sText, CTavString("own7a"));
    EXPECT_EQ(Area()->FindMapPin(7, 0)->m_sText, CTavString("note7"));
    EXPECT_EQ(Area()->FindMapPin(8, 0), nullptr);
    Area()->RemovePlayerMapPins(9);
    Area()->RemovePlayerMapPins(7);
    EXPECT_EQ(Texts(), "note7 own8 ");
    AddPin(5, 0, "note5");
    Area()->RemovePlayerMapPins(5);
    EXPECT_EQ(Texts(), "note7 own8 note5 ") << "a number only a note has removes nothing";
}

// A location effect is a registered visual effect object of the row, at the point, in the area's
// scene, that ends itself; a row that does not load leaves no object.
TEST_F(AreaLightsTest, ALocationEffectPlaysOnceAndEndsItself)
{
    Tables().m_pVisualeffects = qdv::test::MakeTable("Label Type_FD Imp_Impact_Node", {"Burst F qfx_burst"});
    ASSERT_EQ(Area()->AddEffectAtLocation(0, 5.0f, 6.0f, 0.0f), 1);
    ASSERT_EQ(AIList().GetObjectIds().size(), 1u);
    const uint32_t l_oidEffect = AIList().GetObjectIds()[0];
    auto* l_pEffect = static_cast<CQDCVisualEffectObject*>(App().GetGameObject(l_oidEffect)->AsClientObject());
    EXPECT_EQ(l_pEffect->m_bOneShot, 1);
    EXPECT_FLOAT_EQ(l_pEffect->GetPosition().y, 6.0f);
    EXPECT_EQ(Area()->AddEffectAtLocation(9, 5.0f, 6.0f, 0.0f), 0);
    EXPECT_EQ(AIList().GetObjectIds().size(), 1u);
    for (int i = 0; i < 20 && App().GetGameObject(l_oidEffect) != nullptr; ++i) {
        Frame(500);
    }
    EXPECT_EQ(App().GetGameObject(l_oidEffect), nullptr) << "the effect deleted itself";
}

class HighlightTest : public DoorWorldTest {
protected:
    HighlightTest()
    {
        AreaScene();
        WriteModel("q_box", qdv::test::NamedAnimModel("q_box", "", {"pause"}));
    }
    // A creature of the reaction, with a plain model, standing in the area.
    CQDCCreature* Creature(uint32_t a_oid, uint8_t a_nReaction)
    {
        CQDCCreature* l_pCreature = Make<CQDCCreature>(a_oid);
        l_pCreature->m_pModel = std::make_unique<CQDCAnimBase>();
        EXPECT_EQ(l_pCreature->m_pModel->LoadModel(CResRef("q_box"), CQDCObject::kWholeModel), 1);
        l_pCreature->m_nReactionByte = a_nReaction;
        Area()->AddObject(a_oid);
        return l_pCreature;
    }
    static bool Lit(CQDCObject* a_pObject, float a_fRed, float a_fGreen, float a_fBlue)
    {
        const CQDCAnimBase* l_pModel = a_pObject->GetAnimBase();
        const float* l_pTint = l_pModel->m_aafTints[CQDCArea::kHighlightAllLayer];
        return l_pModel->m_abTintEnabled[CQDCArea::kHighlightAllLayer] != 0 && l_pTint[0] == a_fRed &&
               l_pTint[1] == a_fGreen && l_pTint[2] == a_fBlue;
    }
    static bool Unlit(CQDCObject* a_pObject)
    {
        return a_pObject->GetAnimBase()->m_abTintEnabled[CQDCArea::kHighlightAllLayer] == 0;
    }
};

// Creatures by who they are to the player, usable placeables and doors in the usable colour; the
// scenery and hidden objects stay as they are; off clears every highlight it gave.
TEST_F(HighlightTest, HighlightAllColoursWhatThePlayerMayUse)
{
    CQDCCreature* l_pOwn = Creature(0x80000070u, 2);
    App().SetPlayerCreatureId(0x80000070u);
    CQDCCreature* l_pFriend = Creature(0x80000071u, 1);
    CQDCCreature* l_pNeutral = Creature(0x80000072u, 0);
    CQDCCreature* l_pFoe = Creature(0x80000073u, 5);
    CQDCCreature* l_pHidden = Creature(0x80000074u, 5);
    l_pHidden->m_nFadeState = 0;
    CQDCPlaceable* l_pUsable = MakePlaceable(0x80000075u, 0);
    l_pUsable->m_abFlags[CQDCPlaceable::kFlags - 1] = 1;
    CQDCPlaceable* l_pScenery = MakePlaceable(0x80000076u, 0);
    CQDCDoor* l_pDoor = MakeDoor(0x80000077u, 0, 0);
    for (uint32_t l_oid : {0x80000075u, 0x80000076u, 0x80000077u}) {
        Area()->AddObject(l_oid);
    }

    Area()->HighlightAllObjects(1);
    EXPECT_TRUE(Lit(l_pOwn, 1.0f, 1.0f, 1.0f));
    EXPECT_TRUE(Lit(l_pFriend, 0.3f, 1.0f, 0.3f));
    EXPECT_TRUE(Lit(l_pNeutral, 0.4f, 0.4f, 1.0f));
    EXPECT_TRUE(Lit(l_pFoe, 1.0f, 0.1f, 0.1f));
    EXPECT_TRUE(Unlit(l_pHidden));
    EXPECT_TRUE(Lit(l_pUsable, 0.3f, 1.0f, 1.0f));
    EXPECT_TRUE(Unlit(l_pScenery));
    EXPECT_TRUE(Lit(l_pDoor, 0.3f, 1.0f, 1.0f));

    // The hover highlight is another layer: it stays when highlight-all goes off; a creature's
    // bubble closes with it.
    l_pFoe->ShowSpeechText("Halt!", 1, 1.0f, 0.0f);
    l_pDoor->ShowHighlight(1);
    l_pHidden->SetHighlight(0.5f, 0.5f, 0.5f, CQDCArea::kHighlightAllLayer, 0);
    l_pFriend->ShowSpeechText(CTavString("Well met"), 1, 1.0f, 0.0f);
    In().m_nCutsceneMode = 1;
    Area()->HighlightAllObjects(0);
    EXPECT_FLOAT_EQ(l_pFriend->GetSpeechBubble()->m_fTimeLeft, 0.0f) << "its bubble closes with the highlight";
    for (CQDCObject* l_pObject : std::initializer_list<CQDCObject*>{l_pOwn, l_pFriend, l_pUsable, l_pDoor}) {
        EXPECT_TRUE(Unlit(l_pObject)) << "off clears even in cutscene mode";
    }
    EXPECT_TRUE(Lit(l_pHidden, 0.5f, 0.5f, 0.5f)) << "a hidden creature is not touched";
    ASSERT_NE(l_pFoe->GetSpeechBubble(), nullptr);
    EXPECT_FLOAT_EQ(l_pFoe->GetSpeechBubble()->m_fTimeLeft, 0.0f);
    EXPECT_EQ(Area()->m_bObjectHighlights, 0);
    EXPECT_EQ(l_pDoor->m_bHighlighted, 1);
    EXPECT_EQ(l_pDoor->GetAnimBase()->m_abTintEnabled[0], 1);

    Area()->HighlightAllObjects(1);
    EXPECT_TRUE(Unlit(l_pFoe)) << "nothing lights up in cutscene mode";
}

// The per-frame reset: plain triggers go dark unless cheats keep them lit; a hovered door loses
// its see-through overlay, shows its open state again and leaves the list.
TEST_F(HighlightTest, ClearHighlightsResetsTriggersAndHoveredDoors)
{
    auto* l_pPlain = Make<CQDCTrigger>(0x80000080u);
    auto* l_pOutlined = Make<CQDCTrigger>(0x80000081u);
    l_pOutlined->m_bTrap = 1;
    for (CQDCTrigger* l_pTrigger : {l_pPlain, l_pOutlined}) {
        l_pTrigger->AddToArea(Area(), CQDCTrigger::kNoTrap);
    }
    Area()->SetTriggersHighlighted(1);
    EXPECT_EQ(l_pPlain->m_bHighlighted, 1);
    EXPECT_EQ(l_pOutlined->m_bHighlighted, 0) << "outlined triggers are not plain";

    App().SetCheatsEnabled(1);
    Area()->ClearHighlights();
    EXPECT_EQ(l_pPlain->m_bHighlighted, 1) << "cheats keep the triggers lit";
    App().SetCheatsEnabled(0);
    Area()->ClearHighlights();
    EXPECT_EQ(l_pPlain->m_bHighlighted, 0);

    CQDCDoor* l_pDoor = MakeDoor(0x80000082u, 0, 0);
    Area()->AddHoveredDoor(0x80000082u);
    EXPECT_TRUE(Area()->m_aHoveredDoorIds.empty()) << "a closed door is not seen through";
    l_pDoor->SetAnimation(51);
    l_pDoor->SetOpenState(2);
    Area()->AddHoveredDoor(0x80000082u);
    Area()->AddHoveredDoor(0x80000082u);
    EXPECT_EQ(Area()->m_aHoveredDoorIds.size(), 1u);
    l_pDoor->SetAnimation(300);
    Area()->ClearHighlights();
    EXPECT_TRUE(Area()->m_aHoveredDoorIds.empty());
    EXPECT_EQ(l_pDoor->GetAnimation(), 51) << "the open state's animation again";
    for (CQDCTrigger* l_pTrigger : {l_pPlain, l_pOutlined}) {
        l_pTrigger->RemoveFromArea();
    }
}

}  // namespace qdcarea_lights_test
