// Arbitrary bytes as a tile model, laid twice side by side into an area scene as a module's tiles are: the first
// byte turns the tiles (and, at 4 or above, gives the first an explicit orientation), the rest is the model resource
// the dispatcher reads by name. Each run bakes, merges and distributes the tiles, lights them, relights a changed
// main light, casts rays down and along the area and removes the tiles again, through the GL recorder. Seeds: the
// text models of fuzz/corpus/model, with a first byte put in front.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "lumarin/enginehooks.h"
#include "lumarin/hitinfo.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/maxtree.h"
#include "lumarin/scene.h"
#include "lumarin/texture.h"
#include "math3d/quaternion.h"
#include "testsupport/glrecorder.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    LumSetAssertHook([](const char*, const char*, int) { __builtin_trap(); });
    SetLumErrorLogPath("/dev/null");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    if (a_nSize < 1 || a_nSize > (1u << 20)) {
        return 0;
    }
    const int32_t l_nSteps = a_pData[0] & 3;
    const bool l_bOriented = (a_pData[0] & 4) != 0;
    qdv::fuzz::OneResource::s_pBytes = a_pData + 1;
    qdv::fuzz::OneResource::s_nSize = a_nSize - 1;
    g_engineHooks.LoadResource = qdv::fuzz::OneResource::Load;
    g_engineHooks.FreeResource = qdv::fuzz::OneResource::Free;
    {
        qdv::test::GLRecorder l_recorder;
        auto l_pScene = std::make_unique<Scene>("fztiles");
        l_pScene->BuildPartition(2, 1, 1, 1, 10.0f);
        const Vector l_aAt[2] = {{5.0f, 5.0f, 0.0f}, {15.0f, 5.0f, 0.0f}};
        const Quaternion l_qTurn{0.70710677f, 0.0f, 0.0f, 0.70710677f};
        l_pScene->AddTile("fz", l_aAt[0], l_nSteps, nullptr, l_bOriented ? &l_qTurn : nullptr);
        l_pScene->AddTile("fz", l_aAt[1], l_nSteps + 1, nullptr, nullptr);
        l_pScene->ComputeStaticLighting();
        l_pScene->SetTileMainLightColors(l_aAt[0], {1.0f, 0.5f, 0.25f}, {0.25f, 0.5f, 1.0f});
        l_pScene->ProcessRelightQueue();
        for (const Vector& r_at : l_aAt) {
            CHitInfo l_request(1, kHitSurfacesButTriggers, 0);
            Vector l_hit;
            l_pScene->HitCheck(r_at + Vector{0.3f, 0.7f, 50.0f}, r_at + Vector{0.3f, 0.7f, -50.0f}, &l_hit, &l_request);
        }
        CHitInfo l_request(0, kHitSurfacesButTriggers, 0);
        Vector l_hit;
        l_pScene->HitCheck({-5.0f, 5.0f, 1.0f}, {25.0f, 5.0f, 1.0f}, &l_hit, &l_request);
        l_pScene->RemoveTile(l_aAt[0]);
        // The second tile goes with the scene.
    }
    g_engineHooks.LoadResource = nullptr;
    g_engineHooks.FreeResource = nullptr;
    MaxTree::DeleteAll();
    // Mesh and emitter materials share one empty texture once any was asked for; nothing holds it now.
    ReleaseEmptyTexture();
    return 0;
}
