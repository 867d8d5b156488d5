#pragma once

#include "数据模块/趋势刷新记录.h"

#include <QString>
#include <QStringList>

#include <vector>

// What the user chose on the trend page: the star, the position and the
// output. The selection concern owns it; the others read it and change it
// only through these operations. GUI thread only; a refresh copies it into
// a snapshot.
class 趋势页面选择 {
 public:
  int 星级() const { return m_星级; }
  const QString& 位置名称() const { return m_位置名称; }
  const std::vector<int>& 位置索引列表() const { return m_位置索引列表; }
  // The single position a mode without its own positions goes back to.
  const QString& 默认位置名称() const { return m_默认位置名称; }
  // The output and its mode fields.
  const 趋势选择& 输出() const { return m_输出; }
  bool 操作区已选择() const { return m_输出.操作区已选择; }

  void 设置星级(int 星级) { m_星级 = 星级; }
  void 设置位置(const QString& 名称, std::vector<int> 索引列表);
  void 设置位置名称(const QString& 名称) { m_位置名称 = 名称; }
  void 设置位置索引列表(std::vector<int> 索引列表) { m_位置索引列表 = std::move(索引列表); }
  void 设置默认位置名称(const QString& 名称) { m_默认位置名称 = 名称; }
  // A list entry chosen: its name, its indexes and their count as the star,
  // and the default position.
  void 选定位置(const QString& 名称);
  // No position (the star and the default stay).
  void 清空位置();

  // The output replaced as a whole (the input tabs build theirs as a value).
  void 设置输出(趋势选择 输出) { m_输出 = std::move(输出); }
  // A selected output of that kind with every mode field empty.
  void 开始输出(const QString& 趋势类型) { m_输出 = 趋势选择::新输出(趋势类型); }
  void 设置操作区已选择(bool 已选择) { m_输出.操作区已选择 = 已选择; }
  void 设置趋势类型(const QString& 趋势类型) { m_输出.趋势类型 = 趋势类型; }
  void 设置同屏位置列表(std::vector<同屏位置项> 列表) { m_输出.同屏位置列表 = std::move(列表); }
  // No output chosen: no kind, no mode, the operation area unselected.
  void 取消输出() { m_输出 = 趋势选择{}; }

 private:
  int m_星级 = 0;
  QString m_位置名称;
  std::vector<int> m_位置索引列表;
  QString m_默认位置名称;
  趋势选择 m_输出;
};

// Position names and indexes, shared by every concern.
namespace 趋势位置 {
// 0 → 万 … 4 → 个; any other index i → i + 1 as text.
QString 位置索引到名称(int 位置索引);
// Drops every "位", maps 万千百十个 to 0..4 in the order written, skips the rest.
std::vector<int> 解析位置索引列表(const QString& 位置名称);
// The names of the indexes joined, with "位" added for a single index.
QString 索引列表名称(const std::vector<int>& 位置索引列表);
// The positions of a star in list order (empty for another number).
const QStringList& 星级位置列表(int 星级);
// "一星" … "五星", else the number followed by "星".
QString 星级显示名称(int 星级);
}  // namespace 趋势位置
