// The game master's commands and messages: who is obeyed, the commands on creatures, objects,
// variables, time and factions, the spawning of traps, and the object lists, searches and
// palettes the game master's client receives.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gamerules/qdworldtimer.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/qdsvartable.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsfaction.h"
#include "serverworld/qdstrigger.h"
#include "serverworld/qdswaypoint.h"
#include "tavbase/resgff.h"
#include "tavbase/tavresman.h"
#include "testsupport/messageserver.h"

namespace qdv::test {
namespace gm_test {

// Keeps every message sent, the talk-table refusals and the server chat lines.
class GMMessage : public CQDSMessage {
public:
    // The bytes are kept whole, header included: byte 0 is 'P' for a message from the server, byte
    // 1 the major and byte 2 the minor. Tests that compare a bare header, such as {'P', 31, 5},
    // rely on that.
    struct Sent {
        int32_t player;
        std::vector<uint8_t> bytes;
    };
    // Refusals by talk-table reference are diverted here, so they show up in strRefs and never
    // among the sent bytes. Returning true lets the caller carry on as though the text had gone
    // out.
    bool SendChatStrRef(uint32_t a_nPlayerId, uint32_t a_oidObject, uint8_t a_nMinor, uint32_t a_nStrRef) override
    {
        strRefs.push_back({a_nPlayerId, a_oidObject, a_nMinor, a_nStrRef});
        return true;
    }
    // The line is flattened to mode, player and text, separated by spaces: mode 5 to player 2 with
    // "missing: 0" becomes "5 2 missing: 0". The speaking object and the last string are dropped.
    bool SendChatMessage(uint8_t a_nMode, uint32_t, const CTavString& a_sText, uint32_t a_nPlayerId,
                         const CTavString&) override
    {
        lines.push_back(std::to_string(a_nMode) + " " + std::to_string(a_nPlayerId) + " " + a_sText.CStr());
        return true;
    }
    // The messages of one major and minor, without their header.
    std::vector<std::vector<uint8_t>> Bodies(uint8_t a_nMajor, uint8_t a_nMinor) const
    {
        std::vector<std::vector<uint8_t>> l_bodies;
        for (const Sent& r_sent : sent) {
            // The size test comes first because bytes 1 and 2 are read straight after it; anything
            // shorter than a header is skipped.
            if (r_sent.bytes.size() >= 3 && r_sent.bytes[1] == a_nMajor && r_sent.bytes[2] == a_nMinor) {
                // Starting at byte 3 leaves a body whose first byte is the first field, which is
                // what SetReadMessage is given in the tests.
                l_bodies.emplace_back(r_sent.bytes.begin() + 3, r_sent.bytes.end());
            }
        }
        return l_bodies;
    }
    // SendChatStrRef fills this by position in braces, so the order of the members must match the
    // order there.
    struct StrRef {
        uint32_t player;
        uint32_t object;
        uint8_t minor;
        uint32_t strRef;
    };
    std::vector<Sent> sent;
    std::vector<StrRef> strRefs;
    std::vector<std::string> lines;

protected:
    bool SendBytesToPlayer(uint32_t a_nPlayerId, const uint8_t* a_pBytes, uint32_t a_nLength) override
    {
        // The bytes are copied, so the record does not depend on how long the sender keeps its
        // buffer.
        sent.push_back({static_cast<int32_t>(a_nPlayerId), std::vector<uint8_t>(a_pBytes, a_pBytes + a_nLength)});
        return true;
    }
};

// An area whose every point is walkable, or none.
class OpenArea : public CQDSArea {
public:
    explicit OpenArea(const char* a_pName) : CQDSArea(CResRef(a_pName), 0, QD_OBJECT_INVALID) {}
    // The point is ignored, so flipping walkable between two sends of the same message is enough
    // to turn an accepted jump into a failed one.
    int TestStandingPoint(float, float, float, CQDSPathfindInfo*) override { return walkable ? 1 : 0; }
    bool walkable = true;
};

using Writer = std::function<void(CQDSMessage&)>;

class QDSMessageGM : public ::testing::Test {
public:
    static constexpr int32_t kPlayer = 1;
    static constexpr int32_t kMaster = 2;

    // Admits one plain player and one game master, then gives each a creature in the shared area.
    // Spawn makes non-player creatures, so the player and game master flags are set afterwards,
    // and each client is tied to its creature by object id.
    QDSMessageGM() : m_server(&m_message)
    {
        m_server.Admit(kPlayer, "Ann", true, false, false);
        m_server.Admit(kMaster, "Gil", false, true, false);
        m_pModule = std::make_unique<CQDSModule>(CTavString("gmmodule"), 0);
        // The server is told of the module by id alone; the destructor takes the id back before
        // the module is freed.
        m_server.Internal().m_nModuleId = m_pModule->m_idSelf;
        m_pPlayerCreature = Spawn(*m_pArea, 10.0f, "Ann");
        m_pPlayerCreature->m_pStats->m_bIsPC = 1;
        Client(kPlayer)->m_nGameObjectId = m_pPlayerCreature->m_idSelf;
        m_pMasterCreature = Spawn(*m_pArea, 12.0f, "Gil");
        m_pMasterCreature->m_pStats->m_bIsDM = 1;
        Client(kMaster)->m_nGameObjectId = m_pMasterCreature->m_idSelf;
    }
    // The order matters. Queued events go first, while the objects they may name still exist, then
    // the module id is withdrawn, and the creatures are destroyed while the area they stand in is
    // still alive.
    ~QDSMessageGM() override
    {
        m_server.App().GetServerAIMaster()->ClearEventQueue();
        m_server.Internal().m_nModuleId = QD_OBJECT_INVALID;
        m_creatures.clear();
        // The areas are the fixture's, not the module's.
        m_pModule->m_aAreaIds.SetSize(0);
        m_pModule.reset();
    }

    // The client is used without a null check, so a_nId must be one the constructor admitted:
    // kPlayer or kMaster.
    CQDSPlayer* Client(int32_t a_nId) { return m_server.App().GetClientObject(a_nId, 1)->AsPlayer(); }

    // A living non-player creature named a_pName standing in the area at (x, 10).
    CQDSCreature* Spawn(CQDSArea& r_area, float a_fX, const char* a_pName)
    {
        // The fixture owns the creature and the caller gets a plain pointer that must not be
        // deleted. Holding each one by unique_ptr keeps earlier pointers valid when the vector
        // grows.
        m_creatures.push_back(std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 1));
        CQDSCreature* l_pCreature = m_creatures.back().get();
        l_pCreature->m_pStats->m_bIsPC = 0;
        l_pCreature->m_pStats->m_sFirstName.AddString(0, CTavString(a_pName));
        l_pCreature->m_nBaseMaxHitPoints = 20;
        l_pCreature->m_nCurrentHitPoints = 20;
        l_pCreature->m_bRaiseable = 1;
        // The creature enters the area last, after its name, flags and hit points are set.
        l_pCreature->AddToArea(&r_area, a_fX, 10.0f, 0.0f, 0);
        return l_pCreature;
    }

    // Makes a complete client message: the writer fills the fields, then the first three bytes are
    // overwritten with 'p', the major and the minor. Client messages begin with a small 'p', the
    // recorded server ones with a capital.
    static std::vector<uint8_t> Build(uint8_t a_nMajor, uint8_t a_nMinor, const Writer& a_write)
    {
        CQDSMessage l_writer;
        l_writer.CreateWriteMessage(64, -1);
        // Tests pass {} for a message without fields, and calling an empty std::function would
        // throw.
        if (a_write) {
            a_write(l_writer);
        }
        uint8_t* l_pBytes = nullptr;
        uint32_t l_nSize = 0;
        // Three bytes are the least a message can have. If the writer yields nothing, this vector
        // stays as it is and becomes a bare header.
        std::vector<uint8_t> l_message(3);
        if (l_writer.GetWriteMessage(&l_pBytes, &l_nSize) != 0) {
            // Copied out because l_writer, and the buffer l_pBytes points to, do not outlive this
            // function.
            l_message.assign(l_pBytes, l_pBytes + l_nSize);
        }
        l_message[0] = 'p';
        l_message[1] = a_nMajor;
        l_message[2] = a_nMinor;
        return l_message;
    }
    // Returns what the handler returns. In these tests 1 means the message was consumed, even if
    // the command was refused, and 0 that it was rejected. The group flag changes only the major;
    // the caller must still write the matching body, a counted list instead of a single id.
    int Send(int32_t a_nFrom, uint8_t a_nMinor, const Writer& a_write, bool a_bGroup = false)
    {
        const std::vector<uint8_t> l_message =
            Build(a_bGroup ? QD_MAJOR_DUNGEON_MASTER_GROUP : QD_MAJOR_DUNGEON_MASTER, a_nMinor, a_write);
        return m_server.Message().HandleClientMessage(a_nFrom, l_message.data(),
                                                      static_cast<uint32_t>(l_message.size()));
    }
    // The body of a group command: a count, then that many object ids. The ids are captured by
    // value because the writer runs after the argument is gone.
    static Writer Ids(std::vector<uint32_t> a_ids)
    {
        return [a_ids](CQDSMessage& r_message) {
            r_message.WriteDword(static_cast<uint32_t>(a_ids.size()));
            for (uint32_t l_oid : a_ids) {
                r_message.WriteObjectId(l_oid);
            }
        };
    }
    // The value goes before the id, the order that commands 96, 98 and 139 read.
    static Writer IntAndId(int32_t a_nValue, uint32_t a_oid)
    {
        return [=](CQDSMessage& r_message) {
            r_message.WriteInt(a_nValue);
            r_message.WriteObjectId(a_oid);
        };
    }
    // Reduces the recorded refusals to their references, in the order sent, and checks on the way
    // that each has minor 15 and names no object. The checks are EXPECT because ASSERT does not
    // compile in a function that returns a value.
    std::vector<uint32_t> StrRefs() const
    {
        std::vector<uint32_t> l_refs;
        for (const GMMessage::StrRef& r_ref : m_message.strRefs) {
            EXPECT_EQ(r_ref.minor, 15);
            EXPECT_EQ(r_ref.object, QD_OBJECT_INVALID);
            l_refs.push_back(r_ref.strRef);
        }
        return l_refs;
    }

    // Declared before m_server, whose constructor is handed its address. Members are destroyed in
    // reverse, so the message object also outlives the server.
    GMMessage m_message;
    MessageServer m_server;
    // Built by its initializer, after the server and before the constructor body, which already
    // spawns creatures into it.
    std::unique_ptr<OpenArea> m_pArea = std::make_unique<OpenArea>("gmarea");
    std::unique_ptr<CQDSModule> m_pModule;
    std::vector<std::unique_ptr<CQDSCreature>> m_creatures;
    CQDSCreature* m_pPlayerCreature = nullptr;
    CQDSCreature* m_pMasterCreature = nullptr;
};

// ---- Who is obeyed ----

TEST_F(QDSMessageGM, APlayerIsObeyedOnlyWhileCheatsAreEnabled)
{
    CQDSCreature* l_pOrc = Spawn(*m_pArea, 20.0f, "Orc");
    EXPECT_EQ(Send(kPlayer, 36, Ids({l_pOrc->m_idSelf}), true), 1);
    EXPECT_EQ(l_pOrc->m_bPlot, 0) << "consumed without effect";

    m_server.App().SetCheatsEnabled(1);
    // The very same message now works without the player joining again, so the permission is
    // looked up when the message arrives and not at login.
    EXPECT_EQ(Send(kPlayer, 36, Ids({l_pOrc->m_idSelf}), true), 1);
    EXPECT_EQ(l_pOrc->m_bPlot, 1);
    // Possession stays the game masters' own, cheats or not.
    EXPECT_EQ(Send(kPlayer, 35, [&](CQDSMessage& r) { r.WriteObjectId(l_pOrc->m_idSelf); }), 1);
    // One reference in total: the refused possession produced it, and the plot command refused
    // earlier sent no text.
    EXPECT_EQ(StrRefs(), std::vector<uint32_t>{10386});
}

TEST_F(QDSMessageGM, APlainPlayersSingleFormCommandIsRefusedAndAGameMastersObeyed)
{
    CQDSCreature* l_pOrc = Spawn(*m_pArea, 20.0f, "Orc");
    // The single form carries one object id with no count before it, under the plain game master
    // major.
    EXPECT_EQ(Send(kPlayer, 36, [&](CQDSMessage& r) { r.WriteObjectId(l_pOrc->m_idSelf); }), 1);
    EXPECT_EQ(l_pOrc->m_bPlot, 0) << "consumed without effect";
    EXPECT_EQ(Send(kMaster, 36, [&](CQDSMessage& r) { r.WriteObjectId(l_pOrc->m_idSelf); }), 1);
    EXPECT_EQ(l_pOrc->m_bPlot, 1);
}

TEST_F(QDSMessageGM, TheGroupFormTogglesEveryCreatureButGameMasters)
{
    CQDSCreature* l_pA = Spawn(*m_pArea, 20.0f, "A");
    CQDSCreature* l_pB = Spawn(*m_pArea, 21.0f, "B");
    // A true value other than 1 shows that the toggle goes by truth: 5 must become 0, where
    // flipping the lowest bit would give 4.
    l_pB->m_bPlot = 5;
    EXPECT_EQ(Send(kMaster, 36, Ids({l_pA->m_idSelf, l_pB->m_idSelf, m_pMasterCreature->m_idSelf}), true), 1);
    EXPECT_EQ(l_pA->m_bPlot, 1);
    EXPECT_EQ(l_pB->m_bPlot, 0);
    // A game master's creature in the list is passed over, and the message still counts as
    // handled.
    EXPECT_EQ(m_pMasterCreature->m_bPlot, 0);

    EXPECT_EQ(Send(kMaster, 50, [&](CQDSMessage& r) { r.WriteObjectId(l_pA->m_idSelf); }), 1) << "single form";
    EXPECT_EQ(l_pA->m_bImmortal, 1);
    // Sending the same list twice must suspend and then resume, so the command looks at the
    // creature's present state each time.
    EXPECT_EQ(Send(kMaster, 43, Ids({l_pA->m_idSelf}), true), 1);
    EXPECT_EQ(l_pA->IsAISuspended(1), 1);
    EXPECT_EQ(Send(kMaster, 43, Ids({l_pA->m_idSelf}), true), 1);
    EXPECT_EQ(l_pA->IsAISuspended(1), 0);
}

TEST_F(QDSMessageGM, AMessageCutShortOrUnknownChangesNothing)
{
    // The creature is valid and its id is the one that does arrive, so an unchanged plot flag
    // shows that the whole list is read before anything is applied.
    CQDSCreature* l_pA = Spawn(*m_pArea, 20.0f, "A");
    // The count promises three ids; only one arrives.
    EXPECT_EQ(Send(kMaster, 36,
                   [&](CQDSMessage& r) {
                       r.WriteDword(3);
                       r.WriteObjectId(l_pA->m_idSelf);
                   },
                   true),
              0);
    EXPECT_EQ(l_pA->m_bPlot, 0);
    EXPECT_EQ(Send(kMaster, 36,
                   [&](CQDSMessage& r) {
                       // As a signed number this count is -1, which a plain test for "more than
                       // the bytes left" would let through.
                       r.WriteDword(0xffffffffu);
                       r.WriteObjectId(l_pA->m_idSelf);
                   },
                   true),
              0);
    EXPECT_EQ(l_pA->m_bPlot, 0);
    // The amount comes first and is readable, but without the id that follows it nothing may be
    // changed.
    EXPECT_EQ(Send(kMaster, 96, [&](CQDSMessage& r) { r.WriteInt(100); }), 0) << "the id is missing";
    EXPECT_EQ(l_pA->m_pStats->m_nExperience, 0u);
    EXPECT_EQ(Send(kMaster, 250, {}), 0);
    EXPECT_EQ(Send(kMaster, 2, {}), 0) << "a minor only the server sends";
}

// ---- Creatures ----

TEST_F(QDSMessageGM, PossessionRefusesCreaturesThatAreNotFree)
{
    // Each case spoils an otherwise acceptable creature in one respect, so the expected reference
    // belongs to that condition alone.
    struct Case {
        const char* name;
        std::function<void(CQDSCreature*)> make;
        uint32_t strRef;
    };
    const Case l_cases[] = {
        {"has a master", [](CQDSCreature* c) { c->m_oidMaster = 0x12345; }, 6834},
        {"player character", [](CQDSCreature* c) { c->m_pStats->m_bIsPC = 1; }, 6832},
        {"game master", [](CQDSCreature* c) { c->m_pStats->m_bIsDM = 1; }, 6833},
        {"dead", [](CQDSCreature* c) { c->m_nCurrentHitPoints = -20; }, 10355},
    };
    for (const Case& r_case : l_cases) {
        SCOPED_TRACE(r_case.name);
        // The refusals pile up over the loop; without clearing them the comparison with a single
        // reference would fail from the second case on.
        m_message.strRefs.clear();
        CQDSCreature* l_pTarget = Spawn(*m_pArea, 30.0f, "T");
        r_case.make(l_pTarget);
        EXPECT_EQ(Send(kMaster, 41, [&](CQDSMessage& r) { r.WriteObjectId(l_pTarget->m_idSelf); }), 1);
        EXPECT_EQ(StrRefs(), std::vector<uint32_t>{r_case.strRef});
        // The client must still be playing its own creature after the refusal.
        EXPECT_EQ(Client(kMaster)->GetGameObjectId(), m_pMasterCreature->m_idSelf);
    }
}

TEST_F(QDSMessageGM, ExperienceAndGoldStayInTheirRanges)
{
    CQDSCreature* l_pA = Spawn(*m_pArea, 20.0f, "A");
    l_pA->m_pStats->m_nExperience = 200;
    // 200 - 500 would be -300. The total stops at 0; stored as an unsigned number without that
    // limit it would turn into a huge one.
    EXPECT_EQ(Send(kMaster, 96, IntAndId(-500, l_pA->m_idSelf)), 1);
    EXPECT_EQ(l_pA->m_pStats->m_nExperience, 0u);
    // The lowest 32-bit integer, spelled as a subtraction because its magnitude does not fit a
    // signed int. Negating it to work out a loss would overflow.
    EXPECT_EQ(Send(kMaster, 96, IntAndId(-0x7fffffff - 1, l_pA->m_idSelf)), 1);
    EXPECT_EQ(l_pA->m_pStats->m_nExperience, 0u);

    l_pA->m_nGold = 999999990;
    // 999999990 + 100 is 1000000090, which is cut to the ceiling of 999999999.
    EXPECT_EQ(Send(kMaster, 98, IntAndId(100, l_pA->m_idSelf)), 1);
    EXPECT_EQ(l_pA->m_nGold, 999999999);
    // From the ceiling this would come to -1147483649, and the purse stops at 0.
    EXPECT_EQ(Send(kMaster, 98, IntAndId(-0x7fffffff - 1, l_pA->m_idSelf)), 1);
    EXPECT_EQ(l_pA->m_nGold, 0);
}

TEST_F(QDSMessageGM, StatisticsChangeByIndexWithinTheirFields)
{
    CQDSCreature* l_pA = Spawn(*m_pArea, 20.0f, "A");
    l_pA->m_pStats->m_nAge = 30;
    // Fields in the order the command reads them: index, value, absolute or relative, then the
    // creature. The value travels as a float even for whole-number statistics.
    auto l_stat = [&](int32_t a_nIndex, float a_fValue, bool a_bAbsolute) {
        return Send(kMaster, 132, [=](CQDSMessage& r) {
            r.WriteInt(a_nIndex);
            r.WriteFloat(a_fValue);
            r.WriteBool(a_bAbsolute ? 1 : 0);
            r.WriteObjectId(l_pA->m_idSelf);
        });
    };
    // Relative: 30 + 5 gives 35. The later calls are absolute and replace the old value.
    EXPECT_EQ(l_stat(0, 5.0f, false), 1);
    EXPECT_EQ(l_pA->m_pStats->m_nAge, 35);
    // 500 does not fit a signed byte. Merely cutting it to eight bits would leave 244, that is
    // -12, instead of the limit 127.
    EXPECT_EQ(l_stat(2, 500.0f, true), 1);
    EXPECT_EQ(l_pA->m_pStats->m_nFortSavingThrowBonus, 127) << "clamped, not wrapped";
    EXPECT_EQ(l_stat(5, 18.0f, true), 1);
    EXPECT_EQ(l_pA->m_pStats->m_aAbilityScores[0], 18);
    EXPECT_EQ(l_stat(99, 3.0f, true), 1) << "an unknown index changes nothing";
}

TEST_F(QDSMessageGM, SettingACreatureAsideRefusesPlayersAndKeepsTheOthersInTheModule)
{
    CQDSCreature* l_pA = Spawn(*m_pArea, 20.0f, "A");
    // One message mixes a creature that may be set aside with two that may not. The refusals do
    // not stop the first one, and the result is still 1.
    EXPECT_EQ(Send(kMaster, 38, Ids({l_pA->m_idSelf, m_pPlayerCreature->m_idSelf, m_pMasterCreature->m_idSelf}), true),
              1);
    EXPECT_EQ(StrRefs(), (std::vector<uint32_t>{61631, 8153}));
    // The creature has left the area but is not destroyed: the module's limbo list holds its id.
    EXPECT_EQ(l_pA->m_oidArea, QD_OBJECT_INVALID);
    ASSERT_EQ(m_pModule->m_aLimboCreatures.num, 1);
    EXPECT_EQ(m_pModule->m_aLimboCreatures[0], l_pA->m_idSelf);

}

TEST_F(QDSMessageGM, LockTogglesAndTellsTheDoor)
{
    // The door stands in no area and belongs to this test, which frees it at the end.
    auto l_pDoor = std::make_unique<CQDSDoor>();
    l_pDoor->m_bLocked = 1;
    EXPECT_EQ(Send(kMaster, 44, [&](CQDSMessage& r) { r.WriteObjectId(l_pDoor->m_idSelf); }), 1);
    EXPECT_EQ(l_pDoor->m_bLocked, 0);
    EXPECT_EQ(Send(kMaster, 44, [&](CQDSMessage& r) { r.WriteObjectId(l_pDoor->m_idSelf); }), 1);
    EXPECT_EQ(l_pDoor->m_bLocked, 1);
    // Command 45 clears the trap flag on the door.
    l_pDoor->m_bTrapped = 1;
    EXPECT_EQ(Send(kMaster, 45, [&](CQDSMessage& r) { r.WriteObjectId(l_pDoor->m_idSelf); }), 1);
    EXPECT_EQ(l_pDoor->m_bTrapped, 0);
    // The queue is emptied while the door still exists. The fixture clears it too, but only after
    // this local door has been freed.
    m_server.App().GetServerAIMaster()->ClearEventQueue();
}

TEST_F(QDSMessageGM, JumpsFindAWalkablePointOrFail)
{
    // Area, then position. The same writer serves both sends, so the walkable flag is all that
    // differs between them.
    const Writer l_point = [&](CQDSMessage& r) {
        r.WriteObjectId(m_pArea->m_idSelf);
        r.WriteFloat(40.0f);
        r.WriteFloat(10.0f);
        r.WriteFloat(0.0f);
    };
    EXPECT_EQ(Send(kMaster, 80, l_point), 1);
    CTavLinkedList<CQDSActionNode>& r_queue = m_pMasterCreature->GetActionQueue();
    // The head must exist before it is read on the next line, hence ASSERT.
    ASSERT_NE(r_queue.GetHeadPos(), nullptr);
    EXPECT_EQ(r_queue.GetAtPos(r_queue.GetHeadPos())->m_nActionId, 5u);

    m_pArea->walkable = false;
    EXPECT_EQ(Send(kMaster, 80, l_point), 0);
    EXPECT_EQ(Send(kMaster, 34, [&](CQDSMessage& r) { r.WriteObjectId(m_pArea->m_idSelf); }), 0);
    // The action queued by the first jump is gone although the area jump itself failed, so a
    // failed command 34 still costs the creature its queue.
    EXPECT_EQ(r_queue.GetHeadPos(), nullptr) << "the area jump clears first";
}

// ---- Variables, time and factions ----

TEST_F(QDSMessageGM, TheVariableDumpWritesOneLinePerVariable)
{
    CQDSCreature* l_pA = Spawn(*m_pArea, 20.0f, "A");
    l_pA->m_sTag = "ORC1";
    // One variable of each type, set in the order the dump is expected to list them.
    CQDSVarTable& r_table = l_pA->m_cLocalVariables;
    r_table.SetInt(CTavString("n"), -4);
    r_table.SetFloat(CTavString("f"), 1.5f);
    r_table.SetString(CTavString("s"), CTavString("hi"));
    r_table.SetObject(CTavString("o"), 42);
    CQDSLocation l_location;
    l_location.m_vPosition[0] = 1.0f;
    l_location.m_vPosition[1] = 2.25f;
    l_location.m_vPosition[2] = -3.0f;
    r_table.SetLocation(CTavString("l"), l_location);

    EXPECT_EQ(Send(kMaster, 139, IntAndId(0, l_pA->m_idSelf)), 1);
    std::vector<std::string> l_lines;
    // Every line of the dump travels as its own 33/5 message holding one string.
    for (const std::vector<uint8_t>& r_body : m_message.Bodies(33, 5)) {
        CQDSMessage l_reader;
        l_reader.SetReadMessage(r_body.data(), static_cast<uint32_t>(r_body.size()), -1);
        l_lines.push_back(l_reader.ReadString().CStr());
        EXPECT_FALSE(l_reader.IsReadUnderflow());
    }
    // Three raw colour bytes stand between "<c" and ">". The '>' is no hexadecimal digit, so it
    // ends the last \x escape cleanly.
    const std::string l_white = "<c\xff\xff\xff>";
    const std::string l_grey = "<c\xb0\xb0\xb0>";
    // The comparison is exact and covers order and spacing: a trailing space after the integer
    // only, six decimals for the float, three for each coordinate, and quotes around the string.
    EXPECT_EQ(l_lines, (std::vector<std::string>{
                           l_white + "*** Variable Dump *** Object Tag: ORC1",
                           l_grey + "[INT] n = -4 ",
                           l_grey + "[FLT] f = 1.500000",
                           l_grey + "[STR] s = \"hi\"",
                           l_grey + "[OID] o = 42",
                           l_grey + "[LOC] l = (1.000, 2.250, -3.000)",
                       }));

    m_message.sent.clear();
    // The leading number selects whose variables are dumped; with 2 the object id is 0. An empty
    // table still yields two lines and not silence.
    EXPECT_EQ(Send(kMaster, 139, IntAndId(2, 0)), 1);
    EXPECT_EQ(m_message.Bodies(33, 5).size(), 2u) << "the header and \"None defined.\"";
}

TEST_F(QDSMessageGM, VariablesAreReadAndSetWholeOrNotAtAll)
{
    CQDSCreature* l_pA = Spawn(*m_pArea, 20.0f, "A");
    // The part that commands 133 and 134 share: type, object, name. The inner function captures by
    // value because its type and name arguments are gone by the time it runs.
    const auto l_head = [&](uint8_t a_nType, const char* a_pName) {
        return [=](CQDSMessage& r) {
            r.WriteByte(a_nType);
            r.WriteObjectId(l_pA->m_idSelf);
            r.WriteString(CTavString(a_pName));
        };
    };
    // Asking for an integer that was never set is answered with 0 and is no error.
    EXPECT_EQ(Send(kMaster, 133, l_head(0, "missing")), 1);
    EXPECT_EQ(m_message.lines, std::vector<std::string>{"5 2 missing: 0"});

    EXPECT_EQ(Send(kMaster, 134,
                   [&](CQDSMessage& r) {
                       // The value follows directly after the shared head, with type 0 read as an
                       // integer.
                       l_head(0, "n")(r);
                       r.WriteInt(7);
                   }),
              1);
    EXPECT_EQ(l_pA->m_cLocalVariables.GetInt(CTavString("n")), 7);
    // A location is taken and dropped.
    const std::vector<uint8_t> l_location = Build(31, 134, [&](CQDSMessage& r) {
        l_head(4, "l")(r);
        r.WriteFloat(1.0f);
        r.WriteFloat(2.0f);
        r.WriteFloat(3.0f);
    });
    EXPECT_EQ(m_server.Message().HandleClientMessage(kMaster, l_location.data(),
                                                     static_cast<uint32_t>(l_location.size())),
              1);
    // Still only "n": the location was accepted, with a result of 1, but added no entry.
    EXPECT_EQ(l_pA->m_cLocalVariables.Count(), 1);
    // The value is missing: nothing is stored.
    EXPECT_EQ(Send(kMaster, 134, l_head(0, "cut")), 0);
    // The name "cut" was readable and its value was not, and no entry with a default value was
    // left behind.
    EXPECT_EQ(l_pA->m_cLocalVariables.Count(), 1);
    EXPECT_EQ(Send(kMaster, 133, [](CQDSMessage& r) { r.WriteByte(0); }), 0);
}

TEST_F(QDSMessageGM, TheTimeOfDayCarriesAndRefusesNegatives)
{
    CQDWorldTimer* l_pTimer = m_server.App().GetWorldTimer();
    ASSERT_NE(l_pTimer, nullptr);
    // The expected carry rests on this setting: with 60 minutes to the hour, 5 hours and 90
    // minutes become 6:30.
    l_pTimer->SetMinutesPerHour(60);
    const auto l_time = [](int32_t h, int32_t m, int32_t s, int32_t ms) {
        return [=](CQDSMessage& r) {
            r.WriteInt(h);
            r.WriteInt(m);
            r.WriteInt(s);
            r.WriteInt(ms);
        };
    };
    EXPECT_EQ(Send(kMaster, 135, l_time(5, 90, 0, 0)), 1);
    EXPECT_EQ(l_pTimer->GetTimeHour(), 6u);
    EXPECT_EQ(l_pTimer->GetTimeMinute(), 30u);
    // One negative part refuses the whole time. The hour 2 is valid by itself, yet the clock stays
    // at 6:30, and the message still counts as consumed.
    EXPECT_EQ(Send(kMaster, 135, l_time(2, -1, 0, 0)), 1);
    EXPECT_EQ(l_pTimer->GetTimeHour(), 6u);
    EXPECT_EQ(l_pTimer->GetTimeMinute(), 30u);
}

TEST_F(QDSMessageGM, ReputationIsClampedAndUnknownFactionsAreRefused)
{
    CQDSFactionManager* l_pManager = m_server.Internal().m_pFactionManager;
    l_pManager->CreateDefaultFactions();
    const char* const l_names[] = {"Players", "Hostile", "Commoner"};
    for (int32_t i = 0; i < 3; ++i) {
        // The commands find factions by name, so the names are fixed here. The index is the
        // faction id used below: 1 is Hostile and 2 is Commoner.
        l_pManager->GetFaction(i)->m_sName = l_names[i];
    }
    const auto l_pair = [](const char* a_pFirst, const char* a_pSecond) {
        return [=](CQDSMessage& r) {
            r.WriteString(CTavString(a_pFirst));
            r.WriteString(CTavString(a_pSecond));
        };
    };
    // 150 is cut to 100, which the reading command below reports back as a chat line to the game
    // master.
    EXPECT_EQ(Send(kMaster, 137,
                   [&](CQDSMessage& r) {
                       l_pair("Players", "Commoner")(r);
                       r.WriteInt(150);
                   }),
              1);
    EXPECT_EQ(Send(kMaster, 138, l_pair("Players", "Commoner")), 1);
    EXPECT_EQ(m_message.lines, std::vector<std::string>{"5 2 Players Commoner: 100"});

    CQDSCreature* l_pA = Spawn(*m_pArea, 20.0f, "A");
    l_pA->m_pStats->m_nFactionId = 2;
    const auto l_faction = [&](const char* a_pName) {
        return [=](CQDSMessage& r) {
            r.WriteObjectId(l_pA->m_idSelf);
            r.WriteString(CTavString(a_pName));
        };
    };
    // An unknown name is consumed with 1 and leaves the creature in its faction.
    EXPECT_EQ(Send(kMaster, 100, l_faction("Nobody")), 1);
    EXPECT_EQ(l_pA->m_pStats->m_nFactionId, 2);
    EXPECT_EQ(Send(kMaster, 100, l_faction("commoner")), 1);
    EXPECT_EQ(l_pA->m_pStats->m_nFactionId, 2) << "Commoner is faction 2 already";
    EXPECT_EQ(Send(kMaster, 100, l_faction("Hostile")), 1);
    EXPECT_EQ(l_pA->m_pStats->m_nFactionId, 1);

    // Cleared so that the emptiness checked below speaks for the last command alone.
    m_message.lines.clear();
    EXPECT_EQ(Send(kMaster, 138, l_pair("Players", "Nobody")), 1);
    EXPECT_TRUE(m_message.lines.empty());
}

// ---- Spawning ----

TEST_F(QDSMessageGM, ATrapFromTheTableRowGetsASquareOutline)
{
    // Area, position, then a name. No blueprint is called "3" here, so the name is read as the
    // number of a row in the trap table.
    EXPECT_EQ(Send(kMaster, 12, [&](CQDSMessage& r) {
        r.WriteObjectId(m_pArea->m_idSelf);
        r.WriteFloat(20.0f);
        r.WriteFloat(30.0f);
        r.WriteFloat(0.0f);
        r.WriteResRef(CResRef("3"));
    }),
              1);
    ASSERT_EQ(m_pArea->m_aTrapObjects.num, 1);
    CQDSTrigger* l_pTrap = m_server.App().GetTriggerById(m_pArea->m_aTrapObjects[0]);
    ASSERT_NE(l_pTrap, nullptr);
    EXPECT_EQ(l_pTrap->m_nTrapType, 3);
    EXPECT_EQ(l_pTrap->m_bTrapFlag, 1);
    // Faction 1 is the one the reputation test calls Hostile.
    EXPECT_EQ(l_pTrap->m_nFaction, 1);
    ASSERT_EQ(l_pTrap->m_cOutline.m_aCorners.size(), 4u);
    // Offsets from the requested point, making a square of 4 by 4 around it. The stored corners
    // are area coordinates: the first is (20 - 2, 30 + 2) = (18, 32), and the rest follow
    // counterclockwise.
    const float l_corners[4][2] = {{-2.0f, 2.0f}, {-2.0f, -2.0f}, {2.0f, -2.0f}, {2.0f, 2.0f}};
    for (size_t i = 0; i < 4; ++i) {
        const std::array<float, 3>& r_corner = l_pTrap->m_cOutline.m_aCorners[i];
        EXPECT_FLOAT_EQ(r_corner[0], 20.0f + l_corners[i][0]) << i;
        EXPECT_FLOAT_EQ(r_corner[1], 30.0f + l_corners[i][1]) << i;
    }
    // The command created the trap and the fixture does not track it, so the test takes it out of
    // the area and frees it. The count of 0 checked at the end also depends on this.
    l_pTrap->RemoveFromArea();
    delete l_pTrap;

    // Not a number and no such blueprint; or not a plain name: nothing is made.
    for (const char* l_pName : {"notrap", "../x", ""}) {
        EXPECT_EQ(Send(kMaster, 12, [&](CQDSMessage& r) {
            r.WriteObjectId(m_pArea->m_idSelf);
            r.WriteFloat(20.0f);
            r.WriteFloat(30.0f);
            r.WriteFloat(0.0f);
            r.WriteResRef(CResRef(l_pName));
        }),
                  0)
            << l_pName;
    }
    EXPECT_EQ(m_pArea->m_aTrapObjects.num, 0);
}

}  // namespace gm_test
}  // namespace qdv::test

namespace qdv::test {
namespace gm_test {

// ---- Lists, searches and palettes ----

// The ids of a 31/2 body of creatures, with each one's six flags.
struct ListedCreature {
    uint32_t id;
    int flags[6];
};
// Takes the fields in exactly the order they were sent; skipping or reordering one read would
// shift everything after it. The source goes back through r_oidSource, and the 5 after it is the
// object kind for creatures.
std::vector<ListedCreature> ReadCreatureList(const std::vector<uint8_t>& a_body, uint32_t& r_oidSource)
{
    CQDSMessage l_reader;
    l_reader.SetReadMessage(a_body.data(), static_cast<uint32_t>(a_body.size()), -1);
    r_oidSource = l_reader.ReadObjectId();
    EXPECT_EQ(l_reader.ReadInt(), 5);
    const int32_t l_nCount = l_reader.ReadInt();
    std::vector<ListedCreature> l_list;
    // A count larger than the body ends the loop at the first read past the end, so a wrong number
    // cannot keep it running.
    for (int32_t i = 0; i < l_nCount && !l_reader.IsReadOverflow(); ++i) {
        ListedCreature l_entry{};
        l_entry.id = l_reader.ReadObjectId();
        // Names as localized strings: a bit, then the text or the reference.
        for (int l_nName = 0; l_nName < 2; ++l_nName) {
            if (l_reader.ReadBool() == 0) {
                l_reader.ReadString();
            } else {
                // A set bit means a reference: one more bit, then the number. A clear bit is
                // followed by the text itself.
                l_reader.ReadBool();
                l_reader.ReadDword();
            }
        }
        l_reader.ReadShort();
        l_reader.ReadShort();
        // Each flag was written as a single bool, and the order in the message becomes the index
        // in the array.
        for (int& r_flag : l_entry.flags) {
            r_flag = l_reader.ReadBool();
        }
        l_list.push_back(l_entry);
    }
    EXPECT_FALSE(l_reader.IsReadOverflow());
    EXPECT_FALSE(l_reader.IsReadUnderflow());
    return l_list;
}

TEST_F(QDSMessageGM, TheCreatureListLeavesTheDeadOutAndFlagsTheRest)
{
    CQDSCreature* l_pDead = Spawn(*m_pArea, 20.0f, "Dead");
    l_pDead->m_nCurrentHitPoints = -20;
    CQDSCreature* l_pOrc = Spawn(*m_pArea, 21.0f, "Orc");
    l_pOrc->m_bPlot = 1;
    l_pOrc->SuspendAI(1);
    // The sender itself checks who is asking. It is called directly here, without a client
    // message, and returns 0 for the plain player.
    EXPECT_EQ(m_message.SendDMObjectList(Client(kPlayer), m_pArea->m_idSelf, 5), 0) << "not a game master";
    ASSERT_NE(m_message.SendDMObjectList(Client(kMaster), m_pArea->m_idSelf, 5), 0);
    // Exactly one list was recorded, so the refused call above sent nothing.
    ASSERT_EQ(m_message.Bodies(31, 2).size(), 1u);
    uint32_t l_oidSource = 0;
    const std::vector<ListedCreature> l_list = ReadCreatureList(m_message.Bodies(31, 2)[0], l_oidSource);
    EXPECT_EQ(l_oidSource, m_pArea->m_idSelf);
    ASSERT_EQ(l_list.size(), 3u) << "Ann, Gil and the orc";
    for (const ListedCreature& r_entry : l_list) {
        // Entries are matched by id, which leaves the order of the list open.
        EXPECT_NE(r_entry.id, l_pDead->m_idSelf);
        const int* f = r_entry.flags;
        if (r_entry.id == l_pOrc->m_idSelf) {
            EXPECT_EQ(std::vector<int>(f, f + 6), (std::vector<int>{1, 0, 0, 0, 0, 0}));
        } else if (r_entry.id == m_pMasterCreature->m_idSelf) {
            EXPECT_EQ(std::vector<int>(f, f + 6), (std::vector<int>{0, 0, 0, 1, 0, 1}));
        }
    }
    EXPECT_EQ(m_message.SendDMObjectList(Client(kMaster), 0x12345, 5), 0) << "no such source";
}

TEST_F(QDSMessageGM, ThePlayersListFollowsTheChainOfControllers)
{
    CQDSCreature* l_pMiddle = Spawn(*m_pArea, 20.0f, "Middle");
    CQDSCreature* l_pTop = Spawn(*m_pArea, 21.0f, "Top");
    m_pPlayerCreature->m_oidController = l_pMiddle->m_idSelf;
    l_pMiddle->m_oidController = l_pTop->m_idSelf;
    // The top creature controls itself, which ends the chain: Ann leads to Middle, Middle to Top,
    // and Top to Top again. A walk that did not stop here would never finish.
    l_pTop->m_oidController = l_pTop->m_idSelf;
    ASSERT_NE(m_message.SendDMObjectList(Client(kMaster), QD_DM_SOURCE_PLAYERS, 5), 0);
    uint32_t l_oidSource = 0;
    const std::vector<ListedCreature> l_list = ReadCreatureList(m_message.Bodies(31, 2).at(0), l_oidSource);
    EXPECT_EQ(l_oidSource, QD_DM_SOURCE_PLAYERS);
    std::vector<uint32_t> l_ids;
    for (const ListedCreature& r_entry : l_list) {
        l_ids.push_back(r_entry.id);
    }
    EXPECT_EQ(std::count(l_ids.begin(), l_ids.end(), l_pTop->m_idSelf), 1);
    EXPECT_EQ(std::count(l_ids.begin(), l_ids.end(), m_pMasterCreature->m_idSelf), 1);
    // Two entries, Top and Gil. Top stands in for Ann, and neither Ann nor Middle is listed.
    EXPECT_EQ(l_ids.size(), 2u);
    // The link is undone before the fixture takes the creatures apart.
    m_pPlayerCreature->m_oidController = QD_OBJECT_INVALID;
}

TEST_F(QDSMessageGM, FindNextWalksTheAreasInModuleOrder)
{
    auto l_pSecond = std::make_unique<OpenArea>("gmarea2");
    // The fixture registers no areas with its module. The order of these two calls is the order in
    // which the search moves from area to area.
    m_pModule->m_aAreaIds.Add(m_pArea->m_idSelf);
    m_pModule->m_aAreaIds.Add(l_pSecond->m_idSelf);
    CQDSCreature* l_pFirst = Spawn(*m_pArea, 20.0f, "Orc");
    CQDSCreature* l_pSecondOrc = Spawn(*m_pArea, 21.0f, "Orc");
    CQDSCreature* l_pThird = Spawn(*l_pSecond, 22.0f, "Orc");
    // Within an area the search goes up the ids.
    if (l_pSecondOrc->m_idSelf < l_pFirst->m_idSelf) {
        // Ids are not assumed to rise in order of creation. Only the local pointers change places;
        // the fixture still owns the creatures.
        std::swap(l_pFirst, l_pSecondOrc);
    }

    struct Step {
        uint32_t from;
        uint32_t area;
        uint32_t found;
    };
    // Each step starts at the creature the one before it found. The first stays within the area,
    // the second has to cross into the next one.
    const Step l_steps[] = {
        {l_pFirst->m_idSelf, m_pArea->m_idSelf, l_pSecondOrc->m_idSelf},
        {l_pSecondOrc->m_idSelf, l_pSecond->m_idSelf, l_pThird->m_idSelf},
    };
    for (const Step& r_step : l_steps) {
        m_message.sent.clear();
        EXPECT_EQ(Send(kMaster, 39, [&](CQDSMessage& r) { r.WriteObjectId(r_step.from); }), 1);
        // The list of the area comes before the jump to the creature, and nothing else is sent.
        ASSERT_EQ(m_message.sent.size(), 2u);
        EXPECT_EQ(m_message.sent[0].bytes[2], 2) << "the area's list first";
        const std::vector<std::vector<uint8_t>> l_jumps = m_message.Bodies(31, 4);
        ASSERT_EQ(l_jumps.size(), 1u);
        CQDSMessage l_reader;
        l_reader.SetReadMessage(l_jumps[0].data(), static_cast<uint32_t>(l_jumps[0].size()), -1);
        EXPECT_EQ(l_reader.ReadObjectId(), r_step.area);
        EXPECT_EQ(l_reader.ReadObjectId(), r_step.found);
        EXPECT_EQ(l_reader.ReadInt(), 5);
    }
    m_message.sent.clear();
    // Past the last match in the last area the search does not start over; it answers with 31/5
    // and no fields.
    EXPECT_EQ(Send(kMaster, 39, [&](CQDSMessage& r) { r.WriteObjectId(l_pThird->m_idSelf); }), 1);
    ASSERT_EQ(m_message.sent.size(), 1u);
    EXPECT_EQ(m_message.sent[0].bytes, (std::vector<uint8_t>{'P', 31, 5}));

    // By name from the first area.
    m_message.sent.clear();
    // Here the search gets a name and the object kind, 5 for creatures, instead of a creature to
    // start from.
    EXPECT_EQ(Send(kMaster, 3,
                   [](CQDSMessage& r) {
                       r.WriteString(CTavString("Orc"));
                       r.WriteInt(5);
                   }),
              1);
    ASSERT_EQ(m_message.Bodies(31, 4).size(), 1u);
    // The second area is local and is freed when the test ends, before the fixture clears its
    // creatures. This one must leave it first.
    l_pThird->RemoveFromArea();
}

TEST_F(QDSMessageGM, PalettesAndThePartyBarGoOnlyToGameMasters)
{
    // The plain player is refused with false and nothing goes out at all.
    EXPECT_FALSE(m_message.SendEntryStep(kPlayer, 31, 6));
    EXPECT_TRUE(m_message.sent.empty());
    EXPECT_TRUE(m_message.SendEntryStep(kMaster, 31, 6));
    ASSERT_EQ(m_message.sent.size(), 1u);
    // No palette in the installation: the expansion byte and seven sizes of 0.
    std::vector<uint8_t> l_body = m_message.Bodies(31, 6).at(0);
    CQDSMessage l_reader;
    l_reader.SetReadMessage(l_body.data(), static_cast<uint32_t>(l_body.size()), -1);
    EXPECT_EQ(l_reader.ReadByte(), 0);
    // Each size is a double word, so the whole body is 1 + 7 * 4 = 29 bytes.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(l_reader.ReadDword(), 0u) << i;
    }
    EXPECT_FALSE(l_reader.IsReadOverflow());
    EXPECT_FALSE(l_reader.IsReadUnderflow());
    EXPECT_EQ(m_message.SendDMPartyBarRefresh(Client(kPlayer)), 0);
    EXPECT_NE(m_message.SendDMPartyBarRefresh(Client(kMaster)), 0);
    EXPECT_EQ(m_message.sent.back().bytes, (std::vector<uint8_t>{'P', 31, 9}));
}

TEST_F(QDSMessageGM, TheAreaListAndTheDifficulty)
{
    EXPECT_NE(m_message.SendDMAreaList(kMaster), 0);
    // Without areas not even a count of 0 is written, and a reader must expect the bare header.
    EXPECT_EQ(m_message.sent.back().bytes, (std::vector<uint8_t>{'P', 31, 7})) << "no areas: no fields";
    m_pModule->m_aAreaIds.Add(m_pArea->m_idSelf);
    m_pArea->m_sTag = "TAG";
    EXPECT_NE(m_message.SendDMAreaList(kMaster), 0);
    CQDSMessage l_reader;
    // The empty list sent earlier was recorded as well, so the last body is the one to read.
    const std::vector<uint8_t> l_body = m_message.Bodies(31, 7).back();
    l_reader.SetReadMessage(l_body.data(), static_cast<uint32_t>(l_body.size()), -1);
    EXPECT_EQ(l_reader.ReadInt(), 1);
    EXPECT_EQ(l_reader.ReadObjectId(), m_pArea->m_idSelf);

    m_message.sent.clear();
    EXPECT_EQ(Send(kMaster, 17, [](CQDSMessage& r) { r.WriteInt(9); }), 1);
    ASSERT_EQ(m_message.sent.size(), 1u) << "only the game master";
    EXPECT_EQ(m_message.sent[0].player, kMaster);
    // The record holds the whole message, so the three header bytes are stepped over by hand.
    l_reader.SetReadMessage(m_message.sent[0].bytes.data() + 3, static_cast<uint32_t>(m_message.sent[0].bytes.size() - 3),
                            -1);
    EXPECT_EQ(l_reader.ReadInt(), 4) << "clamped";
}

TEST_F(QDSMessageGM, AKilledCreatureDiesAndARevivedOneComesBackWhole)
{
    CQDSCreature* l_pOrc = Spawn(*m_pArea, 20.0f, "Orc");
    EXPECT_EQ(Send(kMaster, 33, Ids({l_pOrc->m_idSelf}), true), 1);
    EXPECT_TRUE(l_pOrc->IsDead());
    EXPECT_EQ(Send(kMaster, 32, Ids({l_pOrc->m_idSelf}), true), 1);
    EXPECT_FALSE(l_pOrc->IsDead());
    // Revival brings the creature back to its maximum and not just above death.
    EXPECT_EQ(l_pOrc->GetCurrentHitPoints(0), l_pOrc->GetMaxHitPoints(1));
    // Data left over refuses the revival before anything happens.
    EXPECT_EQ(Send(kMaster, 33, Ids({l_pOrc->m_idSelf}), true), 1);
    // A valid list followed by one extra integer. The body must end where the list ends, so the
    // creature stays dead although its id could be read.
    EXPECT_EQ(Send(kMaster, 32,
                   [&](CQDSMessage& r) {
                       Ids({l_pOrc->m_idSelf})(r);
                       r.WriteInt(1);
                   },
                   true),
              0);
    EXPECT_TRUE(l_pOrc->IsDead());
}

}  // namespace gm_test
}  // namespace qdv::test

namespace qdv::test {
namespace gm_test {

// A trigger blueprint named "3" stands beside row 3 of the traps table; another one is no trap.
class QDSMessageGMBlueprints : public QDSMessageGM {
public:
    // The blueprints are on disk before their directory is registered, and the global resource
    // manager is set before that call as well. Blueprint "3" has trap type 7, unlike row 3, so a
    // test can tell which of the two was used.
    QDSMessageGMBlueprints()
    {
        std::filesystem::create_directories(m_server.Install().Path("override"));
        WriteTrigger("override/3.utt", 2, 7);
        WriteTrigger("override/plain.utt", 0, 0);
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 30);
        g_pTavResMan = m_pResMan.get();
        m_pResMan->AddResourceDirectory("OVERRIDE:");
    }
    // This runs before m_pResMan is freed and before the base fixture tears down, so nothing there
    // can reach the manager through the global pointer.
    ~QDSMessageGMBlueprints() override { g_pTavResMan = nullptr; }

    // Writes a trigger blueprint with two fields and no outline. A failed ASSERT leaves only this
    // function, and the constructor carries on, which is why the test checks for the file and the
    // resource first.
    void WriteTrigger(const char* a_pPath, int32_t a_nType, uint8_t a_nTrapType)
    {
        CResGFF l_gff;
        CResGFFStructRef l_root;
        ASSERT_EQ(l_gff.CreateGFFFile(&l_root, CTavString("UTT "), CTavString("V3.2")), 1);
        l_gff.WriteFieldINT(&l_root, a_nType, "Type");
        l_gff.WriteFieldBYTE(&l_root, a_nTrapType, "TrapType");
        ASSERT_EQ(l_gff.WriteGFFToPath(CTavString(m_server.Install().Path(a_pPath).c_str())), 1);
    }
    // The message of the trap table test, with the same area and point, so only the name decides
    // what is made.
    int Trap(const char* a_pName)
    {
        return Send(kMaster, 12, [this, a_pName](CQDSMessage& r) {
            r.WriteObjectId(m_pArea->m_idSelf);
            r.WriteFloat(20.0f);
            r.WriteFloat(30.0f);
            r.WriteFloat(0.0f);
            r.WriteResRef(CResRef(a_pName));
        });
    }

    std::unique_ptr<CTavResMan> m_pResMan;
};

TEST_F(QDSMessageGMBlueprints, ABlueprintWinsOverTheTableRowAndOnlyTrapsAreListed)
{
    // These two checks keep a failed setup from passing for a wrong choice between blueprint and
    // table.
    ASSERT_TRUE(std::ifstream(m_server.Install().Path("override/3.utt")).good());
    ASSERT_NE(g_pTavResMan->Exists(CResRef("3"), 2032, nullptr), 0);
    EXPECT_EQ(Trap("3"), 1);
    ASSERT_EQ(m_pArea->m_aTrapObjects.num, 1);
    CQDSTrigger* l_pTrap = m_server.App().GetTriggerById(m_pArea->m_aTrapObjects[0]);
    ASSERT_NE(l_pTrap, nullptr);
    EXPECT_EQ(l_pTrap->m_nTrapType, 7) << "the blueprint's";
    // The blueprint gives no outline, so these four corners were added when the trap was placed.
    EXPECT_EQ(l_pTrap->m_cOutline.m_aCorners.size(), 4u);

    const int32_t l_nObjects = m_pArea->m_aGameObjects.num;
    EXPECT_EQ(Trap("plain"), 1);
    EXPECT_EQ(m_pArea->m_aTrapObjects.num, 1) << "made, but not a trap";
    EXPECT_EQ(m_pArea->m_aGameObjects.num, l_nObjects + 1);
    // Runs backwards because removing a trigger shortens the array being walked. Objects that are
    // not triggers, such as the creatures, give null and are left alone.
    for (int32_t i = m_pArea->m_aGameObjects.num - 1; i >= 0; --i) {
        if (CQDSTrigger* l_pTrigger = m_server.App().GetTriggerById(m_pArea->m_aGameObjects[i])) {
            l_pTrigger->RemoveFromArea();
            delete l_pTrigger;
        }
    }
}

}  // namespace gm_test
}  // namespace qdv::test

namespace qdv::test {
namespace gm_test {

TEST_F(QDSMessageGM, TheSearchAreasAreReplacedWholeOrNotAtAll)
{
    // The count is passed separately from the ids so that a test can make the two disagree.
    const auto l_areas = [](int32_t a_nCount, std::vector<uint32_t> a_ids) {
        return [=](CQDSMessage& r) {
            r.WriteInt(a_nCount);
            for (uint32_t l_oid : a_ids) {
                r.WriteObjectId(l_oid);
            }
        };
    };
    CQDSPlayer* l_pMaster = Client(kMaster);
    EXPECT_EQ(Send(kMaster, 8, l_areas(2, {0x11, 0x22})), 1);
    ASSERT_EQ(l_pMaster->m_nDMSelectionCount, 2);
    EXPECT_EQ(l_pMaster->m_pDMSelection[1], 0x22u);
    EXPECT_EQ(Send(kMaster, 8, l_areas(0x7fffffff, {0x33})), 0) << "the count promises more than came";
    // The earlier selection of two survives the rejected message, so the length is checked before
    // the old one is let go.
    EXPECT_EQ(l_pMaster->m_nDMSelectionCount, 2);
    EXPECT_EQ(Send(kMaster, 8, l_areas(0, {})), 1);
    EXPECT_EQ(l_pMaster->m_nDMSelectionCount, 0);
    // A negative count is handled like an empty selection: the message is consumed and the number
    // stored is 0, not -5.
    EXPECT_EQ(Send(kMaster, 8, l_areas(-5, {})), 1);
    EXPECT_EQ(l_pMaster->m_nDMSelectionCount, 0);
}

}  // namespace gm_test
}  // namespace qdv::test

namespace qdv::test {
namespace gm_test {

TEST_F(QDSMessageGM, ANewWaypointKeepsOnlyTheTagCharactersScriptsCanName)
{
    // Area, position, then the name from which the tag is made.
    EXPECT_EQ(Send(kMaster, 13, [&](CQDSMessage& r) {
        r.WriteObjectId(m_pArea->m_idSelf);
        r.WriteFloat(25.0f);
        r.WriteFloat(15.0f);
        r.WriteFloat(0.0f);
        r.WriteString(CTavString("gate keeper-1!"));
    }),
              1);
    // The waypoint's id is not known here, so the area's objects are searched for the first one
    // that is a waypoint.
    CQDSWaypoint* l_pWaypoint = nullptr;
    for (int32_t i = 0; i < m_pArea->m_aGameObjects.num && l_pWaypoint == nullptr; ++i) {
        CQDGameObject* l_pObject = m_server.App().GetGameObject(m_pArea->m_aGameObjects[i]);
        l_pWaypoint = l_pObject != nullptr ? l_pObject->AsServerWaypoint() : nullptr;
    }
    ASSERT_NE(l_pWaypoint, nullptr);
    // The space, the hyphen and the exclamation mark are removed, not replaced by another
    // character: "gate keeper-1!" becomes "gatekeeper1".
    EXPECT_STREQ(l_pWaypoint->m_sTag.CStr(), "gatekeeper1");
    // The waypoint is not among the fixture's creatures, so it is taken out of the area and freed
    // here.
    m_pArea->RemoveObject(l_pWaypoint->m_idSelf);
    delete l_pWaypoint;
}

TEST_F(QDSMessageGM, MovingAGroupStopsAtTheFirstGameMasterCreature)
{
    CQDSCreature* l_pA = Spawn(*m_pArea, 20.0f, "A");
    CQDSCreature* l_pB = Spawn(*m_pArea, 21.0f, "B");
    // Area and position come first, and the counted list of ids follows.
    const auto l_move = [&](std::vector<uint32_t> a_ids) {
        return [=, this](CQDSMessage& r) {
            r.WriteObjectId(m_pArea->m_idSelf);
            r.WriteFloat(40.0f);
            r.WriteFloat(10.0f);
            r.WriteFloat(0.0f);
            Ids(a_ids)(r);
        };
    };
    // True if the first queued action is number 5, the one the jump test finds after a successful
    // jump.
    const auto l_jumps = [](CQDSCreature* a_pCreature) {
        CTavLinkedList<CQDSActionNode>& r_queue = a_pCreature->GetActionQueue();
        return r_queue.GetHeadPos() != nullptr && r_queue.GetAtPos(r_queue.GetHeadPos())->m_nActionId == 5u;
    };
    // Unlike a list cut short, which changes nothing, this command works creature by creature. The
    // result is 0 although A has already been given its jump.
    EXPECT_EQ(Send(kMaster, 130, l_move({l_pA->m_idSelf, m_pMasterCreature->m_idSelf, l_pB->m_idSelf}), true), 0);
    EXPECT_TRUE(l_jumps(l_pA)) << "moved before the game master's creature was reached";
    EXPECT_FALSE(l_jumps(l_pB));
    EXPECT_FALSE(l_jumps(m_pMasterCreature));

    // Removes the jump from the first half; otherwise the last check would see it and fail.
    l_pA->ClearAllActions();
    // Associate type 7 marks a creature possessed by a game master, and it stops the move just as
    // the game master's own creature does.
    l_pA->m_nAssociateType = 7;
    EXPECT_EQ(Send(kMaster, 130, l_move({l_pB->m_idSelf, 0x7f0000ffu, l_pA->m_idSelf}), true), 0);
    EXPECT_TRUE(l_jumps(l_pB)) << "an id of no creature is skipped";
    EXPECT_FALSE(l_jumps(l_pA)) << "possessed by a game master";
}

}  // namespace gm_test
}  // namespace qdv::test
