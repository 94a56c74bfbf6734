/*
 * Loads models by name through FindOrLoadModel and checks where their text comes from: the
 * resource system while an interface exists, or a plain file in the installation folder. Loaded
 * models stay in a global registry, which the fixture empties after each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "lumarin/iodispatcher.h"
#include "lumarin/lumarininterface.h"
#include "lumarin/maxtree.h"
#include "lumarinfixture.h"

namespace modelresource_test {

using lumarin_test::LumarinFixture;

// a_extra is placed between the newmodel line and the geometry, and must end with its own newline.
std::string ModelText(const std::string& a_sName, const std::string& a_extra = "")
{
    return "newmodel " + a_sName + "\n" + a_extra + "beginmodelgeom " + a_sName + "\nnode dummy " + a_sName +
           "\n  parent NULL\nendnode\nendmodelgeom " + a_sName + "\ndonemodel " + a_sName + "\n";
}

class ModelResources : public LumarinFixture {
protected:
    void TearDown() override
    {
        // A model with a supermodel is picked before one without, so a base is not deleted while a
        // derived model still points at it. The loop ends because each deletion shortens the
        // registry.
        while (GetModelRegistry().Num() > 0) {
            Model* l_pModel = GetModelRegistry()[0];
            for (int32_t i = 0; i < GetModelRegistry().Num(); ++i) {
                if (GetModelRegistry()[i]->m_pSuperModel != nullptr) {
                    l_pModel = GetModelRegistry()[i];
                }
            }
            MaxTree::Delete(l_pModel);
        }
        m_pInterface.reset();
        LumarinFixture::TearDown();
    }

    std::unique_ptr<CLumarinInterface> m_pInterface;
};

TEST_F(ModelResources, ModelsComeThroughTheResourceHolders)
{
    WriteOverride(
        {{"chair01.mdl", ModelText("chair01", "setsupermodel chair01 base\n")}, {"base.mdl", ModelText("base")}});
    ASSERT_TRUE(m_install.WriteFile("loose.mdl", ModelText("loose")));
    m_pInterface = std::make_unique<CLumarinInterface>();

    Model* l_pChair = FindOrLoadModel("CHAIR01");
    ASSERT_NE(l_pChair, nullptr);
    ASSERT_NE(l_pChair->m_pSuperModel, nullptr);
    EXPECT_STREQ(l_pChair->m_pSuperModel->m_aName, "base");
    EXPECT_EQ(FindOrLoadModel("chair01"), l_pChair);
    // The model bytes were only borrowed: every holder gave its load back.
    EXPECT_EQ(CLumarinInterface::GetModelCount(), 0);
    EXPECT_EQ(CLumarinHolderBase::CountLive(), 0);

    // What no resource holds comes from a plain file of the installation folder, and only by a plain name.
    EXPECT_NE(FindOrLoadModel("loose"), nullptr);
    EXPECT_EQ(FindOrLoadModel("override/base"), nullptr);
    EXPECT_EQ(FindOrLoadModel("..\\loose"), nullptr);
    // The three are chair01, its supermodel base, and loose; refused names register nothing.
    EXPECT_EQ(GetModelRegistry().Num(), 3);
    m_pInterface.reset();

    // Without a host the plain file alone serves.
    EXPECT_EQ(FindOrLoadModel("loose"), FindRegisteredModel("loose"));
    // A failed lookup is not remembered: the same name loads once its file exists.
    EXPECT_EQ(FindOrLoadModel("tablet"), nullptr);
    ASSERT_TRUE(m_install.WriteFile("tablet.mdl", ModelText("tablet")));
    EXPECT_NE(FindOrLoadModel("tablet"), nullptr);
}

}  // namespace modelresource_test
