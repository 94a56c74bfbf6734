// Client projectiles at and after their impact, run by the AI list under the world clock: what they
// stick in by kind, the struck creature's reaction, the sounds, the linger and the removal, and
// the impact node a door, a placeable or a creature gives.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "clientapp/clientsound.h"
#include "clientvisuals/qdcprojectile.h"
#include "clientworld/qdcdoor.h"
#include "clientworld/qdcitem.h"
#include "clientworld/qdcplaceable.h"
#include "gamerules/qdbaseitem.h"
#include "visualeffectfixture.h"

namespace qdv::test {
namespace qdcprojectile_impact_test {

// Flies client projectiles at a goblin in simulated time and checks what the impact leaves behind.
// Shoot builds a projectile and hands it to the area, Frames advances the clock and runs the AI
// list, and the tests then read the projectile, the goblin and the sound log. The target has to
// exist before the shot, because the impact node is settled when the target is set. A removed
// projectile leaves its pointer dangling, so the tests note its id first and ask the object array
// about that. A second, parameterised suite sets targets without any flight and compares the node
// names.
constexpr uint32_t kGoblin = 0x80000300u;
constexpr uint32_t kShield = 0x80000301u;
constexpr uint32_t kLeftHand = 32;
// Index into the rules' base item array; GiveShield rewrites the model type of this entry, which
// decides whether the item counts as a shield.
constexpr uint8_t kShieldBaseItem = 4;

class ProjectileImpact : public VisualEffectTest {
protected:
    ProjectileImpact()
    {
        LoadRules({});
        EXPECT_TRUE(m_install.WriteFile("qd_arrow.mdl",
                                        EffectModelText("qd_arrow", {{"root", "0 0 0"}},
                                                        {{"default", 1.0f}, {"travel01", 1.0f}, {"impact01", 0.5f}})));
        // The shield has two nodes an arrow may stick at, so the shield test accepts either name.
        EXPECT_TRUE(m_install.WriteFile(
            "qd_shield.mdl",
            EffectModelText("qd_shield", {{"imp_shield_1", "0 0.2 0"}, {"imp_shield_2", "0 -0.2 0"}}, {})));
        // PlayedOnce counts over the whole log, so each test has to begin with an empty one.
        ClearPlayedClientSounds();
    }
    ~ProjectileImpact() override
    {
        // Arrows the area still owns are released before the shields they can be stuck in.
        Area()->ReleaseProjectiles();
        m_items.clear();
    }

    // An arrow of the kind flying 500 ms from (0, 0, 1) along +x at the goblin, kept by the area.
    CQDCProjectile* Shoot(uint8_t a_nKind, uint32_t a_nLingerMs, bool a_bModel = true)
    {
        auto l_pArrow = std::make_unique<CQDCProjectile>();
        // Ownership moves to the area below; this plain pointer is good only until the projectile
        // is removed.
        CQDCProjectile* l_pKept = l_pArrow.get();
        if (a_bModel) {
            EXPECT_EQ(l_pArrow->LoadModel(CResRef("qd_arrow"), CQDCObject::kWholeModel), 1);
        }
        l_pArrow->SetPosition(Vector{0.0f, 0.0f, 1.0f});
        l_pArrow->SetOrientation(Vector{1.0f, 0.0f, 0.0f});
        l_pArrow->m_nImpactMode = a_nKind;
        l_pArrow->m_nLingerTime = a_nLingerMs;
        // At 100 ms a frame the impact falls in the fifth frame, which is why the tests run
        // Frames(100, 5).
        l_pArrow->SetFlightTime(500);
        l_pArrow->StartAnimation(CQDCProjectile::kAnimationTravel);
        // The goblin must be in the object array by now. With no node asked a creature gives
        // "impact", while a missing object would keep the name asked, here an empty one.
        l_pArrow->SetTarget(kGoblin, CTavString());
        l_pArrow->SetPathKind(1);
        Area()->AddProjectile(std::move(l_pArrow), 0);
        return l_pKept;
    }
    // The clock moves on and the AI list runs every listed object once, a_nFrames times.
    void Frames(uint32_t a_nMs, int a_nFrames = 1)
    {
        for (int i = 0; i < a_nFrames; ++i) {
            // The clock moves before the update, so the n-th update sees n times a_nMs gone by;
            // the other way round each impact and removal would come a frame late.
            Advance(a_nMs);
            AIList().UpdateObjects();
        }
    }
    // Looks the object up by id, so it can be asked after the projectile is gone.
    bool Exists(uint32_t a_oid) { return App().GetGameObject(a_oid) != nullptr; }
    CQDCCreature* Goblin()
    {
        CQDCCreature* l_pGoblin = MakeCreature(kGoblin);
        l_pGoblin->SetPosition(Vector{10.0f, 0.0f, 0.0f});
        return l_pGoblin;
    }
    // A left-hand item on the goblin of the model type, with the shield model.
    void GiveShield(CQDCCreature& r_goblin, uint8_t a_nModelType)
    {
        g_pRules->m_pBaseItemArray->m_pBaseItems[kShieldBaseItem].m_nModelType = a_nModelType;
        // m_items owns the item and the object array is handed only the plain pointer, so the item
        // must stay here as long as it is in use.
        m_items.push_back(std::make_unique<CQDCItem>(kShield, kShieldBaseItem));
        // A failed ASSERT leaves only this helper; the test that called it runs on.
        ASSERT_EQ(App().AddClientObject(m_items.back().get()), 0);
        ASSERT_EQ(m_items.back()->LoadModel(CResRef("qd_shield"), CQDCObject::kWholeModel), 1);
        m_items.back()->SetPosition(r_goblin.GetPosition());
        r_goblin.SetItemInSlot(kLeftHand, kShield);
    }
    bool PlayedOnce(const char* a_pSound)
    {
        int l_nCount = 0;
        for (const CQDCPlayedSound& r_sound : GetPlayedClientSounds()) {
            // Looping entries are left out, so a spell whose flight loop and impact share one name
            // still counts as one.
            l_nCount += r_sound.m_cName == CResRef(a_pSound) && r_sound.m_nGroup == 12 && r_sound.m_bLooping == 0;
        }
        return l_nCount == 1;
    }

    std::vector<std::unique_ptr<CQDCItem>> m_items;
};

TEST_F(ProjectileImpact, AnArrowSticksAtTheImpactNodeForItsLingerPointingAlongItsFlight)
{
    CQDCCreature* l_pGoblin = Goblin();
    CQDCProjectile* l_pArrow = Shoot(CQDCProjectile::kSticksInTarget, 8000);
    const uint32_t l_oidArrow = l_pArrow->m_idSelf;
    ASSERT_TRUE(Exists(l_oidArrow));
    // 5 x 100 ms is the whole flight of 500 ms.
    Frames(100, 5);
    EXPECT_EQ(l_pArrow->m_bImpact, 1);
    EXPECT_EQ(l_pArrow->GetAnimation(), CQDCProjectile::kAnimationImpact);
    EXPECT_STREQ(static_cast<CQDCProjectileModel*>(l_pArrow->GetAnimBase())->m_sPlayedAnimation.CStr(), "impact01");
    EXPECT_STREQ(l_pArrow->m_sStuckAt.CStr(), "impact");
    Gob* l_pOwn = l_pArrow->GetPartObject(CQDCObject::kWholeModel);
    ASSERT_NE(l_pOwn, nullptr);
    EXPECT_NE(l_pOwn->GetAttachBehavior(-1), nullptr);
    Vector l_vNode{0.0f, 0.0f, 0.0f};
    Quaternion l_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    ASSERT_EQ(l_pGoblin->GetPartObject(CQDCObject::kWholeModel)->GetPartWorldTransform("impact", &l_vNode, &l_rotation),
              1);
    // The arrow's own object must stand where the goblin's "impact" node is in the world, not at
    // the goblin's origin.
    EXPECT_NEAR(l_pOwn->GetPosition().x, l_vNode.x, 1e-4f);
    EXPECT_NEAR(l_pOwn->GetPosition().z, l_vNode.z, 1e-4f);
    // It lingers 8000 ms, then leaves the area and the object array.
    Frames(100, 79);
    EXPECT_TRUE(Exists(l_oidArrow));
    Frames(100);
    EXPECT_FALSE(Exists(l_oidArrow));
    EXPECT_TRUE(Area()->m_aProjectiles.empty());
    EXPECT_EQ(AIList().HasObject(l_oidArrow), 0);
}

TEST_F(ProjectileImpact, AStrikingArrowDoesNotStickAndTheCreatureReactsOnce)
{
    CQDCCreature* l_pGoblin = Goblin();
    CQDCProjectile* l_pArrow = Shoot(CQDCProjectile::kStrikes, 1);
    l_pArrow->SetHitReaction(1, 1, 7);
    const uint32_t l_oidArrow = l_pArrow->m_idSelf;
    // A linger of 1 ms still lets the arrow outlive the impact frame, so its fields can be read
    // below; the next frame removes it.
    Frames(100, 5);
    EXPECT_TRUE(l_pArrow->m_sStuckAt.IsEmpty());
    EXPECT_EQ(l_pArrow->GetPartObject(CQDCObject::kWholeModel)->GetAttachBehavior(-1), nullptr);
    ASSERT_EQ(l_pGoblin->m_aImpactVisualNodes.size(), 1u);
    EXPECT_STREQ(l_pGoblin->m_aImpactVisualNodes[0].CStr(), "impact");
    // The hit flag is down once the creature has reacted, and the count of nodes stays at 1
    // through the frame that follows.
    EXPECT_EQ(l_pArrow->m_bHit, 0);
    Frames(100);
    EXPECT_FALSE(Exists(l_oidArrow));
    EXPECT_EQ(l_pGoblin->m_aImpactVisualNodes.size(), 1u);
}

TEST_F(ProjectileImpact, AShieldBlockSticksInTheShieldOnlyWhenTheLeftHandHoldsOne)
{
    // Item, slot and model are the same in both rounds and only the model type differs: 7 takes
    // the arrow, 2 does not, although the "imp_shield" nodes are there both times.
    for (const uint8_t l_nModelType : {uint8_t{7}, uint8_t{2}}) {
        // Both rounds use the same ids, so the first round's goblin, shield and arrow go before
        // new ones are made.
        m_objects.clear();
        m_items.clear();
        Area()->ReleaseProjectiles();
        CQDCCreature* l_pGoblin = Goblin();
        GiveShield(*l_pGoblin, l_nModelType);
        CQDCProjectile* l_pArrow = Shoot(CQDCProjectile::kSticksInShield, 8000);
        Frames(100, 5);
        ASSERT_EQ(l_pArrow->m_bImpact, 1);
        if (l_nModelType == 7) {
            const std::string l_sNode = l_pArrow->m_sStuckAt.CStr();
            EXPECT_TRUE(l_sNode == "imp_shield_1" || l_sNode == "imp_shield_2") << l_sNode;
            EXPECT_NE(l_pArrow->GetPartObject(CQDCObject::kWholeModel)->GetAttachBehavior(-1), nullptr);
        } else {
            EXPECT_TRUE(l_pArrow->m_sStuckAt.IsEmpty());
            EXPECT_EQ(l_pArrow->GetPartObject(CQDCObject::kWholeModel)->GetAttachBehavior(-1), nullptr);
        }
    }
}

TEST_F(ProjectileImpact, ACreatureThatTakesNoMoreStickingLetsTheArrowGoAtOnce)
{
    CQDCCreature* l_pGoblin = Goblin();
    // This one entry makes the goblin refuse the arrow, though its kind would stick.
    l_pGoblin->m_anImpactState[5] = 1;
    CQDCProjectile* l_pArrow = Shoot(CQDCProjectile::kSticksInTarget, 8000);
    const uint32_t l_oidArrow = l_pArrow->m_idSelf;
    Frames(100, 5);
    EXPECT_TRUE(l_pArrow->m_sStuckAt.IsEmpty());
    // The refusal cuts the linger from 8000 to 0, so one more frame removes the arrow instead of
    // eighty.
    EXPECT_EQ(l_pArrow->m_nLingerTime, 0u);
    Frames(100);
    EXPECT_FALSE(Exists(l_oidArrow));
}

TEST_F(ProjectileImpact, SoundsOfTheFlightAndTheCowsSpell)
{
    Goblin();
    // The spell's projectile sound loops on the way and plays once at the impact.
    CQDCProjectile* l_pMissile = Shoot(CQDCProjectile::kStrikes, 1);
    l_pMissile->SetSpell(2);
    Frames(100);
    ASSERT_FALSE(GetPlayedClientSounds().empty());
    const CQDCPlayedSound& r_loop = GetPlayedClientSounds().back();
    EXPECT_STREQ(r_loop.m_cName.GetResRefStr().CStr(), "qdps_missile");
    EXPECT_EQ(r_loop.m_bLooping, 1);
    EXPECT_EQ(r_loop.m_nGroup, 12);
    EXPECT_NE(l_pMissile->m_pFlightSound, nullptr);
    // 100 + 400 ms completes the flight: the loop is dropped and the same sound is played once
    // without looping.
    Frames(100, 4);
    EXPECT_EQ(l_pMissile->m_pFlightSound, nullptr);
    EXPECT_TRUE(PlayedOnce("qdps_missile"));
    Frames(100);

    CQDCProjectile* l_pCow = Shoot(CQDCProjectile::kStrikes, 1);
    l_pCow->SetSpell(CQDCProjectile::kCowSpell);
    Frames(100, 5);
    // The missile's entries are still in the log, but the name keeps them out of this count.
    EXPECT_TRUE(PlayedOnce("c_cow_dead"));
}

TEST_F(ProjectileImpact, AProjectileWithoutAModelStillFliesAndHits)
{
    CQDCCreature* l_pGoblin = Goblin();
    CQDCProjectile* l_pBolt = Shoot(CQDCProjectile::kStrikes, 1, false);
    l_pBolt->SetHitReaction(1, 0, 3);
    const uint32_t l_oidBolt = l_pBolt->m_idSelf;
    // Without a model there is no animation to follow, so flight, hit and removal have to run on
    // the clock alone.
    EXPECT_EQ(l_pBolt->GetAnimBase(), nullptr);
    Frames(100, 5);
    EXPECT_EQ(l_pBolt->m_bImpact, 1);
    EXPECT_EQ(l_pGoblin->m_aImpactVisualNodes.size(), 1u);
    Frames(100);
    EXPECT_FALSE(Exists(l_oidBolt));
}

TEST_F(ProjectileImpact, ATargetGoneAtImpactLeavesTheArrowToLingerWhereItWasAimed)
{
    Goblin();
    CQDCProjectile* l_pArrow = Shoot(CQDCProjectile::kSticksInTarget, 300);
    const uint32_t l_oidArrow = l_pArrow->m_idSelf;
    Frames(100, 2);
    // The goblin goes after 200 of the 500 ms; the arrow must still finish at x 10, the place it
    // was aimed at.
    m_objects.clear();
    Frames(100, 3);
    EXPECT_EQ(l_pArrow->m_bImpact, 1);
    EXPECT_TRUE(l_pArrow->m_sStuckAt.IsEmpty());
    EXPECT_NEAR(l_pArrow->GetPosition().x, 10.0f, 1e-3f);
    // 200 of the 300 ms of linger have passed, so the arrow is still there; the third frame
    // completes them.
    Frames(100, 2);
    EXPECT_TRUE(Exists(l_oidArrow));
    Frames(100);
    EXPECT_FALSE(Exists(l_oidArrow));
}

// ---- The node the target gives ----

struct NodeCase {
    const char* name;
    // 0 a creature, 1 a door, 2 a placeable, 3 no object.
    int target;
    // Read for doors and placeables only; a placeable's name needs at least the four characters
    // that are cut off its front.
    const char* model;
    const char* asked;
    const char* impactNode;
};

// GoogleTest finds this by argument type and shows the case's name instead of its raw bytes.
void PrintTo(const NodeCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.name;
}

class ImpactNode : public VisualEffectTest, public ::testing::WithParamInterface<NodeCase> {};

TEST_P(ImpactNode, ComesFromTheTargetsKindAndModel)
{
    const NodeCase& c = GetParam();
    constexpr uint32_t kTarget = 0x80000400u;
    // The target is made before SetTarget looks it up; kind 3 makes nothing, so the id then
    // belongs to no object.
    if (c.target == 0) {
        Make<CQDCCreature>(kTarget);
    } else if (c.target == 1) {
        Make<CQDCDoor>(kTarget)->m_cModelName = CResRef(c.model);
    } else if (c.target == 2) {
        CQDCPlaceable* l_pPlaceable = Make<CQDCPlaceable>(kTarget);
        l_pPlaceable->m_cModelName = CResRef(c.model);
        // Skipping four characters turns "plc_chest1" into "chest1", from which the node
        // "chest1_impact" is made.
        l_pPlaceable->m_sModelTail = CTavString(c.model + 4);
    }
    CQDCProjectile l_projectile;
    l_projectile.SetTarget(kTarget, CTavString(c.asked));
    EXPECT_STREQ(l_projectile.m_sImpactNode.CStr(), c.impactNode);
    // The id is kept even when no object answers to it.
    EXPECT_EQ(l_projectile.m_oidTarget, kTarget);
}

// The door's node is its model name with "impc" added, so "gdr_wood" gives "gdr_woodimpc". For the
// placeable the "head" asked for gives way to the node from its own name, while a creature or a
// missing object keeps the name asked.
INSTANTIATE_TEST_SUITE_P(Cases, ImpactNode,
                         ::testing::Values(NodeCase{"CreatureTakesTheNodeAsked", 0, "", "head", "head"},
                                           NodeCase{"CreatureWithoutANodeAskedIsHitAtImpact", 0, "", "", "impact"},
                                           NodeCase{"DoorIsHitAtItsModelsImpc", 1, "gdr_wood", "", "gdr_woodimpc"},
                                           NodeCase{"PlaceableIsHitAtItsKeptNameAndImpact", 2, "plc_chest1", "head",
                                                    "chest1_impact"},
                                           NodeCase{"NoObjectKeepsTheNodeAsked", 3, "", "torso", "torso"}));

}  // namespace qdcprojectile_impact_test
}  // namespace qdv::test
