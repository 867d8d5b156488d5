#include "界面模块/主窗口/页面容器Mixin.h"

#include "数据模块/彩票开奖配置.h"
#include "界面模块/主窗口/数据准备对话框.h"

#include <QPushButton>

#include <algorithm>
#include <cmath>

size_t qHash(const 页面容器Mixin::确认键& key, size_t seed) {
  return qHashMulti(seed, std::get<0>(key), std::get<1>(key), std::get<2>(key));
}

QString 页面容器Mixin::确认彩种标识(const QString& 彩种名称) const {
  const QString code = data_manager ? data_manager->current_lottery : QString();
  const QString configured = code.isEmpty() ? QString() : 获取彩种名称(code);
  if (!code.isEmpty() && (configured.isEmpty() || configured == code || configured == 彩种名称)) {
    return code;
  }
  const auto& configs = 彩票配置();
  for (auto it = configs.begin(); it != configs.end(); ++it) {
    if (it->is_object() && QString::fromStdString(it->value("name", std::string())) == 彩种名称) {
      return QString::fromStdString(it.key());
    }
  }
  return 彩种名称;
}

void 页面容器Mixin::显示彩种数据准备状态(const QString& 彩种名称_in, int 本地数量,
                                         std::optional<int> 目标期数, double 进度,
                                         const QString& 状态文本, bool 是否低频彩,
                                         const QString& 状态_in) {
  const QString name = 彩种名称_in.trimmed().isEmpty() ? QStringLiteral("当前彩种") : 彩种名称_in;
  const int local = std::max(0, 本地数量);
  const int target = 目标期数 ? std::max(1, *目标期数) : 10000;
  const double progress = std::isfinite(进度) ? std::clamp(进度, 0.0, 100.0) : 0.0;
  const QString state = 状态_in.trimmed().isEmpty() ? QStringLiteral("准备中") : 状态_in;
  QString text = 状态文本.trimmed();
  if (text.isEmpty()) {
    text = QStringLiteral("系统正在自动加载历史开奖样本，最新开奖会优先更新。");
  }
  const 确认键 key{确认彩种标识(name), target, state};
  if (DataPreparationDialog::terminal_states.contains(state)) {
    if (_data_preparation_ack_keys.contains(key)) {
      if (_data_preparation_dialog != nullptr) {
        _data_preparation_dialog->hide();
      }
      _data_preparation_current_ack_key.reset();
      return;
    }
    _data_preparation_current_ack_key = key;
  } else {
    for (auto it = _data_preparation_ack_keys.begin(); it != _data_preparation_ack_keys.end();) {
      if (std::get<0>(*it) == std::get<0>(key) && std::get<1>(*it) == target) {
        it = _data_preparation_ack_keys.erase(it);
      } else {
        ++it;
      }
    }
    _data_preparation_current_ack_key.reset();
  }
  if (_data_preparation_dialog == nullptr) {
    auto* dialog = new DataPreparationDialog(窗口控件());
    QObject::connect(dialog->confirm_button, &QPushButton::clicked, dialog,
                     [this] { _remember_data_preparation_ack(); });
    QObject::connect(dialog, &DataPreparationDialog::return_to_hall_requested, dialog,
                     [this] { return_to_hall(); });
    _data_preparation_dialog = dialog;
  }
  // Every blocking state can be left for the lobby: a preparation that never
  // finishes must not lock the window.
  _data_preparation_dialog->update_state(name, local, target, progress, text, 是否低频彩, state,
                                         true);
  _data_preparation_dialog->show_over_parent();
}

void 页面容器Mixin::_remember_data_preparation_ack() {
  if (_data_preparation_current_ack_key) {
    _data_preparation_ack_keys.insert(*_data_preparation_current_ack_key);
  }
}
