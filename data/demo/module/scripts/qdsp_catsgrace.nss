// Cat's Grace (spell 29), as the demo's potion casts it: the target's Dexterity rises by 2 for
// five minutes.
void main()
{
    object oTarget = GetSpellTargetObject();
    if (!GetIsObjectValid(oTarget)) {
        oTarget = OBJECT_SELF;
    }
    effect eDexterity = EffectAbilityIncrease(ABILITY_DEXTERITY, 2);
    ApplyEffectToObject(DURATION_TYPE_TEMPORARY, eDexterity, oTarget, 300.0);
}
