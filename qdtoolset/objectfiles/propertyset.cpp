/*
 * Keeps a blueprint's property values and spell lists in an ini document. Plain values sit in the
 * "ResRefs" section under a key, or under a talk-table caption that serves as a second key. Each
 * class has a section of its own with a "Count" and numbered spell lines. Open must come first:
 * without a document, reads find nothing and writes are dropped. Changes stay in the document
 * until Save flushes it.
 */
#include "qdtoolset/propertyset.h"

#include <charconv>
#include <cstdio>

#include "platform/path.h"
#include "qdtoolset/tlkstrings.h"

namespace propertyset_cpp {

constexpr const char* kResRefs = "ResRefs";
constexpr const char* kCount = "Count";

// Pads to at least three digits: 7 gives "Spell007" and 1000 gives "Spell1000".
std::string SpellKey(int32_t a_nIndex)
{
    char l_key[24];
    std::snprintf(l_key, sizeof(l_key), "Spell%03d", static_cast<int>(a_nIndex));
    return l_key;
}

// One decimal integer, optionally signed, at r_nAt; the position moves past it.
bool ParseNumber(const std::string& a_sText, size_t& r_nAt, int32_t& r_nValue)
{
    const char* l_pBegin = a_sText.data() + r_nAt;
    const char* l_pEnd = a_sText.data() + a_sText.size();
    while (l_pBegin < l_pEnd && (*l_pBegin == ' ' || *l_pBegin == '\t')) {
        ++l_pBegin;
    }
    // from_chars takes a minus sign but neither a plus sign nor leading blanks, so both are passed
    // over by hand. A number too large for int32_t fails, and r_nAt then stays where it was.
    if (l_pBegin < l_pEnd && *l_pBegin == '+') {
        ++l_pBegin;
    }
    const auto l_result = std::from_chars(l_pBegin, l_pEnd, r_nValue);
    if (l_result.ec != std::errc()) {
        return false;
    }
    r_nAt = static_cast<size_t>(l_result.ptr - a_sText.data());
    return true;
}

// A caption is a talk-table text: one that an ini line could not hold as a key (it would end the
// key, open a section or start a comment) is neither read nor written.
bool IsUsableCaptionKey(const CTavString& a_sCaption)
{
    if (a_sCaption.GetLength() == 0) {
        return false;
    }
    for (const char* l_p = a_sCaption.CStr(); *l_p != '\0'; ++l_p) {
        if (*l_p == '=' || *l_p == '[' || *l_p == ']' || *l_p == ';' || *l_p == '\n' || *l_p == '\r') {
            return false;
        }
    }
    return true;
}

}  // namespace propertyset_cpp

using namespace propertyset_cpp;

TPropertySet::TPropertySet(const CTavString& a_sFileName)
{
    Open(a_sFileName);
}

void TPropertySet::Open(const CTavString& a_sFileName)
{
    m_pIni = std::make_unique<qdv::ini::Document>();
    m_pIni->Open(qdv::path::ToNative(a_sFileName.CStr()));
    FileName = a_sFileName;
}

// The key is tried before the caption, and a reference of -1 means there is no caption to try.
// r_sValue is left alone when neither is found.
bool TPropertySet::ReadEntry(CTavString& r_sValue, const CTavString& a_sKey, int32_t a_nCaptionStrRef) const
{
    if (m_pIni == nullptr) {
        return false;
    }
    std::string l_sValue;
    if (m_pIni->ReadString(kResRefs, a_sKey.CStr(), l_sValue)) {
        r_sValue = CTavString(l_sValue.c_str());
        return true;
    }
    if (a_nCaptionStrRef == -1) {
        return false;
    }
    const CTavString l_sCaption = GetTlkString(a_nCaptionStrRef);
    if (!IsUsableCaptionKey(l_sCaption) || !m_pIni->ReadString(kResRefs, l_sCaption.CStr(), l_sValue)) {
        return false;
    }
    r_sValue = CTavString(l_sValue.c_str());
    return true;
}

void TPropertySet::WriteEntry(const CTavString& a_sValue, const CTavString& a_sKey, int32_t a_nCaptionStrRef)
{
    if (m_pIni == nullptr) {
        return;
    }
    std::string l_sOld;
    if (a_nCaptionStrRef != -1) {
        const CTavString l_sCaption = GetTlkString(a_nCaptionStrRef);
        // A caption line is updated but never created, so a file that has one does not keep an old
        // value beside the new one under the key.
        if (IsUsableCaptionKey(l_sCaption) && m_pIni->ReadString(kResRefs, l_sCaption.CStr(), l_sOld)) {
            m_pIni->WriteString(kResRefs, l_sCaption.CStr(), a_sValue.CStr());
        }
    }
    if (a_sKey.GetLength() != 0) {
        m_pIni->WriteString(kResRefs, a_sKey.CStr(), a_sValue.CStr());
    }
}

int32_t TPropertySet::SpellCount(int32_t a_nClass) const
{
    return m_pIni == nullptr ? 0 : m_pIni->ReadInteger(SpellSectionName(a_nClass), kCount, 0);
}

void TPropertySet::ReadSpell(int32_t a_nClass, int32_t a_nIndex, uint16_t& r_nSpell, uint8_t& r_nFlags,
                             uint8_t& r_nMetaMagic) const
{
    if (m_pIni == nullptr) {
        return;
    }
    const std::string l_sValue = m_pIni->ReadString(SpellSectionName(a_nClass), SpellKey(a_nIndex), "0,0,0");
    // The numbers are collected here first, so the results change only when all three parse.
    // "12,1,0" gives spell 12, flags 1 and metamagic 0, while "12,1" leaves the caller's values as
    // they were. An absent line counts as "0,0,0".
    int32_t l_aNumbers[3] = {};
    size_t l_nAt = 0;
    for (int l_n = 0; l_n < 3; ++l_n) {
        if (l_n > 0) {
            if (l_nAt >= l_sValue.size() || l_sValue[l_nAt] != ',') {
                return;
            }
            ++l_nAt;
        }
        if (!ParseNumber(l_sValue, l_nAt, l_aNumbers[l_n])) {
            return;
        }
    }
    r_nSpell = static_cast<uint16_t>(l_aNumbers[0]);
    r_nFlags = static_cast<uint8_t>(l_aNumbers[1]);
    r_nMetaMagic = static_cast<uint8_t>(l_aNumbers[2]);
}

void TPropertySet::ClearSpells(int32_t a_nClass)
{
    // "Count" goes with the section, so the next AddSpell starts again at "Spell000".
    if (m_pIni != nullptr) {
        m_pIni->EraseSection(SpellSectionName(a_nClass));
    }
}

void TPropertySet::AddSpell(int32_t a_nClass, uint16_t a_nSpell, uint8_t a_nFlags, uint8_t a_nMetaMagic)
{
    if (m_pIni == nullptr) {
        return;
    }
    const std::string l_sSection = SpellSectionName(a_nClass);
    const int32_t l_nCount = m_pIni->ReadInteger(l_sSection, kCount, 0);
    const std::string l_sValue = std::to_string(a_nSpell) + "," + std::to_string(a_nFlags) + "," +
                                 std::to_string(a_nMetaMagic);
    // The old count is the new index: with a count of 2 the spell becomes "Spell002" and the count
    // 3.
    m_pIni->WriteString(l_sSection, SpellKey(l_nCount), l_sValue);
    m_pIni->WriteInteger(l_sSection, kCount, l_nCount + 1);
}

bool TPropertySet::Save()
{
    return m_pIni != nullptr && m_pIni->Flush();
}

std::string TPropertySet::SpellSectionName(int32_t a_nClass)
{
    return "Spells" + std::to_string(a_nClass);
}
