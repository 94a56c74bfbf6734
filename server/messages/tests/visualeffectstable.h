// The visual-effect table of the message tests, written over the rules data set's: row 50 is a
// beam ('B'), 51 a projectile ('P'), every other row of 0 to 59 plays on its object ('F').
#pragma once

#include <string>

#include "testsupport/tempinstall.h"

namespace qdv::test {

constexpr int kBeamVisual = 50;
constexpr int kProjectileVisual = 51;

inline bool WriteVisualEffectsTable(const TempInstall& a_install)
{
    std::string l_sTable = "2DA V2.0\n\n   Label  Type_FD\n";
    for (int i = 0; i < 60; ++i) {
        const char* l_pType = i == kBeamVisual ? "B" : i == kProjectileVisual ? "P" : "F";
        l_sTable += std::to_string(i) + "  Visual" + std::to_string(i) + "  " + l_pType + "\n";
    }
    return a_install.WriteFile("override/visualeffects.2da", l_sTable);
}

}  // namespace qdv::test
