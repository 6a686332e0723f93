#!/usr/bin/env python3
"""Writes a first run played through the whole tutorial: by touch (and the
W, A, S, D and F keys) into tutorial_full.txt, by the keyboard alone into
tutorial_keys.txt, or by a gamepad alone into tutorial_pad.txt.

The match part cannot be written by hand, so this steers the real binary: it
replays the script so far with a state dump at each decision frame ahead,
reads them in order until it decides on new inputs (joystick, W/A/S/D, the
shot button, F, or their keyboard or gamepad forms), appends those, and
repeats. Then
it replays the result once more to find where each step begins and adds a
state dump there. Run it again after a change to the match, the AI or the
screens makes the committed script drift:

    tests/scripts/tutorial_full_steer.py BUILD/orbitkick tests/scripts/tutorial_full.txt
    tests/scripts/tutorial_full_steer.py BUILD/orbitkick tests/scripts/tutorial_keys.txt keys
    tests/scripts/tutorial_full_steer.py BUILD/orbitkick tests/scripts/tutorial_pad.txt pad

It takes a few minutes: a run of the binary goes ahead with the inputs as they
stand, so the script is replayed only where the inputs change.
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
GOAL = (2100, 625)  # where a shot flies
CHARGE_FROM, SHOT_FROM = 500, 300  # the ball's distance off the goal
SHOT_CHARGE = 9  # frames of charge (the gauge fills by ten a frame to 60)
LOOKAHEAD = 150  # frames a run goes ahead of the last input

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
             presses(520, "Enter"))
# And by gamepad: "Nova7" on the on-screen keyboard (the D-pad walks it, A
# types, the Shift key switches to lower case, Start confirms), A on the mode
# panel and EASY, the D-pad's left flies to the solar system, A on JOIN, the
# stick walks to level 1 and back to VS.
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
             buttons(560, "stick:right", "stick:right", "stick:right") + buttons(575, "a"))
MODES = {"touch": MENUS, "keys": KEY_MENUS, "pad": PAD_MENUS}
# The first frame of the match after its opening fade.
MATCH_FROM = {"touch": 585, "keys": 585, "pad": 640}
# The pause menu, visited in the goal lesson while the bodies move: the key or
# button that opens it, the one that presses CONTINUE (where its focus starts).
PAUSE = {"keys": ("Escape", "Enter"), "pad": ("start", "a")}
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

    def run_dumps(self, lines, frames):
        """The dumps of one run at each of `frames`."""
        names = [f"ahead{f}.json" for f in frames]
        self.run(lines + [(f, f"dump {n}") for f, n in zip(frames, names)], frames[-1])
        out = []
        for n in names:
            with open(os.path.join(self.work, n)) as fh:
                out.append(json.load(fh))
        return out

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
            elif self.mode == "keys":  # the planet screen: Tab from VS to level 1, then Enter
                self.lines.extend(presses(frame, "Tab", "Enter"))
            else:  # the stick walks left from VS past two level boxes to level 1
                self.lines.extend(buttons(frame, "stick:left", "stick:left", "stick:left", "a"))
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


class Policy:
    """Decides the next inputs from a state dump; it holds what it did so far
    (keys held, shot button, charge counters) between decisions."""

    def __init__(self, mode):
        self.lines = list(MODES[mode])
        self.emit = Translate(mode, self.lines)
        self.keys = set()
        self.f0 = self.f1 = False
        self.f0_at = self.f1_at = 0
        self.charge = self.fcharge = 0
        self.last_tap = -1000
        self.end = None
        self.paused = mode not in PAUSE
        self.wait_until = 0
        self.mode = mode

    def set_keys(self, frame, want):
        for k in sorted(self.keys - want):
            self.emit((frame, f"key_up {k}"))
        for k in sorted(want - self.keys):
            self.emit((frame, f"key_down {k}"))
        self.keys = set(want)

    def tap(self, frame, x, y):
        self.emit((frame, f"touch_down 0 {x} {y}"))
        self.emit((frame + 1, f"touch_up 0 {x} {y}"))

    def decide(self, frame, d):
        """One decision from the dump of `frame`; inputs go in from frame + 1."""
        room, st = d["room"], d["state"]
        tuto = st["tuto"]
        nxt = frame + 1
        if frame < self.wait_until:
            return
        if room == "rm_ingame" and tuto == 7 and not self.paused and "F" not in self.keys:
            me = next(b for b in d["bodies"] if b["name"] == "player1")
            if math.hypot(me["vx"], me["vy"]) > 1:
                self.pause(nxt)
                return
        if room == "rm_ingame":
            self.match(frame, nxt, tuto, {b["name"]: b for b in d["bodies"]})
        elif room == "rm_result":
            self.set_keys(nxt, set())
            if frame - self.last_tap >= 30:
                self.tap(nxt, *RESULT_FIRST)
                self.last_tap = nxt
        elif room == "rm_planet":
            if tuto == 12 and frame - self.last_tap >= 30:
                self.tap(nxt, 400, 200)
                self.last_tap = nxt
            elif tuto == 13:
                self.emit((nxt + 5, "dismiss"))
                self.end = nxt + 5

    def pause(self, nxt):
        """Lets go of the steering, opens the pause menu, dumps twice inside it
        and goes on with CONTINUE."""
        self.set_keys(nxt, set())
        opens, goes_on = PAUSE[self.mode]
        press = presses if self.mode == "keys" else buttons
        self.lines.extend(press(nxt + 1, opens))
        self.lines += [(nxt + 7, "dump 05a_paused.json"), (nxt + 13, "dump 05b_paused.json"),
                       (nxt + 13, f"screenshot pause_{self.mode}.png")]
        self.lines.extend(press(nxt + 20, goes_on))
        self.paused, self.wait_until = True, nxt + 24

    def match(self, frame, nxt, tuto, bodies):
        me, ball = bodies["player1"], bodies["ball"]
        dx, dy = ball["x"] - me["x"], ball["y"] - me["y"]
        dist = math.hypot(dx, dy)
        reach = math.hypot(max(abs(dx) - 24, 0), max(abs(dy) - 24, 0))
        holding = reach < EARTH_RANGE - 1
        if tuto == 2:
            # Push the knob toward the ball; a press made during a fade is retried.
            if self.f0 and frame - self.f0_at > 10:
                self.emit((nxt, f"touch_up 0 {JOY[0]} {JOY[1]}"))
                self.f0 = False
            elif not self.f0:
                self.f0, self.f0_at = True, frame
                ux, uy = dx / max(dist, 1), dy / max(dist, 1)
                self.emit((nxt, f"touch_down 0 {JOY[0]} {JOY[1]}"))
                self.emit(
                    (nxt + 1, f"touch_move 0 {JOY[0] + 30 * ux:.1f} {JOY[1] + 30 * uy:.1f}"))
        elif tuto == 3:
            if self.f0:
                self.emit((nxt, f"touch_up 0 {JOY[0]} {JOY[1]}"))
                self.f0 = False
            self.set_keys(nxt, toward(dx, dy) if dist > 30 else set())
        elif tuto == 4:
            self.set_keys(nxt, set())
            if self.f1 and frame - self.f1_at > 10:
                self.emit((nxt, f"touch_up 1 {SHOT[0]} {SHOT[1]}"))
                self.f1 = False
            elif not self.f1:
                self.f1, self.f1_at = True, frame
                self.emit((nxt, f"touch_down 1 {SHOT[0]} {SHOT[1]}"))
        elif tuto == 5:
            if self.f1 and self.charge == 0:
                self.emit((nxt, f"touch_up 1 {SHOT[0]} {SHOT[1]}"))
                self.f1 = False
            elif self.f1:
                self.charge += STEP
                if self.charge >= 9 or not holding:
                    self.emit((nxt, f"touch_up 1 {SHOT[0]} {SHOT[1]}"))
                    self.f1, self.charge = False, 0
                    self.set_keys(nxt, set())
            elif holding and dist < 40:
                self.set_keys(nxt, set())
                self.emit((nxt, f"touch_down 1 {SHOT[0]} {SHOT[1]}"))
                self.f1, self.charge = True, 1
            else:
                self.set_keys(nxt, toward(dx, dy))
        elif tuto == 6:
            self.set_keys(nxt, set())
            if self.f1:
                self.emit((nxt, f"touch_up 1 {SHOT[0]} {SHOT[1]}"))
                self.f1, self.charge = False, 0
        elif tuto == 7:
            if self.f1:
                self.emit((nxt, f"touch_up 1 {SHOT[0]} {SHOT[1]}"))
                self.f1 = False
            self.set_keys(nxt, self.score(me, ball, holding))
        elif tuto in (9, 10):
            self.set_keys(nxt, set())
            if frame - self.last_tap >= 60:
                self.tap(nxt, *TAB)
                self.last_tap = nxt
        else:
            self.set_keys(nxt, set())

    def score(self, me, ball, holding):
        """The goal lesson: the keys to hold now. A shot flies from the ball at
        the goal by itself, but wide of it by up to some thirty degrees, so the
        planet goes round behind the ball, takes it, pushes it on toward the
        goal and shoots only from close in, once the ball lies between it and
        the goal (pushed on, the ball often rolls in by itself). Held behind
        the planet, the ball is first swung round in front."""
        gx, gy = GOAL
        bx, by = ball["x"], ball["y"]
        to_goal = math.hypot(gx - bx, gy - by)
        ux, uy = (gx - bx) / max(to_goal, 1), (gy - by) / max(to_goal, 1)
        # How far the ball lies goal-side of the planet.
        ahead = (bx - me["x"]) * ux + (by - me["y"]) * uy
        if holding and ahead < 20:
            # The ball trails the planet: backing away from the goal swings it round in front.
            self.fcharge = 0
            return toward(-100 * ux, -100 * uy, 40)
        if not holding:
            self.fcharge = 0
            if ahead > 20:
                return toward(bx - me["x"], by - me["y"])
            # Round the ball on the side the planet is already on, to a point behind it.
            side = 1 if (me["x"] - bx) * -uy + (me["y"] - by) * ux > 0 else -1
            tx = bx - 60 * ux - side * 60 * uy
            ty = by - 60 * uy + side * 60 * ux
            return toward(tx - me["x"], ty - me["y"])
        want = toward(bx + 20 * ux - me["x"], by + 20 * uy - me["y"], 10)
        if to_goal < CHARGE_FROM:
            self.fcharge += STEP
            if self.fcharge < SHOT_CHARGE or to_goal > SHOT_FROM:
                want.add("F")
        return want


def steer(runner, mode):
    """Plays the match against the real binary. Each run goes ahead with the
    inputs as they stand and dumps at every decision frame; the policy reads
    the dumps in order until it adds an input, and the next run starts from
    there, so a run is needed only where the inputs change."""
    policy = Policy(mode)
    frame = MATCH_FROM[mode]  # the match's opening fade is over
    last_report = 0
    while frame < 40000:
        ahead = list(range(frame, frame + LOOKAHEAD, STEP))
        for f, d in zip(ahead, runner.run_dumps(policy.lines, ahead)):
            before = len(policy.lines)
            policy.decide(f, d)
            frame = f + STEP
            if policy.end is not None:
                return policy.lines, policy.end
            if f - last_report >= 300:
                st = d["state"]
                print(f, d["room"], st["tuto"], f"{st['point1']}:{st['point2']}",
                      file=sys.stderr, flush=True)
                last_report = f
            if len(policy.lines) != before:
                break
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
        pause = ("# The pause menu is opened and left in the goal lesson (dumps 05a, 05b).\n"
                 if mode in PAUSE else "")
        f.write(f"# A first run through the whole tutorial{how}, from a fresh save directory: the\n"
                "# nickname, the mode panel and EASY, the system screen, JOIN, the level tap,\n"
                "# VS, the five lessons of the match (move, grab, shoot three times, score\n"
                "# three goals, open the scoreboard), the result screen and the reward on the\n"
                "# planet screen. The match inputs were steered against state dumps by\n"
                "# tutorial_full_steer.py, which writes this file again after the game changes.\n"
                f"{pause}"
                "# Run from the directory that should receive the dumps:\n"
                f"#   orbitkick --headless --save-dir DIR --seed {SEED} --script "
                f"{os.path.basename(out)}\n")
        for fr, text in sorted(lines + dumps, key=lambda x: x[0]):
            f.write(f"{fr} {text}\n")
        f.write(f"{end} dump 10_end.json\n{end} quit\n")


if __name__ == "__main__":
    main()
