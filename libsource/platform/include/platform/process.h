// Starting other programs. A program is always started with an argument vector, never through a
// shell, so no text that reaches a command line is ever read as shell syntax.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qdv::process {

// Splits a command line into arguments by the rules of the Windows C runtime, which the game's
// command lines are written for:
//   - arguments are separated by blanks and tabs outside double quotes;
//   - the first argument (the program name) ends at the first blank or tab outside quotes; its
//     quotes are dropped and its backslashes are plain characters;
//   - in later arguments, 2n backslashes before a quote give n backslashes and the quote opens
//     or closes a quoted part; 2n+1 give n backslashes and a literal quote; backslashes before
//     anything else are plain; inside a quoted part two quotes give one literal quote.
// Blanks before the program name are skipped.
std::vector<std::string> SplitCommandLine(std::string_view a_sCommandLine);

// An argument as a message line names it: control characters (a line break, an escape sequence
// for the terminal) written as "\n", "\t", "\r" or "\xNN", so that whatever was passed, the
// message stays one line of plain text.
std::string ShownArgument(std::string_view a_sArgument);

// One option of a program's command line and the number of words that must follow it;
// kOptionalValue: one word may follow (taken when it is empty or does not begin with '-').
inline constexpr int kOptionalValue = -1;
struct CommandOption {
    std::string_view sName;
    int nValues = 0;
};
// What is wrong with a command line (the arguments after the program's name): the first word
// that is neither one of the options (compared ignoring case) nor one of the a_nPlain plain words
// the program takes (a word beginning with '-' is never plain), or an option whose value is
// missing; empty when nothing is.
std::string CommandLineProblem(const std::vector<std::string>& a_arguments,
                               const std::vector<CommandOption>& a_options, size_t a_nPlain = 0);
// Writes "<program>: <problem>" and the usage to standard error and returns 2, the exit status of
// a command line the program cannot follow.
int CommandLineRefused(std::string_view a_sProgram, const std::string& a_sProblem, std::string_view a_sUsage);

// Starts a program (a Linux path) with the arguments (the program name first). The new process
// gets the caller's environment and working folder and, of the caller's open files, only standard
// input, output and error. Nobody needs to wait for it: it is reaped when it ends. False when it
// could not be started (no such file, not executable, no arguments).
bool Start(const std::string& a_sNativeProgram, const std::vector<std::string>& a_arguments);

// Hands a web address or a local file to the desktop (the user's browser, text viewer or file
// manager) through "xdg-open", found on the PATH, with it as the one argument: the one way the
// editor and the tools open something outside themselves. Only an "http://" or "https://" address
// (scheme in any case, no blank or control character) or the absolute path of an existing file or
// folder is handed over: any other scheme ("file:", "ftp:", "javascript:") or a relative path,
// which "xdg-open" would read as an address, is refused. False when refused or when "xdg-open"
// cannot be started; what the opener then does is not known here. Tests install a recorder in
// place of "xdg-open", which answers in its stead; null restores the real opener.
bool OpenExternal(const std::string& a_sTarget);
using Opener = bool (*)(const std::string& a_sTarget);
void SetOpenerForTests(Opener a_opener);

// Opens a web address in the user's browser through "xdg-open", as above. Only an "http://" or
// "https://" address (scheme in any case, no blank or control character) is handed over: any other
// scheme ("file:", "javascript:", a path) would open something other than a web page. False when
// the address is refused or "xdg-open" cannot be started.
bool OpenWebAddress(const std::string& a_sAddress);

// Replaces the running program by another (execv): the process keeps its id, its working folder
// and its environment; files opened close-on-exec (every lock of ours) do not pass into the new
// program. Returns only on failure (false). Tests install a recorder in its place, which answers
// in its stead; null restores the real replacement.
using Replacer = bool (*)(const std::string& a_sNativeProgram, const std::vector<std::string>& a_arguments);
bool Replace(const std::string& a_sNativeProgram, const std::vector<std::string>& a_arguments);
void SetReplacerForTests(Replacer a_replacer);

}  // namespace qdv::process
