// CTavLocString: stored texts in the order their keys were first added, plus the fallback chain
// that reads the talk table when no stored text answers.
#include "tavbase/tavlocstring.h"

#include <cstddef>
#include <initializer_list>
#include <unordered_map>
#include <vector>

#include "tavbase/tlktable.h"

struct TavLocString_st {
    int32_t m_nKey;
    CTavString m_sText;
};

// Entries in first-added order, with an index by key once there are many: game data from outside
// can carry thousands of texts in one localized string, and every lookup, enumeration and
// comparison stays linear. Nearly every string holds one or two texts; those are searched in
// place, so that copying one (the editors copy every line they show) allocates no index.
class CTavLocStringInternal {
public:
    CTavLocStringInternal() : m_nCount(0) {}

    TavLocString_st* Find(int32_t a_nKey)
    {
        const std::ptrdiff_t l_nAt = IndexOf(a_nKey);
        return l_nAt < 0 ? nullptr : &m_lEntries[static_cast<size_t>(l_nAt)];
    }
    const TavLocString_st* Find(int32_t a_nKey) const
    {
        const std::ptrdiff_t l_nAt = IndexOf(a_nKey);
        return l_nAt < 0 ? nullptr : &m_lEntries[static_cast<size_t>(l_nAt)];
    }

    const TavLocString_st* At(int a_nIndex) const
    {
        if (a_nIndex < 0 || a_nIndex >= m_nCount) {
            return nullptr;
        }
        return &m_lEntries[static_cast<size_t>(a_nIndex)];
    }

    void Add(int32_t a_nKey, const CTavString& a_sText)
    {
        m_lEntries.push_back(TavLocString_st{a_nKey, a_sText});
        ++m_nCount;
        if (m_lEntries.size() == kIndexFrom) {
            Reindex();
        } else if (m_lEntries.size() > kIndexFrom) {
            m_index.emplace(a_nKey, m_lEntries.size() - 1);
        }
    }

    void Remove(int32_t a_nKey)
    {
        const std::ptrdiff_t l_nAt = IndexOf(a_nKey);
        if (l_nAt < 0) {
            return;
        }
        m_lEntries.erase(m_lEntries.begin() + l_nAt);
        --m_nCount;
        Reindex();
    }

    void Clear()
    {
        m_lEntries.clear();
        m_index.clear();
        m_nCount = 0;
    }

    void CopyFrom(const CTavLocStringInternal& a_other)
    {
        m_lEntries = a_other.m_lEntries;
        m_index = a_other.m_index;
        m_nCount = a_other.m_nCount;
    }

    std::vector<TavLocString_st> m_lEntries;
    std::unordered_map<int32_t, size_t> m_index;  // empty below kIndexFrom entries
    int32_t m_nCount;

private:
    static constexpr size_t kIndexFrom = 16;

    std::ptrdiff_t IndexOf(int32_t a_nKey) const
    {
        if (m_lEntries.size() >= kIndexFrom) {
            auto l_it = m_index.find(a_nKey);
            return l_it == m_index.end() ? -1 : static_cast<std::ptrdiff_t>(l_it->second);
        }
        for (size_t i = 0; i < m_lEntries.size(); ++i) {
            if (m_lEntries[i].m_nKey == a_nKey) {
                return static_cast<std::ptrdiff_t>(i);
            }
        }
        return -1;
    }

    void Reindex()
    {
        m_index.clear();
        if (m_lEntries.size() < kIndexFrom) {
            return;
        }
        for (size_t i = 0; i < m_lEntries.size(); ++i) {
            m_index.emplace(m_lEntries[i].m_nKey, i);
        }
    }
};

namespace {

// Language 0 (English) has one text for both genders. The key is a 32-bit word as stored in game
// data: huge language numbers wrap instead of overflowing.
int32_t MakeKey(int a_nLanguage, uint8_t a_nGender)
{
    if (a_nLanguage == 0) {
        return 0;
    }
    return static_cast<int32_t>(2u * static_cast<uint32_t>(a_nLanguage) + a_nGender);
}

uint8_t OtherGender(uint8_t a_nGender) { return a_nGender != 1 ? 1 : 0; }

// A key is language * 2 + gender as an unsigned word: one with its top bit set is a large language
// and a gender of 0 or 1, never a gender of 255.
int LanguageOfKey(int32_t a_nKey) { return static_cast<int>(static_cast<uint32_t>(a_nKey) / 2u); }

uint8_t GenderOfKey(int32_t a_nKey) { return static_cast<uint8_t>(static_cast<uint32_t>(a_nKey) % 2u); }

}  // namespace

CTavLocString::CTavLocString() : m_nStringRef(-1), m_pInternal(new CTavLocStringInternal) {}

CTavLocString::CTavLocString(const CTavLocString& a_sOther)
    : m_nStringRef(a_sOther.m_nStringRef), m_pInternal(new CTavLocStringInternal)
{
    m_pInternal->CopyFrom(*a_sOther.m_pInternal);
}

CTavLocString& CTavLocString::operator=(const CTavLocString& a_sOther)
{
    if (this != &a_sOther) {
        m_pInternal->CopyFrom(*a_sOther.m_pInternal);
        m_nStringRef = a_sOther.m_nStringRef;
    }
    return *this;
}

CTavLocString::~CTavLocString() { delete m_pInternal; }

int CTavLocString::AddString(int a_nLanguage, const CTavString& a_sText, uint8_t a_nGender)
{
    const int32_t l_nKey = MakeKey(a_nLanguage, a_nGender);
    if (TavLocString_st* l_pEntry = m_pInternal->Find(l_nKey)) {
        l_pEntry->m_sText = a_sText;
    } else {
        m_pInternal->Add(l_nKey, a_sText);
    }
    return 1;
}

void CTavLocString::RemoveString(int a_nLanguage)
{
    RemoveString(a_nLanguage, 0);
    RemoveString(a_nLanguage, 1);
}

void CTavLocString::RemoveString(int a_nLanguage, uint8_t a_nGender)
{
    m_pInternal->Remove(MakeKey(a_nLanguage, a_nGender));
}

void CTavLocString::ClearLocStrings() { m_pInternal->Clear(); }

int CTavLocString::GetStringCount() const { return m_pInternal->m_nCount; }

int CTavLocString::GetStringByIndex(int a_nIndex, int& r_nLanguage, CTavString& r_sText, uint8_t& r_nGender) const
{
    const TavLocString_st* l_pEntry = m_pInternal->At(a_nIndex);
    if (l_pEntry == nullptr) {
        return 0;
    }
    r_nLanguage = LanguageOfKey(l_pEntry->m_nKey);
    r_nGender = GenderOfKey(l_pEntry->m_nKey);
    r_sText = l_pEntry->m_sText;
    return 1;
}

int CTavLocString::GetStringLength(int a_nIndex) const
{
    const TavLocString_st* l_pEntry = m_pInternal->At(a_nIndex);
    return l_pEntry != nullptr ? l_pEntry->m_sText.GetLength() : 0;
}

int CTavLocString::GetLanguageString(int a_nLanguage, CTavString& r_sText, uint8_t a_nGender) const
{
    const TavLocString_st* l_pEntry = m_pInternal->Find(MakeKey(a_nLanguage, a_nGender));
    if (l_pEntry == nullptr) {
        return 0;
    }
    r_sText = l_pEntry->m_sText;
    return 1;
}

int CTavLocString::GetString(int a_nLanguage, CTavString& r_sText, uint8_t a_nGender, int a_bFallback) const
{
    const uint8_t l_nGender = a_nLanguage != 0 ? a_nGender : 0;
    if (GetLanguageString(a_nLanguage, r_sText, l_nGender)) {
        return 1;
    }
    if (a_bFallback && a_nLanguage != 0 && GetLanguageString(a_nLanguage, r_sText, OtherGender(a_nGender))) {
        return 1;
    }

    if (g_pTlkTable == nullptr) {
        return 0;
    }
    g_pTlkTable->m_nGender = l_nGender;
    CTlkFetchResult l_result;
    if (!g_pTlkTable->Fetch(static_cast<uint32_t>(m_nStringRef), l_result)) {
        return 0;
    }
    r_sText = l_result.m_sText;
    if (!a_bFallback || !r_sText.IsEmpty()) {
        return 1;
    }

    // The talk table has nothing to say: prefer English, then any of the first stored languages.
    if (GetLanguageString(0, r_sText)) {
        return 1;
    }
    for (uint8_t l_nTryGender : {a_nGender, OtherGender(a_nGender)}) {
        for (int l_nLanguage = 1; l_nLanguage <= 4; ++l_nLanguage) {
            if (GetLanguageString(l_nLanguage, r_sText, l_nTryGender)) {
                return 1;
            }
        }
    }
    return 1;  // the fetch succeeded: its empty text is the answer
}

bool CTavLocString::operator==(const CTavLocString& a_sOther) const
{
    if (GetStringCount() != a_sOther.GetStringCount() || m_nStringRef != a_sOther.m_nStringRef) {
        return false;
    }
    for (const TavLocString_st& l_entry : m_pInternal->m_lEntries) {
        const TavLocString_st* l_pEntry = &l_entry;
        CTavString l_sOtherText;
        if (!a_sOther.GetString(LanguageOfKey(l_pEntry->m_nKey), l_sOtherText, GenderOfKey(l_pEntry->m_nKey), 1)) {
            l_sOtherText = CTavString();
        }
        if (l_sOtherText != l_pEntry->m_sText) {
            return false;
        }
    }
    return true;
}

bool CTavLocString::operator!=(const CTavLocString& a_sOther) const { return !(*this == a_sOther); }
