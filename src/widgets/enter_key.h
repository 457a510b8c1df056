#pragma once

#include <functional>

class QWidget;

namespace widgets {

// Runs `action` (guarded) when Enter or Return is pressed in `widget`, instead of what the widget
// would do with the key (an open drop-down list still takes it for its choice first). A page uses
// it for Enter in its last field: "go on with the page's main button".
void onEnterKey(QWidget* widget, std::function<void()> action);

} // namespace widgets
