// Drawing parts and objects with every GL call recorded: objects made from model texts written into
// the test's installation, and the colours that glMaterialfv and glFogfv were given (the recorder
// keeps only whether a pointer was set).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lumarin/engineswitches.h"
#include "lumarin/glcaps.h"
#include "lumarin/gob.h"
#include "lumarin/part.h"
#include "lumarin/scene.h"
#include "platform/gldispatch.h"
#include "testsupport/glrecorder.h"
#include "gobfixture.h"

namespace partrender_test {

struct ColourCall {
    GLenum m_nWhich;
    float m_aColour[4];
};

inline std::vector<ColourCall>& MaterialCalls()
{
    static std::vector<ColourCall> s_calls;
    return s_calls;
}
inline std::vector<ColourCall>& FogColourCalls()
{
    static std::vector<ColourCall> s_calls;
    return s_calls;
}

inline void CaptureMaterial(GLenum a_nFace, GLenum a_nWhich, const GLfloat* a_pValues)
{
    MaterialCalls().push_back({a_nWhich, {a_pValues[0], a_pValues[1], a_pValues[2], a_pValues[3]}});
    if (qdv::gl::DriverDispatch().glMaterialfv != nullptr) {
        qdv::gl::DriverDispatch().glMaterialfv(a_nFace, a_nWhich, a_pValues);
    }
}
inline void CaptureFog(GLenum a_nWhich, const GLfloat* a_pValues)
{
    if (a_nWhich == GL_FOG_COLOR) {
        FogColourCalls().push_back({a_nWhich, {a_pValues[0], a_pValues[1], a_pValues[2], a_pValues[3]}});
    }
    if (qdv::gl::DriverDispatch().glFogfv != nullptr) {
        qdv::gl::DriverDispatch().glFogfv(a_nWhich, a_pValues);
    }
}

// "0 0 1" for a triangle in the x-y plane of a mesh node's text.
inline std::string TriangleGeometry()
{
    return "  verts 3\n    0 0 0\n    1 0 0\n    0 1 0\n"
           "  tverts 3\n    0 0 0\n    1 0 0\n    0 1 0\n"
           "  faces 1\n    0 1 2 1 0 1 2 0\n";
}

class PartRenderTest : public gob_test::GobTest {
protected:
    void SetUp() override
    {
        GobTest::SetUp();
        ResetGLCapabilities();
        ResetEngineSwitches();
        qdv::gl::GL().glMaterialfv = &CaptureMaterial;
        qdv::gl::GL().glFogfv = &CaptureFog;
        MaterialCalls().clear();
        FogColourCalls().clear();
        InvalidateMaterialColourCache();
        SetCurrentLightColour(Vector{1.0f, 1.0f, 1.0f});
    }
    void TearDown() override
    {
        ResetGLCapabilities();
        ResetEngineSwitches();
        GobTest::TearDown();
    }

    // An object of the model text (its name is the text's model name).
    std::unique_ptr<Gob> Make(const std::string& a_sName, const std::string& a_sNodes)
    {
        const std::string l_sText = "newmodel " + a_sName + "\nbeginmodelgeom " + a_sName + "\nnode dummy " + a_sName +
                                    "\n  parent NULL\nendnode\n" + a_sNodes + "endmodelgeom " + a_sName +
                                    "\ndonemodel " + a_sName + "\n";
        EXPECT_TRUE(m_install.WriteFile(a_sName + ".mdl", l_sText));
        return std::unique_ptr<Gob>(NewGob(a_sName.c_str(), nullptr, nullptr));
    }
    static PartTriMesh* Mesh(Gob& a_object, const char* a_pName)
    {
        Part* l_pPart = a_object.FindPart(a_pName);
        return l_pPart != nullptr ? l_pPart->AsTriMesh() : nullptr;
    }
    // The colours of the glMaterialfv calls of one kind since the last clear.
    static std::vector<ColourCall> MaterialCallsOf(GLenum a_nWhich)
    {
        std::vector<ColourCall> l_calls;
        for (const ColourCall& r_call : MaterialCalls()) {
            if (r_call.m_nWhich == a_nWhich) {
                l_calls.push_back(r_call);
            }
        }
        return l_calls;
    }
    void ClearCalls()
    {
        m_gl.Clear();
        MaterialCalls().clear();
        FogColourCalls().clear();
    }
    // Calls of glMatrixMode(GL_TEXTURE).
    int CountTextureMatrixModes() const
    {
        int l_nCount = 0;
        for (const qdv::test::GLCall& r_call : m_gl.CallsOf("glMatrixMode")) {
            l_nCount += r_call.m_args[0] == GL_TEXTURE ? 1 : 0;
        }
        return l_nCount;
    }

    qdv::test::GLRecorder m_gl;
};

}  // namespace partrender_test
