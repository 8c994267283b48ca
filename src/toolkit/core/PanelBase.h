#pragma once
// PanelBase: a container that keeps its children (non-owning) in the order they were added, each
// in a cell of columns and rows, and routes commands and moves to them.

#include "toolkit/core/Component.h"

#include <string>
#include <vector>

namespace tv {

// One child and the cell it occupies.
struct ChildCell {
    int column = 0;
    int row = 0;
    int columnSpan = 1;
    int rowSpan = 1;
    // Computed by the layout, panel client coordinates before scrolling.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    Component* component = nullptr; // not owned
};

class PanelBase : public Component {
public:
    PanelBase();

protected:
    explicit PanelBase(WindowRole role);

public:
    std::vector<ChildCell> children;

    virtual std::wstring getWindowClassName() = 0;

    bool getCreateParams(std::wstring& text, std::uint32_t& style, std::wstring& className,
                         bool& registerClass) override;
    // Every child whose window exists, in the order they were added.
    bool getChildren(std::vector<Component*>& list) override;
    void onMove() override;
};

} // namespace tv
