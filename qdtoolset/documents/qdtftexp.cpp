/*
 * Decides whether a table row may be offered, given the content flags of the running base. The
 * public checks hand fixed row ranges to IsAvailable in three groups: rows that need some flag,
 * rows that need bit 0 and rows that need bit 1. A row in none of the ranges is available,
 * negative ones included. Flags are read anew at each call.
 */
#include "qdtoolset/qdtftexp.h"

#include <initializer_list>

#include "tavbase/tavbase.h"

namespace qdtftexp_cpp {

struct TRowRange {
    int32_t m_nFirst;
    int32_t m_nLast;
};

using TRanges = std::initializer_list<TRowRange>;

bool InRanges(int32_t a_nRow, TRanges a_ranges)
{
    for (const TRowRange& l_range : a_ranges) {
        // Both ends belong to the range, so {75, 75} covers one row.
        if (a_nRow >= l_range.m_nFirst && a_nRow <= l_range.m_nLast) {
            return true;
        }
    }
    return false;
}

bool IsAvailable(int32_t a_nRow, TRanges a_anyExpansion, TRanges a_firstExpansion, TRanges a_secondExpansion)
{
    // Without a base, no content counts as installed.
    const int32_t l_nFlags = g_pTavBase != nullptr ? g_pTavBase->m_nContentFlags : 0;
    // One flag of either kind is enough here. For classes, flags of 1 allow row 27 but not 32,
    // flags of 2 allow both, and 0 neither.
    if (l_nFlags == 0 && InRanges(a_nRow, a_anyExpansion)) {
        return false;
    }
    if ((l_nFlags & 1) == 0 && InRanges(a_nRow, a_firstExpansion)) {
        return false;
    }
    if ((l_nFlags & 2) == 0 && InRanges(a_nRow, a_secondExpansion)) {
        return false;
    }
    return true;
}

}  // namespace qdtftexp_cpp

using qdtftexp_cpp::IsAvailable;

bool IsAppearanceAvailable(int32_t a_nRow)
{
    return IsAvailable(a_nRow, {{350, 370}, {374, 385}}, {}, {{401, 446}, {469, 480}});
}

bool IsClassAvailable(int32_t a_nRow)
{
    return IsAvailable(a_nRow, {{27, 31}}, {}, {{32, 38}});
}

bool IsFeatAvailable(int32_t a_nRow)
{
    return IsAvailable(a_nRow, {{377, 479}}, {}, {{490, 1071}});
}

bool IsPackageAvailable(int32_t a_nRow)
{
    return IsAvailable(a_nRow, {{63, 67}}, {}, {{89, 130}});
}

bool IsPlaceableAppearanceAvailable(int32_t a_nRow)
{
    return IsAvailable(a_nRow, {{230, 274}, {279, 352}}, {}, {{418, 479}});
}

bool IsSkillAvailable(int32_t a_nRow)
{
    return IsAvailable(a_nRow, {{20, 22}}, {}, {{23, 26}});
}

bool IsSoundSetAvailable(int32_t a_nRow)
{
    // The one check that uses the middle group: with flags of 2, row 342 is refused while 306 and
    // 372 pass.
    return IsAvailable(a_nRow, {{306, 307}, {309, 325}, {330, 332}, {357, 368}}, {{342, 356}, {369, 371}},
                       {{372, 444}});
}

bool IsSpellAvailable(int32_t a_nRow)
{
    return IsAvailable(a_nRow, {{75, 75}, {414, 511}, {600, 621}}, {}, {{512, 569}, {622, 628}, {636, 802}});
}

bool IsItemProperty15SubtypeAvailable(int32_t a_nRow)
{
    return IsAvailable(a_nRow, {{336, 424}, {439, 446}}, {}, {{425, 438}, {450, 539}});
}

bool IsItemProperty82SubtypeAvailable(int32_t a_nRow)
{
    return IsAvailable(a_nRow, {{28, 28}, {79, 109}}, {}, {{110, 140}});
}

bool IsRobeAvailable()
{
    return true;
}
