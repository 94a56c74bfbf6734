#include "lumarin/scene.h"

#include <strings.h>

#include <cstdio>

#include "lumarin/gob.h"
#include "lumarin/lightmanager.h"
#include "lumarin/part.h"
#include "lumarin/windmanager.h"
#include "tavbase/tavreslog.h"

namespace scene_cpp {

Scene* s_pCurrentScene = nullptr;
Gob* s_pLightRestriction = nullptr;

// Every live scene, in creation order.
List<Scene*>& SceneList()
{
    static List<Scene*> s_scenes;
    return s_scenes;
}

List<Gob*>& VisibleObjects()
{
    static List<Gob*> s_visible;
    return s_visible;
}

// The console's degrees-to-radians factor.
constexpr float kRadiansPerDegree = 0.017453292f;

bool NameTaken(const char* a_pName) { return FindScene(a_pName) != nullptr || Gob::FindByName(a_pName) != nullptr; }

}  // namespace scene_cpp

Scene::Scene(const char* a_pName) : m_pLightManager(new LightManager()), m_pWindManager(new WindManager())
{
    if (a_pName != nullptr && a_pName[0] != '\0') {
        // The number always fits: a cut one would name a scene that exists and never end the search.
        std::snprintf(m_aName, sizeof(m_aName), "%s", a_pName);
        for (unsigned l_nNumber = 1; scene_cpp::NameTaken(m_aName); ++l_nNumber) {
            char l_aDigits[16];
            const int l_nDigits = std::snprintf(l_aDigits, sizeof(l_aDigits), "%u", l_nNumber);
            std::snprintf(m_aName, sizeof(m_aName), "%.*s%s", kNameSize - 1 - l_nDigits, a_pName, l_aDigits);
        }
    }
    if (scene_cpp::SceneList().Add(this) < 0) {
        TavResLog("Scene %s: the scene list cannot grow", m_aName);
    }
}

Scene::~Scene()
{
    // Objects outlive their scene: each leaves it, which shortens the list by one.
    while (m_objects.Num() > 0) {
        const int32_t l_nCount = m_objects.Num();
        m_objects[l_nCount - 1]->SetScene(nullptr);
        if (m_objects.Num() == l_nCount) {
            m_objects.RemoveAt(l_nCount - 1);
        }
    }
    List<Scene*>& r_scenes = scene_cpp::SceneList();
    for (int32_t i = r_scenes.Num() - 1; i >= 0; --i) {
        if (r_scenes[i] == this) {
            r_scenes.RemoveAt(i);
            break;
        }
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

Gob* Scene::FindObject(const char* a_pName)
{
    for (int32_t i = 0; a_pName != nullptr && i < m_objects.Num(); ++i) {
        if (strcasecmp(m_objects[i]->m_aName, a_pName) == 0) {
            return m_objects[i];
        }
    }
    return nullptr;
}

void Scene::AddObject(Gob* a_pObject)
{
    if (a_pObject->GetModel() != nullptr) {
        AddPartSubtree(a_pObject->m_pRoot);
    }
    m_objects.Add(a_pObject);
}

void Scene::RemoveObject(Gob* a_pObject)
{
    if (a_pObject->GetModel() != nullptr) {
        RemovePartSubtree(a_pObject->m_pRoot);
    }
    m_objects.Remove(a_pObject);
}

void Scene::SetHighlight(Gob* a_pObject, const Vector& a_vColor)
{
    const int32_t l_nAt = m_highlighted.IndexOf(a_pObject);
    if (l_nAt >= 0) {
        m_highlightColors[l_nAt] = a_vColor;
        return;
    }
    if (m_highlighted.Add(a_pObject) >= 0 && m_highlightColors.Add(a_vColor) < 0) {
        m_highlighted.RemoveAt(m_highlighted.Num() - 1);
    }
}

int Scene::RemoveHighlight(Gob* a_pObject)
{
    const int32_t l_nAt = m_highlighted.IndexOf(a_pObject);
    if (l_nAt < 0) {
        return 0;
    }
    m_highlighted.RemoveAt(l_nAt);
    m_highlightColors.RemoveAt(l_nAt);
    return m_highlighted.Num();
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

Scene* GetCurrentScene() { return scene_cpp::s_pCurrentScene; }

void SetCurrentScene(Scene* a_pScene) { scene_cpp::s_pCurrentScene = a_pScene; }

Gob* GetLightRestriction() { return scene_cpp::s_pLightRestriction; }

void ForgetLightRestriction(const Gob* a_pObject)
{
    if (a_pObject != nullptr && scene_cpp::s_pLightRestriction == a_pObject) {
        scene_cpp::s_pLightRestriction = nullptr;
    }
}

Scene* FindScene(const char* a_pName)
{
    const List<Scene*>& r_scenes = scene_cpp::SceneList();
    for (int32_t i = 0; a_pName != nullptr && i < r_scenes.Num(); ++i) {
        if (strcasecmp(r_scenes[i]->GetName(), a_pName) == 0) {
            return r_scenes[i];
        }
    }
    return nullptr;
}

List<Gob*>& GetVisibleObjects() { return scene_cpp::VisibleObjects(); }

void RemoveFromVisibleObjects(Gob* a_pObject)
{
    List<Gob*>& r_visible = scene_cpp::VisibleObjects();
    for (int32_t i = r_visible.Num() - 1; i >= 0; --i) {
        if (r_visible[i] == a_pObject) {
            r_visible.RemoveAt(i);
        }
    }
}
