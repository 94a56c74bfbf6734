// The journal (major 28): quest records, entries, the batched update and the notices; and the map
// pins of the current area (major 32).
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientgui/panelareamap.h"
#include "clientgui/qdcjournal.h"
#include "clienthud/qdctlktable.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmappin.h"
#include "clientworld/qdcmodule.h"
#include "tavbase/tlktable.h"

namespace qdcmessage_journal {

// Flags of an entry of the batched update.
constexpr uint16_t kQuiet = 0x100;
// The entry word's bit: the message carries the field, the journal does not merge it.
constexpr uint16_t kEntryWord = 0x40;
// The smallest entry of the batched update: its flags and the length of its tag.
constexpr uint32_t kSmallestUpdateEntry = 2 + 4;
// The journal keeps no text longer than this; the rest of a longer one is cut off.
constexpr int kMaxJournalText = 16384;

// A text of exactly 16384 characters passes whole; one of 16385 loses its last character.
CTavString Bounded(const CTavString& a_sText)
{
    return a_sText.GetLength() > kMaxJournalText ? a_sText.Left(kMaxJournalText) : a_sText;
}

// Returns null when the app, its module or the current area is absent, so callers test one pointer
// instead of three.
CQDCArea* CurrentArea(CQDClientApp* a_pApp)
{
    CQDCModule* l_pModule = a_pApp != nullptr ? a_pApp->GetModule() : nullptr;
    return l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
}

// The pointer is borrowed: the in-game GUI keeps ownership of the map panel, so callers must not
// delete or store it.
CPanelAreaMap* AreaMap(CQDClientApp* a_pApp)
{
    CQDGuiInGame* l_pGui = a_pApp != nullptr ? a_pApp->GetGuiInGame() : nullptr;
    return l_pGui != nullptr ? l_pGui->m_pAreaMap.get() : nullptr;
}

}  // namespace qdcmessage_journal

// Dispatches on the minor. The null test on m_pApp belongs here because the handlers below use the
// pointer without testing it again. A minor without a case returns 0 and reads nothing.
int CQDCMessage::HandleJournal(uint8_t a_nMinor)
{
    if (m_pApp == nullptr) {
        return 0;
    }
    switch (a_nMinor) {
    case 1:
        return HandleJournalQuestAdd();
    // Four 32-bit values in fixed order. They are read before the note list is looked up, so a
    // client without a list still consumes the message and accepts it.
    case 2: {
        if (IsReadOverflow()) {
            return 0;
        }
        const uint32_t l_nFirstStrRef = ReadDword(32);
        const uint32_t l_nSecondStrRef = ReadDword(32);
        const uint32_t l_nFirstValue = ReadDword(32);
        const uint32_t l_nSecondValue = ReadDword(32);
        if (IsReadOverflow()) {
            return 0;
        }
        if (CQDJournalNoteList* l_pNotes = m_pApp->GetJournalNotes()) {
            l_pNotes->AddNoteFromStrRefs(l_nFirstStrRef, l_nSecondStrRef, l_nFirstValue, l_nSecondValue);
        }
        // The note has already been added at this point. Bytes left over change the result to 0
        // but do not take the note back.
        return IsReadUnderflow() ? 0 : 1;
    }
    case 3: {
        if (IsReadOverflow()) {
            return 0;
        }
        // The key is signed, unlike the id in HandleJournalQuestRemove, which is read unsigned and
        // then cast.
        const int32_t l_nKey = ReadInt(32);
        if (IsReadOverflow()) {
            return 0;
        }
        if (CQDJournalNoteList* l_pNotes = m_pApp->GetJournalNotes()) {
            l_pNotes->RemoveNote(l_nKey);
        }
        return IsReadUnderflow() ? 0 : 1;
    }
    case 4:
        return HandleJournalQuestRemove();
    case 5:
        return HandleJournalQuestClear();
    case 6:
        return HandleJournalEntry();
    case 7:
        return HandleJournalEntryRemove();
    case 8:
        return HandleJournalEntryValue();
    case 9:
        return HandleJournalUpdate();
    case 12:
        return HandleJournalNotice();
    default:
        return 0;
    }
}

// Reads one text, either as a talk table reference or as a literal string, and expands it for the
// player. The talk table is shared, so its token subject is replaced for the length of this call
// and put back before the return. There is no early return in between; one added later would have
// to restore the subject as well.
CTavString CQDCMessage::ReadJournalText(int32_t a_bWithSubject)
{
    uint8_t l_nGender = 0;
    // Without a subject the pointer is null, and that null is written into the table below, so a
    // subject set earlier does not leak into the text.
    CQDCCreature* l_pPlayer = a_bWithSubject != 0 ? m_pApp->GetPlayerCreature() : nullptr;
    // The client's talk table fills the creature's tokens (names, race, class) from the subject,
    // and its gender chooses the gendered forms; the notice's text has no subject.
    CQDCTlkTable* l_pClientTable = dynamic_cast<CQDCTlkTable*>(g_pTlkTable);
    // The cast gives null when there is no talk table or it is of another type. The subject is
    // then left alone and the gender stays 0.
    CQDGameObject* l_pOldSubject = l_pClientTable != nullptr ? l_pClientTable->m_pTokenSubject : nullptr;
    if (l_pClientTable != nullptr) {
        l_pClientTable->m_pTokenSubject = l_pPlayer;
        l_nGender = l_pClientTable->GetSubjectGender();
    }
    CTavString l_sText;
    if (ReadBool() != 0) {
        // The sender's gender byte: the subject's gender chooses the form instead.
        ReadByte(1);
        const uint32_t l_nStrRef = ReadDword(32);
        // After an overflow the reference is not a real one, so no lookup is made and the text
        // stays empty. The gender is set before the fetch, which is what chooses the form.
        if (g_pTlkTable != nullptr && !IsReadOverflow()) {
            g_pTlkTable->m_nGender = l_nGender;
            CTlkFetchResult l_result;
            if (g_pTlkTable->Fetch(l_nStrRef, l_result, 1) != 0) {
                l_sText = l_result.m_sText;
            }
        }
    } else {
        l_sText = ReadString(32);
        if (g_pTlkTable != nullptr && !IsReadOverflow()) {
            g_pTlkTable->m_nGender = l_nGender;
            // A literal string carries tokens too; they are replaced in place, in l_sText itself.
            g_pTlkTable->ParseStringTokens(l_sText);
        }
    }
    if (l_pClientTable != nullptr) {
        l_pClientTable->m_pTokenSubject = l_pOldSubject;
    }
    // The limit applies after the tokens are expanded, so a short text that grows past 16384
    // characters is cut as well.
    return qdcmessage_journal::Bounded(l_sText);
}

// The message carries one text and no language, so it is filed under the client's own language.
// The player is the subject here.
CTavLocString CQDCMessage::ReadJournalLocText()
{
    CTavLocString l_sText;
    l_sText.AddString(m_pApp->GetLanguage(), ReadJournalText(1));
    return l_sText;
}

// Adds to the note list, not to the journal's entries. The two texts are taken as they come,
// without the token expansion that ReadJournalText does.
int CQDCMessage::HandleJournalQuestAdd()
{
    using namespace qdcmessage_journal;
    if (IsReadOverflow()) {
        return 0;
    }
    const int32_t l_nKind = ReadInt(32);
    // Each read is a statement of its own because the order of the reads is the order of the
    // fields. As arguments of a single call they could be evaluated in another order.
    const CTavString l_sFirst = Bounded(ReadString(32));
    const CTavString l_sSecond = Bounded(ReadString(32));
    const uint32_t l_nFirstValue = ReadDword(32);
    const uint32_t l_nSecondValue = ReadDword(32);
    if (IsReadOverflow()) {
        return 0;
    }
    if (CQDJournalNoteList* l_pNotes = m_pApp->GetJournalNotes()) {
        l_pNotes->AddNote(l_nKind, l_sFirst, l_sSecond, l_nFirstValue, l_nSecondValue);
    }
    return IsReadUnderflow() ? 0 : 1;
}

int CQDCMessage::HandleJournalQuestRemove()
{
    if (IsReadOverflow()) {
        return 0;
    }
    const uint32_t l_nId = ReadDword(32);
    if (IsReadOverflow()) {
        return 0;
    }
    if (CQDJournalNoteList* l_pNotes = m_pApp->GetJournalNotes()) {
        // The id is read unsigned and handed on signed, so 0xFFFFFFFF arrives as -1.
        l_pNotes->RemoveTextNote(static_cast<int32_t>(l_nId));
    }
    return IsReadUnderflow() ? 0 : 1;
}

int CQDCMessage::HandleJournalQuestClear()
{
    if (IsReadOverflow()) {
        return 0;
    }
    // The byte's value is ignored, but it has to be there: a message without it overflows and the
    // notes are kept.
    ReadByte(8);
    if (IsReadOverflow()) {
        return 0;
    }
    if (CQDJournalNoteList* l_pNotes = m_pApp->GetJournalNotes()) {
        l_pNotes->ClearNotes();
    }
    return IsReadUnderflow() ? 0 : 1;
}

// Adds or replaces a single entry. Here the tag comes after the two texts and the times, while in
// the batched update it comes first, so the two readers cannot share their field order.
int CQDCMessage::HandleJournalEntry()
{
    if (IsReadOverflow()) {
        return 0;
    }
    CQDJournalEntry l_entry;
    l_entry.m_sName = ReadJournalLocText();
    l_entry.m_sText = ReadJournalLocText();
    l_entry.m_nDay = ReadDword(32);
    l_entry.m_nTimeOfDay = ReadDword(32);
    l_entry.m_sTag = ReadString(32);
    l_entry.m_nState = ReadInt(32);
    l_entry.m_nRank = ReadDword(32);
    l_entry.m_nEntryWord = ReadWord(16);
    l_entry.m_bCompleted = ReadBool();
    l_entry.m_nExtra = 0;
    // An entry sent on its own is marked as updated in every case; the batched update does this
    // according to its quiet flag.
    l_entry.m_bUpdated = 1;
    if (IsReadOverflow()) {
        return 0;
    }
    if (CQDCJournal* l_pJournal = m_pApp->GetJournal()) {
        // Every field was read above, so the flags name a full entry and not a selection of
        // fields.
        l_pJournal->AddOrUpdateEntry(l_entry, CQDCJournal::kFullEntry);
    }
    return IsReadUnderflow() ? 0 : 1;
}

int CQDCMessage::HandleJournalEntryRemove()
{
    if (IsReadOverflow()) {
        return 0;
    }
    const CTavString l_sTag = ReadString(32);
    if (IsReadOverflow()) {
        return 0;
    }
    if (CQDCJournal* l_pJournal = m_pApp->GetJournal()) {
        l_pJournal->RemoveEntry(l_sTag);
    }
    return IsReadUnderflow() ? 0 : 1;
}

int CQDCMessage::HandleJournalEntryValue()
{
    if (IsReadOverflow()) {
        return 0;
    }
    const CTavString l_sTag = ReadString(32);
    const int32_t l_nValue = ReadInt(32);
    if (IsReadOverflow()) {
        return 0;
    }
    if (CQDCJournal* l_pJournal = m_pApp->GetJournal()) {
        // The value travels as 32 bits but the journal takes 16, so the upper half is lost: 65537
        // (0x10001) is stored as 1.
        l_pJournal->SetEntryWord(l_sTag, static_cast<uint16_t>(l_nValue));
    }
    return IsReadUnderflow() ? 0 : 1;
}

// Applies a batch of added, changed and removed entries. Sorting is switched off while the entries
// go in and done once at the end, so each path that leaves after DisableSorting has to enable it
// again. Entries applied before a message breaks off stay in the journal.
int CQDCMessage::HandleJournalUpdate()
{
    using namespace qdcmessage_journal;
    CQDCJournal* l_pJournal = m_pApp->GetJournal();
    if (IsReadOverflow()) {
        if (l_pJournal != nullptr) {
            l_pJournal->SortAll();
        }
        return 0;
    }
    // A clear first bit means that no entries follow. The journal is still sorted on this path
    // unless the count that follows is refused.
    if (ReadBool() == 0) {
        // A player without a journal gets the bit, a full flag and a count of none after it; the
        // plain "nothing changed" batch ends at the bit.
        if (GetUnreadBytes() >= 4) {
            // The count alone takes four bytes, which is why fewer unread bytes are taken as the
            // plain form. A count other than 0 contradicts the clear first bit and is refused.
            const int32_t l_bEmptied = ReadBool();
            const int32_t l_nNone = ReadInt(32);
            if (IsReadOverflow() || l_nNone != 0) {
                SkipToEnd();
                return 0;
            }
            if (l_bEmptied != 0 && l_pJournal != nullptr) {
                l_pJournal->Clear();
            }
        }
        if (l_pJournal != nullptr) {
            l_pJournal->SortAll();
        }
        return IsReadOverflow() || IsReadUnderflow() ? 0 : 1;
    }
    if (l_pJournal != nullptr) {
        l_pJournal->DisableSorting();
    }
    const int32_t l_bFull = ReadBool();
    // The overflow test keeps a message that ended before this flag from emptying the journal.
    if (l_bFull != 0 && l_pJournal != nullptr && !IsReadOverflow()) {
        l_pJournal->Clear();
    }
    // The product is taken in 64 bits because a large count times 6 would wrap in 32. With 600
    // unread bytes 100 entries are let through and 101, needing 606, are not. A negative count
    // skips both this test and the loop.
    const int32_t l_nCount = ReadInt(32);
    // A count the rest of the message cannot hold is refused before any entry is read.
    if (l_nCount > 0 && static_cast<uint64_t>(l_nCount) * kSmallestUpdateEntry > GetUnreadBytes()) {
        SkipToEnd();
        if (l_pJournal != nullptr) {
            l_pJournal->EnableSorting();
            l_pJournal->SortAll();
        }
        return 0;
    }
    // One record serves the whole message: a field an entry does not carry keeps what the entry
    // before it left there.
    CQDJournalEntry l_entry;
    l_entry.m_bUpdated = 0;
    for (int32_t i = 0; i < l_nCount && !IsReadOverflow(); ++i) {
        const uint16_t l_nFlags = ReadWord(16);
        const CTavString l_sTag = ReadString(32);
        if (IsReadOverflow()) {
            break;
        }
        // A removal is just flags and tag. It moves on before the shared record is touched, so the
        // next entry inherits nothing from it.
        if ((l_nFlags & CQDCJournal::kRemove) != 0) {
            if (l_pJournal != nullptr) {
                l_pJournal->RemoveEntry(l_sTag);
            }
            continue;
        }
        // In a full batch every field is present whatever the entry's own flags say; otherwise the
        // entry's full flag, or the bit of a single field, decides. The reads below must keep
        // their order, since the flags tell which fields are there but not where.
        const bool l_bAll = l_bFull != 0 || (l_nFlags & CQDCJournal::kFullEntry) != 0;
        const auto l_has = [l_bAll, l_nFlags](uint16_t a_nBit) { return l_bAll || (l_nFlags & a_nBit) != 0; };
        l_entry.m_sTag = l_sTag;
        if (l_has(CQDCJournal::kName)) {
            l_entry.m_sName = ReadJournalLocText();
        }
        if (l_has(CQDCJournal::kText)) {
            l_entry.m_sText = ReadJournalLocText();
        }
        if (l_has(CQDCJournal::kDay)) {
            l_entry.m_nDay = ReadDword(32);
        }
        if (l_has(CQDCJournal::kTimeOfDay)) {
            l_entry.m_nTimeOfDay = ReadDword(32);
        }
        if (l_has(CQDCJournal::kState)) {
            l_entry.m_nState = ReadInt(32);
        }
        if (l_has(CQDCJournal::kRank)) {
            l_entry.m_nRank = ReadDword(32);
        }
        // The entry word travels with the entry but only its own message changes it.
        if (l_has(kEntryWord)) {
            l_entry.m_nEntryWord = ReadWord(16);
        }
        if (l_has(CQDCJournal::kCompleted)) {
            l_entry.m_bCompleted = ReadBool();
        }
        if ((l_nFlags & kQuiet) == 0) {
            l_entry.m_bUpdated = 1;
        }
        // Without a journal the loop goes on reading, so the message is still checked to its end.
        // After an overflow the half-read entry is dropped and the loop condition stops the loop.
        if (IsReadOverflow() || l_pJournal == nullptr) {
            continue;
        }
        // The journal sees the entry's flags alone and not the batch's full flag, so that flag is
        // folded in here. Otherwise a full batch whose entries have no field bits would merge
        // nothing.
        l_pJournal->AddOrUpdateEntry(l_entry, l_bAll ? static_cast<uint16_t>(l_nFlags | CQDCJournal::kFullEntry) : l_nFlags);
    }
    if (l_pJournal != nullptr) {
        l_pJournal->EnableSorting();
        l_pJournal->SortAll();
    }
    return IsReadOverflow() || IsReadUnderflow() ? 0 : 1;
}

int CQDCMessage::HandleJournalNotice()
{
    if (IsReadOverflow()) {
        return 0;
    }
    // The text is read without a subject, so the table holds a null subject while it is expanded
    // and gets the earlier one back afterwards.
    const CTavString l_sText = ReadJournalText(0);
    const int32_t l_bFirst = ReadBool();
    const int32_t l_bSecond = ReadBool();
    if (IsReadOverflow()) {
        return 0;
    }
    m_pApp->ForwardToJournal(l_bFirst, l_bSecond, l_sText);
    return IsReadUnderflow() ? 0 : 1;
}

// Minor 1 shows or hides a pin the area already has; minors 4 and 6 add a new one. The other
// minors are refused before any read.
int CQDCMessage::HandleMapPin(uint8_t a_nMinor)
{
    using namespace qdcmessage_journal;
    if (m_pApp == nullptr || (a_nMinor != 1 && a_nMinor != 4 && a_nMinor != 6)) {
        return 0;
    }
    if (IsReadOverflow()) {
        return 0;
    }
    CQDCArea* l_pArea = CurrentArea(m_pApp);
    CPanelAreaMap* l_pMap = AreaMap(m_pApp);
    if (a_nMinor == 1) {
        const uint32_t l_oidPin = ReadObjectId();
        const int32_t l_bShown = ReadBool();
        if (IsReadOverflow()) {
            return 0;
        }
        // Pins are found by number, so the object id is compared as a signed value, the same cast
        // that gives a new pin its number below.
        CQDCMapPin* l_pPin = l_pArea != nullptr ? l_pArea->FindMapPin(static_cast<int32_t>(l_oidPin)) : nullptr;
        if (l_pPin != nullptr) {
            l_pPin->m_bShown = l_bShown;
            // The map's pins follow the area's shown notes in place.
            if (l_pMap != nullptr) {
                l_pMap->SyncNotePins();
                l_pMap->RefreshMarker();
            }
        }
        return IsReadUnderflow() ? 0 : 1;
    }
    // The number sits in different places: before the position in minor 6, after the text in minor
    // 4.
    uint32_t l_nPin = 0;
    if (a_nMinor == 6) {
        l_nPin = ReadObjectId();
    }
    Vector l_vPosition;
    l_vPosition.x = ReadFloat(1.0f, 32);
    l_vPosition.y = ReadFloat(1.0f, 32);
    l_vPosition.z = ReadFloat(1.0f, 32);
    CTavString l_sText;
    // Minor 4 has no such flag in its message, so its pin is always shown; minor 6 overwrites the
    // value.
    int32_t l_bShown = 1;
    if (a_nMinor == 4) {
        l_sText = ReadString(32);
        l_nPin = ReadDword(32);
    } else {
        l_sText = ReadLocText();
        l_bShown = ReadBool();
    }
    // Nothing has been created yet, so a message that is too short or too long leaves the area and
    // the map unchanged.
    if (IsReadOverflow() || IsReadUnderflow()) {
        return 0;
    }
    auto l_pPin = std::make_unique<CQDCMapPin>();
    l_pPin->SetPosition(l_vPosition);
    l_pPin->SetText(l_sText);
    l_pPin->m_nNumber = static_cast<int32_t>(l_nPin);
    l_pPin->m_bOwn = a_nMinor == 4 ? 1 : 0;
    l_pPin->m_bShown = l_bShown;
    // The number and the own flag are copied because the move below empties l_pPin. Reading them
    // through it afterwards would dereference null.
    const int32_t l_nNumber = l_pPin->m_nNumber;
    const int32_t l_bOwn = l_pPin->m_bOwn;
    // Without an area the pin is not moved and is freed when the method returns. The result is
    // still 1, because the message itself was sound.
    const int l_bTaken = l_pArea != nullptr ? l_pArea->AddMapPin(std::move(l_pPin)) : 0;
    // A pin shows once the area holds it; one the area dropped (too many) gets no pin either.
    if (l_pMap != nullptr && l_bTaken != 0 && l_bShown != 0) {
        l_pMap->AddNotePin(l_nNumber, l_bOwn);
    }
    return 1;
}
