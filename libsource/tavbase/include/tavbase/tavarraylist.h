// CTavArrayList: growable array whose block doubles when full, starting at 16 elements. Elements
// of class type are constructed for the whole block when it is allocated and destroyed with it.
// Preconditions are reported by their condition text through TavAssert; a violated one leaves the
// list unchanged (the index operator, which must answer a reference, stops the process).
#pragma once

#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "tavbase/tavassert.h"

class CTavString;

template <class T>
class CTavArrayList {
public:
    explicit CTavArrayList(int32_t a_nInitialSize = 0)
    {
        if (a_nInitialSize != 0) {
            Allocate(a_nInitialSize);
        }
    }
    ~CTavArrayList() { delete[] element; }

    CTavArrayList(const CTavArrayList& a_other) { *this = a_other; }

    // Empties this list (the block stays) and appends a copy of each source element in order.
    CTavArrayList& operator=(const CTavArrayList& a_other)
    {
        if (this == &a_other) {
            return *this;
        }
        num = 0;
        for (int32_t i = 0; i < a_other.num; ++i) {
            Add(a_other.element[i]);
        }
        return *this;
    }

    void Allocate(int32_t s)
    {
        if (!TAV_CHECK_TEXT(s > 0, "s>0") || !TAV_CHECK_TEXT(s >= num, "s>=num")) {
            return;
        }
        T* l_pBlock = new (std::nothrow) T[s]();
        if (!TAV_CHECK_TEXT(l_pBlock != nullptr, "element")) {
            return;
        }
        for (int32_t i = 0; i < num; ++i) {
            l_pBlock[i] = std::move(element[i]);
        }
        delete[] element;
        element = l_pBlock;
        array_size = s;
    }

    // The list holds s elements afterwards (new ones value-initialized); 0 frees the block.
    void SetSize(int32_t s)
    {
        if (s == 0) {
            delete[] element;
            element = nullptr;
            array_size = 0;
            num = 0;
            return;
        }
        if (!TAV_CHECK_TEXT(s > 0, "s>0")) {
            return;
        }
        if (s < num) {
            num = s;  // shrinking: the elements beyond s are dropped before the block shrinks
        }
        Allocate(s);
        if (array_size == s) {
            num = s;
        }
    }

    int32_t Add(const T& a_value)
    {
        if (!TAV_CHECK_TEXT(num <= array_size, "num<=array_size")) {
            return num;
        }
        if (num == array_size) {
            T l_copy = a_value;  // the value may live in the block that is about to move
            Allocate(array_size == 0 ? 16 : (array_size > INT32_MAX / 2 ? INT32_MAX : array_size * 2));
            if (num >= array_size) {
                return num;  // the block could not grow (reported by Allocate)
            }
            element[num] = std::move(l_copy);
        } else {
            element[num] = a_value;
        }
        return ++num;
    }

    void Insert(const T& a_value, int32_t k)
    {
        if (!TAV_CHECK_TEXT(k >= 0 && k < num + 1, "k>=0 && k<num+1")) {
            return;
        }
        T l_copy = a_value;
        const int32_t l_nBefore = num;
        if (Add(l_copy) == l_nBefore) {
            return;  // no room could be made
        }
        int32_t i = num - 1;
        for (; i > k; --i) {
            element[i] = std::move(element[i - 1]);
        }
        TAV_CHECK_TEXT(i == k, "i==k");
        element[k] = std::move(l_copy);
    }

    // Stores the value at k, the elements from k on moving up by one (a full block grows as Add
    // grows it); an index at or beyond the count appends, a negative one is refused.
    void InsertAt(const T& a_value, int32_t k)
    {
        if (!TAV_CHECK_TEXT(k >= 0, "k>=0")) {
            return;
        }
        Insert(a_value, k < num ? k : num);
    }

    // The first position holding the element, -1 when none does.
    int32_t IndexOf(const T& a_value) const
    {
        for (int32_t i = 0; i < num; ++i) {
            if (element[i] == a_value) {
                return i;
            }
        }
        return -1;
    }

    void RemoveAt(int32_t k)
    {
        if (!TAV_CHECK_TEXT(k >= 0 && k < num, "k>=0 && k<num")) {
            return;
        }
        for (int32_t i = k; i < num - 1; ++i) {
            element[i] = std::move(element[i + 1]);
        }
        --num;
        if constexpr (std::is_class_v<T>) {
            element[num] = T();  // the freed slot gives back what it held
        }
    }

    // Removes one element equal to the value: the first one for strings, the last one otherwise.
    void Remove(const T& a_value)
    {
        if constexpr (std::is_same_v<T, CTavString>) {
            for (int32_t i = 0; i < num; ++i) {
                if (element[i] == a_value) {
                    RemoveAt(i);
                    return;
                }
            }
        } else {
            for (int32_t i = num - 1; i >= 0; --i) {
                if (element[i] == a_value) {
                    RemoveAt(i);
                    return;
                }
            }
        }
    }

    // Number of elements equal to the value.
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

    T& operator[](int32_t i)
    {
        if (i < 0 || i >= num) {
            TavFatal(__FILE__, __LINE__, "i>=0 && i<num");
        }
        return element[i];
    }
    const T& operator[](int32_t i) const
    {
        if (i < 0 || i >= num) {
            TavFatal(__FILE__, __LINE__, "i>=0 && i<num");
        }
        return element[i];
    }

    T* element = nullptr;
    int32_t num = 0;
    int32_t array_size = 0;
};
