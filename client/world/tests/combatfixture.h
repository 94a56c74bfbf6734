// Creatures that fight on a small world of their own: the client world set-up with rules whose
// tables the test writes (appearance, base items field by field, the sound tables and the blood
// rows of "visualeffects"), creatures whose recording model knows one length for every animation,
// items in their hands, a scripted draw sequence in place of rand(), and effect models written as
// text into the installation's root, where the engine finds them.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "clientapp/clientsound.h"
#include "clientapp/qdclientoptions.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcitem.h"
#include "clientworldfixture.h"
#include "gamerules/qdbaseitem.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "lumarin/gob.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/maxtree.h"
#include "lumarin/texture.h"
#include "platform/crtrand.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "tavbase/twoda.h"
#include "testsupport/tempinstall.h"
#include "visualeffectfixture.h"

namespace qdv::test::combat {

// Base items of the fixture.
constexpr uint32_t kSword = 1;  // three parts, always slashes, prefers 1.5
constexpr uint32_t kSpear = 2;  // one part, prefers 3.0
constexpr uint32_t kThrowingAxe = 31;
constexpr uint32_t kShortbow = 8;
constexpr uint32_t kShield = 14;
constexpr uint32_t kChest = 16;
constexpr uint32_t kGlove = 70;  // an unarmed weapon: the appearance's distance counts
constexpr int kBaseItems = 80;
// Appearance rows: 0 a red-blooded humanoid (model P, preferring 1.0), 1 a yellow-blooded beast
// with a 0.5 hit distance, 2 bloodless, 3 white (stone) blood, 4 green blood, 5 a low target, 6 a
// half-orc.
constexpr uint16_t kHumanoid = 0;
constexpr uint16_t kBeast = 1;
constexpr uint16_t kBloodless = 2;
constexpr uint16_t kStone = 3;
constexpr uint16_t kGreen = 4;
constexpr uint16_t kLow = 5;
constexpr uint16_t kHalfOrc = 6;

// A recording model that knows every animation as one length, in milliseconds.
class TimedModel : public RecordingModel {
public:
    float GetAnimationLength(uint16_t /*a_nAnimation*/) override { return m_fLength; }
    float m_fLength = 1000.0f;
};

// Draws in place of rand(): the scripted ones first, then the built-in sequence.
class ScriptedDraws : public CrtRandSource {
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

class CombatTest : public ClientWorldTest {
protected:
    static constexpr uint32_t kAttacker = 0x80000200u;
    static constexpr uint32_t kTarget = 0x80000201u;

    CombatTest()
    {
        m_pBase->LoadAliases("qdv.ini");
        m_pBase->m_pDebug->OpenLogFiles("test", 100000000);
        SetLumErrorLogPath(m_install.Path("LM_ERROR.LOG"));
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 26);
        g_pTavResMan = m_pResMan.get();
        EXPECT_TRUE(m_install.MakeDir("override"));
        m_pResMan->AddResourceDirectory("OVERRIDE:");
        In().m_pOptions = new CQDClientOptions();
        In().m_pOptions->m_nViolenceLevel = 2;
        m_pRules = std::make_unique<CQDRules>();
        g_pRules = m_pRules.get();
        m_pRules->m_pBaseItemArray = BaseItems();
        SetTable(&CQDTwoDimArrays::m_pAppearance,
                 "   Label  modeltype  weaponscale  PREFATCKDIST  hitdist  targetheight  bloodcolr  creperspace  "
                 "SoundAppType  HELMET_SCALE_M  HELMET_SCALE_F  ABORTONPARRY\n"
                 "0 Humanoid P 2.0 1.0 **** H R 0.4 0 1.1 0.9 0\n"
                 "1 Beast S **** 2.0 0.5 H Y 1.0 1 **** **** 0\n"
                 "2 Ghost S **** 1.0 **** H N 0.4 0 **** **** 0\n"
                 "3 Golem S **** 1.0 **** H W 0.4 2 **** **** 0\n"
                 "4 Slime S **** 1.0 **** H G 0.4 0 **** **** 0\n"
                 "5 Rat S **** 1.0 **** L R 0.4 0 **** **** 0\n"
                 "6 HalfOrc P 1.0 1.0 **** H R 0.4 0 1.2 1.3 0\n");
        m_nLiveObjects = Gob::CountLive();
        SetCrtRandSource(&m_draws);
        ClearPlayedClientSounds();
    }
    ~CombatTest() override
    {
        SetCrtRandSource(nullptr);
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

    static std::unique_ptr<CQDBaseItemArray> BaseItems()
    {
        auto l_pItems = std::make_unique<CQDBaseItemArray>();
        l_pItems->m_nNumBaseItems = kBaseItems;
        l_pItems->m_pBaseItems = std::make_unique<CQDBaseItem[]>(kBaseItems);
        auto l_set = [&l_pItems](uint32_t a_nId, uint8_t a_nModelType, const char* a_pClass,
                                 float a_fDistance) -> CQDBaseItem& {
            CQDBaseItem& r_item = l_pItems->m_pBaseItems[a_nId];
            r_item.m_nModelType = a_nModelType;
            std::snprintf(r_item.m_ItemClass, sizeof(r_item.m_ItemClass), "%s", a_pClass);
            r_item.m_fPreferredAttackDist = a_fDistance;
            r_item.m_nAnimSlashL = 100;
            r_item.m_nAnimSlashR = 100;
            return r_item;
        };
        l_set(kSword, 2, "wswss", 1.5f).m_nWeaponType = 3;
        l_set(kSpear, 0, "wplss", 3.0f).m_nWeaponType = 1;
        l_set(kThrowingAxe, 0, "wthax", 1.0f);
        l_set(kShortbow, 0, "wbwsh", 1.0f);
        l_set(kShield, 0, "ashsw", 1.0f);
        l_set(kChest, 3, "armor", 1.0f);
        l_set(kGlove, 0, "itglove", 9.0f);
        return l_pItems;
    }

    void SetTable(std::unique_ptr<C2DA> CQDTwoDimArrays::*a_pTable, const std::string& a_sBody)
    {
        const std::string l_sText = "\n\n" + a_sBody;
        auto l_pTable = std::make_unique<C2DA>();
        ASSERT_EQ(l_pTable->Load2DArrayFromText(l_sText.data(), static_cast<uint32_t>(l_sText.size())), 1);
        m_pRules->GetTwoDimArrays()->*a_pTable = std::move(l_pTable);
    }

    // A creature at the position facing +x, standing, with a timed model of a full character.
    CQDCCreature* MakeCreature(uint32_t a_nId, const Vector& a_vAt, uint16_t a_nAppearance = kHumanoid)
    {
        CQDCCreature* l_pCreature = Make<CQDCCreature>(a_nId);
        l_pCreature->m_pModel = std::make_unique<TimedModel>();
        l_pCreature->SetModelType(1);
        l_pCreature->m_vPosition = a_vAt;
        l_pCreature->m_vOrientation = Vector{1.0f, 0.0f, 0.0f};
        l_pCreature->m_nAppearanceType = a_nAppearance;
        return l_pCreature;
    }
    // An item of the base item put into the creature's slot.
    CQDCItem* Equip(CQDCCreature* a_pCreature, uint32_t a_nSlot, uint32_t a_nBaseItem)
    {
        CQDCItem* l_pItem = Make<CQDCItem>(m_nNextItem++, a_nBaseItem);
        a_pCreature->SetItemInSlot(a_nSlot, l_pItem->m_idSelf);
        return l_pItem;
    }
    static TimedModel* ModelOf(CQDCCreature* a_pCreature)
    {
        return static_cast<TimedModel*>(a_pCreature->GetAnimBase());
    }

    // An attack record of the attacker on the target.
    static std::unique_ptr<CQDCAnimCallbackData> Attack(uint8_t a_nResult, uint16_t a_nReaction,
                                                        uint16_t a_nDuration = 900)
    {
        auto l_pData = std::make_unique<CQDCAnimCallbackData>();
        l_pData->m_nKind = CQDCAnimCallbackData::kAttack;
        l_pData->m_oidAttacker = kAttacker;
        l_pData->m_oidTarget = kTarget;
        l_pData->m_nAttackResult = a_nResult;
        l_pData->m_nReactionAnimation = a_nReaction;
        l_pData->m_nDuration = a_nDuration;
        l_pData->m_nReplyDuration = 600;
        l_pData->m_nAttackType = 1;
        return l_pData;
    }
    // The sounds played since the last call, by name.
    std::vector<std::string> TakeSounds()
    {
        std::vector<std::string> l_names;
        for (const CQDCPlayedSound& r_sound : GetPlayedClientSounds()) {
            l_names.push_back(r_sound.m_cName.GetResRefStr().CStr());
        }
        ClearPlayedClientSounds();
        return l_names;
    }

    TempInstall m_install;
    std::unique_ptr<CTavResMan> m_pResMan;
    std::unique_ptr<CQDRules> m_pRules;
    ScriptedDraws m_draws;
    uint32_t m_nNextItem = 0x80000300u;
    int32_t m_nLiveObjects = 0;
};

}  // namespace qdv::test::combat
