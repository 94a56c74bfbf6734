#include "clientgui/panelmovie.h"

#include "clientapp/clientsubsystems.h"

CPanelMovie::CPanelMovie(CGuiMan* a_pGuiMan, void* a_pOwner, PanelDoneCallback a_pDone) : m_pGuiMan(a_pGuiMan)
{
    SetDoneCallback(a_pDone, a_pOwner);
    Open();
    if (m_pGuiMan != nullptr) {
        m_pGuiMan->SetKeyboardFocus(this);
        m_pGuiMan->SetMouseCapture(this);
    }
}

CPanelMovie::~CPanelMovie()
{
    SetDoneCallback(nullptr, nullptr);
    if (m_pGuiMan != nullptr) {
        if (m_pGuiMan->GetKeyboardFocus() == this) {
            m_pGuiMan->SetKeyboardFocus(nullptr);
        }
        if (m_pGuiMan->GetMouseCapture() == this) {
            m_pGuiMan->SetMouseCapture(nullptr);
        }
    }
}
