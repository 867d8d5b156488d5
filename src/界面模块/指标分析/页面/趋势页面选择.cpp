/*
 * Translates between position names and digit indexes, lists each star's position combinations and
 * stores the chosen position.
 */
#include "界面模块/指标分析/页面/趋势页面选择.h"

#include "数据模块/号码位置.h"

namespace 趋势位置 {

QString 位置索引到名称(int 位置索引) { return 位置简称(位置索引); }

// Characters with a negative 位置序号 are skipped; order and repeats are kept.
std::vector<int> 解析位置索引列表(const QString& 位置名称) {
  std::vector<int> indexes;
  for (const QChar c : 位置名称) {
    const int index = 位置序号(c);
    if (index >= 0) indexes.push_back(index);
  }
  return indexes;
}

QString 索引列表名称(const std::vector<int>& 位置索引列表) {
  QString name;
  for (int index : 位置索引列表) name += 位置索引到名称(index);
  // Only a single index gets the suffix; an empty list gives an empty name.
  if (位置索引列表.size() == 1) name += QStringLiteral("位");
  return name;
}

const QStringList& 星级位置列表(int 星级) {
  static const std::vector<QStringList> table{
      {},
      位置名称列表(),
      {QStringLiteral("万千"), QStringLiteral("万百"), QStringLiteral("万十"),
       QStringLiteral("万个"), QStringLiteral("千百"), QStringLiteral("千十"),
       QStringLiteral("千个"), QStringLiteral("百十"), QStringLiteral("百个"),
       QStringLiteral("十个")},
      {QStringLiteral("万千百"), QStringLiteral("万千十"), QStringLiteral("万千个"),
       QStringLiteral("万百十"), QStringLiteral("万百个"), QStringLiteral("万十个"),
       QStringLiteral("千百十"), QStringLiteral("千百个"), QStringLiteral("千十个"),
       QStringLiteral("百十个")},
      {QStringLiteral("万千百十"), QStringLiteral("万千百个"), QStringLiteral("万千十个"),
       QStringLiteral("万百十个"), QStringLiteral("千百十个")},
      {QStringLiteral("万千百十个")}};
  // The table covers 0 to 5; other values get the empty star-0 list.
  if (星级 < 0 || 星级 >= static_cast<int>(table.size())) return table[0];
  return table[static_cast<size_t>(星级)];
}

// The random searches name stars the same way.
QString 星级显示名称(int 星级) { return ::星级显示名称(星级); }

}  // namespace 趋势位置

// The caller must pass indexes that match the name; star and default stay unchanged.
void 趋势页面选择::设置位置(const QString& 名称, std::vector<int> 索引列表) {
  m_位置名称 = 名称;
  m_位置索引列表 = std::move(索引列表);
}

void 趋势页面选择::选定位置(const QString& 名称) {
  m_位置名称 = 名称;
  m_默认位置名称 = 名称;
  m_位置索引列表 = 趋势位置::解析位置索引列表(名称);
  // The star is the number of parsed indexes, so 万千百 gives 3.
  m_星级 = static_cast<int>(m_位置索引列表.size());
}

// The default name and the star stay, so the default position can be restored later.
void 趋势页面选择::清空位置() {
  m_位置名称.clear();
  m_位置索引列表.clear();
}
