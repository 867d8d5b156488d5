/*
 * Gives the canvas state its lazily read settings, its label lookups and the detached copy that a
 * pool paint works on. The overlay and sub-chart names are taken from the settings when a record
 * is adopted, so 配置() has to run before they are first relied on.
 */
#include "界面模块/指标分析/画布/趋势K线画布状态.h"

QString 图表标签::文本() const {
  if (const auto* number = std::get_if<long long>(&m_value)) return QString::number(*number);
  return std::get<QString>(m_value);
}

bool 标签文本相同(const std::optional<图表标签>& a, const 图表标签& b) {
  return a.has_value() && a->文本() == b.文本();
}

const 趋势K线参数配置& 趋势K线画布状态::配置() const {
  if (!K线参数配置) 采用配置(std::make_shared<趋势K线参数配置>(加载趋势K线参数配置()));
  return *K线参数配置;
}

趋势K线参数配置& 趋势K线画布状态::可改配置() {
  // Called for its side effect: it loads a record when none is held, so the dereference below has
  // one.
  配置();
  return *K线参数配置;
}

void 趋势K线画布状态::采用配置(std::shared_ptr<趋势K线参数配置> 配置) const {
  K线参数配置 = std::move(配置);
  主图均线指标 = K线参数配置->主图均线指标;
  技术副图指标 = K线参数配置->技术副图指标;
}

K线列表指针 趋势K线画布状态::图表K线(const 图表标签& label) const {
  // The pointer aims at the list but shares ownership of the whole group, so the list survives a
  // later replacement of k线组.
  if (const auto* lines = k线组->查找(label)) return K线列表指针(k线组, lines);
  return {};
}

std::optional<double> 趋势K线画布状态::理论周期(const 图表标签& label) const {
  const auto found = 理论周期映射.find(label);
  if (found == 理论周期映射.end()) return std::nullopt;
  return found->second;
}

void 趋势K线画布状态::清空缓存() {
  _指标缓存.清空();
  _读数文本缓存.清空();
  _几何缓存.清空();
}

std::unique_ptr<趋势K线画布状态> 趋势K线画布状态::绘制副本() const {
  auto copy = std::make_unique<趋势K线画布状态>();
  copy->k线组 = k线组;
  copy->彩种名称 = 彩种名称;
  copy->指标名称 = 指标名称;
  copy->期数 = 期数;
  copy->单图模式 = 单图模式;
  copy->显示模式 = 显示模式;
  copy->K线聚合期数 = K线聚合期数;
  copy->聚焦图表标签 = 聚焦图表标签;
  // Running 配置() here also fills the two names copied next. The record itself is duplicated, so
  // later edits of the settings do not reach a running paint.
  copy->K线参数配置 = std::make_shared<趋势K线参数配置>(配置());
  copy->主图均线指标 = 主图均线指标;
  copy->技术副图指标 = 技术副图指标;
  copy->理论周期映射 = 理论周期映射;
  copy->单式注数映射 = 单式注数映射;
  copy->图表口径映射 = 图表口径映射;
  copy->位置名称 = 位置名称;
  copy->推荐图表标签 = 推荐图表标签;
  copy->选中图表标签 = 选中图表标签;
  copy->_最大同屏图数 = _最大同屏图数;
  copy->_鼠标位置 = _鼠标位置;
  copy->_十字光标启用 = _十字光标启用;
  copy->_数据版本 = _数据版本;
  copy->_显示数量覆盖 = _显示数量覆盖;
  copy->_显示结束偏移 = _显示结束偏移;
  return copy;
}

bool 判断趋势K线命中(const 彩票K线& k线) { return K线规则::判断K线是否命中(k线); }
