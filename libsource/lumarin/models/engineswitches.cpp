/*
 * Keeps engine-wide rendering settings in file-scope variables and answers queries about them,
 * next to thin calls that pass context, extension and text-mode requests on to other units. The
 * vertex program answer is worked out on first request and then kept, while a multisample level is
 * stored once RequestMultisampleLevel's checks have passed. ResetEngineSwitches puts the stored
 * settings back to their starting values, which also makes the next vertex program query ask
 * again.
 */
#include "lumarin/engineswitches.h"

#include "lumarin/consolefunc.h"
#include "lumarin/glcaps.h"
#include "lumarin/lumarin.h"
#include "lumarin/lumhost.h"
#include "platform/gldispatch.h"
#include "tavbase/tavstring.h"

namespace engineswitches_cpp {

int32_t s_nVertexProgram = -1;
int32_t s_nMultisampleLevel = 0;
Vector s_vTileLightColour{1.0f, 1.0f, 1.0f};
Vector s_vFogColour{0.0f, 0.0f, 0.0f};
float s_fMaxShadowDistance = 25.0f;
// ---- creature environment mapping ----
int32_t s_bObjectEnvironmentMapping = 1;
Vector s_vObjectEnvironmentTint{1.0f, 1.0f, 1.0f};
// ---- end creature environment mapping ----

// The unit's console entries, registered at start-up and withdrawn at shut-down. The wind commands
// ("setglobalwind", "setglobalwindvariation") are registered by the wind's own unit.
ConsoleFunc s_maxShadowDistance("maxshadowdist", &s_fMaxShadowDistance);

// The game client's multisample test: the window system of the context's window is asked for a
// format like the context's own with the level's samples.
bool CanMultisample(int32_t a_nLevel)
{
    if (a_nLevel < 0 || a_nLevel > 4) {
        return false;
    }
    // Level 0 asks for no samples, so it is granted before the extension or the window is looked
    // at.
    if (a_nLevel == 0) {
        return true;
    }
    if (!HasWGLMultisample()) {
        return false;
    }
    const bool l_bHint = HasMultisampleHint() != 0;
    if (l_bHint) {
        qdv::gl::GL().glHint(GL_MULTISAMPLE_FILTER_HINT_NV, a_nLevel == 1 || a_nLevel == 3 ? GL_FASTEST : GL_NICEST);
    }
    const LumContextState& l_state = GetLumContextState();
    if (l_state.m_pContextWindow == nullptr) {
        return false;
    }
    qdv::window::PixelFormat l_request;
    l_request.m_nColourBits = l_state.m_nColourBits;
    l_request.m_nDepthBits = l_state.m_nDepthBits;
    l_request.m_nStencilBits = 8;
    l_request.m_bDoubleBuffer = true;
    l_request.m_nSampleBuffers = 1;
    // Levels 1 and 2 ask for two samples, 3 and 4 for four; within each pair the even level takes
    // the nicer filter hint. Without the hint the even levels are refused at the end: level 3 can
    // then still pass with four samples, level 4 cannot.
    l_request.m_nSamples = a_nLevel <= 2 ? 2 : 4;
    if (!l_state.m_pContextWindow->OffersPixelFormat(l_request)) {
        return false;
    }
    return l_bHint || a_nLevel == 1 || a_nLevel == 3;
}

}  // namespace engineswitches_cpp

namespace esw = engineswitches_cpp;

int HasNVVertexProgram()
{
    if (esw::s_nVertexProgram == -1) {
        esw::s_nVertexProgram = (GetGLCapabilityWord() & (1u << kGLCapNVVertexProgram)) != 0 ? 1 : 0;
    }
    return esw::s_nVertexProgram;
}

CLumarin* EngineAcquireContext() { return AcquireInternalGL(); }

void EngineReleaseContext() { ReleaseInternalGL(); }

void EngineDetectExtensions() { DetectGLExtensions(); }

// A refused level leaves the earlier one in force: after 1 was accepted, a failed request for 4
// returns 0 and GetMultisampleLevel still gives 1.
int RequestMultisampleLevel(int32_t a_nLevel)
{
    if (GetLumHostKind() != LumHostKind::kClient || !esw::CanMultisample(a_nLevel)) {
        return 0;
    }
    esw::s_nMultisampleLevel = a_nLevel;
    return 1;
}

int32_t GetMultisampleLevel() { return esw::s_nMultisampleLevel; }

void ResetDoubleByteText() { TavSetDoubleByteMode(false); }

void SetDoubleByteText() { TavSetDoubleByteMode(true); }

int32_t IsDoubleByteText() { return TavIsDoubleByteMode() ? 1 : 0; }

Vector GetTileLightColour() { return esw::s_vTileLightColour; }

void SetTileLightColour(float a_fRed, float a_fGreen, float a_fBlue)
{
    esw::s_vTileLightColour = Vector{a_fRed, a_fGreen, a_fBlue};
}

// Hands out the stored colour itself, not a copy: what a caller writes through the reference is
// the fog colour from then on.
Vector& CurrentFogColour() { return esw::s_vFogColour; }

float GetMaxShadowDistance() { return esw::s_fMaxShadowDistance; }

// ---- creature environment mapping ----
void SetObjectEnvironmentMapping(int32_t a_bOn, const Vector& a_vTint)
{
    esw::s_bObjectEnvironmentMapping = a_bOn != 0 ? 1 : 0;
    esw::s_vObjectEnvironmentTint = a_vTint;
}

int32_t IsObjectEnvironmentMappingOn() { return esw::s_bObjectEnvironmentMapping; }

Vector GetObjectEnvironmentTint() { return esw::s_vObjectEnvironmentTint; }
// ---- end creature environment mapping ----

int SetTextureAnisotropy(int32_t a_nLevel)
{
    if (HasAnisotropicFilter() == 0 || a_nLevel > GetMaxAnisotropy()) {
        return 0;
    }
    // Applies to the texture bound to GL_TEXTURE_2D at the time of the call, so the caller must
    // bind first.
    qdv::gl::GL().glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, static_cast<float>(a_nLevel));
    return 1;
}

void ResetEngineSwitches()
{
    esw::s_nVertexProgram = -1;
    esw::s_nMultisampleLevel = 0;
    esw::s_vTileLightColour = Vector{1.0f, 1.0f, 1.0f};
    esw::s_vFogColour = Vector{0.0f, 0.0f, 0.0f};
    esw::s_fMaxShadowDistance = 25.0f;
    esw::s_bObjectEnvironmentMapping = 1;
    esw::s_vObjectEnvironmentTint = Vector{1.0f, 1.0f, 1.0f};
}
