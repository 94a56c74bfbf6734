// How the module editor finds the game before it shows anything: the program folder becomes the
// working folder, the aliases come from its "qdv.ini", the installation alias "HD0" falls back to
// the program folder, the command line's "/noxp1" and "/noxp2" choose the key files, the override
// folder, the patch archives and the talk table "HD0:dialog" are opened, and the talk table's
// language decides the code page of every text and whether spelling can be checked.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tavbase/tavstring.h"

class CTavAliasList;
class CTavResMan;
class TQDTOptions;

// The installation's key in the registry; looked up, never read.
extern const char* const kToolsetRegistryKey;

// Bit 1: the first expansion's key file opened, bit 2: the second's (shared with the module code).
extern uint16_t InstalledExpansions;

struct TExpansionSwitches {
    bool bNoXp1 = false;
    bool bNoXp2 = false;
};

// "/noxp1" and "/noxp2" anywhere among the arguments, in any letter case.
TExpansionSwitches ReadExpansionSwitches(const std::vector<std::string>& a_arguments);
// The resource manager's key search order for the switches.
CTavString BuildKeySearchOrder(const TExpansionSwitches& a_switches);
// The installed-expansions bits from the base root's content flags.
uint16_t ExpansionsFromContentFlags(int32_t a_nContentFlags);

// True when "HD0" does not name an absolute folder: empty, one character, starting with ".", or
// neither a drive ("c:") nor a Linux root ("/").
bool InstallAliasNeedsProgramFolder(const CTavString& a_sPath);
// The "HD0" rule: a relative or missing alias is replaced by the program folder after a look for
// the installation's registry key; an absolute one is kept and the registry not asked. Answers the
// registry check result (false only when the key was looked for and is missing).
bool ApplyInstallFolderRule(CTavAliasList& r_aliases, const CTavString& a_sProgramFolder,
                            const std::function<bool()>& a_registryKeyExists);

// The patch archives of "qdvpatch.ini" ([Patch] "PatchFile000" ...): in key order, ended by the
// first empty or missing value, at most 1000. A missing file gives none.
std::vector<CTavString> ReadPatchFileNames(const std::string& a_sNativeIniPath);
// Adds each of them, as "PATCH:<name>", to the resource manager; answers how many.
int AddPatchFiles(CTavResMan& r_resMan, const std::vector<CTavString>& a_names);

// Starts the spelling check for the language when the preference allows it: languages 0-4 start
// it (a failed start switches the preference off), any other language switches it off for good;
// with the preference off, spelling is available when the language's dictionary is installed.
using TSpellStart = std::function<bool(int32_t a_nMode, bool a_bFlag, int32_t a_nSubLanguage)>;
void StartSpellChecker(TQDTOptions& r_options, int32_t a_nLanguage, const TSpellStart& a_start,
                       const std::function<bool()>& a_dictionaryInstalled);

// The language of the editor's texts: the talk table's while the preference "UseDefault" is on,
// else the preference "LanguageID".
int32_t ChooseTextLanguage(const TQDTOptions& a_options, int32_t a_nTalkTableLanguage);

// Everything above against the program's own objects, as the main window runs it: false when the
// talk table did not open (after the message "Error: could not open dialog.tlk" on the standard
// error), and the program must end with exit code 1.
struct TResourceSetup {
    CTavString sProgramFolder;
    std::vector<std::string> arguments;
    // Replaced by tests; the default looks in the registry layer.
    std::function<bool()> registryKeyExists;
    // Out: what the set-up decided.
    TExpansionSwitches switches;
    CTavString sKeySearchOrder;
    bool bRegistryFound = true;
    int32_t nLanguage = 0;
};
bool SetUpResources(TResourceSetup& r_setup);

// The folder of the running program file (no trailing separator).
CTavString ProgramFolder();
