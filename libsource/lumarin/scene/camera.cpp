#include "lumarin/camera.h"

namespace camera_cpp {

Camera* s_pCurrentCamera = nullptr;

}  // namespace camera_cpp

Camera::~Camera()
{
    // A camera that dies inside its own render must not stay behind as the eye of the code after it.
    if (camera_cpp::s_pCurrentCamera == this) {
        camera_cpp::s_pCurrentCamera = nullptr;
    }
}

Camera* GetCurrentCamera() { return camera_cpp::s_pCurrentCamera; }

void SetCurrentCamera(Camera* a_pCamera) { camera_cpp::s_pCurrentCamera = a_pCamera; }
