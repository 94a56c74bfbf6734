// Scene objects over models made in code: generated models written as text and loaded by name, as
// the engine loads them, or small trees of plain, light and reference nodes registered directly.
// Every object, scene, model and request a test makes is gone again when it ends.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumarin/gob.h"
#include "lumarin/iodispatcher.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/maxtree.h"
#include "lumarin/mdlnode.h"
#include "lumarin/part.h"
#include "lumarin/requestpool.h"
#include "lumarin/scene.h"
#include "lumarin/texture.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "testsupport/modelwriter.h"
#include "testsupport/tempinstall.h"

namespace gob_test {

class GobTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        m_base.m_pDebug->OpenLogFiles("test", 10000000);
        SetLumErrorLogPath(m_install.Path("LM_ERROR.LOG"));
        m_nLiveRequests = RequestPool().LiveRequests();
        m_nLiveParts = GetLivePartCount();
        m_nLiveObjects = Gob::CountLive();
    }
    void TearDown() override
    {
        EXPECT_EQ(Gob::CountLive(), m_nLiveObjects);
        EXPECT_EQ(GetLivePartCount(), m_nLiveParts);
        while (GetModelRegistry().Num() > 0) {
            MaxTree::Delete(GetModelRegistry()[0]);
        }
        ReleaseEmptyTexture();
        EXPECT_EQ(RequestPool().LiveRequests(), m_nLiveRequests);
        SetLumErrorLogPath("LM_ERROR.LOG");
        m_base.m_pDebug->CloseLogFiles();
        g_pTavBase = nullptr;
    }

    // A generated model written as text into the installation, to be loaded by its name.
    std::string Install(Model* a_pMade)
    {
        const std::string l_sName = a_pMade->m_aName;
        EXPECT_TRUE(m_install.WriteFile(l_sName + ".mdl",
                                        testsupport::WriteTextModel(a_pMade, testsupport::ModelListForm::kCounted)));
        MaxTree::Delete(a_pMade);
        return l_sName;
    }

    // A registered model of a root and nodes below it; each node names its kind and its parent
    // (empty: the root).
    struct NodeSpec {
        int32_t m_nKind;
        const char* m_pName;
        const char* m_pParent;
        const char* m_pRefModel = nullptr;
    };
    static MdlNode* AddNode(Model* a_pModel, MdlNode* a_pParent, int32_t a_nKind, const char* a_pName)
    {
        MdlNode* l_pNode = NewMdlNodeOfKind(a_nKind, a_pName);
        l_pNode->m_pTree = a_pModel;
        if (a_pParent == nullptr) {
            a_pModel->m_pRoot = l_pNode;
        }
        else {
            a_pParent->AddChild(l_pNode);
        }
        a_pModel->NumberNode(l_pNode);
        return l_pNode;
    }
    static Model* MakeTree(const char* a_pName, const std::vector<NodeSpec>& a_nodes)
    {
        Model* l_pModel = new Model(a_pName);
        AddNode(l_pModel, nullptr, kMdlNodePlain, a_pName);
        for (const NodeSpec& r_spec : a_nodes) {
            MdlNode* l_pParent = r_spec.m_pParent[0] == '\0' ? l_pModel->m_pRoot : Find(l_pModel, r_spec.m_pParent);
            MdlNode* l_pNode = AddNode(l_pModel, l_pParent, r_spec.m_nKind, r_spec.m_pName);
            if (r_spec.m_pRefModel != nullptr) {
                std::snprintf(l_pNode->AsReference()->m_aRefModel, MdlNodeReference::kRefModelSize, "%s",
                              r_spec.m_pRefModel);
            }
        }
        return l_pModel;
    }
    static MdlNode* Find(Model* a_pModel, const char* a_pName)
    {
        std::vector<MdlNode*> l_pending{a_pModel->m_pRoot};
        while (!l_pending.empty()) {
            MdlNode* l_pNode = l_pending.back();
            l_pending.pop_back();
            if (std::string(l_pNode->m_aName) == a_pName) {
                return l_pNode;
            }
            for (int32_t i = 0; i < l_pNode->m_children.Num(); ++i) {
                l_pending.push_back(l_pNode->m_children[i]);
            }
        }
        return nullptr;
    }
    std::string LogText()
    {
        m_base.m_pDebug->FlushLogFile();
        return m_install.ReadFile("logs/testLog1.txt");
    }

    qdv::test::TempInstall m_install;
    CTavBase m_base;
    int32_t m_nLiveRequests = 0;
    int32_t m_nLiveParts = 0;
    int32_t m_nLiveObjects = 0;
};

}  // namespace gob_test
