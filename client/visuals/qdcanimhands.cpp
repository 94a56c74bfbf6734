/*
 * Adds the items held in two hands to the creature model, and dummy objects that can take their
 * place for a while. Items are kept as object ids and looked up again at each use, so one that has
 * gone is simply skipped; their graphics objects are hung and taken off here but not deleted,
 * whereas the dummies are owned. EquipItem records id and node for a hand, and RehangHeldItems and
 * RemoveHandDummies hang the items again from that record. EquipItem also sets m_bTorchLit,
 * without which SetTorchSound starts nothing.
 */
#include "clientvisuals/qdcanimhands.h"

#include "clientapp/qdclientapp.h"
#include "clientworld/qdcitem.h"
#include "gamerules/qdgameobject.h"
#include "lumarin/gob.h"
#include "sound/tavsoundsource.h"

namespace qdcanimhands_cpp {

constexpr int kAttachFollow = 0;
// "equip" and "unequip" of a torch play once without fading in.
constexpr int32_t kTorchPlayFlags = 3;
// The item part that gets hung on a hand node.
constexpr uint8_t kItemBodyPart = 255;
// The held item's own parts that the creature's part ids 244-247 and 248-251 name.
constexpr uint8_t kItemFirstPart = 252;

// Gives null for the invalid id or when there is no client app, so callers need just one test.
CQDCItem* FindItem(uint32_t a_oidItem)
{
    if (a_oidItem == QD_OBJECT_INVALID) {
        return nullptr;
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr ? l_pApp->GetClientItem(a_oidItem) : nullptr;
}

Gob* ItemPart(uint32_t a_oidItem, uint8_t a_nPart)
{
    CQDCItem* l_pItem = FindItem(a_oidItem);
    return l_pItem != nullptr ? l_pItem->GetPartObject(a_nPart) : nullptr;
}

bool IsTorch(const CQDCItem* a_pItem)
{
    return a_pItem != nullptr && a_pItem->m_nBaseItem == CQDCAnimHands::kBaseItemTorch;
}

// Torches and the items that a model with hands of its own would show wrongly.
bool IsSpecialItem(uint32_t a_nBaseItem)
{
    return a_nBaseItem == CQDCAnimHands::kBaseItemTorch || a_nBaseItem == 61 || a_nBaseItem == 59 ||
           a_nBaseItem == 31 || a_nBaseItem == 63;
}

// The creature's animation on the item's parts 255, 254 and 253.
void PlayOnItem(uint32_t a_oidItem, const CTavString& a_sName, float a_fSpeed, int32_t a_nFlags, float a_fStartTime)
{
    CQDCItem* l_pItem = FindItem(a_oidItem);
    if (l_pItem == nullptr) {
        return;
    }
    for (uint8_t l_nPart : {uint8_t{255}, uint8_t{254}, uint8_t{253}}) {
        // Items need not have all three parts; those without an object are passed over.
        if (Gob* l_pObject = l_pItem->GetPartObject(l_nPart)) {
            l_pObject->PlayAnimation(a_sName.CStr(), a_fSpeed, a_nFlags, a_fStartTime);
        }
    }
}

}  // namespace qdcanimhands_cpp

namespace cahd = qdcanimhands_cpp;

CQDCAnimHands::CQDCAnimHands() : m_oidFirstHandItem(QD_OBJECT_INVALID), m_oidSecondHandItem(QD_OBJECT_INVALID)
{
    m_nModelKind = kModelHands;
}

CQDCAnimHands::~CQDCAnimHands()
{
    // Sound and dummies go before the creature's destructor runs, so the dummies come off the body
    // first.
    m_pTorchSound.reset();
    DeleteDummy(m_pRightDummy);
    DeleteDummy(m_pLeftDummy);
}

Gob* CQDCAnimHands::ItemObject(uint32_t a_oidItem)
{
    return cahd::ItemPart(a_oidItem, cahd::kItemBodyPart);
}

// With hiding on, an item that cannot be found counts as held back too; with hiding off nothing
// does.
bool CQDCAnimHands::IsHeldBack(const CQDCItem* a_pItem) const
{
    return m_bHideSpecialItems != 0 && (a_pItem == nullptr || cahd::IsSpecialItem(a_pItem->m_nBaseItem));
}

void CQDCAnimHands::HangItem(Gob* a_pItem, const CTavString& a_sNode)
{
    a_pItem->AttachTo(m_pModel, a_sNode.CStr(), cahd::kAttachFollow);
}

// Takes the item out of the scene without deleting it. The scale returns to 1 because EquipItem
// may have changed it for this holder.
void CQDCAnimHands::TakeOffItem(Gob* a_pItem)
{
    a_pItem->AttachTo(nullptr, nullptr, cahd::kAttachFollow);
    a_pItem->SetScene(nullptr);
    a_pItem->SetScale(1.0f, 1);
}

void CQDCAnimHands::DeleteDummy(Gob*& r_pDummy)
{
    if (r_pDummy != nullptr) {
        r_pDummy->AttachTo(nullptr, nullptr, cahd::kAttachFollow);
        r_pDummy->SetScene(nullptr);
        delete r_pDummy;
        r_pDummy = nullptr;
    }
}

void CQDCAnimHands::RehangHeldItems()
{
    // Ids and nodes are paired by index, first hand first.
    const uint32_t l_aoidItems[] = {m_oidFirstHandItem, m_oidSecondHandItem};
    const CTavString* l_apNodes[] = {&m_sFirstHandNode, &m_sSecondHandNode};
    for (int i = 0; i < 2; ++i) {
        CQDCItem* l_pItem = cahd::FindItem(l_aoidItems[i]);
        Gob* l_pObject = l_pItem != nullptr ? l_pItem->GetPartObject(cahd::kItemBodyPart) : nullptr;
        if (l_pObject != nullptr && !IsHeldBack(l_pItem)) {
            HangItem(l_pObject, *l_apNodes[i]);
        }
    }
    // Dummies made for the body before stay on it; a new body takes them along.
    if (m_pRightDummy != nullptr) {
        m_pRightDummy->AttachTo(m_pModel, "rhand", cahd::kAttachFollow);
    }
    if (m_pLeftDummy != nullptr) {
        m_pLeftDummy->AttachTo(m_pModel, "lhand", cahd::kAttachFollow);
    }
}

Gob* CQDCAnimHands::GetPartObject(uint8_t a_nPart)
{
    if (a_nPart >= kSecondHandFirstPart && a_nPart <= kSecondHandLastPart) {
        // The offset within the hand's range carries over to the item: offset 0 gives item part
        // 252, offset 3 gives 255, the part that ItemObject returns.
        return cahd::ItemPart(m_oidSecondHandItem,
                              static_cast<uint8_t>(cahd::kItemFirstPart + (a_nPart - kSecondHandFirstPart)));
    }
    if (a_nPart >= kFirstHandFirstPart && a_nPart <= kFirstHandLastPart) {
        return cahd::ItemPart(m_oidFirstHandItem,
                              static_cast<uint8_t>(cahd::kItemFirstPart + (a_nPart - kFirstHandFirstPart)));
    }
    return CQDCAnimCreature::GetPartObject(a_nPart);
}

int32_t CQDCAnimHands::LoadModel(const CResRef& a_cModel, uint8_t a_nPart)
{
    if (CQDCAnimCreature::LoadModel(a_cModel, a_nPart) == 0) {
        return 0;
    }
    // Runs after any successful load, because a new body has nothing hanging on it yet.
    RehangHeldItems();
    // The items hung just now take the highlight of the body.
    ApplyTints();
    return 1;
}

int32_t CQDCAnimHands::PlayAnimation(uint16_t a_nAnimation, float a_fSpeed, int32_t a_nFlags, float a_fStartTime)
{
    const CTavString l_sName = GetAnimationName(a_nAnimation);
    const float l_fSpeed = a_fSpeed == 0.0f ? 1.0f : a_fSpeed;
    // A torch keeps its own burning animation.
    CQDCItem* l_pFirst = cahd::FindItem(m_oidFirstHandItem);
    // Only the first hand is tested for a torch; an item in the second hand gets the creature's
    // animation whatever it is.
    if (l_pFirst != nullptr && !cahd::IsTorch(l_pFirst)) {
        cahd::PlayOnItem(m_oidFirstHandItem, l_sName, l_fSpeed, a_nFlags, a_fStartTime);
    }
    cahd::PlayOnItem(m_oidSecondHandItem, l_sName, l_fSpeed, a_nFlags, a_fStartTime);
    return CQDCAnimCreature::PlayAnimation(a_nAnimation, a_fSpeed, a_nFlags, a_fStartTime);
}

// The body stands for the whole model here: it plays on items, tail and wings too, unlike the
// creature's version. Any other part returns 0.
int32_t CQDCAnimHands::PlayPartAnimation(uint8_t a_nPart, uint16_t a_nAnimation, float a_fSpeed, int32_t a_nFlags,
                                         float a_fStartTime)
{
    return a_nPart == kBodyPart ? PlayAnimation(a_nAnimation, a_fSpeed, a_nFlags, a_fStartTime) : 0;
}

// Puts an item in one hand, or empties the hand if the id leads to no graphics object. Returns 0
// only for an unknown hand.
int32_t CQDCAnimHands::EquipItem(uint32_t a_oidItem, const CTavString& a_sNode, uint8_t a_nHand, float a_fScale)
{
    if (a_nHand != kFirstHand && a_nHand != kSecondHand) {
        return 0;
    }
    const bool l_bFirst = a_nHand == kFirstHand;
    // References to the chosen hand's members, so the code below serves both hands and writes
    // straight into them.
    uint32_t& r_oidHeld = l_bFirst ? m_oidFirstHandItem : m_oidSecondHandItem;
    const uint32_t l_oidOtherHand = l_bFirst ? m_oidSecondHandItem : m_oidFirstHandItem;
    CTavString& r_sNode = l_bFirst ? m_sFirstHandNode : m_sSecondHandNode;

    CQDCItem* l_pNewItem = cahd::FindItem(a_oidItem);
    Gob* l_pNew = l_pNewItem != nullptr ? l_pNewItem->GetPartObject(cahd::kItemBodyPart) : nullptr;
    CQDCItem* l_pOldItem = cahd::FindItem(r_oidHeld);
    Gob* l_pOld = l_pOldItem != nullptr ? l_pOldItem->GetPartObject(cahd::kItemBodyPart) : nullptr;
    // An item moving to the other hand hangs there already and stays.
    if (a_oidItem != r_oidHeld && l_pOld != nullptr && r_oidHeld != l_oidOtherHand) {
        if (l_bFirst && cahd::IsTorch(l_pOldItem)) {
            l_pOld->PlayAnimation("unequip", 1.0f, cahd::kTorchPlayFlags, 0.0f);
            m_bTorchLit = 0;
        }
        TakeOffItem(l_pOld);
    }
    if (l_pNew != nullptr) {
        if (!IsHeldBack(l_pNewItem)) {
            HangItem(l_pNew, a_sNode);
            l_pNew->SetScale(a_fScale, 1);
            r_sNode = a_sNode;
            if (l_bFirst && cahd::IsTorch(l_pNewItem)) {
                l_pNew->PlayAnimation("equip", 1.0f, cahd::kTorchPlayFlags, 0.0f);
                m_bTorchLit = 1;
            }
        }
    } else {
        if (r_oidHeld != l_oidOtherHand && l_pOld != nullptr) {
            TakeOffItem(l_pOld);
        }
        r_sNode = CTavString();
    }
    // Stored last, since the tests above compare the new id with the previous holder of the hand.
    r_oidHeld = a_oidItem;
    ApplyTints();
    return 1;
}

// Takes the held items out of sight and shows dummies instead. Ids and nodes stay recorded, which
// is what lets RemoveHandDummies hang the items again.
void CQDCAnimHands::SetHandDummies(const CResRef& a_cRight, const CResRef& a_cLeft)
{
    if (Gob* l_pFirst = ItemObject(m_oidFirstHandItem)) {
        // Detached by hand and not through TakeOffItem, which would reset the scale that EquipItem
        // gave the item.
        l_pFirst->AttachTo(nullptr, nullptr, cahd::kAttachFollow);
        l_pFirst->SetScene(nullptr);
    }
    // The torch is out of sight; its sound stays set up to play again with it.
    if (m_pTorchSound != nullptr) {
        m_pTorchSound->Stop();
    }
    if (Gob* l_pSecond = ItemObject(m_oidSecondHandItem)) {
        l_pSecond->AttachTo(nullptr, nullptr, cahd::kAttachFollow);
        l_pSecond->SetScene(nullptr);
    }
    // Holds references, so the loop below changes the members of the right or left hand directly.
    struct Dummy {
        const CResRef& m_cName;
        CResRef& r_cStored;
        Gob*& r_pObject;
        const char* m_pObjectName;
        const char* m_pNode;
    };
    for (const Dummy& r_dummy : {Dummy{a_cRight, m_cRightDummy, m_pRightDummy, "dummyright", "rhand"},
                                 Dummy{a_cLeft, m_cLeftDummy, m_pLeftDummy, "dummyleft", "lhand"}}) {
        // An unchanged name keeps the dummy already there.
        if (r_dummy.m_cName == r_dummy.r_cStored) {
            continue;
        }
        DeleteDummy(r_dummy.r_pObject);
        const CQDCLowerName l_name(r_dummy.m_cName);
        if (!l_name.IsEmpty()) {
            r_dummy.r_pObject = NewGob(l_name.CStr(), r_dummy.m_pObjectName, nullptr);
            if (r_dummy.r_pObject != nullptr) {
                r_dummy.r_pObject->AttachTo(m_pModel, r_dummy.m_pNode, cahd::kAttachFollow);
            }
        }
        r_dummy.r_cStored = r_dummy.m_cName;
    }
    m_bDummiesActive = 1;
}

void CQDCAnimHands::RemoveHandDummies()
{
    // Without active dummies the items may already be hanging, and there is nothing to undo.
    if (m_bDummiesActive == 0) {
        return;
    }
    DeleteDummy(m_pRightDummy);
    DeleteDummy(m_pLeftDummy);
    CQDCItem* l_pFirst = cahd::FindItem(m_oidFirstHandItem);
    Gob* l_pFirstObject = l_pFirst != nullptr ? l_pFirst->GetPartObject(cahd::kItemBodyPart) : nullptr;
    if (l_pFirstObject != nullptr && !IsHeldBack(l_pFirst)) {
        HangItem(l_pFirstObject, m_sFirstHandNode);
    }
    if (l_pFirst != nullptr && m_pTorchSound != nullptr) {
        // Resumes the source that SetHandDummies stopped; SetTorchSound would not, as it calls
        // Play only on a newly made source.
        m_pTorchSound->Play();
    }
    CQDCItem* l_pSecond = cahd::FindItem(m_oidSecondHandItem);
    Gob* l_pSecondObject = l_pSecond != nullptr ? l_pSecond->GetPartObject(cahd::kItemBodyPart) : nullptr;
    if (l_pSecondObject != nullptr && !IsHeldBack(l_pSecond)) {
        HangItem(l_pSecondObject, m_sSecondHandNode);
    }
    ApplyTints();
    // The stored names must go along with the objects; otherwise asking for the same dummy again
    // would look unchanged and create nothing.
    m_cRightDummy = CResRef();
    m_cLeftDummy = CResRef();
    m_bDummiesActive = 0;
}

void CQDCAnimHands::HideSpecialItems(int32_t a_nValue)
{
    // Only stores the value. Items already hanging are not touched; it counts the next time one is
    // to be hung.
    m_bHideSpecialItems = a_nValue;
}

void CQDCAnimHands::EnableShadowCasting()
{
    // Skips the creature's version, so tail, wings and cloak keep their shadow state.
    CQDCAnimBase::EnableShadowCasting();
}

void CQDCAnimHands::DisableShadowCasting()
{
    CQDCAnimBase::DisableShadowCasting();
}

// Starts, moves or ends the sound of the torch. Returns 0 only when it should be off and there was
// none. The position is set once per call, so the sound follows the torch only as often as this is
// called.
int32_t CQDCAnimHands::SetTorchSound(int32_t a_nValue)
{
    if (a_nValue == 0 || m_bTorchLit == 0) {
        if (m_pTorchSound == nullptr) {
            return 0;
        }
        m_pTorchSound.reset();
        return 1;
    }
    if (m_pTorchSound == nullptr) {
        m_pTorchSound = std::make_unique<CTavSoundSource>(CResRef(kTorchSound));
        m_pTorchSound->Set3D(1);
        m_pTorchSound->SetPriorityGroup(kTorchSoundGroup);
        m_pTorchSound->SetVolume(kTorchSoundVolume);
        m_pTorchSound->SetLooping(1);
        m_pTorchSound->Play();
    }
    Gob* l_pAt = ItemObject(m_oidFirstHandItem);
    // Without an item object the sound sits at the body; with no body either, its position is left
    // as it was.
    if (l_pAt == nullptr) {
        l_pAt = m_pModel;
    }
    if (l_pAt != nullptr) {
        const Vector l_vPosition = l_pAt->GetPosition();
        m_pTorchSound->SetPosition(l_vPosition.x, l_vPosition.y, l_vPosition.z, 0.0f);
    }
    return 1;
}
