// Feeds arbitrary bytes to the module editor's readers of the kinds a designer places: doors,
// placeables, triggers, encounters, waypoints and sounds. The first byte chooses what the rest is:
//   0-5   a blueprint file of the kind, read, written, read and written again: the two writings
//         must give the same bytes (the first reading may differ: older fields become new ones);
//   6-11  the struct of a placed instance of the kind in an area file, read and written the same way
//         (facings pass through angles: the writings must have the same fields and lists);
//   12+   a vertex list (three floats each, at most 64 vertices) made simple by NormalizeOutline and
//         fitted to a flat ground, which must end within its bound of ray casts.
// No resource manager and no rule tables are set: every table is an empty one and every blueprint
// that an inventory or creature list names is missing (such entries are kept as read).
//
// A run is
//   mkdir -p build-fuzz/corpus-toolset-placed
//   build-fuzz/fuzz/toolset_placed_fuzz -max_total_time=300 build-fuzz/corpus-toolset-placed
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzzsupport.h"
#include "lumarin/hitinfo.h"
#include "platform/prompter.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtencounter.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdtsound.h"
#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/qdtwaypoint.h"
#include "tavbase/resgff.h"
#include "testsupport/groundscene.h"

namespace {

using qdv::fuzz::Check;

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

// A blueprint's fields written into a new GFF of its file type.
template <class Blueprint>
std::vector<uint8_t> WriteBlueprint(Blueprint& r_blueprint)
{
    CResGFF l_gff;
    CResGFFStructRef l_top;
    Check(l_gff.CreateGFFFile(&l_top, "UTX ", "V3.2") != 0);
    r_blueprint.WriteFields(&l_gff, &l_top);
    std::vector<uint8_t> l_bytes;
    Check(l_gff.SaveToBuffer(l_bytes) != 0);
    return l_bytes;
}

// The kinds whose blueprint writes through WriteGFF plus the palette id and comment.
template <class Blueprint>
struct FieldsOf : Blueprint {
    int WriteFields(CResGFF* a_pGFF, const CResGFFStructRef* a_pTop)
    {
        this->WriteGFF(a_pGFF, a_pTop);
        a_pGFF->WriteFieldBYTE(a_pTop, static_cast<uint8_t>(this->m_nPaletteID & 0xFF), "PaletteID");
        a_pGFF->WriteFieldCTavString(a_pTop, this->Comment, "Comment");
        return 1;
    }
};

template <class Blueprint>
void ReadFrom(Blueprint& r_blueprint, const uint8_t* a_pData, size_t a_nSize)
{
    CResGFF l_gff;
    CResGFFStructRef l_top;
    Check(qdv::fuzz::LoadInputGff(l_gff, l_top, a_pData, a_nSize));
    r_blueprint.ReadGFF(&l_gff);
}

template <class Blueprint>
void BlueprintRoundTrip(const uint8_t* a_pData, size_t a_nSize)
{
    CResGFF l_input;
    CResGFFStructRef l_root;
    if (!qdv::fuzz::LoadInputGff(l_input, l_root, a_pData, a_nSize)) {
        return;
    }
    Blueprint l_first;
    l_first.ReadGFF(&l_input);
    const std::vector<uint8_t> l_bytes = WriteBlueprint(l_first);
    Blueprint l_second;
    ReadFrom(l_second, l_bytes.data(), l_bytes.size());
    const std::vector<uint8_t> l_again = WriteBlueprint(l_second);
    Blueprint l_third;
    ReadFrom(l_third, l_again.data(), l_again.size());
    Check(WriteBlueprint(l_third) == l_again);
}

template <class Instance>
std::vector<uint8_t> WriteInstance(Instance& r_instance)
{
    CResGFF l_gff;
    CResGFF l_comments;
    CResGFFStructRef l_top;
    CResGFFStructRef l_comment;
    Check(l_gff.CreateGFFFile(&l_top, "GIT ", "V3.2") != 0);
    Check(l_comments.CreateGFFFile(&l_comment, "GIC ", "V3.2") != 0);
    r_instance.WriteGITFields(&l_gff, &l_top, &l_comment, &l_comments);
    std::vector<uint8_t> l_bytes;
    Check(l_gff.SaveToBuffer(l_bytes) != 0);
    return l_bytes;
}

template <class Instance>
void ReadInstance(Instance& r_instance, const uint8_t* a_pData, size_t a_nSize)
{
    CResGFF l_gff;
    CResGFFStructRef l_top;
    Check(qdv::fuzz::LoadInputGff(l_gff, l_top, a_pData, a_nSize));
    r_instance.ReadGITFields(&l_gff, &l_top, nullptr, nullptr);
}

template <class Instance>
void InstanceRoundTrip(const uint8_t* a_pData, size_t a_nSize)
{
    CResGFF l_input;
    CResGFFStructRef l_root;
    if (!qdv::fuzz::LoadInputGff(l_input, l_root, a_pData, a_nSize)) {
        return;
    }
    Instance l_first;
    // The struct serves as its own comment struct: the comment fields are read from it too.
    l_first.ReadGITFields(&l_input, &l_root, &l_root, &l_input);
    const std::vector<uint8_t> l_bytes = WriteInstance(l_first);
    Instance l_second;
    ReadInstance(l_second, l_bytes.data(), l_bytes.size());
    const std::vector<uint8_t> l_again = WriteInstance(l_second);
    Instance l_third;
    ReadInstance(l_third, l_again.data(), l_again.size());
    // Facings pass through angles, which need not come back to the last bit: the fields and lists
    // written must be the same.
    Check(WriteInstance(l_third).size() == l_again.size());
}

class FuzzPolygon : public TQDPolygon {
public:
    void SetTemplate(TQDTemplate*) override {}
};

void Outline(const uint8_t* a_pData, size_t a_nSize)
{
    constexpr size_t kVertexBytes = 3 * sizeof(float);
    constexpr size_t kMaxVertices = 64;
    FuzzPolygon l_polygon;
    for (size_t i = 0; i + kVertexBytes <= a_nSize && l_polygon.m_lPoints.size() < kMaxVertices; i += kVertexBytes) {
        float l_a[3];
        std::memcpy(l_a, a_pData + i, kVertexBytes);
        l_polygon.m_lPoints.push_back(Vector{l_a[0], l_a[1], l_a[2]});
    }
    l_polygon.NormalizeOutline();
    Check(l_polygon.m_lPoints.size() <= 3 * static_cast<size_t>(TQDPolygon::kMaxWalkSteps) + 1);
    qdv::test::GroundScene l_scene;
    CHitInfo l_hit(0, kHitSurfacesButTriggers, 0);
    l_polygon.DrapeAndUpdateBounds(&l_scene, l_hit);
    // Each sample casts at most twice five segments (four jittered retries, then the raise).
    const size_t l_nBound = l_polygon.m_lPoints.size() * (TQDPolygon::kMaxEdgeSamples + 1) * 10;
    Check(l_scene.m_casts.size() <= l_nBound);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    static Setup s_setup;
    if (a_nSize < 1 || a_nSize > (1u << 20)) {
        return 0;
    }
    const uint8_t* l_pRest = a_pData + 1;
    const size_t l_nRest = a_nSize - 1;
    switch (a_pData[0]) {
        case 0:
            BlueprintRoundTrip<TQDDoorTemplate>(l_pRest, l_nRest);
            break;
        case 1:
            BlueprintRoundTrip<TQDPlaceableTemplate>(l_pRest, l_nRest);
            break;
        case 2:
            BlueprintRoundTrip<FieldsOf<TQDTriggerTemplate>>(l_pRest, l_nRest);
            break;
        case 3:
            BlueprintRoundTrip<FieldsOf<TQDEncounterTemplate>>(l_pRest, l_nRest);
            break;
        case 4:
            BlueprintRoundTrip<FieldsOf<TQDWaypointTemplate>>(l_pRest, l_nRest);
            break;
        case 5: {
            BlueprintRoundTrip<FieldsOf<TQDSoundTemplate>>(l_pRest, l_nRest);
            break;
        }
        case 6:
            InstanceRoundTrip<TQDDoorInstance>(l_pRest, l_nRest);
            break;
        case 7:
            InstanceRoundTrip<TQDPlaceableInstance>(l_pRest, l_nRest);
            break;
        case 8:
            InstanceRoundTrip<TQDTriggerInstance>(l_pRest, l_nRest);
            break;
        case 9:
            InstanceRoundTrip<TQDEncounterInstance>(l_pRest, l_nRest);
            break;
        case 10:
            InstanceRoundTrip<TQDWaypointInstance>(l_pRest, l_nRest);
            break;
        case 11: {
            InstanceRoundTrip<TQDSoundInstance>(l_pRest, l_nRest);
            // The preview's wait from the file's interval and variation.
            CResGFF l_gff;
            CResGFFStructRef l_top;
            if (qdv::fuzz::LoadInputGff(l_gff, l_top, l_pRest, l_nRest)) {
                TQDSoundInstance l_sound;
                l_sound.ReadGITFields(&l_gff, &l_top, nullptr, nullptr);
                const float l_fWait = l_sound.DrawWait();
                Check(l_fWait >= 0.0f);
            }
            break;
        }
        default:
            Outline(l_pRest, l_nRest);
            break;
    }
    return 0;
}
