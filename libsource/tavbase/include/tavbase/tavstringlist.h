// CTavStringList: list of heap strings that it owns, kept sorted ascending (byte-wise, unsigned,
// case-sensitive) or in arrival order, with three ways of treating exact duplicates.
#pragma once

#include <cstdint>

#include "tavbase/tavstring.h"

class CTavStringList {
public:
    enum { DUPLICATES_KEEP = 0, DUPLICATES_DROP = 1, DUPLICATES_DROP_AND_SAY = 2 };
    enum { ORDER_SORTED = 0, ORDER_ARRIVAL = 1 };

    CTavStringList();
    CTavStringList(int32_t a_nOrderMode, int32_t a_nDuplicateMode, int32_t a_nSize);
    ~CTavStringList();
    CTavStringList(const CTavStringList&) = delete;
    CTavStringList& operator=(const CTavStringList&) = delete;

    // Adds a heap string. Ownership passes to the list only when it is added (answer true); a
    // refused duplicate stays the caller's.
    bool Add(CTavString* a_pString);
    int32_t GetCount() const { return m_nCount; }
    // Number of slots allocated; exposed for tests of the growth step.
    int32_t GetCapacity() const { return m_nSize; }
    CTavString* GetString(int32_t a_nPosition) const;
    CTavString* operator[](int32_t a_nPosition) const { return GetString(a_nPosition); }
    // A new list (the caller owns it) with the given modes holding copies of this list's strings
    // and then of the other list's (which may be null), each added by the rules of Add.
    CTavStringList* Merge(const CTavStringList* a_pOther, int32_t a_nOrderMode, int32_t a_nDuplicateMode) const;
    // Puts a heap string at a position (0 to count), growing the slots by 5 when they are full.
    // The list owns the string when this answers true; a refused one stays the caller's.
    bool InsertAt(CTavString* a_pString, int32_t a_nPosition);
    // Deletes every string; the slots and the capacity stay.
    void Clear();

private:
    bool HandleDuplicate(CTavString* a_pString, int32_t a_nPosition, const char* a_pMessage);

    CTavString** m_pItems;
    int32_t m_nCount;
    int32_t m_nDuplicateMode;
    int32_t m_nOrderMode;
    int32_t m_nSize;
};

// Where a duplicate refused in mode 2 is shown (a message with OK and Cancel, no owner window; the
// answer is not used). The default writes "Caption: text" to standard error; a program with a
// window installs its own message box. Null puts the default back.
using TavMessageBoxHook = void (*)(const char* a_pText, const char* a_pCaption);
void TavSetMessageBoxHook(TavMessageBoxHook a_pHook);
void TavMessageBox(const char* a_pText, const char* a_pCaption);
