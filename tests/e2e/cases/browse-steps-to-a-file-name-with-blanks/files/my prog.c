/* Two lines of plain text, with no C in them. */
first
second line
