// qd_mod_def_load: the module event handler a new module names by default; the module has loaded: nothing to set up.
void main()
{
}
