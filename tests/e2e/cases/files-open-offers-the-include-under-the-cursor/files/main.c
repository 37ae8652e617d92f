/*
 * Takes in defs.h and then declares a global int named main.
 */
#include "defs.h"
int main;
