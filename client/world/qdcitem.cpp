/*
 * Gives an item its client side: a model in the world or in a hand, a separate model for the GUI,
 * an elemental effect, a name tag, sounds and menus. LoadModel builds m_pModel part by part and
 * marks the parts so that picking leads back to the item. SetArea then hides or shows the effect
 * and sends the stored position through SetPosition, which looks for the ground below. The effect
 * lives either in a model part or in m_pEffectVisual, depending on the base item, so the code that
 * shows, hides or removes it deals with both. Base item data may be absent, and the callers of
 * GetBaseItem cope with null.
 */
#include "clientworld/qdcitem.h"

#include <cctype>
#include <cmath>
#include <iterator>
#include <new>

#include "clientapp/qdclientapp.h"
#include "clientcontrol/itemradialpopup.h"
#include "clientgui/panelexamine.h"
#include "clientgui/panelinventory.h"
#include "clientprotocol/qdcmessage.h"
#include "clientvisuals/qdcmultipartvisual.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "gamerules/gametalktable.h"
#include "gamerules/qdbaseitem.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "lumarin/consolefunc.h"
#include "lumarin/gob.h"
#include "lumarin/hitinfo.h"
#include "lumarin/scene.h"
#include "sound/tavsound.h"
#include "tavbase/twoda.h"

namespace qdcitem_cpp {

// Sounds of item pickups and drops play in this priority group.
constexpr uint8_t kItemSoundGroup = 9;
// The owner kind that picking reports for an item's model parts.
constexpr uintptr_t kItemObjectKind = 6;
// PlayDropSound picks the sound by armor kind for this base item and by the base item's inventory
// sound type for the others.
constexpr uint32_t kBaseItemArmor = 16;
// Creature weapons (claws, bites) show no elemental effect.
constexpr uint8_t kCreatureWeaponWield = 11;
// Items rest a little above the ground so that they do not sink into it.
constexpr float kRestingLift = 0.1f;
// ComputeZValue leaves this height when no probe hits ground, so SetPosition then puts the item at
// about 9.1, the resting lift included.
constexpr float kNoGroundHeight = 9.0f;
constexpr const char* kMeshHitVariable = "hitcheck_static_trimesh_parts";
// Ground tests pass over everything but the walk surfaces.
constexpr uint32_t kGroundSurfaces = 0xbfffffffu;
constexpr const char* kEffectObjectName = "visfx";

// Indexed by effect type, so the order is part of the meaning: type 4 gives "_fxfire". Entry 0
// stands for no effect, and ShowEffect refuses that type before it gets here.
constexpr const char* kEffectSuffixes[CQDCItem::kLastEffectType + 1] = {
    "", "_fxacid", "_fxfrost", "_fxelect", "_fxfire", "_fxsonic", "_fxholy", "_fxneg",
};
// Indexed by m_nArmorKind. PlayDropSound checks the kind against the size of this array, so a new
// entry needs no other change there.
constexpr const char* kArmorSounds[] = {"it_armorleather", "it_armorchain", "it_armorplate", "it_materialcloth"};

// The gold of an item's name tag: red, green, blue as raw bytes.
const char kNameTagColor[] = {'<', 'c', static_cast<char>(255), static_cast<char>(200), static_cast<char>(30),
                              '>', '\0'};

CQDClientApp* App()
{
    return GetQDClientApp();
}

// A vertical segment down through the point; true with the height of the first ground hit.
bool ProbeGround(Scene* a_pScene, float a_fX, float a_fY, float a_fTop, float a_fBottom, float& r_fZ)
{
    // The height is written on a hit only. ComputeZValue counts on this: its fallback height
    // outlives any number of misses.
    CHitInfo l_request(1, kGroundSurfaces, 0);
    Vector l_vHit{0.0f, 0.0f, 0.0f};
    if (a_pScene->HitCheck(Vector{a_fX, a_fY, a_fTop}, Vector{a_fX, a_fY, a_fBottom}, &l_vHit, &l_request) ==
        CHitInfo::kResultNothing) {
        return false;
    }
    r_fZ = l_vHit.z;
    return true;
}

// The rotation about the vertical axis that turns the forward axis (0, 1, 0) to the facing.
Quaternion Heading(const Vector& a_vFacing)
{
    // A facing without a horizontal part has no heading, so the model stays unturned.
    if (a_vFacing.x == 0.0f && a_vFacing.y == 0.0f) {
        return Quaternion{1.0f, 0.0f, 0.0f, 0.0f};
    }
    // A quaternion takes half the angle. Facing (1, 0) gives atan2(-1, 0), which is -90 degrees,
    // so the half is -45 and the result about (0.707, 0, 0, -0.707): a clockwise quarter turn seen
    // from above, which brings (0, 1, 0) to (1, 0, 0).
    const float l_fHalf = std::atan2(-a_vFacing.x, a_vFacing.y) * 0.5f;
    return Quaternion{std::cos(l_fHalf), 0.0f, 0.0f, std::sin(l_fHalf)};
}

}  // namespace qdcitem_cpp

namespace cit = qdcitem_cpp;

CQDCItem* GetClientItemById(uint32_t a_oidItem)
{
    CQDClientApp* l_pApp = cit::App();
    return l_pApp != nullptr ? l_pApp->GetClientItem(a_oidItem) : nullptr;
}

CQDCItem::CQDCItem(uint32_t a_nId, uint32_t a_nBaseItem)
    : CQDItem(), CQDCObject(QD_OBJECT_TYPE_ITEM, a_nId), m_nBaseItem(a_nBaseItem), m_aColors(m_nLayeredTextureColors)
{
    // The CQDItem base has a signed field of the same name as this class's own unsigned one. Both
    // must hold the same base item, so a change to one needs the other as well.
    CQDItem::m_nBaseItem = static_cast<int32_t>(a_nBaseItem);
}

CQDCItem::~CQDCItem()
{
    // The effect hangs on the model's parts, so it comes off while the model still exists.
    // RemoveEffect also clears m_pEffectVisual, so the delete further down does work only for an
    // item without a model.
    if (m_pModel != nullptr) {
        RemoveEffect();
    }
    DestroyModel();
    if (m_oidContainer != QD_OBJECT_INVALID) {
        // A grid cell must not name an item that is gone.
        CQDClientApp* l_pApp = cit::App();
        for (CPanelInventory* l_pPanel : {l_pApp != nullptr ? l_pApp->GetInventoryPanel() : nullptr,
                                          l_pApp != nullptr ? l_pApp->GetOtherInventoryPanel() : nullptr}) {
            if (l_pPanel == nullptr) {
                continue;
            }
            for (CGuiItemGrid* l_pGrid : {&l_pPanel->GetOwnBoxes(), &l_pPanel->GetContainerGrid()}) {
                // The item knows its column and row but not which grid they belong to, so each
                // grid is asked. The id comparison keeps another item that sits at the same place
                // in a different grid.
                if (l_pGrid->GetItemAt(m_nGridColumn, m_nGridRow) == m_idSelf) {
                    l_pGrid->RemoveItemAt(m_nGridColumn, m_nGridRow);
                }
            }
        }
    }
    m_pIcon.reset();
    m_aProperties.clear();
    delete m_pEffectVisual;
    m_pEffectVisual = nullptr;
}

const CQDBaseItem* CQDCItem::GetBaseItem() const
{
    // Null as long as the rules or their base item array are not there. Callers must test the
    // result.
    return g_pRules != nullptr && g_pRules->m_pBaseItemArray != nullptr
               ? g_pRules->m_pBaseItemArray->GetBaseItem(static_cast<int32_t>(m_nBaseItem))
               : nullptr;
}

void CQDCItem::AIUpdate()
{
    // The fade stays the last step: once the item has left the world it may be deleted, so nothing
    // may touch its members after that call.
    MeasureFrameTimeStep();
    RunSpeechBubbleClock();
    UpdateSpeechBubble();
    // The AI list's walk is built for an object that deletes itself in its update.
    if (UpdateFade() != 0) {
        LeaveWorldAfterFadeOut(m_pArea);
    }
}

namespace qdcitem_cpp {

// The engine's model names are lower case.
Gob* NewGuiPiece(const CResRef& a_cName)
{
    // One byte more than a full-length name and zeroed, so the copy is terminated even when the
    // name fills all kLength characters. The cast to unsigned char matters because std::tolower is
    // undefined for negative values.
    char l_aName[CResRef::kLength + 1] = {};
    const CTavString l_sName = a_cName.GetResRefStr();
    for (int32_t i = 0; i < CResRef::kLength && l_sName.CStr()[i] != '\0'; ++i) {
        l_aName[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(l_sName.CStr()[i])));
    }
    return l_aName[0] != '\0' ? NewGob(l_aName, "", nullptr) : nullptr;
}

}  // namespace qdcitem_cpp

// Returns the number of objects made, 0 when the main one fails. The array is cleared first, so
// DeleteGuiModel can take it after any outcome. The objects belong to the caller, not to the item,
// whose world model is not touched.
int32_t CQDCItem::CreateGuiModel(Gob* (&r_apModels)[kModelParts]) const
{
    using namespace qdcitem_cpp;
    for (Gob*& r_pModel : r_apModels) {
        r_pModel = nullptr;
    }
    r_apModels[0] = NewGuiPiece(m_acModelNames[0]);
    if (r_apModels[0] == nullptr) {
        return 0;
    }
    const CQDBaseItem* l_pBase = GetBaseItem();
    // Pieces are made only for a composite item with both further names set. Otherwise the main
    // model alone is the whole result.
    if (l_pBase == nullptr || l_pBase->m_nModelType != MODEL_COMPOSITE || m_acModelNames[1].IsEmpty() ||
        m_acModelNames[2].IsEmpty()) {
        return 1;
    }
    int32_t l_nMade = 1;
    for (int32_t i = 1; i < kModelParts; ++i) {
        // A piece that fails to load leaves a null entry and the loop goes on, so the count says
        // how many exist, not which ones.
        r_apModels[i] = NewGuiPiece(m_acModelNames[i]);
        if (r_apModels[i] != nullptr) {
            r_apModels[i]->AttachTo(r_apModels[0], CQDCMultiPartVisual::kPieceNode,
                                    CQDCMultiPartVisual::kPieceAttachKind);
            ++l_nMade;
        }
    }
    return l_nMade;
}

void CQDCItem::DeleteGuiModel(Gob* (&r_apModels)[kModelParts])
{
    // The pieces hang on the main model: they come off and go first.
    for (int32_t i = kModelParts - 1; i >= 0; --i) {
        if (r_apModels[i] != nullptr) {
            // Entries are set to null after the delete and null ones are skipped, so a second call
            // on the same array does nothing.
            r_apModels[i]->AttachTo(nullptr, nullptr, 0);
            delete r_apModels[i];
            r_apModels[i] = nullptr;
        }
    }
}

// Loads one part, creating the model holder on the first call. Returns 1 when the part was loaded
// or at least its name recorded, and 0 when neither worked. A holder made by this same call is
// dropped again on failure, while one that existed before keeps its other parts.
int CQDCItem::LoadModel(const CResRef& a_cModel, uint8_t a_nPart)
{
    const CQDBaseItem* l_pBase = GetBaseItem();
    // An item without base data is treated as simple, so it can still get a plain model.
    const uint8_t l_nModelType = l_pBase != nullptr ? l_pBase->m_nModelType : uint8_t{MODEL_SIMPLE};
    const bool l_bNewModel = m_pModel == nullptr;
    if (l_bNewModel) {
        if (l_nModelType == MODEL_COMPOSITE) {
            m_pModel = std::make_unique<CQDCMultiPartVisual>();
        } else {
            m_pModel = std::make_unique<CQDCAnimBase>();
        }
    }
    const int32_t l_bLoaded = m_pModel->LoadModel(a_cModel, a_nPart);
    // The name is recorded as well: the pause and the area's animation step read the body part by
    // name.
    const int l_bRecorded = m_pModel->RecordModelPart(a_cModel, a_nPart, m_pModel->m_nModelKind);
    if (l_bLoaded == 0 && l_bRecorded == 0) {
        if (l_bNewModel) {
            m_pModel.reset();
        }
        return 0;
    }
    if (l_bLoaded != 0 && l_nModelType == MODEL_LAYERED) {
        uint16_t l_anColors[CQDCAnimBase::kMaxColorEntries] = {};
        auto l_entry = [](uint16_t a_nPalette, uint8_t a_nRow) {
            // The palette goes into the high byte and the row into the low one: palette 2 with row
            // 5 becomes 0x0205, or 517.
            return static_cast<uint16_t>((a_nPalette << 8) | a_nRow);
        };
        // Metal takes palette 2 on models (the icons use 3).
        l_anColors[2] = l_entry(2, m_aColors[COLOR_METAL1]);
        l_anColors[3] = l_entry(2, m_aColors[COLOR_METAL2]);
        l_anColors[4] = l_entry(4, m_aColors[COLOR_CLOTH1]);
        l_anColors[5] = l_entry(4, m_aColors[COLOR_CLOTH2]);
        l_anColors[6] = l_entry(5, m_aColors[COLOR_LEATHER1]);
        l_anColors[7] = l_entry(5, m_aColors[COLOR_LEATHER2]);
        m_pModel->SetPartTextureColors(a_nPart, CResRef(), a_cModel, CQDCAnimBase::kMaxColorEntries, l_anColors, 0, 1);
    }
    // Picking the part answers the item (and, for one in a hand, the click goes to its holder).
    if (Gob* l_pPart = l_bLoaded != 0 ? m_pModel->GetPartObject(a_nPart) : nullptr) {
        // The item has two base classes, and the cast selects the CQDCObject one. Code that reads
        // the pointer back must take it as a CQDCObject, because the address of the other base can
        // differ.
        l_pPart->SetUserData(static_cast<CQDCObject*>(this));
        l_pPart->SetUserData2(reinterpret_cast<void*>(cit::kItemObjectKind));
    }
    if (a_nPart == kWholeModel) {
        m_fTextHeight = 0.5f;
    }
    // A model created after the item was placed has missed the earlier position and facing, so
    // both are applied now. Parts added to an existing model skip this.
    if (m_pArea != nullptr && l_bNewModel) {
        m_pModel->SetPosition(m_vPosition.x, m_vPosition.y, m_vPosition.z);
        Orient();
    }
    return 1;
}

void CQDCItem::SetArea(CQDCArea* a_pArea)
{
    // The old area must be read before the base class replaces it. The comparison below needs it
    // to tell a real change from a repeated call.
    CQDCArea* l_pOld = m_pArea;
    if (a_pArea != nullptr) {
        // An item put into an area has its effect taken off and hidden. Without an area the effect
        // is attached and shown again.
        DetachEffect();
    } else {
        AttachEffect();
    }
    CQDCObject::SetArea(a_pArea);
    if (l_pOld != a_pArea) {
        // The coordinates stay as they were, but the ground under them belongs to another area, so
        // the height is looked up anew.
        SetPosition(m_vPosition.x, m_vPosition.y, m_vPosition.z);
    }
}

void CQDCItem::SetOrientation(float a_fX, float a_fY, float a_fZ)
{
    CQDCObject::SetOrientation(a_fX, a_fY, a_fZ);
    Orient();
}

void CQDCItem::SetPosition(float a_fX, float a_fY, float a_fZ)
{
    // The given height serves as the first guess. With ground found at 2.0 the item is placed at
    // 2.1. Without an area ComputeZValue leaves the guess alone, and only the lift is added.
    float l_fZ = a_fZ;
    ComputeZValue(a_fX, a_fY, l_fZ);
    CQDCObject::SetPosition(a_fX, a_fY, l_fZ + cit::kRestingLift);
}

// Takes a guessed height in r_fZ and replaces it with the ground height. Returns 1 on a hit.
// Returns 0 with r_fZ unchanged when the item has no area, or with kNoGroundHeight when no probe
// hit anything.
int CQDCItem::ComputeZValue(float a_fX, float a_fY, float& r_fZ) const
{
    if (m_pArea == nullptr) {
        return 0;
    }
    const float l_fGuess = r_fZ;
    r_fZ = cit::kNoGroundHeight;
    Scene* l_pScene = m_pArea->GetLoadedScene();
    // Items may lie on tables and crates: the static meshes count as ground while the item looks.
    int* l_pMeshHits = ConsoleFunc::Find(cit::kMeshHitVariable);
    // The variable is global to the engine, so its old value is kept and put back after the loop.
    // The loop is left by break, not by return, so that the restore is not skipped.
    const int l_nMeshHits = l_pMeshHits != nullptr ? *l_pMeshHits : 0;
    if (l_pMeshHits != nullptr) {
        *l_pMeshHits = 1;
    }
    // The second and third probes are shifted by a thousandth or less, which gives a ray that
    // slips through at the exact point, such as along an edge between triangles, another chance.
    static constexpr float s_aafProbes[3][2] = {{0.0f, 0.0f}, {-0.001f, -0.0001f}, {0.0001f, 0.001f}};
    bool l_bFound = false;
    for (const auto& r_probe : s_aafProbes) {
        const float l_fX = a_fX + r_probe[0];
        const float l_fY = a_fY + r_probe[1];
        if (l_pScene == nullptr || m_pArea->GetTileAt(Vector{l_fX, l_fY, l_fGuess}) == nullptr) {
            continue;
        }
        // The short segment around the guess goes first so that an item under a roof or bridge
        // finds its own floor: a guess of 2.0 tests from 3.0 down to 1.0. Only if that misses does
        // the long segment from 90 to -9 take the highest surface.
        if (cit::ProbeGround(l_pScene, l_fX, l_fY, l_fGuess + 1.0f, l_fGuess - 1.0f, r_fZ) ||
            cit::ProbeGround(l_pScene, l_fX, l_fY, 90.0f, -9.0f, r_fZ)) {
            l_bFound = true;
            break;
        }
    }
    if (l_pMeshHits != nullptr) {
        *l_pMeshHits = l_nMeshHits;
    }
    if (!l_bFound) {
        CTavString l_sTrace;
        l_sTrace.Format("CQDCItem::ComputeZValue, can't find a location (%f,%f,%f)\n", static_cast<double>(a_fX),
                        static_cast<double>(a_fY), static_cast<double>(r_fZ));
        CQDCAnimBase::Trace(l_sTrace);
        return 0;
    }
    return 1;
}

void CQDCItem::Orient()
{
    if (m_pModel == nullptr) {
        return;
    }
    Quaternion l_rotation = cit::Heading(m_vOrientation);
    const CQDBaseItem* l_pBase = GetBaseItem();
    const uint8_t l_nLie = l_pBase != nullptr ? l_pBase->m_nRotateOnGround : 0;
    // The square root of one half is both the sine and the cosine of 45 degrees, so each
    // quaternion below is a quarter turn: about the x axis for value 1, about the y axis for value
    // 2. Other values leave just the heading.
    const float l_fHalf = std::sqrt(0.5f);
    if (l_nLie == 1) {
        l_rotation = l_rotation * Quaternion{l_fHalf, l_fHalf, 0.0f, 0.0f};
    } else if (l_nLie == 2) {
        l_rotation = l_rotation * Quaternion{l_fHalf, 0.0f, l_fHalf, 0.0f};
    }
    m_pModel->SetRotation(l_rotation);
}

CQDCCreature* CQDCItem::GetPossessor() const
{
    CQDClientApp* l_pApp = cit::App();
    // Null both for an item nobody holds and for a holder the client does not find, so
    // OpenContextMenu then treats the item as lying free.
    return l_pApp != nullptr && m_oidPossessor != QD_OBJECT_INVALID ? l_pApp->GetClientCreature(m_oidPossessor)
                                                                    : nullptr;
}

CTavString CQDCItem::GetDisplayName(int32_t a_bForDisplay) const
{
    // The stored name is returned as it is unless the flag is exactly 1. For display it also needs
    // to be non-empty and the item identified. An unidentified item shows its base item's name
    // plus the talk table's text, and an identified one without a name shows the base name alone.
    if (a_bForDisplay != 1 || (!m_sName.IsEmpty() && m_bIdentified != 0)) {
        return m_sName;
    }
    CTavString l_sName;
    if (const CQDBaseItem* l_pBase = GetBaseItem()) {
        l_pBase->GetNameText(l_sName);
    }
    if (m_bIdentified == 0) {
        l_sName = l_sName + CTavString(" ") + GameTalkTableText(kUnidentifiedText);
    }
    return l_sName;
}

void CQDCItem::ShowNameTag()
{
    const CTavString l_sTag = CTavString(cit::kNameTagColor) + GetDisplayName(1) + CTavString("</c>");
    ShowFloatingText(l_sTag, 1, 1.0f, 0.0f);
    m_bNameTagShown = 1;
}

void CQDCItem::HideNameTag()
{
    m_pShownText.reset();
    m_bNameTagShown = 0;
    m_bNameTagOfSelection = 0;
}

void CQDCItem::Select()
{
    CQDCObject::Select();
    CQDClientApp* l_pApp = cit::App();
    // A tag that is already up was put there by someone else. It is left alone and not marked as
    // the selection's, so Deselect will not take it away.
    if (l_pApp != nullptr && l_pApp->GetShowNamesOnSelection() != 0 && m_bNameTagShown == 0) {
        ShowNameTag();
        m_bNameTagOfSelection = 1;
    }
}

void CQDCItem::Deselect()
{
    CQDCObject::Deselect();
    if (m_bNameTagOfSelection != 0) {
        HideNameTag();
    }
}

void CQDCItem::PlayItemSound(const CResRef& a_cSound)
{
    // The sound and the counter are recorded even when nothing can be played, so they tell what
    // was asked for, not what was heard.
    m_cLastItemSound = a_cSound;
    ++m_nItemSounds;
    if (g_pTavSound != nullptr && a_cSound.IsValid()) {
        g_pTavSound->PlaySoundResource(a_cSound, cit::kItemSoundGroup, 0, 0);
    }
}

void CQDCItem::PlayPickupSound()
{
    PlayItemSound(CResRef("it_pickup"));
}

void CQDCItem::PlayDropSound()
{
    if (m_nBaseItem == cit::kBaseItemArmor) {
        // An armor kind beyond the table asks for no sound at all, so the counter in PlayItemSound
        // stays as it was.
        if (m_nArmorKind < std::size(cit::kArmorSounds)) {
            PlayItemSound(CResRef(cit::kArmorSounds[m_nArmorKind]));
        }
        return;
    }
    const CQDBaseItem* l_pBase = GetBaseItem();
    CQDClientApp* l_pApp = cit::App();
    PlayItemSound(l_pBase != nullptr && l_pApp != nullptr ? l_pApp->GetInventorySoundName(l_pBase->m_InventorySoundType)
                                                          : CResRef());
}

// Takes the item out of both panels' grids and equipment boxes. A grid cell is cleared only if it
// holds this item's id: when another item sits at the same column and row of the other panel, it
// stays.
void CQDCItem::RemoveFromInventoryPanels()
{
    CQDClientApp* l_pApp = cit::App();
    if (l_pApp == nullptr) {
        return;
    }
    for (CPanelInventory* l_pPanel : {l_pApp->GetInventoryPanel(), l_pApp->GetOtherInventoryPanel()}) {
        if (l_pPanel == nullptr) {
            continue;
        }
        for (CGuiItemGrid* l_pGrid : {&l_pPanel->GetOwnBoxes(), &l_pPanel->GetContainerGrid()}) {
            if (l_pGrid->GetItemAt(m_nGridColumn, m_nGridRow) == m_idSelf) {
                l_pGrid->RemoveItemAt(m_nGridColumn, m_nGridRow);
            }
        }
        l_pPanel->ClearEquipmentBoxesOf(m_idSelf);
    }
}

void CQDCItem::Use()
{
    CQDClientApp* l_pApp = cit::App();
    // Nothing changes on the client here. The use is only sent off as a request, and without a
    // message object it is dropped.
    if (CQDCMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr) {
        l_pMessage->SendInputMinor11(m_idSelf, 0, 0);
    }
}

void CQDCItem::Examine()
{
    CQDClientApp* l_pApp = cit::App();
    if (l_pApp == nullptr) {
        return;
    }
    // The panel is opened before the request goes out, so it does not wait for an answer.
    OpenExaminePanel(l_pApp->GetGuiInGame(), 1);
    if (CQDCMessage* l_pMessage = l_pApp->GetClientMessage()) {
        l_pMessage->SendInputMinor5(m_idSelf);
    }
}

void CQDCItem::OpenContextMenu()
{
    // An item someone holds stands for its holder.
    if (CQDCCreature* l_pCreature = GetPossessor()) {
        l_pCreature->OpenContextMenu();
        return;
    }
    OpenRadialMenu(0);
}

void CQDCItem::OpenRadialMenu(int32_t a_nFlags)
{
    // The nothrow form returns null instead of throwing, which is why the pointer is tested before
    // the menu is filled.
    auto* l_pMenu = new (std::nothrow) CQDItemRadialPopup();
    if (l_pMenu != nullptr) {
        l_pMenu->Fill(a_nFlags, m_idSelf, nullptr);
    }
}

void CQDCItem::SetStackSize(uint32_t a_nStackSize)
{
    m_nStackSize = a_nStackSize;
    const CQDBaseItem* l_pBase = GetBaseItem();
    // An item without base data counts as stackable. For one whose base allows a stack of 1, the
    // text stays empty and the icon's own text is left untouched.
    const bool l_bStacks = l_pBase == nullptr || l_pBase->m_nStackSize != 1;
    CTavString l_sText;
    // A stack of 20 shows "20", while a single item shows nothing. The empty text is still passed
    // to the icon so that an old number goes away when the stack shrinks to one.
    if (a_nStackSize > 1 && l_bStacks) {
        l_sText.Format("%u", a_nStackSize);
    }
    m_sStackText = l_sText;
    if (m_pIcon != nullptr && l_bStacks) {
        m_pIcon->SetText(l_sText);
    }
}

CQDCItemProperty* CQDCItem::GetItemProperty(int32_t a_nIndex)
{
    // The pointer leads into the vector, so it must not be kept across a call of SetPropertyCount,
    // which replaces the contents.
    return a_nIndex >= 0 && a_nIndex < GetPropertyCount() ? &m_aProperties[static_cast<size_t>(a_nIndex)] : nullptr;
}

const CQDCItemProperty* CQDCItem::GetItemProperty(int32_t a_nIndex) const
{
    return a_nIndex >= 0 && a_nIndex < GetPropertyCount() ? &m_aProperties[static_cast<size_t>(a_nIndex)] : nullptr;
}

int CQDCItem::SetPropertyCount(int32_t a_nCount)
{
    if (a_nCount < 0 || a_nCount > kMaxProperties) {
        return 0;
    }
    // Every entry is reset to defaults, including those that existed before, so the properties
    // must be filled in again after this call. A count of 0 empties the list.
    m_aProperties.assign(static_cast<size_t>(a_nCount), CQDCItemProperty());
    return 1;
}

// The property's subtype is the row in the table of item spells, and its SpellIndex column holds
// the spell. Returns -1 for a bad index, another kind of property, or a missing table or entry.
int32_t CQDCItem::GetPropertySpell(int32_t a_nIndex) const
{
    const CQDCItemProperty* l_pProperty = GetItemProperty(a_nIndex);
    if (l_pProperty == nullptr || l_pProperty->m_nPropertyId != kCastSpellProperty || g_pRules == nullptr) {
        return -1;
    }
    CQDTwoDimArrays* l_pTables = g_pRules->GetTwoDimArrays();
    C2DA* l_pSpells = l_pTables != nullptr ? l_pTables->m_pIPRP_Spells.get() : nullptr;
    int32_t l_nSpell = -1;
    if (l_pSpells == nullptr ||
        l_pSpells->GetINTEntry(l_pProperty->m_nSubtype, CTavString("SpellIndex"), l_nSpell) == 0) {
        return -1;
    }
    return l_nSpell;
}

void CQDCItem::SetPropertyUses(uint32_t a_nSlot, uint16_t a_nUses)
{
    if (a_nSlot >= kUsesSlots) {
        return;
    }
    m_anPropertyUses[a_nSlot] = a_nUses;
    // Another property is chosen only when the current one runs out. A slot that gets uses back
    // does not become current by itself.
    if (a_nSlot != m_nCurrentProperty || a_nUses != 0) {
        return;
    }
    m_nCurrentProperty = kNoProperty;
    // Slot i of the uses belongs to property i, so the loop stops at the shorter of the two. If
    // property 0 runs out, 1 is no spell and 2 has uses left, 2 becomes current. If none
    // qualifies, kNoProperty stays.
    for (uint32_t i = 0; i < kUsesSlots && i < m_aProperties.size(); ++i) {
        if (m_aProperties[i].m_nPropertyId == kCastSpellProperty && m_anPropertyUses[i] != 0) {
            m_nCurrentProperty = static_cast<uint8_t>(i);
            return;
        }
    }
}

// ---- The elemental effect ----

bool CQDCItem::EffectNode(const char*& r_pNode, uint8_t& r_nPart) const
{
    switch (m_nBaseItem) {
        case 4:
        case 35:
        case 47:
            r_pNode = "fx_node";
            r_nPart = CQDCMultiPartVisual::kPiece3;
            return true;
        case 111:
            r_pNode = "Fx_Node";
            r_nPart = CQDCMultiPartVisual::kPiece2;
            return true;
        default:
            return false;
    }
}

// Returns 1 once the effect is in place. The object or model name is the base item's class
// followed by the suffix, so class "abc" with type 4 gives "abc_fxfire".
int CQDCItem::ShowEffect(uint8_t a_nType)
{
    const CQDBaseItem* l_pBase = GetBaseItem();
    if (a_nType == 0 || a_nType > kLastEffectType || m_pModel == nullptr || l_pBase == nullptr ||
        l_pBase->m_nWeaponWield == cit::kCreatureWeaponWield) {
        return 0;
    }
    CTavString l_sName;
    l_sName.Format("%s%s", l_pBase->m_ItemClass, cit::kEffectSuffixes[a_nType]);
    const char* l_pNode = nullptr;
    uint8_t l_nPart = 0;
    if (EffectNode(l_pNode, l_nPart)) {
        Gob* l_pEffect = NewGob(l_sName.LowerCase().CStr(), cit::kEffectObjectName, nullptr);
        // The new object is made before the old one is deleted, so a failure here leaves the
        // former effect and its type as they were.
        if (l_pEffect == nullptr) {
            return 0;
        }
        delete m_pEffectVisual;
        m_pEffectVisual = l_pEffect;
        m_pEffectVisual->AttachTo(m_pModel->GetPartObject(l_nPart), l_pNode, 0);
        m_nEffectType = a_nType;
        return 1;
    }
    if (LoadModel(CResRef(l_sName), kEffectPart) == 0) {
        // The effect shown before has given way to the one that did not load.
        if (m_pModel->GetPartObject(kEffectPart) == nullptr) {
            m_nEffectType = 0;
        }
        return 0;
    }
    m_nEffectType = a_nType;
    return 1;
}

void CQDCItem::RemoveEffect()
{
    m_nEffectType = 0;
    if (m_pEffectVisual != nullptr) {
        m_pEffectVisual->PlayAnimation("", 1.0f, 0, 0.0f);
        m_pEffectVisual->AttachTo(nullptr, nullptr, 0);
        delete m_pEffectVisual;
        m_pEffectVisual = nullptr;
    }
    UnloadModelPart(kEffectPart);
}

void CQDCItem::AttachEffect()
{
    if (m_pModel == nullptr) {
        return;
    }
    if (Gob* l_pPart = m_pModel->GetPartObject(kEffectPart)) {
        // The effect part goes back to the main model's root node. An effect held in
        // m_pEffectVisual goes to its piece's node below, found through the same EffectNode that
        // ShowEffect used.
        l_pPart->AttachTo(m_pModel->GetPartObject(kWholeModel), "root", 0);
        l_pPart->Show();
    }
    const char* l_pNode = nullptr;
    uint8_t l_nPart = 0;
    if (m_pEffectVisual != nullptr && EffectNode(l_pNode, l_nPart)) {
        m_pEffectVisual->AttachTo(m_pModel->GetPartObject(l_nPart), l_pNode, 0);
        m_pEffectVisual->Show();
    }
}

// The objects are only unhooked and hidden, not deleted, and m_nEffectType is kept. This lets
// AttachEffect bring the same effect back without loading it again.
void CQDCItem::DetachEffect()
{
    Gob* l_pPart = m_pModel != nullptr ? m_pModel->GetPartObject(kEffectPart) : nullptr;
    for (Gob* l_pObject : {l_pPart, m_pEffectVisual}) {
        if (l_pObject != nullptr) {
            l_pObject->AttachTo(nullptr, nullptr, 0);
            l_pObject->Hide();
        }
    }
}

void CQDCItem::PlayInventorySound()
{
    // Counted apart from m_nItemSounds, which PlayDropSound may raise as well.
    ++m_nInventorySounds;
    PlayDropSound();
}
