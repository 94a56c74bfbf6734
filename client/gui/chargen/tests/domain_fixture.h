// The class screens (domains, school, spells, familiar) on the character being built, with the
// rules tables of classscreentables.h in the installation.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chargenfixture.h"
#include "clientchargen/panelchargendomain.h"
#include "clientchargen/panelchargenfamiliar.h"
#include "clientchargen/panelchargenspells.h"
#include "guitoolkit/guiman.h"
#include "tavbase/tlktable.h"
#include "testsupport/classscreentables.h"

namespace chargen_test {

class ClassScreenTest : public CharGenTest {
protected:
    static constexpr uint8_t kBard = 1;
    static constexpr uint8_t kCleric = 2;
    static constexpr uint8_t kDruid = 3;
    static constexpr uint8_t kFighter = 4;
    static constexpr uint8_t kSorcerer = 9;
    static constexpr uint8_t kWizard = 10;

    void SetUp() override
    {
        CharGenTest::SetUp();
        for (const auto& r_table : qdv::test::ClassScreenTables()) {
            ASSERT_TRUE(m_install.WriteFile("override/" + r_table.first, r_table.second)) << r_table.first;
        }
        Start();
        OpenMain();
        m_oid = Main().m_oidCreature;
    }
    // A human of one class at the level (the slot being levelled is 0), the casting scores given.
    void MakeCharacter(uint8_t a_nClass, uint8_t a_nLevel, uint8_t a_nIntelligence = 10, uint8_t a_nCharisma = 10)
    {
        CQDCCreatureStatsFull& r_stats = Stats();
        r_stats.m_nRace = 6;
        r_stats.m_nNumClasses = 1;
        r_stats.m_nLevelUpClass = 0;
        r_stats.SetClass(0, a_nClass);
        r_stats.SetClassLevel(0, a_nLevel);
        r_stats.SetINTBase(a_nIntelligence);
        r_stats.SetCHABase(a_nCharisma);
        r_stats.SetSchool(0, 0);
        r_stats.UpdateMemorizedSlotCounts();
    }
    std::vector<int32_t> Known(uint8_t a_nLevel)
    {
        std::vector<int32_t> l_spells;
        for (uint16_t i = 0; i < Stats().GetNumKnownSpells(0, a_nLevel); ++i) {
            l_spells.push_back(Stats().GetKnownSpell(0, a_nLevel, static_cast<uint8_t>(i)));
        }
        return l_spells;
    }
    static std::vector<int32_t> Values(const CGuiScrollList& a_list)
    {
        std::vector<int32_t> l_values;
        for (int32_t i = 0; i < a_list.GetItemCount(); ++i) {
            l_values.push_back(a_list.GetValue(i));
        }
        return l_values;
    }
    static std::string Text(uint32_t a_nStrRef) { return g_pTlkTable->FetchText(a_nStrRef).CStr(); }
    // The panel on top of the GUI manager's stack, as the type asked for (null when it is another).
    template <class T>
    T* TopPanel() const
    {
        CGuiMan* l_pGui = GetGuiMan();
        return l_pGui != nullptr ? dynamic_cast<T*>(l_pGui->GetTopPanel()) : nullptr;
    }

    uint32_t m_oid = 0;
};

}  // namespace chargen_test
