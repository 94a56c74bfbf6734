/*
 * Turns a fixed table of surface colours into a lookup and texel strips, and adds two small
 * fixed-function OpenGL helpers. Both strip builders share one routine that writes four-byte
 * texels in table order, so a surface number is also the index of its texel. The drawing helpers
 * act on the current GL state directly, so they need a current context and build on what the
 * caller has set.
 */
#include "lumarin/drawutil.h"

#include <cstring>

#include "lumarin/vertexarrays.h"
#include "platform/gldispatch.h"

namespace drawutil_cpp {

constexpr float Byte(int a_nValue) { return static_cast<float>(a_nValue) / 255.0f; }
constexpr Vector Colour(int a_nRed, int a_nGreen, int a_nBlue) { return Vector{Byte(a_nRed), Byte(a_nGreen), Byte(a_nBlue)}; }

// Truncates instead of rounding: 0.5 gives 127.5 and so 127. The input has to lie in 0 to 1.
uint8_t ToByte(float a_fValue) { return static_cast<uint8_t>(static_cast<int32_t>(a_fValue * 255.0f)); }

RequestHandle BuildColourRequest(bool a_bInverted)
{
    RequestHandle l_nHandle = kNoRequest;
    RequestPoolAllocate(1, kMaterialColourCount * 4, 0, 0, l_nHandle);
    auto* l_pTexels = static_cast<uint8_t*>(RequestPoolGetData(l_nHandle, 0));
    // Without storage the handle goes back as it is, with nothing written and no unlock.
    if (l_pTexels == nullptr) {
        return l_nHandle;
    }
    for (int32_t i = 0; i < kMaterialColourCount; ++i) {
        const Vector& l_colour = g_aMaterialColourTable[i];
        const float l_aComponents[3] = {l_colour.x, l_colour.y, l_colour.z};
        for (int k = 0; k < 3; ++k) {
            // Inversion takes each channel from 1, so yellow (1, 1, 0) becomes blue (0, 0, 1);
            // alpha is 255 in both strips.
            l_pTexels[i * 4 + k] = ToByte(a_bInverted ? 1.0f - l_aComponents[k] : l_aComponents[k]);
        }
        l_pTexels[i * 4 + 3] = 255;
    }
    UnlockRequest(l_nHandle);
    return l_nHandle;
}

}  // namespace drawutil_cpp

namespace dut = drawutil_cpp;

// Indexed by surface number, so moving or inserting an entry recolours surfaces. Entries 18 to 31
// are black.
const Vector g_aMaterialColourTable[kMaterialColourCount] = {
    dut::Colour(255, 255, 255), dut::Colour(148, 124, 80),  dut::Colour(255, 255, 0),   dut::Colour(62, 150, 32),
    dut::Colour(102, 102, 102), dut::Colour(152, 89, 47),   dut::Colour(0, 190, 177),   dut::Colour(255, 0, 0),
    dut::Colour(254, 255, 190), dut::Colour(130, 0, 128),   dut::Colour(159, 185, 185), dut::Colour(128, 254, 255),
    dut::Colour(137, 157, 0),   dut::Colour(73, 29, 0),     dut::Colour(71, 91, 35),    dut::Colour(255, 99, 0),
    dut::Colour(0, 0, 0),       dut::Colour(0, 24, 255),    dut::Colour(0, 0, 0),       dut::Colour(0, 0, 0),
    dut::Colour(0, 0, 0),       dut::Colour(0, 0, 0),       dut::Colour(0, 0, 0),       dut::Colour(0, 0, 0),
    dut::Colour(0, 0, 0),       dut::Colour(0, 0, 0),       dut::Colour(0, 0, 0),       dut::Colour(0, 0, 0),
    dut::Colour(0, 0, 0),       dut::Colour(0, 0, 0),       dut::Colour(0, 0, 0),       dut::Colour(0, 0, 0),
};

// A number outside the table, negative ones included, gets entry 0, which is white.
Vector GetMaterialColour(int32_t a_nSurface)
{
    return a_nSurface >= 0 && a_nSurface < kMaterialColourCount ? g_aMaterialColourTable[a_nSurface]
                                                                : g_aMaterialColourTable[0];
}

RequestHandle BuildMaterialColourRequest() { return dut::BuildColourRequest(false); }

RequestHandle BuildInvertedMaterialColourRequest() { return dut::BuildColourRequest(true); }

// Two closed loops draw the faces at the lowest and highest z, and four separate lines join their
// corners. Texturing and lighting are on afterwards, whatever they were before, and the current
// colour stays changed.
void DrawBoxOutline(const Vector& a_vMin, const Vector& a_vMax, const Vector& a_vColour)
{
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    l_gl.glDisable(GL_TEXTURE_2D);
    l_gl.glDisable(GL_LIGHTING);
    l_gl.glColor3f(a_vColour.x, a_vColour.y, a_vColour.z);
    l_gl.glBegin(GL_LINE_LOOP);
    l_gl.glVertex3f(a_vMin.x, a_vMin.y, a_vMin.z);
    l_gl.glVertex3f(a_vMin.x, a_vMax.y, a_vMin.z);
    l_gl.glVertex3f(a_vMax.x, a_vMax.y, a_vMin.z);
    l_gl.glVertex3f(a_vMax.x, a_vMin.y, a_vMin.z);
    l_gl.glEnd();
    l_gl.glBegin(GL_LINE_LOOP);
    l_gl.glVertex3f(a_vMin.x, a_vMin.y, a_vMax.z);
    l_gl.glVertex3f(a_vMax.x, a_vMin.y, a_vMax.z);
    l_gl.glVertex3f(a_vMax.x, a_vMax.y, a_vMax.z);
    l_gl.glVertex3f(a_vMin.x, a_vMax.y, a_vMax.z);
    l_gl.glEnd();
    l_gl.glBegin(GL_LINES);
    const float l_aX[4] = {a_vMin.x, a_vMin.x, a_vMax.x, a_vMax.x};
    const float l_aY[4] = {a_vMin.y, a_vMax.y, a_vMax.y, a_vMin.y};
    for (int i = 0; i < 4; ++i) {
        l_gl.glVertex3f(l_aX[i], l_aY[i], a_vMin.z);
        l_gl.glVertex3f(l_aX[i], l_aY[i], a_vMax.z);
    }
    l_gl.glEnd();
    l_gl.glEnable(GL_LIGHTING);
    l_gl.glEnable(GL_TEXTURE_2D);
}

void MultiplyPartTransform(const Vector& a_vPosition, const Quaternion& a_qOrientation)
{
    // One shared matrix, as the engine's other transform helpers use.
    static float s_aMatrix[16];
    // Each call overwrites the shared matrix; glMultMatrixf reads it at once, so nothing has to
    // outlive the call.
    RotationTranslationMatrix(a_vPosition, a_qOrientation, s_aMatrix);
    qdv::gl::GL().glMultMatrixf(s_aMatrix);
}
