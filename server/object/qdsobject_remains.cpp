// What an object leaves behind when it dies, and who it remembers as its last hostile actor.
#include <memory>

#include "gamerules/qdgameobjectarray.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "serverworld/qdsareaofeffectobject.h"
#include "serverobject/qdseventrecords.h"
#include "serverobject/qdsobject.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "serverworld/qdsplaceable.h"
#include "tavbase/tavlocstring.h"

namespace qdsobject_remains {

// Builds the bag that a creature or placeable leaves behind, and works out which creature counts
// as an object's last hostile actor. CreateBodyBag looks for loot first, then builds the bag,
// moves the items into it and queues a delayed event that brings it into the area. The bag's
// ownership changes hands on the way, so the order of those steps matters. SetLastHostileActor is
// independent of this: it traces the attacker to a creature and then stores it, clears the field
// or leaves the old value standing.
constexpr int kEquipmentSlots = 14;
constexpr uint32_t kBagNameStringRef = 40108;
constexpr int32_t kBagHitPoints = 12;
constexpr uint32_t kBagDelayMilliseconds = 1000;

CServerAIMaster* AIMaster()
{
    CServerTavApp* l_pApp = g_pAppManager != nullptr ? g_pAppManager->GetServerApp() : nullptr;
    return l_pApp != nullptr ? l_pApp->GetServerAIMaster() : nullptr;
}

// Gives null when the server application is absent, the id leads nowhere or the game object is no
// server object, so callers need a single test.
CQDSObject* ServerObject(uint32_t a_oid)
{
    CServerTavApp* l_pApp = g_pAppManager != nullptr ? g_pAppManager->GetServerApp() : nullptr;
    CQDGameObject* l_pObject = l_pApp != nullptr ? l_pApp->GetGameObject(a_oid) : nullptr;
    return l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
}

bool Droppable(const CQDSItem* a_pItem)
{
    return a_pItem != nullptr && a_pItem->m_bDropable != 0;
}

// Gold, or one droppable item worn or carried: an undroppable-only corpse leaves nothing.
bool CreatureHasLoot(CQDSCreature* a_pCreature)
{
    if (a_pCreature->m_nGold > 0) {
        return true;
    }
    if (a_pCreature->m_pEquippedItems != nullptr) {
        for (int i = 0; i < kEquipmentSlots; ++i) {
            // Slots are asked for by bit, not by index: index 4 becomes 16, and the 14 slots run
            // from 1 to 8192.
            if (Droppable(a_pCreature->m_pEquippedItems->GetItemInSlot(1u << i))) {
                return true;
            }
        }
    }
    if (CQDSItemRepository* l_pInventory = a_pCreature->m_pItemRepository.get()) {
        for (int32_t i = 0; i < l_pInventory->GetItemCount(); ++i) {
            if (Droppable(l_pInventory->GetItemAtPos(i))) {
                return true;
            }
        }
    }
    return false;
}

// A placeable's contents all go into the bag, droppable or not.
bool PlaceableHasLoot(CQDSPlaceable* a_pPlaceable)
{
    return a_pPlaceable->m_bHasInventory != 0 && a_pPlaceable->m_pItemRepository != nullptr &&
           a_pPlaceable->m_pItemRepository->GetItemCount() > 0;
}

}  // namespace qdsobject_remains

void CQDSObject::CreateBodyBag()
{
    using namespace qdsobject_remains;
    if (m_nObjectType != QD_OBJECT_TYPE_CREATURE && m_nObjectType != QD_OBJECT_TYPE_PLACEABLE) {
        return;
    }
    CQDSCreature* l_pCreature = AsServerCreature();
    CQDSPlaceable* l_pPlaceable = AsServerPlaceable();
    CQDSArea* l_pArea = GetArea();
    bool l_bLoot = false;
    if (l_pCreature != nullptr) {
        l_bLoot = CreatureHasLoot(l_pCreature);
    } else if (l_pPlaceable != nullptr) {
        l_bLoot = PlaceableHasLoot(l_pPlaceable);
    }
    // Only a creature can be tied to its bag; for a placeable this stays false and neither link is
    // set.
    const bool l_bTied = l_pCreature != nullptr && l_pCreature->m_bLootable == 1;
    CServerAIMaster* l_pMaster = AIMaster();
    if (l_pArea == nullptr || !l_bLoot) {
        // With no bag to wait for, a lootable corpse is queued for its own destruction after its
        // decay time. A placeable, or a creature not marked lootable, is left as it is.
        if (l_bTied && l_pMaster != nullptr) {
            l_pMaster->AddEventAfterDelay(0, l_pCreature->m_nDecayTime, m_idSelf, m_idSelf, QD_AI_EVENT_DESTROY,
                                          nullptr);
        }
        return;
    }
    // Held by a unique pointer so that the return after a failed MakeBodyBag also destroys the
    // half-made bag. No item has moved by then.
    auto l_pBag = std::make_unique<CQDSPlaceable>(QD_OBJECT_INVALID);
    // Loot can only have been found through one of the two pointers, so without a creature the
    // placeable pointer is not null here.
    const int32_t l_nAppearance =
        l_pCreature != nullptr ? l_pCreature->GetBodyBagAppearance() : l_pPlaceable->GetBodyBagAppearance();
    if (l_pBag->MakeBodyBag(static_cast<uint8_t>(l_nAppearance)) == 0) {
        return;
    }
    // Tied only once the bag exists, so that a failed build leaves the corpse as it was.
    if (l_bTied) {
        // The link goes both ways: the corpse knows its bag and the bag knows its corpse. Change
        // one side only together with the other.
        l_pCreature->m_oidBodyBag = l_pBag->m_idSelf;
        l_pBag->m_oidLootCreature = m_idSelf;
    }
    l_pBag->TakeItemsFromObject(m_idSelf, 1);
    CTavLocString l_sName;
    l_sName.m_nStringRef = kBagNameStringRef;
    l_pBag->SetName(l_sName);
    l_pBag->SetDescription(GetFirstName());
    l_pBag->m_bIsBodyBag = 1;
    l_pBag->m_bDieWhenEmpty = 1;
    l_pBag->m_bPlot = 1;
    l_pBag->m_nCurrentHitPoints = kBagHitPoints;
    l_pBag->m_nBaseMaxHitPoints = kBagHitPoints;
    l_pBag->SetOrientation(m_vOrientation[0], m_vOrientation[1], m_vOrientation[2]);
    if (l_pMaster != nullptr) {
        // The position is copied now, because the event runs a second later and should not depend
        // on where the object is by then.
        auto* l_pRecord = new CQDSBodyBagRecord;
        l_pRecord->m_oidBodyBag = l_pBag->m_idSelf;
        for (int k = 0; k < 3; ++k) {
            l_pRecord->m_vPosition[k] = m_vPosition[k];
        }
        l_pMaster->AddEventAfterDelay(0, kBagDelayMilliseconds, m_idSelf, l_pArea->m_idSelf, QD_AI_EVENT_BODY_BAG,
                                      l_pRecord);
    }
    // The object array holds the bag from now on; the area takes it in with the event.
    l_pBag.release();
}

void CQDSObject::SetLastHostileActor(uint32_t a_oidAttacker, int32_t a_nForce)
{
    using namespace qdsobject_remains;
    // A forced call stores the id unchecked, ahead of the plot rule and without looking the object
    // up.
    if (a_nForce == 1) {
        m_oidLastHostileActor = a_oidAttacker;
        return;
    }
    if (m_bPlot == 1) {
        m_oidLastHostileActor = QD_OBJECT_INVALID;
        return;
    }
    CQDSObject* l_pAttacker = ServerObject(a_oidAttacker);
    // An id that leads to no object leaves the former actor in place, whereas an unsuitable
    // attacker further down clears the field.
    if (l_pAttacker == nullptr) {
        return;
    }
    CQDSCreature* l_pCandidate = nullptr;
    // The blame for an area effect passes to its creator. If the creator is gone or is no
    // creature, the candidate stays null and the field is cleared below.
    if (CQDSAreaOfEffectObject* l_pAreaEffect = l_pAttacker->AsServerAreaOfEffectObject()) {
        CQDSObject* l_pCreator = ServerObject(l_pAreaEffect->m_oidCreator);
        l_pCandidate = l_pCreator != nullptr ? l_pCreator->AsServerCreature() : nullptr;
    } else if (l_pAttacker != this && l_pAttacker->AsServerCreature() != nullptr) {
        l_pCandidate = l_pAttacker->AsServerCreature();
    } else {
        // Damage done by the object to itself, or by something that is neither creature nor area
        // effect, clears the field.
        m_oidLastHostileActor = QD_OBJECT_INVALID;
        return;
    }
    if (l_pCandidate == nullptr || l_pCandidate->IsDead() || l_pCandidate->IsDying() ||
        (l_pCandidate->m_pStats != nullptr && l_pCandidate->m_pStats->m_bIsDM != 0)) {
        m_oidLastHostileActor = QD_OBJECT_INVALID;
        return;
    }
    // Without player-versus-player fighting a blow between faction fellows is no hostility.
    CQDSCreature* l_pSelf = AsServerCreature();
    CQDSArea* l_pArea = l_pSelf != nullptr ? GetArea() : nullptr;
    // The former actor is kept here, not cleared. With setting 1 and both creatures in faction 3
    // nothing changes; with setting 2 the same blow is recorded. An object that is no creature has
    // a null area here and skips the rule.
    if (l_pArea != nullptr && l_pArea->GetPVPSetting() < 2 && l_pCandidate->m_pStats != nullptr &&
        l_pSelf->m_pStats != nullptr && l_pCandidate->m_pStats->m_nFactionId == l_pSelf->m_pStats->m_nFactionId) {
        return;
    }
    m_oidLastHostileActor = l_pCandidate->m_idSelf;
}
