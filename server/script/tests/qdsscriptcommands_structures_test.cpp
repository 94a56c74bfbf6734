/*
 * Takes script engine structures through create, copy, compare, save, load, destroy and debug
 * view, all by way of the command object that the fixture provides. Filled builds a non-default
 * object of a kind, and a GFF helper carries its saved form through a real file into a separate
 * reader. The comparison command then judges whether a copy or a loaded object still matches its
 * source. Kinds 0 to 4 are run through one parameterised test, while kinds outside that range must
 * be refused. Objects made by the commands go back through DestroyEngineStructure with the kind
 * they were made with.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "scriptcommandsfixture.h"
#include "serverobject/gameeffect.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/qdslocation.h"
#include "tavbase/resgff.h"
#include "testsupport/tempinstall.h"

namespace qdv::test {
namespace {

using Commands = CQDSScriptCommands;

// A GFF written to a file and read back.
class GffFile {
public:
    // The root struct exists from construction on, so a test can write fields at once. The check
    // is an EXPECT because gtest's ASSERT macros cannot be used in a constructor.
    GffFile() { EXPECT_EQ(m_written.CreateGFFFile(&m_writeRoot, "GFF ", "V3.2"), 1); }
    CResGFF* Writer() { return &m_written; }
    CResGFFStructRef* WriteRoot() { return &m_writeRoot; }
    // Call this after the last write, since it takes the file as it stands. The bytes go into a
    // fresh CResGFF, so what is read comes from the file and not from the writer's memory. The
    // returned pointer belongs to this object, and a second call destroys the reader that the
    // first one returned.
    CResGFF* Read()
    {
        EXPECT_EQ(m_written.WriteGFFToPath(m_install.Path("s.gff").c_str()), 1);
        const std::string l_bytes = m_install.ReadFile("s.gff");
        m_pRead = std::make_unique<CResGFF>();
        EXPECT_EQ(m_pRead->LoadFromMemory(l_bytes.data(), static_cast<uint32_t>(l_bytes.size())), 1);
        EXPECT_EQ(m_pRead->GetTopLevelStruct(&m_readRoot), 1);
        return m_pRead.get();
    }
    // Filled in by Read, so it refers to the loaded data only after that call.
    CResGFFStructRef* ReadRoot() { return &m_readRoot; }

private:
    TempInstall m_install;
    CResGFF m_written;
    CResGFFStructRef m_writeRoot;
    std::unique_ptr<CResGFF> m_pRead;
    CResGFFStructRef m_readRoot;
};

// Supplies one prepared object per kind to both the parameterised tests and the plain ones.
class StructuresTest : public ScriptCommandsTest {
protected:
    // A structure of the kind with something in every part that the kind compares.
    void* Filled(int32_t a_nKind)
    {
        // The caller owns the result and must hand it to DestroyEngineStructure with the same
        // kind. The kind has to be a supported one, because the pointer is written through without
        // a null check.
        void* l_pObject = m_commands.CreateEngineStructure(a_nKind);
        switch (a_nKind) {
        case Commands::STRUCTURE_EFFECT:
        // Both kinds are held in a CGameEffect, so one filling serves the two.
        case Commands::STRUCTURE_ITEM_PROPERTY: {
            auto* l_pEffect = static_cast<CGameEffect*>(l_pObject);
            // The id needs more than 32 bits. Cut to 32 bits on the way through the file it would
            // come back as 0x23456789, and the comparison with the source would fail.
            l_pEffect->m_nId = 0x123456789ull;
            l_pEffect->m_nType = 91;
            l_pEffect->SetNumIntegers(2);
            l_pEffect->SetInteger(1, 44);
            break;
        }
        case Commands::STRUCTURE_EVENT: {
            auto* l_pEvent = static_cast<CQDScriptEvent*>(l_pObject);
            l_pEvent->m_nType = 4;
            l_pEvent->SetInteger(0, 3);
            l_pEvent->SetString(1, "b");
            break;
        }
        case Commands::STRUCTURE_LOCATION: {
            auto* l_pLocation = static_cast<CQDSLocation*>(l_pObject);
            l_pLocation->m_vPosition[0] = 1.25f;
            l_pLocation->m_vOrientation[2] = -1.0f;
            l_pLocation->m_oidArea = 0x900;
            break;
        }
        // Whatever has no case above is treated as a talent, so a newly added kind needs its own
        // case or it would be written through the wrong type.
        default: {
            auto* l_pTalent = static_cast<CQDSTalent*>(l_pObject);
            l_pTalent->m_nType = CQDSTalent::TYPE_FEAT;
            l_pTalent->m_nId = 17;
            l_pTalent->m_nCasterLevel = 6;
            break;
        }
        }
        return l_pObject;
    }
};

class StructureKindTest : public StructuresTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(StructureKindTest, CopiesAndSavedFormsCompareEqual)
{
    const int32_t l_nKind = GetParam();
    void* l_pSource = Filled(l_nKind);
    void* l_pCopy = m_commands.CopyEngineStructure(l_nKind, l_pSource);
    EXPECT_EQ(m_commands.CompareEngineStructures(l_nKind, l_pSource, l_pCopy), 1);

    GffFile l_file;
    // A failed save ends the test here, as the steps below read what it wrote.
    ASSERT_EQ(m_commands.SaveEngineStructure(l_nKind, l_pSource, l_file.Writer(), l_file.WriteRoot()), 1);
    CResGFF* l_pRead = l_file.Read();
    CResGFFStructRef l_inner;
    // The saved form sits in a nested struct, and that struct's id carries the kind number. The
    // label fills the 16 characters that a GFF label can have, so its spelling must match exactly.
    ASSERT_EQ(l_pRead->GetStructFromStruct(&l_inner, l_file.ReadRoot(), "GameDefinedStrct"), 1);
    EXPECT_EQ(l_pRead->GetStructId(&l_inner), static_cast<uint32_t>(l_nKind));
    void* l_pLoaded = nullptr;
    // Loading is given the parent struct, not the nested one, and has to find the nested one
    // itself.
    ASSERT_EQ(m_commands.LoadEngineStructure(l_nKind, &l_pLoaded, l_pRead, l_file.ReadRoot()), 1);
    ASSERT_NE(l_pLoaded, nullptr);
    EXPECT_EQ(m_commands.CompareEngineStructures(l_nKind, l_pSource, l_pLoaded), 1);

    // A default structure differs from the filled one (effects compare by id only).
    void* l_pDefault = m_commands.CreateEngineStructure(l_nKind);
    // This guards the equal results above: a comparison that answered 1 for everything would fail
    // here.
    EXPECT_EQ(m_commands.CompareEngineStructures(l_nKind, l_pSource, l_pDefault), 0);

    for (void* l_pObject : {l_pSource, l_pCopy, l_pLoaded, l_pDefault}) {
        m_commands.DestroyEngineStructure(l_nKind, l_pObject);
    }
}

std::string KindName(const ::testing::TestParamInfo<int32_t>& a_info)
{
    // Indexed by the kind number, so the order must follow the numbers. gtest accepts only
    // letters, digits and underscores in these names, and they must be unique.
    static const char* const kNames[] = {"Effect", "Event", "Location", "Talent", "ItemProperty"};
    return kNames[a_info.param];
}

// The end of the range is exclusive, which gives kinds 0 to 4. Another kind would need a wider
// range, a further name and a case in Filled, and 5 would have to leave the list of refused kinds.
INSTANTIATE_TEST_SUITE_P(Kinds, StructureKindTest, ::testing::Range(0, 5), KindName);

TEST_F(StructuresTest, ComparisonsLookAtEveryFieldExactly)
{
    auto* l_pLocation = static_cast<CQDSLocation*>(Filled(Commands::STRUCTURE_LOCATION));
    CQDSLocation l_turned;
    l_turned.CopyFrom(l_pLocation);
    // The smallest possible change, from -1.0 to about -0.99999994. A comparison with a tolerance
    // would still call the two equal.
    l_turned.m_vOrientation[2] = std::nextafter(l_turned.m_vOrientation[2], 0.0f);
    EXPECT_EQ(m_commands.CompareEngineStructures(Commands::STRUCTURE_LOCATION, l_pLocation, &l_turned), 0);

    auto* l_pTalent = static_cast<CQDSTalent*>(Filled(Commands::STRUCTURE_TALENT));
    CQDSTalent l_weaker;
    l_weaker.CopyFrom(l_pTalent);
    // One below the 6 that Filled sets. Type and id stay equal, so the caster level alone must
    // make the difference.
    l_weaker.m_nCasterLevel = 5;
    EXPECT_EQ(m_commands.CompareEngineStructures(Commands::STRUCTURE_TALENT, l_pTalent, &l_weaker), 0);

    // Two fresh effects both have id 0.
    void* l_pFirst = m_commands.CreateEngineStructure(Commands::STRUCTURE_EFFECT);
    void* l_pSecond = m_commands.CreateEngineStructure(Commands::STRUCTURE_EFFECT);
    EXPECT_EQ(m_commands.CompareEngineStructures(Commands::STRUCTURE_EFFECT, l_pFirst, l_pSecond), 1);

    m_commands.DestroyEngineStructure(Commands::STRUCTURE_LOCATION, l_pLocation);
    m_commands.DestroyEngineStructure(Commands::STRUCTURE_TALENT, l_pTalent);
    m_commands.DestroyEngineStructure(Commands::STRUCTURE_EFFECT, l_pFirst);
    m_commands.DestroyEngineStructure(Commands::STRUCTURE_EFFECT, l_pSecond);
}

TEST_F(StructuresTest, AnotherKindIsRefusedEverywhere)
{
    // -1 and 5 lie directly on either side of the supported range, which catches a bound that is
    // off by one.
    for (const int32_t l_nKind : {-1, 5, 9}) {
        SCOPED_TRACE(l_nKind);
        EXPECT_EQ(m_commands.CreateEngineStructure(l_nKind), nullptr);
        EXPECT_EQ(m_commands.CopyEngineStructure(l_nKind, nullptr), nullptr);
        int32_t l_nDummy = 0;
        // The same address is passed twice, so a shortcut that calls identical pointers equal
        // before looking at the kind would fail.
        EXPECT_EQ(m_commands.CompareEngineStructures(l_nKind, &l_nDummy, &l_nDummy), 0);
        m_commands.DestroyEngineStructure(l_nKind, &l_nDummy);  // must not free a thing it does not know
        // Starts with text so that the empty result shows the name was cleared, not just left
        // alone.
        CTavString l_sName("x");
        m_commands.GetEngineStructureName(l_sName, l_nKind);
        EXPECT_STREQ(l_sName.CStr(), "");

        GffFile l_file;
        EXPECT_EQ(m_commands.SaveEngineStructure(l_nKind, &l_nDummy, l_file.Writer(), l_file.WriteRoot()), 0);
        // The refused save leaves a root struct that can still be written and loaded, so the load
        // below is refused for its kind and not for a broken file.
        CResGFF* l_pRead = l_file.Read();
        void* l_pLoaded = nullptr;
        EXPECT_EQ(m_commands.LoadEngineStructure(l_nKind, &l_pLoaded, l_pRead, l_file.ReadRoot()), 0);
        EXPECT_EQ(l_pLoaded, nullptr);
    }
    CTavString l_sName;
    m_commands.GetEngineStructureName(l_sName, Commands::STRUCTURE_ITEM_PROPERTY);
    EXPECT_STREQ(l_sName.CStr(), "itemproperty");
}

TEST_F(StructuresTest, LoadWithoutTheInnerStructReadsTheParentWithDefaults)
{
    GffFile l_file;
    // Written straight into the root, without the nested struct that a save would make.
    l_file.Writer()->WriteFieldFLOAT(l_file.WriteRoot(), 4.0f, "PositionY");
    CResGFF* l_pRead = l_file.Read();
    void* l_pLoaded = nullptr;
    ASSERT_EQ(m_commands.LoadEngineStructure(Commands::STRUCTURE_LOCATION, &l_pLoaded, l_pRead, l_file.ReadRoot()), 1);
    const auto* l_pLocation = static_cast<CQDSLocation*>(l_pLoaded);
    EXPECT_EQ(l_pLocation->m_vPosition[1], 4.0f);
    // No area was written, and the missing field reads as 0.
    EXPECT_EQ(l_pLocation->m_oidArea, 0u);
    m_commands.DestroyEngineStructure(Commands::STRUCTURE_LOCATION, l_pLoaded);
}

TEST_F(StructuresTest, DebugViewsNameWhatTheValuesHold)
{
    CTavString l_names[CScriptCommandInterface::kDebuggerViewEntries];
    CTavString l_values[CScriptCommandInterface::kDebuggerViewEntries];
    int32_t l_nCount = -1;

    CGameEffect l_effect(0);
    // The low bits carry the duration type and 0x18 the subtype: 5 | 0x18 is 0x1D. A duration of 5
    // has no name and is shown as a number.
    l_effect.m_nSubType = 5 | 0x18;
    m_commands.DebugViewEngineStructure(Commands::STRUCTURE_EFFECT, &l_effect, l_nCount, l_names, l_values);
    ASSERT_EQ(l_nCount, 3);
    EXPECT_STREQ(l_names[1].CStr(), "Duration Type");
    EXPECT_STREQ(l_values[1].CStr(), "5");
    EXPECT_STREQ(l_values[2].CStr(), "SUBTYPE_EXTRAORDINARY");
    // With the 0x18 bits clear the value 2 is all duration, and the subtype bits of 0 have a name
    // of their own.
    l_effect.m_nSubType = 2;
    m_commands.DebugViewEngineStructure(Commands::STRUCTURE_EFFECT, &l_effect, l_nCount, l_names, l_values);
    EXPECT_STREQ(l_values[1].CStr(), "DURATION_TYPE_PERMANENT");
    EXPECT_STREQ(l_values[2].CStr(), "SUBTYPE_MAGICAL");

    CQDSLocation l_location;
    l_location.m_vPosition[0] = 1.5f;
    m_commands.DebugViewEngineStructure(Commands::STRUCTURE_LOCATION, &l_location, l_nCount, l_names, l_values);
    ASSERT_EQ(l_nCount, 2);
    EXPECT_STREQ(l_values[0].CStr(), "OBJECT_INVALID");
    EXPECT_STREQ(l_values[1].CStr(), "{1.500000,0.000000,0.000000}");

    CQDSTalent l_talent;
    l_talent.m_nType = 7;
    m_commands.DebugViewEngineStructure(Commands::STRUCTURE_TALENT, &l_talent, l_nCount, l_names, l_values);
    EXPECT_STREQ(l_values[0].CStr(), "TALENT_TYPE_UNKNOWN");
    EXPECT_STREQ(l_values[1].CStr(), "-1");

    // A null structure sets the count to 0, whereas the unknown kind below leaves the count as it
    // was, hence the 42.
    m_commands.DebugViewEngineStructure(Commands::STRUCTURE_EVENT, nullptr, l_nCount, l_names, l_values);
    EXPECT_EQ(l_nCount, 0);
    l_nCount = 42;
    m_commands.DebugViewEngineStructure(7, &l_talent, l_nCount, l_names, l_values);
    EXPECT_EQ(l_nCount, 42);
}

}  // namespace
}  // namespace qdv::test
