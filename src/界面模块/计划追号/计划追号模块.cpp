#include "界面模块/计划追号/计划追号模块.h"

#include "common/后台任务.h"
#include "common/延后执行.h"
#include "common/时钟工具.h"
#include "数据模块/plan_push_timing_log.h"
#include "数据模块/scheme_store.h"
#include "日志模块/日志工具.h"
#include "界面模块/计划追号/plan_push_auto_queue.h"
#include "界面模块/计划追号/计划周期判定.h"
#include "界面模块/计划追号/计划追号留痕存储.h"
#include "界面模块/通用组件/scheme_name_dialog.h"

#include "数据模块/彩票开奖配置.h"
#include "界面模块/主题配置.h"
#include "界面模块/计划追号/plan_tracking_dialogs.h"
#include "界面模块/计划追号/plan_tracking_style.h"
#include "界面模块/计划追号/智能投注刷新接口.h"
#include "界面模块/计划追号/计划位置组合.h"
#include "界面模块/计划追号/计划结果显示.h"
#include "界面模块/通用组件/外部号码文本框.h"
#include "界面模块/通用组件/数字分析组件.h"
#include "网络数据平台/默认彩种配置.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace 计划追号模块_cpp {

namespace 显示 = 计划结果显示;

const QString& 页面定位胆 = 计划位置组合::定位胆候选类型;
constexpr int 类型角色 = Qt::UserRole;
constexpr int 编号角色 = Qt::UserRole + 1;
constexpr int 行角色 = Qt::UserRole;

// Keeps the synchronising flag set for a scope, also when it unwinds.
class 同步中 {
 public:
  explicit 同步中(bool& flag) : m_flag(flag), m_previous(flag) { m_flag = true; }
  ~同步中() { m_flag = m_previous; }
  同步中(const 同步中&) = delete;
  同步中& operator=(const 同步中&) = delete;

 private:
  bool& m_flag;
  bool m_previous;
};

std::vector<int> 读取索引(const QVariant& data) {
  std::vector<int> indices;
  for (const QVariant& value : data.toList()) {
    indices.push_back(value.toInt());
  }
  return indices;
}

QVariantList 写入索引(const std::vector<int>& indices) {
  QVariantList list;
  for (int index : indices) {
    list.append(index);
  }
  return list;
}

void 选择文本(QComboBox* combo, const QString& text) {
  const QSignalBlocker blocker(combo);
  const int index = combo->findText(text);
  if (index >= 0) {
    combo->setCurrentIndex(index);
  }
}

void 设置数值(QSpinBox* box, int value) {
  const QSignalBlocker blocker(box);
  box->setValue(value);
}

QTableWidgetItem* 表格项(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setTextAlignment(Qt::AlignCenter);
  item->setForeground(QColor(主题配置::文本色));
  item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  return item;
}

QString 单行(QString text) {
  text.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
  return text;
}

计划运行表现 运行表现(const 计划绩效& p) {
  计划运行表现 performance;
  performance.完成周期 = p.完成周期;
  performance.正确率文本 = p.正确率文本;
  performance.当前连挂 = p.当前连错;
  performance.当前连错 = p.当前连错;
  performance.最大连挂 = p.最大连错;
  performance.最大连错 = p.最大连错;
  return performance;
}

}  // namespace 计划追号模块_cpp

using namespace 计划追号模块_cpp;

// The draw processing schedule's view of the page. Judging works on the tab
// records, so the visible tab never switches and needs no reloading.
class PlanTrackingModule::开奖处理宿主 : public 计划开奖处理调度::宿主 {
 public:
  explicit 开奖处理宿主(PlanTrackingModule& page) : m_page(page) {}
  QStringList 页签编号列表() const override { return m_page.m_tabs.编号列表(); }
  bool 页签存在(const QString& id) const override { return m_page.m_tabs.查找索引(id) >= 0; }
  void 静默处理页签(const QString& id) override { m_page._静默处理指定计划页签(id); }
  void 载入可见页签() override {}
  bool 页面活动() const override { return m_page.m_work_tab_active; }
  void 刷新延后表格() override { m_page._flush_deferred_plan_table_refresh(); }
  QString 彩种代码() const override { return m_page.m_lottery_code; }
  QString 最新期号() const override { return m_page.最新期号(); }
  void 报告(const QString& text) override { m_page.update_status(text); }

 private:
  PlanTrackingModule& m_page;
};

class PlanTrackingModule::群发宿主 : public 计划群发页面 {
 public:
  explicit 群发宿主(PlanTrackingModule& page) : m_page(page) {}
  const 标准计划单* 当前计划() const override {
    return m_page.m_current_plan ? &*m_page.m_current_plan : nullptr;
  }
  计划页签* 当前页签() override { return m_page._当前页签数据(); }
  计划页签* 页签(const QString& id) override { return m_page.m_tabs.按编号(id); }
  bool 任一页签自动群发() const override {
    const auto& tabs = m_page.m_tabs.全部();
    return std::any_of(tabs.begin(), tabs.end(),
                       [](const 计划页签& tab) { return tab.群发设置.auto_send_enabled; });
  }
  QString 状态摘要(const 计划页签& tab) const override { return m_page._页签状态文本(tab); }
  计划追号交接::趋势数据包结果 趋势数据包(const QString& id) override {
    const 计划页签* current = m_page._当前页签数据();
    if (current != nullptr && (id.isEmpty() || current->页签编号 == id)) {
      return m_page._创建当前计划趋势数据包();
    }
    const 计划页签* tab = m_page.m_tabs.按编号(id);
    if (tab == nullptr || !tab->当前计划单) {
      return {{}, QStringLiteral("当前还没有可出图的计划结果")};
    }
    return 计划追号交接::创建当前计划趋势数据包(*tab->当前计划单, tab,
                                                m_page._出号展示(*tab->当前计划单)->展示号码列表,
                                                {}, m_page.m_lottery_code, m_page.m_lottery_name);
  }
  const std::vector<桌面开奖记录行>& 开奖记录() const override { return m_page.m_draws; }
  QString 最新期号() const override { return m_page.最新期号(); }
  QString 彩种代码() const override { return m_page.m_lottery_code; }
  QString 彩种名称() const override { return m_page.m_lottery_name; }
  int 开奖频率秒() const override {
    return m_page.m_window_policy.resolve_frequency_seconds(m_page.m_lottery_code,
                                                            m_page.m_lottery_name);
  }
  void 报告(const QString& text) override { m_page.update_status(text); }
  QWidget* 对话框父窗口() override { return &m_page; }

 private:
  PlanTrackingModule& m_page;
};

PlanTrackingModule::PlanTrackingModule(QWidget* parent, QString report_path, QString close_icon)
    : BaseModule(parent),
      m_report_path(std::move(report_path)),
      m_close_icon(close_icon.isEmpty() ? QStringLiteral(":/icons/ui_close.svg")
                                        : std::move(close_icon)) {}

PlanTrackingModule::~PlanTrackingModule() = default;

void PlanTrackingModule::init_ui() {
  set_module_name(QStringLiteral("计划追号"));
  set_module_version(QStringLiteral("3.0.0"));
  m_lottery_code = 默认彩种代码();
  m_lottery_name = 默认彩种名称();
  m_science = std::make_unique<PlanTrackingScienceMixin>(m_pool, m_fusion, m_report_path);
  m_auto_refresh = new QTimer(this);
  m_auto_refresh->setSingleShot(true);
  m_auto_refresh->setInterval(自动刷新延迟毫秒);
  connect(m_auto_refresh, &QTimer::timeout, this, &PlanTrackingModule::run_auto_plan_refresh);

  status_label()->hide();
  progress_bar()->hide();
  main_layout->setContentsMargins(0, 0, 0, 0);
  main_layout->setSpacing(0);
  m_view = new PlanTrackingView(this, m_close_icon);
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("planTrackingScrollArea"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll->setWidget(m_view->build());
  main_layout->addWidget(scroll, 1);
  setStyleSheet(数字分析组件::数字分析控件样式() + build_plan_tracking_stylesheet());
  m_view->当前彩种值标签()->setText(m_lottery_name);
  _重建计划库();
  _连接控件();
  m_schedule_host = std::make_unique<开奖处理宿主>(*this);
  m_schedule = std::make_unique<计划开奖处理调度>(
      *m_schedule_host,
      [this](const QString& event, const nlohmann::ordered_json& fields) { _计时(event, fields); });
  m_trace = std::make_unique<计划追号留痕写入器>();
  m_cache = std::make_shared<计划追号外接取号缓存>();
  // Outside tools must never read an earlier run's numbers as current.
  _写入外接取号缓存(nullptr);
  m_push_host = std::make_unique<群发宿主>(*this);
  设置群发依赖(std::move(m_push_dependencies));
}

void PlanTrackingModule::设置群发依赖(计划群发依赖 dependencies) {
  m_push_dependencies = dependencies;
  if (!m_push_host) {
    return;  // made once the page is built
  }
  if (m_push) m_push->stop();
  PlanTrackingView& v = *m_view;
  m_push = std::make_unique<PlanPushController>(
      *m_push_host,
      计划群发控件{v.发送计划按钮(), v.发送记录按钮(), v.群发设置按钮(), v.safew_runtime_bar(),
                   v.safew_runtime_status_label(), v.safew_runtime_detail_label(),
                   v.safew_runtime_resume_button()},
      std::move(dependencies));
  m_push->start();
}

void PlanTrackingModule::_连接控件() {
  PlanTrackingView& v = *m_view;
  connect(v.项目树(), &QTreeWidget::itemClicked, this, &PlanTrackingModule::handle_project_clicked);
  connect(v.计划页签控件(), &QTabWidget::currentChanged, this,
          &PlanTrackingModule::handle_tab_changed);
  connect(v.计划页签控件(), &QTabWidget::tabCloseRequested, this,
          &PlanTrackingModule::handle_tab_close_requested);
  connect(v.plan_tab_bar(), &QTabBar::tabMoved, this, &PlanTrackingModule::handle_plan_tab_moved);
  connect(v.plan_tab_bar(), &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    const int index = m_view->plan_tab_bar()->tabAt(pos);
    if (index < 0) {
      return;
    }
    m_view->计划页签控件()->setCurrentIndex(index);
    QMenu* menu = _build_plan_tab_context_menu(index);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_view->plan_tab_bar()->mapToGlobal(pos));
  });
  connect(&v, &PlanTrackingView::close_tab_requested, this, [this](const QString& id, int index) {
    if (!id.isEmpty()) {
      _关闭计划页签编号(id);
    } else {
      handle_tab_close_requested(index);
    }
  });
  connect(v.星级下拉(), &QComboBox::currentTextChanged, this,
          &PlanTrackingModule::handle_star_changed);
  connect(v.位置下拉(), &QComboBox::currentIndexChanged, this,
          &PlanTrackingModule::handle_config_changed);
  connect(v.玩法模板下拉(), &QComboBox::currentTextChanged, this,
          &PlanTrackingModule::handle_template_changed);
  connect(v.风险模式下拉(), &QComboBox::currentTextChanged, this,
          &PlanTrackingModule::handle_config_changed);
  connect(v.风险模式帮助按钮(), &QPushButton::clicked, this,
          &PlanTrackingModule::show_risk_mode_help);
  connect(v.参数策略下拉(), &QComboBox::currentTextChanged, this,
          &PlanTrackingModule::handle_parameter_strategy_changed);
  connect(v.出号数量方式下拉(), &QComboBox::currentTextChanged, this,
          &PlanTrackingModule::handle_output_mode_changed);
  connect(v.周期方式下拉(), &QComboBox::currentTextChanged, this,
          &PlanTrackingModule::handle_period_mode_changed);
  for (QSpinBox* box : {v.AI推荐比例输入(), v.出号数量输入(), v.预测周期输入()}) {
    connect(box, &QSpinBox::valueChanged, this, &PlanTrackingModule::handle_config_changed);
  }
  connect(v.恢复AI参数按钮(), &QPushButton::clicked, this,
          &PlanTrackingModule::reset_advanced_parameters_to_ai);
  connect(v.计划表格()->horizontalHeader(), &QHeaderView::sectionClicked, this,
          &PlanTrackingModule::handle_plan_table_header_clicked);
  connect(v.计划表格(), &QTableWidget::itemSelectionChanged, this,
          &PlanTrackingModule::handle_plan_selection_changed);
  connect(v.计划表格(), &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    QTableWidget* table = m_view->计划表格();
    const int row = table->rowAt(pos.y());
    if (row >= 0 && !table->selectionModel()->isRowSelected(row, QModelIndex())) {
      table->clearSelection();
      table->selectRow(row);
    }
    if (table->selectionModel()->selectedRows().isEmpty()) {
      return;
    }
    auto* menu = new QMenu(table);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu->addAction(QStringLiteral("复制")), &QAction::triggered, this,
            &PlanTrackingModule::copy_selected_plan_table_rows);
    menu->popup(table->viewport()->mapToGlobal(pos));
  });
  connect(v.复制号码按钮(), &QPushButton::clicked, this, [this] {
    QString text = m_full_text.trimmed();
    if (text.isEmpty()) {
      text = m_view->推荐号文本框()->toPlainText().trimmed();
    }
    if (text.isEmpty()) {
      update_status(QStringLiteral("当前还没有可复制的计划号码"));
      return;
    }
    QApplication::clipboard()->setText(text);
    const auto groups = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    update_status(QStringLiteral("已复制完整号码包，共%1组").arg(groups.size()));
  });
  connect(v.加入返奖按钮(), &QPushButton::clicked, this,
          &PlanTrackingModule::add_current_plan_to_reward);
  connect(v.趋势分析按钮(), &QPushButton::clicked, this,
          &PlanTrackingModule::open_current_plan_trend_chart);
}

QString PlanTrackingModule::最新期号() const {
  return m_draws.empty() ? QString() : m_draws.front().期号;
}

void PlanTrackingModule::update_data(const 页面刷新上下文& context) {
  const QString given_code = context.lottery_type.trimmed();
  const QString given_name = context.lottery_name.trimmed();
  const QString code = given_code.isEmpty() ? m_lottery_code : given_code;
  if (code.isEmpty()) {
    _显示中文错误(QStringLiteral("彩种代码为空，计划追号暂时无法刷新。"));
    return;
  }
  const bool changed = code != m_lottery_code;
  m_lottery_code = code;
  if (!given_name.isEmpty()) {
    m_lottery_name = given_name;
  } else if (changed) {
    m_lottery_name = m_draw_service ? m_draw_service->获取彩种名称(code) : code;
  }
  m_view->当前彩种值标签()->setText(m_lottery_name);
  if (changed) {
    if (m_draw_service) m_draw_service->清理缓存(code);
    // A plan of the lottery left behind pauses; say so on its tab at once.
    if (const 计划页签* tab = _当前页签数据()) {
      m_view->方案状态标签()->setText(_页签状态文本(*tab));
    }
  }
  _读取开奖记录(context.realtime_draw_refresh(), context.defer_plan_processing);
}

QString PlanTrackingModule::_页签状态文本(const 计划页签& tab) const {
  if (tab.当前计划单 && !tab.当前计划单->彩种代码.isEmpty() &&
      tab.当前计划单->彩种代码 != m_lottery_code) {
    const QString owner =
        tab.当前计划单->彩种名称.isEmpty() ? tab.当前计划单->彩种代码 : tab.当前计划单->彩种名称;
    return QStringLiteral("已暂停（%1计划）").arg(owner);
  }
  return 方案状态文本(tab.方案状态);
}

void PlanTrackingModule::_判定页签(int index) {
  计划页签* tab = m_tabs.按索引(index);
  if (tab == nullptr || !tab->有计划()) {
    return;
  }
  const bool visible = index == _当前页签索引();
  const double started = 时钟::单调秒();
  const 补判结果 judged = 补判开奖记录(*tab, m_draws, m_lottery_code);
  if (const double elapsed_ms = (时钟::单调秒() - started) * 1000.0; elapsed_ms >= 120.0) {
    获取日志器("计划追号")
        ->warn("计划追号补判耗时 {:.1f}ms：待判定{}期，命中开奖记录{}期，实际处理{}期", elapsed_ms,
               judged.待判定数, judged.扫描数, judged.判定列表.size());
  }
  if (judged.状态 == 补判状态::彩种不符) {
    // Minute games share issue formats: another lottery's draws would
    // judge this plan wrongly, so it waits for its own lottery.
    if (visible) {
      const QString owner = tab->当前计划单->彩种名称.isEmpty() ? tab->当前计划单->彩种代码
                                                                : tab->当前计划单->彩种名称;
      m_view->方案状态标签()->setText(_页签状态文本(*tab));
      update_status(QStringLiteral("当前计划属于%1，已暂停判定；切回%1后继续跟踪").arg(owner));
    }
    return;
  }
  QString ended_event;
  QString ended_issue;
  for (const 开奖判定结果& result : judged.判定列表) {
    if (!result.报告.isEmpty() && visible) {
      update_status(result.报告);
    }
    if (result.周期结束() && ended_event.isEmpty()) {
      ended_event = result.留痕事件();
      ended_issue = result.期号;
    }
  }
  if (!ended_event.isEmpty()) {
    m_trace->写入(ended_event, &*tab->当前计划单, tab->追号轮次列表);
  }
  if (visible) {
    _刷新追号周期表格(tab->计划周期历史列表);
    if (!_should_defer_plan_table_refresh()) {
      m_view->方案状态标签()->setText(_页签状态文本(*tab));
    }
  }
  if (!ended_event.isEmpty()) {
    // The cycle is archived; the tab waits for its next plan.
    计划残留 ended;
    ended.计划单 = std::exchange(tab->当前计划单, std::nullopt);
    ended.计划单列表 = std::exchange(tab->AI周期候选列表, {});
    ended.轮次列表 = std::exchange(tab->追号轮次列表, {});
    _后台释放(std::move(ended));
    tab->当前轮次索引 = 0;
    _刷新页签自动参数(index);
    if (m_flow) {
      // From the issue that ended the cycle: later draws are judged
      // against the next plan once it is there.
      m_flow->请求生成(*this, tab->页签编号, ended_issue);
    }
  }
}

void PlanTrackingModule::_静默处理指定计划页签(const QString& 页签编号) {
  const int index = m_tabs.查找索引(页签编号);
  计划页签* tab = m_tabs.按索引(index);
  if (tab == nullptr) {
    return;
  }
  {
    const 同步中 silent(m_silent);
    try {
      if (tab->有计划()) {
        _判定页签(index);
      } else if (m_flow && !m_draws.empty() && !m_flow->生成中(页签编号)) {
        _刷新页签自动参数(index);
        m_flow->请求生成(*this, 页签编号, std::nullopt);
      }
    } catch (const std::exception& error) {
      // Shown here: the schedule only logs a failing tab and goes on.
      update_status(QStringLiteral("计划开奖判定失败：") + QString::fromUtf8(error.what()));
      throw;
    }
  }
  if (m_work_tab_active && !m_flush_scheduled) {
    m_flush_scheduled = true;
    时钟::延后执行(this, 表格刷新延迟毫秒, [this] {
      m_flush_scheduled = false;
      _flush_deferred_plan_table_refresh();
    });
  }
}

bool PlanTrackingModule::_schedule_overdue_draw_plan_processing_if_needed(int delay_ms) {
  QSet<QString> drawn;
  for (const 桌面开奖记录行& row : m_draws) {
    if (!row.期号.trimmed().isEmpty()) drawn.insert(row.期号.trimmed());
  }
  if (drawn.isEmpty()) {
    return false;
  }
  for (const 计划页签& tab : m_tabs.全部()) {
    if (存在已开奖待补判(tab, drawn, m_lottery_code)) {
      m_schedule->请求延后处理(delay_ms);
      return true;
    }
  }
  return false;
}

void PlanTrackingModule::_flush_deferred_plan_table_refresh() {
  if (_should_defer_plan_table_refresh() || (!m_table_dirty && !m_detail_dirty)) {
    return;
  }
  const bool detail = m_detail_dirty;
  m_table_dirty = false;
  m_detail_dirty = false;
  const 计划页签* tab = _当前页签数据();
  if (tab == nullptr) {
    return;
  }
  _刷新追号周期表格(tab->计划周期历史列表);
  m_view->方案状态标签()->setText(_页签状态文本(*tab));
  if (detail && tab->当前计划单) {
    const 标准计划单 sheet = *tab->当前计划单;
    _应用当前计划单(sheet);
    m_view->AI状态值标签()->setText(tab->方案状态 == 页签方案状态::运行中
                                        ? QStringLiteral("已生成 %1 期方案").arg(sheet.计划周期)
                                        : QStringLiteral("观察计划"));
  }
}

void PlanTrackingModule::设置开奖数据服务(std::shared_ptr<const 桌面开奖查询服务> service) {
  m_draw_service = std::move(service);
}

void PlanTrackingModule::_读取开奖记录(bool staged, bool deferred) {
  if (!m_draw_service || m_lottery_code.isEmpty()) {
    return;
  }
  update_status(QStringLiteral("正在读取最新开奖数据..."));
  const quint64 read = ++m_draw_read;
  const QString code = m_lottery_code;
  后台任务::运行(
      this,
      [service = m_draw_service, code](const 取消令牌&) {
        // Uncached: the page is asked again exactly when new draws arrived.
        const auto rows = service->读取最新数据(code, 1000, false);
        return rows ? *rows : std::vector<桌面开奖记录行>{};
      },
      [this, read, code, staged, deferred](std::vector<桌面开奖记录行> rows) {
        if (read != m_draw_read || code != m_lottery_code) {
          return;  // a newer read or another lottery took over
        }
        if (rows.empty()) {
          设置开奖记录({});
          update_status(QStringLiteral("暂无本地开奖数据"));
          return;
        }
        const bool newer = m_draws.empty() || m_draws.front().期号 != rows.front().期号;
        设置开奖记录(std::move(rows));
        if (newer && m_flow) {
          m_flow->新开奖(*this);
        }
        _分派开奖处理(staged, deferred);
        schedule_auto_plan_refresh();
      },
      [this, read](std::exception_ptr error) {
        if (read != m_draw_read) {
          return;
        }
        QString text;
        try {
          std::rethrow_exception(error);
        } catch (const std::exception& e) {
          text = QString::fromUtf8(e.what());
        } catch (...) {
          text = QStringLiteral("未知错误");
        }
        update_status(QStringLiteral("读取开奖数据失败：") + text);
      });
}

void PlanTrackingModule::_分派开奖处理(bool staged, bool deferred) {
  try {
    if (deferred) {
      m_schedule->请求延后处理();
    } else if (staged) {
      m_schedule->请求分帧处理();
    } else {
      m_schedule->立即处理();
    }
  } catch (const std::exception&) {
    // The failing tab already said why; the other tabs follow next time.
  }
}

void PlanTrackingModule::set_work_tab_active(bool active) {
  m_work_tab_active = active;
  if (!active || m_auto_refresh == nullptr) {
    return;
  }
  if (m_tabs.数量() > 0) {
    schedule_auto_plan_refresh();
    _schedule_overdue_draw_plan_processing_if_needed(350);
  }
  if ((m_table_dirty || m_detail_dirty) && !m_flush_scheduled) {
    m_flush_scheduled = true;
    时钟::延后执行(this, 表格刷新延迟毫秒, [this] {
      m_flush_scheduled = false;
      _flush_deferred_plan_table_refresh();
    });
  }
}

void PlanTrackingModule::cleanup() {
  if (m_push) m_push->stop();
  if (m_auto_refresh != nullptr) {
    m_auto_refresh->stop();
  }
  if (m_flow) {
    m_flow->停止();
  }
  if (m_trace) {
    m_trace->关闭();
  }
  BaseModule::cleanup();
}

void PlanTrackingModule::_计时(const QString& event, const nlohmann::ordered_json& fields) {
  try {
    if (m_timing) {
      m_timing(event, fields);
    } else {
      plan_push_timing_log::append_timing_event(event, fields);
    }
  } catch (const std::exception&) {
    // Diagnostics only: a lost timing event changes nothing.
  }
}

void PlanTrackingModule::设置计时事件(计划开奖处理调度::计时事件 timing) {
  m_timing = std::move(timing);
}

void PlanTrackingModule::设置运行缓存目录(const QString& folder) {
  if (m_trace) {
    m_trace->关闭();
  }
  m_trace = std::make_unique<计划追号留痕写入器>(
      QDir(folder).filePath(QStringLiteral("计划追号_自动留痕.json")));
  m_cache = std::make_shared<计划追号外接取号缓存>(folder);
  // Writes still queued for the old folder were dropped with its worker.
  m_cache_writes_pending = 0;
  ++m_cache_epoch;
  _写入外接取号缓存(m_current_plan ? &*m_current_plan : nullptr);
}

void PlanTrackingModule::设置方案存储目录(std::optional<QString> root) {
  m_scheme_root = std::move(root);
}

void PlanTrackingModule::设置方案命名(方案命名函数 ask) { m_ask_scheme_name = std::move(ask); }

void PlanTrackingModule::_写入外接取号缓存(const 标准计划单* sheet) {
  if (!m_cache) {
    return;
  }
  std::shared_ptr<const 计划出号展示> display;
  if (sheet != nullptr) {
    display = _出号展示(*sheet);
  }
  // Serialising and syncing a large package takes longer than a frame.
  const bool large = display && display->展示号码列表.size() > 显示::大号码包提示阈值;
  if (large || m_cache_writes_pending > 0) {
    _后台写入外接取号缓存(sheet, std::move(display));
    return;
  }
  外接取号内容 content = 无计划外接取号内容();
  if (sheet != nullptr) {
    content = 生成外接取号内容(
        *sheet, display->展示号码列表,
        计划追号交接::生成当前计划结构数据(sheet, display->展示号码列表, _当前页签数据()));
  }
  QString error;
  if (m_cache->写入(content, &error) == 计划追号外接取号缓存::写入结果::失败) {
    update_status(QStringLiteral("外接取号缓存写入失败：") + error);
  }
}

void PlanTrackingModule::_后台写入外接取号缓存(const 标准计划单* sheet,
                                               std::shared_ptr<const 计划出号展示> display) {
  // Copies only: the sheet's texts and lists share their storage, and the
  // run state the structured data carries is taken as it is now.
  std::optional<标准计划单> plan;
  std::optional<计划页签> state;
  if (sheet != nullptr) {
    plan = *sheet;
    if (const 计划页签* tab = _当前页签数据()) {
      计划页签 copy;
      copy.方案状态 = tab->方案状态;
      copy.追号轮次列表 = tab->追号轮次列表;
      copy.停止规则 = tab->停止规则;
      copy.AI周期候选列表 = tab->AI周期候选列表;
      state = std::move(copy);
    }
  }
  ++m_cache_writes_pending;
  const 后台任务::投递目标 receiver(this);
  const quint64 epoch = m_cache_epoch;
  const auto job = [cache = m_cache, plan = std::move(plan), state = std::move(state),
                    display = std::move(display), receiver, epoch, this](const 取消令牌&) {
    外接取号内容 content = 无计划外接取号内容();
    if (plan) {
      content = 生成外接取号内容(*plan, display->展示号码列表,
                                 计划追号交接::生成当前计划结构数据(&*plan, display->展示号码列表,
                                                                    state ? &*state : nullptr));
    }
    QString error;
    const bool failed = cache->写入(content, &error) == 计划追号外接取号缓存::写入结果::失败;
    if (failed) {
      获取日志器("计划追号")->warn("外接取号缓存后台写入失败：{}", error);
    }
    receiver([this, epoch, failed, error] {
      if (epoch != m_cache_epoch) {
        return;
      }
      --m_cache_writes_pending;
      if (failed) {
        update_status(QStringLiteral("外接取号缓存写入失败：") + error);
      }
    });
  };
  if (m_trace->队列().加入(job) == 0) {
    --m_cache_writes_pending;  // the page is closing
  }
}

std::shared_ptr<const 计划出号展示> PlanTrackingModule::_出号展示(const 标准计划单& sheet) {
  for (const auto& display : std::as_const(m_displays)) {
    if (display->适用于(sheet)) {
      return display;
    }
  }
  auto display = 准备计划出号展示(sheet, m_pool);
  const 计划页签* tab = _当前页签数据();
  const QString key = tab == nullptr ? QString() : tab->页签编号;
  计划残留 replaced;
  replaced.展示 = m_displays.take(key);
  m_displays.insert(key, display);
  _后台释放(std::move(replaced));
  return display;
}

void PlanTrackingModule::add_current_plan_to_reward() {
  if (!m_current_plan) {
    update_status(QStringLiteral("当前没有可添加至智能投注的计划单"));
    return;
  }
  if (!计划可添加至智能投注(*m_current_plan)) {
    update_status(QStringLiteral("当前计划缺少可传递的出号逻辑，无法添加至智能投注"));
    return;
  }
  const QStringList display = _出号展示(*m_current_plan)->展示号码列表;
  方案命名函数 ask = m_ask_scheme_name;
  if (!ask) {
    ask = [this](const QString& name) -> std::optional<QString> {
      SchemeNameDialog dialog(name, this);
      if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
      }
      return dialog.get_scheme_name();
    };
  }
  智能投注添加结果 result;
  QString scheme_name;
  QString scheme_folder;
  try {
    scheme_store::SchemeStore store(m_scheme_root);
    scheme_folder = store.root();
    result = 添加计划至智能投注(*m_current_plan, display, store,
                                [&](const QString& name) -> std::optional<QString> {
                                  std::optional<QString> chosen = ask(name);
                                  scheme_name = chosen.value_or(QString());
                                  return chosen;
                                });
  } catch (const std::exception& error) {
    result.结论 = 智能投注添加结论::失败;
    result.错误 = QString::fromUtf8(error.what());
  }
  if (result.结论 == 智能投注添加结论::已取消) {
    return;
  }
  if (result.结论 == 智能投注添加结论::失败) {
    update_status(智能投注添加失败文本(result.错误));
    return;
  }
  标准计划单 sheet = *m_current_plan;
  sheet.标记已送入智能投注();
  sheet.计划状态 = QStringLiteral("已添加至智能投注");
  if (计划页签* tab = _当前页签数据()) {
    if (!tab->AI周期候选列表.empty() && tab->AI周期候选列表.front().计划编号 == sheet.计划编号) {
      tab->AI周期候选列表.front() = sheet;
    }
  }
  _应用当前计划单(sheet);
  update_status(QStringLiteral("计划单已添加至智能投注"));
  if (_通知智能投注刷新() == 0) {
    // No smart betting page is open to show it: say where it went.
    update_status(QStringLiteral("方案“%1”已存入智能投注方案库（%2），打开智能投注即可配置")
                      .arg(scheme_name, QDir::toNativeSeparators(scheme_folder)));
  }
}

int PlanTrackingModule::_通知智能投注刷新() {
  try {
    if (auto* refresher = 页面接口<智能投注刷新者>(window())) {
      return refresher->刷新智能投注方案();
    }
  } catch (const std::exception& error) {
    获取日志器("计划追号")->error("通知智能投注刷新失败: {}", error.what());
  }
  return 0;
}

计划追号交接::趋势数据包结果 PlanTrackingModule::_创建当前计划趋势数据包() {
  if (!m_current_plan) {
    return {{}, QStringLiteral("当前还没有可出图的计划结果")};
  }
  return 计划追号交接::创建当前计划趋势数据包(
      *m_current_plan, _当前页签数据(), _出号展示(*m_current_plan)->展示号码列表,
      m_full_text.isEmpty() ? m_view->推荐号文本框()->toPlainText() : m_full_text, m_lottery_code,
      m_lottery_name);
}

void PlanTrackingModule::open_current_plan_trend_chart() {
  const 计划追号交接::趋势数据包结果 result = _创建当前计划趋势数据包();
  if (!result.错误.isEmpty()) {
    update_status(result.错误);
    return;
  }
  QWidget* top = window();
  if (auto* plan_opener = 页面接口<计划趋势分析打开者>(top)) {
    plan_opener->打开计划趋势分析并接收计划结果(result.数据包);
  } else if (auto* opener = 页面接口<趋势分析打开者>(top)) {
    opener->打开趋势分析并接收胆组位置(result.数据包);
  } else {
    update_status(QStringLiteral("当前窗口暂时无法打开趋势分析图"));
    return;
  }
  const QString& name = result.数据包.位置名称;
  update_status(QStringLiteral("已用当前计划结果打开趋势分析：%1，共%2组")
                    .arg(name.isEmpty() ? QStringLiteral("-") : name)
                    .arg(result.组数()));
}

void PlanTrackingModule::设置生成流程(std::unique_ptr<计划生成流程> flow) {
  m_flow = std::move(flow);
}

void PlanTrackingModule::设置开奖记录(std::vector<桌面开奖记录行> rows) {
  if (rows.size() > 1000) {
    rows.resize(1000);
  }
  m_draws = std::move(rows);
  if (!m_draws.empty()) {
    m_view->最新期号值标签()->setText(m_draws.front().期号);
    QStringList digits;
    for (QChar c : m_draws.front().开奖号码) {
      if (c.isDigit()) {
        digits.append(QString(c));
      }
    }
    m_view->开奖号码值标签()->setText(digits.isEmpty() ? QStringLiteral("待更新")
                                                       : digits.join(QStringLiteral("  ")));
  }
}

void PlanTrackingModule::_重建计划库() {
  QTreeWidget* tree = m_view->项目树();
  tree->clear();
  QMap<QString, QTreeWidgetItem*> categories;
  for (const QString& category : 计划库分类) {
    auto* item = new QTreeWidgetItem(tree, {category, QStringLiteral("模板")});
    item->setData(0, 类型角色, QStringLiteral("大分类"));
    item->setForeground(1, QColor(主题配置::主色浅));
    categories.insert(category, item);
  }
  int placed = 0;
  for (const 计划玩法模板& t : 获取全部计划玩法模板()) {
    QTreeWidgetItem* parent = categories.value(t.分类);
    if (parent == nullptr) {
      continue;
    }
    auto* child = new QTreeWidgetItem(
        parent, {t.名称, t.是否趋势模板 ? QStringLiteral("趋势") : QStringLiteral("号码")});
    child->setData(0, 类型角色, QStringLiteral("模板"));
    child->setData(0, 编号角色, t.模板编号);
    child->setToolTip(0, t.说明);
    child->setForeground(1, QColor(t.是否趋势模板 ? 主题配置::警告色 : 主题配置::成功色));
    ++placed;
  }
  tree->expandAll();
  m_view->计划库状态标签()->setText(QStringLiteral("%1模板").arg(placed));
}

void PlanTrackingModule::handle_project_clicked(QTreeWidgetItem* item, int) {
  if (item == nullptr || item->data(0, 类型角色).toString() != QStringLiteral("模板")) {
    return;
  }
  const QString id = item->data(0, 编号角色).toString();
  const std::optional<计划玩法模板> t = 查找计划玩法模板(id);
  if (!t || t->允许星级列表.empty()) {
    return;
  }
  _新建计划页签(id, t->允许星级列表.front(), false);
  update_status(QStringLiteral("已按左侧模板新建工作页签：%1")
                    .arg(t->名称.isEmpty() ? t->模板编号 : t->名称));
}

int PlanTrackingModule::_号码位数() const { return 获取彩种号码位数(m_lottery_code); }

QString PlanTrackingModule::_新建计划页签(const QString& 模板编号, int 星级, bool 自动生成) {
  std::optional<计划玩法模板> t = 查找计划玩法模板(模板编号, 星级);
  if (!t) {
    t = 查找计划玩法模板(模板编号);
  }
  if (!t) {
    t = 查找计划玩法模板(QStringLiteral("直选大底"), 1);
  }
  int star = t->支持星级(星级) ? 星级 : t->允许星级列表.front();
  const auto combos = _生成位置组合列表(star, t);
  计划页签 tab;
  tab.页签编号 = 计划页签::生成页签编号();
  tab.参数.星级 = t->候选类型 == 页面定位胆 ? 1 : star;
  tab.参数.模板编号 = t->模板编号;
  if (!combos.empty()) {
    tab.参数.位置名称 = combos.front().first;
    tab.参数.位置索引列表 = combos.front().second;
  }
  tab.开奖频率秒 = m_window_policy.resolve_frequency_seconds(m_lottery_code, m_lottery_name);
  tab.是否高频彩 = PlanTrackingScienceMixin::是否高频开奖频率(tab.开奖频率秒);

  QTabWidget* tabs = m_view->计划页签控件();
  if (m_tabs.有效索引(tabs->currentIndex()) && !m_syncing) {
    _保存当前控件到页签(tabs->currentIndex());
  }
  const QString title = _生成页签标题(tab);
  const QString id = tab.页签编号;
  m_tabs.添加(std::move(tab));
  m_view->set_plan_configuration_visible(true);
  int index = -1;
  {
    const QSignalBlocker blocker(tabs);
    index = tabs->addTab(m_view->create_tab_page(id), title);
    m_view->install_plan_tab_close_button(index);
    tabs->setCurrentIndex(index);
  }
  m_previous_index = index;
  _同步页签到控件(index);
  if (自动生成) {
    run_auto_plan_refresh();
  } else {
    schedule_auto_plan_refresh();
  }
  return id;
}

int PlanTrackingModule::_当前页签索引() const {
  if (m_view == nullptr) {
    return -1;
  }
  const int index = m_view->计划页签控件()->currentIndex();
  return m_tabs.有效索引(index) ? index : -1;
}

计划页签* PlanTrackingModule::_当前页签数据() { return m_tabs.按索引(_当前页签索引()); }

QString PlanTrackingModule::_生成页签标题(const 计划页签& tab) const {
  const QString position = tab.参数.位置名称.isEmpty() ? QStringLiteral("位置") : tab.参数.位置名称;
  const QString id = tab.参数.模板编号.isEmpty() ? QStringLiteral("直选大底") : tab.参数.模板编号;
  const std::optional<计划玩法模板> t = 查找计划玩法模板(id, tab.参数.星级);
  const QString name = t ? t->名称 : (id.isEmpty() ? QStringLiteral("计划") : id);
  const QString count = tab.参数.出号数量 == 0 ? QString() : QString::number(tab.参数.出号数量);
  return position + u'-' + name + count;
}

int PlanTrackingModule::_当前星级数字() const {
  return 显示::星级文本到数字(m_view->星级下拉()->currentText()).value_or(1);
}

std::optional<计划玩法模板> PlanTrackingModule::_当前模板() const {
  QComboBox* combo = m_view->玩法模板下拉();
  QString id = combo->currentData().toString();
  if (id.isEmpty()) {
    id = combo->currentText().isEmpty() ? QStringLiteral("直选大底") : combo->currentText();
  }
  return 查找计划玩法模板(id, _当前星级数字());
}

std::vector<std::pair<QString, std::vector<int>>> PlanTrackingModule::_生成位置组合列表(
    int 星级, const std::optional<计划玩法模板>& 模板) const {
  return 计划位置组合::生成列表(星级, 模板, _号码位数());
}

void PlanTrackingModule::_同步星级选项(const std::vector<int>& allowed_in,
                                       std::optional<int> star) {
  std::vector<int> allowed;
  for (int value : allowed_in.empty() ? std::vector<int>{1, 2, 3, 4, 5} : allowed_in) {
    if (value >= 1 && value <= 5 &&
        std::find(allowed.begin(), allowed.end(), value) == allowed.end()) {
      allowed.push_back(value);
    }
  }
  std::sort(allowed.begin(), allowed.end());
  if (allowed.empty()) {
    allowed = {1};
  }
  int chosen = star.value_or(_当前星级数字());
  if (std::find(allowed.begin(), allowed.end(), chosen) == allowed.end()) {
    chosen = allowed.front();
  }
  QStringList texts;
  for (int value : allowed) {
    texts.append(显示::数字到星级文本(value));
  }
  QComboBox* combo = m_view->星级下拉();
  const QSignalBlocker blocker(combo);
  QStringList current;
  for (int i = 0; i < combo->count(); ++i) {
    current.append(combo->itemText(i));
  }
  if (current != texts) {
    combo->clear();
    combo->addItems(texts);
  }
  combo->setCurrentText(显示::数字到星级文本(chosen));
}

void PlanTrackingModule::_同步模板专属控件口径(const std::optional<计划玩法模板>& t) {
  if (!t) {
    return;
  }
  _同步星级选项(t->允许星级列表, _当前星级数字());
  const bool positional = t->候选类型 == 页面定位胆;
  m_view->星级字段组()->setVisible(!positional);
  QSpinBox* ratio = m_view->AI推荐比例输入();
  const QSignalBlocker blocker(ratio);
  ratio->setRange(10, PlanTrackingScienceMixin::AI推荐比例上限(&*t));
  ratio->setSingleStep(positional ? 10 : 1);
  ratio->setToolTip(
      positional ? QStringLiteral("单位置按 10% 一个胆码换算；全位置按五星位置空间反推胆码数量")
                 : QStringLiteral("目标单式覆盖比例；不定位胆会先换算成展开后的单式比例"));
}

std::vector<int> PlanTrackingModule::_位置下拉索引() const {
  return 读取索引(m_view->位置下拉()->currentData());
}

void PlanTrackingModule::_重建位置选项() {
  const std::vector<int> remembered = _位置下拉索引();
  QComboBox* combo = m_view->位置下拉();
  {
    const QSignalBlocker blocker(combo);
    combo->clear();
    for (const auto& [name, indices] : _生成位置组合列表(_当前星级数字(), _当前模板())) {
      combo->addItem(name, 写入索引(indices));
    }
  }
  if (!remembered.empty()) {
    _设置位置选项(remembered);
  }
}

void PlanTrackingModule::_设置位置选项(const std::vector<int>& indices) {
  QComboBox* combo = m_view->位置下拉();
  for (int i = 0; i < combo->count(); ++i) {
    if (读取索引(combo->itemData(i)) == indices) {
      const QSignalBlocker blocker(combo);
      combo->setCurrentIndex(i);
      return;
    }
  }
}

void PlanTrackingModule::_重建模板选项() {
  QComboBox* combo = m_view->玩法模板下拉();
  const QString remembered = combo->currentData().toString();
  {
    const QSignalBlocker blocker(combo);
    combo->clear();
    for (const 计划玩法模板& t : 获取星级可用模板列表(_当前星级数字())) {
      combo->addItem(t.名称 + QStringLiteral(" · ") + t.分类, t.模板编号);
    }
  }
  _设置模板选项(remembered);
}

void PlanTrackingModule::_设置模板选项(const QString& 模板编号) {
  const QString id = 模板编号.isEmpty() ? QStringLiteral("直选大底") : 模板编号;
  QComboBox* combo = m_view->玩法模板下拉();
  const QSignalBlocker blocker(combo);
  const int index = combo->findData(id);
  combo->setCurrentIndex(index >= 0 ? index : (combo->count() > 0 ? 0 : -1));
}

自动参数环境 PlanTrackingModule::_参数环境() const {
  自动参数环境 env;
  env.彩种代码 = m_lottery_code;
  env.历史数量 = static_cast<int>(m_draws.size());
  env.开奖频率秒 = m_window_policy.resolve_frequency_seconds(m_lottery_code, m_lottery_name);
  env.当前位置索引列表 = _位置下拉索引();
  return env;
}

计划页签参数 PlanTrackingModule::_读取控件参数() const {
  const PlanTrackingView& v = *m_view;
  计划页签参数 p;
  const std::optional<计划玩法模板> t = _当前模板();
  p.星级 = t && t->候选类型 == 页面定位胆 ? 1 : _当前星级数字();
  const std::vector<int> indices = _位置下拉索引();
  p.位置名称 =
      v.位置下拉()->currentText().isEmpty() ? QStringLiteral("个位") : v.位置下拉()->currentText();
  p.位置索引列表 = indices.empty() ? std::vector<int>{0} : indices;
  p.模板编号 = t ? t->模板编号 : QStringLiteral("直选大底");
  p.策略 = 读取参数策略(v.参数策略下拉()->currentText());
  p.风险 = 读取风险模式(v.风险模式下拉()->currentText());
  p.出号数量模式 = 读取出号数量方式(v.出号数量方式下拉()->currentText());
  p.AI推荐比例 = v.AI推荐比例输入()->value();
  p.出号数量 = v.出号数量输入()->value();
  p.周期方式 = 读取计划周期方式(v.周期方式下拉()->currentText());
  p.计划周期 = v.预测周期输入()->value();
  p.参考期数 = v.参考期数输入()->value();
  p.展示候选数 = v.展示候选输入()->value();
  return p;
}

void PlanTrackingModule::_同步页签到控件(int index) {
  计划页签* tab = m_tabs.按索引(index);
  if (tab == nullptr) {
    return;
  }
  PlanTrackingView& v = *m_view;
  {
    const 同步中 guard(m_syncing);
    const QString id =
        tab->参数.模板编号.isEmpty() ? QStringLiteral("直选大底") : tab->参数.模板编号;
    std::optional<计划玩法模板> t = 查找计划玩法模板(id, tab->参数.星级);
    if (!t) {
      t = 查找计划玩法模板(id);
    }
    if (t && !t->支持星级(tab->参数.星级)) {
      tab->参数.星级 = t->允许星级列表.front();
    }
    _同步星级选项(t ? t->允许星级列表 : std::vector<int>{}, tab->参数.星级);
    _重建模板选项();
    _设置模板选项(id);
    _同步模板专属控件口径(_当前模板());
    _重建位置选项();
    _设置位置选项(tab->参数.位置索引列表.empty() ? std::vector<int>{0} : tab->参数.位置索引列表);
    选择文本(v.参数策略下拉(), 参数策略文本(tab->参数.策略));
    选择文本(v.风险模式下拉(), 风险模式文本(tab->参数.风险));
    选择文本(v.出号数量方式下拉(), 出号数量方式文本(tab->参数.出号数量模式));
    设置数值(v.AI推荐比例输入(),
             PlanTrackingScienceMixin::规范化AI推荐比例(t ? &*t : nullptr, tab->参数.AI推荐比例));
    if (const std::optional<计划玩法模板> current = _当前模板()) {
      const QSignalBlocker blocker(v.出号数量输入());
      v.出号数量输入()->setMaximum(
          std::max<int>(1, static_cast<int>(m_pool.号码池大小(*current, _当前星级数字()))));
    }
    设置数值(v.出号数量输入(), std::max(1, tab->参数.出号数量));
    选择文本(v.周期方式下拉(), 计划周期方式文本(tab->参数.周期方式));
    PlanTrackingView::set_spin_box_locked(v.预测周期输入(),
                                          tab->参数.周期方式 != 计划周期方式::手动设置);
    设置数值(v.预测周期输入(), std::max(1, tab->参数.计划周期));
    设置数值(v.参考期数输入(), std::max(8, tab->参数.参考期数));
    设置数值(v.展示候选输入(), std::max(1, tab->参数.展示候选数));
    _同步输出数量默认值();
  }
  m_current_plan = tab->当前计划单;
  v.方案状态标签()->setText(_页签状态文本(*tab));
  _刷新追号周期表格(tab->计划周期历史列表);
  if (m_current_plan) {
    标准计划单 sheet = *m_current_plan;
    _应用当前计划单(sheet);
  } else {
    _清空出号面板(QStringLiteral("等待生成"));
    _显示待生成底部信息(*tab);
  }
  v.计划列表提示标签()->setText(_生成页签标题(*tab));
  v.参数来源标签()->hide();
  if (m_push) m_push->refresh_send_button();
}

void PlanTrackingModule::_保存当前控件到页签(std::optional<int> index_in) {
  const int index = index_in.value_or(_当前页签索引());
  计划页签* tab = m_tabs.按索引(index);
  if (m_syncing || tab == nullptr) {
    return;
  }
  const 计划页签参数 before = tab->参数;
  const bool dropped = tab->应用参数(_读取控件参数());
  if (m_flow && !(tab->参数 == before)) {
    m_flow->作废(tab->页签编号);
  }
  tab->开奖频率秒 = m_window_policy.resolve_frequency_seconds(m_lottery_code, m_lottery_name);
  tab->是否高频彩 = PlanTrackingScienceMixin::是否高频开奖频率(tab->开奖频率秒);
  if (dropped && index == _当前页签索引()) {
    m_current_plan.reset();
    _刷新追号周期表格({});
    _清空出号面板(QStringLiteral("参数已变更"));
    m_view->方案状态标签()->setText(方案状态文本(tab->方案状态));
  }
  const QString title = _生成页签标题(*tab);
  m_view->计划页签控件()->setTabText(index, title);
  m_view->计划列表提示标签()->setText(title);
  m_view->参数来源标签()->hide();
  if (index == _当前页签索引() && !tab->有计划() && !m_current_plan) {
    _显示待生成底部信息(*tab);  // the bar names the choices now made
  }
}

void PlanTrackingModule::_同步科学参数到控件(const 自动参数记录& merged) {
  PlanTrackingView& v = *m_view;
  {
    const QSignalBlocker b1(v.出号数量方式下拉());
    const QSignalBlocker b2(v.AI推荐比例输入());
    const QSignalBlocker b3(v.周期方式下拉());
    const QSignalBlocker b4(v.出号数量输入());
    const QSignalBlocker b5(v.预测周期输入());
    const QSignalBlocker b6(v.参考期数输入());
    const QSignalBlocker b7(v.展示候选输入());
    _同步模板专属控件口径(_当前模板());
    v.出号数量方式下拉()->setCurrentText(出号数量方式文本(merged.出号数量模式));
    v.AI推荐比例输入()->setValue(merged.AI推荐比例);
    v.周期方式下拉()->setCurrentText(计划周期方式文本(merged.周期方式));
    v.出号数量输入()->setValue(std::max(1, merged.出号数量));
    v.预测周期输入()->setValue(std::max(1, merged.计划周期));
    v.参考期数输入()->setValue(std::max(8, merged.参考期数));
    v.展示候选输入()->setValue(std::max(1, merged.展示候选数));
  }
  PlanTrackingView::set_spin_box_locked(v.AI推荐比例输入(),
                                        merged.出号数量模式 != 出号数量方式::AI推荐数量);
  PlanTrackingView::set_spin_box_locked(v.出号数量输入(),
                                        merged.出号数量模式 != 出号数量方式::手动设置);
  PlanTrackingView::set_spin_box_locked(v.预测周期输入(),
                                        merged.周期方式 != 计划周期方式::手动设置);
  PlanTrackingView::set_spin_box_locked(v.参考期数输入(), true);
  PlanTrackingView::set_spin_box_locked(v.展示候选输入(), true);
}

void PlanTrackingModule::_同步输出数量默认值() {
  const std::optional<计划玩法模板> t = _当前模板();
  if (!t) {
    return;
  }
  _同步模板专属控件口径(t);
  计划页签参数 params = _读取控件参数();
  if (const 计划页签* tab = _当前页签数据(); tab != nullptr && _位置下拉索引().empty()) {
    params.位置索引列表 = tab->参数.位置索引列表;
  }
  const 自动参数环境 env = _参数环境();
  const int coverage_star = PlanTrackingScienceMixin::计算模板覆盖星级(
      &*t, _当前星级数字(), params.位置索引列表, env.当前位置索引列表);
  const 自动参数记录 automatic = m_science->计算科学自动参数(*t, coverage_star, params.风险,
                                                             params.AI推荐比例, params.策略, env);
  const 自动参数记录 merged = m_science->合并科学参数与用户设置(params, automatic, t, env);
  {
    const QSignalBlocker blocker(m_view->出号数量输入());
    m_view->出号数量输入()->setMaximum(
        static_cast<int>(std::clamp<long long>(merged.总候选注数, 1, 1000000)));
  }
  _同步科学参数到控件(merged);
  if (!m_silent) {
    m_view->出号范围标签()->setText(merged.摘要);
  }
  m_view->参数来源标签()->hide();
}

std::optional<自动参数记录> PlanTrackingModule::_刷新页签自动参数(int index) {
  计划页签* tab = m_tabs.按索引(index);
  if (tab == nullptr) {
    return std::nullopt;
  }
  std::optional<计划玩法模板> t = 查找计划玩法模板(tab->参数.模板编号, tab->参数.星级);
  if (!t) {
    t = _当前模板();
  }
  if (!t) {
    return std::nullopt;
  }
  自动参数环境 env = _参数环境();
  const int coverage_star = PlanTrackingScienceMixin::计算模板覆盖星级(
      &*t, tab->参数.星级, tab->参数.位置索引列表, env.当前位置索引列表);
  const 自动参数记录 automatic = m_science->计算科学自动参数(
      *t, coverage_star, tab->参数.风险, tab->参数.AI推荐比例, tab->参数.策略, env);
  const 自动参数记录 merged = m_science->合并科学参数与用户设置(tab->参数, automatic, t, env);
  // The values a generation runs with become the tab's, without counting as
  // a change of the user's choices.
  tab->参数.AI推荐比例 = merged.AI推荐比例;
  tab->参数.出号数量 = merged.出号数量;
  tab->参数.计划周期 = merged.计划周期;
  tab->参数.参考期数 = merged.参考期数;
  tab->参数.展示候选数 = merged.展示候选数;
  tab->开奖频率秒 = merged.开奖频率秒;
  tab->是否高频彩 = merged.是否高频彩;
  tab->自动参数 = merged.页签自动参数();
  if (!m_silent && index == _当前页签索引()) {
    _同步科学参数到控件(merged);
    m_view->出号范围标签()->setText(merged.摘要);
  }
  return merged;
}

void PlanTrackingModule::handle_star_changed() {
  if (m_syncing) {
    return;
  }
  _重建模板选项();
  _同步模板专属控件口径(_当前模板());
  _重建位置选项();
  _同步输出数量默认值();
  _保存当前控件到页签();
  schedule_auto_plan_refresh();
}

void PlanTrackingModule::handle_template_changed() {
  if (m_syncing) {
    return;
  }
  _同步模板专属控件口径(_当前模板());
  _重建位置选项();
  _同步输出数量默认值();
  _保存当前控件到页签();
  schedule_auto_plan_refresh();
}

void PlanTrackingModule::handle_output_mode_changed() {
  if (m_syncing) {
    return;
  }
  _同步输出数量默认值();
  _保存当前控件到页签();
  schedule_auto_plan_refresh();
}

void PlanTrackingModule::handle_period_mode_changed() {
  if (m_syncing) {
    return;
  }
  const QString text = m_view->周期方式下拉()->currentText();
  PlanTrackingView::set_spin_box_locked(m_view->预测周期输入(), text != QStringLiteral("手动设置"));
  if (text == QStringLiteral("AI推荐周期")) {
    _同步输出数量默认值();
  }
  _保存当前控件到页签();
  schedule_auto_plan_refresh();
}

void PlanTrackingModule::handle_parameter_strategy_changed() {
  if (m_syncing) {
    return;
  }
  _应用参数策略预设(m_view->参数策略下拉()->currentText());
}

void PlanTrackingModule::handle_config_changed() {
  if (m_syncing) {
    return;
  }
  const QObject* origin = sender();
  if (origin != m_view->出号数量输入() && origin != m_view->预测周期输入()) {
    _同步输出数量默认值();
  }
  _保存当前控件到页签();
  schedule_auto_plan_refresh();
}

void PlanTrackingModule::_应用参数策略预设(const QString& name) {
  if (_当前页签数据() == nullptr) {
    return;
  }
  {
    const 同步中 guard(m_syncing);
    选择文本(m_view->参数策略下拉(), 参数策略文本(读取参数策略(name)));
  }
  _同步输出数量默认值();
  _保存当前控件到页签();
  schedule_auto_plan_refresh();
}

void PlanTrackingModule::reset_advanced_parameters_to_ai() {
  if (_当前页签数据() == nullptr) {
    return;
  }
  {
    const 同步中 guard(m_syncing);
    选择文本(m_view->参数策略下拉(), QStringLiteral("多窗均衡"));
    选择文本(m_view->出号数量方式下拉(), QStringLiteral("AI推荐数量"));
    选择文本(m_view->周期方式下拉(), QStringLiteral("AI推荐周期"));
    PlanTrackingView::set_spin_box_locked(m_view->预测周期输入(), true);
    PlanTrackingView::set_spin_box_locked(m_view->出号数量输入(), true);
  }
  _同步输出数量默认值();
  _保存当前控件到页签();
  schedule_auto_plan_refresh();
  update_status(QStringLiteral("已恢复多窗均衡和 AI 推荐参数，风险模式与目标覆盖率保持不变"));
}

void PlanTrackingModule::schedule_auto_plan_refresh() {
  if (m_syncing || m_auto_refresh == nullptr) {
    return;
  }
  m_auto_refresh->start();
}

void PlanTrackingModule::run_auto_plan_refresh() {
  const int index = _当前页签索引();
  const 计划页签* tab = m_tabs.按索引(index);
  if (tab == nullptr || tab->有计划() || (m_flow && m_flow->生成中(tab->页签编号))) {
    return;
  }
  try {
    _刷新页签自动参数(index);
    if (m_flow) {
      m_flow->请求生成(*this, tab->页签编号, std::nullopt);
    }
  } catch (const std::exception& error) {
    // A timer slot: nothing above would catch it.
    _显示中文错误(QStringLiteral("计划生成失败：") + QString::fromUtf8(error.what()));
  }
}

void PlanTrackingModule::handle_tab_changed(int index) {
  if (m_syncing) {
    return;
  }
  if (m_tabs.有效索引(m_previous_index)) {
    _保存当前控件到页签(m_previous_index);
  }
  m_previous_index = index;
  _同步页签到控件(index);
  schedule_auto_plan_refresh();
}

void PlanTrackingModule::_移除页签(int index) {
  QTabWidget* tabs = m_view->计划页签控件();
  {
    const 同步中 guard(m_syncing);
    if (const 计划页签* tab = m_tabs.按索引(index)) {
      m_displays.remove(tab->页签编号);
    }
    m_tabs.移除(index);
    QWidget* page = tabs->widget(index);
    tabs->removeTab(index);
    delete page;
  }
  if (m_tabs.数量() == 0) {
    _显示空页签();
  } else {
    m_previous_index = tabs->currentIndex();
    _同步页签到控件(m_previous_index);
  }
  update_status(QStringLiteral("计划页签已关闭，后台跟踪已停止"));
}

void PlanTrackingModule::_显示空页签() {
  m_previous_index = -1;
  m_current_plan.reset();
  m_view->set_plan_configuration_visible(false);
  _清空出号面板(QStringLiteral("暂无运行计划"));
  _刷新追号周期表格({});
  m_view->show_plan_empty_state(
      QStringLiteral("当前没有运行中的计划，请从左侧玩法模板选择需要运行的计划。"));
  m_view->当前计划信息值()->setText(QStringLiteral("暂无运行计划"));
  m_view->当前计划状态值()->setText(显示::生成当前计划状态摘要(计划绩效{}));
  m_view->当前预测周期值()->setText(QStringLiteral("-"));
  m_view->风险提示值()->setText(QStringLiteral("计划页签已经关闭，后续开奖不会继续统计该计划。"));
}

void PlanTrackingModule::handle_tab_close_requested(int index) {
  if (!m_tabs.有效索引(index)) {
    return;
  }
  m_auto_refresh->stop();
  _保存当前控件到页签();
  _移除页签(index);
}

void PlanTrackingModule::_关闭计划页签编号(const QString& 页签编号) {
  handle_tab_close_requested(m_tabs.查找索引(页签编号));
}

void PlanTrackingModule::handle_plan_tab_moved(int, int) {
  QStringList ids;
  for (int i = 0; i < m_view->计划页签控件()->count(); ++i) {
    ids.append(m_view->tab_id_at(i));
  }
  m_tabs.按编号重排(ids);
  m_previous_index = m_view->计划页签控件()->currentIndex();
  _同步页签到控件(m_previous_index);
}

QMenu* PlanTrackingModule::_build_plan_tab_context_menu(int index) {
  auto* menu = new QMenu(m_view->plan_tab_bar());
  menu->setStyleSheet(主题配置::菜单样式(1, 主题配置::圆角小));
  const QString id = m_view->tab_id_at(index);
  connect(menu->addAction(QStringLiteral("关闭当前计划")), &QAction::triggered, this,
          [this, id, index] {
            if (!id.isEmpty()) {
              _关闭计划页签编号(id);
            } else {
              handle_tab_close_requested(index);
            }
          });
  return menu;
}

bool PlanTrackingModule::_should_defer_plan_table_refresh() const {
  return !m_work_tab_active || m_silent;
}

bool PlanTrackingModule::应用生成结果(const QString& 页签编号, std::vector<标准计划单> sheets,
                                      std::shared_ptr<const 计划出号展示> 展示) {
  const int index = m_tabs.查找索引(页签编号);
  计划页签* tab = m_tabs.按索引(index);
  if (tab == nullptr || sheets.empty()) {
    return false;
  }
  计划残留 replaced;
  if (展示 && 展示->适用于(sheets.front())) {
    replaced.展示 = m_displays.take(页签编号);
    m_displays.insert(页签编号, std::move(展示));
  }
  // The plan runs with the automatic parameters of this moment; storing
  // them keeps a later look at the controls from reading as a change.
  _刷新页签自动参数(index);
  const auto kept = static_cast<std::size_t>(std::max(1, tab->参数.展示候选数));
  if (sheets.size() > kept) {
    sheets.resize(kept);
  }
  replaced.计划单列表 = std::exchange(tab->AI周期候选列表, std::move(sheets));
  replaced.计划单 = std::exchange(tab->当前计划单, tab->AI周期候选列表.front());
  tab->方案状态 = 显示::生成计划运行状态(tab->当前计划单);
  tab->当前计划单->计划状态 = 方案状态文本(tab->方案状态);
  tab->当前轮次索引 = 0;
  // Issues judged against the previous plan say nothing about this one.
  tab->已判定期号列表.clear();
  replaced.轮次列表 = std::exchange(tab->追号轮次列表,
                                    生成追号轮次(*tab->当前计划单, m_lottery_code,
                                                 查找开奖日期(m_draws, tab->当前计划单->最新期号)));
  m_trace->写入(QStringLiteral("自动生成计划"), &*tab->当前计划单, tab->追号轮次列表);
  const 标准计划单& plan = *tab->当前计划单;
  const QString title =
      QStringLiteral("%1-%2%3").arg(plan.位置名称, plan.玩法类型).arg(plan.输出注数);
  m_view->计划页签控件()->setTabText(index, title);
  if (index == _当前页签索引() && !_should_defer_plan_table_refresh()) {
    const bool formal = tab->方案状态 == 页签方案状态::运行中;
    m_view->计划列表提示标签()->setText(title);
    _刷新追号周期表格(tab->计划周期历史列表);
    QTableWidget* table = m_view->计划表格();
    if (table->rowCount() > 0) {
      table->selectRow(table->rowCount() - 1);
    }
    标准计划单 sheet = plan;
    _应用当前计划单(sheet);
    m_view->AI状态值标签()->setText(formal ? QStringLiteral("已生成 %1 期方案").arg(plan.计划周期)
                                           : QStringLiteral("观察计划"));
    update_status(formal ? QStringLiteral("VelquaAI已生成正式追号方案，周期表已展开")
                         : QStringLiteral("当前未达到正式AI出号门槛，已生成观察计划用于继续复盘"));
  } else if (index == _当前页签索引()) {
    m_detail_dirty = true;  // shown once the page is in front again
  }
  _后台释放(std::move(replaced));
  if (tab->方案状态 == 页签方案状态::运行中 && m_push) {
    // A moment later, so the page has shown the plan before it is pushed.
    QPointer<PlanTrackingModule> self(this);
    时钟::延后执行(this, 360, [self, 页签编号] {
      if (self && self->m_push) self->m_push->auto_queue().enqueue(页签编号);
    });
  }
  if (index == _当前页签索引() && m_push) m_push->refresh_send_button();
  // Draws that came while the plan was being made are judged next.
  _schedule_overdue_draw_plan_processing_if_needed(250);
  return true;
}

void PlanTrackingModule::_后台释放(计划残留 remains) {
  if (!m_trace) {
    return;
  }
  auto held = std::make_shared<计划残留>(std::move(remains));
  // A closing page frees them here, as the queue no longer takes work.
  m_trace->队列().加入([held = std::move(held)](const 取消令牌&) mutable { held.reset(); });
}

void PlanTrackingModule::生成失败(const QString& 页签编号, const QString& error) {
  const int index = m_tabs.查找索引(页签编号);
  计划页签* tab = m_tabs.按索引(index);
  if (tab == nullptr) {
    return;
  }
  tab->方案状态 = 页签方案状态::生成失败等待重试;
  if (tab->当前计划单) {
    tab->当前计划单->计划状态 = 方案状态文本(tab->方案状态);
  }
  const QString message = QStringLiteral("计划生成失败：") + error;
  if (index == _当前页签索引() && !_should_defer_plan_table_refresh()) {
    _显示中文错误(message);
    m_view->方案状态标签()->setText(_页签状态文本(*tab));
  } else {
    获取日志器("计划追号")->warn("{}，页签={}", message, 页签编号);
  }
}

void PlanTrackingModule::生成已开始(const QString& 页签编号, bool 开奖后换计划) {
  const int index = m_tabs.查找索引(页签编号);
  计划页签* tab = m_tabs.按索引(index);
  if (tab == nullptr) {
    return;
  }
  tab->方案状态 = 开奖后换计划 ? 页签方案状态::AI后台分析中 : 页签方案状态::AI分析中;
  if (tab->当前计划单) {
    tab->当前计划单->计划状态 = 方案状态文本(tab->方案状态);
  }
  if (index != _当前页签索引() || _should_defer_plan_table_refresh()) {
    return;
  }
  m_view->方案状态标签()->setText(_页签状态文本(*tab));
  m_view->AI状态值标签()->setText(开奖后换计划 ? QStringLiteral("后台分析中")
                                               : QStringLiteral("分析中"));
  update_status(开奖后换计划 ? QStringLiteral("本轮已完成判定，VelquaAI正在后台生成下一轮计划...")
                             : QStringLiteral("VelquaAI正在按当前星级、位置和玩法模板出号..."));
}

void PlanTrackingModule::无法生成(const QString& 页签编号, const QString& message) {
  const int index = m_tabs.查找索引(页签编号);
  if (index < 0 || index != _当前页签索引() || _should_defer_plan_table_refresh()) {
    return;
  }
  m_current_plan.reset();
  _清空出号面板(QStringLiteral("等待数据"));
  _刷新追号周期表格({});
  m_view->show_plan_empty_state(message);
  _刷新底部信息(QStringLiteral("%1 / 计划追号").arg(m_lottery_name), message);
  update_status(message);
}

void PlanTrackingModule::_应用当前计划单(const 标准计划单& sheet_in) {
  标准计划单 sheet = sheet_in;
  QString status = sheet.计划状态;
  if (计划页签* tab = _当前页签数据()) {
    tab->参数.计划周期 = sheet.计划周期;
    status = _页签状态文本(*tab);
  }
  m_view->方案状态标签()->setText(status);
  if (m_view->预测周期输入()->value() != sheet.计划周期) {
    设置数值(m_view->预测周期输入(), sheet.计划周期);
  }
  _刷新出号面板(sheet);
  计划残留 previous;
  previous.计划单 = std::exchange(m_current_plan, sheet);
  if (计划页签* tab = _当前页签数据()) {
    tab->当前计划单 = sheet;
  }
  const QString risk = !sheet.风控提示.isEmpty() ? sheet.风控提示 : sheet.AI预测分析;
  _刷新底部信息(QStringLiteral("%1 / %2 / %3").arg(sheet.彩种名称, sheet.玩法名称, sheet.星级),
                risk);
  _写入外接取号缓存(&sheet);
  _后台释放(std::move(previous));
  if (m_push) m_push->redraw();
}

void PlanTrackingModule::_刷新出号面板(标准计划单& sheet) {
  PlanTrackingView& v = *m_view;
  v.复制号码按钮()->setEnabled(true);
  const bool can_add = 计划可添加至智能投注(sheet);
  v.加入返奖按钮()->setEnabled(can_add);
  v.加入返奖按钮()->setToolTip(
      can_add ? QStringLiteral("把当前计划的出号逻辑添加至智能投注，创建为方案")
              : QStringLiteral("当前计划缺少可传递的出号逻辑，不能添加至智能投注"));
  const std::shared_ptr<const 计划出号展示> display = _出号展示(sheet);
  display->整理(sheet);
  const QStringList& numbers = display->展示号码列表;
  _显示出号文本(numbers.isEmpty() ? sheet.取号文本().trimmed() : display->展示号码文本);
  v.趋势分析按钮()->setEnabled(!numbers.isEmpty());
  const 计划页签* tab = _当前页签数据();
  v.出号状态标签()->setText(tab == nullptr ? QStringLiteral("等待自动分析") : _页签状态文本(*tab));
  const long long groups = !numbers.isEmpty()    ? numbers.size()
                           : sheet.输出注数 != 0 ? sheet.输出注数
                                                 : sheet.推荐号码列表.size();
  v.组号数量标签()->setText(QStringLiteral("组号：%1组").arg(groups));
  QString title = QStringLiteral("%1 %2 %3").arg(sheet.星级, sheet.位置名称, sheet.玩法类型);
  if (numbers.size() > 显示::大号码包提示阈值) {
    title += 显示::号码较多提示;
  }
  v.出号标题标签()->setText(title);
  const 计划绩效 performance = tab == nullptr ? 计划绩效{} : tab->计算绩效();
  const auto rows = 显示::生成计划指标行(sheet, display->输出候选文本, performance);
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    v.出号统计表()->setItem(row, 0, 表格项(rows[static_cast<std::size_t>(row)].first));
    v.出号统计表()->setItem(row, 1, 表格项(rows[static_cast<std::size_t>(row)].second));
  }
}

void PlanTrackingModule::_设置出号号码列表(const QStringList& numbers_in, const QString& 默认文本,
                                           bool 已经排序) {
  QStringList numbers;
  for (const QString& number : numbers_in) {
    if (!number.trimmed().isEmpty()) {
      numbers.append(number.trimmed());
    }
  }
  if (!已经排序) {
    numbers = 显示::排序推荐号码列表(numbers);
  }
  _显示出号文本(numbers.isEmpty() ? 默认文本.trimmed() : numbers.join(u' '));
}

void PlanTrackingModule::_显示出号文本(const QString& text) {
  // Laying out a large package is the box's costly part: the same text
  // again (a tab reloaded, a plan marked) keeps the box as it is.
  const bool unchanged = !m_pages.isEmpty() && m_pages.front() == text;
  m_full_text = text;
  m_pages = m_full_text.isEmpty() ? QStringList{} : QStringList{m_full_text};
  PlanTrackingView& v = *m_view;
  for (QWidget* widget :
       {static_cast<QWidget*>(v.号码上一页按钮()), static_cast<QWidget*>(v.号码页码标签()),
        static_cast<QWidget*>(v.号码下一页按钮())}) {
    widget->hide();
  }
  v.号码上一页按钮()->setEnabled(false);
  v.号码下一页按钮()->setEnabled(false);
  if (m_pages.isEmpty()) {
    v.推荐号文本框()->clear();
    v.号码页码标签()->setText(QStringLiteral("0 / 0"));
    return;
  }
  // The whole package in one call: outside tools read the box as it stands.
  if (!unchanged) {
    v.推荐号文本框()->setPlainText(m_pages.front());
  }
  v.号码页码标签()->setText(QStringLiteral("1 / 1"));
}

void PlanTrackingModule::_清空出号面板(const QString& 状态) {
  PlanTrackingView& v = *m_view;
  m_full_text.clear();
  m_pages.clear();
  v.推荐号文本框()->clear();
  v.出号状态标签()->setText(状态);
  v.组号数量标签()->setText(QStringLiteral("组号：--"));
  v.号码页码标签()->setText(QStringLiteral("0 / 0"));
  v.号码页码标签()->hide();
  for (QPushButton* button : {v.号码上一页按钮(), v.号码下一页按钮()}) {
    button->hide();
    button->setEnabled(false);
  }
  v.出号标题标签()->setText(QStringLiteral("当前激活页签号码"));
  for (QPushButton* button : {v.复制号码按钮(), v.加入返奖按钮(), v.趋势分析按钮()}) {
    button->setEnabled(false);
  }
  const auto rows = 显示::空计划指标行();
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    v.出号统计表()->setItem(row, 0, 表格项(rows[static_cast<std::size_t>(row)].first));
    v.出号统计表()->setItem(row, 1, 表格项(rows[static_cast<std::size_t>(row)].second));
  }
  _写入外接取号缓存(nullptr);
  if (m_push) m_push->redraw();
}

void PlanTrackingModule::_显示待生成底部信息(const 计划页签& tab) {
  _刷新底部信息(_生成页签标题(tab),
                QStringLiteral("选择星级、位置、玩法模板和风险模式后，系统会自动生成计划。"));
  m_view->当前计划状态值()->setText(方案状态文本(页签方案状态::等待自动分析));
  m_view->当前预测周期值()->setText(QStringLiteral("系统将自动计算出号数量、参考期数和计划周期"));
}

void PlanTrackingModule::handle_plan_selection_changed() {
  QTableWidget* table = m_view->计划表格();
  const QTableWidgetItem* item = table->currentItem();
  const int row = item == nullptr ? -1 : item->row();
  if (row < 0 || !m_current_plan || !table->selectionModel()->isRowSelected(row, {})) {
    return;
  }
  const QTableWidgetItem* result = table->item(row, 3);
  const QTableWidgetItem* deadline = table->item(row, 2);
  const QTableWidgetItem* numbers = table->item(row, 4);
  const 标准计划单& plan = *m_current_plan;
  QString risk = numbers == nullptr ? QString() : numbers->data(行角色 + 3).toString();
  if (risk.isEmpty()) risk = plan.风控提示;
  if (risk.isEmpty()) risk = plan.AI预测分析;
  PlanTrackingView& v = *m_view;
  v.当前计划信息值()->setText(QStringLiteral("%1 / %2").arg(plan.彩种名称, plan.玩法名称));
  v.当前计划状态值()->setText(QStringLiteral("查看周期：") +
                              (result == nullptr ? QStringLiteral("-") : result->text()));
  v.当前预测周期值()->setText(deadline == nullptr ? QStringLiteral("-") : deadline->text());
  v.风险提示值()->setText(risk.isEmpty() ? QStringLiteral("当前方案暂无额外风险提示。") : risk);
}

void PlanTrackingModule::_刷新底部信息(const QString& 计划信息, const QString& 风险提示) {
  PlanTrackingView& v = *m_view;
  const 计划页签* tab = m_tabs.按索引(_当前页签索引());
  const 计划绩效 performance = tab == nullptr ? 计划绩效{} : tab->计算绩效();
  const QString info = m_current_plan ? 显示::生成当前计划信息摘要(*m_current_plan) : QString();
  v.当前计划信息值()->setText(info.isEmpty() ? 计划信息 : info);
  v.当前计划状态值()->setText(显示::生成当前计划状态摘要(performance));
  v.当前预测周期值()->setText(显示::生成当前预测周期文本(tab, m_current_plan));
  const QString fallback =
      风险提示.isEmpty() ? QStringLiteral("当前方案暂无额外风险提示。") : 风险提示;
  if (!m_current_plan) {
    v.风险提示值()->setText(fallback);
    return;
  }
  计划质量摘要参数 options;
  options.运行表现 = 运行表现(performance);
  options.已加入智能投注 = false;
  const QString coverage = _出号展示(*m_current_plan)->输出候选文本;
  if (!coverage.isEmpty() && coverage != QStringLiteral("-")) {
    options.附加理由 = QStringList{QStringLiteral("覆盖") + coverage};
  }
  const QString summary = m_current_plan->生成质量摘要(options).summary_text;
  v.风险提示值()->setText(summary.isEmpty() ? fallback : summary);
}

void PlanTrackingModule::_显示中文错误(const QString& message) {
  m_current_plan.reset();
  if (m_view == nullptr) {
    update_status(message);
    return;
  }
  m_view->AI状态值标签()->setText(QStringLiteral("异常"));
  _清空出号面板(QStringLiteral("生成失败"));
  m_view->show_plan_empty_state(message);
  _刷新底部信息(QStringLiteral("%1 / 计划追号").arg(m_lottery_name), message);
  update_status(message);
}

void PlanTrackingModule::_刷新追号周期表格(const std::vector<计划周期记录>& archived) {
  if (_should_defer_plan_table_refresh()) {
    m_table_dirty = true;
    return;
  }
  // The running cycle follows the archived ones.
  std::vector<计划周期记录> rows = archived;
  if (const 计划页签* tab = _当前页签数据(); tab != nullptr && tab->当前计划单) {
    rows.push_back(生成当前周期展示行(*tab->当前计划单, tab->追号轮次列表));
  }
  QTableWidget* table = m_view->计划表格();
  const int previous = table->rowCount();
  {
    const QSignalBlocker blocker(table);
    table->setRowCount(static_cast<int>(rows.size()));
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
      const 计划周期记录& record = rows[static_cast<std::size_t>(row)];
      auto* index = 表格项(QString::number(row + 1));
      auto* period = 表格项(record.计划期间.isEmpty() ? QStringLiteral("-") : record.计划期间);
      auto* deadline = 表格项(record.最终截止.isEmpty() ? QStringLiteral("-") : record.最终截止);
      // Read whole here when a narrow window shortens the column.
      deadline->setToolTip(record.最终截止);
      const QString result_text =
          record.计划结果.isEmpty() ? QStringLiteral("进行中") : record.计划结果;
      auto* result = 表格项(result_text);
      result->setForeground(QColor(显示::计划结果颜色(result_text)));
      result->setToolTip(record.命中规则);
      auto* numbers = 表格项(显示::缩略文本(record.当前推荐号, 复盘单元格长度));
      numbers->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      numbers->setToolTip(显示::缩略文本(record.当前推荐号, 复盘提示长度));
      numbers->setData(行角色 + 2, record.当前推荐号);
      numbers->setData(行角色 + 3, record.运行说明);
      int column = 0;
      for (QTableWidgetItem* item : {index, period, deadline, result, numbers}) {
        table->setItem(row, column++, item);
      }
    }
  }
  if (rows.empty()) {
    m_view->show_plan_empty_state(
        QStringLiteral("当前计划正在准备中，生成后会在这里显示周期和复盘结果。"));
    return;
  }
  m_view->show_plan_table();
  if (previous != table->rowCount()) {
    table->scrollToBottom();
  }
}

void PlanTrackingModule::handle_plan_table_header_clicked(int logical_index) {
  if (logical_index != 0) {
    return;
  }
  QTableWidget* table = m_view->计划表格();
  if (table->rowCount() == 0) {
    update_status(QStringLiteral("当前计划复盘表没有可选择的内容"));
    return;
  }
  table->setCurrentCell(0, 0);
  table->selectAll();
  update_status(QStringLiteral("已全选计划复盘表，共 %1 行").arg(table->rowCount()));
}

void PlanTrackingModule::copy_selected_plan_table_rows() {
  QTableWidget* table = m_view->计划表格();
  QList<int> rows;
  for (const QModelIndex& index : table->selectionModel()->selectedRows()) {
    rows.append(index.row());
  }
  std::sort(rows.begin(), rows.end());
  if (rows.isEmpty()) {
    update_status(QStringLiteral("请先选择要复制的计划复盘记录"));
    return;
  }
  QStringList lines;
  QStringList header;
  for (int column = 0; column < table->columnCount(); ++column) {
    header.append(table->horizontalHeaderItem(column)->text());
  }
  lines.append(header.join(u'\t'));
  for (int row : rows) {
    QStringList cells;
    for (int column = 0; column < table->columnCount(); ++column) {
      const QTableWidgetItem* item = table->item(row, column);
      QString text = item == nullptr ? QString() : item->text();
      if (column == 4 && item != nullptr) {
        text = item->data(行角色 + 2).toString();
      }
      cells.append(单行(text));
    }
    lines.append(cells.join(u'\t'));
  }
  QApplication::clipboard()->setText(lines.join(u'\n'));
  update_status(QStringLiteral("已复制计划复盘表，共 %1 行").arg(rows.size()));
}

void PlanTrackingModule::show_risk_mode_help() {
  auto* dialog = new RiskModeHelpDialog(m_view->风险模式下拉()->currentText(), this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->open();
}
