// An independent reader of the object update's records, written for the tests from their
// published layouts only: the add record ('A'), the update record ('U') and the creature
// appearance record ('P'), with the item blocks they embed read through updateblockdecoder.h.
// What the stream itself does not say (which base items are armour or of which model type, whether
// a trigger is a trap, whether the player's object is a creature) comes from a small context.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "testsupport/updateblockdecoder.h"

namespace qdv::test {

// Decodes one record per call from a WireDecoder into a plain struct, with one entry function for
// each record kind; the caller picks the function, and the leading letter is stored as read. The
// stream has no field tags, so the order of the reads is the format itself, and type bytes, masks,
// flag bits and this context decide which reads happen. The decoder's byte and bit positions are
// the shared state: passing the same decoder again continues with the next record. Fields that
// were not sent keep their defaults. Nothing throws: a failed read yields 0 and leaves the decoder
// failed, so check Failed() or Finished() before relying on a result.
struct RecordContext {
    // The model type of a base item (-1 when the table does not have it).
    std::function<int(uint32_t)> modelType = [](uint32_t) { return 0; };
    // Compared with the base item in DecodeItemBlocks; a match makes the item description start
    // with a 16-bit armour class.
    uint32_t armourBaseItem = 16;
    // Used for type 7 updates with mask 0x10, which do not say themselves whether trap bits
    // follow. DecodeAdd does not need it, because the add record carries its own trap bit.
    bool triggerIsTrap = false;
    // Whether a visual effect is a beam or projectile, whose entries carry a target and a node.
    std::function<bool(uint16_t)> isBeam = [](uint16_t) { return false; };
};

// A localized string as it travels: a text or a talk-table reference.
struct DecodedLocString {
    // Tells which fields count: female and strRef when true, text when false.
    bool isRef = false;
    std::string text;
    bool female = false;
    uint32_t strRef = 0;
};

inline DecodedLocString DecodeLocString(WireDecoder& r_in)
{
    DecodedLocString l_out;
    // The assignment inside the condition is intended: the bit is stored and tested in one step, a
    // pattern used for flag bits throughout.
    if ((l_out.isRef = r_in.Bit())) {
        l_out.female = r_in.Bit();
        l_out.strRef = r_in.Dword();
    } else {
        l_out.text = r_in.String();
    }
    return l_out;
}

// A name: the localized name(s) or a plain override text.
struct DecodedName {
    // When true, parts is filled and override stays empty; when false, the reverse.
    bool localized = false;
    std::vector<DecodedLocString> parts;
    std::string override;
};

// a_nParts is not on the wire, so the caller must know it: 1 for items, doors and placeables, 2
// for creatures. A wrong count misaligns every later read.
inline DecodedName DecodeName(WireDecoder& r_in, int a_nParts)
{
    DecodedName l_out;
    if ((l_out.localized = r_in.Bit())) {
        for (int i = 0; i < a_nParts; ++i) {
            l_out.parts.push_back(DecodeLocString(r_in));
        }
    } else {
        l_out.override = r_in.String();
    }
    return l_out;
}

struct DecodedItemBlocks {
    DecodedItemAppearance appearance;
    DecodedItemDescription description;
};

inline DecodedItemBlocks DecodeItemBlocks(WireDecoder& r_in, const RecordContext& a_context)
{
    DecodedItemBlocks l_out;
    // The model type is known only once the base item is read, so the dword is peeked through a
    // copy of the decoder.
    WireDecoder l_peek = r_in;
    // A failed peek marks the copy, not r_in, but DecodeItemAppearance reads the same dword again
    // and fails there too. In that case the lookup runs with base item 0. The copy includes the
    // whole message buffer.
    const uint32_t l_nBaseItem = l_peek.Dword();
    // For a model type of -1 just the base item dword is consumed, and the description is read
    // straight after it.
    l_out.appearance = DecodeItemAppearance(r_in, a_context.modelType(l_nBaseItem));
    l_out.description = DecodeItemDescription(r_in, l_nBaseItem == a_context.armourBaseItem);
    return l_out;
}

// ---- 'A' ----
struct DecodedAdd {
    // The struct holds the fields of all add types together; type tells which of them were read.
    char letter = 0;
    uint8_t type = 0;
    uint32_t id = 0;
    std::array<float, 3> position{};
    std::array<float, 3> orientation{};
    uint16_t animation = 0;
    DecodedItemBlocks item;
    DecodedLocString triggerName;
    bool isTrap = false;
    bool isTransition = false;
    uint8_t cursor = 0;
    bool hostile = false;
    float highlightHeight = 0.0f;
    std::vector<std::array<float, 3>> points;
    DecodedName name;
    uint8_t gridHeight = 0;
    DecodedPlaceable placeable;
    uint32_t appearance = 0;
    uint32_t genericType = 0;
    bool locked = false;
    bool lockable = false;
    bool plot = false;
    bool open = false;
    int32_t areaEffect = 0;
    uint32_t linkedTo = 0;
};

inline float RawFloat(WireDecoder& r_in)
{
    // A float travels as its 32 bits in a little-endian dword. The bytes 00 00 C0 3F give
    // 0x3FC00000, which is 1.5.
    const uint32_t l_nBits = r_in.Dword();
    float l_fValue = 0.0f;
    static_assert(sizeof(l_fValue) == sizeof(l_nBits));
    // Copying the bytes keeps the bit pattern, where a cast would convert the integer's value, and
    // avoids reading an object through a pointer of the wrong type.
    std::memcpy(&l_fValue, &l_nBits, sizeof(l_fValue));
    return l_fValue;
}

inline DecodedAdd DecodeAdd(WireDecoder& r_in, const RecordContext& a_context)
{
    DecodedAdd l_out;
    l_out.letter = static_cast<char>(r_in.Char());
    l_out.type = r_in.Byte();
    l_out.id = r_in.ObjectId();
    // A type without a case consumes just the six header bytes and does not mark the decoder
    // failed; leftover data then shows up as Finished() being false.
    switch (l_out.type) {
    case 5:
        for (float& r_value : l_out.position) r_value = RawFloat(r_in);
        for (float& r_value : l_out.orientation) r_value = RawFloat(r_in);
        l_out.animation = r_in.Word();
        break;
    case 6:
        l_out.item = DecodeItemBlocks(r_in, a_context);
        break;
    case 7:
        l_out.triggerName = DecodeLocString(r_in);
        l_out.isTrap = r_in.Bit();
        l_out.isTransition = r_in.Bit();
        l_out.cursor = r_in.Byte();
        // The hostile bit exists for traps alone. Reading it for a plain trigger would take a bit
        // that belongs to a later field.
        if (l_out.isTrap) {
            l_out.hostile = r_in.Bit();
        }
        l_out.highlightHeight = RawFloat(r_in);
        // The count is read once, in the loop's initializer. The Failed() test stops a count
        // larger than the data; the point being read when the data ran out is still stored, with
        // zeros for its missing values.
        for (uint8_t i = 0, n = r_in.Byte(); i < n && !r_in.Failed(); ++i) {
            std::array<float, 3> l_point{};
            for (float& r_value : l_point) r_value = RawFloat(r_in);
            l_out.points.push_back(l_point);
        }
        break;
    case 9:
        l_out.name = DecodeName(r_in, 1);
        l_out.gridHeight = r_in.Byte();
        l_out.hostile = r_in.Bit();
        l_out.placeable = DecodePlaceable(r_in);
        break;
    case 10:
        l_out.appearance = r_in.Dword();
        // The generic type is sent just for appearance 0; for other values genericType stays 0 and
        // the name comes next.
        if (l_out.appearance == 0) {
            l_out.genericType = r_in.Dword();
        }
        l_out.name = DecodeName(r_in, 1);
        l_out.hostile = r_in.Bit();
        l_out.animation = r_in.Word();
        l_out.locked = r_in.Bit();
        l_out.lockable = r_in.Bit();
        l_out.plot = r_in.Bit();
        l_out.open = r_in.Bit();
        l_out.isTransition = r_in.Bit();
        l_out.cursor = r_in.Byte();
        break;
    case 11:
        l_out.areaEffect = static_cast<int32_t>(r_in.Dword());
        l_out.linkedTo = r_in.ObjectId();
        break;
    default:
        break;
    }
    return l_out;
}

// ---- 'U' ----
// One attack of an attack animation, by the names the client reads the fields under.
struct DecodedAttack {
    uint32_t target = 0;
    uint16_t reactionAnimation = 0;
    uint16_t reactionLength = 0;
    uint16_t animationLength = 0;
    uint8_t attackResult = 0;
    uint16_t attackType = 0;
    uint16_t damage = 0;
    bool ranged = false;
    bool killingBlow = false;
    uint8_t weaponAttackType = 0;
};

struct DecodedVisual {
    char letter = 0;
    uint16_t id = 0;
    uint32_t target = 0;
    uint8_t node = 0;
};

struct DecodedUpdate {
    char letter = 0;
    uint8_t type = 0;
    uint32_t id = 0;
    uint32_t mask = 0;
    // Position, orientation and facing are kept as the integers that travelled. No scaling to
    // world units happens here, so a comparison with world values has to do it.
    uint32_t x = 0, y = 0, z = 0;
    bool fullOrientation = false;
    uint32_t orientation[3] = {};
    uint32_t facing = 0;
    bool facesObject = false;
    uint32_t facedObject = 0;
    uint16_t portraitId = 0;
    std::string portrait;
    float animationSpeed = 0.0f;
    uint16_t animation = 0;
    std::vector<DecodedAttack> attacks;
    int32_t spell = 0;
    uint32_t spellTarget = 0;
    bool castFlag = false;
    uint8_t spellTargetKind = 0;
    uint32_t spellTargetObject = 0;
    std::array<float, 3> spellPoint{};
    int32_t castValue = 0;
    std::vector<DecodedVisual> visuals;
    std::vector<bool> trapBits;
    DecodedName name;
    uint8_t pathByte = 0;
    uint16_t newPoints = 0;
    bool pathFlag = false;
    float pathFloat = 0.0f;
    std::vector<std::pair<uint32_t, uint32_t>> pathPoints;
    uint16_t stateWord = 0;
    uint8_t modeByte = 0;
    uint16_t secondStateWord = 0;
    uint8_t reaction = 0;
    bool playerCharacter = false;
    uint32_t modeObject = 0;
    float rates[2] = {};
    uint32_t area = 0;
    int32_t coarse[2] = {};
    int16_t hitPoints[4] = {};
    DecodedName creatureName;
    bool partyBits[4] = {};
    bool hasMaster = false;
    uint32_t masterOfParty = 0;
    DecodedLocString masterNames[2];
    bool partyFlags[2] = {};
    bool perception[3] = {};
    uint16_t stateFlags = 0;
    uint8_t healthBand = 0;
    uint16_t race = 0;
    std::string subrace;
    std::string deity;
    uint8_t gender = 0;
    int16_t goodEvil = 0;
    int16_t lawChaos = 0;
    bool deadSelectable = false;
    bool lootable = false;
    struct Class {
        uint8_t id, level, school, domain1, domain2;
    };
    std::vector<Class> classes;
    uint32_t master = 0;
    uint16_t associateType = 0;
    bool masterFlags[2] = {};
};

// A signed field: the sign bit in the bit area, then the magnitude.
inline int32_t SignedBits(WireDecoder& r_in, int a_nBits)
{
    // The sign comes first and the magnitude has one bit less than the field. For a 10-bit -300
    // the sign bit is 1, the byte area holds 150 and one more bit holds 0: 150 * 2 + 0 = 300, then
    // negated. Ten bits thus cover -511 to 511.
    const bool l_bNegative = r_in.Bit();
    const int32_t l_nMagnitude = static_cast<int32_t>(r_in.Bits(a_nBits - 1));
    return l_bNegative ? -l_nMagnitude : l_nMagnitude;
}

// The blocks follow the wire order, not the numeric order of the mask bits: 0x20 comes before 0x4,
// and 0x40000 sits between 0x100 and 0x200. Sorting them by value would break the decoding. Bit
// 0x4 governs two separate blocks, the animation here and the path in the creature part.
inline DecodedUpdate DecodeUpdate(WireDecoder& r_in, const RecordContext& a_context)
{
    DecodedUpdate l_out;
    l_out.letter = static_cast<char>(r_in.Char());
    l_out.type = r_in.Byte();
    l_out.id = r_in.ObjectId();
    l_out.mask = r_in.Dword();
    const uint32_t m = l_out.mask;
    const bool l_bCreature = l_out.type == 5;
    if (m & 0x1) {
        l_out.x = static_cast<uint32_t>(r_in.Bits(16));
        l_out.y = static_cast<uint32_t>(r_in.Bits(16));
        // 18 bits are split into a 16-bit word in the byte area and two bits in the bit area. The
        // word 0x1234 with bits 10 gives 0x1234 * 4 + 2 = 0x48D2.
        l_out.z = static_cast<uint32_t>(r_in.Bits(18));
    }
    if (m & 0x2) {
        if ((l_out.fullOrientation = r_in.Bit())) {
            for (uint32_t& r_value : l_out.orientation) r_value = static_cast<uint32_t>(r_in.Bits(16));
        } else {
            l_out.facing = static_cast<uint32_t>(r_in.Bits(12));
        }
        // The short circuit matters: for other types no bit is read, because their records have
        // none at this place.
        if (l_bCreature && (l_out.facesObject = r_in.Bit())) {
            l_out.facedObject = r_in.ObjectId();
        }
    }
    if (m & 0x20) {
        l_out.portraitId = r_in.Word();
        // Both 0xFFFE and 0xFFFF announce a portrait name in a fixed field of 16 bytes.
        if (l_out.portraitId >= 0xFFFE) {
            for (int i = 0; i < 16; ++i) {
                const char l_c = static_cast<char>(r_in.Byte());
                // Zeros are skipped without ending the loop, so all 16 bytes are consumed whatever
                // the name's length. Ten letters and six zeros give a string of ten.
                if (l_c != 0) l_out.portrait += l_c;
            }
        }
    }
    if (m & 0x4) {
        l_out.animationSpeed = RawFloat(r_in);
        l_out.animation = r_in.Word();
        if (l_bCreature && l_out.animation == 9) {
            // The count has two bits, so an attack animation carries at most three attacks.
            for (uint8_t i = 0, n = static_cast<uint8_t>(r_in.Bits(2)); i < n && !r_in.Failed(); ++i) {
                DecodedAttack l_attack;
                l_attack.target = r_in.ObjectId();
                l_attack.reactionAnimation = r_in.Word();
                l_attack.reactionLength = r_in.Word();
                l_attack.animationLength = r_in.Word();
                l_attack.attackResult = static_cast<uint8_t>(r_in.Bits(4));
                l_attack.attackType = r_in.Word();
                // Nine bits are one byte and one bit, with a maximum of 511. Damage 17 arrives as
                // byte 8 and bit 1: 8 * 2 + 1.
                l_attack.damage = static_cast<uint16_t>(r_in.Bits(9));
                l_attack.ranged = r_in.Bit();
                l_attack.killingBlow = r_in.Bit();
                l_attack.weaponAttackType = static_cast<uint8_t>(r_in.Bits(4));
                l_out.attacks.push_back(l_attack);
            }
        } else if (l_bCreature && ((l_out.animation >= 15 && l_out.animation <= 20) || l_out.animation == 61)) {
            l_out.spell = static_cast<int32_t>(r_in.Dword());
            l_out.spellTarget = r_in.ObjectId();
            l_out.castFlag = r_in.Bit();
            // Animations 15 and 16 end after the flag, while 17 to 20 and 61 go on with a target
            // and a value.
            if (l_out.animation >= 17) {
                l_out.spellTargetKind = r_in.Byte();
                // Kind 1 sends an object id of 4 bytes; any other kind, 0 included, sends a point
                // of 12 bytes.
                if (l_out.spellTargetKind == 1) {
                    l_out.spellTargetObject = r_in.ObjectId();
                } else {
                    for (float& r_value : l_out.spellPoint) r_value = RawFloat(r_in);
                }
                l_out.castValue = static_cast<int32_t>(r_in.Dword());
            }
        }
    }
    if (m & 0x8) {
        for (uint16_t i = 0, n = r_in.Word(); i < n && !r_in.Failed(); ++i) {
            DecodedVisual l_visual;
            l_visual.letter = static_cast<char>(r_in.Char());
            l_visual.id = r_in.Word();
            // The entry does not say whether the two extra fields follow, so isBeam must agree
            // with the writer's table. A wrong answer shifts the rest of the byte area by five
            // bytes for each such entry.
            if (a_context.isBeam(l_visual.id)) {
                l_visual.target = r_in.ObjectId();
                l_visual.node = r_in.Byte();
            }
            l_out.visuals.push_back(l_visual);
        }
    }
    if (m & 0x10) {
        // The number of bits depends on the type: 2 for a trapped trigger, 5 for types 9 and 10,
        // and none otherwise, even with the mask bit set.
        const int l_nBits = l_out.type == 7 ? (a_context.triggerIsTrap ? 2 : 0) : (l_out.type == 9 || l_out.type == 10 ? 5 : 0);
        for (int i = 0; i < l_nBits; ++i) {
            l_out.trapBits.push_back(r_in.Bit());
        }
    }
    if ((m & 0x80000) && (l_out.type == 6 || l_out.type == 9 || l_out.type == 10)) {
        l_out.name = DecodeName(r_in, 1);
    }
    // Everything below belongs to creatures. For other types the remaining mask bits have no data,
    // so they are ignored.
    if (!l_bCreature) {
        return l_out;
    }
    if (m & 0x4) {
        l_out.pathByte = r_in.Byte();
        l_out.newPoints = r_in.Word();
        // The flag bit is present just when there are new points, and the float just when the flag
        // is set. With no points, neither is read.
        if (l_out.newPoints != 0 && (l_out.pathFlag = r_in.Bit())) {
            l_out.pathFloat = RawFloat(r_in);
        }
        for (uint16_t i = 0; i < l_out.newPoints && !r_in.Failed(); ++i) {
            // X is read in its own statement because the evaluation order of two reads within one
            // argument list is unspecified, which could swap X and Y.
            const uint32_t l_nX = static_cast<uint32_t>(r_in.Bits(16));
            l_out.pathPoints.emplace_back(l_nX, static_cast<uint32_t>(r_in.Bits(16)));
        }
    }
    if (m & 0x40) {
        l_out.stateWord = r_in.Word();
        l_out.modeByte = r_in.Byte();
        l_out.secondStateWord = r_in.Word();
        l_out.reaction = r_in.Byte();
        l_out.playerCharacter = r_in.Bit();
        // The object id follows for mode 2 alone; otherwise modeObject stays 0.
        if (l_out.modeByte == 2) {
            l_out.modeObject = r_in.ObjectId();
        }
    }
    if (m & 0x100) {
        l_out.rates[0] = RawFloat(r_in);
        l_out.rates[1] = RawFloat(r_in);
    }
    if (m & 0x40000) l_out.area = r_in.ObjectId();
    if (m & 0x200) {
        l_out.coarse[0] = SignedBits(r_in, 10);
        l_out.coarse[1] = SignedBits(r_in, 10);
    }
    if (m & 0x400) {
        for (int16_t& r_value : l_out.hitPoints) r_value = r_in.Short();
    }
    if (m & 0x10000) l_out.creatureName = DecodeName(r_in, 2);
    if (m & 0x4000) {
        for (bool& r_value : l_out.partyBits) r_value = r_in.Bit();
        // The master's id and both names depend on this bit, but the two party flags after the
        // block are sent either way.
        if ((l_out.hasMaster = r_in.Bit())) {
            l_out.masterOfParty = r_in.ObjectId();
            l_out.masterNames[0] = DecodeLocString(r_in);
            l_out.masterNames[1] = DecodeLocString(r_in);
        }
        l_out.partyFlags[0] = r_in.Bit();
        l_out.partyFlags[1] = r_in.Bit();
    }
    if (m & 0x8000) {
        for (bool& r_value : l_out.perception) r_value = r_in.Bit();
    }
    if (m & 0x20000) l_out.stateFlags = r_in.Word();
    if (m & 0x800) l_out.healthBand = r_in.Byte();
    if (m & 0x1000) {
        l_out.race = r_in.Word();
        l_out.subrace = r_in.String();
        l_out.deity = r_in.String();
        l_out.gender = r_in.Byte();
        l_out.goodEvil = r_in.Short();
        l_out.lawChaos = r_in.Short();
        l_out.deadSelectable = r_in.Bit();
        l_out.lootable = r_in.Bit();
        for (uint8_t i = 0, n = r_in.Byte(); i < n && !r_in.Failed(); ++i) {
            // The braces zero the entry. Class has no default member values, so school and domains
            // would otherwise be indeterminate for classes that do not send them.
            DecodedUpdate::Class l_class{};
            l_class.id = r_in.Byte();
            l_class.level = r_in.Byte();
            // Entries vary in length: class 10 adds a school, class 2 adds two domains. The bytes
            // 10 4 3 2 2 1 6 are two entries: class 10 at level 4 with school 3, and class 2 at
            // level 2 with domains 1 and 6.
            if (l_class.id == 10) l_class.school = r_in.Byte();
            if (l_class.id == 2) {
                l_class.domain1 = r_in.Byte();
                l_class.domain2 = r_in.Byte();
            }
            l_out.classes.push_back(l_class);
        }
    }
    if (m & 0x2000) {
        l_out.master = r_in.ObjectId();
        l_out.associateType = r_in.Word();
        l_out.masterFlags[0] = r_in.Bit();
        l_out.masterFlags[1] = r_in.Bit();
    }
    return l_out;
}

// ---- 'P' ----
struct DecodedEquipment {
    char letter = 0;
    uint32_t item = 0;
    uint32_t flag = 0;
    // Filled for letter 'U', while blocks is filled for letter 'A'.
    uint8_t visual = 0;
    DecodedItemBlocks blocks;
};

struct DecodedAppearance {
    char letter = 0;
    uint8_t type = 0;
    uint32_t id = 0;
    uint16_t mask = 0;
    DecodedName name;
    uint16_t appearanceType = 0;
    uint8_t bytes[3] = {};
    int32_t tail = 0;
    int32_t wings = 0;
    uint8_t colors[4] = {};
    // The count as sent. It need not equal parts.size(), which is 19 whenever the parts are sent
    // whole.
    uint8_t partCount = 0;
    std::vector<uint8_t> parts;                       // all 19, when sent whole
    std::vector<std::pair<uint8_t, uint8_t>> changes;  // index and value, when sent as pairs
    uint16_t value16 = 0;
    int32_t value32 = 0;
    std::vector<DecodedEquipment> equipment;
};

inline DecodedAppearance DecodeAppearance(WireDecoder& r_in, const RecordContext& a_context)
{
    DecodedAppearance l_out;
    l_out.letter = static_cast<char>(r_in.Char());
    l_out.type = r_in.Byte();
    l_out.id = r_in.ObjectId();
    l_out.mask = r_in.Word();
    const uint16_t m = l_out.mask;
    // A mask with all 16 bits set marks a full record. It selects every block below and also
    // forces the whole list of body parts.
    const bool l_bFirst = m == 0xFFFF;
    if (m & 0x400) l_out.name = DecodeName(r_in, 2);
    if (m & 0x1) l_out.appearanceType = r_in.Word();
    if (m & 0x2) l_out.bytes[0] = r_in.Byte();
    if (m & 0x4) l_out.bytes[1] = r_in.Byte();
    // The third byte uses 0x80 because 0x8 to 0x40 belong to the four colours read further down.
    if (m & 0x80) l_out.bytes[2] = r_in.Byte();
    if (m & 0x800) l_out.tail = static_cast<int32_t>(r_in.Dword());
    if (m & 0x1000) l_out.wings = static_cast<int32_t>(r_in.Dword());
    for (int i = 0; i < 4; ++i) {
        // The shift gives 0x8, 0x10, 0x20 and 0x40 for colours 0 to 3, each sent independently.
        if (m & (0x8 << i)) l_out.colors[i] = r_in.Byte();
    }
    if (l_bFirst || (m & 0x100)) {
        l_out.partCount = r_in.Byte();
        // From ten changes on, all 19 parts are sent in place of pairs: nine pairs take 18 bytes,
        // ten would take 20. A full record has the whole list even when its count is below ten.
        if (l_bFirst || l_out.partCount >= 10) {
            for (int i = 0; i < 19; ++i) l_out.parts.push_back(r_in.Byte());
        } else {
            for (uint8_t i = 0; i < l_out.partCount && !r_in.Failed(); ++i) {
                // The index is read before the call so that it is sure to come off the wire ahead
                // of its value.
                const uint8_t l_nIndex = r_in.Byte();
                l_out.changes.emplace_back(l_nIndex, r_in.Byte());
            }
        }
    }
    if (m & 0x2000) {
        l_out.value16 = r_in.Word();
        l_out.value32 = static_cast<int32_t>(r_in.Dword());
    }
    if (l_bFirst || (m & 0x200)) {
        for (uint8_t i = 0, n = r_in.Byte(); i < n && !r_in.Failed(); ++i) {
            DecodedEquipment l_entry;
            l_entry.letter = static_cast<char>(r_in.Char());
            l_entry.item = r_in.ObjectId();
            l_entry.flag = r_in.Dword();
            // 'U' adds one byte and 'A' the complete item blocks. Any other letter ends after the
            // nine bytes of letter, item and flag, and is still recorded.
            if (l_entry.letter == 'U') {
                l_entry.visual = r_in.Byte();
            } else if (l_entry.letter == 'A') {
                l_entry.blocks = DecodeItemBlocks(r_in, a_context);
            }
            l_out.equipment.push_back(l_entry);
        }
    }
    return l_out;
}

}  // namespace qdv::test
