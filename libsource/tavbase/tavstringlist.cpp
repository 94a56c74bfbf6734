// CTavStringList. The slot array comes from calloc (slots past the count stay null) and goes back
// with free; the strings are the list's own heap objects.
#include "tavbase/tavstringlist.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "tavbase/tavassert.h"

namespace {

// A full slot array grows by this many slots, so a list that starts with none goes to 5, then 10,
// then 15.
constexpr int32_t c_nGrowStep = 5;
constexpr const char* c_sCaption = "Error: TavStringList";

void DefaultMessageBox(const char* a_pText, const char* a_pCaption)
{
    fprintf(stderr, "%s: %s\n", a_pCaption, a_pText);
}

// Shared by the whole process and never null: the setter below puts the default back when it is
// given null, so TavMessageBox calls it unchecked.
TavMessageBoxHook s_pMessageBox = DefaultMessageBox;

// Byte-wise, bytes as unsigned, case-sensitive: the order of CTavString::operator>.
int CompareBytes(const CTavString& a_sLeft, const CTavString& a_sRight)
{
    return strcmp(a_sLeft.CStr(), a_sRight.CStr());
}

}  // namespace

void TavSetMessageBoxHook(TavMessageBoxHook a_pHook) { s_pMessageBox = a_pHook != nullptr ? a_pHook : DefaultMessageBox; }

void TavMessageBox(const char* a_pText, const char* a_pCaption) { s_pMessageBox(a_pText, a_pCaption); }

CTavStringList::CTavStringList()
    : m_pItems(nullptr), m_nCount(0), m_nDuplicateMode(0), m_nOrderMode(0), m_nSize(0)
{
}

// The modes are stored before the size is checked, so a list built with a size of 0 or less still
// orders and filters as asked. m_nSize is set only once calloc has succeeded, so it matches the
// slots that exist.
CTavStringList::CTavStringList(int32_t a_nOrderMode, int32_t a_nDuplicateMode, int32_t a_nSize)
    : m_pItems(nullptr), m_nCount(0), m_nDuplicateMode(a_nDuplicateMode), m_nOrderMode(a_nOrderMode), m_nSize(0)
{
    if (!TAV_CHECK_TEXT(a_nSize > 0, "a_nSize > 0")) {
        return;  // no slots: the first insertion allocates them
    }
    m_pItems = static_cast<CTavString**>(calloc(static_cast<size_t>(a_nSize), sizeof(CTavString*)));
    if (m_pItems != nullptr) {
        m_nSize = a_nSize;
    }
}

CTavStringList::~CTavStringList()
{
    for (int32_t i = 0; i < m_nCount; ++i) {
        delete m_pItems[i];
    }
    free(m_pItems);
}

// On true the list owns the string and will delete it, so it must come from new and not already be
// in a list. On false (null, a dropped duplicate or a failed insertion) it still belongs to the
// caller.
bool CTavStringList::Add(CTavString* a_pString)
{
    if (a_pString == nullptr) {
        return false;
    }

    // Without sorting, strings are appended, and only the two dropping modes pay for a scan of the
    // whole list.
    if (m_nOrderMode != ORDER_SORTED) {
        if (m_nDuplicateMode == DUPLICATES_DROP || m_nDuplicateMode == DUPLICATES_DROP_AND_SAY) {
            for (int32_t i = 0; i < m_nCount; ++i) {
                if (CompareBytes(*a_pString, *m_pItems[i]) == 0) {
                    if (m_nDuplicateMode == DUPLICATES_DROP_AND_SAY) {
                        TavMessageBox("Duplicate string found.", c_sCaption);
                    }
                    return false;
                }
            }
        }
        return InsertAt(a_pString, m_nCount);
    }

    if (m_nCount == 0) {
        return InsertAt(a_pString, 0);
    }
    // Both ends are tested before the bisection, which needs a string strictly between them. This
    // also covers a list of one string.
    int l_nCompare = CompareBytes(*a_pString, *m_pItems[0]);
    if (l_nCompare < 0) {
        return InsertAt(a_pString, 0);
    }
    if (l_nCompare == 0) {
        return HandleDuplicate(a_pString, 0, "Duplicate string detected.");
    }
    const int32_t l_nLast = m_nCount - 1;
    l_nCompare = CompareBytes(*a_pString, *m_pItems[l_nLast]);
    if (l_nCompare > 0) {
        return InsertAt(a_pString, m_nCount);
    }
    if (l_nCompare == 0) {
        return HandleDuplicate(a_pString, m_nCount, "Duplicate string detected.");
    }

    // Here first < new < last. Bisect from the middle, keeping the new string strictly between
    // the strings at l_nLow and l_nHigh, until they are neighbours.
    int32_t l_nLow = 0;
    int32_t l_nHigh = l_nLast;
    // With a c e g i and a new d, the probe at 2 (e) moves l_nHigh to 2, the probe at 1 (c) moves
    // l_nLow to 1, and d goes in at 2.
    int32_t l_nProbe = m_nCount / 2;
    for (;;) {
        l_nCompare = CompareBytes(*a_pString, *m_pItems[l_nProbe]);
        if (l_nCompare == 0) {
            return HandleDuplicate(a_pString, l_nProbe, "Duplicate string detected.");
        }
        if (l_nCompare > 0) {
            l_nLow = l_nProbe;
        } else {
            l_nHigh = l_nProbe;
        }
        if (l_nHigh - l_nLow <= 1) {
            // Either result equals l_nHigh, the slot just after the last smaller string.
            return InsertAt(a_pString, l_nCompare > 0 ? l_nProbe + 1 : l_nProbe);
        }
        l_nProbe = l_nLow + (l_nHigh - l_nLow) / 2;
    }
}

// Any mode other than the two dropping ones keeps the duplicate. The position must be next to the
// equal string, or the sorted order that Add's bisection relies on is lost.
bool CTavStringList::HandleDuplicate(CTavString* a_pString, int32_t a_nPosition, const char* a_pMessage)
{
    if (m_nDuplicateMode == DUPLICATES_DROP) {
        return false;
    }
    if (m_nDuplicateMode == DUPLICATES_DROP_AND_SAY) {
        TavMessageBox(a_pMessage, c_sCaption);
        return false;
    }
    return InsertAt(a_pString, a_nPosition);  // kept next to its equal
}

// The list keeps ownership: the caller must not delete the string, and the pointer dangles after
// Clear or the list's destruction.
CTavString* CTavStringList::GetString(int32_t a_nPosition) const
{
    if (!TAV_CHECK_TEXT(a_nPosition >= 0 && a_nPosition < m_nCount, "a_nPosition < m_nCount")) {
        return nullptr;
    }
    return m_pItems[a_nPosition];
}

// Copies of this list's strings go in first, then the other's, each through Add, so the new modes
// apply across both sources. The sources stay unchanged, and the caller must delete the returned
// list.
CTavStringList* CTavStringList::Merge(const CTavStringList* a_pOther, int32_t a_nOrderMode, int32_t a_nDuplicateMode) const
{
    // A list that never had slots hands its (zero) capacity on as "allocate on first insertion".
    CTavStringList* l_pMerged = m_nSize > 0 ? new CTavStringList(a_nOrderMode, a_nDuplicateMode, m_nSize)
                                            : new CTavStringList();
    l_pMerged->m_nOrderMode = a_nOrderMode;
    l_pMerged->m_nDuplicateMode = a_nDuplicateMode;

    for (const CTavStringList* l_pSource : {this, a_pOther}) {
        if (l_pSource == nullptr) {
            continue;
        }
        for (int32_t i = 0; i < l_pSource->m_nCount; ++i) {
            CTavString* l_pCopy = new CTavString(*l_pSource->m_pItems[i]);
            if (!l_pMerged->Add(l_pCopy)) {
                // Add did not take the copy, so it would leak here.
                delete l_pCopy;
            }
        }
    }
    return l_pMerged;
}

// Places the string without looking at order or duplicates, which are up to the callers. A
// position equal to the count appends.
bool CTavStringList::InsertAt(CTavString* a_pString, int32_t a_nPosition)
{
    if (!TAV_CHECK_TEXT(a_nPosition >= 0 && a_nPosition <= m_nCount, "a_nPosition <= m_nCount")) {
        return false;
    }
    if (m_nCount >= m_nSize) {
        const int32_t l_nNewSize = m_nSize + c_nGrowStep;
        CTavString** l_pNewItems = static_cast<CTavString**>(calloc(static_cast<size_t>(l_nNewSize), sizeof(CTavString*)));
        if (l_pNewItems == nullptr) {
            // The old array is still in place, so a failed growth leaves the list as it was.
            return false;
        }
        if (m_nCount > 0) {
            memcpy(l_pNewItems, m_pItems, static_cast<size_t>(m_nCount) * sizeof(CTavString*));
        }
        free(m_pItems);
        m_pItems = l_pNewItems;
        m_nSize = l_nNewSize;
    }
    if (!TAV_CHECK_TEXT(m_nCount < m_nSize, "m_nCount < l_nSize")) {
        return false;
    }
    // Runs from the end down, so each pointer is moved before its slot is overwritten.
    for (int32_t i = m_nCount; i > a_nPosition; --i) {
        m_pItems[i] = m_pItems[i - 1];
    }
    m_pItems[a_nPosition] = a_pString;
    ++m_nCount;
    return true;
}

// Deletes the strings but keeps the slots for reuse. Walking the whole capacity works because
// unused slots are null, and deleting null does nothing.
void CTavStringList::Clear()
{
    for (int32_t i = 0; i < m_nSize; ++i) {
        delete m_pItems[i];
        m_pItems[i] = nullptr;
    }
    m_nCount = 0;
}
