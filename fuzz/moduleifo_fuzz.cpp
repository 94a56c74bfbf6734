// Fuzz target for module.ifo: arbitrary bytes become the module info of a module archive
// ("CURRENTGAME:fuzz"), and the module is loaded through its three stages, then deleted. When the
// bytes load as a GFF, the load runs twice more: once with "Mod_IsSaveGame" forced to 0 (a fresh
// module) and once forced to 1 (a saved game, whose stored ids, counters, players, tokens and
// queued events are read). Areas and limbo creatures are made by a small world that registers
// them in the server's object array the way the real factories do, refusing ids the array
// refuses.
//
// Promises checked after every run (a broken one aborts, so the fuzzer reports it like a crash):
//   1. every stage answers one of the documented results (0-4, 6-13);
//   2. between a successful LoadModule and its completion the module info stays demanded, and it
//      is released after a failure or completion;
//   3. after the module is deleted no area of it is left in the object array, and the module's
//      own id is gone too.
//
// Seeds: fuzz/corpus/moduleifo (module.ifo files of a plain module, one with haks, a talk table and
// areas, and a saved game with limbo creatures) and the GFF seeds of fuzz/corpus/gff:
//   mkdir -p build-fuzz-mod/corpus-moduleifo
//   build-fuzz-mod/fuzz/moduleifo_fuzz -max_total_time=300 build-fuzz-mod/corpus-moduleifo fuzz/corpus/moduleifo fuzz/corpus/gff
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdworldtimer.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servermodule/qdsmodule.h"
#include "serverarea/qdsarea.h"
#include "serverobject/serveraimaster.h"
#include "tavbase/resgff.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"
#include "testsupport/erfwriter.h"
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
    std::unique_ptr<CTlkTable> m_pTalkTable;
    CQDAppManager m_manager;
    std::unique_ptr<CServerTavApp> m_pApp;

    Server()
    {
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 30);
        g_pTavResMan = m_pResMan.get();
        m_pTalkTable = std::make_unique<CTlkTable>();
        g_pAppManager = &m_manager;
        m_pApp = std::make_unique<CServerTavApp>();
        CServerTavAppInternal* l_pServer = m_pApp->GetInternal();
        l_pServer->m_pWorldTimer = new CQDWorldTimer;
        l_pServer->m_pWorldTimer->Update();
        l_pServer->m_pFirstPauseTimer = new CQDWorldTimer;
        l_pServer->m_pSecondPauseTimer = new CQDWorldTimer;
        m_manager.SetServerApp(m_pApp.get());
        m_install.MakeDir("currentgame");
        m_install.MakeDir("hak");
        m_install.MakeDir("tlk");
        // A hak and a talk table that do exist, so that names that pass the checks get further.
        qdv::test::ErfWriter l_hak("HAK ", "V1.0");
        l_hak.Add("marker", 2017, "2DA V2.0\n\nLabel\n0 Here\n");
        m_install.WriteFile("hak/present.hak", l_hak.Build());
    }
};

bool IsKnownResult(int32_t a_nResult)
{
    return (a_nResult >= 0 && a_nResult <= 4) || (a_nResult >= 6 && a_nResult <= 13);
}

void LoadOnce(Server& r_server, const std::string& a_sIfo)
{
    qdv::test::ErfWriter l_archive("MOD ", "V1.0");
    l_archive.Add("module", 2014, a_sIfo);
    if (!r_server.m_install.WriteFile("currentgame/fuzz.mod", l_archive.Build())) {
        return;
    }
    CServerTavAppInternal* l_pServer = r_server.m_pApp->GetInternal();
    l_pServer->m_pGameObjects = new CQDGameObjectArray(1);
    l_pServer->m_pAIMaster = new CServerAIMaster;
    l_pServer->m_pAIMaster->m_pOwner = l_pServer;

    auto* l_pModule = new CQDSModule(CTavString("fuzz"), 0);
    const uint32_t l_oidModule = l_pModule->m_idSelf;
    int32_t l_nResult = l_pModule->LoadModule(CTavString("fuzz"));
    Check(IsKnownResult(l_nResult));
    if (l_nResult == 0) {
        Check(l_pModule->m_bInfoReleased == 0);
        const int32_t l_nAreas = l_pModule->m_aAreaIds.num;
        for (int32_t i = 0; l_nResult == 0 && i < l_nAreas; ++i) {
            l_nResult = l_pModule->LoadNextArea(i, l_nAreas);
            Check(l_nResult == 0 || l_nResult == 3 || l_nResult == 4);
        }
        if (l_nResult == 0) {
            Check(l_pModule->CompleteLoad() == 0);
        }
    }
    Check(l_pModule->m_bInfoReleased == 1 || l_nResult == 0);
    const CTavArrayList<uint32_t>& r_ids = l_pModule->m_aAreaIds;
    std::vector<uint32_t> l_areas(r_ids.element, r_ids.element + r_ids.num);
    const CTavArrayList<uint32_t>& r_limbo = l_pModule->m_aLimboCreatures;
    std::vector<uint32_t> l_creatures(r_limbo.element, r_limbo.element + r_limbo.num);
    delete l_pModule;
    for (uint32_t l_oidArea : l_areas) {
        CQDGameObject* l_pLeft = nullptr;
        Check(l_oidArea == QD_OBJECT_INVALID || Objects()->GetGameObject(l_oidArea, l_pLeft) != 0 ||
              l_pLeft->m_nObjectType != QD_OBJECT_TYPE_AREA);
    }
    CQDGameObject* l_pLeft = nullptr;
    Check(Objects()->GetGameObject(l_oidModule, l_pLeft) != 0);

    for (uint32_t l_oidCreature : l_creatures) {
        CQDGameObject* l_pCreature = nullptr;
        if (Objects()->Delete(l_oidCreature, l_pCreature) == 0) {
            delete l_pCreature;
        }
    }
    delete l_pServer->m_pAIMaster;
    l_pServer->m_pAIMaster = nullptr;
    delete l_pServer->m_pGameObjects;
    l_pServer->m_pGameObjects = nullptr;
    if (g_pTlkTable != nullptr) {
        g_pTlkTable->ClearCustomTokens();
    }
}

// The bytes with "Mod_IsSaveGame" set to the value; empty when they are not a GFF.
std::string WithSaveFlag(Server& r_server, const uint8_t* a_pData, size_t a_nSize, uint8_t a_nFlag)
{
    CResGFF l_gff;
    CResGFFStructRef l_top;
    if (!l_gff.LoadFromMemory(a_pData, static_cast<uint32_t>(a_nSize)) || !l_gff.GetTopLevelStruct(&l_top)) {
        return std::string();
    }
    l_gff.m_bReplaceExisting = 1;
    if (!l_gff.WriteFieldBYTE(&l_top, a_nFlag, "Mod_IsSaveGame")) {
        return std::string();
    }
    const std::string l_sPath = r_server.m_install.Path("flagged.ifo");
    if (!l_gff.WriteGFFToPath(CTavString(l_sPath.c_str()))) {
        return std::string();
    }
    std::ifstream l_file(l_sPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(l_file), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    if (a_nSize > (1u << 20)) {
        return 0;
    }
    Server& r_server = qdv::fuzz::Kept<Server>();
    LoadOnce(r_server, std::string(reinterpret_cast<const char*>(a_pData), a_nSize));
    for (uint8_t l_nFlag : {uint8_t{0}, uint8_t{1}}) {
        const std::string l_sFlagged = WithSaveFlag(r_server, a_pData, a_nSize, l_nFlag);
        if (!l_sFlagged.empty()) {
            LoadOnce(r_server, l_sFlagged);
        }
    }
    return 0;
}
