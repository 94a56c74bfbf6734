// The quick-chat menu from a GFF written here: hotkeys (typed letters upper-cased), categories and
// actions, the sound id sent (one of several by the C run-time draw), lines the talk table lacks,
// a missing resource, a hostile nesting depth, line clicks, the HUD's hiding and the teardown's
// rebuild of the menu.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "clienthud/qdquickchat.h"
#include "lumarin/lumstring.h"
#include "guitoolkit/guiman.h"
#include "hudfixture.h"
#include "platform/crtrand.h"
#include "tavbase/resgff.h"
#include "testsupport/recordingmessage.h"
#include "testsupport/tlkwriter.h"

namespace hud_test {
namespace {

// A node as the test writes it: hotkey, text reference, sounds, children; a category is written
// with a "CategoryList" even when it has no children.
struct Node {
    char hotkey;
    uint32_t text;
    std::vector<uint16_t> sounds;
    std::vector<Node> children;
    bool category = false;
};

void WriteNode(CResGFF& r_gff, const CResGFFStructRef& a_struct, const Node& a_node)
{
    r_gff.WriteFieldCHAR(&a_struct, static_cast<int8_t>(a_node.hotkey), "Hotkey");
    r_gff.WriteFieldDWORD(&a_struct, a_node.text, "Text");
    CResGFFListRef l_list;
    if (a_node.category || !a_node.children.empty()) {
        r_gff.AddList(&l_list, &a_struct, "CategoryList");
        for (const Node& r_child : a_node.children) {
            CResGFFStructRef l_child;
            r_gff.AddListElement(&l_child, &l_list, 0);
            WriteNode(r_gff, l_child, r_child);
        }
        return;
    }
    r_gff.AddList(&l_list, &a_struct, "ActionList");
    for (uint16_t l_nSound : a_node.sounds) {
        CResGFFStructRef l_action;
        r_gff.AddListElement(&l_action, &l_list, 0);
        r_gff.WriteFieldWORD(&l_action, l_nSound, "SoundID");
    }
}

std::vector<uint8_t> MenuBytes(const Node& a_root)
{
    CResGFF l_gff;
    CResGFFStructRef l_root;
    l_gff.CreateGFFFile(&l_root, CTavString("GFF "), CTavString("V3.2"));
    WriteNode(l_gff, l_root, a_root);
    std::vector<uint8_t> l_bytes;
    l_gff.SaveToBuffer(l_bytes);
    return l_bytes;
}

// 'A' attack (one sound), 'B' banter (a category with 'C' cheer, three sounds), 'D' a
// category whose only phrase ('F') the talk table lacks, 'E' a phrase whose text it lacks.
Node FixtureMenu()
{
    Node l_root{0, 0xFFFFFFFFu, {}, {}, true};
    l_root.children.push_back({'A', 1, {7}, {}});
    Node l_banter{'B', 2, {}, {}, true};
    l_banter.children.push_back({'C', 3, {10, 11, 12}, {}});
    l_root.children.push_back(l_banter);
    Node l_dull{'D', 4, {}, {}, true};
    l_dull.children.push_back({'F', 999, {6}, {}});
    l_root.children.push_back(l_dull);
    l_root.children.push_back({'E', 999, {5}, {}});
    return l_root;
}

class QuickChatTest : public HudTest {
public:
    QuickChatTest() : m_message(&App())
    {
        qdv::test::TlkWriter l_tlk;
        for (const char* l_pText : {"Zero", "Attack", "Banter", "Cheer", "Dull"}) {
            l_tlk.AddText(l_pText);
        }
        EXPECT_TRUE(m_install.WriteFile("dialog.tlk", l_tlk.Build()));
        m_pTalk = std::make_unique<CTlkTable>();
        EXPECT_EQ(m_pTalk->OpenMainTable("HD0:dialog"), 1);
        In().m_pClientMessage = &m_message;
        m_pMenu = std::make_unique<CQDQuickChat>();
        Load(FixtureMenu());
        qdv::CrtSrand(7);
    }
    ~QuickChatTest() override
    {
        if (In().m_pQuickChatMenu == m_pMenu.get()) {
            In().m_pQuickChatMenu = nullptr;
        }
        m_pMenu.reset();
        In().m_pClientMessage = nullptr;
        m_pTalk.reset();
        g_pTlkTable = nullptr;
    }

    void Load(const Node& a_root)
    {
        const std::vector<uint8_t> l_bytes = MenuBytes(a_root);
        CResGFF l_gff;
        ASSERT_EQ(l_gff.LoadFromMemory(l_bytes.data(), static_cast<uint32_t>(l_bytes.size())), 1);
        ASSERT_EQ(m_pMenu->ReadMenu(l_gff), 1);
    }
    std::vector<std::string> Hotkeys() const
    {
        std::vector<std::string> l_keys;
        StringGob* l_pPrefix = m_pMenu->GetPanel()->m_list.m_prefix.m_text.GetString();
        for (int32_t i = 0; i < l_pPrefix->GetLineCount(); ++i) {
            l_keys.emplace_back(l_pPrefix->GetLineText(i));
        }
        return l_keys;
    }
    // The sound ids of the quick chats sent since the last call.
    std::vector<uint16_t> TakeSent()
    {
        std::vector<uint16_t> l_sounds;
        for (const qdv::test::RecordedMessage& r_message : m_message.Sent(22, 0)) {
            qdv::test::RecordedMessageReader l_reader(r_message);
            l_sounds.push_back(l_reader.ReadWord(16));
        }
        m_message.Clear();
        return l_sounds;
    }

    std::unique_ptr<CTlkTable> m_pTalk;
    qdv::test::RecordingClientMessage m_message;
    std::unique_ptr<CQDQuickChat> m_pMenu;
};

TEST_F(QuickChatTest, ALowerCaseLetterChoosesTheUpperCaseHotkey)
{
    In().m_pQuickChatMenu = m_pMenu.get();
    m_pMenu->Open();
    ASSERT_TRUE(m_pMenu->IsOpen());
    // The phrase without a talk-table text is not listed.
    EXPECT_EQ(Hotkeys(), (std::vector<std::string>{"A", "B", "D"}));
    EXPECT_EQ(GetGuiMan()->GetFocus(), m_pMenu->GetPanel());
    EXPECT_TRUE(m_pMenu->GetPanel()->IsOpen());

    EXPECT_EQ(App().QuickChatKey('a'), 1);
    EXPECT_EQ(TakeSent(), std::vector<uint16_t>{7});
    EXPECT_FALSE(m_pMenu->IsOpen());
    EXPECT_FALSE(m_pMenu->GetPanel()->IsOpen());
    // The unlisted phrase still answers its key.
    m_pMenu->Open();
    EXPECT_EQ(App().QuickChatKey('e'), 1);
    EXPECT_EQ(TakeSent(), std::vector<uint16_t>{5});
    // A closed menu takes no key.
    EXPECT_EQ(App().QuickChatKey('a'), 0);
    EXPECT_TRUE(TakeSent().empty());
}

TEST_F(QuickChatTest, AnActionSendsEachOfItsSoundsOverManyUsesAndASingleSoundAlways)
{
    std::set<uint16_t> l_seen;
    for (int i = 0; i < 60; ++i) {
        m_pMenu->Open();
        ASSERT_EQ(m_pMenu->OnKey('B'), 1);
        EXPECT_EQ(Hotkeys(), std::vector<std::string>{"C"});
        ASSERT_EQ(m_pMenu->OnKey('C'), 1);
        const std::vector<uint16_t> l_sent = TakeSent();
        ASSERT_EQ(l_sent.size(), 1u);
        l_seen.insert(l_sent[0]);
    }
    EXPECT_EQ(l_seen, (std::set<uint16_t>{10, 11, 12}));
    for (int i = 0; i < 20; ++i) {
        m_pMenu->Open();
        m_pMenu->OnKey('A');
        EXPECT_EQ(TakeSent(), std::vector<uint16_t>{7});
    }
}

TEST_F(QuickChatTest, ACategoryWithoutLinesOpensAndTheNextKeyClosesTheMenu)
{
    m_pMenu->Open();
    EXPECT_EQ(m_pMenu->OnKey('D'), 1);
    EXPECT_TRUE(m_pMenu->IsOpen());
    EXPECT_TRUE(Hotkeys().empty());
    EXPECT_EQ(m_pMenu->OnKey('Z'), 1) << "a key no line has closes the menu";
    EXPECT_FALSE(m_pMenu->IsOpen());
    EXPECT_FALSE(m_pMenu->GetPanel()->IsOpen());
    EXPECT_TRUE(TakeSent().empty());
}

TEST_F(QuickChatTest, AMissingResourceGivesAnEmptyMenuThatAnyKeyCloses)
{
    CQDQuickChat l_empty;
    EXPECT_TRUE(l_empty.GetRoot().m_aChildren.empty());
    l_empty.Open();
    EXPECT_TRUE(l_empty.IsOpen());
    EXPECT_EQ(l_empty.GetPanel()->m_list.GetLineCount(), 0);
    EXPECT_EQ(l_empty.OnKey('A'), 1);
    EXPECT_FALSE(l_empty.IsOpen());
    EXPECT_TRUE(TakeSent().empty());
}

TEST_F(QuickChatTest, TheMenuOpensOnlyForAPlayersCreature)
{
    App().SetPlayerCreatureId(0x7f000000);
    m_pMenu->Open();
    EXPECT_FALSE(m_pMenu->IsOpen());
}

TEST_F(QuickChatTest, LineClicksChooseByIndexAndANegativeIndexOnlyCloses)
{
    m_pMenu->Open();
    CGuiKeyedTextList& r_list = m_pMenu->GetPanel()->m_list;
    // A press on a phrase is the list's: the manager maps the text to it, inside the menu's panel.
    EXPECT_EQ(r_list.m_text.GetString()->GetUserData(), &r_list);
    EXPECT_TRUE(r_list.IsWithin(m_pMenu->GetPanel()));
    // The line's key is the choice's index among all children: 'D' is the third child.
    EXPECT_EQ(r_list.m_aKeys, (std::vector<int32_t>{0, 1, 2}));
    r_list.m_clicked(r_list.GetKey(1));
    EXPECT_EQ(Hotkeys(), std::vector<std::string>{"C"});
    r_list.m_clicked(r_list.GetKey(0));
    EXPECT_EQ(TakeSent().size(), 1u);
    EXPECT_FALSE(m_pMenu->IsOpen());
    m_pMenu->Open();
    m_pMenu->OnLineClicked(-1);
    EXPECT_FALSE(m_pMenu->IsOpen());
    EXPECT_TRUE(TakeSent().empty());
}

TEST_F(QuickChatTest, NestingBeyondTheDepthLimitIsNotRead)
{
    Node l_root{0, 0xFFFFFFFFu, {}, {}, true};
    Node* l_pDeepest = &l_root;
    for (int i = 0; i < CQDQuickChat::kMaxDepth + 4; ++i) {
        l_pDeepest->children.push_back({'A', 1, {}, {}, true});
        l_pDeepest = &l_pDeepest->children.back();
    }
    l_pDeepest->sounds = {3};
    l_pDeepest->category = false;
    Load(l_root);
    int32_t l_nLevels = 0;
    for (const CQDQuickChatNode* l_pNode = &m_pMenu->GetRoot(); !l_pNode->m_aChildren.empty();
         l_pNode = l_pNode->m_aChildren[0].get()) {
        ++l_nLevels;
    }
    EXPECT_EQ(l_nLevels, CQDQuickChat::kMaxDepth);
}

TEST_F(QuickChatTest, HideAllHidesTheOpenMenuAndShowAllGivesItTheFocusAgain)
{
    In().m_pQuickChatMenu = m_pMenu.get();
    m_pMenu->Open();
    Hud().HideAll();
    EXPECT_NE(GetGuiMan()->GetFocus(), m_pMenu->GetPanel());
    EXPECT_TRUE(m_pMenu->IsOpen());
    Hud().ShowAll();
    EXPECT_EQ(GetGuiMan()->GetFocus(), m_pMenu->GetPanel());
    EXPECT_EQ(m_pMenu->OnKey('A'), 1);
    EXPECT_EQ(TakeSent(), std::vector<uint16_t>{7});
    // A closed menu stays closed through both; the next typed key takes its focus away.
    Hud().HideAll();
    Hud().ShowAll();
    EXPECT_FALSE(m_pMenu->IsOpen());
    EXPECT_FALSE(m_pMenu->GetPanel()->IsOpen());
    EXPECT_EQ(App().QuickChatKey('a'), 0);
    EXPECT_NE(GetGuiMan()->GetFocus(), m_pMenu->GetPanel());
}

TEST_F(QuickChatTest, TheHudsTeardownMakesTheMenuAgain)
{
    In().m_pQuickChatMenu = m_pMenu.release();
    ASSERT_FALSE(App().GetQuickChat()->GetRoot().m_aChildren.empty());
    ASSERT_EQ(Hud().Build(), 1);
    Hud().Teardown();
    ASSERT_NE(App().GetQuickChat(), nullptr);
    EXPECT_TRUE(App().GetQuickChat()->GetRoot().m_aChildren.empty()) << "read again from the (missing) resource";
    delete In().m_pQuickChatMenu;
    In().m_pQuickChatMenu = nullptr;
}

}  // namespace
}  // namespace hud_test
