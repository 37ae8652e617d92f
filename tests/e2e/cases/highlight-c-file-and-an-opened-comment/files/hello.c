#include <stdio.h>
/* greet
   the world */
int main(void) {
    printf("hi \"x\"\n"); // say
    return 0x1F;
}
