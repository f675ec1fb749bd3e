#!/usr/bin/env python3
"""Remap latency of tavrik.exe against a minimal remapper of our own, in one run on one desktop.

    bench/remap/remap_latency.py [WIN_BUILD_DIR] [TAVRIK_EXE]

WIN_BUILD_DIR is a 64-bit Windows build (default build/win64) holding the witness, the probe and
reference_remapper.exe; TAVRIK_EXE defaults to that build's own src/tavrik.exe, since a 32-bit
process runs emulated on a machine without 32-bit support and its times would measure the
emulator. The script starts the build's private desktop and stops it at the end.

A witness of the game's window class stands in for the game and times every key event in its
low-level hook. The tool remaps Q (slot 1) to keypad 8; the reference remaps W to keypad 9. Q and W
are pressed in turn with xdotool, so both remappers see the same desktop at the same moments. A
latency is the time from a physical key-down to the next injected key-down of its target.

Two rounds in one run of the tool: first with its keys as hotkeys, then with the option that
remaps only while the game is in front (the tool's low-level hook decides each key, on the hook
thread; a second witness started after that hook times the events at its own hook, since the newest
hook runs first). Each round also measures both processes while idle, and between the rounds the
tool is measured idle with remapping off, in a run that has had no hook yet (off_ figures).

Then the recovery of a dropped hook, a few times over: a program with a low-level hook of its own is
started after the tool's hooks and killed, which under Wine 8 drops them; Q is pressed every 100 ms
until the game stand-in gets keypad 8 again. recovery_ms is the time from the first Q that reached
the game as Q to the first keypad 8 after it, by the stand-in's clock.

Prints "name: value" lines, the second round's prefixed game_only_; the last is the median ratio
tool / reference with the option on and the game stand-in in front.
"""

import os
import signal
import statistics
import subprocess
import sys
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "win64"))
os.environ["TAVRIK_BUILD"] = BUILD
os.environ.setdefault("TAVRIK_ROOT", ROOT)
os.environ["TAVRIK_EXE"] = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else os.path.join(BUILD, "src", "tavrik.exe")
SESSION = os.path.join(ROOT, "tests", "harness", "wine-session")

PRESSES = int(os.environ.get("TAVRIK_BENCH_PRESSES", "200"))
IDLE_SECONDS = float(os.environ.get("TAVRIK_BENCH_IDLE", "30"))
RECOVERIES = int(os.environ.get("TAVRIK_BENCH_RECOVERIES", "5"))
KEY_DELAY_MS = 40

# The reference injects keypad 9: no key the tool holds as a hotkey, so neither remapper fires
# the other (the tool's slots 2 to 6 keep their keypad keys).
VK_Q, VK_W, VK_NUMPAD8, VK_NUMPAD9 = 81, 87, 104, 105


def log(message):
    print(f"# {message}", file=sys.stderr, flush=True)


def main():
    subprocess.run([SESSION, "start", BUILD], check=True)
    try:
        run()
    finally:
        subprocess.run([SESSION, "stop", BUILD], check=False)


def run():
    sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
    import tavrik_e2e as e2e

    class Tool64(e2e.Tool):
        """The tool started through the 64-bit loader."""

        def start(self, wait_visible=True):
            self.process = subprocess.Popen([e2e.ENV["WINE64"], self.exe], env=e2e.ENV, cwd=self.run_dir,
                                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                            stderr=subprocess.DEVNULL, start_new_session=True)
            if wait_visible:
                self.window = e2e.wait_for(self._visible_window, e2e.START_TIMEOUT, 0.5, "the main window to show")
            return self

    reference = None
    with e2e.Witness("Warcraft III", (20, 20)) as game, Tool64() as tool:
        try:
            # Slot 1 is Q: the capture road, as a player takes it.
            tool.select_page(2)
            tool.click("编辑框1")
            tool.key("q")
            tool.wait_text("编辑框1", b"Q" + e2e.gbk("键"))
            game.focus()
            tool.key("F8")
            tool.wait_text("标签8", e2e.gbk("状态: 已改键"))
            log("tool remapping on")

            reference = subprocess.Popen([e2e.ENV["WINE64"], os.path.join(BUILD, "bench", "remap", "reference_remapper.exe"),
                                          str(VK_W), str(VK_NUMPAD9)], env=e2e.ENV, stdin=subprocess.DEVNULL,
                                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, start_new_session=True)
            if reference.stdout.readline().strip() != b"ready":
                raise AssertionError("the reference remapper could not register W")
            log("reference ready")

            game.focus()
            hotkeys = measure(e2e, game, game)
            hotkeys_idle = idle(tool, reference)

            # Off, in a run that has had no hook yet: as a player without the two boxes has it.
            tool.key("F8")
            tool.wait_text("标签8", e2e.gbk("状态: 未改键"))
            off_idle = idle(tool, None)

            # The game-only option: the tool's hook is installed after the game stand-in's, so it
            # runs first and the stand-in's hook never sees a swallowed Q. A second witness, started
            # after it, times every event before the tool's hook decides.
            tool.select_page(4)
            tool.click("选择框3")
            e2e.wait_for(lambda: tool.control("选择框3").checked == 1, 30, what="选择框3 checked")
            game.bring_to_front()
            tool.key("F8")
            tool.wait_text("标签8", e2e.gbk("状态: 已改键"))
            log("tool remapping on, only in the game")
            with e2e.Witness("TavrikTimer", (320, 200)) as timer:
                game.bring_to_front()
                game_only = measure(e2e, timer, game)
                game_only_idle = idle(tool, reference)
            recoveries = [recovery(e2e, game) for _ in range(RECOVERIES)]
        finally:
            if reference and reference.poll() is None:
                os.killpg(reference.pid, signal.SIGKILL)
                reference.wait(30)

    cpu = off_idle[1]["tool"][0] - off_idle[0]["tool"][0]
    print(f"off_tool_idle_cpu_ms_per_{IDLE_SECONDS:.0f}s: {cpu * 1000:.1f}")
    print(f"off_tool_idle_wakeups_per_{IDLE_SECONDS:.0f}s: {off_idle[1]['tool'][1] - off_idle[0]['tool'][1]}")
    for i, (ms, plain) in enumerate(recoveries):
        print(f"recovery_{i + 1}_ms: {ms:.0f} (plain Q reaching the game: {plain})")
    if recoveries:
        print(f"recovery_median_ms: {statistics.median(ms for ms, _ in recoveries):.0f}")
    report("", *hotkeys, *hotkeys_idle)
    # The second round's reference also waits for the tool's hook and the timer's: against the
    # first round's reference, the tool's hook is charged with all of that.
    if game_only[0] and hotkeys[1]:
        print(f"game_only_tool_over_first_round_reference_median_ratio: "
              f"{statistics.median(game_only[0]) / statistics.median(hotkeys[1]):.2f}")
    report("game_only_", *game_only, *game_only_idle)


def measure(e2e, timer, game):
    """Q and W in turn with the game stand-in in front: latencies from the timer's hook, and how
    many plain Q key-downs reached the game."""
    timer_mark, game_mark = timer.mark(), game.mark()
    keys = ["q", "w"] * PRESSES
    e2e.xdotool("key", "--delay", KEY_DELAY_MS, *keys)
    e2e.wait_for(lambda: count_downs(timer.lines()[timer_mark:], VK_NUMPAD9) >= PRESSES, 60,
                 what="the last injected key")
    lines = timer.lines()[timer_mark:]
    plain_q = sum(1 for line in game.lines()[game_mark:] if line.startswith("msg down vk=81 "))
    return latencies(lines, VK_Q, VK_NUMPAD8), latencies(lines, VK_W, VK_NUMPAD9), plain_q


def idle(tool, reference):
    log(f"idling {IDLE_SECONDS:.0f} s")
    processes = {"tool": tool.process.pid, **({"reference": reference.pid} if reference else {})}
    before = {name: usage(pid) for name, pid in processes.items()}
    time.sleep(IDLE_SECONDS)
    after = {name: usage(pid) for name, pid in processes.items()}
    return before, after


def recovery(e2e, game):
    """One drop of the tool's hooks and their return: (milliseconds from the first Q that reached
    the game as Q to the first keypad 8 after it, how many Q reached it)."""
    game.bring_to_front()
    # The hooks work before the drop (the timer witness's end may have dropped them already).
    e2e.wait_for(lambda: press_q(e2e, game) == VK_NUMPAD8, 60, what="keypad 8 before the drop")
    with e2e.Witness("TavrikSecondHook", (620, 20)):
        pass
    game.bring_to_front()
    mark = game.mark()
    e2e.wait_for(lambda: press_q(e2e, game) == VK_NUMPAD8, 60, interval=0.1, what="keypad 8 after the drop")
    downs = [(int(fields(line)["vk"]), int(fields(line)["t"])) for line in game.lines()[mark:]
             if line.startswith("msg down ")]
    plain = [t for vk, t in downs if vk == VK_Q]
    if not plain:
        return 0.0, 0
    back = next(t for vk, t in downs if vk == VK_NUMPAD8 and t > plain[0])
    return (back - plain[0]) / 1000, len(plain)


def press_q(e2e, game):
    """Q pressed with the game stand-in in front: the key its key-down reached it as."""
    mark = game.mark()
    e2e.xdotool("key", "q")
    downs = e2e.wait_for(lambda: [int(fields(line)["vk"]) for line in game.lines()[mark:]
                                  if line.startswith("msg down ") and int(fields(line)["vk"]) in (VK_Q, VK_NUMPAD8)],
                         30, what="Q or keypad 8 at the game")
    return downs[0]


def fields(line):
    return dict(item.split("=", 1) for item in line.split()[2:])


def count_downs(lines, vk):
    return sum(1 for line in lines if line.startswith(f"ll down vk={vk} injected=1 "))


def latencies(lines, source, target):
    """Microseconds from each physical key-down of source to the next injected key-down of target."""
    out = []
    pending = None
    for line in lines:
        if not line.startswith("ll down "):
            continue
        f = fields(line)
        vk, injected, t = int(f["vk"]), f["injected"] == "1", int(f["t"])
        if vk == source and not injected:
            pending = t
        elif vk == target and injected and pending is not None:
            out.append(t - pending)
            pending = None
    return out


def usage(pid):
    """CPU seconds (the scheduler's nanoseconds, finer than the clock ticks of stat) and voluntary
    context switches (wakeups) of a process, over all its threads."""
    cpu = 0.0
    wakeups = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                cpu += int(f.read().split()[0]) / 1e9
            with open(f"/proc/{pid}/task/{task}/status") as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches:"):
                        wakeups += int(line.split()[1])
        except FileNotFoundError:
            pass
    return cpu, wakeups


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100 * (len(ordered) - 1))))]


def report(prefix, tool_times, reference_times, plain_q, before, after):
    if not tool_times or not reference_times:
        raise AssertionError(f"no latencies measured (tool {len(tool_times)}, reference {len(reference_times)})")
    print(f"{prefix}presses_tool: {len(tool_times)}")
    print(f"{prefix}presses_reference: {len(reference_times)}")
    print(f"{prefix}plain_q_reaching_game: {plain_q}")
    for name, values in (("tool", tool_times), ("reference", reference_times)):
        print(f"{prefix}{name}_median_us: {statistics.median(values):.0f}")
        print(f"{prefix}{name}_p99_us: {percentile(values, 99):.0f}")
    for name in ("tool", "reference"):
        cpu = after[name][0] - before[name][0]
        print(f"{prefix}{name}_idle_cpu_ms_per_{IDLE_SECONDS:.0f}s: {cpu * 1000:.1f}")
        print(f"{prefix}{name}_idle_wakeups_per_{IDLE_SECONDS:.0f}s: {after[name][1] - before[name][1]}")
    print(f"{prefix}p99_ratio: {percentile(tool_times, 99) / percentile(reference_times, 99):.2f}")
    print(f"{prefix}median_ratio: {statistics.median(tool_times) / statistics.median(reference_times):.2f}")


if __name__ == "__main__":
    main()
