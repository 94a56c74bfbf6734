#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/safewrite.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/scripteditor.h"
#include "qdtoolset/scripteditorcolor.h"
#include "tavbase/tlktable.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/tlkwriter.h"
#include "testsupport/toolsetfixture.h"

namespace {

using qdv::forms::Answer;

// The identifier specification every compile of the editor reads: the engine structures and one
// command, enough for the fixture scripts.
constexpr const char* kSpecification =
    "#define ENGINE_NUM_STRUCTURES 5\n#define ENGINE_STRUCTURE_0 effect\n"
    "#define ENGINE_STRUCTURE_1 event\n#define ENGINE_STRUCTURE_2 location\n"
    "#define ENGINE_STRUCTURE_3 talent\n#define ENGINE_STRUCTURE_4 itemproperty\n"
    "void PrintInteger(int nInteger);\n";

constexpr const char* kBrokenScript = "void main()\r\n{\r\n    int nCount = ;\r\n}\r\n";

class ScriptEditorTest : public qdv::test::ToolsetFixture {
protected:
    void SetUp() override
    {
        ToolsetFixture::SetUp();
        ASSERT_TRUE(WriteWorkFile("qdscript.nss", kSpecification));
        m_pFrame = std::make_unique<TfrmFrame>();
    }

    void TearDown() override
    {
        m_pFrame.reset();
        ToolsetFixture::TearDown();
    }

    // Runs a_step on the script editor once it is shown modally, then closes it (with Close, as
    // the user would). A test that never shows one fails instead of waiting.
    void WhenEditorShown(std::function<void(TdlgScriptEditor&)> a_step)
    {
        auto* l_pTimer = new QTimer();
        l_pTimer->setInterval(5);
        auto l_nTries = std::make_shared<int>(0);
        QObject::connect(l_pTimer, &QTimer::timeout, [this, l_pTimer, l_nTries, a_step] {
            auto* l_pEditor = dynamic_cast<TdlgScriptEditor*>(QApplication::activeModalWidget());
            if (l_pEditor == nullptr) {
                if (++*l_nTries > 400) {
                    ADD_FAILURE() << "no script editor was shown";
                    l_pTimer->deleteLater();
                }
                return;
            }
            l_pTimer->stop();
            l_pTimer->deleteLater();
            m_bEditorSeen = true;
            a_step(*l_pEditor);
            if (l_pEditor->isVisible()) {
                l_pEditor->bClose->click();
            }
        });
        l_pTimer->start();
    }

    qdv::test::ScriptedPrompter m_prompter;
    std::unique_ptr<TfrmFrame> m_pFrame;
    bool m_bEditorSeen = false;
};

TEST_F(ScriptEditorTest, MissingNameAsksFirstAndAnswersEmptyOnNo)
{
    m_prompter.Answer(Answer::kNo);
    CTavString l_sName = "stale";
    EXPECT_FALSE(EditScriptModal(nullptr, "nosuchscript", false, l_sName));
    EXPECT_TRUE(l_sName.IsEmpty());
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_TRUE(m_prompter.Texts()[0].contains(QStringLiteral("nosuchscript")));
    EXPECT_FALSE(WorkFileExists("nosuchscript.nss"));

    // A script the module lists but whose file is gone is reported, not replaced by a template
    // that could then be saved over it.
    ASSERT_TRUE(WriteWorkFile("vanished.nss", "void main() {}"));
    std::remove(m_install.Path(std::string(kWorkFolder) + "/vanished.nss").c_str());
    EXPECT_FALSE(EditScriptModal(nullptr, "vanished", false, l_sName));
    EXPECT_TRUE(l_sName.IsEmpty());
    ASSERT_EQ(m_prompter.Prompts().size(), 2u);
    EXPECT_EQ(m_prompter.Prompts()[1].icon, qdv::forms::Icon::kError);
}

TEST_F(ScriptEditorTest, NewConditionScriptStartsFromItsTemplateAndSavesIntoTheWorkFolder)
{
    m_prompter.Answer(Answer::kYes);
    ASSERT_FALSE(m_pFrame->IsModified());
    QString l_sShownText;
    WhenEditorShown([&](TdlgScriptEditor& a_editor) {
        l_sShownText = a_editor.meSource->toPlainText();
        a_editor.bSave->click();
    });
    CTavString l_sName;
    EXPECT_TRUE(EditScriptModal(nullptr, "has_key", false, l_sName, true, true));
    EXPECT_TRUE(m_bEditorSeen);
    EXPECT_EQ(l_sShownText, QString::fromLatin1(TdlgScriptEditor::kConditionTemplate));
    EXPECT_EQ(std::string(l_sName.CStr()), "has_key");
    // Saved as a module resource (Windows line ends), compiled beside it, and the module changed.
    EXPECT_EQ(ReadWorkFile("has_key.nss"), "int StartingConditional()\r\n{\r\n    return 1;\r\n}\r\n");
    EXPECT_TRUE(WorkFileExists("has_key.ncs"));
    EXPECT_NE(m_pResMan->Exists(CResRef("has_key"), 2009, nullptr), 0);
    EXPECT_TRUE(m_pFrame->IsModified());
}

TEST_F(ScriptEditorTest, CompileFirstListsTheErrorsOfABrokenScriptBeforeTheEditorIsShown)
{
    ASSERT_TRUE(WriteWorkFile("broken.nss", kBrokenScript));
    int l_nErrors = -1;
    QString l_sFirstError;
    WhenEditorShown([&](TdlgScriptEditor& a_editor) {
        l_nErrors = a_editor.GetErrorCount();
        if (l_nErrors > 0) {
            l_sFirstError = a_editor.lbErrors->item(0)->text();
        }
    });
    CTavString l_sName;
    EXPECT_TRUE(EditScriptModal(nullptr, "broken", true, l_sName));
    EXPECT_GT(l_nErrors, 0);
    EXPECT_TRUE(l_sFirstError.startsWith(QStringLiteral("broken.nss(3, 18): "))) << l_sFirstError.toStdString();
    EXPECT_FALSE(WorkFileExists("broken.ncs"));
    // An existing script opened and closed unsaved comes back under its name; nothing was asked.
    EXPECT_EQ(std::string(l_sName.CStr()), "broken");
    EXPECT_TRUE(m_prompter.Prompts().empty());
    EXPECT_FALSE(m_pFrame->IsModified());
}

TEST_F(ScriptEditorTest, CompileTakesTheEditedTextAndItsIncludesFromTheModule)
{
    ASSERT_TRUE(WriteWorkFile("inc_count.nss", "const int COUNT = 3;\r\n"));
    ASSERT_TRUE(WriteWorkFile("counter.nss", kBrokenScript));
    TdlgScriptEditor l_editor(nullptr);
    ASSERT_TRUE(l_editor.OpenScript("counter"));
    EXPECT_FALSE(l_editor.Compile());
    l_editor.meSource->setPlainText(
        QStringLiteral("#include \"inc_count\"\nvoid main()\n{\n    PrintInteger(COUNT);\n}\n"));
    EXPECT_TRUE(l_editor.Compile());
    EXPECT_EQ(l_editor.GetErrorCount(), 0);
    EXPECT_TRUE(WorkFileExists("counter.ncs"));
    // Compiling saves nothing.
    EXPECT_EQ(ReadWorkFile("counter.nss"), kBrokenScript);
    EXPECT_FALSE(m_pFrame->IsModified());
}

TEST_F(ScriptEditorTest, SaveRefusesBadNamesAndReportsAFailedWrite)
{
    TdlgScriptEditor l_editor(nullptr);
    l_editor.NewScript("", false);
    for (const char* l_pName : {"", "two words", "bad-name", "../escape"}) {
        l_editor.eScriptName->setText(QString::fromLatin1(l_pName));
        EXPECT_FALSE(l_editor.Save()) << l_pName;
    }
    EXPECT_EQ(m_prompter.Prompts().size(), 4u);

    l_editor.eScriptName->setText(QStringLiteral("OnEnter"));
    {
        qdv::safewrite::ScopedFailure l_full(qdv::safewrite::FailurePoint::kWrite, 4);
        EXPECT_FALSE(l_editor.Save());
    }
    EXPECT_EQ(m_prompter.Prompts().size(), 5u);
    EXPECT_EQ(m_prompter.Prompts().back().icon, qdv::forms::Icon::kError);
    EXPECT_FALSE(WorkFileExists("onenter.nss"));
    EXPECT_TRUE(l_editor.GetSavedName().IsEmpty());
    EXPECT_TRUE(l_editor.IsSourceModified());
    EXPECT_FALSE(m_pFrame->IsModified());

    // The same name saves once the disk takes it, lower-cased as resource names are.
    EXPECT_TRUE(l_editor.Save());
    EXPECT_EQ(ReadWorkFile("onenter.nss"), "void main()\r\n{\r\n\r\n}\r\n");
    EXPECT_EQ(l_editor.eScriptName->text(), QStringLiteral("onenter"));
    EXPECT_TRUE(m_pFrame->IsModified());
}

TEST_F(ScriptEditorTest, ComboTakesTheSavedNameOrStaysEmpty)
{
    QComboBox l_combo;
    int l_nRefills = 0;
    const auto l_refill = [&] {
        ++l_nRefills;
        l_combo.clear();
        l_combo.addItems({QStringLiteral("aaa"), QStringLiteral("my_script"), QStringLiteral("zzz")});
    };

    // No name and an empty combo: a new script closed unsaved (declining to save it) leaves the
    // combo empty, with nothing selected and no refill.
    m_prompter.Answer(Answer::kNo);
    WhenEditorShown([](TdlgScriptEditor&) {});
    EXPECT_TRUE(EditScriptOfCombo(nullptr, "", &l_combo, false, true, l_refill).IsEmpty());
    EXPECT_EQ(l_combo.currentIndex(), -1);
    EXPECT_TRUE(l_combo.currentText().isEmpty());
    EXPECT_EQ(l_nRefills, 0);

    // A new script saved under a name: the lists are refilled and the combo selects it.
    m_bEditorSeen = false;
    WhenEditorShown([](TdlgScriptEditor& a_editor) {
        a_editor.eScriptName->setText(QStringLiteral("My_Script"));
        a_editor.bSave->click();
    });
    EXPECT_EQ(std::string(EditScriptOfCombo(nullptr, "", &l_combo, false, true, l_refill).CStr()), "my_script");
    EXPECT_TRUE(m_bEditorSeen);
    EXPECT_EQ(l_nRefills, 1);
    EXPECT_EQ(l_combo.currentIndex(), 1);
    EXPECT_EQ(l_combo.currentText(), QStringLiteral("my_script"));
}

TEST_F(ScriptEditorTest, ErrorRowsLeadToTheirLineAndTheWindowKeepsItsSize)
{
    ASSERT_TRUE(WriteWorkFile("broken.nss", kBrokenScript));
    {
        TdlgScriptEditor l_editor(nullptr);
        ASSERT_TRUE(l_editor.OpenScript("broken"));
        ASSERT_FALSE(l_editor.Compile());
        EXPECT_TRUE(l_editor.GoToErrorLine(0));
        EXPECT_EQ(l_editor.meSource->textCursor().blockNumber(), 2);
        EXPECT_FALSE(l_editor.GoToErrorLine(1));
        l_editor.lbErrors->addItem(QStringLiteral("broken.nss(99): past the end"));
        EXPECT_FALSE(l_editor.GoToErrorLine(1));
        l_editor.resize(700, 520);
        l_editor.show();
        l_editor.bClose->click();
    }
    EXPECT_EQ(m_options.ScriptEditorWidth, 700);
    EXPECT_EQ(m_options.ScriptEditorHeight, 520);
    TdlgScriptEditor l_again(nullptr);
    EXPECT_EQ(l_again.size(), QSize(700, 520));
}

TEST_F(ScriptEditorTest, ShotOfTheEditor)
{
    ASSERT_TRUE(WriteWorkFile("broken.nss", kBrokenScript));
    TdlgScriptEditor l_editor(nullptr);
    ASSERT_TRUE(l_editor.OpenScript("broken"));
    EXPECT_FALSE(l_editor.Compile());
    l_editor.show();
    QApplication::processEvents();
    const QPixmap l_shot = l_editor.grab();
    EXPECT_FALSE(l_shot.isNull());
    if (const char* l_pFolder = std::getenv("QDV_SHOT_DIR")) {
        l_shot.save(QDir(QString::fromUtf8(l_pFolder)).filePath(QStringLiteral("scripteditor.png")));
    }
}

TEST_F(ScriptEditorTest, RevertColorsBringsBackTheCommittedSet)
{
    TfraScriptEditorColor l_frame(nullptr);
    const TScriptColorSet l_original = l_frame.CommittedColors;
    EXPECT_EQ(l_frame.WorkingColors, l_original);
    EXPECT_EQ(l_original[kScriptColorKeyword], m_options.ColorKeyword);

    l_frame.lbColors->setCurrentRow(kScriptColorKeyword);
    EXPECT_TRUE(l_frame.pnlColor->isEnabled());
    l_frame.SetWorkingColor(kScriptColorKeyword, 0x123456);
    EXPECT_EQ(l_frame.meSample->palette().color(QPalette::Base), ScriptColorToQColor(l_original[kScriptColorBack]));
    l_frame.SetWorkingColor(kScriptColorBack, 0x00FFFF);
    EXPECT_EQ(l_frame.meSample->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0x00));

    l_frame.RevertColors();
    EXPECT_EQ(l_frame.WorkingColors, l_original);
    EXPECT_EQ(l_frame.lbColors->currentRow(), -1);
    EXPECT_FALSE(l_frame.pnlColor->isEnabled());
    EXPECT_EQ(l_frame.meSample->palette().color(QPalette::Base), ScriptColorToQColor(l_original[kScriptColorBack]));

    // Committed changes survive a revert.
    l_frame.SetWorkingColor(kScriptColorComment, 0x0000FF);
    l_frame.CommitColors();
    l_frame.SetWorkingColor(kScriptColorComment, 0x00FF00);
    l_frame.RevertColors();
    EXPECT_EQ(l_frame.WorkingColors[kScriptColorComment], 0x0000FF);
}

// The entries of a text source of the data ("<number> <text>" a line); a_bCodes: the numbers are
// the compiler's negative codes, each standing at minus itself in the talk table.
void ReadTexts(const std::string& a_sFile, bool a_bCodes, std::map<uint32_t, std::string>& r_texts)
{
    std::ifstream l_in(std::string(QDV_SOURCE_DIR) + "/" + a_sFile);
    EXPECT_TRUE(l_in) << a_sFile;
    for (std::string l_sLine; std::getline(l_in, l_sLine);) {
        const size_t l_nBlank = l_sLine.find(' ');
        if (l_sLine.empty() || l_sLine[0] == '#' || l_nBlank == std::string::npos || (a_bCodes && l_sLine[0] != '-')) {
            continue;
        }
        const long l_nNumber = std::strtol(l_sLine.c_str(), nullptr, 10);
        r_texts[static_cast<uint32_t>(a_bCodes ? -l_nNumber : l_nNumber)] = l_sLine.substr(l_nBlank + 1);
    }
}

// Types a text into the source pane key by key, a line end as the Return key.
void TypeSource(QPlainTextEdit* a_pEditor, const QString& a_sText)
{
    a_pEditor->clear();
    const QStringList l_lines = a_sText.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < l_lines.size(); ++i) {
        QTest::keyClicks(a_pEditor, l_lines[i]);
        if (i + 1 < l_lines.size()) {
            QTest::keyClick(a_pEditor, Qt::Key_Return);
        }
    }
}

class ScriptEditorCompileMessages : public ScriptEditorTest {};

// The editor shows the compiler's own message for an error (its table's text at minus the code,
// as the installation's talk table holds it) with the line and column, and a click on the row
// puts the cursor there; a script that compiles shows the editor's success message. Typed and
// clicked as a user would.
TEST_F(ScriptEditorCompileMessages, TheCompilersMessageWithItsPlaceAndTheSuccessMessage)
{
    std::map<uint32_t, std::string> l_texts;
    ReadTexts("data/rules/scripterrors.txt", true, l_texts);
    ReadTexts("data/toolset/dialog.txt", false, l_texts);
    ASSERT_EQ(l_texts.count(566), 1u);
    ASSERT_EQ(l_texts.count(582), 1u);
    ASSERT_TRUE(m_install.WriteFile("dialog.tlk", qdv::test::BuildNumberedTalkTable(70000, l_texts)));
    CTlkTable l_table;
    ASSERT_EQ(l_table.OpenMainTable(CTavString("HD0:dialog")), 1);
    CTlkTable* const l_pPrevious = g_pTlkTable;
    g_pTlkTable = &l_table;

    TdlgScriptEditor l_editor(nullptr);
    l_editor.NewScript("greeting", false);
    l_editor.show();
    struct Case {
        const char* m_pSource;
        uint32_t m_nMessage;
        const char* m_pPlace;  // the row's start: file, line and column
        int m_nLine;
        int m_nColumn;  // 0: not checked
    };
    const Case kCases[] = {
        {"void main()\n{\n    int nCount = ;\n}\n", 566, "greeting.nss(3, 18): ", 3, 18},
        {"void main()\n{\n  nCount = 3;\n}\n", 582, "greeting.nss(3, ", 3, 0},
    };
    for (const Case& c : kCases) {
        TypeSource(l_editor.meSource, QString::fromLatin1(c.m_pSource));
        QTest::mouseClick(l_editor.bCompile, Qt::LeftButton);
        ASSERT_EQ(l_editor.lbErrors->count(), 1) << c.m_pSource;
        const std::string l_sRow = l_editor.lbErrors->item(0)->text().toStdString();
        EXPECT_EQ(l_sRow.rfind(c.m_pPlace, 0), 0u) << l_sRow;
        EXPECT_NE(l_sRow.find("): " + l_texts[c.m_nMessage]), std::string::npos) << l_sRow;
        EXPECT_EQ(l_editor.GetErrorCount(), 1);
        // The row leads to the error's line (and column, when the compiler knows it).
        const QRect l_row = l_editor.lbErrors->visualItemRect(l_editor.lbErrors->item(0));
        QTest::mouseClick(l_editor.lbErrors->viewport(), Qt::LeftButton, {}, l_row.center());
        const QTextCursor l_cursor = l_editor.meSource->textCursor();
        EXPECT_EQ(l_cursor.blockNumber() + 1, c.m_nLine) << l_sRow;
        if (c.m_nColumn > 0) {
            EXPECT_EQ(l_cursor.positionInBlock() + 1, c.m_nColumn) << l_sRow;
        }
    }
    TypeSource(l_editor.meSource, QStringLiteral("void main()\n{\n    PrintInteger(3);\n}\n"));
    QTest::mouseClick(l_editor.bCompile, Qt::LeftButton);
    ASSERT_EQ(l_editor.lbErrors->count(), 1);
    std::string l_sDone = l_texts[60096];
    l_sDone.replace(l_sDone.find("%s"), 2, "greeting");
    EXPECT_EQ(l_editor.lbErrors->item(0)->text().toStdString(), l_sDone);
    EXPECT_EQ(l_editor.GetErrorCount(), 0);
    EXPECT_TRUE(WorkFileExists("greeting.ncs"));
    g_pTlkTable = l_pPrevious;
}

}  // namespace
