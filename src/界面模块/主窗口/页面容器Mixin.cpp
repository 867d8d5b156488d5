/*
 * Builds the window's page stack and decides when the history-preparation dialog appears. Each
 * progress report is normalised, turned into a key of lottery, target and stage, and either shown
 * or suppressed. A final stage becomes the pending key, and the confirm button moves it into the
 * acknowledged set; an unfinished stage clears the matching acknowledgements. 创建页面容器 has to run
 * before the page switches have any effect.
 */
#include "界面模块/主窗口/页面容器Mixin.h"

#include "数据模块/彩票开奖配置.h"
#include "界面模块/主窗口/数据准备对话框.h"

#include "界面模块/主题配置.h"
#include "界面模块/欢迎页/欢迎页视图.h"
#include "界面模块/顶部栏/融合顶部栏.h"

#include <QMainWindow>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// Lets QSet store the tuple. It must draw on the same three parts that tuple equality compares, so
// that equal keys hash alike.
size_t qHash(const 页面容器Mixin::确认键& key, size_t seed) {
  return qHashMulti(seed, std::get<0>(key), std::get<1>(key), static_cast<int>(std::get<2>(key)));
}

void 页面容器Mixin::创建页面容器(QMainWindow* 窗口, 融合顶部栏* 顶部栏) {
  auto* central = new QWidget(窗口);
  // The window fills its background once; the central widget and the page
  // stack have the same one and would only fill it again under the pages.
  central->setAttribute(Qt::WA_NoSystemBackground);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(顶部栏);
  m_stack = new QStackedWidget(central);
  m_stack->setAttribute(Qt::WA_NoSystemBackground);
  layout->addWidget(m_stack, 1);
  窗口->setCentralWidget(central);
  m_welcome = new 欢迎页视图([this](const QString& code) { m_navigation.switch_lottery(code); },
                             [this] { m_navigation.show_more_lotteries(); });
  // The order of addition fixes the indices: 显示大厅 relies on 0 and 显示空白页 on 1. Insert further pages
  // after these two.
  m_stack->addWidget(m_welcome);
  m_blank = new QWidget();
  m_blank->setStyleSheet(主题配置::页面背景样式());
  m_stack->addWidget(m_blank);
  m_stack->setCurrentIndex(0);
}

void 页面容器Mixin::显示大厅() {
  if (m_stack != nullptr) {
    m_stack->setCurrentIndex(0);
  }
  if (m_dialog != nullptr) {
    m_dialog->hide();
  }
}

void 页面容器Mixin::显示空白页() {
  if (m_stack != nullptr && m_stack->count() > 1) {
    m_stack->setCurrentIndex(1);
  }
}

// The current code is trusted only if its configured name is empty, equals the code or matches the
// given name. Otherwise, for instance when a report concerns another lottery, the list is searched
// by name, and the name itself is the last resort.
QString 页面容器Mixin::确认彩种标识(const QString& 彩种名称) const {
  const QString code = m_window.当前彩种代码();
  const QString configured = code.isEmpty() ? QString() : 获取彩种名称(code);
  if (!code.isEmpty() && (configured.isEmpty() || configured == code || configured == 彩种名称)) {
    return code;
  }
  for (const 正式彩种配置项& entry : 彩票配置列表()) {
    if (entry.彩种名称 == 彩种名称) {
      return entry.彩种代码;
    }
  }
  return 彩种名称;
}

void 页面容器Mixin::显示彩种数据准备状态(const QString& 彩种名称_in, int 本地数量,
                                         std::optional<int> 目标期数, double 进度,
                                         const QString& 状态文本, bool 是否低频彩,
                                         历史准备阶段 state) {
  const QString name = 彩种名称_in.trimmed().isEmpty() ? QStringLiteral("当前彩种") : 彩种名称_in;
  const int local = std::max(0, 本地数量);
  const int target = 目标期数 ? std::max(1, *目标期数) : 10000;
  // The finite test comes first because clamp would pass NaN through. A progress of 120 becomes
  // 100 and NaN becomes 0; likewise a target of 0 becomes 1.
  const double progress = std::isfinite(进度) ? std::clamp(进度, 0.0, 100.0) : 0.0;
  QString text = 状态文本.trimmed();
  if (text.isEmpty()) {
    text = QStringLiteral("系统正在自动加载历史开奖样本，最新开奖会优先更新。");
  }
  const 确认键 key{确认彩种标识(name), target, state};
  if (历史准备已结束(state)) {
    if (m_ack_keys.contains(key)) {
      if (m_dialog != nullptr) {
        m_dialog->hide();
      }
      m_current_ack_key.reset();
      return;
    }
    m_current_ack_key = key;
  } else {
    // An unfinished stage means a new run, so acknowledgements for this lottery and target are
    // dropped whatever their stage, and the next final state shows again. Keys with another target
    // remain.
    for (auto it = m_ack_keys.begin(); it != m_ack_keys.end();) {
      if (std::get<0>(*it) == std::get<0>(key) && std::get<1>(*it) == target) {
        it = m_ack_keys.erase(it);
      } else {
        ++it;
      }
    }
    m_current_ack_key.reset();
  }
  // Created on first use. The QPointer turns null if the dialog is destroyed, so the next report
  // builds and connects a new one.
  if (m_dialog == nullptr) {
    auto* dialog = new DataPreparationDialog(m_parts.窗口控件());
    QObject::connect(dialog->confirm_button(), &QPushButton::clicked, dialog,
                     [this] { _remember_data_preparation_ack(); });
    QObject::connect(dialog, &DataPreparationDialog::return_to_hall_requested, dialog,
                     [this] { m_navigation.return_to_hall(); });
    m_dialog = dialog;
  }
  // Every blocking state can be left for the lobby: a preparation that never
  // finishes must not lock the window.
  m_dialog->update_state({name, local, target, progress, text,
                          是否低频彩 ? 样本目标口径::按服务器提供 : 样本目标口径::固定期数, state,
                          返回大厅选项::阻塞时提供});
  m_dialog->show_over_parent();
}

void 页面容器Mixin::_remember_data_preparation_ack() {
  // No key is pending during an unfinished stage, so a click then records nothing.
  if (m_current_ack_key) {
    m_ack_keys.insert(*m_current_ack_key);
  }
}
