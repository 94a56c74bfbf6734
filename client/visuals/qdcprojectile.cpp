#include "clientvisuals/qdcprojectile.h"

#include <algorithm>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"

CQDCProjectile::CQDCProjectile() : CQDCObject(QD_OBJECT_TYPE_PROJECTILE, QD_OBJECT_INVALID) {}

CQDCProjectile::~CQDCProjectile()
{
    DestroyModel();
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp != nullptr && m_oidStuckIn != QD_OBJECT_INVALID) {
        if (CQDCCreature* l_pCreature = l_pApp->GetClientCreature(m_oidStuckIn)) {
            std::vector<CQDCProjectile*>& r_stuck = l_pCreature->m_aStuckProjectiles;
            r_stuck.erase(std::remove(r_stuck.begin(), r_stuck.end(), this), r_stuck.end());
        }
    }
    if (m_pSubstitute != nullptr) {
        m_pSubstitute->m_pStandInFor = nullptr;
        FreeSubstitute(m_pSubstitute, m_pSubstituteArea, m_bSubstituteRegistered);
    }
}

void CQDCProjectile::FreeSubstitute(CQDCCreature* a_pSubstitute, CQDCArea* a_pArea, int32_t a_bRegistered)
{
    if (a_pSubstitute == nullptr) {
        return;
    }
    // The stand-in was entered by a new id of the array, which its own destructor does not take
    // out again: it leaves the array, the AI list and its area here.
    const uint32_t l_oidSubstitute = a_pSubstitute->m_idSelf;
    if (a_pArea != nullptr) {
        a_pArea->RemoveObject(l_oidSubstitute);
        a_pArea->RemoveFromScene(l_oidSubstitute);
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    if (a_bRegistered != 0 && l_pApp != nullptr) {
        if (CQDClientAIList* l_pAIList = l_pApp->GetAIList()) {
            l_pAIList->RemoveObject(a_pSubstitute);
        }
        CQDGameObjectArray* l_pArray = l_pApp->GetGameObjectArray();
        CQDGameObject* l_pRegistered = nullptr;
        if (l_pArray != nullptr &&
            l_pArray->GetGameObject(l_oidSubstitute, l_pRegistered) == CQDGameObjectArray::RESULT_OK &&
            l_pRegistered == a_pSubstitute) {
            l_pArray->Delete(l_oidSubstitute, l_pRegistered);
        }
    }
    delete a_pSubstitute;
}

void CQDCProjectile::SetSpell(uint32_t a_nSpell)
{
    if (a_nSpell == kCowSpell) {
        m_nSpell = a_nSpell;
        m_cFlightSound = CResRef("c_cow_dead");
        m_cImpactSound = m_cFlightSound;
        return;
    }
    const CQDSpell* l_pSpell = nullptr;
    if (g_pRules != nullptr && g_pRules->m_pSpellArray != nullptr && a_nSpell <= 0x7FFFFFFFu) {
        l_pSpell = g_pRules->m_pSpellArray->GetSpell(static_cast<int32_t>(a_nSpell));
    }
    if (l_pSpell == nullptr) {
        return;
    }
    m_nSpell = a_nSpell;
    m_cFlightSound = l_pSpell->m_cProjectileSound;
    m_cImpactSound = l_pSpell->m_cProjectileSound;
    m_nOrientationMode = l_pSpell->m_nProjectileOrientation;
}

void CQDCProjectile::SetTarget(uint32_t a_oidTarget, const CTavString& a_sNode)
{
    m_oidTarget = a_oidTarget;
    m_sTargetNode = a_sNode;
}

void CQDCProjectile::SetFlightTime(uint32_t a_nMilliseconds)
{
    m_nFlightTime = a_nMilliseconds;
    m_nLaunchMicroseconds = GetClientWorldMicroseconds();
}

void CQDCProjectile::SetHitFlags(int32_t a_bHit, int32_t a_bCritical, uint16_t a_nValue)
{
    m_bHit = a_bHit;
    m_bCritical = a_bCritical;
    m_nHitValue = a_nValue;
}

void CQDCProjectile::StartAnimation(uint16_t a_nAnimation)
{
    m_nStartedAnimation = a_nAnimation;
    m_fAnimationSpeed = 1.0f;
    PlayAnimation(a_nAnimation);
}

void CQDCProjectile::SetPathType(uint8_t a_nPathType)
{
    if ((a_nPathType < 1 || a_nPathType > kLastPathType) && a_nPathType != kTestPathType) {
        return;
    }
    if (m_oidTarget != QD_OBJECT_INVALID) {
        CQDClientApp* l_pApp = GetQDClientApp();
        CQDGameObject* l_pObject = l_pApp != nullptr ? l_pApp->GetGameObject(m_oidTarget) : nullptr;
        if (CQDCObject* l_pTarget = l_pObject != nullptr ? l_pObject->AsClientObject() : nullptr) {
            m_vTargetPosition = l_pTarget->GetPosition();
        }
    }
    m_nPathType = a_nPathType;
    // The two ends of the flight; how the type bends the way between them is the drawing's.
    m_aPathPoints = {m_vPosition, m_vTargetPosition};
    m_bFlying = 1;
}

int CQDCProjectile::IsOver(uint64_t a_nNow) const
{
    const uint64_t l_nEnd = m_nLaunchMicroseconds + (static_cast<uint64_t>(m_nFlightTime) + m_nLingerTime) * 1000;
    return a_nNow >= l_nEnd ? 1 : 0;
}

void CQDCProjectile::KeepSubstitute(CQDCCreature* a_pSubstitute, CQDCArea* a_pArea, int32_t a_bRegistered)
{
    m_pSubstitute = a_pSubstitute;
    if (m_pSubstitute != nullptr) {
        m_pSubstitute->m_pStandInFor = this;
    }
    m_pSubstituteArea = a_pArea;
    m_bSubstituteRegistered = a_bRegistered;
}
