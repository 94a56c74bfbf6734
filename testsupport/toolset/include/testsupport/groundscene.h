// A scene whose static ground is a height field given by the test: every downward segment over a
// point where the field has ground meets it there (answer 1); objects stand where the test puts
// them (answer 2 for a segment that starts above an object's top and is not told to ignore it).
// Each cast is recorded. For the ground fitting of outlines and the area view's ray test.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "lumarin/scene.h"

namespace qdv::test {

class GroundScene : public Scene {
public:
    struct Cast {
        Vector m_vStart;
        Vector m_vEnd;
    };
    struct Standing {
        CLumObject* m_pObject = nullptr;
        float m_fMinX = 0.0f;
        float m_fMinY = 0.0f;
        float m_fMaxX = 0.0f;
        float m_fMaxY = 0.0f;
        float m_fTop = 0.0f;
    };

    GroundScene() = default;
    int HitCheck(const Vector& a_vStart, const Vector& a_vEnd, Vector* r_pHitPoint, CHitInfo* a_pRequest) override;

    // The ground's height at (x, y); none where the area has no ground. Flat ground at 0 unless set.
    std::function<std::optional<float>(float, float)> m_ground = [](float, float) { return std::optional<float>(0.0f); };
    std::vector<Standing> m_objects;
    // The first this many casts meet nothing (a segment slipping between two faces).
    int m_nMisses = 0;
    std::vector<Cast> m_casts;
};

}  // namespace qdv::test
