// A scene and an object for the area document's tests: the scene records the tiles added and
// removed (model, position, quarter turns), the main-light colours and source-light objects set
// per tile, the lighting rebuilds and the partition it was asked for; every tile whose model is
// not listed as static answers a recording object that notes the animations played on it (name,
// flags) and its updates, and that has the loop animations it is given.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "lumarin/gob.h"
#include "lumarin/scene.h"

namespace qdv::test {

class RecordingObject : public Gob {
public:
    struct Played {
        std::string m_sName;
        int m_nFlags = 0;
    };
    explicit RecordingObject(const char* a_pName = nullptr) : Gob(a_pName) {}

    int PlayAnimation(const char* a_pName, float a_fSpeed, int a_nFlags, float a_fStartTime) override;
    AnimRun* GetAnimationTime(const char* a_pName, float* r_pTime, float* r_pLength) override;
    void Update(float a_fElapsed) override;

    // Loop animations the model has (length 1.0); the others answer -1.0.
    std::set<std::string> m_loops;
    std::vector<Played> m_played;
    std::vector<float> m_updates;
};

class RecordingScene : public Scene {
public:
    struct AddedTile {
        std::string m_sModel;
        Vector m_position;
        int32_t m_nSteps = 0;
    };
    struct Lights {
        Vector m_colour1{0.0f, 0.0f, 0.0f};
        Vector m_colour2{0.0f, 0.0f, 0.0f};
        Gob* m_pSource1 = nullptr;
        Gob* m_pSource2 = nullptr;
        int m_nSourceCalls = 0;
    };

    RecordingScene() = default;
    ~RecordingScene() override;

    Gob* AddTile(const char* a_pModelName, const Vector& a_vPosition, int32_t a_nSteps, void* a_pOwner,
                 const Quaternion* a_pOrientation) override;
    void RemoveTile(const Vector& a_vPosition) override;
    void SetTileMainLightColors(const Vector& a_vPosition, const Vector& a_vColour1, const Vector& a_vColour2) override;
    void SetTileSourceLightObjects(const Vector& a_vPosition, Gob* a_pObject1, Gob* a_pObject2) override;
    int32_t CountTileSourceLights(const Vector& a_vPosition) override;
    void RebuildStaticLighting() override { ++m_nRebuilds; }
    void BuildPartition(int32_t a_nColumns, int32_t a_nRows, int32_t a_nBorder, uint8_t a_nMakeBins,
                        float a_fTileSize) override;

    // The live tile object at a position; null when none.
    RecordingObject* ObjectAt(const Vector& a_vPosition) const;
    static std::string Key(const Vector& a_vPosition);

    // Set up by the test.
    std::set<std::string> m_staticModels;
    std::map<std::string, int32_t> m_sourceLightCounts;
    std::map<std::string, std::set<std::string>> m_modelLoops;

    std::vector<AddedTile> m_added;
    std::vector<Vector> m_removed;
    std::map<std::string, Lights> m_lights;
    std::map<std::string, std::string> m_tileModels;
    std::map<std::string, std::unique_ptr<RecordingObject>> m_objects;
    int m_nRebuilds = 0;
    std::vector<std::vector<float>> m_partitions;
};

}  // namespace qdv::test
