// CPanelSpeechBubble: the text bubble over a client object: what the object says, for a time that
// follows the text's length, and otherwise its name (the hover text) while the object code shows
// it. It is a popup text panel (the toolkit's bubble plate, CPanelTextBubble) with a portrait in
// mode 2. Every bubble is in one game-wide list; once a frame ResolveOverlaps pushes overlapping
// open bubbles apart, later ones away from earlier ones along the axis needing the smaller push.
//
// The text bubble mode ("TextBubbleMode"): 0 no bubble ever opens, 1 text only, 2 text with the
// speaker's portrait. Changing it refreshes every bubble at once.
//
// Ownership: the bubble owns its portrait button; the list only points at the bubbles, which add and
// remove themselves.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "guitoolkit/guibutton.h"
#include "guitoolkit/paneltextbubble.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CPanelSpeechBubble : public CPanelTextBubble {
public:
    static constexpr uint32_t kNoObject = 0x7f000000;
    static constexpr float kMinimumSeconds = 4.0f;
    static constexpr float kMaximumSeconds = 12.0f;
    // An explicit duration counts only above this.
    static constexpr float kExplicitFrom = 0.15f;
    static constexpr float kSecondsPerCharacter = 0.15f;
    static constexpr float kPortraitIndent = 23.0f;
    static constexpr int32_t kPortraitMargin = 40;

    CPanelSpeechBubble();
    ~CPanelSpeechBubble() override;

    // The time the text shows: the explicit time when above 0.15 s, else length x factor x 0.15 s
    // kept within [minimum, maximum].
    static float DurationFor(int32_t a_nLength, float a_fMinimum, float a_fMaximum, float a_fFactor,
                             float a_fExplicit);

    void SetText(const CTavString& a_sText, float a_fMinimum, float a_fMaximum, float a_fFactor, float a_fExplicit);
    void SetHoverText(const CTavString& a_sText) { m_sHoverText = a_sText; }
    void SetSpeaker(uint32_t a_oidSpeaker) { m_oidSpeaker = a_oidSpeaker; }
    void SetDurationFromSound(float a_fSeconds) { m_fRemaining = a_fSeconds * 0.99f; }
    void SetPortrait(const CResRef& a_cPortrait);
    // Where the object code wants the bubble (pixels); a closed bubble that is not off opens hidden.
    void SetScreenPosition(float a_fX, float a_fY, float a_fDepth);
    // One frame of the text's time; at its end the bubble shows its hover text, hidden.
    int32_t Update(float a_fSeconds) override;
    void OnExpired();

    static void SetMode(int32_t a_nMode);
    static int32_t GetMode();
    // Every open bubble closes (the in-game screen goes); a bubble opens again at its next place.
    static void CloseAll();
    // Once a frame (nothing in mode 0): the open bubbles pushed apart and placed.
    static void ResolveOverlaps();

    // One bubble as ResolveOverlaps sees it: its wanted position (moved in place) and its size.
    struct Box {
        float m_fX = 0.0f;
        float m_fY = 0.0f;
        float m_fWidth = 0.0f;
        float m_fHeight = 0.0f;
    };
    // The pushes, in list order, each box against every earlier one. The sums run in 64 bits: the
    // room and the pushes start at the largest 32-bit value.
    static void ResolveOverlaps(std::vector<Box>& r_aBoxes, int32_t a_nMargin);

    CTavString m_sHoverText;
    // The text the bubble was last given (what a mode change shows again).
    CTavString m_sCurrentText;
    float m_afScreen[3] = {0.0f, 0.0f, 0.0f};
    std::unique_ptr<CGuiButton> m_pPortrait;
    uint32_t m_oidSpeaker = kNoObject;
    float m_fRemaining = 0.0001f;
    int32_t m_bSpeaking = 0;
    int32_t m_bPortraitMode = 0;
    int32_t m_bOff = 0;

private:
    // The mode's flags, and the text again with the standard times (keeping the speaking flag).
    void RefreshForMode();
    void HangPortrait();
};
