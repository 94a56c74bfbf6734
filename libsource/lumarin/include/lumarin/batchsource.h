// Text sources: the one stack of open texts the engine reads its batch files, text models,
// texture-info and material texts through. A source is either a plain file or a block handed over
// by the host's resource loader (g_engineHooks.LoadResource, given back through FreeResource when
// the source closes). The most recently opened source is the innermost; the readers without a
// source argument read from it, so a console command run from a batch file can consume further
// lines of that very file.
//
// Files (where the host loader has nothing, or none is installed) come from the installation
// folder, and only by plain names: a name with a separator, a drive, ".." or an absolute path is
// refused.
//
// Engine thread only; the stack and the message text are process-wide.
#pragma once

#include <cstdint>
#include <cstdio>

// One open source.
struct OpenResource {
    // The open file; null for a host resource.
    FILE* m_pFile = nullptr;
    // The file name as opened, or "Batch process" for a file handed in already open; empty for a
    // host resource.
    char m_aName[64] = {};
    // -1 for a host resource; lines read so far for a file.
    int32_t m_nLineNumber = 0;
    // Line and byte buffer, and its size.
    char* m_pBuffer = nullptr;
    int32_t m_nBufferSize = 0;
    // Host resource: next unread byte, bytes not yet read, the block to give back.
    const char* m_pCursor = nullptr;
    int32_t m_nRemaining = 0;
    void* m_pData = nullptr;
};

// Buffer sizes: files, host resources.
constexpr int kBatchFileBufferSize = 500000;
constexpr int kBatchResourceBufferSize = 8192;
// A file line arrives in pieces of at most this many characters.
constexpr int kBatchFileLinePiece = 3999;

// Tries the host loader first (when one is installed); with a_bResourceOnly a miss answers null.
// Otherwise opens the file name + "." + extension (name + extension when the extension begins
// with '.', the name alone for a null or empty extension; at most 63 characters). Null when
// nothing opens.
OpenResource* OpenBatchSource(const char* a_pName, const char* a_pExtension, int* r_pLength, int a_bResourceOnly);
// Pushes the host loader's block for the name, or answers null; stores its length when asked.
OpenResource* OpenArchiveResource(const char* a_pName, const char* a_pExtension, int* r_pLength);
// Pushes a file the caller opened; the source closes it.
OpenResource* OpenBatchFile(FILE* a_pFile);
// Null: the innermost source (null when none is open); otherwise the source if it is open.
OpenResource* FindBatchSource(OpenResource* a_pSource);
// The next line of the innermost source, or null.
char* NextConsoleLine();
// The next line of an open source, or null (also for a source that is not open).
char* NextSourceLine(OpenResource* a_pSource);
// The next file line, line feed included, of at most 3999 characters; null at the end.
char* ReadConsoleLine(OpenResource* a_pSource);
// The next host-resource line, line feed included (a longer line arrives in pieces that fill the
// buffer); null at the end.
char* ReadResourceLine(OpenResource* a_pSource);
// Up to n bytes of the innermost source in its buffer (a file's bytes are not terminated, a host
// resource's are). Null with no source, at a host resource's end, or for a count the buffer
// cannot take.
char* ReadBatchBytes(int a_nCount);
// The next n bytes of the source (null: the innermost): for a file a new array the caller deletes
// with delete[]; for a host resource their address inside the block. Null for a count beyond what
// the source still holds.
char* TakeBatchBytes(int a_nCount, OpenResource* a_pSource = nullptr);
// Closes the source (null: the innermost): closes its file or gives its block back, takes it off
// the stack and deletes it. A source that is not open is left alone.
void CloseBatchSource(OpenResource* a_pSource);
// Runs every line of the named text through RunConsoleCommand, skipping blank lines and lines
// that begin with '#', and trimming trailing blanks, tabs and line ends. Answers
// "Done executing file '<path>'" or "ERROR:  file '<path>' doesn't exist" in its own text.
const char* RunBatchFile(const char* a_pPath);
// Number of open sources.
int CountBatchSources();
