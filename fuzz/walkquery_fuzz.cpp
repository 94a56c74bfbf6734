// Fuzz target for the area's walk queries on the coordinates and sizes that players' orders and
// module tables carry. The bytes lay out a 4 x 4 area of the generated tiles (a kind and a quarter
// turn per tile, some without a record), place up to 8 real creatures (some dead, some that others
// walk through, some the first may push aside), a placeable box and a real closed door with its
// walk mesh, and then give the floats of every query, bit pattern by bit pattern (so every number,
// infinity and not-a-number occurs):
//   straight walks (full and walk-mesh only), the creature test, standing tests, the nearest,
//   near-offset, hidden and away-from searches, and the straightening of a raw path.
// Every query must end (run with -timeout to report one that does not) and answer one of its
// documented values; a point a search answers must pass the standing test it passed there. Any
// broken promise aborts, so the fuzzer reports it like a crash.
//
// No seeds are needed; run e.g.
//   build-fuzz/fuzz/walkquery_fuzz -max_total_time=300 -timeout=10
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "gamegeometry/qdspathfindinfo.h"
#include "gamegeometry/qdwalkmesh.h"
#include "gamerules/qdgameobjectarray.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "serverobject/qdsobject.h"
#include "serverworld/qdsdoor.h"
#include "tavbase/twoda.h"
#include "testsupport/slabdoor.h"
#include "testsupport/tilegridarea.h"
#include "fuzzsupport.h"

namespace {

constexpr char kSurfaceMat[] = "\n\n   Label Walk LineOfSight\n0 NotDefined 0 0\n1 Dirt 1 0\n2 Obscuring 0 1\n"
                               "3 Grass 1 0\n";
constexpr int32_t kSide = 4;

using qdv::fuzz::Check;

// The input read front to back; past its end every read answers 0.
class Bytes : public qdv::fuzz::ByteReader {
public:
    using ByteReader::ByteReader;
    float Float() { return std::bit_cast<float>(Le32()); }
};

// The server with its object array and the generated tile records, made once.
struct Server {
    Server()
    {
        g_pAppManager = &m_manager;
        m_app.GetInternal()->m_pGameObjects = new CQDGameObjectArray(1);
        m_manager.SetServerApp(&m_app);
        m_table.Load2DArrayFromText(kSurfaceMat, sizeof(kSurfaceMat) - 1);
        CQDWalkMesh::SetSurfaceMaterialTable(&m_table);
        m_pRecords = std::make_unique<qdv::test::GeneratedTileRecords>();
    }

    CQDAppManager m_manager;
    CServerTavApp m_app;
    C2DA m_table;
    std::unique_ptr<qdv::test::GeneratedTileRecords> m_pRecords;
};

Server& TheServer()
{
    static Server* s_pServer = new Server;
    return *s_pServer;
}

bool IsDirectLineAnswer(int a_nAnswer) { return a_nAnswer >= -3 && a_nAnswer <= 1; }
bool IsFlag(int a_nAnswer) { return a_nAnswer == 0 || a_nAnswer == 1; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    Server& r_server = TheServer();
    Bytes l_in(a_pData, a_nSize);

    CQDSArea l_area(0x10);
    std::vector<qdv::test::GridTile> l_tiles(kSide * kSide);
    for (qdv::test::GridTile& r_tile : l_tiles) {
        const uint8_t l_nByte = l_in.Byte();
        // Kinds 4 and 5 have no record.
        r_tile.m_nTile = (l_nByte & 7) < 4 ? (l_nByte & 7) : ((l_nByte & 7) < 6 ? -1 : 0);
        r_tile.m_nOrientation = (l_nByte >> 3) & 3;
        r_tile.m_nHeightLevel = (l_nByte >> 5) & 1;
    }
    qdv::test::PlaceGeneratedTiles(l_area, *r_server.m_pRecords, kSide, kSide, l_tiles);

    std::vector<std::unique_ptr<CQDSObject>> l_objects;
    CQDSCreature* l_pFirst = nullptr;
    const int l_nCreatures = l_in.Byte() % 9;
    for (int i = 0; i < l_nCreatures; ++i) {
        auto l_pCreature = std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 1);
        for (float& r_f : l_pCreature->m_vPosition) {
            r_f = l_in.Float();
        }
        const uint8_t l_nKind = l_in.Byte();
        if ((l_nKind & 1) != 0) {
            l_pCreature->m_nCurrentHitPoints = -20;
        }
        l_pCreature->m_bIgnoreCreatureCollision = (l_nKind & 2) != 0 ? 1 : 0;
        if (l_pFirst != nullptr && (l_nKind & 4) != 0) {
            l_pFirst->m_lstAssociates.Add(l_pCreature->m_idSelf);
        }
        l_pCreature->m_pPathfindInfo->m_fCreaturePersonalSpace = l_in.Float();
        l_pCreature->m_pPathfindInfo->m_oidOwner = l_pCreature->m_idSelf;
        l_area.AddObject(l_pCreature.get());
        l_pFirst = l_pFirst != nullptr ? l_pFirst : l_pCreature.get();
        l_objects.push_back(std::move(l_pCreature));
    }
    {
        const float h = l_in.Float();
        const float l_vVertices[] = {-h, -h, 0, h, -h, 0, h, h, 0, -h, h, 0, -h, -h, 2, h, -h, 2, h, h, 2, -h, h, 2};
        const int32_t l_aIndices[] = {0, 1, 5, 0, 5, 4, 1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7, 4, 5, 6, 4, 6, 7};
        const float l_fX = l_in.Float();
        const float l_fY = l_in.Float();
        l_area.AddObjectMesh(0x900, 0.0f, 1.0f, l_fX, l_fY, 0.0f, 8, l_vVertices, 10, l_aIndices);
        const float l_vDoor[4] = {l_in.Float(), l_in.Float(), l_in.Float(), l_in.Float()};
        l_objects.emplace_back(qdv::test::PlaceSimpleDoor(l_area, l_vDoor[0], l_vDoor[1], l_vDoor[2], l_vDoor[3]));
    }

    CQDSPathfindInfo l_request;
    // Small personal spaces make the searches step finely over the whole area: a slow input that
    // finds nothing new (the tests cover a personal space of 0).
    const float l_fSpace = l_in.Float();
    l_request.m_fPersonalSpace = std::isfinite(l_fSpace) && std::fabs(l_fSpace) < 0.3f ? 0.3f : l_fSpace;
    l_request.m_fCreaturePersonalSpace = l_in.Float();
    l_request.m_fHeight = l_in.Float();
    if (!l_objects.empty() && (l_in.Byte() & 1) != 0) {
        l_request.m_oidOwner = l_objects.front()->m_idSelf;
    }
    if (l_objects.size() > 1 && (l_in.Byte() & 1) != 0) {
        l_request.m_oidTarget = l_objects[1]->m_idSelf;
    }
    l_area.m_pCurrentRequest = (l_in.Byte() & 1) != 0 ? &l_request : nullptr;

    float f[8];
    for (float& r_f : f) {
        r_f = l_in.Float();
    }
    // Search distances beyond 20 only make a slow input slower; numbers that are not finite stay.
    for (float* l_pDistance : {&f[6], &f[7]}) {
        if (std::isfinite(*l_pDistance)) {
            *l_pDistance = std::fmin(*l_pDistance, 20.0f);
        }
    }
    const int32_t l_bFlags = l_in.Byte();
    Check(IsDirectLineAnswer(l_area.TestDirectLine(f[0], f[1], f[2], f[3], f[4], f[5], l_bFlags & 1)));
    Check(IsFlag(l_area.TestWalkMeshLine(f[0], f[1], f[2], f[3])));
    uint32_t l_oidBlocker = 0;
    const int l_bFree = l_area.NoCreatureOnLine(f[0], f[1], f[2], f[3], &l_request, l_bFlags & 2, l_bFlags & 4,
                                                &l_oidBlocker, l_bFlags & 8);
    Check(IsFlag(l_bFree));
    Check(l_bFree == 0 || l_oidBlocker == CQDSArea::kInvalidObject);

    Check(IsFlag(l_area.TestStandingPoint(f[0], f[1], f[2], &l_request)));
    float l_vPoint[3] = {};
    if (l_area.FindNearestWalkablePoint(f[0], f[1], f[2], f[6], &l_request, l_bFlags & 16, l_vPoint)) {
        Check(l_area.TestStandingPoint(l_vPoint[0], l_vPoint[1], l_vPoint[2], &l_request) == 1);
    }
    const float l_vOffset[3] = {f[3], f[4], f[5]};
    if (l_area.FindStandingPointNear(f[0], f[1], f[2], l_vOffset, f[7], &l_request, l_bFlags & 32, l_vPoint)) {
        Check(l_area.TestStandingPoint(l_vPoint[0], l_vPoint[1], l_vPoint[2], &l_request) == 1);
    }
    // The hidden-point search looks along every point of its rings: the slowest query, so only
    // one input in four runs it.
    if ((l_in.Byte() & 3) == 0) {
        l_area.FindHiddenPoint(f[0], f[1], f[2], &l_request, l_bFlags & 64, l_vPoint);
    }
    const float l_vFrom[3] = {f[0], f[1], f[2]};
    const float l_vAway[3] = {f[3], f[4], f[5]};
    l_area.FindPointAwayFrom(l_vFrom, l_vAway, f[6], &l_request, l_vPoint);

    const int l_nRaw = l_in.Byte() % 17;
    for (int i = 0; i < 2 * l_nRaw; ++i) {
        l_request.m_aRawPath.push_back(l_in.Float());
    }
    l_request.m_bRawPath = l_bFlags & 128;
    l_area.m_pCurrentRequest = &l_request;
    Check(l_area.SmoothPath() == 1);
    Check(l_request.m_aFinalPath.size() % 2 == 0);
    Check(l_request.m_aRawPath.empty() == l_request.m_aFinalPath.empty());

    l_area.m_pCurrentRequest = nullptr;
    l_objects.clear();
    return 0;
}
