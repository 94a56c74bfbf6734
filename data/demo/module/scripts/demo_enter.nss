// The module's client-enter script: a new player gets a purse to spend at the store.
void main()
{
    GiveGoldToCreature(GetEnteringObject(), 100);
    PrintString("demo: a player entered and got 100 gold");
}
