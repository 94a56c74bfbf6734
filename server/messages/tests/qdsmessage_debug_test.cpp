// Debug descriptions of objects (major 33) and the projectile and attack-list messages (major 34),
// each compared with its layout written out from the wire rules.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "senderfixture.h"
#include "serverstats/qdscombatround.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsfaction.h"
#include "serverworld/qdsitem.h"

namespace qdv::test::debug_test {

class DebugInfoTest : public SenderTest {
protected:
    ~DebugInfoTest() override
    {
        Server().m_pFactionManager = nullptr;
        m_items.clear();
    }
    CQDSItem* MakeItem(const char* a_pTag)
    {
        m_items.push_back(std::make_unique<CQDSItem>());
        m_items.back()->m_sTag = CTavString(a_pTag);
        return m_items.back().get();
    }
    std::unique_ptr<CQDSFactionManager> m_pFactions;
    std::vector<std::unique_ptr<CQDSItem>> m_items;
};

TEST_F(DebugInfoTest, CreatureListsItsEquippedSlotsByMaskWithTheirTags)
{
    CQDSCreature* l_pCreature = MakeCreature("Orc", "Brute", false);
    l_pCreature->m_sTag = CTavString("ORC");
    l_pCreature->m_pStats->m_nFactionId = 2;
    l_pCreature->m_pStats->m_fChallengeRating = 1.5f;
    // Without the faction nothing is sent.
    EXPECT_EQ(m_message.SendDebugCreature(kAnn, l_pCreature->m_idSelf), 0);
    EXPECT_TRUE(m_message.sent.empty());

    m_pFactions = std::make_unique<CQDSFactionManager>();
    m_pFactions->AddFaction(2, 1)->m_sName = CTavString("Hostile");
    Server().m_pFactionManager = m_pFactions.get();
    l_pCreature->m_pEquippedItems->EquipItem(1u << 4, MakeItem("SWORD"));
    l_pCreature->m_pEquippedItems->EquipItem(1u << 1, MakeItem("ARMOUR"));

    ExpectedWire l_body;
    l_body.Object(l_pCreature->m_idSelf).Text("ORC").Text("Hostile").Name("");
    l_body.U16(static_cast<uint16_t>(l_pCreature->GetCurrentHitPoints(0)))
        .U16(static_cast<uint16_t>(l_pCreature->GetMaxHitPoints(0)))
        .U16(static_cast<uint16_t>(l_pCreature->GetArmorClass()));
    l_body.I32(0).F32(1.5f).Text("");
    l_body.U32((1u << 1) | (1u << 4)).Text("ARMOUR").Text("SWORD");
    l_body.U32(0);
    EXPECT_NE(m_message.SendDebugCreature(kAnn, l_pCreature->m_idSelf), 0);
    ExpectOnly(kAnn, QD_MAJOR_DEBUG_INFO, 1, l_body);
}

TEST_F(DebugInfoTest, MissingObjectsSendNothing)
{
    const uint32_t l_oidNone = 0x12345;
    EXPECT_EQ(m_message.SendDebugItem(kAnn, l_oidNone), 0);
    EXPECT_EQ(m_message.SendDebugPlaceable(kAnn, l_oidNone), 0);
    EXPECT_EQ(m_message.SendDebugDoor(kAnn, l_oidNone), 0);
    EXPECT_EQ(m_message.SendDebugTrigger(kAnn, l_oidNone), 0);
    EXPECT_EQ(m_message.SendDebugArea(kAnn, l_oidNone), 0);
    EXPECT_TRUE(m_message.sent.empty());

    CQDSItem* l_pItem = MakeItem("RING");
    CQDItemProperty l_property;
    l_property.m_nPropertyName = 15;
    l_pItem->AddPassiveProperty(l_property);
    EXPECT_NE(m_message.SendDebugItem(kBob, l_pItem->m_idSelf), 0);
    ExpectedWire l_body;
    l_body.Object(l_pItem->m_idSelf).Text("RING").I32(1).U16(15);
    ExpectOnly(kBob, QD_MAJOR_DEBUG_INFO, 2, l_body);
}

TEST_F(DebugInfoTest, ProjectilePathTypesCarryTheirOwnTail)
{
    const float l_vStart[3] = {1.0f, 2.0f, 3.0f};
    const float l_vEnd[3] = {4.0f, 5.0f, 6.0f};
    struct Case {
        uint8_t type;
        std::vector<uint8_t> tail;
    };
    const Case l_cases[] = {
        {6, {0x39, 0x05, 0x00, 0x00}},
        {7, {0x39, 0x05, 0x00, 0x00, 13}},
        {1, {13, 41, 3}},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(static_cast<int>(l_case.type));
        EXPECT_NE(m_message.SendProjectile(kAnn, 0x20, QD_INVALID_OBJECT_ID, l_vStart, l_vEnd, 250, l_case.type,
                                           1337, 41, 3, 13),
                  0);
        ExpectedWire l_body;
        l_body.Object(0x20).U32(QD_INVALID_OBJECT_ID);
        for (float l_f : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f}) {
            l_body.F32(l_f);
        }
        l_body.U32(250).U8(l_case.type);
        for (uint8_t l_nByte : l_case.tail) {
            l_body.U8(l_nByte);
        }
        ExpectOnly(kAnn, QD_MAJOR_SAFE_PROJECTILE, 1, l_body);
    }
}

TEST_F(DebugInfoTest, AttackListsSendAtLeastOneAttackAndClipTheDamageSum)
{
    CQDSCreature* l_pCreature = MakeCreature("Orc", "Brute", false);
    CQDSCombatRound& r_round = *l_pCreature->m_pCombatRound;
    r_round.m_nOnHandAttacks = 0;
    r_round.m_nOffHandAttacks = 0;
    r_round.m_nAdditionalAttacks = 0;
    r_round.m_nEffectAttacks = 0;
    CQDSAttackData& r_attack = *r_round.GetAttack(0);
    r_attack.m_oidReactObject = 0x30;
    r_attack.m_nReactionAnimation = 7;
    r_attack.m_nReactionAnimationLength = 900;
    r_attack.m_nAttackResult = 4;
    r_attack.m_nWeaponAttackType = 2;
    r_attack.m_nAttackType = 868;
    r_attack.m_bKillingBlow = 1;
    // Physical kinds 0-2 are left out; 300 + 300 = 600 keeps its low 9 bits, 88.
    const int16_t l_aDamage[13] = {50, 50, 50, 300, 300, -1, -1, -1, -1, -1, -1, -1, -1};
    std::copy(std::begin(l_aDamage), std::end(l_aDamage), r_attack.m_aDamage);

    EXPECT_NE(m_message.SendAttackList(kAnn, l_pCreature), 0);
    ExpectedWire l_plain;
    l_plain.Object(l_pCreature->m_idSelf).Bit(true).U8(1).Bit(false).Object(0x30).U16(7).U16(900);
    Packed(l_plain, 4, 4).U8(2);
    ExpectOnly(kAnn, QD_MAJOR_SAFE_PROJECTILE, 2, l_plain);

    EXPECT_NE(m_message.SendAttackListWithDamage(kAnn, l_pCreature), 0);
    ExpectedWire l_damage;
    l_damage.Object(l_pCreature->m_idSelf).Bit(true).U8(1).Object(0x30).U16(7).U16(900);
    Packed(l_damage, 4, 4);
    Packed(l_damage, 88, 9).Bit(true).U8(2);
    ExpectOnly(kAnn, QD_MAJOR_SAFE_PROJECTILE, 3, l_damage);

    // A hit carries its bit alone.
    r_attack.m_nAttackResult = 1;
    EXPECT_NE(m_message.SendAttackList(kAnn, l_pCreature), 0);
    ExpectedWire l_hit;
    l_hit.Object(l_pCreature->m_idSelf).Bit(true).U8(1).Bit(true);
    ExpectOnly(kAnn, QD_MAJOR_SAFE_PROJECTILE, 2, l_hit);
}

}  // namespace qdv::test::debug_test
