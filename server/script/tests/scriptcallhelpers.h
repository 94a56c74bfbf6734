// Calling a command the way a compiled script does: the arguments pushed last first, so that the
// first declared one is on top, and the result popped back.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "scriptcommandsfixture.h"
#include "serverobject/qdslocation.h"

namespace qdv::test {

// One argument of a call. m_cType says which of the value fields counts; the others keep their
// defaults and are ignored.
struct Arg {
    char m_cType = 'i';
    int32_t m_nInt = 0;
    float m_fFloat = 0.0f;
    std::string m_sText;
    CScriptVector m_v;
    uint32_t m_oid = 0;
    CQDSLocation m_location;
};
// Leaves m_cType alone, since its default is already 'i'.
inline Arg I(int32_t a_n)
{
    Arg l_arg;
    l_arg.m_nInt = a_n;
    return l_arg;
}
inline Arg F(float a_f)
{
    Arg l_arg;
    l_arg.m_cType = 'f';
    l_arg.m_fFloat = a_f;
    return l_arg;
}
inline Arg S(const std::string& a_s)
{
    Arg l_arg;
    l_arg.m_cType = 's';
    l_arg.m_sText = a_s;
    return l_arg;
}
inline Arg V(float a_fX, float a_fY, float a_fZ)
{
    Arg l_arg;
    l_arg.m_cType = 'v';
    l_arg.m_v = CScriptVector{a_fX, a_fY, a_fZ};
    return l_arg;
}
inline Arg O(uint32_t a_oid)
{
    Arg l_arg;
    l_arg.m_cType = 'o';
    l_arg.m_oid = a_oid;
    return l_arg;
}
// Sets area and position; the orientation stays as a new CQDSLocation has it.
inline Arg L(uint32_t a_oidArea, float a_fX, float a_fY, float a_fZ)
{
    Arg l_arg;
    l_arg.m_cType = 'l';
    l_arg.m_location.m_oidArea = a_oidArea;
    l_arg.m_location.m_vPosition[0] = a_fX;
    l_arg.m_location.m_vPosition[1] = a_fY;
    l_arg.m_location.m_vPosition[2] = a_fZ;
    return l_arg;
}

// A creature whose reputation toward others a test sets.
class RegardingCreature : public CQDSCreature {
public:
    RegardingCreature() : CQDSCreature(QD_OBJECT_INVALID, 1) {}
    int32_t GetReputation(uint32_t a_oidOther) override
    {
        const auto l_it = m_reputations.find(a_oidOther);
        // A creature that is not in the map is regarded with 50.
        return l_it != m_reputations.end() ? l_it->second : 50;
    }
    std::map<uint32_t, int32_t> m_reputations;
};

// Call runs a command, and the typed helpers below it pop the one result. They expect an empty
// stack beforehand, because they check for an empty one afterwards.
class ScriptCallTest : public ScriptCommandsTest {
protected:
    void Call(int32_t a_nCommand, const std::vector<Arg>& a_args)
    {
        // Walks backward: for "dragon", 2, 3 it pushes 3, then 2, then "dragon", which the command
        // pops first.
        for (auto l_it = a_args.rbegin(); l_it != a_args.rend(); ++l_it) {
            switch (l_it->m_cType) {
            case 'i': m_vm.PushInteger(l_it->m_nInt); break;
            case 'f': m_vm.PushFloat(l_it->m_fFloat); break;
            case 's': m_vm.PushString(CTavString(l_it->m_sText.c_str())); break;
            case 'o': m_vm.PushObject(l_it->m_oid); break;
            case 'l': PushLocation(l_it->m_location); break;
            // Takes 'v' and any letter without a case, so a new argument type needs a case of its
            // own.
            default: m_vm.PushVector(l_it->m_v); break;
            }
        }
        // 0 means the command succeeded. A failed ASSERT leaves just this function, so the typed
        // helpers still go on to their pop.
        ASSERT_EQ(Run(a_nCommand, static_cast<int32_t>(a_args.size())), 0) << a_nCommand;
    }
    int32_t IntOf(int32_t a_nCommand, const std::vector<Arg>& a_args)
    {
        Call(a_nCommand, a_args);
        // An unlikely value, so that a pop that stores nothing is easy to spot in the failure
        // output.
        int32_t l_n = -12345;
        EXPECT_TRUE(m_vm.PopInteger(l_n));
        // Shows that the command took all its arguments and left a single result.
        EXPECT_EQ(StackSize(), 0);
        return l_n;
    }
    float FloatOf(int32_t a_nCommand, const std::vector<Arg>& a_args)
    {
        Call(a_nCommand, a_args);
        float l_f = -12345.0f;
        EXPECT_TRUE(m_vm.PopFloat(l_f));
        EXPECT_EQ(StackSize(), 0);
        return l_f;
    }
    std::string TextOf(int32_t a_nCommand, const std::vector<Arg>& a_args)
    {
        Call(a_nCommand, a_args);
        CTavString l_s;
        EXPECT_TRUE(m_vm.PopString(l_s));
        EXPECT_EQ(StackSize(), 0);
        return l_s.CStr();
    }
    CScriptVector VectorOf(int32_t a_nCommand, const std::vector<Arg>& a_args)
    {
        Call(a_nCommand, a_args);
        CScriptVector l_v;
        EXPECT_TRUE(m_vm.PopVector(l_v));
        EXPECT_EQ(StackSize(), 0);
        return l_v;
    }
    uint32_t ObjectOf(int32_t a_nCommand, const std::vector<Arg>& a_args)
    {
        Call(a_nCommand, a_args);
        uint32_t l_oid = 0;
        EXPECT_TRUE(m_vm.PopObject(l_oid));
        EXPECT_EQ(StackSize(), 0);
        return l_oid;
    }
};

}  // namespace qdv::test
