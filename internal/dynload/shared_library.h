// Shared libraries opened when first needed. Most runs never use them, and
// mapping one with the libraries it pulls in costs more than the rest of a
// short run (printing the version, help, a refused input).
#pragma once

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

// The reason given when the library lacks a function the program calls.
std::string LacksFunction(const char* soname);

}  // namespace ml::dynload
