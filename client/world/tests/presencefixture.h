// Creatures' presence on a small world: the client world set-up with the rules data set whose
// appearance, surface, footstep, damage-level and sound-set tables are the test's own, a talk table
// of the damage texts, a body model with its head and a talk partner's, the footstep visuals as
// effect models, the client options, and the 15-bit generator scripted by the test. The surface
// under a creature of an area without tiles is row 0 of "surfacemat"; a test turns the ground into
// another one by loading another table as the rules' surface table.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>

#include "clientapp/clientsound.h"
#include "clientapp/qdclientoptions.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcsoundset.h"
#include "clientworldfixture.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "lumarin/gob.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/maxtree.h"
#include "lumarin/texture.h"
#include "platform/crtrand.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"
#include "tavbase/twoda.h"
#include "testsupport/rulesfixture.h"
#include "testsupport/ssfwriter.h"
#include "testsupport/tempinstall.h"
#include "testsupport/tlkwriter.h"
#include "visualeffectfixture.h"

namespace qdv::test {

// Draws given by the test, then the built-in sequence.
class ScriptedRand : public CrtRandSource {
public:
    int Next() override
    {
        if (m_draws.empty()) {
            return CrtRandBuiltIn();
        }
        const int l_nDraw = m_draws.front();
        m_draws.pop_front();
        return l_nDraw;
    }
    std::deque<int> m_draws;
};

class PresenceTest : public ClientWorldTest {
public:
    static constexpr uint32_t kCreature = 0x80000200u;
    static constexpr uint32_t kOther = 0x80000201u;
    static constexpr uint32_t kPlayer = 0x80000202u;
    // Appearance rows of the test's table.
    static constexpr uint16_t kHuman = 0;
    static constexpr uint16_t kTiny = 1;
    static constexpr uint16_t kHuge = 2;
    static constexpr uint16_t kBat = 3;
    static constexpr uint16_t kBird = 4;

protected:
    PresenceTest()
    {
        m_pBase->LoadAliases("qdv.ini");
        m_pBase->m_pDebug->OpenLogFiles("test", 100000000);
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 26);
        g_pTavResMan = m_pResMan.get();
        In().m_pOptions = new CQDClientOptions();
        SetLumErrorLogPath(m_install.Path("LM_ERROR.LOG"));
        SetCrtRandSource(&m_rand);
        ClearPlayedClientSounds();
        m_nLiveObjects = Gob::CountLive();
    }
    ~PresenceTest() override
    {
        m_objects.clear();
        // What the array still holds (footstep visuals that have not run out) goes before the models.
        delete In().m_pGameObjects;
        In().m_pGameObjects = new CQDGameObjectArray(1);
        EXPECT_EQ(Gob::CountLive(), m_nLiveObjects);
        while (GetModelRegistry().Num() > 0) {
            MaxTree::Delete(GetModelRegistry()[0]);
        }
        ReleaseEmptyTexture();
        SetCrtRandSource(nullptr);
        delete In().m_pSoundSetTable;
        In().m_pSoundSetTable = nullptr;
        g_pTlkTable = nullptr;
        m_pTalk.reset();
        g_pRules = nullptr;
        m_pRules.reset();
        g_pTavResMan = nullptr;
        m_pResMan.reset();
        delete In().m_pOptions;
        In().m_pOptions = nullptr;
        m_pBase->m_pDebug->CloseLogFiles();
        SetLumErrorLogPath("LM_ERROR.LOG");
    }

    void SetUp() override
    {
        ASSERT_TRUE(InstallRulesData(m_install, {"appearance", "surfacemat", "footstepsounds", "damagelevels",
                                                 "soundset", "soundsettype", "visualeffects", "portraits"}));
        Put("portraits.2da", "2DA V2.0\n\n   Label  BaseResRef\n0  Elder  el_m_\n1  Blank  ****\n");
        // Lasting effects without models: 6 the translucency, 295 the second action mode.
        std::string l_sEffects = "2DA V2.0\n\n   Label  Type_FD\n";
        for (int i = 0; i <= 295; ++i) {
            l_sEffects +=
                std::to_string(i) + "  Row" + std::to_string(i) + ((i == 6 || i == 295) ? "  D\n" : "  ****\n");
        }
        Put("visualeffects.2da", l_sEffects);
        Put("appearance.2da",
            "2DA V2.0\n\n"
            "   Label  PERSPACE  SIZECATEGORY  FootstepType  Targetable  HEADTRACK  HEAD_ARC_H  HEAD_ARC_V  HEAD_NAME\n"
            "0  Human  0.4       3             0             1           1          ****        ****        ****\n"
            "1  Tiny   0.2       1             1             1           1          45.0        20.0        neck_g\n"
            "2  Huge   1.5       5             2             0           0          ****        ****        ****\n"
            "3  Bat    ****      ****          9             1           ****       ****        ****        ****\n"
            "4  Bird   0.3       2             10            1           1          ****        ****        ****\n");
        Put("surfacemat.2da", SurfaceTable("Dirt", 0, "fx_footprint"));
        Put("pr_water.2da", SurfaceTable("Water", 1, "fx_footsplash"));
        Put("pr_nameless.2da", SurfaceTable("****", 0, "****"));
        std::string l_sSteps = "2DA V2.0\n\n   Label  Dirt0  Dirt1  Dirt2  Water0  Water1  Water2\n";
        for (int i = 0; i <= 10; ++i) {
            const std::string l_sRow = std::to_string(i);
            l_sSteps += l_sRow + "  Type" + l_sRow;
            for (const char* l_pSurface : {"d", "w"}) {
                for (int d = 0; d < 3; ++d) {
                    l_sSteps += "  fs_" + std::string(l_pSurface) + l_sRow + "_" + std::to_string(d);
                }
            }
            l_sSteps += "\n";
        }
        Put("footstepsounds.2da", l_sSteps);
        Put("damagelevels.2da",
            "2DA V2.0\n\n   Label  STRING_REF\n0  Fine  0\n1  Scratched  1\n2  Hurt  2\n3  Bad  3\n4  Dying  4\n"
            "5  Blank  ****\n");
        Put("soundset.2da",
            "2DA V2.0\n\n   LABEL  RESREF  STRREF  GENDER  TYPE\n0  Guard  vs_guard  ****  0  0\n"
            "1  Elder  vs_elder  ****  0  0\n");
        Put("soundsettype.2da", "2DA V2.0\n\n   LABEL\n0  Voices\n");
        Put("vs_guard.ssf", SoundSetFileBytes({{true, "vs_guard_hey", 0xFFFFFFFFu}}));
        Put("vs_elder.ssf", SoundSetFileBytes({{true, "vs_elder_hey", 0xFFFFFFFFu}}));
        Put("vs_guard_hey.wav", WaveBytes());
        TlkWriter l_talk;
        for (const char* l_pText : {"Uninjured", "Barely Injured", "Injured", "Heavily Wounded", "Near Death"}) {
            l_talk.AddText(l_pText);
        }
        ASSERT_TRUE(m_install.WriteFile("dialog.tlk", l_talk.Build()));
        ASSERT_TRUE(m_install.WriteFile("pr_body.mdl", EffectModelText("pr_body", {{"head_g", "0 0 1.7"}}, {})));
        ASSERT_TRUE(m_install.WriteFile("pr_door.mdl", EffectModelText("pr_door", {{"pr_doorimpc", "0 0 1"}}, {})));
        for (const char* l_pBlob : {"fx_shadow_s", "fx_shadow_m", "fx_shadow_l"}) {
            ASSERT_TRUE(m_install.WriteFile(std::string(l_pBlob) + ".mdl", EffectModelText(l_pBlob, {}, {})));
        }
        for (const char* l_pVisual : {"fx_footprint", "fx_footsplash"}) {
            ASSERT_TRUE(m_install.WriteFile(std::string(l_pVisual) + ".mdl",
                                            EffectModelText(l_pVisual, {}, {{"impact", 0.5f}})));
        }
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
        m_pRules = std::make_unique<CQDRules>();
        g_pRules = m_pRules.get();
        m_pTalk = std::make_unique<CTlkTable>();
        ASSERT_EQ(m_pTalk->OpenMainTable("HD0:dialog"), 1);
        g_pTlkTable = m_pTalk.get();
        In().m_pSoundSetTable = new CQDCSoundSetTable();
    }

    static std::string SurfaceTable(const char* a_pName, int a_nWater, const char* a_pVisual)
    {
        return std::string("2DA V2.0\n\n   Label  Walk  Name  IsWater  Visual\n0  Ground  1  ") + a_pName + "  " +
               std::to_string(a_nWater) + "  " + a_pVisual + "\n";
    }
    // The smallest wave the resource manager takes as a sound resource.
    static std::string WaveBytes() { return std::string("RIFF\0\0\0\0WAVE", 12); }

    void Put(const std::string& a_sFile, const std::string& a_sText)
    {
        ASSERT_TRUE(m_install.WriteFile("override/" + a_sFile, a_sText));
    }
    // The ground under creatures of the area becomes the table's row 0.
    void Ground(const char* a_pTable)
    {
        auto l_pTable = std::make_unique<C2DA>(CResRef(a_pTable));
        ASSERT_EQ(l_pTable->Load2DArray(), 1) << a_pTable;
        g_pRules->GetTwoDimArrays()->m_pSURFACEMAT = std::move(l_pTable);
    }

    // A creature in the array and the area, at (10, 10, 0) facing +x, with the body model.
    CQDCCreature* MakeCreature(uint32_t a_oid = kCreature, uint16_t a_nAppearance = kHuman, bool a_bModel = true)
    {
        CQDCCreature* l_pCreature = Make<CQDCCreature>(a_oid);
        l_pCreature->m_nAppearanceType = a_nAppearance;
        l_pCreature->SetArea(Area());
        l_pCreature->SetPosition(10.0f, 10.0f, 0.0f);
        l_pCreature->SetOrientation(1.0f, 0.0f, 0.0f);
        if (a_bModel) {
            EXPECT_EQ(l_pCreature->LoadModel(CResRef("pr_body"), CQDCObject::kWholeModel, 0), 1);
        }
        return l_pCreature;
    }

    // The sounds played since the test began, by name.
    std::vector<std::string> PlayedNames() const
    {
        std::vector<std::string> l_aNames;
        for (const CQDCPlayedSound& r_sound : GetPlayedClientSounds()) {
            l_aNames.emplace_back(r_sound.m_cName.GetResRefStr().CStr());
        }
        return l_aNames;
    }

    TempInstall m_install;
    std::unique_ptr<CTavResMan> m_pResMan;
    std::unique_ptr<CQDRules> m_pRules;
    std::unique_ptr<CTlkTable> m_pTalk;
    ScriptedRand m_rand;
    int32_t m_nLiveObjects = 0;
};

}  // namespace qdv::test
