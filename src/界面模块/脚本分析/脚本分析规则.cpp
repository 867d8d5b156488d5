/*
 * Turns script manifests, raw draws and finished runs into the values and texts that the script
 * page displays or passes on. The functions keep no state between calls, so they can be called in
 * any order. They follow the life of a run: stars and positions are filtered by digit count,
 * declared parameters become first values for controls, draws become the script's history, and the
 * result becomes clipboard text or a chart payload. Manifest values are bounded here, so callers
 * can hand them to widgets without further checks.
 */
#include "界面模块/脚本分析/脚本分析规则.h"

#include "数据模块/script_lookup.h"
#include "数据模块/号码位置.h"
#include "数据模块/彩票开奖配置.h"
#include "界面模块/指标分析/页面/趋势页面选择.h"

#include <algorithm>
#include <limits>
#include <set>

namespace 脚本分析规则 {

namespace 脚本分析规则_文件 {

QString 星级名称列表(const std::vector<int>& 星级) {
  QStringList names;
  for (int star : 星级) {
    names << 星级显示名称(star);
  }
  return names.join(QStringLiteral("、"));
}

// Values beyond the 32-bit limits stick to the nearest limit instead of wrapping, so 3000000000
// becomes 2147483647.
int 截到32位(qint64 value) {
  return static_cast<int>(
      std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace 脚本分析规则_文件

int 号码位数(const QString& 彩种代码) { return std::max(1, 获取彩种号码位数(彩种代码)); }

std::vector<int> 可用星级(const std::vector<int>* 支持星级, int 位数) {
  const std::vector<int> all{1, 2, 3, 4, 5};
  // Null and empty differ: nullptr offers all five stars, while an empty vector offers none.
  const std::vector<int>& stars = 支持星级 != nullptr ? *支持星级 : all;
  std::vector<int> out;
  for (int star : stars) {
    // Stars {1, 3, 5} with a digit count of 3 give {1, 3}. The cap of 5 holds for longer lotteries
    // too, and the order of the input is kept.
    if (star >= 1 && star <= std::min(位数, 5)) {
      out.push_back(star);
    }
  }
  return out;
}

std::vector<int> 位置索引(const QString& 位置名称) { return 趋势位置::解析位置索引列表(位置名称); }

QStringList 星级位置(int 星级, int 位数) {
  QStringList out;
  for (const QString& name : 趋势位置::星级位置列表(星级)) {
    const std::vector<int> indices = 位置索引(name);
    // One index outside the lottery drops the whole name: with three digits, a position with
    // indices 0 and 3 goes because 3 is not below 3.
    if (std::all_of(indices.begin(), indices.end(), [&](int i) { return i < 位数; })) {
      out << name;
    }
  }
  return out;
}

std::vector<ScriptPosition> 同屏位置(const QStringList& 位置名称列表, int 星级) {
  std::vector<ScriptPosition> out;
  // The cap counts the names looked at, not those kept: of twelve names, the last two are never
  // examined, even when an earlier one fails the star test below.
  for (qsizetype i = 0; i < std::min<qsizetype>(位置名称列表.size(), 最大同屏位置数); ++i) {
    std::vector<int> indices = 位置索引(位置名称列表[i]);
    if (static_cast<int>(indices.size()) == 星级) {
      out.push_back({位置名称列表[i], std::move(indices)});
    }
  }
  return out;
}

整数范围 整数参数范围(const ScriptParameter& 参数) {
  using namespace 脚本分析规则_文件;
  const qint64 low = 参数.min;
  qint64 high = 参数.max == 0 ? 9999 : 参数.max;
  // Raising high to low gives std::clamp below an ordered pair, which it requires. A min of 20000
  // with a max of 0 first yields 9999, then 20000, a range of a single value.
  high = std::max(high, low);
  整数范围 range{截到32位(low), 截到32位(high), 0};
  const std::optional<qint64> value = script_lookup::read_integer(参数.default_value);
  // The clamp runs in 64 bits and the cast comes after it, so a huge default cannot wrap. With a
  // range of 1 to 5, a default of 9 starts at 5.
  range.初值 =
      value ? static_cast<int>(std::clamp<qint64>(*value, range.最小, range.最大)) : range.最小;
  return range;
}

bool 开关初值(const nlohmann::ordered_json& 默认值) {
  if (默认值.is_boolean()) {
    return 默认值.get<bool>();
  }
  static const QStringList words{QStringLiteral("是"),   QStringLiteral("1"),
                                 QStringLiteral("on"),   QStringLiteral("yes"),
                                 QStringLiteral("true"), QStringLiteral("启用")};
  // The words are compared after lowering the text, so an entry added to the list must itself be
  // lower case.
  return words.contains(script_lookup::text_form(默认值).trimmed().toLower());
}

int 选择初值(const ScriptParameter& 参数) {
  if (参数.options.empty()) {
    // An index of -1 is how a QComboBox expresses that nothing is selected, so the caller can pass
    // it on unchanged.
    return -1;
  }
  const QString wanted = script_lookup::text_form(参数.default_value);
  for (std::size_t i = 0; i < 参数.options.size(); ++i) {
    const ScriptParameterOption& option = 参数.options[i];
    // Both tests run on one option before the next is looked at, so an earlier option matching by
    // label beats a later one matching by value.
    if (script_lookup::text_form(option.value) == wanted || option.label == wanted) {
      return static_cast<int>(i);
    }
  }
  return 0;
}

QString 文本初值(const nlohmann::ordered_json& 默认值) {
  return script_lookup::is_empty(默认值) ? QString() : script_lookup::text_form(默认值);
}

QString 支持星级提示(const ScriptManifest& 脚本) {
  const QString names = 脚本分析规则_文件::星级名称列表(脚本.supported_stars);
  return QStringLiteral("支持星级：") + (names.isEmpty() ? QStringLiteral("--") : names);
}

QString 脚本详情提示(const ScriptManifest& 脚本) {
  // A "*" anywhere in the list stands for all lotteries and hides any codes listed beside it.
  const QString lotteries = 脚本.supported_lotteries.contains(QStringLiteral("*"))
                                ? QStringLiteral("全部彩种")
                                : 脚本.supported_lotteries.join(QStringLiteral("、"));
  const QStringList lines{
      QStringLiteral("作者：") + 脚本.author,
      QStringLiteral("版本：") + 脚本.version,
      QStringLiteral("签名：") + 脚本.signature_status,
      QStringLiteral("支持：") + 脚本分析规则_文件::星级名称列表(脚本.supported_stars) +
          QStringLiteral(" / ") + lotteries,
      QStringLiteral("权限：") + 脚本.permissions.join(QStringLiteral("、")),
      脚本.description.isEmpty() ? QStringLiteral("该脚本暂无说明。") : 脚本.description};
  return lines.join(QLatin1Char('\n'));
}

std::vector<ScriptHistoryDraw> 历史记录(const std::vector<开奖数据行>& 开奖) {
  std::vector<ScriptHistoryDraw> out;
  out.reserve(开奖.size());
  for (const 开奖数据行& row : 开奖) {
    QString digits;
    // Separators and other characters are dropped, so "1 2,3" reaches the script as "123".
    for (QChar c : row.开奖号码) {
      if (c.isDigit()) {
        digits += c;
      }
    }
    out.push_back({row.期号, digits, row.开奖时间, row.和值, row.跨度});
  }
  return out;
}

QString 结果文本(const ScriptRunResult& 结果) {
  // Digit sets take precedence: when there are any, the plain numbers are left out of the text.
  if (!结果.position_digit_sets.empty()) {
    QStringList lines{结果.name + QStringLiteral("：")};
    for (const ScriptDigitSet& set : 结果.position_digit_sets) {
      lines << set.position_name + QStringLiteral("  当期") + set.source_number +
                   QStringLiteral("  跨度") + QString::number(set.span) + QStringLiteral("  推荐") +
                   set.label;
    }
    return lines.join(QLatin1Char('\n'));
  }
  QStringList lines;
  // Twenty numbers go on a line, and mid() stops at the end of the list, so 45 numbers make lines
  // of 20, 20 and 5. Without numbers the text is empty.
  for (qsizetype i = 0; i < 结果.numbers.size(); i += 20) {
    lines << 结果.numbers.mid(i, 20).join(QLatin1Char(' '));
  }
  return lines.join(QLatin1Char('\n'));
}

QString 结果数量文本(const ScriptRunResult& 结果) {
  if (!结果.position_digit_sets.empty()) {
    return QString::number(结果.position_digit_sets.size()) + QStringLiteral("个位置");
  }
  return QString::number(结果.numbers.size()) + QStringLiteral("注");
}

int 结果图数(const ScriptRunResult& 结果) {
  // The two counts are not added: three digit sets and five same-screen positions give 5.
  return static_cast<int>(
      std::max(结果.position_digit_sets.size(), 结果.same_screen_positions.size()));
}

趋势出图数据 趋势出图数据包(const ScriptRunResult& 结果, const QString& 当前彩种代码,
                            const QString& 当前彩种名称) {
  趋势出图数据 payload;
  payload.来源 = QStringLiteral("脚本分析");
  payload.星级 = 结果.star;
  payload.位置名称 = 结果.position_name;
  payload.位置索引列表 = 结果.position_indices;
  for (const ScriptPosition& position : 结果.same_screen_positions) {
    payload.同屏位置列表.push_back({position.position_name, position.position_indices});
  }
  for (const ScriptDigitSet& set : 结果.position_digit_sets) {
    按位置号码集合项 item;
    item.位置名称 = set.position_name;
    item.位置索引列表 = set.position_indices;
    item.胆码列表 = set.digits;
    item.标签 = set.label;
    item.当期号码 = set.source_number;
    item.跨度 = 脚本分析规则_文件::截到32位(set.span);
    payload.按位置胆码列表.push_back(std::move(item));
  }
  payload.号码包列表 = 结果.numbers;
  // The result's own texts win; the fallbacks fill only what the script left empty, and code and
  // name of the lottery fall back independently of each other.
  payload.趋势类型 = 结果.trend_type.isEmpty() ? QStringLiteral("脚本分析出图") : 结果.trend_type;
  payload.对象类型 = 结果.play_name.isEmpty() ? 结果.name : 结果.play_name;
  payload.彩种代码 = 结果.lottery_code.isEmpty() ? 当前彩种代码 : 结果.lottery_code;
  payload.彩种名称 = 结果.lottery_name.isEmpty() ? 当前彩种名称 : 结果.lottery_name;
  return payload;
}

}  // namespace 脚本分析规则
