#pragma once

#include "界面模块/指标分析/指标分析模块.h"
#include "界面模块/随机同屏/随机同屏并组提取.h"
#include "界面模块/随机同屏/随机同屏搜索任务.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class RandomIndicatorSearchDialog;
class RandomPatternSearchDialog;

// The four searches that make the page's packages, one running at a time.
enum class 随机任务种类 { 普通, V字, 图形, 指标 };
// The system's word for each kind (its 当前随机对象类型).
QString 随机任务种类名称(随机任务种类 种类);

// What the page runs in place of a worker's search (tests hold a search
// open or script its record); none: the worker's own.
using 随机搜索执行函数 = std::function<随机搜索结果(RandomSearchWorker& 工作者)>;

// The random same-screen page ("随机同屏"): the trend page with its
// operation tabs replaced by the random parameters, the merge extraction and
// the actions. Searches make number packages; each package becomes one
// omission chart through the page's random fields, which the refresh
// snapshot copies.
class RandomSameScreenModule : public TrendAnalysisModule, private 随机同屏并组页面接口 {
  Q_OBJECT

 public:
  static inline const QString 模块标题 = QStringLiteral("随机同屏");
  // Numbers per package by star: half of each star's space.
  static int 注数默认值(int 星级);

  explicit RandomSameScreenModule(QWidget* parent = nullptr, 趋势页面依赖 依赖 = {});
  ~RandomSameScreenModule() override;

  void update_data(const 页面刷新上下文& context = {}) override;
  bool 重置为新工作页签() override;

  // Trend page hooks; the selection carries the random fields.
  趋势刷新快照 _页面选择() const override;
  void 更新状态文本(const QString& 文本) override { update_status(文本); }
  QWidget* 页面() override { return this; }

  void _start_pattern_search_task(const QString& pattern_text, double match_rate);
  // A search of some kind runs in the background; its buttons are disabled meanwhile.
  bool 随机后台任务运行中() const { return _随机后台任务正在运行(); }

  const 随机同屏选择& 随机状态() const { return m_随机; }
  随机同屏并组提取& 并组提取() { return m_并组; }
  long long 任务编号(随机任务种类 种类) const { return m_任务[index(种类)].编号; }
  RandomIndicatorSearchDialog* 指标搜索对话框() const;
  // Tests answer the modal pattern dialog; none: it runs modally.
  void 设置图形对话框运行函数(std::function<bool(RandomPatternSearchDialog&)> 函数) {
    m_运行图形对话框 = std::move(函数);
  }
  void 设置搜索执行函数(随机搜索执行函数 函数) { m_执行 = std::move(函数); }

  QCheckBox* 全位置同屏复选框() const { return m_全位置同屏; }
  QSpinBox* 注数输入() const { return m_注数; }
  QSpinBox* 组数输入() const { return m_组数; }
  QCheckBox* 开奖更新后自动随机复选框() const { return m_自动随机; }
  QCheckBox* 中换或连挂复选框() const { return m_中换或连挂; }
  QSpinBox* 期才换号输入() const { return m_期才换号; }
  QPushButton* 随机按钮() const { return m_随机按钮; }
  QPushButton* V字图按钮() const { return m_V字按钮; }
  QPushButton* 图形搜索按钮() const { return m_图形按钮; }
  QPushButton* 指标搜索按钮() const { return m_指标按钮; }
  const std::array<QPushButton*, 3>& 随机翻组按钮() const { return m_翻组按钮; }

 protected:
  void _星级切换前(int 星级) override;
  void _趋势选择状态已重置() override;
  // Every snapshot the page takes carries the random fields.
  趋势刷新快照 _创建趋势刷新快照(int 期数, const QString& 计算指标名称,
                                 const QString& 显示指标名称) const override;
  void _处理K线聚合期数变化(int 原聚合期数, int 新聚合期数) override;

  void init_ui() override;
  QFrame* _创建顶部参数区() override;

 private:
  // Starting the searches.
  void _启动随机趋势图任务();
  void _启动V字趋势图任务();
  void _open_pattern_search_dialog();
  void _open_indicator_search_dialog();
  void _start_indicator_search_task(const QStringList& condition_ids, int period_count);
  void _stop_indicator_search_task();
  void _clear_indicator_search_dialog_if_idle();

  bool _随机后台任务正在运行() const;
  void _设置随机搜索忙碌状态(bool 忙碌);
  void _清空随机状态();
  void _清空随机趋势图();
  void _同步指标搜索结果显示指标(const QStringList& 条件ID列表);
  // No star given: the current star, 1 when none.
  void _同步随机注数默认值(std::optional<int> 星级 = std::nullopt);
  void _同步全位置同屏状态(bool 是否选中);

  // One kind's bookkeeping: the number only grows; a result, progress
  // report or clean-up carrying another number is ignored.
  struct 任务记录 {
    long long 编号 = 0;
    bool 运行中 = false;
    // The indicator search's stop request, polled between candidates.
    std::shared_ptr<取消令牌> 停止;
  };
  struct 启动请求;
  struct 任务结局;
  static constexpr std::size_t index(随机任务种类 种类) { return static_cast<std::size_t>(种类); }

  // 随机同屏并组页面接口
  int 并组星级() const override;
  const 随机号码包映射& 当前随机号码包() const override { return m_随机.号码包映射; }
  std::optional<同屏位置项> 并组出图位置() override;
  void 绘制并组图(const 同屏位置项& 位置, const QStringList& 号码列表) override;

  QFrame* 创建参数面板();
  QFrame* 创建动作面板();
  // Steps shared by the four kinds; false when refused (status set).
  std::optional<启动请求> 准备启动(随机任务种类 种类);
  void 启动任务(启动请求 请求);
  void 处理结局(随机任务种类 种类, long long 编号, 任务结局 结局);
  void 处理失败(随机任务种类 种类, long long 编号);
  void 清理任务(随机任务种类 种类, long long 编号);
  void 处理指标进度(long long 编号, const RandomIndicatorProgress& 进度);
  void 应用结果(随机任务种类 种类, const 随机搜索结果& 结果);
  void 指标对话框结束(const QString& 文本);
  void 设置页面出图选择(const QString& 趋势类型, const QString& 对象类型);

  随机同屏选择 m_随机;
  随机同屏并组提取 m_并组{*this};
  std::array<任务记录, 4> m_任务;
  随机搜索执行函数 m_执行;
  std::function<bool(RandomPatternSearchDialog&)> m_运行图形对话框;
  QPointer<RandomIndicatorSearchDialog> m_指标对话框;

  QPointer<QCheckBox> m_全位置同屏;
  QPointer<QSpinBox> m_注数;
  QPointer<QSpinBox> m_组数;
  QPointer<QCheckBox> m_自动随机;
  QPointer<QCheckBox> m_中换或连挂;
  QPointer<QSpinBox> m_期才换号;
  std::array<QPushButton*, 3> m_翻组按钮{};
  QPointer<QPushButton> m_随机按钮;
  QPointer<QPushButton> m_V字按钮;
  QPointer<QPushButton> m_图形按钮;
  QPointer<QPushButton> m_指标按钮;
};

using 随机同屏模块 = RandomSameScreenModule;

// Registers the page under its list name "随机同屏".
void 注册随机同屏页面();
