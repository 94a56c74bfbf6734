// The game's end of a plot enemy's conversation (normal or aborted): the speaker turns hostile and
// attacks the player it spoke with.
void main()
{
    object oPlayer = GetPCSpeaker();
    ChangeToStandardFaction(OBJECT_SELF, STANDARD_FACTION_HOSTILE);
    if (GetIsObjectValid(oPlayer))
    {
        ClearAllActions();
        ActionAttack(oPlayer);
    }
}
