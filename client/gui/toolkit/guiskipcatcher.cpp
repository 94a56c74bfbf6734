/*
 * Takes the focus and the mouse capture when constructed, so that a character or a mouse press
 * ends in a skip callback. A notice that either was lost makes the catcher take it back, until its
 * destructor marks it as dying. The escape variant differs in which callback a character reaches
 * and in which re-entry flag guards the capture.
 */
#include "guitoolkit/guiskipcatcher.h"

#include "clientapp/clientprogram.h"
#include "guitoolkit/guiman.h"
#include "tavinput/tavinput.h"

// One flag for the whole class, so that two catchers of it cannot go on taking the capture from
// each other without end.
int32_t CGuiSkipCatcher::s_bReclaimingCapture = 0;
int32_t CGuiSkipEscapeCatcher::s_bReclaimingCapture = 0;

namespace guiskipcatcher_cpp {

CTavInput* Input()
{
    return GetClientProgram().m_pInput.get();
}

// Clears a re-entry flag on every way out of the block that set it.
class CFlagScope {
public:
    explicit CFlagScope(int32_t& r_bFlag) : m_rFlag(r_bFlag) { m_rFlag = 1; }
    ~CFlagScope() { m_rFlag = 0; }
    CFlagScope(const CFlagScope&) = delete;
    CFlagScope& operator=(const CFlagScope&) = delete;

private:
    int32_t& m_rFlag;
};

}  // namespace guiskipcatcher_cpp

CGuiSkipCatcher::CGuiSkipCatcher()
{
    using namespace guiskipcatcher_cpp;
    // The suspension is noted only if the input was active, so the destructor never switches on
    // input that was already off.
    if (CTavInput* l_pInput = Input(); l_pInput != nullptr && l_pInput->IsActive() != 0) {
        l_pInput->SetActive(0);
        m_bSuspendedInput = 1;
    }
    if (CGuiMan* l_pGui = GetGuiMan()) {
        l_pGui->SetFocus(this);
        l_pGui->SetCapture(this, 0);
    }
}

CGuiSkipCatcher::~CGuiSkipCatcher()
{
    // No notice of the GUI manager makes a dying catcher take anything back.
    m_nFlags |= kFlagDying;
    CGuiMan* l_pGui = GetGuiMan();
    // If another object holds the focus by now, the input stays off.
    if (m_bSuspendedInput != 0 && l_pGui != nullptr && l_pGui->GetFocus() == this) {
        if (CTavInput* l_pInput = guiskipcatcher_cpp::Input()) {
            l_pInput->SetActive(1);
        }
    }
}

int CGuiSkipCatcher::OnChar(int32_t /*a_nCharacter*/)
{
    m_skip();
    return 1;
}

void CGuiSkipCatcher::OnLeftButtonDown()
{
    m_skip();
}

void CGuiSkipCatcher::OnRightButtonDown()
{
    m_skip();
}

void CGuiSkipCatcher::Reclaim()
{
    CGuiMan* l_pGui = GetGuiMan();
    if (l_pGui == nullptr) {
        return;
    }
    l_pGui->SetFocus(this);
    if (l_pGui->GetCapture() != this) {
        l_pGui->SetCapture(this, 0);
    }
}

void CGuiSkipCatcher::ReclaimCapture(int32_t& r_bReentryFlag)
{
    if (r_bReentryFlag != 0 || (m_nFlags & kFlagDying) != 0) {
        return;
    }
    // Taking the capture can bring another OnCaptureLost before Reclaim returns; the flag makes
    // that nested call return at once.
    guiskipcatcher_cpp::CFlagScope l_scope(r_bReentryFlag);
    Reclaim();
}

void CGuiSkipCatcher::OnFocusLost()
{
    if ((m_nFlags & kFlagDying) != 0) {
        return;
    }
    Reclaim();
}

void CGuiSkipCatcher::OnCaptureLost()
{
    ReclaimCapture(s_bReclaimingCapture);
}

int CGuiSkipEscapeCatcher::OnChar(int32_t a_nCharacter)
{
    if (a_nCharacter == kEscape) {
        m_escape();
    } else {
        m_skip();
    }
    return 1;
}

void CGuiSkipEscapeCatcher::OnCaptureLost()
{
    ReclaimCapture(s_bReclaimingCapture);
}
