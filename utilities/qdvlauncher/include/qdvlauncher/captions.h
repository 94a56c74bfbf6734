// Captions from the talk table for the launcher and the configuration program. Both walk their
// windows with the one caption walk of the forms layer (platform/localize.h); what differs between
// them is one rules value:
//
//   Tag 0      launcher: row 0, the Tag stays 0      configuration program: the Tag becomes 1, row 1
//   group box  launcher: " Caption "                 configuration program: "Caption"
//
// The launcher's texts come from its own talk-table reader, turned into text in the code page of
// the program's character set (SetFontCharsetForLanguage of the forms layer).
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

#include "platform/localize.h"
#include "platform/tlkformat.h"

namespace qdv::launcher {

class CDebug;
class CTlkTable;

enum class CaptionProgram { kLauncher, kConfiguration };

qdv::forms::LocalizeRules CaptionRules(CaptionProgram a_program);

// The text of a string reference; empty for -1 or without a table.
QString GetTlkString(CTlkTable* a_pTable, int32_t a_nStrRef);
// The string used as a format for the arguments (the forms layer's one formatter: only placeholders
// whose kind matches the next argument are filled, "%%" gives "%", the rest stays as written).
QString FormatTlkString(CTlkTable* a_pTable, int32_t a_nStrRef, const std::vector<qdv::forms::TlkArg>& a_args = {});

// The caption table of a form for the walk: its rows, the program's rules, the launcher's texts,
// and a log line for a Tag beyond the rows (a_pDebug may be null).
qdv::forms::LocalizeTable CaptionTable(const qdv::forms::LocalizeRow* a_pRows, int a_nRows, CaptionProgram a_program,
                                       CTlkTable* a_pTable, CDebug* a_pDebug);

}  // namespace qdv::launcher
