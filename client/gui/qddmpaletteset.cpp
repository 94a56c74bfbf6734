/*
 * Loads blueprint palettes from GFF resources into trees of CPaletteNode, one tree per slot. The
 * constructor opens each slot's resource and passes it to ReadPalette, which empties that slot's
 * root and walks the structs recursively: ReadNodeAt tells branches from leaves, ReadChildren
 * builds the child arrays and calls ReadNodeAt again, and ReadLeaf fills the entries. A path of
 * struct indices travels down the recursion and stops loops and excess depth; a slot where that
 * happens ends up empty. Leaf labels and hiding are settled during the read from GameTalkTable and
 * g_pTavBase, so both must be ready before a set is constructed.
 */
#include "clientgui/qddmpaletteset.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

#include "tavbase/tavbase.h"
#include "gamerules/gametalktable.h"
#include "tavbase/tavreslog.h"
#include "tavbase/tlktable.h"

namespace qddmpaletteset_cpp {

constexpr int32_t kStrRefCreatureLabel = 53233;

struct SlotInfo {
    const char* m_pResource;
    int32_t m_nType;
};

// A row's position is its slot number, which also indexes m_aRoots. The rows therefore have to
// stay in step with the slot constants that FillTree uses.
constexpr SlotInfo kSlots[CQDDMPaletteSet::kSlotCount] = {
    {"CREATUREPALSTD", CQDDMPaletteSet::kTypeCreature},   {"CREATUREPALCUS", CQDDMPaletteSet::kTypeCreature},
    {"ITEMPALSTD", CQDDMPaletteSet::kTypeItem},           {"ITEMPALCUS", CQDDMPaletteSet::kTypeItem},
    {"ENCOUNTERPALSTD", CQDDMPaletteSet::kTypeEncounter}, {"ENCOUNTERPALCUS", CQDDMPaletteSet::kTypeEncounter},
    {"STDTRIGGER", CQDDMPaletteSet::kTypeTrigger},        {"TRIGGERPALCUS", CQDDMPaletteSet::kTypeTrigger},
    {"PLACEABLEPALSTD", CQDDMPaletteSet::kTypePlaceable}, {"PLACEABLEPALCUS", CQDDMPaletteSet::kTypePlaceable},
};

// The talk-table text with tokens replaced, in the table's current gender.
CTavString FetchWithTokens(int32_t a_nStrRef)
{
    CTlkFetchResult l_result;
    // Negative numbers are refused before the cast, because -1 would turn into 4294967295 and be
    // looked up as an ordinary reference.
    if (GameTalkTable == nullptr || a_nStrRef < 0 ||
        GameTalkTable->Fetch(static_cast<uint32_t>(a_nStrRef), l_result, 1) == 0) {
        return CTavString();
    }
    return l_result.m_sText;
}

// A 32-bit talk-table number, stored as DWORD or INT; -1 when absent.
int32_t ReadStrRef(CResGFF& a_gff, const CResGFFStructRef& a_struct)
{
    int32_t l_bFound = 0;
    // A DWORD holding 0xFFFFFFFF is found here and becomes -1, so it ends up the same as an absent
    // field.
    const uint32_t l_nWord = a_gff.ReadFieldDWORD(&a_struct, "STRREF", &l_bFound, 0);
    if (l_bFound != 0) {
        return static_cast<int32_t>(l_nWord);
    }
    const int32_t l_nInt = a_gff.ReadFieldINT(&a_struct, "STRREF", &l_bFound, -1);
    return l_bFound != 0 ? l_nInt : -1;
}

// Bit 0 the first expansion, bit 1 the second, of the content the installation reports.
bool ExpansionInstalled(int32_t a_nExpansion)
{
    // Expansion 1 tests mask 1 and expansion 2 tests mask 2. The argument must be at least 1, or
    // the shift count turns negative. Without g_pTavBase an expansion counts as not installed.
    return g_pTavBase != nullptr && (static_cast<uint32_t>(g_pTavBase->m_nContentFlags) & (1u << (a_nExpansion - 1))) != 0;
}

}  // namespace qddmpaletteset_cpp

namespace qpal = qddmpaletteset_cpp;

// Frees the subtree, then puts the fields back to those of an empty node. The node owns both the
// array and its children. Null entries are harmless, since deleting a null pointer does nothing.
void ResetPaletteNode(CPaletteNode& r_node)
{
    if (r_node.m_pChildren != nullptr) {
        for (uint32_t i = 0; i < r_node.m_nChildren; ++i) {
            delete r_node.m_pChildren[i];
        }
        delete[] r_node.m_pChildren;
    }
    r_node.m_pChildren = nullptr;
    r_node.m_nChildren = 0;
    r_node.m_nStrRef = -1;
    r_node.m_cBlueprint = CResRef();
    r_node.m_sName = CTavString();
    r_node.m_sFaction = CTavString();
    r_node.m_fChallengeRating = -1.0f;
    r_node.m_nObjectKind = 0;
    r_node.m_bLeaf = 0;
    r_node.m_bHidden = 0;
}

const char* CQDDMPaletteSet::SlotResource(int a_nSlot)
{
    return a_nSlot >= 0 && a_nSlot < kSlotCount ? qpal::kSlots[a_nSlot].m_pResource : "";
}

int32_t CQDDMPaletteSet::SlotType(int a_nSlot)
{
    return a_nSlot >= 0 && a_nSlot < kSlotCount ? qpal::kSlots[a_nSlot].m_nType : 0;
}

CQDDMPaletteSet::CQDDMPaletteSet()
{
    for (int l_nSlot = 0; l_nSlot < kSlotCount; ++l_nSlot) {
        // Each palette is given back before the next is opened.
        CResGFF l_gff(kPaletteResType, kPaletteFileType, CResRef(SlotResource(l_nSlot)));
        // A resource that did not load leaves its root as constructed, so the other slots still
        // fill.
        if (l_gff.m_bLoaded != 0) {
            ReadPalette(l_nSlot, l_gff);
        }
    }
}

// A slot out of range changes nothing. With a valid slot the former tree is gone whatever the
// result, so pointers to its nodes end with this call.
bool CQDDMPaletteSet::ReadPalette(int a_nSlot, CResGFF& a_gff)
{
    if (a_nSlot < 0 || a_nSlot >= kSlotCount) {
        return false;
    }
    CPaletteNode& r_root = m_aRoots[a_nSlot];
    ResetPaletteNode(r_root);
    CResGFFStructRef l_top;
    if (a_gff.GetTopLevelStruct(&l_top) == 0) {
        return false;
    }
    if (!ReadNode(a_gff, l_top, SlotType(a_nSlot), r_root)) {
        // The failed read has already hung part of the tree on the root; this frees that part, so
        // the slot is empty rather than half filled.
        ResetPaletteNode(r_root);
        TavResLog("Palette %s refused: nested too deeply or looping", SlotResource(a_nSlot));
        return false;
    }
    return true;
}

bool CQDDMPaletteSet::ReadNode(CResGFF& a_gff, const CResGFFStructRef& a_struct, int32_t a_nType,
                               CPaletteNode& r_node)
{
    std::vector<uint32_t> l_path;
    return ReadNodeAt(a_gff, a_struct, a_nType, r_node, l_path);
}

// r_path holds the struct indices from the root down to the parent. With a path of 0, 4, 9 a child
// with index 4 is refused as a loop, while a struct shared by two separate branches is accepted,
// because each index is popped on the way out.
bool CQDDMPaletteSet::ReadNodeAt(CResGFF& a_gff, const CResGFFStructRef& a_struct, int32_t a_nType,
                                 CPaletteNode& r_node, std::vector<uint32_t>& r_path)
{
    if (static_cast<int32_t>(r_path.size()) >= kMaxDepth ||
        std::find(r_path.begin(), r_path.end(), a_struct.m_nIndex) != r_path.end()) {
        return false;
    }
    r_path.push_back(a_struct.m_nIndex);
    bool l_bRead = true;
    CResGFFListRef l_list;
    // MAIN is tried first and leaves m_nStrRef at -1, so such a node gets no row of its own in the
    // tree. LIST marks a named category, and a struct with neither list is a leaf.
    if (a_gff.GetList(&l_list, &a_struct, "MAIN") != 0) {
        l_bRead = ReadChildren(a_gff, l_list, a_nType, r_node, r_path);
    } else if (a_gff.GetList(&l_list, &a_struct, "LIST") != 0) {
        r_node.m_nStrRef = qpal::ReadStrRef(a_gff, a_struct);
        l_bRead = ReadChildren(a_gff, l_list, a_nType, r_node, r_path);
    } else {
        ReadLeaf(a_gff, a_struct, a_nType, r_node);
    }
    r_path.pop_back();
    return l_bRead;
}

bool CQDDMPaletteSet::ReadChildren(CResGFF& a_gff, const CResGFFListRef& a_list, int32_t a_nType,
                                   CPaletteNode& r_node, std::vector<uint32_t>& r_path)
{
    const uint32_t l_nCount = a_gff.GetListCount(&a_list);
    if (l_nCount == 0) {
        return true;
    }
    // The trailing parentheses null the entries. Elements that cannot be fetched stay null, and a
    // read that stops halfway can still be freed.
    r_node.m_pChildren = new CPaletteNode*[l_nCount]();
    r_node.m_nChildren = l_nCount;
    for (uint32_t i = 0; i < l_nCount; ++i) {
        CResGFFStructRef l_element;
        if (a_gff.GetListElement(&l_element, &a_list, i) == 0) {
            continue;
        }
        // The child is attached before it is read, so on failure the parent already owns it and
        // the reset in ReadPalette reaches it.
        r_node.m_pChildren[i] = new CPaletteNode();
        if (!ReadNodeAt(a_gff, l_element, a_nType, *r_node.m_pChildren[i], r_path)) {
            return false;
        }
    }
    return true;
}

void CQDDMPaletteSet::ReadLeaf(CResGFF& a_gff, const CResGFFStructRef& a_struct, int32_t a_nType,
                               CPaletteNode& r_node)
{
    r_node.m_bLeaf = 1;
    r_node.m_nObjectKind = a_nType;
    int32_t l_bFound = 0;
    r_node.m_cBlueprint = a_gff.ReadFieldCResRef(&a_struct, "RESREF", &l_bFound, CResRef());
    if (l_bFound == 0) {
        r_node.m_bHidden = 1;
    }
    const CTavString l_sBlueprint = r_node.m_cBlueprint.GetResRefStr();
    const char* l_pName = l_sBlueprint.CStr();
    // The prefix is compared without regard to case. Prefixes x0 and x1 both need expansion 1, x2
    // needs expansion 2. An entry hidden above for its missing RESREF stays hidden even when the
    // expansion is there.
    if (strncasecmp(l_pName, "x0", 2) == 0 || strncasecmp(l_pName, "x1", 2) == 0) {
        r_node.m_bHidden = r_node.m_bHidden != 0 || !qpal::ExpansionInstalled(1) ? 1 : 0;
    } else if (strncasecmp(l_pName, "x2", 2) == 0) {
        r_node.m_bHidden = r_node.m_bHidden != 0 || !qpal::ExpansionInstalled(2) ? 1 : 0;
    }
    r_node.m_sName = a_gff.ReadFieldCTavString(&a_struct, "NAME", &l_bFound, CTavString());
    if (r_node.m_sName.IsEmpty()) {
        r_node.m_sName = qpal::FetchWithTokens(qpal::ReadStrRef(a_gff, a_struct));
    }
    if (a_nType != kTypeCreature) {
        return;
    }
    r_node.m_sFaction = a_gff.ReadFieldCTavString(&a_struct, "FACTION", &l_bFound, CTavString());
    const float l_fRating = a_gff.ReadFieldFLOAT(&a_struct, "CR", &l_bFound, 0.0f);
    // -1 keeps a missing rating apart from a stored 0. The label then shows -1, and a rating of
    // 0.25 shows as 0.
    r_node.m_fChallengeRating = l_bFound != 0 ? l_fRating : -1.0f;
    if (GameTalkTable == nullptr) {
        return;
    }
    char l_aRating[64];
    std::snprintf(l_aRating, sizeof(l_aRating), "%.0f", static_cast<double>(r_node.m_fChallengeRating));
    // The tokens must be set before the fetch that replaces them. They live in the global table,
    // so the plain name goes in as token 0 before m_sName is overwritten with the finished label.
    GameTalkTable->PutCustomToken(0, r_node.m_sName);
    GameTalkTable->PutCustomToken(1, r_node.m_sFaction);
    GameTalkTable->PutCustomToken(2, CTavString(l_aRating));
    const CTavString l_sLabel = qpal::FetchWithTokens(qpal::kStrRefCreatureLabel);
    // A talk table without the creature text keeps the plain name rather than an empty row.
    if (!l_sLabel.IsEmpty()) {
        r_node.m_sName = l_sLabel;
    }
}

