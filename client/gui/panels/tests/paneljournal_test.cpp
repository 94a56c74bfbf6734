// The journal panel on the real toolkit: its pages follow the client journal (sort, rebuild, open
// entries), the page it opens on, the messages it sends, and the notes file beside the character.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/qdccreaturestats.h"
#include "clientgui/paneljournal.h"
#include "clientgui/qdcjournal.h"
#include "gamerules/qdworldtimer.h"
#include "lumarin/lumfont.h"
#include "lumarin/lumstring.h"
#include "partyfixture.h"
#include "tavbase/tavresman.h"
#include "testsupport/fontwriter.h"
#include "testsupport/guilayoutwriter.h"

namespace party_test {
namespace {

using qdv::test::GuiLayout;
using qdv::test::GuiLayoutObject;

GuiLayoutObject Child(const char* a_pTag, const char* a_pModel)
{
    GuiLayoutObject l_object;
    l_object.m_sTag = a_pTag;
    l_object.m_sResRef = a_pModel;
    return l_object;
}

// The journal and world timer are members that the client reaches by raw pointer, and the models
// and layouts are generated into a test install. A test adds its quests first, calls Open(), then
// acts on the page and drives the frames itself.
class JournalPanelTest : public PartyTest {
protected:
    void SetUp() override
    {
        PartyTest::SetUp();
        m_pBase->LoadAliases("qdv.ini");
        In().m_pJournal = &m_journal;
        In().m_pWorldTimer = &m_timer;
        ASSERT_TRUE(m_env.Install().MakeDir("localvault"));
        ASSERT_TRUE(m_env.Install().MakeDir("override"));
        ASSERT_TRUE(m_env.Install().MakeDir("dmvault"));
        // The entry column hangs on the tree's "root".
        WriteQuad("GUI_empty", 1, 1, {0, 0, 0}, {}, {{"root", 0, 0, 0}});
        WriteQuad("JNL_PANEL_MDL", 400, 460, {40, 30, 20}, {}, {{"pages", 0, 0, 0}, {"tabs", 0, 40, 0}, {"XButton", 380, 0, 0}});
        // The heights of "view1" and "view0" differ by 100, which is the visible count the scroll
        // test expects from the bar; changing them changes that test's numbers.
        WriteQuad("JNL_PAGE_MDL", 360, 400, {30, 30, 30}, {},
                  {{"Treeview", 0, 0, 0}, {"view1", 0, 0, 0}, {"view0", 300, -100, 0}, {"scrollmin", 320, 0, 0},
                   {"scrollmax", 320, -100, 0}});
        WriteQuad("CTL_JNL_QUESTBTN", 300, 36, {80, 80, 80}, {"checkedup", "uncheckedup", "encouraged"},
                  {{"root", 0, 0, 0}, {"NextLink", 0, -36, 0}, {"text", 10, -18, 0}});
        // With "NextLink" fixed at -50 an open text takes 50 of the column whatever it says, which
        // keeps the scroll arithmetic simple. The test of long texts replaces this model with one
        // that stretches.
        WriteQuad("CTL_JNL_ENTRYTXT", 300, 50, {60, 60, 60}, {},
                  {{"root", 0, 0, 0}, {"NextLink", 0, -50, 0}, {"text0", 0, 0, 0}, {"text1", 300, -50, 0}});
        GuiLayout l_panel;
        l_panel.m_root.m_sResRef = "JNL_PANEL_MDL";
        l_panel.m_root.m_children = {Child("XButton", "CTL_BTN_X")};
        ASSERT_TRUE(qdv::test::WriteGuiLayout(m_env.Install(), "JNL_PANEL", l_panel));
        GuiLayout l_page;
        l_page.m_root.m_sResRef = "JNL_PAGE_MDL";
        l_page.m_root.m_children = {Child("DateRadio", "CTL_RADIO"), Child("NameRadio", "CTL_RADIO"),
                                    Child("PriorityRadio", "CTL_RADIO")};
        ASSERT_TRUE(qdv::test::WriteGuiLayout(m_env.Install(), "JNL_PAGE_QUEST", l_page));
        GuiLayout l_notes;
        l_notes.m_root.m_sResRef = "JNL_PAGE_MDL";
        l_notes.m_root.m_children = {Child("TextBox", "CTL_TEXTBOX")};
        ASSERT_TRUE(qdv::test::WriteGuiLayout(m_env.Install(), "JNL_PAGE_NOTES", l_notes));
        // The layouts are found through the resource manager's override folder.
        m_pResMan = std::make_unique<CTavResMan>(int64_t{8} << 30);
        // The global only borrows the manager that m_pResMan owns, so TearDown clears it before
        // the object goes. It has to be set before a panel opens, since the layouts written above
        // are looked up through it.
        g_pTavResMan = m_pResMan.get();
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
        m_pPlayer->GetStats()->m_sFirstName = "Sir";
        m_pPlayer->GetStats()->m_sLastName = "Bob";
    }
    // The panel goes first: its destruction writes the page number and the notes, so the character
    // and the client state should still be in place. After that the borrowed pointers can be
    // cleared and the resource manager freed.
    void TearDown() override
    {
        m_pPanel.reset();
        In().m_pJournal = nullptr;
        In().m_pWorldTimer = nullptr;
        g_pTavResMan = nullptr;
        m_pResMan.reset();
        m_pManager->m_bDungeonMasterClient = 0;
    }

    // Active quests: tag, day, rank, text.
    void AddQuest(const char* a_pTag, uint32_t a_nDay, uint32_t a_nRank, const char* a_pText = "some text")
    {
        CQDJournalEntry l_entry;
        l_entry.m_sTag = a_pTag;
        l_entry.m_sName.AddString(0, CTavString(a_pTag));
        l_entry.m_sText.AddString(0, CTavString(a_pText));
        l_entry.m_nDay = a_nDay;
        l_entry.m_nTimeOfDay = 0;
        l_entry.m_nRank = a_nRank;
        l_entry.m_nState = 1;
        m_journal.AddOrUpdateEntry(l_entry, CQDCJournal::kFullEntry);
    }
    // A test that opens twice resets m_pPanel in between, because make_unique builds the new panel
    // before the assignment destroys the old one, and the old one still writes its page and notes
    // as it goes.
    CPanelJournal& Open()
    {
        m_pPanel = std::make_unique<CPanelJournal>();
        m_pPanel->Open();
        return *m_pPanel;
    }
    CPanelJournalQuests& ActivePage() { return *m_pPanel->m_apQuestPages[0]; }
    std::vector<std::string> Titles(CPanelJournalQuests& r_page)
    {
        std::vector<std::string> l_titles;
        for (int32_t i = 0; i < r_page.GetButtonCount(); ++i) {
            l_titles.emplace_back(r_page.GetButton(i)->m_text.GetAllText().CStr());
        }
        return l_titles;
    }
    // Drives the page alone, 0.02 seconds a frame, so a test can count exactly how many updates a
    // change takes. m_pGui->Update() is used instead where the point is that the GUI's own frames
    // reach the page.
    void Frames(CPanelJournalQuests& r_page, int32_t a_nFrames)
    {
        for (int32_t i = 0; i < a_nFrames; ++i) {
            r_page.Update(0.02f);
        }
    }

    CQDCJournal m_journal;
    CQDWorldTimer m_timer;
    std::unique_ptr<CTavResMan> m_pResMan;
    std::unique_ptr<CPanelJournal> m_pPanel;
};

// Choosing a sort button changes the journal's mode at once but leaves the buttons until the next
// Update(), which builds them again from the sorted list. An entry that was open has to come back
// open.
TEST_F(JournalPanelTest, AnotherSortButtonResortsAndTheNextUpdateRebuildsWithOpenEntriesKept)
{
    AddQuest("beta", 5, 2);
    AddQuest("alpha", 3, 1);
    AddQuest("gamma", 4, 3);
    Open();
    CPanelJournalQuests& r_page = ActivePage();
    // No sort was chosen yet: the latest day comes first, so 5, 4, 3 gives beta, gamma, alpha.
    EXPECT_EQ(Titles(r_page), (std::vector<std::string>{"beta", "gamma", "alpha"}));
    // Open "alpha" as a click does.
    CGuiJournalQuestButton* l_pAlpha = r_page.GetButton(2);
    l_pAlpha->SetChecked(1);
    r_page.OnQuestClicked(l_pAlpha);
    EXPECT_EQ(r_page.m_chain.GetCount(), 4);

    r_page.OnSortSelected(1);
    EXPECT_EQ(m_journal.GetActiveList().m_nSortMode, 1);
    const int32_t l_nRebuilds = r_page.m_nRebuilds;
    Frames(r_page, 1);
    EXPECT_EQ(r_page.m_nRebuilds, l_nRebuilds + 1);
    EXPECT_EQ(Titles(r_page), (std::vector<std::string>{"alpha", "beta", "gamma"}));
    ASSERT_EQ(r_page.m_chain.GetCount(), 4) << "alpha's text still shows";
    // "alpha" is now the first button, so its text must be second in the chain, straight under it
    // and above "beta". The button is fetched by its new place instead of through l_pAlpha, which
    // was taken before the rebuild.
    EXPECT_EQ(r_page.m_chain.GetAt(1), &r_page.GetButton(0)->m_textItem);
    EXPECT_EQ(r_page.GetButton(0)->IsChecked(), 1);
}

// The server sends the journal when the panel opens: what comes after the page was built shows
// once the GUI's frames run, however many quiet frames came between.
TEST_F(JournalPanelTest, AQuestThatArrivesWhileTheJournalIsOpenShowsOnTheNextFrames)
{
    AddQuest("early", 1, 1);
    Open();
    CPanelJournalQuests& r_page = ActivePage();
    EXPECT_EQ(Titles(r_page), (std::vector<std::string>{"early"}));
    for (int i = 0; i < 5; ++i) {
        m_pGui->Update(0.02f);
    }
    AddQuest("late", 2, 1);
    m_journal.SortAll();
    for (int i = 0; i < 3; ++i) {
        m_pGui->Update(0.02f);
    }
    EXPECT_EQ(Titles(r_page), (std::vector<std::string>{"late", "early"}));
}

// Clicking is imitated in two steps: SetChecked() gives the button its state and OnQuestClicked()
// acts on it, opening the text at 1 and taking it out at 0.
TEST_F(JournalPanelTest, AnEntryWithoutTextShowsTheErrorLineWithItsTag)
{
    AddQuest("q_silent", 1, 1, "");
    Open();
    CGuiJournalQuestButton* l_pButton = ActivePage().GetButton(0);
    ASSERT_NE(l_pButton, nullptr);
    l_pButton->SetChecked(1);
    ActivePage().OnQuestClicked(l_pButton);
    const std::string l_sText = l_pButton->m_sShownText.CStr();
    EXPECT_NE(l_sText.find("\n\nERROR, blank journal entry: q_silent"), std::string::npos) << l_sText;
    // Closing it again takes the text out and forgets that it was open.
    l_pButton->SetChecked(0);
    ActivePage().OnQuestClicked(l_pButton);
    EXPECT_EQ(ActivePage().m_chain.GetCount(), 1);
    // The open state is kept on the journal's entry and not just in the button, so it has to be
    // cleared there too.
    EXPECT_EQ(m_journal.GetActiveList().GetSorted(0)->m_bExpanded, 0);
}

TEST_F(JournalPanelTest, ANewEntryIsNoLongerNewOnceClicked)
{
    AddQuest("fresh", 1, 1);
    // The journal's messages mark what changed; the panel shows it until it is clicked.
    m_journal.GetActiveList().m_aEntries[0].m_bUpdated = 1;
    Open();
    CGuiJournalQuestButton* l_pButton = ActivePage().GetButton(0);
    EXPECT_TRUE(l_pButton->IsShowing("encouraged"));
    l_pButton->SetChecked(1);
    ActivePage().OnQuestClicked(l_pButton);
    // The click clears the flag in the journal as well as the button's look; a flag left set there
    // would still mark the entry as new.
    EXPECT_EQ(m_journal.GetActiveList().GetSorted(0)->m_bUpdated, 0);
    EXPECT_FALSE(l_pButton->IsShowing("encouraged"));
}

// ini is the whole text of the settings file, or null for no file at all; page is what the panel
// must open on.
struct StoredPageCase {
    const char* name;
    const char* ini;
    int32_t page;
};

// GoogleTest finds this by argument lookup, so it must stay in the same namespace as the struct.
// Without it a failure would print the raw bytes of the case.
void PrintTo(const StoredPageCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.name;
}

class JournalStoredPageTest : public JournalPanelTest, public ::testing::WithParamInterface<StoredPageCase> {};

TEST_P(JournalStoredPageTest, OpensOnTheStoredPageAndStoresTheOneShown)
{
    if (GetParam().ini != nullptr) {
        ASSERT_TRUE(m_env.Install().WriteFile("qdvplayer.ini", GetParam().ini));
    }
    Open();
    EXPECT_EQ(m_pPanel->GetCurrentPage(), GetParam().page);
    m_pPanel->SelectPage(1);
    m_pPanel.reset();
    EXPECT_NE(m_env.Install().ReadFile("qdvplayer.ini").find("JournalPage=1"), std::string::npos);
}

// The pages are 0, 1 and 2, so 3 and -1 sit just outside on either side; these, text that is not a
// number and a missing file all fall back to page 0.
INSTANTIATE_TEST_SUITE_P(
    JournalPanel, JournalStoredPageTest,
    ::testing::Values(StoredPageCase{"Notes", "[Profile]\nJournalPage=2\n", 2},
                      StoredPageCase{"Completed", "[Profile]\nJournalPage=1\n", 1},
                      StoredPageCase{"ThreeIsOutOfRange", "[Profile]\nJournalPage=3\n", 0},
                      StoredPageCase{"MinusOneIsOutOfRange", "[Profile]\nJournalPage=-1\n", 0},
                      StoredPageCase{"NotANumber", "[Profile]\nJournalPage=two\n", 0},
                      StoredPageCase{"NoFile", nullptr, 0}),
    [](const ::testing::TestParamInfo<StoredPageCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(JournalPanelTest, OpeningAndClosingSendsOneOpenedAndOneClosedMessage)
{
    Open();
    m_pPanel->SelectPage(2);
    m_pPanel->SelectPage(0);
    m_pPanel->Close(0);
    m_pPanel.reset();
    // Two page changes lie in between and the panel is destroyed after Close(0), so the counts
    // show that a page change sends no extra message and the destruction no second closing one.
    EXPECT_EQ(m_pMessage->Count(28, 10), 1u);
    EXPECT_EQ(m_pMessage->Count(28, 11), 1u);
}

TEST_F(JournalPanelTest, ExpandingTheLastEntryOfALongListScrollsItIntoViewTwoFramesLater)
{
    for (const char* l_pTag : {"a", "b", "c", "d", "e"}) {
        AddQuest(l_pTag, 10, 1);
    }
    Open();
    CPanelJournalQuests& r_page = ActivePage();
    ASSERT_NE(r_page.GetModel(), nullptr);
    ASSERT_NE(r_page.GetModel()->FindPart("view0"), nullptr);
    EXPECT_EQ(r_page.m_scrollBar.m_nVisibleCount, 100);
    Frames(r_page, 2);
    EXPECT_EQ(r_page.m_scrollBar.m_nPosition, 0);
    CGuiJournalQuestButton* l_pLast = r_page.GetButton(4);
    l_pLast->SetChecked(1);
    r_page.OnQuestClicked(l_pLast);
    Frames(r_page, 1);
    EXPECT_EQ(r_page.m_scrollBar.m_nPosition, 0) << "the new text has no size yet";
    Frames(r_page, 1);
    // Five buttons of 36 and a text of 50 in a view of 100: the text's end is 130 below the view, and
    // the bar's 130 positions end at 129.
    EXPECT_EQ(r_page.m_scrollBar.m_nRange, 130);
    EXPECT_EQ(r_page.m_scrollBar.m_nPosition, 129);
    EXPECT_EQ(r_page.m_nScrollButton, -1);
}

// The entry text model's "NextLink" moves down one pixel per pixel of "textheight" (the pose at
// value / 30), so the entry below an open text hangs where the text says it ends.
TEST_F(JournalPanelTest, AnOpenTextCarriesTheNextEntryBelowItsLastLineUpToTheLimit)
{
    DeleteAllFonts();
    qdv::test::GeneratedFont l_font;
    l_font.m_nWidth = 16;
    l_font.m_nHeight = 16;
    // A line is 0.16 high and 16 pixels, so 100 pixels make one unit; the heights below are in
    // these units.
    l_font.m_fFontHeight = 0.16f;
    l_font.m_fBaselineHeight = 0.12f;
    l_font.m_fTextureWidth = 0.16f;
    l_font.m_glyphs.push_back({'a', 0, 0, 10, 16});
    l_font.m_glyphs.push_back({' ', 0, 0, 4, 16});
    l_font.m_glyphs.push_back({'\n', 0, 0, 0, 16});
    ASSERT_TRUE(qdv::test::WriteGeneratedFont(m_env.Install(), "fnt_galahad14", l_font));
    qdv::test::GuiModel l_text = qdv::test::FlatPanelModel("CTL_JNL_ENTRYTXT", 300, 50, {60, 60, 60});
    l_text.m_nodes = {{"root", 0, 0, 0}, {"NextLink", 0, 0, 0}, {"text0", 0, 0, 0}, {"text1", 300, -50, 0}};
    // The motion goes 1800 pixels in 60 seconds, 30 a second: a text of 48 pixels is posed at 1.6
    // seconds and moves the link by 48. It reaches beyond the limit of 1536 pixels, so a capped
    // distance cannot come from the motion simply running out.
    l_text.m_motions = {{"textheight", "NextLink", {0, 0, 0}, {0, -1800, 0}, 60.0f}};
    WriteModel(l_text);

    // 121 lines at 0.16 make 19.36, well above the limit of 15.36, which is 96 lines.
    const std::string l_sLong = [] {
        std::string l_s = "a";
        for (int i = 0; i < 120; ++i) {
            l_s += "\na";
        }
        return l_s;
    }();
    struct {
        const char* name;
        std::string text;
        bool capped;
    } const l_cases[] = {{"three lines", "a\na\na", false}, {"longer than the limit", l_sLong, true}};
    for (const auto& r_case : l_cases) {
        SCOPED_TRACE(r_case.name);
        // Each case starts from an empty list, which is why the panel is reset at the end of the
        // loop, before the journal changes under it. Days 2 and 1 keep "first" on top.
        m_journal.GetActiveList().Clear();
        AddQuest("first", 2, 1, r_case.text.c_str());
        AddQuest("second", 1, 1);
        Open();
        CPanelJournalQuests& r_page = ActivePage();
        // The page takes in the journal's changes first.
        Frames(r_page, 2);
        CGuiJournalQuestButton* l_pFirst = r_page.GetButton(0);
        ASSERT_NE(l_pFirst, nullptr);
        l_pFirst->SetChecked(1);
        r_page.OnQuestClicked(l_pFirst);
        ASSERT_EQ(r_page.m_chain.GetAt(1), &l_pFirst->m_textItem);
        Frames(r_page, 2);
        ASSERT_NE(l_pFirst->m_textItem.m_text.GetString(), nullptr);
        const float l_fText = l_pFirst->m_textItem.m_text.GetString()->GetTotalHeight();
        ASSERT_GT(l_fText, 0.3f) << "the text shows all its lines";
        const float l_fExpected = r_case.capped ? 15.36f : l_fText;
        if (r_case.capped) {
            EXPECT_GT(l_fText, 15.36f);
        }
        Gob* l_pText = l_pFirst->m_textItem.GetModel();
        Gob* l_pSecond = r_page.GetButton(1)->GetModel();
        ASSERT_NE(l_pText, nullptr);
        ASSERT_NE(l_pSecond, nullptr);
        Vector l_vText{0.0f, 0.0f, 0.0f};
        Vector l_vSecond{0.0f, 0.0f, 0.0f};
        Quaternion l_rotation{1.0f, 0.0f, 0.0f, 0.0f};
        l_pText->GetPartWorldTransform("root", &l_vText, &l_rotation);
        l_pSecond->GetPartWorldTransform("root", &l_vSecond, &l_rotation);
        // y grows upwards, so the entry below has the smaller value and the difference is
        // positive. The tolerance of 0.02 is two pixels.
        EXPECT_NEAR(l_vText.y - l_vSecond.y, l_fExpected, 0.02f);
        m_pPanel.reset();
    }
    DeleteAllFonts();
}

struct NotesCase {
    const char* name;
    const char* vaultFile;
    const char* first;
    const char* last;
    int32_t gameMaster;
    const char* expected;
};

void PrintTo(const NotesCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.name;
}

class JournalNotesNameTest : public JournalPanelTest, public ::testing::WithParamInterface<NotesCase> {};

TEST_P(JournalNotesNameTest, NamesTheFileAfterTheCharacter)
{
    In().m_sCharacterResRef = GetParam().vaultFile;
    m_pPlayer->GetStats()->m_sFirstName = GetParam().first;
    m_pPlayer->GetStats()->m_sLastName = GetParam().last;
    m_pManager->m_bDungeonMasterClient = GetParam().gameMaster;
    EXPECT_STREQ(CPanelJournalNotes::NotesFileName().CStr(), GetParam().expected);
}

// A vault file name wins over the character's name: "sirbob2" stays although Sir Bob would give
// "sirbob". Otherwise the two names are joined, lowered and stripped, then cut to 16 letters:
// "bartholomew" has 11, leaving 5 for "fitzg".
INSTANTIATE_TEST_SUITE_P(
    JournalPanel, JournalNotesNameTest,
    ::testing::Values(NotesCase{"VaultFileKeysTheNotes", "sirbob2", "Sir", "Bob", 0, "LOCALVAULT:sirbob2"},
                      NotesCase{"GameMasterVault", "sirbob", "Sir", "Bob", 1, "DMVAULT:sirbob"},
                      NotesCase{"NameWhenNoVaultFile", "", "Sir", "Bob", 0, "LOCALVAULT:sirbob"},
                      NotesCase{"LongNameCutTo16", "", "Bartholomew", "Fitzgeraldson", 0, "LOCALVAULT:bartholomewfitzg"},
                      NotesCase{"NothingAllowedGivesNoFile", "", "!!", "??", 0, ""}),
    [](const ::testing::TestParamInfo<NotesCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(JournalPanelTest, NotesRoundTripAndTwoCharactersWithLikeNamesKeepTheirOwn)
{
    // The second round finds both names already used in localvault, so its empty boxes also show
    // that a game master's notes are looked up in dmvault.
    for (const int32_t l_bGameMaster : {0, 1}) {
        m_pManager->m_bDungeonMasterClient = l_bGameMaster;
        const std::string l_sFolder = l_bGameMaster != 0 ? "dmvault/" : "localvault/";
        In().m_sCharacterResRef = "sirbob";
        Open();
        m_pPanel->SelectPage(2);
        ASSERT_NE(m_pPanel->m_pNotesPage, nullptr);
        EXPECT_TRUE(m_pPanel->m_pNotesPage->m_textBox.GetText().IsEmpty()) << "no file yet";
        m_pPanel->m_pNotesPage->m_textBox.SetText("Sir Bob's notes");
        // Destroying the panel is what saves the notes; nothing in this test calls for a save.
        m_pPanel.reset();
        EXPECT_EQ(m_env.Install().ReadFile(l_sFolder + "sirbob.txt"), "Sir Bob's notes");

        // Another character, named so that its name reduces to the same letters.
        In().m_sCharacterResRef = "sirbob1";
        // "sirbob" with no last name reduces to the same "sirbob" as Sir Bob did, so just the
        // vault file can keep the two apart.
        m_pPlayer->GetStats()->m_sFirstName = "sirbob";
        m_pPlayer->GetStats()->m_sLastName = "";
        Open();
        m_pPanel->SelectPage(2);
        EXPECT_TRUE(m_pPanel->m_pNotesPage->m_textBox.GetText().IsEmpty());
        m_pPanel->m_pNotesPage->m_textBox.SetText("other notes");
        m_pPanel.reset();
        EXPECT_EQ(m_env.Install().ReadFile(l_sFolder + "sirbob.txt"), "Sir Bob's notes");
        EXPECT_EQ(m_env.Install().ReadFile(l_sFolder + "sirbob1.txt"), "other notes");

        // The names are still those of the second character: the first one's notes come back
        // through the vault file alone.
        In().m_sCharacterResRef = "sirbob";
        Open();
        m_pPanel->SelectPage(2);
        EXPECT_STREQ(m_pPanel->m_pNotesPage->m_textBox.GetText().CStr(), "Sir Bob's notes");
        m_pPanel.reset();
    }
}

}  // namespace
}  // namespace party_test
