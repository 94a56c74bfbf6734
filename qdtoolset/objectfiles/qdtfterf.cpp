/*
 * Turns a folder into an ERF package and a package back into loose files. Packing gathers the
 * folder's plain files in an in-memory archive and writes it in one go; unpacking reads the
 * archive, closes it, and then creates one file per accepted entry. Both clear the caller's
 * optional list first, so it names only entries that failed in this run. They differ in what
 * counts as success: packing can succeed with files left out, while unpacking carries on after a
 * bad entry but then returns false.
 */
#include "qdtoolset/qdtfterf.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/folders.h"
#include "qdtoolset/qdtftmod.h"
#include "tavbase/erffile.h"
#include "tavbase/tavreslog.h"

// True means that the archive was written, not that it is complete. A caller who needs every file
// must pass r_pUnread and check that it is empty.
bool PackFolder(const std::string& a_sArchivePath, const std::string& a_sFolder, std::vector<std::string>* r_pUnread)
{
    if (r_pUnread != nullptr) {
        r_pUnread->clear();
    }
    std::vector<qdv::folders::FolderEntry> l_entries;
    if (!qdv::folders::ListBelow(a_sFolder, "", l_entries)) {
        TavResLog("Package %s not written: the folder %s cannot be listed", a_sArchivePath.c_str(), a_sFolder.c_str());
        return false;
    }
    TERFFile l_archive;
    for (const auto& l_entry : l_entries) {
        if (l_entry.m_kind != qdv::folders::EntryKind::kFile) {
            continue;
        }
        if (!l_archive.AddFile(a_sFolder + "/" + l_entry.m_sName) && r_pUnread != nullptr) {
            r_pUnread->push_back(l_entry.m_sName);
        }
    }
    l_archive.SetFileType("ERF V1.0");
    l_archive.m_nDescriptionReference = 0;
    std::string l_sError;
    if (!l_archive.Write(a_sArchivePath, &l_sError)) {
        TavResLog("Package %s not written (the old one stays): %s", a_sArchivePath.c_str(), l_sError.c_str());
        return false;
    }
    return true;
}

bool UnpackToFolder(const std::string& a_sArchivePath, const std::string& a_sFolder,
                    std::vector<std::string>* r_pFailed)
{
    if (r_pFailed != nullptr) {
        r_pFailed->clear();
    }
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO.
    const int l_hArchive = ::open(a_sArchivePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (l_hArchive < 0) {
        TavResLog("Package %s cannot be opened", a_sArchivePath.c_str());
        return false;
    }
    TERFDescriptorInput l_input(l_hArchive);
    TERFFile l_archive;
    const bool l_bRead = l_input.IsValid() && l_archive.ReadArchive(&l_input);
    ::close(l_hArchive);
    if (!l_bRead) {
        TavResLog("Package %s cannot be read: %s", a_sArchivePath.c_str(), l_archive.GetReadError().c_str());
        return false;
    }
    // Entries are created relative to this descriptor, so they all land in the same directory even
    // if its path is renamed meanwhile.
    const int l_hFolder = ::open(a_sFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (l_hFolder < 0) {
        TavResLog("Package %s: the folder %s cannot be opened", a_sArchivePath.c_str(), a_sFolder.c_str());
        return false;
    }
    bool l_bAll = true;
    const TERFResourceTypeTable& l_types = TERFResourceTypeTable::Get();
    for (int i = 0; i < l_archive.GetCount(); ++i) {
        const TERFKey* l_pKey = l_archive.GetKey(i);
        const TERFResource* l_pResource = l_archive.GetResource(i);
        const std::string l_sExtension = l_types.ExtensionOfType(l_pKey->m_nType);
        const std::string l_sName = l_pKey->GetName() + l_sExtension;
        // An entry name leaves no folder: a plain name of at most 16 characters and a known type.
        if (!qdv::modarchive::IsAcceptedEntryName(l_pKey->GetName()) || l_sExtension.empty()) {
            TavResLog("Package %s: entry %d has a name or type that makes no file; skipped", a_sArchivePath.c_str(), i);
            l_bAll = false;
            if (r_pFailed != nullptr) {
                r_pFailed->push_back(l_sName);
            }
            continue;
        }
        // An existing file is emptied and rewritten, so of two entries with the same name the
        // later one remains. O_NOFOLLOW makes the open fail on a symbolic link instead of writing
        // to its target.
        const int l_hOut =
            ::openat(l_hFolder, l_sName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
        bool l_bWritten = l_hOut >= 0;
        const uint8_t* l_pData = l_pResource->m_data.data();
        size_t l_nLeft = l_pResource->m_data.size();
        // A write may take fewer bytes than asked: with 10 left and 4 written, the pointer moves
        // on by 4 and 6 remain. An empty resource skips the loop and leaves an empty file.
        while (l_bWritten && l_nLeft > 0) {
            const ssize_t l_nDone = ::write(l_hOut, l_pData, l_nLeft);
            if (l_nDone < 0 && errno == EINTR) {
                continue;
            }
            l_bWritten = l_nDone > 0;
            if (l_bWritten) {
                l_pData += l_nDone;
                l_nLeft -= static_cast<size_t>(l_nDone);
            }
        }
        // Some file systems report a failed write only at close, so that counts as a failed entry
        // too.
        if (l_hOut >= 0 && ::close(l_hOut) != 0) {
            l_bWritten = false;
        }
        if (!l_bWritten) {
            TavResLog("Package %s: %s could not be written", a_sArchivePath.c_str(), l_sName.c_str());
            l_bAll = false;
            if (r_pFailed != nullptr) {
                r_pFailed->push_back(l_sName);
            }
        }
    }
    ::close(l_hFolder);
    return l_bAll;
}
