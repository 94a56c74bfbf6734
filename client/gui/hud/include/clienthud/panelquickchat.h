// CPanelQuickChat: the quick-chat menu's panel ("PNL_QUICKCHAT"): one line per choice, the hotkey
// letter in one column and the phrase in the other. The two columns are the keyed text list the
// conversation panel shows its replies in: the phrases fit between the model's nodes
// "repliestext0"/"repliestext1", the hotkeys between "indextext0"/"indextext1". The pointer over a
// line highlights it; a press on it reports the line's key (the choice's index) to the menu.
//
// While the panel exists the process reaches it through g_pQuickChatPanel.
#pragma once

#include <cstdint>

#include "guitoolkit/guikeyedtextlist.h"
#include "guitoolkit/panel.h"

class CPanelQuickChat : public CPanel {
public:
    static constexpr float kStartX = 0.0f;
    static constexpr float kStartY = 6.0f;
    static constexpr float kStartSize = 13.333333f;

    CPanelQuickChat();
    ~CPanelQuickChat() override;

    // A typed character goes to the client's quick-chat keys (letters a..z upper-cased first).
    int OnChar(int32_t a_nCharacter) override;
    void SetFont(const char* a_pFont);
    // Both columns show their lines again.
    void Relayout();
    // The height of the phrases' lines in GUI units; 0 without lines.
    float GetTextHeight() const;

    CGuiKeyedTextList m_list;
};

extern CPanelQuickChat* g_pQuickChatPanel;
