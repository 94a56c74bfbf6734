// The globe of darkness (the rules' vfx_persistent row 4), each round: everyone inside is wrapped
// in darkness until the next round; who steps out is free of it within a round.
void main()
{
    object oTarget = GetFirstInPersistentObject(OBJECT_SELF, OBJECT_TYPE_CREATURE, 0);
    while (GetIsObjectValid(oTarget)) {
        ApplyEffectToObject(DURATION_TYPE_TEMPORARY, EffectDarkness(), oTarget, 6.5);
        oTarget = GetNextInPersistentObject(OBJECT_SELF, OBJECT_TYPE_CREATURE, 0);
    }
}
