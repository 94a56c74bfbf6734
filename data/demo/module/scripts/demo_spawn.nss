// Every demo creature's spawn script: it marks the creature as spawned.
void main()
{
    SetLocalInt(OBJECT_SELF, "demo_spawned", 1);
}
