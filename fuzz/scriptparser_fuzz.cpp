// Feeds arbitrary text to the script compiler's front end: as a script (with an include of itself
// and of a fixed library within reach) and as an identifier specification. No crash, no hang, and
// after every compile the include stack is empty and every source given back; a script compiles
// to the same answer and error lines whether its functions are read by recursive descent or on
// the parse stack alone.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "scriptcompiler/scriptcompiler.h"
#include "fuzzsupport.h"

namespace {

class FuzzSources : public CScriptSourceLoader {
public:
    bool DemandSource(const CTavString& a_sResName, const char*& r_pText, uint32_t& r_nSize) override
    {
        auto l_it = m_texts.find(a_sResName.CStr());
        if (l_it == m_texts.end()) {
            return false;
        }
        r_pText = l_it->second.data();
        r_nSize = static_cast<uint32_t>(l_it->second.size());
        ++m_nOutstanding;
        return true;
    }
    void ReleaseSource(const CTavString& /*a_sResName*/) override { --m_nOutstanding; }

    std::map<std::string, std::string> m_texts;
    int m_nOutstanding = 0;
};

const char* const kSpecification = R"(#define ENGINE_NUM_STRUCTURES 2
#define ENGINE_STRUCTURE_0 effect
#define ENGINE_STRUCTURE_1 location
int TRUE = 1;
int NEGATIVE = -1;
float HALF = 0.5;
string GREETING = "hello";
vector ORIGIN = [0.0, 0.0, 0.0];
void PrintString(string sText);
int Random(int nMax);
float GetDistance(object oA = OBJECT_SELF, object oB = OBJECT_INVALID);
void DelayCommand(float fSeconds, action aAction);
effect EffectHeal(int nAmount = 1);
vector GetPosition(object o = OBJECT_SELF, vector v = [1.0, 2.0, 3.0]);
)";

const char* const kLibrary = "struct Pair { int a, b; };\nint Twice(int n) { return n * 2; }\nconst int LIMIT = 3;\n";

using qdv::fuzz::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    static FuzzSources* s_pSources = [] {
        auto* l_pSources = new FuzzSources();
        l_pSources->m_texts["decl"] = kSpecification;
        l_pSources->m_texts["lib"] = kLibrary;
        l_pSources->m_texts["user"] = "void main() { PrintString(\"x\"); }\n";
        return l_pSources;
    }();
    auto l_makeScriptCompiler = [] {
        auto* l_pCompiler = new CScriptCompiler();
        l_pCompiler->SetSourceLoader(s_pSources);
        // Our own texts, so that error lines also name the identifier or file they are about.
        l_pCompiler->SetOwnErrorTexts({{-566, "syntax error"}, {-582, "variable not declared"},
                                       {-603, "file not found"}, {-622, "unknown identifier"}});
        l_pCompiler->SetIdentifierSpecification("decl");
        return l_pCompiler;
    };
    static CScriptCompiler* s_pScripts = l_makeScriptCompiler();
    // The same compiles with every rule on the parse stack: a compiler that starts at the
    // descent's depth limit reads nothing by recursive descent. Both must answer alike.
    static CScriptCompiler* s_pStackScripts = [&] {
        CScriptCompiler* l_pCompiler = l_makeScriptCompiler();
        l_pCompiler->m_nDescentDepth = CScriptCompiler::kMaxDescentDepth;
        return l_pCompiler;
    }();
    static CScriptCompiler* s_pSpecifications = [] {
        auto* l_pCompiler = new CScriptCompiler();
        l_pCompiler->SetSourceLoader(s_pSources);
        return l_pCompiler;
    }();
    static int s_nRound = 0;

    if (a_nSize == 0) {
        return 0;
    }
    const std::string l_sText(reinterpret_cast<const char*>(a_pData) + 1, a_nSize - 1);
    if ((a_pData[0] & 1) == 0) {
        // A script that may include itself ("self" or "main") and the library.
        s_pSources->m_texts["main"] = l_sText;
        s_pSources->m_texts["self"] = l_sText;
        const int32_t l_nResult = s_pScripts->CompileFile("main");
        Check(s_pScripts->m_nCompileFileLevel == 0);
        Check(s_pScripts->m_nDescentDepth == 0);
        Check(s_pSources->m_nOutstanding == 0);
        Check(s_pStackScripts->CompileFile("main") == l_nResult);
        Check(s_pStackScripts->GetLastError() == s_pScripts->GetLastError());
        Check(s_pStackScripts->GetErrorLineCount() == s_pScripts->GetErrorLineCount());
        Check(s_pStackScripts->m_nDescentDepth == CScriptCompiler::kMaxDescentDepth);
        Check(s_pSources->m_nOutstanding == 0);
    } else {
        // An identifier specification; the name alternates so that every input is read afresh.
        const char* l_pName = (++s_nRound & 1) != 0 ? "specx" : "specy";
        s_pSources->m_texts[l_pName] = l_sText;
        s_pSpecifications->SetIdentifierSpecification(l_pName);
        Check(s_pSources->m_nOutstanding == 0);
        s_pSpecifications->CompileFile("user");
        Check(s_pSpecifications->m_nCompileFileLevel == 0);
        Check(s_pSources->m_nOutstanding == 0);
    }
    return 0;
}
