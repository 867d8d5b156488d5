#pragma once

#include <QString>

class BaseModule;

// What a tab page may offer beyond BaseModule so that the window can free it
// early: trend-based pages hold K-line groups and chart data worth dropping
// as soon as their tab closes or hides under memory pressure. A page that
// does not implement it is simply released by deletion.
class WorkTabResources {
 public:
  virtual ~WorkTabResources() = default;

  // Drops queued trend work before the page is released.
  virtual void _取消待执行趋势刷新() {}
  // Empties the canvas and the large mappings and lists; clears the
  // services' caches. The page stays usable and reloads on its next update.
  virtual void 释放工作页签重型数据() {}
  // True for the trend analysis page and the pages built on it.
  virtual bool 是否趋势底座工作页签() const { return false; }
};
using 工作页签资源接口 = WorkTabResources;

// The page's interface, or nullptr.
工作页签资源接口* 工作页签资源(BaseModule* page);
// Releases the heavy data of a page that offers it; errors are logged and skipped.
void 释放页面重型数据(BaseModule* page);
// Trend-based tab, as the page's interface says (false without one).
bool 页面是否趋势底座工作页签(BaseModule* page);
