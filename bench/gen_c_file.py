#!/usr/bin/env python3
"""Writes a C-like text file of a given size and line count (default 100 MB,
2.5 million lines) for the loading benchmarks. The same arguments always give
the same file."""
import argparse
import random

WORDS = ["count", "index", "buffer", "line", "next", "value", "length", "result", "state", "text",
         "flags", "offset", "size", "node", "entry", "table", "cursor", "column", "width", "height"]
TYPES = ["int", "long", "char*", "size_t", "unsigned", "Line*", "Buffer*", "bool"]


def body_line(rng, depth):
    pad = "    " * depth
    a, b, c = rng.choice(WORDS), rng.choice(WORDS), rng.choice(WORDS)
    kind = rng.randrange(8)
    if kind == 0:
        return f"{pad}{rng.choice(TYPES)} {a}_{b} = {rng.randrange(1000)};"
    if kind == 1:
        return f"{pad}{a}->{b} = {c}({a}, {rng.randrange(64)});"
    if kind == 2:
        return f"{pad}if ({a} < {b}->{c}) {a}++;"
    if kind == 3:
        return f"{pad}/* {a} {b} {c} */"
    if kind == 4:
        return f'{pad}print("{a} {b}: %d\\n", {c});'
    if kind == 5:
        return f"{pad}{a} += {b}[{c}] * 0x{rng.randrange(65536):04x};"
    if kind == 6:
        return ""
    return f"{pad}return {a} + {b};"


def generate(rng, lines):
    """Yields lines: functions of nested blocks, with blank lines between."""
    produced = 0
    while produced < lines:
        name = f"{rng.choice(WORDS)}_{rng.choice(WORDS)}_{produced}"
        yield f"static int {name}({rng.choice(TYPES)} {rng.choice(WORDS)}, int {rng.choice(WORDS)})"
        yield "{"
        produced += 2
        depth = 1
        for _ in range(rng.randrange(8, 40)):
            if depth < 3 and rng.randrange(6) == 0:
                yield "    " * depth + f"while ({rng.choice(WORDS)} > 0) {{"
                depth += 1
            elif depth > 1 and rng.randrange(5) == 0:
                depth -= 1
                yield "    " * depth + "}"
            else:
                yield body_line(rng, depth)
            produced += 1
        while depth > 1:
            depth -= 1
            yield "    " * depth + "}"
            produced += 1
        yield "}"
        yield ""
        produced += 2


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("output")
    parser.add_argument("--bytes", type=int, default=100_000_000)
    parser.add_argument("--lines", type=int, default=2_500_000)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    lines, size = args.lines, args.bytes
    written = 0
    out = []
    source = generate(rng, lines)
    with open(args.output, "w", encoding="latin-1", newline="\n") as f:
        for i in range(lines):
            text = next(source)
            if i == lines - 1:
                text = ("/" + "*" * max(0, size - written - 3) + "/")[: max(0, size - written - 1)]
            else:
                # Keep the running size on course by padding with a trailing comment.
                target = (i + 1) * size // lines
                short = target - (written + len(text) + 1)
                if short > 6:
                    text += " /*" + "." * (short - 5) + "*/"
            out.append(text)
            written += len(text) + 1
            if len(out) >= 100_000:
                f.write("\n".join(out) + "\n")
                out = []
        if out:
            f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
