// The module editor's main window on a copy of the demo installation, offscreen, with an area
// open in its area view.
//
// The copy (CopyDemoInstallation, once per test program) comes from the installation that the
// ctest fixture "demo_install" builds; each test then starts the main window on it with a talk
// table whose texts are their own references ("#67301") followed by their format arguments, so
// tests compare references and arguments, never texts. OpenDemoModule opens modules/demo.mod
// through TfrmFrame::OpenModule, OpenArea an area of it into a panel of the size given. Window
// reads the mean colour of a pixel window of the panel's last frame, WindowAt that of a world
// point's projection.
#pragma once

#include <gtest/gtest.h>

#include <QColor>

#include <memory>
#include <string>

#include "math3d/vector.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/viewerarea.h"

namespace qdv::test {

// A talk table of every reference below 90000 reading "#<ref>", the references the area view
// formats followed by their arguments ("#67301 %s").
std::string BuildReferenceTalkTable();

class AreaViewFixture : public ::testing::Test {
public:
    // The program's copy of the installation at a_sSource; removed by RemoveDemoInstallation.
    static void CopyDemoInstallation(const std::string& a_sSource);
    static void RemoveDemoInstallation();
    static std::string InstallPath(const std::string& a_sRelative);

protected:
    void SetUp() override;
    void TearDown() override;

    // The demo module's archive opened in the main window.
    bool OpenDemoModule();
    // The area opened into a view whose panel is a_nWidth x a_nHeight; null when it did not open.
    TfrmViewerArea* OpenArea(const char* a_pArea, int a_nWidth = 640, int a_nHeight = 480);
    // The camera straight down at (x, y) from the height.
    void LookDown(float a_fX, float a_fY, float a_fHeight);
    // One frame drawn into the panel's image.
    void Paint();
    bool Project(const Vector& a_vPoint, int& r_nX, int& r_nY);
    // The mean colour of the a_nSize x a_nSize window centred on the pixel (invalid outside).
    QColor Window(int a_nX, int a_nY, int a_nSize = 5) const;
    QColor WindowAt(const Vector& a_vPoint, int a_nSize = 5);
    // Whether any pixel of the window at the point's projection is within the tolerance of the
    // colour (for lines, which cover a part of a window only).
    bool WindowHolds(const Vector& a_vPoint, int a_nRed, int a_nGreen, int a_nBlue, int a_nTolerance, int a_nSize = 5);

    std::unique_ptr<TfrmFrame> m_pFrame;
    TfrmViewerArea* m_pView = nullptr;
    std::string m_sCwd;

private:
    static std::string* s_pRoot;
};

// Per-channel distance of two colours within the tolerance.
bool ColourNear(const QColor& a_colour, int a_nRed, int a_nGreen, int a_nBlue, int a_nTolerance);

}  // namespace qdv::test
