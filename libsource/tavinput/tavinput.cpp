// The public input object: every operation forwards to the internal object.
#include "tavinput/tavinput.h"

#include "tavinput/tavinputinternal.h"

// Holds no state of its own: the constructor makes the CTavInputInternal that it owns, and the
// calls work on that object. Input goes in through ReceiveDeviceEvent() and PushWindowMessage()
// and comes out through ReadInputBuffer() or, during key capture, GetCapturedKey(). AddControl()
// has to come before a read, since events are made only for registered controls. Getters that go
// through the device set answer 0 when there is none.
CTavInput::CTavInput() : m_pInternal(std::make_unique<CTavInputInternal>()) {}

// Defined here because the header only declares CTavInputInternal, and unique_ptr needs the
// complete type to delete it.
CTavInput::~CTavInput() = default;

void CTavInput::ReceiveDeviceEvent(const qdv::window::Event& a_event)
{
    m_pInternal->ReceiveDeviceEvent(a_event);
}

int32_t CTavInput::GetJoystickCount() const
{
    return m_pInternal->m_pDeviceSet != nullptr ? m_pInternal->m_pDeviceSet->m_nJoystickCount : 0;
}

int32_t CTavInput::HasJoysticks() const
{
    return GetJoystickCount() > 0 ? 1 : 0;
}

int32_t CTavInput::PushWindowMessage(const qdv::window::Event& a_event)
{
    return m_pInternal->PushWindowMessage(a_event);
}

void CTavInput::AddControl(const CTavString& a_sName, int32_t a_nId, int32_t a_nType, uint32_t a_nClassMask,
                           int32_t a_nClassIndex, int32_t a_nDevice, int32_t a_nKeyCode)
{
    m_pInternal->AddControl(a_sName, a_nId, a_nType, a_nClassMask, a_nClassIndex, a_nDevice, a_nKeyCode);
}

void CTavInput::ClearControls()
{
    m_pInternal->ClearControls();
}

const std::vector<CTavInputControl>& CTavInput::GetControls() const
{
    return m_pInternal->m_aControls;
}

void CTavInput::WriteEventRecord(int32_t a_nTime, int32_t a_nEventIndex, CTavFile* a_pFile)
{
    m_pInternal->WriteEventRecord(a_nTime, a_nEventIndex, a_pFile);
}

int32_t CTavInput::IsActive() const
{
    return m_pInternal->m_pDeviceSet != nullptr ? m_pInternal->m_pDeviceSet->m_bAcquired : 0;
}

CTavInputEvent* CTavInput::ReadInputBuffer(int32_t* r_pCount, int32_t a_nClassIndex, uint32_t a_nClassMask)
{
    return m_pInternal->ReadInputBuffer(r_pCount, a_nClassIndex, a_nClassMask);
}

void CTavInput::ReleaseKeyboard()
{
    m_pInternal->ReleaseKeyboard();
}

void CTavInput::AcquireKeyboard()
{
    m_pInternal->AcquireKeyboard();
}

int32_t CTavInput::IsKeyboardFromMessages() const
{
    return m_pInternal->m_bKeyboardFromMessages;
}

int32_t* CTavInput::GetKeyState()
{
    // This is the live array, not a copy: what player control writes into states 4 to 11 decides
    // at once which controls MatchControl() accepts.
    return m_pInternal->m_aKeyState;
}

void CTavInput::MarkKeyStatesChanged()
{
    m_pInternal->m_aKeyState[1] = 1;
}

void CTavInput::ClearHeldState()
{
    m_pInternal->ClearHeldState();
}

void CTavInput::SetKeyCapture(int32_t a_bOn)
{
    // While this is on, ReadInputBuffer() leaves the keyboard buffer alone, so GetCapturedKey()
    // has to be called to empty it.
    m_pInternal->m_bKeyCapture = a_bOn;
}

int32_t CTavInput::GetCapturedKey()
{
    return m_pInternal->GetCapturedKey();
}

int32_t CTavInput::IsMappableKey(int32_t a_nKey)
{
    return (a_nKey >= 40 && a_nKey <= 73) || (a_nKey >= 75 && a_nKey <= 104) ? 1 : 0;
}

void CTavInput::SetActive(int32_t a_bActive)
{
    m_pInternal->SetActive(a_bActive);
}

void CTavInput::SetMousePosition(int32_t a_nX, int32_t a_nY)
{
    m_pInternal->SetMousePosition(a_nX, a_nY);
}

int32_t CTavInput::GetPlacedPointerX() const
{
    return m_pInternal->m_nPlacedX;
}

int32_t CTavInput::GetPlacedPointerY() const
{
    return m_pInternal->m_nPlacedY;
}

void CTavInput::SetMouseMode(int32_t a_nMode)
{
    m_pInternal->SetMouseMode(a_nMode);
}

int32_t CTavInput::GetMouseMode() const
{
    return m_pInternal->m_nMouseMode;
}
