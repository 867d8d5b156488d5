#pragma once

#include "界面模块/主窗口/开奖同步窗口.h"
#include "界面模块/主窗口/开奖最新快车道Mixin.h"
#include "界面模块/主窗口/开奖界面刷新Mixin.h"
#include "网络数据平台/开奖数据下载服务.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

class QCloseEvent;

// What a history-channel task hands back (built on its thread).
struct 开奖自动同步结果 {
  开奖数据下载结果 结果;
  QString 任务来源;
  开奖同步::本地窗口 本地;
};

// Keeps the chosen lottery's local draws current without a button: the
// history channel (gap fill, then the verified 10000-draw window; one task
// at a time, the rest queued), the preparation states the tab gate reads,
// the fast lane and the staged refresh, and the bounded stop at exit.
class 开奖数据自动同步Mixin {
 public:
  static constexpr int 自动同步默认期数 = 10000;
  static constexpr int 自动同步最小间隔秒 = 60;
  static constexpr int 自动同步历史最小间隔秒 = 600;
  static constexpr int 自动同步选彩补缺期数 = 1000;
  static constexpr int 退出时开奖线程等待毫秒 = 350;
  static constexpr int 退出时开奖线程强制等待毫秒 = 800;
  static constexpr int 退出重试关闭毫秒 = 250;
  static constexpr int 历史准备网络错误重试上限 = 2;
  static constexpr int 历史准备网络错误重试延迟毫秒 = 2500;
  static constexpr int 待启动任务延迟毫秒 = 80;
  // 0: a finished preparation shows at once.
  static constexpr int 历史样本准备最短展示毫秒 = 0;

  开奖数据自动同步Mixin(开奖同步窗口& 窗口, 开奖同步依赖 依赖 = {});
  ~开奖数据自动同步Mixin();

  void 初始化开奖数据自动同步();
  开奖最新快车道Mixin& 快车道() { return m_fast_lane; }
  开奖界面刷新Mixin& 界面刷新() { return m_refresh; }
  const 开奖界面刷新Mixin& 界面刷新() const { return m_refresh; }

  // The sync part of a lottery switch, once its local count was read.
  void 开始彩种同步(const QString& 彩种代码, qint64 本地数量);

  std::optional<彩种历史准备记录> 彩种历史数据准备状态(const QString& 彩种代码) const;
  bool 彩种历史数据是否可用(const QString& 彩种代码, qint64 本地数量) const;
  void 标记彩种历史数据准备中(const QString& 彩种代码, const QString& 彩种名称, qint64 本地数量);
  void 标记彩种加载期补缺准备中(const QString& 彩种代码, const QString& 彩种名称, qint64 本地数量,
                                bool 历史样本已完整, bool 需要完整复核);

  void 启动彩种开奖自动同步(const QString& 彩种代码, const QString& 彩种名称 = {},
                            bool 是否强制 = false, int 同步期数 = 自动同步默认期数,
                            const QString& 下载模式 = QStringLiteral("最近期数"),
                            const QString& 任务来源 = {});
  bool 启动彩种加载期补缺同步(const QString& 彩种代码, const QString& 彩种名称, qint64 本地数量,
                              bool 历史数据已可用, bool 历史样本已完整, bool 需要权威复核);
  static bool _是否历史准备同步请求(int 同步期数, const QString& 下载模式);

  // The close handler's sync part: true when the close may go on. On exit
  // it stops everything and, while a task still runs, ignores the event and
  // retries the close every 250 ms within the exit bounds.
  bool 处理关闭请求(QCloseEvent* 事件, bool 正在退出);
  bool 正在关闭程序() const { return m_closing; }
  bool 中央服务可用() const { return 中央已配置(); }
  // Once per window: the official data service is not set, nothing syncs by itself.
  void 显示中央服务未配置提示();
  bool 有运行中任务() const;
  int 待启动任务数() const { return static_cast<int>(m_queue.size()); }
  // Shows a preparation state in the dialog; an unforced "已完成" within
  // the minimum display time after the preparation started is held back.
  void _更新彩种数据准备页面(const QString& 彩种代码, const QString& 彩种名称, int 进度,
                             const QString& 状态文本, 历史准备阶段 状态 = 历史准备阶段::准备中,
                             bool 是否强制完成 = false);

 private:
  struct 待启动任务 {
    QString 彩种代码;
    QString 彩种名称;
    bool 是否强制 = false;
    int 同步期数 = 自动同步默认期数;
    QString 下载模式;
    QString 任务来源;
  };
  struct 运行中历史任务 {
    QString 彩种代码;
    QString 下载模式;
    int 同步期数 = 0;
    QString 任务来源;
    开奖同步任务 任务;
  };
  void 记录(const QString& 彩种代码, 彩种历史准备记录 记录);
  void _追加开奖自动同步待启动任务(待启动任务 任务);
  void _清理开奖自动同步线程();
  void _更新开奖自动同步进度(const QString& 彩种代码, const QString& 彩种名称, int 进度,
                             const QString& 文本);
  void _处理开奖自动同步完成(const QString& 彩种代码, const QString& 彩种名称,
                             const 开奖自动同步结果& 结果);
  void _处理选彩加载补缺完成(const QString& 彩种代码, const QString& 彩种名称,
                             const 开奖自动同步结果& 结果);
  std::pair<bool, QString> _更新彩种历史数据准备结果(const QString& 彩种代码,
                                                     const QString& 彩种名称,
                                                     const 开奖自动同步结果& 结果);
  void _处理开奖自动同步失败(const QString& 彩种代码, const QString& 彩种名称,
                             const 开奖同步::同步任务失败& 失败);
  bool _安排历史数据准备网络重试(const QString& 彩种代码, const QString& 彩种名称,
                                 const 开奖同步::同步任务失败& 失败);
  void _标记历史底仓本地已就绪(const QString& 彩种代码, const QString& 彩种名称, qint64 本地数量,
                               const QString& 提示 = {});
  void _标记历史同步节流后本地可用(const QString& 彩种代码, const QString& 彩种名称,
                                   qint64 本地数量, const QString& 提示);
  void _显示开奖自动同步进度(const QString& 文本) { m_window.显示状态消息(文本, 5000); }
  void _安排不足重试(const QString& 彩种代码, const QString& 彩种名称);
  bool 中央已配置() const;
  void 开始退出();

  开奖同步窗口& m_window;
  开奖同步依赖 m_deps;
  开奖同步延时器 m_delay;
  bool m_closing = false;
  bool m_initialized = false;
  开奖界面刷新Mixin m_refresh;
  开奖最新快车道Mixin m_fast_lane;
  std::optional<运行中历史任务> m_running;
  QList<待启动任务> m_queue;
  QMap<QString, double> m_last_start;
  bool m_config_notice_shown = false;
  QMap<QString, 彩种历史准备记录> m_records;
  QMap<QString, qint64> m_local_counts;
  QMap<QString, int> m_retries;
  QMap<QString, int> m_shortfall_retries;
  QMap<QString, int> m_progress;
  // The preparation clock per lottery: when it (re)started, and how often,
  // so a held-back "已完成" of an older start drops itself.
  QMap<QString, double> m_preparation_started;
  QMap<QString, int> m_preparation_number;
  QMap<QString, int> m_hold_queued_for;
  void 重启准备时钟(const QString& 彩种代码);
  std::optional<double> m_exit_deadline;
};
