/*
 * Finds OpenGL libraries in a list of folders, loads one of them by its index and reads its
 * version and renderer strings without opening a window. One static state is shared by the
 * functions here: the search fills its driver list, and a load fills its modules, entry-point
 * tables and saved environment variable. Loading begins by unloading, and unloading also serves as
 * the rollback when a load fails partway. A probe runs the whole path in order: look up the
 * record, load, read the strings through EGL, unload.
 */
#include "qdsetup/gldriver.h"

#include <EGL/egl.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <optional>

#include "qdsetup/glentrypoints.h"

namespace qdv::setup {

namespace gldriver_detail {

constexpr const char* kPlatformVariable = "EGL_PLATFORM";
constexpr const char* kProbePlatform = "surfaceless";
constexpr const char* kEglLibrary = "libEGL.so.1";
constexpr unsigned kGlVersion = 0x1F02;
constexpr unsigned kGlRenderer = 0x1F01;

// The entry-point table: one pointer per function of the lists, null while no driver is loaded.
#define QDSETUP_SLOT(name) void* name = nullptr;
// The three tables hold nothing but void* members, because CountSlots walks them as plain arrays
// of pointers.
struct GL11Table {
    QDSETUP_GL11_ENTRY_POINTS(QDSETUP_SLOT)
};
struct GLUTable {
    QDSETUP_GLU_ENTRY_POINTS(QDSETUP_SLOT)
};
struct EGLTable {
    QDSETUP_EGL_ENTRY_POINTS(QDSETUP_SLOT)
};
#undef QDSETUP_SLOT

// The paths and modules are filled step by step during a load, but loadedIndex leaves -1 only when
// every step has succeeded.
struct DriverState {
    std::vector<OpenGLDriverRecord> drivers;
    void* glModule = nullptr;
    void* gluModule = nullptr;
    void* eglModule = nullptr;
    std::string loadedGLPath;
    std::string loadedGLUPath;
    int loadedIndex = -1;
    // The variable as it was before the load; only meaningful while bSaved.
    bool bSaved = false;
    // Empty means the variable was not set at all, so the unload removes it instead of setting it
    // to an empty text.
    std::optional<std::string> savedPlatform;
    GL11Table gl;
    GLUTable glu;
    EGLTable egl;
};

DriverState& State()
{
    static DriverState s_state;
    return s_state;
}

// "/usr/lib/libGL.so.1" gives "/usr/lib"; a name without a slash gives an empty text.
std::string FolderOf(const std::string& a_sPath)
{
    const size_t l_nSlash = a_sPath.rfind('/');
    return l_nSlash == std::string::npos ? std::string() : a_sPath.substr(0, l_nSlash);
}

bool ReadableFile(const std::string& a_sPath)
{
    const int l_hFile = ::open(a_sPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (l_hFile < 0) {
        return false;
    }
    ::close(l_hFile);
    return true;
}

// realpath follows symbolic links and fails for a file that does not exist. r_sFull is written
// only on success.
bool FullPath(const std::string& a_sPath, std::string& r_sFull)
{
    char l_aFull[PATH_MAX];
    if (::realpath(a_sPath.c_str(), l_aFull) == nullptr) {
        return false;
    }
    r_sFull = l_aFull;
    return true;
}

// Describes a driver from its two file names; false when the GL file is not usable.
bool DescribeDriver(const std::string& a_sGL, const std::string& a_sGLU, OpenGLDriverRecord& r_record)
{
    if (!ReadableFile(a_sGL)) {
        return false;
    }
    r_record.gluPath.clear();
    // The GLU file is optional: when it cannot be read or resolved its path stays empty and the
    // driver still counts as usable.
    if (!a_sGLU.empty() && ReadableFile(a_sGLU) && !FullPath(a_sGLU, r_record.gluPath)) {
        r_record.gluPath.clear();
    }
    if (!FullPath(a_sGL, r_record.glPath)) {
        return false;
    }
    // The folders are compared after links are resolved, so a GLU link beside the GL file is still
    // dropped when its real file lives elsewhere.
    if (!r_record.gluPath.empty() && FolderOf(r_record.gluPath) != FolderOf(r_record.glPath)) {
        r_record.gluPath.clear();
    }
    return true;
}

// The table's size gives the number of slots: 24 bytes with 8-byte pointers are 3 slots. Any
// member that is not a pointer would be counted wrongly.
template <typename TABLE>
size_t CountSlots(const TABLE& a_table)
{
    void* const* l_pSlots = reinterpret_cast<void* const*>(&a_table);
    size_t l_nCount = 0;
    for (size_t i = 0; i < sizeof(TABLE) / sizeof(void*); ++i) {
        l_nCount += l_pSlots[i] != nullptr ? 1 : 0;
    }
    return l_nCount;
}

// RTLD_NOW binds the library's functions at once, so an unresolved one fails here and not at its
// first call. RTLD_LOCAL keeps its symbols out of the global scope; they are reached through dlsym
// and the tables.
void* OpenLibrary(const std::string& a_sFullPath)
{
    // Never unmapped: a GL library's exit handlers must not run after it is gone.
    return ::dlopen(a_sFullPath.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
}

// Resolves every slot of the list; false when one is missing (a module that did not load misses
// them all).
#define QDSETUP_RESOLVE(name)                                      \
    l_table.name = a_pModule != nullptr ? ::dlsym(a_pModule, #name) : nullptr; \
    l_bAll = l_bAll && l_table.name != nullptr;
// The macro relies on the names a_pModule, l_table and l_bAll. It goes on after a missing
// function, so every slot is written, with null where nothing was found.
bool ResolveGL(void* a_pModule, GL11Table& l_table)
{
    bool l_bAll = true;
    QDSETUP_GL11_ENTRY_POINTS(QDSETUP_RESOLVE)
    return l_bAll;
}
bool ResolveGLU(void* a_pModule, GLUTable& l_table)
{
    bool l_bAll = true;
    QDSETUP_GLU_ENTRY_POINTS(QDSETUP_RESOLVE)
    return l_bAll;
}
bool ResolveEGL(void* a_pModule, EGLTable& l_table)
{
    bool l_bAll = true;
    QDSETUP_EGL_ENTRY_POINTS(QDSETUP_RESOLVE)
    return l_bAll;
}
#undef QDSETUP_RESOLVE

// Only converts the pointer; the call itself is the second pair of parentheses at the place of
// use. The signature given there must match the real function, since nothing checks it.
template <typename FUNCTION>
FUNCTION Call(void* a_pSlot)
{
    return reinterpret_cast<FUNCTION>(a_pSlot);
}

// The probe's part after the load: an EGL context without a window, current without a surface.
bool ReadDriverStrings(const DriverState& a_state, std::string& r_sVersion, std::string& r_sRenderer)
{
    const EGLTable& l_egl = a_state.egl;
    // LoadOpenGLDriver has set the platform variable before this point, so an EGL library that
    // honours it opens its default display without a window system.
    const EGLDisplay l_display = Call<EGLDisplay (*)(EGLNativeDisplayType)>(l_egl.eglGetDisplay)(EGL_DEFAULT_DISPLAY);
    if (l_display == EGL_NO_DISPLAY) {
        return false;
    }
    // A display some other part of the program already uses stays initialized after the probe.
    auto l_pQueryString = Call<const char* (*)(EGLDisplay, EGLint)>(l_egl.eglQueryString);
    // EGL answers this query with null while the display is not initialized. The result decides
    // both whether to initialize now and whether to terminate at the end.
    const bool l_bInitialized = l_pQueryString(l_display, EGL_VERSION) != nullptr;
    EGLint l_nMajor = 0;
    EGLint l_nMinor = 0;
    if (!l_bInitialized &&
        !Call<EGLBoolean (*)(EGLDisplay, EGLint*, EGLint*)>(l_egl.eglInitialize)(l_display, &l_nMajor, &l_nMinor)) {
        return false;
    }
    bool l_bRead = false;
    // EGL starts out with OpenGL ES as its current API, so desktop OpenGL must be bound before the
    // context is created.
    if (Call<EGLBoolean (*)(EGLenum)>(l_egl.eglBindAPI)(EGL_OPENGL_API)) {
        // 16 colour bits and 16 depth bits, no alpha, accumulation or stencil.
        const EGLint l_aAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                     EGL_RED_SIZE, 5, EGL_GREEN_SIZE, 6, EGL_BLUE_SIZE, 5, EGL_DEPTH_SIZE, 16,
                                     EGL_NONE};
        EGLConfig l_config = nullptr;
        EGLint l_nConfigs = 0;
        // The call can succeed and still match nothing, hence the separate test of the count.
        if (Call<EGLBoolean (*)(EGLDisplay, const EGLint*, EGLConfig*, EGLint, EGLint*)>(l_egl.eglChooseConfig)(
                l_display, l_aAttribs, &l_config, 1, &l_nConfigs) &&
            l_nConfigs > 0) {
            const EGLContext l_context =
                Call<EGLContext (*)(EGLDisplay, EGLConfig, EGLContext, const EGLint*)>(l_egl.eglCreateContext)(
                    l_display, l_config, EGL_NO_CONTEXT, nullptr);
            if (l_context != EGL_NO_CONTEXT) {
                auto l_pMakeCurrent =
                    Call<EGLBoolean (*)(EGLDisplay, EGLSurface, EGLSurface, EGLContext)>(l_egl.eglMakeCurrent);
                // A driver that refuses a context without a surface leaves l_bRead false, and the
                // context is still destroyed below.
                if (l_pMakeCurrent(l_display, EGL_NO_SURFACE, EGL_NO_SURFACE, l_context)) {
                    auto l_pGetString = Call<const unsigned char* (*)(unsigned)>(a_state.gl.glGetString);
                    const unsigned char* l_pVersion = l_pGetString(kGlVersion);
                    // The version is required and the renderer is not: a null renderer becomes an
                    // empty text. Both are copied here because the driver owns the strings and is
                    // unloaded after the probe.
                    if (l_pVersion != nullptr) {
                        r_sVersion = reinterpret_cast<const char*>(l_pVersion);
                        const unsigned char* l_pRenderer = l_pGetString(kGlRenderer);
                        r_sRenderer = l_pRenderer != nullptr ? reinterpret_cast<const char*>(l_pRenderer) : "";
                        l_bRead = true;
                    }
                    // Released before it is destroyed, because EGL puts off destroying a context
                    // that is still current.
                    l_pMakeCurrent(l_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
                }
                Call<EGLBoolean (*)(EGLDisplay, EGLContext)>(l_egl.eglDestroyContext)(l_display, l_context);
            }
        }
    }
    if (!l_bInitialized) {
        Call<EGLBoolean (*)(EGLDisplay)>(l_egl.eglTerminate)(l_display);
    }
    return l_bRead;
}

}  // namespace gldriver_detail

using namespace gldriver_detail;

// Within one folder the entries are tried in this order, which also sets the order of the driver
// indexes.
const std::vector<OpenGLDriverCandidate>& OpenGLDriverCandidates()
{
    static const std::vector<OpenGLDriverCandidate> s_candidates = {
        {"libGL.so.1", "libGLU.so.1", "Default OpenGL Driver"},
    };
    return s_candidates;
}

// The order is the search priority, with the architecture's own folders first. A 64-bit x86 build
// gets six folders, a 32-bit one four.
std::vector<std::string> DefaultOpenGLLibraryFolders()
{
#if defined(__x86_64__)
    const std::string l_sTriplet = "x86_64-linux-gnu";
#elif defined(__aarch64__)
    const std::string l_sTriplet = "aarch64-linux-gnu";
#elif defined(__i386__)
    const std::string l_sTriplet = "i386-linux-gnu";
#else
    const std::string l_sTriplet;
#endif
    std::vector<std::string> l_folders;
    if (!l_sTriplet.empty()) {
        l_folders.push_back("/usr/lib/" + l_sTriplet);
        l_folders.push_back("/lib/" + l_sTriplet);
    }
    if (sizeof(void*) == 8) {
        l_folders.push_back("/usr/lib64");
        l_folders.push_back("/lib64");
    }
    l_folders.push_back("/usr/lib");
    l_folders.push_back("/lib");
    return l_folders;
}

// Replaces the previous list, so indexes from an earlier search may then mean other drivers.
// Returns the number found.
int FindOpenGLDrivers(const std::vector<std::string>& a_folders)
{
    DriverState& l_state = State();
    l_state.drivers.clear();
    for (const std::string& l_sFolder : a_folders) {
        for (const OpenGLDriverCandidate& l_candidate : OpenGLDriverCandidates()) {
            // The break leaves only the inner loop; once the list is full, each remaining folder
            // stops here in the same way.
            if (l_state.drivers.size() >= kMaxOpenGLDrivers || l_sFolder.empty()) {
                break;
            }
            const std::string l_sGL = l_sFolder + "/" + l_candidate.glFile;
            const std::string l_sGLU = l_sFolder + "/" + l_candidate.gluFile;
            if (l_sGL.size() >= kMaxOpenGLDriverPath || l_sGLU.size() >= kMaxOpenGLDriverPath) {
                continue;
            }
            OpenGLDriverRecord l_record;
            if (!DescribeDriver(l_sGL, l_sGLU, l_record)) {
                continue;
            }
            bool l_bListed = false;
            // Resolved paths are compared, so a file reached by two routes is listed once. Where
            // /lib is a link to /usr/lib, the second folder adds nothing.
            for (const OpenGLDriverRecord& l_listed : l_state.drivers) {
                l_bListed = l_bListed || l_listed.glPath == l_record.glPath;
            }
            if (!l_bListed) {
                l_record.description = l_candidate.description;
                l_state.drivers.push_back(std::move(l_record));
            }
        }
    }
    return static_cast<int>(l_state.drivers.size());
}

int FindOpenGLDrivers()
{
    return FindOpenGLDrivers(DefaultOpenGLLibraryFolders());
}

// Searches the default folders when the list is empty. Returns 0, or 4 for an index outside the
// list, in which case r_record is left as it was.
int GetOpenGLDriverRecord(int a_nIndex, OpenGLDriverRecord& r_record)
{
    DriverState& l_state = State();
    if (l_state.drivers.empty()) {
        FindOpenGLDrivers();
    }
    if (a_nIndex < 0 || static_cast<size_t>(a_nIndex) >= l_state.drivers.size()) {
        return 4;
    }
    r_record = l_state.drivers[static_cast<size_t>(a_nIndex)];
    return 0;
}

// Can be called in any state, even with nothing loaded or after a partial load, because each step
// tests or simply resets what it undoes.
void UnloadOpenGLDriver()
{
    DriverState& l_state = State();
    for (void** l_ppModule : {&l_state.glModule, &l_state.gluModule, &l_state.eglModule}) {
        if (*l_ppModule != nullptr) {
            ::dlclose(*l_ppModule);
            *l_ppModule = nullptr;
        }
    }
    if (l_state.bSaved) {
        if (l_state.savedPlatform) {
            ::setenv(kPlatformVariable, l_state.savedPlatform->c_str(), 1);
        } else {
            ::unsetenv(kPlatformVariable);
        }
        l_state.bSaved = false;
        l_state.savedPlatform.reset();
    }
    // Fresh tables set every slot to null, so no entry point outlives its closed module and the
    // count drops to 0.
    l_state.gl = GL11Table();
    l_state.glu = GLUTable();
    l_state.egl = EGLTable();
    l_state.loadedGLPath.clear();
    l_state.loadedGLUPath.clear();
    l_state.loadedIndex = -1;
}

// Returns 0 on success, 4 for an unknown index, 1 when the GL library does not open and 2 when an
// entry point is missing. An unknown index leaves the current driver loaded; the later failures
// leave none.
int LoadOpenGLDriver(int a_nIndex)
{
    OpenGLDriverRecord l_record;
    if (GetOpenGLDriverRecord(a_nIndex, l_record) != 0) {
        return 4;
    }
    // Must come before the variable is saved: otherwise a second load would save the value set by
    // the first, and the original would be lost.
    UnloadOpenGLDriver();
    DriverState& l_state = State();
    if (const char* l_pOld = std::getenv(kPlatformVariable)) {
        l_state.savedPlatform = std::string(l_pOld);
    }
    l_state.bSaved = true;
    ::setenv(kPlatformVariable, kProbePlatform, 1);

    if (!l_record.gluPath.empty() && FolderOf(l_record.gluPath) != FolderOf(l_record.glPath)) {
        UnloadOpenGLDriver();
        return 1;
    }
    l_state.glModule = OpenLibrary(l_record.glPath);
    if (l_state.glModule == nullptr) {
        UnloadOpenGLDriver();
        return 1;
    }
    bool l_bAll = ResolveGL(l_state.glModule, l_state.gl);
    // The EGL library is taken from the driver's own folder only.
    const std::string l_sEgl = FolderOf(l_record.glPath) + "/" + kEglLibrary;
    std::string l_sEglFull;
    l_state.eglModule = FullPath(l_sEgl, l_sEglFull) ? OpenLibrary(l_sEglFull) : nullptr;
    // The resolver stands on the left of && so that it runs even when l_bAll is already false. A
    // missing EGL library gives a null module, which fails the load with 2.
    l_bAll = ResolveEGL(l_state.eglModule, l_state.egl) && l_bAll;
    l_state.loadedGLPath = l_record.glPath;
    // Without a GLU path the GLU slots stay null and the load can still succeed. With one, all of
    // its functions must be found.
    if (!l_record.gluPath.empty()) {
        l_state.gluModule = OpenLibrary(l_record.gluPath);
        l_bAll = ResolveGLU(l_state.gluModule, l_state.glu) && l_bAll;
        l_state.loadedGLUPath = l_record.gluPath;
    }
    if (!l_bAll) {
        UnloadOpenGLDriver();
        return 2;
    }
    l_state.loadedIndex = a_nIndex;
    return 0;
}

int LoadedOpenGLDriverIndex()
{
    return State().loadedIndex;
}

size_t LoadedOpenGLEntryPoints()
{
    const DriverState& l_state = State();
    return CountSlots(l_state.gl) + CountSlots(l_state.glu) + CountSlots(l_state.egl);
}

// Unloads any driver that was loaded before and leaves none loaded, except that an unknown index
// changes nothing. On failure the results are "Unknown" and an empty renderer.
bool ProbeOpenGLStrings(int a_nIndex, std::string& r_sVersion, std::string& r_sRenderer)
{
    r_sVersion = "Unknown";
    r_sRenderer.clear();
    OpenGLDriverRecord l_record;
    if (GetOpenGLDriverRecord(a_nIndex, l_record) != 0 || LoadOpenGLDriver(a_nIndex) != 0) {
        return false;
    }
    std::string l_sVersion;
    std::string l_sRenderer;
    const bool l_bRead = ReadDriverStrings(State(), l_sVersion, l_sRenderer);
    UnloadOpenGLDriver();
    if (l_bRead) {
        r_sVersion = l_sVersion;
        r_sRenderer = l_sRenderer;
    }
    return l_bRead;
}

bool ProbeOpenGLVersion(int a_nIndex, std::string& r_sVersion)
{
    std::string l_sRenderer;
    return ProbeOpenGLStrings(a_nIndex, r_sVersion, l_sRenderer);
}

}  // namespace qdv::setup
