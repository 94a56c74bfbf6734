// Module-wide passes over the areas' instance files: one callback runs on every area (or one named
// area), the open area through the view's live file, the others through a scratch file.
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "platform/path.h"
#include "platform/safewrite.h"
#include "qdtoolset/area.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/viewerarea.h"
#include "tavbase/tavreslog.h"

namespace gitpasses_cpp {

constexpr int kAllAttributes = 63;

// The open area: its name as CResRef keeps it (lower case) and the view's live file; none when
// the main window has no area view or the view holds no file.
struct OpenArea {
    TfrmViewerArea* m_pView = nullptr;
    TGITFile* m_pLive = nullptr;
    CResRef m_cName;
};

OpenArea FindOpenArea()
{
    OpenArea l_open;
    if (frmFrame == nullptr || frmFrame->AreaView == nullptr) {
        return l_open;
    }
    l_open.m_pView = frmFrame->AreaView;
    if (l_open.m_pView->Area != nullptr && l_open.m_pView->GitFile != nullptr) {
        l_open.m_pLive = l_open.m_pView->GitFile;
        l_open.m_cName = l_open.m_pView->Area->ResRef;
    }
    return l_open;
}

std::string LowerCase(std::string a_sText)
{
    for (char& r_c : a_sText) {
        if (r_c >= 'A' && r_c <= 'Z') {
            r_c = static_cast<char>(r_c + ('a' - 'A'));
        }
    }
    return a_sText;
}

std::optional<std::string> ReadBytes(const std::string& a_sPath)
{
    std::ifstream l_in(a_sPath, std::ios::binary);
    if (!l_in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(l_in), std::istreambuf_iterator<char>());
}

// One file of the area as it was before a save: gone again or written back when the save failed
// half way (the instance file written, its comments not).
struct Snapshot {
    std::string m_sPath;
    std::optional<std::string> m_bytes;

    explicit Snapshot(std::string a_sPath) : m_sPath(std::move(a_sPath))
    {
        std::error_code l_error;
        if (std::filesystem::is_regular_file(m_sPath, l_error)) {
            m_bytes = ReadBytes(m_sPath);
        }
    }

    void Restore() const
    {
        std::error_code l_error;
        if (std::filesystem::exists(m_sPath, l_error) && !std::filesystem::is_regular_file(m_sPath, l_error)) {
            return;
        }
        const std::optional<std::string> l_now = ReadBytes(m_sPath);
        if (l_now == m_bytes) {
            return;
        }
        if (!m_bytes.has_value()) {
            std::error_code l_error;
            std::filesystem::remove(m_sPath, l_error);
            return;
        }
        if (!qdv::safewrite::WriteFile(m_sPath, m_bytes->data(), m_bytes->size())) {
            TavResLog("Instance pass: %s could not be put back as it was", m_sPath.c_str());
        }
    }
};

// The path with the extension of its file name (after the last dot) replaced; the file that is
// there under another case of the name is the one meant, as Save finds it.
std::string Beside(const std::string& a_sPath, const char* a_pExtension)
{
    std::filesystem::path l_path(a_sPath);
    l_path.replace_extension(a_pExtension);
    return qdv::path::ToNative(l_path.string());
}

// Writes the file to the area's path; on failure both files are left as they were.
bool SaveKeepingOld(TGITFile& r_file, const std::string& a_sPath)
{
    const Snapshot l_git(Beside(a_sPath, ".git"));
    const Snapshot l_gic(Beside(l_git.m_sPath, ".gic"));
    if (r_file.Save(CTavString(a_sPath.c_str()))) {
        return true;
    }
    l_git.Restore();
    l_gic.Restore();
    return false;
}

// The callback under the guard: 1 changed, 0 unchanged, -1 it threw (the area counts as unchanged).
int RunGuarded(TProcessGitFunc a_pFunc, void* a_pUserData, TGITFile* a_pFile, QStringList* a_pList, bool* r_pStop,
               const std::string& a_sArea)
{
    try {
        return a_pFunc(a_pUserData, a_pFile, a_pList, r_pStop) ? 1 : 0;
    } catch (const std::exception& r_error) {
        TavResLog("TGITFile::ProcessGitFiles():\nCaught exception while processing area '%s': %s", a_sArea.c_str(),
                  r_error.what());
    } catch (...) {
        TavResLog("TGITFile::ProcessGitFiles():\nCaught exception while processing area '%s'", a_sArea.c_str());
    }
    return -1;
}

// One area through the live file: written whenever the callback changed it. True when handled.
bool ProcessLive(const OpenArea& a_open, const std::string& a_sPath, const std::string& a_sArea,
                 TProcessGitFunc a_pFunc, void* a_pUserData, QStringList* a_pList, bool* r_pStop)
{
    const int l_nResult = RunGuarded(a_pFunc, a_pUserData, a_open.m_pLive, a_pList, r_pStop, a_sArea);
    if (l_nResult < 0) {
        return false;
    }
    return l_nResult == 0 || SaveKeepingOld(*a_open.m_pLive, a_sPath);
}

// One area through the scratch file. An instance file that is there but cannot be read is not
// handed on as an empty area: written back, it would lose every object of the area.
bool ProcessScratch(TGITFile& r_scratch, const std::string& a_sPath, const std::string& a_sArea, bool a_bSave,
                    TProcessGitFunc a_pFunc, void* a_pUserData, QStringList* a_pList, bool* r_pStop)
{
    // A file name that is no resource name (too long) would load, and be written with, the area
    // of another name.
    if (CResRef(a_sArea.c_str()).GetResRefStr().CStr() != a_sArea) {
        TavResLog("Instance pass: '%s' is no area name", a_sArea.c_str());
        return false;
    }
    struct ClearAfter {
        TGITFile& m_file;
        ~ClearAfter() { m_file.Clear(); }
    } l_clear{r_scratch};
    try {
        r_scratch.Load(CResRef(a_sArea.c_str()));
    } catch (const std::exception& r_error) {
        TavResLog("TGITFile::ProcessGitFiles():\nCaught exception while loading area '%s': %s", a_sArea.c_str(),
                  r_error.what());
        return false;
    } catch (...) {
        TavResLog("TGITFile::ProcessGitFiles():\nCaught exception while loading area '%s'", a_sArea.c_str());
        return false;
    }
    std::error_code l_error;
    if (r_scratch.GetAreaResRef().IsEmpty() && std::filesystem::exists(a_sPath, l_error)) {
        TavResLog("Instance pass: area '%s' could not be read", a_sArea.c_str());
        return false;
    }
    const int l_nResult = RunGuarded(a_pFunc, a_pUserData, &r_scratch, a_pList, r_pStop, a_sArea);
    if (l_nResult < 0) {
        return false;
    }
    return l_nResult == 0 || !a_bSave || SaveKeepingOld(r_scratch, a_sPath);
}

}  // namespace gitpasses_cpp

QStringList TGITFile::ProcessGitFiles(int32_t a_nMode, QStringList* a_pList, bool a_bSave, TProcessGitFunc a_pFunc,
                                      void* a_pUserData)
{
    QStringList l_failed;
    if (a_pFunc == nullptr) {
        return l_failed;
    }
    const gitpasses_cpp::OpenArea l_open = gitpasses_cpp::FindOpenArea();
    const std::string l_sOpen = l_open.m_pLive != nullptr ? l_open.m_cName.GetResRefStr().CStr() : std::string();
    TGITFile l_scratch(l_open.m_pView, nullptr);
    l_scratch.Clear();
    l_scratch.SelectHandlers(a_nMode);
    QStringList l_paths;
    const CTavString l_sFolder = GetWorkFolderPath();
    if (!l_sFolder.IsEmpty()) {
        FindFilesInFolder(QString::fromStdString(qdv::path::ToNative(l_sFolder.CStr())), QStringLiteral("*.git"),
                          l_paths, 0, gitpasses_cpp::kAllAttributes);
    }
    bool l_bStop = false;
    for (const QString& r_sPath : l_paths) {
        if (l_bStop) {
            break;
        }
        const std::string l_sPath = r_sPath.toStdString();
        const std::string l_sArea = gitpasses_cpp::LowerCase(std::filesystem::path(l_sPath).stem().string());
        const bool l_bHandled =
            !l_sOpen.empty() && l_sArea == l_sOpen
                ? gitpasses_cpp::ProcessLive(l_open, l_sPath, l_sArea, a_pFunc, a_pUserData, a_pList, &l_bStop)
                : gitpasses_cpp::ProcessScratch(l_scratch, l_sPath, l_sArea, a_bSave, a_pFunc, a_pUserData, a_pList,
                                                &l_bStop);
        if (!l_bHandled) {
            l_failed.append(QString::fromStdString(l_sArea));
        }
    }
    return l_failed;
}

bool TGITFile::ProcessGitFile(const CResRef& a_cArea, int32_t a_nMode, QStringList* a_pList, bool a_bSave,
                              TProcessGitFunc a_pFunc, void* a_pUserData)
{
    if (a_pFunc == nullptr || a_cArea.IsEmpty()) {
        return false;
    }
    const std::string l_sArea = a_cArea.GetResRefStr().CStr();
    const std::string l_sPath = GetWorkFolderFile(CTavString((l_sArea + ".git").c_str()));
    if (l_sPath.empty()) {
        return false;
    }
    const gitpasses_cpp::OpenArea l_open = gitpasses_cpp::FindOpenArea();
    bool l_bStop = false;
    if (l_open.m_pLive != nullptr && l_open.m_cName == a_cArea) {
        return gitpasses_cpp::ProcessLive(l_open, l_sPath, l_sArea, a_pFunc, a_pUserData, a_pList, &l_bStop);
    }
    TGITFile l_scratch(l_open.m_pView, nullptr);
    l_scratch.Clear();
    l_scratch.SelectHandlers(a_nMode);
    return gitpasses_cpp::ProcessScratch(l_scratch, l_sPath, l_sArea, a_bSave, a_pFunc, a_pUserData, a_pList, &l_bStop);
}
