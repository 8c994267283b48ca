#pragma once
// One way to own a C library's object: a unique_ptr whose deleter is the library's own free
// function, e.g. Owned<sqlite3_stmt, sqlite3_finalize> or Owned<cairo_t, cairo_destroy>.

#include <memory>

namespace tv {

template <auto Free> struct FreeWith {
    template <class T> void operator()(T* p) const noexcept {
        if (p)
            Free(p);
    }
};

template <class T, auto Free> using Owned = std::unique_ptr<T, FreeWith<Free>>;

} // namespace tv
