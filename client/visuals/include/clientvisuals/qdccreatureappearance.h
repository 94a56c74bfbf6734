// The look of a client creature and the builder that turns it into model parts.
//
// CQDCAppearanceData is what the server and the character files say a creature
// looks like: a row of the "Appearance" table, the model numbers of its 19 body
// parts (and of the worn armour's), head, tail, wings, cloak and helmet, and
// the palette rows of its colours.
//
// CQDCCreatureAppearance keeps the data that the creature's model shows now
// and, handed new data, loads, re-colours or removes exactly the parts whose
// numbers, rows or colours changed. Model and texture names are made from table
// cells and fixed fragments and are only ever looked up through the resource
// manager; every row, part and colour read from a table or the server is
// checked before use (a bad one gives no model and a log line). Main thread
// only.
//
// Part ids on the creature's model: 0-18 the body parts below (18 the robe),
// 243 cloak, 247 and 251 the items in the right and the left hand, 252 wings,
// 253 tail, 254 head, 255 the body.
#pragma once

#include <cstdint>

#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CQDCCreature;
class C2DA;

struct CQDCAppearanceData {
    static constexpr int kBodyParts = 19;
    // Part indices of the body; 18 has no body number, only an armour one.
    enum EPart : uint8_t {
        kPartRightFoot = 0,
        kPartLeftFoot = 1,
        kPartRightShin = 2,
        kPartLeftShin = 3,
        kPartLeftThigh = 4,
        kPartRightThigh = 5,
        kPartPelvis = 6,
        kPartTorso = 7,
        kPartBelt = 8,
        kPartNeck = 9,
        kPartRightForearm = 10,
        kPartLeftForearm = 11,
        kPartRightBicep = 12,
        kPartLeftBicep = 13,
        kPartRightShoulder = 14,
        kPartLeftShoulder = 15,
        kPartRightHand = 16,
        kPartLeftHand = 17,
        kPartRobe = 18,
    };
    static constexpr uint16_t kNoAppearance = 0xFFFF;
    static constexpr uint32_t kNoObject = 0x7F000000;

    bool operator==(const CQDCAppearanceData& a_other) const = default;

    // Numbers of the worn armour's parts, used only while m_bArmor is set; 0, 1,
    // 2 and 255 fall back to the body's own number.
    uint8_t m_anArmorParts[kBodyParts] = {};
    uint8_t m_anBodyParts[kBodyParts] = {};
    // Palette rows of the body's leather, cloth and metal layers.
    uint16_t m_nLeatherColor1 = 0;
    uint16_t m_nLeatherColor2 = 0;
    uint16_t m_nClothColor1 = 0;
    uint16_t m_nClothColor2 = 0;
    uint16_t m_nMetalColor1 = 0;
    uint16_t m_nMetalColor2 = 0;
    // The client item worn on the head.
    uint32_t m_oidHelmet = kNoObject;
    uint32_t m_bArmor = 0;
    // Row of "Appearance".
    uint16_t m_nAppearanceType = kNoAppearance;
    // 0: no head part.
    uint8_t m_nHead = 255;
    // 1 is row 1 of "GENDER"; any other value row 0.
    uint8_t m_nGender = 255;
    // Row of "phenotype", also written into the model names.
    uint8_t m_nPhenotype = 255;
    uint8_t m_nSkinColor = 0;
    uint8_t m_nHairColor = 0;
    uint8_t m_nTattooColor1 = 0;
    uint8_t m_nTattooColor2 = 0;
    // Rows of "TailModel" and "WingModel"; 0 none.
    uint32_t m_nTail = 0;
    uint32_t m_nWings = 0;
    // The "perspace" and "HEIGHT" cells of the appearance row.
    float m_fPersonalSpace = 0.6f;
    float m_fHeight = 0.5f;
    uint32_t m_oidSecondObject = kNoObject;
    uint16_t m_nCloakLeatherColor1 = 0;
    uint16_t m_nCloakLeatherColor2 = 0;
    uint16_t m_nCloakClothColor1 = 0;
    uint16_t m_nCloakClothColor2 = 0;
    uint16_t m_nCloakMetalColor1 = 0;
    uint16_t m_nCloakMetalColor2 = 0;
    // Row of "CloakModel"; 0 none.
    uint8_t m_nCloak = 0;
};

class CQDCAnimBase;
class Gob;

class CQDCCreatureAppearance {
public:
    // Model kinds the builder asks the creature for.
    static constexpr uint8_t kKindPartBased = 4;
    static constexpr uint8_t kKindFull = 2;
    static constexpr uint8_t kKindSimple = 11;

    // Part ids of the creature's model beside the body parts.
    static constexpr uint8_t kPartCloak = 243;
    static constexpr uint8_t kPartRightItem = 247;
    static constexpr uint8_t kPartLeftItem = 251;
    static constexpr uint8_t kPartWings = 252;
    static constexpr uint8_t kPartTail = 253;
    static constexpr uint8_t kPartHead = 254;
    static constexpr uint8_t kPartBody = 255;

    // Resource types asked of the resource manager.
    static constexpr uint16_t kResModel = 2002;
    static constexpr uint16_t kResPaletteTexture = 6;

    static constexpr int kColorEntries = 10;

    // Change bits of an appearance update.
    static constexpr uint32_t kUpdateBody = 0x01;
    static constexpr uint32_t kUpdateHead = 0x02;
    static constexpr uint32_t kUpdateTail = 0x04;
    static constexpr uint32_t kUpdateWings = 0x08;
    static constexpr uint32_t kUpdateCloak = 0x10;
    static constexpr uint32_t kUpdateColors = 0x20;
    static constexpr uint32_t kUpdateModel = 0x40;

    // The record starts unset, so the first update loads every part. The creature owns the builder
    // and outlives it.
    explicit CQDCCreatureAppearance(CQDCCreature* a_pCreature);

    // The whole update for the change bits, in their order: the model (0x40) or the body parts (1),
    // a recolour (0x20), then head (2), tail (4), wings (8) and, while cloaks are shown, the cloak
    // (0x10). 0 when the model or body parts fail; the other steps' failures leave the body standing.
    int32_t Update(const CQDCAppearanceData& a_data, uint32_t a_nFlags, int32_t a_bVisibleCloaks);

    // Every build operation answers 1, or 0 when a model that had to be loaded did not load (or the
    // data names a row, part or colour outside its table).
    int32_t UpdateModel(const CQDCAppearanceData& a_data);
    int32_t UpdateBodyParts(const CQDCAppearanceData& a_data);
    int32_t UpdateHead(const CQDCAppearanceData& a_data);
    int32_t UpdateTail(const CQDCAppearanceData& a_data);
    int32_t UpdateWings(const CQDCAppearanceData& a_data);
    int32_t UpdateCloak(const CQDCAppearanceData& a_data);

    // The first letter of the "GENDER" cell of the record's gender row; 0 for an empty cell.
    char GetGenderLetter() const;
    // The record's 19 armour (true) or body (false) part numbers.
    void CopyPartNumbers(bool a_bArmor, uint8_t* r_pParts) const;
    // Whether the head model of that number exists for the data (character generation asks it).
    int32_t HeadModelExists(const CQDCAppearanceData& a_data) const;

    // Hand the names the same build would load to the creature's preload queue.
    int32_t PreloadModel(const CQDCAppearanceData& a_data);
    int32_t PreloadBodyParts(const CQDCAppearanceData& a_data);
    int32_t PreloadHead(const CQDCAppearanceData& a_data);
    int32_t PreloadTail(const CQDCAppearanceData& a_data);
    int32_t PreloadWings(const CQDCAppearanceData& a_data);
    int32_t PreloadCloak(const CQDCAppearanceData& a_data);

    int32_t LoadSkeleton(const CQDCAppearanceData& a_data);
    int32_t LoadWholeModel(const CQDCAppearanceData& a_data, uint8_t a_nKind);
    int32_t LoadBodyParts(const CQDCAppearanceData& a_data);
    int32_t LoadHead(const CQDCAppearanceData& a_data, uint8_t a_nKind);
    int32_t LoadTail(const CQDCAppearanceData& a_data, uint8_t a_nKind);
    int32_t LoadWings(const CQDCAppearanceData& a_data, uint8_t a_nKind);
    int32_t LoadCloak(const CQDCAppearanceData& a_data, uint8_t a_nKind);

    // The model kind the "MODELTYPE" cell names: "P" 4, else "S" 11, else "F" or "L" 2, else 11.
    static uint8_t ModelKindOf(const CTavString& a_sModelType);
    // Whether the cell allows a tail ("P" exactly, or a "T") or wings and cloaks ("P" or a "W").
    static bool AllowsTail(const CTavString& a_sModelType);
    static bool AllowsWings(const CTavString& a_sModelType);
    // A model that does not load is logged once per name for the whole run; tests start afresh.
    static void ForgetReportedModels();

    // The data the model shows.
    CQDCAppearanceData m_data;
    CQDCCreature* m_pCreature = nullptr;
    int32_t m_bHeadPending = 0;
    int32_t m_bTailPending = 0;
    int32_t m_bWingsPending = 0;
    int32_t m_bAllPartsPending = 0;
    int32_t m_bCloakPending = 0;
    int32_t m_bShouldersOnly = 0;
    int32_t m_bBodyColorsChanged = 0;
    int32_t m_bForceRecolor = 0;

private:
    uint32_t CreatureId() const;
    // A row outside "Appearance", or a colour above a palette's 255 rows, is logged and refused.
    bool CheckAppearanceRow(const CQDCAppearanceData& a_data) const;
    bool CheckColors(const CQDCAppearanceData& a_data, bool a_bCloak) const;
    CTavString ModelTypeOf(const CQDCAppearanceData& a_data) const;
    static char GenderLetterOf(uint8_t a_nGender);
    // "P" + gender letter + race letter of the data, and that + phenotype.
    CTavString PartPrefix(const CQDCAppearanceData& a_data) const;
    CTavString SkeletonName(const CQDCAppearanceData& a_data) const;
    // The skeleton name, falling back to phenotype 0 when the phenotype's skeleton does not exist.
    CTavString ResolvedSkeletonName(const CQDCAppearanceData& a_data) const;
    // The "DefaultPhenoType" cell of the phenotype's row, "0" when empty.
    static CTavString DefaultPhenotype(uint8_t a_nPhenotype);
    // Ten palette entries: skin, hair, metal 1, 2, cloth 1, 2, leather 1, 2, tattoo 1, 2.
    static void BuildColorList(const CQDCAppearanceData& a_colors, uint16_t* r_pEntries);
    static void BuildCloakColorList(const CQDCAppearanceData& a_data, uint16_t* r_pEntries);
    // Reads perspace and HEIGHT into the record and answers the "MODELTYPE" cell.
    CTavString ReadModelCells(const CQDCAppearanceData& a_data);

    CQDCAnimBase* Model() const;
    Gob* PartObject(uint8_t a_nPart) const;
    int32_t LoadPart(const CTavString& a_sModel, uint8_t a_nPart, uint8_t a_nKind);
    void RemovePart(uint8_t a_nPart);
    void RemoveHeadPart();
    void ApplyPlayerTextureQuality(uint8_t a_nPart);
    void ApplyEnvironmentMap(uint8_t a_nPart, const CTavString& a_sCell);
    void ApplyBodyEnvironmentMap(const CTavString& a_sCell);
    void ApplyPartTexture(uint8_t a_nPart, const CTavString& a_sPartModel, const CTavString& a_sTexture,
                          const uint16_t* a_pColors);
    // The attachment plays the body's animation from the body's current time.
    void SyncAnimation(uint8_t a_nPart);
    // Held items and attachments come off the body, which goes.
    void ReloadBody();
    void FinishBody(uint8_t a_nModelType, int32_t a_bHideSpecialItems);
    int32_t TakeOffHelmet(uint32_t a_oidHelmet);
    int32_t LoadAttachment(const CQDCAppearanceData& a_data, uint8_t a_nKind, bool a_bTail);
    int32_t ReloadAfterCloak(const CQDCAppearanceData& a_data, uint8_t a_nKind, int32_t a_bWings, int32_t a_bTail);
    int32_t Queue(const CTavString& a_sModel, const CTavString& a_sTexture, uint8_t a_nKind);
};
