// The player interface state a character carries: the 36 quick-bar buttons with their place in
// the creature's file ("QBList", one element of struct id 0 per button, "QBObjectType" first and
// the type's fields after it) and the explored-map bitmaps, one bit per tile (bit index x + y *
// area width; byte index / 8, bit index % 8).
#include <memory>

#include "gamerules/qdgameobject.h"
#include "qdscreatureinternal.h"
#include "serverapp/qdsplayer.h"
#include "servercreature/qdscreature.h"
#include "serverworld/qdsequippeditems.h"
#include "serverstats/qdscreaturestats.h"
#include "tavbase/resgff.h"

namespace qdscreature_quickbar {

constexpr uint8_t kEmpty = 0;
constexpr uint8_t kItem = 1;
constexpr uint8_t kSpell = 2;
// Older form of an item button, without bag coordinates. ReadQuickBar turns it into kItem, and
// SaveQuickBar writes it as kItem if one is still around.
constexpr uint8_t kOldItem = 9;
// Older button whose parameter ConvertOldQuickBarButton maps to kind 3 or 4. A parameter missing
// from its table leaves the button at kind 10, which is why IsParameterOnly accepts 10 too.
constexpr uint8_t kOldSkill = 10;
constexpr uint8_t kCommand = 18;
constexpr uint8_t kAssociate = 39;
constexpr uint8_t kParameterAndDomain = 44;
// Marks a missing cell coordinate, and also a missing property or sub-property index. It is the
// default when such a field is absent from the file.
constexpr uint8_t kNoCell = 255;

// Kinds that store nothing but QBINTParam1 besides their type. ReadQuickBar and SaveQuickBar both
// branch on this test, so a kind added here is read and written alike.
bool IsParameterOnly(uint8_t a_nType)
{
    return a_nType == 3 || a_nType == 4 || a_nType == 8 || a_nType == 10 || a_nType == 27 || a_nType == 28 ||
           (a_nType >= 31 && a_nType <= 34) || a_nType == 37 || a_nType == 42 || a_nType == 43 ||
           (a_nType >= 45 && a_nType <= 48);
}

// Kinds 11 to 17 carry a resource name and a tool tip. Kinds 29 and 30 also have a resource name
// but no tip, so the reader and writer handle them separately.
bool IsResRefButton(uint8_t a_nType)
{
    return a_nType >= 11 && a_nType <= 17;
}

}  // namespace qdscreature_quickbar

using namespace qdscreature_quickbar;

// ---- Buttons ----

void CQDSCreature::CreateQuickBar()
{
    // An existing bar is kept with its contents, so this can be called at any time. A caller that
    // wants an empty bar must call ClearQuickBar as well, as ReadQuickBar does.
    if (m_pQuickBar == nullptr) {
        m_pQuickBar = std::make_unique<CQDSQuickBarButton[]>(kQuickBarButtons);
    }
}

void CQDSCreature::ClearQuickBar()
{
    if (m_pQuickBar == nullptr) {
        return;
    }
    // Resets the buttons in place, so pointers handed out by GetQuickBarButton stay valid. The
    // player is not told.
    for (int i = 0; i < kQuickBarButtons; ++i) {
        m_pQuickBar[i] = CQDSQuickBarButton();
    }
}

// The common gate for the setters below: without a bar, or with an index of 36 or more, it returns
// null and the setter does nothing. The pointer refers into the creature's own array and must not
// be deleted.
CQDSQuickBarButton* CQDSCreature::GetQuickBarButton(uint8_t a_nIndex)
{
    return m_pQuickBar != nullptr && a_nIndex < kQuickBarButtons ? &m_pQuickBar[a_nIndex] : nullptr;
}

// Writes just the fields an item button uses; values left from an earlier kind stay in the others
// but are not saved, because SaveQuickBar picks fields by kind. The property index is packed: the
// low byte is the property and bits 16 to 23 the sub-property.
void CQDSCreature::SetQuickBarItem(uint8_t a_nIndex, uint32_t a_oidItem, int32_t a_nPropertyIndex,
                                   uint32_t a_oidSecondaryItem)
{
    if (CQDSQuickBarButton* l_pButton = GetQuickBarButton(a_nIndex)) {
        l_pButton->m_nType = kItem;
        l_pButton->m_oidItem = a_oidItem;
        l_pButton->m_nParameter = a_nPropertyIndex;
        l_pButton->m_oidSecondaryItem = a_oidSecondaryItem;
    }
}

// The spell number goes into the shared m_nParameter field, which is where RemoveSpellFromQuickBar
// looks for it.
void CQDSCreature::SetQuickBarSpell(uint8_t a_nIndex, uint8_t a_nClass, int32_t a_nSpell, uint8_t a_nMetaType,
                                    uint8_t a_nDomainLevel)
{
    if (CQDSQuickBarButton* l_pButton = GetQuickBarButton(a_nIndex)) {
        l_pButton->m_nType = kSpell;
        l_pButton->m_nClass = a_nClass;
        l_pButton->m_nParameter = a_nSpell;
        l_pButton->m_nMetaType = a_nMetaType;
        l_pButton->m_nDomainLevel = a_nDomainLevel;
    }
}

void CQDSCreature::SetQuickBarType44(uint8_t a_nIndex, int32_t a_nParameter, uint8_t a_nDomainLevel)
{
    if (CQDSQuickBarButton* l_pButton = GetQuickBarButton(a_nIndex)) {
        l_pButton->m_nType = kParameterAndDomain;
        l_pButton->m_nParameter = a_nParameter;
        l_pButton->m_nDomainLevel = a_nDomainLevel;
    }
}

void CQDSCreature::SetQuickBarAssociate(uint8_t a_nIndex, int32_t a_nParameter, uint16_t a_nAssociateType,
                                        uint32_t a_oidAssociate)
{
    if (CQDSQuickBarButton* l_pButton = GetQuickBarButton(a_nIndex)) {
        l_pButton->m_nType = kAssociate;
        l_pButton->m_nParameter = a_nParameter;
        l_pButton->m_nAssociateType = a_nAssociateType;
        l_pButton->m_oidAssociate = a_oidAssociate;
    }
}

void CQDSCreature::SetQuickBarResRefButton(uint8_t a_nIndex, uint8_t a_nType, const CResRef& a_cResRef,
                                           const CTavString& a_sTip)
{
    CQDSQuickBarButton* l_pButton = GetQuickBarButton(a_nIndex);
    // Kinds outside 11 to 17 are refused and the button keeps its old content.
    // SetQuickBarTypeAndResRef accepts any kind, which is the way to set 29 and 30.
    if (l_pButton != nullptr && IsResRefButton(a_nType)) {
        l_pButton->m_nType = a_nType;
        l_pButton->m_cResRef = a_cResRef;
        l_pButton->m_sToolTip = a_sTip;
    }
}

void CQDSCreature::SetQuickBarCommand(uint8_t a_nIndex, const CTavString& a_sLabel, const CTavString& a_sCommandLine)
{
    if (CQDSQuickBarButton* l_pButton = GetQuickBarButton(a_nIndex)) {
        l_pButton->m_nType = kCommand;
        l_pButton->m_sCommandLabel = a_sLabel;
        l_pButton->m_sCommandLine = a_sCommandLine;
    }
}

void CQDSCreature::SetQuickBarTypeAndResRef(uint8_t a_nIndex, uint8_t a_nType, const CResRef& a_cResRef)
{
    if (CQDSQuickBarButton* l_pButton = GetQuickBarButton(a_nIndex)) {
        l_pButton->m_nType = a_nType;
        l_pButton->m_cResRef = a_cResRef;
    }
}

// Changes the kind alone, so parameter, ids and strings from before are now read under the new
// kind. This suits kinds that carry no data, or callers that fill in the rest themselves.
void CQDSCreature::SetQuickBarType(uint8_t a_nIndex, uint8_t a_nType)
{
    if (CQDSQuickBarButton* l_pButton = GetQuickBarButton(a_nIndex)) {
        l_pButton->m_nType = a_nType;
    }
}

void CQDSCreature::SetQuickBarTypeAndParam(uint8_t a_nIndex, uint8_t a_nType, int32_t a_nParameter)
{
    if (CQDSQuickBarButton* l_pButton = GetQuickBarButton(a_nIndex)) {
        l_pButton->m_nType = a_nType;
        l_pButton->m_nParameter = a_nParameter;
    }
}

// Empties each item button that uses the item, whether as its main or its secondary item, and
// tells the player about each one.
void CQDSCreature::RemoveItemFromQuickBar(uint32_t a_oidItem)
{
    // The invalid id must be turned away: it is also the mark for "no secondary item", so it would
    // match item buttons that have none and empty them.
    if (m_pQuickBar == nullptr || a_oidItem == QD_OBJECT_INVALID) {
        return;
    }
    CServerTavApp* l_pApp = qdscreature_internal::App();
    // Null when no player controls this creature. The buttons are still cleared and just the
    // messages are skipped.
    CQDSPlayer* l_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerByObjectId(m_idSelf) : nullptr;
    for (uint8_t i = 0; i < kQuickBarButtons; ++i) {
        CQDSQuickBarButton& r_button = m_pQuickBar[i];
        if (r_button.m_nType != kItem ||
            (r_button.m_oidItem != a_oidItem && r_button.m_oidSecondaryItem != a_oidItem)) {
            continue;
        }
        // Changing the kind is enough to retire the button. The item ids remain in it, but the
        // kind test above keeps them from matching again.
        r_button.m_nType = kEmpty;
        r_button.m_nParameter = 0;
        if (l_pPlayer != nullptr) {
            if (CQDSMessage* l_pMessage = qdscreature_internal::Message()) {
                l_pMessage->SendQuickbar(l_pPlayer, i, 0);
            }
        }
    }
}

// Matches on the spell number alone, so buttons for the same spell under different classes, meta
// types or domain levels are all emptied.
void CQDSCreature::RemoveSpellFromQuickBar(int32_t a_nSpell)
{
    if (m_pQuickBar == nullptr) {
        return;
    }
    CServerTavApp* l_pApp = qdscreature_internal::App();
    CQDSPlayer* l_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerByObjectId(m_idSelf) : nullptr;
    for (uint8_t i = 0; i < kQuickBarButtons; ++i) {
        CQDSQuickBarButton& r_button = m_pQuickBar[i];
        if (r_button.m_nType != kSpell || r_button.m_nParameter != a_nSpell) {
            continue;
        }
        // The full reset comes first and the three ids are then set to 0; the other way round, the
        // reset would overwrite them with the defaults.
        r_button = CQDSQuickBarButton();
        r_button.m_oidItem = 0;
        r_button.m_oidSecondaryItem = 0;
        r_button.m_oidAssociate = 0;
        if (l_pPlayer != nullptr) {
            if (CQDSMessage* l_pMessage = qdscreature_internal::Message()) {
                l_pMessage->SendQuickbar(l_pPlayer, i, 0);
            }
        }
    }
}

// Rewrites an old button in place. For example, kind 10 with parameter 6 becomes kind 4 with
// parameter 204, and parameter 2 becomes kind 3 with parameter 10. A parameter not in the table,
// such as 5, leaves the button unchanged.
void CQDSCreature::ConvertOldQuickBarButton(CQDSQuickBarButton& a_button)
{
    if (a_button.m_nType != kOldSkill) {
        return;
    }
    struct Conversion {
        int32_t m_nFrom;
        uint8_t m_nType;
        int32_t m_nTo;
    };
    // Each row is the old parameter, the new kind and the new parameter.
    static constexpr Conversion kConversions[] = {{2, 3, 10},  {3, 4, 28},   {4, 4, 19},   {6, 4, 204}, {7, 4, 30},
                                                  {8, 4, 389}, {9, 4, 390}, {11, 4, 425}, {12, 4, 947}};
    for (const Conversion& l_conversion : kConversions) {
        if (a_button.m_nParameter == l_conversion.m_nFrom) {
            a_button.m_nType = l_conversion.m_nType;
            a_button.m_nParameter = l_conversion.m_nTo;
            return;
        }
    }
}

// Copies the whole bar of the player's current creature onto this one. If there is no usable
// source, this creature's bar is left as it was, and none is created.
void CQDSCreature::CopyQuickBar(CQDSPlayer* a_pPlayer)
{
    CQDGameObject* l_pObject = a_pPlayer != nullptr ? a_pPlayer->GetCreature() : nullptr;
    CQDSCreature* l_pSource = l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
    // When the player is acting through an associate of type 7 or 8, the bar is taken from that
    // associate's master instead.
    if (l_pSource != nullptr && (l_pSource->m_nAssociateType == 7 || l_pSource->m_nAssociateType == 8)) {
        l_pSource = qdscreature_internal::CreatureById(l_pSource->m_oidMaster);
    }
    // Besides missing sources this catches the creature itself, which can be the source once the
    // master has been followed.
    if (l_pSource == nullptr || l_pSource == this || l_pSource->m_pQuickBar == nullptr) {
        return;
    }
    CreateQuickBar();
    for (int i = 0; i < kQuickBarButtons; ++i) {
        m_pQuickBar[i] = l_pSource->m_pQuickBar[i];
    }
}

// ---- The quick bar in the creature's file ----

uint32_t CQDSCreature::FindQuickBarItem(uint32_t a_nSlot, uint8_t a_nX, uint8_t a_nY, uint8_t a_nContX,
                                        uint8_t a_nContY)
{
    // A real slot wins over any coordinates. 0xffffffff means the item is not equipped, and is
    // also the default when the field is missing.
    if (a_nSlot != 0xffffffffu) {
        return m_pEquippedItems->GetItemIdInSlot(a_nSlot);
    }
    // Both bag coordinates must be set for the item to be looked up inside a bag. With bag cell
    // (4, 0) and item cell (2, 1), the bag is whatever now lies at (4, 0) of the inventory, and
    // (2, 1) is a cell within it.
    if (a_nContX != kNoCell && a_nContY != kNoCell) {
        const uint32_t l_oidBag = m_pItemRepository->GetItemIdAtCell(a_nContX, a_nContY);
        CQDBaseItem* l_pBase = qdscreature_internal::BaseItemOf(l_oidBag);
        CQDSItemRepository* l_pContents = qdscreature_internal::ItemContents(l_oidBag);
        // The object at the bag's cell must really be a container with contents. An empty cell or
        // an ordinary item there yields the invalid id instead of a search in the wrong place.
        if (l_pBase == nullptr || l_pBase->m_bContainer == 0 || l_pContents == nullptr) {
            return QD_OBJECT_INVALID;
        }
        return l_pContents->GetItemIdAtCell(a_nX, a_nY);
    }
    return m_pItemRepository->GetItemIdAtCell(a_nX, a_nY);
}

// Item buttons are stored by place, not by id, and the places are resolved to ids right here. The
// equipment and inventory must therefore be loaded before this runs, or the buttons will not find
// their items.
void CQDSCreature::ReadQuickBar(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    CResGFFListRef l_list;
    if (!a_pGFF->GetList(&l_list, a_pStruct, "QBList")) {
        // A missing list is not an error. Player characters get the default bar, while other
        // creatures keep whatever they have.
        if (m_pStats != nullptr && m_pStats->m_bIsPC != 0) {
            BuildDefaultQuickBar();
        }
        return;
    }
    CreateQuickBar();
    // CreateQuickBar keeps an existing bar, so old buttons must be wiped. Otherwise they would
    // survive at positions the list does not fill.
    ClearQuickBar();
    const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
    // An element's position in the list is its button number. Elements past the 36th are ignored,
    // and a short list leaves the remaining buttons empty.
    for (uint32_t i = 0; i < l_nCount && i < kQuickBarButtons; ++i) {
        CResGFFStructRef l_element;
        if (!a_pGFF->GetListElement(&l_element, &l_list, i)) {
            continue;
        }
        CQDSQuickBarButton& r_button = m_pQuickBar[i];
        int32_t l_bOk = 0;
        const uint8_t l_nType = a_pGFF->ReadFieldBYTE(&l_element, "QBObjectType", &l_bOk, 0);
        // Stored before the branches, so a kind that none of them handles keeps its type and
        // nothing else.
        r_button.m_nType = l_nType;
        if (l_nType == kItem || l_nType == kOldItem) {
            const uint32_t l_nSlot = a_pGFF->ReadFieldDWORD(&l_element, "QBItemInvSlot", &l_bOk, 0xffffffffu);
            const uint8_t l_nX = a_pGFF->ReadFieldBYTE(&l_element, "QBItemReposX", &l_bOk, kNoCell);
            const uint8_t l_nY = a_pGFF->ReadFieldBYTE(&l_element, "QBItemReposY", &l_bOk, kNoCell);
            uint8_t l_nContX = kNoCell;
            uint8_t l_nContY = kNoCell;
            // The old item form has no bag fields. Its bag cell stays at 255, which sends the
            // lookup to the main inventory.
            if (l_nType == kItem) {
                l_nContX = a_pGFF->ReadFieldBYTE(&l_element, "QBContReposX", &l_bOk, kNoCell);
                l_nContY = a_pGFF->ReadFieldBYTE(&l_element, "QBContReposY", &l_bOk, kNoCell);
            }
            const uint8_t l_nProperty = a_pGFF->ReadFieldBYTE(&l_element, "QBCastPropIndex", &l_bOk, kNoCell);
            const uint8_t l_nSubProperty = a_pGFF->ReadFieldBYTE(&l_element, "QBCastSubPropIdx", &l_bOk, kNoCell);
            r_button.m_nType = kItem;
            // Packs both indexes into one number: property 3 with sub-property 2 gives 3 + 2 *
            // 65536 = 131075. When both fields are missing, each is 255 and the result is
            // 16711935.
            r_button.m_nParameter = static_cast<int32_t>(l_nProperty + l_nSubProperty * 65536u);
            r_button.m_oidItem = FindQuickBarItem(l_nSlot, l_nX, l_nY, l_nContX, l_nContY);
            // An item with no uses left stays on the bar but loses its chosen property, falling
            // back to the same 16711935 as missing fields. Items that were not found skip the
            // check.
            if (r_button.m_oidItem != QD_OBJECT_INVALID &&
                qdscreature_internal::ItemUsesLeft(r_button.m_oidItem, r_button.m_nParameter) <= 0) {
                r_button.m_nParameter = kNoCell + kNoCell * 65536;
            }
            const uint32_t l_nSecondSlot = a_pGFF->ReadFieldDWORD(&l_element, "QBSecItemInvSlot", &l_bOk, 0xffffffffu);
            const uint8_t l_nSecondX = a_pGFF->ReadFieldBYTE(&l_element, "QBSecItemReposX", &l_bOk, kNoCell);
            const uint8_t l_nSecondY = a_pGFF->ReadFieldBYTE(&l_element, "QBSecItemReposY", &l_bOk, kNoCell);
            // The secondary item has no bag fields in the file, so it is sought in an equipment
            // slot or the main inventory only.
            r_button.m_oidSecondaryItem = FindQuickBarItem(l_nSecondSlot, l_nSecondX, l_nSecondY, kNoCell, kNoCell);
        } else if (l_nType == kSpell) {
            r_button.m_nParameter = a_pGFF->ReadFieldINT(&l_element, "QBINTParam1", &l_bOk, 0);
            r_button.m_nClass = a_pGFF->ReadFieldBYTE(&l_element, "QBMultiClass", &l_bOk, 0);
            r_button.m_nMetaType = a_pGFF->ReadFieldBYTE(&l_element, "QBMetaType", &l_bOk, 0);
            r_button.m_nDomainLevel = a_pGFF->ReadFieldBYTE(&l_element, "QBDomainLevel", &l_bOk, 0);
        } else if (IsResRefButton(l_nType)) {
            r_button.m_cResRef = a_pGFF->ReadFieldCResRef(&l_element, "QBResRef", &l_bOk);
            r_button.m_sToolTip = a_pGFF->ReadFieldCTavString(&l_element, "QBToolTip", &l_bOk);
        } else if (l_nType == kCommand) {
            r_button.m_sCommandLabel = a_pGFF->ReadFieldCTavString(&l_element, "QBCommandLabel", &l_bOk);
            r_button.m_sCommandLine = a_pGFF->ReadFieldCTavString(&l_element, "QBCommandLine", &l_bOk);
        } else if (l_nType == 29 || l_nType == 30) {
            r_button.m_cResRef = a_pGFF->ReadFieldCResRef(&l_element, "QBResRef", &l_bOk);
        } else if (l_nType == kAssociate) {
            r_button.m_nParameter = a_pGFF->ReadFieldINT(&l_element, "QBINTParam1", &l_bOk, 0);
            r_button.m_nAssociateType = a_pGFF->ReadFieldWORD(&l_element, "QBAssociateType", &l_bOk, 0);
            // Unlike items, the associate is stored by object id and taken back unchanged.
            r_button.m_oidAssociate = a_pGFF->ReadFieldDWORD(&l_element, "QBAssociate", &l_bOk, QD_OBJECT_INVALID);
        } else if (l_nType == kParameterAndDomain) {
            r_button.m_nParameter = a_pGFF->ReadFieldINT(&l_element, "QBINTParam1", &l_bOk, 0);
            r_button.m_nDomainLevel = a_pGFF->ReadFieldBYTE(&l_element, "QBDomainLevel", &l_bOk, 0);
        } else if (IsParameterOnly(l_nType)) {
            r_button.m_nParameter = a_pGFF->ReadFieldINT(&l_element, "QBINTParam1", &l_bOk, 0);
            // Kind 4 parameters from 1000 to 1003 are moved to 65000 to 65003. The new values lie
            // outside the tested range, so saving and loading again does not shift them twice.
            if (l_nType == 4 && r_button.m_nParameter >= 1000 && r_button.m_nParameter <= 1003) {
                r_button.m_nParameter += 64000;
            } else if (l_nType == kOldSkill) {
                // Must follow the read of QBINTParam1, because the conversion looks up that
                // parameter.
                ConvertOldQuickBarButton(r_button);
            }
        } else if (l_nType == 5 || l_nType == 26 || l_nType >= 49) {
            // The type was already stored above, so these kinds need a full reset to leave an
            // empty button.
            r_button = CQDSQuickBarButton();
        }
        // Any other kind (a game master's tools among them) is kept as its kind alone.
    }
}

// Writes where an item is now, in the form FindQuickBarItem resolves on loading. An item that is
// neither equipped nor found in the inventory gets slot 0xffffffff and cells of 255. The last
// argument picks the field names of the secondary item.
void CQDSCreature::SaveQuickBarItemPlace(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, uint32_t a_oidItem,
                                         bool a_bSecond)
{
    const uint32_t l_nSlot = m_pEquippedItems->GetSlotFromItemId(a_oidItem);
    uint8_t l_nX = kNoCell;
    uint8_t l_nY = kNoCell;
    uint8_t l_nContX = kNoCell;
    uint8_t l_nContY = kNoCell;
    bool l_bInNonContainer = false;
    CQDSItem* l_pItem = GetServerItem(a_oidItem);
    // A slot of 0 means the item is not equipped, so its cell is needed. An equipped item keeps
    // 255 for every coordinate, since the reader uses the slot alone.
    if (l_nSlot == 0 && l_pItem != nullptr) {
        if (m_pItemRepository->ContainsItemId(a_oidItem) != 0) {
            l_nX = l_pItem->m_nRepositoryPosX;
            l_nY = l_pItem->m_nRepositoryPosY;
        } else {
            // Inside a bag of the inventory: the bag's cell goes with it.
            for (int32_t i = 0; i < m_pItemRepository->GetItemCount(); ++i) {
                CQDSItem* l_pBag = m_pItemRepository->GetItemAtPos(i);
                CQDSItemRepository* l_pContents = l_pBag != nullptr ? l_pBag->m_pItemRepository.get() : nullptr;
                // The first bag that holds the item ends the search. The item's position is then
                // relative to that bag, which is why the bag's own cell is recorded beside it.
                if (l_pContents != nullptr && l_pContents->ContainsItemId(a_oidItem) != 0) {
                    l_nX = l_pItem->m_nRepositoryPosX;
                    l_nY = l_pItem->m_nRepositoryPosY;
                    l_bInNonContainer = !l_pBag->IsContainer();
                    l_nContX = l_pBag->m_nRepositoryPosX;
                    l_nContY = l_pBag->m_nRepositoryPosY;
                    break;
                }
            }
        }
    }
    // The file marks "not equipped" with 0xffffffff, while the equipment lookup returns 0 for it.
    // Writing the 0 unchanged would make the reader take it for a slot.
    const uint32_t l_nSavedSlot = l_nSlot == 0 ? 0xffffffffu : l_nSlot;
    a_pGFF->WriteFieldDWORD(a_pStruct, l_nSavedSlot, a_bSecond ? "QBSecItemInvSlot" : "QBItemInvSlot");
    a_pGFF->WriteFieldBYTE(a_pStruct, l_nX, a_bSecond ? "QBSecItemReposX" : "QBItemReposX");
    a_pGFF->WriteFieldBYTE(a_pStruct, l_nY, a_bSecond ? "QBSecItemReposY" : "QBItemReposY");
    // Bag fields are written for the main item only, matching what ReadQuickBar looks for. They
    // are written as 255 when the item lies directly in the inventory.
    if (!a_bSecond && !l_bInNonContainer) {
        a_pGFF->WriteFieldBYTE(a_pStruct, l_nContX, "QBContReposX");
        a_pGFF->WriteFieldBYTE(a_pStruct, l_nContY, "QBContReposY");
    }
}

void CQDSCreature::SaveQuickBar(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    CResGFFListRef l_list;
    // The bar is tested before the list is added, so a creature without a bar writes no "QBList"
    // at all. On loading, that absence gives a player character the default bar, whereas a list of
    // empty buttons gives an empty one.
    if (m_pQuickBar == nullptr || !a_pGFF->AddList(&l_list, a_pStruct, "QBList")) {
        return;
    }
    // Empty buttons are written too, because the reader takes the button number from the position
    // in the list.
    for (int i = 0; i < kQuickBarButtons; ++i) {
        const CQDSQuickBarButton& l_button = m_pQuickBar[i];
        CResGFFStructRef l_element;
        if (!a_pGFF->AddListElement(&l_element, &l_list, 0)) {
            continue;
        }
        const uint8_t l_nType = l_button.m_nType == kOldItem ? kItem : l_button.m_nType;
        a_pGFF->WriteFieldBYTE(&l_element, l_nType, "QBObjectType");
        if (l_nType == kItem) {
            SaveQuickBarItemPlace(a_pGFF, &l_element, l_button.m_oidItem, false);
            // Undoes the packing of the two indexes: 131075 gives 3 in the low byte and 2 in bits
            // 16 to 23.
            a_pGFF->WriteFieldBYTE(&l_element, static_cast<uint8_t>(l_button.m_nParameter & 0xff), "QBCastPropIndex");
            a_pGFF->WriteFieldBYTE(&l_element, static_cast<uint8_t>((l_button.m_nParameter >> 16) & 0xff),
                                   "QBCastSubPropIdx");
            // Tests the button's own kind, since l_nType has already been changed to kItem. The
            // old form has no secondary item, so the "nowhere" values are written for it.
            if (l_button.m_nType == kOldItem) {
                a_pGFF->WriteFieldDWORD(&l_element, 0xffffffffu, "QBSecItemInvSlot");
                a_pGFF->WriteFieldBYTE(&l_element, kNoCell, "QBSecItemReposX");
                a_pGFF->WriteFieldBYTE(&l_element, kNoCell, "QBSecItemReposY");
            } else if (l_button.m_oidSecondaryItem != QD_OBJECT_INVALID) {
                SaveQuickBarItemPlace(a_pGFF, &l_element, l_button.m_oidSecondaryItem, true);
            }
        } else if (l_nType == kSpell) {
            a_pGFF->WriteFieldINT(&l_element, l_button.m_nParameter, "QBINTParam1");
            a_pGFF->WriteFieldBYTE(&l_element, l_button.m_nClass, "QBMultiClass");
            a_pGFF->WriteFieldBYTE(&l_element, l_button.m_nMetaType, "QBMetaType");
            a_pGFF->WriteFieldBYTE(&l_element, l_button.m_nDomainLevel, "QBDomainLevel");
        } else if (IsResRefButton(l_nType)) {
            a_pGFF->WriteFieldCResRef(&l_element, l_button.m_cResRef, "QBResRef");
            a_pGFF->WriteFieldCTavString(&l_element, l_button.m_sToolTip, "QBToolTip");
        } else if (l_nType == kCommand) {
            a_pGFF->WriteFieldCTavString(&l_element, l_button.m_sCommandLabel, "QBCommandLabel");
            a_pGFF->WriteFieldCTavString(&l_element, l_button.m_sCommandLine, "QBCommandLine");
        } else if (l_nType == 29 || l_nType == 30) {
            a_pGFF->WriteFieldCResRef(&l_element, l_button.m_cResRef, "QBResRef");
        } else if (l_nType == kAssociate) {
            a_pGFF->WriteFieldINT(&l_element, l_button.m_nParameter, "QBINTParam1");
            a_pGFF->WriteFieldWORD(&l_element, l_button.m_nAssociateType, "QBAssociateType");
            a_pGFF->WriteFieldDWORD(&l_element, l_button.m_oidAssociate, "QBAssociate");
        } else if (l_nType == kParameterAndDomain) {
            a_pGFF->WriteFieldINT(&l_element, l_button.m_nParameter, "QBINTParam1");
            a_pGFF->WriteFieldBYTE(&l_element, l_button.m_nDomainLevel, "QBDomainLevel");
        } else if (IsParameterOnly(l_nType)) {
            // Kinds that reach none of these branches are saved with their type alone, which is
            // also all the reader keeps of them.
            a_pGFF->WriteFieldINT(&l_element, l_button.m_nParameter, "QBINTParam1");
        }
    }
}

// ---- Explored map ----

uint8_t* CQDSCreature::FindExploredBlock(uint32_t a_oidArea)
{
    // The area ids and the bitmaps are parallel lists, so the index of an area is the index of its
    // block. The size test keeps an id without a block from reading past the end.
    for (int32_t i = m_aExploredAreas.num - 1; i >= 0; --i) {
        if (m_aExploredAreas[i] == a_oidArea && static_cast<size_t>(i) < m_lstExploredBlocks.size()) {
            // The creature keeps ownership; the caller gets a plain pointer to the bitmap and may
            // write bits through it, but must not free it.
            return m_lstExploredBlocks[static_cast<size_t>(i)].get();
        }
    }
    return nullptr;
}

void CQDSCreature::PrepareExploredMaps(const uint32_t* a_pAreaIds, int32_t a_nAreas)
{
    // Prepares the lists once. If any area is already known the call does nothing, so explored
    // tiles are not lost, but new area ids are not added either.
    if (m_aExploredAreas.num > 0 || a_pAreaIds == nullptr) {
        return;
    }
    for (int32_t i = 0; i < a_nAreas; ++i) {
        m_aExploredAreas.Add(a_pAreaIds[i]);
        // make_unique zeroes the array, so every tile starts unexplored. A block has the same size
        // for any area and holds 8 * kExploredBlock tiles. Each id and its block must be added
        // together to keep the two lists in step.
        m_lstExploredBlocks.push_back(std::make_unique<uint8_t[]>(kExploredBlock));
    }
}
