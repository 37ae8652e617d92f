/* Defines a single global int, which starts at zero. */
int x;
