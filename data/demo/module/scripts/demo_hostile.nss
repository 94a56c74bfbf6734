// The heartbeat and notice script of the hostile creatures: attack the nearest enemy in sight
// unless already fighting.
void main()
{
    if (GetIsInCombat(OBJECT_SELF))
    {
        return;
    }
    // Criteria: reputation enemy, then perception seen.
    object oEnemy = GetNearestCreature(3, 1, OBJECT_SELF, 1, 7, 7, -1, -1);
    if (GetIsObjectValid(oEnemy))
    {
        ActionAttack(oEnemy);
    }
}
