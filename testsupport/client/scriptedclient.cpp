/*
 * Drives a player's side of the connection: the test's calls become 'p' messages to the server,
 * and the server's 'P' messages update what the test can ask about. Outgoing orders pass through
 * Send, which has the fields written and puts the three header bytes in front, and then SendRaw.
 * Incoming ones arrive only while Pump runs, through ScriptedClientApp into OnMessage, which hands
 * them to a reader. It has no thread of its own, so a test that waits must do so through WaitFor
 * or keep calling Pump. Connect has to succeed before anything can be sent.
 */
#include "testsupport/scriptedclient.h"

#include <chrono>
#include <thread>

#include "net/networklayer.h"
#include "net/networksocketlayer.h"
#include "net/tavapp.h"
#include "tavbase/tavversion.h"

namespace qdv::test {

namespace scripted_client {

// Message majors, the second byte of a message in either direction; the minor in the third byte
// picks the message within its major.
constexpr uint8_t kMajorLogin = 2;
constexpr uint8_t kMajorModule = 3;
constexpr uint8_t kMajorArea = 4;
constexpr uint8_t kMajorGameObjUpdate = 5;
constexpr uint8_t kMajorInput = 6;
constexpr uint8_t kMajorStore = 7;
constexpr uint8_t kMajorChat = 9;
constexpr uint8_t kMajorInventory = 12;
constexpr uint8_t kMajorGuiInventory = 13;
constexpr uint8_t kMajorFeedback = 18;
constexpr uint8_t kMajorDialog = 20;
constexpr uint32_t kLoopback = 0x7F000001u;
constexpr uint32_t kHandshakeSeconds = 10;

}  // namespace scripted_client

// The network layer's view of the scripted player: every completed message goes to the client.
class ScriptedClientApp : public CTavApp {
public:
    explicit ScriptedClientApp(ScriptedClient& r_client) : m_rClient(r_client) {}
    bool IsMultiplayer() override { return true; }
    bool IsNetworkUseEnabled() override { return true; }
    bool IsClientProgram() override { return true; }
    // The handshake in Connect sends this same number, so both come from the one version constant.
    uint32_t GetBuildNumber() override { return static_cast<uint32_t>(CTavString(TAV_VERSION_PRIVATE_BUILD).AsINT()); }
    void HandFrameToPeer(int32_t, const uint8_t*, uint32_t) override {}
    int HandleMessage(int32_t /*a_nSender*/, const uint8_t* a_pBytes, uint32_t a_nLength, int a_bRaw) override
    {
        // Only messages not marked raw reach the client, since OnMessage expects the three-byte
        // header; raw ones are dropped, yet still answered with 1.
        if (!a_bRaw) {
            m_rClient.OnMessage(a_pBytes, a_nLength);
        }
        return 1;
    }
    // The three ways a connection can end lead to the same flag, so a test need not tell them
    // apart.
    void OnServerConnectionLost() override { m_rClient.OnDisconnected(); }
    void OnDisconnectMessage() override { m_rClient.OnDisconnected(); }
    void OnServerDisconnect() override { m_rClient.OnDisconnected(); }

private:
    ScriptedClient& m_rClient;
};

// The application keeps a reference to this client and the layer is later given a pointer to the
// application. The layer is declared after the application in the class, so it is destroyed before
// it.
ScriptedClient::ScriptedClient(const RulesTables* a_pRules)
    : m_pRules(a_pRules), m_pApp(std::make_unique<ScriptedClientApp>(*this)), m_pLayer(std::make_unique<CNetworkLayer>())
{
}

ScriptedClient::~ScriptedClient()
{
    // Runs while the members still exist, because the pumping in Disconnect may still deliver
    // messages into them.
    Disconnect();
}

bool ScriptedClient::Connect(uint16_t a_nPort, const std::string& a_sName, const std::string& a_sPassword,
                             int a_nMilliseconds)
{
    using namespace scripted_client;
    // The layer is set up and its port opened once; a further Connect reuses both until Disconnect
    // shuts the layer down.
    if (!m_bInitialized) {
        if (!m_pLayer->Initialize(m_pApp.get()) || !m_pLayer->OpenPort(kNetKindIp, 0, 0, 0)) {
            m_sError = "the network layer could not open a port";
            return false;
        }
        m_bInitialized = true;
    }
    const int32_t l_nServer =
        m_pLayer->GetInternal()->m_pSocketLayer->FindOrAddAddress(kNetKindIp, kLoopback, nullptr, a_nPort);
    if (!m_pLayer->ConnectToServerAt(l_nServer, l_nServer, CTavString(a_sName.c_str()), 0, m_pApp->GetBuildNumber(),
                                     CTavString(a_sPassword.c_str()), kHandshakeSeconds, m_nRole)) {
        m_sError = "the handshake could not start";
        return false;
    }
    // A positive connect result also ends the wait, so a refusal is reported at once instead of
    // after the full time. Which of the two happened is sorted out below.
    if (!WaitFor([this] { return m_pLayer->IsConnectedToServer() || m_pLayer->GetConnectResult() > 0; },
                 a_nMilliseconds)) {
        m_sError = "no answer to the handshake in time";
        return false;
    }
    if (!m_pLayer->IsConnectedToServer()) {
        m_sError = "the server refused the connection (result " + std::to_string(m_pLayer->GetConnectResult()) + ")";
        return false;
    }
    return true;
}

void ScriptedClient::Disconnect()
{
    // Does nothing when no port is open, so a call from the test followed by the destructor's is
    // fine.
    if (m_bInitialized) {
        if (m_pLayer->IsConnectedToServer()) {
            m_pLayer->DisconnectFromServer();
            // The farewell leaves with the next sends.
            for (int i = 0; i < 5; ++i) {
                Pump();
            }
        }
        m_pLayer->Shutdown();
        // Cleared only at the end: Pump returns early without this flag, and the farewell above
        // would never be sent.
        m_bInitialized = false;
    }
}

bool ScriptedClient::IsConnected() const
{
    // Takes the layer's word and the client's own flag together, so a reported loss stops further
    // sends even if the layer still counts itself connected.
    return m_bInitialized && m_pLayer->IsConnectedToServer() && !m_bDisconnected;
}

void ScriptedClient::Pump()
{
    if (!m_bInitialized) {
        return;
    }
    // Arrivals are handled before the timers run. OnMessage is called from within this step, so
    // what the client knows can change during any Pump.
    m_pLayer->ProcessReceivedPackets(true);
    m_pLayer->UpdateTimers(kNetSideClient);
}

bool ScriptedClient::WaitFor(const std::function<bool()>& a_condition, int a_nMilliseconds)
{
    // The steady clock keeps the limit right when the system time is changed.
    const auto l_end = std::chrono::steady_clock::now() + std::chrono::milliseconds(a_nMilliseconds);
    for (;;) {
        // Pumping and testing come before the look at the clock, so even a wait of 0 milliseconds
        // handles what has arrived and tests the condition once.
        Pump();
        if (a_condition()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= l_end) {
            return false;
        }
        // A short pause keeps the loop from taking a whole processor away from the server under
        // test, and still answers within a few milliseconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void ScriptedClient::WriteObjectId(CQDMessage& r_message, uint32_t a_nId)
{
    // Object ids travel with the top bit set, except the invalid id, which goes as it is:
    // 0x00000012 is written as 0x80000012, 0x7f000000 stays 0x7f000000.
    r_message.WriteDword(a_nId == kInvalidId ? a_nId : (a_nId | 0x80000000u));
}

// The writer function runs before this returns, so the callers' lambdas may hold references to
// their arguments. True means the layer took the message, not that the server obeyed it.
bool ScriptedClient::Send(uint8_t a_nMajor, uint8_t a_nMinor, const std::function<void(CQDMessage&)>& a_write)
{
    if (!IsConnected()) {
        return false;
    }
    std::vector<uint8_t> l_bytes;
    m_writer.CreateWriteMessage(64, -1);
    if (a_write) {
        a_write(m_writer);
    }
    uint8_t* l_pMessage = nullptr;
    uint32_t l_nSize = 0;
    if (m_writer.GetWriteMessage(&l_pMessage, &l_nSize) != 0 && l_pMessage != nullptr) {
        l_bytes.assign(l_pMessage, l_pMessage + l_nSize);
    } else {
        // With nothing to fetch from the message base, the message is just its header, as for
        // ReportModuleReady, which writes no fields.
        l_bytes.assign(3, 0);
    }
    // The message base leaves the first three bytes for the header, so filling them in here
    // overwrites no field.
    l_bytes[0] = 'p';
    l_bytes[1] = a_nMajor;
    l_bytes[2] = a_nMinor;
    return SendRaw(l_bytes);
}

bool ScriptedClient::SendRaw(const std::vector<uint8_t>& a_bytes)
{
    // The only check on the bytes is that there are some: header and content go out as given,
    // which lets a test send malformed messages.
    if (!IsConnected() || a_bytes.empty()) {
        return false;
    }
    return m_pLayer->SendMessageToPlayer(kNetTargetServer, a_bytes.data(), static_cast<uint32_t>(a_bytes.size()), 0);
}

bool ScriptedClient::UploadCharacter(const std::vector<uint8_t>& a_bytes)
{
    return Send(scripted_client::kMajorLogin, 1, [&a_bytes](CQDMessage& r_message) {
        // The length goes first, then the file's bytes.
        r_message.WriteDword(static_cast<uint32_t>(a_bytes.size()));
        r_message.WriteBytes(a_bytes.data(), static_cast<uint32_t>(a_bytes.size()));
    });
}

bool ScriptedClient::AnswerSavedCharacter(bool a_bUseSaved)
{
    return Send(scripted_client::kMajorLogin, 11, [a_bUseSaved](CQDMessage& r_message) { r_message.WriteBool(a_bUseSaved); });
}

bool ScriptedClient::ReportModuleReady()
{
    return Send(scripted_client::kMajorModule, 2);
}

bool ScriptedClient::ReportAreaLoaded()
{
    return Send(scripted_client::kMajorArea, 3);
}

bool ScriptedClient::WalkTo(float a_fX, float a_fY, float a_fZ, bool a_bRun, uint32_t a_nTarget)
{
    // The position is sent with the area the client was last told it is in; before any area is
    // known that is the invalid id.
    const uint32_t l_nArea = m_nArea;
    // Fields carry no names on the wire, so the order and width of the writes here and in the
    // other orders are the format. Swapping two lines changes what the server reads.
    return Send(scripted_client::kMajorInput, 1, [=](CQDMessage& r_message) {
        WriteObjectId(r_message, l_nArea);
        r_message.WriteFloat(a_fX);
        r_message.WriteFloat(a_fY);
        r_message.WriteFloat(a_fZ);
        r_message.WriteByte(0);
        r_message.WriteBool(a_bRun);
        r_message.WriteBool(0);
        r_message.WriteByte(1);
        WriteObjectId(r_message, a_nTarget);
    });
}

bool ScriptedClient::Attack(uint32_t a_nTarget)
{
    return Send(scripted_client::kMajorInput, 2, [=](CQDMessage& r_message) { WriteObjectId(r_message, a_nTarget); });
}

bool ScriptedClient::OpenDoor(uint32_t a_nDoor)
{
    return Send(scripted_client::kMajorInput, 3, [=](CQDMessage& r_message) {
        WriteObjectId(r_message, a_nDoor);
        r_message.WriteWord(21);
    });
}

bool ScriptedClient::Talk(uint32_t a_nTarget)
{
    return Send(scripted_client::kMajorInput, 8, [=](CQDMessage& r_message) { WriteObjectId(r_message, a_nTarget); });
}

bool ScriptedClient::UsePlaceable(uint32_t a_nPlaceable, bool a_bContainer)
{
    return Send(scripted_client::kMajorInput, 11, [=](CQDMessage& r_message) {
        WriteObjectId(r_message, a_nPlaceable);
        r_message.WriteBool(a_bContainer);
        r_message.WriteBool(0);
    });
}

bool ScriptedClient::OpenInventory(bool a_bOpen)
{
    // The own creature is taken from what the server has told so far, so this, TakeItem and Buy
    // make sense only once OwnCreature is known.
    const uint32_t l_nOwn = m_nOwnCreature;
    return Send(scripted_client::kMajorGuiInventory, 1, [=](CQDMessage& r_message) {
        r_message.WriteBool(a_bOpen);
        WriteObjectId(r_message, l_nOwn);
    });
}

bool ScriptedClient::ShowContainer(uint32_t a_nContainer)
{
    // 25 is the major of the GuiContainer messages.
    return Send(25, 1, [=](CQDMessage& r_message) { WriteObjectId(r_message, a_nContainer); });
}

bool ScriptedClient::TakeItem(uint32_t a_nItem, uint8_t a_nX, uint8_t a_nY)
{
    const uint32_t l_nOwn = m_nOwnCreature;
    return Send(scripted_client::kMajorInventory, 9, [=](CQDMessage& r_message) {
        WriteObjectId(r_message, a_nItem);
        WriteObjectId(r_message, l_nOwn);
        r_message.WriteByte(a_nX);
        r_message.WriteByte(a_nY);
    });
}

bool ScriptedClient::ChooseReply(int32_t a_nReplyIndex)
{
    // Owner and entry come from the conversation state at the time of the call. A test should wait
    // for the new entry before choosing again, or the choice names the previous one.
    const uint32_t l_nOwner = m_dialog.owner;
    const uint32_t l_nEntry = m_dialog.entryIndex;
    // The byte is the leave flag: a choice stays in the conversation and names the entry it answers.
    return Send(scripted_client::kMajorDialog, 3, [=](CQDMessage& r_message) {
        WriteObjectId(r_message, l_nOwner);
        r_message.WriteInt(a_nReplyIndex);
        r_message.WriteByte(0);
        r_message.WriteDword(l_nEntry);
    });
}

bool ScriptedClient::Buy(uint32_t a_nItem, uint8_t a_nX, uint8_t a_nY)
{
    const uint32_t l_nOwn = m_nOwnCreature;
    return Send(scripted_client::kMajorStore, 1, [=](CQDMessage& r_message) {
        WriteObjectId(r_message, a_nItem);
        r_message.WriteByte(a_nX);
        r_message.WriteByte(a_nY);
        // The buyer comes after the grid cell here, whereas TakeItem writes the creature before
        // it.
        WriteObjectId(r_message, l_nOwn);
    });
}

bool ScriptedClient::Say(const std::string& a_sText)
{
    return Send(scripted_client::kMajorChat, 1,
                [&a_sText](CQDMessage& r_message) { r_message.WriteString(CTavString(a_sText.c_str())); });
}

bool ScriptedClient::Tell(const std::string& a_sCharacterName, const std::string& a_sText)
{
    return Send(scripted_client::kMajorChat, 4, [&](CQDMessage& r_message) {
        // The flag precedes both strings, and the name comes before the text.
        r_message.WriteBool(1);
        r_message.WriteString(CTavString(a_sCharacterName.c_str()));
        r_message.WriteString(CTavString(a_sText.c_str()));
    });
}

bool ScriptedClient::SayToParty(const std::string& a_sText)
{
    return Send(scripted_client::kMajorChat, 6,
                [&a_sText](CQDMessage& r_message) { r_message.WriteString(CTavString(a_sText.c_str())); });
}

const SeenObject* ScriptedClient::Object(uint32_t a_nId) const
{
    const auto l_it = m_objects.find(a_nId);
    // Points into the map itself: later messages that change the object show through it, and
    // adding other objects does not move it. Null for an id the client has not been told of.
    return l_it != m_objects.end() ? &l_it->second : nullptr;
}

std::vector<GridItem> ScriptedClient::Grid(char a_nPanel) const
{
    std::vector<GridItem> l_out;
    for (const GridItem& r_item : m_grid) {
        if (r_item.panel == a_nPanel) {
            l_out.push_back(r_item);
        }
    }
    return l_out;
}

bool ScriptedClient::ReceivedMessage(uint8_t a_nMajor, uint8_t a_nMinor) const
{
    // The key has the form OnMessage stores, with a dot so that 1.11 and 11.1 stay different. The
    // list is never emptied here, so an early message keeps answering true.
    const std::string l_sKey = std::to_string(a_nMajor) + "." + std::to_string(a_nMinor);
    for (const std::string& r_key : m_received) {
        if (r_key == l_sKey) {
            return true;
        }
    }
    return false;
}

void ScriptedClient::OnMessage(const uint8_t* a_pBytes, uint32_t a_nLength)
{
    // The server's messages begin with a capital 'P', the client's own with a small one. Anything
    // else, or too short for a header, is ignored and not even counted in the bytes.
    if (a_nLength < 3 || a_pBytes[0] != 'P') {
        return;
    }
    m_nBytesReceived += a_nLength;
    const uint8_t l_nMajor = a_pBytes[1];
    const uint8_t l_nMinor = a_pBytes[2];
    // Object updates (5.1) are not counted whole, because the breakdown measures them record by
    // record; counting them here too would add their bytes twice.
    if (m_pBreakdown != nullptr && !(l_nMajor == scripted_client::kMajorGameObjUpdate && l_nMinor == 1)) {
        m_pBreakdown->Add("message " + std::to_string(l_nMajor) + "." + std::to_string(l_nMinor), a_nLength);
    }
    // Noted before the content is read, so a message shows up in Received even when its fields
    // cannot be read to the end.
    m_received.push_back(std::to_string(l_nMajor) + "." + std::to_string(l_nMinor));
    std::vector<uint8_t> l_message(a_pBytes, a_pBytes + a_nLength);
    if (l_nMajor == scripted_client::kMajorGameObjUpdate && l_nMinor == 1) {
        ++m_nUpdates;
        ReadObjectUpdate(l_message);
        return;
    }
    ReadOther(l_nMajor, l_nMinor, l_message);
}

}  // namespace qdv::test
