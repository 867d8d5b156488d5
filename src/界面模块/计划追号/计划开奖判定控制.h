#pragma once

#include "数据模块/桌面开奖查询服务.h"
#include "界面模块/计划追号/plan_draw_schedule.h"
#include "界面模块/计划追号/计划追号页面上下文.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

// The lottery's draws and judging the tabs' plans against them: reads the
// draws in the background, hands the tabs to the processing schedule, judges
// a tab's drawn issues, traces an ended cycle and asks for the next plan
// from the judged issue. It owns the draws, the schedule and its timing log.
class 计划开奖判定控制 : public QObject, public 计划开奖判定操作 {
 public:
  计划开奖判定控制(计划页面数据接口& 数据, 计划页面部件接口& 部件, 计划页面协作接口& 协作,
                   计划页面后台接口& 后台);
  ~计划开奖判定控制() override;

  // Where 读取开奖记录 reads (none: nothing is read).
  void 设置开奖数据服务(std::shared_ptr<const 桌面开奖查询服务> service);
  const std::shared_ptr<const 桌面开奖查询服务>& 开奖数据服务() const { return m_draw_service; }
  // The draws the page holds (newest first, at most 1000); the strip shows
  // the newest.
  void 设置开奖记录(std::vector<桌面开奖记录行> rows);
  const std::vector<桌面开奖记录行>& 开奖记录列表() const { return m_draws; }
  QString 最新期号() const;
  // Reads the lottery's draws, then the tabs catch up: in stages after a
  // live draw, deferred when the window asks so, else at once.
  void 读取开奖记录(bool staged, bool deferred);

  void 设置计时事件(计划开奖处理调度::计时事件 timing);
  const 计划开奖处理调度& 开奖处理调度() const { return *m_schedule; }

  // A draw pass works on the tab records: the visible tab shows it later.
  bool 静默中() const override { return m_silent; }
  bool 安排补判(int delay_ms) override;

 private:
  class 调度宿主;

  void 分派开奖处理(bool staged, bool deferred);
  // One tab's catch-up without switching the visible tab.
  void 静默处理页签(const QString& 页签编号);
  // Judges the tab's drawn pending issues; an ended cycle is traced,
  // archived and the tab's next plan requested.
  void 判定页签(int index);
  void 计时(const QString& event, const nlohmann::ordered_json& fields);

  计划页面数据接口& m_数据;
  计划页面部件接口& m_部件;
  计划页面协作接口& m_协作;
  计划页面后台接口& m_后台;
  std::vector<桌面开奖记录行> m_draws;
  std::shared_ptr<const 桌面开奖查询服务> m_draw_service;
  quint64 m_draw_read = 0;
  std::unique_ptr<调度宿主> m_schedule_host;
  std::unique_ptr<计划开奖处理调度> m_schedule;
  计划开奖处理调度::计时事件 m_timing;
  bool m_silent = false;
};
