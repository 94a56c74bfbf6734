// The player list, the party, the server status and the sound objects from the server: join and
// leave lines, record kinds and portraits, the party bar, the raw module-running answer, and the
// sound objects' volume and position.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "client/qdcplayer.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientoptions.h"
#include "clientfrontend/frontendpanels.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcplaceable.h"
#include "clientworld/qdcsoundobject.h"
#include "gamerules/programkind.h"
#include "gamerules/qdgameobjectarray.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "serverstats/qdscreaturestats.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"
#include "testsupport/messageserver.h"
#include "testsupport/tempinstall.h"
#include "testsupport/tlkwriter.h"
#include "protocolclient.h"
#include "servermessagebytes.h"

namespace qdv::test {
// A namespace of its own: the unity build puts this file beside the other message tests.
namespace players_test {

using Writer = std::function<void(CQDMessage&)>;

// The ids have the top bit set, the form the client holds a creature under. ServerRecords reaches
// the same form by OR-ing 0x80000000 into a server id, so 0x42 becomes 0x80000042.
constexpr uint32_t kHero = 0x80000001u;
constexpr uint32_t kFriend = 0x80000002u;
constexpr uint32_t kStranger = 0x80000009u;

// A name is a 0 flag followed by the text itself. Both parts have to be written, because the
// reader takes the flag before the string.
void WriteLoc(CQDMessage& r_message, const char* a_pText)
{
    r_message.WriteBool(0);
    r_message.WriteString(CTavString(a_pText));
}

// One player entry as the server writes it; a_nPortrait 0 leaves the details out.
struct Entry {
    uint32_t playerId;
    uint32_t creature;
    // Goes out as the flag after the creature id. It selects the join line (0 gives "A player
    // joined", 1 "A game master joined") and the kind of record made for a new player.
    int withCharacter;
    const char* name;
    uint16_t portrait = 0;
    // Written just for the portrait values 0xFFFE and 0xFFFF; with a smaller number it is ignored.
    const char* portraitName = "";
    const char* first = "Ann";
    const char* last = "Lee";
};

// The order of the writes is the message format, since the fields carry no tags. A field moved or
// left out here makes the client read the rest of the entry, and the entries after it in a list,
// from the wrong place.
void WriteEntry(CQDMessage& r_m, const Entry& a_entry)
{
    r_m.WriteDword(a_entry.playerId);
    r_m.WriteObjectId(a_entry.creature);
    r_m.WriteBool(a_entry.withCharacter);
    r_m.WriteString(CTavString(a_entry.name));
    r_m.WriteBool(a_entry.portrait != 0 ? 1 : 0);
    // The flag just written is 0, which tells the reader that no details follow. Writing more
    // would push the next entry of a list out of step.
    if (a_entry.portrait == 0) {
        return;
    }
    // The same creature id goes out a second time at the head of the details, which is why
    // m_nCreatureId and m_nSecondId are both kFriend in the update test.
    r_m.WriteObjectId(a_entry.creature);
    WriteLoc(r_m, a_entry.first);
    WriteLoc(r_m, a_entry.last);
    r_m.WriteWord(a_entry.portrait);
    // The two top values mean that a name follows the number. Portrait 12 ends the entry after its
    // word, while 0xFFFE and 0xFFFF are followed by the resource name.
    if (a_entry.portrait >= 0xFFFE) {
        r_m.WriteResRef(CResRef(a_entry.portraitName));
    }
}

// The lambda copies the Entry, so a temporary passed in a call may be gone before the writer runs.
// The copy still holds plain char pointers, so the texts themselves must outlive the writer, as
// string literals do.
Writer Join(int a_bAnnounce, const Entry& a_entry)
{
    return [=](CQDMessage& r_m) {
        r_m.WriteBool(a_bAnnounce);
        WriteEntry(r_m, a_entry);
    };
}

// The count is a single byte taken from the vector's size, so a list can hold at most 255 entries;
// 256 would be written as 0.
Writer WholeList(int a_bAnnounce, const std::vector<Entry>& a_entries)
{
    return [=](CQDMessage& r_m) {
        r_m.WriteBool(a_bAnnounce);
        r_m.WriteByte(static_cast<uint8_t>(a_entries.size()));
        for (const Entry& r_entry : a_entries) {
            WriteEntry(r_m, r_entry);
        }
    };
}

Writer Leave(int a_bAnnounce, uint32_t a_nPlayerId)
{
    return [=](CQDMessage& r_m) {
        r_m.WriteBool(a_bAnnounce);
        r_m.WriteDword(a_nPlayerId);
    };
}

// The count is given apart from the ids so that a test can make them disagree, for example -4 with
// no ids or 0x7fffffff with one.
Writer Ids(int32_t a_nCount, const std::vector<uint32_t>& a_ids)
{
    return [=](CQDMessage& r_m) {
        r_m.WriteInt(a_nCount);
        for (uint32_t l_oid : a_ids) {
            r_m.WriteObjectId(l_oid);
        }
    };
}

// ProtocolClient is a base, so it is built before this constructor body and torn down after this
// destructor. The resource manager, the message and In() are therefore usable in both.
class PlayersTest : public ::testing::Test, protected ProtocolClient {
protected:
    PlayersTest()
    {
        // The directory is created before it is registered as a resource source. The portrait test
        // later puts a texture into the HD0: one.
        for (const char* l_pAlias : {"TEMPCLIENT:", "HD0:"}) {
            m_pResMan->CreateDirectory(CTavString(l_pAlias));
            m_pResMan->AddResourceDirectory(CTavString(l_pAlias));
        }
        // The chat lines the tests expect are built from these texts. Entry 6610 shows as
        // "{server}A player joined.</c>": the colour in front, then the text, a full stop and the
        // closing tag.
        OpenTalkTable(90000, {{6610, "A player joined"},
                              {6611, "A game master joined"},
                              {6612, "A player left"},
                              {6613, "A game master left"},
                              {6682, "[plot]"},
                              {86680, "[immortal]"},
                              {6837, "[PC]"},
                              {6838, "[DM]"},
                              {6839, "[possessed]"},
                              {6840, "[AI off]"},
                              {63259, "Paused"},
                              {63260, "Running"}});
        In().m_pGameObjects = new CQDGameObjectArray(1);
        In().m_pOptions = new CQDClientOptions();
        // A readable stand-out text in place of a real colour code, so that the expected lines
        // show where the colour is put.
        In().m_pOptions->m_sServerColor = "{server}";
        In().m_pGuiInGame = new CQDGuiInGame();
        In().m_pGuiInGame->Build();
        // The party bar is held by a smart pointer inside the in-game GUI and goes away with it,
        // so the destructor has no separate step for it.
        In().m_pGuiInGame->m_pPartyBar = std::make_unique<CPanelPartyBar>();
    }
    // These pointers are raw and owned by this fixture. They are set to null after the delete
    // because the base's teardown still follows, and the player list is emptied so that no record
    // carries over to the next test.
    ~PlayersTest() override
    {
        delete In().m_pGuiInGame;
        delete In().m_pOptions;
        delete In().m_pGameObjects;
        In().m_pGuiInGame = nullptr;
        In().m_pOptions = nullptr;
        In().m_pGameObjects = nullptr;
        In().m_aPlayerList.clear();
    }

    // Builds the complete message from the writer's body and hands it to the byte overload. A null
    // writer gives a message without a body. The result is 1 when the message was handled and 0
    // when it was refused or cut short.
    int Handle(uint8_t a_nMajor, uint8_t a_nMinor, const Writer& a_write)
    {
        const std::vector<uint8_t> l_message = ServerMessage(a_nMajor, a_nMinor, a_write);
        return Handle(l_message);
    }
    int Handle(const std::vector<uint8_t>& a_message)
    {
        return m_pMessage->HandleConnectedServerMessage(a_message.data(), static_cast<uint32_t>(a_message.size()));
    }
    // Returns the chat window's lines from the start of the test, not just those of the last
    // message, so a test that wants the new ones compares sizes.
    std::vector<std::string> Lines()
    {
        std::vector<std::string> l_lines;
        for (const CGuiChatLine& r_line : In().m_pGuiInGame->GetChatWindow().GetLines()) {
            l_lines.emplace_back(r_line.m_sText.CStr());
        }
        return l_lines;
    }
    std::vector<uint32_t> Reactions()
    {
        std::vector<uint32_t> l_ids;
        for (const CQDPlayerReaction& r_row : In().m_aReactions) {
            l_ids.push_back(r_row.m_nPlayerId);
        }
        return l_ids;
    }
    // The log is flushed first; otherwise text still in the buffer would be absent from the file
    // that is read here.
    std::string Log()
    {
        m_pBase->m_pDebug->FlushLogFile();
        return m_install.ReadFile("logs/testLog1.txt");
    }
    CPanelPartyBar& Bar() { return *In().m_pGuiInGame->m_pPartyBar; }
    std::vector<uint32_t> BarIds()
    {
        std::vector<uint32_t> l_ids;
        for (const CPanelPartyBar::Member& r_member : Bar().m_aMembers) {
            l_ids.push_back(r_member.m_oidCreature);
        }
        return l_ids;
    }
    // Puts the object in the client's array under its own id, where the handlers look it up, and
    // returns the same pointer with its concrete type so that the test can go on using its fields.
    template <typename T>
    T* Add(T* a_pObject)
    {
        In().m_pGameObjects->AddObjectAtPos(a_pObject->m_idSelf, a_pObject);
        return a_pObject;
    }
};

// ---- Join lines: which players are announced ----

struct JoinCase {
    const char* name;
    int withCharacter;
    int announce;
    bool gameMasterClient;
    // Empty when the join must give no line at all.
    std::string line;
};

// GoogleTest finds this by argument lookup and prints the case's name in a failure instead of the
// raw bytes of the struct.
void PrintTo(const JoinCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class JoinLines : public PlayersTest, public ::testing::WithParamInterface<JoinCase> {};

TEST_P(JoinLines, FollowTheKindAndTheAnnounceFlag)
{
    const JoinCase& l_case = GetParam();
    // Must come before the message, because the join handler reads it while deciding whether to
    // show a line.
    GetQDClientApp()->SetDungeonMasterClient(l_case.gameMasterClient ? 1 : 0);
    ASSERT_EQ(Handle(10, 2, Join(l_case.announce, {7, kHero, l_case.withCharacter, "ann"})), 1);
    // No line is an empty vector, not a vector holding one empty string; the two would compare as
    // different.
    const std::vector<std::string> l_expected =
        l_case.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{l_case.line};
    EXPECT_EQ(Lines(), l_expected);
    ASSERT_EQ(In().m_aPlayerList.size(), 1u);
    EXPECT_EQ(In().m_aPlayerList[0]->HasCharacter(), l_case.withCharacter);
    EXPECT_EQ(Reactions(), std::vector<uint32_t>{7});
    // The token's player id is set as part of making the line. A silent join leaves it at 0,
    // although the record and the reaction row are still made.
    EXPECT_EQ(m_pMessage->m_nTokenPlayerId, l_case.line.empty() ? 0u : 7u);
    GetQDClientApp()->SetDungeonMasterClient(0);
}

// A line appears when the player has no character, or the announce flag is set, or the client is a
// game master's. The second case fails all three and stays silent; the others each meet exactly
// one. The names become test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, JoinLines,
    ::testing::Values(JoinCase{"WithoutCharacterAlwaysShows", 0, 0, false, "{server}A player joined.</c>"},
                      JoinCase{"WithCharacterNeedsTheFlag", 1, 0, false, ""},
                      JoinCase{"WithCharacterAndTheFlag", 1, 1, false, "{server}A game master joined.</c>"},
                      JoinCase{"AGameMasterClientSeesEveryJoin", 1, 0, true, "{server}A game master joined.</c>"}),
    [](const ::testing::TestParamInfo<JoinCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(PlayersTest, AKnownPlayerIsUpdatedInPlaceWithItsKindKeptAndNoLine)
{
    ASSERT_EQ(Handle(10, 2, Join(1, {7, kHero, 0, "ann"})), 1);
    // The same player id with everything else changed: creature, kind, name and now a portrait. Id
    // 7 decides that this is an update, so the list stays at one record.
    ASSERT_EQ(Handle(10, 2, Join(1, {7, kFriend, 1, "annie", 12})), 1);
    ASSERT_EQ(In().m_aPlayerList.size(), 1u);
    const CQDCPlayer& r_player = *In().m_aPlayerList[0];
    EXPECT_EQ(r_player.HasCharacter(), 0) << "the kind is chosen when the record is made";
    EXPECT_EQ(r_player.m_nCreatureId, kFriend);
    EXPECT_STREQ(r_player.m_sPlayerName.CStr(), "annie");
    // The first and last name of the details, joined by one space.
    EXPECT_STREQ(r_player.m_sCharacterName.CStr(), "Ann Lee");
    EXPECT_EQ(r_player.m_nSecondId, kFriend);
    EXPECT_EQ(r_player.m_nPortraitId, 12);
    // The one line is from the first join. The second message asks for an announcement too, but an
    // update never reaches the point where a line is made.
    EXPECT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Reactions(), std::vector<uint32_t>{7});
}

TEST_F(PlayersTest, TheWholeListReplacesTheRecordsWithoutLinesAndRebuildsTheReactions)
{
    ASSERT_EQ(Handle(10, 2, Join(1, {3, kStranger, 0, "old"})), 1);
    // The first join already left a line, so the count is taken here to show that the whole list
    // adds none, even with its announce flag set.
    const size_t l_nLines = Lines().size();
    ASSERT_EQ(Handle(10, 1, WholeList(1, {{7, kHero, 1, "ann"}, {8, kFriend, 0, "bob", 5, "", "Bob", ""}})), 1);
    ASSERT_EQ(In().m_aPlayerList.size(), 2u);
    EXPECT_EQ(GetQDClientApp()->FindPlayerById(3), nullptr);
    EXPECT_EQ(Lines().size(), l_nLines);
    EXPECT_EQ(Reactions(), (std::vector<uint32_t>{7, 8}));
    // The cast tells the kind of record: Ann was sent with withCharacter 1, so hers is the derived
    // type, which also keeps the creature id as that of the character.
    const auto* l_pAnn = dynamic_cast<const CQDCPlayerWithCharacter*>(GetQDClientApp()->FindPlayerById(7));
    ASSERT_NE(l_pAnn, nullptr);
    EXPECT_EQ(l_pAnn->m_nCharacterCreatureId, kHero);
    // Bob's last name was sent empty, and the joined name has no trailing space.
    EXPECT_STREQ(GetQDClientApp()->FindPlayerById(8)->m_sCharacterName.CStr(), "Bob");
}

TEST_F(PlayersTest, AnEntryCutShortStopsThereAndTheEntriesBeforeItStay)
{
    // Two entries announced, the second ends after its player id.
    const Writer l_cut = [](CQDMessage& r_m) {
        r_m.WriteBool(0);
        r_m.WriteByte(2);
        WriteEntry(r_m, {7, kHero, 0, "ann"});
        r_m.WriteDword(8);
    };
    EXPECT_EQ(Handle(10, 1, l_cut), 0);
    // The message was refused with 0, yet the list has changed: entries are applied as they are
    // read and nothing is rolled back. A caller can't take 0 to mean that the old list is still
    // there.
    ASSERT_EQ(In().m_aPlayerList.size(), 1u);
    EXPECT_EQ(In().m_aPlayerList[0]->m_nPlayerId, 7u);
}

TEST_F(PlayersTest, LeavingRemovesTheRecordWithItsLineAndAnUnknownPlayerGivesNoLine)
{
    // Leaving follows the same rule as joining. Player 8 has a character and leaves with the flag
    // at 0, so there is no line; player 7 has none and always gets one. The second leave of 7
    // finds no record, so it returns 0 and stays silent despite its flag.
    ASSERT_EQ(Handle(10, 2, Join(0, {7, kHero, 0, "ann"})), 1);
    ASSERT_EQ(Handle(10, 2, Join(1, {8, kFriend, 1, "gm"})), 1);
    ASSERT_EQ(Handle(10, 3, Leave(0, 8)), 1);
    ASSERT_EQ(Handle(10, 3, Leave(0, 7)), 1);
    EXPECT_EQ(Handle(10, 3, Leave(1, 7)), 0);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"{server}A player joined.</c>", "{server}A game master joined.</c>",
                                                 "{server}A player left.</c>"}));
    EXPECT_TRUE(In().m_aPlayerList.empty());
    EXPECT_TRUE(Reactions().empty());
}

// ---- Portraits ----

struct PortraitCase {
    const char* name;
    uint16_t id;
    const char* sent;
    bool textureExists;
    std::string portrait;
};

void PrintTo(const PortraitCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class Portraits : public PlayersTest, public ::testing::WithParamInterface<PortraitCase> {};

TEST_P(Portraits, FallBackToTheDefaultOfTheGender)
{
    const PortraitCase& l_case = GetParam();
    if (l_case.textureExists) {
        // The texture is looked for under the sent name with a size letter added, so "po_own"
        // needs the file po_ownm.tga. The record keeps the name without the letter.
        ASSERT_TRUE(m_install.WriteFile(std::string(l_case.sent) + "m.tga", "TGA"));
        // The fixture registered the directory before this file existed. It is taken out and added
        // again so that the new texture can be found.
        m_pResMan->RemoveResourceDirectory(CTavString("HD0:"));
        m_pResMan->AddResourceDirectory(CTavString("HD0:"));
    }
    ASSERT_EQ(Handle(10, 2, Join(0, {7, kHero, 0, "ann", l_case.id, l_case.sent})), 1);
    EXPECT_STREQ(In().m_aPlayerList[0]->m_cPortrait.GetResRefStr().CStr(), l_case.portrait.c_str());
    // The number is kept as sent even when the name was replaced: 0xFFFE with "po_gone" ends as
    // po_hu_f_99_, and 0xFFFF as po_hu_m_99_, with the id unchanged.
    EXPECT_EQ(In().m_aPlayerList[0]->m_nPortraitId, l_case.id);
}

INSTANTIATE_TEST_SUITE_P(Cases, Portraits,
                         ::testing::Values(PortraitCase{"FemaleNameWithoutTexture", 0xFFFE, "po_gone", false,
                                                        "po_hu_f_99_"},
                                           PortraitCase{"MaleNameWithoutTexture", 0xFFFF, "po_gone", false,
                                                        "po_hu_m_99_"},
                                           PortraitCase{"SentNameWithItsTexture", 0xFFFE, "po_own", true, "po_own"},
                                           // A row of a table the client does not have names no portrait.
                                           PortraitCase{"RowReadsNoName", 12, "", false, ""}),
                         [](const ::testing::TestParamInfo<PortraitCase>& a_info) {
                             return std::string(a_info.param.name);
                         });

// ---- Party ----

TEST_F(PlayersTest, ThePartyBarFollowsTheWholePartyJoinsAndLeaves)
{
    // Just kHero gets a creature. kFriend stays unknown to the client, which is what gives the
    // filled and the unfilled entry below.
    Add(new CQDCCreature(kHero));
    Bar().AddPartyMember(kStranger, nullptr);
    // The whole party: the entry the list no longer names goes; an unknown object has no creature.
    ASSERT_EQ(Handle(14, 1, Ids(2, {kHero, kFriend})), 1);
    EXPECT_EQ(BarIds(), (std::vector<uint32_t>{kHero, kFriend}));
    EXPECT_EQ(Bar().FindMember(kHero)->m_bFilled, 1);
    EXPECT_EQ(Bar().FindMember(kFriend)->m_bFilled, 0);
    // The whole-party message also marks the reactions as changed.
    EXPECT_EQ(In().m_abReactionsChanged[1], 1);
    ASSERT_EQ(Handle(14, 3, Ids(1, {kStranger})), 1);
    // One leave message can name several members. Both are removed and the stranger, who joined in
    // between, stays.
    ASSERT_EQ(Handle(14, 4, Ids(2, {kHero, kFriend})), 1);
    EXPECT_EQ(BarIds(), std::vector<uint32_t>{kStranger});
    // A count of nothing, and a count far beyond the ids there are, read what is there.
    EXPECT_EQ(Handle(14, 3, Ids(-4, {})), 1);
    // The huge count must not drive the loop or an allocation past the data. The one id present is
    // read and added at the end of the bar, and the message still counts as handled.
    EXPECT_EQ(Handle(14, 3, Ids(0x7fffffff, {kHero})), 1);
    EXPECT_EQ(BarIds(), (std::vector<uint32_t>{kStranger, kHero}));
    // Minor 2 has no handler here and is refused, unlike the empty lists above.
    EXPECT_EQ(Handle(14, 2, Ids(0, {})), 0);
}

TEST_F(PlayersTest, PartyControlGivesTheKnownPlayerItsCreature)
{
    In().m_aPlayerList.push_back(std::make_unique<CQDCPlayer>(7u, kHero));
    const Writer l_control = [](CQDMessage& r_m) {
        r_m.WriteDword(7);
        r_m.WriteObjectId(kFriend);
    };
    ASSERT_EQ(Handle(14, 14, l_control), 1);
    EXPECT_EQ(In().m_aPlayerList[0]->m_nCreatureId, kFriend);
    // Player 99 has no record. The message was read whole, so it counts as handled, and nobody's
    // creature changes.
    ASSERT_EQ(Handle(14, 14, [](CQDMessage& r_m) {
                  r_m.WriteDword(99);
                  r_m.WriteObjectId(kHero);
              }),
              1);
    EXPECT_EQ(In().m_aPlayerList[0]->m_nCreatureId, kFriend);
    // Cut short before the creature: the player keeps its creature.
    Handle(14, 14, [](CQDMessage& r_m) { r_m.WriteDword(7); });
    EXPECT_EQ(In().m_aPlayerList[0]->m_nCreatureId, kFriend);
}

// ---- Server status ----

TEST_F(PlayersTest, TheServerStatusDrivesThePlayModulePanelAndTheRunningModuleIsAnsweredRaw)
{
    auto* l_pPanel = new CPanelPlayModule();
    // The client takes ownership; the raw pointer is kept just to look at the panel's own fields
    // and must not be deleted.
    In().m_pPlayModulePanel.reset(l_pPanel);
    // Each status report describes the server again on the details page.
    l_pPanel->m_detailsBox.SetText(CTavString("stale"));
    ASSERT_EQ(Handle(1, 1, nullptr), 1);
    EXPECT_EQ(GetQDClientApp()->GetPanelSharedValue(), 1);
    const std::string l_sRaw(m_pMessage->m_aRawAnswer.begin(), m_pMessage->m_aRawAnswer.end());
    EXPECT_EQ(l_sRaw, "sModule.Run");
    // The answer is the eleven characters alone, with no header, length or end byte around them.
    EXPECT_EQ(m_pMessage->m_aRawAnswer.size(), 11u);
    ASSERT_EQ(Handle(1, 2, nullptr), 1);
    EXPECT_EQ(GetQDClientApp()->GetPanelSharedValue(), 0);
    // Each minor sets its own value: 1 for a running module, 0 for minor 2, and 2 here. This one
    // also carries the module's name, enables play and marks the module as official.
    ASSERT_EQ(Handle(1, 3, [](CQDMessage& r_m) { r_m.WriteString(CTavString("official")); }), 1);
    EXPECT_EQ(GetQDClientApp()->GetPanelSharedValue(), 2);
    EXPECT_STREQ(l_pPanel->m_sOfficialModuleName.CStr(), "official");
    EXPECT_EQ(l_pPanel->m_bPlayEnabled, 1);
    EXPECT_EQ(g_pAppManager->m_bOfficialModule, 1);
    EXPECT_STRNE(l_pPanel->m_detailsBox.GetText().CStr(), "stale");
    EXPECT_EQ(Handle(1, 4, nullptr), 0);
}

TEST_F(PlayersTest, AShortModuleReadyAppliesNothing)
{
    auto* l_pPanel = new CPanelPlayModule();
    In().m_pPlayModulePanel.reset(l_pPanel);
    l_pPanel->m_detailsBox.SetText(CTavString("stale"));
    // The name's length promises more than the message holds.
    EXPECT_EQ(Handle(1, 3,
                     [](CQDMessage& r_m) {
                         // The string's length is written by hand as 10 with one character behind
                         // it, since WriteString would write a length that fits.
                         r_m.WriteDword(10);
                         r_m.WriteByte('x');
                     }),
              0);
    // The name has to be read in full before anything is set, so the shared value, the details
    // text and both flags keep what they had. A list of players behaves differently and keeps its
    // finished entries.
    EXPECT_EQ(GetQDClientApp()->GetPanelSharedValue(), 0);
    EXPECT_STREQ(l_pPanel->m_detailsBox.GetText().CStr(), "stale");
    EXPECT_EQ(l_pPanel->m_bPlayEnabled, 0);
    EXPECT_EQ(g_pAppManager->m_bOfficialModule, 0);
}

// ---- Sound objects ----

TEST_F(PlayersTest, ASoundKeepsTheVolumeSentWhileItsSourcePlaysAtMostAt127AndMovesWithItsMarker)
{
    auto* l_pSound = Add(new CQDCSoundObject(kHero, CResRef("as_wind")));
    CQDCPlaceable l_marker(kFriend);
    // Linking the marker lets one position message be checked on both objects: y is read from the
    // sound and z from the marker.
    l_pSound->m_pMarker = &l_marker;
    ASSERT_EQ(Handle(23, 4,
                     [](CQDMessage& r_m) {
                         r_m.WriteObjectId(kHero);
                         r_m.WriteInt(200);
                     }),
              1);
    // The sent value is stored as it came, and the limit applies just to what the source plays:
    // 200 is kept while the source gets 127.
    EXPECT_EQ(l_pSound->m_nVolume, 200);
    EXPECT_EQ(l_pSound->m_nSourceVolume, 127);
    ASSERT_EQ(Handle(23, 5,
                     [](CQDMessage& r_m) {
                         r_m.WriteObjectId(kHero);
                         r_m.WriteFloat(1.5f);
                         r_m.WriteFloat(-2.0f);
                         r_m.WriteFloat(3.25f);
                     }),
              1);
    EXPECT_FLOAT_EQ(l_pSound->GetPosition().y, -2.0f);
    EXPECT_FLOAT_EQ(l_marker.GetPosition().z, 3.25f);
    // An object the client does not know as a sound is handled and left alone.
    Add(new CQDCCreature(kFriend + 1));
    EXPECT_EQ(Handle(23, 4,
                     [](CQDMessage& r_m) {
                         r_m.WriteObjectId(kFriend + 1);
                         r_m.WriteInt(5);
                     }),
              1);
    // The volume is absent, so the message is refused and the earlier 200 stays.
    EXPECT_EQ(Handle(23, 4, [](CQDMessage& r_m) { r_m.WriteObjectId(kHero); }), 0);
    EXPECT_EQ(l_pSound->m_nVolume, 200);
    // Switched on, the object plays its list from the first sound without a pause; switched off,
    // it is quiet with nothing left to wait for.
    l_pSound->m_nDelay = 700;
    // The delay and this flag are set to values that switching on must change; with the wanted
    // values already in place the checks would prove nothing.
    l_pSound->m_bFromFirst = 0;
    ASSERT_EQ(Handle(23, 2, [](CQDMessage& r_m) { r_m.WriteObjectId(kHero); }), 1);
    EXPECT_EQ(l_pSound->m_bActive, 1);
    EXPECT_EQ(l_pSound->m_nDelay, 0);
    EXPECT_EQ(l_pSound->m_bFromFirst, 1);
    l_pSound->m_nWait = 300;
    ASSERT_EQ(Handle(23, 3, [](CQDMessage& r_m) { r_m.WriteObjectId(kHero); }), 1);
    EXPECT_EQ(l_pSound->m_bActive, 0);
    EXPECT_EQ(l_pSound->m_nWait, 0);
}

// ---- What the server's own senders write ----

// The server's messages as they leave for the player.
class CapturingMessage : public CQDSMessage {
public:
    std::vector<std::vector<uint8_t>> sent;

protected:
    bool SendBytesToPlayer(uint32_t, const uint8_t* a_pBytes, uint32_t a_nLength) override
    {
        // The bytes are copied because the buffer belongs to the sender and is valid just for this
        // call. Returning true tells the sender that the message went out.
        sent.emplace_back(a_pBytes, a_pBytes + a_nLength);
        return true;
    }
};

class ServerRecords : public PlayersTest {
protected:
    // Made before the client's fixture, which installs the same process-wide pointers.
    static void SetUpTestSuite()
    {
        s_sent.clear();
        // Declared outside the block below because the server holds its address and must be gone
        // before it. The block also ends the server before a client fixture is made, as both set
        // the same process-wide pointers.
        CapturingMessage l_message;
        {
            MessageServer l_server(&l_message);
            l_server.Admit(1, "ann", true, false, false);
            l_server.Admit(2, "gm", false, true, false);
            auto l_pAnn = std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 1);
            l_pAnn->m_pStats->m_bIsPC = 1;
            l_pAnn->m_pStats->m_nGender = 1;
            l_pAnn->m_pStats->m_sFirstName.AddString(0, CTavString("Ann"));
            l_pAnn->m_pStats->m_sLastName.AddString(0, CTavString("Lee"));
            // The bar has to be initialised before its buttons are set.
            l_pAnn->InitQuickBar();
            l_pAnn->SetQuickBarCommand(7, CTavString("Go"), CTavString("run"));
            l_pAnn->SetQuickBarTypeAndParam(8, 31, -5);
            // The game master's kinds, as the server keeps them.
            l_pAnn->SetQuickBarResRefButton(10, 13, CResRef("nw_orc"), CTavString("Orcs"));
            l_pAnn->SetQuickBarTypeAndResRef(11, 30, CResRef("it_gem"));
            l_pAnn->SetQuickBarType(12, 22);
            l_pAnn->SetQuickBarTypeAndParam(13, 45, -3);
            l_pAnn->SetQuickBarTypeAndParam(14, 28, -100);
            l_pAnn->SetQuickBarTypeAndParam(15, 33, -2);
            l_pAnn->SetQuickBarAssociate(16, -19, 1, 0x42);
            CQDSPlayer* l_pPlayer = l_server.App().GetClientObject(1, 1)->AsPlayer();
            // Ties the player to the creature, which is where the list messages get the creature
            // id and the name "Ann Lee".
            l_pPlayer->m_nGameObjectId = l_pAnn->m_idSelf;
            // The server's own id lacks the top bit, so this is the form in which the client is
            // expected to hold the creature.
            s_oidAnn = l_pAnn->m_idSelf | 0x80000000u;
            const uint32_t l_aIds[] = {l_pAnn->m_idSelf, 0x42};
            l_message.SendPlayerListAdd(1, l_pPlayer);
            l_message.SendPlayerListAll(1);
            l_message.SendPartyList(1, 2, l_aIds, 1, QD_OBJECT_INVALID);
            // The pointer is moved past the first id, so this leave names 0x42 alone, and Ann is
            // the one left in the party bar at the end.
            l_message.SendPartyList(1, 1, l_aIds + 1, 4, QD_OBJECT_INVALID);
            l_message.SendPartyControl(1, 1, l_pAnn->m_idSelf);
            l_message.SendQuickbar(l_pPlayer, 0, 1);
            l_message.SendQuickbar(l_pPlayer, 7, 0);
            l_message.SendPlayerListRemove(1, 1);
            // The three states give the messages 1.2, 1.1 and 1.3 in that order. State 2 comes
            // last, so the shared value ends at 2.
            for (int l_nState = 0; l_nState < 3; ++l_nState) {
                l_server.Internal().m_nServerState = l_nState;
                l_message.SendServerStatus(1);
            }
        }
        s_sent = l_message.sent;
    }
    static std::vector<std::vector<uint8_t>> s_sent;
    static uint32_t s_oidAnn;
};

std::vector<std::vector<uint8_t>> ServerRecords::s_sent;
uint32_t ServerRecords::s_oidAnn = 0;

TEST_F(ServerRecords, AreReadWhole)
{
    if (In().m_pGuiInGame->m_pQuickBar == nullptr) {
        In().m_pGuiInGame->m_pQuickBar = new CPanelQuickBar();
    }
    In().m_pPlayModulePanel = std::make_unique<CPanelPlayModule>();
    std::vector<std::string> l_seen;
    // Taken by value because the first byte is changed below; s_sent stays as the server wrote it.
    for (std::vector<uint8_t> l_message : s_sent) {
        ASSERT_GE(l_message.size(), 3u);
        // The client's handler expects 'P' in front of the major and minor numbers, which is not
        // what the captured message starts with.
        l_message[0] = 'P';
        l_seen.push_back(std::to_string(l_message[1]) + "." + std::to_string(l_message[2]));
        // The log grows over the whole loop. Starting the search at the earlier size blames a
        // complaint on the message that caused it.
        const size_t l_nLogStart = Log().size();
        EXPECT_EQ(Handle(l_message), 1) << l_seen.back();
        EXPECT_EQ(Log().find("FLOW", l_nLogStart), std::string::npos) << l_seen.back() << ": " << Log();
        // Checked inside the loop because the later 10.3 removes the player again. The server
        // admitted two people, but the list it sends holds one record.
        if (l_message[1] == 10 && l_message[2] == 1) {
            ASSERT_EQ(In().m_aPlayerList.size(), 1u);
            EXPECT_STREQ(In().m_aPlayerList[0]->m_sCharacterName.CStr(), "Ann Lee");
            EXPECT_EQ(In().m_aPlayerList[0]->m_nCreatureId, s_oidAnn);
        }
    }
    EXPECT_EQ(l_seen, (std::vector<std::string>{"10.2", "10.1", "14.1", "14.4", "14.14", "30.1", "30.2", "10.3",
                                                "1.2", "1.1", "1.3"}));
    EXPECT_EQ(BarIds(), std::vector<uint32_t>{s_oidAnn});
    const CPanelQuickBar& r_bar = *In().m_pGuiInGame->m_pQuickBar;
    EXPECT_EQ(r_bar.m_aSlots[7].m_nKind, 18);
    EXPECT_STREQ(r_bar.m_aSlots[7].m_sText.CStr(), "run");
    // Experience given as -5 is taken.
    EXPECT_EQ(r_bar.m_aSlots[8].m_nKind, 32);
    // The button was set as kind 31 with -5. The client moves it to kind 32 and leaves the sign on
    // the value.
    EXPECT_EQ(r_bar.m_aSlots[8].m_nParam, -5);
    EXPECT_EQ(r_bar.m_aSlots[10].m_nKind, 13);
    EXPECT_STREQ(r_bar.m_aSlots[10].m_cBlueprintResRef.GetResRefStr().CStr(), "nw_orc");
    EXPECT_STREQ(r_bar.m_aSlots[10].m_sTooltipText.CStr(), "Orcs");
    EXPECT_EQ(r_bar.m_aSlots[11].m_nKind, 30);
    EXPECT_STREQ(r_bar.m_aSlots[11].m_cBlueprintResRef.GetResRefStr().CStr(), "it_gem");
    EXPECT_EQ(r_bar.m_aSlots[12].m_nKind, 22);
    EXPECT_EQ(r_bar.m_aSlots[13].m_nKind, 46) << "a negative good shift is an evil one";
    // Here the sign does change: kind 45 with -3 arrives as kind 46 with 3. Compare slot 15, where
    // 33 with -2 becomes 34 and keeps its -2, and slot 14, where kind 28 keeps both kind and
    // value.
    EXPECT_EQ(r_bar.m_aSlots[13].m_nParam, 3);
    EXPECT_EQ(r_bar.m_aSlots[14].m_nKind, 28);
    EXPECT_EQ(r_bar.m_aSlots[14].m_nParam, -100);
    EXPECT_EQ(r_bar.m_aSlots[15].m_nKind, 34);
    EXPECT_EQ(r_bar.m_aSlots[15].m_nParam, -2);
    EXPECT_EQ(r_bar.m_aSlots[16].m_nKind, 39);
    // The parameter packs two values, with -19 in the upper 16 bits. It is signed, so the shift
    // brings the number back with its sign.
    EXPECT_EQ(r_bar.m_aSlots[16].m_nParam >> 16, -19);
    EXPECT_TRUE(In().m_aPlayerList.empty());
    EXPECT_EQ(GetQDClientApp()->GetPanelSharedValue(), 2);
}

}  // namespace players_test
}  // namespace qdv::test
