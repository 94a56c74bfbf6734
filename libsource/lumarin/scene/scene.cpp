#include "lumarin/scene.h"

#include "lumarin/lightmanager.h"
#include "lumarin/part.h"

namespace scene_cpp {

Scene* s_pCurrentScene = nullptr;
Gob* s_pLightRestriction = nullptr;

}  // namespace scene_cpp

Scene::Scene() : m_pLightManager(new LightManager()) {}

Scene::~Scene()
{
    delete m_pLightManager;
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

Scene* GetCurrentScene() { return scene_cpp::s_pCurrentScene; }

void SetCurrentScene(Scene* a_pScene) { scene_cpp::s_pCurrentScene = a_pScene; }

Gob* GetLightRestriction() { return scene_cpp::s_pLightRestriction; }
