// The module's client-enter script: a new player gets a purse to spend at the store.
void main()
{
    Experience322(ObjectQuery25(), 100);  // GiveGoldToCreature(GetEnteringObject)
    PrintString("demo: a player entered and got 100 gold");
}
