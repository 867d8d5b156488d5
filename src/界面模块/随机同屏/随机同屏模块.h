#pragma once

#include "界面模块/指标分析/指标分析模块.h"
#include "界面模块/随机同屏/随机同屏参数面板.h"
#include "界面模块/随机同屏/随机同屏并组提取.h"
#include "界面模块/随机同屏/随机同屏搜索控制.h"

#include <QString>

#include <memory>
#include <optional>

// The random same-screen page ("随机同屏"): the trend page with its
// operation tabs replaced by the random parameters, the merge extraction and
// the actions. Searches make number packages; each package becomes one
// omission chart through the page's random fields, which the refresh
// snapshot copies. The searches are a concern of their own (搜索()).
class RandomSameScreenModule : public TrendAnalysisModule,
                               private 随机同屏并组页面接口,
                               private 随机搜索页面接口 {
  Q_OBJECT

 public:
  static inline const QString 模块标题 = QStringLiteral("随机同屏");
  explicit RandomSameScreenModule(QWidget* parent = nullptr, 趋势页面依赖 依赖 = {});

  void update_data(const 页面刷新上下文& context = {}) override;
  bool 重置为新工作页签() override;

  // Trend page hooks; the selection carries the random fields.
  趋势刷新快照 _页面选择() const override;
  void 更新状态文本(const QString& 文本) override { update_status(文本); }
  QWidget* 页面() override { return this; }

  const 随机同屏选择& 随机状态() const { return m_随机; }
  随机同屏并组提取& 并组提取() { return m_并组; }
  随机同屏搜索控制& 搜索() { return m_搜索; }
  const 随机同屏搜索控制& 搜索() const { return m_搜索; }
  随机同屏参数面板& 参数面板() { return m_面板; }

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
  void _清空随机状态();
  void _清空随机趋势图();
  void _同步指标搜索结果显示指标(const QStringList& 条件ID列表);
  // No star given: the current star, 1 when none.
  void _同步随机注数默认值(std::optional<int> 星级 = std::nullopt);

  // 随机同屏并组页面接口
  int 并组星级() const override;
  const 随机号码包映射& 当前随机号码包() const override { return m_随机.号码包映射; }
  std::optional<同屏位置项> 并组出图位置() override;
  void 绘制并组图(const 同屏位置项& 位置, const QStringList& 号码列表) override;

  // 随机搜索页面接口
  int 随机注数() const override { return m_面板.注数(); }
  int 随机组数() const override { return m_面板.组数(); }
  bool 全位置同屏() const override { return m_面板.全位置同屏(); }
  void 设置随机搜索忙碌状态(bool 忙碌) override;
  void 应用随机结果(随机任务种类 种类, const 随机搜索结果& 结果) override;
  std::vector<同屏位置项> 星级全位置列表(int 星级) override;
  std::shared_ptr<const 桌面开奖查询服务> 随机数据服务() const override {
    return 数据().数据服务();
  }

  void 设置页面出图选择(const QString& 趋势类型, const QString& 对象类型);

  随机同屏选择 m_随机;
  随机同屏并组提取 m_并组{*this};
  随机同屏搜索控制 m_搜索{*this, 数据(), 部件(), 选择控制(), _最大同屏图数};
  随机同屏参数面板 m_面板{部件(), m_搜索};
};

using 随机同屏模块 = RandomSameScreenModule;

// Registers the page under its list name "随机同屏".
void 注册随机同屏页面();
