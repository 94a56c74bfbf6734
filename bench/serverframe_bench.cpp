// The players' update pass of one server frame: 500 creatures walking and fighting in one area,
// and 8, 32 or 64 players of a networked game (400-byte budget) whose updates all fall due in the
// frame, against a plain delta encoder doing the same job side by side.
//
// Each frame first moves the world on, as the AI update would: every creature takes a step (and
// turns at the area's edge), a third of them fight (attack animation, a target that changes now
// and then, hit points that drop and recover, a fresh attack in the combat round), and every
// player's creature perceives exactly the creatures within 45 units. Then the update pass runs
// the server's own loop step for every player (CServerTavAppInternal::UpdatePlayer, forced), whose
// messages a counting message object takes in place of the network layer. Twenty frames run
// before the measurement, so that the clients know their surroundings and the frame is a steady
// one, not the first flood of add records.
//
// The anchor is a plain delta encoder over the same world: per player an array of what was last
// sent about each creature (position in hundredths, facing, animation, hit points, target); it
// lists the creatures within 45 units sorted by distance, writes an add record, a record of the
// changed fields or a delete record for each, field by field in little-endian order, and stops at
// the same 400 bytes. It has no masks, categories, panels or snapshots, so the ratio is the price
// of the real update's generality.
//
//   BM_ServerFrameUpdatePass/P  P players; the time is that of the update pass alone (manual
//                               time). Counters: "updates_per_s" (per-player updates built per
//                               second of the pass), "messages_per_s" (messages built per second),
//                               "mean_bytes" and "max_bytes" (bytes of an object update message,
//                               header included, per player per update), "pass_us" (the pass of
//                               one frame), "anchor_us" (the anchor's pass of the same frame) and
//                               "ratio" (pass time / anchor time, both measured in every frame).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gamerules/qdrules.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "serverstats/qdscombatround.h"
#include "serverstats/qdscreaturestats.h"
#include "tavbase/tavresman.h"
#include "testsupport/messageserver.h"
#include "testsupport/rulesfixture.h"

namespace {

constexpr int kCreatures = 500;
constexpr float kAreaSide = 200.0f;
constexpr float kRange = 45.0f;
constexpr float kStep = 0.6f;
constexpr int32_t kAttackAnimation = 9;
constexpr uint32_t kBudget = 400;
constexpr int kWarmUpFrames = 20;
constexpr uint64_t kFrameMicroseconds = 200000;

// Takes every message the server sends and counts it instead of handing it to the network layer.
class CountingMessage : public CQDSMessage {
public:
    uint64_t m_nMessages = 0;
    uint64_t m_nUpdates = 0;
    uint64_t m_nUpdateBytes = 0;
    uint32_t m_nLargestUpdate = 0;

protected:
    bool SendBytesToPlayer(uint32_t /*a_nPlayerId*/, const uint8_t* a_pBytes, uint32_t a_nLength) override
    {
        ++m_nMessages;
        if (a_nLength >= 3 && a_pBytes[1] == 5 && a_pBytes[2] == 1) {
            ++m_nUpdates;
            m_nUpdateBytes += a_nLength;
            m_nLargestUpdate = std::max(m_nLargestUpdate, a_nLength);
        }
        return true;
    }
};

class Random {
public:
    explicit Random(uint32_t a_nSeed) : m_nState(a_nSeed) {}
    uint32_t Next()
    {
        m_nState ^= m_nState << 13;
        m_nState ^= m_nState >> 17;
        m_nState ^= m_nState << 5;
        return m_nState;
    }
    float Unit() { return static_cast<float>(Next() % 100000) / 100000.0f; }

private:
    uint32_t m_nState;
};

// What the anchor last sent about one creature.
struct AnchorSent {
    bool known = false;
    uint16_t x = 0;
    uint16_t y = 0;
    uint8_t facing = 0;
    uint8_t animation = 0;
    int16_t hitPoints = 0;
    uint32_t target = 0;
};

class AnchorWriter {
public:
    void U8(uint8_t a_nValue) { m_bytes.push_back(a_nValue); }
    void U16(uint16_t a_nValue)
    {
        U8(static_cast<uint8_t>(a_nValue));
        U8(static_cast<uint8_t>(a_nValue >> 8));
    }
    void U32(uint32_t a_nValue)
    {
        U16(static_cast<uint16_t>(a_nValue));
        U16(static_cast<uint16_t>(a_nValue >> 16));
    }
    std::vector<uint8_t> m_bytes;
};

// The server with its rules, the area, the creatures and the players.
class World {
public:
    explicit World(int a_nPlayers) : m_server(&m_message, true), m_random(20261218)
    {
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 30);
        g_pTavResMan = m_pResMan.get();
        qdv::test::InstallRulesData(m_server.Install());
        m_pResMan->AddResourceDirectory("OVERRIDE:");
        m_pRules = std::make_unique<CQDRules>();
        g_pRules = m_pRules.get();
        m_pArea = std::make_unique<CQDSArea>(CResRef("benchfield"), 0, QD_OBJECT_INVALID);

        for (int i = 0; i < kCreatures; ++i) {
            CQDSCreature* l_pCreature = NewCreature(false);
            l_pCreature->m_pStats->m_sFirstName.AddString(0, CTavString(("Creature" + std::to_string(i)).c_str()));
        }
        for (int i = 0; i < a_nPlayers; ++i) {
            const int32_t l_nId = i + 1;
            m_server.Admit(l_nId, ("Player" + std::to_string(l_nId)).c_str(), true, false, false);
            CQDSCreature* l_pCreature = NewCreature(true);
            CQDSPlayer* l_pPlayer = m_server.App().GetClientObject(l_nId, 1)->AsPlayer();
            l_pPlayer->m_nGameObjectId = l_pCreature->m_idSelf;
            l_pPlayer->m_nLoginState = CQDSPlayer::LOGIN_IN_GAME;
            l_pCreature->m_bPlayerCharacter = 1;
            m_players.push_back(l_pPlayer);
            m_playerCreatures.push_back(l_pCreature);
        }
        m_anchorSent.assign(m_players.size(), std::vector<AnchorSent>(m_creatures.size()));
        for (int i = 0; i < kWarmUpFrames; ++i) {
            Step();
            UpdatePass();
            AnchorPass();
        }
        m_message.m_nMessages = 0;
        m_message.m_nUpdates = 0;
        m_message.m_nUpdateBytes = 0;
        m_message.m_nLargestUpdate = 0;
        m_nAnchorBytes = 0;
    }
    ~World()
    {
        m_players.clear();
        m_creatures.clear();
        m_pArea.reset();
        g_pRules = nullptr;
        m_pRules.reset();
        g_pTavResMan = nullptr;
        m_pResMan.reset();
    }

    // The world moves on by one frame, as the AI update would leave it.
    void Step()
    {
        m_nNow += kFrameMicroseconds;
        ++m_nFrame;
        for (size_t i = 0; i < m_creatures.size(); ++i) {
            CQDSCreature& r_creature = *m_creatures[i];
            float* l_vPosition = r_creature.m_vPosition;
            float* l_vFacing = r_creature.m_vOrientation;
            for (int c = 0; c < 2; ++c) {
                l_vPosition[c] += l_vFacing[c] * kStep;
                if (l_vPosition[c] < 1.0f || l_vPosition[c] > kAreaSide - 1.0f) {
                    l_vFacing[c] = -l_vFacing[c];
                    l_vPosition[c] = std::clamp(l_vPosition[c], 1.0f, kAreaSide - 1.0f);
                }
            }
            if (i % 3 != 0) {
                continue;
            }
            // A fighter: attacks, switches target now and then, loses and regains hit points.
            r_creature.m_nAnimation = kAttackAnimation;
            if (m_random.Next() % 8 == 0 || r_creature.m_oidAttackTarget == QD_OBJECT_INVALID) {
                r_creature.m_oidAttackTarget = m_creatures[(i + 1 + m_random.Next() % 10) % m_creatures.size()]->m_idSelf;
            }
            r_creature.m_nCurrentHitPoints -= static_cast<int32_t>(m_random.Next() % 4);
            if (r_creature.m_nCurrentHitPoints <= 0) {
                r_creature.m_nCurrentHitPoints = r_creature.m_nBaseMaxHitPoints;
            }
            if (r_creature.m_pCombatRound != nullptr) {
                CQDSCombatRound& r_round = *r_creature.m_pCombatRound;
                r_round.m_nOnHandAttacks = 1;
                if (CQDSAttackData* l_pAttack = r_round.GetAttack(0)) {
                    l_pAttack->m_oidReactObject = r_creature.m_oidAttackTarget;
                    l_pAttack->m_nAttackResult = static_cast<uint8_t>(1 + m_random.Next() % 4);
                    l_pAttack->m_aDamage[0] = static_cast<int16_t>(m_random.Next() % 12);
                }
            }
        }
        for (CQDSCreature* l_pViewer : m_playerCreatures) {
            Perceive(*l_pViewer);
        }
    }

    // The server's own update step for every player, in the order of the player list.
    void UpdatePass()
    {
        CServerTavAppInternal& r_internal = m_server.Internal();
        for (CQDSPlayer* l_pPlayer : m_players) {
            r_internal.SendPlayerUpdate(l_pPlayer, 1, m_nNow);
        }
    }

    // The plain delta encoder over the same world and budget.
    void AnchorPass()
    {
        for (size_t p = 0; p < m_playerCreatures.size(); ++p) {
            const CQDSCreature& r_viewer = *m_playerCreatures[p];
            std::vector<AnchorSent>& r_sent = m_anchorSent[p];
            m_candidates.clear();
            m_writer.m_bytes.clear();
            for (size_t i = 0; i < m_creatures.size(); ++i) {
                const float l_fDx = m_creatures[i]->m_vPosition[0] - r_viewer.m_vPosition[0];
                const float l_fDy = m_creatures[i]->m_vPosition[1] - r_viewer.m_vPosition[1];
                const float l_fDistance = l_fDx * l_fDx + l_fDy * l_fDy;
                if (l_fDistance <= kRange * kRange) {
                    m_candidates.emplace_back(l_fDistance, i);
                } else if (r_sent[i].known) {
                    m_writer.U8('D');
                    m_writer.U32(m_creatures[i]->m_idSelf);
                    r_sent[i].known = false;
                }
            }
            std::sort(m_candidates.begin(), m_candidates.end());
            for (const auto& [l_fDistance, l_nIndex] : m_candidates) {
                if (m_writer.m_bytes.size() >= kBudget) {
                    break;
                }
                WriteAnchorRecord(*m_creatures[l_nIndex], r_sent[l_nIndex]);
            }
            m_nAnchorBytes += m_writer.m_bytes.size();
        }
    }

    CountingMessage m_message;

private:
    CQDSCreature* NewCreature(bool a_bPlayerCharacter)
    {
        auto l_pCreature = std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 1);
        l_pCreature->m_pStats->m_bIsPC = a_bPlayerCharacter ? 1 : 0;
        l_pCreature->m_nBaseMaxHitPoints = 40;
        l_pCreature->m_nCurrentHitPoints = 40;
        const float l_fAngle = m_random.Unit() * 6.2831853f;
        l_pCreature->m_vOrientation[0] = std::cos(l_fAngle);
        l_pCreature->m_vOrientation[1] = std::sin(l_fAngle);
        l_pCreature->AddToArea(m_pArea.get(), 1.0f + m_random.Unit() * (kAreaSide - 2.0f),
                               1.0f + m_random.Unit() * (kAreaSide - 2.0f), 0.0f, 0);
        CQDSCreature* l_pRaw = l_pCreature.get();
        m_creatures.push_back(std::move(l_pCreature));
        return l_pRaw;
    }

    void Perceive(CQDSCreature& r_viewer)
    {
        r_viewer.m_lstPerception.SetSize(0);
        for (const std::unique_ptr<CQDSCreature>& r_other : m_creatures) {
            if (r_other.get() == &r_viewer) {
                continue;
            }
            const float l_fDx = r_other->m_vPosition[0] - r_viewer.m_vPosition[0];
            const float l_fDy = r_other->m_vPosition[1] - r_viewer.m_vPosition[1];
            if (l_fDx * l_fDx + l_fDy * l_fDy <= kRange * kRange) {
                r_viewer.m_lstPerception.Add({r_other->m_idSelf, CQDSPerceptionEntry::kSeen});
            }
        }
    }

    void WriteAnchorRecord(const CQDSCreature& a_creature, AnchorSent& r_sent)
    {
        AnchorSent l_now;
        l_now.known = true;
        l_now.x = static_cast<uint16_t>(std::clamp(a_creature.m_vPosition[0] * 100.0f, 0.0f, 65535.0f));
        l_now.y = static_cast<uint16_t>(std::clamp(a_creature.m_vPosition[1] * 100.0f, 0.0f, 65535.0f));
        l_now.facing = static_cast<uint8_t>(
            (std::atan2(a_creature.m_vOrientation[1], a_creature.m_vOrientation[0]) + 3.1415927f) * 40.0f);
        l_now.animation = static_cast<uint8_t>(a_creature.m_nAnimation);
        l_now.hitPoints = static_cast<int16_t>(a_creature.m_nCurrentHitPoints);
        l_now.target = a_creature.m_oidAttackTarget;
        uint8_t l_nMask = 0;
        if (!r_sent.known) {
            l_nMask = 0x1f;
            m_writer.U8('A');
        } else {
            l_nMask |= (l_now.x != r_sent.x || l_now.y != r_sent.y) ? 0x1 : 0;
            l_nMask |= l_now.facing != r_sent.facing ? 0x2 : 0;
            l_nMask |= l_now.animation != r_sent.animation ? 0x4 : 0;
            l_nMask |= l_now.hitPoints != r_sent.hitPoints ? 0x8 : 0;
            l_nMask |= l_now.target != r_sent.target ? 0x10 : 0;
            if (l_nMask == 0) {
                return;
            }
            m_writer.U8('U');
        }
        m_writer.U32(a_creature.m_idSelf);
        m_writer.U8(l_nMask);
        if (l_nMask & 0x1) {
            m_writer.U16(l_now.x);
            m_writer.U16(l_now.y);
        }
        if (l_nMask & 0x2) {
            m_writer.U8(l_now.facing);
        }
        if (l_nMask & 0x4) {
            m_writer.U8(l_now.animation);
        }
        if (l_nMask & 0x8) {
            m_writer.U16(static_cast<uint16_t>(l_now.hitPoints));
        }
        if (l_nMask & 0x10) {
            m_writer.U32(l_now.target);
        }
        r_sent = l_now;
    }

    qdv::test::MessageServer m_server;
    std::unique_ptr<CTavResMan> m_pResMan;
    std::unique_ptr<CQDRules> m_pRules;
    std::unique_ptr<CQDSArea> m_pArea;
    std::vector<std::unique_ptr<CQDSCreature>> m_creatures;
    std::vector<CQDSCreature*> m_playerCreatures;
    std::vector<CQDSPlayer*> m_players;
    std::vector<std::vector<AnchorSent>> m_anchorSent;
    std::vector<std::pair<float, size_t>> m_candidates;
    AnchorWriter m_writer;
    Random m_random;
    uint64_t m_nNow = 0;
    uint64_t m_nFrame = 0;

public:
    uint64_t m_nAnchorBytes = 0;
};

void BM_ServerFrameUpdatePass(benchmark::State& r_state)
{
    const int l_nPlayers = static_cast<int>(r_state.range(0));
    World l_world(l_nPlayers);
    double l_fPass = 0.0;
    double l_fAnchor = 0.0;
    uint64_t l_nFrames = 0;
    for (auto _ : r_state) {
        l_world.Step();
        const auto l_start = std::chrono::steady_clock::now();
        l_world.UpdatePass();
        const auto l_middle = std::chrono::steady_clock::now();
        l_world.AnchorPass();
        const auto l_end = std::chrono::steady_clock::now();
        const double l_fThis = std::chrono::duration<double>(l_middle - l_start).count();
        l_fPass += l_fThis;
        l_fAnchor += std::chrono::duration<double>(l_end - l_middle).count();
        ++l_nFrames;
        r_state.SetIterationTime(l_fThis);
    }
    const CountingMessage& r_counts = l_world.m_message;
    const double l_fUpdates = static_cast<double>(l_nFrames) * l_nPlayers;
    r_state.counters["players"] = l_nPlayers;
    r_state.counters["updates_per_s"] = l_fPass > 0.0 ? l_fUpdates / l_fPass : 0.0;
    r_state.counters["messages_per_s"] = l_fPass > 0.0 ? static_cast<double>(r_counts.m_nMessages) / l_fPass : 0.0;
    r_state.counters["mean_bytes"] =
        r_counts.m_nUpdates > 0 ? static_cast<double>(r_counts.m_nUpdateBytes) / static_cast<double>(r_counts.m_nUpdates)
                                : 0.0;
    r_state.counters["max_bytes"] = r_counts.m_nLargestUpdate;
    r_state.counters["anchor_mean_bytes"] = l_fUpdates > 0.0 ? static_cast<double>(l_world.m_nAnchorBytes) / l_fUpdates : 0.0;
    r_state.counters["pass_us"] = l_nFrames > 0 ? l_fPass * 1e6 / static_cast<double>(l_nFrames) : 0.0;
    r_state.counters["anchor_us"] = l_nFrames > 0 ? l_fAnchor * 1e6 / static_cast<double>(l_nFrames) : 0.0;
    r_state.counters["ratio"] = l_fAnchor > 0.0 ? l_fPass / l_fAnchor : 0.0;
}

BENCHMARK(BM_ServerFrameUpdatePass)->Arg(8)->Arg(32)->Arg(64)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
