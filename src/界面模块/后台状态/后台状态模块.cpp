/*
 * Reads a status report in the background and rebuilds the page as cards, badges and tables. The
 * first show, the refresh button, a context update and a reset of the tab all go through 刷新状态,
 * which ends in on_finished or on_failed. Both replace the whole content column and enable the
 * button again. The widgets are made anew for each report, so pointers to them must not be kept
 * across a refresh.
 */
#include "界面模块/后台状态/后台状态模块.h"

#include "common/utf8.h"
#include "common/用户提示转换器.h"
#include "界面模块/主题配置.h"
#include "界面模块/基础架构/page_registry.h"
#include "界面模块/通用组件/数据状态表格.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using 数据状态表格::表格列;

// Names the read in worker_thread. Starting, querying and cancelling must use the same key to mean
// the same task.
const QString kReadTask = QStringLiteral("读取");

// Compares the whole text, not a part of it: "部分失败" is a warning although it contains "失败", which
// is an error. A state in none of the lists gets the neutral panel colour, so a new state needs an
// entry here to stand out.
QString badge_background(const QString& state) {
  static const QStringList success = {"成功", "正常", "运行中"};
  static const QStringList warning = {"接口限流", "数据冲突", "缺期待补",
                                      "部分失败", "采集异常", "需要关注"};
  static const QStringList error = {"失败", "锁时间异常"};
  if (success.contains(state)) {
    return 主题配置::成功色深;
  }
  if (warning.contains(state)) {
    return 主题配置::警告色;
  }
  if (error.contains(state)) {
    return 主题配置::错误色深;
  }
  return 主题配置::面板浅色;
}

// A count over a total, "done/all".
QString ratio(qint64 done, qint64 all) {
  return QString::number(done) + QStringLiteral("/") + QString::number(all);
}

// Builds a table for one row type; each column pairs a heading with a member pointer or a function
// that makes the cell text. The empty text is what 填充表格 receives for a list without rows.
template <typename Row>
QTableWidget* make_table(const std::vector<表格列<Row>>& columns, const std::vector<Row>& rows,
                         const QString& empty, const QString& name) {
  QTableWidget* table = 数据状态表格::创建表格(columns, true);
  table->setObjectName(name);
  const int filled = 数据状态表格::填充表格(table, columns, rows, empty);
  // Only the second and fourth columns are centred.
  for (int r = 0; r < table->rowCount(); ++r) {
    for (int c = 0; c < table->columnCount(); ++c) {
      // Cells without an item give nullptr and are skipped.
      if (QTableWidgetItem* item = table->item(r, c); item != nullptr && c != 1 && c != 3) {
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      }
    }
  }
  table->resizeRowsToContents();
  // An empty table is given the height of one row, which leaves room for the empty text. 0 or 1
  // rows give 62 + 42 = 104 pixels, 3 rows give 188, and from 7 rows on (356) the limit of 330
  // applies.
  table->setMinimumHeight(std::min(330, 62 + 42 * std::max(1, filled)));
  return table;
}

QLabel* sub_heading(const QString& text) {
  auto* label = new QLabel(text);
  // Further declarations can be appended because 说明文字样式 returns them without a selector or braces.
  label->setStyleSheet(主题配置::说明文字样式(13) +
                       QStringLiteral("font-weight: bold; padding-top: 6px;"));
  return label;
}

// Returns the frame together with its inner column: the caller fills the column and must add the
// frame to the page. The object name is derived from the title, as in "状态总览卡片".
std::pair<QFrame*, QVBoxLayout*> card(const QString& title) {
  auto made = 数据状态表格::创建卡片(title, 16, {14, 12, 14, 14}, 10);
  made.first->setObjectName(title + QStringLiteral("卡片"));
  return made;
}

}  // namespace

BackendStatusModule::BackendStatusModule(QWidget* parent,
                                         std::shared_ptr<const 后台状态报告器> reporter)
    : BaseModule(parent), m_reporter(std::move(reporter)) {
  set_module_name(模块标题);
  // A caller may leave the reporter out; a default one is made then, so 刷新状态 can use the pointer
  // without a test.
  if (!m_reporter) {
    m_reporter = std::make_shared<const 后台状态报告器>();
  }
}

void 后台状态模块::init_ui() {
  m_框架 = 数据状态表格::搭建页面框架(
      this, main_layout, 模块标题,
      QStringLiteral("查看网络数据平台最近运行、采集错误、限流、补数和冲突情况。"));
  connect(m_框架.刷新按钮, &QPushButton::clicked, this, [this] { 刷新状态(); });
  // The zero timer puts the first read off until control returns to the event loop, after init_ui
  // has finished. With this as its context, the call is dropped if the page is destroyed before
  // then.
  QTimer::singleShot(0, this, [this] { 刷新状态(); });
}

void 后台状态模块::update_data(const 页面刷新上下文& context) {
  记录刷新上下文(context);
  刷新状态();
}

// Returns as soon as the new read has been started; the old content stays on the page until that
// read ends.
bool 后台状态模块::重置为新工作页签() {
  刷新状态();
  return true;
}

bool 后台状态模块::读取进行中() const { return worker_thread.有任务(kReadTask); }

void 后台状态模块::刷新状态() {
  // Disabled while the read runs. The success and the error path must each enable it again, or the
  // user could not refresh any more.
  m_框架.刷新按钮->setEnabled(false);
  start_loading(QStringLiteral("正在读取后台状态..."));
  // Starting again makes a read under way stale: only the newest is shown.
  worker_thread.启动(
      kReadTask, [reporter = m_reporter](const 取消令牌&) { return reporter->生成报告(5, 20, 10); },
      [this](后台状态报告 report) { on_finished(std::move(report)); },
      [this](std::exception_ptr error) {
        on_failed(生成操作失败提示(QStringLiteral("读取后台状态"), error));
      });
}

// Draws the report first and copies the service state out, because the report is moved into m_最近报告
// afterwards and must not be read from then on.
void 后台状态模块::on_finished(后台状态报告 report) {
  渲染报告(report);
  const QString state = report.总览.服务状态;
  m_最近报告 = std::move(report);
  stop_loading(QStringLiteral("后台状态已刷新"));
  m_框架.刷新按钮->setEnabled(true);
  Q_EMIT data_updated(页面数据更新{模块标题, state});
}

void 后台状态模块::on_failed(const QString& message) {
  // The error card takes the place of the last report's cards, while m_最近报告 still holds that
  // report.
  显示错误卡片(message);
  handle_error(message);
  m_框架.刷新按钮->setEnabled(true);
}

void 后台状态模块::渲染报告(const 后台状态报告& report) {
  // Everything from the previous drawing goes first, including the stretch at the end; otherwise
  // each refresh would append another set of cards.
  数据状态表格::清空布局(m_框架.内容列);
  const 后台状态总览& o = report.总览;

  auto [overview_card, overview_column] = card(QStringLiteral("状态总览"));
  auto* badges = new QHBoxLayout();
  badges->setSpacing(10);
  const std::pair<QString, QString> states[] = {{QStringLiteral("总体"), o.服务状态},
                                                {QStringLiteral("服务锁"), o.服务锁状态},
                                                {QStringLiteral("最近后台"), o.最近后台运行状态}};
  for (const auto& [title, state] : states) {
    badges->addWidget(数据状态表格::创建状态徽标(title, state, badge_background(state)));
  }
  badges->addStretch(1);
  overview_column->addLayout(badges);
  auto* grid = new QGridLayout();
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(10);
  const std::pair<QString, QString> metrics[] = {
      {QStringLiteral("最近结束"), o.最近后台结束时间},
      {QStringLiteral("最近运行轮数"), QString::number(o.最近后台运行数量)},
      {QStringLiteral("最近失败轮数"), QString::number(o.最近失败轮数)},
      {QStringLiteral("限流跳过"), QString::number(o.最近限流跳过数)},
      {QStringLiteral("启用彩种"), QString::number(o.启用彩种数量)},
      {QStringLiteral("异常彩种"), QString::number(o.异常彩种数量)},
      {QStringLiteral("待补数"), QString::number(o.待补数任务数)},
      {QStringLiteral("待处理冲突"), QString::number(o.待处理冲突数)},
      {QStringLiteral("错误类型"), QString::number(o.最近采集错误类型数)},
  };
  int index = 0;
  for (const auto& [title, value] : metrics) {
    // Fills three columns row by row: index 7 lands in row 2, column 1. The nine entries make
    // three full rows, and their order in the array is their order on screen.
    grid->addWidget(数据状态表格::创建指标块(title, value, 18), index / 3, index % 3);
    ++index;
  }
  overview_column->addLayout(grid);
  // The line exists only when there is an error text, so code looking for "latestError" may find
  // nothing.
  if (!o.最近后台错误摘要.isEmpty()) {
    auto* error = 数据状态表格::创建纯文本标签(
        QStringLiteral("最近错误：") + o.最近后台错误摘要,
        QStringLiteral("color: %1; font-size: 13px; padding-top: 4px;").arg(主题配置::警告色));
    error->setObjectName(QStringLiteral("latestError"));
    overview_column->addWidget(error);
  }
  m_框架.内容列->addWidget(overview_card);

  // Wraps one table in a card of its own and appends it, so the order of the calls below is the
  // order on the page.
  const auto add_table_card = [this](const QString& title, QTableWidget* table) {
    auto [frame, column] = card(title);
    column->addWidget(table);
    m_框架.内容列->addWidget(frame);
  };
  add_table_card(QStringLiteral("数据质量快照"),
                 make_table<数据质量快照行>(
                     {{"彩种", &数据质量快照行::彩种代码},
                      {"健康状态", &数据质量快照行::健康状态},
                      {"最新期号", &数据质量快照行::最新期号},
                      {"最新开奖时间", &数据质量快照行::最新开奖时间},
                      {"待补数", &数据质量快照行::待补数数量},
                      {"冲突", &数据质量快照行::待处理冲突数量},
                      {"风险说明", &数据质量快照行::风险说明}},
                     report.数据质量快照,
                     QStringLiteral("暂无质量快照，请先运行后台服务或质量检查。"), "qualityTable"));
  add_table_card(
      QStringLiteral("采集错误类型"),
      make_table<采集错误统计行>(
          {{"错误类型", &采集错误统计行::错误类型}, {"次数", &采集错误统计行::数量}},
          report.采集错误统计, QStringLiteral("最近采集记录里暂无错误类型。"), "errorTypeTable"));
  add_table_card(QStringLiteral("最近后台运行"),
                 make_table<后台运行记录行>(
                     {{"结束时间", &后台运行记录行::结束时间},
                      {"状态", &后台运行记录行::运行状态},
                      {"采集成功/到期",
                       [](const 后台运行记录行& run) {
                         // Shows finished over due tasks in one cell, for example "3/5".
                         return ratio(run.采集成功任务数, run.到期采集任务数);
                       }},
                      {"限流跳过", &后台运行记录行::限流跳过任务数},
                      {"补数完成/执行",
                       [](const 后台运行记录行& run) {
                         return ratio(run.补数完成任务数, run.执行补数任务数);
                       }},
                      {"错误摘要", &后台运行记录行::错误摘要}},
                     report.后台运行记录, QStringLiteral("暂无后台运行记录。"), "backendRunTable"));
  add_table_card(
      QStringLiteral("最近采集运行"),
      make_table<采集运行记录行>(
          {{"结束时间", &采集运行记录行::结束时间},
           {"来源", &采集运行记录行::来源名称},
           {"彩种", &采集运行记录行::彩种代码},
           {"状态", &采集运行记录行::运行状态},
           {"成功条数", &采集运行记录行::成功条数},
           {"错误类型",
            [](const 采集运行记录行& run) {
              // A dash marks a run without an error type, so the cell does not look as if its
              // value were missing.
              return run.错误类型.isEmpty() ? QStringLiteral("-") : run.错误类型;
            }},
           {"原因", &采集运行记录行::失败原因}},
          report.采集运行记录, QStringLiteral("暂无采集运行记录。"), "collectionRunTable"));

  // Three tables share this card, each under a small heading, so it is put together by hand
  // instead of through add_table_card.
  auto [todo_card, todo_column] = card(QStringLiteral("待办与保护记录"));
  todo_column->addWidget(sub_heading(QStringLiteral("待补数任务")));
  todo_column->addWidget(make_table<待补数任务行>(
      {{"待补彩种", &待补数任务行::彩种代码},
       {"起始期号", &待补数任务行::起始期号},
       {"结束期号", &待补数任务行::结束期号},
       {"状态", &待补数任务行::任务状态},
       {"剩余缺失", &待补数任务行::剩余缺失数量},
       {"最近错误", &待补数任务行::最近错误}},
      report.待补数任务, QStringLiteral("暂无待补数任务。"), "backfillTable"));
  todo_column->addWidget(sub_heading(QStringLiteral("待处理冲突")));
  todo_column->addWidget(make_table<待处理冲突行>(
      {{"冲突彩种", &待处理冲突行::彩种代码},
       {"期号", &待处理冲突行::期号},
       {"原号码", &待处理冲突行::原号码},
       {"新号码", &待处理冲突行::新号码},
       {"来源",
        [](const 待处理冲突行& conflict) {
          // Prefers the source of the new number and falls back to 来源名称 when that is empty.
          return conflict.新来源.isEmpty() ? conflict.来源名称 : conflict.新来源;
        }},
       {"创建时间", &待处理冲突行::创建时间}},
      report.待处理冲突, QStringLiteral("暂无待处理冲突。"), "conflictTable"));
  todo_column->addWidget(sub_heading(QStringLiteral("采集限流记录")));
  todo_column->addWidget(make_table<采集限流记录行>(
      {{"来源", &采集限流记录行::来源名称},
       {"彩种", &采集限流记录行::彩种代码},
       {"最后请求时间", &采集限流记录行::最后请求时间},
       {"最小间隔秒", &采集限流记录行::最小间隔秒},
       {"更新时间", &采集限流记录行::更新时间}},
      report.采集限流记录, QStringLiteral("暂无限流记录。"), "rateLimitTable"));
  m_框架.内容列->addWidget(todo_card);
  // The stretch takes up the spare height, which keeps the cards together at the top.
  m_框架.内容列->addStretch(1);
}

// Clears the column in the same way as 渲染报告, so the message stands alone and the next successful
// read removes it again.
void 后台状态模块::显示错误卡片(const QString& text) {
  数据状态表格::清空布局(m_框架.内容列);
  auto [frame, column] = card(QStringLiteral("读取失败"));
  auto* label = 数据状态表格::创建纯文本标签(
      text, QStringLiteral("color: %1; font-size: 14px; padding: 8px;").arg(主题配置::错误色));
  label->setObjectName(QStringLiteral("errorText"));
  column->addWidget(label);
  m_框架.内容列->addWidget(frame);
  m_框架.内容列->addStretch(1);
}

void 后台状态模块::cleanup() {
  // The read is cancelled before the base class cleans up, since its callbacks use this page and
  // its widgets.
  worker_thread.取消(kReadTask);
  BaseModule::cleanup();
}

void 注册后台状态页面() {
  页面注册表::instance().注册(QStringLiteral("界面模块.后台状态"), QStringLiteral("后台状态模块"),
                              页面工厂Of<后台状态模块>());
}
