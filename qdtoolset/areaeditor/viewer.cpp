/*
 * Sets up and tears down the base viewer window: it opens a document by path or prompt, asks
 * before closing changed work, prepares the camera and OpenGL state, and translates Qt keys to
 * numbers. OpenDocument stores FileName, hands the loading to LoadFile and builds the title from
 * BaseCaption, which the constructor captured. FormCloseQuery reads the same FileName, and
 * closeEvent turns its answer into accept or ignore. Viewers share one console function through a
 * holder count, so each hold needs one release.
 */
#include "qdtoolset/viewer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "lumarin/camera.h"
#include "lumarin/consolefunc.h"
#include "lumarin/engineswitches.h"
#include "lumarin/glcaps.h"
#include "lumarin/lightmanager.h"
#include "lumarin/scene.h"
#include "lumarin/shadow.h"
#include "lumarin/vertexmemory.h"
#include "lumarin/vertexprogram.h"
#include "platform/gldispatch.h"
#include "platform/path.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/toolsetshared.h"

namespace viewer_cpp {

constexpr int32_t kStrRefCloseQuestion = 67301;
constexpr int32_t kStrRefCloseCaption = 63391;

// The file name of a path in either separator form, without its folder.
std::string FileNamePart(const std::string& a_sPath)
{
    const size_t l_nSlash = a_sPath.find_last_of("\\/");
    return l_nSlash == std::string::npos ? a_sPath : a_sPath.substr(l_nSlash + 1);
}

// Looks at the first character alone: "1" and "10" both switch the light on, while null, an empty
// string or "0" switch it off.
void SetGLLight0(char* a_pArgument)
{
    if (a_pArgument != nullptr && a_pArgument[0] == '1') {
        EnableLight0();
    } else {
        DisableLight0();
    }
}

int g_nHolders = 0;
std::unique_ptr<ConsoleFunc> g_pSetGLLight0;
// Process-wide, so that EngineDetectExtensions runs on the first SetUpCamera call and not again
// for later viewers.
bool g_bExtensionsDetected = false;

}  // namespace viewer_cpp

void HoldViewerConsoleFunctions()
{
    // The first holder creates the function and later ones only raise the count: two viewers give
    // a count of 2, and the object goes when the second is released.
    if (viewer_cpp::g_nHolders++ == 0) {
        viewer_cpp::g_pSetGLLight0 = std::make_unique<ConsoleFunc>("SetGLLight0", &viewer_cpp::SetGLLight0);
    }
}

void ReleaseViewerConsoleFunctions()
{
    // Testing the count before lowering it keeps a surplus release from driving it below zero,
    // after which the next hold would not create the function.
    if (viewer_cpp::g_nHolders > 0 && --viewer_cpp::g_nHolders == 0) {
        viewer_cpp::g_pSetGLLight0.reset();
    }
}

TfrmViewer::TfrmViewer(QWidget* a_pOwner) : QWidget(a_pOwner)
{
    setWindowTitle(QStringLiteral("frmViewer"));
    resize(800, 600);
    // Kept apart from the live title because OpenDocument rebuilds the title from it; appending to
    // the current title would pile up file names.
    BaseCaption = QStringToTav(windowTitle());
    HoldViewerConsoleFunctions();
}

TfrmViewer::~TfrmViewer()
{
    ReleaseViewerConsoleFunctions();
}

void TfrmViewer::ViewKeyDown(QObject*, int, Qt::KeyboardModifiers) {}
void TfrmViewer::ViewKeyUp(QObject*, int, Qt::KeyboardModifiers) {}
void TfrmViewer::ViewWheelDown(QObject*, Qt::KeyboardModifiers, bool&, QPoint) {}
void TfrmViewer::ViewWheelUp(QObject*, Qt::KeyboardModifiers, bool&, QPoint) {}

int TfrmViewer::OpenDocument(const CTavString& a_sPath)
{
    // Cleared first, so a cancelled prompt leaves no name behind and ends in the return of 0
    // below.
    FileName = CTavString();
    if (a_sPath.GetLength() == 0) {
        const QString l_sFolder = QDir::currentPath();
        const qdv::forms::FileAnswer l_answer = qdv::forms::CPrompter::Current().OpenFiles(this, dlgOpen);
        if (!l_answer.paths.isEmpty()) {
            FileName = QStringToTav(l_answer.paths.front());
        }
        // Puts back the process's working folder in case the file prompt changed it.
        QDir::setCurrent(l_sFolder);
    } else {
        FileName = a_sPath;
    }
    if (FileName.GetLength() == 0) {
        return 0;
    }
    // Override cursors need a GUI application; under a plain QCoreApplication the cast gives null
    // and both cursor calls are skipped.
    const bool l_bCursor = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    if (l_bCursor) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    std::error_code l_error;
    // The error_code overload reports a bad path as false instead of throwing, which would skip
    // restoring the cursor.
    const bool l_bExists = std::filesystem::is_regular_file(qdv::path::ToNative(FileName.CStr()), l_error);
    int l_nResult = 0;
    if (l_bExists) {
        l_nResult = LoadFile();
    }
    if (l_bCursor) {
        QApplication::restoreOverrideCursor();
    }
    if (!l_bExists) {
        return 0;
    }
    std::string l_sName = viewer_cpp::FileNamePart(FileName.CStr());
    // Cuts at the last dot only: "maps/old.town.are" shows as "old.town".
    const size_t l_nDot = l_sName.find_last_of('.');
    if (l_nDot != std::string::npos) {
        l_sName.resize(l_nDot);
    }
    setWindowTitle(TavToQString(BaseCaption) + QStringLiteral(" - ") + QString::fromStdString(l_sName));
    return l_nResult;
}

void TfrmViewer::FormCloseQuery(QObject*, bool& r_bCanClose)
{
    r_bCanClose = true;
    // Only a result of exactly 1 counts as modified; otherwise the window closes without a
    // question.
    if (IsModified() != 1) {
        return;
    }
    const CTavString l_sFile(viewer_cpp::FileNamePart(FileName.CStr()).c_str());
    const qdv::forms::Answer l_answer = MessageBoxHidingPreview(
        this, TavToQString(FormatTlkString(viewer_cpp::kStrRefCloseQuestion, l_sFile)),
        TavToQString(GetTlkString(viewer_cpp::kStrRefCloseCaption)), qdv::forms::Icon::kWarning,
        qdv::forms::Buttons::kYesNo);
    if (l_answer == qdv::forms::Answer::kNo) {
        r_bCanClose = false;
    }
}

void TfrmViewer::closeEvent(QCloseEvent* a_pEvent)
{
    bool l_bCanClose = true;
    FormCloseQuery(this, l_bCanClose);
    l_bCanClose ? a_pEvent->accept() : a_pEvent->ignore();
}

// Expects a current OpenGL context, since it changes GL state directly. A null camera skips only
// the placement. The returned text is the console's reply to the shadow distance command, empty if
// there was none.
std::string SetUpCamera(CLumCamera* a_pCamera, Scene* a_pScene, float a_fDistance, bool a_bLight0,
                        const TQDTOptions* a_pPreferences)
{
    if (a_pCamera != nullptr) {
        a_pCamera->SetScene(a_pScene);
        // A turn of about 60 degrees about x: the camera looks down at the origin from the south.
        const float l_fHalf = 0.5235833525657654f;
        a_pCamera->SetOrientation(Quaternion{std::cos(l_fHalf), std::sin(l_fHalf), 0.0f, 0.0f});
        const Quaternion q = a_pCamera->GetOrientation();
        // The third column of the rotation matrix, the camera's backward axis. With w = 0.866 and
        // x = 0.5 it is about (0, -0.866, 0.5), so a distance of 10 puts the camera near (0,
        // -8.66, 5).
        const Vector l_vBack{2.0f * (q.x * q.z + q.w * q.y), 2.0f * (q.y * q.z - q.w * q.x),
                             1.0f - 2.0f * (q.x * q.x + q.y * q.y)};
        a_pCamera->SetPosition(a_fDistance * l_vBack.x, a_fDistance * l_vBack.y, a_fDistance * l_vBack.z);
    }
    SetHeadlightProperties(0.75f, 0.75f, 0.75f, 0.75f, 0.75f, 0.75f);
    a_bLight0 ? EnableLight0() : DisableLight0();
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    l_gl.glEnable(GL_LIGHTING);
    l_gl.glEnable(GL_TEXTURE_2D);
    l_gl.glEnable(GL_CULL_FACE);
    l_gl.glEnable(GL_DEPTH_TEST);
    l_gl.glEnable(GL_ALPHA_TEST);
    // Sets the blend factors only; blending itself is not enabled here.
    l_gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The engine draws by its capability word: only the beam parts have a switch to clear.
    SetBeamsSwitch(0);
    SetVertexMemorySize(1048576);
    if (!viewer_cpp::g_bExtensionsDetected) {
        viewer_cpp::g_bExtensionsDetected = true;
        EngineDetectExtensions();
    }
    if (HasNVVertexProgram() != 0) {
        TrackVertexProgramMatrices();
    }
    if (a_pPreferences != nullptr && a_pPreferences->DisplayShadows != 0) {
        ShadowsOn();
    } else {
        ShadowsOff();
    }
    char l_aLine[32];
    std::snprintf(l_aLine, sizeof(l_aLine), "maxshadowdist %d", 400);
    const char* l_pReply = RunConsoleCommand(l_aLine);
    // Copies the reply, so the caller does not depend on the console's buffer.
    return l_pReply != nullptr ? std::string(l_pReply) : std::string();
}

// Digits count only from the number pad: pad 7 gives 96 + 7 = 103, while 7 on the main row falls
// through to 0. Letters give their capital's code, C being 67. Keys without a mapping give 0.
int VirtualKeyOf(int a_nQtKey, Qt::KeyboardModifiers a_modifiers)
{
    const bool l_bPad = (a_modifiers & Qt::KeypadModifier) != 0;
    if (l_bPad && a_nQtKey >= Qt::Key_0 && a_nQtKey <= Qt::Key_9) {
        return 96 + (a_nQtKey - Qt::Key_0);
    }
    if (l_bPad && a_nQtKey == Qt::Key_Plus) {
        return 107;
    }
    if (l_bPad && a_nQtKey == Qt::Key_Minus) {
        return 109;
    }
    if (a_nQtKey >= Qt::Key_A && a_nQtKey <= Qt::Key_Z) {
        return 65 + (a_nQtKey - Qt::Key_A);
    }
    switch (a_nQtKey) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Delete:
        return 46;
    default:
        return 0;
    }
}
