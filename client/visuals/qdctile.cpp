/*
 * Gives an area tile its appearance: a static model in the scene, two main light colours, two
 * flame objects, a replacement texture, looping animations and the explored state. The setters for
 * orientation, position, lights and texture store their value in the base tile first and then pass
 * it to the model or the scene, if there is one. The scene is told which tile is meant by the
 * tile's centre, so the position has to be right before such calls. Light colours and texture
 * names come from the rules' tables.
 */
#include "clientvisuals/qdctile.h"

#include <cmath>
#include <cstdio>

#include "clientapp/qdclientapp.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcmodule.h"
#include "clientworld/qdcobject.h"
#include "gamegeometry/qdtilerecord.h"
#include "gamerules/qdgameobject.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "lumarin/gob.h"
#include "lumarin/scene.h"
#include "math3d/quaternion.h"
#include "math3d/vector.h"
#include "platform/crtrand.h"
#include "tavbase/twoda.h"

namespace qdctile {

// Ties an animation code to the name the model knows it by; m_bOnce marks an animation that runs
// once instead of looping.
struct TileAnimation {
    int32_t m_nCode;
    const char* m_pName;
    bool m_bOnce;
};

// Codes 1 to 3 must stay the three loops in this order, because SetAnimLoops forms them as its
// index plus one. The two changes between day and night are the ones that run once.
constexpr TileAnimation kTileAnimations[] = {
    {1, "AnimLoop01", false}, {2, "AnimLoop02", false}, {3, "AnimLoop03", false}, {7, "Day", false},
    {8, "Night", false},      {9, "Day2Night", true},   {10, "Night2Day", true},
};

const TileAnimation* FindAnimation(int32_t a_nCode)
{
    for (const TileAnimation& r_animation : kTileAnimations) {
        if (r_animation.m_nCode == a_nCode) {
            return &r_animation;
        }
    }
    return nullptr;
}

const CQDTwoDimArrays* Tables() { return g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr; }

// The colour of a row of the light colour table; a missing cell leaves its channel 0.
Vector LightColour(uint8_t a_nRow)
{
    Vector l_vColour{0.0f, 0.0f, 0.0f};
    const CQDTwoDimArrays* l_pTables = Tables();
    const C2DA* l_pTable = l_pTables != nullptr ? l_pTables->m_pLightColor.get() : nullptr;
    if (l_pTable == nullptr) {
        return l_vColour;
    }
    float l_fValue = 0.0f;
    // l_fValue is shared by the three reads, so each result is checked; otherwise a missing cell
    // could take over the colour of the channel before it.
    l_vColour.x = l_pTable->GetFLOATEntry(a_nRow, CTavString("RED"), l_fValue) != 0 ? l_fValue : 0.0f;
    l_vColour.y = l_pTable->GetFLOATEntry(a_nRow, CTavString("GREEN"), l_fValue) != 0 ? l_fValue : 0.0f;
    l_vColour.z = l_pTable->GetFLOATEntry(a_nRow, CTavString("BLUE"), l_fValue) != 0 ? l_fValue : 0.0f;
    return l_vColour;
}

Vector Centre(const CQDAreaTile& a_tile)
{
    return Vector{a_tile.m_vPosition[0], a_tile.m_vPosition[1], a_tile.m_vPosition[2]};
}

// Quarter turns about the vertical axis: (cos(o x 45 degrees), 0, 0, sin(o x 45 degrees)).
Quaternion QuarterTurns(int32_t a_nOrientation)
{
    // A quaternion holds half the angle, hence 45 degrees for each quarter turn. Orientation 2
    // gives 90 degrees and the value (0, 0, 0, 1) apart from rounding, which is a half turn.
    const float l_fHalfAngle = static_cast<float>(a_nOrientation) * 45.0f * 0.017453292f;
    return Quaternion{std::cos(l_fHalfAngle), 0.0f, 0.0f, std::sin(l_fHalfAngle)};
}

}  // namespace qdctile

CQDCTile::CQDCTile()
    : m_bExplored(1),
      m_pModel(nullptr),
      m_pSourceLightObject1(nullptr),
      m_pSourceLightObject2(nullptr)
{
}

// The flame objects belong to the tile and are deleted here. The model came from the scene's
// AddStaticModel, and the tile does not delete it.
CQDCTile::~CQDCTile()
{
    delete m_pSourceLightObject1;
    delete m_pSourceLightObject2;
}

// Without a model the orientation is still stored, and CreateModel hands it to the scene later.
void CQDCTile::SetOrientation(int32_t a_nOrientation)
{
    CQDAreaTile::SetOrientation(a_nOrientation);
    if (m_pModel != nullptr) {
        m_pModel->SetOrientation(qdctile::QuarterTurns(a_nOrientation));
    }
}

void CQDCTile::SetGridPosition(int32_t a_nColumn, int32_t a_nRow, int32_t a_nHeight, float a_fHeightStep)
{
    SetPosition(a_nColumn, a_nRow, a_nHeight, a_fHeightStep);
    if (m_pModel != nullptr) {
        m_pModel->SetPosition(m_vPosition[0], m_vPosition[1], m_vPosition[2]);
    }
}

// Having no scene, no record or no model name is a normal case and returns 1 like a created model,
// so callers cannot tell from the result whether m_pModel is set.
int CQDCTile::CreateModel(Scene* a_pScene)
{
    // A tile without a record has no model to show; it is still walked through its neighbours.
    if (a_pScene == nullptr || m_pTileRecord == nullptr || m_pTileRecord->GetModel().IsEmpty()) {
        m_pModel = nullptr;
        return 1;
    }
    m_cModel = m_pTileRecord->GetModel();
    const CTavString l_sModel = m_cModel.GetResRefStr();
    m_pModel = a_pScene->AddStaticModel(l_sModel.CStr(), qdctile::Centre(*this), m_nOrientation, nullptr, nullptr);
    return 1;
}

// The two rows are kept even without a scene; the 0 returned then says only that no colours were
// shown.
int CQDCTile::SetMainLights(uint8_t a_nLight1, uint8_t a_nLight2, Scene* a_pScene)
{
    CQDAreaTile::SetMainLights(a_nLight1, a_nLight2);
    if (a_pScene == nullptr) {
        return 0;
    }
    a_pScene->SetTileMainLightColors(qdctile::Centre(*this), qdctile::LightColour(a_nLight1),
                                     qdctile::LightColour(a_nLight2));
    return 1;
}

// Replaces the flame in the given slot. The slot is a reference to the member, so if no new Gob
// can be made it ends up null and not pointing at the deleted one.
void CQDCTile::ReplaceSourceLightObject(Gob*& r_pObject, uint8_t a_nLight)
{
    delete r_pObject;
    r_pObject = NewGob("fx_flame01", "sourcelight", nullptr);
    if (r_pObject == nullptr) {
        return;
    }
    char l_aName[8];
    // The animation is named after the light number, so light 12 plays "12". The largest value,
    // 255, needs four characters with the terminator and fits the buffer.
    std::snprintf(l_aName, sizeof(l_aName), "%u", static_cast<unsigned>(a_nLight));
    r_pObject->PlayAnimation(l_aName, 1.0f, 0, 0.0f);
    r_pObject->Update(1.0f);
}

int CQDCTile::SetSourceLights(uint8_t a_nLight1, uint8_t a_nLight2, Scene* a_pScene)
{
    const Vector l_vCentre = qdctile::Centre(*this);
    CQDAreaTile::SetSourceLights(a_nLight1, a_nLight2);
    if (a_pScene != nullptr) {
        // The scene lets go of both flames before either is deleted below, and is given the
        // current pair again at the end; otherwise it would hold a pointer to a freed object.
        a_pScene->SetTileSourceLightObjects(l_vCentre, nullptr, nullptr);
    }
    // A light of 0 keeps the flame it had.
    if (a_nLight1 != 0) {
        ReplaceSourceLightObject(m_pSourceLightObject1, a_nLight1);
    }
    if (a_nLight2 != 0) {
        ReplaceSourceLightObject(m_pSourceLightObject2, a_nLight2);
    }
    if (a_pScene == nullptr) {
        return 0;
    }
    a_pScene->SetTileSourceLightObjects(l_vCentre, m_pSourceLightObject1, m_pSourceLightObject2);
    return 1;
}

// The row is stored in any case. The texture name is looked up in the table, and the return value
// is the scene's own answer, or 0 without a scene.
int CQDCTile::SetReplacementTexture(uint8_t a_nRow, Scene* a_pScene)
{
    SetReplaceTexture(a_nRow);
    CTavString l_sTexture;
    const CQDTwoDimArrays* l_pTables = qdctile::Tables();
    if (l_pTables != nullptr && l_pTables->m_pReplaceTexture != nullptr) {
        l_pTables->m_pReplaceTexture->GetCTavStringEntry(a_nRow, CTavString("TEXTURENAME"), l_sTexture);
    }
    if (a_pScene == nullptr) {
        return 0;
    }
    return a_pScene->ReplaceTileTexture(qdctile::Centre(*this), l_sTexture.CStr() != nullptr ? l_sTexture.CStr() : "",
                                        "replace_tex");
}

// Stores the three loop settings and starts each loop that is not 0 at a random point, so that
// equal tiles do not move in step. A setting of 0 is stored but does not stop a loop that is
// already playing.
void CQDCTile::SetAnimLoops(uint8_t a_nLoop1, uint8_t a_nLoop2, uint8_t a_nLoop3)
{
    const uint8_t l_anLoops[3] = {a_nLoop1, a_nLoop2, a_nLoop3};
    uint8_t* const l_apStored[3] = {&m_nAnimLoop1, &m_nAnimLoop2, &m_nAnimLoop3};
    for (int32_t k = 0; k < 3; ++k) {
        *l_apStored[k] = l_anLoops[k];
        if (l_anLoops[k] == 0) {
            continue;
        }
        const float l_fLength = GetAnimationLength(k + 1);
        // Hundredths of a second into the loop; a loop shorter than one hundredth starts at 0.
        const int32_t l_nHundredths = static_cast<int32_t>(l_fLength * 100.0f);
        // With a length of 2.5 there are 250 hundredths, and a random 737 gives 737 % 250 = 237, a
        // start at 2.37. The test for more than 0 hundredths also prevents a division by zero in
        // the remainder.
        const float l_fStart =
            l_fLength > 0.0f && l_nHundredths > 0 ? static_cast<float>(qdv::CrtRand() % l_nHundredths) * 0.01f : 0.0f;
        PlayAnimation(k + 1, 1.0f, l_fStart, 0);
    }
}

// Returns 0 for an unknown code, a missing model or an animation the model lacks, so callers need
// to test for one value only.
float CQDCTile::GetAnimationLength(int32_t a_nCode)
{
    const qdctile::TileAnimation* l_pAnimation = qdctile::FindAnimation(a_nCode);
    if (m_pModel == nullptr || l_pAnimation == nullptr) {
        return 0.0f;
    }
    // The engine answers a run only while the animation plays, but gives the length of any
    // animation the model has (negative when it has none).
    float l_fTime = 0.0f;
    float l_fLength = -1.0f;
    m_pModel->GetAnimationTime(l_pAnimation->m_pName, &l_fTime, &l_fLength);
    return l_fLength > 0.0f ? l_fLength : 0.0f;
}

// Starts or stops an animation by its code. Each is played layered, so the three loops can run
// beside each other. A stop request goes through the same call with the stop flag added, and 0 is
// returned only for a missing model or an unknown code.
int CQDCTile::PlayAnimation(int32_t a_nCode, float a_fSpeed, float a_fStartTime, int32_t a_bStop)
{
    const qdctile::TileAnimation* l_pAnimation = qdctile::FindAnimation(a_nCode);
    if (m_pModel == nullptr || l_pAnimation == nullptr) {
        return 0;
    }
    int l_nFlags = kAnimationLayered | (a_bStop != 0 ? kAnimationStop : 0);
    if (l_pAnimation->m_bOnce) {
        l_nFlags |= kAnimationOnce;
    }
    m_pModel->PlayAnimation(l_pAnimation->m_pName, a_fSpeed, l_nFlags, a_fStartTime);
    return 1;
}

// Fades the objects around the tile in or out, hides or shows the tile in the scene, and records
// the new state. An unchanged state returns at once, so fades are not started again.
void CQDCTile::SetExplored(int32_t a_bExplored, int32_t a_bSkipObjects)
{
    if (a_bExplored == m_bExplored) {
        return;
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
    if (a_bSkipObjects == 0 && l_pArea != nullptr) {
        for (uint32_t l_oidObject : l_pArea->m_aObjectIds) {
            CQDGameObject* l_pObject = l_pApp->GetGameObject(l_oidObject);
            if (l_pObject == nullptr) {
                continue;
            }
            const uint8_t l_nType = l_pObject->m_nObjectType;
            // Only creatures, items, placeables and doors fade with the tile; other objects of the
            // area are left alone.
            if (l_nType != QD_OBJECT_TYPE_CREATURE && l_nType != QD_OBJECT_TYPE_ITEM &&
                l_nType != QD_OBJECT_TYPE_PLACEABLE && l_nType != QD_OBJECT_TYPE_DOOR) {
                continue;
            }
            CQDCObject* l_pClient = l_pObject->AsClientObject();
            if (l_pClient == nullptr) {
                continue;
            }
            const Vector& l_vPosition = l_pClient->GetPosition();
            // The reach is a square around the centre, measured in x and y with its border
            // included; height is ignored.
            if (std::fabs(l_vPosition.x - m_vPosition[0]) <= kExploreFadeReach &&
                std::fabs(l_vPosition.y - m_vPosition[1]) <= kExploreFadeReach) {
                l_pClient->SetFadeTarget(a_bExplored != 0 ? CQDCObject::kFadeShown : CQDCObject::kFadeHidden, 0, 0);
            }
        }
    }
    if (l_pArea != nullptr && (l_pArea->m_nFlags & 0x3u) != 0) {
        if (Scene* l_pScene = l_pArea->GetLoadedScene()) {
            l_pScene->SetTileHidden(qdctile::Centre(*this), a_bExplored != 0 ? 0 : 1);
        }
    }
    // Recorded even when there is no area or loaded scene to show it in.
    m_bExplored = a_bExplored;
}
