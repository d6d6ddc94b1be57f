#!/usr/bin/env python3
"""Seeded random answer decks for tamsor.

Each deck is a plausible session (reactions, mass questions, levels, energies,
angle sets, yes/no answers, particle-file names) with garbage mixed in: very
long lines, binary bytes and NUL, lone commas and signs, 1e400, nan, inf, -0,
99999999999, empty lines, CRLF line ends, and an end of input at any point.
Every deck runs in a fresh folder with the mass table, the disclaimer, the
element list and sometimes hand-made particle files. A run passes when the
program exits with status 0, writes nothing to standard error (so no
sanitizer report), ends within the time bound, and leaves a results file made
of its header and complete result blocks, one for every energy the log lists.

  random_decks.py --seed 7                 one seed (a few decks), as CTest runs it
  random_decks.py --campaign 5000          decks of seeds 0.. in turn, with figures
  random_decks.py --replay deck.txt        one kept deck (a regression case)
  random_decks.py --seed 7 --show          print the decks of a seed, run nothing

differential.py beside this file runs these decks through two builds and
compares everything they leave (see its own help).
"""

import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile

SKIP = 77  # CTest's skip code (SKIP_RETURN_CODE)

# ---------------------------------------------------------------- the decks

# Reactions as Z, A of projectile, target and outgoing particle; the nuclides
# are in the 2012 table and in the small test table.
GOOD_REACTIONS = [
    (1, 1, 3, 7, 0, 1), (1, 1, 6, 12, 0, 0), (2, 4, 6, 12, 1, 1), (1, 1, 6, 12, 1, 1),
    (6, 12, 1, 1, 0, 0), (1, 2, 1, 3, 1, 1), (1, 1, 3, 7, 2, 4), (0, 1, 5, 10, 2, 4),
    (2, 4, 4, 9, 0, 1), (1, 2, 6, 12, 1, 1), (1, 1, 7, 15, 2, 4), (1, 3, 1, 2, 0, 1),
    (1, 1, 3, 6, 2, 3), (2, 4, 7, 14, 1, 1), (1, 1, 9, 19, 2, 4), (8, 16, 82, 208, 0, 0),
    (1, 1, 6, 12, 0, 1), (2, 4, 2, 4, 0, 0), (1, 1, 1, 1, 0, 0), (1, 1, 8, 16, 2, 4),
    (1, 2, 13, 27, 1, 1), (1, 1, 6, 13, 0, 1), (1, 1, 1, 2, 0, 0), (6, 12, 79, 197, 0, 0),
]
# Accepted by the particle entry but failing or odd in the mass input: a photon
# as D, nuclides missing from the table, Z above 118, negative Z.
ODD_REACTIONS = [
    (1, 1, 6, 12, 7, 13), (2, 4, 13, 27, 0, 1), (119, 300, 1, 1, 0, 0), (1, 1, 92, 238, 0, 1),
    (1, 1, 200, 500, 0, 1), (-1, 1, 1, 1, 0, 0), (0, 1, 0, 1, 0, 0), (1, 1, 6, 12, 6, 12),
    (3, 7, 1, 1, 0, 1), (999, 999, 1, 1, 0, 0), (1000, 1000, 1, 1, 0, 0),
]
# Refused by the particle entry: A of 0 for projectile or target, D with A < 0.
BAD_REACTIONS = [
    (1, 0, 6, 12, 0, 1), (1, 1, 6, 0, 0, 1), (2, 4, 1, 2, 3, 7), (3, 1, 6, 12, 0, 1),
    (1, 1, 6, 12, 9, 13), (1, 1, 6, 12, 0, 20),
]

SEPARATORS = [" ", "  ", ",", ", ", " ,", "\t"]

GARBAGE_WORDS = [
    ",", ",,", " , ", "+", "-", "+-", "- 3", "-  3", "1e400", "-1e400", "1e-400", "nan", "NaN",
    "inf", "-inf", "Infinity", "-0", "-0.0", "-.0", "0.", ".", "..", "99999999999",
    "-99999999999", "999999999", "2147483648", "4294967296", "1.2.3", "1..2", "0x10", "1d3",
    "1e3", "1E+3", "3.", "5,", ",5", "1,2,3", "1, 2", "1,  2", ",,,,", "\t", "   ", " ",
    "?", "??", "L", "l", "I", "i", "y", "Y", "n", "N", "*", "**********", "1 2 3 4 5 6 7 8",
    "0 0 0 0 0 0", "-1 -1 -1 -1 -1 -1", "1 1 6 12 0", "1 1", "e", "E5", "+.", "-.", "1-",
    "12345678901234567890", "0000000000001", "1 .5", "1 . 5", "  5", " 5", "5 6", "5 x",
    "\x00", "\x00\x00\x00", "\r", "\x7f", "\xff\xfe", "\x1b[2J", "é", "ß", "\x0c",
]


class Deck:
    """Builds the lines of one deck and the files it starts with."""

    def __init__(self, rng):
        self.rng = rng
        self.lines = []
        self.files = {}  # name -> bytes, placed in the run folder
        self.wanted_files = []  # (name, reaction) the deck asks for
        self.reaction = None

    # -- single answers --------------------------------------------------
    def yes(self):
        return self.rng.choice(["y", "Y", "yes", "y ", "Yes please"])

    def no(self):
        return self.rng.choice(["n", "N", "", "no", " y", "x", "0"])

    def yn(self, p_yes=0.3):
        return self.yes() if self.rng.random() < p_yes else self.no()

    def number(self, choices):
        return self.rng.choice(choices)

    def energy(self):
        r = self.rng
        if r.random() < 0.6:
            return r.choice(["1.9", "2.0", "10", "20", "5.5", "8.3", "30", "100", "0.5", "50.",
                             "1000", "10000", "9999.9999", "12", "3", "150", "6.0", "25", "40",
                             "60", "75.5", "200", "500"])
        return r.choice(["0", "-5", "1e9", "1000000000", "1000000001", "0.001", ".5", "-0",
                         "1.e3", "  7", " 7", "7 5", "2.5,10", "0.00000001", "1e-7", "99999.",
                         "1.0e4", "0.1", "200", "123456789."])

    def series(self):
        # step and number of energies; counts stay small
        return self.rng.choice(["", "", "0.5", "0.5,3", ",4", "1,2", "0,1", "-1,3", "0.04,3",
                                "10", ",0", ",-3", "2., 5", "0.1,12", "1,  5", ",1", "5.,2"])

    def angle_count(self):
        return self.rng.choice(["0", "1", "2", "3", "5", "-3", "-5", "", "10", "-10", "5.",
                                "200", "-200", "201", "12", "4", "-1", "  3", "30"])

    def angle(self):
        return self.rng.choice(["0", "10", "30", "45", "60", "90", "120", "179", "180", "30.5",
                                "-30", "200", "400", "350", "0.", "90.00000001", "4.8",
                                "179.999999", "1e2", "-720", "5.5"])

    def spacing(self):
        return self.rng.choice(["2", "", "1", "3", "-2", "2.", "0"])

    def angle_range(self):
        return self.rng.choice(["0,90", "", "10,80", "-5,200", "170,10", "0,180", ",90",
                                "0,179.999999", "181,0", "90", "0,0", "20,20", "30,150",
                                "0.,180."])

    def level_energy(self):
        return self.rng.choice(["4.439", "7.654", "0", "", "100", "0.5", "12.71", "-1",
                                "99.99999", "1000", "15.1", "3.", "0.001", "1e-4"])

    def particle_name(self):
        # Names the deck makes the program create stay inside the run folder:
        # no '/' at all (stripped from every line later), no leading '.'.
        r = self.rng
        name = r.choice(["", "x", "Imy", "mytest", "  ab", "Iparticles", "I",
                         "Iabcdefghijklmnopqrs", "N001001006012001001", "with blanks",
                         "Itest", "A", "ab", "Ilonger_than_nineteen_chars", "I*?x", "Iq"])
        return name.lstrip(".")

    def individual_name(self):
        r = self.rng
        return r.choice(["Imy.par", "Itest.par", "Iparticles.par", "I.par", "i.par",
                         "Imissing.par", "Noti.par", "x", "Iabcdefghijklmnopqrs.par",
                         "Itest.par extra", "  Itest.par", "'Itest.par'", "Itest.par,Imy.par"])

    # -- dialogue pieces -------------------------------------------------
    def reaction_line(self, reaction):
        r = self.rng
        nums = [str(v) for v in reaction]
        if r.random() < 0.15:
            nums = [("+" + n if not n.startswith("-") and r.random() < 0.3 else n) for n in nums]
        sep = r.choice(SEPARATORS)
        if r.random() < 0.2:
            k = r.randint(1, 5)
            self.lines.append(sep.join(nums[:k]))
            self.lines.append(sep.join(nums[k:]))
        else:
            lead = r.choice(["", " ", "  "])
            self.lines.append(lead + sep.join(nums))

    def particle_entry(self):
        """Answers to the particle entry; returns 'file' when an individual file was named."""
        r = self.rng
        while True:
            x = r.random()
            if x < 0.55:
                reaction = r.choice(GOOD_REACTIONS)
                self.reaction_line(reaction)
                self.reaction = reaction
                return "table"
            if x < 0.65:
                # most of these fail in the mass input, which asks for the
                # particles again: answer the mass questions, then retype
                self.reaction_line(r.choice(ODD_REACTIONS))
                self.lines.append(self.no())
                self.lines.append(self.yn(0.3))
                continue
            if x < 0.72:
                self.reaction_line(r.choice(BAD_REACTIONS))
                continue
            # the help options
            self.lines.append(r.choice(["?", "help", "x", "1 1 a", "1,,1 6 12 0 1"]))
            option = r.choice(["L", "l", "I", "i", "x", ""])
            self.lines.append(option)
            if option in ("I", "i"):
                if r.random() < 0.2:
                    self.lines.append("")
                name = self.individual_name()
                self.lines.append(name)
                if name.lstrip(" ").startswith(("I", "i")):
                    self.reaction = None
                    word = name.strip(" '").split(" ")[0].split(",")[0]
                    self.wanted_files.append((word, None))
                    return "file"

    def levels_typed(self):
        r = self.rng
        if r.random() < 0.6:
            self.lines.append(self.no())
            return 0
        self.lines.append(self.yes())
        count = r.choice(["3", "0", "1", "2", "45", "", "3.", "5", "-2", "12", "30"])
        self.lines.append(count)
        try:
            n = min(int(count), 30)
        except ValueError:
            n = 0
        if n > 1:
            k = n if r.random() < 0.7 else r.randint(0, n)
            for _ in range(k):
                self.lines.append(self.level_energy())
            if k < n:
                self.lines.append("")
        return n

    def particle_file_writer(self, typed_levels):
        r = self.rng
        if r.random() < 0.6:
            self.lines.append(self.no())
            return 0
        self.lines.append(self.yes())
        self.lines.append(self.particle_name())
        if typed_levels == 0:
            if r.random() < 0.5:
                self.lines.append(self.no())
            else:
                self.lines.append(self.yes())
                count = r.choice(["3", "0", "", "12", "45", "1", "-1"])
                self.lines.append(count)
                try:
                    n = min(int(count), 30)
                except ValueError:
                    n = 0
                for _ in range(max(n, 0)):
                    self.lines.append(self.level_energy())
                return n
        return 0

    def level_choice(self):
        self.lines.append(self.rng.choice(["", "2,2", "9", "0,0", "4,3", "30,1", "3", "2,4", "1",
                                           "2", "-1,-1", "3.,2", ",2"]))

    def angle_set(self):
        r = self.rng
        count = self.angle_count()
        self.lines.append(count)
        try:
            n = abs(int(count))
        except ValueError:
            n = 0
        if n > 200:
            count = self.rng.choice(["3", "-3", "1"])
            self.lines.append(count)
            n = abs(int(count))
        n = max(n, 1)
        if n == 1 or r.random() < 0.5:
            if n == 1 and r.random() < 0.2:
                self.lines.append("")  # a single angle must be typed
            for _ in range(n):
                self.lines.append(self.angle())
            return
        self.lines.append("")  # the spacing options
        self.lines.append(self.spacing())
        self.lines.append(self.angle_range())
        if r.random() < 0.5:
            self.lines.append(r.choice(["1", "", "0", "2"]))  # low energy group

    def energy_dialogue(self):
        r = self.rng
        for _ in range(r.randint(1, 3)):
            self.lines.append(self.energy())
            self.lines.append(self.series())
            for _ in range(r.randint(1, 2)):
                self.angle_set()
                if r.random() < 0.3:
                    self.lines.append(self.yes())
                else:
                    self.lines.append(self.no())
                    break
        self.lines.append("")  # an empty energy ends the dialogue

    def session(self):
        r = self.rng
        for _ in range(r.randint(1, 3)):
            how = self.particle_entry()
            if how == "table":
                if r.random() < 0.15:
                    self.lines.append(self.yes())  # own mass file under the default name
                    za, aa, zb, ab, zc, ac = self.reaction
                    if ac == 0:
                        zc, ac = za, aa
                    self.wanted_files.append(("N%03d%03d%03d%03d%03d%03d.par" % (
                        za, aa, zb, ab, zc, ac), self.reaction))
                else:
                    self.lines.append(self.no())
                    self.lines.append(self.yn(0.3))  # atomic masses
                    typed = self.levels_typed()
                    levels = max(typed, self.particle_file_writer(typed) or 0)
                    if levels > 1:
                        self.level_choice()
            elif r.random() < 0.4:
                self.level_choice()  # the file may hold levels
            for _ in range(r.randint(1, 2)):
                self.energy_dialogue()
                if r.random() < 0.35:
                    self.lines.append(self.yes())  # same reaction
                    if r.random() < 0.5:
                        self.lines.append(self.yes())  # other levels
                        if r.random() < 0.5:
                            self.level_choice()
                    else:
                        self.lines.append(self.no())
                else:
                    self.lines.append(self.no())
                    break
            if r.random() < 0.5:
                self.lines.append(self.yes())  # another reaction
            else:
                self.lines.append(self.no())
                return

    # -- garbage ---------------------------------------------------------
    def garbage_line(self):
        r = self.rng
        x = r.random()
        if x < 0.35:
            return r.choice(GARBAGE_WORDS)
        if x < 0.45:
            return ""
        if x < 0.55:  # a very long line
            n = r.choice([13, 25, 81, 200, 1000, 5000, 70000])
            alphabet = r.choice(["0123456789", "0123456789 ,.-+", "y", " ",
                                 "abcdefghijklmnopqrstuvwxyz", "1"])
            return "".join(r.choice(alphabet) for _ in range(min(n, 2000))) * max(1, n // 2000)
        if x < 0.7:  # binary bytes, NUL included
            return "".join(chr(r.randrange(256)) for _ in range(r.randint(1, 40)))
        if x < 0.85:  # a plausible answer damaged by one byte
            base = r.choice([self.energy(), self.angle(), self.series(), "1 1 6 12 0 1", "y"])
            if not base:
                return chr(r.randrange(256))
            i = r.randrange(len(base) + 1)
            return base[:i] + chr(r.randrange(256)) + base[i:]
        # a number in a strange spelling
        return r.choice(["1e400", "nan", "inf", "-0", "99999999999", "+0.", "-.5e-3",
                         str(r.uniform(-1e6, 1e6)), str(r.randint(-10**12, 10**12)),
                         repr(r.random() * 10 ** r.randint(-30, 30))])

    def mutate(self, rate):
        r = self.rng
        out = []
        for line in self.lines:
            x = r.random()
            if x < rate * 0.4:
                out.append(self.garbage_line())  # replaced
            elif x < rate * 0.7:
                out.append(self.garbage_line())  # inserted before
                out.append(line)
            elif x < rate * 0.85:
                pass  # dropped
            elif x < rate:
                out.append(line)  # doubled
                out.append(line)
            else:
                out.append(line)
        self.lines = out

    # -- files the run starts with ---------------------------------------
    def particle_file(self, reaction=None):
        """A hand-made particle file for `reaction` (Z, A of the four slots):
        the writer's layout or the layout without title, mostly well formed,
        sometimes damaged (letters, asterisks, too few lines, 45 levels...)."""
        r = self.rng
        if reaction is None:
            reaction = r.choice(GOOD_REACTIONS)
        za, aa, zb, ab, zc, ac = reaction
        if ac == 0:
            zc, ac = za, aa
        mass_numbers = [aa, ab, ac, aa + ab - ac]
        damaged = r.random() < 0.3
        bases = ["%.5f" % a for a in mass_numbers]
        excess = ["%.6f" % r.uniform(-60, 60) for _ in range(4)]
        count = r.choice(["", "", " 3", " 0", " 1", " 2", "12"])
        levels = ["%.5f" % (0.0 if i == 0 else r.uniform(0, 20)) for i in range(30)]
        unit = r.choice(["931.4940610", "931.4940610", "931.5000000", "932.0000000", "",
                         "9314940610"])
        if damaged:
            for _ in range(r.randint(1, 3)):
                what = r.randrange(5)
                if what == 0:
                    bases[r.randrange(4)] = r.choice(["1", "1e3", "**********", "x", "-1.00000",
                                                      "0.00000"])
                elif what == 1:
                    excess[r.randrange(4)] = r.choice(["abc", "************", "1e30",
                                                       "-99999.999999", "1 2"])
                elif what == 2:
                    count = r.choice(["45", "-1", " x", "**", "3 ", "99"])
                elif what == 3:
                    levels[r.randrange(30)] = r.choice(["********", "abc", "1", "99.99999"])
                else:
                    unit = r.choice(["0", "abc", "1e400", "nan"])
        out = []
        if r.random() < 0.75:
            out.append("C" + " " * 41)
            title = "%4d%-2s(%3d%-2s,%3d%-2s)%3d%-2s     2012 nuclear masses" % (
                mass_numbers[1], "X", mass_numbers[0], "Y", mass_numbers[2], "Z",
                mass_numbers[3], "W")
            out.append((" " + title)[:50].ljust(50) + " uses " + unit.rjust(12))
            out.append("".join(b.rjust(12)[:12] for b in bases) + count)
        else:
            first = r.choice([" ", "x", "N", "c"])
            out.append(first + bases[0].rjust(11)[:11] +
                       "".join(b.rjust(12)[:12] for b in bases[1:]) + count)
        out.append("".join(e.rjust(12)[:12] for e in excess))
        try:
            n = min(int(count), 30)
        except ValueError:
            n = 0
        for i in range(0, max(n, 0), 10):
            out.append("".join(v.rjust(8)[:8] for v in levels[i:min(i + 10, n)]))
        out += [" ", " "]
        if damaged and r.random() < 0.3:
            del out[r.randrange(len(out)):]  # too few lines
        if damaged and r.random() < 0.3 and out:
            out[r.randrange(len(out))] = self.garbage_line()
        text = "\n".join(out) + ("\n" if out else "")
        return text.replace("/", "|").encode("latin-1")

    def starting_files(self, data_dir):
        r = self.rng
        if r.random() < 0.9:
            self.files["disclaimer.txt"] = os.path.join(data_dir, "disclaimer.txt")
        if r.random() < 0.85:
            self.files["elements.txt"] = os.path.join(data_dir, "elements.txt")
        elif r.random() < 0.5:
            self.files["elements.txt"] = ("\n".join(self.garbage_line() for _ in range(30))
                                          ).encode("latin-1")
        # Particle files the deck asks for, under their names, and a few
        # others under names that a damaged deck may reach.
        for name, reaction in self.wanted_files:
            if name not in self.files and r.random() < 0.85:
                self.files[name] = self.particle_file(reaction)
        for name in ["Imy.par", "Itest.par", "I.par"]:
            if name not in self.files and r.random() < 0.1:
                self.files[name] = self.particle_file()


def make_deck(rng, data_dir):
    """One deck from the generator `rng`: (bytes of the deck, starting files)."""
    d = Deck(rng)
    d.session()
    style = rng.random()
    rate = 0.0 if style < 0.15 else rng.choice([0.02, 0.05, 0.1, 0.2, 0.4])
    d.mutate(rate)
    d.starting_files(data_dir)
    lines = [bound_count(line.replace("/", "|")) for line in d.lines]
    crlf = rng.random()
    if crlf < 0.15:
        ends = ["\r\n"] * len(lines)
    elif crlf < 0.3:
        ends = [rng.choice(["\n", "\r\n", "\r\r\n"]) for _ in lines]
    else:
        ends = ["\n"] * len(lines)
    text = "".join(line + end for line, end in zip(lines, ends))
    data = text.encode("latin-1", errors="replace")
    if rng.random() < 0.35 and data:  # the input ends at any point
        data = data[:rng.randrange(len(data) + 1)]
    return data, d.files


def bound_count(line):
    """Keeps an energy count (the integer after a comma in the first 12
    characters, read as the numeric answer reads it) small, so that no line of
    a deck asks for a huge series of energies."""
    head = line[:12]
    c = head.find(",")
    if c < 0:
        return line
    second = head[c + 1:]
    if "." in second:
        return line
    s9 = second[:9]
    if any(ch not in "+- 0123456789" for ch in s9):
        return line  # not an integer: the answer is refused
    j = s9.find(" ", 1)
    token = (s9[:j] if j > 0 else s9).strip()
    digits = token.lstrip("+-")
    if digits.isdigit() and int(digits) > 12:
        return line[:c + 1] + "4" + line[12:]
    return line


# ---------------------------------------------------------------- the checks

HEADER = [b"  Units of output data:", b"  Energy (MeV)", b"  Angle (degree)",
          b"  Mass (MeV and/or amu)"]
HEAD_STARTS = [
    b" rest masses  incident", b" " * 16 + b"target", b" " * 10 + b"(outgoing) C",
    b" " * 10 + b"(residual) D",
]
CM_STARTS = [
    b" " * 20 + b" CENTER-OF-MASS PARAMETERS:", b" total energy", b" part A:tot en",
    b" part B:tot en", b" part C:tot en", b" part D:tot en", b"",
    b" " * 19 + b"particle C" + b" " * 12 + b"particle D",
    b"     cm     lab   kinetic   Jacobian     lab   kinetic  Jacobian",
    b"  angle   angle    energy     factor   angle    energy    factor",
]


def check_results(data):
    """Checks that a results file is its header followed by complete result
    blocks (layout: docs/ARCHITECTURE.md, "The results file"). Returns (None, number of blocks) or (reason, 0)."""
    if not data.endswith(b"\n"):
        return "results file does not end with a complete line", 0
    lines = data[:-1].split(b"\n")
    if lines[:4] != HEADER:
        return "results file header damaged: %r" % lines[:4], 0
    i, blocks = 4, 0
    while i < len(lines):
        start = i

        def fail(what):
            return "block at line %d: %s: %r" % (start + 1, what,
                                                 lines[i] if i < len(lines) else b"<end>")

        if lines[i] != b"":
            return fail("no empty record before the block"), 0
        i += 1
        if i >= len(lines):
            return fail("file ends after the empty record"), 0
        t = lines[i]
        if len(t) != 75 or t[51:58] != b"  uses " or not t.endswith(b" MeV/amu"):
            return fail("title record"), 0
        i += 1
        for s in HEAD_STARTS:
            if i >= len(lines) or not lines[i].startswith(s):
                return fail("mass records"), 0
            i += 1
        if i < len(lines) and lines[i].startswith(b" particle D is in excited state of energy"):
            i += 1
        if i >= len(lines) or not lines[i].startswith(b" incident lab energy"):
            return fail("incident energy record"), 0
        blocks += 1
        i += 1
        for s in CM_STARTS:
            if i >= len(lines) or not (lines[i].startswith(s) if s else lines[i] == b""):
                return fail("c.m. records and column heads"), 0
            i += 1
        rows = 0
        while i < len(lines) and lines[i] != b"":
            row = lines[i]
            if len(row) not in (54, 64) or row[0:1] != b" " or row[7:9] != b"  " \
                    or row[36:38] != b"  ":
                return fail("table row"), 0
            rows += 1
            i += 1
        # Both solutions of at most 200 angles.
        if rows > 400:
            return "block at line %d has %d rows" % (start + 1, rows), 0
    return None, blocks


def output_failure_said(work):
    """Whether the screen of the run in `work` says that an output could not be
    created, written or closed (the runs that end with status 1)."""
    try:
        with open(os.path.join(work, "screen.txt"), "rb") as f:
            screen = f.read()
    except OSError:
        return False
    return any(m in screen for m in (b" ERROR when opening ", b" ERROR when writing ",
                                     b" ERROR when closing "))


def check_log(data):
    return data.count(b" incident lab ENERGY: ")


# ---------------------------------------------------------------- running

def resolve_mass_table(args):
    """The mass table to copy into each run folder: MASS_TABLE (relative to
    the folder the test run started in), else the 2012 table of the data folder
    (data/mass12.dat, shipped with the program), else the small test table."""
    value = os.environ.get("MASS_TABLE", "")
    if value:
        candidates = [value] if os.path.isabs(value) else [
            os.path.join(os.environ.get("PWD", os.getcwd()), value),
            os.path.join(os.getcwd(), value)]
        for c in candidates:
            if os.path.isfile(c):
                return c, "MASS_TABLE"
    if args.data_dir and os.path.isfile(os.path.join(args.data_dir, "mass12.dat")):
        return os.path.join(args.data_dir, "mass12.dat"), "data"
    if args.fixture and os.path.isfile(args.fixture):
        return args.fixture, "fixture"
    return None, None


def run_deck(tamsor, deck, files, mass_table, timeout, keep_dir=None, label="", stats=None):
    """Runs one deck; returns (kind, reason): kind is ok, crash, hang or fail.
    `stats`, a dict, gathers what the decks reached."""
    work = tempfile.mkdtemp(prefix="tamsor-deck-")
    try:
        shutil.copyfile(mass_table, os.path.join(work, "mass12.dat"))
        for name, content in files.items():
            dest = os.path.join(work, name)
            if isinstance(content, bytes):
                with open(dest, "wb") as f:
                    f.write(content)
            else:
                shutil.copyfile(content, dest)
        env = dict(os.environ)
        env.setdefault("ASAN_OPTIONS", "detect_leaks=1")
        env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1")
        try:
            with open(os.path.join(work, "screen.txt"), "wb") as screen:
                p = subprocess.run([tamsor], input=deck, cwd=work, env=env, stdout=screen,
                                   stderr=subprocess.PIPE, timeout=timeout)
        except subprocess.TimeoutExpired:
            kind, reason = "hang", "no end within %g s" % timeout
        else:
            kind, reason = "ok", ""
            err = p.stderr.decode("latin-1")
            if p.returncode < 0 or "Sanitizer" in err or "runtime error" in err:
                kind = "crash"
                reason = "status %d, stderr: %s" % (p.returncode, err[:3000])
            elif p.returncode != 0 and not (p.returncode == 1 and output_failure_said(work)):
                # Status 1 belongs to an output that did not go out (a particle file
                # the folder refuses), said on the screen; anything else is a fault.
                kind, reason = "fail", "exit status %d, stderr: %s" % (p.returncode, err[:2000])
            elif err:
                kind, reason = "fail", "standard error not empty: %s" % err[:2000]
            else:
                results = os.path.join(work, "tamsout.txt")
                log = os.path.join(work, "response.log")
                if not os.path.isfile(results):
                    kind, reason = "fail", "no tamsout.txt"
                else:
                    with open(results, "rb") as f:
                        content = f.read()
                    why, blocks = check_results(content)
                    if stats is not None:
                        n = content.count(b" rest masses  incident")
                        stats["blocks"] = stats.get("blocks", 0) + n
                        stats["decks with blocks"] = stats.get("decks with blocks", 0) + (n > 0)
                        with open(os.path.join(work, "screen.txt"), "rb") as f:
                            ended = b"End of keyboard input" in f.read()[-200:]
                        key = "ended at end of input" if ended else "ended by the last answer"
                        stats[key] = stats.get(key, 0) + 1
                    if why:
                        kind, reason = "fail", why
                    elif os.path.isfile(log):
                        with open(log, "rb") as f:
                            logged = check_log(f.read())
                        if logged != blocks:
                            kind, reason = "fail", (
                                "%d blocks in tamsout.txt, %d energies "
                                "in response.log" % (blocks, logged))
                    else:
                        kind, reason = "fail", "no response.log"
        if kind != "ok" and keep_dir:
            os.makedirs(keep_dir, exist_ok=True)
            base = os.path.join(keep_dir, label or "deck")
            with open(base + ".deck", "wb") as f:
                f.write(deck)
            for name, content in files.items():
                if isinstance(content, bytes):
                    with open(base + "." + name, "wb") as f:
                        f.write(content)
        return kind, reason
    finally:
        shutil.rmtree(work, ignore_errors=True)


def decks_of_seed(seed, count, data_dir):
    rng = random.Random(seed)
    return [make_deck(rng, data_dir) for _ in range(count)]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(here))
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--tamsor", help="the program to run")
    ap.add_argument("--seed", type=int)
    ap.add_argument("--decks", type=int, default=4, help="decks per seed (default 4)")
    ap.add_argument("--campaign", type=int, metavar="N", help="run N decks, seeds from --first")
    ap.add_argument("--first", type=int, default=1000, help="first seed of a campaign")
    ap.add_argument("--replay", help="run one kept deck (the files it names lie beside it)")
    ap.add_argument("--show", action="store_true", help="print the decks of --seed, run nothing")
    ap.add_argument("--timeout", type=float, default=20.0)
    ap.add_argument("--data-dir", default=os.path.join(root, "data"))
    ap.add_argument("--fixture", default=os.path.join(root, "tests", "fixtures",
                                                       "mass_fixture.dat"))
    ap.add_argument("--keep", help="folder for the decks that fail")
    args = ap.parse_args()

    if args.show:
        for k, (deck, files) in enumerate(decks_of_seed(args.seed, args.decks, args.data_dir)):
            sys.stdout.write("---- seed %d deck %d, files %s\n" % (args.seed, k, sorted(files)))
            sys.stdout.write(repr(deck)[:4000] + "\n")
        return 0

    mass_table, source = resolve_mass_table(args)
    if mass_table is None:
        msg = ("no mass table: MASS_TABLE unset or not a file, and no test table %s"
               % args.fixture)
        if os.environ.get("CI") == "true":
            print("FAIL: " + msg)
            return 1
        print("SKIP: " + msg)
        return SKIP
    if args.tamsor:
        args.tamsor = os.path.abspath(args.tamsor)
    if not args.tamsor or not os.access(args.tamsor, os.X_OK):
        print("FAIL: no program to run: %s" % args.tamsor)
        return 1

    if args.replay:
        with open(args.replay, "rb") as f:
            deck = f.read()
        base = args.replay[:-len(".deck")] if args.replay.endswith(".deck") else args.replay
        files = {"disclaimer.txt": os.path.join(args.data_dir, "disclaimer.txt"),
                 "elements.txt": os.path.join(args.data_dir, "elements.txt")}
        folder = os.path.dirname(os.path.abspath(args.replay))
        prefix = os.path.basename(base) + "."
        for name in os.listdir(folder):
            if name.startswith(prefix) and not name.endswith(".deck"):
                with open(os.path.join(folder, name), "rb") as f:
                    files[name[len(prefix):]] = f.read()
        kind, reason = run_deck(args.tamsor, deck, files, mass_table, args.timeout)
        print("%s: %s %s" % (args.replay, kind, reason))
        return 0 if kind == "ok" else 1

    if args.campaign:
        counts = {"ok": 0, "crash": 0, "hang": 0, "fail": 0}
        stats = {}
        seed, run = args.first, 0
        while run < args.campaign:
            for k, (deck, files) in enumerate(decks_of_seed(seed, args.decks, args.data_dir)):
                if run >= args.campaign:
                    break
                kind, reason = run_deck(args.tamsor, deck, files, mass_table, args.timeout,
                                        args.keep, "seed%d-deck%d" % (seed, k), stats)
                counts[kind] += 1
                run += 1
                if kind != "ok":
                    print("seed %d deck %d: %s: %s" % (seed, k, kind, reason), flush=True)
            seed += 1
            if run % 500 < args.decks:
                print("... %d decks" % run, flush=True)
        print("mass table: %s (%s)" % (mass_table, source))
        print("decks run: %d, passed: %d, crashes: %d, hangs: %d, failures: %d"
              % (run, counts["ok"], counts["crash"], counts["hang"], counts["fail"]))
        print("reached: " + ", ".join("%s %d" % kv for kv in sorted(stats.items())))
        return 0 if counts["ok"] == run else 1

    if args.seed is None:
        ap.error("give --seed, --campaign, --replay or --show")
    bad = 0
    for k, (deck, files) in enumerate(decks_of_seed(args.seed, args.decks, args.data_dir)):
        kind, reason = run_deck(args.tamsor, deck, files, mass_table, args.timeout, args.keep,
                                "seed%d-deck%d" % (args.seed, k))
        if kind != "ok":
            bad += 1
            print("seed %d deck %d: %s: %s" % (args.seed, k, kind, reason))
            print("  see the deck: %s --seed %d --decks %d --show" % (sys.argv[0], args.seed,
                                                                      args.decks))
    print("seed %d: %d decks, %d passed (mass table: %s)" % (args.seed, args.decks,
                                                              args.decks - bad, source))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
