/*
 * Lets the user choose a lottery and a mode, runs the draw download in the background and shows
 * sync states and download records in two tables. 刷新状态 and 开始下载 start separately named tasks on
 * worker_thread; the task bodies share one lazily made service, and their callbacks update the
 * widgets. The start button is disabled when a run begins and enabled again by on_finished or
 * on_failed, which both refresh the tables as well.
 */
#include "界面模块/开奖数据下载/开奖数据下载模块.h"

#include "common/用户提示转换器.h"
#include "界面模块/主题配置.h"
#include "界面模块/基础架构/page_registry.h"
#include "界面模块/通用组件/数据状态表格.h"
#include "网络数据平台/中央数据HTTP来源.h"
#include "网络数据平台/中央数据服务状态.h"
#include "网络数据平台/默认彩种配置.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <mutex>

namespace {

const QString kTitleBox = QStringLiteral("开奖记录同步维护");
// 下载进行中 and 请求停止下载线程 find the download by this name, so they must use the same one as 开始下载.
const QString kRefreshTask = QStringLiteral("刷新");
const QString kDownloadTask = QStringLiteral("下载");

const auto& sync_columns() { return 数据状态表格::同步状态列(数据状态表格::列范围::完整); }
const auto& record_columns() { return 数据状态表格::下载记录列(数据状态表格::列范围::完整); }

// The cursor an incremental run starts after: 最新游标 of the lottery's
// sync-state row, at least 0; 0 without a row.
qint64 增量起始游标(const 开奖数据下载服务& service, const QString& lottery) {
  // A first row with 最新游标 1200 gives 1200 and one with -5 gives 0; front() needs the empty check
  // before it.
  const auto rows = service.读取同步状态(lottery);
  if (rows.empty()) {
    return 0;
  }
  return std::max<qint64>(0, rows.front().最新游标);
}

}  // namespace

// Held by a shared_ptr that the page and its task closures each copy, so a task that outlives the
// page still has a valid service.
class 开奖数据下载模块::按需服务 {
 public:
  explicit 按需服务(std::shared_ptr<开奖数据下载服务> given) : m_service(std::move(given)) {}

  // From any task's thread; the default service is made on first use.
  std::shared_ptr<开奖数据下载服务> 取得() {
    // The lock covers the creation too, so a refresh and a download starting together get the same
    // service instead of making two.
    std::lock_guard lock(m_mutex);
    if (!m_service) {
      m_service = 创建默认开奖数据下载服务();
    }
    return m_service;
  }

 private:
  std::mutex m_mutex;
  std::shared_ptr<开奖数据下载服务> m_service;
};

// Both tables' rows, read off the GUI thread.
struct 开奖数据下载模块::状态快照 {
  std::vector<本地同步状态记录> 同步状态;
  std::vector<开奖数据下载记录项> 下载记录;
};

LotteryDownloadModule::LotteryDownloadModule(QWidget* parent,
                                             std::shared_ptr<开奖数据下载服务> 下载服务)
    : BaseModule(parent), m_service(std::make_shared<按需服务>(std::move(下载服务))) {
  set_module_name(模块标题);
  m_消息框 = [](QWidget* owner, const QString& title, const QString& message, 消息类型 kind) {
    show_styled_message(owner, title, message, kind);
  };
}

void 开奖数据下载模块::init_ui() {
  const auto frame = 数据状态表格::搭建页面框架(
      this, main_layout, 模块标题,
      QStringLiteral("内部维护备用入口。正式客户端会在选择彩种后自动同步开奖记录。"));
  m_刷新按钮 = frame.刷新按钮;
  connect(m_刷新按钮, &QPushButton::clicked, this, [this] { 刷新状态(); });
  QVBoxLayout* column = frame.内容列;

  // Settings card.
  auto [settings, settings_column] =
      数据状态表格::创建卡片(QStringLiteral("同步设置"), 15, {12, 10, 12, 12}, 8);
  auto* form = new QFormLayout();
  form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  form->setHorizontalSpacing(14);
  form->setVerticalSpacing(10);
  m_彩种选择 = new QComboBox(settings);
  for (const auto& category : 正式彩种分类()) {
    for (const auto& lottery : category.彩种列表) {
      // The text is for reading; the code kept as item data is what update_data searches for and
      // 开始下载 sends.
      m_彩种选择->addItem(category.分类名称 + QStringLiteral(" / ") + lottery.彩种名称,
                          lottery.彩种代码);
    }
  }
  m_模式选择 = new QComboBox(settings);
  // 开始下载 reads the mode back from the shown text through 读取下载模式, so that helper must understand
  // each text 下载模式文本 gives here.
  for (const 开奖下载模式 mode :
       {开奖下载模式::最近期数, 开奖下载模式::期号范围, 开奖下载模式::增量同步}) {
    m_模式选择->addItem(下载模式文本(mode), static_cast<int>(mode));
  }
  m_期数输入 = new QSpinBox(settings);
  m_期数输入->setRange(1, 最大单次下载条数);
  m_期数输入->setValue(500);
  m_起始期号输入 = new QLineEdit(settings);
  m_起始期号输入->setPlaceholderText(QStringLiteral("期号范围同步时填写"));
  m_结束期号输入 = new QLineEdit(settings);
  m_结束期号输入->setPlaceholderText(QStringLiteral("期号范围同步时填写"));
  for (QWidget* input : std::initializer_list<QWidget*>{m_彩种选择, m_模式选择, m_期数输入,
                                                        m_起始期号输入, m_结束期号输入}) {
    input->setStyleSheet(主题配置::输入框样式());
  }
  form->addRow(QStringLiteral("彩种："), m_彩种选择);
  form->addRow(QStringLiteral("下载模式："), m_模式选择);
  form->addRow(QStringLiteral("下载期数："), m_期数输入);
  form->addRow(QStringLiteral("起始期号："), m_起始期号输入);
  form->addRow(QStringLiteral("结束期号："), m_结束期号输入);
  settings_column->addLayout(form);
  auto* hint = new QLabel(
      QStringLiteral("说明：普通用户默认下载最近常用窗口；需要深度回测时再按彩种下载更长历史。"),
      settings);
  hint->setWordWrap(true);
  hint->setStyleSheet(主题配置::说明文字样式(12));
  settings_column->addWidget(hint);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  m_开始按钮 = new QPushButton(QStringLiteral("开始同步"), settings);
  m_开始按钮->setFixedWidth(118);
  m_开始按钮->setStyleSheet(主题配置::主按钮样式());
  connect(m_开始按钮, &QPushButton::clicked, this, [this] { 开始下载(); });
  buttons->addWidget(m_开始按钮);
  settings_column->addLayout(buttons);
  column->addWidget(settings);

  auto [sync_card, sync_column] =
      数据状态表格::创建卡片(QStringLiteral("本地同步状态"), 15, {12, 10, 12, 12}, 8);
  m_同步状态表 = 数据状态表格::创建表格(sync_columns(), false, sync_card);
  m_同步状态表->setMinimumHeight(160);
  sync_column->addWidget(m_同步状态表);
  column->addWidget(sync_card);

  auto [record_card, record_column] =
      数据状态表格::创建卡片(QStringLiteral("最近同步记录"), 15, {12, 10, 12, 12}, 8);
  m_下载记录表 = 数据状态表格::创建表格(record_columns(), false, record_card);
  m_下载记录表->setMinimumHeight(160);
  record_column->addWidget(m_下载记录表);
  column->addWidget(record_card);
  column->addStretch(1);

  // Must come last: it disables the refresh button at once, and its result fills both tables.
  刷新状态();
}

void 开奖数据下载模块::update_data(const 页面刷新上下文& context) {
  记录刷新上下文(context);
  const QString& lottery = context.lottery_type;
  // An empty or unknown lottery leaves the current choice alone; the tables reload in either case.
  if (const int index = m_彩种选择->findData(lottery); !lottery.isEmpty() && index >= 0) {
    m_彩种选择->setCurrentIndex(index);
  }
  刷新状态();
}

bool 开奖数据下载模块::重置为新工作页签() {
  刷新状态();
  return true;
}

void 开奖数据下载模块::刷新状态() {
  m_刷新按钮->setEnabled(false);
  start_loading(QStringLiteral("正在读取开奖记录同步状态..."));
  // The task body captures the service holder and not the page, since it runs off the GUI thread;
  // the widgets wait for the callbacks.
  worker_thread.启动(
      kRefreshTask,
      [service = m_service](const 取消令牌&) {
        const auto reader = service->取得();
        return 状态快照{reader->读取同步状态(), reader->读取最近下载记录()};
      },
      [this](状态快照 snapshot) { on_refreshed(snapshot); },
      [this](std::exception_ptr error) {
        handle_error(生成操作失败提示(QStringLiteral("刷新开奖记录同步状态"), error));
        // Without this a failed read would leave the button disabled until a later refresh
        // succeeded.
        m_刷新按钮->setEnabled(true);
      });
}

void 开奖数据下载模块::on_refreshed(const 状态快照& snapshot) {
  数据状态表格::填充表格(m_同步状态表, sync_columns(), snapshot.同步状态, QString());
  数据状态表格::填充表格(m_下载记录表, record_columns(), snapshot.下载记录, QString());
  stop_loading(QStringLiteral("开奖记录同步状态已刷新"));
  m_刷新按钮->setEnabled(true);
}

bool 开奖数据下载模块::下载进行中() const { return worker_thread.有任务(kDownloadTask); }

void 开奖数据下载模块::开始下载() {
  // The button is disabled during a run, but this method is public and can be called without it.
  if (下载进行中()) {
    m_消息框(this, kTitleBox, QStringLiteral("当前已有同步任务正在进行，请稍等完成后再操作。"),
             消息类型::警告);
    return;
  }
  start_loading(QStringLiteral("正在准备同步开奖记录..."));
  m_开始按钮->setEnabled(false);
  // The inputs are read here, before the task starts, because its body must not touch widgets;
  // later edits do not alter the run.
  开奖数据下载任务参数 params;
  开奖数据下载请求& request = params.请求;
  request.彩种代码 = m_彩种选择->currentData().toString();
  request.下载模式 = 读取下载模式(m_模式选择->currentText());
  request.期数 = m_期数输入->value();
  request.起始期号 = m_起始期号输入->text();
  request.结束期号 = m_结束期号输入->text();
  request.起始游标 = 0;
  params.任务来源 = QStringLiteral("内部维护页面");
  worker_thread.启动带进度(
      kDownloadTask,
      [params, service = m_service](const 取消令牌& token,
                                    const 后台任务::任务进度& progress) mutable {
        const auto downloader = service->取得();
        // The cursor lookup goes through the service, so it belongs in the task; the lambda is
        // mutable so that its own copy of params can take the value.
        if (params.请求.下载模式 == 开奖下载模式::增量同步) {
          params.请求.起始游标 = 增量起始游标(*downloader, params.请求.彩种代码);
        }
        // The worker is a plain local object on the task's thread: calling 执行 directly bypasses
        // run and its signals, and errors reach the failure callback as exceptions.
        开奖数据下载Worker worker(params, downloader);
        return worker.执行(token, progress);
      },
      [this](int percent, const QString& text) {
        update_status(text);
        update_progress(std::clamp(percent, 0, 100));
      },
      [this](开奖数据下载任务结果 result) { on_finished(result); },
      [this](std::exception_ptr error) {
        on_failed(后台任务::失败文本(error, QStringLiteral("开奖记录同步失败")));
      });
}

void 开奖数据下载模块::on_finished(const 开奖数据下载任务结果& result) {
  // The button comes back and the refresh starts before the box opens, so a modal box holds up
  // neither.
  stop_loading(QStringLiteral("开奖记录同步完成"));
  m_开始按钮->setEnabled(true);
  刷新状态();
  QString message = 净化外部文本(result.结果.说明, 500);
  if (message.isEmpty()) {
    message = QStringLiteral("开奖记录同步完成");
  }
  if (result.结果.是否还有更多) {
    message += QStringLiteral("；服务器还有更多数据，可继续同步下一批");
  }
  m_消息框(this, kTitleBox, message, 消息类型::信息);
}

void 开奖数据下载模块::on_failed(const QString& message) {
  stop_loading(QStringLiteral("开奖记录同步未完成"));
  m_开始按钮->setEnabled(true);
  m_消息框(this, kTitleBox,
           生成操作失败提示(QStringLiteral("开奖记录同步"), 净化外部文本(message, 500)),
           消息类型::警告);
  // The refresh follows the box here, so its loading text does not replace the failure status
  // while a modal box is open.
  刷新状态();
}

bool 开奖数据下载模块::请求停止下载线程(int) {
  worker_thread.取消(kDownloadTask);
  return true;
}

void 开奖数据下载模块::cleanup() {
  请求停止下载线程();
  BaseModule::cleanup();
}

void 注册开奖数据下载页面() {
  页面注册表::instance().注册(QStringLiteral("界面模块.开奖数据下载"),
                              QStringLiteral("开奖数据下载模块"), 页面工厂Of<开奖数据下载模块>());
}
