/*
 * Turns a QString message into the UTF-8 text of std::runtime_error and stores the category beside
 * it.
 */
#include "common/错误类型.h"

系统错误::系统错误(const QString& message, 错误类别 category)
    : std::runtime_error(message.toStdString()), m_category(category) {}
