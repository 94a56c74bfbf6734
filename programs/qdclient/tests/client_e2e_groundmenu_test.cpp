// The ground radial menu end to end: a move-to chosen on the menu of a spot a little less than five
// units from the player's creature walks there, one a little more runs, and the witness sees the
// server's creature move so.
#include "client_e2e_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "clientvisuals/groundradial.h"
#include "clientvisuals/qdctile.h"
#include "guitoolkit/guiman.h"

namespace qdv::test::client_e2e {

namespace {

// The server's moving animations: a walk, and the run.
bool IsWalkAnimation(uint16_t a_nAnimation)
{
    return a_nAnimation == 2 || a_nAnimation == 3;
}
constexpr uint16_t kRunAnimation = 4;
// The yard's well, in open ground from the entry.
constexpr float kWellX = 5.0f;
constexpr float kWellY = 15.0f;

}  // namespace

TEST_F(ClientEndToEnd, TheGroundMenusMoveToWalksWithinFiveUnitsAndRunsBeyond)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(EnterWatcher("Bob"));
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_NO_FATAL_FAILURE(JoinThroughFrontEnd("Dan"));
    ASSERT_TRUE(Play([&] { return CreatureNamed(*m_watcher, "Dan") != 0 && App().GetPlayerCreature() != nullptr; }))
        << "the witness never saw the client";
    const uint32_t l_nOwn = CreatureNamed(*m_watcher, "Dan");
    struct Leg {
        float m_fDistance;
        bool m_bRun;
    };
    // Towards the well and back over open ground of the yard.
    const Leg l_legs[] = {{4.99f, false}, {5.01f, true}};
    const Vector l_vStart = App().GetPlayerCreature()->GetPosition();
    float l_fDx = kWellX - l_vStart.x;
    float l_fDy = kWellY - l_vStart.y;
    const float l_fLength = std::hypot(l_fDx, l_fDy);
    ASSERT_GT(l_fLength, 1.0f) << "the creature entered at the well";
    l_fDx /= l_fLength;
    l_fDy /= l_fLength;
    float l_fDirection = 1.0f;
    for (const Leg& r_leg : l_legs) {
        SCOPED_TRACE(r_leg.m_bRun ? "run" : "walk");
        const Vector l_vFrom = App().GetPlayerCreature()->GetPosition();
        const Vector l_vTo{l_vFrom.x + l_fDirection * l_fDx * r_leg.m_fDistance,
                           l_vFrom.y + l_fDirection * l_fDy * r_leg.m_fDistance, l_vFrom.z};
        CQDCTile* l_pTile = App().GetModule()->GetCurrentArea()->GetTileAt(l_vTo);
        ASSERT_NE(l_pTile, nullptr);
        l_pTile->OpenRadialMenu(l_vTo.x, l_vTo.y, l_vTo.z);
        auto* l_pMenu = dynamic_cast<CQDCGroundRadialMenu*>(GetClientProgram().m_pGuiMan->GetTopPanel());
        ASSERT_NE(l_pMenu, nullptr);
        // Keypad 6 chooses the entry to the right of the centre: the move-to.
        l_pMenu->OnKeyDown(CPanelRadialMenu::kKeyPad1 + 5, 1);
        bool l_bWalked = false;
        bool l_bRan = false;
        const size_t l_nSeenBefore = m_watcher->Object(l_nOwn) != nullptr ? m_watcher->Object(l_nOwn)->animations.size() : 0;
        const bool l_bArrived = Play(
            [&] {
                const SeenObject* l_pSeen = m_watcher->Object(l_nOwn);
                if (l_pSeen == nullptr) {
                    return false;
                }
                for (size_t i = std::min(l_nSeenBefore, l_pSeen->animations.size()); i < l_pSeen->animations.size(); ++i) {
                    l_bWalked = l_bWalked || IsWalkAnimation(l_pSeen->animations[i]);
                    l_bRan = l_bRan || l_pSeen->animations[i] == kRunAnimation;
                }
                return std::hypot(l_pSeen->position[0] - l_vTo.x, l_pSeen->position[1] - l_vTo.y) < 0.5f &&
                       (l_bWalked || l_bRan);
            },
            20000);
        ASSERT_TRUE(l_bArrived) << "the server's creature never reached the spot";
        EXPECT_EQ(l_bRan, r_leg.m_bRun);
        EXPECT_EQ(l_bWalked, !r_leg.m_bRun);
        // At rest before the next leg.
        ASSERT_TRUE(Play(
            [&] {
                const CQDCCreature* l_pOwn = App().GetPlayerCreature();
                return l_pOwn != nullptr && CQDCObject::IsStationaryAnimation(l_pOwn->GetAnimation()) != 0 &&
                       std::hypot(l_pOwn->GetPosition().x - l_vTo.x, l_pOwn->GetPosition().y - l_vTo.y) < 0.5f;
            },
            10000));
        l_fDirection = -l_fDirection;
    }
}

}  // namespace qdv::test::client_e2e
