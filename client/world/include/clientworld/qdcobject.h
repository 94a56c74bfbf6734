// CQDCObject: the base of the client's copies of the server's objects. It keeps what every kind
// shows (area, position, facing, the animated model, the current and default animation with a
// queue of timed animations, portrait, visual effects, fade and shown state) and the registration
// in the client's object array and AI list, which it leaves again in its destructor.
//
// Object ids are the server's, as they travel (bit 31 set); the array keeps them in its top-bit half.
//
// The virtual operations below follow those of CQDGameObject in this order; the kinds replace them.
// Per-frame update, model loading, unloading of a model part and model destruction have no base
// behaviour: every kind supplies them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "clientvisuals/qdcanimbase.h"
#include "clientvisuals/qdcvisualeffect.h"
#include "clientworld/qdcanimcallbackdata.h"
#include "clientworld/qdcobjecttexts.h"
#include "gamerules/qdgameobject.h"
#include "math3d/vector.h"
#include "tavbase/resref.h"
#include "tavbase/tavlist.h"
#include "tavbase/tavstring.h"

class CQDGameObjectArray;
class CQDWorldTimer;
class CQDCArea;
class CTavSoundSource;
class Scene;
class Gob;

// One text over an object. Feedback texts keep their colour, font and background; the object's own
// line (chat and quick chat) keeps the size factor it is drawn at and how long its speech lasts.
struct CQDCFloatingText {
    CTavString m_sText;
    float m_afColor[3] = {1.0f, 1.0f, 1.0f};
    CResRef m_cFont;
    int32_t m_bBackground = 0;
    float m_fFactor = 1.0f;
    float m_fLength = 0.0f;
};

// The trap state that doors and placeables show.
struct CQDCTrapState {
    int32_t m_bHostile = 0;
    int32_t m_bDetected = 0;
    int32_t m_bFlag3 = 0;
    int32_t m_bFlag4 = 0;
    int32_t m_bFlag5 = 0;
    // Whether the highlight of the detected trap is up; the object shows it.
    int32_t m_bHighlightShown = 0;
};

// One timed animation waiting in an object's queue. The entry owns its callback data.
struct CQDCAnimQueueEntry {
    uint32_t m_bUsed = 0;
    uint16_t m_nAnimation = 0;
    uint32_t m_nDueDay = 0;
    uint32_t m_nDueTime = 0;
    uint32_t m_nDuration = 500;
    float m_fSpeed = 1.0f;
    CQDCAnimCallbackData* m_pData = nullptr;
};

class CQDCObject : public CQDGameObject {
public:
    static constexpr uint16_t kInitialQueueCapacity = 8;
    static constexpr uint16_t kQueueGrowth = 8;
    // The queue's count is a byte: combat rounds may ask for more, and those are refused.
    static constexpr uint16_t kMaxQueuedAnimations = 255;
    static constexpr uint32_t kEmptyQueueDuration = 500;
    // A late entry still plays this long, faster, so that it ends at its planned end.
    static constexpr uint32_t kMinimumLateDuration = 50;
    static constexpr uint8_t kWholeModel = 255;
    static constexpr int kImpactStates = 6;

    CQDCObject(uint8_t a_nObjectType, uint32_t a_nId = QD_OBJECT_INVALID);
    // Leaves the marked objects, ends its visual effects, leaves the AI list, then frees what it
    // owns. A kind takes its model down in its own destructor first.
    ~CQDCObject() override;
    CQDCObject(const CQDCObject&) = delete;
    CQDCObject& operator=(const CQDCObject&) = delete;

    // ---- Virtual operations, in slot order after those of CQDGameObject ----
    CQDCObject* AsClientObject() override { return this; }
    void SetId(uint32_t a_nId) override { m_idSelf = a_nId; }
    // The world time of the object's last update (day, milliseconds into the day); only kinds
    // that measure their frames keep it.
    virtual void SetLastUpdateTime(uint32_t a_nDay, uint32_t a_nTime);
    virtual void AIUpdate() = 0;
    // Creates the kind's model (replacing any model it has) and loads the resource as the part;
    // 1 on success.
    virtual int LoadModel(const CResRef& a_cModel, uint8_t a_nPart) = 0;
    virtual void UnloadModelPart(uint8_t a_nPart) = 0;
    virtual void DestroyModel() = 0;
    // The object's row in the game master's chooser is drawn selected, or normal again.
    virtual void Select();
    virtual void Deselect();
    // Leaves the old area's id list and joins the new one's (null: no area).
    virtual void SetArea(CQDCArea* a_pArea);
    virtual void SetOrientation(float a_fX, float a_fY, float a_fZ);
    virtual void SetPosition(float a_fX, float a_fY, float a_fZ);
    // Called whenever the position is set and when the facing turns noticeably.
    virtual void OnPositionChanged();
    // The model joins the scene (null: leaves its scene).
    virtual void SetScene(Scene* a_pScene);
    // The model's engine object of the part; null without model.
    virtual Gob* GetPartObject(uint8_t a_nPart);
    virtual void OpenContextMenu();
    // Queues the animation after those waiting: a door and a placeable through their own queueing,
    // every other kind as a 500 ms timed animation due now. Takes the data.
    virtual void QueueAnimation(uint16_t a_nAnimation, CQDCAnimCallbackData* a_pData);
    virtual int SetHighlight(float a_fRed, float a_fGreen, float a_fBlue, uint8_t a_nLayer, int32_t a_bAreaLight);
    virtual int ClearHighlight(uint8_t a_nLayer);
    // "DEFAULT" (any case) means the environment map of the current area's tileset, or "chrome1".
    virtual int SetPartEnvironmentMap(uint8_t a_nPart, int32_t a_bRemember, const CResRef& a_cTexture);
    virtual int SetEnvironmentMap(int32_t a_bRememberFlag, int32_t a_bRemember, const CResRef& a_cTexture);

    // ---- Visual effects ----
    // The object owns its records (m_lstVisualEffects), in order of application. Per channel only
    // the record with the smallest nonzero priority shows (the later one on a tie); records of
    // priority 0 all show. While the object is hidden new records wait unstarted, except row 355.
    // Loads a record of the row with this object as target and the source (the other end of a
    // beam, or none); 1 when added, 0 when the record did not load (it is deleted then).
    virtual int ApplyVisualEffect(uint16_t a_nRow, int32_t a_bInstant, uint32_t a_oidSource, uint8_t a_nSourceNodeKind,
                                  uint8_t a_nTargetNodeKind, float a_fX, float a_fY, float a_fZ);
    // Tells the first live record of the row (not finished, not in its cessation) to end; 0 when
    // there is none.
    virtual int RemoveVisualEffect(uint16_t a_nRow);
    // Ends and deletes every record at once.
    virtual void DeleteVisualEffects();
    // Hangs every attached record on the model again (after the kind rebuilt it); with the flag,
    // records of row 119 stay as they are. 0 while the object is hidden.
    virtual int ReattachVisualEffects(int32_t a_bSkipReattachRow);
    // Once per frame from the kind's per-frame update, with the frame's time step: runs the records
    // and deletes those that finished.
    virtual void UpdateVisualEffects();
    // Every record plays its cessation and ends.
    virtual void StopVisualEffects();
    // Shows the channel's winner and the records of priority 0, hides the others. The record
    // argument is not read.
    virtual void ArbitrateVisualEffectChannel(uint8_t a_nChannel, CQDCVisualEffect* a_pRecord);
    virtual void HideVisualEffects();
    virtual void ShowVisualEffects();
    // 1 when a record of the row is in the list and not finished.
    int HasVisualEffect(uint16_t a_nRow) const;
    // The first record of the row in the list, finished or not; null when none.
    CQDCVisualEffect* FindVisualEffect(uint16_t a_nRow) const;
    int32_t CountVisualEffects() const { return m_lstVisualEffects.Count(); }
    // Hides or shows the object with its shadows and visual effects (row 355 is left alone).
    void SetHidden(int32_t a_bHidden);
    // 1, loading nothing: only creatures and placeables have a shadow blob of their own.
    virtual int LoadShadowBlob() { return 1; }
    // Stores the normal; the model's shadow blob tilts to it.
    virtual void SetGroundNormal(float a_fX, float a_fY, float a_fZ);

    // ---- Position and facing, for callers that hold a vector ----
    void SetPosition(const Vector& a_vPosition) { SetPosition(a_vPosition.x, a_vPosition.y, a_vPosition.z); }
    void SetOrientation(const Vector& a_vFacing) { SetOrientation(a_vFacing.x, a_vFacing.y, a_vFacing.z); }
    const Vector& GetPosition() const { return m_vPosition; }
    CQDCArea* GetArea() const { return m_pArea; }

    // ---- Animation control ----
    uint16_t GetAnimation() const { return m_nAnimation; }
    int16_t GetDefaultAnimation() const { return m_nDefaultAnimation; }
    // 1 when the id is one of the kind's state animations; the default animation then becomes it.
    int SetDefaultAnimation(uint16_t a_nAnimation);
    int HasAnimation(uint16_t a_nAnimation) const;
    int IsOneShotAnimation(uint16_t a_nAnimation) const;
    // 0 for the movement animations, 1 for every other id.
    static int IsStationaryAnimation(uint16_t a_nAnimation);
    static int IsParryAnimation(uint16_t a_nAnimation);
    static int IsAttackAnimation(uint16_t a_nAnimation);
    // Moves the model towards the animation: a state animation becomes the default (with the
    // transitions queued that lead there), anything else plays at once as a one-shot; 0 without
    // model.
    int PlayAnimation(uint16_t a_nAnimation);
    // Ends a one-shot: the default animation plays again.
    int ReplayDefaultAnimation();
    // Inserts an entry due after the delay, behind those due no later. The queue takes the data:
    // it is deleted when its entry is popped or the queue emptied, or at once when the entry is
    // refused (the queue full at its limit); data already waiting in the queue is not queued twice.
    void QueueTimedAnimation(uint16_t a_nAnimation, uint32_t a_nDuration, float a_fSpeed,
                             CQDCAnimCallbackData* a_pData, uint32_t a_nDelay);
    // 1 when the first entry is due, with its animation and data and the duration and speed that
    // make a late entry end on time; else 0 with animation 0, speed 1.0, duration 500, no data.
    // The data stays the queue's.
    int PeekQueuedAnimation(uint16_t& r_nAnimation, float& r_fSpeed, uint32_t& r_nDuration,
                            CQDCAnimCallbackData*& r_pData) const;
    void PopQueuedAnimation();
    // Removes every entry (the first one, capacity times).
    void ClearAnimationQueue();
    uint8_t GetQueueCount() const { return m_nQueueCount; }
    uint16_t GetQueueCapacity() const { return m_nQueueCapacity; }
    const CQDCAnimQueueEntry& GetQueueEntry(uint16_t a_nIndex) const { return m_aQueue[a_nIndex]; }

    // ---- The model ----
    CQDCAnimBase* GetAnimBase() const { return m_pModel.get(); }
    // The animation's length in milliseconds; 1.0 without model.
    float GetAnimationLength(uint16_t a_nAnimation);
    int SetAlpha(float a_fAlpha, uint8_t a_nPart);
    // The model's alpha; 0.0 without model.
    float GetAlpha();
    int ReplaceModelTexture(const CResRef& a_cOld, const CResRef& a_cNew);
    int ReapplyTextures();
    int RestoreEnvironmentMap();

    // The world timer that runs for this object now (the normal one, or the one a pause or time
    // stop gives it); null without client.
    CQDWorldTimer* GetWorldTimer() const;

    // ---- Registration ----
    // Enters the object under its id into the array; 0 on success, nonzero when the id is taken
    // already or the array refuses it. The object leaves the array when it is destroyed, unless
    // someone unlinked it before.
    uint8_t Register(CQDGameObjectArray* a_pArray);
    // Forgets the array without touching it: the caller has unlinked the object itself.
    void Unregistered() { m_pObjectArray = nullptr; }
    // A door's or placeable's end once its timed fade-out ran out: it leaves the AI list, the
    // object array and the area's lists, and deletes itself. Nothing of it may be used after.
    void LeaveWorldAfterFadeOut(CQDCArea* a_pArea);

    // ---- Fields, in the order the kinds share them ----
    int32_t m_anImpactState[kImpactStates] = {0, 0, 0, 0, 0, 0};
    // This object's node in the client AI list; null while not listed.
    TavListPos m_pAIListPosition = nullptr;
    // Not owned.
    CQDCArea* m_pArea = nullptr;
    Vector m_vPosition = {0.0f, 0.0f, 0.0f};
    Vector m_vOrientation = {0.0f, 0.0f, 0.0f};
    // The world time of the last update: calendar day and milliseconds into the day.
    uint32_t m_nWorldDay = 0;
    uint32_t m_nWorldTime = 0;
    // The elapsed time of the current frame, written by the kind's per-frame update.
    uint32_t m_nFrameTimeStep = 0;
    uint16_t m_nAnimation = 0;
    float m_fAnimationSpeed = 1.0f;
    int16_t m_nDefaultAnimation = 0;
    uint16_t m_nQueueCapacity = kInitialQueueCapacity;
    std::vector<CQDCAnimQueueEntry> m_aQueue;
    uint8_t m_nQueueCount = 0;
    // While positive a one-shot plays and a new default animation waits for its end.
    int32_t m_nOneShotTimeLeft = 0;
    std::unique_ptr<CQDCAnimBase> m_pModel;
    // Owned records; see ApplyVisualEffect.
    CTavLinkedList<CQDCVisualEffect> m_lstVisualEffects;
    std::vector<CQDCFloatingText> m_aFloatingTexts;
    int32_t m_nFloatingTextDelay = 0;
    uint32_t m_anFadeStart[2] = {0, 0};
    uint32_t m_nFadeDuration = 0;
    uint8_t m_nFadeState = 1;
    uint8_t m_nFadeTarget = 1;
    int32_t m_bFadeTimed = 0;
    float m_fOpacity = 1.0f;
    int32_t m_bReappeared = 0;
    float m_fTextHeight = 2.1f;
    CResRef m_cPortrait;
    int16_t m_nPortraitId = -1;
    // 2 while the run animation (4) plays, otherwise 0.
    uint16_t m_nGaitWord = 0;
    uint32_t m_oidTalkPartner = QD_OBJECT_INVALID;
    int32_t m_bNameTagShown = 0;
    int32_t m_bTalking = 0;
    std::unique_ptr<CTavSoundSource> m_pSpeechSound;
    int32_t m_nVoiceValue = 0;
    int32_t m_bShadowsShown = 1;
    Vector m_vGroundNormal = {0.0f, 0.0f, 1.0f};
    int32_t m_bFadeLocked = 0;
    // The hidden flag of an object that a script took out of view: no shadows, no visual effects.
    int32_t m_bHidden = 0;
    // How often a position or a noticeable turn reached OnPositionChanged (for the client's traces).
    uint32_t m_nPositionChanges = 0;

    // ---- What the protocol steps keep of the fade, texts and voice ----
    // 1 shows the model, 0 hides it; a destroyed object is left alone.
    void SetShown(int32_t a_bShown);
    // The last fade the server asks for: the object fades out, goes once the time has run and
    // takes no other fade until the server reports it again (which lifts the lock).
    void StartFinalFadeOut(uint32_t a_nTime);
    // The server reports the object again: the lock goes, and with it the time after which the
    // object would have gone.
    void CancelFinalFadeOut();
    // An item, placeable or door shows where the area has been explored and stays hidden elsewhere.
    void UpdateAreaVisibility(CQDCArea* a_pArea);

    // Attaches a further text above the object (an empty font: the default one); 1.
    int AddFloatingText(const CTavString& a_sText, const float a_afColor[3], const CResRef& a_cFont,
                        int32_t a_bBackground);
    // The object's own line: made on first use, the text replaced by every later call; nothing while
    // the object is hidden or the show flag is 0.
    void ShowFloatingText(const CTavString& a_sText, int32_t a_bShow, float a_fFactor, float a_fLength);
    // Replaces the speech source by a new one of the resource; the mark tells a spoken line apart.
    void SetSpeechSound(const CResRef& a_cSound, int32_t a_bSpokenLine);
    CTavSoundSource* GetSpeechSound() const { return m_pSpeechSound.get(); }
    // The object's portrait name; 1 when it has one.
    int GetPortrait(CResRef& r_cPortrait) const;

    // The latest animations played (at most kRecentAnimations), oldest first, so that the order of
    // state changes and plays can be seen.
    static constexpr size_t kRecentAnimations = 16;
    std::vector<uint16_t> m_aPlayedAnimations;
    CTavString m_sName;

    int32_t m_bShown = 1;
    int32_t m_bDestroyed = 0;

    // The object's own line; null until the first one is shown.
    std::unique_ptr<CQDCFloatingText> m_pShownText;
    // Set by the chat handler once it has shown a line over the object.
    int32_t m_bFloatingTextMark = 0;
    CResRef m_cSpeechSound;
    int32_t m_bSpokenLine = 0;

    // The calendar reading (day, milliseconds into the day) of the clock the object follows, set
    // when a pause hands it to another clock so that its timed work reads on from there.
    void SetWorldTime(uint32_t a_nDay, uint32_t a_nTime)
    {
        m_nWorldDay = a_nDay;
        m_nWorldTime = a_nTime;
    }

    // ---- Traps ----
    // The icon of the trap a trigger, placeable or door carries, once an examine has named it;
    // empty before.
    CResRef m_cTrapIcon;

protected:
    // The part shared by the kinds' own model loading: a whole model (part 255), or a part when
    // there is no model yet, comes on a new animated model in place of the old one. The model's
    // engine object is loaded, and the part's name recorded with the kind of model (the record the
    // pause and the traces read by name); a new model of which neither works is dropped, leaving
    // the object without one.
    int LoadModelOfObject(const CResRef& a_cModel, uint8_t a_nPart, uint8_t a_nModelKind);
    // The default animation becomes the state and the transition into it (and out of the old one)
    // is queued.
    void ChangeDefaultAnimation(uint16_t a_nAnimation);
    // The part shared by the kinds' own model unloading: the part leaves the model.
    void UnloadModelPartOfModel(uint8_t a_nPart);
    // The part shared by the kinds' own model destruction: out of its scene, deleted.
    void DestroyModelOfObject();
    // The frame's time step from the last update time on the object's world timer; the last update
    // time becomes now.
    void MeasureFrameTimeStep();
    // The bubble's display time runs down by the frame's time step.
    void RunSpeechBubbleClock();

    // ==== Fading, shadows, texts, portrait and voice ====
public:
    static constexpr float kFadePerMillisecond = 0.0005f;
    static constexpr int32_t kFloatingTextInterval = 400;
    static constexpr float kBubbleMinimumSeconds = 4.0f;
    static constexpr float kBubbleMaximumSeconds = 12.0f;
    // The bubble sits this high over the object at this camera distance, and rises with the distance.
    static constexpr float kBubbleBaseDistance = 6.06218f;
    static constexpr float kBubbleRisePerUnit = 0.021052632f;
    static constexpr float kBubbleDepth = -5.0f;
    static constexpr uint8_t kFadeHidden = 0;
    static constexpr uint8_t kFadeShown = 1;
    static constexpr uint8_t kFadingIn = 2;
    static constexpr uint8_t kFadingOut = 3;

    // Starts a fade towards the target (1 shown, 0 hidden); a timed fade counts its duration from
    // now. 0 for a locked object, the hidden flag for a hidden one (both change nothing).
    int SetFadeTarget(uint8_t a_nTarget, int32_t a_bTimed, uint32_t a_nDuration);
    // Jumps to the state (the target follows: 1 for shown, 0 otherwise) and its opacity; the
    // model's alpha answer, 0 without model or when locked.
    int SetFadeState(uint8_t a_nState);
    // One frame of the fade; 1 once a timed fade has run its duration.
    int UpdateFade();
    // The opacity the object fades towards: its translucency as the player's creature perceives it,
    // the transparency effect that shows, or 0 and 1 by the target.
    float GetFadeTargetOpacity();
    // A shown object casts a real shadow or shows its blob by "CreatureShadowDetail".
    void ApplyShadowSetup();
    // The model sways in the wind (not while time stands still) or stops.
    void SetWind(int32_t a_bOn, int32_t a_nStrength);
    virtual void DestroyShadowBlob();
    virtual void ShowShadowBlob();
    virtual void HideShadowBlob();
    virtual void EnableShadowCasting();
    virtual void DisableShadowCasting();
    // "CreatureShadowDetail" of the client's options (0, 1 or 2); 2 without options.
    static uint8_t GetShadowDetail();

    // Called once a frame by the kinds: the first waiting floating text goes to the GUI, the next
    // one 400 ms later.
    void ReleaseFloatingTexts();
    void ShowSpeechText(const CTavString& a_sText, int32_t a_bStay, float a_fFactor, float a_fTime);
    void SetSpeechPersistentText(const CTavString& a_sText);
    CTavString GetSpeechPersistentText() const;
    void SetSpeechPortrait(const CResRef& a_cPortrait);
    void SetSpeechValue(int32_t a_nValue);
    void HideSpeechBubble();
    void DeleteSpeechBubble();
    CQDSpeechBubble* GetSpeechBubble() const { return m_pSpeechBubble.get(); }
    // Places the bubble over the object through the module's camera, once a frame.
    virtual void UpdateSpeechBubble();
    // The bubble's anchor over the object for a camera that far away.
    Vector GetSpeechAnchor(float a_fCameraDistance) const;
    // The portrait name (the size kind's letter appended; empty without a portrait).
    void SetPortraitResRef(const CResRef& a_cPortrait);
    CResRef GetPortraitResRef(int a_nSizeKind) const;
    // The portrait of the "portraits" row; 1 when the row names one. The id is kept either way.
    int SetPortraitId(int16_t a_nId);
    int16_t GetPortraitId() const { return m_nPortraitId; }
    // A new voice of the sound, with its companion value.
    void SetVoice(const CResRef& a_cSound, int32_t a_nValue);
    // The milliseconds a missile takes from the object to the point: 40 units a second slow, else 55.
    uint32_t GetTravelTime(float a_fX, float a_fY, float a_fZ, int32_t a_bSlow) const;

    std::unique_ptr<CQDSpeechBubble> m_pSpeechBubble;
protected:
    // ==== end ====

    // ==== Beams, missiles, projectiles and death explosions ====

    // ==== end ====

private:
    CQDGameObjectArray* m_pObjectArray = nullptr;

};
