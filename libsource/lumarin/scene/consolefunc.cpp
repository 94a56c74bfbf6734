/*
 * Runs text command lines against a table of named functions and variables, and keeps the
 * console's history, traces and posted strings. Each ConsoleFunc enters itself in a table sorted
 * by name and owns a holder that hides what the name stands for. RunConsoleCommand copies the
 * line, replaces bracketed sub-commands by running itself on them, splits off the name, finds the
 * holder and calls it with the rest. The holders leave their answer in one shared buffer, so a
 * returned result lasts only until the next command.
 */
#include "lumarin/consolefunc.h"
#include "lumarin/debugfont.h"

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "math3d/quaternion.h"
#include "platform/numtext.h"
#include "tavbase/tavreslog.h"

namespace consolefunc_detail {

// The table is plain data with constant initialisers, so static ConsoleFunc objects of other files
// can register during start-up whatever order the files' initialisers run in.
ConsoleFunc* s_apTable[ConsoleFunc::kMaxEntries];
// Entries 0 to s_nTableCount - 1 are sorted by strcmp, with equal names in order of registration.
// SearchTable depends on this.
int s_nTableCount = 0;
// Place of the last lookup, or -1. After a failed lookup it is merely where the name would stand,
// so FindConsoleFunc compares the name again before using it.
int s_nCachedIndex = -1;

// The answer of the last command. Nested commands write here too, so SubstituteBrackets copies
// each answer into the line before it runs the next one.
char s_aResult[kConsoleResultSize];

// Set by ConsoleFunc::operator new for the constructor that runs right after it.
void* s_pLastNew = nullptr;

// Each level of brackets puts another line buffer on the stack, so the limit on this depth also
// bounds the stack used.
int s_nBracketDepth = 0;
// Counts answers given for input past a limit, so that an outer line stops when a nested one hit
// a limit instead of going on with the error text as its argument.
int s_nLimitErrors = 0;

int s_bHistoryOn = 0;
// Runs from 0 to the number of history lines; that last value stands for the place after the
// newest line.
int s_nHistoryPosition = 0;

// Not const, because TraceCommand has to return a plain char pointer.
char s_aAlreadyTraced[] = "already being traced";
char s_aDeletedTraces[64];
char s_aVectorResult[512];

// The lists own what their elements point to; this frees it at exit.
struct ConsoleLists {
    List<char*> m_history;
    List<TraceString> m_traces;
    List<PostedString*> m_postedStrings;

    ConsoleLists() = default;
    ConsoleLists(const ConsoleLists&) = delete;
    ConsoleLists& operator=(const ConsoleLists&) = delete;
    ~ConsoleLists()
    {
        // History lines come from new[] and posted strings from new, so they need different
        // deletes. Traces are held by value and need none.
        for (int32_t i = 0; i < m_history.Num(); ++i) {
            delete[] m_history[i];
        }
        for (int32_t i = m_postedStrings.Num() - 1; i >= 0; --i) {
            delete m_postedStrings[i];
        }
    }
};

ConsoleLists& Lists()
{
    // Built on first use, so it is ready even when an initialiser of another file gets here during
    // start-up.
    static ConsoleLists s_lists;
    return s_lists;
}

void SetResult(const char* a_pFormat, ...) __attribute__((format(printf, 1, 2)));

void SetResult(const char* a_pFormat, ...)
{
    // Numbers must be printed with a point as decimal sign, because a bracketed result may be read
    // back by from_chars, which accepts nothing else.
    const qdv::num::CLocaleScope l_cLocale;
    va_list l_args;
    va_start(l_args, a_pFormat);
    // Text that does not fit is cut. No argument may point into s_aResult, which is being
    // overwritten here.
    std::vsnprintf(s_aResult, sizeof(s_aResult), a_pFormat, l_args);
    va_end(l_args);
}

// The answer to input past one of the fixed limits; also worth a line in the log.
void SetLimitError(const char* a_pError, const char* a_pInput)
{
    ++s_nLimitErrors;
    std::snprintf(s_aResult, sizeof(s_aResult), "ERROR: %s", a_pError);
    TavResLog("Console: %s: %.60s...", a_pError, a_pInput != nullptr ? a_pInput : "");
}

bool IsBlankOrTab(char a_c) { return a_c == ' ' || a_c == '\t'; }

// A float as sscanf's "%f" reads one, but in the "C" locale and straight to float: leading white
// space, an optional sign, then the number. False (and the text position unchanged) when there is
// none.
bool ParseConsoleFloat(const char*& r_pText, float& r_fValue)
{
    const char* l_p = r_pText;
    while (*l_p == ' ' || *l_p == '\t' || *l_p == '\n' || *l_p == '\r' || *l_p == '\f' || *l_p == '\v') {
        ++l_p;
    }
    // from_chars does not accept a plus sign, so it is skipped here. It stays when another sign
    // follows, so that "+-5" is refused and not read as -5.
    if (*l_p == '+' && l_p[1] != '-' && l_p[1] != '+') {
        ++l_p;
    }
    const char* l_pEnd = l_p + std::strlen(l_p);
    float l_fValue = 0.0f;
    const std::from_chars_result l_result = std::from_chars(l_p, l_pEnd, l_fValue);
    if (l_result.ptr == l_p) {
        return false;
    }
    // Out of range: from_chars leaves the value alone where sscanf gives infinity or zero.
    if (l_result.ec == std::errc::result_out_of_range) {
        l_fValue = static_cast<float>(qdv::num::ParseDouble(l_p));
    }
    r_fValue = l_fValue;
    r_pText = l_result.ptr;
    return true;
}

int ReadConsoleFloats(const char* a_pText, float* r_pValues, int a_nMax)
{
    int l_nCount = 0;
    // Each number read moves the text on, and the first thing that is not a number ends the loop:
    // "1 2,3" gives 2 values, because the comma stops it. Values past the count are not written.
    while (l_nCount < a_nMax && ParseConsoleFloat(a_pText, r_pValues[l_nCount])) {
        ++l_nCount;
    }
    return l_nCount;
}

// First index whose name is greater than the name (a_bAfterEqual) or not smaller than it; strcmp
// compares as unsigned bytes.
int SearchTable(const char* a_pName, bool a_bAfterEqual)
{
    // Binary search. For the names a, b, b, c, looking for b gives 1, or 3 with a_bAfterEqual. The
    // result can equal s_nTableCount, so callers must check it before reading the entry.
    int l_nLow = 0;
    int l_nHigh = s_nTableCount;
    while (l_nLow < l_nHigh) {
        const int l_nMiddle = l_nLow + (l_nHigh - l_nLow) / 2;
        const int l_nOrder = std::strcmp(s_apTable[l_nMiddle]->GetName(), a_pName);
        if (l_nOrder < 0 || (a_bAfterEqual && l_nOrder == 0)) {
            l_nLow = l_nMiddle + 1;
        } else {
            l_nHigh = l_nMiddle;
        }
    }
    return l_nLow;
}

void RecordHistory(const char* a_pLine)
{
    List<char*>& l_history = Lists().m_history;
    // A line equal to the newest one is not stored again, but the position still moves to the end.
    if (l_history.Num() == 0 || std::strcmp(l_history[l_history.Num() - 1], a_pLine) != 0) {
        const size_t l_nLength = std::strlen(a_pLine);
        char* l_pCopy = new char[l_nLength + 1];
        std::memcpy(l_pCopy, a_pLine, l_nLength + 1);
        if (l_history.Add(l_pCopy) < 0) {
            delete[] l_pCopy;
        }
    }
    s_nHistoryPosition = l_history.Num();
}

// Replaces each bracketed sub-command of the working line by its result, as literal text: the
// scan goes on after the inserted result, so text that a variable holds never runs as a command.
// False when the line cannot be run; the result text then says why.
bool SubstituteBrackets(char* r_pLine)
{
    // In "f [g 1] z", with g answering 42, the bracket opens at 2 and closes at 6. The line
    // becomes "f 42 z" and the scan goes on at 4, behind the inserted text.
    size_t l_nAt = 0;
    while (r_pLine[l_nAt] != '\0') {
        if (r_pLine[l_nAt] == '"') {
            const char* l_pClose = std::strchr(r_pLine + l_nAt + 1, '"');
            if (l_pClose == nullptr) {
                return true;  // an unclosed quote protects the rest of the line
            }
            // Quoted text is stepped over with its quotes, so brackets inside it stay literal.
            l_nAt = static_cast<size_t>(l_pClose - r_pLine) + 1;
            continue;
        }
        if (r_pLine[l_nAt] != '[') {
            ++l_nAt;
            continue;
        }
        size_t l_nClose = l_nAt + 1;
        // Finds the bracket that matches the opening one. Inner pairs are only counted here; the
        // nested RunConsoleCommand replaces them in its own copy of the text.
        for (int l_nDepth = 1; r_pLine[l_nClose] != '\0'; ++l_nClose) {
            if (r_pLine[l_nClose] == '[') {
                ++l_nDepth;
            } else if (r_pLine[l_nClose] == ']' && --l_nDepth == 0) {
                break;
            }
        }
        if (r_pLine[l_nClose] == '\0') {
            SetResult("missing ']'");
            return false;
        }
        if (s_nBracketDepth >= kConsoleMaxNesting) {
            SetLimitError("brackets nested too deeply", r_pLine);
            return false;
        }
        // Ends the sub-command in place, so it can be passed on as a string without copying.
        r_pLine[l_nClose] = '\0';
        const int l_nErrorsBefore = s_nLimitErrors;
        ++s_nBracketDepth;
        RunConsoleCommand(r_pLine + l_nAt + 1);
        --s_nBracketDepth;
        // The result already holds the limit error and becomes the answer of the whole line. Other
        // failures, such as an unknown name, do not stop it: their message is inserted like any
        // result.
        if (s_nLimitErrors != l_nErrorsBefore) {
            return false;
        }
        const size_t l_nResult = std::strlen(s_aResult);
        const size_t l_nTail = std::strlen(r_pLine + l_nClose + 1);
        // Equality is refused too, since the terminator needs the last byte.
        if (l_nAt + l_nResult + l_nTail >= static_cast<size_t>(kConsoleLineSize)) {
            // Puts the bracket back so that the log shows the line beyond this point.
            r_pLine[l_nClose] = ']';
            SetLimitError("line too long", r_pLine);
            return false;
        }
        // The tail with its terminator has to move first: a result longer than the bracketed text
        // would otherwise overwrite it.
        std::memmove(r_pLine + l_nAt + l_nResult, r_pLine + l_nClose + 1, l_nTail + 1);
        std::memcpy(r_pLine + l_nAt, s_aResult, l_nResult);
        l_nAt += l_nResult;
    }
    return true;
}

char* TraceCommand(char* a_pArguments)
{
    TraceString l_trace{};
    // Cutting the text to the stored size before comparing means that two long texts which differ
    // only past the cut count as the same trace.
    std::snprintf(l_trace.m_aText, sizeof(l_trace.m_aText), "%s", a_pArguments != nullptr ? a_pArguments : "");
    List<TraceString>& l_traces = Lists().m_traces;
    for (int32_t i = 0; i < l_traces.Num(); ++i) {
        if (std::strcmp(l_traces[i].m_aText, l_trace.m_aText) == 0) {
            return s_aAlreadyTraced;
        }
    }
    const int32_t l_nIndex = l_traces.Add(l_trace);
    // The pointer leads into the list's own storage; the holder copies the text at once, before
    // the list can change.
    return l_nIndex < 0 ? nullptr : l_traces[l_nIndex].m_aText;
}

// A static object, not made by new, so RemoveConsoleFuncs keeps it even if the prefix matches.
ConsoleFunc s_traceCommand("trace", &TraceCommand);

// Pairs number j with number j + n/2 of up to six numbers, or scales all but the last by it.
enum class VectorOperation { Add, Subtract, Scale };

// For "1 2 3 4 5 6", adding gives 5 7 9 and subtracting -3 -3 -3; "1 2 3 2" scaled gives 2 4 6.
// With an odd count, adding and subtracting ignore the last number. The answer stands in a shared
// buffer that the next vector function overwrites.
char* VectorOperationText(const char* a_pArguments, VectorOperation a_eOperation)
{
    float l_afValues[6];
    const int l_nCount = ReadConsoleFloats(a_pArguments != nullptr ? a_pArguments : "", l_afValues, 6);
    const qdv::num::CLocaleScope l_cLocale;
    size_t l_nUsed = 0;
    // Without any numbers the loop does not run, since l_nOut is 0 or -1, and the answer is this
    // empty text.
    s_aVectorResult[0] = '\0';
    const int l_nOut = a_eOperation == VectorOperation::Scale ? l_nCount - 1 : l_nCount / 2;
    for (int j = 0; j < l_nOut; ++j) {
        float l_fValue = 0.0f;
        switch (a_eOperation) {
        case VectorOperation::Add:
            l_fValue = l_afValues[j] + l_afValues[j + l_nCount / 2];
            break;
        case VectorOperation::Subtract:
            l_fValue = l_afValues[j] - l_afValues[j + l_nCount / 2];
            break;
        case VectorOperation::Scale:
            l_fValue = l_afValues[j] * l_afValues[l_nCount - 1];
            break;
        }
        // The blanks on both sides keep numbers apart when two bracketed results stand next to
        // each other.
        const int l_nWritten = std::snprintf(s_aVectorResult + l_nUsed, sizeof(s_aVectorResult) - l_nUsed, " %f ",
                                             static_cast<double>(l_fValue));
        if (l_nWritten < 0 || static_cast<size_t>(l_nWritten) >= sizeof(s_aVectorResult) - l_nUsed) {
            break;
        }
        l_nUsed += static_cast<size_t>(l_nWritten);
    }
    return s_aVectorResult;
}

}  // namespace consolefunc_detail

namespace cfd = consolefunc_detail;

// ---- holders ----

void funcholder<void (*)(char*)>::Call(char* a_pArguments)
{
    if (m_pFunction != nullptr) {
        m_pFunction(a_pArguments);
    }
    // Cleared after the call, because the function may have run other commands that left their
    // answers here.
    cfd::s_aResult[0] = '\0';
}

void funcholder<void (*)(char*)>::Print() { cfd::s_aResult[0] = '\0'; }

void funcholder<void (*)()>::Call(char* /*a_pArguments*/)
{
    if (m_pFunction != nullptr) {
        m_pFunction();
    }
    cfd::s_aResult[0] = '\0';
}

void funcholder<void (*)()>::Print() { cfd::s_aResult[0] = '\0'; }

void funcholder<char* (*)(char*)>::Call(char* a_pArguments)
{
    const char* l_pText = m_pFunction != nullptr ? m_pFunction(a_pArguments) : nullptr;
    if (l_pText == nullptr) {
        cfd::s_aResult[0] = '\0';
        return;
    }
    // The function may answer the result text itself (or a part of it), hence memmove.
    const size_t l_nLength = strnlen(l_pText, kConsoleResultSize);
    // strnlen reaches the limit only if the terminator does not fit. Such an answer is replaced by
    // an error instead of being cut.
    if (l_nLength >= static_cast<size_t>(kConsoleResultSize)) {
        cfd::SetLimitError("result too long", l_pText);
        return;
    }
    std::memmove(cfd::s_aResult, l_pText, l_nLength + 1);
}

void funcholder<char* (*)(char*)>::Print() { cfd::s_aResult[0] = '\0'; }

void funcholder<int*>::Call(char* a_pArguments)
{
    cfd::s_aResult[0] = '\0';
    const char* l_pEnd = nullptr;
    const int32_t l_nValue = qdv::num::ParseLong32(a_pArguments, &l_pEnd);
    // An end still at the start means that no number was read. A name on its own therefore shows
    // the variable without changing it.
    if (l_pEnd != a_pArguments) {
        *m_pValue = l_nValue;
    }
    Print();
}

void funcholder<int*>::Print() { cfd::SetResult("%d", *m_pValue); }

void funcholder<float*>::Call(char* a_pArguments)
{
    cfd::s_aResult[0] = '\0';
    const char* l_p = a_pArguments != nullptr ? a_pArguments : "";
    // Writes the variable only when there is a number; otherwise the call just prints the present
    // value.
    cfd::ParseConsoleFloat(l_p, *m_pValue);
    Print();
}

void funcholder<float*>::Print() { cfd::SetResult("%f", static_cast<double>(*m_pValue)); }

void funcholder<Vector*>::Call(char* a_pArguments)
{
    cfd::s_aResult[0] = '\0';
    float* l_apComponents[3] = {&m_pValue->x, &m_pValue->y, &m_pValue->z};
    const char* l_p = a_pArguments != nullptr ? a_pArguments : "";
    for (float* l_pComponent : l_apComponents) {
        // Components are set one by one until the numbers run out: "1 2" changes x and y and keeps
        // z.
        if (!cfd::ParseConsoleFloat(l_p, *l_pComponent)) {
            break;
        }
    }
    Print();
}

void funcholder<Vector*>::Print()
{
    cfd::SetResult("%f %f %f", static_cast<double>(m_pValue->x), static_cast<double>(m_pValue->y),
                   static_cast<double>(m_pValue->z));
}

// ---- registration ----

ConsoleFunc::ConsoleFunc(const char* a_pName, void (*a_pCommand)(char*))
{
    // The entry owns the holder. Creating it does not disturb s_pLastNew, which only ConsoleFunc's
    // own operator new sets.
    Register(a_pName, new funcholder<void (*)(char*)>(a_pCommand));
}

ConsoleFunc::ConsoleFunc(const char* a_pName, void (*a_pCommand)())
{
    Register(a_pName, new funcholder<void (*)()>(a_pCommand));
}

ConsoleFunc::ConsoleFunc(const char* a_pName, char* (*a_pTextFunction)(char*))
{
    Register(a_pName, new funcholder<char* (*)(char*)>(a_pTextFunction));
}

// The holder keeps only the pointer, so the variable must live as long as the entry.
ConsoleFunc::ConsoleFunc(const char* a_pName, int* a_pValue) { Register(a_pName, new funcholder<int*>(a_pValue)); }

ConsoleFunc::ConsoleFunc(const char* a_pName, float* a_pValue) { Register(a_pName, new funcholder<float*>(a_pValue)); }

ConsoleFunc::ConsoleFunc(const char* a_pName, Vector* a_pValue)
{
    Register(a_pName, new funcholder<Vector*>(a_pValue));
}

ConsoleFunc::~ConsoleFunc()
{
    if (m_bRegistered) {
        // The search gives the first entry of this name; the loop walks on from there, since older
        // entries with the same name stand before this one.
        for (int i = cfd::SearchTable(m_aName, false); i < cfd::s_nTableCount; ++i) {
            if (cfd::s_apTable[i] == this) {
                std::memmove(&cfd::s_apTable[i], &cfd::s_apTable[i + 1],
                             sizeof(ConsoleFunc*) * static_cast<size_t>(cfd::s_nTableCount - i - 1));
                --cfd::s_nTableCount;
                // The entries behind moved: the cached place may now hold another entry.
                cfd::s_nCachedIndex = -1;
                break;
            }
        }
    }
    // Entries that were refused by Register have a holder too, so this stands outside the test.
    delete m_pHolder;
}

void* ConsoleFunc::operator new(size_t a_nSize)
{
    void* l_pMemory = ::operator new(a_nSize);
    // Register compares this address with its own object to learn whether the entry was allocated
    // here and may later be deleted.
    cfd::s_pLastNew = l_pMemory;
    return l_pMemory;
}

void ConsoleFunc::operator delete(void* a_pMemory) { ::operator delete(a_pMemory); }

void ConsoleFunc::Register(const char* a_pName, funcholderbase* a_pHolder)
{
    m_bMadeByNew = cfd::s_pLastNew == this;
    // Reset at once, so that a later object not made by new can never match a stale address.
    cfd::s_pLastNew = nullptr;
    // Taken over before any early return, so that the destructor frees the holder even if the
    // entry is not registered.
    m_pHolder = a_pHolder;
    m_aName[0] = '\0';
    const char* l_pName = a_pName != nullptr ? a_pName : "";
    const size_t l_nLength = strnlen(l_pName, kNameSize);
    // A name may have at most kNameSize - 1 characters; longer ones are refused, as a cut name
    // could collide with another.
    if (l_nLength >= static_cast<size_t>(kNameSize)) {
        TavResLog("Console: name too long, not registered: %.79s...", l_pName);
        return;
    }
    std::memcpy(m_aName, l_pName, l_nLength + 1);
    if (cfd::s_nTableCount >= kMaxEntries) {
        TavResLog("Console: table full, %s not registered", m_aName);
        return;
    }
    // A newer entry stands after older ones of the same name, so lookups keep finding the first.
    const int l_nAt = cfd::SearchTable(m_aName, true);
    // The test for a full table guarantees the free slot that this shift needs.
    std::memmove(&cfd::s_apTable[l_nAt + 1], &cfd::s_apTable[l_nAt],
                 sizeof(ConsoleFunc*) * static_cast<size_t>(cfd::s_nTableCount - l_nAt));
    cfd::s_apTable[l_nAt] = this;
    ++cfd::s_nTableCount;
    // The entries behind moved: the cached place may now hold a newer entry of the same name.
    cfd::s_nCachedIndex = -1;
    m_bRegistered = true;
}

int* ConsoleFunc::Find(const char* a_pName)
{
    // Gives the variable only if the first entry of that name holds an int; for other kinds, as
    // for an unknown name, the answer is null.
    auto* l_pHolder = dynamic_cast<funcholder<int*>*>(FindConsoleFunc(a_pName));
    return l_pHolder != nullptr ? l_pHolder->m_pValue : nullptr;
}

int ReadConsoleFloats(const char* a_pText, float* r_pValues, int a_nMax)
{
    return cfd::ReadConsoleFloats(a_pText != nullptr ? a_pText : "", r_pValues, a_nMax);
}

funcholderbase* FindConsoleFunc(const char* a_pName)
{
    if (a_pName == nullptr) {
        return nullptr;
    }
    // The cached place comes from the same search for the first equal name, so a hit gives the
    // very entry that a new search would find.
    if (cfd::s_nCachedIndex >= 0 && cfd::s_nCachedIndex < cfd::s_nTableCount &&
        std::strcmp(cfd::s_apTable[cfd::s_nCachedIndex]->GetName(), a_pName) == 0) {
        return cfd::s_apTable[cfd::s_nCachedIndex]->GetHolder();
    }
    const int l_nAt = cfd::SearchTable(a_pName, false);
    cfd::s_nCachedIndex = l_nAt;
    if (l_nAt < cfd::s_nTableCount && std::strcmp(cfd::s_apTable[l_nAt]->GetName(), a_pName) == 0) {
        return cfd::s_apTable[l_nAt]->GetHolder();
    }
    return nullptr;
}

int RemoveConsoleFuncs(const char* a_pPrefix)
{
    const char* l_pPrefix = a_pPrefix != nullptr ? a_pPrefix : "";
    const size_t l_nPrefix = std::strlen(l_pPrefix);
    int l_nRemoved = 0;
    // Runs backwards, because each delete moves the later entries down by one; those have already
    // been looked at. An empty or null prefix matches every name.
    for (int i = cfd::s_nTableCount - 1; i >= 0; --i) {
        ConsoleFunc* l_pEntry = cfd::s_apTable[i];
        if (std::strncmp(l_pEntry->GetName(), l_pPrefix, l_nPrefix) != 0) {
            continue;
        }
        // Static and member entries must not be passed to delete; they leave the table through
        // their own destructors.
        if (!l_pEntry->WasMadeByNew()) {
            TavResLog("Console: %s is not an object's variable, kept", l_pEntry->GetName());
            continue;
        }
        delete l_pEntry;  // its destructor takes it out of the table
        ++l_nRemoved;
    }
    return l_nRemoved;
}

int CountConsoleFuncs() { return cfd::s_nTableCount; }

const char* ConsoleFuncName(int a_nIndex)
{
    // The pointer leads into the entry and lasts as long as it does. Indexes shift whenever an
    // entry is added or removed.
    return a_nIndex >= 0 && a_nIndex < cfd::s_nTableCount ? cfd::s_apTable[a_nIndex]->GetName() : nullptr;
}

// ---- running a line ----

const char* RunConsoleCommand(const char* a_pLine)
{
    // Runs one line and returns the shared result. "x = 5" is split into the name "x" and the
    // arguments "5". The line passed in must not lie in s_aResult, which is cleared before the
    // copy is made.
    const char* l_pLine = a_pLine != nullptr ? a_pLine : "";
    while (cfd::IsBlankOrTab(*l_pLine)) {
        ++l_pLine;
    }
    const size_t l_nLength = strnlen(l_pLine, kConsoleLineSize);
    if (l_nLength >= static_cast<size_t>(kConsoleLineSize)) {
        cfd::SetLimitError("line too long", l_pLine);
        return cfd::s_aResult;
    }
    // Recorded before the brackets are replaced, so the history holds the line as it was given.
    if (cfd::s_bHistoryOn) {
        cfd::RecordHistory(l_pLine);
    }
    cfd::s_aResult[0] = '\0';
    char l_aLine[kConsoleLineSize];
    std::memcpy(l_aLine, l_pLine, l_nLength + 1);
    // An opening quote here would shield the text after it from bracket replacement, so it is
    // turned into a blank.
    if (l_aLine[0] == '"') {
        l_aLine[0] = ' ';
    }
    if (!cfd::SubstituteBrackets(l_aLine)) {
        return cfd::s_aResult;
    }

    char* l_p = l_aLine;
    while (cfd::IsBlankOrTab(*l_p)) {
        ++l_p;
    }
    const char* l_pName = l_p;
    while (*l_p != '\0' && *l_p != ' ' && *l_p != '=') {
        ++l_p;
    }
    const size_t l_nName = static_cast<size_t>(l_p - l_pName);
    if (l_nName >= static_cast<size_t>(ConsoleFunc::kNameSize)) {
        cfd::SetLimitError("name too long", l_pName);
        return cfd::s_aResult;
    }
    char l_aName[ConsoleFunc::kNameSize];
    std::memcpy(l_aName, l_pName, l_nName);
    l_aName[l_nName] = '\0';
    // Blanks and equals signs are skipped in any mix, so "x 5", "x=5" and "x = 5" mean the same.
    while (*l_p == ' ' || *l_p == '=') {
        ++l_p;
    }

    funcholderbase* l_pHolder = FindConsoleFunc(l_aName);
    if (l_pHolder == nullptr) {
        cfd::SetResult("Function %s not found", l_aName);
        return cfd::s_aResult;
    }
    size_t l_nArguments = std::strlen(l_p);
    // Only the end is trimmed; blanks within the arguments reach the function as they are.
    while (l_nArguments > 0 && (l_p[l_nArguments - 1] == ' ' || l_p[l_nArguments - 1] == '\t' ||
                                l_p[l_nArguments - 1] == '\r' || l_p[l_nArguments - 1] == '\n')) {
        l_p[--l_nArguments] = '\0';
    }
    // The arguments lie in this call's line buffer. A function that wants to keep them must copy
    // them, as TraceCommand does.
    l_pHolder->Call(l_p);
    return cfd::s_aResult;
}

// ---- history, traces, posted strings ----

int SetConsoleHistory(int a_bOn)
{
    const int l_bWas = cfd::s_bHistoryOn;
    cfd::s_bHistoryOn = a_bOn != 0 ? 1 : 0;
    // The former setting is returned so that a caller can restore it.
    return l_bWas;
}

const List<char*>& GetConsoleHistory() { return cfd::Lists().m_history; }

int GetConsoleHistoryPosition() { return cfd::s_nHistoryPosition; }

void SetConsoleHistoryPosition(int a_nPosition)
{
    // The upper bound is the count itself, the place after the newest line.
    cfd::s_nHistoryPosition = std::clamp(a_nPosition, 0, cfd::Lists().m_history.Num());
}

void ClearConsoleHistory()
{
    List<char*>& l_history = cfd::Lists().m_history;
    // The list holds plain pointers, so the strings have to be freed before it is emptied.
    for (int32_t i = 0; i < l_history.Num(); ++i) {
        delete[] l_history[i];
    }
    l_history.SetEmpty();
    cfd::s_nHistoryPosition = 0;
}

std::string CompleteConsoleLine(const char* a_pLine, std::vector<std::string>& r_candidates)
{
    r_candidates.clear();
    const char* l_pTyped = a_pLine != nullptr ? a_pLine : "";
    while (*l_pTyped == ' ' || *l_pTyped == '\t') {
        ++l_pTyped;
    }
    // The whole typed text has to be the start of a name, so a line that already has arguments
    // finds nothing. Empty text matches every name.
    const size_t l_nTyped = std::strlen(l_pTyped);
    for (int i = 0; i < CountConsoleFuncs(); ++i) {
        const char* l_pName = ConsoleFuncName(i);
        // Equal names stand next to each other in the table.
        const bool l_bRepeated = !r_candidates.empty() && r_candidates.back() == l_pName;
        if (std::strncmp(l_pName, l_pTyped, l_nTyped) == 0 && !l_bRepeated) {
            r_candidates.emplace_back(l_pName);
        }
    }
    if (r_candidates.empty()) {
        // Without a match the line comes back as it was, including its leading blanks.
        return a_pLine != nullptr ? a_pLine : "";
    }
    // Starts with the first match and shortens it against each other one: typing "ca" with the
    // names "cam.far" and "cam.fov" gives "cam.f".
    std::string l_sShared = r_candidates.front();
    for (const std::string& l_sName : r_candidates) {
        size_t l_nSame = 0;
        while (l_nSame < l_sShared.size() && l_nSame < l_sName.size() && l_sShared[l_nSame] == l_sName[l_nSame]) {
            ++l_nSame;
        }
        l_sShared.resize(l_nSame);
    }
    return l_sShared;
}

const List<TraceString>& GetTraces() { return cfd::Lists().m_traces; }

const char* DeleteTraces(const char* a_pPrefix)
{
    const char* l_pPrefix = a_pPrefix != nullptr ? a_pPrefix : "";
    const size_t l_nPrefix = std::strlen(l_pPrefix);
    List<TraceString>& l_traces = cfd::Lists().m_traces;
    // The traces to keep are collected in a new list, which then replaces the old one. An empty
    // prefix matches all of them.
    List<TraceString> l_kept;
    int l_nDeleted = 0;
    for (int32_t i = 0; i < l_traces.Num(); ++i) {
        if (std::strncmp(l_traces[i].m_aText, l_pPrefix, l_nPrefix) == 0) {
            ++l_nDeleted;
        } else {
            l_kept.Add(l_traces[i]);
        }
    }
    l_traces = l_kept;
    std::snprintf(cfd::s_aDeletedTraces, sizeof(cfd::s_aDeletedTraces), "deleted %d trace commands", l_nDeleted);
    return cfd::s_aDeletedTraces;
}

void PostString(const char* a_pText, int a_nColumn, int a_nRow, float a_fLifetime)
{
    auto* l_pPosted = new PostedString();
    std::snprintf(l_pPosted->m_aText, sizeof(l_pPosted->m_aText), "%s", a_pText != nullptr ? a_pText : "");
    l_pPosted->m_nColumn = a_nColumn;
    l_pPosted->m_nRow = a_nRow;
    l_pPosted->m_fLifetime = a_fLifetime;
    l_pPosted->m_fTimeLeft = a_fLifetime;
    // Columns are added up in 64 bits, so a column near the int limit cannot overflow.
    const int64_t l_nStart = a_nColumn;
    const int64_t l_nEnd = l_nStart + static_cast<int64_t>(std::strlen(l_pPosted->m_aText));

    List<PostedString*>& l_posted = cfd::Lists().m_postedStrings;
    List<PostedString*> l_kept;
    for (int32_t i = 0; i < l_posted.Num(); ++i) {
        PostedString* l_pOld = l_posted[i];
        const int64_t l_nOldStart = l_pOld->m_nColumn;
        const int64_t l_nOldEnd = l_nOldStart + static_cast<int64_t>(std::strlen(l_pOld->m_aText));
        // Ranges exclude their end. "HELLO" at column 10 covers 10 to 14, so a new text at 14 in
        // the same row removes it and one at 15 does not. An empty text at 12 removes it as well.
        if (l_pOld->m_nRow == a_nRow && l_nOldStart < l_nEnd && l_nStart < l_nOldEnd) {
            delete l_pOld;
        } else {
            l_kept.Add(l_pOld);
        }
    }
    l_posted = l_kept;
    if (l_posted.Add(l_pPosted) < 0) {
        delete l_pPosted;
    }
}

const List<PostedString*>& GetPostedStrings() { return cfd::Lists().m_postedStrings; }

// Gives write access to the list. It holds plain pointers, so code that takes a string out must
// delete it.
List<PostedString*>& PostedStringList() { return cfd::Lists().m_postedStrings; }

void ClearPostedStrings()
{
    List<PostedString*>& l_posted = cfd::Lists().m_postedStrings;
    for (int32_t i = l_posted.Num() - 1; i >= 0; --i) {
        delete l_posted[i];
    }
    l_posted.SetEmpty();
}

// ---- vector text functions ----

char* ConsoleVectorAdd(char* a_pArguments) { return cfd::VectorOperationText(a_pArguments, cfd::VectorOperation::Add); }

char* ConsoleVectorSubtract(char* a_pArguments)
{
    return cfd::VectorOperationText(a_pArguments, cfd::VectorOperation::Subtract);
}

char* ConsoleVectorScale(char* a_pArguments)
{
    return cfd::VectorOperationText(a_pArguments, cfd::VectorOperation::Scale);
}

char* ConsoleMulQV(char* a_pArguments)
{
    float l_afValues[6];
    // Takes three Euler angles and then the vector to rotate. With fewer than six numbers the
    // message is an ordinary answer, so an outer line still goes on with it.
    if (cfd::ReadConsoleFloats(a_pArguments != nullptr ? a_pArguments : "", l_afValues, 6) < 6) {
        std::snprintf(cfd::s_aVectorResult, sizeof(cfd::s_aVectorResult), "mulqv: invalid operands");
        return cfd::s_aVectorResult;
    }
    const Quaternion l_q = EulerToQuaternion(l_afValues[0], l_afValues[1], l_afValues[2]);
    const Vector l_v = RotateVectorByQuaternion(l_q, Vector{l_afValues[3], l_afValues[4], l_afValues[5]});
    const qdv::num::CLocaleScope l_cLocale;
    std::snprintf(cfd::s_aVectorResult, sizeof(cfd::s_aVectorResult), " %g %g %g ", static_cast<double>(l_v.x),
                  static_cast<double>(l_v.y), static_cast<double>(l_v.z));
    return cfd::s_aVectorResult;
}
