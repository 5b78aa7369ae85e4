#!/usr/bin/env python3
"""norvalto-cli convert against a copy-only floor on the same list of
Italian accounts, and its output checked against an independent computation.

Usage: convert_bench.py CLI FLOOR [ROWS] [WORK_DIR]
"""
import os
import random
import resource
import subprocess
import sys
import time

ODD = [1, 0, 5, 7, 9, 13, 15, 17, 19, 21, 2, 4, 18, 20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23]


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
    with open(path, "w", newline="") as out:
        out.write("ABI;CAB;CONTO\r\n")
        for _ in range(rows):
            abi = "%05d" % rng.randrange(100000)
            cab = "%05d" % rng.randrange(100000)
            if rng.randrange(5) == 0:
                account = "".join(rng.choice(letters + "0123456789") for _ in range(12))
            else:
                account = str(rng.randrange(1, 10**12))  # leading zeros dropped, as a spreadsheet does
            out.write(f"{abi};{cab};{account}\r\n")


def run(command, output):
    """Wall seconds and CPU seconds (user + system) of one run, its standard
    output written to the file output. CPU time holds steady when other
    builds share the machine; wall time does not."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    with open(output, "wb") as out:
        subprocess.run(command, check=True, stdout=out, stderr=subprocess.DEVNULL)
    seconds = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return seconds, cpu


def verify(path):
    with open(path, newline="") as data:
        lines = data.read().split("\r\n")
    assert lines[0] == "ABI;CAB;CONTO;IBAN;ERROR", lines[0]
    rows = 0
    for line in lines[1:]:
        if not line:
            continue
        abi, cab, account, got, error = line.split(";")
        expected = iban(abi, cab, account.upper().rjust(12, "0"))
        if got != expected or error:
            raise SystemExit(f"wrong row: {line} (expected {expected})")
        rows += 1
    return rows


def main():
    cli, floor = sys.argv[1], sys.argv[2]
    rows = int(sys.argv[3]) if len(sys.argv) > 3 else 1_000_000
    work = sys.argv[4] if len(sys.argv) > 4 else "/tmp/norvalto-convert-bench"
    os.makedirs(work, exist_ok=True)
    accounts = os.path.join(work, "accounts.csv")
    generate(accounts, rows)
    size = os.path.getsize(accounts)
    floor_out = os.path.join(work, "floor.csv")
    converted = os.path.join(work, "converted.csv")
    placed = os.path.join(work, "placed.csv")
    # Each program writes its result into a file the same way: the floors
    # with fopen, convert through its standard output. convert -o adds a
    # temporary file, fsync and rename, timed apart.
    floor_times, tight_times, convert_times, placed_times = [], [], [], []
    for _ in range(5):
        floor_times.append(run([floor, accounts, floor_out], os.devnull))
        tight_times.append(run([floor, "--tight", accounts, floor_out], os.devnull))
        convert_times.append(run([cli, "convert", accounts], converted))
        placed_times.append(run([cli, "convert", accounts, "-o", placed], os.devnull))
    checked = verify(converted)
    if open(converted, "rb").read() != open(placed, "rb").read():
        raise SystemExit("convert -o wrote another file than convert to standard output")

    def best(times, which):
        return min(t[which] for t in times)

    print(f"list: {rows:,} Italian accounts, {size / 1e6:.1f} MB (best of 5 runs each)")
    print("                                                  wall      CPU")
    for name, times in [("floor, line by line (copy, append 27 characters)", floor_times),
                        ("floor, tight (megabyte blocks, memchr)", tight_times),
                        ("norvalto-cli convert > file", convert_times),
                        ("norvalto-cli convert -o file (fsync, rename)", placed_times)]:
        print(f"{name:<50}{best(times, 0):.3f} s   {best(times, 1):.3f} s")
    for which, label in [(0, "wall"), (1, "CPU")]:
        convert_best = best(convert_times, which)
        print(f"ratio ({label}): {convert_best / best(floor_times, which):.2f} x the line-by-line floor (goal: at most 2), "
              f"{convert_best / best(tight_times, which):.2f} x the tight one")
    print(f"convert: {rows / best(convert_times, 0):,.0f} rows/s")
    print(f"output checked against an independent computation: {checked:,} rows right")


if __name__ == "__main__":
    main()
