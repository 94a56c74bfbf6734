// GUI layout files: the GFF files (resource type 2047, file type "GUI ") that panels are built
// from. Every object of a layout is a struct; the top-level struct is the panel's own object and
// children stand in their parent's "Obj_ChildList":
//
//   top-level   "Obj_NumTags" INT (200)   expected number of objects, sizes the tag table
//   every one   "Obj_Tag" CTavString       tag, matched without regard to case
//               "Obj_ResRef" CResRef       model; missing: no model (children then hang on nothing)
//               "Obj_X"/"Obj_Y"/"Obj_Z"    offset from the parent model's node "root", GUI units
//               "Obj_ChildList" List       children in order
//               "Obj_Type" INT (-1)        unclaimed objects: 5 static label, 9 text on the model
//               "Obj_Parent_Hook" (root)   node of the parent model a label's text hangs on
//               "Obj_Caption" Struct       font, STRREF or literal text, colour, alignment
//               "Obj_Label_X/Y/Z", "Obj_Label_Width/Height"  text placement and fixed box
//
// While a panel builds its layout it keeps a tag table: open addressing over the CRC-32 of the
// first 16 characters of the lower-cased tag, probing h, h + 1 ... modulo the capacity. The file
// is outside input (game data, haks a server makes players download): the table is sized from
// "Obj_NumTags" but grows when the file holds more objects than it declares, so no declared
// count (0, 1, negative, too small, huge) divides by zero, probes without end or writes past the
// table. Untagged objects get entries of their own, so every model the layout made is reached
// again and has one owner. Child lists are bounded in depth and a struct met twice is refused.
//
// Ownership of the models a layout makes: the top-level model becomes the panel's; a model bound
// by BindByTag belongs to its GUI object; the rest is decoration that dies with its parent model
// (or, hanging on nothing, is kept and deleted by the panel). A table destroyed before the build
// finished deletes the models nobody took.
#pragma once

#include <cstdint>
#include <vector>

#include "tavbase/resgff.h"
#include "tavbase/tavstring.h"

class Gob;

struct CGuiLayoutEntry {
    static constexpr uint32_t kBound = 0x1;
    static constexpr uint32_t kUsed = 0x2;
    static constexpr uint32_t kCaptionRead = 0x4;
    static constexpr uint32_t kModelTaken = 0x8;

    uint32_t m_nEntryFlags = 0;
    // Lower case.
    CTavString m_sTag;
    CResGFFStructRef m_gffStruct;
    Gob* m_pEntryModel = nullptr;
    Gob* m_pParentModel = nullptr;
};

class CGuiLayoutTable {
public:
    // Entries a layout may make at most, and the depth of its child lists.
    static constexpr int32_t kMaxEntries = 65536;
    static constexpr int32_t kMaxDepth = 32;

    // The capacity a declared tag count asks for (count x 3 / 2), at least 1 and at most the
    // entry limit.
    static int32_t CapacityFor(int64_t a_nDeclaredTags);
    // The hash of a tag: CRC-32 of its first 16 lower-cased characters.
    static uint32_t HashTag(const CTavString& a_sTag);

    explicit CGuiLayoutTable(int32_t a_nCapacity);
    // Deletes the models that no GUI object took, children before parents.
    ~CGuiLayoutTable();
    CGuiLayoutTable(const CGuiLayoutTable&) = delete;
    CGuiLayoutTable& operator=(const CGuiLayoutTable&) = delete;

    // A new used entry for the tag (lower-cased here); null when the entry limit is reached.
    CGuiLayoutEntry* Insert(const CTavString& a_sTag);
    // The first entry of the tag in probe order; with a_bUntakenOnly the first whose model no
    // GUI object took yet. Null when none.
    CGuiLayoutEntry* Find(const CTavString& a_sTag, bool a_bUntakenOnly = false);
    // The entry of a struct of the file, null when none.
    CGuiLayoutEntry* FindByStruct(uint32_t a_nStructIndex);

    int32_t GetCapacity() const { return static_cast<int32_t>(m_aSlots.size()); }
    int32_t GetCount() const { return static_cast<int32_t>(m_aEntries.size()); }
    // The entries in table (probe slot) order.
    std::vector<CGuiLayoutEntry*> InTableOrder() const;
    // The entries in the order they were read (parents before children).
    const std::vector<CGuiLayoutEntry*>& InReadOrder() const { return m_aEntries; }
    // Forgets every model without deleting it (the build handed each one to an owner).
    void ReleaseModels();
    // Forgets a model that its owner deletes before the build is done (as entry and as parent).
    void ForgetModel(const Gob* a_pModel);

private:
    void Grow();
    void Place(int32_t a_nEntry);

    std::vector<CGuiLayoutEntry*> m_aEntries;
    // Index into m_aEntries, -1 for a free slot.
    std::vector<int32_t> m_aSlots;
};
