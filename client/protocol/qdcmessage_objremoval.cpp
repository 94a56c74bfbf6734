// The effects a server in cheat mode puts on creatures (major 15: the strike's blood, the pony in
// the hand) and two small object messages of the game object update (major 5: an item removed, a
// placeable that can no longer be picked).
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientgui/panelinventory.h"
#include "clientprotocol/qdcmessage.h"
#include "clientvisuals/qdcattachedmodel.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcitem.h"
#include "clientworld/qdcmodule.h"
#include "clientworld/qdcplaceable.h"
#include "gamerules/qdgameobjectarray.h"
#include "sound/tavsoundsource.h"

namespace qdcmessage_objremoval {

constexpr uint16_t kStrikeSoundSetEntry = 10;
// Minus a quarter of pi, that is -45 degrees in radians.
constexpr float kBloodTurn = -0.7853982f;
constexpr float kBloodRaise = 0.4f;

// Null as soon as the app, its module or the module's area is missing.
CQDCArea* CurrentArea(CQDClientApp* a_pApp)
{
    CQDCModule* l_pModule = a_pApp != nullptr ? a_pApp->GetModule() : nullptr;
    return l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
}

// Clears the cell when it holds the item; 1 when it did.
int ClearCell(CGuiItemGrid& r_grid, uint8_t a_nColumn, uint32_t a_nRow, uint32_t a_oidItem)
{
    if (r_grid.GetItemAt(a_nColumn, a_nRow) != a_oidItem) {
        return 0;
    }
    r_grid.RemoveItemAt(a_nColumn, a_nRow);
    return 1;
}

// Tries the item's stored cell first and the requested one just when the first did not hold the
// item, so at most one cell of the grid is emptied. A cell now held by another item is left alone.
void ClearFromGrid(CGuiItemGrid& r_grid, const CQDCItem& a_item, uint32_t a_oidItem)
{
    if (ClearCell(r_grid, a_item.m_nGridColumn, a_item.m_nGridRow, a_oidItem) == 0 &&
        a_item.m_nRequestedColumn != CQDCItem::kNoCell) {
        ClearCell(r_grid, a_item.m_nRequestedColumn, a_item.m_nRequestedRow, a_oidItem);
    }
}

}  // namespace qdcmessage_objremoval

// An unknown creature counts as handled, since its id has been read. The answer 0 is left for an
// overflow and for a blood model that could not be made.
int CQDCMessage::HandleCheatBlood()
{
    using namespace qdcmessage_objremoval;
    const uint32_t l_oidCreature = ReadObjectId();
    if (IsReadOverflow()) {
        return 0;
    }
    CQDCCreature* l_pCreature = m_pApp->GetClientCreature(l_oidCreature);
    if (l_pCreature == nullptr) {
        return 1;
    }
    // The old model goes before the new one is made, so the creature holds at most one, and none
    // when the creation fails.
    l_pCreature->m_pBloodModel.reset();
    std::unique_ptr<CQDCAttachedModel> l_pBlood = CQDCAttachedModel::Create(CResRef("VWP_L_Blood_nast"), "blood");
    if (l_pBlood == nullptr) {
        return 0;
    }
    l_pCreature->PlaySoundSetEntry(kStrikeSoundSetEntry, 1);
    l_pBlood->SetRootTurn(kBloodTurn);
    Vector l_vPosition = l_pCreature->GetPosition();
    // Raises the local copy; the creature itself does not move.
    l_vPosition.z += kBloodRaise;
    const Vector l_vFacing = l_pCreature->m_vOrientation;
    // The model looks against the creature's facing: (1, 0, 0) becomes (-1, 0, 0).
    l_pBlood->Place(l_vPosition, Vector{-l_vFacing.x, -l_vFacing.y, -l_vFacing.z});
    l_pBlood->AddToScene(CurrentArea(m_pApp));
    l_pBlood->PlayAnimation("impact", 1.0f);
    l_pCreature->m_pBloodModel = std::move(l_pBlood);
    return 1;
}

// Works as a toggle on m_bExtraModelOn: one message hangs the model in the hand, the next takes it
// away. The flag in the message is read just to move past it.
int CQDCMessage::HandleCheatPony()
{
    const uint32_t l_oidCreature = ReadObjectId();
    ReadBool();
    if (IsReadOverflow()) {
        return 0;
    }
    CQDCCreature* l_pCreature = m_pApp->GetClientCreature(l_oidCreature);
    if (l_pCreature == nullptr) {
        return 1;
    }
    CQDCAnimBase* l_pAnim = l_pCreature->GetAnimBase();
    // The extra model hangs in the creature's model: without one there is nothing to hang it on.
    if (l_pAnim == nullptr) {
        return 1;
    }
    if (l_pAnim->m_bExtraModelOn != 0) {
        l_pAnim->m_bExtraModelOn = 0;
        if (l_pCreature->m_pExtraModel != nullptr) {
            l_pCreature->m_pExtraModel->AttachTo(CTavString());
        }
        l_pCreature->m_pExtraModel.reset();
        return 1;
    }
    // The flag goes on even if the model cannot be made, so the next message still finds something
    // to switch off; the null test above covers that case.
    l_pAnim->m_bExtraModelOn = 1;
    l_pCreature->m_pExtraModel = CQDCAttachedModel::Create(CResRef("c_horse"), "pony");
    if (l_pCreature->m_pExtraModel != nullptr) {
        l_pCreature->m_pExtraModel->AttachTo("rhand");
    }
    l_pCreature->m_pExtraSound = std::make_unique<CTavSoundSource>(CResRef("hrse_clip"));
    l_pCreature->m_pExtraSound->SetLooping(1);
    return 1;
}

// Takes the item out of the panels, then out of the object array, and frees it last. The order
// counts: the grids and the equipment box are found through the item's own cell and slot numbers,
// and the array must have let go of the item before it is destroyed.
int CQDCMessage::HandleItemRemoved()
{
    using namespace qdcmessage_objremoval;
    const uint32_t l_oidItem = ReadObjectId();
    if (IsReadOverflow()) {
        return 0;
    }
    CQDCItem* l_pItem = m_pApp->GetClientItem(l_oidItem);
    if (l_pItem == nullptr) {
        return 0;
    }
    CPanelInventory* l_apPanels[2] = {m_pApp->GetInventoryPanel(), m_pApp->GetOtherInventoryPanel()};
    for (CPanelInventory* l_pPanel : l_apPanels) {
        if (l_pPanel != nullptr) {
            ClearFromGrid(l_pPanel->GetOwnBoxes(), *l_pItem, l_oidItem);
            ClearFromGrid(l_pPanel->GetContainerGrid(), *l_pItem, l_oidItem);
        }
    }
    // A negative slot means there is no equipment box to look for. The box is cleared just when it
    // still shows this item.
    if (l_apPanels[1] != nullptr && l_pItem->m_nEquipmentSlot >= 0) {
        CGuiEquipmentBox* l_pBox = l_apPanels[1]->GetEquipmentBox(static_cast<uint32_t>(l_pItem->m_nEquipmentSlot));
        if (l_pBox != nullptr && l_pBox->GetItem() == l_oidItem) {
            l_pBox->ClearItem();
        }
    }
    if (CPanelQuickBar* l_pQuickBar = m_pApp->GetQuickBar()) {
        l_pQuickBar->RemoveItem(l_oidItem);
    }
    CQDGameObjectArray* l_pArray = m_pApp->GetGameObjectArray();
    CQDGameObject* l_pObject = nullptr;
    // If the array does not give the id up, the item stays alive, as the array may still point to
    // it.
    if (l_pArray == nullptr || l_pArray->Delete(l_oidItem, l_pObject) != CQDGameObjectArray::RESULT_OK) {
        return 0;
    }
    l_pItem->Unregistered();
    delete l_pItem;
    return 1;
}

// Keeps the placeable's flag and the app's pick list in step: a set flag takes the id out of the
// list, a cleared one puts it in. An unknown id gives 0.
int CQDCMessage::HandlePlaceableUnpickable()
{
    const uint32_t l_oidPlaceable = ReadObjectId();
    const int32_t l_bUnpickable = ReadBool();
    if (IsReadOverflow()) {
        return 0;
    }
    CQDCPlaceable* l_pPlaceable = m_pApp->GetClientPlaceable(l_oidPlaceable);
    if (l_pPlaceable == nullptr) {
        return 0;
    }
    l_pPlaceable->m_bUnpickable = l_bUnpickable;
    if (l_bUnpickable != 0) {
        m_pApp->RemovePickObject(l_oidPlaceable);
    } else {
        m_pApp->AddPickObject(l_oidPlaceable);
    }
    return 1;
}
