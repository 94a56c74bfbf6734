// The game client's world end to end: what the client mirrors of the demo's yard once it has entered
// it, and a game played through the client's own senders (the walk, the fight with the goblin, the
// chest's gem) checked against a scripted player's reading of the same server.
#include "client_e2e_fixture.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "clientgui/guiitemgrid.h"
#include "clientgui/panelinventory.h"
#include "clientworld/qdcitem.h"

namespace qdv::test::client_e2e {

namespace {

// A position update carries hundredths of a unit.
constexpr float kWirePrecision = 0.01f;

bool Near(const Vector& a_vPosition, float a_fX, float a_fY, float a_fTolerance = kWirePrecision)
{
    return std::fabs(a_vPosition.x - a_fX) <= a_fTolerance && std::fabs(a_vPosition.y - a_fY) <= a_fTolerance;
}

std::string Where(const Vector& a_vPosition)
{
    std::ostringstream l_text;
    l_text << "(" << a_vPosition.x << ", " << a_vPosition.y << ", " << a_vPosition.z << ")";
    return l_text.str();
}

// The lines of the client's log that name a message the dispatcher found malformed or left unread,
// and the sub-messages of the object update that were unknown.
std::vector<std::string> ReaderLines(const std::string& a_sLog)
{
    std::vector<std::string> l_lines;
    std::istringstream l_in(a_sLog);
    std::string l_sLine;
    while (std::getline(l_in, l_sLine)) {
        if (l_sLine.find("Client message OVERFLOW in ") != std::string::npos ||
            l_sLine.find("Client message UNDERFLOW in ") != std::string::npos ||
            l_sLine.find("Unknown Update sub-message") != std::string::npos) {
            l_lines.push_back(l_sLine);
        }
    }
    return l_lines;
}

CQDCCreature* CreatureCalled(CQDClientApp& r_app, const char* a_pName)
{
    for (uint32_t l_oidObject : r_app.GetAIList()->GetObjectIds()) {
        CQDCCreature* l_pCreature = r_app.GetClientCreature(l_oidObject);
        if (l_pCreature != nullptr && l_pCreature->m_pStats->GetFullName() == CTavString(a_pName)) {
            return l_pCreature;
        }
    }
    return nullptr;
}

CQDCTrigger* AnyTrigger(CQDClientApp& r_app)
{
    for (uint32_t l_oidObject : r_app.GetAIList()->GetObjectIds()) {
        if (CQDCTrigger* l_pTrigger = r_app.GetClientTrigger(l_oidObject)) {
            return l_pTrigger;
        }
    }
    return nullptr;
}

// The door or placeable standing in the client's current area at the point.
CQDCObject* InAreaAt(CQDClientApp& r_app, uint8_t a_nType, float a_fX, float a_fY)
{
    CQDCModule* l_pModule = r_app.GetModule();
    CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
    if (l_pArea == nullptr) {
        return nullptr;
    }
    for (uint32_t l_oidObject : l_pArea->m_aObjectIds) {
        CQDGameObject* l_pFound = r_app.GetGameObject(l_oidObject);
        CQDCObject* l_pObject = l_pFound != nullptr ? l_pFound->AsClientObject() : nullptr;
        if (l_pObject != nullptr && l_pObject->m_nObjectType == a_nType && Near(l_pObject->m_vPosition, a_fX, a_fY)) {
            return l_pObject;
        }
    }
    return nullptr;
}

// The scripted player's reader over the messages the client received.
std::unique_ptr<ScriptedClient> ReaderOf(const RulesTables& a_rules, const std::vector<CQDPlaybackRecord>& a_received)
{
    auto l_pReader = std::make_unique<ScriptedClient>(&a_rules);
    for (const CQDPlaybackRecord& r_message : a_received) {
        l_pReader->OnMessage(r_message.m_aBytes.data(), static_cast<uint32_t>(r_message.m_aBytes.size()));
    }
    return l_pReader;
}

// Sends the walk order through the client's Input sender; the condition holds once the server's
// updates bring the client's creature within 1.5 of the point.
std::function<bool()> WalkTo(CQDClientApp& r_app, float a_fX, float a_fY)
{
    const uint32_t l_oidArea = r_app.GetModule()->GetCurrentArea()->m_idSelf;
    const int l_bSent = r_app.GetClientMessage()->SendMoveToPoint(l_oidArea, Vector{a_fX, a_fY, 0.0f}, 0, 1, 0, 1,
                                                                  kInvalidId);
    return [&r_app, a_fX, a_fY, l_bSent] {
        const CQDCCreature* l_pOwn = r_app.GetPlayerCreature();
        return l_bSent != 0 && l_pOwn != nullptr &&
               std::hypot(l_pOwn->m_vLastReceivedPosition.x - a_fX, l_pOwn->m_vLastReceivedPosition.y - a_fY) < 1.5f;
    };
}

}  // namespace

// The yard's creatures, chest, door and trigger as the client mirrors them once it is in the yard:
// at the places of the demo's area file (to the hundredth that an update's position carries), the
// guard walking his route, the goblin seen once the client walks into its sight.
TEST_F(ClientEndToEnd, AfterEnteringTheYardTheClientHoldsItsObjectsWhereTheAreaFilePutsThem)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(EnterWatcher("Bob"));
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_NO_FATAL_FAILURE(JoinThroughFrontEnd("Cyd"));

    // From the entry (5, 5) the player's creature perceives Old Tam standing where the file puts
    // him, the chest, the door and the flagstones, a trigger shown with a cursor.
    const bool l_bAll = Play([&] {
        const CQDCCreature* l_pElder = CreatureCalled(App(), "Old Tam");
        return l_pElder != nullptr && Near(l_pElder->m_vLastPosition, 8.0f, 10.0f) &&
               InAreaAt(App(), QD_OBJECT_TYPE_PLACEABLE, 12.0f, 4.0f) != nullptr &&
               InAreaAt(App(), QD_OBJECT_TYPE_DOOR, 29.0f, 15.0f) != nullptr && AnyTrigger(App()) != nullptr;
    });
    ASSERT_TRUE(l_bAll) << "received " << ReceivedKeys() << "\nclient log:\n" << ClientLog();
    EXPECT_EQ(CreatureCalled(App(), "Old Tam")->m_vLastPosition.z, 0.0f);
    EXPECT_EQ(CreatureCalled(App(), "Grub"), nullptr) << "the goblin at (22, 22) is out of the entry's sight";

    // The flagstones: the file's 4 x 2 outline around (12, 7), lifted off the ground.
    const CQDCTrigger* l_pTrigger = AnyTrigger(App());
    EXPECT_STREQ(l_pTrigger->m_sName.CStr(), "Loose Flagstones");
    EXPECT_EQ(l_pTrigger->m_bTrap, 0);
    EXPECT_EQ(l_pTrigger->m_bTransition, 0);
    EXPECT_EQ(l_pTrigger->m_nCursorId, 11) << "the cursor table's examine row";
    ASSERT_EQ(l_pTrigger->m_nPointCount, 4u);
    const std::array<std::pair<float, float>, 4> l_corners = {
        {{10.0f, 6.0f}, {14.0f, 6.0f}, {14.0f, 8.0f}, {10.0f, 8.0f}}};
    for (size_t i = 0; i < l_corners.size(); ++i) {
        EXPECT_TRUE(Near(l_pTrigger->GetPoints()[i], l_corners[i].first, l_corners[i].second))
            << "corner " << i << " at " << Where(l_pTrigger->GetPoints()[i]);
        EXPECT_NEAR(l_pTrigger->GetPoints()[i].z, 0.05f, kWirePrecision);
    }
    EXPECT_NE(l_pTrigger->GetPart(), nullptr) << "the trigger stands in the area's scene";

    // The guard walks his route between the well (5, 15) and the gate (28, 5) from the start, so he
    // is wherever the server has him; once he stands (between two legs, or where a leg gave up),
    // the client holds him where the scripted player reads him, and that is on his route.
    ASSERT_TRUE(Play([&] { return CreatureCalled(App(), "Watchman") != nullptr; }, 3 * kStepMs))
        << "the guard was never sent";
    const uint32_t l_nGuard = CreatureNamed(*m_watcher, "Watchman");
    auto l_witnessed = [&]() -> const SeenObject* { return l_nGuard != 0 ? m_watcher->Object(l_nGuard) : nullptr; };
    const bool l_bAgree = Play(
        [&] {
            const SeenObject* l_pSeen = l_witnessed();
            const CQDCCreature* l_pGuard = CreatureCalled(App(), "Watchman");
            return l_pSeen != nullptr && l_pSeen->hasAnimation &&
                   !CQDCCreature::IsMovingAnimation(l_pSeen->animation) &&
                   l_pGuard != nullptr && l_pGuard->m_bFixedSpeedMode == 0 &&
                   Near(l_pGuard->m_vLastReceivedPosition, l_pSeen->position[0], l_pSeen->position[1]);
        },
        4 * kStepMs);
    const CQDCCreature* l_pGuard = CreatureCalled(App(), "Watchman");
    ASSERT_NE(l_pGuard, nullptr);
    const Vector l_vGuard = l_pGuard->m_vLastReceivedPosition;
    ASSERT_TRUE(l_bAgree) << "the client holds the guard at " << Where(l_vGuard) << ", the witness "
                          << (l_witnessed() != nullptr ? std::to_string(l_witnessed()->position[0]) + ", " +
                                                             std::to_string(l_witnessed()->position[1])
                                                       : std::string("never saw him"));
    EXPECT_TRUE(l_vGuard.x >= 4.5f && l_vGuard.x <= 28.5f && l_vGuard.y >= 3.5f && l_vGuard.y <= 15.5f)
        << "the guard stands off his route at " << Where(l_vGuard);

    // Walked to the gate, the client sees the goblin where the file puts it.
    ASSERT_TRUE(Play(WalkTo(App(), 25.0f, 5.0f))) << "the client's creature did not reach the gate";
    ASSERT_TRUE(Play([&] { return CreatureCalled(App(), "Grub") != nullptr; })) << "the goblin was never sent";
    const CQDCCreature* l_pGoblin = CreatureCalled(App(), "Grub");
    EXPECT_TRUE(Near(l_pGoblin->m_vLastPosition, 22.0f, 22.0f))
        << "the goblin came at " << Where(l_pGoblin->m_vLastPosition);

    const std::vector<std::string> l_lines = ReaderLines(ClientLog());
    for (const std::string& r_sLine : l_lines) {
        EXPECT_EQ(r_sLine.find("GameObjUpdate"), std::string::npos) << r_sLine;
        EXPECT_EQ(r_sLine.find("Unknown Update sub-message"), std::string::npos) << r_sLine;
    }
}

// The demo played through the client's own senders, a scripted player (Bob) in the same game as the
// witness: the client walks to the gate waypoint, kills the goblin and takes the gem from the
// chest. Its hit points, gold, inventory and position are what the scripted player's reader makes
// of the same messages and what the witness is told; every object update of the run was read to
// its end.
TEST_F(ClientEndToEnd, TheClientWalksToTheGateKillsTheGoblinAndTakesTheChestsGemAsTheServerTellsIt)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(EnterWatcher("Bob"));
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_NO_FATAL_FAILURE(JoinThroughFrontEnd("Ada"));
    ASSERT_TRUE(Play([&] { return CreatureNamed(*m_watcher, "Ada") != 0 && App().GetPlayerCreature() != nullptr; }))
        << "the witness never saw the client";
    const uint32_t l_nAda = CreatureNamed(*m_watcher, "Ada");
    ASSERT_EQ(App().GetPlayerCreatureId(), l_nAda | kSentIdBit);

    // The route: the gate waypoint, past the wall's gap.
    ASSERT_TRUE(Play(WalkTo(App(), 28.0f, 5.0f))) << "the client's creature did not reach the gate at "
                                           << Where(App().GetPlayerCreature()->m_vLastReceivedPosition);

    // The goblin: seen on the way, attacked until it dies.
    ASSERT_TRUE(Play([&] { return CreatureCalled(App(), "Grub") != nullptr; })) << "the goblin was never sent";
    const uint32_t l_oidGoblin = CreatureCalled(App(), "Grub")->m_idSelf;
    ASSERT_TRUE(Message().SendAttackObject(l_oidGoblin));
    ASSERT_TRUE(Play([&] { return m_watcher->Deaths().count(l_oidGoblin & ~kSentIdBit) != 0; }, 3 * kStepMs))
        << "the goblin did not die; the client received " << ReceivedKeys();
    ASSERT_TRUE(Play([&] {
        const CQDCCreature* l_pGoblin = App().GetClientCreature(l_oidGoblin);
        return l_pGoblin == nullptr || l_pGoblin->m_pStats->m_nCurrentHitPoints <= 0 || l_pGoblin->m_nStanceWord != 0;
    })) << "the client still shows the goblin alive";

    // The chest: opened with the own inventory panel showing, its gem moved into the first cell.
    CPanelInventory* l_pInventory = App().GetInventoryPanel();
    ASSERT_NE(l_pInventory, nullptr);
    ASSERT_TRUE(Message().SendInventoryPanelOpen(1, App().GetPlayerCreatureId()));
    const CQDCObject* l_pChest = InAreaAt(App(), QD_OBJECT_TYPE_PLACEABLE, 12.0f, 4.0f);
    ASSERT_NE(l_pChest, nullptr);
    const uint32_t l_oidChest = l_pChest->m_idSelf;
    ASSERT_TRUE(Message().SendInputMinor11(l_oidChest, 1, 0));
    ASSERT_TRUE(Play([&] { return HasReceived(25, 1); })) << "the chest was not opened; received " << ReceivedKeys();
    ASSERT_TRUE(Message().SendContainerOpen(l_oidChest));
    auto l_gemIn = [&](CGuiItemGrid& r_grid) {
        for (uint8_t l_nColumn = 0; l_nColumn < r_grid.GetColumns(); ++l_nColumn) {
            for (uint8_t l_nRow = 0; l_nRow < r_grid.GetRows(); ++l_nRow) {
                const uint32_t l_oidItem = r_grid.GetItemAt(l_nColumn, l_nRow);
                if (l_oidItem != CGuiItemGrid::kNoItem && App().GetObjectName(l_oidItem) == CTavString("Green Gem")) {
                    return l_oidItem;
                }
            }
        }
        return kInvalidId;
    };
    ASSERT_TRUE(Play([&] { return l_gemIn(l_pInventory->GetContainerGrid()) != kInvalidId; }))
        << "the chest's gem never showed in the container grid; received " << ReceivedKeys();
    const uint32_t l_oidGem = l_gemIn(l_pInventory->GetContainerGrid());
    ASSERT_TRUE(Message().SendInventoryPlace9(l_oidGem, App().GetPlayerCreatureId(), 0, 0));
    ASSERT_TRUE(Play([&] {
        return l_pInventory->GetOwnBoxes().GetItemAt(0, 0) == l_oidGem &&
               l_gemIn(l_pInventory->GetContainerGrid()) == kInvalidId;
    })) << "the gem did not move into the own inventory; received " << ReceivedKeys();
    const CQDCItem* l_pGem = App().GetClientItem(l_oidGem);
    ASSERT_NE(l_pGem, nullptr);
    EXPECT_EQ(l_pGem->m_oidHolder, App().GetPlayerCreatureId());
    EXPECT_EQ(l_pGem->m_bInContainer, 0);

    // What the client holds against what the scripted player's reader makes of the client's own
    // messages, and against what the witness was told of the client's creature.
    const std::unique_ptr<ScriptedClient> l_pReader = ReaderOf(m_rules, Received());
    ASSERT_EQ(l_pReader->OwnCreature(), l_nAda);
    const SeenObject* l_pRead = l_pReader->Object(l_nAda);
    ASSERT_NE(l_pRead, nullptr);
    const CQDCCreature* l_pAda = App().GetPlayerCreature();
    ASSERT_TRUE(l_pRead->hasHitPoints);
    EXPECT_EQ(l_pAda->m_pStats->m_nCurrentHitPoints, l_pRead->currentHitPoints);
    EXPECT_EQ(l_pAda->m_pStats->m_nMaxHitPoints, l_pRead->maximumHitPoints);
    EXPECT_GT(l_pAda->m_pStats->m_nCurrentHitPoints, 0);
    const SeenObject* l_pWitnessed = m_watcher->Object(l_nAda);
    ASSERT_NE(l_pWitnessed, nullptr);
    if (l_pWitnessed->hasHitPoints) {
        EXPECT_EQ(l_pAda->m_pStats->m_nCurrentHitPoints, l_pWitnessed->currentHitPoints);
    }
    ASSERT_TRUE(l_pReader->HasGold());
    EXPECT_EQ(l_pReader->Gold(), 100) << "the purse of the module's enter script";
    EXPECT_EQ(static_cast<int32_t>(l_pAda->m_nGold), l_pReader->Gold());

    std::set<std::tuple<uint32_t, int, int>> l_shown;
    CGuiItemGrid& r_boxes = l_pInventory->GetOwnBoxes();
    for (uint8_t l_nColumn = 0; l_nColumn < r_boxes.GetColumns(); ++l_nColumn) {
        for (uint8_t l_nRow = 0; l_nRow < r_boxes.GetRows(); ++l_nRow) {
            const uint32_t l_oidItem = r_boxes.GetItemAt(l_nColumn, l_nRow);
            if (l_oidItem != CGuiItemGrid::kNoItem) {
                l_shown.emplace(l_oidItem & ~kSentIdBit, l_nColumn, l_nRow + r_boxes.GetPage() * r_boxes.GetRows());
            }
        }
    }
    std::set<std::tuple<uint32_t, int, int>> l_read;
    for (const GridItem& r_item : l_pReader->Grid('R')) {
        l_read.emplace(r_item.id & ~kSentIdBit, r_item.x, r_item.y);
    }
    EXPECT_EQ(l_shown, l_read) << "the client's own boxes differ from the reader's grid";
    EXPECT_EQ(l_shown.count({l_oidGem & ~kSentIdBit, 0, 0}), 1u);

    // Where the client's creature stands: the server's last word, as the reader and the witness
    // read it.
    ASSERT_TRUE(Play([&] {
        const SeenObject* l_pSeen = m_watcher->Object(l_nAda);
        const Vector& r_vAt = App().GetPlayerCreature()->m_vLastReceivedPosition;
        return l_pSeen != nullptr && Near(r_vAt, l_pSeen->position[0], l_pSeen->position[1]);
    })) << "the witness sees the client elsewhere: the client holds it at "
        << Where(App().GetPlayerCreature()->m_vLastReceivedPosition) << ", the witness at "
        << (m_watcher->Object(l_nAda) != nullptr ? std::to_string(m_watcher->Object(l_nAda)->position[0]) + ", " +
                                                       std::to_string(m_watcher->Object(l_nAda)->position[1])
                                                 : std::string("nowhere"));
    const Vector l_vAt = App().GetPlayerCreature()->m_vLastReceivedPosition;
    const std::unique_ptr<ScriptedClient> l_pLast = ReaderOf(m_rules, Received());
    EXPECT_TRUE(Near(l_vAt, l_pLast->Object(l_nAda)->position[0], l_pLast->Object(l_nAda)->position[1]))
        << "the client keeps " << Where(l_vAt);
    EXPECT_TRUE(Near(App().GetPlayerCreature()->m_vPosition, l_vAt.x, l_vAt.y, 0.5f))
        << "the client shows its creature at " << Where(App().GetPlayerCreature()->m_vPosition);

    // Every object update of the whole run read to its end; the other majors' lines are listed.
    const std::vector<CQDPlaybackRecord> l_received = Received();
    EXPECT_GT(std::count_if(l_received.begin(), l_received.end(),
                            [](const CQDPlaybackRecord& a_message) { return a_message.m_aBytes[1] == 5; }),
              0)
        << "the run's object updates did not reach the client";
    std::set<std::string> l_others;
    for (const std::string& r_sLine : ReaderLines(ClientLog())) {
        EXPECT_EQ(r_sLine.find("GameObjUpdate"), std::string::npos) << r_sLine;
        EXPECT_EQ(r_sLine.find("Unknown Update sub-message"), std::string::npos) << r_sLine;
        l_others.insert(r_sLine.substr(r_sLine.find(" in ") + 4));
    }
    for (const std::string& r_sOther : l_others) {
        std::cout << "[ note     ] still not read whole: " << r_sOther << "\n";
    }
    EXPECT_TRUE(l_pReader->UnreadUpdates().empty());
}

}  // namespace qdv::test::client_e2e
