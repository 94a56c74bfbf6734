// Commands that find an item by tag in an object's possessions, create an item on an owner, and
// queue the equip, unequip, pick-up and put-down actions of the creature that runs the script.
#include "qdsscriptcommands_items.h"

#include <memory>

#include "gamerules/qdbaseitem.h"
#include "gamerules/qdgameobject.h"
#include "scriptvm/virtualmachine.h"
#include "scriptvm/virtualmachinestack.h"
#include "servercreature/qdscreature.h"
#include "serverworld/qdsequippeditems.h"
#include "serverscript/qdsscriptcommands.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdsstore.h"

namespace qdsscriptcommands_items {

using Commands = CQDSScriptCommands;

// Each handler pops its arguments, turns the object ids into pointers and then either answers with
// an item id or queues actions on the creature running the script. The find and create commands
// always push an id once their arguments are popped, the invalid one if nothing was found or made.
// The action commands push nothing and return kOk even when they could not act, so a failure does
// not stop the script. Owners may be creatures, placeables, stores or container items, and the
// helpers try these kinds one after another.
constexpr int32_t kEquipSlots = 18;

int GiveNewItem(CQDSItem*& r_pItem, CQDGameObject* a_pOwner)
{
    // Returns 0 for a null item or owner and for an owner of no supported kind, the same as for a
    // refusal, so the caller has one case to handle.
    if (r_pItem == nullptr || a_pOwner == nullptr) {
        return 0;
    }
    constexpr uint8_t kAny = CQDSItemRepository::kAnyCell;
    // The pointer is passed on by reference, so a change the owner makes to it reaches the caller.
    if (CQDSCreature* l_pCreature = a_pOwner->AsServerCreature()) {
        return l_pCreature->AcquireItem(r_pItem, Commands::kInvalidObject, kAny, kAny, 1);
    }
    if (CQDSPlaceable* l_pPlaceable = a_pOwner->AsServerPlaceable()) {
        return l_pPlaceable->AcquireItem(r_pItem, Commands::kInvalidObject, kAny, kAny, 1);
    }
    if (CQDSStore* l_pStore = a_pOwner->AsServerStore()) {
        return l_pStore->AcquireItem(r_pItem);
    }
    if (CQDSItem* l_pContainer = a_pOwner->AsServerItem()) {
        return l_pContainer->AcquireItem(r_pItem, Commands::kInvalidObject, kAny, kAny, 1);
    }
    return 0;
}

uint32_t FindInRepository(CQDSItemRepository* a_pRepository, const CTavString& a_sTag)
{
    // An owner without a repository is treated like an empty one.
    return a_pRepository != nullptr ? a_pRepository->FindItemWithTag(a_sTag) : Commands::kInvalidObject;
}

// a_pOwner must not be null. The first match wins, and what an owner carries comes before what it
// wears.
uint32_t FindPossessedItem(CQDGameObject* a_pOwner, const CTavString& a_sTag)
{
    if (CQDSCreature* l_pCreature = a_pOwner->AsServerCreature()) {
        const uint32_t l_oidFound = FindInRepository(l_pCreature->m_pItemRepository.get(), a_sTag);
        // Returns either the item found or, with no equipment to search, the invalid id.
        if (l_oidFound != Commands::kInvalidObject || l_pCreature->m_pEquippedItems == nullptr) {
            return l_oidFound;
        }
        // Equipped items compare with the wanted tag reduced the way tags are stored.
        const CTavString l_sWanted = a_sTag.FilterIdentifier();
        for (int32_t l_nSlot = 0; l_nSlot < kEquipSlots; ++l_nSlot) {
            // Slots are addressed by one bit each, not by number: slot 4 is asked for as 16.
            const CQDSItem* l_pItem = l_pCreature->m_pEquippedItems->GetItemInSlot(1u << l_nSlot);
            if (l_pItem != nullptr && l_pItem->m_sTag == l_sWanted) {
                return l_pItem->m_idSelf;
            }
        }
        return Commands::kInvalidObject;
    }
    if (CQDSPlaceable* l_pPlaceable = a_pOwner->AsServerPlaceable()) {
        return FindInRepository(l_pPlaceable->m_pItemRepository.get(), a_sTag);
    }
    if (CQDSItem* l_pContainer = a_pOwner->AsServerItem()) {
        return FindInRepository(l_pContainer->m_pItemRepository.get(), a_sTag);
    }
    if (CQDSStore* l_pStore = a_pOwner->AsServerStore()) {
        // Pages are searched in their stored order and may be null; the search ends at the first
        // page with a match.
        for (const auto& l_pPage : l_pStore->m_aPages) {
            const uint32_t l_oidFound = FindInRepository(l_pPage.get(), a_sTag);
            if (l_oidFound != Commands::kInvalidObject) {
                return l_oidFound;
            }
        }
    }
    return Commands::kInvalidObject;
}

int32_t GetItemPossessedBy(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidOwner = Commands::kInvalidObject;
    CTavString l_sTag;
    if (!l_pVM->PopObject(l_oidOwner) || !l_pVM->PopString(l_sTag)) {
        return Commands::kPopFailed;
    }
    uint32_t l_oidFound = Commands::kInvalidObject;
    CQDGameObject* l_pOwner = Commands::GetObject(l_oidOwner);
    // With no valid object running the script, or an unknown owner, the search is skipped, but the
    // invalid id is still pushed as the result the script expects.
    if (a_pCommands->m_bValidObjectRunScript == 1 && l_pOwner != nullptr) {
        l_oidFound = FindPossessedItem(l_pOwner, l_sTag);
    }
    return l_pVM->PushObject(l_oidFound) ? Commands::kOk : Commands::kPushFailed;
}

// Builds the item and hands it to the owner; the invalid id when anything refuses.
uint32_t CreateItemOn(const CTavString& a_sBlueprint, CQDGameObject* a_pOwner, int32_t a_nStack,
                      const CTavString& a_sTag)
{
    auto l_pItem = std::make_unique<CQDSItem>(Commands::kInvalidObject);
    // Until release() below, the unique_ptr owns the item, so each early return also destroys it.
    if (l_pItem->LoadFromTemplate(a_sBlueprint, a_sTag) == 0) {
        return Commands::kInvalidObject;
    }
    l_pItem->m_bDropable = 1;
    const CQDBaseItem* l_pBase = l_pItem->GetBaseItem();
    // Cuts an excessive request down instead of refusing it: 50 of an item that stacks to 10
    // become 10.
    if (l_pBase != nullptr && a_nStack > static_cast<int32_t>(l_pBase->m_nStackSize)) {
        a_nStack = l_pBase->m_nStackSize;
    }
    // Comes after the cut, so it catches a request of 0 or less as well as a base item whose stack
    // size is 0.
    if (a_nStack < 1) {
        return Commands::kInvalidObject;
    }
    l_pItem->m_nStackSize = a_nStack;
    // A second pointer, because GiveNewItem takes it by reference while the unique_ptr must keep
    // ownership until the item is accepted.
    CQDSItem* l_pGiven = l_pItem.get();
    // An owner that refuses the item would leave it in no area and no inventory: it goes.
    if (GiveNewItem(l_pGiven, a_pOwner) == 0) {
        return Commands::kInvalidObject;
    }
    // The owner has the item now; without this it would be destroyed on return. The id is then
    // read through the pointer as GiveNewItem left it.
    l_pItem.release();
    return l_pGiven->m_idSelf;
}

int32_t CreateItemOnObject(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    CTavString l_sBlueprint;
    uint32_t l_oidOwner = Commands::kInvalidObject;
    int32_t l_nStack = 1;
    CTavString l_sTag;
    // The optional values are popped only if the call carried them; popping them regardless would
    // take cells that belong to the calling script. Without a third argument the stack is 1.
    if (!l_pVM->PopString(l_sBlueprint) || !l_pVM->PopObject(l_oidOwner) ||
        (a_nArguments >= 3 && !l_pVM->PopInteger(l_nStack)) || (a_nArguments >= 4 && !l_pVM->PopString(l_sTag))) {
        return Commands::kPopFailed;
    }
    uint32_t l_oidItem = Commands::kInvalidObject;
    CQDGameObject* l_pOwner = Commands::GetObject(l_oidOwner);
    if (a_pCommands->m_bValidObjectRunScript == 1 && l_pOwner != nullptr) {
        l_oidItem = CreateItemOn(l_sBlueprint, l_pOwner, l_nStack, l_sTag);
    }
    return l_pVM->PushObject(l_oidItem) ? Commands::kOk : Commands::kPushFailed;
}

// The declaration checked by hand, because a third argument may stand in front: nothing is
// popped unless every value is there with its type.
bool EquipArgumentsFit(const CVirtualMachine& a_vm, int32_t a_nArguments)
{
    // Types from the top of the stack downwards, which is the order in which EquipItem pops.
    static constexpr uint8_t kTwo[] = {CVirtualMachineStack::kTypeObject, CVirtualMachineStack::kTypeInt};
    static constexpr uint8_t kThree[] = {CVirtualMachineStack::kTypeObject, CVirtualMachineStack::kTypeObject,
                                         CVirtualMachineStack::kTypeInt};
    if (a_nArguments < 2) {
        return false;
    }
    // Only a count of exactly 3 means that there is an extra object in front; any other count from
    // 2 up is checked as the plain pair.
    const uint8_t* l_pTypes = a_nArguments == 3 ? kThree : kTwo;
    const int32_t l_nCount = a_nArguments == 3 ? 3 : 2;
    const CVirtualMachineStack& l_stack = a_vm.m_cRunTimeStack;
    for (int32_t i = 0; i < l_nCount; ++i) {
        // The top value sits one below the stack pointer. With the pointer at 5 and three
        // arguments, cells 4, 3 and 2 must be object, object and integer. A negative cell means
        // the stack holds too few values.
        const int32_t l_nCell = l_stack.m_nStackPointer - 1 - i;
        if (l_nCell < 0 || l_stack.GetType(l_nCell) != l_pTypes[i]) {
            return false;
        }
    }
    return true;
}

int32_t EquipItem(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    if (!EquipArgumentsFit(*l_pVM, a_nArguments)) {
        return Commands::kPopFailed;
    }
    uint32_t l_oidIgnored = Commands::kInvalidObject;
    uint32_t l_oidItem = Commands::kInvalidObject;
    int32_t l_nSlot = 0;
    // The extra object lies on top, so it has to go first for the item and slot to be popped
    // correctly.
    if ((a_nArguments == 3 && !l_pVM->PopObject(l_oidIgnored)) || !l_pVM->PopObject(l_oidItem) ||
        !l_pVM->PopInteger(l_nSlot)) {
        return Commands::kPopFailed;
    }
    // Valid slots are 0 to 17. The test has to precede the shift below, which a negative or very
    // large slot would make undefined.
    if (l_nSlot < 0 || l_nSlot >= kEquipSlots) {
        a_pCommands->Trace("ActionEquipItem failed. Item:%x Slot:%c\n - BAD SLOT!", l_oidItem, l_nSlot);
        return Commands::kOk;
    }
    a_pCommands->Trace("ActionEquipItem Item:%x Slot:%x\n", l_oidItem, static_cast<unsigned>(l_nSlot));
    CQDSObject* l_pCaller = a_pCommands->GetCaller();
    CQDSCreature* l_pCreature = l_pCaller != nullptr ? l_pCaller->AsServerCreature() : nullptr;
    CQDGameObject* l_pItem = Commands::GetObject(l_oidItem);
    // The id must name an existing item, but whether the creature holds it is not tested here.
    if (l_pCreature == nullptr || l_pItem == nullptr || l_pItem->AsServerItem() == nullptr) {
        a_pCommands->Trace("ActionEquipItem failed.\n");
        return Commands::kOk;
    }
    // The slot number becomes a single bit: slot 0 is passed as 1, slot 17 as 131072.
    l_pCreature->AddEquipItemActions(l_oidItem, static_cast<int32_t>(1u << l_nSlot), 0, 0, Commands::kInvalidObject);
    a_pCommands->Trace("ActionEquipItem spawned actions successful.");
    return Commands::kOk;
}

int32_t UnequipItem(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidItem = Commands::kInvalidObject;
    if (!a_pCommands->GetVM()->PopObject(l_oidItem)) {
        return Commands::kPopFailed;
    }
    a_pCommands->Trace("ActionUnequipItem Item:%x\n", l_oidItem);
    CQDSObject* l_pCaller = a_pCommands->GetCaller();
    CQDSCreature* l_pCreature = l_pCaller != nullptr ? l_pCaller->AsServerCreature() : nullptr;
    CQDGameObject* l_pItem = Commands::GetObject(l_oidItem);
    // Does nothing, without a trace of the failure, if the caller is no creature or the id is no
    // item.
    if (l_pCreature != nullptr && l_pItem != nullptr && l_pItem->AsServerItem() != nullptr) {
        // Any cell is accepted in both directions, so no particular place in the inventory is
        // asked for.
        l_pCreature->AddUnequipActions(l_oidItem, Commands::kInvalidObject, CQDSItemRepository::kAnyCell,
                                       CQDSItemRepository::kAnyCell, 0, 0, Commands::kInvalidObject);
    }
    return Commands::kOk;
}

// 34 picks the item up, 35 puts it down where the creature stands. Both act on the id in the
// command object whatever its flag says.
int32_t PickUpOrPutDown(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    uint32_t l_oidItem = Commands::kInvalidObject;
    if (!a_pCommands->GetVM()->PopObject(l_oidItem)) {
        return Commands::kPopFailed;
    }
    // Looked up by id and not through GetCaller as in the equip commands. The item id is not
    // resolved here but passed on as it is.
    CQDSCreature* l_pCreature = Commands::GetCreature(a_pCommands->m_oidObjectRunScript);
    if (a_nCommand == 34) {
        a_pCommands->Trace("ActionPickUpItem Item:%x\n", l_oidItem);
        // A missing creature and a refused action end in the same trace line, and the script
        // continues either way.
        if (l_pCreature == nullptr ||
            l_pCreature->AddPickUpItemActions(l_oidItem, Commands::kInvalidObject, CQDSItemRepository::kAnyCell,
                                              CQDSItemRepository::kAnyCell) == 0) {
            a_pCommands->Trace("ActionPickUpItem failed.\n");
        }
        return Commands::kOk;
    }
    // The null test must stay first, since the drop position is read from the creature in the same
    // condition.
    if (l_pCreature == nullptr ||
        l_pCreature->AddDropItemActions(l_oidItem, l_pCreature->m_vPosition[0], l_pCreature->m_vPosition[1],
                                        l_pCreature->m_vPosition[2], 0) == 0) {
        a_pCommands->Trace("ActionPutDownItem failed.\n");
        return Commands::kOk;
    }
    a_pCommands->Trace("ActionPutDownItem successful.\n");
    return Commands::kOk;
}

}  // namespace qdsscriptcommands_items

void CQDSScriptCommands::InitializeItemCommands()
{
    using namespace qdsscriptcommands_items;
    // Signature letters follow the order in which the handler pops, and those after the bar are
    // optional: 31 accepts two, three or four values.
    SetCommand(30, GetItemPossessedBy, "os");
    SetCommand(31, CreateItemOnObject, "so|is");
    // A third argument (an object in front of the two declared ones) is popped and ignored, so
    // the command checks its own arguments.
    SetCommand(32, EquipItem, nullptr);
    SetCommand(33, UnequipItem, "o");
    // Both numbers share one handler, which treats anything other than 34 as putting down.
    SetCommand(34, PickUpOrPutDown, "o");
    SetCommand(35, PickUpOrPutDown, "o");
}
