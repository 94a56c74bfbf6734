// The yard's heartbeat: counts its beats on the area.
void main()
{
    SetLocalInt(OBJECT_SELF, "demo_beats", GetLocalInt(OBJECT_SELF, "demo_beats") + 1);
}
