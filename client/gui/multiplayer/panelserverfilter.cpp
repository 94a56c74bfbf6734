/*
 * Keeps the player's server list filter in step between the ini settings, the controls of a small
 * panel and the filter word held by the online services. ReadFilters takes the stored settings
 * straight to the services and touches no control. In the panel, OnModelLoaded binds the controls
 * and fills them through Load; OK writes them back with Save, hands them on with Apply and then
 * closes. Cancel, the X button and Escape close without saving. Closing deletes the panel, so no
 * member may be touched after it.
 */
#include "clientmultiplayer/panelserverfilter.h"

#include "clientapp/qdclientapp.h"
#include "clientmultiplayer/panelmultilogin.h"
#include "clientpanels/optionsini.h"
#include "lumarin/safepointer.h"
#include "net/qdonlineservices.h"

namespace panelserverfilter_cpp {

using multiplayer_signin::kPlayerIni;
using multiplayer_signin::kProfile;

// A key that holds a number other than 0.
bool IsSet(const char* a_pKey)
{
    int32_t l_nValue = 0;
    return options_ini::ReadInt(kPlayerIni, kProfile, a_pKey, l_nValue) != 0 && l_nValue != 0;
}

// The ping choice of "ServerList PingFilter"; -1 for off or any value that is not a limit.
int32_t PingChoice()
{
    int32_t l_nValue = 0;
    if (options_ini::ReadInt(kPlayerIni, kProfile, "ServerList PingFilter", l_nValue) == 0) {
        return -1;
    }
    // The stored number must equal a limit exactly. A value between two limits is not rounded to
    // the nearer one but turns the ping filter off.
    for (int32_t i = 0; i < CPanelServerFilter::kPingChoices; ++i) {
        if (CPanelServerFilter::kPingLimits[i] == l_nValue) {
            return i;
        }
    }
    return -1;
}

CQDOnlineServices* Services()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr ? l_pApp->GetOnlineServices() : nullptr;
}

}  // namespace panelserverfilter_cpp

uint32_t CPanelServerFilter::ReadFilterWord(CTavString& r_sModule)
{
    using namespace panelserverfilter_cpp;
    uint32_t l_nFlags = 0;
    // Cleared first, so that a caller's earlier text cannot survive when no module name is stored.
    r_sModule = CTavString();
    if (IsSet("ServerList Hide Passworded")) {
        l_nFlags |= 0x1;
    }
    if (IsSet("ServerList Hide Local Vault")) {
        // The two vault settings exclude each other: with both keys set the first test wins, and
        // the word gets 0x4 without 0x2.
        l_nFlags |= 0x4;
    } else if (IsSet("ServerList Hide Server Vault")) {
        l_nFlags |= 0x2;
    }
    const int32_t l_nPing = PingChoice();
    if (l_nPing >= 0) {
        l_nFlags |= kPingOn | kPingBits[l_nPing];
    }
    if (IsSet("ServerList HideEmptyServers")) {
        l_nFlags |= kHideEmpty;
    }
    if (IsSet("ServerList HideFullServers")) {
        l_nFlags |= kHideFull;
    }
    CTavString l_sModule;
    if (options_ini::Read(kPlayerIni, kProfile, "ServerList ModuleNameFilter", l_sModule) != 0 &&
        !l_sModule.IsEmpty()) {
        l_nFlags |= kModuleName;
        r_sModule = l_sModule;
    }
    return l_nFlags;
}

void CPanelServerFilter::ReadFilters(CQDOnlineServices& r_services)
{
    CTavString l_sModule;
    const uint32_t l_nFlags = ReadFilterWord(l_sModule);
    r_services.SetServerFilter(l_nFlags, &l_sModule);
}

CPanelServerFilter::CPanelServerFilter()
{
    SetLayoutResRef(CResRef(kLayout));
}

void CPanelServerFilter::OnModelLoaded()
{
    m_okButton.BindByTag(this, "OkButton");
    m_okButton.SetClickCallback(this, &CPanelServerFilter::OnOk);
    m_cancelButton.BindByTag(this, "CancelButton");
    m_cancelButton.SetClickCallback(this, &CPanelServerFilter::OnCancel);
    m_closeButton.BindByTag(this, "XButton");
    m_closeButton.SetClickCallback(this, &CPanelServerFilter::OnCancel);
    m_pingBox.BindByTag(this, "PingBox");
    m_pingBox.SetToggledCallback(this, &CPanelServerFilter::OnPingBox);
    // The checked box and the first choice are the state Load starts from: it moves the selection
    // to a stored limit, or clears the box when there is none. Run after Load, these defaults
    // would overwrite the stored choice.
    m_pingBox.SetChecked(1);
    for (int32_t i = 0; i < kPingChoices; ++i) {
        m_aPingBoxes[i].BindByTag(this, kPingTags[i]);
        m_pingGroup.Add(&m_aPingBoxes[i]);
    }
    m_pingGroup.SetSelectionCallback(this, &CPanelServerFilter::OnPingChoice);
    m_pingGroup.Select(0);
    m_peopleBox.BindByTag(this, "HavePeopleBox");
    m_notFullBox.BindByTag(this, "NotFullBox");
    m_moduleBox.BindByTag(this, "ModuleEdit");
    Load();
}

// A change needs no work here, because Save and Apply read m_pingGroup.m_nSelected when OK is
// pressed.
int CPanelServerFilter::OnPingChoice(int32_t)
{
    return 1;
}

void CPanelServerFilter::Load()
{
    using namespace panelserverfilter_cpp;
    const int32_t l_nPing = PingChoice();
    if (l_nPing >= 0) {
        m_pingGroup.Select(l_nPing);
    } else {
        m_pingBox.SetChecked(0);
        // Called directly, so that the choice buttons are disabled whether or not SetChecked runs
        // the toggled callback.
        OnPingBox(0);
    }
    m_notFullBox.SetChecked(IsSet("ServerList HideFullServers") ? 1 : 0);
    m_peopleBox.SetChecked(IsSet("ServerList HideEmptyServers") ? 1 : 0);
    CTavString l_sModule;
    if (options_ini::Read(kPlayerIni, kProfile, "ServerList ModuleNameFilter", l_sModule) != 0) {
        m_moduleBox.SetText(l_sModule);
    }
}

void CPanelServerFilter::OnPingBox(int32_t a_bChecked)
{
    m_bPingChoicesEnabled = a_bChecked != 0 ? 1 : 0;
    for (CGuiSelectButton& r_box : m_aPingBoxes) {
        r_box.SetEnabled(m_bPingChoicesEnabled);
    }
}

void CPanelServerFilter::Save()
{
    using namespace panelserverfilter_cpp;
    const int32_t l_nChoice = m_pingGroup.m_nSelected;
    // An unchecked box is stored as 0. The range test also protects the index into kPingLimits
    // when nothing is selected.
    const int32_t l_nLimit =
        m_pingBox.IsChecked() != 0 && l_nChoice >= 0 && l_nChoice < kPingChoices ? kPingLimits[l_nChoice] : 0;
    options_ini::WriteInt(kPlayerIni, kProfile, "ServerList PingFilter", l_nLimit);
    options_ini::WriteInt(kPlayerIni, kProfile, "ServerList HideEmptyServers", m_peopleBox.IsChecked() != 0 ? 1 : 0);
    options_ini::WriteInt(kPlayerIni, kProfile, "ServerList HideFullServers", m_notFullBox.IsChecked() != 0 ? 1 : 0);
    options_ini::Write(kPlayerIni, kProfile, "ServerList ModuleNameFilter", m_moduleBox.GetText());
}

void CPanelServerFilter::Apply()
{
    CQDOnlineServices* l_pServices = panelserverfilter_cpp::Services();
    if (l_pServices == nullptr) {
        return;
    }
    CTavString l_sModule;
    // The bits in kQuickBits are carried over from the services' current word; the others are
    // rebuilt from the controls below.
    uint32_t l_nFlags = l_pServices->GetServerFilter(&l_sModule) & kQuickBits;
    if (m_pingBox.IsChecked() != 0) {
        l_nFlags |= kPingOn;
    }
    const int32_t l_nChoice = m_pingGroup.m_nSelected;
    if (l_nChoice >= 0 && l_nChoice < kPingChoices) {
        l_nFlags |= kPingBits[l_nChoice];
    }
    if (m_peopleBox.IsChecked() != 0) {
        l_nFlags |= kHideEmpty;
    }
    if (m_notFullBox.IsChecked() != 0) {
        l_nFlags |= kHideFull;
    }
    const CTavString l_sText = m_moduleBox.GetText();
    // With an empty box l_sModule goes back as GetServerFilter left it, and kModuleName is not
    // added here.
    if (!l_sText.IsEmpty()) {
        l_nFlags |= kModuleName;
        l_sModule = l_sText;
    }
    l_pServices->SetServerFilter(l_nFlags, &l_sModule);
}

void CPanelServerFilter::CloseAndDelete()
{
    // CloseOnTop may already have deleted the panel. The watch lives on the stack and can still be
    // asked afterwards, which prevents a second delete.
    SafePointer<CGuiObjectLife> l_alive(&m_life);
    CloseOnTop(0);
    if (l_alive.Get() != nullptr) {
        delete this;
    }
}

void CPanelServerFilter::OnOk()
{
    Save();
    Apply();
    CloseAndDelete();
}

void CPanelServerFilter::OnCancel()
{
    CloseAndDelete();
}

int CPanelServerFilter::OnEscape()
{
    OnCancel();
    return 1;
}
