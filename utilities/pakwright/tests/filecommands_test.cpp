/*
 * Drives the archive window's open, save, save as and close commands and checks the messages, the
 * window state and the bytes on disk. Answers for the prompter are set before the command that
 * asks, and the texts it collected are compared afterwards. Start puts the window in m_pFrame; the
 * loops over cases reset it and clear the prompter so that one case can't affect the next.
 * Archives are read back with Load, separately from the window's own copy.
 */
#include "pakwrightfixture.h"

#include "platform/ini.h"
#include "platform/registry.h"
#include "platform/safewrite.h"
#include "testsupport/scopedconfighome.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <filesystem>

#include <fcntl.h>

namespace {

using pakwright_test::PakwrightWindowTest;
namespace fs = std::filesystem;
using qdv::forms::Answer;

class PakwrightFileCommands : public PakwrightWindowTest {
protected:
    // Holds the whole-file write lock as another editor's open does.
    int HoldLock(const std::string& a_sPath)
    {
        // The lock lasts as long as this descriptor, so the caller keeps it open for the test and
        // closes it at the end.
        const int l_hFile = ::open(a_sPath.c_str(), O_RDWR);
        EXPECT_GE(l_hFile, 0);
        // Zero length reaches to the end of the file, and the process id must be 0 for this kind
        // of lock.
        struct flock l_lock {};
        l_lock.l_type = F_WRLCK;
        l_lock.l_whence = SEEK_SET;
        // The lock belongs to the open file description. An ordinary F_SETLK lock belongs to the
        // process and would not conflict with the window, which runs in this same process.
        EXPECT_EQ(::fcntl(l_hFile, F_OFD_SETLK, &l_lock), 0);
        return l_hFile;
    }
};

TEST_F(PakwrightFileCommands, ArchiveHeldByAnotherOpensReadOnlyAndSavesOnlyUnderAnotherName)
{
    const std::string l_sPath = PutArchive("held.hak");
    const std::string l_sBefore = Read(l_sPath);
    const int l_hLock = HoldLock(l_sPath);
    auto& l_frame = Start({QPath("held.hak")});
    ASSERT_EQ(m_prompter.Texts(), QStringList{QPath("held.hak") + " is already in use.  Opening in read only mode."});
    EXPECT_TRUE(l_frame.IsReadOnly());
    EXPECT_EQ(l_frame.windowTitle(), "Ambervale Vir Eri Dirudo - held.hak [RO]");
    EXPECT_EQ(l_frame.Archive()->GetCount(), 3);

    // Drops the notice from opening, so the count below covers the save alone.
    m_prompter.Clear();
    l_frame.TitleField()->setText("changed");
    l_frame.actSaveExecute();
    ASSERT_EQ(m_prompter.Texts().size(), 1);
    EXPECT_TRUE(m_prompter.Texts()[0].contains("read only")) << m_prompter.Texts()[0].toStdString();
    EXPECT_EQ(Read(l_sPath), l_sBefore);
    // A refused save must leave the mark set, or the edit could later be closed without a
    // question.
    EXPECT_TRUE(l_frame.IsModified());

    m_prompter.AnswerFiles({QPath("copy.hak")});
    l_frame.actSaveAsExecute();
    // Saving under a free name ends read-only mode, and from then on the plain Save goes to
    // copy.hak.
    EXPECT_FALSE(l_frame.IsReadOnly());
    EXPECT_EQ(l_frame.windowTitle(), "Ambervale Vir Eri Dirudo - copy.hak");
    EXPECT_EQ(Load(Path("copy.hak"))->GetCount(), 3);
    l_frame.TitleField()->setText("again");
    l_frame.actSaveExecute();
    EXPECT_FALSE(l_frame.IsModified());
    // The title is the first line of the description string: "again" and its line break make the
    // six characters compared.
    EXPECT_EQ(Load(Path("copy.hak"))->GetString(0)->GetText().substr(0, 6), "again\n");
    qdv::pakwright::TArchiveStream l_other;
    // True means the file is held by another open, here the window itself, which has to take up
    // the lock again after each save.
    EXPECT_TRUE(qdv::pakwright::OpenArchiveStream(Path("copy.hak"), l_other)) << "the saved file is locked again";
    EXPECT_EQ(Read(l_sPath), l_sBefore);
    ::close(l_hLock);
}

TEST_F(PakwrightFileCommands, SaveAsFollowsTheAllowedPairsOfTagAndExtension)
{
    struct Case {
        const char* pSource;  // empty: a new archive
        const char* pTarget;
        const char* pMessage;  // empty: saved
        const char* pTag;      // the tag written
    };
    // The tag comes from the archive's contents and the target's extension decides whether it may
    // change. HAK and ERF turn into each other, while MOD and SAV keep to their own extension. A
    // new archive becomes HAK or ERF. "as.HAK" shows that case doesn't matter.
    const Case l_cases[] = {
        {"", "new.hak", "", "HAK V1.0"},
        {"", "new.erf", "", "ERF V1.0"},
        {"", "new.sav", "Please save new files with '.HAK' as the extension.", ""},
        {"", "new.mod", "Please save new files with '.HAK' as the extension.", ""},
        {"MOD ", "as.hak", "Cannot save MOD V1.0 as .HAK", ""},
        {"MOD ", "as.mod", "", "MOD V1.0"},
        {"SAV ", "as.sav", "", "SAV V1.0"},
        {"SAV ", "as.erf", "Cannot save SAV V1.0 as .ERF", ""},
        {"HAK ", "as.erf", "", "ERF V1.0"},
        {"ERF ", "as.HAK", "", "HAK V1.0"},
        // A named archive then saves to its own file, asking nothing more.
        {"HAK ", "as.txt", "Unsupported file type.", ""},
        {"HAK ", "seventeen_chars_x.hak", "File name must be 16 characters or less.", ""},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(std::string(l_case.pSource) + " -> " + l_case.pTarget);
        const std::string l_sSource = l_case.pSource;
        if (l_sSource.empty()) {
            Start();
        } else {
            // The extension "x" says nothing about the type, so the window has to go by the tag in
            // the file.
            PutArchive("source.x", l_sSource);
            Start({QPath("source.x")});
        }
        m_prompter.Clear();
        m_prompter.AnswerFiles({QPath(l_case.pTarget)});
        m_pFrame->actSaveAsExecute();
        // A refused save has to stop before it creates the target; a saved one must raise no
        // message at all.
        if (*l_case.pMessage != '\0') {
            EXPECT_EQ(m_prompter.Texts(), QStringList{l_case.pMessage});
            EXPECT_FALSE(fs::exists(Path(l_case.pTarget)));
        } else {
            EXPECT_TRUE(m_prompter.Texts().isEmpty()) << m_prompter.Texts().join("|").toStdString();
            EXPECT_EQ(Load(Path(l_case.pTarget))->GetTypeTag(), l_case.pTag);
            EXPECT_EQ(m_pFrame->CurrentFileName(), Path(l_case.pTarget));
        }
        // The window goes before its file does, which also ends its hold on source.x before the
        // next case writes that file again.
        m_pFrame.reset();
        m_prompter.Clear();
        fs::remove(Path(l_case.pTarget));
    }
}

TEST_F(PakwrightFileCommands, HakSavedAsErfAndBackChangesItsTagAndOnlyHakStoresTheFields)
{
    PutArchive("pak.hak");
    auto& l_frame = Start({QPath("pak.hak")});
    // The typed title has to outlive the ERF save, which doesn't store it, and still be there for
    // the HAK save that follows.
    l_frame.TitleField()->setText("typed");
    m_prompter.AnswerFiles({QPath("pak.erf")});
    l_frame.actSaveAsExecute();
    auto l_pErf = Load(Path("pak.erf"));
    EXPECT_EQ(l_pErf->GetTypeTag(), "ERF V1.0");
    EXPECT_EQ(l_pErf->GetStringCount(), 0) << "an ERF archive keeps the strings it was read with";

    m_prompter.AnswerFiles({QPath("back.hak")});
    l_frame.actSaveAsExecute();
    auto l_pHak = Load(Path("back.hak"));
    EXPECT_EQ(l_pHak->GetTypeTag(), "HAK V1.0");
    ASSERT_EQ(l_pHak->GetStringCount(), 1);
    EXPECT_EQ(l_pHak->GetString(0)->GetText(), "typed\nhttp://\n");
}

TEST_F(PakwrightFileCommands, LongFileNameDisablesSaveUntilSaveAs)
{
    // The name without its extension has 17 characters, one over the limit. The archive still
    // opens; just Save is blocked, until a shorter name is chosen.
    PutArchive("seventeen_chars_x.hak");
    auto& l_frame = Start({QPath("seventeen_chars_x.hak")});
    EXPECT_EQ(m_prompter.Texts(),
              QStringList{"File name is longer than 16 characters. Save is disabled. Use Save As instead."});
    EXPECT_FALSE(l_frame.Action("actSave")->isEnabled());
    m_prompter.AnswerFiles({QPath("short.hak")});
    l_frame.actSaveAsExecute();
    EXPECT_TRUE(l_frame.Action("actSave")->isEnabled());
    EXPECT_EQ(Load(Path("short.hak"))->GetCount(), 3);
}

TEST_F(PakwrightFileCommands, FailedWriteKeepsTheOldFileAndTheModifiedMark)
{
    const std::string l_sPath = PutArchive("keep.hak");
    const std::string l_sBefore = Read(l_sPath);
    auto& l_frame = Start({QPath("keep.hak")});
    l_frame.TitleField()->setText("lost");
    {
        // Makes writes fail until the block ends, so the second save below goes through the normal
        // path.
        qdv::safewrite::ScopedFailure l_failure(qdv::safewrite::FailurePoint::kWrite, 100);
        l_frame.actSaveExecute();
    }
    EXPECT_EQ(m_prompter.Texts(), QStringList{"Unable to write data to " + QPath("keep.hak") + "."});
    // The old file must stay whole through a failed write, so new bytes may not go straight over
    // it.
    EXPECT_EQ(Read(l_sPath), l_sBefore);
    EXPECT_TRUE(l_frame.IsModified());
    // Saving again works without reopening, so the failure must leave the window with a usable
    // archive and file.
    l_frame.actSaveExecute();
    EXPECT_FALSE(l_frame.IsModified());
    EXPECT_NE(Read(l_sPath), l_sBefore);
}

TEST_F(PakwrightFileCommands, ForeignOrDamagedArchivesOpenNothingAndSayWhy)
{
    qdv::test::ErfWriter l_writer("HAK ", "V1.0");
    l_writer.Add("armour", 2025, "armour bytes");
    const std::string l_sGood = l_writer.Build();
    // Answers a copy of the good archive with four bytes replaced, lowest byte first: 0x00100000
    // is written as 00 00 10 00. l_sGood stays unchanged for the next case.
    auto Patched = [&](size_t a_nOffset, uint32_t a_nValue) {
        std::string l_sBytes = l_sGood;
        for (int i = 0; i < 4; ++i) {
            l_sBytes[a_nOffset + size_t(i)] = static_cast<char>((a_nValue >> (8 * i)) & 0xFF);
        }
        return l_sBytes;
    };
    struct Case {
        const char* pName;
        std::string bytes;
        const char* pMessagePart;
    };
    // Well formed apart from its version, so it is turned away as a foreign type and not as a
    // damaged file.
    qdv::test::ErfWriter l_newer("MOD ", "V1.1");
    l_newer.Add("module", 2014, "ifo");
    qdv::test::ErfWriter l_described("HAK ", "V1.0");
    l_described.AddDescription(0, "text");
    l_described.Add("a", 10, "x");
    const std::string l_sDescribed = l_described.Build();
    std::string l_sLongText = l_sDescribed;
    // The size was 4 for "text". With 127 in its low byte the string claims to run far past its
    // four characters.
    l_sLongText[164] = '\x7F';  // the string's text size
    // In data.hak the patch counts back from the end: 12 bytes for "armour bytes", then 4 for the
    // size field before them. The resource then claims far more data than the file holds. The
    // first 100 bytes in short.hak don't make up a whole header.
    const Case l_cases[] = {
        {"newer.mod", l_newer.Build(), "Invalid file type."},
        {"count.hak", Patched(16, 0x40000000), "is damaged: "},
        {"keys.hak", Patched(24, 0x00100000), "key list"},
        {"data.hak", Patched(l_sGood.size() - 12 - 4, 0x7FFFFFFF), "data of resource 0"},
        {"text.hak", l_sLongText, "description string 0"},
        {"short.hak", l_sGood.substr(0, 100), "header"},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.pName);
        Put(l_case.pName, l_case.bytes);
        auto& l_frame = Start({QPath(l_case.pName)});
        ASSERT_EQ(m_prompter.Texts().size(), 1);
        EXPECT_TRUE(m_prompter.Texts()[0].contains(l_case.pMessagePart)) << m_prompter.Texts()[0].toStdString();
        // The window itself stays up, but with no archive and no file name, so nothing of the bad
        // file can be saved later.
        EXPECT_EQ(l_frame.Archive(), nullptr);
        EXPECT_EQ(l_frame.StatusText(), "No File...");
        EXPECT_TRUE(l_frame.CurrentFileName().empty());
        m_pFrame.reset();
        m_prompter.Clear();
    }
}

TEST_F(PakwrightFileCommands, OpeningAMissingPathCreatesNothing)
{
    auto& l_frame = Start({QPath("absent.hak")});
    EXPECT_EQ(m_prompter.Texts(), QStringList{"Cannot find " + QPath("absent.hak") + "."});
    // OpenArchiveStream creates a missing file, so the path has to be checked before a stream is
    // opened on it.
    EXPECT_FALSE(fs::exists(Path("absent.hak")));
    EXPECT_EQ(l_frame.Archive(), nullptr);
}

TEST_F(PakwrightFileCommands, CloseOfAModifiedArchiveAsksAndCancelKeepsIt)
{
    PutArchive("ask.hak");
    auto& l_frame = Start({QPath("ask.hak")});
    l_frame.TitleField()->setText("edited");
    // Cancel keeps both the archive and the window; CloseAnswer is how a caller learns that
    // closing was refused.
    m_prompter.Answer(Answer::kCancel);
    l_frame.actCloseExecute();
    EXPECT_EQ(m_prompter.Texts(), QStringList{"Do you wish to save before closing?"});
    EXPECT_FALSE(l_frame.CloseAnswer());
    EXPECT_NE(l_frame.Archive(), nullptr);

    // Yes saves first and closes after, and the edit is then found in the file.
    m_prompter.Answer(Answer::kYes);
    l_frame.actCloseExecute();
    EXPECT_TRUE(l_frame.CloseAnswer());
    EXPECT_EQ(l_frame.Archive(), nullptr);
    EXPECT_EQ(Load(Path("ask.hak"))->GetString(0)->GetText().substr(0, 7), "edited\n");
}

TEST_F(PakwrightFileCommands, SaveAsStartsInTheFolderOfTheFileOrElseInTheInstallation)
{
    // Points the settings at the test's folder, so the user's own are neither read nor changed. It
    // must stand before the first use of the registry file.
    qdv::test::ScopedConfigHome l_home(Path("config"));
    const std::string l_sKey = "SOFTWARE\\Ambervale\\QDV\\Quarrydeep";
    fs::create_directories(Path("config/qdv"));
    fs::create_directories(Path("game"));
    ASSERT_TRUE(qdv::ini::WriteValue(qdv::registry::FilePath(), l_sKey, "Location", Path("game")));
    auto& l_frame = Start();
    // An empty list stands for a cancelled dialog: nothing is saved and the archive stays unnamed
    // for the next round.
    m_prompter.AnswerFiles({});
    l_frame.actSaveAsExecute();
    // Once this folder exists it is preferred to the installation folder itself, so the second
    // prompt starts there.
    fs::create_directories(Path("game/hak"));
    m_prompter.AnswerFiles({QPath("named.hak")});
    l_frame.actSaveAsExecute();
    m_prompter.AnswerFiles({});
    l_frame.actSaveAsExecute();
    ASSERT_EQ(m_prompter.Prompts().size(), 3U);
    EXPECT_EQ(m_prompter.Prompts()[0].request.sFolder, QPath("game"));
    EXPECT_EQ(m_prompter.Prompts()[1].request.sFolder, QPath("game/hak"));
    // named.hak was saved directly in m_folder, and the folder of a named file goes before the
    // installation.
    EXPECT_EQ(m_prompter.Prompts()[2].request.sFolder, QString::fromStdString(m_folder.string()));
    EXPECT_EQ(m_prompter.Prompts()[0].request.filters, QStringList{"Quarrydeep Vigil Hakfile (*.hak)"});
}

TEST_F(PakwrightFileCommands, SavingMoreResourcesThanTheGameReachesWarnsAndStillWrites)
{
    auto& l_frame = Start();
    // The <= makes one resource more than the limit, the smallest number that must warn. Each gets
    // its own name, r0, r1 and so on.
    for (int i = 0; i <= qdv::pakwright::kGameResourceLimit; ++i) {
        auto l_pKey = std::make_unique<TERFKey>();
        l_pKey->SetName("r" + std::to_string(i));
        l_pKey->m_nType = 10;
        auto l_pResource = std::make_unique<TERFResource>();
        l_pResource->SetData({uint8_t(i)});
        l_frame.Archive()->AddResource(std::move(l_pKey), std::move(l_pResource));
    }
    m_prompter.AnswerFiles({QPath("many.hak")});
    l_frame.actSaveAsExecute();
    ASSERT_EQ(m_prompter.Texts().size(), 1);
    EXPECT_TRUE(m_prompter.Texts()[0].contains("16,384")) << m_prompter.Texts()[0].toStdString();
    // The warning doesn't cut anything off: the file holds the resource beyond the limit as well.
    EXPECT_EQ(Load(Path("many.hak"))->GetCount(), qdv::pakwright::kGameResourceLimit + 1);
}

}  // namespace
