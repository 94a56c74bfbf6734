// Feeds arbitrary bytes to the module editor's creature readers: the top struct of a GFF read as a
// creature blueprint and as a placed creature's struct of an area instance file, its hit points,
// saves, attack bonus and challenge rating computed, then written into a new file and read again.
// For the blueprint the second reading written once more must give the same bytes; for both the
// second and third readings must be equal (the first may differ: the readers turn old fields
// into new ones).
//
// No rule-table cache and no resource manager are set: every table answers as an empty one and
// every item blueprint the inventory names is missing, which the readers report and skip.
//
// A run is
//   mkdir -p build-fuzz/corpus-toolset-creature
//   build-fuzz/fuzz/toolset_creature_fuzz -max_total_time=300 build-fuzz/corpus-toolset-creature
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzzsupport.h"
#include "platform/prompter.h"
#include "qdtoolset/qdtcreature.h"
#include "tavbase/resgff.h"

namespace {

using qdv::fuzz::Check;

// Every message box answers its default at once.
class SilentPrompter : public qdv::forms::CPrompter {
public:
    qdv::forms::Answer Show(QWidget* /*a_pOwner*/, const QString& /*a_sText*/, const QString& /*a_sCaption*/,
                            qdv::forms::Icon /*a_icon*/, qdv::forms::Buttons /*a_buttons*/,
                            qdv::forms::Answer a_default) override
    {
        return a_default;
    }
};

struct Setup {
    Setup() { qdv::forms::CPrompter::Install(&m_prompter); }
    SilentPrompter m_prompter;
};

std::vector<uint8_t> Write(TQDCreatureTemplate& r_creature)
{
    CResGFF l_gff;
    CResGFFStructRef l_top;
    Check(l_gff.CreateGFFFile(&l_top, "UTC ", "V3.2") != 0);
    r_creature.WriteFields(&l_gff, &l_top);
    std::vector<uint8_t> l_bytes;
    Check(l_gff.SaveToBuffer(l_bytes) != 0);
    return l_bytes;
}

void Read(TQDCreatureTemplate& r_creature, const std::vector<uint8_t>& a_bytes)
{
    CResGFF l_gff;
    CResGFFStructRef l_top;
    Check(qdv::fuzz::LoadInputGff(l_gff, l_top, a_bytes.data(), a_bytes.size()));
    r_creature.ReadFields(&l_gff, &l_top);
}

void Rate(TQDCreature& r_creature)
{
    r_creature.MaxHitPoints = r_creature.ComputeHitPoints();
    TQDClassModifiers l_modifiers;
    for (int32_t i = 0; i < MAX_NUMBER_OF_CLASSES; ++i) {
        l_modifiers.m_aClassId[i] = r_creature.GetClass(i).m_nClassId;
        l_modifiers.m_aClassLevel[i] = static_cast<uint8_t>(r_creature.GetClass(i).m_nLevel & 0xFF);
    }
    ComputeBaseSavingThrows(l_modifiers);
    r_creature.GetBaseAttackBonus();
    float l_fRaw = 0.0f;
    r_creature.ComputeChallengeRating(&l_fRaw);
    Check(std::isfinite(r_creature.ChallengeRating));
}

std::vector<uint8_t> WritePlaced(TQDCreatureInstance& r_creature)
{
    CResGFF l_gff;
    CResGFFStructRef l_top;
    Check(l_gff.CreateGFFFile(&l_top, "GIT ", "V3.2") != 0);
    r_creature.WriteGITFields(&l_gff, &l_top, nullptr, nullptr);
    std::vector<uint8_t> l_bytes;
    Check(l_gff.SaveToBuffer(l_bytes) != 0);
    return l_bytes;
}

void ReadPlaced(TQDCreatureInstance& r_creature, const std::vector<uint8_t>& a_bytes)
{
    CResGFF l_gff;
    CResGFFStructRef l_top;
    Check(qdv::fuzz::LoadInputGff(l_gff, l_top, a_bytes.data(), a_bytes.size()));
    r_creature.ReadGITFields(&l_gff, &l_top, nullptr, nullptr);
}

// The same struct as a placed creature: its heading and its inventory of item instances.
void FuzzPlaced(CResGFF& r_input, CResGFFStructRef& r_root)
{
    TQDCreatureInstance l_first(nullptr, nullptr);
    l_first.ReadGITFields(&r_input, &r_root, nullptr, nullptr);
    Rate(l_first);
    TQDCreatureInstance l_second(nullptr, nullptr);
    ReadPlaced(l_second, WritePlaced(l_first));
    Rate(l_second);
    TQDCreatureInstance l_third(nullptr, nullptr);
    ReadPlaced(l_third, WritePlaced(l_second));
    Rate(l_third);
    Check(l_third.IsEqualData(l_second));
    l_third.GetEquippedValue();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    static Setup s_setup;
    CResGFF l_input;
    CResGFFStructRef l_root;
    if (!qdv::fuzz::LoadInputGff(l_input, l_root, a_pData, a_nSize)) {
        return 0;
    }
    TQDCreatureTemplate l_first;
    l_first.ReadFields(&l_input, &l_root);
    Rate(l_first);
    const std::vector<uint8_t> l_bytes = Write(l_first);
    TQDCreatureTemplate l_second;
    Read(l_second, l_bytes);
    Rate(l_second);
    const std::vector<uint8_t> l_again = Write(l_second);
    TQDCreatureTemplate l_third;
    Read(l_third, l_again);
    Rate(l_third);
    Check(l_third.IsEqual(l_second));
    Check(Write(l_third) == l_again);
    FuzzPlaced(l_input, l_root);
    return 0;
}
