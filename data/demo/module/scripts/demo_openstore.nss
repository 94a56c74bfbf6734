// Conversation action: Mira opens her store to the player she talks to.
void main()
{
    OpenStore(GetObjectByTag("demo_store", 0), GetPCSpeaker());
    PrintString("demo: the store opened");
}
