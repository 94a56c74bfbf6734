/*
 * Drives a live editor window through its fields, list and actions, and compares what it shows
 * with what lands on disk. A test that needs an archive first writes one with ErfWriter or
 * PutArchive and then passes its path to Start. Saved results are checked by file size or by
 * reading the file again with Load. The window belongs to the fixture, so a reference returned by
 * Start is good only until m_pFrame is reset or replaced.
 */
#include "pakwrightfixture.h"

#include "pakwright/about.h"
#include "tavbase/tavversion.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <filesystem>

namespace {

using pakwright_test::PakwrightWindowTest;
namespace fs = std::filesystem;
using qdv::pakwright::FormatByteCount;

class PakwrightFrame : public PakwrightWindowTest {
protected:
    // The number in "File Count: n   File Size: 1,234 bytes".
    uint64_t ShownFileSize() const
    {
        // For "File Count: 3   File Size: 1,234 bytes" the first cut leaves "1,234 bytes", the
        // second "1,234", and without the comma it parses as 1234. A status without a size, such
        // as "Ready...", ends as an empty text and gives 0. Needs a started window.
        QString l_sText = m_pFrame->StatusText();
        l_sText = l_sText.section(QStringLiteral("File Size: "), 1).section(QLatin1Char(' '), 0, 0);
        l_sText.remove(QLatin1Char(','));
        return l_sText.toULongLong();
    }
};

TEST_F(PakwrightFrame, ByteCountsGroupThousandsWithCommas)
{
    EXPECT_EQ(FormatByteCount(0), "0");
    EXPECT_EQ(FormatByteCount(999), "999");
    EXPECT_EQ(FormatByteCount(1200), "1,200");
    // This value is past the 32-bit range, so a count narrowed to 32 bits on the way would fail
    // here.
    EXPECT_EQ(FormatByteCount(1234567890123ULL), "1,234,567,890,123");
}

TEST_F(PakwrightFrame, SortsBySizeNumericallyWithTiesByNameAndByTypeBothWays)
{
    // The sizes and names are chosen to tell the sort rules apart. As text "1,200" comes before
    // "99", so only a numeric compare puts big last. By character code "Equal" would come before
    // "big", so the expected name order also shows that case is ignored.
    qdv::test::ErfWriter l_writer("HAK ", "V1.0");
    l_writer.Add("big", 10, std::string(1200, 'b'));
    l_writer.Add("small", 2025, std::string(99, 's'));
    l_writer.Add("Equal", 2017, std::string(99, 'e'));
    Put("sort.hak", l_writer.Build());
    auto& l_frame = Start({QPath("sort.hak")});
    EXPECT_EQ(RowNames(), (QStringList{"big", "Equal", "small"})) << "name ascending first";

    // A first click on another column sorts it ascending, and a second click on the same column
    // turns it round.
    l_frame.lvResourcesColumnClick(2);
    EXPECT_EQ(RowNames(), (QStringList{"Equal", "small", "big"}));
    l_frame.lvResourcesColumnClick(2);
    EXPECT_FALSE(l_frame.SortAscending());
    // Reversing the whole list would give big, small, Equal. The tie-break by name stays ascending
    // while the sizes descend.
    EXPECT_EQ(RowNames(), (QStringList{"big", "Equal", "small"})) << "equal sizes stay by name ascending";

    l_frame.lvResourcesColumnClick(1);
    // The order follows the extension text. By type number it would be 10, 2017, 2025, that is
    // big, Equal, small.
    EXPECT_EQ(RowNames(), (QStringList{"Equal", "big", "small"})) << "2da, txt, uti";
    l_frame.lvResourcesColumnClick(1);
    EXPECT_EQ(RowNames(), (QStringList{"small", "big", "Equal"}));
    l_frame.lvResourcesColumnClick(0);
    // The type column was descending just before, so changing the column also resets the
    // direction.
    EXPECT_TRUE(l_frame.SortAscending());
    EXPECT_EQ(RowNames(), (QStringList{"big", "Equal", "small"}));
}

TEST_F(PakwrightFrame, StatusSizeIsTheSizeThatSaveWritesAndTypingAddsOneBytePerCharacter)
{
    PutArchive("sized.hak");
    auto& l_frame = Start({QPath("sized.hak")});
    // This archive has no description yet: the status shows the file as it lies on disk.
    EXPECT_EQ(ShownFileSize(), fs::file_size(Path("sized.hak")));
    EXPECT_TRUE(l_frame.StatusText().startsWith("File Count: 3   File Size: "));

    l_frame.TitleField()->setText("H");
    // The baseline is taken after the first letter, because that first edit gives the archive a
    // description it did not have and so may add more than one byte. From "H" to "Hello" are four
    // more characters, hence the + 4 below.
    const uint64_t l_nFirst = ShownFileSize();
    for (const char* l_pTitle : {"He", "Hel", "Hell", "Hello"}) {
        l_frame.TitleField()->setText(l_pTitle);
    }
    EXPECT_EQ(ShownFileSize(), l_nFirst + 4);
    EXPECT_TRUE(l_frame.IsModified());
    l_frame.actSaveExecute();
    EXPECT_FALSE(l_frame.IsModified());
    EXPECT_EQ(fs::file_size(Path("sized.hak")), l_nFirst + 4) << "the size shown is the size written";
    EXPECT_EQ(ShownFileSize(), l_nFirst + 4) << "after the save the list shows the file as written";
}

TEST_F(PakwrightFrame, DescriptionSplitsIntoTitleAddressAndTextAndSavesBackUnchanged)
{
    const std::string l_sText = "My Pak\nhttp://example.org\nfirst line\nsecond line";
    qdv::test::ErfWriter l_writer("HAK ", "V1.0");
    // The text is stored with a closing zero byte. GetText returns it without that byte, while
    // m_nTextSize counts it.
    l_writer.AddDescription(0, l_sText + std::string(1, '\0'));
    l_writer.Add("armour", 2025, "bytes");
    Put("described.hak", l_writer.Build());
    auto& l_frame = Start({QPath("described.hak")});
    EXPECT_EQ(l_frame.TitleField()->text(), "My Pak");
    EXPECT_EQ(l_frame.UrlField()->text(), "http://example.org");
    EXPECT_EQ(l_frame.DescriptionField()->toPlainText(), "first line\nsecond line");
    // Opening the file sets the same fields that a user types into, and that must not count as an
    // edit.
    EXPECT_FALSE(l_frame.IsModified()) << "showing the description is no change";
    l_frame.actSaveExecute();
    auto l_pSaved = Load(Path("described.hak"));
    // Stops the test here if the string is missing, since the next lines index it.
    ASSERT_EQ(l_pSaved->GetStringCount(), 1);
    EXPECT_EQ(l_pSaved->GetString(0)->GetText(), l_sText);
    // The text has 48 characters, so the stored size is 49.
    EXPECT_EQ(l_pSaved->GetString(0)->m_nTextSize, l_sText.size() + 1);
}

TEST_F(PakwrightFrame, DescriptionsOfOtherToolsKeepEveryCharacter)
{
    struct Case {
        const char* pStored;
        const char* pTitle;
        const char* pUrl;
        const char* pDescription;
    };
    // The first line is a title only if a line break follows it, so a single line goes whole into
    // the description. In the second case the text after the break is no web address, so the
    // address stays empty and nothing is lost.
    const Case l_cases[] = {
        {"just one text", "", "", "just one text"},
        {"Title\nthe rest", "Title", "", "the rest"},
    };
    for (const Case& l_case : l_cases) {
        qdv::test::ErfWriter l_writer("HAK ", "V1.0");
        l_writer.AddDescription(0, l_case.pStored);
        l_writer.Add("a", 10, "x");
        Put("other.hak", l_writer.Build());
        auto& l_frame = Start({QPath("other.hak")});
        EXPECT_EQ(l_frame.TitleField()->text(), l_case.pTitle) << l_case.pStored;
        EXPECT_EQ(l_frame.UrlField()->text(), l_case.pUrl) << l_case.pStored;
        EXPECT_EQ(l_frame.DescriptionField()->toPlainText(), l_case.pDescription) << l_case.pStored;
        // Ends the window before the next round rewrites the same file. l_frame must not be used
        // after this.
        m_pFrame.reset();
    }
}

TEST_F(PakwrightFrame, NewArchiveSavedUntouchedStoresTheDefaultDescription)
{
    auto& l_frame = Start();
    EXPECT_EQ(l_frame.windowTitle(), "Ambervale Vir Eri Dirudo - Untitled");
    EXPECT_EQ(l_frame.StatusText(), "Ready...");
    // A start without arguments already holds an empty, unnamed archive: there is something to
    // save but nothing to export.
    EXPECT_TRUE(l_frame.Action("actSave")->isEnabled());
    EXPECT_FALSE(l_frame.Action("actResourceExport")->isEnabled());
    // An unnamed archive makes Save ask for a file, so the answer has to be queued before the
    // command runs.
    m_prompter.AnswerFiles({QPath("fresh.hak")});
    l_frame.actSaveExecute();
    EXPECT_EQ(l_frame.windowTitle(), "Ambervale Vir Eri Dirudo - fresh.hak");
    auto l_pSaved = Load(Path("fresh.hak"));
    EXPECT_EQ(l_pSaved->GetTypeTag(), "HAK V1.0");
    EXPECT_EQ(l_pSaved->m_nDescriptionReference, 0U);
    ASSERT_EQ(l_pSaved->GetStringCount(), 1);
    EXPECT_EQ(l_pSaved->GetString(0)->m_nLanguage, 0U);
    // The three fields are joined by line breaks. The untouched title is empty, so the text begins
    // with a break. It has 44 characters, stored as 45 bytes.
    const std::string l_sExpected = "\nhttp://\nHak Pak file description goes here.";
    EXPECT_EQ(l_pSaved->GetString(0)->GetText(), l_sExpected);
    EXPECT_EQ(l_pSaved->GetString(0)->m_nTextSize, l_sExpected.size() + 1) << "with its zero byte";
}

TEST_F(PakwrightFrame, ClosedWindowHasNoArchiveAndItsCommandsOff)
{
    auto& l_frame = Start();
    l_frame.actCloseExecute();
    EXPECT_EQ(l_frame.Archive(), nullptr);
    EXPECT_EQ(l_frame.StatusText(), "No File...");
    EXPECT_EQ(l_frame.windowTitle(), "Ambervale Vir Eri Dirudo - Untitled");
    for (const char* l_pName : {"actClose", "actResourceAdd", "actResourceExport", "actResourceExportAll",
                                "actResourceRemove", "actMerge", "actSave", "actSaveAs"}) {
        EXPECT_FALSE(l_frame.Action(l_pName)->isEnabled()) << l_pName;
    }
    // With no archive to take an edit the title is locked, while the description goes on showing
    // its default text.
    EXPECT_TRUE(l_frame.TitleField()->isReadOnly());
    EXPECT_EQ(l_frame.DescriptionField()->toPlainText(), "Hak Pak file description goes here.");
    EXPECT_EQ(l_frame.Action("actNew")->shortcut(), QKeySequence("Ctrl+N"));
    EXPECT_EQ(l_frame.Action("actResourceRemove")->shortcut(), QKeySequence("Ctrl+R"));
}

TEST_F(PakwrightFrame, DeleteKeyInTheListAsksToRemoveTheSelection)
{
    PutArchive("del.hak");
    auto& l_frame = Start({QPath("del.hak")});
    Select({"notes"});
    m_prompter.Answer(qdv::forms::Answer::kYes);
    QKeyEvent l_delete(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // The key press goes straight to the list, so the window need not be shown or have the focus.
    // sendEvent returns after the handling is done, so the question has been answered and the row
    // removed by the next line.
    QApplication::sendEvent(l_frame.ResourceList(), &l_delete);
    ASSERT_EQ(m_prompter.Texts(), QStringList{"Remove the selected resource(s)?"});
    EXPECT_EQ(RowNames(), (QStringList{"armour", "table"}));
    EXPECT_TRUE(l_frame.IsModified());
}

TEST_F(PakwrightFrame, AboutBoxShowsTheProgramsOwnFileVersion)
{
    auto& l_frame = Start();
    // The box holds on to the frame, so it must not outlive it. As a local it is gone when the
    // test body ends, before TearDown resets the window.
    qdv::pakwright::TfrmAbout l_about(&l_frame);
    EXPECT_EQ(l_about.windowTitle(), "About");
    EXPECT_EQ(l_about.VersionText(), QString(" v") + TAV_VERSION_FILE_VERSION);
}

}  // namespace
