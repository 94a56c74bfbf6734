#!/usr/bin/env python3
"""Runs two builds of qdscriptc side by side and reports every difference in what they produce.

    compare_compilers.py OLD NEW WORK [--mutations N] [--corpus DIR ...] [--script FILE ...]
                         [--declarations FILE]    (the -s file of the given scripts)

Every script is compiled by both programs in the normal, -l and -g modes, each into a folder of
its own; the exit status, the messages (folder names made alike) and every file written must be
the same byte for byte. Scripts: the given ones, every .nss of the repository's demo data and of
the tool's tests, the files of each corpus folder (compiled against the fuzz target's
declarations), and N mutants of them (lines or bytes dropped, doubled or swapped, by a fixed seed)
so that the error paths are compared too.
"""
import argparse
import os
import random
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.abspath(os.path.join(HERE, "..", "..", "..", ".."))

FUZZ_DECL = """#define ENGINE_NUM_STRUCTURES 2
#define ENGINE_STRUCTURE_0 effect
#define ENGINE_STRUCTURE_1 location
int TRUE = 1;
int NEGATIVE = -1;
float HALF = 0.5;
string GREETING = "hello";
vector ORIGIN = [0.0, 0.0, 0.0];
void PrintString(string sText);
int Random(int nMax);
float GetDistance(object oA = OBJECT_SELF, object oB = OBJECT_INVALID);
void DelayCommand(float fSeconds, action aAction);
effect EffectHeal(int nAmount = 1);
vector GetPosition(object o = OBJECT_SELF, vector v = [1.0, 2.0, 3.0]);
"""
FUZZ_LIB = "struct Pair { int a, b; };\nint Twice(int n) { return n * 2; }\nconst int LIMIT = 3;\n"
MODES = [[], ["-l"], ["-g"]]


def run(program, args, out):
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    try:
        p = subprocess.run([program] + args + ["-o", out], capture_output=True, timeout=60)
    except subprocess.TimeoutExpired:
        return ("timeout", b"", {})
    files = {}
    for name in sorted(os.listdir(out)):
        with open(os.path.join(out, name), "rb") as f:
            files[name] = f.read()
    text = (p.stdout + p.stderr).replace(out.encode(), b"<out>")
    return (p.returncode, text, files)


def mutate_lines(data, rng):
    lines = data.split(b"\n")
    for _ in range(rng.randint(1, 3)):
        if len(lines) < 2:
            break
        i = rng.randrange(len(lines))
        kind = rng.randrange(3)
        if kind == 0:
            lines.insert(i, lines[i])
        elif kind == 1:
            del lines[i]
        elif i + 1 < len(lines):
            lines[i], lines[i + 1] = lines[i + 1], lines[i]
    return b"\n".join(lines)


def mutate(data, rng):
    # Half of the mutants keep whole lines, so that many still compile and their code is compared.
    if rng.randrange(2) == 0:
        return mutate_lines(data, rng)
    data = bytearray(data)
    for _ in range(rng.randint(1, 4)):
        if not data:
            break
        i = rng.randrange(len(data))
        kind = rng.randrange(4)
        n = rng.randint(1, 6)
        if kind == 0:
            del data[i:i + n]
        elif kind == 1:
            data[i:i] = data[i:i + n]
        elif kind == 2:
            j = rng.randrange(len(data))
            data[i], data[j] = data[j], data[i]
        else:
            data[i:i] = rng.choice([b"(", b")", b"{", b"}", b";", b",", b"=", b"\"", b"/*", b"\n", b"[", b".", b"#include \"lib\"\n"])
    return bytes(data)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("old")
    ap.add_argument("new")
    ap.add_argument("work")
    ap.add_argument("--mutations", type=int, default=300)
    ap.add_argument("--corpus", action="append", default=[])
    ap.add_argument("--script", action="append", default=[])
    ap.add_argument("--declarations", default=None, help="identifier declarations (-s) for the given scripts")
    a = ap.parse_args()

    work = os.path.abspath(a.work)
    shutil.rmtree(work, ignore_errors=True)
    src = os.path.join(work, "src")
    os.makedirs(src)
    with open(os.path.join(src, "decl.nss"), "w") as f:
        f.write(FUZZ_DECL)
    with open(os.path.join(src, "lib.nss"), "w") as f:
        f.write(FUZZ_LIB)

    # (name, folder of includes, declarations or None for the game's own, text)
    cases = []
    for path in a.script:
        cases.append((os.path.basename(path), os.path.dirname(os.path.abspath(path)), a.declarations, open(path, "rb").read()))
    for root in ["data/demo", "data/rules", "tools/qdscriptc/tests"]:
        for dirpath, _, names in os.walk(os.path.join(REPO, root)):
            for name in sorted(names):
                if name.endswith(".nss"):
                    decl = None
                    if "tools/qdscriptc/tests" in dirpath:
                        decl = os.path.join(REPO, "tools/qdscriptc/tests/qdscript.nss")
                    cases.append((name, dirpath, decl, open(os.path.join(dirpath, name), "rb").read()))
    for folder in a.corpus:
        for name in sorted(os.listdir(folder)):
            path = os.path.join(folder, name)
            if os.path.isfile(path):
                cases.append(("corpus_" + name[:40] + ".nss", src, os.path.join(src, "decl.nss"), open(path, "rb").read()))

    rng = random.Random(153)
    base = list(cases)
    for k in range(a.mutations):
        name, inc, decl, text = base[rng.randrange(len(base))]
        cases.append(("mut%04d_%s" % (k, name), inc, decl, mutate(text, rng)))

    differences = 0
    compared = 0
    failed = 0
    for index, (name, inc, decl, text) in enumerate(cases):
        folder = os.path.join(work, "c%05d" % index)
        os.makedirs(folder)
        script = os.path.join(folder, name)
        with open(script, "wb") as f:
            f.write(text)
        for mode in MODES:
            args = list(mode)
            if decl:
                args += ["-s", decl]
            args += ["-i", inc, "-i", src]
            old = run(a.old, args + [script], os.path.join(folder, "old"))
            new = run(a.new, args + [script], os.path.join(folder, "new"))
            old = (old[0], old[1].replace(a.old.encode(), b"<qdscriptc>"), old[2])
            new = (new[0], new[1].replace(a.new.encode(), b"<qdscriptc>"), new[2])
            compared += 1
            failed += 1 if old[0] != 0 else 0
            if old != new:
                differences += 1
                print("DIFFERENT: %s %s (case %s)" % (name, " ".join(mode), folder))
                if old[0] != new[0] or old[1] != new[1]:
                    print("  old %s: %s" % (old[0], old[1][:300]))
                    print("  new %s: %s" % (new[0], new[1][:300]))
                for f in sorted(set(old[2]) | set(new[2])):
                    if old[2].get(f) != new[2].get(f):
                        print("  file differs: " + f)
        if differences == 0:
            shutil.rmtree(folder)
    print("%d compiles compared over %d scripts (%d of them failing), %d different" % (compared, len(cases), failed, differences))
    if differences == 0:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
