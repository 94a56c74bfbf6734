// OpenGL driver discovery and version probe of the configuration program. The discovery looks for
// the driver files in a list of library folders (by default the dynamic loader's folders of this
// architecture), loads one with its GLU library by full path, and resolves a table of every
// OpenGL 1.1, GLU and probe EGL entry point from it. The probe creates an EGL context without a
// window through that table and reads the driver's version text.
//
// Module-level state, main thread only: the driver list, rebuilt by every FindOpenGLDrivers, and
// at most one loaded driver, with the EGL_PLATFORM variable set to "surfaceless" while it is
// loaded and put back as it was (absent included) when it is unloaded.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qdv::setup {

constexpr size_t kMaxOpenGLDrivers = 3;
// Longest folder + file name a candidate may have.
constexpr size_t kMaxOpenGLDriverPath = 260;

struct OpenGLDriverRecord {
    std::string glPath;   // the GL driver's full path
    std::string gluPath;  // the GLU library's full path; empty when the driver has none beside it
    std::string description;
};

// The candidates, examined in order in every folder.
struct OpenGLDriverCandidate {
    const char* glFile;
    const char* gluFile;
    const char* description;
};
const std::vector<OpenGLDriverCandidate>& OpenGLDriverCandidates();

// The dynamic loader's library folders of this architecture.
std::vector<std::string> DefaultOpenGLLibraryFolders();

// Rebuilds the driver list from the folders; the number found (0-3). A file that resolves to a
// driver already listed (the same library seen through a second folder) is not listed again.
int FindOpenGLDrivers(const std::vector<std::string>& a_folders);
int FindOpenGLDrivers();

// 0 and a copy of the record; 4 for an index outside the list. Builds the list from the default
// folders first when it is empty.
int GetOpenGLDriverRecord(int a_nIndex, OpenGLDriverRecord& r_record);
// 0 loaded; 1 a library failed to load; 2 an entry point is missing (nothing stays loaded); 4 an
// index outside the list.
int LoadOpenGLDriver(int a_nIndex);
void UnloadOpenGLDriver();
// The loaded driver's index; -1 when none is loaded.
int LoadedOpenGLDriverIndex();
// How many slots of the entry-point table hold a pointer (0 while nothing is loaded).
size_t LoadedOpenGLEntryPoints();

// True and the driver's version text; false and "Unknown" otherwise.
bool ProbeOpenGLVersion(int a_nIndex, std::string& r_sVersion);
// The same probe, which also gives the renderer text (empty when the probe fails).
bool ProbeOpenGLStrings(int a_nIndex, std::string& r_sVersion, std::string& r_sRenderer);

}  // namespace qdv::setup
