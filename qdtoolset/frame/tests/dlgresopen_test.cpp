#include "qdtoolset/dlgresopen.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>

#include "testsupport/toolsetfixture.h"
#include "testsupport/wavewriter.h"

namespace {

// Waves in the module's work folder and one in the override folder, which only "All Resources"
// reaches.
class ResOpenDialog : public qdv::test::ToolsetFixture {
protected:
    void SetUp() override
    {
        qdv::test::EnsureToolsetApplication();
        ToolsetFixture::SetUp();
        const std::string l_wave = qdv::test::BuildPcmWave(1, 11025, 16, {0, 1, 2, 3});
        for (const char* l_pName : {"plc_chest1", "x1_chest2", "x3_chest3", "door_open"}) {
            ASSERT_TRUE(WriteWorkFile(std::string(l_pName) + ".wav", l_wave));
        }
        ASSERT_TRUE(
            WriteWorkFile("rrf_wav.2da", "2DA V2.0\n\n   Filter    StringRef Label\n0  plc_chest ****      Chests\n"));
        ASSERT_TRUE(m_install.WriteFile("override/gong.wav", l_wave));
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
    }
};

TEST_F(ResOpenDialog, LocationsPrefixesAndTypedTextNarrowTheList)
{
    TdlgResOpen l_dialog(nullptr);
    l_dialog.AddResType(4);
    l_dialog.SelectResType(4);
    l_dialog.show();
    EXPECT_EQ(l_dialog.GetListedNames(), (QStringList{"door_open", "plc_chest1", "x1_chest2", "x3_chest3"}));
    l_dialog.rbAllResources->click();
    EXPECT_EQ(l_dialog.GetListedNames(), (QStringList{"door_open", "gong", "plc_chest1", "x1_chest2", "x3_chest3"}));
    // No hak paks here; the hidden "Global Resources Only" lists nothing at all.
    l_dialog.rbHakPakResourcesOnly->click();
    EXPECT_TRUE(l_dialog.GetListedNames().isEmpty());
    l_dialog.rbGlobalResourcesOnly->click();
    EXPECT_TRUE(l_dialog.GetListedNames().isEmpty());

    // A prefix of the game's own names also finds the expansions' names of it.
    l_dialog.rbModuleResourcesOnly->click();
    l_dialog.cbResRefFilter->setCurrentIndex(1);
    EXPECT_EQ(l_dialog.GetListedNames(), (QStringList{"plc_chest1", "x1_chest2"}));

    // Typed text narrows the list (and is kept a valid name); an exact name is selected.
    l_dialog.cbResRefFilter->setCurrentIndex(0);
    l_dialog.cbResRef->setEditText("Chest 2!");
    EXPECT_EQ(l_dialog.cbResRef->currentText(), "chest2");
    EXPECT_EQ(l_dialog.GetListedNames(), QStringList{"x1_chest2"});
    l_dialog.cbResRef->setEditText("x1_chest2");
    ASSERT_NE(l_dialog.lvResources->currentItem(), nullptr);
    EXPECT_EQ(l_dialog.lvResources->currentItem()->text(), "x1_chest2");

    l_dialog.bOKClick();
    EXPECT_EQ(l_dialog.result(), QDialog::Accepted);
    QStringList l_chosen;
    l_dialog.GetSelectedResources(l_chosen);
    EXPECT_EQ(l_chosen, QStringList{"x1_chest2"});
}

TEST_F(ResOpenDialog, OkWithNothingChosenKeepsTheDialogOpen)
{
    TdlgResOpen l_dialog(nullptr);
    l_dialog.AddResType(4);
    l_dialog.AddResType(9999);  // a type the dialog does not know is left out of the box
    l_dialog.show();
    EXPECT_EQ(l_dialog.cbResType->count(), 1);
    EXPECT_EQ(l_dialog.GetSelectedResType(), 4);
    l_dialog.bOKClick();
    EXPECT_TRUE(l_dialog.isVisible());
    EXPECT_EQ(l_dialog.result(), QDialog::Rejected);
    QStringList l_chosen{"stale"};
    l_dialog.GetSelectedResources(l_chosen);
    EXPECT_TRUE(l_chosen.isEmpty());
}

TEST_F(ResOpenDialog, ChosenNamesAreRememberedPerTypeAcrossRuns)
{
    const std::string l_sIni = m_install.Path("qdforge.ini");
    SavePickerState(std::string());  // what earlier dialogs of this program chose goes
    SetPickerStateFile(l_sIni);
    for (int l_n = 1; l_n <= 9; ++l_n) {
        TdlgResOpen l_dialog(nullptr);
        l_dialog.AddResType(4);
        l_dialog.show();
        l_dialog.cbResRef->setEditText(QStringLiteral("name%1").arg(l_n));
        l_dialog.bOKClick();
        ASSERT_EQ(l_dialog.result(), QDialog::Accepted) << l_n;
    }
    const QStringList l_expected{"name9", "name8", "name7", "name6", "name5", "name4", "name3", "name2"};
    EXPECT_EQ(PickerHistory(4)->m_names, l_expected);
    // The end of the program writes them; the next first dialog reads them back and offers them.
    SavePickerState(l_sIni);
    const std::string l_sText = m_install.ReadFile("qdforge.ini");
    EXPECT_NE(l_sText.find("[MRUResTypes]\nType00=wav\n"), std::string::npos) << l_sText;
    EXPECT_NE(l_sText.find("[MRU_wav]\nRes00=name9\n"), std::string::npos) << l_sText;
    EXPECT_EQ(l_sText.find("name1\n"), std::string::npos) << l_sText;
    TdlgResOpen l_dialog(nullptr);
    l_dialog.AddResType(4);
    l_dialog.show();
    QStringList l_offered;
    for (int l_n = 0; l_n < l_dialog.cbResRef->count(); ++l_n) {
        l_offered << l_dialog.cbResRef->itemText(l_n);
    }
    EXPECT_EQ(l_offered, l_expected);
    EXPECT_TRUE(l_dialog.cbResRef->currentText().isEmpty());
    SavePickerState(std::string());
    SetPickerStateFile(std::string());
}

}  // namespace
