// qd_mod_def_equ: the module event handler a new module names by default; a player equipped an item: nothing to do.
void main()
{
}
