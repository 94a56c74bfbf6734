// qd_mod_def_rest: the module event handler a new module names by default; a player rested: nothing to do.
void main()
{
}
