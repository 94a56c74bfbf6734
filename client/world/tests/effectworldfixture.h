// The client world of the effect tests: the world fixture with a rules object whose
// "visualeffects" and "VFX_Persistent" tables the test writes, effect models written as text into
// a temporary installation, an area scene with a flat ground to place models on, and the sounds
// heard kept in order. Every engine object and model a test makes is gone again when it ends.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "clientapp/clientsound.h"
#include "clientworldfixture.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "lumarin/gob.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/maxtree.h"
#include "lumarin/scene.h"
#include "lumarin/texture.h"
#include "tavbase/twoda.h"
#include "testsupport/tempinstall.h"

namespace qdv::test {

// A model of a root dummy with one animation per (name, seconds).
inline std::string EffectModel(const std::string& a_sName, const std::vector<std::pair<std::string, float>>& a_anims)
{
    std::string l_s = "newmodel " + a_sName + "\nbeginmodelgeom " + a_sName + "\nnode dummy " + a_sName +
                      "\n parent NULL\nendnode\nendmodelgeom " + a_sName + "\n";
    for (const auto& [r_sAnim, r_fLength] : a_anims) {
        l_s += "newanim " + r_sAnim + " " + a_sName + "\n length " + std::to_string(r_fLength) + "\n node dummy " +
               a_sName + "\n  parent NULL\n endnode\ndoneanim " + r_sAnim + " " + a_sName + "\n";
    }
    return l_s + "donemodel " + a_sName + "\n";
}

// A flat square of ground at height 0, 200 units a side around the origin.
inline std::string GroundModel(const std::string& a_sName)
{
    return "newmodel " + a_sName + "\nbeginmodelgeom " + a_sName + "\nnode dummy " + a_sName +
           "\n parent NULL\nendnode\nnode trimesh floor\n parent " + a_sName +
           "\n verts 4\n  -100 -100 0\n  100 -100 0\n  100 100 0\n  -100 100 0\n"
           " faces 2\n  0 1 2 1 0 0 0 0\n  0 2 3 1 0 0 0 0\nendnode\nendmodelgeom " +
           a_sName + "\ndonemodel " + a_sName + "\n";
}

// A table from its column line and rows (each row's cells after its number).
inline std::unique_ptr<C2DA> MakeTable(const std::string& a_sColumns, const std::vector<std::string>& a_rows)
{
    std::string l_sText = "2DA V2.0\n\n   " + a_sColumns + "\n";
    for (size_t i = 0; i < a_rows.size(); ++i) {
        l_sText += std::to_string(i) + "  " + a_rows[i] + "\n";
    }
    auto l_pTable = std::make_unique<C2DA>();
    EXPECT_EQ(l_pTable->Load2DArrayFromText(l_sText.data() + 8, static_cast<uint32_t>(l_sText.size() - 8)), 1);
    return l_pTable;
}

class EffectWorldTest : public ClientWorldTest {
protected:
    EffectWorldTest()
    {
        SetLumErrorLogPath(m_install.Path("LM_ERROR.LOG"));
        m_nLiveObjects = Gob::CountLive();
        m_pFormerRules = g_pRules;
        m_rules.m_p2DArrays = std::make_unique<CQDTwoDimArrays>();
        g_pRules = &m_rules;
        ClearPlayedClientSounds();
        // Impact 1 s, duration 2 s, cessation 0.5 s; the still one has no impact at all.
        WriteModel("qfx_burst", EffectModel("qfx_burst", {{"impact", 1.0f}, {"duration", 2.0f}, {"cessation", 0.5f}}));
        WriteModel("qfx_still", EffectModel("qfx_still", {{"duration", 2.0f}}));
        WriteModel("qfx_low", EffectModel("qfx_low", {{"impact", 1.0f}}));
        WriteModel("gui_walkto", EffectModel("gui_walkto", {{"impact", 1.0f}}));
        WriteModel("qfx_ground", GroundModel("qfx_ground"));
    }
    ~EffectWorldTest() override
    {
        m_objects.clear();
        if (m_pGround != nullptr) {
            m_pGround->SetScene(nullptr);
            delete m_pGround;
        }
        EXPECT_EQ(Gob::CountLive(), m_nLiveObjects);
        while (GetModelRegistry().Num() > 0) {
            MaxTree::Delete(GetModelRegistry()[0]);
        }
        ReleaseEmptyTexture();
        SetLumErrorLogPath("LM_ERROR.LOG");
        g_pRules = m_pFormerRules;
    }

    void WriteModel(const std::string& a_sName, const std::string& a_sText)
    {
        EXPECT_TRUE(m_install.WriteFile(a_sName + ".mdl", a_sText));
    }
    CQDTwoDimArrays& Tables() { return *m_rules.m_p2DArrays; }
    // The area's scene, made on first use.
    Scene* AreaScene()
    {
        Area()->m_bHasScene = 1;
        return Area()->GetMainScene();
    }
    // The flat ground in the area's scene.
    void AddGround()
    {
        m_pGround = NewGob("qfx_ground", "ground", nullptr);
        ASSERT_NE(m_pGround, nullptr);
        m_pGround->SetScene(AreaScene());
    }
    // Moves the clock on and runs every listed object's update once.
    void Frame(uint32_t a_nMilliseconds)
    {
        Advance(a_nMilliseconds);
        AIList().UpdateObjects();
    }
    static const AnimRun* LastRun(Gob* a_pGob)
    {
        return a_pGob != nullptr && a_pGob->m_runs.Num() > 0 ? a_pGob->m_runs[a_pGob->m_runs.Num() - 1] : nullptr;
    }
    static std::string RunName(const AnimRun* a_pRun)
    {
        return a_pRun != nullptr && a_pRun->m_pAnimation != nullptr ? a_pRun->m_pAnimation->m_aName : "";
    }

    TempInstall m_install;
    CQDRules m_rules;
    CQDRules* m_pFormerRules = nullptr;
    Gob* m_pGround = nullptr;
    int32_t m_nLiveObjects = 0;
};

}  // namespace qdv::test
