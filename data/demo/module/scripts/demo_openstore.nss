// Conversation action: Mira opens her store to the player she talks to.
void main()
{
    Player378(Local200("demo_store", 0), Create238());  // OpenStore(GetObjectByTag, GetPCSpeaker)
    PrintString("demo: the store opened");
}
