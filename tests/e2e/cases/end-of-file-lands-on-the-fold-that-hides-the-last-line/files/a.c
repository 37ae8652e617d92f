/* Eight functions of one shape, each adding its own number, doubling and taking one off, so f3(2)
   gives (2 + 3) * 2 - 1 = 9; four globals follow them. */
int f1(int x)
{
    x += 1;
    x *= 2;
    x -= 1;
    return x;
}

int f2(int x)
{
    x += 2;
    x *= 2;
    x -= 1;
    return x;
}

int f3(int x)
{
    x += 3;
    x *= 2;
    x -= 1;
    return x;
}

int f4(int x)
{
    x += 4;
    x *= 2;
    x -= 1;
    return x;
}

int f5(int x)
{
    x += 5;
    x *= 2;
    x -= 1;
    return x;
}

int f6(int x)
{
    x += 6;
    x *= 2;
    x -= 1;
    return x;
}

int f7(int x)
{
    x += 7;
    x *= 2;
    x -= 1;
    return x;
}

int f8(int x)
{
    x += 8;
    x *= 2;
    x -= 1;
    return x;
}

int tail;
int last_a;
int last_b;
int last_c;
