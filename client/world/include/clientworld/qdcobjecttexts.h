// The two text panels that hang over client objects: a floating text (damage numbers, feedback)
// that rises once from its object, and the speech bubble (a spoken line, a name tag) that stays over
// it. They are the in-game GUI's panels; the objects make them, and hand a floating text to the GUI
// when it is released.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CQDFloatingText {
public:
    void SetObject(uint32_t a_oidObject) { m_oidObject = a_oidObject; }
    void SetFont(const CResRef& a_cFont) { m_cFont = a_cFont; }
    void SetText(const CTavString& a_sText, float a_fRed, float a_fGreen, float a_fBlue, float a_fAlpha);
    void SetBackground(int32_t a_bOn) { m_bBackground = a_bOn != 0 ? 1 : 0; }
    // The GUI takes the panel (once); it shows there until the GUI lets it go.
    static void Show(std::unique_ptr<CQDFloatingText> a_pText);

    uint32_t m_oidObject = 0x7f000000u;
    CResRef m_cFont;
    CTavString m_sText;
    float m_afColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    int32_t m_bBackground = 0;
};

// The floating texts the GUI shows, in the order they were released.
const std::vector<std::unique_ptr<CQDFloatingText>>& GetShownFloatingTexts();
void ClearShownFloatingTexts();

class CPanelSpeechBubble;

class CQDSpeechBubble {
public:
    CQDSpeechBubble();
    ~CQDSpeechBubble();
    CQDSpeechBubble(const CQDSpeechBubble&) = delete;
    CQDSpeechBubble& operator=(const CQDSpeechBubble&) = delete;

    // The flag-byte bit that keeps the bubble off the screen.
    static constexpr uint8_t kSuppressed = 0x10;
    // Display times above this are taken as given; shorter ones follow the text's length.
    static constexpr float kGivenTimeFrom = 0.15f;
    static constexpr float kSecondsPerCharacter = 0.15f;

    // The text shows for the display time, or for its length x factor x 0.15 seconds kept within
    // the limits; it counts as spoken.
    void SetText(const CTavString& a_sText, float a_fMinimum, float a_fMaximum, float a_fFactor, float a_fTime);
    void SetPortrait(const CResRef& a_cPortrait);
    // Moves the panel there; the panel is seen while a text runs and hidden once it has run out.
    void SetScreenPosition(int32_t a_nX, int32_t a_nY, float a_fDepth);
    void SetPersistentText(const CTavString& a_sText);
    const CTavString& GetPersistentText() const { return m_sPersistentText; }
    void SetValue(int32_t a_nValue) { m_nValue = a_nValue; }
    void Show();
    void Hide();
    int32_t IsShown() const { return m_bShown; }
    // The object's frame: the display time of the record and of its panel runs down.
    void Update(float a_fSeconds);
    // A time set from outside (the length of a spoken sound, or 0 to end a name tag at once).
    void SetTimeLeft(float a_fSeconds);

    // ---- speech bubble panel ----
    // On a built in-game screen the bubble is the GUI's text bubble panel over the object; the
    // record hands it every text, time, portrait and place. Without a built screen there is none,
    // and a panel made before goes.
    CPanelSpeechBubble* GetPanel();
    void SetSpeaker(uint32_t a_oidSpeaker) { m_oidSpeaker = a_oidSpeaker; }
    std::unique_ptr<CPanelSpeechBubble> m_pPanel;
    uint32_t m_oidSpeaker = 0x7f000000u;
    // ---- end speech bubble panel ----

    CTavString m_sText;
    CTavString m_sPersistentText;
    CResRef m_cPortrait;
    int32_t m_nValue = 0;
    float m_fTimeLeft = 0.0f;
    uint8_t m_nFlags = 0;
    // Set while the text is a spoken line rather than a name or a tag.
    int32_t m_bSpokenText = 0;
    int32_t m_bStay = 0;
    int32_t m_bShown = 0;
    int32_t m_bShownByText = 0;
    int32_t m_anScreen[2] = {0, 0};
    float m_fDepth = 0.0f;
};
