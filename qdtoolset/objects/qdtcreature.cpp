/*
 * Holds a creature's data and its blueprint: copying, comparing, reading and writing GFF fields,
 * and deriving hit points, attack bonus and challenge rating. Rule numbers come from cached 2DA
 * tables, so the results depend on which tables are loaded. ReadGFF fills the fields in an order
 * later steps rely on: appearance before body parts, and ability scores, feats and classes before
 * the hit points. WriteGFF mirrors it with the newer field names. TQDCreatureTemplate wraps both
 * with inventory, palette number and comment.
 */
#include "qdtoolset/qdtcreature.h"

#include <cassert>
#include <cmath>
#include <algorithm>
#include <cstring>

#include "qdtoolset/portraits.h"
#include "qdtoolset/qdtcreaturelistfiles.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdttwodimarrays.h"
#include "qdtoolset/qtext.h"
#include "tavbase/resgff.h"
#include "tavbase/twoda.h"

// Entry i is the field name of m_aScripts[i]. ReadGFF and WriteGFF both go through this table, so
// a change of order moves scripts to other slots when existing files are read.
const char* const kCreatureScriptLabels[kCreatureScripts] = {
    "ScriptHeartbeat", "ScriptOnNotice", "ScriptSpellAt", "ScriptAttacked", "ScriptDamaged",
    "ScriptDisturbed", "ScriptEndRound", "ScriptDialogue", "ScriptSpawn",   "ScriptRested",
    "ScriptDeath",     "ScriptUserDefine", "ScriptOnBlocked"};

// Entry i names the field of m_pBodyParts[i]. The table is one shorter than the array, so the
// array's last byte has no field here; the head is kept apart in AppearanceHead. The spellings are
// the stored field names, and a changed one would no longer find existing values.
const char* const kCreatureBodyPartLabels[kCreatureBodyParts - 1] = {
    "ArmorPart_RFoot", "BodyPart_LFoot",  "BodyPart_RShin",  "BodyPart_LShin",  "BodyPart_LThigh", "BodyPart_RThigh",
    "BodyPart_Pelvis", "BodyPart_Torso",  "BodyPart_Belt",   "BodyPart_Neck",   "BodyPart_RFArm",  "BodyPart_LFArm",
    "BodyPart_RBicep", "BodyPart_LBicep", "BodyPart_RShoul", "BodyPart_LShoul", "BodyPart_RHand",  "BodyPart_LHand"};

namespace qdtcreature_cpp {

const char* const kColorLabels[kCreatureColors] = {"Color_Skin", "Color_Hair", "Color_Tattoo1", "Color_Tattoo2"};
// The feat that gives one extra hit point per level in ComputeHitPoints.
constexpr uint16_t kToughnessFeat = 40;

// Whether the read worked is not reported. The callers here test the text for empty or compare it
// with a known word, so they need no separate error.
CTavString CellText(const C2DA& a_table, int32_t a_nRow, const char* a_pColumn)
{
    CTavString l_sValue;
    a_table.GetCTavStringEntry(a_nRow, CTavString(a_pColumn), l_sValue);
    return l_sValue;
}

// A cell that is missing or holds no number gives a_nDefault, so rule sums simply go on without
// it.
int32_t CellInt(const C2DA& a_table, int32_t a_nRow, const char* a_pColumn, int32_t a_nDefault = 0)
{
    int32_t l_nValue = 0;
    return a_table.GetINTEntry(a_nRow, CTavString(a_pColumn), l_nValue) ? l_nValue : a_nDefault;
}

// The language texts are edited in: the talk table's, or the one the preferences choose.
int32_t EditingTextLanguage()
{
    return g_pQDTOptions != nullptr && g_pQDTOptions->UseDefault == 0 ? g_pQDTOptions->LanguageID : GetTextLanguage();
}

CTavString LocalText(const CTavLocString& a_sText)
{
    CTavString l_sText;
    a_sText.GetString(EditingTextLanguage(), l_sText, 0, 1);
    return l_sText;
}

// A field that older files store as a localized string and newer ones as plain text.
CTavString ReadTextOrLocalized(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct, const char* a_pLabel)
{
    int32_t l_bFound = 0;
    // The stored type decides how the field is read. A localized string is reduced to its text in
    // the editing language, so its other languages are gone once the creature is saved as plain
    // text.
    if (a_pGFF->GetFieldType(a_pStruct, a_pLabel, 0) == CResGFF::FIELD_CTAVLOCSTRING) {
        return LocalText(a_pGFF->ReadFieldCTavLocString(a_pStruct, a_pLabel, &l_bFound));
    }
    return a_pGFF->ReadFieldCTavString(a_pStruct, a_pLabel, &l_bFound);
}

// The first "creaturespeed" row from 1 whose "2DAName" is the appearance's "MOVERATE"; 0 when none.
int32_t WalkRateOfAppearance(uint16_t a_nAppearance)
{
    const C2DA& l_speeds = CachedTable(TTwoDimArrays::CreatureSpeed);
    const CTavString l_sMoveRate = CellText(CachedTable(TTwoDimArrays::Appearance), a_nAppearance, "MOVERATE");
    for (int32_t l_nRow = 1; l_nRow < l_speeds.m_nNumRows; ++l_nRow) {
        if (CellText(l_speeds, l_nRow, "2DAName") == l_sMoveRate) {
            return l_nRow;
        }
    }
    return 0;
}

}  // namespace qdtcreature_cpp


bool TQDSpecialAbility::IsEqual(const TQDSpecialAbility& a_other) const
{
    return m_nSpellId == a_other.m_nSpellId && m_nMetaMagic == a_other.m_nMetaMagic && m_nFlags == a_other.m_nFlags &&
           m_nCasterLevel == a_other.m_nCasterLevel;
}

// Returns the slot to its unused state. A class id of -1 marks a free slot, and the level sums,
// attack bonus and WriteGFF all skip such slots.
void TQDClass::Clear()
{
    m_nClassId = -1;
    m_nLevel = 0;
    for (TQDSpellList& l_list : m_aSpells) {
        l_list.clear();
    }
}

void TQDClass::CopyFrom(const TQDClass& a_other)
{
    // Clear below would empty the source as well if an object were copied onto itself.
    if (&a_other == this) {
        return;
    }
    Clear();
    m_nClassId = a_other.m_nClassId;
    m_nLevel = a_other.m_nLevel;
    for (int32_t l_nLevel = 0; l_nLevel < kSpellLevelLists; ++l_nLevel) {
        for (const auto& l_pSpell : a_other.m_aSpells[l_nLevel]) {
            // The lists own their spells, so each one is copied into a new object and the two
            // classes share nothing afterwards.
            m_aSpells[l_nLevel].push_back(std::make_unique<TQDSpell>(*l_pSpell));
        }
    }
}

// Spell lists are compared entry by entry, so the same spells in another order count as a
// difference.
bool TQDClass::IsEqual(const TQDClass& a_other) const
{
    if (m_nClassId != a_other.m_nClassId || m_nLevel != a_other.m_nLevel) {
        return false;
    }
    for (int32_t l_nLevel = 0; l_nLevel < kSpellLevelLists; ++l_nLevel) {
        const TQDSpellList& l_mine = m_aSpells[l_nLevel];
        const TQDSpellList& l_theirs = a_other.m_aSpells[l_nLevel];
        if (l_mine.size() != l_theirs.size()) {
            return false;
        }
        for (size_t i = 0; i < l_mine.size(); ++i) {
            if (l_mine[i]->m_nSpellId != l_theirs[i]->m_nSpellId || l_mine[i]->m_nMetaMagic != l_theirs[i]->m_nMetaMagic ||
                l_mine[i]->m_nFlags != l_theirs[i]->m_nFlags) {
                return false;
            }
        }
    }
    return true;
}

// Returns the first entry with this spell id at the given level, whatever its metamagic. The list
// keeps ownership, so the pointer is good only until the spell is removed or the class is cleared.
TQDSpell* TQDClass::FindSpell(uint16_t a_nSpellId, int32_t a_nLevel) const
{
    // Levels 0..10 are searched; the lists beyond 9 are never filled.
    if (a_nLevel < 0 || a_nLevel > 10) {
        return nullptr;
    }
    for (const auto& l_pSpell : m_aSpells[a_nLevel]) {
        if (l_pSpell->m_nSpellId == a_nSpellId) {
            return l_pSpell.get();
        }
    }
    return nullptr;
}

// Each two points of score change the modifier by one, with 10 and 11 giving 0. A score of 15
// gives 15 / 2 - 5 = 2, and 8 gives -1.
int32_t GetAbilityModifier(int32_t a_nScore)
{
    return a_nScore / 2 - 5;
}

// Fills in the base saves and the racial ability adjustments. Class ids, class levels and race
// must already be set in r_modifiers, as MakeModifiers does. Saves of several classes are added
// up, and each sum is kept as one byte.
void ComputeBaseSavingThrows(TQDClassModifiers& r_modifiers)
{
    const C2DA& l_classes = CachedTable(TTwoDimArrays::Classes);
    int32_t l_nFort = 0;
    int32_t l_nReflex = 0;
    int32_t l_nWill = 0;
    for (int32_t i = 0; i < MAX_NUMBER_OF_CLASSES; ++i) {
        if (r_modifiers.m_aClassId[i] < 0) {
            continue;
        }
        const CTavString l_sTable = qdtcreature_cpp::CellText(l_classes, r_modifiers.m_aClassId[i], "SavingThrowTable");
        // A table the cache does not hold (a failed load) contributes nothing.
        const C2DA* l_pTable = l_sTable.IsEmpty() || TwoDimArrays == nullptr ? nullptr
                                                                              : TwoDimArrays->GetSavingThrowTable(l_sTable);
        if (l_pTable == nullptr) {
            continue;
        }
        // Save tables have one row per level starting at row 0, so level 5 reads row 4.
        const int32_t l_nRow = static_cast<int32_t>(r_modifiers.m_aClassLevel[i]) - 1;
        int32_t l_nValue = 0;
        // A value is added only after a successful read. l_nValue is shared by the three reads, so
        // adding it regardless could count an earlier save again.
        if (l_pTable->GetINTEntry(l_nRow, CTavString("FortSave"), l_nValue)) {
            l_nFort += l_nValue;
        }
        if (l_pTable->GetINTEntry(l_nRow, CTavString("RefSave"), l_nValue)) {
            l_nReflex += l_nValue;
        }
        if (l_pTable->GetINTEntry(l_nRow, CTavString("WillSave"), l_nValue)) {
            l_nWill += l_nValue;
        }
    }
    r_modifiers.m_nBaseFort = static_cast<uint8_t>(l_nFort);
    r_modifiers.m_nBaseReflex = static_cast<uint8_t>(l_nReflex);
    r_modifiers.m_nBaseWill = static_cast<uint8_t>(l_nWill);
    const C2DA& l_races = CachedTable(TTwoDimArrays::RacialTypes);
    const int32_t l_nRace = r_modifiers.m_nRace;
    // A race without a usable cell gets an adjustment of 0.
    r_modifiers.StrAdjust = qdtcreature_cpp::CellInt(l_races, l_nRace, "StrAdjust");
    r_modifiers.DexAdjust = qdtcreature_cpp::CellInt(l_races, l_nRace, "DexAdjust");
    r_modifiers.ConAdjust = qdtcreature_cpp::CellInt(l_races, l_nRace, "ConAdjust");
    r_modifiers.IntAdjust = qdtcreature_cpp::CellInt(l_races, l_nRace, "IntAdjust");
    r_modifiers.WisAdjust = qdtcreature_cpp::CellInt(l_races, l_nRace, "WisAdjust");
    r_modifiers.ChaAdjust = qdtcreature_cpp::CellInt(l_races, l_nRace, "ChaAdjust");
}

// The result starts at 0, so an empty list and templates without a new hit die both give 0, which
// leaves the class hit dice unchanged in the challenge rating.
int32_t GetLargestTemplateNewHitDie(const std::vector<uint16_t>& a_templates)
{
    if (a_templates.empty()) {
        return 0;
    }
    // The rules object over no creature answers from the template files.
    const TCreatureListFiles l_rules(nullptr, nullptr);
    int32_t l_nLargest = 0;
    for (uint16_t l_nTemplate : a_templates) {
        l_nLargest = std::max(l_nLargest, l_rules.GetTemplateNewHitDie(l_nTemplate));
    }
    return l_nLargest;
}

TQDCreature::TQDCreature(bool a_bInstance) : TQDContainer(TQDContainer::kCreature, a_bInstance)
{
    // One zero rank per skill. The count is held at 0 or above because a negative number cast to
    // size_t would ask for an enormous list. SkillCount has to be known by now: with 0 there are
    // no slots, and SetSkillRank has nowhere to store a rank.
    m_lSkills.assign(static_cast<size_t>(std::max<int32_t>(SkillCount, 0)), 0);
}

TQDCreature::~TQDCreature() = default;

// A deep copy: body parts, colors, feats, abilities and spells are all duplicated. How much of the
// inventory comes along depends on whether the two sides are templates or placed instances.
void TQDCreature::CopyFrom(const TQDCreature& a_other)
{
    // Needed because the feat and ability lists are emptied before they are refilled from the
    // source.
    if (&a_other == this) {
        return;
    }
    TQDObject::CopyFrom(a_other);
    FirstName = a_other.FirstName;
    LastName = a_other.LastName;
    Race = a_other.Race;
    Phenotype = a_other.Phenotype;
    Gender = a_other.Gender;
    AppearanceType = a_other.AppearanceType;
    PortraitId = a_other.PortraitId;
    Portrait = a_other.Portrait;
    Conversation = a_other.Conversation;
    IsPC = a_other.IsPC;
    FactionID = a_other.FactionID;
    GoodEvil = a_other.GoodEvil;
    LawfulChaotic = a_other.LawfulChaotic;
    Disarmable = a_other.Disarmable;
    Subrace = a_other.Subrace;
    Deity = a_other.Deity;
    SoundSetFile = a_other.SoundSetFile;
    Plot = a_other.Plot;
    IsImmortal = a_other.IsImmortal;
    Interruptable = a_other.Interruptable;
    NoPermDeath = a_other.NoPermDeath;
    BodyBag = a_other.BodyBag;
    Lootable = a_other.Lootable;
    DecayTime = a_other.DecayTime;
    StartingPackage = a_other.StartingPackage;
    m_nPartCount = a_other.m_nPartCount;
    if (m_nPartCount > 0) {
        // The new array starts as zeros, so a source with a part count but no array still gives a
        // valid one here. This keeps the rule that a count above 0 comes with an array.
        m_pBodyParts = std::make_unique<uint8_t[]>(kCreatureBodyParts);
        if (a_other.m_pBodyParts != nullptr) {
            std::memcpy(m_pBodyParts.get(), a_other.m_pBodyParts.get(), kCreatureBodyParts);
        }
    } else {
        m_pBodyParts.reset();
    }
    if (a_other.m_pColors != nullptr) {
        m_pColors = std::make_unique<uint8_t[]>(kCreatureColors);
        std::memcpy(m_pColors.get(), a_other.m_pColors.get(), kCreatureColors);
    } else {
        m_pColors.reset();
    }
    AppearanceHead = a_other.AppearanceHead;
    Wings = a_other.Wings;
    Tail = a_other.Tail;
    Str = a_other.Str;
    Dex = a_other.Dex;
    Con = a_other.Con;
    Int = a_other.Int;
    Wis = a_other.Wis;
    Cha = a_other.Cha;
    WalkRate = a_other.WalkRate;
    HitPoints = a_other.HitPoints;
    CurrentHitPoints = a_other.CurrentHitPoints;
    MaxHitPoints = a_other.MaxHitPoints;
    NaturalAC = a_other.NaturalAC;
    m_nCharacterLevelCount = a_other.m_nCharacterLevelCount;
    RefBonus = a_other.RefBonus;
    WillBonus = a_other.WillBonus;
    FortBonus = a_other.FortBonus;
    ChallengeRating = a_other.ChallengeRating;
    CRAdjust = a_other.CRAdjust;
    PerceptionRange = a_other.PerceptionRange;
    for (int32_t i = 0; i < kCreatureScripts; ++i) {
        m_aScripts[i] = a_other.m_aScripts[i];
    }
    for (int32_t i = 0; i < MAX_NUMBER_OF_CLASSES; ++i) {
        m_aClasses[i].CopyFrom(a_other.m_aClasses[i]);
    }
    ClearFeats();
    for (const auto& l_pFeat : a_other.m_lFeats) {
        m_lFeats.push_back(std::make_unique<uint16_t>(*l_pFeat));
    }
    m_lTemplates = a_other.m_lTemplates;
    ClearSpecialAbilities();
    for (const auto& l_pAbility : a_other.m_lSpecialAbilities) {
        m_lSpecialAbilities.push_back(std::make_unique<TQDSpecialAbility>(*l_pAbility));
    }
    m_lSkills = a_other.m_lSkills;
    const TQDContainer& l_theirs = a_other;
    // Two templates or two instances copy the container as a whole. An instance made from a
    // template instead takes over the random list and builds its own items through
    // CopyFromTemplate. In the remaining case, an instance copied onto a template, the container
    // content stays as it was.
    if (GetType() == l_theirs.GetType() && IsInstance() == l_theirs.IsInstance()) {
        TQDContainer::CopyFrom(l_theirs);
    } else if (GetType() == l_theirs.GetType() && IsInstance() && !l_theirs.IsInstance()) {
        CopyRandomListFrom(l_theirs);
        CopyFromTemplate(l_theirs);
    }
    // TQDObject::CopyFrom leaves the script variables out, so they are copied here.
    if (a_other.m_pVarTable != nullptr && m_pVarTable != nullptr) {
        m_pVarTable->CopyFrom(*a_other.m_pVarTable);
    }
}

// Compares the creature's own data without items and equipment, which IsEqual adds. The cheap
// scalar fields come first, so most differing creatures are told apart before the lists are
// walked.
bool TQDCreature::IsEqualData(const TQDCreature& a_other) const
{
    if (!TQDObject::IsEqual(a_other)) {
        return false;
    }
    const bool l_bScalars =
        FirstName == a_other.FirstName && LastName == a_other.LastName && Race == a_other.Race &&
        Phenotype == a_other.Phenotype && Gender == a_other.Gender && AppearanceType == a_other.AppearanceType &&
        PortraitId == a_other.PortraitId && Portrait == a_other.Portrait && Conversation == a_other.Conversation &&
        IsPC == a_other.IsPC && FactionID == a_other.FactionID && GoodEvil == a_other.GoodEvil &&
        LawfulChaotic == a_other.LawfulChaotic && Disarmable == a_other.Disarmable && Subrace == a_other.Subrace &&
        Deity == a_other.Deity && SoundSetFile == a_other.SoundSetFile && Plot == a_other.Plot &&
        IsImmortal == a_other.IsImmortal && Interruptable == a_other.Interruptable &&
        NoPermDeath == a_other.NoPermDeath && BodyBag == a_other.BodyBag && Lootable == a_other.Lootable &&
        DecayTime == a_other.DecayTime && StartingPackage == a_other.StartingPackage &&
        m_nPartCount == a_other.m_nPartCount && AppearanceHead == a_other.AppearanceHead && Wings == a_other.Wings &&
        Tail == a_other.Tail && Str == a_other.Str && Dex == a_other.Dex && Con == a_other.Con && Int == a_other.Int &&
        Wis == a_other.Wis && Cha == a_other.Cha && WalkRate == a_other.WalkRate && HitPoints == a_other.HitPoints &&
        CurrentHitPoints == a_other.CurrentHitPoints && MaxHitPoints == a_other.MaxHitPoints &&
        NaturalAC == a_other.NaturalAC && m_nCharacterLevelCount == a_other.m_nCharacterLevelCount &&
        RefBonus == a_other.RefBonus && WillBonus == a_other.WillBonus && FortBonus == a_other.FortBonus &&
        ChallengeRating == a_other.ChallengeRating && CRAdjust == a_other.CRAdjust &&
        PerceptionRange == a_other.PerceptionRange;
    if (!l_bScalars) {
        return false;
    }
    for (int32_t i = 0; i < kCreatureScripts; ++i) {
        if (!(m_aScripts[i] == a_other.m_aScripts[i])) {
            return false;
        }
    }
    // The part counts were found equal above, so testing one side is enough. Creatures without
    // separate body parts skip this block, which means their colors are not compared.
    if (m_nPartCount > 0) {
        const auto l_bytesEqual = [](const uint8_t* a_pLeft, const uint8_t* a_pRight, size_t a_nSize) {
            // Two missing arrays are equal, and one missing array differs from a present one even
            // if that holds only zeros.
            if (a_pLeft == nullptr || a_pRight == nullptr) {
                return a_pLeft == a_pRight;
            }
            return std::memcmp(a_pLeft, a_pRight, a_nSize) == 0;
        };
        if (!l_bytesEqual(m_pBodyParts.get(), a_other.m_pBodyParts.get(), kCreatureBodyParts) ||
            !l_bytesEqual(m_pColors.get(), a_other.m_pColors.get(), kCreatureColors)) {
            return false;
        }
    }
    for (int32_t i = 0; i < MAX_NUMBER_OF_CLASSES; ++i) {
        if (!m_aClasses[i].IsEqual(a_other.m_aClasses[i])) {
            return false;
        }
    }
    // The sizes are checked first because the loops below use one index for both lists. Order
    // matters: the same feats in another sequence are unequal.
    if (m_lFeats.size() != a_other.m_lFeats.size() || m_lSpecialAbilities.size() != a_other.m_lSpecialAbilities.size()) {
        return false;
    }
    for (size_t i = 0; i < m_lFeats.size(); ++i) {
        if (*m_lFeats[i] != *a_other.m_lFeats[i]) {
            return false;
        }
    }
    for (size_t i = 0; i < m_lSpecialAbilities.size(); ++i) {
        if (!m_lSpecialAbilities[i]->IsEqual(*a_other.m_lSpecialAbilities[i])) {
            return false;
        }
    }
    if (m_lTemplates != a_other.m_lTemplates || m_lSkills != a_other.m_lSkills) {
        return false;
    }
    // One table without the other is a difference; past this point both exist or both are null.
    if ((m_pVarTable == nullptr) != (a_other.m_pVarTable == nullptr)) {
        return false;
    }
    return m_pVarTable == nullptr || m_pVarTable->IsEqual(*a_other.m_pVarTable);
}

bool TQDCreature::IsEqual(const TQDCreature& a_other) const
{
    return IsEqualData(a_other) && TQDContainer::IsEqual(a_other);
}

bool TQDCreature::HasFeat(uint16_t a_nFeat) const
{
    for (const auto& l_pFeat : m_lFeats) {
        if (*l_pFeat == a_nFeat) {
            return true;
        }
    }
    return false;
}

void TQDCreature::ClearFeats()
{
    m_lFeats.clear();
}

void TQDCreature::ClearSpecialAbilities()
{
    m_lSpecialAbilities.clear();
}

// The index must lie in 0 to MAX_NUMBER_OF_CLASSES - 1. The asserts are active only in builds
// without NDEBUG, so callers have to keep to the range themselves. The returned slot may be an
// unused one with class id -1.
TQDClass& TQDCreature::GetClass(int32_t a_nIndex)
{
    assert(a_nIndex >= 0);
    assert(a_nIndex < MAX_NUMBER_OF_CLASSES);
    return m_aClasses[a_nIndex];
}

const TQDClass& TQDCreature::GetClass(int32_t a_nIndex) const
{
    assert(a_nIndex >= 0);
    assert(a_nIndex < MAX_NUMBER_OF_CLASSES);
    return m_aClasses[a_nIndex];
}

// An index outside the list is ignored; the list never grows here.
void TQDCreature::SetSkillRank(int32_t a_nIndex, uint8_t a_nRank)
{
    if (a_nIndex >= 0 && static_cast<size_t>(a_nIndex) < m_lSkills.size()) {
        m_lSkills[static_cast<size_t>(a_nIndex)] = a_nRank;
    }
}

// An index without an entry reads as rank 0. WriteGFF relies on this to write SkillCount ranks
// even when the list is shorter or empty.
uint8_t TQDCreature::GetSkillRank(int32_t a_nIndex) const
{
    if (a_nIndex >= 0 && static_cast<size_t>(a_nIndex) < m_lSkills.size()) {
        return m_lSkills[static_cast<size_t>(a_nIndex)];
    }
    return 0;
}

// Changes the appearance and sets up the body part array to suit it. A "MODELTYPE" of "P" gets a
// fresh array of zeros, and any other type gets none. Earlier part numbers are lost even if the
// same appearance is set again, so parts must be filled in after this call.
void TQDCreature::SetAppearance(uint16_t a_nAppearance)
{
    AppearanceType = a_nAppearance;
    m_pBodyParts.reset();
    if (qdtcreature_cpp::CellText(CachedTable(TTwoDimArrays::Appearance), a_nAppearance, "MODELTYPE") == "P") {
        m_pBodyParts = std::make_unique<uint8_t[]>(kCreatureBodyParts);
        m_nPartCount = kCreatureBodyParts;
    } else {
        m_nPartCount = 0;
    }
}

int32_t TQDCreature::GetTotalLevel() const
{
    int32_t l_nLevel = 0;
    for (const TQDClass& l_class : m_aClasses) {
        // Unused slots are left out of the sum.
        if (l_class.m_nClassId != -1) {
            l_nLevel += l_class.m_nLevel;
        }
    }
    return l_nLevel;
}

// Collects class ids, levels and race first, because ComputeBaseSavingThrows takes all its input
// from the same structure. Levels are cut to their low byte to fit.
TQDClassModifiers TQDCreature::MakeModifiers() const
{
    TQDClassModifiers l_modifiers;
    for (int32_t i = 0; i < MAX_NUMBER_OF_CLASSES; ++i) {
        l_modifiers.m_aClassId[i] = m_aClasses[i].m_nClassId;
        l_modifiers.m_aClassLevel[i] = static_cast<uint8_t>(m_aClasses[i].m_nLevel & 0xFF);
    }
    l_modifiers.m_nRace = Race;
    ComputeBaseSavingThrows(l_modifiers);
    return l_modifiers;
}

// Adds the Constitution modifier for each level to the stored base, with a floor of one point per
// level, and Toughness on top. With Con 14, a racial adjustment of 2, 5 levels and a base of 30,
// the modifier is 3 and the result 30 + 15 = 45, or 50 with the feat.
int16_t TQDCreature::ComputeHitPoints() const
{
    const TQDClassModifiers l_modifiers = MakeModifiers();
    const int32_t l_nModifier = GetAbilityModifier(static_cast<int32_t>(Con) + l_modifiers.ConAdjust);
    int32_t l_nLevels = 0;
    for (uint8_t l_nLevel : l_modifiers.m_aClassLevel) {
        l_nLevels += l_nLevel;
    }
    int32_t l_nHitPoints = HitPoints + l_nModifier * l_nLevels;
    // The floor comes before Toughness, so the feat still counts for a frail creature. A base of 4
    // at level 4 with modifier -2 gives -4, is raised to 4, and becomes 8 with the feat.
    if (l_nHitPoints < l_nLevels) {
        l_nHitPoints = l_nLevels;
    }
    if (HasFeat(qdtcreature_cpp::kToughnessFeat)) {
        l_nHitPoints += l_nLevels;
    }
    return static_cast<int16_t>(l_nHitPoints);
}

// The table name selects full, three quarter or half progression, and any other name adds nothing.
// The fraction is dropped for each class on its own: two classes of level 1 on "CLS_ATK_2" give 0
// + 0, not the 1 that two levels together would give.
int32_t TQDCreature::GetBaseAttackBonus() const
{
    const C2DA& l_classes = CachedTable(TTwoDimArrays::Classes);
    int32_t l_nBonus = 0;
    for (const TQDClass& l_class : m_aClasses) {
        if (l_class.m_nClassId == -1 || l_class.m_nLevel <= 0) {
            continue;
        }
        const CTavString l_sTable = qdtcreature_cpp::CellText(l_classes, l_class.m_nClassId, "AttackBonusTable");
        if (l_sTable == "CLS_ATK_1") {
            l_nBonus += l_class.m_nLevel;
        } else if (l_sTable == "CLS_ATK_2") {
            l_nBonus += l_class.m_nLevel * 3 / 4;
        } else if (l_sTable == "CLS_ATK_3") {
            l_nBonus += l_class.m_nLevel / 2;
        }
    }
    return l_nBonus;
}

// Finds the level at which a class casts a spell, including the cost of metamagic. The result is
// -1 when the class has no spell column or the spell has no number in it. A spell of level 3 with
// an adjustment of 2 gives 5. The sum has no upper limit here, so callers must check the range.
int32_t TQDCreature::GetSpellLevel(int32_t a_nClassId, const TQDSpell& a_spell, const C2DA& a_metaMagic,
                                   const C2DA& a_spells)
{
    const char* l_pColumn = nullptr;
    switch (a_nClassId) {
    case 1: l_pColumn = "Bard"; break;
    case 2: l_pColumn = "Cleric"; break;
    case 3: l_pColumn = "Druid"; break;
    case 6: l_pColumn = "Paladin"; break;
    case 7: l_pColumn = "Ranger"; break;
    // Classes 9 and 10 share one column.
    case 9:
    case 10: l_pColumn = "Wiz_Sorc"; break;
    default: return -1;
    }
    int32_t l_nLevel = 0;
    if (!a_spells.GetINTEntry(a_spell.m_nSpellId, CTavString(l_pColumn), l_nLevel)) {
        return -1;
    }
    int32_t l_nAdjust = 0;
    // The metamagic value is used directly as a row number. When that row holds no adjustment, the
    // spell keeps its plain level.
    if (a_metaMagic.GetINTEntry(a_spell.m_nMetaMagic, CTavString("LevelAdjustment"), l_nAdjust)) {
        l_nLevel += l_nAdjust;
    }
    return l_nLevel;
}

// Reads the whole creature over its present state. Most fields fall back to a default when absent.
// The order is part of the logic, because several later fields are derived from earlier ones.
void TQDCreature::ReadGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct)
{
    int32_t l_bFound = 0;
    ReadRandomList(a_pGFF, a_pStruct);
    Race = a_pGFF->ReadFieldBYTE(a_pStruct, "Race", &l_bFound, 0);
    // Must come before the body parts and the walk rate: it creates the part array, and the
    // fallback walk rate is looked up from the appearance.
    SetAppearance(a_pGFF->ReadFieldWORD(a_pStruct, "Appearance_Type", &l_bFound, 0));
    TemplateResRef = a_pGFF->ReadFieldCResRef(a_pStruct, "TemplateResRef", &l_bFound);
    Gender = a_pGFF->ReadFieldBYTE(a_pStruct, "Gender", &l_bFound, 0);
    FirstName = a_pGFF->ReadFieldCTavLocString(a_pStruct, "FirstName", &l_bFound);
    LastName = a_pGFF->ReadFieldCTavLocString(a_pStruct, "LastName", &l_bFound);
    m_lsDescription = a_pGFF->ReadFieldCTavLocString(a_pStruct, "Description", &l_bFound);
    Tag = a_pGFF->ReadFieldCTavString(a_pStruct, "Tag", &l_bFound);
    Phenotype = static_cast<uint8_t>(a_pGFF->ReadFieldINT(a_pStruct, "Phenotype", &l_bFound, 0));
    // Phenotype 1 is turned into 0 on reading, so a creature saved afterwards no longer carries
    // the 1.
    if (Phenotype == 1) {
        Phenotype = 0;
    }
    Conversation = a_pGFF->ReadFieldCResRef(a_pStruct, "Conversation", &l_bFound);
    IsPC = a_pGFF->ReadFieldBYTE(a_pStruct, "IsPC", &l_bFound, 0);
    // The faction may be stored in either of two widths, and reading with the wrong one would miss
    // it. WriteGFF writes the WORD form. Without the field the faction is 1.
    if (a_pGFF->GetFieldType(a_pStruct, "FactionID", 0) == CResGFF::FIELD_DWORD) {
        FactionID = static_cast<uint16_t>(a_pGFF->ReadFieldDWORD(a_pStruct, "FactionID", &l_bFound, 1));
    } else {
        FactionID = a_pGFF->ReadFieldWORD(a_pStruct, "FactionID", &l_bFound, 1);
    }
    PortraitId = a_pGFF->ReadFieldWORD(a_pStruct, "PortraitId", &l_bFound, 0);
    // A stored number wins and the portrait name is cleared. Only when the number is absent is the
    // name read and the number looked up from it.
    if (l_bFound) {
        Portrait = CResRef();
    } else {
        Portrait = a_pGFF->ReadFieldCResRef(a_pStruct, "Portrait", &l_bFound);
        PortraitId = GetPortraitId(Portrait);
    }
    Disarmable = a_pGFF->ReadFieldBYTE(a_pStruct, "Disarmable", &l_bFound, 1);
    Subrace = qdtcreature_cpp::ReadTextOrLocalized(a_pGFF, a_pStruct, "Subrace");
    Deity = qdtcreature_cpp::ReadTextOrLocalized(a_pGFF, a_pStruct, "Deity");
    Wings = a_pGFF->ReadFieldDWORD(a_pStruct, "Wings_New", &l_bFound, 0);
    // The wider "Wings_New" is preferred and the byte field is the fallback. l_bFound makes the
    // choice, since a stored 0 is a valid value that must not trigger the older field. The tail
    // below works the same way.
    if (!l_bFound) {
        Wings = a_pGFF->ReadFieldBYTE(a_pStruct, "Wings", &l_bFound, 0);
    }
    Tail = a_pGFF->ReadFieldDWORD(a_pStruct, "Tail_New", &l_bFound, 0);
    if (!l_bFound) {
        Tail = a_pGFF->ReadFieldBYTE(a_pStruct, "Tail", &l_bFound, 0);
    }
    SoundSetFile = a_pGFF->ReadFieldWORD(a_pStruct, "SoundSetFile", &l_bFound, 0);
    Plot = a_pGFF->ReadFieldBYTE(a_pStruct, "Plot", &l_bFound, 0);
    IsImmortal = a_pGFF->ReadFieldBYTE(a_pStruct, "IsImmortal", &l_bFound, 0);
    Lootable = a_pGFF->ReadFieldBYTE(a_pStruct, "Lootable", &l_bFound, 0);
    Interruptable = a_pGFF->ReadFieldBYTE(a_pStruct, "Interruptable", &l_bFound, 1);
    NoPermDeath = a_pGFF->ReadFieldBYTE(a_pStruct, "NoPermDeath", &l_bFound, 0);
    BodyBag = a_pGFF->ReadFieldBYTE(a_pStruct, "BodyBag", &l_bFound, 0);
    DecayTime = a_pGFF->ReadFieldDWORD(a_pStruct, "DecayTime", &l_bFound, 0);
    StartingPackage = a_pGFF->ReadFieldBYTE(a_pStruct, "StartingPackage", &l_bFound, 0);
    // SetAppearance has decided by now whether the creature has separate parts. Without them,
    // part, head and color fields in the file are not read.
    if (m_nPartCount > 0 && m_pBodyParts != nullptr) {
        for (int32_t i = 0; i < kCreatureBodyParts - 1; ++i) {
            m_pBodyParts[i] = a_pGFF->ReadFieldBYTE(a_pStruct, kCreatureBodyPartLabels[i], &l_bFound, 0);
        }
        AppearanceHead = a_pGFF->ReadFieldBYTE(a_pStruct, "Appearance_Head", &l_bFound, 0);
        m_pColors = std::make_unique<uint8_t[]>(kCreatureColors);
        for (int32_t i = 0; i < kCreatureColors; ++i) {
            m_pColors[i] = a_pGFF->ReadFieldBYTE(a_pStruct, qdtcreature_cpp::kColorLabels[i], &l_bFound, 0);
        }
    }
    Str = a_pGFF->ReadFieldBYTE(a_pStruct, "Str", &l_bFound, 0);
    Dex = a_pGFF->ReadFieldBYTE(a_pStruct, "Dex", &l_bFound, 0);
    Con = a_pGFF->ReadFieldBYTE(a_pStruct, "Con", &l_bFound, 0);
    Int = a_pGFF->ReadFieldBYTE(a_pStruct, "Int", &l_bFound, 0);
    Wis = a_pGFF->ReadFieldBYTE(a_pStruct, "Wis", &l_bFound, 0);
    Cha = a_pGFF->ReadFieldBYTE(a_pStruct, "Cha", &l_bFound, 0);
    WalkRate = a_pGFF->ReadFieldINT(a_pStruct, "WalkRate", &l_bFound, 0);
    // A file without a walk rate gets the one that belongs to the appearance.
    if (!l_bFound) {
        WalkRate = qdtcreature_cpp::WalkRateOfAppearance(AppearanceType);
    }
    NaturalAC = a_pGFF->ReadFieldBYTE(a_pStruct, "NaturalAC", &l_bFound, 0);
    RefBonus = a_pGFF->ReadFieldSHORT(a_pStruct, "refbonus", &l_bFound, 0);
    WillBonus = a_pGFF->ReadFieldSHORT(a_pStruct, "willbonus", &l_bFound, 0);
    FortBonus = a_pGFF->ReadFieldSHORT(a_pStruct, "fortbonus", &l_bFound, 0);
    GoodEvil = a_pGFF->ReadFieldBYTE(a_pStruct, "GoodEvil", &l_bFound, 50);
    LawfulChaotic = a_pGFF->ReadFieldBYTE(a_pStruct, "LawfulChaotic", &l_bFound, 50);
    ChallengeRating = a_pGFF->ReadFieldFLOAT(a_pStruct, "ChallengeRating", &l_bFound, 1.0f);
    CRAdjust = a_pGFF->ReadFieldINT(a_pStruct, "CRAdjust", &l_bFound, 0);
    // These fields have defaults other than 0 for a missing entry: 50 for both alignment axes, 1.0
    // for the rating and 11 for the perception range.
    PerceptionRange = a_pGFF->ReadFieldBYTE(a_pStruct, "PerceptionRange", &l_bFound, 11);

    CResGFFListRef l_list;
    CResGFFStructRef l_element;
    // With no "SkillList" in the file the list stays empty, and GetSkillRank then answers 0 for
    // every skill.
    m_lSkills.clear();
    if (a_pGFF->GetList(&l_list, a_pStruct, "SkillList") != 0) {
        // Exactly the skill count: a longer list is cut, a shorter one padded with zero ranks.
        const uint32_t l_nStored = a_pGFF->GetListCount(&l_list);
        for (int32_t i = 0; i < SkillCount; ++i) {
            uint8_t l_nRank = 0;
            if (static_cast<uint32_t>(i) < l_nStored && a_pGFF->GetListElement(&l_element, &l_list, static_cast<uint32_t>(i))) {
                l_nRank = a_pGFF->ReadFieldBYTE(&l_element, "Rank", &l_bFound, 0);
            }
            m_lSkills.push_back(l_nRank);
        }
    }
    ClearFeats();
    if (a_pGFF->GetList(&l_list, a_pStruct, "FeatList") != 0) {
        const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
        for (uint32_t i = 0; i < l_nCount; ++i) {
            if (a_pGFF->GetListElement(&l_element, &l_list, i)) {
                m_lFeats.push_back(std::make_unique<uint16_t>(a_pGFF->ReadFieldWORD(&l_element, "Feat", &l_bFound, 0)));
            }
        }
    }
    m_lTemplates.clear();
    if (a_pGFF->GetList(&l_list, a_pStruct, "TemplateList") != 0) {
        const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
        for (uint32_t i = 0; i < l_nCount; ++i) {
            if (a_pGFF->GetListElement(&l_element, &l_list, i)) {
                m_lTemplates.push_back(a_pGFF->ReadFieldWORD(&l_element, "TemplateID", &l_bFound, 0));
            }
        }
    }
    ClearSpecialAbilities();
    if (a_pGFF->GetList(&l_list, a_pStruct, "SpecAbilityList") != 0) {
        const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
        for (uint32_t i = 0; i < l_nCount; ++i) {
            if (!a_pGFF->GetListElement(&l_element, &l_list, i)) {
                continue;
            }
            auto l_pAbility = std::make_unique<TQDSpecialAbility>();
            l_pAbility->m_nSpellId = a_pGFF->ReadFieldWORD(&l_element, "Spell", &l_bFound, 0);
            l_pAbility->m_nFlags = a_pGFF->ReadFieldBYTE(&l_element, "SpellFlags", &l_bFound, 0);
            // The caster level is held at 15 or below, so a stored 20 becomes 15 and is saved that
            // way. A missing field counts as 1.
            l_pAbility->m_nCasterLevel = std::min<uint8_t>(a_pGFF->ReadFieldBYTE(&l_element, "SpellCasterLevel", &l_bFound, 1), 15);
            // The lowest flag bit is set on every ability read, whatever the file held: flags of 4
            // become 5. Spells below get the same treatment.
            l_pAbility->m_nFlags |= 1;
            m_lSpecialAbilities.push_back(std::move(l_pAbility));
        }
    }

    // The spell levels come from "METAMAGIC", read for this file only, and "spells": the cache's
    // when it holds the table, since parsing a full game's spell table for every blueprint read
    // would cost more than all the rest of the read. Neither is loaded for a file without spells.
    std::unique_ptr<C2DA> l_pMetaMagic;
    std::unique_ptr<C2DA> l_pOwnSpells;
    const C2DA* l_pSpells = nullptr;
    auto l_loadSpellTables = [&l_pMetaMagic, &l_pOwnSpells, &l_pSpells]() {
        // The metamagic table doubles as the mark that loading was done, so the call inside the
        // spell loop costs almost nothing after the first time.
        if (l_pMetaMagic != nullptr) {
            return;
        }
        l_pMetaMagic = LoadToolset2DA(CTavString("METAMAGIC"));
        const C2DA& l_cached = CachedTable(TTwoDimArrays::Spells);
        if (l_cached.m_bLoaded != 0) {
            // l_pSpells only points at the table; ownership stays with the cache, or with
            // l_pOwnSpells in the other branch.
            l_pSpells = &l_cached;
        } else {
            l_pOwnSpells = LoadToolset2DA(CTavString("spells"));
            l_pSpells = l_pOwnSpells.get();
        }
    };
    // All slots are emptied, not just those about to be filled, so a file with fewer classes
    // leaves none of the old ones behind.
    for (TQDClass& l_class : m_aClasses) {
        l_class.Clear();
    }
    if (a_pGFF->GetList(&l_list, a_pStruct, "ClassList") != 0) {
        const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
        // Slots are counted apart from list positions. A skipped element therefore leaves no gap:
        // if element 0 has a negative level, element 1 lands in slot 0. Reading stops when the
        // slots are used up.
        int32_t l_nSlot = 0;
        for (uint32_t i = 0; i < l_nCount && l_nSlot < MAX_NUMBER_OF_CLASSES; ++i) {
            if (!a_pGFF->GetListElement(&l_element, &l_list, i)) {
                continue;
            }
            const int16_t l_nLevel = a_pGFF->ReadFieldSHORT(&l_element, "ClassLevel", &l_bFound, 0);
            if (l_nLevel < 0) {
                continue;
            }
            TQDClass& l_class = m_aClasses[l_nSlot++];
            l_class.m_nLevel = l_nLevel;
            l_class.m_nClassId = a_pGFF->ReadFieldINT(&l_element, "Class", &l_bFound, 0);
            // Classes 1 and 9 also keep their spells in "KnownList" lists; the others use
            // "MemorizedList" alone. WriteGFF applies the same test to choose the label.
            const bool l_bKnown = l_class.m_nClassId == 1 || l_class.m_nClassId == 9;
            for (int32_t l_nList = 0; l_nList < kSpellLevelLists; ++l_nList) {
                // Kind 0 is the known list and kind 1 the memorized one. Classes 1 and 9 read both
                // into the same level lists, so on saving everything goes out as known spells.
                for (int32_t l_nKind = l_bKnown ? 0 : 1; l_nKind < 2; ++l_nKind) {
                    CTavString l_sLabel;
                    l_sLabel.Format("%s%d", l_nKind == 0 ? "KnownList" : "MemorizedList", l_nList);
                    CResGFFListRef l_spells;
                    if (a_pGFF->GetList(&l_spells, &l_element, l_sLabel.CStr()) == 0) {
                        continue;
                    }
                    const uint32_t l_nSpells = a_pGFF->GetListCount(&l_spells);
                    for (uint32_t j = 0; j < l_nSpells; ++j) {
                        CResGFFStructRef l_spellStruct;
                        if (!a_pGFF->GetListElement(&l_spellStruct, &l_spells, j)) {
                            continue;
                        }
                        auto l_pSpell = std::make_unique<TQDSpell>();
                        l_pSpell->m_nSpellId = a_pGFF->ReadFieldWORD(&l_spellStruct, "Spell", &l_bFound, 0);
                        l_pSpell->m_nMetaMagic = a_pGFF->ReadFieldBYTE(&l_spellStruct, "SpellMetaMagic", &l_bFound, 0);
                        l_pSpell->m_nFlags = a_pGFF->ReadFieldBYTE(&l_spellStruct, "SpellFlags", &l_bFound, 0) | 1;
                        // Filed by its level for the class, whatever list held it.
                        l_loadSpellTables();
                        const int32_t l_nSpellLevel = GetSpellLevel(l_class.m_nClassId, *l_pSpell, *l_pMetaMagic, *l_pSpells);
                        // A spell the class can't cast gives -1 and is dropped, and so is one
                        // pushed past level 9: level 8 with an adjustment of 2 makes 10. The
                        // unique_ptr frees a spell that is not stored.
                        if (l_nSpellLevel >= 0 && l_nSpellLevel <= 9) {
                            l_class.m_aSpells[l_nSpellLevel].push_back(std::move(l_pSpell));
                        }
                    }
                }
            }
        }
    }
    // Comes after ability scores, race, feats and classes because ComputeHitPoints uses them all.
    // The stored current and maximum values are not read: the current one starts at the base, and
    // the maximum is computed anew.
    HitPoints = a_pGFF->ReadFieldSHORT(a_pStruct, "HitPoints", &l_bFound, 0);
    CurrentHitPoints = HitPoints;
    MaxHitPoints = ComputeHitPoints();
    for (int32_t i = 0; i < kCreatureScripts; ++i) {
        m_aScripts[i] = a_pGFF->ReadFieldCResRef(a_pStruct, kCreatureScriptLabels[i], &l_bFound);
    }
    m_pVarTable->ReadGFF(a_pGFF, a_pStruct);
}

// Writes the fields ReadGFF knows, in their newer form. Anything left out here comes back as
// ReadGFF's default, so a new field has to be added to both.
void TQDCreature::WriteGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct) const
{
    // A creature without random items gets no such list in its file at all.
    if (m_lRandomItems != nullptr && !m_lRandomItems->empty()) {
        WriteRandomList(a_pGFF, a_pStruct);
    }
    a_pGFF->WriteFieldCResRef(a_pStruct, TemplateResRef, "TemplateResRef");
    a_pGFF->WriteFieldBYTE(a_pStruct, Race, "Race");
    a_pGFF->WriteFieldCTavLocString(a_pStruct, FirstName, "FirstName");
    a_pGFF->WriteFieldCTavLocString(a_pStruct, LastName, "LastName");
    a_pGFF->WriteFieldWORD(a_pStruct, AppearanceType, "Appearance_Type");
    a_pGFF->WriteFieldBYTE(a_pStruct, Gender, "Gender");
    a_pGFF->WriteFieldINT(a_pStruct, Phenotype, "Phenotype");
    a_pGFF->WriteFieldWORD(a_pStruct, PortraitId, "PortraitId");
    a_pGFF->WriteFieldCTavLocString(a_pStruct, m_lsDescription, "Description");
    a_pGFF->WriteFieldCTavString(a_pStruct, Tag, "Tag");
    a_pGFF->WriteFieldCResRef(a_pStruct, Conversation, "Conversation");
    a_pGFF->WriteFieldBYTE(a_pStruct, IsPC, "IsPC");
    a_pGFF->WriteFieldWORD(a_pStruct, FactionID, "FactionID");
    a_pGFF->WriteFieldBYTE(a_pStruct, Disarmable, "Disarmable");
    a_pGFF->WriteFieldCTavString(a_pStruct, Subrace, "Subrace");
    a_pGFF->WriteFieldCTavString(a_pStruct, Deity, "Deity");
    // Only the wide field is written. ReadGFF looks for it first, so the value survives a round
    // trip even when it is above 255.
    a_pGFF->WriteFieldDWORD(a_pStruct, Wings, "Wings_New");
    a_pGFF->WriteFieldDWORD(a_pStruct, Tail, "Tail_New");
    a_pGFF->WriteFieldWORD(a_pStruct, SoundSetFile, "SoundSetFile");
    a_pGFF->WriteFieldBYTE(a_pStruct, Plot, "Plot");
    a_pGFF->WriteFieldBYTE(a_pStruct, IsImmortal, "IsImmortal");
    a_pGFF->WriteFieldBYTE(a_pStruct, Interruptable, "Interruptable");
    a_pGFF->WriteFieldBYTE(a_pStruct, Lootable, "Lootable");
    a_pGFF->WriteFieldBYTE(a_pStruct, NoPermDeath, "NoPermDeath");
    a_pGFF->WriteFieldBYTE(a_pStruct, BodyBag, "BodyBag");
    a_pGFF->WriteFieldBYTE(a_pStruct, StartingPackage, "StartingPackage");
    a_pGFF->WriteFieldDWORD(a_pStruct, DecayTime, "DecayTime");
    // The labels and their conditions match those in ReadGFF. A missing part or color array is
    // written as zeros, so a creature with parts has the complete set of fields in its file.
    if (m_nPartCount > 0) {
        for (int32_t i = 0; i < kCreatureBodyParts - 1; ++i) {
            a_pGFF->WriteFieldBYTE(a_pStruct, m_pBodyParts != nullptr ? m_pBodyParts[i] : 0, kCreatureBodyPartLabels[i]);
        }
        a_pGFF->WriteFieldBYTE(a_pStruct, AppearanceHead, "Appearance_Head");
        for (int32_t i = 0; i < kCreatureColors; ++i) {
            a_pGFF->WriteFieldBYTE(a_pStruct, m_pColors != nullptr ? m_pColors[i] : 0, qdtcreature_cpp::kColorLabels[i]);
        }
    }
    a_pGFF->WriteFieldBYTE(a_pStruct, Str, "Str");
    a_pGFF->WriteFieldBYTE(a_pStruct, Dex, "Dex");
    a_pGFF->WriteFieldBYTE(a_pStruct, Con, "Con");
    a_pGFF->WriteFieldBYTE(a_pStruct, Int, "Int");
    a_pGFF->WriteFieldBYTE(a_pStruct, Wis, "Wis");
    a_pGFF->WriteFieldBYTE(a_pStruct, Cha, "Cha");
    a_pGFF->WriteFieldINT(a_pStruct, WalkRate, "WalkRate");
    a_pGFF->WriteFieldBYTE(a_pStruct, NaturalAC, "NaturalAC");
    a_pGFF->WriteFieldSHORT(a_pStruct, HitPoints, "HitPoints");
    a_pGFF->WriteFieldSHORT(a_pStruct, CurrentHitPoints, "CurrentHitPoints");
    a_pGFF->WriteFieldSHORT(a_pStruct, MaxHitPoints, "MaxHitPoints");
    a_pGFF->WriteFieldSHORT(a_pStruct, RefBonus, "refbonus");
    a_pGFF->WriteFieldSHORT(a_pStruct, WillBonus, "willbonus");
    a_pGFF->WriteFieldSHORT(a_pStruct, FortBonus, "fortbonus");
    a_pGFF->WriteFieldBYTE(a_pStruct, GoodEvil, "GoodEvil");
    a_pGFF->WriteFieldBYTE(a_pStruct, LawfulChaotic, "LawfulChaotic");
    // A rating is always finite (the computation skips a term whose divisor is 0), but a value set
    // from outside must not reach the file as inf or NaN either.
    a_pGFF->WriteFieldFLOAT(a_pStruct, std::isfinite(ChallengeRating) ? ChallengeRating : 0.0f, "ChallengeRating");
    a_pGFF->WriteFieldINT(a_pStruct, CRAdjust, "CRAdjust");
    a_pGFF->WriteFieldBYTE(a_pStruct, PerceptionRange, "PerceptionRange");
    for (int32_t i = 0; i < kCreatureScripts; ++i) {
        a_pGFF->WriteFieldCResRef(a_pStruct, m_aScripts[i], kCreatureScriptLabels[i]);
    }
    CResGFFListRef l_list;
    CResGFFStructRef l_element;
    // The list is created before the loop, so it exists in the file even when it has no elements.
    // The same holds for the feat, template, ability and class lists below.
    a_pGFF->AddList(&l_list, a_pStruct, "SkillList");
    // Skills have no id in the file and are told apart by position alone. Every rank has to be
    // written, zeros included, or later ones would move to the wrong skill.
    for (int32_t i = 0; i < SkillCount; ++i) {
        a_pGFF->AddListElement(&l_element, &l_list, 0);
        a_pGFF->WriteFieldBYTE(&l_element, GetSkillRank(i), "Rank");
    }
    a_pGFF->AddList(&l_list, a_pStruct, "FeatList");
    for (const auto& l_pFeat : m_lFeats) {
        a_pGFF->AddListElement(&l_element, &l_list, 1);
        a_pGFF->WriteFieldWORD(&l_element, *l_pFeat, "Feat");
    }
    a_pGFF->AddList(&l_list, a_pStruct, "TemplateList");
    for (uint16_t l_nTemplate : m_lTemplates) {
        a_pGFF->AddListElement(&l_element, &l_list, 5);
        a_pGFF->WriteFieldWORD(&l_element, l_nTemplate, "TemplateID");
    }
    a_pGFF->AddList(&l_list, a_pStruct, "SpecAbilityList");
    for (const auto& l_pAbility : m_lSpecialAbilities) {
        a_pGFF->AddListElement(&l_element, &l_list, 4);
        a_pGFF->WriteFieldWORD(&l_element, l_pAbility->m_nSpellId, "Spell");
        a_pGFF->WriteFieldBYTE(&l_element, l_pAbility->m_nFlags, "SpellFlags");
        a_pGFF->WriteFieldBYTE(&l_element, l_pAbility->m_nCasterLevel, "SpellCasterLevel");
    }
    a_pGFF->AddList(&l_list, a_pStruct, "ClassList");
    for (const TQDClass& l_class : m_aClasses) {
        // A class with level 0 is not written, although ReadGFF accepts one, so it is gone after
        // saving and loading.
        if (l_class.m_nClassId == -1 || l_class.m_nLevel <= 0) {
            continue;
        }
        a_pGFF->AddListElement(&l_element, &l_list, 2);
        a_pGFF->WriteFieldINT(&l_element, l_class.m_nClassId, "Class");
        a_pGFF->WriteFieldSHORT(&l_element, l_class.m_nLevel, "ClassLevel");
        const bool l_bKnown = l_class.m_nClassId == 1 || l_class.m_nClassId == 9;
        for (int32_t l_nLevel = 0; l_nLevel < kSpellLevelLists; ++l_nLevel) {
            // Spell lists are written only when they hold something; ReadGFF treats a missing list
            // as empty.
            if (l_class.m_aSpells[l_nLevel].empty()) {
                continue;
            }
            CTavString l_sLabel;
            l_sLabel.Format("%s%d", l_bKnown ? "KnownList" : "MemorizedList", l_nLevel);
            CResGFFListRef l_spells;
            a_pGFF->AddList(&l_spells, &l_element, l_sLabel.CStr());
            for (const auto& l_pSpell : l_class.m_aSpells[l_nLevel]) {
                CResGFFStructRef l_spellStruct;
                a_pGFF->AddListElement(&l_spellStruct, &l_spells, 3);
                a_pGFF->WriteFieldWORD(&l_spellStruct, l_pSpell->m_nSpellId, "Spell");
                a_pGFF->WriteFieldBYTE(&l_spellStruct, l_pSpell->m_nMetaMagic, "SpellMetaMagic");
                a_pGFF->WriteFieldBYTE(&l_spellStruct, l_pSpell->m_nFlags, "SpellFlags");
            }
        }
    }
    m_pVarTable->WriteGFF(a_pGFF, a_pStruct);
}

// r_pValue is both input and output: a rating below 1 is replaced by the nearest lower step of the
// fraction table, as 1 / Denominator. r_pText may be null. Ratings of 1 or more keep their value
// and only get a text rounded to a whole number, so 2.6 reads "3".
void TQDCreature::GetFractionalChallengeRating(float* r_pValue, CTavString* r_pText)
{
    if (r_pValue == nullptr) {
        return;
    }
    if (*r_pValue >= 1.0f) {
        if (r_pText != nullptr) {
            r_pText->Format("%.0f", static_cast<double>(*r_pValue));
        }
        return;
    }
    const C2DA& l_fractions = CachedTable(TTwoDimArrays::FractionalCR);
    int32_t l_nRow = 0;
    int32_t l_nDenominator = 0;
    bool l_bMatched = false;
    bool l_bRead = false;
    for (; l_nRow < l_fractions.m_nNumRows; ++l_nRow) {
        float l_fMin = 0.0f;
        l_fractions.GetFLOATEntry(l_nRow, CTavString("Min"), l_fMin);
        l_fractions.GetINTEntry(l_nRow, CTavString("Denominator"), l_nDenominator);
        l_bRead = true;
        // Takes the first row whose "Min" is not above the value, so the rows must run from large
        // to small. With rows of Min 0.45 and 0.3 and denominators 2 and 3, a value of 0.4 passes
        // the first, stops at the second and becomes 1/3.
        if (!(l_fMin > *r_pValue)) {
            l_bMatched = true;
            break;
        }
    }
    if (!l_bMatched && l_bRead) {
        l_nRow = l_fractions.m_nNumRows - 1;
    }
    // A row without a denominator would make the rating infinite; the value stays as it is.
    if (l_bRead && l_nDenominator != 0) {
        *r_pValue = 1.0f / static_cast<float>(l_nDenominator);
    }
    if (r_pText != nullptr) {
        // A value below every "Min" has no label and gets the table's default text, while its
        // number comes from the last row read.
        if (l_bMatched) {
            l_fractions.GetCTavStringEntry(l_nRow, CTavString("Label"), *r_pText);
        } else {
            *r_pText = l_fractions.m_sDefault;
        }
    }
}

// Adds up weighted terms for level, armor, equipment, hit points and speed, abilities, magic,
// saves and feats, then scales by race, rounds and applies CRAdjust. The result goes into
// ChallengeRating. Each output pointer may be null: the first two receive the value before
// CRAdjust, the third the final text.
void TQDCreature::ComputeChallengeRating(float* r_pRaw, CTavString* r_pRawText, CTavString* r_pText)
{
    const int32_t l_nLevels = GetTotalLevel();
    // Without levels the terms below would divide by zero. The outputs then describe a rating of 0
    // passed through the fraction table, and the ChallengeRating field keeps its old value.
    if (l_nLevels == 0) {
        float l_fRaw = 0.0f;
        CTavString l_sRawText;
        GetFractionalChallengeRating(&l_fRaw, &l_sRawText);
        if (r_pRaw != nullptr) {
            *r_pRaw = l_fRaw;
        }
        if (r_pRawText != nullptr) {
            *r_pRawText = l_sRawText;
        }
        if (r_pText != nullptr) {
            *r_pText = l_sRawText;
        }
        return;
    }
    const float L = static_cast<float>(l_nLevels);
    const C2DA& l_classes = CachedTable(TTwoDimArrays::Classes);
    const C2DA& l_spells = CachedTable(TTwoDimArrays::Spells);
    float R = 0.0f;
    R += 0.15f * L;
    R += 0.1f * static_cast<float>(NaturalAC);
    // A negative total counts as 0, so equipment can't lower the rating.
    const int32_t l_nEquipped = std::max<int32_t>(GetEquippedValue(), 0);
    // The value is weighed against a sum that grows with level, so the same gear counts for less
    // on a stronger creature. At level 5 a value of 20000 gives 20000 / 200000 = 0.1, and times 5
    // times 0.2 adds 0.1.
    R += L * (static_cast<float>(l_nEquipped) / (L * 20000.0f + 100000.0f)) * 0.2f;

    // The template hit die is asked for only when there are templates: rating a plain creature
    // loads no rule tables.
    const int32_t l_nTemplateHitDie = m_lTemplates.empty() ? 0 : GetLargestTemplateNewHitDie(m_lTemplates);
    float S = 0.0f;
    for (const TQDClass& l_class : m_aClasses) {
        if (l_class.m_nClassId == -1 || l_class.m_nLevel <= 0) {
            continue;
        }
        int32_t d = qdtcreature_cpp::CellInt(l_classes, l_class.m_nClassId, "HitDie");
        // Templates can raise a class's hit die but not lower it.
        if (d <= l_nTemplateHitDie) {
            d = l_nTemplateHitDie;
        }
        // Builds up the average hit points the class levels would roll, (die + 1) / 2 per level.
        // The running sum is cut to a whole number after each class: 3 levels with a die of 8 give
        // 13.5, which becomes 13.
        S = std::trunc(S + static_cast<float>(l_class.m_nLevel) * static_cast<float>(d + 1) * 0.5f);
    }
    // Both divisors of the hit point and speed term can be 0 with unusual tables; the term is
    // then skipped so that the rating stays finite.
    if (S != 0.0f) {
        // Compares the base hit points with that average. At level 3, with 13 points against an
        // average of 13, h is 0.2 * 3 = 0.6; it is then scaled by the creature's speed relative to
        // row 0 of the speed table.
        const float h = static_cast<float>(HitPoints) / S * 0.2f * L;
        const C2DA& l_speeds = CachedTable(TTwoDimArrays::CreatureSpeed);
        float l_fReference = 0.0f;
        l_speeds.GetFLOATEntry(0, CTavString("WALKRATE"), l_fReference);
        float l_fSpeed = 0.0f;
        // "Default" means that the speed follows the appearance. If the appearance has no matching
        // row, the speed stays 0 and the whole term adds nothing.
        if (qdtcreature_cpp::CellText(l_speeds, WalkRate, "Label") == "Default") {
            const int32_t l_nRow = qdtcreature_cpp::WalkRateOfAppearance(AppearanceType);
            if (l_nRow > 0) {
                l_speeds.GetFLOATEntry(l_nRow, CTavString("WALKRATE"), l_fSpeed);
            }
        } else {
            l_speeds.GetFLOATEntry(WalkRate, CTavString("WALKRATE"), l_fSpeed);
        }
        if (l_fReference != 0.0f) {
            R += h * l_fSpeed / l_fReference;
        }
    }
    const int32_t l_nAbilities = Str + Dex + Con + Int + Wis + Cha;
    // At level 10 six scores of 10 give 60 / 60 * 0.1 * 10 = 1.0. The raw scores are used, without
    // racial adjustments.
    R += static_cast<float>(l_nAbilities) / (L + 50.0f) * 0.1f * L;

    // Sums the innate levels of the special abilities. A spell without a number in that column
    // adds 0.
    float F = 0.0f;
    for (const auto& l_pAbility : m_lSpecialAbilities) {
        int32_t l_nInnate = 0;
        l_spells.GetINTEntry(l_pAbility->m_nSpellId, CTavString("Innate"), l_nInnate);
        F += static_cast<float>(l_nInnate);
    }
    if (F > 0.0f) {
        // With a sum of 10 at level 5 the divisor is 30 + 25 = 55, and the term comes to about
        // 0.14.
        R += F / (L * (L + 1.0f) + 5.0f * L) * 0.15f * L;
    }
    // F is not reset, so the term after this loop weighs class spells and special abilities
    // together. It has a smaller divisor than the one above: a sum of 10 at level 5 gives 10 / 30
    // * 0.75 = 0.25.
    for (const TQDClass& l_class : m_aClasses) {
        for (const TQDSpellList& l_list : l_class.m_aSpells) {
            for (const auto& l_pSpell : l_list) {
                int32_t l_nInnate = -1;
                l_spells.GetINTEntry(l_pSpell->m_nSpellId, CTavString("Innate"), l_nInnate);
                if (l_nInnate != -1 && l_nInnate != 0) {
                    F += static_cast<float>(l_nInnate);
                }
            }
        }
    }
    if (F > 0.0f) {
        R += F / (L * (L + 1.0f)) * 0.15f * L;
    }
    int32_t T = 0;
    for (const TQDClass& l_class : m_aClasses) {
        if (l_class.m_nClassId == -1 || l_class.m_nLevel <= 0) {
            continue;
        }
        const CTavString l_sTable = qdtcreature_cpp::CellText(l_classes, l_class.m_nClassId, "SavingThrowTable");
        const C2DA* l_pTable = l_sTable.IsEmpty() || TwoDimArrays == nullptr ? nullptr
                                                                              : TwoDimArrays->GetSavingThrowTable(l_sTable);
        if (l_pTable == nullptr) {
            continue;
        }
        const int32_t l_nRow = l_class.m_nLevel - 1;
        int32_t l_nValue = 0;
        l_pTable->GetINTEntry(l_nRow, CTavString("FortSave"), l_nValue);
        T += l_nValue;
        // Reset before each read so that a missing cell adds 0 and not the save read before it.
        l_nValue = 0;
        l_pTable->GetINTEntry(l_nRow, CTavString("RefSave"), l_nValue);
        T += l_nValue;
        l_nValue = 0;
        l_pTable->GetINTEntry(l_nRow, CTavString("WillSave"), l_nValue);
        T += l_nValue;
    }
    // T is a divisor below; with no save tables loaded it would be 0.
    if (T == 0) {
        T = 1;
    }
    // Without bonuses the quotient is 1, so the term is 0.15 per level. Bonuses count in
    // proportion to the base saves: at level 4, with a base of 10 and bonuses of 5, it is 1.5 *
    // 0.15 * 4 = 0.9.
    R += static_cast<float>(RefBonus + WillBonus + FortBonus + T) / static_cast<float>(T) * 0.15f * L;
    const C2DA& l_feats = CachedTable(TTwoDimArrays::Feat);
    float C = 0.0f;
    for (const auto& l_pFeat : m_lFeats) {
        float l_fValue = 0.0f;
        // A feat without a "CRValue" counts as 1, so only a written 0 makes a feat free.
        C += l_feats.GetFLOATEntry(*l_pFeat, CTavString("CRValue"), l_fValue) ? l_fValue : 1.0f;
    }
    R += C / (L * 0.5f + 7.0f) * 0.1f * L;
    float l_fModifier = 0.0f;
    if (CachedTable(TTwoDimArrays::RacialTypes).GetFLOATEntry(Race, CTavString("CRModifier"), l_fModifier)) {
        // The race scales everything gathered so far, which is why this stands before the rounding
        // and before CRAdjust. An unreadable modifier leaves the rating as it is.
        R = R * l_fModifier;
    }
    int32_t n = 0;
    // Low ratings are shifted down before rounding: by 0.25 between 0.75 and 1.5, and by 0.35 at
    // 0.75 or less. So 1.2 becomes 0.95, 0.7 becomes about 0.35, and 1.5 stays.
    if (R > 0.75f) {
        if (R < 1.5f) {
            R -= 0.25f;
        }
    } else {
        R -= 0.35f;
    }
    n = static_cast<int32_t>(std::trunc(R));
    // Rounds up only above one half: 2.6 gives 3, while 2.5 stays at 2.
    if (R - static_cast<float>(n) > 0.5f) {
        ++n;
    }
    if (r_pRaw != nullptr) {
        *r_pRaw = R;
    }
    if (r_pRawText != nullptr) {
        r_pRawText->Format("%.2f", static_cast<double>(R));
    }
    // The adjustment is added to both the exact and the rounded value, so the test below and the
    // stored number move together. With R = 0.95, n = 1 and CRAdjust = 2 they become 2.95 and 3,
    // and the rating is 3.
    R += static_cast<float>(CRAdjust);
    n += CRAdjust;
    // Tests the exact value, not n. An R of 0.65 has n = 1 but is still shown as a fraction.
    if (R > 0.75f) {
        ChallengeRating = static_cast<float>(n);
        if (r_pText != nullptr) {
            r_pText->Format("%d", n);
        }
    } else {
        // A copy, because GetFractionalChallengeRating overwrites the value it is given with the
        // matching fraction.
        float l_fValue = R;
        GetFractionalChallengeRating(&l_fValue, r_pText);
        ChallengeRating = l_fValue;
    }
}

// The false marks the container as a template rather than a placed instance, which is what
// TQDCreature::CopyFrom checks.
TQDCreatureTemplate::TQDCreatureTemplate() : TQDCreature(false) {}

TQDCreatureTemplate::~TQDCreatureTemplate() = default;

// The object is passed twice because LoadBlueprint needs it both as template and as object data.
// Its ReadGFF call comes back to the override below.
int TQDCreatureTemplate::Load(const CTavString& a_sResName, int32_t a_nResType)
{
    return LoadBlueprint(*this, *this, a_sResName, a_nResType, GetBlueprintKind(EQDBlueprintKind::kCreature));
}

void TQDCreatureTemplate::ReadGFF(CResGFF* a_pGFF)
{
    CResGFFStructRef l_top;
    a_pGFF->GetTopLevelStruct(&l_top);
    ReadFields(a_pGFF, &l_top);
}

// Reads a blueprint from any struct, so the data need not lie at the top level of a file. Items
// and equipment are emptied first, so none from an earlier load remain.
void TQDCreatureTemplate::ReadFields(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct)
{
    ClearItems();
    ClearEquipment();
    TQDCreature::ReadGFF(a_pGFF, a_pStruct);
    // Has to follow TQDCreature::ReadGFF, which reads the TemplateResRef passed here.
    ReadTemplateGFF(a_pGFF, a_pStruct, TemplateResRef.GetResRefStr());
    int32_t l_bFound = 0;
    m_nPaletteID = a_pGFF->ReadFieldBYTE(a_pStruct, "PaletteID", &l_bFound, kNoPaletteID);
    Comment = a_pGFF->ReadFieldCTavString(a_pStruct, "Comment", &l_bFound, Comment);
    const CTavString l_sName = qdtcreature_cpp::LocalText(FirstName);
    // Creatures are shown by first name. An empty one leaves the earlier display name in place.
    if (!l_sName.IsEmpty()) {
        m_sDisplayName = l_sName;
    }
}

int TQDCreatureTemplate::WriteFields(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct)
{
    TQDCreature::WriteGFF(a_pGFF, a_pStruct);
    const bool l_bItems = m_lItems != nullptr && !m_lItems->empty();
    // The equipment list can hold null entries for empty slots, so its size says nothing about
    // whether something is worn; at least one real entry is needed.
    const bool l_bEquipped = m_lEquipped != nullptr && std::any_of(m_lEquipped->begin(), m_lEquipped->end(),
                                                                    [](const auto& a_pEntry) { return a_pEntry != nullptr; });
    if (l_bItems || l_bEquipped) {
        WriteTemplateGFF(a_pGFF, a_pStruct);
    }
    // Only the low byte of the palette number fits the field, which is also how FinishBlueprintGFF
    // stores it.
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_nPaletteID & 0xFF), "PaletteID");
    a_pGFF->WriteFieldCTavString(a_pStruct, Comment, "Comment");
    return 1;
}

int TQDCreatureTemplate::Save(const CTavString& a_sPath)
{
    CResGFFStructRef l_top;
    // The file type tag follows the type the creature was loaded as, so an old blueprint is saved
    // as an old one again.
    std::unique_ptr<CResGFF> l_pGFF = StartBlueprintGFF(m_nResType == kCreatureOldResType ? "BTC " : "UTC ", l_top);
    if (l_pGFF == nullptr) {
        return 0;
    }
    WriteFields(l_pGFF.get(), &l_top);
    return l_pGFF->WriteGFFToPath(a_sPath);
}

// Adds up the cost of the worn items for the challenge rating. Items are stored by name only, so
// each is loaded from its blueprint on every call. Empty slots and items that can't be loaded add
// nothing.
int32_t TQDCreatureTemplate::GetEquippedValue()
{
    if (m_lEquipped == nullptr) {
        return 0;
    }
    int32_t l_nValue = 0;
    // One item object is reused for all slots; its Cost is read right after each successful load.
    TQDItemTemplate l_item;
    for (size_t l_nSlot = 0; l_nSlot < m_lEquipped->size(); ++l_nSlot) {
        // Slots 14 to 17 hold the creature's own weapons and hide: no price.
        if (l_nSlot >= 14 && l_nSlot <= 17) {
            continue;
        }
        const auto& l_pEntry = (*m_lEquipped)[l_nSlot];
        if (l_pEntry == nullptr || l_pEntry->m_pResRef == nullptr) {
            continue;
        }
        if (l_item.Load(l_pEntry->m_pResRef->GetResRefStr(), kNoResType)) {
            l_nValue += l_item.Cost;
        }
    }
    return l_nValue;
}

// Gets the name and palette number without building a whole creature. Only the current blueprint
// type is looked up, not the old one. On false neither output has been changed; a file without a
// palette number gives 255.
bool ReadCreaturePaletteInfo(const CTavString& a_sResRef, uint32_t& r_nPaletteID, CTavLocString& r_lsName)
{
    std::unique_ptr<CResGFF> l_pGFF;
    CResGFFStructRef l_top;
    if (!LoadTemplateGFF(l_pGFF, l_top, CResRef(a_sResRef), "UTC ", kCreatureResType)) {
        return false;
    }
    int32_t l_bFound = 0;
    r_lsName = l_pGFF->ReadFieldCTavLocString(&l_top, "FirstName", &l_bFound);
    r_nPaletteID = l_pGFF->ReadFieldBYTE(&l_top, "PaletteID", &l_bFound, 255);
    return true;
}
