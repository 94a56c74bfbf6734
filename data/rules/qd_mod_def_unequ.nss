// qd_mod_def_unequ: the module event handler a new module names by default; a player unequipped an item: nothing to do.
void main()
{
}
