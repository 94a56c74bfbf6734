#include "clientgui/panelmovie.h"

#include "clientapp/clientsubsystems.h"

CPanelMovie::CPanelMovie(CGuiMan* a_pGuiMan, void* a_pOwner, PanelDoneCallback a_pDone) : m_pGuiMan(a_pGuiMan)
{
    SetDoneCallback(a_pDone, a_pOwner);
    Open();
    if (m_pGuiMan != nullptr) {
        m_pGuiMan->SetFocus(this);
        m_pGuiMan->SetCapture(this, 0);
    }
}

CPanelMovie::~CPanelMovie()
{
    SetDoneCallback(nullptr, nullptr);
    // The GUI manager forgets the focus and the capture with the object.
}
