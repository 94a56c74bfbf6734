// The game client end to end through the demo's conversation, door and store: the client's own
// senders talk, open, walk and buy, and what the server answers reaches the client's dialog panel,
// area, store, inventory and gold.
#include "client_e2e_fixture.h"

#include <gtest/gtest.h>

#include "clientgui/panelinventory.h"
#include "clientgui/panelstore.h"
#include "clientworld/qdcitem.h"
#include "clientworld/qdcstore.h"
#include "net/qdmessagemajors.h"

namespace qdv::test::client_e2e {
namespace {

class ClientStoreEndToEnd : public ClientEndToEnd {
protected:
    CQDGuiInGame* Gui() { return App().GetGuiInGame(); }

    CQDCArea* Area()
    {
        CQDCModule* l_pModule = App().GetModule();
        return l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
    }

    std::string AreaName()
    {
        CQDCArea* l_pArea = Area();
        return l_pArea != nullptr ? std::string(l_pArea->m_cResRef.GetResRefStr().CStr()) : std::string();
    }

    // The creature of that first name (or full name) among the client's objects; null when none.
    CQDCCreature* CreatureNamed(const char* a_pName)
    {
        for (uint32_t l_oidObject : App().GetAIList()->m_aObjects) {
            CQDCCreature* l_pCreature = App().GetClientCreature(l_oidObject);
            if (l_pCreature == nullptr || l_pCreature->m_pStats == nullptr) {
                continue;
            }
            const std::string l_sName = l_pCreature->m_pStats->GetFullName().CStr();
            if (l_sName == a_pName || l_sName.rfind(std::string(a_pName) + " ", 0) == 0) {
                return l_pCreature;
            }
        }
        return nullptr;
    }

    // The door of the current area nearest to the point, within 3 units; null when none.
    CQDCDoor* DoorNear(float a_fX, float a_fY)
    {
        CQDCArea* l_pArea = Area();
        if (l_pArea == nullptr) {
            return nullptr;
        }
        for (uint32_t l_oidObject : l_pArea->m_aObjectIds) {
            CQDGameObject* l_pFound = App().GetGameObject(l_oidObject);
            CQDCObject* l_pObject = l_pFound != nullptr ? l_pFound->AsClientObject() : nullptr;
            CQDCDoor* l_pDoor = l_pObject != nullptr ? l_pObject->AsClientDoor() : nullptr;
            if (l_pDoor != nullptr &&
                std::hypot(l_pDoor->m_vPosition.x - a_fX, l_pDoor->m_vPosition.y - a_fY) < 3.0f) {
                return l_pDoor;
            }
        }
        return nullptr;
    }

    float DistanceTo(float a_fX, float a_fY)
    {
        CQDCCreature* l_pOwn = App().GetPlayerCreature();
        return l_pOwn != nullptr ? std::hypot(l_pOwn->m_vPosition.x - a_fX, l_pOwn->m_vPosition.y - a_fY) : 1e9f;
    }

    void WalkTo(float a_fX, float a_fY, uint32_t a_oidTarget = kInvalidId)
    {
        CQDCArea* l_pArea = Area();
        ASSERT_NE(l_pArea, nullptr);
        ASSERT_TRUE(Message().SendMoveToPoint(l_pArea->m_oidSelf, Vector(a_fX, a_fY, 0.0f), 0, 1, 0, 1, a_oidTarget));
        if (a_oidTarget != kInvalidId) {
            return;
        }
        ASSERT_TRUE(Play([&] { return DistanceTo(a_fX, a_fY) < 1.5f; }))
            << "the client's creature did not arrive at (" << a_fX << ", " << a_fY << "); received " << ReceivedKeys();
    }

    // Talks to the creature through the client's own sender and waits for the conversation's
    // replies on the dialog panel.
    void Talk(CQDCCreature* a_pCreature)
    {
        ASSERT_NE(a_pCreature, nullptr);
        const int32_t l_nRefreshes = Gui()->GetDialogPanel() != nullptr ? Gui()->GetDialogPanel()->m_nRefreshes : 0;
        ASSERT_TRUE(Message().SendTalkTo(a_pCreature->m_idSelf));
        ASSERT_TRUE(Play([&] {
            const CQDDialogPanel* l_pPanel = Gui()->GetDialogPanel();
            return l_pPanel != nullptr && l_pPanel->m_nRefreshes > l_nRefreshes && !l_pPanel->m_aReplyIds.empty();
        })) << "no replies reached the dialog panel; received "
            << ReceivedKeys();
        EXPECT_EQ(Gui()->GetDialogPanel()->m_oidSpeaker, a_pCreature->m_idSelf);
    }

    // The player picks the reply at the index of the panel's list.
    void Reply(size_t a_nIndex)
    {
        const CQDDialogPanel* l_pPanel = Gui()->GetDialogPanel();
        ASSERT_NE(l_pPanel, nullptr);
        ASSERT_LT(a_nIndex, l_pPanel->m_aReplyIds.size());
        ASSERT_TRUE(Message().SendDialogMessage(l_pPanel->m_oidSpeaker, l_pPanel->m_aReplyIds[a_nIndex], 0,
                                                l_pPanel->m_nConversation));
    }

    size_t ReplyIndexOf(const char* a_pText)
    {
        const CQDDialogPanel* l_pPanel = Gui()->GetDialogPanel();
        for (size_t i = 0; l_pPanel != nullptr && i < l_pPanel->m_aReplies.size(); ++i) {
            if (l_pPanel->m_aReplies[i] == CTavString(a_pText)) {
                return i;
            }
        }
        return SIZE_MAX;
    }

    // The id of the item of that name the grid shows; 0 when none.
    uint32_t GridItemNamed(CGuiItemGrid& r_grid, const char* a_pName)
    {
        const uint32_t l_nFirstRow = r_grid.GetPage() * r_grid.GetRows();
        for (uint8_t l_nColumn = 0; l_nColumn < r_grid.GetColumns(); ++l_nColumn) {
            for (uint32_t l_nRow = l_nFirstRow; l_nRow < l_nFirstRow + r_grid.GetRows(); ++l_nRow) {
                const uint32_t l_oidItem = r_grid.GetItemAt(l_nColumn, l_nRow);
                CQDCItem* l_pItem = l_oidItem != CGuiItemGrid::kNoItem ? App().GetClientItem(l_oidItem) : nullptr;
                if (l_pItem != nullptr && l_pItem->m_sName == CTavString(a_pName)) {
                    return l_oidItem;
                }
            }
        }
        return 0;
    }

    uint32_t StoreItemNamed(const char* a_pName)
    {
        CPanelStore* l_pPanel = App().GetStore() != nullptr ? App().GetStore()->GetPanel() : nullptr;
        return l_pPanel != nullptr ? GridItemNamed(l_pPanel->GetGrid(), a_pName) : 0;
    }

    uint32_t InventoryItemNamed(const char* a_pName)
    {
        CPanelInventory* l_pPanel = App().GetInventoryPanel();
        return l_pPanel != nullptr ? GridItemNamed(l_pPanel->GetOwnBoxes(), a_pName) : 0;
    }

    // The door near the point: opened when it is shown closed, then walked through until the area
    // of that name is loaded and the player's creature stands near the landing.
    void CrossDoor(float a_fDoorX, float a_fDoorY, float a_fBeforeX, const char* a_pArea, float a_fLandX, float a_fLandY)
    {
        ASSERT_NO_FATAL_FAILURE(WalkTo(a_fBeforeX, a_fDoorY));
        CQDCDoor* l_pDoor = DoorNear(a_fDoorX, a_fDoorY);
        ASSERT_NE(l_pDoor, nullptr) << "the door to " << a_pArea << " was never sent; received " << ReceivedKeys();
        const uint32_t l_oidDoor = l_pDoor->m_idSelf;
        auto l_open = [&] {
            CQDCDoor* l_pShown = App().GetClientDoor(l_oidDoor);
            return l_pShown != nullptr && (l_pShown->m_nOpenState == 1 || l_pShown->m_nOpenState == 2);
        };
        if (!l_open()) {
            ASSERT_TRUE(Message().SendOpenCloseObject(l_oidDoor, 21));
            ASSERT_TRUE(Play(l_open)) << "the door did not open; received " << ReceivedKeys();
        }
        const float l_fThroughX = a_fDoorX + (a_fBeforeX < a_fDoorX ? -1.0f : 1.0f);
        ASSERT_NO_FATAL_FAILURE(WalkTo(l_fThroughX, a_fDoorY, l_oidDoor));
        ASSERT_TRUE(Play([&] { return AreaName() == a_pArea && DistanceTo(a_fLandX, a_fLandY) < 1.5f; }))
            << "the client did not arrive in " << a_pArea << " at the landing; area " << AreaName()
            << ", received " << ReceivedKeys() << "\nclient log:\n"
            << ClientLog();
    }

    // No message of the majors the conversation, the store and its items use was refused or left
    // bytes unread while the client played.
    void ExpectReadWhole()
    {
        const std::string l_sLog = ClientLog();
        for (int l_nMajor : {QD_MAJOR_DIALOG, QD_MAJOR_STORE, QD_MAJOR_ITEM_PROPERTY, QD_MAJOR_GUI_CONTAINER}) {
            const std::string l_sName = CQDCMessage::GetMajorName(static_cast<uint8_t>(l_nMajor));
            for (const char* l_pKind : {"OVERFLOW", "UNDERFLOW"}) {
                const std::string l_sLine = std::string("Client message ") + l_pKind + " in " + l_sName + " (";
                EXPECT_EQ(l_sLog.find(l_sLine), std::string::npos) << l_sLog;
            }
        }
    }
};

TEST_F(ClientStoreEndToEnd, TheClientTalksCrossesIntoTheCellarAndBuysTheMerchantsCharm)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_NO_FATAL_FAILURE(JoinThroughFrontEnd("Ada"));

    // The elder: greeted, reply 0 picked, the conversation over.
    ASSERT_TRUE(Play([&] { return CreatureNamed("Old Tam") != nullptr; })) << "the elder was never sent";
    ASSERT_NO_FATAL_FAILURE(Talk(CreatureNamed("Old Tam")));
    EXPECT_EQ(Gui()->GetDialogPanel()->m_aReplies[0], CTavString("Thank you, I will."));
    ASSERT_NO_FATAL_FAILURE(Reply(0));
    ASSERT_TRUE(Play([&] { return Gui()->GetDialogPanel() == nullptr; }))
        << "the conversation did not end after the reply; received " << ReceivedKeys();

    // Through the yard's door into the cellar.
    ASSERT_NO_FATAL_FAILURE(CrossDoor(29.0f, 15.0f, 26.0f, "demo_cellar", 3.0f, 10.0f));

    // The merchant's reply opens her store with its list.
    ASSERT_TRUE(Play([&] { return CreatureNamed("Mira") != nullptr; })) << "the merchant was never sent";
    CQDCCreature* l_pOwn = App().GetPlayerCreature();
    ASSERT_NE(l_pOwn, nullptr);
    ASSERT_TRUE(Play([&] { return l_pOwn->m_nGold > 0; })) << "the player's gold was never sent";
    const uint32_t l_nGold = l_pOwn->m_nGold;
    ASSERT_NO_FATAL_FAILURE(Talk(CreatureNamed("Mira")));
    const size_t l_nWares = ReplyIndexOf("Show me your wares.");
    ASSERT_NE(l_nWares, SIZE_MAX) << "the merchant offered no look at her wares";
    ASSERT_NO_FATAL_FAILURE(Reply(l_nWares));
    CQDCStore* l_pStore = App().GetStore();
    ASSERT_TRUE(Play([&] { return l_pStore->m_bOpen != 0 && StoreItemNamed("Lucky Charm") != 0; }))
        << "the store did not open with its charm; received " << ReceivedKeys();
    ASSERT_NE(l_pStore->GetPanel(), nullptr);
    EXPECT_TRUE(l_pStore->GetPanel()->IsOpen());
    EXPECT_TRUE(App().GetInventoryPanel()->IsOpen()) << "the inventory did not open beside the store";
    EXPECT_TRUE(HasReceived(QD_MAJOR_STORE, 4));
    EXPECT_GE(l_pStore->m_nCustomerMarkUp, 100);

    // The charm bought into the inventory's first cell; the gold drops by its price, a trinket's one
    // gold piece at the store's full mark-up.
    ASSERT_TRUE(Message().SendInventoryPanelOpen(1, l_pOwn->m_idSelf));
    const uint32_t l_oidCharm = StoreItemNamed("Lucky Charm");
    ASSERT_TRUE(Message().SendStoreBuy(l_oidCharm, 0, 0, l_pOwn->m_idSelf));
    EXPECT_EQ(App().GetClientItem(l_oidCharm)->m_bPending, 1);
    ASSERT_TRUE(Play([&] { return InventoryItemNamed("Lucky Charm") != 0; }))
        << "the charm never arrived in the inventory; received " << ReceivedKeys();
    ASSERT_TRUE(Play([&] { return l_pOwn->m_nGold != l_nGold; })) << "the gold did not change";
    EXPECT_EQ(l_pOwn->m_nGold, l_nGold - 1) << "the charm was not paid once at its price";
    EXPECT_TRUE(HasReceived(QD_MAJOR_STORE, 3)) << "no sale was completed";
    EXPECT_EQ(App().GetClientItem(InventoryItemNamed("Lucky Charm"))->m_bPending, 0);

    ExpectReadWhole();
}

}  // namespace
}  // namespace qdv::test::client_e2e
