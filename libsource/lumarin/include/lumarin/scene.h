// Scene: the container everything visible belongs to. Every scene owns one light manager
// (lumarin/lightmanager.h); the light parts of the objects that enter the scene are registered
// with it, and it chooses the lights of every drawn object.
//
// While a scene renders or updates its objects it is the current scene: part code that has no
// scene of its own (vertex programs asking for their lighting code, particles) reads it.
//
// A scene references its objects without owning them: objects enter and leave it only through
// Gob::SetScene, and a scene that dies takes every object out of itself first.
//
// So far the scene is its name, its object list with the objects' lights, the highlighted objects,
// its frame stamp and animation switch, and the process-wide values that go with it (the scene
// list, the current scene, the light restriction, the visible objects); area, fog, sky and the
// passes come with the rest of the scene.
#pragma once

#include <cstdint>

#include "math3d/list.h"
#include "math3d/vector.h"

class Gob;
class LightManager;
class Part;

class Scene {
public:
    // Room for the name, terminator included.
    static constexpr int kNameSize = 64;

    // Creates the scene's light manager. With a name, the scene takes the first of the name,
    // name1, name2 ... that no scene and no registered object has (compared without regard to
    // case); null or empty leaves it unnamed. Enters the scene list.
    explicit Scene(const char* a_pName = nullptr);
    virtual ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    LightManager* GetLightManager() const { return m_pLightManager; }
    const char* GetName() const { return m_aName; }

    // The first object of the list whose name equals the text without regard to case.
    Gob* FindObject(const char* a_pName);
    // Registers the object's part tree (when it has a model) and appends the object; Gob::SetScene
    // calls it.
    void AddObject(Gob* a_pObject);
    // Takes the object's part tree out (when it has a model) and removes the last occurrence of
    // the object, which must be in the list.
    void RemoveObject(Gob* a_pObject);
    const List<Gob*>& GetObjects() const { return m_objects; }

    // Highlights the object in the colour (replacing its colour when it is highlighted already).
    void SetHighlight(Gob* a_pObject, const Vector& a_vColor);
    // Removes the object's highlight; answers the number of highlighted objects left, 0 when it was
    // not highlighted.
    int RemoveHighlight(Gob* a_pObject);
    const List<Gob*>& GetHighlighted() const { return m_highlighted; }

    void EnableAnimation() { m_nAnimationEnabled = 1; }
    void DisableAnimation() { m_nAnimationEnabled = 0; }
    uint8_t IsAnimationEnabled() const { return m_nAnimationEnabled; }
    // Counts frames, so that an object is updated at most once per frame of its scene.
    int32_t GetFrameStamp() const { return m_nFrameStamp; }
    void AdvanceFrameStamp() { ++m_nFrameStamp; }

    // Registers every light part of the subtree with the light manager; null is ignored.
    void AddPartSubtree(Part* a_pPart);
    // Takes every light part of the subtree out of the light manager, forgetting its history, so
    // that the manager keeps nothing of a part that may die next; null is ignored.
    void RemovePartSubtree(Part* a_pPart);

    // Sets the process-wide light restriction (the scene itself is not involved): while it is set,
    // the light managers put and keep only that object's lights in their selections.
    void SetLightRestriction(Gob* a_pObject);

    // Fog and ambient light as object drawing reads them, and the walkmesh view of the area.
    void GetFogRange(float& r_fStart, float& r_fEnd) const
    {
        r_fStart = m_fFogStart;
        r_fEnd = m_fFogEnd;
    }
    void SetFogRange(float a_fStart, float a_fEnd)
    {
        m_fFogStart = a_fStart;
        m_fFogEnd = a_fEnd;
    }
    void FogOff() { m_nFog = 0; }
    void FogOn() { m_nFog = 1; }
    void SetFogColor(const Vector& a_vColor) { m_vFogColor = a_vColor; }
    void SetWalkmeshOnly(uint8_t a_nFlag) { m_nWalkmeshOnly = a_nFlag; }
    uint8_t IsWalkmeshOnly() const { return m_nWalkmeshOnly; }

    // "fog", "fogstart", "fogend", "fogmode" (0 linear, 1 exponential, else squared exponential),
    // "fogdensity", "fogcolor" and "ambient".
    int32_t m_nFog = 0;
    float m_fFogStart = 5.0f;
    float m_fFogEnd = 40.0f;
    int32_t m_nFogMode = 0;
    float m_fFogDensity = 0.1f;
    Vector m_vFogColor{1.0f, 1.0f, 1.0f};
    Vector m_vAmbient{0.0f, 0.0f, 0.0f};
    uint8_t m_nWalkmeshOnly = 0;

private:
    char m_aName[kNameSize] = {};
    List<Gob*> m_objects;
    List<Gob*> m_highlighted;
    List<Vector> m_highlightColors;
    uint8_t m_nAnimationEnabled = 1;
    int32_t m_nFrameStamp = 0;
    LightManager* m_pLightManager;
};

// The first live scene, in creation order, whose name equals the text without regard to case.
Scene* FindScene(const char* a_pName);

// The scene that renders or updates now, or null. Not owned.
Scene* GetCurrentScene();
void SetCurrentScene(Scene* a_pScene);

// The object whose lights alone are chosen while it is set; null for none.
Gob* GetLightRestriction();
// A dying object is no longer the restriction.
void ForgetLightRestriction(const Gob* a_pObject);

// The objects drawn this frame. Not owned: a dying object takes itself out.
List<Gob*>& GetVisibleObjects();
void RemoveFromVisibleObjects(Gob* a_pObject);
