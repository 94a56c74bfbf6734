// What a blow looks and sounds like when it lands: a blood spray (or a stone or wood spark) bursts
// from the struck creature in the swing's direction, a parried weapon strikes a spark off the
// defender, and the weapon sound follows from the swing, the weapon and what it strikes.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "clientapp/clientsound.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientoptions.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcdoor.h"
#include "clientworld/qdcitem.h"
#include "clientworld/qdcplaceable.h"
#include "gamerules/qdbaseitem.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "lumarin/gob.h"
#include "math3d/quaternion.h"
#include "platform/crtrand.h"
#include "tavbase/twoda.h"

namespace qdccreature_combat {

constexpr uint8_t kSoundGroup = 13;
constexpr float kSoundHeight = 1.5f;
constexpr uint16_t kParrySpark = 118;
// Index into m_anImpactState just past the five skin flags (0 to 4), so the loops over kSkinFlags
// never take it for a stone skin.
constexpr uint8_t kSuppressImpacts = 5;
constexpr uint8_t kSkinFlags = 5;
constexpr uint8_t kWoodSkin = 1;
constexpr int32_t kWhistleRow = 19;
constexpr uint32_t kChestSlot = 2;
// In radians, so 45 degrees.
constexpr float kQuarterTurn = 0.78539816f;

// The pointer to member lets one helper guard the rules, the arrays and the table together. The
// result is borrowed, since the arrays keep ownership, and it may be null, which IntCell and
// TextCell accept.
const C2DA* Table(std::unique_ptr<C2DA> CQDTwoDimArrays::*a_pMember)
{
    CQDTwoDimArrays* l_pArrays = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    return l_pArrays != nullptr ? (l_pArrays->*a_pMember).get() : nullptr;
}

// Returns 0 for a null table, a negative row or a failed read, so callers cannot tell a missing
// cell from a stored 0. Code that needs the difference calls GetINTEntry itself, as the miss
// branch of PlayCombatSound does.
int32_t IntCell(const C2DA* a_pTable, int32_t a_nRow, const char* a_pColumn)
{
    int32_t l_nValue = 0;
    if (a_pTable == nullptr || a_nRow < 0 || a_pTable->GetINTEntry(a_nRow, CTavString(a_pColumn), l_nValue) == 0) {
        return 0;
    }
    return l_nValue;
}

CTavString TextCell(const C2DA* a_pTable, int32_t a_nRow, const char* a_pColumn)
{
    CTavString l_sValue;
    if (a_pTable == nullptr || a_nRow < 0 ||
        a_pTable->GetCTavStringEntry(a_nRow, CTavString(a_pColumn), l_sValue) == 0) {
        return CTavString();
    }
    return l_sValue;
}

CQDCObject* ClientObject(uint32_t a_oidObject)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDGameObject* l_pObject = l_pApp != nullptr ? l_pApp->GetGameObject(a_oidObject) : nullptr;
    return l_pObject != nullptr ? l_pObject->AsClientObject() : nullptr;
}

CQDCItem* ClientItem(uint32_t a_oidItem)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr && a_oidItem != QD_OBJECT_INVALID ? l_pApp->GetClientItem(a_oidItem) : nullptr;
}

// Accepts a null item, so the result of ClientItem can be passed straight in and callers need only
// one null test at the end.
const CQDBaseItem* BaseItemOf(const CQDCItem* a_pItem)
{
    if (a_pItem == nullptr || g_pRules == nullptr || g_pRules->m_pBaseItemArray == nullptr) {
        return nullptr;
    }
    return g_pRules->m_pBaseItemArray->GetBaseItem(static_cast<int32_t>(a_pItem->m_nBaseItem));
}

// Wider than the test for the "Critical0" sound, which looks at results 3 and 10 alone: a special
// attack 867 with result 1 gets the critical spray without that sound.
bool IsCritical(const CQDCAnimCallbackData& a_data)
{
    return a_data.m_nAttackResult == 3 || a_data.m_nAttackResult == 10 || a_data.m_nSpecialAttack == 867 ||
           a_data.m_nSpecialAttack == 868 || a_data.m_nValue == 1;
}

// A resource name from a cell; names too long for one are no sound at all.
CResRef SoundName(const CTavString& a_sName)
{
    return a_sName.GetLength() > static_cast<int32_t>(CResRef::kLength) ? CResRef() : CResRef(a_sName.CStr());
}

void PlayAtAttacker(const CQDCCreature& a_attacker, const CTavString& a_sName, uint32_t a_nDelay = 0)
{
    PlayClientSoundAtAfter(SoundName(a_sName), a_attacker.m_vPosition, kSoundHeight, kSoundGroup, a_nDelay);
}

// A column of "WeaponSounds" with the digit rand() mod 2.
CTavString RandomColumn(const char* a_pStem)
{
    char l_aColumn[48];
    // "Miss" becomes "Miss0" or "Miss1". Each call draws one number from the shared generator, and
    // snprintf cuts the name to fit the buffer.
    std::snprintf(l_aColumn, sizeof(l_aColumn), "%s%d", a_pStem, qdv::CrtRand() % 2);
    return CTavString(l_aColumn);
}

// A rotation about the axis (one of x and z) by the angle.
Quaternion AboutZ(float a_fAngle)
{
    // Quaternions take half the angle and hold the scalar part first; an angle of 0 gives {1, 0,
    // 0, 0}, no rotation.
    return {std::cos(a_fAngle / 2.0f), 0.0f, 0.0f, std::sin(a_fAngle / 2.0f)};
}
Quaternion AboutX(float a_fAngle)
{
    return {std::cos(a_fAngle / 2.0f), std::sin(a_fAngle / 2.0f), 0.0f, 0.0f};
}

// The spark of a parried blow: a free-standing effect of the area at the point that plays once
// and goes.
int PlaceSpark(CQDCArea* a_pArea, const Vector& a_vPoint)
{
    // The area is used unchecked, so the caller must have tested it, as PlayImpactVisual does.
    return a_pArea->AddVisualEffect(kParrySpark, a_vPoint.x, a_vPoint.y, a_vPoint.z);
}

}  // namespace qdccreature_combat

// Picks a row of the visual effects table from the colour, the violence level and the weight of
// the blow. A negative result means no spray.
int32_t CQDCCreature::ChooseBloodSprayRow(const CQDCAnimCallbackData& a_data) const
{
    using namespace qdccreature_combat;
    const C2DA* l_pAppearance = Table(&CQDTwoDimArrays::m_pAppearance);
    const CTavString l_sColour = TextCell(l_pAppearance, m_nAppearanceType, "bloodcolr");
    // This comes before the skin flags are read, so a creature with an empty colour or "N" gets no
    // spray even with a stone skin. A missing appearance table ends here too.
    if (l_sColour.GetLength() == 0 || l_sColour == "N") {
        return -1;
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    const CQDClientOptions* l_pOptions = l_pApp != nullptr ? l_pApp->GetOptions() : nullptr;
    uint8_t l_nLevel = l_pOptions != nullptr ? l_pOptions->m_nViolenceLevel : 2;
    // Attack type 7 is shown at level 0 whatever the player's option says, which sends the row
    // through the "LowViolence" column below.
    if (a_data.m_nAttackType == 7) {
        l_nLevel = 0;
    }
    bool l_bStone = l_sColour == "W";
    for (uint8_t i = 0; i < kSkinFlags; ++i) {
        l_bStone = l_bStone || m_anImpactState[i] != 0;
    }
    const bool l_bCritical = IsCritical(a_data);
    // Small, big and critical sprays: stone, red, yellow, green.
    static constexpr int32_t kRows[3][4] = {{237, 109, 111, 110}, {238, 112, 114, 113}, {239, 115, 117, 116}};
    int l_nSize = 0;
    // Level 1 moves each blow down: a critical gets the big spray, everything else the small one,
    // and damage is not looked at. Level 0 is still sized like the higher levels and changes its
    // row only at the end.
    if (l_nLevel == 1) {
        l_nSize = l_bCritical ? 1 : 0;
    } else if (l_bCritical) {
        l_nSize = 2;
    } else {
        const int32_t l_nMaximum = m_pStats != nullptr ? m_pStats->m_nMaxHitPoints : 0;
        // Whole-number division: with 45 maximum hit points the limit is 4, so 4 damage is big and
        // 3 is small. Below 10 maximum points, or without stats, the limit is 0 and even a blow of
        // 0 damage counts as big.
        l_nSize = a_data.m_nDamage >= l_nMaximum / 10 ? 1 : 0;
    }
    int l_nColumn = -1;
    // Stone wins over the blood colour: a red creature with a skin flag set takes 238 for a big
    // spray, not 112. It also gives a creature with an unlisted colour letter a spray.
    if (l_bStone) {
        l_nColumn = 0;
    } else if (l_sColour == "R") {
        l_nColumn = 1;
    } else if (l_sColour == "Y") {
        l_nColumn = 2;
    } else if (l_sColour == "G") {
        l_nColumn = 3;
    }
    if (l_nColumn < 0) {
        return -1;
    }
    int32_t l_nRow = kRows[l_nSize][l_nColumn];
    if (l_nLevel == 0) {
        const C2DA* l_pEffects = Table(&CQDTwoDimArrays::m_pVisualeffects);
        int32_t l_nLow = 0;
        // When the cell cannot be read, the normal row stays.
        if (l_pEffects != nullptr && l_pEffects->GetINTEntry(l_nRow, CTavString("LowViolence"), l_nLow) != 0) {
            l_nRow = l_nLow;
        }
    }
    return l_nRow;
}

// Mode 0 puts the parry spark at the creature or object this one faces and ignores a_pData,
// a_vDirection and a_sNode. Any other mode hangs a spray on this creature's own model and needs
// a_pData.
int CQDCCreature::PlayImpactVisual(int32_t a_nMode, const CQDCAnimCallbackData* a_pData, const Vector& a_vDirection,
                                   const CTavString& a_sNode)
{
    using namespace qdccreature_combat;
    if (a_nMode == 0) {
        CQDCObject* l_pTarget = ClientObject(m_oidFacingTarget);
        if (l_pTarget == nullptr || m_pArea == nullptr || m_pModel == nullptr) {
            return 0;
        }
        // Stays 0 for a target that is not a creature, which puts the spark straight above the
        // target's position.
        float l_fSpace = 0.0f;
        if (CQDCCreature* l_pTargetCreature = l_pTarget->AsClientCreature()) {
            if (const C2DA* l_pAppearance = Table(&CQDTwoDimArrays::m_pAppearance)) {
                l_pAppearance->GetFLOATEntry(l_pTargetCreature->m_nAppearanceType, CTavString("creperspace"), l_fSpace);
            }
        }
        Vector l_vNode{0.0f, 0.0f, 0.0f};
        // The node is looked up in m_pModel first, then in the whole-model part; if neither has it
        // there is no height to use, and no spark.
        if (m_pModel->GetNodeWorldPosition(CTavString("impact"), m_vPosition, l_vNode) == 0) {
            Gob* l_pBody = GetPartObject(kWholeModel);
            Quaternion l_rotation{1.0f, 0.0f, 0.0f, 0.0f};
            if (l_pBody == nullptr || l_pBody->GetPartWorldTransform("impact", &l_vNode, &l_rotation) == 0) {
                return 0;
            }
        }
        const float l_fRise = std::fabs(l_vNode.z - l_pTarget->m_vPosition.z);
        // Spaces up to 0.5 are doubled: 0.4 gives 0.8, while 0.6 stays 0.6.
        const float l_fOut = l_fSpace > 0.5f ? l_fSpace : 2.0f * l_fSpace;
        Vector l_vPoint = l_pTarget->m_vPosition - m_vOrientation * l_fOut;
        l_vPoint.z += l_fRise;
        return PlaceSpark(m_pArea, l_vPoint);
    }
    if (a_pData == nullptr || m_anImpactState[kSuppressImpacts] == 1) {
        return 0;
    }
    const CTavString l_sNode = a_sNode.GetLength() == 0 ? CTavString("impact") : a_sNode;
    // Dropping the oldest name first keeps the list within kRecentAnimations. The node is recorded
    // before the row is chosen, so a blow that draws no spray is remembered too.
    if (m_aImpactVisualNodes.size() >= kRecentAnimations) {
        m_aImpactVisualNodes.erase(m_aImpactVisualNodes.begin());
    }
    m_aImpactVisualNodes.push_back(l_sNode);
    const int32_t l_nRow = ChooseBloodSprayRow(*a_pData);
    if (l_nRow < 0) {
        return 0;
    }
    const CTavString l_sModel = TextCell(Table(&CQDTwoDimArrays::m_pVisualeffects), l_nRow, "imp_impact_node");
    int l_nSlot = -1;
    // Stops at the first slot that is empty or finished, so later finished sprays stay allocated
    // until another blow reaches them.
    for (int i = 0; i < kImpactModels && l_nSlot < 0; ++i) {
        Gob* l_pOld = m_apImpactModels[i];
        float l_fTime = 0.0f;
        if (l_pOld == nullptr) {
            l_nSlot = i;
            continue;
        }
        // A spray whose "impact" has run out reports no time for it.
        l_pOld->GetAnimationTime("impact", &l_fTime, nullptr);
        if (l_fTime == -1.0f) {
            l_pOld->AttachTo(nullptr, nullptr, 0);
            l_pOld->SetScene(nullptr);
            delete l_pOld;
            // Cleared at once, because the new model may fail to load below and the slot would
            // then keep a deleted pointer.
            m_apImpactModels[i] = nullptr;
            l_nSlot = i;
        }
    }
    // With every slot still playing, the blow gets no spray but counts as handled.
    if (l_nSlot < 0) {
        return 1;
    }
    Gob* l_pSpray = l_sModel.GetLength() > 0 ? NewGob(l_sModel.CStr(), "blood", nullptr) : nullptr;
    if (l_pSpray == nullptr) {
        return 0;
    }
    if (Gob* l_pBody = GetPartObject(kWholeModel)) {
        l_pSpray->AttachTo(l_pBody, l_sNode.CStr(), 3);
    }
    // The spray leaves towards the attacker, swept along the swing of the weapon that struck.
    const Vector l_vFacing = NormalizeVector(m_vOrientation);
    const Vector l_vToward = NormalizeVector(a_vDirection);
    // Rounding can push the product of two unit vectors slightly past 1, where acos gives no
    // number.
    const float l_fCosine = std::clamp(DotProduct(l_vToward, l_vFacing), -1.0f, 1.0f);
    float l_fAngle = std::acos(l_fCosine);
    // acos gives only the size of the angle; the sign of this z tells on which side of the facing
    // the direction lies.
    const float l_fSide = NormalizeVector(CrossProduct(a_vDirection, m_vOrientation)).z;
    const CQDBaseItem* l_pWeapon = BaseItemOf(ClientItem(GetWeaponOfAttackType(a_pData->m_nAttackType)));
    if (l_pWeapon != nullptr && (m_nAnimation == 200 || m_nAnimation == 201)) {
        const uint8_t l_nType = l_pWeapon->m_nWeaponType;
        float l_fSweep = 0.0f;
        if (l_nType == 1 || l_nType == 3 || l_nType == 4) {
            l_fSweep = kQuarterTurn;
        } else if (l_nType == 2 || l_nType == 5) {
            l_fSweep = -kQuarterTurn;
        }
        if (m_nAnimation == 201) {
            l_fSweep = -l_fSweep;
        }
        // The side flips the sweep because it also flips the final turn, so the sweep shifts both
        // sides the same way. With an angle of 1.57 and a sweep of 0.785, the turns -1.57 and 1.57
        // become -2.355 and 0.785.
        l_fAngle += l_fSide >= 0.0f ? l_fSweep : -l_fSweep;
    }
    // Facing (0,1,0) with direction (1,0,0) gives a positive side and, without sweep, a turn of
    // -90 degrees about z, which carries the facing onto the direction. The tilt about x is a
    // fixed 1 radian.
    l_pSpray->SetOrientation(AboutZ(l_fSide >= 0.0f ? -l_fAngle : l_fAngle) * AboutX(1.0f));
    l_pSpray->PlayAnimation("impact", 1.0f, 1, 0.0f);
    // The slot now holds the only lasting pointer to the spray; a later blow deletes it once its
    // animation has run out.
    m_apImpactModels[l_nSlot] = l_pSpray;
    return 1;
}

int32_t CQDCCreature::GetSwingSoundRow(const CQDCAnimCallbackData& a_data) const
{
    using namespace qdccreature_combat;
    const int32_t l_nSoundRow = IntCell(Table(&CQDTwoDimArrays::m_pAppearance), m_nAppearanceType, "SoundAppType");
    const char* l_pColumn = "WeapTypeL";
    switch (m_nAnimation) {
    case 201:
    case 264:
        l_pColumn = "WeapTypeR";
        break;
    case 202:
    case 265:
        l_pColumn = "WeapTypeS";
        break;
    case 204:
        l_pColumn = "WeapTypeClsLw";
        break;
    case 203:
        l_pColumn = "WeapTypeClsH";
        break;
    case 205:
        l_pColumn = "WeapTypeRch";
        break;
    default:
        break;
    }
    int32_t l_nRow = IntCell(Table(&CQDTwoDimArrays::m_pAppearanceSndSet), l_nSoundRow, l_pColumn);
    const uint8_t l_nType = a_data.m_nAttackType;
    // A row of 0, stored or missing, falls back to the material of the weapon in use, for these
    // attack types only. Others, and attacks without a weapon, keep row 0.
    if (l_nRow == 0 && (l_nType == 1 || l_nType == 2 || l_nType == 6)) {
        if (const CQDBaseItem* l_pBase = BaseItemOf(ClientItem(GetWeaponOfAttackType(l_nType)))) {
            l_nRow = l_pBase->m_nWeaponMaterialType;
        }
    }
    return l_nRow;
}

// Answers either with a material, the stem of a weapon sound column, or with a complete sound in
// r_cCustom. The target must not be null.
CTavString CQDCCreature::GetStruckMaterial(CQDCObject* a_pTarget, CResRef& r_cCustom)
{
    using namespace qdccreature_combat;
    r_cCustom = CResRef();
    const C2DA* l_pObjectSounds = Table(&CQDTwoDimArrays::m_pPlaceableobjsnds);
    if (CQDCCreature* l_pCreature = a_pTarget->AsClientCreature()) {
        // Must come before the loop, which covers this flag as well and would answer "stone".
        if (l_pCreature->m_anImpactState[kWoodSkin] != 0) {
            return CTavString("wood");
        }
        for (uint8_t i = 0; i < kSkinFlags; ++i) {
            if (l_pCreature->m_anImpactState[i] != 0) {
                return CTavString("stone");
            }
        }
        const C2DA* l_pSets = Table(&CQDTwoDimArrays::m_pAppearanceSndSet);
        const int32_t l_nRow =
            IntCell(Table(&CQDTwoDimArrays::m_pAppearance), l_pCreature->m_nAppearanceType, "SoundAppType");
        const CTavString l_sCustom = TextCell(l_pSets, l_nRow, "Custom");
        if (l_sCustom.GetLength() > 0) {
            r_cCustom = SoundName(l_sCustom);
            return CTavString();
        }
        CTavString l_sArmor = TextCell(l_pSets, l_nRow, "ArmorType");
        // The creature's own sound set wins over what it wears. Otherwise the chest item's
        // m_nStatus picks the row, with row 0 for an empty chest slot.
        if (l_sArmor.GetLength() == 0) {
            const CQDCItem* l_pChest = ClientItem(l_pCreature->GetItemInSlot(kChestSlot));
            const int32_t l_nChestRow = l_pChest != nullptr ? static_cast<int32_t>(l_pChest->m_nStatus) : 0;
            l_sArmor = TextCell(Table(&CQDTwoDimArrays::m_pDefaultACSounds), l_nChestRow, "ArmorType");
        }
        return l_sArmor;
    }
    if (CQDCDoor* l_pDoor = a_pTarget->AsClientDoor()) {
        int32_t l_nRow = IntCell(Table(&CQDTwoDimArrays::m_pDoorTypes), static_cast<int32_t>(l_pDoor->m_nAppearance),
                                 "SoundAppType");
        // Appearance 0 takes its row from the generic door table instead, replacing the one just
        // read.
        if (l_pDoor->m_nAppearance == 0) {
            l_nRow = IntCell(Table(&CQDTwoDimArrays::m_pGenericDoors), static_cast<int32_t>(l_pDoor->m_nGenericType),
                             "SoundAppType");
        }
        return TextCell(l_pObjectSounds, l_nRow, "ArmorType");
    }
    if (CQDCPlaceable* l_pPlaceable = a_pTarget->AsClientPlaceable()) {
        const int32_t l_nRow =
            IntCell(Table(&CQDTwoDimArrays::m_pPlaceables), l_pPlaceable->m_nAppearance, "SoundAppType");
        return TextCell(l_pObjectSounds, l_nRow, "ArmorType");
    }
    return CTavString();
}

// Runs on the attacker. Returns 0 only when the target cannot be found; 1 does not promise that a
// sound was played.
int CQDCCreature::PlayCombatSound(const CQDCAnimCallbackData& a_data, int32_t a_bRoundStart)
{
    using namespace qdccreature_combat;
    CQDCObject* l_pTarget = ClientObject(a_data.m_oidTarget);
    if (l_pTarget == nullptr) {
        return 0;
    }
    const bool l_bParrying = IsParryAnimation(l_pTarget->GetAnimation()) != 0;
    bool l_bMiss = a_data.m_bRanged != 0;
    // At the start of a round only a plain miss sounds; result 0, hits and parries return
    // silently. Ranged attacks skip this test and always take the miss branch.
    if (a_bRoundStart == 1 && !l_bMiss) {
        if (a_data.m_nAttackResult == 0 || IsHitResult(a_data.m_nAttackResult) || l_bParrying) {
            return 1;
        }
        l_bMiss = true;
    }
    const C2DA* l_pWeaponSounds = Table(&CQDTwoDimArrays::m_pWeaponSounds);
    if (l_bMiss) {
        const int32_t l_nSoundRow = IntCell(Table(&CQDTwoDimArrays::m_pAppearance), m_nAppearanceType, "SoundAppType");
        int32_t l_nRow = 0;
        const C2DA* l_pSets = Table(&CQDTwoDimArrays::m_pAppearanceSndSet);
        // Read directly rather than through IntCell, so that a stored 0 is kept as a valid row and
        // only an unreadable cell falls back to the weapon.
        if (l_pSets == nullptr || l_pSets->GetINTEntry(l_nSoundRow, CTavString("MissIndex"), l_nRow) == 0) {
            const uint8_t l_nType = a_data.m_nAttackType;
            const CQDBaseItem* l_pBase = l_nType == 1 || l_nType == 2 || l_nType == 6
                                             ? BaseItemOf(ClientItem(GetWeaponOfAttackType(l_nType)))
                                             : nullptr;
            l_nRow = l_pBase != nullptr ? l_pBase->m_nWeaponMaterialType : 0;
        }
        const uint32_t l_nQuarter = a_data.m_nDuration / 4u;
        // Starts the sound in the second quarter of the duration: 1000 gives a delay from 250 to
        // 499. Durations under 4 give a quarter of 0, which must not reach the modulo.
        const uint32_t l_nDelay = l_nQuarter == 0 ? 0 : l_nQuarter + static_cast<uint32_t>(qdv::CrtRand()) % l_nQuarter;
        PlayAtAttacker(*this, TextCell(l_pWeaponSounds, l_nRow, RandomColumn("Miss").CStr()), l_nDelay);
        return 1;
    }
    const int32_t l_nRow = GetSwingSoundRow(a_data);
    const uint8_t l_nResult = a_data.m_nAttackResult;
    if (l_nRow == kWhistleRow && l_nResult != 4) {
        PlayAtAttacker(*this, TextCell(l_pWeaponSounds, l_nRow, RandomColumn("Miss").CStr()));
    }
    // No return here: the sound of the struck material, or of a parry, still follows the critical
    // one.
    if (l_nResult == 3 || l_nResult == 10) {
        PlayAtAttacker(*this, TextCell(l_pWeaponSounds, l_nRow, "Critical0"));
    }
    if ((l_nResult == 2 || l_nResult == 4) && l_bParrying) {
        PlayAtAttacker(*this, TextCell(l_pWeaponSounds, l_nRow, "Parry0"));
        return 1;
    }
    CResRef l_cCustom;
    const CTavString l_sMaterial = GetStruckMaterial(l_pTarget, l_cCustom);
    // A custom sound replaces the weapon's impact sound altogether.
    if (!l_cCustom.IsEmpty()) {
        PlayClientSoundAtAfter(l_cCustom, m_vPosition, kSoundHeight, kSoundGroup, 0);
        return 1;
    }
    if (l_sMaterial.GetLength() > 0) {
        // A material of "stone" reads the column "stone0" or "stone1" in the weapon's row.
        PlayAtAttacker(*this, TextCell(l_pWeaponSounds, l_nRow, RandomColumn(l_sMaterial.CStr()).CStr()));
    }
    return 1;
}
