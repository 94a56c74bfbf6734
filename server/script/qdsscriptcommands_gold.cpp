// Commands that give, set and read experience, give and take gold, read the gold a creature or
// placeable holds, and read the damage the last hits on the object that runs the script dealt.
#include "gamerules/qdgameobject.h"
#include "scriptvm/virtualmachine.h"
#include "servercreature/qdscreature.h"
#include "serverobject/qdsobject.h"
#include "serverscript/qdsscriptcommands.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "serverworld/qdsplaceable.h"

namespace qdsscriptcommands_gold {

using Commands = CQDSScriptCommands;

// The blueprint of a pile of gold pieces; its stack size holds the amount.
constexpr const char* kGoldBlueprint = "QD_IT_GOLD001";
constexpr int32_t kDamageFlags = 13;

int32_t PushInt(Commands* a_pCommands, int32_t a_nValue)
{
    return a_pCommands->GetVM()->PushInteger(a_nValue) != 0 ? Commands::kOk : Commands::kPushFailed;
}

CQDSCreatureStats* StatsOf(CQDSCreature* a_pCreature)
{
    return a_pCreature != nullptr ? a_pCreature->m_pStats : nullptr;
}

// 322 gold and 393 experience to a creature; 394 sets the experience.
int32_t GiveToCreature(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    uint32_t l_oidCreature = Commands::kInvalidObject;
    int32_t l_nAmount = 0;
    if (!a_pCommands->GetVM()->PopObject(l_oidCreature) || !a_pCommands->GetVM()->PopInteger(l_nAmount)) {
        return Commands::kPopFailed;
    }
    CQDSCreature* l_pCreature = Commands::GetCreature(l_oidCreature);
    if (l_pCreature == nullptr || l_nAmount < 0 || (a_nCommand != 394 && l_nAmount == 0)) {
        return Commands::kOk;
    }
    if (a_nCommand == 322) {
        l_pCreature->AddGold(l_nAmount, 1);
    } else if (CQDSCreatureStats* l_pStats = StatsOf(l_pCreature)) {
        if (a_nCommand == 393) {
            l_pStats->AddExperience(static_cast<uint32_t>(l_nAmount));
        } else {
            l_pStats->SetExperience(static_cast<uint32_t>(l_nAmount), 1);
        }
    }
    return Commands::kOk;
}

// 395: a creature's experience.
int32_t GetExperience(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidCreature = Commands::kInvalidObject;
    if (!a_pCommands->GetVM()->PopObject(l_oidCreature)) {
        return Commands::kPopFailed;
    }
    CQDSCreatureStats* l_pStats = StatsOf(Commands::GetCreature(l_oidCreature));
    return PushInt(a_pCommands, l_pStats != nullptr ? static_cast<int32_t>(l_pStats->m_nExperience) : 0);
}

// 418: a creature's gold, or the first pile of gold pieces in a placeable (containers searched).
int32_t GetGold(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidObject = Commands::kInvalidObject;
    if (!a_pCommands->GetVM()->PopObject(l_oidObject)) {
        return Commands::kPopFailed;
    }
    CQDSObject* l_pObject = Commands::GetWorldObject(l_oidObject);
    int32_t l_nGold = 0;
    if (l_pObject == nullptr) {
        // none
    } else if (CQDSCreature* l_pCreature = l_pObject->AsServerCreature()) {
        l_nGold = l_pCreature->m_nGold;
    } else if (CQDSPlaceable* l_pPlaceable = l_pObject->AsServerPlaceable()) {
        if (l_pPlaceable->m_pItemRepository != nullptr) {
            const uint32_t l_oidPile = l_pPlaceable->m_pItemRepository->FindItemWithBaseItemId(CQDSItem::kBaseItemGold, 0);
            CQDSObject* l_pPile = Commands::GetWorldObject(l_oidPile);
            CQDSItem* l_pItem = l_pPile != nullptr ? l_pPile->AsServerItem() : nullptr;
            l_nGold = l_pItem != nullptr ? l_pItem->m_nStackSize : 0;
        }
    }
    return PushInt(a_pCommands, l_nGold);
}

// A new pile of gold pieces of that amount; null when the blueprint does not load.
CQDSItem* NewGoldPile(int32_t a_nAmount)
{
    auto* l_pItem = new CQDSItem();
    if (l_pItem->LoadFromTemplate(CTavString(kGoldBlueprint), CTavString()) == 0) {
        delete l_pItem;
        return nullptr;
    }
    l_pItem->m_nStackSize = a_nAmount;
    return l_pItem;
}

// 444: gold taken from a creature (never more than it holds), destroyed or handed to the caller.
int32_t TakeGold(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    int32_t l_nAmount = 0;
    uint32_t l_oidCreature = Commands::kInvalidObject;
    int32_t l_bDestroy = 0;
    if (!l_pVM->PopInteger(l_nAmount) || !l_pVM->PopObject(l_oidCreature) ||
        (a_nArguments > 2 && !l_pVM->PopInteger(l_bDestroy))) {
        return Commands::kPopFailed;
    }
    CQDSCreature* l_pCreature = Commands::GetCreature(l_oidCreature);
    if (l_nAmount <= 0 || l_pCreature == nullptr) {
        return Commands::kOk;
    }
    if (l_nAmount > l_pCreature->m_nGold) {
        l_nAmount = l_pCreature->m_nGold;
    }
    CQDSObject* l_pCaller = Commands::GetWorldObject(a_pCommands->m_oidObjectRunScript);
    if (l_nAmount <= 0 || l_pCaller == nullptr) {
        return Commands::kOk;
    }
    l_pCreature->RemoveGold(l_nAmount, 1);
    if (l_bDestroy != 0) {
        return Commands::kOk;
    }
    if (CQDSCreature* l_pReceiver = l_pCaller->AsServerCreature()) {
        l_pReceiver->AddGold(l_nAmount, 1);
    } else if (CQDSPlaceable* l_pPlaceable = l_pCaller->AsServerPlaceable()) {
        if (l_pPlaceable->m_bHasInventory != 0 && l_pPlaceable->m_pItemRepository != nullptr) {
            if (CQDSItem* l_pPile = NewGoldPile(l_nAmount)) {
                if (l_pPlaceable->AcquireItem(l_pPile, Commands::kInvalidObject, CQDSItemRepository::kAnyCell,
                                              CQDSItemRepository::kAnyCell, 1) == 0) {
                    delete l_pPile;
                }
            }
        }
    } else if (CQDSItem* l_pBag = l_pCaller->AsServerItem()) {
        if (l_pBag->IsContainer() && l_pBag->m_pItemRepository != nullptr) {
            if (CQDSItem* l_pPile = NewGoldPile(l_nAmount)) {
                CQDSItem* l_pPlaced = l_pPile;
                if (l_pBag->m_pItemRepository->AddItem(l_pPlaced, CQDSItemRepository::kAnyCell,
                                                       CQDSItemRepository::kAnyCell, 1) == 0) {
                    delete l_pPile;
                }
            }
        }
    }
    return Commands::kOk;
}

// 344: the caller's recorded damage for one damage type flag.
int32_t GetDamageDealtByType(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    int32_t l_nFlag = 0;
    if (!a_pCommands->GetVM()->PopInteger(l_nFlag)) {
        return Commands::kPopFailed;
    }
    CQDSObject* l_pCaller = Commands::GetWorldObject(a_pCommands->m_oidObjectRunScript);
    if (l_pCaller == nullptr || (l_pCaller->AsServerCreature() == nullptr && l_pCaller->AsServerPlaceable() == nullptr &&
                                 l_pCaller->AsServerDoor() == nullptr)) {
        return PushInt(a_pCommands, 0);
    }
    for (int32_t l_nBit = 0; l_nBit < kDamageFlags; ++l_nBit) {
        if (l_nFlag == (1 << l_nBit)) {
            return PushInt(a_pCommands, l_pCaller->m_aDamageByType[l_nBit]);
        }
    }
    return PushInt(a_pCommands, 0);
}

// 345: the caller's recorded damage of every type, the positive amounts only.
int32_t GetTotalDamageDealt(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CQDSObject* l_pCaller = Commands::GetWorldObject(a_pCommands->m_oidObjectRunScript);
    int32_t l_nTotal = 0;
    if (l_pCaller != nullptr) {
        for (int32_t l_nBit = 0; l_nBit < kDamageFlags; ++l_nBit) {
            if (l_pCaller->m_aDamageByType[l_nBit] > 0) {
                l_nTotal += l_pCaller->m_aDamageByType[l_nBit];
            }
        }
    }
    return PushInt(a_pCommands, l_nTotal);
}

}  // namespace qdsscriptcommands_gold

void CQDSScriptCommands::InitializeGoldCommands()
{
    using namespace qdsscriptcommands_gold;
    SetCommand(322, GiveToCreature, "oi");
    SetCommand(393, GiveToCreature, "oi");
    SetCommand(394, GiveToCreature, "oi");
    SetCommand(395, GetExperience, "o");
    SetCommand(418, GetGold, "o");
    SetCommand(444, TakeGold, "io|i");
    SetCommand(344, GetDamageDealtByType, "i");
    SetCommand(345, GetTotalDamageDealt, "");
}
