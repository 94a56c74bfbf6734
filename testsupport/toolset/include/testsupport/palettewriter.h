// Writers of palette fixtures (GFF "ITP ", resource type 2030) and of the least blueprint files
// the palettes read (a name and a "PaletteID").
//
//   top struct: "MAIN" list of nodes
//   branch:     "NAME" or "STRREF", "LIST" of nodes
//   category:   "NAME" or "STRREF", "ID" (BYTE), "LIST" of nodes
//   blueprint:  "RESREF", "NAME"
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qdv::test {

struct PaletteEntry {
    // kOther: a struct of no palette kind (only "NAME"), as a damaged or foreign file has.
    enum Kind { kBranch, kCategory, kBlueprint, kOther };
    Kind m_kind = kBranch;
    std::string m_sName;
    int32_t m_nStrRef = -1;  // written instead of the name when not -1
    uint8_t m_nId = 255;
    std::string m_sResRef;
    std::vector<PaletteEntry> m_children;
};

PaletteEntry PaletteBranch(const std::string& a_sName, std::vector<PaletteEntry> a_children = {});
PaletteEntry PaletteCategory(uint8_t a_nId, const std::string& a_sName, std::vector<PaletteEntry> a_children = {});
PaletteEntry PaletteBlueprint(const std::string& a_sResRef, const std::string& a_sName);

// The bytes of a palette whose "MAIN" list holds the entries.
std::string BuildPalette(const std::vector<PaletteEntry>& a_top);
// A blueprint file of the file type ("UTI ", "UTC " ...) with its name in the label the kind uses
// ("LocalizedName" for items, "FirstName" for creatures, "LocName" for the others) in English,
// and "PaletteID".
std::string BuildPaletteBlueprint(const std::string& a_sFileType, const std::string& a_sName, uint8_t a_nPaletteId);

}  // namespace qdv::test
