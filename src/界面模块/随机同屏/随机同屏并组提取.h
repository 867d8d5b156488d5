#pragma once

#include "数据模块/趋势刷新记录.h"
#include "界面模块/通用组件/外部号码文本框.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class QFrame;
class QTimer;
class QWidget;

using 随机号码包映射 = std::vector<std::pair<QString, QStringList>>;

// The numbers of the star's whole space, ascending, that occur in as many
// packages as one of `target_counts` (a number counts once per package).
// "组选" keeps each sorted digit form once, in order of first appearance.
// Pure: any thread.
QStringList calculate_group_extracted_numbers(const std::vector<QStringList>& number_packages,
                                              const std::vector<int>& target_counts, int star,
                                              const QString& mode = QStringLiteral("直选"));

// 20 numbers a line, one blank between them.
QString 格式化并组号码文本(const QStringList& 号码列表);

// What the merge extraction needs of its page.
class 随机同屏并组页面接口 {
 public:
  virtual ~随机同屏并组页面接口() = default;
  // The current star, 1 when none is chosen.
  virtual int 并组星级() const = 0;
  // The packages of the charts on screen (the fallback source).
  virtual const 随机号码包映射& 当前随机号码包() const = 0;
  // Where the merged chart goes, or none.
  virtual std::optional<同屏位置项> 并组出图位置() = 0;
  // Draws the merged numbers as the one chart "并组提取".
  virtual void 绘制并组图(const 同屏位置项& 位置, const QStringList& 号码列表) = 0;
  virtual void 更新状态文本(const QString& 文本) = 0;
  virtual QWidget* 页面() = 0;
};

// Merge extraction (并组) over the last group of random packages: the count
// buttons, the automatic display in the outside-readable number box (off
// the GUI thread, debounced), the drop-down copies and the merged chart.
class 随机同屏并组提取 {
 public:
  static constexpr int 防抖毫秒 = 180;
  using 提取函数 = std::function<QStringList(const std::vector<QStringList>&,
                                             const std::vector<int>&, int, const QString&)>;

  explicit 随机同屏并组提取(随机同屏并组页面接口& 页面);
  ~随机同屏并组提取();

  QFrame* _创建并组提取面板();
  QFrame* _创建并组显示面板();

  // The source group: set whenever a search result is applied.
  void 设置来源号码包(随机号码包映射 来源) { m_来源 = std::move(来源); }
  const 随机号码包映射& 来源号码包() const { return m_来源; }
  // The random state was cleared: source and last list go.
  void 清空来源();

  void _清空并组提取选择();
  void _按需自动显示并组号码();
  void start_group_extract_worker();
  QStringList _执行并组号码提取(const QString& 模式 = QStringLiteral("直选"), bool 是否复制 = false,
                                bool 是否更新显示 = true);
  void _清空并组号码显示();

  const std::set<int>& 计数集合() const { return m_计数; }
  const QStringList& 最近并组号码列表() const { return m_最近; }
  long long 请求代次() const { return m_代次; }
  bool 线程运行中() const { return m_运行中; }
  bool 存在待处理请求() const { return m_待处理; }

  // The widgets, for the page's layout and for tests.
  QPushButton* 计数按钮(int 计数) const;
  QPushButton* 提取清空按钮() const { return m_提取清空按钮; }
  QComboBox* 提取框() const { return m_提取框; }
  QCheckBox* 自动显示复选框() const { return m_自动显示; }
  ExternalNumberTextEdit* 号码显示框() const { return m_显示框; }
  QPushButton* 复制按钮() const { return m_复制按钮; }
  QPushButton* 显示清空按钮() const { return m_显示清空按钮; }
  QPushButton* 出图按钮() const { return m_出图按钮; }
  QTimer* 防抖定时器() const { return m_防抖定时器; }
  // Tests count or replace the computation of the automatic display.
  void 设置提取函数(提取函数 函数) { m_提取 = std::move(函数); }

 private:
  void _切换并组提取计数(int 计数);
  void _处理并组号码提取选择(int 索引);
  QStringList _计算并组号码列表(const QString& 模式);
  void _写入并组号码显示(const QStringList& 号码列表);
  void _复制并组号码();
  void _复制号码列表到剪贴板(const QStringList& 号码列表, const QString& 名称);
  void _并组号码出图();
  const 随机号码包映射& 有效来源() const;
  std::vector<int> 计数列表() const;
  QString 条件文本() const;
  void 后台完成(long long 代次, QStringList 列表, QString 状态);

  随机同屏并组页面接口& m_page;
  std::set<int> m_计数;
  随机号码包映射 m_来源;
  QStringList m_最近;
  long long m_代次 = 0;
  bool m_运行中 = false;
  bool m_待处理 = false;
  提取函数 m_提取;
  // Held so that the callbacks of a finished page never run.
  std::unique_ptr<QObject> m_接收者;

  std::map<int, QPointer<QPushButton>> m_计数按钮;
  QPointer<QPushButton> m_提取清空按钮;
  QPointer<QComboBox> m_提取框;
  QPointer<QCheckBox> m_自动显示;
  QPointer<ExternalNumberTextEdit> m_显示框;
  QPointer<QPushButton> m_复制按钮;
  QPointer<QPushButton> m_显示清空按钮;
  QPointer<QPushButton> m_出图按钮;
  QTimer* m_防抖定时器 = nullptr;
};
