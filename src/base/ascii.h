#pragma once
// The one ASCII case fold of the program: window classes, web addresses, HTTP verbs and headers,
// and key.ini's section and entry names all match "A" with "a" and nothing else. It folds single
// units; a caller reading GBK bytes keeps the trail byte of a double-byte character, which may
// look like a capital letter, away from it.
#include <cstddef>

#include "base/text.h"

template <class Char>
constexpr Char lowerAscii(Char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<Char>(c - 'A' + 'a') : c;
}

// The text and the ASCII literal are the same but for the case of ASCII letters.
inline bool sameIgnoringAsciiCase(const Text& text, const char* literal) {
  std::size_t i = 0;
  for (; i < text.size() && literal[i]; ++i) {
    if (lowerAscii(text[i]) != lowerAscii(literal[i])) return false;
  }
  return i == text.size() && !literal[i];
}

// The text begins with the ASCII literal but for the case of ASCII letters.
inline bool startsIgnoringAsciiCase(const Text& text, const char* literal) {
  for (std::size_t i = 0; literal[i]; ++i) {
    if (i >= text.size() || lowerAscii(text[i]) != lowerAscii(literal[i])) return false;
  }
  return true;
}
