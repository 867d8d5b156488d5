/*
 * Turns a tab's stored choices and the page's draws into a request for the generation queue and
 * hands the outcome back to the page. The page is checked before anything is queued: without
 * draws, or with a template that cannot be found, it is told why and no job starts. The page last
 * passed in is remembered, and the queue's callbacks reach it from there.
 */
#include "界面模块/计划追号/计划后台生成流程.h"

#include "数据模块/plan_push_timing_log.h"
#include "数据模块/计划玩法模板.h"

#include <algorithm>

计划后台生成流程::计划后台生成流程(计划后台生成队列::生成函数 generate,
                                   计划后台生成队列::计时事件 timing) {
  计划后台生成队列::回调 callbacks;
  callbacks.应用 = [this](const QString& tab_id, std::vector<标准计划单> plans,
                          std::shared_ptr<const 计划出号展示> display) {
    // The QPointer is empty once the page has been destroyed, so a late result is dropped instead
    // of reaching a dead page.
    if (m_page) m_page->应用生成结果(tab_id, std::move(plans), std::move(display));
  };
  callbacks.失败 = [this](const QString& tab_id, const QString& error) {
    if (m_page) m_page->生成失败(tab_id, error);
  };
  if (!timing) {
    timing = [](const QString& event, const nlohmann::ordered_json& fields) {
      plan_push_timing_log::append_timing_event(event, fields);
    };
  }
  m_queue = std::make_unique<计划后台生成队列>(std::move(callbacks), std::move(generate),
                                               std::move(timing));
}

// The callbacks capture this object, so the queue is closed while the members they use still
// exist.
计划后台生成流程::~计划后台生成流程() { m_queue->关闭(); }

模板计划生成参数 计划后台生成流程::生成参数(const QString& 彩种代码, const QString& 彩种名称,
                                            const 计划页签& tab, bool 开奖后换计划) {
  const 计划页签参数& p = tab.参数;
  模板计划生成参数 request;
  request.彩种代码 = 彩种代码;
  request.彩种名称 = 彩种名称;
  if (const auto found = 查找计划玩法模板(p.模板编号, p.星级)) request.模板 = *found;
  request.星级 = p.星级;
  request.位置索引列表 = p.位置索引列表;
  request.位置名称 = p.位置名称;
  // The page has resolved the count already: the service's template
  // default would differ from what the AI line shows.
  request.出号数量模式 = 出号数量方式::手动设置;
  request.手动出号数量 = QString::number(p.出号数量);
  request.周期方式 = p.周期方式;
  request.手动计划周期 = QString::number(p.计划周期);
  request.参考期数 = p.参考期数;
  request.周期候选数量 = p.展示候选数;
  request.推荐计划周期 = p.计划周期;
  request.工作页签编号 = tab.页签编号;
  request.开奖频率秒 = tab.开奖频率秒;
  request.参数策略 = 参数策略文本(p.策略);
  request.风险模式 = 风险模式文本(p.风险);
  if (tab.自动参数) request.退火公式权重方案 = tab.自动参数->退火公式权重方案;
  request.运行态退火模式 = QStringLiteral("影子");
  request.实时轻量 = 开奖后换计划;
  return request;
}

std::vector<桌面开奖记录行> 计划后台生成流程::截至期号的开奖记录(
    const std::vector<桌面开奖记录行>& rows, const QString& 基准期号) {
  const QString base = 基准期号.trimmed();
  if (base.isEmpty()) return rows;
  const auto found = std::find_if(rows.begin(), rows.end(), [&](const 桌面开奖记录行& row) {
    return row.期号.trimmed() == base;
  });
  if (found == rows.end()) return rows;
  // Rows run from newest to oldest, so cutting at the base drops the later draws: rows 105, 104,
  // 103 with base 104 leave 104 and 103.
  return {found, rows.end()};
}

void 计划后台生成流程::请求生成(PlanTrackingModule& page, const QString& 页签编号,
                                const std::optional<QString>& 判定期号) {
  m_page = &page;
  计划页签* tab = page.页签集合().按索引(page.页签集合().查找索引(页签编号));
  if (tab == nullptr) return;
  if (page.开奖记录列表().empty()) {
    page.无法生成(页签编号, QStringLiteral("当前彩种暂无本地开奖数据，同步开奖后即可生成计划。"));
    return;
  }
  if (!查找计划玩法模板(tab->参数.模板编号, tab->参数.星级)) {
    page.无法生成(页签编号, QStringLiteral("当前玩法模板不存在，请重新选择玩法。"));
    return;
  }
  计划生成请求 request;
  request.页签编号 = 页签编号;
  request.数据列表 = 截至期号的开奖记录(page.开奖记录列表(), 判定期号.value_or(QString()));
  // The page's list is not empty here and the cut keeps at least the matching row, so there is a
  // first row to read. Its issue becomes the base of the request.
  request.基准期号 = request.数据列表.front().期号;
  request.参数 = 生成参数(page.当前彩种代码(), page.当前彩种名称(), *tab, 判定期号.has_value());
  m_queue->启动(std::move(request));
  page.生成已开始(页签编号, 判定期号.has_value());
}

void 计划后台生成流程::新开奖(PlanTrackingModule& page) {
  m_page = &page;
  for (int i = 0; i < page.页签集合().数量(); ++i) {
    if (const 计划页签* tab = page.页签集合().按索引(i)) m_queue->新开奖重试(tab->页签编号);
  }
}

void 计划后台生成流程::停止() { m_queue->关闭(); }

void 计划后台生成流程::作废(const QString& 页签编号) { m_queue->作废(页签编号); }

bool 计划后台生成流程::生成中(const QString& 页签编号) const {
  // A tab that is between a failure and its retry also counts as generating.
  return m_queue->有在途任务(页签编号) || m_queue->等待重试(页签编号);
}
