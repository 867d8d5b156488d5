#pragma once

#include "界面模块/随机同屏/随机同屏搜索任务.h"

#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class RandomIndicatorSearchDialog;
class RandomPatternSearchDialog;
class 桌面开奖查询服务;
class 趋势页面数据接口;
class 趋势页面部件接口;
class 趋势页面选择接口;

// The four searches that make the page's packages, one running at a time.
enum class 随机任务种类 { 普通, V字, 图形, 指标 };
// The system's word for each kind (its 当前随机对象类型).
QString 随机任务种类名称(随机任务种类 种类);

// What the page runs in place of a worker's search (tests hold a search
// open or script its record); none: the worker's own.
using 随机搜索执行函数 = std::function<随机搜索结果(RandomSearchWorker& 工作者)>;

// What the searches need of the random page.
class 随机搜索页面接口 {
 public:
  virtual ~随机搜索页面接口() = default;

  // The parameter panel: bets per package, packages, all positions at once.
  virtual int 随机注数() const = 0;
  virtual int 随机组数() const = 0;
  virtual bool 全位置同屏() const = 0;
  // The controls a running search locks.
  virtual void 设置随机搜索忙碌状态(bool 忙碌) = 0;
  // A successful search's packages become the page's charts.
  virtual void 应用随机结果(随机任务种类 种类, const 随机搜索结果& 结果) = 0;
  virtual std::vector<同屏位置项> 星级全位置列表(int 星级) = 0;
  virtual std::shared_ptr<const 桌面开奖查询服务> 随机数据服务() const = 0;
};

// The random page's searches: the plain, V, pattern and indicator searches,
// their dialogs and their bookkeeping. Each kind's number only grows; a
// result, progress report or clean-up carrying another number is ignored.
class 随机同屏搜索控制 {
 public:
  // 最大同屏图数: the most charts one search may make (the canvas's limit).
  随机同屏搜索控制(随机搜索页面接口& 页面, 趋势页面数据接口& 数据, 趋势页面部件接口& 部件,
                   趋势页面选择接口& 选择, int 最大同屏图数);
  ~随机同屏搜索控制();
  随机同屏搜索控制(const 随机同屏搜索控制&) = delete;
  随机同屏搜索控制& operator=(const 随机同屏搜索控制&) = delete;

  void 启动随机趋势图任务();
  void 启动V字趋势图任务();
  void 打开图形搜索对话框();
  void 打开指标搜索对话框();
  void 启动图形搜索任务(const QString& 图形文本, double 匹配率);
  void 启动指标搜索任务(const QStringList& 条件ID列表, int 连续期数);
  void 停止指标搜索任务();

  // A search of some kind runs in the background; its buttons are disabled meanwhile.
  bool 运行中() const;
  long long 任务编号(随机任务种类 种类) const { return m_任务[index(种类)].编号; }
  RandomIndicatorSearchDialog* 指标搜索对话框() const;
  // Tests answer the modal pattern dialog; none: it runs modally.
  void 设置图形对话框运行函数(std::function<bool(RandomPatternSearchDialog&)> 函数) {
    m_运行图形对话框 = std::move(函数);
  }
  void 设置搜索执行函数(随机搜索执行函数 函数) { m_执行 = std::move(函数); }

 private:
  struct 任务记录 {
    long long 编号 = 0;
    bool 运行中 = false;
    // The indicator search's stop request, polled between candidates.
    std::shared_ptr<取消令牌> 停止;
  };
  struct 启动请求;
  struct 任务结局;
  static constexpr std::size_t index(随机任务种类 种类) { return static_cast<std::size_t>(种类); }

  void 指标对话框关闭后();
  // Steps shared by the four kinds; none when refused (status set).
  std::optional<启动请求> 准备启动(随机任务种类 种类);
  void 启动任务(启动请求 请求);
  void 处理结局(随机任务种类 种类, long long 编号, 任务结局 结局);
  void 处理失败(随机任务种类 种类, long long 编号);
  void 清理任务(随机任务种类 种类, long long 编号);
  void 处理指标进度(long long 编号, const RandomIndicatorProgress& 进度);
  void 更新状态(const QString& 文本);

  随机搜索页面接口& m_page;
  趋势页面数据接口& m_data;
  趋势页面部件接口& m_widgets;
  趋势页面选择接口& m_selection;
  const int m_最大同屏图数;
  std::array<任务记录, 4> m_任务;
  随机搜索执行函数 m_执行;
  std::function<bool(RandomPatternSearchDialog&)> m_运行图形对话框;
  QPointer<RandomIndicatorSearchDialog> m_指标对话框;
};

// The page's texts for each kind, shared by the searches and the page.
namespace 随机同屏文本 {
struct 种类文本 {
  QString 趋势类型;
  QString 号码包对象类型;
  QString 无结果;
  QString 失败;
  QString 全位置无位置;
  QString 启动;
};
const 种类文本& 文本(随机任务种类 种类);
// "单期K线", "5期K线".
QString K线文本(int 聚合期数);
long long 整数(double 值);
}  // namespace 随机同屏文本
