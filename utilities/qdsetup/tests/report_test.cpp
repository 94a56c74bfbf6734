// The technical report: its layout against a text written by hand, the masked passwords, and the
// save with its overwrite question.
#include <unistd.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "qdsetup/report.h"
#include "setupfixture.h"

namespace {

using qdv::setup::TfrmReport;

// Builds the report over an install folder whose ini files each test writes itself, then compares
// the text, the saved file and the questions asked. SetUp opens the main window first and removes
// the ini files afterwards, so a test starts with none of them. Report() makes a new dialog on
// each call and so reads the files as they are at that moment. Tests of saving queue their answers
// in m_prompter before they trigger the save, because the questions are asked while it runs.
class TechReport : public qdsetup_test::SetupWindowTest {
protected:
    void SetUp() override
    {
        SetupWindowTest::SetUp();
        m_pInstall->WriteGameSettings(false);
        Open({});
        // The window wrote the installation record and read qdv.ini: the report starts from none.
        ::unlink(At("qdsetup.ini").c_str());
        ::unlink(At("qdv.ini").c_str());
    }
    // The text is returned as a copy, since the dialog it came from is gone when the method ends.
    QString Report()
    {
        TfrmReport l_report(m_pForm.get(), At(""));
        l_report.FillReport();
        return l_report.Report()->toPlainText();
    }
};

TEST_F(TechReport, NoFilesGivesFiveEmptySections)
{
    const char* const l_pRule = "     -----------------------------------------\n";
    // There are 39 columns between the bars, so qdsetup.ini with 11 characters gets 14 blanks on
    // either side. Starting from a std::string is needed, as two plain character pointers cannot
    // be added. Sections are parted by an empty line, and the last one ends without a line break.
    const std::string l_sExpected = std::string(l_pRule) + "     |              qdsetup.ini              |\n" + l_pRule +
                                    "\nCould not locate file\n\n" + l_pRule +
                                    "     |                qdv.ini                |\n" + l_pRule +
                                    "\nCould not locate file\n\n" + l_pRule +
                                    "     |             qdvplayer.ini             |\n" + l_pRule +
                                    "\nCould not locate file\n\n" + l_pRule +
                                    "     |            c:\\autoexec.bat            |\n" + l_pRule +
                                    "\nCould not locate file\n\n" + l_pRule +
                                    "     |             c:\\config.sys             |\n" + l_pRule +
                                    "\nCould not locate file";
    EXPECT_EQ(Report().toStdString(), l_sExpected);
}

TEST_F(TechReport, HeaderPutsTheOddBlankOnTheLeft)
{
    // The file names in the report have odd lengths and divide the 39 columns evenly. Two
    // characters leave 37 blanks, which have to split into 19 and 18.
    const QStringList l_header = qdv::setup::ReportHeader(QStringLiteral("ab"));
    ASSERT_EQ(l_header.size(), 3);
    EXPECT_EQ(l_header[1], QStringLiteral("     |") + QString(19, QLatin1Char(' ')) + QStringLiteral("ab") +
                               QString(18, QLatin1Char(' ')) + QStringLiteral("|"));
    EXPECT_EQ(l_header[1].size(), l_header[0].size());
}

TEST_F(TechReport, MasksEveryPasswordValue)
{
    // PlayerPassword is empty here but set in qdv.ini below, so the report has to show both the
    // empty and the masked form.
    ASSERT_TRUE(m_pInstall->Install().WriteFile(
        "qdvplayer.ini", "[Profile]\nName=Ava\nPassword=secret\nPlayerPassword=\n[Server Options]\n"
                         "DMPassword=dm1\n"));
    ASSERT_TRUE(m_pInstall->Install().WriteFile("qdv.ini", "[Server]\nAdminPassword=root\nPlayerPassword=pp\n"));
    const QString l_sReport = Report();
    // The line breaks around the text pin the whole line. The mask is eight stars for "secret",
    // "dm1" and "pp" alike, so it does not give away the length.
    EXPECT_TRUE(l_sReport.contains(QStringLiteral("\nPassword=********\n")));
    EXPECT_TRUE(l_sReport.contains(QStringLiteral("\nPlayerPassword=\n")));
    EXPECT_TRUE(l_sReport.contains(QStringLiteral("\nDMPassword=********")));
    EXPECT_TRUE(l_sReport.contains(QStringLiteral("\nAdminPassword=********\n")));
    EXPECT_TRUE(l_sReport.contains(QStringLiteral("\nPlayerPassword=********\n")));
    EXPECT_TRUE(l_sReport.contains(QStringLiteral("\nName=Ava\n")));
    // "pp" is searched with its equals sign, because two letters alone could turn up inside some
    // other word.
    for (const char* l_pSecret : {"secret", "dm1", "root", "=pp"}) {
        EXPECT_FALSE(l_sReport.contains(QString::fromLatin1(l_pSecret))) << l_pSecret;
    }
}

TEST_F(TechReport, SaveOffersTheNameAndAsksBeforeReplacing)
{
    ASSERT_TRUE(m_pInstall->Install().WriteFile("qdv.ini", "[Config]\nFirstRun=0\n"));
    TfrmReport l_report(m_pForm.get(), At(""));
    l_report.FillReport();
    const QString l_sTarget = QString::fromStdString(At("TechReport.txt"));
    // Queued before the click, which asks for the file name while it runs.
    m_prompter.AnswerFiles({l_sTarget});
    QTest::mouseClick(l_report.findChild<QPushButton*>(QStringLiteral("bSave")), Qt::LeftButton);
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_EQ(m_prompter.Prompts()[0].request.sFileName, QStringLiteral("TechReport.txt"));
    const std::string l_sSaved = m_pInstall->Install().ReadFile("TechReport.txt");
    // The file gets a final line break that the text on screen does not have.
    EXPECT_EQ(l_sSaved, l_report.Report()->toPlainText().toStdString() + "\n");
    EXPECT_NE(l_sSaved.find("FirstRun=0"), std::string::npos);
    // A second save asks; No keeps the file, Yes replaces it.
    ASSERT_TRUE(m_pInstall->Install().WriteFile("TechReport.txt", "old"));
    m_prompter.AnswerFiles({l_sTarget});
    // The save asks for the file first and about replacing it second, so both answers have to be
    // waiting.
    m_prompter.Answer(qdv::forms::Answer::kNo);
    l_report.actSaveExecute();
    EXPECT_EQ(m_pInstall->Install().ReadFile("TechReport.txt"), "old");
    m_prompter.AnswerFiles({l_sTarget});
    m_prompter.Answer(qdv::forms::Answer::kYes);
    l_report.actSaveExecute();
    // Replacing leaves nothing of "old": the content equals the first save exactly.
    EXPECT_EQ(m_pInstall->Install().ReadFile("TechReport.txt"), l_sSaved);
    // An answer left over would mean that one of the questions was not asked.
    EXPECT_EQ(m_prompter.PendingAnswers(), 0u);
}

TEST_F(TechReport, FailedSaveSaysSoAndLeavesNothing)
{
    TfrmReport l_report(m_pForm.get(), At(""));
    l_report.FillReport();
    // The folder does not exist, so the file cannot be created there.
    m_prompter.AnswerFiles({QString::fromStdString(At("missing-folder/TechReport.txt"))});
    l_report.actSaveExecute();
    // The first prompt is the choice of file, the second the failure message.
    ASSERT_EQ(m_prompter.Prompts().size(), 2u);
    EXPECT_TRUE(m_prompter.Prompts()[1].sText.startsWith(QStringLiteral("Could not save")));
    // A failed save must not create the folder on the way.
    EXPECT_FALSE(m_pInstall->Install().Exists("missing-folder"));
}

TEST_F(TechReport, EscapeCloses)
{
    TfrmReport l_report(m_pForm.get(), At(""));
    // Registered first, because ShowTechReport returns only after the dialog has closed.
    qdsetup_test::WhenModal<TfrmReport>([](TfrmReport& r_dialog) { QTest::keyClick(&r_dialog, Qt::Key_Escape); });
    l_report.ShowTechReport();
    EXPECT_FALSE(l_report.isVisible());
    // FillReport was not called here, so the text shows that ShowTechReport fills the report
    // itself.
    EXPECT_TRUE(l_report.Report()->toPlainText().contains(QStringLiteral("Could not locate file")));
}

}  // namespace
