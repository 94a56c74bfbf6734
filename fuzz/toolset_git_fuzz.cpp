// Feeds arbitrary bytes to the module editor's area instance file: an instance file and its
// comment file loaded by TGITFile::Load (no scene: no models), saved beside an area, loaded from
// there and saved again.
//
// Input: a little-endian 32-bit length n, then n bytes of the ".git", then the ".gic" (at most
// 256 KiB in all; n past the end takes what there is).
//
// Checks: the first save and the second save are the same to the byte, for both files (what the
// editor writes it reads back unchanged), save for the last bits of FLOAT fields of the instance
// file: a facing goes through the kinds' direction-to-angle conversion each time; no crash, no
// read outside the documents, no leak.
//
// Seeds: fuzz/corpus/toolset_git (an instance file with one element of every kind, with comments):
//   build-fuzz/fuzz/toolset_git_fuzz -max_total_time=180 /tmp/toolset_git fuzz/corpus/toolset_git
// remade with QDV_FUZZ_SEEDS=<folder> build-fuzz/fuzz/toolset_git_fuzz
#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "fuzzsupport.h"
#include "platform/prompter.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtencounter.h"
#include "qdtoolset/qdtiteminstance.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdtsound.h"
#include "qdtoolset/qdtstores.h"
#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/qdtwaypoint.h"
#include "tavbase/tavresman.h"

namespace {

using qdv::fuzz::Check;

class SilentPrompter : public qdv::forms::CPrompter {
public:
    qdv::forms::Answer Show(QWidget*, const QString&, const QString&, qdv::forms::Icon, qdv::forms::Buttons,
                            qdv::forms::Answer a_default) override
    {
        return a_default;
    }
};

struct Installation : qdv::fuzz::ScratchInstall {
    SilentPrompter prompter;
    Installation()
    {
        Check(install.MakeDir("override"));
        qdv::forms::CPrompter::Install(&prompter);
    }
};

std::string FileBytes(const std::string& a_sPath)
{
    std::ifstream l_in(a_sPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(l_in), std::istreambuf_iterator<char>());
}

// The two saves are the same file: the same bytes, save that a FLOAT field may differ in its last
// bits (a facing goes through the kinds' direction-to-angle conversion on every load and save).
bool SameSave(const std::string& a_sFirst, const std::string& a_sSecond)
{
    if (a_sFirst.size() != a_sSecond.size() || a_sFirst.size() < CResGFF::kHeaderSize) {
        return a_sFirst == a_sSecond;
    }
    const auto* l_pFirst = reinterpret_cast<const uint8_t*>(a_sFirst.data());
    const auto* l_pSecond = reinterpret_cast<const uint8_t*>(a_sSecond.data());
    const uint64_t l_nFields = qdv::fuzz::Le32(l_pFirst + 16);
    const uint64_t l_nFieldCount = qdv::fuzz::Le32(l_pFirst + 20);
    for (size_t i = 0; i < a_sFirst.size(); ++i) {
        if (l_pFirst[i] == l_pSecond[i]) {
            continue;
        }
        // Only the data word of a FLOAT record may differ.
        if (i < l_nFields || i >= l_nFields + 12 * l_nFieldCount || (i - l_nFields) % 12 < 8) {
            return false;
        }
        const size_t l_nRecord = l_nFields + 12 * ((i - l_nFields) / 12);
        if (qdv::fuzz::Le32(l_pFirst + l_nRecord) != CResGFF::FIELD_FLOAT) {
            return false;
        }
        float l_fFirst = 0.0f;
        float l_fSecond = 0.0f;
        const uint32_t l_nFirst = qdv::fuzz::Le32(l_pFirst + l_nRecord + 8);
        const uint32_t l_nSecond = qdv::fuzz::Le32(l_pSecond + l_nRecord + 8);
        std::memcpy(&l_fFirst, &l_nFirst, 4);
        std::memcpy(&l_fSecond, &l_nSecond, 4);
        if (!(std::fabs(l_fFirst - l_fSecond) <= 1e-5f)) {
            return false;
        }
        i = l_nRecord + 11;
    }
    return true;
}

template <class Instance>
void AddOne(std::vector<std::unique_ptr<Instance>>& r_list, float a_fX)
{
    r_list.push_back(std::make_unique<Instance>(nullptr, nullptr));
    r_list.back()->SetPosition(a_fX, 1.0f, 0.0f);
    r_list.back()->Comment = CTavString("seed");
}

void WriteSeeds(const char* a_pFolder)
{
    Installation& r_installation = qdv::fuzz::Kept<Installation>();
    TGITFile l_file;
    AddOne(l_file.Creatures, 1.0f);
    AddOne(l_file.Doors, 2.0f);
    AddOne(l_file.Encounters, 3.0f);
    AddOne(l_file.Items, 4.0f);
    AddOne(l_file.Placeables, 5.0f);
    AddOne(l_file.Sounds, 6.0f);
    AddOne(l_file.Stores, 7.0f);
    AddOne(l_file.Triggers, 8.0f);
    AddOne(l_file.Waypoints, 9.0f);
    Check(l_file.Save(CTavString(r_installation.install.Path("override/seed.are").c_str())));
    const std::string l_sGit = FileBytes(r_installation.install.Path("override/seed.git"));
    const std::string l_sGic = FileBytes(r_installation.install.Path("override/seed.gic"));
    std::string l_sSeed(4, '\0');
    for (int i = 0; i < 4; ++i) {
        l_sSeed[i] = static_cast<char>((l_sGit.size() >> (8 * i)) & 0xFF);
    }
    l_sSeed += l_sGit + l_sGic;
    std::ofstream(std::string(a_pFolder) + "/every_kind", std::ios::binary) << l_sSeed;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*a_pArgc*/, char*** /*a_pArgv*/)
{
    qdv::fuzz::Kept<Installation>();
    qdv::fuzz::WriteSeedsIfAsked("QDV_FUZZ_SEEDS", WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    if (a_nSize < 4 || a_nSize > (1u << 18)) {
        return 0;
    }
    const size_t l_nGit = std::min<size_t>(qdv::fuzz::Le32(a_pData), a_nSize - 4);
    const char* l_pBytes = reinterpret_cast<const char*>(a_pData) + 4;
    Installation& r_installation = qdv::fuzz::Kept<Installation>();
    Check(r_installation.install.WriteFile("override/fz.git", std::string(l_pBytes, l_nGit)));
    Check(r_installation.install.WriteFile("override/fz.gic", std::string(l_pBytes + l_nGit, a_nSize - 4 - l_nGit)));
    auto l_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 30);
    g_pTavResMan = l_pResMan.get();
    Check(l_pResMan->AddResourceDirectory("OVERRIDE:") == 1);
    {
        TGITFile l_file;
        l_file.Load(CResRef("fz"));
        Check(l_file.GITDocument == nullptr && l_file.GICDocument == nullptr);
        Check(l_file.Save(CTavString(r_installation.install.Path("override/first.are").c_str())));
        l_pResMan->UpdateResourceDirectory("OVERRIDE:");
        TGITFile l_again;
        l_again.Load(CResRef("first"));
        Check(l_again.Save(CTavString(r_installation.install.Path("override/second.are").c_str())));
        Check(SameSave(FileBytes(r_installation.install.Path("override/first.git")),
                       FileBytes(r_installation.install.Path("override/second.git"))));
        Check(FileBytes(r_installation.install.Path("override/first.gic")) ==
              FileBytes(r_installation.install.Path("override/second.gic")));
    }
    l_pResMan.reset();
    g_pTavResMan = nullptr;
    return 0;
}
