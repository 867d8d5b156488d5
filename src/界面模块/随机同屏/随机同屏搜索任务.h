#pragma once

#include "common/取消令牌.h"
#include "数据模块/indicator_condition_search.h"
#include "数据模块/号码位置.h"
#include "数据模块/开奖数据行.h"
#include "数据模块/彩票K线.h"
#include "数据模块/趋势K线参数配置.h"
#include "数据模块/趋势刷新记录.h"
#include "界面模块/随机同屏/随机同屏号码包.h"
#include "界面模块/随机同屏/随机同屏图形匹配.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <utility>
#include <vector>

// The number packages of the random same-screen page: plain random packages,
// V-shape picks, 0/1-pattern fills and indicator-condition searches, and the
// workers that run one of them off the GUI thread. Nothing here touches a
// widget; every function reads only its arguments and the random source.

// What every search is asked: one position with `组数` charts, or one chart
// per position of `位置列表` (at most `最大同屏图数`).
struct 随机搜索公共参数 {
  int 星级 = 1;
  int 注数 = 1;
  int 组数 = 1;
  bool 是否全位置同屏 = false;
  QString 单位置名称;
  std::vector<int> 单位置索引列表;
  std::vector<同屏位置项> 位置列表;
  int 最大同屏图数 = 10;
};

// The indicator search's own arguments.
struct 指标搜索条件 {
  QStringList 条件ID列表;
  int 连续满足期数 = 1;
  int K线聚合期数 = 1;
  std::optional<趋势K线参数配置> K线参数配置;
};

// One search's result record. Every map is keyed by chart label, in chart
// order. A key the record does not carry is an absent optional; 键列表()
// names the keys present.
struct RandomSearchResult {
  bool 是否成功 = false;
  std::optional<QString> 错误信息;
  std::optional<标签映射<QStringList>> 号码包映射;
  std::optional<标签映射<同屏位置项>> 位置映射;
  std::optional<QString> 当前位置名称;
  std::optional<std::vector<int>> 当前位置索引列表;
  // V-shape
  std::optional<标签映射<double>> 评分映射;
  std::optional<double> 最高分;
  // pattern
  std::optional<标签映射<double>> 匹配率映射;
  std::optional<标签映射<QString>> 实际图形映射;
  std::optional<QString> 有效图形;
  std::optional<int> 指定位置数;
  std::optional<double> 最高匹配率;
  // indicator
  std::optional<QStringList> 条件名称列表;
  std::optional<QStringList> 条件ID列表;
  std::optional<QString> 条件摘要;
  std::optional<int> 连续满足期数;
  std::optional<int> K线聚合期数;
  std::optional<int> 最少K线根数;
  std::optional<标签映射<QString>> 条件摘要映射;
  std::optional<标签映射<double>> 指标强度评分映射;
  std::optional<标签映射<QString>> 指标趋势标签映射;
  std::optional<double> 最高强度评分;
  std::optional<int> 搜索尝试次数;
  std::optional<bool> 是否取消;
  std::optional<int> 目标组数;
  // added by the worker
  std::optional<long long> 任务编号;
  std::optional<int> 注数;
  std::optional<double> 耗时秒;

  QStringList 键列表() const;
  bool operator==(const RandomSearchResult&) const = default;
};
using 随机搜索结果 = RandomSearchResult;

// Where an indicator search stands; the worker adds 任务编号.
struct RandomIndicatorProgress {
  int 已找到 = 0;
  int 目标数量 = 0;
  int 尝试次数 = 0;
  QString 当前位置;
  QString 条件摘要;
  int 连续满足期数 = 1;
  int K线聚合期数 = 1;
  double 最高强度评分 = 0.0;
  std::optional<long long> 任务编号;
  bool operator==(const RandomIndicatorProgress&) const = default;
};
using 指标搜索进度 = RandomIndicatorProgress;

using 取消检查函数 = std::function<bool()>;
using 进度回调函数 = std::function<void(const 指标搜索进度&)>;

// ---- building blocks ----

// `注数` distinct numbers of the star's space, zero-padded, in drawing order.
QStringList 生成随机号码包(int 星级, int 注数, 随机数引擎& 随机 = 线程随机数引擎());
QString 按位置筛选号码(const QString& 开奖号码,
                       const std::optional<std::vector<int>>& 位置索引列表 = std::nullopt);

// Theory-cycle momentum closes of a package over the rows (newest first),
// oldest first.
std::vector<double> 生成随机号码包动能值列表(const std::vector<开奖数据行>& 开奖数据列表,
                                             const std::vector<int>& 位置索引列表,
                                             const QStringList& 号码包);
// The package's omission bars, oldest first, as the random chart draws them.
彩票K线列表 生成随机号码包K线列表(const std::vector<开奖数据行>& 开奖数据列表,
                                  const std::vector<int>& 位置索引列表, const QStringList& 号码包,
                                  const QString& 彩种代码 = QString(),
                                  const QString& 标签 = QStringLiteral("指标搜索"));
// Omission bars turned into the canvas's momentum bars, merged by N draws.
彩票K线列表 生成指标搜索绘图K线列表(
    彩票K线列表 遗漏K线列表, const std::vector<int>& 位置索引列表, const QStringList& 号码包,
    int K线聚合期数 = 1, const std::optional<趋势K线参数配置>& K线参数配置 = std::nullopt);

// V-shape selection.
double 计算方向顺度(const std::vector<double>& 数值列表, const QString& 方向);
double 计算V字形态评分(const std::vector<double>& 动能值列表);
int 计算V字候选数量(int 需要数量, int 注数);
std::vector<std::pair<double, QStringList>> 挑选V字候选号码包(
    int 星级, const std::vector<开奖数据行>& 开奖数据列表, const std::vector<int>& 位置索引列表,
    int 注数, int 需要数量, 随机数引擎& 随机 = 线程随机数引擎());

int 计算指标搜索最大尝试次数(int 需要数量, int 注数);

// ---- the four searches ----

随机搜索结果 生成普通随机号码包结果(const 随机搜索公共参数& 参数,
                                    随机数引擎& 随机 = 线程随机数引擎());
随机搜索结果 生成V字随机号码包结果(const 随机搜索公共参数& 参数,
                                   const std::vector<开奖数据行>& 开奖数据列表,
                                   随机数引擎& 随机 = 线程随机数引擎());
随机搜索结果 generate_pattern_search_result(const 随机搜索公共参数& 参数,
                                            const std::vector<开奖数据行>& 开奖数据列表,
                                            const QString& 图形文本, double 最低匹配率,
                                            随机数引擎& 随机 = 线程随机数引擎());
// Stops between candidates once `cancel_check` says so and still returns
// what it found, marked cancelled. A failing `progress_callback` is ignored.
随机搜索结果 generate_indicator_search_result(const 随机搜索公共参数& 参数,
                                              const std::vector<开奖数据行>& 开奖数据列表,
                                              const 指标搜索条件& 条件,
                                              const 取消检查函数& cancel_check = {},
                                              const 进度回调函数& progress_callback = {},
                                              随机数引擎& 随机 = 线程随机数引擎());

// ---- workers ----

// One search run for the page: `run` reads a monotonic clock, computes,
// adds 任务编号, 注数 (as given) and 耗时秒, and emits exactly one of
// sou_suo_wan_cheng (also for a record with 是否成功 false) or
// sou_suo_shi_bai with the worker's fixed text. A worker serves one run.
class RandomSearchWorker : public QObject {
  Q_OBJECT

 public:
  // The record `run` would emit; throws when the search fails.
  随机搜索结果 执行();
  virtual QString 失败文本() const = 0;
  long long 任务编号() const { return m_task; }
  const 随机搜索公共参数& 参数() const { return m_params; }
  // Tests draw from a seeded generator; otherwise the running thread's.
  void 设置随机种子(std::uint64_t 种子) { m_seeded.emplace(种子); }

 public Q_SLOTS:
  void run();

 Q_SIGNALS:
  void sou_suo_wan_cheng(const RandomSearchResult& result);
  void sou_suo_shi_bai(const QString& message);

 protected:
  RandomSearchWorker(long long 任务编号, 随机搜索公共参数 参数, QObject* parent);
  virtual 随机搜索结果 搜索(随机数引擎& 随机) = 0;

  long long m_task;
  随机搜索公共参数 m_params;
  std::optional<随机数引擎> m_seeded;
};

class SuiJiPuTongSouSuoWorker : public RandomSearchWorker {
  Q_OBJECT

 public:
  SuiJiPuTongSouSuoWorker(long long 任务编号, 随机搜索公共参数 参数, QObject* parent = nullptr);
  QString 失败文本() const override;

 protected:
  随机搜索结果 搜索(随机数引擎& 随机) override;
};
using 随机普通搜索Worker = SuiJiPuTongSouSuoWorker;

class SuiJiVZiSouSuoWorker : public RandomSearchWorker {
  Q_OBJECT

 public:
  SuiJiVZiSouSuoWorker(long long 任务编号, 随机搜索公共参数 参数,
                       std::vector<开奖数据行> 开奖数据列表, QObject* parent = nullptr);
  QString 失败文本() const override;

 protected:
  随机搜索结果 搜索(随机数引擎& 随机) override;

 private:
  std::vector<开奖数据行> m_rows;
};
using 随机V字搜索Worker = SuiJiVZiSouSuoWorker;

class SuiJiTuXingSouSuoWorker : public RandomSearchWorker {
  Q_OBJECT

 public:
  SuiJiTuXingSouSuoWorker(long long 任务编号, 随机搜索公共参数 参数,
                          std::vector<开奖数据行> 开奖数据列表, QString 图形文本, double 最低匹配率,
                          QObject* parent = nullptr);
  QString 失败文本() const override;

 protected:
  随机搜索结果 搜索(随机数引擎& 随机) override;

 private:
  std::vector<开奖数据行> m_rows;
  QString m_pattern;
  double m_rate;
};
using 随机图形搜索Worker = SuiJiTuXingSouSuoWorker;

class SuiJiZhiBiaoSouSuoWorker : public RandomSearchWorker {
  Q_OBJECT

 public:
  // The window is kept within 1..20 and the aggregation at least 1.
  SuiJiZhiBiaoSouSuoWorker(long long 任务编号, 随机搜索公共参数 参数,
                           std::vector<开奖数据行> 开奖数据列表, 指标搜索条件 条件,
                           QObject* parent = nullptr);
  QString 失败文本() const override;
  const 指标搜索条件& 条件() const { return m_conditions; }

  // Called straight from the GUI thread while `run` is busy elsewhere: it
  // only sets a flag the search polls between candidates, so it never waits
  // for this worker's event loop.
  void request_cancel() { m_cancel.请求取消(); }
  bool is_cancel_requested() const { return m_cancel.已取消(); }

 Q_SIGNALS:
  void jin_du_ti_shi(const RandomIndicatorProgress& progress);

 protected:
  随机搜索结果 搜索(随机数引擎& 随机) override;

 private:
  std::vector<开奖数据行> m_rows;
  指标搜索条件 m_conditions;
  取消令牌 m_cancel;
};
using 随机指标搜索Worker = SuiJiZhiBiaoSouSuoWorker;

// Runs the worker's `run` on the program's background pool. The worker has
// no parent and is deleted on its own thread once the run has ended, after
// its last signal; hold it through a QPointer to cancel it meanwhile.
RandomSearchWorker* 在后台运行(std::unique_ptr<RandomSearchWorker> worker);

Q_DECLARE_METATYPE(RandomSearchResult)
Q_DECLARE_METATYPE(RandomIndicatorProgress)
