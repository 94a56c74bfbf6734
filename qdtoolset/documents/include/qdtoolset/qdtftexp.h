// Whether a row of a rule table may be offered while some expansion's data is not in use. The
// tables carry the rows of both expansions beside the base game's; each test knows the row ranges
// of its table:
//   group A, rows that need any expansion: hidden while no expansion flag is set;
//   group B, rows that need the first expansion: hidden while bit 0 is clear;
//   group C, rows that need the second expansion: hidden while bit 1 is clear.
// The flags are CTavBase::m_nContentFlags, read anew on every call.
#pragma once

#include <cstdint>

bool IsAppearanceAvailable(int32_t a_nRow);
bool IsClassAvailable(int32_t a_nRow);
bool IsFeatAvailable(int32_t a_nRow);
bool IsPackageAvailable(int32_t a_nRow);
bool IsPlaceableAppearanceAvailable(int32_t a_nRow);
bool IsSkillAvailable(int32_t a_nRow);
bool IsSoundSetAvailable(int32_t a_nRow);
bool IsSpellAvailable(int32_t a_nRow);
bool IsItemProperty15SubtypeAvailable(int32_t a_nRow);
bool IsItemProperty82SubtypeAvailable(int32_t a_nRow);
// Robes are always offered.
bool IsRobeAvailable();
