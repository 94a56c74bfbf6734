// qd_mod_def_act: the module event handler a new module names by default; a player used an item's activation power: nothing to do.
void main()
{
}
