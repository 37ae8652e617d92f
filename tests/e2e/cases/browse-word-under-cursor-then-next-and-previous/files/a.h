/* Declares area for its callers; the body is in a.c. */
int area(int w, int h);
