// A table of appearance setters and the check each must pass: the value is kept before and after
// the window exists, a change makes a repaint due, and the same value again makes none.
#pragma once

#include "ToolkitTestSupport.h"

#include <functional>
#include <memory>
#include <span>

namespace tv::test {

// A setter case on a component of type T: the change made and how to tell it was kept.
struct SetterCase {
    const char* name;
    std::function<std::unique_ptr<Component>()> make;
    std::function<void(Component&)> change;
    std::function<bool(const Component&)> changed;
};

template <class T>
SetterCase setterCase(const char* name, std::function<void(T&)> change,
                      std::function<bool(const T&)> changed) {
    return {name, [] { return std::unique_ptr<Component>(new T); },
            [change](Component& c) { change(static_cast<T&>(c)); },
            [changed](const Component& c) { return changed(static_cast<const T&>(c)); }};
}

// A setter case on a component that `make` prepares (a clock to give, entries to have first).
template <class T>
SetterCase preparedCase(const char* name, std::function<std::unique_ptr<T>()> make,
                        std::function<void(T&)> change, std::function<bool(const T&)> changed) {
    return {name, [make] { return std::unique_ptr<Component>(make()); },
            [change](Component& c) { change(static_cast<T&>(c)); },
            [changed](const Component& c) { return changed(static_cast<const T&>(c)); }};
}

inline void expectSettersRepaintOnlyWhatChanged(testing::Driver& driver,
                                                std::span<const SetterCase> cases) {
    Host host;
    ASSERT_TRUE(host.open());
    for (const SetterCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Component> before = c.make(); // no window yet: kept for creation
        c.change(*before);
        EXPECT_TRUE(c.changed(*before));
        ASSERT_TRUE(before->create(&host, Bounds{0, 0, 40, 20}));
        EXPECT_TRUE(c.changed(*before));

        std::unique_ptr<Component> shown = c.make();
        ASSERT_TRUE(shown->create(&host, Bounds{0, 30, 40, 50}));
        driver.pump();
        ASSERT_FALSE(platform::getUpdateRect(shown->getHandle(), nullptr));
        c.change(*shown);
        EXPECT_TRUE(c.changed(*shown));
        EXPECT_TRUE(platform::getUpdateRect(shown->getHandle(), nullptr)); // a repaint is due
        driver.pump();
        c.change(*shown); // the same value again: nothing to draw
        EXPECT_FALSE(platform::getUpdateRect(shown->getHandle(), nullptr));
    }
}

} // namespace tv::test
