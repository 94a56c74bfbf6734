// Set-up of the tests of the skill uses, resting, conditions, polymorph and gold: the action
// fixture's server, area and module, a scripted d20 source, an effect handler that records what
// was applied, the rules' tables the tests fill in, and a services table whose answers the tests
// set (saving throws, enemies, reactions, seats, barter) and which records what was sent.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "actionfixture.h"
#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdtwodimarrays.h"
#include "platform/crtrand.h"
#include "tavbase/twoda.h"

namespace qdv::test {

// Draws in order, then 0 (a d20 of 1).
class ScriptedDraws : public qdv::CrtRandSource {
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
    // The draw that makes CrtRand() % 20 + 1 give the roll.
    void D20(int a_nRoll) { m_draws.push_back(a_nRoll - 1); }
    void Raw(int a_nDraw) { m_draws.push_back(a_nDraw); }
    std::deque<int> m_draws;
};

struct AppliedEffect {
    uint32_t m_oidObject;
    uint16_t m_nType;
    int32_t m_nFirst;
};

// Keeps every effect that lasts and records every one applied.
class RecordingEffects : public CQDSEffectListHandlerInterface {
public:
    void InitializeEffects() override {}
    int OnApplyEffect(CQDSObject* a_pObject, CGameEffect* a_pEffect, int) override
    {
        m_applied.push_back({a_pObject->m_idSelf, a_pEffect->m_nType, a_pEffect->GetInteger(0)});
        return a_pEffect->GetDurationType() == CGameEffect::DURATION_INSTANT ? 1 : 0;
    }
    int OnRemoveEffect(CQDSObject*, CGameEffect* a_pEffect) override
    {
        m_removed.push_back(a_pEffect->m_nType);
        return 1;
    }
    std::vector<AppliedEffect> m_applied;
    std::vector<uint16_t> m_removed;
};

struct SentRecord {
    uint32_t m_oidCreature;
    int32_t m_nNumber;
    std::vector<int32_t> m_integers;
    std::vector<uint32_t> m_objects;
};

class RestServices : public ActionServices {
public:
    void SendCreatureFeedback(CQDSPlayer* a_pPlayer, uint8_t, CQDFeedbackMessage* a_pRecord) override
    {
        SentRecord l_record;
        l_record.m_oidCreature = a_pPlayer->m_nGameObjectId;
        l_record.m_nNumber = a_pRecord->m_lstIntegers.num > 9 ? a_pRecord->m_lstIntegers[9] : -1;
        for (int32_t i = 0; i < a_pRecord->m_lstIntegers.num; ++i) {
            l_record.m_integers.push_back(a_pRecord->m_lstIntegers[i]);
        }
        for (int32_t i = 0; i < a_pRecord->m_lstObjects.num; ++i) {
            l_record.m_objects.push_back(a_pRecord->m_lstObjects[i]);
        }
        m_sent.push_back(l_record);
    }
    int SavingThrow(CQDSCreature*, uint8_t, int32_t a_nDC, uint8_t, uint32_t, int) override
    {
        m_saveDCs.push_back(a_nDC);
        return m_bSaves ? 1 : 0;
    }
    // The nearest listed enemy within the range of the searcher.
    uint32_t GetNearestEnemy(CQDSCreature* a_pCreature, float a_fRange, int) override
    {
        for (uint32_t l_oid : m_enemies) {
            CQDSCreature* l_pEnemy = GetServerTavApp()->GetCreatureById(l_oid);
            if (l_pEnemy == nullptr) {
                continue;
            }
            const float l_fX = l_pEnemy->m_vPosition[0] - a_pCreature->m_vPosition[0];
            const float l_fY = l_pEnemy->m_vPosition[1] - a_pCreature->m_vPosition[1];
            if (std::sqrt(l_fX * l_fX + l_fY * l_fY) <= a_fRange) {
                return l_oid;
            }
        }
        return QD_OBJECT_INVALID;
    }
    // Everyone is neutral to everyone unless the test says otherwise.
    int32_t GetReactionType(CQDSCreature*, uint32_t) override { return m_nReaction; }
    uint32_t GetSeatSitter(uint32_t a_oidPlaceable) override
    {
        auto l_it = m_sitters.find(a_oidPlaceable);
        return l_it != m_sitters.end() ? l_it->second : QD_OBJECT_INVALID;
    }
    void TakeSeat(uint32_t a_oidPlaceable, uint32_t a_oidCreature) override { m_sitters[a_oidPlaceable] = a_oidCreature; }
    bool IsTrading(CQDSCreature* a_pCreature) override { return m_trading.count(a_pCreature->m_idSelf) != 0; }
    bool IsIgnoring(CQDSCreature* a_pTarget, CQDSCreature*) override { return m_ignoring.count(a_pTarget->m_idSelf) != 0; }
    void OpenBarter(CQDSCreature* a_pInitiator, CQDSCreature* a_pPartner) override
    {
        m_barters.emplace_back(a_pInitiator->m_idSelf, a_pPartner->m_idSelf);
    }
    void SendBarterRefusal(CQDSPlayer*, uint32_t, uint8_t a_nReason) override { m_refusals.push_back(a_nReason); }
    void SendStoreClose(CQDSPlayer*) override { ++m_nStoreCloses; }
    void SendTimingBar(CQDSPlayer*, uint32_t a_nDuration, uint8_t a_nKind) override
    {
        m_bars.emplace_back(a_nDuration, a_nKind);
    }

    // The numbers of what the creature's player received, in order.
    std::vector<int32_t> NumbersTo(uint32_t a_oidCreature) const
    {
        std::vector<int32_t> l_numbers;
        for (const SentRecord& r_record : m_sent) {
            if (r_record.m_oidCreature == a_oidCreature) {
                l_numbers.push_back(r_record.m_nNumber);
            }
        }
        return l_numbers;
    }
    // The last record of that number, or null.
    const SentRecord* Last(int32_t a_nNumber) const
    {
        for (auto l_it = m_sent.rbegin(); l_it != m_sent.rend(); ++l_it) {
            if (l_it->m_nNumber == a_nNumber) {
                return &*l_it;
            }
        }
        return nullptr;
    }

    std::vector<SentRecord> m_sent;
    std::vector<int32_t> m_saveDCs;
    bool m_bSaves = true;
    int32_t m_nReaction = 0;
    std::vector<uint32_t> m_enemies;
    std::map<uint32_t, uint32_t> m_sitters;
    std::set<uint32_t> m_trading;
    std::set<uint32_t> m_ignoring;
    std::vector<std::pair<uint32_t, uint32_t>> m_barters;
    std::vector<uint8_t> m_refusals;
    std::vector<std::pair<uint32_t, uint8_t>> m_bars;
    int m_nStoreCloses = 0;
};

class RestTest : public ActionTest {
public:
    void SetUp() override
    {
        WriteItemBlueprint("qd_it_gold001", 76);
        for (const char* l_pName : {"qd_claw", "qd_bite", "qd_hide", "qd_sword"}) {
            WriteItemBlueprint(l_pName, 4);
        }
        ActionTest::SetUp();
        SetServerAppServices(&m_rest);
        m_pEffects = new RecordingEffects;
        m_pMaster->SetEffectListHandler(m_pEffects);
        qdv::SetCrtRandSource(&m_dice);
    }
    void TearDown() override
    {
        qdv::SetCrtRandSource(nullptr);
        ActionTest::TearDown();
    }

    // A table of the rules' set filled from its text (the column line first).
    static void FillTable(std::unique_ptr<C2DA> CQDTwoDimArrays::* a_pMember, const std::string& a_sText)
    {
        const std::string& l_sText = a_sText;
        std::unique_ptr<C2DA>& r_table = g_pRules->GetTwoDimArrays()->*a_pMember;
        if (r_table == nullptr) {
            r_table = std::make_unique<C2DA>();
        }
        ASSERT_EQ(r_table->Load2DArrayFromText(l_sText.c_str(), static_cast<uint32_t>(l_sText.size())), 1);
    }
    // An item blueprint of the base item in the override folder (written before the folder is
    // added to the resources).
    void WriteItemBlueprint(const char* a_pName, int32_t a_nBaseItem)
    {
        ASSERT_TRUE(m_install.WriteFile("override/blueprints.txt", "item blueprints of the tests\n"));
        CResGFF l_gff;
        CResGFFStructRef l_root;
        ASSERT_EQ(l_gff.CreateGFFFile(&l_root, CTavString("UTI "), CTavString("V3.2")), 1);
        l_gff.WriteFieldINT(&l_root, a_nBaseItem, "BaseItem");
        l_gff.WriteFieldCTavString(&l_root, CTavString(a_pName), "Tag");
        ASSERT_EQ(l_gff.WriteGFFToPath(CTavString(m_install.Path(std::string("override/") + a_pName + ".uti").c_str())),
                  1);
    }
    // A player character standing in the area with its own player.
    CQDSCreature* AddPlayerCreature(float a_fX, float a_fY)
    {
        CQDSCreature* l_pCreature = AddCreature(a_fX, a_fY);
        l_pCreature->m_pStats->m_bIsPC = 1;
        l_pCreature->m_bPlayerControlled = 1;
        AddPlayer(l_pCreature);
        return l_pCreature;
    }
    // An item of the trinket row in the creature's inventory.
    CQDSItem* GiveItem(CQDSCreature* a_pCreature, int32_t a_nStack = 1)
    {
        CQDSItem* l_pItem = NewItem(QD_OBJECT_INVALID, 4, a_pCreature->m_idSelf);
        l_pItem->m_nStackSize = a_nStack;
        CQDSItem* l_pGiven = l_pItem;
        EXPECT_EQ(a_pCreature->m_pItemRepository->AddItem(l_pGiven, CQDSItemRepository::kAnyCell,
                                                          CQDSItemRepository::kAnyCell, 0),
                  1);
        return l_pItem;
    }
    // The first integers of the effects of that type applied to the object, in order.
    std::vector<int32_t> Applied(uint32_t a_oidObject, uint16_t a_nType) const
    {
        std::vector<int32_t> l_values;
        for (const AppliedEffect& r_effect : m_pEffects->m_applied) {
            if (r_effect.m_oidObject == a_oidObject && r_effect.m_nType == a_nType) {
                l_values.push_back(r_effect.m_nFirst);
            }
        }
        return l_values;
    }
    // The events of that id queued for the object.
    std::vector<CServerAIEvent> EventsOf(uint32_t a_oidObject, int32_t a_nEventId)
    {
        std::vector<CServerAIEvent> l_events;
        CTavLinkedList<CServerAIEvent>& r_queue = m_pMaster->GetEventQueue();
        for (TavListPos l_pos = r_queue.GetHeadPos(); l_pos != nullptr; r_queue.GetNext(l_pos)) {
            const CServerAIEvent* l_pEvent = r_queue.GetAtPos(l_pos);
            if (l_pEvent->m_oidObject == a_oidObject && l_pEvent->m_nEventId == a_nEventId) {
                l_events.push_back(*l_pEvent);
            }
        }
        return l_events;
    }
    // A node of the action with the parameters, not queued (the test owns it).
    static std::unique_ptr<CQDSActionNode> Node(uint32_t a_nActionId, std::vector<uint32_t> a_objects,
                                                std::vector<int32_t> a_integers = {})
    {
        auto l_pNode = std::make_unique<CQDSActionNode>(a_nActionId);
        int l_nIndex = 0;
        for (uint32_t l_oid : a_objects) {
            l_pNode->SetParameter(l_nIndex++, CQDSActionNode::PARAM_OBJECT, &l_oid);
        }
        for (int32_t l_nValue : a_integers) {
            l_pNode->SetParameter(l_nIndex++, CQDSActionNode::PARAM_INTEGER, &l_nValue);
        }
        return l_pNode;
    }

    RestServices m_rest;
    RecordingEffects* m_pEffects = nullptr;
    ScriptedDraws m_dice;
};

}  // namespace qdv::test
