/*
 * Saves locations and talents to a GFF structure, reads them back and compares the members, and
 * checks what copying does with a null source. GffRoundTrip carries the data: a test fills the
 * writer first, then calls Read and loads from the read root. Both types load a missing field as
 * zero, which differs from the value a new object starts with.
 */
#include "serverobject/qdslocation.h"

#include <gtest/gtest.h>

#include "gamerules/qdgameobject.h"
#include "testobjects.h"

namespace qdslocation_test {

using qdv::test::GffRoundTrip;

TEST(QDSLocation, RoundTripKeepsEveryMemberAndTheInvalidArea)
{
    CQDSLocation l_default;
    CQDSLocation l_placed;
    l_placed.m_oidArea = 0x12;
    // Gives 1.5, 2.5, 3.5 and -0.25, -0.5, -0.75. Floats hold these exactly, so the checks below
    // can ask for equality.
    for (int i = 0; i < 3; ++i) {
        l_placed.m_vPosition[i] = 1.5f + static_cast<float>(i);
        l_placed.m_vOrientation[i] = -0.25f * static_cast<float>(i + 1);
    }
    for (const CQDSLocation* l_pSaved : {&l_default, &l_placed}) {
        GffRoundTrip l_file;
        ASSERT_EQ(l_pSaved->SaveToGFF(l_file.Writer(), l_file.WriteRoot()), 1);
        CResGFF* l_pRead = l_file.Read();
        CQDSLocation l_loaded;
        // Starts from an area that neither saved location has, so a load that skipped the field
        // would show, even for the invalid area.
        l_loaded.m_oidArea = 0x99;
        EXPECT_EQ(l_loaded.LoadFromGFF(l_pRead, l_file.ReadRoot()), 1);
        EXPECT_EQ(l_loaded.m_oidArea, l_pSaved->m_oidArea);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(l_loaded.m_vPosition[i], l_pSaved->m_vPosition[i]);
            EXPECT_EQ(l_loaded.m_vOrientation[i], l_pSaved->m_vOrientation[i]);
        }
    }
}

TEST(QDSLocation, MissingFieldsReadZeroNotTheDefaults)
{
    GffRoundTrip l_file;
    // Just one field is written. The load still answers 1, and the area becomes object 0, not
    // QD_OBJECT_INVALID.
    l_file.Writer()->WriteFieldFLOAT(l_file.WriteRoot(), 7.0f, "PositionY");
    CResGFF* l_pRead = l_file.Read();
    CQDSLocation l_loaded;
    l_loaded.m_vPosition[0] = 3.0f;
    EXPECT_EQ(l_loaded.LoadFromGFF(l_pRead, l_file.ReadRoot()), 1);
    EXPECT_EQ(l_loaded.m_oidArea, 0u);
    EXPECT_EQ(l_loaded.m_vPosition[0], 0.0f);
    EXPECT_EQ(l_loaded.m_vPosition[1], 7.0f);
    EXPECT_EQ(l_loaded.m_vOrientation[2], 0.0f);
}

TEST(QDSLocation, CopyFromNullKeepsTheValue)
{
    CQDSLocation l_location;
    l_location.m_oidArea = 5;
    l_location.CopyFrom(nullptr);
    EXPECT_EQ(l_location.m_oidArea, 5u);
    CQDSLocation l_other;
    // Copying a default location does replace the area, so the 5 above survived because of the
    // null.
    l_location.CopyFrom(&l_other);
    EXPECT_EQ(l_location.m_oidArea, QD_OBJECT_INVALID);
}

TEST(QDSTalent, DefaultsEqualityAndCopy)
{
    CQDSTalent l_a;
    CQDSTalent l_b;
    EXPECT_EQ(l_a.m_nType, -1);
    EXPECT_EQ(l_a.m_oidItem, QD_OBJECT_INVALID);
    EXPECT_EQ(l_a.m_nCasterLevel, 255);
    EXPECT_TRUE(l_a == l_b);
    l_b.m_nMetaType = 1;
    EXPECT_FALSE(l_a == l_b);
    l_a.CopyFrom(&l_b);
    EXPECT_TRUE(l_a == l_b);
    l_a.CopyFrom(nullptr);
    EXPECT_TRUE(l_a == l_b);
}

TEST(QDSTalent, RoundTripAndEmptyStructReadsZeroEverywhere)
{
    CQDSTalent l_saved;
    l_saved.m_nType = CQDSTalent::TYPE_FEAT;
    l_saved.m_nId = 301;
    l_saved.m_nMultiClass = 2;
    l_saved.m_oidItem = 0x44;
    l_saved.m_nItemPropertyIndex = 7;
    l_saved.m_nCasterLevel = 9;
    l_saved.m_nMetaType = 4;
    {
        GffRoundTrip l_file;
        ASSERT_EQ(l_saved.SaveToGFF(l_file.Writer(), l_file.WriteRoot()), 1);
        CResGFF* l_pRead = l_file.Read();
        CQDSTalent l_loaded;
        EXPECT_EQ(l_loaded.LoadFromGFF(l_pRead, l_file.ReadRoot()), 1);
        EXPECT_TRUE(l_loaded == l_saved);
    }
    GffRoundTrip l_empty;
    CResGFF* l_pRead = l_empty.Read();
    CQDSTalent l_loaded;
    EXPECT_EQ(l_loaded.LoadFromGFF(l_pRead, l_empty.ReadRoot()), 1);
    EXPECT_EQ(l_loaded.m_nType, 0);
    EXPECT_EQ(l_loaded.m_nId, 0);
    EXPECT_EQ(l_loaded.m_oidItem, 0u);
    EXPECT_EQ(l_loaded.m_nItemPropertyIndex, 0);
    // A new talent has caster level 255 here; loading from an empty structure overwrites it with
    // 0.
    EXPECT_EQ(l_loaded.m_nCasterLevel, 0);
    EXPECT_EQ(l_loaded.m_nMetaType, 0);
}

}  // namespace qdslocation_test
