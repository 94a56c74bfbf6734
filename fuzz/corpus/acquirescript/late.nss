void main()
{ /* c */
}
#include "qd_i0_plotwizard" // late
// BEGIN CUSTOM HEADER x
int a;
// END CUSTOM HEADER
	// BEGIN CUSTOM BODY
	// END CUSTOM BODY
