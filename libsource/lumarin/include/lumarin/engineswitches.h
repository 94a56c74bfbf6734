// Engine switches and host entry points: small process-wide operations of the rendering unit. The
// host creates and destroys engine panels through the context entry points; the drawing code asks
// the cached vertex-program test and reads the tile light and fog colours; the base library's
// string scanning asks whether text is double-byte.
//
// The unit's start-up registers its console entries ("maxshadowdist", a float, 25 at start) as
// static entries that register themselves before main and unregister at exit. Engine thread only.
#pragma once

#include <cstdint>

#include "lumarin/lightmanager.h"  // GetHeadlightState: -1 before the first switch, then 1 on, 0 off
#include "math3d/vector.h"

class CLumarin;

// Whether the driver offers NV vertex programs: asked of the capability word on the first call and
// kept from then on, so a call before any extension detection keeps 0 for good.
int HasNVVertexProgram();

// The editor calls these when it creates and destroys an area view or an engine panel; both context
// creations run the detection.
CLumarin* EngineAcquireContext();
void EngineReleaseContext();
void EngineDetectExtensions();

// Asks whether multisampling at the level (0 to 4) can be used: 1 and the level stored when it
// can, else 0 and nothing stored. The editor never can. The game client refuses levels outside 0
// to 4, takes 0, and takes another level only when the window system offers multisample formats,
// the context's window has a format like the context's with the level's samples (2 for levels 1
// and 2, 4 for 3 and 4), and either the driver has the filter hint (set first: fastest for 1 and
// 3, nicest for 2 and 4) or the level is 1 or 3, the two that need no hint.
int RequestMultisampleLevel(int32_t a_nLevel);
int32_t GetMultisampleLevel();

// The double-byte text switch is the base library's flag (tavbase/tavstring.h): the talk table's
// constructor resets it, the game client sets it for talk tables of a double-byte language.
void ResetDoubleByteText();
void SetDoubleByteText();
int32_t IsDoubleByteText();

// The colour that multiplies the diffuse and ambient colours of parts on owned tiles; (1, 1, 1) at
// start. The game client sets it to half its area's sun colour; the editor never changes it.
Vector GetTileLightColour();
void SetTileLightColour(float a_fRed, float a_fGreen, float a_fBlue);
// The fog colour object drawing and the scene's fog set-up keep; (0, 0, 0) at start.
Vector& CurrentFogColour();
// "maxshadowdist": how far from the camera shadows are cast.
float GetMaxShadowDistance();

// The bound 2D texture's anisotropy becomes the level when the driver filters anisotropically and
// the level does not exceed its maximum: 1; otherwise 0 and nothing changes.
int SetTextureAnisotropy(int32_t a_nLevel);

// ---- creature environment mapping ----
// Whether objects draw the environment maps set on them (the game client's creature environment
// mapping option). Off, such objects draw their plain textures with the diffuse colour times the
// tint; maps that belong to a part's own material are not affected. On, tint white, at start.
void SetObjectEnvironmentMapping(int32_t a_bOn, const Vector& a_vTint);
int32_t IsObjectEnvironmentMappingOn();
Vector GetObjectEnvironmentTint();
// ---- end creature environment mapping ----

// Back to the values of program start (the cached answer unasked); for tests.
void ResetEngineSwitches();
