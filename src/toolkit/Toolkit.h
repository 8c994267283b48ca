#pragma once
// The toolkit's component classes in one include, for screens and dialogs that use many of
// them. Headers of controls built elsewhere in the toolkit are included by name where needed.

#include "toolkit/Button.h"
#include "toolkit/CardPanel.h"
#include "toolkit/Component.h"
#include "toolkit/Dialog.h"
#include "toolkit/Frame.h"
#include "toolkit/Graphics.h"
#include "toolkit/GridPanel.h"
#include "toolkit/Label.h"
#include "toolkit/Listeners.h"
#include "toolkit/Menu.h"
#include "toolkit/MenuBar.h"
#include "toolkit/PanelBase.h"
#include "toolkit/Scrollbar.h"
#include "toolkit/StatusBar.h"
#include "toolkit/Theme.h"
#include "toolkit/TitleBar.h"
#include "toolkit/ToolTip.h"
