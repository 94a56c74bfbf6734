// The journal (major 28) and the map pins (major 32): messages of the server's own senders read
// into the journal, its notes and the area's pins, and the batched update's record reuse,
// its "new" rule and its bounds written out from the wire form.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientgui/guisound.h"
#include "clientgui/panelareamap.h"
#include "clientgui/qdcjournal.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmappin.h"
#include "clientworld/qdcmodule.h"
#include "gamerules/programkind.h"
#include "gamerules/qdgameobjectarray.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tlktable.h"
#include "testsupport/examinemessagewriter.h"
#include "testsupport/tempinstall.h"
#include "testsupport/tlkwriter.h"
#include "servermessagebytes.h"

namespace qdv::test {
namespace journal_test {

using V = ExamineMessageValues;
constexpr uint32_t kPlayer = 0x80000010u;

// Builds the talk table once and hands out the same bytes to every fixture. A text's number is its
// place in the list, counted from 0: 1 is the hunt title with its token, 2 is "The rats" and 3 is
// "Kill them". The tests use these numbers, so a new text belongs at the end.
const std::string& JournalTalkTable()
{
    static const std::string s_sBytes = [] {
        TlkWriter l_tlk;
        for (const char* l_pText : {"Zero", "Hunt the <CUSTOM3>", "The rats", "Kill them"}) {
            l_tlk.AddText(l_pText);
        }
        return l_tlk.Build();
    }();
    return s_sBytes;
}

using Writer = std::function<void(CQDMessage&)>;

// One entry of a batched update: its flags, its tag and the fields the flags name.
struct UpdateEntry {
    // Bits name the fields that follow: 0x1 the name, 0x2 the text, 0x4 the day, 0x10 the state,
    // 0x40 the entry word. 0x8000 means a whole entry, 0x4000 a removal, and 0x100 is the quiet
    // bit, which adds no field.
    uint16_t flags;
    const char* tag;
    const char* name;
    uint32_t day;
};

// Writes minor 9 in its wire form. The count is a parameter apart from the entries, so that a test
// can announce more entries than it sends, or a negative number of them.
std::vector<uint8_t> Update(int32_t a_bFull, int32_t a_nCount, const std::vector<UpdateEntry>& a_entries)
{
    return ServerMessage(28, 9, [=](CQDMessage& r_m) {
        r_m.WriteBool(1);
        r_m.WriteBool(a_bFull);
        r_m.WriteInt(a_nCount);
        for (const UpdateEntry& r_entry : a_entries) {
            r_m.WriteWord(r_entry.flags);
            r_m.WriteString(CTavString(r_entry.tag));
            // A removal consists of flags and tag alone. One more field here would be taken for
            // the start of the next entry.
            if ((r_entry.flags & 0x4000) != 0) {
                continue;
            }
            // A full batch carries all fields whatever the entry's flags say, and 0x8000 does the
            // same for one entry. Otherwise each bit decides: flags 0x5 write the name and the day
            // and nothing else.
            const bool l_bAll = a_bFull != 0 || (r_entry.flags & 0x8000) != 0;
            if (l_bAll || (r_entry.flags & 0x1) != 0) {
                // False announces a string written out in the message. The alternative is a talk
                // table number, which the minor 6 message further down uses for its name.
                r_m.WriteBool(0);
                r_m.WriteString(CTavString(r_entry.name));
            }
            if (l_bAll || (r_entry.flags & 0x2) != 0) {
                r_m.WriteBool(0);
                r_m.WriteString(CTavString("text"));
            }
            if (l_bAll || (r_entry.flags & 0x4) != 0) {
                // Fields go out from the lowest bit to the highest, and the reader relies on that
                // order because nothing on the wire labels them.
                r_m.WriteDword(r_entry.day);
            }
            if (l_bAll || (r_entry.flags & 0x8) != 0) {
                r_m.WriteDword(5);
            }
            if (l_bAll || (r_entry.flags & 0x10) != 0) {
                // The fixed values written here are what the tests expect later: state 70 and
                // entry word 2 for every entry that carries them.
                r_m.WriteInt(70);
            }
            if (l_bAll || (r_entry.flags & 0x20) != 0) {
                r_m.WriteDword(1);
            }
            if (l_bAll || (r_entry.flags & 0x40) != 0) {
                r_m.WriteWord(2);
            }
            if (l_bAll || (r_entry.flags & 0x80) != 0) {
                r_m.WriteBool(0);
            }
        }
    });
}

// Takes the first string the text holds, whatever its language and gender; both are fetched
// because the call needs them and then dropped.
CTavString Text(const CTavLocString& a_sText)
{
    CTavString l_sText;
    int l_nLanguage = 0;
    uint8_t l_nGender = 0;
    a_sText.GetStringByIndex(0, l_nLanguage, l_sText, l_nGender);
    return l_sText;
}

class JournalTest : public ::testing::Test {
public:
    // The messages are written once for the suite and looked up by name. The tests only read them,
    // and a test that needs a damaged one copies it first.
    static void SetUpTestSuite() { s_pWritten = new FixtureExamineMessages(WriteFixtureExamineMessages()); }
    static void TearDownTestSuite()
    {
        delete s_pWritten;
        s_pWritten = nullptr;
    }

protected:
    JournalTest()
    {
        m_pBase = std::make_unique<CTavBase>();
        g_pTavBase = m_pBase.get();
        m_pBase->LoadAliases("qdv.ini");
        m_pBase->m_pDebug->OpenLogFiles("test", 100000000);
        // The file has to be on disk before the table is opened from it two lines further down.
        EXPECT_TRUE(m_install.WriteFile("dialog.tlk", JournalTalkTable()));
        m_pTalk = std::make_unique<CTlkTable>();
        EXPECT_EQ(m_pTalk->OpenMainTable("HD0:dialog"), 1);
        ProgramKind = PROGRAM_KIND_CLIENT;
        m_pManager = std::make_unique<CQDAppManager>();
        g_pAppManager = m_pManager.get();
        m_pManager->TakeClientApp(std::make_unique<CQDClientApp>());
        CQDClientAppInternal& r_in = *App().GetInternal();
        m_pObjects = std::make_unique<CQDGameObjectArray>(1);
        // The app borrows the array, the GUI, the journal and the notes from the fixture; the
        // destructor sets all four pointers back to null.
        r_in.m_pGameObjects = m_pObjects.get();
        r_in.m_pGuiInGame = &m_gui;
        r_in.m_pJournal = &m_journal;
        r_in.m_pJournalNotes = &m_notes;
        m_pArea = new CQDCArea();
        // The area is handed to the module and the fixture keeps only a pointer to look at. The
        // destructor deletes the module and never the area.
        App().CreateModule()->SetCurrentArea(m_pArea);
        // The map panel must exist for the pin test, which checks that the area's pins also appear
        // on the map.
        m_gui.m_pAreaMap = std::make_unique<CPanelAreaMap>();
        m_pMessage = std::make_unique<CQDCMessage>(&App());
        m_pPlayer = new CQDCCreature(kPlayer);
        EXPECT_EQ(App().AddClientObject(m_pPlayer), 0);
        App().SetPlayerCreatureId(kPlayer);
    }
    ~JournalTest() override
    {
        CQDClientAppInternal& r_in = *App().GetInternal();
        m_pMessage.reset();
        r_in.m_pJournal = nullptr;
        r_in.m_pJournalNotes = nullptr;
        r_in.m_pGuiInGame = nullptr;
        // CreateModule left the module with the app's internals, so it is deleted here by hand.
        // That happens while the object array is still in place; the array is taken away only
        // afterwards.
        delete r_in.m_pModule;
        r_in.m_pModule = nullptr;
        r_in.m_pGameObjects = nullptr;
        m_pObjects.reset();
        m_pManager.reset();
        g_pAppManager = nullptr;
        m_pTalk.reset();
        g_pTavBase = nullptr;
        m_pBase.reset();
    }

    CQDClientApp& App() { return *GetQDClientApp(); }
    std::string Log()
    {
        m_pBase->m_pDebug->FlushLogFile();
        return m_install.ReadFile("logs/testLog1.txt");
    }
    // With a_bWhole false the log is not checked. That is for messages cut short or made too long
    // on purpose, where a line about the wrong size is no failure and the result tells what
    // happened.
    int Handle(const std::vector<uint8_t>& a_message, bool a_bWhole = true)
    {
        const size_t l_nStart = Log().size();
        const int l_nResult =
            m_pMessage->HandleConnectedServerMessage(a_message.data(), static_cast<uint32_t>(a_message.size()));
        const std::string l_sAdded = Log().substr(l_nStart);
        if (a_bWhole) {
            EXPECT_EQ(l_sAdded.find("FLOW"), std::string::npos) << l_sAdded;
        }
        return l_nResult;
    }
    static const std::vector<uint8_t>& Written(const char* a_pName) { return s_pWritten->messages.at(a_pName); }
    std::vector<std::string> Tags(int32_t a_bSecond) const
    {
        std::vector<std::string> l_tags;
        const CQDJournalEntryList& r_list = a_bSecond != 0 ? m_journal.m_completedList : m_journal.m_activeList;
        // Walks the list in its display order until GetSorted returns null past the end, so the
        // result also shows the sorting.
        for (int32_t i = 0; const CQDJournalEntry* l_pEntry = r_list.GetSorted(i); ++i) {
            l_tags.emplace_back(l_pEntry->m_sTag.CStr());
        }
        return l_tags;
    }

    static FixtureExamineMessages* s_pWritten;
    TempInstall m_install;
    std::unique_ptr<CTavBase> m_pBase;
    std::unique_ptr<CTlkTable> m_pTalk;
    std::unique_ptr<CQDAppManager> m_pManager;
    std::unique_ptr<CQDGameObjectArray> m_pObjects;
    std::unique_ptr<CQDCMessage> m_pMessage;
    CQDGuiInGame m_gui;
    CQDCJournal m_journal;
    CQDJournalNoteList m_notes;
    CQDCArea* m_pArea = nullptr;
    CQDCCreature* m_pPlayer = nullptr;
};

FixtureExamineMessages* JournalTest::s_pWritten = nullptr;

TEST_F(JournalTest, NotesComeAndGoByTheirKeyAndKind)
{
    EXPECT_EQ(Handle(Written("note")), 1);
    ASSERT_EQ(m_notes.GetCount(), 1);
    const CQDJournalNote& r_note = m_notes.m_aNotes[0];
    EXPECT_EQ(r_note.m_nKey, V::kNoteKey);
    EXPECT_STREQ(r_note.m_sTitle.CStr(), "Note");
    EXPECT_STREQ(r_note.m_sText.CStr(), "Text");
    EXPECT_EQ(r_note.m_nDay, 9u);
    EXPECT_EQ(r_note.m_nTimeOfDay, 99u);
    // Records that the note came as text. The kind decides which removal applies to it, as the
    // steps below show.
    EXPECT_EQ(r_note.m_bFromStrRefs, 0);
    // Minor 4 removes the text notes of its key, minor 3 only the notes built from references.
    EXPECT_EQ(Handle(Written("note_removed2")), 1);
    EXPECT_EQ(m_notes.GetCount(), 1);
    // Neither of the server's two written removals takes this note away. The minor 4 message built
    // next carries exactly its key and does.
    EXPECT_EQ(Handle(Written("note_removed")), 1);
    EXPECT_EQ(m_notes.GetCount(), 1);
    EXPECT_EQ(Handle(ServerMessage(28, 4, [](CQDMessage& r_m) { r_m.WriteDword(V::kNoteKey); })), 1);
    EXPECT_EQ(m_notes.GetCount(), 0);

    // Minor 2 fetches both texts and is known by its title reference; minor 3 removes it and
    // minor 5 removes everything.
    const auto l_fromStrRefs = [] {
        return ServerMessage(28, 2, [](CQDMessage& r_m) {
            // The first two numbers refer to the talk table: 2 becomes the title "The rats" and 3
            // the text "Kill them".
            for (uint32_t l_nValue : {2u, 3u, 8u, 1u}) {
                r_m.WriteDword(l_nValue);
            }
        });
    };
    EXPECT_EQ(Handle(l_fromStrRefs()), 1);
    ASSERT_EQ(m_notes.GetCount(), 1);
    EXPECT_STREQ(m_notes.m_aNotes[0].m_sTitle.CStr(), "The rats");
    EXPECT_STREQ(m_notes.m_aNotes[0].m_sText.CStr(), "Kill them");
    // The key is the title's number, 2, which is why minor 3 with the value 2 removes this note.
    EXPECT_EQ(m_notes.m_aNotes[0].m_nKey, 2);
    EXPECT_EQ(Handle(ServerMessage(28, 3, [](CQDMessage& r_m) { r_m.WriteInt(2); })), 1);
    EXPECT_EQ(m_notes.GetCount(), 0);
    EXPECT_EQ(Handle(l_fromStrRefs()), 1);
    // Now there is one note of each kind, so minor 5 has to clear both and cannot pass by handling
    // only one.
    EXPECT_EQ(Handle(Written("note")), 1);
    EXPECT_EQ(Handle(ServerMessage(28, 5, [](CQDMessage& r_m) { r_m.WriteByte(0); })), 1);
    EXPECT_EQ(m_notes.GetCount(), 0);
    // A cut-short note adds nothing.
    std::vector<uint8_t> l_short = Written("note");
    // One byte less is enough for a refusal. The list stays empty, so a note is added only after
    // all its fields have been read.
    l_short.resize(l_short.size() - 1);
    EXPECT_EQ(Handle(l_short, false), 0);
    EXPECT_EQ(m_notes.GetCount(), 0);
}

TEST_F(JournalTest, AnEntryFromTheServerArrivesWholeAndNewAndGoesByItsTag)
{
    EXPECT_EQ(Handle(Written("quest")), 1);
    const CQDJournalEntry* l_pEntry = m_journal.FindEntry("q_rats");
    // Fatal, because the lines below read through the pointer.
    ASSERT_NE(l_pEntry, nullptr);
    EXPECT_STREQ(Text(l_pEntry->m_sName).CStr(), "Rats");
    EXPECT_STREQ(Text(l_pEntry->m_sText).CStr(), "Find them.");
    EXPECT_EQ(l_pEntry->m_nDay, 12u);
    EXPECT_EQ(l_pEntry->m_nTimeOfDay, 3400u);
    EXPECT_EQ(l_pEntry->m_nState, 20);
    EXPECT_EQ(l_pEntry->m_nRank, 2u);
    EXPECT_EQ(l_pEntry->m_nEntryWord, 6);
    EXPECT_EQ(l_pEntry->m_bUpdated, 1);
    EXPECT_EQ(l_pEntry->m_nExtra, 0);

    // The mark is cleared first, so that finding it set afterwards proves minor 8 marks the entry
    // again. The entry is looked up anew each time instead of keeping a pointer across messages.
    m_journal.FindEntry("q_rats")->m_bUpdated = 0;
    EXPECT_EQ(Handle(ServerMessage(28, 8,
                                   [](CQDMessage& r_m) {
                                       r_m.WriteString(CTavString("q_rats"));
                                       r_m.WriteInt(9);
                                   })),
              1);
    EXPECT_EQ(m_journal.FindEntry("q_rats")->m_nEntryWord, 9);
    EXPECT_EQ(m_journal.FindEntry("q_rats")->m_bUpdated, 1);
    EXPECT_EQ(Handle(Written("quest_removed")), 1);
    EXPECT_EQ(m_journal.FindEntry("q_rats"), nullptr);
}

TEST_F(JournalTest, TextsExpandTheirTokensForThePlayersCreature)
{
    // Gives token 3 its value before the message arrives. Both the name from the talk table and
    // the text inside the message contain it.
    m_pTalk->PutCustomToken(3, "rats");
    EXPECT_EQ(Handle(ServerMessage(28, 6,
                                   [](CQDMessage& r_m) {
                                       r_m.WriteBool(1);
                                       r_m.WriteBool(0);
                                       // Talk table number 1, "Hunt the <CUSTOM3>", which must
                                       // come out as "Hunt the rats".
                                       r_m.WriteDword(1);
                                       r_m.WriteBool(0);
                                       r_m.WriteString(CTavString("Go <CUSTOM3>"));
                                       r_m.WriteDword(1);
                                       r_m.WriteDword(2);
                                       r_m.WriteString(CTavString("q"));
                                       r_m.WriteInt(0);
                                       r_m.WriteDword(0);
                                       r_m.WriteWord(0);
                                       // The entry ends with a true bool and is then found in the
                                       // completed list. Update() ends its entries with false, and
                                       // those show up in the active one.
                                       r_m.WriteBool(1);
                                   })),
              1);
    EXPECT_EQ(Tags(1), std::vector<std::string>{"q"});
    EXPECT_STREQ(Text(m_journal.GetCompletedEntry(0)->m_sName).CStr(), "Hunt the rats");
    EXPECT_STREQ(Text(m_journal.GetCompletedEntry(0)->m_sText).CStr(), "Go rats");
    // The notice expands its text too; with its second flag the quest is done.
    ClearGuiSoundRequests();
    EXPECT_EQ(Handle(Written("notice")), 1);
    // Exactly one sound is expected, so the quest's end must not also play the sound of an
    // ordinary notice.
    ASSERT_EQ(GetGuiSoundRequests().size(), 1u);
    EXPECT_STREQ(GetGuiSoundRequests()[0].m_cName.GetTextStatic(), "gui_quest_done");
    EXPECT_TRUE(m_journal.m_aPendingNotices.empty());
}

TEST_F(JournalTest, TheServersBatchesReplaceMergeAndRemove)
{
    CQDJournalEntry l_old;
    l_old.m_sTag = "old";
    // An entry the server does not know about. If the full batch merged instead of replacing,
    // "old" would show up among the tags below.
    m_journal.AddOrUpdateEntry(l_old, CQDCJournal::kFullEntry);
    EXPECT_EQ(Handle(Written("sync_full")), 1);
    // The full batch empties the journal first; the entries sort newest first.
    EXPECT_EQ(Tags(0), (std::vector<std::string>{"q_b", "q_a"}));
    EXPECT_EQ(m_journal.FindEntry("q_a")->m_nState, 1);
    EXPECT_EQ(m_journal.IsSortingEnabled(), 1);
    m_journal.FindEntry("q_a")->m_bUpdated = 0;

    EXPECT_EQ(Handle(Written("sync_changes")), 1);
    // The batch of changes removes q_b and merges into q_a, so one entry of the two is left.
    EXPECT_EQ(Tags(0), std::vector<std::string>{"q_a"});
    EXPECT_EQ(m_journal.FindEntry("q_a")->m_nState, 30);
    EXPECT_STREQ(Text(m_journal.FindEntry("q_a")->m_sName).CStr(), "Ants");
    EXPECT_EQ(m_journal.FindEntry("q_a")->m_bUpdated, 1);

    const int32_t l_nSorts = m_journal.m_nSorts;
    EXPECT_EQ(Handle(Written("sync_none")), 1);
    // A batch without changes still sorts the journal, and does so once. Comparing with the count
    // from before keeps the sorts of the earlier batches out of it.
    EXPECT_EQ(m_journal.m_nSorts, l_nSorts + 1);
    // A full batch of no entries empties the journal.
    EXPECT_EQ(Handle(Update(1, 0, {})), 1);
    EXPECT_TRUE(Tags(0).empty());
    // The batch of a player without a journal reads whole and leaves the journal empty.
    m_journal.AddOrUpdateEntry(l_old, CQDCJournal::kFullEntry);
    EXPECT_EQ(Handle(Written("sync_nojournal")), 1);
    EXPECT_TRUE(Tags(0).empty());
}

TEST_F(JournalTest, AnUpdateReusesItsRecordAndChangesOnlyTheNamedFields)
{
    EXPECT_EQ(Handle(Update(0, 1, {{0x8000, "a", "Alpha", 4}})), 1);
    m_journal.FindEntry("a")->m_bUpdated = 0;
    // Flags 5: name and day only; the rest of the entry stays, and a merge always marks it.
    EXPECT_EQ(Handle(Update(0, 1, {{0x100 | 0x1 | 0x4, "a", "Ample", 8}})), 1);
    const CQDJournalEntry& r_a = *m_journal.FindEntry("a");
    EXPECT_STREQ(Text(r_a.m_sName).CStr(), "Ample");
    EXPECT_EQ(r_a.m_nDay, 8u);
    EXPECT_EQ(r_a.m_nState, 70);
    EXPECT_EQ(r_a.m_nEntryWord, 2);
    EXPECT_EQ(r_a.m_bUpdated, 1);
    // The entry word travels with an update but is never merged.
    EXPECT_EQ(Handle(Update(0, 1, {{0x40, "a", "", 0}})), 1);
    EXPECT_EQ(m_journal.FindEntry("a")->m_nEntryWord, 2);

    // A whole entry after a partial one: the fields come from the message; a partial entry for a
    // tag the journal does not hold is appended on its own with the log line, and the entry after
    // it still reads.
    const size_t l_nLogStart = Log().size();
    // Three kinds in one message: "ghost" brings only its state, "a" is removed, and "b" comes
    // whole. Had the reader taken too many or too few bytes for "ghost", "b" would not arrive with
    // its day 2.
    EXPECT_EQ(Handle(Update(0, 3, {{0x10, "ghost", "", 0}, {0x4000, "a", "", 0}, {0x8000, "b", "Beta", 2}})), 1);
    ASSERT_NE(m_journal.FindEntry("ghost"), nullptr);
    EXPECT_EQ(m_journal.FindEntry("ghost")->m_nState, 70);
    // The log prints the flags in decimal, so the 0x10 sent for "ghost" appears as 16. The search
    // starts at the length noted before the message.
    EXPECT_NE(Log().find("Journal Crash! Partial Update on non-existant entry; plot:ghost flags:16", l_nLogStart),
              std::string::npos);
    EXPECT_EQ(m_journal.FindEntry("a"), nullptr);
    ASSERT_NE(m_journal.FindEntry("b"), nullptr);
    EXPECT_EQ(m_journal.FindEntry("b")->m_nDay, 2u);
}

TEST_F(JournalTest, TheNewMarkOfAnUpdateIsNeverTakenBackWithinAMessage)
{
    // First entry without the quiet bit, second with it: both arrive new.
    EXPECT_EQ(Handle(Update(0, 2, {{0x8000, "a", "A", 1}, {0x8000 | 0x100, "b", "B", 2}})), 1);
    EXPECT_EQ(m_journal.FindEntry("a")->m_bUpdated, 1);
    EXPECT_EQ(m_journal.FindEntry("b")->m_bUpdated, 1);
    // The other order: the quiet first one is not new, the second is.
    m_journal.Clear();
    // The journal was cleared so that both entries are inserted and not merged, because a merge
    // marks an entry regardless of the quiet bit.
    EXPECT_EQ(Handle(Update(0, 2, {{0x8000 | 0x100, "a", "A", 1}, {0x8000, "b", "B", 2}})), 1);
    EXPECT_EQ(m_journal.FindEntry("a")->m_bUpdated, 0);
    EXPECT_EQ(m_journal.FindEntry("b")->m_bUpdated, 1);
}

TEST_F(JournalTest, AnUpdateWhoseCountTheMessageCannotHoldChangesNothing)
{
    EXPECT_EQ(Handle(Update(0, 1, {{0x8000, "a", "A", 1}})), 1);
    // The count promises far more entries than the bytes can hold. The result is 0 and "b" is not
    // added, although its own bytes are complete, so the refusal comes before any entry is
    // applied.
    EXPECT_EQ(Handle(Update(0, 0x7fffffff, {{0x8000, "b", "B", 2}}), false), 0);
    EXPECT_EQ(Tags(0), std::vector<std::string>{"a"});
    // Sorting must be on again after a refused batch as well, or later entries would be left in
    // the wrong order.
    EXPECT_EQ(m_journal.IsSortingEnabled(), 1);
    // A negative count reads no entry.
    EXPECT_EQ(Handle(Update(0, -3, {})), 1);
    EXPECT_EQ(Tags(0), std::vector<std::string>{"a"});
}

TEST_F(JournalTest, MapPinsFromTheServerJoinTheAreaAndShowOrHide)
{
    EXPECT_EQ(Handle(Written("pin_added")), 1);
    ASSERT_EQ(m_pArea->m_aMapPins.size(), 1u);
    // Refers to the pin itself and not to its place in the vector, which holds pointers; the
    // vector may grow when the second pin arrives.
    const CQDCMapPin& r_own = *m_pArea->m_aMapPins[0];
    EXPECT_EQ(r_own.m_nNumber, static_cast<int32_t>(V::kPinNumber));
    EXPECT_EQ(r_own.m_bOwn, 1);
    EXPECT_EQ(r_own.m_bShown, 1);
    EXPECT_STREQ(r_own.m_sText.CStr(), "Camp");
    EXPECT_EQ(r_own.GetPosition().x, V::kPinX);
    EXPECT_EQ(r_own.m_nObjectType, QD_OBJECT_TYPE_WAYPOINT);
    ASSERT_EQ(m_gui.m_pAreaMap->GetPinCount(), 1);
    // The player's own pin can be edited on the map, while the note that comes from a waypoint
    // further down cannot.
    EXPECT_EQ(m_gui.m_pAreaMap->GetPin(0)->m_bEditable, 1);
    EXPECT_EQ(m_gui.m_pAreaMap->GetPin(0)->m_nNoteId, static_cast<int32_t>(V::kPinNumber));

    EXPECT_EQ(Handle(Written("map_note")), 1);
    ASSERT_EQ(m_pArea->m_aMapPins.size(), 2u);
    CQDCMapPin& r_note = *m_pArea->m_aMapPins[1];
    // For a map note the number is the waypoint's object id. It is stored signed, so it is cast
    // back before the comparison.
    EXPECT_EQ(static_cast<uint32_t>(r_note.m_nNumber), s_pWritten->waypoint);
    EXPECT_EQ(r_note.m_bOwn, 0);
    EXPECT_EQ(r_note.m_bShown, 1);
    EXPECT_STREQ(r_note.m_sText.CStr(), "Gate");
    ASSERT_EQ(m_gui.m_pAreaMap->GetPinCount(), 2);
    EXPECT_EQ(m_gui.m_pAreaMap->GetPin(1)->m_bEditable, 0);
    EXPECT_EQ(Handle(Written("pin_enabled")), 1);
    // Hiding changes the flag and keeps the pin: the area still holds both, and only the map drops
    // to one.
    EXPECT_EQ(r_note.m_bShown, 0);
    // The map's pins follow the shown notes: the hidden note's pin goes.
    ASSERT_EQ(m_gui.m_pAreaMap->GetPinCount(), 1);
    EXPECT_EQ(m_gui.m_pAreaMap->GetPin(0)->m_bEditable, 1);
    // A pin the area does not hold is handled and changes nothing.
    EXPECT_EQ(Handle(ServerMessage(32, 1,
                                   [](CQDMessage& r_m) {
                                       // An id that no pin in the area has. The message still has
                                       // to be read whole and answered with 1.
                                       r_m.WriteObjectId(0x80000999u);
                                       r_m.WriteBool(1);
                                   })),
              1);
    EXPECT_EQ(r_note.m_bShown, 0);
    // A pin message with a byte too many adds nothing.
    std::vector<uint8_t> l_long = Written("pin_added");
    // One byte too many is refused just like one too few, so the pin is added only when the
    // message ends exactly where its fields do.
    l_long.push_back(0);
    EXPECT_EQ(Handle(l_long, false), 0);
    EXPECT_EQ(m_pArea->m_aMapPins.size(), 2u);
}

}  // namespace journal_test
}  // namespace qdv::test
