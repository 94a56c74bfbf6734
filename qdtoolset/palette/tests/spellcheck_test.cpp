/*
 * Runs the spelling layer on a two-word dictionary in a temporary folder, first silently and then
 * through its modal dialog. The dialog cases rely on the nested event loop of a modal dialog: a
 * timer armed before the blocking check fires inside it, finds the active dialog and clicks a
 * button. The layer keeps its state between calls, so the fixture starts it before a test and
 * shuts it down after. The last case starts it without a dictionary and expects the later calls to
 * fail.
 */
#include "qdtoolset/spellcheck.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include "testsupport/tempinstall.h"
#include "grabforlooking.h"
#include "testsupport/toolsetfixture.h"

namespace {

// Answers every spelling dialog that opens with the function, until the test ends.
class SpellDialogAnswerer {
public:
    explicit SpellDialogAnswerer(std::function<void(TdlgSpellCheck&)> a_answer) : m_answer(std::move(a_answer))
    {
        // The lambda holds this, so the object must stay where it is; the connection ends with
        // m_timer, which is a member.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* l_pDialog = dynamic_cast<TdlgSpellCheck*>(QApplication::activeModalWidget());
            // Each dialog lives on the checker's stack, often at the last one's address: a mark on
            // the dialog tells the answered ones apart.
            if (l_pDialog != nullptr && l_pDialog->isVisible() && !l_pDialog->property("answered").toBool()) {
                // Marked before the answer runs, so a later tick that still finds this dialog
                // visible does not record the word twice.
                l_pDialog->setProperty("answered", true);
                m_words << l_pDialog->lWord->text();
                m_answer(*l_pDialog);
            }
        });
        m_timer.start(5);
    }
    QStringList m_words;

private:
    std::function<void(TdlgSpellCheck&)> m_answer;
    QTimer m_timer;
};

class SpellLayerEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        qdv::test::EnsureToolsetApplication();
        // The .dic file opens with its word count; TRY lists the letters used for building
        // suggestions. Both files must exist before the initialisation below.
        m_folder.WriteFile("dict/en_US.aff", "SET UTF-8\nTRY ehlowrd\n");
        m_folder.WriteFile("dict/en_US.dic", "2\nhello\nworld\n");
        ASSERT_TRUE(SpellCheckInitialize(CTavString(m_folder.Path("dict").c_str()), 1, false, 0));
    }
    void TearDown() override { SpellCheckShutdown(); }

    qdv::test::TempInstall m_folder;
};

TEST_F(SpellLayerEditor, SilentCheckCountsTheMisspelledWordsOfALine)
{
    // Starting at -1 shows that the call wrote both counts, the grammar's 0 included.
    int32_t l_nSpelling = -1;
    int32_t l_nGrammar = -1;
    CTavString l_sCorrected;
    ASSERT_TRUE(
        SpellCheckString(nullptr, CTavString("hello wrold, helo world"), false, l_nSpelling, l_nGrammar, l_sCorrected));
    EXPECT_EQ(l_nSpelling, 2);
    EXPECT_EQ(l_nGrammar, 0);
    EXPECT_STREQ(l_sCorrected.CStr(), "hello wrold, helo world");
}

TEST_F(SpellLayerEditor, InteractiveCheckGivesTheCorrectedTextAndClearEmptiesTheLists)
{
    SpellDialogAnswerer l_answerer([](TdlgSpellCheck& r_dialog) {
        if (r_dialog.lWord->text() == "wrold") {
            GrabForLooking(r_dialog, "spell_dialog");
            r_dialog.eChangeTo->setText("world");
            r_dialog.bChangeAll->click();
        } else {
            r_dialog.bIgnoreAll->click();
        }
    });
    // Two wrold and two helo, one of them behind a line break. The text is corrected in place.
    CTavString l_sText("wrold hello, helo wrold\nhelo");
    int32_t l_nMisspelled = 0;
    ASSERT_TRUE(SpellCheckText(nullptr, l_sText, true, l_nMisspelled));
    EXPECT_STREQ(l_sText.CStr(), "world hello, helo world\nhelo");
    // Asked once per word: the lists answer the second occurrences.
    EXPECT_EQ(l_answerer.m_words, (QStringList{"wrold", "helo"}));
    // Two, as many as the dialogs, although the text holds four misspelled occurrences.
    EXPECT_EQ(l_nMisspelled, 2);
    EXPECT_EQ(GetIgnoreAllWordCount(), 1);
    EXPECT_EQ(GetChangeAllWordCount(), 1);

    ASSERT_TRUE(ClearTemporaryWordLists());
    EXPECT_EQ(GetIgnoreAllWordCount(), 0);
    EXPECT_EQ(GetChangeAllWordCount(), 0);
    int32_t l_nSpelling = 0;
    int32_t l_nGrammar = 0;
    CTavString l_sCorrected;
    // Both words count again, which shows that the check no longer consults the old answers.
    ASSERT_TRUE(SpellCheckString(nullptr, CTavString("wrold helo"), false, l_nSpelling, l_nGrammar, l_sCorrected));
    EXPECT_EQ(l_nSpelling, 2);
}

TEST_F(SpellLayerEditor, CancelledCheckLeavesTheTextAlone)
{
    SpellDialogAnswerer l_answerer([](TdlgSpellCheck& r_dialog) {
        if (r_dialog.lWord->text() == "helo") {
            r_dialog.bCancel->click();
        } else {
            r_dialog.bChange->click();  // the first suggestion
        }
    });
    CTavString l_sText("wrold helo");
    int32_t l_nMisspelled = 0;
    EXPECT_FALSE(SpellCheckText(nullptr, l_sText, true, l_nMisspelled));
    // The change of wrold was accepted before the cancel and must be dropped too: "world helo"
    // would be wrong.
    EXPECT_STREQ(l_sText.CStr(), "wrold helo");
    EXPECT_EQ(l_answerer.m_words, (QStringList{"wrold", "helo"}));
}

std::vector<std::string> g_logLines;
// Qt takes a plain function pointer as handler, with no room for state, so the lines go to a
// global.
void CollectLog(QtMsgType, const QMessageLogContext&, const QString& a_sText)
{
    g_logLines.push_back(a_sText.toStdString());
}

TEST(SpellLayerOff, MissingDictionarySwitchesTheCheckOffWithALogLine)
{
    qdv::test::EnsureToolsetApplication();
    qdv::test::TempInstall l_folder;
    l_folder.MakeDir("empty");
    g_logLines.clear();
    // The handler is process-wide. It is put back before the first ASSERT, which could otherwise
    // leave the test with it installed.
    QtMessageHandler l_previous = qInstallMessageHandler(CollectLog);
    EXPECT_FALSE(SpellCheckInitialize(CTavString(l_folder.Path("empty").c_str()), 1, false, 0));
    qInstallMessageHandler(l_previous);
    ASSERT_EQ(g_logLines.size(), 1u);
    EXPECT_NE(g_logLines[0].find("Spelling check off: no dictionary en_US"), std::string::npos);
    EXPECT_FALSE(IsSpellCheckReady());

    CTavString l_sText("wrold");
    // An odd starting value: finding 7 afterwards shows that the failed call did not write the
    // count.
    int32_t l_nMisspelled = 7;
    EXPECT_FALSE(SpellCheckText(nullptr, l_sText, false, l_nMisspelled));
    EXPECT_EQ(l_nMisspelled, 7);
    EXPECT_FALSE(ClearTemporaryWordLists());
}

}  // namespace
