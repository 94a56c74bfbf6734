// CGuiTextButton: a push button with a caption. The caption is a text part of any number of
// lines, centred, hung on the model's node "text" (or fitted between "text0" and "text1" when the
// model has no "text"); a layout object's caption fills it. Message panels, drop-down lists, the
// quick bar's slots and the input-method panel's candidate line are built on it.
//
// Ownership: the button owns its caption's text object, which hangs on the button's model and is
// taken off it before the model goes.
#pragma once

#include <cstdint>

#include "guitoolkit/guibutton.h"
#include "guitoolkit/guitext.h"

class CGuiTextButton : public CGuiButton {
public:
    // With this flag the caption dims while the button is disabled.
    static constexpr uint32_t kFlagDimCaption = 0x80;

    CGuiTextButton();
    ~CGuiTextButton() override;

    // The caption on "text", else between "text0" and "text1".
    void OnModelLoaded() override;
    // The layout object's caption.
    void ReadLayoutFields(CResGFF* a_pLayout, const CResGFFStructRef& a_entry) override;

    // The caption's colour follows (white, or grey while disabled) when the button dims it; then
    // the button's own enabling.
    void SetEnabled(int a_bEnable);

    CGuiText m_text;
};

// Hangs a caption on a control's model: on "text", else in the box between "text0" and "text1".
void HangCaption(CGuiText& r_text, Gob* a_pModel);
// Reads a layout object's caption into a control's text, marking the object's entry of the
// panel being built (the control's parent) so that the layout makes no second text for it.
void ReadControlCaption(CGuiObject& r_control, CGuiText& r_text, CResGFF* a_pLayout, const CResGFFStructRef& a_entry);

// ---- front-end helpers ----
// CGuiLayoutTextButton: the captioned button of the front-end panels. Its caption (font, STRREF or
// text, colour, alignment) comes from the layout object it is bound to, and a disabled button
// shows it at half brightness.
class CGuiLayoutTextButton : public CGuiTextButton {
public:
    CGuiLayoutTextButton() { m_nFlags |= kFlagDimCaption; }
};
// ---- end front-end helpers ----
