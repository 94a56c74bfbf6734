// Camera: a scene object that renders its scene. It looks along its local -Z axis with +Y up; its
// orientation turns local into world directions, so the model-view matrix of its render is the
// rotation by the inverse orientation after the translation by minus its position.
//
// While a camera renders, it is the current camera: the code that runs inside its render (lights,
// vertex programs, particles) reads the eye's position and orientation from it. So far the camera
// is its object (a Gob without a model: name, placement, scene, behaviour) and that process-wide
// pointer; projection, view volume and picking come with the rest of the camera.
#pragma once

#include "lumarin/gob.h"

class Camera : public Gob {
public:
    // The object part is built as for any object of that name, without a model.
    explicit Camera(const char* a_pName = nullptr) : Gob(a_pName) {}
    ~Camera() override;

    Camera* AsCameraObject() override { return this; }
};

// The camera rendering now, or null outside a camera's render. Not owned.
Camera* GetCurrentCamera();
// Set by a camera for the time of its render; null when it is done.
void SetCurrentCamera(Camera* a_pCamera);
