#!/usr/bin/env python3
"""Writes a first run played through the whole tutorial: by touch (and the
W, A, S, D and F keys) into tutorial_full.txt, by the keyboard alone into
tutorial_keys.txt, or by a gamepad alone into tutorial_pad.txt.

The match part cannot be written by hand, so this steers the real binary: it
replays the script so far up to a frame, reads the state dump, appends the
next few inputs (joystick, W/A/S/D, the shot button, F), and repeats. Then
it replays the result once more to find where each step begins and adds a
state dump there. Run it again after a change to the match, the AI or the
screens makes the committed script drift:

    tests/scripts/tutorial_full_steer.py BUILD/orbitkick tests/scripts/tutorial_full.txt
    tests/scripts/tutorial_full_steer.py BUILD/orbitkick tests/scripts/tutorial_keys.txt keys
    tests/scripts/tutorial_full_steer.py BUILD/orbitkick tests/scripts/tutorial_pad.txt pad

It takes a few minutes (the script is replayed from frame 1 for every decision).
"""
import json
import math
import os
import subprocess
import sys
import tempfile

SEED = 7
STEP = 3  # frames between decisions
EARTH_RANGE = 40 + 3 * 3  # gpc of EARTH's gravity stat
SHOT = (701, 350)  # the shot button (joystick on the left)
JOY = (99, 351)  # the joystick's base
TAB = (400, 29)  # the scoreboard tab
RESULT_FIRST = (751, 401)  # the result screen's first button

# Start-up, the lobby's nickname and mode panel, EASY, the system screen's
# flight, JOIN, the level button and VS.
MENUS = [
    (250, "answer_text Nova7"),
    (270, "touch_down 0 400 250"), (272, "touch_up 0 400 250"),
    (280, "touch_down 0 400 220"), (282, "touch_up 0 400 220"),
    (300, "touch_down 0 318 145"), (302, "touch_up 0 318 145"),
    (470, "touch_down 0 701 401"), (472, "touch_up 0 701 401"),
    (490, "touch_down 0 49 401"), (492, "touch_up 0 49 401"),
    (520, "touch_down 0 701 401"), (522, "touch_up 0 701 401"),

]


def presses(frame, *keys, gap=3):
    """Key presses (down, up a frame later) from `frame`, `gap` frames apart."""
    out = []
    for k in keys:
        out += [(frame, f"key_down {k}"), (frame + 1, f"key_up {k}")]
        frame += gap
    return out


def buttons(frame, *names, gap=3):
    """Gamepad presses; "stick:left" pushes the stick past half way and lets go."""
    out = []
    axes = {"left": ("leftx", -1), "right": ("leftx", 1), "up": ("lefty", -1), "down": ("lefty", 1)}
    for n in names:
        if n.startswith("stick:"):
            ax, v = axes[n[6:]]
            out += [(frame, f"pad_axis {ax} {v}"), (frame + 1, f"pad_axis {ax} 0")]
        else:
            out += [(frame, f"pad_button {n} down"), (frame + 1, f"pad_button {n} up")]
        frame += gap
    return out


# The same menus by keyboard: the nickname typed, Enter on the mode panel and
# on EASY (where the focus starts), Left flies to the solar system, Enter on
# JOIN, Tab to level 1 and Enter, Tab round to VS and Enter.
KEY_MENUS = ([(250, "type Nova7")] + presses(252, "Enter") + presses(270, "Enter") +
             presses(280, "Enter") + presses(300, "Left") + presses(470, "Enter") +
             presses(490, "Tab", "Enter") + presses(505, "Tab", "Tab", "Tab", "Tab", "Tab") +
             presses(520, "Enter") +
             # The pause menu: Escape, and Enter on CONTINUE where its focus starts.
             presses(540, "Escape") + [(546, "dump 04a_paused.json"), (552, "dump 04b_paused.json"),
                                      (552, "screenshot pause_keys.png")] +
             presses(560, "Enter"))
# And by gamepad: "Nova7" on the on-screen keyboard (the D-pad walks it, A
# types, the Shift key switches to lower case, Start confirms), A on the mode
# panel and EASY, the D-pad's left flies to the solar system, A on JOIN, the
# stick walks to level 1 and back to VS; Start pauses the match and A goes on.
PAD_MENUS = ([(10, "pad_add"), (244, "screenshot osk_pad.png")] +
             buttons(245, "dpdown", "dpright", "dpright", "dpright", "a",
                     "dpdown", "dpdown", "dpdown", "a",
                     "dpup", "dpup", "dpup", "dpright", "dpright", "a",
                     "dpdown", "dpleft", "dpleft", "dpleft", "a",
                     "dpup", "dpup", "dpleft", "a",
                     "dpdown", "dpdown", "dpdown", "dpright", "dpright", "dpright", "a", "start",
                     gap=2) +
             buttons(320, "a") + buttons(330, "a") + buttons(350, "dpleft") + buttons(520, "a") +
             buttons(540, "stick:left", "stick:left", "stick:left", "a") +
             buttons(560, "stick:right", "stick:right", "stick:right") + buttons(575, "a") +
             buttons(600, "start") + [(606, "dump 04a_paused.json"), (612, "dump 04b_paused.json"),
                                      (612, "screenshot pause_pad.png")] +
             buttons(620, "a"))
MODES = {"touch": MENUS, "keys": KEY_MENUS, "pad": PAD_MENUS}
# The first frame of the match after its opening fade (and the pause visit).
MATCH_FROM = {"touch": 585, "keys": 585, "pad": 660}
# Where a state dump goes: the first frame showing (room, tuto), plus a few.
MILESTONES = [
    (("rm_lobby", 0), "01_lobby"),
    (("rm_system", 0), "02_system"),
    (("rm_planet", 1), "03_level_chosen"),
    (("rm_ingame", 2), "04_match"),
    (("rm_ingame", 7), "05_goal_lesson"),
    (("rm_ingame", 9), "06_scoreboard_lesson"),
    (("rm_result", 11), "07_result"),
    (("rm_planet", 12), "08_planet"),
    (("rm_planet", 13), "09_reward"),
]
DUMP_DELAY = 10


class Runner:
    def __init__(self, binary, work):
        self.binary = binary
        self.work = work
        self.env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", LANG="C")

    def run(self, lines, frames, cwd=None):
        path = os.path.join(self.work, "s.txt")
        with open(path, "w") as f:
            for fr, text in sorted(lines, key=lambda x: x[0]):
                f.write(f"{fr} {text}\n")
        save = os.path.join(self.work, "save")
        subprocess.run(["rm", "-rf", save], check=True)
        dump = os.path.join(self.work, "cur.json")
        subprocess.run([self.binary, "--headless", "--save-dir", save, "--seed", str(SEED),
                        "--script", path, "--frames", str(frames), "--dump-state", dump],
                       env=self.env, check=True, cwd=cwd or self.work,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(dump) as f:
            return json.load(f)

class Translate:
    """Turns the touch run's inputs into the keyboard's or the gamepad's: the
    joystick and W, A, S, D into the arrow keys or the stick, the shot button
    and F into F or A, the scoreboard tab into U or Y, other taps into the
    focus (Enter or A, after a step off the planet screen's VS), a dismissal
    into Enter or A."""

    ARROW = {"W": "Up", "A": "Left", "S": "Down", "D": "Right"}

    def __init__(self, mode, lines):
        self.mode, self.lines, self.held = mode, lines, set()

    def __call__(self, item):
        frame, text = item
        if self.mode == "touch":
            self.lines.append(item)
            return
        w = text.split()
        if w[0] in ("key_down", "key_up") and w[1] in self.ARROW:
            self.steer(frame, {w[1]} | self.held if w[0] == "key_down" else self.held - {w[1]})
        elif w[0] in ("key_down", "key_up") and w[1] == "F":
            self.shot(frame, w[0] == "key_down")
        elif w[0] == "touch_down" and w[1] == "1" or w[0] == "touch_up" and w[1] == "1":
            self.shot(frame, w[0] == "touch_down")
        elif w[0] == "touch_down" and (int(w[2]), int(w[3])) == JOY:
            pass  # the push comes with the move
        elif w[0] == "touch_move" and w[1] == "0":
            dx, dy = float(w[2]) - JOY[0], float(w[3]) - JOY[1]
            self.steer(frame, toward(dx, dy, 1))
        elif w[0] == "touch_up" and (int(w[2]), int(w[3])) == JOY:
            self.steer(frame, set())
        elif w[0] == "touch_down":
            x, y = int(w[2]), int(w[3])
            if (x, y) == TAB:
                self.press(frame, "U", "y")
            elif (x, y) == RESULT_FIRST:
                self.press(frame, "Enter", "a")
            else:  # the planet screen: off VS to level 1, then tap it
                self.press(frame, "Tab", "stick:left")
                self.press(frame + 2, "Enter", "a")
        elif w[0] == "dismiss":
            self.press(frame, "Enter", "a")
        elif w[0] != "touch_up":
            self.lines.append(item)

    def press(self, frame, key, button):
        if self.mode == "keys":
            self.lines.extend(presses(frame, key))
        else:
            self.lines.extend(buttons(frame, button))

    def shot(self, frame, down):
        if self.mode == "keys":
            self.lines.append((frame, f"key_{'down' if down else 'up'} F"))
        else:
            self.lines.append((frame, f"pad_button a {'down' if down else 'up'}"))

    def steer(self, frame, want):
        if self.mode == "keys":
            for k in sorted(self.held - want):
                self.lines.append((frame, f"key_up {self.ARROW[k]}"))
            for k in sorted(want - self.held):
                self.lines.append((frame, f"key_down {self.ARROW[k]}"))
        else:
            def axis(neg, pos, keys):
                return (-1 if neg in keys else 0) + (1 if pos in keys else 0)
            for name, neg, pos in (("leftx", "A", "D"), ("lefty", "W", "S")):
                if axis(neg, pos, want) != axis(neg, pos, self.held):
                    self.lines.append((frame, f"pad_axis {name} {axis(neg, pos, want)}"))
        self.held = set(want)


def toward(dx, dy, dead=6):
    keys = set()
    if dx > dead:
        keys.add("D")
    if dx < -dead:
        keys.add("A")
    if dy > dead:
        keys.add("S")
    if dy < -dead:
        keys.add("W")
    return keys


def steer(runner, mode):
    lines = list(MODES[mode])
    emit = Translate(mode, lines)
    keys = set()
    f0 = f1 = False
    f0_at = f1_at = 0
    charge = fcharge = 0
    last_tap = -1000

    def set_keys(frame, want):
        nonlocal keys
        for k in sorted(keys - want):
            emit((frame, f"key_up {k}"))
        for k in sorted(want - keys):
            emit((frame, f"key_down {k}"))
        keys = set(want)

    def tap(frame, x, y):
        emit((frame, f"touch_down 0 {x} {y}"))
        emit((frame + 1, f"touch_up 0 {x} {y}"))

    frame = MATCH_FROM[mode]  # the match's opening fade is over
    while frame < 40000:
        d = runner.run(lines, frame)
        room, st = d["room"], d["state"]
        tuto = st["tuto"]
        nxt = frame + 1
        if room == "rm_ingame":
            bodies = {b["name"]: b for b in d["bodies"]}
            me, ball = bodies["player1"], bodies["ball"]
            dx, dy = ball["x"] - me["x"], ball["y"] - me["y"]
            dist = math.hypot(dx, dy)
            reach = math.hypot(max(abs(dx) - 24, 0), max(abs(dy) - 24, 0))
            holding = reach < EARTH_RANGE - 1
            if tuto == 2:
                # Push the knob toward the ball; a press made during a fade is retried.
                if f0 and frame - f0_at > 10:
                    emit((nxt, f"touch_up 0 {JOY[0]} {JOY[1]}"))
                    f0 = False
                elif not f0:
                    f0, f0_at = True, frame
                    ux, uy = dx / max(dist, 1), dy / max(dist, 1)
                    emit((nxt, f"touch_down 0 {JOY[0]} {JOY[1]}"))
                    emit(
                        (nxt + 1, f"touch_move 0 {JOY[0] + 30 * ux:.1f} {JOY[1] + 30 * uy:.1f}"))
            elif tuto == 3:
                if f0:
                    emit((nxt, f"touch_up 0 {JOY[0]} {JOY[1]}"))
                    f0 = False
                set_keys(nxt, toward(dx, dy) if dist > 30 else set())
            elif tuto == 4:
                set_keys(nxt, set())
                if f1 and frame - f1_at > 10:
                    emit((nxt, f"touch_up 1 {SHOT[0]} {SHOT[1]}"))
                    f1 = False
                elif not f1:
                    f1, f1_at = True, frame
                    emit((nxt, f"touch_down 1 {SHOT[0]} {SHOT[1]}"))
            elif tuto == 5:
                if f1 and charge == 0:
                    emit((nxt, f"touch_up 1 {SHOT[0]} {SHOT[1]}"))
                    f1 = False
                elif f1:
                    charge += STEP
                    if charge >= 9 or not holding:
                        emit((nxt, f"touch_up 1 {SHOT[0]} {SHOT[1]}"))
                        f1, charge = False, 0
                        set_keys(nxt, set())
                elif holding and dist < 40:
                    set_keys(nxt, set())
                    emit((nxt, f"touch_down 1 {SHOT[0]} {SHOT[1]}"))
                    f1, charge = True, 1
                else:
                    set_keys(nxt, toward(dx, dy))
            elif tuto == 6:
                set_keys(nxt, set())
                if f1:
                    emit((nxt, f"touch_up 1 {SHOT[0]} {SHOT[1]}"))
                    f1, charge = False, 0
            elif tuto == 7:
                # Carry the ball to the right goal and shoot with F from close in.
                if f1:
                    emit((nxt, f"touch_up 1 {SHOT[0]} {SHOT[1]}"))
                    f1 = False
                if holding:
                    want = toward(2100 - me["x"], 625 - me["y"], 20)
                    if me["x"] > 1650 and fcharge == 0:
                        want.add("F")
                        fcharge = 1
                    elif fcharge > 0:
                        fcharge += STEP
                        if fcharge < 30:
                            want.add("F")
                        else:
                            fcharge = 0
                    set_keys(nxt, want)
                else:
                    fcharge = 0
                    set_keys(nxt, toward(dx, dy))
            elif tuto in (9, 10):
                set_keys(nxt, set())
                if frame - last_tap >= 60:
                    tap(nxt, *TAB)
                    last_tap = nxt
            else:
                set_keys(nxt, set())
        elif room == "rm_result":
            set_keys(nxt, set())
            if frame - last_tap >= 30:
                tap(nxt, *RESULT_FIRST)
                last_tap = nxt
        elif room == "rm_planet":
            if tuto == 12 and frame - last_tap >= 30:
                tap(nxt, 400, 200)
                last_tap = nxt
            elif tuto == 13:
                emit((nxt + 5, "dismiss"))
                return lines, nxt + 5
        if frame % 300 == 0:
            print(frame, room, tuto, file=sys.stderr, flush=True)
        frame += STEP
    raise SystemExit("the tutorial was not finished by frame 40000")


def milestones(runner, lines, last):
    scan = list(lines)
    for f in range(240, last + 1):
        scan.append((f, f"dump scan{f}.json"))
    runner.run(scan, last + 1)
    first = {}
    for f in range(240, last + 1):
        with open(os.path.join(runner.work, f"scan{f}.json")) as fh:
            d = json.load(fh)
        first.setdefault((d["room"], d["state"]["tuto"]), f)
    out = []
    for key, name in MILESTONES:
        if key not in first:
            raise SystemExit(f"never reached {key}")
        out.append((first[key] + DUMP_DELAY, f"dump {name}.json"))
    return out


def main():
    if len(sys.argv) not in (3, 4) or (len(sys.argv) == 4 and sys.argv[3] not in MODES):
        raise SystemExit(__doc__)
    binary, out = os.path.abspath(sys.argv[1]), sys.argv[2]
    mode = sys.argv[3] if len(sys.argv) == 4 else "touch"
    with tempfile.TemporaryDirectory() as work:
        runner = Runner(binary, work)
        lines, last = steer(runner, mode)
        dumps = milestones(runner, lines, last)
    end = last + 10
    with open(out, "w") as f:
        how = {"touch": "", "keys": " by the keyboard alone", "pad": " by a gamepad alone"}[mode]
        f.write(f"# A first run through the whole tutorial{how}, from a fresh save directory: the\n"
                "# nickname, the mode panel and EASY, the system screen, JOIN, the level tap,\n"
                "# VS, the five lessons of the match (move, grab, shoot three times, score\n"
                "# three goals, open the scoreboard), the result screen and the reward on the\n"
                "# planet screen. The match inputs were steered against state dumps by\n"
                "# tutorial_full_steer.py, which writes this file again after the game changes.\n"
                "# Run from the directory that should receive the dumps:\n"
                f"#   orbitkick --headless --save-dir DIR --seed {SEED} --script "
                f"{os.path.basename(out)}\n")
        for fr, text in sorted(lines + dumps, key=lambda x: x[0]):
            f.write(f"{fr} {text}\n")
        f.write(f"{end} dump 10_end.json\n{end} quit\n")


if __name__ == "__main__":
    main()
