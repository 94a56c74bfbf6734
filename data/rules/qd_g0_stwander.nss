// The state script of a confused creature: it forgets what it was doing and wanders.
void main()
{
    ClearAllActions();
    ActionRandomWalk();
}
