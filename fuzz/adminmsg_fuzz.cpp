// Feeds arbitrary administrator lines to the server's admin reader, on a running server (the
// message-test fixture) whose connections 1, 2 and 3 joined as a player, a game master and a
// server administrator; 40 is connected to nothing.
//
// Input layout:
//   byte 0   bits 0-1 choose the sender: connection 3, 1, 2 or 40
//            bit 7 takes the letter from byte 1 (otherwise 's' is used, so that nearly every input
//            reaches the command matcher)
//   rest     the message: its first byte is replaced by 's' unless bit 7 is set
// A line asking the server to shut down is passed by: the server must outlive the run. Bans the
// input made are lifted after it.
//
// Seeds are in fuzz/corpus/adminmsg. Run it with a fresh folder first:
//   mkdir -p build-fuzz/corpus-adminmsg
//   build-fuzz/fuzz/adminmsg_fuzz -max_total_time=300 build-fuzz/corpus-adminmsg fuzz/corpus/adminmsg
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "net/networkprofiler.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servermessages/qdsmessage.h"
#include "testsupport/messageserver.h"
#include "fuzzserver.h"

namespace {

constexpr int32_t kSenders[4] = {3, 1, 2, 40};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    qdv::test::MessageServer& r_server = qdv::fuzz::AdmittedServer();
    if (a_nSize < 2) {
        return 0;
    }
    const uint8_t l_nFlags = a_pData[0];
    std::vector<uint8_t> l_message(a_pData + 1, a_pData + a_nSize);
    if ((l_nFlags & 0x80) == 0) {
        l_message[0] = 's';
    }
    const std::string_view l_text(reinterpret_cast<const char*>(l_message.data()), l_message.size());
    if (l_text.find("ShutDown") != std::string_view::npos) {
        return 0;
    }
    r_server.Message().HandleAdminMessage(kSenders[l_nFlags & 3], l_message.data(),
                                          static_cast<uint32_t>(l_message.size()));

    // Bans are lifted again, so that every input starts from empty ban lists (their file is
    // rewritten whole on every change, which would slow the run as the lists grow).
    CServerTavAppInternal& r_internal = r_server.Internal();
    for (int32_t l_nLeft = r_internal.m_lstBannedPlayerNames.num; l_nLeft > 0; --l_nLeft) {
        r_server.App().RemovePlayerNameBan(CTavString(r_internal.m_lstBannedPlayerNames[0]));
    }
    for (int32_t l_nLeft = r_internal.m_lstBannedAddresses.num; l_nLeft > 0; --l_nLeft) {
        r_server.App().RemoveAddressBan(CTavString(r_internal.m_lstBannedAddresses[0]));
    }

    // No command drops a connection of this server, whose network layer is not in server mode.
    CServerTavApp& r_app = r_server.App();
    if (r_app.GetClientObject(1, 1) == nullptr || r_app.GetClientObject(2, 1) == nullptr ||
        r_app.GetClientObject(3, 2) == nullptr || r_app.GetClientObject(40, 0) != nullptr) {
        __builtin_trap();
    }
    return 0;
}
