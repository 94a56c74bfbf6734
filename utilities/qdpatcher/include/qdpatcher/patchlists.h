// The patch server's small text lists: their names, and the readers of their key = value lines
// and of the tagged blocks of the optional-content list. The texts reaching these readers have
// passed their signature check; the readers still take any bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qdv::patcher {

// List file names on the server, all lower case.
inline constexpr const char* kAutopatcherList = "qdv_pc_autopatch.txt";
inline constexpr const char* kVersionLookUpList = "qdv_pc_version_look_up.txt";
inline constexpr const char* kAutopatcherRequest = "pc_autopatch";
inline constexpr const char* kVersionLookUpRequest = "pc_version_look_up";
std::string GameInfoList(const std::string& a_sTag, const std::string& a_sLanguage);
std::string GameInfoRequest(const std::string& a_sTag, const std::string& a_sLanguage);
std::string OptionalContentList(const std::string& a_sTag, const std::string& a_sLanguage);
std::string OptionalContentRequest(const std::string& a_sTag, const std::string& a_sLanguage);

std::string LowerText(std::string_view a_sText);
// Blanks, tabs, CR and LF removed from both ends.
std::string TrimText(std::string_view a_sText);

// The value after the first "=" of the rest of the line from the key's first occurrence (the
// whole trimmed rest when it holds no "="); empty when the key does not occur.
void GetKeyValue(std::string_view a_sList, std::string_view a_sKey, std::string& r_sValue);
// Every occurrence's value, appended in order; lines without "=" are skipped.
void GetKeyValues(std::string_view a_sList, std::string_view a_sKey, std::vector<std::string>& r_values);
// The value of a tag after the last occurrence of a key; empty when either is missing.
void GetTaggedValue(std::string_view a_sList, std::string_view a_sKey, std::string_view a_sTag,
                    std::string& r_sValue);

struct OptionalPackages {
    std::vector<std::string> names, digests, packageNames, addresses, sizes, times;
};
void ParseOptionalContentList(std::string_view a_sList, std::string_view a_sHeader, std::string_view a_sLineKey,
                              OptionalPackages& r_packages);

// A version text the updater builds names from: digits and dots only, starting with a digit.
bool IsVersionText(std::string_view a_sText);
// The number a version without dots starts with (decimal, up to the first non-digit).
unsigned long long LeadingNumber(std::string_view a_sText);
// "qdv_<tag>_<language>_from<from>_to<to>.zip" in lower case (dots removed from the versions).
std::string PatchArchiveName(const std::string& a_sTag, const std::string& a_sLanguage, const std::string& a_sFrom,
                             const std::string& a_sTo);
// The archive name with ".md5" in place of its last four characters.
std::string DigestFileName(const std::string& a_sArchive);
// The dots removed.
std::string WithoutDots(std::string_view a_sVersion);

}  // namespace qdv::patcher
