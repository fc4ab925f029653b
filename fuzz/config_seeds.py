#!/usr/bin/python3
"""Seed corpus of the configuration fuzzer, written into the directory given. A seed starting
with an odd byte edits the program's own file ("label<TAB>value" records, "#n" cuts after n
lines): the repaired values of the reader's tests, files cut short; one starting with an even
byte is the file itself."""
import pathlib
import sys

out = pathlib.Path(sys.argv[1])
out.mkdir(parents=True, exist_ok=True)


def cp(text):
    return text.encode("cp437")


edits = [
    [],
    [("Dezimalstellen", "0")], [("Dezimalstellen", "10")], [("Dezimalstellen", "9")],
    [("Input Window Scale %", "5")], [("Text Device", "10")],
    [("Zeilen pro Seite für Drucker", "4")], [("Pan-Faktor", "0")], [("Zoomfaktor", "1,5")],
    [("Druckerschnittstelle Hardcopy", "abc")], [("Druckdicke vertikal", "5")],
    [("Mode für Textausdruck 1:* 2:-", "0")], [("GrafikKorrekturFaktor horizontal", "0")],
    [("Textbreitenfaktor Grafik", "0")], [("Text Height Factor", "0.05")],
    [("Windows Screendump Scale", "1e400")], [("Print Scale Vertical", "0")],
    [("Text window left/top/width/height", "0|0|0|0|")],
    [("Text window left/top/width/height", "1|2|300|200|")],
    [("Text Font Printout", "")], [("Text Size Printout", "0")], [("Dot=1 Komma=2", "3")],
    [("Date Code", "-4")], [("Header Space Lines", "-5")],
    [("printout with header=1, header page 1 only=2", "3")], [("CAD Text Mode", "0")],
    [("Enter Password ?", "true")], [("Enter Password ?", "Ja")],
    [("Default Data Directory", "")], [("Default Data Directory", "relativ/daten")],
    [("CAD Verzeichnis", "  /abs")], [("KARVENO Command lines (n, line 2 .. line n)", "99")],
    [("KARVENO Command lines (n, line 2 .. line n)", "-3")],
    [("Line thickness Layer 0..5", "1|2|")], [("Hilfegrad", "7")], [("Farbgrafik", "X")],
]
cuts = [2, 3, 43, 83, 88, 120, 139, 140, 200, 222]
seeds = []
for records in edits:
    seeds.append(b"\x01" + b"\n".join(cp(label) + b"\t" + cp(value) for label, value in records))
for n in cuts:
    seeds.append(b"\x01#" + str(n).encode())
seeds.append(b"\x01" + cp("Hilfegrad\t2\n#120"))
seeds += [b"\x00", b"\x00vyr1 Konfiguration\nVersion 14.93\n", b"\x00\n\n\n\n\n\n",
          b"\x00vyr1 Konfiguration\r\nVersion 14.93\r\nLayer\r\n0\r\n", b"\x00\xff" * 40]
for i, seed in enumerate(seeds):
    (out / f"seed{i}").write_bytes(seed)
