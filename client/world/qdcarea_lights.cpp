// What stands in the area besides its full server objects: location effects, the lights of
// light-giving placeables (shown from the load until the placeable takes its light over), the
// placeables the area message sends as scenery, the map pins, and the highlights of what the player
// may use.
#include <cmath>

#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientoptions.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcdoor.h"
#include "clientworld/qdcplaceable.h"
#include "clientworld/qdctrigger.h"
#include "clientworld/qdcvisualeffectobject.h"
#include "gamegeometry/qdplaceablewalkmeshcache.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "lumarin/gob.h"
#include "lumarin/scene.h"
#include "math3d/quaternion.h"
#include "tavbase/twoda.h"

namespace qdcarea_lights {

// Turns the radians of std::atan2 into the degrees that EulerToQuaternion is given below: a
// quarter turn of 1.5708 becomes 90.
constexpr double kDegreesPerRadian = 57.29577951308232;

// Null as long as the rules do not exist, so every caller checks the result before reading a table
// from it.
CQDTwoDimArrays* Tables()
{
    return g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
}

const C2DA* PlaceablesTable()
{
    CQDTwoDimArrays* l_pTables = Tables();
    return l_pTables != nullptr ? l_pTables->m_pPlaceables.get() : nullptr;
}

// A missing table, row or cell gives a_fMissing instead of an error. The failed lookup returns
// a_fMissing itself and not l_fValue, so nothing a failed read may have written there gets out.
float FloatCell(const C2DA* a_pTable, int32_t a_nRow, const char* a_pColumn, float a_fMissing)
{
    float l_fValue = a_fMissing;
    if (a_pTable == nullptr || a_pTable->GetFLOATEntry(a_nRow, CTavString(a_pColumn), l_fValue) == 0) {
        return a_fMissing;
    }
    return l_fValue;
}

// The light goes the way every engine object of the visuals goes.
void DestroyLight(Gob* a_pLight)
{
    if (a_pLight == nullptr) {
        return;
    }
    // The light leaves its parent and its scene before it is deleted, so that neither is left
    // holding a pointer to freed memory.
    a_pLight->AttachTo(nullptr, nullptr, 0);
    a_pLight->SetScene(nullptr);
    delete a_pLight;
}

}  // namespace qdcarea_lights

// Returns 1 when the effect runs and 0 when nothing was made. The caller gets no pointer: from
// here on the effect belongs to itself and goes when it is done.
int CQDCArea::AddEffectAtLocation(uint16_t a_nRow, float a_fX, float a_fY, float a_fZ)
{
    auto* l_pEffect = new CQDCVisualEffectObject(true);
    // The test runs left to right, so Load is tried only on an effect that the object array really
    // holds under its own id. Any failure deletes the effect here, before it has entered a scene.
    CQDClientApp* l_pApp = GetQDClientApp();
    // An effect the object array refused would never be updated, nor ever delete itself.
    if (l_pApp == nullptr || l_pApp->GetGameObject(l_pEffect->m_idSelf) != l_pEffect || !l_pEffect->Load(a_nRow)) {
        delete l_pEffect;
        return 0;
    }
    l_pEffect->SetScene(GetMainScene());
    l_pEffect->m_bOneShot = 1;
    l_pEffect->m_bDeleteWhenDone = 1;
    l_pEffect->SetPosition(a_fX, a_fY, a_fZ);
    // The phase starts last, when scene, one-shot flags and position are already set, so the
    // impact never plays at an unset place.
    l_pEffect->SetPhase(CQDCVisualEffectModel::kPhaseImpact);
    return 1;
}

// Builds a light that is in no scene and no list yet. The caller owns it and must place it, show
// it and record it. Null means the model could not be made.
Gob* CQDCArea::MakePlaceableLight(uint16_t a_nAppearance, int32_t a_nColorRow)
{
    using namespace qdcarea_lights;
    Gob* l_pLight = NewGob(CQDCPlaceable::kLightModel, CQDCPlaceable::kLightObjectName, nullptr);
    if (l_pLight == nullptr) {
        return nullptr;
    }
    CQDTwoDimArrays* l_pTables = Tables();
    const C2DA* l_pColors = l_pTables != nullptr ? l_pTables->m_pLightColor.get() : nullptr;
    // A colour cell that cannot be read counts as 0, so a row missing altogether gives a black
    // light rather than a failure.
    l_pLight->SetLightColor(CQDCPlaceable::kLightPart, FloatCell(l_pColors, a_nColorRow, "RED", 0.0f),
                            FloatCell(l_pColors, a_nColorRow, "GREEN", 0.0f),
                            FloatCell(l_pColors, a_nColorRow, "BLUE", 0.0f));
    const C2DA* l_pPlaceables = PlaceablesTable();
    Vector l_vRoot{0.0f, 0.0f, 0.0f};
    Quaternion l_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    // Should the node's transform be unreadable, both values are set back to the origin and no
    // rotation, since the call may have changed one of them before it failed.
    if (l_pLight->GetPartTransform(CQDCPlaceable::kLightNode, &l_vRoot, &l_rotation) == 0) {
        l_vRoot = Vector{0.0f, 0.0f, 0.0f};
        l_rotation = Quaternion{1.0f, 0.0f, 0.0f, 0.0f};
    }
    // The table's offsets are added to the node's own place and do not replace it: a node at x 0.2
    // with a LightOffsetX of 0.5 ends at 0.7. Only the height has a default other than 0.
    l_vRoot.x += FloatCell(l_pPlaceables, a_nAppearance, "LightOffsetX", 0.0f);
    l_vRoot.y += FloatCell(l_pPlaceables, a_nAppearance, "LightOffsetY", 0.0f);
    l_vRoot.z += FloatCell(l_pPlaceables, a_nAppearance, "LightOffsetZ", CQDCPlaceable::kDefaultLightHeight);
    l_pLight->SetPartTransform(CQDCPlaceable::kLightNode, l_vRoot, l_rotation);
    return l_pLight;
}

// Keeps at most one record per placeable id: a second call for the same id replaces the light
// inside the existing record. Returns 0 only when the light could not be made.
int CQDCArea::AddPlaceableLight(const CQDCAreaPlaceable& a_record)
{
    using namespace qdcarea_lights;
    int32_t l_nColorRow = 0;
    const C2DA* l_pPlaceables = PlaceablesTable();
    // An appearance without a readable LightColor gives no light, which is no failure: the answer
    // is 1 and the list stays as it was.
    if (l_pPlaceables == nullptr ||
        l_pPlaceables->GetINTEntry(a_record.m_nAppearance, CTavString("LightColor"), l_nColorRow) == 0) {
        return 1;
    }
    CPlaceableLight* l_pRecord = nullptr;
    for (CPlaceableLight& r_light : m_aPlaceableLights) {
        if (r_light.m_oidPlaceable == a_record.m_oidPlaceable) {
            l_pRecord = &r_light;
            break;
        }
    }
    if (l_pRecord != nullptr) {
        // The old light goes, and the record forgets it at once: whatever fails below, no light is
        // destroyed twice.
        DestroyLight(l_pRecord->m_pLight);
        l_pRecord->m_pLight = nullptr;
    }
    Gob* l_pLight = MakePlaceableLight(a_record.m_nAppearance, l_nColorRow);
    if (l_pLight == nullptr) {
        if (l_pRecord != nullptr) {
            // The old light is already destroyed, so the record is removed with 0 and only leaves
            // the list. l_pRecord points nowhere valid after this, hence the return right below.
            RemovePlaceableLight(a_record.m_oidPlaceable, 0);
        }
        return 0;
    }
    l_pLight->SetPosition(a_record.m_afPosition[0], a_record.m_afPosition[1], a_record.m_afPosition[2]);
    l_pLight->SetScene(GetMainScene());
    if (l_pRecord != nullptr) {
        l_pRecord->m_pLight = l_pLight;
        return 1;
    }
    m_aPlaceableLights.push_back({a_record.m_oidPlaceable, l_pLight});
    return 1;
}

// The list still owns the light it returns. A caller who wants to keep it must also call
// RemovePlaceableLight with 0, or ReleasePlaceableLights will destroy it.
Gob* CQDCArea::GetPlaceableLight(uint32_t a_oidPlaceable) const
{
    for (const CPlaceableLight& r_light : m_aPlaceableLights) {
        if (r_light.m_oidPlaceable == a_oidPlaceable) {
            return r_light.m_pLight;
        }
    }
    return nullptr;
}

// With a_bDestroy 0 only the record goes and the light lives on, owned by whoever fetched it
// before. An unknown id changes nothing.
void CQDCArea::RemovePlaceableLight(uint32_t a_oidPlaceable, int32_t a_bDestroy)
{
    for (auto l_it = m_aPlaceableLights.begin(); l_it != m_aPlaceableLights.end(); ++l_it) {
        if (l_it->m_oidPlaceable == a_oidPlaceable) {
            if (a_bDestroy != 0) {
                qdcarea_lights::DestroyLight(l_it->m_pLight);
            }
            m_aPlaceableLights.erase(l_it);
            // Erasing makes the iterator invalid, so the loop must end here. One match is enough,
            // as AddPlaceableLight never records an id twice.
            return;
        }
    }
}

void CQDCArea::ReleasePlaceableLights()
{
    while (!m_aPlaceableLights.empty()) {
        Gob* l_pLight = m_aPlaceableLights.back().m_pLight;
        // The record leaves the list before its light is destroyed, so the list never holds a
        // pointer to a deleted light.
        m_aPlaceableLights.pop_back();
        qdcarea_lights::DestroyLight(l_pLight);
    }
}

// Makes the placeable if the id is free, or turns an existing one into scenery. An existing one
// keeps its place and gets no second static model; only its flags, animation and list entry are
// set.
int CQDCArea::AddStaticPlaceable(const CQDCAreaPlaceable& a_record)
{
    using namespace qdcarea_lights;
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp == nullptr) {
        return 0;
    }
    const uint32_t l_oidPlaceable = a_record.m_oidPlaceable;
    CQDCPlaceable* l_pPlaceable = l_pApp->GetClientPlaceable(l_oidPlaceable);
    if (l_pPlaceable == nullptr) {
        if (l_pApp->GetGameObject(l_oidPlaceable) != nullptr) {
            // The id is another kind's: no placeable may shadow it.
            return 0;
        }
        const C2DA* l_pPlaceables = PlaceablesTable();
        CTavString l_sModel;
        const CQDClientOptions* l_pOptions = l_pApp->GetOptions();
        // At violence level 0 the LowGore model is tried first. If that cell is empty or
        // unreadable, l_sModel stays empty and the next step falls back to ModelName, so most
        // levels read ModelName alone.
        if (l_pOptions != nullptr && l_pOptions->m_nViolenceLevel == 0 && l_pPlaceables != nullptr) {
            l_pPlaceables->GetCTavStringEntry(a_record.m_nAppearance, CTavString("LowGore"), l_sModel);
        }
        if (l_sModel.IsEmpty() && l_pPlaceables != nullptr) {
            l_pPlaceables->GetCTavStringEntry(a_record.m_nAppearance, CTavString("ModelName"), l_sModel);
        }
        l_pPlaceable = new CQDCPlaceable(l_oidPlaceable, 0);
        l_pPlaceable->m_nAppearance = a_record.m_nAppearance;
        l_pPlaceable->SetArea(this);
        // A placeable the array refuses leaves nothing behind: not its id among the area's, not
        // itself.
        if (l_pApp->AddClientObject(l_pPlaceable) != CQDGameObjectArray::RESULT_OK) {
            l_pPlaceable->SetArea(nullptr);
            delete l_pPlaceable;
            return 0;
        }
        l_pPlaceable->SetPosition(a_record.m_afPosition[0], a_record.m_afPosition[1], a_record.m_afPosition[2]);
        l_pPlaceable->SetOrientation(a_record.m_afFacing[0], a_record.m_afFacing[1], a_record.m_afFacing[2]);
        const float fx = a_record.m_afFacing[0];
        const float fy = a_record.m_afFacing[1];
        // Heading 0 looks along +y and grows counterclockwise: facing (-1, 0) gives atan2(1, 0),
        // which is 90 degrees, and facing (1, 0) gives -90. A facing without x and y counts as 0.
        const float l_fHeading =
            fx == 0.0f && fy == 0.0f ? 0.0f : static_cast<float>(std::atan2(-fx, fy) * kDegreesPerRadian);
        const Quaternion l_turn = EulerToQuaternion(l_fHeading, 0.0f, 0.0f);
        const Vector l_vAt{a_record.m_afPosition[0], a_record.m_afPosition[1], a_record.m_afPosition[2]};
        // The scene draws the model as a static one, apart from the placeable object. Without a
        // scene or a model name the placeable still exists, but nothing is drawn for it here.
        if (Scene* l_pScene = GetMainScene(); l_pScene != nullptr && !l_sModel.IsEmpty()) {
            l_pScene->AddStaticModel(l_sModel.CStr(), l_vAt, 0, nullptr, &l_turn);
        }
        l_pPlaceable->m_cModelName = CResRef(l_sModel);
    }
    l_pPlaceable->m_abFlags[0] = 1;
    for (int i = 1; i < CQDCPlaceable::kFlags; ++i) {
        l_pPlaceable->m_abFlags[i] = 0;
    }
    l_pPlaceable->m_bHighlightFlag = 0;
    l_pPlaceable->m_abOnFlags[0] = 0;
    l_pPlaceable->m_abOnFlags[1] = 0;
    l_pPlaceable->SetAnimation(0);
    l_pApp->UnmarkObject(l_oidPlaceable);
    m_aStaticPlaceableIds.push_back(l_oidPlaceable);
    return 1;
}

void CQDCArea::ReleaseStaticPlaceables()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    while (!m_aStaticPlaceableIds.empty()) {
        const uint32_t l_oidPlaceable = m_aStaticPlaceableIds.back();
        m_aStaticPlaceableIds.pop_back();
        // The id is looked up again because the placeable may have gone since it was added. An id
        // listed twice is harmless too: the second lookup finds nothing.
        CQDCPlaceable* l_pPlaceable = l_pApp != nullptr ? l_pApp->GetClientPlaceable(l_oidPlaceable) : nullptr;
        if (l_pPlaceable != nullptr) {
            // The area's list and the scene let go of the id while the object still exists; the
            // delete comes last.
            RemoveObject(l_oidPlaceable);
            RemoveFromScene(l_oidPlaceable);
            // The placeable leaves the object array and the AI list as it goes.
            delete l_pPlaceable;
        }
    }
}

// The results are ignored on purpose of the loop: one record that fails does not keep the
// following ones from being built.
void CQDCArea::BuildPlaceablesOfRecords()
{
    for (const CQDCAreaPlaceable& r_record : m_aLightPlaceables) {
        AddPlaceableLight(r_record);
    }
    for (const CQDCAreaPlaceable& r_record : m_aStaticPlaceables) {
        AddStaticPlaceable(r_record);
    }
}

// Made at the first call that finds the rules present. Before that the answer is null and the next
// call tries again. The area owns the cache.
CQDPlaceableWalkMeshCache* CQDCArea::GetPlaceableWalkMeshCache()
{
    if (m_pPlaceableWalkMeshes == nullptr && g_pRules != nullptr) {
        m_pPlaceableWalkMeshes = std::make_unique<CQDPlaceableWalkMeshCache>();
    }
    return m_pPlaceableWalkMeshes.get();
}

// ---- Map pins ----

CQDCMapPin* CQDCArea::FindMapPin(int32_t a_nNumber, int32_t a_nKind) const
{
    for (const std::unique_ptr<CQDCMapPin>& r_pPin : m_aMapPins) {
        // Any nonzero m_bOwn counts as kind 1, so a_nKind must be exactly 0 or 1; a kind of 2
        // finds nothing. The same number may exist once in each kind.
        if (r_pPin->m_nNumber == a_nNumber && (r_pPin->m_bOwn != 0 ? 1 : 0) == a_nKind) {
            return r_pPin.get();
        }
    }
    return nullptr;
}

// Removes every own pin with this number and leaves the others of that number alone. The pins are
// deleted with their entries, so pointers from FindMapPin to them are no longer valid.
void CQDCArea::RemovePlayerMapPins(int32_t a_nNumber)
{
    std::erase_if(m_aMapPins, [a_nNumber](const std::unique_ptr<CQDCMapPin>& a_pPin) {
        return a_pPin->m_nNumber == a_nNumber && a_pPin->m_bOwn != 0;
    });
}

// ---- Highlighting ----

void CQDCArea::ClearHighlights()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp == nullptr) {
        return;
    }
    // A game master who shows the triggers sees them lit; cheats keep them lit as well.
    const bool l_bKeepLit = l_pApp->AreCheatsEnabled() != 0 ||
                            (IsDungeonMasterConnection(l_pApp) != 0 && l_pApp->IsTriggerDisplayOn() != 0);
    for (auto l_it = m_aTriggers.rbegin(); l_it != m_aTriggers.rend(); ++l_it) {
        CQDCTrigger* l_pTrigger = *l_it;
        if (l_pTrigger->IsOutlined() == 0 && l_pTrigger->m_bHighlighted != 0 && !l_bKeepLit) {
            l_pTrigger->SetHighlighted(0);
        }
    }
    // Walked from the back, because erasing entry i moves only the entries behind it, which are
    // already done.
    for (size_t i = m_aHoveredDoorIds.size(); i-- > 0;) {
        CQDCDoor* l_pDoor = l_pApp->GetClientDoor(m_aHoveredDoorIds[i]);
        if (l_pDoor == nullptr) {
            continue;
        }
        if (CQDCAnimBase* l_pModel = l_pDoor->GetAnimBase()) {
            l_pModel->PlayOverlayAnimation(CQDCDoor::kAnimationTransparent, 0);
        }
        l_pDoor->PlayAnimation(CQDCDoor::AnimationOfOpenState(l_pDoor->GetOpenState()));
        m_aHoveredDoorIds.erase(m_aHoveredDoorIds.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void CQDCArea::AddHoveredDoor(uint32_t a_oidDoor)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCDoor* l_pDoor = l_pApp != nullptr ? l_pApp->GetClientDoor(a_oidDoor) : nullptr;
    // A door in open state 0 is not taken, nor one already listed, so each door is made
    // transparent once and ClearHighlights undoes it once.
    if (l_pDoor == nullptr || l_pDoor->GetOpenState() == 0 || HasId(m_aHoveredDoorIds, a_oidDoor) != 0) {
        return;
    }
    if (CQDCAnimBase* l_pModel = l_pDoor->GetAnimBase()) {
        l_pModel->PlayOverlayAnimation(CQDCDoor::kAnimationTransparent, 1);
    }
    m_aHoveredDoorIds.push_back(a_oidDoor);
}

void CQDCArea::SetTriggersHighlighted(int32_t a_bOn)
{
    for (auto l_it = m_aTriggers.rbegin(); l_it != m_aTriggers.rend(); ++l_it) {
        CQDCTrigger* l_pTrigger = *l_it;
        // Trapped and outlined triggers are left as they are, whether the highlight goes on or
        // off.
        if (l_pTrigger->IsTrapped() == 0 && l_pTrigger->IsOutlined() == 0) {
            l_pTrigger->SetHighlighted(a_bOn);
        }
    }
}

void CQDCArea::HighlightAllObjects(int32_t a_bOn)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    // A cutscene blocks only switching on. Switching off always goes through, so highlights lit
    // before the cutscene can still be removed.
    if (l_pApp == nullptr || (a_bOn != 0 && l_pApp->IsCutsceneMode() != 0)) {
        return;
    }
    m_bObjectHighlights = a_bOn != 0 ? 1 : 0;
    const CQDCCreature* l_pPlayer = l_pApp->GetPlayerCreature();
    // The list may not change while it is walked: selecting changes no area.
    const std::vector<uint32_t> l_ids = m_aObjectIds;
    for (uint32_t l_oidObject : l_ids) {
        CQDGameObject* l_pFound = l_pApp->GetGameObject(l_oidObject);
        CQDCObject* l_pObject = l_pFound != nullptr ? l_pFound->AsClientObject() : nullptr;
        if (l_pObject == nullptr || l_pObject->m_nFadeState == 0) {
            continue;
        }
        const uint8_t l_nType = l_pObject->m_nObjectType;
        if (a_bOn == 0) {
            if (l_nType == QD_OBJECT_TYPE_CREATURE) {
                l_pObject->Deselect();
                // The name tag the selection showed goes with the key.
                if (CQDCCreature* l_pCreature = l_pObject->AsClientCreature()) {
                    l_pCreature->SetSpeechTimeLeft(0.0f);
                }
            } else if (l_nType == QD_OBJECT_TYPE_DOOR) {
                l_pObject->Deselect();
            } else if (l_nType == QD_OBJECT_TYPE_ITEM || l_nType == QD_OBJECT_TYPE_PLACEABLE) {
                // The qualified name runs the base class version even if the item or placeable
                // class has its own. Switching on uses Select in the same way, so the two stay a
                // pair.
                l_pObject->CQDCObject::Deselect();
            } else {
                continue;
            }
            // Only this layer is cleared, so a highlight set on another layer is not touched.
            l_pObject->ClearHighlight(kHighlightAllLayer);
            continue;
        }
        // The colour for items, placeables and doors. Creatures overwrite all three parts: white
        // for the player, green for reaction 1, blue for 0 and red for any other value.
        float l_afColor[3] = {0.3f, 1.0f, 1.0f};
        switch (l_nType) {
        case QD_OBJECT_TYPE_CREATURE: {
            l_pObject->Select();
            const CQDCCreature* l_pCreature = l_pObject->AsClientCreature();
            if (l_pCreature == nullptr) {
                continue;
            }
            if (l_pCreature == l_pPlayer) {
                l_afColor[0] = l_afColor[1] = l_afColor[2] = 1.0f;
            } else if (l_pCreature->m_nReactionByte == 1) {
                l_afColor[0] = 0.3f;
                l_afColor[1] = 1.0f;
                l_afColor[2] = 0.3f;
            } else if (l_pCreature->m_nReactionByte == 0) {
                l_afColor[0] = 0.4f;
                l_afColor[1] = 0.4f;
                l_afColor[2] = 1.0f;
            } else {
                l_afColor[0] = 1.0f;
                l_afColor[1] = 0.1f;
                l_afColor[2] = 0.1f;
            }
            break;
        }
        case QD_OBJECT_TYPE_ITEM:
            l_pObject->CQDCObject::Select();
            break;
        case QD_OBJECT_TYPE_PLACEABLE:
            // Scenery cannot be used: only a placeable whose last flag the server set lights up.
            if (l_pObject->AsClientPlaceable()->m_abFlags[CQDCPlaceable::kFlags - 1] == 0) {
                continue;
            }
            l_pObject->CQDCObject::Select();
            break;
        case QD_OBJECT_TYPE_DOOR:
            l_pObject->Select();
            break;
        default:
            // Inside the switch, continue goes on with the next object of the loop, so a type not
            // named here never reaches SetHighlight below.
            continue;
        }
        l_pObject->SetHighlight(l_afColor[0], l_afColor[1], l_afColor[2], kHighlightAllLayer, 0);
    }
}
