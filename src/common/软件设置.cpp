/*
 * Loads, repairs and saves the user's settings as one JSON object. Loading takes each key through
 * a reader that falls back to a default, then checks the listed options and normalises the
 * weights; saving repeats that check and normalisation before it writes. The small readers at the
 * end each load the whole record, and changing the close memory loads, alters and saves it whole.
 * Weights travel as name and value pairs, and one name list fixes their order for the tables, the
 * normaliser and the signature.
 */
#include "common/软件设置.h"

#include "common/json_file.h"
#include "common/py_math.h"
#include "runtime_paths.h"
#include "日志模块/日志工具.h"

#include <QHashFunctions>

#include <cmath>
#include <cstdlib>
#include <optional>

using nlohmann::ordered_json;

namespace {

constexpr const char* kLogger = "软件设置";

// These texts are the keys in the saved file; after a rename, a value stored under the old key
// reads as missing and takes its default.
const char* const 键_关闭按钮不再提示 = "关闭按钮不再提示";
const char* const 键_关闭按钮记忆行为 = "关闭按钮记忆行为";
const char* const 键_开奖提示音开启 = "开奖提示音开启";
const char* const 键_开奖提示类型 = "开奖提示类型";
const char* const 键_开奖语音风格 = "开奖语音风格";
const char* const 键_开奖自定义音频路径 = "开奖自定义音频路径";
const char* const 键_单式大底分隔符 = "单式大底分隔符";
const char* const 键_VelquaAI权重策略 = "VelquaAI权重策略";
const char* const 键_VelquaAI自定义权重 = "VelquaAI自定义权重";
const char* const 键_VelquaAI历史融合启用 = "VelquaAI历史融合启用";
const char* const 键_VelquaAI历史融合模式 = "VelquaAI历史融合模式";

// Pairs numbers with names by position. The iterator is not checked against the end, so the caller
// must pass at least as many values as there are names.
VelquaAI权重映射 按名称组合(std::initializer_list<double> values) {
  VelquaAI权重映射 result;
  auto it = values.begin();
  for (const QString& name : VelquaAI权重名称列表()) {
    result.emplace_back(name, *it++);
  }
  return result;
}

// The first entry wins when a name occurs twice.
std::optional<double> 查找(const VelquaAI权重映射& weights, const QString& name) {
  for (const auto& [key, value] : weights) {
    if (key == name) {
      return value;
    }
  }
  return std::nullopt;
}

// The value must hold a string; get throws for other types.
QString 文本(const ordered_json& value) { return QString::fromStdString(value.get<std::string>()); }

// Python truthiness of a stored value.
bool 为真值(const ordered_json& value) {
  switch (value.type()) {
    case ordered_json::value_t::null:
    case ordered_json::value_t::discarded:
      return false;
    case ordered_json::value_t::boolean:
      return value.get<bool>();
    case ordered_json::value_t::number_integer:
    case ordered_json::value_t::number_unsigned:
    case ordered_json::value_t::number_float:
      return value.get<double>() != 0.0;
    case ordered_json::value_t::string:
    case ordered_json::value_t::array:
    case ordered_json::value_t::object:
    case ordered_json::value_t::binary:
      // For a JSON string empty() is false even when the text has no characters, so strings need
      // the second test. Empty arrays and objects count as false.
      return !value.empty() && !(value.is_string() && value.get<std::string>().empty());
  }
  return false;
}

// Booleans are read strictly: a stored "false" must not switch a feature on.
bool 读取布尔(const ordered_json& object, const char* key, bool fallback) {
  const auto it = object.find(key);
  if (it == object.end()) {
    return fallback;
  }
  if (it->is_boolean()) {
    return it->get<bool>();
  }
  if (it->is_string()) {
    const std::string text = it->get<std::string>();
    if (text == "true" || text == "1") {
      return true;
    }
    if (text == "false" || text == "0") {
      return false;
    }
  }
  // Other types and texts end here, so a stored number 1 gives the default, unlike the text "1".
  return fallback;
}

// A false-like value gives the default; numbers give their decimal text.
QString 读取文本(const ordered_json& object, const char* key, const QString& fallback) {
  const auto it = object.find(key);
  // An empty stored text counts as false, so it cannot be told from a missing key: a separator
  // saved as "" is read back as the default space.
  if (it == object.end() || !为真值(*it)) {
    return fallback;
  }
  if (it->is_string()) {
    return 文本(*it);
  }
  if (it->is_boolean()) {
    // Only true gets this far; false has already given the default.
    return QStringLiteral("True");
  }
  if (it->is_number_float()) {
    // Shortest round-trip text, with ".0" on whole values as the file's writer had.
    const double number = it->get<double>();
    std::string text = fmt::format("{}", number);
    // 3.0 is formatted as "3" and becomes "3.0", while "0.5" and "1e+20" stay as they are. The
    // finite test keeps the suffix off "inf" and "nan".
    if (std::isfinite(number) && text.find_first_of(".eE") == std::string::npos) {
      text += ".0";
    }
    return QString::fromStdString(text);
  }
  // Integers give their digits, non-empty arrays and objects their JSON text. For a key with a
  // fixed list of choices, the option check then resets such a text.
  return QString::fromStdString(it->dump());
}

// A weight as a number: numbers, booleans and numeric texts convert; anything
// else has no value.
std::optional<double> 转为数值(const ordered_json& value) {
  if (value.is_boolean()) {
    return value.get<bool>() ? 1.0 : 0.0;
  }
  if (value.is_number()) {
    return value.get<double>();
  }
  if (value.is_string()) {
    const std::string text =
        QString::fromStdString(value.get<std::string>()).trimmed().toStdString();
    // strtod would read "0x10" as 16, so hexadecimal is refused first. An empty text must be
    // refused too: its end pointer would equal the text's end and it would pass as 0.
    if (text.empty() || text.find_first_of("xX") != std::string::npos) {
      return std::nullopt;
    }
    char* end = nullptr;
    const double parsed = std::strtod(text.c_str(), &end);
    // The whole text has to be used up: "12kg" stops after 12 and has no value. "nan" and "inf" do
    // convert, and the normaliser replaces them.
    if (end != text.c_str() + text.size()) {
      return std::nullopt;
    }
    return parsed;
  }
  return std::nullopt;
}

// A NaN compares false and passes through unchanged, so callers that need a finite number must
// test for that themselves.
double 非负(double value) { return value < 0 ? 0.0 : value; }

double 求和(const std::vector<double>& values) {
  double sum = 0.0;
  for (double v : values) {
    sum += v;
  }
  return sum;
}

bool 在列表中(const QStringList& list, const QString& value) { return list.contains(value); }

}  // namespace

const QStringList& 开奖提示类型列表() {
  static const QStringList list{QStringLiteral("语音播报"), QStringLiteral("自定义音频")};
  return list;
}

const QStringList& 开奖语音风格列表() {
  static const QStringList list{QStringLiteral("成熟女声"), QStringLiteral("甜美女声"),
                                QStringLiteral("清亮女声"), QStringLiteral("沉稳男声")};
  return list;
}

const QStringList& VelquaAI权重策略列表() {
  static const QStringList list{QStringLiteral("自动适配"), QStringLiteral("通用权重"),
                                QStringLiteral("自定义权重")};
  return list;
}

const QStringList& VelquaAI历史融合模式列表() {
  static const QStringList list{QStringLiteral("灵敏"), QStringLiteral("均衡"),
                                QStringLiteral("稳定")};
  return list;
}

// The order is a contract: the built-in tables give their numbers by position. A new or moved name
// needs the same change in both tables.
const QStringList& VelquaAI权重名称列表() {
  static const QStringList list{QStringLiteral("周期位置分位"), QStringLiteral("多窗口冷热偏差"),
                                QStringLiteral("命中间隔稳定"), QStringLiteral("连中连挂状态"),
                                QStringLiteral("多周期一致性"), QStringLiteral("指标分组共振"),
                                QStringLiteral("近期形态质量"), QStringLiteral("样本充分度"),
                                QStringLiteral("偏离显著性"),   QStringLiteral("数据质量")};
  return list;
}

VelquaAI权重映射 读取VelquaAI通用权重比例() {
  // Also the normaliser's last resort, so the sum must stay above zero or the scaling would divide
  // by zero.
  return 按名称组合({12, 10, 10, 8, 12, 12, 6, 12, 8, 10});
}

VelquaAI权重映射 读取VelquaAI分分彩建议权重比例() {
  return 按名称组合({11, 14, 9, 8, 15, 10, 8, 8, 9, 8});
}

// Works in stages: one value for each listed name, a replacement set if nothing positive is left,
// scaling to 100, then placing the rounding remainder. Names in the source that are not listed are
// dropped.
VelquaAI权重映射 规范化VelquaAI权重映射(const ordered_json& 权重映射,
                                        const VelquaAI权重映射& 默认权重) {
  const VelquaAI权重映射 fallback = 默认权重.empty() ? 读取VelquaAI通用权重比例() : 默认权重;
  static const ordered_json empty_object = ordered_json::object();
  const ordered_json& source = 权重映射.is_object() ? 权重映射 : empty_object;
  const QStringList& names = VelquaAI权重名称列表();

  std::vector<double> values;
  values.reserve(static_cast<std::size_t>(names.size()));
  for (const QString& name : names) {
    const double fallback_value = 查找(fallback, name).value_or(0.0);
    std::optional<double> value;
    const auto it = source.find(name.toStdString());
    if (it != source.end()) {
      value = 转为数值(*it);
    } else {
      // A partial source is mixed with the defaults before scaling. With the general weights,
      // giving only 数据质量 = 20 makes the sum 110, and that weight becomes 18.181818.
      value = fallback_value;
    }
    if (!value || !std::isfinite(*value)) {
      value = fallback_value;
    }
    values.push_back(非负(*value));
  }

  double sum = 求和(values);
  // Written as a negation so that a NaN sum, which a non-finite default can cause, is caught as
  // well; sum <= 0 would let it through.
  if (!(sum > 0)) {
    values.clear();
    for (const QString& name : names) {
      const double v = 查找(fallback, name).value_or(0.0);
      // Non-finite defaults count as 0 here, so this sum cannot become NaN.
      values.push_back(std::isfinite(v) ? 非负(v) : 0.0);
    }
    sum = 求和(values);
  }
  if (!(sum > 0)) {
    values.clear();
    for (const auto& [name, v] : 读取VelquaAI通用权重比例()) {
      values.push_back(v);
    }
    sum = 求和(values);
  }

  for (double& v : values) {
    // Three weights of 1 and seven explicit zeros give 33.333333 three times, together 99.999999.
    // The remainder 0.000001 goes to the first of them, which becomes 33.333334.
    v = py_math::round_half_even(v * 100.0 / sum, 6);
  }
  // Rounded itself, so that the tiny binary error of adding decimals is not taken for a remainder.
  const double remainder = py_math::round_half_even(100.0 - 求和(values), 6);
  if (remainder != 0.0) {
    std::size_t largest = 0;
    for (std::size_t i = 1; i < values.size(); ++i) {
      // The strict comparison keeps the earliest of equal weights, so the same input always gives
      // the same result. The largest weight can absorb a negative remainder without falling below
      // zero.
      if (values[i] > values[largest]) {
        largest = i;
      }
    }
    values[largest] = py_math::round_half_even(values[largest] + remainder, 6);
  }

  VelquaAI权重映射 result;
  for (qsizetype i = 0; i < names.size(); ++i) {
    result.emplace_back(names[i], values[static_cast<std::size_t>(i)]);
  }
  return result;
}

VelquaAI权重映射 规范化VelquaAI权重映射(const VelquaAI权重映射& 权重映射,
                                        const VelquaAI权重映射& 默认权重) {
  ordered_json source = ordered_json::object();
  for (const auto& [name, value] : 权重映射) {
    // Unlike the lookup helper, a repeated name keeps its last value here.
    source[name.toStdString()] = value;  // a NaN stays a NaN number here
  }
  return 规范化VelquaAI权重映射(source, 默认权重);
}

namespace {

// The replacements equal the initial values in the struct; change both together, or a missing key
// and an unknown value would lead to different settings.
void 校验选项(软件设置& 设置) {
  if (!在列表中(VelquaAI权重策略列表(), 设置.VelquaAI权重策略)) {
    设置.VelquaAI权重策略 = QStringLiteral("自动适配");
  }
  if (!在列表中(VelquaAI历史融合模式列表(), 设置.VelquaAI历史融合模式)) {
    设置.VelquaAI历史融合模式 = QStringLiteral("均衡");
  }
  if (!在列表中(开奖提示类型列表(), 设置.开奖提示类型)) {
    设置.开奖提示类型 = QStringLiteral("语音播报");
  }
  if (!在列表中(开奖语音风格列表(), 设置.开奖语音风格)) {
    设置.开奖语音风格 = QStringLiteral("甜美女声");
  }
  // An empty action fails this test too, so the "do not ask" flag never stays on without an action
  // to carry out.
  if (设置.关闭按钮记忆行为 != 关闭行为_直接退出 &&
      设置.关闭按钮记忆行为 != 关闭行为_隐藏到通知栏) {
    设置.关闭按钮不再提示 = false;
    设置.关闭按钮记忆行为.clear();
  }
}

}  // namespace

void 校验软件设置(软件设置& 设置) {
  校验选项(设置);
  设置.VelquaAI自定义权重 = 规范化VelquaAI权重映射(设置.VelquaAI自定义权重);
}

ordered_json 软件设置转字典(const 软件设置& 设置) {
  ordered_json weights = ordered_json::object();
  for (const auto& [name, value] : 设置.VelquaAI自定义权重) {
    weights[name.toStdString()] = value;
  }
  ordered_json object = ordered_json::object();
  // ordered_json keeps insertion order, so the order of these assignments is the key order of the
  // file.
  object[键_关闭按钮不再提示] = 设置.关闭按钮不再提示;
  object[键_关闭按钮记忆行为] = 设置.关闭按钮记忆行为.toStdString();
  object[键_开奖提示音开启] = 设置.开奖提示音开启;
  object[键_开奖提示类型] = 设置.开奖提示类型.toStdString();
  object[键_开奖语音风格] = 设置.开奖语音风格.toStdString();
  object[键_开奖自定义音频路径] = 设置.开奖自定义音频路径.toStdString();
  object[键_单式大底分隔符] = 设置.单式大底分隔符.toStdString();
  object[键_VelquaAI权重策略] = 设置.VelquaAI权重策略.toStdString();
  object[键_VelquaAI自定义权重] = std::move(weights);
  object[键_VelquaAI历史融合启用] = 设置.VelquaAI历史融合启用;
  object[键_VelquaAI历史融合模式] = 设置.VelquaAI历史融合模式.toStdString();
  return object;
}

软件设置 软件设置从字典(const ordered_json& 字典) {
  软件设置 设置;
  if (!字典.is_object()) {
    return 设置;
  }
  // An untouched record supplies the default for each key.
  const 软件设置 d;
  设置.关闭按钮不再提示 = 读取布尔(字典, 键_关闭按钮不再提示, d.关闭按钮不再提示);
  设置.关闭按钮记忆行为 = 读取文本(字典, 键_关闭按钮记忆行为, d.关闭按钮记忆行为);
  设置.开奖提示音开启 = 读取布尔(字典, 键_开奖提示音开启, d.开奖提示音开启);
  设置.开奖提示类型 = 读取文本(字典, 键_开奖提示类型, d.开奖提示类型);
  设置.开奖语音风格 = 读取文本(字典, 键_开奖语音风格, d.开奖语音风格);
  设置.开奖自定义音频路径 = 读取文本(字典, 键_开奖自定义音频路径, d.开奖自定义音频路径);
  设置.单式大底分隔符 = 读取文本(字典, 键_单式大底分隔符, d.单式大底分隔符);
  设置.VelquaAI权重策略 = 读取文本(字典, 键_VelquaAI权重策略, d.VelquaAI权重策略);
  const auto weights = 字典.find(键_VelquaAI自定义权重);
  // A missing key is passed on as an empty object, which yields the general weights.
  设置.VelquaAI自定义权重 =
      规范化VelquaAI权重映射(weights != 字典.end() ? *weights : ordered_json::object());
  设置.VelquaAI历史融合启用 = 读取布尔(字典, 键_VelquaAI历史融合启用, d.VelquaAI历史融合启用);
  设置.VelquaAI历史融合模式 = 读取文本(字典, 键_VelquaAI历史融合模式, d.VelquaAI历史融合模式);
  // The weights were normalised above, so only the options still need checking.
  校验选项(设置);
  return 设置;
}

QString 读取软件设置路径() { return runtime_paths::get_settings_file_path(); }

软件设置 读取软件设置() {
  const QString path = 读取软件设置路径();
  json_file::读取结果 result = json_file::read(path);
  if (result.状态 == json_file::读取状态::缺失) {
    return {};
  }
  // A missing file was handled silently above; damaged content or JSON that is not an object is
  // logged before the defaults are used.
  if (result.状态 == json_file::读取状态::损坏 || !result.值.is_object()) {
    const QString why = result.状态 == json_file::读取状态::损坏
                            ? result.错误
                            : QStringLiteral("内容不是 JSON 对象");
    获取日志器(kLogger)->warn("读取软件设置失败，已使用默认设置：{}（{}）", path, why);
    return {};
  }
  return 软件设置从字典(result.值);
}

bool 保存软件设置(软件设置& 设置) {
  // Works on the caller's record, which therefore holds the repaired values even when the write
  // fails.
  校验软件设置(设置);
  QString error;
  if (!json_file::write_atomic(读取软件设置路径(), 软件设置转字典(设置), &error)) {
    获取日志器(kLogger)->warn("保存软件设置失败：{}", error);
    return false;
  }
  return true;
}

VelquaAI权重设置签名 读取VelquaAI权重设置签名() {
  const 软件设置 设置 = 读取软件设置();
  VelquaAI权重设置签名 签名;
  签名.权重策略 = 设置.VelquaAI权重策略;
  for (const QString& name : VelquaAI权重名称列表()) {
    // Fixed order and rounding let signatures be compared exactly, number by number.
    签名.自定义权重.emplace_back(
        name, py_math::round_half_even(查找(设置.VelquaAI自定义权重, name).value_or(0.0), 6));
  }
  签名.历史融合启用 = 设置.VelquaAI历史融合启用;
  签名.历史融合模式 = 设置.VelquaAI历史融合模式;
  return 签名;
}

// Covers the same four fields as operator==, so equal signatures hash alike. Each weight takes the
// previous hash as its seed, which makes the order count.
std::size_t qHash(const VelquaAI权重设置签名& 签名, std::size_t seed) {
  std::size_t h = qHashMulti(seed, 签名.权重策略, 签名.历史融合启用, 签名.历史融合模式);
  for (const auto& [name, value] : 签名.自定义权重) {
    h = qHashMulti(h, name, value);
  }
  return h;
}

QString 读取关闭确认记忆() {
  const 软件设置 设置 = 读取软件设置();
  // Loading has already dropped the flag for an unknown action, so a non-empty result is one of
  // the two allowed actions.
  return 设置.关闭按钮不再提示 ? 设置.关闭按钮记忆行为 : QString();
}

bool 保存关闭确认记忆(const QString& action, bool do_not_prompt) {
  // Saving replaces the whole file, so the current record is loaded first to carry the other
  // settings over.
  软件设置 设置 = 读取软件设置();
  // An unknown action is not remembered even with do_not_prompt set; it clears the memory like a
  // plain "ask again".
  if (do_not_prompt && (action == 关闭行为_直接退出 || action == 关闭行为_隐藏到通知栏)) {
    设置.关闭按钮不再提示 = true;
    设置.关闭按钮记忆行为 = action;
  } else {
    设置.关闭按钮不再提示 = false;
    设置.关闭按钮记忆行为.clear();
  }
  return 保存软件设置(设置);
}

bool 清除关闭确认记忆() { return 保存关闭确认记忆(QString(), false); }

bool 是否开启开奖提示音() { return 读取软件设置().开奖提示音开启; }

QString 读取单式大底分隔符() {
  const QString separator = 读取软件设置().单式大底分隔符;
  // The reader already turns an empty stored text into the record's default; this keeps the
  // separator non-empty even if that default changes.
  return separator.isEmpty() ? QStringLiteral(" ") : separator;
}
