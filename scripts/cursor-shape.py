#!/usr/bin/env python3
"""Prints the shape of the mouse pointer an X display shows now, as the X server's XFIXES extension
reports it: the cursor's name where the program set one (a themed cursor: "wait", "left_ptr" ...), then
its size and a checksum of its picture, so that two shapes can be told apart even without a name:
    scripts/cursor-shape.py :99          ->  wait 32x32 5f0c9a1e
Needs libX11 and libXfixes (present wherever Xvfb runs); no Python package."""
import ctypes
import ctypes.util
import sys
import zlib


class XFixesCursorImage(ctypes.Structure):
    _fields_ = [
        ("x", ctypes.c_short), ("y", ctypes.c_short),
        ("width", ctypes.c_ushort), ("height", ctypes.c_ushort),
        ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
        ("cursor_serial", ctypes.c_ulong),
        ("pixels", ctypes.POINTER(ctypes.c_ulong)),
        ("atom", ctypes.c_ulong),
        ("name", ctypes.c_char_p),
    ]


def main() -> int:
    display = sys.argv[1].encode() if len(sys.argv) > 1 else None
    x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
    fixes = ctypes.cdll.LoadLibrary(ctypes.util.find_library("Xfixes") or "libXfixes.so.3")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XFree.argtypes = [ctypes.c_void_p]
    fixes.XFixesGetCursorImage.restype = ctypes.POINTER(XFixesCursorImage)
    fixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
    dpy = x11.XOpenDisplay(display)
    if not dpy:
        print("cannot open the display", file=sys.stderr)
        return 2
    image = fixes.XFixesGetCursorImage(dpy)
    if not image:
        print("no cursor image (XFIXES missing?)", file=sys.stderr)
        x11.XCloseDisplay(dpy)
        return 2
    c = image.contents
    count = c.width * c.height
    # Each pixel is an ARGB value in a long; only its low 32 bits carry it.
    pixels = bytes().join((c.pixels[i] & 0xFFFFFFFF).to_bytes(4, "little") for i in range(count))
    name = c.name.decode(errors="replace") if c.name else "-"
    print(f"{name} {c.width}x{c.height} {zlib.crc32(pixels):08x}")
    x11.XFree(image)
    x11.XCloseDisplay(dpy)
    return 0


if __name__ == "__main__":
    sys.exit(main())
