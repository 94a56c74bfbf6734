// The wall of flashing fire (the rules' vfx_persistent row 2), each round: everyone inside burns
// for 1d4 fire damage, none on a reflex save against 14.
void main()
{
    object oTarget = GetFirstInPersistentObject(OBJECT_SELF, OBJECT_TYPE_CREATURE, 0);
    while (GetIsObjectValid(oTarget)) {
        if (RollReflexSave(oTarget, 14) != 1) {
            ApplyEffectToObject(DURATION_TYPE_INSTANT, EffectDamage(Random(4) + 1, 256), oTarget, 0.0);
        }
        oTarget = GetNextInPersistentObject(OBJECT_SELF, OBJECT_TYPE_CREATURE, 0);
    }
}
