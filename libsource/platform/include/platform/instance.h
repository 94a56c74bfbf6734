// What several copies of one program need to share an installation: this process's id and program
// name, whether another process runs the same program, a lock file with a bounded wait, claims on
// numbered slots that the system releases when their holder ends, and pinning to one processor.
//
// A file lock serialises the read-modify-write of a shared file; a slot claim is a lock on one
// byte of a file, kept for the holder's lifetime and dropped by the kernel even when the holder is
// killed, so two live processes never hold the same slot. The two kinds of lock are independent:
// a process may hold both on one file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qdv::instance {

int32_t CurrentProcessId();
// The name the system gives this process (its program file name, cut to 15 characters).
std::string OwnProgramName();
// True when a process with that id runs and carries that program name.
bool IsProcessRunning(int32_t a_nProcessId, const std::string& a_sProgramName);

// The lock file of a named lock shared by programs of one user (the Windows programs' named
// mutexes, e.g. "quarrydeep" of the game and its tools, "AmbervaleToolsetMutex" of the module
// editor): <name> directly in $XDG_RUNTIME_DIR when that is an absolute path, else
// /tmp/<name>-<uid>. Every program takes it with FileLock::Open(path, 0), so they see each other.
std::string NamedLockPath(const std::string& a_sName);

// An open file with an exclusive whole-file lock.
class FileLock {
public:
    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Opens the file for reading and writing (created when missing; a symbolic link is refused)
    // and waits at most a_nWaitMs for the lock. False when the file cannot be opened; when it is
    // open but the lock was not had in time, IsOpen is true and IsLocked false.
    bool Open(const std::string& a_sNativePath, int a_nWaitMs);
    bool IsOpen() const { return m_hFile >= 0; }
    bool IsLocked() const { return m_bLocked; }
    // The file from its start, at most a_nMaxBytes of it (a shared file is anyone's to grow);
    // false when it cannot be read.
    bool ReadAll(std::string& r_sContent, size_t a_nMaxBytes);
    // Replaces the whole content in place; false when any write fails.
    bool WriteAll(const std::string& a_sContent);
    // Releases the lock and closes the file.
    void Close();

private:
    int m_hFile = -1;
    bool m_bLocked = false;
};

// A claim on slot n of a file: a lock on its byte n, held until Release or the end of the process.
class SlotClaim {
public:
    SlotClaim() = default;
    ~SlotClaim();
    SlotClaim(const SlotClaim&) = delete;
    SlotClaim& operator=(const SlotClaim&) = delete;

    // Takes the slot without waiting; false when another holder has it or the file cannot be
    // opened. A claim already held is released first.
    bool TryClaim(const std::string& a_sNativePath, uint32_t a_nSlot);
    bool IsHeld() const { return m_hFile >= 0; }
    void Release();

private:
    int m_hFile = -1;
};

// Pins the process to processor n when the process may run on it now; false (nothing changed)
// otherwise.
bool PinToProcessor(uint32_t a_nProcessor);
// The processors the process may run on now, bit n for processor n (processors 0 to 63); false
// when the system does not tell.
bool GetAllowedProcessors(uint64_t& r_nMask);

}  // namespace qdv::instance
