// CQDCMultiPartVisual: the model of a three-part item (a weapon of blade, grip and pommel, say): a
// main model and up to four further pieces, each loaded from a model of its own and hung on the
// main model's "root" node. The rest of the client sees an animated model and reaches the pieces
// only by part number:
//   255 the main model ("part1"), 254 piece 2 ("part2"), 253 piece 3, 252 piece 4, 251 piece 5.
// Pieces 2 and 3 remember an environment map of their own; piece 5 never casts a shadow. The
// visual takes no texture replacements or palette colours and plays no animation of its own.
// Main thread only.
#pragma once

#include <cstdint>

#include "clientvisuals/qdcanimbase.h"
#include "tavbase/resref.h"

class Gob;
class Scene;

class CQDCMultiPartVisual : public virtual CQDCAnimBase {
public:
    static constexpr uint8_t kPiece2 = 254;
    static constexpr uint8_t kPiece3 = 253;
    static constexpr uint8_t kPiece4 = 252;
    static constexpr uint8_t kPiece5 = 251;
    // The pieces hang on the main model's root node and follow its position and rotation.
    static constexpr const char* kPieceNode = "root";
    static constexpr int kPieceAttachKind = 0;

    CQDCMultiPartVisual();
    // Every piece, then the main model.
    ~CQDCMultiPartVisual() override;
    CQDCMultiPartVisual(const CQDCMultiPartVisual&) = delete;
    CQDCMultiPartVisual& operator=(const CQDCMultiPartVisual&) = delete;

    Gob* GetPartObject(uint8_t a_nPart) override;
    // 255 makes the main model; 254 to 251 a piece, hung on the main model's "root" when there is
    // one. Loading a loaded part again replaces the pointer only: the owner unloads it first.
    int32_t LoadModel(const CResRef& a_cModel, uint8_t a_nPart) override;
    int32_t SetTextureColors(const CResRef& a_cOldTexture, const CResRef& a_cPaletteTexture, uint8_t a_nCount,
                             const uint16_t* a_pEntries, uint8_t a_nStart, int32_t a_bRemember) override;
    int32_t SetPartTextureColors(uint8_t a_nPart, const CResRef& a_cOldTexture, const CResRef& a_cPaletteTexture,
                                 uint8_t a_nCount, const uint16_t* a_pEntries, uint8_t a_nStart,
                                 int32_t a_bRemember) override;
    int32_t ReplaceTexture(const CResRef& a_cOldTexture, const CResRef& a_cNewTexture, int32_t a_bRemember) override;
    int32_t ReplacePartTexture(uint8_t a_nPart, const CResRef& a_cOldTexture, const CResRef& a_cNewTexture,
                               int32_t a_bRemember) override;
    int32_t ReapplyTextures() override;
    // Plays nothing; the base's part animation of 255 comes here and answers 0 as well. Overlay
    // animations still play on the main model.
    int32_t PlayAnimation(uint16_t a_nAnimation, float a_fSpeed, int32_t a_nFlags, float a_fStartTime) override;
    // 255 takes the main model out (the pieces stay); 251 to 254 the piece.
    void UnloadModelPart(uint8_t a_nPart) override;
    void DestroyModel() override;
    // The pieces take the colour of the first enabled tint layer with the alpha; the stored alpha
    // is the main model's alone.
    int32_t SetAlpha(float a_fAlpha, uint8_t a_nPart) override;
    int32_t SetPartEnvironmentMap(uint8_t a_nPart, int32_t a_bSet, int32_t a_bRemember,
                                  const CResRef& a_cTexture) override;
    int32_t SetEnvironmentMap(int32_t a_bSet, int32_t a_bRemember, const CResRef& a_cTexture) override;
    int32_t RestoreEnvironmentMap() override;
    void EnableShadowCasting() override;
    void DisableShadowCasting() override;

    CResRef m_cPiece2EnvironmentMap;
    int32_t m_bPiece2EnvironmentMapKept = 0;
    CResRef m_cPiece3EnvironmentMap;
    int32_t m_bPiece3EnvironmentMapKept = 0;
    // Owned.
    Gob* m_pPiece2 = nullptr;
    Gob* m_pPiece3 = nullptr;
    Gob* m_pPiece4 = nullptr;
    Gob* m_pPiece5 = nullptr;

private:
    // The pointer of the piece of the part (251 to 254), null for any other part.
    Gob** PieceSlot(uint8_t a_nPart);
};

// The multi-part item model (kind 6) under the name the client's items know it by.
using CQDCMultiPartModel = CQDCMultiPartVisual;
