/*
 * Gives the launcher its memory and its text class, and ends the program with a message when an
 * assertion fails. Allocation failures go to ReportAssertion, which does not return, so callers
 * use a block without checking it for null. CLauncherString owns exactly one terminated block at
 * any time, taken from and returned to the same pair of functions.
 */
#include "qdvlauncher/allocguard.h"

#include <QApplication>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/prompter.h"

namespace qdv::launcher {

namespace allocguard_cpp {

constexpr unsigned char kFreshByte = 0xCD;
constexpr size_t kScratchStep = 1024;

// The extra byte holds the terminator, and it means that an empty text still asks for one byte,
// never zero.
char* CopyText(const char* a_pText, size_t a_nLength)
{
    char* l_pCopy = static_cast<char*>(TavLauncherAllocate(a_nLength + 1));
    std::memcpy(l_pCopy, a_pText, a_nLength);
    l_pCopy[a_nLength] = '\0';
    return l_pCopy;
}

}  // namespace allocguard_cpp

void* TavLauncherAllocate(size_t a_nSize)
{
    if (a_nSize == 0) {
        ReportAssertion(__FILE__, __LINE__, "Attempting to allocate zero bytes of data!!!");
    }
    void* l_pBlock = std::malloc(a_nSize);
    if (l_pBlock == nullptr) {
        ReportAssertion(__FILE__, __LINE__, "Memory Allocation Failed!!!");
    }
    // The fixed non-zero fill makes a read of unset memory repeatable instead of zero by chance.
    std::memset(l_pBlock, allocguard_cpp::kFreshByte, a_nSize);
    return l_pBlock;
}

void TavLauncherRelease(void* a_pBlock)
{
    std::free(a_pBlock);
}

void ReportAssertion(const char* a_pSourceFile, int a_nLine, const char* a_pMessage)
{
    CLauncherString l_sText;
    if (a_pMessage != nullptr) {
        l_sText.Format("An Assertion failed in %s\n\nLine number %d \n\nProgrammer says: %s", a_pSourceFile, a_nLine,
                       a_pMessage);
    } else {
        l_sText.Format("An Assertion failed in %s\n\nLine number %d", a_pSourceFile, a_nLine);
    }
    // The text is written and flushed first, so it is out before the box waits for an answer and
    // before abort, which need not flush streams.
    std::fprintf(stderr, "Tav Assert: %s\n", l_sText.CStr());
    std::fflush(stderr);
    // A box needs a display: the widgets' application. Without one the text on standard error is all.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
        qdv::forms::CPrompter::Current().Show(nullptr, QString::fromLocal8Bit(l_sText.CStr()),
                                              QStringLiteral("Tav Assert"), qdv::forms::Icon::kError,
                                              qdv::forms::Buttons::kOk, qdv::forms::Answer::kOk);
    }
    std::abort();
}

CLauncherString::CLauncherString() : m_pText(allocguard_cpp::CopyText("", 0)) {}

CLauncherString::CLauncherString(const char* a_pText)
    : m_pText(allocguard_cpp::CopyText(a_pText != nullptr ? a_pText : "", a_pText != nullptr ? std::strlen(a_pText) : 0))
{
}

CLauncherString::~CLauncherString()
{
    TavLauncherRelease(m_pText);
}

void CLauncherString::Format(const char* a_pFormat, ...)
{
    size_t l_nScratch = allocguard_cpp::kScratchStep;
    for (;;) {
        char* l_pScratch = static_cast<char*>(TavLauncherAllocate(l_nScratch));
        va_list l_args;
        // The list is started anew in each round, because vsnprintf uses it up.
        va_start(l_args, a_pFormat);
        const int l_nLength = std::vsnprintf(l_pScratch, l_nScratch, a_pFormat, l_args);
        va_end(l_args);
        // A formatting error leaves the old text in place.
        if (l_nLength < 0) {
            TavLauncherRelease(l_pScratch);
            return;
        }
        // The length excludes the terminator, so 1024 characters do not fit in 1024 bytes and take
        // a second round with 2048.
        if (static_cast<size_t>(l_nLength) < l_nScratch) {
            // The old text is released only after formatting, so an argument may point into this
            // very string.
            TavLauncherRelease(m_pText);
            m_pText = allocguard_cpp::CopyText(l_pScratch, static_cast<size_t>(l_nLength));
            TavLauncherRelease(l_pScratch);
            return;
        }
        // Too small: another kilobyte and try again.
        TavLauncherRelease(l_pScratch);
        l_nScratch += allocguard_cpp::kScratchStep;
    }
}

}  // namespace qdv::launcher
