// Three sub-messages of the game object update that carry whole records: the character statistics
// of the sheet ('G' 'S'), a creature's appearance ('P') and the progress of an area load ('W').
#include <algorithm>
#include <memory>
#include <vector>

#include "clientapp/clientprogram.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clienthud/panelloadscreen.h"
#include "clientprotocol/qdcaddobjects.h"
#include "clientprotocol/qdcclientitem.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcitem.h"
#include "clientworld/qdcmodule.h"
#include "gamerules/qdbaseitem.h"
#include "gamerules/qdgameobject.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "tavbase/twoda.h"

namespace qdcmessage_appearance {

// Slots are single bits, but the handlers compare them for equality, so an entry names one slot. A
// value with two bits set matches none of these and is equipped by the general branch.
constexpr uint32_t kSlotHelmet = 0x1;
constexpr uint32_t kSlotArmor = 0x2;
constexpr uint32_t kSlotRightHand = 0x10;
constexpr uint32_t kSlotLeftHand = 0x20;
constexpr uint32_t kSlotCloak = 0x40;
// These two go into the creature's rebuild delay when its new looks are stored and not built at
// once: the short one while the game is paused, the long one while it runs.
constexpr int32_t kPausedRebuildDelay = 1;
constexpr int32_t kRebuildDelay = 500;
// This is stored as the race of a combat modifier that is sent without one.
constexpr uint8_t kNoRace = 28;

C2DA* RulesTable(const char* a_pName)
{
    // The result is null while the rules or their tables do not exist, so callers test it before
    // they look up a cell.
    CQDTwoDimArrays* l_pArrays = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    return l_pArrays != nullptr ? l_pArrays->GetCached2DA(CTavString(a_pName), 0) : nullptr;
}

// The picture of an effect icon: the "Icon" cell of its row of the effect icon table.
CResRef EffectIconPicture(uint8_t a_nIcon)
{
    C2DA* l_pTable = RulesTable("effecticons");
    CTavString l_sPicture;
    if (l_pTable != nullptr && l_pTable->GetCTavStringEntry(a_nIcon, CTavString("Icon"), l_sPicture) != 0) {
        return CResRef(l_sPicture);
    }
    return CResRef();
}

// The looping sound of an appearance: its "soundapptype" row's "Looping" cell, empty when none.
CResRef LoopingSoundOf(uint16_t a_nAppearanceType)
{
    // The lookup takes two steps. The appearance's row gives a number in "SOUNDAPPTYPE", and that
    // number is the row of "appearancesndset" whose "Looping" cell names the sound. A missing
    // table, row or cell at either step ends in an empty name, which the caller takes as no sound
    // to start.
    C2DA* l_pAppearances = RulesTable("appearance");
    C2DA* l_pSounds = RulesTable("appearancesndset");
    int32_t l_nSoundType = 0;
    CTavString l_sSound;
    if (l_pAppearances == nullptr || l_pSounds == nullptr ||
        l_pAppearances->GetINTEntry(a_nAppearanceType, CTavString("SOUNDAPPTYPE"), l_nSoundType) == 0 ||
        l_pSounds->GetCTavStringEntry(l_nSoundType, CTavString("Looping"), l_sSound) == 0) {
        return CResRef();
    }
    return CResRef(l_sSound);
}

// The armour the creature keeps for its rebuild, as appearance data: its parts and its colours
// (leather 1 and 2, cloth 1 and 2, metal 1 and 2, as the item stores them).
void TakeArmorLooks(const CQDCCreature& a_creature, CQDCAppearanceData& r_data)
{
    // Everything is copied from the creature's kept fields, so the caller must fill those before
    // the call, or the former armour's looks are passed on.
    r_data.m_bArmor = 1;
    std::copy(std::begin(a_creature.m_anKeptArmorParts), std::end(a_creature.m_anKeptArmorParts),
              r_data.m_anArmorParts);
    // The order of these pointers must match the order of the kept colours, since both are walked
    // with one index: kept colour 3, for instance, lands in the second cloth colour.
    uint16_t* const l_apColors[6] = {&r_data.m_nLeatherColor1, &r_data.m_nLeatherColor2, &r_data.m_nClothColor1,
                                     &r_data.m_nClothColor2,   &r_data.m_nMetalColor1,   &r_data.m_nMetalColor2};
    for (int i = 0; i < 6; ++i) {
        *l_apColors[i] = a_creature.m_anKeptArmorColors[i];
    }
}

// One entry of the items shown on a creature's model, read whole before anything is applied.
struct ModelItemEntry {
    // The letter decides which of the later fields are filled: 'A' fills the looks, the details
    // and the model type, 'U' the weapon effect, and 'D' needs just the item id and the slot.
    // Fields that a letter does not fill keep their defaults.
    char m_cLetter = 0;
    uint32_t m_oidItem = QD_OBJECT_INVALID;
    uint32_t m_nSlot = 0;
    CQDCItemAppearance m_looks;
    CQDCItemDetails m_details;
    // The model type of the base item; 255 when the rules do not know it.
    uint8_t m_nModelType = 255;
    int8_t m_nWeaponEffect = 0;
};

}  // namespace qdcmessage_appearance

// Each set bit of the mask announces one block, and the blocks follow in the fixed order of this
// code, not in the order of their bits: 0x0400 and 0x0800 are read before 0x0080. A block is
// mostly read into locals, checked for overflow and then stored, so a message that breaks off
// keeps the blocks before the break. The skills are the exception, stored one at a time. The
// result is 0 for a broken message and also for an unknown creature whose record was read to its
// end.
int CQDCMessage::HandleStatisticsUpdate()
{
    using namespace qdcmessage_appearance;
    const uint32_t l_oidCreature = ReadObjectId();
    const uint32_t l_nMask = ReadDword(32);
    if (IsReadOverflow()) {
        return 0;
    }
    // A creature the client does not know is read through into statistics of its own, so that the
    // stream goes on after its record; nothing of it is shown.
    CQDGameObject* l_pObject = m_pApp->GetGameObject(l_oidCreature);
    CQDCCreature* l_pCreature = l_pObject != nullptr ? l_pObject->AsClientCreature() : nullptr;
    CQDCCreatureStats l_scratch;
    CQDCCreatureStats& r_stats = l_pCreature != nullptr ? *l_pCreature->GetStats() : l_scratch;
    // For an unknown creature the sheet stays null too, which turns off both the effect icons and
    // the final refresh.
    CPanelCharacterSheet* l_pSheet = l_pCreature != nullptr ? m_pApp->GetCharacterSheet() : nullptr;

    // The three rows come one after the other, all current values, then all bonuses, then all base
    // values, so they cannot be read ability by ability.
    if ((l_nMask & 0x0001) != 0) {
        uint8_t l_anCurrent[CQDCCreatureStats::kAbilities];
        int8_t l_anBonuses[CQDCCreatureStats::kAbilities];
        uint8_t l_anBase[CQDCCreatureStats::kAbilities];
        for (uint8_t& r_value : l_anCurrent) {
            r_value = ReadByte(8);
        }
        for (int8_t& r_value : l_anBonuses) {
            r_value = ReadChar(8);
        }
        for (uint8_t& r_value : l_anBase) {
            // The byte is read as signed and stored as unsigned; its bits stay the same, so -1
            // would become 255.
            r_value = static_cast<uint8_t>(ReadChar(8));
        }
        const int8_t l_nLimit = ReadChar(8);
        if (IsReadOverflow()) {
            return 0;
        }
        std::copy(std::begin(l_anCurrent), std::end(l_anCurrent), r_stats.m_anAbilities);
        std::copy(std::begin(l_anBonuses), std::end(l_anBonuses), r_stats.m_anAbilityBonuses);
        std::copy(std::begin(l_anBase), std::end(l_anBase), r_stats.m_anBaseAbilities);
        r_stats.m_nDexterityLimit = l_nLimit;
    }
    const struct {
        uint32_t m_nBit;
        int8_t CQDCCreatureStats::*m_pField;
    } l_aSaves[] = {
        {0x0002, &CQDCCreatureStats::m_nFortitudeSave},     {0x0004, &CQDCCreatureStats::m_nWillSave},
        {0x0008, &CQDCCreatureStats::m_nReflexSave},        {0x2000, &CQDCCreatureStats::m_nBaseFortitudeSave},
        {0x4000, &CQDCCreatureStats::m_nBaseWillSave},      {0x8000, &CQDCCreatureStats::m_nBaseReflexSave},
    };
    // The order of the table is the order in the stream. The base saves sit here in spite of their
    // high bits, so they are read before the experience of bit 0x0010.
    for (const auto& r_save : l_aSaves) {
        if ((l_nMask & r_save.m_nBit) != 0) {
            const int8_t l_nValue = ReadChar(8);
            if (IsReadOverflow()) {
                return 0;
            }
            r_stats.*(r_save.m_pField) = l_nValue;
        }
    }
    if ((l_nMask & 0x0010) != 0) {
        const uint32_t l_nExperience = ReadDword(32);
        if (IsReadOverflow()) {
            return 0;
        }
        r_stats.m_nExperience = l_nExperience;
    }
    if ((l_nMask & 0x0020) != 0) {
        const uint8_t l_nAttackBonus = ReadByte(8);
        const int32_t l_bWeapon = ReadBool();
        if (IsReadOverflow()) {
            return 0;
        }
        r_stats.m_nBaseAttackBonus = l_nAttackBonus;
        r_stats.m_bWeaponFlag = l_bWeapon;
    }
    if ((l_nMask & 0x0040) != 0) {
        // The record is built apart from the statistics and handed over once it is complete. Each
        // early return below frees it and leaves the creature's former combat information in
        // place.
        auto l_pInfo = std::make_unique<CQDCombatInformation>();
        CQDCombatInformation& r_info = *l_pInfo;
        // The number in each read is the field's width in bits and must match the sender's: 3 bits
        // hold 0 to 7, 5 bits 0 to 31 and 7 bits 0 to 127. One wrong width shifts everything read
        // after it.
        r_info.m_nNumAttacks = ReadByte(3);
        r_info.m_nOnHandAttackModifier = ReadChar(8);
        r_info.m_nOnHandDamageModifier = ReadChar(8);
        r_info.m_nSpellResistance = static_cast<uint8_t>(ReadChar(8));
        r_info.m_nArcaneSpellFailure = ReadByte(7);
        r_info.m_nArmorCheckPenalty = ReadByte(5);
        r_info.m_nUnarmedDamageDice = ReadByte(5);
        r_info.m_nUnarmedDamageDie = ReadByte(5);
        for (int i = 0; i < CQDCombatInformation::kCreatureWeapons; ++i) {
            r_info.m_nCreatureDamageDice[i] = ReadByte(5);
            r_info.m_nCreatureDamageDie[i] = ReadByte(5);
            r_info.m_nCreatureDamageModifier[i] = ReadChar(8);
        }
        r_info.m_nOnHandCriticalRange = ReadByte(4);
        r_info.m_nOnHandCriticalMultiplier = ReadByte(3);
        if (IsReadOverflow()) {
            return 0;
        }
        r_info.m_bOffHandWeaponEquipped = ReadBool();
        // The off-hand fields are in the stream only when the flag is set. Reading them without it
        // would eat into the modifier lists.
        if (r_info.m_bOffHandWeaponEquipped != 0) {
            r_info.m_nOffHandAttackModifier = ReadChar(8);
            r_info.m_nOffHandDamageModifier = ReadChar(8);
            r_info.m_nOffHandCriticalRange = ReadByte(4);
            r_info.m_nOffHandCriticalMultiplier = ReadByte(3);
        }
        // Each of the three conditions has its own flag in front, and its value follows only when
        // the flag is set. An absent race becomes kNoRace, an absent alignment 0.
        const auto l_readVersus = [this](CQDCombatModifier& r_entry) {
            r_entry.m_nVersusRace = ReadBool() != 0 ? ReadByte(8) : kNoRace;
            r_entry.m_nVersusLawChaos = ReadBool() != 0 ? ReadByte(2) : 0;
            r_entry.m_nVersusGoodEvil = ReadBool() != 0 ? ReadByte(3) : 0;
        };
        const uint8_t l_nAttacks = ReadByte(8);
        // The count can be as high as 255, so the loop also stops at the first overflow and does
        // not fill the list with entries that were never sent.
        for (uint8_t i = 0; i < l_nAttacks && !IsReadOverflow(); ++i) {
            auto* l_pEntry = new CQDCombatModifier();
            r_info.m_lstAttackModifiers.Add(l_pEntry);
            l_pEntry->m_nModifier = ReadChar(8);
            l_pEntry->m_nWeaponWield = ReadByte(3);
            l_readVersus(*l_pEntry);
        }
        // After an overflow the count is taken as 0, and the check below then drops the whole
        // record.
        const uint8_t l_nDamages = IsReadOverflow() ? 0 : ReadByte(8);
        for (uint8_t i = 0; i < l_nDamages && !IsReadOverflow(); ++i) {
            auto* l_pEntry = new CQDCombatModifier();
            r_info.m_lstDamageModifiers.Add(l_pEntry);
            l_pEntry->m_nModifier = ReadChar(8);
            // Damage entries carry a type between the modifier and the wield, which attack entries
            // lack, so the two loops cannot share one reader.
            l_pEntry->m_nModifierType = ReadByte(4);
            l_pEntry->m_nWeaponWield = ReadByte(3);
            l_readVersus(*l_pEntry);
        }
        if (IsReadOverflow()) {
            return 0;
        }
        r_stats.SetCombatInformation(std::move(l_pInfo));
    }
    if ((l_nMask & 0x0400) != 0) {
        const int16_t l_nArmorClass = ReadShort(16);
        if (IsReadOverflow()) {
            return 0;
        }
        r_stats.m_nArmorClass = l_nArmorClass;
    }
    if ((l_nMask & 0x0800) != 0) {
        const int16_t l_nCurrent = ReadShort(16);
        const int16_t l_nMaximum = ReadShort(16);
        if (IsReadOverflow()) {
            return 0;
        }
        r_stats.m_nCurrentHitPoints = l_nCurrent;
        r_stats.m_nMaxHitPoints = l_nMaximum;
    }
    if ((l_nMask & 0x0080) != 0) {
        // The mask has one bit for each skill in the client's rules, so its width depends on the
        // loaded rules. They must give the same number of skills as the sender's, or the rest of
        // the message is misread. The cap of 64 is what the mask's integer can hold.
        const int l_nSkills = g_pRules != nullptr ? std::min<int>(g_pRules->m_nNumSkills, 64) : 0;
        const uint64_t l_nSkillMask = l_nSkills > 0 ? ReadBits(l_nSkills) : 0;
        if (IsReadOverflow()) {
            return 0;
        }
        for (int k = 0; k < l_nSkills; ++k) {
            // A skill whose bit is clear has no record in the stream. With a mask of binary 101, a
            // rank and a flag follow for skill 0 and then for skill 2.
            if (((l_nSkillMask >> k) & 1u) == 0) {
                continue;
            }
            const int8_t l_nRank = ReadChar(8);
            const int32_t l_bUsable = ReadBool();
            if (IsReadOverflow()) {
                return 0;
            }
            // Rank k needs an array of at least k + 1 entries, so the arrays are sized before the
            // rank is written.
            r_stats.SizeSkillArrays(static_cast<uint16_t>(k + 1));
            r_stats.m_anSkillRanks[static_cast<size_t>(k)] = l_nRank;
            // A skill that is not usable keeps the bit it had.
            if (l_bUsable != 0) {
                r_stats.SetSkillUsable(static_cast<uint16_t>(k), true);
            }
        }
    }
    if ((l_nMask & 0x0100) != 0) {
        // The icons to remove come first, then those to add. Both lists are read even when there
        // is no sheet to show them, to keep the later blocks in step.
        std::vector<uint8_t> l_aRemoved(ReadByte(8));
        for (uint8_t& r_icon : l_aRemoved) {
            r_icon = ReadByte(8);
        }
        std::vector<uint8_t> l_aAdded(IsReadOverflow() ? 0 : ReadByte(8));
        for (uint8_t& r_icon : l_aAdded) {
            r_icon = ReadByte(8);
            // Each added icon is followed by a flag that is not used here, but it has to be read
            // to reach the next icon.
            ReadBool();
        }
        if (IsReadOverflow()) {
            return 0;
        }
        if (l_pSheet != nullptr) {
            // Removals are done before additions, so an icon that stands in both lists is taken
            // off and then put on again.
            for (uint8_t l_nIcon : l_aRemoved) {
                l_pSheet->RemoveEffectIcon(l_nIcon);
            }
            for (uint8_t l_nIcon : l_aAdded) {
                l_pSheet->AddEffectIcon(l_nIcon, EffectIconPicture(l_nIcon));
            }
            if (!l_aRemoved.empty() || !l_aAdded.empty()) {
                l_pSheet->RedrawEffectIcons();
            }
        }
    }
    if ((l_nMask & 0x0200) != 0) {
        std::vector<uint16_t> l_aLists[2];
        for (std::vector<uint16_t>& r_list : l_aLists) {
            const uint16_t l_nCount = ReadWord(16);
            // Every id takes two bytes: a count beyond what is left is no list.
            if (IsReadOverflow() || static_cast<uint32_t>(l_nCount) * 2 > GetUnreadBytes()) {
                // The check comes before the resize, so a broken count does not size the list. A
                // count of 300, for example, needs 600 unread bytes.
                return 0;
            }
            r_list.resize(l_nCount);
            for (uint16_t& r_feat : r_list) {
                r_feat = ReadWord(16);
            }
        }
        if (IsReadOverflow()) {
            return 0;
        }
        // The two lists replace the creature's feats and do not add to them. Clearing waits until
        // both are read, so a message that breaks off in between leaves the old feats standing.
        r_stats.ClearFeats();
        for (uint16_t l_nFeat : l_aLists[0]) {
            CQDCCreatureStats::AddFeatOnce(r_stats.m_aFeats, l_nFeat);
        }
        for (uint16_t l_nFeat : l_aLists[1]) {
            CQDCCreatureStats::AddFeatOnce(r_stats.m_aBonusFeats, l_nFeat);
        }
    }
    if ((l_nMask & 0x1000) != 0) {
        // The field allows 255 values; the creature has three class slots and the rest is read
        // and dropped.
        std::vector<uint8_t> l_aDrains(ReadByte(8));
        for (uint8_t& r_drain : l_aDrains) {
            r_drain = ReadByte(8);
        }
        if (IsReadOverflow()) {
            return 0;
        }
        for (size_t i = 0; i < l_aDrains.size() && i < CQDCCreatureStats::kClassSlots; ++i) {
            r_stats.SetClassDrainedLevels(static_cast<uint8_t>(i), l_aDrains[i]);
        }
    }
    if (l_pCreature == nullptr) {
        // The record has been read to its end by now, but there was no creature to take it.
        return 0;
    }
    if (l_pSheet != nullptr) {
        l_pSheet->ShowCreature(l_oidCreature);
    }
    return 1;
}

// The work goes in stages: read the record, compare it with the creature's present appearance to
// find what changed, put on or take off the items, then rebuild or store the result. Reading
// touches nothing on the creature, so a broken record has no effect. Items come before the last
// stage because armour and helmet write into the new appearance and add change flags of their own.
int CQDCMessage::HandleAppearanceUpdate()
{
    using namespace qdcmessage_appearance;
    const uint32_t l_oidCreature = ReadObjectId();
    const uint16_t l_nMask = ReadWord(16);
    if (IsReadOverflow()) {
        return 0;
    }
    CQDCCreature* l_pCreature = m_pApp->GetClientCreature(l_oidCreature);
    CQDCModule* l_pModule = m_pApp->GetModule();
    // The record is read whole first: a creature the client does not know (or a record that comes
    // without a module or area) still leaves the stream at the next sub-message.
    const CQDCAppearanceData l_old =
        l_pCreature != nullptr ? l_pCreature->GetAppearance() : CQDCAppearanceData();
    // The new appearance starts as a copy of the old one, so a field whose bit is not set compares
    // as equal later and raises no change flag.
    CQDCAppearanceData l_new = l_old;

    CTavString l_sFirstName;
    CTavString l_sLastName;
    // The name stands first in the stream although its bit is one of the higher ones. It comes
    // either as two parts or as a single string, which becomes the first name and leaves the last
    // name empty.
    if ((l_nMask & 0x0400) != 0) {
        CResRef l_cSound;
        if (ReadBool() != 0) {
            ReadStrRefOrString(l_sFirstName, l_cSound);
            ReadStrRefOrString(l_sLastName, l_cSound);
        } else {
            l_sFirstName = ReadString(32);
        }
    }
    if ((l_nMask & 0x0001) != 0) {
        l_new.m_nAppearanceType = ReadWord(16);
    }
    if ((l_nMask & 0x0002) != 0) {
        l_new.m_nPhenotype = ReadByte(8);
    }
    if ((l_nMask & 0x0004) != 0) {
        l_new.m_nGender = ReadByte(8);
    }
    if ((l_nMask & 0x0080) != 0) {
        l_new.m_nHead = ReadByte(8);
    }
    if ((l_nMask & 0x0800) != 0) {
        l_new.m_nTail = ReadDword(32);
    }
    if ((l_nMask & 0x1000) != 0) {
        l_new.m_nWings = ReadDword(32);
    }
    uint8_t* const l_apColors[4] = {&l_new.m_nSkinColor, &l_new.m_nHairColor, &l_new.m_nTattooColor1,
                                    &l_new.m_nTattooColor2};
    // The four colours use neighbouring bits from 0x0008 to 0x0040. For i = 2 the bit is 0x0020,
    // which belongs to the first tattoo colour.
    for (int i = 0; i < 4; ++i) {
        if ((l_nMask & (0x0008u << i)) != 0) {
            *l_apColors[i] = ReadByte(8);
        }
    }
    if ((l_nMask & 0x0100) != 0) {
        const uint8_t l_nCount = ReadByte(8);
        std::copy(std::begin(l_old.m_anBodyParts), std::end(l_old.m_anBodyParts), l_new.m_anBodyParts);
        // The count also selects the form. From 10 up, every body part follows in order, one byte
        // each and without an index, however high the count is. Below 10 there are that many pairs
        // of index and model, and parts not named keep their old model.
        if (l_nCount >= 10) {
            for (uint8_t& r_part : l_new.m_anBodyParts) {
                r_part = ReadByte(8);
            }
        } else {
            for (uint8_t i = 0; i < l_nCount; ++i) {
                const uint8_t l_nIndex = ReadByte(8);
                const uint8_t l_nModel = ReadByte(8);
                // A part the body does not have is read and dropped.
                if (l_nIndex < CQDCAppearanceData::kBodyParts) {
                    l_new.m_anBodyParts[l_nIndex] = l_nModel;
                }
            }
        }
    }
    int32_t l_bSoundSet = 0;
    uint16_t l_nSoundSet = 0;
    int32_t l_nFootstep = 0;
    if ((l_nMask & 0x2000) != 0) {
        // A flag of its own marks that the block was sent, since no value of the sound set is set
        // aside to mean "not sent".
        l_bSoundSet = 1;
        l_nSoundSet = ReadWord(16);
        l_nFootstep = ReadInt(32);
    }
    std::vector<ModelItemEntry> l_aEntries;
    if ((l_nMask & 0x0200) != 0) {
        const uint8_t l_nCount = ReadByte(8);
        // Every entry begins with letter, item id and slot; what follows depends on the letter, so
        // entries differ in length and must be read in turn.
        for (uint8_t i = 0; i < l_nCount && !IsReadOverflow(); ++i) {
            ModelItemEntry& r_entry = l_aEntries.emplace_back();
            r_entry.m_cLetter = static_cast<char>(ReadChar(8));
            r_entry.m_oidItem = ReadObjectId();
            r_entry.m_nSlot = ReadDword(32);
            if (r_entry.m_cLetter == 'A') {
                if (ReadItemAppearance(r_entry.m_looks) != 0) {
                    // The details follow only when the item's appearance could be read. The first
                    // argument tells the reader whether the item is armour, going by the base item
                    // just read.
                    ReadItemDetailsRecord(r_entry.m_looks.m_nBaseItem == kBaseItemArmor ? 1 : 0, r_entry.m_details);
                }
                const CQDBaseItemArray* l_pBases = g_pRules != nullptr ? g_pRules->m_pBaseItemArray.get() : nullptr;
                const CQDBaseItem* l_pBase =
                    l_pBases != nullptr ? l_pBases->GetBaseItem(static_cast<int32_t>(r_entry.m_looks.m_nBaseItem))
                                        : nullptr;
                // With 255 none of the tests for model type 1, 2 or 3 below match, so an item of
                // unknown base skips those steps but is still equipped.
                r_entry.m_nModelType = l_pBase != nullptr ? l_pBase->m_nModelType : 255;
            } else if (r_entry.m_cLetter == 'U') {
                r_entry.m_nWeaponEffect = ReadChar(8);
            }
        }
    }
    // This is the one gate between reading and applying: up to here the creature has not been
    // changed.
    if (IsReadOverflow() || l_pCreature == nullptr || l_pModule == nullptr || l_pModule->GetCurrentArea() == nullptr) {
        return 0;
    }

    if ((l_nMask & 0x0400) != 0) {
        l_pCreature->SetName(l_sFirstName, l_sLastName);
        if (CPanelPartyBar* l_pPartyBar = m_pApp->GetPartyBar()) {
            l_pPartyBar->SetNames(l_oidCreature, l_sFirstName, l_sLastName);
        }
    }
    if (l_new.m_nAppearanceType != l_old.m_nAppearanceType) {
        // The sound belongs to the former appearance, so it is stopped even when the new one has
        // none to start.
        l_pCreature->StopLoopSound();
        const CResRef l_cLooping = LoopingSoundOf(l_new.m_nAppearanceType);
        if (!l_cLooping.IsEmpty()) {
            l_pCreature->StartLoopSound(l_cLooping);
        }
    }
    if (l_bSoundSet != 0) {
        // The sound set is loaded again only when it differs, while the footstep type is stored
        // each time the block arrives.
        if (l_nSoundSet != l_pCreature->m_nSoundSet) {
            l_pCreature->SetSoundSet(l_nSoundSet, m_pApp->GetSoundSetTable());
        }
        l_pCreature->m_nFootstepType = l_nFootstep;
    }

    // A change of appearance type, phenotype or gender asks for the full rebuild. Otherwise
    // changed colours and changed body parts share one flag. Head, tail and wings are added on
    // their own in both cases.
    uint32_t l_nFlags = 0;
    if (l_new.m_nAppearanceType != l_old.m_nAppearanceType || l_new.m_nPhenotype != l_old.m_nPhenotype ||
        l_new.m_nGender != l_old.m_nGender) {
        l_nFlags = CQDCCreature::kFullRebuild;
    } else if (l_new.m_nSkinColor != l_old.m_nSkinColor || l_new.m_nHairColor != l_old.m_nHairColor ||
               l_new.m_nTattooColor1 != l_old.m_nTattooColor1 || l_new.m_nTattooColor2 != l_old.m_nTattooColor2 ||
               !std::equal(std::begin(l_new.m_anBodyParts), std::end(l_new.m_anBodyParts),
                           std::begin(l_old.m_anBodyParts))) {
        l_nFlags = CQDCCreature::kChangeColors;
    }
    if (l_new.m_nHead != l_old.m_nHead) {
        l_nFlags |= CQDCCreature::kChangeHead;
    }
    if (l_new.m_nTail != l_old.m_nTail) {
        l_nFlags |= CQDCCreature::kChangeTail;
    }
    if (l_new.m_nWings != l_old.m_nWings) {
        l_nFlags |= CQDCCreature::kChangeWings;
    }

    // The model is rebuilt at once only while a load screen hides it and the game runs; otherwise
    // the values wait for the creature's own update.
    const bool l_bPaused = (m_pApp->GetPauseState() & 0x3) != 0;
    const bool l_bLoadScreen = m_pApp->GetInternal()->m_bLoadScreenUp != 0;
    bool l_bRebuilt = false;
    // Both rebuild stages go through here. Behind a load screen with the game running, the model
    // is rebuilt now; in all other cases, a paused load screen included, the appearance is stored
    // and the delay is set. A result of 0 makes the handler stop.
    const auto l_apply = [&](const CQDCAppearanceData& a_appearance, uint32_t a_nFlags) {
        if (!l_bPaused && l_bLoadScreen) {
            l_bRebuilt = true;
            return l_pCreature->RebuildAppearance(a_appearance, a_nFlags);
        }
        l_pCreature->m_nRebuildDelay = l_bPaused ? kPausedRebuildDelay : kRebuildDelay;
        return l_pCreature->StoreAppearance(a_appearance, a_nFlags);
    };
    // The whole mask is compared, so single change flags that are part of a full rebuild do not
    // pass for one.
    const bool l_bFull = (l_nFlags & CQDCCreature::kFullRebuild) == CQDCCreature::kFullRebuild;
    if (l_bFull) {
        // The new appearance type goes first; the body waits for the rebuild of the other flags.
        if (l_apply(l_new, CQDCCreature::kChangeAppearanceType) == 0) {
            return 0;
        }
    }

    for (const ModelItemEntry& r_entry : l_aEntries) {
        switch (r_entry.m_cLetter) {
        case 'A': {
            // A new item takes the gender of the model it is shown on.
            CQDCItem* l_pItem = TakeHandedItem(r_entry.m_oidItem, r_entry.m_looks, l_new.m_nGender != 0 ? 'F' : 'M');
            // Without an item there is nothing to equip, so this entry is skipped and the next
            // ones still apply.
            if (l_pItem == nullptr) {
                break;
            }
            if (r_entry.m_nModelType == 1) {
                std::copy(std::begin(r_entry.m_looks.m_aColors), std::end(r_entry.m_looks.m_aColors),
                          l_pItem->m_aColors);
            }
            ApplyItemDetails(*l_pItem, r_entry.m_details);
            // The order matters for armour. The kept parts are cleared, the item's colours are
            // kept, and its parts are added if the model type is 3. Only then are the kept looks
            // copied into the new appearance that the rebuild uses.
            if (r_entry.m_nSlot == kSlotArmor) {
                l_pItem->RemoveFromArea();
                // The former armour's parts go: an armour that brings none of its own shows the body.
                std::fill(std::begin(l_pCreature->m_anKeptArmorParts), std::end(l_pCreature->m_anKeptArmorParts), 0);
                l_pCreature->m_bHasKeptArmor = 1;
                std::copy(std::begin(l_pItem->m_aColors), std::end(l_pItem->m_aColors),
                          l_pCreature->m_anKeptArmorColors);
                if (r_entry.m_nModelType == 3) {
                    std::copy(std::begin(r_entry.m_looks.m_aModelParts), std::end(r_entry.m_looks.m_aModelParts),
                              l_pCreature->m_anKeptArmorParts);
                }
                // The rebuild shows the armour's parts and colours.
                TakeArmorLooks(*l_pCreature, l_new);
                l_pCreature->EquipToHand(r_entry.m_nSlot, l_pItem);
                l_nFlags |= CQDCCreature::kChangeBody;
            } else if (r_entry.m_nSlot == kSlotHelmet) {
                l_new.m_oidHelmet = l_pItem->m_idSelf;
                l_pCreature->EquipToHand(r_entry.m_nSlot, l_pItem);
                l_nFlags |= CQDCCreature::kChangeHead;
            } else if (r_entry.m_nSlot == kSlotCloak) {
                l_pCreature->m_bHasKeptCloak = 1;
                // The cloak's looks are kept on the creature itself and not in the new appearance,
                // so the flag is what brings about its rebuild.
                std::copy(std::begin(r_entry.m_looks.m_aModelParts), std::end(r_entry.m_looks.m_aModelParts),
                          l_pCreature->m_anKeptCloakParts);
                std::copy(std::begin(l_pItem->m_aColors), std::end(l_pItem->m_aColors),
                          l_pCreature->m_anKeptCloakColors);
                l_pCreature->EquipToHand(r_entry.m_nSlot, l_pItem);
                l_nFlags |= CQDCCreature::kChangeCloak;
            } else if (r_entry.m_nSlot == kSlotRightHand || r_entry.m_nSlot == kSlotLeftHand) {
                // An effect that is already the right one is left running; a different one is
                // removed before the new one is applied.
                if (r_entry.m_nModelType == 2 && l_pItem->m_nWeaponEffect != r_entry.m_looks.m_nExtra) {
                    l_pItem->RemoveWeaponEffect();
                    l_pItem->ApplyWeaponEffect(r_entry.m_looks.m_nExtra);
                }
                // While the model is not assembled there is no hand to attach the item to, so just
                // the slot and the item's possessor are recorded.
                if (l_pCreature->m_bModelAssembled != 0) {
                    l_pCreature->EquipToHand(r_entry.m_nSlot, l_pItem);
                } else {
                    l_pCreature->SetItemInSlot(r_entry.m_nSlot, l_pItem->m_idSelf);
                    l_pItem->SetPossessor(l_oidCreature);
                }
            } else {
                l_pCreature->EquipToHand(r_entry.m_nSlot, l_pItem);
            }
            break;
        }
        case 'D':
            // The invalid id empties the slot. Armour and helmet must also leave the new
            // appearance, or the rebuild would show them again.
            l_pCreature->EquipToHand(r_entry.m_nSlot, QD_OBJECT_INVALID);
            if (r_entry.m_nSlot == kSlotArmor) {
                l_pCreature->m_bHasKeptArmor = 0;
                std::fill(std::begin(l_pCreature->m_anKeptArmorParts), std::end(l_pCreature->m_anKeptArmorParts), 0);
                l_new.m_bArmor = 0;
                l_nFlags |= CQDCCreature::kChangeBody;
            } else if (r_entry.m_nSlot == kSlotHelmet) {
                l_new.m_oidHelmet = QD_OBJECT_INVALID;
                l_nFlags |= CQDCCreature::kChangeHead;
            } else if (r_entry.m_nSlot == kSlotCloak) {
                l_pCreature->m_bHasKeptCloak = 0;
                l_nFlags |= CQDCCreature::kChangeCloak;
            }
            break;
        case 'U':
            if (CQDCItem* l_pItem = m_pApp->GetClientItem(r_entry.m_oidItem)) {
                l_pItem->RemoveWeaponEffect();
                // An effect of 0 means none: the old one is removed and nothing takes its place.
                if (r_entry.m_nWeaponEffect != 0) {
                    l_pItem->ApplyWeaponEffect(static_cast<uint8_t>(r_entry.m_nWeaponEffect));
                }
            }
            break;
        default:
            break;
        }
    }

    // Changes that raise no flag, such as a weapon put in a hand, need no rebuild. In a full
    // rebuild the appearance type was already applied before the items, so its flag is taken out
    // here.
    if (l_nFlags != 0) {
        if (l_apply(l_new, l_bFull ? (l_nFlags & ~CQDCCreature::kChangeAppearanceType) : l_nFlags) == 0) {
            return 0;
        }
    }
    // The creature is put back into the scene only if the full rebuild was really done now; a
    // stored one has not touched the model yet.
    if (l_bFull && l_bRebuilt) {
        if (Scene* l_pScene = l_pModule->GetCurrentArea()->GetLoadedScene()) {
            l_pCreature->SetScene(l_pScene);
        }
        ++l_pCreature->m_nSceneReadds;
    }
    // The player's own creature is marked as waiting whenever a delay is set, even one left from
    // before this message.
    if (l_oidCreature == m_pApp->GetPlayerCreatureId() && l_pCreature->m_nRebuildDelay != 0) {
        l_pCreature->m_bRebuildPending = 1;
    }
    return 1;
}

// Each message moves the bar, and the one whose part equals the total ends the load: the screen
// fades, the game's panels are shown, and then either the start movie plays or the area message is
// sent.
int CQDCMessage::HandleLoadProgress()
{
    const uint8_t l_nPart = ReadByte(8);
    const uint8_t l_nRead = ReadByte(8);
    if (IsReadOverflow()) {
        return 0;
    }
    // A total of 0 is taken as 1 to avoid dividing by zero. Part 0 of 0 then counts as not
    // finished.
    const uint8_t l_nTotal = l_nRead == 0 ? 1 : l_nRead;
    CPanelLoadScreen* l_pLoadScreen = m_pApp->GetLoadScreen();
    if (l_pLoadScreen != nullptr) {
        // These messages cover the last fifth of the bar, from 80 to 100: part 3 of 4 gives 0.75 *
        // 20 + 80 = 95.
        l_pLoadScreen->m_fProgressPercent =
            static_cast<float>(l_nPart) / static_cast<float>(l_nTotal) * 20.0f + 80.0f;
        DrawLoadingFrame(1.0f / 30.0f, 0, 0);
        // A loading frame may have ended the load screen.
        l_pLoadScreen = m_pApp->GetLoadScreen();
    }
    if (l_nPart != l_nTotal) {
        return 1;
    }
    // Without a load screen the movie flag is 0, so the load ends with the area message and no
    // movie.
    const int32_t l_bStartMovie = l_pLoadScreen != nullptr ? l_pLoadScreen->m_bStartMovie : 0;
    if (l_pLoadScreen != nullptr) {
        l_pLoadScreen->StartFade(1.0f, 0.0f, 0.5f);
        if (CGuiMan* l_pGuiMan = GetClientProgram().m_pGuiMan.get()) {
            l_pGuiMan->HideMousePointer();
        }
        l_pLoadScreen->m_bWaitsForPlayer = 1;
        l_pLoadScreen->m_nState = 2;
    }
    if (CQDGuiInGame* l_pGui = m_pApp->GetGuiInGame()) {
        l_pGui->ShowAll();
        if (m_pApp->IsPlayModulePanelShown() != 0) {
            m_pApp->DeletePlayModulePanel();
            ++l_pGui->m_nPlayModulePanelsDeleted;
        }
        // The game master's chooser keeps its list: refreshing it here empties a category that waits
        // for the server's answer, so that a loaded machine never lists what was just placed.
    }
    CQDCModule* l_pModule = m_pApp->GetModule();
    // Just one of the two branches runs. When the movie plays, the area message is not sent here
    // but left to the movie's end, which is why that is set in this branch. An absent module, an
    // empty movie name or disabled movies all lead to sending it at once.
    if (l_bStartMovie != 0 && l_pModule != nullptr && !l_pModule->m_cStartMovie.IsEmpty() &&
        m_pApp->AreMoviesDisabled() == 0) {
        // The main theme is ended before the movie starts, so that the two do not sound together.
        m_pApp->DeleteMainThemeStream();
        m_pApp->PlayMovie(l_pModule->m_cStartMovie.GetResRefStr(), 0, 0);
        m_pApp->SetMovieEndSendsArea(1);
    } else {
        SendAreaMessage();
    }
    return 1;
}
