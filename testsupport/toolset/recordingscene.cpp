/*
 * Stands in for a scene in tests: calls are logged in lists or stored in maps, and nothing is
 * drawn. Tile state is keyed by a text made from the position, so calls that name the same spot
 * share their entries. Adding a tile may create a recording object that ObjectAt finds again, and
 * removing the tile destroys it. The answers about static models, loops and source lights come
 * from tables keyed by model name, which must be filled before the call that reads them.
 */
#include "testsupport/recordingscene.h"

#include <cstdio>

namespace qdv::test {

int RecordingObject::PlayAnimation(const char* a_pName, float, int a_nFlags, float)
{
    // A null name is stored as an empty string, because std::string must not be built from null.
    m_played.push_back({a_pName != nullptr ? a_pName : "", a_nFlags});
    return 1;
}

// The length tells whether the animation exists: 1 for a name in m_loops, -1 for another name or
// null. The returned run is null in both cases.
AnimRun* RecordingObject::GetAnimationTime(const char* a_pName, float* r_pTime, float* r_pLength)
{
    if (r_pTime != nullptr) {
        *r_pTime = 0.0f;
    }
    if (r_pLength != nullptr) {
        *r_pLength = (a_pName != nullptr && m_loops.count(a_pName) != 0) ? 1.0f : -1.0f;
    }
    return nullptr;
}

void RecordingObject::Update(float a_fElapsed)
{
    m_updates.push_back(a_fElapsed);
}

RecordingScene::~RecordingScene()
{
    m_objects.clear();
}

// Rounds to two decimals and ignores z, so (10.001, 5, 3) and (10, 5, 0) both give "10.00,5.00".
std::string RecordingScene::Key(const Vector& a_vPosition)
{
    char l_aKey[96];
    std::snprintf(l_aKey, sizeof(l_aKey), "%.2f,%.2f", static_cast<double>(a_vPosition.x),
                  static_cast<double>(a_vPosition.y));
    return l_aKey;
}

Gob* RecordingScene::AddTile(const char* a_pModelName, const Vector& a_vPosition, int32_t a_nSteps, void*,
                             const Quaternion*)
{
    const std::string l_sModel = a_pModelName != nullptr ? a_pModelName : "";
    m_added.push_back({l_sModel, a_vPosition, a_nSteps});
    m_tileModels[Key(a_vPosition)] = l_sModel;
    if (m_staticModels.count(l_sModel) != 0) {
        // A static model has no object, so one left by an earlier tile here must go, or ObjectAt
        // would still return it.
        m_objects.erase(Key(a_vPosition));
        return nullptr;
    }
    auto l_pObject = std::make_unique<RecordingObject>();
    const auto l_loops = m_modelLoops.find(l_sModel);
    if (l_loops != m_modelLoops.end()) {
        l_pObject->m_loops = l_loops->second;
    }
    RecordingObject* l_pAnswer = l_pObject.get();
    m_objects[Key(a_vPosition)] = std::move(l_pObject);
    // The scene keeps ownership; the pointer dies when this spot is filled again or removed.
    return l_pAnswer;
}

void RecordingScene::RemoveTile(const Vector& a_vPosition)
{
    m_removed.push_back(a_vPosition);
    m_objects.erase(Key(a_vPosition));
    m_tileModels.erase(Key(a_vPosition));
}

void RecordingScene::SetTileMainLightColors(const Vector& a_vPosition, const Vector& a_vColour1,
                                            const Vector& a_vColour2)
{
    Lights& r_lights = m_lights[Key(a_vPosition)];
    r_lights.m_colour1 = a_vColour1;
    r_lights.m_colour2 = a_vColour2;
}

void RecordingScene::SetTileSourceLightObjects(const Vector& a_vPosition, Gob* a_pObject1, Gob* a_pObject2)
{
    Lights& r_lights = m_lights[Key(a_vPosition)];
    r_lights.m_pSource1 = a_pObject1;
    r_lights.m_pSource2 = a_pObject2;
    ++r_lights.m_nSourceCalls;
}

int32_t RecordingScene::CountTileSourceLights(const Vector& a_vPosition)
{
    const auto l_model = m_tileModels.find(Key(a_vPosition));
    if (l_model == m_tileModels.end()) {
        return 0;
    }
    const auto l_count = m_sourceLightCounts.find(l_model->second);
    return l_count != m_sourceLightCounts.end() ? l_count->second : 0;
}

void RecordingScene::BuildPartition(int32_t a_nColumns, int32_t a_nRows, int32_t a_nBorder, uint8_t a_nMakeBins,
                                    float a_fTileSize)
{
    m_partitions.push_back({static_cast<float>(a_nColumns), static_cast<float>(a_nRows), static_cast<float>(a_nBorder),
                            static_cast<float>(a_nMakeBins), a_fTileSize});
}

RecordingObject* RecordingScene::ObjectAt(const Vector& a_vPosition) const
{
    const auto l_it = m_objects.find(Key(a_vPosition));
    return l_it != m_objects.end() ? l_it->second.get() : nullptr;
}

}  // namespace qdv::test
