/*
 * Sends two area events to a single player: a weather kind with its on/off state, and a visual
 * effect with its position. Both senders start a message, write its fields in wire order and
 * return true when the send gives a nonzero result.
 */
#include "servermessages/qdsmessage.h"
#include "servermessages/qdsmessagemajors.h"

#include "servermessages/qdsmessagemajors.h"

bool CQDSMessage::SendAreaWeather(uint32_t a_nPlayerId, uint8_t a_nWeather, int32_t a_bOn)
{
    CreateWriteMessage(8, static_cast<int32_t>(a_nPlayerId));
    WriteByte(a_nWeather);
    WriteBool(a_bOn);
    return SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_AREA, QD_MINOR_AREA_WEATHER) != 0;
}

bool CQDSMessage::SendAreaVisualEffect(uint32_t a_nPlayerId, uint16_t a_nVisualEffect, float a_fX, float a_fY,
                                       float a_fZ)
{
    CreateWriteMessage(16, static_cast<int32_t>(a_nPlayerId));
    WriteWord(a_nVisualEffect);
    WriteFloat(a_fX);
    WriteFloat(a_fY);
    WriteFloat(a_fZ);
    return SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_AREA, QD_MINOR_AREA_VISUAL_EFFECT) != 0;
}
