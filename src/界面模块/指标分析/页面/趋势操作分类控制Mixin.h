#pragma once

#include "界面模块/指标分析/页面/趋势页面上下文.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// Operation buttons as classifications of the drawn digits, and the
// same-screen views (all positions, all forms, digits, pairs).
class 趋势操作分类控制Mixin {
 public:
  struct 分类 {
    QString 名称;
    QStringList 标签;
    bool operator==(const 分类&) const = default;
  };
  struct 全位置分类 {
    QString 显示名称;
    分类 规则;
  };

  趋势操作分类控制Mixin(趋势页面数据接口& 数据, 趋势页面部件接口& 部件, 趋势页面刷新接口& 刷新,
                        趋势页面选择接口& 选择)
      : m_数据(数据), m_部件(部件), m_刷新(刷新), m_选择操作(选择) {}

  // The classification of a button text at a star; empty name when none.
  static 分类 _解析操作区分类(const QString& 项目名称, int 星级);
  分类 _解析操作区分类(const QString& 项目名称) const {
    return _解析操作区分类(项目名称, m_数据.选择().星级());
  }

  void _选择操作区项目(const QString& 项目名称);
  // The star's positions (table order) whose indexes fit the lottery's digits.
  std::vector<同屏位置项> _获取星级全位置列表(int 星级) const;
  void _退出画布单图聚焦();

 private:
  static QStringList _生成二元比例分类列表(const QString& 第一类名称, const QString& 第二类名称,
                                           int 星级);
  static QStringList _生成连号形态分类列表(int 星级);
  static std::vector<std::pair<QString, std::vector<int>>> _生成对码映射();
  static const QStringList& _获取一星全形态列表();
  void _select_danma_same_screen();
  void _选择对码同屏();
  void _选择全位置同屏();
  void _选择全形态同屏();
  QString _获取一星全形态当前位置名称() const;
  全位置分类 _获取全位置同屏分类(int 星级) const;
  bool _当前分类适合全位置同屏(int 星级) const;
  void 取消独胆胆码勾选();

  趋势页面数据接口& m_数据;
  趋势页面部件接口& m_部件;
  趋势页面刷新接口& m_刷新;
  趋势页面选择接口& m_选择操作;
};
