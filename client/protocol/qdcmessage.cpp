/*
 * Takes a server message from its raw bytes to the handler of its major and reports messages that
 * were not read cleanly. HandleServerMessage checks the connection, HandleConnectedServerMessage
 * holds messages back while an area loads its tiles, DispatchServerMessage sets up the reading and
 * HandleMajor picks the handler. Handlers take their fields from the read state that the dispatch
 * sets and clears, so they work only inside it. The end of the file holds helpers for text: one
 * reads a string or a talk table reference, the other sets the subject of the table's tokens for
 * the length of a scope.
 */
#include "clientprotocol/qdcmessage.h"

#include "clientapp/qdclientapp.h"
#include "clienthud/qdctlktable.h"
#include "clientworld/qdcarea.h"
#include "client/qdccreaturestats.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "lumarin/consolefunc.h"
#include "net/networklayer.h"
#include "net/networkprofiler.h"
#include "net/qdmessagemajors.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tlktable.h"

namespace qdcmessage_dispatch {

// Flushed line by line, so that the report is in the file even if the client stops right after it.
// Without a debug object the line is dropped.
void WriteLogLine(const CTavString& a_sLine)
{
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        g_pTavBase->m_pDebug->WriteToLogFile(a_sLine);
        g_pTavBase->m_pDebug->FlushLogFile();
    }
}

}  // namespace qdcmessage_dispatch

const char* CQDCMessage::GetMajorName(uint8_t a_nMajor)
{
    return GetServerToPlayerMajorName(a_nMajor);
}

// The entry for bytes from the network layer. It sets m_bConnectionAccepted itself, so the module
// check in the next method concerns only callers that go there directly.
int CQDCMessage::HandleServerMessage(const uint8_t* a_pBytes, uint32_t a_nLength)
{
    CNetworkLayer* l_pLayer = m_pApp != nullptr ? m_pApp->GetNetworkLayer() : nullptr;
    if (l_pLayer == nullptr || !l_pLayer->IsConnectedToServer()) {
        return 0;
    }
    // Messages reach the client only over a connection its server accepted.
    m_bConnectionAccepted = 1;
    return HandleConnectedServerMessage(a_pBytes, a_nLength);
}

// Returns 0 for a message that is dropped, 1 for one that is put aside, and otherwise the
// handler's result.
int CQDCMessage::HandleConnectedServerMessage(const uint8_t* a_pBytes, uint32_t a_nLength)
{
    using namespace qdcmessage_dispatch;
    // Letter, major and minor: nothing can be told about a message shorter than those.
    if (a_pBytes == nullptr || a_nLength < 3) {
        return 0;
    }
    // A server's module messages count only once it accepted the connection asked for: until
    // then they are dropped unread.
    if (m_bConnectionAccepted == 0 && a_pBytes[1] == QD_MAJOR_MODULE) {
        return 0;
    }
    CQDCModule* l_pModule = m_pApp != nullptr ? m_pApp->GetModule() : nullptr;
    CQDCArea* l_pLoading = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
    if (l_pLoading != nullptr && l_pLoading->IsLoadingTiles() != 0) {
        // The bytes are copied because the buffer belongs to the caller and the message is handled
        // only after this call has returned.
        m_aWaitingMessages.emplace_back(a_pBytes, a_pBytes + a_nLength);
        return 1;
    }
    // The bytes of this area message move to a member and are read from there, so they stay in
    // place after the caller's buffer is gone, until the next such message replaces them.
    if (a_pBytes[0] == 'P' && a_pBytes[1] == QD_MAJOR_AREA && a_pBytes[2] == 1) {
        m_aAreaMessageCopy.assign(a_pBytes, a_pBytes + a_nLength);
        a_pBytes = m_aAreaMessageCopy.data();
    }
    // A handler may bring in further messages through this method. The depth keeps such inner
    // calls from emptying the queue while the outer message is still being handled.
    ++m_nDispatchDepth;
    const int l_nResult = DispatchServerMessage(a_pBytes, a_nLength);
    --m_nDispatchDepth;
    // What waited for the load is handled now, in its order.
    while (m_nDispatchDepth == 0 && !m_aWaitingMessages.empty()) {
        // Taken out of the queue before it is handled, since handling it may add to the queue or
        // empty it through the nested call. l_waiting keeps the bytes alive meanwhile.
        const std::vector<uint8_t> l_waiting = std::move(m_aWaitingMessages.front());
        m_aWaitingMessages.erase(m_aWaitingMessages.begin());
        HandleConnectedServerMessage(l_waiting.data(), static_cast<uint32_t>(l_waiting.size()));
    }
    // The result is that of the message passed in, not of those that had waited.
    return l_nResult;
}

// Expects at least three bytes, which the caller has checked: the header is read and 3 taken off
// the unsigned length without another test.
int CQDCMessage::DispatchServerMessage(const uint8_t* a_pBytes, uint32_t a_nLength)
{
    using namespace qdcmessage_dispatch;
    m_nLastDirection = a_pBytes[0];
    m_nLastMajor = a_pBytes[1];
    m_nLastMinor = a_pBytes[2];
    // Handlers see only the body: a message of 10 bytes leaves them 7.
    SetReadMessage(a_pBytes + 3, a_nLength - 3, -1);
    if (m_nLastDirection != 'P') {
        SetReadMessage(nullptr, 0, -1);
        return 0;
    }
    CTavString l_sName;
    l_sName.Format("unknown Major (0x%.2X)", m_nLastMajor);
    // Zero, a major above QD_MAJOR_LAST and one without a name keep the text set above; a nameless
    // major 10 is reported as "unknown Major (0x0A)". The null name also keeps such a message from
    // HandleMajor.
    const char* l_pName = m_nLastMajor != 0 && m_nLastMajor <= QD_MAJOR_LAST ? GetMajorName(m_nLastMajor) : nullptr;
    if (l_pName != nullptr) {
        l_sName = l_pName;
    }
    if (IsReadOverflow()) {
        // Areas that do not fit the message: no handler sees it, but the line tells which it was.
        CTavString l_sLine;
        l_sLine.Format("Client message OVERFLOW in %s (0x%.2X)\nFIX this or FLOG the person responsible!\n",
                       l_sName.CStr(), m_nLastMinor);
        WriteLogLine(l_sLine);
        SetReadMessage(nullptr, 0, -1);
        return 0;
    }

    // Counted with its full length, header included, and before the handler runs, so a major
    // without a handler is recorded too.
    GetNetworkProfiler().RecordMessage('R', m_nLastMajor, m_nLastMinor, a_nLength);

    int l_nResult = 0;
    if (l_pName != nullptr) {
        l_nResult = HandleMajor(m_nLastMajor, m_nLastMinor);
    }

    // The handler has refused what it could not read whole; the lines tell which message was
    // malformed.
    CTavString l_sLine;
    // The flags are asked again because the handler's own reads may have set them. The lines only
    // report; the handler's result stands.
    if (IsReadOverflow()) {
        l_sLine.Format("Client message OVERFLOW in %s (0x%.2X)\nFIX this or FLOG the person responsible!\n",
                       l_sName.CStr(), m_nLastMinor);
        WriteLogLine(l_sLine);
    }
    if (IsReadUnderflow()) {
        l_sLine.Format("Client message UNDERFLOW in %s (0x%.2X)\nFIX this or FLOG the person responsible!\n",
                       l_sName.CStr(), m_nLastMinor);
        WriteLogLine(l_sLine);
    }
    // The received bytes are the caller's; nothing may read them after this call.
    SetReadMessage(nullptr, 0, -1);
    return l_nResult;
}

// Returns the handler's result, or 0 for a major that has no case here.
int CQDCMessage::HandleMajor(uint8_t a_nMajor, uint8_t a_nMinor)
{
    // Majors 6, 8, 11 and 37 to 39 travel from player to server only: the client has no handler
    // for them and counts them as not handled.
    switch (a_nMajor) {
    case QD_MAJOR_MODULE:
        return HandleModuleMessage(a_nMinor);
    case QD_MAJOR_AREA:
        return HandleAreaMessage(a_nMinor);
    case QD_MAJOR_GAME_OBJ_UPDATE:
        return HandleGameObjUpdate(a_nMinor);
    case QD_MAJOR_INVENTORY:
        return HandleInventoryMessage(a_nMinor);
    case QD_MAJOR_GUI_INVENTORY:
        return HandleGuiInventoryMessage(a_nMinor);
    case QD_MAJOR_CHAT:
        return HandleChatMessage(a_nMinor);
    case QD_MAJOR_QUICK_CHAT:
        return HandleQuickChatMessage(a_nMinor);
    case QD_MAJOR_CHEAT:
        return HandleCheat(a_nMinor);
    case QD_MAJOR_CLIENT_SIDE_MESSAGE:
        return HandleClientSideMessage(a_nMinor);
    case QD_MAJOR_COMBAT_ROUND:
        return HandleCombatRound(a_nMinor);
    case QD_MAJOR_SOUND:
        return HandleSound(a_nMinor);
    case QD_MAJOR_VOICE_CHAT:
        return HandleVoiceChat(a_nMinor);
    case QD_MAJOR_JOURNAL:
        return HandleJournal(a_nMinor);
    case QD_MAJOR_GUI_INFO_POPUP:
        return HandleGuiInfoPopup(a_nMinor);
    case QD_MAJOR_MAP_PIN:
        return HandleMapPin(a_nMinor);
    case QD_MAJOR_BARTER:
        return HandleBarter(a_nMinor);
    case QD_MAJOR_AMBIENT:
        return HandleAmbient(a_nMinor);
    case QD_MAJOR_GUI_CHARACTER_SHEET:
        return HandleCharacterSheetMessage(a_nMinor);
    case QD_MAJOR_POPUP_GUI_PANEL:
        return HandlePopUpPanelMessage(a_nMinor);
    case QD_MAJOR_PVP:
        return HandlePVPMessage(a_nMinor);
    case QD_MAJOR_PORTAL:
        return HandlePortalTransfer(a_nMinor);
    case QD_MAJOR_SAVE_LOAD:
        return HandleSaveLoadMessage(a_nMinor);
    case QD_MAJOR_GUI_PARTY_BAR:
        return HandlePartyBarMessage(a_nMinor);
    case QD_MAJOR_SHUT_DOWN_SERVER:
        return HandleShutDownServer(a_nMinor);
    case QD_MAJOR_LEVEL_UP_SECOND:
        return HandleLevelUpSecond(a_nMinor);
    case QD_MAJOR_PLAY_MODULE_CHARACTER_LIST:
        return HandlePlayModuleCharacterList(a_nMinor);
    case QD_MAJOR_LOGIN:
        return HandleLoginMessage(a_nMinor);
    case QD_MAJOR_CHAR_LIST:
        return HandleCharListMessage(a_nMinor);
    case QD_MAJOR_CHARACTER_DOWNLOAD:
        return HandleCharacterDownloadMessage(a_nMinor);
    case QD_MAJOR_CAMERA:
        return HandleCameraMessage(a_nMinor);
    case QD_MAJOR_DIALOG:
        return HandleDialogMessage(a_nMinor);
    case QD_MAJOR_LOAD_BAR:
        return HandleLoadBarMessage(a_nMinor);
    case QD_MAJOR_CUSTOM_TOKEN:
        return HandleCustomTokenMessage(a_nMinor);
    case QD_MAJOR_CUTSCENE:
        return HandleCutsceneMessage(a_nMinor);
    case QD_MAJOR_STORE:
        return HandleStoreMessage(a_nMinor);
    case QD_MAJOR_ITEM_PROPERTY:
        return HandleItemPropertyMessage(a_nMinor);
    case QD_MAJOR_GUI_CONTAINER:
        return HandleGuiContainerMessage(a_nMinor);
    case QD_MAJOR_SAFE_PROJECTILE:
        return HandleSafeProjectileMessage(a_nMinor);
    case QD_MAJOR_DEBUG_INFO:
        return HandleDebugInfoMessage(a_nMinor);
    case QD_MAJOR_GUI_QUICKBAR:
        if (a_nMinor == 1) {
            return HandleQuickbarMessage(0, 1);
        }
        // Minor 2 concerns one slot, whose number is read here, so the handler goes on with the
        // field after it. Minor 1 reads nothing before the handler.
        if (a_nMinor == 2) {
            const uint8_t l_nSlot = ReadByte(8);
            return HandleQuickbarMessage(l_nSlot, 0);
        }
        return 0;
    case QD_MAJOR_SERVER_STATUS:
        return HandleServerStatusMessage(a_nMinor);
    case QD_MAJOR_PLAYER_LIST:
        return HandlePlayerListMessage(a_nMinor);
    case QD_MAJOR_PARTY:
        return HandlePartyMessage(a_nMinor);
    case QD_MAJOR_LEVEL_UP:
        return HandleLevelUpMessage(a_nMinor);
    case QD_MAJOR_DUNGEON_MASTER:
        return HandleDungeonMasterMessage(a_nMinor);
    default:
        return 0;
    }
}

int CQDCMessage::HandleCombatRound(uint8_t a_nMinor)
{
    if (IsReadOverflow()) {
        return 0;
    }
    // The byte is read only for minor 1; a value of 0 posts no line.
    if (a_nMinor == 1 && ReadByte(8) != 0) {
        PostString("Combat Round Started...", 0, 3, 1.0f);
    }
    return 1;
}

// Other minors count as handled with nothing read. So does an entry for a creature the client does
// not know, which simply stays silent.
int CQDCMessage::HandleVoiceChat(uint8_t a_nMinor)
{
    if (a_nMinor != 1) {
        return 1;
    }
    const uint32_t l_oidCreature = ReadObjectId();
    const uint8_t l_nEntry = ReadByte(8);
    // Checked after both fields are read and before either is used, so a malformed message plays
    // nothing.
    if (IsReadOverflow() || IsReadUnderflow()) {
        return 0;
    }
    if (CQDCCreature* l_pCreature = m_pApp->GetClientCreature(l_oidCreature)) {
        l_pCreature->PlayVoiceChat(l_nEntry, 1);
    }
    return 1;
}

// A leading flag tells the two forms apart: set, a gender and a string reference follow; clear,
// the text itself. The text is both stored in r_sText and returned. r_pSoundLength may be null
// when the caller does not want the length.
CTavString CQDCMessage::ReadStrRefOrString(CTavString& r_sText, CResRef& r_cSound, float* r_pSoundLength)
{
    // Cleared first, because plain text brings no sound and a failed fetch must not leave the
    // caller with an earlier one.
    r_cSound = CResRef();
    if (r_pSoundLength != nullptr) {
        *r_pSoundLength = 0.0f;
    }
    if (ReadBool() != 0) {
        const uint8_t l_nGender = ReadByte(1);
        const uint32_t l_nStrRef = ReadDword(32);
        r_sText = CTavString();
        if (g_pTlkTable != nullptr && !IsReadOverflow()) {
            // Set before the fetch, which takes no gender of its own. After an overflow neither
            // value can be relied on, so the table is left alone and the text stays empty.
            g_pTlkTable->m_nGender = l_nGender;
            CTlkFetchResult l_result;
            if (g_pTlkTable->Fetch(l_nStrRef, l_result) != 0) {
                r_sText = l_result.m_sText;
                r_cSound = l_result.m_cSound;
                if (r_pSoundLength != nullptr) {
                    *r_pSoundLength = l_result.m_fSoundLength;
                }
            }
        }
    } else {
        r_sText = ReadString(32);
    }
    return r_sText;
}

// Makes an object the subject of the talk table's tokens while the scope lives. An unknown object
// gives the invalid id, and gender 0 is used for anything but a creature with statistics. The
// subject and gender kept in the message itself stay after the scope ends; only the table's are
// put back.
CQDCMessage::CTokenSubjectScope::CTokenSubjectScope(CQDCMessage& r_message, uint32_t a_oidSubject)
{
    CQDGameObject* l_pSubject = r_message.m_pApp != nullptr ? r_message.m_pApp->GetGameObject(a_oidSubject) : nullptr;
    CQDCCreature* l_pCreature = l_pSubject != nullptr ? l_pSubject->AsClientCreature() : nullptr;
    r_message.m_oidTokenSubject = l_pSubject != nullptr ? a_oidSubject : QD_OBJECT_INVALID;
    r_message.m_nTokenSubjectGender =
        l_pCreature != nullptr && l_pCreature->GetStats() != nullptr ? l_pCreature->GetStats()->m_nGender : 0;
    // The global table may be missing or of another class; m_pTable is then null and the
    // destructor has nothing to restore.
    m_pTable = dynamic_cast<CQDCTlkTable*>(g_pTlkTable);
    if (m_pTable != nullptr) {
        // The former values are saved before they are replaced, so scopes may be nested as long as
        // the inner one ends first.
        m_pFormerSubject = m_pTable->m_pTokenSubject;
        m_nFormerGender = m_pTable->m_nGender;
        m_pTable->m_pTokenSubject = l_pSubject;
        m_pTable->m_nGender = r_message.m_nTokenSubjectGender;
    }
}

CQDCMessage::CTokenSubjectScope::~CTokenSubjectScope()
{
    // If the global table was exchanged during the scope, the old one may be gone, so its pointer
    // is only compared and not followed.
    if (m_pTable != nullptr && g_pTlkTable == m_pTable) {
        m_pTable->m_pTokenSubject = m_pFormerSubject;
        m_pTable->m_nGender = m_nFormerGender;
    }
}
