/*
 * Runs the random page's four searches in the background, one at a time. Each start method turns
 * away a second search, lets 准备启动 check and copy the page's selection, adds its own draw counts
 * and conditions, and hands the request to 启动任务. The background step reads the draws, builds the
 * worker for the kind and returns a 任务结局, which 处理结局 turns into charts or a message before 清理任务
 * unlocks the page. The per-kind records in m_任务 tie these steps together: a start raises the
 * number, and late reports are checked against it.
 */
#include "界面模块/随机同屏/随机同屏搜索控制.h"

#include "common/py_math.h"
#include "common/后台任务.h"
#include "数据模块/桌面开奖查询服务.h"
#include "数据模块/趋势出图方式.h"
#include "界面模块/指标分析/页面/趋势页面上下文.h"
#include "界面模块/随机同屏/random_indicator_search_dialog.h"
#include "界面模块/随机同屏/随机同屏图形搜索对话框.h"

#include <QLabel>

#include <algorithm>

namespace 随机同屏文本 {

// The rows are picked by the enum's value, so they must stay in the order 普通, V字, 图形, 指标; 图形 has
// value 2 and takes the third row. The indicator row has no start text because 启动任务 composes one
// from the period and window.
const 种类文本& 文本(随机任务种类 种类) {
  static const std::array<种类文本, 4> texts{{
      {趋势出图方式文字(趋势出图方式::随机同屏), QStringLiteral("随机号码包"),
       QStringLiteral("没有生成可用的随机号码包，请调整参数后重试"),
       QStringLiteral("随机号码包生成失败，请调整参数后重试"),
       QStringLiteral("当前星级没有可用于全位置同屏的位置"),
       QStringLiteral("正在后台生成随机号码包，界面可继续操作...")},
      {趋势出图方式文字(趋势出图方式::V字图), QStringLiteral("V字号码包"),
       QStringLiteral("没有筛选到可用的 V 字图，请稍后再试"),
       QStringLiteral("V 字图筛选失败，请调整参数后重试"),
       QStringLiteral("当前星级没有可用于全位置 V 字同屏的位置"),
       QStringLiteral("正在后台筛选 V 字图，界面可继续操作...")},
      {趋势出图方式文字(趋势出图方式::图形搜索), QStringLiteral("图形搜索号码包"),
       QStringLiteral("没有找到符合条件的图形，请调整匹配率后重试"),
       QStringLiteral("图形搜索失败，请调整图形或匹配率后重试"),
       QStringLiteral("当前星级没有可用于全位置图形搜索的位置"),
       QStringLiteral("正在后台执行图形搜索，界面可继续操作...")},
      {趋势出图方式文字(趋势出图方式::指标搜索), QStringLiteral("指标搜索号码包"),
       QStringLiteral("没有找到符合指标条件的图，请减少条件后重试"),
       QStringLiteral("指标搜索失败，请减少条件或调整参数后重试"),
       QStringLiteral("当前星级没有可用于全位置指标搜索的位置"), QString()},
  }};
  return texts[static_cast<std::size_t>(种类)];
}

// Zero and negative periods read as a single period, the same as 1.
QString K线文本(int 聚合期数) {
  return 聚合期数 <= 1 ? QStringLiteral("单期K线") : QStringLiteral("%1期K线").arg(聚合期数);
}

// Ties go to the even neighbour: 62.5 gives 62 and 63.5 gives 64.
long long 整数(double 值) { return static_cast<long long>(py_math::round_half_even(值)); }

}  // namespace 随机同屏文本

namespace 随机同屏搜索控制_文件 {

const QString 忙碌文本 = QStringLiteral("随机任务正在后台执行，请稍候...");

}  // namespace 随机同屏搜索控制_文件

namespace 搜索页 = 随机同屏搜索控制_文件;

// 应用随机结果 stores this word in the page's random state; it differs from the chart type and package
// names in 文本. The return after the switch only serves a value outside the enum.
QString 随机任务种类名称(随机任务种类 种类) {
  switch (种类) {
    case 随机任务种类::普通:
      return QStringLiteral("随机号码包");
    case 随机任务种类::V字:
      return QStringLiteral("V字图");
    case 随机任务种类::图形:
      return QStringLiteral("图形搜索");
    case 随机任务种类::指标:
      return QStringLiteral("指标搜索");
  }
  return QStringLiteral("随机号码包");
}

// The default function runs the worker's own search. 启动任务 copies m_执行 into the background step, so
// replacing it affects later starts and not a search already going.
随机同屏搜索控制::随机同屏搜索控制(随机搜索页面接口& 页面, 趋势页面数据接口& 数据,
                                   趋势页面部件接口& 部件, 趋势页面选择接口& 选择, int 最大同屏图数)
    : m_page(页面),
      m_data(数据),
      m_widgets(部件),
      m_selection(选择),
      m_最大同屏图数(最大同屏图数),
      m_执行([](RandomSearchWorker& worker) { return worker.执行(); }) {}

// Only an indicator search is given a stop token, and 清理任务 drops it again, so the pointer is null
// when none is running.
随机同屏搜索控制::~随机同屏搜索控制() {
  if (m_任务[index(随机任务种类::指标)].停止) m_任务[index(随机任务种类::指标)].停止->请求取消();
}

RandomIndicatorSearchDialog* 随机同屏搜索控制::指标搜索对话框() const { return m_指标对话框; }

// A record counts as running until 清理任务 with its current number clears it, so a search that was
// asked to stop still blocks new starts.
bool 随机同屏搜索控制::运行中() const {
  return std::ranges::any_of(m_任务, [](const 任务记录& t) { return t.运行中; });
}

void 随机同屏搜索控制::更新状态(const QString& 文本) { m_widgets.更新状态文本(文本); }

// What a start hands to the background: plain values and copies only.
struct 随机同屏搜索控制::启动请求 {
  随机任务种类 种类 = 随机任务种类::普通;
  随机搜索公共参数 参数;
  QString 彩种代码;
  int 退期期数 = 0;
  int 读取期数 = 0;  // 0: no draws needed
  // The fewest draws the search accepts; when the read brings fewer, the run ends with 不足文本
  // instead of a search.
  int 需要期数 = 0;
  QString 不足文本;
  QString 不足对话框文本;
  QString 图形文本;
  double 最低匹配率 = 100.0;
  指标搜索条件 条件;
};

// A finished run: the record, or the refusal when too few draws came.
struct 随机同屏搜索控制::任务结局 {
  // When set, no worker was run and 结果 keeps its defaults, so it must be tested before the record.
  std::optional<QString> 拒绝;
  // May be empty; the dialog then shows the same text as the status line.
  QString 拒绝对话框文本;
  随机搜索结果 结果;
};

// ---- starting ----

std::optional<随机同屏搜索控制::启动请求> 随机同屏搜索控制::准备启动(随机任务种类 种类) {
  const bool indicator = 种类 == 随机任务种类::指标;
  // The status line gets the reason for every kind, the dialog only for an indicator search that
  // has one open. Returning nullopt lets a check refuse in one statement.
  auto refuse = [this, indicator](const QString& status, const QString& dialog) {
    更新状态(status);
    if (indicator && m_指标对话框) m_指标对话框->set_running(false, dialog);
    return std::nullopt;
  };
  const 趋势页面选择& s = m_data.选择();
  if (s.星级() <= 0) {
    return refuse(QStringLiteral("请先选择星级"), QStringLiteral("请先在随机同屏顶部选择星级。"));
  }
  const bool full = m_page.全位置同屏();
  // An empty single position is first filled with the page's default; the list is then read again,
  // and only if it is still empty is the start refused.
  if (!full && s.位置索引列表().empty()) {
    m_selection._恢复默认单位置();
    if (s.位置索引列表().empty()) {
      return refuse(QStringLiteral("请先选择位置"), QStringLiteral("请先选择位置。"));
    }
  }
  启动请求 request;
  request.种类 = 种类;
  request.参数.星级 = s.星级();
  request.参数.注数 = m_page.随机注数();
  request.参数.组数 = m_page.随机组数();
  request.参数.是否全位置同屏 = full;
  request.参数.单位置名称 = s.位置名称();
  request.参数.单位置索引列表 = s.位置索引列表();
  request.参数.最大同屏图数 = m_最大同屏图数;
  // In all-positions mode an empty list would leave nothing to search, so the start ends here.
  if (full) {
    request.参数.位置列表 = m_page.星级全位置列表(s.星级());
    if (request.参数.位置列表.empty()) {
      return refuse(随机同屏文本::文本(种类).全位置无位置,
                    随机同屏文本::文本(种类).全位置无位置 + QStringLiteral("。"));
    }
  }
  request.彩种代码 = m_data.彩种代码();
  request.退期期数 = std::max(0, m_data.当前退期期数());
  return request;
}

void 随机同屏搜索控制::启动随机趋势图任务() {
  if (运行中()) {
    更新状态(搜索页::忙碌文本);
    return;
  }
  // 读取期数 stays 0 for a plain search, so the background step skips both the read and the draw count
  // check.
  if (auto request = 准备启动(随机任务种类::普通)) 启动任务(std::move(*request));
}

void 随机同屏搜索控制::启动V字趋势图任务() {
  if (运行中()) {
    更新状态(搜索页::忙碌文本);
    return;
  }
  auto request = 准备启动(随机任务种类::V字);
  if (!request) return;
  // Reads at most 80 draws, fewer if the page itself fetches fewer, and needs at least 8 of them.
  request->读取期数 = std::min(80, m_data._获取期数());
  request->需要期数 = 8;
  request->不足文本 = QStringLiteral("历史数据不足，暂时无法筛选 V 字图");
  启动任务(std::move(*request));
}

void 随机同屏搜索控制::打开图形搜索对话框() {
  RandomPatternSearchDialog dialog(m_widgets.页面());
  const bool accepted =
      m_运行图形对话框 ? m_运行图形对话框(dialog) : dialog.exec() == QDialog::Accepted;
  if (!accepted) return;
  const 图形搜索设置 settings = dialog.get_settings();
  启动图形搜索任务(settings.pattern, settings.match_rate);
}

void 随机同屏搜索控制::启动图形搜索任务(const QString& pattern_text, double match_rate) {
  if (运行中()) {
    更新状态(搜索页::忙碌文本);
    return;
  }
  const QString pattern = normalize_pattern_text(pattern_text);
  // A pattern without any 0 or 1 names no hit or miss to compare, so it is refused before a task
  // number is used.
  if (!pattern.contains(QLatin1Char('0')) && !pattern.contains(QLatin1Char('1'))) {
    更新状态(QStringLiteral("请输入至少一个 0 或 1，1 表示命中，0 表示未中"));
    return;
  }
  auto request = 准备启动(随机任务种类::图形);
  if (!request) return;
  const int length = static_cast<int>(pattern.size());
  // Reads up to 80 draws but never fewer than the pattern is long. Length 12 with a page count of
  // 300 gives 80; length 100 with a page count of 50 still gives 100.
  request->读取期数 = std::max(length, std::min(m_data._获取期数(), std::max(80, length)));
  request->需要期数 = length;
  request->不足文本 = QStringLiteral("历史数据不足，需要最近 %1 期才能搜索").arg(length);
  request->图形文本 = pattern;
  request->最低匹配率 = match_rate;
  启动任务(std::move(*request));
}

void 随机同屏搜索控制::打开指标搜索对话框() {
  // The dialog is kept between openings. The page is the context of the connections, so they end
  // with it.
  if (!m_指标对话框) {
    QWidget* page = m_widgets.页面();
    m_指标对话框 = new RandomIndicatorSearchDialog(page);
    QObject::connect(m_指标对话框, &RandomIndicatorSearchDialog::start_requested, page,
                     [this](const QStringList& ids, int period) { 启动指标搜索任务(ids, period); });
    QObject::connect(m_指标对话框, &RandomIndicatorSearchDialog::stop_requested, page,
                     [this] { 停止指标搜索任务(); });
    QObject::connect(m_指标对话框, &QDialog::finished, page, [this] { 指标对话框关闭后(); });
  }
  // Reopening during a search must show the running state, not a fresh start.
  m_指标对话框->set_running(m_任务[index(随机任务种类::指标)].运行中);
  m_指标对话框->show();
  m_指标对话框->raise();
  m_指标对话框->activateWindow();
}

void 随机同屏搜索控制::指标对话框关闭后() {
  // Closing during a search keeps the object, so reopening finds the same dialog. Otherwise
  // deleteLater is used because this runs inside the dialog's own finished signal; clearing the
  // pointer makes the next opening build a new one.
  if (m_任务[index(随机任务种类::指标)].运行中 || !m_指标对话框) return;
  m_指标对话框->deleteLater();
  m_指标对话框 = nullptr;
}

void 随机同屏搜索控制::启动指标搜索任务(const QStringList& condition_ids, int period_count) {
  if (运行中()) {
    更新状态(搜索页::忙碌文本);
    if (m_指标对话框) {
      m_指标对话框->set_running(false,
                                QStringLiteral("已有随机任务正在执行，请稍候再开始指标搜索。"));
    }
    return;
  }
  // IDs are trimmed and blank ones dropped before the emptiness check, so a list of blanks counts
  // as no condition. Duplicates stay.
  QStringList ids;
  for (const QString& id : condition_ids) {
    if (!id.trimmed().isEmpty()) ids << id.trimmed();
  }
  if (ids.isEmpty()) {
    更新状态(QStringLiteral("请至少勾选一个指标条件"));
    if (m_指标对话框) m_指标对话框->set_running(false, QStringLiteral("请至少勾选一个指标条件。"));
    return;
  }
  auto request = 准备启动(随机任务种类::指标);
  if (!request) return;
  request->读取期数 = std::min(m_data._获取期数(), 400);
  request->需要期数 = 140;
  request->不足文本 = QStringLiteral("历史数据不足，暂时无法执行指标搜索");
  request->不足对话框文本 = QStringLiteral("历史数据不足，暂时无法执行指标搜索。");
  request->条件.条件ID列表 = ids;
  // The window is held to 1 through 20: 0 becomes 1 and 30 becomes 20.
  request->条件.连续满足期数 = std::clamp(period_count, 1, 20);
  request->条件.K线聚合期数 = std::max(1, m_data.K线聚合期数());
  if (const auto settings = m_data.K线参数配置()) request->条件.K线参数配置 = *settings;
  启动任务(std::move(*request));
}

void 随机同屏搜索控制::停止指标搜索任务() {
  任务记录& task = m_任务[index(随机任务种类::指标)];
  if (!task.运行中 || !task.停止) {
    if (m_指标对话框)
      m_指标对话框->set_running(false, QStringLiteral("当前没有正在运行的指标搜索。"));
    return;
  }
  // This only asks. The record stays running until the worker returns, and charts found by then
  // are still applied if the result counts as a success.
  task.停止->请求取消();
  if (m_指标对话框) m_指标对话框->set_stopping();
  更新状态(QStringLiteral("正在停止指标搜索，请稍候..."));
}

void 随机同屏搜索控制::启动任务(启动请求 请求) {
  const 随机任务种类 kind = 请求.种类;
  任务记录& task = m_任务[index(kind)];
  // Raised before anything else, so whatever still arrives from an earlier run of this kind no
  // longer matches.
  const long long number = ++task.编号;
  task.运行中 = true;
  task.停止 = kind == 随机任务种类::指标 ? std::make_shared<取消令牌>() : nullptr;
  m_page.设置随机搜索忙碌状态(true);
  if (kind == 随机任务种类::指标) {
    const QString kline = 随机同屏文本::K线文本(请求.条件.K线聚合期数);
    const int window = 请求.条件.连续满足期数;
    更新状态(QStringLiteral("正在后台按%1和%2根确认窗口搜索随机图，界面可继续操作...")
                 .arg(kline)
                 .arg(window));
    if (m_指标对话框) {
      m_指标对话框->set_running(
          true, QStringLiteral("正在按%1搜索：状态连续%2根，事件在最近%2根内出现...")
                    .arg(kline)
                    .arg(window));
    }
  } else {
    更新状态(随机同屏文本::文本(kind).启动);
  }

  std::shared_ptr<const 桌面开奖查询服务> service = m_page.随机数据服务();
  std::shared_ptr<取消令牌> stop = task.停止;
  QObject* page = m_widgets.页面();
  // The progress callback uses the raw controller pointer only after this guard shows that the
  // page exists, so the controller must live as long as the page.
  QPointer<QObject> guard(page);
  const 后台任务::投递目标 post(page);
  随机搜索执行函数 run = m_执行;
  后台任务::运行(
      page,
      [request = std::move(请求), number, service, stop, guard, post, run,
       self = this](const 取消令牌&) {
        任务结局 outcome;
        std::vector<开奖数据行> rows;
        // Without a service the rows stay empty, and each kind that reads draws needs at least
        // one, so the run ends as a refusal.
        if (request.读取期数 > 0) {
          开奖数据行列表 read;
          if (service)
            read = service->读取趋势历史数据(request.彩种代码, request.读取期数, request.退期期数);
          if (read) rows.assign(read->begin(), read->end());
          if (static_cast<int>(rows.size()) < request.需要期数) {
            outcome.拒绝 = request.不足文本;
            outcome.拒绝对话框文本 = request.不足对话框文本;
            return outcome;
          }
        }
        std::unique_ptr<RandomSearchWorker> worker;
        switch (request.种类) {
          case 随机任务种类::普通:
            worker = std::make_unique<SuiJiPuTongSouSuoWorker>(number, request.参数);
            break;
          case 随机任务种类::V字:
            worker = std::make_unique<SuiJiVZiSouSuoWorker>(number, request.参数, std::move(rows));
            break;
          case 随机任务种类::图形:
            worker = std::make_unique<SuiJiTuXingSouSuoWorker>(
                number, request.参数, std::move(rows), request.图形文本, request.最低匹配率);
            break;
          case 随机任务种类::指标:
            worker = std::make_unique<SuiJiZhiBiaoSouSuoWorker>(number, request.参数,
                                                                std::move(rows), request.条件);
            break;
        }
        // Declared after the worker and so destroyed before it, because the callback registered
        // below holds a raw pointer to the worker.
        取消令牌::登记 registration;
        if (auto* indicator = qobject_cast<SuiJiZhiBiaoSouSuoWorker*>(worker.get())) {
          // Progress goes to the page's thread; a report after the page is gone is dropped.
          QObject::connect(indicator, &SuiJiZhiBiaoSouSuoWorker::jin_du_ti_shi,
                           [guard, post, number, self](const RandomIndicatorProgress& progress) {
                             post([guard, number, progress, self] {
                               if (guard) self->处理指标进度(number, progress);
                             });
                           });
          if (stop) registration = stop->在取消时([indicator] { indicator->request_cancel(); });
        }
        outcome.结果 = run(*worker);
        return outcome;
      },
      [this, kind, number](任务结局 outcome) {
        // The outcome comes before the clean-up, which passes the dialog's current text on and so
        // keeps the message set here.
        处理结局(kind, number, std::move(outcome));
        清理任务(kind, number);
      },
      [this, kind, number](std::exception_ptr) {
        处理失败(kind, number);
        清理任务(kind, number);
      });
}

void 随机同屏搜索控制::处理结局(随机任务种类 种类, long long 编号, 任务结局 结局) {
  if (编号 != m_任务[index(种类)].编号) return;
  const bool indicator = 种类 == 随机任务种类::指标;
  if (结局.拒绝) {
    更新状态(*结局.拒绝);
    if (indicator && m_指标对话框) {
      m_指标对话框->set_running(false,
                                结局.拒绝对话框文本.isEmpty() ? *结局.拒绝 : 结局.拒绝对话框文本);
    }
    return;
  }
  const 随机搜索结果& r = 结局.结果;
  // The record must also carry this number; a missing one counts as -1, and task numbers start at
  // 1.
  if (r.任务编号.value_or(-1) != 编号) return;
  if (!r.是否成功) {
    QString text = 随机同屏文本::文本(种类).无结果;
    // Only pattern and indicator searches show the worker's own message; the other two keep the
    // table's text.
    if ((种类 == 随机任务种类::图形 || indicator) && r.错误信息 && !r.错误信息->isEmpty()) {
      text = *r.错误信息;
    }
    更新状态(text);
    if (indicator && m_指标对话框) m_指标对话框->set_running(false, text);
    return;
  }
  m_page.应用随机结果(种类, r);
  if (indicator && m_指标对话框) {
    const int made = r.号码包映射 ? static_cast<int>(r.号码包映射->size()) : 0;
    m_指标对话框->set_running(
        false, QStringLiteral("指标搜索完成：按%1、%2根确认窗口，已生成 %3/%4 张。")
                   .arg(随机同屏文本::K线文本(std::max(1, r.K线聚合期数.value_or(1))))
                   .arg(std::max(1, r.连续满足期数.value_or(1)))
                   .arg(made)
                   .arg(r.目标组数.value_or(m_page.随机组数())));
  }
}

void 随机同屏搜索控制::处理失败(随机任务种类 种类, long long 编号) {
  (void)编号;  // failures carry no task number and are not filtered
  const QString text = 随机同屏文本::文本(种类).失败;
  更新状态(text);
  if (种类 == 随机任务种类::指标 && m_指标对话框) m_指标对话框->set_running(false, text);
}

void 随机同屏搜索控制::清理任务(随机任务种类 种类, long long 编号) {
  任务记录& task = m_任务[index(种类)];
  // A late clean-up must not unlock the page or drop the token while a newer run of this kind is
  // going.
  if (编号 != task.编号) return;
  task.运行中 = false;
  task.停止.reset();
  m_page.设置随机搜索忙碌状态(false);
  if (种类 == 随机任务种类::指标 && m_指标对话框) {
    // Passing the present text back ends the running state without wiping the final message.
    m_指标对话框->set_running(false, m_指标对话框->status_label()->text());
  }
}

void 随机同屏搜索控制::处理指标进度(long long 编号, const RandomIndicatorProgress& 进度) {
  if (编号 != m_任务[index(随机任务种类::指标)].编号) return;
  if (m_指标对话框) m_指标对话框->update_progress(进度);
  // With a known target the count reads "3/10", without one just "3".
  const QString progress = 进度.目标数量 > 0
                               ? QStringLiteral("%1/%2").arg(进度.已找到).arg(进度.目标数量)
                               : QString::number(进度.已找到);
  QString text = QStringLiteral("指标搜索中：按%1、%2根确认窗口，已找到 %3 张，已尝试 %4 次")
                     .arg(随机同屏文本::K线文本(std::max(1, 进度.K线聚合期数)))
                     .arg(std::max(1, 进度.连续满足期数))
                     .arg(progress)
                     .arg(进度.尝试次数);
  if (!进度.当前位置.isEmpty()) text += QStringLiteral("，当前位置：") + 进度.当前位置;
  if (进度.最高强度评分 > 0)
    text += QStringLiteral("，最高强度 %1分").arg(随机同屏文本::整数(进度.最高强度评分));
  更新状态(text);
}
