// Building panels from GUI layout files: the tag table, reading the object tree, binding the
// panel's controls by tag and finishing what no control claimed. The file format is drawn in
// guilayout.h.
#include "guitoolkit/guilayout.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

#include "guitoolkit/guicheckbox.h"
#include "guitoolkit/guiobject.h"
#include "guitoolkit/guitext.h"
#include "guitoolkit/panel.h"
#include "lumarin/consolefunc.h"
#include "lumarin/gob.h"
#include "lumarin/lumstring.h"
#include "tavbase/tavreslog.h"
#include "tavbase/tlktable.h"

namespace guilayout_cpp {

constexpr int32_t kDefaultTags = 200;
constexpr int kHashedCharacters = 16;
constexpr int32_t kTypeStaticLabel = 5;
constexpr int32_t kTypeTextOnModel = 9;

// Where the missing-file line shows on screen, and for how long.
constexpr int kMissingColumn = 3;
constexpr int kMissingRow = -15;
constexpr float kMissingSeconds = 10.0f;

// Reading the object tree of one layout file.
class CTreeReader {
public:
    CTreeReader(CResGFF* a_pLayout, CGuiLayoutTable& r_table) : m_pLayout(a_pLayout), m_table(r_table) {}

    // Reads the struct and, depth first, its children; the entry of the struct, or null when it
    // was refused (met before, too deep, or the table is full).
    CGuiLayoutEntry* Read(const CResGFFStructRef& a_struct, CGuiLayoutEntry* a_pParent, int32_t a_nDepth)
    {
        if (a_nDepth > CGuiLayoutTable::kMaxDepth) {
            LogOnce("child lists nested too deep");
            return nullptr;
        }
        if (!m_visited.insert(a_struct.m_nIndex).second) {
            LogOnce("a struct is reached twice");
            return nullptr;
        }
        int32_t l_bFound = 0;
        const CTavString l_sTag = m_pLayout->ReadFieldCTavString(&a_struct, "Obj_Tag", &l_bFound);
        CGuiLayoutEntry* l_pEntry = m_table.Insert(l_sTag);
        if (l_pEntry == nullptr) {
            LogOnce("too many objects");
            return nullptr;
        }
        l_pEntry->m_gffStruct = a_struct;
        Gob* l_pParentModel = a_pParent != nullptr ? a_pParent->m_pEntryModel : nullptr;
        l_pEntry->m_pParentModel = l_pParentModel;
        l_pEntry->m_pEntryModel = CPanel::LoadLayoutObjectModel(m_pLayout, a_struct, l_pParentModel);

        CResGFFListRef l_children{};
        if (m_pLayout->GetList(&l_children, &a_struct, "Obj_ChildList") != 0) {
            const uint32_t l_nCount = m_pLayout->GetListCount(&l_children);
            for (uint32_t i = 0; i < l_nCount; ++i) {
                CResGFFStructRef l_child{};
                if (m_pLayout->GetListElement(&l_child, &l_children, i) == 0) {
                    continue;
                }
                // The table may have grown: the entry pointers stay, only the slots move.
                Read(l_child, l_pEntry, a_nDepth + 1);
            }
        }
        return l_pEntry;
    }

private:
    void LogOnce(const char* a_pWhy)
    {
        if (!m_bLogged) {
            TavResLog("Gui layout: %s, the rest of the branch is skipped", a_pWhy);
            m_bLogged = true;
        }
    }

    CResGFF* m_pLayout;
    CGuiLayoutTable& m_table;
    std::unordered_set<uint32_t> m_visited;
    bool m_bLogged = false;
};

// A static label's text on its parent's hook node, or a text on the object's own model.
StringGob* MakeLayoutText(CResGFF* a_pLayout, CGuiLayoutEntry& r_entry, int32_t a_nType, bool* r_pPlaced)
{
    // Made as a label's text is made: unlimited lines, left and top aligned.
    auto l_pText = std::make_unique<CGuiText>(-1);
    l_pText->GetString()->SetHorizontalAlignment(0.0f);
    l_pText->GetString()->SetVerticalAlignment(1.0f);
    bool l_bPlaced = false;
    if (a_nType == kTypeStaticLabel) {
        int32_t l_bFound = 0;
        CTavString l_sHook = a_pLayout->ReadFieldCTavString(&r_entry.m_gffStruct, "Obj_Parent_Hook", &l_bFound);
        if (l_sHook.IsEmpty()) {
            l_sHook = "root";
        }
        l_bPlaced = l_pText->HangOnNode(r_entry.m_pParentModel, l_sHook.CStr());
        if (r_entry.m_pParentModel != nullptr) {
            l_pText->SetOwner(r_entry.m_pParentModel->GetUserData());
        }
    } else {
        Gob* l_pModel = r_entry.m_pEntryModel;
        l_bPlaced = l_pText->HangOnNode(l_pModel, "text") || l_pText->FitBetweenNodes(l_pModel, "text0", "text1");
        if (l_pModel != nullptr) {
            l_pText->SetOwner(l_pModel->GetUserData());
        }
    }
    l_pText->ReadCaption(a_pLayout, r_entry);
    // A check box's label: a press on the words toggles the box, as far as the words reach.
    if (a_nType == kTypeStaticLabel && r_entry.m_pParentModel != nullptr &&
        r_entry.m_pParentModel->GetUserData2() == reinterpret_cast<void*>(CGuiObject::kGuiModelTag)) {
        auto* l_pOwner = static_cast<CGuiObject*>(r_entry.m_pParentModel->GetUserData());
        if (l_pOwner != nullptr && l_pOwner->GetKind() == CGuiCheckBox::kKindCheckBox) {
            static_cast<CGuiCheckBox*>(l_pOwner)->FitLabelBox(l_pText->GetString());
        }
    }
    *r_pPlaced = l_bPlaced;
    // The text object outlives the part that made it: it stays on the model.
    return l_pText->Release();
}

}  // namespace guilayout_cpp

// ---------------------------------------------------------------------------------------------
// The tag table

int32_t CGuiLayoutTable::CapacityFor(int64_t a_nDeclaredTags)
{
    const int64_t l_nCapacity = a_nDeclaredTags * 3 / 2;
    return static_cast<int32_t>(std::clamp<int64_t>(l_nCapacity, 1, kMaxEntries));
}

uint32_t CGuiLayoutTable::HashTag(const CTavString& a_sTag)
{
    const CTavString l_sLower = a_sTag.LowerCase();
    return CRC32OfText(l_sLower.CStr() != nullptr ? l_sLower.CStr() : "", guilayout_cpp::kHashedCharacters);
}

CGuiLayoutTable::CGuiLayoutTable(int32_t a_nCapacity)
    : m_aSlots(static_cast<size_t>(std::clamp<int32_t>(a_nCapacity, 1, kMaxEntries)), -1)
{
}

CGuiLayoutTable::~CGuiLayoutTable()
{
    // Children were read after their parents: deleting from the end never deletes a model that a
    // later entry still points at.
    for (auto l_it = m_aEntries.rbegin(); l_it != m_aEntries.rend(); ++l_it) {
        CGuiLayoutEntry* l_pEntry = *l_it;
        if ((l_pEntry->m_nEntryFlags & CGuiLayoutEntry::kModelTaken) == 0) {
            delete l_pEntry->m_pEntryModel;
        }
        delete l_pEntry;
    }
}

void CGuiLayoutTable::Place(int32_t a_nEntry)
{
    const size_t l_nCapacity = m_aSlots.size();
    size_t l_nSlot = HashTag(m_aEntries[static_cast<size_t>(a_nEntry)]->m_sTag) % l_nCapacity;
    while (m_aSlots[l_nSlot] >= 0) {
        l_nSlot = (l_nSlot + 1) % l_nCapacity;
    }
    m_aSlots[l_nSlot] = a_nEntry;
}

void CGuiLayoutTable::Grow()
{
    const size_t l_nCapacity = std::min<size_t>(m_aSlots.size() * 2, static_cast<size_t>(kMaxEntries) * 2);
    m_aSlots.assign(l_nCapacity, -1);
    for (int32_t i = 0; i < GetCount(); ++i) {
        Place(i);
    }
}

CGuiLayoutEntry* CGuiLayoutTable::Insert(const CTavString& a_sTag)
{
    if (GetCount() >= kMaxEntries) {
        return nullptr;
    }
    // A free slot always stays, so that every lookup ends at one.
    if (GetCount() + 1 >= GetCapacity()) {
        Grow();
    }
    auto* l_pEntry = new CGuiLayoutEntry;
    l_pEntry->m_nEntryFlags = CGuiLayoutEntry::kUsed;
    l_pEntry->m_sTag = a_sTag.LowerCase();
    m_aEntries.push_back(l_pEntry);
    Place(GetCount() - 1);
    return l_pEntry;
}

CGuiLayoutEntry* CGuiLayoutTable::Find(const CTavString& a_sTag, bool a_bUntakenOnly)
{
    const CTavString l_sLower = a_sTag.LowerCase();
    const size_t l_nCapacity = m_aSlots.size();
    size_t l_nSlot = HashTag(l_sLower) % l_nCapacity;
    for (size_t l_nProbes = 0; l_nProbes < l_nCapacity && m_aSlots[l_nSlot] >= 0; ++l_nProbes) {
        CGuiLayoutEntry* l_pEntry = m_aEntries[static_cast<size_t>(m_aSlots[l_nSlot])];
        if (l_pEntry->m_sTag == l_sLower &&
            (!a_bUntakenOnly || (l_pEntry->m_nEntryFlags & CGuiLayoutEntry::kModelTaken) == 0)) {
            return l_pEntry;
        }
        l_nSlot = (l_nSlot + 1) % l_nCapacity;
    }
    return nullptr;
}

CGuiLayoutEntry* CGuiLayoutTable::FindByStruct(uint32_t a_nStructIndex)
{
    for (CGuiLayoutEntry* l_pEntry : m_aEntries) {
        if (l_pEntry->m_gffStruct.m_nIndex == a_nStructIndex) {
            return l_pEntry;
        }
    }
    return nullptr;
}

std::vector<CGuiLayoutEntry*> CGuiLayoutTable::InTableOrder() const
{
    std::vector<CGuiLayoutEntry*> l_aEntries;
    l_aEntries.reserve(m_aEntries.size());
    for (int32_t l_nSlot : m_aSlots) {
        if (l_nSlot >= 0) {
            l_aEntries.push_back(m_aEntries[static_cast<size_t>(l_nSlot)]);
        }
    }
    return l_aEntries;
}

void CGuiLayoutTable::ReleaseModels()
{
    for (CGuiLayoutEntry* l_pEntry : m_aEntries) {
        l_pEntry->m_nEntryFlags |= CGuiLayoutEntry::kModelTaken;
    }
}

void CGuiLayoutTable::ForgetModel(const Gob* a_pModel)
{
    if (a_pModel == nullptr) {
        return;
    }
    for (CGuiLayoutEntry* l_pEntry : m_aEntries) {
        if (l_pEntry->m_pEntryModel == a_pModel) {
            l_pEntry->m_pEntryModel = nullptr;
        }
        if (l_pEntry->m_pParentModel == a_pModel) {
            l_pEntry->m_pParentModel = nullptr;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The panel's side

Gob* CPanel::LoadLayoutObjectModel(CResGFF* a_pLayout, const CResGFFStructRef& a_struct, Gob* a_pParentModel)
{
    if (a_pLayout == nullptr) {
        return nullptr;
    }
    int32_t l_bFound = 0;
    const CResRef l_cModel = a_pLayout->ReadFieldCResRef(&a_struct, "Obj_ResRef", &l_bFound);
    if (l_bFound == 0) {
        return nullptr;
    }
    Gob* l_pModel = NewGob(l_cModel.GetResRefStr().CStr(), "", nullptr);
    if (l_pModel == nullptr || a_pParentModel == nullptr) {
        return l_pModel;
    }
    const Vector l_vOffset{a_pLayout->ReadFieldFLOAT(&a_struct, "Obj_X", &l_bFound, 0.0f),
                           a_pLayout->ReadFieldFLOAT(&a_struct, "Obj_Y", &l_bFound, 0.0f),
                           a_pLayout->ReadFieldFLOAT(&a_struct, "Obj_Z", &l_bFound, 0.0f)};
    AttachGuiModel(l_pModel, a_pParentModel, "root", &l_vOffset);
    return l_pModel;
}

void CPanel::FreeLayout()
{
    delete m_pLayoutTable;
    m_pLayoutTable = nullptr;
    delete m_pLayoutReader;
    m_pLayoutReader = nullptr;
    for (Gob* l_pOrphan : m_layoutOrphans) {
        delete l_pOrphan;
    }
    m_layoutOrphans.clear();
}

void CPanel::LoadLayoutFile()
{
    // A reader mapped on the resource holds it, and the resource manager lets a resource have one
    // reader at a time: pages that share a layout (the sheet's skills, feats and spells) each read
    // their own copy, so the next can load while the first still binds its controls.
    std::unique_ptr<CResGFF> l_pCopy;
    {
        CResGFF l_mapped(kLayoutResType, "GUI ", m_cLayoutName);
        CTavString l_sFileType;
        CTavString l_sVersion;
        l_mapped.GetFileTypeAndVersion(&l_sFileType, &l_sVersion);
        if (!l_sFileType.IsEmpty() && l_mapped.GetData() != nullptr) {
            l_pCopy = std::make_unique<CResGFF>();
            if (l_pCopy->LoadFromMemory(l_mapped.GetData(), l_mapped.GetSize()) == 0) {
                l_pCopy.reset();
            }
        }
    }
    LoadLayout(std::move(l_pCopy));
}

void CPanel::LoadLayout(std::unique_ptr<CResGFF> a_pReader)
{
    // A panel reads its layout once; a second call starts from nothing.
    FreeLayout();
    m_pLayoutReader = a_pReader.release();
    CResGFFStructRef l_top{};
    // A file that was not found (or was refused) has no header, so no file type.
    CTavString l_sFileType;
    CTavString l_sVersion;
    if (m_pLayoutReader != nullptr) {
        m_pLayoutReader->GetFileTypeAndVersion(&l_sFileType, &l_sVersion);
    }
    if (l_sFileType.IsEmpty() || m_pLayoutReader->GetTopLevelStruct(&l_top) == 0) {
        m_pLayoutTable = new CGuiLayoutTable(1);
        // The panel still opens, on an empty model.
        Gob* l_pOld = m_pModel;
        m_pModel = NewGob("GUI_EMPTY", "", nullptr);
        delete l_pOld;
        if (m_pModel != nullptr) {
            m_pModel->SetUserData2(reinterpret_cast<void*>(kGuiModelTag));
            m_pModel->SetUserData(this);
        }
        CTavString l_sLine;
        l_sLine.Format("%s: Gui layout file not found.", m_cLayoutName.GetResRefStr().CStr());
        PostString(l_sLine.CStr(), guilayout_cpp::kMissingColumn, guilayout_cpp::kMissingRow,
                   guilayout_cpp::kMissingSeconds);
        return;
    }
    int32_t l_bFound = 0;
    const int32_t l_nTags = m_pLayoutReader->ReadFieldINT(&l_top, "Obj_NumTags", &l_bFound, guilayout_cpp::kDefaultTags);
    m_pLayoutTable = new CGuiLayoutTable(CGuiLayoutTable::CapacityFor(l_nTags));
    guilayout_cpp::CTreeReader l_reader(m_pLayoutReader, *m_pLayoutTable);
    CGuiLayoutEntry* l_pTop = l_reader.Read(l_top, nullptr, 0);

    Gob* l_pOld = m_pModel;
    m_pModel = l_pTop != nullptr ? l_pTop->m_pEntryModel : nullptr;
    delete l_pOld;
    if (l_pTop != nullptr) {
        l_pTop->m_nEntryFlags |= CGuiLayoutEntry::kModelTaken;
    }
    if (m_pModel != nullptr) {
        m_pModel->SetUserData2(reinterpret_cast<void*>(kGuiModelTag));
        m_pModel->SetUserData(this);
    }
}

CGuiLayoutEntry* CPanel::FindLayoutEntry(const CResGFFStructRef& a_struct)
{
    return m_pLayoutTable != nullptr ? m_pLayoutTable->FindByStruct(a_struct.m_nIndex) : nullptr;
}

void CPanel::BuildFromLayout()
{
    if (m_pLayoutTable != nullptr) {
        for (CGuiLayoutEntry* l_pEntry : m_pLayoutTable->InTableOrder()) {
            Gob* l_pModel = l_pEntry->m_pEntryModel;
            if (l_pModel != nullptr && (l_pEntry->m_nEntryFlags & CGuiLayoutEntry::kModelTaken) == 0) {
                // Decoration: a press on it reaches the panel, and it goes with its parent model.
                if (m_pModel != nullptr) {
                    l_pModel->SetUserData(m_pModel->GetUserData());
                    l_pModel->SetUserData2(m_pModel->GetUserData2());
                }
                // Hanging on a parent model that still lives, it goes with that model.
                if (l_pEntry->m_pParentModel != nullptr && l_pModel->GetAttachBehavior(-1) != nullptr) {
                    l_pModel->DieWithoutParent();
                } else {
                    m_layoutOrphans.push_back(l_pModel);
                }
            }
            if ((l_pEntry->m_nEntryFlags & CGuiLayoutEntry::kUsed) == 0 ||
                (l_pEntry->m_nEntryFlags & CGuiLayoutEntry::kCaptionRead) != 0) {
                continue;
            }
            int32_t l_bFound = 0;
            const int32_t l_nType = m_pLayoutReader->ReadFieldINT(&l_pEntry->m_gffStruct, "Obj_Type", &l_bFound, -1);
            if (l_nType != guilayout_cpp::kTypeStaticLabel && l_nType != guilayout_cpp::kTypeTextOnModel) {
                continue;
            }
            bool l_bPlaced = false;
            StringGob* l_pText = guilayout_cpp::MakeLayoutText(m_pLayoutReader, *l_pEntry, l_nType, &l_bPlaced);
            if (l_bPlaced) {
                l_pText->DieWithoutParent();
            } else {
                m_layoutOrphans.push_back(l_pText);
            }
        }
        // Every model now has an owner: its GUI object, its parent model or the panel.
        m_pLayoutTable->ReleaseModels();
    }
    delete m_pLayoutTable;
    m_pLayoutTable = nullptr;
    delete m_pLayoutReader;
    m_pLayoutReader = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Binding a control

int CGuiObject::BindByTag(CPanel* a_pPanel, const char* a_pTag)
{
    CGuiLayoutEntry* l_pEntry = nullptr;
    if (a_pPanel != nullptr && a_pPanel->m_pLayoutTable != nullptr) {
        // A model has one owner: a second control of the same tag gets the next object with it.
        l_pEntry = a_pPanel->m_pLayoutTable->Find(CTavString(a_pTag != nullptr ? a_pTag : ""), true);
    }
    if (l_pEntry != nullptr) {
        // ---- front-end helpers ----
        m_sBoundTag = CTavString(a_pTag);
        // ---- end front-end helpers ----
        l_pEntry->m_nEntryFlags |= CGuiLayoutEntry::kBound | CGuiLayoutEntry::kModelTaken;
        if (m_pModel != l_pEntry->m_pEntryModel) {
            // A control that binds again lets go of its earlier model, which the table must not
            // reach afterwards.
            a_pPanel->m_pLayoutTable->ForgetModel(m_pModel);
            delete m_pModel;
            m_pModel = l_pEntry->m_pEntryModel;
        }
    }
    m_pParent = a_pPanel;
    if (m_pModel != nullptr) {
        m_pModel->SetUserData2(reinterpret_cast<void*>(kGuiModelTag));
        m_pModel->SetUserData(this);
        OnModelLoaded();
        Refresh();
    }
    if (l_pEntry != nullptr) {
        ReadLayoutFields(a_pPanel->m_pLayoutReader, l_pEntry->m_gffStruct);
    }
    return 1;
}
