// The guard's heartbeat: walks the yard's route, from the gate to the well and back.
void main()
{
    int nLeg = GetLocalInt(OBJECT_SELF, "demo_leg");
    string sTarget = "demo_wp_gate";
    if (nLeg == 1)
    {
        sTarget = "demo_wp_well";
    }
    object oTarget = GetObjectByTag(sTarget, 0);
    if (GetDistanceToObject(oTarget) < 2.0)  // there, so turn round
    {
        SetLocalInt(OBJECT_SELF, "demo_leg", 1 - nLeg);
        return;
    }
    ClearAllActions();
    ActionMoveToObject(oTarget);
}
