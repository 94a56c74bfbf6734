#include "qd_i0_plotwizard"
void main()
{
	// PLOT WIZARD MANAGED CODE BEGINS
	PWSetMinLocalIntAndJournalForItemAcquired("p001state", "", 1, "A", 0);
	// PLOT WIZARD MANAGED CODE ENDS
}
