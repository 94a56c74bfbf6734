/*
 * Runs the quick chat menu, a tree of nodes that the constructor reads from a GFF resource. Open
 * shows the root; a key (OnKey) or a click (OnLineClicked) picks a child, and Choose either goes
 * one level down or closes the menu and sends one of the child's sound ids. m_pCurrent points into
 * the tree under m_root and is null while no node is shown. Keyboard text mode, GUI focus and the
 * panel belong together, so Hide and Show switch all three.
 */
#include "clienthud/qdquickchat.h"

#include <algorithm>

#include "clientapp/clientprogram.h"
#include "clientapp/qdclientapp.h"
#include "clienthud/qdguiingame.h"
#include "clientprotocol/qdcmessage.h"
#include "guitoolkit/guiman.h"
#include "lumarin/gob.h"
#include "platform/crtrand.h"
#include "platform/windowpump.h"
#include "tavbase/resgff.h"
#include "tavbase/resref.h"
#include "tavbase/tlktable.h"
#include "tavinput/tavinput.h"

namespace qdquickchat_cpp {

// The panel sits this far above the chat, and its "size" pose follows the text height.
constexpr float kAboveChat = 0.69f;
constexpr float kHeightMargin = 0.58f;
constexpr float kMinHeight = 0.001f;
constexpr float kSizePerUnit = 3.3333335f;
// The main chat window's anchor: the quick bar, the prompt and the window's own height.
constexpr uint32_t kChatAnchor = 0x13;

// Keyboard text mode: typed characters come as window messages (to the panel), not as game keys.
void SetKeyboardTextMode(bool a_bOn)
{
    if (CTavInput* l_pInput = GetClientProgram().m_pInput.get()) {
        if (a_bOn) {
            l_pInput->ReleaseKeyboard();
        } else {
            l_pInput->AcquireKeyboard();
        }
    }
    qdv::window::SetTextInputOpen(a_bOn);
}

}  // namespace qdquickchat_cpp

// If the resource does not load, the root stays without children: Open then shows an empty list
// and the first key closes it.
CQDQuickChat::CQDQuickChat() : m_pPanel(std::make_unique<CPanelQuickChat>())
{
    m_pPanel->m_list.SetClickCallback(this, &CQDQuickChat::OnLineClicked);
    CResGFF l_gff(kResourceType, "GFF ", CResRef("QUICKCHAT"));
    if (l_gff.m_bLoaded != 0) {
        ReadMenu(l_gff);
    }
}

CQDQuickChat::~CQDQuickChat()
{
    m_pCurrent = nullptr;
    qdquickchat_cpp::SetKeyboardTextMode(false);
    if (CGuiMan* l_pGui = GetGuiMan()) {
        // The GUI manager was given the raw panel pointer as its focus, so it has to let go before
        // the panel is destroyed below.
        l_pGui->ClearFocus(m_pPanel.get());
    }
    m_pPanel.reset();
}

int CQDQuickChat::ReadMenu(CResGFF& a_gff)
{
    // Points into the tree that the next line replaces, so it is cleared first.
    m_pCurrent = nullptr;
    m_root = CQDQuickChatNode();
    CResGFFStructRef l_top;
    if (a_gff.GetTopLevelStruct(&l_top) == 0) {
        return 0;
    }
    // One set serves the whole read, so a struct reachable from two branches is kept only under
    // the branch read first.
    std::set<uint32_t> l_visited;
    ReadNode(a_gff, l_top, m_root, 0, l_visited);
    return 1;
}

bool CQDQuickChat::ReadNode(CResGFF& a_gff, const CResGFFStructRef& a_struct, CQDQuickChatNode& r_node,
                            int32_t a_nDepth, std::set<uint32_t>& r_visited)
{
    // A struct met again would make the tree a cycle; a deep chain would exhaust the stack.
    if (a_nDepth > kMaxDepth || !r_visited.insert(a_struct.m_nIndex).second) {
        return false;
    }
    int32_t l_bFound = 0;
    r_node.m_nHotkey = a_gff.ReadFieldCHAR(&a_struct, "Hotkey", &l_bFound, 0);
    r_node.m_nTextStrRef = a_gff.ReadFieldDWORD(&a_struct, "Text", &l_bFound, 0xFFFFFFFFu);
    CResGFFListRef l_list;
    if (a_gff.GetList(&l_list, &a_struct, "CategoryList") != 0) {
        const uint32_t l_nCount =
            std::min<uint32_t>(a_gff.GetListCount(&l_list), static_cast<uint32_t>(CQDQuickChatNode::kMaxChildren));
        for (uint32_t i = 0; i < l_nCount; ++i) {
            CResGFFStructRef l_child;
            if (a_gff.GetListElement(&l_child, &l_list, i) == 0) {
                continue;
            }
            auto l_pChild = std::make_unique<CQDQuickChatNode>();
            if (ReadNode(a_gff, l_child, *l_pChild, a_nDepth + 1, r_visited)) {
                r_node.m_aChildren.push_back(std::move(l_pChild));
            }
        }
        // A struct with a CategoryList is a branch even when that list is empty; its ActionList is
        // not read.
        return true;
    }
    if (a_gff.GetList(&l_list, &a_struct, "ActionList") != 0) {
        const uint32_t l_nCount =
            std::min<uint32_t>(a_gff.GetListCount(&l_list), static_cast<uint32_t>(CQDQuickChatNode::kMaxSounds));
        for (uint32_t i = 0; i < l_nCount; ++i) {
            CResGFFStructRef l_action;
            if (a_gff.GetListElement(&l_action, &l_list, i) == 0) {
                continue;
            }
            int32_t l_bSound = 0;
            const uint16_t l_nSound = a_gff.ReadFieldWORD(&l_action, "SoundID", &l_bSound, 0);
            // Without this test an action that lacks the field would add the fallback id 0 as a
            // sound.
            if (l_bSound != 0) {
                r_node.m_aSoundIds.push_back(l_nSound);
            }
        }
    }
    return true;
}

void CQDQuickChat::Open()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp == nullptr || l_pApp->GetPlayerCreature() == nullptr) {
        return;
    }
    qdquickchat_cpp::SetKeyboardTextMode(true);
    l_pApp->DropHeldKeys();
    if (CGuiMan* l_pGui = GetGuiMan()) {
        l_pGui->SetFocus(m_pPanel.get());
    }
    // Open also ends a hidden state; otherwise a later Show would resume the panel a second time.
    if (m_bHidden != 0) {
        m_bHidden = 0;
        m_pPanel->Resume();
    }
    m_pCurrent = &m_root;
    ShowNode(m_root);
    m_pPanel->Open();
}

void CQDQuickChat::ShowNode(const CQDQuickChatNode& a_node)
{
    using namespace qdquickchat_cpp;
    CGuiKeyedTextList& r_list = m_pPanel->m_list;
    for (size_t i = 0; i < a_node.m_aChildren.size(); ++i) {
        const CQDQuickChatNode& r_child = *a_node.m_aChildren[i];
        CTlkFetchResult l_result;
        // A line the talk table lacks is not listed; its hotkey still works.
        if (g_pTlkTable == nullptr || g_pTlkTable->Fetch(r_child.m_nTextStrRef, l_result) == 0) {
            continue;
        }
        const char l_aHotkey[2] = {static_cast<char>(r_child.m_nHotkey), '\0'};
        // The entry carries the child's index, not its row. With children 0, 1 and 2 and no text
        // for 1, the second row carries 2, which OnLineClicked can use directly on m_aChildren.
        r_list.AddEntry(CTavString(l_aHotkey), l_result.m_sText, static_cast<int32_t>(i));
    }
    m_pPanel->Relayout();
    // A text height of 1.18 gives 1.18 - 0.58 = 0.6, so the panel stands 0.6 + 0.69 = 1.29 above
    // the anchor and the size fraction is 0.6 * 3.3333335 = 2. A text no taller than the margin
    // gives 0.001 instead of zero or a negative height.
    const float l_fHeight = std::max(m_pPanel->GetTextHeight() - kHeightMargin, kMinHeight);
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDGuiInGame* l_pHud = l_pApp != nullptr ? l_pApp->GetGuiInGame() : nullptr;
    const Vector l_vAnchor = l_pHud != nullptr ? l_pHud->GetChatAnchor(kChatAnchor) : Vector{0.0f, 0.0f, -1.0f};
    if (Gob* l_pModel = m_pPanel->GetModel()) {
        l_pModel->SetPosition(l_vAnchor.x, l_vAnchor.y + l_fHeight + kAboveChat, l_vAnchor.z);
    }
    m_pPanel->SetAnimationFraction("size", l_fHeight * kSizePerUnit);
}

void CQDQuickChat::CloseMenu()
{
    qdquickchat_cpp::SetKeyboardTextMode(false);
    m_pPanel->Close(0);
    m_pCurrent = nullptr;
}

int CQDQuickChat::Choose(CQDQuickChatNode& a_child)
{
    // ShowNode only appends, so the lines of the old level go first.
    m_pPanel->m_list.Clear();
    if (!a_child.m_aChildren.empty()) {
        ShowNode(a_child);
        m_pCurrent = &a_child;
        return 1;
    }
    // CloseMenu resets m_pCurrent but leaves the tree alone, so a_child can still be read after
    // it.
    CloseMenu();
    if (!a_child.m_aSoundIds.empty()) {
        const size_t l_nCount = a_child.m_aSoundIds.size();
        // With 3 ids a draw of 7 picks 7 % 3 = 1; a single id takes no draw.
        const size_t l_nPick = l_nCount == 1 ? 0 : static_cast<size_t>(qdv::CrtRand()) % l_nCount;
        CQDClientApp* l_pApp = GetQDClientApp();
        if (CQDCMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr) {
            l_pMessage->SendQuickChat(a_child.m_aSoundIds[l_nPick]);
        }
    }
    return 1;
}

// Returns 1 when a shown node used the key, also for a key that matches nothing and so closes the
// menu, and 0 when no node was shown.
int CQDQuickChat::OnKey(int32_t a_nCharacter)
{
    if (m_pCurrent == nullptr) {
        // A menu that a click on no line left open without a node: the key ends it, keyboard
        // text mode included, so that the game's keys come back.
        qdquickchat_cpp::SetKeyboardTextMode(false);
        if (CGuiMan* l_pGui = GetGuiMan()) {
            l_pGui->ClearFocus(m_pPanel.get());
        }
        m_pPanel->Close(0);
        return 0;
    }
    for (const std::unique_ptr<CQDQuickChatNode>& r_child : m_pCurrent->m_aChildren) {
        // Both sides are compared as bytes, so a hotkey held as -23 matches character 233 (0xE9).
        // The range test is needed before the cast, or 0x141 would be cut to 0x41 and pass for
        // 'A'. Where two children share a hotkey, the first one wins.
        if (a_nCharacter >= 0 && a_nCharacter <= 0xFF &&
            static_cast<uint8_t>(r_child->m_nHotkey) == static_cast<uint8_t>(a_nCharacter)) {
            return Choose(*r_child);
        }
    }
    m_pPanel->m_list.Clear();
    CloseMenu();
    return 1;
}

void CQDQuickChat::OnLineClicked(int32_t a_nIndex)
{
    if (m_pCurrent == nullptr) {
        return;
    }
    m_pPanel->m_list.Clear();
    if (a_nIndex >= 0 && static_cast<size_t>(a_nIndex) < m_pCurrent->m_aChildren.size()) {
        Choose(*m_pCurrent->m_aChildren[a_nIndex]);
        return;
    }
    m_pCurrent = nullptr;
}

// m_pCurrent is kept, so Show comes back to the same level; a closed or already hidden menu is
// left alone.
void CQDQuickChat::Hide()
{
    if (m_pCurrent == nullptr || m_bHidden != 0) {
        return;
    }
    qdquickchat_cpp::SetKeyboardTextMode(false);
    if (CGuiMan* l_pGui = GetGuiMan()) {
        l_pGui->ClearFocus(m_pPanel.get());
    }
    m_pPanel->Suspend();
    m_bHidden = 1;
}

void CQDQuickChat::Show()
{
    if (m_bHidden == 0) {
        return;
    }
    m_bHidden = 0;
    m_pPanel->Resume();
    qdquickchat_cpp::SetKeyboardTextMode(true);
    if (CGuiMan* l_pGui = GetGuiMan()) {
        l_pGui->SetFocus(m_pPanel.get());
    }
}

void CQDQuickChat::SetFont(const char* a_pFont)
{
    m_pPanel->SetFont(a_pFont);
}
