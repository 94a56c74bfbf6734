// The visual effects of client objects on a small world: the client world set-up with the rules data set, whose
// "visualeffects" table the test writes row by row and whose appearance table gives appearance n the size category n (0
// to 5), and effect models written as text into the installation's root (where the engine finds models): a target body
// with its nodes, effect models with their "impact", "duration" and "cessation" animations, plain ground models of
// three sizes and the effect light "fx_light_clr". Every engine object and model a test makes is gone again when it
// ends.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "clientapp/qdclientoptions.h"
#include "clientvisuals/qdcvisualeffect.h"
#include "clientworld/qdccreature.h"
#include "clientworldfixture.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "lumarin/gob.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/maxtree.h"
#include "lumarin/texture.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "testsupport/rulesfixture.h"
#include "testsupport/tempinstall.h"

namespace qdv::test {

// One row of the test's "visualeffects" table; a cell left empty is "****".
struct EffectRow {
    std::string m_sHead;
    std::string m_sImpact;
    std::string m_sRootM;
    std::string m_sRootL;
    std::string m_sRootH;
    std::string m_sProgImpact;
    std::string m_sProgDuration;
    std::string m_sProgCessation;
    std::string m_sLowQuality;
    std::string m_sLowViolence;
    std::string m_sSoundImpact;
    std::string m_sSoundDuration;
    std::string m_sSoundCessation;
    std::string m_sShakeType;
    std::string m_sShakeDelay;
    std::string m_sShakeDuration;
};

// A model text: a dummy root of the name with dummy children at the given nodes (name and position), and one animation
// per (name, length in seconds).
inline std::string EffectModelText(const std::string& a_sName,
                                   const std::vector<std::pair<std::string, std::string>>& a_nodes,
                                   const std::vector<std::pair<std::string, float>>& a_animations,
                                   const std::string& a_sExtraNodes = "")
{
    std::string l_s =
        "newmodel " + a_sName + "\nbeginmodelgeom " + a_sName + "\nnode dummy " + a_sName + "\n parent NULL\nendnode\n";
    for (const auto& [l_sNode, l_sPosition] : a_nodes) {
        l_s += "node dummy " + l_sNode + "\n parent " + a_sName + "\n position " + l_sPosition + "\nendnode\n";
    }
    l_s += a_sExtraNodes + "endmodelgeom " + a_sName + "\n";
    for (const auto& [l_sAnimation, l_fLength] : a_animations) {
        l_s += "newanim " + l_sAnimation + " " + a_sName + "\n length " + std::to_string(l_fLength) + "\n node dummy " +
               a_sName + "\n  parent NULL\n endnode\ndoneanim " + l_sAnimation + " " + a_sName + "\n";
    }
    return l_s + "donemodel " + a_sName + "\n";
}

class VisualEffectTest : public ClientWorldTest {
protected:
    static constexpr uint32_t kTarget = 0x80000100u;
    static constexpr uint32_t kOther = 0x80000101u;

    VisualEffectTest()
    {
        m_pBase->LoadAliases("qdv.ini");
        m_pBase->m_pDebug->OpenLogFiles("test", 100000000);
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 26);
        g_pTavResMan = m_pResMan.get();
        In().m_pOptions = new CQDClientOptions();
        In().m_pOptions->m_bHighVisualEffects = 1;
        SetLumErrorLogPath(m_install.Path("LM_ERROR.LOG"));
        m_nLiveObjects = Gob::CountLive();
    }
    ~VisualEffectTest() override
    {
        // The objects, and with them their effect records, go while the rules and models exist.
        m_objects.clear();
        EXPECT_EQ(Gob::CountLive(), m_nLiveObjects);
        while (GetModelRegistry().Num() > 0) {
            MaxTree::Delete(GetModelRegistry()[0]);
        }
        ReleaseEmptyTexture();
        g_pRules = nullptr;
        m_pRules.reset();
        g_pTavResMan = nullptr;
        m_pResMan.reset();
        delete In().m_pOptions;
        In().m_pOptions = nullptr;
        m_pBase->m_pDebug->CloseLogFiles();
        SetLumErrorLogPath("LM_ERROR.LOG");
    }

    // Writes the table (rows 0 up to the highest given; rows not given are empty), the appearance sizes and the models,
    // then loads the rules.
    void LoadRules(const std::map<int, EffectRow>& a_rows)
    {
        ASSERT_TRUE(InstallRulesData(m_install, {"visualeffects", "appearance"}));
        ASSERT_TRUE(m_install.WriteFile("override/visualeffects.2da", EffectTable(a_rows)));
        // Every appearance can be targeted: tints go on the body.
        std::string l_sAppearance =
            "2DA V2.0\n\n   Label  PERCEPTIONDIST  PERSPACE  SOUNDAPPTYPE  SIZECATEGORY  Targetable\n";
        for (int i = 0; i <= 5; ++i) {
            l_sAppearance +=
                std::to_string(i) + "  Size" + std::to_string(i) + "  3  0.5  0  " + std::to_string(i) + "  1\n";
        }
        l_sAppearance += "6  Unsized  3  0.5  0  ****  1\n";
        ASSERT_TRUE(m_install.WriteFile("override/appearance.2da", l_sAppearance));
        WriteModels();
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
        m_pRules = std::make_unique<CQDRules>();
        g_pRules = m_pRules.get();
        ASSERT_NE(g_pRules->GetTwoDimArrays()->m_pVisualeffects, nullptr);
    }

    static std::string Cell(const std::string& a_sValue) { return a_sValue.empty() ? "****" : a_sValue; }

    static std::string EffectTable(const std::map<int, EffectRow>& a_rows)
    {
        std::string l_s =
            "2DA V2.0\n\n   Label  Type_FD  Imp_HeadCon_Node  Imp_Impact_Node  Imp_Root_M_Node  "
            "Imp_Root_L_Node  Imp_Root_H_Node  ProgFX_Impact  ProgFX_Duration  ProgFX_Cessation  "
            "LowQuality  LowViolence  SoundImpact  SoundDuration  SoundCessation  ShakeType  ShakeDelay  "
            "ShakeDuration\n";
        const int l_nLast = a_rows.empty() ? 0 : a_rows.rbegin()->first;
        for (int i = 0; i <= l_nLast; ++i) {
            const auto l_it = a_rows.find(i);
            const EffectRow l_row = l_it != a_rows.end() ? l_it->second : EffectRow{};
            l_s += std::to_string(i) + "  Row" + std::to_string(i) + "  D  " + Cell(l_row.m_sHead) + "  " +
                   Cell(l_row.m_sImpact) + "  " + Cell(l_row.m_sRootM) + "  " + Cell(l_row.m_sRootL) + "  " +
                   Cell(l_row.m_sRootH) + "  " + Cell(l_row.m_sProgImpact) + "  " + Cell(l_row.m_sProgDuration) + "  " +
                   Cell(l_row.m_sProgCessation) + "  " + Cell(l_row.m_sLowQuality) + "  " + Cell(l_row.m_sLowViolence) +
                   "  " + Cell(l_row.m_sSoundImpact) + "  " + Cell(l_row.m_sSoundDuration) + "  " +
                   Cell(l_row.m_sSoundCessation) + "  " + Cell(l_row.m_sShakeType) + "  " + Cell(l_row.m_sShakeDelay) +
                   "  " + Cell(l_row.m_sShakeDuration) + "\n";
        }
        return l_s;
    }

    void WriteModels()
    {
        const std::vector<std::pair<std::string, std::string>> l_bodyNodes = {
            {"impact", "0 0 1"}, {"head", "0 0 1.8"}, {"headconjure", "0 0 2"}};
        ASSERT_TRUE(m_install.WriteFile("fx_body.mdl", EffectModelText("fx_body", l_bodyNodes, {})));
        ASSERT_TRUE(m_install.WriteFile("fx_body2.mdl", EffectModelText("fx_body2", l_bodyNodes, {})));
        // Impact 0.5 s, duration 1 s, cessation 1 s.
        ASSERT_TRUE(m_install.WriteFile(
            "fx_ces.mdl", EffectModelText("fx_ces", {}, {{"impact", 0.5f}, {"duration", 1.0f}, {"cessation", 1.0f}})));
        ASSERT_TRUE(m_install.WriteFile("fx_noimp.mdl", EffectModelText("fx_noimp", {}, {{"duration", 1.0f}})));
        for (const char* l_pName : {"fx_m", "fx_l", "fx_h", "fx_low"}) {
            ASSERT_TRUE(m_install.WriteFile(std::string(l_pName) + ".mdl", EffectModelText(l_pName, {}, {})));
        }
        std::vector<std::pair<std::string, float>> l_lights;
        for (const char* l_pName :
             {"Blue_5m", "Blue_10m", "Dark_Vision", "Blind_Vision", "Low_Light_Vision", "Ultra_Vision", "darkness"}) {
            l_lights.emplace_back(l_pName, 2.0f);
        }
        ASSERT_TRUE(m_install.WriteFile(
            "fx_light_clr.mdl",
            EffectModelText("fx_light_clr", {}, l_lights,
                            "node light lamp\n parent fx_light_clr\n color 1 1 1\n radius 5\nendnode\n")));
    }

    // A creature in the array with the body model (or another model), of the appearance given.
    CQDCCreature* MakeCreature(uint32_t a_oid = kTarget, uint16_t a_nAppearance = 3, const char* a_pModel = "fx_body")
    {
        CQDCCreature* l_pCreature = Make<CQDCCreature>(a_oid);
        l_pCreature->m_nAppearanceType = a_nAppearance;
        if (a_pModel != nullptr) {
            EXPECT_EQ(l_pCreature->LoadModel(CResRef(a_pModel), CQDCObject::kWholeModel), 1) << a_pModel;
        }
        return l_pCreature;
    }

    // Runs the object's effect update as its frame would, a_nMs at a time, a_nFrames times.
    static void Run(CQDCObject& r_object, uint32_t a_nMs, int a_nFrames = 1)
    {
        for (int i = 0; i < a_nFrames; ++i) {
            r_object.m_nFrameTimeStep = a_nMs;
            r_object.UpdateVisualEffects();
        }
    }

    // What the debug log gained since the last call.
    std::string NewLog()
    {
        m_pBase->m_pDebug->FlushLogFile();
        const std::string l_sLog = m_install.ReadFile("logs/testLog1.txt");
        const std::string l_sNew = l_sLog.substr(std::min(m_nLogSeen, l_sLog.size()));
        m_nLogSeen = l_sLog.size();
        return l_sNew;
    }

    TempInstall m_install;
    std::unique_ptr<CTavResMan> m_pResMan;
    std::unique_ptr<CQDRules> m_pRules;
    int32_t m_nLiveObjects = 0;
    size_t m_nLogSeen = 0;
};

}  // namespace qdv::test
