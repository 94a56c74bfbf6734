/*
 * Checks that a script source resource hands out the very bytes its data block holds, and only
 * from demand until the block is freed. The one test installs a small script, points two globals
 * at its own base and resource manager, then takes a resource through demand, release, dump and a
 * fresh demand.
 */
#include "tavbase/resnss.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tavbase/tavbase.h"
#include "tavbase/tavresman.h"
#include "testsupport/tempinstall.h"

namespace {

TEST(ResNSS, TheSourceIsTheResourceDataHeldInPlaceWhileDemanded)
{
    qdv::test::TempInstall l_install;
    ASSERT_TRUE(l_install.WriteFile("override/hello.nss", "void main() {}"));
    CTavBase l_base;
    g_pTavBase = &l_base;
    l_base.LoadAliases("qdv.ini");
    auto l_pResMan = std::make_unique<CTavResMan>(int64_t{8} << 30);
    g_pTavResMan = l_pResMan.get();
    ASSERT_EQ(l_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
    {
        CResHelper<CResNSS, 2009> l_holder;
        l_holder.SetResRef(CResRef("hello"));
        CResNSS* l_pRes = l_holder.m_pRes;
        ASSERT_NE(l_pRes, nullptr);
        EXPECT_EQ(l_pRes->GetNSSDataPtr(), nullptr);

        ASSERT_NE(l_pRes->Demand(), nullptr);
        const char* l_pFirst = l_pRes->GetNSSDataPtr();
        ASSERT_NE(l_pRes->Demand(), nullptr);
        EXPECT_EQ(l_pRes->GetNSSDataPtr(), l_pFirst);
        EXPECT_EQ(l_pFirst, l_pRes->GetData());
        EXPECT_EQ(std::string(l_pFirst, l_pRes->GetNSSSize()), "void main() {}");
        // Two releases answer the two demands above, so no demand is outstanding when Dump is
        // called.
        l_pRes->Release();
        l_pRes->Release();

        // Freed data is forgotten; the next demand takes the new data.
        l_pRes->Dump();
        EXPECT_EQ(l_pRes->GetNSSDataPtr(), nullptr);
        EXPECT_EQ(l_pRes->GetNSSSize(), 0u);
        ASSERT_NE(l_pRes->Demand(), nullptr);
        EXPECT_EQ(l_pRes->GetNSSDataPtr(), l_pRes->GetData());
        EXPECT_EQ(std::string(l_pRes->GetNSSDataPtr(), l_pRes->GetNSSSize()), "void main() {}");
        l_pRes->Release();
    }
    // The holder's scope has closed by now, and the manager is destroyed while both globals are
    // still set.
    l_pResMan.reset();
    g_pTavResMan = nullptr;
    g_pTavBase = nullptr;
}

}  // namespace
