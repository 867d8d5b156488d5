#include "界面模块/主窗口/主窗口上下文.h"

#include "数据模块/彩票开奖配置.h"

qint64 主窗口上下文::_读取本地开奖记录数量(const QString& 彩种代码) const {
  return data_manager ? data_manager->统计本地开奖记录数量(彩种代码) : 0;
}

std::optional<主窗口上下文::历史准备状态> 主窗口上下文::彩种历史数据准备状态(
    const QString& 彩种代码) const {
  const auto it = _彩种历史数据准备状态.constFind(彩种代码);
  if (it == _彩种历史数据准备状态.constEnd()) {
    return std::nullopt;
  }
  return *it;
}

bool 主窗口上下文::彩种历史数据是否可用(const QString& 彩种代码, int 目标期数) const {
  if (const auto state = 彩种历史数据准备状态(彩种代码)) {
    return state->状态 == QStringLiteral("已完成");
  }
  const qint64 local = _读取本地开奖记录数量(彩种代码);
  return local >= 目标期数 || (_彩种是否允许少于目标历史(彩种代码) && local > 0);
}

bool 主窗口上下文::_彩种是否允许少于目标历史(const QString& 彩种代码) const {
  const auto& configs = 彩票配置();
  const auto it = configs.find(彩种代码.trimmed().toStdString());
  if (it == configs.end() || !it->is_object()) {
    return false;
  }
  const auto frequency = it->value("frequency_seconds", nlohmann::ordered_json());
  if (frequency.is_number() && frequency.get<double>() >= 3600) {
    return true;
  }
  const QString text = QString::fromStdString(it->value("category", std::string())) +
                       QString::fromStdString(it->value("description", std::string()));
  for (const char* word : {"低频", "日开奖", "福体彩"}) {
    if (text.contains(QString::fromUtf8(word))) {
      return true;
    }
  }
  return false;
}

void 主窗口上下文::_mark_background_plan_tabs_pending_draw_refresh(const QList<BaseModule*>&,
                                                                   const QVariantMap&) {}

QString 主窗口上下文::彩种显示名称(const QString& 彩种代码) const { return 获取彩种名称(彩种代码); }

QVariantMap 主窗口上下文::_获取当前彩种上下文() const {
  const QString code = data_manager ? data_manager->current_lottery.trimmed() : QString();
  return {{QStringLiteral("lottery_type"), code},
          {QStringLiteral("lottery_name"), code.isEmpty() ? QString() : 彩种显示名称(code)}};
}
