// List<T>: the engine's only collection, a growable array of pointers, integers or small value
// classes (vectors, planes, records): element array, count and capacity. Add grows the capacity to
// 16 from 0 (or from the capacity given at construction), then doubles it; only SetCount(0) gives
// the array back. Removal keeps the order, and searches for a value start at the end, so among
// equal values the one added last goes first. A list of pointers never owns its pointees.
//
// Class elements are default-constructed with their array and destroyed with it; they move between
// arrays by assignment. New slots are value-initialised, so new planes, vectors and integers read 0.
//
// Every build checks the preconditions. A broken one is reported by its condition text, the module
// ("lumlist" here, "lumpointer" for the safe pointers) and the line: on standard error, as the
// run-time assertion handler writes it, and to an observer a test may install. The operation then
// answers its failure value (false or -1) and leaves the list as it was. Element access, which must
// answer a reference, stops the process instead of reading outside the array.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <utility>

using LumAssertHook = void (*)(const char* a_pCondition, const char* a_pModule, int a_nLine);

inline LumAssertHook& LumAssertHookSlot()
{
    static LumAssertHook s_pHook = nullptr;
    return s_pHook;
}

// Installs an observer of broken preconditions; null removes it.
inline void LumSetAssertHook(LumAssertHook a_pHook) { LumAssertHookSlot() = a_pHook; }

inline void LumAssertFailed(const char* a_pCondition, const char* a_pModule, int a_nLine)
{
    std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", a_pCondition, a_pModule, a_nLine);
    std::fflush(stderr);
    if (LumAssertHook l_pHook = LumAssertHookSlot()) {
        l_pHook(a_pCondition, a_pModule, a_nLine);
    }
}

// Reports a_pCondition when a_bHolds is false; answers a_bHolds so callers can bail out. The line
// comes from the builtin both compilers have: clang 14's library lacks std::source_location.
inline bool LumCheck(bool a_bHolds, const char* a_pCondition, const char* a_pModule, int a_nLine = __builtin_LINE())
{
    if (!a_bHolds) {
        LumAssertFailed(a_pCondition, a_pModule, a_nLine);
    }
    return a_bHolds;
}

template <class T>
class List {
public:
    List() = default;
    // A list whose first growth step is a_nCapacity instead of 16.
    explicit List(int32_t a_nCapacity)
    {
        if (a_nCapacity > 0) {
            SetCapacity(a_nCapacity);
        }
    }
    ~List() { delete[] element; }
    List(const List& a_other) { Copy(a_other); }
    List& operator=(const List& a_other)
    {
        Copy(a_other);
        return *this;
    }

    // Gives the array exactly a_nSize slots and keeps the elements in use.
    bool SetCapacity(int32_t a_nSize)
    {
        if (!LumCheck(a_nSize > 0, "s>0", "lumlist") || !LumCheck(a_nSize >= num, "s>=num", "lumlist")) {
            return false;
        }
        T* l_pArray = new (std::nothrow) T[static_cast<size_t>(a_nSize)]();
        if (!LumCheck(l_pArray != nullptr, "element", "lumlist")) {
            return false;
        }
        for (int32_t i = 0; i < num; ++i) {
            l_pArray[i] = std::move(element[i]);
        }
        delete[] element;
        element = l_pArray;
        array_size = a_nSize;
        return true;
    }

    // Appends a value and answers its index; -1 when the array cannot grow (the list is unchanged).
    int32_t Add(const T& a_value)
    {
        if (!LumCheck(num <= array_size, "num<=array_size", "lumlist")) {
            return -1;
        }
        if (num == array_size) {
            if (!LumCheck(array_size <= INT32_MAX / 2, "element", "lumlist")) {
                return -1;
            }
            // The value may be one of our own elements: keep it before the old array goes.
            T l_value = a_value;
            if (!SetCapacity(array_size == 0 ? 16 : array_size * 2)) {
                return -1;
            }
            element[num] = std::move(l_value);
            return num++;
        }
        element[num] = a_value;
        return num++;
    }

    // Removes the element at a_nIndex; the later ones move down one place.
    bool RemoveAt(int32_t a_nIndex)
    {
        if (!LumCheck(a_nIndex >= 0, "i>=0", "lumlist") || !LumCheck(a_nIndex < num, "i<num", "lumlist")) {
            return false;
        }
        --num;
        for (int32_t i = a_nIndex; i < num; ++i) {
            element[i] = std::move(element[i + 1]);
        }
        return true;
    }

    // Removes the last occurrence of the value; false (and a report) when it is absent.
    bool Remove(const T& a_value)
    {
        int32_t i = num - 1;
        while (i >= 0 && !(element[i] == a_value)) {
            --i;
        }
        if (!LumCheck(i >= 0, "i>=0", "lumlist")) {
            return false;
        }
        return RemoveAt(i);
    }

    // How many elements equal the value (0 when absent).
    int32_t Contains(const T& a_value) const
    {
        int32_t l_nCount = 0;
        for (int32_t i = 0; i < num; ++i) {
            if (element[i] == a_value) {
                ++l_nCount;
            }
        }
        return l_nCount;
    }

    // Index of the first element equal to the value, or -1.
    int32_t IndexOf(const T& a_value) const
    {
        for (int32_t i = 0; i < num; ++i) {
            if (element[i] == a_value) {
                return i;
            }
        }
        return -1;
    }

    // Puts the value at a_nIndex (0 to the count); the elements from there move up one place.
    // Answers a_nIndex, or -1 when the index is out of range or the array cannot grow.
    int32_t Insert(const T& a_value, int32_t a_nIndex)
    {
        if (!LumCheck(a_nIndex >= 0 && a_nIndex <= num, "i>=0 && i<num", "lumlist")) {
            return -1;
        }
        T l_value = a_value;
        if (Add(l_value) < 0) {
            return -1;
        }
        for (int32_t i = num - 1; i > a_nIndex; --i) {
            element[i] = std::move(element[i - 1]);
        }
        element[a_nIndex] = std::move(l_value);
        return a_nIndex;
    }

    // Appends the value unless it is there already; answers its index, or -1 when it cannot grow.
    int32_t AddUnique(const T& a_value)
    {
        const int32_t l_nIndex = IndexOf(a_value);
        return l_nIndex >= 0 ? l_nIndex : Add(a_value);
    }

    // Becomes a copy of the other list, keeping its own array while it is large enough; false when
    // the array could not grow (the elements that fitted are kept).
    bool Copy(const List& a_other)
    {
        if (this == &a_other) {
            return true;
        }
        num = 0;
        for (int32_t i = 0; i < a_other.num; ++i) {
            if (Add(a_other.element[i]) < 0) {
                return false;
            }
        }
        return true;
    }

    // Sets the count to n with exactly n slots; new slots read as default values. 0 gives the array
    // back. A count below the one in use is refused ("s>=num"): elements are dropped with RemoveAt.
    bool SetCount(int32_t a_nCount)
    {
        if (a_nCount == 0) {
            delete[] element;
            element = nullptr;
            array_size = 0;
            num = 0;
            return true;
        }
        if (!SetCapacity(a_nCount)) {
            return false;
        }
        num = a_nCount;
        return true;
    }

    // Empties the list and keeps its capacity.
    void SetEmpty() { num = 0; }
    int32_t Num() const { return num; }
    int32_t Capacity() const { return array_size; }
    bool IsEmpty() const { return num == 0; }
    T& operator[](int32_t a_nIndex)
    {
        CheckIndex(a_nIndex);
        return element[a_nIndex];
    }
    const T& operator[](int32_t a_nIndex) const
    {
        CheckIndex(a_nIndex);
        return element[a_nIndex];
    }
    T* Data() { return element; }
    const T* Data() const { return element; }

private:
    void CheckIndex(int32_t a_nIndex) const
    {
        if (!LumCheck(a_nIndex >= 0 && a_nIndex < num, "i>=0 && i<num", "lumlist")) {
            std::abort();
        }
    }

    T* element = nullptr;
    int32_t num = 0;
    int32_t array_size = 0;
};
