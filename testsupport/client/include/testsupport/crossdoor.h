// What the end-to-end cases do with a scripted player in a running game: walk it to a point, find
// the object of a type near a point, go through a door into the area behind it, and say what the
// player was told when a wait ran out. Every wait is bounded (kPlayerStepMs) and a failure says what
// did not arrive.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "testsupport/scriptedclient.h"

namespace qdv::test {

inline constexpr int kPlayerStepMs = 10000;

// The keys of everything the player was sent, for the failure messages.
inline std::string Received(const ScriptedClient& a_client)
{
    std::string l_sText;
    for (const std::string& r_key : a_client.Received()) {
        l_sText += r_key + " ";
    }
    return l_sText;
}

// What the player knows and has not taken in yet: its objects, its grids and the unread updates.
inline std::string Unread(const ScriptedClient& a_client)
{
    std::string l_sText = "own " + std::to_string(a_client.OwnCreature()) + ", area " + std::to_string(a_client.Area()) + ", objects:";
    for (const auto& r_entry : a_client.Objects()) {
        const SeenObject& r_object = r_entry.second;
        l_sText += " " + std::to_string(r_object.id) + "/" + std::to_string(r_object.type) + (r_object.present ? "" : "(deleted)") +
                   "@" + std::to_string(r_object.position[0]) + "," + std::to_string(r_object.position[1]) +
                   (r_object.hasHitPoints ? " hp " + std::to_string(r_object.currentHitPoints) + "/" +
                                                std::to_string(r_object.maximumHitPoints)
                                          : std::string());
    }
    l_sText += "\ngrid items:";
    for (const char l_cPanel : {'C', 'R', 'M'}) {
        for (const GridItem& r_item : a_client.Grid(l_cPanel)) {
            l_sText += std::string(" ") + l_cPanel + ":" + std::to_string(r_item.id) + "'" + r_item.name + "'";
        }
    }
    l_sText += "\n";
    for (const std::string& r_line : a_client.UnreadUpdates()) {
        l_sText += r_line + "\n";
    }
    return l_sText;
}

// Walks the player's creature to the point and waits until it stands within a_fNear of it.
inline void WalkTo(ScriptedClient& r_client, float a_fX, float a_fY, float a_fNear = 1.5f)
{
    ASSERT_TRUE(r_client.WalkTo(a_fX, a_fY, 0.0f));
    const bool l_bThere = r_client.WaitFor(
        [&] {
            const SeenObject* l_pOwn = r_client.Object(r_client.OwnCreature());
            return l_pOwn != nullptr && std::hypot(l_pOwn->position[0] - a_fX, l_pOwn->position[1] - a_fY) < a_fNear;
        },
        kPlayerStepMs);
    const SeenObject* l_pOwn = r_client.Object(r_client.OwnCreature());
    ASSERT_TRUE(l_bThere) << "the creature did not arrive at (" << a_fX << ", " << a_fY << "); it stands at ("
                          << (l_pOwn != nullptr ? l_pOwn->position[0] : -1.0f) << ", "
                          << (l_pOwn != nullptr ? l_pOwn->position[1] : -1.0f) << ")\n" << Unread(r_client)
                          << Received(r_client);
}

// The id of the object of that type the client knows nearest to the point; 0 when none.
inline uint32_t ObjectNear(const ScriptedClient& a_client, uint8_t a_nType, float a_fX, float a_fY)
{
    uint32_t l_nBest = 0;
    float l_fBest = 3.0f;
    for (const auto& r_entry : a_client.Objects()) {
        const SeenObject& r_object = r_entry.second;
        const float l_fDistance = std::hypot(r_object.position[0] - a_fX, r_object.position[1] - a_fY);
        if (r_object.type == a_nType && r_object.present && l_fDistance < l_fBest) {
            l_nBest = r_entry.first;
            l_fBest = l_fDistance;
        }
    }
    return l_nBest;
}

// Walks to the door nearest the point, opens it when it is shown closed, walks through and
// waits until the area of that name is loaded and the own creature stands near the landing.
inline void CrossDoor(ScriptedClient& r_player, float a_fDoorX, float a_fDoorY, float a_fBeforeX, const std::string& a_sArea,
               float a_fLandX, float a_fLandY)
{
    const uint32_t l_nFrom = r_player.Area();
    ASSERT_NO_FATAL_FAILURE(WalkTo(r_player, a_fBeforeX, a_fDoorY));
    const uint32_t l_nDoor = ObjectNear(r_player, 10, a_fDoorX, a_fDoorY);
    ASSERT_NE(l_nDoor, 0u) << "the door to " << a_sArea << " was never sent; " << Unread(r_player);
    auto l_open = [&] {
        const SeenObject* l_pDoor = r_player.Object(l_nDoor);
        return l_pDoor != nullptr && l_pDoor->hasAnimation && (l_pDoor->animation == 50 || l_pDoor->animation == 51);
    };
    // A closed door stops the walk at it: it is opened first, then walked through.
    if (!l_open()) {
        const SeenObject* l_pClosed = r_player.Object(l_nDoor);
        EXPECT_TRUE(l_pClosed->hasAnimation && l_pClosed->animation == 22) << "the door was shown neither open nor closed";
        ASSERT_TRUE(r_player.OpenDoor(l_nDoor));
        ASSERT_TRUE(r_player.WaitFor(l_open, kPlayerStepMs)) << "the door did not open; " << Unread(r_player);
    }
    const float l_fThroughX = a_fDoorX + (a_fBeforeX < a_fDoorX ? -1.0f : 1.0f);
    ASSERT_TRUE(r_player.WalkTo(l_fThroughX, a_fDoorY, 0.0f, true, l_nDoor));
    ASSERT_TRUE(r_player.WaitFor([&] { return r_player.AreaName() == a_sArea; }, kPlayerStepMs))
        << a_sArea << " was never loaded; area " << r_player.AreaName() << "; messages: " << Received(r_player) << "\n"
        << Unread(r_player);
    EXPECT_NE(r_player.Area(), l_nFrom);
    ASSERT_TRUE(r_player.ReportAreaLoaded());
    ASSERT_TRUE(r_player.WaitFor(
        [&] {
            const SeenObject* l_pOwn = r_player.Object(r_player.OwnCreature());
            return l_pOwn != nullptr && l_pOwn->present && std::hypot(l_pOwn->position[0] - a_fLandX, l_pOwn->position[1] - a_fLandY) < 1.5f;
        },
        kPlayerStepMs))
        << "the own creature was not placed at the landing of " << a_sArea << "; " << Unread(r_player);
}

}  // namespace qdv::test
