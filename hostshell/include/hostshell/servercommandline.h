// The dedicated server's command line: options that set the server's options, passwords, port and
// processor, and the module or saved game to start, applied before the operator sees anything.
//
// Every option is one argument beginning with "-" followed by exactly one parameter. The first
// pass applies every option but "-module" and "-load"; a stray argument, an unknown option or a
// missing parameter stops parsing (what was applied stays). Only when the first pass went through
// does a second pass start the first "-module" or "-load" it meets.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "tavbase/tavstring.h"

class CHostServer;

// Where the parser's diagnostic lines go ("%s %s\n" texts); none of them holds a password.
using HostTraceFunction = std::function<void(const CTavString&)>;

// 0 when parsing stopped on an error or there is no server, the load's answer when a module or
// saved game was started, 1 otherwise. "-port" sets *r_pPortGiven to 1 and *r_pPortRequested (when
// given) to the port asked for. A "-module" or "-load" that starts nothing says why, as one line
// into the server's log and one to a_say (the operator's console).
int ParseServerCommandLine(int a_nCount, const char* const* a_pArguments, int* r_pPortGiven, CHostServer& r_server,
                           const HostTraceFunction& a_trace, int32_t* r_pPortRequested = nullptr,
                           const HostTraceFunction& a_say = {});

// Before anything starts: false, with the problem in one line, where the command line holds an
// argument that is not an option, an option the server does not know, or an option without its
// value. The operator's options must never be lost without a word: the program then stops (exit
// status 2) with that line and the usage instead of running on its defaults.
bool CheckServerCommandLine(int a_nCount, const char* const* a_pArguments, std::string& r_sProblem);

// The options, as the usage lines printed after a problem.
const char* ServerCommandLineUsage();

// Moves the game socket to the port; when that fails, the previous port is opened again.
void UseGamePort(int32_t a_nPort, CHostServer& r_server, const HostTraceFunction& a_trace);

// The C library's unsigned-long reading of a 32-bit system: base 10, a leading minus negates
// modulo 2^32, overflow gives 4294967295, text without digits 0.
uint32_t ReadUnsigned32(const char* a_pText);
