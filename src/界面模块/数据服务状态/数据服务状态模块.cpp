/*
 * Shows the state of the central data service and of the local sync as three cards, refreshed by a
 * background check. Opening the page, the refresh button, update_data and a reset all lead to
 * 刷新状态, which starts a check unless one is running. The check ends in on_finished or on_failed,
 * and each rebuilds the content column, ends the loading display and enables the button again.
 * Widgets are touched only in those callbacks and on_progress, never in the background function.
 */
#include "界面模块/数据服务状态/数据服务状态模块.h"

#include "common/用户提示转换器.h"
#include "界面模块/主题配置.h"
#include "界面模块/基础架构/page_registry.h"
#include "界面模块/数据服务状态/数据服务状态Worker.h"
#include "界面模块/通用组件/数据状态表格.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace 数据服务状态模块_文件 {

using 数据状态表格::表格列;

// Identifies the task in the worker: starting, asking whether it runs and cancelling must all use
// this same key.
const QString kCheckTask = QStringLiteral("检查");

const auto& sync_columns() { return 数据状态表格::同步状态列(数据状态表格::列范围::简要); }
const auto& record_columns() { return 数据状态表格::下载记录列(数据状态表格::列范围::简要); }

// Maps a state text to its badge colour by exact match. A text outside the three groups, an empty
// one included, gets the neutral panel colour, so a new state needs an entry here to stand out.
QString badge_colour(const QString& state) {
  if (state == QStringLiteral("成功") || state == QStringLiteral("正常") ||
      state == QStringLiteral("可连接")) {
    return 主题配置::成功色深;
  }
  if (state == QStringLiteral("未知") || state == QStringLiteral("未启用") ||
      state == QStringLiteral("部分成功")) {
    return 主题配置::警告色;
  }
  if (state == QStringLiteral("失败") || state == QStringLiteral("连接失败") ||
      state == QStringLiteral("不可连接")) {
    return 主题配置::错误色深;
  }
  return 主题配置::面板浅色;
}

QLabel* make_badge(const QString& title, const QString& state) {
  return 数据状态表格::创建状态徽标(title, state, badge_colour(state));
}

QFrame* make_metric(const QString& title, const QString& value) {
  return 数据状态表格::创建指标块(title, value, 17);
}

template <typename Row>
QTableWidget* make_status_table(const std::vector<表格列<Row>>& columns,
                                const std::vector<Row>& rows, const QString& empty) {
  QTableWidget* table = 数据状态表格::创建表格(columns, true);
  const int filled = 数据状态表格::填充表格(table, columns, rows, empty);
  // Grows with the rows up to a limit: 1 row gives 104, 5 give 272, and 6 would give 314 but are
  // held at 300. The inner max reserves one row's height when the fill count is 0.
  table->setMinimumHeight(std::min(300, 62 + 42 * std::max(1, filled)));
  return table;
}

}  // namespace 数据服务状态模块_文件

DataServiceStatusModule::DataServiceStatusModule(
    QWidget* parent, std::shared_ptr<const 中央数据服务状态检查器> checker,
    std::shared_ptr<开奖数据下载服务> service)
    : BaseModule(parent), m_checker(std::move(checker)), m_service(std::move(service)) {
  set_module_name(模块标题);
}

void 数据服务状态模块::init_ui() {
  m_框架 = 数据状态表格::搭建页面框架(
      this, main_layout, 模块标题,
      QStringLiteral("这里显示官方中央数据服务的连接情况和本机开奖数据的同步状态。"
                     "普通用户不需要填写服务器地址或密钥。"));
  connect(m_框架.刷新按钮, &QPushButton::clicked, this, [this] { 刷新状态(); });

  // Puts the first check off until the event loop runs again, after init_ui has returned. With
  // this as context the call is dropped if the page is destroyed before then.
  QTimer::singleShot(0, this, [this] { 刷新状态(); });
}

void 数据服务状态模块::update_data(const 页面刷新上下文& context) {
  记录刷新上下文(context);
  刷新状态();
}

bool 数据服务状态模块::重置为新工作页签() {
  // The cards shown so far stay until the new check ends; nothing is cleared up front.
  刷新状态();
  return true;
}

bool 数据服务状态模块::检查进行中() const {
  return worker_thread.有任务(数据服务状态模块_文件::kCheckTask);
}

void 数据服务状态模块::刷新状态() {
  // Requests can overlap, for instance the first timer and an update_data call. The later one is
  // dropped, not queued, and the check already running serves both.
  if (检查进行中()) {
    return;
  }
  m_框架.刷新按钮->setEnabled(false);
  start_loading(QStringLiteral("正在检查数据服务状态..."));
  worker_thread.启动带进度(
      数据服务状态模块_文件::kCheckTask,
      [checker = m_checker, service = m_service](const 取消令牌& token,
                                                 const 后台任务::任务进度& progress) {
        // Made here, off the GUI thread: the default parts read settings.
        const 数据服务状态Worker worker(checker, service);
        return worker.检查(token, progress);
      },
      [this](int percent, const QString& text) { on_progress(percent, text); },
      [this](数据服务状态报告 status) { on_finished(std::move(status)); },
      [this](std::exception_ptr error) {
        on_failed(后台任务::失败文本(error, QStringLiteral("数据服务状态检查失败")));
      });
}

void 数据服务状态模块::on_progress(int percent, const QString& text) {
  update_status(text);
  // Clamped so that the bar gets a value from 0 to 100 whatever the check reports.
  update_progress(std::clamp(percent, 0, 100));
}

void 数据服务状态模块::on_finished(数据服务状态报告 status) {
  渲染状态(status);
  // Copied out before the report is moved into m_最近状态 on the next line, because the signal at the
  // end still needs it. Rendering also comes before the move, as it reads the whole report.
  const QString state = status.服务.服务状态;
  m_最近状态 = std::move(status);
  stop_loading(QStringLiteral("数据服务状态已刷新"));
  m_框架.刷新按钮->setEnabled(true);
  Q_EMIT data_updated(页面数据更新{模块标题, state});
}

void 数据服务状态模块::on_failed(const QString& message) {
  // The error card replaces the earlier cards, while m_最近状态 keeps the last successful report.
  显示错误卡片(生成操作失败提示(QStringLiteral("检查数据服务状态"), message));
  stop_loading(QStringLiteral("数据服务状态检查失败"));
  m_框架.刷新按钮->setEnabled(true);
}

// Builds all cards anew from the report instead of updating existing ones, so no widget pointers
// need to be kept between checks. The column is emptied first, which also clears an earlier error
// card.
void 数据服务状态模块::渲染状态(const 数据服务状态报告& status) {
  数据状态表格::清空布局(m_框架.内容列);
  const 中央数据服务状态结果& service = status.服务;
  const QString& state = service.服务状态;

  auto [service_card, service_column] =
      数据状态表格::创建卡片(QStringLiteral("官方数据服务"), 16, {14, 12, 14, 14}, 10);
  auto* badges = new QHBoxLayout();
  badges->setSpacing(10);
  badges->addWidget(数据服务状态模块_文件::make_badge(QStringLiteral("服务"), state));
  badges->addStretch(1);
  service_column->addLayout(badges);
  auto* grid = new QGridLayout();
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(10);
  const QList<std::pair<QString, QString>> metrics = {
      {QStringLiteral("连接状态"),
       service.是否可连接 ? QStringLiteral("可连接") : QStringLiteral("不可连接")},
      {QStringLiteral("API版本"), service.API版本},
      {QStringLiteral("配置来源"), service.配置来源},
      {QStringLiteral("最近检查"), service.最近检查时间},
      {QStringLiteral("展示原则"), QStringLiteral("不展示地址和密钥")},
  };
  // Three metrics to a row: index 2 lands in row 0, column 2, and index 3 starts row 1. The five
  // entries leave the last cell empty.
  for (int i = 0; i < metrics.size(); ++i) {
    grid->addWidget(数据服务状态模块_文件::make_metric(metrics[i].first, metrics[i].second), i / 3,
                    i % 3);
  }
  service_column->addLayout(grid);
  auto* hint = 数据状态表格::创建纯文本标签(
      service.用户提示, 主题配置::说明文字样式(13) + QStringLiteral("padding: 4px 0px;"));
  hint->setObjectName(QStringLiteral("userHint"));
  service_column->addWidget(hint);
  m_框架.内容列->addWidget(service_card);

  auto [sync_card, sync_column] =
      数据状态表格::创建卡片(QStringLiteral("本地同步状态"), 16, {14, 12, 14, 14}, 10);
  QTableWidget* sync_table = 数据服务状态模块_文件::make_status_table(
      数据服务状态模块_文件::sync_columns(), status.本地同步状态列表,
      QStringLiteral("暂无本地同步状态。选择彩种后，软件会自动下载最近 10000 期。"));
  sync_table->setObjectName(QStringLiteral("syncTable"));
  sync_column->addWidget(sync_table);
  m_框架.内容列->addWidget(sync_card);

  auto [record_card, record_column] =
      数据状态表格::创建卡片(QStringLiteral("最近下载记录"), 16, {14, 12, 14, 14}, 10);
  QTableWidget* record_table = 数据服务状态模块_文件::make_status_table(
      数据服务状态模块_文件::record_columns(), status.最近下载记录列表,
      QStringLiteral("暂无下载记录。"));
  record_table->setObjectName(QStringLiteral("recordTable"));
  record_column->addWidget(record_table);
  m_框架.内容列->addWidget(record_card);
  // Takes the spare height so the cards stay at the top.
  m_框架.内容列->addStretch(1);
}

void 数据服务状态模块::显示错误卡片(const QString& text) {
  数据状态表格::清空布局(m_框架.内容列);
  auto [card, column] =
      数据状态表格::创建卡片(QStringLiteral("检查失败"), 16, {14, 12, 14, 14}, 10);
  auto* label = 数据状态表格::创建纯文本标签(
      text, QStringLiteral("color: %1; font-size: 14px; padding: 8px;").arg(主题配置::错误色));
  label->setObjectName(QStringLiteral("errorText"));
  column->addWidget(label);
  m_框架.内容列->addWidget(card);
  m_框架.内容列->addStretch(1);
}

// Only asks for the cancel and returns at once without waiting, so the check may still be running
// until it next looks at its token.
bool 数据服务状态模块::请求停止检查线程(int) {
  worker_thread.取消(数据服务状态模块_文件::kCheckTask);
  return true;
}

void 数据服务状态模块::cleanup() {
  // The cancel is requested before the base class cleans up, while the page's own state is still
  // intact.
  请求停止检查线程();
  BaseModule::cleanup();
}

void 注册数据服务状态页面() {
  页面注册表::instance().注册(QStringLiteral("界面模块.数据服务状态"),
                              QStringLiteral("数据服务状态模块"), 页面工厂Of<数据服务状态模块>());
}
