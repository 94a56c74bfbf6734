// What travels between the builder and the installer of a content package:
//
//   package       the stub qdsfx's bytes, then a ZIP archive (deflate level 6, no comment) holding
//                 "manifest.txt", "qdunpacker" and each content file under its bare name
//   manifest.txt  one bare file name per line, in the builder's list order, CR LF after each
//
// and the file-kind rules: which names the builder takes and where the installer puts each file.
// Every name in a manifest comes from the package's author, so the installer takes a line only
// when it is a plain file name.
#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qdv::pack {

inline constexpr const char* kManifestName = "manifest.txt";

// The text of a manifest for the list's entries (full paths): each entry's part after its last
// '/' or '\', CR LF after every line.
std::string ManifestText(const QStringList& a_entries);
// The bare name of a listed path: the text after the later of its last '/' and last '\'.
QString BareName(const QString& a_sPath);

// The lines of a manifest, the line breaks (LF, or CR LF) removed and nothing else trimmed. A last
// line without a break counts; an empty text has no lines.
std::vector<std::string> SplitManifest(const std::string& a_sText);

// The seven content kinds, in the order the readme rule searches them.
enum class ContentKind { kModule, kHak, kErf, kMovie, kMusic, kCharacter, kTalkTable };
// The folder below the installation of a kind.
const char* KindFolder(ContentKind a_kind);
// The kind of a content file for the readme rule: the first of ".mod", ".hak", ".erf", ".bik",
// ".bmu", ".bic", ".tlk" that the lower-cased line contains anywhere.
std::optional<ContentKind> ContentKindOf(const std::string& a_sLine);

// The folder a manifest line installs into, against the other lines of the same manifest; empty
// when the line is not installable: not a plain file name, of no installable kind, or a readme
// without its partner.
std::string ResolveDestination(const std::string& a_sLine, const std::vector<std::string>& a_manifest);

// The builder's type label (a string number of its table) of a listed path, by its last four
// characters in lower case.
int TypeLabelId(const QString& a_sPath);
// Whether a name's last twelve characters are exactly "manifest.txt".
bool IsManifestName(const QString& a_sPath);

// The lines of a resource list (".nrl") that name files of the nine kinds a list may hold; the
// others are left out and r_bSkippedKind tells that there were some.
std::vector<std::string> ResourceListLines(const std::string& a_sText, bool& r_bSkippedKind);
bool IsResourceListKind(const std::string& a_sPath);

// Sleeps between attempts; tests pass one that only counts.
using Sleeper = std::function<void(std::chrono::milliseconds)>;
void RealSleep(std::chrono::milliseconds a_wait);

// Reads "manifest.txt" of the folder: four attempts one second apart. False after the fourth
// failed one, with r_names left empty.
bool ReadManifestFile(const std::string& a_sFolder, std::vector<std::string>& r_names, const Sleeper& a_sleep);

}  // namespace qdv::pack
