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

bool CQDSMessage::SendAmbientSound(uint32_t a_nPlayerId, uint8_t a_nMinor, int32_t a_bFlag, int32_t a_nValue)
{
    bool l_bFlag = false;
    bool l_bValue = false;
    switch (a_nMinor) {
    case 1:
    case 4:
    case 6:
        l_bFlag = true;
        break;
    case 2:
    case 5:
        l_bValue = true;
        break;
    case 3:
    case 7:
    case 8:
        l_bFlag = true;
        l_bValue = true;
        break;
    default:
        return false;
    }
    CreateWriteMessage(8, static_cast<int32_t>(a_nPlayerId));
    if (l_bFlag) {
        WriteBool(a_bFlag);
    }
    if (l_bValue) {
        WriteInt(a_nValue);
    }
    return SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_AMBIENT, a_nMinor) != 0;
}
