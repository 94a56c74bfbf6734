// Creature information records ('I') written by the server's own writer for the tests of the
// client's reading: the player's creature with a value in every section (a wizard in class slot 0
// with known and memorized spells, feats and their uses, state flags, two queued actions, two
// perceived creatures, ability scores and special abilities), then the record of the next update
// after some of it changed (a feat, a known spell, a perceived creature and a special ability gone,
// the state word cleared). The server runs only while they are written.
#pragma once

#include <cstdint>
#include <vector>

namespace qdv::test {

struct WrittenCharacterRecord {
    // The finished message, header included, as the writer hands it out; the record starts at the
    // letter 'I' of its byte area.
    std::vector<uint8_t> message;
    uint16_t mask = 0;
};

struct FixtureCharacterRecords {
    WrittenCharacterRecord first;
    WrittenCharacterRecord next;
    uint32_t creature = 0;
    uint32_t seen = 0;
    uint32_t heard = 0;
};

// The values the fixture creature carries.
struct CharacterValues {
    static constexpr int16_t kArmorClass = 17;
    static constexpr int32_t kGold = 100;
    static constexpr int32_t kWeight = 235;
    static constexpr int32_t kLockedSpells[3] = {7, 8, 9};
    // The spells of the fixture's rules table: 0 to 49; the wizard knows spells 5 and 6 at level 1
    // and 12 at level 2, and has two level-1 slots, the first holding spell 5 (ready, metamagic 2).
    static constexpr int32_t kSpellCount = 50;
    static constexpr uint32_t kKnownLevel1[2] = {5, 6};
    static constexpr uint32_t kKnownLevel2 = 12;
    static constexpr uint8_t kLevel1Slots = 2;
    static constexpr uint32_t kMemorized = 5;
    static constexpr uint8_t kMetaMagic = 2;
    static constexpr uint16_t kFeats[2] = {3, 10};
    static constexpr uint16_t kBonusFeat = 21;
    static constexpr uint8_t kFeatUses = 4;
    static constexpr uint8_t kBaseAbilities[6] = {14, 12, 13, 16, 10, 8};
    static constexpr uint8_t kCurrentAbilities[6] = {16, 12, 13, 16, 10, 8};
    // A walk to a point (action 0) and an attack (action 12) on the seen creature.
    static constexpr float kWalkTarget[3] = {11.5f, 7.25f, 0.5f};
    static constexpr uint16_t kSpecialSpells[2] = {30, 31};
    static constexpr uint8_t kCasterLevel = 5;
    // Stealth (bit 1), the second combat mode (bit 3) and the commandable flag (bit 11).
    static constexpr uint32_t kStateWord = 0x2 | 0x8 | 0x800;
};

FixtureCharacterRecords WriteFixtureCharacterRecords();

}  // namespace qdv::test
