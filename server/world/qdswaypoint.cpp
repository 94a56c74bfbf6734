/*
 * Implements a waypoint, a marker with a tag, a position, a facing and an optional map note, from
 * loading to destruction. Both loaders, from a blueprint and from an area's instance list, go
 * through LoadWaypoint, which fills the fields and enters the tag in the module's table. Placement
 * is a separate step: AddToArea moves the marker between areas, and with a null area it only
 * removes it. The destructor undoes both registrations, and the destroy event leads there.
 */
#include "serverworld/qdswaypoint.h"

#include <cmath>
#include <memory>

#include "serverarea/qdsarea.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/serveraimaster.h"
#include "serverworld/qdsitem.h"
#include "tavbase/resgff.h"
#include "worldinternal.h"

using namespace qdsworld_internal;

namespace qdswaypoint_detail {

}  // namespace qdswaypoint_detail

CQDSWaypoint::CQDSWaypoint(uint32_t a_nId) : CQDSObject(QD_OBJECT_TYPE_WAYPOINT, a_nId, 1, 1)
{
    m_nAnimation = 1;
}

// The waypoint leaves its area and the tag table while its id and tag are still intact. The
// removal uses the current m_sTag, so the tag must still be the one LoadWaypoint registered; the
// empty test matches the one made there.
CQDSWaypoint::~CQDSWaypoint()
{
    AddToArea(nullptr, 0.0f, 0.0f, 0.0f, 0);
    if (CQDSModule* l_pModule = Module(); l_pModule != nullptr && !m_sTag.IsEmpty()) {
        l_pModule->RemoveObjectFromTagTable(m_sTag, m_idSelf);
    }
}

// Leaves the old area first, so the waypoint is never listed in two. A null area stops after that,
// with the position at zero, which makes a repeated removal harmless: EventHandler removes the
// waypoint and the destructor then does so again.
void CQDSWaypoint::AddToArea(CQDSArea* a_pArea, float a_fX, float a_fY, float a_fZ, int a_bRunScripts)
{
    if (CQDSArea* l_pOld = GetArea()) {
        l_pOld->RemoveObjectFromArea(m_idSelf);
    }
    SetArea(nullptr);
    m_vPosition[0] = m_vPosition[1] = m_vPosition[2] = 0.0f;
    if (a_pArea == nullptr) {
        return;
    }
    SetArea(a_pArea);
    SetPosition(a_fX, a_fY, a_fZ, 1);
    // Comes last so that the area receives an object whose area and position are already set.
    a_pArea->AddObjectToArea(m_idSelf, a_bRunScripts);
}

void CQDSWaypoint::EventHandler(uint32_t a_nEventId, uint32_t /*a_oidCaller*/, void* a_pEventData, uint32_t /*a_nDay*/,
                                uint32_t /*a_nTimeOfDay*/)
{
    // Whatever else arrives carries nothing for a marker; its data is freed all the same.
    CServerAIMaster::ReleaseEventData(static_cast<int32_t>(a_nEventId), a_pEventData);
    // The event data has already been released, so it must not be read from here on. A waypoint
    // with m_bDestroyable at 0 ignores the event. After the delete no member may be touched, and
    // the object must have been allocated with new.
    if (a_nEventId == QD_AI_EVENT_DESTROY && m_bDestroyable != 0) {
        AddToArea(nullptr, 0.0f, 0.0f, 0.0f, 0);
        delete this;
    }
}

int CQDSWaypoint::LoadFromTemplate(const CTavString& a_sResRef, const CTavString& a_sTag)
{
    std::unique_ptr<CResGFF> l_pBlueprint;
    CResGFFStructRef l_top;
    if (IsPlainResourceName(a_sResRef)) {
        l_pBlueprint = std::make_unique<CResGFF>(kResTypeBlueprint, "UTW ", CResRef(a_sResRef));
    }
    // A name that fails the plain-name test never creates a reader, so the null test has to come
    // first. On this path the waypoint's fields are still unchanged.
    if (l_pBlueprint == nullptr || !l_pBlueprint->m_bLoaded || !l_pBlueprint->GetTopLevelStruct(&l_top)) {
        CTavString l_sLine;
        l_sLine.Format("Waypoint template %s doesn't exist.\n", a_sResRef.CStr());
        Log(l_sLine);
        return 0;
    }
    LoadWaypoint(l_pBlueprint.get(), &l_top, a_sTag);
    // Must follow LoadWaypoint, which overwrites this member with the blueprint's own
    // TemplateResRef field; the name actually loaded wins.
    m_sTemplateResRef = a_sResRef;
    LoadLocalVariables(l_pBlueprint.get(), &l_top);
    return 1;
}

CQDSWaypoint* CQDSWaypoint::LoadAreaInstance(CResGFF* a_pGFF, CResGFFStructRef* a_pElement, uint32_t a_oidObject)
{
    if (a_pGFF == nullptr || a_pElement == nullptr) {
        return nullptr;
    }
    auto* l_pWaypoint = NewRegisteredObject<CQDSWaypoint>(a_oidObject);
    if (l_pWaypoint != nullptr) {
        // The empty tag makes LoadWaypoint take the tag from the element. Its result can be
        // ignored, since it returns 0 only for the null arguments ruled out above.
        l_pWaypoint->LoadWaypoint(a_pGFF, a_pElement, CTavString());
    }
    return l_pWaypoint;
}

int CQDSWaypoint::LoadWaypoint(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, const CTavString& a_sTag)
{
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return 0;
    }
    int32_t l_bOk = 0;
    // A tag given by the caller is used as it stands, while one read from the data is filtered
    // first.
    if (a_sTag.IsEmpty()) {
        m_sTag = a_pGFF->ReadFieldCTavString(a_pStruct, "Tag", &l_bOk, CTavString()).FilterIdentifier();
    } else {
        m_sTag = a_sTag;
    }
    m_sLocName = a_pGFF->ReadFieldCTavLocString(a_pStruct, "LocalizedName", &l_bOk, CTavLocString());
    SetPosition(a_pGFF->ReadFieldFLOAT(a_pStruct, "XPosition", &l_bOk, 0.0f),
                a_pGFF->ReadFieldFLOAT(a_pStruct, "YPosition", &l_bOk, 0.0f),
                a_pGFF->ReadFieldFLOAT(a_pStruct, "ZPosition", &l_bOk, 0.0f), 1);
    float l_vFacing[3] = {a_pGFF->ReadFieldFLOAT(a_pStruct, "XOrientation", &l_bOk, 0.0f),
                          a_pGFF->ReadFieldFLOAT(a_pStruct, "YOrientation", &l_bOk, 0.0f),
                          a_pGFF->ReadFieldFLOAT(a_pStruct, "ZOrientation", &l_bOk, 0.0f)};
    const float l_fSquare = l_vFacing[0] * l_vFacing[0] + l_vFacing[1] * l_vFacing[1] + l_vFacing[2] * l_vFacing[2];
    // Scales the facing to length 1. For example, (0, 3, 4) has square 25 and length 5, giving (0,
    // 0.6, 0.8). Missing fields read as 0, so an absent facing has length 0 and becomes (1, 0, 0).
    if (l_fSquare != 1.0f) {
        const float l_fLength = std::sqrt(l_fSquare);
        // Written as a negated comparison so that NaN, which fails every ordering test, also takes
        // the fallback. The finite test catches infinite values and squares that overflow.
        if (!(l_fLength >= 1e-9f) || !std::isfinite(l_fLength)) {
            l_vFacing[0] = 1.0f;
            l_vFacing[1] = l_vFacing[2] = 0.0f;
        } else {
            for (float& r_fValue : l_vFacing) {
                r_fValue /= l_fLength;
            }
        }
    }
    SetOrientation(l_vFacing[0], l_vFacing[1], l_vFacing[2]);
    const uint8_t l_nHasNote = a_pGFF->ReadFieldBYTE(a_pStruct, "HasMapNote", &l_bOk, 0);
    // Each read reuses l_bOk, so the inner test below reflects the MapNote read alone; a missing
    // MapNoteEnabled merely counts as 0. When the note is not taken, the three map note members
    // keep their earlier values.
    if (l_bOk != 0 && l_nHasNote != 0) {
        const uint8_t l_nEnabled = a_pGFF->ReadFieldBYTE(a_pStruct, "MapNoteEnabled", &l_bOk, 0);
        const CTavLocString l_sNote = a_pGFF->ReadFieldCTavLocString(a_pStruct, "MapNote", &l_bOk, CTavLocString());
        // A note without its text is not taken at all.
        if (l_bOk != 0) {
            m_bHasMapNote = l_nHasNote;
            m_bMapNoteEnabled = l_nEnabled;
            m_sMapNote = l_sNote;
        }
    }
    const CResRef l_cTemplate = a_pGFF->ReadFieldCResRef(a_pStruct, "TemplateResRef", &l_bOk, CResRef());
    m_sTemplateResRef = l_cTemplate.GetResRefStr();
    if (CQDSModule* l_pModule = Module(); l_pModule != nullptr && !m_sTag.IsEmpty()) {
        // Registers the id under the final tag. An untagged waypoint is not entered, and the
        // destructor skips it likewise.
        l_pModule->AddObjectToTagTable(m_sTag, m_idSelf);
    }
    return 1;
}

int CQDSWaypoint::SaveWaypoint(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return 0;
    }
    a_pGFF->WriteFieldCTavString(a_pStruct, m_sTag, "Tag");
    a_pGFF->WriteFieldCTavLocString(a_pStruct, m_sLocName, "LocalizedName");
    a_pGFF->WriteFieldFLOAT(a_pStruct, m_vPosition[0], "XPosition");
    a_pGFF->WriteFieldFLOAT(a_pStruct, m_vPosition[1], "YPosition");
    a_pGFF->WriteFieldFLOAT(a_pStruct, m_vPosition[2], "ZPosition");
    a_pGFF->WriteFieldFLOAT(a_pStruct, m_vOrientation[0], "XOrientation");
    a_pGFF->WriteFieldFLOAT(a_pStruct, m_vOrientation[1], "YOrientation");
    a_pGFF->WriteFieldFLOAT(a_pStruct, m_vOrientation[2], "ZOrientation");
    // Written even when 0, which tells LoadWaypoint to skip the two note fields left out below.
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bHasMapNote), "HasMapNote");
    if (m_bHasMapNote != 0) {
        a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bMapNoteEnabled), "MapNoteEnabled");
        a_pGFF->WriteFieldCTavLocString(a_pStruct, m_sMapNote, "MapNote");
    }
    return 1;
}
