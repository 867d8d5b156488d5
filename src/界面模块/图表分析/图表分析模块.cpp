/*
 * Runs the chart page: a click in the analysis list picks an item, a background task reads draws
 * and builds a trend table model, and three stacked tables display it. The item name is the key to
 * it all: 解析项目名称 turns it into type, position, digit indexes and star, always against the digit
 * count of the current lottery. _刷新当前项目 stores these in the m_当前 members and starts the task.
 * update_data switches the lottery, and drops the selection if the new lottery lacks its
 * positions.
 */
#include "界面模块/图表分析/图表分析模块.h"

#include "数据模块/号码位置.h"
#include "界面模块/图表分析/走势表格填充.h"

#include "数据模块/彩票开奖配置.h"
#include "数据模块/桌面开奖查询服务.h"
#include "界面模块/主题配置.h"
#include "界面模块/基础架构/page_registry.h"
#include "界面模块/通用组件/table_view_utils.h"
#include "界面模块/通用组件/开奖数据表格.h"
#include "网络数据平台/默认彩种配置.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>

namespace 图表分析模块_文件 {

// One key for starting, querying and cancelling, so 刷新中 and _重置分析选择状态 reach the task that _刷新当前项目
// started.
const QString k走势任务 = QStringLiteral("走势");

// Sets the order of the item buttons and the order in which 解析项目名称 tries the endings. No word is
// the ending of another, so reordering does not alter the parsing.
constexpr std::array<走势分析类型, 3> k分析类型{走势分析类型::综合分析, 走势分析类型::指标分析,
                                                走势分析类型::形态分析};

QStringList 分析类型列表() {
  QStringList words;
  for (const 走势分析类型 type : k分析类型) words << 走势分析类型文字(type);
  return words;
}

QLabel* 文字(const QString& text, const QString& style, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  // Plain text, because the same kind of label shows error messages, where markup characters must
  // appear as they are.
  label->setTextFormat(Qt::PlainText);
  label->setStyleSheet(style);
  return label;
}

}  // namespace 图表分析模块_文件

// These words are also the endings by which 解析项目名称 recognises an item, so a changed word changes
// the item names as well. 综合分析 shares the final return with values outside the enum.
QString 走势分析类型文字(走势分析类型 类型) {
  switch (类型) {
    case 走势分析类型::指标分析:
      return QStringLiteral("指标分析");
    case 走势分析类型::形态分析:
      return QStringLiteral("形态分析");
    case 走势分析类型::综合分析:
      break;
  }
  return QStringLiteral("综合分析");
}

const 分析项目表& ChartAnalysisModule::分析项目() {
  using namespace 图表分析模块_文件;
  static const 分析项目表 items = [] {
    const QStringList all = 分析类型列表();
    // Written out by hand, so it must stay equal to the word 走势分析类型文字 gives for 综合分析; otherwise
    // the one-star items no longer parse.
    const QStringList one{QStringLiteral("综合分析")};
    // Gives the same types to each position of a group. The groups below list each way to pick
    // two, three, four or five of the five places: 10, 10, 5 and 1.
    auto group = [](const QStringList& positions, const QStringList& types) {
      std::vector<分析位置项> out;
      for (const QString& p : positions) {
        out.emplace_back(p, types);
      }
      return out;
    };
    return 分析项目表{
        {QStringLiteral("一星分析"), group(位置名称列表(), one)},
        {QStringLiteral("二星分析"),
         group({QStringLiteral("万千"), QStringLiteral("万百"), QStringLiteral("万十"),
                QStringLiteral("万个"), QStringLiteral("千百"), QStringLiteral("千十"),
                QStringLiteral("千个"), QStringLiteral("百十"), QStringLiteral("百个"),
                QStringLiteral("十个")},
               all)},
        {QStringLiteral("三星分析"),
         group({QStringLiteral("万千百"), QStringLiteral("万千十"), QStringLiteral("万千个"),
                QStringLiteral("万百十"), QStringLiteral("万百个"), QStringLiteral("万十个"),
                QStringLiteral("千百十"), QStringLiteral("千百个"), QStringLiteral("千十个"),
                QStringLiteral("百十个")},
               all)},
        {QStringLiteral("四星分析"),
         group({QStringLiteral("万千百十"), QStringLiteral("万千百个"), QStringLiteral("万千十个"),
                QStringLiteral("万百十个"), QStringLiteral("千百十个")},
               all)},
        {QStringLiteral("五星分析"), group({QStringLiteral("万千百十个")}, all)}};
  }();
  return items;
}

ChartAnalysisModule::ChartAnalysisModule(QWidget* parent,
                                         std::shared_ptr<const 桌面开奖查询服务> 数据服务)
    : BaseModule(parent),
      m_service(数据服务 ? std::move(数据服务) : std::make_shared<const 桌面开奖查询服务>()),
      m_当前彩种代码(默认彩种代码()),
      m_当前彩种名称(默认彩种名称()) {
  set_module_name(QStringLiteral("图表分析"));
}

// Header and chart area are built hidden and appear with the first selection. Inside the chart
// area the empty-state labels and the trend table share one column and are swapped by success or
// failure of a refresh.
void ChartAnalysisModule::init_ui() {
  using namespace 图表分析模块_文件;
  status_label()->hide();
  main_layout->setContentsMargins(0, 0, 0, 0);
  main_layout->setSpacing(0);
  setStyleSheet(主题配置::页面背景样式());

  auto* row = new QHBoxLayout();
  row->setContentsMargins(12, 12, 12, 12);
  row->setSpacing(12);
  m_分析列表 = new 图表分析列表组件(
      分析项目(), [this](const QString& g, const QString& i) { 选择分析项目(g, i); }, this);
  row->addWidget(m_分析列表, 0);

  auto* work = new QVBoxLayout();
  work->setSpacing(12);

  // Selectors by object name: a plain "QFrame" rule would frame every label too.
  m_工作区头部 = new QFrame(this);
  m_工作区头部->setObjectName(QStringLiteral("chartWorkHeader"));
  m_工作区头部->setStyleSheet(主题配置::面板样式(QStringLiteral("QFrame#chartWorkHeader")));
  auto* header = new QHBoxLayout(m_工作区头部);
  header->setContentsMargins(18, 12, 18, 12);
  header->setSpacing(14);
  auto* titles = new QVBoxLayout();
  titles->setSpacing(4);
  m_工作区标题 = 文字(QStringLiteral("图表分析"), 主题配置::标题文字样式(20), m_工作区头部);
  m_工作区说明 = 文字(QStringLiteral("选择分析项目后显示对应图表工作区"),
                      主题配置::说明文字样式(13), m_工作区头部);
  titles->addWidget(m_工作区标题);
  titles->addWidget(m_工作区说明);
  header->addLayout(titles, 1);
  header->addWidget(文字(QStringLiteral("期数"), 主题配置::说明文字样式(13), m_工作区头部));
  m_期数输入框 = new QLineEdit(QStringLiteral("50"), m_工作区头部);
  m_期数输入框->setFixedSize(70, 32);
  m_期数输入框->setAlignment(Qt::AlignCenter);
  // The validator lets unfinished text such as an empty field stand while typing, so _读取统计期数
  // checks the value again.
  m_期数输入框->setValidator(new QIntValidator(1, 500, m_期数输入框));
  m_期数输入框->setToolTip(
      QStringLiteral("请输入 1 到 500 之间的期数，避免一次加载过多导致界面卡顿。"));
  m_期数输入框->setStyleSheet(主题配置::输入框样式());
  header->addWidget(m_期数输入框);
  m_刷新按钮 = new QPushButton(QStringLiteral("刷新"), m_工作区头部);
  m_刷新按钮->setFixedSize(70, 32);
  m_刷新按钮->setCursor(Qt::PointingHandCursor);
  m_刷新按钮->setStyleSheet(主题配置::主按钮样式());
  connect(m_刷新按钮, &QPushButton::clicked, this, [this] { _刷新当前项目(); });
  header->addWidget(m_刷新按钮);
  m_工作区头部->hide();
  work->addWidget(m_工作区头部);

  m_图表占位区 = new QFrame(this);
  m_图表占位区->setObjectName(QStringLiteral("chartArea"));
  m_图表占位区->setStyleSheet(主题配置::面板样式(QStringLiteral("QFrame#chartArea")));
  auto* area = new QVBoxLayout(m_图表占位区);
  area->setContentsMargins(0, 0, 0, 0);
  auto* body = new QFrame(m_图表占位区);
  body->setMinimumHeight(280);
  body->setObjectName(QStringLiteral("chartBody"));
  // Narrows the rule to this frame by its object name. It relies on the style containing exactly
  // "QFrame {"; with other spacing nothing is replaced, and the border would also reach the labels
  // inside.
  body->setStyleSheet(主题配置::虚线面板样式().replace(QStringLiteral("QFrame {"),
                                                       QStringLiteral("QFrame#chartBody {")));
  auto* body_layout = new QVBoxLayout(body);
  body_layout->setContentsMargins(24, 22, 24, 22);
  body_layout->setSpacing(10);
  m_图表空态 = 文字(QStringLiteral("图表待接入"),
                    QStringLiteral("color: %1; font-size: 20px; font-weight: bold; border: none;")
                        .arg(主题配置::主色浅),
                    body);
  m_图表空态->setAlignment(Qt::AlignCenter);
  m_图表空态说明 = 文字(QStringLiteral("先确认分析口径，再把真实数据绘制到这里。"),
                        主题配置::说明文字样式(13) + QStringLiteral(" border: none;"), body);
  m_图表空态说明->setAlignment(Qt::AlignCenter);
  m_图表空态说明->setWordWrap(true);
  body_layout->addWidget(m_图表空态);
  body_layout->addWidget(m_图表空态说明);

  m_五星指标表格 = new QWidget(body);
  m_五星指标表格->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
  auto* stack = new QVBoxLayout(m_五星指标表格);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(0);
  m_五星指标表头表格 = 创建走势子表格(m_五星指标表格);
  m_五星指标表头表格->setFixedHeight(62);
  m_五星指标数据表格 = 创建走势折线表格(m_五星指标表格);
  m_五星指标汇总表格 = 创建走势子表格(m_五星指标表格);
  m_五星指标汇总表格->setFixedHeight(78);
  // The header and summary tables have no scroll bars of their own; they follow the data table
  // through _同步走势横向滚动.
  for (QTableWidget* part : {m_五星指标表头表格, m_五星指标汇总表格}) {
    part->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    part->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }
  stack->addWidget(m_五星指标表头表格);
  stack->addWidget(m_五星指标数据表格, 1);
  stack->addWidget(m_五星指标汇总表格);
  connect(m_五星指标数据表格->horizontalScrollBar(), &QScrollBar::valueChanged, this,
          [this](int value) { _同步走势横向滚动(value); });
  // Filling the table changes the scroll range only once the layout is updated, so the jump to the
  // last row hangs on that signal. Any other range change, such as a resize, jumps there too.
  connect(m_五星指标数据表格->verticalScrollBar(), &QScrollBar::rangeChanged, this,
          [this](int, int max) { m_五星指标数据表格->verticalScrollBar()->setValue(max); });
  m_五星指标表格->hide();
  body_layout->addWidget(m_五星指标表格, 1);

  // Kept hidden: only reloaded with the context.
  m_开奖数据表格 = new DrawDataTable(body, m_当前彩种代码, 50, m_service);
  m_开奖数据表格->hide();
  // Stretch 0: once the trend table shows it takes the whole height.
  body_layout->addStretch(0);
  area->addWidget(body);
  m_图表占位区->hide();
  work->addWidget(m_图表占位区, 1);
  work->addStretch(0);

  row->addLayout(work, 1);
  main_layout->addLayout(row);
}

// Splits a name into position and type. With five digits 万千指标分析 gives position 万千, indexes 0 and
// 1, and star 2. On failure the result is a default one, so callers test 分析类型 before using the
// rest.
分析项目解析 ChartAnalysisModule::解析项目名称(const QString& 项目名称, int 号码位数) {
  using namespace 图表分析模块_文件;
  分析项目解析 out;
  QString word;
  for (const 走势分析类型 type : k分析类型) {
    word = 走势分析类型文字(type);
    if (项目名称.endsWith(word)) {
      out.分析类型 = type;
      break;
    }
  }
  if (!out.分析类型) {
    return {};
  }
  // The loop stopped at the match, so word still holds the ending to cut off.
  out.位置名称 = 项目名称.left(项目名称.size() - word.size());
  // Only the copy loses its trailing 位; 位置名称 keeps it, because the list compares full position
  // names.
  QString chars = out.位置名称;
  while (chars.endsWith(u'位')) {
    chars.chop(1);
  }
  for (QChar c : chars) {
    // The index counts from the lottery's first digit: 百 is 2 with five digits but 0 with three.
    // Results parsed for one lottery therefore do not fit another.
    const int index = 位置字符索引(c, 号码位数);
    if (index < 0) {
      return {};  // a position this lottery does not have
    }
    out.位置索引列表.push_back(index);
  }
  out.星级 = static_cast<int>(out.位置索引列表.size());
  return out;
}

void ChartAnalysisModule::选择分析项目(const QString& 分组名称, const QString& 项目名称) {
  const 分析项目解析 parsed = 解析项目名称(项目名称, _获取当前彩种最大星级());
  m_分析列表->设置当前项目(分组名称, 项目名称, parsed.位置名称);
  m_工作区头部->show();
  m_图表占位区->show();
  m_当前分组名称 = 分组名称;
  // Set before _刷新当前项目, which takes the item to load from this member.
  m_当前项目名称 = 项目名称;
  m_工作区标题->setText(QStringLiteral("%1 - %2").arg(分组名称, 项目名称));
  _刷新当前项目();
  update_status(QStringLiteral("已选择%1：%2").arg(分组名称, 项目名称));
}

// Returns a value from 1 to 500 and writes a corrected one back to the field: 900 becomes 500, an
// empty text or 0 becomes 50. A number too large for int fails to convert and so also becomes 50.
int ChartAnalysisModule::_读取统计期数() {
  bool ok = false;
  const int value = m_期数输入框->text().trimmed().toInt(&ok);
  if (ok && value > 500) {
    m_期数输入框->setText(QStringLiteral("500"));
    update_status(QStringLiteral("统计期数最多支持 500 期，已自动调整"));
    return 500;
  }
  if (!ok || value < 1) {
    m_期数输入框->setText(QStringLiteral("50"));
    update_status(QStringLiteral("请输入 1 到 500 之间的统计期数，已恢复为 50"));
    return 50;
  }
  return value;
}

int ChartAnalysisModule::_获取当前彩种最大星级() const {
  // Serves both as star limit and as digit count, since an item cannot use more places than the
  // lottery has.
  return std::clamp(获取彩种号码位数(m_当前彩种代码), 1, 5);
}

// Reads m_当前分析类型 and m_当前星级, so _刷新当前项目 sets them first. One star lists properties of a single
// digit, more stars list ratios; an unset type would end up in the last branch.
QString ChartAnalysisModule::_描述文本(int 期数) const {
  QString items;
  if (m_当前分析类型 == 走势分析类型::综合分析) {
    items = QStringLiteral("综合项：号码分布") +
            (m_当前星级 == 1 ? QStringLiteral("、012路、大小、单双、质合、阴阳、曲直、振幅")
                             : QStringLiteral("、大小比、奇偶比、质合比、阴阳比、曲直比"));
  } else if (m_当前分析类型 == 走势分析类型::指标分析) {
    items = QStringLiteral("指标项：号码分布、跨度、和尾、和值、振幅");
  } else {
    items = QStringLiteral("形态项：号码分布") +
            (m_当前星级 >= 2 ? QStringLiteral("、组选") : QString()) +
            QStringLiteral("、0路个数、1路个数、2路个数");
  }
  return QStringLiteral("当前彩种：%1，%2，统计期数：%3").arg(m_当前彩种名称, items).arg(期数);
}

bool ChartAnalysisModule::刷新中() const {
  using namespace 图表分析模块_文件;
  return worker_thread.有任务(k走势任务);
}

void ChartAnalysisModule::_刷新当前项目() {
  using namespace 图表分析模块_文件;
  // Parsed anew on each refresh, as the digit count may have changed since the item was chosen.
  // Without a selection the empty name matches no type and nothing starts.
  const 分析项目解析 parsed =
      解析项目名称(m_当前项目名称.value_or(QString()), _获取当前彩种最大星级());
  if (!parsed.分析类型) {
    return;
  }
  m_当前位置名称 = parsed.位置名称;
  m_当前分析类型 = parsed.分析类型;
  m_当前位置索引列表 = parsed.位置索引列表;
  m_当前星级 = parsed.星级;
  // The field is read here, before the task starts, because widgets may only be used on the GUI
  // thread. The work function gets copies and the shared service, not this.
  const int count = _读取统计期数();
  m_工作区说明->setText(_描述文本(count));
  m_开奖数据表格->hide();
  worker_thread.启动(
      k走势任务,
      [service = m_service, code = m_当前彩种代码, parsed, count](const 取消令牌& token) {
        // One draw more than shown, for the oldest shown row's amplitude.
        const 开奖数据行列表 rows = service->读取最新数据(code, count + 1, false);
        // Checked once the read has returned, so a cancelled task skips the preparation and the
        // model.
        if (token.已取消()) {
          throw 任务已取消();
        }
        // The number of rows to show is passed apart from the rows: for 50 shown draws up to 51
        // are read.
        const auto shown = static_cast<std::size_t>(count);
        // 综合分析 and 指标分析 use the same prepared rows and differ only in their partitions below.
        const std::vector<走势显示行> prepared =
            parsed.分析类型 == 走势分析类型::形态分析
                ? 走势数据整理::整理形态显示数据(*rows, parsed.位置索引列表, shown)
                : 走势数据整理::整理指标显示数据(*rows, parsed.位置索引列表, shown);
        走势分区列表 partitions =
            parsed.分析类型 == 走势分析类型::综合分析
                ? 走势数据整理::生成综合走势分区列表(parsed.位置名称, parsed.星级)
            : parsed.分析类型 == 走势分析类型::指标分析
                ? 走势数据整理::生成指标走势分区列表(parsed.位置名称, parsed.星级)
                : 走势数据整理::生成形态走势分区列表(parsed.位置名称, parsed.星级);
        return 构建走势表格模型(prepared, std::move(partitions), parsed.位置名称);
      },
      [this, type = 走势分析类型文字(*parsed.分析类型)](走势表格模型 model) {
        m_图表空态->hide();
        m_图表空态说明->hide();
        m_五星指标表格->show();
        _更新走势表格(model);
        update_status(QStringLiteral("%1%2%3已刷新").arg(m_当前彩种名称, m_当前位置名称, type));
      },
      [this](std::exception_ptr error) {
        _显示刷新失败(后台任务::失败文本(error, QStringLiteral("未知错误")));
      });
}

void ChartAnalysisModule::_显示刷新失败(const QString& error) {
  const QString text = QStringLiteral("图表分析刷新失败：%1").arg(error);
  // Hides the earlier table, so its old figures are not taken for the result of the failed
  // refresh.
  m_五星指标表格->hide();
  m_图表空态->setText(QStringLiteral("图表分析刷新失败"));
  m_图表空态说明->setText(text);
  m_图表空态->show();
  m_图表空态说明->show();
  // The text goes in as an argument, not as the format, so braces in an error message are not read
  // as placeholders.
  logger->error("{}", text.toStdString());
  update_status(text);
}

// Keeps the partitions and statistics of the model on display; both are replaced on each
// successful refresh.
void ChartAnalysisModule::_更新走势表格(const 走势表格模型& 模型) {
  m_当前走势分区列表 = 模型.分区列表;
  m_走势统计 = 模型.统计;
  填充走势表格(走势表格部件{m_五星指标表头表格, m_五星指标数据表格, m_五星指标汇总表格}, 模型);
}

void ChartAnalysisModule::_同步走势横向滚动(int value) {
  // Runs one way, from the data table to the other two. setValue limits the value to each bar's
  // own range, so the columns line up only while the three tables have equal widths.
  m_五星指标表头表格->horizontalScrollBar()->setValue(value);
  m_五星指标汇总表格->horizontalScrollBar()->setValue(value);
}

void ChartAnalysisModule::_同步彩种可用分析分组() {
  const int digits = _获取当前彩种最大星级();
  m_分析列表->设置号码位数(digits);
  if (!m_当前项目名称) {
    return;
  }
  // The star alone does not decide: going from five to three digits, 万千综合分析 has only two stars but
  // loses 万 and is reset. 百十个综合分析 stays, and its indexes change from 2, 3, 4 to 0, 1, 2 at the
  // next refresh.
  if (m_当前星级 > digits || !解析项目名称(*m_当前项目名称, digits).分析类型) {
    _重置分析选择状态();
  }
}

void ChartAnalysisModule::_重置分析选择状态() {
  using namespace 图表分析模块_文件;
  // Cancelled first, so that a task still running does not bring the table back after the
  // selection is gone.
  worker_thread.取消(k走势任务);
  m_分析列表->清空当前项目();
  m_当前位置名称.clear();
  m_当前分析类型.reset();
  m_当前位置索引列表.clear();
  m_当前星级 = 0;
  m_当前分组名称.reset();
  m_当前项目名称.reset();
  m_工作区头部->hide();
  m_图表占位区->hide();
  m_五星指标表格->hide();
}

void ChartAnalysisModule::update_data(const 页面刷新上下文& context) {
  记录刷新上下文(context);
  // Kept before the switch, so the caches of both the old and the new lottery are cleared ahead of
  // the loads below. Empty context fields leave the current lottery as it is.
  const QString old_code = m_当前彩种代码;
  if (!context.lottery_type.isEmpty()) {
    m_当前彩种代码 = context.lottery_type;
  }
  if (!context.lottery_name.isEmpty()) {
    m_当前彩种名称 = context.lottery_name;
  }
  m_service->清理缓存(old_code);
  m_service->清理缓存(m_当前彩种代码);
  bool ok = false;
  const int count = m_期数输入框->text().trimmed().toInt(&ok);
  // Limits the count for this call only and leaves the field as typed: 900 loads 500, an empty
  // text loads 50.
  m_开奖数据表格->加载真实数据(m_当前彩种代码, std::clamp(ok ? count : 50, 1, 500));
  // Must come before the refresh: it may clear m_当前项目名称, and then there is nothing to reload.
  _同步彩种可用分析分组();
  if (m_当前项目名称) {
    _刷新当前项目();
  }
  update_status(QStringLiteral("图表分析模块已就绪"));
}

void 注册图表分析页面() {
  注册页面类(QStringLiteral("界面模块.图表分析"), QStringLiteral("图表分析"),
             页面工厂Of<图表分析模块>());
}
