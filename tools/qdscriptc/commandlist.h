// The engine commands of an identifier specification as its text declares them, for
// "qdscriptc --list-commands": each declaration's text and the comment that describes it.
#pragma once

#include <string>
#include <vector>

namespace qdscriptc {

struct DeclaredCommand {
    std::string m_sName;
    // "<result> <name>(<type> <name> [= <default>], ...)", white space as one space.
    std::string m_sSignature;
    // The text of the comment after the declaration on its line, without the number that may open
    // it ("// 238 text", "// 238: text", "// 238 // text"); without one there, the comment lines
    // right above the declaration, joined by spaces. Empty when there is neither.
    std::string m_sComment;
};

// Every function declaration of the text in order, so the index is the command number. Comments,
// strings and preprocessor lines are skipped; a declaration may span lines. Constants are not
// commands and are left out.
std::vector<DeclaredCommand> ScanDeclaredCommands(const std::string& a_sText);

}  // namespace qdscriptc
