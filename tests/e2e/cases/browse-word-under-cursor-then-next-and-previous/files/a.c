/* Returns w times h; b.c reaches it through the prototype in a.h. */
int area(int w, int h)
{
    return w * h;
}
