// Class level advancement: a creature gains levels the way its class package describes them.
// Every table named in a class or package row is loaded for one operation; a table or cell that
// does not read skips the step that needs it, and the level is still added.
#include <algorithm>
#include <memory>
#include <set>

#include "gamerules/qdbaseitem.h"
#include "qdtoolset/qdtcreaturelistfiles.h"
#include "qdtoolset/qdtftexp.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdtiteminstance.h"
#include "qdtoolset/tlkstrings.h"
#include "tavbase/resini.h"
#include "tavbase/twoda.h"

namespace qdtcreaturelevels_cpp {

constexpr int32_t kStrRefMaxLevel = 40553;
constexpr int32_t kStrRefTotalLevel = 83296;
// Applied twice in AddClassLevel: once to the class's own level and once to the sum of levels over
// the creature's class slots.
constexpr int32_t kLevelCap = 60;
// A creature holding this feat gets one more skill point per level before the first-level
// multiplier, and two general feats instead of one at total level 1.
constexpr int32_t kExtraFeat = 258;
constexpr int32_t kClassCleric = 2;
constexpr int32_t kLeftHandSlot = 5;
constexpr int32_t kLeftHandOnlyBaseItem = 15;
// Bits 0 to 13 of a base item's equipable mask are examined; an item with none of them set goes to
// the carried items.
constexpr int32_t kWornSlots = 14;
constexpr int32_t kSpellLevels = 10;
// Spell counts come from module tables: more than this per level is no real class.
constexpr int32_t kMaxSpellsPerLevel = 255;
// The prefix "class_" takes six of the sixteen characters a resource name may have, which leaves
// ten for the label.
constexpr int32_t kClassFileNameLength = 16 - 6;

// False means the cell did not read. Callers then use a default or skip the row and do not rely on
// r_nValue.
bool Int(const C2DA& a_table, int32_t a_nRow, const char* a_pColumn, int32_t& r_nValue)
{
    return a_table.GetINTEntry(a_nRow, CTavString(a_pColumn), r_nValue) != 0;
}

// An unreadable cell and a real zero become the same value, so this suits columns where both mean
// "nothing to add".
int32_t IntOrZero(const C2DA& a_table, int32_t a_nRow, const char* a_pColumn)
{
    int32_t l_nValue = 0;
    return Int(a_table, a_nRow, a_pColumn, l_nValue) ? l_nValue : 0;
}

bool Text(const C2DA& a_table, int32_t a_nRow, const char* a_pColumn, CTavString& r_sValue)
{
    return a_table.GetCTavStringEntry(a_nRow, CTavString(a_pColumn), r_sValue) != 0;
}

// The table the cell names, loaded; none when the cell does not read or the table does not load.
std::unique_ptr<C2DA> NamedTable(const C2DA& a_table, int32_t a_nRow, const char* a_pColumn)
{
    CTavString l_sName;
    // The package row is -1 when no package matches the class, so the negative check makes every
    // package table come back as none without a table read.
    if (a_nRow < 0 || !Text(a_table, a_nRow, a_pColumn, l_sName) || l_sName.IsEmpty()) {
        return nullptr;
    }
    std::unique_ptr<C2DA> l_pTable = LoadToolset2DA(l_sName);
    if (l_pTable == nullptr || l_pTable->m_bLoaded == 0) {
        return nullptr;
    }
    return l_pTable;
}

// Saturates instead of wrapping: an ability of 255 raised by one stays 255, where a plain cast
// would store 0.
uint8_t ClampByte(int32_t a_nValue)
{
    return static_cast<uint8_t>(std::clamp(a_nValue, 0, 255));
}

// Feats are stored as uint16_t. Without this range check a cell of 65536 would be cast to feat 0.
bool FeatId(int32_t a_nValue)
{
    return a_nValue >= 0 && a_nValue <= 0xffff;
}

// Letters, digits and underscores only: a label of a module's table becomes a resource name,
// never a path.
bool IsPlainName(const CTavString& a_sName)
{
    if (a_sName.IsEmpty()) {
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

// Pairs a key of the class file with the label of the creature script it fills.
struct ScriptKey {
    const char* m_pKey;
    const char* m_pLabel;
};

constexpr ScriptKey kScriptKeys[] = {
    {"ONBLOCKED", "ScriptOnBlocked"},
    {"ONHEARTBEAT", "ScriptHeartbeat"},
    {"ONNOTICE", "ScriptOnNotice"},
    {"ONSPELLCASTAT", "ScriptSpellAt"},
    {"ONMELEEATTACKED", "ScriptAttacked"},
    {"ONDAMAGED", "ScriptDamaged"},
    {"ONINVENTORYDISTURBED", "ScriptDisturbed"},
    {"ONENDCOMBATROUND", "ScriptEndRound"},
    {"ONDIALOGUE", "ScriptDialogue"},
    {"ONSPAWN", "ScriptSpawn"},
    {"ONRESTED", "ScriptRested"},
    {"ONDEATH", "ScriptDeath"},
    {"ONUSERDEFINED", "ScriptUserDefine"},
};

// Gives the position in kCreatureScriptLabels, which is also the index into m_aScripts, or -1 for
// a label not in that list.
int32_t ScriptIndex(const char* a_pLabel)
{
    for (int32_t i = 0; i < kCreatureScripts; ++i) {
        if (CTavString(kCreatureScriptLabels[i]) == a_pLabel) {
            return i;
        }
    }
    return -1;
}

// Checks neither range nor duplicates; callers test FeatId and HasFeat first.
void AddFeat(TQDCreature& r_creature, int32_t a_nFeat)
{
    r_creature.m_lFeats.push_back(std::make_unique<uint16_t>(static_cast<uint16_t>(a_nFeat)));
}

// Indexes m_aSpells directly, so a_nLevel must be from 0 to 9. Duplicates are accepted on purpose,
// because AddLevelSpells may enter the same spell several times to fill a prepared caster's slots.
void AddSpell(TQDClass& r_class, int32_t a_nLevel, int32_t a_nSpell)
{
    auto l_pSpell = std::make_unique<TQDSpell>();
    l_pSpell->m_nSpellId = static_cast<uint16_t>(a_nSpell);
    l_pSpell->m_nMetaMagic = 0;
    l_pSpell->m_nFlags = 1;
    r_class.m_aSpells[a_nLevel].push_back(std::move(l_pSpell));
}

}  // namespace qdtcreaturelevels_cpp

namespace cll = qdtcreaturelevels_cpp;

// Names the spell table column that holds a spell's level for the class. Classes 9 and 10 share
// one column, and a class without its own falls back to "Innate", so the result is never null.
const char* TCreatureListFiles::GetCasterColumn(int32_t a_nClass)
{
    switch (a_nClass) {
    case 1:
        return "Bard";
    case 2:
        return "Cleric";
    case 3:
        return "Druid";
    case 6:
        return "Paladin";
    case 7:
        return "Ranger";
    case 9:
    case 10:
        return "Wiz_Sorc";
    default:
        return "Innate";
    }
}

// Resolves the class name, claims the slot, checks requirements, fits the alignment, picks a
// package and then calls AddClassLevel once per level. a_nSlot counts from 1. Hit points are added
// to r_fHitPoints, not assigned, so the caller supplies the starting total. Zero means success,
// but also covers input rejected at the top; other values come from the requirement check or from
// a refused level.
int32_t TCreatureListFiles::AddClassLevels(const CTavString& a_sClassName, int32_t a_nLevels, float& r_fHitPoints,
                                           int32_t a_nSlot)
{
    using cll::Int;
    m_sMessages = CTavString();
    if (m_pCreature == nullptr || a_nLevels < 1 || a_nSlot < 1 || a_nSlot > MAX_NUMBER_OF_CLASSES ||
        a_sClassName.IsEmpty()) {
        return 0;
    }
    const int32_t l_nIndex = m_slClassNames.IndexOf(a_sClassName);
    if (l_nIndex < 0) {
        return 0;
    }
    const int32_t l_nClass = m_slClassNames.Object(l_nIndex);
    const CTavString l_sLabel = m_slClassLabels.Text(l_nIndex);
    TQDCreature& r_creature = *m_pCreature;
    TQDClass& r_entry = r_creature.GetClass(a_nSlot - 1);
    // Compared before m_nClassId is overwritten below. A slot that held another class starts again
    // from level 0, and the requirement check sees that level.
    const bool l_bNew = r_entry.m_nClassId != l_nClass;
    if (l_bNew) {
        r_entry.m_nLevel = 0;
    }
    r_entry.m_nClassId = l_nClass;
    const int32_t l_nFlags = CheckClassRequirements(l_nClass, r_entry.m_nLevel);
    if (l_nFlags != 0) {
        return l_nFlags;
    }
    // FitAlignmentToClass works on wider copies; they are written back, clamped to a byte, when it
    // returns true.
    int32_t l_nGoodEvil = r_creature.GoodEvil;
    int32_t l_nLawChaos = r_creature.LawfulChaotic;
    if (FitAlignmentToClass(l_nClass, l_nGoodEvil, true, l_nLawChaos)) {
        r_creature.GoodEvil = cll::ClampByte(l_nGoodEvil);
        r_creature.LawfulChaotic = cll::ClampByte(l_nLawChaos);
    }

    const CTavString l_sFileName = l_sLabel.Left(cll::kClassFileNameLength);
    // A label that cannot name a resource reads as a missing file: every key its default.
    std::unique_ptr<CResHelperINI> l_pFile;
    if (cll::IsPlainName(l_sFileName)) {
        l_pFile = std::make_unique<CResHelperINI>(CResRef((CTavString("class_") + l_sFileName).CStr()));
    }
    // The section uses the shortened name too: label "Shadowdancer" gives file "class_Shadowdanc"
    // and section "SHADOWDANC 1 Primary".
    const CTavString l_sSection = l_sFileName.UpperCase() + CTavString(" 1 Primary");

    const C2DA& l_packages = *m_pPackageTable;
    int32_t l_nPackage = -1;
    int32_t l_nPackageClass = 0;
    const int32_t l_nStarting = r_creature.StartingPackage;
    // The starting package counts when its row belongs to the class being raised. A creature
    // gaining levels in a second class usually fails this test, and then the first package row
    // with a matching ClassID is taken. If there is none, l_nPackage stays -1 and the
    // package-driven steps find no table.
    if (l_nStarting != 255 && l_nStarting >= 1 && Int(l_packages, l_nStarting, "ClassID", l_nPackageClass) &&
        l_nPackageClass == l_nClass) {
        l_nPackage = l_nStarting;
    } else {
        for (int32_t l_nRow = 0; l_nRow < l_packages.m_nNumRows; ++l_nRow) {
            if (Int(l_packages, l_nRow, "ClassID", l_nPackageClass) && l_nPackageClass == l_nClass) {
                l_nPackage = l_nRow;
                break;
            }
        }
    }
    const int32_t l_nHitDie = cll::IntOrZero(*m_pClassTable, l_nClass, "HitDie");
    // The mean roll of the die: a hit die of 8 gives 8 * 0.5 + 0.5 = 4.5.
    const float l_fAverage = static_cast<float>(l_nHitDie) * 0.5f + 0.5f;

    int32_t l_nRemaining = a_nLevels;
    int32_t l_nResult = 0;
    // First-level treatment belongs to a new class in slot 1. A new class in a later slot gains
    // its first level through the loop below, without the class's starting abilities, the
    // quadrupled skill points or the class scripts.
    if (a_nSlot == 1 && l_bNew) {
        // With no package the cast turns -1 into 255, the value the test above reads as "no
        // starting package".
        r_creature.StartingPackage = static_cast<uint8_t>(l_nPackage);
        l_nResult = AddClassLevel(r_entry, l_nPackage, true);
        if (l_nResult == 0) {
            --l_nRemaining;
            // A player class gets the full die on the first level, others the average: with a die
            // of 8, that is 8 against 4.5.
            r_fHitPoints += cll::IntOrZero(*m_pClassTable, l_nClass, "PlayerClass") != 0 ? static_cast<float>(l_nHitDie)
                                                                                         : l_fAverage;
            // Every script in the key list is assigned, even when the file or key is absent, so
            // scripts the creature had before do not survive.
            for (const cll::ScriptKey& l_key : cll::kScriptKeys) {
                const CTavString l_sScript =
                    l_pFile != nullptr ? l_pFile->GetStringValue(l_sSection, CTavString(l_key.m_pKey), CTavString())
                                       : CTavString();
                const int32_t l_nScript = cll::ScriptIndex(l_key.m_pLabel);
                if (l_nScript >= 0) {
                    r_creature.m_aScripts[l_nScript] = CResRef(l_sScript.LowerCase());
                }
            }
        }
    }
    // The first refused level ends the loop and its code is returned. Levels gained before it
    // stay, and hit points are added just for levels that succeeded.
    for (; l_nRemaining > 0; --l_nRemaining) {
        l_nResult = AddClassLevel(r_entry, l_nPackage, false);
        if (l_nResult != 0) {
            break;
        }
        r_fHitPoints += l_fAverage;
    }
    return l_nResult;
}

// Adds one level and runs the steps that depend on it. Abilities come first because AddLevelSkills
// derives its points from the intelligence score as it stands after this level's increase. Skills
// come before feats, so a kExtraFeat chosen on this level does not change this level's skill
// points.
int32_t TCreatureListFiles::AddClassLevel(TQDClass& r_class, int32_t a_nPackage, bool a_bFirstLevel)
{
    TQDCreature& r_creature = *m_pCreature;
    const int32_t l_nLevel = r_class.m_nLevel + 1;
    if (l_nLevel > cll::kLevelCap) {
        AddMessage(FormatTlkString(cll::kStrRefMaxLevel, cll::kLevelCap));
        return kLevelLimit;
    }
    // A MaxLevel that is zero or does not read sets no limit of its own; the general cap above
    // still holds.
    int32_t l_nMaxLevel = 0;
    if (cll::Int(*m_pClassTable, r_class.m_nClassId, "MaxLevel", l_nMaxLevel) && l_nMaxLevel != 0 &&
        l_nMaxLevel < l_nLevel) {
        AddMessage(FormatTlkString(cll::kStrRefMaxLevel, l_nMaxLevel));
        return kLevelLimit;
    }
    r_class.m_nLevel = static_cast<int16_t>(l_nLevel);
    if (r_creature.m_nCharacterLevelCount < 255) {
        ++r_creature.m_nCharacterLevelCount;
    }
    // The sum already includes the new level, since r_class is one of these entries: classes at 4
    // and 3, with the second raised, give 8. This total drives ability increases, general feats
    // and skill caps, while the class level selects bonus feats, granted feats, spells and
    // equipment.
    int32_t l_nTotal = 0;
    for (int32_t i = 0; i < MAX_NUMBER_OF_CLASSES; ++i) {
        l_nTotal += r_creature.GetClass(i).m_nLevel;
    }
    if (l_nTotal > cll::kLevelCap) {
        AddMessage(FormatTlkString(cll::kStrRefTotalLevel, cll::kLevelCap));
        return kLevelLimit;
    }
    const int32_t l_nClass = r_class.m_nClassId;
    ApplyLevelAbilities(l_nClass, l_nTotal, a_bFirstLevel, a_nPackage);
    AddLevelSkills(l_nClass, l_nLevel, a_bFirstLevel, a_nPackage, l_nTotal);
    AddLevelFeats(l_nClass, l_nLevel, a_nPackage, l_nTotal);
    AddLevelSpells(r_class, a_nPackage);
    AddPackageEquipment(a_nPackage, l_nLevel);
    return 0;
}

// On the first level the class row's scores replace the creature's, and a cell that does not read
// leaves that score alone. Later, one ability rises by one whenever the total level is a multiple
// of four.
void TCreatureListFiles::ApplyLevelAbilities(int32_t a_nClass, int32_t a_nTotalLevel, bool a_bFirstLevel,
                                             int32_t a_nPackage)
{
    TQDCreature& r_creature = *m_pCreature;
    // Holds a reference to the creature's own field, so writing r_nScore changes the creature
    // directly.
    struct Ability {
        const char* m_pName;
        uint8_t& r_nScore;
    };
    const Ability l_abilities[] = {{"Str", r_creature.Str}, {"Dex", r_creature.Dex}, {"Con", r_creature.Con},
                                   {"Wis", r_creature.Wis}, {"Int", r_creature.Int}, {"Cha", r_creature.Cha}};
    if (a_bFirstLevel) {
        for (const Ability& l_ability : l_abilities) {
            int32_t l_nScore = 0;
            if (cll::Int(*m_pClassTable, a_nClass, l_ability.m_pName, l_nScore)) {
                l_ability.r_nScore = cll::ClampByte(l_nScore);
            }
        }
        return;
    }
    if (a_nTotalLevel % 4 != 0) {
        return;
    }
    CTavString l_sName;
    int32_t l_nPackageClass = 0;
    // The package's choice is used if its row is above 0, belongs to this class and has a readable
    // Attribute. Otherwise the class's PrimaryAbil decides, and if that does not read either, no
    // ability rises.
    const bool l_bFromPackage = a_nPackage > 0 && cll::Int(*m_pPackageTable, a_nPackage, "ClassID", l_nPackageClass) &&
                                l_nPackageClass == a_nClass &&
                                cll::Text(*m_pPackageTable, a_nPackage, "Attribute", l_sName);
    if (!l_bFromPackage && !cll::Text(*m_pClassTable, a_nClass, "PrimaryAbil", l_sName)) {
        return;
    }
    for (const Ability& l_ability : l_abilities) {
        // The cell is compared with "STR", "DEX" and so on; a name that matches none raises
        // nothing.
        if (l_sName == CTavString(l_ability.m_pName).UpperCase().CStr()) {
            l_ability.r_nScore = cll::ClampByte(l_ability.r_nScore + 1);
        }
    }
}

// Spends the level's skill points by walking the package's preference table repeatedly. Class
// skills cost one point a rank and come first; other skills cost two. Points that cannot be spent
// are dropped, not saved for a later level.
void TCreatureListFiles::AddLevelSkills(int32_t a_nClass, int32_t /*a_nClassLevel*/, bool a_bFirstLevel,
                                        int32_t a_nPackage, int32_t a_nTotalLevel)
{
    using cll::Int;
    TQDCreature& r_creature = *m_pCreature;
    const std::unique_ptr<C2DA> l_pSkills = cll::NamedTable(*m_pClassTable, a_nClass, "SkillsTable");
    const std::unique_ptr<C2DA> l_pPrefs = cll::NamedTable(*m_pPackageTable, a_nPackage, "SkillPref2DA");
    if (l_pSkills == nullptr || l_pPrefs == nullptr) {
        return;
    }
    // IntAdjust below comes from these modifiers, so they must be loaded before the points are
    // computed.
    if (!m_bRaceModifiersLoaded) {
        LoadRaceModifiers(r_creature.Race);
    }
    // Base 2 with intelligence 14 and an adjustment of 2 gives 2 + (16 / 2 - 5) = 5 points, 6 with
    // the extra feat, and 24 on the first level.
    int32_t l_nPoints = cll::IntOrZero(*m_pClassTable, a_nClass, "SkillPointBase") +
                        ((r_creature.Int + m_raceModifiers.IntAdjust) / 2 - 5);
    // The minimum applies before the extra feat and the multiplier: base 2 with intelligence 3 and
    // no adjustment gives -2, raised to 1, so 4 on the first level.
    l_nPoints = std::max(l_nPoints, 1);
    if (r_creature.HasFeat(cll::kExtraFeat)) {
        ++l_nPoints;
    }
    if (a_bFirstLevel) {
        l_nPoints *= 4;
    }
    // Only available skills from readable rows enter these sets. A preferred skill that is in
    // neither set gets no ranks.
    std::set<int32_t> l_classSkills;
    std::set<int32_t> l_otherSkills;
    for (int32_t l_nRow = 0; l_nRow < l_pSkills->m_nNumRows; ++l_nRow) {
        int32_t l_nSkill = 0;
        int32_t l_nClassSkill = 0;
        if (Int(*l_pSkills, l_nRow, "SkillIndex", l_nSkill) && Int(*l_pSkills, l_nRow, "ClassSkill", l_nClassSkill) &&
            IsSkillAvailable(l_nSkill)) {
            (l_nClassSkill == 1 ? l_classSkills : l_otherSkills).insert(l_nSkill);
        }
    }
    // At total level 5 a class skill may reach rank 8 and another skill rank 2; at total level 1
    // the limits are 4 and 0.
    const int32_t l_nClassCap = a_nTotalLevel + 3;
    const int32_t l_nOtherCap = a_nTotalLevel / 2;
    bool l_bClassMode = true;
    // Each pass gives one rank per matching preference row, which spreads points instead of
    // filling one skill at a time. l_bRoom records whether a skill raised in this pass is still
    // below its cap. With 10 points, cap 4 and two class skills at 0, four passes bring both to 4
    // and leave 2 points for other skills.
    while (l_nPoints > 0) {
        bool l_bRoom = false;
        for (int32_t l_nRow = 0; l_nRow < l_pPrefs->m_nNumRows && l_nPoints >= 1; ++l_nRow) {
            int32_t l_nSkill = 0;
            if (!Int(*l_pPrefs, l_nRow, "SkillIndex", l_nSkill)) {
                continue;
            }
            const int32_t l_nRank = r_creature.GetSkillRank(l_nSkill);
            if (l_bClassMode) {
                if (l_classSkills.count(l_nSkill) != 0 && l_nRank < l_nClassCap && l_nRank < 255) {
                    r_creature.SetSkillRank(l_nSkill, static_cast<uint8_t>(l_nRank + 1));
                    --l_nPoints;
                    l_bRoom = l_bRoom || l_nRank + 1 < l_nClassCap;
                }
            } else if (l_otherSkills.count(l_nSkill) != 0 && l_nRank < l_nOtherCap && l_nPoints >= 2 && l_nRank < 255) {
                r_creature.SetSkillRank(l_nSkill, static_cast<uint8_t>(l_nRank + 1));
                l_nPoints -= 2;
                l_bRoom = l_bRoom || l_nRank + 1 < l_nOtherCap;
            }
        }
        // When no raised class skill has room left, the loop changes to other skills and does not
        // change back. That mode ends when a pass leaves no room or fewer than the two points a
        // rank costs, so the loop cannot spin without progress.
        if (l_bClassMode) {
            l_bClassMode = l_bRoom;
        } else if (!l_bRoom || l_nPoints <= 1) {
            break;
        }
    }
}

// Counts the free choices, adds a cleric's domain feats, adds the feats the class grants at this
// level, then spends the choices along the package's preference table. Domain feats do not need
// the feat tables, so they are added even if those are missing.
void TCreatureListFiles::AddLevelFeats(int32_t a_nClass, int32_t a_nClassLevel, int32_t a_nPackage,
                                       int32_t a_nTotalLevel)
{
    using cll::Int;
    TQDCreature& r_creature = *m_pCreature;
    // Total level 1 gives one choice, or two with the extra feat; levels 3, 6, 9 and so on give
    // one more.
    int32_t l_nGeneral = 0;
    if (a_nTotalLevel == 1) {
        l_nGeneral = r_creature.HasFeat(cll::kExtraFeat) ? 2 : 1;
    }
    if (a_nTotalLevel % 3 == 0) {
        ++l_nGeneral;
    }
    int32_t l_nBonus = 0;
    if (const std::unique_ptr<C2DA> l_pBonus = cll::NamedTable(*m_pClassTable, a_nClass, "BonusFeatsTable")) {
        // Rows count from 0, so class level 1 reads row 0. A negative count is set to zero because
        // it would otherwise cancel general choices in the sum tested below.
        if (!Int(*l_pBonus, a_nClassLevel - 1, "Bonus", l_nBonus) || l_nBonus < 0) {
            l_nBonus = 0;
        }
    }
    // Runs on every cleric level, not just the first; the HasFeat test keeps a domain feat from
    // being added twice.
    if (a_nClass == cll::kClassCleric && a_nPackage >= 0) {
        std::unique_ptr<C2DA> l_pDomains = LoadToolset2DA(CTavString("Domains"));
        if (l_pDomains != nullptr && l_pDomains->m_bLoaded != 0) {
            for (const char* l_pColumn : {"Domain1", "Domain2"}) {
                int32_t l_nDomain = 0;
                int32_t l_nFeat = 0;
                if (Int(*m_pPackageTable, a_nPackage, l_pColumn, l_nDomain) &&
                    Int(*l_pDomains, l_nDomain, "GrantedFeat", l_nFeat) && cll::FeatId(l_nFeat) &&
                    !r_creature.HasFeat(static_cast<uint16_t>(l_nFeat))) {
                    cll::AddFeat(r_creature, l_nFeat);
                }
            }
        }
    }
    m_nMaxSpellLevel = -2;
    const std::unique_ptr<C2DA> l_pClassFeats = cll::NamedTable(*m_pClassTable, a_nClass, "FeatsTable");
    const std::unique_ptr<C2DA> l_pPrefs = cll::NamedTable(*m_pPackageTable, a_nPackage, "FeatPref2DA");
    if (l_pClassFeats == nullptr || l_pPrefs == nullptr) {
        return;
    }
    std::set<int32_t> l_generalList;
    std::set<int32_t> l_bonusList;
    for (int32_t l_nRow = 0; l_nRow < l_pClassFeats->m_nNumRows; ++l_nRow) {
        int32_t l_nFeat = 0;
        int32_t l_nList = 0;
        int32_t l_nGranted = 0;
        if (!Int(*l_pClassFeats, l_nRow, "FeatIndex", l_nFeat) || !Int(*l_pClassFeats, l_nRow, "List", l_nList) ||
            !Int(*l_pClassFeats, l_nRow, "GrantedOnLevel", l_nGranted) || !cll::FeatId(l_nFeat)) {
            continue;
        }
        // List 0 is open to general choices, 2 to bonus choices and 1 to both. List 3 feats are
        // granted at their stated level and use up no choice.
        if (l_nList == 0 || l_nList == 1) {
            l_generalList.insert(l_nFeat);
        }
        if (l_nList == 1 || l_nList == 2) {
            l_bonusList.insert(l_nFeat);
        }
        if (l_nList == 3 && l_nGranted == a_nClassLevel && !r_creature.HasFeat(static_cast<uint16_t>(l_nFeat))) {
            // A granted feat replaces the feat whose SUCCESSOR cell names it, so the creature
            // keeps the later one. The erase invalidates the iterator, hence the break straight
            // after it.
            for (auto l_it = r_creature.m_lFeats.begin(); l_it != r_creature.m_lFeats.end(); ++l_it) {
                int32_t l_nSuccessor = 0;
                if (*l_it != nullptr && Int(*m_pFeatTable, **l_it, "SUCCESSOR", l_nSuccessor) &&
                    l_nSuccessor == l_nFeat) {
                    r_creature.m_lFeats.erase(l_it);
                    break;
                }
            }
            cll::AddFeat(r_creature, l_nFeat);
        }
    }
    if (l_nGeneral + l_nBonus <= 0) {
        return;
    }
    std::set<int32_t> l_addedAsSuccessors;
    // One pass in preference order: a row skipped because its feat could not be taken yet is not
    // looked at again on this level.
    for (int32_t l_nRow = 0; l_nRow < l_pPrefs->m_nNumRows; ++l_nRow) {
        int32_t l_nFeat = 0;
        if (!Int(*l_pPrefs, l_nRow, "FEATINDEX", l_nFeat) || !cll::FeatId(l_nFeat) ||
            r_creature.HasFeat(static_cast<uint16_t>(l_nFeat))) {
            continue;
        }
        // Bonus choices are spent first, and while any remain a feat on just the general list is
        // passed over. With one of each, the first acceptable bonus feat takes the bonus choice
        // and general feats are considered from the next row on.
        const bool l_bEligible = l_nBonus > 0     ? l_bonusList.count(l_nFeat) != 0
                                 : l_nGeneral > 0 ? l_generalList.count(l_nFeat) != 0
                                                  : false;
        int32_t l_nReplaced = -1;
        if (!l_bEligible || !CanTakeFeat(l_nFeat, l_nReplaced)) {
            continue;
        }
        if (l_nReplaced >= 0 && static_cast<size_t>(l_nReplaced) < r_creature.m_lFeats.size()) {
            const auto l_it = r_creature.m_lFeats.begin() + l_nReplaced;
            // A feat that itself came in as a replacement during this call is kept. If B replaces
            // A and C then follows B on the same level, A is gone but both B and C remain.
            if (*l_it != nullptr && l_addedAsSuccessors.count(**l_it) == 0) {
                r_creature.m_lFeats.erase(l_it);
            }
            l_addedAsSuccessors.insert(l_nFeat);
        }
        cll::AddFeat(r_creature, l_nFeat);
        // If the last bonus choice goes and no general one exists, the loop runs on, but every
        // further row fails the eligibility test.
        if (l_nBonus > 0) {
            --l_nBonus;
        } else if (--l_nGeneral <= 0) {
            break;
        }
    }
}

// Tops up each spell level to the count the class tables give for the level just reached. Spells
// already in a list count towards it, so running this on each level adds the difference alone. A
// class without a gain table gets no spells.
void TCreatureListFiles::AddLevelSpells(TQDClass& r_class, int32_t a_nPackage)
{
    using cll::Int;
    const int32_t l_nClass = r_class.m_nClassId;
    const int32_t l_nModifier = GetSpellAbilityModifier(l_nClass);
    const char* const l_pCasterColumn = GetCasterColumn(l_nClass);
    const std::unique_ptr<C2DA> l_pGain = cll::NamedTable(*m_pClassTable, l_nClass, "SpellGainTable");
    if (l_pGain == nullptr) {
        return;
    }
    const std::unique_ptr<C2DA> l_pKnown = cll::NamedTable(*m_pClassTable, l_nClass, "SpellKnownTable");
    // A class with a known-spells table takes its counts from there and holds each spell once.
    // Other classes take their counts from the gain table and may hold a spell several times.
    const bool l_bSpontaneous = l_pKnown != nullptr;
    const C2DA& l_counts = l_bSpontaneous ? *l_pKnown : *l_pGain;
    const int32_t l_nRow = r_class.m_nLevel - 1;
    const std::unique_ptr<C2DA> l_pPrefs = cll::NamedTable(*m_pPackageTable, a_nPackage, "SpellPref2DA");
    // -1 means no domain. Both stay -1 when the domain table does not load, which keeps l_pDomains
    // from being dereferenced as null further down.
    int32_t l_anDomains[2] = {-1, -1};
    std::unique_ptr<C2DA> l_pDomains = LoadToolset2DA(CTavString("Domains"));
    if (l_pDomains != nullptr && l_pDomains->m_bLoaded != 0) {
        if (!Int(*m_pPackageTable, a_nPackage, "Domain1", l_anDomains[0])) {
            l_anDomains[0] = -1;
        }
        if (!Int(*m_pPackageTable, a_nPackage, "Domain2", l_anDomains[1])) {
            l_anDomains[1] = -1;
        }
    }
    // The spell's level in the caster's column must equal the level being filled, so a lower-level
    // spell does not take a higher slot.
    auto l_accepts = [this, l_pCasterColumn](int32_t a_nSpell, int32_t a_nLevel) {
        int32_t l_nLevel = 0;
        return a_nSpell >= 0 && a_nSpell <= 0xffff && Int(*m_pSpellTable, a_nSpell, l_pCasterColumn, l_nLevel) &&
               l_nLevel == a_nLevel && IsSpellAvailable(a_nSpell);
    };
    for (int32_t l_nLevel = 0; l_nLevel < cll::kSpellLevels; ++l_nLevel) {
        CTavString l_sColumn;
        l_sColumn.Format("SpellLevel%d", l_nLevel);
        int32_t l_nGained = 0;
        if (l_pGain->GetINTEntry(l_nRow, l_sColumn, l_nGained) == 0) {
            continue;
        }
        const int32_t l_nBonus = GetBonusSpellCount(l_nLevel, l_nModifier);
        // A readable gain of zero still counts as access to the level if the ability modifier
        // gives bonus spells.
        if (l_nGained == 0 && l_nBonus == 0) {
            continue;
        }
        int32_t l_nCount = 0;
        if (l_counts.GetINTEntry(l_nRow, l_sColumn, l_nCount) == 0) {
            // Unlike an unreadable gain cell, which skips one level, an unreadable count cell ends
            // the work for all higher levels too.
            break;
        }
        if (!l_bSpontaneous) {
            l_nCount += l_nBonus;
        }
        TQDSpellList& r_list = r_class.m_aSpells[l_nLevel];
        // With a gain of 2, a bonus of 1 and one spell already listed, a prepared caster needs 3 -
        // 1 = 2 more.
        int32_t l_nNeeded = std::min(l_nCount, cll::kMaxSpellsPerLevel) - static_cast<int32_t>(r_list.size());
        if (l_nNeeded <= 0 || l_pPrefs == nullptr) {
            continue;
        }
        // At most one domain spell is added per level, and it uses one of the needed places. The
        // second domain is tried when the first has no readable entry, not when the first one's
        // spell is already present or unavailable.
        if (l_anDomains[0] >= 0 || l_anDomains[1] >= 0) {
            CTavString l_sLevel;
            l_sLevel.Format("Level_%d", l_nLevel);
            int32_t l_nSpell = -1;
            if (l_anDomains[0] < 0 || l_pDomains->GetINTEntry(l_anDomains[0], l_sLevel, l_nSpell) == 0) {
                if (l_anDomains[1] < 0 || l_pDomains->GetINTEntry(l_anDomains[1], l_sLevel, l_nSpell) == 0) {
                    l_nSpell = -1;
                }
            }
            if (l_nSpell >= 0 && l_nSpell <= 0xffff &&
                r_class.FindSpell(static_cast<uint16_t>(l_nSpell), l_nLevel) == nullptr && IsSpellAvailable(l_nSpell)) {
                cll::AddSpell(r_class, l_nLevel, l_nSpell);
                --l_nNeeded;
            }
        }
        // Pass 0 adds preferred spells not yet in the list; later passes repeat them until the
        // slots are full. Five places and two fitting spells A and B, neither yet listed, give A
        // B, A B, A.
        for (int32_t l_nPass = 0; l_nNeeded > 0; ++l_nPass) {
            int32_t l_nAdded = 0;
            for (int32_t l_nPref = 0; l_nPref < l_pPrefs->m_nNumRows && l_nNeeded > 0; ++l_nPref) {
                int32_t l_nSpell = 0;
                if (!Int(*l_pPrefs, l_nPref, "SpellIndex", l_nSpell) || !l_accepts(l_nSpell, l_nLevel)) {
                    continue;
                }
                if ((l_nPass == 0 || l_bSpontaneous) &&
                    r_class.FindSpell(static_cast<uint16_t>(l_nSpell), l_nLevel) != nullptr) {
                    continue;
                }
                cll::AddSpell(r_class, l_nLevel, l_nSpell);
                --l_nNeeded;
                ++l_nAdded;
            }
            // Pass 0 may add nothing because every fitting spell is already listed, so a prepared
            // caster still gets pass 1. A later pass that adds nothing proves no preference fits,
            // and stopping there prevents an endless loop.
            if (l_bSpontaneous || (l_nPass > 0 && l_nAdded == 0)) {
                break;
            }
        }
    }
}

// Hands out the package's items when a class reaches its own level 1, which includes the first
// level of a second class. Each item goes to its first possible slot if that is empty, otherwise
// to the carried items.
void TCreatureListFiles::AddPackageEquipment(int32_t a_nPackage, int32_t a_nClassLevel)
{
    if (a_nClassLevel != 1) {
        return;
    }
    const std::unique_ptr<C2DA> l_pEquipment = cll::NamedTable(*m_pPackageTable, a_nPackage, "Equip2DA");
    if (l_pEquipment == nullptr) {
        return;
    }
    TQDCreature& r_creature = *m_pCreature;
    if (r_creature.m_lEquipped == nullptr) {
        r_creature.m_lEquipped = std::make_unique<TInventoryList>();
    }
    TInventoryList& r_equipped = *r_creature.m_lEquipped;
    for (int32_t l_nRow = 0; l_nRow < l_pEquipment->m_nNumRows; ++l_nRow) {
        CTavString l_sResRef;
        if (!cll::Text(*l_pEquipment, l_nRow, "Label", l_sResRef) || l_sResRef.IsEmpty()) {
            continue;
        }
        const CResRef l_cResRef(l_sResRef.LowerCase());
        std::unique_ptr<TQDItemTemplate> l_pItem = GetItemTemplateFromResRef(l_cResRef);
        if (l_pItem == nullptr) {
            continue;
        }
        const CQDBaseItem* l_pBase = FindToolsetBaseItem(l_pItem->BaseItem);
        // An item of an unknown base type has no slots and is therefore carried.
        const uint32_t l_nSlots = l_pBase != nullptr ? l_pBase->m_nEquipableSlots : 0;
        int32_t l_nSlot = -1;
        // Just the lowest set bit is considered. A mask with bits 4 and 5 set selects slot 4, and
        // if that is taken the item is carried without trying slot 5.
        for (int32_t l_nBit = 0; l_nBit < cll::kWornSlots; ++l_nBit) {
            if ((l_nSlots & (1u << l_nBit)) != 0) {
                // A left-hand-only item of this kind is carried, not held.
                if (!(l_nBit == cll::kLeftHandSlot && l_pItem->BaseItem == cll::kLeftHandOnlyBaseItem)) {
                    l_nSlot = l_nBit;
                }
                break;
            }
        }
        // The list can be shorter than the slot number, so it grows before the slot is indexed.
        if (l_nSlot >= 0 && static_cast<size_t>(l_nSlot) >= r_equipped.size()) {
            r_equipped.resize(static_cast<size_t>(l_nSlot) + 1);
        }
        const bool l_bEquip = l_nSlot >= 0 && r_equipped[static_cast<size_t>(l_nSlot)] == nullptr;
        // When m_pTemplate is set, the creature refers to items by resource name; otherwise it
        // receives item instances built from the loaded item template.
        if (m_pTemplate != nullptr) {
            auto l_pName = std::make_unique<CResRef>(l_cResRef);
            if (l_bEquip) {
                auto l_pEntry = std::make_unique<QDInventoryObjectRef>();
                l_pEntry->m_pResRef = std::move(l_pName);
                r_equipped[static_cast<size_t>(l_nSlot)] = std::move(l_pEntry);
            } else {
                r_creature.AddItemTemplate(l_pName);
            }
        } else {
            auto l_pInstance = std::make_unique<TQDItemInstance>(nullptr, l_pItem.get());
            if (l_bEquip) {
                auto l_pEntry = std::make_unique<QDInventoryObjectRef>();
                l_pEntry->m_pInstance = std::move(l_pInstance);
                r_equipped[static_cast<size_t>(l_nSlot)] = std::move(l_pEntry);
            } else {
                r_creature.AddItemInstance(l_pInstance);
            }
        }
    }
}
