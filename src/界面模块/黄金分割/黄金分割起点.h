#pragma once

#include "数据模块/开奖数据行.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <vector>

// What a manual jump depends on: the same scene and the same presses give
// the same start points.
struct 黄金起点场景 {
  int 星级 = 0;
  QString 位置名称;
  QString 规则;
  QString 大底来源名称;
  long long 范围 = 1;
  QString 大底文本;
};

enum class 黄金起点动作 { 手动探索, 手动反向探索, 手动回到上一跳, 手动回到下一跳 };
QString 黄金起点动作文本(黄金起点动作 动作);

struct 黄金起点跳动 {
  黄金起点动作 动作 = 黄金起点动作::手动探索;
  long long 跳动注数 = 0;
};

// Recent draws, newest first; no value when they could not be read.
using 黄金开奖读取函数 = std::function<std::optional<std::vector<开奖数据行>>(int 期数)>;

class 取消令牌;

// How an automatic choice ended; each gives its own status text.
enum class 黄金自动优选结论 { 基础过小, 读取失败, 样本不足, 已选起点 };

// An automatic choice worked out away from the page, applied to it later.
struct 黄金自动优选结果 {
  黄金自动优选结论 结论 = 黄金自动优选结论::基础过小;
  long long 起点 = 0;
  long long 样本数 = 0;
};

// The start point of the golden split and how it is chosen: automatically
// from how evenly recent draws fall into the buckets, or by reproducible
// far jumps whose history "<" and ">" walk. GUI thread only, except the
// static computations, which read nothing of the object.
class 黄金分割起点控制 {
 public:
  static constexpr int 样本期数 = 120;
  static constexpr int 近期样本期数 = 30;
  static constexpr long long 完整评估上限 = 20000;
  static constexpr long long 候选上限 = 3000;

  long long 起点() const { return m_起点; }
  const QString& 自动状态文本() const { return m_自动文本; }
  const QString& 手动状态文本() const { return m_手动文本; }
  void 清空自动状态文本() { m_自动文本.clear(); }
  void 清空手动状态文本() { m_手动文本.clear(); }
  // "，手动起点第{n}注" when a manual start is kept and nothing was said yet.
  void 说明手动起点();
  const std::vector<long long>& 历史列表() const { return m_历史; }
  int 历史索引() const { return m_历史索引; }

  // Start 0, both texts cleared, history reset.
  void 重置();
  void 重置历史();

  // The automatic choice over the base for N buckets at the positions;
  // `期数` is the trend page's period count (0: 120).
  void 自动优选(const QStringList& 基础号码, int 分割数, int 位置数量,
                const std::vector<int>& 位置索引列表, int 期数, const 黄金开奖读取函数& 读取);
  // The same in two halves: the reading and scoring, safe on any thread
  // (`当前起点` is the start a failed read keeps; a cancelled token ends it
  // in 任务已取消), then the result made the page's start and text.
  static 黄金自动优选结果 计算自动优选(const QStringList& 基础号码, int 分割数, int 位置数量,
                                       const std::vector<int>& 位置索引列表, int 期数,
                                       long long 当前起点, const 黄金开奖读取函数& 读取,
                                       const 取消令牌& 令牌);
  void 应用自动优选(const 黄金自动优选结果& 结果);
  // Base indexes of the draws whose number is in the base, newest first.
  static std::vector<long long> 提取历史索引(const std::vector<开奖数据行>& 开奖数据列表,
                                             const QStringList& 基础号码, int 位置数量,
                                             const std::vector<int>& 位置索引列表);
  static long long 计算自动优选起点(const std::vector<long long>& 索引列表, long long 总数,
                                    int 分割数, long long 当前起点);
  static std::vector<long long> 候选起点列表(long long 总数, const std::vector<long long>& 索引列表,
                                             const std::vector<long long>& 分桶边界,
                                             long long 当前起点);
  // Smaller is better, compared element by element; the last is the start.
  static std::array<long long, 4> 评分(long long 起点, const std::vector<long long>& 索引列表,
                                       long long 总数, int 分割数,
                                       const std::vector<long long>& 分桶边界, long long 近期数量);

  // "<" (negative) or ">" (else): walks or extends the history.
  黄金起点跳动 移动(int 方向, const 黄金起点场景& 场景);
  // "|<": back to the first number.
  void 回到第一注();

  // SHA-256 (lower-case hex) of the scene's eight texts joined by "|".
  static QString 场景签名(const 黄金起点场景& 场景);
  // A new start far from c, drawn from digests of the signature and a counter.
  long long 生成探索候选(long long 当前, long long 范围, int 方向, int 分割数);

 private:
  void 确保历史(const 黄金起点场景& 场景);

  long long m_起点 = 0;
  QString m_自动文本;
  QString m_手动文本;
  std::vector<long long> m_历史;
  int m_历史索引 = -1;
  long long m_探索序号 = 0;
  QString m_签名;
};
