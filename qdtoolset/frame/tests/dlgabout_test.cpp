/*
 * Checks the about box against a private registry, a small talk table and set values of the
 * program globals. The fixture redirects the configuration folder and saves the title and
 * expansion globals, which it puts back afterwards, so other tests in the same process don't see
 * the changes. The test builds the box twice, first without a registry file and expansions and
 * then with both, and closes the second with the keyboard.
 */
#include "qdtoolset/dlgabout.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include <cstdlib>
#include <memory>
#include <string>

#include "qdtoolset/forgeresources.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "tavbase/tlktable.h"
#include "testsupport/tlkwriter.h"
#include "testsupport/toolsetfixture.h"
#include "dialoggrab.h"

namespace {

// Its own registry under a temporary XDG_CONFIG_HOME and a talk table with the box's texts.
class AboutBox : public qdv::test::ToolsetFixture {
protected:
    void SetUp() override
    {
        qdv::test::EnsureToolsetApplication();
        ToolsetFixture::SetUp();
        // The text is copied because setenv below may invalidate the pointer. The separate flag
        // tells an unset variable from one that was set but empty, so that TearDown can restore
        // either state.
        const char* l_pOld = std::getenv("XDG_CONFIG_HOME");
        m_bHadConfig = l_pOld != nullptr;
        m_sOldConfig = l_pOld != nullptr ? l_pOld : "";
        ASSERT_TRUE(m_install.MakeDir("config/qdv"));
        setenv("XDG_CONFIG_HOME", m_install.Path("config").c_str(), 1);
        ASSERT_TRUE(m_install.WriteFile(
            "dialog.tlk", qdv::test::BuildNumberedTalkTable(90000, {{7809, "About"},
                                                                    {7808, "Toolset Version"},
                                                                    {68653, "Game Version"},
                                                                    {66723, "Expansion %d"},
                                                                    {83610, "Expansion Packs Installed:"}})));
        m_pTable = std::make_unique<CTlkTable>();
        ASSERT_EQ(m_pTable->OpenMainTable("HD0:dialog"), 1);
        m_sOldTitle = ApplicationTitle;
        m_nOldExpansions = InstalledExpansions;
        ApplicationTitle = "Quarrydeep Forge";
    }
    void TearDown() override
    {
        ApplicationTitle = m_sOldTitle;
        InstalledExpansions = m_nOldExpansions;
        if (m_bHadConfig) {
            setenv("XDG_CONFIG_HOME", m_sOldConfig.c_str(), 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
        // The talk table is released while the fixture's installation still stands, before the
        // base class takes it down.
        m_pTable.reset();
        ToolsetFixture::TearDown();
    }
    bool m_bHadConfig = false;
    std::string m_sOldConfig;
    CTavString m_sOldTitle;
    uint16_t m_nOldExpansions = 0;
    std::unique_ptr<CTlkTable> m_pTable;
};

TEST_F(AboutBox, ShowsTitleVersionsAndExpansions)
{
    InstalledExpansions = 0;
    {
        TdlgAbout l_about(nullptr);
        EXPECT_EQ(l_about.windowTitle(), "About Quarrydeep Forge");
        EXPECT_EQ(l_about.lApplicationName->text(), "Quarrydeep Forge");
        // With no version in the registry only the prefix v remains.
        EXPECT_EQ(l_about.lVersionGame->text(), "Game Version: v");
        EXPECT_EQ(l_about.lVersionToolset->text(),
                  "Toolset Version: vts" + TavToQString(GetExeVersionValue("PrivateBuild")));
        EXPECT_TRUE(l_about.mExpansionPacks->toPlainText().isEmpty());
        EXPECT_TRUE(l_about.lNameSpellchecker->text().isEmpty());
    }
    // Written between the two boxes, so the second one has to pick up the version when it is
    // built.
    ASSERT_TRUE(
        m_install.WriteFile("config/qdv/registry.ini", "[SOFTWARE\\Ambervale\\QDV\\Quarrydeep]\nVersion=1.69\n"));
    // The value 3 must list two packs, which shows that it is not a plain count of them.
    InstalledExpansions = 3;
    TdlgAbout l_about(nullptr);
    EXPECT_EQ(l_about.lVersionGame->text(), "Game Version: v1.69");
    EXPECT_EQ(l_about.mExpansionPacks->toPlainText(), "Expansion 1\nExpansion 2");
    l_about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&l_about));
    SaveDialogGrab(l_about, "about");
    // Return has to close the box as accepted without a button being clicked.
    QTest::keyClick(&l_about, Qt::Key_Return);
    EXPECT_FALSE(l_about.isVisible());
    EXPECT_EQ(l_about.result(), QDialog::Accepted);
}

}  // namespace
