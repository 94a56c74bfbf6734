// Windows-style names on a Linux file system.
//
// The game's names are written the Windows way: ".\override\", "data\2da.bif", "d:\". Every open
// goes through ToNative, which
//   1. turns '\' into '/',
//   2. puts the installation folder in place of a leading ".\" (or "." alone),
//   3. maps a drive-letter root ("d:\") to the folder configured for that drive, or leaves it as is
//      (such a path then simply does not exist),
//   4. matches each existing component ignoring ASCII case when the exact name is absent, because
//      the data was authored on a case-insensitive file system. A component that does not exist
//      keeps its spelling, so files can be created.
#pragma once

#include <string>
#include <string_view>

namespace qdv::path {

// The folder that ".\" stands for; "." (the working directory) until a program sets it.
void SetInstallFolder(const std::string& a_sFolder);
const std::string& GetInstallFolder();

// Folder that a drive letter root stands for ("d:\" -> a_sFolder); an empty folder removes the mapping.
void SetDriveRoot(char a_cDrive, const std::string& a_sFolder);

// The Linux path of a Windows-style name, resolved as above. An empty name gives an empty path.
std::string ToNative(std::string_view a_sWindowsPath);

// True when a name coming from outside (an archive entry, a GFF field, a peer) is a plain file
// name: not empty, no separator, no drive, not "." or "..".
bool IsPlainFileName(std::string_view a_sName);

// True when a relative name would leave the folder it is resolved in: an absolute path, a drive
// letter, or a ".." component (either separator).
bool LeavesFolder(std::string_view a_sRelative);

}  // namespace qdv::path
