// Item generators: a blueprint naming the item blueprints that treasure is drawn from, with a
// treasure value class and a flag for scaling by level. Current files are "UTG " (utg); the old
// "BTG " (btg) files carry the same labels and are still read.
//
// Top-level fields, in writing order: "ResRef" RESREF, "LocName", "Tag", "Scale" BYTE, "Value" BYTE,
// "ResRefList" (struct id 1: "ResRefElement" RESREF), "Comment". Unlike the other blueprints an
// item generator carries no palette id.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "qdtoolset/qdtclassdef.h"
#include "tavbase/resref.h"

inline constexpr int32_t kItemGeneratorResType = 2055;
inline constexpr int32_t kItemGeneratorOldResType = 2054;

class TQDItemGenerator : public TQDObject {
public:
    TQDItemGenerator();
    ~TQDItemGenerator();

    void ClearResRefList();
    // Reads every field but "Comment". An absent "ResRefList" leaves the entries as they are; a list
    // element without "ResRefElement" adds none.
    void ReadFields(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct);
    void WriteFields(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct) const;

    // Item blueprint names (uti, or old bti), in the user's order.
    std::vector<std::unique_ptr<CResRef>> ResRefList;
    uint8_t Scale = 0;
    // Index into the editor's list of treasure value classes.
    uint8_t Value = 2;
};

class TQDItemGeneratorTemplate : public TQDTemplate, public TQDItemGenerator {
public:
    TQDItemGeneratorTemplate();
    ~TQDItemGeneratorTemplate() override;

    int Load(const CTavString& a_sResName, int32_t a_nResType) override;
    void ReadGFF(CResGFF* a_pGFF) override;
    // "UTG " for a utg blueprint, "BTG " for a btg one.
    int Save(const CTavString& a_sPath) override;
    void SetResType(int32_t a_nResType) override { m_nResType = a_nResType; }
};
