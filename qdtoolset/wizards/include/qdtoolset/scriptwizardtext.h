// The script wizard's source text, made from the state of its pages by plain functions: the
// dialog (scriptwizard.h) collects what its controls hold into these records, with every table
// row already turned into its script constant, and the functions write the text. Lines are
// separated by "\n"; the file writer turns them into "\r\n".
//
// Everything that reaches a string literal of the generated source is kept from breaking out of
// it: names and tags are identifiers (letters, digits, "_"), and a string constant may hold
// neither a double quote, a backslash nor a control character, because the script language has
// no escape for a double quote inside a string.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tavbase/tavstring.h"

namespace scriptwizard {

// The header comment block with the name and the wall clock's date and time (qdv::walltime, so
// that tests fix it), written the same whatever the process locale.
std::string WriteHeader(const std::string& a_sName);
// "\t// ", the talk-table text of the reference on one line, "\n".
std::string AddComment(int32_t a_nStrRef);
// "==", "!=", "<", ">" for the positions 0 to 3, else empty.
const char* OperatorText(int a_nPosition);
// A letter first, then letters, digits and "_" only.
bool IsValidName(const std::string& a_sText);
// A whole decimal integer of 32 bits, as the script language reads it.
bool IsInteger(const std::string& a_sText);
// A whole finite number (blanks around it allowed) that fits a float.
bool IsFloat(const std::string& a_sText, double* r_pValue = nullptr);
// The number written as "%f" is in the "C" locale: 1.5 gives 1.500000.
std::string FloatText(double a_fValue);
// The text between double quotes; false (nothing written) for a double quote, a backslash or a
// control character.
bool QuoteStringConstant(const std::string& a_sText, std::string& r_sLiteral);

// The local-variable types and value kinds of the two local pages.
enum LocalType { kLocalInt = 0, kLocalFloat = 1, kLocalString = 2 };
enum ValueKind { kValueConstant = 0, kValueVariable = 1 };
// The entry of a local-variable page; 0 with the entry, else the message that refuses it:
// 10523 a name (or variable value) that is no identifier, 10524 a value that does not convert or
// cannot be a string constant.
int32_t MakeConditionLocalEntry(int a_nType, const std::string& a_sName, int a_nOperator, int a_nValueKind,
                                const std::string& a_sValue, std::string& r_sEntry);
int32_t MakeActionLocalEntry(int a_nType, const std::string& a_sName, int a_nValueKind, const std::string& a_sValue,
                             std::string& r_sEntry);
// The skill check "AutoDC(DC_EASY, <constant>, GetPCSpeaker())" for difficulty 0, 1, 2.
std::string MakeSkillCheck(int a_nDifficulty, const std::string& a_sSkillConstant);

struct TConditionPages {
    // The options page, in the order of the script's sections.
    bool abilities = false, classes = false, feats = false, gender = false, item = false, local = false, race = false,
         alignment = false, skills = false, skillCheck = false, random = false;
    // Strength, Dexterity, Constitution, Intelligence, Wisdom, Charisma.
    struct Ability {
        bool checked = false;
        int op = 0;
        int value = 8;
    } ability[6];
    // A class row: the class's constant, or an empty constant with anyClass for the total level;
    // the minimum level, -1 for any level.
    struct ClassRow {
        std::string constant;
        bool anyClass = false;
        int level = -1;
    };
    std::vector<ClassRow> classRows;
    bool allowAny = true;
    std::vector<std::string> requiredFeats;
    // The genders' constants, selected and not.
    std::vector<std::string> gendersSelected, gendersUnselected;
    std::vector<std::string> itemTags;
    std::vector<std::string> localEntries;
    std::vector<std::string> playerAccepted, otherAccepted, playerRejected, otherRejected;
    // Good, Neutral, Evil, Lawful, Neutral, Chaotic.
    bool align[6] = {};
    std::vector<std::string> requiredSkills;
    std::vector<std::string> skillChecks;
    int random1 = 1, random2 = 100;
};

struct TActionPages {
    bool rewards = false, take = false, variables = false, actions = false;
    std::string gold, xp;
    bool goldParty = false, xpParty = false;
    std::vector<std::string> rewardItems;
    std::string takeGold, takeXP;
    bool takeGoldKeep = false, takeItemKeep = false;
    std::vector<std::string> takeItems;
    std::vector<std::string> localEntries;
    enum Action { kOpenStore, kAttack, kNoAction } action = kNoAction;
    std::string storeTag;
    bool appraiseEnabled = false, appraiseChecked = false;
    int faction = 0;  // the track bar's position, -10 to 10
};

std::string BuildConditionScript(const std::string& a_sName, const TConditionPages& a_pages);
std::string BuildActionScript(const std::string& a_sName, const TActionPages& a_pages);

}  // namespace scriptwizard
