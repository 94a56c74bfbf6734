// Emitters over small text models for the motion and lightning tests: one object per model, its
// emitter "e" below the root, and a flat ground scene whose hit check the bounce tests use. Every
// random draw comes from the seeded generator; frame times are handed to Advance.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "gobfixture.h"
#include "lumarin/emitter.h"
#include "lumarin/hitinfo.h"
#include "platform/crtrand.h"

namespace emitter_fixture {

// A scene whose only geometry is the plane z = 0, solid from above.
class GroundScene : public Scene {
public:
    GroundScene() : Scene("ground") {}
    int HitCheck(const Vector& a_vStart, const Vector& a_vEnd, Vector* r_pHitPoint, CHitInfo* a_pRequest) override
    {
        ++m_nTests;
        if (!(a_vStart.z >= 0.0f && a_vEnd.z < 0.0f) || a_pRequest == nullptr) {
            return CHitInfo::kResultNothing;
        }
        const float l_fT = a_vStart.z / (a_vStart.z - a_vEnd.z);
        Vector l_hit = a_vStart + (a_vEnd - a_vStart) * l_fT;
        l_hit.z = 0.0f;
        a_pRequest->m_nResultKind = CHitInfo::kResultStatic;
        a_pRequest->m_vHitPoint = l_hit;
        a_pRequest->m_vHitNormal = Vector{0.0f, 0.0f, 1.0f};
        if (r_pHitPoint != nullptr) {
            *r_pHitPoint = l_hit;
        }
        return a_pRequest->m_nResultKind;
    }
    int m_nTests = 0;
};

class EmitterTest : public gob_test::GobTest {
protected:
    void SetUp() override
    {
        GobTest::SetUp();
        qdv::CrtSrand(77);
        m_nLiveParticles = Particle::CountLive();
        ASSERT_TRUE(m_install.WriteFile("goal.mdl", "newmodel goal\nbeginmodelgeom goal\nnode dummy goal\n parent "
                                                    "NULL\nendnode\nendmodelgeom goal\ndonemodel goal\n"));
    }
    void TearDown() override
    {
        SetCurrentScene(nullptr);
        m_objects.clear();
        EXPECT_EQ(Particle::CountLive(), m_nLiveParticles);
        GobTest::TearDown();
    }

    // An object whose emitter "e" has the lines; with a target, a reference child "r" names the
    // model "goal" at that place.
    Gob* MakeObject(const std::string& a_sLines, bool a_bTarget = false, const Vector& a_target = {0, 0, 0})
    {
        const std::string l_sName = "fx" + std::to_string(m_objects.size());
        std::string l_sMore;
        if (a_bTarget) {
            l_sMore = "node reference r\n parent e\n refModel goal\n position " + std::to_string(a_target.x) + " " +
                      std::to_string(a_target.y) + " " + std::to_string(a_target.z) + "\nendnode\n";
        }
        const std::string l_sText = "newmodel " + l_sName + "\nbeginmodelgeom " + l_sName + "\nnode dummy " +
                                    l_sName + "\n parent NULL\nendnode\nnode emitter e\n parent " + l_sName + "\n" +
                                    a_sLines + "endnode\n" + l_sMore + "endmodelgeom " + l_sName + "\ndonemodel " +
                                    l_sName + "\n";
        EXPECT_TRUE(m_install.WriteFile(l_sName + ".mdl", l_sText));
        Gob* l_pObject = NewGob(l_sName.c_str(), nullptr, nullptr);
        EXPECT_NE(l_pObject, nullptr);
        m_objects.emplace_back(l_pObject);
        return l_pObject;
    }
    static PartEmitter* EmitterOf(Gob* a_pObject)
    {
        Part* l_pPart = a_pObject != nullptr ? FindPart(a_pObject->m_pRoot, "e") : nullptr;
        return l_pPart != nullptr ? l_pPart->AsEmitter() : nullptr;
    }

    std::vector<std::unique_ptr<Gob>> m_objects;
    int32_t m_nLiveParticles = 0;
};

inline bool IsFinite(const Vector& a_v)
{
    return std::isfinite(a_v.x) && std::isfinite(a_v.y) && std::isfinite(a_v.z);
}

}  // namespace emitter_fixture
