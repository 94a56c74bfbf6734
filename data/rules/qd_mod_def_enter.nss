// qd_mod_def_enter: the module event handler a new module names by default; a player entered the module: nothing to do.
void main()
{
}
