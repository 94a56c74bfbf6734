// A game master's encounter: it is built from its blueprint where the game master points and spawns
// at once for the average level of the players' creatures, 10 when no player has one.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <vector>

#include "senderfixture.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "servermessages/qdsmessagemajors.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsencounter.h"
#include "serverworld/qdsfaction.h"
#include "tavbase/resgff.h"
#include "tavbase/tavresman.h"
#include "testsupport/messageserver.h"

namespace qdv::test {
namespace gmencounter_test {

// Each test gets a running server with one ordinary player, one game master and an area. The
// blueprint's hostile faction has a commoner to meet at the spawn point. Spawn sends the real
// request bytes and finds the new encounter by comparing the area before and after, while LevelFor
// computes the expected level from the same blueprint.
class GameMasterEncounterTest : public ::testing::Test {
public:
    static constexpr int32_t kPlayer = 1;
    static constexpr int32_t kMaster = 2;
    static constexpr int32_t kCommoners = 2;

    // The order matters: the factions must exist before their reputations are set and before
    // NewCreature adds members, and the area must exist before creatures are placed in it. The
    // blueprint is on disk before the override directory is registered.
    GameMasterEncounterTest() : m_server(&m_recorder)
    {
        m_server.Admit(kPlayer, "Ann", true, false, false);
        m_server.Admit(kMaster, "Gil", false, true, false);
        m_server.Module("encmodule");
        m_pFactions = m_server.Internal().m_pFactionManager;
        m_pFactions->CreateDefaultFactions();
        // The hostile faction (1) and the commoners loathe each other.
        m_pFactions->SetReputation(1, kCommoners, 0);
        // Reputation is set once for each direction, so the first call alone would leave the
        // commoners' own view of the hostile faction unchanged.
        m_pFactions->SetReputation(kCommoners, 1, 0);
        m_pArea = std::make_unique<CQDSArea>(CResRef("encarea"), 0, QD_OBJECT_INVALID);

        m_pPlayerCreature = NewCreature(20.0f);
        m_pPlayerCreature->m_pStats->m_bIsPC = 1;
        Client(kPlayer)->m_nGameObjectId = m_pPlayerCreature->m_idSelf;
        CQDSCreature* l_pMasterCreature = NewCreature(22.0f);
        l_pMasterCreature->m_pStats->m_bIsDM = 1;
        // Level 30 makes a wrongly counted game master show up: the average would be 30 without a
        // player's creature, and (4 + 30) / 2 = 17 with the level 4 one.
        l_pMasterCreature->m_pStats->m_aClasses[0].m_nLevel = 30;
        Client(kMaster)->m_nGameObjectId = l_pMasterCreature->m_idSelf;
        // Someone the encounter's hostile faction wants to meet, standing where it will be placed.
        NewCreature(40.0f);

        std::filesystem::create_directories(m_server.Install().Path("override"));
        WriteBlueprint();
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 30);
        // The global pointer is set by hand and cleared again in the destructor, because it does
        // not own the manager.
        g_pTavResMan = m_pResMan.get();
        m_pResMan->AddResourceDirectory("OVERRIDE:");
    }
    // Encounters go first, then the queued events, then the creatures and last the area they stand
    // in. The global resource pointer is cleared before its manager is destroyed, so it does not
    // dangle.
    ~GameMasterEncounterTest() override
    {
        // Walking backwards keeps the index valid while RemoveFromArea shortens the list.
        // Creatures' ids are skipped, since they resolve to no encounter and m_creatures owns
        // those objects.
        for (int32_t i = m_pArea->m_aGameObjects.num - 1; i >= 0; --i) {
            if (CQDSEncounter* l_pEncounter = m_server.App().GetEncounterById(m_pArea->m_aGameObjects[i])) {
                l_pEncounter->RemoveFromArea();
                delete l_pEncounter;
            }
        }
        m_server.App().GetServerAIMaster()->ClearEventQueue();
        m_creatures.clear();
        m_pArea.reset();
        g_pTavResMan = nullptr;
        m_pResMan.reset();
    }

    CQDSPlayer* Client(int32_t a_nId) { return m_server.App().GetClientObject(a_nId, 1)->AsPlayer(); }

    // The fixture owns the creature, and the returned pointer stays good when the vector grows,
    // because just the owning pointers move. All creatures stand at y = 10, so a_fX alone sets
    // their distance from the spawn point.
    CQDSCreature* NewCreature(float a_fX)
    {
        m_creatures.push_back(std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 1));
        CQDSCreature* l_pCreature = m_creatures.back().get();
        l_pCreature->m_nBaseMaxHitPoints = 20;
        l_pCreature->m_nCurrentHitPoints = 20;
        l_pCreature->m_pStats->m_nFactionId = kCommoners;
        // Membership is recorded twice, as the faction id in the creature's statistics and in the
        // faction's own list, and both must name the same faction.
        m_pFactions->GetFaction(kCommoners)->AddMember(l_pCreature->m_idSelf, 1);
        l_pCreature->AddToArea(m_pArea.get(), a_fX, 10.0f, 0.0f, 0);
        return l_pCreature;
    }

    // An encounter of the hostile faction whose only candidate has no blueprint of its own.
    void WriteBlueprint()
    {
        CResGFF l_gff;
        CResGFFStructRef l_root;
        CResGFFListRef l_list;
        // ASSERT_EQ returns from the function it stands in, which therefore has to be void. The
        // constructor cannot use it, and carries on if this helper stops early.
        ASSERT_EQ(l_gff.CreateGFFFile(&l_root, CTavString("UTE "), CTavString("V3.2")), 1);
        l_gff.WriteFieldDWORD(&l_root, 1, "Faction");
        l_gff.AddList(&l_list, &l_root, "CreatureList");
        CResGFFStructRef l_entry;
        l_gff.AddListElement(&l_entry, &l_list, 0);
        l_gff.WriteFieldCResRef(&l_entry, CResRef("nobody"), "ResRef");
        l_gff.WriteFieldFLOAT(&l_entry, 1.0f, "CR");
        ASSERT_EQ(l_gff.WriteGFFToPath(CTavString(m_server.Install().Path("override/ambush.ute").c_str())), 1);
    }

    std::set<uint32_t> Encounters()
    {
        std::set<uint32_t> l_ids;
        for (int32_t i = 0; i < m_pArea->m_aGameObjects.num; ++i) {
            if (m_server.App().GetEncounterById(m_pArea->m_aGameObjects[i]) != nullptr) {
                l_ids.insert(m_pArea->m_aGameObjects[i]);
            }
        }
        return l_ids;
    }
    // Game master minor 14 at (40, 10, 0); the encounter it made, or null.
    CQDSEncounter* Spawn()
    {
        CQDSMessage l_writer;
        l_writer.CreateWriteMessage(64, -1);
        l_writer.WriteObjectId(m_pArea->m_idSelf);
        l_writer.WriteFloat(40.0f);
        l_writer.WriteFloat(10.0f);
        l_writer.WriteFloat(0.0f);
        l_writer.WriteResRef(CResRef("ambush"));
        uint8_t* l_pBytes = nullptr;
        uint32_t l_nSize = 0;
        EXPECT_EQ(l_writer.GetWriteMessage(&l_pBytes, &l_nSize), 1);
        // The bytes are copied so that the header can be filled in without touching the writer's
        // own buffer.
        std::vector<uint8_t> l_message(l_pBytes, l_pBytes + l_nSize);
        l_message[0] = 'p';
        l_message[1] = QD_MAJOR_DUNGEON_MASTER;
        l_message[2] = 14;
        // The ids are taken before the request is handled. In the test's second spawn the first
        // encounter is still in the area, and this set keeps it from being returned again.
        const std::set<uint32_t> l_before = Encounters();
        m_recorder.sent.clear();
        EXPECT_EQ(m_server.Message().HandleClientMessage(kMaster, l_message.data(), static_cast<uint32_t>(l_message.size())), 1);
        for (uint32_t l_oid : Encounters()) {
            if (l_before.count(l_oid) == 0) {
                return m_server.App().GetEncounterById(l_oid);
            }
        }
        return nullptr;
    }
    // The encounter level that a spawn for a_fLevel gives the same blueprint.
    int32_t LevelFor(float a_fLevel)
    {
        // This encounter is never placed in the area, so Encounters does not see it, and it ends
        // with the function. The expected level follows the server's own formula instead of a
        // fixed number.
        CQDSEncounter l_encounter;
        const float l_vPoint[3] = {40.0f, 10.0f, 0.0f};
        EXPECT_EQ(l_encounter.LoadFromTemplate(CResRef("ambush"), l_vPoint), 1);
        l_encounter.ComputeSpawnBudget(a_fLevel);
        return l_encounter.m_nEncounterLevel;
    }

    RecordingMessage m_recorder;
    MessageServer m_server;
    CQDSFactionManager* m_pFactions = nullptr;
    std::unique_ptr<CQDSArea> m_pArea;
    std::unique_ptr<CTavResMan> m_pResMan;
    std::vector<std::unique_ptr<CQDSCreature>> m_creatures;
    CQDSCreature* m_pPlayerCreature = nullptr;
};

TEST_F(GameMasterEncounterTest, WithoutPlayerCreaturesTheEncounterSpawnsForLevelTen)
{
    ASSERT_NE(LevelFor(10.0f), LevelFor(4.0f)) << "the levels must tell the cases apart";
    // Only the game master (level 30) has a creature.
    Client(kPlayer)->m_nGameObjectId = QD_OBJECT_INVALID;
    CQDSEncounter* l_pEncounter = Spawn();
    ASSERT_NE(l_pEncounter, nullptr);
    EXPECT_EQ(l_pEncounter->m_bStarted, 1);
    EXPECT_EQ(l_pEncounter->m_nEncounterLevel, LevelFor(10.0f));
    // The whole answer is one chat message to the game master. Spawn emptied the recorder just
    // before sending, so nothing from the setup is counted.
    ASSERT_EQ(m_recorder.sent.size(), 1u);
    EXPECT_EQ(m_recorder.sent[0].player, kMaster);
    EXPECT_EQ(m_recorder.sent[0].bytes[1], QD_MAJOR_CHAT);
    EXPECT_EQ(m_recorder.sent[0].bytes[2], 15);

    // A player's creature of level 4 sets the level instead.
    Client(kPlayer)->m_nGameObjectId = m_pPlayerCreature->m_idSelf;
    // With one player's creature the average is its own level, 4, provided the game master's 30 is
    // left out.
    m_pPlayerCreature->m_pStats->m_aClasses[0].m_nLevel = 4;
    l_pEncounter = Spawn();
    ASSERT_NE(l_pEncounter, nullptr);
    EXPECT_EQ(l_pEncounter->m_nEncounterLevel, LevelFor(4.0f));
}

}  // namespace gmencounter_test
}  // namespace qdv::test
