// Stores: the store data (TQDStore), the store blueprint (".utm", file type "UTM ", old "BTM ")
// and the store placed in an area, shown by a waypoint marker.
//
// Store fields, in this order: "ResRef" RESREF, "LocName" LOCSTRING, "Tag" STRING, "MarkUp",
// "MarkDown" INT, "BlackMarket" BYTE, "BM_MarkDown", "IdentifyPrice", "MaxBuyPrice", "StoreGold"
// INT, "OnOpenStore", "OnStoreClosed" RESREF, "WillNotBuy", "WillOnlyBuy" (structs of id 97869,
// each "BaseItem" INT; always written), "VarTable". Absent "MarkUp", "MarkDown" and "BM_MarkDown"
// read 0, "IdentifyPrice" 100, "MaxBuyPrice" and "StoreGold" -1.
//
// "StoreList": five structs, each holding one stock's "ItemList", written with the ids 0 (armour),
// 4 (weapons), 2 (potions and scrolls), 3 (rings and amulets), 1 (miscellaneous); other ids are
// ignored on reading.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "qdtoolset/qdtclassdef.h"
#include "qdtoolset/qdtcontainer.h"

class TQDStore : public TQDObject {
public:
    static constexpr uint32_t kBaseItemStructId = 97869;
    static constexpr int32_t kStockCount = 5;
    enum EStock { kArmor, kWeapons, kPotions, kRings, kMiscellaneous };

    explicit TQDStore(bool a_bInstance);
    ~TQDStore();

    void CopyFrom(const TQDStore& a_other);
    bool IsEqual(const TQDStore& a_other) const;
    void ReadGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct);
    void WriteGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct) const;
    void ReadTemplateStoreList(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct, const CTavString& a_sOwner);
    void WriteTemplateStoreList(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct);
    void ReadInstanceStoreList(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct);
    void WriteInstanceStoreList(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct);
    // The stock a "StoreList" struct id names; null for other ids.
    TQDContainer* StockOfStructId(uint32_t a_nId);

    int32_t MarkUp = 100;
    int32_t MarkDown = 65;
    int32_t BlackMarket = 0;
    int32_t BM_MarkDown = 25;
    int32_t IdentifyPrice = 100;
    int32_t MaxBuyPrice = -1;
    int32_t StoreGold = -1;
    std::vector<int32_t> WillNotBuy;
    std::vector<int32_t> WillOnlyBuy;
    CResRef OnOpenStore;
    CResRef OnStoreClosed;
    // In the inventory editor's tab order: armour, weapons, potions, rings, miscellaneous.
    std::unique_ptr<TQDContainer> m_pStocks[kStockCount];

private:
    void CopyNumbers(const TQDStore& a_other);
};

class TQDStoreTemplate : public TQDTemplate, public TQDStore {
public:
    TQDStoreTemplate();
    ~TQDStoreTemplate() override;

    int Load(const CTavString& a_sResName, int32_t a_nResType) override;
    CLumObject* BuildModel() override;
    void ReadGFF(CResGFF* a_pGFF) override;
    int Save(const CTavString& a_sPath) override;
    void SetResType(int32_t a_nResType) override { m_nResType = a_nResType; }
};

class TQDStoreInstance : public TQDBase, public TQDStore {
public:
    explicit TQDStoreInstance(Scene* a_pScene);
    TQDStoreInstance(Scene* a_pScene, TQDTemplate* a_pTemplate);
    TQDStoreInstance(Scene* a_pScene, TQDTemplate* a_pTemplate, float a_fW, float a_fX, float a_fY, float a_fZ,
                     float a_fPosX, float a_fPosY, float a_fPosZ);
    ~TQDStoreInstance() override;
    void RecreateModel() override;
    CLumObject* CreateModel(const TQDNameList& a_models, const TQDNameList& a_others) override;
    void SetTemplate(TQDTemplate* a_pNewTemplate) override;
    void WriteGITFields(CResGFF* a_pGIT, const CResGFFStructRef* a_pStruct, const CResGFFStructRef* a_pComment,
                        CResGFF* a_pGIC) override;
    void ReadGITFields(CResGFF* a_pGIT, const CResGFFStructRef* a_pStruct, const CResGFFStructRef* a_pComment,
                       CResGFF* a_pGIC) override;
};

bool ReadStorePaletteInfo(const CTavString& a_sResRef, uint32_t& r_nPaletteID, CTavLocString& r_lsName);
