// End to end: a game-master client on the real server, and a plain player beside it.
#include "client_e2e_fixture.h"

namespace qdv::test::client_e2e {
namespace {

TEST_F(ClientEndToEnd, GameMasterJoinsWithItsOwnPassword)
{
    StartServer();
    StartClient();
    JoinAsGameMaster("Overseer");
    EXPECT_NE(ServerLog().find("Joined as Game Master"), std::string::npos);
}

}  // namespace
}  // namespace qdv::test::client_e2e
