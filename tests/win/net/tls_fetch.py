"""Runs the TLS fetch test (a 64-bit Windows test, given as the argument) against loopback servers
started here: one TLS server per certificate case, a server that never completes a handshake and a
plain-http server. The test CA is trusted in the tests' Wine prefix while the test runs. Then it
checks what the servers saw: a certificate the client refused never carried a request."""

import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.environ["TAVRIK_ROOT"], "tests", "e2e"))

from tavrik_e2e import BUILD, ENV, HARNESS, run64  # noqa: E402
from tls_publisher import Certificates, PlainServer, Redirect, SilentServer, TlsServer, TrustedCA  # noqa: E402

TEST_EXE = sys.argv.pop(1) if len(sys.argv) > 1 else None


class TlsFetch(unittest.TestCase):
    def test_fetch_over_tls(self):
        folder = tempfile.mkdtemp(prefix="tls-", dir=os.path.join(BUILD, "session"))
        certs = Certificates(folder)
        text = {"/omra/omra2ver.txt": b"1.6\r\n"}
        with PlainServer(0, {"/plain": b"plain\r\n"}) as plain, \
                TlsServer(certs, 0, {}) as good, \
                TlsServer(certs, 0, text, lambda n: "untrusted") as untrusted, \
                TlsServer(certs, 0, text, lambda n: "wrong_name") as wrong_name, \
                TlsServer(certs, 0, text, lambda n: "expired") as expired, \
                SilentServer(0) as silent, \
                TrustedCA(run64, os.path.join(HARNESS, "trust_ca.exe"), certs.ca_der):
            good.texts.update(text)
            good.texts["/to-plain"] = Redirect(f"http://127.0.0.1:{plain.server_address[1]}/plain")
            good_site = f"https://127.0.0.1:{good.server_address[1]}"
            good.texts["/to-https"] = Redirect(f"{good_site}/omra/omra2ver.txt")
            # https, then a plain http hop, then https again: the end of the chain is secure.
            good.texts["/via-plain"] = Redirect(f"http://127.0.0.1:{plain.server_address[1]}/back")
            plain.texts["/back"] = Redirect(f"{good_site}/after-plain")
            good.texts["/after-plain"] = b"1.6\r\n"
            # /hops/n redirects n times, by a path relative to its folder, before the text.
            good.texts["/hops/0"] = b"1.6\r\n"
            for n in range(1, 7):
                good.texts[f"/hops/{n}"] = Redirect(str(n - 1))
            good.texts["/from-root"] = Redirect("/omra/omra2ver.txt")
            # The hidden view's page, sent on by its server to plain http.
            good.texts["/view-to-plain"] = Redirect(f"http://127.0.0.1:{plain.server_address[1]}/view-landing")
            plain.texts["/view-landing"] = b"<html><body>plain</body></html>"

            env = {"TAVRIK_TLS_GOOD": good, "TAVRIK_TLS_UNTRUSTED": untrusted, "TAVRIK_TLS_WRONG_NAME": wrong_name,
                   "TAVRIK_TLS_EXPIRED": expired, "TAVRIK_TLS_PLAIN": plain}
            ports = {name: str(server.server_address[1]) for name, server in env.items()}
            ports["TAVRIK_TLS_SILENT"] = str(silent.listener.getsockname()[1])
            result = subprocess.run([ENV["WINE64"], TEST_EXE], env=dict(ENV, **ports), capture_output=True,
                                    timeout=600)
            sys.stdout.write(result.stdout.decode(errors="replace"))
            sys.stderr.write(result.stderr.decode(errors="replace"))
            self.assertEqual(result.returncode, 0, "the Windows test failed")

            # Each bad certificate was offered and the client went no further: no request ever
            # travelled under it.
            for server in (untrusted, wrong_name, expired):
                self.assertTrue(server.offered(), server.certificate(0))
                self.assertEqual(server.of("request"), [], server.certificate(0))
            # The fetch follows a secure request's redirects itself and never onto plain http: the
            # plain server was never asked, so the end of the chain behind it never either.
            self.assertIn("/to-plain", good.of("request"))
            self.assertIn("/via-plain", good.of("request"))
            self.assertEqual([path for path in plain.of("request") if path != "/view-landing"], ["/plain"])
            self.assertNotIn("/after-plain", good.of("request"))
            # The view's browser followed its page's redirect to plain http before anything could
            # stop it (the view then left for the blank page): that request is what remains.
            self.assertIn("/view-to-plain", good.of("request"))
            self.assertIn("/view-landing", plain.of("request"))
            self.assertGreaterEqual(silent.accepted, 1)


if __name__ == "__main__":
    unittest.main(verbosity=2)
