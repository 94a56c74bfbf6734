// The yard's heartbeat: counts its beats on the area.
void main()
{
    Local55(OBJECT_SELF, "demo_beats", Local51(OBJECT_SELF, "demo_beats") + 1);
}
