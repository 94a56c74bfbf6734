// CQDCAnimCallbackData: the record that travels with a queued animation to the handlers of the
// model's animation events: who attacks whom with what outcome, how long the animation must last
// and what the target replies. The queue that receives a record owns it, and so owns the records
// that follow it in the same combat round.
#pragma once

#include <cstdint>

#include "gamerules/qdgameobject.h"

struct CQDCAnimCallbackData {
    // Record kinds.
    static constexpr uint8_t kAttack = 1;
    static constexpr uint8_t kSpellCast = 4;
    static constexpr uint8_t kTwoStage = 5;
    static constexpr uint8_t kFixedDuration = 6;
    static constexpr int kBlockValues = 5;

    CQDCAnimCallbackData() = default;
    // Frees the records that follow.
    ~CQDCAnimCallbackData() { delete m_pNext; }
    // A chain has one owner: copies are made with Copy, which says who keeps the chain.
    CQDCAnimCallbackData(const CQDCAnimCallbackData&) = delete;
    CQDCAnimCallbackData& operator=(const CQDCAnimCallbackData&) = delete;

    // Every field of the other record, the pointer to the following record as well: the caller
    // clears it in one of the two, which then no longer owns the chain. A chain this record held
    // before is the caller's to free first.
    void Copy(const CQDCAnimCallbackData& a_other);
    // Takes the other record's fields and its chain (this record's own chain is freed); the other
    // record keeps no following record.
    void Take(CQDCAnimCallbackData& r_other);

    uint8_t m_nKind = 0;
    uint8_t m_nSecondKind = 0;
    uint32_t m_oidAttacker = QD_OBJECT_INVALID;
    // Milliseconds the animation must fill.
    uint16_t m_nDuration = 0;
    // Hit points the target loses; hit visuals need more than 0.
    int16_t m_nDamage = 0;
    // The server's outcome: 1, 3, 5, 7 and 10 hit; 2 and 4 parried or deflected; 0 none.
    uint8_t m_nAttackResult = 0;
    uint32_t m_oidTarget = QD_OBJECT_INVALID;
    // Milliseconds before the reply (the follow-up of a two-stage animation).
    uint16_t m_nExtraDelay = 0;
    // The target's reply (a two-stage animation's follow-up); 0 and 1 mean none.
    uint16_t m_nReactionAnimation = 0;
    uint16_t m_nReplyDuration = 0;
    // A feat id, or 65000 and 65001: unsigned, so that those two stay what they are.
    uint16_t m_nSpecialAttack = 0;
    uint32_t m_bRanged = 0;
    // 0 lets the target speak.
    uint32_t m_nValue = 0;
    // The equipment slot that holds the weapon; 7 suppresses the parry impact.
    uint8_t m_nAttackType = 0;
    uint32_t m_anBlock[kBlockValues] = {0, 0, 0, 0xFFFFFFFFu, 0};
    CQDCAnimCallbackData* m_pNext = nullptr;
    uint32_t m_nLastValue = 0;
    // The speed a two-stage animation's follow-up plays at.
    float m_fSpeed = 0.0f;
};
