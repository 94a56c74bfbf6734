// Fuzz target for the command texts an operator or a script hands the programs: the dedicated
// server's command line (the check before start, then the parser against a stand-in server), the
// client's command line check, and the server console's command lines.
//
// The first byte chooses: even, the rest is cut at zero bytes into arguments (the program name
// first) for both programs' command lines; odd, the rest is cut at line ends into console lines,
// run through a console and a real control panel over the stand-in server (two players, three
// modules, two saved games).
//
// Promises checked after every run (a broken one aborts, so the fuzzer reports it like a crash):
//   1. a server command line the check accepts is never stopped by the parser (its answer is not
//      0); one the check refuses names its problem in one line;
//   2. the client's check that refuses names its problem in one line;
//   3. no password given on the command line or to the console ("-playerpassword", "-dmpassword",
//      "-adminpassword", "playerpassword", "dmpassword", "adminpassword") shows in the parser's
//      trace or the console's output. The target wraps each password in marks no fixed text of
//      the programs holds ("Zq9" before, "9qZ" after), and looks for passwords that appear only
//      once in what it hands over.
//
// Seeds: fuzz/corpus/hostcommands.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../hostshell/tests/fakehostserver.h"
#include "clientapp/clientprogram.h"
#include "fuzzsupport.h"
#include "hostshell/hostconsole.h"
#include "hostshell/servercommandline.h"
#include "tavbase/tavbase.h"

using qdv::fuzz::Check;

namespace {

std::vector<std::string> Split(const std::string& a_sText, char a_cAt)
{
    std::vector<std::string> l_parts;
    size_t l_nStart = 0;
    while (l_nStart <= a_sText.size()) {
        const size_t l_nEnd = std::min(a_sText.find(a_cAt, l_nStart), a_sText.size());
        l_parts.push_back(a_sText.substr(l_nStart, l_nEnd - l_nStart));
        l_nStart = l_nEnd + 1;
    }
    return l_parts;
}

// A password between marks, so that no fixed text of the programs (a help line, a status line)
// can hold it.
std::string Marked(const std::string& a_sPassword)
{
    return "Zq9" + a_sPassword + "9qZ";
}

// A password worth looking for: found only once in all that was handed over.
bool Distinctive(const std::string& a_sPassword, const std::string& a_sHandedOver)
{
    const size_t l_nFirst = a_sHandedOver.find(a_sPassword);
    return l_nFirst != std::string::npos && a_sHandedOver.find(a_sPassword, l_nFirst + 1) == std::string::npos;
}

bool IsPasswordOption(const std::string& a_sOption)
{
    return a_sOption == "-playerpassword" || a_sOption == "-dmpassword" || a_sOption == "-adminpassword";
}

void FillServer(qdv::test::FakeHostServer& r_server)
{
    r_server.hasServer = true;
    r_server.loadResult = 1;
    r_server.modules = {"Keep", "Vale", "Crypt"};
    r_server.folders = {"000001 - Day", "000002 - Night"};
    r_server.saveFiles = {{"000001 - Day", "keep.sav"}, {"000002 - Night", "vale.sav"}};
    r_server.players = {{0, "Aria", "10.1.1.1"}, {3, "Boss", "10.1.1.3", true}};
}

void CommandLines(const std::string& a_sInput)
{
    std::vector<std::string> l_arguments = Split(a_sInput, '\0');
    l_arguments.insert(l_arguments.begin(), "qdhost");
    if (l_arguments.size() > 64) {
        l_arguments.resize(64);
    }
    std::string l_sHandedOver;
    for (size_t i = 0; i < l_arguments.size(); ++i) {
        if (i > 0 && IsPasswordOption(l_arguments[i - 1])) {
            l_arguments[i] = Marked(l_arguments[i]);
        }
        l_sHandedOver += l_arguments[i] + '\n';
    }
    std::vector<const char*> l_pointers;
    std::vector<char*> l_mutable;
    for (std::string& r_sArgument : l_arguments) {
        l_pointers.push_back(r_sArgument.c_str());
        l_mutable.push_back(r_sArgument.data());
    }
    const int l_nCount = static_cast<int>(l_pointers.size());

    std::string l_sProblem;
    const bool l_bAccepted = CheckServerCommandLine(l_nCount, l_pointers.data(), l_sProblem);
    Check(l_bAccepted || (!l_sProblem.empty() && l_sProblem.find('\n') == std::string::npos));
    qdv::test::FakeHostServer l_server;
    FillServer(l_server);
    std::string l_sTrace;
    int l_nPortGiven = 0;
    const int l_nResult = ParseServerCommandLine(
        l_nCount, l_pointers.data(), &l_nPortGiven, l_server,
        [&](const CTavString& a_sLine) { l_sTrace += a_sLine.CStr(); }, nullptr,
        [&](const CTavString& a_sLine) { l_sTrace += a_sLine.CStr(); });
    Check(!l_bAccepted || l_nResult != 0);
    for (size_t i = 1; i + 1 < l_arguments.size(); ++i) {
        const std::string& l_sOption = l_arguments[i];
        if (IsPasswordOption(l_sOption) && Distinctive(l_arguments[i + 1], l_sHandedOver)) {
            Check(l_sTrace.find(l_arguments[i + 1]) == std::string::npos);
        }
    }

    std::string l_sClientProblem;
    l_mutable[0] = const_cast<char*>("qdclient");
    if (!CheckCommandLine(l_nCount, l_mutable.data(), l_sClientProblem)) {
        Check(!l_sClientProblem.empty() && l_sClientProblem.find('\n') == std::string::npos);
    }
}

void ConsoleLines(const std::string& a_sInput)
{
    // An input at its end: a yes/no question reads its default answer.
    static const int s_hInput = [] {
        int l_aPipe[2];
        Check(::pipe(l_aPipe) == 0);
        ::close(l_aPipe[1]);
        return l_aPipe[0];
    }();
    char* l_pOutput = nullptr;
    size_t l_nOutput = 0;
    std::FILE* l_pFile = ::open_memstream(&l_pOutput, &l_nOutput);
    Check(l_pFile != nullptr);
    std::vector<std::string> l_passwords;
    std::string l_sHandedOver;
    {
        qdv::test::FakeHostServer l_server;
        FillServer(l_server);
        CHostConsole l_console(s_hInput, l_pFile);
        CHostPanel l_panel(l_server, l_console);
        l_console.Attach(&l_panel);
        l_panel.Create();
        l_panel.OnTimer();
        std::vector<std::string> l_lines = Split(a_sInput, '\n');
        if (l_lines.size() > 32) {
            l_lines.resize(32);
        }
        for (std::string& r_sLine : l_lines) {
            for (const char* l_pCommand : {"playerpassword ", "dmpassword ", "adminpassword "}) {
                if (r_sLine.rfind(l_pCommand, 0) == 0) {
                    r_sLine = l_pCommand + Marked(r_sLine.substr(std::strlen(l_pCommand)));
                    l_passwords.push_back(r_sLine.substr(std::strlen(l_pCommand)));
                }
            }
            l_sHandedOver += r_sLine + '\n';
        }
        for (const std::string& l_sLine : l_lines) {
            l_console.HandleLine(l_sLine);
            l_panel.OnTimer();
            l_console.ShowStatusChanges();
        }
    }
    std::fclose(l_pFile);
    const std::string l_sOutput(l_pOutput, l_nOutput);
    std::free(l_pOutput);
    for (const std::string& l_sPassword : l_passwords) {
        if (Distinctive(l_sPassword, l_sHandedOver)) {
            Check(l_sOutput.find(l_sPassword) == std::string::npos);
        }
    }
    TavClearQuitRequest();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    if (a_nSize == 0 || a_nSize > 4096) {
        return 0;
    }
    const std::string l_sRest(reinterpret_cast<const char*>(a_pData + 1), a_nSize - 1);
    if ((a_pData[0] & 1) == 0) {
        CommandLines(l_sRest);
    } else {
        ConsoleLines(l_sRest);
    }
    return 0;
}
