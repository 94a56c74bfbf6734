// Conversation action: Old Tam has greeted this player.
void main()
{
    SetLocalInt(GetPCSpeaker(), "demo_greeted", 1);
    PrintString("demo: Old Tam greeted a player");
}
