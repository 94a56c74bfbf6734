// The address text of a direct join: "host:port", a host alone taking the game's port, and the
// texts that name no server.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "clientapp/qdclientconnection.h"

namespace qdv::test {
namespace {

// Runs address texts through CQDClientConnection::ParseTarget and checks its result code, the
// address as a single 32-bit number, and the port. The table at the end supplies one text and its
// expected outcome per row, and the single test body runs once for each row. Rows that expect 0
// take the other branch, where the address and port columns are not looked at.
struct TargetCase {
    const char* name;
    const char* text;
    int result;
    uint32_t address;
    uint16_t port;
};

void PrintTo(const TargetCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class ConnectTarget : public ::testing::TestWithParam<TargetCase> {};

TEST_P(ConnectTarget, IsReadAsTheServersAddress)
{
    const TargetCase& l_case = GetParam();
    // Both outputs start at 1, a value no accepted row expects, so an output left unset on success
    // fails the test, as does one written on refusal.
    uint32_t l_nAddress = 1;
    uint16_t l_nPort = 1;
    EXPECT_EQ(CQDClientConnection::ParseTarget(CTavString(l_case.text), l_nAddress, l_nPort), l_case.result);
    if (l_case.result != 0) {
        EXPECT_EQ(l_nAddress, l_case.address);
        EXPECT_EQ(l_nPort, l_case.port);
    } else {
        EXPECT_EQ(l_nAddress, 1u) << "a refused text leaves the outputs alone";
        EXPECT_EQ(l_nPort, 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ConnectTarget,
    ::testing::Values(TargetCase{"HostAndPort", "10.0.0.7:5122", 1, 0x0A000007u, 5122},
                      TargetCase{"HostAloneTakesTheGamePort", "10.0.0.7", 1, 0x0A000007u, 5121},
                      TargetCase{"LocalhostByName", "LOCALHOST:6000", 1, 0x7F000001u, 6000},
                      TargetCase{"HighestPort", "127.0.0.1:65535", 1, 0x7F000001u, 65535},
                      TargetCase{"ColonAlone", ":", 0, 0, 0}, TargetCase{"Empty", "", 0, 0, 0},
                      TargetCase{"NoHost", ":5121", 0, 0, 0}, TargetCase{"NoPort", "10.0.0.7:", 0, 0, 0},
                      TargetCase{"PortZero", "10.0.0.7:0", 0, 0, 0},
                      TargetCase{"PortTooHigh", "10.0.0.7:65536", 0, 0, 0},
                      TargetCase{"PortWithSign", "10.0.0.7:+80", 0, 0, 0},
                      TargetCase{"NotAnAddress", "server.example:5121", 0, 0, 0},
                      TargetCase{"FiveParts", "1.2.3.4.5:5121", 0, 0, 0}),
    [](const ::testing::TestParamInfo<TargetCase>& a_info) { return std::string(a_info.param.name); });

}  // namespace
}  // namespace qdv::test
