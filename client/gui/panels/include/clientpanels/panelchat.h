// CPanelChat and CPanelChatPrompt: the HUD's two chat windows ("PNL_CHAT") and the one-line chat
// entry under them ("PNL_CHAT_PROMPT"). The HUD keeps the chat history and hands every line to
// both windows; each window keeps its own copy and its own count, which the HUD trims when the
// history drops its oldest lines.
//
// A window stands in one of two forms: the combined form spans the screen (edit tag
// "EDIT_CHAT_MAIN" with the bar "BUT_CHAT_BAR720") and shows every line alone; in the split form
// (multiplayer) the main window takes the left half ("EDIT_CHAT_LEFT", "BUT_CHAT_BAR360") and the
// right window opens beside it.
#pragma once

#include <cstdint>

#include <memory>
#include <vector>

#include "clientgui/chatwindow.h"
#include "guitoolkit/guibutton.h"
#include "guitoolkit/guidragbutton.h"
#include "guitoolkit/guidropdownlist.h"
#include "guitoolkit/guieditbox.h"
#include "guitoolkit/guiscrolledit.h"
#include "guitoolkit/guiviewport.h"
#include "guitoolkit/panel.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CPanelChatPrompt;
struct CQDChatLine;

// The small portrait button beside a chat line that came with its sender's portrait: its tooltip
// shows the sender's party status, a click starts a tell to the sender. The window owns it and
// deletes it when its lines go.
class CGuiChatPortraitButton : public CGuiButton {
public:
    CGuiChatPortraitButton(uint32_t a_nSenderId, int32_t a_nFirstLine);

    void ShowTooltip() override;
    void OnPortraitClicked();

    uint32_t m_nSenderId;
    // The index of the message's first line in the log when it was added.
    int32_t m_nFirstLine;
    int32_t m_nZero = 0;
};

class CPanelChat : public CPanel {
public:
    // The wait of the window's line update after a font change.
    static constexpr uint32_t kFontUpdateMicroseconds = 1000000;
    // Bit 0x100 of a log line's flag word marks the last line of a message.
    static constexpr uint16_t kLastLineOfMessage = 0x100;
    // The extra spacing of a message's last line, in pixels.
    static constexpr float kSpacingPortrait = 3.0f;
    static constexpr float kSpacingPlain = 1.0f;
    // The log's line spacing value, which every log line takes.
    static constexpr float kLogLineSpacing = 0.3f;
    static constexpr float kNoMaximumTop = 1000000.0f;

    CPanelChat(const char* a_pEditTag, const char* a_pBarModel, int32_t a_nX, int32_t a_nY);
    ~CPanelChat() override;

    // The line, when its type meets the window's mask: wrapped into the log, its last line marked
    // with the message flag and spacing (3 with a portrait, else 1), the message counted. A message
    // with a portrait takes at least two lines and gets a portrait button of its sender.
    void AddLine(const CTavString& a_sText, int32_t a_bHasPortrait, uint32_t a_nType, int32_t a_nSenderId,
                 const CResRef& a_cPortrait);
    // The n oldest messages go with their lines; stops when the log is empty. A log scrolled away
    // from its end keeps showing the same text.
    void RemoveOldestMessages(uint32_t a_nCount);
    void DropOldestLines(uint32_t a_nCount) { RemoveOldestMessages(a_nCount); }
    // Messages (not lines) in the log.
    uint32_t GetMessageCount() const { return m_nMessageCount; }
    uint32_t GetLineCount() const { return m_nMessageCount; }
    // The log's text lines.
    int32_t GetLogLineCount() const;
    // Sets the mask and fills the log anew from the history; the number of lines.
    int32_t Rebuild(uint32_t a_nMask, CQDChatLine* const* a_ppHistory, uint32_t a_nCount);
    // Every line again from the history with the current mask (after a font change).
    void RefillLines(CQDChatLine* const* a_ppLines, uint32_t a_nCount) { Rebuild(m_nTypeMask, a_ppLines, a_nCount); }

    // The highest top the HUD last allowed, in pixels (SetMaximumTop).
    int32_t GetMaxHeight() const { return m_nMaximumTopPixels; }
    // How far the window's top stands above the text area's top: what the HUD stacks the chat by,
    // and what a restored window takes again.
    float GetHeight() override { return m_fY - m_fTextAreaTop; }
    // Moves the window's top to y (GUI units), never below the screen's bottom, and lays the log
    // out for it.
    void MoveToY(float a_fY);
    // The log's text and scroll bar reach down to the text area for the window's top: "text1" at
    // 0.14 and "scrollmax" at 0.22 above the text area's top. A log at its end stays at its end.
    void LayoutLog();
    // The viewport clips the log's text to the log's "bottom" and "top" nodes.
    void Refresh() override;
    float GetY() const { return m_fY; }

    // ---- Top edge limits (GUI units) ----
    // The y of the bottom bar the chat stands on; the minimum top lies 0.11 above it.
    void SetTextAreaTop(float a_fTop) { m_fTextAreaTop = a_fTop; }
    float GetTextAreaTop() const { return m_fTextAreaTop; }
    float GetMinimumTop() const { return m_fTextAreaTop + 0.11f; }
    // The smaller of the screen height and the maximum top the HUD set.
    float GetMaximumTop() const;
    void SetMaximumTop(int32_t a_nPixels);
    void ClampTop(float a_fTop);
    // The bar's drag constraint: the proposed top clamped (the minimum wins over a lower maximum);
    // the window keeps its x. Answers the y taken.
    float OnBarDrag(float a_fProposedY);
    // The bar's move filter: the window moves itself to the top OnBarDrag takes, so the bar's own
    // step is none.
    void OnBarMoved(Vector* a_pDelta, Vector* a_pPosition);
    // Press and release of the bar: whether the window now counts as collapsed; an expanded window
    // remembers its height.
    void OnBarPress();
    // A click without a drag collapses the window to its minimum or restores its height.
    void OnBarClick();
    float GetTop() const { return m_fY; }
    float GetRememberedHeight() const { return m_fRememberedHeight; }
    void SetRememberedHeight(float a_fHeight) { m_fRememberedHeight = a_fHeight; }
    int32_t IsCollapsed() const { return m_bCollapsed; }

    // Whether the window shows the whole chat alone (the main window before a split).
    int32_t IsCombined() const { return m_bCombined; }
    // The split form's tags: the window takes the edit tag and bar of its half of the screen, and
    // a window with its model loads them at once. The lines follow with Split().
    void Split(const char* a_pEditTag, const char* a_pBarModel);
    // The log model of the edit tag on "EditBox" with its scroll bar, the bar model on "DragBar",
    // the log laid out and the viewport over it (once the panel has its model).
    void LoadFormModels();
    void OpenIfClosed();
    void SetFont(const char* a_pFont) { m_cFont = CResRef(a_pFont); }
    // The next line update waits this long and the window goes back on the update list.
    void RestartUpdates(uint32_t a_nMicroseconds);

    void Reposition() override;
    // The layout's edit field of the window's form takes the lines.
    void OnModelLoaded() override;

    void SetPrimary(CPanelChat* a_pWindow)
    {
        m_pPrimary = a_pWindow;
        m_pPartner = nullptr;
    }
    void SetPartner(CPanelChat* a_pWindow)
    {
        m_pPartner = a_pWindow;
        m_pPrimary = nullptr;
    }
    void SetPrompt(CPanelChatPrompt* a_pPrompt) { m_pPrompt = a_pPrompt; }

    // What the window shows: the lines in a scrolling edit field.
    CGuiScrollEdit m_edit;
    // Text lines of every message in the log, oldest first.
    std::vector<int32_t> m_aTextLines;
    // Every message in the log with its type and sender, oldest first (what the HUD reads back).
    CGuiChatWindow m_lines;
    // The portrait buttons of the log's messages; they go with their lines.
    std::vector<std::unique_ptr<CGuiChatPortraitButton>> m_aPortraits;
    CTavString m_sEditTag;
    CResRef m_cBarModel;
    int32_t m_nX;
    int32_t m_nY;
    float m_fY;
    int32_t m_nMaximumTopPixels = 100000000;
    int32_t m_bCombined = 1;
    CResRef m_cFont;
    uint32_t m_nUpdateTimer = 0;
    CPanelChatPrompt* m_pPrompt = nullptr;
    // Set on the main window: the second window. The in-game GUI links the second window back to the
    // main one through its partner too; GetMainWindow takes m_pPrimary first, then that link.
    CPanelChat* m_pPartner = nullptr;
    CPanelChat* m_pPrimary = nullptr;
    uint32_t m_nMessageCount = 0;
    int32_t m_bOpened = 0;
    int32_t m_bCollapsed = 0;
    float m_fMaximumTop = kNoMaximumTop;
    float m_fTextAreaTop = 0.0f;
    float m_fRememberedHeight = 1.0f;

    // ---- chat filter ----
    // Line type bits: a window shows a line when the line's type meets its mask. The filter menu
    // switches the six with icons; 0x10, 0x100 and 0x200 are named but no sender sets them.
    static constexpr uint32_t kTypeTalk = 0x1;
    static constexpr uint32_t kTypeTell = 0x2;
    static constexpr uint32_t kTypeShout = 0x4;
    static constexpr uint32_t kTypeWhisper = 0x8;
    static constexpr uint32_t kTypeReserved10 = 0x10;
    static constexpr uint32_t kTypeServer = 0x20;
    static constexpr uint32_t kTypeParty = 0x40;
    static constexpr uint32_t kTypeCombat = 0x80;
    static constexpr uint32_t kTypeReserved100 = 0x100;
    static constexpr uint32_t kTypeReserved200 = 0x200;
    static constexpr uint32_t kTypeGameMaster = 0x400;
    static constexpr uint32_t kTypeConsole = 0x10000000;
    // The masks of the layouts: combined, the main window shows all; split, the main window the
    // talk-like lines and the second window server, combat and other feedback. Console output is
    // shown only combined.
    static constexpr uint32_t kMaskAll = 0xFFFFFFFF;
    static constexpr uint32_t kMaskSplitMain = 0x74F;
    static constexpr uint32_t kMaskSplitRight = 0xB0;
    // The right window of the pair is the one made with this edit tag.
    static constexpr const char* kRightEditTag = "EDIT_CHAT_RIGHT";

    // Change the mask only: lines already in the log stay until the next rebuild.
    void SetTypeBits(uint32_t a_nBits) { m_nTypeMask |= a_nBits; }
    void ClearTypeBits(uint32_t a_nBits) { m_nTypeMask &= ~a_nBits; }
    uint32_t GetTypeMask() const { return m_nTypeMask; }
    int32_t IsRightWindow() const { return m_bRightWindow; }
    // The main window of the pair (this one, or the one this second window belongs to).
    CPanelChat* GetMainWindow();
    // The pair's layouts, asked of either window: they act on the main window. Split rebuilds the
    // main window with 0x74F and the second with 0xB0 and opens the second; Combine rebuilds the
    // main window with every type and closes the second. A split pair does not split again, a
    // combined pair does not combine again.
    void Split();
    void Combine();
    // The drag bar's right press: the chat filter menu for this window.
    void OnBarRightPress();

    // The bar hung at the layout's "DragBar" node (only where the layout has one); dragging it moves
    // the window's top edge.
    CGuiDragButton m_dragBar;
    CGuiViewport m_viewport{"ViewPort_ChatWindow"};
    uint32_t m_nTypeMask;
    int32_t m_bRightWindow;
    // ---- end chat filter ----

private:
    // The portrait button of a message starting at a_nFirstLine.
    void AddPortraitButton(int32_t a_nFirstLine, int32_t a_nSenderId, const CResRef& a_cPortrait);
    // Lines and messages go; the mask stays.
    void ClearLog();
    // The history the HUD keeps (null without a HUD).
    static void GetHistory(CQDChatLine* const*& r_ppHistory, uint32_t& r_nCount);
};

class CPanelChatPrompt : public CPanel {
public:
    // The talk-table texts of the five chat modes, in mode order, as the mode list shows them.
    static constexpr uint32_t kModeStrRefs[5] = {66751, 66752, 66754, 66755, 66756};
    // The mode list's rows, in pixels.
    static constexpr int32_t kModeRowHeight = 14;

    // The edit line, the mode list and its button; the mode button reads the talk mode's text.
    CPanelChatPrompt();
    ~CPanelChatPrompt() override;

    // The edit line and the mode button hang on the prompt model's node "PNL_CHAT_PROMPT"; the
    // mode list takes its own model.
    void OnModelLoaded() override;
    // The prompt stands at (0, 36) pixels, under the chat windows.
    void Reposition() override;

    void OpenIfClosed();
    void SetMainWindow(CPanelChat* a_pWindow) { m_pTarget = a_pWindow; }
    // Puts the text into the edit line and gives the edit line the keyboard focus.
    void SetText(const CTavString& a_sText);
    // Opens the prompt with the text and gives it the keyboard focus.
    void Start(const CTavString& a_sText);
    CTavString GetText() const { return m_editLine.GetText(); }
    // The font of the prompt's three text fields.
    void SetFont(const char* a_pFont);
    // The mode button's caption: the mode's text followed by ":".
    static CTavString ModeCaption(int32_t a_nMode);

    CPanelChat* m_pTarget = nullptr;
    CResRef m_cFont;
    // What the player types; Enter and Escape end it.
    CGuiEditBox m_editLine;
    // The chat modes; its button (the mode button) shows the current one and opens the list.
    CGuiDropDownList m_modeList;

    // ---- quick-bar chat text ----
    // Chat modes: 0 shout, 1 whisper, 2 talk (the prompt's first), 3 party, 4 the game masters'
    // channel; other values shout.
    static constexpr int32_t kModeShout = 0;
    static constexpr int32_t kModeWhisper = 1;
    static constexpr int32_t kModeTalk = 2;
    static constexpr int32_t kModeParty = 3;
    static constexpr int32_t kModeGameMaster = 4;
    // A typed line: "##" runs the rest as a local console line (also without a server); a slash
    // word is a chat command ("p", "s", "w", "dm", "tk"/"talk", "o", "t"/"tell", "tp"/"tellplayer",
    // "invite", "accept"; "d" for a game master); anything else goes whole on the mode's channel.
    // Command words ignore case, names compare exactly.
    static void ProcessLine(const CTavString& a_sText, int32_t a_nMode);
    // The line whole on the mode's channel and nothing else: texts that did not come from the
    // player's keyboard (the quick bar's chat slots, which a downloaded character carries) never
    // reach the console or the commands.
    static void SendLine(const CTavString& a_sText, int32_t a_nMode);
    // The text before its first line feed, then before its first carriage return.
    static CTavString CutAtLineBreak(const CTavString& a_sText);
    // Enter: the typed line, cut at its first line break, goes through ProcessLine with the mode;
    // the line empties and the edit line drops the focus. Escape (OnEditEscape, the edit line's
    // own Escape; the panel's OnEscape is the top-panel slot) only empties and drops.
    void OnEnter();
    void OnEditEscape();
    // A choice of the mode list (negative: none): the mode and the button's caption; the list's
    // popup closes either way.
    void OnModeSelected(int32_t a_nIndex);
    int32_t m_nMode = kModeTalk;
    // ---- end quick-bar chat text ----
};
