/*
 * Sets up, empties and destroys a saved script situation; Clear gives up its stack, code and
 * program, yet leaves the instruction pointer at 13, not the constructor's 0.
 */
#include "scriptvm/scriptsituation.h"

#include "scriptprogram.h"

CScriptSituation::CScriptSituation()
    : m_nStackSize(0), m_nInstructPtr(0), m_nSecondaryInstructPtr(0), m_nCodeSize(0), m_bCodeCarried(0)
{
}

CScriptSituation::~CScriptSituation() = default;

void CScriptSituation::Clear()
{
    m_pStack.reset();
    m_nStackSize = 0;
    m_nInstructPtr = 13;
    m_nSecondaryInstructPtr = 0;
    m_pCode.reset();
    m_nCodeSize = 0;
    m_sScriptName = CTavString();
    m_bCodeCarried = 0;
    m_pProgram.reset();
}
