// Commands that rename objects, give them a description of their own or read it back, read a text
// cell of any rules table by name, and open or close a creature's inventory panel for a player.
#include <cstdint>

#include "gamerules/gametalktable.h"
#include "gamerules/qdbaseitem.h"
#include "gamerules/qdgameobject.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "scriptvm/virtualmachine.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/qdsplayerpanels.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/qdsobject.h"
#include "serverscript/qdsscriptcommands.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdstrigger.h"
#include "tavbase/twoda.h"

namespace qdsscriptcommands_names {

using Commands = CQDSScriptCommands;

// Scripts of downloaded modules choose these texts; every client is sent them, so they are kept
// to a size the examine panel and the update records carry comfortably.
constexpr int kMaxText = 8192;
// Stands in for an empty description of a placeable or door. Items fall back to their base item
// instead, and creatures to nothing.
constexpr int32_t kNoDescriptionStrRef = 6792;
// GetDescription reads no description of a trigger's own, so this entry is the answer whenever the
// override is empty or not wanted.
constexpr int32_t kTriggerDescriptionStrRef = 67643;
constexpr int32_t kBaseItemArmour = 16;
constexpr uint16_t kAssociateHenchman = 1;

// Turns the machine's push result into a command status, so a result that could not be pushed is
// reported and not lost.
int32_t Pushed(int32_t a_bPushed) { return a_bPushed != 0 ? Commands::kOk : Commands::kPushFailed; }

// A text of length 8192 passes whole, one of 8193 loses its last character. The setters call this
// before storing, so longer texts never reach an object through them.
CTavString Capped(const CTavString& a_sText)
{
    return a_sText.GetLength() > kMaxText ? a_sText.Left(kMaxText) : a_sText;
}

// Resolves a localised string with -1 in place of a player. The sound length is an output the call
// demands and is dropped here. The result can be empty, which callers use as the sign to fall
// back.
CTavString ForNobody(const CTavLocString& a_sText)
{
    CTavString l_sText;
    float l_fSoundLength = 0.0f;
    CombineLocStringsForPlayer(-1, a_sText, CTavLocString(), l_sText, l_fSoundLength, 0);
    return l_sText;
}

// 710: a text cell of any table the rules can load, by row and column label.
int32_t GetTableText(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    CTavString l_sTable;
    CTavString l_sColumn;
    int32_t l_nRow = 0;
    // The column comes off the stack before the row, in the order of the registered "ssi".
    if (!l_pVM->PopString(l_sTable) || !l_pVM->PopString(l_sColumn) || !l_pVM->PopInteger(l_nRow)) {
        return Commands::kPopFailed;
    }
    // Missing rules, arrays or table all leave the text empty. The script still gets a string,
    // since the command has to push a result in any case.
    CQDTwoDimArrays* l_pArrays = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    C2DA* l_pTable = l_pArrays != nullptr ? l_pArrays->GetCached2DA(l_sTable, 0) : nullptr;
    CTavString l_sText;
    if (l_pTable != nullptr) {
        l_pTable->GetCTavStringEntry(l_nRow, l_sColumn, l_sText);
    }
    return Pushed(l_pVM->PushString(l_sText));
}

// 830: the item's holder learns the new name at once; the object update carries the others'.
int32_t SetName(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidObject = Commands::kInvalidObject;
    CTavString l_sName;
    // Both arguments are popped before the object is looked up, so an unknown object leaves
    // nothing behind on the stack.
    if (!l_pVM->PopObject(l_oidObject) || !l_pVM->PopString(l_sName)) {
        return Commands::kPopFailed;
    }
    CQDSObject* l_pObject = Commands::GetWorldObject(l_oidObject);
    if (l_pObject == nullptr) {
        return Commands::kOk;
    }
    // Shortened ahead of the branches so that each kind of object stores the same text. Kinds
    // without a branch, triggers among them, are left unchanged and the command still returns kOk.
    l_sName = Capped(l_sName);
    if (CQDSCreature* l_pCreature = l_pObject->AsServerCreature()) {
        // A player's character keeps the name its player gave it.
        if (!l_pCreature->GetIsPlayerControlled()) {
            l_pCreature->SetDisplayName(l_sName);
        }
    } else if (CQDSPlaceable* l_pPlaceable = l_pObject->AsServerPlaceable()) {
        // Name and flag are set together here and for items and doors, even if the new name is
        // empty or equals the old one. Creatures go through SetDisplayName instead.
        l_pPlaceable->m_sDisplayName = l_sName;
        l_pPlaceable->m_bNameChanged = 1;
    } else if (CQDSItem* l_pItem = l_pObject->AsServerItem()) {
        l_pItem->m_sDisplayName = l_sName;
        l_pItem->m_bNameChanged = 1;
        CServerTavApp* l_pApp = GetServerTavApp();
        // The message is given the item and not the text, so the new name must already be stored
        // in it. Without an application or message object the name still changes, but nothing is
        // sent from here.
        if (CQDSMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetQDSMessage() : nullptr) {
            l_pMessage->SendItemName(l_pItem);
        }
    } else if (CQDSDoor* l_pDoor = l_pObject->AsServerDoor()) {
        l_pDoor->m_sDisplayName = l_sName;
        l_pDoor->m_bNameChanged = 1;
    }
    return Commands::kOk;
}

// The talk-table text of the item's base item: armour by its armour class, the rest by the base
// item table.
CTavString BaseItemDescription(CQDSItem* a_pItem)
{
    // The armour value is the row number: an item with value 5 reads row 5, column "descriptions",
    // and the number found there is looked up in the talk table.
    if (a_pItem->m_nBaseItem == kBaseItemArmour) {
        CQDTwoDimArrays* l_pArrays = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
        int32_t l_nStrRef = 0;
        // A zero return means the cell gave no number. Going on regardless would look up entry 0,
        // the initial value, and show an unrelated text.
        if (l_pArrays == nullptr || l_pArrays->m_pArmor == nullptr ||
            l_pArrays->m_pArmor->GetINTEntry(a_pItem->m_nArmorValue, CTavString("descriptions"), l_nStrRef) == 0) {
            return CTavString();
        }
        return GameTalkTableText(l_nStrRef);
    }
    const CQDBaseItem* l_pBase = a_pItem->GetBaseItem();
    return l_pBase != nullptr ? GameTalkTableText(l_pBase->m_nDescription) : CTavString();
}

// Serves placeables and doors, the two kinds whose empty description is replaced by a fixed text.
CTavString OwnOrFallback(const CTavLocString& a_sOwn)
{
    CTavString l_sText = ForNobody(a_sOwn);
    return l_sText.IsEmpty() ? GameTalkTableText(kNoDescriptionStrRef) : l_sText;
}

// 836: the override a script gave, unless asked for the object's own or none was given.
int32_t GetDescription(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidObject = Commands::kInvalidObject;
    int32_t l_bOwn = 0;
    // A script that names just the object gets the identified text. SetDescription has the same
    // default, so a text set without the flag is also the one read back without it.
    int32_t l_bIdentified = 1;
    if (!l_pVM->PopObject(l_oidObject) || (a_nArguments >= 2 && !l_pVM->PopInteger(l_bOwn)) ||
        (a_nArguments >= 3 && !l_pVM->PopInteger(l_bIdentified))) {
        return Commands::kPopFailed;
    }
    CQDGameObject* l_pObject = Commands::GetObject(l_oidObject);
    CTavString l_sText;
    if (l_pObject == nullptr) {
        // nothing to describe
    } else if (CQDSModule* l_pModule = l_pObject->AsServerModule()) {
        l_sText = ForNobody(l_pModule->m_sDescription);
    } else if (l_pObject->AsServerObject() == nullptr) {
        // areas have no description
    } else if (CQDSPlaceable* l_pPlaceable = l_pObject->AsServerPlaceable()) {
        // With l_bOwn 0 and an override of "A scorched chest" the script reads that text; with
        // l_bOwn 1, or once the override is emptied, it reads the placeable's own.
        l_sText = l_bOwn != 0 || l_pPlaceable->m_sDescriptionOverride.IsEmpty()
                      ? OwnOrFallback(l_pPlaceable->m_sDescription)
                      : l_pPlaceable->m_sDescriptionOverride;
    } else if (CQDSDoor* l_pDoor = l_pObject->AsServerDoor()) {
        l_sText = l_bOwn != 0 || l_pDoor->m_sDescriptionOverride.IsEmpty() ? OwnOrFallback(l_pDoor->m_sDescription)
                                                                            : l_pDoor->m_sDescriptionOverride;
    } else if (CQDSItem* l_pItem = l_pObject->AsServerItem()) {
        // An item keeps two overrides and two descriptions, and the flag selects from both pairs.
        // If only the unidentified override is set, a request for the identified text ignores it
        // and returns the item's own identified description.
        const CTavString& r_sOverride =
            l_bIdentified != 0 ? l_pItem->m_sDescIdentifiedOverride : l_pItem->m_sDescriptionOverride;
        if (l_bOwn != 0 || r_sOverride.IsEmpty()) {
            l_sText = ForNobody(l_bIdentified != 0 ? l_pItem->m_sDescIdentified : l_pItem->m_sDescription);
            if (l_sText.IsEmpty()) {
                l_sText = BaseItemDescription(l_pItem);
            }
        } else {
            l_sText = r_sOverride;
        }
    } else if (CQDSTrigger* l_pTrigger = l_pObject->AsServerTrigger()) {
        l_sText = l_bOwn == 0 && !l_pTrigger->GetDescriptionOverride().IsEmpty()
                      ? l_pTrigger->GetDescriptionOverride()
                      : GameTalkTableText(kTriggerDescriptionStrRef);
    } else if (CQDSCreature* l_pCreature = l_pObject->AsServerCreature()) {
        // A creature's texts live in its stats, so one without stats yields an empty string.
        if (CQDSCreatureStats* l_pStats = l_pCreature->m_pStats) {
            l_sText = l_bOwn != 0 || l_pStats->m_sDescriptionOverride.IsEmpty() ? ForNobody(l_pStats->m_sDescription)
                                                                                : l_pStats->m_sDescriptionOverride;
        }
    }
    // Every branch ends here, including the ones that found nothing, because the script expects a
    // string on the stack.
    return Pushed(l_pVM->PushString(l_sText));
}

// 837: an empty text gives the object its own description back.
int32_t SetDescription(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidObject = Commands::kInvalidObject;
    CTavString l_sText;
    int32_t l_bIdentified = 1;
    if (!l_pVM->PopObject(l_oidObject) || !l_pVM->PopString(l_sText) ||
        (a_nArguments >= 3 && !l_pVM->PopInteger(l_bIdentified))) {
        return Commands::kPopFailed;
    }
    CQDSObject* l_pObject = Commands::GetWorldObject(l_oidObject);
    if (l_pObject == nullptr) {
        return Commands::kOk;
    }
    l_sText = Capped(l_sText);
    // Emptying needs no branch of its own: GetDescription treats an empty override as none.
    // Nothing is sent to clients here, unlike the item case of SetName.
    if (CQDSPlaceable* l_pPlaceable = l_pObject->AsServerPlaceable()) {
        l_pPlaceable->m_sDescriptionOverride = l_sText;
    } else if (CQDSDoor* l_pDoor = l_pObject->AsServerDoor()) {
        l_pDoor->m_sDescriptionOverride = l_sText;
    } else if (CQDSTrigger* l_pTrigger = l_pObject->AsServerTrigger()) {
        l_pTrigger->SetDescriptionOverride(l_sText);
    } else if (CQDSItem* l_pItem = l_pObject->AsServerItem()) {
        (l_bIdentified != 0 ? l_pItem->m_sDescIdentifiedOverride : l_pItem->m_sDescriptionOverride) = l_sText;
    } else if (CQDSCreature* l_pCreature = l_pObject->AsServerCreature()) {
        // Without stats there is nowhere to keep the text, and it is dropped without an error.
        if (l_pCreature->m_pStats != nullptr) {
            l_pCreature->m_pStats->m_sDescriptionOverride = l_sText;
        }
    }
    return Commands::kOk;
}

// 701: a game master may look into anyone's pack, a player into its own and its henchmen's.
int32_t ToggleInventoryView(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidTarget = Commands::kInvalidObject;
    uint32_t l_oidViewer = Commands::kInvalidObject;
    if (!l_pVM->PopObject(l_oidTarget) || !l_pVM->PopObject(l_oidViewer)) {
        return Commands::kPopFailed;
    }
    CServerTavApp* l_pApp = GetServerTavApp();
    if (l_pApp == nullptr) {
        return Commands::kOk;
    }
    CQDSCreature* l_pTarget = l_pApp->GetCreatureById(l_oidTarget);
    CQDSCreature* l_pViewer = l_pApp->GetCreatureById(l_oidViewer);
    // The viewer must be a creature that belongs to a player, as the panel state hangs on the
    // player and the message needs its id.
    CQDSPlayer* l_pPlayer = l_pViewer != nullptr ? l_pApp->GetPlayerByObjectId(l_oidViewer) : nullptr;
    if (l_pTarget == nullptr || l_pPlayer == nullptr) {
        return Commands::kOk;
    }
    const bool l_bGameMaster = l_pViewer->m_pStats != nullptr && l_pViewer->m_pStats->m_bIsDM != 0;
    // Both halves are needed: an associate of another type is refused to its master, and a
    // henchman to anyone else who is not a game master.
    const bool l_bOwnHenchman = l_pTarget->m_oidMaster == l_oidViewer && l_pTarget->m_nAssociateType == kAssociateHenchman;
    const bool l_bSelf = l_oidTarget == l_oidViewer;
    if (!l_bGameMaster && !l_bOwnHenchman && !l_bSelf) {
        return Commands::kOk;
    }
    // The player's own pack and other creatures' packs have separate states, so toggling one
    // leaves the record of the other alone.
    CQDSInventoryPanelState* l_pView =
        l_bSelf ? l_pPlayer->m_pInventoryState.get() : l_pPlayer->m_pOtherInventoryState.get();
    CQDSMessage* l_pMessage = l_pApp->GetQDSMessage();
    if (l_pView == nullptr || l_pMessage == nullptr) {
        return Commands::kOk;
    }
    const uint32_t l_nPlayerId = static_cast<uint32_t>(l_pPlayer->m_nPlayerId);
    // Closes only when the panel already shows this very target. If it is open on henchman A and
    // the script names B, the other branch runs and the panel moves to B; naming B again closes
    // it.
    if (l_pView->m_bIsOpen != 0 && l_pView->m_nOwnerId == l_oidTarget) {
        l_pMessage->SendGuiInventoryOpen(l_nPlayerId, 0, l_oidTarget);
        l_pView->SetOpen(0);
        // The owner is cleared along with the open flag, so a closed panel names no creature.
        l_pView->SetOwner(Commands::kInvalidObject);
    } else {
        l_pMessage->SendGuiInventoryOpen(l_nPlayerId, 1, l_oidTarget);
        l_pView->SetOpen(1);
        l_pView->SetOwner(l_oidTarget);
    }
    return Commands::kOk;
}

}  // namespace qdsscriptcommands_names

// Commands 836 and 837 have optional integers, and their handlers must check a_nArguments before
// popping them. The other three take a fixed list and ignore the count.
void CQDSScriptCommands::InitializeNameCommands()
{
    using namespace qdsscriptcommands_names;
    SetCommand(701, ToggleInventoryView, "oo");
    SetCommand(710, GetTableText, "ssi");
    SetCommand(830, SetName, "os");
    SetCommand(836, GetDescription, "o|ii");
    SetCommand(837, SetDescription, "os|i");
}
