// The cloud of spores (the rules' vfx_persistent row 3), each round: whoever stays inside may
// catch the cellar cough (row 2 of the disease table), unless a fortitude save against 11 holds.
void main()
{
    object oTarget = GetFirstInPersistentObject(OBJECT_SELF, OBJECT_TYPE_CREATURE, 0);
    while (GetIsObjectValid(oTarget)) {
        if (RollFortitudeSave(oTarget, 11) != 1) {
            ApplyEffectToObject(DURATION_TYPE_PERMANENT, EffectDisease(2), oTarget, 0.0);
        }
        oTarget = GetNextInPersistentObject(OBJECT_SELF, OBJECT_TYPE_CREATURE, 0);
    }
}
