// The player list (major 10), the party (14), the server status (1) and the sounds of an area
// (major 23): who is in the game and who joins and leaves, the party bar's members, the character
// selection's view of the server's module, and the placed sound objects.
#include <algorithm>
#include <memory>
#include <utility>

#include "client/qdcplayer.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientoptions.h"
#include "clientfrontend/frontendpanels.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcsoundobject.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "net/networklayer.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"
#include "tavbase/twoda.h"

namespace qdcmessage_players {

// The two highest ids of sixteen bits are markers, not rows of the portraits table: they say that
// a portrait name follows in the message. Reader and applier both test with >= against this lower
// one, so 0xFFFD is still a row while 0xFFFE and 0xFFFF are not.
constexpr uint16_t kPortraitOwnFemale = 0xFFFE;
constexpr uint16_t kPortraitOwnMale = 0xFFFF;
constexpr uint16_t kTextureResourceType = 3;
constexpr uint32_t kChatTypeServer = 32;
// Talk-table lines for joining and leaving. Which one of a pair is shown depends on whether the
// player's record has a character, not on the minor alone.
constexpr uint32_t kJoinWithCharacter = 6611;
constexpr uint32_t kJoinWithout = 6610;
constexpr uint32_t kLeaveWithCharacter = 6613;
constexpr uint32_t kLeaveWithout = 6612;
// The raw module-running answer goes to the client's own server connection, at once.
constexpr int32_t kServerConnection = -3;
constexpr uint32_t kSendAtOnce = 2;

// One entry of a player list message as read, before it is applied.
struct CPlayerEntry {
    uint32_t m_nPlayerId = 0;
    uint32_t m_oidCreature = QD_OBJECT_INVALID;
    int32_t m_bWithCharacter = 0;
    CTavString m_sPlayerName;
    // When this is zero the fields below are absent from the message and keep their defaults, and
    // the applier leaves the record's character name, second id and portrait alone.
    int32_t m_bDetails = 0;
    uint32_t m_oidSecond = QD_OBJECT_INVALID;
    CTavString m_sFirstName;
    CTavString m_sLastName;
    uint16_t m_nPortraitId = kPortraitOwnMale;
    CResRef m_cPortrait;
};

// The portrait name of a row of the portraits table, "po_" and its "BaseResRef"; empty when the
// table has no such cell.
CResRef PortraitOfRow(uint16_t a_nRow)
{
    CQDTwoDimArrays* l_pArrays = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    C2DA* l_pTable = l_pArrays != nullptr ? l_pArrays->GetCached2DA(CTavString("portraits"), 0) : nullptr;
    CTavString l_sBase;
    // A missing rules object, table or cell all end in an empty name. A cell holding "hu_f_01_"
    // would give "po_hu_f_01_".
    if (l_pTable == nullptr || l_pTable->GetCTavStringEntry(a_nRow, CTavString("BaseResRef"), l_sBase) == 0) {
        return CResRef();
    }
    return CResRef(CTavString("po_") + l_sBase);
}

// Whether the medium-size picture of a portrait exists as a texture.
bool HasMediumPortrait(const CResRef& a_cPortrait)
{
    if (g_pTavResMan == nullptr || !a_cPortrait.IsValid()) {
        return false;
    }
    // The size letter is appended to the base name, so "po_hu_m_99_" is looked up as
    // "po_hu_m_99_m". The base name itself is not checked.
    const CResRef l_cTexture(a_cPortrait.GetResRefStr() + "m");
    return g_pTavResMan->Exists(l_cTexture, kTextureResourceType, nullptr) != 0;
}

// Stores the id and, for anything but kPortraitOwnMale, the name of that table row. The applier
// writes the portrait name again for both marker ids, so it must call this first.
void SetPlayerPortraitId(CQDCPlayer& r_player, uint16_t a_nPortraitId)
{
    if (a_nPortraitId != kPortraitOwnMale) {
        r_player.m_cPortrait = PortraitOfRow(a_nPortraitId);
    }
    r_player.m_nPortraitId = a_nPortraitId;
}

// Joins the names with one space, but leaves the space out when there is no last name: "Aria" and
// an empty last name give "Aria".
CTavString CharacterName(const CPlayerEntry& a_entry)
{
    if (a_entry.m_sLastName.GetLength() == 0) {
        return a_entry.m_sFirstName;
    }
    return a_entry.m_sFirstName + " " + a_entry.m_sLastName;
}


// The join or leave line: the server colour, the talk-table text for the player and ".</c>", in
// the chat windows as a server line without speaker or portrait.
void AddPlayerListLine(CQDCMessage& r_message, CQDClientApp* a_pApp, uint32_t a_nPlayerId, uint32_t a_nStrRef)
{
    // Without an in-game interface there is no chat window; the message's token fields then stay
    // as they were.
    CQDGuiInGame* l_pGui = a_pApp->GetGuiInGame();
    if (l_pGui == nullptr) {
        return;
    }
    // These fields are set before FetchText runs, so that they already name this player when the
    // line is fetched.
    r_message.m_nTokenPlayerId = a_nPlayerId;
    r_message.m_oidTokenSubject = QD_OBJECT_INVALID;
    r_message.m_abTokenFlags[0] = 1;
    r_message.m_abTokenFlags[1] = 0;
    CTavString l_sText;
    if (g_pTlkTable != nullptr) {
        l_sText = g_pTlkTable->FetchText(a_nStrRef);
    }
    const CQDClientOptions* l_pOptions = a_pApp->GetOptions();
    const CTavString l_sColor = l_pOptions != nullptr ? l_pOptions->GetServerColor() : CTavString();
    l_pGui->AddChatMessage(l_sColor + l_sText + ".</c>", kChatTypeServer, 0, 0, CResRef());
}

// Finds or makes the record of the entry and fills it; a join (minor 2) of a new record enters the
// reaction table and shows its line.
void ApplyPlayerListEntry(CQDCMessage& r_message, CQDClientApp* a_pApp, const CPlayerEntry& a_entry, bool a_bJoin,
                          int32_t a_bAnnounce)
{
    CQDClientAppInternal& r_in = *a_pApp->GetInternal();
    // A known player is updated in place. A new record stays in l_pNew until it is filled
    // completely and only then enters the list, while l_pPlayer serves both cases.
    CQDCPlayer* l_pPlayer = a_pApp->FindPlayerById(a_entry.m_nPlayerId);
    std::unique_ptr<CQDCPlayer> l_pNew;
    if (l_pPlayer == nullptr) {
        // The kind of record is fixed when it is made. A later entry with the other flag does not
        // change it, which is why the code below asks the record through HasCharacter and not the
        // entry.
        if (a_entry.m_bWithCharacter != 0) {
            l_pNew = std::make_unique<CQDCPlayerWithCharacter>();
        } else {
            l_pNew = std::make_unique<CQDCPlayer>();
        }
        l_pNew->m_nPlayerId = a_entry.m_nPlayerId;
        l_pNew->m_nPortraitId = kPortraitOwnMale;
        l_pPlayer = l_pNew.get();
    }
    l_pPlayer->m_nCreatureId = a_entry.m_oidCreature;
    l_pPlayer->SetPlayerName(a_entry.m_sPlayerName);
    if (a_entry.m_bDetails != 0) {
        l_pPlayer->SetCharacterName(CharacterName(a_entry));
        l_pPlayer->m_nSecondId = a_entry.m_oidSecond;
        // The order matters: this stores the row's name first, then the block below has the last
        // word for the two marker ids.
        SetPlayerPortraitId(*l_pPlayer, a_entry.m_nPortraitId);
        if (a_entry.m_nPortraitId >= kPortraitOwnFemale) {
            // The name sent by the server is used only if its medium texture exists on this
            // client; otherwise the default female or male portrait takes its place, chosen by
            // which marker id came.
            if (HasMediumPortrait(a_entry.m_cPortrait)) {
                l_pPlayer->m_cPortrait = a_entry.m_cPortrait;
            } else {
                l_pPlayer->m_cPortrait =
                    CResRef(a_entry.m_nPortraitId == kPortraitOwnFemale ? "po_hu_f_99_" : "po_hu_m_99_");
            }
        }
    }
    // HasCharacter guards the cast. Such a record holds the creature id twice, so the copy follows
    // the assignment of m_nCreatureId above and has to be kept in step with it.
    if (l_pPlayer->HasCharacter() != 0) {
        static_cast<CQDCPlayerWithCharacter*>(l_pPlayer)->m_nCharacterCreatureId = l_pPlayer->m_nCreatureId;
    }
    // An update ends here: a join for a player already listed adds no second record, no reaction
    // entry and no chat line.
    if (l_pNew == nullptr) {
        return;
    }
    // Asked before the push, because the move leaves l_pNew null.
    const int l_bWithCharacter = l_pNew->HasCharacter();
    r_in.m_aPlayerList.push_back(std::move(l_pNew));
    // Players from a full list get no reaction entry and no line of their own; the handler resets
    // the reactions once after the whole list.
    if (!a_bJoin) {
        return;
    }
    r_in.AddReactionPlayer(a_entry.m_nPlayerId);
    // A player without a character is always shown; one with a character only when the announce
    // flag is set.
    if (l_bWithCharacter == 0 || a_bAnnounce != 0) {
        AddPlayerListLine(r_message, a_pApp, a_entry.m_nPlayerId,
                          l_bWithCharacter != 0 ? kJoinWithCharacter : kJoinWithout);
    }
}

}  // namespace qdcmessage_players

// Minor 1 replaces the whole list, 2 adds or updates one player and 3 removes one. All three start
// with the announce flag. The answer is 0 for an unknown minor, for a message shorter or longer
// than its fields, and for the leave of an unlisted player.
int CQDCMessage::HandlePlayerListMessage(uint8_t a_nMinor)
{
    using namespace qdcmessage_players;
    if (IsReadOverflow()) {
        return 0;
    }
    CQDClientAppInternal& r_in = *m_pApp->GetInternal();
    CPanelPartyBar* l_pPartyBar = m_pApp->GetPartyBar();
    CQDGuiInGame* l_pGui = m_pApp->GetGuiInGame();
    // Read even where the value is replaced just below, since the fields after it would otherwise
    // be read from the wrong position.
    int32_t l_bAnnounce = ReadBool();
    // A hosting client and a game master see every join.
    if ((g_pAppManager != nullptr && g_pAppManager->GetServerApp() != nullptr) || m_pApp->IsDungeonMasterClient()) {
        l_bAnnounce = 1;
    }

    if (a_nMinor == 3) {
        const uint32_t l_nPlayerId = ReadDword(32);
        // Nothing is removed unless the message held exactly the flag and the id.
        if (IsReadOverflow() || IsReadUnderflow()) {
            return 0;
        }
        auto l_it = r_in.m_aPlayerList.begin();
        // Searched by hand because the erase further down needs the iterator and not just the
        // record.
        while (l_it != r_in.m_aPlayerList.end() && (*l_it)->m_nPlayerId != l_nPlayerId) {
            ++l_it;
        }
        if (l_it == r_in.m_aPlayerList.end()) {
            return 0;
        }
        // The line comes before the removal: choosing its text needs HasCharacter of a record that
        // the erase destroys.
        if (l_pGui != nullptr && l_pGui->IsBuilt() != 0) {
            const int l_bWithCharacter = (*l_it)->HasCharacter();
            if (l_bWithCharacter == 0 || l_bAnnounce != 0) {
                AddPlayerListLine(*this, m_pApp, l_nPlayerId,
                                  l_bWithCharacter != 0 ? kLeaveWithCharacter : kLeaveWithout);
            }
        }
        r_in.RemoveReactionPlayer(l_nPlayerId);
        // The list owns its records through unique pointers, so this destroys the player; no
        // pointer to it may be used afterwards.
        r_in.m_aPlayerList.erase(l_it);
        return 1;
    }
    if (a_nMinor != 1 && a_nMinor != 2) {
        return 0;
    }

    // A join carries no count; it is read as a list of one.
    uint32_t l_nCount = 1;
    if (a_nMinor == 1) {
        // The old records are destroyed before the count is read, so a message that turns out
        // short still leaves the old list gone.
        r_in.m_aPlayerList.clear();
        l_nCount = ReadByte(8);
    }
    if (IsReadOverflow()) {
        return 0;
    }
    for (uint32_t i = 0; i < l_nCount; ++i) {
        CPlayerEntry l_entry;
        l_entry.m_nPlayerId = ReadDword(32);
        l_entry.m_oidCreature = ReadObjectId();
        l_entry.m_bWithCharacter = ReadBool();
        l_entry.m_sPlayerName = ReadString(32);
        l_entry.m_bDetails = ReadBool();
        if (l_entry.m_bDetails != 0) {
            l_entry.m_oidSecond = ReadObjectId();
            l_entry.m_sFirstName = ReadLocText();
            l_entry.m_sLastName = ReadLocText();
            l_entry.m_nPortraitId = ReadWord(16);
            // The name is in the message only for the marker ids. Reading it for a table row, or
            // skipping it for a marker, would shift every later entry.
            if (l_entry.m_nPortraitId >= kPortraitOwnFemale) {
                l_entry.m_cPortrait = ReadResRef(16);
            }
        }
        // A cut entry is dropped whole, but the entries before it have already been applied and
        // stay. The reaction reset and the party bar step below are then not reached.
        if (IsReadOverflow()) {
            return 0;
        }
        ApplyPlayerListEntry(*this, m_pApp, l_entry, a_nMinor == 2, l_bAnnounce);
    }
    if (IsReadUnderflow()) {
        return 0;
    }
    // This has to wait until the list is complete, because the entries of a full list did not
    // enter the reaction table one by one.
    if (a_nMinor == 1) {
        r_in.ResetReactions();
    }
    // Reached after full lists and joins; a leave has returned earlier.
    if (l_pPartyBar != nullptr) {
        l_pPartyBar->DungeonMasterAddEveryone();
    }
    return 1;
}

// Minor 1 replaces the members, 3 adds some, 4 removes some, 9 is read and ignored, and 14 gives a
// player another creature. Known minors answer 1 even when cut short; others answer 0.
int CQDCMessage::HandlePartyMessage(uint8_t a_nMinor)
{
    using namespace qdcmessage_players;
    if (IsReadOverflow()) {
        return 0;
    }
    CPanelPartyBar* l_pPartyBar = m_pApp->GetPartyBar();
    // Set before the minor is looked at, so an unknown minor marks the change too.
    m_pApp->GetInternal()->m_abReactionsChanged[1] = 1;
    const int32_t l_bDungeonMaster = IsDungeonMasterConnection(m_pApp);
    switch (a_nMinor) {
    case 1:
    case 3:
    case 4: {
        // The count is signed, and zero or less means no ids. A count of 5 with 12 bytes left
        // gives min(5, 12 / 4) = 3 ids.
        const int32_t l_nCount = ReadInt(32);
        // Each id takes four bytes: a count beyond the bytes left reads what is there and no more.
        const uint32_t l_nIds = l_nCount > 0 ? std::min<uint32_t>(static_cast<uint32_t>(l_nCount),
                                                                    GetUnreadByteCount() / 4)
                                             : 0;
        // A full list marks the present members first, adds the listed ones and then drops what is
        // marked for deletion. Moving either step across the loop would break the replacement.
        if (a_nMinor == 1 && l_pPartyBar != nullptr) {
            l_pPartyBar->MarkAllForDeletion();
        }
        for (uint32_t i = 0; i < l_nIds; ++i) {
            // Read before the check for a party bar, so that the reader moves on even when there
            // is nothing to update.
            const uint32_t l_oidMember = ReadObjectId();
            if (l_pPartyBar == nullptr) {
                continue;
            }
            if (a_nMinor == 4) {
                l_pPartyBar->RemoveMember(l_oidMember);
            } else if (l_bDungeonMaster == 0) {
                l_pPartyBar->AddPartyMember(l_oidMember, m_pApp->GetClientCreature(l_oidMember));
            }
        }
        if (a_nMinor == 1 && l_pPartyBar != nullptr) {
            l_pPartyBar->RemoveDeleted();
        }
        // For a game master the ids of minors 1 and 3 were read but not added; the bar is filled
        // this way instead.
        if (a_nMinor != 4 && l_pPartyBar != nullptr && l_bDungeonMaster != 0) {
            l_pPartyBar->DungeonMasterAddEveryone();
        }
        break;
    }
    case 9:
        ReadObjectId();
        break;
    case 14: {
        const uint32_t l_nPlayerId = ReadDword(32);
        const uint32_t l_oidCreature = ReadObjectId();
        // A message cut short names no creature: the player keeps the one it has.
        CQDCPlayer* l_pPlayer = IsReadOverflow() ? nullptr : m_pApp->FindPlayerById(l_nPlayerId);
        if (l_pPlayer != nullptr) {
            l_pPlayer->m_nCreatureId = l_oidCreature;
        }
        break;
    }
    default:
        return 0;
    }
    // Also follows a removal or a changed creature id, so it has to come after the switch.
    if (l_pPartyBar != nullptr && l_bDungeonMaster != 0) {
        l_pPartyBar->DungeonMasterAddEveryone();
    }
    return 1;
}

// Each minor sets the panel's shared value and then refreshes the panel: 1 sets 1 and answers the
// server, 2 sets 0, and 3 sets 2 and enables play. The value goes first so that the refresh can
// see it.
int CQDCMessage::HandleServerStatusMessage(uint8_t a_nMinor)
{
    using namespace qdcmessage_players;
    if (IsReadOverflow()) {
        return 0;
    }
    CPanelPlayModule* l_pPanel = m_pApp->GetPlayModulePanel();
    switch (a_nMinor) {
    case 1: {
        if (IsReadUnderflow()) {
            return 0;
        }
        m_pApp->SetPanelSharedValue(1);
        CTavString l_sRun;
        // The format yields "sModule.Run", eleven characters.
        l_sRun.Format("%c%s.%s", 's', "Module", "Run");
        const uint8_t* l_pRun = reinterpret_cast<const uint8_t*>(l_sRun.CStr());
        // The bytes are copied into a member, so they outlast the local string. The length leaves
        // out the terminating zero, and eleven bytes are sent.
        m_aRawAnswer.assign(l_pRun, l_pRun + l_sRun.GetLength());
        if (CNetworkLayer* l_pLayer = m_pApp->GetNetworkLayer()) {
            l_pLayer->SendMessageToPlayer(kServerConnection, m_aRawAnswer.data(),
                                          static_cast<uint32_t>(m_aRawAnswer.size()), kSendAtOnce);
        }
        if (l_pPanel != nullptr) {
            l_pPanel->Refresh();
        }
        return 1;
    }
    case 2:
        if (IsReadUnderflow()) {
            return 0;
        }
        m_pApp->SetPanelSharedValue(0);
        if (l_pPanel != nullptr) {
            l_pPanel->Refresh();
        }
        return 1;
    case 3: {
        const CTavString l_sOfficial = ReadString(32);
        // A short message changes nothing: the text is applied only once it was read whole.
        if (IsReadOverflow() || IsReadUnderflow()) {
            return 0;
        }
        // The flag is taken from the server only where hosting is not allowed; an empty name
        // clears it. The panel gets the name in either case.
        if (m_pApp->IsHostingAllowed() == 0 && g_pAppManager != nullptr) {
            g_pAppManager->m_bOfficialModule = l_sOfficial.GetLength() != 0 ? 1 : 0;
        }
        if (l_pPanel != nullptr) {
            l_pPanel->SetOfficialModuleName(l_sOfficial);
        }
        m_pApp->SetPanelSharedValue(2);
        if (l_pPanel != nullptr) {
            l_pPanel->Refresh();
            l_pPanel->EnablePlay(1);
        }
        return 1;
    }
    default:
        return 0;
    }
}

// Minors 2 and 3 start and stop a sound, 4 and 5 go on to their own readers. A sound object that
// this client does not have is no error: the message still answers 1.
int CQDCMessage::HandleSound(uint8_t a_nMinor)
{
    using namespace qdcmessage_players;
    switch (a_nMinor) {
    case 2:
    case 3: {
        const uint32_t l_oidSound = ReadObjectId();
        if (IsReadOverflow() || IsReadUnderflow()) {
            return 0;
        }
        if (CQDCSoundObject* l_pSound = m_pApp->GetClientSoundObject(l_oidSound)) {
            if (a_nMinor == 2) {
                l_pSound->Play();
            } else {
                l_pSound->Stop();
            }
        }
        return 1;
    }
    case 4:
        return HandleSoundVolume();
    case 5:
        return HandleSoundPosition();
    default:
        return 0;
    }
}

// Reads id and volume and applies them only if the message held exactly these two.
int CQDCMessage::HandleSoundVolume()
{
    using namespace qdcmessage_players;
    if (IsReadOverflow()) {
        return 0;
    }
    const uint32_t l_oidSound = ReadObjectId();
    const int32_t l_nVolume = ReadInt(32);
    if (IsReadOverflow() || IsReadUnderflow()) {
        return 0;
    }
    if (CQDCSoundObject* l_pSound = m_pApp->GetClientSoundObject(l_oidSound)) {
        l_pSound->SetVolume(l_nVolume);
    }
    return 1;
}

// Reads the id and three coordinates before looking the object up, so a cut message never moves a
// sound to a half-read place.
int CQDCMessage::HandleSoundPosition()
{
    using namespace qdcmessage_players;
    if (IsReadOverflow()) {
        return 0;
    }
    const uint32_t l_oidSound = ReadObjectId();
    const float l_fX = ReadFloat(1.0f, 32);
    const float l_fY = ReadFloat(1.0f, 32);
    const float l_fZ = ReadFloat(1.0f, 32);
    if (IsReadOverflow() || IsReadUnderflow()) {
        return 0;
    }
    if (CQDCSoundObject* l_pSound = m_pApp->GetClientSoundObject(l_oidSound)) {
        l_pSound->SetPosition(l_fX, l_fY, l_fZ);
    }
    return 1;
}
