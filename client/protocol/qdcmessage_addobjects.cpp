// The 'A' sub-messages of doors, placeables and items: the client's copy of each object made (or
// refreshed when the client has it already), and the item appearance and item details formats that
// other messages read as well.
#include <memory>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientlog.h"
#include "clientapp/qdclientoptions.h"
#include "clientgui/panelinventory.h"
#include "clienthud/qdguiingame.h"
#include "clientprotocol/qdcaddobjects.h"
#include "clientprotocol/qdcclientitem.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcdoor.h"
#include "clientworld/qdcitem.h"
#include "clientworld/qdcmodule.h"
#include "clientworld/qdcplaceable.h"
#include "gamerules/qdbaseitem.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "tavbase/tlktable.h"
#include "tavbase/twoda.h"

namespace qdcmessage_addobjects {

// The equipment slots an item lying in the world is taken out of.
constexpr uint32_t kItemSlots[] = {16, 32, 1};
// Property 15 (a spell to cast) of base item 75 shows its spell's icon.
constexpr uint16_t kCastSpellProperty = 15;
constexpr uint32_t kBaseItemSpellScroll = 75;
constexpr int kItemValueSlots = 8;

CQDTwoDimArrays* Tables()
{
    return g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
}

// A row a message names, inside the table: a row past its end names nothing.
C2DA* TableWithRow(std::unique_ptr<C2DA> CQDTwoDimArrays::*a_pTable, uint32_t a_nRow)
{
    CQDTwoDimArrays* l_pTables = Tables();
    C2DA* l_pTable = l_pTables != nullptr ? (l_pTables->*a_pTable).get() : nullptr;
    if (l_pTable == nullptr || l_pTable->m_nNumRows <= 0 || a_nRow >= static_cast<uint32_t>(l_pTable->m_nNumRows)) {
        return nullptr;
    }
    return l_pTable;
}

// A text cell that is there and not empty.
bool ReadText(C2DA* a_pTable, uint32_t a_nRow, const char* a_pColumn, CTavString& r_sValue)
{
    return a_pTable != nullptr &&
           a_pTable->GetCTavStringEntry(static_cast<int32_t>(a_nRow), CTavString(a_pColumn), r_sValue) != 0 &&
           !r_sValue.IsEmpty();
}

const CQDBaseItem* BaseItem(uint32_t a_nBaseItem)
{
    return g_pRules != nullptr && g_pRules->m_pBaseItemArray != nullptr
               ? g_pRules->m_pBaseItemArray->GetBaseItem(static_cast<int32_t>(a_nBaseItem))
               : nullptr;
}

// The door's open state of an animation; other animations leave it.
void SetOpenStateOfAnimation(CQDCDoor& r_door, uint16_t a_nAnimation)
{
    switch (a_nAnimation) {
    case 22:
        r_door.m_nOpenState = 0;
        break;
    case 50:
        r_door.m_nOpenState = 1;
        break;
    case 51:
        r_door.m_nOpenState = 2;
        break;
    case 72:
        r_door.m_nOpenState = 3;
        break;
    default:
        break;
    }
}

// The letter of gender-specific item names: the first letter of the player creature's "GENDER"
// in its appearance row; 'M' while the player has no creature with a model.
uint8_t PlayerGenderLetter(CQDClientApp& r_app)
{
    CQDCCreature* l_pPlayer = r_app.GetPlayerCreature();
    if (l_pPlayer == nullptr || l_pPlayer->GetAnimBase() == nullptr || l_pPlayer->GetAnimBase()->HasModel() == 0) {
        return 'M';
    }
    C2DA* l_pTable = TableWithRow(&CQDTwoDimArrays::m_pAppearance, l_pPlayer->m_nAppearanceType);
    CTavString l_sGender;
    if (!ReadText(l_pTable, l_pPlayer->m_nAppearanceType, "GENDER", l_sGender)) {
        return 'M';
    }
    return static_cast<uint8_t>(l_sGender[0]);
}

void LogModelFailure(CQDClientApp& r_app, const char* a_pFormat, const CResRef& a_cModel)
{
    CTavString l_sLine;
    l_sLine.Format(a_pFormat, a_cModel.GetResRefStr().CStr());
    r_app.GetClientLog().WriteLine(l_sLine);
}

}  // namespace qdcmessage_addobjects

uint8_t CQDCMessage::GetPlayerGenderLetter() const
{
    return qdcmessage_addobjects::PlayerGenderLetter(*m_pApp);
}

int CQDCMessage::EnterNewObject(CQDCObject* a_pObject, CQDCArea* a_pArea, int32_t a_bSceneAndAIList)
{
    if (a_pObject == nullptr) {
        return 0;
    }
    const uint32_t l_oidObject = a_pObject->m_idSelf;
    CQDClientAIList* l_pAIList = m_pApp->GetAIList();
    // What held the id before (another object of the id) keeps its entries when this one is refused.
    const int l_bWasInArea = a_pArea != nullptr ? a_pArea->HasObject(l_oidObject) : 1;
    const int l_bWasInScene = a_pArea != nullptr ? a_pArea->IsInScene(l_oidObject) : 1;
    if (a_pArea != nullptr) {
        a_pArea->AddObject(l_oidObject);
        if (a_bSceneAndAIList != 0) {
            a_pArea->AddToScene(l_oidObject);
        }
    }
    // The AI list takes the object only once the array holds it.
    if (m_pApp->AddClientObject(a_pObject) == CQDGameObjectArray::RESULT_OK) {
        if (a_bSceneAndAIList != 0 && l_pAIList != nullptr) {
            l_pAIList->AddObject(a_pObject);
        }
        return 1;
    }
    // No object may stay in the area without its id in the array.
    if (l_bWasInArea == 0) {
        a_pArea->RemoveObject(l_oidObject);
    }
    if (l_bWasInScene == 0) {
        a_pArea->RemoveFromScene(l_oidObject);
    }
    delete a_pObject;
    return 0;
}

void CQDCMessage::ForgetObjectInArea(uint32_t a_oidObject, bool a_bGone)
{
    CQDCModule* l_pModule = m_pApp->GetModule();
    if (CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr) {
        l_pArea->RemoveObject(a_oidObject);
        l_pArea->RemoveFromScene(a_oidObject);
    }
    CQDClientAIList* l_pAIList = m_pApp->GetAIList();
    CQDGameObject* l_pObject = m_pApp->GetGameObject(a_oidObject);
    if (a_bGone && l_pAIList != nullptr && l_pObject != nullptr) {
        l_pAIList->RemoveObject(l_pObject->AsClientObject());
    }
}

// ---- Doors ----

int CQDCMessage::HandleDoorAdd()
{
    using namespace qdcmessage_addobjects;
    CQDCDoorAdd l_add;
    l_add.m_oidDoor = ReadObjectId();
    l_add.m_nAppearance = ReadDword(32);
    if (l_add.m_nAppearance == 0) {
        l_add.m_nGenericType = ReadDword(32);
    }
    l_add.m_sName = ReadName(l_add.m_bNameLocalized);
    // The hostile flag of a trapped door: the trap state of the door's update brings it.
    ReadBool();
    l_add.m_nAnimation = ReadWord(16);
    l_add.m_bLocked = ReadBool();
    l_add.m_bLockable = ReadBool();
    l_add.m_bPlot = ReadBool();
    l_add.m_bOpen = ReadBool();
    l_add.m_bTransition = ReadBool();
    l_add.m_nCursorType = static_cast<uint8_t>(ReadByte(8));
    if (IsReadOverflow()) {
        return 0;
    }

    CTavString l_sModel;
    int32_t l_nVisibleModel = 1;
    if (l_add.m_nAppearance != 0) {
        C2DA* l_pTypes = TableWithRow(&CQDTwoDimArrays::m_pDoorTypes, l_add.m_nAppearance);
        ReadText(l_pTypes, l_add.m_nAppearance, "Model", l_sModel);
        const int32_t l_nRow = static_cast<int32_t>(l_add.m_nAppearance);
        if (l_pTypes == nullptr || l_pTypes->GetINTEntry(l_nRow, CTavString("VisibleModel"), l_nVisibleModel) == 0) {
            l_nVisibleModel = 1;
        }
    } else {
        ReadText(TableWithRow(&CQDTwoDimArrays::m_pGenericDoors, l_add.m_nGenericType), l_add.m_nGenericType,
                 "ModelName", l_sModel);
    }
    const CResRef l_cModel(l_sModel);

    CQDCModule* l_pModule = m_pApp->GetModule();
    CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
    CQDCDoor* l_pDoor = m_pApp->GetClientDoor(l_add.m_oidDoor);
    if (l_pDoor == nullptr) {
        if (IsAreaAtObjectBound(l_pArea) != 0) {
            return 0;
        }
        auto l_pNew = std::make_unique<CQDCDoor>(l_add.m_oidDoor);
        // A door whose model is missing still stands, without one.
        if (l_pNew->LoadModel(l_cModel, CQDCAnimBase::kBodyPart) == 0) {
            LogModelFailure(*m_pApp, "Failed to load Door model %s.mdl\n", l_cModel);
        }
        l_pNew->m_cModelName = l_cModel;
        // The model's name names the door's walk mesh too; a door without one blocks nothing.
        l_pNew->SetWalkMesh(l_cModel);
        // A new door stands in the reported state as it is: no swing leads into it.
        l_pNew->SetDefaultAnimation(l_add.m_nAnimation);
        l_pDoor = l_pNew.release();
        if (EnterNewObject(l_pDoor, l_pArea, 0) == 0) {
            return 0;
        }
        if (CQDClientAIList* l_pAIList = m_pApp->GetAIList()) {
            l_pAIList->AddObject(l_pDoor);
        }
    } else if (l_pArea != nullptr) {
        l_pArea->AddObject(l_add.m_oidDoor);
    }

    if (l_pArea != nullptr) {
        l_pArea->AddToScene(l_add.m_oidDoor);
        // Listed in the area's scene is not yet drawn: the model joins the scene the area shows.
        l_pDoor->SetScene(l_pArea->GetLoadedScene());
    }
    l_pDoor->m_sName = l_add.m_sName;
    SetOpenStateOfAnimation(*l_pDoor, l_add.m_nAnimation);
    l_pDoor->PlayAnimation(l_add.m_nAnimation);
    l_pDoor->m_bLocked = l_add.m_bLocked;
    l_pDoor->m_bLockable = l_add.m_bLockable;
    l_pDoor->m_bPlot = l_add.m_bPlot;
    l_pDoor->m_bOpen = l_add.m_bOpen;
    // The hover and the click read both: only a door with the flag and a cursor kind leads away.
    l_pDoor->m_bTransition = l_add.m_bTransition;
    l_pDoor->m_nCursorType = l_add.m_nCursorType;
    // A closed door takes the sub-model at its "sam" node off its model.
    l_pDoor->SetSubModel(l_add.m_bOpen);
    l_pDoor->m_nAppearance = l_add.m_nAppearance;
    l_pDoor->m_nGenericType = l_add.m_nGenericType;
    // A door drawn without a model of its own cannot be opened or harmed.
    if (l_nVisibleModel == 0) {
        l_pDoor->m_bPlot = 1;
        l_pDoor->m_nOpenState = 3;
        l_pDoor->m_bHiddenModel = 1;
    }
    return 1;
}

// ---- Placeables ----

int CQDCMessage::HandlePlaceableAdd()
{
    using namespace qdcmessage_addobjects;
    CQDCPlaceableAdd l_add;
    l_add.m_oidPlaceable = ReadObjectId();
    l_add.m_sName = ReadName(l_add.m_bNameLocalized);
    l_add.m_nContainerSize = ReadByte(8);
    l_add.m_bHostile = ReadBool();
    l_add.m_nAppearance = ReadWord(16);
    l_add.m_nAnimation = ReadWord(16);
    l_add.m_bHasLink = ReadBool();
    if (l_add.m_bHasLink != 0) {
        l_add.m_oidLinked = ReadObjectId();
    }
    for (int32_t& r_bFlag : l_add.m_abFlags) {
        r_bFlag = ReadBool();
    }
    if (IsReadOverflow()) {
        return 0;
    }

    CQDCModule* l_pModule = m_pApp->GetModule();
    CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
    CQDCPlaceable* l_pPlaceable = m_pApp->GetClientPlaceable(l_add.m_oidPlaceable);
    if (l_pPlaceable == nullptr) {
        if (IsAreaAtObjectBound(l_pArea) != 0) {
            return 0;
        }
        C2DA* l_pTable = TableWithRow(&CQDTwoDimArrays::m_pPlaceables, l_add.m_nAppearance);
        CTavString l_sModel;
        ReadText(l_pTable, l_add.m_nAppearance, "ModelName", l_sModel);
        const CQDClientOptions* l_pOptions = m_pApp->GetOptions();
        CTavString l_sLowGore;
        if (l_pOptions != nullptr && l_pOptions->m_nMemoryAccess == 0 &&
            ReadText(l_pTable, l_add.m_nAppearance, "LowGore", l_sLowGore)) {
            l_sModel = l_sLowGore;
        }
        const CResRef l_cModel(l_sModel);
        auto l_pNew = std::make_unique<CQDCPlaceable>(l_add.m_oidPlaceable);
        l_pNew->m_nContainerSize = l_add.m_nContainerSize;
        // A placeable whose model is missing still stands, without one.
        if (l_pNew->LoadModel(l_cModel, CQDCAnimBase::kBodyPart) == 0) {
            LogModelFailure(*m_pApp, "Failed to load Placeable model %s.mdl\n", l_cModel);
        }
        l_pNew->m_cModelName = l_cModel;
        CTavString l_sReflection;
        if (ReadText(l_pTable, l_add.m_nAppearance, "Reflection", l_sReflection) && l_pNew->GetAnimBase() != nullptr) {
            l_pNew->GetAnimBase()->m_cReflection =
                CResRef(l_sReflection == "default" ? CTavString("chrome1") : l_sReflection);
        }
        l_pNew->m_nAppearance = l_add.m_nAppearance;
        CTavString l_sLight;
        if (ReadText(l_pTable, l_add.m_nAppearance, "LightColor", l_sLight)) {
            l_pNew->m_sLightColor = l_sLight;
        }
        l_pNew->SetDefaultAnimation(l_add.m_nAnimation);
        l_pPlaceable = l_pNew.release();
        if (EnterNewObject(l_pPlaceable, l_pArea, 0) == 0) {
            return 0;
        }
        if (CQDClientAIList* l_pAIList = m_pApp->GetAIList()) {
            l_pAIList->AddObject(l_pPlaceable);
        }
        // A light the area showed since its load is handed over to the placeable now.
        l_pPlaceable->SetupLight();
    } else {
        l_pPlaceable->m_bDestroyed = 0;
        l_pPlaceable->CancelFinalFadeOut();
        l_pPlaceable->SetFadeState(CQDCObject::kFadeShown);
        if (l_pArea != nullptr) {
            l_pArea->AddObject(l_add.m_oidPlaceable);
        }
    }

    CTavString l_sName = l_add.m_sName;
    if (g_pTlkTable != nullptr) {
        g_pTlkTable->ParseStringTokens(l_sName);
    }
    l_pPlaceable->m_sName = l_sName;
    if (l_pArea != nullptr) {
        l_pArea->AddToScene(l_add.m_oidPlaceable);
        l_pPlaceable->SetScene(l_pArea->GetLoadedScene());
    }
    l_pPlaceable->m_oidLinked = l_add.m_oidLinked;
    l_pPlaceable->m_bHasLink = l_add.m_bHasLink;
    for (int i = 0; i < CQDCPlaceable::kFlags; ++i) {
        l_pPlaceable->m_abFlags[i] = l_add.m_abFlags[i];
    }
    l_pPlaceable->m_trap.m_bHostile = l_add.m_bHostile;
    l_pPlaceable->PlayAnimation(l_add.m_nAnimation);
    // A placeable without use that leads nowhere is scenery: the mouse passes over it.
    if (l_add.m_abFlags[1] != 0 && l_add.m_oidLinked == QD_OBJECT_INVALID) {
        m_pApp->RemovePickObject(l_add.m_oidPlaceable);
    } else {
        m_pApp->AddPickObject(l_add.m_oidPlaceable);
    }
    return 1;
}

// ---- Items ----

int CQDCMessage::ReadItemAppearance(CQDCItemAppearance& r_appearance)
{
    using namespace qdcmessage_addobjects;
    r_appearance = CQDCItemAppearance();
    r_appearance.m_nBaseItem = ReadDword(32);
    if (IsReadOverflow()) {
        return 0;
    }
    const CQDBaseItem* l_pBase = BaseItem(r_appearance.m_nBaseItem);
    auto l_read = [this](uint8_t* r_aBytes, int a_nCount) {
        for (int i = 0; i < a_nCount; ++i) {
            r_aBytes[i] = ReadByte(8);
        }
    };
    switch (l_pBase != nullptr ? l_pBase->m_nModelType : 0xFF) {
    case 0:
        l_read(r_appearance.m_aModelParts, 1);
        break;
    case 1:
        l_read(r_appearance.m_aModelParts, 1);
        l_read(r_appearance.m_aColors, CQDCItem::kColors);
        break;
    case 2:
        l_read(r_appearance.m_aModelParts, 3);
        r_appearance.m_nExtra = ReadByte(8);
        break;
    case 3:
        l_read(r_appearance.m_aModelParts, CQDCItem::kAppearanceParts);
        l_read(r_appearance.m_aColors, CQDCItem::kColors);
        break;
    default:
        break;
    }
    return IsReadOverflow() ? 0 : 1;
}

int CQDCMessage::ReadItemDetailsRecord(int32_t a_bArmor, CQDCItemDetails& r_details)
{
    r_details = CQDCItemDetails();
    if (a_bArmor != 0) {
        r_details.m_bHasArmorValue = 1;
        r_details.m_nArmorValue = ReadShort(16);
    }
    r_details.m_sName = ReadName(r_details.m_bNameLocalized);
    r_details.m_bIdentified = ReadBool();
    r_details.m_nCost = ReadDword(32);
    r_details.m_nStackSize = ReadDword(32);
    r_details.m_bUsable = ReadBool();
    r_details.m_bStolen = ReadBool();
    r_details.m_bCursed = ReadBool();
    const uint8_t l_nCount = ReadByte(8);
    if (IsReadOverflow()) {
        return 0;
    }
    // Each property is 7 bytes of the byte area.
    if (static_cast<uint32_t>(l_nCount) * 7 > GetUnreadBytes()) {
        SkipToEnd();
        ReadByte(8);
        return 0;
    }
    r_details.m_aProperties.resize(l_nCount);
    for (CQDCItemProperty& r_property : r_details.m_aProperties) {
        r_property.m_nPropertyId = ReadWord(16);
        r_property.m_nSubtype = ReadWord(16);
        r_property.m_nCostValue = ReadWord(16);
        r_property.m_nParameterValue = ReadByte(8);
        r_property.m_bUsed = 1;
        r_property.m_nFurtherValue = 0;
    }
    r_details.m_nActiveMask = ReadByte(8);
    r_details.m_nPresentMask = ReadByte(8);
    for (int i = 0; i < qdcmessage_addobjects::kItemValueSlots; ++i) {
        if (((r_details.m_nPresentMask >> i) & 1) != 0) {
            r_details.m_aValues[i] = ReadByte(8);
        }
    }
    return IsReadOverflow() ? 0 : 1;
}

void CQDCMessage::ApplyItemDetails(CQDCItem& r_item, const CQDCItemDetails& a_details)
{
    using namespace qdcmessage_addobjects;
    if (a_details.m_bHasArmorValue != 0) {
        r_item.m_nArmorValue = a_details.m_nArmorValue;
    }
    r_item.m_aProperties = a_details.m_aProperties;
    const CQDBaseItem* l_pBase = BaseItem(r_item.m_nBaseItem);
    if (r_item.m_nBaseItem == kBaseItemSpellScroll && l_pBase != nullptr) {
        for (const CQDCItemProperty& r_property : r_item.m_aProperties) {
            if (r_property.m_nPropertyId != kCastSpellProperty) {
                continue;
            }
            // The subtype's row of the property's own table names the spell's icon.
            CQDTwoDimArrays* l_pTables = Tables();
            CTavString l_sTableName;
            CTavString l_sIcon;
            C2DA* l_pTable = nullptr;
            if (l_pTables != nullptr &&
                ReadText(l_pTables->m_pItemPropDef.get(), kCastSpellProperty, "SubTypeResRef", l_sTableName)) {
                l_pTable = l_pTables->GetCached2DA(l_sTableName, 0);
            }
            if (ReadText(l_pTable, r_property.m_nSubtype, "Icon", l_sIcon)) {
                r_item.ReplaceIcon(std::make_unique<CGuiIcon>(CResRef(l_sIcon), l_pBase->m_bCanRotateIcon,
                                                              l_pBase->m_nInvSlotWidth, l_pBase->m_nInvSlotHeight));
            }
        }
    }
    r_item.m_bIdentified = a_details.m_bIdentified;
    r_item.m_nCost = a_details.m_nCost;
    r_item.SetStackSize(a_details.m_nStackSize);
    r_item.m_sName = a_details.m_sName;
    r_item.m_bUsable = a_details.m_bUsable;
    r_item.m_bStolen = a_details.m_bStolen;
    r_item.m_bCursed = a_details.m_bCursed;
    // Values and active flags go to the properties there are; bits past them carry nothing to keep.
    // A property's value is its uses, as the quick bar shows them.
    for (int i = 0; i < kItemValueSlots && i < static_cast<int>(r_item.m_aProperties.size()); ++i) {
        if (((a_details.m_nPresentMask >> i) & 1) != 0) {
            r_item.m_aProperties[static_cast<size_t>(i)].m_nValue = a_details.m_aValues[i];
            r_item.m_aProperties[static_cast<size_t>(i)].m_bActive = (a_details.m_nActiveMask >> i) & 1;
            if (i < CQDCItem::kUsesSlots) {
                r_item.m_anPropertyUses[i] = a_details.m_aValues[i];
            }
        }
    }
}

int CQDCMessage::ReadItemDetails(uint32_t a_oidItem)
{
    CQDCItem* l_pItem = m_pApp->GetClientItem(a_oidItem);
    CQDCItemDetails l_details;
    const int32_t l_bArmor = l_pItem != nullptr && l_pItem->m_nBaseItem == kBaseItemArmor ? 1 : 0;
    if (ReadItemDetailsRecord(l_bArmor, l_details) == 0) {
        return 0;
    }
    if (l_pItem != nullptr) {
        ApplyItemDetails(*l_pItem, l_details);
    }
    return 1;
}

int CQDCMessage::HandleItemAdd(int32_t a_nMode, CQDCItem** r_ppItem)
{
    using namespace qdcmessage_addobjects;
    if (r_ppItem != nullptr) {
        *r_ppItem = nullptr;
    }
    const uint32_t l_oidItem = ReadObjectId();
    if (IsReadOverflow()) {
        return 0;
    }
    CQDCItemAppearance l_appearance;
    CQDCItemDetails l_details;
    // Both formats are read whole first: a short message changes no item. The server sends the
    // armour value with every armour item, so it is read by the base item that came.
    if (ReadItemAppearance(l_appearance) == 0 ||
        ReadItemDetailsRecord(l_appearance.m_nBaseItem == kBaseItemArmor ? 1 : 0, l_details) == 0) {
        return 0;
    }
    CQDCModule* l_pModule = m_pApp->GetModule();
    CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
    CQDClientAIList* l_pAIList = m_pApp->GetAIList();
    auto l_takeOutOfArea = [l_pArea](CQDCItem& r_item) {
        r_item.m_bInArea = 0;
        if (l_pArea != nullptr) {
            l_pArea->RemoveObject(r_item.m_idSelf);
            l_pArea->RemoveFromScene(r_item.m_idSelf);
        }
        // Out of the area the item is no longer drawn lying there.
        if (r_item.GetArea() != nullptr) {
            r_item.SetArea(nullptr);
        }
        r_item.SetScene(nullptr);
    };
    // Listed in the area's scene is not yet drawn: the item takes the area, which rests it on the
    // ground there, and its model joins the scene the area shows.
    auto l_placeInArea = [l_pArea](CQDCItem& r_item) {
        if (l_pArea == nullptr) {
            return;
        }
        l_pArea->AddObject(r_item.m_idSelf);
        l_pArea->AddToScene(r_item.m_idSelf);
        r_item.SetArea(l_pArea);
        r_item.SetScene(l_pArea->GetLoadedScene());
    };

    if (CQDCItem* l_pItem = m_pApp->GetClientItem(l_oidItem)) {
        l_pItem->m_bInContainer = 0;
        const CQDBaseItem* l_pBase = BaseItem(l_pItem->m_nBaseItem);
        CQDCCreature* l_pPlayer = m_pApp->GetPlayerCreature();
        CGuiArmorIcon* l_pArmorIcon = l_pItem->GetIcon() != nullptr ? l_pItem->GetIcon()->AsArmorIcon() : nullptr;
        if (l_pBase != nullptr && l_pBase->m_nModelType == 3 && l_pArmorIcon != nullptr && l_pPlayer != nullptr &&
            l_pPlayer->GetAnimBase() != nullptr && l_pPlayer->GetAnimBase()->HasModel() != 0) {
            l_pArmorIcon->SetPartLetter(static_cast<char>(PlayerGenderLetter(*m_pApp)));
        }
        if (a_nMode == 0) {
            const uint32_t l_oidPossessor = l_pItem->m_oidPossessor;
            if (l_oidPossessor == QD_OBJECT_INVALID) {
                l_pItem->AddToArea();
                l_placeInArea(*l_pItem);
                if (l_pAIList != nullptr) {
                    l_pAIList->AddObject(l_pItem);
                }
            } else {
                if (CQDCCreature* l_pHolder = m_pApp->GetClientCreature(l_oidPossessor)) {
                    for (uint32_t l_nSlot : kItemSlots) {
                        if (l_pHolder->GetItemInSlot(l_nSlot) == l_oidItem) {
                            l_pHolder->EquipToHand(l_nSlot, QD_OBJECT_INVALID);
                        }
                    }
                } else if (l_pAIList != nullptr) {
                    l_pAIList->AddObject(l_pItem);
                }
                l_pItem->SetPossessor(QD_OBJECT_INVALID);
                // A container's panel that lists the former holder's contents shows them again.
                if (CQDGuiInGame* l_pGui = m_pApp->GetGuiInGame(); l_pGui != nullptr && l_oidPossessor != QD_OBJECT_INVALID) {
                    if (l_pGui->m_pInventoryPanel != nullptr &&
                        l_pGui->m_pInventoryPanel->m_oidListedContainer == l_oidPossessor) {
                        l_pGui->Refresh(0x2);
                    }
                    if (l_pGui->m_pOtherInventoryPanel != nullptr &&
                        l_pGui->m_pOtherInventoryPanel->m_oidListedContainer == l_oidPossessor) {
                        l_pGui->Refresh(0x2000);
                    }
                }
                l_takeOutOfArea(*l_pItem);
                if (l_pArea != nullptr) {
                    l_pArea->AddToScene(l_oidItem);
                    l_pItem->SetScene(l_pArea->GetLoadedScene());
                }
            }
        } else {
            l_takeOutOfArea(*l_pItem);
            if (r_ppItem != nullptr) {
                *r_ppItem = l_pItem;
            }
        }
        ApplyItemDetails(*l_pItem, l_details);
        return 1;
    }

    // An item handed to a panel lies in no area; one lying in the world counts against its area.
    if (a_nMode == 0 && IsAreaAtObjectBound(l_pArea) != 0) {
        return 0;
    }
    CQDCItem* l_pItem = CreateClientItem(l_appearance.m_nBaseItem, l_appearance.m_aModelParts, l_appearance.m_aColors,
                                         PlayerGenderLetter(*m_pApp), l_appearance.m_nExtra);
    if (l_pItem == nullptr) {
        return 0;
    }
    l_pItem->SetId(l_oidItem);
    if (a_nMode == 0) {
        l_pItem->AddToArea();
    }
    if (EnterNewObject(l_pItem, a_nMode == 0 ? l_pArea : nullptr, a_nMode == 0 ? 1 : 0) == 0) {
        return 0;
    }
    if (a_nMode == 0) {
        l_placeInArea(*l_pItem);
    }
    ApplyItemDetails(*l_pItem, l_details);
    if (a_nMode != 0 && r_ppItem != nullptr) {
        *r_ppItem = l_pItem;
    }
    return 1;
}
