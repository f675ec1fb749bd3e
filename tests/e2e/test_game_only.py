"""Remapping only while the game has the keyboard, paused while the player types in its chat, on
the real tavrik.exe. Witnesses stand side by side: one of the game's window class, one an ordinary
window, and two of the later patches' class titled as another game and as the game; each logs the
keys it receives. Which window has the keyboard is set through the system first and then through X,
as two Wine windows need it. The key state the system keeps is read with GetAsyncKeyState after each
change of state and after the tool has ended. One start of the tool serves the steps in order, a
second one that the option survives a restart; in that second run the Windows-key blocker is on too,
and the later steps try what a player meets besides: keys with modifiers, the keypad's Enter, the
tool's window thread stalled, a window of the later class that is another game, Esc chosen for a
slot, and a second hooked program that ends."""

import os
import signal
import subprocess
import time
import unittest

from tavrik_e2e import ENV, HARNESS, WM_CLOSE, Tool, Witness, gbk, probe, wait_for, xdotool

Q, ENTER, ESC, HOME, KEYPAD_8, LEFT_BRACKET, RIGHT_BRACKET = 81, 13, 27, 36, 104, 219, 221
KEYPAD_5, LEFT_WINDOWS = 101, 91
F9 = 120  # no role in the tool: the sign that the keys before it have all arrived
WATCHED = {Q, ENTER, ESC, HOME, KEYPAD_8, LEFT_BRACKET, RIGHT_BRACKET, KEYPAD_5}
HELD_KEYS = [Q, HOME, KEYPAD_8, LEFT_BRACKET, RIGHT_BRACKET]
PAUSED = gbk("状态: 聊天暂停")
ON = gbk("状态: 已改键")
OFF = gbk("状态: 未改键")


def keys_down():
    """The watched keys the system counts as down."""
    code, out = probe("keys", *HELD_KEYS)
    assert code == 0, out
    return {int(k) for k, v in (item.split("=") for item in out.split()) if v == "1"}


class TitledWitness(Witness):
    """A witness with a caption of its own: the later patches' class is the game only by its title."""

    def __init__(self, window_class, at, title):
        super().__init__(window_class, at)
        self.args.append(title)


class SuspendedWindowThread:
    """The tool's window thread suspended from outside, as a modal loop, a page's scripts or a sleep
    would keep it from answering, until resume()."""

    def __init__(self):
        self.process = subprocess.Popen([ENV["WINE64"], os.path.join(HARNESS, "probe.exe"), "suspend"], env=ENV,
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                        start_new_session=True)
        line = self.process.stdout.readline().decode(errors="replace").strip()
        if line != "suspended":
            self.resume()
            raise AssertionError(f"the window thread could not be suspended: {line!r}")

    def resume(self):
        if self.process.poll() is None:
            try:
                self.process.stdin.close()
                self.process.wait(60)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait(30)
        self.process.stdout.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.resume()


class GameOnly(unittest.TestCase):
    tool = None
    game = None
    other = None
    # Windows of the later patches' class: another game of the same maker, and the game.
    diablo = None
    patched_game = None

    @classmethod
    def setUpClass(cls):
        # Every window with a hook of its own is started before the tool: ended, a hook installed
        # after the tool's would take the tool's hooks with it under Wine 8 (a later step does so
        # on purpose).
        started = []
        try:
            cls.game = Witness("Warcraft III", (20, 20)).__enter__()
            started.append(cls.game)
            cls.other = Witness("Notepad", (320, 20)).__enter__()
            started.append(cls.other)
            cls.diablo = TitledWitness("OsWindow", (20, 200), "Diablo II: Resurrected").__enter__()
            started.append(cls.diablo)
            cls.patched_game = TitledWitness("OsWindow", (320, 200), "Warcraft III").__enter__()
            started.append(cls.patched_game)
            cls.tool = Tool().start()
        except BaseException:
            for witness in started:
                witness.__exit__(None, None, None)
            raise

    @classmethod
    def tearDownClass(cls):
        cls.tool.__exit__(None, None, None)
        for name, witness in (("game", cls.game), ("other", cls.other), ("Diablo II", cls.diablo),
                              ("OsWindow game", cls.patched_game)):
            print(f"{name} window received: {[e for e in witness.events() if e[1] in WATCHED]}", flush=True)
            witness.__exit__(None, None, None)

    def press(self, witness, *keys):
        """keys pressed with witness in front; the messages of the watched keys it got for them."""
        witness.bring_to_front()
        mark = witness.mark()
        for key in keys:
            self.tool.key(key)
        return mark

    def expect(self, witness, mark, expected):
        """The watched keys witness got since mark are exactly expected, and nothing follows them.
        The tool makes every event it makes for a key inside its hook's call for that key, and Wine
        takes the next key only once the hooks have answered: a key the tool leaves alone in every
        state, pressed after them, reaches the window after anything they caused."""
        self.assertEqual(witness.wait_keys(mark, expected, WATCHED), expected)
        self.assertEqual(self.watched_until_all_arrived(witness, mark), expected, "more than expected arrived")

    def watched_until_all_arrived(self, witness, mark):
        """The watched keys witness got since mark, up to a key pressed now that the tool leaves alone."""
        self.tool.key("F9")
        witness.wait_keys(mark, [("down", F9)], {F9})
        received = witness.events_since(mark)
        return [e for e in received[:received.index(("down", F9))] if e[1] in WATCHED]

    def test_01_option_on_then_remapping_on(self):
        self.assertEqual(os.path.getsize(os.path.join(self.tool.run_dir, "key.ini")), 121)
        self.tool.select_page(2)
        self.tool.click("编辑框1")
        wait_for(lambda: self.tool.control("编辑框1").focused, 30, what="focus in 编辑框1")
        self.tool.key("q")
        self.tool.wait_text("编辑框1", gbk("Q键"))
        self.tool.select_page(4)
        box = self.tool.control("选择框3")
        self.assertEqual(box.wide, "只在魔兽窗口中改键，聊天时暂停")
        self.assertEqual(box.checked, 0)
        self.tool.click("选择框3")
        wait_for(lambda: self.tool.control("选择框3").checked == 1, 30, what="选择框3 checked")
        self.game.bring_to_front()
        self.tool.key("F8")
        self.tool.wait_text("标签8", ON)

    def test_02_in_the_game_q_is_keypad_8(self):
        mark = self.press(self.game, "q")
        self.expect(self.game, mark, [("down", KEYPAD_8), ("up", KEYPAD_8)])

    def test_03_in_another_window_q_and_home_are_themselves(self):
        mark = self.press(self.other, "q", "Home")
        self.expect(self.other, mark, [("down", Q), ("up", Q), ("down", HOME), ("up", HOME)])

    def test_04_enter_pauses_and_a_second_enter_resumes(self):
        mark = self.press(self.game, "Return")
        self.tool.wait_text("标签8", PAUSED)
        self.tool.key("q")
        self.tool.key("Return")
        self.tool.wait_text("标签8", ON)
        self.tool.key("q")
        self.expect(self.game, mark, [("down", ENTER), ("up", ENTER), ("down", Q), ("up", Q), ("down", ENTER),
                                      ("up", ENTER), ("down", KEYPAD_8), ("up", KEYPAD_8)])

    def test_05_esc_ends_the_pause_too(self):
        mark = self.press(self.game, "Return")
        self.tool.wait_text("标签8", PAUSED)
        self.tool.key("Escape")
        self.tool.wait_text("标签8", ON)
        self.tool.key("q")
        self.expect(self.game, mark, [("down", ENTER), ("up", ENTER), ("down", ESC), ("up", ESC), ("down", KEYPAD_8),
                                      ("up", KEYPAD_8)])

    def test_06_switching_away_and_back_ends_the_pause(self):
        game_mark = self.press(self.game, "Return")
        self.tool.wait_text("标签8", PAUSED)
        other_mark = self.press(self.other, "q")
        self.tool.wait_text("标签8", ON)
        self.expect(self.other, other_mark, [("down", Q), ("up", Q)])
        self.game.bring_to_front()
        self.tool.key("q")
        self.expect(self.game, game_mark, [("down", ENTER), ("up", ENTER), ("down", KEYPAD_8), ("up", KEYPAD_8)])

    def hold_bars(self):
        mark = self.press(self.game, "Home")
        self.game.wait_keys(mark, [("down", LEFT_BRACKET), ("down", RIGHT_BRACKET)], WATCHED)
        self.assertEqual(wait_for(lambda: keys_down() or None, 10, what="the bars held"), {LEFT_BRACKET, RIGHT_BRACKET})

    def assert_nothing_held(self):
        try:
            wait_for(lambda: not keys_down(), 10, what="no key held")
        finally:
            self.assertEqual(keys_down(), set())

    def test_07_the_bars_are_let_go_when_the_chat_opens(self):
        self.hold_bars()
        self.tool.key("Return")
        self.tool.wait_text("标签8", PAUSED)
        self.assert_nothing_held()
        self.tool.key("Escape")
        self.tool.wait_text("标签8", ON)

    def test_08_the_bars_are_let_go_at_the_first_key_in_another_window(self):
        self.hold_bars()
        self.press(self.other, "q")
        self.assert_nothing_held()

    def test_09_the_bars_are_let_go_when_f8_switches_off(self):
        self.hold_bars()
        self.tool.key("F8")
        self.tool.wait_text("标签8", OFF)
        self.assert_nothing_held()
        self.tool.key("F8")
        self.tool.wait_text("标签8", ON)

    def test_10_a_key_held_across_a_change_of_window_is_not_left_down(self):
        # Down in the game, so the tool's; up in the other window. Wine has copied the held Q into
        # the system's key state when the other window got the keyboard: its key-up then passes.
        game_mark = self.press(self.game, "Escape")
        xdotool("keydown", "q")
        try:
            self.game.wait_keys(game_mark, [("down", ESC), ("up", ESC), ("down", KEYPAD_8), ("up", KEYPAD_8)],
                                WATCHED)
            self.press(self.other)
        finally:
            # A failed step must not leave Q down on the desktop the later tests share.
            xdotool("keyup", "q")
        self.assert_nothing_held()
        self.assertNotIn(("down", Q), self.game.events_since(game_mark))
        # Down in the other window, so its own; up in the game: the key-up passes too.
        other_mark = self.other.mark()
        xdotool("keydown", "q")
        try:
            self.other.wait_keys(other_mark, [("down", Q)], WATCHED)
            game_mark = self.game.mark()
            self.game.bring_to_front()
        finally:
            xdotool("keyup", "q")
        self.game.wait_keys(game_mark, [("up", Q)], WATCHED)
        self.assert_nothing_held()
        self.assertEqual([e for e in self.game.events_since(game_mark) if e[1] in WATCHED], [("up", Q)])

    def test_11_closing_with_the_bars_held_lets_them_go_and_keeps_the_option(self):
        self.hold_bars()
        self.assertTrue(self.tool.post(WM_CLOSE))
        self.assertEqual(self.tool.wait_exit(120), 0)
        self.assert_nothing_held()
        with open(os.path.join(self.tool.run_dir, "key.ini"), "rb") as f:
            saved = f.read()
        self.assertTrue(saved.startswith(b"[key]\r\n1=Q" + gbk("键") + b"\r\n2=" + gbk("小键盘5")), saved)
        self.assertIn(b"[keys]\r\n1=81\r\n2=101\r\n3=98\r\n4=97\r\n5=100\r\n6=103\r\n", saved)
        self.assertTrue(saved.endswith(b"[remap]\r\ngameonly=1\r\n"), saved)

    def test_12_the_option_survives_a_restart(self):
        type(self).tool = Tool(run_dir=self.tool.run_dir).start()
        self.tool.own_dir = True
        self.assertEqual(self.tool.control("选择框3").checked, 1)
        # The Windows-key blocker on as well, for the next step. F8 installs the option's hook after
        # it, so the option's hook is the newer one and sees every key first.
        self.tool.bring_to_front()
        self.tool.select_page(4)
        self.tool.click("选择框1")
        wait_for(lambda: self.tool.control("选择框1").checked == 1, 30, what="选择框1 checked")
        self.game.bring_to_front()
        self.tool.key("F8")
        self.tool.wait_text("标签8", ON)
        mark = self.press(self.game, "q")
        self.expect(self.game, mark, [("down", KEYPAD_8), ("up", KEYPAD_8)])
        mark = self.press(self.other, "q")
        self.expect(self.other, mark, [("down", Q), ("up", Q)])

    def test_13_the_windows_key_blocker_and_the_option_together(self):
        # The option's hook passes the left Windows key on to the blocker's behind it, which drops
        # it: it reaches neither window, and the game's keys are decided as before.
        mark = self.press(self.game, "Super_L", "q", "Return", "q", "Return")
        self.expect(self.game, mark, [("down", KEYPAD_8), ("up", KEYPAD_8), ("down", ENTER), ("up", ENTER),
                                      ("down", Q), ("up", Q), ("down", ENTER), ("up", ENTER)])
        self.assertNotIn(91, [vk for _, vk in self.game.events_since(mark)])
        mark = self.press(self.other, "Super_L", "q")
        self.expect(self.other, mark, [("down", Q), ("up", Q)])
        self.assertNotIn(91, [vk for _, vk in self.other.events_since(mark)])


    def test_14_keys_pressed_with_ctrl_shift_or_alt_are_the_players_own(self):
        mark = self.press(self.game, "ctrl+q", "shift+q", "alt+q", "q")
        # The plain Q at the end shows that every press before it was handled. With Alt held the
        # messages are the system keys' (WM_SYSKEYDOWN); which one the key-up comes as is Wine's.
        events = self.game.wait_keys(mark, [None] * 8, WATCHED)
        self.assertEqual([(what.replace("sys", ""), vk) for what, vk in events],
                         [("down", Q), ("up", Q)] * 3 + [("down", KEYPAD_8), ("up", KEYPAD_8)])
        self.assertEqual(events[4], ("sysdown", Q))
        self.assertEqual(self.watched_until_all_arrived(self.game, mark), events, "more than expected arrived")
        self.tool.wait_text("标签8", ON)

    def test_15_the_keypads_enter_opens_and_closes_the_chat(self):
        mark = self.press(self.game, "KP_Enter")
        self.tool.wait_text("标签8", PAUSED)
        self.tool.key("q")
        self.tool.key("KP_Enter")
        self.tool.wait_text("标签8", ON)
        self.tool.key("q")
        self.expect(self.game, mark, [("down", ENTER), ("up", ENTER), ("down", Q), ("up", Q), ("down", ENTER),
                                      ("up", ENTER), ("down", KEYPAD_8), ("up", KEYPAD_8)])

    def test_16_keys_are_decided_while_the_tools_window_thread_is_stalled(self):
        # Stalled for as long as the step needs: the key must be decided while it lasts, where a
        # hook on the window's thread would leave Q to the game after 2 s under Wine 8.
        mark = self.press(self.game)
        with SuspendedWindowThread():
            pressed = time.monotonic()
            self.tool.key("q")
            self.assertEqual(self.game.wait_keys(mark, [("down", KEYPAD_8)], WATCHED), [("down", KEYPAD_8)])
            print(f"keypad 8 {1000 * (time.monotonic() - pressed):.0f} ms after Q, the window thread stalled",
                  flush=True)
            self.game.wait_keys(mark, [None, None], WATCHED)
        self.tool.wait_text("标签8", ON)
        self.assertEqual([e for e in self.game.events_since(mark) if e[1] in WATCHED], [("down", KEYPAD_8), ("up", KEYPAD_8)])

    def test_17_the_windows_key_blocker_works_while_the_tools_window_thread_is_stalled(self):
        # G pressed after the Windows key shows that both were handled.
        G = 71
        mark = self.press(self.game)
        with SuspendedWindowThread():
            self.tool.key("Super_L", "g")
            self.assertEqual(self.game.wait_keys(mark, [None, None], {G, LEFT_WINDOWS}), [("down", G), ("up", G)])
        self.tool.wait_text("标签8", ON)
        self.assertNotIn(LEFT_WINDOWS, [vk for _, vk in self.game.events_since(mark)])

    def test_18_the_later_class_is_the_game_only_with_the_games_title(self):
        mark = self.press(self.diablo, "q")
        self.expect(self.diablo, mark, [("down", Q), ("up", Q)])
        mark = self.press(self.patched_game, "q")
        self.expect(self.patched_game, mark, [("down", KEYPAD_8), ("up", KEYPAD_8)])

    def test_19_esc_chosen_for_a_slot_still_ends_a_pause(self):
        self.tool.key("F8")
        self.tool.wait_text("标签8", OFF)
        self.tool.bring_to_front()
        self.tool.select_page(2)
        self.tool.click("编辑框2")
        wait_for(lambda: self.tool.control("编辑框2").focused, 30, what="focus in 编辑框2")
        self.tool.key("Escape")
        self.tool.wait_text("编辑框2", gbk("ESC键"))
        self.game.bring_to_front()
        self.tool.key("F8")
        self.tool.wait_text("标签8", ON)
        mark = self.press(self.game, "Escape", "Return")
        self.tool.wait_text("标签8", PAUSED)
        self.tool.key("q", "Escape")
        self.tool.wait_text("标签8", ON)
        self.tool.key("q")
        self.expect(self.game, mark, [("down", KEYPAD_5), ("up", KEYPAD_5), ("down", ENTER), ("up", ENTER),
                                      ("down", Q), ("up", Q), ("down", ESC), ("up", ESC), ("down", KEYPAD_8),
                                      ("up", KEYPAD_8)])

    def test_20_the_hooks_come_back_after_a_second_hooked_program_ended(self):
        # A program with a low-level hook of its own, started after the tool's hooks and killed:
        # under Wine 8 every hook installed before it is then skipped, the tool's included.
        with Witness("TavrikSecondHook", (620, 20)):
            pass
        self.game.bring_to_front()
        started = time.monotonic()
        plain = 0

        def remapped_again():
            # One press, and both its events at the game: Q's own, or keypad 8's.
            nonlocal plain
            before = self.game.mark()
            self.tool.key("q")
            events = self.game.wait_keys(before, [None, None], {Q, KEYPAD_8})
            plain += ("down", Q) in events
            return ("down", KEYPAD_8) in events

        wait_for(remapped_again, 60, interval=0.3, what="Q to give keypad 8 again")
        print(f"remapped again {time.monotonic() - started:.1f} s after the second program ended; "
              f"{plain} Q reached the game meanwhile", flush=True)
        mark = self.press(self.game, "Super_L", "q")
        self.expect(self.game, mark, [("down", KEYPAD_8), ("up", KEYPAD_8)])
        self.assertNotIn(LEFT_WINDOWS, [vk for _, vk in self.game.events_since(mark)])


if __name__ == "__main__":
    unittest.main(verbosity=2, failfast=True)
