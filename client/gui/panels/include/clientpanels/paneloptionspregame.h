// CPanelOptionsPregame ("OPTIONS_PREGAME"): the front end's options menu over the options
// backdrop: video, game, sound and controls in their pre-game form, and the program's version.
// The main menu opens it and hides meanwhile; it hides while one of its option panels is open.
//
// Ownership: it deletes itself on Close, X and the hot-key query; the option panels it opens
// delete themselves (it keeps no pointer to them).
#pragma once

#include <cstdint>

#include "guitoolkit/guibutton.h"
#include "guitoolkit/guilabel.h"
#include "guitoolkit/guitextbutton.h"
#include "guitoolkit/panel.h"
#include "lumarin/safepointer.h"

class CPanelOptionsPregame : public CPanel {
public:
    static constexpr const char* kLayout = "OPTIONS_PREGAME";

    CPanelOptionsPregame();
    // A screen still open is closed without reporting here.
    ~CPanelOptionsPregame() override;

    void Refresh() override;
    int OnEscape() override { return OnHotKey(); }

    void BindControls();
    void OnVideo();
    void OnGame();
    void OnSound();
    void OnControls();
    void OnChildClosed(uint32_t a_nResult);
    using CPanel::OnClose;  // the close with a result stays the panel's own
    void OnClose();
    int OnHotKey();

    CGuiTextButton m_videoButton;
    CGuiTextButton m_gameButton;
    CGuiTextButton m_soundButton;
    CGuiTextButton m_controlsButton;
    CGuiTextButton m_closeButton;
    CGuiButton m_xButton;
    CGuiLabel m_buildLabel{1};

private:
    void OpenChild(CPanelTop* a_pChild);
    void CloseChild();
    int32_t m_bBound = 0;
    // The screen opened from here while it lives.
    CPanelTop* m_pChild = nullptr;
    SafePointer<CGuiObjectLife> m_childLife;
};
