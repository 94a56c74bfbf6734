/*
 * Starts other programs without a shell, replaces the running one, opens web addresses and local
 * paths on the desktop, and splits and checks command lines. Start and OpenExternal both end in
 * Spawn, which passes an argument vector to posix_spawn and leaves the new process id to a
 * detached thread that waits for it. OpenExternal lets a target through only when it is an http or
 * https address or an existing absolute path. Two global function pointers can stand in for the
 * desktop opener and for execv; no lock guards them, so set them before other threads call in.
 */
#include "platform/process.h"

#include <pthread.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdint>

extern char** environ;

namespace qdv::process {

// Escapes control bytes so that an argument quoted in a message can neither break the line nor
// steer the terminal. Byte 0x1B becomes \x1b: the high half 1 and the low half 11 index the digit
// table. Bytes from 0x80 up pass unchanged, which keeps UTF-8 readable.
std::string ShownArgument(std::string_view a_sArgument)
{
    static const char kHex[] = "0123456789abcdef";
    std::string l_sShown;
    l_sShown.reserve(a_sArgument.size());
    for (const char l_c : a_sArgument) {
        const unsigned char l_nByte = static_cast<unsigned char>(l_c);
        if (l_c == '\n') {
            l_sShown += "\\n";
        } else if (l_c == '\t') {
            l_sShown += "\\t";
        } else if (l_c == '\r') {
            l_sShown += "\\r";
        } else if (l_nByte < 0x20 || l_nByte == 0x7F) {
            l_sShown += "\\x";
            l_sShown += kHex[l_nByte >> 4];
            l_sShown += kHex[l_nByte & 15];
        } else {
            l_sShown += l_c;
        }
    }
    return l_sShown;
}

// Returns an empty text when the words are acceptable, otherwise a message about the first bad
// one. The walk starts at index 0, so a program name left in the list would count as a plain word.
std::string CommandLineProblem(const std::vector<std::string>& a_arguments,
                               const std::vector<CommandOption>& a_options, size_t a_nPlain)
{
    const auto l_same = [](std::string_view a_sLeft, std::string_view a_sRight) {
        if (a_sLeft.size() != a_sRight.size()) {
            return false;
        }
        for (size_t l_n = 0; l_n < a_sLeft.size(); ++l_n) {
            if (std::tolower(static_cast<unsigned char>(a_sLeft[l_n])) !=
                std::tolower(static_cast<unsigned char>(a_sRight[l_n]))) {
                return false;
            }
        }
        return true;
    };
    size_t l_nPlain = 0;
    for (size_t l_n = 0; l_n < a_arguments.size(); ++l_n) {
        const std::string& l_sWord = a_arguments[l_n];
        const CommandOption* l_pOption = nullptr;
        // The search does not stop at a hit, so of two options with the same name the later one
        // counts.
        for (const CommandOption& l_option : a_options) {
            if (l_same(l_sWord, l_option.sName)) {
                l_pOption = &l_option;
            }
        }
        if (l_pOption != nullptr && l_pOption->nValues == kOptionalValue) {
            // The next word is taken as the value unless it begins with '-'; an empty word counts
            // as a value.
            if (l_n + 1 < a_arguments.size() && (a_arguments[l_n + 1].empty() || a_arguments[l_n + 1][0] != '-')) {
                ++l_n;
            }
        } else if (l_pOption != nullptr) {
            // With three words and a one-value option at index 2, 3 - 1 - 2 leaves 0 words, fewer
            // than 1, so the option is refused. The subtraction cannot wrap because l_n is below
            // the size.
            if (a_arguments.size() - 1 - l_n < static_cast<size_t>(l_pOption->nValues)) {
                return "the option '" + ShownArgument(l_sWord) + "' needs a value";
            }
            // Values are skipped unread, so a required value may itself begin with '-'.
            l_n += static_cast<size_t>(l_pOption->nValues);
        } else if (!l_sWord.empty() && l_sWord[0] != '-' && l_nPlain < a_nPlain) {
            ++l_nPlain;
        } else if (!l_sWord.empty() && l_sWord[0] == '-') {
            return "unknown option '" + ShownArgument(l_sWord) + "'";
        } else {
            // Reached by an empty word and by a plain word beyond the a_nPlain allowed.
            return "'" + ShownArgument(l_sWord) + "' is not an option";
        }
    }
    return std::string();
}

// The views need not end in a null byte, hence the explicit lengths. No line end is added after
// the usage text, so it has to bring its own.
int CommandLineRefused(std::string_view a_sProgram, const std::string& a_sProblem, std::string_view a_sUsage)
{
    std::fprintf(stderr, "%.*s: %s\n%.*s", static_cast<int>(a_sProgram.size()), a_sProgram.data(), a_sProblem.c_str(),
                 static_cast<int>(a_sUsage.size()), a_sUsage.data());
    return 2;
}

namespace {

bool IsBlank(char a_c)
{
    return a_c == ' ' || a_c == '\t';
}

// Waits for one child so that it does not stay behind as a zombie.
void* ReapChild(void* a_pPid)
{
    // The process id travels inside the pointer value itself, so there is no allocation to share
    // or free.
    const pid_t l_nPid = static_cast<pid_t>(reinterpret_cast<intptr_t>(a_pPid));
    while (::waitpid(l_nPid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return nullptr;
}

void ReapWhenDone(pid_t a_nPid)
{
    // Detached, because nobody joins the thread; the small stack is enough for a single waitpid
    // loop.
    pthread_attr_t l_attributes;
    if (::pthread_attr_init(&l_attributes) != 0) {
        return;
    }
    ::pthread_attr_setdetachstate(&l_attributes, PTHREAD_CREATE_DETACHED);
    ::pthread_attr_setstacksize(&l_attributes, 64 * 1024);
    pthread_t l_thread;
    // Without a thread the child is reaped only when this process ends; it still runs.
    ::pthread_create(&l_thread, &l_attributes, ReapChild, reinterpret_cast<void*>(static_cast<intptr_t>(a_nPid)));
    ::pthread_attr_destroy(&l_attributes);
}

}  // namespace

// The first word follows simpler rules than the rest: a backslash is an ordinary character there.
// Text of blanks alone gives an empty list, and a quote left open runs to the end of the text.
std::vector<std::string> SplitCommandLine(std::string_view a_sCommandLine)
{
    std::vector<std::string> l_arguments;
    size_t i = 0;
    const size_t l_nEnd = a_sCommandLine.size();
    while (i < l_nEnd && IsBlank(a_sCommandLine[i])) {
        ++i;
    }
    if (i == l_nEnd) {
        return l_arguments;
    }

    // The program name: quotes only protect blanks.
    std::string l_sArgument;
    bool l_bQuoted = false;
    for (; i < l_nEnd && (l_bQuoted || !IsBlank(a_sCommandLine[i])); ++i) {
        if (a_sCommandLine[i] == '"') {
            l_bQuoted = !l_bQuoted;
        } else {
            l_sArgument += a_sCommandLine[i];
        }
    }
    // Added even when empty, so index 0 is the program name whenever the list has entries.
    l_arguments.push_back(std::move(l_sArgument));

    for (;;) {
        while (i < l_nEnd && IsBlank(a_sCommandLine[i])) {
            ++i;
        }
        if (i == l_nEnd) {
            break;
        }
        l_sArgument.clear();
        l_bQuoted = false;
        while (i < l_nEnd && (l_bQuoted || !IsBlank(a_sCommandLine[i]))) {
            const char l_c = a_sCommandLine[i];
            if (l_c == '\\') {
                size_t l_nSlashes = 0;
                while (i < l_nEnd && a_sCommandLine[i] == '\\') {
                    ++l_nSlashes;
                    ++i;
                }
                // Backslashes are special only in front of a quote. Three and a quote give one
                // backslash and a literal quote; four and a quote give two backslashes, and the
                // quote then opens or closes.
                if (i < l_nEnd && a_sCommandLine[i] == '"') {
                    l_sArgument.append(l_nSlashes / 2, '\\');
                    if (l_nSlashes % 2 == 1) {
                        l_sArgument += '"';
                        ++i;
                    }
                    // An even count leaves the quote to the next pass, which toggles.
                } else {
                    l_sArgument.append(l_nSlashes, '\\');
                }
                continue;
            }
            if (l_c == '"') {
                // Inside quotes a doubled quote is one literal quote and quoting goes on: "a""b"
                // reads as a"b.
                if (l_bQuoted && i + 1 < l_nEnd && a_sCommandLine[i + 1] == '"') {
                    l_sArgument += '"';
                    i += 2;
                } else {
                    l_bQuoted = !l_bQuoted;
                    ++i;
                }
                continue;
            }
            l_sArgument += l_c;
            ++i;
        }
        // An empty pair of quotes arrives here as an empty argument and is kept.
        l_arguments.push_back(l_sArgument);
    }
    return l_arguments;
}

namespace {

// The list must include the program's own name as its first entry. True means the child was
// created; its exit status is not reported.
bool Spawn(const std::string& a_sProgram, const std::vector<std::string>& a_arguments, bool a_bSearchPath)
{
    if (a_sProgram.empty() || a_arguments.empty()) {
        return false;
    }
    std::vector<char*> l_argv;
    l_argv.reserve(a_arguments.size() + 1);
    // The pointers borrow the strings' own storage, so a_arguments must stay unchanged until the
    // spawn call returns.
    for (const std::string& l_sArgument : a_arguments) {
        l_argv.push_back(const_cast<char*>(l_sArgument.c_str()));
    }
    l_argv.push_back(nullptr);

    posix_spawn_file_actions_t l_actions;
    if (::posix_spawn_file_actions_init(&l_actions) != 0) {
        return false;
    }
    // Like a process created without handle inheritance: nothing but the standard streams.
    ::posix_spawn_file_actions_addclosefrom_np(&l_actions, 3);
    pid_t l_nPid = 0;
    // These calls return the error number directly instead of setting errno, and the process id is
    // meaningful only when it is 0.
    const int l_nError = a_bSearchPath
                             ? ::posix_spawnp(&l_nPid, a_sProgram.c_str(), &l_actions, nullptr, l_argv.data(), environ)
                             : ::posix_spawn(&l_nPid, a_sProgram.c_str(), &l_actions, nullptr, l_argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&l_actions);
    if (l_nError != 0) {
        return false;
    }
    ReapWhenDone(l_nPid);
    return true;
}

}  // namespace

bool Start(const std::string& a_sNativeProgram, const std::vector<std::string>& a_arguments)
{
    return Spawn(a_sNativeProgram, a_arguments, false);
}

namespace {

Opener g_opener = nullptr;

// Takes the scheme in either letter case, compared in ASCII whatever the locale.
bool IsWebAddress(const std::string& a_sAddress)
{
    const auto l_startsWith = [&a_sAddress](std::string_view a_sScheme) {
        if (a_sAddress.size() <= a_sScheme.size()) {
            return false;
        }
        for (size_t l_n = 0; l_n < a_sScheme.size(); ++l_n) {
            const char l_c = a_sAddress[l_n];
            const char l_cLower = (l_c >= 'A' && l_c <= 'Z') ? static_cast<char>(l_c - 'A' + 'a') : l_c;
            if (l_cLower != a_sScheme[l_n]) {
                return false;
            }
        }
        return true;
    };
    if (!l_startsWith("http://") && !l_startsWith("https://")) {
        return false;
    }
    for (const char l_c : a_sAddress) {
        // The cast keeps bytes from 0x80 up out of the control range where char is signed.
        if (static_cast<unsigned char>(l_c) <= 0x20 || l_c == 0x7f) {
            return false;
        }
    }
    return true;
}

// A relative path would depend on the working folder. The leading '/' also means that a path can
// never be read as an option by the opener. stat follows links, so a dangling link counts as
// missing.
bool IsExistingLocalPath(const std::string& a_sPath)
{
    struct stat l_status {};
    return !a_sPath.empty() && a_sPath.front() == '/' && ::stat(a_sPath.c_str(), &l_status) == 0;
}

}  // namespace

void SetOpenerForTests(Opener a_opener)
{
    g_opener = a_opener;
}

bool OpenExternal(const std::string& a_sTarget)
{
    if (!IsWebAddress(a_sTarget) && !IsExistingLocalPath(a_sTarget)) {
        return false;
    }
    if (g_opener != nullptr) {
        return g_opener(a_sTarget);
    }
    return Spawn("xdg-open", {"xdg-open", a_sTarget}, true);
}

// Narrower than OpenExternal: a local path is refused even when it exists.
bool OpenWebAddress(const std::string& a_sAddress)
{
    return IsWebAddress(a_sAddress) && OpenExternal(a_sAddress);
}

namespace {
Replacer g_replacer = nullptr;
}  // namespace

void SetReplacerForTests(Replacer a_replacer)
{
    g_replacer = a_replacer;
}

bool Replace(const std::string& a_sNativeProgram, const std::vector<std::string>& a_arguments)
{
    if (g_replacer != nullptr) {
        return g_replacer(a_sNativeProgram, a_arguments);
    }
    if (a_arguments.empty()) {
        return false;
    }
    std::vector<char*> l_argv;
    l_argv.reserve(a_arguments.size() + 1);
    for (const std::string& l_sArgument : a_arguments) {
        l_argv.push_back(const_cast<char*>(l_sArgument.c_str()));
    }
    l_argv.push_back(nullptr);
    ::execv(a_sNativeProgram.c_str(), l_argv.data());
    return false;
}

}  // namespace qdv::process
