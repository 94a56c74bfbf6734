// The Input orders (major 6): what a player tells its creature to do. Each order's fields are
// read whole before it may act; the orders that move the creature and make it act are read here,
// and until the creature's actions take them they are answered 0. Minors without a reader here
// are refused unread.
#include "servermessages/qdsinputfields.h"
#include "servermessages/qdsmessage.h"

void CQDSInputTarget::Read(CQDSMessage& r_message)
{
    m_oidTarget = r_message.ReadObjectId();
}

void CQDSInputWalk::Read(CQDSMessage& r_message)
{
    m_oidArea = r_message.ReadObjectId();
    m_fX = r_message.ReadFloat();
    m_fY = r_message.ReadFloat();
    m_fZ = r_message.ReadFloat();
    m_nWalkByte = r_message.ReadByte();
    m_bFirstFlag = r_message.ReadBool() != 0;
    m_bSecondFlag = r_message.ReadBool() != 0;
    m_nStartByte = r_message.ReadByte();
    m_oidObject = r_message.ReadObjectId();
}

void CQDSInputOpenClose::Read(CQDSMessage& r_message)
{
    m_oidTarget = r_message.ReadObjectId();
    m_nKind = r_message.ReadWord();
}

void CQDSInputAnimation::Read(CQDSMessage& r_message)
{
    m_nAnimation = r_message.ReadWord();
    m_oidTarget = r_message.ReadObjectId();
    m_fX = r_message.ReadFloat();
    m_fY = r_message.ReadFloat();
    m_fZ = r_message.ReadFloat();
    m_fDuration = r_message.ReadFloat();
}

void CQDSInputMode::Read(CQDSMessage& r_message)
{
    m_nMode = r_message.ReadByte();
    if (m_nMode == kFollowMode) {
        m_oidFollow = r_message.ReadObjectId();
    }
}

void CQDSInputUsePlaceable::Read(CQDSMessage& r_message)
{
    m_oidPlaceable = r_message.ReadObjectId();
    m_bOpenContainer = r_message.ReadBool() != 0;
    m_bSendUsedEvent = r_message.ReadBool() != 0;
}

void CQDSInputCancelCombatAction::Read(CQDSMessage& r_message)
{
    m_nKind = r_message.ReadWord();
    m_nValue = r_message.ReadWord();
}

void CQDSInputFace::Read(CQDSMessage& r_message)
{
    m_fX = r_message.ReadFloat();
    m_fY = r_message.ReadFloat();
}

void CQDSInputMoveTo::Read(CQDSMessage& r_message)
{
    m_fX = r_message.ReadFloat();
    m_fY = r_message.ReadFloat();
    m_nValue = r_message.ReadWord(12);
    m_nFirstByte = r_message.ReadByte();
    m_nSecondByte = r_message.ReadByte();
}

template <class TFields>
int CQDSMessage::ReadOrder(QDReadCheck a_check)
{
    TFields l_fields;
    return ReadThenAct(l_fields, [](const TFields&) { return 0; }, a_check);
}

int CQDSMessage::HandleInputMessage(CQDSPlayer* /*a_pPlayer*/, uint8_t a_nMinor)
{
    switch (a_nMinor) {
        case QD_INPUT_WALK:
            return ReadOrder<CQDSInputWalk>();
        case QD_INPUT_ATTACK:
        case QD_INPUT_TALK:
        case QD_INPUT_UNLOCK:
        case QD_INPUT_LOCK:
            return ReadOrder<CQDSInputTarget>();
        case QD_INPUT_OPEN_CLOSE:
            return ReadOrder<CQDSInputOpenClose>();
        case QD_INPUT_ANIMATION:
            return ReadOrder<CQDSInputAnimation>();
        case QD_INPUT_MODE:
            return ReadOrder<CQDSInputMode>();
        case QD_INPUT_USE_PLACEABLE:
            return ReadOrder<CQDSInputUsePlaceable>();
        case QD_INPUT_REST:
        case QD_INPUT_STOP_MOVE:
        case QD_INPUT_CLEAR_ACTIONS:
            return ReadOrder<CQDSInputNone>();
        case QD_INPUT_CANCEL_COMBAT_ACTION:
            // The cancel names a queued entry; what follows its two numbers does not matter.
            return ReadOrder<CQDSInputCancelCombatAction>(QDReadCheck::NoOverflow);
        case QD_INPUT_FACE:
            return ReadOrder<CQDSInputFace>();
        case QD_INPUT_MOVE_TO:
            return ReadOrder<CQDSInputMoveTo>();
        default:
            return 0;
    }
}
