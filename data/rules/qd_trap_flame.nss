// The flame trap of the rules' traps table (rows 3 to 5, minor to strong): a jet of fire burns
// whoever sets it off, 2d6 fire damage per step of strength, half on a reflex save (at least one).
void main()
{
    object oTarget = GetEnteringObject();
    if (!GetIsObjectValid(oTarget)) {
        oTarget = GetLastOpenedBy();
    }
    if (!GetIsObjectValid(oTarget)) {
        return;
    }
    int nStrength = GetTrapBaseType(OBJECT_SELF) - 2;
    if (nStrength < 1) {
        nStrength = 1;
    }
    int nDamage = 0;
    int i;
    for (i = 0; i < 2 * nStrength; i++) {
        nDamage = nDamage + Random(6) + 1;
    }
    // A reflex save halves the damage; what reaches the creature is never less than one point.
    if (RollReflexSave(oTarget, 12 + 3 * nStrength) == 1) {
        nDamage = nDamage / 2;
    }
    if (nDamage < 1) {
        nDamage = 1;
    }
    ApplyEffectToObject(DURATION_TYPE_INSTANT, EffectVisualEffect(21), oTarget, 0.0);
    ApplyEffectToObject(DURATION_TYPE_INSTANT, EffectDamage(nDamage, 256), oTarget, 0.0);
    PrintString("qd_trap_flame: the flames deal " + ConvertIntToString(nDamage) + " to " + GetTag(oTarget));
}
