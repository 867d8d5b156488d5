#pragma once

#include "界面模块/计划追号/plan_tracking_view.h"
#include "界面模块/计划追号/计划追号页面上下文.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class 计划号码池生成器;

// The visible tab's plan: the result panel (number box, badges, metric
// table), the information bar, the AI label, and the generation flow's
// results for any tab. It owns the plan in front, the box's text and the
// tabs' number displays, and what waits to be shown while the page is away.
class 计划结果面板控制 : public QObject, public 计划结果操作 {
 public:
  static constexpr int 表格刷新延迟毫秒 = 120;

  计划结果面板控制(计划页面数据接口& 数据, 计划页面部件接口& 部件, 计划页面协作接口& 协作,
                   计划页面后台接口& 后台, 计划号码池生成器& pool);

  void 连接控件();

  const std::optional<标准计划单>& 当前计划() const override { return m_current_plan; }
  // The whole package the box shows (what 复制号码 copies).
  const QString& 当前出号完整文本() const override { return m_full_text; }

  // The generation flow's side (see the page's methods of the same names).
  bool 应用生成结果(const QString& 页签编号, std::vector<标准计划单> sheets,
                    std::shared_ptr<const 计划出号展示> 展示);
  void 生成失败(const QString& 页签编号, const QString& error);
  void 生成已开始(const QString& 页签编号, bool 开奖后换计划);
  void 无法生成(const QString& 页签编号, const QString& message);

  // The tab came to the front.
  void 显示页签(const 计划页签& tab) override;
  // The visible tab's choices dropped its plan.
  void 参数已变更(const 计划页签& tab) override;
  // The last tab was closed.
  void 显示无页签() override;
  // The visible tab now runs `sheet` (also a marked copy of its plan).
  void 应用当前计划单(const 标准计划单& sheet) override;
  void 显示中文错误(const QString& message) override;
  // The information bar of a tab still waiting for its plan.
  void 显示待生成底部信息(const 计划页签& tab) override;
  // The run state on the status pill (a draw pass judged the visible tab).
  void 显示页签状态(const 计划页签& tab) override;

  // The sheet's display: the one the worker built or an earlier one, else
  // built now.
  std::shared_ptr<const 计划出号展示> 出号展示(const 标准计划单& sheet) override;
  void 移除展示(const QString& 页签编号) override;
  // The sheet's 取号文本(): from a display the page holds for it, else
  // built now (no display is built for it).
  QString 取号文本(const 标准计划单& sheet) const override;

  // The review table was not redrawn while the page showed nothing.
  void 标记表格待刷新() override { m_table_dirty = true; }
  bool 有延后内容() const { return m_table_dirty || m_detail_dirty; }
  // Shows what changed while the page was away, a moment from now.
  void 安排延后刷新() override;
  void 刷新延后内容() override;

 private:
  void 复制号码();
  void 刷新出号面板(标准计划单& sheet);
  // The box shows `text` (one call; nothing when it already does).
  void 显示出号文本(const QString& text);
  void 清空出号面板(const QString& 状态);
  void 刷新底部信息(const QString& 计划信息, const QString& 风险提示);
  // The information bar's four cards for the visible tab.
  PlanTrackingView::底部信息 底部信息(const QString& 计划信息, const QString& 风险提示);
  void 显示AI状态(const 计划页签& tab, const 标准计划单& sheet);

  计划页面数据接口& m_数据;
  计划页面部件接口& m_部件;
  计划页面协作接口& m_协作;
  计划页面后台接口& m_后台;
  计划号码池生成器& m_pool;
  std::optional<标准计划单> m_current_plan;
  QString m_full_text;
  QHash<QString, std::shared_ptr<const 计划出号展示>> m_displays;  // by tab id
  bool m_table_dirty = false;
  bool m_detail_dirty = false;
  bool m_flush_scheduled = false;
};
