/*
 * Keeps the state of a player's open panels (store, character sheet, inventories, containers) and
 * works out what differs from what was last sent. Opening, closing or turning a page clears the
 * matching last-sent list, so old content no longer counts as sent. For the sheet, SetCreature
 * picks the creature, GetChanges reads its current values and CompareWithSent turns the
 * differences from m_pSheetSnapshot into a bit mask, without copying the new values into the
 * snapshot. The helpers in the namespace look ids up through the server application and give null,
 * 0 or the invalid id when it or the object is missing.
 */
#include "serverapp/qdsplayerpanels.h"

#include <algorithm>

#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdslastsent.h"
#include "servermessages/qdsmessage.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsitemrepository.h"
#include "serverworld/qdsplayerpanels_world.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdsstore.h"

namespace qdsplayerpanels {

constexpr uint32_t kEventOpenStore = 22;
constexpr uint32_t kEventStoreClosed = 23;
// Pages are numbered in 8 bits: a repository never shows more than this many.
constexpr uint32_t kMaxPages = 256;

CServerTavApp* App()
{
    return GetServerTavApp();
}

CQDSCreature* CreatureOf(uint32_t a_nId)
{
    return App() != nullptr ? App()->GetCreatureById(a_nId) : nullptr;
}

CQDSMessage* Message()
{
    return App() != nullptr ? App()->GetQDSMessage() : nullptr;
}

// A script event of that type for the object from the caller, queued on the AI master at once.
void QueueScriptEvent(uint32_t a_nEventType, uint32_t a_nCallerId, uint32_t a_nObjectId)
{
    CServerAIMaster* l_pMaster = App() != nullptr ? App()->GetServerAIMaster() : nullptr;
    if (l_pMaster == nullptr) {
        return;
    }
    auto* l_pEvent = new CQDScriptEvent;
    l_pEvent->m_nType = a_nEventType;
    // A result of 0 means the event was not queued, so it still belongs to this function and is
    // deleted here. After any other result it must not be touched again.
    if (l_pMaster->AddEventAfterDelay(0, 0, a_nCallerId, a_nObjectId, QD_AI_EVENT_SCRIPT_EVENT, l_pEvent) == 0) {
        delete l_pEvent;
    }
}

uint32_t GameObjectId(CQDSPlayer* a_pPlayer)
{
    CQDGameObject* l_pObject = a_pPlayer != nullptr ? a_pPlayer->GetGameObject() : nullptr;
    // CompareWithSent relies on the invalid id here: a player without a game object is never taken
    // for someone looking at another creature.
    return l_pObject != nullptr ? l_pObject->m_idSelf : QD_OBJECT_INVALID;
}

// The pages of the repository that an 8-bit page number reaches; 0 when there is none or its
// page size is 0 (no page could be shown).
uint32_t PageCount(const CQDSItemRepository* a_pRepository)
{
    // The zero test also guards the division below.
    if (a_pRepository == nullptr || a_pRepository->m_nPageSize == 0) {
        return 0;
    }
    // A repository 10 wide and 12 high with a page size of 40 gives 120 / 40 = 3 pages, numbered 0
    // to 2. The cap of 256 keeps the last page number at 255, which still fits in the uint8_t page
    // fields.
    return std::min(a_pRepository->m_nWidth * a_pRepository->m_nHeight / a_pRepository->m_nPageSize, kMaxPages);
}

// The pages of a placeable container; none for any other container.
uint32_t ContainerPageCount(uint32_t a_nContainerId)
{
    CQDSPlaceable* l_pPlaceable = App() != nullptr ? App()->GetPlaceableById(a_nContainerId) : nullptr;
    return PageCount(l_pPlaceable != nullptr ? l_pPlaceable->m_pItemRepository.get() : nullptr);
}

// Reaches the record of the player's own inventory panel, not the one behind
// m_pOtherInventoryState. Null when the player or that panel is missing, so callers test it before
// clearing a list.
CQDSLastSentInventory* OwnLastSent(CQDSPlayer* a_pPlayer)
{
    return a_pPlayer != nullptr && a_pPlayer->m_pInventoryState != nullptr
               ? a_pPlayer->m_pInventoryState->m_pLastSentInventory.get()
               : nullptr;
}

// Both arrays must hold at least a_nCount elements. A count of 0 compares nothing and gives false.
template <class T>
bool Differs(const T* a_pNow, const T* a_pSent, int a_nCount)
{
    return !std::equal(a_pNow, a_pNow + a_nCount, a_pSent);
}

bool Contains(const std::vector<uint16_t>& a_list, uint16_t a_nFeat)
{
    return std::find(a_list.begin(), a_list.end(), a_nFeat) != a_list.end();
}

// Order does not matter: sent {3, 7} against now {7, 3} is unchanged, while {3, 9} is a change
// because 9 was not sent. Searching in one direction is enough because the sizes are already known
// to be equal, as long as a list holds no feat twice.
bool FeatsChanged(const CQDSPlayerSheetSnapshot& a_now, const CQDSPlayerSheetSnapshot& a_sent)
{
    // A snapshot taken for another creature counts as changed whatever its feats are.
    if (a_sent.m_oidCreature != a_now.m_oidCreature || a_now.m_lstFeats.size() != a_sent.m_lstFeats.size() ||
        a_now.m_lstBonusFeats.size() != a_sent.m_lstBonusFeats.size()) {
        return true;
    }
    for (uint16_t l_nFeat : a_now.m_lstFeats) {
        if (!Contains(a_sent.m_lstFeats, l_nFeat)) {
            return true;
        }
    }
    for (uint16_t l_nFeat : a_now.m_lstBonusFeats) {
        if (!Contains(a_sent.m_lstBonusFeats, l_nFeat)) {
            return true;
        }
    }
    return false;
}

// Builds the mask for the main page only. Armour class is compared just for a creature other than
// the player's own, and hit points just for a game master looking at a creature that is no player
// character; in other cases those differences are left out of the mask.
uint32_t MainPageChanges(const CQDSPlayerSheetSnapshot& a_now, const CQDSPlayerSheetSnapshot& a_sent, bool a_bOther,
                         bool a_bGameMasterOnNonPlayer)
{
    const int l_nAbilities = CQDSPlayerSheetSnapshot::kAbilities;
    uint32_t l_nMask = 0;
    if (Differs(a_now.m_aAbilities, a_sent.m_aAbilities, l_nAbilities) ||
        Differs(a_now.m_aBaseAbilities, a_sent.m_aBaseAbilities, l_nAbilities) ||
        a_now.m_nArmourDexReduction != a_sent.m_nArmourDexReduction ||
        Differs(a_now.m_aAbilityBonuses, a_sent.m_aAbilityBonuses, l_nAbilities)) {
        l_nMask |= CQDSCharacterSheetState::kChangedAbilities;
    }
    // Each row pairs a current value with the sent one and the bit to set when they differ;
    // int64_t lets fields of different widths share the table. Two rows share kChangedAttackBonus,
    // so a base attack bonus going from 5 to 6 sets that bit even if the unarmed progression stays
    // the same. A new value on this page needs a row here and a reset in Initialise.
    const struct {
        int64_t m_nNow;
        int64_t m_nSent;
        uint32_t m_nBit;
    } l_aValues[] = {
        {a_now.m_nFortitude, a_sent.m_nFortitude, CQDSCharacterSheetState::kChangedFortitude},
        {a_now.m_nWill, a_sent.m_nWill, CQDSCharacterSheetState::kChangedWill},
        {a_now.m_nReflex, a_sent.m_nReflex, CQDSCharacterSheetState::kChangedReflex},
        {a_now.m_nExperience, a_sent.m_nExperience, CQDSCharacterSheetState::kChangedExperience},
        {a_now.m_nBaseAttackBonus, a_sent.m_nBaseAttackBonus, CQDSCharacterSheetState::kChangedAttackBonus},
        {a_now.m_nUnarmedProgression, a_sent.m_nUnarmedProgression, CQDSCharacterSheetState::kChangedAttackBonus},
        {a_now.m_nBaseFortitude, a_sent.m_nBaseFortitude, CQDSCharacterSheetState::kChangedBaseFortitude},
        {a_now.m_nBaseWill, a_sent.m_nBaseWill, CQDSCharacterSheetState::kChangedBaseWill},
        {a_now.m_nBaseReflex, a_sent.m_nBaseReflex, CQDSCharacterSheetState::kChangedBaseReflex},
    };
    for (const auto& r_value : l_aValues) {
        if (r_value.m_nNow != r_value.m_nSent) {
            l_nMask |= r_value.m_nBit;
        }
    }
    // The sent flag is tested first because a default-constructed record could equal the current
    // one, and the first send would then be skipped. The effect icons below need their flag for
    // the same reason: an empty list equals a cleared one.
    if (!a_sent.m_bCombatInformationSent || (a_now.m_combatInformation != a_sent.m_combatInformation) != 0) {
        l_nMask |= CQDSCharacterSheetState::kChangedCombatInformation;
    }
    if (!a_sent.m_bEffectIconsSent || a_now.m_lstEffectIcons != a_sent.m_lstEffectIcons) {
        l_nMask |= CQDSCharacterSheetState::kChangedEffectIcons;
    }
    if (a_bOther && a_now.m_nArmorClass != a_sent.m_nArmorClass) {
        l_nMask |= CQDSCharacterSheetState::kChangedArmorClass;
    }
    if (a_bOther && a_bGameMasterOnNonPlayer &&
        (a_now.m_nMaxHitPoints != a_sent.m_nMaxHitPoints || a_now.m_nCurrentHitPoints != a_sent.m_nCurrentHitPoints)) {
        l_nMask |= CQDSCharacterSheetState::kChangedHitPoints;
    }
    return l_nMask;
}

}  // namespace qdsplayerpanels

// ---- Last sent ----

void CQDSPlayerSheetSnapshot::Initialise()
{
    // Puts the snapshot in the state of nothing sent. Numbers get kUnsent, so a current value
    // other than that marker shows up as a difference, while combat information and effect icons
    // depend on their flags instead.
    m_oidCreature = QD_OBJECT_INVALID;
    m_lstFeats.clear();
    m_lstBonusFeats.clear();
    m_bEffectIconsSent = false;
    m_lstEffectIcons.clear();
    for (int i = 0; i < kAbilities; ++i) {
        m_aAbilities[i] = m_aBaseAbilities[i] = m_aAbilityBonuses[i] = kUnsent;
    }
    m_nArmourDexReduction = m_nFortitude = m_nWill = m_nReflex = kUnsent;
    m_nClassCount = 0;
    for (int64_t& r_nClass : m_aClasses) {
        r_nClass = kUnsent;
    }
    m_nCurrentHitPoints = m_nMaxHitPoints = m_nExperience = m_nUnarmedProgression = m_nBaseAttackBonus = kUnsent;
    m_nBaseFortitude = m_nBaseWill = m_nBaseReflex = m_nArmorClass = kUnsent;
    m_bCombatInformationSent = false;
    m_combatInformation = CQDCombatInformation();
    m_lstSkillRanks.clear();
    m_nChangedSkills = 0;
}

// ---- Store ----

void CQDSStorePanelState::OpenStore(CQDSPlayer* a_pPlayer, uint32_t a_nStoreId, int8_t a_nMarkupAdjust,
                                     int8_t a_nMarkdownAdjust)
{
    using namespace qdsplayerpanels;
    if (a_nStoreId == m_nStoreId) {
        return;
    }
    // Must run before m_nStoreId is replaced: CloseStore uses the old id to find the store being
    // left, and then resets the id, tab and page.
    CloseStore(a_pPlayer, true);
    m_nStoreId = a_nStoreId;
    CQDSStore* l_pStore = App() != nullptr ? App()->GetStoreById(a_nStoreId) : nullptr;
    if (l_pStore == nullptr) {
        return;
    }
    // The first tab that holds an item; the first tab when all are empty.
    m_nTab = 0;
    // With pages 0 and 1 missing or empty and an item in page 2, the loop stops with m_nTab at 2.
    for (int i = 0; i < CQDSStore::kPages; ++i) {
        if (l_pStore->m_aPages[i] != nullptr && l_pStore->m_aPages[i]->GetItemCount() > 0) {
            m_nTab = static_cast<uint8_t>(i);
            break;
        }
    }
    CQDGameObject* l_pGameObject = a_pPlayer != nullptr ? a_pPlayer->GetGameObject() : nullptr;
    // Remembers where the player's object stood when the store opened. Without a server object the
    // previous position stays in place.
    if (CQDSObject* l_pObject = l_pGameObject != nullptr ? l_pGameObject->AsServerObject() : nullptr) {
        std::copy(l_pObject->m_vPosition, l_pObject->m_vPosition + 3, m_vOpenPosition);
    }
    l_pStore->AddCustomer(a_pPlayer, a_nMarkupAdjust, a_nMarkdownAdjust);
    if (CQDSMessage* l_pMessage = Message(); l_pMessage != nullptr && a_pPlayer != nullptr) {
        l_pMessage->SendStoreOpen(static_cast<uint32_t>(a_pPlayer->m_nPlayerId), m_nStoreId, m_nTab);
    }
    QueueScriptEvent(kEventOpenStore, GameObjectId(a_pPlayer), m_nStoreId);
}

void CQDSStorePanelState::CloseStore(CQDSPlayer* a_pPlayer, bool a_bSendMessage)
{
    using namespace qdsplayerpanels;
    // When the id finds no store, the event, the customer removal and the message are skipped, but
    // the last-sent list and the fields below are still reset. That lets OpenStore call this
    // without checking whether a store was open.
    if (CQDSStore* l_pStore = App() != nullptr ? App()->GetStoreById(m_nStoreId) : nullptr) {
        // Queued while m_nStoreId still names the store; the id is wiped at the end.
        QueueScriptEvent(kEventStoreClosed, GameObjectId(a_pPlayer), m_nStoreId);
        l_pStore->RemoveCustomer(a_pPlayer);
        CQDSMessage* l_pMessage = Message();
        if (a_bSendMessage && l_pMessage != nullptr && a_pPlayer != nullptr) {
            l_pMessage->SendStoreClose(static_cast<uint32_t>(a_pPlayer->m_nPlayerId));
        }
    }
    // The next store's tab and page count go out again.
    if (CQDSLastSentInventory* l_pSent = OwnLastSent(a_pPlayer)) {
        l_pSent->ClearStoreList();
    }
    m_nStoreId = QD_OBJECT_INVALID;
    m_nTab = 0;
    m_nTabPage = 0;
}

// ---- Character sheet ----

int32_t CQDSCharacterSheetState::SetCreature(uint32_t a_nCreatureId)
{
    // The old snapshot describes another creature, so it is replaced rather than compared against.
    // If no snapshot exists none is made here, and GetChanges then reports 0.
    if (a_nCreatureId != m_nSheetCreatureId && m_pSheetSnapshot != nullptr) {
        m_pSheetSnapshot = std::make_unique<CQDSPlayerSheetSnapshot>();
    }
    m_nSheetCreatureId = a_nCreatureId;
    return 0;
}

uint32_t CQDSCharacterSheetState::GetChanges(CQDSPlayer* a_pPlayer)
{
    CQDSCreature* l_pCreature = qdsplayerpanels::CreatureOf(m_nSheetCreatureId);
    if (l_pCreature == nullptr || m_nSheetPage == kNoPage || m_pSheetSnapshot == nullptr) {
        return 0;
    }
    // Values are read into a local snapshot, so a failed read leaves the sent one untouched and
    // reports no change.
    CQDSPlayerSheetSnapshot l_now;
    if (!ReadPlayerSheetValues(l_pCreature, l_now)) {
        return 0;
    }
    return CompareWithSent(a_pPlayer, l_now);
}

uint32_t CQDSCharacterSheetState::CompareWithSent(CQDSPlayer* a_pPlayer, const CQDSPlayerSheetSnapshot& a_now)
{
    using namespace qdsplayerpanels;
    CQDSCreature* l_pCreature = CreatureOf(m_nSheetCreatureId);
    // Tested again although GetChanges has done so, because a caller that already holds the
    // current values can enter here directly.
    if (l_pCreature == nullptr || m_nSheetPage == kNoPage || m_pSheetSnapshot == nullptr) {
        return 0;
    }
    CQDSPlayerSheetSnapshot& r_sent = *m_pSheetSnapshot;
    const uint32_t l_oidGameObject = GameObjectId(a_pPlayer);
    // True only when the player has a game object and the sheet shows a different creature.
    const bool l_bOther = l_oidGameObject != QD_OBJECT_INVALID && l_oidGameObject != m_nSheetCreatureId;
    uint32_t l_nMask = 0;
    switch (m_nSheetPage) {
    case kMainPage: {
        // A creature without stats counts as no player character.
        const bool l_bPlayerCharacter = l_pCreature->m_pStats != nullptr && l_pCreature->m_pStats->m_bIsPC != 0;
        const bool l_bGameMasterOnNonPlayer =
            a_pPlayer != nullptr && a_pPlayer->AsDungeonMaster() != nullptr && !l_bPlayerCharacter;
        l_nMask = MainPageChanges(a_now, r_sent, l_bOther, l_bGameMasterOnNonPlayer);
        break;
    }
    case kSkillsPage:
        // Besides giving the mask, this page records which skills differ in the snapshot itself.
        // It is cleared first so that bits from an earlier comparison do not linger.
        r_sent.m_nChangedSkills = 0;
        for (size_t i = 0; i < a_now.m_lstSkillRanks.size(); ++i) {
            if (a_now.m_lstSkillRanks[i] != r_sent.GetSkillRank(i)) {
                // The remainder keeps the shift below 32: skill 5 sets bit 5, and skill 33 sets
                // bit 1.
                r_sent.m_nChangedSkills |= 1u << (i % 32);
            }
        }
        l_nMask = r_sent.m_nChangedSkills != 0 ? kChangedSkills : 0;
        break;
    case kFeatsPage:
        // Feat differences are reported only for a creature other than the player's own.
        l_nMask = FeatsChanged(a_now, r_sent) && l_bOther ? kChangedFeats : 0;
        break;
    default: break;
    }
    // Classes are compared whichever page is open. The clamp keeps a negative or too large class
    // count from driving the comparison outside the kClassEntries range.
    const int32_t l_nClasses = std::clamp(a_now.m_nClassCount, 0, CQDSPlayerSheetSnapshot::kClassEntries);
    if (Differs(a_now.m_aClasses, r_sent.m_aClasses, l_nClasses)) {
        l_nMask |= kChangedClasses;
    }
    return l_nMask;
}

// ---- Inventories and containers ----

CQDSInventoryPanelState::CQDSInventoryPanelState()
    : m_pLastSentInventory(std::make_unique<CQDSLastSentInventory>()),
      m_pContainerPanel(std::make_unique<CQDSContainerPanelState>())
{
}

CQDSInventoryPanelState::~CQDSInventoryPanelState() = default;

void CQDSInventoryPanelState::SetOpen(int32_t a_bOpen)
{
    // Only the step from open to closed clears anything; closing a closed panel or opening it
    // again keeps the records. The container panel is reset too, since it is shown as part of this
    // one.
    if (a_bOpen == 0 && m_bIsOpen != 0) {
        m_pLastSentInventory->ResetEquipment();
        m_pLastSentInventory->ClearInventoryList();
        m_pLastSentInventory->ClearBarterList();
        *m_pContainerPanel = CQDSContainerPanelState();
        m_pLastSentInventory->ClearContainerList();
    }
    m_bIsOpen = a_bOpen;
}

void CQDSInventoryPanelState::SetOwner(uint32_t a_nCreatureId)
{
    using namespace qdsplayerpanels;
    if (a_nCreatureId == m_nOwnerId) {
        return;
    }
    // The old owner has to be found before m_nOwnerId is overwritten, otherwise its viewed flag
    // would stay set.
    if (CQDSCreature* l_pOld = CreatureOf(m_nOwnerId)) {
        l_pOld->m_bInventoryViewed = 0;
    }
    // A viewed creature keeps its carried weight current from now on.
    if (CQDSCreature* l_pNew = CreatureOf(a_nCreatureId)) {
        l_pNew->m_bInventoryViewed = 1;
        l_pNew->UpdateEncumbranceState(1);
    }
    m_nOwnerId = a_nCreatureId;
}

void CQDSInventoryPanelState::SetPage(CQDSPlayer* a_pPlayer, uint8_t a_nPage)
{
    using namespace qdsplayerpanels;
    CQDGameObject* l_pObject = a_pPlayer != nullptr ? a_pPlayer->GetCreature() : nullptr;
    CQDSCreature* l_pCreature = l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
    const uint32_t l_nPages = PageCount(l_pCreature != nullptr ? l_pCreature->m_pItemRepository.get() : nullptr);
    // With 3 pages, 0 to 2 are accepted and 3 is ignored. No creature or no repository means 0
    // pages, so the page cannot change. Asking for the current page keeps the last-sent list.
    if (a_nPage < l_nPages && a_nPage != m_nInventoryPage) {
        m_pLastSentInventory->ClearInventoryList();
        m_nInventoryPage = a_nPage;
    }
}

int32_t CQDSContainerPanelState::SetContainer(CQDSPlayer* a_pPlayer, uint32_t a_nContainerId, int32_t a_bOpenedPanel)
{
    // The panel does not know which inventory holds it, so the holder is found by the old
    // container id. That search must come before m_nContainerId is overwritten below.
    if (a_nContainerId != m_nContainerId && a_pPlayer != nullptr) {
        for (CQDSInventoryPanelState* l_pPanel :
             {a_pPlayer->m_pInventoryState.get(), a_pPlayer->m_pOtherInventoryState.get()}) {
            if (l_pPanel != nullptr && l_pPanel->m_pContainerPanel->m_nContainerId == m_nContainerId) {
                l_pPanel->m_pLastSentInventory->ClearContainerList();
                break;
            }
        }
    }
    m_nContainerId = a_nContainerId;
    m_bOpenedPanel = a_bOpenedPanel;
    m_nContainerPage = 0;
    return a_bOpenedPanel;
}

void CQDSContainerPanelState::NextPage(CQDSPlayer* a_pPlayer)
{
    using namespace qdsplayerpanels;
    const uint32_t l_nPages = ContainerPageCount(m_nContainerId);
    if (l_nPages == 0) {
        return;
    }
    if (CQDSLastSentInventory* l_pSent = OwnLastSent(a_pPlayer)) {
        l_pSent->ClearContainerList();
    }
    // Wraps to the start: with 3 pages, 0 goes to 1 and 2 goes to 0. The sum is computed wider
    // than 8 bits, so page 255 gives 256 and wraps through the test rather than by overflow.
    m_nContainerPage = m_nContainerPage + 1u >= l_nPages ? 0 : static_cast<uint8_t>(m_nContainerPage + 1);
}

void CQDSContainerPanelState::PreviousPage(CQDSPlayer* a_pPlayer)
{
    using namespace qdsplayerpanels;
    const uint32_t l_nPages = ContainerPageCount(m_nContainerId);
    if (l_nPages == 0) {
        return;
    }
    if (CQDSLastSentInventory* l_pSent = OwnLastSent(a_pPlayer)) {
        l_pSent->ClearContainerList();
    }
    // Page 0 wraps to the last page: with 3 pages it starts from 3 and lands on 2. The minimum
    // handles a container that has shrunk since, so page 5 of 3 also lands on 2. A count of 256
    // gives 255, which still fits.
    const uint32_t l_nFrom = m_nContainerPage != 0 ? std::min<uint32_t>(m_nContainerPage, l_nPages) : l_nPages;
    m_nContainerPage = static_cast<uint8_t>(l_nFrom - 1);
}
