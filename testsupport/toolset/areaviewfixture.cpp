/*
 * Runs the editor's main window on a private copy of the demo installation and reads colours back
 * from its area view. The copy is shared by the whole program through s_pRoot and must exist
 * before the first SetUp. Each test then gets its own frame; OpenArea sets m_pView, on which the
 * camera, paint and colour helpers work. Without a view these helpers do nothing or answer false
 * or an invalid colour, so a test sees a failed opening as a mismatch and not as a crash.
 */
#include "testsupport/areaviewfixture.h"

#include <QApplication>
#include <QImage>
#include <QLayout>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "qdtoolset/appwindows.h"
#include <unistd.h>
#include "qdtoolset/welcome.h"
#include "lumarin/camera.h"
#include "sound/tavsound.h"
#include "math3d/quaternion.h"
#include "testsupport/tlkwriter.h"
#include "testsupport/toolsetfixture.h"

namespace qdv::test {

namespace fs = std::filesystem;

std::string* AreaViewFixture::s_pRoot = nullptr;

std::string BuildReferenceTalkTable()
{
    const std::map<uint32_t, std::string> l_formats = {
        {8129, "#8129 %s"},   {67301, "#67301 %s"}, {67368, "#67368 %s"}, {67375, "#67375 %d"},
        {67376, "#67376 %d"}, {67347, "#67347 %d"}, {67378, "#67378 %d"}, {67383, "#67383 %s"}, {67331, "#67331 %d %d %d %d %s"}};
    return BuildNumberedTalkTable(90000, l_formats);
}

void AreaViewFixture::CopyDemoInstallation(const std::string& a_sSource)
{
    // The first copy stays in use: a further call returns at once, even with another source.
    if (s_pRoot != nullptr) {
        return;
    }
    // The process id keeps test programs that run at the same time apart; a folder left behind
    // under the same id is cleared first.
    const fs::path l_root = fs::temp_directory_path() / ("qdv_areaview_" + std::to_string(::getpid()));
    fs::remove_all(l_root);
    fs::create_directories(l_root);
    fs::copy(a_sSource, l_root, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // Written after the copy, so that it replaces a talk table that came with the installation.
    std::ofstream(l_root / "dialog.tlk", std::ios::binary) << BuildReferenceTalkTable();
    if (!fs::exists(l_root / "qdv.ini")) {
        std::ofstream(l_root / "qdv.ini") << "[Alias]\nHD0=.\\\nOVERRIDE=.\\override\nMODULES=.\\modules\n";
    }
    // Set last: if a file operation above throws, the pointer stays null and SetUp reports the
    // lack of a copy.
    s_pRoot = new std::string(l_root.string());
}

void AreaViewFixture::RemoveDemoInstallation()
{
    if (s_pRoot == nullptr) {
        return;
    }
    std::error_code l_error;
    // With the error code a file that cannot be deleted does not throw, and the pointer is still
    // reset, which lets a later copy start anew.
    fs::remove_all(*s_pRoot, l_error);
    delete s_pRoot;
    s_pRoot = nullptr;
}

std::string AreaViewFixture::InstallPath(const std::string& a_sRelative)
{
    return s_pRoot == nullptr ? std::string() : (fs::path(*s_pRoot) / a_sRelative).string();
}

void AreaViewFixture::SetUp()
{
    ASSERT_NE(s_pRoot, nullptr) << "the suite copies the demo installation first";
    EnsureToolsetApplication();
    // TearDown returns to this folder, so that a change of the working folder does not carry over
    // into the next test.
    m_sCwd = fs::current_path().string();
    // The editor's own preferences start from their defaults in every test.
    std::error_code l_error;
    fs::remove(fs::path(*s_pRoot) / "qdforge.ini", l_error);
    TFrameStartup l_startup;
    l_startup.sProgramFolder = CTavString(s_pRoot->c_str());
    l_startup.registryKeyExists = [] { return true; };
    // The factory answers a null pointer, so no sound object comes from it.
    l_startup.createSound = [](int32_t, int32_t, const CTavString&) { return std::unique_ptr<CTavSound>(); };
    m_pFrame = std::make_unique<TfrmFrame>();
    // Answers 0 in place of running the welcome dialog, which would wait for a user.
    m_pFrame->WelcomeRunner = [](TdlgWelcome&) { return 0; };
    ASSERT_TRUE(m_pFrame->StartUp(l_startup));
    CreateApplicationWindows(m_pFrame.get());
    m_pFrame->resize(1200, 900);
    m_pFrame->show();
    // Delivers the pending show and resize events before the test body begins.
    QApplication::processEvents();
}

void AreaViewFixture::TearDown()
{
    if (m_pFrame != nullptr) {
        // The view is closed and the windows are freed while the frame still exists; the frame
        // itself goes last. m_pView does not own its view and is cleared afterwards so that it
        // does not dangle.
        m_pFrame->CloseAreaView();
        // Nothing is asked at the end of a test.
        m_pFrame->SetModified(false);
        FreeApplicationWindows();
        m_pFrame->ShutDown();
        m_pFrame.reset();
    }
    m_pView = nullptr;
    fs::current_path(m_sCwd);
}

bool AreaViewFixture::OpenDemoModule()
{
    m_pFrame->OpenModule(CTavString(InstallPath("modules/demo.mod").c_str()));
    return m_pFrame->Module != nullptr;
}

TfrmViewerArea* AreaViewFixture::OpenArea(const char* a_pArea, int a_nWidth, int a_nHeight)
{
    // Cleared first, so that a failed opening does not leave the previous area's view in place.
    m_pView = nullptr;
    if (!m_pFrame->OpenArea(CResRef(a_pArea))) {
        return nullptr;
    }
    m_pView = m_pFrame->AreaView;
    // The pane's layout would give the view the pane's size: the panel gets the size asked for.
    QWidget* l_pPane = m_pView->parentWidget();
    if (l_pPane != nullptr && l_pPane->layout() != nullptr) {
        l_pPane->layout()->removeWidget(m_pView);
    }
    // The console and the camera controls take their height from the view, so it is added to the
    // height asked for. With 480 asked for and visible panes of 100 and 40 the view becomes 620
    // high; a hidden pane counts 0.
    const int l_nPanes = (m_pView->ConsolePanel->isVisibleTo(m_pView) ? m_pView->ConsolePanel->height() : 0) +
                         (m_pView->pCameraControls->isVisibleTo(m_pView) ? m_pView->pCameraControls->height() : 0);
    m_pView->resize(a_nWidth, a_nHeight + l_nPanes);
    QApplication::processEvents();
    return m_pView;
}

void AreaViewFixture::LookDown(float a_fX, float a_fY, float a_fHeight)
{
    if (m_pView == nullptr || m_pView->ViewCamera == nullptr) {
        return;
    }
    // With the identity orientation the camera faces down, so the target is the point at height 0
    // with the same x and y.
    m_pView->ViewCamera->SetOrientation(Quaternion{1.0f, 0.0f, 0.0f, 0.0f});
    m_pView->ViewCamera->SetPosition(a_fX, a_fY, a_fHeight);
    m_pView->CameraTarget = Vector{a_fX, a_fY, 0.0f};
}

void AreaViewFixture::Paint()
{
    if (m_pView != nullptr) {
        m_pView->FormPaint();
    }
}

bool AreaViewFixture::Project(const Vector& a_vPoint, int& r_nX, int& r_nY)
{
    // Without a view the two outputs keep their values, so read them only after true.
    return m_pView != nullptr && m_pView->ProjectToPanel(a_vPoint, r_nX, r_nY);
}

QColor AreaViewFixture::Window(int a_nX, int a_nY, int a_nSize) const
{
    if (m_pView == nullptr) {
        return QColor();
    }
    const QImage& r_image = m_pView->PanelImage();
    const int l_nHalf = a_nSize / 2;
    // The whole window has to lie inside the image, since a part of it would shift the mean. For
    // size 5 the half is 2, so in an image 640 wide the centre's x may run from 2 to 637.
    if (r_image.isNull() || a_nX - l_nHalf < 0 || a_nY - l_nHalf < 0 || a_nX + l_nHalf >= r_image.width() ||
        a_nY + l_nHalf >= r_image.height()) {
        return QColor();
    }
    long l_aSum[3] = {0, 0, 0};
    for (int y = a_nY - l_nHalf; y <= a_nY + l_nHalf; ++y) {
        for (int x = a_nX - l_nHalf; x <= a_nX + l_nHalf; ++x) {
            const QRgb l_pixel = r_image.pixel(x, y);
            l_aSum[0] += qRed(l_pixel);
            l_aSum[1] += qGreen(l_pixel);
            l_aSum[2] += qBlue(l_pixel);
        }
    }
    // The integer division drops the fraction: a sum of 3199 over 25 pixels gives 127.
    const long l_nCount = static_cast<long>(a_nSize) * a_nSize;
    return QColor(static_cast<int>(l_aSum[0] / l_nCount), static_cast<int>(l_aSum[1] / l_nCount),
                  static_cast<int>(l_aSum[2] / l_nCount));
}

QColor AreaViewFixture::WindowAt(const Vector& a_vPoint, int a_nSize)
{
    int l_nX = 0;
    int l_nY = 0;
    return Project(a_vPoint, l_nX, l_nY) ? Window(l_nX, l_nY, a_nSize) : QColor();
}

// Unlike Window, this accepts a window that crosses the image's border: pixels outside are skipped
// one by one, and the first match ends the search.
bool AreaViewFixture::WindowHolds(const Vector& a_vPoint, int a_nRed, int a_nGreen, int a_nBlue, int a_nTolerance,
                                  int a_nSize)
{
    int l_nX = 0;
    int l_nY = 0;
    if (m_pView == nullptr || !Project(a_vPoint, l_nX, l_nY)) {
        return false;
    }
    const QImage& r_image = m_pView->PanelImage();
    const int l_nHalf = a_nSize / 2;
    for (int y = l_nY - l_nHalf; y <= l_nY + l_nHalf; ++y) {
        for (int x = l_nX - l_nHalf; x <= l_nX + l_nHalf; ++x) {
            if (x >= 0 && y >= 0 && x < r_image.width() && y < r_image.height() &&
                ColourNear(QColor(r_image.pixel(x, y)), a_nRed, a_nGreen, a_nBlue, a_nTolerance)) {
                return true;
            }
        }
    }
    return false;
}

bool ColourNear(const QColor& a_colour, int a_nRed, int a_nGreen, int a_nBlue, int a_nTolerance)
{
    // An invalid QColor reads as 0, 0, 0 and would pass for black without the validity test. The
    // tolerance is inclusive: with 10, a channel of 138 matches 128 and 139 does not.
    return a_colour.isValid() && std::abs(a_colour.red() - a_nRed) <= a_nTolerance &&
           std::abs(a_colour.green() - a_nGreen) <= a_nTolerance && std::abs(a_colour.blue() - a_nBlue) <= a_nTolerance;
}

}  // namespace qdv::test
