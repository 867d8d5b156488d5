/*
 * Holds the rules of a plan tab's record: the texts of its states and modes, what a parameter
 * change throws away, how ended cycles are kept and scored, and how the set of tabs is searched
 * and reordered. Each archived cycle goes into two lists, a full one that the performance is
 * counted from and a capped one. The tabs live in one vector, so an index or pointer is good only
 * until a tab is added, removed or reordered, and an id is the way to refer to a tab for longer.
 */
#include "界面模块/计划追号/计划页签记录.h"

#include "数据模块/计划玩法模板.h"

#include <QSet>
#include <QUuid>

#include <algorithm>

QString 参数策略文本(参数策略 strategy) {
  switch (strategy) {
    case 参数策略::长期稳态:
      return QStringLiteral("长期稳态");
    case 参数策略::近期响应:
      return QStringLiteral("近期响应");
    case 参数策略::多窗均衡:
      break;
  }
  return QStringLiteral("多窗均衡");
}

QString 风险模式文本(风险模式 mode) {
  switch (mode) {
    case 风险模式::稳健:
      return QStringLiteral("稳健");
    case 风险模式::进取:
      return QStringLiteral("进取");
    case 风险模式::均衡:
      break;
  }
  return QStringLiteral("均衡");
}

// Accepts two names for each strategy other than 多窗均衡, which is what empty or unknown text
// becomes.
参数策略 读取参数策略(const QString& name) {
  const QString text = name.trimmed();
  if (text == QStringLiteral("长期稳态") || text == QStringLiteral("稳健观察")) {
    return 参数策略::长期稳态;
  }
  if (text == QStringLiteral("近期响应") || text == QStringLiteral("进取试探")) {
    return 参数策略::近期响应;
  }
  return 参数策略::多窗均衡;
}

风险模式 读取风险模式(const QString& name) {
  const QString text = name.trimmed();
  if (text == QStringLiteral("稳健")) {
    return 风险模式::稳健;
  }
  if (text == QStringLiteral("进取")) {
    return 风险模式::进取;
  }
  return 风险模式::均衡;
}

QString 出号数量方式文本(出号数量方式 mode) {
  return mode == 出号数量方式::手动设置 ? QStringLiteral("手动设置") : QStringLiteral("AI推荐数量");
}

QString 计划周期方式文本(计划周期方式 mode) {
  return mode == 计划周期方式::手动设置 ? QStringLiteral("手动设置") : QStringLiteral("AI推荐周期");
}

// Only the exact manual wording, after trimming, selects manual; empty or unknown text means the
// AI's number.
出号数量方式 读取出号数量方式(const QString& text) {
  return text.trimmed() == QStringLiteral("手动设置") ? 出号数量方式::手动设置
                                                      : 出号数量方式::AI推荐数量;
}

计划周期方式 读取计划周期方式(const QString& text) {
  return text.trimmed() == QStringLiteral("手动设置") ? 计划周期方式::手动设置
                                                      : 计划周期方式::AI推荐周期;
}

QString 方案状态文本(页签方案状态 status) {
  // There is no default label, so a compiler can warn when a new state has no text. The return
  // after the switch covers values outside the enum.
  switch (status) {
    case 页签方案状态::等待自动分析:
      return QStringLiteral("等待自动分析");
    case 页签方案状态::AI分析中:
      return QStringLiteral("AI分析中");
    case 页签方案状态::AI后台分析中:
      return QStringLiteral("AI后台分析中");
    case 页签方案状态::运行中:
      return QStringLiteral("运行中");
    case 页签方案状态::观察中:
      return QStringLiteral("观察中");
    case 页签方案状态::追踪中:
      return QStringLiteral("追踪中");
    case 页签方案状态::本轮命中自动换计划:
      return QStringLiteral("本轮命中，自动换计划");
    case 页签方案状态::周期结束自动换计划:
      return QStringLiteral("周期结束，自动换计划");
    case 页签方案状态::生成失败等待重试:
      return QStringLiteral("生成失败，等待重试");
  }
  return QStringLiteral("等待自动分析");
}

QString 命中结果文本(轮次命中结果 result) {
  switch (result) {
    case 轮次命中结果::命中:
      return QStringLiteral("命中");
    case 轮次命中结果::未中:
      return QStringLiteral("未中");
    case 轮次命中结果::待开奖:
      break;
  }
  return QStringLiteral("待开奖");
}

QString 追号状态文本(轮次追号状态 status) {
  switch (status) {
    case 轮次追号状态::进行中:
      return QStringLiteral("进行中");
    case 轮次追号状态::等待:
      return QStringLiteral("等待");
    case 轮次追号状态::已判定:
      return QStringLiteral("已判定");
    case 轮次追号状态::已命中停止:
      return QStringLiteral("已命中停止");
    case 轮次追号状态::已停止:
      return QStringLiteral("已停止");
    case 轮次追号状态::周期结束:
      return QStringLiteral("周期结束");
  }
  return QStringLiteral("等待");
}

QString 计划页签::生成页签编号() {
  // Id128 gives 32 hex digits without braces or dashes; the first eight make an id such as
  // TAB3F2A90C1.
  const QString hex = QUuid::createUuid().toString(QUuid::Id128).left(8).toUpper();
  return QStringLiteral("TAB") + hex;
}

// True means a plan was dropped, not merely that something changed: the new parameters are stored
// in either case, but a tab without a plan returns false.
bool 计划页签::应用参数(const 计划页签参数& 新参数) {
  const bool changed = !(参数 == 新参数);
  参数 = 新参数;
  if (!changed || !有计划()) {
    return false;
  }
  丢弃计划();
  return true;
}

// Clears the cycle histories along with the plan, so the performance starts again from zero. The
// parameters and the tab's id stay.
void 计划页签::丢弃计划() {
  当前计划单.reset();
  AI周期候选列表.clear();
  追号轮次列表.clear();
  计划周期历史列表.clear();
  计划周期统计历史列表.clear();
  已判定期号列表.clear();
  当前轮次索引 = 0;
  方案状态 = 页签方案状态::等待自动分析;
}

void 计划页签::归档周期(const 计划周期记录& row) {
  计划周期统计历史列表.push_back(row);
  计划周期历史列表.push_back(row);
  // Signed on purpose: below the limit an unsigned difference would wrap to a huge count. One row
  // over the limit gives 1, and the oldest row goes.
  const auto excess = static_cast<std::ptrdiff_t>(计划周期历史列表.size()) - 周期历史展示上限;
  if (excess > 0) {
    计划周期历史列表.erase(计划周期历史列表.begin(), 计划周期历史列表.begin() + excess);
  }
}

// Goes through the full history in order and counts runs. 中, 中, 挂, 中 gives 4 cycles, 3 hits, a
// longest hit run of 2, a current hit run of 1 and 75.00%.
计划绩效 计划页签::计算绩效() const {
  计划绩效 result;
  int run_hit = 0;
  int run_miss = 0;
  for (const 计划周期记录& row : 计划周期统计历史列表) {
    const QString text = row.计划结果.trimmed();
    const bool hit = text.startsWith(u'中');
    // A row that starts with neither mark is not a finished cycle: it is not counted and does not
    // break a run.
    if (!hit && !text.startsWith(u'挂')) {
      continue;
    }
    ++result.完成周期;
    if (hit) {
      ++result.命中次数;
      ++run_hit;
      run_miss = 0;
    } else {
      ++result.错误次数;
      ++run_miss;
      run_hit = 0;
    }
    result.最大连对 = std::max(result.最大连对, run_hit);
    result.最大连错 = std::max(result.最大连错, run_miss);
  }
  result.当前连对 = run_hit;
  result.当前连错 = run_miss;
  // Without a finished cycle the rate text keeps its default, and the division by zero is avoided.
  if (result.完成周期 > 0) {
    const double percent = 100.0 * result.命中次数 / result.完成周期;
    result.正确率文本 = QString::number(percent, 'f', 2) + u'%';
  }
  return result;
}

计划页签* 计划页签集合::按索引(int index) {
  return 有效索引(index) ? &m_tabs[static_cast<std::size_t>(index)] : nullptr;
}

const 计划页签* 计划页签集合::按索引(int index) const {
  return 有效索引(index) ? &m_tabs[static_cast<std::size_t>(index)] : nullptr;
}

计划页签* 计划页签集合::按编号(const QString& id) { return 按索引(查找索引(id)); }

int 计划页签集合::查找索引(const QString& id) const {
  // An empty id matches nothing, not even a tab whose own id is empty.
  if (id.isEmpty()) {
    return -1;
  }
  for (int index = 0; index < 数量(); ++index) {
    if (m_tabs[static_cast<std::size_t>(index)].页签编号 == id) {
      return index;
    }
  }
  return -1;
}

int 计划页签集合::添加(计划页签 tab) {
  m_tabs.push_back(std::move(tab));
  return 数量() - 1;
}

bool 计划页签集合::移除(int index) {
  if (!有效索引(index)) {
    return false;
  }
  m_tabs.erase(m_tabs.begin() + index);
  return true;
}

// Accepts only a full rearrangement: as many ids as tabs, no duplicates, and each one known.
// Otherwise it returns false and the order stays as it was.
bool 计划页签集合::按编号重排(const QStringList& ids) {
  if (ids.size() != 数量() || QSet<QString>(ids.begin(), ids.end()).size() != ids.size()) {
    return false;
  }
  std::vector<计划页签> reordered;
  reordered.reserve(m_tabs.size());
  for (const QString& id : ids) {
    const int index = 查找索引(id);
    if (index < 0) {
      return false;
    }
    // Copied rather than moved, so that an unknown id later in the list still leaves the original
    // tabs whole.
    reordered.push_back(m_tabs[static_cast<std::size_t>(index)]);
  }
  m_tabs = std::move(reordered);
  return true;
}

QStringList 计划页签集合::编号列表() const {
  QStringList ids;
  for (const 计划页签& tab : m_tabs) {
    ids.append(tab.页签编号);
  }
  return ids;
}

// A number of 0 is left out, and a template that is not found shows its id: no position, an
// unknown template X and 500 numbers give "位置-X500".
QString 计划页签标题(const 计划页签& tab) {
  const QString position = tab.参数.位置名称.isEmpty() ? QStringLiteral("位置") : tab.参数.位置名称;
  const QString id = tab.参数.模板编号.isEmpty() ? QStringLiteral("直选大底") : tab.参数.模板编号;
  const std::optional<计划玩法模板> t = 查找计划玩法模板(id, tab.参数.星级);
  const QString name = t ? t->名称 : (id.isEmpty() ? QStringLiteral("计划") : id);
  const QString count = tab.参数.出号数量 == 0 ? QString() : QString::number(tab.参数.出号数量);
  return position + u'-' + name + count;
}
