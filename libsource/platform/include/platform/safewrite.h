// Writing a whole file so that a failure never leaves a damaged file where the old one was.
//
//   <folder>/name.ext                  the target: untouched until the last step
//   <folder>/name.ext.tmp<pid>_<n>     written first, beside the target (same file system)
//
//   1. create the temporary file (exclusive; the target's permissions when it exists)
//   2. the caller's bytes go through a buffered sink; every write is checked
//   3. flush, fsync and close the temporary file, each checked
//   4. rename it over the target, then sync the folder (best effort)
// Any failure removes the temporary file and answers false; the target keeps its old content.
// A full disk therefore never leaves a truncated character, module or save over the old one.
//
// A writer that is killed between steps 1 and 4 leaves its temporary file behind. Every writer of
// this kind (this one, the ini writer, the archive writer) therefore first sweeps its folder with
// SweepStaleTemporaryFiles, which removes such leftovers of processes that no longer exist.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qdv::safewrite {

// Where the content of one file goes. A failed write is sticky: once Write has answered false,
// every later Write answers false and nothing more reaches the file.
class Sink {
public:
    virtual ~Sink() = default;
    virtual bool Write(const void* a_pData, size_t a_nSize) = 0;
    // Bytes accepted so far (buffered or already written).
    virtual uint64_t GetBytesWritten() const = 0;
    virtual bool HasFailed() const = 0;
};

// Creates or replaces the file at a_sNativePath with what a_fill writes into the sink. a_fill
// answers false to abandon the file (the target then stays as it was). True only when a_fill
// succeeded and every step above succeeded. r_pError (optional) gets a short text of what failed.
bool WriteFile(const std::string& a_sNativePath, const std::function<bool(Sink&)>& a_fill,
               std::string* r_pError = nullptr);
// The same for content that is already in one buffer.
bool WriteFile(const std::string& a_sNativePath, const void* a_pData, size_t a_nSize, std::string* r_pError = nullptr);

// Removes from the folder every regular file named "<name>.tmp<pid>_<n>" (a non-empty name, pid
// and n in decimal as the writers print them) whose process <pid> no longer exists. Files of live
// processes, this one included, and every other name are left alone. Answers how many were removed.
int SweepStaleTemporaryFiles(const std::string& a_sNativeFolder);
// The temporary name a writer of this kind writes a_sTarget under: "<target>.tmp<pid>_<n>".
std::string TemporaryName(const std::string& a_sTarget);
// Whether a file name has the form of such a temporary name (whatever its process).
bool IsTemporaryFileName(std::string_view a_sName);
// The folder part of a file path ("." for a bare name), as the sweep of a writer needs it.
std::string FolderOfPath(const std::string& a_sNativePath);

// Failure injection for tests of the writers that use this file. The failure stays in force,
// for every file written, until ClearInjectedFailure.
enum class FailurePoint {
    kNone,
    // The write that would take the file past a_nAfterBytes bytes writes up to that limit and
    // then fails with "no space left on device".
    kWrite,
    // fsync of the temporary file fails.
    kSync,
    // The rename over the target fails.
    kRename,
};
void InjectFailure(FailurePoint a_point, uint64_t a_nAfterBytes = 0);
void ClearInjectedFailure();

// Clears the injected failure when it goes out of scope, so a failing test cannot leak it.
class ScopedFailure {
public:
    explicit ScopedFailure(FailurePoint a_point, uint64_t a_nAfterBytes = 0) { InjectFailure(a_point, a_nAfterBytes); }
    ~ScopedFailure() { ClearInjectedFailure(); }
    ScopedFailure(const ScopedFailure&) = delete;
    ScopedFailure& operator=(const ScopedFailure&) = delete;
};

}  // namespace qdv::safewrite
