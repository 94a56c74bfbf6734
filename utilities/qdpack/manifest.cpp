/*
 * Reads and writes the manifest, the list of file names in a package, and decides from a name
 * alone where a file belongs. Writing reduces paths to bare names, one per line; reading splits
 * the text again, and the installer then asks for the destination of each line. Readme files have
 * no folder of their own and follow a content file of the same base name, so that decision needs
 * the whole list. Endings are compared without regard to ASCII case, and the functions keep no
 * state between calls.
 */
#include "qdpack/manifest.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/path.h"

namespace qdv::pack {

namespace {

std::string Lower(std::string a_s)
{
    for (char& l_c : a_s) {
        if (l_c >= 'A' && l_c <= 'Z') {
            l_c = static_cast<char>(l_c - 'A' + 'a');
        }
    }
    return a_s;
}

bool EqualNoCase(const std::string& a_sA, const std::string& a_sB)
{
    return Lower(a_sA) == Lower(a_sB);
}

// Gives the ending without its dot, in lower case; a shorter line comes back whole.
std::string LastThree(const std::string& a_sLine)
{
    return Lower(a_sLine.size() < 3 ? a_sLine : a_sLine.substr(a_sLine.size() - 3));
}

// Removes a dot and a three-letter ending: "Castle.mod" gives "Castle". Lines under four
// characters give an empty string.
std::string WithoutLastFour(const std::string& a_sLine)
{
    return a_sLine.size() < 4 ? std::string() : a_sLine.substr(0, a_sLine.size() - 4);
}

}  // namespace

QString BareName(const QString& a_sPath)
{
    // lastIndexOf gives -1 when nothing is found, so a path without separators is taken whole from
    // index 0. Both kinds of slash count on every platform.
    const int l_nSlash = std::max(a_sPath.lastIndexOf(QLatin1Char('/')), a_sPath.lastIndexOf(QLatin1Char('\\')));
    return a_sPath.mid(l_nSlash + 1);
}

std::string ManifestText(const QStringList& a_entries)
{
    std::string l_sText;
    for (const QString& l_sEntry : a_entries) {
        l_sText += BareName(l_sEntry).toStdString();
        l_sText += "\r\n";
    }
    return l_sText;
}

// Accepts "\n" and "\r\n" alike. A line break at the end adds no extra entry, but a blank line in
// between is kept as an empty string: "a\r\n\r\nb" gives "a", "" and "b".
std::vector<std::string> SplitManifest(const std::string& a_sText)
{
    std::vector<std::string> l_lines;
    size_t l_nStart = 0;
    while (l_nStart < a_sText.size()) {
        size_t l_nEnd = a_sText.find('\n', l_nStart);
        if (l_nEnd == std::string::npos) {
            l_nEnd = a_sText.size();
        }
        std::string l_sLine = a_sText.substr(l_nStart, l_nEnd - l_nStart);
        if (!l_sLine.empty() && l_sLine.back() == '\r') {
            l_sLine.pop_back();
        }
        l_lines.push_back(std::move(l_sLine));
        l_nStart = l_nEnd + 1;
    }
    return l_lines;
}

const char* KindFolder(ContentKind a_kind)
{
    switch (a_kind) {
    case ContentKind::kModule:
        return "modules";
    case ContentKind::kHak:
        return "hak";
    case ContentKind::kErf:
        return "erf";
    case ContentKind::kMovie:
        return "movies";
    case ContentKind::kMusic:
        return "music";
    case ContentKind::kCharacter:
        return "localvault";
    case ContentKind::kTalkTable:
        return "tlk";
    }
    // Reached only by a value outside the enumeration. Without a default label, compilers can warn
    // when a new kind has no case.
    return "";
}

// Looks for the ending anywhere in the line, not just at its end, so "Castle.mod.txt" counts as a
// module. If several occur, the order of the table decides, not their place in the name.
std::optional<ContentKind> ContentKindOf(const std::string& a_sLine)
{
    static const struct {
        const char* pText;
        ContentKind kind;
    } kKinds[] = {{".mod", ContentKind::kModule}, {".hak", ContentKind::kHak},     {".erf", ContentKind::kErf},
                  {".bik", ContentKind::kMovie},  {".bmu", ContentKind::kMusic},   {".bic", ContentKind::kCharacter},
                  {".tlk", ContentKind::kTalkTable}};
    const std::string l_sLower = Lower(a_sLine);
    for (const auto& l_kind : kKinds) {
        if (l_sLower.find(l_kind.pText) != std::string::npos) {
            return l_kind.kind;
        }
    }
    return std::nullopt;
}

// Gives the folder relative to the installation, or an empty string for a line that must not be
// installed. The last three characters decide for content files; readmes need the manifest's other
// lines.
std::string ResolveDestination(const std::string& a_sLine, const std::vector<std::string>& a_manifest)
{
    // The line names a file of the installer's own folder and a file in the installation's: only
    // a plain name stays inside both.
    if (!qdv::path::IsPlainFileName(a_sLine)) {
        return std::string();
    }
    static const struct {
        const char* pEnd;
        const char* pFolder;
    } kEnds[] = {{"mod", "modules"}, {"hak", "hak"}, {"bmu", "music"}, {"erf", "erf"},
                 {"bik", "movies"},  {"bic", "localvault"}, {"tlk", "tlk"}};
    const std::string l_sEnd = LastThree(a_sLine);
    for (const auto& l_end : kEnds) {
        if (l_sEnd == l_end.pEnd) {
            return l_end.pFolder;
        }
    }
    // A readme goes where its content file goes: "castle.txt" beside "Castle.mod" lands in
    // "modules". If several kinds share the base name, the one with the lowest enumeration value
    // wins, whatever the manifest's order. The loop ends at kTalkTable, so that must stay the
    // highest value. A readme without a partner has no destination.
    if (l_sEnd == "txt" || l_sEnd == "htm") {
        const std::string l_sBase = WithoutLastFour(a_sLine);
        for (int l_nKind = 0; l_nKind <= static_cast<int>(ContentKind::kTalkTable); ++l_nKind) {
            for (const std::string& l_sOther : a_manifest) {
                const std::optional<ContentKind> l_kind = ContentKindOf(l_sOther);
                if (l_kind && static_cast<int>(*l_kind) == l_nKind && EqualNoCase(WithoutLastFour(l_sOther), l_sBase)) {
                    return KindFolder(*l_kind);
                }
            }
        }
        return std::string();
    }
    if (l_sEnd == "md5") {
        return "modules";
    }
    return std::string();
}

// Picks the id from the last four characters, dot included, in any case; endings not in the table
// get 2017.
int TypeLabelId(const QString& a_sPath)
{
    const QString l_sEnd = a_sPath.right(4).toLower();
    static const struct {
        const char* pEnd;
        int nId;
    } kLabels[] = {{".mod", 2015}, {".hak", 2016}, {".erf", 2082}, {".bik", 2083}, {".bmu", 2070},
                   {".bic", 2085}, {".tlk", 2101}, {".txt", 2014}, {".htm", 2100}};
    for (const auto& l_label : kLabels) {
        if (l_sEnd == QLatin1String(l_label.pEnd)) {
            return l_label.nId;
        }
    }
    return 2017;
}

// Tests the end of the path, so a folder in front does not matter, but upper and lower case do.
bool IsManifestName(const QString& a_sPath)
{
    return a_sPath.endsWith(QLatin1String(kManifestName), Qt::CaseSensitive);
}

bool IsResourceListKind(const std::string& a_sPath)
{
    static const char* const kKinds[] = {".mod", ".hak", ".txt", ".bmu", ".erf", ".bik", ".bic", ".htm", ".tlk"};
    const std::string l_sEnd = Lower(a_sPath.size() < 4 ? a_sPath : a_sPath.substr(a_sPath.size() - 4));
    for (const char* l_pKind : kKinds) {
        if (l_sEnd == l_pKind) {
            return true;
        }
    }
    return false;
}

// Keeps the lines with a listed ending in their order and sets the flag if at least one was
// dropped. A blank line counts as dropped.
std::vector<std::string> ResourceListLines(const std::string& a_sText, bool& r_bSkippedKind)
{
    r_bSkippedKind = false;
    std::vector<std::string> l_kept;
    for (std::string& l_sLine : SplitManifest(a_sText)) {
        if (IsResourceListKind(l_sLine)) {
            l_kept.push_back(std::move(l_sLine));
        } else {
            r_bSkippedKind = true;
        }
    }
    return l_kept;
}

void RealSleep(std::chrono::milliseconds a_wait)
{
    std::this_thread::sleep_for(a_wait);
}

// Tries to open the file four times with a second's wait before each repeat, so giving up takes
// about three seconds with a real sleeper. An empty file is a success with no names; on failure
// r_names is left empty. Passing the sleeper in lets a caller leave out the waits.
bool ReadManifestFile(const std::string& a_sFolder, std::vector<std::string>& r_names, const Sleeper& a_sleep)
{
    r_names.clear();
    const std::string l_sPath = a_sFolder + "/" + kManifestName;
    for (int l_nAttempt = 0; l_nAttempt < 4; ++l_nAttempt) {
        if (l_nAttempt > 0) {
            a_sleep(std::chrono::seconds(1));
        }
        std::ifstream l_in(l_sPath, std::ios::binary);
        if (l_in) {
            const std::string l_sText((std::istreambuf_iterator<char>(l_in)), std::istreambuf_iterator<char>());
            r_names = SplitManifest(l_sText);
            return true;
        }
    }
    return false;
}

}  // namespace qdv::pack
