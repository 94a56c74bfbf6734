// The control table: fixed controls, and the actions with the player's keys or the defaults.
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <map>
#include <string>

#include "clientapp/clientprogram.h"
#include "clientfixture.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "tavbase/twoda.h"
#include "tavinput/tavinput.h"
#include "tavinput/tavinputinternal.h"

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

// The shipped key map, as a newcomer meets it: the panels on the letters players of the genre
// expect, every default on a key of its own that no fixed control (Escape, Return, the function
// keys, the digits) already has.
class DefaultKeys : public KeymapTest {
protected:
    void SetUp() override
    {
        KeymapTest::SetUp();
        std::ifstream l_in(std::string(QDV_SOURCE_DIR) + "/data/rules/keymap.2da", std::ios::binary);
        std::ostringstream l_text;
        l_text << l_in.rdbuf();
        // The text the table's reader takes begins after the file's version line.
        m_sKeymap = l_text.str();
        ASSERT_EQ(m_sKeymap.rfind("2DA V2.0\n", 0), 0u);
        m_sKeymap = m_sKeymap.substr(9);
        Start("", m_sKeymap.c_str());
        Internal().RegisterInputControls();
    }
    // The keyboard scan code the control's key stands for.
    uint32_t ScanCodeOf(const CTavInputControl& a_control)
    {
        return Program().m_pInput->m_pInternal->m_aKeyTable[a_control.m_nKeyCode & 0xFF];
    }
    std::string m_sKeymap;
};

TEST_F(DefaultKeys, ThePanelsOpenOnTheLettersANewcomerTries)
{
    // Inventory, journal, character sheet, map, spell book, rest by their actions; the keyboard's
    // scan codes of I, J, C, M, B and R.
    const std::map<int32_t, uint32_t> l_expected = {{63, 23}, {65, 36}, {66, 46}, {68, 50}, {67, 48}, {107, 19}};
    std::map<int32_t, uint32_t> l_seen;
    for (const CTavInputControl& l_control : Program().m_pInput->GetControls()) {
        if (l_expected.count(l_control.m_nId) != 0 && l_control.m_nDevice == 0) {
            l_seen[l_control.m_nId] = ScanCodeOf(l_control);
        }
    }
    EXPECT_EQ(l_seen, l_expected);
    // Escape is the fixed control that opens the options (and closes the top panel first).
    bool l_bEscape = false;
    for (const CTavInputControl& l_control : Program().m_pInput->GetControls()) {
        l_bEscape = l_bEscape || (l_control.m_nId == 18 && l_control.m_nDevice == 0 && ScanCodeOf(l_control) == 1);
    }
    EXPECT_TRUE(l_bEscape);
}

TEST_F(DefaultKeys, EveryDefaultHasAKeyOfItsOwn)
{
    std::set<uint32_t> l_fixed;
    std::map<uint32_t, int32_t> l_actions;
    size_t l_nActions = 0;
    for (const CTavInputControl& l_control : Program().m_pInput->GetControls()) {
        if (l_control.m_nDevice != 0) {
            continue;
        }
        const bool l_bAction = std::strncmp(l_control.m_sName.CStr(), "Action", 6) == 0;
        if (!l_bAction) {
            l_fixed.insert(static_cast<uint32_t>(l_control.m_nKeyCode));
            continue;
        }
        ++l_nActions;
        const auto [l_at, l_bNew] = l_actions.emplace(static_cast<uint32_t>(l_control.m_nKeyCode), l_control.m_nId);
        EXPECT_TRUE(l_bNew) << "actions " << l_at->second << " and " << l_control.m_nId << " share a key";
        EXPECT_EQ(l_fixed.count(static_cast<uint32_t>(l_control.m_nKeyCode)), 0u)
            << "action " << l_control.m_nId << " is on a fixed key";
    }
    // Every action that does something has a key: 71 actions less the 13 that do nothing and the
    // four Control-digit groups the fixed table binds.
    EXPECT_EQ(l_nActions, 71u - 13u - 4u);
}

}  // namespace
}  // namespace qdv::test
