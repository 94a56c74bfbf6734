// Walking an area's objects by kind, and finding the objects inside a sphere, cube, cylinder or
// cone. Both walks move the area's one cursor, so a script that interleaves them disturbs both:
// scripts have always seen that, and it keeps a shape search to one x slice of the sorted list.
#include <algorithm>
#include <cmath>

#include "qdsscriptsearch.h"
#include "gamerules/qdgameobject.h"
#include "math3d/vector.h"
#include "scriptvm/virtualmachine.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "serverobject/qdslocation.h"
#include "serverobject/qdsobject.h"
#include "serverscript/qdsscriptcommands.h"

namespace qdsscriptcommands_shapes {

using Commands = CQDSScriptCommands;

// Two families of script commands hand out object ids one at a time. WalkArea follows the area's
// own first and next calls and filters by kind; ObjectInShape pops a shape and a location, and
// SearchShape then scans the area's id list from the shape's lowest x until an object lies beyond
// its highest. PrepareShape must run before InsideShape, because it derives the axis and the x
// limits from target and origin. Commands 93 and 128 start a search, 94 and 129 continue it, and
// running out yields kInvalidObject, not a script error.
enum : int32_t { SHAPE_CYLINDER = 0, SHAPE_CONE = 1, SHAPE_CUBE = 2, SHAPE_NARROW_CONE = 3 };

constexpr float kCylinderRadius = 1.5f;
// Compared with the cosine between the axis and the direction to a point, so the narrow cone opens
// about 30 degrees to each side.
constexpr float kNarrowConeCosine = 0.866f;
constexpr float kSightHeight = 1.0f;

int32_t PushResult(Commands* a_pCommands, uint32_t a_oidObject)
{
    return a_pCommands->GetVM()->PushObject(a_oidObject) ? Commands::kOk : Commands::kPushFailed;
}

// Filtered walks never hand out a game master's creature.
bool PassesWalkFilter(CQDGameObject* a_pObject, uint32_t a_nFilter)
{
    // Creatures are recognised by the cast, not by m_nObjectType, and answer to bit 0x1 alone;
    // KindBit decides for everything else.
    CQDSCreature* l_pCreature = a_pObject->AsServerCreature();
    if (l_pCreature != nullptr) {
        return (a_nFilter & 0x1) != 0 && !qdsscriptsearch::IsGameMasterCreature(l_pCreature);
    }
    return (a_nFilter & qdsscriptsearch::KindBit(a_pObject->m_nObjectType)) != 0;
}

int32_t WalkArea(Commands* a_pCommands, int32_t a_nCommand, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidArea = Commands::kInvalidObject;
    int32_t l_nFilter = static_cast<int32_t>(qdsscriptsearch::kEveryKind);
    // Values are popped only when the script passed them, so a missing area stays kInvalidObject
    // and a missing filter stays at every kind.
    if ((a_nArguments >= 1 && !l_pVM->PopObject(l_oidArea)) || (a_nArguments >= 2 && !l_pVM->PopInteger(l_nFilter))) {
        return Commands::kPopFailed;
    }
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSArea* l_pArea = l_pApp != nullptr ? l_pApp->GetAreaById(l_oidArea) : nullptr;
    // Reached for an omitted area and also for a given id that is no area. The caller may be an
    // object, whose area is used, or an area itself.
    if (l_pArea == nullptr && l_pApp != nullptr) {
        const uint32_t l_oidCaller = a_pCommands->GetCallerId();
        if (CQDSObject* l_pCaller = Commands::GetWorldObject(l_oidCaller)) {
            l_pArea = l_pCaller->GetArea();
        } else {
            l_pArea = l_pApp->GetAreaById(l_oidCaller);
        }
    }
    if (l_pArea == nullptr) {
        return PushResult(a_pCommands, Commands::kInvalidObject);
    }
    uint32_t l_oidObject = Commands::kInvalidObject;
    int l_bFound = a_nCommand == 93 ? l_pArea->GetFirstObjectInArea(l_oidObject) : l_pArea->GetNextObjectInArea(l_oidObject);
    while (l_bFound) {
        CQDGameObject* l_pObject = Commands::GetObject(l_oidObject);
        // An id that resolves to nothing, or an object of type 0, is handed out without asking the
        // filter. The null test has to come first, since PassesWalkFilter dereferences the object.
        if (l_pObject == nullptr || l_pObject->m_nObjectType == 0 ||
            PassesWalkFilter(l_pObject, static_cast<uint32_t>(l_nFilter))) {
            return PushResult(a_pCommands, l_oidObject);
        }
        l_bFound = l_pArea->GetNextObjectInArea(l_oidObject);
    }
    return PushResult(a_pCommands, Commands::kInvalidObject);
}

// What m_fSize means depends on the shape: the sphere's radius, half the cube's edge, the reach of
// the cylinder and the narrow cone, or the plain cone's radius at the target.
struct Shape {
    int32_t m_nShape = 0;
    float m_fSize = 0.0f;
    Vector m_target{0.0f, 0.0f, 0.0f};
    Vector m_origin{0.0f, 0.0f, 0.0f};
    // The unit axis from the origin (cylinder and cones) and the origin-to-target distance.
    Vector m_axis{1.0f, 0.0f, 0.0f};
    float m_fAxisLength = 0.0f;
    float m_fMinX = 0.0f;
    float m_fMaxX = 0.0f;
};

// Needs shape, size, target and origin filled in. The x limits must not be narrower than the
// shape, because SearchShape never looks at objects outside them.
void PrepareShape(Shape& r_shape)
{
    const float l_fSize = r_shape.m_fSize;
    switch (r_shape.m_nShape) {
    case SHAPE_CYLINDER: {
        const Vector l_difference = r_shape.m_target - r_shape.m_origin;
        // Points closer than about 0.0001 give no usable direction, so the cylinder then lies
        // along +y instead of normalising a near-zero vector.
        r_shape.m_axis = DotProduct(l_difference, l_difference) > 1e-8f ? NormalizeVector(l_difference)
                                                                         : Vector{0.0f, 1.0f, 0.0f};
        // The target only gives the direction; the far end is put m_fSize away. Origin (0,0),
        // target (3,4) and size 10 give axis (0.6,0.8) and end (6,8).
        r_shape.m_target = r_shape.m_origin + r_shape.m_axis * l_fSize;
        // The x part of a sideways step of one radius. With axis (0.6,0.8) it is -1.2, so a
        // cylinder from x 0 to x 6 gets the slice -1.2 to 7.2.
        const float l_fSideX = -kCylinderRadius * r_shape.m_axis.y;
        const float l_aCorners[4] = {r_shape.m_origin.x + l_fSideX, r_shape.m_origin.x - l_fSideX,
                                     r_shape.m_target.x + l_fSideX, r_shape.m_target.x - l_fSideX};
        r_shape.m_fMinX = *std::min_element(l_aCorners, l_aCorners + 4);
        r_shape.m_fMaxX = *std::max_element(l_aCorners, l_aCorners + 4);
        break;
    }
    case SHAPE_CONE:
    case SHAPE_NARROW_CONE:
        r_shape.m_fMinX = std::min(r_shape.m_target.x, r_shape.m_origin.x) - l_fSize;
        r_shape.m_fMaxX = std::max(r_shape.m_target.x, r_shape.m_origin.x) + l_fSize;
        break;
    // Cube and sphere share these limits, as does any shape number not listed, which InsideShape
    // treats as a sphere.
    default:
        r_shape.m_fMinX = r_shape.m_target.x - l_fSize;
        r_shape.m_fMaxX = r_shape.m_target.x + l_fSize;
        break;
    }
    if (r_shape.m_nShape == SHAPE_CONE || r_shape.m_nShape == SHAPE_NARROW_CONE) {
        const Vector l_difference = r_shape.m_target - r_shape.m_origin;
        r_shape.m_fAxisLength = l_difference.Magnitude();
        r_shape.m_axis = NormalizeVector(l_difference);
    }
}

// Tests the object's position as a single point; its own size plays no part. Limits are inclusive,
// and distances are compared squared, which avoids square roots.
bool InsideShape(const Shape& a_shape, const Vector& a_point)
{
    const float l_fSizeSquared = a_shape.m_fSize * a_shape.m_fSize;
    const Vector l_fromOrigin = a_point - a_shape.m_origin;
    // The closest point of the axis line and how far along the axis it lies.
    const float l_fAlong = DotProduct(l_fromOrigin, a_shape.m_axis);
    const Vector l_offAxis = l_fromOrigin - a_shape.m_axis * l_fAlong;
    const float l_fOffAxisSquared = DotProduct(l_offAxis, l_offAxis);
    // The cosine of the angle between the axis and the direction to the point: 1 straight ahead, 0
    // to the side, negative behind.
    const float l_fFacing = DotProduct(NormalizeVector(l_fromOrigin), a_shape.m_axis);
    switch (a_shape.m_nShape) {
    case SHAPE_CYLINDER:
        // The reach is measured from the origin, not along the axis, so the far end is rounded:
        // with size 10, a point 1.5 off the axis passes only up to about 9.89 along it.
        return DotProduct(l_fromOrigin, l_fromOrigin) <= l_fSizeSquared && l_fFacing >= 0.0f &&
               l_fOffAxisSquared <= kCylinderRadius * kCylinderRadius;
    case SHAPE_CONE: {
        // A cone without length has no radius to compare with.
        if (l_fFacing <= 0.0f || a_shape.m_fAxisLength <= 0.0f) {
            return false;
        }
        // The radius grows linearly from the origin. With the target 10 away and size 5 it is 2 at
        // 4 along the axis, so a point 1 off the axis is inside and one 3 off is not.
        const float l_fRadius = std::fabs(l_fAlong) * a_shape.m_fSize / a_shape.m_fAxisLength;
        return l_fOffAxisSquared <= l_fRadius * l_fRadius;
    }
    case SHAPE_CUBE:
        return std::fabs(a_point.x - a_shape.m_target.x) <= a_shape.m_fSize &&
               std::fabs(a_point.y - a_shape.m_target.y) <= a_shape.m_fSize &&
               std::fabs(a_point.z - a_shape.m_target.z) <= a_shape.m_fSize;
    case SHAPE_NARROW_CONE:
        // Here the angle is fixed and the size limits only the distance along the axis. With size
        // 10, a point 8 along and 4 aside has cosine 0.894 and passes; 8 along and 5 aside has
        // 0.848 and fails.
        return l_fFacing >= kNarrowConeCosine && l_fAlong * l_fAlong <= l_fSizeSquared;
    default: {
        const Vector l_fromTarget = a_point - a_shape.m_target;
        return DotProduct(l_fromTarget, l_fromTarget) <= l_fSizeSquared;
    }
    }
}

bool PassesShapeFilter(CQDSObject* a_pObject, int32_t a_nFilter)
{
    // Asking for every kind skips the walk filter altogether, so this search can return game
    // masters' creatures, which WalkArea leaves out even with its default filter.
    if (a_nFilter == static_cast<int32_t>(qdsscriptsearch::kEveryKind)) {
        return true;
    }
    return PassesWalkFilter(a_pObject, static_cast<uint32_t>(a_nFilter));
}

uint32_t SearchShape(Commands* a_pCommands, int32_t a_nCommand, Shape& r_shape, const CQDSLocation& a_location,
                     int32_t a_bLineOfSight, int32_t a_nFilter)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSArea* l_pArea = l_pApp != nullptr ? l_pApp->GetAreaById(a_location.m_oidArea) : nullptr;
    if (l_pArea == nullptr) {
        return Commands::kInvalidObject;
    }
    r_shape.m_target = Vector{a_location.m_vPosition[0], a_location.m_vPosition[1], a_location.m_vPosition[2]};
    // The narrow cone starts at the object running the script. The origin the script passed counts
    // only when that object cannot be found.
    if (r_shape.m_nShape == SHAPE_NARROW_CONE) {
        if (CQDSObject* l_pCaller = Commands::GetWorldObject(a_pCommands->m_oidObjectRunScript)) {
            r_shape.m_origin = Vector{l_pCaller->m_vPosition[0], l_pCaller->m_vPosition[1], l_pCaller->m_vPosition[2]};
        }
    }
    // Has to follow the target and origin assignments above. It runs again for 129 as well, since
    // nothing of the shape is kept between calls; the script must pass the same values each time.
    PrepareShape(r_shape);
    CTavArrayList<uint32_t>& r_objects = l_pArea->m_aGameObjects;
    int32_t l_nIndex = 0;
    if (a_nCommand == 128) {
        if (!l_pArea->FindObjectIndex(r_shape.m_fMinX, l_nIndex)) {
            return Commands::kInvalidObject;
        }
    } else {
        // Resumes one past the last hit. The bounds are checked because the cursor is shared and
        // the list may have changed since.
        l_nIndex = l_pArea->m_nObjectIterator + 1;
        if (l_nIndex < 0 || l_nIndex >= r_objects.num) {
            return Commands::kInvalidObject;
        }
    }
    const bool l_bFromOrigin = r_shape.m_nShape == SHAPE_CYLINDER || r_shape.m_nShape == SHAPE_CONE ||
                               r_shape.m_nShape == SHAPE_NARROW_CONE;
    // Spheres and cubes look out from their centre, the others from their origin.
    const Vector& l_eye = l_bFromOrigin ? r_shape.m_origin : r_shape.m_target;
    for (; l_nIndex < r_objects.num; ++l_nIndex) {
        CQDSObject* l_pObject = Commands::GetWorldObject(r_objects[l_nIndex]);
        if (l_pObject == nullptr) {
            continue;
        }
        const Vector l_point{l_pObject->m_vPosition[0], l_pObject->m_vPosition[1], l_pObject->m_vPosition[2]};
        // The list is sorted by x, so once one object lies past the slice all later ones do too.
        if (l_point.x > r_shape.m_fMaxX) {
            return Commands::kInvalidObject;
        }
        if (!PassesShapeFilter(l_pObject, a_nFilter) || !InsideShape(r_shape, l_point)) {
            continue;
        }
        if (a_bLineOfSight != 0) {
            float l_vHit[3] = {0.0f, 0.0f, 0.0f};
            uint32_t l_oidDoor = QD_OBJECT_INVALID;
            // Both ends are raised by kSightHeight above the positions. A result of 0 means the
            // view is blocked, and the search goes on with the next object.
            if (l_pArea->TestLineOfSight(l_eye.x, l_eye.y, l_eye.z + kSightHeight, l_point.x, l_point.y,
                                         l_point.z + kSightHeight, l_vHit, &l_oidDoor, QD_OBJECT_INVALID,
                                         l_pObject->m_idSelf, 0) == 0) {
                continue;
            }
        }
        // Written on a hit only. A search that finds nothing leaves the cursor where it was.
        l_pArea->m_nObjectIterator = l_nIndex;
        return l_pObject->m_idSelf;
    }
    return Commands::kInvalidObject;
}

int32_t ObjectInShape(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    Shape l_shape;
    void* l_pStructure = nullptr;
    int32_t l_bLineOfSight = 0;
    int32_t l_nFilter = 0;
    CScriptVector l_vOrigin;
    // The location is popped last in this chain, so a failure here leaves no structure to free.
    // From here on, every way out has to destroy it.
    if (!l_pVM->PopInteger(l_shape.m_nShape) || !l_pVM->PopFloat(l_shape.m_fSize) ||
        !l_pVM->PopEngineStructure(Commands::STRUCTURE_LOCATION, l_pStructure)) {
        return Commands::kPopFailed;
    }
    auto* l_pLocation = static_cast<CQDSLocation*>(l_pStructure);
    if (!l_pVM->PopInteger(l_bLineOfSight) || !l_pVM->PopInteger(l_nFilter) || !l_pVM->PopVector(l_vOrigin)) {
        a_pCommands->DestroyEngineStructure(Commands::STRUCTURE_LOCATION, l_pLocation);
        return Commands::kPopFailed;
    }
    l_shape.m_origin = Vector{l_vOrigin.x, l_vOrigin.y, l_vOrigin.z};
    const uint32_t l_oidFound = l_pLocation != nullptr ? SearchShape(a_pCommands, a_nCommand, l_shape, *l_pLocation,
                                                                     l_bLineOfSight, l_nFilter)
                                                       : Commands::kInvalidObject;
    // The result is a plain id, so the location can go before the push, and a failed push leaks
    // nothing.
    a_pCommands->DestroyEngineStructure(Commands::STRUCTURE_LOCATION, l_pLocation);
    return PushResult(a_pCommands, l_oidFound);
}

}  // namespace qdsscriptcommands_shapes

void CQDSScriptCommands::InitializeShapeCommands()
{
    using namespace qdsscriptcommands_shapes;
    // The letters follow the pop order in the handlers: o object, i integer, f float, 2 location,
    // v vector. Those after the bar are optional, which is why WalkArea checks the argument count.
    SetCommand(93, WalkArea, "|oi");
    SetCommand(94, WalkArea, "|oi");
    SetCommand(128, ObjectInShape, "if2iiv");
    SetCommand(129, ObjectInShape, "if2iiv");
}
