// The demo's conversation, store, buy confirmation, inventory, examine panels and speech bubbles as
// a player sees them: each screen opens with its frame and everything it loads by name (no "not
// found" or "not loaded" line in the client log), and a picture of it is kept when
// QDV_SCREENS_SHOTS names a folder.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "client_e2e_fixture.h"

#include <gtest/gtest.h>

#include "clientapp/clientscreenshot.h"
#include "clientgui/panelexamine.h"
#include "clientgui/panelinventory.h"
#include "clientgui/panelstore.h"
#include "clientpanels/panelbuysellconfirm.h"
#include "clientworld/qdcitem.h"
#include "clientworld/qdcstore.h"

namespace qdv::test::client_e2e {
namespace {

// Most helpers here follow one pattern: send a message, then let Play() run frames until the
// client's own state shows the answer. A failed ASSERT in a helper leaves only that helper, so the
// test wraps the void ones that can fail this way in ASSERT_NO_FATAL_FAILURE. Helpers that return
// a pointer or an id report "nothing found" as null or 0.
class TalkAndStoreScreens : public ClientEndToEnd {
protected:
    CQDGuiInGame* Gui() { return App().GetGuiInGame(); }

    // Null while there is no module or no current area, so callers must test it before use.
    CQDCArea* Area()
    {
        CQDCModule* l_pModule = App().GetModule();
        return l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
    }

    // Finds the first known creature whose full name is the given name or starts with it plus a
    // space. "Grub" matches "Grub" and "Grub the Small" but not "Grubber".
    CQDCCreature* CreatureNamed(const char* a_pName)
    {
        for (uint32_t l_oidObject : App().GetAIList()->GetObjectIds()) {
            CQDCCreature* l_pCreature = App().GetClientCreature(l_oidObject);
            // The name is read through m_pStats, so an id without a creature or without stats is
            // passed over.
            if (l_pCreature == nullptr || l_pCreature->m_pStats == nullptr) {
                continue;
            }
            const std::string l_sName = l_pCreature->m_pStats->GetFullName().CStr();
            // rfind with position 0 can match only at the start of the string, which makes it a
            // prefix test.
            if (l_sName == a_pName || l_sName.rfind(std::string(a_pName) + " ", 0) == 0) {
                return l_pCreature;
            }
        }
        return nullptr;
    }

    // Returns the complaint lines written to the client log after a_nMark, an earlier length of
    // that log. An empty result means that nothing failed to load since then.
    std::vector<std::string> MissingSince(size_t a_nMark)
    {
        const std::string l_sLog = ClientLog();
        std::vector<std::string> l_lines;
        // substr throws when its start lies past the end, so a log shorter than the mark is read
        // as empty.
        std::istringstream l_in(a_nMark < l_sLog.size() ? l_sLog.substr(a_nMark) : std::string());
        for (std::string l_sLine; std::getline(l_in, l_sLine);) {
            if (l_sLine.find("not found") != std::string::npos || l_sLine.find("not loaded") != std::string::npos) {
                l_lines.push_back(l_sLine);
            }
        }
        return l_lines;
    }

    // Lets a few frames run so that the screen is drawn before its picture is taken. Without
    // QDV_SCREENS_SHOTS the frames still run but nothing is written.
    void Look(const char* a_pName)
    {
        int l_nFrames = 0;
        // The counter passes 5 on the sixth call of the predicate, which ends the wait.
        Play([&] { return ++l_nFrames > 5; });
        if (const char* l_pFolder = std::getenv("QDV_SCREENS_SHOTS")) {
            SaveScreenshot((std::string(l_pFolder) + "/" + a_pName + ".tga").c_str());
            // Opening the stream truncates the file, so each picture replaces client.log with the
            // whole log up to that moment.
            std::ofstream(std::string(l_pFolder) + "/client.log") << ClientLog();
        }
    }

    // Starts a conversation and returns once its replies can be picked, which Reply() depends on.
    void Talk(CQDCCreature* a_pCreature)
    {
        ASSERT_NE(a_pCreature, nullptr);
        // The count is taken before the request so that a panel already on screen is not mistaken
        // for the answer. If it stands at 3, the wait below needs at least 4; with no panel it
        // starts from 0.
        const int32_t l_nRefreshes = Gui()->GetDialogPanel() != nullptr ? Gui()->GetDialogPanel()->m_nRefreshes : 0;
        ASSERT_TRUE(Message().SendTalkTo(a_pCreature->m_idSelf));
        ASSERT_TRUE(Play([&] {
            const CPanelConversation* l_pPanel = Gui()->GetDialogPanel();
            return l_pPanel != nullptr && l_pPanel->m_nRefreshes > l_nRefreshes && !l_pPanel->m_aReplyIds.empty();
        })) << "no replies reached the dialog panel; received "
            << ReceivedKeys();
    }

    // The player picks the reply of that text on the open conversation.
    void Reply(const char* a_pText)
    {
        const CPanelConversation* l_pPanel = Gui()->GetDialogPanel();
        ASSERT_NE(l_pPanel, nullptr);
        // m_aReplies and m_aReplyIds run in parallel: the text found at index i is answered with
        // the id at the same index.
        for (size_t i = 0; i < l_pPanel->m_aReplies.size(); ++i) {
            if (l_pPanel->m_aReplies[i] == CTavString(a_pText)) {
                ASSERT_TRUE(Message().SendDialogMessage(l_pPanel->m_oidConversation, l_pPanel->m_aReplyIds[i], 0,
                                                        l_pPanel->m_nConversation));
                return;
            }
        }
        FAIL() << "no reply \"" << a_pText << "\" was offered";
    }

    // The getter passed in decides which kind of object is looked for, and T follows from it. The
    // result is the first match in the area's id order within 3 units of the point, not
    // necessarily the closest one.
    template <typename T>
    T* NearestOf(T* (CQDClientApp::*a_pGet)(uint32_t) const, float a_fX, float a_fY)
    {
        CQDCArea* l_pArea = Area();
        for (uint32_t l_oidObject : l_pArea != nullptr ? l_pArea->m_aObjectIds : std::vector<uint32_t>()) {
            T* l_pObject = (App().*a_pGet)(l_oidObject);
            // The getter gives null for ids of another kind. Only x and y are measured, so height
            // plays no part.
            if (l_pObject != nullptr && std::hypot(l_pObject->m_vPosition.x - a_fX, l_pObject->m_vPosition.y - a_fY) < 3.0f) {
                return l_pObject;
            }
        }
        return nullptr;
    }

    // Takes the smaller of two distances, from the position shown and from the last one received.
    // With the shown position 2.0 away and the received one 1.0 away the result is 1.0, which
    // WalkTo() counts as arrived. Without a player creature the huge value fails every nearness
    // test.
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

    // Without a target the call waits until the player is within 1.5 units of the point. With a
    // target it returns as soon as the request is sent, and the caller must wait for the outcome,
    // as EnterTheCellar() does for the change of area.
    void WalkTo(float a_fX, float a_fY, uint32_t a_oidTarget = kInvalidId)
    {
        CQDCArea* l_pArea = Area();
        ASSERT_NE(l_pArea, nullptr);
        ASSERT_TRUE(Message().SendMoveToPoint(l_pArea->m_idSelf, Vector{a_fX, a_fY, 0.0f}, 0, 1, 0, 1, a_oidTarget));
        if (a_oidTarget == kInvalidId) {
            ASSERT_TRUE(Play([&] { return DistanceTo(a_fX, a_fY) < 1.5f; })) << "the walk to " << a_fX << ", " << a_fY << " did not end";
        }
    }

    // Gives an empty string while no area is present, so a comparison with a real name simply
    // fails and the wait goes on.
    std::string AreaName()
    {
        CQDCArea* l_pArea = Area();
        return l_pArea != nullptr ? std::string(l_pArea->m_cResRef.GetResRefStr().CStr()) : std::string();
    }

    // The yard's door to the cellar, opened and walked through until the cellar is shown.
    void EnterTheCellar(uint32_t a_oidDoor)
    {
        ASSERT_NO_FATAL_FAILURE(WalkTo(26.0f, 15.0f));
        // The door is looked up by id on every call, so no pointer is held across frames. States 1
        // and 2 both count as open.
        auto l_open = [&] {
            CQDCDoor* l_pShown = App().GetClientDoor(a_oidDoor);
            return l_pShown != nullptr && (l_pShown->m_nOpenState == 1 || l_pShown->m_nOpenState == 2);
        };
        // A door that already stands open gets no request and the walk goes on at once.
        if (!l_open()) {
            ASSERT_TRUE(Message().SendOpenCloseObject(a_oidDoor, 21));
            ASSERT_TRUE(Play(l_open)) << "the door did not open";
        }
        ASSERT_NO_FATAL_FAILURE(WalkTo(28.0f, 15.0f, a_oidDoor));
        // The area name alone is not enough: the player must also stand near 3, 10 and the load
        // screen must be gone, or later steps would start during the transition.
        ASSERT_TRUE(Play([&] {
            return AreaName() == "demo_cellar" && DistanceTo(3.0f, 10.0f) < 1.5f && App().GetLoadScreen() == nullptr;
        })) << "the client did not arrive in the cellar";
    }

    // The examine panel the server's answer about the object fills: open, framed and titled.
    CPanelExamine* Examine(uint32_t a_oidObject, const char* a_pShot)
    {
        // Dropping the old panel first means that whatever the wait finds was made after this
        // request.
        Gui()->m_pExaminePanel.reset();
        if (!Message().SendInputMinor5(a_oidObject)) {
            // ASSERT macros need a function returning void, so failures here are recorded with
            // ADD_FAILURE and null is returned.
            ADD_FAILURE() << "the examine request was not sent";
            return nullptr;
        }
        CPanelExamine* l_pPanel = nullptr;
        // The result of the wait is not asserted, so a picture is kept even when no panel came;
        // the check after it reports the failure.
        Play([&] {
            l_pPanel = Gui()->m_pExaminePanel.get();
            return l_pPanel != nullptr && l_pPanel->IsOpen() && l_pPanel->IsBound() != 0 && !l_pPanel->m_sDescription.IsEmpty();
        });
        Look(a_pShot);
        if (l_pPanel == nullptr || !l_pPanel->IsOpen()) {
            ADD_FAILURE() << a_pShot << ": no examine panel opened";
            return nullptr;
        }
        EXPECT_NE(l_pPanel->GetModel(), nullptr) << a_pShot << ": the panel has no frame";
        EXPECT_FALSE(l_pPanel->m_descriptionEdit.m_text.GetAllText().IsEmpty()) << a_pShot << ": no description shown";
        return l_pPanel;
    }

    // Searches only the page the grid is showing, column by column, and returns 0 when no item
    // there has exactly that name.
    uint32_t GridItemNamed(CGuiItemGrid& r_grid, const char* a_pName)
    {
        // Rows are numbered through all pages: with 10 rows a page, page 2 covers rows 20 to 29.
        const uint32_t l_nFirstRow = r_grid.GetPage() * r_grid.GetRows();
        for (uint8_t l_nColumn = 0; l_nColumn < r_grid.GetColumns(); ++l_nColumn) {
            for (uint32_t l_nRow = l_nFirstRow; l_nRow < l_nFirstRow + r_grid.GetRows(); ++l_nRow) {
                const uint32_t l_oidItem = r_grid.GetItemAt(l_nColumn, l_nRow);
                // An empty cell is never looked up, and an id the client has no item for is
                // skipped by the null test below.
                CQDCItem* l_pItem = l_oidItem != CGuiItemGrid::kNoItem ? App().GetClientItem(l_oidItem) : nullptr;
                if (l_pItem != nullptr && l_pItem->m_sName == CTavString(a_pName)) {
                    return l_oidItem;
                }
            }
        }
        return 0;
    }
};

// One session runs through all screens, and the order matters. The elder's conversation stays open
// until its reply is sent, the door's id found in the yard leads to the cellar, and the inventory
// panel opened early is where the bought charm is looked for.
TEST_F(TalkAndStoreScreens, TheElderTheStoreTheExaminePanelsAndTheBubblesShowTheirContent)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_NO_FATAL_FAILURE(JoinThroughFrontEnd("Ada"));
    // Taken after joining, so complaints logged by the front end and the join are not counted at
    // the end.
    const size_t l_nMark = ClientLog().size();

    ASSERT_TRUE(Play([&] { return CreatureNamed("Old Tam") != nullptr; })) << "the elder was never sent";
    ASSERT_NO_FATAL_FAILURE(Talk(CreatureNamed("Old Tam")));
    Look("dialog_elder");

    ASSERT_TRUE(Message().SendChatTalk(CTavString("Hello there, Tam!")));
    // The predicate never holds, so this simply runs the client for the given time; the result is
    // ignored on purpose.
    Play([] { return false; }, 400);
    Look("bubble_talk");

    ASSERT_TRUE(Message().SendInputMinor5(CreatureNamed("Old Tam")->m_idSelf));
    Play([] { return false; }, 800);
    Look("examine_creature");

    // The chest and the cellar's door, each examined as the player examines them.
    CQDCPlaceable* l_pChest = NearestOf(&CQDClientApp::GetClientPlaceable, 12.0f, 4.0f);
    ASSERT_NE(l_pChest, nullptr) << "the chest was never sent";
    if (CPanelExamine* l_pPanel = Examine(l_pChest->m_idSelf, "examine_placeable")) {
        EXPECT_FALSE(l_pPanel->m_nameLabel.m_text.GetAllText().IsEmpty()) << "the chest's examine panel has no title";
    }
    CQDCDoor* l_pDoor = NearestOf(&CQDClientApp::GetClientDoor, 29.0f, 15.0f);
    ASSERT_NE(l_pDoor, nullptr) << "the cellar's door was never sent";
    // The id is kept because EnterTheCellar() looks the door up afresh instead of relying on this
    // pointer.
    const uint32_t l_oidDoor = l_pDoor->m_idSelf;
    Examine(l_oidDoor, "examine_door");
    Gui()->m_pExaminePanel.reset();

    // The inventory with its empty equipment boxes.
    CPanelInventory* l_pInventory = App().GetInventoryPanel();
    ASSERT_NE(l_pInventory, nullptr);
    l_pInventory->Show(1, 1, kInvalidId);
    ASSERT_TRUE(Message().SendInventoryPanelOpen(1, App().GetPlayerCreatureId()));
    Look("inventory");
    EXPECT_NE(l_pInventory->GetModel(), nullptr) << "the inventory has no frame";

    // The merchant's store, the buy confirmation of her charm and the charm bought with it.
    ASSERT_NO_FATAL_FAILURE(Reply("Thank you, I will."));
    // The panel must be gone before the walk, and the later Talk() with the merchant then counts
    // refreshes from 0.
    ASSERT_TRUE(Play([&] { return Gui()->GetDialogPanel() == nullptr; })) << "the elder's conversation did not end";
    // The yard's goblin attacks whoever it sees; on a busy machine it reaches the player on the
    // way to the cellar door, and its blows keep the player in the yard. It is fought first.
    if (CQDCCreature* l_pGoblin = CreatureNamed("Grub")) {
        const uint32_t l_oidGoblin = l_pGoblin->m_idSelf;
        ASSERT_EQ(Message().SendAttackObject(l_oidGoblin), 1);
        // The fight is over when the client no longer has the creature or its default animation is
        // 6 or 8. It gets three times kStepMs.
        ASSERT_TRUE(Play(
            [&] {
                const CQDCCreature* l_pShown = App().GetClientCreature(l_oidGoblin);
                return l_pShown == nullptr || l_pShown->GetDefaultAnimation() == 6 ||
                       l_pShown->GetDefaultAnimation() == 8;
            },
            3 * kStepMs))
            << "the goblin never died";
    }
    ASSERT_NO_FATAL_FAILURE(EnterTheCellar(l_oidDoor));
    ASSERT_TRUE(Play([&] { return CreatureNamed("Mira") != nullptr; })) << "the merchant was never sent";
    CQDCCreature* l_pOwn = App().GetPlayerCreature();
    // The gold must have arrived before it is noted. Otherwise the note would be 0, and the first
    // gold update would look like the purchase.
    ASSERT_TRUE(Play([&] { return l_pOwn->m_nGold > 0; })) << "the player's gold was never sent";
    const uint32_t l_nGold = l_pOwn->m_nGold;
    ASSERT_NO_FATAL_FAILURE(Talk(CreatureNamed("Mira")));
    ASSERT_NO_FATAL_FAILURE(Reply("Show me your wares."));
    CQDCStore* l_pStore = App().GetStore();
    auto l_charmIn = [&](CGuiItemGrid& r_grid) { return GridItemNamed(r_grid, "Lucky Charm"); };
    // An open store with a panel may still lack its goods, so the wait also needs the charm in the
    // grid; the price and the confirmation below both use its id.
    ASSERT_TRUE(Play([&] {
        return l_pStore->m_bOpen != 0 && l_pStore->GetPanel() != nullptr && l_charmIn(l_pStore->GetPanel()->GetGrid()) != 0;
    })) << "the store did not open with its charm";
    CPanelStore* l_pStorePanel = l_pStore->GetPanel();
    l_pStorePanel->ShowBuyPrice(l_charmIn(l_pStorePanel->GetGrid()));
    Look("store");
    EXPECT_NE(l_pStorePanel->GetModel(), nullptr) << "the store has no frame";
    EXPECT_NE(std::string(l_pStorePanel->m_itemInfo.m_text.GetAllText().CStr()).find("Lucky Charm"), std::string::npos)
        << "the store's price line names no charm";

    CPanelBuySellConfirm* l_pConfirm = l_pStorePanel->OpenBuyConfirmation(l_charmIn(l_pStorePanel->GetGrid()));
    Look("buy_confirm");
    EXPECT_NE(l_pConfirm->GetModel(), nullptr) << "the buy confirmation has no frame";
    const std::string l_sAsked = l_pConfirm->m_description.m_text.GetAllText().CStr();
    EXPECT_NE(l_sAsked.find("Lucky Charm"), std::string::npos) << l_sAsked;
    // A '<' still in the text means that a placeholder was not replaced by its value.
    EXPECT_EQ(l_sAsked.find('<'), std::string::npos) << "a token was left in: " << l_sAsked;
    l_pConfirm->OnOk();
    // Both effects are awaited together, so the picture never shows the charm without the changed
    // gold or the reverse.
    ASSERT_TRUE(Play([&] { return l_charmIn(l_pInventory->GetOwnBoxes()) != 0 && l_pOwn->m_nGold != l_nGold; }))
        << "the confirmed purchase did not reach the inventory and the gold";
    Look("store_bought");

    // The bought charm examined from the inventory.
    Gui()->m_pExaminePanel.reset();
    OpenItemExamine(l_charmIn(l_pInventory->GetOwnBoxes()));
    // Passing this wait also guarantees that the panel exists, which the frame check below relies
    // on when it dereferences it.
    ASSERT_TRUE(Play([&] {
        CPanelExamine* l_pPanel = Gui()->m_pExaminePanel.get();
        return l_pPanel != nullptr && l_pPanel->IsBound() != 0 && !l_pPanel->m_descriptionEdit.m_text.GetAllText().IsEmpty();
    })) << "the charm's examine panel got no description";
    Look("examine_item");
    EXPECT_NE(Gui()->m_pExaminePanel->GetModel(), nullptr) << "the item examine panel has no frame";

    // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
    // offending log lines.
    EXPECT_EQ(MissingSince(l_nMark), std::vector<std::string>());
}

}  // namespace
}  // namespace qdv::test::client_e2e
