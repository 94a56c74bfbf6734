// Set-up of the tests of the object update's memory: the running server with a player and its
// creature (InputTest), the rules data set with a small base-item table of every model type, a
// visual-effect table where 50 is a beam, 51 a projectile and everything else plays on the object,
// and helpers that make world objects, capture what a writer wrote and decode it with the
// independent decoder.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gamerules/qdbaseitem.h"
#include "gamerules/qdrules.h"
#include "inputfixture.h"
#include "servermessages/qdslastsent.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdstrigger.h"
#include "tavbase/tavresman.h"
#include "testsupport/rulesfixture.h"
#include "testsupport/updateblockdecoder.h"
#include "visualeffectstable.h"

namespace qdv::test {

class UpdateTest : public InputTest {
public:
    // Base items by model type; 99 is not in the table.
    static constexpr int32_t kSimple = 1;
    static constexpr int32_t kLayered = 2;
    static constexpr int32_t kComposite = 3;
    static constexpr int32_t kArmour = 16;
    static constexpr int32_t kShield = 14;
    static constexpr int32_t kUnknown = 99;
    static constexpr uint16_t kBeam = kBeamVisual;

    explicit UpdateTest(bool a_bMultiplayer = false, CQDSMessage* a_pMessage = nullptr)
        : InputTest(a_bMultiplayer, a_pMessage)
    {
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 30);
        g_pTavResMan = m_pResMan.get();
        EXPECT_TRUE(InstallRulesData(m_server.Install()));
        // Seventeen skills, so that the two skills that lend each other ranks (2 and 15) exist.
        std::string l_sSkills = "2DA V2.0\n\n   Label  Name  Description  Icon  Untrained  KeyAbility  "
                                "ArmorCheckPenalty  AllClassesCanUse  Category  MaxCR  HostileSkill\n";
        for (int i = 0; i < 17; ++i) {
            l_sSkills += std::to_string(i) + "  Skill" + std::to_string(i) + "  " + std::to_string(200 + i) +
                         "  1  ****  1  INT  0  1  1  1  0\n";
        }
        EXPECT_TRUE(m_server.Install().WriteFile("override/skills.2da", l_sSkills));
        EXPECT_TRUE(WriteVisualEffectsTable(m_server.Install()));
        m_pResMan->AddResourceDirectory("OVERRIDE:");
        m_pRules = std::make_unique<CQDRules>();
        g_pRules = m_pRules.get();
        auto l_pItems = std::make_unique<CQDBaseItemArray>();
        l_pItems->m_nNumBaseItems = 20;
        l_pItems->m_pBaseItems = std::make_unique<CQDBaseItem[]>(20);
        for (int i = 0; i < 20; ++i) {
            l_pItems->m_pBaseItems[i].m_nModelType = 0;
        }
        l_pItems->m_pBaseItems[kLayered].m_nModelType = 1;
        l_pItems->m_pBaseItems[kComposite].m_nModelType = 2;
        l_pItems->m_pBaseItems[kArmour].m_nModelType = 3;
        m_pRules->m_pBaseItemArray = std::move(l_pItems);
    }
    ~UpdateTest() override
    {
        m_items.clear();
        m_placed.clear();
        g_pRules = nullptr;
        m_pRules.reset();
        g_pTavResMan = nullptr;
        m_pResMan.reset();
    }

    CQDSItem* NewItem(int32_t a_nBaseItem)
    {
        m_items.push_back(std::make_unique<CQDSItem>());
        m_items.back()->m_nBaseItem = a_nBaseItem;
        return m_items.back().get();
    }
    CQDSItem* Equip(CQDSCreature& r_creature, int a_nSlot, int32_t a_nBaseItem = kSimple)
    {
        CQDSItem* l_pItem = NewItem(a_nBaseItem);
        r_creature.m_pEquippedItems->EquipItem(1u << a_nSlot, l_pItem);
        return l_pItem;
    }
    template <class T>
    T* Place()
    {
        auto l_pObject = std::make_unique<T>();
        T* l_pRaw = l_pObject.get();
        l_pRaw->m_oidArea = Area().m_idSelf;
        l_pRaw->m_vOrientation[0] = 1.0f;
        m_placed.push_back(std::move(l_pObject));
        return l_pRaw;
    }
    CQDSCreature* NewCreature()
    {
        m_placed.push_back(std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 1));
        auto* l_pCreature = static_cast<CQDSCreature*>(m_placed.back().get());
        l_pCreature->AddToArea(m_pArea.get(), 12.0f, 10.0f, 0.0f, 0);
        return l_pCreature;
    }

    // What the writer wrote into a message of its own, ready for the decoder.
    WireDecoder Written(const std::function<void(CQDSMessage&)>& a_write)
    {
        CQDSMessage& r_message = m_server.Message();
        r_message.CreateWriteMessage(64, kPlayer);
        a_write(r_message);
        uint8_t* l_pBytes = nullptr;
        uint32_t l_nSize = 0;
        std::vector<uint8_t> l_message;
        if (r_message.GetWriteMessage(&l_pBytes, &l_nSize) != 0) {
            l_message.assign(l_pBytes, l_pBytes + l_nSize);
        }
        return WireDecoder(std::move(l_message));
    }

    std::unique_ptr<CTavResMan> m_pResMan;
    std::unique_ptr<CQDRules> m_pRules;
    std::vector<std::unique_ptr<CQDSItem>> m_items;
    std::vector<std::unique_ptr<CQDSObject>> m_placed;
};

}  // namespace qdv::test
