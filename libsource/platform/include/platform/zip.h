// ZIP archives over libzip, driven by the argument vectors of a command-line unzip program:
//
//   "unzip.exe" [-o] [-j] <archive> [-d <folder>]
//       -o   overwrite existing files without asking (without it an existing file is kept)
//       -j   drop the folder names stored in the archive ("junk paths")
//
// Archive member names come from outside, so nothing may land outside the folder:
//   - with -j every member's last component must be a plain file name;
//   - without -j every component must be plain (no "..", no absolute path, no drive), and each
//     folder below the target is created and entered without following a symbolic link;
//   - a member stored as a symbolic link is refused.
// Each file is written beside its target under a temporary name and renamed over it, so a
// read-only or linked destination is replaced as an entry and never written through.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qdv::zip {

// Results of Unzip; 0 means every member was written.
inline constexpr int kOk = 0;
inline constexpr int kMemberRefused = 1;   // a member was refused (its name or kind); the rest were written
inline constexpr int kArchiveError = 2;    // a member could not be read (damaged data, wrong checksum)
inline constexpr int kNotAnArchive = 9;    // the archive is missing or no ZIP file
inline constexpr int kBadArguments = 10;   // the argument vector is not understood
inline constexpr int kWriteError = 50;     // a file or folder could not be written

struct Hooks {
    // Called once when the run starts.
    std::function<void()> onStart;
    // The written path (folder + "/" + name) of every member stored with the deflate method, in
    // archive order; members stored otherwise are written without this report.
    std::function<void(const std::string&)> onInflated;
};

int Unzip(const std::vector<std::string>& a_arguments, const Hooks& a_hooks = Hooks());

// Unpacks the archive that begins a_nStart bytes into a file (a self-extracting package: a program
// followed by its archive, whose offsets count from the archive's own start) into an existing
// folder. Every member must be a plain file name (no folder part, no "..", no link); when any is not,
// nothing is written and the answer is kMemberRefused. kNotAnArchive when no archive lies there.
int UnpackFlatAt(const std::string& a_sFile, uint64_t a_nStart, const std::string& a_sFolder);

// Results of Zip, those of a command-line zip program.
inline constexpr int kZipOk = 0;
inline constexpr int kZipNothingToDo = 12;     // a named file does not exist
inline constexpr int kZipCannotWrite = 15;     // the archive cannot be created or written
inline constexpr int kZipCannotRead = 18;      // a named file cannot be opened for reading
inline constexpr int kZipBadArguments = 16;    // a switch that is not understood

// Adds files to an archive (created when missing), driven by the argument vector of a command-line
// zip program:
//
//   "zip.exe" [-0 .. -9] [-j] <archive> <name>...
//       -N   deflate at level N (6 when not given; 0 stores)
//       -j   store the names without their folders ("junk paths"); without it a name is stored as
//            given, leading separators dropped
//
// A member of the same stored name is replaced. No comment, no encryption. Fewer than three
// elements archive nothing and answer 0. The archive is only replaced once every name was read.
int Zip(const std::vector<std::string>& a_arguments);

// What Zip would answer for a name it is to add, before it touches the archive: kZipOk for a
// readable plain file, kZipNothingToDo when nothing is there, kZipCannotRead otherwise.
int CheckZipInput(const std::string& a_sName);

}  // namespace qdv::zip
