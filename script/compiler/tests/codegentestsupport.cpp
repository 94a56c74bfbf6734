/*
 * Lets a test compile a script, run it in a virtual machine and compare what it printed as one
 * string. RunCommands plays the engine: it pops a command's arguments from the machine, records
 * output and pushes results. CompileRunFixture sets up the global base and resource manager that
 * compiler and machine work with, and takes them down again. Because these are globals, only one
 * fixture may be alive at a time.
 */
#include "codegentestsupport.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "tavbase/tavdebug.h"
#include "testsupport/tlkwriter.h"

namespace qdv::test {

// The commands a test script may call. RunCommand pops the arguments in the order of the
// parameters here, so a changed signature needs the same change in its case there. The default
// values of Describe cover int, string, float, object and vector.
const char* const kRunSpecification = R"(// Identifier specification of the run tests.
#define ENGINE_NUM_STRUCTURES 1
#define ENGINE_STRUCTURE_0 effect

int    TRUE  = 1;
int    FALSE = 0;
float  HALF  = 0.5;
string NAME  = "qdv";

void   PrintString(string sText);
void   PrintInteger(int nValue);
void   PrintFloat(float fValue);
void   PrintVector(vector vValue);
void   PrintObject(object oValue);
string IntToString(int nValue);
void   DelayCommand(float fSeconds, action aActionToDelay);
effect EffectHeal(int nAmount = 1);
int    GetEffectAmount(effect eEffect);
int    Describe(int nA, int nB = 7, string sC = "c", float fD = -2.5, object oE = OBJECT_INVALID, vector vF = [1.0, 2.0, 3.0]);
)";

// Texts for UseErrorTexts, which uses the negated code as the table position, so codes must be
// negative. Without that call the tests see plain forms such as "Error -582".
const ErrorText kErrorTexts[] = {
    {-566, "Syntax error"},
    {-573, "Semicolon expected"},
    {-581, "Variable already used in this scope"},
    {-582, "Variable not declared"},
    {-584, "Condition is not an integer"},
    {-586, "Cannot assign to this"},
    {-587, "Arguments do not match the function"},
    {-588, "Logical operation on non-integers"},
    {-589, "Equality test on mismatched types"},
    {-590, "Comparison of mismatched types"},
    {-591, "Shift of non-integers"},
    {-592, "Arithmetic on mismatched types"},
    {-603, "File not found"},
    {-611, "Undefined structure"},
    {-612, "Not a structure"},
    {-614, "Unknown field"},
    {-615, "Structure defined twice"},
    {-616, "Field repeated"},
    {-618, "Mismatched types in assignment"},
    {-619, "Integer expected"},
    {-620, "Return type mismatch"},
    {-621, "Not all paths return a value"},
    {-622, "Undefined identifier"},
    {-623, "No main function"},
    {-624, "main must not return a value"},
    {-625, "main takes no parameters"},
    {-1594, "Only integer variables can be incremented"},
    {-1596, "Both results must have the same type"},
    {-1597, "Second default label"},
    {-1598, "Case value repeated"},
    {-1599, "Case value is not a constant"},
    {-1600, "Switch on a non-integer"},
    {-3742, "const inside a function"},
    {-4834, "break outside a loop or switch"},
    {-5182, "No StartingConditional function"},
    {-5183, "StartingConditional must return an integer"},
    {-5184, "StartingConditional takes no parameters"},
    {-6804, "Case label inside a block with variables"},
    {-6805, "Default label inside a block with variables"},
};
const size_t kErrorTextCount = sizeof kErrorTexts / sizeof kErrorTexts[0];

namespace {

// What stands behind the script type effect, engine structure kind 0. The create, copy, compare
// and destroy methods below all work on it.
struct Effect {
    int32_t m_nAmount;
};

std::string FloatText(float a_fValue)
{
    char l_aText[64];
    // %g drops trailing zeros, so expected outputs read "1" for 1.0 and "-2.5" for -2.5.
    std::snprintf(l_aText, sizeof l_aText, "%g", static_cast<double>(a_fValue));
    return l_aText;
}

}  // namespace

// Puts a bar between entries, not after the last: "5" and "3" become "5|3", and an empty list
// gives an empty string.
std::string Join(const std::vector<std::string>& a_texts)
{
    std::string l_sText;
    for (size_t i = 0; i < a_texts.size(); ++i) {
        l_sText += (i == 0 ? "" : "|") + a_texts[i];
    }
    return l_sText;
}

// The saved situations in the list belong to this object until they are run or deleted, and a test
// need not run them.
RunCommands::~RunCommands()
{
    for (CScriptSituation* l_pSituation : m_situations) {
        delete l_pSituation;
    }
}

// Returns 0 on success, -639 if an argument can't be popped or a situation can't be saved, -638 if
// the result can't be pushed, and -642 for an unknown command. The argument count is ignored, so
// each case pops every parameter itself, including those filled from defaults.
int32_t RunCommands::RunCommand(int32_t a_nCommand, int32_t a_nArguments)
{
    CVirtualMachine& l_vm = *m_pVM;
    (void)a_nArguments;
    switch (a_nCommand) {
    case RUN_PRINT_STRING: {
        CTavString l_sValue;
        if (!l_vm.PopString(l_sValue)) {
            return -639;
        }
        m_output.push_back(l_sValue.CStr());
        return 0;
    }
    case RUN_PRINT_INTEGER: {
        int32_t l_nValue = 0;
        if (!l_vm.PopInteger(l_nValue)) {
            return -639;
        }
        m_output.push_back(std::to_string(l_nValue));
        return 0;
    }
    case RUN_PRINT_FLOAT: {
        float l_fValue = 0.0f;
        if (!l_vm.PopFloat(l_fValue)) {
            return -639;
        }
        m_output.push_back(FloatText(l_fValue));
        return 0;
    }
    case RUN_PRINT_VECTOR: {
        CScriptVector l_vValue;
        if (!l_vm.PopVector(l_vValue)) {
            return -639;
        }
        m_output.push_back("[" + FloatText(l_vValue.x) + "," + FloatText(l_vValue.y) + "," + FloatText(l_vValue.z) + "]");
        return 0;
    }
    case RUN_PRINT_OBJECT: {
        uint32_t l_oidValue = 0;
        if (!l_vm.PopObject(l_oidValue)) {
            return -639;
        }
        char l_aText[16];
        // Objects print as an "o" and the id in hexadecimal: id 16 reads "o10".
        std::snprintf(l_aText, sizeof l_aText, "o%x", l_oidValue);
        m_output.push_back(l_aText);
        return 0;
    }
    case RUN_INT_TO_STRING: {
        int32_t l_nValue = 0;
        if (!l_vm.PopInteger(l_nValue)) {
            return -639;
        }
        return l_vm.PushString(std::to_string(l_nValue).c_str()) ? 0 : -638;
    }
    case RUN_DELAY_COMMAND: {
        float l_fSeconds = 0.0f;
        if (!l_vm.PopFloat(l_fSeconds)) {
            return -639;
        }
        CScriptSituation* l_pSituation = nullptr;
        // The action argument is not popped as a value; it is fetched as a saved situation after
        // the seconds. It waits in m_situations until RunSituation takes it, and the output
        // records only the delay, such as "delay 2".
        if (!l_vm.SaveScriptSituation(l_pSituation)) {
            return -639;
        }
        m_situations.push_back(l_pSituation);
        m_output.push_back("delay " + FloatText(l_fSeconds));
        return 0;
    }
    case RUN_EFFECT_HEAL: {
        int32_t l_nAmount = 0;
        if (!l_vm.PopInteger(l_nAmount)) {
            return -639;
        }
        Effect l_effect{l_nAmount};
        return l_vm.PushEngineStructure(0, &l_effect) ? 0 : -638;
    }
    case RUN_GET_EFFECT_AMOUNT: {
        void* l_pObject = nullptr;
        if (!l_vm.PopEngineStructure(0, l_pObject)) {
            return -639;
        }
        // The popped structure is this command's to destroy, so the amount is read out before that
        // happens.
        const int32_t l_nAmount = static_cast<Effect*>(l_pObject)->m_nAmount;
        DestroyEngineStructure(0, l_pObject);
        return l_vm.PushInteger(l_nAmount) ? 0 : -638;
    }
    case RUN_DESCRIBE: {
        int32_t l_nA = 0;
        int32_t l_nB = 0;
        CTavString l_sC;
        float l_fD = 0.0f;
        uint32_t l_oidE = 0;
        CScriptVector l_vF;
        // The || chain pops strictly from the first parameter to the last and stops at the first
        // that fails.
        if (!l_vm.PopInteger(l_nA) || !l_vm.PopInteger(l_nB) || !l_vm.PopString(l_sC) || !l_vm.PopFloat(l_fD) ||
            !l_vm.PopObject(l_oidE) || !l_vm.PopVector(l_vF)) {
            return -639;
        }
        char l_aObject[16];
        std::snprintf(l_aObject, sizeof l_aObject, "o%x", l_oidE);
        m_output.push_back(std::to_string(l_nA) + " " + std::to_string(l_nB) + " " + l_sC.CStr() + " " +
                           FloatText(l_fD) + " " + l_aObject + " [" + FloatText(l_vF.x) + "," + FloatText(l_vF.y) + "," +
                           FloatText(l_vF.z) + "]");
        // The sum gives the script a result to check: Describe(3) takes 7 for the second parameter
        // and returns 10.
        return l_vm.PushInteger(l_nA + l_nB) ? 0 : -638;
    }
    default:
        return -642;
    }
}

void RunCommands::ReportScriptError(const CTavString& a_sScriptName, int32_t a_nError)
{
    // Kept as "name:code", which the "run failed" texts of the fixture then show.
    m_errors.push_back(std::string(a_sScriptName.CStr()) + ":" + std::to_string(a_nError));
}

void* RunCommands::CreateEngineStructure(int32_t a_nKind)
{
    // Only kind 0 exists, as the specification declares a single engine structure; other kinds get
    // null.
    return a_nKind == 0 ? new Effect{0} : nullptr;
}

void RunCommands::DestroyEngineStructure(int32_t a_nKind, void* a_pObject)
{
    (void)a_nKind;
    delete static_cast<Effect*>(a_pObject);
}

// Answers 1 for equal and 0 for different. A null structure counts as amount 0, so it equals an
// effect that heals 0.
int32_t RunCommands::CompareEngineStructures(int32_t a_nKind, void* a_pLeft, void* a_pRight)
{
    (void)a_nKind;
    const int32_t l_nLeft = a_pLeft != nullptr ? static_cast<Effect*>(a_pLeft)->m_nAmount : 0;
    const int32_t l_nRight = a_pRight != nullptr ? static_cast<Effect*>(a_pRight)->m_nAmount : 0;
    return l_nLeft == l_nRight ? 1 : 0;
}

void* RunCommands::CopyEngineStructure(int32_t a_nKind, void* a_pSource)
{
    if (a_nKind != 0) {
        return nullptr;
    }
    // A null source gives a fresh effect of amount 0, in line with the comparison above.
    return new Effect{a_pSource != nullptr ? static_cast<Effect*>(a_pSource)->m_nAmount : 0};
}

void RunCommands::GetEngineStructureName(CTavString& r_sName, int32_t a_nKind)
{
    r_sName = a_nKind == 0 ? "effect" : "";
}

CompileRunFixture::CompileRunFixture()
{
    // The global is set before anything else here is built, since code such as the error reporter
    // reaches the debug log through it.
    g_pTavBase = &m_base;
    m_base.LoadAliases("qdv.ini");
    m_base.m_pDebug->OpenLogFiles("ScriptCompiler", 10000000);
    m_install.MakeDir("override");
    // The shift is done in 64 bits because 8 << 30 does not fit in an int.
    m_pResMan = std::make_unique<CTavResMan>(int64_t{8} << 30);
    g_pTavResMan = m_pResMan.get();
    m_pResMan->AddResourceDirectory("OVERRIDE:");
    // Stored under the same name that SetIdentifierSpecification is given below.
    m_sources.Add("runspec", kRunSpecification);
    m_pCompiler = std::make_unique<CScriptCompiler>();
    m_pCompiler->SetSourceLoader(&m_sources);
    m_pCompiler->SetIdentifierSpecification("runspec");
    m_pVM = std::make_unique<CVirtualMachine>();
    // The commands pop and push through this pointer, so it must be set before a script runs.
    m_commands.m_pVM = m_pVM.get();
    m_pVM->SetCommandImplementer(&m_commands);
}

// Takes things down in the reverse of their building: saved situations first, then machine,
// compiler, talk table and resource manager, with the log and the base last.
CompileRunFixture::~CompileRunFixture()
{
    for (CScriptSituation* l_pSituation : m_commands.m_situations) {
        delete l_pSituation;
    }
    // Without this the destructor of RunCommands would delete the same situations a second time.
    m_commands.m_situations.clear();
    m_pVM.reset();
    m_pCompiler.reset();
    m_pTalkTable.reset();
    m_pResMan.reset();
    g_pTavResMan = nullptr;
    m_base.m_pDebug->CloseLogFiles();
    g_pTavBase = nullptr;
}

// Writes a talk table in which each text sits at its negated code, and opens it. Call it before
// compiling when a test expects worded messages.
void CompileRunFixture::UseErrorTexts()
{
    int l_nLast = 0;
    for (size_t i = 0; i < kErrorTextCount; ++i) {
        l_nLast = std::max(l_nLast, -kErrorTexts[i].m_nCode);
    }
    // The largest code is -6805, so 6806 entries are made, counting entry 0. Codes not listed keep
    // an empty text, which GetErrorText passes over in favour of its own wording.
    std::vector<std::string> l_texts(static_cast<size_t>(l_nLast) + 1);
    for (size_t i = 0; i < kErrorTextCount; ++i) {
        l_texts[static_cast<size_t>(-kErrorTexts[i].m_nCode)] = kErrorTexts[i].m_pText;
    }
    TlkWriter l_writer;
    for (const std::string& l_sText : l_texts) {
        l_writer.AddText(l_sText);
    }
    m_install.WriteFile("dialog.tlk", l_writer.Build());
    m_pTalkTable = std::make_unique<CTlkTable>();
    m_pTalkTable->OpenMainTable("HD0:dialog");
}

int CompileRunFixture::Compile(const std::string& a_sName, const std::string& a_sText)
{
    // The source is registered with the loader first, as CompileFile is given only the name.
    m_sources.Add(a_sName, a_sText);
    return m_pCompiler->CompileFile(a_sName.c_str());
}

int CompileRunFixture::Run(const std::string& a_sName)
{
    return m_pVM->RunScript(a_sName.c_str(), 0x10, 1);
}

std::string CompileRunFixture::Output() const
{
    return Join(m_commands.m_output);
}

// Every outcome comes back as a string, so one comparison covers success, compile errors and
// failed runs. A failed run also shows what was printed before it stopped.
std::string CompileRunFixture::CompileAndRun(const std::string& a_sText)
{
    const int l_nResult = Compile("script", a_sText);
    if (l_nResult != 0) {
        return "compile error: " + LastError();
    }
    // Drops the output of earlier runs so that the result holds this run alone.
    m_commands.m_output.clear();
    if (Run("script") != 1) {
        return "run failed: " + Join(m_commands.m_errors) + " after " + Output();
    }
    return Output();
}

// Runs the oldest saved situation and returns only what that printed, without the "delay" entry of
// the run that saved it. Call it once per DelayCommand to go through them in order.
std::string CompileRunFixture::RunSituation()
{
    if (m_commands.m_situations.empty()) {
        return "no situation";
    }
    CScriptSituation* l_pSituation = m_commands.m_situations.front();
    // Taken off the list before it runs, so neither destructor will delete it afterwards.
    m_commands.m_situations.erase(m_commands.m_situations.begin());
    m_commands.m_output.clear();
    if (m_pVM->RunScriptSituation(l_pSituation, 0x20, 1) != 1) {
        return "run failed: " + Join(m_commands.m_errors);
    }
    return Output();
}

// Reads the compiled file as the compiler left it in the override directory; after a listing
// compile it holds text.
std::string CompileRunFixture::Bytes(const std::string& a_sName) const
{
    return m_install.ReadFile("override/" + a_sName + ".ncs");
}

// Compiles with the listing switched on and returns the instruction lines of one function. A
// compile error comes back as the single entry, so a failed comparison shows the reason.
std::vector<std::string> CompileRunFixture::Instructions(const std::string& a_sText, const std::string& a_sFunction)
{
    m_pCompiler->SetOutputListing(1);
    const int l_nResult = Compile("listing", a_sText);
    // Switched off before the result is checked, so a failed compile doesn't leave later ones
    // writing listings.
    m_pCompiler->SetOutputListing(0);
    std::vector<std::string> l_lines;
    if (l_nResult != 0) {
        l_lines.push_back("compile error: " + LastError());
        return l_lines;
    }
    std::istringstream l_stream(Bytes("listing"));
    std::string l_sLine;
    bool l_bInside = false;
    while (std::getline(l_stream, l_sLine)) {
        // The function's part runs from its own label, such as "FE_main:", to the next line that
        // starts with "FE_" or the end of the listing.
        if (l_sLine == "FE_" + a_sFunction + ":") {
            l_bInside = true;
            continue;
        }
        if (l_bInside && l_sLine.rfind("FE_", 0) == 0) {
            break;
        }
        // Instruction lines start with the 13-character address column.
        if (l_bInside && l_sLine.size() > 13 && l_sLine.rfind("  ", 0) == 0) {
            // Cutting off the address lets tests compare instructions wherever the function was
            // placed.
            l_lines.push_back(l_sLine.substr(13));
        }
    }
    return l_lines;
}

}  // namespace qdv::test
