// The character selection panel on the demo installation: its rows (sorted without regard to case,
// the suffix and kind texts, unreadable files), selection and keyboard moves, the server's sheets
// cached, deletion of vault files only, Play by kind, the pregenerated toggle kept in the ini,
// the player list, the server details text and Cancel by origin.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "clientapp/qdclientapp.h"
#include "clientchargen/sheetcharacter.h"
#include "clientfrontend/panelchargenmain.h"
#include "clientfrontend/panelloadmodule.h"
#include "clientfrontend/panelplaymodule.h"
#include "clientgui/panelcharactersheet.h"
#include "clientworld/qdccreature.h"
#include "lumarin/texturegroup.h"
#include "net/tavapp.h"
#include "playmodulefixture.h"
#include "serverapp/qdappmanager.h"
#include "testsupport/guimodelwriter.h"

namespace frontend_test {
namespace {

// Drives the character selection panel against an installation on disk and a recorder of outgoing
// messages, then compares its rows, buttons, sheet and follow-up panels with fixed expectations.
// Cases put their files in the vault folders first, start the client with the recorder, and open
// the panel last, so that opening it lists what is on disk. A display row and an entry index are
// different numbers: rows are sorted by name, and each row's value points back to its entry. The
// parameterised suites run one body over a table for the kind texts, the server details and the
// way back after Cancel.
class PlayModulePanelTest : public PlayModuleTest {
protected:
    // The demo's ready character stays out unless a case wants it.
    void LeaveOnlyOwnCharacters() { std::filesystem::remove(m_install.Path("localvault/demo_hero.bic")); }

    // Gives the names from top to bottom as displayed, so comparing the result checks sorting as
    // well as content. The cast is unchecked and relies on the character list holding nothing but
    // CGuiCharButton rows.
    static std::vector<std::string> FirstLines(const CPanelPlayModule& a_panel)
    {
        std::vector<std::string> l_lines;
        for (int32_t i = 0; i < a_panel.m_characterList.GetItemCount(); ++i) {
            l_lines.push_back(static_cast<CGuiCharButton*>(a_panel.m_characterList.GetItem(i))->m_sFirstLine.CStr());
        }
        return l_lines;
    }
    // Takes a display row, not an index into m_entries; GetValue on the list turns one into the
    // other. The row must exist, as there is no range check before the cast.
    static CGuiCharButton* Row(const CPanelPlayModule& a_panel, int32_t a_nRow)
    {
        return static_cast<CGuiCharButton*>(a_panel.m_characterList.GetItem(a_nRow));
    }
    // Stands in for a click on a row. The tab state and the double-click flag are both set before
    // the handler is called, because the handler is run directly here and finds them as they are
    // at that moment.
    static void Select(CPanelPlayModule& r_panel, int32_t a_nRow)
    {
        r_panel.m_characterList.m_tabs.Select(a_nRow);
        r_panel.m_bIgnoreDoubleClick = 1;
        r_panel.OnCharacterSelected(a_nRow);
    }
    // Describes a character with a single class, number 4, which the panel spells "Fighter".
    // Fields not set here keep the defaults of CharacterServerDescription, so a case that needs a
    // portrait fills it in afterwards.
    static CharacterServerDescription Fighter(uint8_t a_nLevel)
    {
        CharacterServerDescription l_description;
        l_description.m_nClassCount = 1;
        l_description.m_anClasses[0] = 4;
        l_description.m_anLevels[0] = a_nLevel;
        return l_description;
    }
};

// Digits at the end of the file name become the suffix, except zero: hero2 gives "Ann Tester (2)",
// while knight0 gives plain "Cid Tester" and mage, with no digits, plain "bob Tester".
TEST_F(PlayModulePanelTest, FileRowsShowTheFullNameWithTheSuffixAndAnUnreadableFileItsStoredName)
{
    LeaveOnlyOwnCharacters();
    WriteCharacter("localvault", "hero2", "Ann");
    WriteCharacter("localvault", "mage", "bob");
    WriteCharacter("localvault", "knight0", "Cid");
    ASSERT_TRUE(m_install.WriteFile("localvault/broken.bic", "not a character file"));
    StartWithRecorder();
    CPanelPlayModule& r_panel = OpenPanel();
    // Sorting by raw character codes would put both capitals first, as Ann, Cid, bob, broken. The
    // expected order only comes out when case is ignored, with the unreadable file sorted in by
    // its file name.
    EXPECT_EQ(FirstLines(r_panel), (std::vector<std::string>{"Ann Tester (2)", "bob Tester", "broken", "Cid Tester"}));
    EXPECT_STREQ(Row(r_panel, 0)->m_sSecondLine.CStr(), "(Fighter) Local Character");
    EXPECT_STREQ(Row(r_panel, 2)->m_sSecondLine.CStr(), "Local Character");
    EXPECT_TRUE(Row(r_panel, 2)->m_cPortrait.IsEmpty()) << "no portrait for a file that does not read";
    EXPECT_EQ(r_panel.m_characterList.GetSelection(), 0) << "the first row is selected";
    ASSERT_NE(r_panel.GetSheet(), nullptr);
    // The sheet is tied to the file name, not to the character's name, which is Ann here.
    EXPECT_STREQ(r_panel.GetSheet()->m_cShownFile.GetResRefStr().CStr(), "hero2");
    // The file's character stands whole at its hit points before the game.
    ASSERT_NE(r_panel.GetSheet()->GetCharacterPage(), nullptr);
    EXPECT_STREQ(r_panel.GetSheet()->GetCharacterPage()->GetLabelText(CPanelSheetCharacter::kHitPoints).CStr(), "20/20");
}

// One row of the kind table: the kind byte, the login it is tried under, and the second line the
// new row must show.
struct KindCase {
    const char* m_pName;
    uint8_t m_nKind;
    int32_t m_bGameMaster;
    // Empty: no row.
    const char* m_pSecondLine;
};
// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// KindCase. The kind is cast to int because a uint8_t would be streamed as a character, and 1
// would print as a control code.
void PrintTo(const KindCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << "kind " << static_cast<int>(a_case.m_nKind) << (a_case.m_bGameMaster != 0 ? " as game master" : "");
}

// Builds on the panel fixture rather than the plain one because the cases need Row, Fighter and
// LeaveOnlyOwnCharacters.
class PlayModuleKinds : public PlayModulePanelTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(PlayModuleKinds, GiveTheirKindTextOrNoRow)
{
    LeaveOnlyOwnCharacters();
    WriteCharacter("dmvault", "master", "Dora");
    StartWithRecorder();
    // The login role is set before the panel opens, so the panel is built and filled under it. For
    // kind 2 the role alone decides whether a row appears: 0 gives none, 1 gives "Game Master
    // Character".
    App().SetDungeonMasterClient(GetParam().m_bGameMaster);
    CPanelPlayModule& r_panel = OpenPanel();
    // Counted after opening, so that rows the panel listed by itself do not disturb the check;
    // only the difference made by the one call below matters.
    const int32_t l_nBefore = r_panel.m_characterList.GetItemCount();
    // A vault character is added by file name and its class text has to come from the file, which
    // is why master.bic was written above. A server character brings its description along in the
    // call.
    if (GetParam().m_nKind == CharacterListEntry::kKindDMVault) {
        r_panel.AddVaultCharacter(GetParam().m_nKind, "master", CResRef("master"));
    } else {
        r_panel.AddServerCharacter(GetParam().m_nKind, "Srv", CResRef("srv"), Fighter(3), 1);
    }
    const std::string l_sExpected = GetParam().m_pSecondLine;
    if (l_sExpected.empty()) {
        EXPECT_EQ(r_panel.m_characterList.GetItemCount(), l_nBefore);
        return;
    }
    ASSERT_EQ(r_panel.m_characterList.GetItemCount(), l_nBefore + 1);
    bool l_bFound = false;
    // All rows are searched because the name decides where the new row is sorted in, so its
    // position is not fixed.
    for (int32_t i = 0; i < r_panel.m_characterList.GetItemCount(); ++i) {
        l_bFound = l_bFound || l_sExpected == Row(r_panel, i)->m_sSecondLine.CStr();
    }
    EXPECT_TRUE(l_bFound) << l_sExpected;
}

// Kinds 1 and 5 share a text, and kind 3 gives no row. The lambda turns m_pName into part of the
// test name, so names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, PlayModuleKinds,
    ::testing::Values(KindCase{"ServerVault", 1, 0, "(Fighter) Server Vault Character"},
                      KindCase{"ServerOther", 4, 0, "(Fighter) Server Character"},
                      KindCase{"ServerThird", 5, 0, "(Fighter) Server Vault Character"},
                      KindCase{"UnknownKind", 3, 0, ""}, KindCase{"DMVaultOnAPlayerLogin", 2, 0, ""},
                      KindCase{"DMVaultOnAGameMasterLogin", 2, 1, "(Fighter) Game Master Character"}),
    [](const ::testing::TestParamInfo<KindCase>& a_info) { return a_info.param.m_pName; });

TEST_F(PlayModulePanelTest, NamesEqualButForCaseSortTogetherWithTheNewOneFirst)
{
    LeaveOnlyOwnCharacters();
    StartWithRecorder();
    CPanelPlayModule& r_panel = OpenPanel();
    r_panel.AddServerCharacter(1, "bert", CResRef("b1"), Fighter(1), 0);
    r_panel.AddServerCharacter(1, "anna", CResRef("a1"), Fighter(1), 0);
    // The last argument refills the visible list. The first two calls pass 0 and only add entries,
    // so the list is built once, here. The entries are then bert 0, anna 1 and Anna 2, and the
    // newest of the two equal names comes first.
    r_panel.AddServerCharacter(1, "Anna", CResRef("a2"), Fighter(1), 1);
    EXPECT_EQ(FirstLines(r_panel), (std::vector<std::string>{"Anna", "anna", "bert"}));
    EXPECT_EQ(r_panel.m_characterList.GetValue(0), 2) << "the row carries its entry's index";
    // The kind and the file name a2 match the entry of "Anna", so that entry takes the new name
    // and level. The longer name no longer equals "anna" and sorts after it, which moves the row
    // from first to second.
    r_panel.AddServerCharacter(1, "Anna B", CResRef("a2"), Fighter(2), 1);
    EXPECT_EQ(FirstLines(r_panel), (std::vector<std::string>{"anna", "Anna B", "bert"}))
        << "a character the server lists again is updated, not listed twice";
}

TEST_F(PlayModulePanelTest, MoveSelectionStaysWithinTheListAndDoesNothingOnAnEmptyOne)
{
    LeaveOnlyOwnCharacters();
    StartWithRecorder();
    CPanelPlayModule& r_panel = OpenPanel();
    // With no rows there is nothing to clamp to: the selection stays at -1 and the three buttons
    // that act on a character stay disabled.
    r_panel.MoveSelection(1);
    EXPECT_EQ(r_panel.m_characterList.GetSelection(), -1);
    EXPECT_EQ(r_panel.m_playButton.IsEnabled(), 0);
    EXPECT_EQ(r_panel.m_deleteButton.IsEnabled(), 0);
    EXPECT_EQ(r_panel.m_customizeButton.IsEnabled(), 0);
    for (const char* l_pName : {"a", "b", "c"}) {
        r_panel.AddServerCharacter(1, l_pName, CResRef(l_pName), Fighter(1), 0);
    }
    // The three entries were added with 0 as the last argument, so the list shows them only after
    // this call, which also selects the first row.
    r_panel.RefillCharacterList();
    r_panel.MoveSelection(-1);
    EXPECT_EQ(r_panel.m_characterList.GetSelection(), 0);
    r_panel.MoveSelection(1);
    EXPECT_EQ(r_panel.m_characterList.GetSelection(), 1);
    // Moves are clamped at both ends. From row 1 a step of 5 would reach 6, and the last row, 2,
    // is taken instead; the earlier step of -1 from row 0 stayed at 0.
    r_panel.MoveSelection(5);
    EXPECT_EQ(r_panel.m_characterList.GetSelection(), 2);
    // Row and entry index agree here only because a, b and c were added in sorted order.
    EXPECT_EQ(r_panel.m_nSelectedEntry, 2);
}

TEST_F(PlayModulePanelTest, AServerCharacterIsAskedForOnceAndItsSheetCachedOnePerCharacter)
{
    LeaveOnlyOwnCharacters();
    StartWithRecorder();
    CPanelPlayModule& r_panel = OpenPanel();
    r_panel.AddServerCharacter(1, "Srv", CResRef("srv"), Fighter(2), 1);
    // This is an assertion and not an expectation because the first recorded message is indexed
    // further down.
    ASSERT_EQ(Recorder().Count(17, 3), 1u) << "the refill's selection asks for the sheet";
    EXPECT_EQ(r_panel.GetSheet()->m_bShowsSummary, 1) << "the entry's summary shows meanwhile";
    ASSERT_NE(r_panel.GetSheet()->GetCharacterPage(), nullptr);
    const std::string l_sClasses =
        r_panel.GetSheet()->GetCharacterPage()->GetLabelText(CPanelSheetCharacter::kRaceAlignClass).CStr();
    EXPECT_NE(l_sClasses.find("(2)"), std::string::npos) << "the character page names the class and level";
    const std::vector<qdv::test::RecordedMessage> l_sent = Recorder().Sent(17, 3);
    // The payload starts after three header bytes and a 32-bit size, so its first byte is at index
    // 7.
    EXPECT_EQ(l_sent[0].m_aBytes[3 + 4], 1) << "the kind byte";
    // The sheet is handed over by unique_ptr, so the panel owns it from here on. As the answer is
    // for the character now selected, it also takes the place of the summary on the sheet at once.
    r_panel.StoreCharacterSheet(1, CResRef("srv"), std::make_unique<CQDCCreatureStats>());
    EXPECT_NE(r_panel.GetSheet()->GetShownStatistics(), nullptr);
    Select(r_panel, 0);
    EXPECT_EQ(Recorder().Count(17, 3), 1u) << "the second selection uses the cache";
    // Repeated answers for the same kind and file name must not add cache entries.
    for (int i = 0; i < 5; ++i) {
        r_panel.StoreCharacterSheet(1, CResRef("srv"), std::make_unique<CQDCCreatureStats>());
    }
    EXPECT_EQ(r_panel.m_sheetCache.size(), 1u);
    // The sheet view holds a plain pointer into the cache. If storing an answer swaps the cached
    // object, the view has to be pointed at the new one, or it would be left with a freed sheet;
    // comparing addresses checks that.
    EXPECT_EQ(r_panel.GetSheet()->GetShownStatistics(), r_panel.m_sheetCache[0].m_pSheet.get());
    EXPECT_EQ(r_panel.m_deleteButton.IsEnabled(), 0) << "server characters are not deleted here";
}

TEST_F(PlayModulePanelTest, ASheetStoredWhileNothingIsSelectedIsOnlyCached)
{
    LeaveOnlyOwnCharacters();
    StartWithRecorder();
    CPanelPlayModule& r_panel = OpenPanel();
    // The answer is kept for a later selection. The sheet panel exists even with an empty list,
    // but it must not start showing statistics that belong to no selected row.
    r_panel.StoreCharacterSheet(1, CResRef("srv"), std::make_unique<CQDCCreatureStats>());
    EXPECT_EQ(r_panel.m_sheetCache.size(), 1u);
    EXPECT_EQ(r_panel.GetSheet()->GetShownStatistics(), nullptr);
}

TEST_F(PlayModulePanelTest, DeleteRemovesExactlyThatFileAndSelectsTheNewLastRow)
{
    LeaveOnlyOwnCharacters();
    for (const char* l_pFile : {"aa", "bb", "cc"}) {
        WriteCharacter("localvault", l_pFile, l_pFile);
    }
    StartWithRecorder();
    CPanelPlayModule& r_panel = OpenPanel();
    ASSERT_EQ(r_panel.m_characterList.GetItemCount(), 3);
    Select(r_panel, 2);
    EXPECT_EQ(r_panel.m_deleteButton.IsEnabled(), 1);
    // The argument is the answer from the confirmation: 2 leaves the file alone, 1 deletes it. The
    // selection is the same for both calls, so only the answer makes the difference.
    r_panel.OnDeleteConfirmed(2);
    EXPECT_TRUE(std::filesystem::exists(m_install.Path("localvault/cc.bic"))) << "Cancel deletes nothing";
    r_panel.OnDeleteConfirmed(1);
    EXPECT_FALSE(std::filesystem::exists(m_install.Path("localvault/cc.bic")));
    EXPECT_TRUE(std::filesystem::exists(m_install.Path("localvault/aa.bic")));
    EXPECT_TRUE(std::filesystem::exists(m_install.Path("localvault/bb.bic")));
    // Row 2 was the last one and is gone, so the selection falls back to row 1, the new last row.
    EXPECT_EQ(r_panel.m_characterList.GetSelection(), 1);
    EXPECT_EQ(r_panel.m_entries.size(), 2u);
    Select(r_panel, 0);
    r_panel.OnDeleteConfirmed(1);
    // Removing aa, entry 0, shifts bb from entry 1 to entry 0. The remaining row's stored value
    // must shift too, or it would point past the end of m_entries.
    EXPECT_EQ(r_panel.m_characterList.GetValue(0), 0) << "later rows follow their entries down";
    // No Select is needed before this one: the previous deletion left the only remaining row
    // selected.
    r_panel.OnDeleteConfirmed(1);
    EXPECT_EQ(r_panel.m_characterList.GetItemCount(), 0);
    EXPECT_EQ(r_panel.m_nSelectedEntry, -1);
    EXPECT_EQ(r_panel.m_deleteButton.IsEnabled(), 0);
}

TEST_F(PlayModulePanelTest, DeleteNeverReachesOutsideTheVault)
{
    LeaveOnlyOwnCharacters();
    ASSERT_TRUE(m_install.WriteFile("outside.bic", "keep"));
    StartWithRecorder();
    CPanelPlayModule& r_panel = OpenPanel();
    // Joined to the localvault folder, this name leads one level up to outside.bic in the
    // installation root, the file written above. The deletion is then called directly, without the
    // confirmation step.
    r_panel.AddVaultCharacter(0, "outside", CResRef("../outside"));
    Select(r_panel, 0);
    r_panel.DeleteSelectedCharacter();
    EXPECT_TRUE(std::filesystem::exists(m_install.Path("outside.bic")));
}

TEST_F(PlayModulePanelTest, PlayUploadsTheLocalFileAndAnUnreadableOneShowsTheMessage)
{
    LeaveOnlyOwnCharacters();
    WriteCharacter("localvault", "hero", "Ann");
    StartWithRecorder();
    CPanelPlayModule& r_panel = OpenPanel();
    // There is no gone.bic, yet the entry still gets a row under its stored name. The missing file
    // only matters when Play tries to read it.
    r_panel.AddVaultCharacter(0, "gone", CResRef("gone"));
    ASSERT_EQ(FirstLines(r_panel), (std::vector<std::string>{"Ann Tester", "gone"}));
    EXPECT_EQ(r_panel.m_playButton.IsEnabled(), 0) << "until the server allows play";
    r_panel.SetPlayAllowed(1);
    EXPECT_EQ(r_panel.m_playButton.IsEnabled(), 1);
    Select(r_panel, 1);
    r_panel.Play();
    // Nothing may be sent for a file that could not be read, and the panel must be neither closed
    // nor hidden, since the player has to pick another character. The next steps do so in the same
    // panel.
    EXPECT_EQ(Recorder().Count(2, 1), 0u);
    EXPECT_NE(Driver().FindPanel("OKPANEL"), nullptr) << "the message of a file that does not read";
    EXPECT_TRUE(r_panel.IsOpen());
    EXPECT_EQ(r_panel.m_nOpenState & CPanel::kHidden, 0u) << "the panel stays usable";
    Select(r_panel, 0);
    r_panel.Play();
    const std::vector<qdv::test::RecordedMessage> l_sent = Recorder().Sent(2, 1);
    ASSERT_EQ(l_sent.size(), 1u);
    // Binary mode keeps the bytes as they are; text mode could translate line endings on Windows
    // and spoil the comparison with the message.
    std::ifstream l_file(m_install.Path("localvault/hero.bic"), std::ios::binary);
    // The extra parentheses around the first iterator stop the line from being parsed as a
    // function declaration.
    const std::vector<uint8_t> l_bytes((std::istreambuf_iterator<char>(l_file)), std::istreambuf_iterator<char>());
    // 'p', major, minor, the message's 32-bit size, the file's 32-bit length, then the file.
    constexpr size_t kPayload = 3 + 4 + 4;
    // Checked first because the comparison below builds an iterator 11 bytes plus the file's
    // length into the message. Bytes after the file are allowed, so the test is for at least that
    // size.
    ASSERT_GE(l_sent[0].m_aBytes.size(), kPayload + l_bytes.size());
    EXPECT_EQ(std::vector<uint8_t>(l_sent[0].m_aBytes.begin() + kPayload,
                                   l_sent[0].m_aBytes.begin() + static_cast<std::ptrdiff_t>(kPayload + l_bytes.size())),
              l_bytes);
}

TEST_F(PlayModulePanelTest, ServerKindsPlayByTheirOwnMessages)
{
    LeaveOnlyOwnCharacters();
    StartWithRecorder();
    CPanelPlayModule& r_panel = OpenPanel();
    r_panel.SetPlayAllowed(1);
    r_panel.AddServerCharacter(4, "Four", CResRef("four"), Fighter(1), 1);
    r_panel.Play();
    // Kind 4 is sent as message 2/14, while the case below expects 2/2 for kind 1 and a local file
    // goes up as 2/1.
    EXPECT_EQ(Recorder().Count(2, 14), 1u);
}

// Only a player's (16) or a game master's (32) connection sends the choice; an administrator's
// connection sends nothing and the panel hides as after a choice.
TEST_F(PlayModulePanelTest, OnlyAPlayersOrAGameMastersConnectionSendsTheChoice)
{
    LeaveOnlyOwnCharacters();
    StartWithRecorder();
    CPanelPlayModule& r_panel = OpenPanel();
    r_panel.SetPlayAllowed(1);
    r_panel.AddServerCharacter(1, "One", CResRef("one"), Fighter(1), 1);
    // The connection kind is set through a free function and not on the panel, so the old value is
    // kept and put back before the case ends.
    const int32_t l_nKind = GetClientConnectionKind();
    SetClientConnectionKind(64);
    r_panel.Play();
    EXPECT_EQ(Recorder().Count(2, 2), 0u);
    EXPECT_NE(r_panel.m_nOpenState & CPanel::kHidden, 0u);
    // Play hides the panel even when nothing is sent, so it is brought back before the second
    // attempt.
    r_panel.UnhideWithSheet();
    SetClientConnectionKind(CQDClientApp::kConnectionKindDungeonMaster);
    r_panel.Play();
    SetClientConnectionKind(l_nKind);
    // The count covers both attempts, so one message means that only the game master's connection
    // sent anything.
    EXPECT_EQ(Recorder().Count(2, 2), 1u);
}

TEST_F(PlayModulePanelTest, ThePregeneratedToggleHidesThemAndSurvivesARestartThroughTheIni)
{
    StartWithRecorder();
    CPanelPlayModule* l_pPanel = &OpenPanel();
    ASSERT_EQ(l_pPanel->m_characterList.GetItemCount(), 1) << "demo_hero is shown by default";
    EXPECT_EQ(l_pPanel->m_entries[0]->m_bPregenerated, 1);
    l_pPanel->OnShowPregenToggled(0);
    EXPECT_EQ(l_pPanel->m_characterList.GetItemCount(), 0);
    // The old panel is deleted so that the next OpenPanel has to build a new one and read the
    // setting again. From here until it is assigned again, l_pPanel points to a deleted panel and
    // must not be used.
    App().DeletePlayModulePanel();
    // What the next start reads: the player's settings file on disk.
    const std::string l_sIni = m_install.ReadFile("qdvplayer.ini");
    EXPECT_NE(l_sIni.find("[Profile]"), std::string::npos) << l_sIni;
    EXPECT_NE(l_sIni.find("ShowPregenChars=0"), std::string::npos) << l_sIni;
    l_pPanel = &OpenPanel();
    EXPECT_EQ(l_pPanel->m_bShowPregenerated, 0);
    EXPECT_EQ(l_pPanel->m_pregenToggle.IsChecked(), 0);
    EXPECT_EQ(l_pPanel->m_characterList.GetItemCount(), 0);
}

TEST_F(PlayModulePanelTest, ARowWearsTheSmallestPictureOfItsPortrait)
{
    // A row model with the portrait's placeholder beside its two lines.
    qdv::test::GuiModel l_row;
    l_row.m_sName = "ctl_pre_btn_char";
    qdv::test::GuiQuad l_back;
    l_back.m_fWidth = 300.0f;
    l_back.m_fHeight = 40.0f;
    qdv::test::GuiQuad l_picture;
    l_picture.m_sName = "picture";
    l_picture.m_fWidth = 32.0f;
    l_picture.m_fHeight = 32.0f;
    l_picture.m_bPlaceholder = true;
    l_row.m_quads = {l_back, l_picture};
    l_row.m_nodes = {{"text", 40.0f, 30.0f, 1.0f}, {"Label0", 40.0f, 18.0f, 1.0f}, {"Label1", 290.0f, 2.0f, 1.0f}};
    // The model is written before the client starts, so that the rows are built from it. A failure
    // inside WriteModel ends the case here and does not show up later as a missing picture.
    ASSERT_NO_FATAL_FAILURE(WriteModel(l_row));
    StartWithRecorder();
    CPanelPlayModule& r_panel = OpenPanel();
    CharacterServerDescription l_elf = Fighter(1);
    // The portrait id 0xffff goes with a portrait given by name. The row takes that name in lower
    // case and adds a t for the picture size: po_Elf becomes po_elft.
    l_elf.m_nPortraitId = 0xffff;
    l_elf.m_cPortrait = CResRef("po_Elf");
    r_panel.AddServerCharacter(1, "Ela", CResRef("ela"), l_elf, 1);
    CGuiCharButton* l_pRow = nullptr;
    // The row is looked up by name because demo_hero was left in the vault and shares the list.
    for (int32_t i = 0; i < r_panel.m_characterList.GetItemCount(); ++i) {
        if (std::string(Row(r_panel, i)->m_sFirstLine.CStr()) == "Ela") {
            l_pRow = Row(r_panel, i);
        }
    }
    ASSERT_NE(l_pRow, nullptr);
    EXPECT_STREQ(l_pRow->PortraitImage().GetResRefStr().CStr(), "po_elft");
    ASSERT_NE(l_pRow->GetModel(), nullptr);
    // Asks which group holds the placeholder texture once it is replaced by the portrait. A null
    // result is turned into "(none)", so a failure prints a readable value.
    const char* l_pGroup = GetTextureGroup("gui_replace01", "po_elft");
    EXPECT_STREQ(l_pGroup != nullptr ? l_pGroup : "(none)", "portraits") << "the picture is not on the row's model";
}

TEST_F(PlayModulePanelTest, ThePlayersPageTellsThePanelsObjectsItIsShown)
{
    // Records the notices in the order they arrive, so both a missing and a doubled notice show up
    // in the comparison.
    struct Listener : CGuiObject {
        void OnParentEvent(uint32_t a_nNotice) override { m_notices.push_back(a_nNotice); }
        std::vector<uint32_t> m_notices;
    };
    StartWithRecorder();
    g_pAppManager->m_bMultiplayer = true;
    CPanelPlayModule& r_panel = OpenPanel();
    Listener l_listener;
    r_panel.m_notices.Add(&l_listener);
    // Page 1 holds the details and page 2 the player list. Going through page 1 first shows that
    // the notice belongs to the player page and not to page changes in general.
    r_panel.m_pages.SelectPage(1);
    EXPECT_TRUE(l_listener.m_notices.empty()) << "the details page tells nothing";
    r_panel.m_pages.SelectPage(2);
    EXPECT_EQ(r_panel.m_pages.GetShownPage(), &r_panel.m_playerList);
    EXPECT_EQ(l_listener.m_notices, std::vector<uint32_t>{CPanel::kNoticeOpenedShown});
    // The listener is a local object and is destroyed when this function returns, while the panel
    // lives on. Left registered, it would be a dangling pointer in the panel's notice list.
    r_panel.m_notices.Remove(&l_listener);
}

TEST_F(PlayModulePanelTest, PlayersAreListedGreyedAndAnUnknownIdRemovesNothing)
{
    StartWithRecorder();
    CPanelPlayModule& r_panel = OpenPanel();
    PlayerListInfo l_info;
    l_info.m_nPlayerId = 7;
    l_info.m_sFullName = "Ann Lee";
    l_info.m_nClassCount = 2;
    l_info.m_anClasses[0] = 4;
    l_info.m_anLevels[0] = 3;
    // Class number 0 is a real class, Barbarian, so the number of classes comes from m_nClassCount
    // and not from the first zero.
    l_info.m_anClasses[1] = 0;
    l_info.m_anLevels[1] = 1;
    r_panel.AddPlayer(l_info);
    ASSERT_EQ(r_panel.m_playerList.GetItemCount(), 1);
    auto* l_pRow = static_cast<CGuiCharButton*>(r_panel.m_playerList.GetItem(0));
    EXPECT_STREQ(l_pRow->m_sFirstLine.CStr(), "Ann Lee");
    // Each class is written as name, level in brackets and a space, so the text ends in a space.
    EXPECT_STREQ(l_pRow->m_sSecondLine.CStr(), "Fighter(3) Barbarian(1) ");
    EXPECT_EQ(l_pRow->IsEnabled(), 0);
    r_panel.RemovePlayer(8);
    EXPECT_EQ(r_panel.m_playerList.GetItemCount(), 1);
    r_panel.RemovePlayer(7);
    EXPECT_EQ(r_panel.m_playerList.GetItemCount(), 0);
}

TEST_F(PlayModulePanelTest, NewOpensGenerationOverTheHiddenPanelAndItsBackShowsTheSelectionAgain)
{
    StartWithRecorder();
    CPanelPlayModule& r_panel = OpenPanel();
    r_panel.OnNewCharacter();
    ASSERT_NE(App().GetCharGenPanel(), nullptr);
    EXPECT_NE(Driver().FindPanel("CG_MAIN"), nullptr);
    EXPECT_EQ(static_cast<CPanelCharGenMain*>(App().GetCharGenPanel())->m_nMode, CPanelCharGenMain::kModeNew);
    // The panel is hidden and not closed, so r_panel stays valid and can be shown again when
    // generation is cancelled.
    EXPECT_NE(r_panel.m_nOpenState & CPanel::kHidden, 0u);
    ASSERT_TRUE(Driver().Press("CG_MAIN", "CancelButton"));
    EXPECT_EQ(Driver().FindPanel("CG_MAIN"), nullptr);
    EXPECT_EQ(App().GetCharGenPanel(), nullptr);
    EXPECT_EQ(r_panel.m_nOpenState & CPanel::kHidden, 0u);
}

TEST_F(PlayModulePanelTest, BackingOutOfGenerationOpenedStraightAwayCancelsTheSelectionToo)
{
    StartWithRecorder();
    CPanelPlayModule& r_panel = OpenPanel(CPanelPlayModule::kOriginServerList);
    // With this flag set, leaving generation also cancels the selection, which then leads back by
    // origin. The panel is gone after the button press, so the checks below ask the client and do
    // not touch r_panel.
    r_panel.m_bBackCancels = 1;
    r_panel.OnNewCharacter();
    ASSERT_TRUE(Driver().Press("CG_MAIN", "CancelButton"));
    EXPECT_EQ(App().GetPlayModulePanel(), nullptr);
    EXPECT_NE(App().GetServerBrowserPanel(), nullptr) << "back to the server browser";
}

TEST_F(PlayModulePanelTest, CustomiseStartsGenerationFromTheFilesCharacterAndTheClientCanDeleteIt)
{
    LeaveOnlyOwnCharacters();
    WriteCharacter("localvault", "hero", "Ann");
    StartWithRecorder();
    CPanelPlayModule& r_panel = OpenPanel();
    // No row is selected by hand, because Ann is the only character and the first row is selected
    // on opening.
    r_panel.OnCustomizeCharacter();
    auto* l_pCharGen = static_cast<CPanelCharGenMain*>(App().GetCharGenPanel());
    ASSERT_NE(l_pCharGen, nullptr);
    EXPECT_EQ(l_pCharGen->m_nMode, CPanelCharGenMain::kModeCustomize);
    EXPECT_STREQ(l_pCharGen->m_stats.GetFirstName().CStr(), "Ann");
    EXPECT_EQ(l_pCharGen->m_nRefreshes, 1);
    // The creature being customised wears the file's looks (its appearance type 6), rebuilt whole.
    CQDCCreature* l_pCreature = l_pCharGen->GetCharacter();
    ASSERT_NE(l_pCreature, nullptr);
    EXPECT_EQ(l_pCreature->m_nAppearanceType, 6);
    EXPECT_GE(l_pCreature->m_nModelRebuilds, 1);
    EXPECT_EQ(l_pCreature->m_nLastRebuildFlags, CQDCCreature::kFullRebuild);
    // Here the client removes the generation panel itself, without its Cancel button. The layout
    // must go with it, and the selection panel underneath must stay open.
    App().DeleteCharGenPanel();
    EXPECT_EQ(App().GetCharGenPanel(), nullptr);
    EXPECT_EQ(Driver().FindPanel("CG_MAIN"), nullptr);
    EXPECT_TRUE(r_panel.IsOpen());
}

// One row of the details table. With m_bRecord false a null record is passed, and the setting
// alone decides the server line.
struct DetailsCase {
    const char* m_pName;
    bool m_bRecord;
    uint8_t m_nPvp;
    int32_t m_bHosting;
    uint16_t m_nSetting;
    const char* m_pText;
};
void PrintTo(const DetailsCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

// Uses the plain fixture, since the text is built by a static function and no panel is opened.
class ServerDetails : public PlayModuleTest, public ::testing::WithParamInterface<DetailsCase> {};

TEST_P(ServerDetails, TextFollowsTheRecord)
{
    StartWithRecorder();
    CNetworkServerDetails l_record;
    l_record.m_sModuleName = "Demo";
    l_record.m_nPlayers = 2;
    l_record.m_nMaxPlayers = 6;
    l_record.m_nMinLevel = 1;
    l_record.m_nMaxLevel = 5;
    l_record.m_nPVPSetting = GetParam().m_nPvp;
    const CTavString l_sText = CPanelPlayModule::BuildServerDetailsText(
        GetParam().m_bRecord ? &l_record : nullptr, "127.0.0.1:5121", GetParam().m_bHosting, GetParam().m_nSetting);
    EXPECT_STREQ(l_sText.CStr(), GetParam().m_pText);
}

// The record lines appear only with a record: without one even the address passed in is left out.
// Player versus player values 0 and 1 read None and Party, and 3 leaves the label empty; the
// server line does the same for setting 7. The hosting line goes between the address and the
// player versus player line.
INSTANTIATE_TEST_SUITE_P(
    Table, ServerDetails,
    ::testing::Values(
        DetailsCase{"ASampleRecord", true, 1, 0, 1,
                    "Module: Demo\nPlayers: 2 / 6\nCharacter levels: 1 - 5\nAddress: 127.0.0.1:5121\n"
                    "Player versus Player: Party\nServer: Multiplayer\n"},
        DetailsCase{"NoRecordOnlyTheGameSetting", false, 1, 0, 2, "Server: Running\n"},
        DetailsCase{"AnUnknownPvpValueShowsItsLabelOnly", true, 3, 0, 0,
                    "Module: Demo\nPlayers: 2 / 6\nCharacter levels: 1 - 5\nAddress: 127.0.0.1:5121\n"
                    "Player versus Player: \nServer: Waiting for a module\n"},
        DetailsCase{"HostingAddsItsLine", true, 0, 1, 7,
                    "Module: Demo\nPlayers: 2 / 6\nCharacter levels: 1 - 5\nAddress: 127.0.0.1:5121\n"
                    "You are hosting this game.\nPlayer versus Player: None\nServer: \n"}),
    [](const ::testing::TestParamInfo<DetailsCase>& a_info) { return a_info.param.m_pName; });

// One row of the Cancel table: where the player came from, and where Cancel must lead.
struct CancelCase {
    const char* m_pName;
    int32_t m_nOrigin;
    // The layout of the panel Cancel opens (in multiplayer mode); empty when the program ends
    // instead.
    const char* m_pLayout;
};
void PrintTo(const CancelCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << "origin " << a_case.m_nOrigin;
}

class CancelByOrigin : public PlayModuleTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelByOrigin, LeadsBackWhereThePlayerCameFrom)
{
    StartWithRecorder();
    // Set before the panel opens, because the expected layouts are those of multiplayer mode. The
    // case at the end of the file leaves it alone and finds PRE_LOADMOD where origin 1 gives
    // PRE_LOADMODM here.
    g_pAppManager->m_bMultiplayer = true;
    CPanelPlayModule& r_panel = OpenPanel(GetParam().m_nOrigin);
    // Cancel deletes the panel, so r_panel is dangling after this call and the checks go through
    // the client instead.
    r_panel.OnCancel();
    EXPECT_EQ(App().GetPlayModulePanel(), nullptr) << "the panel closed and went";
    EXPECT_EQ(g_pAppManager->GetServerApp(), nullptr);
    const std::string l_sLayout = GetParam().m_pLayout;
    if (l_sLayout.empty()) {
        // The end of the program is not expected at once; the driver runs on for a short time
        // before HasEnded is asked.
        Driver().Run(0.2);
        EXPECT_TRUE(Driver().HasEnded()) << "origin 6 ends the program";
        return;
    }
    EXPECT_NE(Driver().FindPanel(l_sLayout), nullptr) << "the panel the player came from is open again";
    EXPECT_FALSE(Driver().HasEnded());
    if (l_sLayout == "SERVERLIST_PANEL") {
        EXPECT_NE(App().GetServerBrowserPanel(), nullptr) << "the browser is open again";
    }
}

// Some origins share a target: 0 and 3 both open the saved games, and 2 and 4 both open the server
// list. Origin 7 has a list layout of its own, and origin 6 has no panel to return to.
INSTANTIATE_TEST_SUITE_P(Table, CancelByOrigin,
                         ::testing::Values(CancelCase{"None", 0, "PRE_LOADGAMEM"},
                                           CancelCase{"ModuleList", 1, "PRE_LOADMODM"},
                                           CancelCase{"ServerList", 2, "SERVERLIST_PANEL"},
                                           CancelCase{"LoadGame", 3, "PRE_LOADGAMEM"},
                                           CancelCase{"ServerListToo", 4, "SERVERLIST_PANEL"},
                                           CancelCase{"NewGame", 5, "PRE_NEWGAMEM"},
                                           CancelCase{"CommandLine", 6, ""},
                                           CancelCase{"LanList", 7, "SERVERLIST_LAN"}),
                         [](const ::testing::TestParamInfo<CancelCase>& a_info) { return a_info.param.m_pName; });

// A module from the official files leads back to the list of official modules alone.
TEST_F(PlayModuleTest, CancelAfterAnOfficialModuleListsTheOfficialModulesAgain)
{
    StartWithRecorder();
    g_pAppManager->m_bOfficialModule = 1;
    OpenPanel(CPanelPlayModule::kOriginModuleList).OnCancel();
    // The cast gives null both when no such layout is open and when the panel has another type, so
    // the assertion below covers both before the flag is read.
    auto* l_pList = dynamic_cast<CPanelLoadModule*>(Driver().FindPanel("PRE_LOADMOD"));
    ASSERT_NE(l_pList, nullptr);
    EXPECT_EQ(l_pList->m_bOfficialOnly, 1);
}

}  // namespace
}  // namespace frontend_test
