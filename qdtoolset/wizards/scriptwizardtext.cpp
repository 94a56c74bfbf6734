/*
 * Generates script source as plain text: a StartingConditional that answers TRUE or FALSE about
 * the PC speaker, or a main that hands out rewards, takes things, sets variables and starts
 * actions. The Make functions turn typed input into single expressions or statements and refuse
 * bad input with a nonzero message number. The two Build functions take filled page structures and
 * append one section after another to a string that starts with WriteHeader. They paste the
 * strings from the pages in as they stand, so input has to be validated before it gets there. No
 * state is kept between calls.
 */
#include "qdtoolset/scriptwizardtext.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/walltime.h"
#include "qdtoolset/tlkstrings.h"

namespace scriptwizard {

namespace {

bool IsLetter(char c)
{
    // Plain ASCII ranges are compared so that the answer doesn't depend on the locale and accented
    // letters don't count.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsIdentifierCharacter(char c)
{
    return IsLetter(c) || (c >= '0' && c <= '9') || c == '_';
}

std::string Format(const char* a_pFormat, const std::string& a_sText)
{
    // Only the first %s is replaced, and the inserted text isn't scanned again, so a percent sign
    // inside a tag stays as it is.
    std::string l_s(a_pFormat);
    const size_t l_nAt = l_s.find("%s");
    return l_nAt == std::string::npos ? l_s : l_s.replace(l_nAt, 2, a_sText);
}

// Indexed in step with the ability array of the condition pages; reordering one without the other
// would test the wrong ability.
const char* const kAbilityConstants[6] = {"ABILITY_STRENGTH",     "ABILITY_DEXTERITY", "ABILITY_CONSTITUTION",
                                          "ABILITY_INTELLIGENCE", "ABILITY_WISDOM",    "ABILITY_CHARISMA"};
// Both tables are indexed by the local type, 0 to 2, without a check here; the two entry makers
// test the range before anything reads them.
const char* const kGetLocal[3] = {"GetLocalInt", "GetLocalFloat", "GetLocalString"};
const char* const kSetLocal[3] = {"SetLocalInt", "SetLocalFloat", "SetLocalString"};

// The value side of a local entry; 0 or the refusing message.
int32_t LocalValue(int a_nType, int a_nValueKind, const std::string& a_sValue, std::string& r_sValue)
{
    // A variable as the value becomes a getter of the same type as the entry. Type 0 with the name
    // nCount gives GetLocalInt(GetPCSpeaker(), "nCount").
    if (a_nValueKind == kValueVariable) {
        if (!IsValidName(a_sValue)) {
            return 10523;
        }
        r_sValue = std::string(kGetLocal[a_nType]) + "(GetPCSpeaker(), \"" + a_sValue + "\")";
        return 0;
    }
    double l_fValue = 0.0;
    switch (a_nType) {
    case kLocalInt:
        if (!IsInteger(a_sValue)) {
            return 10524;
        }
        r_sValue = a_sValue;
        return 0;
    case kLocalFloat:
        if (!IsFloat(a_sValue, &l_fValue)) {
            return 10524;
        }
        // The number is rewritten rather than copied, so " +1.5" becomes 1.500000 and the script
        // gets a fixed notation without sign or blanks in front.
        r_sValue = FloatText(l_fValue);
        return 0;
    default:
        // Type 2, the string, is what remains after the callers' range check.
        return QuoteStringConstant(a_sValue, r_sValue) ? 0 : 10524;
    }
}

int AsInteger(const std::string& a_sText)
{
    int l_n = 0;
    const auto l_result = std::from_chars(a_sText.data(), a_sText.data() + a_sText.size(), l_n);
    // The whole text has to be consumed, so "12a", an empty text and a value beyond the int range
    // all give 0. Callers can't tell these from a typed 0.
    return l_result.ec == std::errc() && l_result.ptr == a_sText.data() + a_sText.size() ? l_n : 0;
}

void Returns(std::string& r_s)
{
    // The extra tab makes this the body of the if line written just before it. No braces are
    // written, so nothing may be appended between the two.
    r_s += "\t\treturn FALSE;\n";
}

}  // namespace

std::string WriteHeader(const std::string& a_sName)
{
    qdv::walltime::LocalTime l_time;
    // Stays empty when the local time can't be determined; the header line is then written without
    // a date.
    char l_date[40] = "";
    if (qdv::walltime::ToLocal(qdv::walltime::Now(), l_time)) {
        std::snprintf(l_date, sizeof(l_date), "%04d-%02d-%02d %02d:%02d:%02d", l_time.year, l_time.month, l_time.day,
                      l_time.hour, l_time.minute, l_time.second);
    }
    return "//::///////////////////////////////////////////////\n//:: FileName " + a_sName +
           "\n//:://////////////////////////////////////////////\n//:://////////////////////////////////////////////\n"
           "//:: Created By: Script Wizard\n//:: Created On: " +
           std::string(l_date) + "\n//:://////////////////////////////////////////////\n";
}

std::string AddComment(int32_t a_nStrRef)
{
    const CTavString l_sText = FormatTlkString(a_nStrRef);
    // The length is passed explicitly, because the loop below needs a modifiable copy of the whole
    // text.
    std::string l_s(l_sText.CStr(), static_cast<size_t>(l_sText.GetLength()));
    // A line break in the text would end the comment and leave the rest as source.
    for (char& r_c : l_s) {
        if (r_c == '\r' || r_c == '\n') {
            r_c = ' ';
        }
    }
    return "\t// " + l_s + "\n";
}

const char* OperatorText(int a_nPosition)
{
    static const char* const kOperators[4] = {"==", "!=", "<", ">"};
    // A position outside 0 to 3, such as -1 for no selection, gives an empty text instead of
    // reading past the table.
    return a_nPosition >= 0 && a_nPosition < 4 ? kOperators[a_nPosition] : "";
}

bool IsValidName(const std::string& a_sText)
{
    // The first character must be a letter, so "_a" and "1a" are refused although both characters
    // are allowed further on.
    if (a_sText.empty() || !IsLetter(a_sText[0])) {
        return false;
    }
    for (char l_c : a_sText) {
        if (!IsIdentifierCharacter(l_c)) {
            return false;
        }
    }
    return true;
}

bool IsInteger(const std::string& a_sText)
{
    int32_t l_n = 0;
    const auto l_result = std::from_chars(a_sText.data(), a_sText.data() + a_sText.size(), l_n);
    // from_chars skips no blanks and takes no plus sign, so "-5" passes while "+5", " 5" and "5 "
    // fail. Values outside 32 bits fail through the error code.
    return !a_sText.empty() && l_result.ec == std::errc() && l_result.ptr == a_sText.data() + a_sText.size();
}

bool IsFloat(const std::string& a_sText, double* r_pValue)
{
    size_t l_nBegin = a_sText.find_first_not_of(" \t");
    const size_t l_nEnd = a_sText.find_last_not_of(" \t");
    // Text that is empty or all blanks ends here, before the positions are used as indexes.
    if (l_nBegin == std::string::npos) {
        return false;
    }
    // from_chars doesn't accept a leading plus, so it is stepped over. A lone "+" leaves an empty
    // range, which the parse then refuses.
    if (a_sText[l_nBegin] == '+') {
        ++l_nBegin;
    }
    double l_f = 0.0;
    const char* l_pEnd = a_sText.data() + l_nEnd + 1;
    const auto l_result = std::from_chars(a_sText.data() + l_nBegin, l_pEnd, l_f);
    // from_chars also reads "inf" and "nan", hence the finiteness test. The FLT_MAX limit refuses
    // numbers such as 1e39 that fit a double but not a float.
    if (l_result.ec != std::errc() || l_result.ptr != l_pEnd || !std::isfinite(l_f) || std::fabs(l_f) > FLT_MAX) {
        return false;
    }
    if (r_pValue != nullptr) {
        *r_pValue = l_f;
    }
    return true;
}

std::string FloatText(double a_fValue)
{
    // The largest double has 309 digits before the point; with sign, point and six decimals that
    // is 317 characters, so any finite value fits.
    char l_buffer[400];
    const auto l_result = std::to_chars(l_buffer, l_buffer + sizeof(l_buffer), a_fValue, std::chars_format::fixed, 6);
    return l_result.ec == std::errc() ? std::string(l_buffer, l_result.ptr) : std::string("0.000000");
}

bool QuoteStringConstant(const std::string& a_sText, std::string& r_sLiteral)
{
    for (char l_c : a_sText) {
        // Without the cast, bytes above 0x7F would be negative where char is signed and would be
        // refused as control characters.
        const unsigned char l_u = static_cast<unsigned char>(l_c);
        // Quotes, backslashes and control characters are refused rather than escaped. The output
        // parameter is left untouched in that case.
        if (l_c == '"' || l_c == '\\' || l_u < 0x20 || l_u == 0x7F) {
            return false;
        }
    }
    r_sLiteral = "\"" + a_sText + "\"";
    return true;
}

int32_t MakeConditionLocalEntry(int a_nType, const std::string& a_sName, int a_nOperator, int a_nValueKind,
                                const std::string& a_sValue, std::string& r_sEntry)
{
    // Has to come before LocalValue and the tables below, which use the type as an index.
    if (a_nType < 0 || a_nType > 2 || !IsValidName(a_sName)) {
        return 10523;
    }
    std::string l_sValue;
    if (const int32_t l_nRefused = LocalValue(a_nType, a_nValueKind, a_sValue, l_sValue); l_nRefused != 0) {
        return l_nRefused;
    }
    // Written only on success, without a semicolon, because the condition script wraps it in
    // if(!(...)). Type 0, name nQuest, operator 3 and value "5" give GetLocalInt(GetPCSpeaker(),
    // "nQuest") > 5.
    r_sEntry = std::string(kGetLocal[a_nType]) + "(GetPCSpeaker(), \"" + a_sName + "\") " + OperatorText(a_nOperator) +
               " " + l_sValue;
    return 0;
}

int32_t MakeActionLocalEntry(int a_nType, const std::string& a_sName, int a_nValueKind, const std::string& a_sValue,
                             std::string& r_sEntry)
{
    if (a_nType < 0 || a_nType > 2 || !IsValidName(a_sName)) {
        return 10523;
    }
    std::string l_sValue;
    if (const int32_t l_nRefused = LocalValue(a_nType, a_nValueKind, a_sValue, l_sValue); l_nRefused != 0) {
        return l_nRefused;
    }
    // Unlike a condition entry this is a complete statement with its semicolon, since the action
    // script writes it on a line of its own.
    r_sEntry = std::string(kSetLocal[a_nType]) + "(GetPCSpeaker(), \"" + a_sName + "\", " + l_sValue + ");";
    return 0;
}

std::string MakeSkillCheck(int a_nDifficulty, const std::string& a_sSkillConstant)
{
    static const char* const kDifficulty[3] = {"DC_EASY, ", "DC_MEDIUM, ", "DC_HARD, "};
    // A difficulty outside 0 to 2 falls back to DC_EASY. The result is a bare expression, ready to
    // be negated inside an if.
    return std::string("AutoDC(") + kDifficulty[a_nDifficulty < 0 || a_nDifficulty > 2 ? 0 : a_nDifficulty] +
           a_sSkillConstant + ", GetPCSpeaker())";
}

std::string BuildConditionScript(const std::string& a_sName, const TConditionPages& p)
{
    std::string s = WriteHeader(a_sName);
    // Repeats the conditions of the item and skill check sections further down. If one of those
    // changes, this must follow, or the script may call a function whose include is absent.
    if ((p.skillCheck && !p.skillChecks.empty()) || (p.item && !p.itemTags.empty())) {
        s += "#include \"qd_i0_tool\"\n\n";
    }
    s += "int StartingConditional()\n{\n";
    if (p.abilities) {
        for (int l_n = 0; l_n < 6; ++l_n) {
            if (p.ability[l_n].checked) {
                // The test is written negated, so a failed requirement returns FALSE. Strength
                // with operator 3 and value 12 gives if(!(GetAbilityScore(GetPCSpeaker(),
                // ABILITY_STRENGTH) > 12)).
                s += "\tif(!(GetAbilityScore(GetPCSpeaker(), " + std::string(kAbilityConstants[l_n]) + ") " +
                     OperatorText(p.ability[l_n].op) + " " + std::to_string(p.ability[l_n].value) + "))\n";
                Returns(s);
            }
        }
    }
    if (p.classes && !p.classRows.empty()) {
        s += "\n" + AddComment(10691);
        // The returned text brings its own parentheses, so it can follow "if" directly. A level of
        // -1 counts as 1, and a row for any class compares the total hit dice instead of one class
        // level.
        const auto l_test = [](const TConditionPages::ClassRow& a_row, const char* a_pCompare) {
            const std::string l_sLevel = std::to_string(a_row.level == -1 ? 1 : a_row.level);
            return a_row.anyClass ? "(GetHitDice(GetPCSpeaker()) " + std::string(a_pCompare) + " " + l_sLevel + ")"
                                  : "(GetLevelByClass(" + a_row.constant + ", GetPCSpeaker()) " + a_pCompare + " " +
                                        l_sLevel + ")";
        };
        // With allowAny one matching row is enough, so the script collects the result in iPassed
        // and decides after the last row. Otherwise each row is tested with the opposite
        // comparison and the first one missed returns FALSE.
        if (p.allowAny) {
            s += "\tint iPassed = 0;\n";
            for (size_t l_n = 0; l_n < p.classRows.size(); ++l_n) {
                s += l_n == 0 ? "\tif" + l_test(p.classRows[l_n], ">=") + "\n"
                              : "\tif((iPassed == 0) && " + l_test(p.classRows[l_n], ">=") + ")\n";
                s += "\t\tiPassed = 1;\n";
            }
            s += "\tif(iPassed == 0)\n\t\treturn FALSE;\n";
        } else {
            for (const auto& l_row : p.classRows) {
                s += "\tif" + l_test(l_row, "<") + "\n";
                Returns(s);
            }
        }
    }
    if (p.feats && !p.requiredFeats.empty()) {
        s += "\n" + AddComment(10686);
        for (const std::string& l_sFeat : p.requiredFeats) {
            s += Format("\tif(!GetHasFeat(%s, GetPCSpeaker()))\n", l_sFeat);
            Returns(s);
        }
    }
    if (p.gender && !p.gendersSelected.empty()) {
        // One selected gender can be tested with !=. With several, chained != tests would turn
        // everyone away, so the unselected ones are rejected with == instead; if none is
        // unselected, no test is needed.
        if (p.gendersSelected.size() == 1) {
            s += "\n" + AddComment(10606) + Format("\tif(GetGender(GetPCSpeaker()) != %s)\n", p.gendersSelected[0]);
            Returns(s);
        } else if (!p.gendersUnselected.empty()) {
            s += "\n" + AddComment(10606);
            for (const std::string& l_sGender : p.gendersUnselected) {
                s += Format("\tif(GetGender(GetPCSpeaker()) == %s)\n", l_sGender);
                Returns(s);
            }
        }
    }
    if (p.item && !p.itemTags.empty()) {
        s += "\n" + AddComment(10613);
        for (const std::string& l_sTag : p.itemTags) {
            s += Format("\tif(!HasItem(GetPCSpeaker(), \"%s\"))\n", l_sTag);
            Returns(s);
        }
    }
    if (p.local && !p.localEntries.empty()) {
        s += "\n" + AddComment(10684);
        for (const std::string& l_sEntry : p.localEntries) {
            s += Format("\tif(!(%s))\n", l_sEntry);
            Returns(s);
        }
    }
    if (p.race) {
        const auto l_races = [&s](const std::vector<std::string>& a_races, int32_t a_nComment, const char* a_pTest) {
            if (a_races.empty()) {
                return;
            }
            s += "\n" + AddComment(a_nComment);
            for (const std::string& l_sRace : a_races) {
                s += Format(a_pTest, l_sRace);
                Returns(s);
            }
        };
        // Same reasoning as for gender, but counted over both lists together: a single accepted
        // race in total is required by name, otherwise the rejected races are excluded. An empty
        // list writes no heading.
        if (p.playerAccepted.size() + p.otherAccepted.size() == 1) {
            l_races(p.playerAccepted, 10615, "\tif(GetRacialType(GetPCSpeaker()) != %s)\n");
            l_races(p.otherAccepted, 10687, "\tif(GetRacialType(GetPCSpeaker()) != %s)\n");
        } else {
            l_races(p.playerRejected, 10615, "\tif(GetRacialType(GetPCSpeaker()) == %s)\n");
            l_races(p.otherRejected, 10687, "\tif(GetRacialType(GetPCSpeaker()) == %s)\n");
        }
    }
    if (p.alignment) {
        s += "\n" + AddComment(68790);
        const auto l_axis = [&s](const bool* a_pChecked, const char* a_pFunction, const char* const* a_pConstants) {
            // One checked box requires that value, two exclude the third, and none or all three
            // write no test. With good and evil checked, the script returns FALSE on
            // ALIGNMENT_NEUTRAL.
            const int l_nChecked = a_pChecked[0] + a_pChecked[1] + a_pChecked[2];
            for (int l_n = 0; l_n < 3; ++l_n) {
                if ((l_nChecked == 1 && a_pChecked[l_n]) || (l_nChecked == 2 && !a_pChecked[l_n])) {
                    s += "\tif(" + std::string(a_pFunction) + "(GetPCSpeaker()) " + (l_nChecked == 1 ? "!=" : "==") +
                         " " + a_pConstants[l_n] + ")\n";
                    Returns(s);
                }
            }
        };
        static const char* const kGoodEvil[3] = {"ALIGNMENT_GOOD", "ALIGNMENT_NEUTRAL", "ALIGNMENT_EVIL"};
        static const char* const kLawChaos[3] = {"ALIGNMENT_LAWFUL", "ALIGNMENT_NEUTRAL", "ALIGNMENT_CHAOTIC"};
        l_axis(p.align, "GetAlignmentGoodEvil", kGoodEvil);
        // The six flags are two groups of three: the first three for good and evil, the next three
        // for law and chaos, each in the order of its table.
        l_axis(p.align + 3, "GetAlignmentLawChaos", kLawChaos);
    }
    if (p.skills && !p.requiredSkills.empty()) {
        s += "\n" + AddComment(10685);
        for (const std::string& l_sSkill : p.requiredSkills) {
            s += Format("\tif(!GetHasSkill(%s, GetPCSpeaker()))\n", l_sSkill);
            Returns(s);
        }
    }
    if (p.skillCheck && !p.skillChecks.empty()) {
        s += "\n" + AddComment(10710);
        for (const std::string& l_sCheck : p.skillChecks) {
            s += Format("\tif(!(%s))\n", l_sCheck);
            Returns(s);
        }
    }
    if (p.random) {
        // Random(n) yields 0 to n-1, so the script passes in random1 out of random2 cases: 1 and 4
        // give Random(4) >= 1, which lets only the 0 through.
        s += "\n" + AddComment(63403) + "\tif(Random(" + std::to_string(p.random2) +
             ") >= " + std::to_string(p.random1) + ")\n";
        Returns(s);
    }
    // Reached in the script only if no section returned FALSE, so the sections combine as a
    // logical and. With no page enabled the script simply returns TRUE.
    s += "\n\treturn TRUE;\n}\n";
    return s;
}

std::string BuildActionScript(const std::string& a_sName, const TActionPages& p)
{
    std::string s = WriteHeader(a_sName);
    if (p.rewards && (p.goldParty || p.xpParty)) {
        s += "#include \"qd_i0_tool\"\n\n";
    }
    if (p.actions && p.action == TActionPages::kAttack) {
        s += "#include \"qd_i0_generic\"\n\n";
    }
    // Used twice, for the include here and for the choice of the store call below, so that the two
    // can't disagree.
    const bool l_bAppraise = p.appraiseEnabled && p.appraiseChecked;
    if (l_bAppraise) {
        s += "#include \"qd_i0_plot\"\n\n";
    }
    s += "void main()\n{\n";
    if (p.rewards) {
        // Tracks whether a reward came before, so that blank lines separate the blocks but none
        // precedes the first.
        bool l_bWritten = false;
        if (!p.gold.empty()) {
            const std::string l_sGold = std::to_string(AsInteger(p.gold));
            s += AddComment(10608) + (p.goldParty ? "\tRewardPartyGP(" + l_sGold + ", GetPCSpeaker());\n"
                                                  : "\tGiveGoldToCreature(GetPCSpeaker(), " + l_sGold + ");\n");
            l_bWritten = true;
        }
        if (!p.xp.empty()) {
            const std::string l_sXP = std::to_string(AsInteger(p.xp));
            s += (l_bWritten ? "\n" : "") + AddComment(10609) +
                 (p.xpParty ? "\tRewardPartyXP(" + l_sXP + ", GetPCSpeaker());\n"
                            : "\tGiveXPToCreature(GetPCSpeaker(), " + l_sXP + ");\n");
            l_bWritten = true;
        }
        if (!p.rewardItems.empty()) {
            s += (l_bWritten ? "\n" : "") + AddComment(10610);
            for (const std::string& l_sItem : p.rewardItems) {
                s += "\tCreateItemOnObject(\"" + l_sItem + "\", GetPCSpeaker(), 1);\n";
            }
            l_bWritten = true;
        }
        if (l_bWritten) {
            s += "\n";
        }
    }
    if (p.take) {
        if (const int l_nGold = AsInteger(p.takeGold); l_nGold > 0) {
            // The last argument tells the game to destroy the gold; when it is to be kept, FALSE
            // hands it to the object running the script.
            s += "\n" + AddComment(66425) + "\tTakeGoldFromCreature(" + std::to_string(l_nGold) + ", GetPCSpeaker(), " +
                 (p.takeGoldKeep ? "FALSE" : "TRUE") + ");\n";
        }
        // Zero, negative and unreadable amounts write nothing. As the number is positive, the
        // minus sign can simply be put in front: "100" gives -100.
        if (const int l_nXP = AsInteger(p.takeXP); l_nXP > 0) {
            s += "\n" + AddComment(66426) + "\tGiveXPToCreature(GetPCSpeaker(), -" + std::to_string(l_nXP) + ");\n";
        }
        if (!p.takeItems.empty()) {
            // Declared once ahead of the loop and reused for each tag, because a second
            // declaration in the same scope wouldn't compile.
            s += "\n" + AddComment(66746) + "\tobject oItemToTake;\n";
            for (const std::string& l_sTag : p.takeItems) {
                s += "\toItemToTake = GetItemPossessedBy(GetPCSpeaker(), \"" + l_sTag + "\");\n";
                s += "\tif(GetIsObjectValid(oItemToTake) != 0)\n";
                s += p.takeItemKeep ? "\t\tActionTakeItem(oItemToTake, GetPCSpeaker());\n"
                                    : "\t\tDestroyObject(oItemToTake);\n";
            }
        }
    }
    if (p.variables && !p.localEntries.empty()) {
        s += AddComment(10607);
        for (const std::string& l_sEntry : p.localEntries) {
            s += "\t" + l_sEntry + "\n";
        }
        s += "\n";
    }
    if (p.actions) {
        if (p.action == TActionPages::kOpenStore && !p.storeTag.empty()) {
            s += "\n" + AddComment(53089) + "\tobject oStore = GetNearestObjectByTag(\"" + p.storeTag + "\");\n";
            s += "\tif(GetObjectType(oStore) == OBJECT_TYPE_STORE)\n";
            s += l_bAppraise ? "\t\tgplotAppraiseOpenStore(oStore, GetPCSpeaker());\n"
                             : "\t\tOpenStore(oStore, GetPCSpeaker());\n";
            s += "\telse\n\t\tActionSpeakStringByStrRef(53090, TALKVOLUME_TALK);\n";
        }
        // An attack takes precedence over a faction change, so the reputation is adjusted once at
        // most. The faction step is scaled by ten: 3 becomes 30. A store can still be combined
        // with a faction change.
        if (p.action == TActionPages::kAttack) {
            s += "\n" + AddComment(63404) + "\tAdjustReputation(GetPCSpeaker(), OBJECT_SELF, -100);\n" +
                 "\tDetermineCombatRound(GetPCSpeaker());\n";
        } else if (p.faction != 0) {
            s += "\n" + AddComment(63405) + "\tAdjustReputation(GetPCSpeaker(), OBJECT_SELF, " +
                 std::to_string(p.faction * 10) + ");\n";
        }
    }
    s += "}\n";
    return s;
}

}  // namespace scriptwizard
