// The character information screen: bounded names and description without colour tokens, the
// age read without the locale, the sound sets of the character's gender and their cycling, and
// the deity kept after Cancel.
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include "chargenfixture.h"
#include "clientchargen/panelchargeninfo.h"
#include "guitoolkit/panelmessage.h"

namespace chargen_test {
namespace {

// Every test starts with the main screen open, on rules that read this fixture's soundset table.
// The table is written after the base set-up and before Start(); written later, it would miss the
// loading of the rules.
class InfoTest : public CharGenTest {
protected:
    void SetUp() override
    {
        CharGenTest::SetUp();
        // Sound sets of both genders and of four types; none has a file, so nothing is heard.
        ASSERT_TRUE(m_install.WriteFile("override/soundset.2da",
                                        "2DA V2.0\n\n"
                                        "   LABEL   RESREF  STRREF  GENDER  TYPE\n"
                                        "0  M0      ****    ****    0       0\n"
                                        "1  F0      ****    ****    1       0\n"
                                        "2  F1      ****    ****    1       1\n"
                                        "3  F2      ****    ****    1       2\n"
                                        "4  M2      ****    ****    0       2\n"
                                        "5  F3      ****    ****    1       3\n"));
        Start();
        OpenMain();
    }
    // Each call makes a new screen on the same creature, so a second Open() shows what the first
    // one stored in the stats.
    CPanelCharGenInfo& Open() { return OpenStep(new CPanelCharGenInfo(Main().m_oidCreature)); }
};

TEST_F(InfoTest, NamesAndDescriptionAreBoundedAndLoseTheirColourTokens)
{
    CPanelCharGenInfo& r_screen = Open();
    r_screen.m_firstNameEdit.SetText(CTavString(std::string(300, 'a').c_str()));
    // The closing token goes too, which joins "Red" and "wood". Each hex escape in the literal
    // ends at the next backslash or at '>', which is no hex digit.
    r_screen.m_lastNameEdit.SetText("<c\xff\x10\x10>Red</c>wood");
    // The token is 6 characters long ("<c", three colour bytes, ">"), so the text has 9006. Cut to
    // 8192 it keeps 8186 letters behind the token, and those are what remains once the token is
    // removed.
    r_screen.m_descEdit.SetText(CTavString((std::string("<c\x01\x02\x03>") + std::string(9000, 'd')).c_str()));
    r_screen.OnOk();
    EXPECT_EQ(m_stepResults, (std::vector<uint32_t>{0x8007}));
    EXPECT_EQ(Stats().m_sFirstName.GetLength(), 250);
    EXPECT_STREQ(Stats().m_sLastName.CStr(), "Redwood");
    // The cut comes first: the token counts towards the 8192 characters.
    EXPECT_EQ(Stats().GetDescription().GetLength(), 8192 - 6);
}

// The name becomes part of the test's name, so it must be unique and hold no blanks or
// punctuation.
struct AgeCase {
    std::string name;
    std::string text;
    int32_t age;
};

// GoogleTest finds this by the argument's type and prints the case's name instead of its raw
// bytes.
void PrintTo(const AgeCase& r_case, std::ostream* a_pOut) { *a_pOut << r_case.name; }

// ParseAge is static, so these cases need neither an installation nor an open screen.
class AgeText : public ::testing::TestWithParam<AgeCase> {};

TEST_P(AgeText, IsTheLeadingSignedNumber)
{
    EXPECT_EQ(CPanelCharGenInfo::ParseAge(GetParam().text.c_str()), GetParam().age);
}

// Reading stops at the first character that doesn't fit: "12abc" gives 12 and "1,5" gives 1.
// Without digits the age is 0, and a number outside 32 bits is held at the nearer limit instead of
// wrapping.
INSTANTIATE_TEST_SUITE_P(Texts, AgeText,
                         ::testing::Values(AgeCase{"DigitsThenLetters", "12abc", 12}, AgeCase{"NoDigits", "abc", 0},
                                           AgeCase{"Empty", "", 0}, AgeCase{"BlanksAndSign", "  -7", -7},
                                           AgeCase{"Plus", "+5", 5}, AgeCase{"CommaIsNoDecimal", "1,5", 1},
                                           AgeCase{"TooLarge", "99999999999", INT32_MAX},
                                           AgeCase{"TooSmall", "-99999999999", INT32_MIN}),
                         [](const ::testing::TestParamInfo<AgeCase>& r_info) { return r_info.param.name; });

TEST_F(InfoTest, AnAgeOfZeroShowsAnEmptyAgeNextTime)
{
    Stats().m_sFirstName = "Ann";
    CPanelCharGenInfo& r_first = Open();
    EXPECT_STREQ(r_first.m_firstNameEdit.GetText().CStr(), "Ann") << "names typed before are kept";
    r_first.m_ageEdit.SetText("abc");
    r_first.OnOk();
    // "abc" has no digits and is stored as 0, which the next screen shows as an empty box and not
    // as "0".
    EXPECT_EQ(Stats().m_nAge, 0);
    CPanelCharGenInfo& r_second = Open();
    EXPECT_EQ(r_second.m_ageEdit.GetText().GetLength(), 0);
    r_second.m_ageEdit.SetText("31");
    r_second.OnOk();
    EXPECT_STREQ(Open().m_ageEdit.GetText().CStr(), "31");
}

TEST_F(InfoTest, AFemaleCharacterHearsOnlyHerSetsOfTheSpokenTypes)
{
    Stats().m_nGender = 1;
    CPanelCharGenInfo& r_screen = Open();
    // Of the female rows 1, 2, 3 and 5 only types 0 and 2 stay; rows 2 and 5 have types 1 and 3.
    EXPECT_EQ(r_screen.m_rows, (std::vector<uint16_t>{1, 3}));
    Stats().m_nGender = 0;
    // Filling again replaces the rows: the female 1 and 3 are gone, not followed by the male ones.
    r_screen.FillSoundSets();
    EXPECT_EQ(r_screen.m_rows, (std::vector<uint16_t>{0, 4}));
}

TEST_F(InfoTest, ClickingTheSameSetCyclesThroughFortyNineSounds)
{
    CPanelCharGenInfo& r_screen = Open();
    // Whatever opening the screen played or selected is forgotten, so the first click below counts
    // as a new selection and starts at sound 0.
    r_screen.m_played.clear();
    r_screen.m_nLastSelected = -1;
    for (int i = 0; i < 49; ++i) {
        r_screen.OnSoundSetSelected(1);
    }
    ASSERT_EQ(r_screen.m_played.size(), 49u);
    EXPECT_EQ(r_screen.m_played[0].second, 0);
    EXPECT_EQ(r_screen.m_played[47].second, 47);
    EXPECT_EQ(r_screen.m_played[48].second, 48);
    // The 49 clicks played sounds 0 to 48; this fiftieth one wraps round.
    r_screen.OnSoundSetSelected(1);
    EXPECT_EQ(r_screen.m_played.back().second, 0) << "after sound 48 comes sound 0";
    // This takes set 1 on to sound 1, so the 0 expected for set 0 can't be a count carried over.
    r_screen.OnSoundSetSelected(1);
    r_screen.OnSoundSetSelected(0);
    EXPECT_EQ(r_screen.m_played.back(), (std::pair<uint16_t, uint16_t>{0, 0})) << "another set starts at 0";
    EXPECT_EQ(Main().GetCharacter()->m_nSoundSet, 0);
    r_screen.OnSoundSetSelected(7);
    EXPECT_EQ(r_screen.m_nLastSelected, 7) << "an index past the list plays nothing but is remembered";
}

TEST_F(InfoTest, TheDeityStaysAfterCancel)
{
    Stats().m_sDeity = "Old";
    CPanelCharGenInfo& r_screen = Open();
    r_screen.OnDeity();
    ASSERT_NE(r_screen.m_pPrompt, nullptr);
    EXPECT_STREQ(r_screen.m_pPrompt->m_editBox.GetText().CStr(), "Old");
    r_screen.m_pPrompt->SetText("Tyr");
    // The prompt's OK writes the deity straight into the stats and clears m_pPrompt. The screen's
    // own Cancel comes later and has nothing to undo it with.
    r_screen.m_pPrompt->OnOk();
    EXPECT_EQ(r_screen.m_pPrompt, nullptr);
    EXPECT_STREQ(Stats().m_sDeity.CStr(), "Tyr");
    r_screen.OnCancel();
    EXPECT_EQ(m_stepResults, (std::vector<uint32_t>{2}));
    EXPECT_STREQ(Stats().m_sDeity.CStr(), "Tyr");
}

}  // namespace
}  // namespace chargen_test
