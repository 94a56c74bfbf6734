// Feeds arbitrary bytes to the console command that turns a player's photograph into portraits:
// the command's argument (the name the player typed) and the JPEG file the player put into the
// portraits folder. The command checks the name, reads the photograph once for every portrait
// size, cuts, scales and writes the five targa files.
//
// Input layout: the first line (up to the first '\n', at most 40 bytes) is the argument; the rest
// is the file "portraits/fuzz.jpg". Without a '\n' all of the input is the file and the argument
// is "fuzz".
//
// Checks: the answer is one of the command's three texts; a name the command cannot use (empty
// or with a character other than letters, digits, '_' and '-' in its first 15) is refused with
// the read error; a conversion that reports success has written all five portraits, each a
// targa of its size; nothing is ever written outside the portraits folder. No crash, no read
// outside the decoded picture, no leak.
//
// Files live in a temporary installation folder, removed at exit. Seeds (pictures of several
// shapes, grey and colour, made with the test's JPEG writer) are in fuzz/corpus/portrait; they
// are remade with
//   PORTRAIT_WRITE_SEEDS=fuzz/corpus/portrait build-fuzz/fuzz/portrait_fuzz -runs=0
// Run it with a fresh folder first:
//   mkdir -p build-fuzz/corpus-portrait
//   build-fuzz/fuzz/portrait_fuzz -max_total_time=180 build-fuzz/corpus-portrait fuzz/corpus/portrait
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "clientapp/clientconvertportrait.h"
#include "tavbase/tavbase.h"
#include "testsupport/imagewriters.h"
#include "testsupport/tempinstall.h"
#include "fuzzsupport.h"

namespace {

using qdv::fuzz::Check;

struct Installation : qdv::fuzz::ScratchInstall {
    Installation() { Check(install.MakeDir("portraits")); }
};

bool UsableName(const std::string& a_sName)
{
    const std::string l_sName = a_sName.substr(0, kPortraitNameLength);
    if (l_sName.empty()) {
        return false;
    }
    for (const char c : l_sName) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) {
            return false;
        }
    }
    return true;
}

// The files of the installation outside the portraits folder, which nothing may add to.
size_t CountOutside(const Installation& a_installation)
{
    size_t l_nCount = 0;
    const std::filesystem::path l_portraits = a_installation.install.Path("portraits");
    for (const auto& l_entry : std::filesystem::recursive_directory_iterator(a_installation.install.Root())) {
        if (l_entry.path().parent_path() != l_portraits && l_entry.path() != l_portraits) {
            ++l_nCount;
        }
    }
    return l_nCount;
}

void WriteSeeds(const std::string& a_sFolder)
{
    const auto l_write = [&](const char* a_pName, const std::string& a_sArgument, int a_nWidth, int a_nHeight,
                             int a_nComponents) {
        std::vector<uint8_t> l_pixels(static_cast<size_t>(a_nWidth) * a_nHeight * a_nComponents);
        for (size_t i = 0; i < l_pixels.size(); ++i) {
            l_pixels[i] = static_cast<uint8_t>(i * 7 + i / 13);
        }
        std::ofstream l_out(a_sFolder + "/" + a_pName, std::ios::binary);
        l_out << a_sArgument << '\n' << qdv::test::JpegImage(a_nWidth, a_nHeight, a_nComponents, l_pixels);
    };
    l_write("wide.jpg", "fuzz", 40, 20, 3);
    l_write("tall.jpg", "fuzz", 16, 50, 3);
    l_write("grey.jpg", "fuzz", 32, 50, 1);
    l_write("tiny.jpg", "fuzz", 1, 1, 3);
    l_write("badname.jpg", "../fuzz", 8, 8, 3);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*a_pArgc*/, char*** /*a_pArgv*/)
{
    qdv::fuzz::WriteSeedsIfAsked("PORTRAIT_WRITE_SEEDS", WriteSeeds);
    qdv::fuzz::Kept<Installation>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    if (a_nSize > (1u << 15)) {
        return 0;
    }
    Installation& r_installation = qdv::fuzz::Kept<Installation>();
    const std::string l_sInput(reinterpret_cast<const char*>(a_pData), a_nSize);
    std::string l_sArgument = "fuzz";
    std::string l_sFile = l_sInput;
    const size_t l_nBreak = l_sInput.find('\n');
    if (l_nBreak != std::string::npos && l_nBreak <= 40) {
        l_sArgument = l_sInput.substr(0, l_nBreak);
        l_sFile = l_sInput.substr(l_nBreak + 1);
    }
    l_sArgument = l_sArgument.c_str();
    std::filesystem::remove_all(r_installation.install.Path("portraits"));
    Check(r_installation.install.MakeDir("portraits"));
    Check(r_installation.install.WriteFile("portraits/fuzz.jpg", l_sFile));
    const size_t l_nOutsideBefore = CountOutside(r_installation);

    const std::string l_sAnswer = ConvertPortrait(l_sArgument.c_str());
    Check(l_sAnswer == kConvertPortraitReadError || l_sAnswer == kConvertPortraitDone ||
          l_sAnswer == kConvertPortraitWriteError);
    if (!UsableName(l_sArgument)) {
        Check(l_sAnswer == kConvertPortraitReadError);
    }
    if (l_sAnswer == kConvertPortraitDone) {
        const std::string l_sName = l_sArgument.substr(0, kPortraitNameLength);
        for (const CPortraitSize& r_size : kPortraitSizes) {
            const std::string l_sTga =
                r_installation.install.ReadFile("portraits/" + l_sName + r_size.m_pSuffix + ".tga");
            Check(l_sTga.size() >= 18 + static_cast<size_t>(r_size.m_nWidth) * r_size.m_nFileHeight * 3);
            const uint8_t* l_pHeader = reinterpret_cast<const uint8_t*>(l_sTga.data());
            Check(qdv::fuzz::Le16(l_pHeader + 12) == r_size.m_nWidth &&
                  qdv::fuzz::Le16(l_pHeader + 14) == r_size.m_nFileHeight);
        }
    }
    Check(CountOutside(r_installation) == l_nOutsideBefore);
    return 0;
}
