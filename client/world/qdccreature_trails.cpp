// The swing's own light: a three-part weapon leaves a trail coloured by the special attack, an
// unarmed special attack makes the striking hand or foot glow, and a monk of high level has eyes
// that glow by race, gender and alignment.
#include <cstdio>

#include "clientapp/qdclientapp.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcitem.h"
#include "gamerules/qdbaseitem.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "lumarin/gob.h"
#include "tavbase/tavresman.h"
#include "tavbase/twoda.h"

namespace qdccreature_trails {

// Two paths drive these visuals. SetWeaponTrail switches the trail or glow on and off, choosing by
// the right-hand item and by the code in m_nSpecialAttack, which UpdateAnimations takes from a
// swing's data. UpdateMonkVisuals runs from AIUpdate on a countdown and keeps the eyes and the
// unarmed visual in step with class, level and weapon kind. Both share m_apSpecialAttackVisuals,
// whose slots are filled on demand by AttachSpecialAttackVisual, so a visual must be attached once
// before an impact or cessation on it shows anything.
constexpr uint8_t kMonkClass = 5;
constexpr uint16_t kUnarmedSpecialFeat = 213;
constexpr uint16_t kStunningFistCode = 39;
constexpr uint16_t kQuiveringPalmCode = 296;
constexpr uint8_t kTrailPart = 251;
constexpr uint8_t kThreePartModel = 2;
constexpr uint8_t kMonkEyesLevel = 20;
constexpr uint16_t kOverlayAttack = 254;
constexpr uint16_t kModelResourceType = 2002;

struct TrailColour {
    uint16_t m_nCode;
    float m_afColour[3];
};
// Red, green and blue shares from 0 to 1, keyed by special attack code: 6 gives pure red. A code
// that is not listed leaves the trail its own colour. Codes must stay unique, because the loop in
// SetWeaponTrail does not stop at the first match.
constexpr TrailColour kTrailColours[] = {
    {6, {1.0f, 0.0f, 0.0f}},   {9, {0.0f, 0.0f, 1.0f}},     {16, {0.0f, 0.0f, 1.0f}},
    {17, {0.0f, 1.0f, 0.0f}},  {23, {0.0f, 1.0f, 0.0f}},    {31, {1.0f, 0.2f, 1.0f}},
    {301, {0.0f, 0.5f, 0.5f}}, {65000, {0.2f, 1.0f, 1.0f}}, {65001, {0.2f, 1.0f, 1.0f}},
};

// Effect model and instance name of the special-attack visual at each index.
struct SpecialVisual {
    const char* m_pModel;
    const char* m_pName;
};
// Indexed by the values KindRange yields, so the order here and the ranges there must change
// together.
constexpr SpecialVisual kSpecialVisuals[CQDCCreature::kSpecialAttackVisuals] = {
    {"vcm_monkki", "kistrike"}, {"vcm_monkki", "kistrike"}, {"vcm_monkstun", "stunfist"}, {"vcm_monkquiv", "quivpalm"}};

// Male and female eyes of the player races 0 to 6.
constexpr const char* kMonkEyes[7][2] = {{"vfx_monkeyesd", "vfx_monkeyesdf"}, {"vfx_monkeyes", "vfx_monkeyesef"},
                                         {"vfx_monkeyesg", "vfx_monkeyesgf"}, {"vfx_monkeyesha", "vfx_monkeyesaf"},
                                         {"vfx_monkeyes", "vfx_monkeyesf"},   {"vfx_monkeyes", "vfx_monkeyesof"},
                                         {"vfx_monkeyes", "vfx_monkeyesf"}};

// The indexes of the visuals of a kind; an empty range above kind 3.
void KindRange(uint8_t a_nKind, int& r_nFirst, int& r_nEnd)
{
    r_nFirst = 0;
    r_nEnd = 0;
    if (a_nKind <= 1) {
        r_nEnd = 2;
    } else if (a_nKind <= 3) {
        r_nFirst = a_nKind;
        r_nEnd = a_nKind + 1;
    }
}

// Null when there is no item or the rules are not loaded, so callers must test the result.
const CQDBaseItem* BaseItemOf(const CQDCItem* a_pItem)
{
    if (a_pItem == nullptr || g_pRules == nullptr || g_pRules->m_pBaseItemArray == nullptr) {
        return nullptr;
    }
    return g_pRules->m_pBaseItemArray->GetBaseItem(static_cast<int32_t>(a_pItem->m_nBaseItem));
}

}  // namespace qdccreature_trails

// Needs both a monk class in one of the filled class slots and the feat; either alone is not
// enough.
bool CQDCCreature::HasUnarmedSpecialAttacks() const
{
    using namespace qdccreature_trails;
    if (m_pStats == nullptr) {
        return false;
    }
    bool l_bMonk = false;
    for (uint8_t i = 0; i < m_pStats->m_nNumClasses && i < CQDCCreatureStats::kClassSlots; ++i) {
        l_bMonk = l_bMonk || m_pStats->GetClass(i) == kMonkClass;
    }
    return l_bMonk && m_pStats->HasFeat(kUnarmedSpecialFeat, true);
}

// Returns 0 for a creature without stats or without the class, which keeps it below any level
// threshold.
uint8_t CQDCCreature::GetMonkLevel() const
{
    using namespace qdccreature_trails;
    uint8_t l_nLevel = 0;
    for (uint8_t i = 0; m_pStats != nullptr && i < m_pStats->m_nNumClasses && i < CQDCCreatureStats::kClassSlots; ++i) {
        if (m_pStats->GetClass(i) == kMonkClass) {
            l_nLevel = m_pStats->GetClassLevel(i);
        }
    }
    return l_nLevel;
}

void CQDCCreature::SetWeaponTrail(int32_t a_bOn)
{
    using namespace qdccreature_trails;
    // Repeated calls with the same state stop here, so a trail part is not loaded twice and an
    // impact does not restart during a swing.
    if (a_bOn == m_bWeaponTrailActive) {
        return;
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    const uint32_t l_oidRight = GetItemInSlot(kSlotRightHand);
    // An item id that resolves to no client item counts as an empty hand and takes the unarmed
    // branches below.
    CQDCItem* l_pRight =
        l_pApp != nullptr && l_oidRight != QD_OBJECT_INVALID ? l_pApp->GetClientItem(l_oidRight) : nullptr;
    if (l_pRight != nullptr) {
        // An elemental blade shows its element, not a trail.
        if (l_pRight->m_nEffectType != 0) {
            // Leaves before m_bWeaponTrailActive is written, so the flag keeps its former value.
            return;
        }
        const CQDBaseItem* l_pBase = BaseItemOf(l_pRight);
        if (l_pBase != nullptr && l_pBase->m_nModelType == kThreePartModel) {
            if (a_bOn == 0) {
                if (l_pRight->GetAnimBase() != nullptr) {
                    l_pRight->UnloadModelPart(kTrailPart);
                }
                m_bTrailColorSet = 0;
                // Clearing the code keeps the next swing from inheriting this one's colour.
                m_nSpecialAttack = 0;
            } else {
                // Four extra characters hold the suffix \"_mb\" and the terminator.
                char l_aName[CQDBaseItem::kItemClassLength + 4];
                std::snprintf(l_aName, sizeof(l_aName), "%s_mb", l_pBase->m_ItemClass);
                const CResRef l_cTrail(l_aName);
                // Not every item class need have a trail model; without one the part is not
                // loaded.
                if (g_pTavResMan != nullptr && g_pTavResMan->Exists(l_cTrail, kModelResourceType, nullptr) != 0) {
                    l_pRight->LoadModel(l_cTrail, kTrailPart);
                }
                // Runs after the load because the tint goes on the part object, which must exist
                // by then. The colour is also stored in m_afTrailColor, even when there is no part
                // to tint.
                for (const TrailColour& r_colour : kTrailColours) {
                    if (r_colour.m_nCode != m_nSpecialAttack) {
                        continue;
                    }
                    m_bTrailColorSet = 1;
                    for (int i = 0; i < 3; ++i) {
                        m_afTrailColor[i] = r_colour.m_afColour[i];
                    }
                    CQDCAnimBase* l_pItemModel = l_pRight->GetAnimBase();
                    if (Gob* l_pTrail = l_pItemModel != nullptr ? l_pItemModel->GetPartObject(kTrailPart) : nullptr) {
                        l_pTrail->SetColorShift(m_afTrailColor[0], m_afTrailColor[1], m_afTrailColor[2], 1.0f, 1);
                    }
                }
            }
        }
    } else if (a_bOn == 0) {
        // All three kinds are ended without asking which one was lit; kinds whose visuals were
        // never created are skipped.
        PlaySpecialAttackCessation(kVisualStunningFist);
        PlaySpecialAttackCessation(kVisualQuiveringPalm);
        PlaySpecialAttackCessation(kVisualKiStrike);
        m_nSpecialAttack = 0;
    } else {
        // The two named attacks go by their code alone. With any other code, 0 included, the ki
        // strike shows only if the creature has the monk class and the feat.
        int l_nKind = -1;
        if (m_nSpecialAttack == kStunningFistCode) {
            l_nKind = kVisualStunningFist;
        } else if (m_nSpecialAttack == kQuiveringPalmCode) {
            l_nKind = kVisualQuiveringPalm;
        } else if (HasUnarmedSpecialAttacks()) {
            l_nKind = kVisualKiStrike;
        }
        if (l_nKind >= 0) {
            // Attach comes first, since it creates the visuals that the impact then plays on.
            AttachSpecialAttackVisual(static_cast<uint8_t>(l_nKind));
            PlaySpecialAttackImpact(static_cast<uint8_t>(l_nKind));
        }
    }
    m_bWeaponTrailActive = a_bOn;
}

void CQDCCreature::UpdateMonkVisuals()
{
    const bool l_bUnarmedSpecials = HasUnarmedSpecialAttacks();
    if (GetMonkLevel() >= qdccreature_trails::kMonkEyesLevel) {
        ShowMonkEyes();
    }
    // Tested after the eyes, which depend on level and not on the feat or the weapon kind.
    if (m_pModel == nullptr || !l_bUnarmedSpecials) {
        return;
    }
    const uint8_t l_nKind = m_pModel->m_nWeaponKind;
    if (l_nKind == CQDCAnimBase::kWeaponUnarmed || l_nKind == CQDCAnimBase::kWeaponUnarmedShield) {
        // Creates the visuals ahead of the first blow; no impact is played here, so that is left
        // to SetWeaponTrail.
        AttachSpecialAttackVisual(kVisualKiStrike);
    } else {
        PlaySpecialAttackCessation(kVisualKiStrike);
    }
}

void CQDCCreature::ShowMonkEyes()
{
    using namespace qdccreature_trails;
    // The eye table has rows 0 to 6 only, so this check also guards the index below.
    if (m_nAppearanceType > 6 || m_pStats == nullptr) {
        return;
    }
    // Evil, good, neutral, as the flags keep them.
    const uint8_t l_nGoodEvil = m_pStats->m_nGoodEvil;
    // 30 and below gives variant 0, 70 and above variant 1, and 31 to 69 variant 2.
    const int l_nVariant = l_nGoodEvil <= 30 ? 0 : (l_nGoodEvil >= 70 ? 1 : 2);
    // The periodic check comes through here again and again; eyes already right for the alignment
    // are left alone.
    if (m_abMonkEyesKind[l_nVariant] != 0) {
        return;
    }
    RemoveMonkEyes();
    const char* l_pBase = kMonkEyes[m_nAppearanceType][m_appearance.m_nGender == 1 ? 1 : 0];
    char l_aName[32];
    // Variant 0 uses the bare name, so row 1, male, gives vfx_monkeyes, then vfx_monkeyes01 for
    // good and vfx_monkeyes02 for neutral.
    std::snprintf(l_aName, sizeof(l_aName), l_nVariant == 0 ? "%s" : (l_nVariant == 1 ? "%s01" : "%s02"), l_pBase);
    m_pMonkEyesVisual = NewGob(l_aName, "monkeyes", nullptr);
    // The variant is marked only after this test, so a failed load is tried again at the next
    // check.
    if (m_pMonkEyesVisual == nullptr) {
        return;
    }
    m_abMonkEyesKind[l_nVariant] = 1;
    if (Gob* l_pBody = GetPartObject(kWholeModel)) {
        m_pMonkEyesVisual->AttachTo(l_pBody, "head_g", 0);
    }
    float l_fScale = 1.0f;
    CQDTwoDimArrays* l_pArrays = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    const C2DA* l_pAppearance = l_pArrays != nullptr ? l_pArrays->m_pAppearance.get() : nullptr;
    const char* l_pColumn = m_appearance.m_nGender == 1 ? "HELMET_SCALE_F" : "HELMET_SCALE_M";
    // Without the table or a readable entry the eyes keep their natural size.
    if (l_pAppearance == nullptr ||
        l_pAppearance->GetFLOATEntry(m_nAppearanceType, CTavString(l_pColumn), l_fScale) == 0) {
        l_fScale = 1.0f;
    }
    // Added to the scale, not multiplied: 1.0 becomes 1.13.
    if (m_appearance.m_nPhenotype == 2) {
        l_fScale += 0.13f;
    }
    m_pMonkEyesVisual->SetScale(l_fScale, 1);
    m_pMonkEyesVisual->PlayAnimation("impact", 1.0f, 0, 0.0f);
}

// Creates missing visuals of the kind, then hangs the first of them on the limb that strikes in
// the current animation. It can be called repeatedly, since existing visuals are reused and only
// moved.
void CQDCCreature::AttachSpecialAttackVisual(uint8_t a_nKind)
{
    using namespace qdccreature_trails;
    int l_nFirst = 0;
    int l_nEnd = 0;
    KindRange(a_nKind, l_nFirst, l_nEnd);
    for (int i = l_nFirst; i < l_nEnd; ++i) {
        if (m_apSpecialAttackVisuals[i] == nullptr) {
            m_apSpecialAttackVisuals[i] = NewGob(kSpecialVisuals[i].m_pModel, kSpecialVisuals[i].m_pName, nullptr);
        }
    }
    if (l_nFirst == l_nEnd) {
        return;
    }
    const char* l_pNode = nullptr;
    const bool l_bOverlaySwing = m_pModel != nullptr && m_pModel->IsOverlayAnimationRunning(kOverlayAttack) != 0;
    switch (m_nAnimation) {
    case 200:
    case 202:
    case 203:
        l_pNode = "rhand";
        break;
    case 201:
        l_pNode = "lhand";
        break;
    case 204:
    case 263:
        l_pNode = "rfoot_g";
        break;
    case 264:
    case 265:
    case 205:
        l_pNode = "lfoot_g";
        break;
    default:
        // With no strike playing there is no node, and the visual stays where it was last
        // attached; a running attack overlay counts as a right-hand blow.
        l_pNode = l_bOverlaySwing ? "rhand" : nullptr;
        break;
    }
    Gob* l_pVisual = m_apSpecialAttackVisuals[l_nFirst];
    Gob* l_pBody = l_pNode != nullptr ? GetPartObject(kWholeModel) : nullptr;
    if (l_pVisual != nullptr && l_pBody != nullptr) {
        l_pVisual->AttachTo(l_pBody, l_pNode, 0);
    }
}

void CQDCCreature::PlaySpecialAttackImpact(uint8_t a_nKind)
{
    int l_nFirst = 0;
    int l_nEnd = 0;
    qdccreature_trails::KindRange(a_nKind, l_nFirst, l_nEnd);
    for (int i = l_nFirst; i < l_nEnd; ++i) {
        if (m_apSpecialAttackVisuals[i] != nullptr) {
            m_apSpecialAttackVisuals[i]->PlayAnimation("impact", 1.0f, 1, 0.0f);
        }
    }
}

void CQDCCreature::PlaySpecialAttackCessation(uint8_t a_nKind)
{
    int l_nFirst = 0;
    int l_nEnd = 0;
    qdccreature_trails::KindRange(a_nKind, l_nFirst, l_nEnd);
    for (int i = l_nFirst; i < l_nEnd; ++i) {
        if (m_apSpecialAttackVisuals[i] != nullptr) {
            m_apSpecialAttackVisuals[i]->PlayAnimation("cessation", 1.0f, 1, 0.0f);
        }
    }
}
