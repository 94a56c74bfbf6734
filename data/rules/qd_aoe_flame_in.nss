// The wall of flashing fire (the rules' vfx_persistent row 2), on entering: 1d6 fire damage,
// none on a reflex save against 14.
void main()
{
    object oTarget = GetEnteringObject();
    if (RollReflexSave(oTarget, 14) != 1) {
        ApplyEffectToObject(DURATION_TYPE_INSTANT, EffectDamage(Random(6) + 1, 256), oTarget, 0.0);
        ApplyEffectToObject(DURATION_TYPE_INSTANT, EffectVisualEffect(21), oTarget, 0.0);
    }
}
