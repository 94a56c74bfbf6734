/*
 * Runs a menu whose four buttons each lead to a sub-panel. A click creates the sub-panel;
 * OpenChild then registers it, opens it on top and hides this panel, and the child's done callback
 * brings this one back. Controls are bound on the first Refresh only. An open child is cut loose
 * and closed when this panel is destroyed.
 */
#include "clientpanels/paneloptionspregame.h"

#include <string>

#include "clientapp/clientprogram.h"
#include "clientpanels/paneloptionscontrols.h"
#include "clientpanels/paneloptionsgame.h"
#include "clientpanels/paneloptionssound.h"
#include "clientpanels/paneloptionsvideo.h"
#include "tavbase/tavbase.h"

CPanelOptionsPregame::CPanelOptionsPregame() { SetLayoutResRef(CResRef(kLayout)); }

void CPanelOptionsPregame::Refresh()
{
    CPanel::Refresh();
    if (m_bBound == 0) {
        BindControls();
    }
}

void CPanelOptionsPregame::BindControls()
{
    m_bBound = 1;
    m_videoButton.BindByTag(this, "VideoOptsButton");
    m_videoButton.SetClickCallback(this, &CPanelOptionsPregame::OnVideo);
    m_gameButton.BindByTag(this, "GameButton");
    m_gameButton.SetClickCallback(this, &CPanelOptionsPregame::OnGame);
    m_soundButton.BindByTag(this, "SoundButton");
    m_soundButton.SetClickCallback(this, &CPanelOptionsPregame::OnSound);
    m_controlsButton.BindByTag(this, "ControlButton");
    m_controlsButton.SetClickCallback(this, &CPanelOptionsPregame::OnControls);
    m_closeButton.BindByTag(this, "CloseButton");
    m_closeButton.SetClickCallback(this, &CPanelOptionsPregame::OnClose);
    m_xButton.BindByTag(this, "XButton");
    m_xButton.SetClickCallback(this, &CPanelOptionsPregame::OnClose);
    m_buildLabel.BindByTag(this, "BuildNumber");
    // Sound switched off at start-up cannot be set here.
    const bool l_bSound = GetClientProgram().m_bSoundDisabled == 0;
    m_soundButton.SetEnabled(l_bSound ? 1 : 0);
    const float l_fShade = l_bSound ? 1.0f : 0.5f;
    // Black to white is scaled by one factor: a disabled button gets half-bright text at full
    // opacity.
    m_soundButton.m_text.SetColor(l_fShade, l_fShade, l_fShade, 1.0f);
    // A null C string may not be appended to a std::string, so an empty one stands in for it.
    // "1.2" and "34" give "v1.2.34".
    const std::string l_sVersion = std::string("v") + (g_sInstalledVersion.CStr() != nullptr ? g_sInstalledVersion.CStr() : "") +
                                   "." + (g_sBuildNumber.CStr() != nullptr ? g_sBuildNumber.CStr() : "");
    m_buildLabel.m_text.SetText(CTavString(l_sVersion.c_str()));
    m_buildLabel.m_text.SetColor(0.4f, 0.4f, 0.4f, 1.0f);
}

CPanelOptionsPregame::~CPanelOptionsPregame() { CloseChild(); }

void CPanelOptionsPregame::CloseChild()
{
    // OnChildClosed leaves m_pChild as it is, so the life handle, not the pointer, tells whether
    // there is a child to close.
    if (m_childLife.Get() == nullptr) {
        return;
    }
    CPanelTop* l_pChild = m_pChild;
    m_childLife = SafePointer<CGuiObjectLife>();
    m_pChild = nullptr;
    // Cleared before the close, which would otherwise call OnChildClosed on a panel that is being
    // destroyed.
    l_pChild->m_done.Clear();
    l_pChild->m_pOwner = nullptr;
    // Closed as its own Close button would: it takes itself off the top and goes.
    l_pChild->CloseOnTop(0);
}

void CPanelOptionsPregame::OpenChild(CPanelTop* a_pChild)
{
    m_pChild = a_pChild;
    m_childLife = SafePointer<CGuiObjectLife>(&a_pChild->m_life);
    // Owner and callback are in place before the child opens, so that no close can go unreported.
    a_pChild->m_pOwner = this;
    a_pChild->SetDoneCallback(this, &CPanelOptionsPregame::OnChildClosed);
    a_pChild->OpenOnTop();
    Hide();
}

void CPanelOptionsPregame::OnVideo() { OpenChild(new CPanelOptionsVideo(0)); }
void CPanelOptionsPregame::OnGame() { OpenChild(new CPanelOptionsGame(0)); }
void CPanelOptionsPregame::OnControls() { OpenChild(new CPanelOptionsControls()); }

void CPanelOptionsPregame::OnSound()
{
    if (m_soundButton.IsEnabled() != 0) {
        OpenChild(new CPanelOptionsSound());
    }
}

void CPanelOptionsPregame::OnChildClosed(uint32_t a_nResult)
{
    if (a_nResult != kResultShutdown) {
        Unhide();
    }
}

void CPanelOptionsPregame::OnClose()
{
    // Opened on top of the main menu; a panel opened plainly is only closed.
    SafePointer<CGuiObjectLife> l_alive(&m_life);
    // The close may already delete this panel. The handle is a local, so it can still be read
    // afterwards, and it keeps the object from being deleted twice.
    CloseOnTop(0);
    if (l_alive.Get() != nullptr) {
        delete this;
    }
}

int CPanelOptionsPregame::OnHotKey()
{
    OnClose();
    return 1;
}
