#include <cstdio>
#include <memory>

#include "servermodule/qdsmodule.h"
#include "serverobject/gameeffect.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "tavbase/resgff.h"
#include "tavbase/resref.h"
#include "worldinternal.h"

using namespace qdsworld_internal;

namespace qdsitem_file {

constexpr int kResTypeItemBlueprint = 2025;
constexpr uint16_t kItemPropertyEffect = 91;

const char* const kColourLabels[CQDItem::COLOR_COUNT] = {"Leather1Color", "Leather2Color", "Cloth1Color",
                                                         "Cloth2Color",   "Metal1Color",   "Metal2Color"};
const char* const kArmorLabels[CQDSItem::kArmorParts] = {
    "ArmorPart_Neck",  "ArmorPart_Torso", "ArmorPart_Belt",   "ArmorPart_Pelvis", "ArmorPart_LShoul",
    "ArmorPart_LBicep", "ArmorPart_LFArm", "ArmorPart_LHand", "ArmorPart_LThigh", "ArmorPart_LShin",
    "ArmorPart_LFoot", "ArmorPart_RShoul", "ArmorPart_RBicep", "ArmorPart_RFArm", "ArmorPart_RHand",
    "ArmorPart_RThigh", "ArmorPart_RShin", "ArmorPart_RFoot", "ArmorPart_Robe"};
const char* const kUnderArmorLabels[CQDSItem::kArmorParts] = {
    "UArmorPart_Neck",  "UArmorPart_Torso", "UArmorPart_Belt",   "UArmorPart_Pelvis", "UArmorPart_LShoul",
    "UArmorPart_LBicep", "UArmorPart_LFArm", "UArmorPart_LHand", "UArmorPart_LThigh", "UArmorPart_LShin",
    "UArmorPart_LFoot", "UArmorPart_RShoul", "UArmorPart_RBicep", "UArmorPart_RFArm", "UArmorPart_RHand",
    "UArmorPart_RThigh", "UArmorPart_RShin", "UArmorPart_RFoot", "UArmorPart_Robe"};
const char* const kModelLabels[CQDSItem::kModelParts] = {"ModelPart1", "ModelPart2", "ModelPart3"};

// A blueprint reference of a list entry: 1 with the name when present and plain, -1 when present
// but no plain resource name, 0 when absent.
int ReadBlueprintName(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, const char* a_pLabel, CTavString& r_sName)
{
    int32_t l_bFound = 0;
    const CResRef l_cName = a_pGFF->ReadFieldCResRef(a_pStruct, a_pLabel, &l_bFound, CResRef());
    if (l_bFound == 0) {
        return 0;
    }
    r_sName = l_cName.GetResRefStr();
    if (!IsPlainResourceName(r_sName)) {
        Log(CTavString("Item list entry names no plain blueprint; the entry is skipped\n"));
        return -1;
    }
    return 1;
}

}  // namespace qdsitem_file

using namespace qdsitem_file;

int CQDSItem::LoadFromTemplate(const CTavString& a_sResRef, const CTavString& a_sTag)
{
    return LoadFromTemplate(a_sResRef, a_sTag, 0);
}

int CQDSItem::LoadFromTemplate(const CTavString& a_sResRef, const CTavString& a_sTag, int a_bRefuseContainers)
{
    if (!IsPlainResourceName(a_sResRef)) {
        return 0;
    }
    auto l_pBlueprint = std::make_unique<CResGFF>(kResTypeItemBlueprint, "UTI ", CResRef(a_sResRef));
    CResGFFStructRef l_top;
    if (!l_pBlueprint->m_bLoaded || !l_pBlueprint->GetTopLevelStruct(&l_top)) {
        char l_aLine[96];
        std::snprintf(l_aLine, sizeof(l_aLine), "Item template %s doesn't exist.\n", a_sResRef.CStr());
        Log(CTavString(l_aLine));
        return 0;
    }
    m_sTemplateResRef = a_sResRef.LowerCase();
    if (LoadItem(l_pBlueprint.get(), &l_top, a_bRefuseContainers) == 0) {
        return 0;
    }
    LoadLocalVariables(l_pBlueprint.get(), &l_top);
    if (!a_sTag.IsEmpty()) {
        SetItemTag(a_sTag);
    }
    return 1;
}

CQDSItem* CQDSItem::LoadAreaInstance(CResGFF* a_pGFF, CResGFFStructRef* a_pElement, uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = App();
    if (a_pGFF == nullptr || a_pElement == nullptr || l_pApp == nullptr) {
        return nullptr;
    }
    CQDSItem* l_pItem = NewItemForStoredId(a_oidObject);
    if (l_pApp->GetGameObject(l_pItem->m_idSelf) != l_pItem || l_pItem->LoadFromListEntry(a_pGFF, a_pElement, 0) == 0) {
        delete l_pItem;
        return nullptr;
    }
    return l_pItem;
}

int CQDSItem::LoadFromListEntry(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, int a_bRefuseContainers)
{
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return 0;
    }
    CTavString l_sBlueprint;
    int l_nReference = ReadBlueprintName(a_pGFF, a_pStruct, "EquippedRes", l_sBlueprint);
    if (l_nReference == 0) {
        l_nReference = ReadBlueprintName(a_pGFF, a_pStruct, "InventoryRes", l_sBlueprint);
    }
    if (l_nReference < 0) {
        return 0;
    }
    if (l_nReference > 0) {
        const int l_nResult = LoadFromTemplate(l_sBlueprint, CTavString(), a_bRefuseContainers);
        int32_t l_bFound = 0;
        const uint8_t l_nDropable = a_pGFF->ReadFieldBYTE(a_pStruct, "Dropable", &l_bFound, 0);
        if (l_bFound != 0) {
            m_bDropable = l_nDropable;
        }
        const uint8_t l_nPickpocketable = a_pGFF->ReadFieldBYTE(a_pStruct, "Pickpocketable", &l_bFound, 0);
        if (l_bFound != 0) {
            m_bPickpocketable = l_nPickpocketable;
        }
        return l_nResult;
    }
    if (LoadItem(a_pGFF, a_pStruct, a_bRefuseContainers) == 0) {
        return 0;
    }
    LoadObjectState(a_pGFF, a_pStruct);
    UpdateVisualEffect();
    return 1;
}

int CQDSItem::LoadItem(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, int a_bRefuseContainers)
{
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return 0;
    }
    int32_t l_bOk = 0;
    const int32_t l_nBaseItem = a_pGFF->ReadFieldINT(a_pStruct, "BaseItem", &l_bOk, m_nBaseItem);
    CQDBaseItem* l_pBase = BaseItem(l_nBaseItem);
    if (l_pBase == nullptr || (a_bRefuseContainers != 0 && l_pBase->m_bContainer != 0)) {
        return 0;
    }
    m_nBaseItem = l_nBaseItem;
    m_pItemRepository.reset();
    if (l_pBase->m_bContainer != 0) {
        m_pItemRepository = std::make_unique<CQDSItemRepository>(m_idSelf, 7, 5, 35, 0);
    }
    SetItemTag(a_pGFF->ReadFieldCTavString(a_pStruct, "Tag", &l_bOk, m_sTag));
    const uint8_t l_nIdentified = a_pGFF->ReadFieldBYTE(a_pStruct, "Identified", &l_bOk,
                                                        static_cast<uint8_t>(m_bIdentified));
    SetIdentified(l_nIdentified);
    m_sDescription = a_pGFF->ReadFieldCTavLocString(a_pStruct, "Description", &l_bOk, m_sDescIdentified);
    m_sDescIdentified = a_pGFF->ReadFieldCTavLocString(a_pStruct, "DescIdentified", &l_bOk, m_sDescription);
    m_sDescriptionOverride = a_pGFF->ReadFieldCTavString(a_pStruct, "DescriptionOverride", &l_bOk, m_sDescriptionOverride);
    m_sDescIdentifiedOverride =
        a_pGFF->ReadFieldCTavString(a_pStruct, "DescIdentifiedOverride", &l_bOk, m_sDescIdentifiedOverride);
    m_sLocalizedName = a_pGFF->ReadFieldCTavLocString(a_pStruct, "LocalizedName", &l_bOk, m_sLocalizedName);
    m_nStackSize = a_pGFF->ReadFieldWORD(a_pStruct, "StackSize", &l_bOk, static_cast<uint16_t>(m_nStackSize));
    m_bStolen = a_pGFF->ReadFieldBYTE(a_pStruct, "Stolen", &l_bOk, static_cast<uint8_t>(m_bStolen));
    const CTavString l_sTemplate = a_pGFF->ReadFieldCResRef(a_pStruct, "TemplateResRef", &l_bOk, CResRef()).GetResRefStr();
    if (l_sTemplate.IsEmpty() || IsPlainResourceName(l_sTemplate)) {
        m_sTemplateResRef = l_sTemplate;
    } else {
        Log(CTavString("Item template name is no plain resource name; it is dropped\n"));
        m_sTemplateResRef = CTavString();
    }
    m_sDisplayName = a_pGFF->ReadFieldCTavString(a_pStruct, "DisplayName", &l_bOk, CTavString());
    m_bDropable = a_pGFF->ReadFieldBYTE(a_pStruct, "Dropable", &l_bOk, 0);
    m_bPickpocketable = a_pGFF->ReadFieldBYTE(a_pStruct, "Pickpocketable", &l_bOk, 0);
    const auto l_readColours = [&]() {
        for (int i = 0; i < COLOR_COUNT; ++i) {
            m_nLayeredTextureColors[i] = a_pGFF->ReadFieldBYTE(a_pStruct, kColourLabels[i], &l_bOk, m_nLayeredTextureColors[i]);
        }
    };
    switch (l_pBase->m_nModelType) {
    case 0:
        m_nModelPart[0] = a_pGFF->ReadFieldBYTE(a_pStruct, kModelLabels[0], &l_bOk, m_nModelPart[0]);
        break;
    case 1:
        l_readColours();
        m_nModelPart[0] = a_pGFF->ReadFieldBYTE(a_pStruct, kModelLabels[0], &l_bOk, m_nModelPart[0]);
        break;
    case 2:
        for (int i = 0; i < kModelParts; ++i) {
            m_nModelPart[i] = a_pGFF->ReadFieldBYTE(a_pStruct, kModelLabels[i], &l_bOk, m_nModelPart[i]);
        }
        break;
    case 3:
        l_readColours();
        for (int i = 0; i < kArmorParts; ++i) {
            m_nArmorPart[i] = a_pGFF->ReadFieldBYTE(a_pStruct, kArmorLabels[i], &l_bOk, m_nArmorPart[i]);
        }
        for (int i = 0; i < kArmorParts; ++i) {
            m_nUnderArmorPart[i] = a_pGFF->ReadFieldBYTE(a_pStruct, kUnderArmorLabels[i], &l_bOk, m_nArmorPart[i]);
        }
        break;
    default:
        break;
    }
    m_nCharges = a_pGFF->ReadFieldBYTE(a_pStruct, "Charges", &l_bOk, 50);
    m_nCost = a_pGFF->ReadFieldDWORD(a_pStruct, "Cost", &l_bOk, 0);
    const int32_t l_nAddCost = static_cast<int32_t>(a_pGFF->ReadFieldDWORD(a_pStruct, "AddCost", &l_bOk, 0));
    m_nAddCost = l_nAddCost < 0 ? 0 : l_nAddCost;
    if (m_pItemRepository != nullptr) {
        LoadRepository(a_pGFF, a_pStruct);
    }
    m_bPlot = a_pGFF->ReadFieldBYTE(a_pStruct, "Plot", &l_bOk, static_cast<uint8_t>(m_bPlot));
    m_bCursed = a_pGFF->ReadFieldBYTE(a_pStruct, "Cursed", &l_bOk, static_cast<uint8_t>(m_bCursed));

    CResGFFListRef l_list;
    if (a_pGFF->GetList(&l_list, a_pStruct, "PropertiesList")) {
        const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
        for (uint32_t i = 0; i < l_nCount; ++i) {
            CResGFFStructRef l_entry;
            if (!a_pGFF->GetListElement(&l_entry, &l_list, i)) {
                continue;
            }
            auto* l_pEffect = new CGameEffect(1);
            l_pEffect->m_nType = kItemPropertyEffect;
            l_pEffect->SetDurationType(CGameEffect::DURATION_PERMANENT);
            l_pEffect->SetNumIntegersInitToMinusOne(9);
            int32_t l_bFound = 0;
            const auto l_word = [&](const char* a_pLabel, int32_t a_nIndex) {
                const uint16_t l_nValue = a_pGFF->ReadFieldWORD(&l_entry, a_pLabel, &l_bFound, 0);
                if (l_bFound != 0) {
                    l_pEffect->SetInteger(a_nIndex, l_nValue);
                }
            };
            const auto l_byte = [&](const char* a_pLabel, int32_t a_nIndex) {
                const uint8_t l_nValue = a_pGFF->ReadFieldBYTE(&l_entry, a_pLabel, &l_bFound, 0);
                if (l_bFound != 0) {
                    l_pEffect->SetInteger(a_nIndex, l_nValue);
                }
            };
            l_word("PropertyName", 0);
            l_word("Subtype", 1);
            l_byte("CostTable", 2);
            l_word("CostValue", 3);
            l_byte("Param1", 4);
            l_byte("Param1Value", 5);
            l_byte("ChanceAppear", 7);
            l_pEffect->SetInteger(8, a_pGFF->ReadFieldBYTE(&l_entry, "Useable", &l_bFound, 1));
            l_pEffect->SetInteger(6, a_pGFF->ReadFieldBYTE(&l_entry, "UsesPerDay", &l_bFound, 255));
            ApplyEffect(l_pEffect, 1, 0);
        }
    }
    RestoreUsesPerDay(1);
    UpdateUsableItemProperties(0);
    if (m_lstActiveProperties.num == 0 && m_lstPassiveProperties.num == 0) {
        m_bIdentified = 1;
        m_bCostDirty = 1;
    }
    m_nArmorValue = ComputeArmorClass();
    UpdateWeight();
    return 1;
}

void CQDSItem::LoadRepository(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    CResGFFListRef l_list;
    if (m_pItemRepository == nullptr || !a_pGFF->GetList(&l_list, a_pStruct, "ItemList")) {
        return;
    }
    const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
    // No container holds more items than it has cells.
    const uint32_t l_nLimit = static_cast<uint32_t>(m_pItemRepository->m_nWidth) * m_pItemRepository->m_nHeight;
    // The list runs from the newest item to the oldest and each item read goes to the head, so the
    // entries are read from the last one.
    const uint32_t l_nRead = l_nCount < l_nLimit ? l_nCount : l_nLimit;
    for (uint32_t j = l_nRead; j > 0; --j) {
        const uint32_t i = j - 1;
        CResGFFStructRef l_entry;
        if (!a_pGFF->GetListElement(&l_entry, &l_list, i)) {
            continue;
        }
        int32_t l_bOk = 0;
        auto* l_pItem =
            NewItemForStoredId(a_pGFF->ReadFieldDWORD(&l_entry, "ObjectId", &l_bOk, QD_OBJECT_INVALID));
        if (l_pItem->LoadFromListEntry(a_pGFF, &l_entry, 1) == 0) {
            delete l_pItem;
            continue;
        }
        const uint8_t l_nX = a_pGFF->ReadFieldBYTE(&l_entry, "Repos_PosX", &l_bOk, CQDSItemRepository::kAnyCell);
        const uint8_t l_nY = a_pGFF->ReadFieldBYTE(&l_entry, "Repos_Posy", &l_bOk, CQDSItemRepository::kAnyCell);
        CQDSItem* l_pPlaced = l_pItem;
        int l_nAdded = m_pItemRepository->AddItem(l_pPlaced, l_nX, l_nY, 1);
        if (l_nAdded == 0 && (l_nX != CQDSItemRepository::kAnyCell || l_nY != CQDSItemRepository::kAnyCell)) {
            // A stored cell that is taken or off the grid: the next free cell rather than nowhere.
            l_pPlaced = l_pItem;
            l_nAdded = m_pItemRepository->AddItem(l_pPlaced, CQDSItemRepository::kAnyCell,
                                                  CQDSItemRepository::kAnyCell, 1);
        }
        if (l_nAdded == 0) {
            char l_aLine[96];
            std::snprintf(l_aLine, sizeof(l_aLine), "Container %x has no room for item %x; it goes to the ground\n",
                          m_idSelf, l_pItem->m_idSelf);
            Log(CTavString(l_aLine));
            if (CQDSArea* l_pArea = GetArea()) {
                l_pItem->AddToArea(l_pArea, m_vPosition[0], m_vPosition[1], m_vPosition[2], 1);
            } else {
                delete l_pItem;
            }
            continue;
        }
        if (l_pPlaced == l_pItem) {
            l_pItem->SetPossessor(m_idSelf, 1, 0, l_pItem->m_nStackSize);
        }
    }
}

int CQDSItem::SaveItem(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, int a_bSkipObjectState)
{
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return 0;
    }
    if (a_bSkipObjectState == 0) {
        SaveObjectState(a_pGFF, a_pStruct);
    }
    a_pGFF->WriteFieldINT(a_pStruct, m_nBaseItem, "BaseItem");
    a_pGFF->WriteFieldCTavString(a_pStruct, m_sTag, "Tag");
    a_pGFF->WriteFieldCResRef(a_pStruct, CResRef(m_sTemplateResRef), "TemplateResRef");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bIdentified), "Identified");
    a_pGFF->WriteFieldCTavLocString(a_pStruct, m_sDescription, "Description");
    a_pGFF->WriteFieldCTavLocString(a_pStruct, m_sDescIdentified, "DescIdentified");
    a_pGFF->WriteFieldCTavString(a_pStruct, m_sDescriptionOverride, "DescriptionOverride");
    a_pGFF->WriteFieldCTavString(a_pStruct, m_sDescIdentifiedOverride, "DescIdentifiedOverride");
    a_pGFF->WriteFieldCTavLocString(a_pStruct, m_sLocalizedName, "LocalizedName");
    a_pGFF->WriteFieldWORD(a_pStruct, static_cast<uint16_t>(m_nStackSize), "StackSize");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bStolen), "Stolen");
    if (!m_sDisplayName.IsEmpty()) {
        a_pGFF->WriteFieldCTavString(a_pStruct, m_sDisplayName, "DisplayName");
    }
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bDropable), "Dropable");
    a_pGFF->WriteFieldBYTE(a_pStruct, m_bPickpocketable != 0 && m_bCursed == 0 ? 1 : 0, "Pickpocketable");
    CQDBaseItem* l_pBase = GetBaseItem();
    const int l_nModelType = l_pBase != nullptr ? l_pBase->m_nModelType : -1;
    const auto l_writeColours = [&]() {
        for (int i = 0; i < COLOR_COUNT; ++i) {
            a_pGFF->WriteFieldBYTE(a_pStruct, m_nLayeredTextureColors[i], kColourLabels[i]);
        }
    };
    switch (l_nModelType) {
    case 0:
        a_pGFF->WriteFieldBYTE(a_pStruct, m_nModelPart[0], kModelLabels[0]);
        break;
    case 1:
        l_writeColours();
        a_pGFF->WriteFieldBYTE(a_pStruct, m_nModelPart[0], kModelLabels[0]);
        break;
    case 2:
        for (int i = 0; i < kModelParts; ++i) {
            a_pGFF->WriteFieldBYTE(a_pStruct, m_nModelPart[i], kModelLabels[i]);
        }
        break;
    case 3:
        l_writeColours();
        for (int i = 0; i < kArmorParts; ++i) {
            a_pGFF->WriteFieldBYTE(a_pStruct, m_nArmorPart[i], kArmorLabels[i]);
        }
        for (int i = 0; i < kArmorParts; ++i) {
            a_pGFF->WriteFieldBYTE(a_pStruct, m_nUnderArmorPart[i], kUnderArmorLabels[i]);
        }
        break;
    default:
        break;
    }
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_nCharges), "Charges");
    a_pGFF->WriteFieldDWORD(a_pStruct, GetCost(1, 0, 0, 0), "Cost");
    a_pGFF->WriteFieldDWORD(a_pStruct, static_cast<uint32_t>(m_nAddCost), "AddCost");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bPlot), "Plot");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bCursed), "Cursed");
    if (m_pItemRepository != nullptr && l_pBase != nullptr && l_pBase->m_bContainer != 0) {
        CResGFFListRef l_list;
        a_pGFF->AddList(&l_list, a_pStruct, "ItemList");
        for (int32_t i = 0; i < m_pItemRepository->GetItemCount(); ++i) {
            CQDSItem* l_pHeld = m_pItemRepository->GetItemAtPos(i);
            CResGFFStructRef l_entry;
            if (l_pHeld == nullptr || !a_pGFF->AddListElement(&l_entry, &l_list, static_cast<uint32_t>(i))) {
                continue;
            }
            a_pGFF->WriteFieldDWORD(&l_entry, l_pHeld->m_idSelf, "ObjectId");
            l_pHeld->SaveItem(a_pGFF, &l_entry, 0);
            a_pGFF->WriteFieldBYTE(&l_entry, l_pHeld->m_nRepositoryPosX, "Repos_PosX");
            a_pGFF->WriteFieldBYTE(&l_entry, l_pHeld->m_nRepositoryPosY, "Repos_Posy");
        }
    }
    SaveItemProperties(a_pGFF, a_pStruct);
    a_pGFF->WriteFieldFLOAT(a_pStruct, m_vPosition[0], "XPosition");
    a_pGFF->WriteFieldFLOAT(a_pStruct, m_vPosition[1], "YPosition");
    a_pGFF->WriteFieldFLOAT(a_pStruct, m_vPosition[2], "ZPosition");
    a_pGFF->WriteFieldFLOAT(a_pStruct, m_vOrientation[0], "XOrientation");
    a_pGFF->WriteFieldFLOAT(a_pStruct, m_vOrientation[1], "YOrientation");
    a_pGFF->WriteFieldFLOAT(a_pStruct, m_vOrientation[2], "ZOrientation");
    return 1;
}

void CQDSItem::SaveItemProperties(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    CResGFFListRef l_list;
    a_pGFF->AddList(&l_list, a_pStruct, "PropertiesList");
    const int32_t l_nActive = m_lstActiveProperties.num;
    for (int32_t i = 0; i < l_nActive + m_lstPassiveProperties.num; ++i) {
        const CQDItemProperty& l_property = i < l_nActive ? m_lstActiveProperties[i] : m_lstPassiveProperties[i - l_nActive];
        CResGFFStructRef l_entry;
        if (l_property.m_nDurationType != CGameEffect::DURATION_PERMANENT ||
            !a_pGFF->AddListElement(&l_entry, &l_list, static_cast<uint32_t>(i))) {
            continue;
        }
        a_pGFF->WriteFieldWORD(&l_entry, l_property.m_nPropertyName, "PropertyName");
        a_pGFF->WriteFieldWORD(&l_entry, l_property.m_nSubType, "Subtype");
        a_pGFF->WriteFieldBYTE(&l_entry, l_property.m_nCostTable, "CostTable");
        a_pGFF->WriteFieldWORD(&l_entry, l_property.m_nCostValue, "CostValue");
        a_pGFF->WriteFieldBYTE(&l_entry, l_property.m_nParam1, "Param1");
        a_pGFF->WriteFieldBYTE(&l_entry, l_property.m_nParam1Value, "Param1Value");
        a_pGFF->WriteFieldBYTE(&l_entry, l_property.m_nChanceAppear, "ChanceAppear");
        a_pGFF->WriteFieldBYTE(&l_entry, l_property.m_nUsesPerDay, "UsesPerDay");
        a_pGFF->WriteFieldBYTE(&l_entry, static_cast<uint8_t>(l_property.m_bUseable), "Useable");
    }
}
