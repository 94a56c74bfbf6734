// Records of the server's own writers for the tests of the client's panel and appearance readers:
// a creature's appearance ('P') whose body parts differ from the copy last sent in a chosen number
// of parts, and the combat information block of the character sheet ('G' 'S' section 0x0040).
// The server runs only while they are written; what comes back are finished messages of the
// object update stream (major 5, minor 1; header included) and the values the fixture used.
#pragma once

#include <cstdint>
#include <vector>

class CQDCombatInformation;

namespace qdv::test {

struct WrittenAppearance {
    std::vector<uint8_t> message;
    uint32_t creature = 0;
    // The body parts the creature has now and those its client was last sent.
    uint8_t now[19] = {};
    uint8_t sent[19] = {};
};

// The 'P' sub-message (letter, type byte, id, mask 0x100 and the body parts) of a creature whose
// first a_nChanged body parts (0 to 19) differ from the copy last sent.
WrittenAppearance WriteBodyPartsAppearance(int a_nChanged);

// A 'G' 'S' sub-message of the creature with mask 0x0040: the combat information block as the
// character sheet writes it.
std::vector<uint8_t> WriteCombatInformationRecord(uint32_t a_oidCreature, const CQDCombatInformation& a_info);

}  // namespace qdv::test
