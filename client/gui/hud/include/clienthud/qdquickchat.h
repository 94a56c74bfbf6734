// CQDQuickChat: the quick-chat menu: a tree of voice-chat phrases read from the game resource
// "QUICKCHAT" (GFF, resource type 2037, file type "GFF "). A key opens the menu; each line shows a
// hotkey letter and a phrase; a category opens its own lines and an action sends one of its sound
// ids to the server (QuickChat 22/0), which plays it for everybody near the player.
//
// "QUICKCHAT" (game data and haks, so outside input), one node per struct, the top struct the root:
//   "Hotkey"        CHAR     the choice's key
//   "Text"          DWORD    talk-table reference of the line
//   "CategoryList"  List     child nodes; when present "ActionList" is not read
//   "ActionList"    List     structs whose "SoundID" (WORD) is one sound id each
// Reading stops at kMaxDepth levels, refuses a struct reached twice, and keeps at most 65535
// children and 255 sound ids a node.
//
// The client application owns one menu; it rebuilds it whenever the in-game HUD is torn down.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "clienthud/panelquickchat.h"

class CResGFF;
struct CResGFFStructRef;

struct CQDQuickChatNode {
    static constexpr size_t kMaxChildren = 0xFFFF;
    static constexpr size_t kMaxSounds = 0xFF;

    int8_t m_nHotkey = 0;
    uint32_t m_nTextStrRef = 0xFFFFFFFFu;
    std::vector<std::unique_ptr<CQDQuickChatNode>> m_aChildren;
    std::vector<uint16_t> m_aSoundIds;
};

class CQDQuickChat {
public:
    static constexpr uint16_t kResourceType = 2037;
    static constexpr int32_t kMaxDepth = 16;

    // Builds the panel and reads "QUICKCHAT"; a missing resource leaves an empty root.
    CQDQuickChat();
    // Leaves keyboard text mode, drops the panel's focus and destroys the panel.
    ~CQDQuickChat();
    CQDQuickChat(const CQDQuickChat&) = delete;
    CQDQuickChat& operator=(const CQDQuickChat&) = delete;

    // Replaces the tree with the one of a loaded GFF; 1 when its top struct was read.
    int ReadMenu(CResGFF& a_gff);
    // Only while the player's creature exists: text mode, held keys dropped, focus, the root shown.
    void Open();
    // The character (letters upper-cased by the caller): 1 when the menu took it.
    int OnKey(int32_t a_nCharacter);
    // The line with that index chosen by a click; a negative index only closes the menu.
    void OnLineClicked(int32_t a_nIndex);
    // The HUD hides an open menu with its panels and shows it again with them.
    void Hide();
    void Show();
    void SetFont(const char* a_pFont);

    bool IsOpen() const { return m_pCurrent != nullptr; }
    const CQDQuickChatNode& GetRoot() const { return m_root; }
    CPanelQuickChat* GetPanel() const { return m_pPanel.get(); }

private:
    bool ReadNode(CResGFF& a_gff, const CResGFFStructRef& a_struct, CQDQuickChatNode& r_node, int32_t a_nDepth,
                  std::set<uint32_t>& r_visited);
    void ShowNode(const CQDQuickChatNode& a_node);
    int Choose(CQDQuickChatNode& a_child);
    void CloseMenu();

    CQDQuickChatNode m_root;
    CQDQuickChatNode* m_pCurrent = nullptr;
    std::unique_ptr<CPanelQuickChat> m_pPanel;
    int32_t m_bHidden = 0;
};
