/*
 * Finds the game's installation and opens its data for the toolset's start. SetUpResources drives
 * the work in a fixed order: working folder, aliases, the HD0 rule, key tables, override folder,
 * talk table. Each step relies on paths the earlier ones settled, and g_pTavBase and g_pTavResMan
 * must already point at live objects. The helpers take their inputs as arguments or callbacks, so
 * they can run without a registry or a speech dictionary. Results go back through TResourceSetup
 * and InstalledExpansions.
 */
#include "qdtoolset/forgeresources.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/ini.h"
#include "platform/path.h"
#include "platform/registry.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "platform/prompter.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"

const char* const kToolsetRegistryKey = "SOFTWARE\\Ambervale\\QDV\\Quarrydeep";
uint16_t InstalledExpansions = 0;

namespace forgeresources_cpp {

// Keys carry three digits, so the range is PatchFile000 to PatchFile999.
constexpr int kMaxPatchFiles = 1000;
constexpr int32_t kStrRefRegistryMissing = 67424;
constexpr int32_t kStrRefErrorCaption = 63838;

std::string Lower(const std::string& a_sText)
{
    std::string l_sLower = a_sText;
    for (char& r_c : l_sLower) {
        if (r_c >= 'A' && r_c <= 'Z') {
            r_c = static_cast<char>(r_c + 32);
        }
    }
    return l_sLower;
}

}  // namespace forgeresources_cpp

// Matches whole arguments in any letter case. Order and repeats don't matter, and anything else is
// ignored here.
TExpansionSwitches ReadExpansionSwitches(const std::vector<std::string>& a_arguments)
{
    TExpansionSwitches l_switches;
    for (const std::string& l_sArgument : a_arguments) {
        const std::string l_sLower = forgeresources_cpp::Lower(l_sArgument);
        l_switches.bNoXp1 = l_switches.bNoXp1 || l_sLower == "/noxp1";
        l_switches.bNoXp2 = l_switches.bNoXp2 || l_sLower == "/noxp2";
    }
    return l_switches;
}

// XP3 appears once in each order, but its place moves. With no switches the list is XP2PATCH, XP3,
// XP2, XP1PATCH, XP1, PATCH, CHITIN; with /noxp2 alone it is XP1PATCH, XP3, XP1, PATCH, CHITIN;
// with both it is PATCH, XP3, CHITIN.
CTavString BuildKeySearchOrder(const TExpansionSwitches& a_switches)
{
    std::string l_sOrder;
    if (!a_switches.bNoXp2) {
        l_sOrder += "HD0:XP2PATCH;HD0:XP3;HD0:XP2;";
    } else if (!a_switches.bNoXp1) {
        l_sOrder += "HD0:XP1PATCH;HD0:XP3;HD0:XP1;";
    }
    if (!a_switches.bNoXp1 && !a_switches.bNoXp2) {
        l_sOrder += "HD0:XP1PATCH;HD0:XP1;";
    }
    l_sOrder += a_switches.bNoXp1 && a_switches.bNoXp2 ? "HD0:PATCH;HD0:XP3;HD0:CHITIN" : "HD0:PATCH;HD0:CHITIN";
    return CTavString(l_sOrder.c_str());
}

// Keeps the two lowest bits and drops the rest: flags of 7 give 3, flags of 4 give 0.
uint16_t ExpansionsFromContentFlags(int32_t a_nContentFlags)
{
    return static_cast<uint16_t>(((a_nContentFlags & 1) != 0 ? 1 : 0) + ((a_nContentFlags & 2) != 0 ? 2 : 0));
}

// True for a path that isn't absolute in either the drive or the slash form: ".\" and "games/qdv"
// need the program folder, "C:\qdv" and "/opt/qdv" don't. Under two characters also counts as
// needing it, which keeps the read of the second character in range.
bool InstallAliasNeedsProgramFolder(const CTavString& a_sPath)
{
    if (a_sPath.GetLength() < 2) {
        return true;
    }
    const char* l_pPath = a_sPath.CStr();
    return l_pPath[0] == '.' || (l_pPath[1] != ':' && l_pPath[0] != '/');
}

// The registry is asked only when HD0 is not absolute, so true can also mean that no lookup was
// made. A failed lookup still replaces HD0; the result only tells the caller whether to warn.
bool ApplyInstallFolderRule(CTavAliasList& r_aliases, const CTavString& a_sProgramFolder,
                            const std::function<bool()>& a_registryKeyExists)
{
    const CTavString l_sInstall = r_aliases.GetAliasPath("HD0");
    if (!InstallAliasNeedsProgramFolder(l_sInstall)) {
        return true;
    }
    const bool l_bFound = !a_registryKeyExists || a_registryKeyExists();
    r_aliases.Remove("HD0");
    r_aliases.Add("HD0", a_sProgramFolder);
    return l_bFound;
}

std::vector<CTavString> ReadPatchFileNames(const std::string& a_sNativeIniPath)
{
    std::vector<CTavString> l_names;
    for (int l_n = 0; l_n < forgeresources_cpp::kMaxPatchFiles; ++l_n) {
        char l_aKey[16];
        std::snprintf(l_aKey, sizeof(l_aKey), "PatchFile%03d", l_n);
        std::string l_sValue;
        // The first missing or empty entry ends the list: with 000, 001 and 003 present, only two
        // names are returned.
        if (!qdv::ini::ReadValue(a_sNativeIniPath, "Patch", l_aKey, l_sValue) || l_sValue.empty()) {
            break;
        }
        l_names.emplace_back(l_sValue.c_str());
    }
    return l_names;
}

int AddPatchFiles(CTavResMan& r_resMan, const std::vector<CTavString>& a_names)
{
    for (const CTavString& l_sName : a_names) {
        r_resMan.AddEncapsulatedResourceFile(CTavString("PATCH:") + l_sName);
    }
    return static_cast<int>(a_names.size());
}

// With the preference off, this only records whether a dictionary is installed. With it on,
// languages outside 0 to 4 or a failed start clear both fields, so the preference itself is
// switched off.
void StartSpellChecker(TQDTOptions& r_options, int32_t a_nLanguage, const TSpellStart& a_start,
                       const std::function<bool()>& a_dictionaryInstalled)
{
    if (r_options.EnableSpellCheck == 0) {
        r_options.SpellCheckAvailable = a_dictionaryInstalled && a_dictionaryInstalled() ? 1 : 0;
        return;
    }
    if (a_nLanguage < 0 || a_nLanguage > 4) {
        r_options.EnableSpellCheck = 0;
        r_options.SpellCheckAvailable = 0;
        return;
    }
    r_options.SpellCheckAvailable = 1;
    // Language 0 stays 0 and the others shift by two: 1 gives 3, 4 gives 6.
    const int32_t l_nSubLanguage = a_nLanguage == 0 ? 0 : a_nLanguage + 2;
    if (!a_start || !a_start(1, a_nLanguage != 0, l_nSubLanguage)) {
        r_options.EnableSpellCheck = 0;
        r_options.SpellCheckAvailable = 0;
    }
}

int32_t ChooseTextLanguage(const TQDTOptions& a_options, int32_t a_nTalkTableLanguage)
{
    return a_options.UseDefault != 0 ? a_nTalkTableLanguage : a_options.LanguageID;
}

CTavString ProgramFolder()
{
    // The error code overloads keep a failed lookup from throwing; the current folder is then the
    // fallback.
    std::error_code l_error;
    const std::filesystem::path l_program = std::filesystem::read_symlink("/proc/self/exe", l_error);
    if (l_error) {
        return CTavString(std::filesystem::current_path(l_error).string().c_str());
    }
    return CTavString(l_program.parent_path().string().c_str());
}

bool SetUpResources(TResourceSetup& r_setup)
{
    // The program folder is the working folder, and ".\" names it.
    const std::string l_sFolder(r_setup.sProgramFolder.CStr());
    if (::chdir(l_sFolder.c_str()) != 0) {
        std::fprintf(stderr, "Warning: cannot work in %s\n", l_sFolder.c_str());
    }
    qdv::path::SetInstallFolder(l_sFolder);
    g_pTavBase->LoadAliases("qdv.ini");
    std::function<bool()> l_registry = r_setup.registryKeyExists;
    if (!l_registry) {
        l_registry = [] { return qdv::registry::KeyExists(kToolsetRegistryKey); };
    }
    r_setup.bRegistryFound = ApplyInstallFolderRule(*g_pTavBase->m_pAliases, r_setup.sProgramFolder, l_registry);

    r_setup.switches = ReadExpansionSwitches(r_setup.arguments);
    r_setup.sKeySearchOrder = BuildKeySearchOrder(r_setup.switches);
    g_pTavResMan->AddKeyTableFile(r_setup.sKeySearchOrder);
    InstalledExpansions = ExpansionsFromContentFlags(g_pTavBase->m_nContentFlags);
    g_pTavResMan->AddResourceDirectory("OVERRIDE:");

    // Opened before the registry warning, because that warning takes its text from the table when
    // it can. A missing registry key only warns; a missing talk table ends the setup with false.
    const bool l_bTalkTable = g_pTlkTable->OpenMainTable("HD0:dialog") != 0;
    if (!r_setup.bRegistryFound) {
        CTavString l_sText;
        CTavString l_sCaption;
        if (l_bTalkTable) {
            l_sText = FormatTlkString(forgeresources_cpp::kStrRefRegistryMissing, CTavString(kToolsetRegistryKey));
            l_sCaption = GetTlkString(forgeresources_cpp::kStrRefErrorCaption);
        } else {
            // Without the table, the string number itself goes into the message: "Error 67424:
            // Registry key ...".
            char l_aText[256];
            std::snprintf(l_aText, sizeof(l_aText), "Error %d: Registry key HKEY_LOCAL_MACHINE\\%s not found",
                          forgeresources_cpp::kStrRefRegistryMissing, kToolsetRegistryKey);
            l_sText = l_aText;
            l_sCaption = "Error";
        }
        qdv::forms::CPrompter::Current().Warning(nullptr, TavToQString(l_sText), TavToQString(l_sCaption));
    }
    if (!l_bTalkTable) {
        std::fprintf(stderr, "Error: could not open dialog.tlk\n");
        qdv::forms::CPrompter::Current().Error(nullptr, QStringLiteral("Error: could not open dialog.tlk"), QString());
        return false;
    }
    r_setup.nLanguage = g_pTlkTable->GetLanguage();
    SetFontCharsetForLanguage(r_setup.nLanguage);
    return true;
}
