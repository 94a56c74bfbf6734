// The game's transition script: sends whoever clicked a door or trigger to the door's target.
void main()
{
    object oClicker = GetEnteringOrClickingObject();
    object oTarget = GetTransitionTarget(OBJECT_SELF);
    AssignCommand(oClicker, ActionJumpToObject(oTarget));
}
