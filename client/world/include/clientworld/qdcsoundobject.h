// CQDCSoundObject: a sound placed in an area (object type 16). It plays its sound through a 3D sound
// source of its own, made when it first starts; the server may change its volume and move it.
#pragma once

#include <cstdint>
#include <memory>

#include "clientworld/qdcobject.h"
#include "tavbase/resref.h"

class CTavSoundSource;

class CQDCSoundObject final : public CQDCObject {
public:
    static constexpr uint8_t kMaxSourceVolume = 127;

    CQDCSoundObject(uint32_t a_nId, const CResRef& a_cSound);
    ~CQDCSoundObject() override;
    CQDCSoundObject(const CQDCSoundObject&) = delete;
    CQDCSoundObject& operator=(const CQDCSoundObject&) = delete;

    void AIUpdate() override { MeasureFrameTimeStep(); }
    // A sound object has no model.
    int LoadModel(const CResRef& /*a_cModel*/, uint8_t /*a_nPart*/) override { return 0; }
    void UnloadModelPart(uint8_t /*a_nPart*/) override {}
    void DestroyModel() override {}
    using CQDCObject::SetOrientation;
    using CQDCObject::SetPosition;

    // Plays the sound: the source is made on first use and placed at the object.
    void Start();
    // Stops the sound and forgets the source.
    void Stop();
    // The object keeps the value as sent; its source plays at most at kMaxSourceVolume.
    void SetVolume(int32_t a_nVolume);
    // The source stands at the position raised by the height offset; the marker moves with it.
    void SetPosition(float a_fX, float a_fY, float a_fZ) override;

    CResRef m_cSound;
    int32_t m_nVolume = kMaxSourceVolume;
    // The volume the source was last given.
    uint8_t m_nSourceVolume = kMaxSourceVolume;
    float m_fHeightOffset = 0.0f;
    // The object that shows where the sound stands (an editor's marker); not owned, may be null.
    CQDCObject* m_pMarker = nullptr;
    std::unique_ptr<CTavSoundSource> m_pSource;
    int32_t m_bPlaying = 0;
};
