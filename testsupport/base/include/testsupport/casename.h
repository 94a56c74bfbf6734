// Names of parameterized test cases made from a text of the case (a source line, an input), for
// suites whose cases carry no name of their own. GoogleTest names allow letters, digits and '_'
// only; the case's index keeps two cases with the same opening words apart, so a suite lists the
// same names on every run.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qdv::test {

// The text's first words (letters and digits, each word capitalised, everything else dropped),
// cut to a readable length, then '_' and the index: "void main() { int x;" at 3 gives
// "VoidMainIntX_3".
std::string CaseName(std::string_view a_sText, size_t a_nIndex);

}  // namespace qdv::test
