/* Defines UTIL as 1 for the sources that include this header. */
#define UTIL 1
