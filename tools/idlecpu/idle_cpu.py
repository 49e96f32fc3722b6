#!/usr/bin/env python3
"""Measures what the standalone program costs at rest, as a new user leaves it.

Starts the program (the Release build by default) on a private X server with a fresh home
folder, answers the first start's plug-in scan question with Cancel, closes the help
introduction and waits for the start-up notices to go. Then, with the window shown, minimised
or covered and nothing playing, it reads the whole process's processor time for a while (and,
at the end, its resident and anonymous memory): the
user and system time the kernel keeps for it (what getrusage reports), and to the nanosecond the
time each thread spent on a processor. It also counts each thread's wake-ups (its voluntary
context switches) and, with --sources, the wake-ups of each timer and message source inside the
program (gdb counts the calls of every timerCallback and messageCallback while attached; the
program runs slower meanwhile, so that pass is separate from the time measured, and where many
calls are counted, the rates it gives fall short of the true ones alike).

    tools/idlecpu/idle_cpu.py [--program PATH] [--seconds 30] [--state shown|minimised|covered]
                              [--jack [--floor]] [--click X,Y ...] [--key KEYS ...] [--wait S ...]
                              [--sources] [--source-seconds 20] [--display :N] [--keep]

--jack starts a private JACK server (the dummy backend, 48 kHz, 512 frames a period) before the
program, which then plays through it with the transport stopped. With --floor, a bare JACK
client (tools/idlecpu/jack_floor.c: two output ports zeroed each cycle, nothing else) is first
measured for as long on the same server: what any client costs on this machine, which the
program's own figure is then read against (needs a C compiler and JACK's development files).
The threads are also summed by role, the bare client's beside the program's: the player (JACK's
process thread, the one scheduled in real time), the message thread (the process's first), the
framework's timer thread and the other threads (JACK's own and the program's).

--click (a point in the main window, from its top left corner) and --key (keys as xdotool names them) are done in the order
given once the start is over, to leave a view open (the drum grid, the mixer desk) before the
measure; each waits a second for what it opens, and --wait (seconds) waits longer before the
next. A pattern played with the mixer desk open, at the default window size: --click 824,548 (record)
--key space --wait 3 (the count-in) --click 323,548 --click 425,548 (two pads, recorded) --click
824,548 (record off, still playing) --key ctrl+m.

Without a window manager on the private server, "minimised" is what a window manager does to a
window it minimises (the window marked iconic and unmapped), "covered" is another window laid
over the whole of it. Needs Xvfb, xdotool, xprop and xlogo; --jack needs jackd and jack_lsp,
--sources gdb.
"""

import argparse
import collections
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def run(args, **kw):
    return subprocess.run(args, capture_output=True, text=True, **kw)


def free_display():
    for n in range(240, 400):
        if not os.path.exists("/tmp/.X11-unix/X%d" % n) and not os.path.exists("/tmp/.X%d-lock" % n):
            return ":%d" % n
    raise SystemExit("no free X display number")


def windows_named(display, pattern):
    out = run(["xdotool", "search", "--name", pattern], env=dict(os.environ, DISPLAY=display)).stdout
    return [w for w in out.split() if w.strip()]


def geometry(display, window):
    out = run(["xdotool", "getwindowgeometry", "--shell", window], env=dict(os.environ, DISPLAY=display)).stdout
    values = dict(line.split("=", 1) for line in out.split() if "=" in line)
    return {k: int(v) for k, v in values.items() if v.lstrip("-").isdigit()}


def xdo(display, *args):
    return run(["xdotool"] + list(args), env=dict(os.environ, DISPLAY=display))


def process_seconds(pid):
    """User + system time of the whole process (what getrusage(RUSAGE_SELF) reports)."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


def threads(pid):
    """Per thread: name, nanoseconds on a processor, voluntary and involuntary switches, and
    whether it is scheduled in real time (JACK's process thread is, and no other)."""
    result = {}
    for tid in os.listdir("/proc/%d/task" % pid):
        base = "/proc/%d/task/%s/" % (pid, tid)
        try:
            with open(base + "comm") as f:
                name = f.read().strip()
            with open(base + "schedstat") as f:
                ns = int(f.read().split()[0])
            with open(base + "status") as f:
                status = f.read()
            with open(base + "stat") as f:
                policy = int(f.read().rsplit(")", 1)[1].split()[38])
            voluntary = int(re.search(r"voluntary_ctxt_switches:\s+(\d+)", status).group(1))
            involuntary = int(re.search(r"nonvoluntary_ctxt_switches:\s+(\d+)", status).group(1))
        except (OSError, AttributeError, IndexError, ValueError):
            continue
        result[tid] = (name, ns, voluntary, involuntary, policy != 0)
    return result


def thread_role(pid, tid, name, realtime):
    """What a thread is, as far as the kernel tells: the process's first thread runs the message
    loop (the bare client's waits), the real-time one is JACK's process thread (the player),
    the framework's timer thread has its name; the rest are JACK's other threads and the
    program's own."""
    if int(tid) == pid:
        return "message thread (the process's first)"
    if realtime:
        return "player (JACK's process thread)"
    if name == "JUCE Timer":
        return "framework timer thread"
    return "other threads"


ROLES = ["player (JACK's process thread)", "message thread (the process's first)", "framework timer thread",
         "other threads"]


def memory(pid):
    """Resident and anonymous memory of the process in MB, from the kernel's summary of its maps."""
    values = {}
    with open("/proc/%d/smaps_rollup" % pid) as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 2 and parts[0] in ("Rss:", "Anonymous:"):
                values[parts[0][:-1]] = int(parts[1]) / 1024.0
    return values


def measure(pid, seconds):
    """Prints the process's and each thread's share of one core over the time; returns the
    threads' share and, per role (thread_role), the share and wake-ups per second."""
    cpu0, threads0, wall0 = process_seconds(pid), threads(pid), time.monotonic()
    time.sleep(seconds)
    cpu1, threads1, wall1 = process_seconds(pid), threads(pid), time.monotonic()
    wall = wall1 - wall0
    print("process: %.3f %% of one core over %.1f s (user + system %.2f s)"
          % (100.0 * (cpu1 - cpu0) / wall, wall, cpu1 - cpu0))
    total_ns = 0
    rows = []
    roles = collections.OrderedDict((role, [0.0, 0.0]) for role in ROLES)
    for tid, (name, ns, vol, invol, realtime) in threads1.items():
        name0, ns0, vol0, invol0, _ = threads0.get(tid, (name, 0, 0, 0, realtime))
        total_ns += ns - ns0
        rows.append((vol - vol0, invol - invol0, ns - ns0, name, tid, realtime))
        role = roles[thread_role(pid, tid, name, realtime)]
        role[0] += 100.0 * (ns - ns0) / 1e9 / wall
        role[1] += (vol - vol0) / wall
    print("threads: %.3f %% of one core on a processor" % (100.0 * total_ns / 1e9 / wall))
    print("  wake-ups/s  preempted/s  core %   thread")
    for vol, invol, ns, name, tid, realtime in sorted(rows, reverse=True):
        if vol == 0 and invol == 0 and ns == 0:
            continue
        print("  %10.1f  %11.1f  %6.3f   %s (%s%s)" % (vol / wall, invol / wall, 100.0 * ns / 1e9 / wall, name, tid,
                                                   ", real time" if realtime else ""))
    return 100.0 * total_ns / 1e9 / wall, roles


def print_roles(program, floor):
    """The program's threads by role, with the bare client's beside them where it has one."""
    print("per thread: core %% of one core, wake-ups/s%s" % (" (the bare client beside)" if floor else ""))
    if floor is not None:
        print("  %-38s %8s %9s   %8s %9s   %8s" % ("", "program", "wakes/s", "floor", "wakes/s", "above"))
    else:
        print("  %-38s %8s %9s" % ("", "program", "wakes/s"))
    for role, (share, wakes) in program.items():
        if floor is not None:
            floor_share, floor_wakes = floor.get(role, (0.0, 0.0))
            print("  %-38s %8.3f %9.1f   %8.3f %9.1f   %8.3f"
                  % (role, share, wakes, floor_share, floor_wakes, share - floor_share))
        else:
            print("  %-38s %8.3f %9.1f" % (role, share, wakes))


GDB_SCRIPT = r'''
import gdb, re, os, signal, threading, collections
counts = collections.Counter()
class Count(gdb.Breakpoint):
    def __init__(self, spec, label):
        super().__init__(spec, internal=True)
        self.label = label
        self.spec_address = spec
    def stop(self):
        counts[(self.label, self.spec_address)] += 1
        return False
def add(regex):
    for line in gdb.execute("info functions " + regex, to_string=True).splitlines():
        m = re.match(r"^0x([0-9a-f]+)\s+(.*)$", line.strip())
        # A class reached through a second base runs its callback from a thunk.
        if m and "[clone" not in m.group(2):
            Count("*0x" + m.group(1), m.group(2).replace("non-virtual thunk to ", ""))
            continue
        # With debug information a function is listed by its line and declaration.
        d = re.match(r"^\d+:\s+(.*)\(\)(?: const)?;$", line.strip())
        if d:
            anon = "(anonymous namespace)"
            name = d.group(1).replace(anon, "@").split()[-1].replace("@", anon)
            try:
                Count("-qualified " + name, name)
            except gdb.error:
                pass
def arm(seconds):
    pid = gdb.selected_inferior().pid
    timer = threading.Timer(seconds, lambda: os.kill(pid, signal.SIGINT))
    timer.daemon = True
    timer.start()
def report(seconds):
    # A thunk that jumps into its function counts the call twice: the larger of the two stands.
    merged = collections.Counter()
    for (name, address), n in counts.items():
        merged[name] = max(merged[name], n)
    for name, n in merged.most_common():
        gdb.write("SOURCE %9.2f %s\n" % (n / seconds, name))
'''

GDB_COMMANDS = """set pagination off
set confirm off
handle SIGPIPE nostop noprint
handle SIG32 nostop noprint
handle SIG33 nostop noprint
source {script}
python add("timerCallback")
python add("(CallTimersMessage|AsyncCallInvoker)::messageCallback")
python add("handleAsyncUpdate")
python add("^XQueryKeymap$")
python add("^XQueryPointer$")
python arm({seconds})
continue
python report({seconds})
detach
"""


def count_sources(pid, seconds):
    if shutil.which("gdb") is None:
        print("sources: gdb is not installed")
        return
    folder = tempfile.mkdtemp(prefix="ovra-idle-gdb.")
    script = os.path.join(folder, "count.py")
    commands = os.path.join(folder, "count.gdb")
    with open(script, "w") as f:
        f.write(GDB_SCRIPT)
    with open(commands, "w") as f:
        f.write(GDB_COMMANDS.format(script=script, seconds=float(seconds)))
    try:
        out = run(["gdb", "-p", str(pid), "-batch", "-x", commands], timeout=seconds + 300).stdout
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    print("sources (calls per second while gdb counts them):")
    for line in out.splitlines():
        if line.startswith("SOURCE "):
            print("  " + line[len("SOURCE "):])


def measure_floor(env, seconds):
    """Builds the bare client, runs it on the private JACK server and measures it as the program
    is measured; returns its threads' share of one core and its shares by role."""
    folder = tempfile.mkdtemp(prefix="ovra-idle-floor.")
    try:
        binary = os.path.join(folder, "jack_floor")
        flags = run(["pkg-config", "--cflags", "--libs", "jack"]).stdout.split()
        built = run(["cc", "-O2", os.path.join(HERE, "jack_floor.c"), "-o", binary] + flags)
        if built.returncode != 0:
            raise SystemExit("--floor: the bare client did not build:\n" + built.stderr)
        client = subprocess.Popen([binary], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        try:
            # Measured once its ports are on the server, and after a moment to settle.
            deadline = time.monotonic() + 30
            while "ovra-floor:out_1" not in run(["jack_lsp"], env=env).stdout:
                if time.monotonic() > deadline or client.poll() is not None:
                    raise SystemExit("--floor: the bare client did not join the server")
                time.sleep(0.25)
            time.sleep(2.0)
            print("floor: a bare JACK client (two ports zeroed each cycle), load %s"
                  % open("/proc/loadavg").read().strip())
            return measure(client.pid, seconds)
        finally:
            client.terminate()
            client.wait(timeout=20)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", default=os.path.join(ROOT, "build/release/bin/Ovra"))
    parser.add_argument("--seconds", type=float, default=30.0)
    parser.add_argument("--settle", type=float, default=12.0, help="seconds to wait after start-up")
    parser.add_argument("--state", choices=["shown", "minimised", "covered"], default="shown")
    parser.add_argument("--sources", action="store_true")
    parser.add_argument("--source-seconds", type=float, default=20.0)
    parser.add_argument("--jack", action="store_true", help="play through a private JACK server")
    parser.add_argument("--floor", action="store_true",
                        help="with --jack: first measure a bare JACK client on the same server")
    parser.add_argument("--click", action="append", default=[], dest="actions",
                        type=lambda v: ("click", v), help="X,Y in the main window")
    parser.add_argument("--key", action="append", dest="actions", type=lambda v: ("key", v))
    parser.add_argument("--wait", action="append", dest="actions", type=lambda v: ("wait", float(v)),
                        help="seconds more before the next action (a count-in, a sound)")
    parser.add_argument("--display")
    parser.add_argument("--keep", action="store_true", help="leave the program running")
    args = parser.parse_args()
    if args.floor and not args.jack:
        parser.error("--floor measures a JACK client: it needs --jack")

    display = args.display or free_display()
    server = None
    if args.display is None:
        server = subprocess.Popen(["Xvfb", display, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1.0)
    home = tempfile.mkdtemp(prefix="ovra-idle-home.")
    env = dict(os.environ, DISPLAY=display, HOME=home)
    for name in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"):
        env.pop(name, None)
    jack = None
    if args.jack:
        if shutil.which("jackd") is None:
            raise SystemExit("--jack needs jackd (apt-get install -y jackd2)")
        name = "ovra-idle-%d" % os.getpid()
        env.update(JACK_DEFAULT_SERVER=name, JACK_NO_AUDIO_RESERVATION="1")
        jack = subprocess.Popen(["jackd", "-n", name, "-d", "dummy", "-r", "48000", "-p", "512"], env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # Serving once a client can list its ports (a loaded machine may take a while).
        deadline = time.monotonic() + 30
        while run(["jack_lsp"], env=dict(env, JACK_NO_START_SERVER="1")).returncode != 0:
            if time.monotonic() > deadline or jack.poll() is not None:
                jack.terminate()
                if server is not None:
                    server.terminate()
                shutil.rmtree(home, ignore_errors=True)
                raise SystemExit("the JACK server did not start")
            time.sleep(0.25)
    floor = None
    if args.floor:
        try:
            floor = measure_floor(dict(env, JACK_NO_START_SERVER="1"), args.seconds)
        except BaseException:
            jack.terminate()
            if server is not None:
                server.terminate()
            shutil.rmtree(home, ignore_errors=True)
            raise
    program = subprocess.Popen([args.program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    cover = None
    try:
        main_window = None
        deadline = time.monotonic() + 60
        while main_window is None and time.monotonic() < deadline:
            found = windows_named(display, " - Ovra$")
            main_window = found[0] if found else None
            time.sleep(0.25)
        if main_window is None:
            raise SystemExit("the program's window did not show")
        # The first start's question: Cancel is the dialog's right-hand button.
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            question = windows_named(display, "Scan for plugins")
            if question:
                time.sleep(1.0)
                g = geometry(display, question[0])
                xdo(display, "mousemove", str(g["X"] + g["WIDTH"] * 275 // 480), str(g["Y"] + g["HEIGHT"] * 148 // 178),
                    "click", "1")
                time.sleep(1.0)
                if not windows_named(display, "Scan for plugins"):
                    break
            else:
                time.sleep(0.25)
        time.sleep(2.0)
        # The help introduction's "Got It", then the pointer out of the way.
        g = geometry(display, main_window)
        xdo(display, "mousemove", str(g["X"] + 725), str(g["Y"] + 146), "click", "1")
        xdo(display, "mousemove", "1915", "1075")
        time.sleep(args.settle)
        for kind, value in args.actions:
            if kind == "wait":
                time.sleep(value)
                continue
            if kind == "click":
                x, y = (int(v) for v in value.split(","))
                g = geometry(display, main_window)
                xdo(display, "mousemove", str(g["X"] + x), str(g["Y"] + y), "click", "1")
            else:
                xdo(display, "key", *value.split())
            time.sleep(1.0)
        if args.actions:
            xdo(display, "mousemove", "1915", "1075")
            time.sleep(3.0)

        if args.state == "minimised":
            run(["xprop", "-id", main_window, "-f", "WM_STATE", "32c", "-set", "WM_STATE", "3, 0"], env=env)
            xdo(display, "windowunmap", main_window)
        elif args.state == "covered":
            g = geometry(display, main_window)
            cover = subprocess.Popen(["xlogo", "-geometry", "%dx%d+%d+%d" % (g["WIDTH"] + 40, g["HEIGHT"] + 60,
                                                                            g["X"] - 20, g["Y"] - 40)],
                                     env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(3.0)
        print("program %s, window %s, %s%s, load %s" % (args.program, args.state, display,
                                                      ", JACK" if jack is not None else "",
                                                      open("/proc/loadavg").read().strip()))
        spent, roles = measure(program.pid, args.seconds)
        if floor is not None:
            print("above the floor: %.3f %% of one core (the program's threads %.3f %%, the bare client's %.3f %%)"
                  % (spent - floor[0], spent, floor[0]))
        print_roles(roles, floor[1] if floor is not None else None)
        mem = memory(program.pid)
        print("memory: %.1f MB resident, %.1f MB anonymous" % (mem.get("Rss", 0.0), mem.get("Anonymous", 0.0)))
        if args.sources:
            count_sources(program.pid, args.source_seconds)
        if args.keep:
            print("left running: pid %d on %s%s" % (program.pid, display,
                                                    ", JACK server pid %d" % jack.pid if jack is not None else ""))
            return
    finally:
        if cover is not None:
            cover.terminate()
        if not args.keep:
            program.send_signal(signal.SIGTERM)
            try:
                program.wait(timeout=20)
            except subprocess.TimeoutExpired:
                program.kill()
            if server is not None:
                server.terminate()
            if jack is not None:
                jack.terminate()
                jack.wait(timeout=20)
            shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
