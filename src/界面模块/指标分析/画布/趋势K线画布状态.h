#pragma once

#include "数据模块/彩票K线.h"
#include "数据模块/彩票K线生成器.h"
#include "数据模块/趋势K线参数配置.h"
#include "数据模块/趋势刷新记录.h"
#include "界面模块/指标分析/画布/趋势K线缓存.h"
#include "界面模块/指标分析/画布/趋势图形模式.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <variant>
#include <vector>

// A chart's label: a whole number (a digit's chart) or a text. Mappings look
// labels up exactly; the recommendation and the selection compare the text.
class 图表标签 {
 public:
  图表标签(long long number) : m_value(number) {}
  图表标签(int number) : m_value(static_cast<long long>(number)) {}
  图表标签(const QString& text) : m_value(text) {}
  图表标签(const char* text) : m_value(QString::fromUtf8(text)) {}

  QString 文本() const;
  bool 是数字() const { return std::holds_alternative<long long>(m_value); }
  bool operator==(const 图表标签&) const = default;
  bool operator<(const 图表标签& other) const { return m_value < other.m_value; }

 private:
  std::variant<long long, QString> m_value;
};

// moc reads signal types by name and takes ASCII names only.
using ChartLabel = 图表标签;

bool 标签文本相同(const std::optional<图表标签>& a, const 图表标签& b);

using 画布K线组 = 有序K线组<图表标签>;
template <class T>
using 图表映射 = std::map<图表标签, T>;
// What a chart stands for, as the trend page's refresh gave it; extras only
// enter the title signature.
using 画布图表口径 = 图表口径;

// A raw K-line list of the held group, kept alive by the group.
using K线列表指针 = std::shared_ptr<const 彩票K线列表>;
using 数值列表指针 = std::shared_ptr<const std::vector<double>>;

// Everything the canvas's concerns share. The canvas's own lives inside the
// widget, is changed only by the canvas's operations and is touched only on
// the GUI thread (pages and tests read it through the canvas's const face);
// a 绘制副本 of it is painted on the pool.
struct 趋势K线画布状态 {
  static constexpr int _默认K线根数 = 400;
  static constexpr int _默认遗漏图显示期数 = 120;
  static constexpr double _三层上图占比 = 64.0;
  static constexpr double _三层中图占比 = 18.0;
  static constexpr double _三层下图占比 = 18.0;
  static constexpr double _主副图固定间距 = 14.0;
  static constexpr double _副图内部固定间距 = 10.0;

  std::shared_ptr<const 画布K线组> k线组 = std::make_shared<画布K线组>();
  QString 彩种名称 = QStringLiteral("排列五");
  QString 指标名称 = QStringLiteral("号码遗漏");
  int 期数 = 0;
  bool 单图模式 = false;
  趋势图形模式 显示模式 = 趋势图形模式::K线图;
  int K线聚合期数 = 1;
  std::optional<图表标签> 聚焦图表标签;
  // Read from the settings file on first use, not while the canvas is built.
  mutable std::shared_ptr<趋势K线参数配置> K线参数配置;
  mutable QString 主图均线指标;
  mutable QString 技术副图指标;
  图表映射<double> 理论周期映射;
  图表映射<long long> 单式注数映射;
  图表映射<画布图表口径> 图表口径映射;
  QString 位置名称;
  std::optional<图表标签> 推荐图表标签;
  std::optional<图表标签> 选中图表标签;
  int _最大同屏图数 = 10;

  彩票K线生成器 _彩票K线生成器;
  std::vector<std::pair<图表标签, QRectF>> _图表矩形缓存;
  std::optional<QPointF> _鼠标位置;
  bool _十字光标启用 = false;
  // Caches of values derived from the fields above: a reader fills them.
  mutable 趋势K线缓存表 _指标缓存{240};
  mutable 趋势K线缓存表 _读数文本缓存{160};
  // Pixel geometry of the main charts (axis, candles, polylines, scale
  // items), apart from the indicator cache so that ten charts' shapes never
  // push the indicator lines out of it.
  mutable 趋势K线缓存表 _几何缓存{960};
  long long _数据版本 = 0;
  std::optional<int> _显示数量覆盖;
  int _显示结束偏移 = 0;
  std::optional<QPointF> _拖动起点;
  int _拖动起始结束偏移 = 0;

  std::set<QString> 右键菜单隐藏动作集合;

  bool 是单图视图() const { return 单图模式 || 聚焦图表标签.has_value(); }
  bool 是K线图模式() const { return 显示模式 == 趋势图形模式::K线图; }
  const 趋势K线参数配置& 配置() const;
  趋势K线参数配置& 可改配置();
  // Holds the given record and copies its overlay and sub-chart names.
  void 采用配置(std::shared_ptr<趋势K线参数配置> 配置) const;
  // The raw list of a label, kept alive with the group; empty when absent.
  K线列表指针 图表K线(const 图表标签& label) const;
  std::optional<double> 理论周期(const 图表标签& label) const;
  // Drops every derived line, text and shape (new data or settings).
  void 清空缓存();
  // What a paint elsewhere needs, apart from this state: the same group,
  // view and texts, a settings record of its own and empty caches; no
  // callbacks.
  std::unique_ptr<趋势K线画布状态> 绘制副本() const;
};

// The hit rule of the charts: frequency series hit above 0, others at 0.
bool 判断趋势K线命中(const 彩票K线& k线);
