// Animated models over fixture models written as text into a temporary installation and loaded by
// name, as the engine loads every model. Every engine object, model and texture a test makes is
// gone again when it ends.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "clientvisuals/qdcanimbase.h"
#include "lumarin/gob.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/maxtree.h"
#include "lumarin/texture.h"
#include "testsupport/tempinstall.h"

namespace qdcanim_test {

// The body model: a dummy root, one textured square mesh "body" facing up (+z) of side 2 around
// the origin, the two conjure dummies (the hand one turned by the given axis-angle line, empty
// for none) and one animation of 2 seconds for each name.
inline std::string BodyModel(const std::string& a_sName, const std::string& a_sHandTurn,
                             const std::vector<std::string>& a_animations, const std::string& a_sMaterial = "")
{
    std::string l_s = "newmodel " + a_sName + "\nbeginmodelgeom " + a_sName + "\nnode dummy " + a_sName +
                      "\n parent NULL\nendnode\n"
                      "node trimesh body\n parent " +
                      a_sName + "\n bitmap bodytex\n" + a_sMaterial +
                      " verts 4\n  -1 -1 0\n  1 -1 0\n  1 1 0\n  -1 1 0\n"
                      " tverts 4\n  0 0 0\n  1 0 0\n  1 1 0\n  0 1 0\n"
                      " faces 2\n  0 1 2 1 0 1 2 0\n  0 2 3 1 0 2 3 0\nendnode\n"
                      "node dummy handconjure\n parent " +
                      a_sName + "\n" + a_sHandTurn +
                      "endnode\n"
                      "node dummy headconjure\n parent " +
                      a_sName + "\n position 0 0 2\nendnode\nendmodelgeom " + a_sName + "\n";
    for (const std::string& r_animation : a_animations) {
        l_s += "newanim " + r_animation + " " + a_sName + "\n length 2\n node dummy " + a_sName +
               "\n  parent NULL\n endnode\ndoneanim " + r_animation + " " + a_sName + "\n";
    }
    return l_s + "donemodel " + a_sName + "\n";
}

class AnimModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetLumErrorLogPath(m_install.Path("LM_ERROR.LOG"));
        m_nLiveObjects = Gob::CountLive();
        m_nTextures = GetTextureRegistry().Num();
        ASSERT_TRUE(m_install.WriteFile("qdc_blob.mdl", BodyModel("qdc_blob", "", {})));
    }
    void TearDown() override
    {
        m_models.clear();
        EXPECT_EQ(Gob::CountLive(), m_nLiveObjects);
        while (GetModelRegistry().Num() > 0) {
            MaxTree::Delete(GetModelRegistry()[0]);
        }
        ReleaseEmptyTexture();
        EXPECT_EQ(GetTextureRegistry().Num(), m_nTextures);
        SetLumErrorLogPath("LM_ERROR.LOG");
    }

    // Writes the body model of the name with the animations.
    void WriteBody(const std::string& a_sName, const std::vector<std::string>& a_animations,
                   const std::string& a_sHandTurn = "")
    {
        ASSERT_TRUE(m_install.WriteFile(a_sName + ".mdl", BodyModel(a_sName, a_sHandTurn, a_animations)));
    }
    // A model base kept until the test ends, with the model of the name loaded when one is given.
    CQDCAnimBase* Make(const char* a_pModel = nullptr)
    {
        m_models.push_back(std::make_unique<CQDCAnimBase>());
        CQDCAnimBase* l_pAnim = m_models.back().get();
        if (a_pModel != nullptr) {
            EXPECT_EQ(l_pAnim->LoadModel(CResRef(a_pModel), CQDCAnimBase::kBodyPart), 1) << a_pModel;
        }
        return l_pAnim;
    }

    qdv::test::TempInstall m_install;
    std::vector<std::unique_ptr<CQDCAnimBase>> m_models;
    int32_t m_nLiveObjects = 0;
    int32_t m_nTextures = 0;
};

}  // namespace qdcanim_test
