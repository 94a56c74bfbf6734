/*
 * Keeps a store's prices, scripts, trade lists and five stocks, and moves them between blueprints,
 * placed instances and GFF structs. A shared base handles the fields common to both forms, while
 * the stocks go through separate template and instance routines, because a stock is fixed as one
 * or the other when it is built. Stocks are found in the file by struct id, not by position. A
 * placed store is filled by converting the template's stocks, and both forms show the same marker
 * model. Reading and writing are mirror images, so labels and ids have to change on both sides.
 */
#include "qdtoolset/qdtstores.h"

#include <cassert>
#include <cmath>

#include "lumarin/gob.h"
#include "qdtoolset/qdtiteminstance.h"
#include "tavbase/resgff.h"

namespace qdtstores_cpp {

constexpr int32_t kStoreResType = 2051;
// Marks the model as a store in its second user data slot, where item models carry 2.
constexpr uintptr_t kStorePickGroup = 12;
// The "StoreList" struct ids of the five stocks, in the order they are written.
constexpr uint32_t kStockStructIds[TQDStore::kStockCount] = {0, 4, 2, 3, 1};

// Replaces the old contents, so a missing list gives an empty vector. Elements without the field
// or with a negative number are dropped: 5, -1, 7 is read as 5, 7. Order and duplicates are kept.
void ReadBaseItemList(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct, const char* a_pLabel,
                      std::vector<int32_t>& r_list)
{
    r_list.clear();
    CResGFFListRef l_list;
    if (a_pGFF->GetList(&l_list, a_pStruct, a_pLabel) == 0) {
        return;
    }
    const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
    for (uint32_t i = 0; i < l_nCount; ++i) {
        CResGFFStructRef l_element;
        if (a_pGFF->GetListElement(&l_element, &l_list, i) == 0) {
            continue;
        }
        int32_t l_bFound = 0;
        const int32_t l_nBaseItem = a_pGFF->ReadFieldINT(&l_element, "BaseItem", &l_bFound, -1);
        if (l_bFound != 0 && l_nBaseItem >= 0) {
            r_list.push_back(l_nBaseItem);
        }
    }
}

// The list is added before the loop, so an empty vector still writes an empty list, which reads
// back as empty.
void WriteBaseItemList(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct, const char* a_pLabel,
                       const std::vector<int32_t>& a_list)
{
    CResGFFListRef l_list;
    a_pGFF->AddList(&l_list, a_pStruct, a_pLabel);
    for (const int32_t l_nBaseItem : a_list) {
        CResGFFStructRef l_element;
        a_pGFF->AddListElement(&l_element, &l_list, TQDStore::kBaseItemStructId);
        a_pGFF->WriteFieldINT(&l_element, l_nBaseItem, "BaseItem");
    }
}

// Sets only what blueprints and placed stores have in common; pose, scene and owner are up to the
// caller. The result can be null, so callers check it before use.
Gob* MarkerModel()
{
    Gob* l_pObject = NewGob("gi_waypoint", nullptr, nullptr);
    if (l_pObject != nullptr) {
        l_pObject->SetEnvironmentMap("Chrome1");
        l_pObject->SetUserData2(reinterpret_cast<void*>(kStorePickGroup));
    }
    return l_pObject;
}

}  // namespace qdtstores_cpp

// Every stock is created here, and the other methods dereference the slots without a null check,
// so a slot must not be emptied later. The flag settles whether the stocks hold placed items or
// template entries.
TQDStore::TQDStore(bool a_bInstance)
{
    for (auto& l_pStock : m_pStocks) {
        l_pStock = std::make_unique<TQDContainer>(TQDContainer::kStore, a_bInstance);
    }
}

TQDStore::~TQDStore() = default;

// The index and the id differ: id 4 is slot 1 and id 1 is slot 4. An id that is not in the table
// gives null, and both list readers then skip that element. The store keeps ownership of the
// returned stock.
TQDContainer* TQDStore::StockOfStructId(uint32_t a_nId)
{
    for (int32_t i = 0; i < kStockCount; ++i) {
        if (qdtstores_cpp::kStockStructIds[i] == a_nId) {
            return m_pStocks[i].get();
        }
    }
    return nullptr;
}

// Covers the plain values and the two script names. Stocks, trade lists and variables need deeper
// or separate copying, which CopyFrom does.
void TQDStore::CopyNumbers(const TQDStore& a_other)
{
    MarkUp = a_other.MarkUp;
    MarkDown = a_other.MarkDown;
    BlackMarket = a_other.BlackMarket;
    BM_MarkDown = a_other.BM_MarkDown;
    IdentifyPrice = a_other.IdentifyPrice;
    MaxBuyPrice = a_other.MaxBuyPrice;
    StoreGold = a_other.StoreGold;
    OnOpenStore = a_other.OnOpenStore;
    OnStoreClosed = a_other.OnStoreClosed;
}

// Works between stores of the same form and from a template to an instance. Copying onto itself is
// stopped first, before a stock could be asked to copy from itself.
void TQDStore::CopyFrom(const TQDStore& a_other)
{
    if (this == &a_other) {
        return;
    }
    TQDObject::CopyFrom(a_other);
    for (int32_t i = 0; i < kStockCount; ++i) {
        TQDContainer& l_mine = *m_pStocks[i];
        const TQDContainer& l_theirs = *a_other.m_pStocks[i];
        // Stocks of the same form copy directly, and an instance converts template entries. In the
        // remaining case, a template copying from an instance, the stock stays as it was while the
        // other fields are still copied.
        if (l_mine.IsInstance() == l_theirs.IsInstance()) {
            l_mine.CopyFrom(l_theirs);
        } else if (l_mine.IsInstance()) {
            l_mine.CopyRandomListFrom(l_theirs);
            l_mine.CopyFromTemplate(l_theirs);
        }
    }
    CopyNumbers(a_other);
    WillNotBuy = a_other.WillNotBuy;
    WillOnlyBuy = a_other.WillOnlyBuy;
    m_pVarTable->CopyFrom(*a_other.m_pVarTable);
}

// Compares the simple fields first and goes through the stocks and variables only when those
// agree. The trade lists are compared in order, so 5, 7 and 7, 5 count as different.
bool TQDStore::IsEqual(const TQDStore& a_other) const
{
    if (MarkUp != a_other.MarkUp || MarkDown != a_other.MarkDown || BlackMarket != a_other.BlackMarket ||
        BM_MarkDown != a_other.BM_MarkDown || IdentifyPrice != a_other.IdentifyPrice ||
        MaxBuyPrice != a_other.MaxBuyPrice || StoreGold != a_other.StoreGold ||
        !(TemplateResRef == a_other.TemplateResRef) || !(Tag == a_other.Tag) || m_nResType != a_other.m_nResType ||
        !(LocalizedName == a_other.LocalizedName) || !(m_lsDescription == a_other.m_lsDescription) ||
        !(OnOpenStore == a_other.OnOpenStore) || !(OnStoreClosed == a_other.OnStoreClosed) ||
        WillNotBuy != a_other.WillNotBuy || WillOnlyBuy != a_other.WillOnlyBuy) {
        return false;
    }
    for (int32_t i = 0; i < kStockCount; ++i) {
        if (!m_pStocks[i]->IsEqual(*a_other.m_pStocks[i])) {
            return false;
        }
    }
    return m_pVarTable->IsEqual(*a_other.m_pVarTable);
}

// Reads everything but the stocks. The caller must follow up with the template or instance list
// reader, whichever fits the form its stocks were built in.
void TQDStore::ReadGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct)
{
    int32_t l_bFound = 0;
    const CResRef l_cResRef = a_pGFF->ReadFieldCResRef(a_pStruct, "ResRef", &l_bFound);
    // A struct without this field keeps the resource name the store already had, whereas the
    // fields below take their defaults.
    if (l_bFound != 0) {
        TemplateResRef = l_cResRef;
    }
    LocalizedName = a_pGFF->ReadFieldCTavLocString(a_pStruct, "LocName", &l_bFound);
    Tag = a_pGFF->ReadFieldCTavString(a_pStruct, "Tag", &l_bFound);
    MarkUp = a_pGFF->ReadFieldINT(a_pStruct, "MarkUp", &l_bFound, 0);
    MarkDown = a_pGFF->ReadFieldINT(a_pStruct, "MarkDown", &l_bFound, 0);
    BlackMarket = a_pGFF->ReadFieldBYTE(a_pStruct, "BlackMarket", &l_bFound, 0);
    BM_MarkDown = a_pGFF->ReadFieldINT(a_pStruct, "BM_MarkDown", &l_bFound, 0);
    // A missing field gives 100 here and -1 for the next two, unlike the 0 used for the markups.
    // Changing a default changes how files without the field are read.
    IdentifyPrice = a_pGFF->ReadFieldINT(a_pStruct, "IdentifyPrice", &l_bFound, 100);
    MaxBuyPrice = a_pGFF->ReadFieldINT(a_pStruct, "MaxBuyPrice", &l_bFound, -1);
    StoreGold = a_pGFF->ReadFieldINT(a_pStruct, "StoreGold", &l_bFound, -1);
    OnOpenStore = a_pGFF->ReadFieldCResRef(a_pStruct, "OnOpenStore", &l_bFound);
    OnStoreClosed = a_pGFF->ReadFieldCResRef(a_pStruct, "OnStoreClosed", &l_bFound);
    qdtstores_cpp::ReadBaseItemList(a_pGFF, a_pStruct, "WillNotBuy", WillNotBuy);
    qdtstores_cpp::ReadBaseItemList(a_pGFF, a_pStruct, "WillOnlyBuy", WillOnlyBuy);
    m_pVarTable->ReadGFF(a_pGFF, a_pStruct);
}

// Uses the same labels and field types as ReadGFF, which must be kept in step. The stocks are
// again left to the caller.
void TQDStore::WriteGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct) const
{
    a_pGFF->WriteFieldCResRef(a_pStruct, TemplateResRef, "ResRef");
    a_pGFF->WriteFieldCTavLocString(a_pStruct, LocalizedName, "LocName");
    a_pGFF->WriteFieldCTavString(a_pStruct, Tag, "Tag");
    a_pGFF->WriteFieldINT(a_pStruct, MarkUp, "MarkUp");
    a_pGFF->WriteFieldINT(a_pStruct, MarkDown, "MarkDown");
    // The file field is one byte, so only the low eight bits are kept: 1 stays 1, but 256 would be
    // written as 0.
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(BlackMarket & 0xFF), "BlackMarket");
    a_pGFF->WriteFieldINT(a_pStruct, BM_MarkDown, "BM_MarkDown");
    a_pGFF->WriteFieldINT(a_pStruct, IdentifyPrice, "IdentifyPrice");
    a_pGFF->WriteFieldINT(a_pStruct, MaxBuyPrice, "MaxBuyPrice");
    a_pGFF->WriteFieldINT(a_pStruct, StoreGold, "StoreGold");
    a_pGFF->WriteFieldCResRef(a_pStruct, OnOpenStore, "OnOpenStore");
    a_pGFF->WriteFieldCResRef(a_pStruct, OnStoreClosed, "OnStoreClosed");
    qdtstores_cpp::WriteBaseItemList(a_pGFF, a_pStruct, "WillNotBuy", WillNotBuy);
    qdtstores_cpp::WriteBaseItemList(a_pGFF, a_pStruct, "WillOnlyBuy", WillOnlyBuy);
    m_pVarTable->WriteGFF(a_pGFF, a_pStruct);
}

// Fills the stocks of a blueprint. Without a StoreList they stay as they are. The order of
// elements in the file does not matter, and if two share an id, both are read into the same stock,
// one after the other.
void TQDStore::ReadTemplateStoreList(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct, const CTavString& a_sOwner)
{
    CResGFFListRef l_list;
    if (a_pGFF->GetList(&l_list, a_pStruct, "StoreList") == 0) {
        return;
    }
    const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
    for (uint32_t i = 0; i < l_nCount; ++i) {
        CResGFFStructRef l_element;
        if (a_pGFF->GetListElement(&l_element, &l_list, i) == 0) {
            continue;
        }
        TQDContainer* l_pStock = StockOfStructId(a_pGFF->GetStructId(&l_element));
        if (l_pStock != nullptr) {
            l_pStock->ReadTemplateGFF(a_pGFF, &l_element, a_sOwner);
        }
    }
}

// Writes an element for each stock, even an empty one. The elements come out with ids 0, 4, 2, 3,
// 1, which the reader maps back to slots 0 to 4.
void TQDStore::WriteTemplateStoreList(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct)
{
    CResGFFListRef l_list;
    a_pGFF->AddList(&l_list, a_pStruct, "StoreList");
    for (int32_t i = 0; i < kStockCount; ++i) {
        CResGFFStructRef l_element;
        a_pGFF->AddListElement(&l_element, &l_list, qdtstores_cpp::kStockStructIds[i]);
        m_pStocks[i]->WriteTemplateGFF(a_pGFF, &l_element);
    }
}

// Matches elements to stocks as the template reader does, but reads them as placed items, so it
// belongs to stocks built with the instance flag. It needs no owner name.
void TQDStore::ReadInstanceStoreList(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct)
{
    CResGFFListRef l_list;
    if (a_pGFF->GetList(&l_list, a_pStruct, "StoreList") == 0) {
        return;
    }
    const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
    for (uint32_t i = 0; i < l_nCount; ++i) {
        CResGFFStructRef l_element;
        if (a_pGFF->GetListElement(&l_element, &l_list, i) == 0) {
            continue;
        }
        TQDContainer* l_pStock = StockOfStructId(a_pGFF->GetStructId(&l_element));
        if (l_pStock != nullptr) {
            l_pStock->ReadInstanceGFF(a_pGFF, &l_element);
        }
    }
}

// Takes its ids from the same table as the template writer, so both forms share one numbering of
// stocks.
void TQDStore::WriteInstanceStoreList(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct)
{
    CResGFFListRef l_list;
    a_pGFF->AddList(&l_list, a_pStruct, "StoreList");
    for (int32_t i = 0; i < kStockCount; ++i) {
        CResGFFStructRef l_element;
        a_pGFF->AddListElement(&l_element, &l_list, qdtstores_cpp::kStockStructIds[i]);
        m_pStocks[i]->WriteInstanceGFF(a_pGFF, &l_element);
    }
}

// ---------------------------------------------------------------------------------------------

TQDStoreTemplate::TQDStoreTemplate() : TQDStore(false) {}

TQDStoreTemplate::~TQDStoreTemplate() = default;

int TQDStoreTemplate::Load(const CTavString& a_sResName, int32_t a_nResType)
{
    return LoadBlueprint(*this, *this, a_sResName, a_nResType, GetBlueprintKind(EQDBlueprintKind::kStore));
}

// The order matters: the store fields are read first because they may set TemplateResRef, which is
// then passed to the stocks as the owner's name.
void TQDStoreTemplate::ReadGFF(CResGFF* a_pGFF)
{
    CResGFFStructRef l_top;
    a_pGFF->GetTopLevelStruct(&l_top);
    TQDStore::ReadGFF(a_pGFF, &l_top);
    ReadTemplateStoreList(a_pGFF, &l_top, TemplateResRef.GetResRefStr());
    ReadBlueprintFields(*this, *this, a_pGFF, &l_top, "ID");
}

int TQDStoreTemplate::Save(const CTavString& a_sPath)
{
    // The old type too is written as the current file type, the one the game reads.
    return SaveBlueprint(
        *this, *this, a_sPath, "UTM ",
        [this](CResGFF* a_pGFF, const CResGFFStructRef* a_pTop) {
            // The callback writes the store fields and then the stocks, the two parts that ReadGFF
            // takes back in.
            TQDStore::WriteGFF(a_pGFF, a_pTop);
            WriteTemplateStoreList(a_pGFF, a_pTop);
        },
        "ID");
}

CLumObject* TQDStoreTemplate::BuildModel()
{
    Gob* l_pObject = qdtstores_cpp::MarkerModel();
    if (l_pObject != nullptr) {
        // Direction (0, 1) is the zero angle, so the preview marker stands unturned.
        l_pObject->SetOrientation(FacingFromDirection(0.0f, 1.0f));
    }
    return l_pObject;
}

// Reads just the name and palette number, without building a store and its stocks. On failure
// neither output is touched. A blueprint without an ID yields 255.
bool ReadStorePaletteInfo(const CTavString& a_sResRef, uint32_t& r_nPaletteID, CTavLocString& r_lsName)
{
    std::unique_ptr<CResGFF> l_pGFF;
    CResGFFStructRef l_top;
    if (!LoadTemplateGFF(l_pGFF, l_top, CResRef(a_sResRef), "UTM ", qdtstores_cpp::kStoreResType)) {
        return false;
    }
    int32_t l_bFound = 0;
    r_lsName = l_pGFF->ReadFieldCTavLocString(&l_top, "LocName", &l_bFound);
    r_nPaletteID = l_pGFF->ReadFieldBYTE(&l_top, "ID", &l_bFound, 255);
    return true;
}

// ---------------------------------------------------------------------------------------------

TQDStoreInstance::TQDStoreInstance(Scene* a_pScene) : TQDBase(a_pScene), TQDStore(true)
{
    // A placeholder until a real pose is set; four zeros are not a valid rotation.
    m_vPosition = Vector{-1.0f, -1.0f, -1.0f};
    m_qOrientation = Quaternion{0.0f, 0.0f, 0.0f, 0.0f};
}

// Fills the store but builds no model and keeps the placeholder pose. A null template, or one of
// another kind, leaves an empty store.
TQDStoreInstance::TQDStoreInstance(Scene* a_pScene, TQDTemplate* a_pTemplate) : TQDStoreInstance(a_pScene)
{
    if (a_pTemplate != nullptr && dynamic_cast<TQDStoreTemplate*>(a_pTemplate) != nullptr) {
        SetTemplate(a_pTemplate);
    }
}

TQDStoreInstance::TQDStoreInstance(Scene* a_pScene, TQDTemplate* a_pTemplate, float a_fW, float a_fX, float a_fY,
                                   float a_fZ, float a_fPosX, float a_fPosY, float a_fPosZ)
    : TQDStoreInstance(a_pScene)
{
    // Set before RecreateModel at the end, since CreateModel passes the pose on to the marker.
    m_vPosition = Vector{a_fPosX, a_fPosY, a_fPosZ};
    m_qOrientation = Quaternion{a_fW, a_fX, a_fY, a_fZ};
    if (a_pTemplate != nullptr && dynamic_cast<TQDStoreTemplate*>(a_pTemplate) != nullptr) {
        SetTemplate(a_pTemplate);
    }
    // Runs even without a usable template, because the marker does not depend on the store's data.
    RecreateModel();
}

TQDStoreInstance::~TQDStoreInstance() = default;

// Copies the template's values into this store and keeps no link to it. A wrong kind of template
// trips the asserts in debug builds and otherwise returns before anything has changed. A new store
// field that templates carry has to be added here as well as in CopyNumbers, which this method
// does not use.
void TQDStoreInstance::SetTemplate(TQDTemplate* a_pNewTemplate)
{
    assert(a_pNewTemplate != nullptr && "a_pNewTemplate");
    TQDStoreTemplate* l_pTemplate = a_pNewTemplate != nullptr ? dynamic_cast<TQDStoreTemplate*>(a_pNewTemplate) : nullptr;
    assert(l_pTemplate != nullptr && "lp_NewTemplate");
    if (l_pTemplate == nullptr) {
        return;
    }
    TemplateResRef = l_pTemplate->TemplateResRef;
    Tag = l_pTemplate->Tag;
    m_nResType = l_pTemplate->m_nResType;
    LocalizedName = l_pTemplate->LocalizedName;
    m_lsDescription = l_pTemplate->m_lsDescription;
    Comment = l_pTemplate->Comment;
    MarkUp = l_pTemplate->MarkUp;
    MarkDown = l_pTemplate->MarkDown;
    BlackMarket = l_pTemplate->BlackMarket;
    BM_MarkDown = l_pTemplate->BM_MarkDown;
    IdentifyPrice = l_pTemplate->IdentifyPrice;
    MaxBuyPrice = l_pTemplate->MaxBuyPrice;
    StoreGold = l_pTemplate->StoreGold;
    OnOpenStore = l_pTemplate->OnOpenStore;
    OnStoreClosed = l_pTemplate->OnStoreClosed;
    for (int32_t i = 0; i < kStockCount; ++i) {
        // The stocks are of different forms, so each one is instantiated from the template's stock
        // in the same slot instead of being copied.
        m_pStocks[i]->InstantiateItems(*l_pTemplate->m_pStocks[i]);
    }
    WillNotBuy = l_pTemplate->WillNotBuy;
    WillOnlyBuy = l_pTemplate->WillOnlyBuy;
    m_pVarTable->CopyFrom(*l_pTemplate->m_pVarTable);
}

// The old model is deleted first and the pointer cleared, so nothing refers to the deleted object
// while the new one is built. If the marker cannot be loaded, m_pModel stays null.
void TQDStoreInstance::RecreateModel()
{
    delete m_pModel;
    m_pModel = nullptr;
    m_pModel = CreateModel(m_slModelNames, m_slOtherNames);
    UpdateBounds();
}

CLumObject* TQDStoreInstance::CreateModel(const TQDNameList& /*a_models*/, const TQDNameList& /*a_others*/)
{
    Gob* l_pObject = qdtstores_cpp::MarkerModel();
    if (l_pObject == nullptr) {
        return nullptr;
    }
    l_pObject->SetPosition(m_vPosition.x, m_vPosition.y, m_vPosition.z);
    l_pObject->SetOrientation(m_qOrientation);
    l_pObject->SetScene(m_pScene);
    // The cast to TQDBase fixes which address is stored, so code that reads the pointer back must
    // use that same type.
    l_pObject->SetUserData(static_cast<TQDBase*>(this));
    return l_pObject;
}

// Writes the pose, the store fields and then the stocks. Unlike an item, a store has no ground
// turn to take off before its facing is measured.
void TQDStoreInstance::WriteGITFields(CResGFF* a_pGIT, const CResGFFStructRef* a_pStruct,
                                      const CResGFFStructRef* a_pComment, CResGFF* a_pGIC)
{
    a_pGIT->WriteFieldFLOAT(a_pStruct, m_vPosition.x, "XPosition");
    a_pGIT->WriteFieldFLOAT(a_pStruct, m_vPosition.y, "YPosition");
    a_pGIT->WriteFieldFLOAT(a_pStruct, m_vPosition.z, "ZPosition");
    // The two factors cancel out to nearly 1, so this is still the angle in radians. Direction (1,
    // 0) is read as -90 degrees, and sin(90) = 1 with cos(90) = 0 gives (1, 0) back.
    const float l_fRadians = FacingRadians(m_qOrientation) * 57.295776f * 0.017453292f;
    float l_fDirX = std::sin(-l_fRadians);
    float l_fDirY = std::cos(-l_fRadians);
    KeepReadFacing(l_fDirX, l_fDirY);
    a_pGIT->WriteFieldFLOAT(a_pStruct, l_fDirX, "XOrientation");
    a_pGIT->WriteFieldFLOAT(a_pStruct, l_fDirY, "YOrientation");
    // The comment goes to the separate GIC data, and only when the caller supplies both that file
    // and its struct.
    if (a_pComment != nullptr && a_pGIC != nullptr) {
        a_pGIC->WriteFieldCTavString(a_pComment, Comment, "Comment");
    }
    TQDStore::WriteGFF(a_pGIT, a_pStruct);
    WriteInstanceStoreList(a_pGIT, a_pStruct);
}

// Takes the same labels that WriteGITFields writes. Missing position or direction fields count as
// 0, which puts the store at the origin with no turn.
void TQDStoreInstance::ReadGITFields(CResGFF* a_pGIT, const CResGFFStructRef* a_pStruct,
                                     const CResGFFStructRef* a_pComment, CResGFF* a_pGIC)
{
    int32_t l_bFound = 0;
    TQDStore::ReadGFF(a_pGIT, a_pStruct);
    ReadInstanceStoreList(a_pGIT, a_pStruct);
    m_vPosition.x = a_pGIT->ReadFieldFLOAT(a_pStruct, "XPosition", &l_bFound, 0.0f);
    m_vPosition.y = a_pGIT->ReadFieldFLOAT(a_pStruct, "YPosition", &l_bFound, 0.0f);
    m_vPosition.z = a_pGIT->ReadFieldFLOAT(a_pStruct, "ZPosition", &l_bFound, 0.0f);
    const float l_fDirX = a_pGIT->ReadFieldFLOAT(a_pStruct, "XOrientation", &l_bFound, 0.0f);
    const float l_fDirY = a_pGIT->ReadFieldFLOAT(a_pStruct, "YOrientation", &l_bFound, 0.0f);
    const Quaternion l_qFacing = FacingFromDirection(l_fDirX, l_fDirY);
    SetOrientation(l_qFacing.w, l_qFacing.x, l_qFacing.y, l_qFacing.z);
    // Gets the direction exactly as read, before any rounding from the conversion to a quaternion
    // and back.
    RememberReadFacing(l_fDirX, l_fDirY);
    if (a_pComment != nullptr && a_pGIC != nullptr) {
        // The comment already held is the default, so it survives when the field is missing.
        Comment = a_pGIC->ReadFieldCTavString(a_pComment, "Comment", &l_bFound, Comment);
    }
}
