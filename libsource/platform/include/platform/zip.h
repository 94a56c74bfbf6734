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

}  // namespace qdv::zip
