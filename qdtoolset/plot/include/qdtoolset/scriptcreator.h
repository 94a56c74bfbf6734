// The text writer every generated plot script goes through, the files it becomes, and an author's
// custom code: a temporary script the author edits in the script editor, of which only the text
// between the BEGIN CUSTOM and END CUSTOM markers is taken back into the plot.
//
// Generated scripts are 8-bit text with one tab per indent level and "\n" line ends. Custom headers
// and bodies are the author's own code and are appended as they stand.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tavbase/tavstring.h"

class TScriptCreator {
public:
    int32_t GetIndent() const { return m_nIndent; }
    // Never below 0.
    void SetIndent(int32_t a_nIndent);
    // Each does nothing without a text.
    void Indent(std::string* r_pText, int32_t a_nCount) const;
    void AddInclude(std::string* r_pText, const char* a_pName) const;
    void BeginConditional(std::string* r_pText);
    void BeginMain(std::string* r_pText);
    void EndBlock(std::string* r_pText);
    void AddLine(std::string* r_pText, const std::string& a_sLine) const;

private:
    int32_t m_nIndent = 0;
};

// Creates or truncates the file and writes the text's bytes; false when it cannot be created.
bool WriteTextFile(const std::string& a_sText, const std::string& a_sPath);
// The text as "<name>.nss" of the work folder; false for an empty or invalid name, an empty text,
// no open module or a failed write.
bool WriteScriptText(const CTavString& a_sResName, const std::string& a_sText);

// Marker lines of the editable custom script.
inline constexpr const char* kCustomHeaderBegin = "// BEGIN CUSTOM HEADER";
inline constexpr const char* kCustomHeaderEnd = "// END CUSTOM HEADER";
inline constexpr const char* kCustomBodyBegin = "// BEGIN CUSTOM BODY";
inline constexpr const char* kCustomBodyEnd = "// END CUSTOM BODY";

// The editable script's text for a header and a body (a conditional or a main script).
std::string BuildCustomScriptText(const CTavString& a_sHeader, const CTavString& a_sBody, bool a_bConditional);
// Writes that text under the first free "pw_temp" name and answers the name, also when the write
// failed.
CTavString CreateCustomScript(const CTavString& a_sHeader, const CTavString& a_sBody, bool a_bConditional);
// Reads the edited script back through the resource manager; outputs untouched when it cannot be
// read. True when both blocks were closed.
bool ReadCustomScript(const CTavString& a_sResName, CTavString& r_sHeader, CTavString& r_sBody);
// The header: lines after a "// BEGIN CUSTOM HEADER" in column 1 up to "// END CUSTOM HEADER" in
// column 1; the body: after that, lines between the body markers compared trimmed. Each line kept
// as it stands plus "\n". True when both blocks were closed.
bool ExtractCustomBlocks(const std::vector<std::string>& a_lines, CTavString& r_sHeader, CTavString& r_sBody);

// Splits a text at line ends ("\n", "\r\n" or "\r"); a last line without end is kept, an empty text
// has no line.
std::vector<std::string> SplitTextLines(const char* a_pText, size_t a_nSize);
// The text of a script source resource, or false when it cannot be read.
bool ReadScriptSource(const CTavString& a_sResName, std::string& r_sText);
