/*
 * Builds palettes and small blueprints in memory as GFF files and returns their bytes. The Palette
 * helpers only fill a tree of plain entries; BuildPalette then walks it depth first, adding one
 * list element for each entry and writing its fields into it. A write that fails anywhere gives up
 * the whole file and yields an empty string, so a test never receives half a palette.
 */
#include "testsupport/palettewriter.h"

#include "tavbase/resgff.h"
#include "tavbase/tavlocstring.h"

namespace qdv::test {

namespace palettewriter_cpp {

// Writes one entry into a struct that the caller has already added, then calls itself for the
// children. Blueprints and kOther entries return early, so they get no "LIST" and their children
// are ignored.
bool WritePaletteEntry(CResGFF& a_gff, const CResGFFStructRef& a_struct, const PaletteEntry& a_entry)
{
    if (a_entry.m_kind == PaletteEntry::kBlueprint) {
        return a_gff.WriteFieldCResRef(&a_struct, CResRef(a_entry.m_sResRef.c_str()), "RESREF") != 0 &&
               a_gff.WriteFieldCTavString(&a_struct, CTavString(a_entry.m_sName.c_str()), "NAME") != 0;
    }
    if (a_entry.m_kind == PaletteEntry::kOther) {
        return a_gff.WriteFieldCTavString(&a_struct, CTavString(a_entry.m_sName.c_str()), "NAME") != 0;
    }
    // A reference of 0 or more takes the place of the name; a negative one, such as the default
    // -1, has the name written.
    bool l_bWritten = a_entry.m_nStrRef >= 0
                          ? a_gff.WriteFieldDWORD(&a_struct, static_cast<uint32_t>(a_entry.m_nStrRef), "STRREF") != 0
                          : a_gff.WriteFieldCTavString(&a_struct, CTavString(a_entry.m_sName.c_str()), "NAME") != 0;
    if (a_entry.m_kind == PaletteEntry::kCategory) {
        l_bWritten = l_bWritten && a_gff.WriteFieldBYTE(&a_struct, a_entry.m_nId, "ID") != 0;
    }
    CResGFFListRef l_list;
    // The list is added even when there are no children, so an empty branch or category still
    // carries an empty "LIST".
    if (!l_bWritten || a_gff.AddList(&l_list, &a_struct, "LIST") == 0) {
        return false;
    }
    for (const PaletteEntry& l_child : a_entry.m_children) {
        CResGFFStructRef l_struct;
        if (a_gff.AddListElement(&l_struct, &l_list, 0) == 0 || !WritePaletteEntry(a_gff, l_struct, l_child)) {
            return false;
        }
    }
    return true;
}

std::string GffBytes(CResGFF& a_gff)
{
    std::vector<uint8_t> l_bytes;
    if (a_gff.SaveToBuffer(l_bytes) == 0) {
        return std::string();
    }
    return std::string(l_bytes.begin(), l_bytes.end());
}

}  // namespace palettewriter_cpp

PaletteEntry PaletteBranch(const std::string& a_sName, std::vector<PaletteEntry> a_children)
{
    PaletteEntry l_entry;
    l_entry.m_kind = PaletteEntry::kBranch;
    l_entry.m_sName = a_sName;
    l_entry.m_children = std::move(a_children);
    return l_entry;
}

PaletteEntry PaletteCategory(uint8_t a_nId, const std::string& a_sName, std::vector<PaletteEntry> a_children)
{
    // Starts as a branch because both kinds share name and children; the kind must be changed
    // afterwards, as PaletteBranch sets its own.
    PaletteEntry l_entry = PaletteBranch(a_sName, std::move(a_children));
    l_entry.m_kind = PaletteEntry::kCategory;
    l_entry.m_nId = a_nId;
    return l_entry;
}

PaletteEntry PaletteBlueprint(const std::string& a_sResRef, const std::string& a_sName)
{
    PaletteEntry l_entry;
    l_entry.m_kind = PaletteEntry::kBlueprint;
    l_entry.m_sResRef = a_sResRef;
    l_entry.m_sName = a_sName;
    return l_entry;
}

std::string BuildPalette(const std::vector<PaletteEntry>& a_top)
{
    CResGFF l_gff;
    CResGFFStructRef l_root;
    CResGFFListRef l_main;
    if (l_gff.CreateGFFFile(&l_root, "ITP ", "V3.2") == 0 || l_gff.AddList(&l_main, &l_root, "MAIN") == 0) {
        return std::string();
    }
    // The order of the entries becomes the order of the list elements.
    for (const PaletteEntry& l_entry : a_top) {
        CResGFFStructRef l_struct;
        if (l_gff.AddListElement(&l_struct, &l_main, 0) == 0 ||
            !palettewriter_cpp::WritePaletteEntry(l_gff, l_struct, l_entry)) {
            return std::string();
        }
    }
    return palettewriter_cpp::GffBytes(l_gff);
}

std::string BuildPaletteBlueprint(const std::string& a_sFileType, const std::string& a_sName, uint8_t a_nPaletteId)
{
    CResGFF l_gff;
    CResGFFStructRef l_root;
    if (l_gff.CreateGFFFile(&l_root, a_sFileType.c_str(), "V3.2") == 0) {
        return std::string();
    }
    // The comparison covers all four characters, including the trailing space: "UTI" without it
    // would get "LocName".
    const char* l_pLabel = a_sFileType == "UTI " ? "LocalizedName" : a_sFileType == "UTC " ? "FirstName" : "LocName";
    CTavLocString l_sName;
    l_sName.AddString(0, CTavString(a_sName.c_str()));
    // The type "UTM " keeps its palette number under "ID"; the other types use "PaletteID".
    if (l_gff.WriteFieldCTavLocString(&l_root, l_sName, l_pLabel) == 0 ||
        l_gff.WriteFieldBYTE(&l_root, a_nPaletteId, a_sFileType == "UTM " ? "ID" : "PaletteID") == 0) {
        return std::string();
    }
    return palettewriter_cpp::GffBytes(l_gff);
}

}  // namespace qdv::test
