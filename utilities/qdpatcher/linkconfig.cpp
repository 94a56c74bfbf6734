// The reader of the dialog's link configuration, and the web-address test of the server's addresses.
#include "qdpatcher/dynamiclinks.h"

#include <array>
#include <climits>
#include <map>

#include "qdpatcher/optionalcontent.h"
#include "qdpatcher/patchlists.h"

namespace qdv::patcher {

namespace {

// The order is fixed: a value is at once the index of its section name in kSections and the index
// of its text in a link's value array.
enum LinkValue { kLinkText, kLinkAddress, kLinkLeft, kLinkTop, kLinkColour, kLinkBackground, kLinkValueCount };

// A decimal number as the C runtime reads one: blanks, a sign, digits up to the first other
// character; 0 without digits. Kept within int.
long long LeadingDecimal(std::string_view a_sText)
{
    size_t l_n = 0;
    while (l_n < a_sText.size() && (a_sText[l_n] == ' ' || a_sText[l_n] == '\t')) {
        ++l_n;
    }
    bool l_bNegative = false;
    if (l_n < a_sText.size() && (a_sText[l_n] == '-' || a_sText[l_n] == '+')) {
        l_bNegative = a_sText[l_n] == '-';
        ++l_n;
    }
    long long l_nValue = 0;
    for (; l_n < a_sText.size() && a_sText[l_n] >= '0' && a_sText[l_n] <= '9'; ++l_n) {
        l_nValue = l_nValue * 10 + (a_sText[l_n] - '0');
        // Clamping after each digit keeps the next multiplication far inside long long, however
        // many digits follow. The lowest result is therefore -INT_MAX.
        if (l_nValue > INT_MAX) {
            l_nValue = INT_MAX;
        }
    }
    return l_bNegative ? -l_nValue : l_nValue;
}

int LinkSection(const std::string& a_sLine)
{
    static constexpr std::array<const char*, kLinkValueCount> kSections{"[text]", "[url]",   "[left]",
                                                                        "[top]",  "[color]", "[bgcolor]"};
    // The whole line has to equal the section name, in any letter case: "[URL]" gives 1, "[url] x"
    // gives -1. Blanks around it are the caller's to trim.
    const std::string l_sLower = LowerText(a_sLine);
    for (size_t l_n = 0; l_n < kSections.size(); ++l_n) {
        if (l_sLower == kSections[l_n]) {
            return static_cast<int>(l_n);
        }
    }
    return -1;
}

// The link numbers a line names: every "link<digits>" whose digits are not followed by another
// digit, so that link 1 never takes the lines of links 10 to 19. A number with a leading zero is
// not what "link%d" writes and names no link.
template <typename Each>
void ForEachLinkNumber(const std::string& a_sLine, Each a_each)
{
    // The search goes on one character after each match, so a line can name several links.
    for (size_t l_nAt = a_sLine.find("link"); l_nAt != std::string::npos; l_nAt = a_sLine.find("link", l_nAt + 1)) {
        size_t l_nEnd = l_nAt + 4;
        while (l_nEnd < a_sLine.size() && a_sLine[l_nEnd] >= '0' && a_sLine[l_nEnd] <= '9') {
            ++l_nEnd;
        }
        const size_t l_nDigits = l_nEnd - (l_nAt + 4);
        // Nine digits stay below INT_MAX, so the clamp in LeadingDecimal cannot turn two different
        // link numbers into the same one. "link0" is a link, "link01" is not.
        if (l_nDigits == 0 || l_nDigits > 9 || (l_nDigits > 1 && a_sLine[l_nAt + 4] == '0')) {
            continue;
        }
        a_each(static_cast<size_t>(LeadingDecimal(std::string_view(a_sLine).substr(l_nAt + 4, l_nDigits))));
    }
}

}  // namespace

QColor ParseLinkColour(std::string_view a_sValue, std::string_view a_sDefault)
{
    const size_t l_nFirst = a_sValue.find(',');
    const size_t l_nSecond = l_nFirst == std::string_view::npos ? l_nFirst : a_sValue.find(',', l_nFirst + 1);
    // A colour needs two commas. Without them the default is parsed instead, with black as its own
    // default; "0,0,0" has its commas, so the recursion ends there at the latest.
    if (l_nSecond == std::string_view::npos) {
        return ParseLinkColour(a_sDefault, "0,0,0");
    }
    const auto l_part = [](std::string_view a_sPart) {
        long long l_n = LeadingDecimal(a_sPart);
        // Values are held between -1 and 254, and -1 then stands for 255: "300" gives 254, "255"
        // gives 254 and "-5" gives 255.
        l_n = l_n < -1 ? -1 : (l_n > 254 ? 254 : l_n);
        return l_n == -1 ? 255 : static_cast<int>(l_n);
    };
    // The later parts need no exact end, since reading stops at the next comma: for "10,20,30" the
    // second part is "20,30" and gives 20.
    return QColor(l_part(a_sValue.substr(0, l_nFirst)), l_part(a_sValue.substr(l_nFirst + 1)),
                  l_part(a_sValue.substr(l_nSecond + 1)));
}

void ParseDynamicLinks(std::string_view a_sText, std::vector<DynamicLink>& r_links, int* r_pSkipped)
{
    r_links.clear();
    if (r_pSkipped != nullptr) {
        *r_pSkipped = 0;
    }
    // One pass: the last matching line of a section counts for each link it names.
    std::map<size_t, std::array<std::string, kLinkValueCount>> l_values;
    int l_nSection = -1;
    size_t l_nStart = 0;
    // The start moves to one past the end after the last line, which ends the loop. An empty text,
    // or one ending in a line break, gives one empty line that is passed over.
    while (l_nStart <= a_sText.size()) {
        size_t l_nEnd = a_sText.find('\n', l_nStart);
        if (l_nEnd == std::string_view::npos) {
            l_nEnd = a_sText.size();
        }
        const std::string l_sLine(a_sText.substr(l_nStart, l_nEnd - l_nStart));
        l_nStart = l_nEnd + 1;
        // A line with both brackets is never a value line. An unknown section sets -1, so the
        // lines below it are ignored until a known one comes.
        if (l_sLine.find('[') != std::string::npos && l_sLine.find(']') != std::string::npos) {
            l_nSection = LinkSection(TrimText(l_sLine));
            continue;
        }
        // The value starts after the first equal sign, so further ones, as in the query of an
        // address, stay part of it.
        const size_t l_nEqual = l_sLine.find('=');
        if (l_nSection < 0 || l_nEqual == std::string::npos) {
            continue;
        }
        const std::string l_sValue = TrimText(l_sLine.substr(l_nEqual + 1));
        ForEachLinkNumber(l_sLine, [&](size_t a_nLink) { l_values[a_nLink][static_cast<size_t>(l_nSection)] = l_sValue; });
    }
    // Links count from 0 without a gap: the first number that is missing, or that lacks text,
    // address, left or top, ends the list. Of links 0, 1 and 3 the first two are taken.
    for (size_t l_nLink = 0;; ++l_nLink) {
        const auto l_found = l_values.find(l_nLink);
        if (l_found == l_values.end()) {
            break;
        }
        const auto& l_v = l_found->second;
        if (l_v[kLinkText].empty() || l_v[kLinkAddress].empty() || l_v[kLinkLeft].empty() || l_v[kLinkTop].empty()) {
            break;
        }
        // A refused address is counted and passed over, but the links after it are still read.
        if (!IsWebAddress(l_v[kLinkAddress])) {
            if (r_pSkipped != nullptr) {
                ++*r_pSkipped;
            }
            continue;
        }
        DynamicLink l_link;
        l_link.sText = QString::fromLatin1(l_v[kLinkText].data(), static_cast<qsizetype>(l_v[kLinkText].size()));
        l_link.sAddress = l_v[kLinkAddress];
        l_link.nLeft = static_cast<int>(LeadingDecimal(l_v[kLinkLeft]));
        l_link.nTop = static_cast<int>(LeadingDecimal(l_v[kLinkTop]));
        // The colours may be missing: an empty value has no commas and takes the default, which
        // gives 254 for each part of the text colour and 255 for each part of the background.
        l_link.colour = ParseLinkColour(l_v[kLinkColour], "255,255,255");
        l_link.background = ParseLinkColour(l_v[kLinkBackground], "-1,-1,-1");
        r_links.push_back(l_link);
    }
}

bool IsWebAddress(const std::string& a_sAddress)
{
    const std::string l_sLower = LowerText(a_sAddress);
    // Searching backwards from position 0 can match at the start alone, so this is a prefix test.
    const bool l_bScheme = l_sLower.rfind("http://", 0) == 0 || l_sLower.rfind("https://", 0) == 0;
    if (!l_bScheme) {
        return false;
    }
    for (const char l_c : a_sAddress) {
        // The cast keeps bytes from 0x80 up, negative where char is signed, from being taken for
        // control characters.
        if (static_cast<unsigned char>(l_c) <= 0x20 || l_c == 0x7F) {
            return false;
        }
    }
    return true;
}

}  // namespace qdv::patcher
