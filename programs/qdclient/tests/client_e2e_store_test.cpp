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
        for (uint32_t l_oidObject : App().GetAIList()->GetObjectIds()) {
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

    // How far the player's creature stands from the point: where the client shows it, or where the
    // server's last stop put it (a stop near the shown place leaves the shown place as it is).
    float DistanceTo(float a_fX, float a_fY)
    {
        CQDCCreature* l_pOwn = App().GetPlayerCreature();
        if (l_pOwn == nullptr) {
            return 1e9f;
        }
        const Vector& r_vShown = l_pOwn->m_vPosition;
        const Vector& r_vStopped = l_pOwn->m_vLastReceivedPosition;
        return std::min(std::hypot(r_vShown.x - a_fX, r_vShown.y - a_fY), std::hypot(r_vStopped.x - a_fX, r_vStopped.y - a_fY));
    }

    void WalkTo(float a_fX, float a_fY, uint32_t a_oidTarget = kInvalidId)
    {
        CQDCArea* l_pArea = Area();
        ASSERT_NE(l_pArea, nullptr);
        ASSERT_TRUE(Message().SendMoveToPoint(l_pArea->m_idSelf, Vector{a_fX, a_fY, 0.0f}, 0, 1, 0, 1, a_oidTarget));
        if (a_oidTarget != kInvalidId) {
            return;
        }
        ASSERT_TRUE(Play([&] { return DistanceTo(a_fX, a_fY) < 1.5f; }))
            << "the client's creature did not arrive at (" << a_fX << ", " << a_fY << "); it stands at ("
            << (App().GetPlayerCreature() != nullptr ? App().GetPlayerCreature()->m_vPosition.x : -1.0f) << ", "
            << (App().GetPlayerCreature() != nullptr ? App().GetPlayerCreature()->m_vPosition.y : -1.0f)
            << "); received " << ReceivedKeys();
    }

    // Talks to the creature through the client's own sender and waits for the conversation's
    // replies on the dialog panel.
    void Talk(CQDCCreature* a_pCreature)
    {
        ASSERT_NE(a_pCreature, nullptr);
        const int32_t l_nRefreshes = Gui()->GetDialogPanel() != nullptr ? Gui()->GetDialogPanel()->m_nRefreshes : 0;
        ASSERT_TRUE(Message().SendTalkTo(a_pCreature->m_idSelf));
        ASSERT_TRUE(Play([&] {
            const CPanelConversation* l_pPanel = Gui()->GetDialogPanel();
            return l_pPanel != nullptr && l_pPanel->m_nRefreshes > l_nRefreshes && !l_pPanel->m_aReplyIds.empty();
        })) << "no replies reached the dialog panel; received "
            << ReceivedKeys();
        EXPECT_EQ(Gui()->GetDialogPanel()->m_oidSpeaker, a_pCreature->m_idSelf);
    }

    // The player picks the reply at the index of the panel's list.
    void Reply(size_t a_nIndex)
    {
        const CPanelConversation* l_pPanel = Gui()->GetDialogPanel();
        ASSERT_NE(l_pPanel, nullptr);
        ASSERT_LT(a_nIndex, l_pPanel->m_aReplyIds.size());
        ASSERT_TRUE(Message().SendDialogMessage(l_pPanel->m_oidConversation, l_pPanel->m_aReplyIds[a_nIndex], 0,
                                                l_pPanel->m_nConversation));
    }

    size_t ReplyIndexOf(const char* a_pText)
    {
        const CPanelConversation* l_pPanel = Gui()->GetDialogPanel();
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
        // Orders count once the load screen is gone: the server has been told the area is loaded.
        ASSERT_TRUE(Play([&] {
            return AreaName() == a_pArea && DistanceTo(a_fLandX, a_fLandY) < 1.5f && App().GetLoadScreen() == nullptr;
        }))
            << "the client did not arrive in " << a_pArea << " at the landing; area " << AreaName()
            << ", received " << ReceivedKeys() << "\nclient log:\n"
            << ClientLog();
    }

    // The server on the demo installation with these further arguments (a saved game to load).
    void StartServerWith(const std::vector<std::string>& a_start)
    {
        std::string l_sError;
        std::vector<std::string> l_arguments{"-playerpassword", kPassword, "-elc", "0", "-publicserver", "0"};
        l_arguments.insert(l_arguments.end(), a_start.begin(), a_start.end());
        ASSERT_TRUE(m_server.StartServing(QDV_QDHOST_PATH, m_sGame, l_arguments, kJoinMs, m_nPort, l_sError))
            << "qdhost did not run: " << l_sError;
    }

    // The join of the front end when the server offers the saved character: the player takes it.
    void JoinWithTheSavedCharacter(const char* a_pName)
    {
        const std::vector<uint8_t> l_character = CharacterFileBytes({a_pName, "Tester", 30, 20, 0});
        ASSERT_TRUE(m_install.WriteFile("localvault/" + ToLower(a_pName) + ".bic",
                                        std::string(l_character.begin(), l_character.end())));
        CQDClientConnectTarget* l_pTarget = App().GetConnectTarget();
        l_pTarget->SetAddress(CTavString(("127.0.0.1:" + std::to_string(m_nPort)).c_str()));
        l_pTarget->SetPassword(CTavString(kPassword));
        App().StartShell();
        CQDFrontEnd* l_pFrontEnd = App().GetFrontEnd();
        ASSERT_NE(l_pFrontEnd, nullptr);
        bool l_bOffered = false;
        ASSERT_TRUE(Play([&] {
            CQDCCharacterVersion& r_version = App().GetInternal()->m_preGame.m_characterVersion;
            if (r_version.m_bShown != 0 && !l_bOffered) {
                l_bOffered = true;
                Message().SendCharacterVersionChoice(1);
            }
            return l_pFrontEnd->GetJoinState() == CQDFrontEnd::kPlaying;
        })) << "the join stopped in state "
            << l_pFrontEnd->GetJoinState() << "; received " << ReceivedKeys();
        EXPECT_TRUE(l_bOffered) << "the saved character was not offered";
    }

    // What the client was told, read by the scripted player's reader from its received messages.
    std::unique_ptr<ScriptedClient> ClientReader()
    {
        auto l_pReader = std::make_unique<ScriptedClient>(&m_rules);
        for (const CQDPlaybackRecord& r_message : Received()) {
            l_pReader->OnMessage(r_message.m_aBytes.data(), static_cast<uint32_t>(r_message.m_aBytes.size()));
        }
        return l_pReader;
    }

    // The placeable of the current area nearest to the point, within 3 units; null when none.
    CQDCPlaceable* PlaceableNear(float a_fX, float a_fY)
    {
        CQDCArea* l_pArea = Area();
        for (uint32_t l_oidObject : l_pArea != nullptr ? l_pArea->m_aObjectIds : std::vector<uint32_t>()) {
            CQDCPlaceable* l_pPlaceable = App().GetClientPlaceable(l_oidObject);
            if (l_pPlaceable != nullptr &&
                std::hypot(l_pPlaceable->m_vPosition.x - a_fX, l_pPlaceable->m_vPosition.y - a_fY) < 3.0f) {
                return l_pPlaceable;
            }
        }
        return nullptr;
    }

    // The player's inventory panel, opened as the player opens it (the server is told).
    CPanelInventory* OpenInventory()
    {
        CPanelInventory* l_pPanel = App().GetInventoryPanel();
        if (l_pPanel != nullptr && !l_pPanel->IsOpen()) {
            l_pPanel->Show(1, 1, kInvalidId);
        }
        return l_pPanel;
    }

    void GreetTheElder()
    {
        ASSERT_TRUE(Play([&] { return CreatureNamed("Old Tam") != nullptr; })) << "the elder was never sent";
        ASSERT_NO_FATAL_FAILURE(Talk(CreatureNamed("Old Tam")));
        EXPECT_EQ(Gui()->GetDialogPanel()->m_aReplies[0], CTavString("Thank you, I will."));
        ASSERT_NO_FATAL_FAILURE(Reply(0));
        ASSERT_TRUE(Play([&] { return Gui()->GetDialogPanel() == nullptr; }))
            << "the conversation did not end after the reply; received " << ReceivedKeys();
    }

    // In the cellar: the merchant's reply opens her store, whose charm is bought for its price.
    void BuyTheCharm()
    {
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

        // The charm bought into the inventory's first cell; the gold drops by its price, a
        // trinket's one gold piece at the store's full mark-up. The server hears of the inventory
        // as the player's opening of it tells it.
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
    ASSERT_NO_FATAL_FAILURE(GreetTheElder());
    // The yard's goblin by the pillar attacks whoever it sees, sooner or later on the way to the
    // cellar door, and its blows keep the player in the yard. The player goes to it and fights it
    // first, whether or not it has been sent by the time the talk ends.
    ASSERT_NO_FATAL_FAILURE(WalkTo(17.0f, 19.0f));
    ASSERT_TRUE(Play([&] { return CreatureNamed("Grub") != nullptr; })) << "the goblin was never sent";
    const uint32_t l_oidGoblin = CreatureNamed("Grub")->m_idSelf;
    ASSERT_TRUE(Message().SendAttackObject(l_oidGoblin));
    ASSERT_TRUE(Play(
        [&] {
            const CQDCCreature* l_pShown = App().GetClientCreature(l_oidGoblin);
            return l_pShown == nullptr || l_pShown->GetDefaultAnimation() == 6 || l_pShown->GetDefaultAnimation() == 8;
        },
        3 * kStepMs))
        << "the goblin never died; received " << ReceivedKeys();
    ASSERT_NO_FATAL_FAILURE(CrossDoor(29.0f, 15.0f, 26.0f, "demo_cellar", 3.0f, 10.0f));
    ASSERT_NO_FATAL_FAILURE(BuyTheCharm());
    ExpectReadWhole();
}

// The demo played by the client as the scripted player plays it on the server's own end to end:
// the fight, the chest's gem, the elder, the cellar and the charm; then the saved game outlives
// the server: the goblin stays dead and what the player bought and took is still held.
TEST_F(ClientStoreEndToEnd, TheClientPlaysTheDemoAndTheSavedGameKeepsWhatHappened)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_NO_FATAL_FAILURE(JoinThroughFrontEnd("Ada"));

    // The gate, and the goblin fought until its death notice.
    ASSERT_NO_FATAL_FAILURE(WalkTo(25.0f, 5.0f));
    ASSERT_TRUE(Play([&] { return CreatureNamed("Grub") != nullptr; })) << "the goblin was never sent";
    const uint32_t l_oidGoblin = CreatureNamed("Grub")->m_idSelf;
    ASSERT_TRUE(Message().SendAttackObject(l_oidGoblin));
    auto l_dead = [&] { return ClientReader()->Deaths().count(l_oidGoblin & ~kSentIdBit) != 0; };
    int l_nPasses = 0;
    ASSERT_TRUE(Play([&] { return ++l_nPasses % 50 == 0 && l_dead(); }, 3 * kStepMs))
        << "no death notice for the goblin; received " << ReceivedKeys();

    // The chest: opened with the inventory showing, its gem taken into the inventory's first cell.
    CPanelInventory* l_pInventory = OpenInventory();
    ASSERT_NE(l_pInventory, nullptr);
    CQDCPlaceable* l_pChest = PlaceableNear(12.0f, 4.0f);
    ASSERT_NE(l_pChest, nullptr) << "the chest was never sent";
    const uint32_t l_oidChest = l_pChest->m_idSelf;
    ASSERT_TRUE(Message().SendInputMinor11(l_oidChest, 1, 0));
    ASSERT_TRUE(Play([&] { return l_pInventory->m_oidOpenContainer == l_oidChest && l_pInventory->m_bContainerShown; }))
        << "the chest's container view did not open; received " << ReceivedKeys();
    EXPECT_EQ(l_pInventory->m_oidListedContainer, l_oidChest);
    ASSERT_TRUE(Message().SendContainerOpen(l_oidChest));
    ASSERT_TRUE(Play([&] { return GridItemNamed(l_pInventory->GetContainerGrid(), "Green Gem") != 0; }))
        << "the chest's gem was never shown; received " << ReceivedKeys();
    const uint32_t l_oidGem = GridItemNamed(l_pInventory->GetContainerGrid(), "Green Gem");
    ASSERT_TRUE(Message().SendInventoryPlace9(l_oidGem, App().GetPlayerCreatureId(), 0, 0));
    ASSERT_TRUE(Play([&] {
        return InventoryItemNamed("Green Gem") == l_oidGem && GridItemNamed(l_pInventory->GetContainerGrid(), "Green Gem") == 0;
    })) << "the gem did not move from the chest into the inventory; received "
        << ReceivedKeys();

    // The elder, the door to the cellar and the merchant's charm.
    ASSERT_NO_FATAL_FAILURE(WalkTo(9.0f, 8.0f));
    ASSERT_NO_FATAL_FAILURE(GreetTheElder());
    ASSERT_NO_FATAL_FAILURE(CrossDoor(29.0f, 15.0f, 26.0f, "demo_cellar", 3.0f, 10.0f));
    ASSERT_NO_FATAL_FAILURE(BuyTheCharm());
    const uint32_t l_nGold = App().GetPlayerCreature()->m_nGold;
    ExpectReadWhole();

    // The saved game: written, the server stopped and started again from it.
    ASSERT_TRUE(m_server.Command("save 2 e2e"));
    ASSERT_TRUE(Play([&] { return HasReceived(QD_MAJOR_LOAD_BAR, 3); })) << "the save did not end";
    ASSERT_TRUE(fs::exists(m_sGame + "/saves/000002 - e2e")) << "no saved game was written";
    StopClient();
    ASSERT_TRUE(m_server.Stop()) << "the server did not stop cleanly";
    ASSERT_NO_FATAL_FAILURE(StartServerWith({"-load", "2"}));

    // The returning client takes its saved character, which stands in the cellar with the gem, the
    // charm and its gold; the module's enter script gives every entering player 100 gold.
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_NO_FATAL_FAILURE(JoinWithTheSavedCharacter("Ada"));
    EXPECT_EQ(AreaName(), "demo_cellar");
    ASSERT_NE(OpenInventory(), nullptr);
    EXPECT_TRUE(Play([&] { return InventoryItemNamed("Green Gem") != 0 && InventoryItemNamed("Lucky Charm") != 0; }))
        << "the gem and the charm are not both held after the restart; received " << ReceivedKeys();
    CQDCCreature* l_pOwn = App().GetPlayerCreature();
    ASSERT_NE(l_pOwn, nullptr);
    // The module's purse is given once a character: the saved one comes back with the gold she had.
    EXPECT_TRUE(Play([&] { return l_pOwn->m_nGold == l_nGold; }))
        << "the gold held is " << l_pOwn->m_nGold << " against " << l_nGold;

    // Up the stairs: where the goblin stood and fell nothing living of it is left.
    ASSERT_NO_FATAL_FAILURE(CrossDoor(1.0f, 10.0f, 3.0f, "demo_yard", 26.0f, 15.0f));
    ASSERT_NO_FATAL_FAILURE(WalkTo(20.0f, 12.0f));
    Play([] { return false; }, 1500);
    const std::unique_ptr<ScriptedClient> l_pReader = ClientReader();
    const uint32_t l_nGrub = ClientEndToEnd::CreatureNamed(*l_pReader, "Grub");
    const SeenObject* l_pGrub = l_nGrub != 0 ? l_pReader->Object(l_nGrub) : nullptr;
    EXPECT_TRUE(l_pGrub == nullptr || !l_pGrub->present || (l_pGrub->hasHealthBand && l_pGrub->healthBand == 5))
        << "the goblin is alive again after the restart";

    ExpectReadWhole();
}

}  // namespace
}  // namespace qdv::test::client_e2e
