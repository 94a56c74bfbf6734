// Every demo creature's spawn script: it marks the creature as spawned.
void main()
{
    Local55(OBJECT_SELF, "demo_spawned", 1);  // SetLocalInt
}
