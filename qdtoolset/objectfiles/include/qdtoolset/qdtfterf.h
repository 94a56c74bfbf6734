// ERF packages of the module editor: a folder of loose resource files packed into one "ERF V1.0"
// archive (exports) and an archive unpacked into a folder (imports). The archive class is the
// archive editor's TERFFile; a package the editor writes has no description (description
// reference 0), its keys named after the files (cut to 16 characters) with the type of their
// extension (0xFFFF for one the type table lacks).
//
// Packages of others are outside input: only entries with plain names of at most 16 characters
// become files, each inside the unpack folder, and a link there is never followed.
#pragma once

#include <string>
#include <vector>

// Packs every plain file directly inside the folder (sub-folders and links are left out), in the
// folder's listing order, through a temporary file renamed over the archive when complete (the
// old package stays until then). False when the archive cannot be written; r_pUnread (optional)
// gets the files that could not be read and were left out.
bool PackFolder(const std::string& a_sArchivePath, const std::string& a_sFolder,
                std::vector<std::string>* r_pUnread = nullptr);
// Unpacks an archive of any ERF-family type into the folder, an existing file replaced whole.
// False when the archive cannot be read or an entry could not be written (those go to
// r_pFailed: refused names and failed writes).
bool UnpackToFolder(const std::string& a_sArchivePath, const std::string& a_sFolder,
                    std::vector<std::string>* r_pFailed = nullptr);
