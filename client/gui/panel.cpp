/*
 * Tracks whether a panel is open and reports its closing to one callback; a do-nothing default
 * replaces a null one, so the call needs no check.
 */
#include "clientgui/panel.h"

namespace {

void PanelDoneNothing(CPanel*, uint32_t, void*) {}

}  // namespace

CPanel::CPanel()
    : m_pOwner(nullptr), m_nChildren(0), m_nFlags(0), m_pDone(&PanelDoneNothing), m_pDoneContext(nullptr), m_bOpen(false)
{
}

CPanel::~CPanel()
{
    if (m_bOpen) {
        Close(kResultDestroyed);
    }
}

void CPanel::Close(uint32_t a_nResult)
{
    // Cleared before the callback runs: if the callback deletes the panel, the destructor does not
    // close it a second time.
    m_bOpen = false;
    m_pDone(this, a_nResult, m_pDoneContext);
}

void CPanel::SetDoneCallback(PanelDoneCallback a_pCallback, void* a_pContext)
{
    m_pDone = a_pCallback != nullptr ? a_pCallback : &PanelDoneNothing;
    m_pDoneContext = a_pContext;
}
