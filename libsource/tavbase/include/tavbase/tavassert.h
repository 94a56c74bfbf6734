// Misuse of the base library's containers is reported, not fatal: the text names the class and
// the operation (or the violated condition) and goes to the debug object's assertion entry.
#pragma once

// Hands a misuse report to the root's debug object (CTavDebug::Assert) when a root exists.
void TavAssert(const char* a_pFile, int a_nLine, const char* a_pMessage);

// Reports a_pCondition when a_bHolds is false; answers a_bHolds so callers can bail out.
inline bool TavCheck(bool a_bHolds, const char* a_pFile, int a_nLine, const char* a_pCondition)
{
    if (!a_bHolds) {
        TavAssert(a_pFile, a_nLine, a_pCondition);
    }
    return a_bHolds;
}

// Checks a condition and reports the given text when it does not hold.
#define TAV_CHECK_TEXT(cond, text) TavCheck(static_cast<bool>(cond), __FILE__, __LINE__, text)

// For preconditions whose violation leaves no safe answer (an index operator must return a
// reference): report, then stop the process.
[[noreturn]] void TavFatal(const char* a_pFile, int a_nLine, const char* a_pCondition);

// Observer for the assertion entry, so tests and debugging builds can see reports; null removes it.
using TavAssertHook = void (*)(const char* a_pFile, int a_nLine, const char* a_pMessage);
void TavSetAssertHook(TavAssertHook a_pHook);
TavAssertHook TavGetAssertHook();
