#include "clientmultiplayer/browserpages.h"

#include "clientpanels/optionsini.h"
#include "tavbase/tlktable.h"

namespace browserpages_cpp {

CTavString KeyName(int32_t a_nIndex)
{
    CTavString l_sKey;
    l_sKey.Format("Server%d", a_nIndex);
    return l_sKey;
}

CTavString AddressText(const CTavString& a_sHost, int32_t a_nPort)
{
    CTavString l_sText;
    l_sText.Format("%s:%d", a_sHost.CStr(), a_nPort);
    return l_sText;
}

}  // namespace browserpages_cpp

namespace bpc = browserpages_cpp;

// ---- The pages of the direct-query browse ----

CTavString CPanelBrowseListPage::GetSelectedAddress()
{
    const CServerListEntry* l_pRow = GetRow(GetSelectedRow());
    return l_pRow != nullptr ? l_pRow->m_sHost : CTavString();
}

int32_t CPanelBrowseListPage::GetSelectedPort()
{
    const CServerListEntry* l_pRow = GetRow(GetSelectedRow());
    return l_pRow != nullptr ? l_pRow->m_nPort : -1;
}

int32_t CPanelBrowseListPage::GetSelectedRecordIndex()
{
    const CServerListEntry* l_pRow = GetRow(GetSelectedRow());
    return l_pRow != nullptr ? l_pRow->m_nRecordIndex : -1;
}

void CPanelBrowseListPage::SplitAddress(const CTavString& a_sText, CTavString& r_sHost, int32_t& r_nPort)
{
    const int l_nColon = a_sText.Find(':');
    if (l_nColon < 0) {
        r_sHost = CTavString();
        r_nPort = 0;
        return;
    }
    r_sHost = a_sText.Left(l_nColon);
    r_nPort = a_sText.SubString(l_nColon + 1).AsINT();
}

void CPanelBrowseListPage::FillRows()
{
    ClearRows();
    CTavString l_sWaiting;
    if (g_pTlkTable != nullptr) {
        g_pTlkTable->m_nGender = 0;
        l_sWaiting = g_pTlkTable->FetchText(kTextNoReply);
    }
    for (int32_t i = 0; i < m_aServers.num; ++i) {
        const CTavString& r_sText = m_aServers.element[i];
        CTavString l_aTexts[kColumns];
        l_aTexts[kName] = r_sText;
        l_aTexts[kModule] = l_sWaiting;
        CServerListEntry l_entry;
        l_entry.m_nRecordIndex = -1;
        SplitAddress(r_sText, l_entry.m_sHost, l_entry.m_nPort);
        if (m_rows.Add(l_entry) == 0) {
            return;
        }
        AppendRowTexts(l_aTexts);
        SetRowKind(GetLineCount() - 1, kKindWaiting);
    }
}

void CPanelBrowseListPage::BindPageControls(const char* a_pOwnButton)
{
    BindControls();
    m_detailsButton.BindByTag(this, "SrvDetailsButton");
    m_directConnectButton.BindByTag(this, "DirConnectButton");
    m_connectButton.BindByTag(this, "ConnectButton");
    m_cancelButton.BindByTag(this, "CancelButton");
    m_favoriteButton.BindByTag(this, a_pOwnButton);
    m_aColumns[kName].SetSelectionMarker(kQueryHighlight);
}

int32_t CPanelBrowseListPage::IndexOf(const CTavString& a_sText) const
{
    for (int32_t i = 0; i < m_aServers.num; ++i) {
        if (m_aServers.element[i] == a_sText) {
            return i;
        }
    }
    return -1;
}

// ---- History ----

CPanelHistoryPage::CPanelHistoryPage()
{
    SetLayoutName("SERVERLIST_PAGE3");
    Load();
}

CPanelHistoryPage::~CPanelHistoryPage()
{
    Save();
}

void CPanelHistoryPage::OnModelLoaded()
{
    BindPageControls("FavoritesButton");
    // The rows keep the order the servers were joined in.
    for (CGuiSelectButton& r_button : m_aSortButtons) {
        r_button.SetEnabled(0);
    }
}

void CPanelHistoryPage::Load()
{
    for (int32_t i = 0; i < kKeys; ++i) {
        CTavString l_sValue;
        if (options_ini::Read(options_ini::kPlayerIni, kSection, bpc::KeyName(i).CStr(), l_sValue) != 0 &&
            !l_sValue.IsEmpty()) {
            AddLoaded(l_sValue);
        }
    }
}

void CPanelHistoryPage::AddLoaded(const CTavString& a_sText)
{
    if (IndexOf(a_sText) >= 0) {
        return;
    }
    m_aServers.Add(a_sText);
    if (m_aServers.num > kMaxServers) {
        m_aServers.RemoveAt(0);
    }
}

void CPanelHistoryPage::AddServer(const CTavString& a_sHost, int32_t a_nPort)
{
    const CTavString l_sText = bpc::AddressText(a_sHost, a_nPort);
    const int32_t l_nFound = IndexOf(l_sText);
    if (l_nFound >= 0) {
        m_aServers.RemoveAt(l_nFound);
    }
    m_aServers.Add(l_sText);
    if (m_aServers.num > kMaxServers) {
        m_aServers.RemoveAt(0);
    }
}

void CPanelHistoryPage::Save()
{
    // Every key the history has ever used is written, the unused ones empty: an entry that aged
    // out of the list never comes back from a key left behind.
    for (int32_t i = 0; i < kKeys; ++i) {
        options_ini::Write(options_ini::kPlayerIni, kSection, bpc::KeyName(i).CStr(),
                           i < m_aServers.num ? m_aServers.element[i] : CTavString());
    }
}

// ---- Favourites ----

CPanelFavoritesPage::CPanelFavoritesPage()
{
    SetLayoutName("SERVERLIST_PAGE4");
    Load();
}

CPanelFavoritesPage::~CPanelFavoritesPage()
{
    Save();
}

void CPanelFavoritesPage::OnModelLoaded()
{
    BindPageControls("RmFavoriteButton");
}

void CPanelFavoritesPage::Load()
{
    for (int32_t i = 0; i < kKeys; ++i) {
        CTavString l_sValue;
        if (options_ini::Read(options_ini::kPlayerIni, kSection, bpc::KeyName(i).CStr(), l_sValue) != 0 &&
            !l_sValue.IsEmpty()) {
            AddLoaded(l_sValue);
        }
    }
}

void CPanelFavoritesPage::AddLoaded(const CTavString& a_sText)
{
    if (IndexOf(a_sText) >= 0) {
        return;
    }
    m_aServers.Add(a_sText);
    if (m_aServers.num > kMaxServers) {
        m_aServers.RemoveAt(0);
    }
}

void CPanelFavoritesPage::AddServer(const CTavString& a_sHost, int32_t a_nPort)
{
    AddLoaded(bpc::AddressText(a_sHost, a_nPort));
}

void CPanelFavoritesPage::RemoveSelected()
{
    const int32_t l_nRow = GetSelectedRow();
    const CServerListEntry* l_pRow = GetRow(l_nRow);
    if (l_pRow == nullptr) {
        return;
    }
    const int32_t l_nFound = IndexOf(bpc::AddressText(l_pRow->m_sHost, l_pRow->m_nPort));
    if (l_nFound >= 0) {
        m_aServers.RemoveAt(l_nFound);
    }
    m_aColumns[kName].RemoveRow(l_nRow);
    m_rows.RemoveAt(l_nRow);
    RemoveKind(l_nRow);
}

void CPanelFavoritesPage::Save()
{
    for (int32_t i = 0; i < kKeys; ++i) {
        options_ini::Write(options_ini::kPlayerIni, kSection, bpc::KeyName(i).CStr(),
                           i < m_aServers.num ? m_aServers.element[i] : CTavString());
    }
}
