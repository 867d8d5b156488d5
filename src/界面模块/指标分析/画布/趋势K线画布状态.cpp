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
  配置();
  return *K线参数配置;
}

void 趋势K线画布状态::采用配置(std::shared_ptr<趋势K线参数配置> 配置) const {
  K线参数配置 = std::move(配置);
  主图均线指标 = K线参数配置->主图均线指标;
  技术副图指标 = K线参数配置->技术副图指标;
}

K线列表指针 趋势K线画布状态::图表K线(const 图表标签& label) const {
  if (const auto* lines = k线组->查找(label)) return K线列表指针(k线组, lines);
  return {};
}

std::optional<double> 趋势K线画布状态::理论周期(const 图表标签& label) const {
  const auto found = 理论周期映射.find(label);
  if (found == 理论周期映射.end()) return std::nullopt;
  return found->second;
}

bool _判断趋势K线命中(const 彩票K线& k线) { return K线规则::判断K线是否命中(k线); }
