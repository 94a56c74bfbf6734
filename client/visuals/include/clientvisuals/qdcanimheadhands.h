// CQDCAnimHeadHands: the full creature model with a head and held items (kind 3): the head and the
// hands classes over one shared creature part, and the routing of every operation that both of
// them replace to the class that owns the part, or to both in turn. What only one of them replaces
// (textures, environment maps and part removal of the head class; animation, held items and the
// torch of the hands class) is theirs unchanged.
#pragma once

#include <cstdint>

#include "clientvisuals/qdcanimhands.h"
#include "clientvisuals/qdcanimhead.h"

class CQDCAnimHeadHands : public CQDCAnimHead, public CQDCAnimHands {
public:
    CQDCAnimHeadHands();
    ~CQDCAnimHeadHands() override;

    // 0-242 none, 244-251 the held items, 254 and 255 the head class, the rest the creature part.
    Gob* GetPartObject(uint8_t a_nPart) override;
    // The head class loads; on success the held items hang again.
    int32_t LoadModel(const CResRef& a_cModel, uint8_t a_nPart) override;
    // The head keeps its map: restoring goes to the creature part alone.
    int32_t RestoreEnvironmentMap() override;
    // The head class's, then the hands class's.
    void EnableShadowCasting() override;
    void DisableShadowCasting() override;
    // The creature part alone.
    int32_t SetEngineFlagOne() override;
    int32_t ClearEngineFlagOne() override;
    void SetEngineFlagTwo() override;
    int32_t ClearEngineFlagTwo() override;
};
