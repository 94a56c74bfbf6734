// CQDSEffectListHandler: gives every effect type its meaning. Two tables of 96 plain functions,
// indexed by effect type, apply and remove an effect on a server object. The AI master owns the
// one instance and forwards the objects' ApplyEffect and removals to it.
//
// Results: apply 0 = the object keeps the effect (sorted into its list), 1 = the handler is done
// with it or refused it (the object deletes it). Remove 1 = the effect may leave; any other answer
// keeps it in the list (the effect is still in the list while its remove handler runs). Types 0,
// 43, 60 and 66 are no effect types; a type without an entry, or 96 and above, answers 1 both ways.
//
// The handlers of the types register their entries in RegisterEffectHandlers (one table shared by
// every instance); InitializeEffects empties both tables and fills them from it.
//
// The helpers below are the conventions the handlers share: dead and plot targets, immunity,
// derived effects, icons, floating notices, the statistics-changed flag.
#pragma once

#include <cstdint>

class CQDSObject;
class CQDSCreature;
class CGameEffect;

// The effect list handler as its owner sees it.
class CQDSEffectListHandlerInterface {
public:
    virtual ~CQDSEffectListHandlerInterface() = default;
    virtual void InitializeEffects() = 0;
    virtual int OnApplyEffect(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading) = 0;
    virtual int OnRemoveEffect(CQDSObject* a_pObject, CGameEffect* a_pEffect) = 0;
};

class CQDSEffectListHandler : public CQDSEffectListHandlerInterface {
public:
    static constexpr int kEffectTypes = 96;
    // Distance within which players see a floating notice.
    static constexpr float kNoticeRange = 45.0f;

    using ApplyFunction = int (*)(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading);
    using RemoveFunction = int (*)(CQDSObject* a_pObject, CGameEffect* a_pEffect);

    CQDSEffectListHandler() = default;
    ~CQDSEffectListHandler() override;
    CQDSEffectListHandler(const CQDSEffectListHandler&) = delete;
    CQDSEffectListHandler& operator=(const CQDSEffectListHandler&) = delete;

    void InitializeEffects() override;
    int OnApplyEffect(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading) override;
    int OnRemoveEffect(CQDSObject* a_pObject, CGameEffect* a_pEffect) override;

    // The entries every handler built from now on gets (types 0, 43, 60, 66 and 96 and above are
    // refused). A null function empties the entry.
    static void RegisterEffectHandlers(uint16_t a_nType, ApplyFunction a_pApply, RemoveFunction a_pRemove);
    // Enters (again) the handlers this library gives every effect type, by family.
    static void RegisterBuiltInHandlers();
    static void RegisterDamageEffectHandlers();
    static void RegisterConditionEffectHandlers();
    static void RegisterStatisticEffectHandlers();
    static void RegisterVisualEffectHandlers();
    static void RegisterAfflictionEffectHandlers();

    // ---- Conventions of the handlers ----
    static bool IsEffectType(uint32_t a_nType);
    // Refused when dead: only for a fresh application (load flag 0).
    static bool RefusedWhenDead(CQDSObject* a_pObject, int a_bLoading);
    static bool RefusedForPlot(CQDSObject* a_pObject);
    // Immunity n, feedback f (f < 0: silent): true when the target creature's statistics say an
    // immunity covers the type against the effect's creator; the feedback goes to the target and a
    // copy to the creator when it is a creature.
    static bool RefusedForImmunity(CQDSCreature* a_pTarget, CGameEffect* a_pEffect, int32_t a_nImmunityType,
                                   int32_t a_nFeedback);
    // A derived effect of type 67 with the copy-icon flag and integer 0 = the icon, applied to the
    // object with the load flag.
    static void ApplyIcon(CQDSObject* a_pObject, CGameEffect* a_pEffect, int32_t a_nIcon, int a_bLoading);
    // For an exposed effect: the floating notice over the object (BroadcastFloatingStrRef).
    static void Notice(CQDSObject* a_pObject, CGameEffect* a_pEffect, uint32_t a_nStrRef);
    // Message 5.5 (object id, string reference) to every player whose own creature stands in the
    // object's area within kNoticeRange (3-D) of it.
    static void BroadcastFloatingStrRef(uint32_t a_nStrRef, CQDSObject* a_pObject);
    static void StatsChanged(CQDSObject* a_pObject);
    // The first letter of the visual effect table's "Type_FD" for the visual ('F' played once,
    // 'B' beam, 'P' projectile, 'D' attached ...); 0 when the row gives none.
    static char GetVisualType(int32_t a_nVisual);
    // The area of effect of an aura (type 31): a zone of the effect's row that follows the
    // creature from where it stands, with the effect's three scripts and spell; the zone's id.
    static uint32_t CreateAreaOfEffect(CQDSCreature* a_pCreature, CGameEffect* a_pEffect);

private:
    ApplyFunction* m_pApplyTable = nullptr;
    RemoveFunction* m_pRemoveTable = nullptr;
};
