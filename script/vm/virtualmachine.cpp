/*
 * Keeps the state a script run needs around the instruction loop: the recursion levels with a copy
 * of each level's code, the cached script resources, the command implementer, and the optional
 * logging and profiling. A script comes in through LoadScript, which takes a level with EnterLevel
 * and copies the code into it; LeaveLevel clears that level again. The level index, -1 while no
 * level is entered, also selects the object that ApplySelfToImplementer hands to the command
 * implementer. StartProfile picks the record that EndProfile adds time to, and the destructor
 * writes the records out when profiling is on.
 */
#include "scriptvm/virtualmachine.h"

#include <algorithm>
#include <new>

#include "scriptvm/ncsformat.h"
#include "scriptvm/scriptcommandinterface.h"
#include "tavbase/resref.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavini.h"
#include "tavbase/tavtimers.h"

CVirtualMachine* g_pVirtualMachine = nullptr;

namespace {

const char kPlayerIni[] = ".\\qdvplayer.ini";
const char kScriptOptions[] = "Script Options";

// An option is on when its key holds a non-zero integer; a missing key is written back as "0".
int32_t ReadOption(CTavIni& a_ini, const char* a_pKey)
{
    CTavString l_sValue;
    if (a_ini.ReadIniEntry(l_sValue, kPlayerIni, kScriptOptions, a_pKey)) {
        return l_sValue.AsINT() != 0 ? 1 : 0;
    }
    a_ini.WriteValue("0", kPlayerIni, kScriptOptions, a_pKey);
    return 0;
}

// Drops the line when there is no root or no debug object, so callers need not check. Flushing
// after each write keeps the log complete up to its last line if the program ends abruptly.
void WriteLogLine(const CTavString& a_sLine)
{
    if (g_pTavBase == nullptr || g_pTavBase->m_pDebug == nullptr) {
        return;
    }
    g_pTavBase->m_pDebug->WriteToLogFile(a_sLine);
    g_pTavBase->m_pDebug->FlushLogFile();
}

}  // namespace

CVirtualMachine::CVirtualMachine()
    : m_nReturnValueType(0), m_nReturnValue(0), m_nInstructionsExecuted(0), m_nRecursionLevel(-1),
      m_nReturnDepth(0), m_nResumePoint(0), m_nLocalsSize(0), m_nGlobalsSize(0), m_bDebuggerRequested(0),
      m_bEnableLogging(0), m_bEnableProfiling(0), m_bEnableDebugger(0), m_pDebugger(nullptr), m_pCmdImplementer(nullptr), m_pCurrentProfile(nullptr),
      m_nProfileStartTick(0), m_nProfileEndTick(0)
{
    for (int32_t i = 0; i < kMaxLevels; ++i) {
        m_abValidObjectRunScript[i] = 0;
        m_aoidObjectRunScript[i] = CVirtualMachineStack::kInvalidObject;
    }
    std::fill(std::begin(m_anReturnStack), std::end(m_anReturnStack), 0);
    m_cRunTimeStack.Clear();
    m_cRunTimeStack.m_pVMachine = this;
    m_cScriptHolder.SetResRef(CResRef(""));

    // The options live in the program's player settings, which its root's ini reaches (".\" being
    // the installation folder). A machine without a root (a tool, a fuzz target) belongs to no
    // program with settings: its options stay off and no file is written wherever it runs.
    if (g_pTavBase != nullptr && g_pTavBase->m_pIni != nullptr) {
        m_bEnableProfiling = ReadOption(*g_pTavBase->m_pIni, "Enable Profiling");
        m_bEnableLogging = ReadOption(*g_pTavBase->m_pIni, "Enable Logging");
        m_bEnableDebugger = ReadOption(*g_pTavBase->m_pIni, "Enable Debugger");
    }
}

CVirtualMachine::~CVirtualMachine()
{
    // The report frees the records it writes and empties the list, so the loop below finds records
    // only when profiling is off.
    if (m_bEnableProfiling) {
        WriteProfileReport();
    }
    for (int32_t i = 0; i < m_lProfiles.num; ++i) {
        delete m_lProfiles.element[i];
    }
    m_lProfiles.SetSize(0);
    m_pCurrentProfile = nullptr;
    for (CScriptSituation& l_level : m_aLevels) {
        l_level.Clear();
    }
    ClearScriptCache();
    m_lCachedScripts.SetSize(0);
    m_cScriptHolder.SetResRef(CResRef(""));
    m_cRunTimeStack.Clear();
}

void CVirtualMachine::WriteProfileReport()
{
    CTavString l_sLine;
    WriteLogLine("\n\n**************************** Start Script Profiling ****************************\n");
    WriteLogLine("Script Name\t\tTimes Run\tTotal Time\n");
    for (int32_t i = 0; i < m_lProfiles.num; ++i) {
        CVirtualMachineProfileRecord* l_pRecord = m_lProfiles.element[i];
        l_sLine.Format("%s\t\t%d\t\t%d\n", l_pRecord->m_sName.CStr(), l_pRecord->m_nTimesRun,
                       l_pRecord->m_nTotalTime);
        WriteLogLine(l_sLine);
        delete l_pRecord;
        m_lProfiles.element[i] = nullptr;
    }
    // With an empty list and no current record, a later EndProfile does nothing and a later
    // StartProfile begins new counts.
    m_lProfiles.num = 0;
    m_pCurrentProfile = nullptr;
    WriteLogLine("**************************** End Script Profiling ******************************\n\n");
}

void CVirtualMachine::SetCommandImplementer(CScriptCommandInterface* a_pImplementer)
{
    m_pCmdImplementer = a_pImplementer;
    if (m_pCmdImplementer != nullptr) {
        m_pCmdImplementer->InitializeCommands();
    }
}

// The holder stays in the list with its resource demanded until ClearScriptCache releases it. A
// script that cannot be loaded adds no entry, and a name cached twice takes two entries.
void CVirtualMachine::CacheScript(const CTavString& a_sName)
{
    CResHelperNCS* l_pHolder = new CResHelperNCS();
    l_pHolder->SetResRef(CResRef(a_sName));
    if (l_pHolder->m_pRes != nullptr && l_pHolder->m_pRes->Demand() != nullptr) {
        m_lCachedScripts.Add(l_pHolder);
    } else {
        delete l_pHolder;
    }
}

void CVirtualMachine::ClearScriptCache()
{
    for (int32_t i = m_lCachedScripts.num - 1; i >= 0; --i) {
        CResHelperNCS* l_pHolder = m_lCachedScripts.element[i];
        // Pairs with the Demand in CacheScript and comes first, while the holder still refers to
        // the resource it demanded.
        if (l_pHolder->m_pRes != nullptr) {
            l_pHolder->m_pRes->Release();
        }
        l_pHolder->SetResRef(CResRef(""));
        delete l_pHolder;
        m_lCachedScripts.element[i] = nullptr;
    }
    m_lCachedScripts.num = 0;
}

// Valid levels run from 0 to kMaxLevels - 1. The test comes before the increment, so a refused
// entry leaves the index on the caller's level.
int32_t CVirtualMachine::EnterLevel()
{
    if (m_nRecursionLevel + 1 >= kMaxLevels) {
        return VM_ERROR_TOO_MANY_LEVELS;
    }
    ++m_nRecursionLevel;
    return 0;
}

// Does nothing when no level is entered. The level is cleared before the index drops, since the
// index names the level to clear.
void CVirtualMachine::LeaveLevel()
{
    if (m_nRecursionLevel < 0) {
        return;
    }
    m_aLevels[m_nRecursionLevel].Clear();
    --m_nRecursionLevel;
}

// On success the new level stays entered and the caller has to leave it. On failure after
// EnterLevel the index is put back, so the caller must not call LeaveLevel then.
int32_t CVirtualMachine::LoadScript(const CTavString& a_sName)
{
    const int32_t l_nEnter = EnterLevel();
    if (l_nEnter != 0) {
        return l_nEnter;
    }
    m_cScriptHolder.SetResRef(CResRef(a_sName));
    CResNCS* l_pRes = m_cScriptHolder.m_pRes;
    if (l_pRes == nullptr || l_pRes->Demand() == nullptr) {
        m_cScriptHolder.SetResRef(CResRef(""));
        --m_nRecursionLevel;
        return VM_ERROR_FILE_NOT_FOUND;
    }
    const uint8_t* l_pData = l_pRes->GetNCSDataPtr();
    const uint32_t l_nSize = l_pRes->GetNCSSize();
    CScriptSituation& l_level = m_aLevels[m_nRecursionLevel];
    // Below 13 bytes there is not even a header to check; beyond 2 GiB instruction pointers
    // could not address the code.
    if (!ncs::CheckHeader(l_pData, l_nSize) || l_nSize - ncs::kHeaderSize > static_cast<uint32_t>(INT32_MAX)) {
        l_pRes->Release();
        m_cScriptHolder.SetResRef(CResRef(""));
        --m_nRecursionLevel;
        return VM_ERROR_INVALID_FILE;
    }
    l_level.Clear();
    const int32_t l_nCodeSize = static_cast<int32_t>(l_nSize - ncs::kHeaderSize);
    // A script that is only a header leaves the level with a null code pointer and size 0. With a
    // 13-byte header, a 113-byte resource gives 100 bytes of code, and instruction offsets count
    // from the first byte after the header.
    if (l_nCodeSize > 0) {
        l_level.m_pCode.reset(new (std::nothrow) uint8_t[l_nCodeSize]);
        if (l_level.m_pCode == nullptr) {
            l_pRes->Release();
            m_cScriptHolder.SetResRef(CResRef(""));
            --m_nRecursionLevel;
            return VM_ERROR_INVALID_FILE;
        }
        std::copy(l_pData + ncs::kHeaderSize, l_pData + l_nSize, l_level.m_pCode.get());
    }
    l_level.m_sScriptName = a_sName;
    l_level.m_nCodeSize = l_nCodeSize;
    // The level owns its copy by now, so the resource can go while the script runs.
    l_pRes->Release();
    m_cScriptHolder.SetResRef(CResRef(""));
    return 0;
}

// Copies the current level's object, so it has to be called again after the level changes if the
// implementer is to see the right one.
void CVirtualMachine::ApplySelfToImplementer()
{
    if (m_pCmdImplementer == nullptr || m_nRecursionLevel < 0) {
        return;
    }
    m_pCmdImplementer->m_bValidObjectRunScript = m_abValidObjectRunScript[m_nRecursionLevel];
    m_pCmdImplementer->m_oidObjectRunScript = m_aoidObjectRunScript[m_nRecursionLevel];
}

// Names are matched without regard to case, and a repeated script adds to its earlier record. The
// start tick is shared by the machine, not kept per record.
void CVirtualMachine::StartProfile(const CTavString& a_sName)
{
    CVirtualMachineProfileRecord* l_pRecord = nullptr;
    for (int32_t i = 0; i < m_lProfiles.num; ++i) {
        if (m_lProfiles.element[i]->m_sName.CompareNoCase(a_sName)) {
            l_pRecord = m_lProfiles.element[i];
            break;
        }
    }
    if (l_pRecord == nullptr) {
        l_pRecord = new CVirtualMachineProfileRecord();
        l_pRecord->m_sName = a_sName;
        m_lProfiles.Add(l_pRecord);
    }
    m_pCurrentProfile = l_pRecord;
    ++l_pRecord->m_nTimesRun;
    m_nProfileStartTick = (g_pTavBase != nullptr && g_pTavBase->m_pTimers != nullptr)
                              ? g_pTavBase->m_pTimers->GetTickCount()
                              : 0;
}

void CVirtualMachine::EndProfile()
{
    if (m_pCurrentProfile == nullptr) {
        return;
    }
    // A start of 0xFFFFFFF0 and an end of 0x10 give 0x20, so 32 ticks are added. Without timers
    // both ticks are 0 and the total does not change.
    m_nProfileEndTick = (g_pTavBase != nullptr && g_pTavBase->m_pTimers != nullptr)
                            ? g_pTavBase->m_pTimers->GetTickCount()
                            : 0;
    // Unsigned difference, so a tick count that wrapped during the run still measures right.
    m_pCurrentProfile->m_nTotalTime += static_cast<int32_t>(m_nProfileEndTick - m_nProfileStartTick);
}

// Falls back to the object's id in hexadecimal when there is no implementer or it has no name for
// the object.
void CVirtualMachine::LogRun(const CTavString& a_sName, uint32_t a_oidObject)
{
    CTavString l_sLine;
    CTavString l_sObjectName;
    if (m_pCmdImplementer != nullptr && m_pCmdImplementer->GetObjectDisplayName(a_oidObject, l_sObjectName)) {
        l_sLine.Format("[%d] Object: \"%s\", Running Script: %s\n", m_nRecursionLevel, l_sObjectName.CStr(),
                       a_sName.CStr());
    } else {
        l_sLine.Format("[%d] Object: %x, Running Script: %s\n", m_nRecursionLevel, a_oidObject, a_sName.CStr());
    }
    WriteLogLine(l_sLine);
}
