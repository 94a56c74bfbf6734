// The engine console: a small text command interpreter. Code registers named commands and named
// variables (ConsoleFunc); RunConsoleCommand executes one line: it substitutes bracketed
// sub-commands, splits the line into a name and an argument text, finds the entry by exact name
// (byte for byte, case-sensitive) and lets it act. Settings, batch files and text models are all
// console lines; objects publish their settings as variables named "<object>.<setting>" and
// withdraw them with RemoveConsoleFuncs("<object>.") when they die.
//
// Everything here is process-wide and belongs to the engine thread: the registration table, the
// lookup cache, the one result text, the history, the traces and the posted strings. Nothing is
// locked and nothing is re-entrant beyond the nesting RunConsoleCommand does itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "math3d/list.h"
#include "math3d/vector.h"

// What a registered name does. Every holder kind both acts on a line and reports its value, so
// both operations are pure.
class funcholderbase {
public:
    virtual ~funcholderbase() = default;
    // Acts on the argument text (trailing blanks already removed) and leaves its answer in the
    // result text.
    virtual void Call(char* a_pArguments) = 0;
    // Leaves the held value in the result text (empty for commands).
    virtual void Print() = 0;
};

template <class T>
class funcholder;

// A command: runs the function; the result text is empty afterwards.
template <>
class funcholder<void (*)(char*)> : public funcholderbase {
public:
    explicit funcholder(void (*a_pFunction)(char*)) : m_pFunction(a_pFunction) {}
    void Call(char* a_pArguments) override;
    void Print() override;
    void (*m_pFunction)(char*);
};

// A command without arguments: runs the function whatever text follows its name; the result text
// is empty afterwards.
template <>
class funcholder<void (*)()> : public funcholderbase {
public:
    explicit funcholder(void (*a_pFunction)()) : m_pFunction(a_pFunction) {}
    void Call(char* a_pArguments) override;
    void Print() override;
    void (*m_pFunction)();
};

// A text function: its returned text becomes the result (empty for null).
template <>
class funcholder<char* (*)(char*)> : public funcholderbase {
public:
    explicit funcholder(char* (*a_pFunction)(char*)) : m_pFunction(a_pFunction) {}
    void Call(char* a_pArguments) override;
    void Print() override;
    char* (*m_pFunction)(char*);
};

// An integer variable: a number in the argument sets it; the result is its value ("%d").
template <>
class funcholder<int*> : public funcholderbase {
public:
    explicit funcholder(int* a_pValue) : m_pValue(a_pValue) {}
    void Call(char* a_pArguments) override;
    void Print() override;
    int* m_pValue;
};

// A float variable, reported with "%f".
template <>
class funcholder<float*> : public funcholderbase {
public:
    explicit funcholder(float* a_pValue) : m_pValue(a_pValue) {}
    void Call(char* a_pArguments) override;
    void Print() override;
    float* m_pValue;
};

// A vector variable: up to three numbers set x, y and z in turn; reported with "%f %f %f".
template <>
class funcholder<Vector*> : public funcholderbase {
public:
    explicit funcholder(Vector* a_pValue) : m_pValue(a_pValue) {}
    void Call(char* a_pArguments) override;
    void Print() override;
    Vector* m_pValue;
};

// One registered name. Global commands and variables are static objects; per-object variables are
// made with new and removed with RemoveConsoleFuncs. Only the latter may be deleted by prefix: the
// class keeps track of which entries came from new, so a prefix that happens to match a static
// entry leaves that entry alone.
class ConsoleFunc {
public:
    // Room for the name, terminator included.
    static constexpr int kNameSize = 80;
    // Entries the table holds at most.
    static constexpr int kMaxEntries = 16384;

    // Each copies the name, makes its holder and registers itself. A name of 80 or more
    // characters, or a full table, leaves the entry unregistered (with a log line).
    ConsoleFunc(const char* a_pName, void (*a_pCommand)(char*));
    ConsoleFunc(const char* a_pName, void (*a_pCommand)());
    ConsoleFunc(const char* a_pName, char* (*a_pTextFunction)(char*));
    ConsoleFunc(const char* a_pName, int* a_pValue);
    ConsoleFunc(const char* a_pName, float* a_pValue);
    ConsoleFunc(const char* a_pName, Vector* a_pValue);
    // Removes its own entry from the table (nothing when it is not there) and deletes its holder.
    ~ConsoleFunc();
    ConsoleFunc(const ConsoleFunc&) = delete;
    ConsoleFunc& operator=(const ConsoleFunc&) = delete;

    static void* operator new(size_t a_nSize);
    static void operator delete(void* a_pMemory);

    const char* GetName() const { return m_aName; }
    funcholderbase* GetHolder() const { return m_pHolder; }
    bool IsRegistered() const { return m_bRegistered; }
    bool WasMadeByNew() const { return m_bMadeByNew; }

    // The integer registered under the name (exact case), or null when the name is not registered
    // or holds no integer.
    static int* Find(const char* a_pName);

private:
    void Register(const char* a_pName, funcholderbase* a_pHolder);

    char m_aName[kNameSize];
    funcholderbase* m_pHolder = nullptr;
    bool m_bRegistered = false;
    bool m_bMadeByNew = false;
};

// Limits of a console line and of its result.
constexpr int kConsoleLineSize = 16384;
constexpr int kConsoleResultSize = 1024;
// Brackets inside brackets deeper than this are refused.
constexpr int kConsoleMaxNesting = 16;

// Executes one line and answers the shared result text (overwritten by the next call). Errors are
// result texts: "Function <name> not found", "missing ']'", and for input past the limits above
// "ERROR: line too long", "ERROR: name too long", "ERROR: result too long" and
// "ERROR: brackets nested too deeply" (each also written to the log).
const char* RunConsoleCommand(const char* a_pLine);
// Reads up to a_nMax numbers one after another as sscanf's "%f %f ..." does, but in the "C"
// locale; answers how many it read.
int ReadConsoleFloats(const char* a_pText, float* r_pValues, int a_nMax);
// The holder registered under the name, or null; the first of equal names wins.
funcholderbase* FindConsoleFunc(const char* a_pName);
// Deletes every entry made by new whose name begins with the prefix; answers how many.
int RemoveConsoleFuncs(const char* a_pPrefix);
// Number of registered entries and the name of entry i in table order (null outside).
int CountConsoleFuncs();
const char* ConsoleFuncName(int a_nIndex);

// The history of executed lines. Recording is off at start; SetConsoleHistory answers the
// previous setting so that a caller can put it back.
int SetConsoleHistory(int a_bOn);
const List<char*>& GetConsoleHistory();
int GetConsoleHistoryPosition();
// Moves the position a reader steps through the history with, kept within 0 and the count.
void SetConsoleHistoryPosition(int a_nPosition);
// Forgets every recorded line (tests).
void ClearConsoleHistory();

// Tab completion of a typed line: the registered names that begin with the line (leading blanks
// skipped) go into r_candidates in table order, each once; the answer is the line grown to the
// longest beginning they all share, or the line as typed when no name matches.
std::string CompleteConsoleLine(const char* a_pLine, std::vector<std::string>& r_candidates);

// Traces: texts recorded by the command "trace" (at most 255 characters each); nothing evaluates
// them.
struct TraceString {
    char m_aText[256];
};
const List<TraceString>& GetTraces();
// Deletes the traces that begin with the prefix (all for null or empty) and answers
// "deleted <n> trace commands".
const char* DeleteTraces(const char* a_pPrefix);

// A string shown on the character grid for a while (10 x 14-pixel cells; a negative column or row
// counts from the right or bottom edge). Its colour moves from the start to the end colour over
// its lifetime.
struct PostedString {
    char m_aText[1024];
    int m_nColumn = 0;
    int m_nRow = 0;
    float m_fLifetime = 0.0f;
    float m_fTimeLeft = 0.0f;
    float m_aStartColour[4] = {1.0f, 1.0f, 0.0f, 1.0f};
    float m_aEndColour[4] = {0.0f, 1.0f, 0.0f, 1.0f};
};
// Posts a string (text cut to 1023 characters) after removing every posted string on the same
// row whose columns overlap it.
void PostString(const char* a_pText, int a_nColumn, int a_nRow, float a_fLifetime);
const List<PostedString*>& GetPostedStrings();
// Deletes every posted string, last first.
void ClearPostedStrings();

// The debug glyph set: an 8 x 13 bitmap for each printable code 32-126, 13 rows of one byte from
// the bottom row up, leftmost pixel in the high bit, drawn with its origin 2 rows below the
// baseline and an advance of 10 pixels. Null for other codes.
constexpr int kDebugGlyphRows = 13;
const uint8_t* DebugGlyph(int a_nCode);

// Text functions a host may register. Up to six numbers; add and subtract pair number j with
// number j + n/2, scale multiplies every number but the last by the last; each value " %f ".
char* ConsoleVectorAdd(char* a_pArguments);
char* ConsoleVectorSubtract(char* a_pArguments);
char* ConsoleVectorScale(char* a_pArguments);
// Three angles (degrees) and a vector: the vector turned by that orientation, " %g %g %g ";
// fewer than six numbers give "mulqv: invalid operands".
char* ConsoleMulQV(char* a_pArguments);
