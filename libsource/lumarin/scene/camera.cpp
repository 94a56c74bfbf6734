/*
 * Turns a camera's position, orientation, field of view and viewport into an OpenGL projection and
 * six bounding planes, then draws its scene through them. Render leaves state behind for later
 * calls: GetEntryDepth and GetFrustumPlane use its world-space planes, orthographic picking uses
 * its stored height, and GetLastNearPlane gives its near plane. The conversions between screen and
 * world compute from the present position, orientation and viewport instead. The camera looks
 * along its local -z axis, and a field of view of zero or less selects the orthographic
 * projection.
 */
#include "lumarin/camera.h"

#include <cmath>
#include <cstdio>

#include "lumarin/behavior.h"
#include "lumarin/consolefunc.h"
#include "lumarin/scene.h"
#include "lumarin/vertexarrays.h"
#include "math3d/intersect.h"
#include "platform/gldispatch.h"

namespace camera_cpp {

// Render sets this while its scene draws and clears it afterwards; RenderAsObject reads it to
// learn whose view is being drawn.
Camera* s_pCurrentCamera = nullptr;
// World-space near plane of the camera that rendered last; zeros until the first render.
Plane s_lastNearPlane{{0.0f, 0.0f, 0.0f}, 0.0f};

constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;

// The plane through three points, its normal by their winding; the first point is on it.
Plane PlaneThrough(const Vector& a_p1, const Vector& a_p2, const Vector& a_p3)
{
    const Vector l_vNormal = TriangleNormal(a_p1, a_p2, a_p3);
    // With this d, the sum of the normal's dot product with a point and d is 0 on the plane, so
    // its sign tells the two sides apart.
    return Plane{l_vNormal, -DotProduct(l_vNormal, a_p1)};
}

}  // namespace camera_cpp

Camera* NewCamera(const char* a_pName) { return new Camera(a_pName); }

Camera::Camera(const char* a_pName) : Gob(a_pName)
{
    // Render and GetEntryDepth need the full set of planes. A failed allocation is turned into a
    // count of zero, which both of them test for.
    if (!m_planes.SetCount(kPlaneCount)) {
        m_planes.SetCount(0);
    }
    for (int32_t i = 0; i < m_planes.Num(); ++i) {
        m_planes[i] = Plane{{0.0f, 0.0f, 0.0f}, 0.0f};
    }
}

Camera::~Camera()
{
    if (m_aName[0] != '\0') {
        char l_aPrefix[kNameSize + 1];
        // The dot keeps cameras with similar names apart: "cam1." matches "cam1.x" but not
        // "cam10.x".
        std::snprintf(l_aPrefix, sizeof(l_aPrefix), "%s.", m_aName);
        RemoveConsoleFuncs(l_aPrefix);
    }
    // A camera that dies inside its own render must not stay behind as the eye of the code after it.
    if (camera_cpp::s_pCurrentCamera == this) {
        camera_cpp::s_pCurrentCamera = nullptr;
    }
}

void Camera::GetViewportInUse(int32_t r_aViewport[4])
{
    if (m_nViewportWidth != 0 && m_nViewportHeight != 0) {
        r_aViewport[0] = m_nViewportX;
        r_aViewport[1] = m_nViewportY;
        r_aViewport[2] = m_nViewportWidth;
        r_aViewport[3] = m_nViewportHeight;
        return;
    }
    GLint l_aWindow[4] = {0, 0, 0, 0};
    // Without a context (a client that draws nothing) the window has no area.
    if (qdv::gl::GL().glGetIntegerv != nullptr) {
        qdv::gl::GL().glGetIntegerv(GL_VIEWPORT, l_aWindow);
    }
    r_aViewport[0] = l_aWindow[0];
    r_aViewport[1] = l_aWindow[1];
    // The sizes divide: a window without area counts as one pixel.
    r_aViewport[2] = l_aWindow[2] > 0 ? l_aWindow[2] : 1;
    r_aViewport[3] = l_aWindow[3] > 0 ? l_aWindow[3] : 1;
}

void Camera::Render()
{
    if (m_pScene == nullptr || m_planes.Num() != kPlaneCount) {
        return;
    }
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    GLint l_aSaved[4] = {0, 0, 0, 0};
    // Read before the camera's own viewport goes in. Without the restore at the end, a camera that
    // has none of its own would take this one's viewport for the window.
    r_gl.glGetIntegerv(GL_VIEWPORT, l_aSaved);
    const bool l_bOwnViewport = m_nViewportWidth != 0 && m_nViewportHeight != 0;
    if (l_bOwnViewport) {
        r_gl.glViewport(m_nViewportX, m_nViewportY, m_nViewportWidth, m_nViewportHeight);
    }
    int32_t l_aViewport[4];
    GetViewportInUse(l_aViewport);
    const float l_fAspect = static_cast<float>(l_aViewport[2]) / static_cast<float>(l_aViewport[3]);

    // One pixel is 0.01 world units, so a viewport 600 pixels high spans 6 units. GetPickSegment
    // reads this value later.
    m_fOrthographicHeight = static_cast<float>(l_aViewport[3]) * 0.01f;
    r_gl.glMatrixMode(GL_PROJECTION);
    r_gl.glLoadIdentity();
    // The planes start in camera space with normals pointing out of the view volume, so a point
    // inside gives zero or less for each. With a near distance of 1, a point at z = -3 gives -3 +
    // 1 = -2 here.
    m_planes[0] = Plane{{0.0f, 0.0f, 1.0f}, m_fNear};
    m_planes[1] = Plane{{0.0f, 0.0f, -1.0f}, -m_fFar};
    if (m_fFieldOfView > 0.0f) {
        // Half the view's height at distance 1, as the field of view is the vertical angle. 90
        // degrees gives 1, and an 800 by 600 viewport then has a half width of 1.333. glFrustum
        // wants the extents on the near plane, hence the factor m_fNear.
        const float l_fT = std::tan(m_fFieldOfView * 0.5f * camera_cpp::kDegreesToRadians);
        const float l_fHalfWidth = l_fT * l_fAspect;
        r_gl.glFrustum(-l_fHalfWidth * m_fNear, l_fHalfWidth * m_fNear, -l_fT * m_fNear, l_fT * m_fNear, m_fNear,
                       m_fFar);
        const Vector l_vEye{0.0f, 0.0f, 0.0f};
        const Vector l_vLeftTop{-l_fHalfWidth, l_fT, -1.0f};
        const Vector l_vLeftBottom{-l_fHalfWidth, -l_fT, -1.0f};
        const Vector l_vRightTop{l_fHalfWidth, l_fT, -1.0f};
        const Vector l_vRightBottom{l_fHalfWidth, -l_fT, -1.0f};
        // Each side plane goes through the eye and two corners at z = -1. The order of the corners
        // decides which way the normal faces; swapping two of them would swap inside and outside.
        m_planes[2] = camera_cpp::PlaneThrough(l_vEye, l_vLeftTop, l_vLeftBottom);
        m_planes[3] = camera_cpp::PlaneThrough(l_vEye, l_vRightBottom, l_vRightTop);
        m_planes[4] = camera_cpp::PlaneThrough(l_vEye, l_vRightTop, l_vLeftTop);
        m_planes[5] = camera_cpp::PlaneThrough(l_vEye, l_vLeftBottom, l_vRightBottom);
    } else {
        // The camera's position is the lower left corner of this view, not its centre. Planes 4
        // and 5 are the lower and upper bounds here, but the upper and lower ones under
        // perspective.
        const float l_fWidth = m_fOrthographicHeight * l_fAspect;
        r_gl.glOrtho(0.0, l_fWidth, 0.0, m_fOrthographicHeight, m_fNear, m_fFar);
        m_planes[2] = Plane{{-1.0f, 0.0f, 0.0f}, 0.0f};
        m_planes[3] = Plane{{1.0f, 0.0f, 0.0f}, -l_fWidth};
        m_planes[4] = Plane{{0.0f, -1.0f, 0.0f}, 0.0f};
        m_planes[5] = Plane{{0.0f, 1.0f, 0.0f}, -m_fOrthographicHeight};
    }
    r_gl.glMatrixMode(GL_TEXTURE);
    r_gl.glLoadIdentity();
    SetViewMatrix(m_position, m_orientation.Inverse());

    for (int32_t i = 0; i < kPlaneCount; ++i) {
        Plane& r_plane = m_planes[i];
        // Moves the plane to world space. The normal must be turned first, because d is corrected
        // with the turned one. For a near distance of 1 and an unrotated camera at z = 10, d
        // becomes 1 - 10 = -9, which puts the plane at z = 9.
        r_plane.n = RotateVectorByQuaternion(m_orientation, r_plane.n);
        r_plane.d -= DotProduct(r_plane.n, m_position);
    }
    camera_cpp::s_lastNearPlane = m_planes[0];
    m_nFrustumValid = 1;

    SetCurrentCamera(this);
    r_gl.glMatrixMode(GL_MODELVIEW);
    m_pScene->Render();
    SetCurrentCamera(nullptr);
    if (l_bOwnViewport) {
        r_gl.glViewport(l_aSaved[0], l_aSaved[1], l_aSaved[2], l_aSaved[3]);
    }
}

Vector Camera::WorldToScreen(const Vector& a_point, int a_bNormalised)
{
    // Only the perspective view is projected. The zero vector is also the answer for a point that
    // cannot be projected.
    if (m_fFieldOfView <= 0.0f) {
        return Vector{0.0f, 0.0f, 0.0f};
    }
    const Vector l_vRelative = RotateVectorByQuaternion(m_orientation.Inverse(), a_point - m_position);
    // A point in the eye's own plane meets the plane z = -1 nowhere.
    if (l_vRelative.z == 0.0f) {
        return Vector{0.0f, 0.0f, 0.0f};
    }
    // Scales the point onto the plane z = -1. With 90 degrees and an 800 by 600 viewport at (0,
    // 0), the relative point (1, 1, -2) gets the scale 0.5 and lands at x = 300 * 0.5 + 400 = 550
    // and y = 300 * 0.5 + 300 = 450.
    const float l_fScale = -1.0f / l_vRelative.z;
    int32_t l_aViewport[4];
    GetViewportInUse(l_aViewport);
    const float l_fT = std::tan(m_fFieldOfView * 0.5f * camera_cpp::kDegreesToRadians);
    const float l_fWidth = static_cast<float>(l_aViewport[2]);
    const float l_fHeight = static_cast<float>(l_aViewport[3]);
    const float l_fHalf = l_fHeight * 0.5f;
    const float l_fX = l_fHalf * (l_vRelative.x * l_fScale) / l_fT + l_fWidth * 0.5f + static_cast<float>(l_aViewport[0]);
    const float l_fY = l_fHalf * (l_vRelative.y * l_fScale) / l_fT + l_fHalf + static_cast<float>(l_aViewport[1]);
    if (a_bNormalised != 0) {
        // Pixel rows count upwards from the bottom, normalised ones downwards from the top: row
        // 450 of 600 becomes 0.25.
        return Vector{l_fX / l_fWidth, 1.0f - l_fY / l_fHeight, 0.0f};
    }
    return Vector{l_fX, l_fY, 0.0f};
}

Vector Camera::ScreenToDirection(int32_t a_nX, int32_t a_nY)
{
    int32_t l_aViewport[4];
    GetViewportInUse(l_aViewport);
    const float l_fT = std::tan(m_fFieldOfView * 0.5f * camera_cpp::kDegreesToRadians);
    const float l_fHalf = static_cast<float>(l_aViewport[3]) * 0.5f;
    // Undoes the pixel mapping of WorldToScreen: pixel (550, 450) of its example gives (0.5, 0.5,
    // -1), the direction of (1, 1, -2). Both axes divide by half the height, since the field of
    // view is vertical.
    const Vector l_vLocal{
        l_fT * (static_cast<float>(a_nX - l_aViewport[0]) - static_cast<float>(l_aViewport[2]) * 0.5f) / l_fHalf,
        l_fT * (static_cast<float>(a_nY - l_aViewport[1]) - l_fHalf) / l_fHalf, -1.0f};
    return NormalizeVector(RotateVectorByQuaternion(m_orientation, l_vLocal));
}

bool Camera::GetPickSegment(int32_t a_nX, int32_t a_nY, Vector& r_vStart, Vector& r_vEnd)
{
    if (m_fFieldOfView > 0.0f) {
        const Vector l_vDirection = ScreenToDirection(a_nX, a_nY);
        // Near and far are measured along the ray here, not along the view axis, so away from the
        // centre the segment ends before the far plane.
        r_vStart = m_position + l_vDirection * m_fNear;
        r_vEnd = m_position + l_vDirection * m_fFar;
        return true;
    }
    int32_t l_aViewport[4];
    GetViewportInUse(l_aViewport);
    // Only the orthographic case refuses pixels outside the viewport; both output points then stay
    // as they were.
    if (a_nX < l_aViewport[0] || a_nY < l_aViewport[1] || a_nX >= l_aViewport[0] + l_aViewport[2] ||
        a_nY >= l_aViewport[1] + l_aViewport[3]) {
        return false;
    }
    // Relies on the height stored by the last Render. The added half aims at the pixel's centre:
    // at 0.01 units per pixel, column 100 of the viewport lies 1.005 units from its left edge.
    const float l_fPerPixel = m_fOrthographicHeight / static_cast<float>(l_aViewport[3]);
    const float l_fU = (static_cast<float>(a_nX - l_aViewport[0]) + 0.5f) * l_fPerPixel;
    const float l_fV = (static_cast<float>(a_nY - l_aViewport[1]) + 0.5f) * l_fPerPixel;
    r_vStart = Vector{m_position.x + l_fU, m_position.y + l_fV, m_position.z - m_fNear};
    r_vEnd = Vector{r_vStart.x, r_vStart.y, m_position.z - m_fNear - m_fFar};
    return true;
}

int Camera::Pick(int32_t a_nX, int32_t a_nY, Vector* r_pHitPoint, CHitInfo* a_pRequest)
{
    Vector l_vStart;
    Vector l_vEnd;
    if (m_pScene == nullptr || !GetPickSegment(a_nX, a_nY, l_vStart, l_vEnd)) {
        return 0;
    }
    return m_pScene->HitCheck(l_vStart, l_vEnd, r_pHitPoint, a_pRequest);
}

void Camera::SetViewport(int32_t a_nX, int32_t a_nY, int32_t a_nWidth, int32_t a_nHeight)
{
    m_nViewportX = a_nX;
    m_nViewportY = a_nY;
    // A size of at least 1 keeps the aspect ratio defined and marks the viewport as the camera's
    // own. Passing 0 by 0 therefore gives a viewport of one pixel, not a return to the window's.
    m_nViewportWidth = a_nWidth < 1 ? 1 : a_nWidth;
    m_nViewportHeight = a_nHeight < 1 ? 1 : a_nHeight;
}

void Camera::GetNearFar(float& r_fNear, float& r_fFar)
{
    r_fNear = m_fNear;
    r_fFar = m_fFar;
}

void Camera::SetNearFar(float a_fNear, float a_fFar)
{
    m_fNear = a_fNear;
    m_fFar = a_fFar;
}

// Finds the smallest view depth at which the line given by a_a and a_b crosses a side plane on the
// border of the view volume. The planes must come from an earlier Render. Without a crossing the
// result is the far distance, r_nFound is 0 and r_point is untouched.
float Camera::GetEntryDepth(const Vector& a_a, const Vector& a_b, Vector& r_point, int& r_nFound)
{
    float l_fDepth = m_fFar;
    r_nFound = 0;
    if (m_planes.Num() != kPlaneCount) {
        return l_fDepth;
    }
    for (int32_t i = 2; i < kPlaneCount; ++i) {
        const Vector l_vPoint = IntersectLinePlane(m_planes[i].n, m_planes[i].d, a_a, a_b);
        if (l_vPoint == Vector{0.0f, 0.0f, 0.0f}) {
            continue;
        }
        bool l_bInside = true;
        for (int32_t j = 0; j < kPlaneCount && l_bInside; ++j) {
            // The plane being crossed is left out of the test, because rounding may put the point
            // slightly outside it.
            l_bInside = j == i || m_planes[j].Value(l_vPoint) <= 0.0f;
        }
        if (!l_bInside) {
            continue;
        }
        const Vector l_vRelative = l_vPoint - m_position;
        // The far plane's normal points along the view direction, so this is depth along that axis
        // and not distance from the eye.
        const float l_fCandidate = DotProduct(l_vRelative, m_planes[1].n);
        if (l_fCandidate > 0.0f && l_fCandidate < l_fDepth) {
            l_fDepth = l_fCandidate;
            r_point = l_vRelative;
            r_nFound = 1;
        }
    }
    return l_fDepth;
}

void Camera::Follow(CLumObject* a_pObject)
{
    // A null object detaches the present behaviour, which ends the following.
    Gob::SetAttachBehavior(a_pObject != nullptr ? new CLumBehaviorCameraFollow(this, a_pObject) : nullptr);
}

float Camera::GetFollowYaw()
{
    CLumBehaviorCameraFollow* l_pFollow = m_pAttachBehavior != nullptr ? m_pAttachBehavior->AsCameraFollow() : nullptr;
    // Zero also stands for a camera that follows nothing; the pitch and distance getters answer
    // the same way.
    return l_pFollow != nullptr ? l_pFollow->m_fYaw : 0.0f;
}

float Camera::GetFollowPitch()
{
    CLumBehaviorCameraFollow* l_pFollow = m_pAttachBehavior != nullptr ? m_pAttachBehavior->AsCameraFollow() : nullptr;
    return l_pFollow != nullptr ? l_pFollow->m_fPitch : 0.0f;
}

float Camera::GetFollowDistance()
{
    CLumBehaviorCameraFollow* l_pFollow = m_pAttachBehavior != nullptr ? m_pAttachBehavior->AsCameraFollow() : nullptr;
    return l_pFollow != nullptr ? l_pFollow->m_fDist : 0.0f;
}

Plane Camera::GetFrustumPlane(int a_nIndex)
{
    if (a_nIndex < 0 || a_nIndex >= m_planes.Num()) {
        return Plane{{0.0f, 0.0f, 0.0f}, 0.0f};
    }
    return m_planes[a_nIndex];
}

void Camera::RenderAsObject(int a_nFlags)
{
    const Camera* l_pCurrent = GetCurrentCamera();
    // A camera is drawn as an object only in another camera's view: never in its own, and not at
    // all while none is current.
    if (l_pCurrent != nullptr && l_pCurrent != this) {
        Gob::Render(a_nFlags);
    }
}

void Camera::SetHostValues(const float a_aFirst[4], const float a_aSecond[4])
{
    for (int i = 0; i < 4; ++i) {
        m_aHostValues[0][i] = a_aFirst[i];
        m_aHostValues[1][i] = a_aSecond[i];
    }
}

Camera* GetCurrentCamera() { return camera_cpp::s_pCurrentCamera; }

void SetCurrentCamera(Camera* a_pCamera) { camera_cpp::s_pCurrentCamera = a_pCamera; }

// The reference is to the shared plane itself, so its contents change with the next Render.
const Plane& GetLastNearPlane() { return camera_cpp::s_lastNearPlane; }
