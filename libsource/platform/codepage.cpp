#include "platform/codepage.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cerrno>
#include <map>
#include <utility>

namespace qdv::codepage {

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);
constexpr const char* kUtf8 = "UTF-8";
constexpr const char* kAscii = "ANSI_X3.4-1968";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Converters stay open for the thread's lifetime: the window converts every text it shows on each
// refresh, and opening a converter costs far more than using one.
class ConverterCache {
public:
    ~ConverterCache()
    {
        for (auto& r_entry : m_converters) {
            if (r_entry.second != kNoConverter) {
                iconv_close(r_entry.second);
            }
        }
    }

    // kNoConverter when iconv knows no such pair (it is not asked again).
    iconv_t Get(const std::string& a_sTo, const std::string& a_sFrom)
    {
        const auto l_key = std::make_pair(a_sTo, a_sFrom);
        const auto l_it = m_converters.find(l_key);
        if (l_it != m_converters.end()) {
            return l_it->second;
        }
        const iconv_t l_converter = iconv_open(a_sTo.c_str(), a_sFrom.c_str());
        m_converters.emplace(l_key, l_converter);
        return l_converter;
    }

private:
    std::map<std::pair<std::string, std::string>, iconv_t> m_converters;
};

thread_local ConverterCache t_converters;

void Reset(iconv_t a_converter)
{
    iconv(a_converter, nullptr, nullptr, nullptr, nullptr);
}

// Length of the well-formed UTF-8 sequence at a_nPos; 0 when the byte there starts none.
size_t Utf8Length(std::string_view a_sText, size_t a_nPos)
{
    const auto l_nLead = static_cast<uint8_t>(a_sText[a_nPos]);
    size_t l_nLength = 0;
    if (l_nLead < 0x80) {
        return 1;
    } else if (l_nLead >= 0xC2 && l_nLead <= 0xDF) {
        l_nLength = 2;
    } else if (l_nLead >= 0xE0 && l_nLead <= 0xEF) {
        l_nLength = 3;
    } else if (l_nLead >= 0xF0 && l_nLead <= 0xF4) {
        l_nLength = 4;
    } else {
        return 0;
    }
    if (a_sText.size() - a_nPos < l_nLength) {
        return 0;
    }
    for (size_t i = 1; i < l_nLength; ++i) {
        const auto l_nByte = static_cast<uint8_t>(a_sText[a_nPos + i]);
        if (l_nByte < 0x80 || l_nByte > 0xBF) {
            return 0;
        }
    }
    return l_nLength;
}

// Text in a_sFrom as UTF-8; every sequence iconv cannot read becomes a_sInvalid and the
// conversion goes on with the next byte.
std::string Decode(std::string_view a_sBytes, const std::string& a_sFrom, std::string_view a_sInvalid)
{
    std::string l_sOut;
    const iconv_t l_converter = t_converters.Get(kUtf8, a_sFrom);
    if (l_converter == kNoConverter) {
        // Without the converter only ASCII can be read for certain.
        for (char l_c : a_sBytes) {
            if (static_cast<uint8_t>(l_c) < 0x80) {
                l_sOut.push_back(l_c);
            } else {
                l_sOut.append(a_sInvalid);
            }
        }
        return l_sOut;
    }
    Reset(l_converter);
    char* l_pIn = const_cast<char*>(a_sBytes.data());
    size_t l_nInLeft = a_sBytes.size();
    char l_aBuffer[512];
    while (l_nInLeft > 0) {
        char* l_pOut = l_aBuffer;
        size_t l_nOutLeft = sizeof(l_aBuffer);
        const size_t l_nResult = iconv(l_converter, &l_pIn, &l_nInLeft, &l_pOut, &l_nOutLeft);
        const int l_nError = errno;
        l_sOut.append(l_aBuffer, static_cast<size_t>(l_pOut - l_aBuffer));
        if (l_nResult != static_cast<size_t>(-1) || (l_nError == E2BIG && l_pOut != l_aBuffer)) {
            continue;
        }
        l_sOut.append(a_sInvalid);
        if (l_nError == EINVAL) {
            // A character cut off at the end of the text.
            break;
        }
        ++l_pIn;
        --l_nInLeft;
        Reset(l_converter);
    }
    return l_sOut;
}

// UTF-8 text in a_sTo, one character at a time, so that a character the target cannot hold is
// replaced alone and the result never ends inside a character. Bytes that are not UTF-8 go.
std::string Encode(std::string_view a_sText, const std::string& a_sTo, std::string_view a_sUnrepresentable,
                   size_t a_nMaxBytes)
{
    std::string l_sOut;
    const iconv_t l_converter = t_converters.Get(a_sTo, kUtf8);
    if (l_converter != kNoConverter) {
        Reset(l_converter);
    }
    char l_aBuffer[64];
    size_t l_nPos = 0;
    while (l_nPos < a_sText.size()) {
        const size_t l_nLength = Utf8Length(a_sText, l_nPos);
        if (l_nLength == 0) {
            ++l_nPos;
            continue;
        }
        std::string_view l_sPiece;
        if (l_converter == kNoConverter) {
            l_sPiece = l_nLength == 1 ? a_sText.substr(l_nPos, 1) : a_sUnrepresentable;
        } else {
            char* l_pIn = const_cast<char*>(a_sText.data() + l_nPos);
            size_t l_nInLeft = l_nLength;
            char* l_pOut = l_aBuffer;
            size_t l_nOutLeft = sizeof(l_aBuffer);
            if (iconv(l_converter, &l_pIn, &l_nInLeft, &l_pOut, &l_nOutLeft) == static_cast<size_t>(-1)) {
                Reset(l_converter);
                l_sPiece = a_sUnrepresentable;
            } else {
                l_sPiece = std::string_view(l_aBuffer, static_cast<size_t>(l_pOut - l_aBuffer));
            }
        }
        if (l_sPiece.size() > a_nMaxBytes - l_sOut.size()) {
            break;
        }
        l_sOut.append(l_sPiece);
        l_nPos += l_nLength;
    }
    if (l_converter != kNoConverter) {
        // A target with shift states returns to its initial state.
        char* l_pOut = l_aBuffer;
        size_t l_nOutLeft = sizeof(l_aBuffer);
        if (iconv(l_converter, nullptr, nullptr, &l_pOut, &l_nOutLeft) != static_cast<size_t>(-1) &&
            static_cast<size_t>(l_pOut - l_aBuffer) <= a_nMaxBytes - l_sOut.size()) {
            l_sOut.append(l_aBuffer, static_cast<size_t>(l_pOut - l_aBuffer));
        }
    }
    return l_sOut;
}

}  // namespace

const char* CodePageName(int32_t a_nLanguage)
{
    switch (a_nLanguage) {
    case 5:
        return "CP1250";
    case 128:
        return "CP949";
    case 129:
    case 130:
        return "CP950";
    case 131:
        return "CP932";
    default:
        return "CP1252";
    }
}

std::string ToUtf8(std::string_view a_sBytes, int32_t a_nLanguage)
{
    return Decode(a_sBytes, CodePageName(a_nLanguage), kReplacement);
}

std::string FromUtf8(std::string_view a_sText, int32_t a_nLanguage, size_t a_nMaxBytes)
{
    return Encode(a_sText, CodePageName(a_nLanguage), std::string_view(), a_nMaxBytes);
}

std::string ToCharset(std::string_view a_sBytes, int32_t a_nLanguage, const std::string& a_sCharset)
{
    return Encode(ToUtf8(a_sBytes, a_nLanguage), a_sCharset, "?", std::string::npos);
}

std::string FromCharset(std::string_view a_sText, const std::string& a_sCharset, int32_t a_nLanguage)
{
    return FromUtf8(Decode(a_sText, a_sCharset, std::string_view()), a_nLanguage);
}

std::string TerminalCharset()
{
    const locale_t l_locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (l_locale == static_cast<locale_t>(nullptr)) {
        return kAscii;
    }
    const char* l_pName = nl_langinfo_l(CODESET, l_locale);
    std::string l_sName = l_pName != nullptr && l_pName[0] != '\0' ? l_pName : kAscii;
    freelocale(l_locale);
    return l_sName;
}

}  // namespace qdv::codepage
