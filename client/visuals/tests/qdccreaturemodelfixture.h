// Creature models over fixture models written as text: a skeleton body with the nodes that tail,
// wings, cloak, head, held items and the 19 body parts hang on, small flat squares for the
// sub-objects and parts (each with a texture of its own), the "CAPart" node column, and client
// items in the client's object array for the hands. Every engine object, item and table a test
// makes is gone again when it ends.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientvisuals/qdcanimpartbased.h"
#include "clientworld/qdcitem.h"
#include "gamerules/programkind.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "lumarin/behavior.h"
#include "lumarin/gob.h"
#include "lumarin/material.h"
#include "lumarin/part.h"
#include "lumarin/texture.h"
#include "qdcanimfixture.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "tavbase/twoda.h"
#include "testsupport/wavewriter.h"

namespace qdccreaturemodel_test {

struct NodeAt {
    const char* m_pName;
    float m_fX;
    float m_fY;
};

// Where the body's nodes sit, in the body's frame (x right, y up, the front facing +z). Body part i
// hangs at kPartNodes[i], which "CAPart" row i names.
constexpr NodeAt kPartNodes[CQDCAnimPartBased::kParts] = {
    {"rfoot_g", -0.6f, -3.0f}, {"lfoot_g", 0.6f, -3.0f},   {"rshin_g", -0.6f, -2.4f},    {"lshin_g", 0.6f, -2.4f},
    {"lthigh_g", 0.6f, -1.8f}, {"rthigh_g", -0.6f, -1.8f}, {"pelvis_g", 0.0f, -1.2f},    {"torso_g", 0.0f, 0.0f},
    {"belt_g", 0.0f, -0.6f},   {"neck_g", 0.0f, 0.6f},     {"rforearm_g", -1.8f, 0.0f},  {"lforearm_g", 1.8f, 0.0f},
    {"rbicep_g", -1.2f, 0.0f}, {"lbicep_g", 1.2f, 0.0f},   {"rshoulder_g", -0.6f, 0.6f}, {"lshoulder_g", 0.6f, 0.6f},
    {"rhand_g", -2.4f, 0.0f},  {"lhand_g", 2.4f, 0.0f},    {"robe_g", 0.0f, -3.6f},
};
constexpr NodeAt kOtherNodes[] = {{"tail", 0.0f, -1.8f},
                                  {"wings", 0.0f, 1.8f},
                                  {"head_g", 0.0f, 1.2f},
                                  {"rhand", -2.4f, -0.6f},
                                  {"lhand", 2.4f, -0.6f}};

// One animation of two seconds on the root dummy.
inline std::string Animation(const std::string& a_sModel, const std::string& a_sAnimation)
{
    return "newanim " + a_sAnimation + " " + a_sModel + "\n length 2\n node dummy " + a_sModel +
           "\n  parent NULL\n endnode\ndoneanim " + a_sAnimation + " " + a_sModel + "\n";
}

inline std::string Dummy(const std::string& a_sName, const std::string& a_sParent, float a_fX, float a_fY)
{
    char l_aPosition[64];
    std::snprintf(l_aPosition, sizeof(l_aPosition), " position %g %g 0\n", a_fX, a_fY);
    return "node dummy " + a_sName + "\n parent " + a_sParent + "\n" + l_aPosition + "endnode\n";
}

// The skeleton: a root dummy and a dummy for every node above, no mesh of its own.
inline std::string SkeletonModel(const std::string& a_sName, const std::vector<std::string>& a_animations)
{
    std::string l_s =
        "newmodel " + a_sName + "\nbeginmodelgeom " + a_sName + "\nnode dummy " + a_sName + "\n parent NULL\nendnode\n";
    for (const NodeAt& r_node : kPartNodes) {
        l_s += Dummy(r_node.m_pName, a_sName, r_node.m_fX, r_node.m_fY);
    }
    for (const NodeAt& r_node : kOtherNodes) {
        l_s += Dummy(r_node.m_pName, a_sName, r_node.m_fX, r_node.m_fY);
    }
    l_s += "endmodelgeom " + a_sName + "\n";
    for (const std::string& r_animation : a_animations) {
        l_s += Animation(a_sName, r_animation);
    }
    return l_s + "donemodel " + a_sName + "\n";
}

// A square of the half size around its root, facing +z, textured with a_sTexture; the mesh is
// named a_sName + "_m". It glows by itself and takes no light, so that it shows its texel.
inline std::string SquareModel(const std::string& a_sName, const std::string& a_sTexture, float a_fHalf,
                               const std::vector<std::string>& a_animations)
{
    char l_aVerts[160];
    std::snprintf(l_aVerts, sizeof(l_aVerts), " verts 4\n  %g %g 0.1\n  %g %g 0.1\n  %g %g 0.1\n  %g %g 0.1\n",
                  -a_fHalf, -a_fHalf, a_fHalf, -a_fHalf, a_fHalf, a_fHalf, -a_fHalf, a_fHalf);
    std::string l_s = "newmodel " + a_sName + "\nbeginmodelgeom " + a_sName + "\nnode dummy " + a_sName +
                      "\n parent NULL\nendnode\nnode trimesh " + a_sName + "_m\n parent " + a_sName + "\n bitmap " +
                      a_sTexture + "\n ambient 0 0 0\n diffuse 0 0 0\n selfillumcolor 1 1 1\n" + l_aVerts +
                      " tverts 4\n  0 0 0\n  1 0 0\n  1 1 0\n  0 1 0\n"
                      " faces 2\n  0 1 2 1 0 1 2 0\n  0 2 3 1 0 2 3 0\nendnode\nendmodelgeom " +
                      a_sName + "\n";
    for (const std::string& r_animation : a_animations) {
        l_s += Animation(a_sName, r_animation);
    }
    return l_s + "donemodel " + a_sName + "\n";
}

// "CAPart" with a "NODENAME" cell for every row.
inline std::string CAPartTable()
{
    std::string l_s = "   Label  NODENAME\n";
    for (int i = 0; i < CQDCAnimPartBased::kParts; ++i) {
        l_s += std::to_string(i) + "  p" + std::to_string(i) + "  " + kPartNodes[i].m_pName + "\n";
    }
    return l_s;
}

// The object a sub-object hangs on and the node it hangs at; nulls when it hangs nowhere.
struct Hanging {
    Gob* m_pParent = nullptr;
    Part* m_pNode = nullptr;
};
inline Hanging HangingOf(Gob* a_pChild)
{
    CLumBehavior* l_pBehavior = a_pChild != nullptr ? a_pChild->GetAttachBehavior(-1) : nullptr;
    CLumBehaviorAttach* l_pAttach = l_pBehavior != nullptr ? l_pBehavior->AsAttach() : nullptr;
    return l_pAttach != nullptr ? Hanging{l_pAttach->GetParent(), l_pAttach->m_pAttachPoint} : Hanging{};
}

// The texture a mesh part of the object shows; empty when there is no such mesh.
inline CLumTextureBasic* MeshTexture(Gob* a_pObject, const std::string& a_sMesh)
{
    Part* l_pPart = a_pObject != nullptr ? a_pObject->FindPart(a_sMesh.c_str()) : nullptr;
    PartTriMesh* l_pMesh = l_pPart != nullptr ? l_pPart->AsTriMesh() : nullptr;
    CLumTexture* l_pHandle = l_pMesh != nullptr ? l_pMesh->m_pMaterial->GetSlot(Material::kDiffuse) : nullptr;
    return l_pHandle != nullptr ? l_pHandle->Basic() : nullptr;
}
inline std::string MeshTextureName(Gob* a_pObject, const std::string& a_sMesh)
{
    CLumTextureBasic* l_pTexture = MeshTexture(a_pObject, a_sMesh);
    return l_pTexture != nullptr ? l_pTexture->GetSourceName() : "";
}

// The time of the named animation's run on the object and its speed; nullopt-like: no run.
inline AnimRun* RunOf(Gob* a_pObject, const char* a_pAnimation)
{
    return a_pObject != nullptr ? a_pObject->GetAnimationTime(a_pAnimation, nullptr, nullptr) : nullptr;
}

class CreatureModelTest : public qdcanim_test::AnimModelTest {
protected:
    void SetUp() override
    {
        AnimModelTest::SetUp();
        m_pBase = std::make_unique<CTavBase>();
        g_pTavBase = m_pBase.get();
        m_pBase->LoadAliases("qdv.ini");
        m_pBase->m_pDebug->OpenLogFiles("test", 100000000);
        ProgramKind = PROGRAM_KIND_CLIENT;
        // The resource folder is read when it is added: what it holds goes in first.
        ASSERT_TRUE(m_install.WriteFile(
            "override/al_cv_firetorch1.wav",
            qdv::test::BuildPcmWave(1, 22050, 16, qdv::test::SineSamples(2205, 1, 22050, 440.0, 8000.0))));
        // The wings have a palette texture of their model's name, the tail has none.
        ASSERT_TRUE(m_install.WriteFile("override/qdc_wings.plt", "palette"));
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 26);
        g_pTavResMan = m_pResMan.get();
        m_pResMan->AddResourceDirectory(CTavString("OVERRIDE:"));
        m_pRules = std::make_unique<CQDRules>();
        g_pRules = m_pRules.get();
        SetCAPart(CAPartTable());
        m_pManager = std::make_unique<CQDAppManager>();
        g_pAppManager = m_pManager.get();
        m_pManager->TakeClientApp(std::make_unique<CQDClientApp>());
        GetQDClientApp()->GetInternal()->m_pGameObjects = &m_objects;

        WriteModel("qdc_skel", SkeletonModel("qdc_skel", {"walk", "run", "pause1", "tlknorm"}));
        WriteModel("qdc_skel2", SkeletonModel("qdc_skel2", {"walk"}));
        WriteModel("qdc_tail", SquareModel("qdc_tail", "tailtex", 0.3f, {"default"}));
        WriteModel("qdc_wings", SquareModel("qdc_wings", "wingtex", 0.3f, {"walk", "default"}));
        WriteModel("qdc_cloak", SquareModel("qdc_cloak", "cloaktex", 0.3f, {"walk", "tlknorm", "default"}));
        WriteModel("qdc_head", SquareModel("qdc_head", "headtex", 0.3f, {}));
        WriteModel("qdc_robe", SquareModel("qdc_robe", "robetex", 0.3f, {"default"}));
        WriteModel("qdc_sword", SquareModel("qdc_sword", "swordtex", 0.2f, {"walk"}));
        WriteModel("qdc_torch", SquareModel("qdc_torch", "torchtex", 0.2f, {"equip", "unequip"}));
        WriteModel("qdc_bow", SquareModel("qdc_bow", "bowtex", 0.2f, {}));
        WriteModel("qdc_dummy", SquareModel("qdc_dummy", "dummytex", 0.2f, {}));
    }
    void TearDown() override
    {
        // The creature models let go of the items' objects before the items delete them.
        m_models.clear();
        for (CQDCItem* l_pItem : m_items) {
            delete l_pItem;
        }
        m_items.clear();
        GetQDClientApp()->GetInternal()->m_pGameObjects = nullptr;
        m_pManager.reset();
        g_pAppManager = nullptr;
        g_pRules = nullptr;
        m_pRules.reset();
        g_pTavResMan = nullptr;
        m_pResMan.reset();
        g_pTavBase = nullptr;
        m_pBase.reset();
        AnimModelTest::TearDown();
    }

    void WriteModel(const std::string& a_sName, const std::string& a_sText)
    {
        ASSERT_TRUE(m_install.WriteFile(a_sName + ".mdl", a_sText)) << a_sName;
    }
    void SetCAPart(const std::string& a_sTable)
    {
        // The reader takes the text after the signature.
        const std::string l_sText = "\n\n" + a_sTable;
        auto l_pTable = std::make_unique<C2DA>();
        ASSERT_EQ(l_pTable->Load2DArrayFromText(l_sText.data(), static_cast<uint32_t>(l_sText.size())), 1);
        m_pRules->GetTwoDimArrays()->m_pCAPart = std::move(l_pTable);
    }
    // A creature model of the class, kept until the test ends, with the skeleton loaded as its
    // body and the character model type (so that the walk is "walk").
    template <class T>
    T* MakeCreature(const char* a_pBody = "qdc_skel")
    {
        auto l_pOwned = std::make_unique<T>();
        T* l_pModel = l_pOwned.get();
        m_models.push_back(std::move(l_pOwned));
        l_pModel->m_nModelType = CQDCAnimBase::kModelTypeCharacter;
        if (a_pBody != nullptr) {
            EXPECT_EQ(l_pModel->LoadModel(CResRef(a_pBody), CQDCAnimBase::kBodyPart), 1);
        }
        return l_pModel;
    }
    // A client item of the base item with the model loaded, in the client's object array.
    CQDCItem* AddItem(uint32_t a_oidItem, uint32_t a_nBaseItem, const char* a_pModel)
    {
        auto* l_pItem = new CQDCItem(a_oidItem, a_nBaseItem);
        m_items.push_back(l_pItem);
        EXPECT_EQ(l_pItem->Register(&m_objects), CQDGameObjectArray::RESULT_OK);
        EXPECT_EQ(l_pItem->LoadModel(CResRef(a_pModel), CQDCAnimBase::kBodyPart), 1) << a_pModel;
        return l_pItem;
    }
    static Gob* ItemObject(CQDCItem* a_pItem) { return a_pItem->GetPartObject(CQDCAnimBase::kBodyPart); }

    std::unique_ptr<CTavBase> m_pBase;
    std::unique_ptr<CTavResMan> m_pResMan;
    std::unique_ptr<CQDRules> m_pRules;
    std::unique_ptr<CQDAppManager> m_pManager;
    CQDGameObjectArray m_objects{1};
    std::vector<CQDCItem*> m_items;
};

}  // namespace qdccreaturemodel_test
