// Our patch files: what turns the files of an installed game into those of the next version.
//
//   "QDVPATCH"  8 bytes             the magic
//   u32         version (1)
//   u32         file count (at most kMaxFiles)
//   per file:
//     u16       name length (1 to kMaxName), then the name: plain names joined by '/', below the
//               game folder (no "..", no absolute path, no drive, no empty part)
//     u64       old size, then 32 bytes of the old file's BLAKE2b-256 digest
//     u64       new size, then 32 bytes of the new file's digest
//     u32       operation count, then the operations:
//                 u8 1 (copy)    u64 old offset, u64 length     bytes of the old file
//                 u8 2 (insert)  u64 length, the bytes           bytes of the patch
// Numbers are little endian. Every length is checked against the old size, the new size and the
// bytes left in the patch before it is used.
//
// So that a patch meant for other files changes nothing, the applier first checks that every old
// file is present with its size; it then writes each new file beside its target under a temporary
// name and checks the old file's digest and the new one's size and digest (both digests computed
// while the file is written); only when every file has passed are they renamed over their targets. Folders below the
// game folder are entered without following a symbolic link, and no file is opened through one.
//
// The applier reports through a callback with the engine's message numbers (the callback answers
// null to stop the run):
//    3  an error text "ept<n>: ..."          6  address of the u32 file count
//    5  address of the u32 position in the current file (0 to 32768)
//    7  the name of the file begun           8  the file done (parameter null)
//   13  a text saying why the patch file is invalid
// Results: 0 applied; kBusy when another run of this process is under way; kStopped when the
// callback asked to stop; else the "ept" number of the failure (6, 7, 9, 15, 17, 19, 22, 25, 33, 36).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qdv::patch {

inline constexpr char kMagic[8] = {'Q', 'D', 'V', 'P', 'A', 'T', 'C', 'H'};
inline constexpr uint32_t kFormatVersion = 1;
inline constexpr uint32_t kMaxFiles = 65536;
inline constexpr size_t kMaxName = 1024;
inline constexpr size_t kDigestSize = 32;
inline constexpr uint32_t kPositionRange = 32768;

inline constexpr uint32_t kBusy = 32768;
inline constexpr uint32_t kStopped = 32769;

// The engine's error numbers used here.
inline constexpr uint32_t kEptNoPatchFile = 6;
inline constexpr uint32_t kEptOpenPatch = 7;
inline constexpr uint32_t kEptInvalidPatch = 9;
inline constexpr uint32_t kEptOldMissing = 15;
inline constexpr uint32_t kEptOpenOld = 17;
inline constexpr uint32_t kEptWrite = 19;
inline constexpr uint32_t kEptRename = 22;
inline constexpr uint32_t kEptVerifyNew = 25;
inline constexpr uint32_t kEptTemporary = 33;
inline constexpr uint32_t kEptWrongOld = 36;

inline constexpr uint32_t kMessageError = 3;
inline constexpr uint32_t kMessagePosition = 5;
inline constexpr uint32_t kMessageFileCount = 6;
inline constexpr uint32_t kMessageFileBegun = 7;
inline constexpr uint32_t kMessageFileDone = 8;
inline constexpr uint32_t kMessageInvalidPatch = 13;

using Callback = void* (*)(uint32_t a_nId, void* a_pParameter);

// One file's change for the maker.
struct FileChange {
    std::string sName;
    std::string oldBytes;
    std::string newBytes;
};

// The patch bytes of the changes (names as given; the maker does not judge them).
std::string BuildPatch(const std::vector<FileChange>& a_changes);

// A patch for every file of the new folder that also lies in the old one and differs. Files only
// in the new folder are named in r_onlyNew (they travel beside the patch); files only in the old
// one are left alone. False with a text when a folder or file cannot be read or written.
bool MakePatch(const std::string& a_sOldFolder, const std::string& a_sNewFolder, const std::string& a_sPatchFile,
               std::vector<std::string>& r_onlyNew, std::string& r_sError);

// Applies the patch file to the game folder (a relative patch file lies in the folder).
uint32_t Apply(const std::string& a_sFolder, const std::string& a_sPatchFile, Callback a_callback);
// Applies patch bytes held in memory.
uint32_t ApplyBytes(const std::string& a_sFolder, std::string_view a_patch, Callback a_callback);

// The engine's command line: "<folder>" "<patch file>" followed by options; false when it does
// not hold two quoted texts.
bool ParseCommandLine(std::string_view a_sLine, std::string& r_sFolder, std::string& r_sPatchFile);

}  // namespace qdv::patch
