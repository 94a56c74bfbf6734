// Conversation condition: true for a player Old Tam has not greeted yet.
int StartingConditional()
{
    return Local51(Create238(), "demo_greeted") == 0;  // GetLocalInt of GetPCSpeaker
}
