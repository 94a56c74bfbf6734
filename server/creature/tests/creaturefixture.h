// Shared set-up of the creature tests: a server found through the app manager with an object
// array, a world timer standing still and an AI master whose effect handler keeps every effect;
// the base library with a log (RulesTest, the rules themselves only when a test loads them); and a
// services table that keeps item objects of its own and records what the creature sends.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdgameobject.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdworldtimer.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "servercreature/qdsequippeditems.h"
#include "servercreature/servercreatureservices.h"
#include "serverobject/gameeffect.h"
#include "serverstats/qdscreaturestats.h"
#include "serverobject/qdseffectlisthandler.h"
#include "serverobject/serveraimaster.h"
#include "tavbase/resgff.h"
#include "testsupport/rulestest.h"

namespace qdv::test {

// Keeps every effect but those of the refused types.
class KeepingHandler : public CQDSEffectListHandlerInterface {
public:
    void InitializeEffects() override {}
    int OnApplyEffect(CQDSObject* /*a_pObject*/, CGameEffect* a_pEffect, int /*a_bLoading*/) override
    {
        m_applied.push_back(a_pEffect->m_nType);
        for (uint16_t l_nType : m_refused) {
            if (l_nType == a_pEffect->m_nType) {
                return 1;
            }
        }
        return 0;
    }
    int OnRemoveEffect(CQDSObject* /*a_pObject*/, CGameEffect* /*a_pEffect*/) override { return 1; }
    std::vector<uint16_t> m_applied;
    std::vector<uint16_t> m_refused;
};

// An item as the tests need it: a registered game object with a base item, a value and a weight.
class FakeItem : public CQDGameObject {
public:
    explicit FakeItem(uint32_t a_nId) : CQDGameObject(QD_OBJECT_TYPE_ITEM, a_nId) {}
    int32_t m_nBaseItem = 0;
    int32_t m_nValue = 0;
    int32_t m_nArmorClass = 0;
    uint32_t m_oidPossessor = QD_OBJECT_INVALID;
    std::unique_ptr<CQDSItemRepository> m_pContents;
    // The first active property; type 0xffff for none.
    uint16_t m_nPropertyType = 0xffff;
    uint16_t m_nPropertySubType = 0;
};

struct SentFeedback {
    int32_t m_nPlayerId;
    uint8_t m_nKind;
    int32_t m_nNumber;
};

// Items live here (their file part: "BaseItem" INT, "Value" INT; an element without "BaseItem"
// does not read); what the creature sends is recorded.
class CreatureServices : public CServerCreatureServices {
public:
    ~CreatureServices() override { DeleteAllItems(); }

    void SendCreatureFeedback(CQDSPlayer* a_pPlayer, uint8_t a_nKind, CQDFeedbackMessage* a_pRecord) override
    {
        const int32_t l_nNumber = a_pRecord->m_lstIntegers.num > 9 ? a_pRecord->m_lstIntegers[9] : -1;
        m_feedback.push_back({a_pPlayer->m_nPlayerId, a_nKind, l_nNumber});
    }
    void SendVoice(CQDSPlayer* a_pPlayer, uint32_t /*a_oidCreature*/, int32_t a_nValue) override
    {
        m_voices.emplace_back(a_pPlayer->m_nPlayerId, a_nValue);
    }
    void SendQuickBarButton(CQDSPlayer* a_pPlayer, uint8_t a_nIndex) override
    {
        m_quickBarUpdates.emplace_back(a_pPlayer->m_nPlayerId, a_nIndex);
    }

    uint32_t CreateItem(uint32_t a_oidItem) override
    {
        CQDGameObjectArray* l_pArray = GetServerTavApp()->GetObjectArray();
        auto* l_pItem = new FakeItem(a_oidItem);
        uint32_t l_nId = a_oidItem;
        const uint8_t l_nResult = a_oidItem == QD_OBJECT_INVALID ? l_pArray->AddGameObject(l_nId, l_pItem, 0)
                                                                   : l_pArray->AddObjectAtPos(a_oidItem, l_pItem);
        if (l_nResult != CQDGameObjectArray::RESULT_OK) {
            delete l_pItem;
            return QD_OBJECT_INVALID;
        }
        l_pItem->m_idSelf = l_nId;
        m_items[l_nId] = l_pItem;
        return l_nId;
    }
    int LoadItem(uint32_t a_oidItem, CResGFF* a_pGFF, CResGFFStructRef* a_pStruct) override
    {
        FakeItem* l_pItem = Item(a_oidItem);
        int32_t l_bOk = 0;
        const int32_t l_nBase = a_pGFF->ReadFieldINT(a_pStruct, "BaseItem", &l_bOk, -1);
        if (l_pItem == nullptr || l_bOk == 0) {
            return 0;
        }
        l_pItem->m_nBaseItem = l_nBase;
        l_pItem->m_nValue = a_pGFF->ReadFieldINT(a_pStruct, "Value", &l_bOk, 0);
        return 1;
    }
    int SaveItem(uint32_t a_oidItem, CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, int /*a_nFlag*/) override
    {
        FakeItem* l_pItem = Item(a_oidItem);
        if (l_pItem == nullptr) {
            return 0;
        }
        a_pGFF->WriteFieldINT(a_pStruct, l_pItem->m_nBaseItem, "BaseItem");
        a_pGFF->WriteFieldINT(a_pStruct, l_pItem->m_nValue, "Value");
        return 1;
    }
    void DeleteItem(uint32_t a_oidItem) override
    {
        auto l_it = m_items.find(a_oidItem);
        if (l_it == m_items.end()) {
            return;
        }
        GetServerTavApp()->GetObjectArray()->DeleteId(a_oidItem);
        delete l_it->second;
        m_items.erase(l_it);
    }
    void DeleteAllItems()
    {
        while (!m_items.empty()) {
            DeleteItem(m_items.begin()->first);
        }
    }
    bool ItemExists(uint32_t a_oidItem) override { return Item(a_oidItem) != nullptr; }
    uint32_t GetItemPossessor(uint32_t a_oidItem) override
    {
        FakeItem* l_pItem = Item(a_oidItem);
        return l_pItem != nullptr ? l_pItem->m_oidPossessor : QD_OBJECT_INVALID;
    }
    void SetItemPossessor(uint32_t a_oidItem, uint32_t a_oidPossessor, int /*a_bEvents*/) override
    {
        if (FakeItem* l_pItem = Item(a_oidItem)) {
            l_pItem->m_oidPossessor = a_oidPossessor;
        }
    }
    int32_t GetItemBaseItem(uint32_t a_oidItem) override
    {
        FakeItem* l_pItem = Item(a_oidItem);
        return l_pItem != nullptr ? l_pItem->m_nBaseItem : -1;
    }
    int32_t GetItemArmorClass(uint32_t a_oidItem) override
    {
        FakeItem* l_pItem = Item(a_oidItem);
        return l_pItem != nullptr ? l_pItem->m_nArmorClass : 0;
    }
    int32_t GetItemValue(uint32_t a_oidItem) override
    {
        FakeItem* l_pItem = Item(a_oidItem);
        return l_pItem != nullptr ? l_pItem->m_nValue : 0;
    }
    bool GetItemFirstActiveProperty(uint32_t a_oidItem, uint16_t& r_nType, uint16_t& r_nSubType) override
    {
        FakeItem* l_pItem = Item(a_oidItem);
        if (l_pItem == nullptr || l_pItem->m_nPropertyType == 0xffff) {
            return false;
        }
        r_nType = l_pItem->m_nPropertyType;
        r_nSubType = l_pItem->m_nPropertySubType;
        return true;
    }
    CQDSItemRepository* GetItemContents(uint32_t a_oidItem) override
    {
        FakeItem* l_pItem = Item(a_oidItem);
        return l_pItem != nullptr ? l_pItem->m_pContents.get() : nullptr;
    }

    void ReleaseSeat(uint32_t a_oidPlaceable) override { m_released.push_back(a_oidPlaceable); }
    bool FactionExists(int32_t a_nFactionId) override { return a_nFactionId >= 1 && a_nFactionId <= 4; }
    int32_t CreateOwnFaction(CQDSCreature* /*a_pCreature*/) override { return m_nNextFaction++; }
    int32_t GetDefaultFactionId() override { return 2; }
    int32_t GetFactionCount() override { return 4; }
    int32_t GetDefaultReputation(int32_t a_nFactionId) override { return a_nFactionId == 1 ? 100 : 50; }

    FakeItem* Item(uint32_t a_oidItem)
    {
        auto l_it = m_items.find(a_oidItem);
        return l_it != m_items.end() ? l_it->second : nullptr;
    }

    std::map<uint32_t, FakeItem*> m_items;
    std::vector<SentFeedback> m_feedback;
    std::vector<std::pair<int32_t, uint8_t>> m_quickBarUpdates;
    std::vector<std::pair<int32_t, int32_t>> m_voices;
    std::vector<uint32_t> m_released;
    int32_t m_nNextFaction = 10;
};

class CreatureTest : public RulesTest {
protected:
    void SetUp() override
    {
        RulesTest::SetUp();
        g_pAppManager = &m_manager;
        CServerTavAppInternal* l_pInternal = m_app.GetInternal();
        l_pInternal->m_pGameObjects = new CQDGameObjectArray(1);
        l_pInternal->m_pWorldTimer = new CQDWorldTimer;
        l_pInternal->m_pWorldTimer->SetWorldTimeByDay(3, 1000, 0);
        m_pMaster = new CServerAIMaster;
        m_pMaster->m_pOwner = l_pInternal;
        m_pHandler = new KeepingHandler;
        m_pMaster->SetEffectListHandler(m_pHandler);
        l_pInternal->m_pAIMaster = m_pMaster;
        m_manager.SetServerApp(&m_app);
        SetServerAppServices(&m_services);
    }
    void TearDown() override
    {
        m_services.DeleteAllItems();
        SetServerAppServices(nullptr);
        m_pMaster->ClearEventQueue();
        m_manager.SetServerApp(nullptr);
        g_pAppManager = nullptr;
        RulesTest::TearDown();
    }

    // A registered creature the server's object array deletes at the end.
    CQDSCreature* NewCreature(uint32_t a_nId = QD_OBJECT_INVALID) { return new CQDSCreature(a_nId, 1); }

    // A connected player controlling the creature.
    CQDSPlayer* AddPlayer(int32_t a_nPlayerId, CQDSCreature* a_pCreature)
    {
        auto* l_pPlayer = new CQDSPlayer(a_nPlayerId);
        l_pPlayer->m_nGameObjectId = a_pCreature->m_idSelf;
        m_app.GetInternal()->AddPlayerToList(l_pPlayer);
        return l_pPlayer;
    }

    std::string LogText()
    {
        m_base.m_pDebug->FlushLogFile();
        return m_install.ReadFile("logs/testLog1.txt");
    }

    CQDAppManager m_manager;
    CServerTavApp m_app;
    CServerAIMaster* m_pMaster = nullptr;
    KeepingHandler* m_pHandler = nullptr;
    CreatureServices m_services;
};

// The bytes of a GFF as written.
inline std::string GffBytes(CResGFF& a_gff, const TempInstall& a_install)
{
    const std::string l_sPath = a_install.Path("out.gff");
    EXPECT_EQ(a_gff.WriteGFFToPath(l_sPath.c_str()), 1);
    return a_install.ReadFile("out.gff");
}

}  // namespace qdv::test
