// The conversation runtime: loading a conversation file with its link checks, the starting entry,
// speakers, speaking entries, sending replies, taking a chosen reply and clearing up.
#include "serverobject/qdsdialog.h"

#include "gamerules/qdworldtimer.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "scriptvm/virtualmachine.h"
#include "servermessages/qdsmessage.h"
#include "serverobject/qdsobject.h"
#include "serverworld/qdsjournal.h"
#include "tavbase/resgff.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"

namespace qdsdialog_detail {

constexpr int kDialogResType = 2029;
// PlayLineAnimation plays nothing for this number, while 0 asks for the talk animation below.
constexpr uint32_t kDialogAnimationNone = 88;
constexpr int32_t kDialogAnimationTalk = 38;
constexpr int kDialogMaxTagLength = 63;
// A duration below this is not used; SetDialogDelay then works the time out from the length of the
// text.
constexpr float kDialogMinSoundSeconds = 0.15f;

void DialogLogLine(const CTavString& a_sLine)
{
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        g_pTavBase->m_pDebug->WriteToLogFile(a_sLine);
    }
}

// Gives null when the id is invalid, does not resolve or is no server object. The dialog keeps ids
// and looks them up at each use, since an object may vanish between two steps.
CQDSObject* DialogObjectById(uint32_t a_oid)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDGameObject* l_pObject =
        l_pApp != nullptr && a_oid != CQDSDialog::kInvalidId ? l_pApp->GetGameObject(a_oid) : nullptr;
    return l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
}

// Letters, digits and "_", at most 63 of them: the form tags are stored in.
CTavString ReduceDialogTag(const CTavString& a_sTag)
{
    std::string l_sReduced;
    const char* l_pText = a_sTag.CStr();
    // The limit counts kept characters, not those read; "Old Tom-2" becomes "OldTom2".
    for (int i = 0; i < a_sTag.GetLength() && static_cast<int>(l_sReduced.size()) < kDialogMaxTagLength; ++i) {
        const char l_c = l_pText[i];
        if ((l_c >= 'a' && l_c <= 'z') || (l_c >= 'A' && l_c <= 'Z') || (l_c >= '0' && l_c <= '9') || l_c == '_') {
            l_sReduced.push_back(l_c);
        }
    }
    return CTavString(l_sReduced.c_str());
}

CQDSMessage* DialogWriter()
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr ? l_pApp->GetQDSMessage() : nullptr;
}

// Runs the script with the caller; 1 when it ran (nothing runs without a script machine or name).
int32_t RunDialogScript(const CTavString& a_sName, uint32_t a_oidCaller)
{
    if (g_pVirtualMachine == nullptr || a_sName.IsEmpty()) {
        return 0;
    }
    return g_pVirtualMachine->RunScript(a_sName, a_oidCaller, 1);
}

// The line as the spoken conversation line: a private conversation is heard by its participants
// only.
void SendSpokenLine(const CQDSDialogSpokenLine& a_line)
{
    CQDSMessage* l_pWriter = DialogWriter();
    if (l_pWriter == nullptr) {
        return;
    }
    CQDSConversationLine l_line;
    l_line.m_oidSpeaker = a_line.m_oidSpeaker;
    l_line.m_sLine = a_line.m_sText;
    l_line.m_oidSecond = a_line.m_oidPartner;
    l_line.m_nGender = a_line.m_nPartnerGender;
    // The message borrows the id array of a_line, which outlives the call; an empty list goes as
    // null.
    l_line.m_pPlayerIds = a_line.m_lstPlayerIds.empty() ? nullptr : a_line.m_lstPlayerIds.data();
    l_line.m_nPlayerCount = static_cast<int32_t>(a_line.m_lstPlayerIds.size());
    l_line.m_bOnlyListed = a_line.m_nStarterId != 0 ? 1 : 0;
    l_line.m_cSound = a_line.m_cSound;
    l_line.m_bFlag = a_line.m_nValue;
    l_line.m_oidThird = a_line.m_oidOther;
    l_pWriter->SendConversationLine(l_line);
}

// Left squared, so callers compare it with the square of a range and need no root.
float DialogSquaredDistance(const CQDSObject* a_pFirst, const CQDSObject* a_pSecond)
{
    float l_fSquared = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float l_fDelta = a_pFirst->m_vPosition[i] - a_pSecond->m_vPosition[i];
        l_fSquared += l_fDelta * l_fDelta;
    }
    return l_fSquared;
}

}  // namespace qdsdialog_detail

using namespace qdsdialog_detail;

CQDSDialog::~CQDSDialog()
{
    ClearDialog();
}

// ---- Loading ----

int CQDSDialog::LoadLinks(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, const char* a_pLabel,
                          std::vector<CQDSDialogLink>& r_links, int a_bEntryLinks, uint32_t a_nTargetCount)
{
    CResGFFListRef l_list;
    // A line without the list simply has no links, which is no error.
    if (a_pGFF->GetList(&l_list, a_pStruct, a_pLabel) == 0) {
        return 1;
    }
    const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
    r_links.resize(l_nCount);
    for (uint32_t i = 0; i < l_nCount; ++i) {
        CResGFFStructRef l_element;
        if (a_pGFF->GetListElement(&l_element, &l_list, i) == 0) {
            return 0;
        }
        int32_t l_bRead = 0;
        CQDSDialogLink& r_link = r_links[i];
        r_link.m_cActive = a_pGFF->ReadFieldCResRef(&l_element, "Active", &l_bRead);
        r_link.m_nIndex = a_pGFF->ReadFieldDWORD(&l_element, "Index", &l_bRead, 0);
        if (a_bEntryLinks != 0) {
            r_link.m_bDisplayInactive = a_pGFF->ReadFieldBYTE(&l_element, "DisplayInactive", &l_bRead, 0);
        }
        // Indices run from 0 to a_nTargetCount - 1, so 5 of 5 is refused. One bad link fails the
        // whole load, which is what ties the stored indices to the sizes of the lists.
        if (r_link.m_nIndex >= a_nTargetCount) {
            CTavString l_sLine;
            l_sLine.Format("CQDSDialog::LoadDialog: %s link %u points to %u of %u\n", a_pLabel, i, r_link.m_nIndex,
                           a_nTargetCount);
            DialogLogLine(l_sLine);
            return 0;
        }
    }
    return 1;
}

int CQDSDialog::LoadLine(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, CQDSDialogLine& r_line,
                         uint32_t a_nDefaultDelay, const char* a_pLinksLabel, int a_bEntryLinks,
                         uint32_t a_nTargetCount, int a_bReadLinks)
{
    int32_t l_bRead = 0;
    // Only entries name a speaker, and only their links carry DisplayInactive; a_bEntryLinks tells
    // the two kinds of line apart.
    if (a_bEntryLinks != 0) {
        r_line.m_sSpeaker = a_pGFF->ReadFieldCTavString(a_pStruct, "Speaker", &l_bRead);
    }
    r_line.m_nAnimation = a_pGFF->ReadFieldDWORD(a_pStruct, "Animation", &l_bRead, 0);
    r_line.m_nAnimLoop = a_pGFF->ReadFieldBYTE(a_pStruct, "AnimLoop", &l_bRead, 0);
    r_line.m_sText = a_pGFF->ReadFieldCTavLocString(a_pStruct, "Text", &l_bRead);
    r_line.m_cScript = a_pGFF->ReadFieldCResRef(a_pStruct, "Script", &l_bRead);
    r_line.m_nDelay = a_pGFF->ReadFieldDWORD(a_pStruct, "Delay", &l_bRead, kDefaultDelay);
    // kDefaultDelay, stored in the file or put in for a missing field, means the dialog-wide delay
    // for this kind of line.
    if (r_line.m_nDelay == kDefaultDelay) {
        r_line.m_nDelay = a_nDefaultDelay;
    }
    r_line.m_cSound = a_pGFF->ReadFieldCResRef(a_pStruct, "Sound", &l_bRead);
    r_line.m_sQuest = a_pGFF->ReadFieldCTavString(a_pStruct, "Quest", &l_bRead);
    r_line.m_nQuestEntry = a_pGFF->ReadFieldDWORD(a_pStruct, "QuestEntry", &l_bRead, 0);
    CResGFFListRef l_list;
    // Counted even when the links are not read, because GetStartEntryOneLiner has to know whether
    // an entry has replies.
    r_line.m_nListedLinks = a_pGFF->GetList(&l_list, a_pStruct, a_pLinksLabel) != 0 ? a_pGFF->GetListCount(&l_list) : 0;
    if (a_bReadLinks == 0) {
        return 1;
    }
    return LoadLinks(a_pGFF, a_pStruct, a_pLinksLabel, r_line.m_lstLinks, a_bEntryLinks, a_nTargetCount);
}

// Replaces whatever the dialog held. Clearing also forgets the owner, the partner and the
// participants, so they are to be set after loading. With a_bWithLinks 0 the replies and the links
// to them are left out. Returns 0, with the dialog empty, when the file cannot be used.
int CQDSDialog::LoadDialog(CResGFF* a_pGFF, int a_bWithLinks)
{
    ClearDialog();
    CResGFFStructRef l_top;
    if (a_pGFF == nullptr || a_pGFF->GetTopLevelStruct(&l_top) == 0) {
        return 0;
    }
    int32_t l_bRead = 0;
    m_nDelayEntry = a_pGFF->ReadFieldDWORD(&l_top, "DelayEntry", &l_bRead, 0);
    m_nDelayReply = a_pGFF->ReadFieldDWORD(&l_top, "DelayReply", &l_bRead, 0);
    m_cEndConversation = a_pGFF->ReadFieldCResRef(&l_top, "EndConversation", &l_bRead);
    m_cEndConverAbort = a_pGFF->ReadFieldCResRef(&l_top, "EndConverAbort", &l_bRead);
    m_nPreventZoomIn = a_pGFF->ReadFieldBYTE(&l_top, "PreventZoomIn", &l_bRead, 0);

    CResGFFListRef l_entries;
    CResGFFListRef l_replies;
    const uint32_t l_nEntries =
        a_pGFF->GetList(&l_entries, &l_top, "EntryList") != 0 ? a_pGFF->GetListCount(&l_entries) : 0;
    // Counted before the entries are loaded, as the links of entries are checked against it;
    // without links it stays 0 and no reply is read.
    const uint32_t l_nReplies = a_bWithLinks != 0 && a_pGFF->GetList(&l_replies, &l_top, "ReplyList") != 0
                                    ? a_pGFF->GetListCount(&l_replies)
                                    : 0;
    bool l_bGood = true;
    m_lstEntries.resize(l_nEntries);
    for (uint32_t i = 0; l_bGood && i < l_nEntries; ++i) {
        CResGFFStructRef l_element;
        l_bGood = a_pGFF->GetListElement(&l_element, &l_entries, i) != 0 &&
                  LoadLine(a_pGFF, &l_element, m_lstEntries[i], m_nDelayEntry, "RepliesList", 1, l_nReplies,
                           a_bWithLinks) != 0;
    }
    m_lstReplies.resize(l_nReplies);
    for (uint32_t i = 0; l_bGood && i < l_nReplies; ++i) {
        CResGFFStructRef l_element;
        l_bGood = a_pGFF->GetListElement(&l_element, &l_replies, i) != 0 &&
                  LoadLine(a_pGFF, &l_element, m_lstReplies[i], m_nDelayReply, "EntriesList", 0, l_nEntries, 1) != 0;
    }
    l_bGood = l_bGood && LoadLinks(a_pGFF, &l_top, "StartingList", m_lstStarting, 0, l_nEntries) != 0;
    if (!l_bGood) {
        DialogLogLine(CTavString("CQDSDialog::LoadDialog: the conversation file is broken\n"));
        ClearDialog();
        return 0;
    }
    return 1;
}

// When the name is empty or the file does not load, the dialog keeps its old content, since
// LoadDialog is what clears it.
int CQDSDialog::LoadDialogResource(const CResRef& a_cResRef, int a_bWithLinks)
{
    if (a_cResRef.IsEmpty()) {
        return 0;
    }
    CResGFF l_file(kDialogResType, "DLG ", a_cResRef);
    if (l_file.m_bLoaded == 0) {
        return 0;
    }
    return LoadDialog(&l_file, a_bWithLinks);
}

// ---- Releasing ----

void CQDSDialog::Unhold(CQDSDialog* a_pDialog)
{
    // Gives back one hold; the last one deletes a dialog that was disposed of meanwhile, so the
    // caller must not touch a_pDialog afterwards.
    if (--a_pDialog->m_nHolds == 0 && a_pDialog->m_bDisposed != 0) {
        delete a_pDialog;
    }
}

// Deletes the dialog at once or, while it is held, empties it and leaves the deletion to the last
// Unhold. Steps that test m_bEnded after running a script depend on such a hold, as without one
// the object would already be gone.
void CQDSDialog::Dispose(CQDSDialog* a_pDialog)
{
    if (a_pDialog == nullptr || a_pDialog->m_bDisposed != 0) {
        return;
    }
    if (a_pDialog->m_nHolds == 0) {
        delete a_pDialog;
        return;
    }
    // Set before ClearDialog, whose releases can call back into the dialog: a nested Dispose then
    // returns at once.
    a_pDialog->m_bEnded = 1;
    a_pDialog->m_bDisposed = 1;
    a_pDialog->ClearDialog();
}

// Frees an object only if it is linked to this dialog's owner, so one that has since joined
// another conversation is left alone. The owner itself passes when its link is its own id.
// m_oidOwner must still be set, which is why ClearDialog resets it after all releases.
void CQDSDialog::Release(uint32_t a_oidObject)
{
    CQDSObject* l_pObject = DialogObjectById(a_oidObject);
    if (l_pObject == nullptr || m_oidOwner == kInvalidId || l_pObject->m_oidDialogPartner != m_oidOwner) {
        return;
    }
    // The link goes first: a creature that stops talking asks to leave, and must find itself free.
    l_pObject->SetConversationPartner(kInvalidId);
    if (CQDSCreature* l_pCreature = l_pObject->AsServerCreature()) {
        l_pCreature->SetActivity(CQDSCreature::ACTIVITY_CONVERSATION, 0);
    }
}

void CQDSDialog::ClearDialog()
{
    Release(m_oidOwner);
    // With no participants listed, the loop below would miss the partner, for instance after
    // GetStartEntry emptied the list for an entry without replies.
    if (m_lstParticipants.empty()) {
        Release(m_oidPartner);
    }
    if (m_oidPartner != kInvalidId && m_oidOwner != kInvalidId) {
        // An empty line spoken by the partner; it needs m_oidPartner and m_nStarterId, so it goes
        // out before they are reset.
        CQDSDialogSpokenLine l_silence;
        l_silence.m_oidSpeaker = m_oidPartner;
        l_silence.m_nStarterId = m_nStarterId;
        SendSpokenLine(l_silence);
    }
    // Taken out first: releasing a creature may ask this dialog to let it leave.
    std::vector<CQDSDialogParticipant> l_lstParticipants;
    l_lstParticipants.swap(m_lstParticipants);
    for (const CQDSDialogParticipant& r_participant : l_lstParticipants) {
        if (CQDSMessage* l_pWriter = DialogWriter()) {
            l_pWriter->SendDialogEnd(static_cast<uint32_t>(r_participant.m_nPlayerId));
        }
        Release(r_participant.m_oidCreature);
    }
    std::vector<std::pair<CTavString, uint32_t>> l_lstSpeakers;
    l_lstSpeakers.swap(m_lstSpeakers);
    for (const auto& r_speaker : l_lstSpeakers) {
        Release(r_speaker.second);
    }
    // m_bEnded and m_bDisposed are not among the values reset from here on, so a step that is
    // still running can see that the dialog is over.
    m_lstEntries.clear();
    m_lstReplies.clear();
    m_lstStarting.clear();
    m_cEndConversation = CResRef();
    m_cEndConverAbort = CResRef();
    m_nPreventZoomIn = 0;
    m_nDelayEntry = 0;
    m_nDelayReply = 0;
    m_oidOwner = kInvalidId;
    m_oidPartner = kInvalidId;
    m_nPartnerGender = 0;
    m_nCurrentEntry = 0;
    m_nChosenReply = -1;
    m_bRepliesSent = 0;
    m_bEndedNormally = 0;
    m_bPartyMode = 0;
    m_bRefuseJoin = 0;
    m_nStarterId = 0;
    m_oidLastEntrySpeaker = kInvalidId;
    m_oidLastReplyParticipant = kInvalidId;
}

// ---- Scripts, speakers and delays ----

int CQDSDialog::CheckScript(CQDSObject* a_pOwner, const CQDSDialogLink& a_link)
{
    // A link with no script passes; one with a script fails when there is no script machine, as
    // RunDialogScript then returns 0.
    if (a_link.m_cActive.IsEmpty()) {
        return 1;
    }
    const int32_t l_nRun =
        RunDialogScript(a_link.m_cActive.GetResRefStr(), a_pOwner != nullptr ? a_pOwner->m_idSelf : kInvalidId);
    // 0 means the script did not run and the link fails; any other result but 1 lets it pass
    // without a return value being read.
    if (l_nRun != 1) {
        return l_nRun != 0 ? 1 : 0;
    }
    int32_t l_nType = 0;
    int32_t l_nValue = 0;
    // A script that ran must have left a value of type 3 other than 0; a missing or differently
    // typed result counts as no.
    return g_pVirtualMachine->GetRunScriptReturnValue(l_nType, l_nValue) != 0 && l_nType == 3 && l_nValue != 0 ? 1
                                                                                                                : 0;
}

void CQDSDialog::RunScript(CQDSObject* a_pObject, const CResRef& a_cScript)
{
    if (a_pObject != nullptr && !a_cScript.IsEmpty()) {
        RunDialogScript(a_cScript.GetResRefStr(), a_pObject->m_idSelf);
    }
}

// Finds the object that speaks a line and, if it is free, links it to the owner. Asking therefore
// has an effect: EntryUsable may claim a speaker for an entry that is then not used, and the link
// lasts until the speaker is found out of reach or the dialog is cleared. Null means the line
// cannot be spoken now.
CQDSObject* CQDSDialog::GetSpeaker(CQDSObject* a_pOwner, const CTavString& a_sTag)
{
    if (a_pOwner == nullptr) {
        return nullptr;
    }
    uint32_t l_oidSpeaker = kInvalidId;
    bool l_bCached = false;
    for (const auto& r_entry : m_lstSpeakers) {
        if (r_entry.first == a_sTag) {
            l_oidSpeaker = r_entry.second;
            l_bCached = true;
            break;
        }
    }
    if (!l_bCached) {
        l_oidSpeaker = ReduceDialogTag(a_sTag) == a_pOwner->m_sTag ? a_pOwner->m_idSelf
                                                              : a_pOwner->GetNearestObjectByTag(a_sTag, kSpeakerRange);
        // The id is stored whatever the search gave, so a tag that found nobody is not searched
        // for again until the dialog is cleared.
        m_lstSpeakers.emplace_back(a_sTag, l_oidSpeaker);
    }
    CQDSObject* l_pSpeaker = DialogObjectById(l_oidSpeaker);
    if (l_pSpeaker == nullptr || l_pSpeaker->IsDead()) {
        return nullptr;
    }
    if (l_pSpeaker == a_pOwner) {
        return l_pSpeaker;
    }
    const uint32_t l_oidOwner = a_pOwner->m_idSelf;
    // Checked at each call and not only after the first search, since a cached speaker may have
    // moved.
    if (l_pSpeaker->m_oidArea == a_pOwner->m_oidArea &&
        DialogSquaredDistance(l_pSpeaker, a_pOwner) <= kSpeakerRange * kSpeakerRange) {
        const uint32_t l_oidLinked = l_pSpeaker->m_oidDialogPartner;
        if (l_oidLinked == l_oidOwner) {
            return l_pSpeaker;
        }
        if (l_oidLinked != kInvalidId) {
            CQDSObject* l_pOther = DialogObjectById(l_oidLinked);
            // The other link counts only while its target has a dialog and is linked to itself, as
            // an owner is. A speaker that owns a conversation is refused this way as well; a stale
            // link is dropped.
            if (l_pOther != nullptr && l_pOther->m_pDialog != nullptr && l_pOther->m_oidDialogPartner == l_oidLinked) {
                return nullptr;
            }
            l_pSpeaker->SetConversationPartner(kInvalidId);
        }
        l_pSpeaker->m_oidDialogPartner = l_oidOwner;
        if (CQDSCreature* l_pCreature = l_pSpeaker->AsServerCreature()) {
            if (l_pCreature->GetIsPlayerControlled()) {
                l_pCreature->ClearAllActions();
            }
            l_pCreature->SetActivity(CQDSCreature::ACTIVITY_CONVERSATION, 1);
        }
        return l_pSpeaker;
    }
    // Out of reach, so a speaker this owner had claimed is let go.
    if (l_pSpeaker->m_oidDialogPartner == l_oidOwner) {
        Release(l_pSpeaker->m_idSelf);
    }
    return nullptr;
}

void CQDSDialog::SetDialogDelay(CQDSObject* a_pOwner, const CTavLocString& a_sText, uint32_t a_nDelay,
                                int a_bHasFollowUps)
{
    float l_fSeconds = 0.0f;
    // The time for speaking is worked out only when no player takes part and something follows;
    // otherwise a_nDelay alone sets the wait.
    if (m_lstParticipants.empty() && a_bHasFollowUps != 0) {
        CTavString l_sText;
        CombineLocStringsForPlayer(-1, a_sText, CTavLocString(), l_sText, l_fSeconds, 0);
        if (l_fSeconds < kDialogMinSoundSeconds) {
            l_fSeconds = kSecondsPerCharacter * static_cast<float>(l_sText.GetLength());
        }
    }
    // The fraction is cut off for the comparison: 4.6 seconds against a delay of 4 stays 4.6,
    // against 5 it becomes 5.
    if (static_cast<uint64_t>(l_fSeconds) < a_nDelay) {
        l_fSeconds = static_cast<float>(a_nDelay);
    }
    if (a_pOwner != nullptr) {
        a_pOwner->SetConversationDelay(l_fSeconds);
    }
}

void CQDSDialog::AddJournalEntry(const CTavString& a_sQuest, uint32_t a_nEntry, int32_t a_nPlayerId)
{
    // Entries beyond the journal's integer range could only lower a quest once stored.
    if (a_sQuest.IsEmpty() || a_nEntry > 0x7fffffffu || a_nPlayerId < 0) {
        return;
    }
    AddJournalEntryForParticipant(a_sQuest, static_cast<int32_t>(a_nEntry), static_cast<uint32_t>(a_nPlayerId));
}

// ---- Participants ----

void CQDSDialog::AddParticipant(int32_t a_nPlayerId, uint32_t a_oidCreature, uint8_t a_nGender)
{
    // The order matters, as in party mode the first participant is the one who chooses. Duplicates
    // are not looked for here.
    m_lstParticipants.push_back({a_nPlayerId, a_oidCreature, a_nGender});
}

int CQDSDialog::IsPlayerInDialog(uint32_t a_oidCreature) const
{
    for (const CQDSDialogParticipant& r_participant : m_lstParticipants) {
        if (r_participant.m_oidCreature == a_oidCreature) {
            return 1;
        }
    }
    return 0;
}

// Returns 0 and removes nobody when the last participant or, in party mode, the first one is to
// go: with A, B and C in party mode, A gives 0, while B is erased and gives 1. A creature that is
// not listed gives 1 as long as others take part.
int CQDSDialog::RemovePlayer(uint32_t a_oidCreature)
{
    for (size_t i = 0; i < m_lstParticipants.size(); ++i) {
        if (m_lstParticipants[i].m_oidCreature != a_oidCreature) {
            continue;
        }
        if (m_lstParticipants.size() == 1 || (m_bPartyMode != 0 && i == 0)) {
            return 0;
        }
        m_lstParticipants.erase(m_lstParticipants.begin() + static_cast<std::ptrdiff_t>(i));
        // The partner may not stay a creature that has left, so the first remaining participant
        // takes its place; the list cannot be empty here.
        if (m_oidPartner == a_oidCreature) {
            SetPartner(m_lstParticipants[0].m_oidCreature, m_lstParticipants[0].m_nGender);
        }
        return 1;
    }
    return m_lstParticipants.empty() ? 0 : 1;
}

// ---- Steps ----

bool CQDSDialog::EntryUsable(CQDSObject* a_pOwner, const CQDSDialogLink& a_link)
{
    if (a_link.m_nIndex >= m_lstEntries.size()) {
        return false;
    }
    const CTavString& r_sSpeaker = m_lstEntries[a_link.m_nIndex].m_sSpeaker;
    // An entry without a speaker tag is spoken by the owner and needs no search. The speaker comes
    // before the script, so the condition does not run for an entry nobody can speak.
    if (!r_sSpeaker.IsEmpty() && GetSpeaker(a_pOwner, r_sSpeaker) == nullptr) {
        return false;
    }
    return CheckScript(a_pOwner, a_link) != 0;
}

// Returns the index of the first usable starting entry, or -1 when there is none or the dialog
// ended during the checks.
int32_t CQDSDialog::GetStartEntry(CQDSObject* a_pOwner)
{
    for (size_t i = 0; i < m_lstStarting.size(); ++i) {
        const CQDSDialogLink l_link = m_lstStarting[i];
        const bool l_bUsable = EntryUsable(a_pOwner, l_link);
        // The condition script may have ended the dialog and emptied its lists, so this test comes
        // before m_lstEntries is used.
        if (m_bEnded != 0) {
            return -1;
        }
        if (l_bUsable) {
            // An entry without replies is only spoken: with the participants gone, SendDialogEntry
            // sends no player a dialog message and SendDialogReplies takes its branch without
            // players.
            if (m_lstEntries[l_link.m_nIndex].m_lstLinks.empty()) {
                m_lstParticipants.clear();
            }
            return static_cast<int32_t>(l_link.m_nIndex);
        }
    }
    return -1;
}

// Looks for a starting entry that is a single line of the owner's, with no speaker tag and no
// replies. It asks m_nListedLinks and not m_lstLinks, so it also works after loading without
// links. The outputs are written only when 1 is returned.
int CQDSDialog::GetStartEntryOneLiner(CQDSObject* a_pOwner, CTavLocString& r_sText, CResRef& r_cSound,
                                      CResRef& r_cScript)
{
    for (const CQDSDialogLink& r_link : m_lstStarting) {
        if (r_link.m_nIndex >= m_lstEntries.size()) {
            continue;
        }
        const CQDSDialogLine& r_entry = m_lstEntries[r_link.m_nIndex];
        if (r_entry.m_sSpeaker.IsEmpty() && r_entry.m_nListedLinks == 0 && CheckScript(a_pOwner, r_link) != 0) {
            r_sText = r_entry.m_sText;
            r_cSound = r_entry.m_cSound;
            r_cScript = r_entry.m_cScript;
            return 1;
        }
    }
    return 0;
}

void CQDSDialog::PlayLineAnimation(CQDSObject* a_pSpeaker, uint32_t a_nAnimation)
{
    CQDSCreature* l_pCreature = a_pSpeaker != nullptr ? a_pSpeaker->AsServerCreature() : nullptr;
    if (l_pCreature == nullptr || a_nAnimation == kDialogAnimationNone) {
        return;
    }
    if (a_nAnimation != 0) {
        l_pCreature->SetAnimation(static_cast<int32_t>(a_nAnimation));
        return;
    }
    const CTavString l_sModelType = l_pCreature->GetModelType();
    // Find gives a negative value when the letter is absent, so the talk animation is left out for
    // model types with an S or an L.
    if (l_sModelType.Find('S') < 0 && l_sModelType.Find('L') < 0) {
        l_pCreature->SetAnimation(kDialogAnimationTalk);
    }
}

// With a_nPlayerId -1 the entry is performed: the participants get it, and journal, animation,
// spoken line, delay and script follow. With a player id it is only shown again to that
// participant, who also gets the replies if they are already out; an id that takes no part gives
// 0.
int CQDSDialog::SendDialogEntry(CQDSObject* a_pOwner, int32_t a_nPlayerId, uint32_t a_nEntry, int32_t a_nValue)
{
    if (a_pOwner == nullptr || a_nEntry >= m_lstEntries.size()) {
        return 0;
    }
    CQDSMessage* l_pWriter = DialogWriter();
    // Copied: the scripts that run below may change the dialog's lists.
    const CQDSDialogLine l_entry = m_lstEntries[a_nEntry];
    CQDSObject* l_pSpeaker = l_entry.m_sSpeaker.IsEmpty() ? a_pOwner : GetSpeaker(a_pOwner, l_entry.m_sSpeaker);
    if (l_pSpeaker == nullptr) {
        return 0;
    }
    if (a_nPlayerId != -1) {
        for (const CQDSDialogParticipant& r_participant : m_lstParticipants) {
            if (r_participant.m_nPlayerId != a_nPlayerId) {
                continue;
            }
            if (l_pWriter == nullptr ||
                !l_pWriter->SendDialogEntry(static_cast<uint32_t>(a_nPlayerId), a_pOwner->m_idSelf,
                                            l_pSpeaker->m_idSelf, m_oidPartner, l_entry.m_sText, m_nPartnerGender)) {
                return 0;
            }
            return m_bRepliesSent != 0 ? SendDialogReplies(a_pOwner, a_nPlayerId) : 1;
        }
        return 0;
    }
    // Until the new replies go out, a player who is sent the entry again gets it alone.
    m_bRepliesSent = 0;
    int l_nResult = 1;
    CQDSDialogSpokenLine l_line;
    const std::vector<CQDSDialogParticipant> l_lstParticipants = m_lstParticipants;
    for (const CQDSDialogParticipant& r_participant : l_lstParticipants) {
        l_nResult = l_pWriter != nullptr &&
                            l_pWriter->SendDialogEntry(static_cast<uint32_t>(r_participant.m_nPlayerId),
                                                       a_pOwner->m_idSelf, l_pSpeaker->m_idSelf, m_oidPartner,
                                                       l_entry.m_sText, m_nPartnerGender)
                        ? 1
                        : 0;
        AddJournalEntry(l_entry.m_sQuest, l_entry.m_nQuestEntry, r_participant.m_nPlayerId);
        l_line.m_lstPlayerIds.push_back(r_participant.m_nPlayerId);
    }
    PlayLineAnimation(l_pSpeaker, l_entry.m_nAnimation);
    l_line.m_oidSpeaker = l_pSpeaker->m_idSelf;
    l_line.m_sText = l_entry.m_sText;
    l_line.m_oidPartner = m_oidPartner;
    l_line.m_nPartnerGender = m_nPartnerGender;
    l_line.m_nStarterId = m_nStarterId;
    l_line.m_cSound = l_entry.m_cSound;
    l_line.m_nValue = a_nValue;
    l_line.m_oidOther = m_oidLastReplyParticipant;
    SendSpokenLine(l_line);
    if (!l_lstParticipants.empty()) {
        m_oidLastEntrySpeaker = l_pSpeaker->m_idSelf;
    }
    SetDialogDelay(a_pOwner, l_entry.m_sText, l_entry.m_nDelay, l_entry.m_lstLinks.empty() ? 0 : 1);
    // Set before the script runs and the next step is queued, since SendDialogReplies and
    // HandleReply work on this entry.
    m_nCurrentEntry = a_nEntry;
    RunScript(a_pOwner, l_entry.m_cScript);
    // The script may have ended the dialog or given the owner another one; a step queued then
    // would reach the wrong dialog.
    if (m_bEnded == 0 && a_pOwner->m_pDialog == this) {
        a_pOwner->ContinueConversation(kStepSendReplies, 0);
    }
    return l_nResult;
}

// Sends one participant the replies to the current entry. The partner is switched to this
// participant meanwhile, so that the condition scripts and the message go by the right one, and is
// put back at the end.
int CQDSDialog::SendRepliesTo(CQDSObject* a_pOwner, size_t a_nParticipant, int& r_bAnySelectable)
{
    const CQDSDialogParticipant l_participant = m_lstParticipants[a_nParticipant];
    // In party mode only the first participant may choose; the others get passing replies as
    // inactive ones.
    const bool l_bChooses = m_bPartyMode == 0 || a_nParticipant == 0;
    const uint32_t l_oidSavedPartner = m_oidPartner;
    const uint8_t l_nSavedGender = m_nPartnerGender;
    SetPartner(l_participant.m_oidCreature, l_participant.m_nGender);

    CQDSDialogReplyList l_list;
    l_list.m_nPlayerId = l_participant.m_nPlayerId;
    std::vector<std::pair<CTavLocString, int32_t>> l_lstInactive;
    const std::vector<CQDSDialogLink> l_lstLinks = m_lstEntries[m_nCurrentEntry].m_lstLinks;
    int32_t l_nOnlyReply = -1;
    for (size_t k = 0; k < l_lstLinks.size(); ++k) {
        const CQDSDialogLink& r_link = l_lstLinks[k];
        if (r_link.m_nIndex >= m_lstReplies.size()) {
            continue;
        }
        const bool l_bPasses = CheckScript(a_pOwner, r_link) != 0;
        // The saved partner is not put back here, as ClearDialog has already reset it.
        if (m_bEnded != 0) {
            return 1;
        }
        const CTavLocString& r_sText = m_lstReplies[r_link.m_nIndex].m_sText;
        // If link 0 passes, link 1 fails with DisplayInactive set and link 2 fails without it, a
        // chooser gets one selectable and one inactive reply, another participant two inactive
        // ones. The number stored is the link's position k, which HandleReply expects, and not the
        // reply index.
        if (l_bPasses && l_bChooses) {
            l_list.m_lstReplies.emplace_back(r_sText, static_cast<int32_t>(k));
            l_nOnlyReply = static_cast<int32_t>(r_link.m_nIndex);
        } else if (l_bPasses || r_link.m_bDisplayInactive != 0) {
            l_lstInactive.emplace_back(r_sText, static_cast<int32_t>(k));
        }
    }
    l_list.m_nSelectable = static_cast<int32_t>(l_list.m_lstReplies.size());
    l_list.m_nInactive = static_cast<int32_t>(l_lstInactive.size());
    if (l_list.m_nSelectable == 0 && l_list.m_nInactive == 0) {
        // Nothing to say ends the conversation, and an empty line numbered -1 goes out in place of
        // replies. As an unsigned link number that is 0xffffffff, which HandleReply finds past the
        // end of the links.
        m_bEndedNormally = 1;
        (l_bChooses ? l_list.m_lstReplies : l_lstInactive).emplace_back(CTavLocString(), -1);
        l_list.m_nSelectable = l_bChooses ? 1 : 0;
        l_list.m_nInactive = l_bChooses ? 0 : 1;
    } else if (l_list.m_nSelectable == 1 && m_lstReplies[static_cast<size_t>(l_nOnlyReply)].m_lstLinks.empty()) {
        m_bEndedNormally = 1;
    }
    // Appended after the counts are taken: the first m_nSelectable replies can be chosen and the
    // rest are inactive.
    l_list.m_lstReplies.insert(l_list.m_lstReplies.end(), l_lstInactive.begin(), l_lstInactive.end());
    r_bAnySelectable = l_list.m_nSelectable;
    l_list.m_oidPartner = m_oidPartner;
    l_list.m_nPartnerGender = m_nPartnerGender;
    l_list.m_bEndedNormally = m_bEndedNormally;
    l_list.m_nCurrentEntry = m_nCurrentEntry;
    l_list.m_nPreventZoomIn = m_nPreventZoomIn;
    CQDSMessage* l_pWriter = DialogWriter();
    const int l_nResult = l_pWriter != nullptr && l_pWriter->SendDialogReplies(l_list) ? 1 : 0;
    SetPartner(l_oidSavedPartner, l_nSavedGender);
    return l_nResult;
}

int CQDSDialog::SendDialogReplies(CQDSObject* a_pOwner, int32_t a_nPlayerId)
{
    if (a_pOwner == nullptr || m_nCurrentEntry >= m_lstEntries.size()) {
        return 0;
    }
    if (m_lstParticipants.empty()) {
        // The owner talks with a non-player: it takes the first passing reply itself.
        const std::vector<CQDSDialogLink> l_lstLinks = m_lstEntries[m_nCurrentEntry].m_lstLinks;
        uint32_t l_nChoice = 0xffffffffu;
        for (size_t k = 0; k < l_lstLinks.size(); ++k) {
            const bool l_bPasses =
                l_lstLinks[k].m_nIndex < m_lstReplies.size() && CheckScript(a_pOwner, l_lstLinks[k]) != 0;
            if (m_bEnded != 0) {
                return 1;
            }
            if (l_bPasses) {
                l_nChoice = static_cast<uint32_t>(k);
                break;
            }
        }
        // With nothing passing, 0xffffffff goes on to HandleReply, which finds no such link and
        // returns 0.
        if (l_nChoice == 0xffffffffu) {
            m_bEndedNormally = 1;
        }
        m_bRepliesSent = 1;
        // HandleReply ignores a reply while one is already chosen, so the earlier choice must be
        // cleared before the call.
        m_nChosenReply = -1;
        return HandleReply(kOwnerChoice, l_nChoice, m_nCurrentEntry, a_pOwner, 0);
    }
    int l_nResult = 1;
    int l_bAnySelectable = 0;
    if (a_nPlayerId == -1) {
        for (size_t i = 0; i < m_lstParticipants.size(); ++i) {
            l_nResult = SendRepliesTo(a_pOwner, i, l_bAnySelectable);
            if (m_bEnded != 0) {
                return 1;
            }
        }
        m_bRepliesSent = 1;
        // Clearing the choice opens the entry for one answer, after the participants have been
        // sent their replies.
        m_nChosenReply = -1;
        return l_nResult;
    }
    for (size_t i = 0; i < m_lstParticipants.size(); ++i) {
        if (m_lstParticipants[i].m_nPlayerId != a_nPlayerId) {
            continue;
        }
        l_nResult = SendRepliesTo(a_pOwner, i, l_bAnySelectable);
        if (m_bEnded != 0) {
            return 1;
        }
        const std::vector<CQDSDialogLink>& r_links = m_lstEntries[m_nCurrentEntry].m_lstLinks;
        // When somebody has already answered, the player also gets the chosen line. m_nChosenReply
        // is a position in the links, so it leads to the reply only through r_links.
        if (m_nChosenReply >= 0 && static_cast<size_t>(m_nChosenReply) < r_links.size() &&
            r_links[static_cast<size_t>(m_nChosenReply)].m_nIndex < m_lstReplies.size()) {
            // Stays 0 when the participant who answered is no longer in the list.
            uint8_t l_nGender = 0;
            for (const CQDSDialogParticipant& r_participant : m_lstParticipants) {
                if (r_participant.m_oidCreature == m_oidLastReplyParticipant) {
                    l_nGender = r_participant.m_nGender;
                }
            }
            CQDSMessage* l_pWriter = DialogWriter();
            l_nResult = l_pWriter != nullptr &&
                                l_pWriter->SendDialogLine(
                                    static_cast<uint32_t>(a_nPlayerId), m_bEndedNormally != 0 ? 1 : 0,
                                    static_cast<uint32_t>(m_nChosenReply), m_nCurrentEntry, m_oidLastReplyParticipant,
                                    m_lstReplies[r_links[static_cast<size_t>(m_nChosenReply)].m_nIndex].m_sText,
                                    l_nGender)
                            ? 1
                            : 0;
        }
        return l_nResult;
    }
    return 0;
}

// Takes the answer to the current entry and queues the entry that follows. 1 means handled or
// ignored, 0 that the conversation has nowhere to go. a_nLink is a position in the entry's links,
// not an index into the replies.
int CQDSDialog::HandleReply(int32_t a_nPlayerId, uint32_t a_nLink, uint32_t a_nEntry, CQDSObject* a_pOwner,
                            int a_bLeave)
{
    // The first answer wins: a second one finds m_nChosenReply set, and a late one for an earlier
    // entry does not match the entry number.
    if (a_pOwner == nullptr || a_nEntry != m_nCurrentEntry || m_nChosenReply != -1) {
        return 1;
    }
    // kOwnerChoice comes from SendDialogReplies when no player takes part; it skips this block and
    // keeps the present partner.
    if (a_nPlayerId != kOwnerChoice) {
        const CQDSDialogParticipant* l_pChooser = nullptr;
        for (const CQDSDialogParticipant& r_participant : m_lstParticipants) {
            if (r_participant.m_nPlayerId == a_nPlayerId) {
                l_pChooser = &r_participant;
                break;
            }
        }
        // Only players taking part choose, also when nobody does.
        if (l_pChooser == nullptr) {
            return 1;
        }
        if (a_bLeave != 0) {
            // Leaving may end the conversation and destroy this dialog: nothing of it is used after.
            CQDSObject* l_pLeaver = DialogObjectById(l_pChooser->m_oidCreature);
            if (CQDSCreature* l_pCreature = l_pLeaver != nullptr ? l_pLeaver->AsServerCreature() : nullptr) {
                l_pCreature->SetActivity(CQDSCreature::ACTIVITY_CONVERSATION, 0);
            } else if (l_pLeaver != nullptr) {
                l_pLeaver->EndConversation();
            }
            return 1;
        }
        SetPartner(l_pChooser->m_oidCreature, l_pChooser->m_nGender);
    }
    if (m_nCurrentEntry >= m_lstEntries.size()) {
        return 0;
    }
    const std::vector<CQDSDialogLink> l_lstLinks = m_lstEntries[m_nCurrentEntry].m_lstLinks;
    if (a_nLink >= l_lstLinks.size() || l_lstLinks[a_nLink].m_nIndex >= m_lstReplies.size()) {
        return 0;
    }
    CQDSObject* l_pPartner = DialogObjectById(m_oidPartner);
    if (l_pPartner == nullptr) {
        return 0;
    }
    CQDSMessage* l_pWriter = DialogWriter();
    // Set before messages and scripts, so an answer that comes in while they run is refused.
    m_nChosenReply = static_cast<int32_t>(a_nLink);
    const CQDSDialogLine l_reply = m_lstReplies[l_lstLinks[a_nLink].m_nIndex];
    const std::vector<CQDSDialogParticipant> l_lstParticipants = m_lstParticipants;
    for (const CQDSDialogParticipant& r_participant : l_lstParticipants) {
        // The chooser is left out of this message, but the journal entry below goes to everyone
        // taking part.
        if (r_participant.m_nPlayerId != a_nPlayerId && l_pWriter != nullptr) {
            l_pWriter->SendDialogLine(static_cast<uint32_t>(r_participant.m_nPlayerId), m_bEndedNormally != 0 ? 1 : 0,
                                      a_nLink, m_nCurrentEntry, m_oidPartner, l_reply.m_sText, m_nPartnerGender);
        }
        AddJournalEntry(l_reply.m_sQuest, l_reply.m_nQuestEntry, r_participant.m_nPlayerId);
    }
    if (CQDSCreature* l_pCreature = l_pPartner->AsServerCreature()) {
        PlayLineAnimation(l_pCreature, l_reply.m_nAnimation);
        // A reply with an animation of its own, kDialogAnimationNone included, leaves the
        // partner's orientation alone.
        if (l_reply.m_nAnimation == 0) {
            l_pCreature->SetLockOrientationToObject(a_pOwner->m_idSelf);
        }
    }
    CQDSDialogSpokenLine l_line;
    l_line.m_oidSpeaker = l_pPartner->m_idSelf;
    l_line.m_sText = l_reply.m_sText;
    l_line.m_oidPartner = m_oidPartner;
    l_line.m_nPartnerGender = m_nPartnerGender;
    if (a_nPlayerId != kOwnerChoice) {
        l_line.m_lstPlayerIds.push_back(a_nPlayerId);
    }
    l_line.m_nStarterId = m_nStarterId;
    l_line.m_cSound = l_reply.m_cSound;
    l_line.m_nValue = 0;
    l_line.m_oidOther = m_oidLastEntrySpeaker;
    SendSpokenLine(l_line);
    if (!l_lstParticipants.empty()) {
        m_oidLastReplyParticipant = m_oidPartner;
    }
    SetDialogDelay(a_pOwner, l_reply.m_sText, l_reply.m_nDelay, l_reply.m_lstLinks.empty() ? 0 : 1);
    RunScript(a_pOwner, l_reply.m_cScript);
    if (m_bEnded != 0 || a_pOwner->m_pDialog != this) {
        return 1;
    }
    // The links of the copied reply are walked, so scripts that change the dialog's lists do not
    // disturb the loop. The first usable entry becomes the next step and the ones after it are not
    // checked.
    for (const CQDSDialogLink& r_link : l_reply.m_lstLinks) {
        const bool l_bUsable = EntryUsable(a_pOwner, r_link);
        if (m_bEnded != 0) {
            return 1;
        }
        if (l_bUsable) {
            a_pOwner->ContinueConversation(static_cast<int32_t>(r_link.m_nIndex), 0);
            return 1;
        }
    }
    m_bEndedNormally = 1;
    return 0;
}

// A step from 0 up is an entry index, so step 4 sends entry 4 to the participants, all of them
// being what -1 stands for in these calls. kStepSendReplies is tested before the sign, so it is
// recognised whatever its value; other negative steps abort.
int CQDSDialog::RunStep(CQDSObject* a_pOwner, int32_t a_nStep, int32_t a_nValue)
{
    if (a_nStep == kStepSendReplies) {
        return SendDialogReplies(a_pOwner, -1);
    }
    if (a_nStep < 0) {
        return AbortStep();
    }
    return SendDialogEntry(a_pOwner, -1, static_cast<uint32_t>(a_nStep), a_nValue);
}
