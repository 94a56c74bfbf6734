// The heartbeat and notice script of the hostile creatures: attack the nearest enemy in sight
// unless already fighting.
void main()
{
    if (EventObject320(OBJECT_SELF))  // GetIsInCombat
    {
        return;
    }
    // Criteria: reputation enemy, then perception seen.
    object oEnemy = Nearest38(3, 1, OBJECT_SELF, 1, 7, 7, -1, -1);
    if (ObjectQuery42(oEnemy))  // GetIsObjectValid
    {
        Speech37(oEnemy);  // ActionAttack
    }
}
