/*
 * Runs the commands that change or export resources and checks three things: the questions asked,
 * the archive's content and the files written. Answers are queued on the prompter before a
 * command, because the command asks and finishes within the one call. Between commands a test
 * clears the prompter where it wants to see only the new questions. KeyNames gives the order
 * inside the archive, which is not the sorted order of the rows on screen.
 */
#include "pakwrightfixture.h"

#include "pakwright/progress.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

#include <filesystem>

namespace {

using pakwright_test::PakwrightWindowTest;
namespace fs = std::filesystem;
using qdv::forms::Answer;

class PakwrightResourceCommands : public PakwrightWindowTest {
protected:
    qdv::pakwright::TfrmFrame& OpenThree()
    {
        PutArchive("three.hak");
        return Start({QPath("three.hak")});
    }
    // Joins the names in archive order, such as "armour,notes,table", without their types. An
    // empty archive gives an empty text. There must be an archive, as Archive() is null after
    // Close.
    std::string KeyNames() const
    {
        std::string l_sNames;
        for (int i = 0; i < m_pFrame->Archive()->GetCount(); ++i) {
            l_sNames += (i > 0 ? "," : "") + m_pFrame->Archive()->GetKey(i)->GetName();
        }
        return l_sNames;
    }
};

TEST_F(PakwrightResourceCommands, AddingTheSameNameAndTypeAsksAndYesReplacesAtTheEnd)
{
    auto& l_frame = OpenThree();
    // The file name supplies both name and type, so armour.uti meets the armour of type 2025
    // already in the archive.
    const std::string l_sNew = Put("in/armour.uti", "new armour");
    Put("in/Armour.uti", "other case");
    m_prompter.AnswerFiles({QString::fromStdString(l_sNew)});
    m_prompter.Answer(Answer::kYes);
    l_frame.actResourceAddExecute();
    EXPECT_EQ(m_prompter.Texts(),
              QStringList{"Resource \"armour.uti\" was already found in the list, would you like to replace it?"});
    // Replacing takes the old entry out and appends the new one: armour moves from index 0 to
    // index 2.
    EXPECT_EQ(KeyNames(), "notes,table,armour");
    const TERFResource* l_pLast = l_frame.Archive()->GetResource(2);
    EXPECT_EQ(std::string(l_pLast->m_data.begin(), l_pLast->m_data.end()), "new armour");
    EXPECT_EQ(l_frame.Archive()->GetKey(2)->m_nType, 2025);
    EXPECT_TRUE(l_frame.IsModified());

    m_prompter.Clear();
    m_prompter.AnswerFiles({QPath("in/Armour.uti"), QPath("in/music.bmu")});
    // The file may be written after its path is queued, since it is read only when the command
    // runs.
    Put("in/music.bmu", "bmu");
    l_frame.actResourceAddExecute();
    EXPECT_TRUE(m_prompter.Texts().isEmpty()) << "names are compared exactly; Add takes music";
    // Armour differs from armour in case alone and becomes a resource of its own, without a
    // question.
    EXPECT_EQ(KeyNames(), "notes,table,armour,Armour,music");
    EXPECT_EQ(l_frame.Archive()->GetKey(4)->m_nType, 8);
    EXPECT_TRUE(l_frame.Action("actResourceExport")->isEnabled());
}

TEST_F(PakwrightResourceCommands, AddReportsTheFilesItCouldNotRead)
{
    auto& l_frame = OpenThree();
    m_prompter.AnswerFiles({QPath("gone.uti"), QPath("skipped.mp3")});
    l_frame.actResourceAddExecute();
    // Neither file exists, but only the .uti is reported: the .mp3 is passed over without a word.
    EXPECT_EQ(m_prompter.Texts(), QStringList{"Unable to add the following resources:\n\n" + QPath("gone.uti") + "\n"});
    EXPECT_EQ(l_frame.Archive()->GetCount(), 3);
}

TEST_F(PakwrightResourceCommands, DroppedFilesAddOrWarnByTheirExtension)
{
    auto& l_frame = Start();
    Put("drop/music.bmu", "bmu");
    Put("drop/a.mp3", "mp3");
    Put("drop/b.mp3", "mp3");
    Put("drop/item.uti", "item");
    Put("drop/readme", "no extension");

    // Dropped alone, a BMU file is refused with a hint, although the Add command accepts the same
    // type. The file without an extension gets the general message, and neither reaches the
    // archive.
    l_frame.HandleDroppedFiles({QPath("drop/music.bmu")});
    l_frame.HandleDroppedFiles({QPath("drop/readme")});
    EXPECT_EQ(m_prompter.Texts(),
              (QStringList{"BMU files must be added to the 'music' directory.",
                           "Unable to add " + QPath("drop/readme") + " to resources.  Invalid file type"}));
    EXPECT_EQ(l_frame.Archive()->GetCount(), 0);

    m_prompter.Clear();
    // Through the window's own drop handling, as a file manager's drop arrives.
    QMimeData l_mime;
    // Two MP3 files and one usable file in a single drop: the warning must come once, not per
    // file, and must not keep item.uti out.
    l_mime.setUrls({QUrl::fromLocalFile(QPath("drop/a.mp3")), QUrl::fromLocalFile(QPath("drop/b.mp3")),
                    QUrl::fromLocalFile(QPath("drop/item.uti"))});
    // The events hold only a pointer to the mime data, so l_mime has to live until both have been
    // sent.
    QDragEnterEvent l_enter(QPoint(10, 10), Qt::CopyAction, &l_mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&l_frame, &l_enter);
    EXPECT_TRUE(l_enter.isAccepted());
    QDropEvent l_drop(QPointF(10, 10), Qt::CopyAction, &l_mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&l_frame, &l_drop);
    EXPECT_EQ(m_prompter.Texts(), QStringList{"There were one or more MP3 files. MP3 files are not supported.\nMusic "
                                              "must be in BMU format and added to the 'music' directory."});
    EXPECT_EQ(KeyNames(), "item");
    EXPECT_TRUE(l_frame.IsModified());
}

TEST_F(PakwrightResourceCommands, OneDroppedArchiveOpensAfterTheCloseQuestion)
{
    auto& l_frame = Start();
    // Adds a resource to the unnamed archive. That change is what makes the window ask before it
    // opens another one.
    l_frame.HandleDroppedFiles({QString::fromStdString(Put("x.uti", "x"))});
    PutArchive("dropped.hak");
    m_prompter.Clear();
    // No gives up the change but does not stop the dropped archive from opening.
    m_prompter.Answer(Answer::kNo);
    l_frame.HandleDroppedFiles({QPath("dropped.hak")});
    EXPECT_EQ(m_prompter.Texts(), QStringList{"Do you wish to save before closing?"});
    EXPECT_EQ(l_frame.CurrentFileName(), Path("dropped.hak"));
    EXPECT_EQ(KeyNames(), "armour,notes,table");

    // Among other files an archive is passed over.
    m_prompter.Clear();
    l_frame.HandleDroppedFiles({QPath("dropped.hak"), QPath("x.uti")});
    // Had the archive been opened again, x would not stand behind its three resources.
    EXPECT_EQ(KeyNames(), "armour,notes,table,x");
}

TEST_F(PakwrightResourceCommands, ExportAsksOnceForAnExistingFileAndNoToAllEndsIt)
{
    auto& l_frame = OpenThree();
    // Only the second of the three exports meets an existing file. Armour is written before the
    // question, and table would come after it.
    Put("out/notes.txt", "old");
    Select({"armour", "notes", "table"});
    m_prompter.AnswerFolder(QPath("out"));
    // The answer is an index into the four choices checked below, counted from 0.
    m_prompter.AnswerChoice(3);  // No to All
    l_frame.actResourceExportExecute();
    EXPECT_EQ(m_prompter.Texts(), QStringList{"File 'notes.txt' already exists.\nDo you wish to overwrite it?"});
    // The folder dialog is recorded in Prompts() but not in Texts(), so the overwrite question is
    // the second prompt and yet the only text.
    EXPECT_EQ(m_prompter.Prompts()[0].sText, "Select export folder.");
    EXPECT_EQ(m_prompter.Prompts()[1].sCaption, "Question");
    EXPECT_EQ(m_prompter.Prompts()[1].choices, (QStringList{"&Yes", "Yes to &All", "&No", "No to All"}));
    EXPECT_EQ(Read(Path("out/armour.uti")), "armour bytes");
    EXPECT_EQ(Read(Path("out/notes.txt")), "old");
    // Nothing stood in the way of table.2da. It is missing because No to All ends the whole export
    // instead of skipping one file.
    EXPECT_FALSE(fs::exists(Path("out/table.2da")));
}

TEST_F(PakwrightResourceCommands, ExportAllWithYesToAllLeavesExactlyTheResourceBytes)
{
    auto& l_frame = OpenThree();
    // The old files are far longer than the resources, 500 bytes against 12 for "armour bytes". If
    // they were overwritten without being cut, a tail of L would remain.
    Put("out/armour.uti", std::string(500, 'L'));
    Put("out/table.2da", std::string(500, 'L'));
    // The trailing slash checks that a folder given in this form works as well.
    m_prompter.AnswerFolder(QPath("out") + "/");
    m_prompter.AnswerChoice(1);  // Yes to All
    l_frame.actResourceExportAllExecute();
    // Two files exist, armour.uti and table.2da, and the first answer covers both.
    EXPECT_EQ(m_prompter.Texts().size(), 1) << "asked once";
    EXPECT_EQ(Read(Path("out/armour.uti")), "armour bytes");
    EXPECT_EQ(Read(Path("out/notes.txt")), "some notes");
    EXPECT_EQ(Read(Path("out/table.2da")), "2DA V2.0");
}

TEST_F(PakwrightResourceCommands, ExportSkipsNamesThatAreNoPlainFileNames)
{
    qdv::test::ErfWriter l_writer("HAK ", "V1.0");
    // Joined to the export folder, "../x" would end up as x.txt beside out. "a:b" is refused for
    // its colon. The two names after them must still be exported.
    l_writer.Add("../x", 10, "escape");
    l_writer.Add("a:b", 10, "drive");
    l_writer.Add("ok", 10, "fine");
    l_writer.Add("high", 40000, "numbered");
    Put("evil.hak", l_writer.Build());
    auto& l_frame = Start({QPath("evil.hak")});
    // The list shows all four entries, so it is the export that refuses a name, not the opening.
    EXPECT_EQ(RowNames().size(), 4);
    m_prompter.AnswerFolder(QPath("out"));
    fs::create_directories(Path("out"));
    l_frame.actResourceExportAllExecute();
    // Two messages for the two refused names.
    EXPECT_EQ(m_prompter.Texts().size(), 2);
    EXPECT_TRUE(m_prompter.Texts()[0].contains("../x"));
    EXPECT_FALSE(fs::exists(Path("x.txt")));
    EXPECT_FALSE(fs::exists(Path("out/a:b.txt")));
    EXPECT_EQ(Read(Path("out/ok.txt")), "fine");
    EXPECT_EQ(Read(Path("out/high.40000")), "numbered") << "a type past the table exports as its number";
}

TEST_F(PakwrightResourceCommands, MergeKeepsIdsIntoItselfMarksModifiedAndIgnoresNewerModules)
{
    auto& l_frame = OpenThree();
    // One entry that clashes with three.hak and one that is new to it.
    qdv::test::ErfWriter l_other("HAK ", "V1.0");
    l_other.Add("notes", 10, "merged notes");
    l_other.Add("extra", 2017, "extra");
    Put("other.hak", l_other.Build());
    m_prompter.AnswerFiles({QPath("other.hak")});
    m_prompter.Answer(Answer::kYes);
    l_frame.actMergeExecute();
    // Prompt 0 is the file dialog, prompt 1 the question. Its default is No, so existing resources
    // are not replaced by a hasty Enter.
    EXPECT_EQ(m_prompter.Prompts()[1].sCaption, "Confirm Overwrite");
    EXPECT_EQ(m_prompter.Prompts()[1].defaultAnswer, Answer::kNo);
    // Unlike Add, a merge replaces in place: notes stays at index 1 with its id 1 and only its
    // bytes change. New entries go to the end.
    EXPECT_EQ(KeyNames(), "armour,notes,table,extra");
    EXPECT_EQ(l_frame.Archive()->GetKey(1)->m_nResourceId, 1U);
    const TERFResource* l_pNotes = l_frame.Archive()->GetResource(1);
    EXPECT_EQ(std::string(l_pNotes->m_data.begin(), l_pNotes->m_data.end()), "merged notes");

    // Clears the modified mark, so that the check below can only see the next merge. It also
    // writes the four resources to three.hak, which makes that merge one of the archive with
    // itself.
    l_frame.actSaveExecute();
    ASSERT_FALSE(l_frame.IsModified());
    m_prompter.Clear();
    m_prompter.AnswerFiles({QPath("three.hak")});
    m_prompter.Answer(Answer::kYes);
    l_frame.actMergeExecute();
    EXPECT_EQ(KeyNames(), "armour,notes,table,extra");
    EXPECT_TRUE(l_frame.IsModified());

    qdv::test::ErfWriter l_newer("MOD ", "V1.1");
    l_newer.Add("newer", 10, "n");
    Put("newer.mod", l_newer.Build());
    m_prompter.Clear();
    m_prompter.AnswerFiles({QPath("newer.mod")});
    m_prompter.Answer(Answer::kNo);
    l_frame.actMergeExecute();
    // The entry newer clashes with nothing and the question still comes, so it is asked for the
    // merge as a whole. The V1.1 archive then adds nothing and brings no error message.
    EXPECT_EQ(m_prompter.Texts().size(), 1) << "only the overwrite question";
    EXPECT_EQ(KeyNames(), "armour,notes,table,extra");
}

TEST_F(PakwrightResourceCommands, RemoveWithNothingSelectedAsksNothing)
{
    auto& l_frame = OpenThree();
    // Clears any selection, so the command has nothing to act on and must return before it asks.
    Select({});
    l_frame.actResourceRemoveExecute();
    EXPECT_TRUE(m_prompter.Prompts().empty());
    EXPECT_EQ(RowNames().size(), 3);
    EXPECT_FALSE(l_frame.IsModified());

    Select({"armour", "notes", "table"});
    m_prompter.Answer(Answer::kYes);
    l_frame.actResourceRemoveExecute();
    EXPECT_EQ(l_frame.Archive()->GetCount(), 0);
    // Removing the last resource leaves the archive open but empty, with the same status as a new
    // one.
    EXPECT_FALSE(l_frame.Action("actResourceExportAll")->isEnabled());
    EXPECT_EQ(l_frame.StatusText(), "Ready...");
}

// Looks at the window while the question about a replacement is open, half-way through Add.
class ProgressWatchingPrompter : public qdv::test::ScriptedPrompter {
public:
    // Runs at the moment the command waits for an answer. It notes the state of the progress
    // window, tries to close the archive, and then lets the base class answer from the queue as
    // usual.
    qdv::forms::Answer Show(QWidget* a_pOwner, const QString& a_sText, const QString& a_sCaption,
                            qdv::forms::Icon a_icon, qdv::forms::Buttons a_buttons,
                            qdv::forms::Answer a_default) override
    {
        for (QWidget* l_pWidget : QApplication::topLevelWidgets()) {
            if (auto* l_pProgress = dynamic_cast<qdv::pakwright::TfrmProgress*>(l_pWidget)) {
                // Copied now, because the progress window no longer exists when the command
                // returns.
                m_sCaption = l_pProgress->windowTitle();
                m_nValue = l_pProgress->Value();
            }
        }
        if (m_pFrame != nullptr) {
            m_pFrame->actCloseExecute();
            // Close sets the archive to null if it runs, so a null here means that it was not held
            // back.
            m_bClosedMeanwhile = m_pFrame->Archive() == nullptr;
        }
        return ScriptedPrompter::Show(a_pOwner, a_sText, a_sCaption, a_icon, a_buttons, a_default);
    }
    // Not owned. While it is null the attempt to close is skipped.
    qdv::pakwright::TfrmFrame* m_pFrame = nullptr;
    QString m_sCaption;
    int m_nValue = 0;
    bool m_bClosedMeanwhile = false;
};

TEST_F(PakwrightResourceCommands, AddShowsItsProgressAndNoOtherCommandRunsMeanwhile)
{
    auto& l_frame = OpenThree();
    ProgressWatchingPrompter l_watcher;
    l_watcher.m_pFrame = &l_frame;
    l_watcher.AnswerFiles(
        {QString::fromStdString(Put("in/new.uti", "n")), QString::fromStdString(Put("in/notes.txt", "t"))});
    // The answers are queued on the watcher and not on m_prompter, because the question has to
    // pass through its Show.
    l_watcher.Answer(qdv::forms::Answer::kYes);
    l_frame.actResourceAddExecute();
    // new.uti clashes with nothing, so the question first comes at the second file, notes.txt. At
    // that point the caption says 1 of 2 and the value is 2.
    EXPECT_EQ(l_watcher.m_sCaption, "Adding resources (1 of 2)...");
    EXPECT_EQ(l_watcher.m_nValue, 2);
    EXPECT_FALSE(l_watcher.m_bClosedMeanwhile) << "Close must wait for the walk to end";
    // new is appended first, then the old notes is taken out and the new one put at the end.
    EXPECT_EQ(KeyNames(), "armour,table,new,notes");
    // No event loop runs between the command and this check, so the progress window must be
    // destroyed by now. A hidden one would still be listed.
    for (QWidget* l_pWidget : QApplication::topLevelWidgets()) {
        EXPECT_EQ(dynamic_cast<qdv::pakwright::TfrmProgress*>(l_pWidget), nullptr) << "freed when the command ends";
    }
}

// By the keyboard on the shown window: the list has the focus after an Export, and Ctrl+A there
// still means Add, as its menu says, not "select every row" (after which Delete would offer to
// remove them all).
TEST_F(PakwrightResourceCommands, CtrlAAfterAnExportOpensAdd)
{
    auto& l_frame = OpenThree();
    l_frame.show();
    l_frame.activateWindow();
    // Activation arrives later through the event loop, and without an active window the keys and
    // the focus would not behave as they do for a user.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&l_frame));
    QTreeWidget* l_pList = l_frame.ResourceList();
    l_pList->setFocus();
    Select({"notes"});
    fs::create_directories(Path("out"));
    m_prompter.AnswerFolder(QPath("out"));
    QTest::keyClick(l_pList, Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(fs::exists(Path("out/notes.txt")));
    // One prompt so far, the folder dialog. The count taken after Ctrl+A builds on it.
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);

    // An empty answer means no file is chosen, so Add opens its dialog and changes nothing.
    m_prompter.AnswerFiles({});
    // The key goes where a real one would arrive, to the widget that has the focus after the
    // export, or to the list if none has it.
    QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : l_pList, Qt::Key_A,
                    Qt::ControlModifier);
    ASSERT_EQ(m_prompter.Prompts().size(), 2u) << "Ctrl+A did not open Add";
    EXPECT_EQ(m_prompter.Prompts()[1].kind, qdv::test::PromptKind::kOpenFiles);
    // Still only notes. Had the list taken Ctrl+A for itself, all three rows would be selected.
    EXPECT_EQ(l_pList->selectedItems().size(), 1);
}

}  // namespace
