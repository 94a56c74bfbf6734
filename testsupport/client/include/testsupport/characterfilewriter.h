// A character file ("BIC ") of the test's own making, written through the project's GFF writer with
// the labels and field types of the player character files. Every field is optional: a test writes
// only what it checks, so that what the file lacks shows as the reader's default. Texts are given
// per language id, so a test can leave language 0 out on purpose.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qdv::test {

struct CharacterMemorizedSpell {
    uint16_t spell = 0;
    uint8_t domainSpell = 0;
    uint8_t metaMagic = 0;
};

// One element of "ClassList".
struct CharacterClass {
    std::optional<int32_t> classId;
    std::optional<int16_t> level;
    std::optional<uint8_t> school;
    std::optional<uint8_t> domain1;
    std::optional<uint8_t> domain2;
    // "KnownList<j>" and "MemorizedList<j>"; a level whose list is not wanted stays nullopt.
    std::array<std::optional<std::vector<uint16_t>>, 10> known;
    std::array<std::optional<std::vector<CharacterMemorizedSpell>>, 10> memorized;
};

struct CharacterFileContent {
    // (language id, text) pairs of the localized texts.
    std::vector<std::pair<int, std::string>> firstName;
    std::vector<std::pair<int, std::string>> lastName;
    std::vector<std::pair<int, std::string>> description;
    std::optional<int32_t> age;
    std::optional<std::string> deity;
    std::optional<uint8_t> gender;
    std::optional<uint8_t> race;
    std::optional<std::string> subrace;
    std::optional<uint8_t> startingPackage;
    std::optional<int16_t> armorClass;
    std::optional<uint8_t> levelUpClass;
    std::optional<std::vector<CharacterClass>> classes;
    // "Str", "Dex", "Con", "Int", "Wis", "Cha" in this order.
    std::optional<std::array<uint8_t, 6>> abilities;
    std::optional<int16_t> hitPoints;
    std::optional<int16_t> currentHitPoints;
    std::optional<int16_t> maxHitPoints;
    std::optional<int16_t> pregameCurrent;
    std::optional<uint32_t> experience;
    std::optional<uint16_t> portraitId;
    std::optional<std::string> portrait;
    std::optional<uint8_t> goodEvil;
    std::optional<uint8_t> lawfulChaotic;
    std::optional<int8_t> reflexSave;
    std::optional<int8_t> willSave;
    std::optional<int8_t> fortitudeSave;
    // "SkillList" ranks in skill order.
    std::optional<std::vector<uint8_t>> skillRanks;
    std::optional<std::vector<uint16_t>> feats;
    // A "CombatInfo" struct holding only "NumAttacks".
    std::optional<uint8_t> combatNumAttacks;
};

// The file's bytes ("BIC ", "V3.2").
std::vector<uint8_t> CharacterFileWriterBytes(const CharacterFileContent& a_content);

}  // namespace qdv::test
