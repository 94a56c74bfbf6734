// Shared set-up of the placed kinds' tests (doors, placeables, triggers, encounters, waypoints,
// sounds): rule tables and generated models in the work folder, and GFF helpers.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "lumarin/gob.h"
#include "lumarin/maxtree.h"
#include "lumarin/mdlnode.h"
#include "tavbase/resgff.h"
#include "testsupport/modelwriter.h"
#include "testsupport/toolsetfixture.h"

namespace qdv::test {

class PlacedFixture : public ToolsetFixture {
protected:
    void TearDown() override
    {
        while (GetModelRegistry().Num() > 0) {
            MaxTree::Delete(GetModelRegistry()[0]);
        }
        ToolsetFixture::TearDown();
    }
    // A 2DA of the work folder: the header line, then the rows ("0 a b", ...).
    void WriteTable(const std::string& a_sName, const std::string& a_sHeader, std::initializer_list<const char*> a_rows)
    {
        std::string l_sText = "2DA V2.0\n\n   " + a_sHeader + "\n";
        for (const char* l_pRow : a_rows) {
            l_sText += std::string(l_pRow) + "\n";
        }
        ASSERT_TRUE(WriteWorkFile(a_sName + ".2da", l_sText));
    }
    // A generated cube model under the name with the named animations (one second each).
    void InstallModel(const std::string& a_sName, std::initializer_list<const char*> a_animations = {})
    {
        Model* l_pModel = testsupport::MakeCubeModel(a_sName.c_str());
        for (const char* l_pName : a_animations) {
            auto* l_pAnimation = new Animation(l_pName);
            l_pAnimation->m_fLength = 1.0f;
            MdlNode* l_pRoot = NewMdlNodeOfKind(kMdlNodePlain, a_sName.c_str());
            l_pRoot->m_pTree = l_pAnimation;
            l_pAnimation->m_pRoot = l_pRoot;
            l_pRoot->m_nNodeNumber = 0;
            l_pModel->m_animations.Add(l_pAnimation);
        }
        const std::string l_sText = testsupport::WriteTextModel(l_pModel, testsupport::ModelListForm::kCounted);
        MaxTree::Delete(l_pModel);
        ASSERT_TRUE(WriteWorkFile(a_sName + ".mdl", l_sText));
        ASSERT_TRUE(m_install.WriteFile(a_sName + ".mdl", l_sText));
    }
    static bool Running(CLumObject* a_pObject, const char* a_pAnimation)
    {
        return a_pObject != nullptr && a_pObject->GetAnimationTime(a_pAnimation, nullptr, nullptr) != nullptr;
    }
    std::string WorkPath(const std::string& a_sFile) const { return m_install.Path(std::string(kWorkFolder) + "/" + a_sFile); }
    // The bytes of a file (ReadWorkFile) as a GFF; null when they are none.
    static std::unique_ptr<CResGFF> ReadBack(const std::string& a_sBytes)
    {
        auto l_pGFF = std::make_unique<CResGFF>();
        if (!l_pGFF->LoadFromMemory(a_sBytes.data(), static_cast<uint32_t>(a_sBytes.size()))) {
            return nullptr;
        }
        return l_pGFF;
    }
};

}  // namespace qdv::test
