// Creatures in the module editor: the creature data shared by blueprints (".utc", file type
// "UTC "; ".btc" of the earlier release read the same way) and placed creatures, its GFF field
// set, its derived statistics (hit points, saves, attack bonus, spell levels) and the challenge
// rating. The computations read the rule-table cache (TTwoDimArrays).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "qdtoolset/qdtclassdef.h"
#include "qdtoolset/qdtcontainer.h"
#include "tavbase/resref.h"
#include "tavbase/tavlocstring.h"
#include "tavbase/tavstring.h"

class C2DA;
class CResGFF;
struct CResGFFStructRef;

inline constexpr int32_t MAX_NUMBER_OF_CLASSES = 3;
inline constexpr int32_t kSpellLevelLists = 14;
inline constexpr int32_t kCreatureBodyParts = 19;
inline constexpr int32_t kCreatureColors = 4;
inline constexpr int32_t kCreatureScripts = 13;
inline constexpr int32_t kCreatureResType = 2027;
inline constexpr int32_t kCreatureOldResType = 2026;

struct TQDSpell {
    uint16_t m_nSpellId = 0;
    uint8_t m_nMetaMagic = 0;
    // Bit 0 is set on every spell read from a file.
    uint8_t m_nFlags = 0;
};

struct TQDSpecialAbility {
    uint16_t m_nSpellId = 0;
    // Only creature template files set it; no file field holds it.
    uint8_t m_nMetaMagic = 0;
    uint8_t m_nFlags = 0;
    uint8_t m_nCasterLevel = 1;
    bool IsEqual(const TQDSpecialAbility& a_other) const;
};

using TQDSpellList = std::vector<std::unique_ptr<TQDSpell>>;

// One class slot: id -1 is no class.
class TQDClass {
public:
    TQDClass() = default;
    TQDClass(const TQDClass&) = delete;
    TQDClass& operator=(const TQDClass&) = delete;

    void Clear();
    void CopyFrom(const TQDClass& a_other);
    bool IsEqual(const TQDClass& a_other) const;
    // The first spell of that level's list with the id; null outside levels 0..10 or when none.
    TQDSpell* FindSpell(uint16_t a_nSpellId, int32_t a_nLevel) const;

    int32_t m_nClassId = -1;
    int16_t m_nLevel = 0;
    TQDSpellList m_aSpells[kSpellLevelLists];
};

// The work record of the saving throw and hit point computations.
struct TQDClassModifiers {
    int32_t m_aClassId[MAX_NUMBER_OF_CLASSES] = {-1, -1, -1};
    uint8_t m_aClassLevel[MAX_NUMBER_OF_CLASSES] = {0, 0, 0};
    uint8_t m_nRace = 0;
    int32_t StrAdjust = 0;
    int32_t DexAdjust = 0;
    int32_t ConAdjust = 0;
    int32_t IntAdjust = 0;
    int32_t WisAdjust = 0;
    int32_t ChaAdjust = 0;
    uint8_t m_nBaseFort = 0;
    uint8_t m_nBaseReflex = 0;
    uint8_t m_nBaseWill = 0;
};

// Fills the record's base saves from the classes' saving throw tables and its ability
// adjustments from the race row.
void ComputeBaseSavingThrows(TQDClassModifiers& r_modifiers);
int32_t GetAbilityModifier(int32_t a_nScore);

// The largest of the templates' new hit dice (TCreatureListFiles::GetTemplateNewHitDie; 0 for
// none); only a creature with templates loads the rule tables for it.
int32_t GetLargestTemplateNewHitDie(const std::vector<uint16_t>& a_templates);

class TQDCreature : public TQDObject, public TQDContainer {
public:
    explicit TQDCreature(bool a_bInstance);
    virtual ~TQDCreature();

    // The total cost of the equipped items; the blueprint and the placed creature answer it.
    virtual int32_t GetEquippedValue() = 0;

    void CopyFrom(const TQDCreature& a_other);
    bool IsEqualData(const TQDCreature& a_other) const;
    bool IsEqual(const TQDCreature& a_other) const;
    bool HasFeat(uint16_t a_nFeat) const;
    void ClearFeats();
    void ClearSpecialAbilities();
    TQDClass& GetClass(int32_t a_nIndex);
    const TQDClass& GetClass(int32_t a_nIndex) const;
    void SetSkillRank(int32_t a_nIndex, uint8_t a_nRank);
    uint8_t GetSkillRank(int32_t a_nIndex) const;
    // Whether the appearance row is part-based ("MODELTYPE" "P") decides the 19 body parts.
    void SetAppearance(uint16_t a_nAppearance);

    int32_t GetTotalLevel() const;
    int16_t ComputeHitPoints() const;
    int32_t GetBaseAttackBonus() const;
    // The spell's level for the class with the metamagic adjustment; -1 when the class has no
    // spell column or the cell is empty.
    static int32_t GetSpellLevel(int32_t a_nClassId, const TQDSpell& a_spell, const C2DA& a_metaMagic,
                                 const C2DA& a_spells);
    // Rates the creature and stores the rating in ChallengeRating (unchanged without class
    // levels); the optional outputs get the raw value, its text and the rating's text.
    void ComputeChallengeRating(float* r_pRaw = nullptr, CTavString* r_pRawText = nullptr,
                                CTavString* r_pText = nullptr);
    // Maps a value below 1 through "FractionalCR"; a value of at least 1 only sets the text.
    static void GetFractionalChallengeRating(float* r_pValue, CTavString* r_pText);

    void ReadGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct);
    void WriteGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct) const;

    CTavLocString FirstName;
    CTavLocString LastName;
    uint8_t Race = 0;
    uint8_t Phenotype = 0;
    uint8_t Gender = 0;
    uint16_t AppearanceType = 0;
    uint16_t PortraitId = 0;
    CResRef Portrait;
    CResRef Conversation;
    uint8_t IsPC = 0;
    uint16_t FactionID = 1;
    uint8_t GoodEvil = 50;
    uint8_t LawfulChaotic = 50;
    uint8_t Disarmable = 1;
    CTavString Subrace;
    CTavString Deity;
    uint16_t SoundSetFile = 0;
    uint8_t Plot = 0;
    uint8_t IsImmortal = 0;
    uint8_t Interruptable = 1;
    uint8_t NoPermDeath = 0;
    uint8_t BodyBag = 0;
    uint8_t Lootable = 0;
    uint32_t DecayTime = 0;
    uint8_t StartingPackage = 0;
    int32_t m_nPartCount = 0;
    std::unique_ptr<uint8_t[]> m_pBodyParts;
    std::unique_ptr<uint8_t[]> m_pColors;
    uint8_t AppearanceHead = 0;
    uint32_t Wings = 0;
    uint32_t Tail = 0;
    uint8_t Str = 0;
    uint8_t Dex = 0;
    uint8_t Con = 0;
    uint8_t Int = 0;
    uint8_t Wis = 0;
    uint8_t Cha = 0;
    int32_t WalkRate = 0;
    int16_t HitPoints = 0;
    int16_t CurrentHitPoints = 0;
    int16_t MaxHitPoints = 0;
    uint8_t NaturalAC = 0;
    // Levels added in the editor; no file field holds it.
    uint8_t m_nCharacterLevelCount = 0;
    int16_t RefBonus = 0;
    int16_t WillBonus = 0;
    int16_t FortBonus = 0;
    float ChallengeRating = 1.0f;
    int32_t CRAdjust = 0;
    uint8_t PerceptionRange = 11;
    CResRef m_aScripts[kCreatureScripts];
    std::vector<std::unique_ptr<uint16_t>> m_lFeats;
    std::vector<std::unique_ptr<TQDSpecialAbility>> m_lSpecialAbilities;
    TQDClass m_aClasses[MAX_NUMBER_OF_CLASSES];
    std::vector<uint8_t> m_lSkills;
    std::vector<uint16_t> m_lTemplates;

private:
    TQDClassModifiers MakeModifiers() const;
};

// The labels of the event scripts, in field order.
extern const char* const kCreatureScriptLabels[kCreatureScripts];
// The labels of body parts 0 to 17.
extern const char* const kCreatureBodyPartLabels[kCreatureBodyParts - 1];

class TQDCreatureTemplate : public TQDTemplate, public TQDCreature {
public:
    TQDCreatureTemplate();
    ~TQDCreatureTemplate() override;

    int Load(const CTavString& a_sResName, int32_t a_nResType) override;
    // The palette's preview: the placed creature's model built from the blueprint's item
    // blueprints, with no place, no scene and no cloak (the caller's object).
    CLumObject* BuildModel() override;
    void ReadGFF(CResGFF* a_pGFF) override;
    int Save(const CTavString& a_sPath) override;
    void SetResType(int32_t a_nResType) override { m_nResType = a_nResType; }
    void SetRace(uint8_t a_nRace) { Race = a_nRace; }
    int32_t GetEquippedValue() override;

    void ReadFields(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct);
    int WriteFields(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct);
};

// The palette texture of a body part model (a_sModel = prefix + a_sSuffix, the suffix "_" + part
// name + number): for a placed creature the race letter "h" up to appearance 568, then whichever of
// the fallbacks exists (race letter "h", phenotype 0; or "p" + gender + "h0" from phenotype 10);
// for the preview always race letter "h", phenotype 0 when that texture is missing.
CTavString GetCreaturePartTexture(const CTavString& a_sModel, const CTavString& a_sSuffix, const CTavString& a_sGender,
                                  uint16_t a_nAppearance, uint8_t a_nPhenotype, bool a_bPreview);

// A creature placed in an area: the "Creature List" struct of the area's instance file. Its model
// is assembled from the appearance tables: a race model, or a part-based body with its armour,
// robe, helmet or head and cloak, then the weapons, wings and tail. Every engine object of the
// model hangs below the root and dies with it; the instance deletes the root and its four
// further engine objects once.
//
// Its struct: "XPosition", "YPosition", "ZPosition" FLOAT; the heading as the direction
// "XOrientation" = sin(-heading), "YOrientation" = cos(-heading) FLOAT; "Comment" into the
// comment file's struct; the creature fields; the instance-form inventory (when it has items).
class TQDCreatureInstance : public TQDBase, public TQDCreature {
public:
    static constexpr int32_t kFurtherObjects = 4;

    // An empty instance; from a creature blueprint only the identity and the body-part layout
    // (the caller applies SetTemplate before the instance is used).
    TQDCreatureInstance(Scene* a_pScene, TQDTemplate* a_pTemplate);
    // Placed from the blueprint at the orientation and position, with its model built.
    TQDCreatureInstance(Scene* a_pScene, TQDTemplate* a_pTemplate, float a_fW, float a_fX, float a_fY, float a_fZ,
                        float a_fPosX, float a_fPosY, float a_fPosZ);
    ~TQDCreatureInstance() override;

    void RecreateModel() override;
    // The model without recording its names; RecreateModel records them in m_slModelNames.
    CLumObject* CreateModel(const TQDNameList& a_models, const TQDNameList& a_others) override;
    void SetTemplate(TQDTemplate* a_pNewTemplate) override;
    void WriteGITFields(CResGFF* a_pGIT, const CResGFFStructRef* a_pStruct, const CResGFFStructRef* a_pComment,
                        CResGFF* a_pGIC) override;
    void ReadGITFields(CResGFF* a_pGIT, const CResGFFStructRef* a_pStruct, const CResGFFStructRef* a_pComment,
                       CResGFF* a_pGIC) override;
    int32_t GetEquippedValue() override;
    virtual void ApplyTemplateModel(TQDTemplate* a_pTemplate);

    // Builds the model, adding the names of its models to the list when one is given.
    CLumObject* BuildCreatureModel(TQDNameList* r_pNames);

    // Engine objects the instance holds beside its model; it only deletes them.
    CLumObject* m_apFurtherObjects[kFurtherObjects] = {};
};

// Palette id and first name of a creature blueprint without keeping it; false when unreadable.
bool ReadCreaturePaletteInfo(const CTavString& a_sResRef, uint32_t& r_nPaletteID, CTavLocString& r_lsName);
