// The glowing circle (the rules' vfx_persistent row 1), on leaving.
void main()
{
    PrintString("qd_aoe_glow_out: " + GetTag(GetExitingObject()) + " leaves the glow");
}
