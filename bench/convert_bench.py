#!/usr/bin/env python3
"""norvalto-cli convert against the tight copy floor (bench/ConvertFloor.cpp)
on the same list of Italian accounts, as an office saves it from Excel
(';', CR LF, Windows-1252, a company name with accents), and its output
checked against an independent computation.

Times are CPU seconds (user + system) of each child, not wall time: the
machine is shared with other builds, and CPU time holds steady where wall time
does not. The runs are interleaved (floor, convert, floor, convert...) so that
a slower spell hits both, and the ratio is of the medians.

Usage: convert_bench.py CLI FLOOR [ROWS] [WORK_DIR] [RUNS]
       convert_bench.py --generate-only ROWS FILE
"""
import os
import random
import resource
import statistics
import subprocess
import sys
import time

ODD = [1, 0, 5, 7, 9, 13, 15, 17, 19, 21, 2, 4, 18, 20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23]
NAMES = ["Caffè Rossi", "Società Bianchi", "Perù Import", "Ditta Verdi", "Città Nuova", "Forneria Neri"]


def place(c):
    return int(c) if c.isdigit() else ord(c) - 65


def cin(text):
    return chr(65 + sum(ODD[place(c)] if i % 2 == 0 else place(c) for i, c in enumerate(text)) % 26)


def iban(abi, cab, account):
    bban = cin(abi + cab + account) + abi + cab + account
    number = int("".join(str(int(c, 36)) for c in bban + "IT00"))
    return "IT%02d%s" % (98 - number % 97, bban)


def generate(path, rows):
    rng = random.Random(1)
    letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    with open(path, "w", newline="", encoding="cp1252") as out:
        out.write("Ragione sociale;ABI;CAB;CONTO\r\n")
        for row in range(rows):
            abi = "%05d" % rng.randrange(1, 100000)
            cab = "%05d" % rng.randrange(1, 100000)
            if rng.randrange(5) == 0:
                account = "".join(rng.choice(letters + "0123456789") for _ in range(12))
            else:
                account = str(rng.randrange(1, 10**12))  # leading zeros dropped, as a spreadsheet does
            out.write(f"{NAMES[row % len(NAMES)]} {row};{abi};{cab};{account}\r\n")


def cpu_of(command, output):
    """CPU seconds (user + system) and wall seconds of one run, its standard
    output written to the file output."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    with open(output, "wb") as out:
        subprocess.run(command, check=True, stdout=out, stderr=subprocess.DEVNULL)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime), wall


def verify(path):
    with open(path, "rb") as data:
        lines = data.read().split(b"\r\n")
    assert lines[0] == b"Ragione sociale;ABI;CAB;CONTO;IBAN;ERROR;NOTE", lines[0]
    rows = 0
    for raw in lines[1:]:
        if not raw:
            continue
        line = raw.decode("cp1252")
        name, abi, cab, account, got, error, note = line.split(";")
        expected = iban(abi, cab, account.upper().rjust(12, "0"))
        if got != expected or error or note or not name.startswith(tuple(NAMES)):
            raise SystemExit(f"wrong row: {line} (expected {expected})")
        rows += 1
    return rows


def main():
    if sys.argv[1] == "--generate-only":  # ROWS FILE: the list alone, for convert-xlsx.sh
        generate(sys.argv[3], int(sys.argv[2]))
        return
    cli, floor = sys.argv[1], sys.argv[2]
    rows = int(sys.argv[3]) if len(sys.argv) > 3 else 1_000_000
    work = sys.argv[4] if len(sys.argv) > 4 else "/tmp/norvalto-convert-bench"
    runs = int(sys.argv[5]) if len(sys.argv) > 5 else 7
    os.makedirs(work, exist_ok=True)
    accounts = os.path.join(work, "accounts.csv")
    generate(accounts, rows)
    size = os.path.getsize(accounts)
    floor_out = os.path.join(work, "floor.csv")
    converted = os.path.join(work, "converted.csv")
    placed = os.path.join(work, "placed.csv")
    # Both write their result into a file with fopen/fwrite: the floor by
    # name, convert through its standard output. convert -o adds a temporary
    # file, fsync and rename, timed apart.
    times = {"floor": [], "convert": [], "placed": []}
    for _ in range(runs):
        times["floor"].append(cpu_of([floor, accounts, floor_out], os.devnull))
        times["convert"].append(cpu_of([cli, "convert", accounts], converted))
        times["placed"].append(cpu_of([cli, "convert", accounts, "-o", placed], os.devnull))
    checked = verify(converted)
    if open(converted, "rb").read() != open(placed, "rb").read():
        raise SystemExit("convert -o wrote another file than convert to standard output")

    def median(name, which=0):
        return statistics.median(t[which] for t in times[name])

    print(f"list: {rows:,} Italian accounts (';', CR LF, Windows-1252), {size / 1e6:.1f} MB; "
          f"median of {runs} interleaved runs, CPU = user + sys")
    print(f"{'':<48}{'CPU':>9}{'wall':>9}")
    for name, label in [("floor", "floor (megabyte blocks, memchr, 27-byte field)"),
                        ("convert", "norvalto-cli convert > file"),
                        ("placed", "norvalto-cli convert -o file (fsync, rename)")]:
        print(f"{label:<48}{median(name):>8.3f}s{median(name, 1):>8.3f}s")
    print(f"ratio (CPU): {median('convert') / median('floor'):.2f} x the floor (goal: at most 2)")
    # On a machine shared with others a run is only ever slowed down: the
    # fastest runs show what each program itself costs.
    fastest = {name: min(t[0] for t in times[name]) for name in ("floor", "convert")}
    print(f"ratio of the fastest runs (CPU): {fastest['convert'] / fastest['floor']:.2f} "
          f"({fastest['convert']:.3f}s against {fastest['floor']:.3f}s)")
    print(f"convert: {rows / median('convert'):,.0f} rows per CPU second")
    print(f"output checked against an independent computation: {checked:,} rows right")


if __name__ == "__main__":
    main()
