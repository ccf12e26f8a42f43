/* What libxcrypt's alg-sha256.c and alg-sha256.h ask of the library's own
   crypt-port.h, which wants the library's configure step and the rest of
   the library beside it: the C headers, the switch that builds its SHA-256
   and HMAC-SHA-256, and explicit_bzero, which mingw-w64 has not. Only the
   C file reads the last; C++ sees the headers alone. */
#ifndef TARVELA_SEAL_CRYPT_PORT_H
#define TARVELA_SEAL_CRYPT_PORT_H

#include <assert.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

/* SHA-256 with HMAC-SHA-256 (and PBKDF2, which nothing here calls) is the
   part of the file that scrypt needs. */
#define INCLUDE_scrypt 1

#ifndef __cplusplus
/* Clears the hash's working memory after use, byte by byte through a
   volatile pointer, whose writes no compiler may leave out. */
static inline void tarvela_explicit_bzero(void *memory, size_t size) {
  volatile unsigned char *byte = memory;
  while (size--) *byte++ = 0;
}
#define explicit_bzero tarvela_explicit_bzero
#endif

#endif
