// CGuiBrowserTab: a tab of the server browser. A check box with a caption of its own, drawn in the
// talk table's variant of "fnt_galahad14", centred and white; the caption's text comes from the
// layout object the tab is bound to. The caption hangs on the model's "text" node, else in the box
// between "text0" and "text1". A tab that cannot be used is greyed by its owner.
#pragma once

#include "guitoolkit/guicheckbox.h"
#include "guitoolkit/guitext.h"

class CGuiBrowserTab : public CGuiCheckBox {
public:
    static constexpr const char* kFont = "fnt_galahad14";

    CGuiBrowserTab();
    // The caption goes first: it hangs on the model the base deletes.
    ~CGuiBrowserTab() override;

    void OnModelLoaded() override;
    void ReadLayoutFields(CResGFF* a_pLayout, const CResGFFStructRef& a_entry) override;

    void SetCaptionColor(float a_fRed, float a_fGreen, float a_fBlue, float a_fAlpha);
    // Disabled and its caption grey.
    void Disable();

    CGuiText m_caption;
};
