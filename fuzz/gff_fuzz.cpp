// Feeds arbitrary bytes to the GFF reader, in both modes, and to the writer.
//
// For every input:
//   1. mapped: the bytes as resource data through the parse step; every struct reachable from the
//      root is walked and every field read with the reader of its type. The walk must end and
//      visit no struct twice (the load promises a tree).
//   2. owned: the same bytes through LoadFromMemory; it must accept exactly what the parse step
//      accepted and every read must give the same answer.
//   3. the owned copy written out unchanged must read back with the same answers again; then,
//      after a round of edits (fields, structs, list elements, replace mode), written out again,
//      it must load.
// Any difference or broken promise aborts, so the fuzzer reports it like a crash.
//
// Seeds (files of every field type, nested structs and lists, made with our own writer) are in
// fuzz/corpus/gff; give a fresh folder first so new inputs do not land among them:
//   mkdir -p build-fuzz/corpus-gff
//   build-fuzz/fuzz/gff_fuzz -max_total_time=300 build-fuzz/corpus-gff fuzz/corpus/gff
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tavbase/resgff.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavfile.h"
#include "fuzzsupport.h"

namespace {

constexpr uint16_t kTypeGFF = 2037;

void Append(std::string& r_sDigest, uint64_t a_nValue)
{
    r_sDigest.append(reinterpret_cast<const char*>(&a_nValue), sizeof(a_nValue));
}

void Append(std::string& r_sDigest, const char* a_pText, size_t a_nLength)
{
    Append(r_sDigest, a_nLength);
    r_sDigest.append(a_pText, a_nLength);
}

// Reads one field with the reader of its type (and once with a wrong reader, which must fail).
void ReadField(CResGFF& a_gff, const CResGFFStructRef& a_struct, const char* a_pLabel, uint32_t a_nType,
               std::string& r_sDigest, std::vector<uint32_t>& r_pending)
{
    int32_t l_bOk = 0;
    switch (a_nType) {
    case CResGFF::FIELD_BYTE:
        Append(r_sDigest, a_gff.ReadFieldBYTE(&a_struct, a_pLabel, &l_bOk, 0x5A));
        break;
    case CResGFF::FIELD_CHAR:
        Append(r_sDigest, static_cast<uint64_t>(a_gff.ReadFieldCHAR(&a_struct, a_pLabel, &l_bOk, 7)));
        break;
    case CResGFF::FIELD_WORD:
        Append(r_sDigest, a_gff.ReadFieldWORD(&a_struct, a_pLabel, &l_bOk, 7));
        break;
    case CResGFF::FIELD_SHORT:
        Append(r_sDigest, static_cast<uint64_t>(a_gff.ReadFieldSHORT(&a_struct, a_pLabel, &l_bOk, 7)));
        break;
    case CResGFF::FIELD_DWORD:
        Append(r_sDigest, a_gff.ReadFieldDWORD(&a_struct, a_pLabel, &l_bOk, 7));
        break;
    case CResGFF::FIELD_INT:
        Append(r_sDigest, static_cast<uint64_t>(a_gff.ReadFieldINT(&a_struct, a_pLabel, &l_bOk, 7)));
        break;
    case CResGFF::FIELD_DWORD64:
        Append(r_sDigest, a_gff.ReadFieldDWORD64(&a_struct, a_pLabel, &l_bOk, 0x0123456789ABCDEFull));
        break;
    case CResGFF::FIELD_FLOAT: {
        const float l_fValue = a_gff.ReadFieldFLOAT(&a_struct, a_pLabel, &l_bOk, 2.5f);
        uint32_t l_nBits;
        std::memcpy(&l_nBits, &l_fValue, 4);
        Append(r_sDigest, l_nBits);
        break;
    }
    case CResGFF::FIELD_CTAVSTRING: {
        const CTavString l_sText = a_gff.ReadFieldCTavString(&a_struct, a_pLabel, &l_bOk, "default");
        Append(r_sDigest, l_sText.CStr(), static_cast<size_t>(l_sText.GetLength()));
        break;
    }
    case CResGFF::FIELD_CRESREF: {
        const CResRef l_cName = a_gff.ReadFieldCResRef(&a_struct, a_pLabel, &l_bOk, CResRef("default"));
        Append(r_sDigest, l_cName.GetResRef(), 16);
        break;
    }
    case CResGFF::FIELD_CTAVLOCSTRING: {
        const CTavLocString l_sText = a_gff.ReadFieldCTavLocString(&a_struct, a_pLabel, &l_bOk);
        Append(r_sDigest, static_cast<uint64_t>(l_sText.m_nStringRef));
        for (int i = 0; i < l_sText.GetStringCount(); ++i) {
            int l_nLanguage = 0;
            uint8_t l_nGender = 0;
            CTavString l_sEntry;
            l_sText.GetStringByIndex(i, l_nLanguage, l_sEntry, l_nGender);
            Append(r_sDigest, static_cast<uint64_t>(l_nLanguage) * 256 + l_nGender);
            Append(r_sDigest, l_sEntry.CStr(), static_cast<size_t>(l_sEntry.GetLength()));
        }
        break;
    }
    case CResGFF::FIELD_VOID: {
        uint8_t l_aBuffer[64] = {};
        a_gff.ReadFieldVOID(&a_struct, l_aBuffer, sizeof(l_aBuffer), a_pLabel, &l_bOk);
        r_sDigest.append(reinterpret_cast<const char*>(l_aBuffer), sizeof(l_aBuffer));
        break;
    }
    case CResGFF::FIELD_STRUCT: {
        CResGFFStructRef l_child;
        if (a_gff.GetStructFromStruct(&l_child, &a_struct, a_pLabel)) {
            l_bOk = 1;
            r_pending.push_back(l_child.m_nIndex);
        }
        break;
    }
    case CResGFF::FIELD_LIST: {
        CResGFFListRef l_list;
        if (a_gff.GetList(&l_list, &a_struct, a_pLabel)) {
            l_bOk = 1;
            const uint32_t l_nCount = a_gff.GetListCount(&l_list);
            Append(r_sDigest, l_nCount);
            for (uint32_t i = 0; i < l_nCount; ++i) {
                CResGFFStructRef l_element;
                if (a_gff.GetListElement(&l_element, &l_list, i)) {
                    r_pending.push_back(l_element.m_nIndex);
                }
            }
        }
        break;
    }
    default:
        break;
    }
    Append(r_sDigest, static_cast<uint64_t>(l_bOk));
    // A reader of another type succeeds only when the label's first field has that other type.
    const uint32_t l_nWrongType = a_nType == CResGFF::FIELD_INT ? CResGFF::FIELD_DWORD : CResGFF::FIELD_INT;
    int32_t l_bWrong = 0;
    if (l_nWrongType == CResGFF::FIELD_INT) {
        a_gff.ReadFieldINT(&a_struct, a_pLabel, &l_bWrong);
    } else {
        a_gff.ReadFieldDWORD(&a_struct, a_pLabel, &l_bWrong);
    }
    if ((l_bWrong != 0) != (a_gff.GetFieldType(&a_struct, a_pLabel, 0) == l_nWrongType)) {
        std::abort();
    }
}

// Walks the tree from the root without recursion; aborts when a struct comes round twice.
std::string Walk(CResGFF& a_gff, size_t a_nInputSize)
{
    std::string l_sDigest;
    CTavString l_sType;
    CTavString l_sVersion;
    a_gff.GetFileTypeAndVersion(&l_sType, &l_sVersion);
    Append(l_sDigest, l_sType.CStr(), static_cast<size_t>(l_sType.GetLength()));
    std::vector<uint32_t> l_pending{0};
    std::vector<uint8_t> l_visited;
    while (!l_pending.empty()) {
        CResGFFStructRef l_struct{l_pending.back()};
        l_pending.pop_back();
        if (l_struct.m_nIndex >= l_visited.size()) {
            l_visited.resize(l_struct.m_nIndex + 1, 0);
        }
        if (l_visited[l_struct.m_nIndex]++) {
            std::abort();
        }
        Append(l_sDigest, a_gff.GetStructId(&l_struct));
        const uint32_t l_nCount = a_gff.GetFieldCount(&l_struct);
        Append(l_sDigest, l_nCount);
        // Positions beyond what the input could describe cannot hold readable fields.
        const uint64_t l_nPositions = l_nCount < a_nInputSize / 4 + 2 ? l_nCount : a_nInputSize / 4 + 2;
        for (uint32_t p = 0; p < l_nPositions; ++p) {
            CResGFFField l_field;
            if (!a_gff.GetField(&l_struct, p, &l_field)) {
                Append(l_sDigest, 0xFFFFFFFFull);
                continue;
            }
            const char* l_pLabel = a_gff.GetFieldLabel(&l_struct, p);
            if (l_pLabel == nullptr) {
                continue;
            }
            const std::string l_sLabel = l_pLabel;
            Append(l_sDigest, l_sLabel.data(), l_sLabel.size());
            Append(l_sDigest, l_field.m_nType);
            // Reads by label reach the first field of a label; a later field of the same label is
            // read (and its children followed) only through that first one.
            std::vector<uint32_t> l_children;
            ReadField(a_gff, l_struct, l_sLabel.c_str(), l_field.m_nType, l_sDigest, l_children);
            if (a_gff.GetFieldByLabel(&l_struct, l_sLabel.c_str()) == static_cast<int32_t>(p)) {
                l_pending.insert(l_pending.end(), l_children.begin(), l_children.end());
            }
        }
    }
    return l_sDigest;
}

struct Setup {
    Setup()
    {
        char l_aFolder[] = "/tmp/gfffuzz-XXXXXX";
        const char* l_pMade = ::mkdtemp(l_aFolder);
        if (l_pMade == nullptr) {
            std::abort();
        }
        m_sFolder = l_pMade;
        qdv::fuzz::RemoveAtExit(m_sFolder);
        g_pTavBase = new CTavBase();
        g_pTavBase->m_pAliases->Add("FUZZ", m_sFolder.c_str());
    }
    std::string m_sFolder;
};

// Writes the GFF through the file layer and answers the bytes of the file.
std::string WriteOut(CResGFF& a_gff, const Setup& a_setup)
{
    {
        CTavFile l_file("FUZZ:out", kTypeGFF, "wb");
        if (!l_file.IsOpen() || !a_gff.WriteGFFToFile(&l_file)) {
            std::abort();
        }
    }
    std::string l_sBytes;
    std::FILE* l_pFile = std::fopen((a_setup.m_sFolder + "/out.gff").c_str(), "rb");
    if (l_pFile == nullptr) {
        std::abort();
    }
    char l_aChunk[65536];
    size_t l_nRead;
    while ((l_nRead = std::fread(l_aChunk, 1, sizeof(l_aChunk), l_pFile)) > 0) {
        l_sBytes.append(l_aChunk, l_nRead);
    }
    std::fclose(l_pFile);
    if (l_sBytes.size() != a_gff.GetTotalSize()) {
        std::abort();
    }
    return l_sBytes;
}

void Edit(CResGFF& a_gff, const uint8_t* a_pData, size_t a_nSize)
{
    CResGFFStructRef l_root;
    a_gff.GetTopLevelStruct(&l_root);
    const uint8_t l_nChoice = a_nSize > 8 ? a_pData[a_nSize - 1] : 0;
    a_gff.m_bReplaceExisting = l_nChoice & 1;
    // Labels taken from the file, so replace mode meets existing fields of every type.
    const char* l_pLabel = a_gff.GetFieldLabel(&l_root, l_nChoice % 4);
    const std::string l_sLabel = l_pLabel != nullptr ? l_pLabel : "Fresh";
    a_gff.WriteFieldINT(&l_root, -1, l_sLabel.c_str());
    a_gff.WriteFieldDWORD64(&l_root, 0x1122334455667788ull, l_sLabel.c_str());
    a_gff.WriteFieldCTavString(&l_root, "edited", l_sLabel.c_str());
    CTavLocString l_sText;
    l_sText.AddString(2, "zwei", 1);
    a_gff.WriteFieldCTavLocString(&l_root, l_sText, "Loc");
    a_gff.WriteFieldVOID(&l_root, a_pData, static_cast<uint32_t>(a_nSize < 16 ? a_nSize : 16), "Void");
    CResGFFStructRef l_child;
    if (a_gff.AddStruct(&l_child, &l_root, "Child", 3)) {
        a_gff.WriteFieldCResRef(&l_child, CResRef("Edited"), "Ref");
        a_gff.WriteFieldSHORT(&l_child, -3, "S");
    }
    // Grow the first list of the root, whatever state its block is in.
    for (uint32_t p = 0; p < 8; ++p) {
        const char* l_pField = a_gff.GetFieldLabel(&l_root, p);
        if (l_pField != nullptr && a_gff.GetFieldType(&l_root, nullptr, p) == CResGFF::FIELD_LIST) {
            const std::string l_sList = l_pField;
            CResGFFListRef l_list;
            if (a_gff.GetList(&l_list, &l_root, l_sList.c_str())) {
                CResGFFStructRef l_element;
                a_gff.AddListElement(&l_element, &l_list, 4);
                a_gff.WriteFieldBYTE(&l_element, 1, "B");
            }
            break;
        }
    }
    a_gff.CompactIndices(0, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    static Setup s_setup;
    if (a_nSize > 0xFFFFFFFFu) {
        return 0;
    }
    // 1. Mapped, as the resource manager hands data to the parse step (the expected file type is
    // taken from the input so that the rest of the checks are reached).
    char l_aType[5] = {};
    std::memcpy(l_aType, a_pData, a_nSize < 4 ? a_nSize : 4);
    std::string l_sMappedDigest;
    int l_bMapped = 0;
    {
        CResGFF l_mapped(kTypeGFF, l_aType, CResRef("fuzz"));
        l_mapped.m_pResource = std::malloc(a_nSize > 0 ? a_nSize : 1);
        std::memcpy(l_mapped.m_pResource, a_pData, a_nSize);
        l_mapped.m_nSize = static_cast<uint32_t>(a_nSize);
        l_bMapped = l_mapped.OnResourceParse();
        if (l_bMapped) {
            l_sMappedDigest = Walk(l_mapped, a_nSize);
        }
        l_mapped.OnResourceRelease();
        // The data block goes with the object (freed by the resource base without a manager).
    }

    // 2. Owned: the same answers.
    CResGFF l_owned;
    const int l_bOwned = l_owned.LoadFromMemory(a_pData, static_cast<uint32_t>(a_nSize));
    const bool l_bTypeMatches = a_nSize >= 4 && std::strlen(l_aType) == 4;
    if (l_bOwned != l_bMapped && l_bTypeMatches) {
        std::abort();
    }
    if (!l_bOwned) {
        return 0;
    }
    const std::string l_sOwnedDigest = Walk(l_owned, a_nSize);
    if (l_bMapped && l_sOwnedDigest != l_sMappedDigest) {
        std::abort();
    }

    // 3. Written unchanged, it reads the same; edited and written, it loads.
    const std::string l_sCopy = WriteOut(l_owned, s_setup);
    CResGFF l_reread;
    if (!l_reread.LoadFromMemory(l_sCopy.data(), static_cast<uint32_t>(l_sCopy.size())) ||
        Walk(l_reread, a_nSize) != l_sOwnedDigest) {
        std::abort();
    }
    Edit(l_owned, a_pData, a_nSize);
    const std::string l_sEdited = WriteOut(l_owned, s_setup);
    CResGFF l_edited;
    if (!l_edited.LoadFromMemory(l_sEdited.data(), static_cast<uint32_t>(l_sEdited.size()))) {
        std::abort();
    }
    Walk(l_edited, l_sEdited.size());
    return 0;
}
