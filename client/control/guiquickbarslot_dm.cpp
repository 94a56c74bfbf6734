// The game master's quick-bar entries: creators that place a blueprint (or a typed name) where
// the game master clicks, commands aimed at a creature, amounts of gold, experience, levels and
// alignment given or taken, and item blueprints given or taken. Each is used in two steps: a click
// on the slot starts the slot's picker, the completed pick sends one game-master message (major
// 31). The client only offers these to a game master; the server decides whether it obeys.
#include <charconv>
#include <cstdint>
#include <memory>
#include <string_view>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientcontrol/guiquickbarslot.h"
#include "clientpanels/paneldm.h"
#include "clientpanels/panelquickbar.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "gamerules/gametalktable.h"
#include "gamerules/qdgameobject.h"
#include "guitoolkit/guiicon.h"
#include "guitoolkit/guiman.h"

namespace guiquickbarslot_dm_cpp {

// One row ties an entry kind to its icon, its talk table name and the message it sends. ShowDmKind
// reads the icon and the name, SendDmCommand the minor, so a new kind that sends a command needs a
// row here with a minor other than 0.
struct DmKindRow {
    uint8_t m_nKind;
    const char* m_pIcon;
    int32_t m_nStrRef;
    // Game-master message minor sent when the pick completes; 0 for the creators.
    uint8_t m_nMinor;
};

// The pairs that share minor 98, 96 or 97 rely on the sign of the amount to tell giving from
// taking. The item pair (128, 129) and the four shifts (140 to 143) have a minor each, as a
// blueprint has no sign and a shift amount is kept positive.
constexpr DmKindRow kDmKinds[] = {
    {11, "IR_WAVE", 67732, 0},      {12, "dm_item", 67733, 0},       {13, "dm_encounter", 67734, 0},
    {14, "IR_WAVE", 67735, 0},      {15, "dm_trigger", 67736, 0},    {16, "IR_WAVE", 67737, 0},
    {17, "dm_placeable", 67738, 0}, {19, "DM_god", 6639, 36},        {20, "DM_rest", 6640, 37},
    {21, "DM_goto", 6642, 34},      {22, "DM_heal", 6643, 32},       {23, "DM_kill", 6644, 33},
    {24, "DM_control", 6646, 35},   {25, "DM_posess", 6647, 41},     {27, "DM_GiveGP", 6649, 98},
    {28, "DM_TakeGP", 6650, 98},    {29, "DM_GiveItem", 6651, 128},  {30, "DM_TakeItem", 6652, 129},
    {31, "DM_GiveXP", 6653, 96},    {32, "DM_TakeXP", 6654, 96},     {33, "DM_GiveXP", 6655, 97},
    {34, "DM_TakeXP", 6656, 97},    {35, "DM_limbo", 6793, 38},      {36, "DM_ai", 10390, 43},
    {45, "DM_GiveGood", 110720, 140}, {46, "DM_GiveEvil", 110721, 141}, {47, "DM_GiveXP", 110722, 142},
    {48, "DM_GiveXP", 110723, 143},
};

const DmKindRow* FindDmKind(uint8_t a_nKind)
{
    for (const DmKindRow& r_row : kDmKinds) {
        if (r_row.m_nKind == a_nKind) {
            return &r_row;
        }
    }
    return nullptr;
}

// The chooser lists creatures under this type.
constexpr int32_t kChooserCreatures = 5;
constexpr uint32_t kNameTitleWaypoint = 6630;
constexpr uint32_t kNameTitleType15 = 6631;
constexpr int32_t kCursorNoAction = 39;
constexpr int32_t kCursorAction = 37;

CQDClientApp* App()
{
    return GetQDClientApp();
}

CQDCMessage* Message()
{
    CQDClientApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr;
}

CPanelDMChooser* Chooser()
{
    CQDClientApp* l_pApp = App();
    CQDGuiInGame* l_pGui = l_pApp != nullptr ? l_pApp->GetGuiInGame() : nullptr;
    return l_pGui != nullptr ? l_pGui->GetDMChooser() : nullptr;
}

CQDCArea* CurrentArea()
{
    CQDClientApp* l_pApp = App();
    CQDCModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    return l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
}

void PlaySound(const char* a_pName)
{
    if (CGuiMan* l_pGui = GetGuiMan()) {
        l_pGui->PlayGuiSound(a_pName);
    }
}

// A decimal integer at the start of the text (after blanks); false when it holds none.
bool ParseAmount(const CTavString& a_sText, int32_t& r_nAmount)
{
    const char* l_pText = a_sText.CStr() != nullptr ? a_sText.CStr() : "";
    std::string_view l_text(l_pText);
    // std::from_chars takes neither leading blanks nor a plus sign, so both are removed here; a
    // minus sign it reads itself.
    while (!l_text.empty() && (l_text.front() == ' ' || l_text.front() == '\t')) {
        l_text.remove_prefix(1);
    }
    if (!l_text.empty() && l_text.front() == '+') {
        l_text.remove_prefix(1);
    }
    // Parsing stops at the first character that is not a digit and the rest is ignored: "12 gold"
    // gives 12. A number beyond the int32_t range sets an error, so it is rejected like text
    // without a number and r_nAmount stays as it was.
    const auto l_result = std::from_chars(l_text.data(), l_text.data() + l_text.size(), r_nAmount);
    return l_result.ec == std::errc();
}

}  // namespace guiquickbarslot_dm_cpp

namespace gqd = guiquickbarslot_dm_cpp;

// Maps a creator kind to the object type the picker and PlaceCreatorEntry work with;
// DropDmCreatorRow goes the other way for five of the types. Kinds that create nothing give -1.
int32_t CGuiQuickBarSlot::DmCreationType(uint8_t a_nKind)
{
    switch (a_nKind) {
    case KIND_DM_CREATE_CREATURE:
        return QD_OBJECT_TYPE_CREATURE;
    case KIND_DM_CREATE_ITEM:
        return QD_OBJECT_TYPE_ITEM;
    case KIND_DM_CREATE_ENCOUNTER:
        return QD_OBJECT_TYPE_ENCOUNTER;
    case KIND_DM_CREATE_WAYPOINT:
        return QD_OBJECT_TYPE_WAYPOINT;
    case KIND_DM_CREATE_TRIGGER:
        return QD_OBJECT_TYPE_TRIGGER;
    case KIND_DM_CREATE_TYPE15:
        return 15;
    case KIND_DM_CREATE_PLACEABLE:
        return QD_OBJECT_TYPE_PLACEABLE;
    default:
        return -1;
    }
}

// ---------------------------------------------------------------------------------------------
// Assignment

void CGuiQuickBarSlot::ShowDmKind(uint8_t a_nKind)
{
    // Sets the kind, icon and tooltip number and sends nothing, so the caller can still fill in
    // amount or blueprint before SendSlot. Call it after Clear, which would undo it. A kind
    // without a row is stored without a look.
    const gqd::DmKindRow* l_pRow = gqd::FindDmKind(a_nKind);
    m_nKind = a_nKind;
    if (l_pRow == nullptr) {
        return;
    }
    m_cIconResRef = CResRef(l_pRow->m_pIcon);
    const CGuiIcon l_icon(m_cIconResRef);
    SetIcon(&l_icon, nullptr);
    m_nTooltipStrRef = l_pRow->m_nStrRef;
}

// Replaces the entry with a creator. The kind is checked before Clear, so a wrong kind leaves the
// old entry in place. a_sName must not refer to this slot's m_sTooltipText, as Clear empties that
// before the name is read.
void CGuiQuickBarSlot::AssignDmCreator(uint8_t a_nKind, const CResRef& a_cBlueprint, const CTavString& a_sName,
                                       int32_t a_bNameFlag)
{
    if (!IsDmCreatorKind(a_nKind)) {
        return;
    }
    if (GuiEventSource() != nullptr) {
        gqd::PlaySound(kSoundAdd);
    }
    Clear();
    ShowDmKind(a_nKind);
    m_cBlueprintResRef = a_cBlueprint;
    const gqd::DmKindRow* l_pRow = gqd::FindDmKind(a_nKind);
    const CTavString l_sKindText = l_pRow != nullptr ? GameTalkTableText(l_pRow->m_nStrRef) : CTavString();
    // With a name "Chest" and a kind text "Placeable", a set flag gives "Placeable: Chest" and a
    // zero flag gives "Chest"; without a name the kind text stands alone.
    if (a_sName.IsEmpty()) {
        m_sTooltipText = l_sKindText;
    } else if (a_bNameFlag != 0) {
        m_sTooltipText = l_sKindText + CTavString(": ") + a_sName;
    } else {
        m_sTooltipText = a_sName;
    }
    SendSlot();
}

void CGuiQuickBarSlot::AssignDmCommand(uint8_t a_nKind)
{
    if (!IsDmCommandKind(a_nKind)) {
        return;
    }
    if (GuiEventSource() != nullptr) {
        gqd::PlaySound(kSoundAdd);
    }
    Clear();
    ShowDmKind(a_nKind);
    SendSlot();
}

void CGuiQuickBarSlot::AssignDmItem(uint8_t a_nKind, const CResRef& a_cBlueprint)
{
    if (a_nKind != KIND_DM_GIVE_ITEM && a_nKind != KIND_DM_TAKE_ITEM) {
        return;
    }
    if (GuiEventSource() != nullptr) {
        gqd::PlaySound(kSoundAdd);
    }
    Clear();
    ShowDmKind(a_nKind);
    m_cBlueprintResRef = a_cBlueprint;
    SendSlot();
}

// Shared end of the amount setters, which choose the kind from the sign first. Clear zeroes
// m_nParam, so the amount is written after it and before SendSlot. m_bDmAmountGiven is left alone,
// which OnDmAmountText relies on.
void CGuiQuickBarSlot::SetDmAmountEntry(uint8_t a_nKind, int32_t a_nAmount)
{
    if (GuiEventSource() != nullptr) {
        gqd::PlaySound(kSoundAdd);
    }
    Clear();
    ShowDmKind(a_nKind);
    m_nParam = a_nAmount;
    SendSlot();
}

// An amount of -50 stores KIND_DM_TAKE_GOLD with m_nParam -50; 0 counts as giving. The sign is
// kept because both kinds send the same minor.
void CGuiQuickBarSlot::SetDmGoldAmount(int32_t a_nAmount)
{
    SetDmAmountEntry(a_nAmount < 0 ? KIND_DM_TAKE_GOLD : KIND_DM_GIVE_GOLD, a_nAmount);
}

void CGuiQuickBarSlot::SetDmXpAmount(int32_t a_nAmount)
{
    SetDmAmountEntry(a_nAmount < 0 ? KIND_DM_TAKE_XP : KIND_DM_GIVE_XP, a_nAmount);
}

void CGuiQuickBarSlot::SetDmLevelAmount(int32_t a_nAmount)
{
    SetDmAmountEntry(a_nAmount < 0 ? KIND_DM_TAKE_LEVEL : KIND_DM_GIVE_LEVEL, a_nAmount);
}

// The alignment shifts keep a positive amount; the sign turns the shift around. The most negative
// amount has no positive twin and shifts by the largest amount instead.
namespace guiquickbarslot_dm_cpp {
int32_t Magnitude(int32_t a_nAmount)
{
    return a_nAmount == INT32_MIN ? INT32_MAX : (a_nAmount < 0 ? -a_nAmount : a_nAmount);
}
}  // namespace guiquickbarslot_dm_cpp

// The first direction in the name is the one a positive amount takes: 5 shifts 5 towards good, -5
// becomes a shift of 5 towards evil.
void CGuiQuickBarSlot::SetDmGoodEvilAmount(int32_t a_nAmount)
{
    SetDmAmountEntry(a_nAmount < 0 ? KIND_DM_SHIFT_EVIL : KIND_DM_SHIFT_GOOD, gqd::Magnitude(a_nAmount));
}

void CGuiQuickBarSlot::SetDmEvilGoodAmount(int32_t a_nAmount)
{
    SetDmAmountEntry(a_nAmount < 0 ? KIND_DM_SHIFT_GOOD : KIND_DM_SHIFT_EVIL, gqd::Magnitude(a_nAmount));
}

void CGuiQuickBarSlot::SetDmLawChaosAmount(int32_t a_nAmount)
{
    SetDmAmountEntry(a_nAmount < 0 ? KIND_DM_SHIFT_CHAOS : KIND_DM_SHIFT_LAW, gqd::Magnitude(a_nAmount));
}

void CGuiQuickBarSlot::SetDmChaosLawAmount(int32_t a_nAmount)
{
    SetDmAmountEntry(a_nAmount < 0 ? KIND_DM_SHIFT_LAW : KIND_DM_SHIFT_CHAOS, gqd::Magnitude(a_nAmount));
}

// First half of a dialog that OnDmAmountText and OnDmPopupDone finish. Clear sends an empty entry
// at once; the filled one follows when SetDmAmountEntry runs with the typed amount.
void CGuiQuickBarSlot::AskDmAmount(uint8_t a_nKind)
{
    if (!IsDmAmountKind(a_nKind)) {
        return;
    }
    if (GuiEventSource() != nullptr) {
        gqd::PlaySound(kSoundAdd);
    }
    Clear();
    // The kind and its icon wait for the amount; nothing more goes to the server yet.
    ShowDmKind(a_nKind);
    // Reset for this popup, since OnDmPopupDone takes 0 to mean that no amount came and clears the
    // slot.
    m_bDmAmountGiven = 0;
    auto l_pPopup = std::make_unique<CPanelEditPopup>(kDmAmountTitle, 66u, 67u);
    l_pPopup->m_textCallback.Set(this, &CGuiQuickBarSlot::OnDmAmountText);
    l_pPopup->SetDoneCallback(this, &CGuiQuickBarSlot::OnDmPopupDone);
    CPanelEditPopup* l_pOpened = l_pPopup.get();
    m_pDmPopup = std::move(l_pPopup);
    l_pOpened->OpenOnTop();
}

// Turns the typed number into a finished entry of the kind the popup was opened for. A negative
// number reverses the direction, so typing -50 for taking gold becomes a gift of 50.
void CGuiQuickBarSlot::OnDmAmountText(const CTavString& a_sText)
{
    int32_t l_nAmount = 0;
    if (!gqd::ParseAmount(a_sText, l_nAmount)) {
        return;
    }
    // Survives the Clear inside the setters and tells OnDmPopupDone to keep the entry.
    m_bDmAmountGiven = 1;
    switch (m_nKind) {
    case KIND_DM_GIVE_GOLD:
        SetDmGoldAmount(l_nAmount);
        break;
    case KIND_DM_TAKE_GOLD:
        // The take kinds negate, as the setters expect a negative amount for taking: 50 becomes
        // -50. INT32_MIN is passed on unchanged, because its negation does not fit in int32_t; it
        // is negative already and so still ends as taking.
        SetDmGoldAmount(l_nAmount == INT32_MIN ? l_nAmount : -l_nAmount);
        break;
    case KIND_DM_GIVE_XP:
        SetDmXpAmount(l_nAmount);
        break;
    case KIND_DM_TAKE_XP:
        SetDmXpAmount(l_nAmount == INT32_MIN ? l_nAmount : -l_nAmount);
        break;
    case KIND_DM_GIVE_LEVEL:
        SetDmLevelAmount(l_nAmount);
        break;
    case KIND_DM_TAKE_LEVEL:
        SetDmLevelAmount(l_nAmount == INT32_MIN ? l_nAmount : -l_nAmount);
        break;
    case KIND_DM_SHIFT_GOOD:
        SetDmGoodEvilAmount(l_nAmount);
        break;
    case KIND_DM_SHIFT_EVIL:
        SetDmEvilGoodAmount(l_nAmount);
        break;
    case KIND_DM_SHIFT_LAW:
        SetDmLawChaosAmount(l_nAmount);
        break;
    case KIND_DM_SHIFT_CHAOS:
        SetDmChaosLawAmount(l_nAmount);
        break;
    default:
        m_bDmAmountGiven = 0;
        break;
    }
}

// An amount popup closed without an amount (cancel, Escape, or a text without a number) leaves
// the slot empty: the server holds the empty record the popup's start sent.
void CGuiQuickBarSlot::OnDmPopupDone(uint32_t a_nResult)
{
    // A popup that is being torn down brings no answer from the user, so the slot is left as it
    // is.
    if (a_nResult == CPanel::kResultDestroyed || a_nResult == CPanel::kResultShutdown) {
        return;
    }
    // A non-zero type marks the name popup, which serves PlaceNamedObject and leaves the entry
    // alone. Zeroing it here means OnDmNameText must have run first, as it reads the type.
    if (m_nDmNameType != 0) {
        m_nDmNameType = 0;
        return;
    }
    if (m_bDmAmountGiven == 0 && IsDmAmountKind(m_nKind)) {
        Clear();
    }
    m_bDmAmountGiven = 0;
}

// Asks for a name and then places a waypoint or an object of type 15, the two types sent with a
// text in place of a blueprint. The slot's stored kind is not changed.
void CGuiQuickBarSlot::PlaceNamedObject(int32_t a_nType)
{
    if (a_nType != QD_OBJECT_TYPE_WAYPOINT && a_nType != 15) {
        return;
    }
    auto l_pPopup = std::make_unique<CPanelEditPopup>(
        a_nType == QD_OBJECT_TYPE_WAYPOINT ? gqd::kNameTitleWaypoint : gqd::kNameTitleType15, 66u, 67u);
    l_pPopup->m_textCallback.Set(this, &CGuiQuickBarSlot::OnDmNameText);
    l_pPopup->SetDoneCallback(this, &CGuiQuickBarSlot::OnDmPopupDone);
    m_nDmNameType = a_nType;
    CPanelEditPopup* l_pOpened = l_pPopup.get();
    m_pDmPopup = std::move(l_pPopup);
    l_pOpened->OpenOnTop();
}

void CGuiQuickBarSlot::OnDmNameText(const CTavString& a_sText)
{
    const int32_t l_nType = m_nDmNameType;
    m_sText = a_sText;
    StartCreatorPick(l_nType);
}

// ---------------------------------------------------------------------------------------------
// Use

bool CGuiQuickBarSlot::ActivateDmEntry()
{
    // True tells Activate that the press is used up; false sends it on to the ordinary kinds.
    // Creators pick a spot or an object, the other kinds pick a creature.
    if (IsDmCreatorKind(m_nKind)) {
        StartCreatorPick(DmCreationType(m_nKind));
        return true;
    }
    if (IsDmCommandKind(m_nKind) || IsDmAmountKind(m_nKind) || m_nKind == KIND_DM_GIVE_ITEM ||
        m_nKind == KIND_DM_TAKE_ITEM) {
        StartCommandPick();
        return true;
    }
    return false;
}

// Common start of both picks: it wipes the last spot and object, so a result left from an earlier
// use cannot be sent again. The caller then adds m_onComplete, cursors and target kinds before
// Begin.
void CGuiQuickBarSlot::PrepareDmPicker()
{
    m_picker.ClearTargetKinds();
    m_vPickedPosition = Vector{0.0f, 0.0f, 0.0f};
    m_oidPicked = kNoObject;
    m_picker.m_onSpot.Set(this, &CGuiQuickBarSlot::OnPickSpot);
    m_picker.m_onObject.Set(this, &CGuiQuickBarSlot::OnPickObject);
    // An object's position lands in the same field as a spot on the ground, so PlaceCreatorEntry
    // has one place to read.
    m_picker.m_onObjectPosition.Set(this, &CGuiQuickBarSlot::OnPickSpot);
    m_picker.m_bDefaultCentred = 0;
}

void CGuiQuickBarSlot::OnPickSpot(float a_fX, float a_fY, float a_fZ)
{
    m_vPickedPosition = Vector{a_fX, a_fY, a_fZ};
}

void CGuiQuickBarSlot::OnPickObject(uint32_t a_oidObject)
{
    m_oidPicked = a_oidObject;
}

void CGuiQuickBarSlot::StartCreatorPick(int32_t a_nType)
{
    PrepareDmPicker();
    m_picker.m_onComplete.Set(this, &CGuiQuickBarSlot::PlaceCreatorEntry);
    // The type travels with the pick, because a named object need not match the slot's own kind.
    m_picker.m_nUserValue = a_nType;
    m_picker.m_nDefaultCursor = kCursorCannotCreate;
    // Ground, triggers and creatures can be clicked whatever the type. Placeables are added for
    // items and triggers, doors for triggers alone, matching the branches of PlaceCreatorEntry
    // that act on a picked object.
    m_picker.AddTargetKind(CGuiTargetPicker::kKindGround, kCursorCreate);
    m_picker.AddTargetKind(QD_OBJECT_TYPE_TRIGGER, kCursorCreate);
    m_picker.AddTargetKind(QD_OBJECT_TYPE_CREATURE, kCursorCreate);
    if (a_nType == QD_OBJECT_TYPE_ITEM || a_nType == QD_OBJECT_TYPE_TRIGGER) {
        m_picker.AddTargetKind(QD_OBJECT_TYPE_PLACEABLE, kCursorCreate);
    }
    if (a_nType == QD_OBJECT_TYPE_TRIGGER) {
        m_picker.AddTargetKind(QD_OBJECT_TYPE_DOOR, kCursorCreate);
    }
    const CGuiIcon l_icon(m_cIconResRef, 0, 0, 0);
    m_picker.SetAttachedIcon(&l_icon);
    m_picker.Begin();
}

void CGuiQuickBarSlot::PlaceCreatorEntry(int32_t a_nType)
{
    m_picker.ClearTargetKinds();
    CQDClientApp* l_pApp = gqd::App();
    CQDCMessage* l_pMessage = gqd::Message();
    CQDCArea* l_pArea = gqd::CurrentArea();
    if (l_pMessage == nullptr || l_pArea == nullptr) {
        return;
    }
    gqd::PlaySound(kSoundDmDrop);
    const uint32_t l_oidArea = l_pArea->m_idSelf;
    const Vector l_vSpot = m_vPickedPosition;
    // Decides between acting on the object and acting on the spot; kNoObject is what
    // PrepareDmPicker stored, so it means no object was reported.
    const bool l_bPickedObject = m_oidPicked != kNoObject;
    switch (a_nType) {
    case QD_OBJECT_TYPE_CREATURE:
        l_pMessage->SendDMSpawnCreature(l_oidArea, l_vSpot, m_cBlueprintResRef);
        break;
    case QD_OBJECT_TYPE_ITEM:
        if (l_bPickedObject) {
            // The item goes straight into the picked object's hands.
            l_pMessage->SendDMGiveItem(128, m_oidPicked, m_cBlueprintResRef);
        } else {
            l_pMessage->SendDMSpawnItem(l_oidArea, l_vSpot, m_cBlueprintResRef);
        }
        break;
    case QD_OBJECT_TYPE_TRIGGER: {
        // A trap goes onto a placeable or a door. With a creature or another trigger under the
        // click, the trigger is spawned at the spot instead.
        const bool l_bTrapsObject = l_bPickedObject && l_pApp != nullptr &&
                                    (l_pApp->GetClientPlaceable(m_oidPicked) != nullptr ||
                                     l_pApp->GetClientDoor(m_oidPicked) != nullptr);
        if (l_bTrapsObject) {
            l_pMessage->SendDMPlaceTrap(l_oidArea, m_oidPicked, m_cBlueprintResRef);
        } else {
            l_pMessage->SendDMSpawnTrigger(l_oidArea, l_vSpot, m_cBlueprintResRef);
        }
        break;
    }
    case QD_OBJECT_TYPE_PLACEABLE:
        l_pMessage->SendDMSpawnPlaceable(l_oidArea, l_vSpot, m_cBlueprintResRef);
        break;
    case QD_OBJECT_TYPE_WAYPOINT:
        l_pMessage->SendDMSpawnWaypoint(l_oidArea, l_vSpot, m_sText);
        break;
    case QD_OBJECT_TYPE_ENCOUNTER:
        l_pMessage->SendDMSpawnEncounter(l_oidArea, l_vSpot, m_cBlueprintResRef);
        break;
    case 15:
        l_pMessage->SendDMSpawnPortal(l_oidArea, l_vSpot, m_sText);
        break;
    default:
        return;
    }
    if (CPanelDMChooser* l_pChooser = gqd::Chooser()) {
        l_pChooser->RefreshAreaEntry(l_oidArea, a_nType);
    }
}

void CGuiQuickBarSlot::StartCommandPick()
{
    PrepareDmPicker();
    m_picker.m_onComplete.Set(this, &CGuiQuickBarSlot::SendDmCommand);
    m_picker.m_nUserValue = m_nParam;
    // The first cursor is the default, the second shows over a creature. Resting uses the
    // no-action cursor for both.
    int32_t l_nDefault = gqd::kCursorNoAction;
    int32_t l_nCreature = gqd::kCursorAction;
    if (m_nKind == KIND_DM_HEAL) {
        l_nDefault = 57;
        l_nCreature = 55;
    } else if (m_nKind == KIND_DM_KILL) {
        l_nDefault = 53;
        l_nCreature = 51;
    } else if (m_nKind == KIND_DM_REST) {
        l_nCreature = gqd::kCursorNoAction;
    }
    m_picker.m_nDefaultCursor = l_nDefault;
    m_picker.AddTargetKind(QD_OBJECT_TYPE_CREATURE, l_nCreature);
    const CGuiIcon l_icon(m_cIconResRef);
    m_picker.SetAttachedIcon(&l_icon);
    m_picker.Begin();
}

// Ignores the value from the picker and reads kind, amount and blueprint from the slot, so these
// must still be the ones the pick was started with.
void CGuiQuickBarSlot::SendDmCommand(int32_t /*a_nValue*/)
{
    m_picker.ClearTargetKinds();
    CQDCMessage* l_pMessage = gqd::Message();
    const gqd::DmKindRow* l_pRow = gqd::FindDmKind(m_nKind);
    if (l_pMessage == nullptr || l_pRow == nullptr || l_pRow->m_nMinor == 0) {
        return;
    }
    const uint32_t l_oidTarget = m_oidPicked;
    if (IsDmCommandKind(m_nKind)) {
        CQDClientApp* l_pApp = gqd::App();
        CQDGuiInGame* l_pGui = l_pApp != nullptr ? l_pApp->GetGuiInGame() : nullptr;
        if (m_nKind == KIND_DM_CONTROL && l_pGui != nullptr) {
            // Taking control leaves the game master's tools behind.
            if (l_pGui->m_pDMCreator != nullptr && l_pGui->m_pDMCreator->IsOpen()) {
                l_pGui->m_pDMCreator->Close(0);
            }
            if (CPanelDMChooser* l_pChooser = gqd::Chooser(); l_pChooser != nullptr && l_pChooser->IsOpen()) {
                l_pChooser->Close(0);
            }
        }
        if (m_nKind == KIND_DM_GOTO) {
            CQDCArea* l_pArea = gqd::CurrentArea();
            if (CPanelDMChooser* l_pChooser = gqd::Chooser(); l_pChooser != nullptr && l_pArea != nullptr) {
                l_pChooser->RefreshAreaEntry(l_pArea->m_idSelf, gqd::kChooserCreatures);
            }
        }
        l_pMessage->SendDungeonMasterObjectCommand(l_pRow->m_nMinor, l_oidTarget);
        if (CPanelDMChooser* l_pChooser = gqd::Chooser()) {
            l_pChooser->RefreshObjectEntry(gqd::kChooserCreatures, l_oidTarget);
        }
        return;
    }
    if (m_nKind == KIND_DM_GIVE_ITEM || m_nKind == KIND_DM_TAKE_ITEM) {
        // The row's minor, 128 or 129, tells giving from taking, so one call serves both kinds;
        // 128 is also what PlaceCreatorEntry sends for an item placed on an object.
        l_pMessage->SendDMGiveItem(l_pRow->m_nMinor, l_oidTarget, m_cBlueprintResRef);
        return;
    }
    // Gold, experience and levels carry their sign; the alignment shifts are never negative.
    l_pMessage->SendDMObjectValue(l_pRow->m_nMinor, m_nParam, l_oidTarget);
}

// ---------------------------------------------------------------------------------------------
// The creator tree's drop

void CGuiQuickBarSlot::DropDmCreatorRow(const CGuiDMCreatorTreeTracker& a_tracker)
{
    // Turns away rows of another tree and drags with no row selected; the slot keeps its entry.
    if (a_tracker.m_nTreeTag != CGuiDMCreatorTreeTracker::kTagCreator || a_tracker.m_bRowSelected == 0) {
        return;
    }
    uint8_t l_nKind = 0;
    switch (a_tracker.m_nObjectType) {
    case QD_OBJECT_TYPE_CREATURE:
        l_nKind = KIND_DM_CREATE_CREATURE;
        break;
    case QD_OBJECT_TYPE_ITEM:
        l_nKind = KIND_DM_CREATE_ITEM;
        break;
    case QD_OBJECT_TYPE_TRIGGER:
        l_nKind = KIND_DM_CREATE_TRIGGER;
        break;
    case QD_OBJECT_TYPE_PLACEABLE:
        l_nKind = KIND_DM_CREATE_PLACEABLE;
        break;
    case QD_OBJECT_TYPE_ENCOUNTER:
        l_nKind = KIND_DM_CREATE_ENCOUNTER;
        break;
    default:
        // Other types, waypoints and 15 among them, leave the slot unchanged.
        return;
    }
    AssignDmCreator(l_nKind, a_tracker.m_cResRef, a_tracker.m_sName, 1);
}
