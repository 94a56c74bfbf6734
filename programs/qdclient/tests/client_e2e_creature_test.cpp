// The client's creatures walking end to end: the player's own walk order to the well, planned by
// the server, ends where the server puts the creature; the demo's guard walks his route between the
// gate and the well through the wall's gap, and the client's copy of him stays where a scripted
// player in the same game is told he is, walks or runs while he moves (on the server's way points,
// through the gap) and stands in his default animation when he stops.
#include "client_e2e_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "clientapp/qdclientoptions.h"
#include "net/networklayerwindow.h"

namespace qdv::test::client_e2e {

namespace {

// How far the client's creature may be from the server's word: the blend of a correction, and the
// walk of one update interval between two words.
constexpr float kFollowTolerance = 0.5f;
// The wall of the yard's gap tile stands from x = 25 to 26, open from y = 4 to 6.
constexpr float kWallWest = 25.0f;
constexpr float kWallEast = 26.0f;

std::string Where(const Vector& a_vPosition)
{
    std::ostringstream l_text;
    l_text << "(" << a_vPosition.x << ", " << a_vPosition.y << ", " << a_vPosition.z << ")";
    return l_text.str();
}

float Apart(const Vector& a_vPosition, const std::array<float, 3>& a_afSeen)
{
    return std::hypot(a_vPosition.x - a_afSeen[0], a_vPosition.y - a_afSeen[1]);
}

bool IsShuffleStep(uint16_t a_nAnimation)
{
    return a_nAnimation >= 24 && a_nAnimation <= 27;
}

// A correction of the copy towards a new word has had its time by then.
constexpr double kWordTravel = 0.9;
// The client puts a creature this far from the server's word there at once.
constexpr float kSnapDistance = 4.0f;

}  // namespace

TEST_F(ClientEndToEnd, TheOwnWalkOrderPlannedByTheServerEndsWhereTheServerPutsTheCreature)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(EnterWatcher("Bob"));
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_NO_FATAL_FAILURE(JoinThroughFrontEnd("Dan"));
    ASSERT_TRUE(Play([&] { return CreatureNamed(*m_watcher, "Dan") != 0 && App().GetPlayerCreature() != nullptr; }))
        << "the witness never saw the client";
    using Clock = std::chrono::steady_clock;
    // The own walk order to the well: it ends where the server's last word puts the creature.
    const uint32_t l_nOwn = CreatureNamed(*m_watcher, "Dan");
    ASSERT_NE(l_nOwn, 0u);
    const uint32_t l_oidArea = App().GetModule()->GetCurrentArea()->m_idSelf;
    ASSERT_TRUE(Message().SendMoveToPoint(l_oidArea, Vector{5.0f, 15.0f, 0.0f}, 0, 1, 0, 1, kInvalidId));
    std::array<float, 3> l_afOwn{};
    Clock::time_point l_ownWord = Clock::now();
    const bool l_bArrived = Play(
        [&] {
            const SeenObject* l_pSeen = m_watcher->Object(l_nOwn);
            if (l_pSeen == nullptr) {
                return false;
            }
            if (l_pSeen->position != l_afOwn) {
                l_afOwn = l_pSeen->position;
                l_ownWord = Clock::now();
            }
            const CQDCCreature* l_pOwn = App().GetPlayerCreature();
            return l_pOwn != nullptr && std::hypot(l_afOwn[0] - 5.0f, l_afOwn[1] - 15.0f) < 1.5f &&
                   Clock::now() - l_ownWord > std::chrono::milliseconds(1500) &&
                   CQDCObject::IsStationaryAnimation(l_pOwn->GetAnimation()) != 0;
        },
        20000);
    ASSERT_TRUE(l_bArrived) << "the own creature did not come to rest at the well; the server has it at (" << l_afOwn[0]
                            << ", " << l_afOwn[1] << ")";
    EXPECT_LE(Apart(App().GetPlayerCreature()->m_vPosition, l_afOwn), kFollowTolerance)
        << "the client shows its creature at " << Where(App().GetPlayerCreature()->m_vPosition);
}

TEST_F(ClientEndToEnd, TheGuardsCopyKeepsToTheServersWordOnHisRouteThroughTheGap)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(EnterWatcher("Bob"));
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_NO_FATAL_FAILURE(JoinThroughFrontEnd("Dan"));
    uint32_t l_nGuard = 0;
    ASSERT_TRUE(Play(
        [&] {
            l_nGuard = CreatureNamed(*m_watcher, "Watchman");
            return l_nGuard != 0 && App().GetClientCreature(l_nGuard | kSentIdBit) != nullptr;
        },
        3 * kStepMs))
        << "the guard was never sent";
    const uint32_t l_oidGuard = l_nGuard | kSentIdBit;
    using Clock = std::chrono::steady_clock;

    // The guard over his round: the client's copy against the last word of the server that
    // a scripted player's reader finds in the messages the client received, read twice a second.
    std::array<float, 3> l_afSeen{};
    bool l_bHasWord = false;
    Clock::time_point l_lastWord = Clock::now();
    Clock::time_point l_lastRead = Clock::now() - std::chrono::seconds(1);
    float l_fWorst = 0.0f;
    std::string l_sWorst;
    Vector l_vBefore = App().GetClientCreature(l_oidGuard)->m_vPosition;
    uint32_t l_nCorrectionBefore = 0;
    int l_nStillFrames = 0;
    bool l_bWayPoints = false, l_bWalked = false, l_bStood = false;
    bool l_bEastOfTheWall = false, l_bWestOfTheWall = false;
    std::string l_sWrongAnimation;
    std::string l_sInTheWall;
    // What the copy did, for the message of a failure: each change of its walk state and of the word.
    std::vector<std::string> l_aHistory;
    std::string l_sLastState;
    const Clock::time_point l_start = Clock::now();
    const auto l_note = [&](const std::string& a_sLine) {
        const double l_fAt = std::chrono::duration<double>(Clock::now() - l_start).count();
        l_aHistory.push_back(std::to_string(l_fAt).substr(0, 6) + " " + a_sLine);
        if (l_aHistory.size() > 60) {
            l_aHistory.erase(l_aHistory.begin());
        }
    };
    std::vector<std::string> l_aUnread;
    Clock::time_point l_lastTick = Clock::now();
    int l_nFrames = 0;
    bool l_bPerceived = false;
    uint16_t l_nWordAnimation = 0;
    uint16_t l_nAnimationBefore = 0;
    Play(
        [&] {
            const CQDCCreature* l_pGuard = App().GetClientCreature(l_oidGuard);
            if (l_pGuard == nullptr) {
                return false;
            }
            const Clock::time_point l_now = Clock::now();
            const Vector& r_vAt = l_pGuard->m_vPosition;
            ++l_nFrames;
            if (l_now - l_lastTick > std::chrono::seconds(1)) {
                // The frame rate shows a machine too busy to keep up.
                l_note(std::to_string(l_nFrames) + " frames in the last second, copy at " + Where(r_vAt));
                l_lastTick = l_now;
                l_nFrames = 0;
            }
            const bool l_bOnPath = l_pGuard->GetPathPointCount() > 0;
            l_bWayPoints = l_bWayPoints || l_bOnPath;
            std::ostringstream l_state;
            l_state << "animation " << l_pGuard->GetAnimation() << ", " << l_pGuard->GetPathPointCount()
                    << " way points to " << Where(l_pGuard->m_vDestination);
            if (l_state.str() != l_sLastState) {
                l_sLastState = l_state.str();
                l_note("copy at " + Where(r_vAt) + ": " + l_sLastState);
            }
            if (l_now - l_lastRead > std::chrono::milliseconds(500)) {
                // The reader has read every message the client has handled so far: the copy stands
                // near its word once a correction has had its time, give or take the walk since.
                l_lastRead = l_now;
                auto l_pReader = std::make_unique<ScriptedClient>(&m_rules);
                for (const CQDPlaybackRecord& r_message : Received()) {
                    l_pReader->OnMessage(r_message.m_aBytes.data(), static_cast<uint32_t>(r_message.m_aBytes.size()));
                }
                const SeenObject* l_pSeen = l_pReader->Object(l_nGuard);
                l_aUnread = l_pReader->UnreadUpdates();
                // The server speaks of the guard only while the player perceives him: behind the wall,
                // out of sight, his delete record leaves the copy where it was and the word lapses.
                const bool l_bNowPerceived = l_pSeen != nullptr && l_pSeen->present;
                if (l_bNowPerceived != l_bPerceived) {
                    l_bPerceived = l_bNowPerceived;
                    l_note(l_bPerceived ? "perceived" : "no longer perceived");
                }
                if (!l_bPerceived) {
                    l_bHasWord = false;
                } else if (!l_bHasWord || l_pSeen->position != l_afSeen || l_pSeen->animation != l_nWordAnimation) {
                    l_afSeen = l_pSeen->position;
                    l_nWordAnimation = l_pSeen->animation;
                    l_bHasWord = true;
                    l_lastWord = l_now;
                    l_note("word (" + std::to_string(l_afSeen[0]) + ", " + std::to_string(l_afSeen[1]) + ") animation " +
                           std::to_string(l_nWordAnimation) + ", copy at " + Where(r_vAt));
                }
                const double l_fSilence = std::chrono::duration<double>(l_now - l_lastWord).count();
                if (l_bHasWord && l_fSilence > kWordTravel) {
                    const float l_fSpeed =
                        l_bOnPath ? std::max(l_pGuard->m_fWalkSpeed, l_pGuard->m_fRunSpeed) * 0.001f : 0.0f;
                    const float l_fOff = Apart(r_vAt, l_afSeen) - l_fSpeed * static_cast<float>(l_fSilence);
                    if (l_fOff > l_fWorst) {
                        l_fWorst = l_fOff;
                        l_sWorst = "client " + Where(r_vAt) + ", server (" + std::to_string(l_afSeen[0]) + ", " +
                                   std::to_string(l_afSeen[1]) + ")";
                    }
                }
            }
            const float l_fStep = std::hypot(r_vAt.x - l_vBefore.x, r_vAt.y - l_vBefore.y);
            const bool l_bMoved = l_fStep > 0.001f && l_fStep < kSnapDistance;
            const uint16_t l_nAnimation = l_pGuard->GetAnimation();
            if (l_bMoved && CQDCCreature::IsMovingAnimation(l_nAnimation)) {
                l_bWalked = true;
            } else if (l_bMoved && !IsShuffleStep(l_nAnimation) && !CQDCCreature::IsMovingAnimation(l_nAnimationBefore) &&
                       l_pGuard->m_nCorrectionTimeLeft == 0 && l_nCorrectionBefore == 0 && l_sWrongAnimation.empty()) {
                // A frame that walks onto the path's end stands at its end; only a creature that
                // stood before and still stands may not slide.
                l_sWrongAnimation = "moved to " + Where(r_vAt) + " playing " + std::to_string(l_nAnimation);
            }
            l_nStillFrames = l_fStep > 0.001f ? 0 : l_nStillFrames + 1;
            if (l_nStillFrames > 30 && l_nAnimation == l_pGuard->GetDefaultAnimation() &&
                CQDCObject::IsStationaryAnimation(l_nAnimation) != 0) {
                l_bStood = true;
            }
            if (l_bMoved) {
                l_bEastOfTheWall = l_bEastOfTheWall || r_vAt.x > kWallEast + 0.5f;
                l_bWestOfTheWall = l_bWestOfTheWall || r_vAt.x < kWallWest - 0.5f;
                if (r_vAt.x > kWallWest && r_vAt.x < kWallEast && std::fabs(r_vAt.y - 5.0f) > 1.0f &&
                    l_sInTheWall.empty()) {
                    l_sInTheWall = Where(r_vAt);
                }
            }
            l_vBefore = r_vAt;
            l_nAnimationBefore = l_nAnimation;
            l_nCorrectionBefore = l_pGuard->m_nCorrectionTimeLeft;
            // Watched until the copy has walked through the gap and stood; a loaded machine's long
            // frames may take longer than the guard's round.
            return l_bWalked && l_bStood && l_bEastOfTheWall && l_bWestOfTheWall;
        },
        3 * kStepMs);
    std::string l_sHistory;
    for (const std::string& r_line : l_aHistory) {
        l_sHistory += "\n  " + r_line;
    }
    for (const std::string& r_line : l_aUnread) {
        l_sHistory += "\n  unread: " + r_line;
    }
    EXPECT_LE(l_fWorst, kFollowTolerance) << "the worst frame: " << l_sWorst << "; the copy's last changes:" << l_sHistory;
    EXPECT_TRUE(l_bStood) << "the guard's copy never stood in its default animation";
    EXPECT_TRUE(l_sWrongAnimation.empty()) << l_sWrongAnimation;
    EXPECT_TRUE(l_sInTheWall.empty()) << "the guard's copy went through the wall at " << l_sInTheWall;
    if (!l_bWayPoints) {
        GTEST_SKIP() << "the server's updates carried no way points for the guard: his walk is shown by its "
                        "ends only";
    }
    EXPECT_TRUE(l_bWalked) << "the guard's copy never walked";
    EXPECT_TRUE(l_bEastOfTheWall && l_bWestOfTheWall) << "the guard's copy did not walk through the gap";
}

}  // namespace qdv::test::client_e2e

namespace qdv::test::client_e2e {
namespace {

// A major-5 stream of creature adds with ids from a_oidFirst on, as the server writes them.
std::vector<uint8_t> CreatureFlood(uint32_t a_oidFirst, uint32_t a_nCount)
{
    CQDMessage l_writer;
    l_writer.CreateWriteMessage(a_nCount * 40 + 16, -1);
    for (uint32_t i = 0; i < a_nCount; ++i) {
        l_writer.WriteByte('A');
        l_writer.WriteByte(5);
        l_writer.WriteObjectId(a_oidFirst + i);
        for (const float l_fValue : {15.0f, 15.0f, 0.0f, 1.0f, 0.0f, 0.0f}) {
            l_writer.WriteFloat(l_fValue);
        }
        l_writer.WriteWord(0);
    }
    uint8_t* l_pBytes = nullptr;
    uint32_t l_nSize = 0;
    std::vector<uint8_t> l_message(3);
    if (l_writer.GetWriteMessage(&l_pBytes, &l_nSize) != 0) {
        l_message.assign(l_pBytes, l_pBytes + l_nSize);
    }
    l_message[0] = 'P';
    l_message[1] = 5;
    l_message[2] = 1;
    return l_message;
}

}  // namespace

// A server that adds creatures without end: the client keeps as many as its bound on one area's
// objects allows, logs the refusal once, and its frames stay short enough that the frames it
// sends the server (its keepalives among them) keep their period while the flood is handled.
TEST_F(ClientEndToEnd, TheObjectBoundUnderAFloodKeepsTheKeepalivesWithinTheirPeriod)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_NO_FATAL_FAILURE(JoinThroughFrontEnd("Ada"));
    CNetworkLayerInternal& r_net = *App().GetNetworkLayer()->GetInternal();
    ASSERT_GE(r_net.m_nCurrentServerWindow, 0);
    const CNetworkLayerWindow& r_window = r_net.m_aWindows[r_net.m_nCurrentServerWindow];
    CQDCArea* l_pArea = App().GetModule()->GetCurrentArea();
    ASSERT_NE(l_pArea, nullptr);
    const size_t l_nBound = App().GetOptions()->m_nAreaObjectBound;
    ASSERT_EQ(l_nBound, CQDClientOptions::kDefaultAreaObjectBound);
    ASSERT_LT(std::max(l_pArea->GetHeldObjectCount(), static_cast<size_t>(App().GetAIList()->GetCount())), l_nBound);

    // Twice the bound in creatures, handed to the client in its frames as the network layer
    // delivers what arrived: a burst of them each frame.
    constexpr uint32_t kPerMessage = 1000;
    const uint32_t l_nMessages = static_cast<uint32_t>(2 * l_nBound / kPerMessage);
    std::vector<std::vector<uint8_t>> l_flood;
    for (uint32_t i = 0; i < l_nMessages; ++i) {
        l_flood.push_back(CreatureFlood(0x80400000u + i * kPerMessage, kPerMessage));
    }
    const size_t l_nLogStart = ClientLog().size();
    // The send times the window keeps (each frame it sends sets its next keepalive from now).
    std::vector<uint32_t> l_sends{r_window.m_nKeepaliveDeadline - r_window.m_nKeepaliveInterval};
    size_t l_nNext = 0;
    const auto l_end =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(3 * CNetworkLayerWindow::kKeepaliveInterval);
    while (std::chrono::steady_clock::now() < l_end) {
        for (int i = 0; i < 4 && l_nNext < l_flood.size(); ++i, ++l_nNext) {
            const std::vector<uint8_t>& r_message = l_flood[l_nNext];
            App().HandleMessage(r_window.m_nConnectionId, r_message.data(), static_cast<uint32_t>(r_message.size()), 0);
        }
        ProgramPass();
        const uint32_t l_nSent = r_window.m_nKeepaliveDeadline - r_window.m_nKeepaliveInterval;
        if (l_nSent != l_sends.back()) {
            l_sends.push_back(l_nSent);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(l_nNext, l_flood.size()) << "the flood was not handed over in time";
    uint32_t l_nLongestSilence = 0;
    for (size_t i = 1; i < l_sends.size(); ++i) {
        l_nLongestSilence = std::max(l_nLongestSilence, l_sends[i] - l_sends[i - 1]);
    }
    EXPECT_LE(l_nLongestSilence, CNetworkLayerWindow::kKeepaliveInterval + 500)
        << "the client fell silent under the flood";
    // What the client holds of the area: its objects, and those the AI list still keeps.
    EXPECT_EQ(std::max(l_pArea->GetHeldObjectCount(), static_cast<size_t>(App().GetAIList()->GetCount())), l_nBound)
        << "the area kept what the bound allows";
    EXPECT_NE(App().GetClientCreature(0x80400000u), nullptr);
    EXPECT_EQ(App().GetClientCreature(0x80400000u + l_nMessages * kPerMessage - 1), nullptr);
    const std::string l_sLog = ClientLog().substr(l_nLogStart);
    size_t l_nRefusals = 0;
    for (size_t l_nAt = l_sLog.find("as many as the client keeps in one area"); l_nAt != std::string::npos;
         l_nAt = l_sLog.find("as many as the client keeps in one area", l_nAt + 1)) {
        ++l_nRefusals;
    }
    EXPECT_EQ(l_nRefusals, 1u) << l_sLog.substr(0, 2000);
    EXPECT_TRUE(App().GetNetworkLayer()->IsConnectedToServer());
}

}  // namespace qdv::test::client_e2e
