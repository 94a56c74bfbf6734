// Conversation action: Old Tam has greeted this player.
void main()
{
    Local55(Create238(), "demo_greeted", 1);  // SetLocalInt on GetPCSpeaker
    PrintString("demo: Old Tam greeted a player");
}
