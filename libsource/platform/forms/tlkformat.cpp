/*
 * Fills printf-style conversions in a text from a list of typed arguments, without letting the
 * text itself decide what the C library reads. FormatTalkText scans from left to right and parses
 * each conversion, and only one that is known, within limits and of the same kind as the next
 * argument goes to Convert. Convert builds a fresh format string from the checked pieces and calls
 * snprintf. Anything else stays as written and uses up no argument.
 */
#include "platform/tlkformat.h"

#include <cstdio>

namespace qdv::forms {

namespace tlkformat_cpp {

bool IsFlag(char a_c)
{
    return a_c == '-' || a_c == '+' || a_c == ' ' || a_c == '#' || a_c == '0';
}

bool IsDigit(char a_c)
{
    return a_c >= '0' && a_c <= '9';
}

// Digits from a_nAt; false when there are more than the largest accepted number holds.
bool ReadNumber(std::string_view a_sText, size_t& r_nAt, int& r_nValue)
{
    // No digits at all also returns true, with value 0 and r_nAt unmoved, so the caller must
    // compare positions to tell a missing number from a written one.
    r_nValue = 0;
    while (r_nAt < a_sText.size() && IsDigit(a_sText[r_nAt])) {
        r_nValue = r_nValue * 10 + (a_sText[r_nAt] - '0');
        // Tested after each digit, so an overlong number is given up as soon as it passes the
        // limit instead of being multiplied further.
        if (r_nValue > kTlkFormatMaxWidth) {
            return false;
        }
        ++r_nAt;
    }
    return true;
}

// Any letter other than 's' and 'f' counts as an integer, so the caller must also check that the
// conversion is a known one.
TlkArg::Kind KindOf(char a_cConversion)
{
    switch (a_cConversion) {
    case 's':
        return TlkArg::Kind::kText;
    case 'f':
        return TlkArg::Kind::kReal;
    default:
        return TlkArg::Kind::kInteger;
    }
}

// One conversion by the C library, from a conversion text that holds only what was checked.
// Flags the C library defines for the conversion; the others are dropped (their effect is undefined).
std::string AllowedFlags(const std::string& a_sFlags, char a_cConversion)
{
    // Only 'f' keeps this full set; every other known conversion narrows it below.
    const char* l_pAllowed = "-+ #0";
    switch (a_cConversion) {
    case 's':
        l_pAllowed = "-";
        break;
    case 'd':
    case 'i':
        l_pAllowed = "-+ 0";
        break;
    case 'u':
        l_pAllowed = "-0";
        break;
    case 'x':
        l_pAllowed = "-#0";
        break;
    default:
        break;
    }
    std::string l_sFlags;
    for (const char l_c : a_sFlags) {
        if (std::string_view(l_pAllowed).find(l_c) != std::string_view::npos) {
            l_sFlags += l_c;
        }
    }
    return l_sFlags;
}

// Expects an argument of the kind the conversion needs and sizes made only of digits and a point.
// Flags "-" and sizes "4" with 'd' become "%-4lld".
void Convert(std::string& r_sOut, const std::string& a_sFlags, const std::string& a_sSizes, char a_cConversion,
             const TlkArg& a_arg)
{
    std::string l_sSpec = "%" + AllowedFlags(a_sFlags, a_cConversion) + a_sSizes;
    int l_nLength = 0;
    std::vector<char> l_buffer;
    // Reads l_sSpec by reference, so it must be called after the conversion letter has been added.
    // The first snprintf only measures; the second writes into a buffer with one extra char for
    // the terminating null, which is not appended.
    auto l_format = [&](auto a_value) {
        l_nLength = std::snprintf(nullptr, 0, l_sSpec.c_str(), a_value);
        // An empty result, such as "%s" with empty text, or a snprintf error adds nothing to the
        // output.
        if (l_nLength <= 0) {
            return;
        }
        l_buffer.assign(static_cast<size_t>(l_nLength) + 1, '\0');
        std::snprintf(l_buffer.data(), l_buffer.size(), l_sSpec.c_str(), a_value);
        r_sOut.append(l_buffer.data(), static_cast<size_t>(l_nLength));
    };
    switch (a_cConversion) {
    case 's':
        l_sSpec += 's';
        l_format(a_arg.Text().c_str());
        break;
    case 'f':
        l_sSpec += 'f';
        l_format(a_arg.Real());
        break;
    case 'u':
    case 'x':
        // The "ll" must match the type passed to snprintf. A negative integer wraps when made
        // unsigned, so -1 with 'x' prints sixteen f digits.
        l_sSpec += "ll";
        l_sSpec += a_cConversion;
        l_format(static_cast<unsigned long long>(a_arg.Integer()));
        break;
    default:
        l_sSpec += "ll";
        l_sSpec += a_cConversion;
        l_format(a_arg.Integer());
        break;
    }
}

}  // namespace tlkformat_cpp

std::string FormatTalkText(std::string_view a_sFormat, const std::vector<TlkArg>& a_args)
{
    std::string l_sOut;
    l_sOut.reserve(a_sFormat.size());
    size_t l_nArg = 0;
    size_t l_nAt = 0;
    while (l_nAt < a_sFormat.size()) {
        const char l_c = a_sFormat[l_nAt];
        if (l_c != '%') {
            l_sOut += l_c;
            ++l_nAt;
            continue;
        }
        // "%%" gives one percent sign and uses no argument.
        if (l_nAt + 1 < a_sFormat.size() && a_sFormat[l_nAt + 1] == '%') {
            l_sOut += '%';
            l_nAt += 2;
            continue;
        }
        // "%" [flags] [width] ["." precision] conversion
        size_t l_nEnd = l_nAt + 1;
        std::string l_sFlags;
        std::string l_sSpec;
        while (l_nEnd < a_sFormat.size() && tlkformat_cpp::IsFlag(a_sFormat[l_nEnd])) {
            l_sFlags += a_sFormat[l_nEnd++];
        }
        int l_nWidth = 0;
        const size_t l_nWidthAt = l_nEnd;
        bool l_bValid = tlkformat_cpp::ReadNumber(a_sFormat, l_nEnd, l_nWidth);
        // Without the position test, "%d" would get a width of 0 written out and turn into "%0d".
        if (l_bValid && l_nEnd > l_nWidthAt) {
            l_sSpec += std::to_string(l_nWidth);
        }
        if (l_bValid && l_nEnd < a_sFormat.size() && a_sFormat[l_nEnd] == '.') {
            ++l_nEnd;
            int l_nPrecision = 0;
            l_bValid = tlkformat_cpp::ReadNumber(a_sFormat, l_nEnd, l_nPrecision);
            // A point without digits becomes ".0", which means the same to the C library.
            l_sSpec += '.' + std::to_string(l_nPrecision);
        }
        // At the end of the text the null character stands in; it is no known conversion, so a
        // trailing "%" is kept as text.
        const char l_cConversion = l_nEnd < a_sFormat.size() ? a_sFormat[l_nEnd] : '\0';
        const bool l_bKnown = l_cConversion == 'd' || l_cConversion == 'i' || l_cConversion == 'u' ||
                              l_cConversion == 'x' || l_cConversion == 's' || l_cConversion == 'f';
        // The count is tested before the subscript, so a conversion with no argument left falls
        // through and stays as written.
        if (l_bValid && l_bKnown && l_nArg < a_args.size() &&
            a_args[l_nArg].GetKind() == tlkformat_cpp::KindOf(l_cConversion)) {
            tlkformat_cpp::Convert(l_sOut, l_sFlags, l_sSpec, l_cConversion, a_args[l_nArg]);
            ++l_nArg;
            l_nAt = l_nEnd + 1;
            continue;
        }
        // Not ours to convert: the "%" stands as written, and the rest is read as text.
        l_sOut += '%';
        // Only the "%" is stepped over, and l_nArg does not move, so the argument remains for the
        // next conversion that fits it.
        ++l_nAt;
    }
    return l_sOut;
}

}  // namespace qdv::forms
