/*
 * Plays a movie one frame per call, either on a textured quad or as pixels written straight into
 * the render window. The constructor checks the name, opens the file, sizes the frame buffer and
 * opens the sound track; if it gets no movie, PlayFrame returns 0 at once. Otherwise PlayFrame
 * waits until a frame is due, starts the sound once and takes one of the two drawing paths, which
 * both end in SwapFrame. The result steers the caller's loop: 1 asks for another call, 0 ends it.
 * CTavMoviePlayer forwards to the internal object, which holds the state.
 */
#include "clientapp/tavmovieplayer.h"

#include <cstring>
#include <string>

#include "clientapp/clientprogram.h"
#include "clientapp/qdclientapp.h"
#include "platform/gldispatch.h"
#include "platform/movie.h"
#include "platform/os.h"
#include "platform/path.h"
#include "platform/window.h"
#include "sound/sounddevice.h"
#include "sound/tavsound.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavini.h"

namespace movie_player {

// Texture names below this one belong to the renderer's own fixed textures.
constexpr uint32_t kFirstTextureName = 2;
constexpr uint32_t kLastTextureName = 1u << 24;

// One line of the debug log: the log writes what it is given, so the line brings its own end.
void Log(const CTavString& a_sLine)
{
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        g_pTavBase->m_pDebug->WriteToLogFile(a_sLine + CTavString("\n"));
    }
}

// Doubles from 1 until the value is reached: 640 gives 1024, 512 stays 512, and anything below 2
// gives 1. The value must not pass 2^30, the largest power an int32_t holds; PrepareTexture calls
// this after the constructor's size check.
int32_t NextPowerOfTwo(int32_t a_nValue)
{
    int32_t l_nPower = 1;
    while (l_nPower < a_nValue) {
        l_nPower <<= 1;
    }
    return l_nPower;
}

// The size of what the movie is shown in: the render window's client area.
void DisplaySize(int32_t& r_nWidth, int32_t& r_nHeight)
{
    CQDClientProgram& r_program = GetClientProgram();
    // The program's own size stands unless the window reports a client area with both sides above
    // zero. PlayWindowFrame divides by both results, so an empty client area must not be passed
    // on.
    r_nWidth = static_cast<int32_t>(r_program.m_nWidth);
    r_nHeight = static_cast<int32_t>(r_program.m_nHeight);
    if (r_program.m_pRenderWindow != nullptr && r_program.m_pRenderWindow->GetClientWidth() > 0 &&
        r_program.m_pRenderWindow->GetClientHeight() > 0) {
        r_nWidth = r_program.m_pRenderWindow->GetClientWidth();
        r_nHeight = r_program.m_pRenderWindow->GetClientHeight();
    }
}

bool IsFullScreenDisplay()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr && l_pApp->IsFullScreen();
}

bool HasContext()
{
    return qdv::window::GetCurrentContext() != nullptr;
}

// "SafeMovie" 0 of [Display Options] keeps every movie out of the texture mode.
bool IsSafeMovieSet()
{
    // True only when the entry exists and reads as 0: SafeMovie=0 gives true, while SafeMovie=1 or
    // a missing entry gives false.
    CTavString l_sValue;
    return g_pTavBase != nullptr && g_pTavBase->m_pIni != nullptr &&
           g_pTavBase->m_pIni->ReadIniEntry(l_sValue, CTavString(".\\qdv.ini"), CTavString("Display Options"),
                                            CTavString("SafeMovie")) != 0 &&
           l_sValue.AsINT() == 0;
}

// The movie's sound track as the sound system's stream decoder.
class CMovieSoundDecoder final : public qdv::sound::CSoundDecoder {
public:
    explicit CMovieSoundDecoder(std::unique_ptr<qdv::movie::MovieAudio> a_pAudio) : m_pAudio(std::move(a_pAudio)) {}

    uint16_t GetChannels() const override { return m_pAudio->GetChannels(); }
    uint32_t GetRate() const override { return m_pAudio->GetRate(); }
    uint32_t Read(int16_t* r_pFrames, uint32_t a_nFrames) override
    {
        // Set on the first read, whatever it yields: from then on Seek refuses even frame 0.
        // Before that a seek to 0 succeeds without moving anything.
        m_bRead = true;
        return m_pAudio->Read(r_pFrames, a_nFrames);
    }
    // The track plays once from its start.
    bool Seek(int64_t a_nFrame) override { return a_nFrame == 0 && !m_bRead; }

private:
    std::unique_ptr<qdv::movie::MovieAudio> m_pAudio;
    bool m_bRead = false;
};

}  // namespace movie_player

// Accepts 1 to kMaxMovieName ASCII letters, digits and underscores. Dots, slashes and colons fail,
// so intro_1 passes and MOVIES:intro does not, and FindMovieFile can put its own alias in front.
bool CTavMoviePlayerInternal::IsMovieName(const CTavString& a_sName)
{
    const char* l_pName = a_sName.CStr();
    const size_t l_nLength = l_pName != nullptr ? std::strlen(l_pName) : 0;
    if (l_nLength == 0 || l_nLength > static_cast<size_t>(kMaxMovieName)) {
        return false;
    }
    for (size_t i = 0; i < l_nLength; ++i) {
        const char c = l_pName[i];
        const bool l_bAllowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!l_bAllowed) {
            return false;
        }
    }
    return true;
}

CTavMoviePlayerInternal::CTavMoviePlayerInternal(const CTavString& a_sName, int32_t a_bTextureMode)
{
    using namespace movie_player;
    // 1. The caller's request, unless the ini keeps movies out of the texture mode.
    m_bTextureMode = a_bTextureMode != 0 && !IsSafeMovieSet() ? 1 : 0;
    // Settled once, because the buffer size, the texture format and the row pitch all follow from
    // this flag and must agree.
    m_b32BitPixels = GetClientProgram().m_nColourBits == 32 ? 1 : 0;
    // FindMovieFile builds its names from this member, so it is set before the search.
    m_sRequested = a_sName;
    if (!IsMovieName(a_sName)) {
        CTavString l_sLine;
        l_sLine.Format("CTavMoviePlayerInternal::CTavMoviePlayerInternal()  Refused movie name: %s",
                       a_sName.CStr() != nullptr ? a_sName.CStr() : "");
        Log(l_sLine);
        return;
    }
    // 3. The installed copy first, then the game's own folder.
    std::string l_sError;
    // An alias whose file is missing or will not open falls through to the next, so an unreadable
    // installed copy does not hide a good one in the second folder.
    for (const char* l_pAlias : {"MOVIESINSTALL:", "MOVIES:"}) {
        const CTavString l_sFile = FindMovieFile(l_pAlias);
        if (l_sFile.IsEmpty()) {
            continue;
        }
        m_pMovie = qdv::movie::OpenMovie(qdv::path::ToNative(l_sFile.CStr()), l_sError);
        if (m_pMovie != nullptr) {
            m_sName = l_sFile;
            break;
        }
    }
    // 4. Missing, unreadable or too large.
    if (m_pMovie == nullptr) {
        Log(CTavString("CTavMoviePlayerInternal::CTavMoviePlayerInternal()  Can't open movie: ") + a_sName);
        Close();
        return;
    }
    if (m_pMovie->GetWidth() > kMaxMovieWidth || m_pMovie->GetHeight() > kMaxMovieHeight) {
        CTavString l_sLine;
        l_sLine.Format("CTavMoviePlayerInternal::CTavMoviePlayerInternal()  Movie larger than %dx%d: %s",
                       kMaxMovieWidth, kMaxMovieHeight, a_sName.CStr());
        Log(l_sLine);
        Close();
        return;
    }
    const size_t l_nPixels = static_cast<size_t>(m_pMovie->GetWidth()) * static_cast<size_t>(m_pMovie->GetHeight());
    // One tightly packed frame: 640x480 takes 1228800 bytes at 4 bytes a pixel and 614400 at 2.
    m_pFrameBuffer = std::make_unique<uint8_t[]>(l_nPixels * (m_b32BitPixels != 0 ? 4 : 2));
    if (m_bTextureMode != 0) {
        PrepareTexture();
    } else {
        // 5. Centred in the render window, which the movie covers in black.
        CentreInWindow();
    }
    OpenSound();
}

CTavMoviePlayerInternal::~CTavMoviePlayerInternal()
{
    Close();
}

// Joins alias and requested name, so MOVIES: and intro become MOVIES:intro, and resolves that to a
// file. The result is empty for a missing alias table, an unresolved name and a file that is not
// on disk alike.
CTavString CTavMoviePlayerInternal::FindMovieFile(const char* a_pAlias) const
{
    (void)this;
    if (g_pTavBase == nullptr || g_pTavBase->m_pAliases == nullptr) {
        return CTavString();
    }
    CTavString l_sName(a_pAlias);
    l_sName = l_sName + m_sRequested;
    const CTavString l_sFile = g_pTavBase->m_pAliases->ResolveFileName(l_sName, kMovieResourceType);
    if (l_sFile.IsEmpty() || !qdv::os::FileExists(qdv::path::ToNative(l_sFile.CStr()))) {
        return CTavString();
    }
    return l_sFile;
}

// May run more than once: the constructor calls it on failure and the destructor calls it again,
// and each step does nothing on members already cleared.
void CTavMoviePlayerInternal::Close()
{
    // The stream reads the movie's file, so it stops first.
    m_pSoundStream.reset();
    m_bSoundStarted = 0;
    m_pMovie.reset();
    m_pFrameBuffer.reset();
    if (m_nTexture != 0 && movie_player::HasContext()) {
        const GLuint l_nTexture = m_nTexture;
        qdv::gl::GL().glDeleteTextures(1, &l_nTexture);
    }
    m_nTexture = 0;
}

qdv::window::GLWindow* CTavMoviePlayerInternal::GetWindow() const
{
    return m_pMovie != nullptr && m_bTextureMode == 0 ? GetClientProgram().m_pRenderWindow.get() : nullptr;
}

void CTavMoviePlayerInternal::CentreInWindow()
{
    int32_t l_nWidth = 0;
    int32_t l_nHeight = 0;
    movie_player::DisplaySize(l_nWidth, l_nHeight);
    // A 640x480 movie in a 1024x768 window starts at 192, 144. A movie larger than the window
    // gives negative offsets, which PlayWindowFrame raises to 0.
    m_nBufferX = (l_nWidth - m_pMovie->GetWidth()) / 2;
    m_nBufferY = (l_nHeight - m_pMovie->GetHeight()) / 2;
    m_bFirstFrame = 1;
}

void CTavMoviePlayerInternal::OpenSound()
{
    // Sound is optional: each early return leaves the stream null, and PlayFrame then plays the
    // movie silently.
    CTavSoundInternal* l_pSound = TavProgramSoundSystem();
    if (l_pSound == nullptr || !l_pSound->IsRunning() || l_pSound->GetDevice() == nullptr) {
        return;
    }
    std::unique_ptr<qdv::movie::MovieAudio> l_pAudio = m_pMovie->OpenAudio();
    if (l_pAudio == nullptr) {
        return;
    }
    // The track moves into the decoder and the decoder into OpenStream, so neither may be touched
    // here afterwards. The stream is only opened; PlayFrame starts it.
    m_pSoundStream =
        l_pSound->GetDevice()->OpenStream(std::make_unique<movie_player::CMovieSoundDecoder>(std::move(l_pAudio)));
    if (m_pSoundStream != nullptr) {
        m_pSoundStream->SetLoopCount(1);
        m_pSoundStream->SetLevels(1.0f, 1.0f);
    }
}

void CTavMoviePlayerInternal::PrepareTexture()
{
    // 6. The quad: the movie's share of an 800x600 screen, the texture's used corner on it.
    const int32_t l_nWidth = m_pMovie->GetWidth();
    const int32_t l_nHeight = m_pMovie->GetHeight();
    // For 640x480 the texture is 1024x512, so the movie fills u up to 0.625 and v up to 0.9375,
    // and the quad reaches 0.8 to each side. The GL texture itself waits for MakeTexture.
    m_nTextureWidth = movie_player::NextPowerOfTwo(l_nWidth);
    m_nTextureHeight = movie_player::NextPowerOfTwo(l_nHeight);
    const float l_fX = static_cast<float>(l_nWidth) / 800.0f;
    const float l_fY = static_cast<float>(l_nHeight) / 600.0f;
    const float l_fU = static_cast<float>(l_nWidth) / static_cast<float>(m_nTextureWidth);
    const float l_fV = static_cast<float>(l_nHeight) / static_cast<float>(m_nTextureHeight);
    // The upper corners take v 0, since the frame's top row is uploaded first; swapping them would
    // turn the picture upside down.
    m_quad.SetVertex(0, {-l_fX, l_fY, 0.0f, 0.0f, 0.0f});
    m_quad.SetVertex(1, {-l_fX, -l_fY, 0.0f, 0.0f, l_fV});
    m_quad.SetVertex(2, {l_fX, -l_fY, 0.0f, l_fU, l_fV});
    m_quad.SetVertex(3, {l_fX, l_fY, 0.0f, l_fU, 0.0f});
}

void CTavMoviePlayerInternal::MakeTexture()
{
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    if (m_nTexture != 0) {
        const GLuint l_nOld = m_nTexture;
        r_gl.glDeleteTextures(1, &l_nOld);
        m_nTexture = 0;
    }
    uint32_t l_nName = movie_player::kFirstTextureName;
    // Takes the first name from 2 upwards that GL does not know as a texture: if 2 to 9 are in
    // use, the movie gets 10. The bind below creates it.
    while (l_nName < movie_player::kLastTextureName && r_gl.glIsTexture(l_nName) != GL_FALSE) {
        ++l_nName;
    }
    m_nTexture = l_nName;
    r_gl.glBindTexture(GL_TEXTURE_2D, m_nTexture);
    // GL's default minifying filter needs mipmaps, and only level 0 is filled here; with that
    // filter the texture would be incomplete and the quad would draw untextured.
    r_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    r_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    r_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    r_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    CLumTexturedQuad::DisableMipmapGeneration();
    const size_t l_nBytes = static_cast<size_t>(m_nTextureWidth) * static_cast<size_t>(m_nTextureHeight) *
                            (m_b32BitPixels != 0 ? 4 : 2);
    // Zeros for the whole texture, because PlayTextureFrame later overwrites only the movie's
    // corner, such as 640x480 of 1024x512. glTexSubImage2D also needs the full-size image to exist
    // already.
    const std::unique_ptr<uint8_t[]> l_pZeros = std::make_unique<uint8_t[]>(l_nBytes);
    r_gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (m_b32BitPixels != 0) {
        r_gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_nTextureWidth, m_nTextureHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                          l_pZeros.get());
    } else {
        r_gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB5, m_nTextureWidth, m_nTextureHeight, 0, GL_RGB,
                          GL_UNSIGNED_SHORT_5_6_5, l_pZeros.get());
    }
}

void CTavMoviePlayerInternal::SetPaused(int32_t a_bPaused)
{
    m_bPaused = a_bPaused != 0 ? 1 : 0;
    if (m_pMovie != nullptr) {
        m_pMovie->Pause(m_bPaused != 0);
    }
    if (m_pSoundStream != nullptr && m_bSoundStarted != 0) {
        m_pSoundStream->Pause(m_bPaused != 0);
    }
}

int CTavMoviePlayerInternal::PlayFrame()
{
    if (m_pMovie == nullptr) {
        return 0;
    }
    // Not due yet: nothing is drawn and the caller is told to come back, so a result of 1 does not
    // mean that a new frame was shown.
    if (m_pMovie->Wait()) {
        return 1;
    }
    if (!movie_player::HasContext()) {
        // Nothing to draw on: the movie still keeps its time and ends.
        return FinishFrame();
    }
    // Started with the first due frame and not in the constructor, so the sound does not run ahead
    // of the picture. The flag keeps later frames from starting it again.
    if (m_pSoundStream != nullptr && m_bSoundStarted == 0) {
        m_pSoundStream->Start();
        m_bSoundStarted = 1;
    }
    return m_bTextureMode != 0 ? PlayTextureFrame() : PlayWindowFrame();
}

int CTavMoviePlayerInternal::PlayTextureFrame()
{
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    CQDClientProgram& r_program = GetClientProgram();
    if (r_program.m_pRenderWindow != nullptr) {
        r_program.m_pRenderWindow->Show();
    }
    // Making the texture needs a current context, which PlayFrame has just tested for.
    if (m_bFirstFrame != 0) {
        MakeTexture();
        m_bFirstFrame = 0;
    }
    const int32_t l_nWidth = m_pMovie->GetWidth();
    const int32_t l_nHeight = m_pMovie->GetHeight();
    // The renderer's texture binding and environment come back after the frame.
    r_gl.glPushAttrib(GL_TEXTURE_BIT);
    r_gl.glBindTexture(GL_TEXTURE_2D, m_nTexture);
    r_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    r_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Rows are packed without padding. In the 16 bit format a width of 321 gives 642 bytes a row,
    // which GL's default alignment of 4 would read as 644 and so skew the picture.
    r_gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (m_b32BitPixels != 0) {
        m_pMovie->CopyFrame(m_pFrameBuffer.get(), l_nWidth * 4, qdv::movie::PixelLayout::kRGBA32);
        r_gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, l_nWidth, l_nHeight, GL_RGBA, GL_UNSIGNED_BYTE,
                             m_pFrameBuffer.get());
    } else {
        m_pMovie->CopyFrame(m_pFrameBuffer.get(), l_nWidth * 2, qdv::movie::PixelLayout::kRGB565);
        r_gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, l_nWidth, l_nHeight, GL_RGB, GL_UNSIGNED_SHORT_5_6_5,
                             m_pFrameBuffer.get());
    }

    int32_t l_nDisplayWidth = 0;
    int32_t l_nDisplayHeight = 0;
    movie_player::DisplaySize(l_nDisplayWidth, l_nDisplayHeight);
    r_gl.glViewport(0, 0, l_nDisplayWidth, l_nDisplayHeight);
    // Whether this frame is the last is read before the drawing moves the movie on.
    const bool l_bLast = m_pMovie->IsLastFrame();
    DrawFrame();
    r_gl.glPopAttrib();
    return SwapFrame(l_bLast);
}

void CTavMoviePlayerInternal::DrawFrame()
{
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    m_fHalfWidth = 1.0f;
    m_fHalfHeight = 1.0f;
    if (!movie_player::IsFullScreenDisplay()) {
        const CQDClientProgram& r_program = GetClientProgram();
        // The factors are 1/800 and 1/600. In a 1024x768 window both half sizes become 1.28, so a
        // 640 pixel wide movie, 0.8 to each side, covers 0.625 of the width: 640 pixels, its own
        // size. On a full screen both stay 1 and the same movie covers 0.8 of the width.
        m_fHalfWidth = static_cast<float>(r_program.m_nWidth) * 0.00125f;
        m_fHalfHeight = static_cast<float>(r_program.m_nHeight) * 0.0016666667f;
    }
    r_gl.glClear(GL_COLOR_BUFFER_BIT);
    r_gl.glAlphaFunc(GL_ALWAYS, 0.0f);
    r_gl.glMatrixMode(GL_PROJECTION);
    r_gl.glLoadIdentity();
    r_gl.glDisable(GL_DEPTH_TEST);
    r_gl.glDisable(GL_LIGHTING);
    r_gl.glEnable(GL_TEXTURE_2D);
    r_gl.glDisable(GL_BLEND);
    // The frame's texels as they are: unlit and untinted.
    r_gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    r_gl.glOrtho(-m_fHalfWidth, m_fHalfWidth, -m_fHalfHeight, m_fHalfHeight, -1.0, 1.0);
    r_gl.glMatrixMode(GL_MODELVIEW);
    r_gl.glLoadIdentity();
    m_quad.Draw();
    r_gl.glEnable(GL_DEPTH_TEST);
    r_gl.glEnable(GL_BLEND);
    if (m_pMovie != nullptr) {
        // This moves the movie on, so PlayTextureFrame must not go through FinishFrame as well, or
        // a frame would be skipped.
        m_pMovie->NextFrame();
    }
}

int CTavMoviePlayerInternal::PlayWindowFrame()
{
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    const int32_t l_nWidth = m_pMovie->GetWidth();
    const int32_t l_nHeight = m_pMovie->GetHeight();
    int32_t l_nDisplayWidth = 0;
    int32_t l_nDisplayHeight = 0;
    movie_player::DisplaySize(l_nDisplayWidth, l_nDisplayHeight);
    // The rows go bottom first, as GL counts them.
    const int32_t l_nBytes = m_b32BitPixels != 0 ? 4 : 2;
    const int32_t l_nPitch = l_nWidth * l_nBytes;
    // Starts at the buffer's last row and steps backwards, so the picture's top row lands at the
    // end and its bottom row at the start. With 480 rows, writing begins at row 479.
    m_pMovie->CopyFrame(m_pFrameBuffer.get() + static_cast<ptrdiff_t>(l_nHeight - 1) * l_nPitch, -l_nPitch,
                        m_b32BitPixels != 0 ? qdv::movie::PixelLayout::kRGBA32 : qdv::movie::PixelLayout::kRGB565);

    r_gl.glViewport(0, 0, l_nDisplayWidth, l_nDisplayHeight);
    m_bFirstFrame = 0;
    // Every frame is drawn whole on black: the back buffer keeps nothing of the frame before.
    // The renderer's clear colour and switches are its own again afterwards.
    r_gl.glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT);
    r_gl.glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    r_gl.glClear(GL_COLOR_BUFFER_BIT);
    // glDrawPixels sends its pixels through the same texturing, fog, blending and tests as drawn
    // shapes, so a switch left on could tint the movie or drop parts of it.
    r_gl.glDisable(GL_DEPTH_TEST);
    r_gl.glDisable(GL_LIGHTING);
    r_gl.glDisable(GL_BLEND);
    r_gl.glDisable(GL_ALPHA_TEST);
    r_gl.glDisable(GL_TEXTURE_2D);
    r_gl.glDisable(GL_FOG);
    // With both matrices at identity, glRasterPos2f takes -1 to 1 across the viewport. They are
    // pushed separately because glPushAttrib does not save matrices.
    r_gl.glMatrixMode(GL_PROJECTION);
    r_gl.glPushMatrix();
    r_gl.glLoadIdentity();
    r_gl.glMatrixMode(GL_MODELVIEW);
    r_gl.glPushMatrix();
    r_gl.glLoadIdentity();
    // A picture wider or higher than the window loses its right and top edges.
    const int32_t l_nX = m_nBufferX > 0 ? m_nBufferX : 0;
    const int32_t l_nTop = m_nBufferY > 0 ? m_nBufferY : 0;
    // For 640x480 at 192, 144 in 1024x768 this is 768 - 144 - 480 = 144, and the raster position
    // below is -0.625, -0.625. For 800 rows in a window of 600 it is -200: the first 200 buffer
    // rows, the picture's lowest, are skipped and 600 are drawn from the window's bottom.
    const int32_t l_nBottom = l_nDisplayHeight - l_nTop - l_nHeight;
    int32_t l_nSkipRows = 0;
    if (l_nBottom < 0) {
        l_nSkipRows = -l_nBottom;
    }
    const float l_fX = -1.0f + 2.0f * static_cast<float>(l_nX) / static_cast<float>(l_nDisplayWidth);
    const float l_fY =
        -1.0f + 2.0f * static_cast<float>(l_nBottom + l_nSkipRows) / static_cast<float>(l_nDisplayHeight);
    r_gl.glRasterPos2f(l_fX, l_fY);
    r_gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (l_nSkipRows < l_nHeight) {
        r_gl.glDrawPixels(l_nWidth, l_nHeight - l_nSkipRows, m_b32BitPixels != 0 ? GL_RGBA : GL_RGB,
                          m_b32BitPixels != 0 ? GL_UNSIGNED_BYTE : GL_UNSIGNED_SHORT_5_6_5,
                          m_pFrameBuffer.get() + static_cast<ptrdiff_t>(l_nSkipRows) * l_nPitch);
    }
    r_gl.glPopMatrix();
    r_gl.glMatrixMode(GL_PROJECTION);
    r_gl.glPopMatrix();
    r_gl.glMatrixMode(GL_MODELVIEW);
    r_gl.glPopAttrib();
    return FinishFrame();
}

int CTavMoviePlayerInternal::FinishFrame()
{
    // The last frame is not moved on. PlayFrame also comes here without a context, where SwapFrame
    // skips the swap but still reports the end.
    const bool l_bLast = m_pMovie->IsLastFrame();
    if (!l_bLast) {
        m_pMovie->NextFrame();
    }
    return SwapFrame(l_bLast);
}

int CTavMoviePlayerInternal::SwapFrame(bool a_bLast)
{
    CQDClientProgram& r_program = GetClientProgram();
    if (r_program.m_pRenderWindow != nullptr && movie_player::HasContext()) {
        r_program.m_pRenderWindow->SwapBuffers();
    }
    return a_bLast ? 0 : 1;
}

// ---------------------------------------------------------------------------------------------
// CTavMoviePlayer

CTavMoviePlayer::CTavMoviePlayer(const CTavString& a_sName, int32_t a_bTextureMode)
    : m_pInternal(std::make_unique<CTavMoviePlayerInternal>(a_sName, a_bTextureMode))
{
}

CTavMoviePlayer::~CTavMoviePlayer() = default;

int CTavMoviePlayer::PlayFrame()
{
    return m_pInternal != nullptr ? m_pInternal->PlayFrame() : 0;
}

void CTavMoviePlayer::Pause()
{
    // Acts only on a change, so a second Pause in a row does not reach the movie or the stream
    // again.
    if (m_pInternal != nullptr && m_pInternal->HasMovie() && m_pInternal->m_bPaused == 0) {
        m_pInternal->SetPaused(1);
    }
}

void CTavMoviePlayer::Resume()
{
    if (m_pInternal != nullptr && m_pInternal->HasMovie() && m_pInternal->m_bPaused != 0) {
        m_pInternal->SetPaused(0);
    }
}

int CTavMoviePlayer::IsPaused() const
{
    return m_pInternal != nullptr ? m_pInternal->m_bPaused : 0;
}

void CTavMoviePlayer::OnRendererReset()
{
    if (m_pInternal != nullptr) {
        m_pInternal->OnRendererReset();
    }
}

qdv::window::GLWindow* CTavMoviePlayer::GetWindow() const
{
    return m_pInternal != nullptr ? m_pInternal->GetWindow() : nullptr;
}
