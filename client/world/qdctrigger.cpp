#include "clientworld/qdctrigger.h"

#include <algorithm>

#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientoptions.h"
#include "clientworld/qdcarea.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "lumarin/parttrigger.h"
#include "lumarin/scene.h"
#include "tavbase/twoda.h"

CQDCTrigger::CQDCTrigger(uint32_t a_nId) : CQDCObject(QD_OBJECT_TYPE_TRIGGER, a_nId) {}

CQDCTrigger::~CQDCTrigger()
{
    DestroyModel();
    RemoveFromArea();
}

void CQDCTrigger::SetCursor(int32_t a_nRow)
{
    const CQDTwoDimArrays* l_pTables = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    int32_t l_nCursor = 0;
    if (l_pTables == nullptr || l_pTables->m_pCursors == nullptr ||
        l_pTables->m_pCursors->GetINTEntry(a_nRow, CTavString("CursorID"), l_nCursor) == 0) {
        return;
    }
    m_nCursorId = static_cast<uint16_t>(l_nCursor);
}

void CQDCTrigger::SetPointCount(uint32_t a_nCount)
{
    if (m_aPoints.size() < a_nCount) {
        m_aPoints.assign(a_nCount, Vector{0.0f, 0.0f, 0.0f});
    }
    m_nPointCount = a_nCount;
}

void CQDCTrigger::AddToArea(CQDCArea* a_pArea, int32_t a_nMode)
{
    if (a_pArea == nullptr) {
        return;
    }
    if (m_pArea != a_pArea) {
        RemoveFromArea();
        m_pArea = a_pArea;
        a_pArea->m_aTriggers.push_back(this);
    }
    if (m_pPart == nullptr) {
        // The part starts invisible: the highlight gives it its look.
        static const float s_afNoColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        if (Scene* l_pScene = a_pArea->GetMainScene()) {
            m_pPart = CreateTriggerPart(l_pScene, m_aPoints.data(), static_cast<int32_t>(m_nPointCount), 1,
                                        s_afNoColour, this);
        }
    }
    UpdateHighlight(a_nMode == kFriendlyTrap ? 1 : 0);
}

void CQDCTrigger::DropPart()
{
    if (m_pPart == nullptr) {
        return;
    }
    RemoveTriggerPart(m_pArea != nullptr ? m_pArea->GetMainScene() : nullptr, m_pPart);
    DeleteTriggerPart(m_pPart);
    m_pPart = nullptr;
}

void CQDCTrigger::ForgetArea()
{
    DropPart();
    m_pArea = nullptr;
}

void CQDCTrigger::RemoveFromArea()
{
    if (m_pArea == nullptr) {
        return;
    }
    DropPart();
    std::vector<CQDCTrigger*>& r_list = m_pArea->m_aTriggers;
    r_list.erase(std::remove(r_list.begin(), r_list.end(), this), r_list.end());
    m_pArea = nullptr;
}

void CQDCTrigger::UpdateHighlight(int32_t a_bFriendly)
{
    m_bHighlightFriendly = a_bFriendly != 0 ? 1 : 0;
    ++m_nHighlightUpdates;
    if (m_bTrap == 0) {
        std::copy(m_afTint, m_afTint + 4, m_afHighlight);
        ApplyHighlightToPart();
        return;
    }
    // Without options a friendly trap shows green and a hostile one red, as the options' defaults.
    static const float s_afFriendly[3] = {0.0f, 1.0f, 0.0f};
    static const float s_afHostile[3] = {1.0f, 0.0f, 0.0f};
    const CQDClientApp* l_pApp = GetQDClientApp();
    const CQDClientOptions* l_pOptions = l_pApp != nullptr ? l_pApp->GetOptions() : nullptr;
    const float* l_pColor = a_bFriendly != 0 ? (l_pOptions != nullptr ? l_pOptions->m_afFriendlyTrapColor : s_afFriendly)
                                             : (l_pOptions != nullptr ? l_pOptions->m_afHostileTrapColor : s_afHostile);
    std::copy(l_pColor, l_pColor + 3, m_afHighlight);
    m_afHighlight[3] = kTrapHighlightAlpha;
    ApplyHighlightToPart();
}

void CQDCTrigger::ApplyHighlightToPart()
{
    if (m_pPart == nullptr) {
        return;
    }
    SetTriggerPartStyle(m_pPart, m_afHighlight, m_afHighlight[3], 0, 1.0f);
    BuildTriggerPartWalls(m_pPart, 1, m_fWallHeight, 1);
}
