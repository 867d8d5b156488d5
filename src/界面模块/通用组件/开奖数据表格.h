#pragma once

#include "common/后台任务.h"
#include "数据模块/开奖数据行.h"

#include <QStringList>
#include <QTableWidget>

#include <memory>
#include <optional>
#include <span>
#include <vector>

class 桌面开奖查询服务;

// The latest draws of one lottery in 10 columns: issue, draw and eight
// values of its digits. Displays only. The read runs in the background and
// a newer load makes an older one stale; building the table reads nothing.
class DrawDataTable : public QTableWidget {
 public:
  static inline const QStringList 表头列表{QStringLiteral("期号"),   QStringLiteral("开奖号码"),
                                           QStringLiteral("和值"),   QStringLiteral("跨度"),
                                           QStringLiteral("振幅"),   QStringLiteral("大小比"),
                                           QStringLiteral("奇偶比"), QStringLiteral("质合比"),
                                           QStringLiteral("阴阳比"), QStringLiteral("曲直比")};

  explicit DrawDataTable(QWidget* parent = nullptr, const QString& 彩种代码 = {}, int 默认期数 = 50,
                         std::shared_ptr<const 桌面开奖查询服务> 数据服务 = nullptr);

  void 加载真实数据(const std::optional<QString>& 彩种代码 = std::nullopt,
                    std::optional<int> 期数 = std::nullopt);
  void 更新显示(const std::vector<QStringList>& rows);
  void update_display(const std::vector<QStringList>& data) { 更新显示(data); }
  void load_sample_data() { 加载真实数据(); }
  void 加载示例数据() { 加载真实数据(); }
  void on_issue_changed(const QString& 期号);

  // Newest first; the rows past 显示条数 only give the oldest shown row its amplitude.
  static std::vector<QStringList> 整理开奖显示数据(std::span<const 桌面开奖记录行> rows,
                                                   std::size_t 显示条数);

  const std::shared_ptr<const 桌面开奖查询服务>& 数据服务() const { return m_service; }
  const std::shared_ptr<const 桌面开奖查询服务>& 读取器() const { return m_service; }
  const QString& 当前彩种代码() const { return m_当前彩种代码; }
  int 默认期数() const { return m_默认期数; }
  bool 加载中() const { return m_tasks.有任务(); }

 private:
  void 初始化界面();

  QString m_当前彩种代码;
  int m_默认期数 = 50;

  std::shared_ptr<const 桌面开奖查询服务> m_service;
  后台任务组 m_tasks{this};
};
using 开奖数据表格 = DrawDataTable;
