#!/usr/bin/env python3
"""A small client of Helixor's automation interface on the session bus.

It does what a program at an inspection bench does with Helixor: names the
instrument's port, has the inspector calibrate, starts an inspection with the
cylinder's data, waits until the inspector has stopped the recording and saved
it, then reads the result and saves a picture of the graph.

Only the standard library and `gdbus` (package libglib2.0-bin) are needed.
Helixor is started by the bus when it is not running (see docs/automation.md).

    docs/automation-client.py --port /dev/ttyUSB0 --inspector "Pat Smith" \\
        --thread-type 10001 --serial 123456 --image graph.png
"""

import argparse
import ast
import json
import re
import subprocess
import sys

SERVICE = "org.quorlin.Helixor"
PATH = "/Helixor"
INTERFACE = "org.quorlin.Helixor1"


class HelixorError(Exception):
    pass


def parse(text):
    """A gdbus reply ("(5, 'text', [1, 2])") as a Python tuple."""
    text = text.strip()
    # Typed values: "byte 0x04", "uint32 7", "@ai []", "<'boxed'>".
    text = re.sub(r"\b(?:byte|int16|uint16|int32|uint32|int64|uint64|double)\s+", "", text)
    text = re.sub(r"@\w+\s+", "", text)
    text = text.replace("<", "").replace(">", "")
    text = re.sub(r"\btrue\b", "True", re.sub(r"\bfalse\b", "False", text))
    return ast.literal_eval(text) if text else ()


def gdbus(args):
    result = subprocess.run(["gdbus"] + args, capture_output=True, text=True)
    if result.returncode != 0:
        raise HelixorError(result.stderr.strip())
    return parse(result.stdout)


def call(method, *args, timeout=60):
    """Calls a method; the arguments are given in gdbus's own syntax."""
    return gdbus(["call", "--session", "--dest", SERVICE, "--object-path", PATH,
                  "--timeout", str(timeout), "--method", INTERFACE + "." + method]
                 + [str(a) for a in args])


def get(name):
    return call_properties("Get", INTERFACE, name)[0]


def call_properties(method, *args):
    return gdbus(["call", "--session", "--dest", SERVICE, "--object-path", PATH,
                  "--method", "org.freedesktop.DBus.Properties." + method] + list(args))


def text(value):
    """A string argument in gdbus's syntax."""
    return "'" + value.replace("\\", "\\\\").replace("'", "\\'") + "'"


def wait_for_save(monitor):
    """Reads the bus monitor until Helixor says the inspection was saved."""
    for line in monitor.stdout:
        if INTERFACE + ".ConnectionLost" in line:
            raise HelixorError("the instrument's connection was lost")
        if INTERFACE + ".ApplicationClosing" in line:
            raise HelixorError("Helixor was closed")
        match = re.search(re.escape(INTERFACE) + r"\.InspectionSaved (\(.*\))", line)
        if match:
            state, record_id, file_path, data_file_id = parse(match.group(1))
            return {"state": state, "record_id": record_id, "file": file_path,
                    "data_file_id": data_file_id}
    raise HelixorError("the bus monitor ended")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", help="the instrument's serial port (device path)")
    parser.add_argument("--inspector", required=True)
    parser.add_argument("--thread-type", type=int, required=True,
                        help="thread type code, e.g. 10001")
    parser.add_argument("--serial", required=True, help="the cylinder's serial number")
    parser.add_argument("--manufacturer", default="")
    parser.add_argument("--customer", default="")
    parser.add_argument("--image", help="save a picture of the graph here (PNG)")
    parser.add_argument("--show", action="store_true", help="show Helixor's window")
    options = parser.parse_args()

    try:
        if options.show:
            call("ShowApplication")
        if options.port:
            call("SetInstrumentPortName", text(options.port))
        # The inspector walks through the calibration wizard; the answer
        # comes when it has finished.
        (calibration_id,) = call("Calibrate", text(options.inspector), options.thread_type,
                                 timeout=3600)
        print("calibrated:", get("CalibrationResult"), "record", calibration_id, flush=True)
        print("Thread the probe into the cylinder, then press Enter.", flush=True)
        sys.stdin.readline()

        monitor = subprocess.Popen(["gdbus", "monitor", "--session", "--dest", SERVICE,
                                    "--object-path", PATH],
                                   stdout=subprocess.PIPE, text=True)
        try:
            # Dates are automation dates (days since 30 December 1899); 0 is none.
            call("StartInspection", text(options.serial), text(options.manufacturer),
                 text(options.customer), text(options.inspector), "0.0", "0.0", "0.0")
            print("recording", get("SerialNumber"), flush=True)
            saved = wait_for_save(monitor)
        finally:
            monitor.terminate()
            monitor.wait()

        first, last, per_turn = call("GetTraceRange")
        cracks = []
        for index in range(get("CrackCount")):
            position, height, width, first_thread, last_thread = call("GetCrack", index)
            cracks.append({"position": position, "height": height, "width": width,
                           "threads": [first_thread, last_thread]})
        if options.image:
            call("SaveGraphImage", text(options.image), 1200, 800, "'PNG'", "true")
        print(json.dumps({
            "saved": saved,
            "verdict": {2: "saved", 3: "passed", 4: "failed"}.get(saved["state"], "unknown"),
            "serial": get("SerialNumber"),
            "inspector": get("InspectorName"),
            "turns": (last - first) / per_turn,
            "cracks": cracks,
        }, indent=2))
    except HelixorError as error:
        print("helixor:", error, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
