// Conversation (major 20) and examine popup (major 27) senders, each to one player.
//
//   20.1 entry     object id owner; object id partner; object id speaker; localized text
//   20.2 replies   dword entry index; bool end flag; bool second flag (no zoom-in); object id
//                  speaker; dword selectable count r; dword inactive count s; r + s times:
//                  localized text, dword reply index (-1 the empty end reply)
//   20.4 chosen    byte end flag; dword reply index; dword entry index; object id speaker;
//                  localized text
//   20.5 end       no fields
#include "servermessages/qdsmessage.h"

#include "serverobject/qdsdialog.h"

namespace qdsmessage_examine {

constexpr uint8_t kMinorDialogEntry = 1;
constexpr uint8_t kMinorDialogReplies = 2;
constexpr uint8_t kMinorDialogLine = 4;
constexpr uint8_t kMinorDialogEnd = 5;

}  // namespace qdsmessage_examine

bool CQDSMessage::SendDialogEntry(uint32_t a_nPlayerId, uint32_t a_oidOwner, uint32_t a_oidPartner,
                                  uint32_t a_oidSpeaker, const CTavLocString& a_sText, uint8_t a_nGender)
{
    const auto l_nPlayer = static_cast<int32_t>(a_nPlayerId);
    CreateWriteMessage(16, l_nPlayer);
    WriteObjectId(a_oidOwner);
    WriteObjectId(a_oidPartner);
    WriteObjectId(a_oidSpeaker);
    WriteLocString(a_sText, a_nGender);
    return SendWriteMessage(l_nPlayer, QD_MAJOR_DIALOG, qdsmessage_examine::kMinorDialogEntry) != 0;
}

bool CQDSMessage::SendDialogReplies(const CQDSDialogReplyList& a_list)
{
    // The counts must describe the replies that follow, or the client reads past the message.
    const size_t l_nListed = a_list.m_lstReplies.size();
    if (a_list.m_nSelectable < 0 || a_list.m_nInactive < 0 ||
        static_cast<size_t>(a_list.m_nSelectable) + static_cast<size_t>(a_list.m_nInactive) != l_nListed) {
        return false;
    }
    const int32_t l_nPlayer = a_list.m_nPlayerId;
    CreateWriteMessage(static_cast<uint32_t>(8 * l_nListed + 17), l_nPlayer);
    WriteDword(a_list.m_nCurrentEntry);
    WriteBool(a_list.m_bEndedNormally != 0 ? 1 : 0);
    WriteBool(a_list.m_nPreventZoomIn != 0 ? 1 : 0);
    WriteObjectId(a_list.m_oidPartner);
    WriteDword(static_cast<uint32_t>(a_list.m_nSelectable));
    WriteDword(static_cast<uint32_t>(a_list.m_nInactive));
    for (const auto& [r_sText, l_nIndex] : a_list.m_lstReplies) {
        WriteLocString(r_sText, a_list.m_nPartnerGender);
        WriteInt(l_nIndex);
    }
    return SendWriteMessage(l_nPlayer, QD_MAJOR_DIALOG, qdsmessage_examine::kMinorDialogReplies) != 0;
}

bool CQDSMessage::SendDialogLine(uint32_t a_nPlayerId, uint8_t a_bEnd, uint32_t a_nReply, uint32_t a_nEntry,
                                 uint32_t a_oidSpeaker, const CTavLocString& a_sText, uint8_t a_nGender)
{
    const auto l_nPlayer = static_cast<int32_t>(a_nPlayerId);
    CreateWriteMessage(17, l_nPlayer);
    WriteByte(a_bEnd != 0 ? 1 : 0);
    WriteDword(a_nReply);
    WriteDword(a_nEntry);
    WriteObjectId(a_oidSpeaker);
    WriteLocString(a_sText, a_nGender);
    return SendWriteMessage(l_nPlayer, QD_MAJOR_DIALOG, qdsmessage_examine::kMinorDialogLine) != 0;
}

bool CQDSMessage::SendDialogEnd(uint32_t a_nPlayerId)
{
    return SendServerToPlayerMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_DIALOG,
                                     qdsmessage_examine::kMinorDialogEnd, nullptr, 0) != 0;
}
