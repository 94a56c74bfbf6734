// The demo module's own files (data/demo/module, GFF text) as the binary resources the demo
// installation holds, through the demo builder's reader, for tests that work on a copy of them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "qddemobuild/gfftext.h"
#include "tavbase/resgff.h"

namespace qdv::test {

inline std::string DemoModuleText(const std::string& a_sName)
{
    std::ifstream l_file(std::string(QDV_SOURCE_DIR) + "/data/demo/module/" + a_sName, std::ios::binary);
    std::stringstream l_text;
    l_text << l_file.rdbuf();
    return l_text.str();
}

inline std::string DemoModuleGff(const std::string& a_sName, const char* a_pFileType)
{
    qdv::demobuild::GffTextNode l_root;
    std::string l_sError;
    const qdv::demobuild::GffIncludeReader l_include = [](const std::string& a_sPart, std::string& r_sText,
                                                          std::string& r_sShownName) {
        r_sText = DemoModuleText(a_sPart);
        r_sShownName = a_sPart;
        return !r_sText.empty();
    };
    EXPECT_TRUE(qdv::demobuild::ParseGffText(DemoModuleText(a_sName), a_sName, l_include, l_root, l_sError))
        << l_sError;
    CResGFF l_gff;
    EXPECT_TRUE(qdv::demobuild::WriteGffTree(l_root, a_pFileType, l_gff, l_sError)) << l_sError;
    std::vector<uint8_t> l_bytes;
    EXPECT_TRUE(l_gff.SaveToBuffer(l_bytes));
    return std::string(l_bytes.begin(), l_bytes.end());
}

}  // namespace qdv::test
