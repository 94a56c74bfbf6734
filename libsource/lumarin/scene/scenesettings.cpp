// The engine-wide settings an area sets: the global object slot, the emitters' fallback texture
// and the shadow values of the time of day.
#include <string>

#include "lumarin/gob.h"
#include "lumarin/lightmanager.h"
#include "lumarin/safepointer.h"
#include "lumarin/scene.h"
#include "lumarin/shadow.h"

namespace scenesettings_cpp {

// The slot is constructed on the first call, so code running during static initialisation also
// gets a constructed object. The reference is to the one shared slot, and assigning through it
// changes what every caller sees.
SafePointer<CLumObject>& GlobalObject()
{
    static SafePointer<CLumObject> s_object;
    return s_object;
}

std::string& DefaultParticleTexture()
{
    static std::string s_sName;
    return s_sName;
}

float s_fShadowHighlight = 0.0f;
Vector s_vHalfDiffuse{0.0f, 0.0f, 0.0f};

}  // namespace scenesettings_cpp

void Scene::SetGlobalObject(Gob* a_pObject)
{
    scenesettings_cpp::GlobalObject().Assign(a_pObject);
}

Gob* Scene::GetGlobalObject()
{
    return GobOf(scenesettings_cpp::GlobalObject().Get());
}

void Scene::SetDefaultParticleTexture(const char* a_pName)
{
    // Null is stored as an empty name. The assignment copies the characters, so the caller's
    // buffer may go away afterwards.
    scenesettings_cpp::DefaultParticleTexture() = a_pName != nullptr ? a_pName : "";
}

const char* Scene::GetDefaultParticleTexture()
{
    // The pointer looks into the stored string and is good only until the next
    // SetDefaultParticleTexture.
    return scenesettings_cpp::DefaultParticleTexture().c_str();
}

void Scene::SetShadowValues(float a_fOpacity, float a_fHighlight, int32_t a_nLights, const Vector& a_vHalfDiffuse,
                            Gob* a_pCaster)
{
    // Opacity, light count and caster go to the shadow code's own setters; highlight and half
    // diffuse stay in this file.
    SetShadowOpacity(a_fOpacity);
    scenesettings_cpp::s_fShadowHighlight = a_fHighlight;
    SetShadowLightCount(a_nLights);
    scenesettings_cpp::s_vHalfDiffuse = a_vHalfDiffuse;
    SetShadowCaster(a_pCaster);
}

float Scene::GetShadowHighlightIntensity()
{
    return scenesettings_cpp::s_fShadowHighlight;
}

Vector Scene::GetHalfDiffuseColor()
{
    return scenesettings_cpp::s_vHalfDiffuse;
}
