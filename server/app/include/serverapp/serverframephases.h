// Where a server frame spends its time, by phase: the network, each AI master level, path searches,
// combat rounds, the players' update pass and the rest. The dedicated server's frame statistics
// turn it on; off, a phase boundary costs one test of a flag and reads no clock.
//
// Phases nest (a path search runs inside an AI level, a combat round may plan a walk): the time
// goes to the innermost phase only, so the phases of a frame add up to the frame.
//
// One recorder per process: the boundaries sit deep in the AI, search and combat code, and the
// frame runs on one thread.
#pragma once

#include <array>
#include <cstdint>

class CServerFramePhases {
public:
    enum EPhase : uint8_t {
        kOther,
        kNetwork,
        kAILevel0,
        kAILevel1,
        kAILevel2,
        kAILevel3,
        kAILevel4,
        kPathSearch,
        kCombatRound,
        kUpdatePass,
        kPhaseCount
    };
    static constexpr int kAILevels = kAILevel4 - kAILevel0 + 1;

    // The name of a phase in the statistics lines; "?" outside the list.
    static const char* Name(int a_nPhase);

    void SetEnabled(bool a_bEnabled);
    bool Enabled() const { return m_bEnabled; }

    // Starts a frame in the phase kOther with every time at 0; EndFrame closes the open phases.
    void BeginFrame();
    void EndFrame();
    void Enter(EPhase a_nPhase);
    void Leave();

    // Nanoseconds the last (or current) frame spent in the phase.
    uint64_t Time(int a_nPhase) const;

private:
    static constexpr int kMaxDepth = 16;
    static uint64_t NowNanoseconds();
    void Charge(uint64_t a_nNow);

    bool m_bEnabled = false;
    bool m_bInFrame = false;
    int m_nDepth = 0;  // may run past kMaxDepth; deeper phases are then charged to the last kept one
    std::array<uint8_t, kMaxDepth> m_aStack{};
    uint8_t m_nCurrent = kOther;
    uint64_t m_nMark = 0;
    std::array<uint64_t, kPhaseCount> m_aTimes{};
};

// The process's recorder.
CServerFramePhases& ServerFramePhases();

// Charges the time of its scope to a phase while the recorder is on.
class CServerFramePhase {
public:
    explicit CServerFramePhase(CServerFramePhases::EPhase a_nPhase) : m_bOn(ServerFramePhases().Enabled())
    {
        if (m_bOn) {
            ServerFramePhases().Enter(a_nPhase);
        }
    }
    ~CServerFramePhase()
    {
        if (m_bOn) {
            ServerFramePhases().Leave();
        }
    }
    CServerFramePhase(const CServerFramePhase&) = delete;
    CServerFramePhase& operator=(const CServerFramePhase&) = delete;

private:
    bool m_bOn;
};
