/*
 * Checks how factions regard one another: a reputation matrix kept by the faction manager, its
 * round trip through GFF data, parties made by players, and the reactions creatures draw from it.
 * The fixture installs a fresh manager with the default factions into the app, and the tests then
 * work on it directly or through creatures placed in its factions. Writes and reads of a matrix
 * cell take their two ids in opposite order: SetReputation takes column then row, GetReputation
 * row then column. Many expected numbers depend on that. Messages are compared as short text
 * lines, and taking them empties the log, so each check sees just what was sent since the one
 * before.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gamerules/qdplayoptions.h"
#include "serverarea/qdsarea.h"
#include "serverworld/qdsareaofeffectobject.h"
#include "serverworld/qdsfaction.h"
#include "testsupport/tlkwriter.h"
#include "worldfixture.h"

namespace qdv::test {
namespace {

// The party (14.x) and player-versus-player (41.3) messages sent since the last call, one line
// each: "party <receiver> <kind: 0 list, 1 joined, 2 left> <ids>" and "pvp <receiver> <about>
// <likes>".
std::vector<std::string> TakeFactionLines(MessageLog& r_log)
{
    std::vector<std::string> l_lines;
    // Take hands over the logged messages and clears them, so a call whose result is dropped
    // serves to discard what the preparation of a test has sent. Messages of other kinds are
    // skipped without a line.
    for (const SentMessage& r_sent : r_log.Take()) {
        BodyReader l_body(r_sent);
        const std::string l_sReceiver = std::to_string(r_sent.m_nPlayer);
        const bool l_bParty =
            r_sent.m_nMajor == QD_MAJOR_PARTY && (r_sent.m_nMinor == 1 || r_sent.m_nMinor == 3 || r_sent.m_nMinor == 4);
        if (l_bParty) {
            const int l_nKind = r_sent.m_nMinor == 1 ? 0 : (r_sent.m_nMinor == 3 ? 1 : 2);
            std::string l_sLine = "party " + l_sReceiver + " " + std::to_string(l_nKind);
            // The ids follow a count, and a count of 0 is valid: it gives a line that ends after
            // the kind, such as "party 2 0" for a player left with nobody else in the party.
            const int32_t l_nCount = l_body.Int();
            for (int32_t i = 0; i < l_nCount; ++i) {
                l_sLine += " " + std::to_string(l_body.ObjectId());
            }
            l_lines.push_back(l_sLine);
        } else if (r_sent.m_nMajor == QD_MAJOR_PVP && r_sent.m_nMinor == 3) {
            // The body is read in sequence, so this first integer has to be consumed, though it is
            // not reported, before the player the message is about can be read.
            l_body.Int();
            const int32_t l_nAbout = l_body.Int();
            l_lines.push_back("pvp " + l_sReceiver + " " + std::to_string(l_nAbout) + " " +
                              std::to_string(l_body.Bool()));
        }
    }
    return l_lines;
}

// Gives each test a manager of its own, reachable both as m_pManager and through the app, so that
// changes made directly and lookups made by creatures or the module meet in the same matrix.
class FactionTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        m_pManager = new CQDSFactionManager;
        m_app.GetInternal()->m_pFactionManager = m_pManager;
        m_pManager->CreateDefaultFactions();
    }
    void TearDown() override
    {
        // The app's pointer is cleared before the delete, so that nothing run by the base class's
        // teardown can reach the deleted manager through it.
        m_app.GetInternal()->m_pFactionManager = nullptr;
        delete m_pManager;
        WorldTest::TearDown();
    }

    // A creature in the faction; a player's creature when a_nPlayer is not 0.
    CQDSCreature* Member(int32_t a_nFaction, int32_t a_nPlayer = 0)
    {
        // The player flags are set before the creature joins a faction, because code that forms
        // factions and walks members tells players from other creatures. Faction a_nFaction must
        // exist, as the result of GetFaction is used unchecked.
        CQDSCreature* l_pCreature = NewCreature();
        l_pCreature->m_pStats->m_bIsPC = a_nPlayer != 0 ? 1 : 0;
        l_pCreature->m_bPlayerCharacter = a_nPlayer != 0 ? 1 : 0;
        if (a_nPlayer != 0) {
            AddPlayer(a_nPlayer, l_pCreature);
        }
        m_pManager->GetFaction(a_nFaction)->AddMember(l_pCreature->m_idSelf, 1);
        return l_pCreature;
    }

    // Copies the cells row by row, so the result stays valid as a snapshot after later changes.
    // With N standing factions, row r from 1 to N and column c from 0 to N lie at (r - 1) * (N +
    // 1) + c; faction 0 has a column but no row.
    std::vector<int32_t> Matrix(const CQDSFactionManager& a_manager)
    {
        const CTavArrayList<int32_t>& r_cells = a_manager.GetMatrix();
        return std::vector<int32_t>(r_cells.element, r_cells.element + r_cells.num);
    }

    CQDSFactionManager* m_pManager = nullptr;
};

TEST_F(FactionTest, DefaultMatrixAnswersByTheSwapRuleAndFiftyOutsideIt)
{
    ASSERT_EQ(m_pManager->m_lstFactions.num, 5);
    EXPECT_EQ(m_pManager->GetNumStanding(), 4);
    EXPECT_EQ(m_pManager->m_pFirstStanding, m_pManager->GetFaction(1));
    struct Cell {
        int32_t m_nRow;
        int32_t m_nColumn;
        int32_t m_nAnswer;
    };
    // Row 0 does not exist, so (0, 1) is answered by the swapped cell (1, 0), which is 0. For (0,
    // 0) swapping does not help, and ids that are negative or above 4 have no cell either, so
    // these answer 50.
    const Cell l_aCells[] = {{1, 0, 0}, {0, 1, 0}, {2, 3, 100}, {0, 0, 50}, {9, 9, 50}, {2, 7, 50}, {7, 2, 50},
                             {-1, 2, 50}, {2, -1, 50}};
    for (const Cell& l_cell : l_aCells) {
        EXPECT_EQ(m_pManager->GetReputation(l_cell.m_nRow, l_cell.m_nColumn), l_cell.m_nAnswer)
            << l_cell.m_nRow << "," << l_cell.m_nColumn;
    }
    // The write puts 2 in the column and 3 in the row, hence the read as (3, 2). Values are held
    // to 0 to 100: 150 is stored as 100 and -4 as 0.
    m_pManager->SetReputation(2, 3, 150);
    EXPECT_EQ(m_pManager->GetReputation(3, 2), 100);
    m_pManager->SetReputation(2, 3, -4);
    EXPECT_EQ(m_pManager->GetReputation(3, 2), 0);
    // The whole matrix is compared because an unchecked write would land in another cell and not
    // fail visibly: column 5 of row 1 would be index 5, which is row 2, column 0.
    const std::vector<int32_t> l_before = Matrix(*m_pManager);
    m_pManager->SetReputation(2, 0, 7);  // faction 0 has no row
    m_pManager->SetReputation(5, 1, 7);
    EXPECT_EQ(Matrix(*m_pManager), l_before);

    // The caller owns the returned list. It holds column 0 for rows 1 to 4, so its entry i belongs
    // to faction i + 1, and the 0 comes first because faction 1 is the one that starts out hostile
    // to the players.
    std::unique_ptr<CTavArrayList<int32_t>> l_pStandings(m_pManager->GetStandingsTowardPlayers());
    ASSERT_NE(l_pStandings, nullptr);
    EXPECT_EQ(std::vector<int32_t>(l_pStandings->element, l_pStandings->element + l_pStandings->num),
              (std::vector<int32_t>{0, 100, 100, 100}));
}

TEST_F(FactionTest, ReputeWrittenAndReadBackGivesTheSameMatrix)
{
    m_pManager->GetFaction(2)->m_sName = CTavString("Merchants");
    m_pManager->GetFaction(2)->m_nParentId = 3;
    m_pManager->GetFaction(3)->m_bGlobal = 0;
    m_pManager->SetReputation(4, 2, 35);
    m_pManager->SetReputation(0, 3, 5);
    // A party beyond the standing factions is not saved; once deleted it leaves a null slot.
    CQDSCreature* l_pPlayer = Member(0, 1);
    // The constructor enters the new faction in the manager's list and moves the creature into it.
    // The five defaults have ids 0 to 4, so the party gets 5.
    const int32_t l_nParty = (new CQDSFaction(m_pManager, l_pPlayer->m_idSelf))->m_nFactionId;
    ASSERT_EQ(l_nParty, 5);
    // Removing the only member deletes the party, so just its id is kept here and no pointer to
    // it.
    m_pManager->GetFaction(l_nParty)->RemoveMember(l_pPlayer->m_idSelf);

    CResGFF l_gff;
    CResGFFStructRef l_root;
    ASSERT_EQ(l_gff.CreateGFFFile(&l_root, CTavString("FAC "), CTavString("V2.0")), 1);
    ASSERT_EQ(m_pManager->SaveFactions(&l_gff, &l_root), 1);
    ASSERT_EQ(m_pManager->SaveReputations(&l_gff, &l_root), 1);
    CResGFFListRef l_reps;
    ASSERT_EQ(l_gff.GetList(&l_reps, &l_root, "RepList"), 1);
    // Of the 20 cells, 17 hold 100 and are left out. The reader therefore has to start from a
    // matrix full of 100 for the two sides to match below.
    EXPECT_EQ(l_gff.GetListCount(&l_reps), 3u);  // (1,0), (2,4) and (3,0): only cells below 100

    CQDSFactionManager l_read;
    // The factions are read first because their number fixes the size of the matrix that the
    // reputations are then written into.
    ASSERT_EQ(l_read.ReadFactions(&l_gff, &l_root), 1);
    l_read.ReadReputations(&l_gff, &l_root);
    EXPECT_EQ(l_read.m_lstFactions.num, 5);
    EXPECT_EQ(Matrix(l_read), Matrix(*m_pManager));
    EXPECT_EQ(l_read.GetFaction(2)->m_sName, CTavString("Merchants"));
    EXPECT_EQ(l_read.GetFaction(2)->m_nParentId, 3u);
    EXPECT_EQ(l_read.GetFaction(3)->m_bGlobal, 0);
    EXPECT_EQ(l_read.GetFaction(4)->m_bGlobal, 1);
}

TEST_F(FactionTest, TheModuleSavesItsReputeAndReadsItBackThroughTheManager)
{
    // Column 1, row 4 becomes 25, a value the defaults do not have, so the comparison at the end
    // does not hold for a default matrix.
    m_pManager->SetReputation(1, 4, 25);
    CResGFF l_gff;
    CResGFFStructRef l_root;
    ASSERT_EQ(l_gff.CreateGFFFile(&l_root, CTavString("FAC "), CTavString("V2.0")), 1);
    ASSERT_EQ(m_pModule->SaveRepute(&l_gff, &l_root), 1);
    const std::vector<int32_t> l_saved = Matrix(*m_pManager);
    // The defaults are put back between saving and reading, so that the match has to come from the
    // saved data and not from the matrix that was in memory.
    m_pManager->CreateDefaultFactions();
    ASSERT_NE(m_app.GetFactionManager()->ReadFactions(&l_gff, &l_root), 0);
    m_app.GetFactionManager()->ReadReputations(&l_gff, &l_root);
    EXPECT_EQ(Matrix(*m_pManager), l_saved);
}

TEST_F(FactionTest, ReputeReaderKeepsToTheMatrixAndItsDefaults)
{
    CResGFF l_gff;
    CResGFFStructRef l_root;
    ASSERT_EQ(l_gff.CreateGFFFile(&l_root, CTavString("FAC "), CTavString("V2.0")), 1);
    CResGFFListRef l_factions;
    ASSERT_EQ(l_gff.AddList(&l_factions, &l_root, "FactionList"), 1);
    // Three entries are faction 0 and two standing factions, which makes N = 2 and a matrix of 2 *
    // 3 = 6 cells.
    for (uint32_t i = 0; i < 3; ++i) {
        CResGFFStructRef l_element;
        ASSERT_EQ(l_gff.AddListElement(&l_element, &l_factions, i), 1);
        l_gff.WriteFieldCTavString(&l_element, CTavString("F"), "FactionName");  // no "FactionGlobal"
    }
    CResGFFListRef l_reps;
    ASSERT_EQ(l_gff.AddList(&l_reps, &l_root, "RepList"), 1);
    // column, row, value: a row of 0 and cells beyond N are ignored, 255 is read as 100.
    const uint32_t l_aCells[][3] = {{1, 0, 3}, {0, 1, 20}, {1, 2, 255}, {2, 1, 40}, {3, 1, 9}, {0, 3, 9}};
    for (uint32_t i = 0; i < std::size(l_aCells); ++i) {
        CResGFFStructRef l_element;
        ASSERT_EQ(l_gff.AddListElement(&l_element, &l_reps, i), 1);
        l_gff.WriteFieldDWORD(&l_element, l_aCells[i][0], "FactionID1");
        l_gff.WriteFieldDWORD(&l_element, l_aCells[i][1], "FactionID2");
        l_gff.WriteFieldDWORD(&l_element, l_aCells[i][2], "FactionRep");
    }
    CQDSFactionManager l_read;
    ASSERT_EQ(l_read.ReadFactions(&l_gff, &l_root), 1);
    EXPECT_EQ(l_read.GetNumStanding(), 2);
    EXPECT_EQ(Matrix(l_read), std::vector<int32_t>(6, 100)) << "a matrix even before any reputation is read";
    EXPECT_EQ(l_read.GetFaction(1)->m_bGlobal, 1);
    l_read.ReadReputations(&l_gff, &l_root);
    // By (row - 1) * 3 + column, the 20 lands at index 0, the 40 at index 2 and the 255, cut to
    // 100, at index 4. Column 3 of row 1 would fall on index 3, inside the array but in the wrong
    // row, so column and row are each checked against N and not just the final index.
    EXPECT_EQ(Matrix(l_read), (std::vector<int32_t>{20, 100, 40, 100, 100, 100}));

    // A list with only the players' faction cannot be used: the defaults are asked for.
    CResGFF l_short;
    // The same reference variables are bound to the second GFF from here on. Everything needed
    // from the first one has been read by now.
    ASSERT_EQ(l_short.CreateGFFFile(&l_root, CTavString("FAC "), CTavString("V2.0")), 1);
    ASSERT_EQ(l_short.AddList(&l_factions, &l_root, "FactionList"), 1);
    CResGFFStructRef l_only;
    ASSERT_EQ(l_short.AddListElement(&l_only, &l_factions, 0), 1);
    EXPECT_EQ(l_read.ReadFactions(&l_short, &l_root), 0);
}

TEST_F(FactionTest, PartiesFormAndDissolveWithTheirMessages)
{
    CQDSCreature* l_pFirst = Member(0, 1);
    CQDSCreature* l_pSecond = Member(0, 2);
    const uint32_t l_oidFirst = l_pFirst->m_idSelf;
    const uint32_t l_oidSecond = l_pSecond->m_idSelf;
    auto* l_pParty = new CQDSFaction(m_pManager, l_oidFirst);
    // The id is copied out while the party exists, since the later checks run after the party has
    // been deleted and can ask for it by number only.
    const int32_t l_nParty = l_pParty->m_nFactionId;
    EXPECT_EQ(m_pManager->GetNumStanding(), 4) << "a player's party is no standing faction";
    EXPECT_EQ(l_pFirst->GetFactionId(), l_nParty);
    // Drops the messages sent while the players and the party were set up, so the next comparison
    // holds those of the join alone.
    TakeFactionLines(m_messages);

    l_pParty->AddMember(l_oidSecond, 0);
    EXPECT_EQ(l_pSecond->GetFactionId(), l_nParty);
    const std::string l_sFirst = std::to_string(l_oidFirst);
    const std::string l_sSecond = std::to_string(l_oidSecond);
    // Each player is first told that the other likes them. Then player 1, already in the party,
    // hears who joined, while player 2 gets the list of the others, without itself.
    EXPECT_EQ(TakeFactionLines(m_messages),
              (std::vector<std::string>{"pvp 2 1 1", "pvp 1 2 1", "party 1 1 " + l_sSecond,
                                        "party 2 0 " + l_sFirst}));
    EXPECT_EQ(l_pParty->GetLeader(), l_oidFirst);
    EXPECT_FALSE(l_pParty->IsSinglePlayerParty());
    // The second argument is the one who asks. The second player is not the leader, so it cannot
    // promote itself.
    EXPECT_EQ(l_pParty->SetLeader(l_oidSecond, l_oidSecond), 0);
    EXPECT_EQ(l_pParty->RemoveMemberOnRequest(l_oidFirst, l_oidSecond), 0) << "only the member or the leader";

    // The second player leaves: it gets a party of its own, the first is told.
    ASSERT_EQ(l_pParty->RemoveMemberOnRequest(l_oidSecond, l_oidSecond), 1);
    EXPECT_EQ(l_pSecond->GetFactionId(), l_nParty + 1);
    EXPECT_EQ(l_pFirst->GetFactionId(), l_nParty);
    EXPECT_EQ(TakeFactionLines(m_messages),
              (std::vector<std::string>{"pvp 2 1 1", "pvp 1 2 1", "party 2 0", "party 1 2 " + l_sSecond}));

    // The last player leaving deletes the party; its id stays unused.
    l_pParty->RemoveMember(l_oidFirst);
    EXPECT_EQ(m_pManager->GetFaction(l_nParty), nullptr);
    // With l_nParty = 5, the second player's own party took 6 and the first player's takes 7. Slot
    // 5 stays in the list as null, which gives 5 + 3 = 8 entries; ids are positions in the list,
    // so they are not handed out again.
    EXPECT_EQ(l_pFirst->GetFactionId(), l_nParty + 2);
    EXPECT_EQ(m_pManager->m_lstFactions.num, l_nParty + 3);

    // The players' faction and the standing ones are never deleted, even when emptied.
    CQDSCreature* l_pLone = Member(0, 3);
    m_pManager->GetFaction(0)->RemoveMember(l_pLone->m_idSelf);
    EXPECT_NE(m_pManager->GetFaction(0), nullptr);
    m_pManager->DeleteFaction(2);
    EXPECT_NE(m_pManager->GetFaction(2), nullptr);
}

TEST_F(FactionTest, AStandingFactionMadeAtRunTimeGrowsTheMatrix)
{
    // Set before the matrix grows, to show that old values are moved and not just kept in place:
    // row 2, column 3 is index 8 with five columns but index 9 with six.
    m_pManager->SetReputation(3, 2, 30);
    CQDSCreature* l_pBeast = Member(1);
    // The creature is no player and the ids so far are all standing ones, so the new faction
    // becomes standing faction 5. It gets a row and a column whose cells start at 100.
    auto* l_pOwn = new CQDSFaction(m_pManager, l_pBeast->m_idSelf);
    EXPECT_EQ(l_pOwn->m_nFactionId, 5);
    EXPECT_EQ(m_pManager->GetNumStanding(), 5);
    EXPECT_EQ(m_pManager->GetMatrix().num, 5 * 6);
    EXPECT_EQ(m_pManager->GetReputation(2, 3), 30);
    EXPECT_EQ(m_pManager->GetReputation(1, 0), 0);
    EXPECT_EQ(m_pManager->GetReputation(5, 2), 100);
    m_pManager->SetReputation(2, 5, 12);
    EXPECT_EQ(m_pManager->GetReputation(5, 2), 12);
    EXPECT_FALSE(m_pManager->GetFaction(1)->IsMember(l_pBeast->m_idSelf));

    // Behind a party the standing ids would get a gap: such a faction stays a run-time one.
    CQDSCreature* l_pHero = Member(0, 1);
    // This party takes id 6. A standing faction must follow the other standing ids without a
    // break, because matrix rows are found from the id, so the one made next, with id 7, gets no
    // row.
    const int32_t l_nParty = (new CQDSFaction(m_pManager, l_pHero->m_idSelf))->m_nFactionId;
    auto* l_pLate = new CQDSFaction(m_pManager, Member(1)->m_idSelf);
    EXPECT_EQ(l_pLate->m_nFactionId, l_nParty + 1);
    EXPECT_EQ(m_pManager->GetNumStanding(), 5);
    EXPECT_FALSE(m_pManager->IsStandingFaction(l_nParty));
}

TEST_F(FactionTest, FactionNamesMatchIgnoringCaseAndAnUnknownNameIsNoFaction)
{
    m_pManager->GetFaction(3)->SetName(CTavString("Town Guard"));
    EXPECT_EQ(m_pManager->GetFactionIdByName(CTavString("town GUARD")), 3);
    EXPECT_EQ(m_pManager->GetFactionIdByName(CTavString("nobody")), CQDSFactionManager::kNoFaction);
}

TEST_F(FactionTest, TheDefaultFactionsAnswerToTheirTalkTableNamesBeforeAnyFactionsOwnName)
{
    // The four names at their references, in the order they are tested, and the ids they answer.
    const std::map<uint32_t, std::pair<std::string, int32_t>> l_names = {
        {2291, {"Commoner", 2}}, {25217, {"Merchant", 3}}, {67141, {"Hostile", 1}}, {67144, {"Defender", 4}}};
    TlkWriter l_table;
    // A string's reference is its position in the table, so every entry up to the highest
    // reference has to be written, most of them empty. The map is sorted by key, which makes its
    // last key that highest reference.
    for (uint32_t i = 0; i <= l_names.rbegin()->first; ++i) {
        const auto l_it = l_names.find(i);
        l_table.AddText(l_it != l_names.end() ? l_it->second.first : std::string());
    }
    // The file has to be in place before the talk table is opened from it.
    ASSERT_TRUE(m_install.WriteFile("dialog.tlk", l_table.Build()));
    OpenTalkTable();
    // A standing faction named like a default one: the talk table's name is tested first.
    m_pManager->GetFaction(1)->SetName(CTavString("Merchant"));
    // The names are asked for in upper case, which also covers the comparison without regard to
    // case. "MERCHANT" must answer 3 from the talk table although faction 1 now carries that name
    // itself.
    for (const auto& [l_nRef, l_name] : l_names) {
        EXPECT_EQ(m_pManager->GetFactionIdByName(CTavString(l_name.first.c_str()).UpperCase()), l_name.second)
            << l_name.first;
    }
    // An empty name is no name, though the talk table and the default factions hold empty ones.
    EXPECT_EQ(m_pManager->GetFactionIdByName(CTavString()), CQDSFactionManager::kNoFaction);
}

// ---- Reputation and reaction ----

class ReactionTest : public FactionTest {
protected:
    void SetUp() override
    {
        FactionTest::SetUp();
        m_app.GetInternal()->m_pServerOptions = new CQDPlayOptions;
        // The server's object array owns the area.
        m_pArea = new CQDSArea(CResRef("reacta"), 0, QD_OBJECT_INVALID);
        m_pArea->m_nPVPSetting = 3;  // the server's setting
        m_pSelf = Member(2);
        m_pOther = Member(3);
        // The area is found through the creature that is asked, so m_pSelf needs it for the
        // reaction queries.
        m_pSelf->m_oidArea = m_pArea->m_idSelf;
    }
    void SetPVP(int32_t a_nSetting) { m_app.GetInternal()->m_pServerOptions->m_nPVPSetting = a_nSetting; }

    CQDSArea* m_pArea = nullptr;
    CQDSCreature* m_pSelf = nullptr;
    CQDSCreature* m_pOther = nullptr;
};

TEST_F(ReactionTest, ThresholdsUnderEachPlayerVersusPlayerSetting)
{
    struct Case {
        int32_t m_nSetting;
        int32_t m_nReputation;
        bool m_bSameFaction;
        uint8_t m_nReaction;
    };
    // Reaction 2 is hostile, 1 friendly and 0 neutral. Up to 10 is hostile under every setting
    // listed. Setting 0 makes 90 and above friendly, setting 1 does so just within the same
    // faction, and setting 2 not even there: 95 in the same faction gives 1 under setting 1 but 0
    // under setting 2.
    const Case l_aCases[] = {
        {0, 10, false, 2}, {0, 11, false, 0}, {0, 89, false, 0}, {0, 90, false, 1}, {0, 0, false, 2},
        {1, 10, false, 2}, {1, 11, false, 0}, {1, 95, false, 0}, {1, 95, true, 1},  {2, 10, false, 2},
        {2, 95, false, 0}, {2, 95, true, 0},  {2, 50, true, 0},
    };
    for (const Case& l_case : l_aCases) {
        SetPVP(l_case.m_nSetting);
        // Joining a faction takes the creature out of its former one, so the other creature can
        // change sides from case to case. In the same faction the cell used is (2, 2), on the
        // diagonal.
        m_pManager->GetFaction(l_case.m_bSameFaction ? 2 : 3)->AddMember(m_pOther->m_idSelf, 1);
        // How the other regards the first: the matrix cell of the first's faction (2) in the row
        // and the other's in the column.
        m_pManager->SetReputation(l_case.m_bSameFaction ? 2 : 3, 2, l_case.m_nReputation);
        EXPECT_EQ(m_pSelf->GetReactionType(m_pOther->m_idSelf), l_case.m_nReaction)
            << "setting " << l_case.m_nSetting << " reputation " << l_case.m_nReputation << " same "
            << l_case.m_bSameFaction;
    }
}

TEST_F(ReactionTest, FailuresGameMastersAndAreasOfEffect)
{
    SetPVP(0);
    int32_t l_bSame = 0;
    // A missing object: -1 as a reputation, neutral as a reaction.
    EXPECT_EQ(m_pSelf->GetReputation(0x7e00ffff, l_bSame, 0), -1);
    EXPECT_EQ(m_pSelf->GetReactionType(0x7e00ffff), 0);
    // A failed question reads as hostile.
    CQDSAreaOfEffectObject l_orphan(QD_OBJECT_INVALID, 1);  // its creator is gone
    EXPECT_EQ(l_orphan.GetReputation(m_pSelf->m_idSelf, l_bSame, 0), -1);
    // The reaction is taken from how the other object regards the asker. Its answer of -1 lies
    // below the hostile limit of 10, which makes the result 2, while an object that cannot be
    // found at all gives 0 above.
    EXPECT_EQ(m_pSelf->GetReactionType(l_orphan.m_idSelf), 2);

    // The matrix answers for creatures until their own reputation query lands; row 3, column 2.
    m_pManager->SetReputation(2, 3, 40);
    EXPECT_EQ(m_pSelf->GetReputation(m_pOther->m_idSelf), 40);
    // The second argument is an output that reports whether both are in the same faction; for a
    // creature asked about itself it becomes 1.
    EXPECT_EQ(m_pSelf->GetReputation(m_pSelf->m_idSelf, l_bSame, 0), 100);
    EXPECT_EQ(l_bSame, 1);

    // An area of effect is regarded, and regards others, as its creator.
    CQDSAreaOfEffectObject l_cloud(QD_OBJECT_INVALID, 1);
    l_cloud.m_oidCreator = m_pOther->m_idSelf;
    // The two directions get different values so that a swapped lookup shows. The creator is in
    // faction 3: the creature's view of the cloud is row 3, column 2, giving 7, and the cloud's
    // view of the creature is row 2, column 3, giving 93.
    m_pManager->SetReputation(2, 3, 7);
    m_pManager->SetReputation(3, 2, 93);
    EXPECT_EQ(m_pSelf->GetReputation(l_cloud.m_idSelf), 7);
    EXPECT_EQ(l_cloud.GetReputation(m_pSelf->m_idSelf), 93);

    // A game master is indifferent and everyone to it; it reacts to no one.
    m_pOther->m_pStats->m_bIsDM = 1;
    EXPECT_EQ(m_pSelf->GetReputation(m_pOther->m_idSelf), 50);
    EXPECT_EQ(m_pOther->GetReactionType(m_pSelf->m_idSelf), 0);
    // The game master's regard counts as 50, which lies between the limits of 10 and 90, so the
    // reaction is neutral.
    EXPECT_EQ(m_pSelf->GetReactionType(m_pOther->m_idSelf), 0);
}

// ---- Member queries ----

TEST_F(FactionTest, SelectionQueriesKeepTheEarlierMemberOnTies)
{
    CQDSFaction* l_pFaction = m_pManager->GetFaction(2);
    const uint8_t l_aLevels[] = {3, 1, 1};
    std::vector<uint32_t> l_ids;
    for (uint8_t l_nLevel : l_aLevels) {
        CQDSCreature* l_pMember = Member(2);
        l_pMember->m_pStats->m_aClasses[0].m_nLevel = l_nLevel;
        l_ids.push_back(l_pMember->m_idSelf);
    }
    // The last two members tie at level 1 and the earlier one is returned, so an equal level must
    // not replace the best found so far.
    EXPECT_EQ(l_pFaction->GetWeakestMember(QD_OBJECT_INVALID, 0), l_ids[1]);
    EXPECT_EQ(l_pFaction->GetStrongestMember(QD_OBJECT_INVALID, 0), l_ids[0]);
    // The levels add up to 5, and 5 / 3 is cut down to 1.
    EXPECT_EQ(l_pFaction->GetAverageLevel(), 1);
    // Line of sight to a target that is not a creature: nobody qualifies.
    EXPECT_EQ(l_pFaction->GetWeakestMember(m_pModule->m_idSelf, 1), CQDSFaction::kInvalidId);
    EXPECT_EQ(m_pManager->GetFaction(4)->GetStrongestMember(QD_OBJECT_INVALID, 0), CQDSFaction::kInvalidId);
    EXPECT_EQ(l_pFaction->GetGold(), 0);
}

TEST_F(FactionTest, AveragesAndTheMostFrequentClass)
{
    struct AlignmentCase {
        std::vector<uint16_t> m_values;
        bool m_bGoodEvil;
        int32_t m_nAnswer;
    };
    const AlignmentCase l_aCases[] = {
        {{80, 10}, true, 1},          {{10, 10, 10, 80}, true, 5}, {{80, 80, 10}, true, 4}, {{80, 10}, false, 1},
        {{10, 10, 10, 80}, false, 3}, {{50}, true, 1},             {{10}, false, 3},        {{}, true, 1},
    };
    for (const AlignmentCase& l_case : l_aCases) {
        // Each case gets a faction of its own, so members of earlier cases do not count. The
        // constructor enters it in the manager's list, which lets Member find it by its id.
        auto* l_pFaction = new CQDSFaction(m_pManager);
        for (uint16_t l_nValue : l_case.m_values) {
            CQDSCreature* l_pMember = Member(l_pFaction->m_nFactionId);
            (l_case.m_bGoodEvil ? l_pMember->m_pStats->m_nGoodEvil : l_pMember->m_pStats->m_nLawChaos) = l_nValue;
        }
        // The same values answer by axis: {10, 10, 10, 80} gives 5 for good-evil and 3 for
        // law-chaos. A balanced pair such as {80, 10} and an empty faction both give 1.
        EXPECT_EQ(l_case.m_bGoodEvil ? l_pFaction->GetAverageGoodEvilAlignment()
                                     : l_pFaction->GetAverageLawChaosAlignment(),
                  l_case.m_nAnswer)
            << l_case.m_values.size() << " members, good-evil " << l_case.m_bGoodEvil;
    }
    // One id that names no creature counts in n but adds nothing.
    CQDSFaction* l_pGhosts = m_pManager->GetFaction(4);
    l_pGhosts->m_lstMembers.Add(0x7e00fff0);
    EXPECT_EQ(l_pGhosts->GetAverageGoodEvilAlignment(), 0);
    EXPECT_EQ(m_pManager->GetFaction(3)->GetAverageReputation(m_pModule->m_idSelf), 50) << "an empty faction";

    CQDSFaction* l_pClasses = m_pManager->GetFaction(1);
    const std::vector<std::vector<uint8_t>> l_classes = {{4, 9}, {4}, {9, 4}};
    for (const std::vector<uint8_t>& l_entries : l_classes) {
        CQDSCreature* l_pMember = Member(1);
        l_pMember->m_pStats->m_nNumClasses = static_cast<uint8_t>(l_entries.size());
        for (size_t c = 0; c < l_entries.size(); ++c) {
            l_pMember->m_pStats->m_aClasses[c].m_nClass = l_entries[c];
        }
        l_pMember->m_pStats->m_nExperience = 1000 * static_cast<uint32_t>(l_entries.size());
    }
    // Class 4 appears in all three members and class 9 in two. The experience is 2000 + 1000 +
    // 2000 = 5000, and 5000 / 3 is cut down to 1666.
    EXPECT_EQ(l_pClasses->GetMostFrequentClass(), 4);
    EXPECT_EQ(l_pClasses->GetAverageXP(), 1666);
}

TEST_F(FactionTest, DamageQueriesPassOverTheDeadAndTheLeaderHasTheHighestChallengeRating)
{
    CQDSFaction* l_pFaction = m_pManager->GetFaction(3);
    // Damage taken by each member, in list order; the last one is dead.
    const int32_t l_aDamage[] = {0, 4, 9, 4, 12};
    std::vector<CQDSCreature*> l_members;
    for (int32_t l_nDamage : l_aDamage) {
        CQDSCreature* l_pMember = Member(3);
        l_pMember->m_nBaseMaxHitPoints = 12;
        // The current points are set from the creature's own maximum, so the damage comes out as
        // listed whatever else goes into that maximum.
        l_pMember->m_nCurrentHitPoints = l_pMember->GetMaxHitPoints(1) - l_nDamage;
        l_members.push_back(l_pMember);
    }
    ASSERT_TRUE(l_members[4]->IsDead());
    ASSERT_FALSE(l_members[2]->IsDead());
    // The dead member has taken 12 and would win if it were counted, so the answer is the one with
    // 9.
    EXPECT_EQ(l_pFaction->GetMostDamagedMember(QD_OBJECT_INVALID, 0), l_members[2]->m_idSelf);
    EXPECT_EQ(l_pFaction->GetLeastDamagedMember(QD_OBJECT_INVALID, 0), l_members[0]->m_idSelf);
    // Nobody damaged: the most damaged is still the first, its 0 beats the start of -1.
    CQDSFaction* l_pUnhurt = m_pManager->GetFaction(4);
    CQDSCreature* l_pWhole = Member(4);
    l_pWhole->m_nBaseMaxHitPoints = 12;
    l_pWhole->m_nCurrentHitPoints = l_pWhole->GetMaxHitPoints(1);
    EXPECT_EQ(l_pUnhurt->GetMostDamagedMember(QD_OBJECT_INVALID, 0), l_pWhole->m_idSelf);

    // A standing faction follows its highest challenge rating; the first of equals leads, and
    // without any rating above 0 nobody does.
    EXPECT_EQ(l_pFaction->GetLeader(), CQDSFaction::kInvalidId);
    const float l_aRatings[] = {1.0f, 2.5f, 0.5f, 2.5f, 0.0f};
    for (size_t i = 0; i < l_members.size(); ++i) {
        l_members[i]->m_pStats->m_fChallengeRating = l_aRatings[i];
    }
    // Members 1 and 3 both have 2.5, and the earlier one leads. The rating is looked up at the
    // time of the call, so changing it is enough to change the leader.
    EXPECT_EQ(l_pFaction->GetLeader(), l_members[1]->m_idSelf);
}

TEST_F(FactionTest, TheLeaderHandsThePartyToAMemberWhoMovesToTheFront)
{
    CQDSCreature* l_pFirst = Member(0, 1);
    CQDSCreature* l_pSecond = Member(0, 2);
    CQDSCreature* l_pThird = Member(0, 3);
    auto* l_pParty = new CQDSFaction(m_pManager, l_pFirst->m_idSelf);
    l_pParty->AddMember(l_pSecond->m_idSelf, 1);
    l_pParty->AddMember(l_pThird->m_idSelf, 1);
    // The first argument is the new leader, the second the one who asks. The list goes from first,
    // second, third to third, first, second: the others keep their order behind the new leader.
    EXPECT_EQ(l_pParty->SetLeader(l_pThird->m_idSelf, l_pFirst->m_idSelf), 1);
    EXPECT_EQ(l_pParty->GetLeader(), l_pThird->m_idSelf);
    EXPECT_EQ(std::vector<uint32_t>(l_pParty->m_lstMembers.element, l_pParty->m_lstMembers.element + 3),
              (std::vector<uint32_t>{l_pThird->m_idSelf, l_pFirst->m_idSelf, l_pSecond->m_idSelf}));
    // A new leader that is no member changes nothing, but the leader's word still counts.
    EXPECT_EQ(l_pParty->SetLeader(0x7e00fff0, l_pThird->m_idSelf), 1);
    EXPECT_EQ(l_pParty->GetLeader(), l_pThird->m_idSelf);
    // The leader may send a member away; the old leader no longer may.
    EXPECT_EQ(l_pParty->RemoveMemberOnRequest(l_pSecond->m_idSelf, l_pFirst->m_idSelf), 0);
    EXPECT_EQ(l_pParty->RemoveMemberOnRequest(l_pSecond->m_idSelf, l_pThird->m_idSelf), 1);
    EXPECT_FALSE(l_pParty->IsMember(l_pSecond->m_idSelf));
}

TEST_F(FactionTest, TheMemberCursorWalksPlayersOrEveryone)
{
    CQDSFaction* l_pFaction = m_pManager->GetFaction(2);
    CQDSCreature* l_pBeast = Member(2);
    CQDSCreature* l_pHero = Member(2, 1);
    CQDSCreature* l_pDog = Member(2);
    // The first argument is the position to start from; with 1 as the second, members that are not
    // players are passed over. The hero stands at position 1, so the cursor is left at 2, one past
    // the match, ready to be passed back in.
    EXPECT_EQ(l_pFaction->GetNextMember(0, 1), l_pHero->m_idSelf);
    EXPECT_EQ(l_pFaction->m_nMemberCursor, 2);
    EXPECT_EQ(l_pFaction->GetNextMember(l_pFaction->m_nMemberCursor, 1), CQDSFaction::kInvalidId);
    EXPECT_EQ(l_pFaction->m_nMemberCursor, 2) << "a miss leaves the cursor alone";
    EXPECT_EQ(l_pFaction->GetNextMember(0, 0), l_pBeast->m_idSelf);
    EXPECT_EQ(l_pFaction->GetNextMember(l_pFaction->m_nMemberCursor, 0), l_pHero->m_idSelf);
    EXPECT_EQ(l_pFaction->GetNextMember(l_pFaction->m_nMemberCursor, 0), l_pDog->m_idSelf);
    // A start beyond the three members finds nobody and is answered with the invalid id.
    EXPECT_EQ(l_pFaction->GetNextMember(9, 0), CQDSFaction::kInvalidId);
}

}  // namespace
}  // namespace qdv::test
