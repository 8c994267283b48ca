#pragma once
// StatusBar: the strip at the bottom of every frame, a grid panel with a 2-pixel border band on
// top and, at its right end, a small button that switches the whole program to the next colour
// scheme (and remembers the choice).

#include "toolkit/controls/Button.h"
#include "toolkit/views/GridPanel.h"

namespace tv {

class StatusBar : public GridPanel, public ActionListener {
public:
    StatusBar();

    Button themeButton;

    void describeAccessible(platform::AccessibleInfo& info) override;
    void buildContent() override;
    void onAction(ActionEvent& event) override;
};

} // namespace tv
