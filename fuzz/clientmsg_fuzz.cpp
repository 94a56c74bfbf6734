// Feeds arbitrary player messages to the server's reader of them, on a running server (the
// message-test fixture) whose connections 1, 2 and 3 joined as a player, a game master and a
// server administrator; 40 is connected to nothing.
//
// Input layout:
//   byte 0   the sender: bits 0-1 choose connection 1, 2, 3 or 40
//   byte 1   the direction letter when bit 7 of byte 0 is set; otherwise ignored and 'p' used,
//            so that nearly every input reaches a reader
//   byte 2   major
//   byte 3   minor
//   rest     the message's read area: the 32-bit length field, byte area and bit area
// The message is copied into a buffer of its exact size, so that a read past its end is caught.
//
// Seeds are in fuzz/corpus/clientmsg. Run it with a fresh folder first, so new inputs do not land
// among the seeds:
//   mkdir -p build-fuzz/corpus-clientmsg
//   build-fuzz/fuzz/clientmsg_fuzz -max_total_time=600 build-fuzz/corpus-clientmsg fuzz/corpus/clientmsg
#include <cstddef>
#include <cstdint>
#include <vector>

#include "net/networkprofiler.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servermessages/qdsmessage.h"
#include "testsupport/messageserver.h"

namespace {

constexpr int32_t kSenders[4] = {1, 2, 3, 40};

qdv::test::MessageServer& Server()
{
    // The process's traffic profile outlives the server, which still counts while it shuts down.
    static CNetworkProfiler& s_profile = GetNetworkProfiler();
    static qdv::test::MessageServer s_server;
    static const bool s_bAdmitted = [] {
        s_server.Admit(1, "Player", true, false, false);
        s_server.Admit(2, "GameMaster", false, true, false);
        s_server.Admit(3, "Admin", false, false, true);
        return true;
    }();
    (void)s_profile;
    (void)s_bAdmitted;
    return s_server;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    qdv::test::MessageServer& r_server = Server();
    if (a_nSize < 4) {
        return 0;
    }
    const int32_t l_nSender = kSenders[a_pData[0] & 3];
    std::vector<uint8_t> l_message(a_pData + 1, a_pData + a_nSize);
    if ((a_pData[0] & 0x80) == 0) {
        l_message[0] = 'p';
    }
    r_server.Message().HandleClientMessage(l_nSender, l_message.data(), static_cast<uint32_t>(l_message.size()));

    // The reader answers nothing back and changes no connection.
    CServerTavApp& r_app = r_server.App();
    if (r_app.GetClientObject(1, 1) == nullptr || r_app.GetClientObject(2, 1) == nullptr ||
        r_app.GetClientObject(3, 2) == nullptr || r_app.GetClientObject(40, 0) != nullptr) {
        __builtin_trap();
    }
    return 0;
}
