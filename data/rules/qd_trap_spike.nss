// The spike trap of the rules' traps table (rows 0 to 2, minor to strong): spikes shoot up under
// whoever sets it off, 1d6 piercing damage per step of strength, half on a reflex save (at least one).
void main()
{
    object oTarget = GetEnteringObject();
    if (!GetIsObjectValid(oTarget)) {
        oTarget = GetLastOpenedBy();
    }
    if (!GetIsObjectValid(oTarget)) {
        return;
    }
    int nStrength = GetTrapBaseType(OBJECT_SELF) + 1;
    int nDamage = 0;
    int i;
    for (i = 0; i < nStrength; i++) {
        nDamage = nDamage + Random(6) + 1;
    }
    // A reflex save halves the damage; what reaches the creature is never less than one point.
    if (RollReflexSave(oTarget, 10 + 3 * nStrength) == 1) {
        nDamage = nDamage / 2;
    }
    if (nDamage < 1) {
        nDamage = 1;
    }
    ApplyEffectToObject(DURATION_TYPE_INSTANT, EffectVisualEffect(20), oTarget, 0.0);
    ApplyEffectToObject(DURATION_TYPE_INSTANT, EffectDamage(nDamage, 2), oTarget, 0.0);
    PrintString("qd_trap_spike: the spikes deal " + ConvertIntToString(nDamage) + " to " + GetTag(oTarget));
}
