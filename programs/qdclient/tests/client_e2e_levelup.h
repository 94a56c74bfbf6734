// The level-up walk both the fighter's and the wizard's end-to-end cases take: the player asks
// for the level-up once the server's updates of the entering creature have come, takes the class
// the server allows and the skill and feat screens' recommendations; at the end the summary's OK,
// pressed twice, must bring exactly one answer, an acceptance.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "client_e2e_fixture.h"
#include "clientchargen/panelchargenfeats.h"
#include "clientchargen/panelchargenskills.h"
#include "clientchargen/panelchargensteps.h"
#include "clientchargen/panellevelup.h"
#include "clienthud/qdlevelup.h"

namespace qdv::test::client_e2e {

class LevelUpEndToEnd : public ClientEndToEnd {
protected:
    // The level-up screen open now.
    template <class T>
    T* Current()
    {
        CQDLevelUp* l_pLevelUp = App().GetLevelUp();
        return l_pLevelUp != nullptr ? dynamic_cast<T*>(l_pLevelUp->GetCurrentScreen()) : nullptr;
    }

    void ChooseClassSkillsAndFeats(uint8_t a_nClass)
    {
        // What the server says of the creature as it enters has come before the player asks, so
        // the request must be the difference the level-up itself made.
        Play([] { return false; }, 1500);
        ASSERT_TRUE(Message().SendLevelUpRequest());
        ASSERT_TRUE(Play([&] { return Current<CPanelCharGenClass>() != nullptr; }))
            << "the server named no classes; received " << ReceivedKeys();
        CPanelCharGenClass* l_pClass = Current<CPanelCharGenClass>();
        ASSERT_EQ(l_pClass->m_list.GetSelection(), l_pClass->FindEntry(a_nClass))
            << "the server allows class " << int(a_nClass);
        l_pClass->OnOk();
        CPanelCharGenSkills* l_pSkills = Current<CPanelCharGenSkills>();
        ASSERT_NE(l_pSkills, nullptr);
        l_pSkills->OnRecommend();
        l_pSkills->OnOk();
        if (CPanelCharGenFeats* l_pFeats = Current<CPanelCharGenFeats>()) {
            l_pFeats->OnRecommend();
            l_pFeats->OnOk();
        }
    }

    void ConfirmTheSummaryTwice()
    {
        CQDLevelUp* l_pLevelUp = App().GetLevelUp();
        ASSERT_NE(l_pLevelUp, nullptr);
        ASSERT_NE(l_pLevelUp->m_pSummary, nullptr) << "the chain did not end in the summary";
        l_pLevelUp->m_pSummary->OnOk();
        l_pLevelUp->m_pSummary->OnOk();

        ASSERT_TRUE(Play([&] { return App().GetLevelUp() == nullptr; }))
            << "the server never answered the level-up; received " << ReceivedKeys();
        EXPECT_TRUE(HasReceived(29, 1)) << "the server refused the level-up; received " << ReceivedKeys() << "\n"
                                        << ServerLog();
        EXPECT_FALSE(HasReceived(29, 2)) << "a refusal came as well";
        int l_nAnswers = 0;
        for (const CQDPlaybackRecord& r_message : Received()) {
            l_nAnswers += r_message.m_aBytes.size() >= 3 && r_message.m_aBytes[1] == 29 &&
                          (r_message.m_aBytes[2] == 1 || r_message.m_aBytes[2] == 2);
        }
        EXPECT_EQ(l_nAnswers, 1) << "the second OK sent nothing more";
    }
};

}  // namespace qdv::test::client_e2e
