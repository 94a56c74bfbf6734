#include "qdpatcher/patchlists.h"

#include <algorithm>
#include <cctype>

namespace qdv::patcher {

namespace {

constexpr std::string_view kBlanks = " \t\r\n";

// The text from a_nFrom to the next "\n" (exclusive), and where that line ends.
std::string_view LinePiece(std::string_view a_sText, size_t a_nFrom, size_t& r_nLineEnd)
{
    r_nLineEnd = a_sText.find('\n', a_nFrom);
    if (r_nLineEnd == std::string_view::npos) {
        r_nLineEnd = a_sText.size();
    }
    return a_sText.substr(a_nFrom, r_nLineEnd - a_nFrom);
}

// The last occurrence of a_sKey, each later search starting at the end of the previous hit's line.
size_t LastOccurrence(std::string_view a_sText, std::string_view a_sKey)
{
    size_t l_nLast = std::string_view::npos;
    size_t l_nFrom = 0;
    while (l_nFrom <= a_sText.size()) {
        const size_t l_nHit = a_sText.find(a_sKey, l_nFrom);
        if (l_nHit == std::string_view::npos) {
            break;
        }
        l_nLast = l_nHit;
        size_t l_nLineEnd = 0;
        LinePiece(a_sText, l_nHit, l_nLineEnd);
        // A key that begins with a line end is its own line end: the walk still moves on.
        l_nFrom = std::max(l_nLineEnd, l_nHit + 1);
    }
    return l_nLast;
}

}  // namespace

std::string GameInfoList(const std::string& a_sTag, const std::string& a_sLanguage)
{
    return LowerText("qdv_" + a_sTag + "_" + a_sLanguage + ".txt");
}

std::string GameInfoRequest(const std::string& a_sTag, const std::string& a_sLanguage)
{
    return a_sTag + "_" + a_sLanguage;
}

std::string OptionalContentList(const std::string& a_sTag, const std::string& a_sLanguage)
{
    return LowerText("qdv_" + a_sTag + "_" + a_sLanguage + "_optional_content.txt");
}

std::string OptionalContentRequest(const std::string& a_sTag, const std::string& a_sLanguage)
{
    return a_sTag + "_" + a_sLanguage + "_optional_content";
}

std::string LowerText(std::string_view a_sText)
{
    std::string l_sText(a_sText);
    for (char& l_c : l_sText) {
        if (l_c >= 'A' && l_c <= 'Z') {
            l_c = static_cast<char>(l_c - 'A' + 'a');
        }
    }
    return l_sText;
}

std::string TrimText(std::string_view a_sText)
{
    const size_t l_nStart = a_sText.find_first_not_of(kBlanks);
    if (l_nStart == std::string_view::npos) {
        return std::string();
    }
    const size_t l_nEnd = a_sText.find_last_not_of(kBlanks);
    return std::string(a_sText.substr(l_nStart, l_nEnd - l_nStart + 1));
}

void GetKeyValue(std::string_view a_sList, std::string_view a_sKey, std::string& r_sValue)
{
    r_sValue.clear();
    const size_t l_nHit = a_sList.find(a_sKey);
    if (l_nHit == std::string_view::npos) {
        return;
    }
    size_t l_nLineEnd = 0;
    const std::string_view l_sPiece = LinePiece(a_sList, l_nHit, l_nLineEnd);
    const size_t l_nEquals = l_sPiece.find('=');
    r_sValue = TrimText(l_nEquals == std::string_view::npos ? l_sPiece : l_sPiece.substr(l_nEquals + 1));
}

void GetKeyValues(std::string_view a_sList, std::string_view a_sKey, std::vector<std::string>& r_values)
{
    if (a_sKey.empty()) {
        return;
    }
    size_t l_nFrom = 0;
    while (l_nFrom < a_sList.size()) {
        const size_t l_nHit = a_sList.find(a_sKey, l_nFrom);
        if (l_nHit == std::string_view::npos) {
            break;
        }
        size_t l_nLineEnd = 0;
        const std::string_view l_sPiece = LinePiece(a_sList, l_nHit, l_nLineEnd);
        const size_t l_nEquals = l_sPiece.find('=');
        if (l_nEquals != std::string_view::npos) {
            r_values.push_back(TrimText(l_sPiece.substr(l_nEquals + 1)));
        }
        l_nFrom = std::max(l_nLineEnd, l_nHit + 1);
    }
}

void GetTaggedValue(std::string_view a_sList, std::string_view a_sKey, std::string_view a_sTag, std::string& r_sValue)
{
    r_sValue.clear();
    const size_t l_nKey = LastOccurrence(a_sList, a_sKey);
    if (l_nKey == std::string_view::npos) {
        return;
    }
    const size_t l_nTag = a_sList.find(a_sTag, l_nKey);
    if (l_nTag == std::string_view::npos) {
        return;
    }
    size_t l_nLineEnd = 0;
    const std::string_view l_sPiece = LinePiece(a_sList, l_nTag, l_nLineEnd);
    const size_t l_nEquals = l_sPiece.find('=');
    if (l_nEquals != std::string_view::npos) {
        r_sValue = TrimText(l_sPiece.substr(l_nEquals + 1));
    }
}

void ParseOptionalContentList(std::string_view a_sList, std::string_view a_sHeader, std::string_view a_sLineKey,
                              OptionalPackages& r_packages)
{
    if (a_sHeader.empty() || a_sLineKey.empty()) {
        return;
    }
    size_t l_nPosition = LastOccurrence(a_sList, a_sHeader);
    if (l_nPosition == std::string_view::npos) {
        return;
    }
    // The file lines start after the header itself, so its own "[" does not end them.
    l_nPosition += a_sHeader.size();
    while (l_nPosition < a_sList.size()) {
        const size_t l_nHit = a_sList.find(a_sLineKey, l_nPosition);
        if (l_nHit == std::string_view::npos) {
            break;
        }
        const size_t l_nBracket = a_sList.find('[', l_nPosition);
        if (l_nBracket == std::string_view::npos || l_nBracket < l_nHit) {
            break;
        }
        size_t l_nLineEnd = 0;
        const std::string_view l_sPiece = LinePiece(a_sList, l_nHit, l_nLineEnd);
        const size_t l_nEquals = l_sPiece.find('=');
        if (l_nEquals != std::string_view::npos) {
            const std::string l_sKey = TrimText(l_sPiece.substr(0, l_nEquals));
            const std::string l_sValue = TrimText(l_sPiece.substr(l_nEquals + 1));
            std::string l_aTags[5];
            static constexpr std::string_view kTags[5] = {"[MD5]", "[Package Name]", "[URL]", "[Size]", "[Time]"};
            bool l_bComplete = !l_sKey.empty();
            for (int l_n = 0; l_n < 5 && l_bComplete; ++l_n) {
                GetTaggedValue(a_sList, l_sKey, kTags[l_n], l_aTags[l_n]);
                l_bComplete = !l_aTags[l_n].empty();
            }
            if (l_bComplete) {
                r_packages.names.push_back(l_sValue);
                r_packages.digests.push_back(l_aTags[0]);
                r_packages.packageNames.push_back(l_aTags[1]);
                r_packages.addresses.push_back(l_aTags[2]);
                r_packages.sizes.push_back(l_aTags[3]);
                r_packages.times.push_back(l_aTags[4]);
            }
        }
        l_nPosition = std::max(l_nLineEnd, l_nHit + 1);
    }
}

bool IsVersionText(std::string_view a_sText)
{
    if (a_sText.empty() || a_sText.size() > 64 || !std::isdigit(static_cast<unsigned char>(a_sText[0]))) {
        return false;
    }
    for (const char l_c : a_sText) {
        if (l_c != '.' && !std::isdigit(static_cast<unsigned char>(l_c))) {
            return false;
        }
    }
    return true;
}

unsigned long long LeadingNumber(std::string_view a_sText)
{
    unsigned long long l_nValue = 0;
    for (const char l_c : a_sText) {
        if (l_c < '0' || l_c > '9' || l_nValue > 1000000000000000000ULL) {
            break;
        }
        l_nValue = l_nValue * 10 + static_cast<unsigned long long>(l_c - '0');
    }
    return l_nValue;
}

std::string WithoutDots(std::string_view a_sVersion)
{
    std::string l_sText;
    for (const char l_c : a_sVersion) {
        if (l_c != '.') {
            l_sText += l_c;
        }
    }
    return l_sText;
}

std::string PatchArchiveName(const std::string& a_sTag, const std::string& a_sLanguage, const std::string& a_sFrom,
                             const std::string& a_sTo)
{
    return LowerText("qdv_" + a_sTag + "_" + a_sLanguage + "_from" + WithoutDots(a_sFrom) + "_to" +
                     WithoutDots(a_sTo) + ".zip");
}

std::string DigestFileName(const std::string& a_sArchive)
{
    return a_sArchive.size() < 4 ? a_sArchive + ".md5" : a_sArchive.substr(0, a_sArchive.size() - 4) + ".md5";
}

}  // namespace qdv::patcher
