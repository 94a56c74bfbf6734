// qd_o0_respawn: the module event handler a new module names by default; a player respawned: nothing to do.
void main()
{
}
