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


def run(command):
    """Seconds of wall time and the peak resident memory (kB) of one run."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    start = time.perf_counter()
    subprocess.run(command, check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    seconds = time.perf_counter() - start
    return seconds, max(before, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)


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
    floor_times, tight_times, convert_times = [], [], []
    for _ in range(3):
        floor_times.append(run([floor, accounts, os.path.join(work, "floor.csv")])[0])
        tight_times.append(run([floor, "--tight", accounts, os.path.join(work, "floor.csv")])[0])
        convert_times.append(run([cli, "convert", accounts, "-o", os.path.join(work, "converted.csv")])[0])
    checked = verify(os.path.join(work, "converted.csv"))
    floor_best, tight_best, convert_best = min(floor_times), min(tight_times), min(convert_times)
    print(f"list: {rows:,} Italian accounts, {size / 1e6:.1f} MB (best of 3 runs each)")
    print(f"floor, line by line (copy, append 27 characters): {floor_best:.3f} s")
    print(f"floor, tight (megabyte blocks, memchr):           {tight_best:.3f} s")
    print(f"norvalto-cli convert:                             {convert_best:.3f} s, {rows / convert_best:,.0f} rows/s")
    print(f"ratio: {convert_best / floor_best:.2f} x the line-by-line floor (goal: at most 2), "
          f"{convert_best / tight_best:.2f} x the tight one")
    print(f"output checked against an independent computation: {checked:,} rows right")


if __name__ == "__main__":
    main()
