// Camera: a scene object that renders its scene. It looks along its local -Z axis with +Y up; its
// orientation turns local into world directions, so the model-view matrix of its render is the
// rotation by the inverse orientation after the translation by minus its position.
//
// The host holds a camera through CLumCamera, whose operations keep a fixed order; Camera is at the
// same time a Gob without a model, so it has a name, a place, a scene and a behaviour, can be
// attached to other objects and is drawn as an object while another camera looks at it. The
// operations both interfaces have reach the same object operations.
//
// Every render computes the six view-volume planes in world space, normals outwards: a point is
// inside when n.p + d <= 0 for all six. Order: 0 near, 1 far, 2 left, 3 right, then 4 top and
// 5 bottom for a perspective view, 4 bottom and 5 top for an orthographic one (field of view 0 or
// less: the view is viewport height / 100 world units high, its lower-left corner on the camera).
//
// A viewport of width or height 0 (the default) stands for the window's current GL viewport.
//
// While a camera renders, it is the current camera: the code that runs inside its render (lights,
// vertex programs, particles) reads the eye's position and orientation from it, and the near plane
// of the last render stays behind for it.
//
// Engine thread only.
#pragma once

#include <cstdint>

#include "lumarin/gob.h"
#include "math3d/list.h"
#include "math3d/plane.h"
#include "math3d/quaternion.h"
#include "math3d/vector.h"

class CHitInfo;
class CLumBehavior;
class Part;
class Scene;

class CLumCamera {
public:
    virtual ~CLumCamera() = default;

    // The camera's own object.
    virtual CLumObject* GetObject() = 0;
    // Renders the scene through the camera; nothing without a scene.
    virtual void Render() = 0;
    // The object's update: behaviour and animations.
    virtual void Update(float a_fTimeStep) = 0;
    // Answers 0.
    virtual int ReservedQuery() = 0;
    // Answers 1.
    virtual int SetScene(Scene* a_pScene) = 0;
    virtual Vector SetPosition(float a_fX, float a_fY, float a_fZ) = 0;
    virtual Quaternion SetOrientation(const Quaternion& a_orientation) = 0;
    virtual Vector GetPosition() const = 0;
    virtual Quaternion GetOrientation() const = 0;
    // The window pixel of a world point (y from the bottom), or with a_bNormalised 0..1 of the
    // viewport with y downwards; z is 0. Points behind the eye come out mirrored, points in the
    // eye's own plane and every point of an orthographic camera as (0, 0, 0).
    virtual Vector WorldToScreen(const Vector& a_point, int a_bNormalised) = 0;
    // The unit world direction from the eye through the window pixel (y from the bottom).
    virtual Vector ScreenToDirection(int32_t a_nX, int32_t a_nY) = 0;
    // Casts the segment of the pixel into the scene; the kind of what it hit, 0 for nothing and
    // without a scene.
    virtual int Pick(int32_t a_nX, int32_t a_nY, Vector* r_pHitPoint, CHitInfo* a_pRequest) = 0;
    // Width and height below 1 become 1.
    virtual void SetViewport(int32_t a_nX, int32_t a_nY, int32_t a_nWidth, int32_t a_nHeight) = 0;
    virtual int32_t GetViewportHeight() = 0;
    virtual void GetNearFar(float& r_fNear, float& r_fFar) = 0;
    virtual void SetNearFar(float a_fNear, float a_fFar) = 0;
    // Degrees of the vertical angle; 0 or less gives the orthographic view.
    virtual void SetFieldOfView(float a_fDegrees) = 0;
    virtual float GetFieldOfView() = 0;
    // The nearest depth (along the far plane's normal) at which the line through a and b meets a
    // side face of the last view volume; far when none. r_point gets the meeting point relative to
    // the camera and r_nFound 1 when one was found.
    virtual float GetEntryDepth(const Vector& a_a, const Vector& a_b, Vector& r_point, int& r_nFound) = 0;
    // A follow behaviour aimed at the object; null takes the camera's behaviour away.
    virtual void Follow(CLumObject* a_pObject) = 0;
    virtual int SendToAttachBehavior(const char* a_pText) = 0;
    // The follow behaviour's values; 0 without one.
    virtual float GetFollowYaw() = 0;
    virtual float GetFollowPitch() = 0;
    virtual float GetFollowDistance() = 0;
    CLumCamera* GetCamera() { return this; }
    virtual CLumBehavior* AttachTo(CLumObject* a_pObject, const char* a_pPartName, int a_nKind) = 0;
    virtual CLumBehavior* AttachToPart(CLumObject* a_pObject, Part* a_pPart, int a_nKind) = 0;
    virtual void SetAttachBehavior(CLumBehavior* a_pBehavior) = 0;
    virtual CLumBehavior* GetAttachBehavior(int a_nTypeCode) = 0;
    // 1 once a render computed the planes.
    virtual int HasFrustum() = 0;
    // Plane 0 to 5 of the last render; a zero plane outside that range.
    virtual Plane GetFrustumPlane(int a_nIndex) = 0;
};

class Camera : public CLumCamera, public Gob {
public:
    static constexpr int kPlaneCount = 6;

    // The object part is built as for any object of that name, without a model.
    explicit Camera(const char* a_pName = nullptr);
    // Withdraws every console entry "<name>." (not those of a name that merely begins alike).
    ~Camera() override;

    // CLumCamera, in its order.
    CLumObject* GetObject() override { return static_cast<Gob*>(this); }
    void Render() override;
    void Update(float a_fTimeStep) override { Gob::Update(a_fTimeStep); }
    int ReservedQuery() override { return 0; }
    int SetScene(Scene* a_pScene) override { return Gob::SetScene(a_pScene); }
    Vector SetPosition(float a_fX, float a_fY, float a_fZ) override { return Gob::SetPosition(a_fX, a_fY, a_fZ); }
    Quaternion SetOrientation(const Quaternion& a_orientation) override { return Gob::SetOrientation(a_orientation); }
    Vector GetPosition() const override { return Gob::GetPosition(); }
    Quaternion GetOrientation() const override { return Gob::GetOrientation(); }
    Vector WorldToScreen(const Vector& a_point, int a_bNormalised) override;
    Vector ScreenToDirection(int32_t a_nX, int32_t a_nY) override;
    int Pick(int32_t a_nX, int32_t a_nY, Vector* r_pHitPoint, CHitInfo* a_pRequest) override;
    void SetViewport(int32_t a_nX, int32_t a_nY, int32_t a_nWidth, int32_t a_nHeight) override;
    int32_t GetViewportHeight() override { return m_nViewportHeight; }
    void GetNearFar(float& r_fNear, float& r_fFar) override;
    void SetNearFar(float a_fNear, float a_fFar) override;
    void SetFieldOfView(float a_fDegrees) override { m_fFieldOfView = a_fDegrees; }
    float GetFieldOfView() override { return m_fFieldOfView; }
    float GetEntryDepth(const Vector& a_a, const Vector& a_b, Vector& r_point, int& r_nFound) override;
    void Follow(CLumObject* a_pObject) override;
    int SendToAttachBehavior(const char* a_pText) override { return Gob::SendToAttachBehavior(a_pText); }
    float GetFollowYaw() override;
    float GetFollowPitch() override;
    float GetFollowDistance() override;
    CLumBehavior* AttachTo(CLumObject* a_pObject, const char* a_pPartName, int a_nKind) override
    {
        return Gob::AttachTo(a_pObject, a_pPartName, a_nKind);
    }
    CLumBehavior* AttachToPart(CLumObject* a_pObject, Part* a_pPart, int a_nKind) override
    {
        return Gob::AttachToPart(a_pObject, a_pPart, a_nKind);
    }
    void SetAttachBehavior(CLumBehavior* a_pBehavior) override { Gob::SetAttachBehavior(a_pBehavior); }
    CLumBehavior* GetAttachBehavior(int a_nTypeCode) override { return Gob::GetAttachBehavior(a_nTypeCode); }
    int HasFrustum() override { return m_nFrustumValid; }
    Plane GetFrustumPlane(int a_nIndex) override;

    // Camera's own. Its identity conversions, the forwards to Gob and the two empty hooks that
    // the interface's slot order also names are left out: nothing calls them, and Gob's own
    // operations serve.
    // Draws the camera as an object, only while another camera renders.
    void RenderAsObject(int a_nFlags);
    // Two four-float values kept for the host; the engine does not read them.
    void SetHostValues(const float a_aFirst[4], const float a_aSecond[4]);

    // Gob: a camera is drawn as an object through RenderAsObject and answers as a camera.
    CLumCamera* AsCamera() override { return this; }
    void Render(int a_nFlags) override { RenderAsObject(a_nFlags); }
    Camera* AsCameraObject() override { return this; }

    // The pick segment of a pixel: along the direction through it from the near to the far
    // distance, or for an orthographic view straight down -Z from the pixel's place (the
    // orientation is not applied). False for an orthographic pixel outside the viewport.
    bool GetPickSegment(int32_t a_nX, int32_t a_nY, Vector& r_vStart, Vector& r_vEnd);
    // The viewport the camera draws into: its own, or the window's while its width or height is 0.
    void GetViewportInUse(int32_t r_aViewport[4]);
    float GetOrthographicHeight() const { return m_fOrthographicHeight; }
    const float* GetHostValue(int a_nIndex) const { return a_nIndex == 0 ? m_aHostValues[0] : m_aHostValues[1]; }
    // The plane through the followed object that geometry fading measures against (normal
    // horizontal, towards the object); the scene writes it every frame it can.
    const Plane& GetFadePlane() const { return m_fadePlane; }
    void SetFadePlane(const Plane& a_plane) { m_fadePlane = a_plane; }

private:
    float m_fFieldOfView = 45.0f;
    float m_fOrthographicHeight = 1.0f;
    float m_fNear = 0.1f;
    float m_fFar = 100.0f;
    int32_t m_nViewportX = 0;
    int32_t m_nViewportY = 0;
    int32_t m_nViewportWidth = 0;
    int32_t m_nViewportHeight = 0;
    int32_t m_nFrustumValid = 0;
    List<Plane> m_planes;
    float m_aHostValues[2][4] = {};
    Plane m_fadePlane{{0.0f, 0.0f, 0.0f}, 0.0f};
};

// A new camera of the name; the host deletes it.
Camera* NewCamera(const char* a_pName);

// The camera rendering now, or null outside a camera's render. Not owned.
Camera* GetCurrentCamera();
// Set by a camera for the time of its render; null when it is done.
void SetCurrentCamera(Camera* a_pCamera);

// The near plane of the last camera render, in world space.
const Plane& GetLastNearPlane();
