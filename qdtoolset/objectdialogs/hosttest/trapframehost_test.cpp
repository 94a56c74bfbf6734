// The trap frame on the demo installation: the trap kinds of the installation's traps table, by
// the names of its talk table, each showing its set, detect and disarm DCs when the user steps
// through the list with the keyboard. And the placeable sheet on the demo's torch: its appearance
// list offers the torches by the colour of their light (each a row of the placeables table with
// its own light colour).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <string>

#include "qdtoolset/placeabledialog.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/situatedframebasic.h"
#include "qdtoolset/trapframe.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"
#include "tavbase/twoda.h"
#include "testsupport/demogamecopy.h"
#include "testsupport/toolsetfixture.h"

namespace trapframehost_test {

class TrapFrameOnTheDemo : public ::testing::Test {
protected:
    void SetUp() override
    {
        qdv::test::EnsureToolsetApplication();
        m_demo.Open(QDV_DEMO_INSTALL, "trapframehost");
        g_pTavResMan->AddKeyTableFile(CTavString("HD0:CHITIN"));
        g_pTavResMan->AddResourceDirectory(CTavString("OVERRIDE:"));
        ASSERT_EQ(m_talk.OpenMainTable("HD0:dialog"), 1);
        g_pTlkTable = &m_talk;
    }
    void TearDown() override
    {
        g_pTlkTable = nullptr;
        m_demo.Close();
    }

    qdv::test::DemoGameCopy m_demo;
    CTlkTable m_talk;
};

TEST_F(TrapFrameOnTheDemo, TheInstallationsTrapKindsShowWithTheirDCs)
{
    C2DA l_traps(CResRef("traps"));
    ASSERT_NE(l_traps.Load2DArray(), 0);
    ASSERT_GE(l_traps.m_nNumRows, 6);

    TfrmTrap l_frame(nullptr, {});
    l_frame.show();
    ASSERT_EQ(l_frame.cbTrapType->count(), l_traps.m_nNumRows);
    // Sorted by name: the cellar's minor spike trap among them.
    EXPECT_EQ(l_frame.cbTrapType->itemText(0), QStringLiteral("Average Flame Trap"));
    EXPECT_NE(l_frame.cbTrapType->findText(QStringLiteral("Minor Spike Trap")), -1);
    l_frame.cbTrapType->setFocus();
    l_frame.cbTrapType->setCurrentIndex(0);
    for (int i = 0; i < l_frame.cbTrapType->count(); ++i) {
        if (i > 0) {
            QTest::keyClick(l_frame.cbTrapType, Qt::Key_Down);
        }
        ASSERT_EQ(l_frame.cbTrapType->currentIndex(), i);
        const int32_t l_nRow = l_frame.cbTrapType->currentData().toInt();
        SCOPED_TRACE(l_frame.cbTrapType->currentText().toStdString());
        int32_t l_nSet = 0;
        int32_t l_nDetect = 0;
        int32_t l_nDisarm = 0;
        ASSERT_NE(l_traps.GetINTEntry(l_nRow, CTavString("SetDC"), l_nSet), 0);
        ASSERT_NE(l_traps.GetINTEntry(l_nRow, CTavString("DetectDCMod"), l_nDetect), 0);
        ASSERT_NE(l_traps.GetINTEntry(l_nRow, CTavString("DisarmDCMod"), l_nDisarm), 0);
        EXPECT_GT(l_nSet * l_nDetect * l_nDisarm, 0);
        EXPECT_EQ(l_frame.eSetDC->text(), QString::number(l_nSet));
        EXPECT_EQ(l_frame.eDetectDCMod->text(), QString::number(l_nDetect));
        EXPECT_EQ(l_frame.eDisarmDCMod->text(), QString::number(l_nDisarm));
    }
}

class PlaceableSheetOnTheDemo : public ::testing::Test {
protected:
    void SetUp() override
    {
        qdv::test::EnsureToolsetApplication();
        m_demo.Open(QDV_DEMO_INSTALL, "placeablesheethost");
        g_pTavResMan->AddKeyTableFile(CTavString("HD0:CHITIN"));
        g_pTavResMan->AddResourceDirectory(CTavString("OVERRIDE:"));
        ASSERT_EQ(m_talk.OpenMainTable("HD0:dialog"), 1);
        g_pTlkTable = &m_talk;
    }
    void TearDown() override
    {
        g_pTlkTable = nullptr;
        m_demo.Close();
    }

    qdv::test::DemoGameCopy m_demo;
    CTlkTable m_talk;
};

TEST_F(PlaceableSheetOnTheDemo, TheTorchesAreOfferedByTheColourOfTheirLight)
{
    TModule l_module;
    ASSERT_EQ(l_module.Open(CTavString(m_demo.m_install.Path("modules/demo.mod").c_str())), 0);
    TdlgPlaceableEdit l_sheet(nullptr, 0, 0, nullptr, CResRef("demo_torch"), nullptr);
    QComboBox* l_pAppearance = l_sheet.fraSituatedBasic1->cbAppearanceType;
    const int l_nLit = l_pAppearance->findText(QStringLiteral("Torch (lit)"));
    const int l_nCold = l_pAppearance->findText(QStringLiteral("Torch (cold flame)"));
    ASSERT_NE(l_nLit, -1);
    ASSERT_NE(l_nCold, -1);
    EXPECT_EQ(l_pAppearance->currentIndex(), l_nLit) << "the demo's torch";
    C2DA l_placeables(CResRef("placeables"));
    ASSERT_NE(l_placeables.Load2DArray(), 0);
    const auto l_light = [&](int a_nIndex) {
        int32_t l_nColour = -1;
        l_placeables.GetINTEntry(l_pAppearance->itemData(a_nIndex).toInt(), CTavString("LightColor"), l_nColour);
        return l_nColour;
    };
    EXPECT_GE(l_light(l_nLit), 0);
    EXPECT_GE(l_light(l_nCold), 0);
    EXPECT_NE(l_light(l_nLit), l_light(l_nCold));

    // Chosen by the keyboard: the cold torch.
    l_sheet.show();
    l_pAppearance->setFocus();
    while (l_pAppearance->currentIndex() != l_nCold) {
        QTest::keyClick(l_pAppearance, l_nCold > l_pAppearance->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
    }
    EXPECT_EQ(l_sheet.GetAppearance(), l_pAppearance->itemData(l_nCold).toInt());
}

}  // namespace trapframehost_test
