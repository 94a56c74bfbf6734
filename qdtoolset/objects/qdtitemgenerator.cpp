#include "qdtoolset/qdtitemgenerator.h"

#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qtext.h"
#include "tavbase/resgff.h"
#include "tavbase/tavstring.h"

TQDItemGenerator::TQDItemGenerator() = default;

TQDItemGenerator::~TQDItemGenerator() = default;

void TQDItemGenerator::ClearResRefList() { ResRefList.clear(); }

void TQDItemGenerator::ReadFields(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct)
{
    int32_t l_bFound = 0;
    TemplateResRef = a_pGFF->ReadFieldCResRef(a_pStruct, "ResRef", &l_bFound);
    LocalizedName = a_pGFF->ReadFieldCTavLocString(a_pStruct, "LocName", &l_bFound);
    Tag = a_pGFF->ReadFieldCTavString(a_pStruct, "Tag", &l_bFound);
    // No range check: the editor's lists clamp what they show.
    Scale = a_pGFF->ReadFieldBYTE(a_pStruct, "Scale", &l_bFound, 0);
    Value = a_pGFF->ReadFieldBYTE(a_pStruct, "Value", &l_bFound, 0);
    CResGFFListRef l_list;
    if (!a_pGFF->GetList(&l_list, a_pStruct, "ResRefList")) {
        return;
    }
    ClearResRefList();
    const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
    for (uint32_t i = 0; i < l_nCount; ++i) {
        CResGFFStructRef l_element;
        if (!a_pGFF->GetListElement(&l_element, &l_list, i)) {
            break;
        }
        int32_t l_bHas = 0;
        CResRef l_cItem = a_pGFF->ReadFieldCResRef(&l_element, "ResRefElement", &l_bHas);
        if (l_bHas) {
            ResRefList.push_back(std::make_unique<CResRef>(l_cItem));
        }
    }
}

void TQDItemGenerator::WriteFields(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct) const
{
    a_pGFF->WriteFieldCResRef(a_pStruct, TemplateResRef, "ResRef");
    a_pGFF->WriteFieldCTavLocString(a_pStruct, LocalizedName, "LocName");
    a_pGFF->WriteFieldCTavString(a_pStruct, Tag, "Tag");
    a_pGFF->WriteFieldBYTE(a_pStruct, Scale, "Scale");
    a_pGFF->WriteFieldBYTE(a_pStruct, Value, "Value");
    CResGFFListRef l_list;
    a_pGFF->AddList(&l_list, a_pStruct, "ResRefList");
    for (const std::unique_ptr<CResRef>& r_pItem : ResRefList) {
        CResGFFStructRef l_element;
        a_pGFF->AddListElement(&l_element, &l_list, 1);
        a_pGFF->WriteFieldCResRef(&l_element, *r_pItem, "ResRefElement");
    }
}

TQDItemGeneratorTemplate::TQDItemGeneratorTemplate() { m_nResType = kItemGeneratorResType; }

TQDItemGeneratorTemplate::~TQDItemGeneratorTemplate() = default;

int TQDItemGeneratorTemplate::Load(const CTavString& a_sResName, int32_t a_nResType)
{
    std::unique_ptr<CResGFF> l_pGFF = OpenBlueprintGFF(*this, a_sResName, a_nResType, "UTG ", "BTG ",
                                                       kItemGeneratorResType, kItemGeneratorOldResType);
    int l_nRead = 0;
    if (l_pGFF != nullptr) {
        ReadGFF(l_pGFF.get());
        l_nRead = 1;
    }
    // The name loaded under wins over a "ResRef" of the file.
    TemplateResRef = CResRef(a_sResName);
    return l_nRead;
}

void TQDItemGeneratorTemplate::ReadGFF(CResGFF* a_pGFF)
{
    CResGFFStructRef l_top;
    a_pGFF->GetTopLevelStruct(&l_top);
    ReadFields(a_pGFF, &l_top);
    int32_t l_bFound = 0;
    Comment = a_pGFF->ReadFieldCTavString(&l_top, "Comment", &l_bFound);
    const int32_t l_nLanguage =
        g_pQDTOptions != nullptr && g_pQDTOptions->UseDefault == 0 ? g_pQDTOptions->LanguageID : GetTextLanguage();
    CTavString l_sName;
    if (LocalizedName.GetString(l_nLanguage, l_sName, 0, 1) && !l_sName.IsEmpty()) {
        m_sDisplayName = l_sName;
    }
}

int TQDItemGeneratorTemplate::Save(const CTavString& a_sPath)
{
    CResGFFStructRef l_top;
    std::unique_ptr<CResGFF> l_pGFF =
        StartBlueprintGFF(m_nResType == kItemGeneratorOldResType ? "BTG " : "UTG ", l_top);
    if (l_pGFF == nullptr) {
        return 0;
    }
    WriteFields(l_pGFF.get(), &l_top);
    l_pGFF->WriteFieldCTavString(&l_top, Comment, "Comment");
    return l_pGFF->WriteGFFToPath(a_sPath);
}
