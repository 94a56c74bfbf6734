// The selection set: its groups, the rings of the current group's creatures and the chooser that
// mirrors the selection.
#include "clientvisuals/qdcselectionset.h"

#include <algorithm>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcclientailist.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "lumarin/gob.h"
#include "net/qdmessage.h"

namespace qdcselectionset {

// The ring follows the creature's root node.
constexpr int kAttachFollow = 0;

// GetCurrentIds returns a reference, so the empty answer needs an object that outlives the call.
const std::vector<uint32_t> kNoIds;

// Groups hold ids, not pointers, so a selected creature may have vanished meanwhile. Callers get
// null for that and for a missing app, and have to check.
CQDCCreature* Creature(uint32_t a_oidObject)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr ? l_pApp->GetClientCreature(a_oidObject) : nullptr;
}

// Null as long as any link of the chain from app to chooser is missing; the selection itself works
// without a chooser.
CPanelDMChooser* Chooser()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDGuiInGame* l_pGui = l_pApp != nullptr ? l_pApp->GetGuiInGame() : nullptr;
    return l_pGui != nullptr ? l_pGui->GetDMChooser() : nullptr;
}

// The chooser's entry of the object, under whichever area and category it is listed.
CPanelDMChooser::CNodeEntry* ChooserEntry(CPanelDMChooser& r_chooser, uint32_t a_oidObject)
{
    // The entries are not indexed by object, so this is a linear search that returns the first
    // match. The pointer leads into m_aNodeEntries and holds only while that container is not
    // changed.
    for (CPanelDMChooser::CNodeEntry& r_entry : r_chooser.m_aNodeEntries) {
        if (r_entry.m_oidObject == a_oidObject) {
            return &r_entry;
        }
    }
    return nullptr;
}

// Keeps an id from entering a group twice, which would make Count too high and write the id to a
// message twice.
void Add(std::vector<uint32_t>& r_group, uint32_t a_oidObject)
{
    if (std::find(r_group.begin(), r_group.end(), a_oidObject) == r_group.end()) {
        r_group.push_back(a_oidObject);
    }
}

}  // namespace qdcselectionset

// A negative m_nCurrent means that no group is current. Only that needs a test, because
// SelectGroup and BoxSelect check the upper bound before they set the index. The result refers to
// the live group, so later changes to the group show through it.
const std::vector<uint32_t>& CQDCSelectionSet::GetCurrentIds() const
{
    return m_nCurrent >= 0 ? m_aGroups[static_cast<size_t>(m_nCurrent)] : qdcselectionset::kNoIds;
}

// With a_bInArea 0 it counts ids, including those whose creature no longer exists. Otherwise only
// creatures found in the current area count, and without an area the answer is 0.
int32_t CQDCSelectionSet::Count(int32_t a_bInArea) const
{
    const std::vector<uint32_t>& r_ids = GetCurrentIds();
    if (a_bInArea == 0) {
        return static_cast<int32_t>(r_ids.size());
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
    if (l_pArea == nullptr) {
        return 0;
    }
    int32_t l_nCount = 0;
    for (uint32_t l_oidObject : r_ids) {
        l_nCount += IsInArea(qdcselectionset::Creature(l_oidObject), l_pArea) ? 1 : 0;
    }
    return l_nCount;
}

// Writes the count first and then the ids, so the loop must skip exactly what Count skipped; a
// difference would make the reader take too many or too few ids. With five ids of which three are
// in the area, it writes 3 and three ids. Without an area IsInArea fails for each id, which
// matches the count of 0.
void CQDCSelectionSet::Write(CQDMessage& r_message, int32_t a_bInArea) const
{
    r_message.WriteDword(static_cast<uint32_t>(Count(a_bInArea)));
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
    for (uint32_t l_oidObject : GetCurrentIds()) {
        if (a_bInArea != 0 && !IsInArea(qdcselectionset::Creature(l_oidObject), l_pArea)) {
            continue;
        }
        r_message.WriteObjectId(l_oidObject);
    }
}

bool CQDCSelectionSet::Contains(uint32_t a_oidObject) const
{
    const std::vector<uint32_t>& r_ids = GetCurrentIds();
    return std::find(r_ids.begin(), r_ids.end(), a_oidObject) != r_ids.end();
}

// Adds, removes or toggles one id in the current group and, if asked, its ring. Nothing happens
// without a current group or with a mode outside the range from kAdd to kToggle.
void CQDCSelectionSet::Change(uint32_t a_oidObject, int32_t a_nMode, int32_t a_bFeedback)
{
    std::vector<uint32_t>* l_pGroup = Current();
    if (l_pGroup == nullptr || a_nMode < kAdd || a_nMode > kToggle) {
        return;
    }
    const bool l_bThere = Contains(a_oidObject);
    // A mode in the range that is neither add nor toggle falls through to removal.
    const bool l_bAdd = a_nMode == kAdd || (a_nMode == kToggle && !l_bThere);
    // Both flags equal means the wanted state is already there: adding a member or removing a
    // stranger. A toggle cannot end here, as it always asks for the opposite.
    if (l_bAdd == l_bThere) {
        return;
    }
    if (l_bAdd) {
        l_pGroup->push_back(a_oidObject);
    } else {
        std::erase(*l_pGroup, a_oidObject);
    }
    if (a_bFeedback == 0) {
        return;
    }
    if (CQDCCreature* l_pCreature = qdcselectionset::Creature(a_oidObject)) {
        if (l_bAdd) {
            AddFeedback(l_pCreature);
        } else {
            RemoveFeedback(l_pCreature);
        }
    }
}

// Changes the ids only; rings and chooser stay as they are until the caller updates them. The list
// passed in must not be the current group itself, since the group is emptied before the list is
// read. Duplicates in the list are dropped.
void CQDCSelectionSet::ReplaceCurrent(const std::vector<uint32_t>& a_ids)
{
    std::vector<uint32_t>* l_pGroup = Current();
    if (l_pGroup == nullptr) {
        return;
    }
    l_pGroup->clear();
    for (uint32_t l_oidObject : a_ids) {
        qdcselectionset::Add(*l_pGroup, l_oidObject);
    }
}

void CQDCSelectionSet::ClearCurrent(int32_t a_bRemoveFeedback)
{
    std::vector<uint32_t>* l_pGroup = Current();
    if (l_pGroup == nullptr) {
        return;
    }
    if (a_bRemoveFeedback != 0) {
        // Has to come before the ids are cleared, because they are the only way from the group to
        // the creatures that carry the rings.
        RemoveFeedbackOfGroup(*l_pGroup);
    }
    l_pGroup->clear();
}

// Only the current group shows rings, so the old group's are removed while m_nCurrent still names
// it, and Refresh then adds those of the new one. Selecting the group that is already current
// rebuilds its rings. An index out of range changes nothing.
void CQDCSelectionSet::SelectGroup(int32_t a_nIndex, int32_t a_bUpdateChooser)
{
    if (a_nIndex < 0 || a_nIndex >= kGroupCount) {
        return;
    }
    RemoveFeedbackOfGroup(GetCurrentIds());
    m_nCurrent = a_nIndex;
    Refresh(a_bUpdateChooser);
}

// Fills the group with the creatures of the AI list whose x and y lie inside the four corners,
// then makes it the current group. Height plays no part. In additive mode the earlier members
// stay, and Add passes over those already present.
void CQDCSelectionSet::BoxSelect(const Vector (&a_aCorners)[4], int32_t a_nIndex, int32_t a_bAdditive)
{
    if (a_nIndex < 0 || a_nIndex >= kGroupCount) {
        return;
    }
    std::vector<uint32_t>& r_group = m_aGroups[static_cast<size_t>(a_nIndex)];
    if (a_bAdditive == 0) {
        // Other groups have no rings to remove. For the current one this must precede the
        // clearing, or its creatures would keep rings that no group leads to.
        if (a_nIndex == m_nCurrent) {
            RemoveFeedbackOfGroup(r_group);
        }
        r_group.clear();
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDClientAIList* l_pList = l_pApp != nullptr ? l_pApp->GetAIList() : nullptr;
    if (l_pList != nullptr) {
        for (uint32_t l_oidObject : l_pList->GetObjectIds()) {
            CQDCCreature* l_pCreature = qdcselectionset::Creature(l_oidObject);
            if (l_pCreature != nullptr &&
                IsInsideQuadrilateral(a_aCorners, l_pCreature->m_vPosition.x, l_pCreature->m_vPosition.y)) {
                qdcselectionset::Add(r_group, l_oidObject);
            }
        }
    }
    // This clears the rings of the group that was current until now. When the same group stays
    // current, Refresh puts them back.
    RemoveFeedbackOfGroup(GetCurrentIds());
    m_nCurrent = a_nIndex;
    Refresh(1);
}

// Brings rings and chooser into line with the current group. The flag decides only whether old
// marks are wiped first; listed members are marked either way. AddFeedback ignores creatures that
// already have a ring, so repeated calls do no harm.
void CQDCSelectionSet::Refresh(int32_t a_bUpdateChooser)
{
    CPanelDMChooser* l_pChooser = qdcselectionset::Chooser();
    if (a_bUpdateChooser != 0 && l_pChooser != nullptr) {
        for (CPanelDMChooser::CNodeEntry& r_entry : l_pChooser->m_aNodeEntries) {
            r_entry.m_bDrawnSelected = 0;
        }
    }
    const std::vector<uint32_t>& r_ids = GetCurrentIds();
    for (uint32_t l_oidObject : r_ids) {
        if (CQDCCreature* l_pCreature = qdcselectionset::Creature(l_oidObject)) {
            AddFeedback(l_pCreature);
        }
        if (l_pChooser == nullptr) {
            // Without a chooser there is nothing to mark and no entry to ask the server for.
            continue;
        }
        if (CPanelDMChooser::CNodeEntry* l_pEntry = qdcselectionset::ChooserEntry(*l_pChooser, l_oidObject)) {
            l_pEntry->m_bDrawnSelected = 1;
            l_pChooser->SelectEntry(l_pEntry->m_oidArea, l_pEntry->m_nCategory, l_oidObject);
        } else if (r_ids.size() == 1) {
            // The chooser does not list the one selected creature yet: the server tells where it is.
            CQDClientApp* l_pApp = GetQDClientApp();
            if (CQDCMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr) {
                l_pMessage->SendDungeonMasterObjectCommand(kChooserEntryCommand, l_oidObject);
            }
        }
    }
}

// Only sets marks on the entries of the current group; it clears none, selects no entry and sends
// nothing to the server.
void CQDCSelectionSet::MarkInChooser() const
{
    CPanelDMChooser* l_pChooser = qdcselectionset::Chooser();
    if (l_pChooser == nullptr) {
        return;
    }
    for (uint32_t l_oidObject : GetCurrentIds()) {
        if (CPanelDMChooser::CNodeEntry* l_pEntry = qdcselectionset::ChooserEntry(*l_pChooser, l_oidObject)) {
            l_pEntry->m_bDrawnSelected = 1;
        }
    }
}

// Gives the creature one ring at most, with m_pSelectionFeedback as both the owner of the Gob and
// the sign that it exists.
void CQDCSelectionSet::AddFeedback(CQDCCreature* a_pCreature)
{
    if (a_pCreature == nullptr || a_pCreature->m_pSelectionFeedback != nullptr) {
        return;
    }
    Gob* l_pRing = NewGob("gui_nonhostilem", "feedbackvfx", nullptr);
    if (l_pRing == nullptr) {
        return;
    }
    const Vector& r_vAt = a_pCreature->m_vPosition;
    l_pRing->SetPosition(r_vAt.x, r_vAt.y, r_vAt.z);
    l_pRing->PlayAnimation("default", 1.0f, 0, 0.0f);
    l_pRing->SetAnimateAlways();
    l_pRing->SetIllumination(1.0f, 1.0f, 1.0f, 1);
    l_pRing->SetColorShift(1.0f, 1.0f, 1.0f, 1.0f, 1);
    // A creature without a model still gets its ring object, placed at its position but put into
    // no scene.
    if (Gob* l_pMain = a_pCreature->GetPartObject(CQDCObject::kWholeModel)) {
        l_pRing->AttachTo(l_pMain, "root", qdcselectionset::kAttachFollow);
        l_pRing->SetScene(l_pMain->GetScene());
    }
    a_pCreature->m_pSelectionFeedback = l_pRing;
}

// Undoes AddFeedback: the ring is detached and taken out of its scene before it is deleted, and
// the pointer is set to null so that a new ring can be made later.
void CQDCSelectionSet::RemoveFeedback(CQDCCreature* a_pCreature)
{
    if (a_pCreature == nullptr || a_pCreature->m_pSelectionFeedback == nullptr) {
        return;
    }
    Gob* l_pRing = a_pCreature->m_pSelectionFeedback;
    l_pRing->AttachTo(nullptr, nullptr, 0);
    l_pRing->SetScene(nullptr);
    delete l_pRing;
    a_pCreature->m_pSelectionFeedback = nullptr;
}

void CQDCSelectionSet::RemoveFeedbackOfGroup(const std::vector<uint32_t>& a_group) const
{
    for (uint32_t l_oidObject : a_group) {
        RemoveFeedback(qdcselectionset::Creature(l_oidObject));
    }
}

// The area pointer decides when the creature has one. If it is null, the creature still counts
// when it is flagged as being in an area and the stored area id matches.
bool CQDCSelectionSet::IsInArea(const CQDCCreature* a_pCreature, const CQDCArea* a_pArea)
{
    if (a_pCreature == nullptr || a_pArea == nullptr) {
        return false;
    }
    return a_pCreature->GetArea() == a_pArea || (a_pCreature->GetArea() == nullptr && a_pCreature->m_bInArea != 0 &&
                                                 a_pCreature->m_oidArea == a_pArea->m_idSelf);
}

// Casts a ray from the point towards larger x and flips the result at each edge it meets; an odd
// number of hits means inside. Take the square (0,0), (10,0), (10,10), (0,10): from (4,5) only the
// edge at x = 10 is met, so it is inside, while (12,5) meets none. The corners must follow the
// outline, in either direction.
bool CQDCSelectionSet::IsInsideQuadrilateral(const Vector (&a_aCorners)[4], float a_fX, float a_fY)
{
    bool l_bInside = false;
    for (int i = 0; i < 4; ++i) {
        const Vector& r_a = a_aCorners[i];
        const Vector& r_b = a_aCorners[(i + 1) % 4];
        // Half-open in y, so that a ray through a shared corner meets its two edges once.
        if ((r_a.y > a_fY) == (r_b.y > a_fY)) {
            continue;
        }
        if (r_a.x == r_b.x) {
            // An upright edge through the point itself is met too, which the division below would
            // leave out.
            if (a_fX <= r_a.x) {
                l_bInside = !l_bInside;
            }
            continue;
        }
        // The x at which the edge reaches the height of the point: for the edge from (0,0) to
        // (10,10) and a y of 4 it is 0 + 4 * 10 / 10 = 4. The divisor cannot be 0, as level edges
        // were skipped above.
        const float l_fCrossX = r_a.x + (a_fY - r_a.y) * (r_b.x - r_a.x) / (r_b.y - r_a.y);
        if (a_fX < l_fCrossX) {
            l_bInside = !l_bInside;
        }
    }
    return l_bInside;
}
