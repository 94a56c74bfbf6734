// Add records ('A') of creatures, triggers and areas of effect written by the server's own add
// writer for a small fixture world, and the first update of the trap trigger, for the tests of the
// client's reading. The server runs only while they are written; what comes back are finished
// messages (header included, as the writer hands them out) and the values the fixture gave.
#pragma once

#include <cstdint>

#include "testsupport/objectupdatewriter.h"

namespace qdv::test {

struct FixtureAdds {
    WrittenUpdate creature;
    // A trap that is also an area transition, of a faction hostile to the player, with an
    // outline of four points.
    WrittenUpdate trap;
    // The trap's first update after its add, with the mask the add gave it.
    WrittenUpdate trapUpdate;
    // A plain area transition of two points.
    WrittenUpdate transition;
    WrittenUpdate areaOfEffect;
    uint32_t creator = 0;
};

struct FixtureAddValues {
    static constexpr float kCreaturePosition[3] = {21.5f, 8.25f, 1.0f};
    static constexpr float kCreatureOrientation[3] = {0.0f, 2.0f, 0.0f};
    static constexpr uint16_t kCreatureAnimation = 6;
    static constexpr const char* kTrapName = "Spiked Pit";
    static constexpr float kTrapWallHeight = 2.5f;
    static constexpr float kTrapOutline[4][3] = {{10.0f, 10.0f, 1.0f}, {14.0f, 10.0f, 1.0f},
                                                 {14.0f, 13.0f, 1.5f}, {10.0f, 13.0f, 1.5f}};
    static constexpr const char* kTransitionName = "To the Yard";
    static constexpr uint8_t kTransitionCursor = 1;
    static constexpr float kTransitionOutline[2][3] = {{3.0f, 4.0f, 0.0f}, {5.0f, 4.0f, 0.0f}};
    // A row of the rules' persistent visual effect table.
    static constexpr int32_t kAreaEffect = 1;
};

FixtureAdds WriteFixtureAdds();

}  // namespace qdv::test
