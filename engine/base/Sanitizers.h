#pragma once
// Which sanitizer this build runs under, for code that keeps memory of its
// own (the pools): under the address or thread sanitizer they hand every
// object its own allocation, so a use after destruction is still reported.
//   ENGINE_UNDER_ASAN       1 under the address sanitizer, else 0
//   ENGINE_PLAIN_ALLOC      1 under the address or thread sanitizer, else 0

#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_UNDER_ASAN 1
#endif
#endif
#ifndef ENGINE_UNDER_ASAN
#define ENGINE_UNDER_ASAN 0
#endif

#if defined(__SANITIZE_THREAD__)
#define ENGINE_UNDER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ENGINE_UNDER_TSAN 1
#endif
#endif
#ifndef ENGINE_UNDER_TSAN
#define ENGINE_UNDER_TSAN 0
#endif

#define ENGINE_PLAIN_ALLOC (ENGINE_UNDER_ASAN || ENGINE_UNDER_TSAN)
