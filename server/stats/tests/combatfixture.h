// Shared set-up of the attack, armour class and damage tests: the statistics fixture with a base
// item table of 112 rows (each a one-handed 1d6 melee weapon of size 2 unless a test changes it),
// real items made on the spot with the properties a test gives them, and a scripted dice source.
// Tests that ask who is hostile or who saw what make a small world: the faction manager with its
// standing factions and one area. Messages to players are caught as they leave the server.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gamerules/qdbaseitem.h"
#include "platform/crtrand.h"
#include "serverarea/qdsarea.h"
#include "servermessages/qdsmessage.h"
#include "serverstats/qdscombatitems.h"
#include "serverstats/qdscombatround.h"
#include "serverworld/qdsfaction.h"
#include "serverworld/qdsitem.h"
#include "statsfixture.h"

namespace qdv::test {

// Draws from a script; past its end every draw is 0 (each die then shows 1).
class ScriptedDice : public qdv::CrtRandSource {
public:
    int Next() override
    {
        ++m_nDraws;
        if (m_draws.empty()) {
            return 0;
        }
        const int l_nDraw = m_draws.front();
        m_draws.pop_front();
        return l_nDraw;
    }
    std::deque<int> m_draws;
    int m_nDraws = 0;
};

// The combat answers that belong to other rules (awareness, the weapon's damage flags and power)
// as plain values; damage immunity, resistance and reduction record their calls and
// take off fixed amounts.
class CombatCreature : public StatsCreature {
public:
    int GetIsInvisibleTo(CQDSCreature* /*a_pViewer*/) override { return m_bInvisible; }
    uint16_t GetWeaponDamageFlags() override { return m_nDamageFlags; }
    uint8_t GetDamagePower(CQDSObject* /*a_pTarget*/, int /*a_bOffHand*/) override { return m_nPower; }
    int32_t DoDamageImmunity(CQDSObject* /*a_pAttacker*/, int32_t a_nAmount, uint16_t a_nTypes, int /*a_bSimulate*/,
                             int /*a_bCombat*/) override
    {
        m_calls += "immunity(" + std::to_string(a_nAmount) + "," + std::to_string(a_nTypes) + ") ";
        return a_nAmount - m_nImmunity;
    }
    int32_t DoDamageResistance(CQDSObject* /*a_pAttacker*/, int32_t a_nAmount, uint16_t /*a_nTypes*/, int /*a_bSimulate*/,
                               int /*a_bCombat*/, int /*a_bWeakest*/) override
    {
        m_calls += "resistance(" + std::to_string(a_nAmount) + ") ";
        return a_nAmount - m_nResistance;
    }
    int32_t DoDamageReduction(CQDSObject* /*a_pAttacker*/, int32_t a_nAmount, uint8_t a_nPower, int /*a_bSimulate*/,
                              int /*a_bCombat*/) override
    {
        m_calls += "reduction(" + std::to_string(a_nAmount) + "," + std::to_string(a_nPower) + ")";
        return a_nAmount - m_nReduction;
    }

    int m_bInvisible = 0;
    uint16_t m_nDamageFlags = 0;
    uint8_t m_nPower = 0;
    int32_t m_nImmunity = 0;
    int32_t m_nResistance = 0;
    int32_t m_nReduction = 0;
    std::string m_calls;
};

// A message as it leaves the server for a player: the player, major and minor.
struct SentToPlayer {
    uint32_t m_nPlayer;
    uint8_t m_nMajor;
    uint8_t m_nMinor;
    bool operator==(const SentToPlayer&) const = default;
};

inline void PrintTo(const SentToPlayer& a_sent, std::ostream* a_pOut)
{
    *a_pOut << "{player " << a_sent.m_nPlayer << " " << int(a_sent.m_nMajor) << "/" << int(a_sent.m_nMinor) << "}";
}

// The server's message object with the network replaced: what would go out is kept.
class PlayerMessages : public CQDSMessage {
public:
    std::vector<SentToPlayer> m_sent;

protected:
    bool SendBytesToPlayer(uint32_t a_nPlayerId, const uint8_t* a_pBytes, uint32_t a_nLength) override
    {
        if (a_nLength < 3) {
            ADD_FAILURE() << "a message without its header";
            return false;
        }
        m_sent.push_back({a_nPlayerId, a_pBytes[1], a_pBytes[2]});
        return true;
    }
};

class CombatTest : public StatsTest {
protected:
    static constexpr int32_t kBaseItems = 112;
    static constexpr uint32_t kFighterArea = 0x00f00001;

    void SetUp() override
    {
        StatsTest::SetUp();
        qdv::SetCrtRandSource(&m_dice);
        CQDBaseItemArray& r_array = *g_pRules->m_pBaseItemArray;
        r_array.m_pBaseItems = std::make_unique<CQDBaseItem[]>(kBaseItems);
        r_array.m_nNumBaseItems = kBaseItems;
        for (int32_t i = 0; i < kBaseItems; ++i) {
            CQDBaseItem& r_base = r_array.m_pBaseItems[i];
            r_base.m_nWeaponType = 1;
            r_base.m_nWeaponWield = 0;
            r_base.m_nWeaponSize = 2;
            r_base.m_nWeaponRanged = 0;
            r_base.m_nNumDice = 1;
            r_base.m_nDieToRoll = 6;
            r_base.m_nCritThreat = 1;
            r_base.m_nCritMult = 2;
        }
    }
    void TearDown() override
    {
        m_app.GetInternal()->m_pMessage = nullptr;
        m_app.GetInternal()->m_pFactionManager = nullptr;
        m_pFactions.reset();
        qdv::SetCrtRandSource(nullptr);
        StatsTest::TearDown();
    }

    static CQDBaseItem& Base(int32_t a_nId) { return g_pRules->m_pBaseItemArray->m_pBaseItems[a_nId]; }

    // A creature of medium size with every ability 10 and one class entry of level 0 (no attack
    // bonus).
    CombatCreature* NewFighter()
    {
        auto* l_pCreature = new CombatCreature;
        l_pCreature->m_pStats->m_bIsPC = 0;
        l_pCreature->m_nCreatureSize = 3;
        // Ready for combat (not flat-footed) and standing in an area.
        l_pCreature->m_nAbilityMask = 0x6;
        l_pCreature->m_oidArea = kFighterArea;
        CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
        for (uint8_t a = 0; a < CQDSCreatureStats::kAbilities; ++a) {
            r_stats.m_aAbilityScores[a] = 10;
        }
        r_stats.ComputeDerivedValues();
        SetClasses(r_stats, {{4, 0}});
        return l_pCreature;
    }

    // A fresh item of the base item in the slot; its id.
    uint32_t Equip(CQDSCreature* a_pCreature, uint32_t a_nSlot, int32_t a_nBaseItem)
    {
        auto* l_pItem = new CQDSItem(m_nNextItem++);
        l_pItem->m_nBaseItem = a_nBaseItem;
        a_pCreature->m_pEquippedItems->SetItemIdInSlot(a_nSlot, l_pItem->m_idSelf);
        return l_pItem->m_idSelf;
    }

    // Gives the item a passive property of the type with that cost value.
    static void AddProperty(uint32_t a_oidItem, uint16_t a_nType, uint16_t a_nCostValue)
    {
        CQDItemProperty l_property;
        l_property.m_nPropertyName = a_nType;
        l_property.m_nCostValue = a_nCostValue;
        GetServerItem(a_oidItem)->AddPassiveProperty(l_property);
    }

    static void ClearProperties(uint32_t a_oidItem)
    {
        CQDSItem* l_pItem = GetServerItem(a_oidItem);
        while (l_pItem->GetPassivePropertyCount() > 0) {
            l_pItem->RemovePassiveProperty(0);
        }
    }

    static CQDSAttackData& Attack(CQDSCreature* a_pCreature)
    {
        return *a_pCreature->m_pCombatRound->GetCurrentAttack();
    }

    // An armour class effect (48 increase, 49 decrease) of the kind and amount, limited to the race,
    // alignment bands and damage flags; the list stays sorted by type.
    static void AddACEffect(CQDSCreature* a_pCreature, uint16_t a_nType, int32_t a_nKind, int32_t a_nAmount,
                            int32_t a_nRace = 28, int32_t a_nLawChaos = 0, int32_t a_nGoodEvil = 0,
                            int32_t a_nFlags = 0x1007)
    {
        auto* l_pEffect = new CGameEffect;
        l_pEffect->m_nType = a_nType;
        l_pEffect->SetNumIntegers(8);
        const int32_t l_aValues[] = {a_nKind, a_nAmount, a_nRace, a_nLawChaos, a_nGoodEvil, a_nFlags};
        for (int32_t i = 0; i < 6; ++i) {
            l_pEffect->SetInteger(i, l_aValues[i]);
        }
        CTavArrayList<CGameEffect*>& r_list = a_pCreature->m_lstEffects;
        int32_t l_nAt = 0;
        while (l_nAt < r_list.num && r_list[l_nAt]->m_nType <= a_nType) {
            ++l_nAt;
        }
        r_list.Add(l_pEffect);
        for (int32_t i = r_list.num - 1; i > l_nAt; --i) {
            r_list[i] = r_list[i - 1];
        }
        r_list[l_nAt] = l_pEffect;
        a_pCreature->OnEffectListChanged();
    }

    void SetDebugging(bool a_bOn) { m_app.SetDebugMode(a_bOn ? 1 : 0); }

    // ---- A small world ----

    // The faction manager with its standing factions, and an area that the object array owns. The
    // area takes the id the fighters name as theirs, clear of the items' ids.
    void MakeWorld()
    {
        m_pFactions = std::make_unique<CQDSFactionManager>();
        m_pFactions->CreateDefaultFactions();
        m_app.GetInternal()->m_pFactionManager = m_pFactions.get();
        m_pArea = new CQDSArea(CResRef("combat"), 0, kFighterArea);
        ASSERT_EQ(m_app.GetGameObject(kFighterArea), m_pArea);
    }
    // The creature stands in the area at (x, y, 0) as a member of the standing faction.
    void Place(CQDSCreature* a_pCreature, float a_fX, int32_t a_nFaction, float a_fY = 0.0f)
    {
        a_pCreature->m_vPosition[0] = a_fX;
        a_pCreature->m_vPosition[1] = a_fY;
        a_pCreature->m_oidArea = m_pArea->m_idSelf;
        EXPECT_EQ(m_pArea->AddObjectToArea(a_pCreature->m_idSelf, 0), 1);
        m_pFactions->GetFaction(a_nFaction)->AddMember(a_pCreature->m_idSelf, 1);
    }
    // The two standing factions loathe each other.
    void MakeEnemies(int32_t a_nFirst, int32_t a_nSecond)
    {
        m_pFactions->SetReputation(a_nFirst, a_nSecond, 0);
        m_pFactions->SetReputation(a_nSecond, a_nFirst, 0);
    }

    // ---- Players and what they are sent ----

    // The creature becomes the player's, and the server's messages are caught.
    CQDSPlayer* GivePlayer(CQDSCreature* a_pCreature, int32_t a_nPlayerId)
    {
        auto* l_pPlayer = new CQDSPlayer(a_nPlayerId);
        l_pPlayer->m_nGameObjectId = a_pCreature->m_idSelf;
        m_app.GetInternal()->AddPlayerToList(l_pPlayer);
        a_pCreature->m_bPlayerCharacter = 1;
        m_app.GetInternal()->m_pMessage = &m_messages;
        return l_pPlayer;
    }

    ScriptedDice m_dice;
    uint32_t m_nNextItem = 0x700;
    std::unique_ptr<CQDSFactionManager> m_pFactions;
    CQDSArea* m_pArea = nullptr;
    PlayerMessages m_messages;
};

}  // namespace qdv::test
