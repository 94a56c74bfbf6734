// CQDCAnimCallbackData: the record that travels with a queued animation to the kind's handling of
// it. Only what the animation control writes is here yet: a two-stage transition carries its
// follow-up animation, the pause before it and the speed to play it at.
#pragma once

#include <cstdint>

struct CQDCAnimCallbackData {
    // 1 attack, 4 spell cast, 5 two-stage animation, 6 fixed-duration animation.
    uint8_t m_nKind = 0;
    // Milliseconds the animation must fill (a shuffle step: the correction time left).
    uint16_t m_nDuration = 0;
    // Milliseconds before the reply (the follow-up of a two-stage animation).
    uint16_t m_nExtraDelay = 0;
    // The reply (a two-stage animation's follow-up); 0 and 1 mean none.
    uint16_t m_nReactionAnimation = 0;
    float m_fSpeed = 0.0f;
};
