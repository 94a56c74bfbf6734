// The goblin's death script: the module remembers that it died.
void main()
{
    SetLocalInt(GetModule(), "demo_goblin_dead", 1);
    PrintString("demo: the goblin died");
}
