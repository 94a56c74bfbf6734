/*
 * Holds the client's state of a creature and the operations on it: its path, stance, invisibility,
 * model, voice and place in an area. The path is an owned array with a pointer to the current
 * point, and both are replaced together. Voice lines come from a sound set that is read into a map
 * once, then looked up by entry number and played through a single voice source. Many getters
 * accept that stats or appearance may be absent and answer with a default. The destructor releases
 * what the creature owns in a deliberate order.
 */
#include "clientworld/qdccreature.h"

#include <algorithm>

#include "clientapp/clientsound.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientlog.h"
#include "clienthud/portraits.h"
#include "clientvisuals/qdcprojectile.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcmodule.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "gamerules/qdworldtimer.h"
#include "lumarin/gob.h"
#include "platform/crtrand.h"
#include "sound/tavsoundsource.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "tavbase/twoda.h"

namespace qdccreature {

// The effect that marks an invisible creature.
constexpr uint16_t kInvisibilityVisual = 295;
constexpr uint16_t kWaveResourceType = 4;
// Priority groups of a creature's voice: the player's own creature, another player's creature, and
// the rest by their size, the small ones apart from the large.
constexpr uint8_t kPlayerVoiceGroup = 6;
constexpr uint8_t kPartyVoiceGroup = 7;
constexpr uint8_t kLargeVoiceGroup = 14;
constexpr uint8_t kSmallVoiceGroup = 15;
// Size categories below this one count as small.
constexpr int32_t kFirstLargeSize = 4;

}  // namespace qdccreature

CQDCCreature::CQDCCreature(uint32_t a_nId)
    : CQDCObject(QD_OBJECT_TYPE_CREATURE, a_nId),
      m_pAppearance(std::make_unique<CQDCCreatureAppearance>(this)),
      m_pHitCallbackData(std::make_unique<CQDCAnimCallbackData>()),
      m_pCastCallbackData(std::make_unique<CQDCAnimCallbackData>()),
      m_pStats(std::make_unique<CQDCCreatureStatsFull>()),
      m_nFidgetInterval(DrawFidgetInterval())
{
    m_vOrientation = {1.0f, 0.0f, 0.0f};
    // Without a world timer the day and time keep their member defaults.
    if (CQDWorldTimer* l_pTimer = GetWorldTimer()) {
        l_pTimer->GetWorldTime(&m_nWorldDay, &m_nWorldTime);
    }
    m_nAnimation = 0;
    m_nDefaultAnimation = 0;
    // An empty equipment slot holds the invalid object id, so each slot is filled before anything
    // can read it.
    std::fill(std::begin(m_aEquipment), std::end(m_aEquipment), QD_OBJECT_INVALID);
}

CQDCCreature::~CQDCCreature()
{
    // The projectiles outlive the creature in their area: they must not reach back into it.
    for (CQDCProjectile* l_pProjectile : m_aStuckProjectiles) {
        l_pProjectile->SetStuckIn(QD_OBJECT_INVALID);
    }
    // The object this creature stands in for refers back to it and has to drop that reference
    // while the creature still exists.
    if (m_pStandInFor != nullptr) {
        m_pStandInFor->ForgetSubstitute();
    }
    m_pFirstBuffer.reset();
    m_pSoundSetFile.reset();
    m_pStats.reset();
    delete m_pOwnedObject;
    m_pOwnedObject = nullptr;
    m_pLoopSound.reset();
    m_castVisuals.RemoveConjure();
    m_castVisuals.RemoveCast();
    // From here on GetPersonalSpaceRadius answers with the default, as it tests this pointer.
    m_pAppearance.reset();
    // A count of 0 frees the points and clears the current point with them.
    SetPath(0, nullptr);
    // The ring hangs on the model, so it goes first.
    CQDCSelectionSet::RemoveFeedback(this);
    // Through the creature's own operation, so that a creature that never had a model deletes
    // nothing here.
    CQDCCreature::DestroyModel();
    m_pHitCallbackData.reset();
    m_pCastCallbackData.reset();
    // The loop variable is a reference to the slot, so the null lands in the array and not in a
    // copy.
    for (Gob*& r_pImpact : m_apImpactModels) {
        delete r_pImpact;
        r_pImpact = nullptr;
    }
    for (Gob*& r_pVisual : m_apSpecialAttackVisuals) {
        if (r_pVisual != nullptr) {
            // Taken out of the scene before the delete, so that the scene does not keep a deleted
            // visual.
            r_pVisual->SetScene(nullptr);
            delete r_pVisual;
            r_pVisual = nullptr;
        }
    }
    if (m_pMonkEyesVisual != nullptr) {
        m_pMonkEyesVisual->SetScene(nullptr);
        delete m_pMonkEyesVisual;
        m_pMonkEyesVisual = nullptr;
    }
    m_pAssociation.reset();
    m_aRelations.clear();
    m_pLastBuffer.reset();
}

void CQDCCreature::SetLastUpdateTime(uint32_t a_nDay, uint32_t a_nTime)
{
    m_nWorldDay = a_nDay;
    m_nWorldTime = a_nTime;
}

uint32_t CQDCCreature::DrawFidgetInterval()
{
    // The remainder gives 2 to 5 steps: a draw of 7 leaves 3, plus 2 makes 5 times
    // kFidgetIntervalStep.
    return static_cast<uint32_t>(qdv::CrtRand() % 4 + 2) * kFidgetIntervalStep;
}

CQDCCreature* CQDCCreature::GetClientCreatureById(uint32_t a_oidCreature)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDGameObjectArray* l_pArray = l_pApp != nullptr ? l_pApp->GetGameObjectArray() : nullptr;
    CQDGameObject* l_pObject = nullptr;
    // The result code and the pointer are both tested, since the pointer is used right after.
    // Callers get null for an unknown id and also when there is no app or no object array.
    if (l_pArray == nullptr || l_pArray->GetGameObject(a_oidCreature, l_pObject) != CQDGameObjectArray::RESULT_OK ||
        l_pObject == nullptr) {
        return nullptr;
    }
    return l_pObject->AsClientCreature();
}

CResRef CQDCCreature::GetPortraitResRef(int a_nSizeKind) const
{
    // Without stats the result is an empty resource name.
    return m_pStats != nullptr ? PortraitResRefForSize(m_pStats->m_cPortrait, a_nSizeKind) : CResRef();
}

uint16_t CQDCCreature::GetPortraitId() const
{
    return m_pStats != nullptr ? m_pStats->m_nPortraitId : CQDCCreatureStats::kNoPortraitId;
}

int CQDCCreature::SetModelType(uint8_t a_nModelType)
{
    // Stored even when there is no model yet; the return value 0 only says that no model took the
    // type over.
    m_nModelType = a_nModelType;
    CQDCAnimBase* l_pModel = GetAnimBase();
    if (l_pModel == nullptr) {
        return 0;
    }
    l_pModel->m_nModelType = a_nModelType;
    return 1;
}

// Sorts the stance byte into four groups that do not overlap. Bytes 4 to 9 and those above 16
// belong to none, so every group answers 0 for them, as does a group number above 3.
int CQDCCreature::IsStance(uint8_t a_nGroup) const
{
    switch (a_nGroup) {
    case 0:
        return m_nStanceByte == 2 || m_nStanceByte == 3 ? 1 : 0;
    case 1:
        return m_nStanceByte <= 1 ? 1 : 0;
    case 2:
        return (m_nStanceByte >= 10 && m_nStanceByte <= 13) || m_nStanceByte == 15 || m_nStanceByte == 16 ? 1 : 0;
    case 3:
        return m_nStanceByte == 14 ? 1 : 0;
    default:
        return 0;
    }
}

// ---- Path ----

Vector* CQDCCreature::GetFirstPathPoint() const
{
    // Points into the creature's own array, so the result must not be kept across a SetPath that
    // changes the count.
    return m_nPathPointCount != 0 ? m_pPathPoints.get() : nullptr;
}

Vector* CQDCCreature::GetLastPathPoint() const
{
    return m_nPathPointCount != 0 ? m_pPathPoints.get() + (m_nPathPointCount - 1) : nullptr;
}

int CQDCCreature::AdvancePathPoint()
{
    Vector* l_pLast = GetLastPathPoint();
    // Stops on the last point instead of running past it: with three points two calls return 1 and
    // the third returns 0. An empty path returns 0 at once.
    if (l_pLast == nullptr || m_pCurrentPathPoint == nullptr || m_pCurrentPathPoint >= l_pLast) {
        return 0;
    }
    ++m_pCurrentPathPoint;
    return 1;
}

void CQDCCreature::SetPath(uint16_t a_nCount, const Vector* a_pPoints)
{
    // The buffer is kept when the count stays the same. When it changes, the old buffer is freed
    // before the copy below, so a_pPoints must not point into the held path.
    if (a_nCount != m_nPathPointCount || m_pPathPoints == nullptr) {
        m_pPathPoints.reset();
        if (a_nCount != 0) {
            m_pPathPoints = std::make_unique<Vector[]>(a_nCount);
        }
        m_nPathPointCount = a_nCount;
    }
    // With a count but no points the call only sizes the buffer and leaves the copying out.
    if (a_nCount != 0 && a_pPoints != nullptr) {
        std::copy(a_pPoints, a_pPoints + a_nCount, m_pPathPoints.get());
    }
    // A new path starts at its first point again; for an empty path this is null.
    m_pCurrentPathPoint = GetFirstPathPoint();
}

void CQDCCreature::GetPath(uint16_t& r_nCount, const Vector*& r_pPoints, uint16_t& r_nCurrent) const
{
    r_nCount = m_nPathPointCount;
    r_pPoints = GetFirstPathPoint();
    r_nCurrent = 0;
    if (r_pPoints != nullptr && m_pCurrentPathPoint != nullptr) {
        // The position goes out as an index: with the pointer on the third of four points it is 2.
        // An empty path reports count 0, a null pointer and index 0.
        const std::ptrdiff_t l_nIndex = m_pCurrentPathPoint - r_pPoints;
        if (l_nIndex >= 0 && l_nIndex < m_nPathPointCount) {
            r_nCurrent = static_cast<uint16_t>(l_nIndex);
        }
    }
}

void CQDCCreature::StopPath()
{
    SetPath(0, nullptr);
    m_bFixedSpeedMode = 0;
    m_bHasDestination = 0;
}

int CQDCCreature::LoadModel(const CResRef& a_cModel, uint8_t a_nPart)
{
    return LoadModelOfObject(a_cModel, a_nPart, 0);
}

void CQDCCreature::UnloadModelPart(uint8_t a_nPart)
{
    UnloadModelPartOfModel(a_nPart);
}

void CQDCCreature::DestroyModel()
{
    DestroyModelOfObject();
}

float CQDCCreature::GetPersonalSpaceRadius() const
{
    // CQDClientAIList::IsPathClear adds this radius to the mover's own to decide whether the
    // creature is in the way.
    return m_pAppearance != nullptr ? m_pAppearance->m_data.m_fPersonalSpace : kDefaultPersonalSpace;
}

int32_t CQDCCreature::WalksThroughCreatures() const
{
    // The flag and the feat list after it: a creature with every skill and no feats is the game's
    // stand-in that nothing blocks.
    return m_pStats != nullptr && m_pStats->m_bAllSkillsUsable == 1 && m_pStats->m_aFeats.empty() ? 1 : 0;
}

void CQDCCreature::SetCastHandDummies() { HideHeldItemsForCasting(); }

void CQDCCreature::SetPickupHandDummies() { HideHeldItemsForGesture(); }

void CQDCCreature::RemoveHandDummies() { ShowHeldItems(); }

bool CQDCCreature::IsMovingAnimation(uint16_t a_nAnimation)
{
    switch (a_nAnimation) {
    case 2:
    case 3:
    case 4:
    case 78:
    case 79:
    case 84:
    case 85:
    case 86:
    case 87:
        return true;
    default:
        return false;
    }
}

bool CQDCCreature::IsFireOnceAnimation(uint16_t a_nAnimation)
{
    // These ranges share no number with the moving animations, so each number falls into exactly
    // one of three classes.
    return (a_nAnimation >= 9 && a_nAnimation <= 20) || a_nAnimation == 61 || a_nAnimation >= 100;
}

bool CQDCCreature::IsLoopingAnimation(uint16_t a_nAnimation)
{
    // Looping is whatever remains, so a number below 100 that neither list names, such as 0 or 80,
    // counts as looping.
    return !IsMovingAnimation(a_nAnimation) && !IsFireOnceAnimation(a_nAnimation);
}

void CQDCCreature::SetInvisible(int32_t a_bInvisible)
{
    // Reduced to 0 or 1 first, so that 1 and 5 count as the same state. Without the early return a
    // repeated call would apply the visual effect a second time.
    const int32_t l_bInvisible = a_bInvisible != 0 ? 1 : 0;
    if (l_bInvisible == m_bInvisible) {
        return;
    }
    m_bInvisible = l_bInvisible;
    if (l_bInvisible != 0) {
        ApplyVisualEffect(qdccreature::kInvisibilityVisual, 0, QD_OBJECT_INVALID, 0, 0, 0.0f, 0.0f, 0.0f);
    } else {
        RemoveVisualEffect(qdccreature::kInvisibilityVisual);
    }
}

void CQDCCreature::RemoveFromArea()
{
    // Clears the path and the flag but leaves m_pArea set; AddToScene sets the flag again.
    StopPath();
    m_bInArea = 0;
}

void CQDCCreature::UpdateCombatAnimation(int32_t a_nAction, int32_t a_bCombat)
{
    // The oldest entry at the front makes room before the new one is added, so the list holds at
    // most kRecentAnimations entries in order of arrival.
    if (m_aCombatAnimationUpdates.size() >= kRecentAnimations) {
        m_aCombatAnimationUpdates.erase(m_aCombatAnimationUpdates.begin());
    }
    m_aCombatAnimationUpdates.emplace_back(a_nAction, a_bCombat);
}

CQDCRelation* CQDCCreature::FindRelation(uint32_t a_oidObject)
{
    for (CQDCRelation& r_relation : m_aRelations) {
        if (r_relation.m_oidObject == a_oidObject) {
            // A pointer to the stored relation, not a copy: changes through it are kept, and it
            // must not outlive a change to m_aRelations. The first match wins.
            return &r_relation;
        }
    }
    return nullptr;
}

// Returns 1 whenever a sound set is loaded, even if it has no such entry. The outputs are emptied
// first, so callers must test the text and the sound themselves.
int CQDCCreature::GetSoundSetEntry(uint16_t a_nEntry, CTavString& r_sText, CResRef& r_cSound) const
{
    r_sText = CTavString();
    r_cSound = CResRef();
    if (m_bSoundSetLoaded == 0) {
        return 0;
    }
    const auto l_it = m_soundSet.find(a_nEntry);
    if (l_it != m_soundSet.end()) {
        r_sText = l_it->second.m_sText;
        r_cSound = l_it->second.m_cSound;
    }
    return 1;
}

uint8_t CQDCCreature::GetVoiceGroup() const
{
    using namespace qdccreature;
    const CQDClientApp* l_pApp = GetQDClientApp();
    // Tested before the player lookup, so the player's own creature gets group 6 even when that
    // lookup would find it too.
    if (l_pApp != nullptr && l_pApp->GetPlayerCreatureId() == m_idSelf) {
        return kPlayerVoiceGroup;
    }
    if (l_pApp != nullptr && l_pApp->FindPlayerByServerId(m_idSelf) != nullptr) {
        return kPartyVoiceGroup;
    }
    // A size the table does not give counts as large.
    const CQDTwoDimArrays* l_pTables = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    int32_t l_nSize = kFirstLargeSize;
    if (l_pTables != nullptr && l_pTables->m_pAppearance != nullptr &&
        l_pTables->m_pAppearance->GetINTEntry(m_nAppearanceType, CTavString("SIZECATEGORY"), l_nSize) == 0) {
        // The failed read was given l_nSize to write to, so the default is set again. A size of 3
        // gives the small group and 4 the large one.
        l_nSize = kFirstLargeSize;
    }
    return l_nSize < kFirstLargeSize ? kSmallVoiceGroup : kLargeVoiceGroup;
}

void CQDCCreature::PlayVoiceChat(uint16_t a_nEntry, int32_t a_bShowText)
{
    CTavString l_sText;
    CResRef l_cSound;
    if (GetSoundSetEntry(a_nEntry, l_sText, l_cSound) == 0) {
        return;
    }
    PlaySoundSetEntry(a_nEntry, 1);
    // The text depends only on the entry, so it is shown even when the sound resource does not
    // exist and nothing is played.
    if (a_bShowText != 0 && !l_sText.IsEmpty()) {
        ShowSpeechText(l_sText, 0, 1.0f, 0.0f);
    }
}

void CQDCCreature::PlaySoundSetEntry(uint16_t a_nEntry, int32_t a_bPositional)
{
    using namespace qdccreature;
    CTavString l_sText;
    CResRef l_cSound;
    if (GetSoundSetEntry(a_nEntry, l_sText, l_cSound) == 0 || !l_cSound.IsValid()) {
        return;
    }
    // Checked before the current voice is dropped, so a missing wave does not cut off the line
    // being spoken.
    if (g_pTavResMan == nullptr || g_pTavResMan->Exists(l_cSound, kWaveResourceType, nullptr) == 0) {
        return;
    }
    // The old source is destroyed before the new one is built; the assignment alone would have
    // both alive for a moment.
    m_pVoiceSound.reset();
    m_pVoiceSound = std::make_unique<CTavSoundSource>(l_cSound);
    m_nVoiceValue = 0;
    const uint8_t l_nGroup = GetVoiceGroup();
    if (a_bPositional != 0) {
        m_pVoiceSound->Set3D(1);
    }
    m_pVoiceSound->SetPriorityGroup(l_nGroup);
    if (a_bPositional != 0) {
        // The voice is heard at full strength within 1.5 units of the creature.
        m_pVoiceSound->SetPosition(m_vPosition.x, m_vPosition.y, m_vPosition.z, 0.0f);
        // Only the near distance changes. The far distance is read back from the source and passed
        // on, because SetDistances takes both.
        if (CTavSoundSourceInternal* l_pInternal = m_pVoiceSound->m_pInternal) {
            m_pVoiceSound->SetDistances(1.5f, l_pInternal->m_fFarDistance);
        }
    }
    m_pVoiceSound->Play();
    // A voice without a position is recorded at the origin.
    RecordClientSound(l_cSound, a_bPositional != 0 ? m_vPosition : Vector{0.0f, 0.0f, 0.0f}, 0.0f, l_nGroup);
    m_aSoundSetPlayed.push_back(a_nEntry);
}

void CQDCCreature::SetSoundSet(uint16_t a_nSoundSet, const CQDCSoundSetTable* a_pTable)
{
    // The set held is not read again.
    if (a_nSoundSet == m_nSoundSet) {
        return;
    }
    // Stored before loading, so a set that fails to load is not tried again until another number
    // has been set.
    m_nSoundSet = a_nSoundSet;
    m_soundSet.clear();
    m_bSoundSetLoaded = 0;
    const CResRef l_cFile = a_pTable != nullptr ? a_pTable->GetResRef(a_nSoundSet) : CResRef();
    if (a_nSoundSet == 0xFFFF || l_cFile.IsEmpty()) {
        m_pSoundSetFile.reset();
        return;
    }
    if (m_pSoundSetFile == nullptr) {
        m_pSoundSetFile = std::make_unique<CQDCSoundSet>(l_cFile);
    } else {
        m_pSoundSetFile->SetResRef(l_cFile);
    }
    CResSSF* l_pFile = m_pSoundSetFile->m_pRes;
    // Demand is paired with the Release after the loop. When it fails, the flag stays 0 and
    // GetSoundSetEntry answers 0.
    if (l_pFile == nullptr || l_pFile->Demand() == nullptr) {
        return;
    }
    // The cap keeps the index within 16 bits. With 70000 entries the loop would stop after 65534;
    // without the cap, 65536 would wrap to 0 and overwrite the first entry.
    const uint32_t l_nEntries = std::min<uint32_t>(l_pFile->GetEntryCount(), UINT16_MAX);
    for (uint32_t i = 0; i < l_nEntries; ++i) {
        CQDCSoundSetEntry l_entry;
        if (m_pSoundSetFile->GetEntry(static_cast<uint16_t>(i), l_entry) != 0) {
            // Entries that cannot be read are left out, so the map may have gaps, which
            // GetSoundSetEntry reports as empty text and sound.
            m_soundSet[static_cast<uint16_t>(i)] = l_entry;
        }
    }
    l_pFile->Release();
    // Set last, after the map is filled, as the lookup relies on this flag alone.
    m_bSoundSetLoaded = 1;
}

void CQDCCreature::AddToScene(CQDCArea* a_pArea)
{
    if (a_pArea == nullptr) {
        return;
    }
    // The creature belongs to the area, and its model (now or once built) to the area's scene.
    if (m_pArea != a_pArea) {
        SetArea(a_pArea);
    }
    a_pArea->AddToScene(m_idSelf);
    SetScene(a_pArea->GetLoadedScene());
    m_bInArea = 1;
    // Counts every call with an area, including a repeated one for the same area.
    ++m_nSceneEntries;
}

void CQDCCreature::RefreshVisibilityEntry(uint32_t a_oidCreature)
{
    m_oidLastVisibilityRefresh = a_oidCreature;
    ++m_nVisibilityRefreshes;
}

bool CQDCCreature::IsSeenTranslucent(uint8_t a_nFlags)
{
    // Bit 0x10 is enough by itself; bit 0x02 counts only while 0x01 is clear. So 0x02 gives true,
    // 0x03 false and 0x13 true.
    return (a_nFlags & 0x10) != 0 || ((a_nFlags & 0x02) != 0 && (a_nFlags & 0x01) == 0);
}

void CQDCCreature::SetStateBit8(int32_t a_bValue)
{
    // The model's one walking style that the server's state word carries.
    SetInjuredWalk(a_bValue);
}

void CQDCCreature::SetLockedModeSpells(int32_t a_nFirst, int32_t a_nSecond, int32_t a_nThird)
{
    m_anLockedModeSpells[0] = a_nFirst;
    m_anLockedModeSpells[1] = a_nSecond;
    m_anLockedModeSpells[2] = a_nThird;
}

void CQDCCreature::CreateSpecialAbilityList()
{
    // Starts over with an empty list. A list held before is destroyed, so pointers into it become
    // invalid.
    m_pSpecialAbilities = std::make_unique<std::vector<CSpecialAbility>>();
}

bool CQDCCreature::IsHitResult(uint8_t a_nResult)
{
    // Any result number not named here, 0 included, is no hit.
    return a_nResult == 1 || a_nResult == 3 || a_nResult == 5 || a_nResult == 7 || a_nResult == 10;
}

