// How two players' characters regard each other (like or dislike).
#include "servermessages/qdsmessage.h"

namespace qdsmessage_ambient {

constexpr uint8_t kMinorPVPAttitude = 3;

}  // namespace qdsmessage_ambient

int CQDSMessage::SendPVPAttitude(uint32_t a_nPlayerA, uint32_t a_nPlayerB, int32_t a_bLikes)
{
    using qdsmessage_ambient::kMinorPVPAttitude;
    // Each side hears the pair with its own id first; the last bit tells the two copies apart.
    CreateWriteMessage(12, -1);
    WriteDword(a_nPlayerA);
    WriteDword(a_nPlayerB);
    WriteBool(a_bLikes != 0 ? 1 : 0);
    WriteBool(0);
    uint8_t* l_pBuffer = nullptr;
    uint32_t l_nSize = 0;
    if (GetWriteMessage(&l_pBuffer, &l_nSize) == 0 || l_pBuffer == nullptr) {
        return 0;
    }
    const int l_nFirst =
        SendServerToPlayerMessage(static_cast<int32_t>(a_nPlayerA), QD_MAJOR_PVP, kMinorPVPAttitude, l_pBuffer, l_nSize);
    CreateWriteMessage(12, -1);
    WriteDword(a_nPlayerB);
    WriteDword(a_nPlayerA);
    WriteBool(a_bLikes != 0 ? 1 : 0);
    WriteBool(1);
    const int l_nSecond = SendWriteMessage(static_cast<int32_t>(a_nPlayerB), QD_MAJOR_PVP, kMinorPVPAttitude);
    return l_nFirst != 0 && l_nSecond != 0 ? 1 : 0;
}
