// The module's client-enter script: every player is to be welcomed in the chat window (the area the
// character arrives in says it, after its own notices), and a new character gets a purse to spend at
// the store, once: a loaded game's character or one that comes back carries the mark of the first.
void main()
{
    object oPlayer = GetEnteringObject();
    SetLocalInt(oPlayer, "demo_welcome", 1);
    if (GetLocalInt(oPlayer, "demo_purse") != 0) {
        PrintString("demo: a player came back");
        return;
    }
    SetLocalInt(oPlayer, "demo_purse", 1);
    GiveGoldToCreature(oPlayer, 100);
    PrintString("demo: a player entered and got 100 gold");
}
