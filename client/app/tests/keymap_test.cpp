// The control table: fixed controls, and the actions with the player's keys or the defaults.
#include <cstring>
#include <map>
#include <string>

#include "clientapp/clientprogram.h"
#include "clientfixture.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "tavbase/twoda.h"
#include "tavinput/tavinput.h"

namespace qdv::test {
namespace {

class KeymapTest : public ClientTest {
protected:
    // Starts the client with the player ini and a "Keymap" table of the given text.
    void Start(const std::string& a_sPlayerIni, const char* a_pKeymap)
    {
        ASSERT_TRUE(WriteIni("qdvplayer.ini", a_sPlayerIni));
        ASSERT_TRUE(StartClient());
        CQDTwoDimArrays* l_pTables = g_pRules->GetTwoDimArrays();
        ASSERT_NE(l_pTables, nullptr);
        l_pTables->m_pKeymap = std::make_unique<C2DA>();
        ASSERT_EQ(l_pTables->m_pKeymap->Load2DArrayFromText(a_pKeymap, static_cast<uint32_t>(std::strlen(a_pKeymap))),
                  1);
    }
    // Key codes of the registered actions by action id.
    std::map<int32_t, int32_t> Actions()
    {
        std::map<int32_t, int32_t> l_actions;
        for (const CTavInputControl& l_control : Program().m_pInput->GetControls()) {
            if (std::strncmp(l_control.m_sName.CStr(), "Action", 6) == 0) {
                EXPECT_EQ(std::string(l_control.m_sName.CStr()), "Action" + std::to_string(l_control.m_nId));
                l_actions[l_control.m_nId] = l_control.m_nKeyCode;
            }
        }
        return l_actions;
    }
};

constexpr const char* kKeymap =
    "\n"
    "         Label  Language0  Language1\n"
    "Action37 A  40  ****\n"
    "Action38 B  41  74\n"
    "Action39 C  553 ****\n"
    "Action40 D  40  ****\n"
    "Action41 E  1024 ****\n";

TEST_F(KeymapTest, FixedControlsComeFirstInTheirOrder)
{
    Start("", kKeymap);
    EXPECT_EQ(Program().m_pInput->GetControls().size(), 38u) << "start-up registers the fixed controls";
    Internal().RegisterInputControls();
    const std::vector<CTavInputControl>& l_controls = Program().m_pInput->GetControls();
    ASSERT_GE(l_controls.size(), 38u);
    EXPECT_STREQ(l_controls[0].m_sName.CStr(), "Left Mouse Button");
    EXPECT_EQ(l_controls[0].m_nDevice, 1);
    EXPECT_STREQ(l_controls[5].m_sName.CStr(), "Mouse Z");
    EXPECT_EQ(l_controls[5].m_nKeyCode, 105);
    EXPECT_EQ(l_controls[5].m_nId, 112);
    EXPECT_STREQ(l_controls[6].m_sName.CStr(), "F1 Key");
    EXPECT_EQ(l_controls[6].m_nKeyCode, 12);
    EXPECT_STREQ(l_controls[33].m_sName.CStr(), "0 Key");
    EXPECT_EQ(l_controls[33].m_nKeyCode, 30);
    EXPECT_STREQ(l_controls[37].m_sName.CStr(), "Ctrl - 4 Key");
    EXPECT_EQ(l_controls[37].m_nKeyCode, 802);
    EXPECT_EQ(l_controls[37].m_nId, 78);
    for (const CTavInputControl& l_control : l_controls) {
        EXPECT_EQ(l_control.m_nClassMask, 1u);
    }
    // Registering again replaces the table.
    const size_t l_nCount = l_controls.size();
    Internal().RegisterInputControls();
    EXPECT_EQ(Program().m_pInput->GetControls().size(), l_nCount);
}

// A display-mode switch makes new input devices: the table is registered on them again.
TEST_F(KeymapTest, ANewDisplayModeKeepsTheControls)
{
    Start("", kKeymap);
    Internal().RegisterInputControls();
    const std::map<int32_t, int32_t> l_before = Actions();
    const size_t l_nCount = Program().m_pInput->GetControls().size();
    ASSERT_GT(l_nCount, 38u);
    SetDisplayMode(800, 600, 32, 0);
    EXPECT_EQ(Program().m_pInput->GetControls().size(), l_nCount);
    EXPECT_EQ(Actions(), l_before);
}

TEST_F(KeymapTest, DefaultsOfLanguage0WhenTheLanguageMapsNothing)
{
    // Language 1 holds only the unmappable key 74: its column is not taken.
    Start("", kKeymap);
    Internal().m_nLanguage = 1;
    Internal().RegisterInputControls();
    // 553 is key 41 with Shift; 40 again is taken already; 1024 is beyond the modifiers.
    EXPECT_EQ(Actions(), (std::map<int32_t, int32_t>{{37, 40}, {38, 41}, {39, 553}}));
}

TEST_F(KeymapTest, TheLanguagesColumnWhenItMapsAKey)
{
    Start("", "\n   Label Language0 Language2\nAction37 A 40 ****\nAction38 B 41 45\n");
    Internal().m_nLanguage = 2;
    Internal().RegisterInputControls();
    EXPECT_EQ(Actions(), (std::map<int32_t, int32_t>{{38, 45}}));
}

TEST_F(KeymapTest, PlayerKeysWinAndAreRefusedWithoutFallingBack)
{
    Start("[Keymapping]\nAction37=50\nAction38=50\nAction39=553\nAction40=316\nAction41=74\n", kKeymap);
    Internal().RegisterInputControls();
    // 38: the same key as 37 goes to the lower action; 39: Shift is refused in the ini and the
    // table's value is not used; 40: modifier index 1 is allowed; 41: 74 is not mappable.
    EXPECT_EQ(Actions(), (std::map<int32_t, int32_t>{{37, 50}, {40, 316}}));
}

}  // namespace
}  // namespace qdv::test
