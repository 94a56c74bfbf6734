// Non-owning references that clear themselves when their target dies.
//
// A class whose objects may be named by safe pointers takes SafePointerList<itself> as its first
// base: the list of the safe pointers aimed at the object, in the order they were linked. When the
// object dies, that base (destroyed last) sets each of them to null, so a holder finds null instead
// of a dangling address; the object's own destructors still see them set.
//
// Code that runs callbacks which may delete an object keeps a local SafePointer to it and reads it
// afterwards: null means the object died meanwhile.
//
// Broken links (unlinking a pointer its target does not list, linking one it lists already) are
// reported with the "lumpointer" module as the list's preconditions are (math3d/list.h) and refused.
#pragma once

#include <type_traits>

#include "math3d/list.h"

template <class T>
class SafePointer;

template <class T>
class SafePointerList {
public:
    SafePointerList() = default;
    // A copy is another object: no safe pointer aims at it yet, and the original keeps its own.
    SafePointerList(const SafePointerList&) {}
    SafePointerList& operator=(const SafePointerList&) { return *this; }
    ~SafePointerList()
    {
        // The derived object is gone by now, so the safe pointers are let go here directly rather
        // than through their Assign, which would reach this list through the dead object.
        while (pointers.Num() > 0) {
            SafePointer<T>* l_pPointer = pointers[pointers.Num() - 1];
            pointers.RemoveAt(pointers.Num() - 1);
            l_pPointer->target = nullptr;
        }
        pointers.SetCount(0);
    }

    List<SafePointer<T>*> pointers;
};

template <class T>
class SafePointer {
public:
    SafePointer() = default;
    explicit SafePointer(T* a_pTarget) { Assign(a_pTarget); }
    SafePointer(const SafePointer& a_other) { Assign(a_other.target); }
    SafePointer& operator=(const SafePointer& a_other)
    {
        Assign(a_other.target);
        return *this;
    }
    ~SafePointer() { Assign(nullptr); }

    // Unlinks from the current target and links to the new one (null for none). False when the
    // pointer could not be linked: it then holds null, never an address no list would clear.
    bool Assign(T* a_pTarget)
    {
        if (target != nullptr) {
            List<SafePointer*>& r_pointers = PointersOf(target);
            if (LumCheck(r_pointers.Contains(this) != 0, "pointers.Contains( ptr )", "lumpointer")) {
                r_pointers.Remove(this);
            }
            target = nullptr;
        }
        if (a_pTarget == nullptr) {
            return true;
        }
        List<SafePointer*>& r_pointers = PointersOf(a_pTarget);
        if (!LumCheck(r_pointers.Contains(this) == 0, "!pointers.Contains( ptr )", "lumpointer")) {
            // Listed already, so the target's death clears it: holding the target is safe.
            target = a_pTarget;
            return false;
        }
        if (r_pointers.Add(this) < 0) {
            return false;
        }
        target = a_pTarget;
        return true;
    }

    T* Get() const { return target; }
    operator T*() const { return target; }
    T* operator->() const { return target; }

private:
    friend class SafePointerList<T>;

    static List<SafePointer*>& PointersOf(T* a_pTarget)
    {
        static_assert(std::is_base_of_v<SafePointerList<T>, T>, "a safe pointer's target carries SafePointerList");
        return static_cast<SafePointerList<T>*>(a_pTarget)->pointers;
    }

    T* target = nullptr;
};
