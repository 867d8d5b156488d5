/*
 * Cuts K-line history to the window a Kronos forecast can take and packs it with its timestamps,
 * the timestamps to predict and metadata. Draw rows become bars through 彩票K线生成器, and the momentum
 * route first turns raw bars into momentum bars; both end in 从K线列表生成Kronos适配数据包, which cuts the
 * window and extends the timestamps. Forecast bars come back through 解释Kronos预测结果, which passes
 * them to an interpreter built by a replaceable factory. That factory is the only mutable state
 * shared between calls, and a mutex guards it.
 */
#include "数据模块/彩票Kronos适配Mixin.h"

#include "common/py_math.h"
#include "common/utf8.h"
#include "common/错误类型.h"
#include "数据模块/Kronos预测解释器.h"
#include "数据模块/彩票K线生成器.h"

#include <algorithm>
#include <mutex>

using json = nlohmann::ordered_json;

namespace 彩票Kronos适配Mixin_文件 {

struct 工厂槽 {
  std::mutex mutex;
  Kronos预测解释器工厂 factory = 默认Kronos预测解释器工厂();
};

// A function-local static is built once, on first use, even when several threads arrive together,
// so the mutex exists before anyone locks it.
工厂槽& 工厂() {
  static 工厂槽 slot;
  return slot;
}

json 文本列表(const QStringList& list) {
  json out = json::array();
  for (const QString& text : list) out.push_back(utf8::from_qstring(text));
  return out;
}

// Python's strftime formats and their Qt spellings, tried in this order.
const std::vector<std::pair<QString, QString>>& 时间格式() {
  static const std::vector<std::pair<QString, QString>> formats = {
      {QStringLiteral("%Y-%m-%d %H:%M:%S"), QStringLiteral("yyyy-MM-dd HH:mm:ss")},
      {QStringLiteral("%Y/%m/%d %H:%M:%S"), QStringLiteral("yyyy/MM/dd HH:mm:ss")},
      {QStringLiteral("%Y-%m-%d"), QStringLiteral("yyyy-MM-dd")},
      {QStringLiteral("%Y/%m/%d"), QStringLiteral("yyyy/MM/dd")},
  };
  return formats;
}

// Outer blanks are dropped, but the rest must match the whole format, so a date with a time does
// not pass as a bare date.
QDateTime 解析(const QString& text, const QString& qt_format) {
  QDateTime time = QDateTime::fromString(text.trimmed(), qt_format);
  if (time.isValid()) time.setTimeSpec(Qt::UTC);  // plain arithmetic, no DST
  return time;
}

// Decimal text plus k, keeping at least the original width.
QString 加数(const QString& digits, int k) {
  QString out = digits;
  int carry = k;
  // carry starts as all of k, so steps above 9 work: for "098" plus 12, 8+12=20 writes 0 and
  // carries 2, 9+2=11 writes 1 and carries 1, 0+1 writes 1, giving "110".
  for (qsizetype i = out.size() - 1; i >= 0 && carry > 0; --i) {
    const int sum = (out[i].unicode() - u'0') + carry;
    out[i] = QChar(u'0' + sum % 10);
    carry = sum / 10;
  }
  // A carry left after the first digit widens the text: "999" plus 1 becomes "1000".
  if (carry > 0) out.prepend(QString::number(carry));
  return out;
}

// Accepts only ASCII digits, because 加数 subtracts u'0' from each character.
bool 全是数字(const QString& text) {
  return !text.isEmpty() &&
         std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

void 检查步数(int steps) {
  if (steps < 1) throw K线参数错误(QStringLiteral("预测步数必须大于 0"));
}

}  // namespace 彩票Kronos适配Mixin_文件

Kronos预测解释器工厂 默认Kronos预测解释器工厂() {
  return [] { return std::make_unique<Kronos预测解释器>(); };
}

// A replacement reaches later interpretations; one that has already copied the factory goes on
// with its copy.
void 设置Kronos预测解释器工厂(Kronos预测解释器工厂 factory) {
  using namespace 彩票Kronos适配Mixin_文件;
  std::lock_guard lock(工厂().mutex);
  工厂().factory = std::move(factory);
}

json Kronos适配数据包::转字典() const {
  using namespace 彩票Kronos适配Mixin_文件;
  json out;
  out["df"] = df数据;
  out["x_timestamp"] = 文本列表(x_timestamp);
  out["y_timestamp"] = 文本列表(y_timestamp);
  out["pred_len"] = pred_len;
  out["columns"] = 文本列表(字段列表);
  out["meta"] = 元数据;
  return out;
}

std::vector<json> 彩票Kronos适配Mixin::生成Kronos候选数据(const std::vector<开奖数据行>& rows,
                                                          const QString& code,
                                                          const QString& metric) const {
  std::vector<json> out;
  for (const auto& line : 彩票K线生成器().生成K线列表(rows, code, metric)) {
    out.push_back(line.转Kronos候选字典());
  }
  return out;
}

Kronos适配数据包 彩票Kronos适配Mixin::生成Kronos适配数据包(const std::vector<开奖数据行>& rows,
                                                           const QString& code,
                                                           const QString& metric,
                                                           std::optional<int> steps, bool volume,
                                                           int wanted, int context) const {
  using namespace 彩票Kronos适配Mixin_文件;
  // An absent or zero step count becomes 1; a negative one stays and is rejected before any bars
  // are built.
  const int s = 步数或一(steps);
  检查步数(s);
  const auto lines = 彩票K线生成器().生成K线列表(rows, code, metric);
  json meta;
  meta["彩种代码"] = utf8::from_qstring(code);
  meta["指标名称"] = utf8::from_qstring(metric);
  meta["说明"] = "Kronos 预适配格式：仅整理模型输入数据，未加载任何模型库。";
  return 从K线列表生成Kronos适配数据包(lines, s, volume, wanted, context, meta);
}

int 彩票Kronos适配Mixin::_计算Kronos适配长度(int available, int wanted, int context) {
  if (available <= 0) return 0;
  // Zero selects the default and a negative value is raised to 1, so a non-empty history yields at
  // least one bar. With 1000 bars, wanted 600 and context 0, the result is min(1000, 600, 512) =
  // 512.
  const int w = std::max(1, wanted != 0 ? wanted : 彩票K线生成器::Kronos默认适配K线数);
  const int c = std::max(1, context != 0 ? context : 彩票K线生成器::Kronos最大上下文K线数);
  return std::min({available, w, c});
}

Kronos适配数据包 彩票Kronos适配Mixin::从K线列表生成Kronos适配数据包(const 彩票K线列表& lines,
                                                                    int steps, bool volume,
                                                                    int wanted, int context,
                                                                    const json& extra) const {
  using namespace 彩票Kronos适配Mixin_文件;
  检查步数(steps);
  const int length = _计算Kronos适配长度(static_cast<int>(lines.size()), wanted, context);
  // The window is the newest `length` bars. With no bars this equals end() and must not be
  // dereferenced, hence the length check further down.
  const auto first = lines.end() - length;
  Kronos适配数据包 packet;
  packet.pred_len = steps;
  packet.字段列表 = {"open", "high", "low", "close"};
  if (volume)
    packet.字段列表 << "volume"
                    << "amount";
  for (auto it = first; it != lines.end(); ++it) {
    packet.df数据.push_back(it->转Kronos特征字典(volume));
    packet.x_timestamp.append(it->timestamp);
  }
  packet.y_timestamp = _生成未来时间戳列表(packet.x_timestamp, steps);

  json& meta = packet.元数据;
  meta["历史长度"] = length;
  meta["原始历史长度"] = lines.size();
  meta["预测步数"] = steps;
  meta["包含成交字段"] = volume;
  meta["历史上限期数"] = 彩票K线生成器::默认历史上限期数;
  meta["Kronos默认预测步数"] = 彩票K线生成器::Kronos默认预测步数;
  meta["Kronos默认适配K线数"] = 彩票K线生成器::Kronos默认适配K线数;
  meta["Kronos推荐历史期数"] = 彩票K线生成器::Kronos推荐历史期数;
  meta["Kronos最大上下文K线数"] = context != 0 ? context : 彩票K线生成器::Kronos最大上下文K线数;
  meta["实际适配K线数"] = length;
  meta["Kronos输入口径"] = "理论周期动能OHLC";
  meta["Kronos输出解释口径"] = "预测未来动能K线，再由指标层解释中挂倾向";
  meta["Kronos预测范围建议"] = "1期主预测，3期/5期短线参考，10期仅实验";
  if (length > 0) {
    meta["彩种代码"] = utf8::from_qstring(first->lottery_code);
    meta["指标名称"] = utf8::from_qstring(first->metric_name);
    meta["起始时间戳"] = utf8::from_qstring(first->timestamp);
    meta["结束时间戳"] = utf8::from_qstring(lines.back().timestamp);
  }
  // Merged last so that the caller's entries win. 动能数据包 relies on this: its 原始历史长度 of, say, 1000
  // raw bars replaces the 400 counted from the already cut momentum list.
  if (extra.is_object()) {
    for (const auto& item : extra.items()) meta[item.key()] = item.value();
  }
  return packet;
}

Kronos适配数据包 彩票Kronos适配Mixin::动能数据包(const 彩票K线列表& raw, const QString& label,
                                                 std::optional<double> cycle, int steps,
                                                 bool volume, int wanted, int context) const {
  using namespace 彩票Kronos适配Mixin_文件;
  检查步数(steps);
  const double used = cycle.value_or(K线规则::估算历史理论周期(raw));
  const int length = _计算Kronos适配长度(static_cast<int>(raw.size()), wanted, context);
  // The momentum walk covers all raw bars and keeps the tail; cutting the raw list first would
  // restart the level at 0 inside the window.
  const auto momentum = 彩票K线生成器().生成理论周期动能尾部K线列表(raw, used, length);
  json meta;
  meta["宫格标签"] = utf8::from_qstring(label);
  meta["K线口径"] = "理论周期动能";
  meta["原始历史长度"] = raw.size();
  meta["动能预计算原始K线数"] = raw.size();
  meta["动能预计算保留K线数"] = momentum.size();
  meta["动能预计算方式"] = "累计前置动能后只保留尾部观察窗口";
  meta["理论周期"] = py_math::round_half_even(used, 6);
  meta["未中线段长度"] = -1;
  meta["命中线段长度"] = py_math::round_half_even(used - 1.0, 6);
  // `length` is passed as the wanted count, so the second calculation arrives at the same window
  // instead of cutting again.
  return 从K线列表生成Kronos适配数据包(momentum, steps, volume, length, context, meta);
}

std::tuple<QString, QDateTime, std::optional<QDateTime>> 彩票Kronos适配Mixin::_解析最近日期时间戳(
    const QStringList& stamps) {
  using namespace 彩票Kronos适配Mixin_文件;
  if (stamps.isEmpty()) return {QString(), QDateTime(), std::nullopt};
  // The newest stamp picks the format. The one before it must parse in that same format, or
  // previous stays empty and the caller uses a one-day step.
  for (const auto& [py_format, qt_format] : 时间格式()) {
    const QDateTime newest = 解析(stamps.back(), qt_format);
    if (!newest.isValid()) continue;
    std::optional<QDateTime> previous;
    if (stamps.size() >= 2) {
      const QDateTime before = 解析(stamps[stamps.size() - 2], qt_format);
      if (before.isValid()) previous = before;
    }
    return {py_format, newest, previous};
  }
  return {QString(), QDateTime(), std::nullopt};
}

QStringList 彩票Kronos适配Mixin::_生成未来时间戳列表(const QStringList& stamps, int steps) {
  using namespace 彩票Kronos适配Mixin_文件;
  QStringList out;
  if (stamps.isEmpty()) return out;
  const auto [format, newest, previous] = _解析最近日期时间戳(stamps);
  if (!format.isEmpty()) {
    QString qt_format;
    for (const auto& [py, qt] : 时间格式()) {
      if (py == format) qt_format = qt;
    }
    constexpr qint64 一天 = 86400;
    // The gap between the last two stamps is the interval: 10:00:00 and 10:20:00 on one day give
    // 1200 seconds, so 10:40:00 and 11:00:00 follow.
    qint64 step = previous ? previous->secsTo(newest) : 一天;
    // Equal or descending stamps would make the future stand still or run backwards.
    if (step <= 0) step = 一天;
    for (int k = 1; k <= steps; ++k) out.append(newest.addSecs(step * k).toString(qt_format));
    return out;
  }
  const QString last = stamps.back();
  for (int k = 1; k <= steps; ++k) {
    // Stamps that are not dates count on as numbers, "099" to "100" and "101", or take a suffix,
    // "A7" to "A7+1" and "A7+2".
    out.append(全是数字(last) ? 加数(last, k) : last + u'+' + QString::number(k));
  }
  return out;
}

Kronos预测解释结果 彩票Kronos适配Mixin::解释Kronos预测结果(
    const 彩票K线列表& history, const std::vector<Kronos预测K线>& forecast,
    const std::optional<趋势K线参数配置>& settings) const {
  using namespace 彩票Kronos适配Mixin_文件;
  Kronos预测解释器工厂 factory;
  {
    // Copied under the lock but called after its release, so a long interpretation does not block
    // other callers or a factory change.
    std::lock_guard lock(工厂().mutex);
    factory = 工厂().factory;
  }
  if (!factory) throw 组件缺失错误(QStringLiteral("Kronos预测解释器尚未安装"));
  return factory()->解释预测K线(history, forecast, settings);
}
