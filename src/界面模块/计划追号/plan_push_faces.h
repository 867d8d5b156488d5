#pragma once

#include "common/后台任务.h"
#include "数据模块/mass_send_records.h"
#include "数据模块/开奖数据行.h"
#include "界面模块/计划追号/mass_send_records_dialog.h"
#include "界面模块/计划追号/mass_send_settings_dialog.h"
#include "界面模块/计划追号/plan_kline_snapshot.h"
#include "界面模块/计划追号/plan_push_worker.h"
#include "界面模块/计划追号/safew_confirm_dialogs.h"
#include "界面模块/计划追号/计划追号交接.h"
#include "界面模块/计划追号/计划页签记录.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class HTTP客户端;
class QWidget;

// What the two concerns of plan push (the manual road with its controller,
// the automatic queue) see of the page, of the user and of each other.

// The plan page as plan push sees it.
class 计划群发页面 {
 public:
  virtual ~计划群发页面() = default;
  // The visible tab's plan; nothing without one.
  virtual const 标准计划单* 当前计划() const = 0;
  virtual 计划页签* 当前页签() = 0;
  virtual 计划页签* 页签(const QString& 页签编号) = 0;
  virtual bool 任一页签自动群发() const = 0;
  // The tab's status line as the page shows it.
  virtual QString 状态摘要(const 计划页签& tab) const = 0;
  virtual 计划追号交接::趋势数据包结果 趋势数据包(const QString& 页签编号) = 0;
  virtual const std::vector<桌面开奖记录行>& 开奖记录() const = 0;
  virtual QString 最新期号() const = 0;
  virtual QString 彩种代码() const = 0;
  virtual QString 彩种名称() const = 0;
  virtual int 开奖频率秒() const = 0;
  virtual void 报告(const QString& text) = 0;
  virtual QWidget* 对话框父窗口() = 0;
};

// How plan push asks the user; tests answer for them.
class 计划群发对话框 {
 public:
  virtual ~计划群发对话框() = default;
  virtual bool 确认发送(QWidget* parent, const SafeW发送确认内容& content);
  virtual bool 确认恢复(QWidget* parent, const QString& target, int count, int overdue);
  // An earlier send of this plan may have gone out unanswered: send again?
  virtual bool 确认再次发送(QWidget* parent, const QString& question);
  virtual std::optional<MassSendSettings> 编辑设置(QWidget* parent, MassSendSettingsInput input);
  // Runs the records centre modally; the number of records it held.
  virtual int 打开记录中心(QWidget* parent, MassSendRecordsDependencies dependencies);
};

struct 计划群发依赖 {
  QString store_file;  // empty: the default document
  std::shared_ptr<const HTTP客户端> http;
  std::shared_ptr<计划群发对话框> dialogs;  // empty: the real dialogs
  plan_kline_snapshot::趋势计算 trend = plan_kline_snapshot::默认趋势计算;
  QString image_folder;  // empty: the runtime cache's
};

// What the automatic queue asks of the controller it runs beside: the
// page, the channel, the run's confirmation and the shared state of the bar.
class PlanPushQueueHost {
 public:
  virtual ~PlanPushQueueHost() = default;
  virtual 计划群发页面& page() = 0;
  virtual const plan_push_worker::通道& channel() const = 0;
  virtual 计划群发对话框& dialogs() = 0;
  virtual const 计划群发依赖& dependencies() const = 0;
  virtual 后台任务组& tasks() = 0;
  virtual bool session_confirmed() const = 0;
  virtual void set_session_confirmed(bool confirmed) = 0;
  // The stored channel as last read, with the tab's own choices over it.
  virtual mass_send_records::SafeWChannelConfig merged_settings(const 计划页签* tab) const = 0;
  virtual void remember(const plan_push_worker::队列概况& state) = 0;
  virtual void remember(const mass_send_records::SafeWChannelConfig& config) = 0;
  // Redraws the bar and the button from what was last read.
  virtual void redraw() = 0;
  // Rereads the store, then redraws the bar and the button.
  virtual void refresh_runtime_hint() = 0;
  // The clean-up is due (every 600 s at most), and is now stamped.
  virtual bool grant_cleanup() = 0;
};

using 计划群发队列宿主 = PlanPushQueueHost;
