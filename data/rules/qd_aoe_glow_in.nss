// The glowing circle (the rules' vfx_persistent row 1), on entering: whoever steps in glows softly.
void main()
{
    object oTarget = GetEnteringObject();
    ApplyEffectToObject(DURATION_TYPE_TEMPORARY, EffectVisualEffect(1), oTarget, 6.0);
    PrintString("qd_aoe_glow_in: " + GetTag(oTarget) + " steps into the glow");
}
