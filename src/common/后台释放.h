#pragma once

#include "common/后台任务.h"

#include <memory>
#include <utility>

// Lets go of `value` on the background pool. The last reference to a large
// structure (ten charts of 10000 K-lines, their cached shapes, a long
// replay's records) would otherwise free it on the GUI thread: each holder
// there hands it over here.
template <typename T>
void 后台释放(T value) {
  后台任务::运行(
      nullptr,
      [held = std::make_shared<T>(std::move(value))](const 取消令牌&) mutable { held.reset(); },
      [] {});
}
