#pragma once

#include "界面模块/基础架构/页面交接接口.h"
#include "界面模块/指标分析/指标分析模块.h"
#include "界面模块/黄金分割/黄金分割分桶.h"
#include "界面模块/黄金分割/黄金分割起点.h"
#include "界面模块/黄金分割/黄金分割面板布局.h"
#include "界面模块/黄金分割/黄金大底控制.h"

#include <QString>
#include <QStringList>

#include <map>
#include <utility>

class QCheckBox;
class QComboBox;
class QFrame;
class QPushButton;

// The golden-section page ("黄金分割"): the trend page with the rule, base
// and search panels in place of its tabs. A rule "N中N-1" splits a base set
// (the box's numbers, else the whole k-digit space), rotated by the start
// point, into N balanced buckets; chart i keeps every bucket but i. The page
// only writes the split into the refresh snapshot; the trend engine draws it.
// The base box and its searches are a concern of their own (大底()).
class GoldenSectionModule : public TrendAnalysisModule,
                            public GoldenSectionCanvasReceiver,
                            private 黄金大底页面接口 {
  Q_OBJECT

 public:
  static inline const QString 模块标题 = QStringLiteral("黄金分割");
  static constexpr int _最大同屏图数 = 10;
  static constexpr double 默认搜索注数比例 = 0.8;

  explicit GoldenSectionModule(QWidget* parent = nullptr, 趋势页面依赖 依赖 = {});

  // BaseModule and the hand-offs.
  void update_data(const 页面刷新上下文& context = {}) override;
  bool 重置为新工作页签() override;
  bool 接收画布黄金分割数据(const 画布黄金分割数据& 数据包) override;

  // The trend page's hooks, golden here.
  void _切换星级(int 星级) override;

  // Rules and the split.
  void _应用黄金分割规则出图(const QString& 规则文本);
  void _清空黄金分割出图状态();
  std::pair<QStringList, QString> _获取黄金分割基础号码包(int 位置数量) const;
  int _当前黄金位置数量() const override;
  bool _确保黄金出图位置() override;
  QStringList _提取当前黄金号码列表() const;
  void _处理黄金号码提取选择(int 索引);

  // Start point.
  void _移动黄金分割起点(int 步数);
  void _重置黄金分割起点();
  long long _获取黄金分割起点范围() const;

  // The base box and its searches.
  黄金大底控制& 大底() { return m_大底; }
  const 黄金大底控制& 大底() const { return m_大底; }
  // From a rule click with "自动优选" until its split is drawn or dropped.
  bool 黄金自动优选运行中() const;

  // For tests and the hand-off: the state the page owns.
  const 黄金分割结果& 当前黄金分割() const { return m_分割; }
  const QString& 黄金当前规则() const { return m_规则; }
  const 黄金分割起点控制& 起点控制() const { return m_起点; }
  QPushButton* 黄金规则按钮(const QString& 规则) const;
  QCheckBox* 黄金反集勾选框() const { return m_反集; }
  QCheckBox* 黄金自动优选起点勾选框() const { return m_自动优选; }
  QComboBox* 黄金号码提取框() const { return m_提取框; }
  QPushButton* 黄金起点按钮(const QString& 文本) const;
  黄金面板布局 当前黄金面板布局() const { return m_面板布局; }

 protected:
  long long _当前有效注数(const VelquaAI图表标签& 标签) const override;
  趋势刷新快照 _创建趋势刷新快照(int 期数, const QString& 计算指标名称,
                                 const QString& 显示指标名称) const override;
  趋势刷新快照 _页面选择() const override;
  std::optional<QStringList> _获取黄金标签号码列表(const QString& 标签) const override;

  void init_ui() override;
  QFrame* _创建顶部参数区() override;

 private:
  void 初始化黄金状态();
  void 同步黄金页面外观();
  void _同步黄金星级显示();
  void _确保黄金默认星级可用();
  void _设置黄金分割出图状态(const 黄金分割结果& 结果, const QString& 前缀);
  void _设置黄金规则选中状态(const QString& 规则);
  void _重置黄金状态();
  bool 黄金图表已显示() const;
  黄金起点场景 当前起点场景(long long 范围) const;
  void 起点变化后出图(const QString& 无图文本);
  // A rule's split as the rule click asked for it.
  struct 黄金出图请求 {
    QString 规则;
    int 分割数 = 0;
    int 命中数 = 0;
    QStringList 基础号码;
    QString 来源;
  };
  void _启动黄金自动优选任务(黄金出图请求 请求);
  void _按当前起点出图(const 黄金出图请求& 请求);
  void _作废黄金自动优选任务();
  void 填充黄金快照(趋势刷新快照& 快照) const;
  void _刷新界面事件();

  // 黄金大底页面接口
  void 黄金大底已变化() override;
  std::shared_ptr<const 桌面开奖查询服务> 黄金数据服务() const override { return 数据服务(); }

  QFrame* _创建规则面板();
  void _选择黄金面板布局(int 行宽度);

  黄金分割结果 m_分割;
  QString m_规则 = QStringLiteral("5中4");
  黄金分割起点控制 m_起点;
  bool m_出图中 = false;

  std::map<QString, QPushButton*> m_规则按钮;
  std::map<QString, QPushButton*> m_起点按钮;
  QCheckBox* m_反集 = nullptr;
  QCheckBox* m_自动优选 = nullptr;
  QComboBox* m_提取框 = nullptr;
  黄金大底控制 m_大底{*this, *this, *this, worker_thread};
  黄金面板部件 m_面板部件;
  黄金面板布局 m_面板布局 = 黄金面板布局::宽版;
};

using 黄金分割模块 = GoldenSectionModule;

// Registers the page under its list name "黄金分割".
void 注册黄金分割页面();
