// A decoder of the server's message layout written for the tests, on its own: it knows only the
// documented layout (3 header bytes, the 32-bit end of the byte area, the byte area, then the bit
// area with its 3-bit count of bits used in the last byte) and reads the item, placeable and
// character-sheet blocks field by field from their published layouts. It never calls the message
// reader, so a fault shared by the writer and the reader cannot hide.
//
// Every read past the end of either area marks the decoder failed and answers 0; Finished() tells
// whether both areas were read exactly to their ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qdv::test {

class WireDecoder {
public:
    // a_message: the finished message as the writer handed it out (header included).
    explicit WireDecoder(std::vector<uint8_t> a_message) : m_bytes(std::move(a_message))
    {
        if (m_bytes.size() < 7) {
            m_bFailed = true;
            return;
        }
        m_nByteEnd = static_cast<size_t>(m_bytes[3]) | static_cast<size_t>(m_bytes[4]) << 8 |
                     static_cast<size_t>(m_bytes[5]) << 16 | static_cast<size_t>(m_bytes[6]) << 24;
        if (m_nByteEnd < 7 || m_nByteEnd >= m_bytes.size()) {
            m_bFailed = true;
            return;
        }
        m_nBytePos = 7;
        const size_t l_nBitBytes = m_bytes.size() - m_nByteEnd;
        m_nBitCount = l_nBitBytes * 8;
        m_nBitPos = 0;
        const uint32_t l_nUsedInLast = static_cast<uint32_t>(TakeBits(3));
        if (l_nUsedInLast != 0) {
            m_nBitCount -= 8 - l_nUsedInLast;
        }
    }

    bool Failed() const { return m_bFailed; }
    // Both areas read exactly to their ends, and no read failed.
    bool Finished() const { return !m_bFailed && m_nBytePos == m_nByteEnd && m_nBitPos == m_nBitCount; }
    size_t BytesLeft() const { return m_nByteEnd - m_nBytePos; }
    // The size the writer reported (byte area, bit area and one byte) once it had written the
    // fields read so far: what a byte budget is measured against.
    size_t WrittenSize() const { return m_nBytePos + m_nBitPos / 8 + 1; }
    // The next byte of the byte area, left unread; 0 at its end.
    uint8_t PeekByte() const { return m_nBytePos < m_nByteEnd ? m_bytes[m_nBytePos] : 0; }

    uint8_t Byte() { return static_cast<uint8_t>(TakeBytes(1)); }
    int8_t Char() { return static_cast<int8_t>(TakeBytes(1)); }
    uint16_t Word() { return static_cast<uint16_t>(TakeBytes(2)); }
    int16_t Short() { return static_cast<int16_t>(TakeBytes(2)); }
    uint32_t Dword() { return static_cast<uint32_t>(TakeBytes(4)); }
    bool Bit() { return TakeBits(1) != 0; }
    // An unsigned field of n bits (1 to 63): whole 32-, 16- and 8-bit chunks from the most
    // significant end in the byte area, the remaining n mod 8 bits in the bit area.
    uint64_t Bits(int a_nBits)
    {
        uint64_t l_nValue = 0;
        int l_nLeft = a_nBits;
        while (l_nLeft >= 32) {
            l_nValue = (l_nValue << 32) | TakeBytes(4);
            l_nLeft -= 32;
        }
        if (l_nLeft >= 16) {
            l_nValue = (l_nValue << 16) | TakeBytes(2);
            l_nLeft -= 16;
        }
        if (l_nLeft >= 8) {
            l_nValue = (l_nValue << 8) | TakeBytes(1);
            l_nLeft -= 8;
        }
        return (l_nValue << l_nLeft) | TakeBits(l_nLeft);
    }
    // An object id: 4 bytes, the top bit set on every id but the invalid one.
    uint32_t ObjectId(bool* r_pMarked = nullptr)
    {
        const uint32_t l_nRaw = Dword();
        if (r_pMarked != nullptr) {
            *r_pMarked = l_nRaw == 0x7f000000u || (l_nRaw & 0x80000000u) != 0;
        }
        return l_nRaw == 0x7f000000u ? l_nRaw : (l_nRaw & 0x7fffffffu);
    }
    std::string String()
    {
        const uint32_t l_nLength = Dword();
        if (l_nLength > BytesLeft()) {
            m_bFailed = true;
            return {};
        }
        std::string l_sText(reinterpret_cast<const char*>(m_bytes.data() + m_nBytePos), l_nLength);
        m_nBytePos += l_nLength;
        return l_sText;
    }

private:
    uint64_t TakeBytes(size_t a_nWidth)
    {
        if (m_bFailed || m_nBytePos + a_nWidth > m_nByteEnd) {
            m_bFailed = true;
            return 0;
        }
        uint64_t l_nValue = 0;
        for (size_t i = 0; i < a_nWidth; ++i) {
            l_nValue |= static_cast<uint64_t>(m_bytes[m_nBytePos + i]) << (8 * i);
        }
        m_nBytePos += a_nWidth;
        return l_nValue;
    }
    uint64_t TakeBits(int a_nBits)
    {
        uint64_t l_nValue = 0;
        for (int i = 0; i < a_nBits; ++i) {
            if (m_bFailed || m_nBitPos >= m_nBitCount) {
                m_bFailed = true;
                return 0;
            }
            const uint8_t l_nByte = m_bytes[m_nByteEnd + m_nBitPos / 8];
            l_nValue = (l_nValue << 1) | ((l_nByte >> (7 - m_nBitPos % 8)) & 1u);
            ++m_nBitPos;
        }
        return l_nValue;
    }

    std::vector<uint8_t> m_bytes;
    size_t m_nByteEnd = 0;
    size_t m_nBytePos = 0;
    size_t m_nBitCount = 0;
    size_t m_nBitPos = 0;
    bool m_bFailed = false;
};

// ---- Item appearance: the base item, then the bytes its model type calls for ----
struct DecodedItemAppearance {
    uint32_t baseItem = 0;
    std::vector<uint8_t> parts;
    std::vector<uint8_t> colors;
    bool hasVisual = false;
    uint8_t visual = 0;
};

// a_nModelType: the base item's model type, or -1 for a base item the table does not have.
inline DecodedItemAppearance DecodeItemAppearance(WireDecoder& r_in, int a_nModelType)
{
    DecodedItemAppearance l_out;
    l_out.baseItem = r_in.Dword();
    auto l_take = [&r_in](std::vector<uint8_t>& r_to, int a_nCount) {
        for (int i = 0; i < a_nCount; ++i) {
            r_to.push_back(r_in.Byte());
        }
    };
    switch (a_nModelType) {
    case 0: l_take(l_out.parts, 1); break;
    case 1: l_take(l_out.parts, 1); l_take(l_out.colors, 6); break;
    case 2:
        l_take(l_out.parts, 3);
        l_out.hasVisual = true;
        l_out.visual = r_in.Byte();
        break;
    case 3: l_take(l_out.parts, 19); l_take(l_out.colors, 6); break;
    default: break;
    }
    return l_out;
}

// ---- Placeable block ----
struct DecodedPlaceable {
    uint16_t appearance = 0;
    uint16_t animation = 0;
    bool bodyBag = false;
    uint32_t lootCreature = 0;
    bool plot = false;
    bool useable = false;
    bool disarmable = false;
    bool lockable = false;
    bool locked = false;
    bool ninth = false;
    bool described = false;
};

inline DecodedPlaceable DecodePlaceable(WireDecoder& r_in)
{
    DecodedPlaceable l_out;
    l_out.appearance = r_in.Word();
    l_out.animation = r_in.Word();
    l_out.bodyBag = r_in.Bit();
    if (l_out.bodyBag) {
        l_out.lootCreature = r_in.ObjectId();
    }
    l_out.plot = r_in.Bit();
    l_out.useable = r_in.Bit();
    l_out.disarmable = r_in.Bit();
    l_out.lockable = r_in.Bit();
    l_out.locked = r_in.Bit();
    l_out.ninth = r_in.Bit();
    l_out.described = r_in.Bit();
    return l_out;
}

// ---- Character sheet block ----
struct DecodedModifier {
    int8_t modifier = 0;
    uint8_t type = 0;
    uint8_t wield = 0;
    bool hasRace = false;
    uint8_t race = 0;
    bool hasLawChaos = false;
    uint8_t lawChaos = 0;
    bool hasGoodEvil = false;
    uint8_t goodEvil = 0;
};

struct DecodedSheet {
    char letters[2] = {};
    uint32_t creature = 0;
    uint32_t mask = 0;
    uint8_t abilities[6] = {};
    int8_t abilityBonus[6] = {};
    int8_t baseAbilities[6] = {};
    int8_t dexterityLimit = 0;
    int8_t saves[3] = {};      // fortitude, will, reflex
    int8_t baseSaves[3] = {};  // fortitude, will, reflex
    uint32_t experience = 0;
    uint8_t baseAttack = 0;
    bool unarmed = false;
    // Combat information.
    uint8_t numAttacks = 0;
    int8_t onHandAttack = 0;
    int8_t onHandDamage = 0;
    int8_t spellResistance = 0;
    uint8_t arcaneFailure = 0;
    uint8_t armourCheck = 0;
    uint8_t unarmedDice = 0;
    uint8_t unarmedDie = 0;
    uint8_t creatureDice[3] = {};
    uint8_t creatureDie[3] = {};
    int8_t creatureModifier[3] = {};
    uint8_t onHandCritRange = 0;
    uint8_t onHandCritMult = 0;
    bool offHand = false;
    int8_t offHandAttack = 0;
    int8_t offHandDamage = 0;
    uint8_t offHandCritRange = 0;
    uint8_t offHandCritMult = 0;
    std::vector<DecodedModifier> attacks;
    std::vector<DecodedModifier> damages;
    int16_t armourClass = 0;
    int16_t hitPoints = 0;
    int16_t maxHitPoints = 0;
    uint64_t skillMask = 0;
    std::vector<std::pair<int8_t, bool>> skills;
    std::vector<uint8_t> iconsRemoved;
    std::vector<std::pair<uint8_t, bool>> iconsAdded;
    std::vector<uint16_t> feats;
    std::vector<uint16_t> bonusFeats;
    std::vector<uint8_t> classes;
};

inline DecodedModifier DecodeModifier(WireDecoder& r_in, bool a_bDamage)
{
    DecodedModifier l_out;
    l_out.modifier = r_in.Char();
    if (a_bDamage) {
        l_out.type = static_cast<uint8_t>(r_in.Bits(4));
    }
    l_out.wield = static_cast<uint8_t>(r_in.Bits(3));
    if ((l_out.hasRace = r_in.Bit())) {
        l_out.race = r_in.Byte();
    }
    if ((l_out.hasLawChaos = r_in.Bit())) {
        l_out.lawChaos = static_cast<uint8_t>(r_in.Bits(2));
    }
    if ((l_out.hasGoodEvil = r_in.Bit())) {
        l_out.goodEvil = static_cast<uint8_t>(r_in.Bits(3));
    }
    return l_out;
}

// a_nSkills: the number of skills of the rules, the width of the skill mask.
inline DecodedSheet DecodeCharacterSheet(WireDecoder& r_in, int a_nSkills)
{
    DecodedSheet l_out;
    l_out.letters[0] = static_cast<char>(r_in.Char());
    l_out.letters[1] = static_cast<char>(r_in.Char());
    l_out.creature = r_in.ObjectId();
    l_out.mask = r_in.Dword();
    const uint32_t m = l_out.mask;
    if (m & 0x1) {
        for (uint8_t& r_value : l_out.abilities) r_value = r_in.Byte();
        for (int8_t& r_value : l_out.abilityBonus) r_value = r_in.Char();
        for (int8_t& r_value : l_out.baseAbilities) r_value = r_in.Char();
        l_out.dexterityLimit = r_in.Char();
    }
    if (m & 0x2) l_out.saves[0] = r_in.Char();
    if (m & 0x4) l_out.saves[1] = r_in.Char();
    if (m & 0x8) l_out.saves[2] = r_in.Char();
    if (m & 0x2000) l_out.baseSaves[0] = r_in.Char();
    if (m & 0x4000) l_out.baseSaves[1] = r_in.Char();
    if (m & 0x8000) l_out.baseSaves[2] = r_in.Char();
    if (m & 0x10) l_out.experience = r_in.Dword();
    if (m & 0x20) {
        l_out.baseAttack = r_in.Byte();
        l_out.unarmed = r_in.Bit();
    }
    if (m & 0x40) {
        l_out.numAttacks = static_cast<uint8_t>(r_in.Bits(3));
        l_out.onHandAttack = r_in.Char();
        l_out.onHandDamage = r_in.Char();
        l_out.spellResistance = r_in.Char();
        l_out.arcaneFailure = static_cast<uint8_t>(r_in.Bits(7));
        l_out.armourCheck = static_cast<uint8_t>(r_in.Bits(5));
        l_out.unarmedDice = static_cast<uint8_t>(r_in.Bits(5));
        l_out.unarmedDie = static_cast<uint8_t>(r_in.Bits(5));
        for (int i = 0; i < 3; ++i) {
            l_out.creatureDice[i] = static_cast<uint8_t>(r_in.Bits(5));
            l_out.creatureDie[i] = static_cast<uint8_t>(r_in.Bits(5));
            l_out.creatureModifier[i] = r_in.Char();
        }
        l_out.onHandCritRange = static_cast<uint8_t>(r_in.Bits(4));
        l_out.onHandCritMult = static_cast<uint8_t>(r_in.Bits(3));
        if ((l_out.offHand = r_in.Bit())) {
            l_out.offHandAttack = r_in.Char();
            l_out.offHandDamage = r_in.Char();
            l_out.offHandCritRange = static_cast<uint8_t>(r_in.Bits(4));
            l_out.offHandCritMult = static_cast<uint8_t>(r_in.Bits(3));
        }
        for (uint8_t i = 0, n = r_in.Byte(); i < n && !r_in.Failed(); ++i) {
            l_out.attacks.push_back(DecodeModifier(r_in, false));
        }
        for (uint8_t i = 0, n = r_in.Byte(); i < n && !r_in.Failed(); ++i) {
            l_out.damages.push_back(DecodeModifier(r_in, true));
        }
    }
    if (m & 0x400) l_out.armourClass = r_in.Short();
    if (m & 0x800) {
        l_out.hitPoints = r_in.Short();
        l_out.maxHitPoints = r_in.Short();
    }
    if (m & 0x80) {
        l_out.skillMask = a_nSkills > 0 ? r_in.Bits(a_nSkills) : 0;
        for (int k = 0; k < a_nSkills; ++k) {
            if ((l_out.skillMask >> k) & 1u) {
                const int8_t l_nRank = r_in.Char();
                l_out.skills.emplace_back(l_nRank, r_in.Bit());
            }
        }
    }
    if (m & 0x100) {
        for (uint8_t i = 0, n = r_in.Byte(); i < n && !r_in.Failed(); ++i) {
            l_out.iconsRemoved.push_back(r_in.Byte());
        }
        for (uint8_t i = 0, n = r_in.Byte(); i < n && !r_in.Failed(); ++i) {
            const uint8_t l_nId = r_in.Byte();
            l_out.iconsAdded.emplace_back(l_nId, r_in.Bit());
        }
    }
    if (m & 0x200) {
        for (uint16_t i = 0, n = r_in.Word(); i < n && !r_in.Failed(); ++i) {
            l_out.feats.push_back(r_in.Word());
        }
        for (uint16_t i = 0, n = r_in.Word(); i < n && !r_in.Failed(); ++i) {
            l_out.bonusFeats.push_back(r_in.Word());
        }
    }
    if (m & 0x1000) {
        for (uint8_t i = 0, n = r_in.Byte(); i < n && !r_in.Failed(); ++i) {
            l_out.classes.push_back(r_in.Byte());
        }
    }
    return l_out;
}

}  // namespace qdv::test

namespace qdv::test {

// ---- Item description block ----
struct DecodedItemDescription {
    bool hasArmourClass = false;
    int16_t armourClass = 0;
    bool localizedName = false;
    std::string text;       // the override, or a localized string's own text
    bool nameIsRef = false;  // a localized string sent as a talk-table reference
    uint32_t nameRef = 0;
    bool identified = false;
    uint32_t cost = 0;
    uint32_t stackSize = 0;
    bool usable = false;
    bool stolen = false;
    bool cursed = false;
    struct Property {
        uint16_t name, subtype, costValue;
        uint8_t param1Value;
    };
    std::vector<Property> properties;
    uint8_t powersMask = 0;
    uint8_t separator = 0;
    uint8_t uses[8] = {};
};

inline DecodedItemDescription DecodeItemDescription(WireDecoder& r_in, bool a_bArmour)
{
    DecodedItemDescription l_out;
    if ((l_out.hasArmourClass = a_bArmour)) {
        l_out.armourClass = r_in.Short();
    }
    if ((l_out.localizedName = r_in.Bit())) {
        if ((l_out.nameIsRef = r_in.Bit())) {
            r_in.Bit();
            l_out.nameRef = r_in.Dword();
        } else {
            l_out.text = r_in.String();
        }
    } else {
        l_out.text = r_in.String();
    }
    l_out.identified = r_in.Bit();
    l_out.cost = r_in.Dword();
    l_out.stackSize = r_in.Dword();
    l_out.usable = r_in.Bit();
    l_out.stolen = r_in.Bit();
    l_out.cursed = r_in.Bit();
    for (uint8_t i = 0, n = r_in.Byte(); i < n && !r_in.Failed(); ++i) {
        DecodedItemDescription::Property l_property{};
        l_property.name = r_in.Word();
        l_property.subtype = r_in.Word();
        l_property.costValue = r_in.Word();
        l_property.param1Value = r_in.Byte();
        l_out.properties.push_back(l_property);
    }
    l_out.powersMask = r_in.Byte();
    l_out.separator = r_in.Byte();
    for (uint8_t& r_use : l_out.uses) {
        r_use = r_in.Byte();
    }
    return l_out;
}

}  // namespace qdv::test
