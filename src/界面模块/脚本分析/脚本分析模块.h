#pragma once

// moc reads only the class below; the script headers hold identifiers it does not parse.
#ifndef Q_MOC_RUN
#include "数据模块/script_manifest.h"
#include "数据模块/script_package_store.h"
#include "数据模块/script_run_result.h"
#include "界面模块/脚本分析/脚本分析运行任务.h"
#include "界面模块/脚本分析/脚本分析页面依赖.h"
#endif

#include "界面模块/基础架构/base_module.h"
#include "界面模块/基础架构/工作页签资源接口.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class ScriptListPanel;
class ScriptRunPanel;
class TrendAnalysisModule;
class 桌面开奖查询服务;

// The script analysis page ("脚本分析"): the official scripts are imported,
// listed, deleted and run over the latest draws of the current lottery; a
// run's numbers go to the clipboard and are drawn by the trend view below,
// whose own top area is hidden. Runs and store work go to the background;
// a run still going when the page closes finishes on its own and its
// result is dropped (the interpreter is never finalised under it).
class ScriptAnalysisModule : public BaseModule, public WorkTabResources {
  Q_OBJECT

 public:
  static inline const QString 模块标题 = QStringLiteral("脚本分析");

  explicit ScriptAnalysisModule(QWidget* parent = nullptr, 脚本分析页面依赖 依赖 = {});

  void update_data(const 页面刷新上下文& context = {}) override;
  void cleanup() override;

  // WorkTabResources: the trend view's heavy data and queued refreshes.
  void _取消待执行趋势刷新() override;
  void 释放工作页签重型数据() override;
  bool 是否趋势底座工作页签() const override { return true; }

  // The page's actions (its buttons call them).
  void 刷新脚本列表();
  void 导入脚本();
  void 删除脚本();
  void 运行脚本();

  // What the page shows, for the window and tests.
  bool 运行中() const { return m_running; }
  bool 脚本库忙() const { return m_store_busy; }
  const std::optional<ScriptRunResult>& 最近结果() const { return m_last_result; }
  const QString& 最近记录路径() const { return m_last_record_path; }
  const QString& 彩种代码() const { return m_code; }
  const QString& 彩种名称() const { return m_name; }
  ScriptListPanel* 脚本列表() const { return m_list; }
  ScriptRunPanel* 运行参数() const { return m_panel; }
  TrendAnalysisModule* 趋势视图() const { return m_trend; }

 protected:
  void init_ui() override;

 private:
  // What a store task hands back: the listing, and the outcome of an import
  // or deletion that came first.
  struct 脚本库结果 {
    std::optional<QString> 失败;           // the import's or deletion's message
    std::optional<ScriptManifest> 已导入;  // the imported script
    bool 已列出 = false;
    std::vector<ScriptManifest> 脚本;
    std::vector<ScriptLoadError> 错误;
    QString 列出失败;
  };
  enum class 脚本库操作 { 刷新, 导入, 删除 };

  ScriptPackageStore 新脚本库() const;
  void 启动脚本库任务(脚本库操作 操作, const QString& 参数, const QString& 选中编号);
  void 脚本库任务完成(脚本库操作 操作, const QString& 名称, const QString& 选中编号,
                      const 脚本库结果& 结果);
  void 应用脚本列表(const 脚本库结果& 结果, const QString& 选中编号);
  void 选中脚本变化();
  void 模式点击后(ScriptSameScreenMode 模式);
  void 运行结束(quint64 任务编号, const 脚本运行结果& 结果);
  void 设置运行中(bool 运行中);
  void 出图(const ScriptRunResult& 结果);
  QString 当前脚本编号() const;

  脚本分析页面依赖 m_deps;
  std::shared_ptr<const 桌面开奖查询服务> m_service;
  std::shared_ptr<ScriptRunner> m_runner;
  std::shared_ptr<脚本分析对话框呈现器> m_dialogs;
  QString m_code;
  QString m_name;
  std::optional<ScriptRunResult> m_last_result;
  QString m_last_record_path;
  quint64 m_task_id = 0;
  bool m_running = false;
  bool m_store_busy = false;
  bool m_ready_announced = false;
  ScriptListPanel* m_list = nullptr;
  ScriptRunPanel* m_panel = nullptr;
  TrendAnalysisModule* m_trend = nullptr;
};

using 脚本分析模块 = ScriptAnalysisModule;

// Registers the page under its list name "脚本分析".
void 注册脚本分析页面();
