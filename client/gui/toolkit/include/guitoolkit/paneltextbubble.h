// CPanelTextBubble: a short text on a background plate whose size follows the text (tooltips, the
// radial menu's captions, floating texts). The plate is one of fifteen fixed models, tried in
// order; the text is wrapped at a plate's width and the first plate that holds it is taken.
//
//   plate   0    1    2    3    4    5    6    7    8    9    10   11   12   13   14
//   width   100  150  100  150  100  150  300  300  300  300  300  300  300  300  300
//   height  20   20   34   34   48   48   20   34   48   62   76   104  146  230  454
//
// Plate 14 is never tried: it is what an overflowing text gets. The bubble's model is unlinked from
// the bubble, so picking never answers the bubble.
//
// Ownership: the bubble owns its text object. The class lists every bubble alive (tooltips,
// captions and floating texts alike) for a change of the interface's font.
#pragma once

#include <cstdint>

#include "guitoolkit/panel.h"
#include "tavbase/tavstring.h"

class StringGob;

struct CTextBubblePlate {
    float m_fWidth;
    float m_fHeight;
    const char* m_pModel;
};

class CPanelTextBubble : public CPanel {
public:
    static constexpr int32_t kPlateCount = 15;
    static const CTextBubblePlate s_aPlates[kPlateCount];

    CPanelTextBubble();
    ~CPanelTextBubble() override;

    // Yellow text when on, white when off.
    void SetHighlight(int a_bOn) override;

    void SetText(const CTavString& a_sText);
    // Moves the plate so that (ax, ay) of it lies on the bubble's node: (0.5, 0.5) centres it.
    void SetAnchor(float a_fAnchorX, float a_fAnchorY);
    void SetFont(const char* a_pFont);
    // The font (in its form for the current language) on every bubble alive.
    static void SetFontOfAll(const char* a_pFont);
    static int32_t CountLive();
    StringGob* GetTextObject() const { return m_pText; }

    StringGob* m_pText = nullptr;
    float m_fWidth = 0.0f;
    float m_fHeight = 0.0f;
    float m_fInset = 0.0f;
    int32_t m_nMinimumLines = 1;
    int32_t m_nPlate = -1;
    int32_t m_bPlatesShown = 1;
};
