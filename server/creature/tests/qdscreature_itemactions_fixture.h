// Set-up of the tests of effect bonuses, hit points, weapon choice and the equipment rules: the
// creature test server with the rules data set, a damage cost table of known ranks, a base item
// table of qdscreature_itemactions_baseitems.h, play options for the difficulty, a scripted dice source
// and creatures that record the feedback they are sent.
#pragma once

#include <deque>
#include <utility>
#include <vector>

#include "creaturefixture.h"
#include "qdscreature_itemactions_baseitems.h"
#include "gamerules/qdbaseitem.h"
#include "gamerules/qdplayoptions.h"
#include "platform/crtrand.h"
#include "serverobject/gameeffect.h"
#include "serverstats/qdscombatround.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"

namespace qdv::test {

// Draws from a script; past its end every draw is 0 (each die then shows 1).
class ListedDice : public qdv::CrtRandSource {
public:
    int Next() override
    {
        if (m_draws.empty()) {
            return 0;
        }
        const int l_nDraw = m_draws.front();
        m_draws.pop_front();
        return l_nDraw;
    }
    std::deque<int> m_draws;
};

// Feedback numbers with the record's first two integers.
struct HeardFeedback {
    uint16_t m_nNumber;
    int32_t m_nFirst;
    int32_t m_nSecond;
    bool operator==(const HeardFeedback&) const = default;
};

class HearingCreature : public CQDSCreature {
public:
    HearingCreature() : CQDSCreature(QD_OBJECT_INVALID, 1) {}
    void SendFeedbackMessage(uint16_t a_nNumber, CQDFeedbackMessage* a_pRecord, CQDSPlayer* /*a_pPlayer*/) override
    {
        auto l_integer = [a_pRecord](int32_t i) {
            return a_pRecord != nullptr && a_pRecord->m_lstIntegers.num > i ? a_pRecord->m_lstIntegers[i] : 0;
        };
        m_heard.push_back({a_nNumber, l_integer(0), l_integer(1)});
        delete a_pRecord;
    }
    std::vector<uint16_t> Numbers() const
    {
        std::vector<uint16_t> l_numbers;
        for (const HeardFeedback& r_feedback : m_heard) {
            l_numbers.push_back(r_feedback.m_nNumber);
        }
        return l_numbers;
    }
    std::vector<HeardFeedback> m_heard;
};

class EquipTest : public CreatureTest {
protected:
    void SetUp() override
    {
        CreatureTest::SetUp();
        ASSERT_TRUE(InstallRulesData(m_install));
        ASSERT_TRUE(InstallRulesTalkTable(m_install));
        WriteTable("iprp_damagecost", "   Label  Rank  NumDice  Die\n0  None  0  0  0\n1  1d4  2  1  4\n2  1d8  5  1  8\n"
                                      "3  2d6  7  2  6\n4  Three  1  0  3\n");
        WriteTable("armor", "   ACBONUS  DEXBONUS  ACCHECK  ARCANEFAILURE%\n0  0  ****  0  0\n1  1  8  0  5\n"
                            "2  2  6  0  10\n3  3  4  -1  20\n4  4  4  -2  20\n5  5  2  -5  30\n6  6  1  -7  40\n");
        WriteExtraTables();
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
        OpenTalkTable();
        MakeRules();
        m_app.GetInternal()->m_pServerOptions = new CQDPlayOptions;
        qdv::SetCrtRandSource(&m_dice);
        FillTestBaseItems();
    }
    void TearDown() override
    {
        qdv::SetCrtRandSource(nullptr);
        CreatureTest::TearDown();
    }

    // Tables a test writes over the data set's before the rules load.
    virtual void WriteExtraTables() {}

    static CQDBaseItem& Base(int32_t a_nId) { return TestBaseItem(a_nId); }

    // A medium creature (size 3) that is no player character, abilities 10, one level.
    HearingCreature* NewHearing()
    {
        auto* l_pCreature = new HearingCreature;
        l_pCreature->m_nCreatureSize = 3;
        CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
        r_stats.m_bIsPC = 0;
        for (uint8_t a = 0; a < CQDSCreatureStats::kAbilities; ++a) {
            r_stats.m_aAbilityScores[a] = 10;
        }
        r_stats.ComputeDerivedValues();
        return l_pCreature;
    }

    // A fresh item of the base item, in the slot or (slot 0) in the inventory.
    CQDSItem* Give(CQDSCreature* a_pCreature, int32_t a_nBaseItem, uint32_t a_nSlot = 0)
    {
        CQDSItem* l_pItem = NewItem(m_nNextItem++, a_nBaseItem);
        l_pItem->m_oidPossessor = a_pCreature->m_idSelf;
        if (a_nSlot != 0) {
            a_pCreature->m_pEquippedItems->EquipItem(a_nSlot, l_pItem);
        } else {
            CQDSItem* l_pPlaced = l_pItem;
            EXPECT_EQ(a_pCreature->m_pItemRepository->AddItem(l_pPlaced, CQDSItemRepository::kAnyCell,
                                                               CQDSItemRepository::kAnyCell, 0),
                      1);
        }
        return l_pItem;
    }

    // An effect of the type with its integers, spell and creator; the list stays sorted by type.
    static CGameEffect* AddEffect(CQDSCreature* a_pCreature, uint16_t a_nType, std::vector<int32_t> a_integers,
                                  int32_t a_nSpell = -1, uint32_t a_oidCreator = QD_OBJECT_INVALID)
    {
        auto* l_pEffect = new CGameEffect;
        l_pEffect->m_nType = a_nType;
        l_pEffect->m_nSpellId = a_nSpell;
        l_pEffect->m_oidCreator = a_oidCreator;
        l_pEffect->SetNumIntegers(8);
        for (int32_t i = 0; i < static_cast<int32_t>(a_integers.size()); ++i) {
            l_pEffect->SetInteger(i, a_integers[i]);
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
        return l_pEffect;
    }

    static CQDSAttackData& Attack(CQDSCreature* a_pCreature) { return *a_pCreature->m_pCombatRound->GetCurrentAttack(); }

    std::vector<uint32_t> InventoryIds(CQDSCreature* a_pCreature)
    {
        std::vector<uint32_t> l_ids;
        for (int32_t i = 0; i < a_pCreature->m_pItemRepository->GetItemCount(); ++i) {
            l_ids.push_back(a_pCreature->m_pItemRepository->GetItemIdAt(i));
        }
        return l_ids;
    }

    ListedDice m_dice;
    uint32_t m_nNextItem = 0x800;
};

}  // namespace qdv::test
