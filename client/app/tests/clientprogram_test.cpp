// The client's single-instance lock is the suite's named lock "quarrydeep", so the launcher, the
// configuration program and the tools see a running game through the same file.
#include <gtest/gtest.h>

#include "clientapp/clientprogram.h"
#include "platform/instance.h"
#include "testsupport/scopedenvironment.h"

namespace qdv::test {
namespace {

TEST(NamedLockPathClient, TheGamesInstanceLockIsTheQuarrydeepNamedLock)
{
    for (const char* l_pRuntime : {"/run/user/1000", "relative", ""}) {
        ScopedEnvironment l_runtime("XDG_RUNTIME_DIR", l_pRuntime);
        EXPECT_EQ(ClientInstanceLockPath(), qdv::instance::NamedLockPath("quarrydeep")) << l_pRuntime;
    }
}

}  // namespace
}  // namespace qdv::test
