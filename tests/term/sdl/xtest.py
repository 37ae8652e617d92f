#!/usr/bin/env python3
"""Sends input events through XTEST all at once, in one flush, as a fast
touchpad tap or a quick chord arrives. Usage: xtest.py EVENT...
  kN+ / kN-   press / release the key with X key code N
  bN+ / bN-   press / release mouse button N
  mX,Y        move the pointer to X,Y on the screen"""
import ctypes
import sys

x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]


def main():
    display = x11.XOpenDisplay(None)
    if not display:
        return 1
    for event in sys.argv[1:]:
        kind, rest = event[0], event[1:]
        if kind == "m":
            x, y = rest.split(",")
            xtst.XTestFakeMotionEvent(display, -1, int(x), int(y), 0)
        elif kind in "kb":
            down = rest.endswith("+")
            number = int(rest[:-1])
            fake = xtst.XTestFakeKeyEvent if kind == "k" else xtst.XTestFakeButtonEvent
            fake(display, number, 1 if down else 0, 0)
        else:
            return 2
    x11.XSync(display, 0)
    x11.XCloseDisplay(display)
    return 0


sys.exit(main())
