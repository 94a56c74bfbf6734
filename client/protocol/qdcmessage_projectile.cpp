// SafeProjectile (major 34): the server's missiles and spell projectiles, drawn by the client, and
// the attacks of a whirlwind sweep.
#include <cmath>
#include <cstdint>
#include <memory>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientoptions.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "clientvisuals/qdcprojectile.h"
#include "gamerules/qdbaseitem.h"
#include "gamerules/qdfeat.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "gamerules/qdtwodimarrays.h"
#include "platform/crtrand.h"
#include "sound/tavsound.h"
#include "tavbase/twoda.h"

namespace qdcmessage_projectile {

constexpr uint8_t kMinorLaunch = 1;
constexpr uint8_t kMinorWhirlwind = 2;
constexpr uint8_t kMinorWhirlwindResults = 3;

// Kinds 0 to 5 are weapon ammunition, each owning a block of six rows of the ammunition table;
// 6 and 7 are spell projectiles; from 8 on nothing flies.
constexpr uint8_t kLastAmmunitionKind = 5;
// The two spell kinds differ in where the path comes from: 6 takes it from the spell's own data, 7
// from an extra byte of the message.
constexpr uint8_t kSpellKind = 6;
constexpr uint8_t kSpellKindWithPath = 7;
constexpr int32_t kRowsPerKind = 6;
constexpr uint8_t kNoBaseItem = 255;

// Path kinds as handed to SetPathKind. Ammunition flies with 2, 11, 12 or 13. For spells, 4
// launches five projectiles and 7 leaves the orientation unset.
constexpr uint8_t kForcedPath = 13;
constexpr uint8_t kAmmunitionPath = 2;
constexpr uint8_t kFivefoldPath = 4;
constexpr uint8_t kKeepOrientationPath = 7;
constexpr uint8_t kLowArcPath = 11;
constexpr uint8_t kHighArcPath = 12;
constexpr int32_t kFivefoldExtra = 4;
// The ammunition type that flies in low or high arcs and does not stay in a creature it hits.
constexpr uint8_t kArcingAmmunition = 3;

constexpr uint16_t kSubstituteAppearance = 201;
constexpr uint32_t kSubstituteFadeExtraMs = 500;
// How long ammunition lingers when the stick rule of LaunchAmmunition applies; otherwise its
// linger time is zero.
constexpr uint32_t kStuckLingerMs = 8000;
constexpr uint16_t kFlightAnimation = 1;
constexpr uint8_t kAmmunitionOrientation = 2;

constexpr uint8_t kShotSoundGroup = 13;
constexpr uint8_t kCastSoundGroup = 11;
constexpr float kSoundHeight = 1.5f;
constexpr uint32_t kWhirlwindSoundDelayMs = 750;

constexpr uint16_t kWhirlwindAttack = 867;
constexpr uint16_t kImprovedWhirlwindAttack = 868;
constexpr uint16_t kWhirlwindAnimation = 92;
constexpr uint16_t kWhirlwindDurationMs = 3000;

// Appearance types whose projectiles always stick.
bool AlwaysSticks(uint16_t a_nAppearance)
{
    return a_nAppearance == 103 || a_nAppearance == 116 || a_nAppearance == 298;
}

// Decides the critical flag of the hit reaction only; whether the attack hit at all is asked of
// CQDCCreature::IsHitResult.
bool IsCritical(uint8_t a_nResult)
{
    return a_nResult == 3 || a_nResult == 10;
}

// Null until the rules exist, so a caller has to test the result before using a table.
CQDTwoDimArrays* Tables()
{
    return g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
}

// A missing table, a negative row and a missing cell all give an empty text, so callers test only
// for empty. The row can be -1: ammunition type 0 with kind 0 computes to that.
CTavString TextCell(const C2DA* a_pTable, int32_t a_nRow, const char* a_pColumn)
{
    CTavString l_sValue;
    if (a_pTable == nullptr || a_nRow < 0 ||
        a_pTable->GetCTavStringEntry(a_nRow, CTavString(a_pColumn), l_sValue) == 0) {
        return CTavString();
    }
    return l_sValue;
}

// The creature's "modeltype" names a model of parts (P) or a full one (F), which carry weapons.
bool HasPartOrFullModel(const CQDCCreature* a_pCreature)
{
    // A true answer therefore also guarantees that the creature and the tables exist.
    // LaunchAmmunition relies on this when it reads the weapon scale without testing them again.
    if (a_pCreature == nullptr || Tables() == nullptr) {
        return false;
    }
    const CTavString l_sType =
        TextCell(Tables()->m_pAppearance.get(), static_cast<int32_t>(a_pCreature->m_nAppearanceType), "modeltype");
    // Find gives a position, and 0 is the first letter, so the test is for zero or more.
    return l_sType.Find('P') >= 0 || l_sType.Find('F') >= 0;
}

CResRef ResRefOf(const CTavString& a_sName)
{
    return a_sName.IsEmpty() ? CResRef() : CResRef(a_sName.CStr());
}

// A missing sound system or an invalid name means silence, so callers pass table cells on without
// checking them.
void PlayAt(const CResRef& a_cSound, const Vector& a_vAt, float a_fHeight, uint8_t a_nGroup, uint32_t a_nDelay)
{
    if (g_pTavSound != nullptr && a_cSound.IsValid()) {
        g_pTavSound->PlaySoundResourceAt(a_cSound, a_vAt.x, a_vAt.y, a_vAt.z, a_fHeight, a_nGroup, a_nDelay, 0);
    }
}

Vector Raised(const Vector& a_vAt, float a_fBy)
{
    return Vector{a_vAt.x, a_vAt.y, a_vAt.z + a_fBy};
}

// Moves a point along a direction and then up. From (1, 2, 1) along (1, 0, 0) by 0.3 with a raise
// of 0.1 it gives (1.3, 2, 1.1). The direction should have length one for the distance to hold.
Vector Along(const Vector& a_vAt, const Vector& a_vDirection, float a_fBy, float a_fRaise)
{
    return Vector{a_vAt.x + a_vDirection.x * a_fBy, a_vAt.y + a_vDirection.y * a_fBy,
                  a_vAt.z + a_vDirection.z * a_fBy + a_fRaise};
}

// The spawn node of a spell's projectile by its spawn point: 1 hand, 2 head, 3 to 12 the monster
// nodes 0 to 9, the root otherwise.
CTavString SpawnNode(uint8_t a_nSpawnPoint)
{
    if (a_nSpawnPoint == 1) {
        return CTavString("handconjure");
    }
    if (a_nSpawnPoint == 2) {
        return CTavString("headconjure");
    }
    // The number in the node name starts at zero, so spawn point 5 gives "monster2".
    if (a_nSpawnPoint >= 3 && a_nSpawnPoint <= 12) {
        CTavString l_sNode;
        l_sNode.Format("monster%d", a_nSpawnPoint - 3);
        return l_sNode;
    }
    return CTavString("root");
}

// What a launch carries, read whole before anything is made.
struct CLaunch {
    uint32_t m_oidSource = QD_OBJECT_INVALID;
    uint32_t m_oidTarget = QD_OBJECT_INVALID;
    Vector m_vSource = {0.0f, 0.0f, 0.0f};
    Vector m_vTarget = {0.0f, 0.0f, 0.0f};
    uint32_t m_nFlightTime = 0;
    // The kind decides which fields below were in the message: 6 and 7 fill the spell, and 7 also
    // the path type; every other kind fills the path override, base item and attack result. The
    // rest keep their defaults.
    uint8_t m_nKind = 0;
    uint8_t m_nPathOverride = 0;
    uint8_t m_nBaseItem = kNoBaseItem;
    uint8_t m_nAttackResult = 0;
    uint32_t m_nSpell = 0;
    uint8_t m_nPathType = 0;
};

// The stand-in for a target the client does not know, and what it was entered into: it goes with
// the first projectile launched at it, or here when none is.
struct CSubstitute {
    // While this is set, the struct owns the creature and must free it. Copying is deleted because
    // two copies would free it twice.
    CQDCCreature* m_pCreature = nullptr;
    CQDCArea* m_pArea = nullptr;
    // Tells the release that the creature has an entry in the object array. It and the area stay
    // unset until each step has succeeded, so a half-finished setup is undone only as far as it
    // went.
    int32_t m_bRegistered = 0;
    CSubstitute() = default;
    CSubstitute(const CSubstitute&) = delete;
    CSubstitute& operator=(const CSubstitute&) = delete;
    ~CSubstitute()
    {
        // Covers every early return of a launch: no base item, no model, an unknown spell or a
        // kind that flies nothing.
        if (m_pCreature != nullptr) {
            CQDCProjectile::FreeSubstitute(m_pCreature, m_pArea, m_bRegistered);
        }
    }
    void HandTo(CQDCProjectile& r_projectile)
    {
        if (m_pCreature != nullptr) {
            r_projectile.KeepSubstitute(m_pCreature, m_pArea, m_bRegistered);
            m_pCreature = nullptr;
        }
    }
};

// Puts the projectile into the module's current area; without one nobody would keep it.
void PutIntoArea(CQDClientApp* a_pApp, std::unique_ptr<CQDCProjectile> a_pProjectile)
{
    CQDCModule* l_pModule = a_pApp->GetModule();
    CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
    if (l_pArea != nullptr) {
        // The scene has to be set first, since the move in the next statement gives the projectile
        // away. With no current area the projectile is destroyed when this function returns.
        a_pProjectile->SetScene(l_pArea->GetMainScene());
        l_pArea->AddProjectile(std::move(a_pProjectile), GetClientWorldMicroseconds());
    }
}

// Makes what the launch calls for; the answer of minor 1.
int Launch(CQDClientApp* a_pApp, const CLaunch& a_launch);

}  // namespace qdcmessage_projectile

// Minors 2 and 3 share one reader; the flag tells it whether the entries carry damage and results.
// An unknown minor answers 0.
int CQDCMessage::HandleSafeProjectileMessage(uint8_t a_nMinor)
{
    using namespace qdcmessage_projectile;
    switch (a_nMinor) {
    case kMinorLaunch:
        return HandleProjectileLaunch();
    case kMinorWhirlwind:
        return HandleWhirlwindAttack(0);
    case kMinorWhirlwindResults:
        return HandleWhirlwindAttack(1);
    default:
        return 0;
    }
}

// Reads a common head and then a tail that depends on the kind, and launches only after both were
// read without running short. Each field has a statement of its own because the order of the reads
// is the order in the message.
int CQDCMessage::HandleProjectileLaunch()
{
    using namespace qdcmessage_projectile;
    if (IsReadOverflow()) {
        return 0;
    }
    CLaunch l_launch;
    l_launch.m_oidSource = ReadObjectId();
    l_launch.m_oidTarget = ReadObjectId();
    l_launch.m_vSource.x = ReadFloat();
    l_launch.m_vSource.y = ReadFloat();
    l_launch.m_vSource.z = ReadFloat();
    l_launch.m_vTarget.x = ReadFloat();
    l_launch.m_vTarget.y = ReadFloat();
    l_launch.m_vTarget.z = ReadFloat();
    l_launch.m_nFlightTime = ReadDword(32);
    l_launch.m_nKind = ReadByte(8);
    // Checked before the branch, because a kind from a cut message would choose the wrong tail.
    if (IsReadOverflow()) {
        return 0;
    }
    if (l_launch.m_nKind == kSpellKind || l_launch.m_nKind == kSpellKindWithPath) {
        l_launch.m_nSpell = ReadDword(32);
        if (l_launch.m_nKind == kSpellKindWithPath) {
            l_launch.m_nPathType = ReadByte(8);
        }
    } else {
        // Kinds from 8 on carry these three bytes too, though Launch makes nothing of them.
        l_launch.m_nPathOverride = ReadByte(8);
        l_launch.m_nBaseItem = ReadByte(8);
        l_launch.m_nAttackResult = ReadByte(8);
    }
    if (IsReadOverflow()) {
        return 0;
    }
    return Launch(m_pApp, l_launch);
}

namespace qdcmessage_projectile {

// Builds one flying missile from the ammunition table: its launch point, sounds, scale, what it
// does on arrival and its path. The answer is 1 without a base item, since there is nothing to
// fly, and 0 when the table names no model or the model fails to load.
int LaunchAmmunition(CQDClientApp* a_pApp, const CLaunch& a_launch, CQDCObject* a_pSource, CQDCObject* a_pTarget,
                     uint32_t a_oidTarget, const Vector& a_vDirection, CSubstitute& r_substitute)
{
    const CQDBaseItem* l_pBaseItem = nullptr;
    if (a_launch.m_nBaseItem != kNoBaseItem && g_pRules != nullptr && g_pRules->m_pBaseItemArray != nullptr) {
        l_pBaseItem = g_pRules->m_pBaseItemArray->GetBaseItem(a_launch.m_nBaseItem);
    }
    if (l_pBaseItem == nullptr) {
        return 1;
    }
    const uint8_t l_nAmmunition = l_pBaseItem->m_nAmmunitionType;
    // A base item without ammunition has no row; a row past the table reads empty.
    const int32_t l_nRow = static_cast<int32_t>(l_nAmmunition) - 1 + kRowsPerKind * a_launch.m_nKind;
    const C2DA* l_pAmmunition = Tables() != nullptr ? Tables()->m_pAmmunitionTypes.get() : nullptr;
    const CTavString l_sModel = TextCell(l_pAmmunition, l_nRow, "Model");
    if (l_sModel.IsEmpty()) {
        return 0;
    }

    // The fallback launch point, one unit above the place the server named. It stays when the
    // source is unknown, has no model or has no "rhand" node.
    Vector l_vLaunch = Raised(a_launch.m_vSource, 1.0f);
    Vector l_vHand{0.0f, 0.0f, 0.0f};
    if (a_pSource != nullptr && a_pSource->GetAnimBase() != nullptr &&
        a_pSource->GetAnimBase()->GetNodeWorldPosition(CTavString("rhand"), a_pSource->GetPosition(), l_vHand) != 0) {
        // The distance along the flight and the raise depend on the ammunition type. With the hand
        // at (0, 0, 1) and a flight along x, type 3 starts at (0.4, 0, 1.4). Types not listed
        // start in the hand itself.
        switch (l_nAmmunition) {
        case 1:
            l_vLaunch = Along(l_vHand, a_vDirection, 0.6f, 0.0f);
            break;
        case 2:
            l_vLaunch = Along(l_vHand, a_vDirection, 0.3f, 0.1f);
            break;
        case 3:
            l_vLaunch = Along(l_vHand, a_vDirection, 0.4f, 0.4f);
            break;
        case 6:
            l_vLaunch = Along(l_vHand, a_vDirection, 0.4f, 0.0f);
            break;
        default:
            l_vLaunch = l_vHand;
            break;
        }
    }

    // Plays before the model is loaded, so the shot is heard even if the missile itself can't be
    // made.
    PlayAt(ResRefOf(TextCell(l_pAmmunition, l_nRow, "ShotSound")), l_vLaunch, kSoundHeight, kShotSoundGroup, 0);
    const CResRef l_cImpactSound = ResRefOf(TextCell(l_pAmmunition, l_nRow, "ImpactSound"));

    CQDCCreature* l_pTargetCreature = a_pTarget != nullptr ? a_pTarget->AsClientCreature() : nullptr;
    const CQDClientOptions* l_pOptions = a_pApp->GetOptions();
    // This governs the linger time and the choice of the impact node only. Whether the missile is
    // tied to the creature is decided further down, by hit and ammunition type.
    const bool l_bSticks = (l_pTargetCreature != nullptr && AlwaysSticks(l_pTargetCreature->m_nAppearanceType)) ||
                           (l_pOptions != nullptr && l_pOptions->m_nMemoryAccess != 0);
    const bool l_bHit = CQDCCreature::IsHitResult(a_launch.m_nAttackResult);
    CTavString l_sImpactNode("impact");
    uint32_t l_nLinger = 0;
    if (l_bSticks) {
        l_nLinger = kStuckLingerMs;
        CQDCAnimBase* l_pTargetModel = a_pTarget != nullptr ? a_pTarget->GetAnimBase() : nullptr;
        if (l_bHit && l_pTargetModel != nullptr && l_pTargetModel->HasModel()) {
            // A target with a part or full model keeps the plain "impact" node about one time in
            // three and otherwise gets a chosen hit node; other models always get a chosen one.
            // The random number is drawn only for part and full models.
            if (!(HasPartOrFullModel(l_pTargetCreature) && qdv::CrtRand() % 3 == 0)) {
                l_sImpactNode = l_pTargetModel->ChooseHitNode();
            }
        }
    }

    float l_fScale = 1.0f;
    CQDCCreature* l_pSourceCreature = a_pSource != nullptr ? a_pSource->AsClientCreature() : nullptr;
    if (HasPartOrFullModel(l_pSourceCreature)) {
        float l_fCell = 0.0f;
        const C2DA* l_pAppearance = Tables()->m_pAppearance.get();
        if (l_pAppearance != nullptr &&
            l_pAppearance->GetFLOATEntry(static_cast<int32_t>(l_pSourceCreature->m_nAppearanceType),
                                         CTavString("weaponscale"), l_fCell) != 0) {
            // The shooter's weapon scale enlarges the missile up to a limit: 0.8 stays 0.8, 1.5
            // becomes 1.2. Without a cell the scale is 1.
            l_fScale = std::min(l_fCell, 1.2f);
        }
    }

    auto l_pProjectile = std::make_unique<CQDCProjectile>();
    // A failure here is still harmless to the world: the missile is in no list yet, and its owner
    // destroys it on return.
    if (l_pProjectile->LoadModel(ResRefOf(l_sModel), CQDCAnimBase::kBodyPart) == 0) {
        return 0;
    }
    l_pProjectile->SetModelScale(l_fScale);
    l_pProjectile->PlayNamedAnimation(CTavString("DEFAULT"));

    // A target the client cannot find (a stand-in that could not be placed) leaves the flight
    // with the place the server named rather than the origin of the area.
    l_pProjectile->m_vTargetPosition = a_launch.m_vTarget;
    // There are three outcomes. A hit aims at a node of the target, result 2 aims at the target
    // without a node and sets another impact mode, and anything else names no target object and
    // leaves only the target position set above.
    if (l_bHit) {
        l_pProjectile->SetTarget(a_oidTarget, l_sImpactNode);
        if (l_nAmmunition != kArcingAmmunition && l_pTargetCreature != nullptr) {
            // The creature's list only refers to the missile; the area becomes its owner later.
            // The pointer stays good across that move because only the ownership changes hands.
            // The two lines below record the link from the missile's side.
            l_pTargetCreature->m_aStuckProjectiles.push_back(l_pProjectile.get());
            l_pProjectile->SetStuckIn(l_pTargetCreature->m_idSelf);
            l_pProjectile->m_bStuck = 1;
        }
        if (l_nAmmunition == kArcingAmmunition) {
            l_pProjectile->m_nImpactMode = 1;
        }
        l_pProjectile->SetHitReaction(1, IsCritical(a_launch.m_nAttackResult) ? 1 : 0, 0);
    } else if (a_launch.m_nAttackResult == 2) {
        l_pProjectile->SetTarget(a_oidTarget, CTavString());
        // For result 2, arcing ammunition and the forced path use impact mode 3, other missiles
        // mode 2.
        const bool l_bHard = l_nAmmunition == kArcingAmmunition || a_launch.m_nPathOverride == kForcedPath;
        l_pProjectile->m_nImpactMode = l_bHard ? 3 : 2;
    } else {
        l_pProjectile->SetTarget(QD_OBJECT_INVALID, CTavString());
    }

    l_pProjectile->StartAnimation(kFlightAnimation);
    l_pProjectile->SetPosition(l_vLaunch);
    l_pProjectile->SetOrientation(a_vDirection);
    l_pProjectile->m_nOrientationMode = kAmmunitionOrientation;
    l_pProjectile->SetFlightTime(a_launch.m_nFlightTime);
    l_pProjectile->SetImpactSound(l_cImpactSound);
    l_pProjectile->m_nLingerTime = l_nLinger;

    // The forced path wins over everything, then arcing ammunition picks an arc, and the rest keep
    // the plain path. An override other than 13 has no effect here.
    uint8_t l_nPath = kAmmunitionPath;
    if (a_launch.m_nPathOverride == kForcedPath) {
        l_nPath = kForcedPath;
    } else if (l_nAmmunition == kArcingAmmunition) {
        if (l_bHit || a_launch.m_nAttackResult == 2) {
            l_nPath = kLowArcPath;
        } else {
            // A miss with arcing ammunition takes the low arc only if the target place is exactly
            // one unit above the launch point. From height 1.5 a target at 2.5 gives the low arc,
            // a target at 0 the high one.
            l_nPath = l_vLaunch.z + 1.0f != a_launch.m_vTarget.z ? kHighArcPath : kLowArcPath;
        }
    }
    l_pProjectile->SetPathKind(l_nPath);
    // Must come before the missile moves into the area, as the pointer is empty afterwards.
    r_substitute.HandTo(*l_pProjectile);
    PutIntoArea(a_pApp, std::move(l_pProjectile));
    return 1;
}

// Starts the caster's visuals and sound first and the projectile after them, so a spell that has
// no projectile still shows its cast. An unknown spell and a model that fails to load also answer
// 1.
int LaunchSpellProjectile(CQDClientApp* a_pApp, const CLaunch& a_launch, CQDCObject* a_pSource, uint32_t a_oidTarget,
                          const Vector& a_vDirection, CSubstitute& r_substitute)
{
    const CQDSpell* l_pSpell = nullptr;
    // The id arrives unsigned while the array takes a signed index. Anything above 0x7FFFFFFF
    // would turn negative, so it counts as an unknown spell.
    if (g_pRules != nullptr && g_pRules->m_pSpellArray != nullptr && a_launch.m_nSpell <= 0x7FFFFFFFu) {
        l_pSpell = g_pRules->m_pSpellArray->GetSpell(static_cast<int32_t>(a_launch.m_nSpell));
    }
    if (l_pSpell == nullptr) {
        return 1;
    }
    const uint8_t l_nPath = a_launch.m_nKind == kSpellKind ? static_cast<uint8_t>(l_pSpell->m_nProjectileType)
                                                           : a_launch.m_nPathType;

    Vector l_vLaunch = Raised(a_launch.m_vSource, 1.0f);
    if (a_pSource != nullptr) {
        // Only a creature has cast visuals; another kind of source still lends its node and
        // position below.
        if (CQDCCreature* l_pCaster = a_pSource->AsClientCreature()) {
            // Both sets go a fixed time after the cast: the delays count from now.
            CQDCConjureVisuals& r_visuals = l_pCaster->m_castVisuals;
            // The delays are reset before StartCast hands over the new visuals, so that nothing of
            // an earlier cast counts on.
            r_visuals.ResetDelays();
            r_visuals.StartCast(l_pSpell->m_cCastHeadVisual, l_pSpell->m_cCastHandVisual, l_pSpell->m_cCastGrndVisual,
                                l_pCaster);
            r_visuals.m_bPending = 1;
            l_pCaster->m_bCasting = 1;
        }
        Vector l_vNode{0.0f, 0.0f, 0.0f};
        // The spawn node replaces the raised source point only if the source's model has it;
        // l_vNode is not used after a failed lookup.
        if (a_pSource->GetAnimBase() != nullptr &&
            a_pSource->GetAnimBase()->GetNodeWorldPosition(SpawnNode(l_pSpell->m_nProjectileSpawnPoint),
                                                           a_pSource->GetPosition(), l_vNode) != 0) {
            l_vLaunch = l_vNode;
        }
    }
    PlayAt(l_pSpell->m_cCastSound, a_pSource != nullptr ? a_pSource->GetPosition() : a_launch.m_vSource,
           kSoundHeight, kCastSoundGroup, 0);
    if (l_pSpell->m_nProjectile == 0) {
        return 1;
    }

    // Path 4 gives 1 + 4 = 5 projectiles, every other path one. All five share start, target and
    // flight time.
    const int32_t l_nCount = l_nPath == kFivefoldPath ? 1 + kFivefoldExtra : 1;
    for (int32_t i = 0; i < l_nCount; ++i) {
        auto l_pProjectile = std::make_unique<CQDCProjectile>();
        // Only the first carries the spell; the four others are there for show alone.
        if (i == 0) {
            l_pProjectile->SetSpell(a_launch.m_nSpell);
        }
        if (l_pProjectile->LoadModel(l_pSpell->m_cProjectileModel, CQDCAnimBase::kBodyPart) == 0) {
            // The first one not loading drops the launch; one of the four more is only left out.
            if (i == 0) {
                return 1;
            }
            continue;
        }
        l_pProjectile->SetPosition(l_vLaunch);
        if (l_nPath != kKeepOrientationPath) {
            l_pProjectile->SetOrientation(a_vDirection);
        }
        l_pProjectile->SetFlightTime(a_launch.m_nFlightTime);
        l_pProjectile->StartAnimation(kFlightAnimation);
        l_pProjectile->m_vTargetPosition = a_launch.m_vTarget;
        // The empty node name aims at the target without choosing a part of its model.
        l_pProjectile->SetTarget(a_oidTarget, CTavString());
        l_pProjectile->SetPathKind(l_nPath);
        r_substitute.HandTo(*l_pProjectile);
        PutIntoArea(a_pApp, std::move(l_pProjectile));
    }
    return 1;
}

int Launch(CQDClientApp* a_pApp, const CLaunch& a_launch)
{
    CQDGameObject* l_pSourceObject = a_pApp->GetGameObject(a_launch.m_oidSource);
    CQDCObject* l_pSource = l_pSourceObject != nullptr ? l_pSourceObject->AsClientObject() : nullptr;
    CQDGameObject* l_pTargetObject = a_pApp->GetGameObject(a_launch.m_oidTarget);
    CQDCObject* l_pTarget = l_pTargetObject != nullptr ? l_pTargetObject->AsClientObject() : nullptr;

    const Vector l_vOffset{a_launch.m_vTarget.x - a_launch.m_vSource.x, a_launch.m_vTarget.y - a_launch.m_vSource.y,
                           a_launch.m_vTarget.z - a_launch.m_vSource.z};
    const float l_fLength =
        std::sqrt(l_vOffset.x * l_vOffset.x + l_vOffset.y * l_vOffset.y + l_vOffset.z * l_vOffset.z);
    // The direction is the offset scaled to length one: (3, 4, 0) has length 5 and gives (0.6,
    // 0.8, 0). Source and target at nearly the same place give the x axis, which avoids a division
    // by zero.
    const Vector l_vDirection = l_fLength > 0.001f
                                    ? Vector{l_vOffset.x / l_fLength, l_vOffset.y / l_fLength, l_vOffset.z / l_fLength}
                                    : Vector{1.0f, 0.0f, 0.0f};

    uint32_t l_oidTarget = a_launch.m_oidTarget;
    // Declared here so that its destructor runs on every way out below unless a projectile has
    // taken the creature over.
    CSubstitute l_substitute;
    if (l_oidTarget != QD_OBJECT_INVALID && l_pTarget == nullptr) {
        l_substitute.m_pCreature = new CQDCCreature(QD_OBJECT_INVALID);
        CQDCCreature* l_pDummy = l_substitute.m_pCreature;
        CQDCCreature* l_pPlayer = a_pApp->GetPlayerCreature();
        CQDCModule* l_pModule = a_pApp->GetModule();
        CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
        CQDGameObjectArray* l_pArray = a_pApp->GetGameObjectArray();
        if (l_pDummy->LoadModel(CResRef("c_dummy"), CQDCAnimBase::kBodyPart) != 0 &&
            l_pPlayer != nullptr && l_pArea != nullptr && l_pPlayer->m_oidArea == l_pArea->m_idSelf) {
            l_pDummy->m_cModel = CResRef("c_dummy");
            uint32_t l_nId = 0;
            // On failure the launch is given up; neither the registration flag nor the area is set
            // yet, so the release has no entry to undo.
            if (l_pArray == nullptr || l_pArray->AddGameObject(l_nId, l_pDummy, 0) != CQDGameObjectArray::RESULT_OK) {
                return 0;
            }
            // The id comes from the object array and has to be set before the area and the AI list
            // get to know the creature.
            l_pDummy->SetId(l_nId);
            l_substitute.m_bRegistered = 1;
            l_pDummy->m_oidArea = l_pArea->m_idSelf;
            l_pArea->AddObject(l_nId);
            l_substitute.m_pArea = l_pArea;
            if (CQDClientAIList* l_pAIList = a_pApp->GetAIList()) {
                l_pAIList->AddObject(l_pDummy);
            }
            l_pDummy->SetPosition(a_launch.m_vTarget);
            l_pDummy->m_nAppearanceType = kSubstituteAppearance;
            l_oidTarget = l_nId;
        }
        // A flight time near the top of its range keeps the stand-in to the end rather than wrapping.
        const uint32_t l_nFade = a_launch.m_nFlightTime > UINT32_MAX - kSubstituteFadeExtraMs
                                     ? UINT32_MAX
                                     : a_launch.m_nFlightTime + kSubstituteFadeExtraMs;
        // It stays shown for the flight and goes once the time has run.
        l_pDummy->SetFadeState(CQDCObject::kFadeShown);
        l_pDummy->SetFadeTarget(CQDCObject::kFadeShown, 1, l_nFade);
        l_pDummy->m_bFadeLocked = 1;
        l_pTarget = l_pDummy;
    }

    if (a_launch.m_nKind <= kLastAmmunitionKind) {
        return LaunchAmmunition(a_pApp, a_launch, l_pSource, l_pTarget, l_oidTarget, l_vDirection, l_substitute);
    }
    if (a_launch.m_nKind == kSpellKind || a_launch.m_nKind == kSpellKindWithPath) {
        return LaunchSpellProjectile(a_pApp, a_launch, l_pSource, l_oidTarget, l_vDirection, l_substitute);
    }
    return 1;
}

}  // namespace qdcmessage_projectile

// Reads the attacker and one entry per target, and applies each entry as soon as it is read. Minor
// 2 plays the targets' replies plus the sound and the feat's name, minor 3 applies the results.
int CQDCMessage::HandleWhirlwindAttack(int32_t a_bWithResults)
{
    using namespace qdcmessage_projectile;
    const uint32_t l_oidAttacker = ReadObjectId();
    const int32_t l_bImproved = ReadBool();
    const uint8_t l_nCount = ReadByte(8);
    if (IsReadOverflow()) {
        return 0;
    }
    CQDCCreature* l_pAttacker = m_pApp->GetClientCreature(l_oidAttacker);
    for (uint8_t i = 0; i < l_nCount; ++i) {
        // Only minor 2 has this skip bit in front of each entry. The order of the test matters:
        // with results the bit must not be read, or the entry after it would shift.
        if (a_bWithResults == 0 && ReadBool() != 0) {
            continue;
        }
        CQDCAttackData l_attack;
        l_attack.m_nRecordKind = 1;
        l_attack.m_oidAttacker = l_oidAttacker;
        l_attack.m_nAnimationLength = kWhirlwindDurationMs;
        l_attack.m_oidTarget = ReadObjectId();
        l_attack.m_nReactionAnimation = ReadWord(16);
        l_attack.m_nReactionLength = ReadWord(16);
        l_attack.m_nAttackResult = ReadByte(4);
        if (a_bWithResults != 0) {
            // Nine bits limit the damage of one entry to 511.
            l_attack.m_nDamage = ReadWord(9);
            l_attack.m_bKillingBlow = ReadBool();
            l_attack.m_nAttackType = l_bImproved != 0 ? kImprovedWhirlwindAttack : kWhirlwindAttack;
            l_attack.m_bRanged = 0;
        }
        l_attack.m_nWeaponAttackType = ReadByte(8);
        // A cut entry ends the message with 0, but the targets before it have already reacted.
        if (IsReadOverflow()) {
            return 0;
        }
        CQDCCreature* l_pTarget = m_pApp->GetClientCreature(l_attack.m_oidTarget);
        // The target is looked up only after its whole entry was read, so an unknown one can be
        // skipped without disturbing the next. With results, a target whose attack reaction is
        // zero is skipped too.
        if (l_pTarget == nullptr || (a_bWithResults != 0 && l_pTarget->m_nAttackReaction == 0)) {
            continue;
        }
        // The record belongs to this turn of the loop and is freed at its end; attacker and target
        // both work on the same one.
        std::unique_ptr<CQDCAnimCallbackData> l_pRecord(CQDCCreature::MakeAttackRecords(l_oidAttacker, {l_attack}));
        uint16_t l_nAnimation = kWhirlwindAnimation;
        if (l_pAttacker != nullptr) {
            l_pAttacker->ChooseAttackAnimation(l_nAnimation, *l_pRecord);
        }
        if (a_bWithResults != 0) {
            l_pTarget->ApplyAttackResult(*l_pRecord);
        } else {
            l_pTarget->PlayReplyAnimation(*l_pRecord);
        }
    }
    // Sound and floating text belong to minor 2 alone, so the results of a sweep do not repeat
    // them. They also need the attacker, whereas the targets react without it.
    if (a_bWithResults != 0 || l_pAttacker == nullptr) {
        return 1;
    }
    PlayAt(CResRef("cb_whirlwind"), l_pAttacker->GetPosition(), 0.0f, kShotSoundGroup, kWhirlwindSoundDelayMs);
    const CQDClientOptions* l_pOptions = m_pApp->GetOptions();
    // The feat's name rises over the attacker only if the player has this feedback turned on; the
    // sound above does not depend on it.
    if (l_pOptions != nullptr && l_pOptions->m_bFloatingTextFeedback != 0 && g_pRules != nullptr) {
        const uint16_t l_nFeat = l_bImproved != 0 ? kImprovedWhirlwindAttack : kWhirlwindAttack;
        if (const CQDFeat* l_pFeat = g_pRules->GetFeat(l_nFeat)) {
            CTavString l_sText;
            l_sText.Format("%s", l_pFeat->GetNameText().CStr());
            const float l_afWhite[3] = {1.0f, 1.0f, 1.0f};
            l_pAttacker->AddFloatingText(l_sText, l_afWhite, CResRef(), 0);
        }
    }
    return 1;
}
