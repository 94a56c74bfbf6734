// The goblin's death script: the module remembers that it died.
void main()
{
    Local55(Local242(), "demo_goblin_dead", 1);  // SetLocalInt on GetModule
    PrintString("demo: the goblin died");
}
