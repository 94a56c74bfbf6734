// The guard's heartbeat: walks the yard's route, from the gate to the well and back.
void main()
{
    int nLeg = Local51(OBJECT_SELF, "demo_leg");  // GetLocalInt
    string sTarget = "demo_wp_gate";
    if (nLeg == 1)
    {
        sTarget = "demo_wp_well";
    }
    object oTarget = Local200(sTarget, 0);  // GetObjectByTag
    if (ObjectQuery41(oTarget) < 2.0)  // GetDistanceToObject: there, so turn round
    {
        Local55(OBJECT_SELF, "demo_leg", 1 - nLeg);  // SetLocalInt
        return;
    }
    ClearAllActions();
    ActionMoveToObject(oTarget);
}
