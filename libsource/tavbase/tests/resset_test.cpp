/*
 * Covers two resources loaded through the manager: a tileset description, which is checked while
 * being demanded, and a model, which just exposes its bytes. Each test writes its files first,
 * adds the override directory, and then reaches the resource through a holder. A refused
 * description yields null from Demand and stays unparsed, while a model reports null and size 0
 * whenever no data is loaded.
 */
#include "tavbase/resset.h"

#include <gtest/gtest.h>

#include "testsupport/resfixture.h"
#include "tavbase/resmdl.h"

namespace qdv::test {
namespace set_resource_test {

using SetResourceTest = ResFixture;

TEST_F(SetResourceTest, OnlyATilesetDescriptionOfVersionOnePointZeroIsAccepted)
{
    struct Case {
        const char* m_pName;
        const char* m_pGeneral;
        bool m_bAccepted;
    };
    // Only the first case has the section, the type and the version all right; each other case
    // breaks one of them. The "lower" case shows that the type's value is compared with its case.
    const Case l_cases[] = {
        {"good", "[GENERAL]\nName=Test\nType=SET\nVersion=V1.0\n", true},
        {"v11", "[GENERAL]\nType=SET\nVersion=V1.1\n", false},
        {"lower", "[GENERAL]\nType=set\nVersion=V1.0\n", false},
        {"noversion", "[GENERAL]\nType=SET\n", false},
        {"nogeneral", "[OTHER]\nType=SET\nVersion=V1.0\n", false},
    };
    for (const Case& l_case : l_cases) {
        ASSERT_TRUE(m_install.WriteFile(std::string("override/") + l_case.m_pName + ".set", l_case.m_pGeneral));
    }
    ASSERT_EQ(ResMan().AddResourceDirectory("OVERRIDE:"), 1);
    for (const Case& l_case : l_cases) {
        CResHelper<CResSET, TAV_RESTYPE_SET> l_holder;
        l_holder.SetResRef(CResRef(l_case.m_pName));
        ASSERT_NE(l_holder.m_pRes, nullptr);
        const bool l_bDemanded = l_holder.m_pRes->Demand() != nullptr;
        EXPECT_EQ(l_bDemanded, l_case.m_bAccepted) << l_case.m_pName;
        EXPECT_EQ(l_holder.m_pRes->IsParsed(), l_case.m_bAccepted ? 1 : 0) << l_case.m_pName;
        if (l_bDemanded) {
            char l_value[CResSET::kValueBufferSize];
            l_holder.m_pRes->GetValue("GENERAL", "Name", l_value);
            EXPECT_STREQ(l_value, "Test");
            // The buffer still holds "Test" from the lookup before, so a missing key must actively
            // write an empty string.
            l_holder.m_pRes->GetValue("GENERAL", "Missing", l_value);
            EXPECT_STREQ(l_value, "");
            // Only a demand that succeeded is paired with a release.
            l_holder.m_pRes->Release();
        }
    }
}

TEST_F(SetResourceTest, AModelAnswersItsBytesOnlyWhileTheManagerHoldsThem)
{
    ASSERT_TRUE(m_install.WriteFile("override/chair.mdl", "MODELBYTES"));
    ASSERT_EQ(ResMan().AddResourceDirectory("OVERRIDE:"), 1);
    CResHelper<CResMDL, TAV_RESTYPE_MDL> l_holder;
    l_holder.SetResRef(CResRef("chair"));
    CResMDL* l_pModel = l_holder.m_pRes;
    ASSERT_NE(l_pModel, nullptr);
    EXPECT_EQ(l_pModel->GetData(), nullptr);
    EXPECT_EQ(l_pModel->GetSize(), 0u);
    ASSERT_NE(l_pModel->Demand(), nullptr);
    // This has to be an ASSERT, since the next line reads ten bytes through the pointer.
    ASSERT_EQ(l_pModel->GetSize(), 10u);
    EXPECT_EQ(std::string(static_cast<const char*>(l_pModel->GetData()), 10), "MODELBYTES");
    l_pModel->Release();
    l_pModel->Dump();
    EXPECT_EQ(l_pModel->GetData(), nullptr);
    EXPECT_EQ(l_pModel->GetSize(), 0u);
}

}  // namespace set_resource_test
}  // namespace qdv::test
