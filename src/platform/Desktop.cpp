// The layer's state, its set-up and reset, the class registry and the region helper.

#include "platform/Desktop.h"

#include "platform/Platform.h"
#include "platform/System.h"

#include <cstdio>
#include <cstdlib>

namespace tv::platform {

namespace detail {

// ---- Rgn ------------------------------------------------------------------------------------

namespace {
cairo_rectangle_int_t toCairo(const Rect& r) {
    return {r.left, r.top, r.width(), r.height()};
}
} // namespace

Rgn::Rgn() : r_(cairo_region_create()) {}
Rgn::Rgn(const Rect& r) : r_(nullptr) {
    if (r.isEmpty()) {
        r_ = cairo_region_create();
    } else {
        cairo_rectangle_int_t c = toCairo(r);
        r_ = cairo_region_create_rectangle(&c);
    }
}
Rgn::Rgn(const Rgn& o) : r_(cairo_region_copy(o.r_)) {}
Rgn::Rgn(Rgn&& o) noexcept : r_(o.r_) {
    o.r_ = cairo_region_create();
}
Rgn& Rgn::operator=(const Rgn& o) {
    if (this != &o) {
        cairo_region_t* copy = cairo_region_copy(o.r_);
        cairo_region_destroy(r_);
        r_ = copy;
    }
    return *this;
}
Rgn& Rgn::operator=(Rgn&& o) noexcept {
    std::swap(r_, o.r_);
    return *this;
}
Rgn::~Rgn() {
    cairo_region_destroy(r_);
}
bool Rgn::empty() const {
    return cairo_region_is_empty(r_);
}
Rect Rgn::bounds() const {
    if (empty())
        return {};
    cairo_rectangle_int_t c;
    cairo_region_get_extents(r_, &c);
    return Rect::fromSize(c.x, c.y, c.width, c.height);
}
std::vector<Rect> Rgn::rects() const {
    std::vector<Rect> out;
    int n = cairo_region_num_rectangles(r_);
    out.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        cairo_rectangle_int_t c;
        cairo_region_get_rectangle(r_, i, &c);
        out.push_back(Rect::fromSize(c.x, c.y, c.width, c.height));
    }
    return out;
}
void Rgn::clear() {
    cairo_region_destroy(r_);
    r_ = cairo_region_create();
}
void Rgn::add(const Rect& r) {
    if (r.isEmpty())
        return;
    cairo_rectangle_int_t c = toCairo(r);
    cairo_region_union_rectangle(r_, &c);
}
void Rgn::add(const Rgn& o) {
    cairo_region_union(r_, o.r_);
}
void Rgn::clip(const Rect& r) {
    if (r.isEmpty()) {
        clear();
        return;
    }
    cairo_rectangle_int_t c = toCairo(r);
    cairo_region_intersect_rectangle(r_, &c);
}
void Rgn::clip(const Rgn& o) {
    cairo_region_intersect(r_, o.r_);
}
void Rgn::remove(const Rect& r) {
    if (r.isEmpty())
        return;
    cairo_rectangle_int_t c = toCairo(r);
    cairo_region_subtract_rectangle(r_, &c);
}
void Rgn::remove(const Rgn& o) {
    cairo_region_subtract(r_, o.r_);
}
void Rgn::offset(int dx, int dy) {
    cairo_region_translate(r_, dx, dy);
}
bool Rgn::intersects(const Rect& r) const {
    if (r.isEmpty())
        return false;
    cairo_rectangle_int_t c = toCairo(r);
    return cairo_region_contains_rectangle(r_, &c) != CAIRO_REGION_OVERLAP_OUT;
}

// ---- State ----------------------------------------------------------------------------------

Desktop& desktop() {
    static Desktop* d = [] {
        auto* created = new Desktop; // lives for the process: windows may outlive static objects
        registerBuiltinClasses(*created);
        return created;
    }();
    return *d;
}

Backend* backendOrNull() {
    return desktop().backend.get();
}

WindowData* find(Hwnd h) {
    if (!h)
        return nullptr;
    auto& map = desktop().windows;
    auto it = map.find(h.value);
    return it == map.end() ? nullptr : it->second.get();
}

} // namespace detail

using namespace detail;

// ---- Backend --------------------------------------------------------------------------------

void setBackend(std::unique_ptr<Backend> b) {
    Desktop& d = desktop();
    if (d.backend)
        resetPlatform();
    d.backend = std::move(b);
}

bool hasBackend() {
    return desktop().backend != nullptr;
}

Backend& backend() {
    Backend* b = backendOrNull();
    if (!b) {
        std::fputs("tv::platform: no backend installed (call setBackend first)\n", stderr);
        std::abort();
    }
    return *b;
}

SurfaceId surfaceOf(Hwnd topLevel) {
    WindowData* w = find(topLevel);
    return w && w->isTopLevel() ? w->surface : 0;
}

void resetPlatform() {
    Desktop& d = desktop();
    forgetAllWindows();
    clearLoopState();
    d.classes.clear();
    d.focus = d.capture = d.active = Hwnd{};
    d.modifiers = d.buttons = 0;
    d.keysDown.fill(false);
    d.cursorKnown = false;
    d.lastClick = {};
    d.sizing = {};
    d.cursorWindow = {};
    d.cursorShape = CursorShape::Arrow;
    d.frameColor = rgb(100, 100, 100);
    for (const WindowClass& c : d.systemClasses)
        d.classes[c.name] = std::make_shared<const WindowClass>(c);
    useRealClock();
}

// ---- Classes --------------------------------------------------------------------------------

bool registerClass(const WindowClass& cls) {
    if (cls.name.empty() || !cls.procedure)
        return false;
    auto& classes = desktop().classes;
    if (classes.count(cls.name))
        return false;
    classes[cls.name] = std::make_shared<const WindowClass>(cls);
    return true;
}

bool registerSystemClass(const WindowClass& cls) {
    if (!registerClass(cls))
        return false;
    desktop().systemClasses.push_back(cls);
    return true;
}

bool unregisterClass(std::wstring_view name) {
    auto& classes = desktop().classes;
    auto it = classes.find(name);
    if (it == classes.end())
        return false;
    classes.erase(it);
    return true;
}

bool isClassRegistered(std::wstring_view name) {
    auto& classes = desktop().classes;
    return classes.find(name) != classes.end();
}

} // namespace tv::platform
