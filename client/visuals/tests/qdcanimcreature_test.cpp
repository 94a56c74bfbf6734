// The creature model classes: their kinds, the part ids they refuse, the sub-objects that outlive a
// body reload on their nodes, the animations tail and wings play beside the body, and the routing
// of the texture and shadow operations to the objects that own the parts.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <typeinfo>
#include <vector>

#include "clientvisuals/qdcanimcreature.h"
#include "clientvisuals/qdcanimhands.h"
#include "clientvisuals/qdcanimhead.h"
#include "clientvisuals/qdcanimheadhands.h"
#include "clientvisuals/qdcanimpartbased.h"
#include "qdccreaturemodelfixture.h"
#include "testsupport/imagewriters.h"

namespace qdcanimcreature_test {

using qdccreaturemodel_test::CreatureModelTest;
using qdccreaturemodel_test::HangingOf;
using qdccreaturemodel_test::MeshTexture;
using qdccreaturemodel_test::MeshTextureName;
using qdccreaturemodel_test::RunOf;

constexpr uint8_t kTail = CQDCAnimCreature::kTailPart;
constexpr uint8_t kWings = CQDCAnimCreature::kWingsPart;
constexpr uint8_t kCloak = CQDCAnimCreature::kCloakPart;
constexpr uint8_t kHead = CQDCAnimCreature::kHeadPart;
constexpr uint8_t kBody = CQDCAnimBase::kBodyPart;

// One creature class under test: the kind number it has to report, a function that makes it, and
// whether it takes a head. Classes without a head must refuse the head load.
struct ClassCase {
    const char* m_pName;
    uint8_t m_nKind;
    std::function<std::unique_ptr<CQDCAnimBase>()> m_make;
    bool m_bHasHead;
};
void PrintTo(const ClassCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

// Returns the base pointer for every class, so that all instantiations have one signature and fit
// the m_make column of the table.
template <class T>
std::unique_ptr<CQDCAnimBase> Make()
{
    return std::make_unique<T>();
}

// The kind numbers are written out here instead of being taken from constants, so renumbering a
// kind makes the test fail.
const ClassCase kClasses[] = {
    {"Creature", 11, Make<CQDCAnimCreature>, false}, {"Head", 1, Make<CQDCAnimHead>, true},
    {"Hands", 2, Make<CQDCAnimHands>, false},        {"HeadHands", 3, Make<CQDCAnimHeadHands>, true},
    {"PartBased", 4, Make<CQDCAnimPartBased>, true},
};

class CreatureModelClasses : public CreatureModelTest, public ::testing::WithParamInterface<ClassCase> {};

// Each class tells the creature its kind; every class refuses the ids between the body parts and
// the cloak, and keeps tail, wings and cloak (and the head) on their nodes of a new body.
TEST_P(CreatureModelClasses, KnowsItsKindRefusesUnknownPartsAndKeepsItsSubObjectsOnANewBody)
{
    const ClassCase& r_case = GetParam();
    // The fixture's list owns the model; l_pModel just borrows it for the length of the test.
    m_models.push_back(r_case.m_make());
    CQDCAnimBase* l_pModel = m_models.back().get();
    EXPECT_EQ(l_pModel->m_nModelKind, r_case.m_nKind);
    // A load request of the kind makes a model of the same class.
    const std::unique_ptr<CQDCAnimBase> l_pOfKind = NewCreatureModel(r_case.m_nKind);
    ASSERT_NE(l_pOfKind, nullptr);
    // Applied to the objects and not to the pointers, typeid gives the class that was really made.
    // A base or derived class in its place would not pass.
    EXPECT_EQ(typeid(*l_pOfKind), typeid(*l_pModel));
    ASSERT_EQ(l_pModel->LoadModel(CResRef("qdc_skel"), kBody), 1);
    // The body is loaded by now, so these refusals come from the part id and not from the lack of
    // a model.
    for (uint8_t l_nPart : {uint8_t{19}, uint8_t{100}, uint8_t{242}}) {
        EXPECT_EQ(l_pModel->LoadModel(CResRef("qdc_robe"), l_nPart), 0) << int{l_nPart};
        EXPECT_EQ(l_pModel->GetPartObject(l_nPart), nullptr) << int{l_nPart};
        EXPECT_EQ(l_pModel->SetPartTextureColors(l_nPart, CResRef(), CResRef("pal"), 0, nullptr, 0, 1), 0);
        EXPECT_EQ(l_pModel->ReplacePartTexture(l_nPart, CResRef("a"), CResRef("b"), 1), 0);
    }
    // Counted with the first body loaded and no sub-objects. Swapping one body for another cancels
    // out, so the final count may rise just by the sub-objects: 4 for a class with a head, 3 for
    // one without.
    const int32_t l_nLive = Gob::CountLive();

    ASSERT_EQ(l_pModel->LoadModel(CResRef("qdc_tail"), kTail), 1);
    ASSERT_EQ(l_pModel->LoadModel(CResRef("qdc_wings"), kWings), 1);
    ASSERT_EQ(l_pModel->LoadModel(CResRef("qdc_cloak"), kCloak), 1);
    EXPECT_EQ(l_pModel->LoadModel(CResRef("qdc_head"), kHead), r_case.m_bHasHead ? 1 : 0);
    // A failed load must not cost the creature the tail it already has; the loop below still
    // expects one on the new body.
    EXPECT_EQ(l_pModel->LoadModel(CResRef("qdc_missing"), kTail), 0);
    ASSERT_EQ(l_pModel->LoadModel(CResRef("qdc_skel2"), kBody), 1);
    Gob* l_pBody = l_pModel->GetPartObject(kBody);
    ASSERT_NE(l_pBody, nullptr);
    EXPECT_STREQ(l_pBody->GetModelName(), "qdc_skel2");
    struct Expected {
        uint8_t m_nPart;
        const char* m_pNode;
    };
    // The tail and the wings hang on nodes of their own name, but the cloak hangs on "root" and
    // the head on "head_g".
    std::vector<Expected> l_expected = {{kTail, "tail"}, {kWings, "wings"}, {kCloak, "root"}};
    if (r_case.m_bHasHead) {
        l_expected.push_back({kHead, "head_g"});
    }
    for (const Expected& r_expected : l_expected) {
        Gob* l_pObject = l_pModel->GetPartObject(r_expected.m_nPart);
        ASSERT_NE(l_pObject, nullptr) << int{r_expected.m_nPart};
        // Parent and node are compared by address within the new body. A sub-object still tied to
        // the node of the same name in the old body would fail here.
        EXPECT_EQ(HangingOf(l_pObject).m_pParent, l_pBody) << r_expected.m_pNode;
        EXPECT_EQ(HangingOf(l_pObject).m_pNode, l_pBody->FindPart(r_expected.m_pNode)) << r_expected.m_pNode;
    }
    // The old body went; the failed tail load left nothing behind.
    EXPECT_EQ(Gob::CountLive(), l_nLive + static_cast<int32_t>(l_expected.size()));

    l_pModel->UnloadModelPart(kTail);
    EXPECT_EQ(l_pModel->GetPartObject(kTail), nullptr);
    EXPECT_NE(l_pModel->GetPartObject(kWings), nullptr);
}

TEST(CreatureModelKinds, ThePlainKindIsTheBaseAndKindsOfOtherObjectsMakeNoCreatureModel)
{
    const std::unique_ptr<CQDCAnimBase> l_pPlain = NewCreatureModel(CQDCAnimBase::kModelPlain);
    ASSERT_NE(l_pPlain, nullptr);
    EXPECT_EQ(typeid(*l_pPlain), typeid(CQDCAnimBase));
    // These lie around the accepted numbers 0 to 4 and 11 or far from them. The answer is null and
    // not a plain model, so a caller has to check it.
    for (uint8_t l_nKind : {uint8_t{5}, uint8_t{10}, uint8_t{12}, uint8_t{255}}) {
        EXPECT_EQ(NewCreatureModel(l_nKind), nullptr) << int{l_nKind};
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, CreatureModelClasses, ::testing::ValuesIn(kClasses),
                         [](const ::testing::TestParamInfo<ClassCase>& a_info) { return a_info.param.m_pName; });

class CreatureModelAnimation : public CreatureModelTest {};

// Tail and wings play the body's animation by name, forwards, and "default" when they lack it;
// only the body plays the reversed ids backwards.
TEST_F(CreatureModelAnimation, TailAndWingsPlayTheNameForwardsOrDefaultWhileTheBodyMayPlayItBackwards)
{
    struct Case {
        const char* m_pWhat;
        uint16_t m_nAnimation;
        float m_fSpeed;
        float m_fBodySpeed;
    };
    // Ids 2 and 3 are the same walk, with 3 reversed. Id 3 at speed 0.5 runs the body at -0.5 and
    // the wings at 0.5. A speed of 0 is taken as normal speed, so id 2 at 0 runs at 1.
    const Case l_cases[] = {
        {"walk", 2, 1.0f, 1.0f},
        {"walk backwards", 3, 1.0f, -1.0f},
        {"walk at speed 0", 2, 0.0f, 1.0f},
        {"slow walk backwards", 3, 0.5f, -0.5f},
    };
    for (const Case& r_case : l_cases) {
        // A new model for each case, so an animation started by an earlier case cannot satisfy the
        // checks.
        CQDCAnimCreature* l_pModel = MakeCreature<CQDCAnimCreature>();
        ASSERT_EQ(l_pModel->LoadModel(CResRef("qdc_tail"), kTail), 1);
        ASSERT_EQ(l_pModel->LoadModel(CResRef("qdc_wings"), kWings), 1);
        ASSERT_EQ(l_pModel->LoadModel(CResRef("qdc_cloak"), kCloak), 1);
        ASSERT_EQ(l_pModel->PlayAnimation(r_case.m_nAnimation, r_case.m_fSpeed, 0, 0.0f), 1) << r_case.m_pWhat;
        AnimRun* l_pBody = RunOf(l_pModel->GetPartObject(kBody), "walk");
        AnimRun* l_pWings = RunOf(l_pModel->GetPartObject(kWings), "walk");
        // The tail model has no "walk", so its run is looked up under "default", while the wings
        // have the animation and are looked up by its name.
        AnimRun* l_pTail = RunOf(l_pModel->GetPartObject(kTail), "default");
        ASSERT_NE(l_pBody, nullptr) << r_case.m_pWhat;
        ASSERT_NE(l_pWings, nullptr) << r_case.m_pWhat;
        ASSERT_NE(l_pTail, nullptr) << r_case.m_pWhat;
        EXPECT_FLOAT_EQ(l_pBody->m_fSpeed, r_case.m_fBodySpeed) << r_case.m_pWhat;
        // Repeats the rule for sub-objects: 0 becomes 1, any other speed is used as given, and the
        // sign is not turned for a reversed id.
        const float l_fForwards = r_case.m_fSpeed == 0.0f ? 1.0f : r_case.m_fSpeed;
        EXPECT_FLOAT_EQ(l_pWings->m_fSpeed, l_fForwards) << r_case.m_pWhat;
        EXPECT_FLOAT_EQ(l_pTail->m_fSpeed, l_fForwards) << r_case.m_pWhat;
        // The simple kind's cloak does not follow the body.
        EXPECT_EQ(RunOf(l_pModel->GetPartObject(kCloak), "walk"), nullptr) << r_case.m_pWhat;
    }
}

TEST_F(CreatureModelAnimation, OnePartPlaysAloneAndAnswersWhetherItHadTheAnimation)
{
    CQDCAnimCreature* l_pModel = MakeCreature<CQDCAnimCreature>();
    ASSERT_EQ(l_pModel->LoadModel(CResRef("qdc_tail"), kTail), 1);
    ASSERT_EQ(l_pModel->LoadModel(CResRef("qdc_wings"), kWings), 1);
    // The answer 0 does not mean that nothing moves. The tail lacks the walk, so it plays
    // "default" and still reports that the requested animation was not there.
    EXPECT_EQ(l_pModel->PlayPartAnimation(kTail, 2, 1.0f, 0, 0.0f), 0);
    EXPECT_NE(RunOf(l_pModel->GetPartObject(kTail), "default"), nullptr);
    EXPECT_EQ(l_pModel->PlayPartAnimation(kWings, 2, 1.0f, 0, 0.0f), 1);
    // A request for the wings leaves the body still, and the body's run below does not spread to
    // the wings either. Only PlayAnimation() starts them together.
    EXPECT_EQ(RunOf(l_pModel->GetPartObject(kBody), "walk"), nullptr);
    EXPECT_EQ(l_pModel->PlayPartAnimation(kBody, 4, 1.0f, 0, 0.0f), 1);
    EXPECT_NE(RunOf(l_pModel->GetPartObject(kBody), "run"), nullptr);
    EXPECT_EQ(RunOf(l_pModel->GetPartObject(kWings), "run"), nullptr);
    // No cloak was loaded, so there is no object to play on. Part 7 is no object of this kind at
    // all, and both answer 0.
    EXPECT_EQ(l_pModel->PlayPartAnimation(kCloak, 2, 1.0f, 0, 0.0f), 0);
    EXPECT_EQ(l_pModel->PlayPartAnimation(7, 2, 1.0f, 0, 0.0f), 0);
}

// Only a request for the cloak's own part plays the cloak, at the caller's speed as it stands; a
// part the simple kind has not (the head) plays nothing.
TEST_F(CreatureModelAnimation, TheCloakPlaysOnlyByItsPartAtTheCallersSpeed)
{
    CQDCCreatureModel* l_pModel = MakeCreature<CQDCCreatureModel>();
    // The body has the walk, but a request for an absent cloak is not passed on to it.
    EXPECT_EQ(l_pModel->PlayPartAnimation(kCloak, 2, 1.0f, 0, 0.0f), 0);
    ASSERT_EQ(l_pModel->LoadModel(CResRef("qdc_cloak"), kCloak), 1);
    ASSERT_EQ(l_pModel->LoadModel(CResRef("qdc_wings"), kWings), 1);
    Gob* l_pCloak = l_pModel->GetPartObject(kCloak);
    ASSERT_EQ(l_pModel->PlayAnimation(2, 1.0f, 0, 0.0f), 1);
    EXPECT_EQ(RunOf(l_pCloak, "walk"), nullptr);

    // The speed is passed on as it is: the cloak's run stands at 0, where PlayAnimation() would
    // have turned a 0 into 1.
    EXPECT_EQ(l_pModel->PlayPartAnimation(kCloak, 2, 0.0f, 0, 0.0f), 1);
    AnimRun* l_pRun = RunOf(l_pCloak, "walk");
    ASSERT_NE(l_pRun, nullptr);
    EXPECT_EQ(l_pRun->m_fSpeed, 0.0f);
    // The head is no part of the simple kind: nothing plays, not even the body.
    EXPECT_EQ(l_pModel->PlayPartAnimation(kHead, 4, 1.0f, 0, 0.0f), 0);
    EXPECT_EQ(RunOf(l_pModel->GetPartObject(kBody), "run"), nullptr);
}

// Each of the six switches of the simple kind reaches every sub-object it has and the body; with
// only wings loaded the missing tail and cloak are skipped.
TEST_F(CreatureModelAnimation, TheSwitchesReachTheWingsAndTheBodyWhenOnlyWingsAreLoaded)
{
    // Pairs a switch with the value it changes on an engine object, so the same step can be read
    // back from the wings and from the body.
    struct Step {
        const char* m_pWhat;
        std::function<void(CQDCAnimBase&)> m_switch;
        std::function<int(Gob*)> m_read;
        int m_nExpected;
    };
    // The steps come in pairs that set opposite values on one shared model. A switch that did
    // nothing would leave the value of its partner behind, so the second step of each pair cannot
    // pass by accident.
    const Step l_steps[] = {
        {"shadows off", [](CQDCAnimBase& r_model) { r_model.DisableShadowCasting(); },
         [](Gob* a_pObject) { return int{a_pObject->CastsShadow()}; }, 0},
        {"shadows on", [](CQDCAnimBase& r_model) { r_model.EnableShadowCasting(); },
         [](Gob* a_pObject) { return int{a_pObject->CastsShadow()}; }, 1},
        {"keep animating", [](CQDCAnimBase& r_model) { r_model.SetEngineFlagOne(); },
         [](Gob* a_pObject) { return int{a_pObject->GetAnimateAlways()}; }, 1},
        {"follow the scene", [](CQDCAnimBase& r_model) { r_model.ClearEngineFlagOne(); },
         [](Gob* a_pObject) { return int{a_pObject->GetAnimateAlways()}; }, 0},
        {"second flag off", [](CQDCAnimBase& r_model) { r_model.ClearEngineFlagTwo(); },
         [](Gob* a_pObject) { return int{a_pObject->m_nHighlight}; }, 0},
        {"second flag on", [](CQDCAnimBase& r_model) { r_model.SetEngineFlagTwo(); },
         [](Gob* a_pObject) { return int{a_pObject->m_nHighlight}; }, 1},
    };
    CQDCCreatureModel* l_pModel = MakeCreature<CQDCCreatureModel>();
    ASSERT_EQ(l_pModel->LoadModel(CResRef("qdc_wings"), kWings), 1);
    for (const Step& r_step : l_steps) {
        r_step.m_switch(*l_pModel);
        EXPECT_EQ(r_step.m_read(l_pModel->GetPartObject(kWings)), r_step.m_nExpected) << r_step.m_pWhat;
        EXPECT_EQ(r_step.m_read(l_pModel->GetPartObject(kBody)), r_step.m_nExpected) << r_step.m_pWhat;
        // The switches skip parts that are not loaded and must not create them either.
        EXPECT_EQ(l_pModel->GetPartObject(kTail), nullptr);
        EXPECT_EQ(l_pModel->GetPartObject(kCloak), nullptr);
    }
}

class CreatureModelLooks : public CreatureModelTest {};

// All ten values differ, so applying them from the wrong position shows. The test below reads back
// index 3, which is 0x0304.
const uint16_t kEntries[10] = {0x0001, 0x0102, 0x0203, 0x0304, 0x0405, 0x0506, 0x0607, 0x0708, 0x0809, 0x090a};

// A cloak counts as palette-coloured whatever replaced its texture; a tail whose name has no
// palette texture gets its own texture back; one part's colours reach that object alone.
TEST_F(CreatureModelLooks, ReapplyingGivesTheCloakItsColoursAgainAndTheTailItsOwnTexture)
{
    CQDCAnimHead* l_pModel = MakeCreature<CQDCAnimHead>();
    ASSERT_EQ(l_pModel->LoadModel(CResRef("qdc_tail"), kTail), 1);
    ASSERT_EQ(l_pModel->LoadModel(CResRef("qdc_cloak"), kCloak), 1);
    ASSERT_EQ(l_pModel->LoadModel(CResRef("qdc_head"), kHead), 1);
    ASSERT_EQ(l_pModel->LoadModel(CResRef("qdc_wings"), kWings), 1);
    // The index here is the class's own kTail, a position in m_aTextureMemory, not the part id
    // kTail defined at the top of these tests. Right after loading, the tail has no known colours
    // while the wings do.
    EXPECT_EQ(l_pModel->m_aTextureMemory[CQDCAnimCreature::kTail].m_bColorsKnown, 0);
    EXPECT_EQ(l_pModel->m_aTextureMemory[CQDCAnimCreature::kWings].m_bColorsKnown, 1);
    Gob* l_pCloak = l_pModel->GetPartObject(kCloak);
    Gob* l_pTail = l_pModel->GetPartObject(kTail);
    Gob* l_pHead = l_pModel->GetPartObject(kHead);

    ASSERT_EQ(l_pModel->SetPartTextureColors(kCloak, CResRef(), CResRef("Cloak_Pal"), 10, kEntries, 0, 1), 1);
    EXPECT_EQ(MeshTextureName(l_pCloak, "qdc_cloak_m"), "cloak_pal");
    EXPECT_EQ(MeshTextureName(l_pTail, "qdc_tail_m"), "tailtex");
    EXPECT_EQ(MeshTextureName(l_pHead, "qdc_head_m"), "headtex");
    // The body's colours reach the body alone.
    ASSERT_EQ(l_pModel->SetPartTextureColors(kBody, CResRef(), CResRef("Body_Pal"), 10, kEntries, 0, 1), 1);
    // The body's texture memory lives in the fields of the base class, while that of each
    // sub-object lives in m_aTextureMemory. Colouring the body therefore leaves "cloak_pal"
    // remembered for the cloak.
    EXPECT_EQ(l_pModel->m_cRememberedTexture, "body_pal");
    EXPECT_EQ(l_pModel->m_bPaletteRemembered, 1);
    EXPECT_EQ(MeshTextureName(l_pCloak, "qdc_cloak_m"), "cloak_pal");
    EXPECT_EQ(MeshTextureName(l_pTail, "qdc_tail_m"), "tailtex");
    EXPECT_EQ(l_pModel->m_aTextureMemory[CQDCAnimCreature::kCloak].m_cTexture, "cloak_pal");

    // Unlike the calls for one part, this reaches the cloak, the tail and the head together, which
    // gives the reapply below something to undo on each of them.
    ASSERT_EQ(l_pModel->ReplaceTexture(CResRef(), CResRef("stone"), 1), 1);
    EXPECT_EQ(MeshTextureName(l_pCloak, "qdc_cloak_m"), "stone");
    EXPECT_EQ(MeshTextureName(l_pTail, "qdc_tail_m"), "stone");
    EXPECT_EQ(MeshTextureName(l_pHead, "qdc_head_m"), "stone");
    ASSERT_EQ(l_pModel->ReapplyTextures(), 1);
    CLumTextureBasic* l_pCloakTexture = MeshTexture(l_pCloak, "qdc_cloak_m");
    ASSERT_NE(l_pCloakTexture, nullptr);
    // The cloak keeps the remembered replacement as its texture and gets all ten of its colours on
    // top. The tail and the head have no colours to put back, so they return to the textures of
    // their own models.
    EXPECT_EQ(std::string(l_pCloakTexture->GetSourceName()), "stone");
    ASSERT_EQ(l_pCloakTexture->m_nPaletteCount, 10);
    EXPECT_EQ(l_pCloakTexture->m_pPaletteSelection[3], 0x0304);
    EXPECT_EQ(MeshTextureName(l_pTail, "qdc_tail_m"), "tailtex");
    EXPECT_EQ(MeshTextureName(l_pHead, "qdc_head_m"), "headtex");
}

// Switching shadow casting off for a full-kind creature reaches the body only; the simple kind
// switches its sub-objects as well.
TEST_F(CreatureModelLooks, ShadowCastingOfTheFullKindReachesOnlyTheBody)
{
    CQDCAnimHands* l_pFull = MakeCreature<CQDCAnimHands>();
    CQDCAnimCreature* l_pSimple = MakeCreature<CQDCAnimCreature>();
    // The casts give both pointers one type, which the braced list needs, and the loop then
    // reaches each class through the virtual functions of the base.
    for (CQDCAnimBase* l_pModel : {static_cast<CQDCAnimBase*>(l_pFull), static_cast<CQDCAnimBase*>(l_pSimple)}) {
        ASSERT_EQ(l_pModel->LoadModel(CResRef("qdc_tail"), kTail), 1);
        ASSERT_EQ(l_pModel->LoadModel(CResRef("qdc_cloak"), kCloak), 1);
        l_pModel->DisableShadowCasting();
        EXPECT_EQ(l_pModel->GetPartObject(kBody)->CastsShadow(), 0);
    }
    EXPECT_EQ(l_pFull->GetPartObject(kTail)->CastsShadow(), 1);
    EXPECT_EQ(l_pFull->GetPartObject(kCloak)->CastsShadow(), 1);
    EXPECT_EQ(l_pSimple->GetPartObject(kTail)->CastsShadow(), 0);
    EXPECT_EQ(l_pSimple->GetPartObject(kCloak)->CastsShadow(), 0);
}

// The head keeps its own environment map when the head-and-hands model restores the maps.
TEST_F(CreatureModelLooks, EnvironmentMapsAreRememberedPerObjectAndTheHeadHandsModelLeavesTheHeadsAlone)
{
    ASSERT_TRUE(m_install.WriteFile("shiny.tga", qdv::test::TargaImage(1, 1, 4, {10, 20, 30, 255})));
    CQDCAnimHeadHands* l_pModel = MakeCreature<CQDCAnimHeadHands>();
    ASSERT_EQ(l_pModel->LoadModel(CResRef("qdc_tail"), kTail), 1);
    ASSERT_EQ(l_pModel->LoadModel(CResRef("qdc_head"), kHead), 1);
    // Sets and remembers the map for the whole creature. The next call then switches it off and
    // remembers that for the tail alone, so body and tail hold different memories when the restore
    // comes.
    ASSERT_EQ(l_pModel->SetEnvironmentMap(1, 1, CResRef("Shiny")), 1);
    ASSERT_EQ(l_pModel->SetPartEnvironmentMap(kTail, 0, 1, CResRef("shiny")), 1);
    EXPECT_EQ(l_pModel->GetPartObject(kTail)->m_environmentMap.Get(), nullptr);
    // Takes the map off everywhere without remembering it, so what the restore does to each object
    // can be seen from a bare start.
    ASSERT_EQ(l_pModel->SetEnvironmentMap(0, 0, CResRef()), 1);
    EXPECT_EQ(l_pModel->GetPartObject(kHead)->m_environmentMap.Get(), nullptr);
    // The body gets its map back. The tail stays bare because "off" was remembered for it, and the
    // head stays bare because this class's restore passes it by, leaving it as the call before
    // left it.
    ASSERT_EQ(l_pModel->RestoreEnvironmentMap(), 1);
    EXPECT_NE(l_pModel->GetPartObject(kBody)->m_environmentMap.Get(), nullptr);
    EXPECT_EQ(l_pModel->GetPartObject(kTail)->m_environmentMap.Get(), nullptr);
    EXPECT_EQ(l_pModel->GetPartObject(kHead)->m_environmentMap.Get(), nullptr);
    // No wings are loaded, so there is no object to take the map and the answer is 0.
    EXPECT_EQ(l_pModel->SetPartEnvironmentMap(kWings, 1, 1, CResRef("shiny")), 0);
}

}  // namespace qdcanimcreature_test
