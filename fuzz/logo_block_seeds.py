#!/usr/bin/python3
"""Seed corpus of the logo block fuzz target: small DXF group files of every entity kind."""
import os
import sys

SEEDS = {
    "line": "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n480\n21\n0\n0\nEOF\n",
    "poly": "0\nPOLYLINE\n66\n1\n0\nVERTEX\n8\n1\n10\n0\n20\n0\n42\n1\n0\nVERTEX\n10\n2\n20\n0\n0\nSEQEND\n0\nEOF\n",
    "nopoly": "0\nPOLYLINE\n66\n1\n0\nLINE\n0\nEOF\n",
    "text": "0\nTEXT\n1\nLogo\n8\n4\n10\n1\n20\n1\n40\n3.5\n41\n0.8\n50\n15\n0\nEOF\n",
    "arcs": "0\nCIRCLE\n10\n1\n20\n1\n40\n2\n0\nARC\n10\n1\n20\n1\n40\n2\n50\n0\n51\n90\n0\nEOF\n",
    "solid": "0\nSOLID\n10\n0\n20\n0\n11\n1\n21\n0\n12\n0\n22\n1\n13\n1\n23\n1\n0\nEOF\n",
    "self": "0\nINSERT\n8\nx\n2\nLOGO_2\n10\n1e400\n20\nnan\n41\n-2\n0\nEOF\n",
}

out = sys.argv[1]
for name, text in SEEDS.items():
    with open(os.path.join(out, name), "w", newline="\n") as f:
        f.write(text)
