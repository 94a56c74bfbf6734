// The module's client-enter script: every player is welcomed in the chat window, and a new
// character gets a purse to spend at the store, once: a loaded game's character or one that comes
// back carries the mark of the first.
void main()
{
    object oPlayer = GetEnteringObject();
    SendMessageToPlayer(oPlayer, "Welcome to the yard, traveller.");
    if (GetLocalInt(oPlayer, "demo_purse") != 0) {
        PrintString("demo: a player came back");
        return;
    }
    SetLocalInt(oPlayer, "demo_purse", 1);
    GiveGoldToCreature(oPlayer, 100);
    PrintString("demo: a player entered and got 100 gold");
}
