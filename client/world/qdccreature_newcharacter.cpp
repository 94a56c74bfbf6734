// Character files of characters made on this client: the file name of a character's names, the
// new character written into its vault, and an existing character file rewritten with new looks.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "clientapp/qdclientapp.h"
#include "clientfrontend/frontendpanels.h"
#include "clienthud/portraits.h"
#include "clientworld/qdccreature.h"
#include "gamerules/qdrace.h"
#include "gamerules/qdrules.h"
#include "tavbase/resgff.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavlocstring.h"
#include "tavbase/tavresman.h"

namespace qdccreature_newcharacter {

// Builds a GFF tree from a creature's statistics, sound set and appearance and writes it into a
// vault. SaveNewCharacter starts from an empty tree, while UpdateCharacterFile loads a copy of an
// existing file and replaces only names, texts, age, sounds, portrait and looks. Both get their
// file name from MakeCharacterFileName and finish in WriteIntoVault, which chooses the vault from
// the statistics. The writing helpers take the parent struct as an argument, so the same lists can
// be stored in more than one place of the tree. Saving and updating return 1 once the file is
// written and 0 on failure.
constexpr size_t kFileNameLength = 16;
// The vault names serve twice: put before a file name they form the path to write, and alone they
// name the directory to rescan.
constexpr const char* kLocalVault = "LOCALVAULT:";
constexpr const char* kDungeonMasterVault = "DMVAULT:";
// The vault as the play module panel's entry records it, a number rather than the directory name.
constexpr int32_t kLocalVaultKind = 0;
constexpr int32_t kDungeonMasterVaultKind = 2;

// Compared with the class in slot 0 to decide which class-dependent fields a new file gets.
constexpr uint8_t kClassCleric = 2;
constexpr uint8_t kClassDruid = 3;
constexpr uint8_t kClassSorcerer = 9;
constexpr uint8_t kClassWizard = 10;

// The Latin-1 letters a file name may keep besides a-z, 0-9, "'", "_" and "-".
constexpr unsigned char kAccentedLetters[] = {0xDF, 0xE9, 0xC9, 0xE8, 0xC8, 0xC7, 0xE7, 0xF9, 0xD9, 0xF1,
                                              0xD1, 0xE0, 0xC0, 0xC4, 0xE4, 0xDC, 0xFC, 0xD6, 0xF6};

// Expects a byte that is already lower case: an ASCII capital is refused here, so Filtered
// converts before asking. Spaces, dots, colons and slashes are refused too.
bool IsAllowedByte(unsigned char a_cByte)
{
    if ((a_cByte >= 'a' && a_cByte <= 'z') || (a_cByte >= '0' && a_cByte <= '9')) {
        return true;
    }
    if (a_cByte == '\'' || a_cByte == '_' || a_cByte == '-') {
        return true;
    }
    // Accented letters are not case-converted, so the table lists capitals and small letters
    // separately; 0xC9 and 0xE9 both pass and stay different bytes.
    return std::find(std::begin(kAccentedLetters), std::end(kAccentedLetters), a_cByte) != std::end(kAccentedLetters);
}

// The first bytes of the text, never splitting a double-byte character.
std::string CutTo(const std::string& a_sText, size_t a_nLength)
{
    // Past this point the text is longer than the limit, so the loop below can't index beyond its
    // end.
    if (a_sText.size() <= a_nLength) {
        return a_sText;
    }
    size_t l_nEnd = 0;
    while (l_nEnd < a_nLength) {
        const size_t l_nStep =
            TavIsDoubleByteMode() && IsDoubleByteLeadByte(static_cast<unsigned char>(a_sText[l_nEnd])) ? 2 : 1;
        // A character that would cross the limit is left out whole, so the result may be a byte
        // short. In double-byte mode, one plain letter followed by a two-byte character, cut to 2,
        // gives 1 byte, because 1 + 2 exceeds 2.
        if (l_nEnd + l_nStep > a_nLength) {
            break;
        }
        l_nEnd += l_nStep;
    }
    return a_sText.substr(0, l_nEnd);
}

// Lower case, without the bytes a file name may not hold; the two bytes of a double-byte
// character stay.
std::string Filtered(const std::string& a_sText)
{
    std::string l_sOut;
    for (size_t i = 0; i < a_sText.size(); ++i) {
        unsigned char l_cByte = static_cast<unsigned char>(a_sText[i]);
        // A pair is copied unchecked, since its second byte may look like a capital or a refused
        // character, and changing or dropping it would ruin the character. A lead byte at the very
        // end has no partner and goes through the single-byte test instead.
        if (TavIsDoubleByteMode() && IsDoubleByteLeadByte(l_cByte) && i + 1 < a_sText.size()) {
            l_sOut += a_sText.substr(i, 2);
            ++i;
            continue;
        }
        if (l_cByte >= 'A' && l_cByte <= 'Z') {
            l_cByte = static_cast<unsigned char>(l_cByte - 'A' + 'a');
        }
        if (IsAllowedByte(l_cByte)) {
            l_sOut += static_cast<char>(l_cByte);
        }
    }
    return l_sOut;
}

// A std::string can't be built from a null pointer, so a CTavString without a buffer becomes the
// empty string.
std::string Text(const CTavString& a_sText) { return a_sText.CStr() != nullptr ? a_sText.CStr() : ""; }

// The name and description fields are localized strings in the file, whereas the statistics give
// plain text; the text becomes the single entry, under id 0.
CTavLocString Localized(const CTavString& a_sText)
{
    CTavLocString l_sText;
    l_sText.AddString(0, a_sText);
    return l_sText;
}

// The race's adjustment of the ability (0 for a race outside the table).
int RaceAdjustment(uint16_t a_nRace, int a_nAbility)
{
    // Without loaded rules the adjustment is 0 as well, so the caller then stores the ability
    // unchanged.
    if (g_pRules == nullptr || a_nRace >= g_pRules->m_nNumRaces || g_pRules->m_lstRaces == nullptr) {
        return 0;
    }
    const CQDRace& r_race = g_pRules->m_lstRaces[a_nRace];
    switch (a_nAbility) {
    case CQDCCreatureStats::kStrength:
        return r_race.m_nSTRAdjust;
    case CQDCCreatureStats::kDexterity:
        return r_race.m_nDEXAdjust;
    case CQDCCreatureStats::kConstitution:
        return r_race.m_nCONAdjust;
    case CQDCCreatureStats::kIntelligence:
        return r_race.m_nINTAdjust;
    case CQDCCreatureStats::kWisdom:
        return r_race.m_nWISAdjust;
    // Charisma has no case of its own; any value not listed above also ends up here.
    default:
        return r_race.m_nCHAAdjust;
    }
}

// The format needs exactly one %s, as a_pText is the only argument passed on. Without a debug
// object the message is dropped.
void Log(const char* a_pFormat, const char* a_pText)
{
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        CTavString l_sLine;
        l_sLine.Format(a_pFormat, a_pText);
        g_pTavBase->m_pDebug->WriteToLogFile(l_sLine);
    }
}

// The vault a character of these statistics belongs in: a game master's is in the DM vault.
const char* VaultOf(const CQDCCreatureStats& a_stats)
{
    // Returns one of the two constants themselves, not a copy; WriteIntoVault relies on that when
    // it compares the pointer.
    return a_stats.m_bAllSkillsUsable != 0 ? kDungeonMasterVault : kLocalVault;
}

// The known spells of the class slot as lists "KnownList<level>", one per level that has any.
void WriteKnownLists(CResGFF& r_gff, const CResGFFStructRef& a_parent, const CQDCCreatureStats& a_stats)
{
    // Only class slot 0 is read. The level stays in the label, so skipping empty levels loses
    // nothing: spells at levels 0 and 2 alone give KnownList0 and KnownList2.
    for (uint8_t l_nLevel = 0; l_nLevel < CQDCCreatureStats::kSpellLevels; ++l_nLevel) {
        const uint16_t l_nCount = a_stats.GetNumKnownSpells(0, l_nLevel);
        if (l_nCount == 0) {
            continue;
        }
        char l_aLabel[CResGFF::kLabelLength + 1];
        std::snprintf(l_aLabel, sizeof(l_aLabel), "%s%d", "KnownList", l_nLevel);
        CResGFFListRef l_list;
        r_gff.AddList(&l_list, &a_parent, l_aLabel);
        for (uint16_t i = 0; i < l_nCount; ++i) {
            CResGFFStructRef l_entry;
            r_gff.AddListElement(&l_entry, &l_list, 0);
            r_gff.WriteFieldWORD(&l_entry, static_cast<uint16_t>(a_stats.GetKnownSpell(0, l_nLevel, static_cast<uint8_t>(i))),
                                 "Spell");
        }
    }
}

void WriteSkillsAndFeats(CResGFF& r_gff, const CResGFFStructRef& a_parent, const CQDCCreatureStats& a_stats)
{
    r_gff.WriteFieldWORD(&a_parent, a_stats.m_nSkillPoints, "SkillPoints");
    CResGFFListRef l_skills;
    r_gff.AddList(&l_skills, &a_parent, "SkillList");
    // Without rules the skill list is still written, but with no elements.
    const uint32_t l_nSkills = g_pRules != nullptr ? g_pRules->m_nNumSkills : 0;
    for (uint32_t i = 0; i < l_nSkills; ++i) {
        CResGFFStructRef l_skill;
        r_gff.AddListElement(&l_skill, &l_skills, 0);
        // An element carries no skill number, so its position identifies the skill. A skill beyond
        // the stored ranks therefore gets rank 0 rather than being left out, which would shift the
        // ones after it.
        const int8_t l_nRank = i < a_stats.m_anSkillRanks.size() ? a_stats.m_anSkillRanks[i] : 0;
        // The signed rank is stored as its byte pattern, so a rank of -1 would go out as 255.
        r_gff.WriteFieldBYTE(&l_skill, static_cast<uint8_t>(l_nRank), "Rank");
    }
    CResGFFListRef l_feats;
    r_gff.AddList(&l_feats, &a_parent, "FeatList");
    // Unlike the skills, feats are listed only when the character has them, and each element names
    // its feat by number.
    for (const uint16_t l_nFeat : a_stats.m_aFeats) {
        CResGFFStructRef l_feat;
        r_gff.AddListElement(&l_feat, &l_feats, 0);
        r_gff.WriteFieldWORD(&l_feat, l_nFeat, "Feat");
    }
}

// The body-part fields in the order the file keeps them, with the part each names.
struct BodyPartField {
    // The field label written to the file.
    const char* m_pLabel;
    // The index into CQDCAppearanceData::m_anBodyParts, which lets the file's order differ from
    // the array's.
    uint8_t m_nPart;
};
constexpr BodyPartField kBodyPartFields[] = {
    {"BodyPart_Neck", CQDCAppearanceData::kPartNeck},
    {"BodyPart_Torso", CQDCAppearanceData::kPartTorso},
    {"BodyPart_Belt", CQDCAppearanceData::kPartBelt},
    {"BodyPart_Pelvis", CQDCAppearanceData::kPartPelvis},
    {"BodyPart_LShoul", CQDCAppearanceData::kPartLeftShoulder},
    {"BodyPart_LBicep", CQDCAppearanceData::kPartLeftBicep},
    {"BodyPart_LFArm", CQDCAppearanceData::kPartLeftForearm},
    {"BodyPart_LHand", CQDCAppearanceData::kPartLeftHand},
    {"BodyPart_LThigh", CQDCAppearanceData::kPartLeftThigh},
    {"BodyPart_LShin", CQDCAppearanceData::kPartLeftShin},
    {"BodyPart_LFoot", CQDCAppearanceData::kPartLeftFoot},
    {"BodyPart_RShoul", CQDCAppearanceData::kPartRightShoulder},
    {"BodyPart_RBicep", CQDCAppearanceData::kPartRightBicep},
    {"BodyPart_RFArm", CQDCAppearanceData::kPartRightForearm},
    {"BodyPart_RHand", CQDCAppearanceData::kPartRightHand},
    {"BodyPart_RThigh", CQDCAppearanceData::kPartRightThigh},
    {"BodyPart_RShin", CQDCAppearanceData::kPartRightShin},
    {"ArmorPart_RFoot", CQDCAppearanceData::kPartRightFoot},
};

// Shared by saving and updating, so both store the portrait's resource name in the same form.
void WritePortrait(CResGFF& r_gff, const CResGFFStructRef& a_top, const CQDCCreatureStats& a_stats)
{
    r_gff.WriteFieldCResRef(&a_top, PortraitResRefForSize(a_stats.m_cPortrait, 0), "Portrait");
}

// The looks, which a new file and an updated one both carry.
void WriteLooks(CResGFF& r_gff, const CResGFFStructRef& a_top, const CQDCAppearanceData& a_looks)
{
    r_gff.WriteFieldBYTE(&a_top, a_looks.m_nSkinColor, "Color_Skin");
    r_gff.WriteFieldBYTE(&a_top, a_looks.m_nHairColor, "Color_Hair");
    r_gff.WriteFieldBYTE(&a_top, a_looks.m_nTattooColor1, "Color_Tattoo1");
    r_gff.WriteFieldBYTE(&a_top, a_looks.m_nTattooColor2, "Color_Tattoo2");
    r_gff.WriteFieldINT(&a_top, a_looks.m_nPhenotype, "Phenotype");
    r_gff.WriteFieldWORD(&a_top, a_looks.m_nAppearanceType, "Appearance_Type");
    r_gff.WriteFieldBYTE(&a_top, a_looks.m_nHead, "Appearance_Head");
    r_gff.WriteFieldDWORD(&a_top, a_looks.m_nTail, "Tail_New");
    r_gff.WriteFieldDWORD(&a_top, a_looks.m_nWings, "Wings_New");
    for (const BodyPartField& r_field : kBodyPartFields) {
        r_gff.WriteFieldBYTE(&a_top, a_looks.m_anBodyParts[r_field.m_nPart], r_field.m_pLabel);
    }
}

// Writes the file into the vault, rescans the vault and lists the character as the selection.
int WriteIntoVault(CResGFF& r_gff, const CQDCCreatureStats& a_stats, const CTavString& a_sFileName)
{
    const char* l_pVault = VaultOf(a_stats);
    // On failure neither the vault scan nor the panel is touched, so no entry is listed for a file
    // that was not written.
    if (r_gff.WriteGFFFile(CTavString(l_pVault) + a_sFileName, CQDCCreature::kCharacterFileType) == 0) {
        Log("Character file \"%s\" could not be written\n", a_sFileName.CStr());
        return 0;
    }
    // The rescan and the panel entry are follow-up steps: a missing resource manager, application
    // or panel skips them, and the result is still 1 because the file exists.
    if (g_pTavResMan != nullptr) {
        g_pTavResMan->UpdateResourceDirectory(CTavString(l_pVault));
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    if (CPanelPlayModule* l_pPanel = l_pApp != nullptr ? l_pApp->GetPlayModulePanel() : nullptr) {
        CPanelPlayModule::CharacterFile l_entry;
        l_entry.m_sName = a_stats.GetFirstName() + " " + a_stats.m_sLastName;
        l_entry.m_sFile = a_sFileName;
        // This compares addresses, not text, and works because VaultOf hands back the constant
        // itself.
        l_entry.m_nVault = l_pVault == kDungeonMasterVault ? kDungeonMasterVaultKind : kLocalVaultKind;
        l_pPanel->AddCharacterFile(l_entry);
    }
    return 1;
}

}  // namespace qdccreature_newcharacter

// Joins first and last name without a space, cuts to 16 bytes, filters, then adds a number while
// the resource manager already knows the name. The length counts bytes, not characters.
CTavString CQDCCreature::MakeCharacterFileName(const CTavString* a_pFirst, const CTavString* a_pSecond) const
{
    using namespace qdccreature_newcharacter;
    std::string l_sJoined;
    // One given name is enough to ignore the statistics; the other then counts as empty. With
    // neither given, the creature's own names are used, and without statistics the text is empty.
    if (a_pFirst != nullptr || a_pSecond != nullptr) {
        l_sJoined = (a_pFirst != nullptr ? Text(*a_pFirst) : "") + (a_pSecond != nullptr ? Text(*a_pSecond) : "");
    } else if (m_pStats != nullptr) {
        l_sJoined = Text(m_pStats->m_sFirstName) + Text(m_pStats->m_sLastName);
    }
    // Cutting comes before filtering, so refused bytes use up length and are not made up for. "Sir
    // Robin" and "of Camelot Hill" are cut to "Sir Robinof Came" and become "sirrobinofcame", 14
    // bytes.
    std::string l_sBase = Filtered(CutTo(l_sJoined, kFileNameLength));
    // A name that is empty or made up only of refused bytes, such as spaces, still needs a file
    // name; if "0" is taken, the next try is "01".
    if (l_sBase.empty()) {
        l_sBase = "0";
    }
    std::string l_sName = l_sBase;
    // Without a resource manager nothing can be looked up, and the base name is returned
    // unchecked.
    for (int n = 1; g_pTavResMan != nullptr &&
                    g_pTavResMan->Exists(CResRef(l_sName.c_str()), kCharacterFileType, nullptr) != 0;
         ++n) {
        const std::string l_sNumber = std::to_string(n);
        // The number goes on the base, not on the previous try, so "anna" is followed by "anna1"
        // and "anna2". The base gives way to keep the total within 16 bytes: "abcdefghijklmnop"
        // becomes "abcdefghijklmno1", and with 10 it becomes "abcdefghijklmn10".
        l_sName = CutTo(l_sBase, kFileNameLength - l_sNumber.size()) + l_sNumber;
    }
    return CTavString(l_sName.c_str());
}

// Writes a character with one class and one level record, both taken from class slot 0. The tree
// is completed in memory first, so a failure before WriteIntoVault leaves no file behind.
int CQDCCreature::SaveNewCharacter(const CResRef& a_cClothing)
{
    using namespace qdccreature_newcharacter;
    if (m_pStats == nullptr) {
        return 0;
    }
    const CQDCCreatureStatsFull& r_stats = *m_pStats;
    CResGFF l_gff;
    CResGFFStructRef l_top;
    // A GFF file type has four characters, so the blank in "BIC " belongs to it;
    // UpdateCharacterFile asks for the same type when it reads a character.
    if (l_gff.CreateGFFFile(&l_top, CTavString("BIC "), CTavString("V2.0")) == 0) {
        return 0;
    }
    l_gff.WriteFieldCTavLocString(&l_top, Localized(r_stats.m_sFirstName), "FirstName");
    l_gff.WriteFieldCTavLocString(&l_top, Localized(r_stats.m_sLastName), "LastName");
    l_gff.WriteFieldCTavLocString(&l_top, Localized(r_stats.GetDescription()), "Description");
    l_gff.WriteFieldDWORD(&l_top, m_nGold, "Gold");
    l_gff.WriteFieldCResRef(&l_top, r_stats.m_cConversation, "Conversation");
    l_gff.WriteFieldINT(&l_top, r_stats.m_nAge, "Age");
    l_gff.WriteFieldBYTE(&l_top, r_stats.m_nGender, "Gender");
    l_gff.WriteFieldBYTE(&l_top, static_cast<uint8_t>(r_stats.m_nRace), "Race");
    l_gff.WriteFieldCTavString(&l_top, r_stats.m_sSubRace, "Subrace");
    l_gff.WriteFieldBYTE(&l_top, r_stats.m_nStartingPackage, "StartingPackage");
    l_gff.WriteFieldCTavString(&l_top, r_stats.m_sDeity, "Deity");
    l_gff.WriteFieldSHORT(&l_top, r_stats.GetArmorClass(0), "ArmorClass");
    l_gff.WriteFieldBYTE(&l_top, r_stats.GetBaseAttackBonus(), "BaseAttackBonus");
    l_gff.WriteFieldCHAR(&l_top, r_stats.m_nReflexSave, "RefSaveThrow");
    l_gff.WriteFieldCHAR(&l_top, r_stats.m_nWillSave, "WillSaveThrow");
    l_gff.WriteFieldCHAR(&l_top, r_stats.m_nFortitudeSave, "FortSaveThrow");
    l_gff.WriteFieldBYTE(&l_top, r_stats.m_nLevelUpClass, "MClassLevUpIn");
    l_gff.WriteFieldWORD(&l_top, m_nSoundSet, "SoundSetFile");

    const uint8_t l_nClass = r_stats.GetClass(0);
    CResGFFListRef l_classes;
    l_gff.AddList(&l_classes, &l_top, "ClassList");
    CResGFFStructRef l_class;
    l_gff.AddListElement(&l_class, &l_classes, 0);
    l_gff.WriteFieldSHORT(&l_class, r_stats.GetClassLevel(0), "ClassLevel");
    l_gff.WriteFieldINT(&l_class, l_nClass, "Class");
    // School, domains, familiar and companion are written only for the classes tested here; for
    // other classes the fields are absent rather than zero.
    if (l_nClass == kClassWizard) {
        l_gff.WriteFieldBYTE(&l_class, r_stats.GetSchool(0), "School");
    }
    if (l_nClass == kClassCleric) {
        l_gff.WriteFieldBYTE(&l_class, r_stats.GetDomain1(0), "Domain1");
        l_gff.WriteFieldBYTE(&l_class, r_stats.GetDomain2(0), "Domain2");
    }
    WriteKnownLists(l_gff, l_class, r_stats);
    for (uint8_t l_nLevel = 0; l_nLevel < CQDCCreatureStats::kSpellLevels; ++l_nLevel) {
        // This counts the level's slots, and one element is written per slot in slot order, so the
        // element's position is the slot's number.
        const uint8_t l_nSlots = r_stats.GetNumMemorizedSpells(0, l_nLevel);
        if (l_nSlots == 0) {
            continue;
        }
        char l_aLabel[CResGFF::kLabelLength + 1];
        std::snprintf(l_aLabel, sizeof(l_aLabel), "%s%d", "MemorizedList", l_nLevel);
        CResGFFListRef l_list;
        l_gff.AddList(&l_list, &l_class, l_aLabel);
        for (uint8_t i = 0; i < l_nSlots; ++i) {
            CResGFFStructRef l_entry;
            l_gff.AddListElement(&l_entry, &l_list, 0);
            l_gff.WriteFieldWORD(&l_entry, static_cast<uint16_t>(r_stats.GetMemorizedSpell(0, l_nLevel, i)), "Spell");
        }
    }
    // Familiar and companion go into the top struct, not into the class's element as school and
    // domains do.
    if (l_nClass == kClassSorcerer || l_nClass == kClassWizard) {
        l_gff.WriteFieldINT(&l_top, r_stats.m_nFamiliarType, "FamiliarType");
        l_gff.WriteFieldCTavString(&l_top, r_stats.m_sFamiliarName, "FamiliarName");
    }
    if (l_nClass == kClassDruid) {
        l_gff.WriteFieldINT(&l_top, r_stats.m_nCompanionType, "CompanionType");
        l_gff.WriteFieldCTavString(&l_top, r_stats.m_sCompanionName, "CompanionName");
    }
    // Skills and feats are stored here for the whole character and again below for its one level;
    // the known spells are likewise stored under the class and under the level.
    WriteSkillsAndFeats(l_gff, l_top, r_stats);

    static constexpr const char* s_apAbilityLabels[] = {"Str", "Dex", "Con", "Int", "Wis", "Cha"};
    // Matches the labels by position, so the file's order of abilities does not depend on the
    // values of the constants. Both arrays must change together and hold at least kAbilities
    // entries.
    static constexpr int s_anAbilityOfLabel[] = {CQDCCreatureStats::kStrength,     CQDCCreatureStats::kDexterity,
                                                 CQDCCreatureStats::kConstitution, CQDCCreatureStats::kIntelligence,
                                                 CQDCCreatureStats::kWisdom,       CQDCCreatureStats::kCharisma};
    for (int i = 0; i < CQDCCreatureStats::kAbilities; ++i) {
        const int l_nAbility = s_anAbilityOfLabel[i];
        // The file gets the ability without the race's adjustment: 16 with an adjustment of 2 is
        // stored as 14, and 16 with -2 as 18.
        const int l_nBase = r_stats.m_anAbilities[l_nAbility] - RaceAdjustment(r_stats.m_nRace, l_nAbility);
        // Clamped before the cast because the field is one unsigned byte: 1 with an adjustment of
        // 2 gives -1, which would otherwise wrap to 255 and is stored as 0.
        l_gff.WriteFieldBYTE(&l_top, static_cast<uint8_t>(std::clamp(l_nBase, 0, 255)), s_apAbilityLabels[i]);
    }
    const int l_nMaxHitPoints = r_stats.GetMaxHitPoints();
    // Takes the difference between maximum and base hit points off the current ones. With 10
    // current, 8 base and 10 maximum, the field gets 10 + 8 - 10 = 8, while PregameCurrent keeps
    // the 10.
    l_gff.WriteFieldSHORT(
        &l_top, static_cast<int16_t>(r_stats.m_nPregameCurrentHitPoints + r_stats.m_nBaseHitPoints - l_nMaxHitPoints),
        "CurrentHitPoints");
    l_gff.WriteFieldSHORT(&l_top, r_stats.m_nBaseHitPoints, "HitPoints");
    l_gff.WriteFieldSHORT(&l_top, static_cast<int16_t>(l_nMaxHitPoints), "MaxHitPoints");
    l_gff.WriteFieldSHORT(&l_top, r_stats.m_nPregameCurrentHitPoints, "PregameCurrent");

    CResGFFListRef l_levels;
    l_gff.AddList(&l_levels, &l_top, "LvlStatList");
    CResGFFStructRef l_level;
    l_gff.AddListElement(&l_level, &l_levels, 0);
    l_gff.WriteFieldBYTE(&l_level, r_stats.GetHitDie(0, l_nClass), "LvlStatHitDie");
    l_gff.WriteFieldBYTE(&l_level, l_nClass, "LvlStatClass");
    l_gff.WriteFieldBYTE(&l_level, 0, "EpicLevel");
    WriteKnownLists(l_gff, l_level, r_stats);
    WriteSkillsAndFeats(l_gff, l_level, r_stats);

    l_gff.WriteFieldDWORD(&l_top, r_stats.m_nExperience, "Experience");
    WritePortrait(l_gff, l_top, r_stats);
    l_gff.WriteFieldBYTE(&l_top, r_stats.m_nGoodEvil, "GoodEvil");
    l_gff.WriteFieldBYTE(&l_top, r_stats.m_nLawfulChaotic, "LawfulChaotic");
    WriteLooks(l_gff, l_top, m_appearance);

    CResGFFListRef l_equipped;
    l_gff.AddList(&l_equipped, &l_top, "Equip_ItemList");
    CResGFFStructRef l_clothing;
    // The clothing's element is added with 2, where the other list elements in this function get
    // 0.
    l_gff.AddListElement(&l_clothing, &l_equipped, 2);
    l_gff.WriteFieldCResRef(&l_clothing, a_cClothing, "EquippedRes");
    CResGFFListRef l_items;
    l_gff.AddList(&l_items, &l_top, "ItemList");
    for (const CResRef& r_cItem : r_stats.m_acInventoryResources) {
        CResGFFStructRef l_item;
        l_gff.AddListElement(&l_item, &l_items, 0);
        l_gff.WriteFieldCResRef(&l_item, r_cItem, "InventoryRes");
    }
    // Called without names, so the file is named after the creature's own first and last name.
    return WriteIntoVault(l_gff, r_stats, MakeCharacterFileName());
}

// a_cFile names only the source to read; the result goes out under the name from
// MakeCharacterFileName. Whatever is not written below, such as classes, abilities, hit points,
// gold and items, stays as the source has it.
int CQDCCreature::UpdateCharacterFile(const CResRef& a_cFile)
{
    using namespace qdccreature_newcharacter;
    if (m_pStats == nullptr) {
        return 0;
    }
    const CQDCCreatureStatsFull& r_stats = *m_pStats;
    const CTavString l_sFileName = MakeCharacterFileName();
    CResGFF l_source(kCharacterFileType, "BIC ", a_cFile);
    CResGFFStructRef l_sourceTop;
    if (l_source.m_bLoaded == 0 || l_source.GetTopLevelStruct(&l_sourceTop) == 0) {
        Log("Character file \"%s\" could not be read\n", a_cFile.GetResRefStr().CStr());
        return 0;
    }
    // The copy is edited, not the resource the manager holds.
    std::vector<uint8_t> l_bytes;
    CResGFF l_gff;
    CResGFFStructRef l_top;
    // Saving the source to bytes and loading those into a second tree makes the copy. The order of
    // the tests matters: the bytes must exist before they are loaded, and the tree must be loaded
    // before its top struct is fetched.
    if (l_source.SaveToBuffer(l_bytes) == 0 || l_gff.LoadFromMemory(l_bytes.data(), l_bytes.size()) == 0 ||
        l_gff.GetTopLevelStruct(&l_top) == 0) {
        Log("Character file \"%s\" could not be read\n", a_cFile.GetResRefStr().CStr());
        return 0;
    }
    // The source is no longer needed once its bytes are copied, so its mapping is given up before
    // the new file is written.
    l_source.ReleaseMapped();
    // Set before the first write, because the loaded tree can already hold these labels, unlike
    // the empty one SaveNewCharacter fills.
    l_gff.m_bReplaceExisting = 1;
    l_gff.WriteFieldCTavLocString(&l_top, Localized(r_stats.m_sFirstName), "FirstName");
    l_gff.WriteFieldCTavLocString(&l_top, Localized(r_stats.m_sLastName), "LastName");
    l_gff.WriteFieldCTavLocString(&l_top, Localized(r_stats.GetDescription()), "Description");
    l_gff.WriteFieldCTavString(&l_top, r_stats.m_sSubRace, "Subrace");
    l_gff.WriteFieldCTavString(&l_top, r_stats.m_sDeity, "Deity");
    l_gff.WriteFieldINT(&l_top, r_stats.m_nAge, "Age");
    l_gff.WriteFieldWORD(&l_top, m_nSoundSet, "SoundSetFile");
    WritePortrait(l_gff, l_top, r_stats);
    WriteLooks(l_gff, l_top, m_appearance);
    // The vault follows from the creature's present statistics, not from where a_cFile was found.
    return WriteIntoVault(l_gff, r_stats, l_sFileName);
}
