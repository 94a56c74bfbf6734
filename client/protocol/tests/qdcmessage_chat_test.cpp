// Chat and quick chat from the server: each mode's chat-window line, log line and floating text, the
// speakers the client does not know, the server lines and the sound-only mode.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "clientworld/qdccreature.h"
#include "clientworld/qdcplaceable.h"
#include "client/qdcplayer.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientoptions.h"
#include "clienthud/qdctlktable.h"
#include "clientprotocol/qdcmessage.h"
#include "gamerules/programkind.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tlktable.h"
#include "tavbase/twoda.h"
#include "testsupport/tempinstall.h"
#include "testsupport/tlkwriter.h"
#include "servermessagebytes.h"

namespace qdv::test {
// A namespace of its own: the unity build puts this file beside the other message tests.
namespace chat_test {

constexpr uint32_t kMira = 0x80000001u;      // a creature with a player
constexpr uint32_t kGoblin = 0x80000002u;    // a creature without one
constexpr uint32_t kChest = 0x80000003u;     // a placeable
constexpr uint32_t kStranger = 0x80000009u;  // not known to the client
constexpr uint32_t kLineStrRef = 500;
constexpr uint32_t kTokenStrRef = 501;
// Prefix that the expected chat-window lines here start with, server lines included. Log lines do
// not carry it, and floating text carries it only for some quick chat.
const std::string kName = "<c\x8F\x7F\xFF>";

// The talk table of the chat labels; built once, it is large enough for their references.
const std::string& ChatTalkTable()
{
    // The lambda runs on the first call only, so later fixtures reuse the bytes, and the returned
    // reference stays valid between tests.
    static const std::string s_sBytes = [] {
        // The size is one more than the highest reference used, 66756. Entries not set below stay
        // empty strings.
        std::vector<std::string> l_texts(66757);
        l_texts[kLineStrRef] = "Well met";
        l_texts[kTokenStrRef] = "Hail <CUSTOM0>";
        l_texts[5189] = "Someone";
        l_texts[10299] = "[Server]";
        l_texts[10300] = "[Shout]";
        l_texts[10301] = "[Whisper]";
        l_texts[10302] = "[Tell]";
        l_texts[10303] = "[Party]";
        l_texts[66756] = "DM";
        TlkWriter l_tlk;
        // Texts go in by index order, empty ones included, so that a text's position is its string
        // reference: "Well met" must come out as number 500.
        for (const std::string& r_sText : l_texts) {
            l_tlk.AddText(r_sText);
        }
        return l_tlk.Build();
    }();
    return s_sBytes;
}

using Writer = std::function<void(CQDMessage&)>;

// The payloads by the field layout of each mode.
Writer Said(uint32_t a_oidSpeaker, const char* a_pText)
{
    // The capture copies the pointer, not the characters, so the text must outlive the returned
    // writer. String literals do, which matters for the parameter table, whose writers run long
    // after they are made.
    return [=](CQDMessage& r_m) {
        r_m.WriteObjectId(a_oidSpeaker);
        r_m.WriteString(CTavString(a_pText));
    };
}

// Starts with the same two fields as Said and puts the name last, after three floats and a flag.
// The name is what lets a speaker the client does not know be shown.
Writer SaidWithName(uint32_t a_oidSpeaker, const char* a_pText, const char* a_pName)
{
    return [=](CQDMessage& r_m) {
        Said(a_oidSpeaker, a_pText)(r_m);
        for (int i = 0; i < 3; ++i) {
            r_m.WriteFloat(1.5f);
        }
        r_m.WriteBool(0);
        r_m.WriteString(CTavString(a_pName));
    };
}

// Sends a talk-table number in place of the text, so the shown words depend on the table the
// client has open. The server line of mode 15 uses this layout too.
Writer SaidByReference(uint32_t a_oidSpeaker, uint32_t a_nStrRef)
{
    return [=](CQDMessage& r_m) {
        r_m.WriteObjectId(a_oidSpeaker);
        r_m.WriteDword(a_nStrRef);
    };
}

// The line's token subject is the speaker unless another is named.
Writer SpokenLine(uint32_t a_oidSpeaker, const char* a_pText, const char* a_pSpeech, int a_bTalkSound,
                  uint32_t a_oidSubject = QD_OBJECT_INVALID)
{
    // Fields must be written in the order the client reads them: speaker, subject, flag, text,
    // speech sound, talk-sound flag and a last object id.
    return [=](CQDMessage& r_m) {
        r_m.WriteObjectId(a_oidSpeaker);
        // With kGoblin as subject and kMira as speaker this writes 0x80000002 after 0x80000001;
        // without a subject 0x80000001 is written twice.
        r_m.WriteObjectId(a_oidSubject != QD_OBJECT_INVALID ? a_oidSubject : a_oidSpeaker);
        r_m.WriteBool(0);
        r_m.WriteString(CTavString(a_pText));
        r_m.WriteResRef(CResRef(a_pSpeech));
        r_m.WriteBool(a_bTalkSound);
        r_m.WriteObjectId(QD_OBJECT_INVALID);
    };
}

// Gives each test a fresh client with a built GUI, a module, three known objects and one player.
// Tests feed it message bytes through Handle and then read the chat window, the client log and the
// objects' floating text. It works through process-wide globals, so two fixtures must not be alive
// at once.
class ChatTest : public ::testing::Test {
protected:
    ChatTest()
    {
        m_pBase = std::make_unique<CTavBase>();
        // The globals only borrow what the unique_ptr members own, so the destructor has to clear
        // them.
        g_pTavBase = m_pBase.get();
        m_pBase->LoadAliases("qdv.ini");
        m_pBase->m_pDebug->OpenLogFiles("test", 100000000);
        ProgramKind = PROGRAM_KIND_CLIENT;
        m_pManager = std::make_unique<CQDAppManager>();
        g_pAppManager = m_pManager.get();
        m_pManager->TakeClientApp(std::make_unique<CQDClientApp>());
        // Takes the client app at construction, so the app must have been handed to the manager
        // before this.
        m_pMessage = std::make_unique<CQDCMessage>(GetQDClientApp());
        // The file has to be on disk before the table is opened from it below.
        EXPECT_TRUE(m_install.WriteFile("dialog.tlk", ChatTalkTable()));
        // The program's own talk table, whose subject tokens name the creature a line is about.
        m_pTalk = std::make_unique<CQDCTlkTable>();
        // EXPECT is used because gtest's ASSERT macros return from the function and cannot be used
        // in a constructor.
        EXPECT_EQ(m_pTalk->OpenMainTable("HD0:dialog"), 1);

        CQDClientAppInternal& r_in = *GetQDClientApp()->GetInternal();
        // The options, GUI, module and object array are raw pointers here; the destructor deletes
        // them by hand.
        r_in.m_pOptions = new CQDClientOptions();
        CQDClientOptions& r_options = *r_in.m_pOptions;
        // Markers in place of the colour tokens, so that each line shows which colour it took.
        r_options.m_sTalkColor = "{talk}";
        r_options.m_sShoutColor = "{shout}";
        r_options.m_sWhisperColor = "{whisper}";
        r_options.m_sTellColor = "{tell}";
        r_options.m_sServerColor = "{server}";
        r_options.m_sPartyColor = "{party}";
        r_options.m_sDMColor = "{dm}";
        r_options.m_bChatLogging = 1;
        r_in.m_pGuiInGame = new CQDGuiInGame();
        // Messages are refused while the GUI is torn down, so it is built before any test sends
        // one.
        r_in.m_pGuiInGame->Build();
        r_in.m_pModule = new CQDCModule();
        r_in.m_pGameObjects = new CQDGameObjectArray(1);

        m_pMira = Add(new CQDCCreature(kMira));
        m_pMira->m_pStats->m_sFirstName = "Mira";
        m_pMira->m_pStats->m_sLastName = "Vell";
        m_pMira->m_cPortrait = "po_mira";
        m_pGoblin = Add(new CQDCCreature(kGoblin));
        // Only a first name is set, and the expected name is "Grub" with no trailing space,
        // whereas Mira's two parts are joined as "Mira Vell".
        m_pGoblin->m_pStats->m_sFirstName = "Grub";
        m_pChest = Add(new CQDCPlaceable(kChest));
        m_pChest->m_sName = "Chest";
        auto l_pPlayer = std::make_unique<CQDCPlayer>();
        l_pPlayer->m_nPlayerId = 7;
        l_pPlayer->m_sPlayerName = "mplayer";
        // This link makes Mira a player's creature: her lines carry player id 7 and her log lines
        // begin with "[mplayer]". The goblin has no such entry and gets -2 and no bracket.
        l_pPlayer->m_nCreatureId = kMira;
        r_in.m_aPlayerList.push_back(std::move(l_pPlayer));
    }
    ~ChatTest() override
    {
        CQDClientAppInternal& r_in = *GetQDClientApp()->GetInternal();
        // The objects go first: a placeable takes its light out of the module's current area.
        delete r_in.m_pGameObjects;
        // Cleared at once, so that the deletes below cannot reach freed objects through it.
        r_in.m_pGameObjects = nullptr;
        delete r_in.m_pOptions;
        delete r_in.m_pGuiInGame;
        delete r_in.m_pModule;
        // Done while the client app still exists, because r_in refers to its internals and must
        // not be used once the manager is reset.
        r_in.m_pOptions = nullptr;
        r_in.m_pGuiInGame = nullptr;
        r_in.m_pModule = nullptr;
        r_in.m_pGameObjects = nullptr;
        // The handler was made from the client app, so it goes before the manager that holds the
        // app.
        m_pMessage.reset();
        m_pManager.reset();
        g_pAppManager = nullptr;
        m_pTalk.reset();
        g_pTavBase = nullptr;
        m_pBase.reset();
    }

    // Registers the object under its own id and returns it with its concrete type, so callers can
    // go on to set type-specific fields. The array has the object from then on; the returned
    // pointer is only borrowed.
    template <typename T>
    T* Add(T* a_pObject)
    {
        GetQDClientApp()->GetInternal()->m_pGameObjects->AddObjectAtPos(a_pObject->m_idSelf, a_pObject);
        return a_pObject;
    }
    // Builds a whole message from the two type bytes and the payload, then passes it through the
    // client's normal entry point. A result of 1 means handled, which does not imply that a line
    // was shown; 0 means refused or dropped.
    int Handle(uint8_t a_nMajor, uint8_t a_nMinor, const Writer& a_write)
    {
        const std::vector<uint8_t> l_message = ServerMessage(a_nMajor, a_nMinor, a_write);
        return m_pMessage->HandleConnectedServerMessage(l_message.data(), static_cast<uint32_t>(l_message.size()));
    }
    CQDClientAppInternal& Internal() { return *GetQDClientApp()->GetInternal(); }
    const std::vector<CGuiChatLine>& Lines() { return Internal().m_pGuiInGame->GetChatWindow().GetLines(); }
    // Gives an empty string when there is no line, so a missing line fails the comparison instead
    // of calling back() on an empty vector.
    std::string LastLine() { return Lines().empty() ? std::string() : std::string(Lines().back().m_sText.CStr()); }
    std::string LastLog()
    {
        const auto& r_lines = Internal().m_clientLog.GetLines();
        return r_lines.empty() ? std::string() : std::string(r_lines.back().CStr());
    }
    // No floating text and an empty floating text both come back as "", so this cannot tell them
    // apart.
    static std::string Floating(const CQDCObject* a_pObject)
    {
        return a_pObject->m_pShownText != nullptr ? std::string(a_pObject->m_pShownText->m_sText.CStr()) : "";
    }

    // Declared first, so it exists before the constructor body writes into it and is destroyed
    // after the other members.
    TempInstall m_install;
    std::unique_ptr<CTavBase> m_pBase;
    std::unique_ptr<CQDAppManager> m_pManager;
    std::unique_ptr<CQDCMessage> m_pMessage;
    std::unique_ptr<CQDCTlkTable> m_pTalk;
    // Borrowed from the game object array; they dangle as soon as the destructor deletes it.
    CQDCCreature* m_pMira = nullptr;
    CQDCCreature* m_pGoblin = nullptr;
    CQDCObject* m_pChest = nullptr;
};

// ---- Every mode ----

struct ChatCase {
    // Becomes part of the gtest test name, so it must be unique in the table and contain only
    // letters, digits and underscores.
    const char* name;
    uint8_t mode;
    Writer payload;
    std::string line;
    uint32_t type;
    int32_t playerId;
    std::string logged;
    // Over the speaker, Mira unless another speaker is named; empty for none.
    std::string floating;
    // Compared only when floating text is expected. Mode 11 is the one case that differs, with
    // 0.75.
    float factor = 1.0f;
};

// Found by gtest through argument-dependent lookup; a failure then shows the case name instead of
// a dump of the struct's bytes.
void PrintTo(const ChatCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class ChatModes : public ChatTest, public ::testing::WithParamInterface<ChatCase> {};

TEST_P(ChatModes, ShowLogAndFloat)
{
    const ChatCase& l_case = GetParam();
    ASSERT_EQ(Handle(9, l_case.mode, l_case.payload), 1);
    // Fatal, because the next line takes a reference to the last line and needs one to exist.
    ASSERT_EQ(Lines().size(), 1u);
    const CGuiChatLine& r_line = Lines().back();
    EXPECT_EQ(std::string(r_line.m_sText.CStr()), l_case.line);
    EXPECT_EQ(r_line.m_nType, l_case.type);
    EXPECT_EQ(r_line.m_nPlayerId, l_case.playerId);
    EXPECT_EQ(LastLog(), l_case.logged);
    EXPECT_EQ(Floating(m_pMira), l_case.floating);
    // An object without floating text has a null m_pShownText, so the factor is read only where
    // text is expected.
    if (!l_case.floating.empty()) {
        EXPECT_EQ(m_pMira->m_pShownText->m_fFactor, l_case.factor);
        EXPECT_EQ(m_pMira->m_bFloatingTextMark, 1);
    }
}

// A name in the payload wins over the creature's own: the shout shows "Mira the Loud", while plain
// talk falls back to "Mira Vell". Window labels come from the talk table, so "[Shout]" is entry
// 10300 with its brackets, while "DM" is stored bare and gets brackets and a following space.
// Relayed modes show the same text as their direct forms and differ in the line type, 1024.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChatModes,
    ::testing::Values(
        ChatCase{"Talk", 1, Said(kMira, "hi"), kName + "Mira Vell: {talk}hi", 1, 7, "[mplayer] Mira Vell: [Talk] hi \n",
                 "hi"},
        ChatCase{"Shout", 2, SaidWithName(kMira, "hey", "Mira the Loud"),
                 kName + "Mira the Loud: {shout}[Shout]hey", 4, 7, "[mplayer] Mira the Loud: [Shout] hey \n", "hey"},
        ChatCase{"Whisper", 3, Said(kMira, "psst"), kName + "Mira Vell: {whisper}[Whisper]psst", 8, 7,
                 "[mplayer] Mira Vell: [Whisper] psst \n", "psst"},
        ChatCase{"Tell", 4, SaidWithName(kMira, "yo", "Mira"), kName + "Mira: {tell}[Tell]yo", 2, 7,
                 "[mplayer] Mira: [Tell] yo \n", "yo"},
        ChatCase{"Party", 6, SaidWithName(kMira, "go", "Mira"), kName + "Mira: {party}[Party]go", 64, 7,
                 "[mplayer] Mira: [Party] go \n", "go"},
        ChatCase{"TalkByReference", 8, SaidByReference(kMira, kLineStrRef), kName + "Mira Vell: {talk}Well met", 1,
                 7, "[mplayer] Mira Vell: [Talk] Well met \n", "Well met"},
        ChatCase{"ShoutByReference", 9, SaidByReference(kMira, kLineStrRef),
                 kName + "Mira Vell: {shout}[Shout]Well met", 4, 7, "[mplayer] Mira Vell: [Shout] Well met \n",
                 "Well met"},
        ChatCase{"WhisperByReference", 10, SaidByReference(kMira, kLineStrRef),
                 kName + "Mira Vell: {whisper}[Whisper]Well met", 8, 7, "[mplayer] Mira Vell: [Whisper] Well met \n",
                 "Well met"},
        ChatCase{"SpokenLineFloatsSmaller", 11, SpokenLine(kMira, "Greetings", "", 0),
                 kName + "Mira Vell: {talk}Greetings", 1, 7, "[mplayer] Mira Vell: [Talk] Greetings \n", "Greetings",
                 0.75f},
        ChatCase{"SpokenLineWithoutFloat", 12, SpokenLine(kMira, "Greetings", "", 0),
                 kName + "Mira Vell: {talk}Greetings", 1, 7, "[mplayer] Mira Vell: [Talk] Greetings \n", ""},
        ChatCase{"GameMaster", 14, SaidWithName(kMira, "behave", "Overseer"), kName + "Overseer: {dm}[DM] behave", 4, 7,
                 "[mplayer] Overseer[DM]  behave \n", "behave"},
        ChatCase{"RelayedTalk", 17, SaidWithName(kMira, "a", "Mira"), kName + "Mira: {talk}a", 1024, 7,
                 "[mplayer] Mira: [Talk] a \n", "a"},
        ChatCase{"RelayedShout", 18, SaidWithName(kMira, "b", "Mira"), kName + "Mira: {shout}[Shout]b", 1024, 7,
                 "[mplayer] Mira: [Shout] b \n", "b"},
        ChatCase{"RelayedWhisper", 19, SaidWithName(kMira, "c", "Mira"), kName + "Mira: {whisper}[Whisper]c", 1024,
                 7, "[mplayer] Mira: [Whisper] c \n", "c"},
        ChatCase{"RelayedTell", 20, SaidWithName(kMira, "d", "Mira"), kName + "Mira: {tell}[Tell]d", 1024, 7,
                 "[mplayer] Mira: [Tell] d \n", "d"},
        ChatCase{"RelayedParty", 22, Said(kMira, "e"), kName + "Mira Vell: {party}[Party]e", 1024, 7,
                 "[mplayer] Mira Vell: [Party] e \n", "e"},
        ChatCase{"GameMasterSecondForm", 30, SaidWithName(kMira, "f", "Overseer"), kName + "Overseer: {dm}[DM] f", 4,
                 7, "[mplayer] Overseer[DM]  f \n", "f"}),
    [](const ::testing::TestParamInfo<ChatCase>& a_info) { return std::string(a_info.param.name); });

// ---- Speakers ----

TEST_F(ChatTest, ServerLinesCloseTheirColourAndNameNobody)
{
    ASSERT_EQ(Handle(9, 5, [](CQDMessage& r_m) { r_m.WriteString(CTavString("restart soon")); }), 1);
    // The speaker is unknown to the client, yet the line is accepted: a server line does not
    // depend on its object id.
    ASSERT_EQ(Handle(9, 15, SaidByReference(kStranger, kLineStrRef)), 1);
    ASSERT_EQ(Lines().size(), 2u);
    EXPECT_EQ(std::string(Lines()[0].m_sText.CStr()), kName + "{server}[Server]restart soon</c>");
    EXPECT_EQ(std::string(Lines()[1].m_sText.CStr()), kName + "{server}[Server]Well met</c>");
    for (const CGuiChatLine& r_line : Lines()) {
        EXPECT_EQ(r_line.m_nType, 32u);
        EXPECT_EQ(r_line.m_nPlayerId, 0);
        EXPECT_EQ(r_line.m_bPortrait, 0);
    }
    // Chat logging is on in the fixture, so the empty log shows that server lines are left out of
    // it.
    EXPECT_TRUE(Internal().m_clientLog.GetLines().empty());
}

TEST_F(ChatTest, UnknownSpeakersShowOnlyWithANameOrASpokenLine)
{
    // A shout carries the name; a whisper does not and is dropped.
    EXPECT_EQ(Handle(9, 2, SaidWithName(kStranger, "far", "Voice")), 1);
    EXPECT_EQ(LastLine(), kName + "Voice: {shout}[Shout]far");
    // A speaker without an entry in the player list gets -2, which keeps it apart from the 0 of
    // server lines.
    EXPECT_EQ(Lines().back().m_nPlayerId, -2);
    EXPECT_EQ(std::string(Lines().back().m_cPortrait.GetResRefStr().CStr()), "po_hu_m_99_t");
    EXPECT_EQ(LastLog(), "Voice: [Shout] far \n");
    EXPECT_EQ(Handle(9, 3, Said(kStranger, "near")), 0);
    // The count is still the one line of the shout, so the refused whisper added nothing.
    EXPECT_EQ(Lines().size(), 1u);
    // A spoken line without any name takes the talk table's name for nobody.
    EXPECT_EQ(Handle(9, 11, SpokenLine(kStranger, "Who goes?", "", 0)), 1);
    EXPECT_EQ(LastLine(), kName + "Someone: {talk}Who goes?");
}

TEST_F(ChatTest, SpeakersWithoutPlayerAndOtherObjects)
{
    EXPECT_EQ(Handle(9, 1, Said(kGoblin, "grr")), 1);
    EXPECT_EQ(LastLine(), kName + "Grub: {talk}grr");
    EXPECT_EQ(Lines().back().m_nPlayerId, -2);
    // The portrait flag follows the kind of object, not the presence of a player: the goblin has
    // it, the chest below does not.
    EXPECT_EQ(Lines().back().m_bPortrait, 1);
    EXPECT_EQ(LastLog(), "Grub: [Talk] grr \n");
    EXPECT_EQ(Floating(m_pGoblin), "grr");

    // A placeable is named before its floating text; it has no portrait.
    EXPECT_EQ(Handle(9, 1, Said(kChest, "creak")), 1);
    EXPECT_EQ(LastLine(), kName + "Chest: {talk}creak");
    EXPECT_EQ(Lines().back().m_bPortrait, 0);
    EXPECT_EQ(Floating(m_pChest), "[Chest]: creak");
}

TEST_F(ChatTest, EmptyReferencedTextShowsNothing)
{
    // Three ways to end up without text: the reference 0xFFFFFFFF, a number far past the table's
    // 66757 entries, and an empty literal. Each still counts as handled.
    EXPECT_EQ(Handle(9, 8, SaidByReference(kMira, 0xFFFFFFFFu)), 1);
    EXPECT_EQ(Handle(9, 9, SaidByReference(kMira, 4000000u)), 1);
    EXPECT_EQ(Handle(9, 12, SpokenLine(kMira, "", "", 0)), 1);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(ChatTest, RefusedMessages)
{
    // An unhandled mode is read and dropped; a short or a padded message is refused.
    EXPECT_EQ(Handle(9, 13, Said(kMira, "x")), 0);
    // Only the speaker is written, so the read of the text runs out of data.
    EXPECT_EQ(Handle(9, 1, [](CQDMessage& r_m) { r_m.WriteObjectId(kMira); }), 0);
    // A complete talk message with one byte too many; leftover data is enough to refuse it.
    EXPECT_EQ(Handle(9, 1,
                     [](CQDMessage& r_m) {
                         Said(kMira, "x")(r_m);
                         r_m.WriteByte(1);
                     }),
              0);
    // Without a ready GUI, or without a module, nothing is shown.
    Internal().m_pGuiInGame->Teardown();
    EXPECT_EQ(Handle(9, 1, Said(kMira, "x")), 0);
    // Rebuilt so that the missing module is the only reason left for the next refusal, and so that
    // Lines() can be read at the end.
    Internal().m_pGuiInGame->Build();
    delete Internal().m_pModule;
    // Must be null, or the fixture's destructor would delete the module a second time.
    Internal().m_pModule = nullptr;
    EXPECT_EQ(Handle(9, 1, Said(kMira, "x")), 0);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(ChatTest, SoundOnlyModeAddsNoLine)
{
    EXPECT_EQ(Handle(9, 7, Said(kMira, "as_bell")), 1);
    EXPECT_TRUE(Lines().empty());
    EXPECT_TRUE(Internal().m_clientLog.GetLines().empty());
    // Here the text field carries "as_bell", which must not appear as speech over the speaker
    // either.
    EXPECT_EQ(Floating(m_pMira), "");
    // The sound needs a speaker the client knows.
    EXPECT_EQ(Handle(9, 7, Said(kStranger, "as_bell")), 0);
}

TEST_F(ChatTest, NamesAndTextsAreFilteredBeforeTheirTokens)
{
    Internal().m_pOptions->m_bSwearFilter = 1;
    // Replaces "grob" with "#!". The message below sends "Grob" as well, so the match has to
    // ignore case.
    Internal().m_aWordFilter.push_back({CTavString("grob"), CTavString("#!"), 1, {}});
    m_pTalk->PutCustomToken(0, CTavString("grob"));
    EXPECT_EQ(Handle(9, 2, SaidWithName(kMira, "Grob off", "grob lord")), 1);
    EXPECT_EQ(LastLine(), kName + "#! lord: {shout}[Shout]#! off");
    // The token's text is the talk table's own and stays as it is.
    EXPECT_EQ(Handle(9, 11, SpokenLine(kMira, "grob, <CUSTOM0>", "", 0)), 1);
    // Filtering first turns "grob, <CUSTOM0>" into "#!, <CUSTOM0>", and the token then expands to
    // "grob". In the opposite order the result would be "#!, #!".
    EXPECT_EQ(LastLine(), kName + "Mira Vell: {talk}#!, grob");
    EXPECT_EQ(Floating(m_pMira), "#!, grob");
}

TEST_F(ChatTest, ASpokenLineNamesTheSubjectItIsAbout)
{
    // The first-name token; a line about no known object takes the talk-table fallback.
    CTlkTableToken l_token;
    l_token.m_sToken = "FirstName";
    l_token.m_nColumn1 = 3;
    // The fallback text: with no known subject the token becomes entry 500, "Well met".
    l_token.m_nColumn2 = static_cast<int32_t>(kLineStrRef);
    // The hash must belong to the token's name, and 9 is the length of "FirstName" without its
    // terminator; change the three together.
    l_token.m_nHash = CRC32OfText("FirstName", 9);
    m_pTalk->m_lTokens.push_back(l_token);

    // Speaker and subject differ on purpose: Mira's name leads the line while the token yields the
    // goblin's "Grub".
    EXPECT_EQ(Handle(9, 11, SpokenLine(kMira, "Hail <FirstName>", "", 0, kGoblin)), 1);
    EXPECT_EQ(LastLine(), kName + "Mira Vell: {talk}Hail Grub");
    EXPECT_EQ(Floating(m_pMira), "Hail Grub");
    EXPECT_EQ(m_pTalk->m_pTokenSubject, nullptr) << "the table keeps no hold on the subject";

    EXPECT_EQ(Handle(9, 11, SpokenLine(kMira, "Hail <FirstName>", "", 0, kStranger)), 1);
    EXPECT_EQ(LastLine(), kName + "Mira Vell: {talk}Hail Well met");
}

TEST_F(ChatTest, WithoutChatLoggingNothingIsLogged)
{
    Internal().m_pOptions->m_bChatLogging = 0;
    // The message is still handled with logging off; only the log entry is left out.
    EXPECT_EQ(Handle(9, 1, Said(kMira, "hi")), 1);
    EXPECT_TRUE(Internal().m_clientLog.GetLines().empty());
}

TEST_F(ChatTest, ATalkSoundAsksTheCreaturesVoice)
{
    m_pMira->m_bSoundSetLoaded = 1;
    EXPECT_EQ(Handle(9, 11, SpokenLine(kMira, "Hm", "vs_line", 1)), 1);
    EXPECT_EQ(std::string(m_pMira->m_cSpeechSound.GetResRefStr().CStr()), "vs_line");
    EXPECT_EQ(m_pMira->m_bSpokenLine, 1);
    // Without a speech sound the talk sound is off and the speech stays as it was.
    m_pMira->m_bSpokenLine = 0;
    EXPECT_EQ(Handle(9, 11, SpokenLine(kMira, "Hm", "", 1)), 1);
    // The flag was set by the first message and cleared by hand, so a 0 here proves that the
    // second message did not set it again.
    EXPECT_EQ(m_pMira->m_bSpokenLine, 0);
}

TEST_F(ChatTest, VoicesTakeTheGroupOfTheirSpeaker)
{
    CQDRules l_rules;
    l_rules.m_p2DArrays = std::make_unique<CQDTwoDimArrays>();
    // A table body with one column: appearance 0 has size 3, appearance 1 has size 4, and ****
    // leaves the cell of appearance 2 empty.
    const std::string l_sSizes = "\n\n   SIZECATEGORY\n0  3\n1  4\n2  ****\n";
    l_rules.m_p2DArrays->m_pAppearance = std::make_unique<C2DA>();
    ASSERT_EQ(l_rules.m_p2DArrays->m_pAppearance->Load2DArrayFromText(l_sSizes.data(),
                                                                      static_cast<uint32_t>(l_sSizes.size())),
              1);
    // Points at a local object, so it must be cleared before the test ends. It is set after the
    // ASSERT above, whose early return would otherwise leave it dangling.
    g_pRules = &l_rules;
    // The player's own creature, then another player's whatever its size.
    GetQDClientApp()->SetPlayerCreatureId(kGoblin);
    EXPECT_EQ(m_pGoblin->GetVoiceGroup(), 6);
    EXPECT_EQ(m_pMira->GetVoiceGroup(), 7);
    GetQDClientApp()->SetPlayerCreatureId(kMira);
    EXPECT_EQ(m_pMira->GetVoiceGroup(), 6);
    // Everyone else by size: small below category 4; a size the table does not give counts as large.
    struct SizeCase {
        uint16_t appearance;
        uint8_t group;
    };
    // Size 3 is below 4 and gives group 15; size 4 gives 14. The empty cell of row 2 and the
    // absent row 9 have no size and also give 14.
    for (const SizeCase& r_case : {SizeCase{0, 15}, SizeCase{1, 14}, SizeCase{2, 14}, SizeCase{9, 14}}) {
        m_pGoblin->m_nAppearanceType = r_case.appearance;
        EXPECT_EQ(m_pGoblin->GetVoiceGroup(), r_case.group) << r_case.appearance;
    }
    // With no rules there is no size to look up, so appearance 0, which gave 15 above, now gives
    // 14.
    g_pRules = nullptr;
    m_pGoblin->m_nAppearanceType = 0;
    EXPECT_EQ(m_pGoblin->GetVoiceGroup(), 14);
}

// ---- Quick chat ----

TEST_F(ChatTest, QuickChatShowsTheSoundSetLine)
{
    // The payload is the speaker and a 16-bit index into the speaker's own sound set, so the words
    // come from the creature and not from the message.
    auto l_quick = [](uint32_t a_oidSpeaker, uint16_t a_nEntry) {
        return [=](CQDMessage& r_m) {
            r_m.WriteObjectId(a_oidSpeaker);
            r_m.WriteWord(a_nEntry);
        };
    };
    // Without a sound set: handled, nothing shown; an object that is not a creature is refused.
    EXPECT_EQ(Handle(22, 0, l_quick(kGoblin, 3)), 1);
    EXPECT_EQ(Handle(22, 0, l_quick(kChest, 3)), 0);
    EXPECT_TRUE(Lines().empty());

    m_pGoblin->m_bSoundSetLoaded = 1;
    m_pGoblin->m_soundSet[3] = {CTavString("Attack!"), CResRef()};
    EXPECT_EQ(Handle(22, 0, l_quick(kGoblin, 3)), 1);
    EXPECT_EQ(LastLine(), kName + "Grub: {talk}Attack!");
    // Quick chat carries line type 2 even though it is shown in the talk colour.
    EXPECT_EQ(Lines().back().m_nType, 2u);
    EXPECT_EQ(Lines().back().m_nPlayerId, -2);
    // Unlike ordinary talk, which floats the bare text, this floats the whole window line with its
    // prefix and colour.
    EXPECT_EQ(Floating(m_pGoblin), kName + "Grub: {talk}Attack!");
    // An entry the set lacks shows nothing.
    EXPECT_EQ(Handle(22, 0, l_quick(kGoblin, 4)), 1);
    // Entry 4 was not filled in, so the message is handled and the count stays at the one line
    // from entry 3.
    EXPECT_EQ(Lines().size(), 1u);

    // The player's own creature with its player; another player's creature floats under its name.
    m_pMira->m_bSoundSetLoaded = 1;
    m_pMira->m_soundSet[3] = {CTavString("Help!"), CResRef()};
    GetQDClientApp()->SetPlayerCreatureId(kMira);
    EXPECT_EQ(Handle(22, 0, l_quick(kMira, 3)), 1);
    EXPECT_EQ(Lines().back().m_nPlayerId, 7);
    EXPECT_EQ(Floating(m_pMira), kName + "Mira Vell: {talk}Help!");
    // Making the goblin the player's creature turns Mira into another player's, with nothing else
    // changed.
    GetQDClientApp()->SetPlayerCreatureId(kGoblin);
    EXPECT_EQ(Handle(22, 0, l_quick(kMira, 3)), 1);
    // Mira is still in the player list with id 7, but in quick chat that id is given only to the
    // player's own creature.
    EXPECT_EQ(Lines().back().m_nPlayerId, -2);
    EXPECT_EQ(Floating(m_pMira), "[Mira Vell]: Help!");
}

}  // namespace chat_test
}  // namespace qdv::test
