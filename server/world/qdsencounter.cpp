// The encounter object: its fields, area membership, polygon, heartbeat, events and files. The
// spawn cycle lives in qdsencounter_spawn.cpp.
#include "serverworld/qdsencounter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "gamerules/qdworldtimer.h"
#include "serverarea/qdsarea.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/serveraimaster.h"
#include "serverworld/qdsitem.h"
#include "tavbase/resgff.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavtimers.h"
#include "tavbase/twoda.h"
#include "worldinternal.h"

using namespace qdsworld_internal;

namespace qdsencounter_detail {

constexpr int kResTypeEncounterBlueprint = 2040;
// AreaList elements all carry this fixed struct id, while the other lists written by SaveEncounter
// use the element's index as its id.
constexpr uint32_t kAreaListStructId = 3;
// Upper limit on the rows the constructor takes from the fractional rating table. A shorter table
// simply yields fewer thresholds.
constexpr int32_t kFractionalRows = 5;
// Entry i names the file field for m_sScripts[i], both when reading and when saving. The order
// must therefore match the SCRIPT_ON_ slot numbers, or a loaded script would run for the wrong
// event.
const char* const kScriptLabels[CQDSEncounter::kScripts] = {"OnEntered", "OnExit", "OnHeartbeat", "OnExhausted",
                                                            "OnUserDefined"};

}  // namespace qdsencounter_detail


// Builds the thresholds that ChallengeRatingToPoints needs, so they must be in place before any
// creature list is read. Without the table the vector stays empty, and a rating between 0 and 1
// then costs as much as rating 0, which is 1 point.
CQDSEncounter::CQDSEncounter(uint32_t a_nId) : CQDSObject(QD_OBJECT_TYPE_ENCOUNTER, a_nId, 1, 1)
{
    if (C2DA* l_pTable = Table(&CQDTwoDimArrays::m_pFractionalCR)) {
        for (int32_t i = 0; i < qdsencounter_detail::kFractionalRows && i < l_pTable->m_nNumRows; ++i) {
            float l_fMin = 0.0f;
            l_pTable->GetFLOATEntry(i, CTavString("Min"), l_fMin);
            // One threshold is stored per row so that the index in the vector stays equal to the
            // row number; ChallengeRatingToPoints uses that index as a negative exponent.
            m_aFractionalThresholds.push_back(l_fMin);
        }
    }
    CServerTavApp* l_pApp = App();
    if (CQDWorldTimer* l_pTimer = l_pApp != nullptr ? l_pApp->GetWorldTimer() : nullptr) {
        // Starting from the present time makes the first AIUpdate measure the time since creation,
        // not since day 0.
        l_pTimer->GetWorldTime(&m_nLastUpdateDay, &m_nLastUpdateTime);
    }
    JoinAIMaster(this);
}

// The encounter leaves its area while its id is still registered, then gives up the AI master and
// tag table entries. LoadAreaInstance relies on this when it deletes an instance that failed
// halfway through loading.
CQDSEncounter::~CQDSEncounter()
{
    RemoveFromArea();
    LeaveAIMasterAndTagTable(this);
}

// ---- Area and shape ----

void CQDSEncounter::RemoveFromArea()
{
    // Undoes both registrations made by AddToArea: the area's object list and its list of
    // footprint objects. With no area, only the reset at the end takes effect.
    if (CQDSArea* l_pArea = GetArea()) {
        l_pArea->RemoveObjectFromArea(m_idSelf);
        CTavArrayList<uint32_t>& r_regions = l_pArea->m_aFootprintObjects;
        for (int32_t i = 0; i < r_regions.num; ++i) {
            if (r_regions[i] == m_idSelf) {
                r_regions.RemoveAt(i);
                // AddToArea puts the id into the list once, so the search can stop at the first
                // match. Stopping also avoids stepping on with an index that the removal has
                // shifted.
                break;
            }
        }
    }
    SetArea(nullptr);
    // The position is lost here, but the polygon is left alone and keeps its absolute corners. A
    // caller that still needs the old position has to read it beforehand.
    m_vPosition[0] = m_vPosition[1] = m_vPosition[2] = 0.0f;
}

// Moves the encounter into an area, leaving the old one first so that it is never listed in two. A
// null area means leaving only. The polygon is not moved along with the position, since its
// corners are absolute.
void CQDSEncounter::AddToArea(CQDSArea* a_pArea, float a_fX, float a_fY, float a_fZ, int a_bRunScripts)
{
    // This zeroes m_vPosition. The new coordinates are unaffected because they were passed by
    // value, even if the caller took them from this very encounter.
    RemoveFromArea();
    if (a_pArea == nullptr) {
        return;
    }
    SetArea(a_pArea);
    SetPosition(a_fX, a_fY, a_fZ, 1);
    a_pArea->AddObjectToArea(m_idSelf, a_bRunScripts);
    a_pArea->m_aFootprintObjects.Add(m_idSelf);
}

// Membership is decided in the plane and height is ignored, so a creature on a bridge above the
// polygon counts as inside.
int CQDSEncounter::IsPointInside(float a_fX, float a_fY, float /*a_fZ*/) const
{
    return m_cPolygon.IsPointInside(a_fX, a_fY);
}

// An encounter that is in no area is never hit, even though its polygon may still hold corners.
int CQDSEncounter::IntersectsSegment(float a_fStartX, float a_fStartY, float /*a_fStartZ*/, float a_fEndX,
                                     float a_fEndY, float /*a_fEndZ*/) const
{
    return GetArea() != nullptr ? m_cPolygon.IntersectsSegment(a_fStartX, a_fStartY, a_fEndX, a_fEndY) : 0;
}

// Lays a flat square around the given point, with sides of twice kDefaultHalfSize.
// ReadEncounterFields uses it for an encounter placed at a given position whose data has no
// Geometry list.
void CQDSEncounter::SetDefaultGeometry(const float* a_vPosition)
{
    const float l_fX = a_vPosition[0];
    const float l_fY = a_vPosition[1];
    const float l_fZ = a_vPosition[2];
    const float l_fS = kDefaultHalfSize;
    m_cPolygon.SetOutline({{l_fX - l_fS, l_fY - l_fS, l_fZ},
                           {l_fX + l_fS, l_fY - l_fS, l_fZ},
                           {l_fX + l_fS, l_fY + l_fS, l_fZ},
                           {l_fX - l_fS, l_fY + l_fS, l_fZ}},
                          {0, 1, 2, 3}, "encounter");
    // The box has to follow the outline, because UpdateAreaList uses its x range to limit the
    // search and its y range to reject creatures early.
    m_cPolygon.RecomputeBoundingBox();
}

// ---- Scripts, switches, heartbeat and events ----

void CQDSEncounter::SetScript(int32_t a_nSlot, const CTavString& a_sName)
{
    // A slot outside 0 to kScripts - 1 is ignored, which keeps the write within the array.
    if (a_nSlot >= 0 && a_nSlot < kScripts) {
        m_sScripts[a_nSlot] = a_sName;
    }
}

// The slot must be in range, as it indexes the array directly; the callers here pass SCRIPT_ON_
// constants.
void CQDSEncounter::RunScript(int32_t a_nSlot)
{
    // The local runner is offered as a fallback and must live until the script returns, because
    // the pointer from Runner may refer to it.
    CQDSModule::CScriptRunner l_default;
    Runner(l_default)->RunScript(m_sScripts[a_nSlot], m_idSelf);
}

// Switching on tries a spawn at once, for creatures that are already inside. Switching off only
// clears the flag: creatures already spawned stay, and so does the started mark.
void CQDSEncounter::SetActive(int32_t a_bActive)
{
    // The flag must be set before TrySpawn, which returns at once for an inactive encounter.
    m_bActive = a_bActive;
    if (a_bActive != 0 && m_bStarted == 0) {
        // There is no entering creature to favour, and -1 asks for the budget to be computed from
        // the creatures nearby.
        TrySpawn(QD_OBJECT_INVALID, -1.0f);
    }
}

// Sets the difficulty from a table row and returns the new value. A row outside the table changes
// nothing and returns the row count instead. Without a table any row is accepted and the
// difficulty becomes 0.
int32_t CQDSEncounter::SetDifficultyIndex(int32_t a_nRow)
{
    C2DA* l_pTable = Table(&CQDTwoDimArrays::m_pEncDifficulty);
    if (l_pTable != nullptr && (a_nRow < 0 || a_nRow >= l_pTable->m_nNumRows)) {
        return l_pTable->m_nNumRows;
    }
    float l_fValue = 0.0f;
    if (l_pTable != nullptr) {
        l_pTable->GetFLOATEntry(a_nRow, CTavString("VALUE"), l_fValue);
    }
    // A value that is no number or lies beyond the integers counts as 0 or the nearest bound.
    double l_fTrunc = std::isfinite(l_fValue) ? std::trunc(static_cast<double>(l_fValue)) : 0.0;
    // Clamping happens in double, which holds both 32-bit bounds exactly, so the cast below cannot
    // overflow. A value of 2.9 gives 2, -2.9 gives -2, and 1e10 gives 2147483647.
    l_fTrunc = std::clamp(l_fTrunc, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX));
    m_nDifficulty = static_cast<int32_t>(l_fTrunc);
    return m_nDifficulty;
}

// Sends the encounter an event with itself as both caller and target. The script does not run
// here: the queue takes the record, and it comes back later through EventHandler to
// HandleScriptEvent, which deletes it.
void CQDSEncounter::QueueOwnScriptEvent(uint32_t a_nType)
{
    auto* l_pEvent = new CQDScriptEvent;
    l_pEvent->m_nType = a_nType;
    l_pEvent->SetObject(0, m_idSelf);
    QueueScriptEvent(m_idSelf, m_idSelf, l_pEvent);
}

// One tick: take the time, check for a reset, then beat and run actions if active. Without a world
// timer the day and time are 0 and no heartbeat is queued.
void CQDSEncounter::AIUpdate()
{
    CServerTavApp* l_pApp = App();
    CQDWorldTimer* l_pTimer = l_pApp != nullptr ? l_pApp->GetWorldTimer() : nullptr;
    uint32_t l_nDay = 0;
    uint32_t l_nTime = 0;
    if (l_pTimer != nullptr) {
        l_pTimer->GetWorldTime(&l_nDay, &l_nTime);
    }
    m_nActionRunDay = l_nDay;
    m_nActionRunTime = l_nTime;
    // The elapsed time must be taken before the two stamps below are overwritten, or it would come
    // out as zero.
    m_nElapsedMilliseconds = GetMillisecondsSince(m_nLastUpdateDay, m_nLastUpdateTime);
    m_nLastUpdateDay = l_nDay;
    m_nLastUpdateTime = l_nTime;

    // This comes before the active check because an exhausted encounter is inactive. If the order
    // were swapped, it could never be woken again.
    ResetCheck(l_nDay, l_nTime);
    if (m_bActive == 0) {
        return;
    }
    uint32_t l_nSinceDays = 0;
    uint32_t l_nSinceTime = 0;
    // The heartbeat is due only if the timer could form the difference and at least
    // kHeartbeatInterval has passed since the stored stamp.
    if (l_pTimer != nullptr &&
        l_pTimer->GetTimeDifference(l_nDay, l_nTime, m_nHeartbeatDay, m_nHeartbeatTime, &l_nSinceDays, &l_nSinceTime) == 0 &&
        l_nSinceTime >= kHeartbeatInterval) {
        // A heartbeat time of 0 is the first period: nothing has beaten yet.
        if (m_nHeartbeatTime != 0) {
            QueueOwnScriptEvent(0);
        }
        // The stamp becomes the current time, not the old stamp plus the interval. A late tick
        // thus delays the following beats and does not cause a burst of them.
        m_nHeartbeatDay = l_nDay;
        m_nHeartbeatTime = l_nTime;
    }
    RunActions(l_nDay, l_nTime, UpdateStartMicroseconds());
}

// Every event's data is consumed exactly once: script events are handed to HandleScriptEvent,
// which deletes them, and everything else is released below. The early return keeps a script event
// from being freed twice.
void CQDSEncounter::EventHandler(uint32_t a_nEventId, uint32_t /*a_oidCaller*/, void* a_pEventData,
                                 uint32_t /*a_nDay*/, uint32_t /*a_nTimeOfDay*/)
{
    if (a_nEventId == QD_AI_EVENT_SCRIPT_EVENT && a_pEventData != nullptr) {
        HandleScriptEvent(static_cast<CQDScriptEvent*>(a_pEventData));
        return;
    }
    CServerAIMaster::ReleaseEventData(static_cast<int32_t>(a_nEventId), a_pEventData);
}

// Picks the script by event type: 0 heartbeat, 11 user-defined, 12 entered, 13 left, 21 exhausted.
// Other types are dropped. The fields a script may ask about are set before it runs.
void CQDSEncounter::HandleScriptEvent(CQDScriptEvent* a_pEvent)
{
    // The record goes whatever the scripts do with the encounter.
    std::unique_ptr<CQDScriptEvent> l_pEvent(a_pEvent);
    switch (l_pEvent->m_nType) {
    case 0:
        RunScript(SCRIPT_ON_HEARTBEAT);
        break;
    case 11:
        m_nCustomScriptId = l_pEvent->GetInteger(0);
        RunScript(SCRIPT_ON_USER_DEFINED);
        break;
    case 12:
        // This must be set before TrySpawn, because the budget counts creatures around the last
        // one that entered, and the spawn point is chosen by its distance from that creature.
        m_oidLastEntered = l_pEvent->GetObjectID(0);
        if (m_bActive != 0 && m_bStarted == 0) {
            // Spawning comes before the OnEntered script, so the script already finds the new
            // creatures in the area.
            TrySpawn(m_oidLastEntered, -1.0f);
        }
        RunScript(SCRIPT_ON_ENTERED);
        break;
    case 13:
        m_oidLastLeft = l_pEvent->GetObjectID(0);
        // No creature is given special treatment here, so anyone now outside the polygon leaves
        // the list before the OnExit script runs.
        UpdateAreaList(QD_OBJECT_INVALID);
        RunScript(SCRIPT_ON_EXIT);
        break;
    case 21:
        RunScript(SCRIPT_ON_EXHAUSTED);
        break;
    default:
        break;
    }
}

// ---- Files ----

int CQDSEncounter::ReadEncounterFields(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, int a_bPositionGiven,
                                       const float* a_pPosition)
{
    // Reads all fields except the scripts. The present values serve as defaults, so a missing
    // field generally keeps what the encounter already had. A return of 0 for empty geometry comes
    // after the scalars, position and tag have been changed, so the object is then only partly
    // updated.
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return 0;
    }
    int32_t l_bOk = 0;
    auto l_byte = [&](const char* a_pLabel, int32_t a_nCurrent) {
        return static_cast<int32_t>(a_pGFF->ReadFieldBYTE(a_pStruct, a_pLabel, &l_bOk, static_cast<uint8_t>(a_nCurrent)));
    };
    auto l_int = [&](const char* a_pLabel, int32_t a_nCurrent) {
        return a_pGFF->ReadFieldINT(a_pStruct, a_pLabel, &l_bOk, a_nCurrent);
    };
    auto l_dword = [&](const char* a_pLabel, uint32_t a_nCurrent) {
        return a_pGFF->ReadFieldDWORD(a_pStruct, a_pLabel, &l_bOk, a_nCurrent);
    };
    // Unlike the readers above, this one takes the struct and the success flag as arguments, so
    // that it can also read list elements.
    auto l_float = [&](const CResGFFStructRef* a_pFrom, const char* a_pLabel, float a_fCurrent, int32_t* r_pRead) {
        return a_pGFF->ReadFieldFLOAT(a_pFrom, a_pLabel, r_pRead, a_fCurrent);
    };
    m_bActive = l_byte("Active", m_bActive);
    m_bReset = l_byte("Reset", m_bReset);
    m_nResetTime = l_int("ResetTime", m_nResetTime);
    m_nRespawns = l_int("Respawns", m_nRespawns);
    m_nSpawnOption = l_int("SpawnOption", m_nSpawnOption);
    m_nMaxCreatures = std::clamp(l_int("MaxCreatures", m_nMaxCreatures), 0, kMaxCreaturesLimit);
    // Needs the maximum just read, since the recommended number may not exceed it: with a maximum
    // of 8, a recommendation of 12 becomes 8.
    m_nRecCreatures = std::min(l_int("RecCreatures", m_nRecCreatures), m_nMaxCreatures);
    m_bPlayerOnly = l_byte("PlayerOnly", m_bPlayerOnly);
    m_nFaction = static_cast<int32_t>(l_dword("Faction", static_cast<uint32_t>(m_nFaction)));
    // The default is -1 and not the present index, so an absent field does not silently select an
    // old row.
    m_nDifficultyIndex = l_int("DifficultyIndex", -1);
    if (C2DA* l_pTable = Table(&CQDTwoDimArrays::m_pEncDifficulty)) {
        int32_t l_nValue = 0;
        if (l_pTable->GetINTEntry(m_nDifficultyIndex, CTavString("VALUE"), l_nValue)) {
            // With a table present the row decides, and the file's own Difficulty field is not
            // consulted. A failed lookup leaves the difficulty as it was.
            m_nDifficulty = l_nValue;
        }
    } else {
        m_nDifficulty = l_int("Difficulty", m_nDifficulty);
    }
    float l_vPosition[3] = {l_float(a_pStruct, "XPosition", m_vPosition[0], &l_bOk),
                            l_float(a_pStruct, "YPosition", m_vPosition[1], &l_bOk),
                            l_float(a_pStruct, "ZPosition", m_vPosition[2], &l_bOk)};
    // The given position replaces the one in the file before geometry is read, because the corners
    // below are offsets from l_vPosition.
    if (a_bPositionGiven != 0 && a_pPosition != nullptr) {
        std::copy(a_pPosition, a_pPosition + 3, l_vPosition);
    }
    SetPosition(l_vPosition[0], l_vPosition[1], l_vPosition[2], 0);
    m_sLocalizedName = a_pGFF->ReadFieldCTavLocString(a_pStruct, "LocalizedName", &l_bOk, m_sLocalizedName);
    // The new tag goes into a local first: m_sTag is still needed as the default value and as the
    // key for removing the old entry.
    const CTavString l_sTag = a_pGFF->ReadFieldCTavString(a_pStruct, "Tag", &l_bOk, m_sTag).FilterIdentifier();
    CQDSModule* l_pModule = Module();
    if (l_pModule != nullptr && !m_sTag.IsEmpty()) {
        // The order is remove under the old tag, assign, then add under the new one. Assigning
        // first would leave a stale entry under the old tag.
        l_pModule->RemoveObjectFromTagTable(m_sTag, m_idSelf);
    }
    m_sTag = l_sTag;
    if (l_pModule != nullptr && !m_sTag.IsEmpty()) {
        l_pModule->AddObjectToTagTable(m_sTag, m_idSelf);
    }

    CResGFFListRef l_list;
    if (a_pGFF->GetList(&l_list, a_pStruct, "Geometry")) {
        const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
        // A list that is present but empty makes the load fail, whereas a list that is absent
        // altogether is accepted.
        if (l_nCount == 0) {
            m_cPolygon.Clear();
            char l_aLine[160];
            std::snprintf(l_aLine, sizeof(l_aLine),
                          "Problem loading encounter with tag '%s'.  It has geometry, but no vertices.  Skipping.",
                          m_sTag.CStr());
            Log(CTavString(l_aLine));
            return 0;
        }
        // A list longer than any outline is refused by the outline itself: one corner beyond the
        // limit is enough to tell it so, reading the rest is not worth the time.
        const uint32_t l_nRead = std::min(l_nCount, CQDSPolygon::kMaxCorners + 1);
        std::vector<CQDSPolygon::Point> l_aCorners(l_nRead, CQDSPolygon::Point{0.0f, 0.0f, 0.0f});
        std::vector<uint32_t> l_aOrder(l_nRead);
        // The rectangle spans the corners that could be read.
        float l_aBox[4] = {};
        bool l_bFirst = true;
        for (uint32_t i = 0; i < l_nRead; ++i) {
            // The corners are used in file order. The index is set before the element is read, so
            // the order stays complete even when an element is skipped.
            l_aOrder[i] = i;
            CResGFFStructRef l_element;
            if (!a_pGFF->GetListElement(&l_element, &l_list, i)) {
                continue;
            }
            int32_t l_bRead = 0;
            CQDSPolygon::Point& r_corner = l_aCorners[i];
            // The file holds offsets and the polygon holds absolute positions: an X of -2 for an
            // encounter at 10 gives a corner at 8. SaveEncounter subtracts the position again.
            r_corner[0] = l_float(&l_element, "X", 0.0f, &l_bRead) + l_vPosition[0];
            r_corner[1] = l_float(&l_element, "Y", 0.0f, &l_bRead) + l_vPosition[1];
            r_corner[2] = l_float(&l_element, "Z", 0.0f, &l_bRead) + l_vPosition[2];
            if (l_bFirst) {
                // The box starts at the first corner and not at zero. For corners at x 8 and 12, a
                // start at 0 would give a minimum of 0.
                l_aBox[0] = l_aBox[1] = r_corner[0];
                l_aBox[2] = l_aBox[3] = r_corner[1];
                l_bFirst = false;
            }
            l_aBox[0] = std::min(l_aBox[0], r_corner[0]);
            l_aBox[1] = std::max(l_aBox[1], r_corner[0]);
            l_aBox[2] = std::min(l_aBox[2], r_corner[1]);
            l_aBox[3] = std::max(l_aBox[3], r_corner[1]);
        }
        // SetOutline takes over both vectors, so they must not be used after this. The box was
        // gathered separately during the loop and is stored only if the outline is accepted.
        if (m_cPolygon.SetOutline(std::move(l_aCorners), std::move(l_aOrder), "encounter")) {
            m_cPolygon.m_fMinX = l_aBox[0];
            m_cPolygon.m_fMaxX = l_aBox[1];
            m_cPolygon.m_fMinY = l_aBox[2];
            m_cPolygon.m_fMaxY = l_aBox[3];
        } else {
            m_cPolygon.m_fMinX = m_cPolygon.m_fMaxX = m_cPolygon.m_fMinY = m_cPolygon.m_fMaxY = 0.0f;
        }
    } else if (a_bPositionGiven != 0) {
        // Only an encounter placed at a given position gets the default square. One loaded at its
        // own saved position keeps the polygon it has.
        SetDefaultGeometry(l_vPosition);
    }

    if (a_pGFF->GetList(&l_list, a_pStruct, "CreatureList")) {
        const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
        // The old list is replaced as a whole, so a list that is present but empty clears it. An
        // element that cannot be read stays as a default entry, which keeps the indexes in step
        // with the file.
        m_aCreatures.assign(l_nCount, CQDSEncounterCreature());
        for (uint32_t i = 0; i < l_nCount; ++i) {
            CResGFFStructRef l_element;
            if (!a_pGFF->GetListElement(&l_element, &l_list, i)) {
                continue;
            }
            int32_t l_bRead = 0;
            CQDSEncounterCreature& r_entry = m_aCreatures[i];
            r_entry.m_cResRef = a_pGFF->ReadFieldCResRef(&l_element, "ResRef", &l_bRead);
            const float l_fCR = l_float(&l_element, "CR", 0.0f, &l_bRead);
            // A rating that is no number could not be ordered or spent.
            r_entry.m_fCR = std::isfinite(l_fCR) ? l_fCR : 0.0f;
            // The cost in points is not stored in files. It is derived from the rating here, using
            // the thresholds from the constructor.
            r_entry.m_fPoints = ChallengeRatingToPoints(r_entry.m_fCR);
            r_entry.m_bSingleSpawn = a_pGFF->ReadFieldBYTE(&l_element, "SingleSpawn", &l_bRead, 0);
        }
    }

    // Unlike the creature list, an empty spawn point list leaves the existing points in place.
    if (a_pGFF->GetList(&l_list, a_pStruct, "SpawnPointList") && a_pGFF->GetListCount(&l_list) > 0) {
        const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
        m_aSpawnPoints.assign(l_nCount, CQDSEncounterSpawnPoint());
        for (uint32_t i = 0; i < l_nCount; ++i) {
            CResGFFStructRef l_element;
            if (!a_pGFF->GetListElement(&l_element, &l_list, i)) {
                continue;
            }
            int32_t l_bRead = 0;
            CQDSEncounterSpawnPoint& r_point = m_aSpawnPoints[i];
            // A value that is no number would send the walkable-point search off the grid.
            auto l_finite = [&](const char* a_pLabel) {
                const float l_fValue = l_float(&l_element, a_pLabel, 0.0f, &l_bRead);
                return std::isfinite(l_fValue) ? l_fValue : 0.0f;
            };
            r_point.m_vPosition[0] = l_finite("X");
            r_point.m_vPosition[1] = l_finite("Y");
            r_point.m_vPosition[2] = l_finite("Z");
            r_point.m_fOrientation = l_finite("Orientation");
        }
    }

    // A negative count would enlarge the room that ChooseCreatures computes as maximum minus
    // spawned, so it is raised to 0.
    m_nNumberSpawned = std::max(0, l_int("NumberSpawned", m_nNumberSpawned));
    m_nHeartbeatDay = l_dword("HeartbeatDay", m_nHeartbeatDay);
    m_nHeartbeatTime = l_dword("HeartbeatTime", m_nHeartbeatTime);
    m_nLastSpawnDay = l_dword("LastSpawnDay", m_nLastSpawnDay);
    m_nLastSpawnTime = l_dword("LastSpawnTime", m_nLastSpawnTime);
    m_oidLastEntered = l_dword("LastEntered", m_oidLastEntered);
    m_oidLastLeft = l_dword("LastLeft", m_oidLastLeft);
    m_bStarted = l_byte("Started", m_bStarted);
    m_bExhausted = l_byte("Exhausted", m_bExhausted);
    m_nCurrentSpawns = l_int("CurrentSpawns", m_nCurrentSpawns);
    m_nCustomScriptId = l_int("CustomScriptId", m_nCustomScriptId);
    const int32_t l_nMaxSize = l_int("AreaListMaxSize", m_nAreaListMaxSize);
    // A negative size is ignored and the present capacity stays.
    if (l_nMaxSize >= 0) {
        m_nAreaListMaxSize = l_nMaxSize;
    }
    m_fSpawnPoolActive = l_float(a_pStruct, "SpawnPoolActive", m_fSpawnPoolActive, &l_bOk);
    m_fAreaPoints = l_float(a_pStruct, "AreaPoints", m_fAreaPoints, &l_bOk);

    if (a_pGFF->GetList(&l_list, a_pStruct, "AreaList") && a_pGFF->GetListCount(&l_list) > 0) {
        const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
        // The length comes from the list itself; the AreaListSize field written by SaveEncounter
        // is not read here. Elements that cannot be read stay 0.
        m_aAreaList.assign(l_nCount, 0);
        for (uint32_t i = 0; i < l_nCount; ++i) {
            CResGFFStructRef l_element;
            if (!a_pGFF->GetListElement(&l_element, &l_list, i)) {
                continue;
            }
            int32_t l_bRead = 0;
            m_aAreaList[i] = a_pGFF->ReadFieldDWORD(&l_element, "AreaObject", &l_bRead, 0);
        }
    }
    // The list keeps every saved id: its capacity is never below its length.
    m_nAreaListMaxSize = std::max({m_nAreaListMaxSize, static_cast<int32_t>(m_aAreaList.size()), kAreaListGrowth});
    return 1;
}

// Reads the script names, each field defaulting to the name already in its slot, so a file that
// lacks a label does not clear that script.
void CQDSEncounter::ReadEncounterScripts(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return;
    }
    for (int32_t i = 0; i < kScripts; ++i) {
        int32_t l_bOk = 0;
        const CResRef l_cName = a_pGFF->ReadFieldCResRef(a_pStruct, qdsencounter_detail::kScriptLabels[i], &l_bOk, CResRef(m_sScripts[i]));
        m_sScripts[i] = l_cName.GetResRefStr();
    }
}

// Tells whether all three coordinates are ordinary numbers, and logs the kind and hexadecimal id
// if not. Comparisons with NaN are false, so such an object could not be placed in searches that
// compare x values.
bool qdsworld_internal::HasFinitePosition(const CQDSObject* a_pObject, const char* a_pKind)
{
    const float* l_vPosition = a_pObject->m_vPosition;
    if (std::isfinite(l_vPosition[0]) && std::isfinite(l_vPosition[1]) && std::isfinite(l_vPosition[2])) {
        return true;
    }
    CTavString l_sLine;
    l_sLine.Format("%s instance %x has no valid position and is skipped\n", a_pKind, a_pObject->m_idSelf);
    Log(l_sLine);
    return false;
}

// Creates an encounter under the given id and fills it from an area's data. It returns null on
// failure, with nothing left behind. The result is not in any area yet; that takes a later
// AddToArea.
CQDSEncounter* CQDSEncounter::LoadAreaInstance(CResGFF* a_pGFF, CResGFFStructRef* a_pElement, uint32_t a_oidObject)
{
    if (a_pGFF == nullptr || a_pElement == nullptr) {
        return nullptr;
    }
    auto* l_pEncounter = NewRegisteredObject<CQDSEncounter>(a_oidObject);
    if (l_pEncounter == nullptr) {
        return nullptr;
    }
    // The position check has to come second, because LoadEncounter is what reads the position.
    if (l_pEncounter->LoadEncounter(a_pGFF, a_pElement) == 0 || !HasFinitePosition(l_pEncounter, "Encounter")) {
        delete l_pEncounter;
        return nullptr;
    }
    l_pEncounter->LoadObjectState(a_pGFF, a_pElement);
    return l_pEncounter;
}

// Loads an encounter at its own stored position and prepares the creature list for choosing.
// ChooseCreatures depends on the sort: it spends on the strongest first and finds equal ratings
// only where they are neighbours.
int CQDSEncounter::LoadEncounter(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    if (ReadEncounterFields(a_pGFF, a_pStruct, 0, nullptr) == 0) {
        return 0;
    }
    ReadEncounterScripts(a_pGFF, a_pStruct);
    // Strongest first; the order of equal ratings is kept.
    std::stable_sort(m_aCreatures.begin(), m_aCreatures.end(),
                     [](const CQDSEncounterCreature& a_a, const CQDSEncounterCreature& a_b) { return a_a.m_fCR > a_b.m_fCR; });
    // These marks belong to one spawn cycle and are not stored in files, so every entry starts out
    // available.
    for (CQDSEncounterCreature& r_entry : m_aCreatures) {
        r_entry.m_bUsed = 0;
        r_entry.m_bPicked = 0;
    }
    if (!m_aCreatures.empty()) {
        // After the sort the last entry has the lowest rating. Its cost is the value below which
        // SpawnCreatures drops a leftover pool, and the one SplitChosenCreature will not split.
        m_fMinCreaturePoints = m_aCreatures.back().m_fPoints;
    }
    return 1;
}

// Fills the encounter from a named blueprint. Passing a position overrides the blueprint's own and
// also allows the default square when the blueprint has no geometry.
int CQDSEncounter::LoadFromTemplate(const CResRef& a_cResRef, const float* a_pPosition)
{
    const CTavString l_sName = a_cResRef.GetResRefStr();
    auto l_pBlueprint = std::make_unique<CResGFF>(qdsencounter_detail::kResTypeEncounterBlueprint, "UTE ", a_cResRef);
    CResGFFStructRef l_top;
    if (!IsPlainResourceName(l_sName) || !l_pBlueprint->m_bLoaded || !l_pBlueprint->GetTopLevelStruct(&l_top)) {
        char l_aLine[96];
        // A long name is cut to fit the buffer, so only the log line suffers.
        std::snprintf(l_aLine, sizeof(l_aLine), "Encounter template %s doesn't exist.\n", l_sName.CStr());
        Log(CTavString(l_aLine));
        return 0;
    }
    m_sTemplateResRef = l_sName;
    ReadEncounterFields(l_pBlueprint.get(), &l_top, a_pPosition != nullptr ? 1 : 0, a_pPosition);
    ReadEncounterScripts(l_pBlueprint.get(), &l_top);
    return 1;
}

// Writes the state that ReadEncounterFields and ReadEncounterScripts read back, under the same
// labels. It returns 1 only if every attempted write succeeded.
int CQDSEncounter::SaveEncounter(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return 0;
    }
    bool l_bOk = true;
    auto l_byte = [&](const CResGFFStructRef* a_pTo, const char* a_pLabel, int32_t a_nValue) {
        // The &= does not short-circuit, so later fields are still written after a failure while
        // the result stays false. The list loops do stop at the first failure.
        l_bOk &= a_pGFF->WriteFieldBYTE(a_pTo, static_cast<uint8_t>(a_nValue), a_pLabel) != 0;
    };
    auto l_int = [&](const char* a_pLabel, int32_t a_nValue) {
        l_bOk &= a_pGFF->WriteFieldINT(a_pStruct, a_nValue, a_pLabel) != 0;
    };
    auto l_dword = [&](const CResGFFStructRef* a_pTo, const char* a_pLabel, uint32_t a_nValue) {
        l_bOk &= a_pGFF->WriteFieldDWORD(a_pTo, a_nValue, a_pLabel) != 0;
    };
    auto l_float = [&](const CResGFFStructRef* a_pTo, const char* a_pLabel, float a_fValue) {
        l_bOk &= a_pGFF->WriteFieldFLOAT(a_pTo, a_fValue, a_pLabel) != 0;
    };
    l_byte(a_pStruct, "Active", m_bActive);
    l_byte(a_pStruct, "Reset", m_bReset);
    l_int("ResetTime", m_nResetTime);
    l_int("Respawns", m_nRespawns);
    l_int("SpawnOption", m_nSpawnOption);
    l_int("MaxCreatures", m_nMaxCreatures);
    l_int("RecCreatures", m_nRecCreatures);
    l_byte(a_pStruct, "PlayerOnly", m_bPlayerOnly);
    l_dword(a_pStruct, "Faction", static_cast<uint32_t>(m_nFaction));
    l_int("DifficultyIndex", m_nDifficultyIndex);
    // The resolved value is stored next to the row index because a reader without the difficulty
    // table has nothing else to go by.
    l_int("Difficulty", m_nDifficulty);
    l_float(a_pStruct, "XPosition", m_vPosition[0]);
    l_float(a_pStruct, "YPosition", m_vPosition[1]);
    l_float(a_pStruct, "ZPosition", m_vPosition[2]);
    l_bOk &= a_pGFF->WriteFieldCTavLocString(a_pStruct, m_sLocalizedName, "LocalizedName") != 0;
    l_bOk &= a_pGFF->WriteFieldCTavString(a_pStruct, m_sTag, "Tag") != 0;
    for (int32_t i = 0; i < kScripts; ++i) {
        l_bOk &= a_pGFF->WriteFieldCResRef(a_pStruct, CResRef(m_sScripts[i]), qdsencounter_detail::kScriptLabels[i]) != 0;
    }
    CResGFFListRef l_list;
    l_bOk &= a_pGFF->AddList(&l_list, a_pStruct, "Geometry") != 0;
    for (size_t i = 0; l_bOk && i < m_cPolygon.m_aCorners.size(); ++i) {
        const CQDSPolygon::Point& r_corner = m_cPolygon.m_aCorners[i];
        CResGFFStructRef l_element;
        l_bOk &= a_pGFF->AddListElement(&l_element, &l_list, static_cast<uint32_t>(i)) != 0;
        // Corners go out relative to the position, the reverse of the addition done on loading. A
        // corner at 8 for an encounter at 10 is written as -2.
        l_float(&l_element, "X", r_corner[0] - m_vPosition[0]);
        l_float(&l_element, "Y", r_corner[1] - m_vPosition[1]);
        l_float(&l_element, "Z", r_corner[2] - m_vPosition[2]);
    }
    // Only the resource, rating and single-spawn flag are stored per creature; points are derived
    // again on loading.
    if (!m_aCreatures.empty()) {
        l_bOk &= a_pGFF->AddList(&l_list, a_pStruct, "CreatureList") != 0;
        for (size_t i = 0; l_bOk && i < m_aCreatures.size(); ++i) {
            CResGFFStructRef l_element;
            l_bOk &= a_pGFF->AddListElement(&l_element, &l_list, static_cast<uint32_t>(i)) != 0;
            l_bOk &= a_pGFF->WriteFieldCResRef(&l_element, m_aCreatures[i].m_cResRef, "ResRef") != 0;
            l_float(&l_element, "CR", m_aCreatures[i].m_fCR);
            l_byte(&l_element, "SingleSpawn", m_aCreatures[i].m_bSingleSpawn);
        }
    }
    if (!m_aSpawnPoints.empty()) {
        l_bOk &= a_pGFF->AddList(&l_list, a_pStruct, "SpawnPointList") != 0;
        for (size_t i = 0; l_bOk && i < m_aSpawnPoints.size(); ++i) {
            CResGFFStructRef l_element;
            l_bOk &= a_pGFF->AddListElement(&l_element, &l_list, static_cast<uint32_t>(i)) != 0;
            l_float(&l_element, "X", m_aSpawnPoints[i].m_vPosition[0]);
            l_float(&l_element, "Y", m_aSpawnPoints[i].m_vPosition[1]);
            l_float(&l_element, "Z", m_aSpawnPoints[i].m_vPosition[2]);
            l_float(&l_element, "Orientation", m_aSpawnPoints[i].m_fOrientation);
        }
    }
    l_int("NumberSpawned", m_nNumberSpawned);
    l_dword(a_pStruct, "HeartbeatDay", m_nHeartbeatDay);
    l_dword(a_pStruct, "HeartbeatTime", m_nHeartbeatTime);
    l_dword(a_pStruct, "LastSpawnDay", m_nLastSpawnDay);
    l_dword(a_pStruct, "LastSpawnTime", m_nLastSpawnTime);
    l_byte(a_pStruct, "Started", m_bStarted);
    l_byte(a_pStruct, "Exhausted", m_bExhausted);
    l_int("CurrentSpawns", m_nCurrentSpawns);
    l_float(a_pStruct, "SpawnPoolActive", m_fSpawnPoolActive);
    l_dword(a_pStruct, "LastEntered", m_oidLastEntered);
    l_dword(a_pStruct, "LastLeft", m_oidLastLeft);
    l_int("CustomScriptId", m_nCustomScriptId);
    l_int("AreaListMaxSize", m_nAreaListMaxSize);
    l_float(a_pStruct, "AreaPoints", m_fAreaPoints);
    l_int("AreaListSize", static_cast<int32_t>(m_aAreaList.size()));
    l_bOk &= a_pGFF->AddList(&l_list, a_pStruct, "AreaList") != 0;
    for (size_t i = 0; l_bOk && i < m_aAreaList.size(); ++i) {
        CResGFFStructRef l_element;
        l_bOk &= a_pGFF->AddListElement(&l_element, &l_list, qdsencounter_detail::kAreaListStructId) != 0;
        l_dword(&l_element, "AreaObject", m_aAreaList[i]);
    }
    return l_bOk ? 1 : 0;
}
