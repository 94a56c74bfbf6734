// The level-up record's shape follows the creature's level, and quick-bar buttons are read by
// their type and refused when they name what does not exist.
#include <functional>
#include <vector>

#include "handlerfixture.h"
#include "servermessages/qdslastsent.h"

namespace qdv::test {
namespace {

class LevelRequests : public HandlerTest {
protected:
    // A level-up record with nothing chosen, with or without the ability byte.
    static std::vector<uint8_t> LevelUp(bool a_bAbility)
    {
        return Request(QD_MAJOR_LEVEL_UP, 0, [=](CQDSMessage& r_message) {
            r_message.WriteByte(4);
            if (a_bAbility) {
                r_message.WriteByte(0);
            }
            r_message.WriteByte(6);
            r_message.WriteDword(0);
            r_message.WriteWord(0);
            r_message.WriteByte(0);
            for (int i = 0; i < 20; ++i) {
                r_message.WriteByte(0);
            }
            r_message.WriteInt(0);
            r_message.WriteString(CTavString(""));
            r_message.WriteInt(0);
            r_message.WriteString(CTavString(""));
        });
    }
    static std::vector<uint8_t> Button(uint8_t a_nButton, uint8_t a_nType,
                                       const std::function<void(CQDSMessage&)>& a_fields = nullptr)
    {
        return Request(QD_MAJOR_GUI_QUICKBAR, 2, [=](CQDSMessage& r_message) {
            r_message.WriteByte(a_nButton);
            r_message.WriteByte(a_nType);
            if (a_fields) {
                a_fields(r_message);
            }
        });
    }
};

TEST_F(LevelRequests, TheAbilityByteIsReadOnlyBeforeEveryFourthLevel)
{
    CQDSCreature* l_pAnn = MakeCreature(kAnn);
    struct Case {
        uint8_t level;
        bool ability;
        int result;
    };
    for (const Case& l_case : {Case{6, false, 1}, Case{6, true, 0}, Case{7, true, 1}, Case{7, false, 0}}) {
        SCOPED_TRACE(::testing::Message() << "level " << int(l_case.level) << " ability " << l_case.ability);
        l_pAnn->m_pStats->m_nNumClasses = 1;
        l_pAnn->m_pStats->m_aClasses[0].m_nLevel = l_case.level;
        m_message.sent.clear();
        EXPECT_EQ(Send(kAnn, LevelUp(l_case.ability)), l_case.result);
        // A record read whole is judged by the rules and answered; a misshapen one is not.
        EXPECT_EQ(m_message.Count(QD_MAJOR_LEVEL_UP), l_case.result == 1 ? 1u : 0u);
    }
    EXPECT_EQ(l_pAnn->m_pStats->m_aClasses[0].m_nLevel, 7);

    // A record judged marks the client's copy of the first class entry changed; a misshapen one
    // does not.
    auto* l_pSent = new CQDSLastSentObject();
    l_pSent->m_nObjectId = l_pAnn->m_idSelf;
    l_pSent->m_aClassLevels[0] = 7;
    Player(kAnn)->m_lstLastUpdateObjects.AddTail(l_pSent);
    EXPECT_EQ(Send(kAnn, LevelUp(false)), 0);
    EXPECT_EQ(l_pSent->m_aClassLevels[0], 7);
    EXPECT_EQ(Send(kAnn, LevelUp(true)), 1);
    EXPECT_EQ(l_pSent->m_aClassLevels[0], 8);
    // The copy still holds the level before the one just taken in the first class: raised by one
    // it would equal the new level, and the class lists would never be sent again.
    l_pAnn->m_pStats->m_aClasses[0].m_nLevel = 8;
    l_pSent->m_aClassLevels[0] = 7;
    EXPECT_EQ(Send(kAnn, LevelUp(false)), 1);
    EXPECT_NE(l_pSent->m_aClassLevels[0], 8);

    EXPECT_EQ(Send(kAnn, Request(QD_MAJOR_LEVEL_UP, 4)), 0);
    EXPECT_EQ(Send(kAnn, Request(QD_MAJOR_LEVEL_UP, 3)), 0);
}

TEST_F(LevelRequests, QuickBarButtonsByType)
{
    CQDSCreature* l_pAnn = MakeCreature(kAnn);
    l_pAnn->CreateQuickBar();
    EXPECT_EQ(Send(kAnn, Button(4, 3, [](CQDSMessage& r_message) { r_message.WriteInt(77); })), 1);
    ASSERT_NE(l_pAnn->GetQuickBarButton(4), nullptr);
    EXPECT_EQ(l_pAnn->GetQuickBarButton(4)->m_nType, 3);
    EXPECT_EQ(l_pAnn->GetQuickBarButton(4)->m_nParameter, 77);
    // Button 36 is beyond the bar: read and accepted, nothing stored.
    EXPECT_EQ(Send(kAnn, Button(36, 3, [](CQDSMessage& r_message) { r_message.WriteInt(5); })), 1);
    EXPECT_EQ(l_pAnn->GetQuickBarButton(36), nullptr);

    struct Case {
        const char* name;
        std::vector<uint8_t> message;
        int result;
    };
    const Case l_cases[] = {
        {"SpellBeyondTheTable", Button(5, 2, [](CQDSMessage& r_message) {
             r_message.WriteByte(1);
             r_message.WriteDword(0x7FFFFFF0u);
             r_message.WriteByte(0);
             r_message.WriteByte(0);
         }), 0},
        {"Type44SpellBeyondTheTable", Button(5, 44, [](CQDSMessage& r_message) {
             r_message.WriteDword(0x7FFFFFF0u);
             r_message.WriteByte(0);
         }), 0},
        {"TypeWithoutButton", Button(5, 26), 0},
        {"TypeAboveTheLast", Button(5, 49), 0},
        {"ValueCutShort", Button(5, 3), 0},
        {"ItemCutShort", Button(5, 1, [](CQDSMessage& r_message) { r_message.WriteObjectId(1); }), 0},
        {"ButtonByteOnly", Request(QD_MAJOR_GUI_QUICKBAR, 2, [](CQDSMessage& r_message) { r_message.WriteByte(5); }),
         0},
        {"OtherMinor", Request(QD_MAJOR_GUI_QUICKBAR, 1), 0},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.name);
        EXPECT_EQ(Send(kAnn, l_case.message), l_case.result);
        EXPECT_EQ(l_pAnn->GetQuickBarButton(5)->m_nType, 0);
    }
}

}  // namespace
}  // namespace qdv::test
