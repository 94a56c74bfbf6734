#include "clientmultiplayer/paneldirectconnect.h"

#include "clientapp/qdclientapp.h"
#include "clientfrontend/panelserverconnect.h"
#include "clientmultiplayer/browserpages.h"
#include "clientmultiplayer/panelplayerpassword.h"
#include "clientmultiplayer/panelserverbrowser.h"
#include "clientpanels/optionsini.h"
#include "net/qdonlineservices.h"

CPanelDirectConnect::CPanelDirectConnect() : m_addressBox(1), m_passwordBox(1), m_passwordLabel(1)
{
    SetLayoutName("DIRECTCONNECT");
}

CPanelDirectConnect::~CPanelDirectConnect() = default;

int32_t& CPanelDirectConnect::CommandLineRequest()
{
    static int32_t s_bRequested = 0;
    return s_bRequested;
}

CTavString CPanelDirectConnect::ReadProfileAddress()
{
    CTavString l_sAddress;
    if (options_ini::Read(options_ini::kPlayerIni, "Profile", kProfileKey, l_sAddress) == 0 || l_sAddress.IsEmpty()) {
        return CTavString(kDefaultAddress);
    }
    return l_sAddress;
}

void CPanelDirectConnect::OnModelLoaded()
{
    m_okButton.BindByTag(this, "OkButton");
    m_okButton.SetClickCallback(this, &CPanelDirectConnect::Connect);
    m_xButton.BindByTag(this, "XButton");
    m_xButton.SetClickCallback(this, &CPanelDirectConnect::OnClose5);
    m_cancelButton.BindByTag(this, "CancelButton");
    m_cancelButton.SetClickCallback(this, &CPanelDirectConnect::OnClose5);

    m_addressBox.BindByTag(this, "IPEditBox");
    m_addressBox.m_bFullEditing = 0;
    m_addressBox.m_enter.Set(this, &CPanelDirectConnect::Connect);
    m_addressBox.m_escape.Set(this, &CPanelDirectConnect::OnClose5);
    m_addressBox.SetText(ReadProfileAddress());
    m_addressBox.TakeFocus();

    m_passwordLabel.BindByTag(this, "PasswordLabel");
    m_passwordLabel.m_text.SetColor(0.8f, 0.8f, 0.8f, 1.0f);
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp != nullptr && l_pApp->IsDungeonMasterClient() != 0) {
        m_passwordLabel.m_text.SetTextByStrRef(kTextGameMasterPassword);
    }

    m_passwordBox.BindByTag(this, "PasswordEditBox");
    SetUpPasswordBox(m_passwordBox);
    m_passwordBox.m_enter.Set(this, &CPanelDirectConnect::Connect);
    m_passwordBox.m_escape.Set(this, &CPanelDirectConnect::OnClose5);

    // The "+connect" start connects once the panel is up, on the next frame, so that the connect
    // panel opens above it.
    if (CommandLineRequest() != 0) {
        CommandLineRequest() = 0;
        m_bConnectPending = 1;
        StartUpdates();
    }
}

int32_t CPanelDirectConnect::Update(float /*a_fSeconds*/)
{
    if (m_bConnectPending != 0) {
        m_bConnectPending = 0;
        Connect();
    }
    return kUpdateStop;
}

int CPanelDirectConnect::OnEscape()
{
    OnClose5();
    return 1;
}

void CPanelDirectConnect::OnClose5()
{
    CloseOnTop(kResultClosed);
}

void CPanelDirectConnect::Connect()
{
    // One connection at a time: Enter on a box while the connect panel runs does not start another.
    if (m_connect.Get() != nullptr) {
        return;
    }
    const CTavString l_sPassword = m_passwordBox.GetText();
    // The client leaves the lobby: the browser's lobby chat connection goes.
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp != nullptr && l_pApp->GetServerBrowserPanel() != nullptr) {
        if (CQDOnlineServices* l_pOnline = l_pApp->GetOnlineServices()) {
            l_pOnline->StopServerListing();
        }
    }
    const CTavString l_sAddress = m_addressBox.GetText();
    options_ini::Write(options_ini::kPlayerIni, "Profile", kProfileKey, l_sAddress);

    auto* l_pConnect = new CPanelServerConnect(l_sAddress, 0, 0, 0, l_sPassword);
    l_pConnect->SetDoneCallback(this, &CPanelDirectConnect::OnConnectDone);
    l_pConnect->SetConnectedAction(this, &CPanelDirectConnect::OnConnected);
    m_connect.Watch(l_pConnect);
    l_pConnect->OpenOnTop();
}

void CPanelDirectConnect::OnConnectDone(uint32_t a_nResult)
{
    // The connect panel deletes itself after this call.
    m_connect.Forget();
    if (a_nResult == CPanelServerConnect::kResultConnected) {
        CloseOnTop(kResultConnected);
        return;
    }
    // ---- server browser ----
    // The panel stays open with the typed address and password; the browser's internet listing,
    // which the attempt ended, is asked again.
    CQDClientApp* l_pApp = GetQDClientApp();
    if (CPanelServerBrowser* l_pBrowser = l_pApp != nullptr ? l_pApp->GetServerBrowserPanel() : nullptr) {
        if (CPanelInternetPage* l_pInternet = l_pBrowser->InternetPage()) {
            l_pInternet->RefreshList();
        }
    }
    // ---- end server browser ----
}

void CPanelDirectConnect::OnConnected(const CTavString& a_sAddress)
{
    m_sReachedAddress = a_sAddress;
    // ---- server browser ----
    // The server browser's history keeps the addresses reached.
    CQDClientApp* l_pApp = GetQDClientApp();
    if (CPanelServerBrowser* l_pBrowser = l_pApp != nullptr ? l_pApp->GetServerBrowserPanel() : nullptr) {
        if (CPanelHistoryPage* l_pHistory = l_pBrowser->HistoryPage()) {
            l_pHistory->AddLoaded(a_sAddress);
        }
    }
    // ---- end server browser ----
}
