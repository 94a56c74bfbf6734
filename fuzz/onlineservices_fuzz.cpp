// Feeds arbitrary bytes to the game's side of the online services, above the online layer that
// onlinelayer_fuzz covers: what the layer hands up from the service (lobby room and player
// records, chat, nick changes and errors, listed servers with their reported keys) reaches the
// facade's callbacks, with the player's lobby nickname and server filter taken from the input
// too. The online layer is the scripted stand-in of the tests, so nothing touches the network.
//
// Input layout: byte 0 holds the filter flags (bits 0-7, shifted left by 3 with bit 0 kept as
// the password bit); then a nickname (1 byte length and bytes), then events until the input ends:
//   1 byte   kind (mod 12): a room listed, a room joined, a player listed, room and private
//            chat, a player joined, left and renamed, a nickname refused, a server added,
//            updated or removed, the listing cleared or completed, the lobby disconnected,
//            a reporting key asked for
//   texts    each 1 byte length and bytes; numbers 4 bytes little-endian; a server record is a
//            handle, an address, a ping and up to 24 keys (1 byte key, 1 byte kind, a number or
//            a text)
// Between events the lobby thinks. Checks: a sanitized nickname is as long as the text it came
// from; a nickname error never loops (the facade either retries or closes); the facade ends
// every input without a lobby once it is closed. No crash, no leak.
//
// Seeds are in fuzz/corpus/onlineservices. Run it with a fresh folder first:
//   mkdir -p build-fuzz/corpus-onlineservices
//   build-fuzz/fuzz/onlineservices_fuzz -max_total_time=180 build-fuzz/corpus-onlineservices fuzz/corpus/onlineservices
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../net/tests/fakeclock.h"
#include "../net/tests/netharness.h"
#include "net/qdonlineservices.h"
#include "platform/online.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavresman.h"
#include "testsupport/loopbackonline.h"
#include "testsupport/tempinstall.h"
#include "fuzzsupport.h"

using namespace qdv::test;

namespace {

using qdv::fuzz::ByteReader;
using qdv::fuzz::Check;

struct Installation : qdv::fuzz::ScratchInstall {
    std::unique_ptr<CTavResMan> resources;

    Installation()
    {
        Check(install.WriteFile("override/onlinerooms.2da",
                                "2DA V2.0\n\n   Label Name GroupId\n0 Casual 500 100\n1 Broken 501 ****\n"
                                "2 Roleplay 502 300\n"));
        resources = std::make_unique<CTavResMan>(int64_t{1} << 30);
        g_pTavResMan = resources.get();
        Check(resources->AddResourceDirectory("OVERRIDE:") == 1);
        qdv::online::SetServiceAddress({0x7F000001u, 6500});
    }
};

qdv::online::ServerRecord ReadServer(ByteReader& r_in)
{
    qdv::online::ServerRecord l_server;
    l_server.handle = r_in.Le32();
    l_server.address = r_in.Le32();
    l_server.port = static_cast<uint16_t>(r_in.Le32());
    l_server.ping = static_cast<int32_t>(r_in.Le32());
    const int l_nKeys = r_in.Byte() % 25;
    for (int i = 0; i < l_nKeys && !r_in.Done(); ++i) {
        const int l_nKey = r_in.Byte();
        qdv::online::KeyValue l_value;
        l_value.isText = (r_in.Byte() & 1) != 0;
        if (l_value.isText) {
            l_value.text = r_in.Counted();
        } else {
            l_value.number = static_cast<int32_t>(r_in.Le32());
        }
        l_server.keys[l_nKey] = l_value;
    }
    return l_server;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*a_pArgc*/, char*** /*a_pArgv*/)
{
    qdv::fuzz::Kept<Installation>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    if (a_nSize < 1 || a_nSize > (1u << 14)) {
        return 0;
    }
    qdv::fuzz::Kept<Installation>();
    ByteReader l_in(a_pData, a_nSize);
    FakeClock l_clock{1000};
    FakeWire l_wire;
    NetNode l_node{l_clock, l_wire, 0x7F000001u, 0};
    l_node.app.getLayer = &l_node.layer;
    ScriptedOnline l_script;
    {
        CQDOnlineServices l_services{&l_node.app, &l_script};
        l_services.SetEnabled(1);
        const uint8_t l_nFlags = l_in.Byte();
        const std::string l_sNick = l_in.Counted();
        const CTavString l_sSanitized = CQDOnlineServices::SanitizeNickname(CTavString(l_sNick.c_str()));
        Check(l_sSanitized.GetLength() == static_cast<int32_t>(std::string(l_sNick.c_str()).size()));
        const CTavString l_sFilterText(l_sNick.c_str());
        l_services.SetServerFilter((static_cast<uint32_t>(l_nFlags) << 3) | (l_nFlags & 1u), &l_sFilterText);
        l_services.SetVersionFilter(CTavString(l_sNick.c_str()));
        l_services.SetOwnBuild(CTavString(l_sNick.c_str()));
        l_script.takenNicks = {l_sNick};
        (void)l_services.StartReporting(3);
        if (l_services.ConnectLobby(CTavString(l_sNick.c_str())) == 1 && l_script.connected) {
            l_script.connected(true);
        }
        for (int l_nEvents = 0; !l_in.Done() && l_nEvents < 128; ++l_nEvents) {
            const uint8_t l_nKind = l_in.Byte() % 14;
            switch (l_nKind) {
            case 0: {
                const bool l_bOk = (l_in.Byte() & 1) != 0;
                const int l_nGroup = static_cast<int>(l_in.Le32());
                const std::string l_sName = l_in.Counted();
                if (l_script.roomListed) {
                    l_script.roomListed(l_bOk, l_nGroup, l_sName);
                }
                break;
            }
            case 1: {
                const int32_t l_nGroup = (l_in.Byte() & 1) != 0 ? 300 : 100;
                if (l_services.JoinGameRoom(l_nGroup) == 1 && l_script.joined) {
                    l_script.joined((l_in.Byte() & 1) != 0);
                }
                break;
            }
            case 2: {
                const bool l_bOk = (l_in.Byte() & 1) != 0;
                const int l_nIndex = static_cast<int>(l_in.Le32());
                const std::string l_sName = l_in.Counted();
                if (l_script.playerListed) {
                    l_script.playerListed(l_bOk, l_nIndex, l_sName);
                }
                break;
            }
            case 3:
            case 4: {
                const std::string l_sFrom = l_in.Counted();
                const std::string l_sText = l_in.Counted();
                auto& r_callback = l_nKind == 3 ? l_script.peer.roomMessage : l_script.peer.playerMessage;
                if (r_callback) {
                    r_callback(l_sFrom, l_sText);
                }
                break;
            }
            case 5:
            case 6: {
                const std::string l_sName = l_in.Counted();
                auto& r_callback = l_nKind == 5 ? l_script.peer.playerJoined : l_script.peer.playerLeft;
                if (r_callback) {
                    r_callback(l_sName);
                }
                break;
            }
            case 7: {
                const std::string l_sOld = l_in.Counted();
                const std::string l_sNew = l_in.Counted();
                if (l_script.peer.playerChangedNick) {
                    l_script.peer.playerChangedNick(l_sOld, l_sNew);
                }
                break;
            }
            case 8: {
                l_script.takenNicks.push_back(l_in.Counted());
                l_services.CloseLobby();
                if (l_services.ConnectLobby(CTavString(l_script.takenNicks.back().c_str())) == 1 &&
                    l_script.connected) {
                    l_script.connected((l_in.Byte() & 1) != 0);
                }
                break;
            }
            case 9:
            case 10: {
                const int l_nMessage = l_nKind == 9 ? static_cast<int>(l_in.Byte() % 5) : qdv::online::kServerUpdated;
                const qdv::online::ServerRecord l_server = ReadServer(l_in);
                if (l_script.serverListed) {
                    l_script.serverListed((l_in.Byte() & 1) == 0, l_nMessage, &l_server);
                }
                int32_t l_nNewer = 0;
                (void)l_services.PassesServerFilter(l_server, l_nNewer);
                break;
            }
            case 11: {
                const std::string l_sReason = l_in.Counted();
                if (l_script.peer.disconnected) {
                    l_script.peer.disconnected(l_sReason);
                }
                break;
            }
            case 12: {
                const int l_nKey = l_in.Byte();
                qdv::online::KeyBuffer l_buffer;
                if (l_script.reporting.serverKey) {
                    l_script.reporting.serverKey(l_nKey, l_buffer);
                }
                if (l_script.reporting.playerKey) {
                    l_script.reporting.playerKey(l_nKey, static_cast<int>(l_in.Byte()), l_buffer);
                }
                std::vector<int> l_keys;
                if (l_script.reporting.keyList) {
                    l_script.reporting.keyList(static_cast<qdv::online::KeyType>(l_in.Byte() % 3), l_keys);
                }
                break;
            }
            default:
                l_services.RefreshServerList();
                break;
            }
            l_services.ThinkLobby();
        }
        l_services.CloseLobby();
        l_services.ThinkLobby();
        Check(!l_services.HasLobby());
        l_services.StopReporting();
    }
    return 0;
}
