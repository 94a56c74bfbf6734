/*
 * Represents a trigger on the client: an outline of points drawn as a coloured part in the area's
 * scene, with an optional model. AddToArea enters the trigger in the area's list and creates the
 * part from the points, so the points must be set before it. Colour changes run through
 * UpdateColour, which fills m_afHighlight and hands it to the part. The area is not owned;
 * RemoveFromArea and ForgetArea are the two ways to let go of it.
 */
#include "clientworld/qdctrigger.h"

#include <algorithm>

#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientoptions.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcdoor.h"
#include "clientgui/guiicon.h"
#include "clientvisuals/qdcobjectmodels.h"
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

// ---- trigger model ----
int CQDCTrigger::LoadModel(const CResRef& a_cModel, uint8_t a_nPart)
{
    const bool l_bNewModel = a_nPart == kWholeModel || m_pModel == nullptr;
    if (l_bNewModel) {
        DestroyModelOfObject();
        m_pModel = std::make_unique<CQDCTriggerModel>();
    }
    const int32_t l_bLoaded = m_pModel->LoadModel(a_cModel, a_nPart);
    const int l_bRecorded = m_pModel->RecordModelPart(a_cModel, a_nPart, CQDCAnimBase::kModelTrigger);
    // Either a loaded or a recorded part counts as success. On a double failure only a model made
    // by this call is thrown away; an older one stays.
    if (l_bLoaded == 0 && l_bRecorded == 0) {
        if (l_bNewModel) {
            m_pModel.reset();
        }
        return 0;
    }
    if (m_pArea != nullptr && l_bNewModel) {
        m_pModel->SetPosition(m_vPosition.x, m_vPosition.y, m_vPosition.z);
        m_pModel->SetOrientation(m_vOrientation);
    }
    return 1;
}
// ---- end trigger model ----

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

// Storage only grows, and growing resets every point to zero, so the count comes first and the
// coordinates after. Going from 6 to 4 points keeps 6 stored, with only the first 4 used.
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
    // A repeated call for the same area skips this step, so the trigger is not listed twice;
    // another area first releases the old one.
    if (m_pArea != a_pArea) {
        RemoveFromArea();
        m_pArea = a_pArea;
        a_pArea->m_aTriggers.push_back(this);
    }
    if (m_pPart == nullptr) {
        // The part starts invisible: the highlight gives it its look.
        static const float s_afNoColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        // With no scene yet the part stays null and the next call tries again.
        if (Scene* l_pScene = a_pArea->GetMainScene()) {
            m_pPart = CreateTriggerPart(l_pScene, m_aPoints.data(), static_cast<int32_t>(m_nPointCount), 1,
                                        s_afNoColour, this);
        }
    }
    m_bHighlightFriendly = a_nMode == kFriendlyTrap ? 1 : 0;
    ++m_nHighlightUpdates;
    UpdateColour(a_nMode);
}

// Needs m_pArea still set to find the scene the part is in, so callers drop the part before they
// clear the pointer.
void CQDCTrigger::DropPart()
{
    if (m_pPart == nullptr) {
        return;
    }
    RemoveTriggerPart(m_pArea != nullptr ? m_pArea->GetMainScene() : nullptr, m_pPart);
    DeleteTriggerPart(m_pPart);
    m_pPart = nullptr;
}

// Unlike RemoveFromArea, leaves the area's trigger list alone, so the entry there is the caller's
// to deal with.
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
    UpdateColour(m_bHighlightFriendly);
}

// The first case that holds wins: outlined, then trapped, then the master's view, then the plain
// colour. Outlined and master's view set an alpha of their own; the other two have alpha 0 unless
// m_bHighlighted is set.
void CQDCTrigger::UpdateColour(int32_t a_nArgument)
{
    // Without options a friendly trap shows green and a hostile one red, as the options' defaults.
    static const float s_afFirst[3] = {0.0f, 1.0f, 0.0f};
    static const float s_afSecond[3] = {1.0f, 0.0f, 0.0f};
    static const float s_afTrapped[3] = {0.0f, 0.0f, 1.0f};
    static const float s_afMaster[3] = {1.0f, 1.0f, 0.0f};
    static const float s_afPlain[3] = {0.3f, 1.0f, 1.0f};
    CQDClientApp* l_pApp = GetQDClientApp();
    const CQDClientOptions* l_pOptions = l_pApp != nullptr ? l_pApp->GetOptions() : nullptr;
    const float l_fShownAlpha = m_bHighlighted != 0 ? kTrapHighlightAlpha : 0.0f;
    const float* l_pColor = s_afPlain;
    float l_fAlpha = l_fShownAlpha;
    if (IsOutlined() != 0) {
        l_pColor = a_nArgument != 0 ? (l_pOptions != nullptr ? l_pOptions->m_afFriendlyTrapColor : s_afFirst)
                                    : (l_pOptions != nullptr ? l_pOptions->m_afHostileTrapColor : s_afSecond);
        l_fAlpha = kTrapHighlightAlpha;
    } else if (IsTrapped() != 0) {
        l_pColor = s_afTrapped;
    } else if (l_pApp != nullptr &&
               (IsDungeonMasterConnection(l_pApp) != 0 || l_pApp->AreCheatsEnabled() != 0) &&
               l_pApp->IsDMTaskBarOn() != 0) {
        l_pColor = s_afMaster;
        l_fAlpha = kMasterHighlightAlpha;
    }
    std::copy(l_pColor, l_pColor + 3, m_afHighlight);
    m_afHighlight[3] = l_fAlpha;
    ApplyHighlightToPart();
}

void CQDCTrigger::SetHighlighted(int32_t a_bHighlighted)
{
    const int32_t l_bNew = a_bHighlighted != 0 ? 1 : 0;
    if (l_bNew == m_bHighlighted) {
        return;
    }
    m_bHighlighted = l_bNew;
    UpdateColour(kNoTrap);
}

// Moves the trigger to the middle of the box around its points: x values from 2 to 6 give 2 + (6 -
// 2) / 2 = 4. Without points, or with fewer stored than counted, the position stays.
void CQDCTrigger::AIUpdate()
{
    MeasureFrameTimeStep();
    if (m_nPointCount == 0 || m_aPoints.size() < m_nPointCount) {
        return;
    }
    Vector l_vMin = m_aPoints[0];
    Vector l_vMax = m_aPoints[0];
    for (uint32_t i = 1; i < m_nPointCount; ++i) {
        const Vector& p = m_aPoints[i];
        l_vMin = Vector{std::min(l_vMin.x, p.x), std::min(l_vMin.y, p.y), std::min(l_vMin.z, p.z)};
        l_vMax = Vector{std::max(l_vMax.x, p.x), std::max(l_vMax.y, p.y), std::max(l_vMax.z, p.z)};
    }
    SetPosition(l_vMin.x + (l_vMax.x - l_vMin.x) / 2.0f, l_vMin.y + (l_vMax.y - l_vMin.y) / 2.0f,
                l_vMin.z + (l_vMax.z - l_vMin.z) / 2.0f);
}

void CQDCTrigger::SetTrapIcon(uint8_t a_nTrapType)
{
    MakeTrapIcon(m_pTrapIcon, a_nTrapType);
}

// Without a part the colour only waits in m_afHighlight; AddToArea therefore calls UpdateColour
// after it has tried to make the part.
void CQDCTrigger::ApplyHighlightToPart()
{
    if (m_pPart == nullptr) {
        return;
    }
    SetTriggerPartStyle(m_pPart, m_afHighlight, m_afHighlight[3], 0, 1.0f);
    BuildTriggerPartWalls(m_pPart, 1, m_fWallHeight, 1);
}
