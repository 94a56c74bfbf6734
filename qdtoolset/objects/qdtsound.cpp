/*
 * Keeps the data of a sound object, stores it as GFF, and lets a placed sound be heard in the
 * editor. The blueprint and the instance share the data class and the choice of marker model; the
 * instance adds a position and a preview source. RecreateModel creates and configures that source,
 * but playback starts in UpdatePreview, which is meant to run once per frame. There the code
 * waits, asks NextName for an entry, chooses a place if needed and plays it. The elapsed time, the
 * wait and the next index carry the state between frames, and StartPreview resets them. Without
 * the sound system there is no source, and the preview calls then do little or nothing.
 */
#include "qdtoolset/qdtsound.h"

#include <algorithm>
#include <cassert>
#include <memory>

#include "lumarin/engineclock.h"
#include "lumarin/gob.h"
#include "platform/crtrand.h"
#include "sound/tavsound.h"
#include "sound/tavsoundsource.h"
#include "tavbase/resgff.h"

namespace qdtsound_cpp {

// Stored as a number in the second user data of a placed sound's marker, not as a pointer to
// anything.
constexpr uintptr_t kSoundPickGroup = 15;

// A random fraction 0..1 of the project's generator.
float RandomFraction() { return static_cast<float>(qdv::CrtRand()) / static_cast<float>(qdv::kCrtRandMax); }

}  // namespace qdtsound_cpp

// ---- sound data ----

TQDSound::TQDSound() { SetDefaults(); }

TQDSound::~TQDSound() = default;

// Describes a new sound, not a missing file field: ReadGFF falls back to 0 for absent values
// instead of these. Interval and IntervalVrtn are milliseconds, so 5000 and 2000 mean a pause
// between 3 and 7 seconds.
void TQDSound::SetDefaults()
{
    Active = 1;
    Continuous = 1;
    Elevation = 3.0f;
    GeneratedType = 0;
    Interval = 5000;
    IntervalVrtn = 2000;
    Looping = 0;
    MaxDistance = 8.0f;
    MinDistance = 2.0f;
    PitchVariation = 0.0f;
    Positional = 1;
    RandomPosition = 0;
    Priority = 0;
    Random = 1;
    RandomRangeX = 0.0f;
    RandomRangeY = 0.0f;
    Sounds.clear();
    Hours = 0;
    Times = 3;
    Volume = 127;
    VolumeVrtn = 0;
}

// Copies the sound data and none of the placement or preview state of an instance. The variable
// table is copied by content into the table this object already has, so the two objects do not
// share one.
void TQDSound::CopyFrom(const TQDSound& a_other)
{
    TQDObject::CopyFrom(a_other);
    Active = a_other.Active;
    Continuous = a_other.Continuous;
    Elevation = a_other.Elevation;
    GeneratedType = a_other.GeneratedType;
    Interval = a_other.Interval;
    IntervalVrtn = a_other.IntervalVrtn;
    Looping = a_other.Looping;
    MaxDistance = a_other.MaxDistance;
    MinDistance = a_other.MinDistance;
    PitchVariation = a_other.PitchVariation;
    Positional = a_other.Positional;
    RandomPosition = a_other.RandomPosition;
    Priority = a_other.Priority;
    Random = a_other.Random;
    RandomRangeX = a_other.RandomRangeX;
    RandomRangeY = a_other.RandomRangeY;
    Sounds = a_other.Sounds;
    Hours = a_other.Hours;
    Times = a_other.Times;
    Volume = a_other.Volume;
    VolumeVrtn = a_other.VolumeVrtn;
    m_pVarTable->CopyFrom(*a_other.m_pVarTable);
}

// Floats are compared exactly and the sound list by order as well as content, so the same names in
// another order count as a change.
bool TQDSound::IsEqual(const TQDSound& a_other) const
{
    return Sounds == a_other.Sounds && TQDObject::IsEqual(a_other) && Active == a_other.Active &&
           Continuous == a_other.Continuous && Elevation == a_other.Elevation &&
           GeneratedType == a_other.GeneratedType && Interval == a_other.Interval &&
           IntervalVrtn == a_other.IntervalVrtn && Looping == a_other.Looping && MaxDistance == a_other.MaxDistance &&
           MinDistance == a_other.MinDistance && PitchVariation == a_other.PitchVariation &&
           Positional == a_other.Positional && RandomPosition == a_other.RandomPosition &&
           Priority == a_other.Priority && Random == a_other.Random && RandomRangeX == a_other.RandomRangeX &&
           RandomRangeY == a_other.RandomRangeY && Hours == a_other.Hours && Times == a_other.Times &&
           Volume == a_other.Volume && VolumeVrtn == a_other.VolumeVrtn && m_pVarTable->IsEqual(*a_other.m_pVarTable);
}

// Absent fields become 0 or empty, so nothing from an earlier state survives for them.
// GeneratedType is not read here, since it belongs to the placed sound and is handled by
// ReadGITFields.
void TQDSound::ReadGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct)
{
    int32_t l_bFound = 0;
    Tag = a_pGFF->ReadFieldCTavString(a_pStruct, "Tag", &l_bFound);
    LocalizedName = a_pGFF->ReadFieldCTavLocString(a_pStruct, "LocName", &l_bFound);
    TemplateResRef = a_pGFF->ReadFieldCResRef(a_pStruct, "TemplateResRef", &l_bFound);
    Active = a_pGFF->ReadFieldBYTE(a_pStruct, "Active", &l_bFound, 0);
    Continuous = a_pGFF->ReadFieldBYTE(a_pStruct, "Continuous", &l_bFound, 0);
    Looping = a_pGFF->ReadFieldBYTE(a_pStruct, "Looping", &l_bFound, 0);
    Positional = a_pGFF->ReadFieldBYTE(a_pStruct, "Positional", &l_bFound, 0);
    RandomPosition = a_pGFF->ReadFieldBYTE(a_pStruct, "RandomPosition", &l_bFound, 0);
    Random = a_pGFF->ReadFieldBYTE(a_pStruct, "Random", &l_bFound, 0);
    Elevation = a_pGFF->ReadFieldFLOAT(a_pStruct, "Elevation", &l_bFound, 0.0f);
    MaxDistance = a_pGFF->ReadFieldFLOAT(a_pStruct, "MaxDistance", &l_bFound, 0.0f);
    MinDistance = a_pGFF->ReadFieldFLOAT(a_pStruct, "MinDistance", &l_bFound, 0.0f);
    RandomRangeX = a_pGFF->ReadFieldFLOAT(a_pStruct, "RandomRangeX", &l_bFound, 0.0f);
    RandomRangeY = a_pGFF->ReadFieldFLOAT(a_pStruct, "RandomRangeY", &l_bFound, 0.0f);
    Interval = a_pGFF->ReadFieldDWORD(a_pStruct, "Interval", &l_bFound, 0);
    IntervalVrtn = a_pGFF->ReadFieldDWORD(a_pStruct, "IntervalVrtn", &l_bFound, 0);
    PitchVariation = a_pGFF->ReadFieldFLOAT(a_pStruct, "PitchVariation", &l_bFound, 0.0f);
    Priority = a_pGFF->ReadFieldBYTE(a_pStruct, "Priority", &l_bFound, 0);
    Hours = a_pGFF->ReadFieldDWORD(a_pStruct, "Hours", &l_bFound, 0);
    Times = a_pGFF->ReadFieldBYTE(a_pStruct, "Times", &l_bFound, 0);
    Volume = a_pGFF->ReadFieldBYTE(a_pStruct, "Volume", &l_bFound, 0);
    VolumeVrtn = a_pGFF->ReadFieldBYTE(a_pStruct, "VolumeVrtn", &l_bFound, 0);
    // Clearing happens before the list is looked up, so a file without a Sounds list leaves no
    // names behind.
    Sounds.clear();
    CResGFFListRef l_list;
    if (a_pGFF->GetList(&l_list, a_pStruct, "Sounds")) {
        const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
        for (uint32_t i = 0; i < l_nCount; ++i) {
            CResGFFStructRef l_element;
            // A list element that cannot be opened ends the loop; the names read up to then are
            // kept.
            if (!a_pGFF->GetListElement(&l_element, &l_list, i)) {
                break;
            }
            // Names are brought to lower case on reading, so that lists loaded from differently
            // written files compare equal in IsEqual.
            Sounds.push_back(a_pGFF->ReadFieldCResRef(&l_element, "Sound", &l_bFound).GetResRefStr().LowerCase());
        }
    }
    m_pVarTable->ReadGFF(a_pGFF, a_pStruct);
}

// Not const, because the priority is recomputed first. Whatever was read from a file or set by
// hand in Priority is replaced on each write.
void TQDSound::WriteGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct)
{
    UpdatePriority();
    a_pGFF->WriteFieldCTavString(a_pStruct, Tag, "Tag");
    a_pGFF->WriteFieldCTavLocString(a_pStruct, LocalizedName, "LocName");
    a_pGFF->WriteFieldCResRef(a_pStruct, TemplateResRef, "TemplateResRef");
    a_pGFF->WriteFieldBYTE(a_pStruct, Active, "Active");
    a_pGFF->WriteFieldBYTE(a_pStruct, Continuous, "Continuous");
    a_pGFF->WriteFieldBYTE(a_pStruct, Looping, "Looping");
    a_pGFF->WriteFieldBYTE(a_pStruct, Positional, "Positional");
    a_pGFF->WriteFieldBYTE(a_pStruct, RandomPosition, "RandomPosition");
    a_pGFF->WriteFieldBYTE(a_pStruct, Random, "Random");
    a_pGFF->WriteFieldFLOAT(a_pStruct, Elevation, "Elevation");
    a_pGFF->WriteFieldFLOAT(a_pStruct, MaxDistance, "MaxDistance");
    a_pGFF->WriteFieldFLOAT(a_pStruct, MinDistance, "MinDistance");
    a_pGFF->WriteFieldFLOAT(a_pStruct, RandomRangeX, "RandomRangeX");
    a_pGFF->WriteFieldFLOAT(a_pStruct, RandomRangeY, "RandomRangeY");
    a_pGFF->WriteFieldDWORD(a_pStruct, Interval, "Interval");
    a_pGFF->WriteFieldDWORD(a_pStruct, IntervalVrtn, "IntervalVrtn");
    a_pGFF->WriteFieldFLOAT(a_pStruct, PitchVariation, "PitchVariation");
    a_pGFF->WriteFieldBYTE(a_pStruct, Priority, "Priority");
    a_pGFF->WriteFieldDWORD(a_pStruct, Hours, "Hours");
    a_pGFF->WriteFieldBYTE(a_pStruct, Times, "Times");
    a_pGFF->WriteFieldBYTE(a_pStruct, Volume, "Volume");
    a_pGFF->WriteFieldBYTE(a_pStruct, VolumeVrtn, "VolumeVrtn");
    CResGFFListRef l_list;
    // The list is added even when there are no sounds, so the written struct has an empty Sounds
    // list instead of none.
    a_pGFF->AddList(&l_list, a_pStruct, "Sounds");
    for (const CTavString& l_sName : Sounds) {
        CResGFFStructRef l_element;
        a_pGFF->AddListElement(&l_element, &l_list, 0);
        // CResRef keeps the first 16 characters.
        a_pGFF->WriteFieldCResRef(&l_element, CResRef(l_sName), "Sound");
    }
    m_pVarTable->WriteGFF(a_pGFF, a_pStruct);
}

// Derives the priority from two questions: does it loop, and is it positional. Looping gives 3 or
// 2, anything else 20 or 19, with the first number of each pair for positional sounds. The values
// of SetDefaults do not loop and are positional, so they give 20.
uint8_t TQDSound::UpdatePriority()
{
    // One single sound repeated continuously with no pause and no variation is treated as looping,
    // even if the Looping flag is off. With a second sound or an interval of 1 it no longer is.
    const bool l_bLooping =
        Looping != 0 || (Continuous != 0 && Sounds.size() == 1 && Interval == 0 && IntervalVrtn == 0);
    if (l_bLooping) {
        Priority = Positional != 0 ? 3 : 2;
    } else {
        Priority = Positional != 0 ? 20 : 19;
    }
    return Priority;
}

// Positional is tested first, so an area sound gets the area marker even if RandomPosition is set.
// The result is a string literal and must not be freed.
const char* GetSoundMarkerName(const TQDSound& a_sound)
{
    if (a_sound.Positional == 0) {
        return "GI_sound_area";
    }
    return a_sound.RandomPosition != 0 ? "GI_sound_rndm" : "GI_sound_pos";
}

// ---- sound blueprint ----

TQDSoundTemplate::TQDSoundTemplate() { m_nResType = kSoundResType; }

TQDSoundTemplate::~TQDSoundTemplate() = default;

int TQDSoundTemplate::Load(const CTavString& a_sResName, int32_t a_nResType)
{
    return LoadBlueprint(*this, *this, a_sResName, a_nResType, GetBlueprintKind(EQDBlueprintKind::kSound));
}

// The sound fields are read before the blueprint fields, both from the top-level struct.
void TQDSoundTemplate::ReadGFF(CResGFF* a_pGFF)
{
    CResGFFStructRef l_top;
    a_pGFF->GetTopLevelStruct(&l_top);
    TQDSound::ReadGFF(a_pGFF, &l_top);
    ReadBlueprintFields(*this, *this, a_pGFF, &l_top);
}

// Hands the writing of the fields to SaveBlueprint as a callback. Since WriteGFF recomputes the
// priority, saving can change this object.
int TQDSoundTemplate::Save(const CTavString& a_sPath)
{
    return SaveBlueprint(*this, *this, a_sPath, "UTS ",
                         [this](CResGFF* a_pGFF, const CResGFFStructRef* a_pTop) { WriteGFF(a_pGFF, a_pTop); });
}

// The marker shown for a blueprint, with the identity rotation and no position.
CLumObject* TQDSoundTemplate::BuildModel()
{
    Gob* l_pObject = NewGob(GetSoundMarkerName(*this), nullptr, nullptr);
    if (l_pObject == nullptr) {
        return nullptr;
    }
    l_pObject->SetOrientation(Quaternion{1.0f, 0.0f, 0.0f, 0.0f});
    // A blueprint stores itself as a TQDTemplate pointer, a placed sound as a TQDBase pointer.
    // Code that reads the user data must know which of the two it has before casting.
    l_pObject->SetUserData(static_cast<TQDTemplate*>(this));
    l_pObject->SetEnvironmentMap("Chrome1");
    return l_pObject;
}

// Fetches name and palette ID without loading the whole sound. If the file cannot be loaded, both
// outputs stay untouched.
bool ReadSoundPaletteInfo(const CTavString& a_sResRef, uint32_t& r_nPaletteID, CTavLocString& r_lsName)
{
    std::unique_ptr<CResGFF> l_pGFF;
    CResGFFStructRef l_top;
    if (!LoadTemplateGFF(l_pGFF, l_top, CResRef(a_sResRef), "UTS ", kSoundResType)) {
        return false;
    }
    int32_t l_bFound = 0;
    r_lsName = l_pGFF->ReadFieldCTavLocString(&l_top, "LocName", &l_bFound);
    r_nPaletteID = l_pGFF->ReadFieldBYTE(&l_top, "PaletteID", &l_bFound, kNoPaletteID);
    return true;
}

// ---- placed sound ----

TQDSoundInstance::TQDSoundInstance() : TQDBase(nullptr) {}

// Without a template there is neither a marker nor a preview source until RecreateModel is called.
TQDSoundInstance::TQDSoundInstance(Scene* a_pScene, TQDTemplate* a_pTemplate) : TQDBase(a_pScene)
{
    if (a_pTemplate != nullptr) {
        SetTemplate(a_pTemplate);
        RecreateModel();
    }
}

TQDSoundInstance::TQDSoundInstance(Scene* a_pScene, TQDTemplate* a_pTemplate, float /*a_fW*/, float /*a_fX*/,
                                   float /*a_fY*/, float /*a_fZ*/, float a_fPosX, float a_fPosY, float a_fPosZ)
    : TQDBase(a_pScene)
{
    // Has to be set before RecreateModel, which places both the marker and the preview source with
    // it. The four rotation arguments are not used.
    m_vPosition = Vector{a_fPosX, a_fPosY, a_fPosZ};
    if (a_pTemplate != nullptr) {
        SetTemplate(a_pTemplate);
        RecreateModel();
    }
}

TQDSoundInstance::~TQDSoundInstance() = default;

// Call this after changing sound data: it rebuilds the marker, whose model depends on the flags,
// and then sets up the preview source again.
void TQDSoundInstance::RecreateModel()
{
    delete m_pModel;
    m_pModel = nullptr;
    m_pModel = CreateModel(m_slModelNames, m_slOtherNames);
    UpdateBounds();
    // The marker is finished at this point, so a sound can still be shown and edited when no sound
    // system is running.
    if (g_pTavSound == nullptr) {
        return;
    }
    // An existing source is stopped and used again; a new one is made just the first time.
    if (m_pPreviewSource != nullptr) {
        m_pPreviewSource->Stop();
    } else {
        m_pPreviewSource = std::make_unique<CTavSoundSource>();
    }
    m_pPreviewSource->SetPriorityGroup(UpdatePriority());
    // This configures the source and resets the timing but plays nothing yet. An inactive sound is
    // stopped instead.
    StartPreview(Active != 0);
}

CLumObject* TQDSoundInstance::CreateModel(const TQDNameList& /*a_models*/, const TQDNameList& /*a_others*/)
{
    Gob* l_pObject = NewGob(GetSoundMarkerName(*this), nullptr, nullptr);
    if (l_pObject == nullptr) {
        return nullptr;
    }
    l_pObject->SetPosition(m_vPosition.x, m_vPosition.y, m_vPosition.z);
    l_pObject->SetOrientation(m_qOrientation);
    l_pObject->SetScene(m_pScene);
    l_pObject->SetUserData2(reinterpret_cast<void*>(qdtsound_cpp::kSoundPickGroup));
    l_pObject->SetUserData(static_cast<TQDBase*>(this));
    l_pObject->SetEnvironmentMap("Chrome1");
    return l_pObject;
}

// Takes over the template's data and leaves position, marker and preview source alone.
// RecreateModel must follow for the change to be seen and heard.
void TQDSoundInstance::SetTemplate(TQDTemplate* a_pNewTemplate)
{
    assert(a_pNewTemplate != nullptr && "a_pNewTemplate");
    TQDSoundTemplate* l_pTemplate =
        a_pNewTemplate != nullptr ? dynamic_cast<TQDSoundTemplate*>(a_pNewTemplate) : nullptr;
    assert(l_pTemplate != nullptr && "lp_NewTemplate");
    if (l_pTemplate != nullptr) {
        TQDSound::CopyFrom(*l_pTemplate);
    }
}

void TQDSoundInstance::WriteGITFields(CResGFF* a_pGIT, const CResGFFStructRef* a_pStruct,
                                      const CResGFFStructRef* a_pComment, CResGFF* a_pGIC)
{
    TQDSound::WriteGFF(a_pGIT, a_pStruct);
    a_pGIT->WriteFieldDWORD(a_pStruct, GeneratedType, "GeneratedType");
    a_pGIT->WriteFieldFLOAT(a_pStruct, m_vPosition.x, "XPosition");
    a_pGIT->WriteFieldFLOAT(a_pStruct, m_vPosition.y, "YPosition");
    // The file stores the height of the sound itself, the object the height of its base. With a
    // base at 1 and an elevation of 3 the file gets 4, and ReadGITFields computes 4 - 3 = 1 again.
    a_pGIT->WriteFieldFLOAT(a_pStruct, m_vPosition.z + Elevation, "ZPosition");
    if (a_pComment != nullptr && a_pGIC != nullptr) {
        // The preview switch is an editor setting, so it goes to the GIC file beside the comment,
        // not into the sound's own data.
        a_pGIC->WriteFieldBYTE(a_pComment, m_bPreviewOn ? 1 : 0, "PlayInToolset");
        a_pGIC->WriteFieldCTavString(a_pComment, Comment, "Comment");
    }
}

void TQDSoundInstance::ReadGITFields(CResGFF* a_pGIT, const CResGFFStructRef* a_pStruct,
                                     const CResGFFStructRef* a_pComment, CResGFF* a_pGIC)
{
    TQDSound::ReadGFF(a_pGIT, a_pStruct);
    int32_t l_bFound = 0;
    // Stored as a DWORD but held in one byte: the higher bits of the file value are dropped.
    GeneratedType = static_cast<uint8_t>(a_pGIT->ReadFieldDWORD(a_pStruct, "GeneratedType", &l_bFound, 0) & 0xFF);
    m_vPosition.x = a_pGIT->ReadFieldFLOAT(a_pStruct, "XPosition", &l_bFound, 0.0f);
    m_vPosition.y = a_pGIT->ReadFieldFLOAT(a_pStruct, "YPosition", &l_bFound, 0.0f);
    // Relies on Elevation having been set by TQDSound::ReadGFF above; read earlier, it would
    // subtract the old value.
    m_vPosition.z = a_pGIT->ReadFieldFLOAT(a_pStruct, "ZPosition", &l_bFound, 0.0f) - Elevation;
    if (a_pComment != nullptr && a_pGIC != nullptr) {
        // A GIC entry without this field switches the preview on. When no GIC is given, the flag
        // keeps its value.
        m_bPreviewOn = a_pGIC->ReadFieldBYTE(a_pComment, "PlayInToolset", &l_bFound, 1) != 0;
        Comment = a_pGIC->ReadFieldCTavString(a_pComment, "Comment", &l_bFound, Comment);
    }
}

// Hiding takes the marker out of the scene but keeps the object, so showing it again needs no
// rebuild. The preview is reset or stopped along with it.
void TQDSoundInstance::ShowModel(bool a_bShow)
{
    if (m_pModel != nullptr) {
        m_pModel->SetScene(a_bShow ? m_pScene : nullptr);
    }
    StartPreview(a_bShow);
}

bool TQDSoundInstance::MatchesTemplate(TQDTemplate* a_pTemplate)
{
    return a_pTemplate != nullptr && dynamic_cast<TQDSoundTemplate*>(a_pTemplate) != nullptr;
}

// Resets the sequence and, if asked to start, configures the source. It does not call Play:
// UpdatePreview does so once the first wait is over. The counters are reset even when there is no
// source.
void TQDSoundInstance::StartPreview(bool a_bStart)
{
    m_nNextIndex = 0;
    m_fWait = 0.0f;
    m_fElapsed = 0.0f;
    if (m_pPreviewSource == nullptr) {
        return;
    }
    if (!a_bStart) {
        m_pPreviewSource->Stop();
        return;
    }
    if (Positional != 0) {
        m_pPreviewSource->Set3D(1);
        m_pPreviewSource->SetDistances(MinDistance, MaxDistance);
        // A sound with random positions gets its place in UpdatePreview, anew for each sound
        // played.
        if (RandomPosition == 0) {
            m_pPreviewSource->SetPosition(m_vPosition.x, m_vPosition.y, m_vPosition.z, Elevation);
        }
    } else {
        m_pPreviewSource->Set3D(0);
    }
    m_pPreviewSource->SetLooping(Looping != 0 ? 1 : 0);
    m_pPreviewSource->SetVolume(Volume);
    m_pPreviewSource->SetPlaybackVariance(PitchVariation);
}

// Acts on the source just when its playing state differs from the wish. If the sound is pausing
// between two plays, switching off needs no stop, because UpdatePreview returns early once
// m_bPreviewOn is false.
void TQDSoundInstance::SetPreviewEnabled(bool a_bEnabled)
{
    if (m_pPreviewSource != nullptr) {
        const bool l_bPlaying = m_pPreviewSource->IsPlaying() != 0;
        if (a_bEnabled && !l_bPlaying) {
            StartPreview(true);
        } else if (!a_bEnabled && l_bPlaying) {
            StartPreview(false);
        }
    }
    m_bPreviewOn = a_bEnabled;
}

// Moves the audible source alone, leaving m_vPosition and the marker where they are.
void TQDSoundInstance::SetSourcePosition(float a_fX, float a_fY, float a_fZ)
{
    if (m_pPreviewSource != nullptr) {
        m_pPreviewSource->SetPosition(a_fX, a_fY, a_fZ, Elevation);
    }
}

// Returns the pause before the next sound in seconds. Interval 5000 and variation 2000 give a draw
// from 0 to 4000, hence 5000 + draw - 2000, between 3000 and 7000 milliseconds or 3 to 7 seconds.
float TQDSoundInstance::DrawWait() const
{
    // With an interval of 0 the variation is ignored, and the next sound follows without a pause.
    if (Interval == 0) {
        return 0.0f;
    }
    // The file's DWORDs in 64 bits: twice the variation does not wrap, and the draw spreads over
    // the whole range 0 .. 2 x variation without a division by the file's value.
    const int64_t l_nVariation = IntervalVrtn;
    // Multiplying before dividing matters: in integers, the random number divided by its maximum
    // first would almost always be 0.
    const int64_t l_nDraw = static_cast<int64_t>(qdv::CrtRand()) * (2 * l_nVariation) / qdv::kCrtRandMax;
    int64_t l_nWait = static_cast<int64_t>(Interval) + l_nDraw - l_nVariation;
    // A variation larger than the interval can go below zero. Interval 1000, variation 3000 and a
    // draw of 0 give -2000, which counts as no wait.
    if (l_nWait < 0) {
        l_nWait = 0;
    }
    return static_cast<float>(static_cast<double>(l_nWait) * 0.001);
}

// Returns the index into Sounds to play next, or -1 when there is nothing to play. It advances
// m_nNextIndex, so call it just when a sound is really about to start.
int32_t TQDSoundInstance::NextName()
{
    const int32_t l_nCount = static_cast<int32_t>(Sounds.size());
    if (l_nCount == 0) {
        return -1;
    }
    // A looping sound uses the first entry alone; the others are not reached.
    if (Looping != 0) {
        return 0;
    }
    if (Random != 0) {
        if (Continuous != 0) {
            return qdv::CrtRand() % l_nCount;
        }
        // For a random sound that is not continuous, m_nNextIndex serves as a flag: 0 means
        // nothing was played yet, 1 that the single pick has been made. StartPreview sets it back
        // to 0.
        if (m_nNextIndex == 0) {
            m_nNextIndex = 1;
            return qdv::CrtRand() % l_nCount;
        }
        return -1;
    }
    // In a sequence that does not repeat, the index runs past the end and stays there. The bounds
    // check also covers a list that was shortened in the meantime.
    if (m_nNextIndex < 0 || m_nNextIndex >= l_nCount) {
        return -1;
    }
    const int32_t l_nIndex = m_nNextIndex;
    // With three sounds a continuous sequence gives 0, 1, 2, 0 and so on; otherwise it gives 0, 1,
    // 2 and then -1 until StartPreview is called.
    m_nNextIndex = Continuous != 0 ? (m_nNextIndex + 1) % l_nCount : m_nNextIndex + 1;
    return l_nIndex;
}

// One step of the preview, using the time since the last frame. The area's width limits random
// places in x, its depth those in y. The early returns are ordered so that the wait does not run
// while the preview is off or a sound is still playing.
void TQDSoundInstance::UpdatePreview(uint8_t a_nTimeBit, float a_fAreaDepth, float a_fAreaWidth)
{
    if (m_pPreviewSource == nullptr || !m_bPreviewOn || Active == 0) {
        return;
    }
    // Times is a bit mask. The default of 3 accepts the time bits 1 and 2; if the current bit is
    // not set, a playing sound is cut off.
    if ((Times & a_nTimeBit) == 0) {
        m_pPreviewSource->Stop();
        return;
    }
    if (m_pPreviewSource->IsPlaying() != 0) {
        return;
    }
    // An elapsed time of exactly 0 marks the start of a new wait, so the pause is drawn once and
    // then kept while frames add up.
    if (m_fElapsed == 0.0f) {
        m_fWait = DrawWait();
    }
    m_fElapsed += GetFrameTime();
    if (m_fElapsed < m_fWait) {
        return;
    }
    const int32_t l_nName = NextName();
    // A finished sequence ends here. The elapsed time is not reset, so no new wait is drawn for
    // it.
    if (l_nName < 0) {
        return;
    }
    if (RandomPosition != 0) {
        const float l_fHalfX = RandomRangeX * 0.5f;
        const float l_fHalfY = RandomRangeY * 0.5f;
        float l_fLowX = 0.0f;
        float l_fHighX = a_fAreaWidth;
        float l_fLowY = 0.0f;
        float l_fHighY = a_fAreaDepth;
        // With both ranges 0 the whole area is used. If one of them is set, the rectangle around
        // the position counts, cut off at the area's edges: x 5 with a RandomRangeX of 20 gives 0
        // to 15 instead of -5 to 15. A single range of 0 keeps that axis at the position.
        if (l_fHalfX != 0.0f || l_fHalfY != 0.0f) {
            l_fLowX = std::max(m_vPosition.x - l_fHalfX, 0.0f);
            l_fHighX = std::min(m_vPosition.x + l_fHalfX, a_fAreaWidth);
            l_fLowY = std::max(m_vPosition.y - l_fHalfY, 0.0f);
            l_fHighY = std::min(m_vPosition.y + l_fHalfY, a_fAreaDepth);
        }
        const float l_fX = l_fLowX + (l_fHighX - l_fLowX) * qdtsound_cpp::RandomFraction();
        const float l_fY = l_fLowY + (l_fHighY - l_fLowY) * qdtsound_cpp::RandomFraction();
        // The elevation is already added to z here, so 0 is passed for it; StartPreview passes the
        // two separately.
        m_pPreviewSource->SetPosition(l_fX, l_fY, m_vPosition.z + Elevation, 0.0f);
    }
    m_pPreviewSource->SetResRef(CResRef(Sounds[static_cast<size_t>(l_nName)]), 0);
    m_pPreviewSource->Play();
    // Begins the next cycle. Its wait is drawn in the first update after this sound has ended, so
    // pauses count from end to start.
    m_fElapsed = 0.0f;
}
