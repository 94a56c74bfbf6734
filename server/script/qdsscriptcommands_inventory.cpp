// Commands that walk an inventory, read and change an item's flags, stack size and charges, read
// its value, base item and appearance, and copy items, optionally with one appearance value
// changed.
#include <algorithm>
#include <memory>

#include "gamerules/qdbaseitem.h"
#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdgameobject.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "qdsscriptcommands_items.h"
#include "scriptvm/virtualmachine.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "serverobject/qdsobject.h"
#include "serverobject/serveraimaster.h"
#include "serverscript/qdsscriptcommands.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdsstore.h"
#include "tavbase/resref.h"
#include "tavbase/tavresman.h"
#include "tavbase/twoda.h"

namespace qdsscriptcommands_inventory {

using Commands = CQDSScriptCommands;

constexpr int32_t kEventDestroy = 11;
constexpr int32_t kMaxCharges = 50;
constexpr int32_t kNoBaseItem = 256;
constexpr uint16_t kFeedbackStackGrew = 50;
constexpr uint16_t kFeedbackStackShrank = 51;
constexpr uint16_t kPropertyArmorClass = 1;
constexpr int32_t kAppearanceKinds = 5;
constexpr int32_t kColourLimit = 176;
constexpr uint8_t kModelTypeArmour = 5;
constexpr uint16_t kResTypeModel = 2002;
constexpr uint16_t kResTypeIcon = 3;
// Cloaks: a layered model whose icons are layered textures, numbered by the cloak model table.
constexpr int32_t kBaseItemCloak = 80;
constexpr uint8_t kModelTypeLayered = 4;
constexpr uint16_t kResTypeLayeredIcon = 6;

int32_t PushInt(Commands* a_pCommands, int32_t a_nValue)
{
    return a_pCommands->GetVM()->PushInteger(a_nValue) ? Commands::kOk : Commands::kPushFailed;
}

int32_t PushObject(Commands* a_pCommands, uint32_t a_oidValue)
{
    return a_pCommands->GetVM()->PushObject(a_oidValue) ? Commands::kOk : Commands::kPushFailed;
}

CQDSItem* ItemOf(uint32_t a_oidObject)
{
    CQDGameObject* l_pObject = Commands::GetObject(a_oidObject);
    return l_pObject != nullptr ? l_pObject->AsServerItem() : nullptr;
}

uint32_t IdAt(CQDSItemRepository* a_pRepository, int32_t a_nPos)
{
    if (a_pRepository == nullptr || a_nPos < 0 || a_nPos >= a_pRepository->GetItemCount()) {
        return Commands::kInvalidObject;
    }
    return a_pRepository->GetItemIdAt(a_nPos);
}

// The next item of a creature's or placeable's inventory, descending into container items.
uint32_t NextNested(CQDSObject* a_pOwner, CQDSItemRepository* a_pRepository)
{
    if (a_pOwner->m_oidInventoryContainer != Commands::kInvalidObject) {
        CQDSItem* l_pContainer = ItemOf(a_pOwner->m_oidInventoryContainer);
        if (l_pContainer != nullptr && l_pContainer->m_oidPossessor == a_pOwner->m_idSelf) {
            const uint32_t l_oidInner = IdAt(l_pContainer->m_pItemRepository.get(), a_pOwner->m_nInventoryInnerCursor);
            if (l_oidInner != Commands::kInvalidObject) {
                ++a_pOwner->m_nInventoryInnerCursor;
                return l_oidInner;
            }
        }
        a_pOwner->m_oidInventoryContainer = Commands::kInvalidObject;
    }
    const uint32_t l_oidItem = IdAt(a_pRepository, a_pOwner->m_nInventoryCursor);
    if (l_oidItem == Commands::kInvalidObject) {
        return l_oidItem;
    }
    ++a_pOwner->m_nInventoryCursor;
    CQDSItem* l_pItem = ItemOf(l_oidItem);
    if (l_pItem != nullptr && l_pItem->IsContainer()) {
        a_pOwner->m_oidInventoryContainer = l_oidItem;
        a_pOwner->m_nInventoryInnerCursor = 0;
    }
    return l_oidItem;
}

// A store walks its pages in order; past the last page it starts again.
uint32_t NextInStore(CQDSStore* a_pStore)
{
    while (a_pStore->m_nInventoryInnerCursor >= 0 && a_pStore->m_nInventoryInnerCursor < CQDSStore::kPages) {
        const uint32_t l_oidItem =
            IdAt(a_pStore->m_aPages[a_pStore->m_nInventoryInnerCursor].get(), a_pStore->m_nInventoryCursor);
        if (l_oidItem != Commands::kInvalidObject) {
            ++a_pStore->m_nInventoryCursor;
            return l_oidItem;
        }
        ++a_pStore->m_nInventoryInnerCursor;
        a_pStore->m_nInventoryCursor = 0;
    }
    a_pStore->m_nInventoryInnerCursor = 0;
    a_pStore->m_nInventoryCursor = 0;
    return Commands::kInvalidObject;
}

// 339 first, 340 next item.
int32_t WalkInventory(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    uint32_t l_oidObject = Commands::kInvalidObject;
    if (!a_pCommands->GetVM()->PopObject(l_oidObject)) {
        return Commands::kPopFailed;
    }
    CQDSObject* l_pObject = Commands::GetWorldObject(l_oidObject);
    if (l_pObject == nullptr) {
        return PushObject(a_pCommands, Commands::kInvalidObject);
    }
    if (a_nCommand == 339) {
        l_pObject->m_nInventoryCursor = 0;
        l_pObject->m_nInventoryInnerCursor = 0;
        l_pObject->m_oidInventoryContainer = Commands::kInvalidObject;
    }
    uint32_t l_oidFound = Commands::kInvalidObject;
    if (CQDSCreature* l_pCreature = l_pObject->AsServerCreature()) {
        l_oidFound = NextNested(l_pObject, l_pCreature->m_pItemRepository.get());
    } else if (CQDSPlaceable* l_pPlaceable = l_pObject->AsServerPlaceable()) {
        l_oidFound = NextNested(l_pObject, l_pPlaceable->m_pItemRepository.get());
    } else if (CQDSItem* l_pItem = l_pObject->AsServerItem()) {
        l_oidFound = IdAt(l_pItem->m_pItemRepository.get(), l_pObject->m_nInventoryCursor);
        l_pObject->m_nInventoryCursor += l_oidFound != Commands::kInvalidObject ? 1 : 0;
    } else if (CQDSStore* l_pStore = l_pObject->AsServerStore()) {
        l_oidFound = NextInStore(l_pStore);
    }
    return PushObject(a_pCommands, l_oidFound);
}

int32_t SumArmorBonus(CQDSItem* a_pItem)
{
    int32_t l_nSum = a_pItem->ComputeArmorClass();
    for (int32_t i = 0; i < a_pItem->GetActivePropertyCount(); ++i) {
        const CQDItemProperty* l_pProperty = a_pItem->GetActiveProperty(i);
        l_nSum += l_pProperty != nullptr && l_pProperty->m_nPropertyName == kPropertyArmorClass ? l_pProperty->m_nCostValue : 0;
    }
    return l_nSum;
}

bool HasPropertyType(CQDSItem* a_pItem, int32_t a_nType)
{
    for (int32_t i = 0; i < a_pItem->GetPassivePropertyCount(); ++i) {
        if (a_pItem->GetPassiveProperty(i)->m_nPropertyName == a_nType) {
            return true;
        }
    }
    for (int32_t i = 0; i < a_pItem->GetActivePropertyCount(); ++i) {
        if (a_pItem->GetActiveProperty(i)->m_nPropertyName == a_nType) {
            return true;
        }
    }
    return false;
}

// 311, 332, 397, 401, 475, 605, 607, 586, 588, 511: one value of an item.
int32_t GetItemValue(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    uint32_t l_oidItem = Commands::kInvalidObject;
    if (!a_pCommands->GetVM()->PopObject(l_oidItem)) {
        return Commands::kPopFailed;
    }
    CQDSItem* l_pItem = ItemOf(l_oidItem);
    if (l_pItem == nullptr) {
        return PushInt(a_pCommands, a_nCommand == 397 ? kNoBaseItem : a_nCommand == 475 ? -1 : 0);
    }
    int32_t l_nValue = 0;
    switch (a_nCommand) {
    case 311: l_nValue = static_cast<int32_t>(l_pItem->GetCost(1, 0, 0, 0)); break;
    case 332: l_nValue = l_pItem->m_bIdentified; break;
    case 397: l_nValue = l_pItem->m_nBaseItem; break;
    case 401: l_nValue = SumArmorBonus(l_pItem); break;
    case 475:
    case 605: l_nValue = l_pItem->m_nStackSize; break;
    case 607: l_nValue = l_pItem->m_nCharges; break;
    case 586: l_nValue = l_pItem->m_bDropable; break;
    case 588: l_nValue = l_pItem->m_bStolen; break;
    default: {
        CQDBaseItem* l_pBase = l_pItem->GetBaseItem();
        l_nValue = l_pBase != nullptr ? l_pBase->m_nWeaponRanged : 0;
        break;
    }
    }
    return PushInt(a_pCommands, l_nValue);
}

// 398
int32_t GetHasProperty(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidItem = Commands::kInvalidObject;
    int32_t l_nType = 0;
    if (!a_pCommands->GetVM()->PopObject(l_oidItem) || !a_pCommands->GetVM()->PopInteger(l_nType)) {
        return Commands::kPopFailed;
    }
    CQDSItem* l_pItem = ItemOf(l_oidItem);
    return PushInt(a_pCommands, l_pItem != nullptr && HasPropertyType(l_pItem, l_nType) ? 1 : 0);
}

void SetStackSize(CQDSItem* a_pItem, int32_t a_nSize)
{
    CQDBaseItem* l_pBase = a_pItem->GetBaseItem();
    const int32_t l_nMaximum = l_pBase != nullptr ? l_pBase->m_nStackSize : 1;
    const int32_t l_nSize = std::max(std::min(a_nSize, l_nMaximum), 1);
    if (l_nSize == a_pItem->m_nStackSize) {
        return;
    }
    const bool l_bShrank = l_nSize < a_pItem->m_nStackSize;
    a_pItem->m_nStackSize = l_nSize;
    if (CQDSCreature* l_pHolder = Commands::GetCreature(a_pItem->m_oidPossessor)) {
        auto* l_pRecord = new CQDFeedbackMessage;
        l_pRecord->SetObjectID(0, a_pItem->m_idSelf);
        l_pRecord->SetInteger(0, a_pItem->m_bIdentified);
        l_pHolder->SendFeedbackMessage(l_bShrank ? kFeedbackStackShrank : kFeedbackStackGrew, l_pRecord, nullptr);
    }
}

// 333 identified, 606 stack size, 608 charges, 774 stolen.
int32_t SetItemValue(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    uint32_t l_oidItem = Commands::kInvalidObject;
    int32_t l_nValue = 0;
    if (!a_pCommands->GetVM()->PopObject(l_oidItem) || !a_pCommands->GetVM()->PopInteger(l_nValue)) {
        return Commands::kPopFailed;
    }
    CQDSItem* l_pItem = ItemOf(l_oidItem);
    if (l_pItem == nullptr) {
        return Commands::kOk;
    }
    switch (a_nCommand) {
    case 333: l_pItem->SetIdentified(l_nValue); break;
    case 606: SetStackSize(l_pItem, l_nValue); break;
    case 774: l_pItem->m_bStolen = l_nValue; break;
    default: {
        if (l_nValue > 0) {
            l_pItem->m_nCharges = std::min(l_nValue, kMaxCharges);
            l_pItem->UpdateUsableItemProperties(1);
            break;
        }
        CServerTavApp* l_pApp = GetServerTavApp();
        if (CServerAIMaster* l_pMaster = l_pApp != nullptr ? l_pApp->GetServerAIMaster() : nullptr) {
            l_pMaster->AddEventAfterDelay(0, 0, a_pCommands->GetCallerId(), l_oidItem, kEventDestroy, nullptr);
        }
        break;
    }
    }
    return Commands::kOk;
}

// 570
int32_t GetHasInventory(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidObject = Commands::kInvalidObject;
    if (!a_pCommands->GetVM()->PopObject(l_oidObject)) {
        return Commands::kPopFailed;
    }
    int32_t l_bHas = 0;
    if (CQDGameObject* l_pObject = Commands::GetObject(l_oidObject)) {
        if (l_pObject->AsServerCreature() != nullptr || l_pObject->AsServerStore() != nullptr) {
            l_bHas = 1;
        } else if (CQDSPlaceable* l_pPlaceable = l_pObject->AsServerPlaceable()) {
            l_bHas = l_pPlaceable->m_bHasInventory;
        } else if (CQDSItem* l_pItem = l_pObject->AsServerItem()) {
            l_bHas = l_pItem->m_pItemRepository != nullptr ? 1 : 0;
        }
    }
    return PushInt(a_pCommands, l_bHas);
}

// 587
int32_t GetUseable(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    uint32_t l_oidObject = a_pCommands->GetCallerId();
    if (a_nArguments > 0 && !a_pCommands->GetVM()->PopObject(l_oidObject)) {
        return Commands::kPopFailed;
    }
    CQDGameObject* l_pObject = Commands::GetObject(l_oidObject);
    CQDSPlaceable* l_pPlaceable = l_pObject != nullptr ? l_pObject->AsServerPlaceable() : nullptr;
    return PushInt(a_pCommands, l_pPlaceable != nullptr ? l_pPlaceable->m_bUseable : 0);
}

// A new copy of the item, or null when it cannot be copied.
CQDSItem* NewCopy(CQDSItem* a_pSource, int32_t a_bCopyVariables)
{
    auto* l_pCopy = new CQDSItem(Commands::kInvalidObject);
    if (l_pCopy->CopyItem(a_pSource, a_bCopyVariables) == 0) {
        delete l_pCopy;
        return nullptr;
    }
    l_pCopy->m_oidPossessor = Commands::kInvalidObject;
    return l_pCopy;
}

bool DropAt(CQDSItem* a_pItem, CQDSObject* a_pWhere)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSArea* l_pArea = a_pWhere != nullptr && l_pApp != nullptr ? l_pApp->GetAreaById(a_pWhere->m_oidArea) : nullptr;
    return l_pArea != nullptr &&
           a_pItem->AddToArea(l_pArea, a_pWhere->m_vPosition[0], a_pWhere->m_vPosition[1], a_pWhere->m_vPosition[2], 1) != 0;
}

// Places a copy with the holder (else the source's possessor, else where the source lies); what
// no holder takes lies on the ground at the holder. A copy that finds no place at all is not
// kept. The id the copy ended up under, or the invalid id.
uint32_t PlaceCopy(CQDSItem* a_pCopy, CQDSItem* a_pSource, uint32_t a_oidTarget)
{
    uint32_t l_oidHolder = a_oidTarget != Commands::kInvalidObject ? a_oidTarget : a_pSource->m_oidPossessor;
    if (l_oidHolder == Commands::kInvalidObject) {
        if (DropAt(a_pCopy, a_pSource)) {
            return a_pCopy->m_idSelf;
        }
        delete a_pCopy;
        return Commands::kInvalidObject;
    }
    CQDGameObject* l_pHolder = Commands::GetObject(l_oidHolder);
    CQDSItem* l_pItem = a_pCopy;
    if (qdsscriptcommands_items::GiveNewItem(l_pItem, l_pHolder) != 0) {
        return l_pItem->m_idSelf;
    }
    if (DropAt(a_pCopy, Commands::GetWorldObject(l_oidHolder))) {
        return a_pCopy->m_idSelf;
    }
    delete a_pCopy;
    return Commands::kInvalidObject;
}

// 584
int32_t CopyItem(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidItem = Commands::kInvalidObject;
    uint32_t l_oidTarget = Commands::kInvalidObject;
    int32_t l_bCopyVariables = 0;
    if (!l_pVM->PopObject(l_oidItem) || (a_nArguments > 1 && !l_pVM->PopObject(l_oidTarget)) ||
        (a_nArguments > 2 && !l_pVM->PopInteger(l_bCopyVariables))) {
        return Commands::kPopFailed;
    }
    CQDSItem* l_pSource = ItemOf(l_oidItem);
    CQDSItem* l_pCopy = l_pSource != nullptr ? NewCopy(l_pSource, l_bCopyVariables) : nullptr;
    return PushObject(a_pCommands, l_pCopy != nullptr ? PlaceCopy(l_pCopy, l_pSource, l_oidTarget) : Commands::kInvalidObject);
}

// The kind and index the item's model type makes of a request; false when out of range.
bool ResolveAppearance(CQDSItem* a_pItem, int32_t& r_nKind, int32_t& r_nIndex)
{
    CQDBaseItem* l_pBase = a_pItem->GetBaseItem();
    if (l_pBase != nullptr && l_pBase->m_nModelType == kModelTypeArmour && r_nKind == 3) {
        r_nKind = 0;
        r_nIndex = 0;
    }
    switch (r_nKind) {
    case 0: return true;
    case 1:
    case 2: return r_nIndex >= 0 && r_nIndex < CQDSItem::kModelParts;
    case 3: return r_nIndex >= 0 && r_nIndex < CQDSItem::kArmorParts;
    case 4: return r_nIndex >= 0 && r_nIndex < CQDItem::COLOR_COUNT;
    default: return false;
    }
}

// 732
int32_t GetAppearance(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidItem = Commands::kInvalidObject;
    int32_t l_nKind = 0;
    int32_t l_nIndex = 0;
    if (!l_pVM->PopObject(l_oidItem) || !l_pVM->PopInteger(l_nKind) || !l_pVM->PopInteger(l_nIndex)) {
        return Commands::kPopFailed;
    }
    CQDSItem* l_pItem = ItemOf(l_oidItem);
    if (l_pItem == nullptr || !ResolveAppearance(l_pItem, l_nKind, l_nIndex)) {
        return PushInt(a_pCommands, -1);
    }
    switch (l_nKind) {
    case 0: return PushInt(a_pCommands, l_pItem->m_nModelPart[0]);
    case 1: return PushInt(a_pCommands, l_pItem->m_nModelPart[l_nIndex] % 10);
    case 2: return PushInt(a_pCommands, l_pItem->m_nModelPart[l_nIndex] / 10);
    case 3: return PushInt(a_pCommands, l_pItem->m_nArmorPart[l_nIndex]);
    default: return PushInt(a_pCommands, l_pItem->m_nLayeredTextureColors[l_nIndex]);
    }
}

bool ResourceExists(const CResRef& a_cName, uint16_t a_nType)
{
    return g_pTavResMan != nullptr && g_pTavResMan->Exists(a_cName, a_nType, nullptr) != 0;
}

// The largest colour digit a weapon part takes.
int32_t LargestColour(int32_t a_nBaseItem, int32_t a_nPart)
{
    if ((a_nBaseItem == 26 && a_nPart == 0) || a_nBaseItem == 65) {
        return 3;
    }
    if (a_nBaseItem == 49 || a_nBaseItem == 101 || a_nBaseItem == 104) {
        return a_nPart == 0 ? 8 : 3;
    }
    return 4;
}

bool UsesAlternativeModel(int32_t a_nBaseItem)
{
    switch (a_nBaseItem) {
    case 20: case 25: case 26: case 49: case 65: case 101: case 104: return true;
    default: return false;
    }
}

C2DA* ArmorPartTable(int32_t a_nPart)
{
    CQDTwoDimArrays* l_pTables = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    if (l_pTables == nullptr) {
        return nullptr;
    }
    std::unique_ptr<C2DA> CQDTwoDimArrays::*const l_aTables[CQDSItem::kArmorParts] = {
        &CQDTwoDimArrays::m_pParts_Foot,     &CQDTwoDimArrays::m_pParts_Foot,     &CQDTwoDimArrays::m_pParts_Shin,
        &CQDTwoDimArrays::m_pParts_Shin,     &CQDTwoDimArrays::m_pParts_Legs,     &CQDTwoDimArrays::m_pParts_Legs,
        &CQDTwoDimArrays::m_pParts_Pelvis,   &CQDTwoDimArrays::m_pParts_Chest,    &CQDTwoDimArrays::m_pParts_Belt,
        &CQDTwoDimArrays::m_pParts_Neck,     &CQDTwoDimArrays::m_pParts_Forearm,  &CQDTwoDimArrays::m_pParts_Forearm,
        &CQDTwoDimArrays::m_pParts_Bicep,    &CQDTwoDimArrays::m_pParts_Bicep,    &CQDTwoDimArrays::m_pParts_Shoulder,
        &CQDTwoDimArrays::m_pParts_Shoulder, &CQDTwoDimArrays::m_pParts_Hand,     &CQDTwoDimArrays::m_pParts_Hand,
        &CQDTwoDimArrays::m_pParts_Robe};
    return (l_pTables->*l_aTables[a_nPart]).get();
}

// Changes one appearance value of the copy; false when the copy must not be kept (a model or
// icon that does not exist, or no part table).
bool ChangeAppearance(CQDSItem* a_pCopy, int32_t a_nKind, int32_t a_nIndex, int32_t a_nValue)
{
    CQDBaseItem* l_pBase = a_pCopy->GetBaseItem();
    const int32_t l_nBaseItem = a_pCopy->m_nBaseItem;
    switch (a_nKind) {
    case 1: {
        if (a_nValue >= 1 && a_nValue <= LargestColour(l_nBaseItem, a_nIndex)) {
            uint8_t& r_nPart = a_pCopy->m_nModelPart[a_nIndex];
            r_nPart = static_cast<uint8_t>(r_nPart - r_nPart % 10 + a_nValue);
        }
        return true;
    }
    case 2: {
        const int32_t l_nPart = a_nValue * 10 + a_pCopy->m_nModelPart[a_nIndex] % 10;
        if (l_pBase == nullptr || l_nPart < 0 || l_nPart > 255) {
            return false;
        }
        CResRef l_cModel;
        CResRef l_cIcon;
        l_pBase->GetModelResRef(l_cModel, static_cast<uint8_t>(a_nIndex), static_cast<int16_t>(l_nPart), 0);
        l_pBase->GetIconResRef(l_cIcon, static_cast<uint8_t>(a_nIndex), static_cast<int16_t>(l_nPart), 0);
        if (UsesAlternativeModel(l_nBaseItem)) {
            l_cModel = l_pBase->m_cDefaultModel;
        }
        if (!ResourceExists(l_cModel, kResTypeModel) || !ResourceExists(l_cIcon, kResTypeIcon)) {
            return false;
        }
        a_pCopy->m_nModelPart[a_nIndex] = static_cast<uint8_t>(l_nPart);
        return true;
    }
    case 3: {
        C2DA* l_pTable = ArmorPartTable(a_nIndex);
        if (l_pTable == nullptr) {
            return false;
        }
        if (a_nValue >= 0 && a_nValue < l_pTable->m_nNumRows && a_nValue <= 255) {
            a_pCopy->m_nArmorPart[a_nIndex] = static_cast<uint8_t>(a_nValue);
            a_pCopy->m_nArmorValue = a_pCopy->ComputeArmorClass();
        }
        return true;
    }
    case 4:
        // Colours beyond the palette (or below it) are no colour of the game.
        if (a_nValue >= 0 && a_nValue < kColourLimit) {
            a_pCopy->m_nLayeredTextureColors[a_nIndex] = static_cast<uint8_t>(a_nValue);
        }
        return true;
    default: {
        if (l_pBase == nullptr || a_nValue < 0 || a_nValue > 255) {
            return false;
        }
        int32_t l_nIcon = a_nValue;
        uint16_t l_nIconType = kResTypeIcon;
        if (l_nBaseItem == kBaseItemCloak && l_pBase->m_nModelType == kModelTypeLayered) {
            l_nIconType = kResTypeLayeredIcon;
            CQDTwoDimArrays* l_pTables = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
            C2DA* l_pCloaks = l_pTables != nullptr ? l_pTables->m_pCloakModel.get() : nullptr;
            int32_t l_nCell = 0;
            if (l_pCloaks != nullptr && l_pCloaks->GetINTEntry(a_nValue, CTavString("ICON"), l_nCell) != 0) {
                l_nIcon = l_nCell;
            }
        }
        CResRef l_cIcon;
        // A table number no icon name can carry names no icon.
        if (l_nIcon >= 0 && l_nIcon <= 999) {
            l_pBase->GetIconResRef(l_cIcon, 0, static_cast<int16_t>(l_nIcon), 0);
        }
        if (!ResourceExists(l_cIcon, l_nIconType) && !ResourceExists(l_pBase->m_cDefaultIcon, l_nIconType)) {
            return false;
        }
        a_pCopy->m_nModelPart[0] = static_cast<uint8_t>(a_nValue);
        return true;
    }
    }
}

// 731
int32_t CopyAndModify(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidItem = Commands::kInvalidObject;
    int32_t l_nKind = 0;
    int32_t l_nIndex = 0;
    int32_t l_nValue = 0;
    int32_t l_bCopyVariables = 0;
    if (!l_pVM->PopObject(l_oidItem) || !l_pVM->PopInteger(l_nKind) || !l_pVM->PopInteger(l_nIndex) ||
        !l_pVM->PopInteger(l_nValue) || (a_nArguments > 4 && !l_pVM->PopInteger(l_bCopyVariables))) {
        return Commands::kPopFailed;
    }
    CQDSItem* l_pSource = ItemOf(l_oidItem);
    if (l_pSource == nullptr || l_nKind < 0 || l_nKind >= kAppearanceKinds || !ResolveAppearance(l_pSource, l_nKind, l_nIndex)) {
        return PushObject(a_pCommands, Commands::kInvalidObject);
    }
    CQDSItem* l_pCopy = NewCopy(l_pSource, l_bCopyVariables);
    if (l_pCopy == nullptr) {
        return PushObject(a_pCommands, Commands::kInvalidObject);
    }
    if (!ChangeAppearance(l_pCopy, l_nKind, l_nIndex, l_nValue)) {
        delete l_pCopy;
        return PushObject(a_pCommands, Commands::kInvalidObject);
    }
    return PushObject(a_pCommands, PlaceCopy(l_pCopy, l_pSource, Commands::kInvalidObject));
}

}  // namespace qdsscriptcommands_inventory

void CQDSScriptCommands::InitializeInventoryCommands()
{
    using namespace qdsscriptcommands_inventory;
    SetCommand(339, WalkInventory, "o");
    SetCommand(340, WalkInventory, "o");
    for (int32_t l_nCommand : {311, 332, 397, 401, 475, 605, 607, 586, 588, 511}) {
        SetCommand(l_nCommand, GetItemValue, "o");
    }
    SetCommand(398, GetHasProperty, "oi");
    for (int32_t l_nCommand : {333, 606, 608, 774}) {
        SetCommand(l_nCommand, SetItemValue, "oi");
    }
    SetCommand(570, GetHasInventory, "o");
    SetCommand(587, GetUseable, "|o");
    SetCommand(584, CopyItem, "o|oi");
    SetCommand(731, CopyAndModify, "oiii|i");
    SetCommand(732, GetAppearance, "oii");
}
