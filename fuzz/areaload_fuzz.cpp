// Fuzz target for an area's files: arbitrary bytes become the ARE and the GIT of the one area of a
// module archive ("CURRENTGAME:fuzz") on the generated tileset, and the module's staged load
// creates and loads the area with the real area code, once as a new game and once restoring a
// saved game. Every kind of GIT element is read by the world's own object of its kind (door,
// placeable, creature, item, trigger, encounter, waypoint, sound, store, area of effect) over the
// rules data set, and placed by that object. A loaded area then answers line-of-sight questions
// between points taken from the input.
//
// Input: a 4-byte little-endian length n, then n bytes of ARE, then the GIT (the rest). A length
// past the input makes all of it the ARE and leaves the area without a GIT.
//
// Promises checked after every run (a broken one aborts, so the fuzzer reports it like a crash):
//   1. the area stage answers 0 (loaded), 3 or 4 (refused);
//   2. a loaded area has 0..32 columns and rows (at least 1 with tiles, which come with their
//      tileset), the explored-map bytes its tile count needs, and lists only objects that exist,
//      in x order;
//   3. after the module is deleted no area of it is left in the object array.
//
// Seeds: fuzz/corpus/areaload (an area of every list, a saved interior area) and the GFF seeds:
//   mkdir -p build-fuzz/corpus-areaload
//   build-fuzz/fuzz/areaload_fuzz -max_total_time=300 build-fuzz/corpus-areaload fuzz/corpus/areaload
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "gamegeometry/qdtilesetcache.h"
#include "gamegeometry/qdwalkmesh.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdworldtimer.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/qdsobject.h"
#include "tavbase/resgff.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavresman.h"
#include "tavbase/twoda.h"
#include "testsupport/erfwriter.h"
#include "testsupport/generatedtileset.h"
#include "testsupport/rulesfixture.h"
#include "testsupport/tempinstall.h"
#include "fuzzsupport.h"

namespace {

using qdv::fuzz::Check;

CQDGameObjectArray* Objects()
{
    return GetServerTavApp()->GetInternal()->m_pGameObjects;
}

struct Server {
    qdv::fuzz::KeptInstall m_install;
    CTavBase m_base;
    std::unique_ptr<CTavResMan> m_pResMan;
    C2DA m_surfaces;
    CQDAppManager m_manager;
    std::unique_ptr<CQDRules> m_pRules;
    std::unique_ptr<CServerTavApp> m_pApp;
    std::string m_sIfo;
    std::string m_sSavedIfo;

    Server()
    {
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        m_base.m_nContentFlags = 0;
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 30);
        g_pTavResMan = m_pResMan.get();
        qdv::test::InstallRulesData(m_install);
        qdv::test::InstallGeneratedTileSet(m_install);
        m_pResMan->AddResourceDirectory("OVERRIDE:");
        m_pRules = std::make_unique<CQDRules>();
        g_pRules = m_pRules.get();
        const std::string l_sSurfaces = qdv::test::RulesDataText("surfacemat.2da");
        if (l_sSurfaces.size() > 8) {
            m_surfaces.Load2DArrayFromText(l_sSurfaces.data() + 8, static_cast<uint32_t>(l_sSurfaces.size() - 8));
            CQDWalkMesh::SetSurfaceMaterialTable(&m_surfaces);
        }
        g_pAppManager = &m_manager;
        m_pApp = std::make_unique<CServerTavApp>();
        CServerTavAppInternal* l_pServer = m_pApp->GetInternal();
        l_pServer->m_pWorldTimer = new CQDWorldTimer;
        l_pServer->m_pWorldTimer->Update();
        l_pServer->m_pFirstPauseTimer = new CQDWorldTimer;
        l_pServer->m_pSecondPauseTimer = new CQDWorldTimer;
        m_manager.SetServerApp(m_pApp.get());
        m_install.MakeDir("currentgame");
        m_sIfo = ModuleInfo(0);
        m_sSavedIfo = ModuleInfo(1);
    }

    // A module.ifo listing the area "fuzz" (with a stored id in a saved game).
    std::string ModuleInfo(uint8_t a_bSavedGame)
    {
        CResGFF l_ifo;
        CResGFFStructRef l_top;
        CResGFFListRef l_areas;
        CResGFFStructRef l_area;
        l_ifo.CreateGFFFile(&l_top, "IFO ", "V3.2");
        l_ifo.WriteFieldBYTE(&l_top, a_bSavedGame, "Mod_IsSaveGame");
        l_ifo.AddList(&l_areas, &l_top, "Mod_Area_list");
        l_ifo.AddListElement(&l_area, &l_areas, 6);
        l_ifo.WriteFieldCResRef(&l_area, CResRef("fuzz"), "Area_Name");
        if (a_bSavedGame) {
            l_ifo.WriteFieldDWORD(&l_area, 0x00400000, "ObjectId");
        }
        const std::string l_sPath = m_install.Path("module.ifo");
        l_ifo.WriteGFFToPath(CTavString(l_sPath.c_str()));
        std::ifstream l_file(l_sPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(l_file), std::istreambuf_iterator<char>());
    }
};

void CheckLoadedArea(CQDSArea* a_pArea)
{
    const int32_t l_nWidth = a_pArea->m_nWidth;
    const int32_t l_nHeight = a_pArea->m_nHeight;
    Check(l_nWidth >= 0 && l_nWidth <= 32 && l_nHeight >= 0 && l_nHeight <= 32);
    Check(a_pArea->m_pTiles == nullptr || (l_nWidth > 0 && l_nHeight > 0 && a_pArea->m_pTileSet != nullptr));
    Check(a_pArea->m_nExploreBytes == (l_nWidth * l_nHeight + 7) / 8);
    float l_fPrevious = -INFINITY;
    for (int32_t i = 0; i < a_pArea->m_aGameObjects.num; ++i) {
        CQDGameObject* l_pObject = GetServerTavApp()->GetGameObject(a_pArea->m_aGameObjects[i]);
        Check(l_pObject != nullptr && l_pObject->AsServerObject() != nullptr);
        const float l_fX = l_pObject->AsServerObject()->m_vPosition[0];
        Check(std::isfinite(l_fX) && !(l_fX < l_fPrevious));
        l_fPrevious = l_fX;
    }
}

// Sight lines between points of the input: every answer must come back.
void AskSight(CQDSArea* a_pArea, const uint8_t* a_pData, size_t a_nSize)
{
    float l_vPoints[12] = {};
    const size_t l_nBytes = a_nSize < sizeof(l_vPoints) ? a_nSize : sizeof(l_vPoints);
    std::memcpy(l_vPoints, a_pData + (a_nSize - l_nBytes), l_nBytes);
    const float l_vFixed[6] = {1.0f, 1.0f, 1.0f, static_cast<float>(a_pArea->m_nWidth) * 10.0f - 1.0f,
                               static_cast<float>(a_pArea->m_nHeight) * 10.0f - 1.0f, 1.0f};
    float l_vHit[3] = {};
    uint32_t l_oidDoor = 0;
    a_pArea->TestLineOfSight(l_vFixed[0], l_vFixed[1], l_vFixed[2], l_vFixed[3], l_vFixed[4], l_vFixed[5], l_vHit,
                             &l_oidDoor, QD_OBJECT_INVALID, QD_OBJECT_INVALID, 1);
    a_pArea->TestLineOfSight(l_vPoints[0], l_vPoints[1], l_vPoints[2], l_vPoints[3], l_vPoints[4], l_vPoints[5], l_vHit,
                             &l_oidDoor, QD_OBJECT_INVALID, QD_OBJECT_INVALID, 1);
    a_pArea->TestLineOfSight(l_vPoints[6], l_vPoints[7], l_vPoints[8], l_vPoints[9], l_vPoints[10], l_vPoints[11],
                             l_vHit, &l_oidDoor, QD_OBJECT_INVALID, QD_OBJECT_INVALID, 0);
    a_pArea->GetTile(l_vPoints[0], l_vPoints[1]);
    a_pArea->GetSurfaceWalkable(l_vPoints[3], l_vPoints[4], l_vPoints[5]);
}

void LoadOnce(Server& r_server, const std::string& a_sIfo, const std::string& a_sAre, const std::string* a_pGit,
              const uint8_t* a_pData, size_t a_nSize)
{
    qdv::test::ErfWriter l_archive("MOD ", "V1.0");
    l_archive.Add("module", 2014, a_sIfo);
    l_archive.Add("fuzz", TAV_RESTYPE_ARE, a_sAre);
    if (a_pGit != nullptr) {
        l_archive.Add("fuzz", TAV_RESTYPE_GIT, *a_pGit);
    }
    if (!r_server.m_install.WriteFile("currentgame/fuzz.mod", l_archive.Build())) {
        return;
    }
    CServerTavAppInternal* l_pServer = r_server.m_pApp->GetInternal();
    l_pServer->m_pGameObjects = new CQDGameObjectArray(1);

    auto* l_pModule = new CQDSModule(CTavString("fuzz"), 0);
    l_pServer->m_nModuleId = l_pModule->m_idSelf;
    std::vector<uint32_t> l_areas;
    if (l_pModule->LoadModule(CTavString("fuzz")) == 0 && l_pModule->m_aAreaIds.num == 1) {
        const int32_t l_nResult = l_pModule->LoadNextArea(0, 1);
        Check(l_nResult == 0 || l_nResult == 3 || l_nResult == 4);
        if (l_nResult == 0) {
            CQDSArea* l_pArea = GetServerTavApp()->GetAreaById(l_pModule->m_aAreaIds[0]);
            Check(l_pArea != nullptr);
            CheckLoadedArea(l_pArea);
            AskSight(l_pArea, a_pData, a_nSize);
        }
        l_areas.assign(l_pModule->m_aAreaIds.element, l_pModule->m_aAreaIds.element + l_pModule->m_aAreaIds.num);
    }
    delete l_pModule;
    l_pServer->m_nModuleId = QD_OBJECT_INVALID;
    for (uint32_t l_oidArea : l_areas) {
        CQDGameObject* l_pLeft = nullptr;
        Check(l_oidArea == QD_OBJECT_INVALID || Objects()->GetGameObject(l_oidArea, l_pLeft) != 0 ||
              l_pLeft->m_nObjectType != QD_OBJECT_TYPE_AREA);
    }
    // Every object the input made goes with the object array; none is found while it goes.
    CQDGameObjectArray* l_pArray = l_pServer->m_pGameObjects;
    l_pServer->m_pGameObjects = nullptr;
    delete l_pArray;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    if (a_nSize < 4 || a_nSize > (1u << 20)) {
        return 0;
    }
    Server& r_server = qdv::fuzz::Kept<Server>();
    const uint32_t l_nAreLength = qdv::fuzz::Le32(a_pData);
    const char* l_pRest = reinterpret_cast<const char*>(a_pData + 4);
    const size_t l_nRest = a_nSize - 4;
    const bool l_bSplit = l_nAreLength <= l_nRest;
    const std::string l_sAre(l_pRest, l_bSplit ? l_nAreLength : l_nRest);
    const std::string l_sGit = l_bSplit ? std::string(l_pRest + l_nAreLength, l_nRest - l_nAreLength) : std::string();
    LoadOnce(r_server, r_server.m_sIfo, l_sAre, l_bSplit ? &l_sGit : nullptr, a_pData, a_nSize);
    LoadOnce(r_server, r_server.m_sSavedIfo, l_sAre, l_bSplit ? &l_sGit : nullptr, a_pData, a_nSize);
    return 0;
}
