/*
 * Swaps two English phrases of a store refusal for Chinese ones, replacing each case-sensitive
 * occurrence anywhere in the text.
 */
#include "selection/store_message.h"

namespace selection {

QString rewriteStoreMessage(QString message)
{
    message.replace(QStringLiteral("Field"), QStringLiteral("请检查字段"));
    message.replace(QStringLiteral("must have a value"), QStringLiteral("是否填写完整"));
    return message;
}

} // namespace selection
