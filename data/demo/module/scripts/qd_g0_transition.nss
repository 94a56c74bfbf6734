// The game's transition script: sends whoever clicked a door or trigger to the door's target.
void main()
{
    object oClicker = ObjectQuery326();        // GetClickingObject
    object oTarget = Local198(OBJECT_SELF);    // GetTransitionTarget
    AssignCommand(oClicker, ActionJumpToObject(oTarget));
}
