/*
 * Checks the script texts built from filled condition and action pages, and the refusal of values
 * that do not fit into a script. Each golden case has a function that fills default pages and the
 * text expected after the header. One parameterized test per script kind builds the text, compares
 * it in full, compiles it into the work folder and loads the result in the machine. The expected
 * texts are glued together from the constants and helpers defined ahead of the case arrays. The
 * remaining tests cover bad names and numbers, the process locale and comments with line breaks.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "qdtoolset/scriptwizardtext.h"
#include "scriptwizardfixture.h"

namespace {

using scriptwizard::TActionPages;
using scriptwizard::TConditionPages;
using scriptwizard_test::Header;

// Every comment reads "#<reference>" in the fixture's talk table.
std::string C(int a_nRef)
{
    // C(10691), for example, gives a tab, "// #10691" and a newline.
    return "\t// #" + std::to_string(a_nRef) + "\n";
}

// Types are 0 for int, 1 for float and 2 for string. In the cases below operator 0 gives ==, 1
// gives != and 3 gives >. Kind 0 takes the value as a constant, kind 1 as the name of another
// variable.
std::string Entry(int a_nType, const char* a_pName, int a_nOperator, int a_nKind, const char* a_pValue)
{
    std::string l_sEntry;
    // The ASSERT macros need a void function, so a refusal is reported with EXPECT and the entry
    // is returned as it stands.
    EXPECT_EQ(scriptwizard::MakeConditionLocalEntry(a_nType, a_pName, a_nOperator, a_nKind, a_pValue, l_sEntry), 0);
    return l_sEntry;
}

// The action counterpart of Entry: same types and kinds, but no operator, because the entry
// assigns instead of comparing.
std::string SetEntry(int a_nType, const char* a_pName, int a_nKind, const char* a_pValue)
{
    std::string l_sEntry;
    EXPECT_EQ(scriptwizard::MakeActionLocalEntry(a_nType, a_pName, a_nKind, a_pValue, l_sEntry), 0);
    return l_sEntry;
}

// These strings are initialized at run time in the order of their definition, so they must stay
// above the case array that joins them.
const std::string kCondStart = "int StartingConditional()\n{\n";
// The leading newline makes the empty line before the final return, which is there even when no
// section was written.
const std::string kCondEnd = "\n\treturn TRUE;\n}\n";
const std::string kTool = "#include \"qd_i0_tool\"\n\n";
const std::string kFalse = "\t\treturn FALSE;\n";

// The pages reach fill with their default values, so a case sets only what differs from them.
struct ConditionCase {
    const char* name;
    std::function<void(TConditionPages&)> fill;
    std::string expected;  // everything after the header
};

// gtest finds this overload through the argument's namespace and prints the case name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const ConditionCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.name;
}


// A condition script refuses early: each test returns FALSE when its demand is not met, and the
// end returns TRUE. Most sections open with an empty line and a comment, but the ability section
// has neither.
const ConditionCase kConditionCases[] = {
    {"StrengthRightAfterTheBrace",
     [](TConditionPages& p) {
         p.abilities = true;
         // The three values are checked, operator and score. Operator 0 gives ==, so the test
         // reads "not (strength == 8)".
         p.ability[0] = {true, 0, 8};
     },
     kCondStart + "\tif(!(GetAbilityScore(GetPCSpeaker(), ABILITY_STRENGTH) == 8))\n" + kFalse + kCondEnd},
    {"AbilitiesInTheirOrder",
     [](TConditionPages& p) {
         p.abilities = true;
         // Index 5 is filled before index 1, yet dexterity is written before charisma, because the
         // output follows the index. Operator 3 gives > and operator 2 gives <.
         p.ability[5] = {true, 3, 12};
         p.ability[1] = {true, 2, 9};
     },
     kCondStart + "\tif(!(GetAbilityScore(GetPCSpeaker(), ABILITY_DEXTERITY) < 9))\n" + kFalse +
         "\tif(!(GetAbilityScore(GetPCSpeaker(), ABILITY_CHARISMA) > 12))\n" + kFalse + kCondEnd},
    {"ClassAllowAnyOfAClassAndTheTotalLevel",
     [](TConditionPages& p) {
         p.classes = true;
         // A row is a class constant, the "any class" flag and a level, where -1 stands for any
         // level. The fighter row therefore becomes >= 1, and the flagged row compares the total
         // level with 5. With allowAny left at its default one matching row is enough, which
         // iPassed keeps track of.
         p.classRows = {{"CLASS_TYPE_FIGHTER", false, -1}, {"", true, 5}};
     },
     kCondStart + "\n" + C(10691) + "\tint iPassed = 0;\n" +
         "\tif(GetLevelByClass(CLASS_TYPE_FIGHTER, GetPCSpeaker()) >= 1)\n\t\tiPassed = 1;\n" +
         "\tif((iPassed == 0) && (GetHitDice(GetPCSpeaker()) >= 5))\n\t\tiPassed = 1;\n" +
         "\tif(iPassed == 0)\n\t\treturn FALSE;\n" + kCondEnd},
    {"ClassAllowOnly",
     [](TConditionPages& p) {
         p.classes = true;
         // Now every row must hold, so each is written as its own refusal with the comparison
         // turned round: level 3 becomes "< 3".
         p.allowAny = false;
         p.classRows = {{"CLASS_TYPE_WIZARD", false, 3}, {"", true, 7}};
     },
     kCondStart + "\n" + C(10691) + "\tif(GetLevelByClass(CLASS_TYPE_WIZARD, GetPCSpeaker()) < 3)\n" + kFalse +
         "\tif(GetHitDice(GetPCSpeaker()) < 7)\n" + kFalse + kCondEnd},
    {"ClassWithoutRowsWritesNothing", [](TConditionPages& p) { p.classes = true; }, kCondStart + kCondEnd},
    {"GenderNoneWritesNothing",
     [](TConditionPages& p) {
         p.gender = true;
         // With nothing selected the whole section is dropped, its comment included.
         p.gendersUnselected = {"GENDER_MALE", "GENDER_FEMALE"};
     },
     kCondStart + kCondEnd},
    {"GenderAllWritesNothing",
     [](TConditionPages& p) {
         p.gender = true;
         // With every gender selected there is nobody to refuse, so this section is dropped as
         // well.
         p.gendersSelected = {"GENDER_MALE", "GENDER_FEMALE"};
     },
     kCondStart + kCondEnd},
    {"GenderOneIsNotEqual",
     [](TConditionPages& p) {
         p.gender = true;
         p.gendersSelected = {"GENDER_FEMALE"};
         // One selected gender needs a single != test, and the unselected list is not written.
         p.gendersUnselected = {"GENDER_MALE"};
     },
     kCondStart + "\n" + C(10606) + "\tif(GetGender(GetPCSpeaker()) != GENDER_FEMALE)\n" + kFalse + kCondEnd},
    // Several selected but not all: the others are refused one by one (the rule, whatever the table).
    {"GenderSeveralRefuseTheOthers",
     [](TConditionPages& p) {
         p.gender = true;
         // The doubled constant gives two selected entries while one is still unselected, a state
         // two different genders could not produce.
         p.gendersSelected = {"GENDER_FEMALE", "GENDER_FEMALE"};
         p.gendersUnselected = {"GENDER_MALE"};
     },
     kCondStart + "\n" + C(10606) + "\tif(GetGender(GetPCSpeaker()) == GENDER_MALE)\n" + kFalse + kCondEnd},
    {"ItemNeedsTheInclude",
     [](TConditionPages& p) {
         p.item = true;
         // HasItem comes with the tool include, so that line must stand before the function.
         p.itemTags = {"sword"};
     },
     kTool + kCondStart + "\n" + C(10613) + "\tif(!HasItem(GetPCSpeaker(), \"sword\"))\n" + kFalse + kCondEnd},
    {"LocalStringAgainstAbc",
     [](TConditionPages& p) {
         p.local = true;
         // The string constant is put in quotes inside the script; names of variables are quoted
         // too.
         p.localEntries = {Entry(2, "sQuest", 0, 0, "abc")};
     },
     kCondStart + "\n" + C(10684) + "\tif(!(GetLocalString(GetPCSpeaker(), \"sQuest\") == \"abc\"))\n" + kFalse +
         kCondEnd},
    {"LocalFloatWithSixDecimals",
     [](TConditionPages& p) {
         p.local = true;
         // The float 1.5 is written as 1.500000. The second entry has kind 1, so its right side
         // reads the variable nOther instead of using a constant.
         p.localEntries = {Entry(1, "fRate", 3, 0, "1.5"), Entry(0, "nDone", 1, 1, "nOther")};
     },
     kCondStart + "\n" + C(10684) + "\tif(!(GetLocalFloat(GetPCSpeaker(), \"fRate\") > 1.500000))\n" + kFalse +
         "\tif(!(GetLocalInt(GetPCSpeaker(), \"nDone\") != GetLocalInt(GetPCSpeaker(), \"nOther\")))\n" + kFalse +
         kCondEnd},
    {"RaceOneAcceptedIsNotEqual",
     [](TConditionPages& p) {
         p.race = true;
         // Both accepted lists count together. One accepted race in all gives a single != test,
         // and the rejected player races are not written.
         p.otherAccepted = {"RACIAL_TYPE_GOBLIN"};
         p.playerRejected = {"RACIAL_TYPE_DWARF", "RACIAL_TYPE_ELF"};
     },
     kCondStart + "\n" + C(10687) + "\tif(GetRacialType(GetPCSpeaker()) != RACIAL_TYPE_GOBLIN)\n" + kFalse + kCondEnd},
    {"RaceTwoAcceptedRefuseEveryRejected",
     [](TConditionPages& p) {
         p.race = true;
         // With two accepted races one != test cannot express the choice, so each rejected race is
         // refused by name. Player races and other races form separate sections, each with its own
         // comment.
         p.playerAccepted = {"RACIAL_TYPE_ELF", "RACIAL_TYPE_HUMAN"};
         p.playerRejected = {"RACIAL_TYPE_DWARF"};
         p.otherRejected = {"RACIAL_TYPE_GOBLIN"};
     },
     kCondStart + "\n" + C(10615) + "\tif(GetRacialType(GetPCSpeaker()) == RACIAL_TYPE_DWARF)\n" + kFalse + "\n" +
         C(10687) + "\tif(GetRacialType(GetPCSpeaker()) == RACIAL_TYPE_GOBLIN)\n" + kFalse + kCondEnd},
    {"AlignmentWithoutBoxesOnlyTheComment", [](TConditionPages& p) { p.alignment = true; },
     kCondStart + "\n" + C(68790) + kCondEnd},
    {"AlignmentOneAndTwoOfAnAxis",
     [](TConditionPages& p) {
         p.alignment = true;
         p.align[0] = true;
         // Entries 0 to 2 are the good-evil axis and 3 to 5 the law-chaos axis. One box on an axis
         // gives a != test against it; two boxes give a == test against the one left out, here
         // chaotic.
         p.align[3] = p.align[4] = true;
     },
     kCondStart + "\n" + C(68790) + "\tif(GetAlignmentGoodEvil(GetPCSpeaker()) != ALIGNMENT_GOOD)\n" + kFalse +
         "\tif(GetAlignmentLawChaos(GetPCSpeaker()) == ALIGNMENT_CHAOTIC)\n" + kFalse + kCondEnd},
    {"RandomThreeInTen",
     [](TConditionPages& p) {
         p.random = true;
         // Random(10) yields 0 to 9. Refusing 3 and above lets 0, 1 and 2 pass, which is three in
         // ten.
         p.random1 = 3;
         p.random2 = 10;
     },
     kCondStart + "\n" + C(63403) + "\tif(Random(10) >= 3)\n" + kFalse + kCondEnd},
    {"SkillCheckWithoutChecksHasNoInclude", [](TConditionPages& p) { p.skillCheck = true; }, kCondStart + kCondEnd},
    {"SectionsInTheirFixedOrder",
     [](TConditionPages& p) {
         // The sections come out as feats, item, skills and skill check, whatever order they were
         // filled in. The include is written once although both the item and the skill check
         // sections are present.
         p.skillCheck = p.skills = p.feats = p.item = true;
         p.skillChecks = {scriptwizard::MakeSkillCheck(2, "SKILL_HIDE")};
         p.requiredSkills = {"SKILL_TAUNT"};
         p.requiredFeats = {"FEAT_DODGE"};
         p.itemTags = {"key_01"};
     },
     kTool + kCondStart + "\n" + C(10686) + "\tif(!GetHasFeat(FEAT_DODGE, GetPCSpeaker()))\n" + kFalse + "\n" +
         C(10613) + "\tif(!HasItem(GetPCSpeaker(), \"key_01\"))\n" + kFalse + "\n" + C(10685) +
         "\tif(!GetHasSkill(SKILL_TAUNT, GetPCSpeaker()))\n" + kFalse + "\n" + C(10710) +
         "\tif(!(AutoDC(DC_HARD, SKILL_HIDE, GetPCSpeaker())))\n" + kFalse + kCondEnd},
};

// Joins the script fixture, which supplies the talk table, the work folder and the compile
// helpers, with the case as test parameter.
class ConditionScript : public scriptwizard_test::ScriptWizardFixture,
                        public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(ConditionScript, MatchesTheTemplateAndCompiles)
{
    const ConditionCase& l_case = GetParam();
    TConditionPages l_pages;
    l_case.fill(l_pages);
    const std::string l_sText = scriptwizard::BuildConditionScript("sc_001", l_pages);
    // The whole text is compared, so a changed tab or empty line fails the case as much as a
    // changed statement.
    EXPECT_EQ(l_sText, Header("sc_001") + l_case.expected);
    // Compiling and loading must leave the current folder as they found it, so it is noted here
    // and compared at the end.
    const std::string l_sBefore = CurrentFolder();
    // The last argument is true for a condition script and false for an action script. The text is
    // added to the failure message.
    EXPECT_EQ(Compile("sc_001", l_sText, true), 0) << l_sText;
    EXPECT_TRUE(WorkFileExists("sc_001.ncs"));
    EXPECT_EQ(LoadInMachine("sc_001"), 0);
    EXPECT_EQ(CurrentFolder(), l_sBefore);
}

// The case name becomes the end of the test name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Golden, ConditionScript, ::testing::ValuesIn(kConditionCases),
                         [](const ::testing::TestParamInfo<ConditionCase>& a_info) {
                             return std::string(a_info.param.name);
                         });

struct ActionCase {
    const char* name;
    std::function<void(TActionPages&)> fill;
    std::string expected;
};

void PrintTo(const ActionCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.name;
}


// The reward and variable sections end with an empty line, while the take and action sections
// begin with one. The expected texts below therefore place their newlines differently from section
// to section.
const std::string kActStart = "void main()\n{\n";
const std::string kActEnd = "}\n";

const ActionCase kActionCases[] = {
    {"GoldZeroTypedIsWrittenTakeZeroIsNot",
     [](TActionPages& p) {
         p.rewards = p.take = true;
         // Amounts are text. A typed "0" still writes the gift of gold, but taking zero gold
         // writes neither a statement nor a comment.
         p.gold = "0";
         p.takeGold = "0";
     },
     kActStart + C(10608) + "\tGiveGoldToCreature(GetPCSpeaker(), 0);\n\n" + kActEnd},
    {"GoldAndItemNeitherToTheParty",
     [](TActionPages& p) {
         p.rewards = true;
         p.gold = "25";
         // Without the party flags the gold and the items go to the speaker alone. Each item gets
         // its own statement under one shared comment.
         p.rewardItems = {"it_sword", "it_shield"};
     },
     kActStart + C(10608) + "\tGiveGoldToCreature(GetPCSpeaker(), 25);\n\n" + C(10610) +
         "\tCreateItemOnObject(\"it_sword\", GetPCSpeaker(), 1);\n\tCreateItemOnObject(\"it_shield\", GetPCSpeaker(), "
         "1);\n\n" +
         kActEnd},
    {"ExperienceToThePartyNeedsTheTool",
     [](TActionPages& p) {
         p.rewards = true;
         p.xp = "100";
         // The party variant calls RewardPartyXP, which brings in the tool include.
         p.xpParty = true;
     },
     kTool + kActStart + C(10609) + "\tRewardPartyXP(100, GetPCSpeaker());\n\n" + kActEnd},
    {"TakeGoldKeptExperienceAndItems",
     [](TActionPages& p) {
         p.take = true;
         p.takeGold = "50";
         // The keep flag for gold shows up as FALSE in the last argument.
         p.takeGoldKeep = true;
         // Experience is taken by giving a negative amount, so "10" is written as -10.
         p.takeXP = "10";
         p.takeItems = {"letter"};
         p.takeItemKeep = true;
     },
     kActStart + "\n" + C(66425) + "\tTakeGoldFromCreature(50, GetPCSpeaker(), FALSE);\n\n" + C(66426) +
         "\tGiveXPToCreature(GetPCSpeaker(), -10);\n\n" + C(66746) + "\tobject oItemToTake;\n" +
         "\toItemToTake = GetItemPossessedBy(GetPCSpeaker(), \"letter\");\n\tif(GetIsObjectValid(oItemToTake) != 0)\n" +
         "\t\tActionTakeItem(oItemToTake, GetPCSpeaker());\n" + kActEnd},
    {"AttackFightsAndNeverWritesTheFaction",
     [](TActionPages& p) {
         p.actions = true;
         p.action = TActionPages::kAttack;
         // The faction step is set here, yet no faction section (comment 63405) appears; the -100
         // belongs to the attack section.
         p.faction = -10;
     },
     "#include \"qd_i0_generic\"\n\n" + kActStart + "\n" + C(63404) +
         "\tAdjustReputation(GetPCSpeaker(), OBJECT_SELF, -100);\n\tDetermineCombatRound(GetPCSpeaker());\n" + kActEnd},
    {"AppraiseWithoutActionsOnlyTheInclude",
     [](TActionPages& p) {
         // The actions flag stays off, so main is empty. The include is there all the same,
         // because it follows the chosen action and the two appraise flags.
         p.action = TActionPages::kOpenStore;
         p.storeTag = "store_01";
         p.appraiseEnabled = p.appraiseChecked = true;
     },
     "#include \"qd_i0_plot\"\n\n" + kActStart + kActEnd},
    {"StoreWithAppraise",
     [](TActionPages& p) {
         p.actions = true;
         p.action = TActionPages::kOpenStore;
         p.storeTag = "store_01";
         // With both appraise flags set the store is opened through gplotAppraiseOpenStore. If the
         // nearest object with the tag is not a store, a talk table line is spoken instead.
         p.appraiseEnabled = p.appraiseChecked = true;
     },
     "#include \"qd_i0_plot\"\n\n" + kActStart + "\n" + C(53089) +
         "\tobject oStore = GetNearestObjectByTag(\"store_01\");\n\tif(GetObjectType(oStore) == OBJECT_TYPE_STORE)\n" +
         "\t\tgplotAppraiseOpenStore(oStore, GetPCSpeaker());\n\telse\n" +
         "\t\tActionSpeakStringByStrRef(53090, TALKVOLUME_TALK);\n" + kActEnd},
    {"StoreWithoutExpansionsOpensIt",
     [](TActionPages& p) {
         p.actions = true;
         p.action = TActionPages::kOpenStore;
         p.storeTag = "store_01";
         // Without appraisal the include goes away and plain OpenStore is used. Unlike an attack,
         // a store leaves room for the faction section: step -2 becomes -20.
         p.appraiseChecked = false;
         p.faction = -2;
     },
     kActStart + "\n" + C(53089) +
         "\tobject oStore = GetNearestObjectByTag(\"store_01\");\n\tif(GetObjectType(oStore) == OBJECT_TYPE_STORE)\n" +
         "\t\tOpenStore(oStore, GetPCSpeaker());\n\telse\n\t\tActionSpeakStringByStrRef(53090, TALKVOLUME_TALK);\n" +
         "\n" + C(63405) + "\tAdjustReputation(GetPCSpeaker(), OBJECT_SELF, -20);\n" + kActEnd},
    {"FactionThreeWithNoActionIsThirty",
     [](TActionPages& p) {
         p.actions = true;
         // One faction step is worth ten points of reputation, so 3 becomes 30.
         p.faction = 3;
     },
     kActStart + "\n" + C(63405) + "\tAdjustReputation(GetPCSpeaker(), OBJECT_SELF, 30);\n" + kActEnd},
    {"LocalsAsListedIntFromAnotherVariable",
     [](TActionPages& p) {
         p.variables = true;
         // The builder keeps the order of the list. Entry one copies from another variable, 2.25
         // is widened to six decimals, and the string is quoted.
         p.localEntries = {SetEntry(0, "nCopy", 1, "nSource"), SetEntry(1, "fRate", 0, "2.25"),
                           SetEntry(2, "sName", 0, "Bob the 2nd")};
     },
     kActStart + C(10607) + "\tSetLocalInt(GetPCSpeaker(), \"nCopy\", GetLocalInt(GetPCSpeaker(), \"nSource\"));\n" +
         "\tSetLocalFloat(GetPCSpeaker(), \"fRate\", 2.250000);\n" +
         "\tSetLocalString(GetPCSpeaker(), \"sName\", \"Bob the 2nd\");\n\n" + kActEnd},
};

class ActionScript : public scriptwizard_test::ScriptWizardFixture, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(ActionScript, MatchesTheTemplateAndCompiles)
{
    const ActionCase& l_case = GetParam();
    TActionPages l_pages;
    l_case.fill(l_pages);
    const std::string l_sText = scriptwizard::BuildActionScript("at_001", l_pages);
    EXPECT_EQ(l_sText, Header("at_001") + l_case.expected);
    const std::string l_sBefore = CurrentFolder();
    // False marks the text as an action script, whose entry point is main and not
    // StartingConditional.
    EXPECT_EQ(Compile("at_001", l_sText, false), 0) << l_sText;
    EXPECT_TRUE(WorkFileExists("at_001.ncs"));
    EXPECT_EQ(LoadInMachine("at_001"), 0);
    EXPECT_EQ(CurrentFolder(), l_sBefore);
}

INSTANTIATE_TEST_SUITE_P(Golden, ActionScript, ::testing::ValuesIn(kActionCases),
                         [](const ::testing::TestParamInfo<ActionCase>& a_info) {
                             return std::string(a_info.param.name);
                         });

// Text that would reach a string literal cannot break out of it.
TEST(ActionScriptValues, StringConstantsThatCouldEndTheLiteralAreRefused)
{
    // A marker value: the refused calls below must leave the output string untouched.
    std::string l_sEntry = "unchanged";
    for (const char* l_pValue : {"say \"hi\"", "two\nlines", "back\\slash", "tab\there"}) {
        // A refusal returns the talk table number of its message, 10524 for a bad value and 10523
        // for a bad name; 0 means the entry was made.
        EXPECT_EQ(scriptwizard::MakeActionLocalEntry(2, "sLine", 0, l_pValue, l_sEntry), 10524) << l_pValue;
        std::string l_sCondition;
        EXPECT_EQ(scriptwizard::MakeConditionLocalEntry(2, "sLine", 0, 0, l_pValue, l_sCondition), 10524) << l_pValue;
    }
    EXPECT_EQ(l_sEntry, "unchanged");
    // Names are checked whole, not only by their first letter.
    for (const char* l_pName : {"", "1st", "a\"b", "a b", "x);DestroyObject(OBJECT_SELF"}) {
        EXPECT_EQ(scriptwizard::MakeActionLocalEntry(0, l_pName, 0, "1", l_sEntry), 10523) << l_pName;
        // With kind 1 the value is itself the name of a variable, so it has to pass the same name
        // rule.
        EXPECT_EQ(scriptwizard::MakeActionLocalEntry(0, "nCount", 1, l_pName, l_sEntry), 10523) << l_pName;
    }
    // "99999999999" does not fit into 32 bits. The leading blank in " 7" is refused too, although
    // the C conversion functions would skip it.
    for (const char* l_pNumber : {"", "1.5", "12abc", "99999999999", " 7"}) {
        EXPECT_EQ(scriptwizard::MakeActionLocalEntry(0, "nCount", 0, l_pNumber, l_sEntry), 10524) << l_pNumber;
    }
    // "1e400" is beyond the range of a double. "nan" and "inf" are accepted by strtod, but they
    // would not be written as a number.
    for (const char* l_pNumber : {"", "1e400", "nan", "inf", "1.5x"}) {
        EXPECT_EQ(scriptwizard::MakeActionLocalEntry(1, "fRate", 0, l_pNumber, l_sEntry), 10524) << l_pNumber;
    }
}

TEST(ActionScriptValues, NumbersIgnoreTheProcessLocale)
{
    const char* l_pBefore = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string behind the returned
    // pointer.
    const std::string l_sBefore = l_pBefore != nullptr ? l_pBefore : "C";
    // A locale with a decimal comma, when the machine has one; the text must not change.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    // Under a comma locale printf would give "1,500000", which is not a float in a script.
    EXPECT_EQ(scriptwizard::FloatText(1.5), "1.500000");
    EXPECT_TRUE(scriptwizard::IsFloat("1.5"));
    // The locale belongs to the whole process, so the old one is put back for the tests that
    // follow.
    std::setlocale(LC_NUMERIC, l_sBefore.c_str());
    // The cases above use operators 0 to 3; a number beyond them gives an empty text.
    EXPECT_EQ(std::string(scriptwizard::OperatorText(4)), "");
}

}  // namespace

namespace {

class ConditionScriptComments : public scriptwizard_test::ScriptWizardFixture {};

// A talk-table text with a line break would leave the rest of the comment as source.
TEST_F(ConditionScriptComments, StayOnTheirLine)
{
    ASSERT_TRUE(m_install.WriteFile("talk2.tlk",
                                    qdv::test::BuildNumberedTalkTable(70000, {{63403, "Chance\r\nreturn FALSE;"}})));
    CTlkTable l_talk;
    ASSERT_EQ(l_talk.OpenMainTable("HD0:talk2"), 1);
    // The global points to a local table from here on. No ASSERT may stand before the line that
    // sets it back, or an early return would leave it dangling.
    g_pTlkTable = &l_talk;
    TConditionPages l_pages;
    l_pages.random = true;
    // Only the section is switched on, so the default chance of 1 in 100 is used.
    const std::string l_sText = scriptwizard::BuildConditionScript("sc_009", l_pages);
    g_pTlkTable = &m_talk;
    // The carriage return and the line feed each become a blank, hence the two blanks after
    // "Chance". The harmful part stays inside the comment.
    EXPECT_NE(l_sText.find("\t// Chance  return FALSE;\n\tif(Random(100) >= 1)\n"), std::string::npos) << l_sText;
    EXPECT_EQ(Compile("sc_009", l_sText, true), 0);
}

}  // namespace
