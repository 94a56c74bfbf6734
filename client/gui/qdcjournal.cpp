/*
 * Keeps the player's journal: quest entries in an active and a completed list, and a separate list
 * of notes. Elements stay where they were added; sorting rearranges a second vector of indices,
 * and the two have to change together on each insertion and removal. AddOrUpdateEntry merges
 * incoming updates by tag and moves entries between the two lists when their completed value
 * changes. NotifyUpdate tells the player about a change, or queues the notice during a load screen
 * until FlushNotices hands it out.
 */
#include "clientgui/qdcjournal.h"

#include <algorithm>
#include <cstring>

#include "clientapp/qdclientapp.h"
#include "clientgui/guisound.h"
#include "clientgui/panelpartybar.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdccreature.h"
#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdworldtimer.h"
#include "net/qdmessagemajors.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavini.h"
#include "tavbase/tlktable.h"

namespace qdcjournal_cpp {

constexpr uint32_t kJournalFeedback = 184;
constexpr uint8_t kMinorPanelOpened = 10;

// 1 when the first moment is later, -1 earlier, 0 equal; the world timer's answer (-2 for a time
// of day outside the day) when the client has one.
int32_t CompareTimes(uint32_t a_nDay1, uint32_t a_nTime1, uint32_t a_nDay2, uint32_t a_nTime2)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    if (CQDWorldTimer* l_pTimer = l_pApp != nullptr ? l_pApp->GetWorldTimer() : nullptr) {
        return l_pTimer->CompareWorldTimes(a_nDay1, a_nTime1, a_nDay2, a_nTime2);
    }
    if (a_nDay1 != a_nDay2) {
        return a_nDay1 > a_nDay2 ? 1 : -1;
    }
    if (a_nTime1 != a_nTime2) {
        return a_nTime1 > a_nTime2 ? 1 : -1;
    }
    return 0;
}

// Byte by byte: 1 when the first text is smaller, -1 when greater, 0 equal.
int32_t CompareTexts(const CTavString& a_sFirst, const CTavString& a_sSecond)
{
    // The sign is turned round to suit the sorts, where a negative answer makes the candidate win:
    // the smaller text therefore comes first.
    const int l_nOrder = std::strcmp(a_sFirst.CStr(), a_sSecond.CStr());
    return l_nOrder < 0 ? 1 : (l_nOrder > 0 ? -1 : 0);
}

CTavString CurrentText(const CTavLocString& a_sText)
{
    // The journal messages store their texts under the client's language.
    CQDClientApp* l_pApp = GetQDClientApp();
    CTavString l_sText;
    a_sText.GetString(l_pApp != nullptr ? l_pApp->GetLanguage() : 0, l_sText);
    return l_sText;
}

// Mode 1 orders by title and breaks ties by date; other modes do the reverse. Dates run from the
// latest to the earliest, titles upwards in byte order.
int32_t CompareNotes(int32_t a_nMode, const CQDJournalNote& a_best, const CQDJournalNote& a_candidate)
{
    const int32_t l_nByDate = CompareTimes(a_best.m_nDay, a_best.m_nTimeOfDay, a_candidate.m_nDay, a_candidate.m_nTimeOfDay);
    const int32_t l_nByTitle = CompareTexts(a_best.m_sTitle, a_candidate.m_sTitle);
    if (a_nMode == 1) {
        return l_nByTitle != 0 ? l_nByTitle : l_nByDate;
    }
    return l_nByDate != 0 ? l_nByDate : l_nByTitle;
}

// For each place the best remaining element is found by scanning forward; a candidate replaces the
// best when compare(best, candidate) < 0.
template <class Compare>
void SelectionSort(std::vector<int32_t>& r_aOrder, Compare a_compare)
{
    const size_t l_nCount = r_aOrder.size();
    for (size_t i = 0; i < l_nCount; ++i) {
        size_t l_nBest = i;
        for (size_t j = i + 1; j < l_nCount; ++j) {
            if (a_compare(r_aOrder[l_nBest], r_aOrder[j]) < 0) {
                l_nBest = j;
            }
        }
        std::swap(r_aOrder[i], r_aOrder[l_nBest]);
    }
}

// Keeps the order valid after element a_nIndex has been erased: its own index goes, and higher
// ones move down by one. Dropping 0 from {2, 0, 1} leaves {2, 1}, which becomes {1, 0}.
void DropIndex(std::vector<int32_t>& r_aOrder, int32_t a_nIndex)
{
    std::erase(r_aOrder, a_nIndex);
    for (int32_t& r_nIndex : r_aOrder) {
        if (r_nIndex > a_nIndex) {
            --r_nIndex;
        }
    }
}

// The tag and the flagged fields of the update go into the entry, which is marked updated.
void Merge(CQDJournalEntry& r_entry, const CQDJournalEntry& a_update, uint16_t a_nFlags)
{
    const bool l_bAll = (a_nFlags & CQDCJournal::kFullEntry) != 0;
    // A full entry counts as carrying every field, whatever the other bits say.
    const auto l_has = [l_bAll, a_nFlags](uint16_t a_nBit) { return l_bAll || (a_nFlags & a_nBit) != 0; };
    r_entry.m_sTag = a_update.m_sTag;
    if (l_has(CQDCJournal::kName)) {
        r_entry.m_sName = a_update.m_sName;
    }
    if (l_has(CQDCJournal::kText)) {
        r_entry.m_sText = a_update.m_sText;
    }
    if (l_has(CQDCJournal::kDay)) {
        r_entry.m_nDay = a_update.m_nDay;
    }
    if (l_has(CQDCJournal::kTimeOfDay)) {
        r_entry.m_nTimeOfDay = a_update.m_nTimeOfDay;
    }
    if (l_has(CQDCJournal::kState)) {
        r_entry.m_nState = a_update.m_nState;
    }
    if (l_has(CQDCJournal::kRank)) {
        r_entry.m_nRank = a_update.m_nRank;
    }
    if (l_has(CQDCJournal::kCompleted)) {
        r_entry.m_bCompleted = a_update.m_bCompleted;
    }
    // m_nEntryWord and m_nExtra are not touched by a merge, so an existing entry keeps its own.
    r_entry.m_bUpdated = 1;
}

}  // namespace qdcjournal_cpp

// ---- CQDJournalEntryList ----

int32_t CQDJournalEntryList::Find(const CTavString& a_sTag) const
{
    for (size_t i = 0; i < m_aEntries.size(); ++i) {
        if (m_aEntries[i].m_sTag == a_sTag) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

void CQDJournalEntryList::Append(const CQDJournalEntry& a_entry)
{
    // The new entry takes the last place in the order until the list is sorted.
    m_aEntries.push_back(a_entry);
    m_aOrder.push_back(static_cast<int32_t>(m_aEntries.size() - 1));
    m_bChanged = 1;
}

void CQDJournalEntryList::RemoveAt(int32_t a_nIndex)
{
    if (a_nIndex < 0 || a_nIndex >= GetCount()) {
        return;
    }
    m_aEntries.erase(m_aEntries.begin() + a_nIndex);
    qdcjournal_cpp::DropIndex(m_aOrder, a_nIndex);
    m_bChanged = 1;
}

void CQDJournalEntryList::Clear()
{
    // Swapping with an empty vector also gives the memory back, which clear() would not have to
    // do.
    std::vector<CQDJournalEntry>().swap(m_aEntries);
    std::vector<int32_t>().swap(m_aOrder);
}

void CQDJournalEntryList::Sort()
{
    CQDCJournal::SortEntries(*this);
}

CQDJournalEntry* CQDJournalEntryList::GetSorted(int32_t a_nIndex)
{
    // Checks the place in the order; GetAt then checks the index found there.
    if (a_nIndex < 0 || a_nIndex >= static_cast<int32_t>(m_aOrder.size())) {
        return nullptr;
    }
    return GetAt(m_aOrder[a_nIndex]);
}

const CQDJournalEntry* CQDJournalEntryList::GetSorted(int32_t a_nIndex) const
{
    return const_cast<CQDJournalEntryList*>(this)->GetSorted(a_nIndex);
}

CQDJournalEntry* CQDJournalEntryList::GetAt(int32_t a_nIndex)
{
    return a_nIndex >= 0 && a_nIndex < GetCount() ? &m_aEntries[a_nIndex] : nullptr;
}

// ---- CQDCJournal ----

int32_t CQDCJournal::CompareByDate(const CQDJournalEntry& a_choice, const CQDJournalEntry& a_candidate)
{
    // The later date wins against the current choice, so the newest entries come first.
    return qdcjournal_cpp::CompareTimes(a_choice.m_nDay, a_choice.m_nTimeOfDay, a_candidate.m_nDay,
                                        a_candidate.m_nTimeOfDay);
}

int32_t CQDCJournal::CompareByName(const CQDJournalEntry& a_choice, const CQDJournalEntry& a_candidate)
{
    using qdcjournal_cpp::CurrentText;
    // Both names are temporaries that live to the end of this expression, long enough for the
    // comparison.
    const int l_nOrder = std::strcmp(CurrentText(a_choice.m_sName).CStr(), CurrentText(a_candidate.m_sName).CStr());
    // The sort reacts to a negative answer alone, so 1 for equal names and 0 for a smaller choice
    // both leave the choice in place.
    if (l_nOrder == 0) {
        return 1;
    }
    return l_nOrder > 0 ? -1 : 0;
}

int32_t CQDCJournal::CompareByPriority(const CQDJournalEntry& a_choice, const CQDJournalEntry& a_candidate)
{
    // A lower rank comes first, and equal ranks fall back to the newest date.
    if (a_candidate.m_nRank != a_choice.m_nRank) {
        return a_candidate.m_nRank < a_choice.m_nRank ? -1 : 1;
    }
    return CompareByDate(a_choice, a_candidate);
}

void CQDCJournal::SortEntries(CQDJournalEntryList& r_list)
{
    // Mode 0 sorts by date, mode 1 by name, and other modes by priority.
    int32_t (*l_pCompare)(const CQDJournalEntry&, const CQDJournalEntry&) = &CompareByPriority;
    if (r_list.m_nSortMode == 0) {
        l_pCompare = &CompareByDate;
    } else if (r_list.m_nSortMode == 1) {
        l_pCompare = &CompareByName;
    }
    std::vector<int32_t>& r_aOrder = r_list.m_aOrder;
    const int32_t l_nEntries = r_list.GetCount();
    const auto l_valid = [l_nEntries](int32_t a_nIndex) { return a_nIndex >= 0 && a_nIndex < l_nEntries; };
    const size_t l_nCount = r_aOrder.size();
    // Selection sort on the indices; the entries do not move. By priority, ranks {3, 1, 2} start
    // with the order {0, 1, 2}. The first pass picks entry 1 and swaps to {1, 0, 2}, the second
    // picks entry 2, and the result is {1, 2, 0}.
    for (size_t i = 0; i < l_nCount; ++i) {
        size_t l_nChoice = i;
        for (size_t j = i + 1; j < l_nCount; ++j) {
            // An order index that names no entry is never compared.
            if (!l_valid(r_aOrder[j]) || !l_valid(r_aOrder[l_nChoice])) {
                continue;
            }
            if (l_pCompare(r_list.m_aEntries[r_aOrder[l_nChoice]], r_list.m_aEntries[r_aOrder[j]]) < 0) {
                l_nChoice = j;
            }
        }
        std::swap(r_aOrder[i], r_aOrder[l_nChoice]);
    }
    r_list.m_bChanged = 1;
}

void CQDCJournal::SortIfEnabled(CQDJournalEntryList& r_list, int32_t a_bEnabled)
{
    if (a_bEnabled != 0) {
        r_list.Sort();
    }
}

// Merges an update by tag. Answers 0 only when the tag is new and the list it belongs in is full;
// otherwise 1.
int CQDCJournal::AddOrUpdateEntry(const CQDJournalEntry& a_entry, uint16_t a_nFlags)
{
    using qdcjournal_cpp::Merge;
    const bool l_bFull = (a_nFlags & kFullEntry) != 0;
    const bool l_bSetsCompleted = l_bFull || (a_nFlags & kCompleted) != 0;
    const int32_t l_nActive = m_activeList.Find(a_entry.m_sTag);
    const int32_t l_nCompleted = m_completedList.Find(a_entry.m_sTag);
    // The list follows the completed value the entry has after the update: an update that does not
    // carry that value leaves the entry in the list that holds it.
    int32_t l_bCompleted = a_entry.m_bCompleted == 1 ? 1 : 0;
    if (!l_bSetsCompleted && (l_nActive >= 0 || l_nCompleted >= 0)) {
        // For example, an update that carries just the text finds its tag in the completed list:
        // l_bCompleted becomes 1 even though the update's own field says 0, and the entry stays
        // there.
        l_bCompleted = l_nActive >= 0 ? 0 : 1;
    }
    CQDJournalEntryList& r_target = l_bCompleted != 0 ? m_completedList : m_activeList;
    CQDJournalEntryList& r_other = l_bCompleted != 0 ? m_activeList : m_completedList;
    const int32_t l_nInTarget = l_bCompleted != 0 ? l_nCompleted : l_nActive;
    const int32_t l_nInOther = l_bCompleted != 0 ? l_nActive : l_nCompleted;

    // 1. The entry changes lists: its old values with the update merged onto them move.
    if (l_nInOther >= 0) {
        // A copy, because RemoveAt erases the element and a reference would dangle.
        CQDJournalEntry l_moved = r_other.m_aEntries[l_nInOther];
        r_other.RemoveAt(l_nInOther);
        Merge(l_moved, a_entry, a_nFlags);
        // Stored as 0 or 1 to agree with the list, whatever value the merge brought along.
        l_moved.m_bCompleted = l_bCompleted;
        r_target.Append(l_moved);
        SortIfEnabled(r_target, m_bSortEnabled);
        return 1;
    }
    // 2. Merged in place.
    if (l_nInTarget >= 0) {
        Merge(r_target.m_aEntries[l_nInTarget], a_entry, a_nFlags);
        r_target.m_bChanged = 1;
        SortIfEnabled(r_target, m_bSortEnabled);
        return 1;
    }
    // 3. A tag the journal does not hold.
    if (r_target.m_aEntries.size() >= kMaxEntriesPerList) {
        return 0;
    }
    if (l_bFull) {
        r_target.Append(a_entry);
    } else {
        CTavString l_sLine;
        l_sLine.Format("Journal Crash! Partial Update on non-existant entry; plot:%s flags:%i\n", a_entry.m_sTag.CStr(),
                       static_cast<int>(a_nFlags));
        if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
            g_pTavBase->m_pDebug->WriteToLogFile(l_sLine);
        }
        // The fields the update does not carry keep the values of a new entry.
        CQDJournalEntry l_entry;
        Merge(l_entry, a_entry, a_nFlags);
        // Merge marks the entry updated and leaves the other two fields alone, so all three are
        // taken from the update here.
        l_entry.m_bUpdated = a_entry.m_bUpdated;
        l_entry.m_nEntryWord = a_entry.m_nEntryWord;
        l_entry.m_nExtra = a_entry.m_nExtra;
        r_target.Append(l_entry);
    }
    SortIfEnabled(r_target, m_bSortEnabled);
    return 1;
}

int CQDCJournal::RemoveEntry(const CTavString& a_sTag)
{
    // Stops at the first match, with the active list searched first.
    for (CQDJournalEntryList* l_pList : {&m_activeList, &m_completedList}) {
        const int32_t l_nIndex = l_pList->Find(a_sTag);
        if (l_nIndex >= 0) {
            l_pList->RemoveAt(l_nIndex);
            return 1;
        }
    }
    return 0;
}

// Sets the word on the entry with this tag and marks both the entry and its list as changed.
// Answers 0 for an unknown tag.
int CQDCJournal::SetEntryWord(const CTavString& a_sTag, uint16_t a_nValue)
{
    for (CQDJournalEntryList* l_pList : {&m_completedList, &m_activeList}) {
        if (CQDJournalEntry* l_pEntry = l_pList->GetAt(l_pList->Find(a_sTag))) {
            l_pEntry->m_nEntryWord = a_nValue;
            l_pEntry->m_bUpdated = 1;
            l_pList->m_bChanged = 1;
            return 1;
        }
    }
    return 0;
}

void CQDCJournal::Clear()
{
    m_activeList.Clear();
    m_completedList.Clear();
}

// Sorts regardless of m_bSortEnabled, which governs just the automatic sorting after changes.
void CQDCJournal::SortAll()
{
    m_activeList.Sort();
    m_completedList.Sort();
    ++m_nSorts;
}

// The pointer leads into the list's vector, so it is valid only until entries are next added to or
// removed from that list.
CQDJournalEntry* CQDCJournal::FindEntry(const CTavString& a_sTag)
{
    if (CQDJournalEntry* l_pEntry = m_activeList.GetAt(m_activeList.Find(a_sTag))) {
        return l_pEntry;
    }
    return m_completedList.GetAt(m_completedList.Find(a_sTag));
}

void CQDCJournal::SetActiveSortMode(int32_t a_nMode)
{
    if (a_nMode < 0 || a_nMode >= CQDJournalEntryList::kSortModes) {
        return;
    }
    // The mode is stored even while automatic sorting is off, and then takes effect at the next
    // sort.
    m_activeList.m_nSortMode = a_nMode;
    SortIfEnabled(m_activeList, m_bSortEnabled);
}

void CQDCJournal::SetCompletedSortMode(int32_t a_nMode)
{
    if (a_nMode < 0 || a_nMode >= CQDJournalEntryList::kSortModes) {
        return;
    }
    m_completedList.m_nSortMode = a_nMode;
    SortIfEnabled(m_completedList, m_bSortEnabled);
}

void CQDCJournal::OnPanelOpened()
{
    using qdcjournal_cpp::kMinorPanelOpened;
    CQDClientApp* l_pApp = GetQDClientApp();
    if (CQDCMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr) {
        l_pMessage->SendPlayerMessage(QD_MAJOR_JOURNAL, kMinorPanelOpened, nullptr, 0);
    }
}

void CQDCJournal::OnPanelClosed()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    if (CQDCMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr) {
        l_pMessage->SendJournalMessage();
    }
}

void CQDCJournal::NotifyUpdate(int32_t a_bQueueIfBusy, int32_t a_bCompleted, const CTavString& a_sText)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    // Nobody would see the notice behind a load screen, so it waits in the queue if the caller
    // allows it.
    if (a_bQueueIfBusy != 0 && l_pApp != nullptr && l_pApp->GetLoadScreen() != nullptr) {
        // A full queue gives up its oldest notice to make room for the new one.
        if (m_aPendingNotices.size() >= kMaxPendingNotices) {
            m_aPendingNotices.erase(m_aPendingNotices.begin());
        }
        m_aPendingNotices.push_back({a_sText, a_bCompleted});
        return;
    }
    if (l_pApp != nullptr) {
        auto* l_pParameters = new CQDFeedbackMessage();
        l_pParameters->SetString(0, a_sText);
        l_pApp->AddFeedbackMessage(qdcjournal_cpp::kJournalFeedback, l_pParameters, CTavString());
    }
    PlayGuiSound(CResRef(a_bCompleted != 0 ? "gui_quest_done" : "gui_journaladd"), 0);
    if (CPanelPartyBar* l_pPartyBar = l_pApp != nullptr ? l_pApp->GetPartyBar() : nullptr) {
        l_pPartyBar->SetButtonEncouraged(CPanelPartyBar::kButtonJournal, 1);
    }
    if (CTavIni* l_pIni = g_pTavBase != nullptr ? g_pTavBase->m_pIni : nullptr) {
        CTavString l_sPage;
        // Remembers the page that belongs to the change: a completed value of 1 is written as "1"
        // under JournalPage.
        l_sPage.Format("%d", static_cast<int>(a_bCompleted));
        l_pIni->WriteValue(l_sPage, CTavString(".\\qdvplayer.ini"), CTavString("Profile"), CTavString("JournalPage"));
    }
}

void CQDCJournal::FlushNotices()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp != nullptr && l_pApp->GetLoadScreen() != nullptr) {
        return;
    }
    std::vector<CPendingNotice> l_aNotices;
    // The queue is emptied into a local first, because NotifyUpdate may append to
    // m_aPendingNotices again, and growing a vector during its own loop would invalidate the
    // iteration.
    l_aNotices.swap(m_aPendingNotices);
    for (const CPendingNotice& r_notice : l_aNotices) {
        // Queueing stays allowed: if a load screen comes up midway, the remaining notices go back
        // into the queue in their order.
        NotifyUpdate(1, r_notice.m_nValue, r_notice.m_sText);
    }
}

// ---- CQDJournalNoteList ----

int CQDJournalNoteList::Append(const CQDJournalNote& a_note)
{
    if (m_aNotes.size() >= kMaxNotes) {
        return 0;
    }
    m_aNotes.push_back(a_note);
    m_aOrder.push_back(static_cast<int32_t>(m_aNotes.size() - 1));
    Sort();
    return 1;
}

int CQDJournalNoteList::AddNote(int32_t a_nKey, const CTavString& a_sTitle, const CTavString& a_sText, uint32_t a_nDay,
                                uint32_t a_nTimeOfDay)
{
    CQDJournalNote l_note;
    l_note.m_sTitle = a_sTitle;
    l_note.m_sText = a_sText;
    l_note.m_nDay = a_nDay;
    l_note.m_nTimeOfDay = a_nTimeOfDay;
    l_note.m_nKey = a_nKey;
    // Separates the two kinds of key: a text note with key 500 and a note whose title reference is
    // 500 can both exist, and RemoveTextNote and RemoveNote each find their own.
    l_note.m_bFromStrRefs = 0;
    return Append(l_note);
}

int CQDJournalNoteList::AddNoteFromStrRefs(uint32_t a_nTitleStrRef, uint32_t a_nTextStrRef, uint32_t a_nDay,
                                           uint32_t a_nTimeOfDay)
{
    CQDJournalNote l_note;
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCCreature* l_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerCreature() : nullptr;
    // Any gender other than 1 is read as 0, and so is the lack of a player creature.
    const uint8_t l_nGender = l_pPlayer != nullptr && l_pPlayer->m_appearance.m_nGender == 1 ? 1 : 0;
    CTavString* const l_apTexts[2] = {&l_note.m_sTitle, &l_note.m_sText};
    const uint32_t l_anStrRefs[2] = {a_nTitleStrRef, a_nTextStrRef};
    for (int i = 0; i < 2; ++i) {
        if (g_pTlkTable != nullptr) {
            CTlkFetchResult l_result;
            // The gender is a setting of the shared talk table, so it is put in place before each
            // fetch.
            g_pTlkTable->m_nGender = l_nGender;
            // A failed fetch leaves that text as a new note has it, and the note is still added.
            if (g_pTlkTable->Fetch(l_anStrRefs[i], l_result) != 0) {
                *l_apTexts[i] = l_result.m_sText;
            }
        }
    }
    l_note.m_nDay = a_nDay;
    l_note.m_nTimeOfDay = a_nTimeOfDay;
    // The title's reference doubles as the key under which RemoveNote finds the note.
    l_note.m_nKey = static_cast<int32_t>(a_nTitleStrRef);
    l_note.m_bFromStrRefs = 1;
    return Append(l_note);
}

int CQDJournalNoteList::RemoveWhere(int32_t a_nKey, int32_t a_bFromStrRefs)
{
    int l_nRemoved = 0;
    // Runs backwards, so erasing a note does not shift those still to be checked: with matches at
    // 1 and 3, removing 3 first leaves 1 where it was. Every match is removed, not just the first.
    for (int32_t i = GetCount() - 1; i >= 0; --i) {
        const CQDJournalNote& r_note = m_aNotes[i];
        if (r_note.m_nKey == a_nKey && r_note.m_bFromStrRefs == a_bFromStrRefs) {
            m_aNotes.erase(m_aNotes.begin() + i);
            qdcjournal_cpp::DropIndex(m_aOrder, i);
            ++l_nRemoved;
        }
    }
    if (l_nRemoved != 0) {
        m_bChanged = 1;
    }
    return l_nRemoved;
}

int CQDJournalNoteList::RemoveNote(int32_t a_nKey)
{
    return RemoveWhere(a_nKey, 1);
}

int CQDJournalNoteList::RemoveTextNote(int32_t a_nKey)
{
    return RemoveWhere(a_nKey, 0);
}

void CQDJournalNoteList::ClearNotes()
{
    // Clearing an empty list is not reported as a change.
    if (!m_aNotes.empty()) {
        m_bChanged = 1;
    }
    std::vector<CQDJournalNote>().swap(m_aNotes);
    std::vector<int32_t>().swap(m_aOrder);
}

void CQDJournalNoteList::SetSortMode(int32_t a_nMode)
{
    // 0 sorts by date and 1 by title; other values leave the mode and the order alone.
    if (a_nMode == 0 || a_nMode == 1) {
        m_nSortMode = a_nMode;
        Sort();
    }
}

void CQDJournalNoteList::Sort()
{
    // The order holds indices, so the lambda looks up the two notes before comparing them.
    qdcjournal_cpp::SelectionSort(m_aOrder, [this](int32_t a_nBest, int32_t a_nCandidate) {
        return qdcjournal_cpp::CompareNotes(m_nSortMode, m_aNotes[a_nBest], m_aNotes[a_nCandidate]);
    });
    m_bChanged = 1;
}

const CQDJournalNote* CQDJournalNoteList::GetSorted(int32_t a_nIndex) const
{
    if (a_nIndex < 0 || a_nIndex >= static_cast<int32_t>(m_aOrder.size())) {
        return nullptr;
    }
    // The index is used unchecked here: it relies on Append, RemoveWhere and ClearNotes keeping
    // the order in step with the notes.
    return &m_aNotes[m_aOrder[a_nIndex]];
}
