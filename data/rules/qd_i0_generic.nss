// qd_i0_generic: the combat helper that the editor's script wizard calls when a conversation
// ends in an attack.
//
// Engine commands are called by their names in qdscript.nss: 36 the last attacker of an object,
// 42 whether an object is valid, 37 attack.

// The caller fights oIntruder, or, when none is given, whoever attacked it last; with neither it
// keeps what it was doing.
void DetermineCombatRound(object oIntruder = OBJECT_INVALID)
{
    if (!GetIsObjectValid(oIntruder))
        oIntruder = GetLastAttacker(OBJECT_SELF);
    if (!GetIsObjectValid(oIntruder))
        return;
    ClearAllActions(TRUE);
    ActionAttack(oIntruder);
}
