#include "clientworld/qdcareaofeffect.h"

#include <algorithm>

#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientoptions.h"
#include "clientworld/qdcarea.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "tavbase/twoda.h"

namespace qdcareaofeffect {

// The nodes a lasting visual may sit at, in the order they are tried.
constexpr const char* kImpactNodes[] = {"Imp_HeadCon_Node", "Imp_Impact_Node", "Imp_Root_M_Node",
                                        "Imp_Root_S_Node",  "Imp_Root_L_Node", "Imp_Root_H_Node"};

// A size cell; an empty one counts as 1.
float SizeCell(const C2DA& a_table, int32_t a_nRow, const char* a_pColumn)
{
    float l_fValue = 1.0f;
    if (a_table.GetFLOATEntry(a_nRow, CTavString(a_pColumn), l_fValue) == 0) {
        l_fValue = 1.0f;
    }
    return l_fValue;
}

CTavString TextCell(const C2DA& a_table, int32_t a_nRow, const CTavString& a_sColumn)
{
    CTavString l_sValue;
    if (a_table.GetCTavStringEntry(a_nRow, a_sColumn, l_sValue) == 0) {
        return CTavString();
    }
    return l_sValue;
}

int32_t IntCell(const C2DA& a_table, int32_t a_nRow, const CTavString& a_sColumn)
{
    int32_t l_nValue = 0;
    if (a_table.GetINTEntry(a_nRow, a_sColumn, l_nValue) == 0) {
        return 0;
    }
    return l_nValue;
}

}  // namespace qdcareaofeffect

CQDCAreaOfEffectObject::CQDCAreaOfEffectObject(uint32_t a_nId) : CQDCObject(QD_OBJECT_TYPE_AREA_OF_EFFECT, a_nId) {}

CQDCAreaOfEffectObject::~CQDCAreaOfEffectObject()
{
    DestroyModel();
    RemoveFromArea();
}

int CQDCAreaOfEffectObject::LoadFromType(int32_t a_nRow)
{
    using namespace qdcareaofeffect;
    const CQDTwoDimArrays* l_pTables = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    if (l_pTables == nullptr || l_pTables->m_pVFX_Persistent == nullptr || l_pTables->m_pVisualeffects == nullptr) {
        return 0;
    }
    const C2DA& r_table = *l_pTables->m_pVFX_Persistent;
    const C2DA& r_visuals = *l_pTables->m_pVisualeffects;
    int32_t l_nVisual = 0;
    if (r_table.GetINTEntry(a_nRow, CTavString("DurationVFX"), l_nVisual) == 0) {
        return 0;
    }
    CTavString l_sNode;
    for (const char* l_pColumn : kImpactNodes) {
        if (r_visuals.GetCTavStringEntry(l_nVisual, CTavString(l_pColumn), l_sNode) != 0 && !l_sNode.IsEmpty()) {
            break;
        }
        l_sNode = CTavString();
    }
    if (l_sNode.IsEmpty()) {
        return 0;
    }
    m_nType = a_nRow;
    m_nDurationVisual = l_nVisual;
    m_sImpactNode = l_sNode;
    const CTavString l_sShape = TextCell(r_table, a_nRow, CTavString("SHAPE"));
    m_nShape = l_sShape == "R" || l_sShape == "r" ? SHAPE_RECTANGLE : SHAPE_CIRCLE;
    if (m_nShape == SHAPE_CIRCLE) {
        m_fRadius = SizeCell(r_table, a_nRow, "RADIUS");
    } else {
        m_fWidth = SizeCell(r_table, a_nRow, "WIDTH");
        m_fLength = SizeCell(r_table, a_nRow, "LENGTH");
    }
    m_bOrientWithGround = IntCell(r_table, a_nRow, CTavString("OrientWithGround"));
    // The lesser models stand in while the high visual effects are off.
    const CQDClientApp* l_pApp = GetQDClientApp();
    const CQDClientOptions* l_pOptions = l_pApp != nullptr ? l_pApp->GetOptions() : nullptr;
    const bool l_bHigh = l_pOptions == nullptr || l_pOptions->m_bHighVisualEffects != 0;
    for (int32_t i = 0; i < kModelSets; ++i) {
        CTavString l_sNumber;
        l_sNumber.Format("%02d", i + 1);
        ModelSet& r_set = m_aModelSets[i];
        r_set = ModelSet();
        r_set.m_cModel = CResRef(TextCell(r_table, a_nRow, CTavString(l_bHigh ? "MODEL" : "MODELMIN") + l_sNumber));
        r_set.m_nActive = IntCell(r_table, a_nRow, CTavString("NUMACT") + l_sNumber);
        r_set.m_nDuration = IntCell(r_table, a_nRow, CTavString("DURATION") + l_sNumber);
        float l_fWeight = 0.0f;
        if (r_table.GetFLOATEntry(a_nRow, CTavString("EDGEWGHT") + l_sNumber, l_fWeight) != 0) {
            r_set.m_fEdgeWeight = l_fWeight;
        }
    }
    m_cOneShotSound = CResRef(TextCell(r_table, a_nRow, CTavString("SoundOneShot")));
    m_nOneShotPercentage = IntCell(r_table, a_nRow, CTavString("SoundOneShotPercentage"));
    return 1;
}

void CQDCAreaOfEffectObject::AddToArea(CQDCArea* a_pArea)
{
    if (a_pArea == nullptr || a_pArea == m_pArea) {
        return;
    }
    RemoveFromArea();
    m_pArea = a_pArea;
    a_pArea->m_aAreaOfEffects.push_back(this);
}

void CQDCAreaOfEffectObject::RemoveFromArea()
{
    if (m_pArea == nullptr) {
        return;
    }
    std::vector<CQDCAreaOfEffectObject*>& r_list = m_pArea->m_aAreaOfEffects;
    r_list.erase(std::remove(r_list.begin(), r_list.end(), this), r_list.end());
    m_pArea = nullptr;
    m_bInScene = 0;
}
