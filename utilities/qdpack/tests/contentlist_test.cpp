/*
 * Checks how files enter, leave and are shown in the builder's content list. Files arrive through
 * real drop events, through the Add dialog, through list files or through the fixture's Drop(),
 * which also clears the prompts so that later checks see only new ones. Results are read from
 * Entries(), from the columns of the tree widget and from the prompts. Further tests cover saving
 * and reloading, sorting, the context menu, the Delete key and starting the editor.
 */
#include <fcntl.h>
#include <unistd.h>

#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include "builderfixture.h"

namespace {

using namespace qdpack_test;
using qdv::forms::Answer;

class ContentListTest : public BuilderTest {
protected:
    // A real drop of the files on the window, as the platform delivers it; whether it was taken.
    bool DropEvent(const QStringList& a_paths, bool a_bPrivateFormat = false)
    {
        // Both events only point to this object, so it has to outlive the two sendEvent() calls,
        // which deliver at once and return after the handler has run.
        QMimeData l_data;
        QList<QUrl> l_urls;
        for (const QString& l_sPath : a_paths) {
            l_urls << QUrl::fromLocalFile(l_sPath);
        }
        l_data.setUrls(l_urls);
        if (a_bPrivateFormat) {
            l_data.setData(QString::fromLatin1(qdv::pack::kPrivateDragFormat), QByteArray("x"));
        }
        // Window coordinates, the same for entering and dropping, because the events are sent to
        // the window itself.
        const QPoint l_at(50, 150);
        QDragEnterEvent l_enter(l_at, Qt::CopyAction, &l_data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_pDialog.get(), &l_enter);
        // Qt creates drag and drop events as ignored, so an accepted one was taken by a handler. A
        // refused enter ends the attempt, as in a real drag, and no drop is sent.
        if (!l_enter.isAccepted()) {
            return false;
        }
        QDropEvent l_drop(QPointF(l_at), Qt::CopyAction, &l_data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_pDialog.get(), &l_drop);
        return l_drop.isAccepted();
    }
    // Texts of one column from the top row down, in the order now shown, so it also reveals
    // sorting. Column 1 holds the type label and column 2 the size in bytes.
    QStringList Column(int a_nColumn) const
    {
        QStringList l_texts;
        for (int l_n = 0; l_n < m_pDialog->List()->topLevelItemCount(); ++l_n) {
            l_texts << m_pDialog->List()->topLevelItem(l_n)->text(a_nColumn);
        }
        return l_texts;
    }
};

// The reserved name is compared with its case: Manifest.TXT becomes an entry, while both files
// named manifest.txt are refused. The two refusals share a single message. The test needs a file
// system that tells the two spellings in content apart.
TEST_F(ContentListTest, ManifestRefusedOnceAfterTheDropWhateverItsCase)
{
    Make().show();
    const QString l_sUpper = QString::fromStdString(Put("content/Manifest.TXT", "x"));
    EXPECT_TRUE(DropEvent({l_sUpper, QString::fromStdString(Put("content/manifest.txt", "x")),
                           QString::fromStdString(Put("other/manifest.txt", "x"))}));
    EXPECT_EQ(m_pDialog->Entries(), QStringList{l_sUpper});
    EXPECT_EQ(Texts(), QStringList{English(2013)});
}

TEST_F(ContentListTest, DroppedExeIsUnsupportedButAListSkipsIt)
{
    auto& l_dialog = Make();
    const QString l_sExe = QString::fromStdString(Put("content/setup.exe", "program"));
    EXPECT_TRUE(DropEvent({l_sExe}));
    // The file stays in the list and only its label says that the type is not supported.
    EXPECT_EQ(Column(1), QStringList{English(2017)});
    const std::string l_sMod = Put("content/a.mod", "m");
    Put("lists/pack.nrl", l_sExe.toStdString() + "\r\n" + l_sMod + "\r\n");
    m_prompter.Answer(Answer::kOk);  // losing the current list
    l_dialog.OpenResourceListFile(QPath("lists/pack.nrl"));
    EXPECT_EQ(l_dialog.Entries(), QStringList{QString::fromStdString(l_sMod)});
    // Only the last text is compared, since the prompt about losing the current list came before
    // it.
    EXPECT_EQ(Texts().back(), English(2019));
}

// One file is offered by the Add dialog, twice in one drop and through a list file. The second
// path in the drop is upper-cased as a whole, folders included, and must not give a second entry
// either.
TEST_F(ContentListTest, SameFileByEveryRouteGivesOneEntry)
{
    auto& l_dialog = Make();
    const QString l_sHak = QString::fromStdString(Put("content/a.hak", "hak"));
    m_prompter.AnswerFiles({l_sHak});
    m_prompter.Answer(Answer::kNo);  // no readme
    l_dialog.Add();
    EXPECT_TRUE(DropEvent({l_sHak, l_sHak.toUpper()}));
    Put("lists/more.nrl", l_sHak.toStdString() + "\r\n");
    // A dropped .nrl file is read as a list: its lines are offered as entries and the list file
    // itself does not become one.
    EXPECT_TRUE(DropEvent({QPath("lists/more.nrl")}));
    EXPECT_EQ(l_dialog.Entries(), QStringList{l_sHak});
}

// An empty file is worth a warning but no refusal: the entry stays and the message names its full
// path.
TEST_F(ContentListTest, EmptyFileIsAddedAndReported)
{
    auto& l_dialog = Make();
    const QString l_sEmpty = QString::fromStdString(Put("content/empty.erf", ""));
    EXPECT_TRUE(DropEvent({l_sEmpty}));
    EXPECT_EQ(l_dialog.Entries(), QStringList{l_sEmpty});
    EXPECT_EQ(Texts(), QStringList{English(2028, l_sEmpty)});
}

TEST_F(ContentListTest, ModuleWithoutReadmeAsksAndYesOpensTheDialogAgain)
{
    auto& l_dialog = Make();
    const QString l_sModule = QString::fromStdString(Put("content/Castle.mod", "module"));
    m_prompter.AnswerFiles({l_sModule});
    m_prompter.Answer(Answer::kYes);
    // An empty selection stands for a cancelled dialog and ends the round of questions that the
    // Yes started.
    m_prompter.AnswerFiles({});
    l_dialog.Add();
    ASSERT_EQ(m_prompter.Prompts().size(), 3u);
    // Both placeholders take the module's name without folder and extension, so Castle.mod appears
    // as Castle twice.
    EXPECT_EQ(m_prompter.Prompts()[1].sText, English(2071)
                                                  .replace(QStringLiteral("<filename1>"), QStringLiteral("Castle"))
                                                  .replace(QStringLiteral("<filename2>"), QStringLiteral("Castle")));
    EXPECT_EQ(m_prompter.Prompts()[1].sCaption, English(2073));
    EXPECT_EQ(m_prompter.Prompts()[2].kind, qdv::test::PromptKind::kOpenFiles);
    // The second dialog opens in the folder of the module just added, where its readme is likely
    // to be.
    EXPECT_EQ(m_prompter.Prompts()[2].request.sFolder, QPath("content"));
    EXPECT_EQ(m_prompter.PendingAnswers(), 0u);
}

TEST_F(ContentListTest, SavedListComesBackReversedAndUnmodified)
{
    auto& l_dialog = Make();
    const QStringList l_files = {QString::fromStdString(Put("content/a.hak", "a")),
                                 QString::fromStdString(Put("content/b.erf", "b")),
                                 QString::fromStdString(Put("content/c.tlk", "c"))};
    Drop(l_files);
    m_prompter.AnswerFiles({QPath("utils/pack.nrl")});
    l_dialog.SaveListAs();
    // The file lists the entries in the order they were dropped, with a CR LF after the last line
    // too.
    EXPECT_EQ(Read("utils/pack.nrl"), (l_files.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toStdString());
    m_prompter.Answer(Answer::kOk);
    l_dialog.New();
    EXPECT_TRUE(l_dialog.Entries().isEmpty());
    m_prompter.AnswerFiles({QPath("utils/pack.nrl")});
    l_dialog.OpenList();
    // Loading turns the order round: lines a.hak, b.erf, c.tlk come back as c.tlk, b.erf, a.hak.
    // Saving and loading once more would restore the first order.
    EXPECT_EQ(l_dialog.Entries(), (QStringList{l_files[2], l_files[1], l_files[0]}));
    EXPECT_FALSE(l_dialog.ListModified());
    EXPECT_FALSE(l_dialog.windowTitle().endsWith(QStringLiteral(" *")));
}

TEST_F(ContentListTest, DoubleClickOnModuleStartsTheEditorInTheInstallation)
{
    const std::string l_sRecord = Path("started.txt");
    // A shell script takes the editor's place and records its working folder and each argument on
    // a line of its own. It writes to a .part file and renames it, so the wait below can't see a
    // half-written record.
    Put("qdforge", "#!/bin/sh\nprintf '%s\\n' \"$PWD\" \"$@\" > '" + l_sRecord + ".part' && mv '" + l_sRecord +
                       ".part' '" + l_sRecord + "'\n");
    ::chmod(Path("qdforge").c_str(), 0755);
    auto& l_dialog = Make();
    l_dialog.show();
    // The blank in the name shows whether the path reaches the editor as one argument; split in
    // two, it would fill two lines of the record.
    const QString l_sModule = QString::fromStdString(Put("content/my module.mod", "m"));
    Drop({l_sModule});
    QTreeWidget* l_pList = l_dialog.List();
    const QRect l_row = l_pList->visualItemRect(l_pList->topLevelItem(0));
    QTest::mouseClick(l_pList->viewport(), Qt::LeftButton, {}, l_row.center());
    QTest::mouseDClick(l_pList->viewport(), Qt::LeftButton, {}, l_row.center());
    // The editor is a separate process, so the test waits up to 20 seconds for its record.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Exists("started.txt"); }, 20000));
    EXPECT_EQ(Read("started.txt"), Root() + "\n" + l_sModule.toStdString() + "\n");
    // The builder's own working folder is utils, although the editor was started in the root of
    // the installation.
    EXPECT_EQ(std::filesystem::current_path().string(), Path("utils"));
}

TEST_F(ContentListTest, FileBeyondFourGigabytesShowsItsWholeSize)
{
    Make();
    const std::string l_sBig = Path("content/big.bik");
    // open() creates the file but not its folder.
    m_install.MakeDir("content");
    const int l_fd = ::open(l_sBig.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(l_fd, 0);
    // Sets the length without writing data, so a file system with sparse files needs hardly any
    // space for it.
    ASSERT_EQ(::ftruncate(l_fd, 5LL * 1024 * 1024 * 1024), 0);
    ::close(l_fd);
    Drop({QString::fromStdString(l_sBig)});
    // 5 * 1024 * 1024 * 1024 = 5368709120. Cut to 32 bits the size would read 1073741824.
    EXPECT_EQ(Column(2), QStringList{QStringLiteral("5368709120")});
}

TEST_F(ContentListTest, SizeHeaderClickedTwiceSortsAscendingThenDescending)
{
    auto& l_dialog = Make();
    l_dialog.show();
    Drop({QString::fromStdString(Put("content/b.erf", "12345")), QString::fromStdString(Put("content/a.erf", "1")),
          QString::fromStdString(Put("content/c.erf", "123"))});
    QHeaderView* l_pHeader = l_dialog.List()->header();
    // A point 5 pixels inside the left edge of the size section, in coordinates of the header's
    // viewport, which receives the clicks.
    const QPoint l_size(l_pHeader->sectionViewportPosition(2) + 5, l_pHeader->height() / 2);
    QTest::mouseClick(l_pHeader->viewport(), Qt::LeftButton, {}, l_size);
    EXPECT_EQ(Column(2), (QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("5")}));
    QTest::mouseClick(l_pHeader->viewport(), Qt::LeftButton, {}, l_size);
    EXPECT_EQ(Column(2), (QStringList{QStringLiteral("5"), QStringLiteral("3"), QStringLiteral("1")}));
    EXPECT_FALSE(l_dialog.ListModified() && l_dialog.windowTitle().endsWith(QStringLiteral("**")));
}

TEST_F(ContentListTest, DragCarryingThePrivateFormatIsRefused)
{
    auto& l_dialog = Make();
    // The file itself would be welcome; the extra format alone makes the window refuse the drag as
    // it enters.
    EXPECT_FALSE(DropEvent({QString::fromStdString(Put("content/a.hak", "a"))}, true));
    EXPECT_TRUE(l_dialog.Entries().isEmpty());
}

// The focus decides what the remove command acts on, so the window has to be exposed before the
// focus is set.
TEST_F(ContentListTest, DeleteKeyEditsTheNameBoxOrRemovesTheSelection)
{
    auto& l_dialog = Make();
    l_dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&l_dialog));
    const QString l_sHak = QString::fromStdString(Put("content/a.hak", "a"));
    Drop({l_sHak, QString::fromStdString(Put("content/b.hak", "b"))});
    l_dialog.NameBox()->setText(QStringLiteral("pack"));
    l_dialog.NameBox()->setFocus();
    l_dialog.NameBox()->setCursorPosition(1);
    l_dialog.List()->topLevelItem(0)->setSelected(true);
    l_dialog.RunCommand(qdv::pack::kCmdRemove);
    // With the cursor at 1 the character after it goes, and pack becomes pck. The selected row
    // stays, because the name box has the focus.
    EXPECT_EQ(l_dialog.NameBox()->text(), QStringLiteral("pck"));
    EXPECT_EQ(l_dialog.Entries().size(), 2);
    l_dialog.List()->setFocus();
    QTest::keyClick(l_dialog.List(), Qt::Key_Delete);
    EXPECT_EQ(l_dialog.Entries(), QStringList{QPath("content/b.hak")});
}

TEST_F(ContentListTest, ContextMenuOffersWhatTheSelectionAllows)
{
    auto& l_dialog = Make();
    const auto l_items = [&l_dialog] {
        // The caller owns the menu. Each call builds a new one, so it reflects the selection of
        // that moment.
        std::unique_ptr<QMenu> l_pMenu(l_dialog.BuildContextMenu());
        QStringList l_texts;
        for (const QAction* l_pItem : l_pMenu->actions()) {
            l_texts << l_pItem->text();
        }
        return l_texts;
    };
    EXPECT_EQ(l_items(), QStringList{English(2052)});
    Drop({QString::fromStdString(Put("content/a.hak", "a")), QString::fromStdString(Put("content/b.mod", "b"))});
    l_dialog.List()->topLevelItem(0)->setSelected(true);
    EXPECT_EQ(l_items(), (QStringList{English(2049), English(2051), English(2052), English(2053)}));
    l_dialog.RunCommand(qdv::pack::kKeySelectAll);
    // With both rows selected the item 2049 is gone; it is offered for the single selected row
    // above.
    EXPECT_EQ(l_items(), (QStringList{English(2051), English(2052), English(2053)}));
}

}  // namespace
