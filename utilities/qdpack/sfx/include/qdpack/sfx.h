// The self-extracting package's stub side: a package is the stub program's bytes followed by a ZIP
// archive whose offsets count from the archive's own start. The stub finds that start through the
// end-of-central-directory record at the file's end:
//
//   archive start = offset of the record - size of the central directory - its stored offset
//
// and unpacks the members, plain file names only, into a private folder of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qdv::pack {

// The most bytes at a file's end that can hold the record: its 22 bytes and the longest comment.
inline constexpr size_t kLongestRecordTail = 22 + 65535;

// The archive's start from the last bytes of a file (a_nTailSize of them, the file being
// a_nFileSize long). False when no record whose comment runs exactly to the end is there, when
// its numbers do not fit into the file, or when it is the ZIP64 form (which a package never needs).
bool LocateArchiveInTail(const uint8_t* a_pTail, size_t a_nTailSize, uint64_t a_nFileSize, uint64_t& r_nStart);
// The same for a file on disk.
bool LocateArchive(const std::string& a_sFile, uint64_t& r_nStart);

// The installer a package must hold; the stub starts only this member.
inline constexpr const char* kInstallerName = "qdunpacker";

enum class UnpackResult { kOk, kNoArchive, kRefused, kDamaged, kWriteFailed, kNoInstaller };
// Unpacks the package's archive into an existing folder: refused, with nothing written, when any
// member is not a plain file name or is a link, and nothing written either when no archive is
// found; kDamaged when a member's data does not read back (the members before it were written);
// kNoInstaller when everything was written but the installer is not among the files. The installer is then made executable for its owner.
UnpackResult UnpackPackage(const std::string& a_sPackage, const std::string& a_sFolder);

// The stub's whole run: a new private folder (mode 0700) under a_sTempRoot, the package unpacked
// into it, its installer started by its full path without arguments in that folder and waited for,
// and the folder removed. The installer's exit status when it ran (0 when it installed, also when
// a signal ended it); 1 when the package could not be unpacked (then nothing is started) or the
// installer could not be started.
int RunPackage(const std::string& a_sPackage, const std::string& a_sTempRoot);

}  // namespace qdv::pack
