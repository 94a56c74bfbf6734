// The module's client-enter script: a new player is welcomed in the chat window and gets a purse
// to spend at the store.
void main()
{
    object oPlayer = GetEnteringObject();
    SendMessageToPlayer(oPlayer, "Welcome to the yard, traveller.");
    GiveGoldToCreature(oPlayer, 100);
    PrintString("demo: a player entered and got 100 gold");
}
