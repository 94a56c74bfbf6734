// The launcher's allocation guard and assertion box. The launcher's own objects (the system
// helper, the debug log, the talk-table and picture readers) and its text buffers are allocated
// through TavLauncherAllocate, which refuses a zero-byte request, reports exhausted memory and hands
// out memory filled with 0xCD, so that a read of memory nobody wrote shows as 0xCDCDCDCD. The guard
// is never the global allocation: Qt and the C++ library ask for zero bytes legally.
//
// A failed check ends the launcher at once through ReportAssertion: the "Tav Assert" box (when the
// program has a display), the same text on standard error, then std::abort without any clean-up,
// so the debug log is not written.
#pragma once

#include <cstddef>
#include <string>

namespace qdv::launcher {

// At least a_nSize bytes, each 0xCD; a_nSize 0 or no memory ends the process (above).
void* TavLauncherAllocate(size_t a_nSize);
void TavLauncherRelease(void* a_pBlock);

// "An Assertion failed in <file>\n\nLine number <line> \n\nProgrammer says: <message>", or without
// the last part when there is no message; shown with the caption "Tav Assert". Never returns.
[[noreturn]] void ReportAssertion(const char* a_pSourceFile, int a_nLine, const char* a_pMessage);

// The base of the launcher's own classes: their objects live in guarded memory.
class CLauncherObject {
public:
    static void* operator new(size_t a_nSize) { return TavLauncherAllocate(a_nSize); }
    static void operator delete(void* a_pBlock) { TavLauncherRelease(a_pBlock); }
};

// The launcher's text: only the pointer to its characters, in guarded memory; an empty text holds
// a one-byte buffer with a zero byte.
class CLauncherString : public CLauncherObject {
public:
    CLauncherString();
    explicit CLauncherString(const char* a_pText);
    ~CLauncherString();
    CLauncherString(const CLauncherString&) = delete;
    CLauncherString& operator=(const CLauncherString&) = delete;

    // Replaces the text with the formatted text, however long. The format is always the program's
    // own, never a talk-table text.
    void Format(const char* a_pFormat, ...) __attribute__((format(printf, 2, 3)));
    const char* CStr() const { return m_pText; }

private:
    char* m_pText;
};

}  // namespace qdv::launcher
