// Test helpers for the script compiler: sources held in memory, a small identifier
// identifier specification, and a compact printout of parse trees.
#pragma once

#include <map>
#include <string>

#include "scriptcompiler/scriptcompiler.h"
#include "scriptcompiler/scriptsourcefile.h"

namespace qdv::test {

// Script sources by resource name (lower case, at most 16 characters). Counts demands that were
// not released, so tests can see that the compiler gives back what it takes.
class MemorySources : public CScriptSourceLoader {
public:
    void Add(const std::string& a_sName, const std::string& a_sText) { m_texts[a_sName] = a_sText; }
    bool DemandSource(const CTavString& a_sResName, const char*& r_pText, uint32_t& r_nSize) override;
    void ReleaseSource(const CTavString& a_sResName) override;
    int Outstanding() const { return m_nOutstanding; }
    int Demands() const { return m_nDemands; }

private:
    std::map<std::string, std::string> m_texts;
    int m_nOutstanding = 0;
    int m_nDemands = 0;
};

// The fixture identifier specification: a few commands, constants and engine structures.
extern const char* const kFixtureSpecification;

// A compiler over memory sources with the fixture identifier specification set.
class CompilerFixture {
public:
    CompilerFixture();

    // Stores the source under its name and compiles it.
    int Compile(const std::string& a_sName, const std::string& a_sText);
    void AddSource(const std::string& a_sName, const std::string& a_sText) { m_sources.Add(a_sName, a_sText); }
    std::string LastError() const { return m_compiler.GetLastError().CStr(); }
    int ErrorLines() const { return m_compiler.GetErrorReporter().GetErrorLineCount(); }

    // The finished tree of the last successful compile: the chain of declaration items.
    const CScriptParseTreeNode* Tree() const;
    // The first statement of the body of the function of that name.
    const CScriptParseTreeNode* FirstStatement(const std::string& a_sFunction) const;

    MemorySources m_sources;
    CScriptCompiler m_compiler;
};

// "(KIND left right)": a missing right child is left out, a missing left child before a right one
// prints "-"; variables print as their name, constants as their value, strings quoted.
std::string DumpTree(const CScriptParseTreeNode* a_pNode);

// "Error <code>": the message while no talk table holds the compiler's texts.
std::string ErrorLine(const std::string& a_sFile, int a_nLine, int a_nCode);

}  // namespace qdv::test
