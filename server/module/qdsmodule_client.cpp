// What the module tells the players' clients of itself: the description a joining client reads
// before it loads anything, and the journal notes that every player shares.
#include <algorithm>
#include <cstring>
#include <vector>

#include "gamerules/qdplayoptions.h"
#include "gamerules/qdworldtimer.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"

namespace qdsmodule_client {

// Every player that has a game object, in the server's list order.
template <class F>
void ForEachPlayerInGame(F&& a_fnTell)
{
    // Without an application or a message writer nobody is told, but the callers have already
    // changed the note list by then.
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetQDSMessage() : nullptr;
    if (l_pMessage == nullptr) {
        return;
    }
    CTavLinkedList<CQDSPlayer>& r_players = l_pApp->GetPlayerList();
    // GetNext moves the position on after each turn, so the callback must not take players out of
    // this list.
    for (TavListPos l_pos = r_players.GetHeadPos(); l_pos != nullptr; r_players.GetNext(l_pos)) {
        CQDSPlayer* l_pPlayer = r_players.GetAtPos(l_pos);
        if (l_pPlayer != nullptr && l_pPlayer->GetGameObject() != nullptr) {
            a_fnTell(l_pMessage, static_cast<uint32_t>(l_pPlayer->m_nPlayerId));
        }
    }
}

// The index of the last note of the kind (0, or any other) with the id; -1 when none.
int32_t FindLastNote(const CTavArrayList<CQDSJournalNote>& a_notes, uint32_t a_nId, bool a_bOtherKind)
{
    // Ids may repeat, so the walk runs from the end to find the note added last: with kind 0 ids
    // 3, 5, 3 a search for 3 gives index 2. Every kind other than 0 counts as the same "other"
    // kind.
    for (int32_t i = a_notes.num - 1; i >= 0; --i) {
        const CQDSJournalNote& l_note = a_notes[i];
        if (l_note.m_nId == a_nId && (l_note.m_nKind != 0) == a_bOtherKind) {
            return i;
        }
    }
    return -1;
}

}  // namespace qdsmodule_client

// Writes the description into the server's message without sending it. The fields carry no labels,
// so their order and widths are a contract with the client that reads them. A return of 0 means
// that there was no message and nothing was written.
int CQDSModule::PackForClient(int32_t a_nPlayerId)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetQDSMessage() : nullptr;
    if (l_pMessage == nullptr) {
        return 0;
    }
    // The archive is registered under an alias ("CURRENTGAME:name"); the client wants the name.
    const char* l_pArchive = m_sArchiveName.CStr();
    // "CURRENTGAME:Chapter1" is sent as "Chapter1"; a name without a colon is sent whole.
    const char* l_pColon = l_pArchive != nullptr ? std::strchr(l_pArchive, ':') : nullptr;
    l_pMessage->WriteString(l_pColon != nullptr ? CTavString(l_pColon + 1) : m_sArchiveName);
    l_pMessage->WriteLocString(m_sName, 0);
    l_pMessage->WriteByte(m_nMinutesPerHour);
    l_pMessage->WriteString(m_sCustomTlk);
    // This field exists only in multiplayer, so the reader must apply the same condition or
    // everything after it is read out of step.
    if (g_pAppManager != nullptr && g_pAppManager->m_bMultiplayer) {
        l_pMessage->WriteString(CTavString());
    }
    // The load refuses more haks than the byte counts; the clamp only keeps count and names equal.
    const int32_t l_nHaks = std::clamp(m_aHakNames.num, 0, kMaxHakPacks);
    l_pMessage->WriteByte(static_cast<uint8_t>(l_nHaks));
    for (int32_t i = 0; i < l_nHaks; ++i) {
        l_pMessage->WriteResRef(CResRef(m_aHakNames[i]));
    }
    l_pMessage->WriteResRef(m_cStartMovie);
    l_pMessage->WriteDword(static_cast<uint32_t>(std::max(m_aAreaIds.num, 0)));
    for (int32_t i = 0; i < m_aAreaIds.num; ++i) {
        CQDSArea* l_pArea = l_pApp->GetAreaById(m_aAreaIds[i]);
        CTavString l_sName;
        float l_fSoundLength = 0.0f;
        // An area that cannot be found still gets its id and an empty name, because the count
        // written above promises one entry for every id. The sound length is only there for the
        // call and is not sent.
        if (l_pArea != nullptr) {
            CombineLocStringsForPlayer(a_nPlayerId, l_pArea->m_lsName, CTavLocString(), l_sName, l_fSoundLength, 0);
        }
        l_pMessage->WriteObjectId(m_aAreaIds[i]);
        l_pMessage->WriteString(l_sName);
    }
    l_pMessage->WriteByte(GetCampaignId());
    // Without server options both flags go out as 0, so the message keeps its length.
    CQDPlayOptions* l_pOptions = l_pApp->GetServerOptions();
    l_pMessage->WriteBool(l_pOptions != nullptr ? l_pOptions->m_bMaxHitPoints : 0);
    l_pMessage->WriteBool(l_pOptions != nullptr ? l_pOptions->m_bHideHitPointsGained : 0);
    return 1;
}

// Stores the note and tells the players in the game; the owner stays on the server. Neither the
// lengths, the number of notes nor the uniqueness of the id is checked here:
// AddJournalNoteForPlayer does that before it calls this.
void CQDSModule::AddJournalNote(uint32_t a_nId, const CTavString& a_sName, const CTavString& a_sText, uint32_t a_nDay,
                                uint32_t a_nTime, const CTavString& a_sOwner)
{
    CQDSJournalNote l_note;
    l_note.m_sName = a_sName;
    l_note.m_sText = a_sText;
    l_note.m_nDay = a_nDay;
    l_note.m_nTime = a_nTime;
    l_note.m_nId = a_nId;
    l_note.m_sOwner = a_sOwner;
    m_aJournalNotes.Add(l_note);
    qdsmodule_client::ForEachPlayerInGame([&](CQDSMessage* a_pMessage, uint32_t a_nPlayerId) {
        a_pMessage->SendJournalModuleEntry(a_nPlayerId, static_cast<int32_t>(a_nId), a_sName, a_sText, a_nDay, a_nTime);
    });
}

void CQDSModule::RemoveJournalNote(uint32_t a_nId)
{
    // Takes out one note of kind 0 at most; an older one with the same id stays. The clients are
    // told whether or not a note was found.
    const int32_t l_nIndex = qdsmodule_client::FindLastNote(m_aJournalNotes, a_nId, false);
    if (l_nIndex >= 0) {
        m_aJournalNotes.RemoveAt(l_nIndex);
    }
    qdsmodule_client::ForEachPlayerInGame([&](CQDSMessage* a_pMessage, uint32_t a_nPlayerId) {
        a_pMessage->SendJournalModuleEntryRemoved(a_nPlayerId, static_cast<int32_t>(a_nId));
    });
}

// The counterpart of RemoveJournalNote for notes whose kind is not 0: a note of kind 0 with the
// same id is untouched, and the clients get a different message.
void CQDSModule::RemoveOtherJournalNote(uint32_t a_nId)
{
    const int32_t l_nIndex = qdsmodule_client::FindLastNote(m_aJournalNotes, a_nId, true);
    if (l_nIndex >= 0) {
        m_aJournalNotes.RemoveAt(l_nIndex);
    }
    qdsmodule_client::ForEachPlayerInGame([&](CQDSMessage* a_pMessage, uint32_t a_nPlayerId) {
        a_pMessage->SendJournalModuleEntryRemoved2(a_nPlayerId, a_nId);
    });
}

uint32_t CQDSModule::GetNextJournalNoteId() const
{
    // The least candidate from 1 that no note of kind 0 carries, found by sorting the ids once
    // instead of walking the list again for every taken candidate.
    std::vector<uint32_t> l_ids;
    l_ids.reserve(static_cast<size_t>(std::max(m_aJournalNotes.num, 0)));
    for (int32_t i = 0; i < m_aJournalNotes.num; ++i) {
        if (m_aJournalNotes[i].m_nKind == 0) {
            l_ids.push_back(m_aJournalNotes[i].m_nId);
        }
    }
    std::sort(l_ids.begin(), l_ids.end());
    uint32_t l_nCandidate = 1;
    for (uint32_t l_nId : l_ids) {
        // With sorted ids 1, 2, 2, 5 the candidate goes from 1 to 2 to 3; the second 2 is below it
        // and is ignored, and 5 ends the search with 3. An empty list gives 1. The result is not
        // 0, which AddJournalNoteForPlayer relies on to report a refusal.
        if (l_nId == l_nCandidate) {
            ++l_nCandidate;
        } else if (l_nId > l_nCandidate) {
            break;
        }
    }
    return l_nCandidate;
}

uint32_t CQDSModule::AddJournalNoteForPlayer(CQDSPlayer* a_pPlayer, const CTavString& a_sName,
                                             const CTavString& a_sText)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CServerTavAppInternal* l_pServer = l_pApp != nullptr ? l_pApp->GetInternal() : nullptr;
    if (a_pPlayer == nullptr || l_pServer == nullptr || l_pServer->m_pWorldTimer == nullptr) {
        return 0;
    }
    // A name or text of exactly the maximum length is still accepted.
    if (a_sName.GetLength() > kMaxJournalNoteNameLength || a_sText.GetLength() > kMaxJournalNoteTextLength) {
        return 0;
    }
    const CTavString l_sOwner = a_pPlayer->GetPlayerName();
    // Notes are counted by the owner's name, whatever their kind, so the limit follows the name
    // and not the connection.
    int32_t l_nHeld = 0;
    for (int32_t i = 0; i < m_aJournalNotes.num; ++i) {
        if (m_aJournalNotes[i].m_sOwner == l_sOwner) {
            ++l_nHeld;
        }
    }
    if (l_nHeld >= kMaxJournalNotesPerPlayer) {
        return 0;
    }
    uint32_t l_nDay = 0;
    uint32_t l_nTime = 0;
    l_pServer->m_pWorldTimer->GetWorldTime(&l_nDay, &l_nTime);
    // The id is free only until another note is added, so it is chosen directly before the note is
    // stored.
    const uint32_t l_nId = GetNextJournalNoteId();
    AddJournalNote(l_nId, a_sName, a_sText, l_nDay, l_nTime, l_sOwner);
    return l_nId;
}

int CQDSModule::RemoveJournalNoteForPlayer(CQDSPlayer* a_pPlayer, uint32_t a_nId, int32_t a_bOtherKind)
{
    if (a_pPlayer == nullptr) {
        return 0;
    }
    // This is the same search that the removal below repeats, so the note whose owner is checked
    // is the note that goes. If none is found, no owner is checked and the call still returns 1.
    const int32_t l_nIndex = qdsmodule_client::FindLastNote(m_aJournalNotes, a_nId, a_bOtherKind != 0);
    if (l_nIndex >= 0 && a_pPlayer->AsDungeonMaster() == nullptr) {
        const CTavString& l_sOwner = m_aJournalNotes[l_nIndex].m_sOwner;
        // A note without an owner can be removed only by a dungeon master; testing for that first
        // keeps a player with an empty name from matching it. The reference points into the list,
        // so it must not be used after the removal.
        if (l_sOwner.IsEmpty() || !(l_sOwner == a_pPlayer->GetPlayerName())) {
            return 0;
        }
    }
    if (a_bOtherKind != 0) {
        RemoveOtherJournalNote(a_nId);
    } else {
        RemoveJournalNote(a_nId);
    }
    return 1;
}
