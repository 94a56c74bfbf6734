// CGuiModelChain: a column of GUI objects whose models hang one on another. Item 0 hangs on the
// parent's attach node, every later item on its predecessor's link node, so that moving the
// attach node moves the whole column:
//
//   parent.attach -> [0] -> [1] -> ... -> [count-1]        (no window)
//   parent.attach -> [first] -> ... -> [last]   x [last+1] -> ...   (window: first >= 1 or an end set)
//
// A window [first, last] shows part of the column: item first is taken off its predecessor and
// hung on the parent, item last + 1 is taken off item last (which takes the rest of the column out
// of view with it). While the window starts below item 0 the head of the column (item 0 and what
// hangs on it) is taken out of view too, so that it does not show on top of the window's items.
// InsertAt and RemoveAt keep a window in force: they make the column whole, change it and apply
// the same window again.
//
// Ownership: the chain lists the items and the parent; it creates and destroys none of them.
#pragma once

#include <cstdint>
#include <string>

#include "math3d/quaternion.h"
#include "math3d/vector.h"
#include "tavbase/tavarraylist.h"

class CGuiObject;

class CGuiModelChain {
public:
    // The parent and its attach node; the rest position and rotation are read from that node of
    // the parent's model (they stay at zero and identity without a model or node).
    void SetParent(CGuiObject* a_pParent, const char* a_pAttachNode, const char* a_pLinkNode = "NextLink");
    void ReadRestTransform();
    // Moves the parent's attach node to its rest position plus the offset (model units), with the
    // rest rotation.
    void PlaceAttachNode(const Vector& a_vOffset);

    // Item first goes back on its predecessor; item i (when below the count) hangs on the parent
    // and becomes first. An i past the end hangs nothing and leaves first at the last item (0 for
    // fewer than two items); a negative i only re-links.
    void SetFirst(int32_t a_nIndex);
    // Records i as the requested end and cuts the column after item i (below -1 counts as -1; no
    // cut when i reaches the second-last item), keeping the current first.
    void SetLast(int32_t a_nIndex);
    // Hangs the item at position i (clamped to 0..count) and files it there; a window stays.
    void InsertAt(CGuiObject* a_pItem, int32_t a_nIndex);
    // Takes item i out (re-hanging its successor where it hung) and answers it, null for an index
    // outside the items; the caller destroys it. A window stays.
    CGuiObject* RemoveAt(int32_t a_nIndex);

    int32_t GetCount() const { return m_items.num; }
    CGuiObject* GetAt(int32_t a_nIndex) const;
    int32_t IndexOf(CGuiObject* a_pItem) const { return m_items.IndexOf(a_pItem); }
    bool IsWindowActive() const { return m_nFirst >= 1 || m_nRequestedEnd >= 0; }
    // The column's height in pixels: from the node "root" of the first item to the link node of
    // the last one (0 without items).
    float GetExtent() const;

    CTavArrayList<CGuiObject*> m_items;
    CGuiObject* m_pParent = nullptr;
    Vector m_vRestPosition{0.0f, 0.0f, 0.0f};
    Quaternion m_restRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector m_vOffset{0.0f, 0.0f, 0.0f};
    std::string m_sAttachNode;
    int32_t m_nFirst = 0;
    int32_t m_nLast = -1;
    int32_t m_nRequestedEnd = -1;
    std::string m_sLinkNode = "NextLink";

private:
    // Item i on its predecessor's link node, item 0 on the parent's attach node.
    void HangInColumn(int32_t a_nIndex);
    void HangOnParent(int32_t a_nIndex);
    // Item 0 leaves the view while the window starts later.
    void HideHead();
};
