// Shared libraries opened when first needed. Most runs never use them, and
// mapping one with the libraries it pulls in costs more than the rest of a
// short run (printing the version, help, a refused input).
#pragma once

#include <mutex>
#include <string>

namespace ml::dynload {

// Opens `soname` for the life of the process; null, with the reason in `why`
// ("cannot load <soname>: ..."), when it cannot be opened.
void* Open(const char* soname, std::string& why);

// The address of `symbol` in the library, or null when it lacks it.
void* Find(void* handle, const char* symbol);

// Points `target` at `symbol` of the library; false when the library lacks it.
template <class Fn>
bool Bind(void* handle, const char* symbol, Fn& target) {
  void* address = Find(handle, symbol);
  if (address == nullptr) return false;
  target = reinterpret_cast<Fn>(address);
  return true;
}

// The one way a library's functions are bound. The library's header lists
// the functions the program calls in an X-macro and makes its table of them
// with ML_DYNLOAD_ENTRY(member, symbol): a pointer of the function's own type
// per function; its binder fills the table with ML_DYNLOAD_BIND, chained with
// && after `true`, with `handle` and `library` (the table) in scope.
// In a self-contained build (ML_LINK_DIRECT) the libraries are linked in:
// the table is filled with the functions' own addresses and nothing is opened.
#define ML_DYNLOAD_ENTRY(member, symbol) decltype(&::symbol) member = nullptr;
#if defined(ML_LINK_DIRECT)
#define ML_DYNLOAD_BIND(member, symbol) &&((void)handle, library.member = &::symbol, true)
#else
#define ML_DYNLOAD_BIND(member, symbol) &&::ml::dynload::Bind(handle, #symbol, library.member)
#endif

// The reason given when the library lacks a function the program calls.
std::string LacksFunction(const char* soname);

// A library opened on the first Load and kept for the life of the process.
// `bind` fills the caller's table of functions from the handle and returns
// why it could not ("" when all is well). Every Load gives the first one's
// answer: true, or false with the reason in `why` (when not null).
class LazyLibrary {
 public:
  using Binder = std::string (*)(void* handle);
  LazyLibrary(const char* soname, Binder bind) : soname_(soname), bind_(bind) {}
  LazyLibrary(const LazyLibrary&) = delete;
  LazyLibrary& operator=(const LazyLibrary&) = delete;

  bool Load(std::string* why);

 private:
  const char* soname_;
  Binder bind_;
  std::once_flag once_;
  std::string error_;
  bool ok_ = false;
};

}  // namespace ml::dynload
