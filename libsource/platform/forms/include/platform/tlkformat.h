// Talk-table texts used as printf formats. The text comes with the installation and, through a
// module's own talk table, with module content, so it is never handed to the C library's
// formatter: a stray "%s" or "%n" would read or write memory. FormatTalkText takes typed
// arguments and converts only %d, %i, %u, %x (integers), %s (texts) and %f (reals), each with
// flags ("-+ #0"), width and precision, when the next argument is of that kind; "%%" gives "%".
// Any other conversion ("%n", "%p", a length modifier, a "*" width), one whose argument is of
// another kind and one left without an argument are copied as they stand and use no argument.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace qdv::forms {

class TlkArg {
public:
    enum class Kind { kInteger, kText, kReal };

    TlkArg(int a_nValue) : m_kind(Kind::kInteger), m_nValue(a_nValue) {}
    TlkArg(long a_nValue) : m_kind(Kind::kInteger), m_nValue(a_nValue) {}
    TlkArg(long long a_nValue) : m_kind(Kind::kInteger), m_nValue(a_nValue) {}
    TlkArg(unsigned a_nValue) : m_kind(Kind::kInteger), m_nValue(a_nValue) {}
    TlkArg(unsigned long a_nValue) : m_kind(Kind::kInteger), m_nValue(static_cast<long long>(a_nValue)) {}
    TlkArg(double a_fValue) : m_kind(Kind::kReal), m_fValue(a_fValue) {}
    TlkArg(const char* a_pText) : m_kind(Kind::kText), m_sText(a_pText != nullptr ? a_pText : "") {}
    TlkArg(std::string a_sText) : m_kind(Kind::kText), m_sText(std::move(a_sText)) {}

    Kind GetKind() const { return m_kind; }
    long long Integer() const { return m_nValue; }
    double Real() const { return m_fValue; }
    const std::string& Text() const { return m_sText; }

private:
    Kind m_kind;
    long long m_nValue = 0;
    double m_fValue = 0.0;
    std::string m_sText;
};

// Widths and precisions above this are not conversions (they would only make a huge text).
constexpr int kTlkFormatMaxWidth = 1024;

std::string FormatTalkText(std::string_view a_sFormat, const std::vector<TlkArg>& a_args);

}  // namespace qdv::forms
