// Conversation condition: true for a player Old Tam has not greeted yet.
int StartingConditional()
{
    return GetLocalInt(GetPCSpeaker(), "demo_greeted") == 0;
}
