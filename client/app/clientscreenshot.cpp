// Screenshots and save-game pictures of the game client. The TGA written:
//
//   header (18): id length 0 | colour map type 0 | image type 2 | colour map (5) 0 |
//                x origin (2) 0 | y origin (2) 0 | width (2) | height (2) | bits per pixel | descriptor 0
//   pixels:      rows bottom first, blue-green-red(-alpha) per pixel; no footer
#include "clientapp/clientscreenshot.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

#include "lumarin/camera.h"
#include "lumarin/enginehooks.h"
#include "lumarin/gob.h"
#include "lumarin/imageops.h"
#include "lumarin/lightmanager.h"
#include "platform/gldispatch.h"
#include "platform/path.h"
#include "platform/safewrite.h"
#include "platform/window.h"
#include "tavbase/tavstring.h"

namespace {

// Each counter holds the last number given out, so the first unnamed picture of a run is number 1.
// They live only in memory; SaveScreenshot and SaveScreenshotThumbnail each pass their own to
// ScreenshotFileName, so one kind does not advance the other.
int32_t s_nScreenshotCounter = 0;
int32_t s_nThumbnailCounter = 0;
constexpr uint8_t kThumbnailGrey = 127;

// Ignores case, so "Shot.TGA" passes. The length test must come first: size() is unsigned, and
// subtracting 4 from a shorter length would wrap round.
bool EndsWithTga(const std::string& a_sName)
{
    if (a_sName.size() < 4) {
        return false;
    }
    std::string l_sEnd = a_sName.substr(a_sName.size() - 4);
    // Taking each character as unsigned char keeps std::tolower defined for bytes above 127, which
    // may be negative as plain char.
    std::transform(l_sEnd.begin(), l_sEnd.end(), l_sEnd.begin(),
                   [](unsigned char a_c) { return static_cast<char>(std::tolower(a_c)); });
    return l_sEnd == ".tga";
}

// The viewport's width and height; false without a GL context to ask.
bool QueryViewport(int32_t& r_nWidth, int32_t& r_nHeight)
{
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    // glReadPixels is tested here on behalf of ReadFrame, which calls it without a test of its
    // own. ReadFrame may therefore run only after this function has returned true.
    if (qdv::window::GetCurrentContext() == nullptr || r_gl.glGetIntegerv == nullptr || r_gl.glReadPixels == nullptr) {
        return false;
    }
    GLint l_aViewport[4] = {0, 0, 0, 0};
    r_gl.glGetIntegerv(GL_VIEWPORT, l_aViewport);
    r_nWidth = l_aViewport[2];
    r_nHeight = l_aViewport[3];
    // The size is checked with the rounded-up width because that is the width the callers read.
    // The width handed back is still the viewport's own, so each caller rounds it before calling
    // ReadFrame.
    return ImageByteCount(ScreenshotReadWidth(r_nWidth), r_nHeight, 3) != 0;
}

// The frame buffer from the lower-left corner, a_nWidth wide, rows top first.
std::vector<uint8_t> ReadFrame(int32_t a_nWidth, int32_t a_nHeight)
{
    std::vector<uint8_t> l_pixels(static_cast<size_t>(ImageByteCount(a_nWidth, a_nHeight, 3)), 0);
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    // Rows of a width that is a multiple of 4 need no filler at any pack alignment.
    r_gl.glReadPixels(0, 0, a_nWidth, a_nHeight, GL_RGB, GL_UNSIGNED_BYTE, l_pixels.data());
    // OpenGL delivers the bottom row first. Flipping here gives the top-first order that
    // BuildThumbnail and BuildTgaFile work with.
    FlipRows(l_pixels.data(), a_nWidth, a_nHeight, 3);
    return l_pixels;
}

}  // namespace

// Only a null name or the literal text "NULL" advances the counter: with the counter at 4, the
// result is "snap5.tga" and the counter stays at 5. A given name is kept, so "quick" becomes
// "quick.tga" and "quick.TGA" is unchanged.
std::string ScreenshotFileName(const char* a_pName, int32_t& r_nCounter)
{
    if (a_pName == nullptr || std::strcmp(a_pName, "NULL") == 0) {
        ++r_nCounter;
        return "snap" + std::to_string(r_nCounter) + ".tga";
    }
    // The name grows as it needs to: no fixed buffer holds it.
    std::string l_sName(a_pName);
    if (l_sName.size() <= 3 || !EndsWithTga(l_sName)) {
        l_sName += ".tga";
    }
    return l_sName;
}

// Rounds up to the next multiple of 4: 1021 leaves remainder 1, so 3 is added to give 1024, while
// 1024 stays as it is. The picture can thus be up to three columns wider than the viewport.
int32_t ScreenshotReadWidth(int32_t a_nWidth)
{
    return a_nWidth % 4 == 0 ? a_nWidth : a_nWidth + (4 - a_nWidth % 4);
}

// Expects tightly packed rows, top first, with red before blue. An empty result means the input
// was refused, and WriteTgaFile relies on that.
std::vector<uint8_t> BuildTgaFile(const uint8_t* a_pPixels, int32_t a_nWidth, int32_t a_nHeight,
                                  int32_t a_nBytesPerPixel)
{
    const uint64_t l_nBytes = ImageByteCount(a_nWidth, a_nHeight, a_nBytesPerPixel);
    // Width and height each get two bytes in the header, so 65535 is the largest value that fits.
    if (a_pPixels == nullptr || l_nBytes == 0 || a_nWidth > 0xFFFF || a_nHeight > 0xFFFF || a_nBytesPerPixel > 4) {
        return {};
    }
    std::vector<uint8_t> l_file(18, 0);
    l_file[2] = 2;
    // Sizes are stored low byte first: a width of 1024 (0x0400) is written as 0, then 4.
    l_file[12] = static_cast<uint8_t>(a_nWidth & 0xFF);
    l_file[13] = static_cast<uint8_t>(a_nWidth >> 8);
    l_file[14] = static_cast<uint8_t>(a_nHeight & 0xFF);
    l_file[15] = static_cast<uint8_t>(a_nHeight >> 8);
    l_file[16] = static_cast<uint8_t>(8 * a_nBytesPerPixel);
    const size_t l_nRow = static_cast<size_t>(a_nWidth) * static_cast<size_t>(a_nBytesPerPixel);
    l_file.reserve(18 + l_nBytes);
    // Walking from the last row up turns top-first input into the bottom-first order of the file.
    // The index is signed so that the loop can end at -1.
    for (int32_t l_nY = a_nHeight - 1; l_nY >= 0; --l_nY) {
        const uint8_t* l_pRow = a_pPixels + static_cast<size_t>(l_nY) * l_nRow;
        for (int32_t l_nX = 0; l_nX < a_nWidth; ++l_nX) {
            const uint8_t* l_pPixel = l_pRow + static_cast<size_t>(l_nX) * static_cast<size_t>(a_nBytesPerPixel);
            if (a_nBytesPerPixel >= 3) {
                l_file.push_back(l_pPixel[2]);
                l_file.push_back(l_pPixel[1]);
                l_file.push_back(l_pPixel[0]);
                // With three bytes per pixel this range is empty; with four it appends alpha after
                // the swapped colours.
                l_file.insert(l_file.end(), l_pPixel + 3, l_pPixel + a_nBytesPerPixel);
            } else {
                l_file.insert(l_file.end(), l_pPixel, l_pPixel + a_nBytesPerPixel);
            }
        }
    }
    return l_file;
}

bool WriteTgaFile(const std::string& a_sName, const uint8_t* a_pPixels, int32_t a_nWidth, int32_t a_nHeight,
                  int32_t a_nBytesPerPixel)
{
    const std::vector<uint8_t> l_file = BuildTgaFile(a_pPixels, a_nWidth, a_nHeight, a_nBytesPerPixel);
    if (l_file.empty() || a_sName.empty()) {
        return false;
    }
    // A relative name is one in the working folder, which is the installation folder.
    const bool l_bRooted = a_sName[0] == '/' || a_sName[0] == '\\' || a_sName.find(':') != std::string::npos ||
                           a_sName.rfind(".\\", 0) == 0 || a_sName.rfind("./", 0) == 0;
    const std::string l_sPath = qdv::path::ToNative(l_bRooted ? a_sName : ".\\" + a_sName);
    return qdv::safewrite::WriteFile(l_sPath, l_file.data(), l_file.size());
}

// Fits the picture into a grey square without distorting it. For a 1024 by 768 view and size 128,
// the height is 768 * 128 / 1024 = 96, so rows 96 to 127 stay grey. r_nSide is 0 whenever the
// result is empty.
std::vector<uint8_t> BuildThumbnail(const uint8_t* a_pView, int32_t a_nWidth, int32_t a_nHeight, int32_t a_nSize,
                                    int32_t& r_nSide)
{
    r_nSide = 0;
    if (a_pView == nullptr || ImageByteCount(a_nWidth, a_nHeight, 3) == 0 || a_nSize <= 0) {
        return {};
    }
    // The longer side becomes a_nSize; a view taller than wide keeps its height at a_nSize.
    int32_t l_nPictureWidth = a_nSize;
    int32_t l_nPictureHeight = a_nSize;
    if (a_nWidth > a_nHeight) {
        // The product is formed in 64 bits because height times size could overflow 32 bits before
        // the division.
        l_nPictureHeight = static_cast<int32_t>(static_cast<int64_t>(a_nHeight) * a_nSize / a_nWidth);
    } else {
        l_nPictureWidth = static_cast<int32_t>(static_cast<int64_t>(a_nWidth) * a_nSize / a_nHeight);
    }
    std::unique_ptr<uint8_t[]> l_pPicture(
        ResampleImage(a_pView, a_nWidth, a_nHeight, 3, l_nPictureWidth, l_nPictureHeight));
    if (l_pPicture == nullptr) {
        return {};
    }
    r_nSide = std::max(l_nPictureWidth, l_nPictureHeight);
    std::vector<uint8_t> l_square(static_cast<size_t>(ImageByteCount(r_nSide, r_nSide, 3)), kThumbnailGrey);
    const size_t l_nRow = static_cast<size_t>(l_nPictureWidth) * 3u;
    const size_t l_nSquareRow = static_cast<size_t>(r_nSide) * 3u;
    for (int32_t l_nY = 0; l_nY < l_nPictureHeight; ++l_nY) {
        // The picture sits in the top left corner, leaving grey below a wide view and to the right
        // of a tall one. Rows are copied singly because the square's rows can be longer than the
        // picture's.
        std::memcpy(l_square.data() + static_cast<size_t>(l_nY) * l_nSquareRow,
                    l_pPicture.get() + static_cast<size_t>(l_nY) * l_nRow, l_nRow);
    }
    return l_square;
}

// Saves what the frame buffer already holds; nothing is redrawn.
void SaveScreenshot(const char* a_pName)
{
    // The name is made before the viewport is queried, so an unnamed call uses up a number even if
    // no picture follows.
    const std::string l_sName = ScreenshotFileName(a_pName, s_nScreenshotCounter);
    int32_t l_nWidth = 0;
    int32_t l_nHeight = 0;
    if (!QueryViewport(l_nWidth, l_nHeight)) {
        return;
    }
    l_nWidth = ScreenshotReadWidth(l_nWidth);
    const std::vector<uint8_t> l_pixels = ReadFrame(l_nWidth, l_nHeight);
    WriteTgaFile(l_sName, l_pixels.data(), l_nWidth, l_nHeight, 3);
}

// Unlike SaveScreenshot, this draws the scene again through the "camera" object, replacing the
// frame buffer's contents. Without such a camera, the "gui_saveproxy" texture is written at its
// own size and a_nSize goes unused.
void SaveScreenshotThumbnail(const char* a_pName, int32_t a_nSize)
{
    const std::string l_sName = ScreenshotFileName(a_pName, s_nThumbnailCounter);
    int32_t l_nWidth = 0;
    int32_t l_nHeight = 0;
    if (!QueryViewport(l_nWidth, l_nHeight)) {
        return;
    }
    l_nWidth = ScreenshotReadWidth(l_nWidth);
    Gob* l_pObject = Gob::FindByName("camera");
    CLumCamera* l_pCamera = l_pObject != nullptr ? l_pObject->AsCamera() : nullptr;
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    // Clearing and resetting the current matrix keep the previous frame and its transform out of
    // the picture.
    r_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    r_gl.glLoadIdentity();
    DisableLight0();
    if (l_pCamera != nullptr) {
        l_pCamera->Render();
        const std::vector<uint8_t> l_view = ReadFrame(l_nWidth, l_nHeight);
        int32_t l_nSide = 0;
        const std::vector<uint8_t> l_square = BuildThumbnail(l_view.data(), l_nWidth, l_nHeight, a_nSize, l_nSide);
        if (!l_square.empty()) {
            WriteTgaFile(l_sName, l_square.data(), l_nSide, l_nSide, 3);
        }
        // Once a camera was found the proxy is not tried, even if no thumbnail could be built.
        return;
    }
    int l_nProxyWidth = 0;
    int l_nProxyHeight = 0;
    int l_nBytesPerPixel = 0;
    void* l_pProxy = g_engineHooks.LoadTexture != nullptr
                         ? g_engineHooks.LoadTexture("gui_saveproxy", &l_nProxyWidth, &l_nProxyHeight, &l_nBytesPerPixel)
                         : nullptr;
    if (l_pProxy == nullptr) {
        return;
    }
    const uint64_t l_nBytes = ImageByteCount(l_nProxyWidth, l_nProxyHeight, l_nBytesPerPixel);
    // A zero size skips only the copy and the file; the loaded texture is still released below.
    if (l_nBytes != 0) {
        // The loader's rows are bottom first; the writer takes them top first.
        std::vector<uint8_t> l_pixels(static_cast<const uint8_t*>(l_pProxy),
                                      static_cast<const uint8_t*>(l_pProxy) + l_nBytes);
        FlipRows(l_pixels.data(), l_nProxyWidth, l_nProxyHeight, l_nBytesPerPixel);
        WriteTgaFile(l_sName, l_pixels.data(), l_nProxyWidth, l_nProxyHeight, l_nBytesPerPixel);
    }
    if (g_engineHooks.FreeTexture != nullptr) {
        g_engineHooks.FreeTexture(l_pProxy, l_nProxyWidth, l_nProxyHeight, l_nBytesPerPixel, 0);
    } else {
        // Without a FreeTexture hook the buffer is released as a uint8_t array, so a LoadTexture
        // hook installed alone must allocate it with new uint8_t[].
        delete[] static_cast<uint8_t*>(l_pProxy);
    }
}

// Restarts both numberings, so the next unnamed picture of either kind is "snap1.tga".
void ResetScreenshotCounters()
{
    s_nScreenshotCounter = 0;
    s_nThumbnailCounter = 0;
}
