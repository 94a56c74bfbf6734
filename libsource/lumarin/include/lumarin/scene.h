// Scene: the container everything visible belongs to. Every scene owns one light manager
// (lumarin/lightmanager.h); the light parts of the objects that enter the scene are registered
// with it, and it chooses the lights of every drawn object.
//
// While a scene renders or updates its objects it is the current scene: part code that has no
// scene of its own (vertex programs asking for their lighting code, particles) reads it.
//
// Every scene also owns one wind manager (lumarin/windmanager.h), and live scenes are listed in
// creation order so that they can be found by name.
//
// So far the scene is its name, its light and wind managers, the registration of part trees'
// lights and the two process-wide values that go with it (the current scene and the light
// restriction); objects, area, fog, sky and the passes come with the rest of the scene.
#pragma once

#include "math3d/vector.h"

class Gob;
class LightManager;
class Part;
class WindManager;

class Scene {
public:
    // Room for the name, terminator included.
    static constexpr int kNameSize = 64;

    // Creates the scene's light and wind managers, keeps the name (null for none; cut to 63
    // characters) and lists the scene.
    explicit Scene(const char* a_pName = nullptr);
    virtual ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const char* GetName() const { return m_aName; }
    LightManager* GetLightManager() const { return m_pLightManager; }
    WindManager* GetWindManager() const { return m_pWindManager; }

    // The wind's direction and strength, and its horizontal and vertical variation in degrees.
    void SetWind(const Vector& a_direction, float a_fVariation1, float a_fVariation2);
    Vector GetWindAt(float a_fX, float a_fY, float a_fZ, float a_fScale) const;
    // Seconds from one gust field to the next.
    void SetWindPeriod(float a_fSeconds);

    // Registers every light part of the subtree with the light manager; null is ignored.
    void AddPartSubtree(Part* a_pPart);
    // Takes every light part of the subtree out of the light manager, forgetting its history, so
    // that the manager keeps nothing of a part that may die next; null is ignored.
    void RemovePartSubtree(Part* a_pPart);

    // Sets the process-wide light restriction (the scene itself is not involved): while it is set,
    // the light managers put and keep only that object's lights in their selections.
    void SetLightRestriction(Gob* a_pObject);

private:
    char m_aName[kNameSize] = {};
    LightManager* m_pLightManager;
    WindManager* m_pWindManager;
};

// The first listed scene whose name equals the text without regard to case, or null.
Scene* FindScene(const char* a_pName);

// The scene that renders or updates now, or null. Not owned.
Scene* GetCurrentScene();
void SetCurrentScene(Scene* a_pScene);

// The object whose lights alone are chosen while it is set; null for none.
Gob* GetLightRestriction();
