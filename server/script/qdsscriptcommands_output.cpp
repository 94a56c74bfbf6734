// The first commands of the table: a random number, and the print commands that write one value
// to the program's debug log. Apart from the debug-log line command they are the only commands
// that write to that log; everything else traces to the silent hook.
#include "platform/crtrand.h"
#include "scriptvm/virtualmachine.h"
#include "serverscript/qdsscriptcommands.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"

namespace qdsscriptcommands_output {

using Commands = CQDSScriptCommands;

// Appends the text to the debug log and flushes it, so that a line printed just before a crash is
// on disk.
void WriteLogLine(const CTavString& a_sText)
{
    if (g_pTavBase == nullptr || g_pTavBase->m_pDebug == nullptr) {
        return;
    }
    g_pTavBase->m_pDebug->WriteToLogFile(a_sText);
    g_pTavBase->m_pDebug->FlushLogFile();
}

// The optional flag that follows the value: 0 when the argument count leaves it out.
bool PopFlag(CVirtualMachine* a_pVM, int32_t a_nArguments, int32_t a_nPosition, int32_t& r_nFlag)
{
    r_nFlag = 0;
    return a_nArguments < a_nPosition || a_pVM->PopInteger(r_nFlag);
}

int32_t Random(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    int32_t l_nRange = 0;
    if (!l_pVM->PopInteger(l_nRange)) {
        return Commands::kPopFailed;
    }
    int32_t l_nResult = 0;
    if (l_nRange != 0) {
        // The draw is 0..32767, so the remainder keeps the draw's sign whatever the range's sign;
        // negating it puts a negative range's result in range + 1 .. 0.
        l_nResult = qdv::CrtRand() % l_nRange;
        if (l_nRange < 0) {
            l_nResult = -l_nResult;
        }
    }
    return l_pVM->PushInteger(l_nResult) ? Commands::kOk : Commands::kPushFailed;
}

int32_t PrintString(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    CTavString l_sText;
    int32_t l_nFlag = 0;
    if (!l_pVM->PopString(l_sText) || !PopFlag(l_pVM, a_nArguments, 2, l_nFlag)) {
        return Commands::kPopFailed;
    }
    // Joined rather than formatted: a script's text may be of any length.
    WriteLogLine((l_nFlag == 1 ? CTavString("PRINTSTRING: ") : CTavString()) + l_sText + CTavString("\n"));
    return Commands::kOk;
}

int32_t PrintFloat(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    float l_fValue = 0.0f;
    int32_t l_nWidth = 18;
    int32_t l_nDecimals = 9;
    int32_t l_nFlag = 0;
    if (!l_pVM->PopFloat(l_fValue) || (a_nArguments >= 2 && !l_pVM->PopInteger(l_nWidth)) ||
        (a_nArguments >= 3 && !l_pVM->PopInteger(l_nDecimals)) || !PopFlag(l_pVM, a_nArguments, 4, l_nFlag)) {
        return Commands::kPopFailed;
    }
    // Both bounds keep the built format a plain two-digit width and one-digit precision.
    l_nWidth = l_nWidth < 0 ? 0 : (l_nWidth > 17 ? 18 : l_nWidth);
    l_nDecimals = l_nDecimals < 0 ? 0 : (l_nDecimals > 9 ? 9 : l_nDecimals);
    const bool l_bWide = l_nWidth >= 10;
    const char* l_pBuilder = l_nFlag != 0 ? (l_bWide ? "PRINTFLOAT2: %%%2d.%02df\n" : "PRINTFLOAT2: %%%1d.%02df\n")
                                          : (l_bWide ? "%%%2d.%02df\n" : "%%%1d.%02df\n");
    CTavString l_sFormat;
    CTavString l_sLine;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    l_sFormat.Format(l_pBuilder, l_nWidth, l_nDecimals);
    l_sLine.Format(l_sFormat.CStr(), static_cast<double>(l_fValue));
#pragma GCC diagnostic pop
    WriteLogLine(l_sLine);
    return Commands::kOk;
}

int32_t PrintInteger(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    int32_t l_nValue = 0;
    int32_t l_nFlag = 0;
    if (!l_pVM->PopInteger(l_nValue) || !PopFlag(l_pVM, a_nArguments, 2, l_nFlag)) {
        return Commands::kPopFailed;
    }
    CTavString l_sLine;
    l_sLine.Format(l_nFlag == 1 ? "PRINTINTEGER: %d\n" : "%d\n", l_nValue);
    WriteLogLine(l_sLine);
    return Commands::kOk;
}

int32_t PrintObject(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidValue = Commands::kInvalidObject;
    int32_t l_nFlag = 0;
    if (!l_pVM->PopObject(l_oidValue) || !PopFlag(l_pVM, a_nArguments, 2, l_nFlag)) {
        return Commands::kPopFailed;
    }
    CTavString l_sLine;
    l_sLine.Format(l_nFlag == 1 ? "PRINTOBJECT: %x\n" : "%x\n", l_oidValue);
    WriteLogLine(l_sLine);
    return Commands::kOk;
}

int32_t PrintVector(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    CScriptVector l_vValue;
    int32_t l_nFlag = 0;
    if (!l_pVM->PopVector(l_vValue) || !PopFlag(l_pVM, a_nArguments, 2, l_nFlag)) {
        return Commands::kPopFailed;
    }
    CTavString l_sLine;
    l_sLine.Format(l_nFlag == 1 ? "PRINTVECTOR: %.3f, %.3f, %.3f\n" : "%.3f, %.3f, %.3f\n",
                   static_cast<double>(l_vValue.x), static_cast<double>(l_vValue.y), static_cast<double>(l_vValue.z));
    WriteLogLine(l_sLine);
    return Commands::kOk;
}

}  // namespace qdsscriptcommands_output

void CQDSScriptCommands::InitializeOutputCommands()
{
    using namespace qdsscriptcommands_output;
    SetCommand(0, Random, "i");
    SetCommand(1, PrintString, "s|i");
    SetCommand(2, PrintFloat, "f|iii");
    SetCommand(4, PrintInteger, "i|i");
    SetCommand(5, PrintObject, "o|i");
    SetCommand(141, PrintVector, "v|i");
}
