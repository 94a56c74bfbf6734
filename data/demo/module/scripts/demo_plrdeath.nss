// The module's player death script: the fallen player is offered the death panel.
void main()
{
    ShowPopUpPanel(GetLastPlayerDied(), 0);
}
