// lumview <model file> <picture.tga> [--size WxH] [--yaw DEGREES] [--pitch DEGREES] [--distance UNITS]
//         [--anim NAME [--time SECONDS]]
//
// Renders one model through a camera offscreen (EGL surfaceless) into an uncompressed 32-bit TGA,
// for a look at a model without the game. The model file is a text or a compiled model, read
// through the engine's model loader; the folder it lies in is the installation folder for the
// time of the run, so its textures and supermodels are found beside it. The camera looks at the
// middle of the model's box from the given heading (yaw, about the up axis) and height (pitch,
// degrees down), far enough for the whole box to show unless a distance is given. One white lamp
// above and behind the camera and a grey ambient light the model. With --anim the model shows the
// pose of that animation at the time given (0 unless given), so that two times show a motion.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "lumarin/camera.h"
#include "lumarin/engineswitches.h"
#include "lumarin/glbackends.h"
#include "lumarin/glcaps.h"
#include "lumarin/gob.h"
#include "lumarin/iodispatcher.h"
#include "lumarin/maxtree.h"
#include "lumarin/scene.h"
#include "lumarin/skinning.h"
#include "lumarin/texture.h"
#include "lumarin/vertexmemory.h"
#include "lumarin/vertexprogram.h"
#include "platform/gldispatch.h"
#include "platform/path.h"
#include "platform/window.h"
#include "tavbase/tavbase.h"

namespace lumview_cpp {

constexpr float kPi = 3.14159265358979f;
constexpr int32_t kMaxSize = 8192;
constexpr float kFieldOfView = 45.0f;

struct Options {
    std::string m_sModel;
    std::string m_sPicture;
    int32_t m_nWidth = 640;
    int32_t m_nHeight = 480;
    float m_fYaw = 30.0f;
    float m_fPitch = 25.0f;
    float m_fDistance = 0.0f;
    std::string m_sAnimation;
    float m_fTime = 0.0f;
};

int Usage(const char* a_pProblem)
{
    if (a_pProblem != nullptr) {
        std::fprintf(stderr, "lumview: %s\n", a_pProblem);
    }
    std::fprintf(stderr,
                 "usage: lumview <model file> <picture.tga> [--size WxH] [--yaw DEGREES] [--pitch DEGREES] "
                 "[--distance UNITS] [--anim NAME [--time SECONDS]]\n");
    return 2;
}

// A whole number in [1, kMaxSize]; false for anything else.
bool ReadSize(const char* a_pText, int32_t& r_nValue)
{
    char* l_pEnd = nullptr;
    errno = 0;
    const long l_nValue = std::strtol(a_pText, &l_pEnd, 10);
    if (errno != 0 || l_pEnd == a_pText || *l_pEnd != '\0' || l_nValue < 1 || l_nValue > kMaxSize) {
        return false;
    }
    r_nValue = static_cast<int32_t>(l_nValue);
    return true;
}

// A finite number in the C locale's form; false for anything else.
bool ReadNumber(const char* a_pText, float& r_fValue)
{
    char* l_pEnd = nullptr;
    errno = 0;
    const float l_fValue = std::strtof(a_pText, &l_pEnd);
    if (errno != 0 || l_pEnd == a_pText || *l_pEnd != '\0' || !std::isfinite(l_fValue)) {
        return false;
    }
    r_fValue = l_fValue;
    return true;
}

// 0 when the arguments are sound; else the usage exit code after the message.
int ParseArguments(int argc, char** argv, Options& r_options)
{
    std::vector<std::string> l_positional;
    for (int i = 1; i < argc; ++i) {
        const std::string l_sArgument = argv[i];
        if (l_sArgument == "--help" || l_sArgument == "-h") {
            return Usage(nullptr);
        }
        if (l_sArgument.rfind("--", 0) != 0) {
            l_positional.push_back(l_sArgument);
            continue;
        }
        if (i + 1 >= argc) {
            return Usage((l_sArgument + " needs a value").c_str());
        }
        const char* l_pValue = argv[++i];
        if (l_sArgument == "--size") {
            const char* l_pBy = std::strchr(l_pValue, 'x');
            const std::string l_sWidth = l_pBy != nullptr ? std::string(l_pValue, l_pBy) : std::string();
            if (l_pBy == nullptr || !ReadSize(l_sWidth.c_str(), r_options.m_nWidth) ||
                !ReadSize(l_pBy + 1, r_options.m_nHeight)) {
                return Usage(("--size wants WIDTHxHEIGHT of 1 to 8192 pixels, not \"" + std::string(l_pValue) + "\"")
                                 .c_str());
            }
        } else if (l_sArgument == "--anim") {
            r_options.m_sAnimation = l_pValue;
        } else if (l_sArgument == "--yaw" || l_sArgument == "--pitch" || l_sArgument == "--distance" ||
                   l_sArgument == "--time") {
            float l_fValue = 0.0f;
            if (!ReadNumber(l_pValue, l_fValue)) {
                return Usage((l_sArgument + " wants a number, not \"" + l_pValue + "\"").c_str());
            }
            if (l_sArgument == "--yaw") {
                r_options.m_fYaw = l_fValue;
            } else if (l_sArgument == "--time") {
                if (l_fValue < 0.0f) {
                    return Usage("--time wants seconds from 0 on");
                }
                r_options.m_fTime = l_fValue;
            } else if (l_sArgument == "--pitch") {
                if (l_fValue < -89.0f || l_fValue > 89.0f) {
                    return Usage("--pitch wants degrees from -89 to 89");
                }
                r_options.m_fPitch = l_fValue;
            } else {
                if (l_fValue <= 0.0f) {
                    return Usage("--distance wants a positive number");
                }
                r_options.m_fDistance = l_fValue;
            }
        } else {
            return Usage(("unknown option " + l_sArgument).c_str());
        }
    }
    if (l_positional.size() != 2) {
        return Usage("a model file and a picture file are needed");
    }
    r_options.m_sModel = l_positional[0];
    r_options.m_sPicture = l_positional[1];
    return 0;
}

Quaternion AxisAngle(const Vector& a_vAxis, float a_fDegrees)
{
    const float l_fHalf = a_fDegrees * kPi / 360.0f;
    const float l_fSine = std::sin(l_fHalf);
    return Quaternion{std::cos(l_fHalf), a_vAxis.x * l_fSine, a_vAxis.y * l_fSine, a_vAxis.z * l_fSine};
}

// Rows bottom first, as GL reads them back; the TGA says so (origin at the lower left).
bool WritePicture(const std::string& a_sPath, int32_t a_nWidth, int32_t a_nHeight, const std::vector<uint8_t>& a_rgba)
{
    FILE* l_pFile = std::fopen(a_sPath.c_str(), "wb");
    if (l_pFile == nullptr) {
        return false;
    }
    const uint8_t l_aHeader[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                   static_cast<uint8_t>(a_nWidth & 0xFF), static_cast<uint8_t>(a_nWidth >> 8),
                                   static_cast<uint8_t>(a_nHeight & 0xFF), static_cast<uint8_t>(a_nHeight >> 8),
                                   32, 0x08};
    std::vector<uint8_t> l_bytes(l_aHeader, l_aHeader + sizeof(l_aHeader));
    l_bytes.reserve(sizeof(l_aHeader) + a_rgba.size());
    for (size_t i = 0; i + 3 < a_rgba.size(); i += 4) {
        l_bytes.insert(l_bytes.end(), {a_rgba[i + 2], a_rgba[i + 1], a_rgba[i], a_rgba[i + 3]});
    }
    const bool l_bWritten = std::fwrite(l_bytes.data(), 1, l_bytes.size(), l_pFile) == l_bytes.size();
    return std::fclose(l_pFile) == 0 && l_bWritten;
}

// Everything the engine needs for one picture, taken down in order.
class Viewer {
public:
    explicit Viewer(const std::string& a_sFolder)
    {
        qdv::path::SetInstallFolder(a_sFolder);
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
    }
    ~Viewer()
    {
        for (Gob* l_pObject : {m_pObject.get(), m_pLamp.get()}) {
            if (l_pObject != nullptr) {
                l_pObject->SetScene(nullptr);
            }
        }
        m_pLamp.reset();
        m_pObject.reset();
        m_pCamera.reset();
        m_pScene.reset();
        MaxTree::DeleteAll();
        ReleaseEmptyTexture();
        FreeSkinning();
        if (m_pContext != nullptr) {
            DisconnectGLBackends();
            VertexMemory().SetGL(nullptr, 0, 0);
            qdv::window::DeleteContext(m_pContext);
        }
        g_pTavBase = nullptr;
    }
    Viewer(const Viewer&) = delete;
    Viewer& operator=(const Viewer&) = delete;

    // The offscreen frame of the size with a context current on it; false with the reason.
    bool OpenContext(int32_t a_nWidth, int32_t a_nHeight, std::string& r_sError)
    {
        m_pWindow = qdv::window::CreateOffscreenWindow(a_nWidth, a_nHeight);
        qdv::window::PixelFormat l_request;
        l_request.m_nColourBits = 32;
        l_request.m_nDepthBits = 24;
        l_request.m_nStencilBits = 8;
        qdv::window::PixelFormat l_format;
        if (m_pWindow == nullptr || !m_pWindow->SetPixelFormat(l_request, l_format) ||
            (m_pContext = m_pWindow->CreateContext()) == nullptr) {
            r_sError = qdv::window::LastError();
            return false;
        }
        if (!m_pWindow->MakeCurrent(m_pContext)) {
            r_sError = qdv::window::LastError();
            qdv::window::DeleteContext(m_pContext);
            m_pContext = nullptr;
            return false;
        }
        ResetGLCapabilities();
        ResetEngineSwitches();
        DetectGLExtensions();
        ConnectGLBackends();
        TrackVertexProgramMatrices();
        return true;
    }

    // The model of the file shown by one object in a scene of its own; false when it does not load.
    bool Load(FILE* a_pFile)
    {
        Model* l_pModel = LoadModelFromFile(a_pFile);
        if (l_pModel == nullptr) {
            return false;
        }
        m_pObject.reset(NewGob(l_pModel->m_aName, nullptr, nullptr));
        if (m_pObject == nullptr) {
            return false;
        }
        m_pScene = std::make_unique<Scene>();
        m_pCamera = std::make_unique<Camera>();
        m_pObject->SetScene(m_pScene.get());
        m_pCamera->SetScene(m_pScene.get());
        m_pScene->SetAmbientColor(Vector{0.35f, 0.35f, 0.35f});
        return true;
    }

    // The pose of the animation at the time, held there; false when the model has no such animation.
    bool Pose(const std::string& a_sAnimation, float a_fTime)
    {
        constexpr int kNoFadeIn = 0x2;
        if (m_pObject->PlayAnimation(a_sAnimation.c_str(), 0.0f, kNoFadeIn, a_fTime) == 0) {
            return false;
        }
        m_pObject->Update(0.0f);
        return true;
    }

    // The lamp: a model of one light node, read through the same loader from a file of its own.
    bool AddLamp(const Vector& a_vPosition, float a_fRadius)
    {
        FILE* l_pFile = std::tmpfile();
        if (l_pFile == nullptr) {
            return false;
        }
        const std::string l_sText = "newmodel lumview_lamp\nbeginmodelgeom lumview_lamp\nnode dummy lumview_lamp\n"
                                    " parent NULL\nendnode\nnode light lamp\n parent lumview_lamp\n color 1 1 1\n"
                                    " radius " + std::to_string(a_fRadius) + "\n isdynamic 1\nendnode\n"
                                    "endmodelgeom lumview_lamp\ndonemodel lumview_lamp\n";
        if (std::fwrite(l_sText.data(), 1, l_sText.size(), l_pFile) != l_sText.size() || std::fflush(l_pFile) != 0) {
            std::fclose(l_pFile);
            return false;
        }
        std::rewind(l_pFile);
        if (LoadModelFromFile(l_pFile) == nullptr) {
            return false;
        }
        m_pLamp.reset(NewGob("lumview_lamp", nullptr, nullptr));
        if (m_pLamp == nullptr) {
            return false;
        }
        m_pLamp->SetPosition(a_vPosition.x, a_vPosition.y, a_vPosition.z);
        m_pLamp->SetScene(m_pScene.get());
        return true;
    }

    // One frame through a camera aimed at the middle of the model's box; the pixels, rows bottom
    // first.
    std::vector<uint8_t> Render(const Options& a_options)
    {
        Vector l_vMin{0.0f, 0.0f, 0.0f};
        Vector l_vMax{0.0f, 0.0f, 0.0f};
        m_pObject->UpdateAndGetBounds(l_vMin, l_vMax);
        // A compiled model brings its box along; one that is empty or not finite tells nothing about
        // where the model lies.
        const Vector l_vSize = l_vMax - l_vMin;
        const bool l_bFinite = std::isfinite(l_vMin.x) && std::isfinite(l_vMin.y) && std::isfinite(l_vMin.z) &&
                               std::isfinite(l_vMax.x) && std::isfinite(l_vMax.y) && std::isfinite(l_vMax.z);
        if (!l_bFinite || std::fmax(l_vSize.x, std::fmax(l_vSize.y, l_vSize.z)) < 1e-3f ||
            std::fmax(std::fabs(l_vMin.x), std::fmax(std::fabs(l_vMax.x), std::fabs(l_vMin.y))) > 1e6f) {
            std::fprintf(stderr, "lumview: the model's box is empty; looking at the two units around its origin\n");
            l_vMin = Vector{-1.0f, -1.0f, -1.0f};
            l_vMax = Vector{1.0f, 1.0f, 1.0f};
        }
        const Vector l_vCentre = (l_vMin + l_vMax) * 0.5f;
        const Vector l_vHalf = (l_vMax - l_vMin) * 0.5f;
        const float l_fRadius =
            std::fmax(0.05f, std::sqrt(l_vHalf.x * l_vHalf.x + l_vHalf.y * l_vHalf.y + l_vHalf.z * l_vHalf.z));
        const float l_fFit = l_fRadius / std::sin(kFieldOfView * 0.5f * kPi / 180.0f) * 1.05f;
        const float l_fDistance = a_options.m_fDistance > 0.0f ? a_options.m_fDistance : l_fFit;
        // Looking along +y when level, turned about z by the yaw and tipped down by the pitch.
        const Quaternion l_view = AxisAngle(Vector{0.0f, 0.0f, 1.0f}, a_options.m_fYaw) *
                                  AxisAngle(Vector{1.0f, 0.0f, 0.0f}, 90.0f - a_options.m_fPitch);
        const Vector l_vForward = RotateVectorByQuaternion(l_view, Vector{0.0f, 0.0f, -1.0f});
        const Vector l_vEye = l_vCentre - l_vForward * l_fDistance;
        m_pCamera->SetFieldOfView(kFieldOfView);
        m_pCamera->SetNearFar(std::fmax(0.01f, (l_fDistance - l_fRadius) * 0.5f), l_fDistance + 2.0f * l_fRadius);
        m_pCamera->SetPosition(l_vEye.x, l_vEye.y, l_vEye.z);
        m_pCamera->SetOrientation(l_view);
        const Vector l_vLamp = l_vEye + RotateVectorByQuaternion(l_view, Vector{-0.5f, 1.0f, 0.5f}) * l_fDistance;
        if (!AddLamp(l_vLamp, 10.0f * (l_fDistance + l_fRadius))) {
            std::fprintf(stderr, "lumview: the lamp did not load; the picture shows the ambient light alone\n");
        }

        qdv::gl::Dispatch& r_gl = qdv::gl::GL();
        r_gl.glViewport(0, 0, a_options.m_nWidth, a_options.m_nHeight);
        r_gl.glClearColor(0.25f, 0.25f, 0.3f, 1.0f);
        r_gl.glEnable(GL_DEPTH_TEST);
        r_gl.glEnable(GL_CULL_FACE);
        r_gl.glEnable(GL_TEXTURE_2D);
        // The current colour is the meshes' emission while the scene draws (colour material).
        r_gl.glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
        LoadPendingTextures();
        r_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_pCamera->Render();
        r_gl.glFinish();
        std::vector<uint8_t> l_pixels(static_cast<size_t>(a_options.m_nWidth) *
                                      static_cast<size_t>(a_options.m_nHeight) * 4);
        r_gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
        r_gl.glReadPixels(0, 0, a_options.m_nWidth, a_options.m_nHeight, GL_RGBA, GL_UNSIGNED_BYTE, l_pixels.data());
        return l_pixels;
    }

private:
    CTavBase m_base;
    std::unique_ptr<qdv::window::GLWindow> m_pWindow;
    qdv::window::GLContext* m_pContext = nullptr;
    std::unique_ptr<Scene> m_pScene;
    std::unique_ptr<Camera> m_pCamera;
    std::unique_ptr<Gob> m_pObject;
    std::unique_ptr<Gob> m_pLamp;
};

}  // namespace lumview_cpp

int main(int argc, char** argv)
{
    using namespace lumview_cpp;
    Options l_options;
    if (const int l_nUsage = ParseArguments(argc, argv, l_options); l_nUsage != 0) {
        return l_nUsage;
    }
    std::error_code l_error;
    if (!std::filesystem::is_regular_file(l_options.m_sModel, l_error)) {
        std::fprintf(stderr, "lumview: no model file %s\n", l_options.m_sModel.c_str());
        return 1;
    }
    FILE* l_pFile = std::fopen(l_options.m_sModel.c_str(), "rb");
    if (l_pFile == nullptr) {
        std::fprintf(stderr, "lumview: cannot open %s: %s\n", l_options.m_sModel.c_str(), std::strerror(errno));
        return 1;
    }
    const std::filesystem::path l_folder = std::filesystem::absolute(l_options.m_sModel, l_error).parent_path();
    Viewer l_viewer(l_folder.string());
    std::string l_sError;
    if (!l_viewer.OpenContext(l_options.m_nWidth, l_options.m_nHeight, l_sError)) {
        std::fclose(l_pFile);
        std::fprintf(stderr, "lumview: no offscreen GL context: %s\n", l_sError.c_str());
        return 1;
    }
    // The loader closes the file in every case.
    if (!l_viewer.Load(l_pFile)) {
        std::fprintf(stderr, "lumview: %s does not load as a model (neither a model text nor a compiled model)\n",
                     l_options.m_sModel.c_str());
        return 1;
    }
    if (!l_options.m_sAnimation.empty() && !l_viewer.Pose(l_options.m_sAnimation, l_options.m_fTime)) {
        std::fprintf(stderr, "lumview: %s has no animation %s\n", l_options.m_sModel.c_str(),
                     l_options.m_sAnimation.c_str());
        return 1;
    }
    const std::vector<uint8_t> l_pixels = l_viewer.Render(l_options);
    if (!WritePicture(l_options.m_sPicture, l_options.m_nWidth, l_options.m_nHeight, l_pixels)) {
        std::fprintf(stderr, "lumview: cannot write %s\n", l_options.m_sPicture.c_str());
        return 1;
    }
    std::printf("lumview: %s -> %s (%dx%d)\n", l_options.m_sModel.c_str(), l_options.m_sPicture.c_str(),
                l_options.m_nWidth, l_options.m_nHeight);
    return 0;
}
