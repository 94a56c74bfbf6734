// What the end-to-end tests and the soak bench share around a real server process: a free game
// port, running a tool to its end, and first-level character files of their own making.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qdv::test {

// A UDP port that the system reports free now; 0 when none could be had.
uint16_t FreeUdpPort();

// Runs the program (first word) with the other words as its arguments and waits for it; true when
// it ended normally with status 0.
bool RunTool(const std::vector<std::string>& a_words);

// A first-level fighter: every ability 16 but strength, hit die and hit points as given.
struct TestCharacter {
    std::string firstName;
    std::string lastName = "Tester";
    uint8_t strength = 16;
    int16_t hitPoints = 20;
    uint32_t gold = 0;
};

// The character as the bytes of a player character file.
std::vector<uint8_t> CharacterFileBytes(const TestCharacter& a_character);

}  // namespace qdv::test
