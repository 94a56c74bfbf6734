/*
 * Shows and hides an action button's target marker; the destructor hides the marker, then deletes
 * the icon model.
 */
#include "clientgui/guiactionbutton.h"

#include "lumarin/gob.h"

CGuiActionButton::~CGuiActionButton()
{
    HideTargetMarker();
    delete m_pIconModel;
    m_pIconModel = nullptr;
}

void CGuiActionButton::ShowTargetMarker()
{
    m_targetMarker.Show(m_nActionId, m_oidTarget, m_vTarget);
}

void CGuiActionButton::HideTargetMarker()
{
    m_targetMarker.Hide();
}
