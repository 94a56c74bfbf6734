// CQDSDialog: one running conversation, loaded from a conversation file ("DLG ", resource type
// 2029): entries the object side speaks, replies the players choose, and the links between them,
// each link guarded by an optional condition script. The owning object keeps the dialog, its
// wait-until time and the pending step; the dialog performs the steps for it: pick the starting
// entry, speak an entry to every participant, send the replies, take a chosen reply, and release
// everyone when it is cleared.
//
// File fields (missing fields take the default): top "DelayEntry", "DelayReply" (DWORD),
// "EndConversation", "EndConverAbort" (ResRef), "PreventZoomIn" (BYTE), "EntryList",
// "ReplyList", "StartingList" (List); entry and reply "Speaker" (entries only), "Animation",
// "AnimLoop", "Text", "Script", "Delay" (all bits set = the file's default), "Sound", "Quest",
// "QuestEntry", "RepliesList" (entries) / "EntriesList" (replies); link "Active", "Index",
// "DisplayInactive" (entry links only).
//
// The file is hostile input: every link index is checked against the list it points into and a
// bad one fails the load (with a log line); indices that arrive in a player's reply are checked
// before use, and only players taking part may choose.
//
// Participants are players: their player id, their creature's id and that creature's gender. In
// party mode only the first participant chooses; the others see every reply as inactive.
//
// Messages go out through the server's message object (dialog major 20 and the spoken
// conversation line).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "tavbase/resref.h"
#include "tavbase/tavlocstring.h"
#include "tavbase/tavstring.h"

class CResGFF;
struct CResGFFStructRef;
class CQDSObject;

struct CQDSDialogLink {
    CResRef m_cActive;
    uint32_t m_nIndex = 0;
    uint8_t m_bDisplayInactive = 0;
};

// An entry or a reply.
struct CQDSDialogLine {
    CTavString m_sSpeaker;
    uint32_t m_nAnimation = 0;
    uint8_t m_nAnimLoop = 0;
    CTavLocString m_sText;
    CResRef m_cScript;
    uint32_t m_nDelay = 0;
    CResRef m_cSound;
    CTavString m_sQuest;
    uint32_t m_nQuestEntry = 0;
    // Replies of an entry, entries of a reply.
    std::vector<CQDSDialogLink> m_lstLinks;
    // How many links the file lists, also when they were not read.
    uint32_t m_nListedLinks = 0;
};

struct CQDSDialogParticipant {
    int32_t m_nPlayerId = -1;
    uint32_t m_oidCreature = 0x7f000000;
    uint8_t m_nGender = 0;
};

// What the reply list message carries to one participant.
struct CQDSDialogReplyList {
    int32_t m_nPlayerId = -1;
    // Selectable replies first, then the inactive ones: text and link index (-1 = the end slot).
    std::vector<std::pair<CTavLocString, int32_t>> m_lstReplies;
    int32_t m_nSelectable = 0;
    int32_t m_nInactive = 0;
    uint32_t m_oidPartner = 0x7f000000;
    uint8_t m_nPartnerGender = 0;
    int32_t m_bEndedNormally = 0;
    uint32_t m_nCurrentEntry = 0;
    uint8_t m_nPreventZoomIn = 0;
};

// A line of the conversation spoken aloud to the players around the speaker.
struct CQDSDialogSpokenLine {
    uint32_t m_oidSpeaker = 0x7f000000;
    CTavLocString m_sText;
    uint32_t m_oidPartner = 0x7f000000;
    uint8_t m_nPartnerGender = 0;
    std::vector<int32_t> m_lstPlayerIds;
    int32_t m_nStarterId = 0;
    CResRef m_cSound;
    int32_t m_nValue = 0;
    uint32_t m_oidOther = 0x7f000000;
};

class CQDSDialog {
public:
    static constexpr uint32_t kInvalidId = 0x7f000000;
    static constexpr uint32_t kDefaultDelay = 0xffffffffu;
    // The owner's pending step that sends the current entry's replies (entries are 0 and up,
    // -1 is the abort).
    static constexpr int32_t kStepSendReplies = -2;
    // The participant id with which the owner itself takes a reply (no players taking part).
    static constexpr int32_t kOwnerChoice = -2;
    static constexpr float kSecondsPerCharacter = 0.1125f;
    static constexpr float kSpeakerRange = 10.0f;

    CQDSDialog() = default;
    // Clears (releasing everyone) and frees the lists.
    virtual ~CQDSDialog();
    CQDSDialog(const CQDSDialog&) = delete;
    CQDSDialog& operator=(const CQDSDialog&) = delete;

    // ---- Loading ----
    // Without links the replies and the entries' reply links are skipped. 1 on success; on failure
    // the dialog is cleared, a line is logged and 0 answered.
    int LoadDialog(CResGFF* a_pGFF, int a_bWithLinks);
    // The resource (type 2029, "DLG ") loaded the same way; 0 when it is missing.
    int LoadDialogResource(const CResRef& a_cResRef, int a_bWithLinks);
    void ClearDialog();

    // ---- Steps for the owner ----
    int32_t GetStartEntry(CQDSObject* a_pOwner);
    int GetStartEntryOneLiner(CQDSObject* a_pOwner, CTavLocString& r_sText, CResRef& r_cSound, CResRef& r_cScript);
    // a_nPlayerId -1 speaks to everyone, else re-sends the current entry to a joining participant.
    int SendDialogEntry(CQDSObject* a_pOwner, int32_t a_nPlayerId, uint32_t a_nEntry, int32_t a_nValue);
    int SendDialogReplies(CQDSObject* a_pOwner, int32_t a_nPlayerId);
    // 0 when the conversation has to end.
    int HandleReply(int32_t a_nPlayerId, uint32_t a_nLink, uint32_t a_nEntry, CQDSObject* a_pOwner, int a_bLeave);
    // The owner's pending step: an entry index or kStepSendReplies; 0 when the conversation ends.
    int RunStep(CQDSObject* a_pOwner, int32_t a_nStep, int32_t a_nValue);
    // The conversation is broken off: 0 (it ends, not normally).
    int AbortStep() { return 0; }

    // ---- Participants ----
    int IsPlayerInDialog(uint32_t a_oidCreature) const;
    // 0 when the participant may not leave (the only one, or the first in party mode).
    int RemovePlayer(uint32_t a_oidCreature);
    int32_t GetPlayerCount() const { return static_cast<int32_t>(m_lstParticipants.size()); }
    void AddParticipant(int32_t a_nPlayerId, uint32_t a_oidCreature, uint8_t a_nGender);

    // ---- Helpers ----
    CQDSObject* GetSpeaker(CQDSObject* a_pOwner, const CTavString& a_sTag);
    int CheckScript(CQDSObject* a_pOwner, const CQDSDialogLink& a_link);
    static void RunScript(CQDSObject* a_pObject, const CResRef& a_cScript);
    void SetDialogDelay(CQDSObject* a_pOwner, const CTavLocString& a_sText, uint32_t a_nDelay, int a_bHasFollowUps);
    void AddJournalEntry(const CTavString& a_sQuest, uint32_t a_nEntry, int32_t a_nPlayerId);

    // The partner the owner talks with (the invalid id when none).
    uint32_t GetPartnerId() const { return m_oidPartner; }
    void SetPartner(uint32_t a_oidPartner, uint8_t a_nGender)
    {
        m_oidPartner = a_oidPartner;
        m_nPartnerGender = a_nGender;
    }
    // The end script that fits how the conversation ended.
    const CResRef& GetEndScript() const { return m_bEndedNormally != 0 ? m_cEndConversation : m_cEndConverAbort; }

    // ---- Lifetime while a step runs ----
    // The scripts a step runs may end the conversation. The owner then lets go of the dialog at
    // once, but a held dialog is only cleared; the last hold deletes it, so the step that ran the
    // script returns on live memory and stops at its next check of IsEnded.
    void MarkEnded() { m_bEnded = 1; }
    int IsEnded() const { return m_bEnded; }
    void Hold() { ++m_nHolds; }
    static void Unhold(CQDSDialog* a_pDialog);
    // Deletes the dialog, or, while it is held, clears it and leaves the delete to the last hold.
    static void Dispose(CQDSDialog* a_pDialog);

    std::vector<CQDSDialogLine> m_lstEntries;
    std::vector<CQDSDialogLine> m_lstReplies;
    std::vector<CQDSDialogLink> m_lstStarting;
    CResRef m_cEndConversation;
    CResRef m_cEndConverAbort;
    uint8_t m_nPreventZoomIn = 0;
    uint32_t m_nDelayEntry = 0;
    uint32_t m_nDelayReply = 0;
    std::vector<CQDSDialogParticipant> m_lstParticipants;
    std::vector<std::pair<CTavString, uint32_t>> m_lstSpeakers;
    uint32_t m_oidOwner = kInvalidId;
    uint32_t m_oidPartner = kInvalidId;
    uint8_t m_nPartnerGender = 0;
    uint32_t m_nCurrentEntry = 0;
    int32_t m_nChosenReply = -1;
    int32_t m_bRepliesSent = 0;
    int32_t m_bEndedNormally = 0;
    int32_t m_bPartyMode = 0;
    // Set, a conversation in progress takes nobody else in.
    int32_t m_bRefuseJoin = 0;
    int32_t m_nStarterId = 0;
    uint32_t m_oidLastEntrySpeaker = kInvalidId;
    uint32_t m_oidLastReplyParticipant = kInvalidId;

private:
    int32_t m_bEnded = 0;
    int32_t m_nHolds = 0;
    int32_t m_bDisposed = 0;

    int LoadLine(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, CQDSDialogLine& r_line, uint32_t a_nDefaultDelay,
                 const char* a_pLinksLabel, int a_bEntryLinks, uint32_t a_nTargetCount, int a_bReadLinks);
    int LoadLinks(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, const char* a_pLabel,
                  std::vector<CQDSDialogLink>& r_links, int a_bEntryLinks, uint32_t a_nTargetCount);
    // The entry is usable: its speaker empty or found, its link's condition passing.
    bool EntryUsable(CQDSObject* a_pOwner, const CQDSDialogLink& a_link);
    void PlayLineAnimation(CQDSObject* a_pSpeaker, uint32_t a_nAnimation);
    int SendRepliesTo(CQDSObject* a_pOwner, size_t a_nParticipant, int& r_bAnySelectable);
    // The object's link to this conversation is cleared and a creature stops talking.
    void Release(uint32_t a_oidObject);
};

// Holds a dialog for the length of a scope (see CQDSDialog::Hold).
class CQDSDialogHold {
public:
    explicit CQDSDialogHold(CQDSDialog* a_pDialog) : m_pDialog(a_pDialog) { m_pDialog->Hold(); }
    ~CQDSDialogHold() { CQDSDialog::Unhold(m_pDialog); }
    CQDSDialogHold(const CQDSDialogHold&) = delete;
    CQDSDialogHold& operator=(const CQDSDialogHold&) = delete;

private:
    CQDSDialog* m_pDialog;
};
