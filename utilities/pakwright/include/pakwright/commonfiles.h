// File and folder services of the archive editor, its version text and the report of an internal
// fault. They hold no state of their own.
#pragma once

#include <QString>

#include <string>
#include <vector>

class QWidget;

namespace qdv::pakwright {

// The file name without its folder and without its last extension: armour.set.uti -> armour.set.
std::string BaseName(const std::string& a_sPath);
// The last extension with its dot (".uti"), empty when the file name has none.
std::string ExtensionOf(const std::string& a_sPath);
// The file name without its folder.
std::string FileNameOf(const std::string& a_sPath);
// The folder of a path, without a trailing separator; empty for a bare name.
std::string FolderOf(const std::string& a_sPath);

// Appends to the list the full path of every file in the folder whose name matches the mask
// ("*.*" matches every name, as it does on the original platform), and with a_bRecursive of every
// file in the folders below it. Folders themselves are never listed; a symbolic link to a folder
// is not followed, so a link back to a folder above cannot make the walk loop. The order is the
// order in which the file system lists the entries.
void ListFiles(const std::string& a_sFolder, const std::string& a_sMask, std::vector<std::string>& r_list,
               bool a_bRecursive);

// The open file that binds an archive to its path. Writable streams hold an advisory write lock
// on the whole file (an open-file-description lock, so that two editors, in one process or in
// two, see each other); a read-only stream holds none.
class TArchiveStream {
public:
    TArchiveStream() = default;
    ~TArchiveStream() { Close(); }
    TArchiveStream(const TArchiveStream&) = delete;
    TArchiveStream& operator=(const TArchiveStream&) = delete;

    bool IsOpen() const { return m_hFile >= 0; }
    bool IsReadOnly() const { return m_bReadOnly; }
    int Handle() const { return m_hFile; }
    void Close();
    // Hands the open file over to r_other (whose own file is closed first).
    void MoveTo(TArchiveStream& r_other);

private:
    friend bool OpenArchiveStream(const std::string&, TArchiveStream&);
    int m_hFile = -1;
    bool m_bReadOnly = false;
};

// Opens the archive's file for reading and writing under the whole-file write lock; a path with
// no file is created empty. When another program holds the lock, the file is opened again for
// reading only and the answer is true (the stream is then read-only). Any other failure leaves
// the stream closed (IsOpen false) and answers false.
bool OpenArchiveStream(const std::string& a_sPath, TArchiveStream& r_stream);

// The value of a key ("FileVersion", "ProductVersion", "PrivateBuild") of a program's version
// record; empty when the file has none or the key is absent.
std::string GetVersionString(const std::string& a_sFile, const std::string& a_sKey);
std::string GetOwnVersionString(const std::string& a_sKey);

// Asks for a folder; the folder exactly as chosen (names are case-sensitive here), empty when the
// user cancels.
QString BrowseForFolder(QWidget* a_pOwner, const QString& a_sTitle);

// Reports an internal fault ("Assertion Failed: " + file + ", Line: " + line) and ends the
// program with a failure status. Nothing a file can cause ever comes here.
[[noreturn]] void AssertionFailed(const char* a_pFile, int a_nLine);

}  // namespace qdv::pakwright

#define PAKWRIGHT_ASSERT(condition)                                    \
    do {                                                               \
        if (!(condition)) {                                            \
            ::qdv::pakwright::AssertionFailed(__FILE__, __LINE__);     \
        }                                                              \
    } while (false)
