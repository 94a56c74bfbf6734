#include "lumarin/scene.h"

#include <strings.h>

#include <cstdio>

#include "lumarin/lightmanager.h"
#include "lumarin/part.h"
#include "lumarin/windmanager.h"
#include "math3d/list.h"

namespace scene_cpp {

Scene* s_pCurrentScene = nullptr;
Gob* s_pLightRestriction = nullptr;
List<Scene*> s_scenes;

// The console's degrees-to-radians factor.
constexpr float kRadiansPerDegree = 0.017453292f;

}  // namespace scene_cpp

Scene::Scene(const char* a_pName) : m_pLightManager(new LightManager()), m_pWindManager(new WindManager())
{
    if (a_pName != nullptr) {
        std::snprintf(m_aName, sizeof(m_aName), "%s", a_pName);
    }
    scene_cpp::s_scenes.Add(this);
}

Scene::~Scene()
{
    if (scene_cpp::s_scenes.Contains(this) != 0) {
        scene_cpp::s_scenes.Remove(this);
    }
    delete m_pLightManager;
    delete m_pWindManager;
    if (scene_cpp::s_pCurrentScene == this) {
        scene_cpp::s_pCurrentScene = nullptr;
    }
}

void Scene::AddPartSubtree(Part* a_pPart)
{
    if (a_pPart == nullptr) {
        return;
    }
    if (PartLight* l_pLight = a_pPart->AsLight()) {
        m_pLightManager->AddLight(l_pLight);
    }
    for (int32_t i = 0; i < a_pPart->GetChildren().Num(); ++i) {
        AddPartSubtree(a_pPart->GetChildren()[i]);
    }
}

void Scene::RemovePartSubtree(Part* a_pPart)
{
    if (a_pPart == nullptr) {
        return;
    }
    if (PartLight* l_pLight = a_pPart->AsLight()) {
        m_pLightManager->RemoveLight(l_pLight, 1);
    }
    for (int32_t i = 0; i < a_pPart->GetChildren().Num(); ++i) {
        RemovePartSubtree(a_pPart->GetChildren()[i]);
    }
}

void Scene::SetLightRestriction(Gob* a_pObject) { scene_cpp::s_pLightRestriction = a_pObject; }

void Scene::SetWind(const Vector& a_direction, float a_fVariation1, float a_fVariation2)
{
    m_pWindManager->SetWind(a_direction.x, a_direction.y, a_direction.z);
    m_pWindManager->SetVariation(a_fVariation1 * scene_cpp::kRadiansPerDegree,
                                 a_fVariation2 * scene_cpp::kRadiansPerDegree);
}

Vector Scene::GetWindAt(float a_fX, float a_fY, float a_fZ, float a_fScale) const
{
    return m_pWindManager->GetWindAt(a_fX, a_fY, a_fZ, a_fScale);
}

void Scene::SetWindPeriod(float a_fSeconds) { m_pWindManager->SetGustPeriod(a_fSeconds); }

Scene* FindScene(const char* a_pName)
{
    if (a_pName == nullptr) {
        return nullptr;
    }
    for (int32_t i = 0; i < scene_cpp::s_scenes.Num(); ++i) {
        if (strcasecmp(scene_cpp::s_scenes[i]->GetName(), a_pName) == 0) {
            return scene_cpp::s_scenes[i];
        }
    }
    return nullptr;
}

Scene* GetCurrentScene() { return scene_cpp::s_pCurrentScene; }

void SetCurrentScene(Scene* a_pScene) { scene_cpp::s_pCurrentScene = a_pScene; }

Gob* GetLightRestriction() { return scene_cpp::s_pLightRestriction; }
