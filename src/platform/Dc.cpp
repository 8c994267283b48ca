// Placeholder bodies so that users of the Dc interface link; the drawing follows.
#include "platform/Dc.h"

#include "platform/Image.h"

namespace tv::platform {

Colorref sysColor(SysColor) {
    return 0;
}

Region::Region() : region_(cairo_region_create()) {}
Region::Region(const Rect&) : Region() {}
Region::Region(std::span<const Rect>) : Region() {}
Region::Region(const Region& o) : region_(cairo_region_copy(o.region_.get())) {}
Region& Region::operator=(const Region& o) {
    region_.reset(cairo_region_copy(o.region_.get()));
    return *this;
}
bool Region::isEmpty() const {
    return true;
}
Rect Region::bounds() const {
    return {};
}
bool Region::contains(Point) const {
    return false;
}
bool Region::intersects(const Rect&) const {
    return false;
}
std::vector<Rect> Region::rects() const {
    return {};
}
Region& Region::unite(const Rect&) {
    return *this;
}
Region& Region::unite(const Region&) {
    return *this;
}
Region& Region::intersect(const Rect&) {
    return *this;
}
Region& Region::intersect(const Region&) {
    return *this;
}
Region& Region::subtract(const Rect&) {
    return *this;
}
Region& Region::subtract(const Region&) {
    return *this;
}
Region& Region::offset(int, int) {
    return *this;
}
bool operator==(const Region&, const Region&) {
    return true;
}

Bitmap::Bitmap(int, int) {}
int Bitmap::width() const {
    return 0;
}
int Bitmap::height() const {
    return 0;
}
Colorref Bitmap::pixel(int, int) const {
    return invalidColor;
}
bool Bitmap::writePng(const std::string&, std::string*) const {
    return false;
}
Bitmap Bitmap::fromSurface(cairo_surface_t*) {
    return {};
}

Dc::Dc() = default;
Dc::Dc(const Target&) {}
Dc::Dc(const Bitmap&) {}
Dc::Dc(Dc&&) noexcept = default;
Dc& Dc::operator=(Dc&&) noexcept = default;
Dc::~Dc() = default;
Dc Dc::createCompatibleDc() const {
    return {};
}
Bitmap Dc::createCompatibleBitmap(int, int) const {
    return {};
}
Bitmap Dc::selectBitmap(const Bitmap&) {
    return {};
}
bool Dc::bitBlt(int, int, int, int, const Dc&, int, int) {
    return false;
}
Colorref Dc::setTextColor(Colorref c) {
    return c;
}
Colorref Dc::setBkColor(Colorref c) {
    return c;
}
BkMode Dc::setBkMode(BkMode m) {
    return m;
}
Pen Dc::selectPen(const Pen& p) {
    return p;
}
Brush Dc::selectBrush(const Brush& b) {
    return b;
}
Font Dc::selectFont(const Font& f) {
    return f;
}
Point Dc::setViewportOrigin(Point p) {
    return p;
}
int Dc::save() {
    return 0;
}
bool Dc::restore(int) {
    return false;
}
bool Dc::intersectClipRect(const Rect&) {
    return false;
}
bool Dc::excludeClipRect(const Rect&) {
    return false;
}
bool Dc::selectClipRect(const Rect&) {
    return false;
}
bool Dc::selectClipRegion(const Region*) {
    return false;
}
Rect Dc::clipBox() const {
    return {};
}
Region Dc::clipRegion() const {
    return {};
}
bool Dc::rectVisible(const Rect&) const {
    return false;
}
bool Dc::ptVisible(Point) const {
    return false;
}
void Dc::setPixel(int, int, Colorref) {}
Colorref Dc::getPixel(int, int) const {
    return invalidColor;
}
void Dc::fillRect(const Rect&, Colorref) {}
void Dc::fillRect(const Rect&, const Brush&) {}
void Dc::frameRect(const Rect&, Colorref) {}
void Dc::gradientFill(const Rect&, Colorref, Colorref, bool) {}
Rect Dc::drawEdge(const Rect& r, EdgeKind, unsigned) {
    return r;
}
void Dc::drawFocusRect(const Rect&) {}
void Dc::rectangle(const Rect&) {}
void Dc::roundRect(const Rect&, int, int) {}
void Dc::ellipse(const Rect&) {}
void Dc::polygon(std::span<const Point>) {}
void Dc::polyline(std::span<const Point>) {}
Point Dc::moveTo(int, int) {
    return {};
}
void Dc::lineTo(int, int) {}
int Dc::drawText(std::wstring_view, const Rect&, unsigned) {
    return 0;
}
Rect Dc::calcTextRect(std::wstring_view, const Rect& r, unsigned) const {
    return r;
}
void Dc::textOut(int, int, std::wstring_view) {}
Size Dc::getTextExtent(std::wstring_view) const {
    return {};
}
std::vector<int> Dc::caretOffsets(std::wstring_view t) const {
    return std::vector<int>(t.size() + 1);
}
TextMetrics Dc::getTextMetrics() const {
    return {};
}
void Dc::drawImage(const Image&, const Rect&) {}
void Dc::drawImage(const Image&, const Rect&, const Rect&) {}
cairo_surface_t* Dc::surface() const {
    return nullptr;
}
bool Dc::writePng(const std::string&, std::string*) const {
    return false;
}

} // namespace tv::platform
