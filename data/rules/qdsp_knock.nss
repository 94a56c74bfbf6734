// Unbar (the rules' spell 93): the door or container aimed at unlocks, as if its key had turned.
void main()
{
    object oTarget = GetSpellTargetObject();
    if (!GetIsObjectValid(oTarget) || !GetLocked(oTarget)) {
        return;
    }
    SetLocked(oTarget, 0);
    ApplyEffectToObject(DURATION_TYPE_INSTANT, EffectVisualEffect(20), oTarget, 0.0);
    PrintString("qdsp_knock: " + GetTag(oTarget) + " unlocks");
}
