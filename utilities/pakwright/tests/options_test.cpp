/*
 * Checks what the window carries from one run to the next through its settings file: the recent
 * files and its placement. The settings are read while the window is built and are on disk once it
 * is destroyed. Tests therefore write entries before Start and read them back after
 * m_pFrame.reset(). A second Start stands for the next launch of the program.
 */
#include "pakwrightfixture.h"

#include "platform/ini.h"

#include <QAction>
#include <QMenu>

#include <filesystem>
#include <fstream>

namespace {

using pakwright_test::PakwrightWindowTest;
namespace fs = std::filesystem;

class PakwrightOptions : public PakwrightWindowTest {
protected:
    // The captions of the File menu's recent-file items, top to bottom.
    QStringList RecentItems() const
    {
        QStringList l_items;
        for (QAction* l_pAction : m_pFrame->FileMenu()->actions()) {
            // Separators are left out even if their name has the prefix, as they would add an
            // empty caption to the lists compared below.
            if (l_pAction->objectName().startsWith("MRU") && !l_pAction->isSeparator()) {
                l_items.push_back(l_pAction->text());
            }
        }
        return l_items;
    }
    // The index counts from 0 while the captions count from 1: MRU0 is the item "&1 ...". An index
    // without an item records a failure and gives null, but does not end the test.
    QAction* RecentItem(int a_nIndex) const
    {
        for (QAction* l_pAction : m_pFrame->FileMenu()->actions()) {
            if (l_pAction->objectName() == "MRU" + QString::number(a_nIndex)) {
                return l_pAction;
            }
        }
        ADD_FAILURE() << "no recent file " << a_nIndex;
        return nullptr;
    }
    // The result of the read is not passed on. The value starts empty, so expect a text that is
    // not empty when the key has to be there.
    std::string IniValue(const char* a_pSection, const char* a_pKey) const
    {
        std::string l_sValue;
        qdv::ini::ReadValue(m_setup.sIniPath, a_pSection, a_pKey, l_sValue);
        return l_sValue;
    }
};

TEST_F(PakwrightOptions, FirstStartOpensAtOneOneInTheMinimumSizeWithNoRecentFiles)
{
    auto& l_frame = Start();
    EXPECT_EQ(l_frame.pos(), QPoint(1, 1));
    EXPECT_EQ(l_frame.size(), QSize(330, 450));
    EXPECT_TRUE(RecentItems().isEmpty());
    const QList<QAction*> l_items = l_frame.FileMenu()->actions();
    // The indices 8 and 9 below rely on this count, so the test stops here if it differs.
    ASSERT_EQ(l_items.size(), 10);
    EXPECT_TRUE(l_items[8]->isSeparator()) << "the separator before Exit";
    EXPECT_EQ(l_items[9]->objectName(), "actExit");
}

TEST_F(PakwrightOptions, RecentFilesKeepTheLastFiveNewestFirstWithoutDuplicates)
{
    auto& l_frame = Start();
    // One file more than the menu keeps, so that the oldest, a1, has to drop out.
    for (int i = 1; i <= 6; ++i) {
        PutArchive("a" + std::to_string(i) + ".hak");
        ASSERT_TRUE(l_frame.OpenArchive(Path("a" + std::to_string(i) + ".hak")));
    }
    QStringList l_expected;
    for (int i = 6; i >= 2; --i) {
        // The newest gets the lowest number: i = 6 gives "&1" with a6, i = 2 gives "&5" with a2.
        l_expected.push_back("&" + QString::number(7 - i) + " " + QPath("a" + std::to_string(i) + ".hak"));
    }
    EXPECT_EQ(RecentItems(), l_expected);

    // Opening a listed file moves it to the front instead of adding it again: a6, a5, a4, a3, a2
    // becomes a4, a6, a5, a3, a2. The last entry is still a2, as MRU4 shows below.
    ASSERT_TRUE(l_frame.OpenArchive(Path("a4.hak")));
    const QStringList l_items = RecentItems();
    ASSERT_EQ(l_items.size(), 5);
    EXPECT_EQ(l_items[0], "&1 " + QPath("a4.hak"));
    EXPECT_EQ(l_items[1], "&2 " + QPath("a6.hak"));
    EXPECT_EQ(l_items.filter("a4.hak").size(), 1);

    // The old window has to store its list before the next one reads it. From here on l_frame is
    // dangling, so the rest goes through m_pFrame.
    m_pFrame.reset();
    EXPECT_EQ(IniValue("Recent Files", "MRU0"), Path("a4.hak"));
    EXPECT_EQ(IniValue("Recent Files", "MRU4"), Path("a2.hak"));
    Start();
    EXPECT_EQ(RecentItems(), l_items) << "the next start shows the same order";

    // Choosing an entry opens it; a vanished one says so.
    fs::remove(Path("a6.hak"));
    m_pFrame->miMRUFileClick(RecentItem(1));
    EXPECT_EQ(m_prompter.Texts(), QStringList{"Cannot find previously opened file."});
    // Index 2 is still a5, so the vanished a6 has kept its place in the menu after the message.
    m_pFrame->miMRUFileClick(RecentItem(2));
    EXPECT_EQ(m_pFrame->CurrentFileName(), Path("a5.hak"));
}

TEST_F(PakwrightOptions, AStoredDeletedFileStandsBehindAnExistingOne)
{
    const std::string l_sKept = PutArchive("kept.hak");
    ASSERT_TRUE(qdv::ini::WriteValue(m_setup.sIniPath, "Recent Files", "MRU0", Path("deleted.hak")));
    ASSERT_TRUE(qdv::ini::WriteValue(m_setup.sIniPath, "Recent Files", "MRU1", l_sKept));
    Start();
    // The missing file is not dropped, it only loses its first place to one that can be opened.
    EXPECT_EQ(RecentItems(), (QStringList{"&1 " + QPath("kept.hak"), "&2 " + QPath("deleted.hak")}));
}

// A hand-edited settings file whose recent entry holds a carriage return inside it: no file
// name the settings could store again, so it is left out, and closing saves without a failure.
TEST_F(PakwrightOptions, ARecentEntryWithALineBreakInsideIsLeftOutAndTheSettingsStillSave)
{
    const std::string l_sKept = PutArchive("kept.hak");
    {
        // Written as raw bytes to get the lone carriage return into the file. The inner block
        // closes the stream, so the text is complete on disk before Start reads it.
        std::ofstream l_out(m_setup.sIniPath, std::ios::binary);
        l_out << "[Recent Files]\nMRU0=" << Path("odd") << "\r" << "name.hak\nMRU1=" << l_sKept << "\n";
    }
    Start();
    EXPECT_EQ(RecentItems(), (QStringList{"&1 " + QPath("kept.hak")}));
    m_pFrame.reset();
    EXPECT_TRUE(m_prompter.Texts().isEmpty()) << m_prompter.Texts().join(" | ").toStdString();
    // The entry left out leaves no gap: the kept file moves from MRU1 to MRU0.
    EXPECT_EQ(IniValue("Recent Files", "MRU0"), l_sKept);
}

TEST_F(PakwrightOptions, AMaximisedWindowKeepsItsLastNormalPlacement)
{
    // The first pair is spelled out because the element type of the list is deduced from it.
    for (const auto& [l_pKey, l_pValue] :
         {std::pair{"State", "2"}, {"Top", "40"}, {"Left", "50"}, {"Height", "600"}, {"Width", "700"}}) {
        ASSERT_TRUE(qdv::ini::WriteValue(m_setup.sIniPath, "Application", l_pKey, l_pValue));
    }
    auto& l_frame = Start();
    EXPECT_TRUE(l_frame.windowState() & Qt::WindowMaximized);
    // Closed while maximised, the window must store the normal placement it was given, not the
    // area it fills at that moment.
    m_pFrame.reset();
    EXPECT_EQ(IniValue("Application", "State"), "2");
    EXPECT_EQ(IniValue("Application", "Top"), "40");
    EXPECT_EQ(IniValue("Application", "Left"), "50");
    EXPECT_EQ(IniValue("Application", "Height"), "600");
    EXPECT_EQ(IniValue("Application", "Width"), "700");

    ASSERT_TRUE(qdv::ini::WriteValue(m_setup.sIniPath, "Application", "State", "0"));
    Start();
    // The same values now apply to a normal window. QPoint takes Left before Top and QSize takes
    // Width before Height.
    EXPECT_EQ(m_pFrame->pos(), QPoint(50, 40));
    EXPECT_EQ(m_pFrame->size(), QSize(700, 600));
}

}  // namespace
