#!/usr/bin/python3
"""The newcomer's walk through README.md in a real window.

Starts `helixor --simulate` on an X display (run it under xvfb-run), and does
with real key presses what the README tells a newcomer: calibrate with the
Calibration Wizard (F4), then record a cylinder with a crack and a clean one,
save both, and check the verdicts in the saved files with `helixor-cli info`.
Between steps it pauses as a person does, for a random 0.5 to 15 seconds
(seeded; the seed is printed, HELIXOR_WALK_SEED repeats a walk). Where the
work needs the simulated hand to finish (threading the probe in or out), it
waits, as a person watching the "Simulated probe" panel would, until the hand
is still, by asking the simulator's control socket the same status the panel
shows.
"""

import argparse
import json
import os
import random
import shutil
import socket
import subprocess
import sys
import tempfile
import time

ARGS = None
RNG = None


def log(text):
    print(f"[{time.strftime('%H:%M:%S')}] {text}", flush=True)


def fail(text):
    log("FAILED: " + text)
    screenshot("failed")
    sys.exit(1)


def screenshot(name):
    """Saves the screen where HELIXOR_WALK_SHOTS points, to be looked at."""
    folder = os.environ.get("HELIXOR_WALK_SHOTS")
    if not folder or not shutil.which("import"):
        return
    path = os.path.join(folder, name + ".png")
    subprocess.run(["import", "-window", "root", path], capture_output=True)
    log(f"screen saved to {path}")


def pause(why):
    seconds = RNG.uniform(0.5, 15.0)
    log(f"pause {seconds:.1f} s ({why})")
    time.sleep(seconds)


def xdotool(*args, check=True, timeout=30):
    result = subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=timeout)
    if check and result.returncode != 0:
        fail(f"xdotool {' '.join(args)}: {result.stderr.strip()}")
    return result.stdout.strip()


def find_window(name, timeout=30):
    """The newest visible window whose name matches, waiting for it."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        ids = xdotool("search", "--onlyvisible", "--name", name, check=False).split()
        if ids:
            return ids[-1]
        time.sleep(0.2)
    fail(f"no window named '{name}' within {timeout} s")


def focus(window):
    xdotool("windowfocus", "--sync", window)


def key(*keys):
    for k in keys:
        xdotool("key", "--clearmodifiers", k)
        time.sleep(0.15)


def type_text(text):
    xdotool("type", "--delay", "60", text)


class Hand:
    """The simulator's control socket, asked what the panel shows."""

    def __init__(self, path):
        self.path = path

    def status(self):
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
            s.settimeout(3)
            s.connect(self.path)
            s.sendall(b"status\n")
            data = b""
            while not data.endswith(b"\n"):
                chunk = s.recv(4096)
                if not chunk:
                    break
                data += chunk
        fields = dict(word.split("=", 1) for word in data.decode().split()[1:] if "=" in word)
        return fields

    def wait_still(self, place, where, timeout=90):
        """Waits until the hand holds the probe still in `place`, `where`
        being 'in' (all the way in) or 'out'."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            s = self.status()
            depth = float(s.get("depth", "0"))
            turns = int(s.get("turns", "0"))
            at = "in" if depth >= turns else "out" if depth < 0 else "thread"
            if s.get("place") == place and s.get("moving") == "0" and at == where:
                log(f"the panel says: probe {where}, {place}")
                return
            time.sleep(0.5)
        fail(f"the hand never held the probe {where} of the {place}: {self.status()}")


def answer_message(expect_title="^Helixor$", keys=("Return",)):
    window = find_window(expect_title)
    focus(window)
    key(*keys)


def main():
    global ARGS, RNG
    parser = argparse.ArgumentParser()
    parser.add_argument("--helixor", required=True)
    parser.add_argument("--cli", required=True)
    ARGS = parser.parse_args()
    seed = int(os.environ.get("HELIXOR_WALK_SEED", str(int(time.time()) % 100000)))
    RNG = random.Random(seed)
    log(f"seed {seed} (HELIXOR_WALK_SEED={seed} repeats this walk)")

    home = tempfile.mkdtemp(prefix="helixor-walk-")
    env = dict(os.environ)
    for var, sub in (("HELIXOR_DATA_DIR", "data"), ("HELIXOR_CONFIG_DIR", "config"),
                     ("XDG_CONFIG_HOME", "xdg-config"), ("XDG_DATA_HOME", "xdg-data")):
        env[var] = os.path.join(home, sub)
        os.makedirs(env[var], exist_ok=True)
    env.pop("QT_QPA_PLATFORM", None)  # a real window on the X display
    out_dir = os.path.join(home, "inspections")
    os.makedirs(out_dir)

    app = subprocess.Popen([ARGS.helixor, "--simulate"], stdout=subprocess.PIPE, text=True,
                           env=env)
    try:
        walk(app, out_dir)
    finally:
        if app.poll() is None:
            app.terminate()
            try:
                app.wait(10)
            except subprocess.TimeoutExpired:
                app.kill()
    shutil.rmtree(home, ignore_errors=True)


def walk(app, out_dir):
    control = None
    deadline = time.time() + 30
    while control is None and time.time() < deadline:
        line = app.stdout.readline()
        if not line:
            break
        if line.startswith("Simulated probe control: "):
            control = line.split(": ", 1)[1].strip()
    if not control:
        fail("helixor --simulate did not say where its probe is controlled")
    hand = Hand(control)
    main_window = find_window(" - Helixor$")
    log("the main window is up")
    pause("looking at the main window")

    # --- Calibration Wizard -------------------------------------------------
    focus(main_window)
    key("F4")
    wizard = find_window("^Calibration Wizard$")
    focus(wizard)
    pause("reading page 1")
    type_text("Newcomer")
    key("Tab", "Down", "Up")  # the first probe type, "SCUBA #1"
    key("Tab")
    type_text("P-1")
    key("Tab")
    type_text("CS-1")
    pause("checking page 1")
    key("alt+n")
    pause("reading page 2")
    wait_air_still(hand)
    pause("before Next on page 2")
    focus(wizard)
    key("alt+n")
    pause("reading page 3")
    hand.wait_still("ring", "in")
    pause("before Next on page 3")
    focus(wizard)
    key("alt+n")
    pause("reading page 4")
    hand.wait_still("ring", "out")
    pause("before Finish")
    focus(wizard)
    key("alt+f")
    answer_message()  # "Calibration completed successfully."
    log("calibrated")

    record(hand, main_window, out_dir, "cracked", "F11",
           ("ACME Diving", "CYL-CRACK", "Catalina", "3AL"))
    # The second cylinder: a clean one, chosen in the panel.
    focus(main_window)
    key("ctrl+n")
    pause("choosing a clean cylinder")
    key("alt+y")  # the panel's "Cylinder:" choice
    key("Down")
    # A new inspection keeps the customer: F6 asks for the other three.
    record(hand, main_window, out_dir, "clean", "F10", ("CYL-CLEAN", "Catalina", "3AL"))

    check(out_dir)
    focus(main_window)
    key("alt+F4")


def wait_air_still(hand, timeout=60):
    deadline = time.time() + timeout
    while time.time() < deadline:
        s = hand.status()
        if s.get("place") == "air" and s.get("moving") == "0" and s.get("step") != "0/0":
            log("the panel says: probe turned in free air")
            return
        time.sleep(0.5)
    fail(f"the hand never turned the probe in free air: {hand.status()}")


def record(hand, main_window, out_dir, name, verdict_key, missing):
    pause(f"before filling in the {name} cylinder")
    hand.wait_still("cylinder", "in")
    focus(main_window)
    # F6 names each missing field in turn and puts the cursor there.
    for text in missing:
        key("F6")
        answer_message()
        pause("reading which field is missing")
        focus(main_window)
        type_text(text)
    pause("before F6")
    key("F6")
    log(f"recording the {name} cylinder")
    hand.wait_still("cylinder", "out")
    pause("before F7")
    focus(main_window)
    key("F7")
    pause("reading the analysis")
    key(verdict_key)  # the inspector's verdict: F10 pass, F11 fail
    pause("before saving")
    focus(main_window)
    key("ctrl+s")
    save_as(os.path.join(out_dir, name + ".vis"))


def save_as(path):
    dialog = find_window("Save")
    focus(dialog)
    pause("choosing where to save")
    key("ctrl+a")
    type_text(path)
    key("Return")
    deadline = time.time() + 20
    while not os.path.exists(path) and time.time() < deadline:
        time.sleep(0.2)
    if not os.path.exists(path):
        fail(f"{path} was not saved")
    log(f"saved {path}")


def check(out_dir):
    def info(name):
        result = subprocess.run([ARGS.cli, "info", "--json", os.path.join(out_dir, name)],
                                capture_output=True, text=True)
        if result.returncode != 0:
            fail(f"helixor-cli info {name}: {result.stderr}")
        return json.loads(result.stdout)

    cracked = info("cracked.vis")
    clean = info("clean.vis")
    for name, o, status in (("cracked", cracked, 2), ("clean", clean, 1)):
        if not o.get("calibrationResult", {}).get("valid"):
            fail(f"the {name} inspection has no valid calibration: {o.get('calibrationResult')}")
        if o.get("inspectionStatus") != status:
            fail(f"the {name} inspection has status {o.get('inspectionStatus')}, not {status}")
    cracks = cracked.get("inspectionTrace", {}).get("cracks", [])
    if not cracks:
        fail(f"no crack found in the cracked cylinder; comment: {cracked.get('comment')}")
    # The simulated crack is at 90 degrees of the probe's turn.
    if not any(abs(c.get("position", -100) - 90) <= 2 for c in cracks):
        fail(f"the crack is not at 90 degrees: {cracks}")
    if clean.get("inspectionTrace", {}).get("cracks", []):
        fail(f"cracks found in the clean cylinder: {clean['inspectionTrace']['cracks']}")
    log(f"verdicts: cracked cylinder {len(cracks)} crack(s) ({cracks[0].get('text')}), "
        "clean cylinder none")
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
