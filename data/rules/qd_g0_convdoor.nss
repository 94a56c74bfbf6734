// The game's script of a locked door that talks: whoever failed to open it hears the door's own
// conversation (the store and plot wizards give their talking doors this script).
void main()
{
    object oSpeaker = GetEnteringOrClickingObject();
    if (GetIsObjectValid(oSpeaker))
    {
        BeginConversation("", oSpeaker);
    }
}
