// CQDCVisualEffect: one row of the rules' "visualeffects" table played on a client object. A row
// names up to three effect models (the ground, impact and head slots), each hung on a node of the
// object's model and running its "impact", "duration" and "cessation" animations, three sounds, a
// camera shake, and for each phase optionally a programmatic effect: a numbered change of the
// object made in code (environment map, tint, light, transparency, colour pulse, texture, removal,
// display flag). The programmatic families live in qdcprogfx*.cpp.
//
// Life of a record (its owner is the object's visual-effect list, clientworld/qdcobject.h):
//
//   construct -> Load -> [Start -> AttachModels] -> Update every frame -> Stop(1) -> ... -> finished
//                                \-- Hide / Show from the channel arbitration, Stop(0) interrupts --/
//
// Per model slot:  none -> impact (1) -> duration (2, duration effects) -> cessation (3) -> linger
// -> done; an instant effect lingers straight after its impact. Programmatic phase: 0 -> 1 (impact
// id, 1000 ms) -> 2 (duration id, until Stop) -> 3 (cessation id, 1000 ms) -> 0, skipping absent
// ids. The record is finished when every slot is done, the finish flag is set and the
// programmatic phase is 0; the owner then ends and deletes it.
//
// The record finds its target and source by id on every use: either may go away while it lives.
// Every engine object it makes (the three models and the programmatic model) it owns and deletes
// after detaching it and taking it out of its scene. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "math3d/vector.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class C2DA;
class CQDCObject;
template <class T>
class CTavLinkedList;
class CTavSoundSource;
class Gob;

class CQDCVisualEffect {
public:
    static constexpr uint32_t kNoObject = 0x7f000000u;
    static constexpr uint16_t kNoProgFx = 0xFFFF;
    static constexpr int kSlots = 3;
    enum ESlot : int { kSlotGround = 0, kSlotImpact = 1, kSlotHead = 2 };
    enum EPhase : uint16_t { kPhaseNone = 0, kPhaseImpact = 1, kPhaseDuration = 2, kPhaseCessation = 3 };

    // Channels of the programmatic families: the object shows one effect with a nonzero priority
    // per channel at a time.
    static constexpr uint8_t kChannelNone = 0;
    static constexpr uint8_t kChannelTexture = 1;
    static constexpr uint8_t kChannelEnvironmentMap = 2;
    static constexpr uint8_t kChannelLight = 4;
    static constexpr uint8_t kChannelBeam = 7;
    static constexpr uint8_t kChannelRemoval = 8;
    static constexpr uint8_t kChannelDeath = 9;
    static constexpr uint8_t kChannelMissile = 10;
    static constexpr uint8_t kChannelProjectile = 11;
    static constexpr uint8_t kChannelConjure = 12;
    static constexpr uint8_t kChannelTransparency = 13;

    // Rows the object's list treats apart.
    static constexpr uint16_t kRowWhileHidden = 355;
    static constexpr uint16_t kRowReattach = 119;
    // The row whose impact always runs the projectile family.
    static constexpr uint16_t kRowProjectile = 999;
    static constexpr uint16_t kProjectileProgFx = 1100;
    // The impact id that puts the target model's root back in place when its impact ends.
    static constexpr uint16_t kResetRootProgFx = 1792;

    static constexpr uint32_t kProgFxPhaseMs = 1000;
    static constexpr uint32_t kLingerMs = 3000;
    static constexpr uint32_t kMissingImpactMs = 1000;
    // Effects stand this much above the object's position when their sounds play.
    static constexpr float kSoundHeight = 1.5f;
    static constexpr uint8_t kSoundGroup = 11;
    static constexpr int32_t kEffectLightPriority = 3;

    // Ids 0x7f000000, texts empty, alpha now 1.0, everything else 0.
    CQDCVisualEffect();
    // Deletes the duration sound and releases the models.
    ~CQDCVisualEffect();
    CQDCVisualEffect(const CQDCVisualEffect&) = delete;
    CQDCVisualEffect& operator=(const CQDCVisualEffect&) = delete;

    // Reads the row and makes its models. 0 when the target is no client object; then the caller
    // ends and deletes the record. A row beyond the table loads with nothing to show (and a log
    // line) rather than reading someone else's cells.
    int Load(uint16_t a_nRow, int32_t a_bInstant, uint32_t a_oidTarget, uint32_t a_oidSource, uint8_t a_nSourceNodeKind,
             uint8_t a_nTargetNodeKind, const Vector& a_vPosition);
    // Hangs the models and the programmatic model on the target; 1 at once when attached already
    // and not forced; 0 when the target is gone.
    int AttachModels(int32_t a_bForce);
    // Takes every model out of the scene; the record keeps them.
    void DetachModels();
    // Runs the impact (or duration) animations, the programmatic effect, the shake and the sounds;
    // only once per arming and never after the finish.
    void Start();
    // Runs the cessation; with a_bFinish the effect ends, without it is only interrupted and may be
    // started again. Before the first start only the finish request is recorded.
    void Stop(int32_t a_bFinish);
    void Update(uint32_t a_nElapsed);
    // Models out of the scene without touching the phases, and back with the programmatic state
    // reapplied.
    void Hide();
    void Show();
    int IsFinished() const;
    int IsInCessation() const;
    // Stops the programmatic effect of the current phase, releases all models and the duration
    // sound.
    void End();
    void ReleaseModels();
    uint8_t GetChannel() const { return m_nChannel; }
    static uint8_t GetChannelForProgFx(uint16_t a_nProgFx);

    // ---- Programmatic effects (qdcprogfx*.cpp) ----
    // Nothing unless attached.
    void StartProgFx(uint16_t a_nProgFx);
    void StopProgFx(uint16_t a_nProgFx);
    // The per-frame step of the blinking families (401, 404, 500-599).
    void PulseProgFx(uint16_t a_nProgFx, uint32_t a_nElapsed);
    // The model a family needs (the light), or the alpha target; 0 when a needed model fails.
    int CreateProgFxModel(uint16_t a_nProgFx);
    // The light model at the target's head height, hung on its ground node.
    void PlaceLight();
    // The priority and light choice of ids 300-399 without a target (the table the light start
    // reads): animation name, dynamic flag, priority and darkness; 0 for an id without a row.
    struct CLightChoice {
        const char* m_pAnimation;
        int32_t m_bDynamic;
        uint8_t m_nPriority;
        int32_t m_bNeedsDarkness;
    };
    static int ChooseLight(uint16_t a_nProgFx, CLightChoice& r_choice);
    // The tint of ids 200-217 and 400-419, the pulse colours of 500-535; 0 for an id without a row.
    static int GetTintColor(uint16_t a_nProgFx, float r_afColor[3]);
    static int GetPulseColors(uint16_t a_nProgFx, float r_afA[3], float r_afB[3]);
    // The alpha of 401 and 404 at pulse step and clock; advances step and clock as the pulse does.
    static float StepAlphaPulse(uint16_t a_nProgFx, uint8_t& r_nStep, uint32_t& r_nClock);

    // The engine's light settings on every light part of an object: the priority that orders it
    // among the scene's lights, and the dynamic (moving) or static mode.
    static void SetEngineLightPriority(Gob* a_pModel, int32_t a_nPriority);
    static void SetEngineLightsDynamic(Gob* a_pModel, int32_t a_bDynamic);

    // The engine-wide object that id 333 on the player's own creature registers (the blindness
    // light); null when none.

    // ---- Beams, spell failures, missiles, projectiles and death explosions (qdcobject_beams.cpp) ----
    // The beam model of the id ("fxbeam"); null for an id without one (613 to 699).
    static Gob* CreateBeamModel(uint16_t a_nProgFx);
    // The beam (the programmatic model) hangs on the source's node and aims at the target's node,
    // and plays "cast01"; also when either object has gone.
    void StartBeam(uint16_t a_nProgFx);
    // The spell-failure puff "vim_spellfail" ("fxfail"); 0 when it does not load.
    int CreateSpellFailModel();
    // The puff hangs on the target's head (1200) or hand (1201) conjure node and plays "impact".
    void StartSpellFail(uint16_t a_nProgFx);
    // A missile (900-999) or projectile (1100-1199) flies from the source to the target, or to the
    // effect's position when it has one; it is an independent client object once launched.
    void StartMissile(uint16_t a_nProgFx);
    void StartProjectile(uint16_t a_nProgFx);
    // The target creature bursts into the gore of its blood colour and keeps "c_dummy" as model.
    void StartDeathExplosion(uint16_t a_nProgFx);
    // The row of the gore burst of a creature; 0 when it does not explode.
    static uint16_t DeathExplosionRow(const CTavString& a_sBlood, int32_t a_nSize, int32_t a_bStone);
    // Set once the record has launched its missile or projectile or burst its creature: hanging
    // the record again (a model rebuilt, a show after a hide) must not launch another.
    int32_t m_bProgFxLaunched = 0;

    // ---- Reading ----
    uint16_t GetRow() const { return m_nRow; }
    uint32_t GetTargetId() const { return m_oidTarget; }
    uint32_t GetSourceId() const { return m_oidSource; }
    Gob* GetModel(int a_nSlot) const { return m_apModels[a_nSlot]; }
    Gob* GetProgFxModel() const { return m_pProgFxModel; }
    CTavSoundSource* GetDurationSound() const { return m_pDurationSound.get(); }

    // ---- Fields, in their order ----
    float m_afColorA[3] = {0.0f, 0.0f, 0.0f};
    float m_afColorB[3] = {0.0f, 0.0f, 0.0f};
    float m_afCurrentColor[3] = {0.0f, 0.0f, 0.0f};
    CTavString m_sSourceNode;
    CTavString m_sTargetNode;
    Vector m_vPosition = {0.0f, 0.0f, 0.0f};
    uint32_t m_oidTarget = kNoObject;
    uint32_t m_oidSource = kNoObject;
    uint32_t m_anModelTimers[kSlots] = {0, 0, 0};
    uint16_t m_anModelPhases[kSlots] = {0, 0, 0};
    Gob* m_apModels[kSlots] = {nullptr, nullptr, nullptr};
    Gob* m_pProgFxModel = nullptr;
    int32_t m_anLingerTimers[kSlots] = {0, 0, 0};
    uint32_t m_nProgFxTimer = 0;
    // Set when an impact or cessation began during this frame (the server's record or its removal
    // handled): the frame's elapsed time ran before it began, so the first update does not count
    // it, and the phase is drawn at least once.
    int32_t m_bProgFxPhaseFresh = 0;
    // The pulse clock of an impact or cessation phase, whose timer counts the phase down instead.
    uint32_t m_nPhasePulseClock = 0;
    uint16_t m_anProgFx[3] = {0, 0, 0};
    int32_t m_bAttached = 0;
    int32_t m_abModelDone[kSlots] = {0, 0, 0};
    int32_t m_bLingering = 0;
    int32_t m_bStartArmed = 0;
    int32_t m_bStarted = 0;
    int32_t m_bFinished = 0;
    uint16_t m_nRow = 0;
    uint8_t m_nProgFxPhase = 0;
    uint8_t m_nPulseStep = 0;
    int32_t m_bIsDuration = 0;
    float m_fAlphaNow = 1.0f;
    float m_fAlphaTarget = 1.0f;
    int32_t m_bLightDynamic = 0;
    uint8_t m_nPriority = 0;
    uint8_t m_nChannel = 0;
    int32_t m_bNeedsDarkness = 0;
    int32_t m_bShown = 0;
    std::unique_ptr<CTavSoundSource> m_pDurationSound;
    int32_t m_bOrientWithObject = 0;

private:
    // The target and source as client objects; null when gone.
    CQDCObject* FindTarget() const;
    CQDCObject* FindSource() const;
    // Hangs the three models on the target's nodes (AttachModels and Show share it).
    void HangModels(CQDCObject* a_pTarget);
    // Out of the scene and deleted.
    void DeleteProgFxModel();
    // The effect's sounds at the target, raised by kSoundHeight; nothing when it is gone.
    void PlaySoundAtTarget(const CTavString& a_sSound);
    // Cells of the loaded row; a row outside the table reads as absent.
    int ReadInt(const char* a_pColumn, int32_t& r_nValue) const;
    int ReadText(const char* a_pColumn, CTavString& r_sValue) const;
    int ReadFloat(const char* a_pColumn, float& r_fValue) const;
    // The alpha pulse and colour pulse steps of PulseProgFx on the clock given.
    void PulseAlpha(uint16_t a_nProgFx, uint32_t a_nElapsed, uint32_t& r_nClock);
    void PulseColor(uint32_t a_nElapsed, uint32_t& r_nClock);
    // The texture family's start and stop.
    void StartTexture(uint16_t a_nProgFx);
    void StopTexture(uint16_t a_nProgFx);
    void StartLight(uint16_t a_nProgFx);
    void StopLight(uint16_t a_nProgFx);

};

// The gore models stay loaded while the game runs (from the rules' creation to shutdown), so that
// bursts find them at once. A model that does not load is left out.
void LoadGoreModels();
void ReleaseGoreModels();
// The kept models, in the order of their names.
const CTavLinkedList<Gob>& GetGoreModels();
