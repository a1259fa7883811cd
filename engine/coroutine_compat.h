// std::coroutine_handle and std::suspend_always from <coroutine>, or from
// <experimental/coroutine> where the standard library has only that (the web build's libc++).
// Included by engine/sequence.h; nothing calls into it.
#pragma once
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
