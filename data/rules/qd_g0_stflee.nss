// The state script of a frightened or turned creature: it runs from the last one that hurt it.
void main()
{
    object oFrom = GetLastAttacker(OBJECT_SELF);
    ClearAllActions();
    if (GetIsObjectValid(oFrom)) {
        ActionMoveAwayFromObject(oFrom, TRUE, 20.0);
    }
}
