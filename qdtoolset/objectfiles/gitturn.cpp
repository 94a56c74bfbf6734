// Turning an area's objects with its ground, and the kind lists by code or blueprint type.
#include <QCoreApplication>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "math3d/quaternion.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/progress.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtencounter.h"
#include "qdtoolset/qdtiteminstance.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdtsound.h"
#include "qdtoolset/qdtstores.h"
#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/qdtwaypoint.h"
#include "qdtoolset/tlkstrings.h"

namespace gitturn_cpp {

// Turns an area's objects by one to three quarter turns when its ground is turned, and hands out
// the instance lists by kind. RotateInstances takes the point-like kinds first, then the encounter
// and trigger polygons, then the encounters' spawn points, all through the same TurnPoint
// arithmetic. Progress is optional, but events are pumped after each listed object, so handlers
// can run while the area is only partly turned. The lookup by blueprint type maps to a kind code
// and leaves the choice of list to GetInstanceList.
constexpr int32_t kStrRefRotateObjects = 53176;

// The turn of a point about the old centre, placed about the new one; the halves are integer
// halves of the extents. False for a count of no turn.
bool TurnPoint(int a_nTurns, int a_nOldWidth, int a_nOldHeight, int a_nNewWidth, int a_nNewHeight, float a_fX,
               float a_fY, float& r_fX, float& r_fY)
{
    // Works on offsets from the old centre, so extents that swap on an odd turn need no special
    // case. With 40 x 20 becoming 20 x 40, one turn takes (30, 5) to offset (10, -5), turned to
    // (-(-5), 10) = (5, 10), and about the new centre (10, 20) that lands on (15, 30). An odd
    // extent loses its half: 5 gives 2.
    const float l_fDx = a_fX - static_cast<float>(a_nOldWidth / 2);
    const float l_fDy = a_fY - static_cast<float>(a_nOldHeight / 2);
    float l_fTx = 0.0f;
    float l_fTy = 0.0f;
    switch (a_nTurns) {
    case 1:
        l_fTx = -l_fDy;
        l_fTy = l_fDx;
        break;
    case 2:
        l_fTx = -l_fDx;
        l_fTy = -l_fDy;
        break;
    case 3:
        l_fTx = l_fDy;
        l_fTy = -l_fDx;
        break;
    default:
        // The output references are left unwritten here, so a caller that ignores the result must
        // have checked the count itself.
        return false;
    }
    r_fX = l_fTx + static_cast<float>(a_nNewWidth / 2);
    r_fY = l_fTy + static_cast<float>(a_nNewHeight / 2);
    return true;
}

void PumpMessages()
{
    // Without an application object there is no event queue to serve, so the turn also works with
    // no Qt application running.
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::processEvents();
    }
}

// One list's phase of the progress window.
void StartPhase(TdlgProgress* a_pProgress, int32_t a_nStep, size_t a_nCount, int32_t a_nPosition)
{
    if (a_pProgress != nullptr) {
        a_pProgress->CurrentStep = a_nStep;
        // The extra one keeps the range non-empty for a list with no objects: it becomes 0 to 1.
        a_pProgress->SetTaskRange(0, static_cast<int32_t>(a_nCount) + 1);
        a_pProgress->SetTaskPosition(a_nPosition);
    }
    PumpMessages();
}

void StepPhase(TdlgProgress* a_pProgress)
{
    if (a_pProgress != nullptr) {
        a_pProgress->StepTask();
    }
    PumpMessages();
}

// The result keeps the list's order but owns nothing: its pointers hold only as long as the
// unique_ptr list keeps the objects.
template <class K>
std::vector<TQDBase*> Entries(const std::vector<std::unique_ptr<K>>& a_list)
{
    std::vector<TQDBase*> l_entries;
    l_entries.reserve(a_list.size());
    for (const auto& r_pInstance : a_list) {
        l_entries.push_back(r_pInstance.get());
    }
    return l_entries;
}

}  // namespace gitturn_cpp

void TGITFile::RotatePlacedInstance(TQDBase* a_pInstance, int a_nTurns, int a_nOldWidth, int a_nOldHeight,
                                    int a_nNewWidth, int a_nNewHeight)
{
    // Radians, indexed by the number of quarter turns. TurnPoint has already rejected counts
    // outside 1 to 3 when this is read, which keeps the index in range.
    static const float kAngles[4] = {0.0f, 1.5707964f, 3.1415927f, 4.712389f};
    float l_fX = 0.0f;
    float l_fY = 0.0f;
    if (a_pInstance == nullptr ||
        !gitturn_cpp::TurnPoint(a_nTurns, a_nOldWidth, a_nOldHeight, a_nNewWidth, a_nNewHeight,
                                a_pInstance->m_vPosition.x, a_pInstance->m_vPosition.y, l_fX, l_fY)) {
        return;
    }
    a_pInstance->SetPosition(l_fX, l_fY, a_pInstance->m_vPosition.z);
    // A rotation quaternion takes half the angle: one quarter turn about the vertical axis gives w
    // = z = cos(pi/4), about 0.7071. The order of the product below matters for an object tilted
    // off that axis, since such rotations do not commute.
    const float l_fHalf = kAngles[a_nTurns] * 0.5f;
    const Quaternion l_qTurn{std::cos(l_fHalf), 0.0f, 0.0f, std::sin(l_fHalf)};
    const Quaternion l_qNew = l_qTurn * a_pInstance->m_qOrientation;
    a_pInstance->SetOrientation(l_qNew.w, l_qNew.x, l_qNew.y, l_qNew.z);
}

void TGITFile::RotateInstances(int a_nTurns, int a_nOldWidth, int a_nOldHeight, int a_nNewWidth, int a_nNewHeight,
                               TdlgProgress* a_pProgress)
{
    // 0 comes from the area dialog with no choice made, 4 from undoing such a turn: no turn.
    if (a_nTurns < 1 || a_nTurns > 3) {
        return;
    }
    if (a_pProgress != nullptr) {
        a_pProgress->SetTaskText(FormatTlkString(gitturn_cpp::kStrRefRotateObjects));
    }
    const std::vector<TQDBase*> l_pointLists[] = {gitturn_cpp::Entries(Items),    gitturn_cpp::Entries(Creatures),
                                                  gitturn_cpp::Entries(Doors),    gitturn_cpp::Entries(Placeables),
                                                  gitturn_cpp::Entries(Sounds),   gitturn_cpp::Entries(Stores),
                                                  gitturn_cpp::Entries(Waypoints)};
    int32_t l_nList = 0;
    for (const std::vector<TQDBase*>& r_list : l_pointLists) {
        gitturn_cpp::StartPhase(a_pProgress, l_nList + 1, r_list.size(), l_nList);
        for (TQDBase* l_pInstance : r_list) {
            RotatePlacedInstance(l_pInstance, a_nTurns, a_nOldWidth, a_nOldHeight, a_nNewWidth, a_nNewHeight);
            gitturn_cpp::StepPhase(a_pProgress);
        }
        ++l_nList;
    }
    // Polygons are kept apart from the point lists because their outline has to turn too, and they
    // get no new orientation: the turned vertices carry the rotation.
    std::vector<TQDPolygon*> l_polygonLists[2];
    for (const auto& r_pEncounter : Encounters) {
        l_polygonLists[0].push_back(r_pEncounter.get());
    }
    for (const auto& r_pTrigger : Triggers) {
        l_polygonLists[1].push_back(r_pTrigger.get());
    }
    for (int32_t l_nPolygons = 0; l_nPolygons < 2; ++l_nPolygons) {
        const std::vector<TQDPolygon*>& r_list = l_polygonLists[l_nPolygons];
        gitturn_cpp::StartPhase(a_pProgress, l_nPolygons + 9, r_list.size(), l_nPolygons + 8);
        for (TQDPolygon* l_pPolygon : r_list) {
            // Copied before SetPosition, because the vertices are offsets from the old position
            // and still need it afterwards.
            const Vector l_vOld = l_pPolygon->m_vPosition;
            float l_fX = 0.0f;
            float l_fY = 0.0f;
            gitturn_cpp::TurnPoint(a_nTurns, a_nOldWidth, a_nOldHeight, a_nNewWidth, a_nNewHeight, l_vOld.x, l_vOld.y,
                                   l_fX, l_fY);
            l_pPolygon->SetPosition(l_fX, l_fY, l_vOld.z);
            for (Vector& r_vertex : l_pPolygon->m_lPoints) {
                float l_fVx = 0.0f;
                float l_fVy = 0.0f;
                // Each vertex is made absolute, turned, then made relative to the new position. In
                // the 40 x 20 example, a polygon at (30, 5) moves to (15, 30); its vertex (2, 0)
                // is (32, 5) absolute, turns to (15, 32) and is stored as (0, 2). Vertex z stays
                // as it was.
                gitturn_cpp::TurnPoint(a_nTurns, a_nOldWidth, a_nOldHeight, a_nNewWidth, a_nNewHeight,
                                       r_vertex.x + l_vOld.x, r_vertex.y + l_vOld.y, l_fVx, l_fVy);
                r_vertex.x = l_fVx - l_fX;
                r_vertex.y = l_fVy - l_fY;
            }
            // Both calls come after the vertex loop so that they work on the turned outline.
            l_pPolygon->ResetDrapedPoints();
            l_pPolygon->UpdateBounds();
            gitturn_cpp::StepPhase(a_pProgress);
        }
    }
    for (const auto& r_pEncounter : Encounters) {
        for (const auto& r_pPoint : r_pEncounter->m_lSpawnPoints) {
            // Spawn points hold area coordinates and an orientation of their own, so they turn
            // about the area's centre like placed objects, not relative to their encounter.
            RotatePlacedInstance(r_pPoint.get(), a_nTurns, a_nOldWidth, a_nOldHeight, a_nNewWidth, a_nNewHeight);
        }
    }
}

// An unknown code gives nullopt, while a known kind without objects gives an empty vector; callers
// can tell the two apart. The vector is a fresh copy, so adding or removing entries leaves the
// area's own list alone.
std::optional<std::vector<TQDBase*>> TGITFile::GetInstanceList(int32_t a_nCode) const
{
    switch (a_nCode) {
    case kCodeCreature:
        return gitturn_cpp::Entries(Creatures);
    case kCodeItem:
        return gitturn_cpp::Entries(Items);
    case kCodeEncounter:
        return gitturn_cpp::Entries(Encounters);
    case kCodeTrigger:
        return gitturn_cpp::Entries(Triggers);
    case kCodeWaypoint:
        return gitturn_cpp::Entries(Waypoints);
    case kCodeDoor:
        return gitturn_cpp::Entries(Doors);
    case kCodePlaceable:
        return gitturn_cpp::Entries(Placeables);
    case kCodeStore:
        return gitturn_cpp::Entries(Stores);
    case kCodeSound:
        return gitturn_cpp::Entries(Sounds);
    default:
        return std::nullopt;
    }
}

std::optional<std::vector<TQDBase*>> TGITFile::GetInstanceListByResType(int32_t a_nResType) const
{
    // Each kind's blueprint types, old form and current form.
    static const struct {
        int32_t m_nOld;
        int32_t m_nCurrent;
        int32_t m_nCode;
    } kKinds[] = {{2026, 2027, kCodeCreature},  {2024, 2025, kCodeItem},     {2039, 2040, kCodeEncounter},
                  {2031, 2032, kCodeTrigger},   {2058, 2058, kCodeWaypoint}, {2041, 2042, kCodeDoor},
                  {2043, 2044, kCodePlaceable}, {2050, 2051, kCodeStore},    {2034, 2035, kCodeSound}};
    // No type number belongs to two rows, so row order does not matter; 2026 and 2027 both lead to
    // Creatures. A new kind needs a row here and a case in GetInstanceList, or the result is
    // nullopt.
    for (const auto& r_kind : kKinds) {
        if (a_nResType == r_kind.m_nOld || a_nResType == r_kind.m_nCurrent) {
            return GetInstanceList(r_kind.m_nCode);
        }
    }
    return std::nullopt;
}
