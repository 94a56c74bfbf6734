/*
 * Drives the window that edits a table of script variables through its own buttons and cells, and
 * checks what reaches the table. The fixture fills a table with an integer and a string; the test
 * makes the same edits twice, closing the first window by Cancel and the second by Ok. The second
 * window opens on the table the first one left, so its result also depends on Cancel having
 * written nothing.
 */
#include "qdtoolset/dlgvartable.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>

#include <memory>

#include "qdtoolset/qdtftvar.h"
#include "testsupport/toolsetfixture.h"

namespace dlgvartable_test {

class VarTableWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        qdv::test::EnsureToolsetApplication();
        m_table.Add(std::make_unique<TQDScriptVariable>(CTavString("gold"), int32_t{5}));
        m_table.Add(std::make_unique<TQDScriptVariable>(CTavString("name"), CTavString("Mira")));
    }
    TQDScriptVariableTable m_table;
};

TEST_F(VarTableWindow, OkWritesTheRowsBackAndCancelLeavesTheTable)
{
    {
        TdlgVarTable l_window(nullptr, &m_table);
        ASSERT_EQ(l_window.sgVariables->rowCount(), 2);
        EXPECT_EQ(l_window.sgVariables->item(1, 2)->text(), QStringLiteral("Mira"));
        l_window.bAddClick();
        l_window.sgVariables->item(2, 0)->setText(QStringLiteral("speed"));
        static_cast<QComboBox*>(l_window.sgVariables->cellWidget(2, 1))->setCurrentIndex(1);
        l_window.sgVariables->item(2, 2)->setText(QStringLiteral("1.5"));
        l_window.sgVariables->setCurrentCell(0, 0);
        // Deletes the current row, so the cell has to be chosen first; row 0 is gold.
        l_window.bDeleteClick();
        l_window.bCancel->click();
    }
    EXPECT_EQ(m_table.GetCount(), 2) << "Cancel changes nothing";

    TdlgVarTable l_window(nullptr, &m_table);
    l_window.bAddClick();
    l_window.sgVariables->item(2, 0)->setText(QStringLiteral("speed"));
    static_cast<QComboBox*>(l_window.sgVariables->cellWidget(2, 1))->setCurrentIndex(1);
    l_window.sgVariables->item(2, 2)->setText(QStringLiteral("1.5"));
    l_window.sgVariables->setCurrentCell(0, 0);
    l_window.bDeleteClick();
    l_window.bOk->click();
    ASSERT_EQ(m_table.GetCount(), 2);
    // Had Cancel written its rows, the table would already be name, speed, and deleting row 0
    // again would leave speed in this place.
    EXPECT_STREQ(m_table.GetVariable(0)->GetName().CStr(), "name");
    const TQDScriptVariable* l_pSpeed = m_table.GetVariable(1);
    EXPECT_EQ(l_pSpeed->GetType(), TQDScriptVariable::kTypeFloat);
    float l_fSpeed = 0.0f;
    ASSERT_TRUE(l_pSpeed->GetValue(TQDScriptVariable::kTypeFloat, &l_fSpeed));
    EXPECT_FLOAT_EQ(l_fSpeed, 1.5f);
}

}  // namespace dlgvartable_test
