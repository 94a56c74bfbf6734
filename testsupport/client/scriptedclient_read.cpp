// What the scripted player reads of the server's messages: the object update stream record by
// record (with the independent decoders of the tests), and the few single messages a test waits for.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string_view>
#include <vector>

#include "testsupport/objectrecorddecoder.h"
#include "testsupport/scriptedclient.h"

namespace qdv::test {

namespace scripted_client_read {

// The three height constants turn an 18-bit raw height into -20 to 320: raw 0 gives -20, raw
// 262143 gives 320, and one step is about 0.0013. They must match the sender's scale, or each
// height shifts without an error.
constexpr float kQuantisedZLow = -20.0f;
constexpr float kQuantisedZHigh = 320.0f;
constexpr uint32_t kZSteps = (1u << 18) - 1;
// Valid page numbers are 0 to 5; a page message naming 6 or more changes nothing.
constexpr uint8_t kInventoryPages = 6;

// A name that is not localized is its override text. A localized one yields its first non-empty
// literal part, passing over references. An empty result means no readable name, and the callers
// then keep the name they already hold.
std::string NameText(const DecodedName& a_name)
{
    if (!a_name.localized) {
        return a_name.override;
    }
    for (const DecodedLocString& r_part : a_name.parts) {
        if (!r_part.isRef && !r_part.text.empty()) {
            return r_part.text;
        }
    }
    return {};
}

// The character record of the player's own creature: read to its end, only the gold is kept.
void ReadCharacterRecord(WireDecoder& r_in, int a_nSkills, int32_t& r_nGold, bool& r_bGold, SeenRecord& r_record)
{
    // The caller has only peeked at the letter, so it is consumed here. Besides the gold, the
    // creature id and the armour class are also kept, in r_record.
    r_in.Char();
    r_record.creature = r_in.ObjectId();
    // The mask says which sections follow. They come in the order of the tests below, not in the
    // order of their bits (0x8000 before 0x80, 0x4 after 0x400), and carry no overall length, so
    // moving or skipping one test misreads all that comes after it.
    const uint16_t m = r_in.Word();
    if (m & 0x1) {
        // r_record is not cleared first: a record without bit 0x1 leaves the armour class and gold
        // of an earlier one standing.
        r_record.armourClass = r_in.Short();
        r_record.hasArmourClass = true;
        r_nGold = static_cast<int32_t>(r_in.Dword());
        r_bGold = true;
        r_in.Dword();
        if (r_in.Bit()) {
            r_in.Word();
            // The skill bytes carry no count of their own, so a_nSkills must equal the sender's
            // number of skills. One too few would make the next Dword start a byte early.
            for (int i = 0; i < a_nSkills; ++i) r_in.Char();
            r_in.Dword();
            r_in.String();
            r_in.Dword();
            r_in.String();
            r_in.Byte();
            r_in.Byte();
        }
    }
    if (m & 0x2) r_in.Dword();
    if (m & 0x8) r_in.Dword();
    if (m & 0x8000) {
        for (int i = 0; i < 3; ++i) r_in.Dword();
    }
    // Shared by bits 0x80 and 0x40. Each entry has a byte, a 16-bit level mask and one byte for
    // each set bit: a mask of 0x0005 is followed by two bytes, for levels 0 and 2.
    auto l_levelSets = [&r_in] {
        // The count is read once, in the loop's initialiser, and the Failed test ends the loop
        // early when a count promises more entries than the message holds. The counted loops below
        // work the same way.
        for (uint8_t i = 0, n = r_in.Byte(); i < n && !r_in.Failed(); ++i) {
            r_in.Byte();
            const uint16_t l_nLevels = r_in.Word();
            for (int l = 0; l < 16; ++l) {
                if (l_nLevels & (1u << l)) r_in.Byte();
            }
        }
    };
    if (m & 0x80) l_levelSets();
    if (m & 0x10) {
        // Six lists in a row, each with its own count; an empty list still sends its zero count.
        for (int c = 0; c < 3; ++c) {
            for (int k = 0; k < 2; ++k) {
                for (uint16_t i = 0, n = r_in.Word(); i < n && !r_in.Failed(); ++i) r_in.Dword();
            }
        }
    }
    if (m & 0x20) {
        for (int c = 0; c < 3; ++c) {
            // Two lists for each of the three rounds, with different entry layouts: a pair of
            // bytes in the first, a longer entry with two single bits in the second.
            for (uint16_t i = 0, n = r_in.Word(); i < n && !r_in.Failed(); ++i) {
                r_in.Byte();
                r_in.Byte();
            }
            for (uint16_t i = 0, n = r_in.Word(); i < n && !r_in.Failed(); ++i) {
                r_in.Dword();
                r_in.Byte();
                r_in.Byte();
                r_in.Bit();
                r_in.Bit();
                r_in.Byte();
            }
        }
    }
    if (m & 0x40) l_levelSets();
    if (m & 0x400) {
        for (uint8_t i = 0, n = r_in.Byte(); i < n && !r_in.Failed(); ++i) r_in.Byte();
        for (uint8_t i = 0, n = r_in.Byte(); i < n && !r_in.Failed(); ++i) {
            r_in.Byte();
            r_in.Bit();
        }
    }
    if (m & 0x4) {
        // The two lists mirror each other: byte then word in the first, word then byte in the
        // second.
        for (uint16_t i = 0, n = r_in.Word(); i < n && !r_in.Failed(); ++i) {
            r_in.Byte();
            r_in.Word();
        }
        for (uint16_t i = 0, n = r_in.Word(); i < n && !r_in.Failed(); ++i) {
            r_in.Word();
            r_in.Byte();
        }
    }
    if (m & 0x200) {
        const bool l_bMostly = r_in.Bit();
        const bool l_bWhole = r_in.Bit();
        // Two flags choose among three layouts. Not mostly but whole: a byte count and single
        // bytes. Neither: a 32-bit count of a bit and two bytes. Mostly: a 32-bit count of byte
        // pairs, whatever the second flag says. Both flags must be read before the choice, as both
        // are sent in each case.
        if (!l_bMostly && l_bWhole) {
            for (uint8_t i = 0, n = r_in.Byte(); i < n && !r_in.Failed(); ++i) r_in.Byte();
        } else if (!l_bMostly) {
            for (uint32_t i = 0, n = r_in.Dword(); i < n && !r_in.Failed(); ++i) {
                r_in.Bit();
                r_in.Byte();
                r_in.Byte();
            }
        } else {
            for (uint32_t i = 0, n = r_in.Dword(); i < n && !r_in.Failed(); ++i) {
                r_in.Byte();
                r_in.Byte();
            }
        }
    }
    if (m & 0x100) {
        for (uint8_t i = 0, n = r_in.Byte(); i < n && !r_in.Failed(); ++i) {
            const char l_cLetter = static_cast<char>(r_in.Char());
            if (l_cLetter == 'D') {
                r_in.Word();
                r_in.Word();
            } else if (l_cLetter == 'S') {
                r_in.Word();
                r_in.Word();
                r_in.ObjectId();
            } else {
                const uint16_t l_nType = r_in.Word();
                r_in.Word();
                // The type decides the tail. Type 0 has no object id but three dwords; type 4 has
                // the id, three dwords and one more; type 1 has the id alone. A type missing from
                // these lists is read as an id and nothing else.
                if (l_nType != 0 && l_nType != 2) r_in.ObjectId();
                if (l_nType == 0 || l_nType == 2 || l_nType == 4 || l_nType == 12 || l_nType == 19) {
                    for (int k = 0; k < 3; ++k) r_in.Dword();
                }
                if (l_nType == 4 || l_nType == 19) r_in.Dword();
            }
        }
    }
    if (m & 0x2000) {
        for (uint32_t i = 0, n = r_in.Dword(); i < n && !r_in.Failed(); ++i) r_in.ObjectId();
        for (uint32_t i = 0, n = r_in.Dword(); i < n && !r_in.Failed(); ++i) {
            r_in.ObjectId();
            r_in.Bit();
            r_in.Bit();
            r_in.Bit();
        }
    }
    if (m & 0x800) {
        // The section can be present and still empty: a zero bit here means that the twelve bytes
        // do not follow.
        if (r_in.Bit()) {
            for (int i = 0; i < 12; ++i) r_in.Byte();
        }
    }
    if (m & 0x4000) {
        for (uint16_t i = 0, n = r_in.Word(); i < n && !r_in.Failed(); ++i) {
            const char l_cLetter = static_cast<char>(r_in.Char());
            r_in.Word();
            // An 'S' entry ends after its word; with another letter a bit, a byte and a word
            // follow.
            if (l_cLetter != 'S') {
                r_in.Bit();
                r_in.Byte();
                r_in.Word();
            }
        }
    }
}

// Used for the labels of the byte breakdown only; type numbers without a name share one label.
const char* TypeName(uint8_t a_nType)
{
    switch (a_nType) {
    case 5: return "creature";
    case 6: return "item";
    case 7: return "trigger";
    case 9: return "placeable";
    case 10: return "door";
    case 11: return "area of effect";
    default: return "other object";
    }
}

}  // namespace scripted_client_read

// Labels the record at a_at for the byte breakdown. The decoder is passed by value, so reading
// ahead here does not move the caller's position. The three reference parameters are the memory
// between records of one message: the object being added, its label, and the creatures already
// updated.
std::string ScriptedClient::RecordKind(WireDecoder a_at, uint32_t& r_nAdding, std::string& r_sAdding,
                                       std::set<uint32_t>& r_updated) const
{
    using namespace scripted_client_read;
    const char l_cLetter = static_cast<char>(a_at.Char());
    if (l_cLetter == 'I') {
        return "own character record";
    }
    if (l_cLetter == 'G') {
        return std::string("own panel ") + static_cast<char>(a_at.Char());
    }
    if (l_cLetter == 'W') {
        return "progress";
    }
    if (l_cLetter != 'A' && l_cLetter != 'U' && l_cLetter != 'P' && l_cLetter != 'D') {
        return "other record";
    }
    const uint8_t l_nType = a_at.Byte();
    const uint32_t l_nId = a_at.ObjectId();
    // The caller asks for the kind before it reads the record, so m_objects still shows the state
    // left by the records before this one.
    const auto l_it = m_objects.find(l_nId);
    const bool l_bHeld = l_it != m_objects.end() && l_it->second.present && !l_it->second.gone;
    if (l_cLetter == 'D') {
        return std::string("delete ") + TypeName(l_nType);
    }
    if (l_cLetter == 'A') {
        // Deleted with the gone bit 0: the object only dropped out of sight and comes back whole.
        const bool l_bBack = l_it != m_objects.end() && !l_it->second.present && !l_it->second.gone;
        // From here on the records of this id are booked under the add, until its first update
        // closes it. With add, appearance, update, update for one creature, the first three share
        // the add's label and the fourth gets its own.
        r_nAdding = l_nId;
        r_sAdding = std::string(l_bBack ? "add again after a loss of sight, " : "add, ") + TypeName(l_nType) +
                    " (with its first records)";
        return r_sAdding;
    }
    if (l_nId == r_nAdding) {
        if (l_cLetter == 'U') {
            // The closing update is still booked under the add; only later records of this object
            // are labelled by their own content.
            r_nAdding = kInvalidId;
        }
        return r_sAdding;
    }
    if (l_cLetter == 'P') {
        return "creature appearance change";
    }
    const uint32_t l_nMask = a_at.Dword();
    // A party member's record has no position bits and comes after the member's own update.
    if ((l_nMask & 0x200) != 0 || (l_nType == 5 && !r_updated.insert(l_nId).second)) {
        // The insert in the condition both tests and records: it fails when this creature already
        // had an update in this message, which marks the second one as a party record. Bit 0x200
        // settles the matter first, and then nothing is inserted.
        return l_bHeld ? "party member record, member in view" : "party member record, member elsewhere";
    }
    // This test comes after the party test, so a second update of the own creature in one message
    // is booked as a party member record.
    if (l_nId == m_nOwnCreature) {
        return "own creature update";
    }
    if (l_nType != 5) {
        return std::string("update ") + TypeName(l_nType);
    }
    // The low bits are position (1), facing (2) and animation (4). Mask 0x407 gives 7 and is
    // booked as a walk's start or end, its hit points unmentioned; 0x400 gives 0 and is booked as
    // hit points; 0x5 falls to the default.
    switch (l_nMask & 0x7) {
    case 0x7: return "creature update: animation with position and facing (a walk's start or end)";
    case 0x4: return "creature update: animation alone (a walk resumed)";
    case 0x3: return "creature update: moved or turned";
    case 0: return (l_nMask & 0x400) != 0 ? "creature update: hit points" : "creature update: other parts";
    default: return "creature update: other position parts";
    }
}

// Walks the message record by record, choosing the reader by the leading letter and folding the
// result into the client's picture of the world. Records carry no length, so each branch must
// consume exactly its own bytes; an unknown letter or panel operation ends the walk, because the
// start of the next record can't be found.
void ScriptedClient::ReadObjectUpdate(const std::vector<uint8_t>& a_message)
{
    using namespace scripted_client_read;
    WireDecoder l_in(a_message);
    RecordContext l_context;
    // The callbacks are set only when there are rules tables; without them the context keeps its
    // defaults and the skill count is 0.
    if (m_pRules != nullptr) {
        // The lambdas capture this local copy of the pointer, not the client. The tables must
        // outlive the context, which lasts for this call.
        const RulesTables* l_pRules = m_pRules;
        l_context.modelType = [l_pRules](uint32_t a_nBase) { return l_pRules->ModelType(a_nBase); };
        l_context.isBeam = [l_pRules](uint16_t a_nEffect) { return l_pRules->IsBeam(a_nEffect); };
    }
    const int l_nSkills = m_pRules != nullptr ? m_pRules->SkillCount() : 0;
    std::string l_sStopped;
    // The breakdown: each record's kind is told before it is read, its bytes once it was.
    std::string l_sKind = "object update header";
    size_t l_nKindStart = 0;
    uint32_t l_nAdding = kInvalidId;
    std::string l_sAdding;
    std::set<uint32_t> l_updated;
    // Books the bytes since the last call under the current kind: a start of 10 and a size of 34
    // add 24. The start moves on even without a breakdown, and clearing the kind keeps the same
    // bytes from being booked twice.
    auto l_countKind = [&] {
        if (m_pBreakdown != nullptr && !l_sKind.empty()) {
            m_pBreakdown->Add(l_sKind, l_in.WrittenSize() - l_nKindStart);
        }
        l_nKindStart = l_in.WrittenSize();
        l_sKind.clear();
    };
    while (!l_in.Failed() && l_in.BytesLeft() > 0) {
        // This books the record just finished, so it has to run before RecordKind replaces the
        // label. At the top of the loop it also catches the branches that leave by continue.
        l_countKind();
        if (m_pBreakdown != nullptr) {
            l_sKind = RecordKind(l_in, l_nAdding, l_sAdding, l_updated);
        }
        // The letter is read from a copy, so that l_in still stands on it: the Decode functions
        // and ReadCharacterRecord consume the letter themselves, while the short branches drop it
        // by hand.
        WireDecoder l_peek = l_in;
        const char l_cLetter = static_cast<char>(l_peek.Char());
        if (l_cLetter == 'D') {
            l_in.Char();
            const uint8_t l_nType = l_in.Byte();
            const uint32_t l_nId = l_in.ObjectId();
            // Only creatures, items and placeables send the bit that tells a loss of sight from a
            // real end. For other types no bit is read and the object counts as gone.
            const bool l_bGone = (l_nType == 5 || l_nType == 6 || l_nType == 9) ? l_in.Bit() : true;
            // A delete of an object never seen creates an entry for it. For a known one the name,
            // position and other values stay readable after the delete.
            SeenObject& r_object = m_objects[l_nId];
            r_object.id = l_nId;
            r_object.type = l_nType;
            r_object.present = false;
            r_object.gone = l_bGone;
        } else if (l_cLetter == 'A') {
            const DecodedAdd l_add = DecodeAdd(l_in, l_context);
            SeenObject& r_object = m_objects[l_add.id];
            // An add starts the object afresh, so name, animation history and hit points from
            // before a loss of sight are dropped. Presence is set by the update branch, not here.
            r_object = SeenObject{};
            r_object.id = l_add.id;
            r_object.type = l_add.type;
            if (l_add.type == 5) {
                r_object.position = l_add.position;
                r_object.hasFacing = true;
                r_object.facing = l_add.orientation;
            }
            if (l_add.type == 5 || l_add.type == 10) {
                r_object.hasAnimation = true;
                r_object.animation = l_add.animation;
                r_object.animations.push_back(l_add.animation);
            }
            if (l_add.type == 7 && l_add.isTrap) {
                // The set belongs to the client, not to this call, so an update in a later message
                // can still look the trigger up.
                m_trapTriggers.insert(l_add.id);
            }
            const std::string l_sName = NameText(l_add.name);
            if (!l_sName.empty()) {
                r_object.name = l_sName;
            }
        } else if (l_cLetter == 'U') {
            // The peeked copy is already past the letter; skipping the type byte brings it to the
            // id, which is needed before the real decoding starts.
            l_peek.Byte();
            const uint32_t l_nId = l_peek.ObjectId();
            // Whether a trigger carries trap bits is known from its add record only.
            l_context.triggerIsTrap = m_trapTriggers.count(l_nId) != 0;
            // The trap flag in the context must be set before this call, since it changes how many
            // bytes a trigger's update has.
            const DecodedUpdate l_update = DecodeUpdate(l_in, l_context);
            SeenObject& r_object = m_objects[l_update.id];
            r_object.id = l_update.id;
            r_object.type = l_update.type;
            r_object.present = true;
            r_object.gone = false;
            // Only parts named in the mask are copied; the rest keep their last known values.
            // Positions come in hundredths, so a raw x of 1250 becomes 12.5.
            if (l_update.mask & 0x1) {
                r_object.position = {static_cast<float>(l_update.x) / 100.0f, static_cast<float>(l_update.y) / 100.0f,
                                     kQuantisedZLow + static_cast<float>(l_update.z) * (kQuantisedZHigh - kQuantisedZLow) /
                                                          static_cast<float>(kZSteps)};
            }
            if (l_update.mask & 0x2) {
                // A full facing is three 16-bit steps over -2 to 2; a short one an angle in tenths of
                // a degree, measured from the y axis.
                r_object.hasFacing = true;
                if (l_update.fullOrientation) {
                    for (int i = 0; i < 3; ++i) {
                        // Raw 0 gives -2, raw 65535 gives 2, and raw 49151 gives very nearly 1.
                        r_object.facing[i] = -2.0f + static_cast<float>(l_update.orientation[i]) * (4.0f / 65535.0f);
                    }
                } else {
                    // Adding 90 degrees turns an angle from the y axis into one from the x axis,
                    // as cos and sin expect. A raw 0 faces (0, 1) and a raw 900 faces (-1, 0); the
                    // last factor converts degrees to radians.
                    const float l_fRadians = (static_cast<float>(l_update.facing) / 10.0f + 90.0f) * 0.017453292f;
                    r_object.facing = {std::cos(l_fRadians), std::sin(l_fRadians), 0.0f};
                }
            }
            if (l_update.mask & 0x4) {
                r_object.hasAnimation = true;
                r_object.animation = l_update.animation;
                // The history takes each animation sent, also when it repeats the one before, so a
                // test can count repeats.
                r_object.animations.push_back(l_update.animation);
            }
            if (l_update.mask & 0x400) {
                r_object.hasHitPoints = true;
                r_object.currentHitPoints = l_update.hitPoints[0];
                r_object.maximumHitPoints = l_update.hitPoints[3];
            }
            if (l_update.mask & 0x800) {
                r_object.hasHealthBand = true;
                r_object.healthBand = l_update.healthBand;
            }
            if (l_update.mask & 0x20000) {
                r_object.stateFlags = l_update.stateFlags;
            }
            if (l_update.mask & 0x40000) {
                r_object.area = l_update.area;
                // The client's own area follows its creature. This works only once message 5.2 has
                // told which creature is its own.
                if (l_update.id == m_nOwnCreature) {
                    m_nArea = l_update.area;
                }
            }
            // Creatures carry their name in a separate field. An empty result leaves the earlier
            // name in place.
            const std::string l_sName = NameText(l_update.type == 5 ? l_update.creatureName : l_update.name);
            if (!l_sName.empty()) {
                r_object.name = l_sName;
            }
        } else if (l_cLetter == 'P') {
            const DecodedAppearance l_appearance = DecodeAppearance(l_in, l_context);
            const std::string l_sName = NameText(l_appearance.name);
            // This is the appearance record's own mask; its 0x400 marks a name, unlike the 0x400
            // of an update, which marks hit points.
            if ((l_appearance.mask & 0x400) && !l_sName.empty()) {
                m_objects[l_appearance.id].name = l_sName;
            }
        } else if (l_cLetter == 'W') {
            l_in.Char();
            l_in.Byte();
            l_in.Byte();
        } else if (l_cLetter == 'I') {
            ReadCharacterRecord(l_in, l_nSkills, m_nGold, m_bHasGold, m_lastRecord);
        } else if (l_cLetter == 'G') {
            // The copy stands behind the 'G', so this reads the panel letter while l_in is still
            // at the start of the record, where the sheet decoder needs it.
            const char l_cPanel = static_cast<char>(l_peek.Char());
            if (l_cPanel == 'S') {
                const DecodedSheet l_sheet = DecodeCharacterSheet(l_in, l_nSkills);
                // A sheet cut short is not merged, so the last good one stays; the failed decoder
                // then ends the loop.
                if (!l_in.Failed()) {
                    // Each block carries only what changed: the sections of its mask.
                    ++m_nSheets;
                    // A sheet for another creature starts from an empty one, or sections of the
                    // former creature would show through.
                    if (m_lastSheet.creature != l_sheet.creature) {
                        m_lastSheet = SeenSheet{};
                        m_lastSheet.creature = l_sheet.creature;
                    }
                    const uint32_t l_nMask = l_sheet.mask;
                    // The mask gathers the sections seen so far: a block with 0x1 and a later one
                    // with 0x800 leave 0x801. It also records bits of sections that are not copied
                    // below, so a set bit alone does not promise a stored value.
                    m_lastSheet.mask |= l_nMask;
                    if ((l_nMask & 0x1) != 0) {
                        std::copy(std::begin(l_sheet.abilities), std::end(l_sheet.abilities), m_lastSheet.abilities);
                        std::copy(std::begin(l_sheet.baseAbilities), std::end(l_sheet.baseAbilities),
                                  m_lastSheet.baseAbilities);
                    }
                    if ((l_nMask & 0x20) != 0) {
                        m_lastSheet.baseAttack = l_sheet.baseAttack;
                    }
                    if ((l_nMask & 0x40) != 0) {
                        m_lastSheet.numAttacks = l_sheet.numAttacks;
                    }
                    if ((l_nMask & 0x400) != 0) {
                        m_lastSheet.armourClass = l_sheet.armourClass;
                    }
                    if ((l_nMask & 0x800) != 0) {
                        m_lastSheet.hitPoints = l_sheet.hitPoints;
                        m_lastSheet.maxHitPoints = l_sheet.maxHitPoints;
                    }
                }
                continue;
            }
            l_in.Char();
            l_in.Char();
            const char l_cOp = static_cast<char>(l_in.Char());
            if (l_cPanel == 'Q') {
                // The quick-bar uses block has no operation letter: its count stood there.
                for (uint8_t i = 0, n = static_cast<uint8_t>(l_cOp); i < n && !l_in.Failed(); ++i) {
                    l_in.Byte();
                    l_in.Byte();
                    l_in.ObjectId();
                    l_in.Byte();
                    l_in.Word();
                }
                continue;
            }
            // Removes the first entry that matches both panel and id; the same item in another
            // panel stays. It returns straight after the erase, because the iterator is no longer
            // valid.
            auto l_forget = [this, l_cPanel](uint32_t a_nId) {
                for (auto l_it = m_grid.begin(); l_it != m_grid.end(); ++l_it) {
                    if (l_it->panel == l_cPanel && l_it->id == a_nId) {
                        m_grid.erase(l_it);
                        return;
                    }
                }
            };
            // These two panels are read only to stay in step with the stream; nothing of them
            // enters m_grid.
            if (l_cPanel == 'I' || l_cPanel == 'i') {
                if (l_cOp == 'D') {
                    l_in.Dword();
                } else if (l_cOp == 'A') {
                    l_in.Dword();
                    l_in.ObjectId();
                    DecodeItemBlocks(l_in, l_context);
                } else if (l_cOp == 'U' && l_cPanel == 'i') {
                    l_in.Dword();
                    l_in.Short();
                    l_in.Byte();
                } else {
                    l_sStopped = std::string("panel operation G ") + l_cPanel + l_cOp;
                    // Leaves the record loop, so the rest of the message stays unread and is
                    // reported below.
                    break;
                }
                continue;
            }
            if (l_cOp == 'P') {
                l_in.Byte();
                if (l_cPanel == 'M') {
                    l_in.Byte();
                }
            } else if (l_cOp == 'A') {
                GridItem l_item;
                l_item.panel = l_cPanel;
                l_item.x = l_in.Byte();
                l_item.y = l_in.Byte();
                l_item.id = l_in.ObjectId();
                const DecodedItemBlocks l_blocks = DecodeItemBlocks(l_in, l_context);
                l_item.stackSize = l_blocks.description.stackSize;
                l_item.name = l_blocks.description.text;
                // Forgetting the old entry first makes a repeated add replace it, which keeps one
                // entry for each panel and id.
                l_forget(l_item.id);
                m_grid.push_back(l_item);
            } else if (l_cOp == 'U' && l_cPanel == 'M') {
                l_in.Byte();
                l_in.Byte();
                l_in.ObjectId();
            } else if (l_cOp == 'U') {
                const uint32_t l_nId = l_in.ObjectId();
                const uint32_t l_nStack = l_in.Dword();
                l_in.Dword();
                // An id that is not in this panel changes nothing; no entry is made for it.
                for (GridItem& r_item : m_grid) {
                    if (r_item.panel == l_cPanel && r_item.id == l_nId) {
                        r_item.stackSize = l_nStack;
                    }
                }
            } else if (l_cOp == 'M') {
                const uint8_t l_nX = l_in.Byte();
                const uint8_t l_nY = l_in.Byte();
                const uint32_t l_nId = l_in.ObjectId();
                for (GridItem& r_item : m_grid) {
                    if (r_item.panel == l_cPanel && r_item.id == l_nId) {
                        r_item.x = l_nX;
                        r_item.y = l_nY;
                    }
                }
            } else if (l_cOp == 'D') {
                l_forget(l_in.ObjectId());
            } else {
                l_sStopped = std::string("panel operation G ") + l_cPanel + l_cOp;
                break;
            }
        } else {
            // The letter is reported as a number because it may not be printable. The cast to
            // unsigned first makes a byte of 200 read as 200, not -56.
            l_sStopped = std::string("record letter ") + std::to_string(static_cast<int>(static_cast<uint8_t>(l_cLetter)));
            break;
        }
    }
    // The last record is booked here, as the loop only books a record when the next one begins.
    l_countKind();
    // What was read before the stop remains applied; the note only tells the test that the picture
    // may be incomplete.
    if (!l_sStopped.empty() || !l_in.Finished()) {
        m_unreadUpdates.push_back((l_sStopped.empty() ? std::string("a record ran past its end") : l_sStopped) + ", " +
                                  std::to_string(l_in.BytesLeft()) + " bytes left of " +
                                  std::to_string(a_message.size()));
    }
}

// Picks out the messages a test waits for by major and minor number; others are passed over
// without a note. Most cases read into locals and store them after l_whole agrees, so the reads
// must come first and the check last.
void ScriptedClient::ReadOther(uint8_t a_nMajor, uint8_t a_nMinor, const std::vector<uint8_t>& a_message)
{
    WireDecoder l_in(a_message);
    // A message shorter than its fields is reported and changes nothing: its zeros are no values.
    const auto l_whole = [&] {
        if (l_in.Failed()) {
            m_unreadUpdates.push_back("message " + std::to_string(a_nMajor) + "." + std::to_string(a_nMinor) +
                                      " ran past its end, " + std::to_string(a_message.size()) + " bytes");
            return false;
        }
        return true;
    };
    switch (a_nMajor) {
    case 2:  // Login
        if (a_nMinor == 18) {
            const uint32_t l_nRefusal = l_in.Dword();
            if (l_whole()) {
                m_nRefusal = l_nRefusal;
            }
        } else if (a_nMinor == 10) {
            m_bSavedCharacterQuestion = true;
            m_savedCharacter = {};
            const uint8_t l_nClasses = l_in.Byte();
            for (uint8_t i = 0; i < l_nClasses && !l_in.Failed(); ++i) {
                // The class is read into a local first: the order in which call arguments are
                // evaluated is not fixed, and two reads inside one call could swap the fields.
                const int32_t l_nClass = static_cast<int32_t>(l_in.Dword());
                m_savedCharacter.classes.emplace_back(l_nClass, l_in.Byte());
            }
            m_savedCharacter.experience = l_in.Dword();
            // This check also catches bytes left over, which l_whole does not look for.
            if (!l_in.Finished()) {
                m_unreadUpdates.push_back("saved character offer, " + std::to_string(l_in.BytesLeft()) + " bytes left of " +
                                          std::to_string(a_message.size()));
            }
        }
        break;
    case 14:  // Party
        if (a_nMinor == 1 || a_nMinor == 3 || a_nMinor == 4) {
            const int32_t l_nCount = static_cast<int32_t>(l_in.Dword());
            std::vector<uint32_t> l_ids;
            // The count is signed, so a negative one reads no ids, and the Failed test stops one
            // that is too large.
            for (int32_t i = 0; i < l_nCount && !l_in.Failed(); ++i) {
                l_ids.push_back(l_in.ObjectId());
            }
            if (l_whole()) {
                // Minor 1 replaces the list, 3 adds to it and 4 removes from it. With A and B
                // held, a 1 naming C leaves C, a 3 naming D gives C and D, and a 4 naming C leaves
                // D.
                if (a_nMinor == 1) {
                    m_partyMembers.clear();
                }
                for (uint32_t l_nId : l_ids) {
                    if (a_nMinor == 4) {
                        m_partyMembers.erase(l_nId);
                    } else {
                        m_partyMembers.insert(l_nId);
                    }
                }
            }
        }
        break;
    case 4:  // Area
        if (a_nMinor == 1) {
            l_in.Dword();
            for (int i = 0; i < 4; ++i) {
                l_in.Dword();
            }
            l_in.Bit();
            const uint32_t l_nArea = l_in.ObjectId();
            std::string l_sName;
            // The name field has a fixed 16 bytes, and all are consumed whatever the name's
            // length; zero bytes are left out of the text.
            for (int i = 0; i < 16; ++i) {
                const char l_c = static_cast<char>(l_in.Byte());
                if (l_c != 0) {
                    l_sName += l_c;
                }
            }
            if (l_whole()) {
                // The count lets a test notice a second message for the same area, when the id and
                // name do not change.
                ++m_nAreaMessages;
                m_nArea = l_nArea;
                m_sAreaName = l_sName;
            }
        }
        break;
    case 5:  // GameObjUpdate
        if (a_nMinor == 2) {
            l_in.Dword();
            const uint32_t l_nOwn = l_in.ObjectId();
            if (l_whole()) {
                // RecordKind and the area tracking in ReadObjectUpdate compare against this id.
                m_nOwnCreature = l_nOwn;
            }
        } else if (a_nMinor == 7) {
            // The item is gone (merged into a stack, used up): the client drops it from every grid
            // of both inventory panels and forgets the object.
            const uint32_t l_nItem = l_in.ObjectId();
            if (!l_whole()) {
                break;
            }
            m_itemsRemoved.insert(l_nItem);
            std::erase_if(m_grid, [l_nItem](const GridItem& a_item) {
                return a_item.id == l_nItem && std::string_view("RCrc").find(a_item.panel) != std::string_view::npos;
            });
            // A lookup with find makes no entry for an item never seen. A known one is only
            // marked, so its name can still be read.
            if (auto l_it = m_objects.find(l_nItem); l_it != m_objects.end()) {
                l_it->second.present = false;
                l_it->second.gone = true;
            }
        }
        break;
    case 13:  // GuiInventory
        if (a_nMinor == 2) {
            // The own panel turns to the page and empties its grid for it; the server sends that
            // page's items afresh.
            const uint8_t l_nPage = l_in.Byte();
            if (l_whole() && l_nPage < scripted_client_read::kInventoryPages) {
                m_nInventoryPage = l_nPage;
                // Only panel 'R' is emptied; entries of the other panels remain.
                std::erase_if(m_grid, [](const GridItem& a_item) { return a_item.panel == 'R'; });
            }
        }
        break;
    case 7:  // Store
        if (a_nMinor == 4) {
            // The 1 is a mark for an open store, not an object id from the message; kInvalidId
            // means that none is open.
            m_nOpenStore = 1;
        } else if (a_nMinor == 3) {
            ++m_nStoreTransactions;
        } else if (a_nMinor == 6) {
            m_nOpenStore = kInvalidId;
        }
        break;
    case 25:  // GuiContainer
        if (a_nMinor == 1) {
            const uint32_t l_nContainer = l_in.ObjectId();
            if (l_whole()) {
                m_nContainerToShow = l_nContainer;
            }
        }
        break;
    case 9: {  // Chat
        ChatLine l_line;
        // The minor number is kept as the line's mode, so one log holds all kinds of chat in the
        // order they arrived.
        l_line.mode = a_nMinor;
        l_line.speaker = l_in.ObjectId();
        if (a_nMinor == 11 || a_nMinor == 12) {
            // A conversation line heard or taken part in: a second object, then a localized text.
            l_in.ObjectId();
            l_line.text = DecodeLocString(l_in).text;
        } else {
            l_line.text = l_in.String();
        }
        m_chat.push_back(l_line);
        break;
    }
    case 18:  // ClientSideMessage (feedback)
        if (a_nMinor == 11) {
            const uint16_t l_nId = l_in.Word();
            if (!l_whole()) {
                break;
            }
            m_feedback.push_back(l_nId);
            if (l_nId == 182) {
                // The object id before the amount is optional. With 8 bytes left it is read and
                // skipped, then the amount follows; with 4 left they are the amount itself.
                if (l_in.BytesLeft() >= 8) {
                    l_in.ObjectId();
                }
                const uint32_t l_nExperience = l_in.Dword();
                if (l_whole()) {
                    m_nExperienceGained += static_cast<int32_t>(l_nExperience);
                    m_experienceAwards.push_back(static_cast<int32_t>(l_nExperience));
                }
            }
        } else if (a_nMinor == 2 || a_nMinor == 3) {
            DamageReport l_report;
            l_report.minor = a_nMinor;
            l_report.first = l_in.ObjectId();
            if (a_nMinor == 3) {
                l_report.second = l_in.ObjectId();
            }
            for (int32_t& r_nAmount : l_report.amounts) {
                // A leading bit tells whether the amount was sent. A present one is 0 to 16383,
                // and -1 stands for none, so a damage of 0 stays distinct from no damage entry.
                r_nAmount = l_in.Bit() ? static_cast<int32_t>(l_in.Bits(14)) : -1;
            }
            // The single = is meant: it stores the bit and tests it. For minor 2 the left side is
            // false, so no bit is read and the flag keeps its default.
            if (a_nMinor == 3 && (l_report.hasDebugText = l_in.Bit())) {
                l_report.debugText = l_in.String();
            }
            if (l_whole()) {
                m_damageReports.push_back(l_report);
            }
        } else if (a_nMinor == 5 || a_nMinor == 6) {
            // The fields are packed in bits, so the order and width of each read matter, including
            // those that depend on the minor: the attack type comes only with 6, the three flags
            // only with 5.
            AttackRoll l_roll;
            l_roll.minor = a_nMinor;
            l_roll.attacker = l_in.ObjectId();
            l_roll.target = l_in.ObjectId();
            l_roll.toHitModifier = l_in.Char();
            l_roll.toHitRoll = static_cast<uint8_t>(l_in.Bits(5));
            l_roll.result = static_cast<uint8_t>(l_in.Bits(4));
            if (a_nMinor == 6) {
                l_roll.attackType = l_in.Word();
            }
            l_roll.mode = static_cast<uint8_t>(l_in.Bits(4));
            l_roll.offHand = l_in.Bit();
            l_roll.sneakAttack = l_in.Bit();
            if (a_nMinor == 5) {
                l_roll.deathAttack = l_in.Bit();
                l_roll.plainSpecialAttack = l_in.Bit();
                l_roll.coupDeGrace = l_in.Bit();
            }
            l_roll.criticalThreat = l_in.Bit();
            // The threat roll is sent only after a set flag; otherwise reading its 5 bits would
            // shift all the fields behind it.
            if (l_roll.criticalThreat) {
                l_roll.threatRoll = static_cast<uint8_t>(l_in.Bits(5));
            }
            // Only results 8 and 9 carry the 7-bit concealment value, 0 to 127.
            if (l_roll.result == 8 || l_roll.result == 9) {
                l_roll.concealment = static_cast<uint8_t>(l_in.Bits(7));
            }
            if ((l_roll.hasDebugText = l_in.Bit())) {
                l_roll.debugText = l_in.String();
            }
            if (l_whole()) {
                m_attackRolls.push_back(l_roll);
            }
        } else if (a_nMinor == 14) {
            SingleRoll l_roll;
            l_roll.object = l_in.ObjectId();
            // Here the roll comes before the modifier, the reverse of the attack roll above.
            l_roll.roll = static_cast<uint8_t>(l_in.Bits(5));
            l_roll.modifier = l_in.Char();
            if (l_whole()) {
                m_singleRolls.push_back(l_roll);
            }
        } else if (a_nMinor == 1 || a_nMinor == 4) {
            // Minor 4 puts the killer in front of the dead; minor 1 names the dead alone.
            const uint32_t l_nKiller = a_nMinor == 4 ? l_in.ObjectId() : kInvalidId;
            const uint32_t l_nDead = l_in.ObjectId();
            if (l_whole()) {
                // The deaths are a set, so a creature reported twice counts once, while the kill
                // notices keep each report.
                m_deaths.insert(l_nDead);
                if (a_nMinor == 4) {
                    m_killNotices.emplace_back(l_nKiller, l_nDead);
                }
            }
        }
        break;
    case 20:  // Dialog
        if (a_nMinor == 1) {
            const uint32_t l_nOwner = l_in.ObjectId();
            l_in.ObjectId();
            l_in.ObjectId();
            std::string l_sText = DecodeLocString(l_in).text;
            // The replies of the entry before stay in place until a minor 2 message replaces them;
            // the growing entry count tells a test that a new line has come.
            if (l_whole()) {
                m_dialog.active = true;
                m_dialog.owner = l_nOwner;
                m_dialog.entryText = std::move(l_sText);
                ++m_dialog.entries;
            }
        } else if (a_nMinor == 2) {
            const uint32_t l_nEntry = l_in.Dword();
            const bool l_bEnd = l_in.Bit();
            l_in.Bit();
            l_in.ObjectId();
            // Both counts are the sender's: summed wide, and each reply read before it is kept.
            const uint64_t l_nReplies = uint64_t{l_in.Dword()} + l_in.Dword();
            std::vector<std::pair<std::string, int32_t>> l_replies;
            // With the wide sum, counts of 0xFFFFFFFF and 2 do not wrap round to 1. The Failed
            // test ends the loop soon after the data does, however large the sum.
            for (uint64_t i = 0; i < l_nReplies && !l_in.Failed(); ++i) {
                std::string l_sText = DecodeLocString(l_in).text;
                const int32_t l_nIndex = static_cast<int32_t>(l_in.Dword());
                l_replies.emplace_back(std::move(l_sText), l_nIndex);
            }
            if (l_whole()) {
                m_dialog.entryIndex = l_nEntry;
                m_dialog.endFlag = l_bEnd;
                m_dialog.replies = std::move(l_replies);
            }
        } else if (a_nMinor == 5) {
            // An ended conversation offers nothing; the next one's replies are its own.
            m_dialog.active = false;
            // Owner, entry text and entry index stay readable after the end; only the replies are
            // dropped.
            m_dialog.replies.clear();
            ++m_dialog.ended;
        }
        break;
    default:
        break;
    }
}

}  // namespace qdv::test
