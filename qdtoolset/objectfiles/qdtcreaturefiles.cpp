// Race files ("race_" + label) that shape a new creature blueprint, and creature template files
// ("TMLT_" + name) that turn a creature into a variant: abilities, saves, hit dice, special
// abilities, skills, feats, and creature weapons and hide merged or placed. On a blueprint, weapons
// the template changed are saved as new item blueprints of the work folder and put on the palette.
//
// The files come with module and hak content: every count they give is capped, so that a hostile
// file ends in bounded time, and every value stored in a byte field is clamped to it.
#include <QString>
#include <algorithm>
#include <cmath>
#include <memory>

#include "gamerules/qdbaseitem.h"
#include "platform/prompter.h"
#include "qdtoolset/portraits.h"
#include "qdtoolset/custompalettedata.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/mainpalette.h"
#include "qdtoolset/qdtcreaturelistfiles.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdtiteminstance.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/tlkstrings.h"
#include "tavbase/resini.h"
#include "tavbase/tavresman.h"
#include "tavbase/twoda.h"

namespace qdtcreaturefiles_cpp {

// Resource type number for item blueprints, handed to the resource manager, the save code and the
// palette record; their files get the extension .UTI.
constexpr int32_t kItemResType = 2025;
constexpr int32_t kItemPaletteKind = 10;
// Slots 14 to 16 hold the three creature weapons and slot 17 the hide. Slot minus 14 is the index
// into m_apLoadedWeapons and m_abWeaponChanged: 0 to 2 for the weapons, 3 for the hide.
constexpr int32_t kFirstWeaponSlot = 14;
constexpr int32_t kHideSlot = 17;
constexpr int32_t kSlotCount = 18;
// No real race or template lists more entries than this.
constexpr int32_t kMaxFileEntries = 256;
// The prefixes "race_" and "TMLT_" each take five of the sixteen characters of a resource name,
// which leaves 11 for the label or template name.
constexpr int32_t kRaceFileNameLength = 16 - 5;
constexpr int32_t kTemplateNameLength = 16 - 5;

// The position of a key is its slot number, so the order matters: CLAW1 must stay at 14
// (kFirstWeaponSlot) and CQUALITIES at 17 (kHideSlot).
const char* const kEquipmentKeys[kSlotCount] = {"HEAD",    "CHEST", "BOOTS", "ARMS",  "RHAND", "LHAND",
                                                "CLOAK",   "LRING", "RRING", "NECK",  "BELT",  "ARROWS",
                                                "BULLETS", "BOLTS", "CLAW1", "CLAW2", "CLAW3", "CQUALITIES"};

// A plain cast would wrap: 260 would be stored as 4 and -3 as 253. Clamping gives 255 and 0.
uint8_t ClampByte(int32_t a_nValue)
{
    return static_cast<uint8_t>(std::clamp(a_nValue, 0, 255));
}

int16_t ClampShort(int32_t a_nValue)
{
    return static_cast<int16_t>(std::clamp(a_nValue, -32768, 32767));
}

// Letters, digits and underscores only, at most a_nLength: the text becomes part of a resource
// name, never a path.
bool IsPlainName(const CTavString& a_sName, int32_t a_nLength)
{
    // With a length of 11, "half_elf" passes, while an empty text, a text of twelve letters,
    // "half-elf" and "../x" all fail.
    if (a_sName.IsEmpty() || a_sName.GetLength() > a_nLength) {
        return false;
    }
    for (const char* l_p = a_sName.CStr(); *l_p != 0; ++l_p) {
        const unsigned char c = static_cast<unsigned char>(*l_p);
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) {
            return false;
        }
    }
    return true;
}

// Entries in the files are numbered from 1, so the loops count from 1 up to and including the
// count. Numbered("FEATLABEL", 3) gives "FEATLABEL3".
CTavString Numbered(const char* a_pKey, int32_t a_nEntry)
{
    CTavString l_sKey;
    l_sKey.Format("%s%d", a_pKey, a_nEntry);
    return l_sKey;
}

// A missing key and a negative count both give 0, and 5000 gives 256, so callers can loop up to
// the result without checking it.
int32_t Count(const CResHelperINI& a_file, const CTavString& a_sSection, const char* a_pKey)
{
    return std::clamp(a_file.GetIntValue(a_sSection, CTavString(a_pKey), 0), 0, kMaxFileEntries);
}

CTavString String(const CResHelperINI& a_file, const CTavString& a_sSection, const char* a_pKey)
{
    return a_file.GetStringValue(a_sSection, CTavString(a_pKey), CTavString());
}

int32_t IntValue(const CResHelperINI& a_file, const CTavString& a_sSection, const char* a_pKey, int32_t a_nDefault)
{
    return a_file.GetIntValue(a_sSection, CTavString(a_pKey), a_nDefault);
}

// The cost is left out on purpose: two properties that differ just in CostValue count as the same
// one, and MergeItemProperties then decides which cost stays.
bool SameProperty(const QDItemPropertyDef& a_a, const QDItemPropertyDef& a_b)
{
    return a_a.PropertyName == a_b.PropertyName && a_a.Subtype == a_b.Subtype && a_a.Param1 == a_b.Param1 &&
           a_a.Param1Value == a_b.Param1Value;
}

// Makes sure the creature has a list of at least 18 slots, so callers can index slots 0 to 17
// directly. A null entry is an empty slot. A longer list is left at its length.
TInventoryList& EquipmentSlots(TQDCreature& r_creature)
{
    if (r_creature.m_lEquipped == nullptr) {
        r_creature.m_lEquipped = std::make_unique<TInventoryList>();
    }
    if (r_creature.m_lEquipped->size() < static_cast<size_t>(kSlotCount)) {
        r_creature.m_lEquipped->resize(kSlotCount);
    }
    return *r_creature.m_lEquipped;
}

// Takes a non-const creature because asking may create or grow the slot list.
bool SlotEmpty(TQDCreature& r_creature, int32_t a_nSlot)
{
    return EquipmentSlots(r_creature)[static_cast<size_t>(a_nSlot)] == nullptr;
}

}  // namespace qdtcreaturefiles_cpp

namespace clff = qdtcreaturefiles_cpp;

// Applies the race file to the current creature. A missing file or key does not stop the work: the
// defaults passed to each read are applied instead, so alignment becomes 50/50 and the colours 1.
// Does nothing without a creature or for an unknown race name.
void TCreatureListFiles::ApplyRace(const CTavString& a_sRaceName)
{
    if (m_pCreature == nullptr) {
        return;
    }
    TQDCreature& r_creature = *m_pCreature;
    const int32_t l_nIndex = m_slRaceNames.IndexOf(a_sRaceName);
    if (l_nIndex < 0) {
        return;
    }
    // The name list is separate from the label list: the object stored with the name is the race's
    // number, which indexes the labels and is passed on as the row of the race table.
    const int32_t l_nRace = m_slRaceNames.Object(l_nIndex);
    // The label is cut before it is used, so the file name and the section name both come from the
    // short form: "Monstrous_Orc" reads section MONSTROUS_O of race_Monstrous_O.
    const CTavString l_sName = m_slRaceLabels.Text(l_nRace).Left(clff::kRaceFileNameLength);
    const CTavString l_sSection = l_sName.UpperCase();
    // A label that cannot name a resource reads as a missing file.
    const CResHelperINI l_file(
        CResRef(clff::IsPlainName(l_sName, clff::kRaceFileNameLength) ? (CTavString("race_") + l_sName).CStr() : ""));
    r_creature.GoodEvil = clff::ClampByte(clff::IntValue(l_file, l_sSection, "ALIGNGOODEVIL", 50));
    r_creature.LawfulChaotic = clff::ClampByte(clff::IntValue(l_file, l_sSection, "ALIGNLAWCHAOS", 50));
    ApplyFileAbilities(l_file, l_sSection);

    const CTavString l_sPortrait = clff::String(l_file, l_sSection, "PORTRAIT");
    if (!l_sPortrait.IsEmpty()) {
        r_creature.Portrait = CResRef((CTavString("po_") + l_sPortrait).LowerCase());
        r_creature.PortraitId = GetPortraitId(r_creature.Portrait);
    }

    CTavString l_sModelType;
    m_pAppearanceTable->GetCTavStringEntry(r_creature.AppearanceType, CTavString("MODELTYPE"), l_sModelType);
    // Model type "P" defaults to gender code M, any other model type to N. The default serves both
    // for a missing key and for one with an empty value.
    const CTavString l_sDefaultGender(l_sModelType == "P" ? "M" : "N");
    CTavString l_sGender = l_file.GetStringValue(l_sSection, CTavString("GENDER"), l_sDefaultGender);
    if (l_sGender.IsEmpty()) {
        l_sGender = l_sDefaultGender;
    }
    // An unknown gender code gives index -1, which max turns into entry 0. Without it the clamp
    // would do the same, but an index above 255 still needs the clamp.
    r_creature.Gender = clff::ClampByte(std::max(m_slGenderCodes.IndexOf(l_sGender), 0));

    // The array is replaced as a whole, so colours the creature had before are lost even when the
    // file names none.
    r_creature.m_pColors = std::make_unique<uint8_t[]>(kCreatureColors);
    const char* const l_aColorKeys[kCreatureColors] = {"COLOR_SKIN", "COLOR_HAIR", "COLOR_TATTOO1", "COLOR_TATTOO2"};
    for (int32_t i = 0; i < kCreatureColors; ++i) {
        r_creature.m_pColors[i] = clff::ClampByte(clff::IntValue(l_file, l_sSection, l_aColorKeys[i], 1));
    }
    r_creature.Phenotype = clff::ClampByte(clff::IntValue(l_file, l_sSection, "PHENOTYPE", 0));
    // Equipment goes through the same slot code for blueprints and placed creatures; m_pTemplate
    // being null is what marks a placed creature throughout these methods.
    ApplyFileEquipment(l_file, l_sSection);
    AddRacialFeats(l_nRace);
    LoadRaceModifiers(l_nRace);
}

// Adds the file's values to the scores instead of replacing them, so a race and several templates
// build on each other. A missing key adds 0.
void TCreatureListFiles::ApplyFileAbilities(const CResHelperINI& a_file, const CTavString& a_sSection)
{
    TQDCreature& r_creature = *m_pCreature;
    // The table itself is const, but its reference members still write straight into the
    // creature's fields.
    const struct {
        const char* m_pKey;
        uint8_t& r_nScore;
    } l_abilities[] = {{"STR", r_creature.Str}, {"DEX", r_creature.Dex}, {"CON", r_creature.Con},
                       {"INT", r_creature.Int}, {"WIS", r_creature.Wis}, {"CHA", r_creature.Cha}};
    for (const auto& l_ability : l_abilities) {
        // The value from the file is limited before the addition so that the sum cannot overflow
        // an int. A score of 250 plus 10 ends at 255, and 8 minus 10 ends at 0.
        const int32_t l_nAdd = std::clamp(clff::IntValue(a_file, a_sSection, l_ability.m_pKey, 0), -255, 255);
        l_ability.r_nScore = clff::ClampByte(l_ability.r_nScore + l_nAdd);
    }
}

// Works like ApplyFileAbilities, but the bonuses are signed 16-bit fields, so a penalty can take a
// save below zero: a bonus of 1 with SAVEFORT -3 gives -2.
void TCreatureListFiles::ApplyFileSaves(const CResHelperINI& a_file, const CTavString& a_sSection)
{
    TQDCreature& r_creature = *m_pCreature;
    const struct {
        const char* m_pKey;
        int16_t& r_nBonus;
    } l_saves[] = {
        {"SAVEFORT", r_creature.FortBonus}, {"SAVEREF", r_creature.RefBonus}, {"SAVEWILL", r_creature.WillBonus}};
    for (const auto& l_save : l_saves) {
        const int32_t l_nAdd = std::clamp(clff::IntValue(a_file, a_sSection, l_save.m_pKey, 0), -32768, 32767);
        l_save.r_nBonus = clff::ClampShort(l_save.r_nBonus + l_nAdd);
    }
}

// Fills the 18 slots first. The unequipped items that follow are added by blueprint name, so they
// are read for blueprints alone.
void TCreatureListFiles::ApplyFileEquipment(const CResHelperINI& a_file, const CTavString& a_sSection)
{
    for (int32_t l_nSlot = 0; l_nSlot < clff::kSlotCount; ++l_nSlot) {
        ApplyFileEquipmentSlot(a_file, a_sSection, clff::kEquipmentKeys[l_nSlot], l_nSlot);
    }
    if (m_pTemplate == nullptr) {
        return;
    }
    const int32_t l_nCount = clff::Count(a_file, a_sSection, "UNEQUIPPEDCOUNT");
    for (int32_t n = 1; n <= l_nCount; ++n) {
        const CTavString l_sItem = a_file.GetStringValue(a_sSection, clff::Numbered("UNEQUIPPED", n), CTavString());
        if (!l_sItem.IsEmpty()) {
            auto l_pResRef = std::make_unique<CResRef>(l_sItem.LowerCase());
            m_pCreature->AddItemTemplate(l_pResRef);
        }
    }
}

// A slot key has three cases: missing or empty leaves the slot alone, "0" empties it on blueprints
// and placed creatures alike, and other text is a blueprint name that replaces the slot's name.
void TCreatureListFiles::ApplyFileEquipmentSlot(const CResHelperINI& a_file, const CTavString& a_sSection,
                                                const char* a_pKey, int32_t a_nSlot)
{
    const CTavString l_sValue = clff::String(a_file, a_sSection, a_pKey);
    if (l_sValue.IsEmpty()) {
        return;
    }
    std::unique_ptr<QDInventoryObjectRef>& r_pEntry = clff::EquipmentSlots(*m_pCreature)[static_cast<size_t>(a_nSlot)];
    if (l_sValue == "0") {
        r_pEntry.reset();
        return;
    }
    // Slots of blueprints hold names; a placed creature's slots hold item instances, which a race
    // file does not make.
    if (m_pTemplate == nullptr) {
        return;
    }
    if (r_pEntry == nullptr) {
        r_pEntry = std::make_unique<QDInventoryObjectRef>();
    }
    r_pEntry->m_pResRef = std::make_unique<CResRef>(l_sValue.LowerCase());
}

// Adds the feats listed in the 2DA table named by the race's FeatsTable column; a race without
// such a name gets none.
void TCreatureListFiles::AddRacialFeats(int32_t a_nRace)
{
    CTavString l_sName;
    if (m_pRaceTable->GetCTavStringEntry(a_nRace, CTavString("FeatsTable"), l_sName) == 0 || l_sName.IsEmpty()) {
        return;
    }
    std::unique_ptr<C2DA> l_pTable = LoadToolset2DA(l_sName);
    for (int32_t l_nRow = 0; l_nRow < l_pTable->m_nNumRows; ++l_nRow) {
        int32_t l_nFeat = 0;
        // The range check comes before the cast to 16 bits, which would otherwise turn 65537 into
        // feat 1. HasFeat looks at the list as it grows, so a feat listed twice in the table is
        // added once.
        if (l_pTable->GetINTEntry(l_nRow, CTavString("FeatIndex"), l_nFeat) != 0 && l_nFeat >= 0 && l_nFeat <= 0xffff &&
            !m_pCreature->HasFeat(static_cast<uint16_t>(l_nFeat))) {
            m_pCreature->m_lFeats.push_back(std::make_unique<uint16_t>(static_cast<uint16_t>(l_nFeat)));
        }
    }
}

// Applies one template and records it in m_lTemplates. Returns false, with the creature unchanged,
// when there is no creature, the name is empty or unknown, or the template was applied before. The
// last check matters because most steps add to existing values, so a second run would add them
// again.
bool TCreatureListFiles::ApplyTemplate(const CTavString& a_sTemplateName)
{
    if (m_pCreature == nullptr || a_sTemplateName.IsEmpty()) {
        return false;
    }
    TQDCreature& r_creature = *m_pCreature;
    const int32_t l_nTemplate = m_slTemplateNames.IndexOf(a_sTemplateName);
    if (l_nTemplate < 0 || std::find(r_creature.m_lTemplates.begin(), r_creature.m_lTemplates.end(),
                                     static_cast<uint16_t>(l_nTemplate)) != r_creature.m_lTemplates.end()) {
        return false;
    }
    // Highest hit die that templates applied earlier brought in. It has to be found before the new
    // template joins m_lTemplates, or the new one would be compared with itself.
    int32_t l_nEarlierHitDie = 0;
    for (const uint16_t l_nEarlier : r_creature.m_lTemplates) {
        l_nEarlierHitDie = std::max(l_nEarlierHitDie, GetTemplateNewHitDie(l_nEarlier));
    }
    const CTavString l_sName = m_slTemplateNames.Text(l_nTemplate);
    const CTavString l_sSection = l_sName.UpperCase();
    // Unlike a race label, a template name is not shortened: one of more than 11 characters fails
    // IsPlainName and is read under the empty resource name.
    const CResHelperINI l_file(
        CResRef(clff::IsPlainName(l_sName, clff::kTemplateNameLength) ? (CTavString("TMLT_") + l_sName).CStr() : ""));
    ApplyFileAbilities(l_file, l_sSection);
    ApplyFileSaves(l_file, l_sSection);
    // Here -1 stands for "not given" and leaves the alignment as it is, whereas a race file sets
    // 50 when the key is missing.
    const int32_t l_nGoodEvil = clff::IntValue(l_file, l_sSection, "ALIGNGOODEVIL", -1);
    const int32_t l_nLawChaos = clff::IntValue(l_file, l_sSection, "ALIGNLAWCHAOS", -1);
    if (l_nGoodEvil != -1) {
        r_creature.GoodEvil = clff::ClampByte(l_nGoodEvil);
    }
    if (l_nLawChaos != -1) {
        r_creature.LawfulChaotic = clff::ClampByte(l_nLawChaos);
    }

    // A string reference takes precedence over the literal SUBRACE text, which is read when
    // SUBRACESTRREF is missing or -1.
    const int32_t l_nSubraceStrRef = clff::IntValue(l_file, l_sSection, "SUBRACESTRREF", -1);
    const CTavString l_sSubrace =
        l_nSubraceStrRef == -1 ? clff::String(l_file, l_sSection, "SUBRACE") : GetTlkString(l_nSubraceStrRef);
    if (!r_creature.Subrace.IsEmpty()) {
        r_creature.Subrace = r_creature.Subrace + CTavString("; ");
    }
    r_creature.Subrace = r_creature.Subrace + l_sSubrace;

    const CTavString l_sNewRace = clff::String(l_file, l_sSection, "NEWRACE");
    if (!l_sNewRace.IsEmpty()) {
        const int32_t l_nRace = m_slRaceLabels.IndexOf(l_sNewRace);
        // Race is a byte. An index out of range is ignored and not clamped, because clamping would
        // silently pick a different race.
        if (l_nRace >= 0 && l_nRace <= 255) {
            r_creature.Race = static_cast<uint8_t>(l_nRace);
        }
    }

    // Raises hit points for levels whose hit die is smaller than the new one. Nothing is rolled
    // again; the gain is worked out from the difference between the dice, class by class. Without
    // NEWHD the hit points stay as they are.
    const int32_t l_nNewHitDie = clff::IntValue(l_file, l_sSection, "NEWHD", -1);
    if (l_nNewHitDie > 0) {
        double l_fExtra = 0.0;
        for (int32_t i = 0; i < MAX_NUMBER_OF_CLASSES; ++i) {
            const TQDClass& l_class = r_creature.GetClass(i);
            int32_t l_nHitDie = 0;
            if (l_class.m_nClassId >= 0) {
                m_pClassTable->GetINTEntry(l_class.m_nClassId, CTavString("HitDie"), l_nHitDie);
            }
            // Levels already raised by an earlier template count with that larger die. With a
            // class die of 6, an earlier template die of 10 and a new die of 12, the difference is
            // 2 and not 6, so the first gain is not paid twice.
            const int32_t l_nBase = std::max(l_nHitDie, l_nEarlierHitDie);
            if (l_nBase >= l_nNewHitDie) {
                continue;
            }
            const double l_fDiff = static_cast<double>(l_nNewHitDie) - l_nBase;
            const double l_fHalf = l_fDiff * 0.5;
            int32_t l_nPlayer = 0;
            if (i == 0 && l_class.m_nClassId >= 0 &&
                m_pClassTable->GetINTEntry(l_class.m_nClassId, CTavString("PlayerClass"), l_nPlayer) != 0 &&
                l_nPlayer != 0) {
                // When the first class is a player class, its first level gains the full
                // difference and later levels half of it each. Level 5 going from a die of 10 to
                // 12 gains 2 + 4 * 1 = 6.
                l_fExtra += l_fDiff + (l_class.m_nLevel - 1) * l_fHalf;
            } else {
                // Other classes gain half the difference for each level: five levels going from a
                // die of 4 to 7 give 5 * 1.5 = 7.5.
                l_fExtra += l_class.m_nLevel * l_fHalf;
            }
        }
        const double l_fWhole = std::floor(l_fExtra);
        // The sum is a multiple of one half, and a fraction of exactly 0.5 is not greater than
        // 0.5, so halves are dropped: 7.5 adds 7 hit points.
        const int32_t l_nExtra = static_cast<int32_t>(l_fWhole) + (l_fExtra - l_fWhole > 0.5 ? 1 : 0);
        r_creature.HitPoints = clff::ClampShort(r_creature.HitPoints + l_nExtra);
    }
    // Must follow the hit die step, so that the creature ends at its new full hit points.
    r_creature.CurrentHitPoints = r_creature.HitPoints;
    r_creature.NaturalAC = clff::ClampByte(r_creature.NaturalAC + clff::IntValue(l_file, l_sSection, "BONUSAC", 0));

    ApplyFileSpecialAbilities(l_file, l_sSection);
    ApplyFileSkills(l_file, l_sSection);
    ApplyFileFeats(l_file, l_sSection);
    ApplyFileCreatureWeapons(l_file, l_sSection);
    r_creature.m_lTemplates.push_back(static_cast<uint16_t>(l_nTemplate));
    return true;
}

// Reads one numbered switch, such as SPECIALABILITYEMPOWER2 for kind EMPOWER and entry 2. The
// value 1 alone means on; 0, 2 or -1 mean off. a_nDefault decides for a missing key.
uint8_t TCreatureListFiles::ReadFileSpecialAbilityFlags(const CResHelperINI& a_file, const CTavString& a_sSection,
                                                        const char* a_pKind, int32_t a_nEntry, int32_t a_nDefault)
{
    const CTavString l_sKey = CTavString("SPECIALABILITY") + a_pKind;
    return a_file.GetIntValue(a_sSection, clff::Numbered(l_sKey.CStr(), a_nEntry), a_nDefault) == 1 ? 1 : 0;
}

// Returns a single flag, not a combination: the first kind switched on in table order wins. An
// entry with both EMPOWER and STILL set gives 0x01.
uint8_t TCreatureListFiles::ReadFileMetaMagic(const CResHelperINI& a_file, const CTavString& a_sSection,
                                              int32_t a_nEntry)
{
    const struct {
        const char* m_pKind;
        uint8_t m_nFlag;
    } l_kinds[] = {{"EMPOWER", 0x01}, {"EXTEND", 0x02}, {"MAXIMIZE", 0x04},
                   {"QUICKEN", 0x08}, {"SILENT", 0x10}, {"STILL", 0x20}};
    for (const auto& l_kind : l_kinds) {
        if (ReadFileSpecialAbilityFlags(a_file, a_sSection, l_kind.m_pKind, a_nEntry, 0) != 0) {
            return l_kind.m_nFlag;
        }
    }
    return 0;
}

// Unlike the metamagic kinds, these flags combine. READIED is on unless the file turns it off, so
// an entry with none of the keys gives 0x01 and one with all three on gives 0x07.
uint8_t TCreatureListFiles::ReadFileSpellFlags(const CResHelperINI& a_file, const CTavString& a_sSection,
                                               int32_t a_nEntry)
{
    uint8_t l_nFlags = 0;
    if (ReadFileSpecialAbilityFlags(a_file, a_sSection, "READIED", a_nEntry, 1) != 0) {
        l_nFlags |= 0x01;
    }
    if (ReadFileSpecialAbilityFlags(a_file, a_sSection, "SPONTANEOUSLYCAST", a_nEntry, 0) != 0) {
        l_nFlags |= 0x02;
    }
    if (ReadFileSpecialAbilityFlags(a_file, a_sSection, "UNLIMITEDUSE", a_nEntry, 0) != 0) {
        l_nFlags |= 0x04;
    }
    return l_nFlags;
}

// Appends the file's abilities after those the creature has, without looking for duplicates.
void TCreatureListFiles::ApplyFileSpecialAbilities(const CResHelperINI& a_file, const CTavString& a_sSection)
{
    const int32_t l_nCount = clff::Count(a_file, a_sSection, "SPECIALABILITYCOUNT");
    for (int32_t n = 1; n <= l_nCount; ++n) {
        auto l_pAbility = std::make_unique<TQDSpecialAbility>();
        const CTavString l_sLabel =
            a_file.GetStringValue(a_sSection, clff::Numbered("SPECIALABILITYLABEL", n), CTavString());
        const int32_t l_nSpell = l_sLabel.IsEmpty() ? -1 : m_slSpellLabels.IndexOf(l_sLabel);
        // An empty or unknown label, or an index too large for 16 bits, is stored as 0xffff; the
        // entry is still added with its level and flags.
        l_pAbility->m_nSpellId = l_nSpell < 0 || l_nSpell > 0xffff ? 0xffff : static_cast<uint16_t>(l_nSpell);
        l_pAbility->m_nCasterLevel =
            clff::ClampByte(a_file.GetIntValue(a_sSection, clff::Numbered("SPECIALABILITYCASTERLEVEL", n), 1));
        l_pAbility->m_nMetaMagic = ReadFileMetaMagic(a_file, a_sSection, n);
        l_pAbility->m_nFlags = ReadFileSpellFlags(a_file, a_sSection, n);
        m_pCreature->m_lSpecialAbilities.push_back(std::move(l_pAbility));
    }
}

// Adds ranks to those the creature has; a missing SKILLRANK adds 1. A label listed twice adds both
// of its values, and an unknown label is skipped.
void TCreatureListFiles::ApplyFileSkills(const CResHelperINI& a_file, const CTavString& a_sSection)
{
    TQDCreature& r_creature = *m_pCreature;
    const int32_t l_nCount = clff::Count(a_file, a_sSection, "SKILLCOUNT");
    for (int32_t n = 1; n <= l_nCount; ++n) {
        const CTavString l_sLabel = a_file.GetStringValue(a_sSection, clff::Numbered("SKILLLABEL", n), CTavString());
        const int32_t l_nSkill = l_sLabel.IsEmpty() ? -1 : m_slSkillLabels.IndexOf(l_sLabel);
        if (l_nSkill < 0) {
            continue;
        }
        // The rank list may be shorter than the skill table, so it is filled up with zero ranks
        // before the skill is read and set.
        if (r_creature.m_lSkills.size() <= static_cast<size_t>(l_nSkill)) {
            r_creature.m_lSkills.resize(static_cast<size_t>(l_nSkill) + 1, 0);
        }
        const int32_t l_nAdd = std::clamp(a_file.GetIntValue(a_sSection, clff::Numbered("SKILLRANK", n), 1), -255, 255);
        r_creature.SetSkillRank(l_nSkill, clff::ClampByte(r_creature.GetSkillRank(l_nSkill) + l_nAdd));
    }
}

// m_slTemplateFeatLabels remembers each label added here. A label already in it is skipped, so
// naming a feat twice in a file adds it once.
void TCreatureListFiles::ApplyFileFeats(const CResHelperINI& a_file, const CTavString& a_sSection)
{
    const int32_t l_nCount = clff::Count(a_file, a_sSection, "FEATCOUNT");
    for (int32_t n = 1; n <= l_nCount; ++n) {
        const CTavString l_sLabel = a_file.GetStringValue(a_sSection, clff::Numbered("FEATLABEL", n), CTavString());
        const int32_t l_nFeat = l_sLabel.IsEmpty() ? -1 : m_slFeatLabels.IndexOf(l_sLabel);
        if (l_nFeat < 0 || l_nFeat > 0xffff || m_slTemplateFeatLabels.IndexOf(l_sLabel) >= 0) {
            continue;
        }
        m_slTemplateFeatLabels.Add(l_sLabel);
        m_pCreature->m_lFeats.push_back(std::make_unique<uint16_t>(static_cast<uint16_t>(l_nFeat)));
    }
}

// The order of steps matters. Items in the slots are loaded first, typed weapons are merged or
// placed, CLAW items take the slots still free, and CWALL then reaches old and new weapons alike.
// The hide follows, and saving comes last so that the new blueprints hold every merge.
void TCreatureListFiles::ApplyFileCreatureWeapons(const CResHelperINI& a_file, const CTavString& a_sSection)
{
    for (int32_t i = 0; i < 4; ++i) {
        std::unique_ptr<TQDItemTemplate> l_pLoaded;
        TQDItem* l_pItem = GetEquippedItemData(clff::kFirstWeaponSlot + i, l_pLoaded);
        // m_apLoadedWeapons takes ownership of a loaded blueprint so that the raw pointer stored
        // on the next line outlives this loop. Moving the unique_ptr does not move the item.
        m_apLoadedWeapons[i] = std::move(l_pLoaded);
        (i < 3 ? m_apCreatureWeapons[i] : m_pCreatureHide) = l_pItem;
    }
    for (const char* l_pKey : {"CWSLASH", "CWPIERCE", "CWSLASHPIERCE", "CWBLUDGEON"}) {
        AddTypedCreatureWeapon(clff::String(a_file, a_sSection, l_pKey));
    }
    for (const char* l_pKey : {"CLAW1", "CLAW2", "CLAW3"}) {
        AddCreatureWeapon(clff::String(a_file, a_sSection, l_pKey));
    }
    const CTavString l_sAll = clff::String(a_file, a_sSection, "CWALL");
    if (IsValidResRef(l_sAll)) {
        if (const std::unique_ptr<TQDItemTemplate> l_pSource = GetItemTemplateFromResRef(CResRef(l_sAll))) {
            for (int32_t i = 0; i < 3; ++i) {
                // A null pointer is an empty slot or an item that could not be loaded. The changed
                // mark is set when the merge really altered something, so untouched weapons keep
                // their blueprint.
                if (m_apCreatureWeapons[i] != nullptr && MergeItemProperties(m_apCreatureWeapons[i], l_pSource.get())) {
                    m_abWeaponChanged[i] = true;
                }
            }
        }
    }
    const CTavString l_sHide = clff::String(a_file, a_sSection, "CQUALITIES");
    if (IsValidResRef(l_sHide)) {
        std::unique_ptr<TQDItemTemplate> l_pSource = GetItemTemplateFromResRef(CResRef(l_sHide));
        if (l_pSource != nullptr) {
            if (!clff::SlotEmpty(*m_pCreature, clff::kHideSlot)) {
                // A hide whose blueprint cannot be loaded is left as it is.
                if (m_pCreatureHide != nullptr) {
                    MergeItemProperties(m_pCreatureHide, l_pSource.get());
                    m_abWeaponChanged[3] = true;
                }
            } else {
                PlaceCreatureItem(clff::kHideSlot, l_sHide, std::move(l_pSource));
            }
        }
    }
    if (m_pTemplate != nullptr) {
        SaveChangedCreatureWeapons();
    }
}

// Puts an item in slot 14 to 17 and registers its pointer for later merges. On a blueprint the
// slot stores the name and m_apLoadedWeapons owns the loaded item; on a placed creature the slot
// owns a new instance. The old slot entry is destroyed, so callers check that the slot is empty.
// Placing does not mark the item as changed: unless something is merged into it later, the slot
// refers to the blueprint the file named.
void TCreatureListFiles::PlaceCreatureItem(int32_t a_nSlot, const CTavString& a_sResRef,
                                           std::unique_ptr<TQDItemTemplate> a_pLoaded)
{
    const int32_t l_nIndex = a_nSlot - clff::kFirstWeaponSlot;
    auto l_pEntry = std::make_unique<QDInventoryObjectRef>();
    TQDItem* l_pItem = nullptr;
    if (m_pTemplate != nullptr) {
        l_pEntry->m_pResRef = std::make_unique<CResRef>(a_sResRef.LowerCase());
        // The pointer must be taken before the move on the next line, which leaves a_pLoaded null.
        l_pItem = a_pLoaded.get();
        m_apLoadedWeapons[l_nIndex] = std::move(a_pLoaded);
    } else {
        auto l_pInstance = a_pLoaded != nullptr ? std::make_unique<TQDItemInstance>(nullptr, a_pLoaded.get())
                                                : std::make_unique<TQDItemInstance>(static_cast<Scene*>(nullptr));
        l_pItem = l_pInstance.get();
        l_pEntry->m_pInstance = std::move(l_pInstance);
    }
    (l_nIndex < 3 ? m_apCreatureWeapons[l_nIndex] : m_pCreatureHide) = l_pItem;
    clff::EquipmentSlots(*m_pCreature)[static_cast<size_t>(a_nSlot)] = std::move(l_pEntry);
}

// Prefers merging to placing: the item goes into a weapon of the same type if there is one, else
// into the first empty weapon slot. With no match and no free slot, the creature stays as it is.
void TCreatureListFiles::AddTypedCreatureWeapon(const CTavString& a_sResRef)
{
    if (a_sResRef.IsEmpty()) {
        return;
    }
    std::unique_ptr<TQDItemTemplate> l_pSource = GetItemTemplateFromResRef(CResRef(a_sResRef.LowerCase()));
    if (l_pSource == nullptr) {
        return;
    }
    // Searches from the third weapon down and stops at the first match, so when weapons 0 and 2
    // share the type, weapon 2 alone receives the properties.
    for (int32_t l_nIndex = 2; l_nIndex >= 0; --l_nIndex) {
        TQDItem* l_pWeapon = m_apCreatureWeapons[l_nIndex];
        if (l_pWeapon != nullptr && IsSameWeaponType(*l_pWeapon, *l_pSource)) {
            MergeIntoMatchingWeapon(*l_pWeapon, *l_pSource, l_nIndex);
            return;
        }
    }
    for (int32_t l_nSlot = clff::kFirstWeaponSlot; l_nSlot < clff::kHideSlot; ++l_nSlot) {
        if (clff::SlotEmpty(*m_pCreature, l_nSlot)) {
            PlaceCreatureItem(l_nSlot, a_sResRef, std::move(l_pSource));
            return;
        }
    }
}

// Places without comparing types. Returns false for an empty name or when all three weapon slots
// are taken.
bool TCreatureListFiles::AddCreatureWeapon(const CTavString& a_sResRef)
{
    if (a_sResRef.IsEmpty()) {
        return false;
    }
    for (int32_t l_nSlot = clff::kFirstWeaponSlot; l_nSlot < clff::kHideSlot; ++l_nSlot) {
        if (clff::SlotEmpty(*m_pCreature, l_nSlot)) {
            // The result of loading is not checked: on a blueprint the name goes into the slot
            // even if the item cannot be loaded. Its pointer is then null, and the CWALL merge
            // passes over it.
            PlaceCreatureItem(l_nSlot, a_sResRef, GetItemTemplateFromResRef(CResRef(a_sResRef.LowerCase())));
            return true;
        }
    }
    return false;
}

bool TCreatureListFiles::MergeIntoMatchingWeapon(TQDItem& r_weapon, const TQDItem& a_source, int32_t a_nIndex)
{
    const bool l_bChanged = MergeItemProperties(&r_weapon, &a_source);
    if (l_bChanged && a_nIndex >= 0 && a_nIndex < 3) {
        m_abWeaponChanged[a_nIndex] = true;
    }
    return l_bChanged;
}

// Compares the weapon type of the base items, so two different base items can match. An unknown
// base item matches nothing.
bool TCreatureListFiles::IsSameWeaponType(const TQDItem& a_a, const TQDItem& a_b)
{
    const CQDBaseItem* l_pA = FindToolsetBaseItem(a_a.BaseItem);
    const CQDBaseItem* l_pB = FindToolsetBaseItem(a_b.BaseItem);
    return l_pA != nullptr && l_pB != nullptr && l_pA->m_nWeaponType == l_pB->m_nWeaponType;
}

// Brings the source's properties into the target and returns whether the target changed. A
// property the target lacks is copied; for one it has, the higher cost wins. Equal cost is no
// change, so merging the same item twice does not call for a new blueprint.
bool TCreatureListFiles::MergeItemProperties(TQDItem* r_pTarget, const TQDItem* a_pSource)
{
    if (r_pTarget == nullptr || a_pSource == nullptr || a_pSource->m_lProperties.empty()) {
        return false;
    }
    bool l_bChanged = false;
    // New properties wait here until the search is over, so source entries are compared with the
    // target's original ones and not with each other: two alike in the source are both added if
    // the target had none.
    std::vector<std::unique_ptr<QDItemPropertyDef>> l_added;
    for (const auto& l_pSource : a_pSource->m_lProperties) {
        if (l_pSource == nullptr) {
            continue;
        }
        QDItemPropertyDef* l_pMatch = nullptr;
        for (const auto& l_pTarget : r_pTarget->m_lProperties) {
            if (l_pTarget != nullptr && clff::SameProperty(*l_pTarget, *l_pSource)) {
                l_pMatch = l_pTarget.get();
                break;
            }
        }
        if (l_pMatch == nullptr) {
            l_added.push_back(std::make_unique<QDItemPropertyDef>(*l_pSource));
        } else if (ComparePropertyCost(*l_pSource, *l_pMatch) > 0.0f) {
            l_pMatch->CostValue = l_pSource->CostValue;
            l_bChanged = true;
        }
    }
    for (auto& l_pProperty : l_added) {
        r_pTarget->m_lProperties.push_back(std::move(l_pProperty));
        l_bChanged = true;
    }
    return l_bChanged;
}

// Returns a positive number when a_a costs more. Both cost values are looked up as rows in a_a's
// cost table and the Cost column is compared, not the row numbers: costs of 3.0 and 1.5 give 1.5.
// Without a table name the result is 0, which makes the merge keep the target's value.
float TCreatureListFiles::ComparePropertyCost(const QDItemPropertyDef& a_a, const QDItemPropertyDef& a_b)
{
    const CTavString l_sTable = m_pItemProperties->GetCostTableName(a_a.CostTable);
    if (l_sTable.IsEmpty()) {
        return 0.0f;
    }
    std::unique_ptr<C2DA> l_pTable = LoadToolset2DA(l_sTable);
    float l_fA = 0.0f;
    float l_fB = 0.0f;
    if (l_pTable->GetFLOATEntry(a_a.CostValue, CTavString("Cost"), l_fA) == 0) {
        l_fA = 0.0f;
    }
    if (l_pTable->GetFLOATEntry(a_b.CostValue, CTavString("Cost"), l_fB) == 0) {
        l_fB = 0.0f;
    }
    return l_fA - l_fB;
}

// Blueprints refer to items by name, so a merge done in memory has to be written to a file and the
// slot pointed at it. Slots that are unchanged, empty or without a loaded item are skipped.
void TCreatureListFiles::SaveChangedCreatureWeapons()
{
    if (m_pTemplate == nullptr) {
        return;
    }
    TInventoryList& r_slots = clff::EquipmentSlots(*m_pCreature);
    for (int32_t i = 0; i < 4; ++i) {
        QDInventoryObjectRef* l_pEntry = r_slots[static_cast<size_t>(clff::kFirstWeaponSlot + i)].get();
        if (!m_abWeaponChanged[i] || m_apLoadedWeapons[i] == nullptr || l_pEntry == nullptr ||
            l_pEntry->m_pResRef == nullptr) {
            continue;
        }
        const CTavString l_sNew = SaveAsNewItemBlueprint(*m_apLoadedWeapons[i], l_pEntry->m_pResRef->GetResRefStr());
        // When saving fails, the old name comes back and the slot goes on referring to the old
        // blueprint.
        l_pEntry->m_pResRef = std::make_unique<CResRef>(l_sNew.LowerCase());
    }
}

// Saves the changed item under a new name and returns the name the slot should use, which is the
// old one whenever no file could be written. The name is the free proposal, or what the user typed
// if asking is switched on.
CTavString TCreatureListFiles::SaveAsNewItemBlueprint(TQDItemTemplate& r_blueprint, const CTavString& a_sOldResRef)
{
    CResRef l_cProposal;
    if (g_pTavResMan == nullptr ||
        g_pTavResMan->GetNewResRef(CResRef(a_sOldResRef), clff::kItemResType, l_cProposal) == 0 ||
        l_cProposal.IsEmpty()) {
        // No unused name to offer: the old blueprint stays as it was and keeps being referred to.
        return a_sOldResRef;
    }
    CResRef l_cNew = l_cProposal;
    if (m_bAskForResRef) {
        QString l_sText = QString::fromLatin1(l_cProposal.GetResRefStr().CStr());
        if (qdv::forms::CPrompter::Current().AskText(
                nullptr, QStringLiteral("Enter ResRef"),
                QStringLiteral("A new was item created. Please enter a ResRef for it."), l_sText)) {
            // Only a valid resource name: "../x" becomes "x"; nothing valid keeps the proposal.
            const CResRef l_cTyped = MakeValidResRef(CTavString(l_sText.toLatin1().constData()), 0, CTavString());
            if (!l_cTyped.IsEmpty()) {
                l_cNew = l_cTyped;
            }
        }
    }
    const CTavString l_sFile = l_cNew.GetResRefStr() + CTavString(".UTI");
    // The proposal is known to be unused, so just a different, typed name can clash with an
    // existing blueprint.
    if (!(l_cNew == l_cProposal) && g_pTavResMan->Exists(l_cNew, clff::kItemResType, nullptr) != 0) {
        // An existing blueprint is replaced only when the user says so; else the free name serves.
        int32_t l_nFree = 1;
        bool l_bReplace = ConfirmResourceOverride(l_cNew, clff::kItemResType, true, false, l_nFree);
        // l_nFree starts at 1, so an accepted override is followed by the question below unless
        // the call has set it to 0.
        if (l_bReplace && l_nFree != 0) {
            const QString l_sQuestion =
                QStringLiteral("%1 already exists. Replace it?").arg(QString::fromLatin1(l_sFile.LowerCase().CStr()));
            l_bReplace = qdv::forms::CPrompter::Current().YesNo(nullptr, l_sQuestion, QStringLiteral("Enter ResRef"),
                                                                qdv::forms::Icon::kQuestion, qdv::forms::Answer::kNo);
        }
        if (!l_bReplace) {
            l_cNew = l_cProposal;
        }
    }
    const std::string l_sPath = GetWorkFolderFile(l_cNew.GetResRefStr() + CTavString(".UTI"));
    if (l_sPath.empty()) {
        return a_sOldResRef;
    }
    // Set before saving so that the file carries its own new name.
    r_blueprint.TemplateResRef = l_cNew;
    r_blueprint.SetResType(clff::kItemResType);
    if (r_blueprint.Save(CTavString(l_sPath.c_str())) == 0) {
        ReportBlueprintSaveFailure(nullptr, l_cNew, clff::kItemResType, true);
        return a_sOldResRef;
    }
    // The refresh comes before the palette step, because that step loads the new blueprint by
    // name.
    g_pTavResMan->UpdateResourceDirectory(CTavString("WORKTEMP:"));
    const CTavString l_sNew = l_cNew.GetResRefStr();
    AddItemBlueprintToPalette(l_sNew);
    return l_sNew;
}

// Loads the saved blueprint to learn its palette ID and passes a record of it to the palette
// frame. Without a main frame or palette frame nothing is updated.
void TCreatureListFiles::AddItemBlueprintToPalette(const CTavString& a_sResRef)
{
    if (a_sResRef.IsEmpty()) {
        return;
    }
    const CResRef l_cResRef(a_sResRef.LowerCase());
    TQDItemTemplate l_blueprint;
    l_blueprint.Load(l_cResRef.GetResRefStr(), kNoResType);
    TQDCustomPaletteDataStruct l_record;
    // Points at a local variable, so the record is valid during the update call below and no
    // longer than this method.
    l_record.ResRef = &l_cResRef;
    l_record.Node = nullptr;
    // Keeps the low byte of the ID: 0x105 would become 0x05.
    l_record.PaletteID = static_cast<uint8_t>(l_blueprint.m_nPaletteID & 0xFF);
    l_record.PaletteKind = clff::kItemPaletteKind;
    l_record.ResType = clff::kItemResType;
    l_record.Name = nullptr;
    if (frmFrame != nullptr && frmFrame->fraPalettes != nullptr) {
        frmFrame->fraPalettes->UpdateBlueprintNode(&l_record);
    }
}
