// The skill, feat and level-up screens on a character of the demo installation's rules: a fighter
// (class 4: Discipline 3 and Taunt 6 class skills, Heal 4 usable, Concentration 1, Disable Trap 2
// and Hide 5 open to all classes, Animal Empathy 0 not) unless a test says otherwise. Tables the
// test writes into "override/" replace the rules' before the start.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "chargenfixture.h"
#include "guitoolkit/guiman.h"

namespace chargen_test {

class LevelUpScreenTest : public CharGenTest {
protected:
    static constexpr uint8_t kFighter = 4;
    static constexpr uint16_t kAnimalEmpathy = 0;
    static constexpr uint16_t kDisableTrap = 2;
    static constexpr uint16_t kDiscipline = 3;
    static constexpr uint16_t kHeal = 4;
    static constexpr uint16_t kHide = 5;
    static constexpr uint16_t kTaunt = 18;

    void SetUp() override
    {
        CharGenTest::SetUp();
        for (const auto& [r_sName, r_sText] : m_overrides) {
            WriteTable(r_sName, r_sText);
        }
        Start();
        OpenMain();
        m_oid = Main().m_oidCreature;
        MakeClass(kFighter, 1);
    }
    // Tables a test needs, (name, text) in the order written; fixtures add theirs when made.
    std::vector<std::pair<std::string, std::string>> m_overrides;
    void WriteTable(const std::string& a_sName, const std::string& a_sText)
    {
        ASSERT_TRUE(m_install.WriteFile("override/" + a_sName + ".2da", a_sText));
    }
    // One class in slot 0 at the level, which takes the next level.
    void MakeClass(uint8_t a_nClass, uint8_t a_nLevel)
    {
        CQDCCreatureStatsFull& r_stats = Stats();
        r_stats.m_nNumClasses = 1;
        r_stats.SetClass(0, a_nClass);
        r_stats.SetClassLevel(0, a_nLevel);
        r_stats.m_nLevelUpClass = 0;
    }
    CPanel* TopPanel() const { return GetGuiMan() != nullptr ? GetGuiMan()->GetTopPanel() : nullptr; }
    template <class T>
    T* TopAs() const
    {
        return dynamic_cast<T*>(TopPanel());
    }

    uint32_t m_oid = 0;
};

}  // namespace chargen_test
