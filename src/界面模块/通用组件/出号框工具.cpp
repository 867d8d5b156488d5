/*
 * Turns the free text of a number box into checked, distinct digit strings, lays such strings out
 * as lines again and packs them for the trend page. Reading goes in stages, characters first, then
 * run lengths, then repeats, and the first stage that fails decides the error. The functions work
 * on values and share no state.
 */
#include "界面模块/通用组件/出号框工具.h"

#include <QRegularExpression>
#include <QSet>

出图号码读取结果 读取出图号码(const QString& 文本, int 星级, const QString& 非法字符提示) {
  const QString text = 文本.trimmed();
  const QString none = QStringLiteral("出号框里还没有可出图的号码");
  if (text.isEmpty()) {
    return {{}, none};
  }
  static const QRegularExpression allowed(QStringLiteral("^[0-9\\s,，;；]+$"));
  if (!allowed.match(text).hasMatch()) {
    return {{}, 非法字符提示};
  }
  static const QRegularExpression runs(QStringLiteral("[0-9]+"));
  QStringList numbers;
  QStringList wrong;
  for (auto it = runs.globalMatch(text); it.hasNext();) {
    const QString run = it.next().captured(0);
    // With 星级 3, "012 45 678" is refused as a whole because of 45; the message lists at most five
    // such runs.
    if (run.size() != 星级) {
      if (wrong.size() < 5) {
        wrong << run;
      }
      continue;
    }
    numbers << run;
  }
  if (!wrong.isEmpty()) {
    return {{},
            QStringLiteral("当前是%1星出图，号码必须是%1位：%2")
                .arg(星级)
                .arg(wrong.join(QStringLiteral("、")))};
  }
  numbers = 去除重复号码(numbers);
  // Reached by separators alone, such as ",;", which pass the character check but hold no digits.
  if (numbers.isEmpty()) {
    return {{}, none};
  }
  return {numbers, {}};
}

// 每行 must be above zero, because i advances by it; 23 numbers at 10 a line give lines of 10, 10
// and 3.
QString 格式化号码行(const QStringList& 号码列表, int 每行) {
  QStringList lines;
  for (qsizetype i = 0; i < 号码列表.size(); i += 每行) {
    lines << 号码列表.mid(i, 每行).join(QLatin1Char(' '));
  }
  return lines.join(QLatin1Char('\n'));
}

QStringList 去除重复号码(const QStringList& 号码列表) {
  QStringList unique;
  QSet<QString> seen;
  for (const QString& number : 号码列表) {
    if (!seen.contains(number)) {
      seen.insert(number);
      unique << number;
    }
  }
  return unique;
}

趋势出图数据 号码包出图数据(const QString& 来源, int 星级, const QString& 位置名称,
                            const std::vector<int>& 位置索引列表, const QStringList& 号码列表,
                            const QString& 彩种代码, const QString& 彩种名称) {
  趋势出图数据 data;
  data.来源 = 来源;
  data.星级 = 星级;
  data.位置名称 = 位置名称;
  data.位置索引列表 = 位置索引列表;
  data.号码包列表 = 号码列表;
  data.趋势类型 = 来源 + QStringLiteral("出图");
  data.对象类型 = 来源 + QStringLiteral("号码包");
  data.彩种代码 = 彩种代码;
  data.彩种名称 = 彩种名称;
  return data;
}
