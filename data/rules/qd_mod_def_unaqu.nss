// qd_mod_def_unaqu: the module event handler a new module names by default; a creature lost an item: nothing to do.
void main()
{
}
