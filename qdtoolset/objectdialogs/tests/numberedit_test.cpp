/*
 * Drives a number field, made of a line edit and a spin box, with typed keys and spin steps. A
 * value is stored as a whole number scaled by the field's decimals, so the tests compare the shown
 * text, the stored value and the spin box with each other. The parameterised cases cover leaving
 * the field after typing, and the last test covers setting, stepping and blanking it. The modified
 * flag is checked throughout, since it separates a user's edit from a value set by code.
 */
#include "qdtoolset/numberedit.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include <ostream>

#include "testsupport/toolsetfixture.h"

namespace numberedit_test {

// A value typed into a field of a range and decimals, and what leaving the field shows.
struct ExitCase {
    const char* pName;
    int32_t nMinimum;
    int32_t nMaximum;
    int nDecimals;
    int32_t nBefore;  // the value when the field was entered
    const char* pTyped;
    const char* pShown;
    int32_t nValue;
};
void PrintTo(const ExitCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.pName;
}

class NumberEditExit : public ::testing::TestWithParam<ExitCase> {
protected:
    void SetUp() override { qdv::test::EnsureToolsetApplication(); }
};

TEST_P(NumberEditExit, ClampsOrFallsBackToTheValueBefore)
{
    const ExitCase& l_case = GetParam();
    QLineEdit l_edit;
    QSpinBox l_upDown;
    NumberEdit l_field(&l_edit, &l_upDown, l_case.nMinimum, l_case.nMaximum, l_case.nDecimals);
    l_field.SetValue(l_case.nBefore);
    l_field.Enter();
    // SetValue has already put text in the edit; without this the typed keys would be added to it.
    // The value to fall back on must therefore come from Enter, not from the text.
    l_edit.clear();
    QTest::keyClicks(&l_edit, QString::fromLatin1(l_case.pTyped));
    QTest::keyClick(&l_edit, Qt::Key_Return);
    EXPECT_EQ(l_edit.text().toStdString(), l_case.pShown);
    EXPECT_EQ(l_field.Value(), l_case.nValue);
    // The spin box can have a narrower range than the field, so it is compared with the value
    // clamped to its own limits.
    EXPECT_EQ(l_upDown.value(), std::clamp(l_case.nValue, l_upDown.minimum(), l_upDown.maximum()));
    EXPECT_TRUE(l_field.IsModified());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumberEditExit,
    ::testing::Values(ExitCase{"LettersDropped", 0, 250, 0, 5, "1x2", "12", 12},
                      ExitCase{"AboveTheRange", 0, 250, 0, 5, "300", "250", 250},
                      ExitCase{"BelowTheRange", 1, 10000, 0, 5, "-4", "1", 1},
                      ExitCase{"NoNumberKeepsTheValueBefore", 0, 250, 0, 17, "-", "17", 17},
                      ExitCase{"Tenths", 0, 1000, 1, 30, "12.5", "12.5", 125},
                      ExitCase{"TenthsNoNumberKeepsTheValueBefore", 0, 1000, 1, 35, "x", "3.5", 35},
                      ExitCase{"HundredthsClamped", 0, 500, 2, 100, "7.25", "5.00", 500},
                      ExitCase{"BeyondSixteenBitsTheUpDownStops", 0, 100000, 0, 0, "70000", "70000", 70000}),
    [](const ::testing::TestParamInfo<ExitCase>& a_info) { return std::string(a_info.param.pName); });

TEST(NumberEdit, ShowsScaledValuesAndAnUpDownStepWritesTheEdit)
{
    qdv::test::EnsureToolsetApplication();
    QLineEdit l_edit;
    QSpinBox l_upDown;
    NumberEdit l_field(&l_edit, &l_upDown, -50, 300, 1);
    l_field.SetValue(35);
    EXPECT_EQ(l_edit.text(), QStringLiteral("3.5"));
    EXPECT_FALSE(l_field.IsModified());
    // One step is one stored unit: 35 becomes 36, shown as "3.6" with one decimal.
    l_upDown.stepUp();
    EXPECT_EQ(l_edit.text(), QStringLiteral("3.6"));
    EXPECT_TRUE(l_field.IsModified());
    l_field.ClearModified();
    l_field.Clear();
    // Stands for leaving the field. The blank must not be replaced by the earlier "3.6".
    Q_EMIT l_edit.editingFinished();
    EXPECT_TRUE(l_edit.text().isEmpty()) << "a blank field of objects that differ stays blank";
    EXPECT_FALSE(l_field.IsModified());
}

}  // namespace numberedit_test
