// The area's side of the triggers and areas of effect that stand in it.
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcareaofeffect.h"
#include "clientvisuals/qdcprojectile.h"
#include "clientworld/qdctrigger.h"
#include "lumarin/scene.h"
#include "math3d/vector.h"

CQDCArea::CQDCArea() : CQDArea(), CQDGameObject(QD_OBJECT_TYPE_AREA, QD_OBJECT_INVALID) {}

int CQDCArea::TestDoorObstacle(uint32_t /*a_nDoorId*/, float /*a_fX1*/, float /*a_fY1*/, float /*a_fX2*/,
                               float /*a_fY2*/, float /*a_fBottom*/, float /*a_fTop*/, float /*a_fRadius*/,
                               uint32_t /*a_nExcludedDoor*/, int /*a_bStrict*/)
{
    // Reached only through a door box, and the client's areas add none: its doors keep no walk mesh
    // of their own to answer with.
    return 0;
}

CQDCArea::~CQDCArea()
{
    // The objects outlive the area in the object array: they must not reach back into it.
    for (CQDCTrigger* l_pTrigger : m_aTriggers) {
        l_pTrigger->ForgetArea();
    }
    for (CQDCAreaOfEffectObject* l_pEffect : m_aAreaOfEffects) {
        l_pEffect->ForgetArea();
    }
    // Their stand-in targets leave this area's lists as they go, so they go while it stands.
    ReleaseProjectiles();
    delete[] m_pTiles;
    m_pTiles = nullptr;
    // The weather and sky objects are the area's own, whether or not an unload came first.
    DestroyWeatherObjects();
    UnloadSkyBoxes();
}

Scene* CQDCArea::GetMainScene()
{
    if (m_pMainScene == nullptr && m_bHasScene != 0) {
        m_pMainScene = std::make_unique<Scene>("mainscene");
    }
    return m_pMainScene.get();
}

void CQDCArea::ReleaseStandingObjects()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDClientAIList* l_pList = l_pApp != nullptr ? l_pApp->GetAIList() : nullptr;
    // Each leaves the list it is taken from as it goes.
    while (!m_aTriggers.empty()) {
        CQDCTrigger* l_pTrigger = m_aTriggers.back();
        if (l_pList != nullptr) {
            l_pList->RemoveObject(l_pTrigger);
        }
        delete l_pTrigger;
    }
    while (!m_aAreaOfEffects.empty()) {
        CQDCAreaOfEffectObject* l_pEffect = m_aAreaOfEffects.back();
        if (l_pList != nullptr) {
            l_pList->RemoveObject(l_pEffect);
        }
        delete l_pEffect;
    }
}

void CQDCArea::AddProjectile(std::unique_ptr<CQDCProjectile> a_pProjectile, uint64_t a_nNow)
{
    if (a_pProjectile == nullptr) {
        return;
    }
    // Each goes out of the list before it is deleted, so that its destructor finds the list whole.
    for (size_t i = 0; i < m_aProjectiles.size();) {
        if (m_aProjectiles[i]->IsOver(a_nNow) == 0) {
            ++i;
            continue;
        }
        std::unique_ptr<CQDCProjectile> l_pGone = std::move(m_aProjectiles[i]);
        m_aProjectiles.erase(m_aProjectiles.begin() + static_cast<std::ptrdiff_t>(i));
    }
    while (m_aProjectiles.size() >= kMaxProjectiles) {
        std::unique_ptr<CQDCProjectile> l_pOldest = std::move(m_aProjectiles.front());
        m_aProjectiles.erase(m_aProjectiles.begin());
        l_pOldest.reset();
    }
    a_pProjectile->SetHolder(this);
    m_aProjectiles.push_back(std::move(a_pProjectile));
}

void CQDCArea::ReleaseProjectile(CQDCProjectile* a_pProjectile)
{
    for (auto l_it = m_aProjectiles.begin(); l_it != m_aProjectiles.end(); ++l_it) {
        if (l_it->get() == a_pProjectile) {
            std::unique_ptr<CQDCProjectile> l_pGone = std::move(*l_it);
            m_aProjectiles.erase(l_it);
            return;
        }
    }
}

void CQDCArea::ReleaseProjectiles()
{
    // One at a time, so that a projectile going finds the area's lists whole.
    while (!m_aProjectiles.empty()) {
        std::unique_ptr<CQDCProjectile> l_pProjectile = std::move(m_aProjectiles.back());
        m_aProjectiles.pop_back();
        l_pProjectile.reset();
    }
}

void CQDCArea::ForgetProjectile(CQDCProjectile* a_pProjectile)
{
    for (auto l_it = m_aProjectiles.begin(); l_it != m_aProjectiles.end(); ++l_it) {
        if (l_it->get() == a_pProjectile) {
            static_cast<void>(l_it->release());
            m_aProjectiles.erase(l_it);
            return;
        }
    }
}
