// Set-up of the tests of the skill uses, resting, conditions, polymorph and gold: the action
// fixture's server, area and module, a scripted d20 source, an effect handler that records what
// was applied, the rules' tables the tests fill in, and the feedback the players were sent read
// back from the message object.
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

class RestTest : public ActionTest {
public:
    void SetUp() override
    {
        WriteItemBlueprint("qd_it_gold001", 76);
        for (const char* l_pName : {"qd_claw", "qd_bite", "qd_hide", "qd_sword"}) {
            WriteItemBlueprint(l_pName, 4);
        }
        ActionTest::SetUp();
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
        l_pCreature->m_bPlayerCharacter = 1;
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

    // The feedback ids the creature's player was sent, in order (-1 for feedback of other kinds).
    std::vector<int32_t> NumbersTo(uint32_t a_oidCreature)
    {
        std::vector<int32_t> l_numbers;
        for (const SentFeedback& r_sent : m_messages.Feedback()) {
            if (CreatureOfPlayer(r_sent.m_nPlayerId) == a_oidCreature) {
                l_numbers.push_back(r_sent.m_nNumber);
            }
        }
        return l_numbers;
    }
    // The last feedback record of that id, or null.
    const SentFeedback* Last(int32_t a_nNumber)
    {
        const std::vector<SentFeedback>& r_sent = m_messages.Feedback();
        for (auto l_it = r_sent.rbegin(); l_it != r_sent.rend(); ++l_it) {
            if (l_it->m_nNumber == a_nNumber) {
                return &*l_it;
            }
        }
        return nullptr;
    }
    // The id of the player controlling the creature (-1 when none does).
    int32_t PlayerOf(CQDSCreature* a_pCreature)
    {
        CQDSPlayer* l_pPlayer = m_app.GetInternal()->GetPlayerByObjectId(a_pCreature->m_idSelf);
        return l_pPlayer != nullptr ? static_cast<int32_t>(l_pPlayer->m_nPlayerId) : -1;
    }
    uint32_t CreatureOfPlayer(int32_t a_nPlayerId)
    {
        CQDSClient* l_pClient = m_app.GetInternal()->GetClientObject(a_nPlayerId, 1);
        CQDSPlayer* l_pPlayer = l_pClient != nullptr ? l_pClient->AsPlayer() : nullptr;
        return l_pPlayer != nullptr ? l_pPlayer->m_nGameObjectId : QD_OBJECT_INVALID;
    }

    RecordingEffects* m_pEffects = nullptr;
    ScriptedDraws m_dice;
};

}  // namespace qdv::test
