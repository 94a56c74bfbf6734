/*
 * Checks CVirtualMachineStack without running a script: growth, typed pushes, copies between cells
 * and stacks, limits, and the stored form in a GFF. The first fixture builds stacks tied to the
 * test's machine, and the second adds helpers that write stored stacks by hand, so that
 * contradictory ones can be loaded. StackText turns the cells into one line, bottom first, which
 * lets a test compare types, values and order at once. The fake commands count live engine
 * structures, which shows who owns them.
 */
#include "scriptvm/virtualmachinestack.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tavbase/resgff.h"
#include "vmtestsupport.h"

namespace {

using qdv::test::StackText;
using qdv::test::VmTest;


class VirtualMachineStack : public VmTest {
protected:
    // A stack owned by the test's machine, so engine structures reach the fake implementer.
    std::unique_ptr<CVirtualMachineStack> NewStack()
    {
        auto l_pStack = std::make_unique<CVirtualMachineStack>();
        // Engine structures are copied and destroyed through the machine's implementer, so a stack
        // made outside a machine needs this pointer. The stack must also be destroyed before
        // m_pVM; locals of a test body are, since TearDown runs later.
        l_pStack->m_pVMachine = m_pVM.get();
        return l_pStack;
    }

    // Cells i0 .. i(n-1).
    std::unique_ptr<CVirtualMachineStack> Counting(int32_t a_nCells, int32_t a_nBasePointer)
    {
        auto l_pStack = NewStack();
        for (int32_t i = 0; i < a_nCells; ++i) {
            // Each value equals its index, so the text of a copy tells which source cells were
            // taken.
            l_pStack->PushInteger(i);
        }
        l_pStack->m_nBasePointer = a_nBasePointer;
        return l_pStack;
    }
};

TEST_F(VirtualMachineStack, GrowsBy256CellsAndKeepsEveryValue)
{
    auto l_pStack = NewStack();
    for (int32_t i = 0; i < 256; ++i) {
        ASSERT_EQ(l_pStack->PushInteger(i * 3), 1);
    }
    EXPECT_EQ(l_pStack->m_nTotalSize, 256);
    // The 257th cell no longer fits in 256, so this push adds another 256.
    ASSERT_EQ(l_pStack->PushString("last"), 1);
    EXPECT_EQ(l_pStack->m_nTotalSize, 512);
    for (int32_t i = 0; i < 256; ++i) {
        ASSERT_EQ(l_pStack->GetInteger(i), i * 3);
    }
    EXPECT_STREQ(l_pStack->GetString(256).CStr(), "last");
}

TEST_F(VirtualMachineStack, PushesDefaultValuesAndRefusesWhatNoCellMayHold)
{
    auto l_pStack = NewStack();
    for (uint8_t l_nType : {CVirtualMachineStack::kTypeInt, CVirtualMachineStack::kTypeFloat, CVirtualMachineStack::kTypeString, CVirtualMachineStack::kTypeObject,
                            static_cast<uint8_t>(CVirtualMachineStack::kTypeEngineStructure + 9)}) {
        EXPECT_EQ(l_pStack->Push(l_nType), 1);
    }
    // Ints and floats start at zero, strings empty, and objects at 7f000000. An engine structure
    // cell starts with a null pointer, not with a structure made by the implementer.
    EXPECT_EQ(StackText(*l_pStack), "i0 f0 s'' o7f000000 e9:null");
    for (uint8_t l_nType : {0, 1, 2, 7, 15, 26, 0x20, 0xFF}) {
        EXPECT_EQ(l_pStack->Push(l_nType), 0) << int(l_nType);
    }
    EXPECT_EQ(l_pStack->m_nStackPointer, 5);

    CVirtualMachineStack l_orphan;
    EXPECT_EQ(l_orphan.Push(CVirtualMachineStack::kTypeEngineStructure), 0);
    EXPECT_EQ(l_orphan.PushInteger(1), 1);
    // PushInteger works without a machine, but AssignCell does not, even for an int cell with the
    // stack pointer as target.
    EXPECT_EQ(l_orphan.AssignCell(0, 1), 0);
}

TEST_F(VirtualMachineStack, AssignCellCopiesDeeplyAndGrowsOnlyAtTheTop)
{
    auto l_pStack = NewStack();
    l_pStack->PushString("first");
    l_pStack->PushString("second");
    // The source index comes first, the target second. From first, second this gives first,
    // second, first, and the next call turns cell 0 into second.
    EXPECT_EQ(l_pStack->AssignCell(0, 2), 1);  // the target is the stack pointer: a new cell
    EXPECT_EQ(l_pStack->AssignCell(1, 0), 1);  // replaces "first", which is deleted
    EXPECT_EQ(StackText(*l_pStack), "s'second' s'second' s'first'");
    EXPECT_EQ(l_pStack->GetStringBytes(), 6 + 6 + 5);
    l_pStack->SetStackPointer(1);
    EXPECT_STREQ(l_pStack->GetString(0).CStr(), "second");

    EXPECT_EQ(l_pStack->AssignCell(0, 2), 0);   // beyond the stack pointer
    EXPECT_EQ(l_pStack->AssignCell(-1, 0), 0);
    EXPECT_EQ(l_pStack->AssignCell(1, 0), 0);   // the source is not in use
    EXPECT_EQ(l_pStack->AssignCell(0, 0), 1);   // onto itself: unchanged
    EXPECT_EQ(StackText(*l_pStack), "s'second'");
}

TEST_F(VirtualMachineStack, SetStackPointerDestroysDownToTheIndexAndIgnoresTheRest)
{
    auto l_pStack = Counting(4, 0);
    l_pStack->PushString("gone");
    // A pointer above the top answers 1 but adds no cells; a negative one answers 0.
    EXPECT_EQ(l_pStack->SetStackPointer(9), 1);
    EXPECT_EQ(l_pStack->m_nStackPointer, 5);
    EXPECT_EQ(l_pStack->SetStackPointer(-1), 0);
    EXPECT_EQ(l_pStack->m_nStackPointer, 5);
    EXPECT_EQ(l_pStack->SetStackPointer(2), 1);
    EXPECT_EQ(StackText(*l_pStack), "i0 i1");
    EXPECT_EQ(l_pStack->GetStringBytes(), 0);
}

TEST_F(VirtualMachineStack, CopyFromTakesGlobalsBelowTheBaseAndLocalsBelowTheTop)
{
    auto l_pSource = Counting(10, 4);
    struct Case {
        const char* name;
        int32_t locals;
        int32_t globals;
        const char* cells;
        int32_t basePointer;
    };
    // Sizes are in bytes, four to a cell. In the second case globals 8 takes the two cells below
    // base pointer 4, i2 and i3, and locals 12 takes the top three; the new base pointer is 2, the
    // number of globals copied. Too large a size is clipped: globals 400 would be 100 cells but
    // gets the 4 below the base. Two zeros mean the whole stack, whereas two negative sizes copy
    // nothing.
    const Case l_aCases[] = {
        {"whole stack", 0, 0, "i0 i1 i2 i3 i4 i5 i6 i7 i8 i9", 4},
        {"globals 8, locals 12", 12, 8, "i2 i3 i7 i8 i9", 2},
        {"globals beyond the base pointer", 4, 400, "i0 i1 i2 i3 i9", 4},
        {"locals beyond the stack", 400, 0, "i0 i1 i2 i3 i4 i5 i6 i7 i8 i9", 0},
        {"negative sizes", -8, -8, "", 0},
    };
    for (const Case& l_case : l_aCases) {
        auto l_pCopy = NewStack();
        EXPECT_EQ(l_pCopy->CopyFrom(*l_pSource, l_case.locals, l_case.globals), 1) << l_case.name;
        EXPECT_EQ(StackText(*l_pCopy), l_case.cells) << l_case.name;
        EXPECT_EQ(l_pCopy->m_nBasePointer, l_case.basePointer) << l_case.name;
        if (l_pCopy->m_nStackPointer > 0) {
            // A copy gets 16 spare cells, so five copied cells give a total size of 21.
            EXPECT_EQ(l_pCopy->m_nTotalSize, l_pCopy->m_nStackPointer + 16) << l_case.name;
        }
    }
}

TEST_F(VirtualMachineStack, CopyFromNeverReadsAboveTheSourceStackPointer)
{
    // A base pointer that a hostile script moved above the top of the stack.
    auto l_pSource = Counting(3, 50);
    auto l_pCopy = NewStack();
    EXPECT_EQ(l_pCopy->CopyFrom(*l_pSource, 0, 0), 1);
    EXPECT_EQ(StackText(*l_pCopy), "i0 i1 i2");
    // The globals end at the top, 3, instead of at 50: 8 bytes give i1 and i2, and 4 bytes of
    // locals give i2 once more. Nothing of the first copy remains, so CopyFrom replaces what the
    // target held.
    EXPECT_EQ(l_pCopy->CopyFrom(*l_pSource, 4, 8), 1);
    EXPECT_EQ(StackText(*l_pCopy), "i1 i2 i2");
}

TEST_F(VirtualMachineStack, CopiesOwnTheirStringsAndEngineStructures)
{
    auto l_pSource = NewStack();
    l_pSource->PushString("text");
    // CopyEngineStructure makes a structure and the stack takes ownership of it: the count ends at
    // 0 with no other delete in the test.
    l_pSource->PushEngineStructure(0, m_commands.CopyEngineStructure(0, nullptr));
    auto l_pCopy = NewStack();
    ASSERT_EQ(l_pCopy->CopyFrom(*l_pSource, 0, 0), 1);
    EXPECT_EQ(m_commands.m_nLiveStructures, 2);
    l_pSource->Clear();
    EXPECT_EQ(m_commands.m_nLiveStructures, 1);
    EXPECT_EQ(StackText(*l_pCopy), "s'text' e0:0");
    l_pCopy.reset();
    EXPECT_EQ(m_commands.m_nLiveStructures, 0);
}

TEST_F(VirtualMachineStack, RefusesToGrowPastItsCellAndTextLimits)
{
    auto l_pStack = NewStack();
    for (int32_t i = 0; i < CVirtualMachineStack::kMaxCells; ++i) {
        ASSERT_EQ(l_pStack->PushInteger(i), 1);
    }
    EXPECT_EQ(l_pStack->PushInteger(0), 0);
    EXPECT_EQ(l_pStack->AssignCell(0, CVirtualMachineStack::kMaxCells), 0);
    EXPECT_EQ(l_pStack->m_nStackPointer, CVirtualMachineStack::kMaxCells);
    l_pStack->Clear();

    // Half the text limit in one cell and a copy in the next use up the budget, so even one more
    // character is refused. Dropping one of the two cells gives half of it back.
    const CTavString l_sHalf(std::string(CVirtualMachineStack::kMaxStringBytes / 2, 'x').c_str());
    EXPECT_EQ(l_pStack->PushString(l_sHalf), 1);
    EXPECT_EQ(l_pStack->AssignCell(0, 1), 1);
    EXPECT_EQ(l_pStack->AssignCell(0, 2), 0);
    EXPECT_EQ(l_pStack->PushString("y"), 0);
    EXPECT_EQ(l_pStack->m_nStackPointer, 2);
    l_pStack->SetStackPointer(1);
    EXPECT_EQ(l_pStack->PushString("y"), 1);
}

}  // namespace

namespace {

class VirtualMachineStackGff : public VirtualMachineStack {
protected:
    // A GFF whose root holds the stack fields that a test writes by hand.
    CResGFFStructRef NewFile(CResGFF& a_gff)
    {
        CResGFFStructRef l_root;
        EXPECT_EQ(a_gff.CreateGFFFile(&l_root, "GFF ", "V3.2"), 1);
        return l_root;
    }

    // Stored pointers and cells of the given types ("Value" 0 each).
    void WriteStack(CResGFF& a_gff, CResGFFStructRef* a_pRoot, int32_t a_nBase, int32_t a_nTop, int32_t a_nTotal,
                    const std::vector<int8_t>& a_types)
    {
        // The values are not checked against each other, which lets a caller store pointers that
        // do not match the list.
        a_gff.WriteFieldINT(a_pRoot, a_nBase, "BasePointer");
        a_gff.WriteFieldINT(a_pRoot, a_nTop, "StackPointer");
        a_gff.WriteFieldINT(a_pRoot, a_nTotal, "TotalSize");
        CResGFFListRef l_list;
        a_gff.AddList(&l_list, a_pRoot, "Stack");
        for (size_t i = 0; i < a_types.size(); ++i) {
            CResGFFStructRef l_element;
            a_gff.AddListElement(&l_element, &l_list, static_cast<uint32_t>(i));
            a_gff.WriteFieldCHAR(&l_element, a_types[i], "Type");
            a_gff.WriteFieldINT(&l_element, 0, "Value");
        }
    }
};

TEST_F(VirtualMachineStackGff, AnEmptyStackIsStoredAsThreePointersWithoutAList)
{
    CResGFF l_gff;
    CResGFFStructRef l_root = NewFile(l_gff);
    auto l_pStack = NewStack();
    ASSERT_EQ(l_pStack->SaveToGFF(&l_gff, &l_root), 1);
    // With no cells the list is left out, and LoadFromGFF accepts its absence when the stack
    // pointer is 0.
    EXPECT_EQ(l_gff.GetFieldCount(&l_root), 3u);
    CResGFFListRef l_list;
    EXPECT_EQ(l_gff.GetList(&l_list, &l_root, "Stack"), 0);
    auto l_pRead = NewStack();
    EXPECT_EQ(l_pRead->LoadFromGFF(&l_gff, &l_root), 1);
    EXPECT_EQ(l_pRead->m_nStackPointer, 0);
}

TEST_F(VirtualMachineStackGff, EveryCellTypeSurvivesTheStoredForm)
{
    auto l_pStack = NewStack();
    l_pStack->PushInteger(-5);
    l_pStack->PushFloat(-0.0f);
    l_pStack->PushString("text");
    l_pStack->Push(CVirtualMachineStack::kTypeString);  // a null string
    l_pStack->PushObject(0x7f000001);
    l_pStack->PushEngineStructure(0, m_commands.CopyEngineStructure(0, nullptr));
    static_cast<qdv::test::FakeStructure*>(l_pStack->GetEngineStructure(5))->m_nValue = 42;
    l_pStack->Push(CVirtualMachineStack::kTypeEngineStructure + 3);  // an empty engine structure cell
    l_pStack->m_nBasePointer = 2;

    CResGFF l_gff;
    CResGFFStructRef l_root = NewFile(l_gff);
    ASSERT_EQ(l_pStack->SaveToGFF(&l_gff, &l_root), 1);
    std::unique_ptr<CResGFF> l_pFile = qdv::test::ThroughFile(l_gff, m_install);
    ASSERT_NE(l_pFile, nullptr);
    CResGFFStructRef l_readRoot;
    l_pFile->GetTopLevelStruct(&l_readRoot);
    auto l_pRead = NewStack();
    ASSERT_EQ(l_pRead->LoadFromGFF(l_pFile.get(), &l_readRoot), 1);
    EXPECT_EQ(StackText(*l_pRead), "i-5 f-0 s'text' s'' o7f000001 e0:42 e3:0");
    // Comparing -0.0f with 0.0f as floats finds them equal, so the sign bit is checked in the raw
    // word.
    EXPECT_EQ(l_pRead->GetWord(1), 0x80000000u);
    EXPECT_EQ(l_pRead->m_nBasePointer, 2);
    EXPECT_EQ(l_pRead->m_nStackPointer, 7);
    EXPECT_NE(l_pRead->GetEngineStructure(5), l_pStack->GetEngineStructure(5));
    // The empty kind 3 cell has a null pointer in the source but comes back as a structure of
    // value 0. That makes one live structure in the source and two in the read stack.
    EXPECT_EQ(m_commands.m_nLiveStructures, 3);
}

TEST_F(VirtualMachineStackGff, StoredStacksThatDoNotAddUpAreRefused)
{
    const int8_t I = CVirtualMachineStack::kTypeInt;
    struct Case {
        const char* name;
        int32_t base;
        int32_t top;
        int32_t total;
        std::vector<int8_t> types;
        int answer;
        int32_t cells;
    };
    // A total size smaller than the stack pointer does not cut off cells: 3 cells with a total of
    // 1 load in full, although a total of 0 with 2 cells is refused. The list length does bind: a
    // stack pointer of 5 with 3 elements is refused.
    const Case l_aCases[] = {
        {"stack pointer above the total size is clipped", 0, 3, 1, {I, I, I}, 1, 3},
        {"a huge total size is not allocated", 0, 1, 0x7FFFFFFF, {I}, 1, 1},
        {"more cells than list elements", 0, 5, 8, {I, I, I}, 0, 0},
        {"base pointer above the stack pointer", 4, 3, 8, {I, I, I}, 0, 0},
        {"negative stack pointer", 0, -1, 8, {I}, 0, 0},
        {"negative base pointer", -2, 1, 8, {I}, 0, 0},
        {"a huge stack pointer", 0, 0x40000000, 0x40000000, {I}, 0, 0},
        {"cells without a total size", 0, 2, 0, {I, I}, 0, 0},
        {"a cell of type 9", 0, 2, 8, {I, 9}, 0, 0},
        {"a cell of type 0", 0, 1, 8, {0}, 0, 0},
        {"an engine structure kind beyond 9", 0, 1, 8, {26}, 0, 0},
        {"a negative type byte", 0, 1, 8, {-1}, 0, 0},
    };
    for (const Case& l_case : l_aCases) {
        CResGFF l_gff;
        CResGFFStructRef l_root = NewFile(l_gff);
        WriteStack(l_gff, &l_root, l_case.base, l_case.top, l_case.total, l_case.types);
        auto l_pRead = NewStack();
        EXPECT_EQ(l_pRead->LoadFromGFF(&l_gff, &l_root), l_case.answer) << l_case.name;
        // A refused load must leave the stack empty, also when earlier cells were valid: in the
        // case of type 9 the first int is fine and still must not remain.
        EXPECT_EQ(l_pRead->m_nStackPointer, l_case.cells) << l_case.name;
        EXPECT_LE(l_pRead->m_nTotalSize, CVirtualMachineStack::kMaxCells) << l_case.name;
    }
}

}  // namespace
