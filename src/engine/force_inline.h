#pragma once

// TARVELA_FORCE_INLINE before a function has the compiler build it into
// every caller, where inlining it is what keeps a hot loop's values in
// registers (the battle's turn, the generator's twist); elsewhere it is a
// plain inline.

#if defined(__GNUC__)
#define TARVELA_FORCE_INLINE [[gnu::always_inline]] inline
#else
#define TARVELA_FORCE_INLINE inline
#endif
