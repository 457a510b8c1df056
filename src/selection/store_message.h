#pragma once

#include <QString>

namespace selection {

// A refused store of a committee row as the user reads it: "Field '姓名' must have a value" becomes
// "请检查字段 '姓名' 是否填写完整"; every other text stays as it is.
QString rewriteStoreMessage(QString message);

} // namespace selection
