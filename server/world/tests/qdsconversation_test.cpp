// Conversations between objects and players: loading a conversation file, the pacing of entries
// and replies, party mode, leaving and ending; and the conversation and hand-over actions.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gamerules/qdplayoptions.h"
#include "scriptcompiler/scriptcompiler.h"
#include "scriptvm/virtualmachine.h"
#include "serverarea/qdsarea.h"
#include "serverobject/qdsdialog.h"
#include "serverscript/qdsscriptcommands.h"
#include "testsupport/textsources.h"
#include "testsupport/tlkwriter.h"
#include "worldfixture.h"

namespace qdv::test {
namespace {

// As a line's Delay this value means that the line has no delay of its own: LoadDialog then puts
// the file's DelayEntry or DelayReply in its place, so entry 0 of TalkSpec ends up with 2.
constexpr uint32_t kAllBits = 0xffffffffu;

// The conversation scripts of the tests: a condition whose name starts with "no" returns 0, the
// other scripts do nothing but run.
constexpr const char* kConversationScripts[] = {"nope", "e0act", "r0act", "endok", "endbad", "barkact"};

// SetUp registers this text as "talkspec" and names it to the compiler before the first script is
// compiled. It declares the engine structures and one command that none of the test scripts call.
std::string ConversationScriptSpecification()
{
    return "#define ENGINE_NUM_STRUCTURES 5\n#define ENGINE_STRUCTURE_0 effect\n"
           "#define ENGINE_STRUCTURE_1 event\n#define ENGINE_STRUCTURE_2 location\n"
           "#define ENGINE_STRUCTURE_3 talent\n#define ENGINE_STRUCTURE_4 itemproperty\n"
           "void Unused0();\n";
}

// The server's command object; a test may have the script of a number (counted from 1 along the
// scripts started) end an object's conversation as it starts.
class EndingCommands : public CQDSScriptCommands {
public:
    // The base class notes the script first, so the script that ends the conversation still shows
    // up in ScriptsRun. The count goes up before the comparison and before EndConversation, so an
    // end script started from inside that call finds m_nStarted already past m_nEndAtScript and
    // cannot end the conversation a second time.
    void NoteScriptRun(const CTavString& a_sScriptName) override
    {
        CQDSScriptCommands::NoteScriptRun(a_sScriptName);
        ++m_nStarted;
        if (m_pEnder != nullptr && m_nStarted == m_nEndAtScript) {
            m_pEnder->EndConversation();
        }
    }
    // Null switches the ending off, which is how the tests that only watch the scripts run.
    CQDSObject* m_pEnder = nullptr;
    // Zero matches no script, because m_nStarted is at least 1 by the time it is compared.
    size_t m_nEndAtScript = 0;
    size_t m_nStarted = 0;
};

// What the players were sent of conversations, read back from the messages: the dialog messages
// (20.x) as lines, the speakers of the entries, the lines spoken aloud (9.11 and 9.12, non-empty
// ones) and the numbered feedback about the conversation (18.11) with its receiver.
struct ConversationTrace {
    // One text line a message, with the receiving player after the verb: "entry 1 Hello there",
    // "replies 1 1/1 0:Tell me more 1:Hidden", "chosen 2 Tell me more", "close 1". TakeSent
    // empties this list; the other lists here grow until a test clears them.
    std::vector<std::string> m_sent;
    std::vector<uint32_t> m_entrySpeakers;
    std::vector<uint32_t> m_entryPartners;
    std::vector<std::string> m_spoken;
    // Pairs of receiver and feedback number; the receiver is -1 where the tests expect a message
    // to everyone.
    std::vector<std::pair<int32_t, int32_t>> m_events;

    // A leading true means a talk-table reference follows: one more bool, then the number,
    // returned as "#12" for entry 12. Otherwise the text itself is in the body. Both ways consume
    // the whole text, so the caller can go on with the next field.
    static std::string LocText(BodyReader& r_body)
    {
        if (r_body.Bool()) {
            r_body.Bool();
            return "#" + std::to_string(r_body.Int());
        }
        return r_body.String().CStr();
    }
    // The body is a plain sequence of fields, so values the tests don't need must still be read,
    // in their order, to reach the ones they do. Messages of other kinds are dropped without a
    // trace.
    void Read(const SentMessage& a_message)
    {
        BodyReader l_body(a_message);
        const std::string l_sPlayer = std::to_string(a_message.m_nPlayer);
        if (a_message.m_nMajor == QD_MAJOR_DIALOG) {
            switch (a_message.m_nMinor) {
            case 1: {
                // This first id is skipped; the speaker and then the partner follow it.
                l_body.ObjectId();
                m_entrySpeakers.push_back(l_body.ObjectId());
                m_entryPartners.push_back(l_body.ObjectId());
                m_sent.push_back("entry " + l_sPlayer + " " + LocText(l_body));
                break;
            }
            case 2: {
                l_body.Int();
                const bool l_bEnded = l_body.Bool();
                l_body.Bool();
                l_body.ObjectId();
                // Both counts come before the lines, and the selectable lines are followed
                // directly by the inactive ones, so a single loop over the sum reads them. "1/1"
                // means one reply to choose and one shown greyed.
                const int32_t l_nSelectable = l_body.Int();
                const int32_t l_nInactive = l_body.Int();
                std::string l_sLine = "replies " + l_sPlayer + " " + std::to_string(l_nSelectable) + "/" +
                                      std::to_string(l_nInactive);
                for (int32_t i = 0; i < l_nSelectable + l_nInactive; ++i) {
                    // In the message the text stands before its index, but the trace prints the
                    // index first. Reading the text into a local keeps the reads in message order,
                    // which operands of one + expression would not guarantee.
                    const std::string l_sText = LocText(l_body);
                    l_sLine += " " + std::to_string(l_body.Int()) + ":" + l_sText;
                }
                // The end mark was read near the start of the body but is written last, as in
                // "replies 1 1/0 -1: end".
                m_sent.push_back(l_sLine + (l_bEnded ? " end" : ""));
                break;
            }
            case 4: {
                l_body.Byte();
                l_body.Int();
                l_body.Int();
                l_body.ObjectId();
                m_sent.push_back("chosen " + l_sPlayer + " " + LocText(l_body));
                break;
            }
            case 5:
                m_sent.push_back("close " + l_sPlayer);
                break;
            default:
                break;
            }
        } else if (a_message.m_nMajor == QD_MAJOR_CHAT && (a_message.m_nMinor == 11 || a_message.m_nMinor == 12)) {
            l_body.ObjectId();
            l_body.ObjectId();
            const std::string l_sText = LocText(l_body);
            // Lines without text are left out, so that front() and back() of the list give words
            // really spoken.
            if (!l_sText.empty()) {
                m_spoken.push_back(l_sText);
            }
        } else if (a_message.m_nMajor == QD_MAJOR_CLIENT_SIDE_MESSAGE && a_message.m_nMinor == 11) {
            m_events.emplace_back(a_message.m_nPlayer, l_body.Word());
        }
    }
};

// A conversation file of the tests' own, written field by field.
struct LineSpec {
    // Only the text is required, and the constructor is not explicit, so a test can write a line
    // as a braced list. A delay left out means the file's default, whereas an explicit 0 means no
    // delay at all.
    LineSpec(std::string a_sText, std::vector<std::pair<uint32_t, std::string>> a_links = {},
             std::string a_sScript = "", uint32_t a_nDelay = kAllBits, std::string a_sSpeaker = "",
             std::string a_sQuest = "", uint32_t a_nQuestEntry = 0, std::set<uint32_t> a_inactiveShown = {})
        : m_sText(std::move(a_sText)), m_links(std::move(a_links)), m_sScript(std::move(a_sScript)),
          m_nDelay(a_nDelay), m_sSpeaker(std::move(a_sSpeaker)), m_sQuest(std::move(a_sQuest)),
          m_nQuestEntry(a_nQuestEntry), m_inactiveShown(std::move(a_inactiveShown))
    {
    }
    std::string m_sText;
    std::vector<std::pair<uint32_t, std::string>> m_links;  // index, condition
    std::string m_sScript;
    uint32_t m_nDelay = kAllBits;
    std::string m_sSpeaker;
    std::string m_sQuest;
    uint32_t m_nQuestEntry = 0;
    // The numbers are positions in m_links, not reply indexes; the two happen to agree in
    // TalkSpec, where position 1 links to reply 1.
    std::set<uint32_t> m_inactiveShown;  // link positions with DisplayInactive
};

// This stays a plain aggregate because tests fill it by position: entries, replies, starting
// links, entry delay, reply delay. Reordering the members would change what those braced lists
// mean.
struct DialogSpec {
    std::vector<LineSpec> m_entries;
    std::vector<LineSpec> m_replies;
    std::vector<std::pair<uint32_t, std::string>> m_starting;
    uint32_t m_nDelayEntry = 0;
    uint32_t m_nDelayReply = 0;
};

// Serves the links of entries and replies as well as the starting list. The starting list has no
// line behind it, so a_pLine is null there and no DisplayInactive is written.
void WriteLinks(CResGFF& r_gff, CResGFFStructRef& r_struct, const char* a_pLabel, const LineSpec* a_pLine,
                const std::vector<std::pair<uint32_t, std::string>>& a_links)
{
    CResGFFListRef l_list;
    // The list is added before the loop, so a line without links still gets its list, with no
    // elements in it.
    r_gff.AddList(&l_list, &r_struct, a_pLabel);
    for (size_t i = 0; i < a_links.size(); ++i) {
        CResGFFStructRef l_link;
        r_gff.AddListElement(&l_link, &l_list, 0);
        r_gff.WriteFieldDWORD(&l_link, a_links[i].first, "Index");
        r_gff.WriteFieldCResRef(&l_link, CResRef(a_links[i].second.c_str()), "Active");
        // The field is written only for links that show a failed reply; for the others it is
        // absent rather than 0, so the loader's default is exercised too.
        if (a_pLine != nullptr && a_pLine->m_inactiveShown.count(static_cast<uint32_t>(i)) != 0) {
            r_gff.WriteFieldBYTE(&l_link, 1, "DisplayInactive");
        }
    }
}

// Lines are written in vector order, and that order gives them their index: a link with Index 1
// means the second element of the other list. Entries and replies share this layout and differ
// only in the labels of the line list and the link list.
void WriteLines(CResGFF& r_gff, CResGFFStructRef& r_top, const char* a_pList, const char* a_pLinks,
                const std::vector<LineSpec>& a_lines)
{
    CResGFFListRef l_list;
    r_gff.AddList(&l_list, &r_top, a_pList);
    for (const LineSpec& r_line : a_lines) {
        CResGFFStructRef l_struct;
        r_gff.AddListElement(&l_struct, &l_list, 0);
        CTavLocString l_sText;
        l_sText.AddString(0, CTavString(r_line.m_sText.c_str()));
        r_gff.WriteFieldCTavLocString(&l_struct, l_sText, "Text");
        r_gff.WriteFieldCResRef(&l_struct, CResRef(r_line.m_sScript.c_str()), "Script");
        r_gff.WriteFieldDWORD(&l_struct, r_line.m_nDelay, "Delay");
        r_gff.WriteFieldCTavString(&l_struct, CTavString(r_line.m_sSpeaker.c_str()), "Speaker");
        r_gff.WriteFieldCTavString(&l_struct, CTavString(r_line.m_sQuest.c_str()), "Quest");
        r_gff.WriteFieldDWORD(&l_struct, r_line.m_nQuestEntry, "QuestEntry");
        r_gff.WriteFieldDWORD(&l_struct, 88, "Animation");
        WriteLinks(r_gff, l_struct, a_pLinks, &r_line, r_line.m_links);
    }
}

// Builds the file in memory; InstallDialog writes it to disk, while the loading tests hand it
// straight to LoadDialog. The function returns void because a fatal gtest assertion needs that,
// and a failed one leaves only this function, not the test calling it.
void BuildDialog(CResGFF& r_gff, const DialogSpec& a_spec)
{
    CResGFFStructRef l_top;
    ASSERT_EQ(r_gff.CreateGFFFile(&l_top, CTavString("DLG "), CTavString("V3.2")), 1);
    r_gff.WriteFieldDWORD(&l_top, a_spec.m_nDelayEntry, "DelayEntry");
    r_gff.WriteFieldDWORD(&l_top, a_spec.m_nDelayReply, "DelayReply");
    // The two end scripts have different names so that the last script run tells how a
    // conversation finished: "endok" after a normal end, "endbad" when it was cut short.
    r_gff.WriteFieldCResRef(&l_top, CResRef("endok"), "EndConversation");
    r_gff.WriteFieldCResRef(&l_top, CResRef("endbad"), "EndConverAbort");
    WriteLines(r_gff, l_top, "EntryList", "RepliesList", a_spec.m_entries);
    WriteLines(r_gff, l_top, "ReplyList", "EntriesList", a_spec.m_replies);
    WriteLinks(r_gff, l_top, "StartingList", nullptr, a_spec.m_starting);
}

// Entry 0 offers reply 0 (leads to entry 1), reply 1 (failing, shown inactive) and reply 2
// (failing, hidden); entry 1 has no replies; entry 2 never opens (its condition fails).
DialogSpec TalkSpec()
{
    DialogSpec l_spec;
    // Two seconds, which only entry 0 takes over; the other lines carry an explicit 0 and so move
    // on a millisecond later.
    l_spec.m_nDelayEntry = 2;
    // The links use the same failing condition twice, but only position 1 is marked to be shown,
    // so the two replies separate "inactive" from "hidden". Quest "q1" with entry 5 is what the
    // first test looks for in the player's journal variable.
    LineSpec l_hello{"Hello there", {{0, ""}, {1, "nope"}, {2, "nope"}}, "e0act", kAllBits, "", "q1", 5, {1}};
    l_spec.m_entries = {l_hello, {"Farewell", {}, "", 0}, {"Never", {}, "", 0}};
    l_spec.m_replies = {{"Tell me more", {{1, ""}}, "r0act", 0}, {"Hidden", {}, "", 0}, {"Gone", {}, "", 0}};
    // The link to entry 2 is tried first and fails, so "nope" is the first script of each run
    // before the unconditional link opens entry 0.
    l_spec.m_starting = {{2, "nope"}, {0, ""}};
    return l_spec;
}

// Shared stage for the conversation tests: compiled scripts, a virtual machine that runs them, the
// installed "talk" file, an owner and player 1 standing two units from it. Tests start a
// conversation, move time with Wait, answer with HandleDialogReply and then compare what was sent
// and which scripts ran.
class ConversationTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        m_compiler.SetSourceLoader(&m_sources);
        m_compiler.SetGenerateDebuggerOutput(0);
        m_sources.Add("talkspec", ConversationScriptSpecification());
        m_compiler.SetIdentifierSpecification("talkspec");
        for (const char* l_pName : kConversationScripts) {
            // rfind with start position 0 only matches at the beginning, so this is a prefix test:
            // "nope" is a condition, "endok" is not.
            const bool l_bCondition = std::string(l_pName).rfind("no", 0) == 0;
            m_sources.Add(l_pName, l_bCondition ? "int StartingConditional()\n{\n    return 0;\n}\n"
                                                : "void main()\n{\n}\n");
            // Has to be set anew for each script, because a condition's entry point is
            // StartingConditional returning an int while the others have a void main.
            m_compiler.SetCompileConditionalFile(l_bCondition ? 1 : 0);
            // A fatal failure in SetUp keeps gtest from running the test body, so no test goes on
            // with a script missing.
            ASSERT_EQ(m_compiler.CompileFile(l_pName), 0) << m_compiler.GetLastError().CStr();
        }
        m_commands.SetVM(&m_vm);
        m_vm.SetCommandImplementer(&m_commands);
        // The global points into the fixture itself, so TearDown has to clear it before m_vm is
        // destroyed.
        g_pVirtualMachine = &m_vm;
        InstallDialog("talk", TalkSpec());
        m_pOwner = NewCreature();
        // The owner needs its area before AddTalker is called, because that copies the id to the
        // talker. No area object is registered under this number here; being in one area is a
        // matter of equal ids.
        m_pOwner->m_oidArea = 0x7f000010;
        m_pPlayerCreature = AddTalker(1, 2.0f);
    }

    // Makes a conversation available under a_sName for the rest of the test. Call it before the
    // StartConversation or SpeakOneLiner that names the file.
    void InstallDialog(const std::string& a_sName, const DialogSpec& a_spec)
    {
        CResGFF l_gff;
        BuildDialog(l_gff, a_spec);
        ASSERT_EQ(l_gff.WriteGFFToPath(CTavString(m_install.Path("override/" + a_sName + ".dlg").c_str())), 1);
        // Taking the override directory out and adding it back makes the resource manager list it
        // again, so that it finds the file just written.
        ASSERT_EQ(m_pResMan->RemoveResourceDirectory("OVERRIDE:"), 1);
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
    }

    // Creates a player's creature in the owner's area, a_fX along the first axis. Each call needs
    // a player number of its own, since replies and sent messages are told apart by it.
    CQDSCreature* AddTalker(int32_t a_nPlayerId, float a_fX)
    {
        CQDSCreature* l_pCreature = NewCreature();
        l_pCreature->m_bPlayerCharacter = 1;
        l_pCreature->m_oidArea = m_pOwner->m_oidArea;
        l_pCreature->m_vPosition[0] = a_fX;
        AddPlayer(a_nPlayerId, l_pCreature);
        return l_pCreature;
    }

    // World time moves on by the milliseconds; the owner's update runs.
    void Wait(uint32_t a_nMilliseconds)
    {
        // Time is kept as milliseconds of day 3. There is one update for each call however long
        // the wait, so a test that has to pass two steps calls Wait twice. Other participants are
        // not updated here; tests call their UpdateConversation themselves.
        m_nNow += a_nMilliseconds;
        m_app.GetInternal()->m_pWorldTimer->SetWorldTimeByDay(3, m_nNow, 0);
        m_pOwner->UpdateConversation();
    }

    // The global goes first, so nothing the base class tears down can still reach this fixture's
    // virtual machine through it.
    void TearDown() override
    {
        g_pVirtualMachine = nullptr;
        WorldTest::TearDown();
    }

    // What was sent so far, read back from the messages.
    ConversationTrace& Sent()
    {
        // Take hands the messages over and leaves none behind, so repeated calls add only what is
        // new to m_trace and a message is never counted twice.
        for (const SentMessage& r_sent : m_messages.Take()) {
            m_trace.Read(r_sent);
        }
        return m_trace;
    }
    // Returns the dialog lines since the last call and leaves an empty list, so each expectation
    // covers just the step before it. Spoken lines, speakers and feedback stay in the trace.
    std::vector<std::string> TakeSent() { return std::exchange(Sent().m_sent, {}); }
    // The scripts that ran, in order, as the AI master notes them.
    std::vector<std::string> ScriptsRun()
    {
        // The master's text ends each name with a comma, so "nope,e0act," gives two names;
        // anything after the last comma would not be counted.
        std::vector<std::string> l_names;
        std::string l_sText = m_pMaster->m_sDiagnosticText.CStr();
        for (size_t l_nStart = 0, l_nComma = 0; (l_nComma = l_sText.find(',', l_nStart)) != std::string::npos;
             l_nStart = l_nComma + 1) {
            l_names.push_back(l_sText.substr(l_nStart, l_nComma - l_nStart));
        }
        return l_names;
    }
    void ForgetScripts() { m_pMaster->m_sDiagnosticText = CTavString(); }

    TextSources m_sources;
    CScriptCompiler m_compiler;
    EndingCommands m_commands;
    // Declared after m_commands and therefore destroyed before it, so the machine does not outlive
    // the command object it was given.
    CVirtualMachine m_vm;
    ConversationTrace m_trace;
    CQDSCreature* m_pOwner = nullptr;
    CQDSCreature* m_pPlayerCreature = nullptr;
    // Has to equal the world time the base fixture starts with, because ExpectLineDurations
    // computes deadlines from it without a Wait first.
    uint32_t m_nNow = 1000;
};

TEST_F(ConversationTest, OnePlayerWalksFromStartThroughARepliesToTheEndScript)
{
    // The arguments are the partner, the conversation file, the private flag and the flag for
    // reporting a failed start. The first entry goes out inside this call, without waiting for an
    // update.
    ASSERT_EQ(m_pOwner->StartConversation(m_pPlayerCreature->m_idSelf, CResRef("talk"), 0, 1), 1);
    ASSERT_NE(m_pOwner->m_pDialog, nullptr);
    EXPECT_EQ(TakeSent(), (std::vector<std::string>{"entry 1 Hello there"}));
    EXPECT_EQ(m_pPlayerCreature->m_oidDialogPartner, m_pOwner->m_idSelf);
    EXPECT_EQ(m_pPlayerCreature->GetActivity(CQDSCreature::ACTIVITY_CONVERSATION), 1);
    // Entry 0 names quest "q1" with entry 5, and showing the entry writes that to the player's
    // journal variable.
    EXPECT_EQ(m_pPlayerCreature->m_cLocalVariables.GetInt("QD_JOURNAL_ENTRYq1"), 5);

    // The replies wait for the entry's delay (the file's default of 2 seconds).
    Wait(1999);
    EXPECT_TRUE(TakeSent().empty());
    // Deadlines lie one millisecond past the delay: started at 1000 with 2 seconds, the replies
    // are due at 3001. The earlier wait reached 2999 and this one reaches exactly 3001.
    Wait(2);
    // Reply 2 failed its condition as well but is not marked for display, so it appears in neither
    // count.
    EXPECT_EQ(TakeSent(), (std::vector<std::string>{"replies 1 1/1 0:Tell me more 1:Hidden"}));

    // Someone else's reply, a stale entry index and an out-of-range link change nothing or end it.
    EXPECT_EQ(m_pOwner->HandleDialogReply(7, 0, 0, 0), 1);
    // The arguments are the player, the link chosen, the entry the player was answering and the
    // leave flag. The current entry is 0, so an answer to entry 2 is ignored. The return value is
    // 1 for ignored answers too, hence the look at m_nChosenReply, where -1 means nothing chosen.
    EXPECT_EQ(m_pOwner->HandleDialogReply(1, 0, 2, 0), 1);
    ASSERT_NE(m_pOwner->m_pDialog, nullptr);
    EXPECT_EQ(m_pOwner->m_pDialog->m_nChosenReply, -1);

    EXPECT_EQ(m_pOwner->HandleDialogReply(1, 0, 0, 0), 1);
    // The chosen reply is spoken aloud at once, while the dialog itself sends nothing until the
    // next update.
    EXPECT_EQ(Sent().m_spoken.back(), "Tell me more");
    // The next entry waits for the reply's delay, then its replies for the entry's.
    EXPECT_TRUE(TakeSent().empty());
    // Reply 0 has an explicit delay of 0, so its deadline is now plus 1 and a single millisecond
    // opens entry 1. The same holds for entry 1 and its replies in the next step.
    Wait(1);
    EXPECT_EQ(TakeSent(), (std::vector<std::string>{"entry 1 Farewell"}));
    Wait(1);
    // An entry without replies still sends one selectable line, with index -1, no text and the end
    // mark, so the player has something to click.
    EXPECT_EQ(TakeSent(), (std::vector<std::string>{"replies 1 1/0 -1: end"}));
    // 0xffffffff is that index -1 as an unsigned number; together with the current entry 1 it ends
    // the conversation normally.
    EXPECT_EQ(m_pOwner->HandleDialogReply(1, 0xffffffffu, 1, 0), 1);
    EXPECT_EQ(m_pOwner->m_pDialog, nullptr);
    EXPECT_EQ(TakeSent(), (std::vector<std::string>{"close 1"}));
    EXPECT_EQ(m_pPlayerCreature->m_oidDialogPartner, QD_OBJECT_INVALID);
    EXPECT_EQ(m_pPlayerCreature->GetActivity(CQDSCreature::ACTIVITY_CONVERSATION), 0);
    // In order: the failed opening of entry 2, entry 0's script, the conditions of replies 1 and
    // 2, the script of reply 0 and the normal end script. Links with an empty condition run
    // nothing.
    EXPECT_EQ(ScriptsRun(), (std::vector<std::string>{"nope", "e0act", "nope", "nope", "r0act", "endok"}));
}

TEST_F(ConversationTest, AScriptEndingTheConversationMidStepStopsTheStepAndFreesEveryone)
{
    // The cases pick one script of the usual sequence, and EndingCommands ends the conversation as
    // that script starts, while the owner is still in the middle of the step.
    struct EndCase {
        const char* m_pName;
        size_t m_nScript;  // counted from 1 along "nope", "e0act", "nope", "nope", "r0act"
    };
    const EndCase l_cases[] = {
        {"an opening condition", 1},
        {"the entry's own script", 2},
        {"a reply's condition while the replies go out", 3},
        {"the chosen reply's script", 5},
    };
    for (const EndCase& r_case : l_cases) {
        SCOPED_TRACE(r_case.m_pName);
        ForgetScripts();
        TakeSent();
        // The counter runs on across the cases, so it has to start from 0 again or m_nScript would
        // point at the wrong script.
        m_commands.m_nStarted = 0;
        m_commands.m_pEnder = m_pOwner;
        m_commands.m_nEndAtScript = r_case.m_nScript;
        // The result is not checked, because in the first two cases the conversation is already
        // over before this call returns.
        m_pOwner->StartConversation(m_pPlayerCreature->m_idSelf, CResRef("talk"), 0, 0);
        Wait(2001);
        // Every case is driven along the same path; one that ended earlier has no dialog left to
        // answer and only goes through the waits.
        if (m_pOwner->m_pDialog != nullptr) {
            m_pOwner->HandleDialogReply(1, 0, 0, 0);
        }
        Wait(5000);
        EXPECT_EQ(m_pOwner->m_pDialog, nullptr);
        const std::vector<std::string> l_scripts = ScriptsRun();
        // The scripts up to and including the ending one, plus "endbad". Ending at script 3 leaves
        // "nope", "e0act", "nope", "endbad", which is four.
        ASSERT_EQ(l_scripts.size(), r_case.m_nScript + 1)
            << "nothing runs after the end script: " << ::testing::PrintToString(l_scripts);
        EXPECT_EQ(l_scripts.back(), "endbad");
        const std::vector<std::string> l_sent = TakeSent();
        // Holds for the first case too: ended during an opening condition, before any entry was
        // sent, the player still gets the close.
        ASSERT_FALSE(l_sent.empty());
        EXPECT_EQ(l_sent.back(), "close 1") << "nothing is sent after the close";
        EXPECT_EQ(m_pPlayerCreature->m_oidDialogPartner, QD_OBJECT_INVALID);
        EXPECT_EQ(m_pPlayerCreature->GetActivity(CQDSCreature::ACTIVITY_CONVERSATION), 0);
        EXPECT_EQ(m_pOwner->m_oidDialogPartner, QD_OBJECT_INVALID);
    }
}

TEST_F(ConversationTest, PartyModeLetsOnlyTheFirstChooseAndKeepsTheFirst)
{
    CQDSCreature* l_pSecond = AddTalker(2, -2.0f);
    ASSERT_EQ(m_pOwner->StartConversation(m_pPlayerCreature->m_idSelf, CResRef("talk"), 0, 1), 1);
    // Party mode as the conversation took it from the server's settings when it started.
    m_pOwner->m_pDialog->m_bPartyMode = 1;
    // The second joins: only it hears the current entry again; joining twice adds nobody.
    ASSERT_EQ(m_pOwner->StartConversation(l_pSecond->m_idSelf, CResRef(), 0, 1), 1);
    EXPECT_EQ(m_pOwner->StartConversation(l_pSecond->m_idSelf, CResRef(), 0, 1), 1);
    EXPECT_EQ(m_pOwner->m_pDialog->GetPlayerCount(), 2);
    EXPECT_EQ(TakeSent(), (std::vector<std::string>{"entry 1 Hello there", "entry 2 Hello there"}));

    Wait(2001);
    // The first player may choose, giving 1/1; the second gets the same two lines, both inactive,
    // giving 0/2.
    EXPECT_EQ(TakeSent(), (std::vector<std::string>{"replies 1 1/1 0:Tell me more 1:Hidden",
                                                    "replies 2 0/2 0:Tell me more 1:Hidden"}));
    // The result 0 is a refusal: the first player carries the choice in party mode and cannot be
    // taken out.
    EXPECT_EQ(m_pOwner->m_pDialog->RemovePlayer(m_pPlayerCreature->m_idSelf), 0);
    EXPECT_EQ(m_pOwner->HandleDialogReply(1, 0, 0, 0), 1);
    // Only the second player is told which reply was picked; the one who picked it gets no such
    // message.
    EXPECT_EQ(TakeSent(), (std::vector<std::string>{"chosen 2 Tell me more"}));
}

TEST_F(ConversationTest, ParticipantsLeaveBeyondTenUnitsOrInAnotherArea)
{
    CQDSCreature* l_pSecond = AddTalker(2, -2.0f);
    ASSERT_EQ(m_pOwner->StartConversation(m_pPlayerCreature->m_idSelf, CResRef("talk"), 0, 1), 1);
    ASSERT_EQ(m_pOwner->StartConversation(l_pSecond->m_idSelf, CResRef(), 0, 1), 1);

    l_pSecond->m_vPosition[0] = 10.0f;
    // The update is called on the participant itself, since Wait only updates the owner. It
    // returns 1 while the participant stays and 0 once it has left.
    EXPECT_EQ(l_pSecond->UpdateConversation(), 1) << "exactly 10 units stays";
    l_pSecond->m_vPosition[0] = 10.5f;
    EXPECT_EQ(l_pSecond->UpdateConversation(), 0);
    EXPECT_EQ(l_pSecond->m_oidDialogPartner, QD_OBJECT_INVALID);
    ASSERT_NE(m_pOwner->m_pDialog, nullptr);
    EXPECT_EQ(m_pOwner->m_pDialog->GetPlayerCount(), 1);

    // Back in, then leaving by the dialog message's leave byte.
    l_pSecond->m_vPosition[0] = -2.0f;
    ASSERT_EQ(m_pOwner->StartConversation(l_pSecond->m_idSelf, CResRef(), 0, 1), 1);
    Wait(2001);
    // The last argument is the leave flag. It takes player 2 out and chooses nothing, so the
    // conversation goes on with the one who remains.
    EXPECT_EQ(m_pOwner->HandleDialogReply(2, 0, 0, 1), 1);
    EXPECT_EQ(m_pOwner->m_pDialog->GetPlayerCount(), 1);
    EXPECT_EQ(l_pSecond->m_oidDialogPartner, QD_OBJECT_INVALID);

    // The player still stands two units away, so only the differing area id can make it leave.
    m_pPlayerCreature->m_oidArea = 0x7f000011;
    EXPECT_EQ(m_pPlayerCreature->UpdateConversation(), 0);
    EXPECT_EQ(m_pOwner->m_pDialog, nullptr) << "the last participant ends it";
    // Running out of participants counts as an abort, not as a normal end.
    EXPECT_EQ(ScriptsRun().back(), "endbad");
}

TEST_F(ConversationTest, StartFailuresReportCode33OnlyWithTheReportFlag)
{
    struct StartCase {
        const char* m_pName;
        const char* m_pResRef;
        int32_t m_nPrivate;
        int m_bReport;
        std::vector<std::pair<int32_t, int32_t>> m_events;
    };
    // The single entry sits behind a condition that fails, so the file loads but offers nothing to
    // open with.
    InstallDialog("closed", DialogSpec{{{"Never", {}, "", 0}}, {}, {{0, "nope"}}, 0, 0});
    // A start that fails reports to everyone as receiver -1, or to the partner's player when it is
    // private. A missing file reports nothing even with the flag set.
    const StartCase l_cases[] = {
        {"empty resref, no own conversation, to everyone", "", 0, 1, {{-1, 33}}},
        {"empty resref, private start, to the partner", "", 5, 1, {{1, 33}}},
        {"empty resref without the flag", "", 0, 0, {}},
        {"missing file", "nosuch", 0, 1, {}},
        {"no opening entry", "closed", 0, 1, {{-1, 33}}},
    };
    for (const StartCase& r_case : l_cases) {
        SCOPED_TRACE(r_case.m_pName);
        // Feedback stays in the trace between cases, so it is dropped here before the start that
        // is being checked.
        Sent().m_events.clear();
        EXPECT_EQ(m_pOwner->StartConversation(m_pPlayerCreature->m_idSelf, CResRef(r_case.m_pResRef),
                                              r_case.m_nPrivate, r_case.m_bReport),
                  0);
        EXPECT_EQ(m_pOwner->m_pDialog, nullptr);
        EXPECT_EQ(Sent().m_events, r_case.m_events);
        EXPECT_EQ(m_pPlayerCreature->m_oidDialogPartner, QD_OBJECT_INVALID);
    }
}

TEST_F(ConversationTest, WithoutPlayersTheOwnerAnswersItselfAndEndsNormally)
{
    CQDSCreature* l_pOther = NewCreature();
    l_pOther->m_oidArea = m_pOwner->m_oidArea;
    // The partner is a creature without a player, so the conversation has a participant to link to
    // but nobody to choose a reply.
    ASSERT_EQ(m_pOwner->StartConversation(l_pOther->m_idSelf, CResRef("talk"), 0, 0), 1);
    EXPECT_EQ(l_pOther->m_oidDialogPartner, m_pOwner->m_idSelf);
    // "Hello there" has 11 characters, about 1.24 seconds, which is less than the entry's delay of
    // 2 seconds. The longer time wins, so the entry lasts 2000 milliseconds and the owner then
    // speaks its own first valid reply.
    Wait(2001);
    EXPECT_EQ(Sent().m_spoken, (std::vector<std::string>{"Hello there", "Tell me more"}));
    // A player's message cannot choose in a conversation without players.
    EXPECT_EQ(m_pOwner->HandleDialogReply(1, 0, 0, 0), 1);
    // Without players a line with follow-ups lasts 0.1125 s a character: 12 of them.
    Wait(1350);
    // 12 characters at 112.5 milliseconds make 1350, and the deadline is one millisecond later, so
    // the conversation is still running at this point.
    ASSERT_NE(m_pOwner->m_pDialog, nullptr);
    // This millisecond opens entry 1. That one has no follow-ups and a delay of 0, so the next one
    // ends the conversation.
    Wait(1);
    Wait(1);
    EXPECT_EQ(m_pOwner->m_pDialog, nullptr);
    EXPECT_EQ(ScriptsRun().back(), "endok");
    EXPECT_EQ(l_pOther->m_oidDialogPartner, QD_OBJECT_INVALID);
    EXPECT_TRUE(TakeSent().empty());
}

// One row for SetDialogDelay. The delay is given in seconds as in the file, the expected duration
// in milliseconds and without the extra one that the check adds.
struct DelayCase {
    const char* m_pName;
    bool m_bParticipant;
    int m_bFollowUps;
    // The text's talk-table sound in seconds; below 0 a plain text of its own.
    float m_fSound;
    uint32_t m_nDelay;
    uint32_t m_nExpected;
};

// Each case's line of 40 characters goes through SetDialogDelay; the owner waits until now plus
// the expected milliseconds plus one.
void ExpectLineDurations(CQDSObject* a_pOwner, CQDSCreature* a_pParticipant, uint32_t a_nNow,
                         const std::vector<DelayCase>& a_cases)
{
    // 40 characters at 112.5 milliseconds each give 4500, the figure expected wherever the length
    // of the text decides.
    const std::string l_sForty(40, 'x');
    for (const DelayCase& r_case : a_cases) {
        SCOPED_TRACE(r_case.m_pName);
        CTavLocString l_sText;
        if (r_case.m_fSound < 0.0f) {
            l_sText.AddString(0, CTavString(l_sForty.c_str()));
        } else {
            // The talk table's entries 1 (2.5 s) and 2 (0.1 s) of the test's table.
            l_sText.m_nStringRef = r_case.m_fSound > 1.0f ? 1 : 2;
        }
        // A fresh dialog for each row, so the participant of one row does not count as a player in
        // the next.
        CQDSDialog l_dialog;
        if (r_case.m_bParticipant) {
            l_dialog.AddParticipant(1, a_pParticipant->m_idSelf, 0);
        }
        l_dialog.SetDialogDelay(a_pOwner, l_sText, r_case.m_nDelay, r_case.m_bFollowUps);
        EXPECT_EQ(a_pOwner->m_nDialogTimeDay, 3u);
        // The deadline is stored with the owner as a day and a time of day, not in the dialog.
        // With now at 1000 and 4500 expected, the time of day is 5501.
        EXPECT_EQ(a_pOwner->m_nDialogTimeOfDay, a_nNow + r_case.m_nExpected + 1);
    }
}

TEST_F(ConversationTest, LineDurationsFollowTextLengthAndDelay)
{
    ExpectLineDurations(m_pOwner, m_pPlayerCreature, m_nNow,
                        {
                            {"40 characters without sound", false, 1, -1.0f, 0, 4500},
                            {"a larger delay wins", false, 1, -1.0f, 6, 6000},
                            {"no follow-ups: only the delay", false, 0, -1.0f, 3, 3000},
                            {"with players: only the delay", true, 1, -1.0f, 0, 0},
                        });
}

TEST_F(ConversationTest, LineDurationsFollowTheTextsTalkTableSound)
{
    TlkWriter l_table;
    // Fills entry 0, so that the two entries with sounds get the numbers 1 and 2 that
    // ExpectLineDurations refers to.
    l_table.AddText("unused");
    const std::string l_sForty(40, 'x');
    l_table.Add({0x7, l_sForty, "vs_long", 2.5f});
    // Both entries carry the 40 characters, because a sound this short is passed over and the
    // length of the text counts instead: 4500 rather than 100 milliseconds.
    l_table.Add({0x7, l_sForty, "vs_short", 0.1f});
    ASSERT_TRUE(m_install.WriteFile("dialog.tlk", l_table.Build()));
    OpenTalkTable();
    ExpectLineDurations(m_pOwner, m_pPlayerCreature, m_nNow,
                        {
                            {"the sound's length", false, 1, 2.5f, 0, 2500},
                            {"a sound below 0.15 s counts characters", false, 1, 0.1f, 0, 4500},
                        });
}

TEST_F(ConversationTest, LoadTakesDefaultDelaysAndRefusesLinksPastTheirLists)
{
    struct LoadCase {
        const char* m_pName;
        DialogSpec m_spec;
        int m_nResult;
    };
    // The good file gives reply 1 no delay of its own and sets the reply default to 7, so that the
    // entry default of 2 and the reply default can be told apart.
    DialogSpec l_good = TalkSpec();
    l_good.m_nDelayReply = 7;
    l_good.m_replies[1].m_nDelay = kAllBits;
    DialogSpec l_badStart = TalkSpec();
    // TalkSpec has three entries and three replies, so 3 is the smallest index past either list.
    // Each bad file carries it in a different kind of link.
    l_badStart.m_starting.push_back({3, ""});
    DialogSpec l_badReply = TalkSpec();
    l_badReply.m_entries[1].m_links = {{3, ""}};
    DialogSpec l_badEntry = TalkSpec();
    l_badEntry.m_replies[0].m_links = {{3, ""}};
    const LoadCase l_cases[] = {
        {"good", l_good, 1},
        {"starting link equal to the entry count", l_badStart, 0},
        {"reply link equal to the reply count", l_badReply, 0},
        {"entry link equal to the entry count", l_badEntry, 0},
    };
    for (const LoadCase& r_case : l_cases) {
        SCOPED_TRACE(r_case.m_pName);
        CResGFF l_gff;
        BuildDialog(l_gff, r_case.m_spec);
        CQDSDialog l_dialog;
        EXPECT_EQ(l_dialog.LoadDialog(&l_gff, 1), r_case.m_nResult);
        if (r_case.m_nResult == 1) {
            EXPECT_EQ(l_dialog.m_lstEntries[0].m_nDelay, 2u);
            EXPECT_EQ(l_dialog.m_lstReplies[1].m_nDelay, 7u);
            EXPECT_EQ(l_dialog.m_lstEntries[0].m_lstLinks[1].m_bDisplayInactive, 1);
        } else {
            // A refused file leaves nothing half loaded: the entries are empty even when the bad
            // link is found late, in a reply.
            EXPECT_TRUE(l_dialog.m_lstEntries.empty());
            EXPECT_NE(LogText().find("link"), std::string::npos);
        }
    }
    // Without links the replies are not read.
    CResGFF l_gff;
    // The bad link of this file sits in reply 0. Loaded with 0 as second argument the replies are
    // never looked at, so the same file that failed above is accepted.
    BuildDialog(l_gff, l_badEntry);
    CQDSDialog l_dialog;
    EXPECT_EQ(l_dialog.LoadDialog(&l_gff, 0), 1);
    EXPECT_TRUE(l_dialog.m_lstReplies.empty());
}

// The owner, the player and a few tagged objects stand in one area.
class SpeakerTest : public ConversationTest {
protected:
    static constexpr uint32_t kAreaId = 0x300;
    // The base fixture gives its creatures an area id with no area behind it. Finding a speaker by
    // tag walks an area's objects, so this creates a real one and moves the owner and the player
    // into it.
    void SetUp() override
    {
        ConversationTest::SetUp();
        m_pArea = new CQDSArea(kAreaId);
        m_app.GetInternal()->m_pGameObjects->AddObjectAtPos(kAreaId, m_pArea);
        m_pOwner->m_sTag = "OWNER";
        Place(m_pOwner, 0.0f);
        Place(m_pPlayerCreature, 2.0f);
    }
    // The area is taken out of the object table before it is freed, so the base teardown does not
    // come across a dead pointer.
    void TearDown() override
    {
        m_app.GetInternal()->m_pGameObjects->DeleteId(kAreaId);
        delete m_pArea;
        ConversationTest::TearDown();
    }
    // Sets the area id and the position first and then enters the object in the area's list. Both
    // are needed: the id says where the object is, the list is what a search by tag walks.
    void Place(CQDSObject* a_pObject, float a_fX)
    {
        a_pObject->m_oidArea = kAreaId;
        a_pObject->m_vPosition[0] = a_fX;
        m_pArea->AddObjectToArea(a_pObject->m_idSelf, 0);
    }
    // The creature stays in the area until a test removes it, so a loop that creates the same tag
    // again has to take the earlier one out.
    CQDSCreature* Tagged(const char* a_pTag, float a_fX)
    {
        CQDSCreature* l_pCreature = NewCreature();
        l_pCreature->m_sTag = a_pTag;
        Place(l_pCreature, a_fX);
        return l_pCreature;
    }
    CQDSArea* m_pArea = nullptr;
};

TEST_F(SpeakerTest, NearestObjectByTagTakesTheClosestWithinTheRadius)
{
    CQDSCreature* l_pNear = Tagged("GUARD", -3.0f);
    CQDSCreature* l_pTied = Tagged("GUARD", 3.0f);
    // Twelve units away, it has the right tag but is never the nearest, so it shows that the walk
    // compares distances.
    Tagged("GUARD", 12.0f);
    struct NearestCase {
        const char* m_pName;
        const char* m_pTag;
        float m_fRadius;
        uint32_t m_oidExpected;
    };
    const NearestCase l_cases[] = {
        {"no radius: nearest, the later of a tie in the walk", "GUARD", 0.0f, l_pTied->m_idSelf},
        {"exactly on the radius counts", "GUARD", 3.0f, l_pTied->m_idSelf},
        {"nobody inside the radius", "GUARD", 2.5f, QD_OBJECT_INVALID},
        {"the object itself", "OWNER", 1.0f, m_pOwner->m_idSelf},
        {"unknown tag", "THIEF", 0.0f, QD_OBJECT_INVALID},
        {"empty tag", "", 0.0f, QD_OBJECT_INVALID},
    };
    for (const NearestCase& r_case : l_cases) {
        SCOPED_TRACE(r_case.m_pName);
        EXPECT_EQ(m_pOwner->GetNearestObjectByTag(CTavString(r_case.m_pTag), r_case.m_fRadius), r_case.m_oidExpected);
    }
    // Breaks the tie: at 5 units this guard is now farther than the one at 3, so the answer
    // changes to the other.
    l_pTied->m_vPosition[0] = 5.0f;
    EXPECT_EQ(m_pOwner->GetNearestObjectByTag(CTavString("GUARD"), 0.0f), l_pNear->m_idSelf);
    m_pOwner->m_oidArea = QD_OBJECT_INVALID;
    EXPECT_EQ(m_pOwner->GetNearestObjectByTag(CTavString("GUARD"), 0.0f), QD_OBJECT_INVALID) << "no area";
}

TEST_F(SpeakerTest, EntriesSpokenByTagNeedTheSpeakerNearAndFree)
{
    // Entry 0 is the guard's, entry 1 the owner's by a tag that reduces to the owner's; entry 2
    // is the fallback. Each offers a reply, so that the player hears it.
    DialogSpec l_spec;
    l_spec.m_entries = {
        {"Halt", {{0, ""}}, "", 0, "GUARD"}, {"Me", {{0, ""}}, "", 0, "OW NER!"}, {"Plain", {{0, ""}}, "", 0}};
    l_spec.m_replies = {{"Ok", {}, "", 0}};
    // None of the starting links has a condition, so which entry opens depends only on whether its
    // speaker can be found and is free.
    l_spec.m_starting = {{0, ""}, {1, ""}, {2, ""}};
    InstallDialog("guard", l_spec);
    struct SpeakerCase {
        const char* m_pName;
        float m_fGuardX;
        bool m_bGuardBusy;
        const char* m_pSpoken;
        bool m_bGuardSpeaks;
    };
    const SpeakerCase l_cases[] = {
        {"a free guard in range speaks and is linked", 9.0f, false, "Halt", true},
        {"a guard beyond 10 units: the owner by its own tag", 10.5f, false, "Me", false},
        {"a guard in another owner's conversation is refused", 4.0f, true, "Me", false},
    };
    for (const SpeakerCase& r_case : l_cases) {
        SCOPED_TRACE(r_case.m_pName);
        CQDSCreature* l_pGuard = Tagged("GUARD", r_case.m_fGuardX);
        CQDSCreature* l_pOther = Tagged("OTHER", 20.0f);
        if (r_case.m_bGuardBusy) {
            // The guard is made busy as the partner in the other creature's conversation; that
            // creature stands at 20, away from the owner's own talk.
            ASSERT_EQ(l_pOther->StartConversation(l_pGuard->m_idSelf, CResRef("talk"), 0, 0), 1);
        }
        // What earlier cases sent is dropped, and so is anything the busy guard's conversation
        // just produced, so the checks below see the owner's first entry only.
        Sent().m_entrySpeakers.clear();
        Sent().m_entryPartners.clear();
        Sent().m_spoken.clear();
        ASSERT_EQ(m_pOwner->StartConversation(m_pPlayerCreature->m_idSelf, CResRef("guard"), 0, 0), 1);
        ASSERT_FALSE(Sent().m_spoken.empty());
        EXPECT_EQ(Sent().m_spoken.front(), r_case.m_pSpoken);
        ASSERT_EQ(Sent().m_entrySpeakers.size(), 1u);
        EXPECT_EQ(Sent().m_entrySpeakers[0], r_case.m_bGuardSpeaks ? l_pGuard->m_idSelf : m_pOwner->m_idSelf);
        // The player's creature comes last: the client takes the line's tokens from it.
        ASSERT_EQ(Sent().m_entryPartners.size(), 1u);
        EXPECT_EQ(Sent().m_entryPartners[0], m_pPlayerCreature->m_idSelf);
        // The guard is linked to whoever's conversation holds it: the owner if it speaks here, the
        // other creature if it was busy before, nobody if it stood too far away.
        EXPECT_EQ(l_pGuard->m_oidDialogPartner, r_case.m_bGuardSpeaks  ? m_pOwner->m_idSelf
                                                : r_case.m_bGuardBusy ? l_pOther->m_idSelf
                                                                      : QD_OBJECT_INVALID);
        EXPECT_EQ(l_pGuard->GetActivity(CQDSCreature::ACTIVITY_CONVERSATION),
                  r_case.m_bGuardSpeaks || r_case.m_bGuardBusy ? 1 : 0);
        // Both conversations are ended, so the last check holds for a guard held by either. The
        // one that was not busy has nothing to end in the other creature.
        m_pOwner->EndConversation();
        l_pOther->EndConversation();
        EXPECT_EQ(l_pGuard->m_oidDialogPartner, QD_OBJECT_INVALID) << "the cached speaker is released at the end";
        // Without this the guard of the first case, at 9 units and free again, would still be
        // found in the second case and speak.
        m_pArea->RemoveObjectFromArea(l_pGuard->m_idSelf);
        m_pArea->RemoveObjectFromArea(l_pOther->m_idSelf);
    }
}

TEST_F(ConversationTest, OneLinerSpeaksTheFirstPlainEntryWithoutReplies)
{
    // Entry 0 opens first but offers a reply, so a one-liner passes it over; entry 1 has no
    // replies and is the one spoken.
    InstallDialog("bark", DialogSpec{{{"Go away", {{0, ""}}, "", 0}, {"Move along", {}, "barkact", 0}},
                                     {{"?", {}, "", 0}},
                                     {{0, ""}, {1, ""}},
                                     0,
                                     0});
    EXPECT_EQ(m_pOwner->SpeakOneLiner(CResRef("bark"), m_pPlayerCreature->m_idSelf), 1);
    // A one-liner is heard as talk by the players near (9.11), not as a conversation line of theirs.
    const std::vector<SentMessage> l_heard = m_messages.Of(QD_MAJOR_CHAT, 11);
    ASSERT_EQ(l_heard.size(), 1u);
    EXPECT_EQ(l_heard[0].m_nPlayer, 1);
    EXPECT_EQ(Sent().m_spoken, (std::vector<std::string>{"Move along"}));
    EXPECT_EQ(ScriptsRun(), (std::vector<std::string>{"barkact"}));
    // An empty resref falls back on the owner's own conversation, and this owner has none.
    EXPECT_EQ(m_pOwner->SpeakOneLiner(CResRef(), m_pPlayerCreature->m_idSelf), 0) << "no own conversation";
    EXPECT_EQ(m_pOwner->m_pDialog, nullptr);
}

// A player's creature asks to talk to an owner that already talks with another player: whether it
// may join depends on the server's one-party setting, read from the server's options.
TEST_F(ConversationTest, JoiningAConversationInProgressFollowsTheServersOnePartySetting)
{
    CQDSCreature* l_pSecond = AddTalker(2, -2.0f);
    ASSERT_EQ(m_pOwner->StartConversation(m_pPlayerCreature->m_idSelf, CResRef("talk"), 0, 1), 1);
    // Runs the start-conversation action directly on the second creature, without queueing it. The
    // parameters are, by position, the target, the file, the join flag, whether to walk and the
    // greeting flag.
    const auto Ask = [&](int32_t a_nJoin) {
        uint32_t l_oidTarget = m_pOwner->m_idSelf;
        CTavString l_sResRef("talk");
        int32_t l_nJoin = a_nJoin;
        int32_t l_bWalk = 0;
        int32_t l_bGreeting = 1;
        CQDSActionNode l_node(24);
        l_node.SetParameter(0, CQDSActionNode::PARAM_OBJECT, &l_oidTarget);
        l_node.SetParameter(1, CQDSActionNode::PARAM_STRING, &l_sResRef);
        l_node.SetParameter(2, CQDSActionNode::PARAM_INTEGER, &l_nJoin);
        l_node.SetParameter(3, CQDSActionNode::PARAM_INTEGER, &l_bWalk);
        l_node.SetParameter(4, CQDSActionNode::PARAM_INTEGER, &l_bGreeting);
        // Events and messages of earlier cases are dropped here, so the checks after the call see
        // only what this request caused.
        m_pMaster->ClearEventQueue();
        m_messages.Take();
        return l_pSecond->RunStartConversationAction(&l_node);
    };
    struct JoinCase {
        const char* m_pName;
        bool m_bOptions;
        int32_t m_bOneParty;
        int32_t m_nJoin;
        bool m_bJoins;
    };
    // With a join flag of 0 the server's setting decides, and without options it counts as one
    // party. A flag of 1 refuses on its own.
    const JoinCase l_cases[] = {
        {"one party: the player joins", true, 1, 0, true},
        {"parties of their own: the owner is busy", true, 0, 0, false},
        {"no options: the setting's default lets it join", false, 0, 0, true},
        {"the action's join flag refuses it whatever the setting", true, 1, 1, false},
    };
    for (const JoinCase& r_case : l_cases) {
        SCOPED_TRACE(r_case.m_pName);
        std::unique_ptr<CQDPlayOptions> l_pOptions;
        if (r_case.m_bOptions) {
            l_pOptions = std::make_unique<CQDPlayOptions>();
            l_pOptions->m_bOnePartyOnly = r_case.m_bOneParty;
        }
        m_app.GetInternal()->m_pServerOptions = l_pOptions.get();
        const int l_nResult = Ask(r_case.m_nJoin);
        // The options die at the end of this iteration, so the pointer to them is taken back
        // before any check can leave the loop.
        m_app.GetInternal()->m_pServerOptions = nullptr;
        if (r_case.m_bJoins) {
            EXPECT_EQ(l_nResult, CQDSObject::ACTION_COMPLETE);
            // The action does not join by itself: it sends the owner its conversation event, and
            // that event's script would do the starting.
            EXPECT_EQ(QueuedScriptEvents(), (std::vector<uint32_t>{7})) << "the owner's conversation event";
            EXPECT_TRUE(m_messages.FeedbackNumbers().empty());
        } else {
            EXPECT_EQ(l_nResult, CQDSObject::ACTION_FAILED);
            EXPECT_TRUE(QueuedScriptEvents().empty());
            const std::vector<SentMessage> l_busy = m_messages.Of(QD_MAJOR_CLIENT_SIDE_MESSAGE, 11);
            ASSERT_EQ(l_busy.size(), 1u);
            // Only the player who asked, number 2, hears that the owner is busy, not player 1 who
            // is talking to it.
            EXPECT_EQ(l_busy[0].m_nPlayer, 2);
            EXPECT_EQ(BodyReader(l_busy[0]).Word(), 59);
        }
    }
}

}  // namespace
}  // namespace qdv::test

namespace qdv::test {
namespace {

// Runs single actions straight on a creature, without the action queue, for talking, giving and
// taking. The actor belongs to player 1, so its refusals show as feedback numbers; the target has
// no player.
class HandOverTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        m_pActor = NewCreature();
        m_pActor->m_bPlayerCharacter = 1;
        m_pTarget = NewCreature();
        AddPlayer(1, m_pActor);
    }
    // The parameters are set by their position in the list, so callers must keep the order the
    // action reads. Their values are passed as pointers to the caller's locals, which live on
    // because the action runs before this returns. Any number but 24 and 34 runs the take action.
    int Run(CQDSObject* a_pActor, uint32_t a_nAction, std::initializer_list<CQDSActionParam> a_params)
    {
        CQDSActionNode l_node(a_nAction);
        int i = 0;
        for (const CQDSActionParam& r_param : a_params) {
            l_node.SetParameter(i++, r_param.m_nType, r_param.m_pValue);
        }
        switch (a_nAction) {
        case 24: return a_pActor->RunStartConversationAction(&l_node);
        case 34: return a_pActor->RunGiveItemAction(&l_node);
        default: return a_pActor->RunTakeItemAction(&l_node);
        }
    }
    // Runs the conversation action for the file "chat". The list puts the join flag before the
    // walk flag, the reverse of this function's own arguments.
    int Talk(int32_t a_bWalk, int32_t a_nJoin = 0)
    {
        uint32_t l_oidTarget = m_pTarget->m_idSelf;
        CTavString l_sResRef("chat");
        int32_t l_bGreeting = 1;
        return Run(m_pActor, 24,
                   {{CQDSActionNode::PARAM_OBJECT, &l_oidTarget},
                    {CQDSActionNode::PARAM_STRING, &l_sResRef},
                    {CQDSActionNode::PARAM_INTEGER, &a_nJoin},
                    {CQDSActionNode::PARAM_INTEGER, &a_bWalk},
                    {CQDSActionNode::PARAM_INTEGER, &l_bGreeting}});
    }
    int Give(CQDSItem* a_pItem, int32_t a_bDirect)
    {
        uint32_t l_oidItem = a_pItem->m_idSelf;
        uint32_t l_oidRecipient = m_pTarget->m_idSelf;
        return Run(m_pActor, 34,
                   {{CQDSActionNode::PARAM_OBJECT, &l_oidItem},
                    {CQDSActionNode::PARAM_OBJECT, &l_oidRecipient},
                    {CQDSActionNode::PARAM_INTEGER, &a_bDirect}});
    }
    // Makes an item that the actor holds. Except for gold, it is also put in the inventory; the
    // possessor is set by hand in both cases, since giving checks it.
    CQDSItem* CarriedItem(int32_t a_nBaseItem)
    {
        CQDSItem* l_pItem = NewItem(a_nBaseItem);
        CQDSItem* l_pAdded = l_pItem;
        // Gold is held as possessed only: the inventory would turn it into the purse.
        if (a_nBaseItem != kGold) {
            EXPECT_EQ(m_pActor->m_pItemRepository->AddItem(l_pAdded, 255, 255, 0), 1);
        }
        l_pItem->m_oidPossessor = m_pActor->m_idSelf;
        return l_pItem;
    }
    // Lists the action numbers from head to tail and leaves the queue as it is. GetNext moves the
    // position on, so the loop needs no other step.
    std::vector<uint32_t> QueuedActions(CQDSObject* a_pObject)
    {
        std::vector<uint32_t> l_ids;
        CTavLinkedList<CQDSActionNode>& r_queue = a_pObject->GetActionQueue();
        for (TavListPos l_pos = r_queue.GetHeadPos(); l_pos != nullptr; r_queue.GetNext(l_pos)) {
            l_ids.push_back(r_queue.GetAtPos(l_pos)->m_nActionId);
        }
        return l_ids;
    }
    CQDSCreature* m_pActor = nullptr;
    CQDSCreature* m_pTarget = nullptr;
};

TEST_F(HandOverTest, ConversationActionWalksOrRefusesByDistanceAndSendsTheEvent)
{
    m_pTarget->m_vPosition[0] = 12.0f;
    // At 12 units and without leave to walk the action gives up: feedback 58, nothing queued and
    // no event to the target.
    EXPECT_EQ(Talk(0), CQDSObject::ACTION_FAILED);
    EXPECT_EQ(m_messages.FeedbackNumbers(), (std::vector<int32_t>{58}));
    EXPECT_TRUE(QueuedActions(m_pActor).empty());
    EXPECT_TRUE(QueuedScriptEvents().empty());

    EXPECT_EQ(Talk(1), CQDSObject::ACTION_COMPLETE);
    const std::vector<uint32_t> l_queue = QueuedActions(m_pActor);
    ASSERT_EQ(l_queue.size(), 2u);
    EXPECT_EQ(l_queue.back(), 24u) << "the conversation again after the walk";
    // The repeated action has its walk flag cleared, so if the target has moved away by then it
    // fails instead of walking after it again and again.
    EXPECT_EQ(m_pActor->GetActionQueue().GetAtPos(m_pActor->GetActionQueue().GetTailPos())->GetInteger(3), 0);

    m_pTarget->m_vPosition[0] = 3.0f;
    EXPECT_EQ(Talk(0), CQDSObject::ACTION_COMPLETE);
    ASSERT_EQ(QueuedScriptEvents(), (std::vector<uint32_t>{7}));
    CServerAIEvent* l_pEvent = m_pMaster->GetEventQueue().GetAtPos(m_pMaster->GetEventQueue().GetHeadPos());
    auto* l_pScriptEvent = static_cast<CQDScriptEvent*>(l_pEvent->m_pEventData);
    EXPECT_EQ(l_pEvent->m_oidObject, m_pTarget->m_idSelf);
    EXPECT_EQ(l_pScriptEvent->GetString(0), CTavString("chat"));
    EXPECT_EQ(l_pScriptEvent->GetInteger(0), -1);
    EXPECT_EQ(l_pScriptEvent->GetInteger(3), 1);

    // A dead target fails without a word; a fighting one gives the player 59.
    m_messages.Take();
    m_pTarget->m_bInCombat = 1;
    // Fighting is checked at three units, so distance plays no part in the refusal.
    EXPECT_EQ(Talk(0), CQDSObject::ACTION_FAILED);
    // The target still counts as fighting, yet the second attempt adds no 59: being dead is
    // checked before being in combat.
    m_pTarget->m_nCurrentHitPoints = -20;
    EXPECT_EQ(Talk(0), CQDSObject::ACTION_FAILED);
    EXPECT_EQ(m_messages.FeedbackNumbers(), (std::vector<int32_t>{59}));
}

TEST_F(HandOverTest, GivingChecksCurseGoldAndThatTheGiverStillHoldsTheItem)
{
    // Thirty units away, so that the gives with the direct flag show that distance does not matter
    // to them.
    m_pTarget->m_vPosition[0] = 30.0f;
    CQDSItem* l_pCursed = CarriedItem(kTrinket);
    l_pCursed->m_bCursed = 1;
    EXPECT_EQ(Give(l_pCursed, 1), CQDSObject::ACTION_FAILED);
    EXPECT_EQ(m_messages.FeedbackNumbers(), (std::vector<int32_t>{246}));
    EXPECT_EQ(l_pCursed->m_oidPossessor, m_pActor->m_idSelf);

    CQDSItem* l_pGold = CarriedItem(kGold);
    l_pGold->m_nStackSize = 50;
    // One coin short of the stack of 50: the give fails and leaves the purse untouched. With 60 it
    // succeeds and 60 minus 50 leaves 10.
    m_pActor->m_nGold = 49;
    EXPECT_EQ(Give(l_pGold, 1), CQDSObject::ACTION_FAILED);
    EXPECT_EQ(m_pActor->m_nGold, 49);
    m_pActor->m_nGold = 60;
    // The direct flag never walks, however far the recipient stands.
    EXPECT_EQ(Give(l_pGold, 1), CQDSObject::ACTION_COMPLETE);
    EXPECT_TRUE(QueuedActions(m_pActor).empty());
    EXPECT_EQ(m_pActor->m_nGold, 10);

    CQDSItem* l_pGiven = CarriedItem(kTrinket);
    EXPECT_EQ(Give(l_pGiven, 1), CQDSObject::ACTION_COMPLETE);
    EXPECT_EQ(l_pGiven->m_oidPossessor, m_pTarget->m_idSelf);
    // The item has to leave the giver's inventory as well as change its possessor, or both
    // creatures would hold it.
    EXPECT_EQ(m_pActor->m_pItemRepository->ContainsItem(l_pGiven, 1), 0);
    // A give queued earlier finds the item gone and does nothing.
    EXPECT_EQ(Give(l_pGiven, 1), CQDSObject::ACTION_FAILED);
    EXPECT_EQ(l_pGiven->m_oidPossessor, m_pTarget->m_idSelf);

    // Without the direct flag the giver walks first: move, reach check, facing, the give.
    CQDSItem* l_pTrinket = CarriedItem(kTrinket);
    // The action reports complete although the trinket has not changed hands yet; its work here
    // was to queue the four steps.
    EXPECT_EQ(Give(l_pTrinket, 0), CQDSObject::ACTION_COMPLETE);
    const std::vector<uint32_t> l_queue = QueuedActions(m_pActor);
    ASSERT_EQ(l_queue.size(), 4u);
    // The first step is left out of the comparison; the other three must follow in this order,
    // with the give itself last.
    EXPECT_EQ((std::vector<uint32_t>(l_queue.begin() + 1, l_queue.end())), (std::vector<uint32_t>{17, 49, 34}));
}

TEST_F(HandOverTest, TakingLogsAndMovesTheItemFromItsHolder)
{
    CQDSItem* l_pItem = CarriedItem(kTrinket);
    uint32_t l_oidItem = l_pItem->m_idSelf;
    uint32_t l_oidHolder = m_pActor->m_idSelf;
    int32_t l_bDirect = 1;
    // Without parameters there is no item to find, so the action fails and says so in the log.
    EXPECT_EQ(Run(m_pTarget, 35, {}), CQDSObject::ACTION_FAILED);
    EXPECT_NE(LogText().find("Take Item failed"), std::string::npos);
    // The target does the taking and the actor is named as the holder, the reverse of the give
    // tests.
    EXPECT_EQ(Run(m_pTarget, 35,
                  {{CQDSActionNode::PARAM_OBJECT, &l_oidItem},
                   {CQDSActionNode::PARAM_OBJECT, &l_oidHolder},
                   {CQDSActionNode::PARAM_INTEGER, &l_bDirect}}),
              CQDSObject::ACTION_COMPLETE);
    EXPECT_EQ(l_pItem->m_oidPossessor, m_pTarget->m_idSelf);
    EXPECT_NE(LogText().find("REALLY COMPLETED"), std::string::npos);
}

}  // namespace
}  // namespace qdv::test
