#pragma once

#include "网络数据平台/采集异常.h"

// English names of the collection error and its conversion.
using CollectionError = 采集异常;

inline 采集异常 convert_to_collection_error(std::exception_ptr error,
                                            采集错误种类 default_kind = 采集错误种类::未知异常,
                                            const QStringList& known_secrets = {}) {
  return 转换为采集异常(std::move(error), default_kind, known_secrets);
}
