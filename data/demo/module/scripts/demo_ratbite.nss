// The cellar rat's end of each combat round: its bite carries the spittle of the cellar's rats
// (row 3 of the rules' poison table), which takes one in three of those it fights.
void main()
{
    object oTarget = GetAttackTarget(OBJECT_SELF);
    if (GetIsObjectValid(oTarget) && Random(3) == 0) {
        ApplyEffectToObject(DURATION_TYPE_PERMANENT, EffectPoison(3), oTarget, 0.0);
        PrintString("demo: the rat's bite poisons " + GetTag(oTarget));
    }
}
