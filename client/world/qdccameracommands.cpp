/*
 * Gives the console two camera commands: one switches between unlocked limits and those of the
 * current camera mode, the other changes the view distance. Both look up the app, its module and
 * the engine camera anew at each call, and answer with a fixed text. The limits pass through one
 * helper that writes the same four values to the follow behaviour, the limits object and the
 * module's float array, so these copies agree. The commands exist from the register call to the
 * unregister call.
 */
#include "clientworld/qdccameracommands.h"

#include <cstdio>
#include <memory>
#include <string>

#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientoptions.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcmodule.h"
#include "lumarin/behavior.h"
#include "lumarin/camera.h"
#include "lumarin/consolefunc.h"
#include "lumarin/scene.h"

namespace qdccameracommands {

// The console prints the answer and does not keep it.
char g_aSuccess[] = "Success";
// Writable arrays, because the commands return char* and a string literal does not convert to
// that.
char g_aFailure[] = "Failure";
char g_aFailureStop[] = "Failure.";

std::unique_ptr<ConsoleFunc> g_pUnlockCamera;
std::unique_ptr<ConsoleFunc> g_pSetFogDistance;

// The limits go to the follow behaviour (when the camera has one) and to the shared limits.
void ApplyLimits(CLumBehaviorCameraFollow* a_pFollow, const CQDCCameraLimits& r_limits)
{
    if (a_pFollow != nullptr) {
        a_pFollow->m_fMinPitch = r_limits.m_fMinPitch;
        a_pFollow->m_fMaxPitch = r_limits.m_fMaxPitch;
        a_pFollow->m_fMinDist = r_limits.m_fMinDistance;
        a_pFollow->m_fMaxDist = r_limits.m_fMaxDistance;
    }
    GetCameraLimits() = r_limits;
    // The camera controller and the server's camera messages read the same limits.
    float* l_pShared = CQDCModule::CameraLimits();
    // The array holds distances before pitches, the reverse of the assignments to the follow
    // behaviour.
    l_pShared[0] = r_limits.m_fMinDistance;
    l_pShared[1] = r_limits.m_fMaxDistance;
    l_pShared[2] = r_limits.m_fMinPitch;
    l_pShared[3] = r_limits.m_fMaxPitch;
}

// Reads the whole argument as one number of the format; trailing text makes it no number.
template <class T>
bool ReadNumber(const char* a_pArgument, const char* a_pFormat, T& r_value)
{
    if (a_pArgument == nullptr) {
        return false;
    }
    char l_cRest = 0;
    // For "%i" this builds " %i %c". "1" and "1 " convert one item and pass, "1x" converts two and
    // fails, and an empty argument gives EOF and fails. T must match the format: int for %i, float
    // for %f.
    std::string l_sFormat = std::string(" ") + a_pFormat + " %c";
    return std::sscanf(a_pArgument, l_sFormat.c_str(), &r_value, &l_cRest) == 1;
}

}  // namespace qdccameracommands

CQDCCameraLimits& GetCameraLimits()
{
    // Built with its defaults on the first call; callers share this one object by reference, which
    // lets ApplyLimits overwrite it.
    static CQDCCameraLimits s_limits;
    return s_limits;
}

char* UnlockCameraCommand(char* a_pArgument)
{
    using namespace qdccameracommands;
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    if (l_pModule == nullptr || l_pModule->GetEngineCamera() == nullptr) {
        return g_aFailure;
    }
    CLumBehavior* l_pBehavior = l_pModule->GetEngineCamera()->GetAttachBehavior(-1);
    CLumBehaviorCameraFollow* l_pFollow = l_pBehavior != nullptr ? l_pBehavior->AsCameraFollow() : nullptr;
    int l_nValue = 0;
    // Refused input leaves before the option or the limits change. %i also reads hexadecimal, so
    // 0x1 counts as 1.
    if (!ReadNumber(a_pArgument, "%i", l_nValue) || (l_nValue != 0 && l_nValue != 1)) {
        return g_aFailure;
    }
    CQDClientOptions* l_pOptions = l_pApp->GetOptions();
    if (l_nValue == 1) {
        if (l_pOptions != nullptr) {
            l_pOptions->m_bUnlockCamera = 1;
        }
        ApplyLimits(l_pFollow, CQDCCameraLimits{1.0f, 89.0f, 1.0f, 25.0f});
        return g_aSuccess;
    }
    if (l_pOptions != nullptr) {
        l_pOptions->m_bUnlockCamera = 0;
    }
    // Without options the mode counts as 0 and the default limits return; a mode above 2 leaves
    // the limits as they are.
    const uint8_t l_nMode = l_pOptions != nullptr ? l_pOptions->m_nCameraMode : 0;
    if (l_nMode <= 1) {
        ApplyLimits(l_pFollow, CQDCCameraLimits{});
    } else if (l_nMode == 2) {
        // The close camera.
        ApplyLimits(l_pFollow, CQDCCameraLimits{1.0f, 62.0f, 6.0f, 6.0f});
    }
    return g_aSuccess;
}

char* SetFogDistanceCommand(char* a_pArgument)
{
    using namespace qdccameracommands;
    float l_fDistance = 0.0f;
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    Camera* l_pCamera = l_pModule != nullptr ? l_pModule->GetEngineCamera() : nullptr;
    // The negated test also refuses NaN.
    if (l_pCamera == nullptr || !ReadNumber(a_pArgument, "%f", l_fDistance) || !(l_fDistance > 0.0f)) {
        return g_aFailureStop;
    }
    float l_fNear = 0.0f;
    float l_fFar = 0.0f;
    // AdjustViewDistance gets the change, not the new distance: with the far plane at 45, an
    // argument of 60 passes 15.
    l_pCamera->GetNearFar(l_fNear, l_fFar);
    // Fog and far clipping stay the same distance apart.
    l_pModule->AdjustViewDistance(l_fDistance - l_fFar);
    return g_aSuccess;
}

void RegisterCameraCommands()
{
    using namespace qdccameracommands;
    // The global pointers own the commands, which live until they are reset.
    g_pUnlockCamera = std::make_unique<ConsoleFunc>("unlockcamera", &UnlockCameraCommand);
    g_pSetFogDistance = std::make_unique<ConsoleFunc>("setfogdistance", &SetFogDistanceCommand);
}

void UnregisterCameraCommands()
{
    qdccameracommands::g_pUnlockCamera.reset();
    qdccameracommands::g_pSetFogDistance.reset();
}
