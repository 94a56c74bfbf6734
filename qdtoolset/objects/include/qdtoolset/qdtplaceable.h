// Placeables: situated objects (qdtdoor.h) with an inventory, use flags and two more scripts.
//
// Placeable fields, after the situated ones: "RandomList" (the inventory's random list),
// "HasInventory", "BodyBag", "Static", "Type", "Useable" BYTE, "OnInvDisturbed", "OnUsed" RESREF.
// A file without "Static" reads it as the negation of "Useable". A blueprint (".utp", "UTP ")
// adds its inventory's "ItemList" when it holds an item; a placed placeable ("Placeable List"
// of the area instance file) adds "X", "Y", "Z", "Bearing" and then its item instances.
// The model is "ModelName" of "placeables" row Appearance, with the row's "Reflection" as the
// environment map ("default" standing for "chrome1").
#pragma once

#include <cstdint>

#include "qdtoolset/qdtcontainer.h"
#include "qdtoolset/qdtdoor.h"

inline constexpr int32_t kPlaceableResType = 2044;
inline constexpr int32_t kPlaceableOldResType = 2043;

class TQDPlaceable : public TQDSituated {
public:
    explicit TQDPlaceable(bool a_bInstance);

    void SetDefaults();
    void CopyFrom(const TQDPlaceable& a_other);
    // Every field but the inventory.
    bool IsEqualData(const TQDPlaceable& a_other) const;
    bool IsEqual(const TQDPlaceable& a_other) const;
    void ReadGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct);
    void WriteGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct) const;

    TQDContainer Inventory;
    uint8_t Type = 0;
    uint8_t Useable = 0;
    uint8_t HasInventory = 0;
    uint8_t BodyBag = 0;
    uint8_t Static = 1;
    CResRef OnInvDisturbed;
    CResRef OnUsed;
};

// "ModelName" of "placeables" at the appearance row; r_pEnvMap (when given) receives the row's
// "Reflection". Empty for a missing table, row or cell.
CTavString GetPlaceableModelName(const TQDPlaceable& a_placeable, CTavString* r_pEnvMap);
// The environment map the placeable's model gets: the row's "Reflection", "default" being
// "chrome1"; empty for none.
CTavString GetPlaceableEnvironmentMap(const TQDPlaceable& a_placeable);

class TQDPlaceableTemplate : public TQDTemplate, public TQDPlaceable {
public:
    TQDPlaceableTemplate();
    ~TQDPlaceableTemplate() override;

    int Load(const CTavString& a_sResName, int32_t a_nResType) override;
    CLumObject* BuildModel() override;
    void ReadGFF(CResGFF* a_pGFF) override;
    int Save(const CTavString& a_sPath) override;
    void SetResType(int32_t a_nResType) override { m_nResType = a_nResType; }

    void ReadFields(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct);
    int WriteFields(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct);
};

class TQDPlaceableInstance : public TQDBase, public TQDPlaceable {
public:
    TQDPlaceableInstance();
    TQDPlaceableInstance(Scene* a_pScene, TQDTemplate* a_pTemplate);
    // The orientation is not taken: a placed placeable faces as its "Bearing" says once read.
    TQDPlaceableInstance(Scene* a_pScene, TQDTemplate* a_pTemplate, float a_fW, float a_fX, float a_fY, float a_fZ,
                         float a_fPosX, float a_fPosY, float a_fPosZ);
    ~TQDPlaceableInstance() override;

    void RecreateModel() override;
    CLumObject* CreateModel(const TQDNameList& a_models, const TQDNameList& a_others) override;
    void SetTemplate(TQDTemplate* a_pNewTemplate) override;
    void WriteGITFields(CResGFF* a_pGIT, const CResGFFStructRef* a_pStruct, const CResGFFStructRef* a_pComment,
                        CResGFF* a_pGIC) override;
    void ReadGITFields(CResGFF* a_pGIT, const CResGFFStructRef* a_pStruct, const CResGFFStructRef* a_pComment,
                       CResGFF* a_pGIC) override;
    virtual bool MatchesTemplate(TQDTemplate* a_pTemplate);

private:
    void FromTemplate(TQDTemplate* a_pTemplate);
};

bool ReadPlaceablePaletteInfo(const CTavString& a_sResRef, uint32_t& r_nPaletteID, CTavLocString& r_lsName);
