// Commands that read and set the flags and weight of items and the money settings of stores.
#include "gamerules/qdgameobject.h"
#include "scriptvm/virtualmachine.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "serverscript/qdsscriptcommands.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsstore.h"

namespace qdsscriptcommands_itemstore {

using Commands = CQDSScriptCommands;

// GetStoreValue answers this for a missing store. It differs from the -1 that SetStoreValue keeps
// for negative amounts, so a script can tell an absent store from an absent limit.
constexpr int32_t kNoStore = -2;

CQDSItem* Item(uint32_t a_oidItem)
{
    // Null both for an id that resolves to nothing and for an object of another kind, so callers
    // need only one test.
    CQDGameObject* l_pObject = Commands::GetObject(a_oidItem);
    return l_pObject != nullptr ? l_pObject->AsServerItem() : nullptr;
}

CQDSStore* Store(uint32_t a_oidStore)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr ? l_pApp->GetStoreById(a_oidStore) : nullptr;
}

int32_t PushInt(Commands* a_pCommands, int32_t a_nValue)
{
    return a_pCommands->GetVM()->PushInteger(a_nValue) ? Commands::kOk : Commands::kPushFailed;
}

// The flag of the item that the command number names.
int32_t* ItemFlag(CQDSItem& a_item, int32_t a_nCommand)
{
    // A getter and its setter share a case and so reach the same field. 786 has no case because
    // GetItemFlag computes it; every other number registered for GetItemFlag or SetItemFlag needs
    // one, since both dereference the result directly.
    switch (a_nCommand) {
    case 705: return &a_item.m_bDropable;
    case 744:
    case 745: return &a_item.m_bCursed;
    case 787: return &a_item.m_bPickpocketable;
    case 827:
    case 828: return &a_item.m_bInfinite;
    default: return nullptr;
    }
}

int32_t GetItemFlag(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    uint32_t l_oidItem = Commands::kInvalidObject;
    if (!a_pCommands->GetVM()->PopObject(l_oidItem)) {
        return Commands::kPopFailed;
    }
    CQDSItem* l_pItem = Item(l_oidItem);
    // A missing item reads as 0, so the script still gets the one integer it expects.
    if (l_pItem == nullptr) {
        return PushInt(a_pCommands, 0);
    }
    // This has to branch off before ItemFlag, which does not know 786. The answer is always 0 or
    // 1: pickpocketable 1 with cursed 1 gives 0, pickpocketable 1 with cursed 0 gives 1.
    if (a_nCommand == 786) {
        // A cursed item never leaves its owner, not even to a thief.
        return PushInt(a_pCommands, l_pItem->m_bPickpocketable != 0 && l_pItem->m_bCursed == 0 ? 1 : 0);
    }
    return PushInt(a_pCommands, *ItemFlag(*l_pItem, a_nCommand));
}

int32_t SetItemFlag(Commands* a_pCommands, int32_t a_nCommand, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidItem = Commands::kInvalidObject;
    int32_t l_nValue = 1;
    // Only 828 may come without a value; l_nValue then keeps its initial 1, so the short form
    // switches the flag on. For the other setters the value is popped whatever the argument count.
    if (!l_pVM->PopObject(l_oidItem) || ((a_nCommand != 828 || a_nArguments >= 2) && !l_pVM->PopInteger(l_nValue))) {
        return Commands::kPopFailed;
    }
    // Both pops are done by now, so a missing item leaves no argument behind and the command still
    // succeeds. The value is stored as given, not reduced to 0 or 1.
    if (CQDSItem* l_pItem = Item(l_oidItem)) {
        *ItemFlag(*l_pItem, a_nCommand) = l_nValue;
    }
    return Commands::kOk;
}

int32_t GetWeight(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidObject = Commands::kInvalidObject;
    if (!a_pCommands->GetVM()->PopObject(l_oidObject)) {
        return Commands::kPopFailed;
    }
    int32_t l_nWeight = 0;
    if (CQDGameObject* l_pObject = Commands::GetObject(l_oidObject)) {
        if (CQDSItem* l_pItem = l_pObject->AsServerItem()) {
            l_nWeight = l_pItem->GetWeight();
        } else if (CQDSCreature* l_pCreature = l_pObject->AsServerCreature()) {
            l_nWeight = l_pCreature->GetTotalWeight();
        }
    }
    return PushInt(a_pCommands, l_nWeight);
}

// The money setting of the store that the command number names: 759/760 gold, 761/762 the highest
// price it pays, 763/764 the identify price.
int32_t& StoreValue(CQDSStore& a_store, int32_t a_nCommand)
{
    // The two comparisons suffice only because 759 to 764 are the numbers registered: 761 is above
    // 760 and within 762, which gives the highest buying price. Returning a reference lets getter
    // and setter share this choice.
    if (a_nCommand <= 760) {
        return a_store.m_nStoreGold;
    }
    return a_nCommand <= 762 ? a_store.m_nMaxBuyPrice : a_store.m_nIdentifyPrice;
}

int32_t GetStoreValue(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    uint32_t l_oidStore = Commands::kInvalidObject;
    if (!a_pCommands->GetVM()->PopObject(l_oidStore)) {
        return Commands::kPopFailed;
    }
    CQDSStore* l_pStore = Store(l_oidStore);
    return PushInt(a_pCommands, l_pStore != nullptr ? StoreValue(*l_pStore, a_nCommand) : kNoStore);
}

int32_t SetStoreValue(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidStore = Commands::kInvalidObject;
    int32_t l_nValue = 0;
    if (!l_pVM->PopObject(l_oidStore) || !l_pVM->PopInteger(l_nValue)) {
        return Commands::kPopFailed;
    }
    if (CQDSStore* l_pStore = Store(l_oidStore)) {
        // Every negative amount means the same thing to the store: no limit, or no service.
        StoreValue(*l_pStore, a_nCommand) = l_nValue < 0 ? -1 : l_nValue;
    }
    return Commands::kOk;
}

}  // namespace qdsscriptcommands_itemstore

void CQDSScriptCommands::InitializeItemStoreCommands()
{
    using namespace qdsscriptcommands_itemstore;
    for (const int32_t l_nCommand : {744, 786, 827}) {
        SetCommand(l_nCommand, GetItemFlag, "o");
    }
    for (const int32_t l_nCommand : {705, 745, 787}) {
        SetCommand(l_nCommand, SetItemFlag, "oi");
    }
    // What follows the bar is optional, which is why SetItemFlag looks at the argument count for
    // 828.
    SetCommand(828, SetItemFlag, "o|i");
    SetCommand(706, GetWeight, "o");
    for (const int32_t l_nCommand : {759, 761, 763}) {
        SetCommand(l_nCommand, GetStoreValue, "o");
    }
    for (const int32_t l_nCommand : {760, 762, 764}) {
        SetCommand(l_nCommand, SetStoreValue, "oi");
    }
}
