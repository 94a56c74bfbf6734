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
    // The split form: the window takes the edit tag and bar of its half of the screen.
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
