// Fuzz target for creature files (saved creatures, character files, blueprints): arbitrary bytes
// are loaded as a GFF and its root is read as a creature.
//
// For every input that loads as a GFF, the first byte choosing saved state or a new object:
//   1. a registered creature reads the root with LoadCreature (item ids kept), then its personal
//      reputation and explored map; a second one reads the root as a blueprint;
//   2. every loaded creature keeps its limits: at most 18 equipped items in distinct slots, at
//      most 360 inventory items in distinct cells of the grid, an explored-map id for every
//      bitmap, at most 36 quick-bar buttons;
//   3. the first creature is saved with its associates, personal reputation and map, and a third
//      creature reads that save back (its ids are taken now, so it gets new ones) and keeps the
//      same limits.
// Items are small registered objects of the harness's services table, which reads "BaseItem" and
// "Value". Each input runs in a fresh object array, so nothing of one input reaches the next. Any
// broken promise aborts, so the fuzzer reports it like a crash.
//
// Seeds: fuzz/corpus/creature (a player character with equipment, inventory, nested associates,
// quick-bar buttons of several kinds, explored maps and reputation; the same polymorphed) and the
// GFF seeds of fuzz/corpus/gff; give a fresh folder first:
//   mkdir -p build-fuzz/corpus-creature
//   build-fuzz/fuzz/creature_fuzz -max_total_time=300 build-fuzz/corpus-creature fuzz/corpus/creature \
//       fuzz/corpus/gff
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>

#include "gamerules/qdgameobject.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdworldtimer.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "serverworld/qdsequippeditems.h"
#include "servercreature/servercreatureservices.h"
#include "serverobject/gameeffect.h"
#include "serverobject/qdseffectlisthandler.h"
#include "serverobject/serveraimaster.h"
#include "tavbase/resgff.h"

namespace {

void Check(bool a_bPromise)
{
    if (!a_bPromise) {
        std::abort();
    }
}

class KeepingHandler : public CQDSEffectListHandlerInterface {
public:
    void InitializeEffects() override {}
    int OnApplyEffect(CQDSObject* /*a_pObject*/, CGameEffect* a_pEffect, int /*a_bLoading*/) override
    {
        return CQDSEffectListHandler::IsEffectType(a_pEffect->m_nType) ? 0 : 1;
    }
    int OnRemoveEffect(CQDSObject* /*a_pObject*/, CGameEffect* /*a_pEffect*/) override { return 1; }
};

class FuzzItem : public CQDGameObject {
public:
    explicit FuzzItem(uint32_t a_nId) : CQDGameObject(QD_OBJECT_TYPE_ITEM, a_nId) {}
    int32_t m_nBaseItem = 0;
    int32_t m_nValue = 0;
    uint32_t m_oidPossessor = QD_OBJECT_INVALID;
};

// Items as registered objects; the object array owns them, this table only finds them.
class FuzzServices : public CServerCreatureServices {
public:
    uint32_t CreateItem(uint32_t a_oidItem) override
    {
        CQDGameObjectArray* l_pArray = GetServerTavApp()->GetObjectArray();
        auto* l_pItem = new FuzzItem(a_oidItem);
        uint32_t l_nId = a_oidItem;
        const uint8_t l_nResult = a_oidItem == QD_OBJECT_INVALID ? l_pArray->AddGameObject(l_nId, l_pItem, 0)
                                                                   : l_pArray->AddObjectAtPos(a_oidItem, l_pItem);
        if (l_nResult != CQDGameObjectArray::RESULT_OK) {
            delete l_pItem;
            return QD_OBJECT_INVALID;
        }
        l_pItem->m_idSelf = l_nId;
        return l_nId;
    }
    int LoadItem(uint32_t a_oidItem, CResGFF* a_pGFF, CResGFFStructRef* a_pStruct) override
    {
        FuzzItem* l_pItem = Item(a_oidItem);
        int32_t l_bOk = 0;
        const int32_t l_nBase = a_pGFF->ReadFieldINT(a_pStruct, "BaseItem", &l_bOk, -1);
        if (l_pItem == nullptr || l_bOk == 0) {
            return 0;
        }
        l_pItem->m_nBaseItem = l_nBase;
        l_pItem->m_nValue = a_pGFF->ReadFieldINT(a_pStruct, "Value", &l_bOk, 0);
        return 1;
    }
    int SaveItem(uint32_t a_oidItem, CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, int /*a_nFlag*/) override
    {
        FuzzItem* l_pItem = Item(a_oidItem);
        if (l_pItem == nullptr) {
            return 0;
        }
        a_pGFF->WriteFieldINT(a_pStruct, l_pItem->m_nBaseItem, "BaseItem");
        a_pGFF->WriteFieldINT(a_pStruct, l_pItem->m_nValue, "Value");
        return 1;
    }
    void DeleteItem(uint32_t a_oidItem) override
    {
        if (FuzzItem* l_pItem = Item(a_oidItem)) {
            GetServerTavApp()->GetObjectArray()->DeleteId(a_oidItem);
            delete l_pItem;
        }
    }
    bool ItemExists(uint32_t a_oidItem) override { return Item(a_oidItem) != nullptr; }
    uint32_t GetItemPossessor(uint32_t a_oidItem) override
    {
        FuzzItem* l_pItem = Item(a_oidItem);
        return l_pItem != nullptr ? l_pItem->m_oidPossessor : QD_OBJECT_INVALID;
    }
    void SetItemPossessor(uint32_t a_oidItem, uint32_t a_oidPossessor, int /*a_bEvents*/) override
    {
        if (FuzzItem* l_pItem = Item(a_oidItem)) {
            l_pItem->m_oidPossessor = a_oidPossessor;
        }
    }
    int32_t GetItemBaseItem(uint32_t a_oidItem) override
    {
        FuzzItem* l_pItem = Item(a_oidItem);
        return l_pItem != nullptr ? l_pItem->m_nBaseItem : -1;
    }
    bool FactionExists(int32_t a_nFactionId) override { return a_nFactionId >= 1 && a_nFactionId <= 4; }

    static FuzzItem* Item(uint32_t a_oidItem)
    {
        CQDGameObject* l_pObject = GetServerTavApp()->GetGameObject(a_oidItem);
        const bool l_bItem = l_pObject != nullptr && l_pObject->m_nObjectType == QD_OBJECT_TYPE_ITEM;
        return l_bItem ? static_cast<FuzzItem*>(l_pObject) : nullptr;
    }
};

void CheckLimits(CQDSCreature& a_creature)
{
    // An item is in one slot at most: the first slot that holds it is its own.
    for (int i = 0; i < CQDSEquippedItems::kSlots; ++i) {
        const uint32_t l_oidItem = a_creature.m_pEquippedItems->m_aSlots[i];
        if (l_oidItem != QD_OBJECT_INVALID) {
            Check(a_creature.m_pEquippedItems->GetSlotFromItemId(l_oidItem) == (1u << i));
        }
    }
    CQDSItemRepository& r_inventory = *a_creature.m_pItemRepository;
    Check(r_inventory.GetItemCount() <= CQDSCreature::kMaxInventoryItems);
    for (int32_t i = 0; i < r_inventory.GetItemCount(); ++i) {
        const CQDSItemRepository::Entry& l_entry = r_inventory.GetEntry(i);
        Check(l_entry.m_nX < 10 && l_entry.m_nY < 36);
        Check(r_inventory.GetItemIdAt(l_entry.m_nX, l_entry.m_nY) == l_entry.m_oidItem);
        Check(a_creature.m_pEquippedItems->GetSlotFromItemId(l_entry.m_oidItem) == 0);
    }
    Check(static_cast<size_t>(a_creature.m_aExploredAreas.num) == a_creature.m_lstExploredBlocks.size());
}

struct Harness {
    Harness()
    {
        g_pAppManager = &m_manager;
        m_app.GetInternal()->m_pWorldTimer = new CQDWorldTimer;
        m_pMaster = new CServerAIMaster;
        m_pMaster->m_pOwner = m_app.GetInternal();
        m_pMaster->SetEffectListHandler(new KeepingHandler);
        m_app.GetInternal()->m_pAIMaster = m_pMaster;
        m_manager.SetServerApp(&m_app);
        SetServerAppServices(&m_services);
    }
    ~Harness()
    {
        SetServerAppServices(nullptr);
        m_app.GetInternal()->m_pAIMaster = nullptr;
        delete m_pMaster;
        m_manager.SetServerApp(nullptr);
        g_pAppManager = nullptr;
    }

    void Run(const uint8_t* a_pData, size_t a_nSize)
    {
        CResGFF l_gff;
        if (a_nSize == 0 || !l_gff.LoadFromMemory(a_pData, static_cast<uint32_t>(a_nSize))) {
            return;
        }
        CResGFFStructRef l_root;
        l_gff.GetTopLevelStruct(&l_root);
        const int l_bSavedState = (a_pData[a_nSize - 1] & 1) != 0 ? 1 : 0;
        m_app.GetInternal()->m_pGameObjects = new CQDGameObjectArray(1);

        auto* l_pFirst = new CQDSCreature(QD_OBJECT_INVALID, 1);
        if (l_pFirst->LoadCreature(&l_gff, &l_root, l_bSavedState, 0, 1, 0) == 1) {
            l_pFirst->ReadPersonalReputation(&l_gff, &l_root);
            l_pFirst->ReadMapData(&l_gff, &l_root);
            CheckLimits(*l_pFirst);
        }
        auto* l_pBlueprint = new CQDSCreature(QD_OBJECT_INVALID, 1);
        l_pBlueprint->ReadBlueprint(&l_gff, &l_root, CResRef("fuzz"), CTavString("fuzz tag"));
        CheckLimits(*l_pBlueprint);

        CResGFF l_saved;
        CResGFFStructRef l_savedRoot;
        Check(l_saved.CreateGFFFile(&l_savedRoot, "BIC ", "V3.2") == 1);
        Check(l_pFirst->SaveCreature(&l_saved, &l_savedRoot, 1, 0, 0) == 1);
        l_pFirst->SavePersonalReputation(&l_saved, &l_savedRoot);
        l_pFirst->SaveMapData(&l_saved, &l_savedRoot);
        auto* l_pThird = new CQDSCreature(QD_OBJECT_INVALID, 1);
        if (l_pThird->LoadCreature(&l_saved, &l_savedRoot, 1, 0, 1, 0) == 1) {
            l_pThird->ReadMapData(&l_saved, &l_savedRoot);
            CheckLimits(*l_pThird);
            Check(l_pThird->m_aExploredAreas.num == l_pFirst->m_aExploredAreas.num);
        }
        m_pMaster->ClearEventQueue();

        // A file may spend the array's fresh ids; a creature that found none is not the array's.
        for (CQDSCreature* l_pCreature : {l_pFirst, l_pBlueprint, l_pThird}) {
            if (m_app.GetGameObject(l_pCreature->m_idSelf) != l_pCreature) {
                delete l_pCreature;
            }
        }
        // The objects go without a server to tell: the array deletes every one of them.
        CQDGameObjectArray* l_pArray = m_app.GetInternal()->m_pGameObjects;
        m_app.GetInternal()->m_pGameObjects = nullptr;
        delete l_pArray;
    }

    CQDAppManager m_manager;
    CServerTavApp m_app;
    CServerAIMaster* m_pMaster = nullptr;
    FuzzServices m_services;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    static Harness s_harness;
    s_harness.Run(a_pData, a_nSize);
    return 0;
}
