// CPanelQuickChat: the quick-chat menu's panel ("PNL_QUICKCHAT"): one line per choice, the hotkey
// letter in one column and the phrase in the other. The two columns are a CGuiTwoColumnList, the
// list the conversation panel shows its replies in: the texts fit between the model's nodes
// "repliestext0"/"repliestext1", the hotkeys between "indextext0"/"indextext1".
//
// While the panel exists the process reaches it through g_pQuickChatPanel.
#pragma once

#include <cstdint>
#include <vector>

#include "guitoolkit/guicallback.h"
#include "guitoolkit/guitext.h"
#include "guitoolkit/panel.h"
#include "tavbase/tavstring.h"

class Gob;

class CGuiTwoColumnList {
public:
    struct CLine {
        CTavString m_sIndex;
        CTavString m_sText;
        int32_t m_nData = 0;
    };

    CGuiTwoColumnList();

    // The text column between a_pTextA/a_pTextB, the index column between a_pIndexA/a_pIndexB.
    void FitToModel(Gob* a_pModel, const char* a_pTextA, const char* a_pTextB, const char* a_pIndexA,
                    const char* a_pIndexB);
    // Both columns: the font, vertical alignment, colour entry 0 and entry 1.
    void SetFont(const char* a_pFont);
    void SetStyle(float a_fAlignV, float a_fRed, float a_fGreen, float a_fBlue, float a_fAlpha);
    void Clear();
    void AddLine(const CTavString& a_sIndex, const CTavString& a_sText, int32_t a_nData);
    // The columns show the lines again.
    void Relayout();
    // The height of the text column's lines in GUI units.
    float GetTextHeight() const;
    int32_t GetLineCount() const { return static_cast<int32_t>(m_aLines.size()); }
    const CLine* GetLine(int32_t a_nIndex) const;
    // A click on a shown line: the hook gets the line's data; a line outside the list gives -1.
    void ClickLine(int32_t a_nLine);

    CGuiCallback<void(int32_t)> m_lineClicked;
    std::vector<CLine> m_aLines;
    CGuiText m_text;
    CGuiText m_index;
};

class CPanelQuickChat : public CPanel {
public:
    static constexpr float kStartX = 0.0f;
    static constexpr float kStartY = 6.0f;
    static constexpr float kStartSize = 13.333333f;

    CPanelQuickChat();
    ~CPanelQuickChat() override;

    // A typed character goes to the client's quick-chat keys (letters a..z upper-cased first).
    int OnChar(int32_t a_nCharacter) override;
    void SetFont(const char* a_pFont) { m_list.SetFont(a_pFont); }

    CGuiTwoColumnList m_list;
};

extern CPanelQuickChat* g_pQuickChatPanel;
