// qd_o0_dying: the module event handler a new module names by default; a player is dying: nothing to do.
void main()
{
}
