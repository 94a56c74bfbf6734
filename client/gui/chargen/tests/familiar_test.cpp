// The familiar and companion screen: the kind a character opens with (a stored kind is trusted
// only when it names a row), the generated name stored at once, OK with an emptied name, the
// preview blueprint by class level, the kinds of an expansion that is not installed.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "domain_fixture.h"
#include "guitoolkit/panelmessage.h"

namespace chargen_test {
namespace {

// Opens the screen in familiar or companion mode on a made-up character and checks what opening,
// selecting, naming and OK each change. Opening may already write to the character, giving it a
// name when it has none and turning a kind of -1 into 0, while a newly selected kind is stored on
// OK. The mode decides which pair of fields is used, m_nFamiliarType with m_sFamiliarName or
// m_nCompanionType with m_sCompanionName. The helper sets the panel's level before opening it, so
// a test of the preview has to pass the level as well as give it to the character.
class FamiliarTest : public ClassScreenTest {
protected:
    CPanelCharGenFamiliar& OpenFamiliar(int32_t a_nMode, int32_t a_bLevelUp = 0, int32_t a_nLevel = 1)
    {
        auto* l_pScreen = new CPanelCharGenFamiliar(m_oid, a_nMode, a_bLevelUp);
        l_pScreen->m_nLevel = a_nLevel;
        return OpenStep(l_pScreen);
    }
};

// A stored kind, the position selected for it and the kind the character has once the screen is
// open. The last two differ when the stored kind names no row.
struct OpeningCase {
    std::string name;
    int32_t mode;
    int32_t storedKind;
    int32_t selected;
    int32_t kindAfter;
    bool okEnabled;
};

void PrintTo(const OpeningCase& r_case, std::ostream* a_pOut)
{
    *a_pOut << r_case.name;
}

class FamiliarOpening : public FamiliarTest, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(FamiliarOpening, SelectsTheStoredKindOnlyWhenItNamesARow)
{
    const OpeningCase& r_case = GetParam();
    MakeCharacter(r_case.mode == CPanelCharGenFamiliar::kModeFamiliar ? kWizard : kDruid, 1);
    // Both operands are members of the same type, so the reference binds to the character's own
    // field. The check after opening therefore sees what the screen wrote.
    int32_t& r_nKind =
        r_case.mode == CPanelCharGenFamiliar::kModeFamiliar ? Stats().m_nFamiliarType : Stats().m_nCompanionType;
    r_nKind = r_case.storedKind;
    auto& r_screen = OpenFamiliar(r_case.mode);
    EXPECT_EQ(r_screen.m_list.GetItemCount(), r_case.mode == CPanelCharGenFamiliar::kModeFamiliar ? 11 : 9);
    EXPECT_EQ(r_screen.m_list.GetSelection(), r_case.selected);
    // Opening turns only a kind of -1 into 0; any other stays until OK.
    EXPECT_EQ(r_nKind, r_case.kindAfter);
    // OK depends on the selected row and not on the stored number: a stored 11 falls back to row 0
    // and can be confirmed, while a stored 10 cannot.
    EXPECT_EQ(r_screen.m_okButton.IsEnabled(), r_case.okEnabled ? 1 : 0);
}

// With eleven familiars the rows run from 0 to 10, so 10 is the last valid kind and 11 the first
// invalid one. The nine companions have the same edge at 8 and 9.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FamiliarOpening,
    ::testing::Values(OpeningCase{"NoneYetTakesTheFirst", CPanelCharGenFamiliar::kModeFamiliar, -1, 0, 0, true},
                      OpeningCase{"StoredKind", CPanelCharGenFamiliar::kModeFamiliar, 3, 3, 3, true},
                      OpeningCase{"BeyondTheLastRow", CPanelCharGenFamiliar::kModeFamiliar, 11, 0, 11, true},
                      OpeningCase{"NegativeFromAFile", CPanelCharGenFamiliar::kModeFamiliar, -7, 0, -7, true},
                      OpeningCase{"KindOfAMissingExpansion", CPanelCharGenFamiliar::kModeFamiliar, 10, 10, 10, false},
                      OpeningCase{"CompanionNoneYet", CPanelCharGenFamiliar::kModeCompanion, -1, 0, 0, true},
                      OpeningCase{"CompanionBeyondTheLastRow", CPanelCharGenFamiliar::kModeCompanion, 9, 0, 9, true},
                      OpeningCase{"CompanionOfAMissingExpansion", CPanelCharGenFamiliar::kModeCompanion, 8, 8, 8,
                                  false}),
    [](const ::testing::TestParamInfo<OpeningCase>& r_info) { return r_info.param.name; });

struct NameCase {
    std::string name;
    int32_t mode;
};

void PrintTo(const NameCase& r_case, std::ostream* a_pOut)
{
    *a_pOut << r_case.name;
}

class FamiliarName : public FamiliarTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(FamiliarName, AGeneratedNameIsStoredOnOpeningAndAnEmptiedOneOnOk)
{
    const bool l_bFamiliar = GetParam().mode == CPanelCharGenFamiliar::kModeFamiliar;
    MakeCharacter(l_bFamiliar ? kSorcerer : kDruid, 1);
    auto& r_screen = OpenFamiliar(GetParam().mode);
    // A copy taken before the name is emptied, to compare with the edit box.
    const CTavString l_sStored = l_bFamiliar ? Stats().m_sFamiliarName : Stats().m_sCompanionName;
    // The same name table serves both kinds.
    EXPECT_TRUE(l_sStored == CTavString("Anna") || l_sStored == CTavString("Anne")) << l_sStored.CStr();
    EXPECT_STREQ(r_screen.m_nameEditBox.GetText().CStr(), l_sStored.CStr());
    r_screen.m_list.m_tabs.Select(4);
    // The kind is selected by position, and OK stores the same number 4 as the kind.
    r_screen.OnSelected(4);
    r_screen.m_nameEditBox.SetText(CTavString());
    r_screen.OnOk();
    // During creation OK reports 0, as does a cancel with the character gone, so the stored kind
    // and name have to be checked as well.
    EXPECT_EQ(m_stepResults, (std::vector<uint32_t>{0}));
    EXPECT_EQ(l_bFamiliar ? Stats().m_nFamiliarType : Stats().m_nCompanionType, 4);
    const CTavString l_sAfter = l_bFamiliar ? Stats().m_sFamiliarName : Stats().m_sCompanionName;
    // Any name will do, because the draw may bring up either entry of the name table.
    EXPECT_FALSE(l_sAfter.IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Modes, FamiliarName,
                         ::testing::Values(NameCase{"Familiar", CPanelCharGenFamiliar::kModeFamiliar},
                                           NameCase{"Companion", CPanelCharGenFamiliar::kModeCompanion}),
                         [](const ::testing::TestParamInfo<NameCase>& r_info) { return r_info.param.name; });

TEST_F(FamiliarTest, AStoredNameIsKeptAndATypedOneTakenOnOk)
{
    MakeCharacter(kWizard, 2);
    Stats().m_sFamiliarName = "Whisker";
    Stats().m_nFamiliarType = 2;
    // Opening must not replace an existing name, and the level-up flag makes OK report 0x8016
    // instead of 0.
    auto& r_screen = OpenFamiliar(CPanelCharGenFamiliar::kModeFamiliar, 1, 2);
    EXPECT_STREQ(r_screen.m_nameEditBox.GetText().CStr(), "Whisker");
    r_screen.m_nameEditBox.SetText("Soot");
    r_screen.OnOk();
    EXPECT_EQ(m_stepResults, (std::vector<uint32_t>{0x8016}));
    EXPECT_STREQ(Stats().m_sFamiliarName.CStr(), "Soot");
    EXPECT_EQ(Stats().m_nFamiliarType, 2);
}

TEST_F(FamiliarTest, TheNameButtonStoresANewNameAtOnce)
{
    MakeCharacter(kWizard, 1);
    Stats().m_sFamiliarName = "Whisker";
    auto& r_screen = OpenFamiliar(CPanelCharGenFamiliar::kModeFamiliar);
    r_screen.GenerateName();
    // OnOk is not called here, so the change in the character comes from GenerateName alone.
    EXPECT_STRNE(Stats().m_sFamiliarName.CStr(), "Whisker");
    EXPECT_STREQ(r_screen.m_nameEditBox.GetText().CStr(), Stats().m_sFamiliarName.CStr());
}

// The expected name is made of the kind's base name and the level in two digits: position 2 at
// level 3 gives com2_03.
struct BlueprintCase {
    std::string name;
    int32_t mode;
    int32_t level;
    int32_t position;
    std::string blueprint;
};

void PrintTo(const BlueprintCase& r_case, std::ostream* a_pOut)
{
    *a_pOut << r_case.name;
}

class FamiliarBlueprint : public FamiliarTest, public ::testing::WithParamInterface<BlueprintCase> {};

TEST_P(FamiliarBlueprint, ThePreviewShowsTheKindAtTheClassLevel)
{
    // Both modes run with a druid, so the familiar's blueprint comes from the mode, position and
    // level and does not need a wizard or sorcerer.
    MakeCharacter(kDruid, static_cast<uint8_t>(GetParam().level));
    auto& r_screen = OpenFamiliar(GetParam().mode, 0, GetParam().level);
    r_screen.m_list.m_tabs.Select(GetParam().position);
    r_screen.OnSelected(GetParam().position);
    EXPECT_STREQ(r_screen.m_cPreviewBlueprint.GetResRefStr().CStr(), GetParam().blueprint.c_str());
    // Has to be fatal, since the next line dereferences the preview.
    ASSERT_NE(r_screen.m_pPreview, nullptr);
    EXPECT_TRUE(r_screen.m_pPreview->IsOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Levels, FamiliarBlueprint,
    ::testing::Values(BlueprintCase{"DruidLevelThree", CPanelCharGenFamiliar::kModeCompanion, 3, 2, "com2_03"},
                      BlueprintCase{"FamiliarLevelTwelve", CPanelCharGenFamiliar::kModeFamiliar, 12, 0, "fam0_12"}),
    [](const ::testing::TestParamInfo<BlueprintCase>& r_info) { return r_info.param.name; });

TEST_F(FamiliarTest, KindsOfAMissingExpansionAreGreyedAndTheirHelpSaysWhich)
{
    MakeCharacter(kWizard, 1);
    auto& r_screen = OpenFamiliar(CPanelCharGenFamiliar::kModeFamiliar);
    for (int32_t i = 0; i < r_screen.m_list.GetItemCount(); ++i) {
        const auto* l_pEntry = static_cast<const CCharGenFamiliarEntry*>(r_screen.m_list.GetItem(i));
        // Of the eleven familiars, rows 8, 9 and 10 need the expansion, and rows 0 to 7 do not.
        const bool l_bNeedsExpansion = i >= 8;
        EXPECT_EQ(l_pEntry->m_bExpansionInstalled, l_bNeedsExpansion ? 0 : 1) << i;
        EXPECT_EQ(l_pEntry->IsEnabled(), l_bNeedsExpansion ? 0 : 1) << i;
    }
    // A greyed row can still be selected, which lets its help be read. OnOk is then called
    // directly to show that it refuses by itself and not just through the disabled button.
    r_screen.m_list.m_tabs.Select(10);
    r_screen.OnSelected(10);
    EXPECT_EQ(r_screen.m_okButton.IsEnabled(), 0);
    r_screen.OnOk();
    EXPECT_TRUE(m_stepResults.empty()) << "a kind of a missing expansion cannot be confirmed";
    r_screen.OnInfo();
    auto* l_pHelp = TopPanel<CPanelOkScroll>();
    ASSERT_NE(l_pHelp, nullptr);
    // The note about the expansion comes first, then an empty line, then the kind's own
    // description.
    EXPECT_STREQ(l_pHelp->m_sText.CStr(), (Text(84209) + "\n\n" + Text(604)).c_str());
}

TEST_F(FamiliarTest, ACharacterThatIsGoneSelectsNothingAndCancelsWithZero)
{
    MakeCharacter(kWizard, 1);
    // Deleted before opening, so even the first fill of the screen runs without a character: the
    // eleven rows are listed, but none is selected.
    Main().DeleteCharacter();
    auto& r_screen = OpenFamiliar(CPanelCharGenFamiliar::kModeFamiliar);
    EXPECT_EQ(r_screen.m_list.GetItemCount(), 11);
    EXPECT_EQ(r_screen.m_list.GetSelection(), -1);
    // Neither call may touch the missing character or close the screen; Cancel below is still the
    // way out.
    r_screen.GenerateName();
    r_screen.OnOk();
    EXPECT_TRUE(m_stepResults.empty());
    r_screen.OnCancel();
    EXPECT_EQ(m_stepResults, (std::vector<uint32_t>{0}));
}

}  // namespace
}  // namespace chargen_test
