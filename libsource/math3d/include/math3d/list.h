// List<T>: the engine's growable array of plain values (vectors, planes, node pointers): element
// array, count and capacity. Add grows the capacity to 16 from 0, then doubles it. The list owns
// its element array; elements are read by index below the count.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

template <class T>
class List {
    static_assert(std::is_trivially_copyable_v<T>, "List holds plain values");

public:
    List() = default;
    explicit List(int32_t a_nCapacity) { Reserve(a_nCapacity); }
    ~List() { delete[] m_pArray; }
    List(const List& a_other) { *this = a_other; }
    List& operator=(const List& a_other)
    {
        if (this != &a_other) {
            m_nNum = 0;
            Reserve(a_other.m_nNum);
            if (m_nArraySize >= a_other.m_nNum && a_other.m_nNum > 0) {
                std::memcpy(m_pArray, a_other.m_pArray, sizeof(T) * static_cast<size_t>(a_other.m_nNum));
                m_nNum = a_other.m_nNum;
            }
        }
        return *this;
    }

    // Appends a value and answers its index; -1 when the array cannot grow (the list is unchanged).
    int32_t Add(const T& a_value)
    {
        if (m_nNum == m_nArraySize && !Reserve(m_nArraySize == 0 ? 16 : m_nArraySize * 2)) {
            return -1;
        }
        m_pArray[m_nNum] = a_value;
        return m_nNum++;
    }
    // Empties the list and keeps its capacity.
    void SetEmpty() { m_nNum = 0; }
    int32_t Num() const { return m_nNum; }
    int32_t Capacity() const { return m_nArraySize; }
    bool IsEmpty() const { return m_nNum == 0; }
    T& operator[](int32_t a_nIndex) { return m_pArray[a_nIndex]; }
    const T& operator[](int32_t a_nIndex) const { return m_pArray[a_nIndex]; }
    T* Data() { return m_pArray; }
    const T* Data() const { return m_pArray; }

private:
    bool Reserve(int32_t a_nCapacity)
    {
        if (a_nCapacity <= m_nArraySize) {
            return true;
        }
        if (a_nCapacity > INT32_MAX / 2) {
            return false;
        }
        T* l_pArray = new (std::nothrow) T[static_cast<size_t>(a_nCapacity)];
        if (l_pArray == nullptr) {
            return false;
        }
        if (m_nNum > 0) {
            std::memcpy(l_pArray, m_pArray, sizeof(T) * static_cast<size_t>(m_nNum));
        }
        delete[] m_pArray;
        m_pArray = l_pArray;
        m_nArraySize = a_nCapacity;
        return true;
    }

    T* m_pArray = nullptr;
    int32_t m_nNum = 0;
    int32_t m_nArraySize = 0;
};
