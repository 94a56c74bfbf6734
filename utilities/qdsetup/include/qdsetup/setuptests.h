// The table-driven tests of the configuration program. The limits of the hardware scan are rows
// of the 2DA table "qdsetup", found through the resource system, so that a patch can change them
// by replacing the table; "qdsetup2" lists the installation's programs whose version records the
// scan keeps. Every function loads its table when called and frees it before returning.
//
//   qdsetup:  label | type ("number", "boolean", "version", "csv") | PassVal | WarnVal | FailVal |
//             PassStrRef | WarnStrRef | FailStrRef | ErrorStrRef
//   qdsetup2: PROGRAM | LOCATION (below the program folder) | TYPE | BLOCK ("=" stands for a blank)
//
// Cells are read through C2DA's checked readers only: a table with fewer columns or rows than
// expected gives the table's defaults.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qdv::setup {

constexpr int32_t kTestFail = 0;
constexpr int32_t kTestWarn = 1;
constexpr int32_t kTestPass = 2;
// A "number" test whose value or threshold is no whole number; its message is the row's
// "ErrorStrRef".
constexpr int32_t kTestError = 3;

int32_t EvaluateTest(const std::string& a_sLabel, const std::string& a_sValue);
// The message of an outcome (0 "FailStrRef", 1 "WarnStrRef", 2 "PassStrRef", any other
// "ErrorStrRef"); empty when the label has no row.
std::string GetTestMessage(const std::string& a_sLabel, int32_t a_nResult);
// The message of the label's "ErrorStrRef" (the table's default value when the label has no row).
std::string GetTestErrorMessage(const std::string& a_sLabel);

// Appends "<PROGRAM>=<version>" for every row of "qdsetup2", reading the files below the folder
// (the program's own folder by default). A LOCATION that would leave the folder (absolute, or with
// a ".." part) is recorded with an empty version, as a missing program is.
void ReadExeVersions(std::vector<std::string>& r_list);
void ReadExeVersions(std::vector<std::string>& r_list, const std::string& a_sProgramFolder);

// A text of a program's version record (qdv::os::ReadVersionRecord), or an empty text. The kind
// chose a language block of the design's version resource; the record has one block, which every
// kind reads.
std::string GetFileVersionString(const std::string& a_sFile, const std::string& a_sField, int32_t a_nKind);

// The design's rule concerns one Windows release; on Linux the system always has what it needs.
bool HasRequiredServicePack();

// The name of a video quality level 0-3 from the talk table; empty for any other level.
std::string GetVideoQualityText(int32_t a_nLevel);

std::string ReplaceChar(const std::string& a_sText, char a_cFrom, char a_cTo);

// The talk table's text of a string reference, used as a format without arguments; empty without
// a talk table or for -1.
std::string TalkText(int32_t a_nStrRef);

}  // namespace qdv::setup
