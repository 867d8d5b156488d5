/*
 * Converts the current plan into two shapes: a JSON object built on the sheet's own dictionary,
 * and a trend payload with positions, star, labels and either number packages or one dan entry.
 * Both work from the arguments alone and keep no state between calls. For the payload, positions
 * are settled first because the star and the fallback name depend on them. The candidate kind of
 * the play then decides which list is filled, and reading the box text is the last resort for
 * plans that are not dan plans. Failures come back as a message in the result.
 */
#include "界面模块/计划追号/计划追号交接.h"

#include "数据模块/号码位置.h"
#include "数据模块/计划候选类型.h"
#include "界面模块/计划追号/计划周期判定.h"
#include "界面模块/计划追号/计划结果显示.h"

#include <QRegularExpression>

#include <algorithm>

namespace 计划追号交接_cpp {

namespace 显示 = 计划结果显示;

// A sheet without a template, or a template without a kind, leaves the optional empty; that equals
// neither kind, so the answer is false. A true result therefore also means the template lookup
// gave a value.
bool 是胆码模板(const 标准计划单& sheet) {
  const std::optional<计划玩法模板> t = 显示::计划模板(sheet);
  const std::optional<计划候选类型> kind = t ? t->候选种类() : std::nullopt;
  return kind == 计划候选类型::定位胆 || kind == 计划候选类型::不定位胆;
}

// Keeps the first occurrence and the original order: 12, 34, 12 becomes 12, 34. Each value is
// searched for in the result so far, so the cost grows quadratically with the list.
QStringList 去重(const QStringList& values) {
  QStringList unique;
  for (const QString& value : values) {
    if (!unique.contains(value)) unique.append(value);
  }
  return unique;
}

// Exactly one of the two is filled, so callers test the error before using the numbers.
struct 号码读取 {
  QStringList 号码;
  QString 错误;
};

// The box text as a chart package: digits and separators only, every
// number of the star's length.
号码读取 读取面板号码(const QString& panel_text, int star) {
  const QString text = panel_text.trimmed();
  if (text.isEmpty()) return {{}, QStringLiteral("当前还没有可出图的计划结果")};
  // A single other character, such as a letter or a colon, rejects the whole text, so digits
  // inside a status message are not picked up as numbers.
  static const QRegularExpression allowed(QStringLiteral("^[0-9\\s,，;；]+$"));
  if (!allowed.match(text).hasMatch()) {
    return {{}, QStringLiteral("当前计划结果还不是纯号码包，暂时不能生成趋势图")};
  }
  static const QRegularExpression run(QStringLiteral("[0-9]+"));
  QStringList numbers;
  for (auto it = run.globalMatch(text); it.hasNext();) numbers.append(it.next().captured());
  // Reached when the text holds separators only, which the pattern above accepts.
  if (numbers.isEmpty()) return {{}, QStringLiteral("当前计划结果里没有可出图的完整号码")};
  const int length = std::max(1, star);
  QStringList wrong;
  for (const QString& number : numbers) {
    // Only the first five offenders are kept for the message, but one is enough to refuse the
    // text: with star 3, "123 45 678" fails and names 45.
    if (number.size() != length && wrong.size() < 5) wrong.append(number);
  }
  if (!wrong.isEmpty()) {
    return {
        {},
        QStringLiteral("当前是%1星趋势图，号码必须是%1位：%2").arg(length).arg(wrong.join(u'、'))};
  }
  return {去重(numbers), {}};
}

}  // namespace 计划追号交接_cpp

nlohmann::ordered_json 计划追号交接::生成当前计划结构数据(const 标准计划单* sheet,
                                                          const QStringList& display_numbers,
                                                          const 计划页签* tab) {
  using namespace 计划追号交接_cpp;
  if (sheet == nullptr) return {{"状态", "无计划"}};
  nlohmann::ordered_json data = sheet->转字典();
  // ordered_json stores its members in a vector, so adding a key can invalidate this reference;
  // the list must be filled before the next key is set. Assigning the array first also keeps the
  // key present when there are no numbers.
  auto& list = data["展示号码列表"] = nlohmann::ordered_json::array();
  for (const QString& number : display_numbers) list.push_back(number.toStdString());
  const std::string text = display_numbers.join(u' ').toStdString();
  data["展示号码文本"] = text;
  data["外接取号文本"] = text;
  if (tab != nullptr) {
    data["方案状态"] = 方案状态文本(tab->方案状态).toStdString();
    auto& rounds = data["追号轮次列表"] = nlohmann::ordered_json::array();
    for (const 追号轮次& round : tab->追号轮次列表) rounds.push_back(轮次字典(round));
    data["停止规则"] =
        (tab->停止规则.isEmpty() ? QStringLiteral("命中即停，周期结束自动结束") : tab->停止规则)
            .toStdString();
    // Only the number of candidates is handed on, not the candidates themselves.
    data["AI周期候选数量"] = tab->AI周期候选列表.size();
  }
  return data;
}

QString 计划追号交接::生成趋势分析位置名称(const std::vector<int>& positions) {
  return 位置组合名称(positions);
}

std::pair<QString, QString> 计划追号交接::生成计划趋势胆码显示口径(const 标准计划单& sheet) {
  using namespace 计划追号交接_cpp;
  if (!是胆码模板(sheet)) return {};
  const QStringList digits = 显示::提取定位胆胆码数字列表(sheet.推荐号码列表);
  if (digits.isEmpty()) return {};
  QString label;
  // Digits 3 and 7 give "胆码3胆码7".
  for (const QString& digit : digits) label += QStringLiteral("胆码") + digit;
  const std::optional<计划玩法模板> t = 显示::计划模板(sheet);
  const std::vector<int> positions = 显示::清理位置索引(sheet.位置索引列表);
  QString title;
  // A dan on several fixed positions is still a 定位胆: only the play decides.
  if (t->候选种类() == 计划候选类型::不定位胆) {
    // The larger of the sheet's star and its position count wins; above five the title uses the
    // numeral, as in "6星不定位".
    const int stars = std::max(显示::计划星级数字(sheet), static_cast<int>(positions.size()));
    title = (stars <= 5 ? 显示::数字到星级文本(stars) : QStringLiteral("%1星").arg(stars)) +
            QStringLiteral("不定位");
  } else {
    const QString name = sheet.位置名称.trimmed();
    title = name.isEmpty() ? QStringLiteral("定位胆") : name;
    // Appended only when missing: "百位" becomes "百位定位胆", while a name already containing the words
    // stays as it is.
    if (!title.contains(QStringLiteral("定位胆"))) title += QStringLiteral("定位胆");
  }
  return {title, label};
}

// A dan payload has no number packages and puts all its digits into one entry, so it counts as one
// group however many digits it has.
int 计划追号交接::趋势数据包结果::组数() const {
  return static_cast<int>(!数据包.号码包列表.isEmpty() ? 数据包.号码包列表.size()
                                                       : 数据包.按位置胆码列表.size());
}

计划追号交接::趋势数据包结果 计划追号交接::创建当前计划趋势数据包(
    const 标准计划单& sheet, const 计划页签* tab, const QStringList& display_numbers,
    const QString& panel_text, const QString& lottery_code, const QString& lottery_name) {
  using namespace 计划追号交接_cpp;
  std::vector<int> positions = 显示::清理位置索引(sheet.位置索引列表);
  if (positions.empty() && tab != nullptr) positions = 显示::清理位置索引(tab->参数.位置索引列表);
  int star = 显示::计划星级数字(sheet);
  if (star <= 0) star = tab != nullptr ? tab->参数.星级 : 1;
  if (star <= 0) star = positions.empty() ? 1 : static_cast<int>(positions.size());
  // The position count overrides any stated star: star 5 with three positions becomes 3. The box
  // text is later checked against this length.
  if (!positions.empty() && static_cast<int>(positions.size()) != star) {
    star = static_cast<int>(positions.size());
  }
  if (positions.empty()) return {{}, QStringLiteral("当前计划没有有效位置，暂时无法出趋势图")};

  QStringList numbers;
  const bool dan = 是胆码模板(sheet);
  // Dan plans leave the package list empty and skip the box text, so its format cannot fail them.
  if (!dan) {
    if (!display_numbers.isEmpty()) {
      numbers = 去重(display_numbers);
    } else {
      号码读取 read = 读取面板号码(panel_text, star);
      if (!read.错误.isEmpty()) return {{}, read.错误};
      numbers = read.号码;
    }
  }
  QString name = sheet.位置名称.trimmed();
  if (name.isEmpty() && tab != nullptr) name = tab->参数.位置名称.trimmed();
  if (name.isEmpty()) name = 生成趋势分析位置名称(positions);

  auto [object_type, label] = 生成计划趋势胆码显示口径(sheet);
  // Still empty for plans that are not dan plans and for dan plans without digits; the sheet's own
  // texts stand in.
  if (label.isEmpty()) {
    label = sheet.取号文本().trimmed();
    if (label.isEmpty()) label = sheet.推荐号码文本.trimmed();
  }
  if (object_type.isEmpty() && !label.isEmpty()) object_type = QStringLiteral("计划结果");

  趋势出图数据 payload;
  payload.来源 = QStringLiteral("计划追号");
  payload.星级 = star;
  payload.位置名称 = name;
  payload.位置索引列表 = positions;
  payload.号码包列表 = numbers;
  payload.趋势类型 = QStringLiteral("计划追号出图");
  payload.对象类型 = QStringLiteral("计划结果号码包");
  payload.图表显示标签 = label;
  payload.图表显示对象类型 = object_type;
  // The sheet's lottery goes before the caller's, so a plan made for another lottery keeps its own
  // code and name.
  payload.彩种代码 = sheet.彩种代码.isEmpty() ? lottery_code : sheet.彩种代码;
  payload.彩种名称 = sheet.彩种名称.isEmpty() ? lottery_name : sheet.彩种名称;
  if (dan) {
    std::vector<int> digits;
    for (const QString& digit : 显示::提取定位胆胆码数字列表(sheet.推荐号码列表)) {
      digits.push_back(digit.toInt());
    }
    if (!digits.empty()) {
      const auto [title, dan_label] = 生成计划趋势胆码显示口径(sheet);
      QString fallback = QStringLiteral("胆码");
      for (int digit : digits) fallback += QString::number(digit);
      按位置号码集合项 entry;
      entry.位置名称 = name;
      entry.位置索引列表 = positions;
      entry.胆码列表 = std::move(digits);
      entry.标签 = dan_label.isEmpty() ? fallback : dan_label;
      entry.显示标签 = dan_label;
      entry.显示对象类型 = title;
      payload.按位置胆码列表.push_back(std::move(entry));
    }
  }
  return {std::move(payload), {}};
}
