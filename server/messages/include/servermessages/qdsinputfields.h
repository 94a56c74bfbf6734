// The fields of the Input orders (major 6) that move a player's creature and make it act, one
// record per layout, each with the Read that takes its fields in wire order. The Input reader
// reads a whole record before any order acts on it (CQDSMessage::ReadThenAct).
#pragma once

#include <cstdint>

class CQDSMessage;

enum : uint8_t {
    QD_INPUT_WALK = 1,
    QD_INPUT_ATTACK = 2,
    QD_INPUT_OPEN_CLOSE = 3,
    QD_INPUT_ANIMATION = 4,
    QD_INPUT_TALK = 8,
    QD_INPUT_MODE = 10,
    QD_INPUT_USE_PLACEABLE = 11,
    QD_INPUT_UNLOCK = 12,
    QD_INPUT_REST = 13,
    QD_INPUT_LOCK = 14,
    QD_INPUT_CANCEL_COMBAT_ACTION = 20,
    QD_INPUT_FACE = 28,
    QD_INPUT_MOVE_TO = 29,
    QD_INPUT_STOP_MOVE = 33,
    QD_INPUT_CLEAR_ACTIONS = 34,
};

// Orders without fields (rest, end the hold of a move, clear all actions).
struct CQDSInputNone {
    void Read(CQDSMessage& /*r_message*/) {}
};

// Orders on one object: attack, talk, unlock, lock.
struct CQDSInputTarget {
    uint32_t m_oidTarget = 0;
    void Read(CQDSMessage& r_message);
};

struct CQDSInputWalk {
    uint32_t m_oidArea = 0;
    float m_fX = 0.0f;
    float m_fY = 0.0f;
    float m_fZ = 0.0f;
    uint8_t m_nWalkByte = 0;
    bool m_bFirstFlag = false;
    bool m_bSecondFlag = false;
    // 1 marks the walk as started by the player.
    uint8_t m_nStartByte = 0;
    uint32_t m_oidObject = 0;
    void Read(CQDSMessage& r_message);
};

struct CQDSInputOpenClose {
    uint32_t m_oidTarget = 0;
    // 21 opens, anything else closes.
    uint16_t m_nKind = 0;
    void Read(CQDSMessage& r_message);
};

struct CQDSInputAnimation {
    uint16_t m_nAnimation = 0;
    uint32_t m_oidTarget = 0;
    float m_fX = 0.0f;
    float m_fY = 0.0f;
    float m_fZ = 0.0f;
    float m_fDuration = 0.0f;
    void Read(CQDSMessage& r_message);
};

struct CQDSInputMode {
    static constexpr uint8_t kFollowMode = 5;
    uint8_t m_nMode = 0;
    // Only the follow mode carries the object to follow.
    uint32_t m_oidFollow = 0;
    void Read(CQDSMessage& r_message);
};

struct CQDSInputUsePlaceable {
    uint32_t m_oidPlaceable = 0;
    bool m_bOpenContainer = false;
    bool m_bSendUsedEvent = false;
    void Read(CQDSMessage& r_message);
};

struct CQDSInputCancelCombatAction {
    uint16_t m_nKind = 0;
    uint16_t m_nValue = 0;
    void Read(CQDSMessage& r_message);
};

struct CQDSInputFace {
    float m_fX = 0.0f;
    float m_fY = 0.0f;
    void Read(CQDSMessage& r_message);
};

struct CQDSInputMoveTo {
    float m_fX = 0.0f;
    float m_fY = 0.0f;
    uint16_t m_nValue = 0;
    uint8_t m_nFirstByte = 0;
    uint8_t m_nSecondByte = 0;
    void Read(CQDSMessage& r_message);
};
