#pragma once
// Shared pieces of the text input, combo box and date control tests: a host window with a
// GridPanel that lays the inputs out one per row (and routes their notifications, as every
// screen's panel does), listeners that record what they are told, and a dates clock that
// follows the layer's test clock.

#include "ToolkitTestSupport.h"

#include "base/Dates.h"
#include "platform/EditClass.h"
#include "toolkit/core/Listeners.h"
#include "toolkit/views/GridPanel.h"

#include <chrono>
#include <initializer_list>
#include <vector>

namespace tv::test {

struct DataLog : DataChangeListener {
    std::vector<DataChangeEvent> events;
    void onDataChange(DataChangeEvent& e) override { events.push_back(e); }
};

struct SelectionLog : SelectionChangeListener {
    std::vector<SelectionEvent> events;
    void onSelectionChange(SelectionEvent& e) override { events.push_back(e); }
};

// "Today" of the dates under test: a clock standing at the driver's starting time (2025-01-06).
struct DriverStartClock : FixedClock {
    DriverStartClock()
        : FixedClock(TimePoint{std::chrono::milliseconds{testing::Driver::kDefaultClockUtcMs}}) {}
};

// The screen as a person sees it: every visible surface in stacking order, cut to `area`.
inline bool screenPicture(platform::HeadlessBackend& backend, const platform::Rect& area,
                          const std::string& path) {
    platform::Bitmap picture(area.width(), area.height());
    platform::Dc dc(picture);
    dc.fillRect(platform::Rect{0, 0, area.width(), area.height()}, 0x505050);
    for (platform::SurfaceId id : backend.stackingOrder()) {
        const platform::HeadlessBackend::SurfaceState* s = backend.surface(id);
        if (!s || !s->visible || !s->image)
            continue;
        const platform::Bitmap& image = s->image;
        platform::Dc source(image);
        dc.bitBlt(s->bounds.left - area.left, s->bounds.top - area.top, s->bounds.width(),
                  s->bounds.height(), source, 0, 0);
    }
    return picture.writePng(path);
}

class InputsTest : public ToolkitTest {
protected:
    InputsTest() {
        EXPECT_TRUE(host.open(800, 600));
        EXPECT_TRUE(panel.create(&host, Bounds{0, 0, 799, 599}));
    }

    // Puts the components into the panel, one per row of `rowHeight` pixels, `width` wide.
    void place(std::initializer_list<Component*> components, int width = 300, int rowHeight = 25) {
        std::vector<int> rows;
        int row = 0;
        for (Component* c : components) {
            panel.add(c, 0, row++);
            rows.push_back(rowHeight);
        }
        panel.setColumns({width});
        panel.setRows(rows);
        panel.onSize();
        driver.pump();
    }

    // Gives the edit window the focus and puts the caret at `caret` (no selection).
    void caretAt(Hwnd edit, int caret) {
        platform::setFocus(edit);
        platform::sendMessage(edit, platform::kEmSetSel, caret, caret);
    }
    int caretOf(Hwnd edit) {
        int start = 0, end = 0;
        platform::sendMessage(edit, platform::kEmGetSel, reinterpret_cast<std::intptr_t>(&start),
                              reinterpret_cast<std::intptr_t>(&end));
        return end;
    }
    std::size_t beeps() { return driver.backend().beeps().size(); }

    DriverStartClock clock;
    Host host; // a topmost popup at (100, 100)
    GridPanel panel;
};

} // namespace tv::test
