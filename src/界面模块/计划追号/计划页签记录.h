#pragma once

#include "数据模块/计划单模型.h"
#include "数据模块/计划追号AI融合服务.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The in-memory record of one plan tab of the plan tracking page: what the
// user chose, the plan being tracked, its rounds and the archived cycles.
// Never saved. Widget-free so the draw judging and the generation flow can
// work on it without a page.

enum class 参数策略 { 长期稳态, 多窗均衡, 近期响应 };
enum class 风险模式 { 均衡, 稳健, 进取 };

QString 参数策略文本(参数策略 strategy);
QString 风险模式文本(风险模式 mode);
// Older names map to current ones; anything unknown is "多窗均衡".
参数策略 读取参数策略(const QString& name);
// Anything other than "稳健" or "进取" is "均衡".
风险模式 读取风险模式(const QString& name);
QString 出号数量方式文本(出号数量方式 mode);
QString 计划周期方式文本(计划周期方式 mode);
出号数量方式 读取出号数量方式(const QString& text);
计划周期方式 读取计划周期方式(const QString& text);

// The run status of a tab, shown on the status pill and the result badge.
enum class 页签方案状态 {
  等待自动分析,
  AI分析中,
  AI后台分析中,
  运行中,
  观察中,
  追踪中,
  本轮命中自动换计划,
  周期结束自动换计划,
  生成失败等待重试,  // a background generation failed; the next draw tries again
};
QString 方案状态文本(页签方案状态 status);

enum class 轮次命中结果 { 待开奖, 命中, 未中 };
enum class 轮次追号状态 { 进行中, 等待, 已判定, 已命中停止, 已停止, 周期结束 };
QString 命中结果文本(轮次命中结果 result);
QString 追号状态文本(轮次追号状态 status);

// One planned issue of the running plan.
struct 追号轮次 {
  int 序号 = 1;
  QString 计划期号 = QStringLiteral("待开奖");
  QString 计划号码;
  QString 开奖号码 = QStringLiteral("待开奖");
  轮次命中结果 命中结果 = 轮次命中结果::待开奖;
  轮次追号状态 追号状态 = 轮次追号状态::等待;
  int 剩余期数 = 0;
  QString 计划质量;
  QString 风险;
  QString 说明;
  QString 命中规则;

  bool operator==(const 追号轮次&) const = default;
};

// One drawn round of an archived cycle, as reviewed.
struct 周期复核明细 {
  int 序号 = 0;
  QString 计划期号;
  QString 开奖号码;
  bool 是否命中 = false;
  QString 开奖命中标签;

  bool operator==(const 周期复核明细&) const = default;
};

// A row of the cycle table: an archived cycle, or the running one
// (是否当前) which carries no review.
struct 计划周期记录 {
  static constexpr char16_t 复核口径版本号[] = u"plan_settlement.v2";

  QString 计划期间;
  QString 最终截止;
  QString 计划结果;
  bool 是否命中 = false;
  int 命中期次 = 0;
  QString 开奖号码;
  std::vector<周期复核明细> 复核明细列表;
  QString 当前推荐号;
  QStringList 推荐号码列表;
  QString 推荐号码文本;
  QString 展示号码文本;
  QStringList 展示号码列表;
  int 组号数量 = 0;
  QString 运行说明;
  QString 命中规则;
  QString 计划编号;
  int 计划周期 = 0;
  bool 是否当前 = false;
  int 星级数字 = 1;
  QString 位置名称;
  std::vector<int> 位置索引列表;
  QString 彩种代码;
  QString 彩种名称;
  QString 玩法名称;
  QString 玩法类型;
  QString 模板编号;

  bool operator==(const 计划周期记录&) const = default;
};

// What a tab's finished cycles add up to.
struct 计划绩效 {
  int 完成周期 = 0;
  int 命中次数 = 0;
  int 错误次数 = 0;
  QString 正确率文本 = QStringLiteral("0.00%");
  int 最大连对 = 0;
  int 当前连对 = 0;
  int 最大连错 = 0;
  int 当前连错 = 0;

  bool operator==(const 计划绩效&) const = default;
};

// The choices that decide a tab's plan. Any difference between the old and
// the new values drops the plan (see 计划页签::应用参数).
struct 计划页签参数 {
  int 星级 = 1;
  QString 位置名称 = QStringLiteral("个位");
  std::vector<int> 位置索引列表{0};
  QString 模板编号 = QStringLiteral("直选大底");
  参数策略 策略 = 参数策略::多窗均衡;
  风险模式 风险 = 风险模式::均衡;
  出号数量方式 出号数量模式 = 出号数量方式::AI推荐数量;
  int AI推荐比例 = 50;
  int 出号数量 = 5;
  计划周期方式 周期方式 = 计划周期方式::AI推荐周期;
  int 计划周期 = 3;
  int 参考期数 = 80;
  int 展示候选数 = 8;

  bool operator==(const 计划页签参数&) const = default;
};

// What the automatic parameters add to a tab when a plan is generated.
struct 计划页签自动参数 {
  long long 总候选注数 = 1;
  long long 展开单式注数 = 0;
  long long 单式总注数 = 1;
  double 实际单式比例 = 0.0;
  QString 退火校准状态 = QStringLiteral("未使用");
  int 退火校准参考期数 = 0;
  QString 退火公式权重方案 = QStringLiteral("正式评分");
  QString 退火公式权重状态 = QStringLiteral("未使用");

  bool operator==(const 计划页签自动参数&) const = default;
};

// What a tab chooses of plan push for itself; the channel (token, chat,
// pause, retries, timing) is shared and stays in the mass-send store. A new
// or copied tab sends manually; until its settings are saved it uses the
// stored formats and texts.
struct 计划页签群发设置 {
  struct 自有设置 {
    bool text_enabled = true;
    bool image_enabled = false;
    bool trend_enabled = false;
    QString nickname;
    QString success_text;
    QString failure_text;
    QString separator;
    QString header;
    QString footer;
    bool operator==(const 自有设置&) const = default;
  };
  bool auto_send_enabled = false;
  std::optional<自有设置> own;
  bool operator==(const 计划页签群发设置&) const = default;
};

struct 计划页签 {
  static inline const QString 默认停止规则 = QStringLiteral("命中即停，周期结束自动生成新计划");
  static constexpr int 周期历史展示上限 = 60;

  QString 页签编号;
  计划页签参数 参数;
  int 开奖频率秒 = 0;
  bool 是否高频彩 = false;
  std::optional<计划页签自动参数> 自动参数;
  // The sheets of the last generation, the formal plan first.
  std::vector<标准计划单> AI周期候选列表;
  std::vector<追号轮次> 追号轮次列表;
  // The newest 60 archived cycles, and all of them for the statistics.
  std::vector<计划周期记录> 计划周期历史列表;
  std::vector<计划周期记录> 计划周期统计历史列表;
  std::optional<标准计划单> 当前计划单;
  页签方案状态 方案状态 = 页签方案状态::等待自动分析;
  int 当前轮次索引 = 0;
  QString 停止规则 = 默认停止规则;
  QStringList 已判定期号列表;
  计划页签群发设置 群发设置;

  // "TAB" and 8 upper-case hex digits of a fresh UUID.
  static QString 生成页签编号();

  bool 有计划() const { return 当前计划单.has_value(); }
  // Stores the new choices; when they differ from the old ones and a plan
  // is held, the plan, its rounds, candidates, history and statistics are
  // dropped and the tab waits again. Returns whether the plan was dropped.
  bool 应用参数(const 计划页签参数& 新参数);
  void 丢弃计划();
  // Appends an archived cycle to both histories, the display one keeping
  // the newest 60.
  void 归档周期(const 计划周期记录& row);
  计划绩效 计算绩效() const;
};

// The tabs of one page in tab-bar order. Everything goes by 页签编号, so a
// dragged tab is never confused with the one that used to sit at its index.
class 计划页签集合 {
 public:
  int 数量() const { return static_cast<int>(m_tabs.size()); }
  bool 有效索引(int index) const { return index >= 0 && index < 数量(); }
  // The live tab, or nullptr for an invalid index / unknown id.
  计划页签* 按索引(int index);
  const 计划页签* 按索引(int index) const;
  计划页签* 按编号(const QString& id);
  // -1 for an empty or unknown id.
  int 查找索引(const QString& id) const;
  int 添加(计划页签 tab);
  // Whether a tab was removed.
  bool 移除(int index);
  // Reorders the tabs to the given ids; when the ids do not name every tab
  // exactly once the order stays. Returns whether it was applied.
  bool 按编号重排(const QStringList& ids);
  QStringList 编号列表() const;
  const std::vector<计划页签>& 全部() const { return m_tabs; }

 private:
  std::vector<计划页签> m_tabs;
};

// The tab's title: "<position>-<template name><count>" ("万位-直选大底10").
QString 计划页签标题(const 计划页签& tab);
