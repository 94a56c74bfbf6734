// The display mode of the client as ".\qdv.ini" and the video options choose it, with the
// renderer's light count and gamma.
#include <cmath>

#include "clientapp/clientprogram.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientoptions.h"
#include "lumarin/lightmanager.h"
#include "lumarin/lumarin.h"
#include "lumarin/lumerrorlog.h"
#include "platform/window.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavini.h"

namespace client_displaymode {

constexpr const char* kGameIni = ".\\qdv.ini";
// The count used when the ini names none. LoadDisplaySettings also writes it to the ini as the
// text "8", so the two change together.
constexpr int32_t kDefaultDynamicLights = 8;
constexpr float kLowestGamma = 0.1f;
constexpr float kHighestGamma = 5.0f;

// False when the base object, its ini reader or the entry is missing. Callers reuse one string for
// several keys, so they read r_sValue only after true.
bool ReadKey(const char* a_pSection, const char* a_pKey, CTavString& r_sValue)
{
    CTavIni* l_pIni = g_pTavBase != nullptr ? g_pTavBase->m_pIni : nullptr;
    return l_pIni != nullptr &&
           l_pIni->ReadIniEntry(r_sValue, CTavString(kGameIni), CTavString(a_pSection), CTavString(a_pKey)) != 0;
}

// A hand-edited gamma outside the range the ramp was made for, or no number at all, would put
// values on the screen that no integer holds.
float ClampGamma(double a_dGamma)
{
    // NaN compares false with both limits and would slip through the two tests below, so it is
    // caught first.
    if (std::isnan(a_dGamma)) {
        return 1.0f;
    }
    if (a_dGamma < kLowestGamma) {
        return kLowestGamma;
    }
    if (a_dGamma > kHighestGamma) {
        return kHighestGamma;
    }
    return static_cast<float>(a_dGamma);
}

}  // namespace client_displaymode

// Returns 1 and fills the pointers that are not null, or returns 0 and leaves them all as they
// were.
int CQDClientAppInternal::GetDisplayModeInfo(int32_t a_nMode, uint32_t* r_pWidth, uint32_t* r_pHeight,
                                             uint32_t* r_pBits, uint32_t* r_pRate)
{
    qdv::window::DisplayMode l_mode;
    // The sign is tested before the cast, which would turn -1 into 4294967295.
    if (a_nMode < 0 || !qdv::window::GetDisplayModes().Enumerate(static_cast<uint32_t>(a_nMode), l_mode)) {
        return 0;
    }
    if (r_pWidth != nullptr) {
        *r_pWidth = l_mode.m_nWidth;
    }
    if (r_pHeight != nullptr) {
        *r_pHeight = l_mode.m_nHeight;
    }
    if (r_pBits != nullptr) {
        *r_pBits = l_mode.m_nBitsPerPixel;
    }
    if (r_pRate != nullptr) {
        *r_pRate = l_mode.m_nFrequency;
    }
    return 1;
}

// Gives the index of the first listed mode equal to the wanted one, or -1. A zero argument stands
// for the program's present value: 1024, 768, 0, 0 looks for 1024x768 at the depth and rate now
// set.
int32_t CQDClientAppInternal::FindDisplayMode(uint32_t a_nWidth, uint32_t a_nHeight, uint32_t a_nBits,
                                              uint32_t a_nRate)
{
    const CQDClientProgram& r_program = GetClientProgram();
    const qdv::window::DisplayMode l_wanted{a_nWidth != 0 ? a_nWidth : r_program.m_nWidth,
                                            a_nHeight != 0 ? a_nHeight : r_program.m_nHeight,
                                            a_nBits != 0 ? a_nBits : r_program.m_nColourBits,
                                            a_nRate != 0 ? a_nRate : r_program.m_nRefreshRate};
    qdv::window::DisplayModes& r_modes = qdv::window::GetDisplayModes();
    qdv::window::DisplayMode l_mode;
    // The upper bound keeps the index within what the signed result can hold; normally the loop
    // ends when Enumerate runs out of modes.
    for (uint32_t i = 0; i <= INT32_MAX && r_modes.Enumerate(i, l_mode); ++i) {
        if (l_mode == l_wanted) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// Kind 1 asks for a window and 2 for full screen; another kind keeps what the renderer has now.
// Two rules further down can still force full screen. Returns 0 only for a mode the display does
// not list.
int CQDClientAppInternal::SetDisplayModeNumber(int32_t a_nMode, int32_t a_nKind)
{
    // The number alone decides here; a_nKind is not looked at when the mode is already current.
    if (a_nMode == m_nDisplayMode) {
        return 1;
    }
    uint32_t l_nWidth = 0;
    uint32_t l_nHeight = 0;
    uint32_t l_nBits = 0;
    uint32_t l_nRate = 0;
    if (GetDisplayModeInfo(a_nMode, &l_nWidth, &l_nHeight, &l_nBits, &l_nRate) == 0) {
        LumLogError("SetDisplayModeNumber: the display lists no mode %d", a_nMode);
        return 0;
    }
    CQDClientProgram& r_program = GetClientProgram();
    // FindDisplayMode reads these fields as its defaults, so a later search with zeros looks for
    // this mode.
    r_program.m_nWidth = l_nWidth;
    r_program.m_nHeight = l_nHeight;
    r_program.m_nColourBits = static_cast<uint8_t>(l_nBits);
    r_program.m_nRefreshRate = l_nRate;
    int32_t l_bFullScreen = r_program.m_pLumarin != nullptr ? r_program.m_pLumarin->IsFullScreen() : 0;
    if (a_nKind == 1 || a_nKind == 2) {
        l_bFullScreen = a_nKind == 2 ? 1 : 0;
    }
    if (r_program.m_nDisplayModeRequest == kDisplayRequestWindowed && r_program.m_pLumarin != nullptr) {
        r_program.m_pLumarin->RestoreDesktopDisplay();
    }
    // This comes after the kind has been read, so it overrules a request for a window.
    if (!r_program.m_bAllowWindowedMode) {
        l_bFullScreen = 1;
    }
    // Entry 0 of the list serves as the desktop's size. If it cannot be read, the size stored
    // before stays in use.
    qdv::window::DisplayMode l_desktop;
    if (qdv::window::GetDisplayModes().Enumerate(0, l_desktop)) {
        r_program.m_nDesktopWidth = l_desktop.m_nWidth;
        r_program.m_nDesktopHeight = l_desktop.m_nHeight;
    }
    // A window needs room around it on a desktop larger than the smallest mode.
    if (r_program.m_nDesktopWidth <= 800 || r_program.m_nDesktopHeight <= 600 ||
        r_program.m_nDesktopWidth <= l_nWidth || r_program.m_nDesktopHeight <= l_nHeight) {
        // A 1024x768 mode may be a window on a 1920x1080 desktop; on a 1024x768 desktop the sizes
        // are equal and it goes full screen.
        l_bFullScreen = 1;
    }
    SetDisplayMode(l_nWidth, l_nHeight, r_program.m_nColourBits, l_bFullScreen);
    m_nDisplayMode = a_nMode;
    return 1;
}

void CQDClientAppInternal::LoadDisplaySettings(int32_t a_bFullScreen)
{
    using namespace client_displaymode;
    CTavString l_sValue;
    const bool l_bWidth = ReadKey("Display Options", "Width", l_sValue);
    // An absent height, depth or rate also becomes 0, which FindDisplayMode replaces with the
    // program's value.
    const uint32_t l_nWidth = l_bWidth ? static_cast<uint32_t>(l_sValue.AsINT()) : 0;
    const uint32_t l_nHeight =
        ReadKey("Display Options", "Height", l_sValue) ? static_cast<uint32_t>(l_sValue.AsINT()) : 0;
    const uint32_t l_nBits =
        ReadKey("Display Options", "BitsPerPixels", l_sValue) ? static_cast<uint32_t>(l_sValue.AsINT()) : 0;
    const uint32_t l_nRate =
        ReadKey("Display Options", "RefreshRate", l_sValue) ? static_cast<uint32_t>(l_sValue.AsINT()) : 0;

    if (ReadKey("Video Options", "NumDynamicLights", l_sValue)) {
        SetMaxLights(l_sValue.AsINT());
    } else {
        SetMaxLights(kDefaultDynamicLights);
        if (g_pTavBase != nullptr && g_pTavBase->m_pIni != nullptr) {
            // Writing the default back gives the ini an entry that can be edited and is found on
            // the next read.
            g_pTavBase->m_pIni->WriteValue(CTavString("8"), CTavString(kGameIni), CTavString("Video Options"),
                                           CTavString("NumDynamicLights"));
        }
    }

    // Without a width the other three entries are ignored and the search goes straight to 800x600.
    int32_t l_nMode = l_bWidth ? FindDisplayMode(l_nWidth, l_nHeight, l_nBits, l_nRate) : -1;
    if (l_nMode == -1) {
        l_nMode = FindDisplayMode(800, 600, 32, 60);
    }
    if (m_pOptions != nullptr) {
        // The option keeps what was asked for, even where SetDisplayModeNumber then forces full
        // screen.
        m_pOptions->m_bFullScreen = a_bFullScreen;
    }
    if (l_nMode != -1) {
        SetDisplayModeNumber(l_nMode, a_bFullScreen ? 2 : 1);
    } else {
        // The game still needs a window: the current mode is asked for as it is.
        LumLogError("LoadDisplaySettings: the display lists neither the asked mode nor 800x600x32 at 60 Hz");
        CQDClientProgram& r_program = GetClientProgram();
        SetDisplayMode(r_program.m_nWidth, r_program.m_nHeight, r_program.m_nColourBits, a_bFullScreen);
    }

    // A missing entry gives 1.0; a written 7.5 becomes 5.0 and a written 0 becomes 0.1.
    const float l_fGamma = ReadKey("Video Options", "Gamma", l_sValue) ? ClampGamma(l_sValue.AsFLOAT()) : 1.0f;
    if (CLumarin* l_pLumarin = GetClientProgram().m_pLumarin) {
        l_pLumarin->SetGamma(l_fGamma, 0);
    }
}
