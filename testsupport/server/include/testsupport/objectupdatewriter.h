// Update records ('U') written by the server's own writer for a small fixture world, for the
// tests of the client's reading: the player's creature with every mask bit (walking a path of
// three points), a second creature casting at a location, an item, a door and a placeable. The
// server runs only while they are written; what comes back are finished messages (header
// included, as the writer hands them out) and the values the fixture gave the objects.
#pragma once

#include <cstdint>
#include <vector>

namespace qdv::test {

struct WrittenUpdate {
    std::vector<uint8_t> message;
    uint32_t id = 0;
    uint32_t mask = 0;
};

struct FixtureUpdates {
    WrittenUpdate creature;
    WrittenUpdate caster;
    // A creature in the middle of an attack (animation 9) with one attack record.
    WrittenUpdate attacker;
    WrittenUpdate item;
    WrittenUpdate door;
    WrittenUpdate placeable;
    uint32_t area = 0;
    uint32_t master = 0;
};

// The values the fixture objects carry.
struct FixtureValues {
    static constexpr float kCreatureX = 12.5f;
    static constexpr float kCreatureY = 30.25f;
    static constexpr float kCreatureZ = 1.0f;
    static constexpr uint16_t kPortrait = 0xfffe;
    static constexpr const char* kPortraitName = "po_fixture";
    static constexpr float kAnimationSpeed = 1.5f;
    static constexpr uint16_t kRunAnimation = 4;
    static constexpr uint16_t kVisualEffect = 7;
    static constexpr uint8_t kPathState = 3;
    static constexpr float kPath[3][2] = {{13.0f, 31.0f}, {15.5f, 32.0f}, {18.0f, 35.75f}};
    static constexpr float kPathRate = 2.5f;
    static constexpr uint32_t kStateWord = 1;
    static constexpr uint8_t kModeByte = 2;
    static constexpr uint32_t kSecondStateWord = 14;
    static constexpr int32_t kCurrentHitPoints = 17;
    static constexpr int32_t kBaseHitPoints = 20;
    static constexpr int32_t kTemporaryHitPoints = 3;
    static constexpr const char* kFirstName = "Ann";
    static constexpr const char* kLastName = "Fixture";
    static constexpr uint16_t kRace = 3;
    static constexpr const char* kSubRace = "Hill";
    static constexpr const char* kDeity = "Tyche";
    static constexpr uint8_t kGender = 1;
    static constexpr int32_t kGoodEvil = 85;
    static constexpr int32_t kLawChaos = 20;
    // Class 10 with school 3, class 2 with domains 1 and 6.
    static constexpr uint8_t kWizardLevel = 4;
    static constexpr uint8_t kSchool = 3;
    static constexpr uint8_t kClericLevel = 2;
    static constexpr uint8_t kDomains[2] = {1, 6};
    static constexpr uint16_t kAssociateType = 2;
    static constexpr uint16_t kCastAnimation = 17;
    static constexpr int32_t kSpell = 42;
    static constexpr float kCastTarget[3] = {4.0f, 5.0f, 0.5f};
    static constexpr int32_t kCastValue = 9;
    static constexpr uint16_t kReactionAnimation = 31;
    static constexpr uint16_t kReactionLength = 1200;
    static constexpr uint16_t kAttackAnimationLength = 1500;
    static constexpr uint8_t kAttackResult = 3;
    static constexpr uint16_t kAttackType = 65002;
    static constexpr int16_t kAttackFireDamage = 17;
    static constexpr uint8_t kWeaponAttackType = 2;
    static constexpr const char* kItemName = "Old Key";
    static constexpr const char* kDoorName = "Gate";
    static constexpr const char* kPlaceableName = "Chest";
    static constexpr uint16_t kDoorOpenAnimation = 50;
};

FixtureUpdates WriteFixtureUpdates();

}  // namespace qdv::test
