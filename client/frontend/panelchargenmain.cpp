/*
 * Hosts the character creation screen, whose back button and Escape both close it with kResultBack
 * and so delete it.
 */
#include "clientfrontend/panelchargenmain.h"

#include "clientapp/qdclientapp.h"

CPanelCharGenMain::CPanelCharGenMain(int32_t a_bDungeonMaster) : m_bDungeonMaster(a_bDungeonMaster != 0 ? 1 : 0)
{
    SetLayoutName("CG_MAIN");
    SetDeleteOnClose();
}

CPanelCharGenMain::~CPanelCharGenMain()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    // Another panel may have been registered with the application by now, so only this panel's own
    // entry is cleared.
    if (l_pApp != nullptr && l_pApp->GetCharGenPanel() == this) {
        l_pApp->SetCharGenPanel(nullptr);
    }
}

void CPanelCharGenMain::OnModelLoaded()
{
    m_backButton.BindByTag(this, "CancelButton");
    m_backButton.SetClickCallback(this, &CPanelCharGenMain::OnBack);
}

int CPanelCharGenMain::OnEscape()
{
    OnBack();
    return 1;
}

void CPanelCharGenMain::OnBack()
{
    // Closing deletes the panel: nothing of it is touched afterwards.
    CloseOnTop(kResultBack);
}
