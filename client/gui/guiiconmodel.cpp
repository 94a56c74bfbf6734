/*
 * Builds an icon's large model on first request, with the icon's own textures in place of the
 * placeholders, and keeps it in a slot until Reset.
 */
#include <cstdio>

#include "clientgui/guiicon.h"
#include "lumarin/gob.h"

void CGuiIcon::CModelSlot::Reset()
{
    delete m_pModel;
    m_pModel = nullptr;
}

Gob* CGuiIcon::GetLargeModel()
{
    if (m_largeModel.m_pModel != nullptr) {
        return m_largeModel.m_pModel;
    }
    char l_aName[32];
    const bool l_bComposite = m_nKind == KIND_COMPOSITE;
    // A plain icon of 2 by 3 cells asks for GUI_ICON_2X3L, a composite one for GUI_ICON_2X3LC.
    std::snprintf(l_aName, sizeof(l_aName), l_bComposite ? "GUI_ICON_%dX%dLC" : "GUI_ICON_%dX%dL",
                  static_cast<int>(m_nWidth), static_cast<int>(m_nHeight));
    Gob* l_pModel = NewGob(l_aName, "", nullptr);
    if (l_pModel == nullptr) {
        return nullptr;
    }
    static const char* const s_apPlaceholders[3] = {"gui_replace01", "gui_replace02", "gui_replace03"};
    const int l_nTextures = l_bComposite ? 3 : 1;
    for (int i = 0; i < l_nTextures; ++i) {
        if (!m_acTextures[i].IsEmpty()) {
            l_pModel->ReplaceTexture(s_apPlaceholders[i], m_acTextures[i].GetResRefStr().CStr());
        }
    }
    // Stored only on success, so a failed load is tried again.
    m_largeModel.m_pModel = l_pModel;
    return l_pModel;
}
