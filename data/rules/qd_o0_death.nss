// qd_o0_death: the module event handler a new module names by default; a player died: nothing to do.
void main()
{
}
