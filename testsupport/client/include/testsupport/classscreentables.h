// Rules tables for the class screens of character generation (domains, school, spells, familiar
// and companion), small enough to reason about in a test, written into an installation's
// "override" folder before the client starts:
//
//   spells.2da     12 spells (names 500-511): wizard cantrips 0, 1; wizard level 1: 2-9 (5 is
//                  illusion, the abjurer's opposition); wizard level 2: 10, 11; bard cantrips 0, 1,
//                  9, 10; bard level 1: 3, 4, 8; bard level 2: 11; then unused rows up to 415, a
//                  wizard and bard level 1 spell of the first expansion (not installed in tests)
//   domains.2da    0 (feat 0), 1 unused, 2 (feat 5), 3 (feat 5 too), 4 (no feat), 5 (feat 9999,
//                  beyond the feat table)
//   packages.2da   0 fighter, 1 wizard (abjuration, spells "qd_fx_spellpref"), 2 sorcerer,
//                  3 cleric (domains 2 and 4), 4 bard (spells "qd_fx_spellpref")
//   qd_fx_spellpref.2da  spells 6, 2, 3
//   hen_familiar.2da     11 kinds (rows 8, 9 and 10 need an expansion), base "fam<row>_"
//   hen_companion.2da    9 kinds (row 8 needs an expansion), base "com<row>_"
//   familiar.ltr   a letter table whose names are "Anna" or "Anne"
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace qdv::test {

// (file name below "override/", contents) of every table above.
std::vector<std::pair<std::string, std::string>> ClassScreenTables();

// A letter table whose every name is "Anna" or "Anne".
std::string FixedNameLetterTable();

}  // namespace qdv::test
