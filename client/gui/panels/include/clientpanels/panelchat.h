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

#include <vector>

#include "clientgui/chatwindow.h"
#include "guitoolkit/guibutton.h"
#include "guitoolkit/guiscrolledit.h"
#include "guitoolkit/panel.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CPanelChatPrompt;
struct CQDChatLine;

class CPanelChat : public CPanel {
public:
    // A window that never got a height from its text stands this tall.
    static constexpr int32_t kDefaultHeight = 100;
    // The wait of the window's line update after a font change.
    static constexpr uint32_t kFontUpdateMicroseconds = 1000000;

    CPanelChat(const char* a_pEditTag, const char* a_pBarModel, int32_t a_nX, int32_t a_nY);

    // A copy of the line; with an attachment the line carries its picture and value.
    void AddLine(const CTavString& a_sText, int32_t a_bAttachment, uint32_t a_nKind, int32_t a_nValue,
                 const CResRef& a_cResRef);
    void DropOldestLines(uint32_t a_nCount);
    uint32_t GetLineCount() const { return static_cast<uint32_t>(m_lines.GetLines().size()); }
    // Every line again from the history (after a font change or a split).
    void RefillLines(CQDChatLine* const* a_ppLines, uint32_t a_nCount);

    // The tallest the window may grow, in pixels; a window taller than that shrinks to it.
    void SetMaxHeight(int32_t a_nPixels);
    int32_t GetMaxHeight() const { return m_nMaxHeight; }
    float GetHeight() override { return static_cast<float>(m_nHeight) * 0.01f; }
    // Moves the window's bottom to y (GUI units), never below the screen's bottom.
    void MoveToY(float a_fY);
    float GetY() const { return m_fY; }

    // Whether the window shows the whole chat alone (the main window before a split).
    int32_t IsCombined() const { return m_bCombined; }
    // The split form: the window takes the edit tag and bar of its half of the screen, and shows
    // the talk-like lines of the split layout.
    void Split(const char* a_pEditTag, const char* a_pBarModel);
    void OpenIfClosed();
    void SetFont(const char* a_pFont) { m_cFont = CResRef(a_pFont); }
    // The next line update waits this long and the window goes back on the update list.
    void RestartUpdates(uint32_t a_nMicroseconds);

    void Reposition() override;
    // The layout's edit field of the window's form takes the lines.
    void OnModelLoaded() override;

    // What the window shows: the lines in a scrolling edit field. Each chat line may break into
    // several lines of text there; m_aTextLines keeps how many, oldest first.
    CGuiScrollEdit m_edit;
    std::vector<int32_t> m_aTextLines;
    // Every line with its kind and value, oldest first (what the window's filters read).
    CGuiChatWindow m_lines;
    CTavString m_sEditTag;
    CResRef m_cBarModel;
    int32_t m_nX;
    int32_t m_nY;
    float m_fY;
    int32_t m_nMaxHeight = 1000000;
    int32_t m_nHeight = kDefaultHeight;
    int32_t m_bCombined = 1;
    CResRef m_cFont;
    uint32_t m_nUpdateTimer = 0;
    CPanelChatPrompt* m_pPrompt = nullptr;
    CPanelChat* m_pPartner = nullptr;

    // ---- chat filter ----
    // Line type bits: a window shows a line when the line's type meets its mask. The filter menu
    // switches six of them.
    static constexpr uint32_t kTypeTalk = 0x1;
    static constexpr uint32_t kTypeShout = 0x4;
    static constexpr uint32_t kTypeServer = 0x20;
    static constexpr uint32_t kTypeParty = 0x40;
    static constexpr uint32_t kTypeCombat = 0x80;
    static constexpr uint32_t kTypeGameMaster = 0x400;
    // The masks of the layouts: combined, the main window shows all; split, the main window the
    // talk-like lines and the right window server, combat and other feedback.
    static constexpr uint32_t kMaskAll = 0xFFFFFFFF;
    static constexpr uint32_t kMaskSplitMain = 0x74F;
    static constexpr uint32_t kMaskSplitRight = 0xB0;
    // The right window of the pair is the one made with this edit tag.
    static constexpr const char* kRightEditTag = "EDIT_CHAT_RIGHT";

    void SetTypeBits(uint32_t a_nBits) { m_nTypeMask |= a_nBits; }
    void ClearTypeBits(uint32_t a_nBits) { m_nTypeMask &= ~a_nBits; }
    uint32_t GetTypeMask() const { return m_nTypeMask; }
    int32_t IsRightWindow() const { return m_bRightWindow; }
    // The main window of the pair (this one, or its partner when this is the right window).
    CPanelChat* GetMainWindow();
    // The pair's layouts, asked of either window: they act on the main window, and the right
    // window follows (opened with its split mask, or closed). Both masks start over.
    void Split();
    void Combine();
    // The drag bar's right press: the chat filter menu for this window.
    void OnBarRightPress();

    // The bar hung at the layout's "DragBar" node (only where the layout has one).
    CGuiButton m_dragBar;
    uint32_t m_nTypeMask;
    int32_t m_bRightWindow;
    // ---- end chat filter ----
};

class CPanelChatPrompt : public CPanel {
public:
    CPanelChatPrompt();

    void OpenIfClosed();
    // Opens the prompt with the text and gives it the keyboard focus.
    void Start(const CTavString& a_sText);
    const CTavString& GetText() const { return m_sText; }
    // The font of the prompt's three text fields.
    void SetFont(const char* a_pFont) { m_cFont = CResRef(a_pFont); }

    CPanelChat* m_pTarget = nullptr;
    CTavString m_sText;
    CResRef m_cFont;

    // ---- quick-bar chat text ----
    // Chat modes: 0 shout, 1 whisper, 2 talk (the prompt's first), 3 party, 4 the game masters'
    // channel; other values shout.
    static constexpr int32_t kModeTalk = 2;
    // Sends one line as if the player typed it, on the mode's channel; an empty line sends
    // nothing. The chat commands are not read yet: every line goes whole.
    static void ProcessLine(const CTavString& a_sText, int32_t a_nMode);
    // ---- end quick-bar chat text ----
};
