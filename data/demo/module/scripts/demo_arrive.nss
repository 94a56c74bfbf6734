// The areas' enter script: a player who has just entered the module is welcomed once the area's own
// notices (whether players may harm each other here) are in the chat window, so that the welcome is
// the newest line there and stays readable in the window's three lines; the next area entered says
// nothing.
void main()
{
    object oPlayer = GetEnteringObject();
    if (GetLocalInt(oPlayer, "demo_welcome") == 0) {
        return;
    }
    DeleteLocalInt(oPlayer, "demo_welcome");
    // The area's notice follows this script in the same step: the welcome goes in the next.
    DelayCommand(0.0, SendMessageToPlayer(oPlayer, "Welcome to the yard, traveller."));
}
