/*
 * Keeps a circular or rectangular zone in an area, tracks which creatures stand in it and runs its
 * scripts when they enter, when they leave and when a heartbeat falls due. Membership is held by
 * the creatures, as the zone's id in m_aContainingObjects, and UpdateCreaturesInside compares that
 * list with the geometry. Crossings become script events, queued or delivered at once, which
 * EventHandler turns into script runs. AIUpdate drives the heartbeat, the following of a linked
 * creature and the countdown to the destroy event. A zone is set up by LoadEffect or
 * LoadAreaEffect first and placed by AddToArea afterwards, which fixes a rectangle's corners.
 */
#include "serverworld/qdsareaofeffectobject.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "gamegeometry/qdarea.h"
#include "gamerules/qdspell.h"
#include "gamerules/qdworldtimer.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscreaturestats.h"
#include "tavbase/resgff.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavtimers.h"
#include "tavbase/twoda.h"
#include "worldinternal.h"

using namespace qdsworld_internal;

namespace qdsareaofeffect_detail {

// Far larger than any spell's zone; sizes beyond it (or not numbers) come from a damaged file.
constexpr float kMaxSize = 1000.0f;

// Without an application or a timer both outputs are 0, so callers can store them unchecked.
void WorldTime(uint32_t& r_nDay, uint32_t& r_nTime)
{
    r_nDay = 0;
    r_nTime = 0;
    CServerTavApp* l_pApp = App();
    if (CQDWorldTimer* l_pTimer = l_pApp != nullptr ? l_pApp->GetWorldTimer() : nullptr) {
        l_pTimer->GetWorldTime(&r_nDay, &r_nTime);
    }
}

float Size(float a_fValue)
{
    // The finite test comes first because NaN would pass both comparisons. 0 and exactly 1000 are
    // accepted; -1 or 1000.5 is logged and becomes 0.
    if (!std::isfinite(a_fValue) || a_fValue < 0.0f || a_fValue > kMaxSize) {
        CTavString l_sLine;
        l_sLine.Format("Area of effect size %f out of range; taken as 0\n", static_cast<double>(a_fValue));
        Log(l_sLine);
        return 0.0f;
    }
    return a_fValue;
}

// Left squared, to be compared with a squared radius without a root. Height counts, so a circle
// zone tests as a sphere: a creature 6 above the centre of a radius 5 zone gives 36 > 25 and is
// outside.
float Distance2(const float* a_vA, const float* a_vB)
{
    const float l_fX = a_vA[0] - a_vB[0];
    const float l_fY = a_vA[1] - a_vB[1];
    const float l_fZ = a_vA[2] - a_vB[2];
    return l_fX * l_fX + l_fY * l_fY + l_fZ * l_fZ;
}

int32_t CountOf(const CTavArrayList<uint32_t>& a_list, uint32_t a_oid)
{
    int32_t l_nCount = 0;
    for (int32_t i = 0; i < a_list.num; ++i) {
        l_nCount += a_list[i] == a_oid ? 1 : 0;
    }
    return l_nCount;
}

// 1 when the segment (x, y) crosses the circle's boundary between its ends.
int SegmentCutsCircle(float a_fCX, float a_fCY, float a_fRadius, float a_fX1, float a_fY1, float a_fX2, float a_fY2)
{
    // Puts the segment's point at t, from 0 at the first end to 1 at the second, into the circle's
    // equation, which gives A*t*t + B*t + C = 0. Doubles limit the rounding in the squares.
    const double l_fDX = static_cast<double>(a_fX2) - a_fX1;
    const double l_fDY = static_cast<double>(a_fY2) - a_fY1;
    const double l_fFX = static_cast<double>(a_fX1) - a_fCX;
    const double l_fFY = static_cast<double>(a_fY1) - a_fCY;
    const double l_fA = l_fDX * l_fDX + l_fDY * l_fDY;
    // A segment without length crosses nothing, and A is a divisor below.
    if (l_fA <= 0.0) {
        return 0;
    }
    const double l_fB = 2.0 * (l_fFX * l_fDX + l_fFY * l_fDY);
    const double l_fC = l_fFX * l_fFX + l_fFY * l_fFY - static_cast<double>(a_fRadius) * a_fRadius;
    const double l_fDisc = l_fB * l_fB - 4.0 * l_fA * l_fC;
    // The endless line misses the circle. A tangent, with a discriminant of 0, goes on and counts
    // as a cut.
    if (l_fDisc < 0.0) {
        return 0;
    }
    const double l_fRoot = std::sqrt(l_fDisc);
    // Only a root from 0 to 1 lies on the segment. With radius 5 round the origin, (0,0) to (10,0)
    // gives t = -0.5 and 0.5, a cut at x = 5; (0,0) to (2,0) gives -2.5 and 2.5, so a segment
    // wholly inside reports 0.
    for (double l_fT : {(-l_fB - l_fRoot) / (2.0 * l_fA), (-l_fB + l_fRoot) / (2.0 * l_fA)}) {
        if (l_fT >= 0.0 && l_fT <= 1.0) {
            return 1;
        }
    }
    return 0;
}

}  // namespace qdsareaofeffect_detail

CQDSAreaOfEffectObject::CQDSAreaOfEffectObject(uint32_t a_nId, int a_bRegister)
    : CQDSObject(QD_OBJECT_TYPE_AREA_OF_EFFECT, a_nId, 0, a_bRegister)
{
    // Stamped at creation, so that the first AIUpdate counts only the time since then against the
    // duration.
    qdsareaofeffect_detail::WorldTime(m_nLastUpdateDay, m_nLastUpdateTime);
    if (CServerAIMaster* l_pMaster = AIMaster(); l_pMaster != nullptr && a_bRegister != 0) {
        l_pMaster->AddObject(this, 0);
    }
}

CQDSAreaOfEffectObject::~CQDSAreaOfEffectObject()
{
    // The creature lists this zone by id, so the id is taken out while the link can still be
    // resolved.
    if (CQDSCreature* l_pFollowed = LinkedCreature()) {
        l_pFollowed->m_aAttachedAreaEffects.Remove(m_idSelf);
    }
    // Does little when EventHandler has already removed the zone before deleting it, since GetArea
    // is null by then.
    RemoveFromArea();
    LeaveAIMasterAndTagTable(this);
}

// The link is an id looked up on each call, not a kept pointer, so a creature that no longer
// exists comes back as null. Callers must test for that.
CQDSCreature* CQDSAreaOfEffectObject::LinkedCreature() const
{
    return m_oidLinkedTo != QD_OBJECT_INVALID ? CreatureById(m_oidLinkedTo) : nullptr;
}

// ---- Set-up ----

void CQDSAreaOfEffectObject::MakeRectangle(float a_fLength, float a_fWidth)
{
    m_nShape = SHAPE_RECTANGLE;
    m_fLength = qdsareaofeffect_detail::Size(a_fLength);
    m_fWidth = qdsareaofeffect_detail::Size(a_fWidth);
    // Half the diagonal, the radius of the circle round all four corners: 8 by 6 gives 5. The
    // searches and IsPointInside use it as a quick outer limit for rectangles too.
    m_fRadius = std::sqrt((m_fLength / 2.0f) * (m_fLength / 2.0f) + (m_fWidth / 2.0f) * (m_fWidth / 2.0f));
    // The corners have no useful place yet; PlaceCorners fills them once the zone has a position.
    m_pCorners = std::make_unique<std::array<Point, 4>>();
    // A rectangle never follows anybody.
    m_oidLinkedTo = QD_OBJECT_INVALID;
}

// Fills shape, sizes, scripts and tag from one table row. Without the table only the row number is
// kept, and a SHAPE other than C or R leaves the present shape and sizes alone.
void CQDSAreaOfEffectObject::LoadEffect(int32_t a_nRow)
{
    m_nAreaEffectId = a_nRow;
    C2DA* l_pTable = Table(&CQDTwoDimArrays::m_pVFX_Persistent);
    if (l_pTable == nullptr) {
        return;
    }
    CTavString l_sShape;
    l_pTable->GetCTavStringEntry(a_nRow, CTavString("SHAPE"), l_sShape);
    if (l_sShape == CTavString("C")) {
        float l_fRadius = 0.0f;
        l_pTable->GetFLOATEntry(a_nRow, CTavString("RADIUS"), l_fRadius);
        m_nShape = SHAPE_CIRCLE;
        m_fRadius = qdsareaofeffect_detail::Size(l_fRadius);
    } else if (l_sShape == CTavString("R")) {
        float l_fWidth = 0.0f;
        float l_fLength = 0.0f;
        l_pTable->GetFLOATEntry(a_nRow, CTavString("WIDTH"), l_fWidth);
        l_pTable->GetFLOATEntry(a_nRow, CTavString("LENGTH"), l_fLength);
        MakeRectangle(l_fLength, l_fWidth);
    }
    CTavString l_sValue;
    static const struct {
        const char* m_pColumn;
        int m_nSlot;
    } kColumns[] = {{"ONENTER", SCRIPT_ENTER}, {"HEARTBEAT", SCRIPT_HEARTBEAT}, {"ONEXIT", SCRIPT_EXIT}};
    for (const auto& r_column : kColumns) {
        // Emptied for each column, so that one column's name cannot carry over into the next slot.
        l_sValue = CTavString();
        l_pTable->GetCTavStringEntry(a_nRow, CTavString(r_column.m_pColumn), l_sValue);
        m_sScripts[r_column.m_nSlot] = l_sValue;
    }
    CTavString l_sLabel;
    l_pTable->GetCTavStringEntry(a_nRow, CTavString("LABEL"), l_sLabel);
    CQDSModule* l_pModule = Module();
    // The tag table is keyed by tag, so the old entry has to go before m_sTag changes; afterwards
    // it could no longer be found under its key.
    if (l_pModule != nullptr && !m_sTag.IsEmpty()) {
        l_pModule->RemoveObjectFromTagTable(m_sTag, m_idSelf);
    }
    m_sTag = l_sLabel.FilterIdentifier();
    if (l_pModule != nullptr && !m_sTag.IsEmpty()) {
        l_pModule->AddObjectToTagTable(m_sTag, m_idSelf);
    }
}

void CQDSAreaOfEffectObject::SetScript(int a_nSlot, const CTavString& a_sName)
{
    if (a_nSlot >= 0 && a_nSlot < kScripts) {
        m_sScripts[a_nSlot] = a_sName;
    }
}

// Copies the casting data of the spell the creator is casting now, so it has to be called while
// that spell is current. Returns -1 when the creator has no current spell and 0 otherwise, also
// when no creature has the id; in both failing cases the id is still stored and the spell fields
// stay as they were.
int32_t CQDSAreaOfEffectObject::SetCreator(uint32_t a_oidCreator)
{
    m_oidCreator = a_oidCreator;
    CQDSCreature* l_pCreator = CreatureById(a_oidCreator);
    if (l_pCreator == nullptr) {
        return 0;
    }
    const int32_t l_nSpell = l_pCreator->GetCurrentSpellId();
    if (l_nSpell == -1) {
        return -1;
    }
    m_nSpellMetaMagic = l_pCreator->m_nSpellMetaMagic;
    m_nSpellSaveDC = l_pCreator->GetSpellSaveDC(l_nSpell);
    const uint8_t l_nClass = l_pCreator->m_nSpellClass;
    // For these two class values the level comes from the spell instead of the creature's classes:
    // an innate level of 3 gives 3 * 2 - 1 = 5. If the spell is not found, m_nSpellLevel keeps its
    // value.
    if (l_nClass == 255 || l_nClass == 254) {
        CQDSpellArray* l_pSpells = g_pRules != nullptr ? g_pRules->m_pSpellArray.get() : nullptr;
        CQDSpell* l_pSpell = l_pSpells != nullptr ? l_pSpells->GetSpell(l_nSpell) : nullptr;
        if (l_pSpell != nullptr) {
            m_nSpellLevel = l_pSpell->m_nInnateCasterLevel * 2 - 1;
        }
    } else if (l_pCreator->m_pStats != nullptr) {
        m_nSpellLevel = l_pCreator->m_pStats->GetClassLevel(l_nClass, 1);
    }
    return 0;
}

// The type is always set, but a time of 0, below 0 or NaN leaves m_nDuration unchanged.
void CQDSAreaOfEffectObject::SetDuration(uint8_t a_nDurationType, float a_fSeconds)
{
    m_nDurationType = a_nDurationType;
    if (a_fSeconds > 0.0f) {
        // In single precision, as every duration of the game is counted: 4.1 s lasts 4100 ms.
        const float l_fMilliseconds = std::trunc(a_fSeconds * 1000.0f);
        // Converting a float too large for uint32_t is undefined in C++, so it is capped first:
        // 5,000,000 s would be 5,000,000,000 ms and becomes 4,294,967,295.
        m_nDuration = l_fMilliseconds >= 4294967296.0f ? std::numeric_limits<uint32_t>::max()
                                                        : static_cast<uint32_t>(l_fMilliseconds);
    }
}

void CQDSAreaOfEffectObject::SetLinkedObject(uint32_t a_oidCreature)
{
    // The old link is undone before the new one is made, so linking to the same creature again
    // removes its entry and adds it once. QD_OBJECT_INVALID simply unlinks.
    if (CQDSCreature* l_pOld = LinkedCreature()) {
        l_pOld->m_aAttachedAreaEffects.Remove(m_idSelf);
    }
    m_oidLinkedTo = a_oidCreature;
    if (CQDSCreature* l_pNew = LinkedCreature()) {
        l_pNew->m_aAttachedAreaEffects.Add(m_idSelf);
    }
}

// A linked circle is wherever its creature is now, which can be ahead of m_vPosition until the
// next AIUpdate moves the zone there.
void CQDSAreaOfEffectObject::GetEffectivePosition(float* r_vPoint)
{
    const float* l_pFrom = m_vPosition;
    if (CQDSCreature* l_pFollowed = m_nShape == SHAPE_CIRCLE ? LinkedCreature() : nullptr) {
        l_pFrom = l_pFollowed->m_vPosition;
    }
    r_vPoint[0] = l_pFrom[0];
    r_vPoint[1] = l_pFrom[1];
    r_vPoint[2] = l_pFrom[2];
}

// ---- Area ----

void CQDSAreaOfEffectObject::PlaceCorners()
{
    if (m_nShape != SHAPE_RECTANGLE || m_pCorners == nullptr) {
        return;
    }
    float l_fFX = m_vOrientation[0];
    float l_fFY = m_vOrientation[1];
    float l_fFZ = m_vOrientation[2];
    const float l_fLength = std::sqrt(l_fFX * l_fFX + l_fFY * l_fFY + l_fFZ * l_fFZ);
    // Written as a negated >= so that NaN is caught as well. A facing without usable length
    // becomes the x axis instead of dividing by almost 0.
    if (!(l_fLength >= 1e-9f) || !std::isfinite(l_fLength)) {
        l_fFX = 1.0f;
        l_fFY = l_fFZ = 0.0f;
    } else {
        l_fFX /= l_fLength;
        l_fFY /= l_fLength;
        l_fFZ /= l_fLength;
    }
    const float l_vF[3] = {l_fFX, l_fFY, l_fFZ};
    const float l_vP[3] = {-l_fFY, l_fFX, l_fFZ};
    const float l_fL = m_fLength;
    const float l_fW = m_fWidth;
    // This order runs clockwise seen from above, and the sign test in IsPointInside relies on it.
    // At (10,10) facing (1,0,0), with length 4 and width 2, the corners are (12,11), (12,9), (8,9)
    // and (8,11).
    const float l_aSigns[4][2] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) {
        for (int k = 0; k < 3; ++k) {
            (*m_pCorners)[i][k] =
                m_vPosition[k] + (l_aSigns[i][0] * l_fL * l_vF[k] + l_aSigns[i][1] * l_fW * l_vP[k]) / 2.0f;
        }
    }
}

void CQDSAreaOfEffectObject::AddToArea(CQDSArea* a_pArea, float a_fX, float a_fY, float a_fZ, int a_bRunScripts)
{
    // A null area changes nothing; the zone stays where it was.
    if (a_pArea == nullptr) {
        return;
    }
    // Left first, so that no area keeps listing a zone that has moved on.
    RemoveFromArea();
    SetArea(a_pArea);
    // Has to follow RemoveFromArea, which sets the position to 0, and precede PlaceCorners, which
    // measures from m_vPosition.
    SetPosition(a_fX, a_fY, a_fZ, 1);
    PlaceCorners();
    a_pArea->AddObjectToArea(m_idSelf, a_bRunScripts);
    a_pArea->m_aFootprintObjects.Add(m_idSelf);
    SetAnimation(1);
    // Creatures already standing here get their enter event now; with no new position given, the
    // zone is tested where it stands.
    UpdateCreaturesInside(nullptr);
}

void CQDSAreaOfEffectObject::RemoveFromArea()
{
    if (CQDSArea* l_pArea = GetArea()) {
        // Done while area and position are still valid, as RemoveAllCreatures reads both. The exit
        // scripts run at once because the callers may delete the zone next, and a queued event
        // would then find no receiver.
        RemoveAllCreatures(1);
        l_pArea->RemoveObjectFromArea(m_idSelf);
        l_pArea->m_aFootprintObjects.Remove(m_idSelf);
    }
    SetArea(nullptr);
    m_vPosition[0] = m_vPosition[1] = m_vPosition[2] = 0.0f;
    SetAnimation(0);
}

int CQDSAreaOfEffectObject::IsPointInside(float a_fX, float a_fY, float a_fZ) const
{
    const float l_vQ[3] = {a_fX, a_fY, a_fZ};
    // The outer circle decides a circle zone outright and drops most far points for a rectangle. A
    // point exactly on the radius is inside.
    if (qdsareaofeffect_detail::Distance2(m_vPosition, l_vQ) > m_fRadius * m_fRadius) {
        return 0;
    }
    if (m_nShape != SHAPE_RECTANGLE || m_pCorners == nullptr) {
        return 1;
    }
    const auto& r_corners = *m_pCorners;
    for (int i = 0; i < 4; ++i) {
        const Point& r_a = r_corners[i];
        const Point& r_b = r_corners[(i + 1) % 4];
        // The cross product's sign tells on which side of the edge the point lies; with clockwise
        // corners, above 0 is outside. For the edge (12,11) to (12,9) it equals 2 * (x - 12): x =
        // 13 gives 2 and is outside, x = 10 gives -4, and x = 12 gives 0, so the edge itself is
        // inside.
        const float l_fCross = (r_b[0] - r_a[0]) * (a_fY - r_a[1]) - (r_b[1] - r_a[1]) * (a_fX - r_a[0]);
        if (l_fCross > 0.0f) {
            return 0;
        }
    }
    return 1;
}

int CQDSAreaOfEffectObject::IntersectsSegment(float a_fX1, float a_fY1, float /*a_fZ1*/, float a_fX2, float a_fY2,
                                              float /*a_fZ2*/) const
{
    // A zone outside any area has no place, so nothing can cross it.
    if (GetArea() == nullptr) {
        return 0;
    }
    // Heights are ignored for both shapes: the test is made on the ground plan.
    if (m_nShape != SHAPE_RECTANGLE || m_pCorners == nullptr) {
        return qdsareaofeffect_detail::SegmentCutsCircle(m_vPosition[0], m_vPosition[1], m_fRadius, a_fX1, a_fY1, a_fX2,
                                                         a_fY2);
    }
    const float l_vStart[2] = {a_fX1, a_fY1};
    const float l_vEnd[2] = {a_fX2, a_fY2};
    for (int i = 0; i < 4; ++i) {
        const Point& r_a = (*m_pCorners)[i];
        // The remainder joins the last corner to the first, closing the outline.
        const Point& r_b = (*m_pCorners)[(i + 1) % 4];
        const float l_vA[2] = {r_a[0], r_a[1]};
        const float l_vB[2] = {r_b[0], r_b[1]};
        float l_vMeet[2];
        if (CQDArea::IntersectSegments(l_vStart, l_vEnd, l_vA, l_vB, l_vMeet) != 0) {
            return 1;
        }
    }
    return 0;
}

// The creature goes into the event as object 0, where EventHandler reads it back for
// m_oidLastEntered or m_oidLastLeft. Kind 12 is an entry and 13 an exit.
void CQDSAreaOfEffectObject::QueueCrossing(CQDSCreature* a_pCreature, uint32_t a_nKind)
{
    auto* l_pEvent = new CQDScriptEvent;
    l_pEvent->m_nType = a_nKind;
    l_pEvent->SetObject(0, a_pCreature->m_idSelf);
    QueueScriptEvent(a_pCreature->m_idSelf, m_idSelf, l_pEvent);
}

void CQDSAreaOfEffectObject::EnterCreature(CQDSCreature* a_pCreature)
{
    // Keeps the id from being listed twice; the event is queued either way, so callers test
    // membership first.
    if (a_pCreature->m_aContainingObjects.Contains(m_idSelf) == 0) {
        a_pCreature->m_aContainingObjects.Add(m_idSelf);
    }
    QueueCrossing(a_pCreature, 12);
}

// The list changes at once but the script runs later, so the exit script already finds the
// creature without this zone in its list.
void CQDSAreaOfEffectObject::ExitCreature(CQDSCreature* a_pCreature)
{
    a_pCreature->m_aContainingObjects.Remove(m_idSelf);
    QueueCrossing(a_pCreature, 13);
}

// Brings the creatures' lists into line with the geometry and queues the crossings. Without
// a_pNewPosition the zone is tested as it stands; with it, a circle is swept from m_vPosition to
// the new point, and the caller must move the zone only afterwards.
void CQDSAreaOfEffectObject::UpdateCreaturesInside(const float* a_pNewPosition)
{
    CQDSArea* l_pArea = GetArea();
    if (l_pArea == nullptr) {
        return;
    }
    float l_vCentre[3];
    GetEffectivePosition(l_vCentre);
    float l_fLo = l_vCentre[0];
    float l_fHi = l_vCentre[0];
    if (a_pNewPosition != nullptr) {
        l_fLo = std::min(l_fLo, a_pNewPosition[0]);
        l_fHi = std::max(l_fHi, a_pNewPosition[0]);
    }
    int32_t l_nIndex = 0;
    // The area's objects are ordered by x, so the search can start just left of the zone: a
    // standing zone at x = 20 with radius 5 starts from 14.5. If no index is found, the walk
    // starts at the beginning.
    if (!l_pArea->FindObjectIndex(l_fLo - m_fRadius - 0.5f, l_nIndex)) {
        l_nIndex = 0;
    }
    const float l_fRadius2 = m_fRadius * m_fRadius;
    // Nothing here runs a script (enter and exit are queued), so the area's list stays as it is.
    for (int32_t i = std::max(l_nIndex, 0); i < l_pArea->m_aGameObjects.num; ++i) {
        CQDSObject* l_pObject = ObjectById(l_pArea->m_aGameObjects[i]);
        if (l_pObject == nullptr) {
            continue;
        }
        // Every later object lies further along x, so none can be within reach; the zone at x = 20
        // stops beyond 25.
        if (l_pObject->m_vPosition[0] > l_fHi + m_fRadius) {
            break;
        }
        CQDSCreature* l_pCreature = l_pObject->AsServerCreature();
        if (l_pCreature == nullptr) {
            continue;
        }
        // Above 0 when the creature is already listed as inside. Comparing this with the geometry
        // lets only a change raise an event, not each update.
        const int32_t l_nInside = qdsareaofeffect_detail::CountOf(l_pCreature->m_aContainingObjects, m_idSelf);
        const float* l_vX = l_pCreature->m_vPosition;
        if (m_nShape == SHAPE_RECTANGLE) {
            if (IsPointInside(l_vX[0], l_vX[1], l_vX[2]) != 0) {
                if (l_nInside == 0) {
                    EnterCreature(l_pCreature);
                }
            } else if (l_nInside > 0) {
                ExitCreature(l_pCreature);
            }
        } else if (a_pNewPosition != nullptr) {
            // The point of the sweep from here to the new position nearest to the creature.
            float l_vD[3];
            float l_fD2 = 0.0f;
            float l_fDot = 0.0f;
            for (int k = 0; k < 3; ++k) {
                l_vD[k] = a_pNewPosition[k] - m_vPosition[k];
                l_fD2 += l_vD[k] * l_vD[k];
                l_fDot += (l_vX[k] - m_vPosition[k]) * l_vD[k];
            }
            // Projects the creature onto the path and holds the result between its ends. Moving
            // from (0,0) to (10,0) past a creature at (4,2) gives 40 / 100 = 0.4, so the nearest
            // point is (4,0). A zone that has not moved takes t = 0, which avoids dividing by 0.
            const float l_fT = l_fD2 > 0.0f ? std::clamp(l_fDot / l_fD2, 0.0f, 1.0f) : 0.0f;
            float l_vS[3];
            for (int k = 0; k < 3; ++k) {
                l_vS[k] = m_vPosition[k] + l_fT * l_vD[k];
            }
            if (qdsareaofeffect_detail::Distance2(l_vX, l_vS) > l_fRadius2) {
                if (l_nInside > 0) {
                    ExitCreature(l_pCreature);
                }
            } else if (l_nInside == 0) {
                EnterCreature(l_pCreature);
                // With radius 3 the creature at (4,2) was within reach on the way (4 <= 9) but is
                // not at the end (40 > 9), so entry and exit are both queued, in that order.
                // Without the sweep a fast zone would skip it.
                if (qdsareaofeffect_detail::Distance2(l_vX, a_pNewPosition) > l_fRadius2) {
                    // The zone passed over it.
                    ExitCreature(l_pCreature);
                }
            }
        } else if (qdsareaofeffect_detail::Distance2(l_vX, m_vPosition) <= l_fRadius2) {
            if (l_nInside == 0) {
                EnterCreature(l_pCreature);
            }
        } else if (l_nInside > 0) {
            ExitCreature(l_pCreature);
        }
    }
}

// Takes the zone out of the lists of the creatures it holds and reports each exit, at once or
// through the queue as a_bDeliverNow says.
void CQDSAreaOfEffectObject::RemoveAllCreatures(int a_bDeliverNow)
{
    CQDSArea* l_pArea = GetArea();
    if (l_pArea == nullptr) {
        return;
    }
    // Delivering at once runs scripts, which may change the area's list: walk a copy.
    std::vector<uint32_t> l_aIds(l_pArea->m_aGameObjects.element,
                                 l_pArea->m_aGameObjects.element + l_pArea->m_aGameObjects.num);
    for (uint32_t l_oid : l_aIds) {
        // Looked up afresh for each id, because a script run for an earlier creature may have
        // removed this one.
        CQDSCreature* l_pCreature = CreatureById(l_oid);
        if (l_pCreature == nullptr || l_pCreature->m_aContainingObjects.Contains(m_idSelf) == 0 ||
            IsPointInside(l_pCreature->m_vPosition[0], l_pCreature->m_vPosition[1], l_pCreature->m_vPosition[2]) == 0) {
            continue;
        }
        // Removed before the event is delivered, so that an exit script sees the list already
        // changed.
        l_pCreature->m_aContainingObjects.Remove(m_idSelf);
        auto* l_pEvent = new CQDScriptEvent;
        l_pEvent->m_nType = 13;
        l_pEvent->SetObject(0, l_oid);
        if (a_bDeliverNow != 0) {
            uint32_t l_nDay = 0;
            uint32_t l_nTime = 0;
            qdsareaofeffect_detail::WorldTime(l_nDay, l_nTime);
            // The qualified name calls this class's handler directly, without virtual dispatch,
            // which also suits the call from the destructor. The handler deletes the event, so it
            // must not be used after this line.
            CQDSAreaOfEffectObject::EventHandler(QD_AI_EVENT_SCRIPT_EVENT, l_oid, l_pEvent, l_nDay, l_nTime);
        } else {
            QueueScriptEvent(l_oid, m_idSelf, l_pEvent);
        }
    }
}

// Moves a linked zone within its own area when its creature jumps. There is no sweep, so creatures
// between the two places get no events; a jump to another area is not handled here.
void CQDSAreaOfEffectObject::JumpWithLinkedCreature(CQDSArea* a_pArea, const float* a_vPosition)
{
    CQDSCreature* l_pFollowed = LinkedCreature();
    if (l_pFollowed == nullptr || a_pArea == nullptr || a_pArea != GetArea()) {
        return;
    }
    // Taken out first so that RemoveAllCreatures passes over the followed creature and queues no
    // exit for it.
    l_pFollowed->m_aContainingObjects.Remove(m_idSelf);
    RemoveAllCreatures(0);
    // Through SetPosition, so that the area's x-ordered list stays sorted.
    SetPosition(a_vPosition[0], a_vPosition[1], a_vPosition[2], 0);
    // Put back by hand, not through EnterCreature, so the update below finds it listed and queues
    // no entry: the zone's own creature has not crossed anything.
    if (l_pFollowed->m_aContainingObjects.Contains(m_idSelf) == 0) {
        l_pFollowed->m_aContainingObjects.Add(m_idSelf);
    }
    UpdateCreaturesInside(nullptr);
}

// ---- Heartbeat and events ----

void CQDSAreaOfEffectObject::RunScript(int a_nSlot)
{
    // The slot is used as an index without a range check, unlike in SetScript, so callers must
    // pass one of the SCRIPT_ constants.
    CQDSModule::CScriptRunner l_default;
    Runner(l_default)->RunScript(m_sScripts[a_nSlot], m_idSelf);
}

void CQDSAreaOfEffectObject::AIUpdate()
{
    const uint64_t l_nStart = UpdateStartMicroseconds();
    uint32_t l_nDay = 0;
    uint32_t l_nTime = 0;
    qdsareaofeffect_detail::WorldTime(l_nDay, l_nTime);
    m_nActionRunDay = l_nDay;
    m_nActionRunTime = l_nTime;
    // Measured before the two stamps below are overwritten; the other way round it would come out
    // as no time at all.
    const uint32_t l_nElapsed = GetMillisecondsSince(m_nLastUpdateDay, m_nLastUpdateTime);
    m_nElapsedMilliseconds = l_nElapsed;
    m_nLastUpdateDay = l_nDay;
    m_nLastUpdateTime = l_nTime;
    if (GetMillisecondsSince(m_nHeartbeatDay, m_nHeartbeatTime) >= 6000) {
        // The first period of a new zone runs no script.
        if (m_nHeartbeatTime != 0) {
            RunScript(SCRIPT_HEARTBEAT);
        }
        // Counted from now and not from the due time, so lateness is not made up: a heartbeat run
        // at 6400 ms puts the next one at 12400 at the earliest.
        m_nHeartbeatDay = l_nDay;
        m_nHeartbeatTime = l_nTime;
    }
    if (m_oidLinkedTo != QD_OBJECT_INVALID && m_nShape == SHAPE_CIRCLE) {
        if (CQDSCreature* l_pFollowed = LinkedCreature()) {
            const float l_vP[3] = {l_pFollowed->m_vPosition[0], l_pFollowed->m_vPosition[1],
                                   l_pFollowed->m_vPosition[2]};
            if (GetArea() != nullptr) {
                UpdateCreaturesInside(l_vP);
            }
            // Only after the sweep, which needs the old m_vPosition as its start.
            SetPosition(l_vP[0], l_vP[1], l_vP[2], 0);
        } else {
            // The followed creature is gone, so the zone goes too. It is queued because deleting
            // the object here would pull it from under the running method.
            QueueEvent(m_idSelf, m_idSelf, QD_AI_EVENT_DESTROY, nullptr);
        }
    }
    if (m_nDurationType == DURATION_TEMPORARY) {
        // m_nDuration holds the time still left: 6000 ms less an update of 200 leaves 5800. Time
        // left equal to the time passed ends the zone, and the return skips its actions.
        if (m_nDuration <= l_nElapsed) {
            QueueEvent(m_idSelf, m_idSelf, QD_AI_EVENT_DESTROY, nullptr);
            return;
        }
        m_nDuration -= l_nElapsed;
    }
    RunActions(l_nDay, l_nTime, l_nStart);
}

void CQDSAreaOfEffectObject::EventHandler(uint32_t a_nEventId, uint32_t /*a_oidCaller*/, void* a_pEventData,
                                          uint32_t /*a_nDay*/, uint32_t /*a_nTimeOfDay*/)
{
    switch (a_nEventId) {
    case QD_AI_EVENT_RUN_SITUATION:
        if (a_pEventData != nullptr) {
            CQDSModule::CScriptRunner l_default;
            Runner(l_default)->RunScriptSituation(static_cast<CScriptSituation*>(a_pEventData),
                                                                          m_idSelf);
        }
        return;
    case QD_AI_EVENT_SCRIPT_EVENT: {
        auto* l_pEvent = static_cast<CQDScriptEvent*>(a_pEventData);
        if (l_pEvent == nullptr) {
            return;
        }
        if (l_pEvent->m_nType == 12) {
            // Set before the script runs, so that the script can ask who entered.
            m_oidLastEntered = l_pEvent->GetObjectID(0);
            RunScript(SCRIPT_ENTER);
        } else if (l_pEvent->m_nType == 13) {
            m_oidLastLeft = l_pEvent->GetObjectID(0);
            RunScript(SCRIPT_EXIT);
        }
        // The handler owns the event, whether it came from the queue or straight from
        // RemoveAllCreatures.
        delete l_pEvent;
        return;
    }
    case QD_AI_EVENT_DESTROY:
        CServerAIMaster::ReleaseEventData(static_cast<int32_t>(a_nEventId), a_pEventData);
        // A zone marked as not destroyable ignores the event, whose data has been released all the
        // same. After the deletion no member may be touched.
        if (m_bDestroyable != 0) {
            RemoveFromArea();
            delete this;
        }
        return;
    default: CServerAIMaster::ReleaseEventData(static_cast<int32_t>(a_nEventId), a_pEventData); return;
    }
}

// ---- File ----

CQDSAreaOfEffectObject* CQDSAreaOfEffectObject::LoadAreaInstance(CResGFF* a_pGFF, CResGFFStructRef* a_pElement,
                                                                 uint32_t a_oidObject, const float* a_pFacing)
{
    if (a_pGFF == nullptr || a_pElement == nullptr) {
        return nullptr;
    }
    auto* l_pZone = NewRegisteredObject<CQDSAreaOfEffectObject>(a_oidObject);
    if (l_pZone == nullptr) {
        return nullptr;
    }
    l_pZone->LoadAreaEffect(a_pGFF, a_pElement);
    // The facing comes only from the caller, as LoadAreaEffect reads neither orientation nor
    // position. It has to be set before AddToArea, which turns the corners by it.
    if (a_pFacing != nullptr) {
        l_pZone->SetOrientation(a_pFacing[0], a_pFacing[1], a_pFacing[2]);
    }
    return l_pZone;
}

CQDSAreaOfEffectObject* CQDSAreaOfEffectObject::CreateForEffect(uint32_t a_oidCreator, int32_t a_nShape,
                                                                uint16_t a_nDurationType, float a_fDuration,
                                                                const float* a_pFacing, int32_t a_nSpellId,
                                                                const CTavString* a_pScripts)
{
    auto* l_pZone = NewRegisteredObject<CQDSAreaOfEffectObject>(QD_OBJECT_INVALID);
    if (l_pZone == nullptr) {
        return nullptr;
    }
    // a_nShape is the table row, not a SHAPE_ value. The row is loaded first so that the scripts
    // given below can replace its own.
    l_pZone->LoadEffect(a_nShape);
    l_pZone->SetCreator(a_oidCreator);
    l_pZone->SetDuration(static_cast<uint8_t>(a_nDurationType), a_fDuration);
    if (a_pFacing != nullptr) {
        l_pZone->SetOrientation(a_pFacing[0], a_pFacing[1], a_pFacing[2]);
    }
    l_pZone->SetCurrentSpellId(a_nSpellId);
    if (a_pScripts != nullptr) {
        // The caller's three names come in the order enter, heartbeat, exit, which is not the slot
        // order used in the file. An empty name keeps the row's script.
        static constexpr int kSlots[3] = {SCRIPT_ENTER, SCRIPT_HEARTBEAT, SCRIPT_EXIT};
        for (int i = 0; i < 3; ++i) {
            if (!a_pScripts[i].IsEmpty()) {
                l_pZone->SetScript(kSlots[i], a_pScripts[i]);
            }
        }
    }
    return l_pZone;
}

int CQDSAreaOfEffectObject::LoadAreaEffect(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return 0;
    }
    int32_t l_bOk = 0;
    m_sTag = a_pGFF->ReadFieldCTavString(a_pStruct, "Tag", &l_bOk, CTavString()).FilterIdentifier();
    // The row is applied first, and the values read below take precedence over its shape, sizes
    // and scripts.
    LoadEffect(a_pGFF->ReadFieldINT(a_pStruct, "AreaEffectId", &l_bOk, 0));
    // Stored unsigned and turned back here: -1 is written as 4294967295 and comes back as -1.
    m_nAreaSpellId = static_cast<int32_t>(a_pGFF->ReadFieldDWORD(a_pStruct, "SpellId", &l_bOk, 0));
    const uint8_t l_nShape = a_pGFF->ReadFieldBYTE(a_pStruct, "Shape", &l_bOk, 0);
    m_nSpellMetaMagic = a_pGFF->ReadFieldBYTE(a_pStruct, "MetaMagicType", &l_bOk, 0);
    m_nSpellSaveDC = a_pGFF->ReadFieldINT(a_pStruct, "SpellSaveDC", &l_bOk, 0);
    m_nSpellLevel = a_pGFF->ReadFieldINT(a_pStruct, "SpellLevel", &l_bOk, 0);
    if (l_nShape == SHAPE_CIRCLE) {
        m_nShape = SHAPE_CIRCLE;
        m_fRadius = qdsareaofeffect_detail::Size(a_pGFF->ReadFieldFLOAT(a_pStruct, "Radius", &l_bOk, 0.0f));
    } else if (l_nShape == SHAPE_RECTANGLE) {
        const float l_fLength = a_pGFF->ReadFieldFLOAT(a_pStruct, "Length", &l_bOk, 0.0f);
        const float l_fWidth = a_pGFF->ReadFieldFLOAT(a_pStruct, "Width", &l_bOk, 0.0f);
        MakeRectangle(l_fLength, l_fWidth);
    }
    // Ids missing from the file are no ids: 0 would name an object that is not the creator.
    m_oidCreator = a_pGFF->ReadFieldDWORD(a_pStruct, "CreatorId", &l_bOk, QD_OBJECT_INVALID);
    m_oidLinkedTo = a_pGFF->ReadFieldDWORD(a_pStruct, "LinkedToObject", &l_bOk, QD_OBJECT_INVALID);
    // MakeRectangle cleared the link, but the file's value has just been read over it, so it is
    // cleared again.
    if (m_nShape == SHAPE_RECTANGLE) {
        m_oidLinkedTo = QD_OBJECT_INVALID;
    }
    m_oidLastEntered = a_pGFF->ReadFieldDWORD(a_pStruct, "LastEntered", &l_bOk, QD_OBJECT_INVALID);
    m_oidLastLeft = a_pGFF->ReadFieldDWORD(a_pStruct, "LastLeft", &l_bOk, QD_OBJECT_INVALID);
    // Position in this list is the slot number, and SaveAreaEffect uses the same labels in the
    // same order. A label absent from the file empties its slot, even where the table row had
    // named a script.
    static const char* const kLabels[kScripts] = {"OnHeartbeat", "OnUserDefined", "OnObjEnter", "OnObjExit"};
    for (int i = 0; i < kScripts; ++i) {
        m_sScripts[i] = a_pGFF->ReadFieldCTavString(a_pStruct, kLabels[i], &l_bOk, CTavString());
    }
    // The time still left in milliseconds, not the full length, so a loaded zone goes on where it
    // stopped.
    m_nDuration = a_pGFF->ReadFieldDWORD(a_pStruct, "Duration", &l_bOk, 0);
    m_nDurationType = a_pGFF->ReadFieldBYTE(a_pStruct, "DurationType", &l_bOk, 0);
    m_nHeartbeatDay = a_pGFF->ReadFieldDWORD(a_pStruct, "LastHrtbtDay", &l_bOk, 0);
    m_nHeartbeatTime = a_pGFF->ReadFieldDWORD(a_pStruct, "LastHrtbtTime", &l_bOk, 0);
    return 1;
}

int CQDSAreaOfEffectObject::SaveAreaEffect(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return 0;
    }
    a_pGFF->WriteFieldCTavString(a_pStruct, m_sTag, "Tag");
    a_pGFF->WriteFieldINT(a_pStruct, m_nAreaEffectId, "AreaEffectId");
    a_pGFF->WriteFieldDWORD(a_pStruct, static_cast<uint32_t>(GetCurrentSpellId()), "SpellId");
    a_pGFF->WriteFieldBYTE(a_pStruct, m_nShape, "Shape");
    a_pGFF->WriteFieldBYTE(a_pStruct, m_nSpellMetaMagic, "MetaMagicType");
    a_pGFF->WriteFieldINT(a_pStruct, m_nSpellSaveDC, "SpellSaveDC");
    a_pGFF->WriteFieldINT(a_pStruct, m_nSpellLevel, "SpellLevel");
    // The radius of a rectangle is not written, since MakeRectangle works it out again from length
    // and width.
    if (m_nShape == SHAPE_RECTANGLE) {
        a_pGFF->WriteFieldFLOAT(a_pStruct, m_fLength, "Length");
        a_pGFF->WriteFieldFLOAT(a_pStruct, m_fWidth, "Width");
    } else {
        a_pGFF->WriteFieldFLOAT(a_pStruct, m_fRadius, "Radius");
    }
    a_pGFF->WriteFieldDWORD(a_pStruct, m_oidCreator, "CreatorId");
    a_pGFF->WriteFieldDWORD(a_pStruct, m_oidLinkedTo, "LinkedToObject");
    a_pGFF->WriteFieldDWORD(a_pStruct, m_oidLastEntered, "LastEntered");
    a_pGFF->WriteFieldDWORD(a_pStruct, m_oidLastLeft, "LastLeft");
    a_pGFF->WriteFieldDWORD(a_pStruct, m_nDuration, "Duration");
    a_pGFF->WriteFieldBYTE(a_pStruct, m_nDurationType, "DurationType");
    a_pGFF->WriteFieldDWORD(a_pStruct, m_nHeartbeatDay, "LastHrtbtDay");
    a_pGFF->WriteFieldDWORD(a_pStruct, m_nHeartbeatTime, "LastHrtbtTime");
    static const char* const kLabels[kScripts] = {"OnHeartbeat", "OnUserDefined", "OnObjEnter", "OnObjExit"};
    for (int i = 0; i < kScripts; ++i) {
        a_pGFF->WriteFieldCTavString(a_pStruct, m_sScripts[i], kLabels[i]);
    }
    float l_vPosition[3];
    // For a linked circle this saves the creature's present place, not the zone's position from
    // its last update.
    GetEffectivePosition(l_vPosition);
    a_pGFF->WriteFieldFLOAT(a_pStruct, l_vPosition[0], "PositionX");
    a_pGFF->WriteFieldFLOAT(a_pStruct, l_vPosition[1], "PositionY");
    a_pGFF->WriteFieldFLOAT(a_pStruct, l_vPosition[2], "PositionZ");
    a_pGFF->WriteFieldFLOAT(a_pStruct, m_vOrientation[0], "OrientationX");
    a_pGFF->WriteFieldFLOAT(a_pStruct, m_vOrientation[1], "OrientationY");
    a_pGFF->WriteFieldFLOAT(a_pStruct, m_vOrientation[2], "OrientationZ");
    return 1;
}
