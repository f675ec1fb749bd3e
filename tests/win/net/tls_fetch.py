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
from tls_publisher import Certificates, Redirect, SilentServer, TlsServer, TrustedCA  # noqa: E402

TEST_EXE = sys.argv.pop(1) if len(sys.argv) > 1 else None


class PlainServer(TlsServer):
    """The same server without TLS: where a redirect to plain http leads."""

    def finish_request(self, request, client_address):
        self.RequestHandlerClass(request, client_address, self)


class TlsFetch(unittest.TestCase):
    def test_fetch_over_tls(self):
        folder = tempfile.mkdtemp(prefix="tls-", dir=os.path.join(BUILD, "session"))
        certs = Certificates(folder)
        text = {"/omra/omra2ver.txt": b"1.6\r\n"}
        with PlainServer(None, 0, {"/plain": b"plain\r\n"}) as plain, \
                TlsServer(certs, 0, {}) as good, \
                TlsServer(certs, 0, text, lambda n: "untrusted") as untrusted, \
                TlsServer(certs, 0, text, lambda n: "wrong_name") as wrong_name, \
                TlsServer(certs, 0, text, lambda n: "expired") as expired, \
                SilentServer(0) as silent, \
                TrustedCA(run64, os.path.join(HARNESS, "trust_ca.exe"), certs.ca_der):
            good.texts.update(text)
            good.texts["/to-plain"] = Redirect(f"http://127.0.0.1:{plain.server_address[1]}/plain")
            good.texts["/to-https"] = Redirect(f"https://127.0.0.1:{good.server_address[1]}/omra/omra2ver.txt")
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
            # WinINet did follow the redirect to plain http; the fetch refused what came back.
            self.assertIn("/plain", plain.of("request"))
            self.assertIn("/to-plain", good.of("request"))
            self.assertGreaterEqual(silent.accepted, 1)


if __name__ == "__main__":
    unittest.main(verbosity=2)
