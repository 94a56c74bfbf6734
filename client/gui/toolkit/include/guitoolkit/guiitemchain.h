// CGuiItemChain: GUI objects hung one below the other. The first shown object hangs on a node of a
// carrier object ("root" for the scrolling lists), each following one on its predecessor's link
// node ("next"). A window limits what is shown to the objects from a start to an end index: the
// start hangs directly on the carrier, the object after the end is dislodged (which takes the rest
// of the chain out of view with it), and so does the head of the chain when the window starts
// later, so that only the window's objects are in the scene.
//
//   carrier.root -> [start] -> [start+1] -> ... -> [end]   x [end+1] -> ...  (dislodged)
//
// The owner hangs the objects it inserts (InsertAt only files them); RemoveAt re-hangs the chain
// around the object it takes out.
//
// Ownership: the chain lists the objects and the carrier; their owner deletes them.
#pragma once

#include <cstdint>
#include <string>

#include "tavbase/tavarraylist.h"

class CGuiObject;

class CGuiItemChain {
public:
    CGuiItemChain();

    void SetCarrier(CGuiObject* a_pCarrier, const char* a_pRootNode, const char* a_pLinkNode);

    // Files the object at the index (later ones move up); an index past the end appends.
    void InsertAt(CGuiObject* a_pObject, int32_t a_nIndex);
    // Takes object i out: its successor hangs on its predecessor's link node (or on the carrier),
    // its model is dislodged. A window in force is lifted for the change and applied again.
    void RemoveAt(int32_t a_nIndex);
    // The shown chain ends at object i (below -1 counts as -1); the previous cut is hung back first.
    void SetWindowEnd(int32_t a_nIndex);
    // Object i hangs on the carrier (an index past the end stands for the last object); the
    // previous start goes back on its predecessor's link node.
    void SetWindowStart(int32_t a_nIndex);

    int32_t GetCount() const { return m_objects.num; }
    CGuiObject* GetAt(int32_t a_nIndex) const;
    int32_t GetWindowStart() const { return m_nFirstAttached; }
    int32_t GetWindowEnd() const { return m_nLastAttached; }

    CTavArrayList<CGuiObject*> m_objects;
    CGuiObject* m_pCarrier = nullptr;
    std::string m_sRootNode = "root";
    std::string m_sLinkNode = "next";
    // The window: first and last attached index, -1 while no window was set.
    int32_t m_nFirstAttached = -1;
    int32_t m_nLastAttached = -1;
    // Set once a window is in force.
    int32_t m_bMark = 0;

private:
    // Hangs object i on its predecessor's link node, or on the carrier for the first.
    void HangInChain(int32_t a_nIndex);
    // The dislodged object after the window's end, -1 when none.
    int32_t m_nCut = -1;
    // Whether the chain's head is dislodged because the window starts later.
    bool m_bHeadDislodged = false;
};
