// qd_mod_def_aqu: the module event handler a new module names by default; a creature acquired an item: nothing to do.
void main()
{
}
