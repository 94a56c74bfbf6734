// The server's messages that open, fill and close panels and steer the area's sound: barter, the
// character sheet, the death options and the party invitation, PVP reactions, the party bar,
// ambient sound, the portal, save and load results, the shut-down notice, timed events and the
// characters in play; and the server's own senders of them read back whole.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientconnection.h"
#include "clientapp/qdclientoptions.h"
#include "clientfrontend/frontendpanels.h"
#include "clientgui/panelok.h"
#include "clienthud/qdlevelup.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcitem.h"
#include "clientworld/qdcmodule.h"
#include "gamerules/programkind.h"
#include "gamerules/qdgameobjectarray.h"
#include "serverapp/qdappmanager.h"
#include "servermessages/qdsmessage.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"
#include "testsupport/messageserver.h"
#include "testsupport/tempinstall.h"
#include "testsupport/tlkwriter.h"
#include "protocolclient.h"
#include "servermessagebytes.h"

namespace qdv::test::panels {
namespace {

using Writer = std::function<void(CQDMessage&)>;

// The fixture registers a creature under kPlayer and makes it the client's own. kOther gets no
// object anywhere, so the cases that use it depend on the id alone. kItem has an object only once
// Item() has run.
constexpr uint32_t kPlayer = 0x80000001u;
constexpr uint32_t kOther = 0x80000002u;
constexpr uint32_t kItem = 0x80000020u;

// A lookup that never ends: the transfer stays in its first state.
class RunningLookup final : public CQDClientConnectionNet {
public:
    int StartHostLookup(const CTavString&) override { return 1; }
    // Reporting the same state on every call keeps a transfer at the resolving step, where a test
    // can inspect it. The address is left unwritten, and no network is touched.
    int GetHostLookupState(uint32_t&) override { return 2; }
    void EndHostLookup() override {}
    void EndServerQueries() override {}
    int StartServerQuery(uint32_t, uint16_t) override { return 1; }
    int IsQueryConnectionReady() override { return 0; }
    int GetServerQueryEntry(CQDServerQueryInfo&) override { return 0; }
    int HasServerInfoArrived() override { return 0; }
    void ClearServerInfoArrived() override {}
    void RequestServerInfo() override {}
    void DisconnectFromServer() override {}
};

void UseRunningLookup()
{
    // The unique_ptr assignment frees an earlier connection, so this must run before the message
    // under test, or the transfer it started would be lost. The new connection owns its
    // RunningLookup.
    GetQDClientApp()->GetInternal()->m_pConnection =
        std::make_unique<CQDClientConnection>(GetQDClientApp(), std::make_unique<RunningLookup>());
}

// Shared ground of both suites below: a client with a talk table, a built HUD, options and a
// player creature, but no module, area, item or barter panel. Helpers create those on request, so
// a case can also test what a message does when they are absent.
class PanelsTest : public ::testing::Test, protected ProtocolClient {
public:
    PanelsTest()
    {
        // Every text is different, so a wrong string reference shows up as a wrong sentence. Entry
        // 1 is what an unlisted barter refusal reason falls back to, and the <CUSTOM0> token in
        // 67470 is filled with the seconds of the shut-down notice.
        OpenTalkTable(120000, {{1, "Fallback."},
                               {6794, "Busy."},
                               {67531, "Too far."},
                               {12327, "Cannot save here."},
                               {67271, "Save failed."},
                               {68541, "Load failed."},
                               {68660, "Wrong version."},
                               {67470, "Down in <CUSTOM0> seconds."},
                               {66918, "Resting"},
                               {50, "You died."}});
        In().m_pGameObjects = new CQDGameObjectArray(1);
        // The HUD and the options are members of this fixture and only lent to the app. The
        // destructor therefore clears these two pointers, while it deletes the object array and
        // the module, which were made with new.
        In().m_pGuiInGame = &m_gui;
        In().m_pOptions = &m_options;
        m_gui.Build();
        auto* l_pCreature = new CQDCCreature(kPlayer);
        In().m_pGameObjects->AddObjectAtPos(kPlayer, l_pCreature);
        // Barter messages carry the ids of both traders. This id is what lets the client tell
        // which of them is the player and which the other party.
        App().SetPlayerCreatureId(kPlayer);
    }
    ~PanelsTest() override
    {
        // This body runs before m_gui and m_options are destroyed and before the base class tears
        // down the client, so the app is left with no pointer to a dead member. The connection
        // goes first, while the app it was built with is still complete.
        In().m_pConnection.reset();
        // The module exists only if Area() was called; deleting a null pointer does nothing in the
        // other cases.
        delete In().m_pModule;
        In().m_pModule = nullptr;
        delete In().m_pGameObjects;
        In().m_pGameObjects = nullptr;
        In().m_pGuiInGame = nullptr;
        In().m_pOptions = nullptr;
    }

    // Builds a complete message from major, minor and the payload writer, and hands it to the
    // client's dispatcher. An empty writer stands for a message without payload. The cases expect
    // 1 for a handled message and 0 for one that is short, has bytes left over or cannot be
    // applied.
    int Handle(uint8_t a_nMajor, uint8_t a_nMinor, const Writer& a_write)
    {
        const std::vector<uint8_t> l_message = ServerMessage(a_nMajor, a_nMinor, a_write);
        return m_pMessage->HandleConnectedServerMessage(l_message.data(), static_cast<uint32_t>(l_message.size()));
    }
    // Creates the module and area on first use and returns the same area afterwards. A case calls
    // it once before the message so that there is something to change, and again in its check to
    // read the result. A case that must run without an area leaves it alone.
    CQDCArea& Area()
    {
        if (In().m_pModule == nullptr) {
            In().m_pModule = new CQDCModule();
        }
        if (In().m_pModule->GetCurrentArea() == nullptr) {
            In().m_pModule->SetCurrentArea(new CQDCArea());
        }
        return *In().m_pModule->GetCurrentArea();
    }
    // Looks the item up first, so the setup and the check of a case work on one and the same
    // object and a second call does not register a duplicate under kItem.
    CQDCItem& Item()
    {
        if (CQDCItem* l_pItem = App().GetClientItem(kItem)) {
            return *l_pItem;
        }
        auto* l_pItem = new CQDCItem(kItem, 1);
        In().m_pGameObjects->AddObjectAtPos(kItem, l_pItem);
        return *l_pItem;
    }
    // Makes the panel directly instead of through the 35.2 start message, so the state and item
    // messages can be tested on their own. The initiator flag decides which side the starter's
    // bits and the responder's bits are stored under.
    CPanelBarter& Barter(int32_t a_bInitiator)
    {
        CPanelBarter* l_pPanel = App().CreateBarterPanel();
        l_pPanel->m_bInitiator = a_bInitiator;
        return *l_pPanel;
    }
    std::vector<std::string> ChatLines()
    {
        // All lines are copied out so that a check can compare the complete vector: an unexpected
        // extra line fails as surely as a wrong one.
        std::vector<std::string> l_lines;
        for (const auto& r_line : m_gui.GetChatWindow().GetLines()) {
            l_lines.emplace_back(r_line.m_sText.CStr());
        }
        return l_lines;
    }
    std::string ShellMessage()
    {
        // The cast assumes that the shell's message panel is a CPanelOk, which holds for the
        // panels the cases here bring up.
        auto* l_pPanel = static_cast<CPanelOk*>(In().m_pShellMessagePanel.get());
        if (l_pPanel == nullptr) {
            // A marker no real text uses keeps "no panel was shown" apart from "a panel with empty
            // text was shown", which comes back as an empty string.
            return "<none>";
        }
        const CTavString l_sText = l_pPanel->m_label.m_text.GetAllText();
        // The C string is tested for null before it is turned into a std::string, because building
        // one from a null pointer is undefined behaviour.
        return l_sText.CStr() != nullptr ? l_sText.CStr() : "";
    }

    CQDGuiInGame m_gui;
    CQDClientOptions m_options;
};

// ---- One message, its answer and what it changed ----

struct HandlerCase {
    // It becomes part of the test's name, so it must be unique within the table and hold only
    // characters that googletest accepts there: letters, digits and underscores.
    const char* name;
    uint8_t major;
    uint8_t minor;
    // Runs before the message.
    std::function<void(PanelsTest&)> before;
    // May be null, which sends the message with an empty payload.
    Writer write;
    // The answer expected from the handler. A refusal to show something can still be 1: the
    // message was read and dealt with, it just changed nothing.
    int result;
    // Runs after the message. Null when the answer is all there is to check.
    std::function<void(PanelsTest&)> check;
};

// googletest finds this function by argument-dependent lookup and prints the case's name when a
// test fails. Without it, it would dump the raw bytes of the struct.
void PrintTo(const HandlerCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

// The table's lambdas receive a PanelsTest& and cast it down to this class. That is valid because
// TEST_P passes *this, an object of a class derived from PanelMessages.
class PanelMessages : public PanelsTest, public ::testing::WithParamInterface<HandlerCase> {
public:
    // Accessors for the case table, which cannot reach the protected members.
    static CQDGuiInGame& Gui(PanelsTest& r_test) { return static_cast<PanelMessages&>(r_test).m_gui; }
};

TEST_P(PanelMessages, AnswerAndEffect)
{
    const HandlerCase& l_case = GetParam();
    if (l_case.before) {
        l_case.before(*this);
    }
    // A non-fatal expectation, so the check still runs after a wrong answer and shows what the
    // message changed. An ASSERT inside a check's lambda leaves only that lambda.
    EXPECT_EQ(Handle(l_case.major, l_case.minor, l_case.write), l_case.result);
    if (l_case.check) {
        l_case.check(*this);
    }
}

// A barter message of kind 7 carries the lock and accept state of both sides in one byte. The bits
// belong to the starter and the responder, not to "me" and "them": 0x1 locks the starter's side,
// 0x8 accepts for the responder.
auto Barter7(uint8_t a_nBits)
{
    return [a_nBits](CQDMessage& r) {
        r.WriteByte(7);
        r.WriteByte(a_nBits);
        // 0x7f000000 is the id for no object; the item grids report the same value for an empty
        // cell. The state change concerns no item.
        r.WriteObjectId(0x7f000000);
    };
}

// Kinds 5 and 6 answer a move the player asked for: 6 puts the item into the offer, 5 takes it
// back to the inventory. The message names only the item. The cells come from the item's own grid
// and requested positions.
auto ItemMove(uint8_t a_nKind)
{
    return [a_nKind](CQDMessage& r) {
        r.WriteByte(a_nKind);
        r.WriteByte(0);
        r.WriteObjectId(kItem);
    };
}

// The item stands in the cell (1, 2) of one grid and was asked into (0, 4) of another.
void PlaceItem(PanelsTest& r_test, CGuiItemGrid* a_pGrid)
{
    CQDCItem& r_item = static_cast<PanelMessages&>(r_test).Item();
    // Marks the move as asked for and not yet answered. The answer has to clear it, which the
    // offer case checks.
    r_item.m_bPending = 1;
    // Old and requested cells differ in both column and row, so mixing up the two pairs, or column
    // with row, leads to a cell the checks do not accept.
    r_item.m_nGridColumn = 1;
    r_item.m_nGridRow = 2;
    r_item.m_nRequestedColumn = 0;
    r_item.m_nRequestedRow = 4;
    // A null grid leaves the item claiming a cell that no grid holds it in, to test a move whose
    // source is out of step.
    if (a_pGrid != nullptr) {
        a_pGrid->AddItemAt(kItem, 1, 2, 1);
    }
}

CPanelBarter& BarterOf(PanelsTest& /*r_test*/)
{
    // Dereferences without a test, so it is only for cases in which the panel exists after the
    // message. Cases that expect it to be gone ask the app for the pointer instead.
    return *GetQDClientApp()->GetBarterPanel();
}

CGuiItemGrid& InventoryGrid()
{
    return GetQDClientApp()->GetInventoryPanel()->GetOwnBoxes();
}

INSTANTIATE_TEST_SUITE_P(
    Messages, PanelMessages,
    ::testing::Values(
        // Barter.
        HandlerCase{"BarterStartedByThePlayer", 35, 2, nullptr,
                    [](CQDMessage& r) {
                        // The starter's id comes first, the responder's second. With kPlayer in
                        // front the player is the initiator and the other party is taken from the
                        // second id.
                        r.WriteObjectId(kPlayer);
                        r.WriteObjectId(kOther);
                    },
                    1,
                    [](PanelsTest& t) {
                        EXPECT_EQ(BarterOf(t).m_bInitiator, 1);
                        EXPECT_EQ(BarterOf(t).m_oidOtherParty, kOther);
                        EXPECT_TRUE(BarterOf(t).IsOpen());
                    }},
        HandlerCase{"BarterStartedByTheOther", 35, 2, nullptr,
                    [](CQDMessage& r) {
                        // The same ids the other way round: the first one is now not the player's,
                        // so the initiator flag is 0 and the other party comes from the first id.
                        r.WriteObjectId(kOther);
                        r.WriteObjectId(kPlayer);
                    },
                    1,
                    [](PanelsTest& t) {
                        EXPECT_EQ(BarterOf(t).m_bInitiator, 0);
                        EXPECT_EQ(BarterOf(t).m_oidOtherParty, kOther);
                    }},
        HandlerCase{"BarterStartShort", 35, 2, nullptr, [](CQDMessage& r) { r.WriteObjectId(kPlayer); }, 0,
                    [](PanelsTest&) { EXPECT_EQ(GetQDClientApp()->GetBarterPanel(), nullptr); }},
        HandlerCase{"BarterRefusalByReason", 35, 11, nullptr,
                    [](CQDMessage& r) {
                        r.WriteByte(1);
                        // Reason 1 leads to entry 6794, "Busy." The refusal goes to the chat
                        // window and needs no barter panel.
                        r.WriteByte(1);
                        r.WriteObjectId(kOther);
                    },
                    1, [](PanelsTest& t) { EXPECT_EQ(static_cast<PanelMessages&>(t).ChatLines(),
                                                     std::vector<std::string>{"Busy."}); }},
        HandlerCase{"BarterRefusalReasonNineIsEntryOne", 35, 11, nullptr,
                    [](CQDMessage& r) {
                        r.WriteByte(1);
                        // Reason 9 has no text of its own and ends at entry 1. The answer is still
                        // 1, so an unknown reason does not count as a bad message.
                        r.WriteByte(9);
                        r.WriteObjectId(0x7f000000);
                    },
                    1, [](PanelsTest& t) { EXPECT_EQ(static_cast<PanelMessages&>(t).ChatLines(),
                                                     std::vector<std::string>{"Fallback."}); }},
        HandlerCase{"BarterStateBitsOfTheStarter", 35, 11,
                    [](PanelsTest& t) { static_cast<PanelMessages&>(t).Barter(1); },
                    Barter7(0x1 | 0x8), 1,
                    [](PanelsTest& t) {
                        // Index 0 is the player's side and index 1 the other party's. The byte is
                        // 0x9: starter locked, responder accepted. The player started, so 0x1 sets
                        // index 0 of the lock and 0x8 index 1 of the accept. The lock is kept in
                        // m_abDecline, the field that message 35.8 sets too.
                        const CPanelBarter& r_panel = BarterOf(t);
                        EXPECT_EQ(r_panel.m_abDecline[0], 1) << "the player started: 0x1 is the player's lock";
                        EXPECT_EQ(r_panel.m_abAccept[0], 0);
                        EXPECT_EQ(r_panel.m_abDecline[1], 0);
                        EXPECT_EQ(r_panel.m_abAccept[1], 1) << "0x8 is the responder's accept";
                        EXPECT_EQ(r_panel.m_nControlsEnabled, 1);
                    }},
        HandlerCase{"BarterStateBitsOfTheOtherSide", 35, 11,
                    [](PanelsTest& t) { static_cast<PanelMessages&>(t).Barter(0); }, Barter7(0x1 | 0x8), 1,
                    [](PanelsTest& t) {
                        // The same byte 0x9 with the roles exchanged: the starter is now the other
                        // party, so the lock lands at index 1 and the accept at index 0. Together
                        // with the case above this proves that the bits are mapped through
                        // m_bInitiator.
                        const CPanelBarter& r_panel = BarterOf(t);
                        EXPECT_EQ(r_panel.m_abDecline[1], 1) << "the other party started: 0x1 is their lock";
                        EXPECT_EQ(r_panel.m_abAccept[0], 1);
                        EXPECT_EQ(r_panel.m_abDecline[0], 0);
                        EXPECT_EQ(r_panel.m_abAccept[1], 0);
                    }},
        HandlerCase{"BarterItemIntoTheOffer", 35, 11,
                    [](PanelsTest& t) {
                        static_cast<PanelMessages&>(t).Barter(1);
                        PlaceItem(t, &InventoryGrid());
                    },
                    ItemMove(6), 1,
                    [](PanelsTest& t) {
                        // The move takes the item out of its old cell (1, 2) and puts it into the
                        // requested cell (0, 4) of the offer. Checking both ends rules out an item
                        // that stands in two grids.
                        EXPECT_EQ(InventoryGrid().GetItemAt(1, 2), 0x7f000000u);
                        EXPECT_EQ(BarterOf(t).GetPlayerItems().GetItemAt(0, 4), kItem);
                        EXPECT_EQ(static_cast<PanelMessages&>(t).Item().m_bPending, 0);
                    }},
        HandlerCase{"BarterItemNotWhereItWasStillReachesTheOffer", 35, 11,
                    [](PanelsTest& t) {
                        static_cast<PanelMessages&>(t).Barter(1);
                        // Nothing stands in the inventory cell the item claims. Failing to remove
                        // it there must not stop it from being added to the offer, or the item
                        // would vanish from view.
                        PlaceItem(t, nullptr);
                    },
                    ItemMove(6), 1,
                    [](PanelsTest& t) { EXPECT_EQ(BarterOf(t).GetPlayerItems().GetItemAt(0, 4), kItem); }},
        HandlerCase{"BarterItemBackToTheInventory", 35, 11,
                    [](PanelsTest& t) {
                        // The source is now the player's side of the offer, so kind 5 is tested as
                        // the exact reverse of kind 6: out of (1, 2) there and into (0, 4) of the
                        // inventory.
                        PlaceItem(t, &static_cast<PanelMessages&>(t).Barter(1).GetPlayerItems());
                    },
                    ItemMove(5), 1,
                    [](PanelsTest& t) {
                        EXPECT_EQ(BarterOf(t).GetPlayerItems().GetItemAt(1, 2), 0x7f000000u);
                        EXPECT_EQ(InventoryGrid().GetItemAt(0, 4), kItem);
                    }},
        HandlerCase{"BarterItemWithoutPanelOnlyLeavesTheInventory", 35, 11,
                    [](PanelsTest& t) { PlaceItem(t, &InventoryGrid()); }, ItemMove(6), 1,
                    [](PanelsTest&) {
                        // The source and the target are handled separately: the inventory cell is
                        // emptied although there is no offer grid to receive the item, and the
                        // message does not create a barter panel for it.
                        EXPECT_EQ(InventoryGrid().GetItemAt(1, 2), 0x7f000000u);
                        EXPECT_EQ(GetQDClientApp()->GetBarterPanel(), nullptr);
                    }},
        HandlerCase{"BarterStateLeftOver", 35, 11, nullptr,
                    [](CQDMessage& r) {
                        ItemMove(3)(r);
                        // One byte more than the kind, the zero and the item id. A message must be
                        // used up to its end, so the leftover turns the answer into 0.
                        r.WriteByte(1);
                    },
                    0, nullptr},
        HandlerCase{"BarterEndsUncompleted", 35, 4,
                    [](PanelsTest& t) {
                        // The panel is opened in mid-trade, so the message has something visible
                        // to close and destroy.
                        CPanelBarter& r_panel = static_cast<PanelMessages&>(t).Barter(1);
                        r_panel.m_bShowingTrade = 1;
                        r_panel.Open();
                    },
                    [](CQDMessage& r) { r.WriteBool(0); }, 1,
                    [](PanelsTest&) {
                        EXPECT_EQ(GetQDClientApp()->GetBarterPanel(), nullptr) << "the panel is destroyed";
                        // Comparing the complete list shows that feedback 185 was given exactly
                        // once and nothing besides.
                        EXPECT_EQ(GetQDClientApp()->GetInternal()->m_aFeedbackShown, std::vector<uint16_t>{185});
                    }},
        HandlerCase{"BarterDeclineOfTheOtherSide", 35, 8,
                    [](PanelsTest& t) { static_cast<PanelMessages&>(t).Barter(1); },
                    [](CQDMessage& r) {
                        // The first bool chooses the side and the second is the new lock value.
                        // With the player as the starter, a 0 here reaches index 1, the other
                        // party.
                        r.WriteBool(0);
                        r.WriteBool(1);
                    },
                    1, [](PanelsTest& t) { EXPECT_EQ(BarterOf(t).m_abDecline[1], 1); }},
        // The character sheet closes only for its creature.
        HandlerCase{"SheetOfThatCreatureCloses", 21, 2,
                    [](PanelsTest& t) {
                        PanelMessages::Gui(t).m_pCharacterSheet = std::make_unique<CPanelCharacterSheet>();
                        // The sheet has to show a certain creature, because the message closes it
                        // only if the ids agree. The next case sends kPlayer against the same
                        // sheet and still gets 1, with the sheet left alone.
                        PanelMessages::Gui(t).m_pCharacterSheet->ShowCreature(kOther);
                    },
                    [](CQDMessage& r) { r.WriteObjectId(kOther); }, 1,
                    [](PanelsTest& t) { EXPECT_EQ(PanelMessages::Gui(t).m_pCharacterSheet, nullptr); }},
        HandlerCase{"SheetOfAnotherStays", 21, 2,
                    [](PanelsTest& t) {
                        PanelMessages::Gui(t).m_pCharacterSheet = std::make_unique<CPanelCharacterSheet>();
                        PanelMessages::Gui(t).m_pCharacterSheet->ShowCreature(kOther);
                    },
                    [](CQDMessage& r) { r.WriteObjectId(kPlayer); }, 1,
                    [](PanelsTest& t) { EXPECT_NE(PanelMessages::Gui(t).m_pCharacterSheet, nullptr); }},
        // Death options and the party invitation.
        HandlerCase{"DeathPanelWithBothButtonsAndText", 36, 1,
                    // A networked game: a single-player one never offers the wait.
                    [](PanelsTest&) {
                        g_pAppManager->m_bMultiplayer = true;
                        // A level-up in progress, put there so that the check can see the death
                        // panel end it.
                        GetQDClientApp()->GetInternal()->m_pLevelUp = std::make_unique<CQDLevelUp>();
                    },
                    [](CQDMessage& r) {
                        r.WriteBool(1);
                        r.WriteBool(1);
                        // String reference 50 with an empty text behind it: the reference is
                        // looked up and gives "You died." A text that is not empty would take its
                        // place.
                        r.WriteDword(50);
                        r.WriteString(CTavString());
                    },
                    1,
                    [](PanelsTest& t) {
                        const CPanelDeathOptions& r_panel = *PanelMessages::Gui(t).m_pDeathOptions;
                        EXPECT_TRUE(r_panel.IsOpen());
                        EXPECT_EQ(GetQDClientApp()->GetLevelUp(), nullptr) << "the level-up under way ends";
                        EXPECT_STREQ(r_panel.m_sMessage.CStr(), "You died.");
                        EXPECT_EQ(r_panel.HasButton(CPanelDeathOptions::kRespawn), 1);
                        EXPECT_EQ(r_panel.HasButton(CPanelDeathOptions::kWait), 1);
                    }},
        HandlerCase{"DeathPanelWithoutRespawnAndWait", 36, 1,
                    // A networked game: a single-player one never offers the wait.
                    [](PanelsTest&) { g_pAppManager->m_bMultiplayer = true; },
                    [](CQDMessage& r) {
                        r.WriteBool(0);
                        r.WriteBool(0);
                        // Reference 0 together with an empty text sets no message at all, so the
                        // panel keeps the empty one it was created with.
                        r.WriteDword(0);
                        r.WriteString(CTavString());
                    },
                    1,
                    [](PanelsTest& t) {
                        const CPanelDeathOptions& r_panel = *PanelMessages::Gui(t).m_pDeathOptions;
                        EXPECT_EQ(r_panel.HasButton(CPanelDeathOptions::kRespawn), 0);
                        EXPECT_EQ(r_panel.HasButton(CPanelDeathOptions::kWait), 0);
                        // The load button does not depend on the two flags: it is there although
                        // both are 0.
                        EXPECT_EQ(r_panel.HasButton(CPanelDeathOptions::kLoad), 1);
                        EXPECT_TRUE(r_panel.m_sMessage.IsEmpty()) << "the message stays as it was";
                    }},
        HandlerCase{"DeathPanelTextReplacesTheReference", 36, 1, nullptr,
                    [](CQDMessage& r) {
                        r.WriteBool(1);
                        r.WriteBool(1);
                        r.WriteDword(50);
                        // Sent along with reference 50, which has a text in the talk table. The
                        // explicit text wins, so the check must not find "You died."
                        r.WriteString(CTavString("Fell into the well."));
                    },
                    1,
                    [](PanelsTest& t) {
                        EXPECT_STREQ(PanelMessages::Gui(t).m_pDeathOptions->m_sMessage.CStr(), "Fell into the well.");
                    }},
        HandlerCase{"DeathPanelShort", 36, 1, nullptr,
                    [](CQDMessage& r) {
                        // The message ends after the two flags, before the reference and the text.
                        // The check finds no panel, so everything has to be read before the HUD is
                        // touched.
                        r.WriteBool(1);
                        r.WriteBool(1);
                    },
                    0, [](PanelsTest& t) { EXPECT_EQ(PanelMessages::Gui(t).m_pDeathOptions, nullptr); }},
        HandlerCase{"DeathPanelDeleted", 36, 2,
                    [](PanelsTest& t) {
                        // Put in place by hand, so that a null pointer afterwards is the work of
                        // message 36.2, which has no payload.
                        PanelMessages::Gui(t).m_pDeathOptions = std::make_unique<CPanelDeathOptions>();
                    },
                    nullptr, 1, [](PanelsTest& t) { EXPECT_EQ(PanelMessages::Gui(t).m_pDeathOptions, nullptr); }},
        HandlerCase{"PartyInvitationShown", 36, 3, nullptr,
                    [](CQDMessage& r) { r.WriteString(CTavString("Bob")); }, 1,
                    [](PanelsTest& t) {
                        auto* l_pPanel = static_cast<CPanelPartyInvitation*>(PanelMessages::Gui(t).m_pPartyInvitation);
                        // Fatal for this lambda, because the next line dereferences the panel.
                        ASSERT_NE(l_pPanel, nullptr);
                        EXPECT_STREQ(l_pPanel->m_sPlayer.CStr(), "Bob");
                    }},
        HandlerCase{"PartyInvitationRefusedByTheHudsFlag", 36, 3,
                    [](PanelsTest& t) { PanelMessages::Gui(t).m_bDisablePartyInvitePopup = 1; },
                    [](CQDMessage& r) { r.WriteString(CTavString("Bob")); }, 1,
                    [](PanelsTest& t) { EXPECT_EQ(PanelMessages::Gui(t).m_pPartyInvitation, nullptr); }},
        // Reactions: stored, never sent back.
        HandlerCase{"PVPOwnReaction", 41, 3,
                    [](PanelsTest&) { GetQDClientApp()->GetInternal()->AddReactionPlayer(7); },
                    [](CQDMessage& r) {
                        // The last bool chooses whose reaction changes and the one before it is
                        // the new value. Here 0 goes to the player's own reaction towards 7 and
                        // the other one stays at 1; in the next case the last bool is 0 and the
                        // two results change places.
                        r.WriteDword(1);
                        r.WriteDword(7);
                        r.WriteBool(0);
                        r.WriteBool(1);
                    },
                    1,
                    [](PanelsTest& t) {
                        EXPECT_EQ(GetQDClientApp()->GetInternal()->GetPlayerReaction(7), 0);
                        EXPECT_EQ(GetQDClientApp()->GetInternal()->GetOtherReaction(7), 1);
                        // The list of players shows the reactions, so one stored change must bring
                        // exactly one refresh.
                        EXPECT_EQ(PanelMessages::Gui(t).m_nPlayerListRefreshes, 1);
                    }},
        HandlerCase{"PVPOtherReaction", 41, 3,
                    [](PanelsTest&) { GetQDClientApp()->GetInternal()->AddReactionPlayer(7); },
                    [](CQDMessage& r) {
                        r.WriteDword(1);
                        r.WriteDword(7);
                        r.WriteBool(0);
                        r.WriteBool(0);
                    },
                    1,
                    [](PanelsTest&) {
                        EXPECT_EQ(GetQDClientApp()->GetInternal()->GetPlayerReaction(7), 1);
                        EXPECT_EQ(GetQDClientApp()->GetInternal()->GetOtherReaction(7), 0);
                    }},
        HandlerCase{"PVPMinorTwoReadsNothing", 41, 2, nullptr, nullptr, 0, nullptr},
        // The party bar.
        HandlerCase{"PartyBarButtonEncouraged", 46, 1,
                    [](PanelsTest& t) { PanelMessages::Gui(t).m_pPartyBar = std::make_unique<CPanelPartyBar>(); },
                    [](CQDMessage& r) {
                        r.WriteByte(6);
                        r.WriteBool(1);
                    },
                    1, [](PanelsTest& t) { EXPECT_EQ(PanelMessages::Gui(t).m_pPartyBar->m_aButtons[6].m_bEncouraged, 1); }},
        HandlerCase{"PartyBarButtonEightChangesNothing", 46, 1,
                    [](PanelsTest& t) { PanelMessages::Gui(t).m_pPartyBar = std::make_unique<CPanelPartyBar>(); },
                    [](CQDMessage& r) {
                        // There is no button for number 8. The message is still read and answered
                        // with 1, and the loop confirms that no other button was hit instead.
                        r.WriteByte(8);
                        r.WriteBool(1);
                    },
                    1,
                    [](PanelsTest& t) {
                        for (const CGuiFeedbackButton& r_button : PanelMessages::Gui(t).m_pPartyBar->m_aButtons) {
                            EXPECT_EQ(r_button.m_bEncouraged, 0);
                        }
                    }},
        // The built HUD has a party bar: the case takes it away.
        HandlerCase{"PartyBarMissing", 46, 1, [](PanelsTest& t) { PanelMessages::Gui(t).m_pPartyBar.reset(); },
                    [](CQDMessage& r) {
                        // An ordinary payload, so the answer 0 is due to the absent bar. A missing
                        // bar is thus treated differently from an unknown button, which gives 1.
                        r.WriteByte(1);
                        r.WriteBool(1);
                    },
                    0, nullptr},
        // Ambient sound of the current area.
        HandlerCase{"AmbientNightMusic", 40, 3, [](PanelsTest& t) { static_cast<PanelMessages&>(t).Area(); },
                    [](CQDMessage& r) {
                        // The first bool picks the time of day: 1 for day, 0 for night. Only the
                        // night track may become 12, and the day track has to stay 0.
                        r.WriteBool(0);
                        r.WriteInt(12);
                    },
                    1,
                    [](PanelsTest& t) {
                        EXPECT_EQ(static_cast<PanelMessages&>(t).Area().m_soundSettings.m_nMusicNight, 12);
                        EXPECT_EQ(static_cast<PanelMessages&>(t).Area().m_soundSettings.m_nMusicDay, 0);
                    }},
        HandlerCase{"AmbientBattleMusic", 40, 5, [](PanelsTest& t) { static_cast<PanelMessages&>(t).Area(); },
                    [](CQDMessage& r) { r.WriteInt(33); }, 1,
                    [](PanelsTest& t) {
                        // The track is written twice, to the area's sound settings and to its
                        // ambient sound object. Both are checked, since updating one alone would
                        // leave them in disagreement.
                        EXPECT_EQ(static_cast<PanelMessages&>(t).Area().m_soundSettings.m_nMusicBattle, 33);
                        EXPECT_EQ(static_cast<PanelMessages&>(t).Area().GetAmbientSound()->m_nMusicBattle, 33);
                    }},
        HandlerCase{"AmbientSwitchedOn", 40, 6, [](PanelsTest& t) { static_cast<PanelMessages&>(t).Area(); },
                    [](CQDMessage& r) { r.WriteBool(1); }, 1,
                    [](PanelsTest& t) {
                        EXPECT_EQ(static_cast<PanelMessages&>(t).Area().m_soundSettings.m_bAmbientOn, 1);
                    }},
        HandlerCase{"AmbientDaySound", 40, 7, [](PanelsTest& t) { static_cast<PanelMessages&>(t).Area(); },
                    [](CQDMessage& r) {
                        r.WriteBool(1);
                        r.WriteInt(4);
                    },
                    1,
                    [](PanelsTest& t) {
                        EXPECT_EQ(static_cast<PanelMessages&>(t).Area().m_soundSettings.m_nAmbientDay, 4);
                        EXPECT_EQ(static_cast<PanelMessages&>(t).Area().GetAmbientSound()->m_nAmbientDay, 4);
                    }},
        HandlerCase{"AmbientVolumeKeptToAByte", 40, 8, [](PanelsTest& t) { static_cast<PanelMessages&>(t).Area(); },
                    [](CQDMessage& r) {
                        r.WriteBool(0);
                        // Sent as an int but kept in a byte. 200 is above 127, so a signed byte
                        // would turn it into -56, and both checks would see that.
                        r.WriteInt(200);
                    },
                    1,
                    [](PanelsTest& t) {
                        EXPECT_EQ(static_cast<PanelMessages&>(t).Area().m_soundSettings.m_nAmbientNightVolume, 200);
                        EXPECT_EQ(static_cast<PanelMessages&>(t).Area().GetAmbientSound()->m_nAmbientNightVolume, 200);
                    }},
        HandlerCase{"AmbientWithoutAreaStillHandled", 40, 7, nullptr,
                    [](CQDMessage& r) {
                        // No module and no area exist here. The payload is still read to its end
                        // and answered with 1, so a sound message that comes without an area does
                        // no harm to the message stream.
                        r.WriteBool(1);
                        r.WriteInt(4);
                    },
                    1, nullptr},
        HandlerCase{"AmbientShort", 40, 8, [](PanelsTest& t) { static_cast<PanelMessages&>(t).Area(); },
                    [](CQDMessage& r) { r.WriteBool(1); }, 0,
                    [](PanelsTest& t) {
                        EXPECT_EQ(static_cast<PanelMessages&>(t).Area().m_soundSettings.m_nAmbientDayVolume, 0);
                    }},
        HandlerCase{"AmbientUnknownMinor", 40, 9, nullptr, nullptr, 0, nullptr},
        // The portal starts the transfer only in a multiplayer game.
        HandlerCase{"PortalStartsTheTransfer", 42, 1,
                    [](PanelsTest&) {
                        g_pAppManager->m_bMultiplayer = true;
                        // Holds the transfer at the host lookup, so the check finds kResolving
                        // with the host, port and target text still in place.
                        UseRunningLookup();
                    },
                    [](CQDMessage& r) {
                        r.WriteString(CTavString("10.0.0.9:5200"));
                        r.WriteString(CTavString("pw"));
                        r.WriteString(CTavString("wp_gate"));
                        r.WriteBool(1);
                    },
                    1,
                    [](PanelsTest&) {
                        // Returns the connection installed before the message rather than a fresh
                        // one, which would be idle. The address text has been split at its colon
                        // into a host and the port number 5200.
                        CQDClientConnection* l_pMachine = GetQDClientApp()->CreateConnectionStateMachine();
                        EXPECT_EQ(l_pMachine->GetState(), CQDClientConnection::kResolving);
                        EXPECT_STREQ(l_pMachine->GetHost().CStr(), "10.0.0.9");
                        EXPECT_EQ(l_pMachine->GetPort(), 5200);
                        EXPECT_EQ(l_pMachine->IsDirect(), 1);
                        EXPECT_STREQ(l_pMachine->GetTargetText().CStr(), "wp_gate");
                    }},
        HandlerCase{"PortalShort", 42, 1, [](PanelsTest&) { g_pAppManager->m_bMultiplayer = true; },
                    [](CQDMessage& r) { r.WriteString(CTavString("10.0.0.9:5200")); }, 0,
                    [](PanelsTest&) {
                        // With only the first text present no transfer may start. No connection
                        // was installed, so the app makes one here, and it is idle.
                        EXPECT_EQ(GetQDClientApp()->CreateConnectionStateMachine()->GetState(),
                                  CQDClientConnection::kIdle);
                    }},
        // Save and load results.
        HandlerCase{"SaveLoadSuccessShowsNothing", 45, 1, nullptr,
                    [](CQDMessage& r) {
                        r.WriteByte(4);
                        // Result 0 is success, and the player sees nothing of it. The 4 is a
                        // second argument of WriteByte, not another value in the message.
                        r.WriteByte(0, 4);
                    },
                    1, [](PanelsTest& t) { EXPECT_EQ(static_cast<PanelMessages&>(t).ShellMessage(), "<none>"); }},
        HandlerCase{"SaveRefusedKeepsTheLoadScreen", 45, 1,
                    [](PanelsTest&) { GetQDClientApp()->ShowPlayModulePanel(1); },
                    [](CQDMessage& r) {
                        // The first value tells what was attempted: 4 is a save and 1 a load.
                        // Result 3 means "Cannot save here." after a save but "Load failed." after
                        // a load, so the text depends on both values.
                        r.WriteByte(4);
                        r.WriteByte(3, 4);
                    },
                    1,
                    [](PanelsTest& t) {
                        EXPECT_EQ(static_cast<PanelMessages&>(t).ShellMessage(), "Cannot save here.");
                        // After a refused save the game goes on, so the panel that was up stays. A
                        // failed load removes it, as the next case shows.
                        EXPECT_NE(GetQDClientApp()->GetInternal()->m_pPlayModulePanel, nullptr);
                    }},
        HandlerCase{"LoadFailureEndsTheGame", 45, 1,
                    [](PanelsTest&) { GetQDClientApp()->ShowPlayModulePanel(1); },
                    [](CQDMessage& r) {
                        r.WriteByte(1);
                        r.WriteByte(3, 4);
                    },
                    1,
                    [](PanelsTest& t) {
                        EXPECT_EQ(static_cast<PanelMessages&>(t).ShellMessage(), "Load failed.");
                        EXPECT_EQ(GetQDClientApp()->GetInternal()->m_pPlayModulePanel, nullptr);
                        // The return to the menu waits for the player to close the message. Asking
                        // for it at once would take the reason off the screen before it could be
                        // read.
                        EXPECT_EQ(GetQDClientApp()->GetInternal()->m_bReturnRequested, 0);
                        static_cast<CPanelOk*>(GetQDClientApp()->GetInternal()->m_pShellMessagePanel.get())->CloseOnTopWithOk();
                        EXPECT_EQ(GetQDClientApp()->GetInternal()->m_bReturnRequested, 1)
                            << "closing the panel returns to the main menu";
                    }},
        HandlerCase{"LoadVersionFailure", 45, 1, nullptr,
                    [](CQDMessage& r) {
                        r.WriteByte(1);
                        // Result 2 of a load has its own text, apart from the general failure of
                        // result 3.
                        r.WriteByte(2, 4);
                    },
                    1,
                    [](PanelsTest& t) {
                        EXPECT_EQ(static_cast<PanelMessages&>(t).ShellMessage(), "Wrong version.");
                    }},
        HandlerCase{"SaveLoadOtherMinor", 45, 2, nullptr, nullptr, 1, nullptr},
        // The shut-down notice.
        HandlerCase{"ShutDownNoticeWithItsSeconds", 47, 0, nullptr, [](CQDMessage& r) { r.WriteDword(30); }, 1,
                    [](PanelsTest& t) {
                        // The 30 from the message replaces the <CUSTOM0> token of entry 67470. A
                        // token left unfilled would show up in this comparison.
                        EXPECT_EQ(static_cast<PanelMessages&>(t).ShellMessage(), "Down in 30 seconds.");
                    }},
        HandlerCase{"ShutDownNoticeShort", 47, 0, nullptr, nullptr, 0,
                    [](PanelsTest& t) { EXPECT_EQ(static_cast<PanelMessages&>(t).ShellMessage(), "<none>"); }},
        // Timed events.
        HandlerCase{"TimedEventShown", 48, 1, nullptr,
                    [](CQDMessage& r) {
                        r.WriteBool(1);
                        // Milliseconds on the wire, seconds in the panel: 2500 becomes 2.5. Reason
                        // 1 selects entry 66918 as the caption.
                        r.WriteDword(2500);
                        r.WriteByte(1);
                    },
                    1,
                    [](PanelsTest& t) {
                        const CPanelTimedEvent* l_pPanel = PanelMessages::Gui(t).m_pTimedEvent.get();
                        ASSERT_NE(l_pPanel, nullptr);
                        EXPECT_EQ(l_pPanel->m_nCaptionStrRef, 66918);
                        EXPECT_FLOAT_EQ(l_pPanel->m_fTotal, 2.5f);
                    }},
        HandlerCase{"TimedEventUnknownReasonHasNoLabel", 48, 1, nullptr,
                    [](CQDMessage& r) {
                        r.WriteBool(1);
                        r.WriteDword(1000);
                        // A reason without a caption still shows the bar. The reference is then
                        // -1, which stands for no caption.
                        r.WriteByte(9);
                    },
                    1, [](PanelsTest& t) { EXPECT_EQ(PanelMessages::Gui(t).m_pTimedEvent->m_nCaptionStrRef, -1); }},
        HandlerCase{"TimedEventEnds", 48, 1,
                    [](PanelsTest& t) {
                        // Shows the event through the HUD itself, so that the closing message has
                        // a panel to remove. That message is a single bool of 0, with neither time
                        // nor reason behind it.
                        PanelMessages::Gui(t).ShowTimedEvent(1000, 1);
                    },
                    [](CQDMessage& r) { r.WriteBool(0); }, 1,
                    [](PanelsTest& t) { EXPECT_EQ(PanelMessages::Gui(t).m_pTimedEvent, nullptr); }},
        HandlerCase{"TimedEventOffByTheOption", 48, 1,
                    [](PanelsTest& t) { static_cast<PanelMessages&>(t).m_options.m_bTimedEventNotices = 0; },
                    [](CQDMessage& r) {
                        // The same kind of payload as in the shown case. With the option off it is
                        // read to its end and answered with 1, but no panel appears.
                        r.WriteBool(1);
                        r.WriteDword(1000);
                        r.WriteByte(1);
                    },
                    1, [](PanelsTest& t) { EXPECT_EQ(PanelMessages::Gui(t).m_pTimedEvent, nullptr); }},
        HandlerCase{"SecondLevelUpMinorTwo", 48, 2, nullptr, nullptr, 1, nullptr},
        // The characters in play.
        HandlerCase{"CharacterEntryWithThreePairs", 49, 3,
                    [](PanelsTest&) { GetQDClientApp()->ShowPlayModulePanel(1); },
                    [](CQDMessage& r) {
                        // 1 adds or updates an entry and 0 removes it. The player's number follows
                        // in both forms, the rest only in this one. The 0 in front of each name
                        // part announces a plain string.
                        r.WriteBool(1);
                        r.WriteDword(9);
                        r.WriteBool(0);
                        r.WriteString(CTavString("Ann"));
                        r.WriteBool(0);
                        r.WriteString(CTavString("Lee"));
                        // 0xffff says that a portrait name follows. Any other value tested here,
                        // such as 12, is followed directly by the pair count.
                        r.WriteWord(0xffff);
                        r.WriteResRef(CResRef("po_ann"));
                        r.WriteByte(3);
                        // Three pairs of class and level: class 4 at level 5, class 7 at level 2,
                        // class 1 at level 1. The values of a pair differ where the check reads
                        // index 1, so swapping class and level is noticed.
                        for (uint8_t l_n : {4, 5, 7, 2, 1, 1}) {
                            r.WriteByte(l_n);
                        }
                    },
                    1,
                    [](PanelsTest&) {
                        auto* l_pPanel = static_cast<CPanelPlayModule*>(
                            GetQDClientApp()->GetInternal()->m_pPlayModulePanel.get());
                        ASSERT_EQ(l_pPanel->m_aEntries.size(), 1u);
                        const CPanelPlayModule::Entry& r_entry = l_pPanel->m_aEntries[0];
                        // The two name parts are joined with one space.
                        EXPECT_STREQ(r_entry.m_sLabel.CStr(), "Ann Lee");
                        EXPECT_STREQ(r_entry.m_sPortrait.CStr(), "po_ann");
                        ASSERT_EQ(r_entry.m_nClassCount, 3);
                        EXPECT_EQ(r_entry.m_anClass[1], 7);
                        EXPECT_EQ(r_entry.m_anLevel[1], 2);
                        EXPECT_EQ(r_entry.m_anClass[2], 1);
                    }},
        HandlerCase{"CharacterEntryBeyondTenPairsStillRead", 49, 3,
                    [](PanelsTest&) { GetQDClientApp()->ShowPlayModulePanel(1); },
                    [](CQDMessage& r) {
                        r.WriteBool(1);
                        r.WriteDword(9);
                        r.WriteBool(0);
                        r.WriteString(CTavString("Ann"));
                        r.WriteBool(0);
                        r.WriteString(CTavString("Lee"));
                        r.WriteWord(12);
                        // Twelve pairs, while an entry keeps ten. The last two must still be read
                        // and dropped, or their four bytes would be left over and the answer would
                        // be 0.
                        r.WriteByte(12);
                        for (uint8_t i = 0; i < 12; ++i) {
                            r.WriteByte(i);
                            r.WriteByte(static_cast<uint8_t>(i + 1));
                        }
                    },
                    1,
                    [](PanelsTest&) {
                        auto* l_pPanel = static_cast<CPanelPlayModule*>(
                            GetQDClientApp()->GetInternal()->m_pPlayModulePanel.get());
                        ASSERT_EQ(l_pPanel->m_aEntries.size(), 1u);
                        EXPECT_EQ(l_pPanel->m_aEntries[0].m_nClassCount, 10);
                        // Pair i has level i + 1, so the last pair kept, index 9, has level 10.
                        // The portrait is empty because 12 was sent instead of 0xffff and no name
                        // followed.
                        EXPECT_EQ(l_pPanel->m_aEntries[0].m_anLevel[9], 10);
                        EXPECT_TRUE(l_pPanel->m_aEntries[0].m_sPortrait.IsEmpty());
                    }},
        HandlerCase{"CharacterEntryShortOfItsPairs", 49, 3,
                    [](PanelsTest&) { GetQDClientApp()->ShowPlayModulePanel(1); },
                    [](CQDMessage& r) {
                        r.WriteBool(1);
                        r.WriteDword(9);
                        r.WriteBool(0);
                        r.WriteString(CTavString("Ann"));
                        r.WriteBool(0);
                        r.WriteString(CTavString("Lee"));
                        r.WriteWord(12);
                        // Announces 200 pairs, but a single byte follows. The reader has to stop
                        // at the end of the message, and the half-read entry must not reach the
                        // list.
                        r.WriteByte(200);
                        r.WriteByte(1);
                    },
                    0,
                    [](PanelsTest&) {
                        auto* l_pPanel = static_cast<CPanelPlayModule*>(
                            GetQDClientApp()->GetInternal()->m_pPlayModulePanel.get());
                        EXPECT_TRUE(l_pPanel->m_aEntries.empty());
                    }},
        HandlerCase{"CharacterEntryGone", 49, 3,
                    [](PanelsTest&) {
                        auto* l_pPanel = static_cast<CPanelPlayModule*>(GetQDClientApp()->ShowPlayModulePanel(1));
                        CPanelPlayModule::Entry l_entry;
                        l_entry.m_nId = 9;
                        l_pPanel->AddOrUpdateEntry(l_entry);
                        // A new number makes a second entry; with 9 again the call would update
                        // the first. The message then removes 9, and 10 has to survive.
                        l_entry.m_nId = 10;
                        l_pPanel->AddOrUpdateEntry(l_entry);
                    },
                    [](CQDMessage& r) {
                        r.WriteBool(0);
                        r.WriteDword(9);
                    },
                    1,
                    [](PanelsTest&) {
                        auto* l_pPanel = static_cast<CPanelPlayModule*>(
                            GetQDClientApp()->GetInternal()->m_pPlayModulePanel.get());
                        ASSERT_EQ(l_pPanel->m_aEntries.size(), 1u);
                        EXPECT_EQ(l_pPanel->m_aEntries[0].m_nId, 10u);
                    }}),
    [](const ::testing::TestParamInfo<HandlerCase>& a_info) { return std::string(a_info.param.name); });

// ---- The server's own senders ----

class CapturingMessage : public CQDSMessage {
public:
    // One element for each message handed to the transport, in the order of sending.
    std::vector<std::vector<uint8_t>> sent;

protected:
    bool SendBytesToPlayer(uint32_t, const uint8_t* a_pBytes, uint32_t a_nLength) override
    {
        // The bytes are copied because the pointer belongs to the sender. The receiving player is
        // not recorded, so a message to two players appears as two entries in a row.
        sent.emplace_back(a_pBytes, a_pBytes + a_nLength);
        return true;
    }
};

class PanelServerSenders : public PanelsTest {
protected:
    // googletest runs this once, before any fixture object of the suite exists. The server part is
    // thus over and its bytes stored before the constructor of PanelsTest sets up the client.
    static void SetUpTestSuite()
    {
        CapturingMessage l_message;
        {
            // Declared after l_message and closed in its own block, so the server, which holds a
            // pointer to the message object, is gone first.
            MessageServer l_server(&l_message);
            // The calls below address players 1 and 2, so both are admitted before anything is
            // sent.
            l_server.Admit(1, "Ann", true, false, false);
            l_server.Admit(2, "Bob", true, false, false);
            l_message.SendCharacterSheetRefused(1, kOther);
            // The order matters to the client that replays this: the start creates the barter
            // panel, the lock, accept and response work on it, and the end destroys it.
            l_message.SendBarterStart(1, 2, kPlayer, kOther);
            l_message.SendBarterLock(1, 2, 1, 1);
            l_message.SendBarterAccept(1, 2, 0, 1);
            // Names kItem although the reading test registers no such item. The client still has
            // to read the message whole and answer 1.
            l_message.SendBarterResponse(1, 6, 0, kItem);
            l_message.SendBarterEnd(1, 2, 0);
            l_message.SendAmbientMusicTrack(1, 1, 7);
            l_message.SendAmbientBattleMusicTrack(1, 8);
            l_message.SendAmbientSoundPlaying(1, 1);
            l_message.SendAmbientSound(1, 0, 9);
            l_message.SendAmbientVolume(1, 1, 100);
            l_message.SendPVPAttitude(1, 2, 1);
            l_message.SendPortal(1, CTavString("10.0.0.9:5200"), CTavString("pw"), CTavString("wp"), 1);
            l_message.SendSaveLoadResult(1, 4, 3);
            l_message.SendPartyBarButton(1, 2, 1);
            l_message.SendShutDownNotice(1, 30);
            // Starts a timed event that the next call ends, so both forms of 48.1 are covered: the
            // long one with reason and time and the short one.
            l_message.SendTimedActionBar(1, 1, 2, 3000);
            l_message.SendTimedActionBar(1, 0, 0, 0);
            l_message.SendPopUpPanelClose(1);
        }
        s_sent = l_message.sent;
    }
    static std::vector<std::vector<uint8_t>> s_sent;
};

std::vector<std::vector<uint8_t>> PanelServerSenders::s_sent;

TEST_F(PanelServerSenders, AreReadWhole)
{
    // The portal starts its transfer only in a multiplayer game, and the state is checked after
    // the loop.
    m_pManager->m_bMultiplayer = true;
    UseRunningLookup();
    m_gui.m_pPartyBar = std::make_unique<CPanelPartyBar>();
    // Without this an empty recording would get through the loop without testing anything.
    ASSERT_FALSE(s_sent.empty());
    std::vector<std::string> l_seen;
    // Taken by value, because the first byte is changed below and the recording should stay as it
    // was sent.
    for (std::vector<uint8_t> l_message : s_sent) {
        // The first three bytes are the header: a leading byte, major and minor. The size has to
        // be known before they are indexed.
        ASSERT_GE(l_message.size(), 3u);
        l_seen.push_back(std::to_string(l_message[1]) + "." + std::to_string(l_message[2]));
        // Gives the message the leading byte 'P' before it goes to the client's handler; major,
        // minor and payload stay as the server wrote them.
        l_message[0] = 'P';
        // Flushed before and after the call, so that buffered lines of an earlier message are not
        // charged to this one. The log only grows, so what lies beyond the old size is what this
        // message wrote.
        m_pBase->m_pDebug->FlushLogFile();
        const std::string l_sBefore = m_install.ReadFile("logs/testLog1.txt");
        EXPECT_EQ(m_pMessage->HandleConnectedServerMessage(l_message.data(), static_cast<uint32_t>(l_message.size())),
                  1)
            << l_seen.back();
        m_pBase->m_pDebug->FlushLogFile();
        const std::string l_sLines = m_install.ReadFile("logs/testLog1.txt").substr(l_sBefore.size());
        // A reader that runs past the end or stops short may only leave a line in the log, so the
        // answer 1 is not enough. Any new line containing "FLOW" fails, with the message's number
        // and the text shown.
        EXPECT_EQ(l_sLines.find("FLOW"), std::string::npos) << l_seen.back() << ": " << l_sLines;
    }
    // Each barter message goes to both traders; the PVP attitude to both players.
    EXPECT_EQ(l_seen, (std::vector<std::string>{"21.2", "35.2", "35.2", "35.8", "35.8", "35.10", "35.10", "35.11",
                                                "35.4", "35.4", "40.3", "40.5", "40.6", "40.7", "40.8", "41.3",
                                                "41.3", "42.1", "45.1", "46.1", "47.0", "48.1", "48.1", "36.2"}));
    // The portal message is followed by six others, and none of them may disturb the transfer it
    // started.
    EXPECT_EQ(App().CreateConnectionStateMachine()->GetState(), CQDClientConnection::kResolving);
    // The button number 2 that the server sent has arrived at index 2, so the two sides count the
    // buttons alike.
    EXPECT_EQ(m_gui.m_pPartyBar->m_aButtons[2].m_bEncouraged, 1);
}

}  // namespace
}  // namespace qdv::test::panels
