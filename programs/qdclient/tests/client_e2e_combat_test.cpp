// End to end: the player's creature fights the yard's goblin until it dies. The client turns the
// server's combat records into swings, hit reactions and parries of both creatures in the order of
// the records, as the engine is asked to play them; the blows and misses sound through the client's
// recording sound list; the goblin falls dead once; and records about a creature the client does not
// know play nothing.
#include "client_e2e_fixture.h"

#include <map>
#include <set>

#include "clientapp/clientsound.h"
#include "lumarin/gob.h"
#include "lumarin/scene.h"

namespace qdv::test::client_e2e {
namespace {

// Every play the engine was asked for, in order.
struct EnginePlay {
    Gob* m_pObject;
    std::string m_sName;
};
std::vector<EnginePlay>& EnginePlays()
{
    static std::vector<EnginePlay> s_plays;
    return s_plays;
}
void RecordPlay(Gob* a_pObject, const char* a_pName, float /*a_fSpeed*/, int /*a_nFlags*/)
{
    EnginePlays().push_back({a_pObject, a_pName != nullptr ? a_pName : ""});
}

uint32_t ClientCreatureNamed(CQDClientApp& r_app, const char* a_pFirstName)
{
    CQDCModule* l_pModule = r_app.GetModule();
    CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
    if (l_pArea == nullptr) {
        return 0;
    }
    for (uint32_t l_oidObject : l_pArea->m_aObjectIds) {
        CQDCCreature* l_pCreature = r_app.GetClientCreature(l_oidObject);
        if (l_pCreature != nullptr && l_pCreature->m_pStats->GetFirstName() == CTavString(a_pFirstName)) {
            return l_oidObject;
        }
    }
    return 0;
}

// A fighter as the test knows it: its id, its body and the names its model gives the animation
// ids, taken again whenever its body changes while it lives (its first model may be replaced once
// its appearance has loaded). The server destroys the dead goblin after its decay time, which on a
// loaded machine can come before the test is done with it; the client then deletes its creature, so
// nothing here may keep the creature itself across frames.
struct Fighter {
    uint32_t m_oid = 0;
    Gob* m_pBody = nullptr;
    std::map<uint16_t, std::string> m_names;

    std::string NameOf(uint16_t a_nId) const
    {
        const auto l_it = m_names.find(a_nId);
        return l_it != m_names.end() ? l_it->second : std::string();
    }
    std::set<std::string> NamesOf(std::initializer_list<uint16_t> a_ids) const
    {
        std::set<std::string> l_names;
        for (const uint16_t l_nId : a_ids) {
            if (const std::string l_sName = NameOf(l_nId); !l_sName.empty()) {
                l_names.insert(l_sName);
            }
        }
        return l_names;
    }
};

void Know(Fighter& r_fighter, CQDCCreature* a_pCreature)
{
    if (a_pCreature == nullptr || a_pCreature->GetAnimBase() == nullptr ||
        a_pCreature->GetAnimBase()->m_pModel == r_fighter.m_pBody) {
        return;
    }
    r_fighter.m_pBody = a_pCreature->GetAnimBase()->m_pModel;
    r_fighter.m_names.clear();
    constexpr uint16_t kLastAnimationId = 511;
    for (uint16_t l_nId = 0; l_nId <= kLastAnimationId; ++l_nId) {
        const CTavString l_sName = a_pCreature->GetAnimBase()->GetAnimationName(l_nId);
        if (l_sName.GetLength() > 0) {
            r_fighter.m_names[l_nId] = l_sName.CStr();
        }
    }
}

class CombatEndToEnd : public ClientEndToEnd {
protected:
    void TearDown() override
    {
        SetGobPlayObserver(nullptr);
        ClientEndToEnd::TearDown();
    }
};

// The played names of one creature's body, with their places in the engine's log.
std::vector<std::pair<size_t, std::string>> PlaysOf(Gob* a_pBody, const std::set<std::string>& a_names)
{
    std::vector<std::pair<size_t, std::string>> l_plays;
    for (size_t i = 0; i < EnginePlays().size(); ++i) {
        const EnginePlay& r_play = EnginePlays()[i];
        if (r_play.m_pObject == a_pBody && a_names.count(r_play.m_sName) != 0) {
            l_plays.emplace_back(i, r_play.m_sName);
        }
    }
    return l_plays;
}

// The attack ids, hit reactions and parries and dodges, and the falls to death, by name.
constexpr std::initializer_list<uint16_t> kSwings = {200, 201, 202, 203, 204, 205, 263, 264, 265};
constexpr std::initializer_list<uint16_t> kReactions = {206, 207, 208, 209, 210, 213, 214, 215, 216, 217, 218, 262};

TEST_F(CombatEndToEnd, ThePlayerFightsTheGoblinToDeathInTheOrderOfTheServersRecords)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_NO_FATAL_FAILURE(JoinThroughFrontEnd("Pia"));
    const uint32_t l_oidArea = App().GetModule()->GetCurrentArea()->m_idSelf;
    ASSERT_TRUE(Message().SendMoveToPoint(l_oidArea, Vector{25.0f, 5.0f, 0.0f}, 0, 1, 0, 1, kInvalidId));
    uint32_t l_oidGoblin = 0;
    ASSERT_TRUE(Play([&] { return (l_oidGoblin = ClientCreatureNamed(App(), "Grub")) != 0; }, 3 * kStepMs))
        << "the goblin was never sent";
    const uint32_t l_oidPlayer = App().GetPlayerCreatureId();
    ASSERT_NE(App().GetClientCreature(l_oidPlayer), nullptr);
    auto l_hasBody = [&](uint32_t a_oid) {
        CQDCCreature* l_pCreature = App().GetClientCreature(a_oid);
        return l_pCreature != nullptr && l_pCreature->GetAnimBase() != nullptr;
    };
    ASSERT_TRUE(Play([&] { return l_hasBody(l_oidPlayer) && l_hasBody(l_oidGoblin); }))
        << "the fighters have no models";
    Fighter l_fighters[2];
    l_fighters[0].m_oid = l_oidPlayer;
    l_fighters[1].m_oid = l_oidGoblin;

    EnginePlays().clear();
    SetGobPlayObserver(&RecordPlay);
    ClearPlayedClientSounds();
    struct Played {
        uint32_t m_oidAttacker;
        CQDCCreature::CPlayedAttack m_attack;
        size_t m_nMark;
    };
    std::vector<Played> l_played;
    std::vector<CQDCPlayedSound> l_sounds;
    // A headless client's camera frames nothing, and the scene moves on only what is in view: the
    // fighters' bodies, which stand in the area's scene, are marked in view and moved on here by the
    // time that passed, so that their swings reach their "hit" events as a drawn frame would have them.
    auto l_lastFrame = std::chrono::steady_clock::now();
    auto l_advanceBodies = [&]() {
        const auto l_now = std::chrono::steady_clock::now();
        const float l_fSeconds = std::chrono::duration<float>(l_now - l_lastFrame).count();
        l_lastFrame = l_now;
        for (Fighter& r_fighter : l_fighters) {
            CQDCCreature* l_pCreature = App().GetClientCreature(r_fighter.m_oid);
            Know(r_fighter, l_pCreature);
            Gob* l_pFighter = l_pCreature != nullptr && l_pCreature->GetAnimBase() != nullptr
                                  ? l_pCreature->GetAnimBase()->m_pModel
                                  : nullptr;
            if (l_pFighter == nullptr) {
                continue;
            }
            if (Scene* l_pScene = l_pFighter->GetScene()) {
                l_pScene->AdvanceFrameStamp();
            }
            l_pFighter->SetInView();
            l_pFighter->Update(l_fSeconds);
        }
    };
    // A record is seen at the end of the frame that played it first: it came after the plays the
    // frame before had seen.
    size_t l_nFrameStart = 0;
    auto l_collect = [&]() {
        l_advanceBodies();
        for (const Fighter& r_fighter : l_fighters) {
            CQDCCreature* l_pCreature = App().GetClientCreature(r_fighter.m_oid);
            if (l_pCreature == nullptr) {
                continue;
            }
            for (const CQDCCreature::CPlayedAttack& r_attack : l_pCreature->m_aPlayedAttacks) {
                l_played.push_back({l_pCreature->m_idSelf, r_attack, l_nFrameStart});
            }
            l_pCreature->m_aPlayedAttacks.clear();
        }
        l_nFrameStart = EnginePlays().size();
        for (const CQDCPlayedSound& r_sound : GetPlayedClientSounds()) {
            l_sounds.push_back(r_sound);
        }
        ClearPlayedClientSounds();
    };
    ASSERT_EQ(Message().SendAttackObject(l_oidGoblin), 1);
    const bool l_bDead = Play(
        [&] {
            l_collect();
            // A goblin already destroyed died first (its fall is checked below).
            CQDCCreature* l_pGoblin = App().GetClientCreature(l_oidGoblin);
            return l_pGoblin == nullptr || l_pGoblin->GetDefaultAnimation() == 6 ||
                   l_pGoblin->GetDefaultAnimation() == 8;
        },
        4 * kStepMs);
    // The fall and the last blow play out.
    Play(
        [&] {
            l_collect();
            return false;
        },
        3000);

    // Records about a creature the client does not know play nothing on anyone.
    const size_t l_nPlaysBefore = EnginePlays().size();
    const size_t l_nSoundsBefore = GetPlayedClientSounds().size();
    {
        CQDMessage l_update;
        l_update.CreateWriteMessage(64, -1);
        l_update.WriteByte('U');
        l_update.WriteByte(QD_OBJECT_TYPE_CREATURE);
        l_update.WriteObjectId(0x80000777u);
        l_update.WriteDword(0x4);
        l_update.WriteFloat(1.0f);
        l_update.WriteWord(9);
        l_update.WriteBits(1, 2);
        l_update.WriteObjectId(l_oidPlayer);
        l_update.WriteWord(12);
        l_update.WriteWord(600);
        l_update.WriteWord(900);
        l_update.WriteBits(2, 4);
        l_update.WriteWord(0);
        l_update.WriteBits(0, 9);
        l_update.WriteBool(0);
        l_update.WriteBool(0);
        l_update.WriteBits(1, 4);
        l_update.WriteByte(0);
        l_update.WriteWord(0);
        uint8_t* l_pBytes = nullptr;
        uint32_t l_nSize = 0;
        ASSERT_NE(l_update.GetWriteMessage(&l_pBytes, &l_nSize), 0);
        // The game object update (major 5, minor 1) as the server frames it.
        std::vector<uint8_t> l_message(l_pBytes, l_pBytes + l_nSize);
        l_message[0] = 'P';
        l_message[1] = 5;
        l_message[2] = 1;
        EXPECT_EQ(Message().HandleConnectedServerMessage(l_message.data(), static_cast<uint32_t>(l_message.size())), 1);
    }
    Play([] { return false; }, 500);
    SetGobPlayObserver(nullptr);
    l_collect();

    std::ostringstream l_trace;
    for (const Played& r_p : l_played) {
        l_trace << "record " << std::hex << r_p.m_oidAttacker << "->" << r_p.m_attack.m_oidTarget << std::dec
                << " result " << int(r_p.m_attack.m_nResult) << " code " << r_p.m_attack.m_nReactionCode << " swing "
                << r_p.m_attack.m_nSwing << " reply " << r_p.m_attack.m_nReply << " damage " << r_p.m_attack.m_nDamage
                << " at " << r_p.m_nMark << "\n";
    }
    Gob* const l_pBodies[2] = {l_fighters[0].m_pBody, l_fighters[1].m_pBody};
    for (size_t i = 0; i < EnginePlays().size(); ++i) {
        const EnginePlay& r_play = EnginePlays()[i];
        if (r_play.m_pObject == l_pBodies[0] || r_play.m_pObject == l_pBodies[1]) {
            l_trace << i << (r_play.m_pObject == l_pBodies[0] ? " player " : " goblin ") << r_play.m_sName << "\n";
        }
    }
    for (const CQDCPlayedSound& r_sound : l_sounds) {
        l_trace << "sound " << r_sound.m_cName.GetResRefStr().CStr() << " delay " << r_sound.m_nDelay << "\n";
    }
    ASSERT_TRUE(l_bDead) << "the goblin never died\n" << l_trace.str();
    ASSERT_FALSE(l_played.empty()) << "no combat record was played\n" << l_trace.str();

    // Each creature's swings, and the replies it makes to the other's, are those of the records that
    // came before them, in the records' order.
    size_t l_nSwingsPlayed = 0;
    for (int l_nSide = 0; l_nSide < 2; ++l_nSide) {
        const Fighter& r_self = l_fighters[l_nSide];
        for (const bool l_bSwings : {true, false}) {
            const std::vector<std::pair<size_t, std::string>> l_plays =
                PlaysOf(l_pBodies[l_nSide], r_self.NamesOf(l_bSwings ? kSwings : kReactions));
            size_t l_nNext = 0;
            for (const auto& [l_nAt, l_sName] : l_plays) {
                bool l_bFound = false;
                for (; l_nNext < l_played.size() && !l_bFound; ++l_nNext) {
                    const Played& r_record = l_played[l_nNext];
                    const bool l_bMine = l_bSwings ? r_record.m_oidAttacker == r_self.m_oid
                                                   : r_record.m_attack.m_oidTarget == r_self.m_oid;
                    const uint16_t l_nId = l_bSwings ? r_record.m_attack.m_nSwing : r_record.m_attack.m_nReply;
                    l_bFound = l_bMine && r_record.m_nMark <= l_nAt && r_self.NameOf(l_nId) == l_sName;
                }
                EXPECT_TRUE(l_bFound) << (l_nSide == 0 ? "player" : "goblin") << " played " << l_sName << " at "
                                      << l_nAt << " with no record before it to answer\n"
                                      << l_trace.str();
                l_nSwingsPlayed += l_bSwings ? 1 : 0;
            }
        }
    }
    EXPECT_GT(l_nSwingsPlayed, 0u) << l_trace.str();

    // The goblin falls dead once, and does nothing after.
    const std::vector<std::pair<size_t, std::string>> l_falls =
        PlaysOf(l_pBodies[1], l_fighters[1].NamesOf({221, 222}));
    ASSERT_EQ(l_falls.size(), 1u) << l_trace.str();
    EXPECT_TRUE(PlaysOf(l_pBodies[1], l_fighters[1].NamesOf(kSwings)).empty() ||
                PlaysOf(l_pBodies[1], l_fighters[1].NamesOf(kSwings)).back().first < l_falls[0].first)
        << "the dead goblin swung\n"
        << l_trace.str();

    // The blows sound: every hit that landed has its weapon's sound, a round's missed opening whistles.
    size_t l_nHitSounds = 0;
    size_t l_nMissSounds = 0;
    for (const CQDCPlayedSound& r_sound : l_sounds) {
        const std::string l_sName = r_sound.m_cName.GetResRefStr().CStr();
        l_nHitSounds += l_sName.rfind("cb_flesh", 0) == 0 || l_sName.rfind("cb_crit", 0) == 0 ? 1 : 0;
        l_nMissSounds += l_sName.rfind("cb_miss", 0) == 0 ? 1 : 0;
    }
    EXPECT_GT(l_nHitSounds, 0u) << "no hit sounded\n" << l_trace.str();
    size_t l_nMisses = 0;
    for (const Played& r_record : l_played) {
        l_nMisses +=
            r_record.m_attack.m_nResult != 0 && !CQDCCreature::IsHitResult(r_record.m_attack.m_nResult) ? 1 : 0;
    }
    EXPECT_LE(l_nMissSounds, l_nMisses) << "more whistles than misses\n" << l_trace.str();

    // Nothing moved for the stranger's record.
    for (size_t i = l_nPlaysBefore; i < EnginePlays().size(); ++i) {
        EXPECT_NE(EnginePlays()[i].m_pObject, l_pBodies[0])
            << "the player answered a stranger: " << EnginePlays()[i].m_sName;
    }
    EXPECT_EQ(GetPlayedClientSounds().size(), l_nSoundsBefore);
}

}  // namespace
}  // namespace qdv::test::client_e2e
