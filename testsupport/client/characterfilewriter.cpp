/*
 * Turns a set of optional character values into the bytes of a GFF file of type BIC. An unset
 * value leaves no field behind, so a test can produce files with chosen fields missing, whereas a
 * list that is set but empty is still written as an empty list. CharacterFileWriterBytes creates
 * the top struct, fills it through small helpers built on WriteIf, hands each class to WriteClass,
 * and saves the result to a buffer at the end.
 */
#include "testsupport/characterfilewriter.h"

#include <cstdio>

#include "tavbase/resgff.h"
#include "tavbase/tavlocstring.h"

namespace qdv::test {

namespace {

void WriteTexts(CResGFF& r_gff, const CResGFFStructRef& a_struct, const char* a_pLabel,
                const std::vector<std::pair<int, std::string>>& a_texts)
{
    // No texts means no field at all, rather than a field holding an empty string.
    if (a_texts.empty()) {
        return;
    }
    CTavLocString l_sText;
    for (const auto& [r_nLanguage, r_sText] : a_texts) {
        // The text passes through c_str(), so it ends at its first null character.
        l_sText.AddString(r_nLanguage, CTavString(r_sText.c_str()));
    }
    r_gff.WriteFieldCTavLocString(&a_struct, l_sText, a_pLabel);
}

// The writer's type is left open so that each call can pass a lambda that already knows its
// struct, label and field type; it runs at most once, with the contained value.
template <typename T, typename W>
void WriteIf(const std::optional<T>& a_value, W a_write)
{
    if (a_value.has_value()) {
        a_write(*a_value);
    }
}

// Adds one element to the class list and fills it. The element has to be added first, because
// AddListElement sets up the struct reference that the field writes use.
void WriteClass(CResGFF& r_gff, const CResGFFListRef& a_list, const CharacterClass& a_class)
{
    CResGFFStructRef l_class;
    r_gff.AddListElement(&l_class, &a_list, 2);
    WriteIf(a_class.classId, [&](int32_t v) { r_gff.WriteFieldINT(&l_class, v, "Class"); });
    WriteIf(a_class.level, [&](int16_t v) { r_gff.WriteFieldSHORT(&l_class, v, "ClassLevel"); });
    WriteIf(a_class.school, [&](uint8_t v) { r_gff.WriteFieldBYTE(&l_class, v, "School"); });
    WriteIf(a_class.domain1, [&](uint8_t v) { r_gff.WriteFieldBYTE(&l_class, v, "Domain1"); });
    WriteIf(a_class.domain2, [&](uint8_t v) { r_gff.WriteFieldBYTE(&l_class, v, "Domain2"); });
    // Index 3 gives KnownList3 and MemorizedList3. The two are independent, so either can be
    // written without the other.
    for (int j = 0; j < 10; ++j) {
        // The longest label, MemorizedList9, needs 15 bytes with its terminator, so 24 are enough.
        char l_aLabel[24];
        if (a_class.known[j].has_value()) {
            std::snprintf(l_aLabel, sizeof(l_aLabel), "KnownList%d", j);
            CResGFFListRef l_list;
            r_gff.AddList(&l_list, &l_class, l_aLabel);
            for (uint16_t l_nSpell : *a_class.known[j]) {
                CResGFFStructRef l_entry;
                r_gff.AddListElement(&l_entry, &l_list, 3);
                r_gff.WriteFieldWORD(&l_entry, l_nSpell, "Spell");
            }
        }
        if (a_class.memorized[j].has_value()) {
            std::snprintf(l_aLabel, sizeof(l_aLabel), "MemorizedList%d", j);
            CResGFFListRef l_list;
            r_gff.AddList(&l_list, &l_class, l_aLabel);
            for (const CharacterMemorizedSpell& r_spell : *a_class.memorized[j]) {
                CResGFFStructRef l_entry;
                r_gff.AddListElement(&l_entry, &l_list, 3);
                // Memorized entries carry two bytes more than known ones: the domain mark and the
                // metamagic value.
                r_gff.WriteFieldWORD(&l_entry, r_spell.spell, "Spell");
                r_gff.WriteFieldBYTE(&l_entry, r_spell.domainSpell, "DomainSpell");
                r_gff.WriteFieldBYTE(&l_entry, r_spell.metaMagic, "SpellMetaMagic");
            }
        }
    }
}

}  // namespace

std::vector<uint8_t> CharacterFileWriterBytes(const CharacterFileContent& a_content)
{
    CResGFF l_gff;
    CResGFFStructRef l_top;
    // Has to come before all writes, since each field and list hangs from l_top directly or
    // through a parent. File type and version are four characters each, hence the trailing space
    // in the type.
    l_gff.CreateGFFFile(&l_top, CTavString("BIC "), CTavString("V3.2"));
    WriteTexts(l_gff, l_top, "FirstName", a_content.firstName);
    WriteTexts(l_gff, l_top, "LastName", a_content.lastName);
    WriteTexts(l_gff, l_top, "Description", a_content.description);
    // These lambdas tie a C++ type to the matching GFF field type. The width matters: a byte field
    // holds 0 to 255, while the char field used for the saving throws holds -128 to 127 and so
    // allows negative values.
    const auto l_byte = [&](const std::optional<uint8_t>& a_value, const char* a_pLabel) {
        WriteIf(a_value, [&](uint8_t v) { l_gff.WriteFieldBYTE(&l_top, v, a_pLabel); });
    };
    const auto l_short = [&](const std::optional<int16_t>& a_value, const char* a_pLabel) {
        WriteIf(a_value, [&](int16_t v) { l_gff.WriteFieldSHORT(&l_top, v, a_pLabel); });
    };
    const auto l_char = [&](const std::optional<int8_t>& a_value, const char* a_pLabel) {
        WriteIf(a_value, [&](int8_t v) { l_gff.WriteFieldCHAR(&l_top, v, a_pLabel); });
    };
    const auto l_string = [&](const std::optional<std::string>& a_value, const char* a_pLabel) {
        WriteIf(a_value,
                [&](const std::string& v) { l_gff.WriteFieldCTavString(&l_top, CTavString(v.c_str()), a_pLabel); });
    };
    WriteIf(a_content.age, [&](int32_t v) { l_gff.WriteFieldINT(&l_top, v, "Age"); });
    l_string(a_content.deity, "Deity");
    l_byte(a_content.gender, "Gender");
    l_byte(a_content.race, "Race");
    l_string(a_content.subrace, "Subrace");
    l_byte(a_content.startingPackage, "StartingPackage");
    l_short(a_content.armorClass, "ArmorClass");
    l_byte(a_content.levelUpClass, "MClassLevUpIn");
    if (a_content.classes.has_value()) {
        CResGFFListRef l_list;
        l_gff.AddList(&l_list, &l_top, "ClassList");
        for (const CharacterClass& r_class : *a_content.classes) {
            WriteClass(l_gff, l_list, r_class);
        }
    }
    // The six scores are written together or not at all. Their order in the array has to follow
    // the labels, so index 3 becomes Int.
    if (a_content.abilities.has_value()) {
        static constexpr const char* s_apLabels[6] = {"Str", "Dex", "Con", "Int", "Wis", "Cha"};
        for (int i = 0; i < 6; ++i) {
            l_gff.WriteFieldBYTE(&l_top, (*a_content.abilities)[i], s_apLabels[i]);
        }
    }
    l_short(a_content.hitPoints, "HitPoints");
    l_short(a_content.currentHitPoints, "CurrentHitPoints");
    l_short(a_content.maxHitPoints, "MaxHitPoints");
    l_short(a_content.pregameCurrent, "PregameCurrent");
    WriteIf(a_content.experience, [&](uint32_t v) { l_gff.WriteFieldDWORD(&l_top, v, "Experience"); });
    WriteIf(a_content.portraitId, [&](uint16_t v) { l_gff.WriteFieldWORD(&l_top, v, "PortraitId"); });
    // The portrait is stored as a resource reference, not as a string like Deity or Subrace.
    WriteIf(a_content.portrait,
            [&](const std::string& v) { l_gff.WriteFieldCResRef(&l_top, CResRef(v.c_str()), "Portrait"); });
    l_byte(a_content.goodEvil, "GoodEvil");
    l_byte(a_content.lawfulChaotic, "LawfulChaotic");
    l_char(a_content.reflexSave, "RefSaveThrow");
    l_char(a_content.willSave, "WillSaveThrow");
    l_char(a_content.fortitudeSave, "FortSaveThrow");
    if (a_content.skillRanks.has_value()) {
        CResGFFListRef l_list;
        l_gff.AddList(&l_list, &l_top, "SkillList");
        // An entry holds a rank and no skill number, so its position is what identifies the skill:
        // a rank for skill 2 needs entries for skills 0 and 1 before it.
        for (uint8_t l_nRank : *a_content.skillRanks) {
            CResGFFStructRef l_skill;
            l_gff.AddListElement(&l_skill, &l_list, 0);
            l_gff.WriteFieldBYTE(&l_skill, l_nRank, "Rank");
        }
    }
    if (a_content.feats.has_value()) {
        CResGFFListRef l_list;
        l_gff.AddList(&l_list, &l_top, "FeatList");
        // Feats are stored by number, so unlike the ranks above they need no placeholders for the
        // ones left out.
        for (uint16_t l_nFeat : *a_content.feats) {
            CResGFFStructRef l_feat;
            l_gff.AddListElement(&l_feat, &l_list, 1);
            l_gff.WriteFieldWORD(&l_feat, l_nFeat, "Feat");
        }
    }
    if (a_content.combatNumAttacks.has_value()) {
        CResGFFStructRef l_combat;
        // A single nested struct rather than a list; it exists just when the number of attacks is
        // set.
        l_gff.AddStruct(&l_combat, &l_top, "CombatInfo", 0xCAAA);
        l_gff.WriteFieldBYTE(&l_combat, *a_content.combatNumAttacks, "NumAttacks");
    }
    std::vector<uint8_t> l_bytes;
    l_gff.SaveToBuffer(l_bytes);
    return l_bytes;
}

}  // namespace qdv::test
