// The player's hands on the game client: a command file of the client's own driver, whose lines
// are pointer clicks and key presses where the client draws what they are meant for, and the
// window pixel a ground point of the yard shows at through the fixed camera.
#pragma once

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "lumarin/camera.h"
#include "math3d/quaternion.h"

namespace qdv::test::suitebyhand {

inline constexpr int32_t kWindowWidth = 800;
inline constexpr int32_t kWindowHeight = 600;
// The yard seen from above: x y z, yaw, pitch, field of view.
inline constexpr std::array<float, 6> kYardEye = {15.0f, 6.6f, 45.0f, 0.0f, 0.0f, 60.0f};

inline std::string CameraLine(const std::array<float, 6>& a_eye)
{
    std::string l_sLine = "camera";
    for (const float l_fValue : a_eye) {
        l_sLine += " " + std::to_string(l_fValue);
    }
    return l_sLine;
}

// "x y" of the window pixel (y from the top) a ground point shows at.
inline std::string GroundPixel(const std::array<float, 6>& a_eye, float a_fX, float a_fY)
{
    Camera l_camera{"suitebyhandeye"};
    l_camera.SetPosition(a_eye[0], a_eye[1], a_eye[2]);
    l_camera.SetOrientation(EulerToQuaternion(a_eye[3], a_eye[4], 0.0f));
    l_camera.SetFieldOfView(a_eye[5]);
    l_camera.SetViewport(0, 0, kWindowWidth, kWindowHeight);
    l_camera.SetNearFar(0.1f, 100.0f);
    const Vector l_vScreen = l_camera.WorldToScreen(Vector{a_fX, a_fY, 0.0f}, 0);
    return std::to_string(std::lround(l_vScreen.x)) + " " +
           std::to_string(kWindowHeight - 1 - std::lround(l_vScreen.y));
}

// In the yard: the camera above it, a click on the ground at (5, 12), the walk there, and the end.
inline std::vector<std::string> WalkInTheYard()
{
    return {"wait-area", CameraLine(kYardEye), "wait 300", "state", "click " + GroundPixel(kYardEye, 5.0f, 12.0f),
            "wait-at 5 12 1", "state", "quit"};
}

inline std::string CommandFile(const std::vector<std::string>& a_lines)
{
    std::string l_sText;
    for (const std::string& r_sLine : a_lines) {
        l_sText += r_sLine + "\n";
    }
    return l_sText;
}

}  // namespace qdv::test::suitebyhand
