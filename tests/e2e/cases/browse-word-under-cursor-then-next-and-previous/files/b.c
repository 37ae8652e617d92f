/*
 * Calls area through the prototype and exits with 2 * 3 = 6.
 */
#include "a.h"
int main(void)
{
    return area(2, 3);
}
