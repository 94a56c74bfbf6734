// Scene: the container everything visible belongs to. Every scene owns one light manager
// (lumarin/lightmanager.h); the light parts of the objects that enter the scene are registered
// with it, and it chooses the lights of every drawn object.
//
// While a scene renders or updates its objects it is the current scene: part code that has no
// scene of its own (vertex programs asking for their lighting code, particles) reads it.
//
// So far the scene is its light manager, the registration of part trees' lights and the two
// process-wide values that go with it (the current scene and the light restriction); objects,
// area, fog, sky and the passes come with the rest of the scene.
#pragma once

class Gob;
class LightManager;
class Part;

class Scene {
public:
    // Creates the scene's light manager.
    Scene();
    virtual ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    LightManager* GetLightManager() const { return m_pLightManager; }

    // Registers every light part of the subtree with the light manager; null is ignored.
    void AddPartSubtree(Part* a_pPart);
    // Takes every light part of the subtree out of the light manager, forgetting its history, so
    // that the manager keeps nothing of a part that may die next; null is ignored.
    void RemovePartSubtree(Part* a_pPart);

    // Sets the process-wide light restriction (the scene itself is not involved): while it is set,
    // the light managers put and keep only that object's lights in their selections.
    void SetLightRestriction(Gob* a_pObject);

private:
    LightManager* m_pLightManager;
};

// The scene that renders or updates now, or null. Not owned.
Scene* GetCurrentScene();
void SetCurrentScene(Scene* a_pScene);

// The object whose lights alone are chosen while it is set; null for none.
Gob* GetLightRestriction();
