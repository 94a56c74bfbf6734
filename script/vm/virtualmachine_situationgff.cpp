// The saved-game form of a script situation, written into a structure of the caller's GFF:
//
//   "CodeSize"        INT         bytes of code below (0 when none could be had)
//   "Code"            VOID        the code without its header (only when CodeSize > 0)
//   "InstructionPtr"  INT         where the situation resumes
//   "SecondaryPtr"    INT
//   "Name"            CTavString  the script name
//   "StackSize"       INT
//   "Stack"           Struct (id 0): the stack copy in the form of CVirtualMachineStack::SaveToGFF
//
// The code is always embedded, so a game saved before a module's scripts change resumes the code it
// saved. A saved game can come from anyone, so reading checks the code size against a bound and the
// resume point against the code before the situation is handed out.
#include <memory>

#include "scriptvm/virtualmachine.h"
#include "tavbase/resgff.h"

namespace {

const char kSituationCodeSize[] = "CodeSize";
const char kSituationCode[] = "Code";
const char kSituationInstructionPtr[] = "InstructionPtr";
const char kSituationSecondaryPtr[] = "SecondaryPtr";
const char kSituationName[] = "Name";
const char kSituationStackSize[] = "StackSize";
const char kSituationStack[] = "Stack";

}  // namespace

int32_t CVirtualMachine::SaveSituationToGFF(CScriptSituation* a_pSituation, CResGFF* a_pGFF,
                                            CResGFFStructRef* a_pStruct)
{
    if (a_pSituation == nullptr || a_pGFF == nullptr || a_pStruct == nullptr) {
        return 0;
    }
    const uint8_t* l_pCode = nullptr;
    int32_t l_nCodeSize = 0;
    bool l_bLoaded = false;
    if (a_pSituation->m_pCode != nullptr && a_pSituation->m_nCodeSize > 0) {
        l_pCode = a_pSituation->m_pCode.get();
        l_nCodeSize = a_pSituation->m_nCodeSize;
    } else if (LoadScript(a_pSituation->m_sScriptName) == 0) {
        // The situation runs by name: embed the script's current code, through a level of its own.
        l_bLoaded = true;
        l_pCode = m_aLevels[m_nRecursionLevel].m_pCode.get();
        l_nCodeSize = m_aLevels[m_nRecursionLevel].m_nCodeSize;
    }
    a_pGFF->WriteFieldINT(a_pStruct, l_pCode != nullptr ? l_nCodeSize : 0, kSituationCodeSize);
    if (l_pCode != nullptr && l_nCodeSize > 0) {
        a_pGFF->WriteFieldVOID(a_pStruct, l_pCode, static_cast<uint32_t>(l_nCodeSize), kSituationCode);
    }
    if (l_bLoaded) {
        LeaveLevel();
    }
    a_pGFF->WriteFieldINT(a_pStruct, a_pSituation->m_nInstructPtr, kSituationInstructionPtr);
    a_pGFF->WriteFieldINT(a_pStruct, a_pSituation->m_nSecondaryInstructPtr, kSituationSecondaryPtr);
    a_pGFF->WriteFieldCTavString(a_pStruct, a_pSituation->m_sScriptName, kSituationName);
    a_pGFF->WriteFieldINT(a_pStruct, a_pSituation->m_nStackSize, kSituationStackSize);
    CResGFFStructRef l_stack;
    if (!a_pGFF->AddStruct(&l_stack, a_pStruct, kSituationStack, 0)) {
        return 0;
    }
    if (a_pSituation->m_pStack != nullptr) {
        a_pSituation->m_pStack->SaveToGFF(a_pGFF, &l_stack);
    } else {
        CVirtualMachineStack l_empty;
        l_empty.m_pVMachine = this;
        l_empty.SaveToGFF(a_pGFF, &l_stack);
    }
    return 1;
}

int32_t CVirtualMachine::LoadSituationFromGFF(CScriptSituation*& r_pSituation, CResGFF* a_pGFF,
                                              CResGFFStructRef* a_pStruct)
{
    r_pSituation = nullptr;
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return 0;
    }
    int32_t l_bFound = 0;
    const int32_t l_nCodeSize = a_pGFF->ReadFieldINT(a_pStruct, kSituationCodeSize, &l_bFound, 0);
    if (l_nCodeSize < 0 || l_nCodeSize > kMaxSituationCodeSize) {
        return 0;
    }
    auto l_pSituation = std::make_unique<CScriptSituation>();
    if (l_nCodeSize > 0) {
        // Zeroed, so a shorter stored block leaves no stray bytes (zero bytes stop the run at once).
        l_pSituation->m_pCode.reset(new uint8_t[l_nCodeSize]());
        a_pGFF->ReadFieldVOID(a_pStruct, l_pSituation->m_pCode.get(), static_cast<uint32_t>(l_nCodeSize), kSituationCode,
                              &l_bFound);
    }
    l_pSituation->m_nCodeSize = l_nCodeSize;
    l_pSituation->m_bCodeCarried = 1;
    l_pSituation->m_nInstructPtr = a_pGFF->ReadFieldINT(a_pStruct, kSituationInstructionPtr, &l_bFound, 0);
    l_pSituation->m_nSecondaryInstructPtr = a_pGFF->ReadFieldINT(a_pStruct, kSituationSecondaryPtr, &l_bFound, 0);
    l_pSituation->m_sScriptName = a_pGFF->ReadFieldCTavString(a_pStruct, kSituationName, &l_bFound);
    l_pSituation->m_nStackSize = a_pGFF->ReadFieldINT(a_pStruct, kSituationStackSize, &l_bFound, 0);
    if (l_pSituation->m_nInstructPtr < 0 || (l_nCodeSize > 0 && l_pSituation->m_nInstructPtr >= l_nCodeSize)) {
        return 0;
    }
    l_pSituation->m_pStack = std::make_unique<CVirtualMachineStack>();
    l_pSituation->m_pStack->m_pVMachine = this;
    CResGFFStructRef l_stack;
    if (a_pGFF->GetStructFromStruct(&l_stack, a_pStruct, kSituationStack) &&
        !l_pSituation->m_pStack->LoadFromGFF(a_pGFF, &l_stack)) {
        return 0;
    }
    r_pSituation = l_pSituation.release();
    return 1;
}
