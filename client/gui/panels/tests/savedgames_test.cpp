// The saved-game list over a temporary "SAVES:", the load and save panels with the requests they
// send, the save-name rules and the in-game menu's load and save.
#include <gtest/gtest.h>
#include <utime.h>

#include <ctime>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "client/qdcplayer.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientpanels/panelloadgame.h"
#include "clientpanels/paneloptionsmain.h"
#include "clientpanels/panelsavegame.h"
#include "clientpanels/savedgamelist.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "gamerules/qdgameobjectarray.h"
#include "guitoolkit/guiman.h"
#include "net/qdmessagemajors.h"
#include "optionsfixture.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tlktable.h"
#include "testsupport/hostrun.h"
#include "testsupport/recordingmessage.h"
#include "testsupport/tlkwriter.h"

namespace savedgames_test {

// The saves are dated by offsets from this fixed time, so their order does not depend on how fast
// the test writes them.
constexpr time_t kBase = 1700000000;

// One recorded save request, with its fields in the order they are read from the message. An empty
// folder means that no existing save is replaced.
struct SaveRequest {
    uint32_t slot = 0;
    std::string name;
    std::string module;
    std::string folder;
};

// The slot is signed because a folder without a number is sent as -1. The flag starts at -1, a
// value no bool read from the message can give.
struct LoadRequest {
    int32_t slot = 0;
    std::string name;
    std::string module;
    int32_t flag = -1;
};

// Adds three things to the options fixture: a message object that records requests, a talk table
// holding the few texts needed, and an empty saves folder. The tests work on real folders and read
// back what a panel would have sent.
class SavedGamesTest : public options_test::OptionsClientTest {
protected:
    void SetUp() override
    {
        OptionsClientTest::SetUp();
        m_pMessage = std::make_unique<qdv::test::RecordingClientMessage>(GetQDClientApp());
        In().m_pClientMessage = m_pMessage.get();
        // The table has to be written before it is opened below. Its texts are those the prompts
        // and chapter titles ask for by number.
        ASSERT_TRUE(m_install.WriteFile("dialog.tlk", qdv::test::BuildNumberedTalkTable(
                                                          110000, {{68485, "Delete?"},
                                                                   {68484, "Overwrite?"},
                                                                   {8216, "Load?"},
                                                                   {68691, "The First Chapter"},
                                                                   {68694, "Between Two and Three"}})));
        ASSERT_EQ(m_talk.OpenMainTable("HD0:dialog"), 1);
        g_pTlkTable = &m_talk;
        // The folder exists from the start but is empty, so a scan without saves meets an empty
        // folder and not a missing one.
        ASSERT_TRUE(m_install.MakeDir("saves"));
    }
    // The panels are closed first, with the cancel result 2, while the talk table and the message
    // object they may use are still in place. The base fixture is torn down last.
    void TearDown() override
    {
        GetQDClientApp()->CloseLoadGamePanel(2);
        GetQDClientApp()->CloseSaveGamePanel(2);
        // The interlude name is kept outside the fixture and would carry over into the next test.
        saved_games::SetInterludeModuleName(CTavString());
        g_pTlkTable = nullptr;
        // The application lets go of the message object before it is destroyed.
        In().m_pClientMessage = nullptr;
        m_pMessage.reset();
        OptionsClientTest::TearDown();
    }
    // A file below the saves folder, written at the given time.
    void Write(const std::string& a_sRelative, time_t a_nTime, const std::string& a_bytes = "x")
    {
        ASSERT_TRUE(m_install.WriteFile("saves/" + a_sRelative, a_bytes));
        // Sets both the access and the modification time. This has to follow the write, which
        // would stamp the file with the present time.
        utimbuf l_times{a_nTime, a_nTime};
        ASSERT_EQ(::utime(m_install.Path("saves/" + a_sRelative).c_str(), &l_times), 0);
    }
    // A saved game: its folder with one archive.
    void Save(const std::string& a_sFolder, time_t a_nTime, const std::string& a_sModule = "demo")
    {
        // The archive is named after its module, giving for example "000004 - Camp/demo.sav". A
        // second call with the same folder and another module puts two archives into it.
        Write(a_sFolder + "/" + a_sModule + ".sav", a_nTime);
    }
    // Works for files below the saves folder too, and an empty name asks for the saves folder
    // itself.
    bool FolderExists(const std::string& a_sFolder) { return m_install.Exists("saves/" + a_sFolder); }
    // Gives the folder names in the list's present order, so one comparison checks both the
    // content and the sorting.
    static std::vector<std::string> Folders(const CSavedGameList& a_list)
    {
        std::vector<std::string> l_names;
        for (int32_t p = 0; p < a_list.GetCount(); ++p) {
            l_names.emplace_back(a_list.GetFolderName(p).CStr());
        }
        return l_names;
    }
    // Gives the names as the rows show them, without the slot number: "000001 - A" appears as "A".
    static std::vector<std::string> RowNames(const CPanelSavedGames& a_panel)
    {
        std::vector<std::string> l_names;
        for (int32_t p = 0; p < a_panel.m_saveList.GetItemCount(); ++p) {
            l_names.emplace_back(a_panel.GetRow(p)->GetSaveName().CStr());
        }
        return l_names;
    }
    // a_bInGame is 1 for a load from a running game, which asks first, and 0 for the front end,
    // which goes through a connection.
    CPanelLoadGame* OpenLoad(int32_t a_bInGame)
    {
        return static_cast<CPanelLoadGame*>(GetQDClientApp()->ShowLoadGamePanel(a_bInGame));
    }
    CPanelSaveGame* OpenSave() { return static_cast<CPanelSaveGame*>(GetQDClientApp()->ShowSaveGamePanel()); }
    static void Select(CPanelSavedGames& r_panel, int32_t a_nPosition)
    {
        r_panel.m_saveList.m_tabs.Select(a_nPosition);
        r_panel.ShowSaveInfo(a_nPosition);
    }
    // Decodes the save requests recorded so far. The reads must follow the order of the message:
    // the slot, then the name, the module and the folder.
    std::vector<SaveRequest> Saves()
    {
        std::vector<SaveRequest> l_list;
        for (const qdv::test::RecordedMessage& r_sent : m_pMessage->Sent(QD_MAJOR_MODULE, 4)) {
            qdv::test::RecordedMessageReader l_reader(r_sent);
            SaveRequest l_request;
            l_request.slot = l_reader.ReadDword();
            l_request.name = l_reader.ReadString().CStr();
            l_request.module = l_reader.ReadString().CStr();
            l_request.folder = l_reader.ReadString().CStr();
            l_list.push_back(l_request);
        }
        return l_list;
    }
    std::vector<LoadRequest> Loads()
    {
        std::vector<LoadRequest> l_list;
        for (const qdv::test::RecordedMessage& r_sent : m_pMessage->Sent(QD_MAJOR_MODULE, 5)) {
            qdv::test::RecordedMessageReader l_reader(r_sent);
            LoadRequest l_request;
            // The slot is read as an unsigned dword. The cast brings 0xFFFFFFFF back to -1 for a
            // folder without a number.
            l_request.slot = static_cast<int32_t>(l_reader.ReadDword());
            l_request.name = l_reader.ReadString().CStr();
            l_request.module = l_reader.ReadString().CStr();
            l_request.flag = l_reader.ReadBool();
            l_list.push_back(l_request);
        }
        return l_list;
    }
    // The name popup of the save panel: typed text, then Save.
    static void TypeName(CPanelSaveGame& r_panel, const char* a_pText)
    {
        // The popup appears after Confirm(), or after the overwrite prompt is accepted, so a
        // caller must have gone that far. A refused name leaves it open.
        ASSERT_NE(r_panel.GetNamePopup(), nullptr);
        r_panel.GetNamePopup()->m_nameEdit.SetText(CTavString(a_pText));
        r_panel.GetNamePopup()->Accept();
    }

    std::unique_ptr<qdv::test::RecordingClientMessage> m_pMessage;
    // The global table pointer refers to this member, so TearDown clears the pointer before the
    // member is destroyed.
    CTlkTable m_talk;
};

// ---- the list ----

TEST_F(SavedGamesTest, TheScanListsSavesNewestFirstUnderTheQuickSaveAndLeavesEverythingOnDisk)
{
    CSavedGameList l_list;
    l_list.Scan();
    EXPECT_EQ(l_list.GetCount(), 0) << "an empty saves folder";

    // The saves are written in neither time nor slot order, so the expected order can come only
    // from the sort. The quick save is older than most and still has to come first.
    Save("000003 - Older", kBase);
    Save("000000 - Quick", kBase + 10);
    Save("000007 - Newest", kBase + 100);
    // Two saves with the same time check that a tie has a fixed order, A before B.
    Save("000005 - Same A", kBase + 50);
    Save("000006 - Same B", kBase + 50);
    Save("Old game", kBase + 20);
    // Newer than the listed saves but without an archive. Had it been listed, it would stand right
    // under the quick save.
    Write("000004 - Unfinished/savenfo.txt", kBase + 200);
    // Two archives in one folder leave open which module the save belongs to, and the folder is
    // not listed.
    Save("000008 - Two", kBase + 300, "first");
    Save("000008 - Two", kBase + 300, "second");
    // Names beginning with ".saving-" or "~" are kept out of the list although these two are the
    // newest and have an archive each.
    Save(".saving-000009 - Next", kBase + 400);
    Save("~000002 - Replaced", kBase + 400);

    l_list.Scan();
    // The order is expected after Sort(), which runs as a separate step on what Scan() found.
    l_list.Sort();
    EXPECT_EQ(Folders(l_list), (std::vector<std::string>{"000000 - Quick", "000007 - Newest", "000005 - Same A",
                                                          "000006 - Same B", "Old game", "000003 - Older"}));
    EXPECT_TRUE(FolderExists("000004 - Unfinished")) << "a folder without an archive is only left out";
    EXPECT_TRUE(FolderExists("000004 - Unfinished/savenfo.txt"));
    EXPECT_TRUE(FolderExists("000008 - Two/first.sav"));
    // Position 0 is the quick save after sorting, and the file kept for it is the archive.
    EXPECT_STREQ(l_list.GetFile(0).m_sFileName.CStr(), "demo.sav");
    EXPECT_STREQ(l_list.GetFolderName(99).CStr(), "") << "outside the list";
}

// The number before the dash becomes the row's value and the rest its name: "000012 - Night camp"
// gives 12 and "Night camp". Without such a prefix the value is -1, which does not affect the
// highest slot.
TEST_F(SavedGamesTest, RowsTakeTheSlotBeforeTheDashOrMinusOneWithTheWholeName)
{
    Save("000012 - Night camp", kBase + 5);
    Save("Old game", kBase);
    CPanelLoadGame* l_pPanel = OpenLoad(1);
    ASSERT_EQ(l_pPanel->m_saveList.GetItemCount(), 2);
    EXPECT_EQ(l_pPanel->m_saveList.GetValue(0), 12);
    EXPECT_STREQ(l_pPanel->GetRow(0)->GetSaveName().CStr(), "Night camp");
    EXPECT_EQ(l_pPanel->m_saveList.GetValue(1), -1);
    EXPECT_STREQ(l_pPanel->GetRow(1)->GetSaveName().CStr(), "Old game");
    EXPECT_EQ(l_pPanel->GetHighestSlot(), 12);
    EXPECT_STREQ(l_pPanel->GetRow(0)->GetModuleText().CStr(), "demo");

    // The expected text is built with the local time zone, as the row's is, so the test does not
    // depend on where it runs. tm_mon counts from 0 and tm_year from 1900, hence the two
    // additions.
    tm l_local{};
    const time_t l_nTime = kBase + 5;
    localtime_r(&l_nTime, &l_local);
    char l_aExpected[64];
    std::snprintf(l_aExpected, sizeof(l_aExpected), "%02d:%02d %02d/%02d/%d", l_local.tm_hour, l_local.tm_min,
                  l_local.tm_mon + 1, l_local.tm_mday, l_local.tm_year + 1900);
    EXPECT_STREQ(l_pPanel->GetRow(0)->GetTimeText().CStr(), l_aExpected);
}

// The expected number is signed, so that -1 can stand for a module that is no chapter.
struct ChapterCase {
    const char* name;
    const char* module;
    int64_t strref;
};

void PrintTo(const ChapterCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

// The lookup gives a text number and needs no talk table, so there is no client or installation
// behind these cases.
class ChapterTitles : public ::testing::TestWithParam<ChapterCase> {};

TEST_P(ChapterTitles, MatchWithoutRegardToCase)
{
    // Set for every case, so the others also run with an interlude configured. It is emptied again
    // below because it outlives the test.
    saved_games::SetInterludeModuleName(CTavString("Port and Lake"));
    EXPECT_EQ(saved_games::ChapterStrRef(CTavString(GetParam().module)), GetParam().strref);
    saved_games::SetInterludeModuleName(CTavString());
}

// The whole name has to match: "chapter one finale" has a number of its own, 68693, and is not
// taken for "Chapter One" with 68691. "Chapter Five" finds nothing although it begins like the
// others.
INSTANTIATE_TEST_SUITE_P(
    Table, ChapterTitles,
    ::testing::Values(ChapterCase{"Exact", "Chapter One", 68691}, ChapterCase{"LowerCase", "chapter one finale", 68693},
                      ChapterCase{"UpperCase", "XP1-INTERLUDE", 9037}, ChapterCase{"Numbered", "Chapter 3", 100779},
                      ChapterCase{"ConfiguredInterlude", "port AND lake", 68694},
                      ChapterCase{"NoChapter", "Chapter Five", -1}, ChapterCase{"Empty", "", -1}),
    [](const ::testing::TestParamInfo<ChapterCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(SavedGamesTest, AChapterModuleShowsItsTitleAndAnyOtherItsName)
{
    // Goes through the lookup to text 68691 of the table written in SetUp.
    EXPECT_STREQ(saved_games::ChapterTitle(CTavString("CHAPTER ONE")).CStr(), "The First Chapter");
    EXPECT_STREQ(saved_games::ChapterTitle(CTavString("demo")).CStr(), "demo");
    EXPECT_STREQ(saved_games::ChapterTitle(CTavString("Port and Lake")).CStr(), "Port and Lake")
        << "no interlude module configured";
    // The archive's extension is removed without regard to case, and the blank inside the name
    // stays.
    EXPECT_STREQ(saved_games::ModuleOfArchive(CTavString("Chapter One.SAV")).CStr(), "Chapter One");
}

TEST_F(SavedGamesTest, TheInformationBoxReadsTheSavesOwnFiles)
{
    // Ten seconds newer than the other save, so it is row 0 and is shown as soon as the panel
    // opens.
    Save("000002 - Full", kBase + 10);
    Write("000002 - Full/Portrait.tga", kBase, "portrait");
    Write("000002 - Full/Screen.tga", kBase, "screen");
    Write("000002 - Full/savenfo.txt", kBase, "The old mill");
    qdv::test::TestCharacter l_character;
    l_character.firstName = "Ada";
    const std::vector<uint8_t> l_bic = qdv::test::CharacterFileBytes(l_character);
    // The character file is binary. Building the string from a range keeps zero bytes, where a C
    // string would end at the first one.
    Write("000002 - Full/Player.bic", kBase, std::string(l_bic.begin(), l_bic.end()));
    Save("000003 - Bare", kBase);
    // Exists under the right name but cannot be read as a character, so the labels have to stay
    // empty instead of showing the previous save's values.
    Write("000003 - Bare/Player.bic", kBase, "not a character file");

    CPanelLoadGame* l_pPanel = OpenLoad(1);
    ASSERT_EQ(l_pPanel->m_saveList.GetItemCount(), 2);
    // Row 0 is shown when the panel opens.
    EXPECT_STREQ(l_pPanel->GetCurrentSaveFolder().CStr(), "SAVES:000002 - Full\\");
    // The textures are named without their extension, and the folder path above says where to find
    // them.
    EXPECT_STREQ(l_pPanel->GetPortraitTexture().CStr(), "Portrait");
    EXPECT_STREQ(l_pPanel->GetScreenTexture().CStr(), "Screen");
    EXPECT_STREQ(l_pPanel->m_areaLabel.m_text.GetAllText().CStr(), "The old mill");
    EXPECT_NE(std::string(l_pPanel->m_nameLabel.m_text.GetAllText().CStr()).find("Ada"), std::string::npos);
    // The character has one class, so the first label holds its level in brackets and the second
    // stays empty.
    EXPECT_NE(std::string(l_pPanel->m_aClassLabels[0].m_text.GetAllText().CStr()).find("(1)"), std::string::npos);
    EXPECT_STREQ(l_pPanel->m_aClassLabels[1].m_text.GetAllText().CStr(), "");

    // Moving from the full save to the bare one shows whether each part is reset and nothing of
    // the first is left over.
    Select(*l_pPanel, 1);
    EXPECT_STREQ(l_pPanel->GetCurrentSaveFolder().CStr(), "SAVES:000003 - Bare\\");
    EXPECT_STREQ(l_pPanel->GetScreenTexture().CStr(), "gui_saveproxy") << "no screenshot";
    EXPECT_STREQ(l_pPanel->m_areaLabel.m_text.GetAllText().CStr(), "");
    EXPECT_STREQ(l_pPanel->m_nameLabel.m_text.GetAllText().CStr(), "") << "a file that is no character";
    EXPECT_STREQ(l_pPanel->m_moduleLabel.m_text.GetAllText().CStr(), "demo");
}

TEST_F(SavedGamesTest, DeleteRemovesExactlyOneFolderAndSelectsTheRowInItsPlace)
{
    Save("000001 - A", kBase + 30);
    Save("000002 - B", kBase + 20);
    Save("000003 - C", kBase + 10);
    // A second file in the last folder, so deleting that save has to remove more than its archive.
    Write("000003 - C/savenfo.txt", kBase);
    CPanelLoadGame* l_pPanel = OpenLoad(1);
    ASSERT_EQ(RowNames(*l_pPanel), (std::vector<std::string>{"A", "B", "C"}));

    // Cancel keeps everything.
    Select(*l_pPanel, 1);
    // The prompt takes the panel's place: the panel is hidden while it is open and shown again
    // when it is answered with cancel.
    l_pPanel->OpenDeletePrompt();
    ASSERT_NE(l_pPanel->GetPrompt(), nullptr);
    EXPECT_NE(l_pPanel->m_nOpenState & CPanel::kHidden, 0u);
    l_pPanel->GetPrompt()->CloseOnTopWithCancel();
    EXPECT_EQ(l_pPanel->m_nOpenState & CPanel::kHidden, 0u);
    EXPECT_TRUE(FolderExists("000002 - B"));

    // The middle row: the one after it takes its place.
    l_pPanel->OpenDeletePrompt();
    l_pPanel->GetPrompt()->CloseOnTopWithOk();
    EXPECT_FALSE(FolderExists("000002 - B"));
    EXPECT_TRUE(FolderExists("000001 - A"));
    // Both the folder on disk and the row must be gone. Position 1 stays selected and now holds C.
    EXPECT_EQ(RowNames(*l_pPanel), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(l_pPanel->GetSelection(), 1);
    // Rows and model are matched by position. If the model kept the deleted entry, the next delete
    // would hit the wrong folder.
    EXPECT_STREQ(l_pPanel->m_model.GetFolderName(1).CStr(), "000003 - C") << "the model follows the rows";

    // The last row, with files of its own: the new last one is selected.
    l_pPanel->DeleteSelected();
    EXPECT_FALSE(FolderExists("000003 - C"));
    // Position 1 no longer exists after the last row goes, so the selection moves back to 0 and
    // the shown folder follows it.
    EXPECT_EQ(l_pPanel->GetSelection(), 0);
    EXPECT_STREQ(l_pPanel->GetCurrentSaveFolder().CStr(), "SAVES:000001 - A\\");

    // The only row: nothing is selected.
    l_pPanel->DeleteSelected();
    EXPECT_FALSE(FolderExists("000001 - A"));
    EXPECT_EQ(l_pPanel->m_saveList.GetItemCount(), 0);
    EXPECT_EQ(l_pPanel->GetSelection(), -1);
    EXPECT_TRUE(FolderExists("")) << "the saves folder itself stays";
}

// An empty name or a dot would mean the saves folder itself, two dots its parent, and a separator
// of either kind would lead elsewhere. The names with ".saving-" and "~" in front are refused as
// well.
TEST_F(SavedGamesTest, OnlyAPlainFolderNameDirectlyBelowTheSavesFolderIsDeleted)
{
    for (const char* l_pName : {"", ".", "..", "../saves", "a/b", "a\\b", ".saving-000001 - x", "~000001 - x"}) {
        EXPECT_FALSE(saved_games::IsDeletableSaveFolder(CTavString(l_pName))) << l_pName;
    }
    // Two dots inside a longer name are harmless, since the name as a whole is not "..".
    EXPECT_TRUE(saved_games::IsDeletableSaveFolder(CTavString("000001 - x..y")));
}

// ---- the save panel ----

struct SlotCase {
    const char* name;
    std::vector<const char*> folders;
    int32_t newSlot;
};

void PrintTo(const SlotCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class NewSaveSlots : public SavedGamesTest, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(NewSaveSlots, LieAboveTheHighestListedSlot)
{
    time_t l_nTime = kBase;
    // Each folder is one second newer than the one before, so the order of the rows is settled.
    for (const char* l_pFolder : GetParam().folders) {
        Save(l_pFolder, l_nTime++);
    }
    CPanelSaveGame* l_pPanel = OpenSave();
    ASSERT_GE(l_pPanel->m_saveList.GetItemCount(), 1);
    // Row 0 of the save panel is the row for a new save, selected at the start. Its value is the
    // slot the save would get.
    EXPECT_STREQ(l_pPanel->GetRow(0)->GetSaveName().CStr(), "EmptySlot");
    EXPECT_EQ(l_pPanel->m_saveList.GetValue(0), GetParam().newSlot);
    EXPECT_EQ(l_pPanel->GetSelection(), 0);
    EXPECT_STREQ(l_pPanel->GetScreenTexture().CStr(), "gui_saveproxy");
    // The new-save row has an entry in the model too. Without it a row's position would point at
    // its neighbour's folder.
    EXPECT_EQ(l_pPanel->m_model.GetCount(), l_pPanel->m_saveList.GetItemCount()) << "rows and model stay aligned";
}

// A new slot is one above the highest listed and at least 2: 7 gives 8, while slot 0 alone, or no
// number at all, gives 2. One above 2147483647 does not fit into 32 signed bits, so that case
// falls back to 2 instead of overflowing.
INSTANTIATE_TEST_SUITE_P(
    Table, NewSaveSlots,
    ::testing::Values(SlotCase{"NoSaves", {}, 2},
                      SlotCase{"QuickAutoAndSeven", {"000000 - Quick", "000001 - Auto", "000007 - Seven"}, 8},
                      SlotCase{"OnlyTheQuickSave", {"000000 - Quick"}, 2}, SlotCase{"NoSlotNumber", {"Old game"}, 2},
                      SlotCase{"HighestSlotPossible", {"2147483647 - Top"}, 2}),
    [](const ::testing::TestParamInfo<SlotCase>& a_info) { return std::string(a_info.param.name); });

struct NameCase {
    const char* name;
    const char* typed;
    // The name after trimming, which is what would be sent.
    const char* accepted;  // "" when refused
};

void PrintTo(const NameCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class SaveNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(SaveNames, TakeOnlyWhatTheServerTakesAsAFolderName)
{
    EXPECT_STREQ(saved_games::AcceptedSaveName(CTavString(GetParam().typed)).CStr(), GetParam().accepted);
}

// 26 characters pass, and 27 are refused rather than cut. Leading dots and blanks and trailing
// blanks are taken off first, so " ..name " becomes "name" and ". . ." leaves nothing. Separators,
// wildcards, quotes and control characters refuse the whole name, but dots inside it and brackets
// are allowed.
INSTANTIATE_TEST_SUITE_P(
    Table, SaveNames,
    ::testing::Values(NameCase{"TwentySix", "abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrstuvwxyz"},
                      NameCase{"TwentySeven", "abcdefghijklmnopqrstuvwxyz1", ""},
                      NameCase{"LeadingDotsAndBlanks", " ..name ", "name"}, NameCase{"OnlyDotsAndBlanks", ". . .", ""},
                      NameCase{"Empty", "", ""}, NameCase{"Slash", "a/b", ""}, NameCase{"Backslash", "a\\b", ""},
                      NameCase{"Colon", "a:b", ""}, NameCase{"Bar", "a|b", ""}, NameCase{"Star", "a*b", ""},
                      NameCase{"Quote", "a\"b", ""}, NameCase{"Tab", "a\tb", ""},
                      NameCase{"InnerDots", "x..y", "x..y"}, NameCase{"Brackets", "[camp] (2)", "[camp] (2)"}),
    [](const ::testing::TestParamInfo<NameCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(SavedGamesTest, ANewSaveAsksForANameAndSendsItWithTheNewSlot)
{
    // Slot 4 is the highest listed, so the request below must carry slot 5.
    Save("000004 - Camp", kBase);
    CPanelSaveGame* l_pPanel = OpenSave();
    // The new-save row is selected and has no folder behind it, so no prompt may open.
    l_pPanel->OnDeleteClicked();
    EXPECT_EQ(l_pPanel->GetPrompt(), nullptr) << "Delete does nothing on the new-save row";
    EXPECT_TRUE(FolderExists("000004 - Camp"));

    // Confirming the new-save row goes straight to the name popup, with no overwrite prompt, and
    // the popup starts empty.
    l_pPanel->Confirm();
    ASSERT_NE(l_pPanel->GetNamePopup(), nullptr);
    EXPECT_STREQ(l_pPanel->GetNamePopup()->GetInitialName().CStr(), "");
    EXPECT_NE(l_pPanel->m_nOpenState & CPanel::kHidden, 0u);
    TypeName(*l_pPanel, "a/b");
    ASSERT_NE(l_pPanel->GetNamePopup(), nullptr) << "a refused name keeps the popup";
    // The refused name must not have reached the server. Only an accepted one is sent.
    EXPECT_TRUE(Saves().empty());

    // Cancel shows the panel again.
    l_pPanel->GetNamePopup()->CancelPopup();
    EXPECT_EQ(l_pPanel->GetNamePopup(), nullptr);
    EXPECT_EQ(l_pPanel->m_nOpenState & CPanel::kHidden, 0u);

    // Cancelling left the panel usable, so the same row can be confirmed again.
    l_pPanel->Confirm();
    TypeName(*l_pPanel, "  first ");
    const std::vector<SaveRequest> l_saves = Saves();
    ASSERT_EQ(l_saves.size(), 1u);
    EXPECT_EQ(l_saves[0].slot, 5u);
    EXPECT_EQ(l_saves[0].name, "first");
    EXPECT_EQ(l_saves[0].module, "GAME") << "no module loaded";
    // An empty folder tells apart a new save from an overwrite, which names the folder it
    // replaces.
    EXPECT_EQ(l_saves[0].folder, "");
    // Sending the request closed and destroyed the panel, so l_pPanel must not be used from here
    // on.
    EXPECT_EQ(In().m_pSaveGamePanel, nullptr) << "the app closed the panel";
}

TEST_F(SavedGamesTest, OverwritingAsksFirstAndPassesTheOldFolder)
{
    Save("000004 - Camp", kBase + 10);
    Save("Old game", kBase);
    CPanelSaveGame* l_pPanel = OpenSave();
    ASSERT_EQ(RowNames(*l_pPanel), (std::vector<std::string>{"EmptySlot", "Camp", "Old game"}));

    // Declining the overwrite shows the panel again.
    Select(*l_pPanel, 1);
    // On an existing save, Confirm() opens the overwrite prompt first. The name popup follows only
    // after OK.
    l_pPanel->Confirm();
    ASSERT_NE(l_pPanel->GetPrompt(), nullptr);
    l_pPanel->GetPrompt()->CloseOnTopWithCancel();
    EXPECT_EQ(l_pPanel->GetNamePopup(), nullptr);
    EXPECT_EQ(l_pPanel->m_nOpenState & CPanel::kHidden, 0u);
    // Declining takes the overwrite mark back. If it stayed, a later new save would name an old
    // folder.
    EXPECT_EQ(l_pPanel->IsOverwriting(), 0);

    // A folder without a slot number is saved into the new-save slot.
    Select(*l_pPanel, 2);
    l_pPanel->Confirm();
    l_pPanel->GetPrompt()->CloseOnTopWithOk();
    ASSERT_NE(l_pPanel->GetNamePopup(), nullptr);
    // The popup offers the old name, so that accepting it unchanged keeps it.
    EXPECT_STREQ(l_pPanel->GetNamePopup()->GetInitialName().CStr(), "Old game");
    EXPECT_EQ(l_pPanel->IsOverwriting(), 1);
    TypeName(*l_pPanel, "Old game");
    const std::vector<SaveRequest> l_saves = Saves();
    ASSERT_EQ(l_saves.size(), 1u);
    // The highest slot is 4, and a save without a number adds nothing to that, so the new-save
    // slot is 5. The old folder name goes along, which ties the request to the save being
    // replaced.
    EXPECT_EQ(l_saves[0].slot, 5u);
    EXPECT_EQ(l_saves[0].name, "Old game");
    EXPECT_EQ(l_saves[0].folder, "Old game");
}

TEST_F(SavedGamesTest, TheSavePanelCancelsWithTwoAndTheGameMenuKeyCancelsToo)
{
    CPanelSaveGame* l_pPanel = OpenSave();
    uint32_t l_nResult = 0;
    // The callback has no captures, so it can be passed as a plain function pointer. The address
    // of l_nResult is handed to it as its third argument.
    l_pPanel->SetDoneCallback(
        [](CPanel*, uint32_t a_nResult, void* a_pOut) { *static_cast<uint32_t*>(a_pOut) = a_nResult; }, &l_nResult);
    // The answer 1 says the key was used. The panel closes itself here, and l_pPanel is no longer
    // valid.
    EXPECT_EQ(l_pPanel->OnEscape(), 1);
    EXPECT_EQ(l_nResult, 2u);
    EXPECT_EQ(In().m_pSaveGamePanel, nullptr);
    EXPECT_TRUE(Saves().empty());
}

// ---- the load panel ----

TEST_F(SavedGamesTest, AnInGameLoadAsksFirstAndSendsTheSelectedSave)
{
    Save("000012 - Night camp", kBase + 5, "Chapter One");
    Save("Old game", kBase);
    CPanelLoadGame* l_pPanel = OpenLoad(1);
    ASSERT_TRUE(l_pPanel->m_cLayoutName == CResRef("PRE_LOADGAME"));
    ASSERT_EQ(l_pPanel->m_saveList.GetItemCount(), 2);
    // The row shows the chapter's title, but the request below carries the module's own name,
    // "Chapter One".
    EXPECT_STREQ(l_pPanel->GetRow(0)->GetModuleText().CStr(), "The First Chapter");

    // Row 0, the newer save, was selected when the panel opened. Confirming in a running game asks
    // first and sends nothing yet.
    l_pPanel->Confirm();
    ASSERT_NE(l_pPanel->GetPrompt(), nullptr);
    // The folder is already taken off the path when the prompt opens, before the player has
    // answered.
    EXPECT_STREQ(l_pPanel->GetCurrentSaveFolder().CStr(), "NULL") << "the load takes the folder off the path";
    l_pPanel->GetPrompt()->CloseOnTopWithCancel();
    EXPECT_TRUE(Loads().empty()) << "declined: the game goes on";
    EXPECT_EQ(In().m_pLoadGamePanel.get(), l_pPanel) << "and the panel stays";

    l_pPanel->Confirm();
    // The second confirmation starts from the state the declined one left behind, so it also shows
    // that declining did no harm.
    l_pPanel->GetPrompt()->CloseOnTopWithOk();
    std::vector<LoadRequest> l_loads = Loads();
    ASSERT_EQ(l_loads.size(), 1u);
    EXPECT_EQ(l_loads[0].slot, 12);
    EXPECT_EQ(l_loads[0].name, "Night camp");
    EXPECT_EQ(l_loads[0].module, "Chapter One");
    EXPECT_EQ(l_loads[0].flag, 0);

    // A folder without a slot number: slot -1 with the whole folder name.
    m_pMessage->Clear();
    Select(*l_pPanel, 1);
    // Called directly, so this goes past the prompt and checks the request alone.
    l_pPanel->LoadInGame();
    l_loads = Loads();
    ASSERT_EQ(l_loads.size(), 1u);
    EXPECT_EQ(l_loads[0].slot, -1);
    EXPECT_EQ(l_loads[0].name, "Old game");
    EXPECT_EQ(l_loads[0].module, "demo");
}

TEST_F(SavedGamesTest, LoadWithoutARowDoesNothingAndCancelClosesWithTwo)
{
    // There are no saves and so no selected row, and Confirm() has nothing to ask about.
    CPanelLoadGame* l_pPanel = OpenLoad(1);
    l_pPanel->Confirm();
    EXPECT_EQ(l_pPanel->GetPrompt(), nullptr);
    l_pPanel->Cancel();
    EXPECT_EQ(In().m_pLoadGamePanel, nullptr);
    // The panel is gone after Cancel(), so the result is read from the application, which keeps
    // it.
    EXPECT_EQ(GetQDClientApp()->GetLoadGamePanelResult(), 2u);
    EXPECT_TRUE(Loads().empty());
}

TEST_F(SavedGamesTest, AFailedJoinOfTheFrontEndLoadTakesItsServerAwayAndKeepsThePanel)
{
    Save("000003 - Camp", kBase);
    CPanelLoadGame* l_pPanel = OpenLoad(0);
    ASSERT_EQ(l_pPanel->m_saveList.GetItemCount(), 1);
    // Stands for the server the front end starts for the loaded game. It has to exist before the
    // failed join can take it away.
    ASSERT_NE(m_pManager->CreateServerApp(), nullptr);
    // A result other than kConnected is a failed join. The server is removed, no load is sent, and
    // the panel stays open for another try.
    l_pPanel->OnConnected(1);
    EXPECT_EQ(m_pManager->GetServerApp(), nullptr);
    EXPECT_EQ(In().m_pLoadGamePanel.get(), l_pPanel);
    EXPECT_TRUE(Loads().empty());

    // On success the load request is sent and the panel closes with 1, the counterpart of 2 for
    // cancel.
    l_pPanel->OnConnected(CPanelLoadGame::kConnected);
    const std::vector<LoadRequest> l_loads = Loads();
    ASSERT_EQ(l_loads.size(), 1u);
    EXPECT_EQ(l_loads[0].slot, 3);
    EXPECT_EQ(In().m_pLoadGamePanel, nullptr);
    EXPECT_EQ(GetQDClientApp()->GetLoadGamePanelResult(), 1u);
}

TEST_F(SavedGamesTest, TheFrontEndLoadFillsTheClientsServerRecordFromItsOwnServer)
{
    Save("000003 - Camp", kBase);
    // The load is for a single-player game, whose server runs in this process.
    m_pManager->m_bMultiplayer = false;
    CPanelLoadGame* l_pPanel = OpenLoad(0);
    ASSERT_EQ(l_pPanel->m_saveList.GetItemCount(), 1);
    CNetworkServerDetails* l_pRecord = GetQDClientApp()->GetJoiningServerDetails();
    ASSERT_NE(l_pRecord, nullptr);
    // What another server left in the record.
    l_pRecord->m_nMaxLevel = 0xEE;
    l_pRecord->m_nMaxPlayers = 0xEE;
    // Outside a running game there is no prompt, so Confirm() goes straight on to start the server
    // and fill the record.
    l_pPanel->Confirm();
    // The marker 0xEE was put there above, so a different value shows that the field was written.
    // Which value it gets is not checked here.
    EXPECT_NE(l_pRecord->m_nMaxLevel, 0xEE) << "the new server's level range is the record's";
    EXPECT_NE(l_pRecord->m_nMaxPlayers, 0xEE);
}

// ---- the in-game menu ----

TEST_F(SavedGamesTest, TheMenuLoadsAndSavesOnlyForTheHostAndHidesMeanwhile)
{
    auto* l_pMenu = new CPanelOptionsMain();
    l_pMenu->OpenOnTop();
    EXPECT_EQ(l_pMenu->m_loadButton.IsEnabled(), 0);
    EXPECT_EQ(l_pMenu->m_saveButton.IsEnabled(), 0);
    // OnSave() is called directly although its button is disabled, so the method itself has to
    // refuse without a server.
    l_pMenu->OnSave();
    EXPECT_EQ(In().m_pSaveGamePanel, nullptr) << "no server in this process";
    // Closes this menu. A new one is made below, because the buttons were set for a process
    // without a server.
    l_pMenu->OnResume();

    int l_fakeServer = 0;
    // Having a server at all is what the menu asks about, so the address of a local variable is
    // enough. Nothing may be called through it, and it is taken back before the variable goes out
    // of scope.
    m_pManager->SetServerApp(reinterpret_cast<CServerTavApp*>(&l_fakeServer));
    l_pMenu = new CPanelOptionsMain();
    l_pMenu->OpenOnTop();
    EXPECT_EQ(l_pMenu->m_loadButton.IsEnabled(), 1);
    EXPECT_EQ(l_pMenu->m_saveButton.IsEnabled(), 1);

    // A cancelled save shows the menu again.
    l_pMenu->OnSave();
    // The menu keeps track of the panel it opened and stays hidden for as long as that panel is
    // there.
    ASSERT_NE(l_pMenu->GetLoadSavePanel(), nullptr);
    EXPECT_NE(l_pMenu->m_nOpenState & CPanel::kHidden, 0u);
    static_cast<CPanelSaveGame*>(l_pMenu->GetLoadSavePanel())->Cancel();
    // Cancelling clears the menu's pointer to the panel as well as showing the menu again, so it
    // does not keep the address of a closed panel.
    EXPECT_EQ(l_pMenu->GetLoadSavePanel(), nullptr);
    EXPECT_EQ(l_pMenu->m_nOpenState & CPanel::kHidden, 0u);

    // A load panel open when everything closes goes with the menu.
    l_pMenu->OnLoad();
    ASSERT_NE(In().m_pLoadGamePanel, nullptr);
    // The load panel is closed together with the menu, and no panel is left on the GUI manager.
    l_pMenu->CloseAll();
    EXPECT_EQ(In().m_pLoadGamePanel, nullptr);
    EXPECT_EQ(m_pGui->GetTopPanel(), nullptr);
    m_pManager->SetServerApp(nullptr);
}

TEST_F(SavedGamesTest, SavingTheCharacterBeforeTheShutdownWaitsForTheServersAnswer)
{
    auto* l_pMenu = new CPanelOptionsMain();
    l_pMenu->OpenOnTop();
    // Answers the shutdown prompt as if OK had been pressed, without opening it.
    l_pMenu->OnShutDownPrompt(CPanelMessageBase::kResultOk);
    EXPECT_EQ(m_pMessage->Count(QD_MAJOR_INPUT, 31), 1u);
    // The pending shutdown is remembered in the application, not in the menu, because the server's
    // answer arrives there.
    EXPECT_EQ(GetQDClientApp()->IsShutdownAfterSave(), 1);
    EXPECT_EQ(In().m_bReturnRequested, 0) << "the game waits for the save";

    // The answer arrives; the menu kept for the window close carries the shutdown out.
    In().m_pInGameOptions.reset(l_pMenu);
    // The answer clears the pending mark first seen above and then carries out the shutdown
    // through the menu the application holds.
    GetQDClientApp()->OnCharacterSaveAnswered();
    EXPECT_EQ(GetQDClientApp()->IsShutdownAfterSave(), 0);
    EXPECT_EQ(In().m_bReturnRequested, 1) << "no other players: the game ends";
    // The application owned the menu since the reset above, so this destroys it.
    In().m_pInGameOptions.reset();
}

TEST_F(SavedGamesTest, LeavingAHostedGameAsksToSaveTheCharacterFirstWhenTheGameWantsIt)
{
    int l_fakeServer = 0;
    m_pManager->SetServerApp(reinterpret_cast<CServerTavApp*>(&l_fakeServer));
    // A hosted multiplayer game with a second player, the player's creature and a current area is
    // set up here, so that leaving goes through the question about the character.
    m_pManager->m_bMultiplayer = true;
    In().m_pGameObjects = new CQDGameObjectArray(1);
    In().m_pGameObjects->AddObjectAtPos(0x101, new CQDCCreature(0x101));
    GetQDClientApp()->SetPlayerCreatureId(0x101);
    In().m_aPlayerList.push_back(std::make_unique<CQDCPlayer>(1, 0x101));
    In().m_aPlayerList.push_back(std::make_unique<CQDCPlayer>(2, 0x202));
    GetQDClientApp()->CreateModule()->SetCurrentArea(new CQDCArea());
    // The switch that makes the game ask. It is turned off again at the end of the test.
    GetQDClientApp()->SetAskSaveBeforeLeaving(1);

    auto* l_pMenu = new CPanelOptionsMain();
    l_pMenu->OpenOnTop();
    // Leaving takes two questions in turn: whether to quit, and after OK whether to save the
    // character.
    l_pMenu->ConfirmExit();
    ASSERT_NE(l_pMenu->GetQuitPrompt(), nullptr);
    l_pMenu->GetQuitPrompt()->CloseOnTopWithOk();
    ASSERT_NE(l_pMenu->GetSavePrompt(), nullptr) << "the game asks for the character to be saved";
    // Nothing may be sent to shut the server down while the save question is still open.
    EXPECT_EQ(m_pMessage->Count(QD_MAJOR_SHUT_DOWN_SERVER, 0), 0u);
    l_pMenu->GetSavePrompt()->CloseOnTopWithOk();
    // Accepting sends the save request and no shutdown. The shutdown is left pending until the
    // answer comes.
    EXPECT_EQ(m_pMessage->Count(QD_MAJOR_INPUT, 31), 1u);
    EXPECT_EQ(GetQDClientApp()->IsShutdownAfterSave(), 1);
    EXPECT_EQ(l_pMenu->GetWaitMessage(), nullptr) << "the shutdown waits for the server's answer";

    // Declining the save shuts the server down at once.
    m_pMessage->Clear();
    // Clears the pending shutdown of the first round, so the second one starts fresh with the same
    // menu.
    GetQDClientApp()->SetShutdownAfterSave(0);
    l_pMenu->ConfirmExit();
    l_pMenu->GetQuitPrompt()->CloseOnTopWithOk();
    l_pMenu->GetSavePrompt()->CloseOnTopWithCancel();
    // Without a save there is no answer to wait for, so the shutdown request goes out immediately
    // and the wait message is shown.
    EXPECT_EQ(m_pMessage->Count(QD_MAJOR_INPUT, 31), 0u);
    EXPECT_EQ(m_pMessage->Count(QD_MAJOR_SHUT_DOWN_SERVER, 0), 1u);
    EXPECT_NE(l_pMenu->GetWaitMessage(), nullptr);

    // The menu is closed first, and then the game, the player list and the object array are
    // cleared, so that none of it is left for the base fixture's teardown.
    l_pMenu->CloseAll();
    GetQDClientApp()->ClearGame();
    GetQDClientApp()->SetAskSaveBeforeLeaving(0);
    // Taken back before the local variable it points to goes out of scope.
    m_pManager->SetServerApp(nullptr);
    m_pManager->m_bMultiplayer = false;
    In().m_aPlayerList.clear();
    delete In().m_pGameObjects;
    In().m_pGameObjects = nullptr;
}

}  // namespace savedgames_test
