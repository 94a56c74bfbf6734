// The scene's emitter pass: the visible emitters, farthest first so that blended particles lie
// over what is behind them, each advanced (while the scene animates, or its object animates
// always) and drawn.
#include <algorithm>
#include <vector>

#include "lumarin/camera.h"
#include "lumarin/emitter.h"
#include "lumarin/engineclock.h"
#include "lumarin/gob.h"
#include "lumarin/mdlnode.h"
#include "lumarin/part.h"
#include "lumarin/scene.h"
#include "platform/gldispatch.h"

namespace sceneemitters_cpp {

struct EmitterKey {
    PartEmitter* m_pEmitter;
    float m_fDistance;
    // The list index of the first emitter of the same object (its own for one without object), so
    // that emitters of objects at the same distance stay together in list order.
    int32_t m_nGroup;
    int16_t m_nRenderOrder;
};

int16_t RenderOrderOf(const PartEmitter* a_pEmitter)
{
    const MdlNodeEmitter* l_pNode = a_pEmitter->GetEmitterNode();
    return l_pNode != nullptr ? l_pNode->m_nRenderOrder : 0;
}

// Kept from frame to frame so that sorting allocates only when the list has grown.
std::vector<EmitterKey>& SortKeys()
{
    static std::vector<EmitterKey> s_keys;
    return s_keys;
}

}  // namespace sceneemitters_cpp

void SortEmittersForDrawing(List<PartEmitter*>& r_emitters, const Vector& a_eye)
{
    using namespace sceneemitters_cpp;
    const int32_t l_nCount = r_emitters.Num();
    if (l_nCount < 2) {
        return;
    }
    std::vector<EmitterKey>& r_keys = SortKeys();
    r_keys.clear();
    for (int32_t i = 0; i < l_nCount; ++i) {
        PartEmitter* l_pEmitter = r_emitters[i];
        const Gob* l_pObject = l_pEmitter->m_pObject;
        // A tile's emitter has no object: its own position is a world position.
        const Vector l_position = l_pObject != nullptr ? l_pObject->m_position : l_pEmitter->m_position;
        const Vector l_offset = l_position - a_eye;
        int32_t l_nGroup = i;
        for (int32_t j = 0; j < i && l_pObject != nullptr; ++j) {
            if (r_keys[j].m_pEmitter->m_pObject == l_pObject) {
                l_nGroup = r_keys[j].m_nGroup;
                break;
            }
        }
        r_keys.push_back({l_pEmitter, DotProduct(l_offset, l_offset), l_nGroup, RenderOrderOf(l_pEmitter)});
    }
    // A strict order: an object's emitters by their render order, objects farther from the eye first.
    std::stable_sort(r_keys.begin(), r_keys.end(), [](const EmitterKey& a_a, const EmitterKey& a_b) {
        if (a_a.m_nGroup == a_b.m_nGroup) {
            return a_a.m_nRenderOrder < a_b.m_nRenderOrder;
        }
        if (a_a.m_fDistance != a_b.m_fDistance) {
            return a_a.m_fDistance > a_b.m_fDistance;
        }
        return a_a.m_nGroup < a_b.m_nGroup;
    });
    for (int32_t i = 0; i < l_nCount; ++i) {
        r_emitters[i] = r_keys[static_cast<size_t>(i)].m_pEmitter;
    }
}

void Scene::DrawEmitters()
{
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    BeginParticleState();
    r_gl.glDisable(GL_FOG);
    List<PartEmitter*>& r_emitters = GetVisibleEmitters();
    const Camera* l_pCamera = GetCurrentCamera();
    SortEmittersForDrawing(r_emitters, l_pCamera != nullptr ? l_pCamera->m_position : Vector{0.0f, 0.0f, 0.0f});
    const float l_fElapsed = GetFrameTime();
    // By index: an emitter that dies on the way leaves the list.
    for (int32_t i = 0; i < r_emitters.Num(); ++i) {
        PartEmitter* l_pEmitter = r_emitters[i];
        Gob* l_pObject = l_pEmitter->m_pObject;
        if (m_nAnimationEnabled != 0 || (l_pObject != nullptr && l_pObject->GetAnimateAlways() != 0)) {
            l_pEmitter->Advance(l_fElapsed);
        }
        l_pEmitter->RenderParticles();
    }
    ApplyFog();
    EndParticleState();
}
