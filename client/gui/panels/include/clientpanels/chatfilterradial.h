// CPanelChatFilterMenu (its older name CPanelRadialChatFilterMenu is an alias): the radial menu
// of a chat window's drag bar. Six entries show or hide a kind of chat line in that window; the seventh combines the pair of chat windows or splits it
// (whichever window was pressed, the layout is the main window's).
//
//   entry  icon             line type  caption shown / hidden
//   5      "IR_CMBTINFO"    0x80       1408 / 1407
//   4      "IR_CHAT"        0x1        67575 / 67574
//   3      "IR_DMCHAT"      0x400      67573 / 67572
//   6      "IR_SHOUTS"      0x4        1395 / 1394
//   2      "IR_SERVERMSG"   0x20       1398 / 1397
//   1      "IR_PARTYCHAT"   0x40       1400 / 1399
//   0      "IR_CHATCOMBINE" (combined: splits, 1405) or "IR_CHATSPLIT" (split: combines, 1406)
//
// Life: the drag bar creates the menu with new and hands it to ShowFor; the menu deletes itself
// when it closes (or at once when ShowFor gets no window). It holds the window through the
// window's life record: a window destroyed while the menu is open is never touched, and every
// entry then does nothing.
#pragma once

#include <cstdint>

#include "guitoolkit/panelradialmenu.h"
#include "lumarin/safepointer.h"

class CPanelChat;

class CPanelChatFilterMenu : public CPanelRadialMenu {
public:
    static constexpr int32_t kEntryLayout = 0;
    static constexpr int32_t kTextSplit = 1405;
    static constexpr int32_t kTextCombine = 1406;

    CPanelChatFilterMenu();
    ~CPanelChatFilterMenu() override;

    // Stores the window, sets auto-delete, shows "IR_CHAT" in the centre, fills the seven entries
    // from the window's mask and layout and opens the menu at the mouse.
    void ShowFor(CPanelChat* a_pChat);

    // The older name of ShowFor.
    void OpenForChat(CPanelChat* a_pChat) { ShowFor(a_pChat); }

    // The window while it still exists; null before ShowFor and after the window is gone.
    CPanelChat* GetChat() const;

private:
    void OnShowType(int32_t a_nBits);
    void OnHideType(int32_t a_nBits);
    void OnSplit(int32_t a_nValue);
    void OnCombine(int32_t a_nValue);

    CPanelChat* m_pChat = nullptr;
    SafePointer<CGuiObjectLife> m_chatLife;
};

// The client-world code knew the menu by this name; it is the same class.
using CPanelRadialChatFilterMenu = CPanelChatFilterMenu;
