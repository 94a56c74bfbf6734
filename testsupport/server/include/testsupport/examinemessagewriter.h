// Examine pop-ups (major 27), journal messages (major 28), map pins (major 32) and the cheat
// models (major 15) as the server's own senders write them to a player, for the tests of the
// client's reading: whole messages as the senders hand them to the network layer, by name, with
// the ids of the server objects they name. The server runs only while they are written.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qdv::test {

struct ExamineMessageValues {
    // The creature examine's portrait row, challenge rating, experience and gold; the effect icon
    // a game master sees.
    static constexpr uint16_t kPortraitRow = 12;
    static constexpr float kChallengeRating = 2.5f;
    static constexpr int32_t kExperience = 900;
    static constexpr uint32_t kGold = 77;
    static constexpr uint8_t kEffectIcon = 9;
    // The item's charges and its one active property (type, subtype, cost value, parameter).
    static constexpr int32_t kCharges = 3;
    static constexpr uint16_t kProperty = 15;
    static constexpr uint16_t kSubtype = 2;
    static constexpr uint16_t kCostValue = 300;
    static constexpr uint8_t kParameter = 4;
    static constexpr uint8_t kTrapType = 7;
    // A disarm DC of 12 against a viewer without rank in the skill: difficulty 2.
    static constexpr uint8_t kTrapDifficulty = 2;
    static constexpr float kPinX = 4.5f;
    static constexpr uint32_t kPinNumber = 3;
    static constexpr int32_t kNoteKey = 4;
    static constexpr uint32_t kOtherNoteKey = 5;
};

struct FixtureExamineMessages {
    // "item", "item_unidentified", "item_gone", "creature", "creature_gm", "placeable", "door",
    // "trap"; "quest", "quest_removed", "notice", "note", "note_removed", "note_removed2",
    // "sync_full" (quests "q_a" and "q_b"), "sync_changes" (a state change of "q_a", "q_b" removed),
    // "sync_none" (no change); "sync_nojournal" (a player without a journal); "pin_enabled", "pin_added", "map_note"; "strike", "pony".
    std::map<std::string, std::vector<uint8_t>> messages;
    // The ids as the messages carry them.
    uint32_t item = 0;
    uint32_t creature = 0;
    uint32_t placeable = 0;
    uint32_t door = 0;
    uint32_t waypoint = 0;
    uint32_t viewer = 0;
};

FixtureExamineMessages WriteFixtureExamineMessages();

}  // namespace qdv::test
