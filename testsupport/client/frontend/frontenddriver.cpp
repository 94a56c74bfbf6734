/*
 * Runs the game client headless inside a test, on a clock of its own that RunUntil moves forward
 * frame by frame, and lets the test find panels and press controls by tag. The constructor
 * installs the clock, display modes, base and app manager as global state and the destructor takes
 * them out again, so two drivers must not overlap. Start has to succeed before StartShell, and
 * frames then run through RunUntil, which Run and Press use as well.
 */
#include "testsupport/frontenddriver.h"

#include <strings.h>

#include <cmath>

#include "clientapp/clientprogram.h"
#include "clientapp/qdclientapp.h"
#include "gamerules/programkind.h"
#include "guitoolkit/guiman.h"
#include "guitoolkit/panel.h"
#include "lumarin/gob.h"
#include "lumarin/lumfont.h"
#include "lumarin/part.h"
#include "platform/os.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"

namespace qdv::test {

namespace frontenddriver_cpp {

CGuiMan* Gui()
{
    return GetClientProgram().m_pGuiMan.get();
}

// The layout name, as the resource system keeps it (lower case); a panel without a layout (a fade,
// a backdrop) goes by its model's name.
std::string TagOf(const CPanel* a_pPanel)
{
    if (!a_pPanel->m_cLayoutName.IsEmpty()) {
        return a_pPanel->m_cLayoutName.GetResRefStr().CStr();
    }
    return a_pPanel->m_pModel != nullptr ? std::string(a_pPanel->m_pModel->GetModelName()) : std::string();
}

bool SameTag(const std::string& a_sLeft, const std::string& a_sRight)
{
    return strcasecmp(a_sLeft.c_str(), a_sRight.c_str()) == 0;
}

// Every model hung below the panel's, however deep (the engine's list of attached objects).
CGuiObject* FindInModel(Gob* a_pModel, const std::string& a_sTag)
{
    if (a_pModel == nullptr) {
        return nullptr;
    }
    List<CLumObject*> l_attached;
    a_pModel->CollectAttached(l_attached);
    for (int32_t i = 0; i < l_attached.Num(); ++i) {
        CLumObject* l_pObject = l_attached[i];
        // User data is an untyped pointer. The marker in the second slot shows that the first one
        // holds a CGuiObject, so this test has to precede the cast.
        if (l_pObject == nullptr || l_pObject->GetUserData2() != reinterpret_cast<void*>(CGuiObject::kGuiModelTag)) {
            continue;
        }
        auto* l_pControl = static_cast<CGuiObject*>(l_pObject->GetUserData());
        if (l_pControl != nullptr && SameTag(l_pControl->m_sBoundTag.CStr(), a_sTag)) {
            return l_pControl;
        }
    }
    return nullptr;
}

}  // namespace frontenddriver_cpp

FrontEndDriver::FrontEndDriver()
{
    // Installed first, so that whatever the steps below read from the clock is already the
    // driver's time.
    qdv::os::SetClock(&m_clock);
    m_nStartClock = m_clock.m_nValue;
    ResetClientProgram();
    GetClientProgram().m_bHeadless = true;
    qdv::window::SetDisplayModes(&m_desktop);
    m_pBase = std::make_unique<CTavBase>();
    // The global is a plain pointer; the driver's member keeps ownership, and so the destructor
    // has to clear the global too.
    g_pTavBase = m_pBase.get();
    ProgramKind = PROGRAM_KIND_CLIENT;
    m_pManager = std::make_unique<CQDAppManager>();
    g_pAppManager = m_pManager.get();
    m_pManager->TakeClientApp(std::make_unique<CQDClientApp>());
    SetClientConnectionKind(CQDClientApp::kConnectionKindPlayer);
}

// Takes things down with the dependents first: the apps, then the manager, then the base. The
// clock goes last, so the teardown still runs on the driver's time.
FrontEndDriver::~FrontEndDriver()
{
    m_pManager->DestroyServerApp();
    if (m_bStarted) {
        App().Shutdown();
        App().Uninitialize();
    }
    // The engine keeps the fonts the GUI loaded for the process: the next driver starts afresh.
    DeleteAllFonts();
    // The global manager pointer is cleared only after this, so code run by the manager's
    // destruction can still reach it.
    m_pManager.reset();
    g_pAppManager = nullptr;
    ResetClientProgram();
    qdv::window::SetDisplayModes(nullptr);
    g_pTavBase = nullptr;
    m_pBase.reset();
    qdv::os::SetClock(nullptr);
}

CQDClientApp& FrontEndDriver::App() const
{
    return *GetQDClientApp();
}

bool FrontEndDriver::Start()
{
    ReadSoundSwitch();
    if (App().Initialize() != 0) {
        return false;
    }
    // Set only once Initialize has succeeded, so that after a failed start the destructor skips
    // Shutdown and Uninitialize.
    m_bStarted = true;
    App().PostInitialize();
    return true;
}

void FrontEndDriver::StartShell()
{
    App().StartShell();
}

double FrontEndDriver::Seconds() const
{
    // The clock counts microseconds.
    return static_cast<double>(m_clock.m_nValue - m_nStartClock) / 1e6;
}

// Tests the condition before each frame, so one that already holds costs no time. Time moves in
// whole frames: a limit of 0.1 s with frames of 0.04 s runs three and stops at 0.12 s. The frame
// length must be above zero, or the limit is never reached.
bool FrontEndDriver::RunUntil(const std::function<bool()>& a_condition, double a_fMaxSeconds, double a_fFrameSeconds)
{
    const int64_t l_nFrame = static_cast<int64_t>(std::llround(a_fFrameSeconds * 1e6));
    const int64_t l_nEnd = m_clock.m_nValue + static_cast<int64_t>(std::llround(a_fMaxSeconds * 1e6));
    while (!m_bEnded) {
        if (a_condition && a_condition()) {
            return true;
        }
        if (m_clock.m_nValue >= l_nEnd) {
            // Without a condition, using up the time is the goal and returns true; with one, it is
            // a timeout.
            return !a_condition;
        }
        int64_t l_nExitCode = 0;
        if (!RunMainLoopPass(l_nExitCode)) {
            // Stays set, so later calls run no further passes.
            m_bEnded = true;
            m_nExitCode = l_nExitCode;
            break;
        }
        m_clock.m_nValue += l_nFrame;
    }
    // The pass that ended the client may have fulfilled the condition, so it is asked once more.
    return a_condition ? a_condition() : false;
}

// The result tells whether the client is still running, not whether the time was used up.
bool FrontEndDriver::Run(double a_fSeconds, double a_fFrameSeconds)
{
    RunUntil(nullptr, a_fSeconds, a_fFrameSeconds);
    return !m_bEnded;
}

std::vector<std::string> FrontEndDriver::TopPanelTags() const
{
    std::vector<std::string> l_tags;
    if (CGuiMan* l_pGui = frontenddriver_cpp::Gui()) {
        for (int32_t i = 0; i < l_pGui->m_topPanels.num; ++i) {
            l_tags.push_back(frontenddriver_cpp::TagOf(l_pGui->m_topPanels[i]));
        }
    }
    return l_tags;
}

std::vector<std::string> FrontEndDriver::OpenPanelTags() const
{
    std::vector<std::string> l_tags;
    if (CGuiMan* l_pGui = frontenddriver_cpp::Gui()) {
        for (TavListPos l_pPos = l_pGui->m_panels.GetTailPos(); l_pPos != nullptr; l_pGui->m_panels.GetPrevious(l_pPos)) {
            l_tags.push_back(frontenddriver_cpp::TagOf(l_pGui->m_panels.GetAtPos(l_pPos)));
        }
    }
    return l_tags;
}

CPanel* FrontEndDriver::FindPanel(const std::string& a_sTag) const
{
    CGuiMan* l_pGui = frontenddriver_cpp::Gui();
    if (l_pGui == nullptr) {
        return nullptr;
    }
    // Walks from the tail in the same order as OpenPanelTags, so among panels with equal tags the
    // one nearest the tail is found.
    for (TavListPos l_pPos = l_pGui->m_panels.GetTailPos(); l_pPos != nullptr; l_pGui->m_panels.GetPrevious(l_pPos)) {
        CPanel* l_pPanel = l_pGui->m_panels.GetAtPos(l_pPos);
        if (frontenddriver_cpp::SameTag(frontenddriver_cpp::TagOf(l_pPanel), a_sTag)) {
            return l_pPanel;
        }
    }
    return nullptr;
}

CGuiObject* FrontEndDriver::FindControl(CPanel* a_pPanel, const std::string& a_sTag)
{
    return a_pPanel != nullptr ? frontenddriver_cpp::FindInModel(a_pPanel->m_pModel, a_sTag) : nullptr;
}

// Gives the screen point at which to press a control. It returns false, leaving the outputs
// untouched, when the control or its model is missing.
bool FrontEndDriver::ControlPoint(CGuiObject* a_pControl, int32_t& r_nX, int32_t& r_nY)
{
    if (a_pControl == nullptr || a_pControl->m_pModel == nullptr) {
        return false;
    }
    Vector l_vPlace{0.0f, 0.0f, 0.0f};
    Quaternion l_orientation{1.0f, 0.0f, 0.0f, 0.0f};
    // A part named "text" is preferred, as it marks the caption's place on the control.
    if (Part* l_pNode = a_pControl->m_pModel->FindPart("text")) {
        l_pNode->GetWorldTransform(l_vPlace, l_orientation);
    } else {
        // No caption: the middle of the control's box (its origin is a corner, where a press may
        // fall just outside it).
        Part* l_pRoot = a_pControl->m_pModel->FindPart(a_pControl->m_pModel->GetModelName());
        if (l_pRoot != nullptr) {
            l_pRoot->GetWorldTransform(l_vPlace, l_orientation);
        } else {
            l_vPlace = a_pControl->m_pModel->GetPosition();
        }
        Vector l_vMin{0.0f, 0.0f, 0.0f};
        Vector l_vMax{0.0f, 0.0f, 0.0f};
        a_pControl->m_pModel->UpdateAndGetBounds(l_vMin, l_vMax);
        // The bounds are added to the origin: an origin at x 10 with bounds 0 to 4 gives 12.
        // Inverted bounds are skipped and the origin stays.
        if (l_vMin.x <= l_vMax.x && l_vMin.y <= l_vMax.y) {
            l_vPlace.x += (l_vMin.x + l_vMax.x) * 0.5f;
            l_vPlace.y += (l_vMin.y + l_vMax.y) * 0.5f;
        }
    }
    const Vector l_vScreen = CGuiMan::GuiToScreen(frontenddriver_cpp::Gui(), l_vPlace);
    r_nX = static_cast<int32_t>(std::lround(l_vScreen.x));
    r_nY = static_cast<int32_t>(std::lround(l_vScreen.y));
    return true;
}

// True means the mouse events were delivered, not that the control reacted. No frame runs
// afterwards, so the caller has to run some to see later effects.
bool FrontEndDriver::Press(const std::string& a_sPanelTag, const std::string& a_sControlTag)
{
    // A frame first: picking finds the models where the last drawn frame placed them.
    Run(kFrameSeconds);
    CGuiMan* l_pGui = frontenddriver_cpp::Gui();
    // Looked up after the frame, since that frame may have opened or closed panels.
    CGuiObject* l_pControl = FindControl(FindPanel(a_sPanelTag), a_sControlTag);
    int32_t l_nX = 0;
    int32_t l_nY = 0;
    if (l_pGui == nullptr || !ControlPoint(l_pControl, l_nX, l_nY)) {
        return false;
    }
    // The button calls are given no coordinates, so the move has to place the pointer first.
    l_pGui->OnMouseMove(l_nX, l_nY);
    l_pGui->OnLeftButtonDown(0);
    l_pGui->OnLeftButtonUp();
    return true;
}

// Does nothing while there is no GUI.
void FrontEndDriver::Type(int32_t a_nCharacter)
{
    if (CGuiMan* l_pGui = frontenddriver_cpp::Gui()) {
        l_pGui->OnChar(a_nCharacter);
    }
}

}  // namespace qdv::test
