#pragma once

#include "common/后台任务.h"
#include "数据模块/VelquaAI真实成绩评估器.h"
#include "数据模块/VelquaAI运行缓存策略.h"
#include "数据模块/VelquaAI预测成绩档案.h"

#include <QDialog>
#include <nlohmann/json.hpp>

#include <vector>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTimer;

// What one refresh of the background window reads, in its order.
struct VelquaAI后台详情数据 {
  std::vector<VelquaAI后台任务> 待处理任务;          // queue order
  std::vector<VelquaAI后台任务执行记录> 执行记录;    // newest first
  std::vector<nlohmann::ordered_json> 候选报告摘要;  // newest first, at most 10
  VelquaAI预测统计摘要 档案摘要;
  VelquaAI真实成绩评估报告 真实成绩评估;       // of the latest 1000 records, any lottery and play
  std::vector<VelquaAI预测记录> 最新预测记录;  // the 10 newest
};

// Reads the queue, the records, the report cache and the archive. The report
// cache and the archive are files, so this runs off the GUI thread.
VelquaAI后台详情数据 读取VelquaAI后台详情数据(VelquaAI运行缓存器& 运行缓存器,
                                              VelquaAI预测成绩档案& 预测成绩档案,
                                              const VelquaAI真实成绩评估器& 真实成绩评估器);

// The modal "VelquaAI后台结果" dialog: what the AI does behind the pages.
// It reads everything afresh on open and on "刷新" (in the background, the
// cards are rebuilt when the read comes back); "清理记录" empties the run
// cache's execution records for the whole process and nothing else. The run
// cache and archive handed in must outlive the dialog's reads; absent ones
// are the process-wide instances. Above the cards, the task the executor is
// on shows live with its progress and a "取消执行" button; it is read from
// the run cache's running-task record on this thread a few times a second.
class VelquaAIBackgroundDetailWindow : public QDialog {
  Q_OBJECT

 public:
  explicit VelquaAIBackgroundDetailWindow(
      QWidget* parent = nullptr, VelquaAI运行缓存器* 运行缓存器 = nullptr,
      VelquaAI预测成绩档案* 预测成绩档案 = nullptr,
      const VelquaAI真实成绩评估器& 真实成绩评估器 = VelquaAI真实成绩评估器());

  void 刷新();
  void 清理记录();

  // Refreshes whose cards are on screen (tests wait on it).
  int 已显示刷新次数() const { return m_shown; }
  QPushButton* 刷新按钮() const { return m_refresh; }
  QPushButton* 清理记录按钮() const { return m_clear; }
  // The running task's row (hidden while nothing runs), its text, bar and stop.
  QFrame* 运行中任务行() const { return m_running_row; }
  QLabel* 运行中任务说明() const { return m_running_text; }
  QProgressBar* 运行中任务进度条() const { return m_running_bar; }
  QPushButton* 取消执行按钮() const { return m_stop; }
  // Reads the running task now (the timer calls it too).
  void 更新运行中任务();

 private:
  void 读取(bool 先清理记录);
  void 显示(int generation, VelquaAI后台详情数据 data);
  void 显示(VelquaAI后台详情数据 data);
  void 打开候选报告(const nlohmann::ordered_json& 摘要);

  VelquaAI运行缓存器& m_cache;
  VelquaAI预测成绩档案& m_archive;
  VelquaAI真实成绩评估器 m_evaluator;
  VelquaAI后台详情数据 m_data;
  QScrollArea* m_scroll = nullptr;
  QPushButton* m_refresh = nullptr;
  QPushButton* m_clear = nullptr;
  QFrame* m_running_row = nullptr;
  QLabel* m_running_text = nullptr;
  QProgressBar* m_running_bar = nullptr;
  QPushButton* m_stop = nullptr;
  QTimer* m_running_timer = nullptr;
  int m_shown = 0;
  int m_generation = 0;
  int m_shown_generation = 0;
  后台任务组 m_tasks{this};
};

using VelquaAI后台详情窗口 = VelquaAIBackgroundDetailWindow;

// "%Y-%m-%d %H:%M:%S" in local time; "--" for a stamp of 0 or less.
QString 格式化时间戳(double 秒);
// The non-empty values of a record's 详情 in the fixed key order, "key：value"
// joined by "；"; other keys are not shown.
namespace 后台详情 {
QString _整理详情摘要(const nlohmann::ordered_json& 详情);
}  // namespace 后台详情
