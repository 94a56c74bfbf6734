// The editor's object model base. Every game object lives in two forms: a blueprint, one GFF
// resource of the kind's blueprint type in the module's work folder, and an instance placed in an
// area's instance file. Both forms share one data class per kind, derived from TQDObject:
//
//   blueprint class = TQDTemplate, then the kind data     (e.g. TQDTriggerTemplate)
//   instance class  = TQDBase (or TQDPolygon), then the kind data
//
// Code that holds a blueprint or an instance of an unknown kind asks for a kind by casting to the
// kind's class; the base gives no do-nothing kind queries of its own.
//
// A blueprint file: the kind's file type, version "V3.2", everything in the top-level struct: the
// kind data's fields, then "PaletteID" (BYTE; the store's "ID"), then "Comment" (CTavString).
// Reading, an absent palette id gives 255 and an absent comment keeps the comment held before.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "math3d/quaternion.h"
#include "math3d/vector.h"
#include "qdtoolset/qdtftvar.h"
#include "tavbase/resgff.h"
#include "tavbase/resref.h"
#include "tavbase/tavlocstring.h"
#include "tavbase/tavstring.h"

class CLumObject;
class Scene;

class TQDCreatureTemplate;
class TQDDoorTemplate;
class TQDItemTemplate;
class TQDEncounterTemplate;
class TQDPlaceableTemplate;
class TQDSoundTemplate;
class TQDTriggerTemplate;
class TQDWaypointTemplate;
class TQDStoreTemplate;
class TQDItemGeneratorTemplate;

class TQDCreatureInstance;
class TQDDoorInstance;
class TQDEncounterInstance;
class TQDItemInstance;
class TQDPlaceableInstance;
class TQDSoundInstance;
class TQDStoreInstance;
class TQDTriggerInstance;
class TQDWaypointInstance;
class TQDEncounterSpawnPoint;

// The blueprint kinds with their resource types: the current type (the one written) and the type
// of an earlier release, still read; the waypoint has none (kNoResType).
enum class EQDBlueprintKind { kCreature, kItem, kDoor, kPlaceable, kTrigger, kEncounter, kWaypoint, kSound, kStore };

struct TQDBlueprintKind {
    EQDBlueprintKind m_kind;
    int32_t m_nCurrentType;
    int32_t m_nOldType;
    // Four characters, as the GFF header carries them: "UTC " for the current type, "BTC " for the
    // old one (the waypoint has no old type).
    const char* m_pFileType;
    const char* m_pOldFileType;
    // The kind's word, the default name of its blueprints ("creature", "item" ...).
    const char* m_pWord;
};

inline constexpr int32_t kNoResType = -1;
inline constexpr uint32_t kNoPaletteID = 255;
inline constexpr const char* kBlueprintVersion = "V3.2";

const TQDBlueprintKind& GetBlueprintKind(EQDBlueprintKind a_kind);
// The kind whose current or old type this is; null for any other type.
const TQDBlueprintKind* FindBlueprintKindOfType(int32_t a_nResType);

// The data every kind shares.
class TQDObject {
public:
    TQDObject();
    ~TQDObject();
    TQDObject(const TQDObject&) = delete;
    TQDObject& operator=(const TQDObject&) = delete;

    // Copies description, name, resource type, blueprint name, comment and tag; the variable table
    // is the kinds' to copy.
    void CopyFrom(const TQDObject& a_other);
    // The same fields equal (the name's texts and string reference); the variable table is the
    // kinds' to compare.
    bool IsEqual(const TQDObject& a_other) const;

    CTavLocString LocalizedName;
    CTavLocString m_lsDescription;
    CTavString Comment;
    CResRef TemplateResRef;
    // The type of the blueprint file the data came from; kNoResType while none.
    int32_t m_nResType = kNoResType;
    CTavString Tag;
    std::unique_ptr<TQDScriptVariableTable> m_pVarTable;
};

// The blueprint base; the blueprint class destroys its kind data through the virtual destructor.
class TQDTemplate {
public:
    TQDTemplate();
    virtual ~TQDTemplate();
    TQDTemplate(const TQDTemplate&) = delete;
    TQDTemplate& operator=(const TQDTemplate&) = delete;

    // Loads the blueprint by name: a_nResType kNoResType tries the current type, then the old
    // one. 1 when a file was read, 0 otherwise; the blueprint always carries the name it was
    // loaded under.
    virtual int Load(const CTavString& a_sResName, int32_t a_nResType) = 0;
    // The palette preview's engine object (the caller's); none in the base.
    virtual CLumObject* BuildModel() { return nullptr; }
    virtual void ReadGFF(CResGFF* a_pGFF) = 0;
    // Writes the blueprint file; the GFF writer's result (non-zero on success).
    virtual int Save(const CTavString& a_sPath) = 0;
    // Stores the type in the kind data's m_nResType.
    virtual void SetResType(int32_t a_nResType) = 0;

    // LocalizedName in the editor's language, filled by ReadGFF.
    CTavString m_sDisplayName;
    // "PaletteID"; kNoPaletteID while neither read nor set.
    uint32_t m_nPaletteID = kNoPaletteID;
};

// Opens the resource (name, type) as a GFF of that file type; on success the GFF (the caller's)
// and its top-level struct. False when the resource cannot be read.
bool LoadTemplateGFF(std::unique_ptr<CResGFF>& r_pGFF, CResGFFStructRef& r_top, const CResRef& a_cResRef,
                     const char* a_pFileType, int32_t a_nResType);
// Steps 1 and 2 of a blueprint's Load: sets the data's TemplateResRef, chooses the type (the
// current one before the old one for kNoResType) and records it in m_nResType, and opens the GFF.
// Null when nothing could be opened; a type that is neither of the kind's opens nothing.
std::unique_ptr<CResGFF> OpenBlueprintGFF(TQDObject& r_data, const CTavString& a_sResName, int32_t a_nResType,
                                          const char* a_pCurrentFileType, const char* a_pOldFileType,
                                          int32_t a_nCurrentType, int32_t a_nOldType);
// A blueprint's Load of the kind: opens the file, calls the blueprint's ReadGFF, and gives the
// data the name again; 1 when a file was read.
int LoadBlueprint(TQDTemplate& r_template, TQDObject& r_data, const CTavString& a_sResName, int32_t a_nResType,
                  const TQDBlueprintKind& a_kind);
// Steps 2 to 4 of a blueprint's ReadGFF, after the kind data: palette id (a_pPaletteLabel, 255
// when absent), comment (kept when absent) and the display name in the editor's language.
void ReadBlueprintFields(TQDTemplate& r_template, TQDObject& r_data, CResGFF* a_pGFF, const CResGFFStructRef* a_pTop,
                         const char* a_pPaletteLabel = "PaletteID");
// A blueprint's Save: a new GFF of the file type, the kind's fields by a_writeKindFields, then the
// palette id and the comment, written to the path. The writer's result.
template <class WriteKindFields>
int SaveBlueprint(const TQDTemplate& a_template, const TQDObject& a_data, const CTavString& a_sPath,
                  const char* a_pFileType, WriteKindFields a_writeKindFields, const char* a_pPaletteLabel = "PaletteID");
// The untemplated steps of SaveBlueprint.
std::unique_ptr<CResGFF> StartBlueprintGFF(const char* a_pFileType, CResGFFStructRef& r_top);
int FinishBlueprintGFF(CResGFF& r_gff, const CResGFFStructRef& a_top, const TQDTemplate& a_template,
                       const TQDObject& a_data, const CTavString& a_sPath, const char* a_pPaletteLabel);

template <class WriteKindFields>
int SaveBlueprint(const TQDTemplate& a_template, const TQDObject& a_data, const CTavString& a_sPath,
                  const char* a_pFileType, WriteKindFields a_writeKindFields, const char* a_pPaletteLabel)
{
    CResGFFStructRef l_top;
    std::unique_ptr<CResGFF> l_pGFF = StartBlueprintGFF(a_pFileType, l_top);
    if (l_pGFF == nullptr) {
        return 0;
    }
    a_writeKindFields(l_pGFF.get(), &l_top);
    return FinishBlueprintGFF(*l_pGFF, l_top, a_template, a_data, a_sPath, a_pPaletteLabel);
}

// The names of the model resources that make up an instance's model.
using TQDNameList = std::vector<CTavString>;

// The instance base. Its destructor is virtual, so deleting an instance through the base is
// correct as well as deleting it through its concrete class chosen by the kind queries.
class TQDBase {
public:
    explicit TQDBase(Scene* a_pScene = nullptr);
    // Deletes the model.
    virtual ~TQDBase();
    TQDBase(const TQDBase&) = delete;
    TQDBase& operator=(const TQDBase&) = delete;
    // No kind answers it.
    // Deletes the model, builds it again from the name lists and updates the bounds.
    virtual void RecreateModel() = 0;
    // Builds the engine object at the instance's position and orientation, in its scene and tied
    // to the instance for picking; null when the engine cannot make it.
    virtual CLumObject* CreateModel(const TQDNameList& a_models, const TQDNameList& a_others) = 0;
    // The box of the model's geometry in the instance's own frame (relative to its position,
    // unrotated); unchanged without a model or without geometry.
    virtual void UpdateBounds();
    // Copies the kind data of a blueprint of the instance's kind.
    virtual void SetTemplate(TQDTemplate* a_pNewTemplate) = 0;
    // The instance's struct of the area instance file and its comment's struct of the comment file
    // (both of which may be null when reading); the base writes and reads nothing.
    virtual void WriteGITFields(CResGFF* a_pGIT, const CResGFFStructRef* a_pStruct, const CResGFFStructRef* a_pComment,
                                CResGFF* a_pGIC);
    virtual void ReadGITFields(CResGFF* a_pGIT, const CResGFFStructRef* a_pStruct, const CResGFFStructRef* a_pComment,
                               CResGFF* a_pGIC);
    // Puts the model into the instance's scene, or out of every scene.
    virtual void ShowModel(bool a_bShow);
    // Bytes of the model resources named in m_slModelNames.
    virtual int GetModelSize();

    void SetPosition(float a_fX, float a_fY, float a_fZ);
    void SetOrientation(float a_fW, float a_fX, float a_fY, float a_fZ);
    // Orientation, scene, bounds and position; not the model, the name lists or the undo age.
    void CopyFrom(const TQDBase& a_other);
    // The facing values the instance file held (an angle, or a direction's two parts), kept with
    // the orientation they gave. Angles turned into a quaternion and back come out a few units
    // of the last place off: while the orientation is unchanged, facing values computed for a
    // write that agree with the ones read to within that are replaced by the ones read, so that
    // saving an unchanged area writes what was read. Values that differ more (a direction of
    // another length, an angle past a full turn) are written in the computed form.
    void RememberReadFacing(float a_f0, float a_f1 = 0.0f);
    void KeepReadFacing(float& r_f0, float& r_f1) const;

    CLumObject* m_pModel = nullptr;
    Quaternion m_qOrientation{1.0f, 0.0f, 0.0f, 0.0f};
    Scene* m_pScene = nullptr;
    Vector m_vBoundsMax{0.0f, 0.0f, 0.0f};
    Vector m_vBoundsMin{0.0f, 0.0f, 0.0f};
    Vector m_vPosition{0.0f, 0.0f, 0.0f};
    TQDNameList m_slModelNames;
    TQDNameList m_slOtherNames;
    int32_t m_nUndoAge = 0;

private:
    struct TReadFacing {
        Quaternion m_qOrientation{1.0f, 0.0f, 0.0f, 0.0f};
        float m_f0 = 0.0f;
        float m_f1 = 0.0f;
        bool m_bSet = false;
    } m_readFacing;
};

// The per-frame update of every engine object of the list; null entries are skipped.
void UpdateObjects(const std::vector<CLumObject*>& a_objects, float a_fElapsed);
// Starts the animation on every engine object of the list with the engine's three values as
// given; null entries are skipped.
void PlayAnimationOnObjects(const std::vector<CLumObject*>& a_objects, const char* a_pAnimation, float a_fSpeed,
                            int a_nFlags, float a_fStartTime);
