"""The real tavrik.exe, built against a publisher server on this machine's loopback address, with
our own server answering the four texts and Wine's browser launcher writing down every address
the tool hands to the shell. Each step starts the tool once."""

import http.server
import os
import shutil
import tempfile
import threading
import unittest

from tavrik_e2e import (BUILD, HARNESS, START_TIMEOUT, WM_CLOSE, WM_QUERYENDSESSION, Prober, Tool, dialog, gbk,
                        log_mark, opened_since, openings_settled, probe, wait_for, wait_until_ended)

PORT = int(os.environ.get("TAVRIK_LOOPBACK_PORT", "47831"))
HOST = f"127.0.0.1:{PORT}"
EXE = os.environ.get("TAVRIK_LOOPBACK_EXE", os.path.join(os.path.dirname(BUILD), "win-loopback", "src", "tavrik.exe"))
HOME = f"http://{HOST}"
EXIT_PAGE = f"http://{HOST}/bye.htm"
DEFAULT_VIEW_PAGE = "/omra/tj.htm"
IDYES, IDNO = 6, 7
TRAY_CALLBACK = 0x8064
WM_LBUTTONDBLCLK = 0x0203

UPDATE_TEXT = gbk("发现版本更新 点击是下载更新！否暂不更新")
UPDATE_CAPTION = gbk("发现更新！")

# A player's six chosen keys, written the way a save writes them.
SIX_KEYS = gbk("[key]\r\n1=Q键\r\n2=W键\r\n3=E键\r\n4=R键\r\n5=T键\r\n6=Y键\r\n"
               "[keys]\r\n1=81\r\n2=87\r\n3=69\r\n4=82\r\n5=84\r\n6=89\r\n")


class Held:
    """A text the server keeps back: its request waits until the test releases it. One that is
    never released is a server that accepts the request and never answers.

    The tool gives up on a text a second after asking (WinINet's own receive time-out, which no
    input extends), so a text is held only until something that needs no process start has
    happened: released by an event another thread sets, such as a Prober's answers being in."""

    def __init__(self, body=None, released=None):
        self.body = body
        self.asked = threading.Event()
        self.released = released or threading.Event()


class Publisher(http.server.BaseHTTPRequestHandler):
    texts = {}
    requested = []
    # Texts the tool had given up on before the server's answer reached it: the write failed.
    undelivered = []
    stopping = threading.Event()

    def do_GET(self):
        self.requested.append(self.path)
        body = self.texts.get(self.path)
        if callable(body):
            body = body()
        if isinstance(body, Held):
            body.asked.set()
            while not body.released.wait(0.1):
                if self.stopping.is_set():
                    return
            body = body.body
        try:
            if body is None:
                self.send_response(404)
                body = b"not here"
            else:
                self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            self.wfile.flush()
        except OSError:
            self.undelivered.append(self.path)
            raise

    def log_message(self, *args):
        pass


class Server:
    def __init__(self, texts):
        Publisher.texts = texts
        Publisher.requested = []
        Publisher.undelivered = []
        Publisher.stopping = threading.Event()
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", PORT), Publisher)
        self.httpd.block_on_close = False
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)

    @property
    def requested(self):
        return list(Publisher.requested)

    @property
    def undelivered(self):
        return list(Publisher.undelivered)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        Publisher.stopping.set()
        self.httpd.shutdown()
        self.httpd.server_close()


class LocalPrograms:
    """Copies of our marker program, one per text that names a local program instead of a web
    page. A copy that is started leaves NAME.exe.ran beside itself."""

    def __init__(self, *names):
        self.names = names
        self.folder = tempfile.mkdtemp(prefix="tavrik-local-", dir=os.path.join(BUILD, "session"))
        for name in names:
            shutil.copyfile(os.path.join(HARNESS, "marker.exe"), os.path.join(self.folder, name + ".exe"))

    def address(self, name):
        # Wine's drive Z: is the Unix root.
        return "Z:" + os.path.join(self.folder, name + ".exe").replace("/", "\\")

    def started(self):
        return [name for name in self.names if os.path.exists(os.path.join(self.folder, name + ".exe.ran"))]

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        shutil.rmtree(self.folder, ignore_errors=True)


def texts(version, exit_page=EXIT_PAGE, download=f"http://{HOST}/get.htm", ad=f"http://{HOST}/ad.htm"):
    def body(text):
        return text.encode() if isinstance(text, str) else text
    return {"/omra/omra2ver.txt": version, "/omra/tc.txt": body(exit_page), "/omra/down2.txt": body(download),
            "/omra/ad.txt": body(ad)}


class RemoteTexts(unittest.TestCase):
    def start(self, keep_ini=None, wait_visible=True):
        tool = Tool(exe=EXE)
        if keep_ini is not None:
            with open(os.path.join(tool.run_dir, "key.ini"), "wb") as f:
                f.write(keep_ini)
        return tool.start(wait_visible)

    def key_ini(self, tool):
        with open(os.path.join(tool.run_dir, "key.ini"), "rb") as f:
            return f.read()

    def test_newer_version_and_yes_opens_home_and_exit_page_without_saving(self):
        ini = b"[key]\r\n1=abc\r\n[keys]\r\n1=65\r\n"
        mark = log_mark()
        with LocalPrograms("download-page") as local, Prober() as prober:
            with Server(texts(b"1.6\r\n", download=local.address("download-page"))) as server:
                # Input keeps flowing through start-up, so no fetch gives up however slowly the tool runs.
                with prober.waking(), self.start(keep_ini=ini) as tool:
                    question = wait_for(dialog, 60, what="the update question")
                    self.assertIn("yes=1 no=1", question)
                    self.assertIn("text=" + UPDATE_TEXT.hex().upper(), question)
                    self.assertIn("caption=" + UPDATE_CAPTION.hex().upper(), question)
                    probe("answer", IDYES)
                    # Each address goes to Wine's browser launcher, a process of its own that needs a
                    # minute to start where 32-bit code is emulated, and the shell waits for it.
                    self.assertEqual(tool.wait_exit(600), 0)
                    self.assertEqual(self.key_ini(tool), ini)
                self.assertEqual(server.undelivered, [])
            # Wine starts one browser launcher per address and they race, so the log shows which
            # finished first, not the order the tool handed them over (the unit tests pin that).
            # Wine's launcher also ends a bare host with "/".
            self.assertEqual(sorted(a.rstrip("/") for a in openings_settled(mark)), sorted([HOME, EXIT_PAGE]))
            # A download text naming a local program is not handed to the shell. Had the tool started
            # it, the program would be a process of the prefix from then until it has left its mark.
            wait_until_ended(local.folder, what="the local programs to end")
            self.assertEqual(local.started(), [])

    def test_early_tray_double_click_defers_the_question_until_the_version_is_in_and_no_runs_on(self):
        mark = log_mark()
        with Prober() as prober:
            self.assertEqual(prober.run("wait-gone", 60)[0], 0, "a window of an earlier tool is still there")
            # The player double-clicks the tray icon while the version is on its way. The prober posts
            # the click the moment the window exists, and the server keeps the version back until it
            # has: the click is then taken inside the wait for the version (a fetch dispatches every
            # message queued before it returns), whatever the speed of the machine, and no process
            # starts while the tool waits.
            clicked = prober.submit(("wait-window", START_TIMEOUT), ("post", TRAY_CALLBACK, 100, WM_LBUTTONDBLCLK))
            version = Held(b"1.6", released=clicked.done)
            with Server(texts(version)) as server:
                with self.start(keep_ini=SIX_KEYS, wait_visible=False) as tool:
                    self.assertEqual(clicked.result(START_TIMEOUT), [(0, ""), (0, "")])
                    question = wait_for(dialog, 60, what="the update question once start-up has the version")
                    self.assertIn("text=" + UPDATE_TEXT.hex().upper(), question)
                    self.assertEqual(tool.window_fields()["visible"], "1")
                    probe("answer", IDNO)
                    wait_for(lambda: dialog() is None, 30, what="the question to close")
                    self.assertIsNone(tool.process.poll())
                    self.assertEqual(opened_since(mark), [])

                    tool.select_page(2)
                    tool.click("编辑框1")
                    wait_for(lambda: tool.control("编辑框1").focused, 30, what="focus in 编辑框1")
                    tool.key("z")
                    tool.wait_text("编辑框1", gbk("Z键"))
                    self.assertTrue(tool.post(WM_CLOSE))
                    self.assertEqual(tool.wait_exit(600), 0)
                    self.assertEqual(self.key_ini(tool),
                                     SIX_KEYS.replace(gbk("1=Q键"), gbk("1=Z键")).replace(b"1=81", b"1=90"))
                # The version reached the tool: it had not given up on it before the click came.
                self.assertEqual(server.undelivered, [])
        self.assertEqual(openings_settled(mark), [EXIT_PAGE])

    def test_a_log_off_during_start_up_keeps_every_byte_of_key_ini(self):
        mark = log_mark()
        with Prober() as prober:
            logged_off = []

            def download_text():
                # Start-up has the exit page and waits for the download text, which never comes. The
                # log-off is posted the moment the text is asked for, by the prober already running,
                # so it lands inside that wait.
                logged_off.append(prober.submit(("post", WM_QUERYENDSESSION)))
                return Held()

            with Server(texts(b"1.52", download=download_text, ad=Held())) as server:
                with self.start(keep_ini=SIX_KEYS, wait_visible=False) as tool:
                    self.assertEqual(tool.wait_exit(START_TIMEOUT), 0)
                    self.assertEqual(logged_off[0].result(60), [(0, "")])
                    self.assertEqual(self.key_ini(tool), SIX_KEYS)
                # The tool ended inside the wait for the download text: it never asked for the next one.
                self.assertNotIn("/omra/ad.txt", server.requested)
        # The rest of the close road is unchanged: the exit page opens, once.
        self.assertEqual(openings_settled(mark), [EXIT_PAGE])

    def test_same_version_offers_nothing_and_local_programs_are_never_started(self):
        mark = log_mark()
        with LocalPrograms("exit-page", "view-page") as local, Prober() as prober:
            with Server(texts(b"1.52", exit_page=local.address("exit-page"), ad=local.address("view-page"))) as server:
                with prober.waking(), self.start() as tool:
                    # The view goes to the default page instead of the program.
                    wait_for(lambda: DEFAULT_VIEW_PAGE in server.requested, 60, what="the view's default page")
                    tool.wait_first_activation()
                    self.assertIsNone(dialog())
                    self.assertTrue(tool.post(WM_CLOSE))
                    self.assertEqual(tool.wait_exit(120), 0)
                self.assertEqual(server.undelivered, [])
            wait_until_ended(local.folder, what="the local programs to end")
            self.assertEqual(local.started(), [])
        self.assertEqual(openings_settled(mark), [])

    def test_server_down_offers_nothing_and_opens_nothing(self):
        mark = log_mark()
        with self.start() as tool:
            self.assertEqual(tool.window_fields()["visible"], "1")
            tool.wait_first_activation()
            self.assertIsNone(dialog())
            self.assertTrue(tool.post(WM_CLOSE))
            self.assertEqual(tool.wait_exit(120), 0)
        self.assertEqual(openings_settled(mark), [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
