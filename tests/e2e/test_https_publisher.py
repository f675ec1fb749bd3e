"""The https build of tavrik.exe (TAVRIK_PUBLISHER_HTTPS), made against a TLS publisher on this
machine's loopback address. The test CA is trusted in the tests' own Wine prefix only; each
certificate case is a server that fails the system's checks one way. Pages the tool opens are
written down by the session's browser launcher. Each step starts the tool once."""

import contextlib
import os
import tempfile
import time
import unittest

from tavrik_e2e import (BUILD, HARNESS, WM_CLOSE, Prober, Tool, dialog, gbk, log_mark, opened_since, openings_settled,
                        probe, run64, wait_for)
from tls_publisher import Certificates, PlainServer, Redirect, SilentServer, TlsServer, TrustedCA

TLS_PORT = int(os.environ.get("TAVRIK_TLS_LOOPBACK_PORT", "47832"))
PLAIN_PORT = int(os.environ.get("TAVRIK_LOOPBACK_PORT", "47831"))
EXE = os.environ.get("TAVRIK_TLS_EXE", os.path.join(os.path.dirname(BUILD), "win-tls", "src", "tavrik.exe"))
SITE = f"https://127.0.0.1:{TLS_PORT}"
PLAIN_SITE = f"http://127.0.0.1:{PLAIN_PORT}"
EXIT_PAGE = f"{SITE}/bye.htm"
DEFAULT_VIEW_PAGE = "/omra/tj.htm"
IDNO = 7
PATHS = ("/omra/omra2ver.txt", "/omra/tc.txt", "/omra/down2.txt", "/omra/ad.txt")

UPDATE_TEXT = gbk("发现版本更新 点击是下载更新！否暂不更新")


def texts(ad=f"{SITE}/ad.htm"):
    """Texts that, once taken, show: a newer version (the question) and an exit page."""
    return dict(zip(PATHS, (b"1.6\r\n", EXIT_PAGE.encode(), f"{SITE}/get.htm".encode(), ad.encode())))


class HttpsPublisher(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.certs = Certificates(tempfile.mkdtemp(prefix="tls-", dir=os.path.join(BUILD, "session")))
        cls.trust = TrustedCA(run64, os.path.join(HARNESS, "trust_ca.exe"), cls.certs.ca_der).__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.trust.__exit__(None, None, None)

    def offers_nothing_and_opens_nothing(self, mark, waking=True):
        """A started tool whose texts never arrived: no question, and closing it opens no page. With
        waking, input keeps flowing through start-up, so each fetch ends by the system's own
        decision (a certificate refused, a redirect, a socket silent past its time-out) and not
        because the machine was too slow for the second the tool waits without input."""
        with Prober() as prober, (prober.waking() if waking else contextlib.nullcontext()):
            started = time.monotonic()
            with Tool(exe=EXE).start() as tool:
                print(f"window after {time.monotonic() - started:.1f} s")
                # The question would come at the first activation.
                tool.wait_first_activation()
                self.assertIsNone(dialog())
                self.assertTrue(tool.post(WM_CLOSE))
                self.assertEqual(tool.wait_exit(120), 0)
        self.assertEqual(openings_settled(mark), [])

    def test_a_good_certificate_brings_the_texts_and_no_lets_the_tool_run_on_to_the_exit_page(self):
        mark = log_mark()
        # The view's page the server names is plain http: an https build never loads it.
        with TlsServer(self.certs, TLS_PORT, texts(ad=f"{PLAIN_SITE}/ad.htm")) as server, \
                PlainServer(PLAIN_PORT, {"/ad.htm": b"<html></html>"}) as plain:
            with Prober() as prober, prober.waking(), Tool(exe=EXE) as tool:
                question = wait_for(dialog, 60, what="the update question")
                self.assertIn("text=" + UPDATE_TEXT.hex().upper(), question)
                probe("answer", IDNO)
                wait_for(lambda: dialog() is None, 30, what="the question to close")
                self.assertIsNone(tool.process.poll())
                self.assertEqual(opened_since(mark), [])
                self.assertEqual(server.of("request")[:4], list(PATHS))
                wait_for(lambda: DEFAULT_VIEW_PAGE in server.of("request"), 60, what="the view's default page")
                self.assertTrue(tool.post(WM_CLOSE))
                self.assertEqual(tool.wait_exit(120), 0)
            self.assertEqual(plain.of("request"), [])
        self.assertEqual(openings_settled(mark), [EXIT_PAGE])

    def test_certificates_that_fail_the_checks_are_a_server_that_cannot_be_reached(self):
        # Each connection is offered the next failing certificate in turn, so the four texts meet
        # all three; a text that got through any of them would bring the question or the exit page.
        failing = ("untrusted", "wrong_name", "expired")
        mark = log_mark()
        with TlsServer(self.certs, TLS_PORT, texts(), lambda n: failing[n % len(failing)]) as server:
            self.offers_nothing_and_opens_nothing(mark)
            self.assertEqual(sorted(set(server.offered())), sorted(failing))
            self.assertEqual(server.of("request"), [])

    def test_a_redirect_through_plain_http_is_refused_even_when_it_comes_back_to_https(self):
        # The version and the exit page go https, then a plain http hop, then https again, where the
        # texts are; the other two go from https to plain http, where they are. Either text taken
        # would bring the question or the exit page.
        mark = log_mark()
        chained = PATHS[:2]
        moved = {path: Redirect(f"{PLAIN_SITE}{path}") for path in PATHS}
        back = {f"/back{path}": body for path, body in texts().items() if path in chained}
        hops = {path: Redirect(f"{SITE}/back{path}") for path in chained}
        with TlsServer(self.certs, TLS_PORT, dict(moved, **back)) as server, \
                PlainServer(PLAIN_PORT, dict(texts(), **hops)) as plain:
            self.offers_nothing_and_opens_nothing(mark)
            self.assertEqual(server.of("request")[:4], list(PATHS))
            # The tool follows a redirect itself, and only to https: the plain server was never
            # asked, nor the end of the chain behind it.
            self.assertEqual(plain.of("request"), [])
            self.assertFalse([p for p in server.of("request") if p.startswith("/back")])

    def test_a_server_that_never_completes_the_handshake_still_lets_the_window_come(self):
        mark = log_mark()
        with SilentServer(TLS_PORT) as server:
            # Without input: the window must come by the tool's own waits running out.
            self.offers_nothing_and_opens_nothing(mark, waking=False)
            self.assertGreaterEqual(server.accepted, 1)


if __name__ == "__main__":
    unittest.main(verbosity=2)
