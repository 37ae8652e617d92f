def area(w, h):
    """Return the area if w and h are known.

    for x in range(3): not code, only text
    """
    s = "in" + 'is'  # a comment
    return w * h
