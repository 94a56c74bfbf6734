// The module's client-enter script, also both areas' enter script. Entering the module, a player is
// marked for a welcome, and a new character gets a purse to spend at the store, once: a loaded
// game's character or one that comes back carries the mark of the first. Entering an area, a marked
// player is welcomed in the chat window a step after the area's own notice (whether players may harm
// each other here), so that the welcome is the newest of the entry's lines and stays readable in
// the window's three lines; the next area entered says nothing.
void main()
{
    object oPlayer = GetEnteringObject();
    if (OBJECT_SELF != GetModule()) {
        if (GetLocalInt(oPlayer, "demo_welcome") == 0) {
            return;
        }
        DeleteLocalInt(oPlayer, "demo_welcome");
        DelayCommand(0.0, SendMessageToPlayer(oPlayer, "Welcome to the yard, traveller."));
        return;
    }
    SetLocalInt(oPlayer, "demo_welcome", 1);
    if (GetLocalInt(oPlayer, "demo_purse") != 0) {
        PrintString("demo: a player came back");
        return;
    }
    SetLocalInt(oPlayer, "demo_purse", 1);
    GiveGoldToCreature(oPlayer, 100);
    PrintString("demo: a player entered and got 100 gold");
}
