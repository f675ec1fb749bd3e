"""A publisher server that speaks TLS on the loopback address, with certificates made for each run:
a test CA that the tests' own Wine prefix is told to trust (its Root store, through crypt32), and
server certificates that pass or fail the system's checks one way each. Nothing touches the
machine's own trust store, and no private key is kept in the tree."""

import datetime
import http.server
import ipaddress
import os
import socket
import ssl
import threading

from cryptography import x509
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import rsa
from cryptography.x509.oid import ExtendedKeyUsageOID, NameOID

LOOPBACK = "127.0.0.1"


def _name(common_name):
    return x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, common_name)])


def _key():
    return rsa.generate_private_key(public_exponent=65537, key_size=2048)


def _authority(common_name, now):
    key = _key()
    cert = (x509.CertificateBuilder()
            .subject_name(_name(common_name)).issuer_name(_name(common_name))
            .public_key(key.public_key()).serial_number(x509.random_serial_number())
            .not_valid_before(now - datetime.timedelta(days=1)).not_valid_after(now + datetime.timedelta(days=30))
            .add_extension(x509.BasicConstraints(ca=True, path_length=0), critical=True)
            .add_extension(x509.KeyUsage(digital_signature=True, content_commitment=False, key_encipherment=False,
                                         data_encipherment=False, key_agreement=False, key_cert_sign=True,
                                         crl_sign=True, encipher_only=False, decipher_only=False), critical=True)
            .add_extension(x509.SubjectKeyIdentifier.from_public_key(key.public_key()), critical=False)
            .sign(key, hashes.SHA256()))
    return cert, key


def _server(authority, name, not_before, not_after):
    ca_cert, ca_key = authority
    key = _key()
    try:
        alternative = [x509.IPAddress(ipaddress.ip_address(name)), x509.DNSName(name)]
    except ValueError:
        alternative = [x509.DNSName(name)]
    cert = (x509.CertificateBuilder()
            .subject_name(_name(name)).issuer_name(ca_cert.subject)
            .public_key(key.public_key()).serial_number(x509.random_serial_number())
            .not_valid_before(not_before).not_valid_after(not_after)
            .add_extension(x509.BasicConstraints(ca=False, path_length=None), critical=True)
            .add_extension(x509.ExtendedKeyUsage([ExtendedKeyUsageOID.SERVER_AUTH]), critical=False)
            .add_extension(x509.SubjectAlternativeName(alternative), critical=False)
            .add_extension(x509.AuthorityKeyIdentifier.from_issuer_public_key(ca_key.public_key()), critical=False)
            .sign(ca_key, hashes.SHA256()))
    return cert, key


class Certificates:
    """Made in folder: the trusted test CA (ca.der, for the Root store) and one server certificate
    per case, each as a PEM file with its key, for a server on the loopback address:
      good       from the test CA, for 127.0.0.1, valid now
      untrusted  the same, from a CA nobody trusts
      wrong_name from the test CA, valid now, for another name
      expired    from the test CA, for 127.0.0.1, its time over yesterday"""

    CASES = ("good", "untrusted", "wrong_name", "expired")

    def __init__(self, folder):
        os.makedirs(folder, exist_ok=True)
        now = datetime.datetime.now(datetime.timezone.utc).replace(tzinfo=None)
        day = datetime.timedelta(days=1)
        trusted = _authority("Tavrik Test CA", now)
        nobody = _authority("Tavrik Test CA", now)  # the same name, another key: only trust tells them apart
        made = {
            "good": _server(trusted, LOOPBACK, now - day, now + 30 * day),
            "untrusted": _server(nobody, LOOPBACK, now - day, now + 30 * day),
            "wrong_name": _server(trusted, "elsewhere.example", now - day, now + 30 * day),
            "expired": _server(trusted, LOOPBACK, now - 30 * day, now - day),
        }
        self.ca_der = os.path.join(folder, "ca.der")
        with open(self.ca_der, "wb") as f:
            f.write(trusted[0].public_bytes(serialization.Encoding.DER))
        self.pem = {}
        for case, (cert, key) in made.items():
            path = os.path.join(folder, case + ".pem")
            with open(path, "wb") as f:
                f.write(key.private_bytes(serialization.Encoding.PEM, serialization.PrivateFormat.PKCS8,
                                          serialization.NoEncryption()))
                f.write(cert.public_bytes(serialization.Encoding.PEM))
            self.pem[case] = path

    def context(self, case):
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(self.pem[case])
        return context


class TrustedCA:
    """The test CA in the Root store of the tests' Wine prefix while the block runs. run64 runs a
    64-bit helper of the harness (trust_ca.exe) in that prefix."""

    def __init__(self, run64, trust_ca_exe, ca_der):
        self.run64, self.exe, self.ca_der = run64, trust_ca_exe, ca_der

    def _call(self, verb):
        result = self.run64(self.exe, verb, self.ca_der)
        if result.returncode != 0:
            raise AssertionError(f"trust_ca {verb}: {result.stderr.decode(errors='replace')}")

    def __enter__(self):
        self._call("add")
        return self

    def __exit__(self, *exc):
        self._call("remove")


class Redirect:
    def __init__(self, location):
        self.location = location


class _Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        server = self.server
        server.note(("request", self.path))
        reply = server.texts.get(self.path)
        if isinstance(reply, Redirect):
            self.send_response(302)
            self.send_header("Location", reply.location)
            body = b"moved"
        elif reply is None:
            self.send_response(404)
            body = b"not here"
        else:
            self.send_response(200)
            body = reply
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


class TlsServer(http.server.ThreadingHTTPServer):
    """Answers texts (path: bytes or Redirect) over TLS on port. certificate(n) names the case whose
    certificate the n-th connection (from 0) is offered. events records, in order,
    ("refused", case) for a handshake the client broke off, ("handshake", case) for one it
    completed, and ("request", path)."""

    daemon_threads = True
    block_on_close = False

    def __init__(self, certificates, port, texts, certificate=lambda n: "good"):
        self.certificates, self.texts, self.certificate = certificates, texts, certificate
        self.events = []
        self._lock = threading.Lock()
        self._connections = 0
        super().__init__((LOOPBACK, port), _Handler)
        self.thread = threading.Thread(target=self.serve_forever, daemon=True)

    def note(self, event):
        with self._lock:
            self.events.append(event)

    def of(self, kind):
        with self._lock:
            return [value for what, value in self.events if what == kind]

    def offered(self):
        """The certificate cases offered so far, one per connection, whether or not the client
        went on: Wine's WinINet checks the certificate only once the handshake is complete."""
        with self._lock:
            return [value for what, value in self.events if what in ("refused", "handshake")]

    def finish_request(self, request, client_address):
        with self._lock:
            n = self._connections
            self._connections += 1
        case = self.certificate(n)
        request.settimeout(30)
        try:
            secured = self.certificates.context(case).wrap_socket(request, server_side=True)
        except (ssl.SSLError, OSError):
            self.note(("refused", case))
            return
        self.note(("handshake", case))
        try:
            self.RequestHandlerClass(secured, client_address, self)
        except OSError:
            pass
        finally:
            try:
                secured.close()
            except OSError:
                pass

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.shutdown()
        self.server_close()


class PlainServer(TlsServer):
    """The same server without TLS: plain http, where a redirect may lead, and where a redirect on
    to an https server may come from (a plain hop in the middle of a chain)."""

    def __init__(self, port, texts):
        super().__init__(None, port, texts)

    def finish_request(self, request, client_address):
        self.RequestHandlerClass(request, client_address, self)


class SilentServer:
    """Accepts every TCP connection on port and never says a word: a TLS handshake never completes.
    accepted counts the connections."""

    def __init__(self, port):
        self.listener = socket.create_server((LOOPBACK, port))
        self.held = []
        self.stopping = threading.Event()
        self.thread = threading.Thread(target=self._accept, daemon=True)

    @property
    def accepted(self):
        return len(self.held)

    def _accept(self):
        self.listener.settimeout(0.2)
        while not self.stopping.is_set():
            try:
                connection, _ = self.listener.accept()
            except socket.timeout:
                continue
            except OSError:
                return
            self.held.append(connection)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.stopping.set()
        self.thread.join(5)
        self.listener.close()
        for connection in self.held:
            connection.close()
