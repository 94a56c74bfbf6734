// The game's script of a placeable that talks: whoever used it hears the placeable's own
// conversation (the store and plot wizards give their talking placeables this script).
void main()
{
    object oUser = GetLastUsedBy();
    if (GetIsObjectValid(oUser))
    {
        BeginConversation("", oUser);
    }
}
