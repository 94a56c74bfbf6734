#include "net/masterserverclient.h"

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <string>

#include "net/blowfishalgorithm.h"
#include "net/md5algorithm.h"
#include "net/networklayer.h"
#include "net/networksocketlayer.h"
#include "net/qdonlineservices.h"
#include "tavbase/tavbase.h"
#include "platform/online.h"
#include "platform/sock.h"
#include "tavbase/tavini.h"

namespace master_server {

CQDOnlineSettings& Settings()
{
    static CQDOnlineSettings s_settings;
    return s_settings;
}

CTavString Md5Hex(const CTavString& a_sText)
{
    CMD5Algorithm l_md5;
    uint8_t l_aDigest[CMD5Algorithm::kDigestSize] = {};
    uint32_t l_nDone = 0;
    uint8_t l_nError = 0;
    l_md5.Encrypt(reinterpret_cast<const uint8_t*>(a_sText.CStr()), static_cast<uint32_t>(a_sText.GetLength()),
                  l_aDigest, l_nDone, l_nError);
    static const char kHex[] = "0123456789abcdef";
    char l_aText[2 * CMD5Algorithm::kDigestSize];
    for (uint32_t i = 0; i < CMD5Algorithm::kDigestSize; ++i) {
        l_aText[2 * i] = kHex[l_aDigest[i] >> 4];
        l_aText[2 * i + 1] = kHex[l_aDigest[i] & 0xF];
    }
    return CTavString(l_aText, static_cast<int>(sizeof(l_aText)));
}

void Put16(std::vector<uint8_t>& r_bytes, uint32_t a_nValue)
{
    r_bytes.push_back(static_cast<uint8_t>(a_nValue));
    r_bytes.push_back(static_cast<uint8_t>(a_nValue >> 8));
}

void PutText(std::vector<uint8_t>& r_bytes, const CTavString& a_sText)
{
    // A text longer than a datagram can hold makes the request too long, and the network layer
    // refuses it; the 16-bit length is never cut silently.
    const uint32_t l_nLength = std::min<uint32_t>(static_cast<uint32_t>(a_sText.GetLength()), 0xFFFF);
    Put16(r_bytes, l_nLength);
    r_bytes.insert(r_bytes.end(), a_sText.CStr(), a_sText.CStr() + l_nLength);
}

// Reads a reply's fields; nothing is read past the end.
class CReplyReader {
public:
    CReplyReader(const uint8_t* a_pData, uint32_t a_nSize) : m_pData(a_pData), m_nSize(a_nSize) {}
    uint32_t Remaining() const { return m_nSize - m_nPos; }
    bool Has(uint64_t a_nBytes) const { return a_nBytes <= Remaining(); }
    uint16_t Word()
    {
        uint16_t l_n = static_cast<uint16_t>(m_pData[m_nPos] | (m_pData[m_nPos + 1] << 8));
        m_nPos += 2;
        return l_n;
    }
    uint32_t Long()
    {
        uint32_t l_n = uint32_t{m_pData[m_nPos]} | (uint32_t{m_pData[m_nPos + 1]} << 8) |
                       (uint32_t{m_pData[m_nPos + 2]} << 16) | (uint32_t{m_pData[m_nPos + 3]} << 24);
        m_nPos += 4;
        return l_n;
    }
    // A text of a_nLength bytes, of which the first a_nKeep are kept.
    CTavString Bytes(uint32_t a_nLength, uint32_t a_nKeep)
    {
        CTavString l_s(reinterpret_cast<const char*>(m_pData + m_nPos), static_cast<int>(std::min(a_nLength, a_nKeep)));
        m_nPos += a_nLength;
        return l_s;
    }
    const uint8_t* Here() const { return m_pData + m_nPos; }
    void Skip(uint32_t a_nBytes) { m_nPos += a_nBytes; }

    // A text: its length when 2 bytes remain, its bytes when that many remain; false when either
    // is missing (the text is then empty and the reader stays where the text began).
    bool Text(CTavString& r_sText, uint32_t a_nKeep)
    {
        r_sText = CTavString();
        if (!Has(2)) {
            return false;
        }
        const uint32_t l_nStart = m_nPos;
        const uint16_t l_nLength = Word();
        if (!Has(l_nLength)) {
            m_nPos = l_nStart;
            return false;
        }
        r_sText = Bytes(l_nLength, a_nKeep);
        return true;
    }

private:
    const uint8_t* m_pData;
    uint32_t m_nSize;
    uint32_t m_nPos = 0;
};

// The online layer learns the service's address from the settings; a text that is not
// "a.b.c.d:port" leaves it without a service.
void ApplyServiceAddress(const CTavString& a_sText)
{
    qdv::online::ServiceAddress l_address;
    const std::string l_sText(a_sText.CStr());
    const size_t l_nColon = l_sText.rfind(':');
    uint32_t l_nAddress = 0;
    if (l_nColon != std::string::npos && qdv::sock::ParseDotted(l_sText.substr(0, l_nColon), l_nAddress)) {
        const long l_nPort = std::strtol(l_sText.c_str() + l_nColon + 1, nullptr, 10);
        if (l_nPort > 0 && l_nPort <= 65535) {
            l_address.address = l_nAddress;
            l_address.port = static_cast<uint16_t>(l_nPort);
        }
    }
    qdv::online::SetServiceAddress(l_address);
}

}  // namespace master_server

const CQDOnlineSettings& GetOnlineSettings()
{
    return master_server::Settings();
}

void SetOnlineSettings(const CQDOnlineSettings& a_settings)
{
    master_server::Settings() = a_settings;
    master_server::ApplyServiceAddress(a_settings.m_sServiceAddress);
}

void LoadOnlineSettings()
{
    CTavIni* l_pIni = g_pTavBase != nullptr ? g_pTavBase->m_pIni : nullptr;
    if (l_pIni == nullptr) {
        return;
    }
    CQDOnlineSettings& r_settings = master_server::Settings();
    const CTavString l_sFile(".\\qdv.ini");
    const CTavString l_sSection("Online Services");
    const struct {
        const char* key;
        CTavString* value;
    } l_keys[] = {
        {"Master Server Host", &r_settings.m_sMasterServerHost},
        {"Alternate Master Server Host", &r_settings.m_sAlternateMasterServerHost},
        {"Fallback Address 128", &r_settings.m_sFallbackAddress128},
        {"Fallback Address 1", &r_settings.m_aFallbackAddresses[0]},
        {"Fallback Address 2", &r_settings.m_aFallbackAddresses[1]},
        {"Service Address", &r_settings.m_sServiceAddress},
        {"Service Key", &r_settings.m_sServiceKey},
    };
    bool l_bServiceRead = false;
    for (const auto& l_key : l_keys) {
        CTavString l_sValue;
        if (l_pIni->ReadIniEntry(l_sValue, l_sFile, l_sSection, CTavString(l_key.key)) != 0) {
            *l_key.value = l_sValue;
            l_bServiceRead = l_bServiceRead || l_key.value == &r_settings.m_sServiceAddress;
        }
    }
    if (l_bServiceRead) {
        master_server::ApplyServiceAddress(r_settings.m_sServiceAddress);
    }
}

int CMasterServerTimer::Check(uint64_t a_nNow)
{
    const uint64_t l_nElapsed = a_nNow - m_nLast;
    m_nLast = a_nNow;
    if (l_nElapsed <= m_nRemaining) {
        m_nRemaining -= l_nElapsed;
        return 0;
    }
    m_nRemaining = m_bOneShot ? 0 : m_nPeriod;
    return 1;
}

CMasterServerClient::CMasterServerClient(CQDOnlineServices* a_pOwner) : m_pOwner(a_pOwner)
{
    SetRegion(0);
}

void CMasterServerClient::SetRegion(int32_t a_nLanguage)
{
    const CQDOnlineSettings& l_settings = GetOnlineSettings();
    m_sHostName = a_nLanguage == 128 ? l_settings.m_sAlternateMasterServerHost : l_settings.m_sMasterServerHost;
    m_nRegion = a_nLanguage;
}

CTavString CMasterServerClient::MakePasswordProof(const CTavString& a_sPassword, const CTavString& a_sNonce)
{
    return master_server::Md5Hex(master_server::Md5Hex(a_sPassword) + a_sNonce);
}

std::vector<uint8_t> CMasterServerClient::Begin(const char* a_pId, bool a_bPort)
{
    std::vector<uint8_t> l_bytes(a_pId, a_pId + 4);
    if (a_bPort) {
        CNetworkLayer* l_pLayer = m_pOwner != nullptr ? m_pOwner->GetNetworkLayer() : nullptr;
        const int l_nPort = l_pLayer != nullptr ? l_pLayer->GetLocalPort() : 0;
        master_server::Put16(l_bytes, l_nPort > 0 ? static_cast<uint32_t>(l_nPort) : 0);
    }
    return l_bytes;
}

int CMasterServerClient::Send(const std::vector<uint8_t>& a_bytes)
{
    CNetworkLayer* l_pLayer = m_pOwner != nullptr ? m_pOwner->GetNetworkLayer() : nullptr;
    if (l_pLayer == nullptr || a_bytes.size() > kMaxDatagram) {
        return 0;
    }
    return l_pLayer->SendDatagram(kNetAddressFixedPeer, a_bytes.data(), static_cast<uint32_t>(a_bytes.size())) ? 1 : 0;
}

int CMasterServerClient::SendStatusRequest()
{
    return Send(Begin("VMST", true));
}

int CMasterServerClient::SendStartup(uint8_t a_nRoom, uint32_t a_nBuild, uint8_t a_nReporting, uint8_t a_nLanguage,
                                     uint8_t a_nContent)
{
    std::vector<uint8_t> l_bytes = Begin("VMSU", false);
    l_bytes.push_back(0x57);
    l_bytes.push_back(a_nRoom);
    master_server::Put16(l_bytes, a_nBuild & 0xFFFF);
    master_server::Put16(l_bytes, a_nBuild >> 16);
    l_bytes.push_back(a_nReporting);
    l_bytes.push_back(a_nLanguage);
    l_bytes.push_back(a_nContent);
    return Send(l_bytes);
}

int CMasterServerClient::SendShutdown()
{
    std::vector<uint8_t> l_bytes = Begin("VMDC", true);
    master_server::Put16(l_bytes, 0);
    return Send(l_bytes);
}

int CMasterServerClient::SendModule(uint8_t a_nExpansions, const CTavString& a_sModule)
{
    std::vector<uint8_t> l_bytes = Begin("VMMO", false);
    l_bytes.push_back(a_nExpansions);
    master_server::PutText(l_bytes, a_sModule);
    return Send(l_bytes);
}

void CMasterServerClient::AwaitName(char a_cKind, const CTavString& a_sName)
{
    if (m_pending.size() >= kMaxNameEntries) {
        m_pending.erase(m_pending.begin());
    }
    m_pending.emplace_back(a_cKind, a_sName.Left(kMaxNameBytes));
}

int CMasterServerClient::SendNameAuth(const CTavString& a_sName, const CTavString& a_sNonce, const CTavString& a_sProof,
                                      uint16_t a_nLanguage, uint8_t a_nFlags)
{
    if (a_sName.IsEmpty() || a_sNonce.IsEmpty() || a_sProof.IsEmpty()) {
        return 0;
    }
    // The caller's next look for this name must see the answer to this request.
    for (auto l_it = m_nameResults.begin(); l_it != m_nameResults.end(); ++l_it) {
        if ((*l_it)->m_sName == a_sName) {
            m_nameResults.erase(l_it);
            break;
        }
    }
    AwaitName('P', a_sName);
    std::vector<uint8_t> l_bytes = Begin("VMPA", true);
    master_server::PutText(l_bytes, a_sNonce);
    master_server::PutText(l_bytes, a_sName);
    master_server::PutText(l_bytes, a_sProof);
    master_server::Put16(l_bytes, a_nLanguage);
    l_bytes.push_back(0x57);
    l_bytes.push_back(a_nFlags);
    return Send(l_bytes);
}

int CMasterServerClient::SendCreateAcct1(const CTavString& a_sName)
{
    if (a_sName.IsEmpty()) {
        return 0;
    }
    AwaitName('C', a_sName);
    std::vector<uint8_t> l_bytes = Begin("VMCA", true);
    master_server::PutText(l_bytes, a_sName);
    return Send(l_bytes);
}

// ---- account creation ----
std::vector<uint8_t> CMasterServerClient::SealPassword(const CTavString& a_sPassword, const uint8_t* a_pKeyBlob)
{
    std::vector<uint8_t> l_sealed;
    if (a_pKeyBlob == nullptr || a_sPassword.IsEmpty()) {
        return l_sealed;
    }
    const uint32_t l_nLength = static_cast<uint32_t>(a_sPassword.GetLength());
    const uint32_t l_nPadded = (l_nLength + CBlowfishAlgorithm::kBlockSize - 1) / CBlowfishAlgorithm::kBlockSize *
                               CBlowfishAlgorithm::kBlockSize;
    l_sealed.assign(l_nPadded, 0);
    std::copy(a_sPassword.CStr(), a_sPassword.CStr() + l_nLength, l_sealed.begin());
    CBlowfishAlgorithm l_cipher;
    uint8_t l_nError = 0;
    uint32_t l_nDone = 0;
    if (!l_cipher.SetKey(a_pKeyBlob, CBlowfishAlgorithm::kMaxKeyLength, l_nError) ||
        !l_cipher.EncryptInPlace(l_sealed.data(), l_nPadded, l_nDone, l_nError)) {
        explicit_bzero(l_sealed.data(), l_sealed.size());
        l_sealed.clear();
    }
    return l_sealed;
}

int CMasterServerClient::SendCreateAcct2(const CTavString& a_sName, const CTavString& a_sEmail,
                                         const CTavString& a_sPassword, const uint8_t* a_pKeyBlob)
{
    if (a_sName.IsEmpty() || a_sEmail.IsEmpty() || a_sPassword.IsEmpty() || a_pKeyBlob == nullptr) {
        return 0;
    }
    std::vector<uint8_t> l_sealed = SealPassword(a_sPassword, a_pKeyBlob);
    if (l_sealed.empty()) {
        return 0;
    }
    AwaitName('C', a_sName);
    std::vector<uint8_t> l_bytes = Begin("VMCC", true);
    master_server::PutText(l_bytes, a_sName);
    master_server::PutText(l_bytes, a_sEmail);
    master_server::Put16(l_bytes, static_cast<uint32_t>(std::min(a_sPassword.GetLength(), 0xFFFF)));
    master_server::Put16(l_bytes, static_cast<uint32_t>(l_sealed.size()));
    l_bytes.insert(l_bytes.end(), l_sealed.begin(), l_sealed.end());
    const int l_nSent = Send(l_bytes);
    explicit_bzero(l_sealed.data(), l_sealed.size());
    explicit_bzero(l_bytes.data(), l_bytes.size());
    return l_nSent;
}
// ---- end account creation ----

int CMasterServerClient::SendMOTDRequest(uint16_t a_nLanguage)
{
    std::vector<uint8_t> l_bytes = Begin("VMMA", true);
    master_server::Put16(l_bytes, a_nLanguage);
    return Send(l_bytes);
}

int CMasterServerClient::SendVersionRequest(uint16_t a_nLanguage)
{
    std::vector<uint8_t> l_bytes = Begin("VMRA", true);
    master_server::Put16(l_bytes, a_nLanguage);
    l_bytes.push_back(1);
    return Send(l_bytes);
}

int CMasterServerClient::SendAddBuddyRequest(const CTavString& a_sOwn, const CTavString& a_sBuddy)
{
    std::vector<uint8_t> l_bytes = Begin("VMBA", true);
    master_server::PutText(l_bytes, a_sOwn);
    master_server::PutText(l_bytes, a_sBuddy);
    return Send(l_bytes);
}

int CMasterServerClient::SendRemoveBuddyRequest(const CTavString& a_sOwn, const CTavString& a_sBuddy)
{
    std::vector<uint8_t> l_bytes = Begin("VMBC", true);
    master_server::PutText(l_bytes, a_sOwn);
    master_server::PutText(l_bytes, a_sBuddy);
    return Send(l_bytes);
}

int CMasterServerClient::SendGetBuddyListRequest(const CTavString& a_sOwn)
{
    std::vector<uint8_t> l_bytes = Begin("VMBE", true);
    master_server::PutText(l_bytes, a_sOwn);
    return Send(l_bytes);
}

int CMasterServerClient::SendSetAvailabilityRequest(const CTavString& a_sOwn, uint16_t a_nValue)
{
    std::vector<uint8_t> l_bytes = Begin("VMFG", true);
    master_server::PutText(l_bytes, a_sOwn);
    master_server::Put16(l_bytes, a_nValue);
    return Send(l_bytes);
}

int CMasterServerClient::SendGetAvailabilityRequest(const CTavString& a_sOwn)
{
    std::vector<uint8_t> l_bytes = Begin("VMBI", true);
    master_server::PutText(l_bytes, a_sOwn);
    return Send(l_bytes);
}

int CMasterServerClient::HandleDatagram(const uint8_t* a_pData, uint32_t a_nSize)
{
    if (a_pData == nullptr || a_nSize < 2 || a_pData[0] != 'V' || a_pData[1] != 'M') {
        return 0;
    }
    if (a_nSize < 4) {
        return 1;
    }
    using Handler = void (CMasterServerClient::*)(const uint8_t*, uint32_t);
    static const struct {
        char id[5];
        Handler handler;
    } kHandlers[] = {
        {"VMSR", &CMasterServerClient::HandleStatusResponse},
        {"VMPR", &CMasterServerClient::HandleNameAuthResponse},
        {"VMCB", &CMasterServerClient::HandleCreateAcct1},
        {"VMMB", &CMasterServerClient::HandleMOTDResponse},
        {"VMRB", &CMasterServerClient::HandleVersionResponse},
        {"VMBB", &CMasterServerClient::HandleAddBuddyResponse},
        {"VMBD", &CMasterServerClient::HandleRemoveBuddyResponse},
        {"VMBF", &CMasterServerClient::HandleGetBuddyListResponse},
        {"VMBH", &CMasterServerClient::HandleSetAvailabilityResponse},
        {"VMBJ", &CMasterServerClient::HandleGetAvailabilityResponse},
    };
    for (const auto& l_entry : kHandlers) {
        if (a_pData[2] == l_entry.id[2] && a_pData[3] == l_entry.id[3]) {
            (this->*l_entry.handler)(a_pData + 4, a_nSize - 4);
            break;
        }
    }
    return 1;
}

void CMasterServerClient::HandleStatusResponse(const uint8_t* a_pData, uint32_t a_nSize)
{
    master_server::CReplyReader l_reader(a_pData, a_nSize);
    m_nStatus = l_reader.Has(2) ? static_cast<int16_t>(l_reader.Word()) : 0;
    m_nFlags |= kMasterFlagStatus;
}

void CMasterServerClient::HandleNameAuthResponse(const uint8_t* a_pData, uint32_t a_nSize)
{
    HandleNameResult('P', a_pData, a_nSize);
}

void CMasterServerClient::HandleCreateAcct1(const uint8_t* a_pData, uint32_t a_nSize)
{
    HandleNameResult('C', a_pData, a_nSize);
}

void CMasterServerClient::HandleNameResult(char a_cKind, const uint8_t* a_pData, uint32_t a_nSize)
{
    master_server::CReplyReader l_reader(a_pData, a_nSize);
    const bool l_bAccount = a_cKind == 'C';
    auto l_result = std::make_unique<CMasterServerNameResult>();
    // A reply cut before its status is no verdict: status 0 would read as success.
    if (!l_reader.Text(l_result->m_sName, kMaxNameBytes) || !l_reader.Has(2)) {
        return;
    }
    l_result->m_nStatus = static_cast<int16_t>(l_reader.Word());
    if (l_bAccount && l_result->m_nStatus == 0 && l_reader.Has(2)) {
        const uint16_t l_nKey = l_reader.Word();
        const uint32_t l_nTake = std::min<uint32_t>(std::min<uint32_t>(l_nKey, l_reader.Remaining()), kKeyBlobSize);
        l_result->m_pKeyBlob = std::make_unique<uint8_t[]>(kKeyBlobSize);
        std::copy(l_reader.Here(), l_reader.Here() + l_nTake, l_result->m_pKeyBlob.get());
    }
    auto l_pending = std::find_if(m_pending.begin(), m_pending.end(), [&](const auto& a_entry) {
        return a_entry.first == a_cKind && a_entry.second == l_result->m_sName;
    });
    if (l_pending == m_pending.end()) {
        return;
    }
    m_pending.erase(l_pending);
    if (m_nameResults.size() >= kMaxNameEntries) {
        m_nameResults.erase(m_nameResults.begin());
    }
    m_nameResults.push_back(std::move(l_result));
    m_nFlags |= l_bAccount ? kMasterFlagAccount : kMasterFlagLogin;
}

void CMasterServerClient::HandleMOTDResponse(const uint8_t* a_pData, uint32_t a_nSize)
{
    master_server::CReplyReader l_reader(a_pData, a_nSize);
    l_reader.Text(m_sMessageOfTheDay, 0xFFFF);
    m_nFlags |= kMasterFlagMessageOfTheDay;
}

void CMasterServerClient::HandleVersionResponse(const uint8_t* a_pData, uint32_t a_nSize)
{
    master_server::CReplyReader l_reader(a_pData, a_nSize);
    l_reader.Text(m_sVersionText, 0xFFFF);
    m_nFlags |= kMasterFlagVersion;
}

void CMasterServerClient::HandleAddBuddyResponse(const uint8_t* a_pData, uint32_t a_nSize)
{
    HandleBuddyResponse(1, a_pData, a_nSize);
}

void CMasterServerClient::HandleRemoveBuddyResponse(const uint8_t* a_pData, uint32_t a_nSize)
{
    HandleBuddyResponse(2, a_pData, a_nSize);
}

void CMasterServerClient::HandleBuddyResponse(uint8_t a_nKind, const uint8_t* a_pData, uint32_t a_nSize)
{
    master_server::CReplyReader l_reader(a_pData, a_nSize);
    CTavString l_sName;
    if (!l_reader.Text(l_sName, kMaxNameBytes) || !l_reader.Has(2)) {
        return;
    }
    auto l_result = std::make_unique<CMasterServerBuddyResult>();
    l_result->m_sName = l_sName;
    l_result->m_nStatus = static_cast<int16_t>(l_reader.Word());
    l_result->m_nKind = a_nKind;
    m_buddyResults.push_back(std::move(l_result));
    m_nFlags |= kMasterFlagBuddy;
}

void CMasterServerClient::HandleGetBuddyListResponse(const uint8_t* a_pData, uint32_t a_nSize)
{
    master_server::CReplyReader l_reader(a_pData, a_nSize);
    m_buddyResults.clear();
    if (!l_reader.Has(4)) {
        return;
    }
    const int16_t l_nStatus = static_cast<int16_t>(l_reader.Word());
    const uint16_t l_nCount = l_reader.Word();
    if (!l_reader.Has(uint64_t{8} * l_nCount)) {
        return;
    }
    std::vector<std::unique_ptr<CMasterServerBuddyResult>> l_entries;
    for (uint16_t i = 0; i < l_nCount; ++i) {
        auto l_entry = std::make_unique<CMasterServerBuddyResult>();
        if (!l_reader.Text(l_entry->m_sName, kMaxNameBytes) || !l_reader.Has(6)) {
            // An entry running past the datagram ends the list without a flag.
            return;
        }
        l_entry->m_nStatus = l_nStatus;
        l_entry->m_nKind = 3;
        l_entry->m_nValue = static_cast<int32_t>(l_reader.Long());
        l_entry->m_nDetail = static_cast<int16_t>(l_reader.Word());
        l_entries.push_back(std::move(l_entry));
    }
    m_buddyResults = std::move(l_entries);
    m_nFlags |= kMasterFlagBuddy;
}

void CMasterServerClient::HandleSetAvailabilityResponse(const uint8_t* a_pData, uint32_t a_nSize)
{
    master_server::CReplyReader l_reader(a_pData, a_nSize);
    if (l_reader.Has(2)) {
        m_nAvailabilityValue = static_cast<int16_t>(l_reader.Word());
        // ---- buddies ----
        m_nAvailabilityChangeResult = m_nAvailabilityValue;
        // ---- end buddies ----
        m_nFlags |= kMasterFlagSetAvailability;
    }
}

void CMasterServerClient::HandleGetAvailabilityResponse(const uint8_t* a_pData, uint32_t a_nSize)
{
    master_server::CReplyReader l_reader(a_pData, a_nSize);
    if (l_reader.Has(4)) {
        m_nAvailabilityValue = static_cast<int16_t>(l_reader.Word());
        m_nAvailabilityDetail = static_cast<int16_t>(l_reader.Word());
        // ---- buddies ----
        m_nAvailability = m_nAvailabilityValue;
        // ---- end buddies ----
        m_nFlags |= kMasterFlagGetAvailability;
    }
}

int CMasterServerClient::TakeNameResult(const CTavString& a_sName, std::unique_ptr<uint8_t[]>* r_pKeyBlob)
{
    for (auto l_it = m_nameResults.begin(); l_it != m_nameResults.end(); ++l_it) {
        if ((*l_it)->m_sName == a_sName) {
            const int l_nStatus = (*l_it)->m_nStatus;
            if (r_pKeyBlob != nullptr) {
                *r_pKeyBlob = std::move((*l_it)->m_pKeyBlob);
            }
            m_nameResults.erase(l_it);
            return l_nStatus;
        }
    }
    return -1;
}

std::unique_ptr<CMasterServerBuddyResult> CMasterServerClient::PopBuddyResult()
{
    if (m_buddyResults.empty()) {
        return nullptr;
    }
    std::unique_ptr<CMasterServerBuddyResult> l_result = std::move(m_buddyResults.front());
    m_buddyResults.erase(m_buddyResults.begin());
    return l_result;
}

CTavString CMasterServerClient::TakeMessageOfTheDay()
{
    CTavString l_sText = m_sMessageOfTheDay;
    m_sMessageOfTheDay = CTavString();
    m_nFlags &= ~kMasterFlagMessageOfTheDay;
    return l_sText;
}

CTavString CMasterServerClient::TakeVersionText()
{
    CTavString l_sText = m_sVersionText;
    m_sVersionText = CTavString();
    m_nFlags &= ~kMasterFlagVersion;
    return l_sText;
}
