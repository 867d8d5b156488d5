#pragma once

#include "数据模块/趋势刷新记录.h"

#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QWidget;

// What the input tabs need from the trend page. The page implements it;
// tests use a fake.
class 趋势输入页面接口 {
 public:
  virtual ~趋势输入页面接口() = default;

  virtual int 当前星级() const = 0;
  virtual std::vector<int> 当前位置索引列表() const = 0;
  virtual QString 当前位置名称() const = 0;
  // Digits per draw of the current lottery (5 for most).
  virtual int 彩种位数() const = 0;
  // The page's period count for omission statistics.
  virtual int 统计期数() const = 0;

  // Chooses a position when none is chosen; false when there still is none.
  virtual bool 确保已选位置() = 0;
  // Back to the user's default single position entry.
  virtual void 恢复默认单位置() = 0;
  virtual void 退出画布单图聚焦() = 0;
  virtual void 设置画布聚焦标签(const QString& 标签) = 0;

  virtual 趋势选择 当前选择() const = 0;
  // Empty lists and mappings are taken as absent.
  virtual void 设置选择(const 趋势选择& 选择) = 0;
  virtual void 清除图表口径映射() = 0;
  // Shows the canvas and requests one trend refresh.
  virtual void 显示画布并刷新() = 0;
  // Requests a refresh without touching the canvas's visibility.
  virtual void 请求刷新() = 0;
  virtual void 刷新K线周期信息栏() = 0;
  // The operation area's entry of that text ("胆码同屏", "对码同屏").
  virtual void 选择操作区项目(const QString& 文本) = 0;

  virtual void 更新状态(const QString& 文本) = 0;
  virtual void 显示警告(const QString& 标题, const QString& 文本) = 0;
  virtual QWidget* 对话框父窗口() = 0;

  // The newest draws' number texts, newest first, read off the GUI thread
  // with the query cache bypassed; nullopt when the read failed. The
  // callback runs on the GUI thread and may be dropped with the page.
  virtual void 读取最新号码(int 条数, std::function<void(std::optional<QStringList>)> 回调) = 0;
};
