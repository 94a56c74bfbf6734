/*
 * Closes a notice panel from either of its buttons or from escape, and keeps the player's "do not
 * show again" choice in the settings file.
 */
#include "clientmultiplayer/panelnotices.h"

#include "clientmultiplayer/panelmultilogin.h"
#include "clientpanels/optionsini.h"
#include "lumarin/safepointer.h"

void CPanelNotice::OnModelLoaded()
{
    CPanelMessageOfTheDay::OnModelLoaded();
    m_closeButton.SetClickCallback(this, &CPanelNotice::OnCloseAction);
    m_closeMark.SetClickCallback(this, &CPanelNotice::OnCloseAction);
}

int CPanelNotice::OnEscape()
{
    OnCloseAction();
    return 1;
}

void CPanelNotice::OnCloseAction()
{
    using namespace multiplayer_signin;
    if (m_bRemembersChoice) {
        // A ticked box is stored as 0, which IsWanted reads as unwanted.
        options_ini::WriteInt(kPlayerIni, kProfile, m_pKey, m_checkBox.IsChecked() != 0 ? 0 : 1);
    }
    SafePointer<CGuiObjectLife> l_alive(&m_life);
    CloseOnTop(0);
    if (l_alive.Get() != nullptr) {
        delete this;
    }
}

bool CPanelNotice::IsWanted(const char* a_pKey)
{
    int32_t l_nValue = 1;
    // A failed read counts as wanted, so a notice shows until 0 is stored.
    return options_ini::ReadInt(multiplayer_signin::kPlayerIni, multiplayer_signin::kProfile, a_pKey, l_nValue) == 0 ||
           l_nValue >= 1;
}

void CPanelNotice::RemoveCheckBox()
{
    m_bRemembersChoice = false;
    HideCheckBox();
}
