/*
 * Covers the script commands that create objects from blueprints (243), destroy them (241), start
 * a conversation (255) and name its speaker (238). The fixture writes small GFF blueprints into
 * the override directory, adds that directory to the resource manager and then makes the rules, an
 * area and a calling creature. Creation tests go through Create and look at the new object, its
 * area and the messages sent to players. The destroy and conversation tests read the event queue
 * and the state of both partners, since a conversation that fails still changes them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scriptcommandsfixture.h"
#include "serverapp/qdsplayerpanels.h"
#include "serverobject/qdsactionnode.h"
#include "servermessages/qdsmessagemajors.h"
#include "serverobject/qdsdialog.h"
#include "serverobject/qdslocation.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsstore.h"
#include "serverworld/qdswaypoint.h"
#include "tavbase/resgff.h"
#include "testsupport/rulesfixture.h"

namespace qdv::test {
namespace {

class CreateCommandsTest : public ScriptCommandsTest {
protected:
    void SetUp() override
    {
        ScriptCommandsTest::SetUp();
        ASSERT_TRUE(InstallRulesData(m_install));
        ASSERT_TRUE(InstallRulesTalkTable(m_install));
        // The file name has exactly 16 characters, the length to which a longer template name is
        // cut.
        WriteBlueprint("UTW ", "abcdefghijklmnop.utw", [](CResGFF& r_gff, CResGFFStructRef& r_root) {
            r_gff.WriteFieldCTavString(&r_root, CTavString("MARKER"), "Tag");
        });
        WriteBlueprint("UTW ", "noted.utw", [](CResGFF& r_gff, CResGFFStructRef& r_root) {
            // The note needs its text and both flags here, as this waypoint has to send a map note
            // when it is created.
            r_gff.WriteFieldBYTE(&r_root, 1, "HasMapNote");
            r_gff.WriteFieldBYTE(&r_root, 1, "MapNoteEnabled");
            CTavLocString l_sNote;
            l_sNote.AddString(0, CTavString("Well"));
            r_gff.WriteFieldCTavLocString(&r_root, l_sNote, "MapNote");
        });
        WriteBlueprint("UTP ", "snare.utp", [](CResGFF& r_gff, CResGFFStructRef& r_root) {
            // The trap flag is the one field set; it is what brings the placeable into the area's
            // trap list.
            r_gff.WriteFieldBYTE(&r_root, 1, "TrapFlag");
        });
        WriteBlueprint("UTC ", "guard.utc", [](CResGFF& r_gff, CResGFFStructRef& r_root) {
            r_gff.WriteFieldBYTE(&r_root, 0, "IsPC");
            r_gff.WriteFieldWORD(&r_root, 2, "FactionID");
            r_gff.WriteFieldBYTE(&r_root, 0, "Race");
            r_gff.WriteFieldWORD(&r_root, 1, "Appearance_Type");
            r_gff.WriteFieldSHORT(&r_root, 12, "CurrentHitPoints");
        });
        // Follows the last blueprint, so the four files are on disk when the directory is added.
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
        OpenTalkTable();
        MakeRules();
        m_pArea = NewArea(0x900);
        m_pCaller = NewCreature();
        RunAs(m_pCaller->m_idSelf);
    }

    // Makes an empty GFF of the given type, lets a_fill add fields to its root and writes it to
    // the override directory. The type takes four characters, hence the trailing space in "UTW ".
    template <class F>
    void WriteBlueprint(const char* a_pType, const std::string& a_sFile, F a_fill)
    {
        CResGFF l_gff;
        CResGFFStructRef l_root;
        ASSERT_EQ(l_gff.CreateGFFFile(&l_root, CTavString(a_pType), CTavString("V3.2")), 1);
        a_fill(l_gff, l_root);
        ASSERT_EQ(l_gff.WriteGFFToPath(CTavString(m_install.Path("override/" + a_sFile).c_str())), 1);
    }

    // Runs command 243 with the kind on top, then template, location, appear flag and new tag. The
    // kinds used here are 1 creature, 2 item, 32 waypoint, 64 placeable and 128 store. A creation
    // that fails still returns 0 from Run and pushes the invalid id, so callers check the returned
    // id.
    uint32_t Create(int32_t a_nKind, const char* a_pTemplate, uint32_t a_oidArea, int32_t a_bAppear = 0)
    {
        CQDSLocation l_where;
        l_where.m_oidArea = a_oidArea;
        l_where.m_vPosition[0] = 7.0f;
        l_where.m_vPosition[1] = 8.0f;
        l_where.m_vOrientation[1] = 1.0f;
        m_vm.PushString(CTavString("NEWTAG"));
        m_vm.PushInteger(a_bAppear);
        PushLocation(l_where);
        m_vm.PushString(CTavString(a_pTemplate));
        m_vm.PushInteger(a_nKind);
        EXPECT_EQ(Run(243, 5), 0);
        uint32_t l_oid = 0;
        EXPECT_EQ(m_vm.PopObject(l_oid), 1);
        return l_oid;
    }
    int32_t PopInt()
    {
        // A value no command here returns, so a failed pop can't pass for a real 0.
        int32_t l_nValue = -12345;
        EXPECT_EQ(m_vm.PopInteger(l_nValue), 1);
        return l_nValue;
    }

    CQDSArea* m_pArea = nullptr;
    CQDSCreature* m_pCaller = nullptr;
};

TEST_F(CreateCommandsTest, BlueprintsByKindAndPlainResourceNames)
{
    // The name is cut to a resource name: the 20 characters find the 16-character blueprint.
    const uint32_t l_oidMarker = Create(32, "ABCDEFGHIJKLMNOPQRST", m_pArea->m_idSelf);
    // ABCDEFGHIJKLMNOPQRST loses its last four characters and is matched without regard to case,
    // which leads to abcdefghijklmnop.utw.
    CQDSObject* l_pMarker = CQDSScriptCommands::GetWorldObject(l_oidMarker);
    ASSERT_NE(l_pMarker, nullptr);
    ASSERT_NE(l_pMarker->AsServerWaypoint(), nullptr);
    EXPECT_EQ(l_pMarker->m_oidArea, m_pArea->m_idSelf);
    EXPECT_FLOAT_EQ(l_pMarker->m_vPosition[0], 7.0f);
    EXPECT_FLOAT_EQ(l_pMarker->m_vOrientation[1], 1.0f);
    EXPECT_EQ(m_pArea->m_aGameObjects.Contains(l_oidMarker), 1);

    struct Case {
        const char* m_pName;
        int32_t m_nKind;
        const char* m_pTemplate;
        uint32_t m_oidArea;
    };
    // The first two cases use a blueprint that exists, so kind 4 and the unknown area are what
    // make them fail; the other four name a template that isn't there.
    for (const Case& l_case : {Case{"a trigger flag", 4, "abcdefghijklmnop", 0x900},
                               Case{"no such area", 32, "abcdefghijklmnop", 0x4444},
                               Case{"missing creature", 1, "nobody", 0x900},
                               Case{"missing item", 2, "nothing", 0x900},
                               Case{"missing placeable", 64, "nothing", 0x900},
                               Case{"missing store", 128, "nothing", 0x900}}) {
        EXPECT_EQ(Create(l_case.m_nKind, l_case.m_pTemplate, l_case.m_oidArea), kInvalid) << l_case.m_pName;
    }
    // Just the marker is in the area: the failed attempts left no half-made object behind.
    EXPECT_EQ(m_pArea->m_aGameObjects.num, 1);
    EXPECT_EQ(StackSize(), 0);
}

TEST_F(CreateCommandsTest, ACreatureIsLoadedRetaggedAndPlaced)
{
    const uint32_t l_oidGuard = Create(1, "guard", m_pArea->m_idSelf, 1);
    CQDSCreature* l_pGuard = CQDSScriptCommands::GetCreature(l_oidGuard);
    ASSERT_NE(l_pGuard, nullptr);
    // The blueprint has no tag of its own, so this one comes from the command's argument.
    EXPECT_STREQ(l_pGuard->m_sTag.CStr(), "NEWTAG");
    EXPECT_EQ(l_pGuard->m_oidArea, m_pArea->m_idSelf);
    EXPECT_FLOAT_EQ(l_pGuard->m_vPosition[0], 7.0f);
    EXPECT_EQ(m_pArea->m_aGameObjects.Contains(l_oidGuard), 1);
}

// What a new object brings into its area: an appearing creature its entrance effect, a trapped
// placeable its place in the area's trap list, a waypoint its map note to the players standing there.
TEST_F(CreateCommandsTest, NewObjectsBringTheirEffectTrapAndMapNote)
{
    // Two players, one in the area and one outside it, so that the single map note below also
    // shows who must not receive it.
    CQDSCreature* l_pHere = NewCreature();
    l_pHere->m_oidArea = m_pArea->m_idSelf;
    AddPlayer(4, l_pHere->m_idSelf);
    CQDSCreature* l_pElsewhere = NewCreature();
    l_pElsewhere->m_oidArea = 0x901;
    AddPlayer(5, l_pElsewhere->m_idSelf);

    CQDSCreature* l_pGuard = CQDSScriptCommands::GetCreature(Create(1, "guard", m_pArea->m_idSelf, 1));
    ASSERT_NE(l_pGuard, nullptr);
    // The entrance effect leaves its mark as the appear action (52) in the queue.
    const std::vector<CQDSActionNode*> l_actions = Actions(l_pGuard);
    ASSERT_EQ(l_actions.size(), 1u);
    EXPECT_EQ(l_actions[0]->m_nActionId, 52u);
    // Same blueprint without the appear flag: its empty queue shows that the action above came
    // from the flag and not from the creature.
    CQDSCreature* l_pQuiet = CQDSScriptCommands::GetCreature(Create(1, "guard", m_pArea->m_idSelf, 0));
    ASSERT_NE(l_pQuiet, nullptr);
    EXPECT_TRUE(Actions(l_pQuiet).empty());

    const uint32_t l_oidSnare = Create(64, "snare", m_pArea->m_idSelf);
    ASSERT_NE(l_oidSnare, kInvalid);
    EXPECT_EQ(m_pArea->m_aTrapObjects.Contains(l_oidSnare), 1);

    const uint32_t l_oidNoted = Create(32, "noted", m_pArea->m_idSelf);
    ASSERT_NE(l_oidNoted, kInvalid);
    const auto l_notes = m_sent.Of(QD_MAJOR_MAP_PIN, 6);
    // Player 5 has its creature in area 0x901 and gets nothing; player 4 gets exactly one note.
    ASSERT_EQ(l_notes.size(), 1u);
    EXPECT_EQ(l_notes[0]->m_nPlayerId, 4);
}

TEST_F(CreateCommandsTest, DestroyingWaitsForTheQueue)
{
    CQDSCreature* l_pDoomed = NewCreature();
    // With one argument there is no delay, but the object still goes through the event queue
    // instead of being destroyed at once.
    m_vm.PushObject(l_pDoomed->m_idSelf);
    ASSERT_EQ(Run(241, 1), 0);
    // 90000 seconds are 25 hours, enough to carry the event past the current day. The delay lies
    // below the object, which is the first argument.
    m_vm.PushFloat(90000.0f);
    m_vm.PushObject(0x4444);
    ASSERT_EQ(Run(241, 2), 0);
    std::vector<CServerAIEvent*> l_events = Events();
    ASSERT_EQ(l_events.size(), 2u);
    EXPECT_EQ(l_events[0]->m_nEventId, QD_AI_EVENT_DESTROY);
    EXPECT_EQ(l_events[0]->m_oidCaller, m_pCaller->m_idSelf);
    EXPECT_EQ(l_events[0]->m_oidObject, l_pDoomed->m_idSelf);
    // A day and a bit later: the world stands at day 3, 1000 ms.
    EXPECT_EQ(l_events[1]->m_oidObject, 0x4444u);
    EXPECT_GT(l_events[1]->m_nDay, l_events[0]->m_nDay);
    // The command has only queued the event, and nothing has processed it yet, so the creature can
    // still be found.
    EXPECT_NE(CQDSScriptCommands::GetCreature(l_pDoomed->m_idSelf), nullptr);
}

TEST_F(CreateCommandsTest, AConversationThatDoesNotStartClearsBothPartners)
{
    CQDSCreature* l_pPartner = NewCreature();
    // The kept speaker stands in for the missing argument when command 255 is run without any.
    m_pCaller->m_oidLastSpeaker = l_pPartner->m_idSelf;
    m_pCaller->m_nConversationFlag2 = 5;
    m_pCaller->m_oidDialogPartner = 0x123;
    // Something for the failed start to clear: an empty queue at the end would otherwise say
    // nothing.
    m_pCaller->AddAction(30, 0xffff);
    // Without arguments: the caller's own conversation (none here) with its kept partner.
    ASSERT_EQ(Run(255, 0), 0);
    EXPECT_EQ(PopInt(), 0);
    EXPECT_EQ(m_pCaller->m_nConversationFlag2, -1);
    EXPECT_EQ(m_pCaller->m_oidDialogPartner, kInvalid);
    EXPECT_EQ(l_pPartner->m_oidDialogPartner, kInvalid);
    EXPECT_TRUE(Actions(m_pCaller).empty());

    // Without an object to run on nothing changes.
    m_pCaller->m_nConversationFlag2 = 5;
    RunAs(kInvalid, 0);
    m_vm.PushObject(l_pPartner->m_idSelf);
    m_vm.PushString(CTavString("talk"));
    ASSERT_EQ(Run(255, 2), 0);
    EXPECT_EQ(PopInt(), 0);
    EXPECT_EQ(m_pCaller->m_nConversationFlag2, 5);
}

// Talking is no shopping: a player's store closes when its creature is drawn into a conversation.
TEST_F(CreateCommandsTest, AConversationClosesTheStoreOfThePartnersPlayer)
{
    CQDSCreature* l_pPartner = NewCreature();
    CQDSPlayer* l_pPlayer = AddPlayer(4, l_pPartner->m_idSelf);
    auto* l_pStore = new CQDSStore();
    // Marks the store as open for this player; closing it has to put the invalid id here and send
    // the player one message.
    l_pPlayer->m_pStoreState->m_nStoreId = l_pStore->m_idSelf;
    m_vm.PushObject(l_pPartner->m_idSelf);
    m_vm.PushString(CTavString("talk"));
    ASSERT_EQ(Run(255, 2), 0);
    // The conversation itself doesn't start, and the store is closed nevertheless: closing doesn't
    // depend on success.
    EXPECT_EQ(PopInt(), 0);
    EXPECT_EQ(l_pPlayer->m_pStoreState->m_nStoreId, kInvalid);
    const auto l_closes = m_sent.Of(QD_MAJOR_STORE, 6);
    ASSERT_EQ(l_closes.size(), 1u);
    EXPECT_EQ(l_closes[0]->m_nPlayerId, 4);
}

// Goes through three states of the caller: no dialog, a dialog with a partner but no participant,
// and a dialog with a participant. The first two give the invalid object.
TEST_F(CreateCommandsTest, SpeakerOfTheCurrentConversation)
{
    ASSERT_EQ(Run(238, 0), 0);
    uint32_t l_oid = 0;
    ASSERT_EQ(m_vm.PopObject(l_oid), 1);
    EXPECT_EQ(l_oid, kInvalid);
    m_pCaller->m_pDialog = new CQDSDialog();
    m_pCaller->m_pDialog->SetPartner(0x321, 0);
    ASSERT_EQ(Run(238, 0), 0);
    ASSERT_EQ(m_vm.PopObject(l_oid), 1);
    EXPECT_EQ(l_oid, kInvalid);
    // Setting the partner wasn't enough; once the same id is added as a participant, the command
    // names it as the speaker.
    m_pCaller->m_pDialog->AddParticipant(2, 0x321, 0);
    ASSERT_EQ(Run(238, 0), 0);
    ASSERT_EQ(m_vm.PopObject(l_oid), 1);
    EXPECT_EQ(l_oid, 0x321u);
}

}  // namespace
}  // namespace qdv::test
