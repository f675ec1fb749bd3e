// Makes a test CA trusted, or untrusted again, in this Wine prefix alone: the prefix's
// local-machine Root store, the one WinINet's certificate checks build their chains to. The
// machine's own trust store is never touched.
//   trust_ca add CA.der      trust_ca remove CA.der
#include <windows.h>
#include <wincrypt.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

bool readFile(const char* path, std::vector<BYTE>& bytes) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  BYTE block[4096];
  std::size_t count;
  while ((count = std::fread(block, 1, sizeof block, f)) > 0) bytes.insert(bytes.end(), block, block + count);
  std::fclose(f);
  return !bytes.empty();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "add") != 0 && std::strcmp(argv[1], "remove") != 0)) {
    std::fprintf(stderr, "usage: trust_ca add|remove CA.der\n");
    return 2;
  }
  std::vector<BYTE> der;
  if (!readFile(argv[2], der)) {
    std::fprintf(stderr, "trust_ca: cannot read %s\n", argv[2]);
    return 1;
  }
  HCERTSTORE root = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, L"Root");
  if (!root) {
    std::fprintf(stderr, "trust_ca: no Root store (%lu)\n", GetLastError());
    return 1;
  }
  bool done = false;
  if (std::strcmp(argv[1], "add") == 0) {
    done = CertAddEncodedCertificateToStore(root, X509_ASN_ENCODING, der.data(), static_cast<DWORD>(der.size()),
                                            CERT_STORE_ADD_REPLACE_EXISTING, nullptr) != FALSE;
  } else {
    PCCERT_CONTEXT wanted = CertCreateCertificateContext(X509_ASN_ENCODING, der.data(), static_cast<DWORD>(der.size()));
    if (wanted) {
      PCCERT_CONTEXT found = CertFindCertificateInStore(root, X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, wanted, nullptr);
      // Deleting frees the found context; a certificate that is not there is already untrusted.
      done = found ? CertDeleteCertificateFromStore(found) != FALSE : true;
      CertFreeCertificateContext(wanted);
    }
  }
  if (!done) std::fprintf(stderr, "trust_ca: %s failed (%lu)\n", argv[1], GetLastError());
  CertCloseStore(root, 0);
  return done ? 0 : 1;
}
