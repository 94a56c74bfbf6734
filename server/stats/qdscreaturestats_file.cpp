// The statistics block of a creature structure (character files, blueprints, area and saved-game
// creature lists): reading it field by field with its lists, and writing it back.
//
// Character files come from players, so every list element is checked against the rules tables
// and every list is cut to what the record holds; what does not fit is dropped with a log line.
#include <algorithm>
#include <tuple>
#include <utility>

#include "gamerules/qdbaseitem.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "gamerules/qdtwodimarrays.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsitem.h"
#include "tavbase/resgff.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/twoda.h"

namespace qdscreaturestats_file {

// The element ids from here to kSpecialAbilityElement are written with AddListElement. The readers
// below find elements by their position in a named list and do not look at these ids.
constexpr uint32_t kClassElement = 2;
constexpr uint32_t kSpellsPerDayElement = 17767;
constexpr uint32_t kSpellListElement = 3;
// Also used for the spell, skill and feat elements inside a level record.
constexpr uint32_t kLevelElement = 0;
constexpr uint32_t kSkillElement = 0;
constexpr uint32_t kFeatElement = 1;
constexpr uint32_t kSpecialAbilityElement = 4;
// The default for a missing "Spell" field, so an element without a spell and one that names this
// value are skipped in the same way.
constexpr uint16_t kNoSpell = 0xffff;
constexpr uint8_t kFileNone = 255;
// Upper limit for the caster level of a special ability read from a file: 20 in the file becomes
// 15.
constexpr uint8_t kMaxSpellCasterLevel = 15;
constexpr uint16_t kPortraitNone = 0xffff;
// Portrait ids from this value up, which includes kPortraitNone, mean that the portrait is given
// by resource name.
constexpr uint16_t kPortraitFirstInvalid = 0xfffe;
// Also the default when a file has no "PerceptionRange" field, so such a creature takes the range
// of its appearance.
constexpr uint8_t kPerceptionByAppearance = 11;
// Refused as a value from the file, although row 12 of the range table is the one player
// characters use.
constexpr uint8_t kPerceptionInvalid = 12;
constexpr int32_t kPlayerRangeRow = 12;
// Longest list the reader walks element by element (the largest count any record list holds).
constexpr uint32_t kMaxListElements = 0xffff;

// Ties a field label to its index in m_aBodyParts. Reading and writing share the table, so the two
// cannot drift apart.
struct BodyPartLabel {
    const char* m_pLabel;
    uint8_t m_nPart;
};

// The labels are part of the file format, including the one for part 0 that begins with
// "ArmorPart"; a changed label would no longer find the value in files already written.
constexpr BodyPartLabel kBodyParts[] = {
    {"BodyPart_Neck", 9},    {"BodyPart_Torso", 7},   {"BodyPart_Belt", 8},   {"BodyPart_Pelvis", 6},
    {"BodyPart_LShoul", 15}, {"BodyPart_LBicep", 13}, {"BodyPart_LFArm", 11}, {"BodyPart_LHand", 17},
    {"BodyPart_LThigh", 4},  {"BodyPart_LShin", 3},   {"BodyPart_LFoot", 1},  {"BodyPart_RShoul", 14},
    {"BodyPart_RBicep", 12}, {"BodyPart_RFArm", 10},  {"BodyPart_RHand", 16}, {"BodyPart_RThigh", 5},
    {"BodyPart_RShin", 2},   {"ArmorPart_RFoot", 0}};

// Logging is optional here: without the base object or its debug log the message is lost, but the
// caller still drops the value.
void LogDropped(const char* a_pWhat, int64_t a_nValue)
{
    if (g_pTavBase == nullptr || g_pTavBase->m_pDebug == nullptr) {
        return;
    }
    CTavString l_sLine;
    l_sLine.Format("Creature statistics: dropped %s %lld.\n", a_pWhat, static_cast<long long>(a_nValue));
    g_pTavBase->m_pDebug->WriteToLogFile(l_sLine);
}

bool SpellExists(uint32_t a_nSpell)
{
    // Without a spell table nothing can be checked, so every spell is accepted; otherwise a
    // missing table would empty all spell lists.
    if (g_pRules == nullptr || g_pRules->m_pSpellArray == nullptr) {
        return true;
    }
    // The range is tested before the cast, so a large unsigned id cannot become a negative index.
    return a_nSpell <= INT32_MAX && g_pRules->m_pSpellArray->GetSpell(static_cast<int32_t>(a_nSpell)) != nullptr;
}

// Builds the per-level list labels: "KnownList" and 3 give "KnownList3". The callers use the text
// of the returned temporary only within the same call expression, while it is still alive.
CTavString LabelWithLevel(const char* a_pLabel, int a_nLevel)
{
    CTavString l_sLabel;
    l_sLabel.Format("%s%d", a_pLabel, a_nLevel);
    return l_sLabel;
}

// A list's element count, cut to the reader's limit.
uint32_t BoundedCount(CResGFF* a_pGFF, const CResGFFListRef* a_pList, uint32_t a_nLimit, const char* a_pWhat)
{
    // The log line gives the number of elements left out, not the list's length: 1200 elements
    // against a limit of 1000 log 200.
    const uint32_t l_nCount = a_pGFF->GetListCount(a_pList);
    if (l_nCount > a_nLimit) {
        LogDropped(a_pWhat, l_nCount - a_nLimit);
        return a_nLimit;
    }
    return l_nCount;
}

// The text of a localized string's first entry; false when it has none.
bool FirstLocText(const CTavLocString& a_sText, CTavString& r_sText)
{
    if (a_sText.GetStringCount() <= 0) {
        return false;
    }
    int l_nLanguage = 0;
    uint8_t l_nGender = 0;
    return a_sText.GetStringByIndex(0, l_nLanguage, r_sText, l_nGender) != 0;
}

// A text field, else the first entry of a localized string under the same label.
void ReadTextOrLocText(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, const char* a_pLabel, CTavString& r_sText)
{
    // The current text is passed as the default. When neither form of the field can be read,
    // r_sText keeps what it held.
    int32_t l_bOk = 0;
    const CTavString l_sText = a_pGFF->ReadFieldCTavString(a_pStruct, a_pLabel, &l_bOk, r_sText);
    if (l_bOk != 0) {
        r_sText = l_sText;
        return;
    }
    // Reached only when the plain text could not be read. The same label is tried again as a
    // localized string, and l_bOk now tells about this second read.
    const CTavLocString l_sLoc = a_pGFF->ReadFieldCTavLocString(a_pStruct, a_pLabel, &l_bOk);
    CTavString l_sFirst;
    if (l_bOk != 0 && FirstLocText(l_sLoc, l_sFirst)) {
        r_sText = l_sFirst;
    }
}

// True only when both columns of the row could be read. After a false result the two values may be
// half filled, so callers use them only on success.
bool ReadRange(C2DA* a_pTable, int32_t a_nRow, float& r_fPrimary, float& r_fSecondary)
{
    return a_pTable != nullptr && a_pTable->GetFLOATEntry(a_nRow, CTavString("PrimaryRange"), r_fPrimary) != 0 &&
           a_pTable->GetFLOATEntry(a_nRow, CTavString("SecondaryRange"), r_fSecondary) != 0;
}

// Prefers the display name and falls back to the localized one. A null item, or one without
// either, gives an empty text.
CTavString ItemName(CQDSItem* a_pItem)
{
    CTavString l_sName;
    if (a_pItem != nullptr) {
        if (!a_pItem->m_sDisplayName.IsEmpty()) {
            l_sName = a_pItem->m_sDisplayName;
        } else {
            FirstLocText(a_pItem->m_sLocalizedName, l_sName);
        }
    }
    return l_sName;
}

}  // namespace qdscreaturestats_file

using namespace qdscreaturestats_file;

// ---- Reading ----

int CQDSCreatureStats::ReadStatsFromGff(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct,
                                        CQDSCreatureAppearance* a_pAppearance, int /*a_bSavedGame*/,
                                        int a_bSkipSpecialAbilities)
{
    // Most reads below pass the record's present value as the default, so a field the file lacks
    // leaves that value as it was. An error code returns at once and leaves everything read up to
    // then in place, so after an error the record is only partly filled.
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return 0;
    }
    CQDSCreature* l_pOwner = m_pOwner;
    int32_t l_bOk = 0;
    m_bIsPC = a_pGFF->ReadFieldBYTE(a_pStruct, "IsPC", &l_bOk, static_cast<uint8_t>(m_bIsPC));
    m_sFirstName = a_pGFF->ReadFieldCTavLocString(a_pStruct, "FirstName", &l_bOk);
    m_sLastName = a_pGFF->ReadFieldCTavLocString(a_pStruct, "LastName", &l_bOk);
    m_sDescription = a_pGFF->ReadFieldCTavLocString(a_pStruct, "Description", &l_bOk, m_sDescription);
    m_sDescriptionOverride = a_pGFF->ReadFieldCTavString(a_pStruct, "DescriptionOverride", &l_bOk, m_sDescriptionOverride);
    // The file's claim is kept in a field of its own and does not set m_bIsDM, because that flag
    // gives skill ranks of 127 and unlimited feat uses.
    m_bFileIsDM = a_pGFF->ReadFieldBYTE(a_pStruct, "IsDM", &l_bOk, static_cast<uint8_t>(m_bIsDM));
    if (l_pOwner != nullptr) {
        const CTavString l_sTag = a_pGFF->ReadFieldCTavString(a_pStruct, "Tag", &l_bOk, l_pOwner->m_sTag);
        l_pOwner->SetTag(l_sTag);
    }
    m_cConversation = a_pGFF->ReadFieldCResRef(a_pStruct, "Conversation", &l_bOk, m_cConversation);
    m_bInterruptable = a_pGFF->ReadFieldBYTE(a_pStruct, "Interruptable", &l_bOk, static_cast<uint8_t>(m_bInterruptable));
    m_nAge = a_pGFF->ReadFieldINT(a_pStruct, "Age", &l_bOk, m_nAge);
    // Values above 4 are lowered to 4, so a file value of 9 is stored as 4.
    m_nGender = std::min<uint8_t>(a_pGFF->ReadFieldBYTE(a_pStruct, "Gender", &l_bOk, m_nGender), 4);
    m_nStartingPackage = a_pGFF->ReadFieldBYTE(a_pStruct, "StartingPackage", &l_bOk, m_nStartingPackage);
    m_nRace = a_pGFF->ReadFieldBYTE(a_pStruct, "Race", &l_bOk, static_cast<uint8_t>(m_nRace));
    // Race ids count from 0, so the number of races is itself the first bad id. Without rules the
    // race is taken as it is.
    if (g_pRules != nullptr && m_nRace >= g_pRules->m_nNumRaces) {
        return kReadBadRace;
    }
    ReadTextOrLocText(a_pGFF, a_pStruct, "Subrace", m_sSubRace);
    ReadTextOrLocText(a_pGFF, a_pStruct, "Deity", m_sDeity);

    // Abilities; dexterity changes no slot count by itself, but the slots are refreshed after it
    // all the same, as after the three casting abilities.
    SetSTRBase(a_pGFF->ReadFieldBYTE(a_pStruct, "Str", &l_bOk, m_aAbilityScores[kAbilitySTR]));
    // The abilities are read before the classes and the hit points, because the hit point step
    // below uses the constitution modifier.
    SetDEXBase(a_pGFF->ReadFieldBYTE(a_pStruct, "Dex", &l_bOk, m_aAbilityScores[kAbilityDEX]));
    RecomputeSpellSlots(kAbilityDEX);
    SetINTBase(a_pGFF->ReadFieldBYTE(a_pStruct, "Int", &l_bOk, m_aAbilityScores[kAbilityINT]));
    SetWISBase(a_pGFF->ReadFieldBYTE(a_pStruct, "Wis", &l_bOk, m_aAbilityScores[kAbilityWIS]));
    SetCONBase(a_pGFF->ReadFieldBYTE(a_pStruct, "Con", &l_bOk, m_aAbilityScores[kAbilityCON]), 0);
    SetCHABase(a_pGFF->ReadFieldBYTE(a_pStruct, "Cha", &l_bOk, m_aAbilityScores[kAbilityCHA]));

    m_nNaturalAC = a_pGFF->ReadFieldBYTE(a_pStruct, "NaturalAC", &l_bOk, m_nNaturalAC);
    if (l_pOwner != nullptr) {
        l_pOwner->m_nSoundSetFile = a_pGFF->ReadFieldWORD(a_pStruct, "SoundSetFile", &l_bOk, l_pOwner->m_nSoundSetFile);
        l_pOwner->m_nFootstepType = a_pGFF->ReadFieldINT(a_pStruct, "FootstepType", &l_bOk, l_pOwner->m_nFootstepType);
        // The purse never holds more than the game's gold cap, whatever the file says.
        l_pOwner->SetGold(static_cast<int32_t>(std::min<uint32_t>(
            a_pGFF->ReadFieldDWORD(a_pStruct, "Gold", &l_bOk, static_cast<uint32_t>(l_pOwner->m_nGold)),
            static_cast<uint32_t>(CQDSCreature::kMaxGold))));
        const auto l_nPlot = static_cast<uint8_t>(l_pOwner->m_bPlot);
        // The "Invulnerable" label is tried first and "Plot" only when it is missing. SaveStats
        // writes only "Plot".
        uint8_t l_nValue = a_pGFF->ReadFieldBYTE(a_pStruct, "Invulnerable", &l_bOk, l_nPlot);
        if (l_bOk == 0) {
            l_nValue = a_pGFF->ReadFieldBYTE(a_pStruct, "Plot", &l_bOk, l_nPlot);
        }
        l_pOwner->m_bPlot = l_nValue;
        // Here and for "NoPermDeath" the default is 0 and not the present value, so a file without
        // the field clears the flag.
        l_pOwner->m_bImmortal = a_pGFF->ReadFieldBYTE(a_pStruct, "IsImmortal", &l_bOk, 0);
        l_pOwner->m_bNoPermDeath = a_pGFF->ReadFieldBYTE(a_pStruct, "NoPermDeath", &l_bOk, 0);
        const int32_t l_nAILevel = a_pGFF->ReadFieldINT(a_pStruct, "AILevel", &l_bOk, -1);
        // A file without "AILevel" leaves both the level and m_bAILevelSet alone; the default of
        // -1 is not stored.
        if (l_bOk != 0) {
            // A creature the AI master updates moves to the list of its new level.
            CServerTavApp* l_pApp = GetServerTavApp();
            CServerAIMaster* l_pMaster = l_pApp != nullptr ? l_pApp->GetServerAIMaster() : nullptr;
            // The AI master is used only when the creature already has a level of 0 or more and
            // the new one lies between 0 and 4. In the other cases the value is just stored.
            if (l_pMaster != nullptr && l_pOwner->m_nAILevel >= 0 && l_nAILevel >= 0 && l_nAILevel <= 4) {
                l_pMaster->SetAILevel(l_pOwner, l_nAILevel);
            } else {
                l_pOwner->m_nAILevel = l_nAILevel;
            }
            l_pOwner->m_bAILevelSet = 1;
        }
        l_pOwner->m_bDisarmable =
            a_pGFF->ReadFieldBYTE(a_pStruct, "Disarmable", &l_bOk, static_cast<uint8_t>(l_pOwner->m_bDisarmable));
        l_pOwner->m_bLootable = a_pGFF->ReadFieldBYTE(a_pStruct, "Lootable", &l_bOk, 0);
        // The value 5000 is both the default and the lower limit, so a file value of 200 gives
        // 5000 as well.
        l_pOwner->m_nDecayTime = std::max<uint32_t>(a_pGFF->ReadFieldDWORD(a_pStruct, "DecayTime", &l_bOk, 5000), 5000);
        l_pOwner->m_bDestroyable = a_pGFF->ReadFieldBYTE(a_pStruct, "IsDestroyable", &l_bOk, 1);
        l_pOwner->m_bRaiseable = a_pGFF->ReadFieldBYTE(a_pStruct, "IsRaiseable", &l_bOk, 1);
        // The default depends on m_bIsPC, which was read at the top: a dead player character can
        // be selected unless the file says otherwise.
        l_pOwner->m_bDeadSelectable = a_pGFF->ReadFieldBYTE(a_pStruct, "DeadSelectable", &l_bOk, m_bIsPC == 1 ? 1 : 0);
        // A lootable creature overrides the two flags just read, so this step has to follow them.
        if (l_pOwner->m_bLootable == 1) {
            l_pOwner->m_bDeadSelectable = 1;
            l_pOwner->m_bRaiseable = 0;
        }
    }
    SetExperience(a_pGFF->ReadFieldDWORD(a_pStruct, "Experience", &l_bOk, m_nExperience), 0);
    const uint16_t l_nPortraitId = a_pGFF->ReadFieldWORD(a_pStruct, "PortraitId", &l_bOk, kPortraitNone);
    // A usable id goes to the creature. Otherwise the resource name is read, so a record with both
    // fields uses the id.
    if (l_nPortraitId < kPortraitFirstInvalid) {
        if (l_pOwner != nullptr) {
            l_pOwner->SetPortraitId(l_nPortraitId);
        }
    } else {
        m_cPortrait = a_pGFF->ReadFieldCResRef(a_pStruct, "Portrait", &l_bOk, m_cPortrait);
    }
    // Both alignment axes are held to 100 at most; a file value of 130 is stored as 100.
    m_nGoodEvil = std::min<uint8_t>(a_pGFF->ReadFieldBYTE(a_pStruct, "GoodEvil", &l_bOk, static_cast<uint8_t>(m_nGoodEvil)), 100);
    m_nLawChaos =
        std::min<uint8_t>(a_pGFF->ReadFieldBYTE(a_pStruct, "LawfulChaotic", &l_bOk, static_cast<uint8_t>(m_nLawChaos)), 100);
    // The order of the labels is the index into m_aColors, and SaveStats writes the same four
    // indices under the same names.
    const char* const l_aColorLabels[] = {"Color_Skin", "Color_Hair", "Color_Tattoo1", "Color_Tattoo2"};
    for (int i = 0; i < 4; ++i) {
        m_aColors[i] = a_pGFF->ReadFieldBYTE(a_pStruct, l_aColorLabels[i], &l_bOk, m_aColors[i]);
    }
    m_nPhenotype = static_cast<uint8_t>(a_pGFF->ReadFieldINT(a_pStruct, "Phenotype", &l_bOk, m_nPhenotype));
    m_nAppearanceType = a_pGFF->ReadFieldWORD(a_pStruct, "Appearance_Type", &l_bOk, m_nAppearanceType);
    m_nHead = a_pGFF->ReadFieldBYTE(a_pStruct, "Appearance_Head", &l_bOk, m_nHead);
    // The new labels hold 32-bit values and the old ones a byte. The old label is read only when
    // the new one is missing, and without either the present value stays.
    for (auto [l_pNew, l_pOld, r_pValue] : {std::tuple{"Tail_New", "Tail", &m_nTail}, std::tuple{"Wings_New", "Wings", &m_nWings}}) {
        const uint32_t l_nValue = a_pGFF->ReadFieldDWORD(a_pStruct, l_pNew, &l_bOk, static_cast<uint32_t>(*r_pValue));
        if (l_bOk != 0) {
            *r_pValue = static_cast<int32_t>(l_nValue);
            continue;
        }
        const uint8_t l_nOld = a_pGFF->ReadFieldBYTE(a_pStruct, l_pOld, &l_bOk, 0);
        if (l_bOk != 0) {
            *r_pValue = l_nOld;
        }
    }
    const uint16_t l_nFaction = a_pGFF->ReadFieldWORD(a_pStruct, "FactionID", &l_bOk, 0);
    // The default 0 must not be stored, since it could not be told apart from a faction 0 named by
    // the file.
    if (l_bOk != 0) {
        m_nFactionId = l_nFaction;
    }
    m_fChallengeRating = a_pGFF->ReadFieldFLOAT(a_pStruct, "ChallengeRating", &l_bOk, m_fChallengeRating);
    m_nBodyBag = a_pGFF->ReadFieldBYTE(a_pStruct, "BodyBag", &l_bOk, m_nBodyBag);

    // Perception ranges: fixed for player characters, by row (or by appearance) for the rest. A
    // server without rules tables has nothing to look up.
    CQDTwoDimArrays* l_pTables = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    float l_fPrimary = 0.0f;
    float l_fSecondary = 0.0f;
    if (m_bIsPC != 0) {
        // For a player character a missing table or row is no error: the creature keeps the ranges
        // it had. For other creatures the same failure ends the read.
        if (l_pTables != nullptr && ReadRange(l_pTables->m_pRanges.get(), kPlayerRangeRow, l_fPrimary, l_fSecondary) &&
            l_pOwner != nullptr) {
            l_pOwner->SetPerceptionRanges(l_fPrimary, l_fSecondary);
        }
    } else {
        const uint8_t l_nRange = a_pGFF->ReadFieldBYTE(a_pStruct, "PerceptionRange", &l_bOk, kPerceptionByAppearance);
        // Tested before the tables are needed, so this value is refused even on a server without
        // rules.
        if (l_nRange == kPerceptionInvalid) {
            return kReadBadPerception;
        }
        if (l_pTables != nullptr) {
            int32_t l_nRow = l_nRange;
            // The value 11 is no row of its own: the row comes from the "PERCEPTIONDIST" column
            // for the appearance type, which has therefore been read earlier. A range of 9 would
            // use row 9 directly.
            if (l_nRange == kPerceptionByAppearance &&
                (l_pTables->m_pAppearance == nullptr ||
                 l_pTables->m_pAppearance->GetINTEntry(m_nAppearanceType, CTavString("PERCEPTIONDIST"), l_nRow) == 0)) {
                return kReadBadPerception;
            }
            if (!ReadRange(l_pTables->m_pRanges.get(), l_nRow, l_fPrimary, l_fSecondary)) {
                return kReadBadPerception;
            }
            if (l_pOwner != nullptr) {
                l_pOwner->SetPerceptionRanges(l_fPrimary, l_fSecondary);
            }
        }
    }

    // Class entries.
    const int32_t l_nClassCount = g_pRules != nullptr ? g_pRules->m_nNumClasses : CQDSCreatureClass::kNone;
    CResGFFListRef l_list;
    if (a_pGFF->GetList(&l_list, a_pStruct, "ClassList")) {
        const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
        // A list that is present but empty is an error. A missing list is allowed if the record
        // already has a class, which is tested in the else branch.
        if (l_nCount == 0) {
            return kReadNoClasses;
        }
        if (l_nCount > kClassEntries) {
            LogDropped("class entries", l_nCount - kClassEntries);
        }
        // The count is cut to the number of entries in m_aClasses before the loop uses it as its
        // bound.
        m_nNumClasses = static_cast<uint8_t>(std::min<uint32_t>(l_nCount, kClassEntries));
        for (uint8_t i = 0; i < m_nNumClasses; ++i) {
            CResGFFStructRef l_element;
            if (!a_pGFF->GetListElement(&l_element, &l_list, i)) {
                continue;
            }
            CQDSCreatureClass& r_entry = m_aClasses[i];
            const int32_t l_nClass = a_pGFF->ReadFieldINT(&l_element, "Class", &l_bOk, r_entry.m_nClass);
            // A missing field or -1 leaves the class the entry already had, and the level may
            // still be read for it.
            if (l_bOk != 0 && l_nClass != -1) {
                if (l_nClass < 0 || l_nClass >= l_nClassCount) {
                    // A bad first class fails the whole read. A bad later one only ends the list,
                    // and the classes before it stay.
                    if (i == 0) {
                        return kReadBadClass;
                    }
                    break;
                }
                r_entry.m_nClass = static_cast<uint8_t>(l_nClass);
                // The class decides the spell slots, so they are worked out again here and once
                // more below when the level is known.
                RecomputeSpellSlots();
            }
            if (r_entry.m_nClass == CQDSCreatureClass::kNone) {
                continue;
            }
            const int16_t l_nLevel = a_pGFF->ReadFieldSHORT(&l_element, "ClassLevel", &l_bOk, r_entry.m_nLevel);
            // Only the low byte counts as the level, so it is tested after masking: 256 has a low
            // byte of 0 and is treated as no level.
            if ((l_nLevel & 0xff) == 0) {
                if (i == 0) {
                    return kReadNoLevel;
                }
                // The entry is marked as having no class, so that the trimming after the loop
                // drops it from the count.
                r_entry.m_nClass = CQDSCreatureClass::kNone;
                r_entry.m_nLevel = 0;
                RecomputeSpellSlots();
                break;
            }
            r_entry.m_nLevel = static_cast<uint8_t>(l_nLevel & 0xff);
            RecomputeSpellSlots();
            // Negative levels are not read from the class element; an entry that has just been
            // read starts without any.
            r_entry.m_nNegativeLevels = 0;
            // Class 10 carries a school and class 2 two domains. SaveClassInfo writes these fields
            // under the same tests.
            if (r_entry.m_nClass == 10) {
                r_entry.m_nSchool = a_pGFF->ReadFieldBYTE(&l_element, "School", &l_bOk, r_entry.m_nSchool);
            } else if (r_entry.m_nClass == 2) {
                r_entry.m_nDomain1 = a_pGFF->ReadFieldBYTE(&l_element, "Domain1", &l_bOk, r_entry.m_nDomain1);
                r_entry.m_nDomain2 = a_pGFF->ReadFieldBYTE(&l_element, "Domain2", &l_bOk, r_entry.m_nDomain2);
            }
            CResGFFListRef l_perDay;
            // Classes 1 and 9 store how many spells are left for each spell level. The position in
            // the list is the spell level, and the bounded count keeps n inside the two arrays.
            if ((r_entry.m_nClass == 1 || r_entry.m_nClass == 9) && a_pGFF->GetList(&l_perDay, &l_element, "SpellsPerDayList")) {
                const uint32_t l_nLevels =
                    BoundedCount(a_pGFF, &l_perDay, CQDSCreatureClass::kSpellLevels, "spells-per-day levels");
                for (uint32_t n = 0; n < l_nLevels; ++n) {
                    CResGFFStructRef l_day;
                    if (a_pGFF->GetListElement(&l_day, &l_perDay, n)) {
                        const uint8_t l_nLeft = a_pGFF->ReadFieldBYTE(&l_day, "NumSpellsLeft", &l_bOk, 0);
                        r_entry.m_aSpellsPerDayLeft[n] = l_nLeft;
                        r_entry.m_aSpellsPerDay[n] = l_nLeft;
                    }
                }
            }
        }
        // The trimming works from the back: an empty third entry lowers the count from 3 to 2, and
        // an empty second entry then lowers it to 1.
        if (m_nNumClasses == 3 && m_aClasses[2].m_nClass == CQDSCreatureClass::kNone) {
            m_nNumClasses = 2;
        }
        if (m_nNumClasses > 1 && m_aClasses[1].m_nClass == CQDSCreatureClass::kNone) {
            m_nNumClasses = 1;
        }
        // The first level record follows the first class entry. ReadLevelHistory may replace the
        // value with the one stored in the file.
        if (m_lstLevelStats.num > 0 && m_lstLevelStats[0] != nullptr) {
            m_lstLevelStats[0]->m_nClass = m_nNumClasses > 0 ? m_aClasses[0].m_nClass : kFileNone;
        }
    } else if (m_nNumClasses == 0 || m_aClasses[0].m_nLevel == 0) {
        // Without a class list the record must already have a first class with a level; otherwise
        // there is nothing to build on.
        return kReadNoLevel;
    }
    // A class may appear in one entry only. This test and the next one compare every pair among
    // the three entries.
    if (m_nNumClasses >= 2 && m_aClasses[0].m_nClass == m_aClasses[1].m_nClass) {
        return kReadBadClass;
    }
    if (m_nNumClasses == 3 &&
        (m_aClasses[2].m_nClass == m_aClasses[0].m_nClass || m_aClasses[2].m_nClass == m_aClasses[1].m_nClass)) {
        return kReadBadClass;
    }

    // The entry that takes the next level is at least the last entry in use; a larger value from
    // the file would name an entry that does not exist, so it is held to that last entry too.
    const uint8_t l_nLevelUpEntry = a_pGFF->ReadFieldBYTE(a_pStruct, "MClassLevUpIn", &l_bOk, m_nLevelUpClassEntry);
    const uint8_t l_nLastEntry = m_nNumClasses > 0 ? static_cast<uint8_t>(m_nNumClasses - 1) : 0;
    m_nLevelUpClassEntry = std::min(std::max(l_nLevelUpEntry, l_nLastEntry), l_nLastEntry);
    m_nWillSavingThrowBonus =
        static_cast<int8_t>(a_pGFF->ReadFieldSHORT(a_pStruct, "willbonus", &l_bOk, m_nWillSavingThrowBonus));
    m_nFortSavingThrowBonus =
        static_cast<int8_t>(a_pGFF->ReadFieldSHORT(a_pStruct, "fortbonus", &l_bOk, m_nFortSavingThrowBonus));
    m_nReflexSavingThrowBonus =
        static_cast<int8_t>(a_pGFF->ReadFieldSHORT(a_pStruct, "refbonus", &l_bOk, m_nReflexSavingThrowBonus));

    // The history needs the class entries, because their levels give the number of records. It
    // also has to run before the creature's own "SkillList" is read, because a level's skill list
    // sets the creature's ranks to 0.
    ReadLevelHistory(a_pGFF, a_pStruct);

    // Hit points.
    int32_t l_nMaxBefore = 0;
    if (l_pOwner != nullptr) {
        const int32_t l_nBase = a_pGFF->ReadFieldSHORT(a_pStruct, "HitPoints", &l_bOk,
                                                      static_cast<int16_t>(l_pOwner->m_nBaseMaxHitPoints));
        // The base maximum is stored first, because GetMaxHitPoints is asked below for the total
        // that the current hit points are measured against.
        l_pOwner->m_nBaseMaxHitPoints = l_nBase;
        const int32_t l_nCurrent = a_pGFF->ReadFieldSHORT(a_pStruct, "CurrentHitPoints", &l_bOk,
                                                         static_cast<int16_t>(l_nBase));
        const int32_t l_nLevels = GetLevel(0);
        // The file's current hit points leave out what is added to the base, such as the
        // constitution share. With 4 levels and a modifier of +2 that share is 8.
        const int32_t l_nConPerLevel = l_nLevels * m_aAbilityMods[kAbilityCON];
        if (m_bIsPC != 0) {
            // Adds back the gap between maximum and base. With a base of 30, a maximum of 42 and
            // 25 in the file, the creature has 37, and SaveStats turns 37 back into 25.
            l_pOwner->m_nCurrentHitPoints = l_nCurrent + (l_pOwner->GetMaxHitPoints(1) - l_nBase);
        } else if (l_nBase + l_nConPerLevel > l_nLevels) {
            // The usual case for other creatures: base 20, 4 levels and a share of 8 pass the
            // test, since 28 is more than 4, and 15 in the file becomes 23.
            l_pOwner->m_nCurrentHitPoints = l_nCurrent + l_nConPerLevel;
        } else {
            // Constitution would leave less than one hit point a level.
            l_pOwner->m_nCurrentHitPoints = l_nCurrent < l_nBase ? l_nCurrent - l_nBase + l_nLevels : l_nLevels;
        }
        // The maximum is noted before the feats are read, so that the step after the feat list can
        // see how far they changed it.
        l_nMaxBefore = l_pOwner->GetMaxHitPoints(1);
    }

    if (a_pGFF->GetList(&l_list, a_pStruct, "FeatList")) {
        const uint32_t l_nCount = BoundedCount(a_pGFF, &l_list, kMaxListElements, "feats");
        for (uint32_t i = 0; i < l_nCount; ++i) {
            CResGFFStructRef l_element;
            if (!a_pGFF->GetListElement(&l_element, &l_list, i)) {
                continue;
            }
            const uint16_t l_nFeat = a_pGFF->ReadFieldWORD(&l_element, "Feat", &l_bOk, 0);
            // The read flag is tested rather than the value, because the default 0 is itself a
            // feat id that the skill table above uses.
            if (l_bOk == 0) {
                continue;
            }
            // AddFeat ignores unknown feats silently; the test here adds the log line and also
            // skips the uses.
            if (g_pRules != nullptr && g_pRules->GetFeat(l_nFeat) == nullptr) {
                LogDropped("feat", l_nFeat);
                continue;
            }
            // The feat has to be added before its uses are set. SetFeatRemainingUses subtracts
            // from the maximum, and the maximum of a feat that is not held is 0.
            AddFeat(l_nFeat);
            const uint8_t l_nUses = a_pGFF->ReadFieldBYTE(&l_element, "Uses", &l_bOk, 0);
            // SaveClassInfo leaves "Uses" out for an unlimited feat. Setting a value here without
            // the field would create a counter and so limit the feat.
            if (l_bOk != 0) {
                SetFeatRemainingUses(l_nFeat, l_nUses);
            }
        }
    }
    if (l_pOwner != nullptr && l_pOwner->GetMaxHitPoints(1) != l_nMaxBefore) {
        // Feats can change the maximum. The difference is added to the current hit points so that
        // the damage taken stays the same: when the maximum goes from 28 to 33, 23 becomes 28.
        l_pOwner->m_nCurrentHitPoints = l_pOwner->GetCurrentHitPoints(1) + (l_pOwner->GetMaxHitPoints(1) - l_nMaxBefore);
    }

    if (l_pOwner != nullptr && a_pGFF->GetList(&l_list, a_pStruct, "PerceptionList")) {
        const uint32_t l_nCount = BoundedCount(a_pGFF, &l_list, kMaxListElements, "perception entries");
        for (uint32_t i = 0; i < l_nCount; ++i) {
            CResGFFStructRef l_element;
            if (!a_pGFF->GetListElement(&l_element, &l_list, i)) {
                continue;
            }
            const uint32_t l_oidObject = a_pGFF->ReadFieldDWORD(&l_element, "ObjectId", &l_bOk, 0);
            const uint8_t l_nData = a_pGFF->ReadFieldBYTE(&l_element, "PerceptionData", &l_bOk, 0);
            // An object that already has an entry keeps it, so the file does not overwrite what
            // the creature has noted about it.
            if (l_pOwner->GetPerceptionEntry(l_oidObject) == nullptr) {
                // Only the lowest four bits are taken over: 0x35 is stored as 0x05.
                l_pOwner->SetPerceptionEntry(l_oidObject, static_cast<uint8_t>(l_nData & 0x0f));
            }
        }
    }
    // A saved game's "CombatRoundData" is read by the creature's own loader, which owns the round.
    m_nAttackCountOverride = a_pGFF->ReadFieldBYTE(a_pStruct, "OverrideBAB", &l_bOk, 0);
    // Familiar fields are read only with class 9 or 10, and companion fields below only with class
    // 3 or 7. SaveClassInfo uses the same tests, which depend on the class entries read above.
    if (GetClassIndexById(9) != kFileNone || GetClassIndexById(10) != kFileNone) {
        m_nFamiliarType = a_pGFF->ReadFieldINT(a_pStruct, "FamiliarType", &l_bOk, m_nFamiliarType);
        m_sFamiliarName = a_pGFF->ReadFieldCTavString(a_pStruct, "FamiliarName", &l_bOk, m_sFamiliarName);
    }
    if (GetClassIndexById(3) != kFileNone || GetClassIndexById(7) != kFileNone) {
        m_nCompanionType = a_pGFF->ReadFieldINT(a_pStruct, "CompanionType", &l_bOk, m_nCompanionType);
        m_sAnimalCompanionName = a_pGFF->ReadFieldCTavString(a_pStruct, "CompanionName", &l_bOk, m_sAnimalCompanionName);
    }
    // A part the file does not name keeps its present value, as the old value is the default.
    for (const BodyPartLabel& l_part : kBodyParts) {
        m_aBodyParts[l_part.m_nPart] = a_pGFF->ReadFieldBYTE(a_pStruct, l_part.m_pLabel, &l_bOk, m_aBodyParts[l_part.m_nPart]);
    }
    // The appearance argument is optional, and only the appearance type is copied to it here.
    if (a_pAppearance != nullptr) {
        a_pAppearance->m_nAppearanceType = m_nAppearanceType;
    }

    m_nSkillPoints = a_pGFF->ReadFieldWORD(a_pStruct, "SkillPoints", &l_bOk, m_nSkillPoints);
    if (a_pGFF->GetList(&l_list, a_pStruct, "SkillList")) {
        // The old ranks are cleared only when the file brings a list, so a file without one leaves
        // them alone.
        for (uint16_t j = 0; j < m_nNumSkills; ++j) {
            m_pSkillRanks[j] = 0;
        }
        // The list has no skill ids: element 5 is the rank of skill 5. The count is therefore cut
        // to the number of skills, and surplus elements are not read.
        const uint32_t l_nCount = std::min<uint32_t>(a_pGFF->GetListCount(&l_list), m_nNumSkills);
        // A skill the list does not give (a file from before the skill table grew) stays at the
        // rank 0 just set: its total with the ability bonus is no base rank.
        for (uint16_t j = 0; j < l_nCount; ++j) {
            CResGFFStructRef l_element;
            if (a_pGFF->GetListElement(&l_element, &l_list, j)) {
                SetBaseSkillRank(j, static_cast<int8_t>(a_pGFF->ReadFieldBYTE(&l_element, "Rank", &l_bOk, 0)));
            }
        }
    }
    // The byte field "MovementRate" is preferred. Files without it may have "WalkRate", and
    // without either the present rate is set again.
    const uint8_t l_nRate = a_pGFF->ReadFieldBYTE(a_pStruct, "MovementRate", &l_bOk, static_cast<uint8_t>(m_nMovementRate));
    if (l_bOk != 0) {
        SetMovementRate(l_nRate);
    } else {
        SetMovementRate(a_pGFF->ReadFieldINT(a_pStruct, "WalkRate", &l_bOk, m_nMovementRate));
    }
    // The caller can ask to leave the special abilities out; the list is then not looked at and
    // the abilities held stay as they are.
    if (a_bSkipSpecialAbilities == 0 && a_pGFF->GetList(&l_list, a_pStruct, "SpecAbilityList")) {
        const auto l_nCount = static_cast<uint8_t>(a_pGFF->GetListCount(&l_list));
        for (uint32_t i = 0; i < l_nCount; ++i) {
            CResGFFStructRef l_element;
            if (!a_pGFF->GetListElement(&l_element, &l_list, i)) {
                continue;
            }
            const uint16_t l_nSpell = a_pGFF->ReadFieldWORD(&l_element, "Spell", &l_bOk, 0);
            const uint8_t l_nFlags = a_pGFF->ReadFieldBYTE(&l_element, "SpellFlags", &l_bOk, 0);
            // The cap is applied while reading, so a higher caster level lowers the level and does
            // not drop the ability.
            const uint8_t l_nLevel =
                std::min(a_pGFF->ReadFieldBYTE(&l_element, "SpellCasterLevel", &l_bOk, 0), kMaxSpellCasterLevel);
            if (!SpellExists(l_nSpell)) {
                LogDropped("special ability", l_nSpell);
                continue;
            }
            // A result of 0 means that the ability was not added, and it is logged like an unknown
            // spell.
            if (AddSpecialAbility(l_nSpell, l_nFlags, l_nLevel) == 0) {
                LogDropped("special ability", l_nSpell);
            }
        }
    }
    // The combat information is created on demand, here and in SaveStats, so a record can exist
    // without it until then.
    if (m_pCombatInformation == nullptr) {
        m_pCombatInformation = std::make_unique<CQDCombatInformation>();
    }
    m_pCombatInformation->LoadData(a_pGFF, a_pStruct);
    return 0;
}

// Reads one record per class level from "LvlStatList". The class entries must be filled already,
// since their levels set the number of records. Records after the first are appended, so they line
// up with the levels only if the list holds at most one record on entry.
void CQDSCreatureStats::ReadLevelHistory(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    CResGFFListRef l_list;
    if (!a_pGFF->GetList(&l_list, a_pStruct, "LvlStatList")) {
        return;
    }
    // Record 0 is reused and not created in the loop, so it must exist before the loop starts.
    if (m_lstLevelStats.num == 0) {
        m_lstLevelStats.Add(new CQDSLevelStats);
    }
    int32_t l_nLevels = 0;
    // The levels of all class entries are added up: entries of 3 and 2 levels give 5 records.
    for (uint8_t i = 0; i < m_nNumClasses && i < kClassEntries; ++i) {
        l_nLevels += GetClassLevel(i, 0);
    }
    // The history holds at most a byte's worth of levels.
    l_nLevels = std::min<int32_t>(l_nLevels, 255);
    int32_t l_bOk = 0;
    for (int32_t i = 0; i < l_nLevels; ++i) {
        CQDSLevelStats* l_pRecord = m_lstLevelStats[0];
        if (i != 0) {
            l_pRecord = new CQDSLevelStats;
            // The record joins the list before the file element is looked up, so a level the file
            // lacks still has its record with default values, and position i stays level i.
            m_lstLevelStats.Add(l_pRecord);
        }
        CResGFFStructRef l_element;
        if (!a_pGFF->GetListElement(&l_element, &l_list, static_cast<uint32_t>(i))) {
            continue;
        }
        l_pRecord->m_nAbilityGain = a_pGFF->ReadFieldBYTE(&l_element, "LvlStatAbility", &l_bOk, l_pRecord->m_nAbilityGain);
        l_pRecord->m_nHitDie = a_pGFF->ReadFieldBYTE(&l_element, "LvlStatHitDie", &l_bOk, l_pRecord->m_nHitDie);
        l_pRecord->m_nClass = a_pGFF->ReadFieldBYTE(&l_element, "LvlStatClass", &l_bOk, l_pRecord->m_nClass);
        l_pRecord->m_bEpic =
            a_pGFF->ReadFieldBYTE(&l_element, "EpicLevel", &l_bOk, static_cast<uint8_t>(l_pRecord->m_bEpic));
        for (int n = 0; n < CQDSLevelStats::kSpellLevels; ++n) {
            // The added and the removed spells have the same layout and differ only in label and
            // target list, so one loop body reads both.
            for (auto [l_pLabel, l_pList] : {std::pair{"KnownList", &l_pRecord->m_lstKnownList[n]},
                                             std::pair{"KnownRemoveList", &l_pRecord->m_lstKnownRemoveList[n]}}) {
                CResGFFListRef l_spells;
                if (!a_pGFF->GetList(&l_spells, &l_element, LabelWithLevel(l_pLabel, n).CStr())) {
                    continue;
                }
                const uint32_t l_nCount =
                    BoundedCount(a_pGFF, &l_spells, CQDSCreatureClass::kMaxKnownSpells, "level spells");
                for (uint32_t k = 0; k < l_nCount; ++k) {
                    CResGFFStructRef l_spell;
                    if (!a_pGFF->GetListElement(&l_spell, &l_spells, k)) {
                        continue;
                    }
                    const uint16_t l_nSpell = a_pGFF->ReadFieldWORD(&l_spell, "Spell", &l_bOk, kNoSpell);
                    if (l_nSpell == kNoSpell) {
                        continue;
                    }
                    // The list's own length is tested besides the file's count, because record 0
                    // is reused and may already hold spells.
                    if (!SpellExists(l_nSpell) || l_pList->num >= static_cast<int32_t>(CQDSCreatureClass::kMaxKnownSpells)) {
                        LogDropped("level spell", l_nSpell);
                        continue;
                    }
                    l_pList->Add(l_nSpell);
                }
            }
        }
        l_pRecord->m_nSkillPoints = a_pGFF->ReadFieldWORD(&l_element, "SkillPoints", &l_bOk, l_pRecord->m_nSkillPoints);
        CResGFFListRef l_skills;
        if (a_pGFF->GetList(&l_skills, &l_element, "SkillList")) {
            // A level's skill list clears the creature's own ranks, not the record's. The ranks
            // come back from the creature's "SkillList", which ReadStatsFromGff reads later.
            for (uint16_t j = 0; j < m_nNumSkills; ++j) {
                m_pSkillRanks[j] = 0;
            }
            // The bound is the record's own skill count, which is the size that applies to its
            // rank list, and not the creature's.
            const uint32_t l_nCount = std::min<uint32_t>(a_pGFF->GetListCount(&l_skills), l_pRecord->m_nNumSkills);
            for (uint16_t j = 0; j < l_nCount; ++j) {
                CResGFFStructRef l_skill;
                if (a_pGFF->GetListElement(&l_skill, &l_skills, j)) {
                    // The default is the record's present rank, so an element without "Rank"
                    // changes nothing.
                    l_pRecord->SetSkillRank(
                        j, a_pGFF->ReadFieldBYTE(&l_skill, "Rank", &l_bOk, l_pRecord->GetSkillRank(j)));
                }
            }
        }
        CResGFFListRef l_feats;
        if (a_pGFF->GetList(&l_feats, &l_element, "FeatList")) {
            const uint32_t l_nCount = BoundedCount(a_pGFF, &l_feats, kMaxListElements, "level feats");
            for (uint32_t k = 0; k < l_nCount; ++k) {
                CResGFFStructRef l_feat;
                if (!a_pGFF->GetListElement(&l_feat, &l_feats, k)) {
                    continue;
                }
                const uint16_t l_nFeat = a_pGFF->ReadFieldWORD(&l_feat, "Feat", &l_bOk, 0);
                // As with the creature's feats, a missing field is told by the flag, because 0 is
                // a real feat id.
                if (l_bOk == 0) {
                    continue;
                }
                if (g_pRules != nullptr && g_pRules->GetFeat(l_nFeat) == nullptr) {
                    LogDropped("level feat", l_nFeat);
                    continue;
                }
                // This notes the feat as taken at this level only. The feats the creature holds
                // come from the "FeatList" of the creature itself.
                l_pRecord->AddFeat(l_nFeat);
            }
        }
    }
}

// A second pass over "ClassList" for the known and memorized spells. It relies on m_nNumClasses,
// the class entries and m_bIsPC, so ReadStatsFromGff has to run first. List element i belongs to
// class entry i.
void CQDSCreatureStats::ReadSpellsFromGff(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, int a_bAllReady)
{
    CResGFFListRef l_list;
    if (a_pGFF == nullptr || a_pStruct == nullptr || !a_pGFF->GetList(&l_list, a_pStruct, "ClassList")) {
        return;
    }
    int32_t l_bOk = 0;
    for (uint8_t i = 0; i < m_nNumClasses && i < kClassEntries; ++i) {
        CResGFFStructRef l_element;
        if (!a_pGFF->GetListElement(&l_element, &l_list, i)) {
            continue;
        }
        // The slots are worked out again before any copy is placed, so the slot numbers below
        // refer to the present class levels and abilities.
        RecomputeSpellSlots();
        CQDSCreatureClass& r_entry = m_aClasses[i];
        for (uint8_t n = 0; n < CQDSCreatureClass::kSpellLevels; ++n) {
            CResGFFListRef l_spells;
            if (a_pGFF->GetList(&l_spells, &l_element, LabelWithLevel("KnownList", n).CStr())) {
                const uint32_t l_nCount =
                    BoundedCount(a_pGFF, &l_spells, CQDSCreatureClass::kMaxKnownSpells, "known spells");
                for (uint32_t k = 0; k < l_nCount; ++k) {
                    CResGFFStructRef l_spell;
                    if (!a_pGFF->GetListElement(&l_spell, &l_spells, k)) {
                        continue;
                    }
                    const uint16_t l_nSpell = a_pGFF->ReadFieldWORD(&l_spell, "Spell", &l_bOk, kNoSpell);
                    if (l_nSpell != kNoSpell) {
                        // Only the class entry and the spell are passed on; unlike the memorized
                        // spells below, the level of the list plays no part in the call.
                        AddKnownSpell(i, l_nSpell);
                    }
                }
            }
            if (!a_pGFF->GetList(&l_spells, &l_element, LabelWithLevel("MemorizedList", n).CStr())) {
                continue;
            }
            const auto l_nSlots = static_cast<uint8_t>(a_pGFF->GetListCount(&l_spells));
            // Creatures that are not player characters take their slot count from the length of
            // the file's list. Player characters keep the count from RecomputeSpellSlots, so a
            // longer list does not give them more slots.
            if (m_bIsPC == 0) {
                r_entry.SetNumberMemorizedSpellSlots(n, l_nSlots);
            }
            for (uint8_t j = 0; j < l_nSlots; ++j) {
                CResGFFStructRef l_spell;
                if (!a_pGFF->GetListElement(&l_spell, &l_spells, j)) {
                    continue;
                }
                const uint16_t l_nSpell = a_pGFF->ReadFieldWORD(&l_spell, "Spell", &l_bOk, kNoSpell);
                const uint8_t l_nDomain = a_pGFF->ReadFieldBYTE(&l_spell, "DomainSpell", &l_bOk, 0);
                uint8_t l_nReady = a_pGFF->ReadFieldBYTE(&l_spell, "Ready", &l_bOk, 0);
                // l_bOk still belongs to the "Ready" read just above, so this test must stay ahead
                // of the next read. A "Ready" of 0 in the file is kept; only a missing field
                // becomes ready when the caller asks for it.
                if (l_bOk == 0 && a_bAllReady != 0) {
                    l_nReady = 1;
                }
                const uint8_t l_nMeta = a_pGFF->ReadFieldBYTE(&l_spell, "SpellMetaMagic", &l_bOk, 0);
                // An element without a spell leaves its slot alone, while j still moves on, so the
                // later copies keep their own slot numbers.
                if (l_nSpell == kNoSpell) {
                    continue;
                }
                uint8_t l_nDomainLevel = 0;
                if (l_nDomain == 1) {
                    // The list level includes the cost of the metamagic, so the domain level is
                    // what remains: a copy in list 5 with an adjustment of 2 is a level 3 domain
                    // spell. Below 1 no domain level is left, and the copy is dropped.
                    const int32_t l_nLevel = n - CQDRules::GetMetaMagicAdjustment(l_nMeta);
                    if (l_nLevel < 1) {
                        LogDropped("domain spell", l_nSpell);
                        continue;
                    }
                    l_nDomainLevel = static_cast<uint8_t>(l_nLevel);
                }
                // The list is the copy's level: a copy that belongs to another level (a metamagic
                // whose cost the writer counted otherwise) is dropped rather than let into that
                // level's slot of the same number, where it would replace the copy the file put there.
                if (SetMemorizedSpell(i, j, l_nSpell, l_nDomainLevel, l_nMeta, 0, n) == 0) {
                    LogDropped("memorized spell", l_nSpell);
                    continue;
                }
                // The ready state is set only if the slot now holds this very spell, so that it
                // cannot land on a different copy.
                if (r_entry.GetMemorizedSpellInSlot(n, j) == static_cast<int32_t>(l_nSpell)) {
                    r_entry.SetMemorizedSpellReadyState(n, j, l_nReady);
                }
            }
        }
    }
}

// ---- Writing ----

void CQDSCreatureStats::SaveStats(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    // Writes the single fields here, leaves the class, level, skill, feat and ability lists to
    // SaveClassInfo, and ends with the combat information. The labels must match those in
    // ReadStatsFromGff. A record without a creature is written without the fields the creature
    // holds.
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return;
    }
    CQDSCreature* l_pOwner = m_pOwner;
    a_pGFF->WriteFieldCTavLocString(a_pStruct, m_sFirstName, "FirstName");
    a_pGFF->WriteFieldCTavLocString(a_pStruct, m_sLastName, "LastName");
    a_pGFF->WriteFieldCTavLocString(a_pStruct, m_sDescription, "Description");
    a_pGFF->WriteFieldCTavString(a_pStruct, m_sDescriptionOverride, "DescriptionOverride");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bIsPC), "IsPC");
    // The flag in force is written here, while reading stores this field in m_bFileIsDM.
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bIsDM), "IsDM");
    if (l_pOwner != nullptr) {
        a_pGFF->WriteFieldCTavString(a_pStruct, l_pOwner->m_sTag, "Tag");
    }
    a_pGFF->WriteFieldCResRef(a_pStruct, m_cConversation, "Conversation");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bInterruptable), "Interruptable");
    a_pGFF->WriteFieldINT(a_pStruct, m_nAge, "Age");
    a_pGFF->WriteFieldBYTE(a_pStruct, m_nGender, "Gender");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_nRace), "Race");
    a_pGFF->WriteFieldCTavString(a_pStruct, m_sSubRace, "Subrace");
    a_pGFF->WriteFieldBYTE(a_pStruct, m_nStartingPackage, "StartingPackage");
    a_pGFF->WriteFieldCTavString(a_pStruct, m_sDeity, "Deity");
    a_pGFF->WriteFieldBYTE(a_pStruct, m_nLevelUpClassEntry, "MClassLevUpIn");
    a_pGFF->WriteFieldSHORT(a_pStruct, m_nWillSavingThrowBonus, "willbonus");
    a_pGFF->WriteFieldSHORT(a_pStruct, m_nFortSavingThrowBonus, "fortbonus");
    a_pGFF->WriteFieldSHORT(a_pStruct, m_nReflexSavingThrowBonus, "refbonus");
    if (l_pOwner != nullptr) {
        a_pGFF->WriteFieldDWORD(a_pStruct, static_cast<uint32_t>(l_pOwner->m_nGold), "Gold");
    }

    // Derived values for the file's readers; reading never takes them back.
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(GetBaseAttackBonus(0)), "BaseAttackBonus");
    // Feat 382 adds 1 to each of the three saves, and feat 473 adds the charisma modifier, which
    // may be negative.
    const bool l_bSaveFeat = HasFeat(382) != 0;
    const int32_t l_nCharismaFeat = HasFeat(473) != 0 ? m_aAbilityMods[kAbilityCHA] : 0;
    // Shared sum for the three saves. Base 4, ability +2, own bonus 1, no effects and feat 382
    // give 8.
    auto l_save = [&](int8_t a_nBase, int32_t a_nAbility, int8_t a_nBonus, uint8_t a_nSaveType) {
        // The save type passed in selects the effects: 1 for fortitude, 2 for reflex and 3 for
        // will. Without a creature there are no effects to count.
        const int32_t l_nEffects =
            l_pOwner != nullptr ? l_pOwner->GetTotalEffectBonus(3, nullptr, 0, 0, a_nSaveType, 0, 255, 255, 0) : 0;
        return static_cast<int8_t>(static_cast<uint8_t>(a_nBase + a_nAbility + a_nBonus + l_nEffects +
                                                        (l_bSaveFeat ? 1 : 0) + l_nCharismaFeat));
    };
    a_pGFF->WriteFieldCHAR(a_pStruct, l_save(GetBaseReflexSavingThrow(), GetDEXMod(0), m_nReflexSavingThrowBonus, 2),
                           "RefSaveThrow");
    a_pGFF->WriteFieldCHAR(
        a_pStruct, l_save(GetBaseWillSavingThrow(), m_aAbilityMods[kAbilityWIS], m_nWillSavingThrowBonus, 3),
        "WillSaveThrow");
    a_pGFF->WriteFieldCHAR(
        a_pStruct, l_save(GetBaseFortSavingThrow(), m_aAbilityMods[kAbilityCON], m_nFortSavingThrowBonus, 1),
        "FortSaveThrow");
    // The creature's own armour class; a record without a creature has only the plain sum.
    const int16_t l_nArmorClass =
        l_pOwner != nullptr ? l_pOwner->GetArmorClass() : static_cast<int16_t>(GetArmorClassVersus(nullptr, 0));
    a_pGFF->WriteFieldSHORT(a_pStruct, l_nArmorClass, "ArmorClass");

    a_pGFF->WriteFieldBYTE(a_pStruct, m_nAttackCountOverride, "OverrideBAB");
    a_pGFF->WriteFieldBYTE(a_pStruct, m_aAbilityScores[kAbilitySTR], "Str");
    a_pGFF->WriteFieldBYTE(a_pStruct, m_aAbilityScores[kAbilityDEX], "Dex");
    a_pGFF->WriteFieldBYTE(a_pStruct, m_aAbilityScores[kAbilityINT], "Int");
    a_pGFF->WriteFieldBYTE(a_pStruct, m_aAbilityScores[kAbilityWIS], "Wis");
    a_pGFF->WriteFieldBYTE(a_pStruct, m_aAbilityScores[kAbilityCON], "Con");
    a_pGFF->WriteFieldBYTE(a_pStruct, m_aAbilityScores[kAbilityCHA], "Cha");
    a_pGFF->WriteFieldBYTE(a_pStruct, m_nNaturalAC, "NaturalAC");
    if (l_pOwner != nullptr) {
        a_pGFF->WriteFieldWORD(a_pStruct, l_pOwner->m_nSoundSetFile, "SoundSetFile");
        a_pGFF->WriteFieldINT(a_pStruct, l_pOwner->m_nFootstepType, "FootstepType");
        // A player character that is not a DM gets "Plot" written as 0 whatever the creature's
        // flag is, so the flag does not travel with the character file.
        const bool l_bPlayer = m_bIsPC != 0 && m_bIsDM == 0;
        a_pGFF->WriteFieldBYTE(a_pStruct, l_bPlayer ? 0 : static_cast<uint8_t>(l_pOwner->m_bPlot), "Plot");
        a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(l_pOwner->m_bNoPermDeath), "NoPermDeath");
        a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(l_pOwner->m_bDisarmable), "Disarmable");
    }
    a_pGFF->WriteFieldBYTE(a_pStruct, m_nBodyBag, "BodyBag");
    if (l_pOwner != nullptr) {
        const int32_t l_nBase = l_pOwner->m_nBaseMaxHitPoints;
        const int32_t l_nMax = l_pOwner->GetMaxHitPoints(1);
        const int32_t l_nCurrent = l_pOwner->GetCurrentHitPoints(1);
        a_pGFF->WriteFieldSHORT(a_pStruct, static_cast<int16_t>(l_nBase), "HitPoints");
        // Writes the current hit points relative to the base, the reverse of the player case in
        // ReadStatsFromGff: base 30, maximum 42 and current 37 are written as 25.
        a_pGFF->WriteFieldSHORT(a_pStruct, static_cast<int16_t>(l_nBase - l_nMax + l_nCurrent), "CurrentHitPoints");
        // This field and "PregameCurrent" hold the full values with all bonuses; ReadStatsFromGff
        // does not read them back.
        a_pGFF->WriteFieldSHORT(a_pStruct, static_cast<int16_t>(l_nMax), "MaxHitPoints");
        a_pGFF->WriteFieldSHORT(a_pStruct, static_cast<int16_t>(l_nCurrent), "PregameCurrent");
    }
    a_pGFF->WriteFieldDWORD(a_pStruct, m_nExperience, "Experience");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_nMovementRate), "MovementRate");
    const uint16_t l_nPortraitId = l_pOwner != nullptr ? l_pOwner->GetPortraitId() : kPortraitNone;
    // One of the two portrait fields is written. The reader turns to "Portrait" only without a
    // usable id, so the resource name is needed just in this case.
    if (l_nPortraitId == kPortraitNone) {
        a_pGFF->WriteFieldCResRef(a_pStruct, m_cPortrait, "Portrait");
    } else {
        a_pGFF->WriteFieldWORD(a_pStruct, l_nPortraitId, "PortraitId");
    }
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_nGoodEvil), "GoodEvil");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_nLawChaos), "LawfulChaotic");
    a_pGFF->WriteFieldBYTE(a_pStruct, m_aColors[0], "Color_Skin");
    a_pGFF->WriteFieldBYTE(a_pStruct, m_aColors[1], "Color_Hair");
    a_pGFF->WriteFieldBYTE(a_pStruct, m_aColors[2], "Color_Tattoo1");
    a_pGFF->WriteFieldBYTE(a_pStruct, m_aColors[3], "Color_Tattoo2");
    a_pGFF->WriteFieldINT(a_pStruct, m_nPhenotype, "Phenotype");
    a_pGFF->WriteFieldWORD(a_pStruct, m_nAppearanceType, "Appearance_Type");
    a_pGFF->WriteFieldBYTE(a_pStruct, m_nHead, "Appearance_Head");
    // Tail and wings are written under the new labels only; the reader needs the old byte labels
    // just for files that lack these.
    a_pGFF->WriteFieldDWORD(a_pStruct, static_cast<uint32_t>(m_nTail), "Tail_New");
    a_pGFF->WriteFieldDWORD(a_pStruct, static_cast<uint32_t>(m_nWings), "Wings_New");
    a_pGFF->WriteFieldWORD(a_pStruct, static_cast<uint16_t>(m_nFactionId), "FactionID");
    a_pGFF->WriteFieldFLOAT(a_pStruct, m_fChallengeRating, "ChallengeRating");
    // The same table as in reading gives the label for each index.
    for (const BodyPartLabel& l_part : kBodyParts) {
        a_pGFF->WriteFieldBYTE(a_pStruct, m_aBodyParts[l_part.m_nPart], l_part.m_pLabel);
    }
    SaveClassInfo(a_pGFF, a_pStruct);

    // The combat information's texts name the weapons held now.
    if (m_pCombatInformation == nullptr) {
        m_pCombatInformation = std::make_unique<CQDCombatInformation>();
    }
    CQDCombatInformation& r_info = *m_pCombatInformation;
    CServerTavApp* l_pApp = GetServerTavApp();
    if (l_pApp != nullptr) {
        // The text is replaced only when the item is found. If it is not, or there is no server
        // application, the text from before is saved again.
        if (CQDSItem* l_pLeft = l_pApp->GetItemById(r_info.m_oidLeftEquipped)) {
            r_info.m_sLeftEquippedText = ItemName(l_pLeft);
        }
        if (CQDSItem* l_pRight = l_pApp->GetItemById(r_info.m_oidRightEquipped)) {
            r_info.m_sRightEquippedText = ItemName(l_pRight);
            const CQDBaseItem* l_pBase = g_pRules != nullptr && g_pRules->m_pBaseItemArray != nullptr
                                             ? g_pRules->m_pBaseItemArray->GetBaseItem(l_pRight->m_nBaseItem)
                                             : nullptr;
            if (l_pBase != nullptr) {
                // For a ranged weapon m_nWeaponRanged is used as the base item id of its
                // ammunition, so it must be above 0. Weapons with wield type 11 are left out and
                // keep their plain name.
                if (l_pBase->m_nWeaponRanged > 0 && l_pBase->m_nWeaponWield != 11 && l_pOwner != nullptr &&
                    l_pOwner->m_pEquippedItems != nullptr) {
                    const CQDBaseItem* l_pAmmo = g_pRules->m_pBaseItemArray->GetBaseItem(l_pBase->m_nWeaponRanged);
                    // The ammunition's base item tells which equipment slot to look in. An empty
                    // slot leaves the weapon's own name as the text.
                    CQDSItem* l_pLoaded =
                        l_pAmmo != nullptr ? l_pOwner->m_pEquippedItems->GetItemInSlot(l_pAmmo->m_nEquipableSlots) : nullptr;
                    if (l_pLoaded != nullptr) {
                        CTavString l_sText;
                        // Puts the ammunition in brackets after the weapon: items named Bow and
                        // Arrow give "Bow (Arrow)".
                        l_sText.Format("%s (%s)", ItemName(l_pRight).CStr(), ItemName(l_pLoaded).CStr());
                        r_info.m_sRightEquippedText = l_sText;
                    }
                }
                // The dice come from the base item of the right-hand weapon, so they change only
                // when that item and its base entry are found.
                r_info.m_nDamageDice = l_pBase->m_nNumDice;
                r_info.m_nDamageDie = l_pBase->m_nDieToRoll;
            }
        }
    }
    // Saved last, so that the texts and dice just refreshed are the ones that reach the file.
    r_info.SaveData(a_pGFF, a_pStruct);
}

// Writes the lists of the record: classes with their spells, the level history, skills, feats and
// special abilities, along with familiar and companion. Both ReadStatsFromGff and
// ReadSpellsFromGff read the class list it makes, so the order of the elements must stay that of
// m_aClasses.
void CQDSCreatureStats::SaveClassInfo(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return;
    }
    CResGFFListRef l_list;
    a_pGFF->AddList(&l_list, a_pStruct, "ClassList");
    for (uint8_t i = 0; i < m_nNumClasses && i < kClassEntries; ++i) {
        const CQDSCreatureClass& l_entry = m_aClasses[i];
        CResGFFStructRef l_element;
        if (!a_pGFF->AddListElement(&l_element, &l_list, kClassElement)) {
            continue;
        }
        a_pGFF->WriteFieldINT(&l_element, l_entry.m_nClass, "Class");
        a_pGFF->WriteFieldSHORT(&l_element, l_entry.m_nLevel, "ClassLevel");
        if (l_entry.m_nClass == 10) {
            a_pGFF->WriteFieldBYTE(&l_element, l_entry.m_nSchool, "School");
        }
        if (l_entry.m_nClass == 2) {
            a_pGFF->WriteFieldBYTE(&l_element, l_entry.m_nDomain1, "Domain1");
            a_pGFF->WriteFieldBYTE(&l_element, l_entry.m_nDomain2, "Domain2");
        }
        if (l_entry.m_nClass == 9 || l_entry.m_nClass == 1) {
            CResGFFListRef l_perDay;
            a_pGFF->AddList(&l_perDay, &l_element, "SpellsPerDayList");
            // An element is written for each spell level, including those with 0 left, because the
            // reader takes the position as the spell level.
            for (uint8_t n = 0; n < CQDSCreatureClass::kSpellLevels; ++n) {
                CResGFFStructRef l_day;
                if (a_pGFF->AddListElement(&l_day, &l_perDay, kSpellsPerDayElement)) {
                    a_pGFF->WriteFieldBYTE(&l_day, l_entry.m_aSpellsPerDayLeft[n], "NumSpellsLeft");
                }
            }
        }
        for (uint8_t n = 0; n < CQDSCreatureClass::kSpellLevels; ++n) {
            // A level without known spells gets no list at all; the reader passes over a missing
            // label.
            if (l_entry.m_lstKnownSpells[n].empty()) {
                continue;
            }
            CResGFFListRef l_spells;
            a_pGFF->AddList(&l_spells, &l_element, LabelWithLevel("KnownList", n).CStr());
            for (uint32_t l_nSpell : l_entry.m_lstKnownSpells[n]) {
                CResGFFStructRef l_spell;
                if (a_pGFF->AddListElement(&l_spell, &l_spells, kSpellListElement)) {
                    a_pGFF->WriteFieldWORD(&l_spell, static_cast<uint16_t>(l_nSpell), "Spell");
                }
            }
        }
        for (uint8_t n = 0; n < CQDSCreatureClass::kSpellLevels; ++n) {
            const auto& l_slots = l_entry.m_lstMemorizedSpells[n];
            // A level whose slots are all empty is left out, just like a level without slots.
            if (std::none_of(l_slots.begin(), l_slots.end(), [](const auto& a_p) { return a_p != nullptr; })) {
                continue;
            }
            CResGFFListRef l_spells;
            a_pGFF->AddList(&l_spells, &l_element, LabelWithLevel("MemorizedList", n).CStr());
            for (const auto& r_slot : l_slots) {
                CResGFFStructRef l_spell;
                // Empty slots are not written, so the copies move together: with slots 0 and 2
                // filled, the file has two elements, which are read back into slots 0 and 1.
                if (r_slot == nullptr || !a_pGFF->AddListElement(&l_spell, &l_spells, kSpellListElement)) {
                    continue;
                }
                a_pGFF->WriteFieldWORD(&l_spell, static_cast<uint16_t>(r_slot->m_nSpellId), "Spell");
                a_pGFF->WriteFieldBYTE(&l_spell, static_cast<uint8_t>(r_slot->m_bReady), "Ready");
                // Written only when set, as the reader takes a missing field as 0.
                if (r_slot->m_bDomainSpell != 0) {
                    a_pGFF->WriteFieldBYTE(&l_spell, 1, "DomainSpell");
                }
                a_pGFF->WriteFieldBYTE(&l_spell, r_slot->m_nMetaType, "SpellMetaMagic");
            }
        }
    }

    // A player character gets its history even with a single record. Others get it only when there
    // is more than one.
    if (m_lstLevelStats.num > 1 || m_bIsPC != 0) {
        a_pGFF->AddList(&l_list, a_pStruct, "LvlStatList");
        // The smaller of total level and number of records is used: 5 levels with 3 records write
        // 3 elements, and records beyond the present level are left out.
        const int32_t l_nLevels = std::min<int32_t>(GetLevel(0), m_lstLevelStats.num);
        for (int32_t i = 0; i < l_nLevels; ++i) {
            const CQDSLevelStats* l_pRecord = m_lstLevelStats[i];
            CResGFFStructRef l_element;
            if (l_pRecord == nullptr || !a_pGFF->AddListElement(&l_element, &l_list, kLevelElement)) {
                continue;
            }
            // The first level writes no ability gain, and later levels only if one was chosen. The
            // reader then keeps the record's present value.
            if (i >= 1 && l_pRecord->m_nAbilityGain != CQDSLevelStats::kNoAbility) {
                a_pGFF->WriteFieldBYTE(&l_element, l_pRecord->m_nAbilityGain, "LvlStatAbility");
            }
            a_pGFF->WriteFieldBYTE(&l_element, l_pRecord->m_nHitDie, "LvlStatHitDie");
            a_pGFF->WriteFieldBYTE(&l_element, l_pRecord->m_nClass, "LvlStatClass");
            a_pGFF->WriteFieldBYTE(&l_element, static_cast<uint8_t>(l_pRecord->m_bEpic), "EpicLevel");
            for (int n = 0; n < CQDSLevelStats::kSpellLevels; ++n) {
                for (auto [l_pLabel, l_pList] : {std::pair{"KnownList", &l_pRecord->m_lstKnownList[n]},
                                                 std::pair{"KnownRemoveList", &l_pRecord->m_lstKnownRemoveList[n]}}) {
                    // Empty spell lists are omitted, so a level record has labels only for the
                    // spell levels it changed.
                    if (l_pList->num == 0) {
                        continue;
                    }
                    CResGFFListRef l_spells;
                    a_pGFF->AddList(&l_spells, &l_element, LabelWithLevel(l_pLabel, n).CStr());
                    for (int32_t k = 0; k < l_pList->num; ++k) {
                        CResGFFStructRef l_spell;
                        if (a_pGFF->AddListElement(&l_spell, &l_spells, kLevelElement)) {
                            a_pGFF->WriteFieldWORD(&l_spell, static_cast<uint16_t>((*l_pList)[k]), "Spell");
                        }
                    }
                }
            }
            a_pGFF->WriteFieldWORD(&l_element, l_pRecord->m_nSkillPoints, "SkillPoints");
            CResGFFListRef l_skills;
            a_pGFF->AddList(&l_skills, &l_element, "SkillList");
            // The ranks are written without ids and in skill order, zeros included, since the
            // reader matches them by position.
            for (uint16_t j = 0; j < l_pRecord->m_nNumSkills; ++j) {
                CResGFFStructRef l_skill;
                if (a_pGFF->AddListElement(&l_skill, &l_skills, kLevelElement)) {
                    a_pGFF->WriteFieldBYTE(&l_skill, l_pRecord->GetSkillRank(j), "Rank");
                }
            }
            CResGFFListRef l_feats;
            // Unlike the creature's own feat list, this one is added even when the level brought
            // no feat.
            a_pGFF->AddList(&l_feats, &l_element, "FeatList");
            for (int32_t k = 0; k < l_pRecord->m_lstFeats.num; ++k) {
                CResGFFStructRef l_feat;
                if (a_pGFF->AddListElement(&l_feat, &l_feats, kLevelElement)) {
                    a_pGFF->WriteFieldWORD(&l_feat, l_pRecord->m_lstFeats[k], "Feat");
                }
            }
        }
    }

    // The same class tests as in reading, so a creature without one of these classes has no such
    // fields in its file.
    if (GetClassIndexById(9) != kFileNone || GetClassIndexById(10) != kFileNone) {
        a_pGFF->WriteFieldINT(a_pStruct, m_nFamiliarType, "FamiliarType");
        a_pGFF->WriteFieldCTavString(a_pStruct, m_sFamiliarName, "FamiliarName");
    }
    if (GetClassIndexById(3) != kFileNone || GetClassIndexById(7) != kFileNone) {
        a_pGFF->WriteFieldINT(a_pStruct, m_nCompanionType, "CompanionType");
        a_pGFF->WriteFieldCTavString(a_pStruct, m_sAnimalCompanionName, "CompanionName");
    }
    a_pGFF->WriteFieldWORD(a_pStruct, m_nSkillPoints, "SkillPoints");
    a_pGFF->AddList(&l_list, a_pStruct, "SkillList");
    for (uint16_t j = 0; j < m_nNumSkills; ++j) {
        CResGFFStructRef l_skill;
        if (a_pGFF->AddListElement(&l_skill, &l_list, kSkillElement)) {
            // The last argument asks for the base rank. With the full total, the ability and feat
            // bonuses would be read back as ranks and counted a second time.
            a_pGFF->WriteFieldBYTE(&l_skill, static_cast<uint8_t>(GetSkillRank(j, nullptr, 1)), "Rank");
        }
    }
    // Only m_lstFeats is written; feats that are held through m_lstBonusFeats alone do not enter
    // this list.
    if (m_lstFeats.num > 0) {
        a_pGFF->AddList(&l_list, a_pStruct, "FeatList");
        for (int32_t i = 0; i < m_lstFeats.num; ++i) {
            CResGFFStructRef l_feat;
            if (!a_pGFF->AddListElement(&l_feat, &l_list, kFeatElement)) {
                continue;
            }
            a_pGFF->WriteFieldWORD(&l_feat, m_lstFeats[i], "Feat");
            const uint8_t l_nUses = GetFeatRemainingUses(m_lstFeats[i]);
            // An unlimited feat is written without "Uses", so reading does not give it a counter.
            // For the others the uses left are stored, and the spent count is worked out again on
            // reading.
            if (l_nUses != kUnlimitedUses) {
                a_pGFF->WriteFieldBYTE(&l_feat, l_nUses, "Uses");
            }
        }
    }
    // Without special abilities no list is written, and the reader then adds none.
    if (m_lstSpecialAbilities.num > 0) {
        a_pGFF->AddList(&l_list, a_pStruct, "SpecAbilityList");
        for (int32_t i = 0; i < m_lstSpecialAbilities.num; ++i) {
            const CQDSSpecialAbility& l_ability = m_lstSpecialAbilities[i];
            CResGFFStructRef l_element;
            if (a_pGFF->AddListElement(&l_element, &l_list, kSpecialAbilityElement)) {
                a_pGFF->WriteFieldWORD(&l_element, static_cast<uint16_t>(l_ability.m_nSpellId), "Spell");
                a_pGFF->WriteFieldBYTE(&l_element, static_cast<uint8_t>(l_ability.m_nFlags), "SpellFlags");
                a_pGFF->WriteFieldBYTE(&l_element, static_cast<uint8_t>(l_ability.m_nCasterLevel), "SpellCasterLevel");
            }
        }
    }
}
