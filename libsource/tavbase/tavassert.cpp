// Misuse reports of the base library. They go to the root's debug object, whose assertion entry
// does nothing but tell an installed observer; before a root exists the observer is told directly.
#include "tavbase/tavassert.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"

namespace {

std::atomic<TavAssertHook> g_pAssertHook{nullptr};

}  // namespace

void TavSetAssertHook(TavAssertHook a_pHook)
{
    g_pAssertHook.store(a_pHook);
}

TavAssertHook TavGetAssertHook()
{
    return g_pAssertHook.load();
}

void TavAssert(const char* a_pFile, int a_nLine, const char* a_pMessage)
{
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        g_pTavBase->m_pDebug->Assert(a_nLine, a_pFile, a_pMessage);
        return;
    }
    if (TavAssertHook l_pHook = TavGetAssertHook()) {
        l_pHook(a_pFile, a_nLine, a_pMessage);
    }
}

void TavFatal(const char* a_pFile, int a_nLine, const char* a_pCondition)
{
    TavAssert(a_pFile, a_nLine, a_pCondition);
    std::fprintf(stderr, "%s(%d): %s\n", a_pFile ? a_pFile : "?", a_nLine, a_pCondition ? a_pCondition : "?");
    std::fflush(stderr);
    std::abort();
}
