// The census of what the client loads by name: a scan of the client's sources for every layout,
// GUI model, font, picture, plain GFF resource and talk-table text named by a literal (directly, by
// a named constant, a ternary of literals or a static table of literals), and the check of each
// name against an installation and against the demo's `.needs` lists.
//
// The loaders are found, not listed: besides a few seeds (the engine's NewGob in the GUI, the
// panels' layout setters, the plain GFF reader), every function of the client whose parameter is
// named as a name of a kind (`const char* a_pLayout`, `const CResRef& a_cTexture`,
// `uint32_t a_nStrRef`...) is a loader of that kind at that argument, and so are its callers.
// Comments are stripped before the scan, and `tests/` folders are skipped.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qdv::demobuild {

struct CensusName {
    // "layout", "model", "font", "texture", "gff" or "text" (a talk-table reference).
    std::string kind;
    std::string name;
    // "<path below the source folder>:<line>" of the literal.
    std::string where;
};

// Every name the client's sources (<a_sourceRoot>/client, `tests/` folders left out) load by name,
// one entry per kind and name (case does not count for resource names), at its first place in
// path order.
std::vector<CensusName> ScanClientSources(const std::filesystem::path& a_sourceRoot);

// The names the installation does not hold: resources through the override folder and
// chitin.key, texts through dialog.tlk (a reference without text is missing).
std::vector<CensusName> MissingFromInstallation(const std::vector<CensusName>& a_names,
                                                const std::filesystem::path& a_installation);

// The pictures the client names at run time from the module's own data, which no literal of its
// sources shows: the icon of every item blueprint of a_module (built from its base item's row of
// a_rules/baseitems.2da and its model part numbers, as the item grids ask for it; an item without
// its own icon falls back to the row's "DefaultIcon", but the module's items are meant to show
// their own) and the medium portrait of every creature blueprint (its "PortraitId" row of
// a_rules/portraits.2da, else its "Portrait", else the default male face), which the examine
// panel shows. Kind "texture", the place "<module folder's name>/<file>:<line of the field>".
// Armour and cloth (model type 3) are left out: their icons are layers of body parts.
std::vector<CensusName> ScanModuleTableNames(const std::filesystem::path& a_module,
                                             const std::filesystem::path& a_rules);

// The resource names (not texts) that no line of any `.needs` file below a_guiFolder lists.
std::vector<CensusName> MissingFromNeeds(const std::vector<CensusName>& a_names,
                                         const std::filesystem::path& a_guiFolder);

// Every place the client's sources name a talk-table text by number (kind "text"), one entry per
// number and place, in path order.
std::vector<CensusName> ScanClientTextUses(const std::filesystem::path& a_sourceRoot);

// A rules text: an entry of the rules folder's dialog.txt that a text cell (a name, plural,
// description... column) of one of the folder's 2DA tables names.
struct RulesTextCell {
    uint32_t strRef = 0;
    std::string text;
    // "<table>.2da:<row label>:<column>".
    std::string where;
};

// Every 2DA text cell of the rules folder that names an entry of its dialog.txt, table by table.
std::vector<RulesTextCell> RulesTextCells(const std::filesystem::path& a_rules);

// A number the client code uses for a text of its own that the rules give to one of theirs.
struct TextClash {
    uint32_t strRef = 0;
    std::string client;  // the client's place
    std::string rules;   // the first rules cell naming it
    std::string text;    // the rules' text
};

// The program text numbers (ScanClientTextUses, ScanProgramTextUses) that are rules texts, one entry per client place,
// by number; the numbers the client means to share with the rules are left out.
std::vector<TextClash> ClientRulesTextClashes(const std::vector<CensusName>& a_textUses,
                                              const std::filesystem::path& a_rules);

// "<number>: client <file:line> / rules <table>.2da:<row>:<column> \"<text>\"".
std::string ClashLine(const TextClash& a_clash);

// Every place the sources of every program (the client, the server and the dedicated server's
// shell, the module editor, the tools and the libraries they share; `tests/` folders left out)
// name a talk-table text by number (kind "text"), one entry per number and place, in path order.
std::vector<CensusName> ScanProgramTextUses(const std::filesystem::path& a_sourceRoot);

// Every talk-table number the data under a_data names (kind "text"): the text columns of the
// rules' 2DA tables, the layouts' and GFF texts' text fields (a label holding "StrRef", a GUI
// resource's "Text", a LOCSTRING with a reference) and the scripts' calls of the commands that
// take a string reference (a parameter of qdscript.nss named for one) with a number. The place
// is "<path below a_data>:<line>" (a table's "<table>.2da:<row label>:<column>").
std::vector<CensusName> ScanDataTextReferences(const std::filesystem::path& a_data);

// One entry of a talk-table text source.
struct SourceText {
    uint32_t strRef = 0;
    std::string text;
    std::string where;  // "<path below the data folder>:<line>"
};

// Every entry of every text source the installations' talk table is merged from, below a_data:
// rules/dialog.txt, the script compiler's messages (rules/scripterrors.txt, each at minus its
// code), every other <folder>/dialog.txt and the GUI's demo/gui/**/*.texts, in that order.
std::vector<SourceText> ReadTextSources(const std::filesystem::path& a_data);

// The numbers the sources give different words, one line each: the number, then each place and its
// words.
std::vector<std::string> TextNumberClashes(const std::vector<SourceText>& a_texts);

// "<kind> <name> (<where>)".
std::string CensusLine(const CensusName& a_name);

}  // namespace qdv::demobuild
