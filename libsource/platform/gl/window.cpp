/*
 * Keeps the state the window backends share: one last-error text, an optional replacement for the
 * display mode source, and the record of the current GL context. A backend binds a context itself
 * and then reports it through SetCurrentContext, while releasing and deleting start here and call
 * back into the context's MakeNotCurrent. ListedDisplayModes is a mode source backed by a plain
 * list; it remembers switches and gamma ramps instead of touching a screen.
 */
#include "platform/window.h"

#include <utility>

#include "nvprogramlayer.h"
#include "windowinternal.h"

namespace qdv::window {
namespace window_common {

std::string g_sLastError;
DisplayModes* g_pInstalledModes = nullptr;
detail::ContextImpl* g_pCurrentContext = nullptr;

}  // namespace window_common

ListedDisplayModes::ListedDisplayModes(std::vector<DisplayMode> a_modes) : m_modes(std::move(a_modes)) {}

bool ListedDisplayModes::Enumerate(uint32_t a_nIndex, DisplayMode& r_mode)
{
    if (a_nIndex >= m_modes.size()) {
        return false;
    }
    r_mode = m_modes[a_nIndex];
    return true;
}

long ListedDisplayModes::Test(const DisplayMode& a_mode)
{
    for (const DisplayMode& l_mode : m_modes) {
        if (l_mode == a_mode) {
            return kDisplayChangeSuccessful;
        }
    }
    return kDisplayChangeBadMode;
}

long ListedDisplayModes::Switch(const DisplayMode& a_mode)
{
    const long l_nCode = Test(a_mode);
    // An unlisted mode leaves an earlier switch in place.
    if (l_nCode == kDisplayChangeSuccessful) {
        m_switched = a_mode;
        m_bSwitched = true;
    }
    return l_nCode;
}

long ListedDisplayModes::RestoreDesktop()
{
    m_bSwitched = false;
    return kDisplayChangeSuccessful;
}

bool ListedDisplayModes::GetSwitched(DisplayMode& r_mode) const
{
    if (m_bSwitched) {
        r_mode = m_switched;
    }
    return m_bSwitched;
}

bool ListedDisplayModes::SetGammaRamp(const uint16_t* a_pRed, const uint16_t* a_pGreen, const uint16_t* a_pBlue)
{
    if (!m_bGammaAccepted) {
        return false;
    }
    // The ramp is kept as 768 values, red from 0, green from 256 and blue from 512, so each
    // pointer must give 256 readable values.
    m_aGammaRamp.assign(a_pRed, a_pRed + 256);
    m_aGammaRamp.insert(m_aGammaRamp.end(), a_pGreen, a_pGreen + 256);
    m_aGammaRamp.insert(m_aGammaRamp.end(), a_pBlue, a_pBlue + 256);
    return true;
}

DisplayModes& GetDisplayModes()
{
    if (window_common::g_pInstalledModes != nullptr) {
        return *window_common::g_pInstalledModes;
    }
    return detail::SdlDisplayModesInstance();
}

void SetDisplayModes(DisplayModes* a_pModes)
{
    // The pointer is kept, not owned: the object must outlive its use here, and null brings the
    // SDL modes back.
    window_common::g_pInstalledModes = a_pModes;
}

void DeleteContext(GLContext* a_pContext)
{
    if (a_pContext == nullptr) {
        return;
    }
    auto* l_pImpl = static_cast<detail::ContextImpl*>(a_pContext);
    // A current context is released first, so neither the window system nor g_pCurrentContext
    // still refers to it once it is deleted.
    if (window_common::g_pCurrentContext == l_pImpl) {
        l_pImpl->MakeNotCurrent();
        window_common::g_pCurrentContext = nullptr;
    }
    gl::detail::ForgetNVProgramContext(a_pContext);
    delete l_pImpl;
}

void ReleaseCurrentContext()
{
    if (window_common::g_pCurrentContext != nullptr) {
        window_common::g_pCurrentContext->MakeNotCurrent();
        window_common::g_pCurrentContext = nullptr;
    }
}

GLContext* GetCurrentContext()
{
    return window_common::g_pCurrentContext;
}

const std::string& LastError()
{
    return window_common::g_sLastError;
}

void SetLastError(const std::string& a_sText)
{
    window_common::g_sLastError = a_sText;
}

namespace detail {

void SetCurrentContext(ContextImpl* a_pContext)
{
    window_common::g_pCurrentContext = a_pContext;
}

ContextImpl* CurrentContextImpl()
{
    return window_common::g_pCurrentContext;
}

bool Fail(const std::string& a_sCall, const std::string& a_sReason)
{
    window_common::g_sLastError = a_sCall + ": " + a_sReason;
    return false;
}

}  // namespace detail
}  // namespace qdv::window
