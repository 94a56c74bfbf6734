// The globe of darkness (the rules' vfx_persistent row 4), on entering: the darkness takes whoever
// steps in at once, for the round the heartbeat renews.
void main()
{
    object oTarget = GetEnteringObject();
    ApplyEffectToObject(DURATION_TYPE_TEMPORARY, EffectDarkness(), oTarget, 6.5);
    PrintString("qd_aoe_dark_in: " + GetTag(oTarget) + " steps into the gloom");
}
