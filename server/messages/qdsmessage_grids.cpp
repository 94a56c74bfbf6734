// The player's own panels inside the object update: the character record, the equipment and the
// item grids of the inventory panels and of an opened container, the store page, both barter
// offers, the sheet block and the quick-bar uses. Every grid is compared with the panel's
// last-sent copy and only the page the client shows is sent; the copy keeps the repository's order,
// so one item taken out of the middle costs one delete record.
#include <algorithm>

#include "qdslastsentindex.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/qdsplayerpanels.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdslastsent.h"
#include "servermessages/qdsmessage.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsbarter.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdsstore.h"

namespace qdsmessage_grids {

// Null when there is no player, when the player has no game object, or when that object is not a
// creature.
CQDSCreature* GridPlayerCreature(CQDSPlayer* a_pPlayer)
{
    CQDGameObject* l_pObject = a_pPlayer != nullptr ? a_pPlayer->GetGameObject() : nullptr;
    return l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
}

// The number of pages in a repository, for the client's page buttons. A grid 10 wide and 30 high
// with 60 cells to a page gives 300 / 60 = 5.
uint8_t PageCount(const CQDSItemRepository& a_repository)
{
    // Guards the division below; a repository without a page size counts as a single page.
    if (a_repository.m_nPageSize == 0) {
        return 1;
    }
    const uint32_t l_nPages = static_cast<uint32_t>(a_repository.m_nWidth) * a_repository.m_nHeight /
                              a_repository.m_nPageSize;
    // The count travels as one byte, so it is capped: 256 would otherwise wrap to 0.
    return static_cast<uint8_t>(std::min<uint32_t>(l_nPages, 255));
}

// Starts every grid record with three characters: G, the panel's letter and the operation. Callers
// must then write exactly the fields of that operation. A adds, D deletes, M moves, P gives the
// page count and U updates; what follows a U depends on the panel.
void GridHeader(CQDSMessage& r_message, char a_cPanel, char a_cOperation)
{
    r_message.WriteChar('G');
    r_message.WriteChar(a_cPanel);
    r_message.WriteChar(a_cOperation);
}

}  // namespace qdsmessage_grids

using namespace qdsmessage_grids;

// Walks the page's items and the copy's entries side by side and writes the records that turn one
// into the other, changing the copy along with them. Entries that do not match the current item
// are deleted until one matches or the copy runs out. An insertion therefore costs more than a
// removal: with A, B in the copy and A, X, B in the repository, B is deleted, then X and B are
// added.
void CQDSMessage::WriteGridDiff(CQDSItemRepository* a_pRepository, CQDSLastSentInventory* a_pCopy, int a_nList,
                                char a_cPanel, uint8_t a_nPage, CQDSCreature* a_pViewer)
{
    // With no repository nothing is written and the copy keeps its entries.
    if (a_pRepository == nullptr || a_pCopy == nullptr) {
        return;
    }
    if (a_nList == CQDSLastSentInventory::LIST_CONTAINER) {
        const uint8_t l_nPages = PageCount(*a_pRepository);
        // Only the container list announces its page count here, and only when it differs from the
        // last one sent.
        if (l_nPages != a_pCopy->m_nContainerPageCount) {
            GridHeader(*this, a_cPanel, 'P');
            WriteByte(l_nPages);
            a_pCopy->m_nContainerPageCount = l_nPages;
        }
    }
    int32_t l_nEntry = 0;
    const int32_t l_nItems = a_pRepository->GetItemCount();
    for (int32_t i = 0; i < l_nItems; ++i) {
        CQDSItem* l_pItem = a_pRepository->GetItemAtPos(i);
        // Items on other pages are passed over as if absent. After a page change the old page's
        // entries match nothing, so they are deleted and the new page's items are added.
        if (l_pItem == nullptr ||
            a_pRepository->GetPage(l_pItem->m_nRepositoryPosX, l_pItem->m_nRepositoryPosY) != a_nPage) {
            continue;
        }
        // Each pass either settles the item and leaves the loop or removes one entry from the
        // copy, so the loop must end.
        for (;;) {
            const CQDSSentGridEntry* l_pEntry = a_pCopy->GetEntry(a_nList, l_nEntry);
            const uint32_t l_nStack = static_cast<uint32_t>(l_pItem->m_nStackSize);
            if (l_pEntry == nullptr) {
                const uint32_t l_nValue = l_pItem->GetCost(1, 0, 0, 0);
                GridHeader(*this, a_cPanel, 'A');
                WriteByte(l_pItem->m_nRepositoryPosX);
                WriteByte(l_pItem->m_nRepositoryPosY);
                WriteItemBlock(l_pItem, a_pViewer);
                // The entry index is at the end of the copy at this point, so the appended entry
                // lands on that index and both walks stay in step.
                a_pCopy->Append(a_nList, l_pItem->m_idSelf, l_pItem->m_nRepositoryPosX, l_pItem->m_nRepositoryPosY,
                                l_nStack, l_nValue);
                ++l_nEntry;
                break;
            }
            if (l_pEntry->m_oidItem == l_pItem->m_idSelf) {
                const uint32_t l_nValue = l_pItem->GetCost(1, 0, 0, 0);
                const uint8_t l_nX = l_pItem->m_nRepositoryPosX;
                const uint8_t l_nY = l_pItem->m_nRepositoryPosY;
                // An item gets at most one record per call, and stack or value goes before
                // position. If a stack drops from 5 to 3 while the item moves from column 0 to 2,
                // this call sends U and leaves column 0 in the copy; the next call finds the
                // difference and sends M.
                if (l_pEntry->m_nStackSize != l_nStack || l_pEntry->m_nValue != l_nValue) {
                    GridHeader(*this, a_cPanel, 'U');
                    WriteObjectId(l_pItem->m_idSelf);
                    WriteDword(l_nStack);
                    WriteDword(l_nValue);
                    // The move, if any, goes out in a later update.
                    a_pCopy->SetEntry(a_nList, l_nEntry,
                                      {l_pEntry->m_oidItem, l_pEntry->m_nX, l_pEntry->m_nY, l_nStack, l_nValue});
                } else if (l_pEntry->m_nX != l_nX || l_pEntry->m_nY != l_nY) {
                    GridHeader(*this, a_cPanel, 'M');
                    WriteByte(l_nX);
                    WriteByte(l_nY);
                    WriteObjectId(l_pItem->m_idSelf);
                    a_pCopy->SetEntry(a_nList, l_nEntry, {l_pItem->m_idSelf, l_nX, l_nY, l_nStack, l_nValue});
                }
                ++l_nEntry;
                break;
            }
            // The entry's item comes before the wanted one in the copy but not on the page, so it
            // has left or changed its order. If it is still on the page, it is added again when
            // the walk reaches it.
            GridHeader(*this, a_cPanel, 'D');
            WriteObjectId(l_pEntry->m_oidItem);
            // The index is not advanced, because the next entry moves into the freed place. The id
            // has to be written before this call, since the entry pointer leads into the copy.
            a_pCopy->RemoveAt(a_nList, l_nEntry);
        }
    }
    // Entries past the last matched item belong to nothing on the page any more. For an empty page
    // the index is still 0, so the whole list is deleted.
    while (const CQDSSentGridEntry* l_pEntry = a_pCopy->GetEntry(a_nList, l_nEntry)) {
        GridHeader(*this, a_cPanel, 'D');
        WriteObjectId(l_pEntry->m_oidItem);
        a_pCopy->RemoveAt(a_nList, l_nEntry);
    }
}

// The store's version of the walk in WriteGridDiff, for the tab and page the player has open. It
// compares items by id and position only, and a change of position is sent as U with the new cell
// and the id.
void CQDSMessage::WriteStoreGrid(CQDSPlayer* a_pPlayer, CQDSStore* a_pStore)
{
    if (a_pPlayer == nullptr || a_pStore == nullptr || a_pPlayer->m_pStoreState == nullptr ||
        a_pPlayer->m_pInventoryState == nullptr) {
        return;
    }
    const CQDSStorePanelState& r_panel = *a_pPlayer->m_pStoreState;
    CQDSLastSentInventory* l_pCopy = a_pPlayer->m_pInventoryState->m_pLastSentInventory.get();
    // The tab is checked against the number of store pages before it is used as an index, and a
    // tab without a repository writes nothing.
    if (l_pCopy == nullptr || r_panel.m_nTab >= CQDSStore::kPages || a_pStore->m_aPages[r_panel.m_nTab] == nullptr) {
        return;
    }
    CQDSItemRepository& r_page = *a_pStore->m_aPages[r_panel.m_nTab];
    CQDSCreature* l_pViewer = GridPlayerCreature(a_pPlayer);
    const uint8_t l_nPages = PageCount(r_page);
    // The tab is compared as well as the count, because two tabs can have the same number of
    // pages: going from one with 2 pages to another with 2 must still be announced. The old tab's
    // items are then removed by the walk below, as their ids do not match.
    if (l_nPages != l_pCopy->m_nStorePageCount || r_panel.m_nTab != l_pCopy->m_nStoreCategory) {
        l_pCopy->m_nStorePageCount = l_nPages;
        l_pCopy->m_nStoreCategory = r_panel.m_nTab;
        GridHeader(*this, 'M', 'P');
        WriteByte(l_nPages);
        WriteByte(r_panel.m_nTab);
    }
    constexpr int kList = CQDSLastSentInventory::LIST_STORE;
    int32_t l_nEntry = 0;
    for (int32_t i = 0; i < r_page.GetItemCount(); ++i) {
        CQDSItem* l_pItem = r_page.GetItemAtPos(i);
        // The tab chooses the repository; the tab page is the page within it.
        if (l_pItem == nullptr ||
            r_page.GetPage(l_pItem->m_nRepositoryPosX, l_pItem->m_nRepositoryPosY) != r_panel.m_nTabPage) {
            continue;
        }
        const uint8_t l_nX = l_pItem->m_nRepositoryPosX;
        const uint8_t l_nY = l_pItem->m_nRepositoryPosY;
        for (;;) {
            const CQDSSentGridEntry* l_pEntry = l_pCopy->GetEntry(kList, l_nEntry);
            if (l_pEntry == nullptr) {
                GridHeader(*this, 'M', 'A');
                WriteByte(l_nX);
                WriteByte(l_nY);
                WriteItemBlock(l_pItem, l_pViewer);
                // The value is stored as 0 because this walk does not compare it.
                l_pCopy->Append(kList, l_pItem->m_idSelf, l_nX, l_nY, static_cast<uint32_t>(l_pItem->m_nStackSize), 0);
                ++l_nEntry;
                break;
            }
            if (l_pEntry->m_oidItem == l_pItem->m_idSelf) {
                if (l_pEntry->m_nX != l_nX || l_pEntry->m_nY != l_nY) {
                    GridHeader(*this, 'M', 'U');
                    WriteByte(l_nX);
                    WriteByte(l_nY);
                    WriteObjectId(l_pItem->m_idSelf);
                    // The entry is copied before the change so that its id, stack and value are
                    // kept when it is written back.
                    CQDSSentGridEntry l_moved = *l_pEntry;
                    l_moved.m_nX = l_nX;
                    l_moved.m_nY = l_nY;
                    l_pCopy->SetEntry(kList, l_nEntry, l_moved);
                }
                ++l_nEntry;
                break;
            }
            GridHeader(*this, 'M', 'D');
            WriteObjectId(l_pEntry->m_oidItem);
            l_pCopy->RemoveAt(kList, l_nEntry);
        }
    }
    while (const CQDSSentGridEntry* l_pEntry = l_pCopy->GetEntry(kList, l_nEntry)) {
        GridHeader(*this, 'M', 'D');
        WriteObjectId(l_pEntry->m_oidItem);
        l_pCopy->RemoveAt(kList, l_nEntry);
    }
}

// Sends the changes of one inventory panel, either the player's own or that of another creature.
// Each part has its own letter, upper case for the player and lower case for another creature, so
// the client knows which panel a record is for. While a container is open its grid takes the place
// of the equipment; the inventory grid is compared in both cases.
void CQDSMessage::WriteInventoryPanel(CQDSPlayer* a_pPlayer, CQDSInventoryPanelState* a_pPanel)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    if (a_pPlayer == nullptr || a_pPanel == nullptr || l_pApp == nullptr || a_pPanel->m_pLastSentInventory == nullptr) {
        return;
    }
    CQDSLastSentInventory* l_pCopy = a_pPanel->m_pLastSentInventory.get();
    const uint32_t l_oidOwn = a_pPlayer->GetGameObjectId();
    // An invalid owner id means the player's own panel, just as the player's own id does.
    const bool l_bOwn = a_pPanel->m_nOwnerId == QD_OBJECT_INVALID || a_pPanel->m_nOwnerId == l_oidOwn;
    const char l_cEquipment = l_bOwn ? 'I' : 'i';
    const char l_cInventory = l_bOwn ? 'R' : 'r';
    const char l_cContainer = l_bOwn ? 'C' : 'c';
    CQDSCreature* l_pCreature = l_pApp->GetCreatureById(l_bOwn ? l_oidOwn : a_pPanel->m_nOwnerId);
    // The slot comparisons read the creature the copy names.
    l_pCopy->m_oidOwner = l_bOwn ? QD_OBJECT_INVALID : a_pPanel->m_nOwnerId;

    const CQDSContainerPanelState* l_pContainerPanel = a_pPanel->m_pContainerPanel.get();
    if (l_pContainerPanel != nullptr && l_pContainerPanel->m_nContainerId != QD_OBJECT_INVALID) {
        CQDGameObject* l_pObject = l_pApp->GetGameObject(l_pContainerPanel->m_nContainerId);
        CQDSItemRepository* l_pRepository = nullptr;
        // A container is either an item or a placeable. For anything else the repository stays
        // null and WriteGridDiff writes nothing.
        if (l_pObject != nullptr && l_pObject->AsServerItem() != nullptr) {
            l_pRepository = l_pObject->AsServerItem()->m_pItemRepository.get();
        } else if (l_pObject != nullptr && l_pObject->AsServerPlaceable() != nullptr) {
            l_pRepository = l_pObject->AsServerPlaceable()->m_pItemRepository.get();
        }
        // The item blocks describe the items for the creature whose panel the container was
        // opened from, as the panel's own grid does.
        WriteGridDiff(l_pRepository, l_pCopy, CQDSLastSentInventory::LIST_CONTAINER, l_cContainer,
                      l_pContainerPanel->m_nContainerPage, l_pCreature);
    } else {
        // Two passes, so that all deletes go out before the adds. If an item moves from slot 4 to
        // slot 1, a single pass would add it in slot 1 while the client still had it in slot 4.
        bool l_aAdded[CQDSLastSentInventory::kEquipmentSlots] = {};
        for (int l_nSlot = 0; l_nSlot < CQDSLastSentInventory::kEquipmentSlots; ++l_nSlot) {
            if (IsEquipmentSlotChanged(a_pPlayer, l_nSlot, l_pCopy) == 0) {
                continue;
            }
            // The snapshot comes before the test below, which reads the slot's new id from the
            // copy. Slots are not compared while a container is open, so their changes stay
            // pending until it is closed.
            TakeEquipmentSlotSnapshot(a_pPlayer, l_nSlot, l_pCopy);
            if (l_pCopy->m_aEquipmentIds[l_nSlot] == QD_OBJECT_INVALID) {
                GridHeader(*this, l_cEquipment, 'D');
                // The slot is sent as a bit, not as a number: slot 4 goes out as 1 << 4 = 16.
                WriteDword(1u << l_nSlot);
            } else {
                l_aAdded[l_nSlot] = true;
            }
        }
        for (int l_nSlot = 0; l_nSlot < CQDSLastSentInventory::kEquipmentSlots; ++l_nSlot) {
            CQDSItem* l_pItem = l_aAdded[l_nSlot] ? GetServerItem(l_pCopy->m_aEquipmentIds[l_nSlot]) : nullptr;
            if (l_pItem != nullptr) {
                GridHeader(*this, l_cEquipment, 'A');
                WriteDword(1u << l_nSlot);
                WriteItemBlock(l_pItem, l_pCreature);
            }
        }
    }
    if (l_pCreature != nullptr) {
        WriteGridDiff(l_pCreature->m_pItemRepository.get(), l_pCopy, CQDSLastSentInventory::LIST_INVENTORY,
                      l_cInventory, a_pPanel->m_nInventoryPage, l_pCreature);
    }
}

// Sends carried weight, armour class and strength of the creature whose panel is open, all three
// together as soon as one of them differs. The first two are remembered in the player's last-sent
// character, the strength in the creature's own last-sent record.
void CQDSMessage::WriteExaminedCreature(CQDSPlayer* a_pPlayer, CQDSCreature* a_pCreature)
{
    CQDSLastSentCharacter* l_pCopy = a_pPlayer != nullptr ? a_pPlayer->GetLastSentCharacter() : nullptr;
    if (a_pCreature == nullptr || l_pCopy == nullptr || a_pCreature->m_pStats == nullptr) {
        return;
    }
    CQDSLastSentObject* l_pRecord = FindLastSentRecord(a_pPlayer, a_pCreature->m_idSelf);
    // Without a record there is no last-sent strength to compare with or to update, so nothing is
    // sent.
    if (l_pRecord == nullptr) {
        return;
    }
    const int32_t l_nWeight = a_pCreature->m_nCarriedWeight;
    const int16_t l_nArmorClass = a_pCreature->GetArmorClass();
    const uint8_t l_nStrength = a_pCreature->m_pStats->GetSTRStat();
    if (l_nWeight == l_pCopy->m_nExaminedCarriedWeight && l_nArmorClass == l_pCopy->m_nExaminedArmorClass &&
        l_nStrength == l_pRecord->m_aAbilities[0]) {
        return;
    }
    GridHeader(*this, 'i', 'U');
    WriteInt(l_nWeight);
    WriteShort(l_nArmorClass);
    WriteByte(l_nStrength);
    l_pCopy->m_nExaminedCarriedWeight = l_nWeight;
    l_pCopy->m_nExaminedArmorClass = l_nArmorClass;
    l_pRecord->m_aAbilities[0] = l_nStrength;
}

// Null when the index has nothing for the id, and also when what it holds is of another type,
// since the cast then fails. Callers have to test the result.
CQDSLastSentObject* CQDSMessage::FindLastSentRecord(CQDSPlayer* a_pPlayer, uint32_t a_oidObject)
{
    if (a_pPlayer == nullptr) {
        return nullptr;
    }
    return dynamic_cast<CQDSLastSentObject*>(CQDSLastSentIndex::Find(a_pPlayer, a_oidObject));
}

void CQDSMessage::WriteOwnPanelsFirstGroup(CQDSPlayer* a_pPlayer)
{
    CQDSCreature* l_pCreature = GridPlayerCreature(a_pPlayer);
    if (l_pCreature == nullptr) {
        return;
    }
    WriteOwnCharacter(a_pPlayer);
    // The character record above is handled on every call, the panels only while they are open.
    if (a_pPlayer->m_pInventoryState != nullptr && a_pPlayer->m_pInventoryState->m_bIsOpen != 0) {
        WriteInventoryPanel(a_pPlayer, a_pPlayer->m_pInventoryState.get());
    }
    CQDSInventoryPanelState* l_pOther = a_pPlayer->m_pOtherInventoryState.get();
    if (l_pOther != nullptr && l_pOther->m_bIsOpen != 0) {
        CServerTavApp* l_pApp = GetServerTavApp();
        // The creature's figures come before its grids. A creature that no longer exists arrives
        // as null and is turned away inside the call.
        WriteExaminedCreature(a_pPlayer, l_pApp != nullptr ? l_pApp->GetCreatureById(l_pOther->m_nOwnerId) : nullptr);
        WriteInventoryPanel(a_pPlayer, l_pOther);
    }
}

void CQDSMessage::WriteOwnPanelsSecondGroup(CQDSPlayer* a_pPlayer)
{
    CQDSCreature* l_pCreature = GridPlayerCreature(a_pPlayer);
    CServerTavApp* l_pApp = GetServerTavApp();
    if (l_pCreature == nullptr || l_pApp == nullptr) {
        return;
    }
    if (a_pPlayer->m_pStoreState != nullptr && a_pPlayer->m_pStoreState->m_nStoreId != QD_OBJECT_INVALID) {
        CQDGameObject* l_pObject = l_pApp->GetGameObject(a_pPlayer->m_pStoreState->m_nStoreId);
        CQDSStore* l_pStore = l_pObject != nullptr ? l_pObject->AsServerStore() : nullptr;
        // The store is null when the id is gone or names something else; WriteStoreGrid then
        // returns at once.
        WriteStoreGrid(a_pPlayer, l_pStore);
    }
    CQDSBarter* l_pBarter = l_pCreature->GetBarter(0);
    if (l_pBarter != nullptr && l_pBarter->m_oidOther != QD_OBJECT_INVALID) {
        // Each barter holds two copies of its offer, one for its owner and one for the partner,
        // because the two clients are updated separately. This is the player's own offer against
        // the owner's copy; offers have only page 0.
        WriteGridDiff(l_pBarter->GetOffer(), l_pBarter->GetOwnCopy(), CQDSLastSentInventory::LIST_BARTER, 'B', 0,
                      l_pCreature);
        CQDSCreature* l_pPartner = l_pApp->GetCreatureById(l_pBarter->m_oidOther);
        CQDSBarter* l_pPartnerBarter = l_pPartner != nullptr ? l_pPartner->GetBarter(0) : nullptr;
        if (l_pPartnerBarter != nullptr) {
            // The partner's offer is compared with the partner copy kept in the partner's barter,
            // not with a copy in the player's. Using the owner's copy here would mark changes as
            // sent that the partner's own client has not received.
            WriteGridDiff(l_pPartnerBarter->GetOffer(), l_pPartnerBarter->GetPartnerCopy(),
                          CQDSLastSentInventory::LIST_BARTER, 'A', 0, l_pCreature);
        }
    }
    if (a_pPlayer->m_pCharacterSheetState != nullptr) {
        // The mask names the parts of the sheet that changed; 0 means there is nothing to send.
        const uint32_t l_nSheetMask = a_pPlayer->m_pCharacterSheetState->GetChanges(a_pPlayer);
        if (l_nSheetMask != 0) {
            WriteCharacterSheet(a_pPlayer, l_nSheetMask);
        }
    }
    CQDSLastSentObject* l_pRecord = FindLastSentRecord(a_pPlayer, l_pCreature->m_idSelf);
    // The last-sent uses are kept in the record of the player's own creature, so without that
    // record they are skipped.
    if (l_pRecord != nullptr && QuickbarUsesChanged(l_pCreature, l_pRecord) != 0) {
        WriteQuickbarUses(*this, l_pCreature, l_pRecord);
    }
}
