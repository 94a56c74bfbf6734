/*
 * Holds a plot in memory and edits its cast, props and nodes while keeping the links between them
 * consistent. TPlotSummary owns all three; a cast member or prop in turn owns its blueprint or
 * item, while nodes only point at members and props and copy some of their data. Removing a member
 * or prop therefore goes through the summary, which first clears the nodes' pointers and then
 * frees the object. Cast members are found by role number: 0 is the giver, 1 the villain and 2 an
 * extra.
 */
#include "qdtoolset/plotmodel.h"

#include <algorithm>

#include "qdtoolset/conversationclasses.h"
#include "qdtoolset/journalfile.h"
#include "qdtoolset/qdtcontainer.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/scriptcreator.h"

// Gives -1 for null and for a class that cannot join the cast, such as an item; SetBlueprint takes
// that as no kind found.
int32_t PlotKindOfBlueprint(const TQDTemplate* a_pBlueprint)
{
    if (dynamic_cast<const TQDCreatureTemplate*>(a_pBlueprint) != nullptr) {
        return TPlotCastMember::kCreature;
    }
    if (dynamic_cast<const TQDDoorTemplate*>(a_pBlueprint) != nullptr) {
        return TPlotCastMember::kDoor;
    }
    if (dynamic_cast<const TQDPlaceableTemplate*>(a_pBlueprint) != nullptr) {
        return TPlotCastMember::kPlaceable;
    }
    return -1;
}

CTavString PlotLocText(const CTavLocString& a_sText)
{
    CTavString l_sText;
    // A return of 0 means no text was found; the result is then empty, whatever l_sText holds.
    if (a_sText.GetString(GetTextLanguage(), l_sText) == 0) {
        return CTavString();
    }
    return l_sText;
}

// Makes text fit between quotes in a script; the outer quotes are left to the caller. Control
// characters, line breaks and tabs included, are dropped, and a quote or backslash gets a
// backslash in front, so a text of one letter and one quote grows from two characters to three.
std::string PlotScriptLiteral(const CTavString& a_sText)
{
    std::string l_sLiteral;
    for (int i = 0; i < a_sText.GetLength(); ++i) {
        // Where char is signed, bytes above 0x7F would be negative without this cast and would be
        // dropped as control characters.
        const unsigned char l_c = static_cast<unsigned char>(a_sText[i]);
        if (l_c < 0x20 || l_c == 0x7F) {
            continue;
        }
        if (l_c == '"' || l_c == '\\') {
            l_sLiteral += '\\';
        }
        l_sLiteral += static_cast<char>(l_c);
    }
    return l_sLiteral;
}

// ---- records ----

TPlotCastPrewriteData::TPlotCastPrewriteData() : Conversation(std::make_unique<TDataFile>()) {}
TPlotCastPrewriteData::~TPlotCastPrewriteData() = default;
TPlotProp::TPlotProp() = default;
// Defined here, where the item header is included, because a unique_ptr needs the full type of
// what it deletes.
TPlotProp::~TPlotProp() = default;
TPlotNodeConversation::TPlotNodeConversation() = default;
TPlotNodeConversation::~TPlotNodeConversation() = default;

// ---- cast member ----

TPlotCastMember::TPlotCastMember() = default;
TPlotCastMember::~TPlotCastMember() = default;

// Takes ownership and keeps Kind in step with the blueprint; the last assignment frees the former
// one. Null resets Kind to -1, but a blueprint of an unrecognised class leaves Kind as it was.
void TPlotCastMember::SetBlueprint(std::unique_ptr<TQDTemplate> a_pBlueprint)
{
    // Without the release below, two unique_ptrs would delete the same object. Null passed to an
    // empty member also ends here.
    if (a_pBlueprint.get() == Blueprint.get()) {
        // The member already owns it.
        (void)a_pBlueprint.release();
        return;
    }
    if (a_pBlueprint == nullptr) {
        Kind = -1;
    } else {
        const int32_t l_nKind = PlotKindOfBlueprint(a_pBlueprint.get());
        if (l_nKind != -1) {
            Kind = l_nKind;
        }
    }
    Blueprint = std::move(a_pBlueprint);
}

TQDCreatureTemplate* TPlotCastMember::GetCreature() const
{
    return dynamic_cast<TQDCreatureTemplate*>(Blueprint.get());
}

TQDDoorTemplate* TPlotCastMember::GetDoor() const
{
    return dynamic_cast<TQDDoorTemplate*>(Blueprint.get());
}

TQDPlaceableTemplate* TPlotCastMember::GetPlaceable() const
{
    return dynamic_cast<TQDPlaceableTemplate*>(Blueprint.get());
}

// A creature is itself a container, a placeable holds one as a member and a door has none, so
// callers must expect null. The result lives inside the blueprint and ends with it.
TQDContainer* TPlotCastMember::GetInventory() const
{
    if (TQDCreatureTemplate* l_pCreature = GetCreature()) {
        return l_pCreature;
    }
    if (TQDPlaceableTemplate* l_pPlaceable = GetPlaceable()) {
        return &l_pPlaceable->Inventory;
    }
    return nullptr;
}

CTavString TPlotCastMember::GetTag() const
{
    if (TQDCreatureTemplate* l_pCreature = GetCreature()) {
        return l_pCreature->Tag;
    }
    if (TQDDoorTemplate* l_pDoor = GetDoor()) {
        return l_pDoor->Tag;
    }
    if (TQDPlaceableTemplate* l_pPlaceable = GetPlaceable()) {
        return l_pPlaceable->Tag;
    }
    return CTavString();
}

// ---- node ----

TPlotNode::TPlotNode() = default;
TPlotNode::~TPlotNode() = default;

// Joins the plot's prefix and the number: node 12 of plot 7 gets the tag p007q012. The prefix is
// read now, so Summary and the plot's ID have to be set beforehand; without a Summary the tag is
// just q012.
void TPlotNode::SetNumber(int32_t a_nNumber)
{
    Number = a_nNumber;
    Tag.Format("%sq%03d", Summary != nullptr ? Summary->Prefix.CStr() : "", a_nNumber);
}

// Also stores the member's present blueprint in the node. That is a snapshot, which does not
// follow a later SetBlueprint on the member. Null clears the member and the stored pointers
// together.
void TPlotNode::SetCastMember(TPlotCastMember* a_pMember)
{
    CastMember = a_pMember;
    SetCastBlueprint(a_pMember != nullptr ? a_pMember->GetBlueprint() : nullptr);
}

// Works out the typed pointers once, so readers need no casts. Null or a class that fits none of
// them leaves all three null and CastKind at -1.
void TPlotNode::SetCastBlueprint(TQDTemplate* a_pBlueprint)
{
    CastBlueprint = a_pBlueprint;
    CastCreature = dynamic_cast<TQDCreatureTemplate*>(a_pBlueprint);
    CastDoor = dynamic_cast<TQDDoorTemplate*>(a_pBlueprint);
    CastPlaceable = dynamic_cast<TQDPlaceableTemplate*>(a_pBlueprint);
    CastKind = -1;
    if (CastCreature != nullptr) {
        CastKind = TPlotCastMember::kCreature;
    }
    if (CastDoor != nullptr) {
        CastKind = TPlotCastMember::kDoor;
    }
    if (CastPlaceable != nullptr) {
        CastKind = TPlotCastMember::kPlaceable;
    }
}

// Copies the item's name and tag into the node; later changes to the item do not reach these
// copies. A null prop, or one without an item, clears both so that no old values remain.
void TPlotNode::SetItemGive(TPlotProp* a_pProp)
{
    ItemGive = a_pProp;
    if (a_pProp != nullptr && a_pProp->Item != nullptr) {
        ItemGiveResRef = a_pProp->Item->TemplateResRef;
        ItemGiveTag = a_pProp->Item->Tag;
    } else {
        ItemGiveResRef = CResRef();
        ItemGiveTag = CTavString();
    }
}

void TPlotNode::SetItemTake(TPlotProp* a_pProp)
{
    ItemTake = a_pProp;
    // Only the tag is copied for a taken item, and it is cleared under the same conditions as in
    // SetItemGive.
    ItemTakeTag = a_pProp != nullptr && a_pProp->Item != nullptr ? a_pProp->Item->Tag : CTavString();
}

void TPlotNode::SetItemLoot(TPlotProp* a_pProp)
{
    ItemLoot = a_pProp;
}

// Asks the member for its blueprint instead of using the stored CastBlueprint, so it follows a
// swap on the member. Null matches a node whose member has no blueprint.
bool TPlotNode::UsesBlueprint(const TQDTemplate* a_pBlueprint) const
{
    return CastMember != nullptr && CastMember->GetBlueprint() == a_pBlueprint;
}

// The three props are matched by the item's address, but a lock is matched by tag, since KeyName
// holds only text.
bool TPlotNode::UsesItem(const TQDItemTemplate* a_pItem) const
{
    if (a_pItem == nullptr) {
        return false;
    }
    for (const TPlotProp* l_pProp : {ItemGive, ItemTake, ItemLoot}) {
        if (l_pProp != nullptr && l_pProp->Item.get() == a_pItem) {
            return true;
        }
    }
    if (CastMember != nullptr) {
        if (const TQDDoorTemplate* l_pDoor = CastMember->GetDoor()) {
            return l_pDoor->KeyName == a_pItem->Tag;
        }
        if (const TQDPlaceableTemplate* l_pPlaceable = CastMember->GetPlaceable()) {
            return l_pPlaceable->KeyName == a_pItem->Tag;
        }
    }
    return false;
}

// Takes this node out of the member's conversation count. DeleteNode calls it once, just before
// freeing the node; a second call on the same node would count down twice.
void TPlotNode::ReleaseCastConversation()
{
    if (HasConv && CastMember != nullptr) {
        --CastMember->ConversationNodeCount;
    }
}

CTavString TPlotNode::GetNameText() const
{
    return PlotLocText(Name);
}

// ---- plot ----

TPlotSummary::TPlotSummary() = default;
TPlotSummary::~TPlotSummary() = default;

// ID 7 gives the prefix p007. The format pads but does not cut, so 1234 gives p1234. Node tags
// built earlier keep the old prefix until SetNumber runs again.
void TPlotSummary::SetID(int32_t a_nID)
{
    ID = a_nID;
    Prefix.Format("p%03d", a_nID);
}

// An index out of range gives null, which lets the other methods test the pointer instead of the
// range.
TPlotCastMember* TPlotSummary::GetCast(int32_t a_nIndex) const
{
    return a_nIndex >= 0 && a_nIndex < GetCastCount() ? Cast[static_cast<size_t>(a_nIndex)].get() : nullptr;
}

int32_t TPlotSummary::IndexOfCast(const TPlotCastMember* a_pMember) const
{
    for (size_t i = 0; i < Cast.size(); ++i) {
        if (a_pMember != nullptr && Cast[i].get() == a_pMember) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// Takes ownership and returns the final index. With three members, index 1 inserts and shifts the
// later two up, while -1, or 3 and above, appends and returns 3. Null is refused with -1.
int32_t TPlotSummary::InsertCast(std::unique_ptr<TPlotCastMember> a_pMember, int32_t a_nIndex)
{
    if (a_pMember == nullptr) {
        return -1;
    }
    // Set before the move, after which a_pMember is null.
    a_pMember->Summary = this;
    if (a_nIndex < 0 || a_nIndex >= GetCastCount()) {
        Cast.push_back(std::move(a_pMember));
        return GetCastCount() - 1;
    }
    Cast.insert(Cast.begin() + a_nIndex, std::move(a_pMember));
    return a_nIndex;
}

// Frees the member, so the caller's pointer is dead once this returns true. Members behind it move
// down one index.
bool TPlotSummary::RemoveCast(const TPlotCastMember* a_pMember)
{
    const int32_t l_nIndex = IndexOfCast(a_pMember);
    if (l_nIndex < 0) {
        return false;
    }
    // Nodes never keep a pointer to a member that is gone.
    for (const auto& r_pNode : Nodes) {
        if (r_pNode->CastMember == a_pMember) {
            // Goes through the setter so that the node's stored blueprint pointers are cleared
            // too; that blueprint is freed together with the member.
            r_pNode->SetCastMember(nullptr);
        }
        if (r_pNode->Unlocker == a_pMember) {
            r_pNode->Unlocker = nullptr;
        }
    }
    Cast.erase(Cast.begin() + l_nIndex);
    return true;
}

// a_nNth counts from 1 in cast order. The counter rises only when the role matches, because &&
// stops before it otherwise: with roles 0, 2, 1, 2 the second extra is the entry at index 3. A
// count of 0 finds nothing.
TPlotCastMember* TPlotSummary::FindCastByRole(uint8_t a_nRole, int32_t a_nNth) const
{
    int32_t l_nSeen = 0;
    for (const auto& r_pMember : Cast) {
        if (r_pMember->Role == a_nRole && ++l_nSeen == a_nNth) {
            return r_pMember.get();
        }
    }
    return nullptr;
}

TQDTemplate* TPlotSummary::GetPlotGiverBlueprint() const
{
    const TPlotCastMember* l_pMember = GetPlotGiver();
    return l_pMember != nullptr ? l_pMember->GetBlueprint() : nullptr;
}

TQDTemplate* TPlotSummary::GetVillainBlueprint() const
{
    const TPlotCastMember* l_pMember = GetVillain();
    return l_pMember != nullptr ? l_pMember->GetBlueprint() : nullptr;
}

TQDTemplate* TPlotSummary::GetExtraBlueprint(int32_t a_nIndex) const
{
    // Extras are numbered from 0 by callers and from 1 by GetExtra.
    const TPlotCastMember* l_pMember = GetExtra(a_nIndex + 1);
    return l_pMember != nullptr ? l_pMember->GetBlueprint() : nullptr;
}

// Subtracts instead of counting, which relies on at most one giver, at most one villain and no
// role beyond the three. Five members with a giver and no villain give four extras.
int32_t TPlotSummary::GetExtraCount() const
{
    return GetCastCount() - (GetPlotGiver() != nullptr ? 1 : 0) - (GetVillain() != nullptr ? 1 : 0);
}

// Gives the position among extras, not in Cast: with giver, villain and one extra, that extra has
// index 0.
int32_t TPlotSummary::IndexOfExtra(const TQDTemplate* a_pBlueprint) const
{
    int32_t l_nIndex = 0;
    for (const auto& r_pMember : Cast) {
        if (r_pMember->Role != 2) {
            continue;
        }
        if (r_pMember->GetBlueprint() == a_pBlueprint) {
            return l_nIndex;
        }
        ++l_nIndex;
    }
    return -1;
}

// Adds, replaces or removes the first member of a role. A blueprint without a member appends one;
// null with a member removes it and returns -1. With both, the member stays and only its blueprint
// changes, so nodes keep pointing at it. a_bCreateForNull decides whether null without a member
// appends an empty one.
int32_t TPlotSummary::SetRoleBlueprint(uint8_t a_nRole, std::unique_ptr<TQDTemplate> a_pBlueprint,
                                       bool a_bCreateForNull)
{
    TPlotCastMember* l_pMember = FindCastByRole(a_nRole, 1);
    if (l_pMember == nullptr) {
        if (a_pBlueprint == nullptr && !a_bCreateForNull) {
            return -1;
        }
        auto l_pNew = std::make_unique<TPlotCastMember>();
        l_pNew->Role = a_nRole;
        l_pNew->SetBlueprint(std::move(a_pBlueprint));
        return InsertCast(std::move(l_pNew), -1);
    }
    if (a_pBlueprint == nullptr) {
        RemoveCast(l_pMember);
        return -1;
    }
    l_pMember->SetBlueprint(std::move(a_pBlueprint));
    return IndexOfCast(l_pMember);
}

// Null removes an existing giver, but without one it adds a giver that has no blueprint. For the
// villain, null without a member changes nothing.
void TPlotSummary::SetPlotGiverBlueprint(std::unique_ptr<TQDTemplate> a_pBlueprint)
{
    SetRoleBlueprint(0, std::move(a_pBlueprint), true);
}

void TPlotSummary::SetVillainBlueprint(std::unique_ptr<TQDTemplate> a_pBlueprint)
{
    SetRoleBlueprint(1, std::move(a_pBlueprint), false);
}

// Takes ownership; both a_nIndex and the result count extras only. An existing extra keeps its
// member and gets the new blueprint, so nodes using that member stay linked.
int32_t TPlotSummary::SetExtraBlueprint(std::unique_ptr<TQDTemplate> a_pBlueprint, int32_t a_nIndex)
{
    TPlotCastMember* l_pMember = GetExtra(a_nIndex + 1);
    if (l_pMember == nullptr) {
        auto l_pNew = std::make_unique<TPlotCastMember>();
        l_pNew->Role = 2;
        l_pMember = l_pNew.get();
        // Read before the insertion, when the count equals the index the new extra will get: with
        // two extras present it is 2.
        a_nIndex = GetExtraCount();
        InsertCast(std::move(l_pNew), -1);
    }
    if (a_pBlueprint == nullptr) {
        // The member leaves the cast and is freed with its blueprint.
        RemoveCast(l_pMember);
        return a_nIndex;
    }
    l_pMember->SetBlueprint(std::move(a_pBlueprint));
    return a_nIndex;
}

// a_nIndex and the result are positions in Cast, unlike those of SetExtraBlueprint: appending
// behind a giver, a villain and one extra returns 3. Null is refused, so an extra made here starts
// with a blueprint.
int32_t TPlotSummary::InsertExtra(std::unique_ptr<TQDTemplate> a_pBlueprint, int32_t a_nIndex, bool a_bNewBlueprint)
{
    if (a_pBlueprint == nullptr) {
        return -1;
    }
    auto l_pNew = std::make_unique<TPlotCastMember>();
    l_pNew->Role = 2;
    l_pNew->NewBlueprint = a_bNewBlueprint;
    l_pNew->SetBlueprint(std::move(a_pBlueprint));
    return InsertCast(std::move(l_pNew), a_nIndex);
}

void TPlotSummary::SetPlotGiverNewBlueprint(bool a_bFlag)
{
    if (TPlotCastMember* l_pMember = GetPlotGiver()) {
        l_pMember->NewBlueprint = a_bFlag;
    }
}

void TPlotSummary::SetVillainNewBlueprint(bool a_bFlag)
{
    if (TPlotCastMember* l_pMember = GetVillain()) {
        l_pMember->NewBlueprint = a_bFlag;
    }
}

void TPlotSummary::SetExtraNewBlueprint(bool a_bFlag, int32_t a_nIndex)
{
    if (TPlotCastMember* l_pMember = GetExtra(a_nIndex + 1)) {
        l_pMember->NewBlueprint = a_bFlag;
    }
}

TPlotProp* TPlotSummary::GetProp(int32_t a_nIndex) const
{
    return a_nIndex >= 0 && a_nIndex < GetPropCount() ? Props[static_cast<size_t>(a_nIndex)].get() : nullptr;
}

TQDItemTemplate* TPlotSummary::GetPropItem(int32_t a_nIndex) const
{
    const TPlotProp* l_pProp = GetProp(a_nIndex);
    return l_pProp != nullptr ? l_pProp->Item.get() : nullptr;
}

// Takes ownership under the same index rules as InsertCast: negative or past the end appends, and
// the result is the final index.
int32_t TPlotSummary::InsertProp(std::unique_ptr<TPlotProp> a_pProp, int32_t a_nIndex)
{
    if (a_pProp == nullptr) {
        return -1;
    }
    if (a_nIndex < 0 || a_nIndex >= GetPropCount()) {
        Props.push_back(std::move(a_pProp));
        return GetPropCount() - 1;
    }
    Props.insert(Props.begin() + a_nIndex, std::move(a_pProp));
    return a_nIndex;
}

int32_t TPlotSummary::IndexOfProp(const TPlotProp* a_pProp) const
{
    for (size_t i = 0; i < Props.size(); ++i) {
        if (a_pProp != nullptr && Props[i].get() == a_pProp) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

int32_t TPlotSummary::IndexOfPropItem(const TQDItemTemplate* a_pItem) const
{
    for (size_t i = 0; i < Props.size(); ++i) {
        if (a_pItem != nullptr && Props[i]->Item.get() == a_pItem) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// Without a prop at the index, a new one marked NewItem is appended. With one, null removes it,
// and a different item replaces the old one inside the same prop, so nodes pointing at the prop
// stay linked.
int32_t TPlotSummary::SetPropItem(std::unique_ptr<TQDItemTemplate> a_pItem, int32_t a_nIndex)
{
    TPlotProp* l_pProp = GetProp(a_nIndex);
    if (l_pProp == nullptr) {
        auto l_pNew = std::make_unique<TPlotProp>();
        l_pNew->Item = std::move(a_pItem);
        l_pNew->NewItem = true;
        return InsertProp(std::move(l_pNew), -1);
    }
    if (a_pItem == nullptr) {
        // Nodes hold bare pointers to the prop, and one prop can fill all three places in a node,
        // so each is tested separately before the erase frees it.
        for (const auto& r_pNode : Nodes) {
            if (r_pNode->ItemGive == l_pProp) {
                r_pNode->SetItemGive(nullptr);
            }
            if (r_pNode->ItemTake == l_pProp) {
                r_pNode->SetItemTake(nullptr);
            }
            if (r_pNode->ItemLoot == l_pProp) {
                r_pNode->SetItemLoot(nullptr);
            }
        }
        // Frees the prop with its item and moves the later props down one index.
        Props.erase(Props.begin() + a_nIndex);
        return a_nIndex;
    }
    // The prop already owns this item; the release keeps a_pItem from deleting it on return.
    if (a_pItem.get() == l_pProp->Item.get()) {
        (void)a_pItem.release();
        return a_nIndex;
    }
    // Must run before the assignment, which frees the old item whose name and tag are still
    // compared here. Keys take the new tag, while inventory entries of the old item are removed
    // and not added again.
    ReplaceItemInCast(l_pProp->Item.get(), a_pItem.get(), true, false);
    l_pProp->Item = std::move(a_pItem);
    return a_nIndex;
}

void TPlotSummary::SetPropNewItem(int32_t a_nIndex, bool a_bFlag)
{
    if (TPlotProp* l_pProp = GetProp(a_nIndex)) {
        l_pProp->NewItem = a_bFlag;
    }
}

TPlotNode* TPlotSummary::GetNode(int32_t a_nIndex) const
{
    return a_nIndex >= 0 && a_nIndex < GetNodeCount() ? Nodes[static_cast<size_t>(a_nIndex)].get() : nullptr;
}

int32_t TPlotSummary::IndexOfNode(const TPlotNode* a_pNode) const
{
    for (size_t i = 0; i < Nodes.size(); ++i) {
        if (a_pNode != nullptr && Nodes[i].get() == a_pNode) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

int32_t TPlotSummary::InsertNode(std::unique_ptr<TPlotNode> a_pNode, int32_t a_nIndex)
{
    if (a_pNode == nullptr) {
        return -1;
    }
    a_pNode->Summary = this;
    if (a_nIndex < 0 || a_nIndex >= GetNodeCount()) {
        Nodes.push_back(std::move(a_pNode));
        return GetNodeCount() - 1;
    }
    Nodes.insert(Nodes.begin() + a_nIndex, std::move(a_pNode));
    return a_nIndex;
}

bool TPlotSummary::DeleteNode(int32_t a_nIndex)
{
    TPlotNode* l_pNode = GetNode(a_nIndex);
    if (l_pNode == nullptr) {
        return false;
    }
    // Done while the node still exists, as it reads the node's HasConv and CastMember.
    l_pNode->ReleaseCastConversation();
    // A node that needed the deleted one now starts where the deleted one did.
    for (const auto& r_pOther : Nodes) {
        // In a chain A, B, C where each needs the one before, deleting B leaves C needing A.
        // Deleting A leaves B with whatever A needed, or null if A needed nothing.
        if (r_pOther->PreReq == l_pNode) {
            r_pOther->PreReq = l_pNode->PreReq;
        }
    }
    Nodes.erase(Nodes.begin() + a_nIndex);
    return true;
}

bool TPlotSummary::MoveNodeUp(int32_t a_nIndex)
{
    // Moving node 3 up means swapping 2 with 3, so both directions share the checks in
    // SwapNodeWithNext. The first node cannot move up and gives false.
    return a_nIndex > 0 && a_nIndex < GetNodeCount() && SwapNodeWithNext(a_nIndex - 1);
}

bool TPlotSummary::MoveNodeDown(int32_t a_nIndex)
{
    return a_nIndex >= 0 && a_nIndex < GetNodeCount() - 1 && SwapNodeWithNext(a_nIndex);
}

// Moves the node at a_nIndex + 1 ahead of its predecessor. The checks come before the first write,
// so a refusal leaves the order and the prerequisites unchanged.
bool TPlotSummary::SwapNodeWithNext(int32_t a_nIndex)
{
    if (a_nIndex < 0 || a_nIndex >= GetNodeCount() - 1) {
        return false;
    }
    TPlotNode* l_pOther = GetNode(a_nIndex);
    TPlotNode* l_pMover = GetNode(a_nIndex + 1);
    TPlotNode* l_pNewPreReq = l_pMover->PreReq;
    // The mover must not end up ahead of the node it needs. With a_nIndex 2 and a mover at 3 that
    // needs node 2, a mover with a conversation is refused, and another one now needs node 1. With
    // a_nIndex 0 nothing comes before it, so its prerequisite becomes null.
    if (l_pMover->PreReq != nullptr && IndexOfNode(l_pMover->PreReq) >= a_nIndex) {
        if (l_pMover->HasConv) {
            return false;
        }
        l_pNewPreReq = a_nIndex > 0 ? GetNode(a_nIndex - 1) : nullptr;
    }
    // An enemy node may not pass a node with the same cast member, so those two keep their order.
    if (l_pMover->Enemy && l_pMover->CastMember == l_pOther->CastMember) {
        return false;
    }
    l_pMover->PreReq = l_pNewPreReq;
    std::swap(Nodes[static_cast<size_t>(a_nIndex)], Nodes[static_cast<size_t>(a_nIndex + 1)]);
    return true;
}

// Pass null for r_pNodes to get just the count. A given vector is emptied first, and its pointers
// stay owned by the summary.
int32_t TPlotSummary::FindNodesOfBlueprint(const TQDTemplate* a_pBlueprint, std::vector<TPlotNode*>* r_pNodes) const
{
    if (r_pNodes != nullptr) {
        r_pNodes->clear();
    }
    int32_t l_nCount = 0;
    for (const auto& r_pNode : Nodes) {
        if (r_pNode->UsesBlueprint(a_pBlueprint)) {
            ++l_nCount;
            if (r_pNodes != nullptr) {
                r_pNodes->push_back(r_pNode.get());
            }
        }
    }
    return l_nCount;
}

int32_t TPlotSummary::FindNodesOfItem(const TQDItemTemplate* a_pItem, std::vector<TPlotNode*>* r_pNodes) const
{
    if (r_pNodes != nullptr) {
        r_pNodes->clear();
    }
    int32_t l_nCount = 0;
    for (const auto& r_pNode : Nodes) {
        // A node counts once even when the item fills several of its places, since UsesItem stops
        // at the first match.
        if (r_pNode->UsesItem(a_pItem)) {
            ++l_nCount;
            if (r_pNodes != nullptr) {
                r_pNodes->push_back(r_pNode.get());
            }
        }
    }
    return l_nCount;
}

// Goes through the whole cast and updates references to the old item. Its inventory entry is
// removed, and the new item is added only with a_bReAdd and a valid name. A key naming the old tag
// takes the new tag, or becomes empty when a_pNew is null or a_bReplaceKeyNames is false.
void TPlotSummary::ReplaceItemInCast(const TQDItemTemplate* a_pOld, const TQDItemTemplate* a_pNew,
                                     bool a_bReplaceKeyNames, bool a_bReAdd)
{
    if (a_pOld == nullptr) {
        return;
    }
    CResRef l_cReAdd;
    CTavString l_sKeyName;
    if (a_pNew != nullptr) {
        if (a_bReAdd && a_pNew->TemplateResRef.IsValid()) {
            l_cReAdd = a_pNew->TemplateResRef;
        }
        if (a_bReplaceKeyNames) {
            l_sKeyName = a_pNew->Tag;
        }
    }
    for (const auto& r_pMember : Cast) {
        if (TQDContainer* l_pInventory = r_pMember->GetInventory()) {
            // Only a member that carried the old item can receive the new one, and only then is
            // its inventory laid out again.
            if (l_pInventory->RemoveEntry(a_pOld->TemplateResRef)) {
                if (l_cReAdd.IsValid()) {
                    l_pInventory->AddEntry(l_cReAdd, QDInventoryObjectRef::kDroppable);
                }
                l_pInventory->Relayout();
            }
        }
        CTavString* l_pKeyName = nullptr;
        if (TQDDoorTemplate* l_pDoor = r_pMember->GetDoor()) {
            l_pKeyName = &l_pDoor->KeyName;
        } else if (TQDPlaceableTemplate* l_pPlaceable = r_pMember->GetPlaceable()) {
            l_pKeyName = &l_pPlaceable->KeyName;
        }
        if (l_pKeyName != nullptr && *l_pKeyName == a_pOld->Tag) {
            *l_pKeyName = l_sKeyName;
        }
    }
}

// Outside the range the result is the text 0, not an empty string, and *r_pType is left untouched,
// so the caller should set it beforehand. A null r_pType skips the type.
CTavString TPlotSummary::GetResource(int32_t a_nIndex, int32_t* r_pType) const
{
    if (a_nIndex < 0 || a_nIndex >= GetResourceCount()) {
        return CTavString("0");
    }
    const TPlotResource& r_entry = Resources[static_cast<size_t>(a_nIndex)];
    if (r_pType != nullptr) {
        *r_pType = r_entry.Type;
    }
    return r_entry.Name;
}
