#include "界面模块/指标分析/页面/趋势选择控制Mixin.h"

#include "界面模块/指标分析/画布/趋势K线画布.h"
#include "界面模块/指标分析/页面/趋势分析样式.h"
#include "界面模块/随机同屏/随机同屏搜索任务.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>

namespace 趋势位置 {

QString 位置索引到名称(int 位置索引) {
  static const QStringList names{QStringLiteral("万"), QStringLiteral("千"), QStringLiteral("百"),
                                 QStringLiteral("十"), QStringLiteral("个")};
  if (位置索引 >= 0 && 位置索引 < names.size()) return names[位置索引];
  return QString::number(位置索引 + 1);
}

std::vector<int> 解析位置索引列表(const QString& 位置名称) {
  static const QString letters = QStringLiteral("万千百十个");
  std::vector<int> indexes;
  for (const QChar c : 位置名称) {
    const auto index = letters.indexOf(c);
    if (index >= 0) indexes.push_back(static_cast<int>(index));
  }
  return indexes;
}

QString 索引列表名称(const std::vector<int>& 位置索引列表) {
  QString name;
  for (int index : 位置索引列表) name += 位置索引到名称(index);
  if (位置索引列表.size() == 1) name += QStringLiteral("位");
  return name;
}

const QStringList& 星级位置列表(int 星级) {
  static const std::vector<QStringList> table{
      {},
      {QStringLiteral("万位"), QStringLiteral("千位"), QStringLiteral("百位"),
       QStringLiteral("十位"), QStringLiteral("个位")},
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
  if (星级 < 0 || 星级 >= static_cast<int>(table.size())) return table[0];
  return table[static_cast<size_t>(星级)];
}

// The random searches name stars the same way.
QString 星级显示名称(int 星级) { return ::星级显示名称(星级); }

}  // namespace 趋势位置

const QStringList& 趋势选择控制Mixin::_获取多星常用按钮列表() {
  static const QStringList list{
      QStringLiteral("和值大小"), QStringLiteral("和值单双"),  QStringLiteral("和值012路"),
      QStringLiteral("和尾大小"), QStringLiteral("和尾012路"), QStringLiteral("和尾号码"),
      QStringLiteral("和尾质合"), QStringLiteral("跨度"),      QStringLiteral("跨度012路"),
      QStringLiteral("大小比"),   QStringLiteral("单双比"),    QStringLiteral("质合比"),
      QStringLiteral("阴阳比"),   QStringLiteral("曲直比"),    QStringLiteral("连号形态")};
  return list;
}

std::pair<QStringList, QStringList> 趋势选择控制Mixin::星级操作按钮(int 星级) {
  const QString all = QStringLiteral("全位置同屏");
  switch (星级) {
    case 1:
      return {QStringList{QStringLiteral("大"), QStringLiteral("小"), QStringLiteral("单"),
                          QStringLiteral("双"), QStringLiteral("质"), QStringLiteral("合"),
                          QStringLiteral("阴"), QStringLiteral("阳"), QStringLiteral("曲"),
                          QStringLiteral("直"), all, QStringLiteral("全形态同屏")},
              {}};
    case 2:
      return {_获取多星常用按钮列表(),
              QStringList{QStringLiteral("大大"), QStringLiteral("小小"), QStringLiteral("大小"),
                          QStringLiteral("小大"), QStringLiteral("单单"), QStringLiteral("双双"),
                          QStringLiteral("单双"), QStringLiteral("双单"), QStringLiteral("质质"),
                          QStringLiteral("合合"), QStringLiteral("质合"), QStringLiteral("合质"),
                          QStringLiteral("阴阴"), QStringLiteral("阳阳"), QStringLiteral("阴阳"),
                          QStringLiteral("阳阴"), QStringLiteral("曲曲"), QStringLiteral("直直"),
                          QStringLiteral("曲直"), QStringLiteral("直曲"), QStringLiteral("龙"),
                          QStringLiteral("虎"),   QStringLiteral("和"),   all}};
    case 3:
      return {_获取多星常用按钮列表(), QStringList{QStringLiteral("组六"), QStringLiteral("组三"),
                                                   QStringLiteral("豹子"), all}};
    case 4:
      return {_获取多星常用按钮列表(),
              QStringList{QStringLiteral("组24"), QStringLiteral("组12"), QStringLiteral("组6"),
                          QStringLiteral("组4"), QStringLiteral("豹子"), all}};
    case 5:
      return {
          _获取多星常用按钮列表(),
          QStringList{QStringLiteral("组选120"), QStringLiteral("组选60"), QStringLiteral("组选30"),
                      QStringLiteral("组选20"), QStringLiteral("组选10"), QStringLiteral("组选5"),
                      QStringLiteral("豹子")}};
    default:
      return {};
  }
}

int 趋势选择控制Mixin::_获取操作按钮宽度(const QString& 文本) {
  const auto length = 文本.size();
  if (length <= 2) return 42;
  if (length <= 4) return 66;
  return 80;
}

void 趋势选择控制Mixin::_清空布局控件(QLayout* 布局) {
  if (布局 == nullptr) return;
  while (QLayoutItem* item = 布局->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      widget->hide();
      widget->deleteLater();
    }
    delete item;
  }
}

void 趋势选择控制Mixin::路由操作按钮(const QString& 文本) {
  if (文本 == QStringLiteral("全位置同屏")) {
    m_ctx._选择操作区项目(QStringLiteral("全位置同屏"));
  } else if (文本 == QStringLiteral("全形态同屏")) {
    m_ctx._选择操作区项目(QStringLiteral("全形态同屏"));
  } else {
    m_ctx._选择操作区项目(文本);
  }
}

void 趋势选择控制Mixin::_填充操作按钮网格(QGridLayout* 网格, const QStringList& 按钮文本列表,
                                          const std::set<QString>& 同屏按钮集合) {
  if (网格 == nullptr) return;
  _清空布局控件(网格);
  for (int i = 0; i < 按钮文本列表.size(); ++i) {
    const QString text = 按钮文本列表[i];
    auto* button = new QPushButton(text);
    button->setFixedSize(_获取操作按钮宽度(text), 24);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(趋势分析样式::_旧式按钮样式());
    button->setProperty("同屏按钮", 同屏按钮集合.contains(text));
    QObject::connect(button, &QPushButton::clicked, button, [this, text] { 路由操作按钮(text); });
    网格->addWidget(button, i % 2, i / 2);
  }
}

void 趋势选择控制Mixin::_刷新星级操作按钮(int 星级) {
  趋势页面控件& w = m_ctx.控件();
  if (w.常用按钮网格 == nullptr && w.形态按钮网格 == nullptr) return;
  const auto [common, forms] = 星级操作按钮(星级);
  std::set<QString> same_screen;
  if (星级 >= 1 && 星级 <= 4) same_screen.insert(QStringLiteral("全位置同屏"));
  if (星级 == 1) same_screen.insert(QStringLiteral("全形态同屏"));
  _填充操作按钮网格(w.常用按钮网格, common, same_screen);
  _填充操作按钮网格(w.形态按钮网格, forms, same_screen);
  m_ctx._同步星级分析卡片显示(星级);
}

void 趋势选择控制Mixin::_重建位置按钮(int 星级) {
  QListWidget* list = m_ctx.控件().位置列表控件;
  if (list == nullptr) return;
  list->clear();
  for (const QString& name : 趋势位置::星级位置列表(星级)) {
    auto* item = new QListWidgetItem(name, list);
    item->setToolTip(name);
  }
}

void 趋势选择控制Mixin::同步复式行() {
  if (趋势输入操作* 输入 = m_ctx.输入操作()) 输入->同步复式位置行显示();
}

void 趋势选择控制Mixin::_切换星级(int 星级) {
  m_ctx._星级切换前(星级);
  _刷新星级操作按钮(星级);
  _重建位置按钮(星级);
  _重置趋势选择状态(true);
  m_ctx.状态().当前星级 = 星级;
  _默认选中第一个趋势位置();
  同步复式行();
}

void 趋势选择控制Mixin::_默认选中第一个趋势位置() {
  QListWidget* list = m_ctx.控件().位置列表控件;
  if (list == nullptr || list->count() == 0) return;
  趋势页面状态& s = m_ctx.状态();
  const QString name = list->item(0)->text();
  list->setCurrentRow(0);
  _恢复单位置选择(name);
  s.当前位置名称 = name;
  s.默认位置名称 = name;
  s.当前位置索引列表 = 趋势位置::解析位置索引列表(name);
  s.当前星级 = static_cast<int>(s.当前位置索引列表.size());
}

void 趋势选择控制Mixin::_选择控制区位置(const QString& 位置名称) {
  趋势页面状态& s = m_ctx.状态();
  s.当前位置名称 = 位置名称;
  s.默认位置名称 = 位置名称;
  s.选择.趋势类型 = 趋势出图方式文字(趋势出图方式::频率K线);
  s.当前位置索引列表 = 趋势位置::解析位置索引列表(位置名称);
  s.当前星级 = static_cast<int>(s.当前位置索引列表.size());
  s.选择.同屏位置列表.clear();
  s.当前图表口径映射.reset();
  _恢复单位置选择(位置名称);
  同步复式行();
  if (s.选择.操作区已选择) {
    m_ctx._退出画布单图聚焦();
    m_ctx.显示画布(true);
    m_ctx._刷新趋势图();
  } else {
    m_ctx.显示画布(false);
  }
}

void 趋势选择控制Mixin::_恢复默认单位置() {
  趋势页面状态& s = m_ctx.状态();
  QString name = s.默认位置名称;
  QListWidget* list = m_ctx.控件().位置列表控件;
  if (name.isEmpty() && list != nullptr && list->count() > 0) name = list->item(0)->text();
  if (name.isEmpty()) return;
  _恢复单位置选择(name);
  s.当前位置名称 = name;
  s.当前位置索引列表 = 趋势位置::解析位置索引列表(name);
  s.选择.同屏位置列表.clear();
}

void 趋势选择控制Mixin::_恢复单位置选择(const QString& 位置名称) {
  QListWidget* list = m_ctx.控件().位置列表控件;
  if (list == nullptr) return;
  const QSignalBlocker blocker(list);
  for (int i = 0; i < list->count(); ++i) {
    list->item(i)->setSelected(list->item(i)->text() == 位置名称);
  }
}

void 趋势选择控制Mixin::_同步彩种可用趋势分组() {
  const int highest = m_ctx._获取当前彩种最大星级();
  for (const auto& [star, button] : m_ctx.控件().星级按钮列表) {
    if (button != nullptr) button->setVisible(star <= highest);
  }
  if (m_ctx.状态().当前星级 > highest) _重置趋势选择状态(false);
}

void 趋势选择控制Mixin::_重置趋势选择状态(bool 保留星级) {
  m_ctx._取消待执行趋势刷新();
  趋势页面状态& s = m_ctx.状态();
  s.当前位置名称.clear();
  s.选择.趋势类型.clear();
  s.当前位置索引列表.clear();
  s.选择.操作区已选择 = false;
  s.清空模式字段();
  s.选择.同屏位置列表.clear();
  s.当前图表口径映射.reset();
  s.当前K线组.reset();
  s.当前Kronos适配数据包组 = nlohmann::ordered_json::object();
  s.当前理论周期映射.clear();
  s.当前单式注数映射.clear();
  s.当前推荐图表标签.reset();
  if (!保留星级) s.当前星级 = 0;
  if (QListWidget* list = m_ctx.控件().位置列表控件) list->clearSelection();
  if (NumberKLineGridChart* canvas = m_ctx.控件().宫格图) canvas->清除图表聚焦();
  m_ctx.显示画布(false);
  同步复式行();
  m_ctx._更新趋势数据摘要(0, QStringLiteral("--"), nullptr, nullptr);
  m_ctx._刷新K线周期信息栏();
  m_ctx._趋势选择状态已重置();
}
